/*
 * Holds the symbol table, its lookups and the node that shows one entry. The node stores only an
 * index, from which its entity, Unicode character, Symbol font code and font rule are read.
 * UsesSymbolFont picks between the two glyph forms, and measuring and drawing both ask it so that
 * they agree on the font. CalcMetrics stores the leading that Draw needs, so it has to run first.
 */
#include "equation/KivEqSymbolW.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "utils/Win1252.h"

namespace {

using R = TKivEqFontRule;
// Short names keep the table narrow: either font, Symbol font always, Symbol font never.
constexpr R E = R::Either, A = R::AlwaysSymbol, N = R::NeverSymbol;

// The position of an entry is its symbol index, and the constants after the table rely on it, so
// inserting or moving an entry shifts every index behind it. A code or Unicode value of 0 means
// that form has no glyph. Several entries share a code, which makes their order matter for the
// lookups.
constexpr TKivEqSymbolEntry kSymbols[KivEqSymbolCount] = {
    {"null", 0, 0x0000, "", E},
    {"alpha", 97, 0x03B1, "Alpha", E},
    {"beta", 98, 0x03B2, "Beta", E},
    {"gamma", 103, 0x03B3, "Gamma", E},
    {"delta", 100, 0x03B4, "Delta", E},
    {"epsi", 101, 0x03B5, "Epsilon", E},
    {"zeta", 122, 0x03B6, "Zeta", E},
    {"eta", 104, 0x03B7, "Eta", E},
    {"theta", 113, 0x03B8, "Theta", E},
    {"iota", 105, 0x03B9, "Iota", E},
    {"kappa", 107, 0x03BA, "Kappa", E},
    {"lambda", 108, 0x03BB, "Lambda", E},
    {"mu", 109, 0x03BC, "Mu", E},
    {"nu", 110, 0x03BD, "Nu", E},
    {"xi", 120, 0x03BE, "Xi", E},
    {"omicron", 111, 0x03BF, "Omicron", E},
    {"pi", 112, 0x03C0, "Pi", E},
    {"rho", 114, 0x03C1, "Rho", E},
    {"sigma", 115, 0x03C3, "Sigma", E},
    {"tau", 116, 0x03C4, "Tau", E},
    {"upsi", 117, 0x03C5, "Upsilon", E},
    {"phi", 102, 0x03C6, "Phi", A},
    {"chi", 99, 0x03C7, "Chi", E},
    {"psi", 121, 0x03C8, "Psi", E},
    {"omega", 119, 0x03C9, "Omega", E},
    {"le", 163, 0x2264, "LessEqual", E},
    {"ge", 179, 0x2265, "GreaterEqual", E},
    {"ne", 185, 0x2260, "NotEqual", E},
    {"infin", 165, 0x221E, "Infinity", E},
    {"cap", 199, 0x2229, "Cap", A},
    {"cup", 200, 0x222A, "Cup", A},
    {"and", 217, 0x2227, "And", A},
    {"or", 218, 0x2228, "Or", A},
    {"notin", 207, 0x2209, "NotElement", A},
    {"in", 206, 0x2208, "Element", A},
    {"sube", 205, 0x2286, "SubsetEqual", A},
    {"deg", 176, 0x00B0, "Degree", E},
    {"cent", 0, 0x00A2, "Cent", N},
    {"rangle", 241, 0x232A, "RightAngleBracket", A},
    {"inf", 165, 0x221E, "Infinity", E},
    {"empty", 198, 0x2205, "EmptySet", A},
    {"uparrow", 173, 0x2191, "UpArrow", E},
    {"downarrow", 175, 0x2193, "DownArrow", E},
    {"leftarrow", 172, 0x2190, "LeftArrow", E},
    {"rightarrow", 174, 0x2192, "RightArrow", E},
    {"leftrightarrow", 171, 0x2194, "LeftRightArrow", E},
    {"langle", 225, 0x2329, "LeftAngleBracket", A},
    {"angle", 208, 0x2220, "Angle", A},
    {"sqrt", 214, 0x221A, "Sqrt", E},
    {"cdelta", 68, 0x0394, "CapitalDelta", E},
    {"lognot", 216, 0x00AC, "Not", E},
    {"subset", 205, 0x2286, "SubsetEqual", A},
    {"notsubset", 205, 0x2288, "NotSubsetEqual", A},
    {"propsubset", 204, 0x2282, "Subset", A},
    {"notpropsubset", 203, 0x2284, "NotSubset", A},
    {"cgamma", 71, 0x0393, "CapitalGamma", E},
    {"clambda", 76, 0x039B, "CapitalLambda", E},
    {"comega", 87, 0x03A9, "CapitalOmega", E},
    {"cphi", 70, 0x03A6, "CapitalPhi", E},
    {"phiv", 106, 0x03C6, "CurlyPhi", E},
    {"cpi", 80, 0x03A0, "CapitalPi", E},
    {"piv", 118, 0x03D6, "CurlyPi", A},
    {"cpsi", 89, 0x03A8, "CapitalPsi", E},
    {"csigma", 83, 0x03A3, "CapitalSigma", E},
    {"sigmav", 86, 0x03C2, "FinalSigma", E},
    {"ctheta", 81, 0x0398, "CapitalTheta", E},
    {"thetav", 74, 0x03D1, "CurlyTheta", A},
    {"cupsi", 161, 0x03D2, "CapitalUpsilon", A},
    {"cxi", 88, 0x039E, "CapitalXi", E},
    {"prime", 162, 0x2032, "Prime", A},
    {"prime2", 162, 0x2032, "DoublePrime", A},
    {"prime3", 162, 0x2032, "TriplePrime", A},
    {"tilde", 126, 0x007E, "Tilde", N},
    {"otimes", 196, 0x2297, "CircleTimes", A},
    {"oplus", 197, 0x2295, "CirclePlus", A},
    {"forall", 34, 0x2200, "ForAll", A},
    {"exists", 36, 0x2203, "Exists", A},
    {"supset", 201, 0x2283, "Superset", A},
    {"supseteq", 202, 0x2287, "SupersetEqual", A},
    {"compfn", 0, 0x25E6, "EmptySmallCircle", E},
    {"hyphen", 45, 0x002D, "Dash", E},
    {"pound", 0, 0x00A3, "", N},
    {"yen", 0, 0x00A5, "Yen", N},
    {"euro", 0, 0x20AC, "", N},
    {"mdash", 190, 0x2014, "LongDash", E},
    {"grad", 209, 0x2207, "Del", A},
    {"partiald", 182, 0x2202, "PartialD", E},
    {"equiv", 186, 0x2261, "", E},
};

// These are positions in kSymbols and must be changed together with it.
constexpr int kGamma = 3;
constexpr int kNotSubset = 52;
constexpr int kPrime2 = 70;
constexpr int kPrime3 = 71;

} // namespace

const TKivEqSymbolEntry &EqSymbolEntry(int index)
{
    if (index < 0 || index >= KivEqSymbolCount)
        throw RangeError(QStringLiteral("Symbol index out of range (%1)").arg(index));
    return kSymbols[index];
}

// Since case is ignored, "Delta" finds the small delta; the capital has an entity of its own,
// "cdelta". When nothing matches, index keeps its old value.
bool FindEqSymbol(const QString &name, int &index)
{
    for (int i = 0; i < KivEqSymbolCount; ++i) {
        if (name.compare(QLatin1String(kSymbols[i].Entity), Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

// Of entries sharing a code the lowest index is found: 165 gives "infin" and not "inf", and 162
// gives "prime", not "prime2" or "prime3".
bool FindEqSymbolByCode(unsigned char code, int &index)
{
    for (int i = 0; i < KivEqSymbolCount; ++i) {
        if (kSymbols[i].SymbolCode == code) {
            index = i;
            return true;
        }
    }
    return false;
}

// Shared display names resolve to the earlier entry too: "SubsetEqual" gives "sube" rather than
// "subset".
bool FindEqSymbolByDisplayName(const QString &name, int &index)
{
    for (int i = 0; i < KivEqSymbolCount; ++i) {
        if (name.compare(QLatin1String(kSymbols[i].DisplayName), Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

// The check throws before the index is narrowed to eight bits; otherwise 256 would silently become
// 0. It also keeps FSymbolIndex within the table, which is why the other methods read kSymbols
// without checking.
TKivEqSymbolW::TKivEqSymbolW(int symbolIndex)
{
    EqSymbolEntry(symbolIndex); // range check
    FSymbolIndex = std::uint8_t(symbolIndex);
}

// The document's option matters only for entries that allow either font. The entry's rule
// overrides it both ways: "cap" uses the Symbol font with the option off, "cent" does not use it
// even with the option on. Without a document the option counts as off.
bool TKivEqSymbolW::UsesSymbolFont() const
{
    const TKivEqFontRule rule = kSymbols[FSymbolIndex].Rule;
    const TKivEqDocument *doc = GetDocument();
    const bool wanted = (doc && doc->UseSymbolFont()) || rule == R::AlwaysSymbol;
    return wanted && rule != R::NeverSymbol;
}

int TKivEqSymbolW::Repeats() const
{
    return FSymbolIndex == kPrime3 ? 3 : FSymbolIndex == kPrime2 ? 2 : 1;
}

// The code is passed on as the character Windows-1252 assigns to that byte, the form in which
// 8-bit fonts are addressed through a QString.
QString TKivEqSymbolW::GetSymbolText() const
{
    const unsigned char code = kSymbols[FSymbolIndex].SymbolCode;
    return code ? QString(Repeats(), win1252::toUnicode(code)) : QString();
}

QString TKivEqSymbolW::GetUnicodeText() const
{
    const char16_t u = kSymbols[FSymbolIndex].Unicode;
    return u ? QString(Repeats(), QChar(u)) : QString();
}

TKivEqMetrics TKivEqSymbolW::CalcMetrics()
{
    const bool symbolFont = UsesSymbolFont();
    // Name and size are changed on the inherited font, so InheritFont has to come first. The
    // Symbol font is set one size larger than the surrounding text.
    if (FParent && symbolFont) {
        InheritFont();
        FFont->Name = QStringLiteral("Symbol");
        FFont->Size = EqCheckedAdd(FFont->Size, 1);
    }
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    const int pad = ScalePercent(FPadPercent, em);
    // The width is taken from the font and text form that UsesSymbolFont selects, as the same
    // symbol can differ in width between them.
    const int glyphWidth =
        symbolFont ? source.TextWidth(font, GetSymbolText()) : source.TextWidthW(font, GetUnicodeText());
    FLeading = f.InternalLeading;
    TKivEqMetrics m;
    m.Width = EqCheckedAdd(glyphWidth, EqCheckedMul(2, pad));
    // The internal leading is cut from the box, and Draw moves the text up by the same amount.
    // With an ascent of 16 and a leading of 3 the box rises 13 and the text starts at -3.
    m.Ascent = f.Ascent - FLeading;
    m.Descent = f.Descent;
    m.Em = em;
    return m;
}

void TKivEqSymbolW::Draw(Canvas &canvas)
{
    const int pad = PercentOfEm(FPadPercent);
    const int descent = GetDescent();
    // Gamma sits low in its cell; it is raised by half the descent.
    const int y = FSymbolIndex == kGamma ? -(descent / 2) : 0;
    if (!UsesSymbolFont()) {
        canvas.TextOutW(pad, y - FLeading, GetUnicodeText().left(1));
        return;
    }
    canvas.TextOut(pad, y - FLeading, GetSymbolText());
    if (FSymbolIndex == kNotSubset) {
        // The Symbol font has no "not subset-or-equal": strike the subset sign.
        CanvasStateSaver saver(canvas);
        // With a clear brush the slash is drawn without a background, which would otherwise cover
        // the subset sign under it. The saver puts the old brush back.
        canvas.SetBrushStyle(BrushStyle::Clear);
        const QString slash = QStringLiteral("/");
        canvas.TextOut((GetWidth() - canvas.TextWidth(slash)) / 2, y + descent / 2 - FLeading, slash);
    }
}

// A symbol is deleted as a whole, and only when the range starts at position 0, before it. The
// node stays in its list as entry 0, which IsEmpty reports as empty.
void TKivEqSymbolW::DeleteRange(TKivEqCaretEvent &event)
{
    if (std::min(event.Pos, event.Anchor) != 0)
        return;
    FSymbolIndex = 0;
    Changed();
}

std::unique_ptr<TKivEqNode> TKivEqSymbolW::Clone() const
{
    return std::make_unique<TKivEqSymbolW>(FSymbolIndex);
}

void TKivEqSymbolW::WriteMathML(QStringList &lines, int indent) const
{
    lines.append(QStringLiteral("<mo>&") + QLatin1String(kSymbols[FSymbolIndex].Entity) + QStringLiteral(";</mo>"));
}

QString TKivEqSymbolW::GetText() const
{
    return QLatin1Char('&') + QLatin1String(kSymbols[FSymbolIndex].Entity) + QLatin1Char(';');
}

/*
 * Measures, draws and edits a single operator sign, stored as an index into a constant table of
 * entity text, Symbol code, Unicode character and font rule. Measuring chooses the font from that
 * rule and the document's setting, changes a derived copy where needed and records the leading
 * that Draw subtracts, so it has to come before drawing. Index 0 marks a deleted operator. Free
 * functions turn markup and typed characters into an index.
 */
#include "equation/KivEqOp.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "utils/Win1252.h"

namespace {

using R = TKivEqFontRule;

// The order of rows is fixed: TypedOperator, UsesUnicodeFont and GetText refer to rows by number,
// so inserting one in the middle would shift their meaning. A code of 0 yields an empty glyph text
// in GlyphText.
constexpr TKivEqOperatorEntry kOperators[KivEqOperatorCount] = {
    {"&emptyop;", 0, 0x0000, R::Either},
    {" ", 32, 0x0020, R::Either},
    {"+", 43, 0x002B, R::Either},
    {"-", 45, 0x2212, R::Either},
    {"*", 215, 0x2219, R::Either},
    {"/", 47, 0x002F, R::Either},
    {"=", 61, 0x003D, R::Either},
    {"^", 94, 0x005E, R::Either},
    {"&lt;", 60, 0x003C, R::Either},
    {"&gt;", 62, 0x003E, R::Either},
    {"&le;", 163, 0x2264, R::Either},
    {"&ge;", 179, 0x2265, R::Either},
    {"&ne;", 185, 0x2260, R::Either},
    {"&div;", 184, 0x00F7, R::Either},
    {"&times;", 180, 0x00D7, R::Either},
    {"&star;", 42, 0x002A, R::Either},
    {"&approx;", 187, 0x2248, R::Either},
    {"&cong;", 64, 0x2245, R::AlwaysSymbol},
    {"&plusminus;", 177, 0x00B1, R::Either},
    {"&compfn;", 0, 0x25E6, R::NeverSymbol},
    {"&precedes;", 0, 0x227A, R::LucidaUnicode},
    {"&follows;", 0, 0x227B, R::LucidaUnicode},
};

} // namespace

const TKivEqOperatorEntry &EqOperatorEntry(int index)
{
    // FOpIndex is set only from values that passed this check or to 0, which is why the methods
    // below index the table directly.
    if (index < 0 || index >= KivEqOperatorCount)
        throw RangeError(QStringLiteral("Operator index out of range (%1)").arg(index));
    return kOperators[index];
}

// The text must match a whole entity, with its ampersand and semicolon: "&LE;" gives index 10.
// When nothing matches, index keeps its old value, unlike in TypedOperator.
bool FindEqOperator(const QString &text, int &index)
{
    for (int i = 0; i < KivEqOperatorCount; ++i) {
        if (text.compare(QLatin1String(kOperators[i].Entity), Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool TypedOperator(unsigned char ch, int &index)
{
    switch (ch) {
    case '+': index = 2; return true;
    case '-': index = 3; return true;
    case '*': index = 4; return true;
    case '/': index = 5; return true;
    case '=': index = 6; return true;
    case '^': index = 7; return true;
    case '>': index = 9; return true;
    case '<': index = 8; return true;
    default: index = 0; return false;
    }
}

TKivEqOp::TKivEqOp(int opIndex)
{
    // The check has to precede the narrowing, since 256 would otherwise wrap to 0 and pass as a
    // deleted operator.
    EqOperatorEntry(opIndex); // range check
    FOpIndex = std::uint8_t(opIndex);
}

void TKivEqOp::SetOp(int index)
{
    EqOperatorEntry(index);
    if (index == FOpIndex)
        return;
    FOpIndex = std::uint8_t(index);
    Changed();
}

// NeverSymbol outranks the document's setting, and AlwaysSymbol works even without a document:
// "&cong;" uses the Symbol font everywhere, "&compfn;" nowhere.
bool TKivEqOp::UsesSymbolFont() const
{
    const TKivEqFontRule rule = kOperators[FOpIndex].Rule;
    const TKivEqDocument *doc = GetDocument();
    const bool wanted = (doc && doc->UseSymbolFont()) || rule == R::AlwaysSymbol;
    return wanted && rule != R::NeverSymbol;
}

bool TKivEqOp::UsesUnicodeFont() const
{
    return FOpIndex == 20 || FOpIndex == 21;
}

QString TKivEqOp::GlyphText() const
{
    const TKivEqOperatorEntry &e = kOperators[FOpIndex];
    // The code is carried as the Windows-1252 character of the same byte. Code 163 of "&le;"
    // becomes a pound sign, which the Symbol font shows as less-or-equal.
    if (UsesSymbolFont())
        return e.SymbolCode ? QString(win1252::toUnicode(e.SymbolCode)) : QString();
    return e.Unicode ? QString(QChar(e.Unicode)) : QString();
}

TKivEqMetrics TKivEqOp::CalcMetrics()
{
    if (FParent) {
        if (UsesUnicodeFont()) {
            // InheritFont gives the node its own copy, so the changes below leave the parent's
            // font alone.
            InheritFont();
            FFont->Name = QStringLiteral("Lucida Sans Unicode");
            // The size is kept at 1 or more. An inherited 12 becomes 11 here and 13 in the Symbol
            // branch.
            FFont->Size = std::max(1, FFont->Size - 1);
        } else if (UsesSymbolFont()) {
            InheritFont();
            FFont->Name = QStringLiteral("Symbol");
            FFont->Size = EqCheckedAdd(FFont->Size, 1);
        }
    }
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    const int pad = ScalePercent(FPadPercent, em);
    const QString glyph = GlyphText();
    // Draw makes the same choice between 8-bit and wide text; the two must agree or the measured
    // width would not fit the drawn glyph.
    const int glyphWidth = UsesSymbolFont() ? source.TextWidth(font, glyph) : source.TextWidthW(font, glyph);
    FLeading = f.InternalLeading;
    TKivEqMetrics m;
    m.Width = EqCheckedAdd(glyphWidth, EqCheckedMul(2, pad));
    // The empty leading above the glyph is cut off: a font ascent of 20 with leading 4 gives 16,
    // and Draw moves the text up by the same 4 to keep it on the baseline.
    m.Ascent = f.Ascent - FLeading;
    m.Descent = 0; // operators never reach below the baseline
    m.Em = em;
    return m;
}

void TKivEqOp::Draw(Canvas &canvas)
{
    const int pad = PercentOfEm(FPadPercent);
    if (UsesSymbolFont())
        canvas.TextOut(pad, -FLeading, GlyphText());
    else
        canvas.TextOutW(pad, -FLeading, GlyphText());
}

void TKivEqOp::DeleteRange(TKivEqCaretEvent &event)
{
    // The sign is deleted only when the lower end of the range is 0: caret 1 with anchor 0 deletes
    // it, while both at 1 change nothing. The node itself stays in its list as an empty operator.
    if (std::min(event.Pos, event.Anchor) != 0)
        return;
    FOpIndex = 0;
    Changed();
}

std::unique_ptr<TKivEqNode> TKivEqOp::Clone() const
{
    return std::make_unique<TKivEqOp>(FOpIndex);
}

void TKivEqOp::WriteMathML(QStringList &lines, int indent) const
{
    lines.append(QStringLiteral("<mo>") + QLatin1String(kOperators[FOpIndex].Entity) + QStringLiteral("</mo>"));
}

QString TKivEqOp::GetText() const
{
    // A bare "^" would open a superscript when read back.
    if (FOpIndex == 7)
        return QStringLiteral("\\^");
    return QLatin1String(kOperators[FOpIndex].Entity);
}

/*
 * Draws one bracket at the height of the content it encloses and keeps the link to its partner.
 * The content heights arrive through setters; measuring turns them into the node's box and records
 * leading, natural height and glyph width. Draw needs those values to choose between the font's
 * glyph and a shape made of lines and arcs, so measuring comes first. The partner link also
 * decides whether the bracket counts as balanced and whether it gets the colour for unmatched
 * ones.
 */
#include "equation/KivEqParen.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"

#include <cmath>

TKivEqParen::~TKivEqParen()
{
    // Clears the partner's pointer to this bracket, which would otherwise dangle.
    SetPartner(nullptr);
}

void TKivEqParen::SetContentAscent(int value)
{
    // Changed drops the metrics of the ancestors too, so setting the same height again must not
    // reach it.
    if (value == FContentAscent)
        return;
    FContentAscent = value;
    Changed();
}

void TKivEqParen::SetContentDescent(int value)
{
    if (value == FContentDescent)
        return;
    FContentDescent = value;
    Changed();
}

// Keeps links mutual by releasing the former partners on both sides. If A is paired with B and C
// with D, A.SetPartner(C) leaves B and D without a partner.
void TKivEqParen::SetPartner(TKivEqParen *partner)
{
    if (FPartner && FPartner->FPartner == this)
        FPartner->FPartner = nullptr;
    FPartner = partner;
    if (partner) {
        if (partner->FPartner && partner->FPartner != this)
            partner->FPartner->FPartner = nullptr;
        partner->FPartner = this;
    }
}

bool TKivEqParen::IsOpenBracket() const
{
    return FCh == '(' || FCh == '{' || FCh == '[';
}

bool TKivEqParen::IsCloseBracket() const
{
    return FCh == ')' || FCh == '}' || FCh == ']';
}

// The order of arguments matters: the opening bracket comes first, and a swapped pair does not
// match.
bool TKivEqParen::BracketsMatch(const TKivEqParen &open, const TKivEqParen &close)
{
    return (open.FCh == '(' && close.FCh == ')') || (open.FCh == '{' && close.FCh == '}')
        || (open.FCh == '[' && close.FCh == ']');
}

bool TKivEqParen::FindBracketEntity(const QString &text, unsigned char &bracket)
{
    struct Entity { const char *name; unsigned char ch; };
    static constexpr Entity kEntities[] = {
        {"&lbracket;", '['}, {"&rbracket;", ']'}, {"&lbrace;", '{'}, {"&rbrace;", '}'},
    };
    for (const Entity &e : kEntities) {
        if (text.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            bracket = e.ch;
            return true;
        }
    }
    return false;
}

TKivEqMetrics TKivEqParen::CalcMetrics()
{
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const TextMetrics f = source.Metrics(font);
    FLeading = f.InternalLeading;
    // The height of the glyph without its leading: ascent 20, leading 4 and descent 5 give 21.
    FNaturalHeight = f.Ascent - f.InternalLeading + f.Descent;
    FGlyphWidth = source.TextWidth(font, CharText());
    const int em = EmWidth(source, font);
    const int margin = ScalePercent(10, em);
    TKivEqMetrics m;
    // Both heights must be positive to count; content with ascent 30 and descent 0 falls back to
    // the font's own measures.
    if (FContentAscent > 0 && FContentDescent > 0) {
        m.Ascent = FContentAscent;
        m.Descent = FContentDescent;
    } else {
        m.Ascent = f.Ascent - f.InternalLeading;
        m.Descent = f.Descent;
    }
    m.Width = EqCheckedAdd(EqCheckedMul(2, margin), FGlyphWidth);
    m.Em = em;
    return m;
}

void TKivEqParen::Draw(Canvas &canvas)
{
    CanvasStateSaver saver(canvas);
    const TKivEqDocument *doc = GetDocument();
    if (!FPartner && doc && doc->InterpretFunctions() && doc->Colorize()) {
        // Pen and font both take the colour, because the bracket may be drawn as lines or as a
        // glyph. The state saver restores the canvas afterwards.
        canvas.SetPenColor(doc->UnMatchedParenColor());
        Font font = canvas.GetFont();
        font.Color = doc->UnMatchedParenColor();
        canvas.SetFont(font);
    }
    const int a = PercentOfEm(10);
    const int w = FGlyphWidth;
    const int h = GetHeight();
    // Widened before adding, so two large heights cannot overflow an int.
    const long long content = (long long)FContentAscent + FContentDescent;
    // A glyph serves until the content is about a third taller than it. Natural height 21 gives
    // 27.93, rounded to 28: content of 28 still uses the glyph, 29 gets a drawn shape.
    const double limit = std::nearbyint(FNaturalHeight * 1.33);
    if (content <= limit || !IsBracketChar(QChar(FCh))) {
        canvas.TextOut(a, -FLeading, CharText());
        return;
    }
    // From size 14 on, round brackets get a second stroke one pixel further in, towards the middle
    // of the glyph box.
    const bool thick = GetFont().Size >= 14;
    switch (FCh) {
    case '(':
        // A curve at the top and one at the bottom, each about w high, are joined by a straight
        // stem.
        canvas.Arc(a, 0, 2 * (w + a) + 1, 2 * w + 1, w + a, 0, a, w);
        canvas.Arc(a, h - 2 * w, 2 * (w + a) + 1, h + 1, a, h - w, w + a, h);
        canvas.MoveTo(a, w - 1);
        canvas.LineTo(a, h - w);
        if (thick) {
            canvas.Arc(a + 1, 0, 2 * (w + a), 2 * w + 1, w + a, 0, a + 1, w);
            canvas.Arc(a + 1, h - 2 * w, 2 * (w + a), h + 1, a + 1, h - w, w + a, h);
            canvas.MoveTo(a + 1, w - 1);
            canvas.LineTo(a + 1, h - w);
        }
        break;
    case ')':
        canvas.Arc(a - w, 0, w + a + 1, 2 * w + 1, w + a, w, a, 0);
        canvas.Arc(a - w, h - 2 * w, w + a + 1, h + 1, a, h, w + a, h - w);
        canvas.MoveTo(w + a, w);
        canvas.LineTo(w + a, h - w + 1);
        if (thick) {
            canvas.Arc(a - w + 1, 0, w + a, 2 * w + 1, w + a - 1, w, a, 0);
            canvas.Arc(a - w + 1, h - 2 * w, w + a, h + 1, a, h, w + a - 1, h - w);
            canvas.MoveTo(w + a - 1, w);
            canvas.LineTo(w + a - 1, h - w + 1);
        }
        break;
    case '[':
        canvas.Polyline({QPoint(a + w, 0), QPoint(a, 0), QPoint(a, h), QPoint(a + w, h)});
        break;
    case ']':
        canvas.Polyline({QPoint(a, 0), QPoint(a + w, 0), QPoint(a + w, h), QPoint(a, h)});
        break;
    case '{':
    case '}': {
        // e is the size of the bends. With w 6 and h 40 it is 3, so the tip lies at height 20 and
        // the stem breaks off at 17 and resumes at 23.
        const int e = std::max(2, w / 2);
        const int g = a + w;
        const int m = h / 2;
        if (FCh == '{')
            canvas.Polyline({QPoint(g, 0), QPoint(g - e, e), QPoint(g - e, m - e), QPoint(a, m),
                             QPoint(g - e, m + e), QPoint(g - e, h - e), QPoint(g, h)});
        else
            canvas.Polyline({QPoint(a, 0), QPoint(g - e, e), QPoint(g - e, m - e), QPoint(g, m),
                             QPoint(g - e, m + e), QPoint(g - e, h - e), QPoint(a, h)});
        break;
    }
    default:
        break;
    }
}

bool TKivEqParen::IsBalanced() const
{
    if (FPartner)
        return true;
    const TKivEqDocument *doc = GetDocument();
    // A bracket without a partner still counts as balanced outside a document or where functions
    // are not interpreted.
    return !(doc && doc->InterpretFunctions());
}

std::unique_ptr<TKivEqNode> TKivEqParen::Clone() const
{
    // Only the character is handed on. A partner link joins exactly two brackets, so the copy
    // cannot share the original's.
    return std::make_unique<TKivEqParen>(FCh);
}

QString TKivEqParen::GetText() const
{
    // Square and curly brackets are written as the entities that FindBracketEntity reads back;
    // round ones stand for themselves.
    switch (FCh) {
    case '[': return QStringLiteral("&lbracket;");
    case ']': return QStringLiteral("&rbracket;");
    case '{': return QStringLiteral("&lbrace;");
    case '}': return QStringLiteral("&rbrace;");
    default: return CharText();
    }
}

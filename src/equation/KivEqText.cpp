/*
 * Handles a run of characters with one token kind: number, function, variable or plain text. The
 * kind steers font, padding, MathML tag and markup. Retokenize can break a run into several, while
 * InsertNodes and SplitAt cut it at a caret position. Edits go through SetText, which calls
 * Changed. CalcMetrics stores FPad and FLeading, and drawing and caret placement work with these
 * values, so measuring comes first.
 */
#include "equation/KivEqText.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqList.h"
#include "equation/KivEqParser.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"

#include <QVarLengthArray>

TKivEqText::TKivEqText(QString text, std::uint8_t kind) : FText(std::move(text)), FKind(kind)
{
    FTraits |= entText;
}

void TKivEqText::SetText(const QString &text)
{
    FText = text;
    Changed();
}

void TKivEqText::Append(const TKivEqText &other)
{
    SetText(FText + other.FText);
}

// This node keeps the first piece, and the others are returned as new nodes that the caller owns
// and has to put into the tree. If the parser splits "2x" into "2" and "x", this node becomes "2"
// and the result holds "x".
TKivEqOwnedNodes TKivEqText::Retokenize(TKivEqTextParser &parser)
{
    // The tokens as pieces of the text (neighbouring text tokens are one
    // piece): only the pieces after the first become texts of their own, and
    // a run that stays one token keeps its text.
    struct Piece {
        qsizetype start, length;
        std::uint8_t kind;
    };
    QVarLengthArray<Piece, 8> pieces;
    parser.SetText(FText);
    while (parser.HasMore()) {
        // The parser's position counts from 1, while the pieces use offsets from 0.
        const qsizetype start = parser.Position() - 1;
        const std::uint8_t kind = parser.NextToken();
        const qsizetype length = parser.Position() - 1 - start;
        // Text tokens are joined only when they touch; if the parser skipped characters between
        // them, they stay separate.
        if (kind == tkText && !pieces.isEmpty() && pieces.back().kind == tkText
            && pieces.back().start + pieces.back().length == start)
            pieces.back().length += length;
        else
            pieces.append({start, length, kind});
    }
    TKivEqOwnedNodes rest;
    // Without tokens, both text and kind stay as they were.
    if (pieces.isEmpty())
        return rest;
    FKind = pieces.front().kind;
    // A copy first: FText is what the pieces are taken from.
    const QString text = FText;
    rest.reserve(std::size_t(pieces.size() - 1));
    for (qsizetype i = 1; i < pieces.size(); ++i)
        rest.push_back(std::make_unique<TKivEqText>(text.mid(pieces[i].start, pieces[i].length), pieces[i].kind));
    // The text is shortened only now, after the other pieces are cut from the copy.
    SetText(text.left(pieces.front().length));
    return rest;
}

// Characters outside the codes 46 to 122 count as reaching below the baseline without a closer
// look. So "3.5" has no descender, but "3,5" has one, because the comma is 44.
bool TKivEqText::HasDescender(const QString &text)
{
    for (QChar ch : text) {
        const unsigned char code = EqCharCode(ch);
        if (code < 46 || code > 122)
            return true;
        switch (code) {
        case 'Q': case 'g': case 'j': case 'p': case 'q': case 'y':
            return true;
        default:
            break;
        }
    }
    return false;
}

TKivEqMetrics TKivEqText::CalcMetrics()
{
    // The styles below are added to the inherited font, so it has to be fetched first.
    InheritFont();
    Font &font = *FFont;
    const TKivEqDocument *doc = GetDocument();
    switch (FKind) {
    case tkText:
        if (doc && doc->ItalicizeVariables())
            font.Style |= fsItalic;
        break;
    case tkInteger:
    case tkFloat:
        if (doc && doc->Colorize())
            font.Color = doc->NumberCOlor();
        break;
    case tkFunction:
        // The constants e and i are set like variables, other names bold.
        if (FText == QLatin1String("e") || FText == QLatin1String("i")) {
            // Bold is removed as well, as the surrounding font may already carry it.
            font.Style = (font.Style & ~unsigned(fsBold)) | fsItalic;
        } else {
            font.Style |= fsBold;
        }
        break;
    case tkVariable:
        if (doc && doc->Colorize())
            font.Color = doc->VarCOlor();
        break;
    default:
        break;
    }
    FontMetrics &source = MetricsSource();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    // Only function names get space around them: with an em of 20 the pad is 5, and the width
    // grows by 10.
    FPad = FKind == tkFunction ? ScalePercent(25, em) : 0;
    FLeading = f.InternalLeading;
    TKivEqMetrics m;
    m.Ascent = f.Ascent - FLeading;
    // A run without descenders ends at the baseline, which keeps its box lower.
    m.Descent = HasDescender(FText) ? f.Descent : 0;
    m.Width = EqCheckedAdd(source.TextWidth(font, FText), EqCheckedMul(2, FPad));
    m.Em = em;
    return m;
}

void TKivEqText::Draw(Canvas &canvas)
{
    canvas.TextOut(FPad, -FLeading, FText);
}

// The caret is one pixel wide and stands just left of the boundary. Position 0 uses the edge of
// the box, before any padding; a position outside the text gives an empty rectangle.
QRect TKivEqText::GetCaretRect(int pos)
{
    const QPoint a = GetAbsolutePos();
    const int length = int(FText.size());
    if (pos == 0)
        return QRect(a.x() - 1, a.y(), 1, GetHeight());
    if (pos < 0 || pos > length)
        return QRect();
    const int extent = MetricsSource().TextWidth(GetFont(), FText.left(pos));
    return QRect(a.x() + FPad + extent - 1, a.y(), 1, GetHeight());
}

int TKivEqText::CaretPosAt(int x, int y)
{
    if (FText.isEmpty())
        return 0;
    const int r = x - GetAbsolutePos().x() - FPad;
    if (r <= 0)
        return 0;
    const std::vector<int> widths = MetricsSource().PrefixWidths(GetFont(), FText);
    const int length = int(FText.size());
    for (int i = 1; i <= length; ++i) {
        // The first boundary at or beyond the point is compared with the one before it, and the
        // nearer wins. With boundaries at 10 and 18, a point at 13 is 3 and 5 away and goes to the
        // left one; at 14 the distances are equal and the right one is taken.
        if (widths[size_t(i)] >= r)
            return r - widths[size_t(i - 1)] < widths[size_t(i)] - r ? i - 1 : i;
    }
    return length;
}

TKivEqNode *TKivEqText::InsertNodes(TKivEqOwnedNodes nodes, int pos)
{
    const int length = int(FText.size());
    // At either end there is nothing to split, so the base class inserts before (0) or after (1)
    // the whole run.
    if (pos <= 0 || pos >= length || !FParent || nodes.empty())
        return TKivEqNode::InsertNodes(std::move(nodes), pos <= 0 ? 0 : 1);
    // Split the run around the inserted nodes.
    auto head = std::make_unique<TKivEqText>(FText.left(pos));
    // This node keeps the tail, and the head becomes a new node. For "abcd" at 2 it holds "cd";
    // the nodes go in before it, and "ab" goes in before the first of them.
    SetText(FText.mid(pos));
    TKivEqList *parent = FParent;
    TKivEqNode *first = parent->InsertNodesBefore(std::move(nodes), this);
    TKivEqOwnedNodes headList;
    headList.push_back(std::move(head));
    parent->InsertNodesBefore(std::move(headList), first);
    return first;
}

QString TKivEqText::GetDebugText() const
{
    return QString::fromLatin1(ClassName()) + QStringLiteral(": ") + FText + QLatin1Char('(')
        + EqTokenKindName(FKind) + QLatin1Char(')');
}

void TKivEqText::DeleteRange(TKivEqCaretEvent &event)
{
    if (FText.isEmpty())
        return;
    const int length = int(FText.size());
    // The range is clamped to the text, so a stale position never deletes
    // outside it.
    const int lo = std::clamp(std::min(event.Pos, event.Anchor), 0, length);
    const int hi = std::clamp(std::max(event.Pos, event.Anchor), 0, length);
    if (lo >= length)
        return;
    // An empty range deletes the character after the caret: in "abcd" with both ends at 1, the
    // count is raised from 0 to 1 and "b" goes. The upper bound keeps the count within the text.
    const int count = std::min(std::max(hi - lo, 1), length - lo);
    QString text = FText;
    text.remove(lo, count);
    SetText(text);
}

QRect TKivEqText::GetSelectionRect(int from, int to)
{
    return EqUnionRect(GetCaretRect(to), GetCaretRect(from));
}

// Unlike in InsertNodes, this node keeps the head and the tail becomes the new node after it. A
// split at either end would leave an empty run, so it is ignored.
void TKivEqText::SplitAt(int pos)
{
    if (pos <= 0 || pos >= FText.size() || !FParent)
        return;
    TKivEqOwnedNodes tail;
    tail.push_back(std::make_unique<TKivEqText>(FText.mid(pos)));
    SetText(FText.left(pos));
    FParent->InsertNodesAfter(std::move(tail), this);
}

std::unique_ptr<TKivEqNode> TKivEqText::Clone() const
{
    return std::make_unique<TKivEqText>(FText);
}

void TKivEqText::WriteMathML(QStringList &lines, int indent) const
{
    const char *tag = IsNumber() ? "mn" : FKind == tkFunction ? "mo" : "mi";
    lines.append(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), FText));
}

// Puts a backslash before each character that the markup gives a meaning, so "a_b" is written as
// "a\_b".
QString TKivEqText::EscapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        // ";" and "_" too: a run read from an unknown entity holds ";", runs
        // that hosts make may hold either, and unescaped they would end an
        // argument or open a subscript on reading.
        case '&': case '@': case '\\': case '^': case '{': case '}': case ';': case '_':
            out += QLatin1Char('\\');
            break;
        default:
            break;
        }
        out += ch;
    }
    return out;
}

// A number is written in a special form when the document allows that form and the text has its
// shape. The forms are tried in order: thousands separators, currency, then parentheses for
// negatives; only the first that fits is used. Other runs, and numbers without a document, become
// escaped text.
QString TKivEqText::GetText() const
{
    const TKivEqDocument *doc = GetDocument();
    if (!IsNumber() || !doc)
        return EscapeText(FText);
    const QChar comma = doc->SIComma() ? doc->SICommaChar() : QLatin1Char(',');
    const QChar currency = EqCurrencyChar(doc->CurrencyType());
    QString form;
    if (doc->AllowCommaNumbers() && FText.contains(comma)) {
        form = QStringLiteral("@CNUM{") + QString(FText).remove(comma) + QLatin1Char('}');
    } else if (doc->AllowDollarNumbers() && FText.contains(currency)) {
        form = QStringLiteral("@CURR{") + QString(FText).remove(currency) + QLatin1Char('}');
    } else if (doc->AllowNegParens() && FText.size() >= 2 && FText.startsWith(QLatin1Char('('))
               && FText.endsWith(QLatin1Char(')'))) {
        form = QStringLiteral("@NEGP{") + FText.mid(1, FText.size() - 2) + QLatin1Char('}');
    } else {
        return EscapeText(FText);
    }
    // Inside a form the decimal sign is a point. With the point as separator, "1.234,5" first
    // becomes "@CNUM{1234,5}" and then "@CNUM{1234.5}"; the separators have to be gone by now, or
    // the two could not be told apart.
    if (doc->SICommaDecimal())
        form.replace(QLatin1Char(','), QLatin1Char('.'));
    // Shapes the number forms cannot carry, and numbers a form would show
    // otherwise than typed, stay plain text.
    if (!TKivEqParser::NumberFormShows(*doc, form, FText))
        return EscapeText(FText);
    return form;
}

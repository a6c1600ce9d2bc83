/*
 * Stretches brackets to the height, or for the horizontal kinds the width, of one box. A kind
 * number is split by arithmetic into a shape and a side, and measuring, placing and drawing all
 * branch on these two. CalcMetrics has to run before Layout and Draw, because it stores the
 * delimiter width that both read. It reserves that width plus a gap for each delimiter; Draw
 * strokes the outer part and leaves the gap next to the box empty.
 */
#include "equation/KivEqCBrace.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

namespace {
// Looked up by kind minus ecbCBrace, as kinds start at 1: kind 4 reads entry 3, "PAREN". The order
// has to stay that of the enum.
constexpr const char *kNames[] = {
    "CBRACE", "CBRACEL", "CBRACER", "PAREN", "PARENL", "PARENR", "BRACE", "BRACEL", "BRACER",
    "VECTOR", "VECTORL", "VECTORR", "GRINT", "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB",
};
}

TKivEqCBrace::TKivEqCBrace(int kind) : TKivEqCBrace(kind, nullptr) {}

TKivEqCBrace::TKivEqCBrace(int kind, std::unique_ptr<TKivEqRow> box)
{
    EqCheckKind(kind, ecbCBrace, ecbHBraceB, ClassName());
    FKind = int(kind);
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqCBrace::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, ecbCBrace);
}

QString TKivEqCBrace::GetName() const
{
    return QLatin1String(kNames[FKind - ecbCBrace]);
}

namespace {

enum class Delimiter { Curly, Paren, Square, Angle, DoubleSquare, Horizontal };

Delimiter delimiterOf(int kind)
{
    // Three kinds in a row share a shape: kind 8 gives (8 - 1) / 3 = 2, the square brackets, and
    // kinds 16 to 18 give 5 and reach the default. A new shape therefore needs a whole group of
    // three, or the kinds after it change shape.
    switch ((kind - ecbCBrace) / 3) {
    case 0: return Delimiter::Curly;
    case 1: return Delimiter::Paren;
    case 2: return Delimiter::Square;
    case 3: return Delimiter::Angle;
    case 4: return Delimiter::DoubleSquare;
    default: return Delimiter::Horizontal;
    }
}

// Position within a group of three kinds: both sides (or, for the
// horizontal brackets, above and below), the left (above) one, the right
// (below) one.
int sideOf(int kind)
{
    // Kind 8 gives (8 - 1) % 3 = 1, a left bracket alone.
    return (kind - ecbCBrace) % 3;
}

// False for the horizontal brackets, whose side means above or below, so Layout does not move
// their box sideways.
bool hasLeft(int kind)
{
    return delimiterOf(kind) != Delimiter::Horizontal && sideOf(kind) != 2;
}

bool hasRight(int kind)
{
    return delimiterOf(kind) != Delimiter::Horizontal && sideOf(kind) != 1;
}

} // namespace

TKivEqMetrics TKivEqCBrace::CalcMetrics()
{
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    FDelimiterWidth = std::max(em / 3, 4);
    if (delimiterOf(FKind) == Delimiter::DoubleSquare)
        FDelimiterWidth = std::max(FDelimiterWidth, 6);
    const int b = FDelimiterWidth;
    const int room = ScalePercent(20, em) + b;
    int above = 0, below = 0, added = 0;
    if (delimiterOf(FKind) == Delimiter::Horizontal) {
        // Side 0 passes both tests and gets room above and below; sides 1 and 2 pass one each.
        above = sideOf(FKind) != 2 ? room : 0;
        below = sideOf(FKind) != 1 ? room : 0;
    } else {
        // With an em of 30 the delimiter is 10 wide and the gap 6, so one side adds 16 pixels and
        // both add 32.
        added = sideOf(FKind) == 0 ? 2 * room : room;
    }
    const TKivEqBox box = ArgBox(0);
    // The delimiters never shrink below the font's own letters.
    TKivEqMetrics m;
    // The internal leading is taken off just as TKivEqChar does for a letter, so delimiters around
    // plain text end level with it.
    m.Ascent = EqCheckedAdd(above, std::max(f.Ascent - f.InternalLeading, box.Ascent));
    m.Descent = EqCheckedAdd(below, std::max(f.Descent, box.Descent));
    m.Width = EqCheckedAdd(box.Width, added);
    m.Em = em;
    return m;
}

void TKivEqCBrace::Layout()
{
    if (TKivEqNode *box = OptArg(0)) {
        // Has to match the room for one side in CalcMetrics. A right delimiter alone leaves the
        // box at 0.
        const int x = hasLeft(FKind) ? PercentOfEm(20) + FDelimiterWidth : 0;
        box->SetPosition(x, GetAscent() - box->GetAscent());
    }
}

void TKivEqCBrace::Draw(Canvas &canvas)
{
    const int b = FDelimiterWidth;
    const int W = GetWidth();
    const int H = GetHeight();
    const int y4 = H - 1;
    const int c = y4 / 2;
    // Size of the slanted corners of a curly brace, whose stem stands k in from the end nearer the
    // box: 5 for a width of 10.
    const int k = std::max(2, b / 2);
    // One less than W - b, so that f + b falls on the last column: a W of 100 and a b of 10 give
    // 89 and 99.
    const int f = W - b - 1; // the left edge of a right delimiter
    const Delimiter delimiter = delimiterOf(FKind);
    // Used by the parentheses alone: above size 13 they are stroked twice, the second time one
    // pixel closer to the box.
    const bool thick = GetFont().Size > 13;
    auto leftSide = [&] {
        switch (delimiter) {
        case Delimiter::Curly:
            canvas.Polyline({QPoint(b, 0), QPoint(b - k, k), QPoint(b - k, c - k), QPoint(0, c), QPoint(b - k, c + k),
                             QPoint(b - k, y4 - k), QPoint(b, y4)});
            break;
        case Delimiter::Square:
        case Delimiter::DoubleSquare:
            canvas.Polyline({QPoint(b, 0), QPoint(0, 0), QPoint(0, y4), QPoint(b + 1, y4)});
            if (delimiter == Delimiter::DoubleSquare)
                EqLine(canvas, b / 2, 0, b / 2, y4);
            break;
        case Delimiter::Angle:
            canvas.Polyline({QPoint(b, 0), QPoint(0, c), QPoint(b, y4)});
            break;
        case Delimiter::Paren:
            for (int in = 0; in <= (thick ? 1 : 0); ++in) {
                const int right = in ? 2 * b : 2 * b + 1;
                // The oval is about 2 * b across, so each arc covers the top or bottom b rows and
                // the straight stem joins the two.
                canvas.Arc(in, 0, right, 2 * b + 1, b, 0, 0, b);
                canvas.Arc(in, y4 - 2 * b, right, H, 0, y4 - b, b, y4);
                EqLine(canvas, in, b - 1, in, y4 - b);
            }
            break;
        default:
            break;
        }
    };
    auto rightSide = [&] {
        switch (delimiter) {
        case Delimiter::Curly:
            canvas.Polyline({QPoint(f, 0), QPoint(f + k, k), QPoint(f + k, c - k), QPoint(f + b, c),
                             QPoint(f + k, c + k), QPoint(f + k, y4 - k), QPoint(f, y4)});
            break;
        case Delimiter::Square:
        case Delimiter::DoubleSquare:
            canvas.Polyline({QPoint(f, 0), QPoint(f + b, 0), QPoint(f + b, y4), QPoint(f - 1, y4)});
            // Mirrors the left side: b / 2 is counted inward from the outer stroke at f + b.
            if (delimiter == Delimiter::DoubleSquare)
                EqLine(canvas, f + b - b / 2, 0, f + b - b / 2, y4);
            break;
        case Delimiter::Angle:
            canvas.Polyline({QPoint(f, 0), QPoint(f + b, c), QPoint(f, y4)});
            break;
        case Delimiter::Paren:
            for (int in = 0; in <= (thick ? 1 : 0); ++in) {
                const int left = f - b + in;
                const int right = W - in;
                // On this side, closer to the box means further left, so the step is subtracted.
                const int edge = W - 1 - in;
                canvas.Arc(left, 0, right, 2 * b + 1, edge, b, f, 0);
                canvas.Arc(left, y4 - 2 * b, right, H, f, y4, edge, y4 - b);
                EqLine(canvas, f + b - in, b, f + b - in, y4 - b + 1);
            }
            break;
        default:
            break;
        }
    };
    // Dealt with first, since hasLeft and hasRight are both false for these kinds and nothing
    // would be drawn below.
    if (delimiter == Delimiter::Horizontal) {
        if (sideOf(FKind) != 2)
            canvas.Polyline({QPoint(0, b), QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 1, b + 1)});
        if (sideOf(FKind) != 1)
            canvas.Polyline({QPoint(0, y4 - b), QPoint(0, y4), QPoint(W - 1, y4), QPoint(W - 1, y4 - b - 1)});
        return;
    }
    if (hasLeft(FKind))
        leftSide();
    if (hasRight(FKind))
        rightSide();
}

std::unique_ptr<TKivEqNode> TKivEqCBrace::Clone() const
{
    // The delimiter width is not copied: the clone starts with the default of 4 and gets its own
    // when it is measured.
    auto copy = std::make_unique<TKivEqCBrace>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCBrace::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}

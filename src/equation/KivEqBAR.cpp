/*
 * Puts one decoration over, under or through a box, chosen by a kind number. CalcMetrics turns the
 * em into decoration sizes, asks roomOf how much space the kind needs and adds it to the box;
 * Layout places the box clear of that space, and Draw works out the same sizes again and strokes
 * the decoration into it. The reserved room and the drawn coordinates are separate formulas, so a
 * change to how a kind is drawn needs a matching change in roomOf. The kind also indexes the name
 * table, the source of both the keyword and the element name.
 */
#include "equation/KivEqBAR.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <algorithm>

namespace {
// Indexed by kind minus ebOverBar, so the entries have to keep the order of the enumerators; one
// moved or inserted here alone would shift the names of the kinds after it.
constexpr const char *kNames[] = {
    "overbar", "undrbar", "ovdbbar", "undbbar", "arrowl", "arrowr", "arrowdb", "rayl", "rayr", "raydb",
    "overbrc", "undrbrc", "arc", "slash", "hat", "tilde", "accent", "umlaut", "rep", "sidot",
};
}

TKivEqBAR::TKivEqBAR(int kind) : TKivEqBAR(kind, nullptr) {}

TKivEqBAR::TKivEqBAR(int kind, std::unique_ptr<TKivEqRow> box)
{
    // Checked while the kind is still an int: narrowed to eight bits first, 256 would become 0 and
    // pass as an overbar.
    EqCheckKind(kind, ebOverBar, ebSiDot, ClassName());
    FKind = std::uint8_t(kind);
    // A null box becomes an empty row, so the structure starts with an argument 0 either way.
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqBAR::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, ebOverBar);
}

QString TKivEqBAR::GetName() const
{
    return QString::fromLatin1(kNames[FKind - ebOverBar]).toUpper();
}

namespace {

// The sizes the decorations are drawn with, from the structure's em.
struct BarSizes {
    // The q values are half of P25 or P20 and the r values one and a half times them. With an em
    // of 40, P25 is 10, q25 is 5 and r25 is 15; at small fonts P25 and P20 stop at 4.
    int p6, P25, P20, q25, r25, q20, r20, L, t;
    explicit BarSizes(int em)
    {
        p6 = TKivEqNode::ScalePercent(6, em);
        P25 = std::max(TKivEqNode::ScalePercent(25, em), 4);
        P20 = std::max(TKivEqNode::ScalePercent(20, em), 4);
        q25 = P25 / 2;
        r25 = (3 * P25) / 2;
        q20 = P20 / 2;
        r20 = (3 * P20) / 2;
        // Two arrow heads of length r25 and 3 pixels to spare: 33 for a P25 of 10.
        L = 3 * P25 + 3;
        t = TKivEqNode::ScalePercent(2, em);
    }
};

// Room above, room below and the least width of a decoration.
struct BarRoom {
    int above = 0, below = 0, minWidth = 0;
};

// Each result lists above, below and minWidth in that order. p6 is the gap between box and
// decoration; the rest of each sum is the depth of the decoration itself.
BarRoom roomOf(int kind, const BarSizes &s, int tildeHeight)
{
    switch (kind) {
    case ebOverBar:
    case ebRep: return {s.p6 + 1, 0, 0};
    case ebUndrBar: return {0, s.p6 + 1, 0};
    // The second line is drawn at row 3, so the pair fills rows 0 to 3 and takes 4 pixels before
    // the gap.
    case ebOvdbBar: return {s.p6 + 4, 0, 0};
    case ebUndbBar: return {0, s.p6 + 4, 0};
    case ebArrowL:
    // The head reaches from H - 1 up to H - 1 - 2 * q25, which stays within the P25 + 2 rows
    // counted here.
    case ebArrowR: return {0, s.p6 + s.P25 + 2, s.L};
    case ebArrowDb: return {0, s.p6 + s.P25 + 2, s.L + 3};
    case ebRayL:
    case ebRayR: return {s.p6 + s.P25, 0, s.L};
    case ebRayDb: return {s.p6 + s.P25, 0, s.L + 3};
    case ebOverBrc: return {s.p6 + 10, 0, 0};
    case ebUndrBrc: return {0, s.p6 + 10, 0};
    case ebTilde: return {tildeHeight, 0, 0};
    case ebUmlaut: return {s.p6 + 2, 0, 0};
    case ebArc:
    case ebHat:
    case ebAccent:
    case ebSiDot: return {s.p6 + s.P20, 0, 0};
    default: return {}; // the slash
    }
}

const QString &tildeText()
{
    static const QString tilde = QStringLiteral("~");
    return tilde;
}

} // namespace

TKivEqMetrics TKivEqBAR::CalcMetrics()
{
    const Font &font = GetFont();
    FontMetrics &source = MetricsSource();
    const int em = EmWidth(source, font);
    const BarSizes sizes(em);
    // The tilde is the one decoration drawn as text, so it alone needs a text measurement; roomOf
    // ignores the 0 passed for the other kinds.
    const int tildeHeight = FKind == ebTilde ? TextExtent(source, font, tildeText()).height() : 0;
    const BarRoom room = roomOf(FKind, sizes, tildeHeight);
    const TKivEqBox box = ArgBox(0);
    TKivEqMetrics m;
    m.Ascent = EqCheckedAdd(room.above, box.Ascent);
    m.Descent = EqCheckedAdd(room.below, box.Descent);
    // A narrow box is widened to hold whole arrow heads: with a least width of 33, a box 5 wide is
    // placed by Layout at (33 - 5) / 2 = 14.
    m.Width = std::max(box.Width, room.minWidth);
    m.Em = em;
    return m;
}

void TKivEqBAR::Layout()
{
    // The two ascents differ by the room above, so their difference moves the box down by just
    // that much.
    if (TKivEqNode *box = OptArg(0))
        box->SetPosition((GetWidth() - box->GetWidth()) / 2, GetAscent() - box->GetAscent());
}

void TKivEqBAR::Draw(Canvas &canvas)
{
    const BarSizes s(GetEm());
    const int W = GetWidth();
    const int H = GetHeight();
    const int m = W / 2;
    const TColor ink = canvas.GetFont().Color;
    // Draws the shaft first and then the filled heads, whose tips lie one pixel inside the width
    // and which spread q25 above and below row y.
    auto arrow = [&](int y, bool headLeft, bool headRight) {
        CanvasStateSaver saver(canvas);
        Pen pen = canvas.GetPen();
        pen.Width = std::max(1, s.t);
        canvas.SetPen(pen);
        // On a side with a head the shaft stops t short of the tip, so that a thick line does not
        // blunt the point.
        EqLine(canvas, 1 + (headLeft ? s.t : 0), y, W - 1 - (headRight ? s.t : 0), y);
        // The heads are outlined with a thin pen, as the shaft's width would make them larger than
        // the room counted for them.
        pen.Width = 1;
        canvas.SetPen(pen);
        canvas.SetBrush(Brush{ink, BrushStyle::Solid});
        if (headLeft)
            canvas.Polygon({QPoint(1, y), QPoint(1 + s.r25, y - s.q25), QPoint(1 + s.r25, y + s.q25)});
        if (headRight)
            canvas.Polygon({QPoint(W - 1, y), QPoint(W - 1 - s.r25, y - s.q25), QPoint(W - 1 - s.r25, y + s.q25)});
    };
    switch (FKind) {
    case ebOverBar:
    case ebRep:
        EqLine(canvas, 0, 0, W, 0);
        break;
    case ebUndrBar:
        EqLine(canvas, 0, H - 1, W, H - 1);
        break;
    case ebOvdbBar:
        EqLine(canvas, 0, 0, W, 0);
        EqLine(canvas, 0, 3, W, 3);
        break;
    case ebUndbBar:
        EqLine(canvas, 0, H - 1, W, H - 1);
        EqLine(canvas, 0, H - 4, W, H - 4);
        break;
    case ebArrowL: arrow(H - s.q25 - 1, true, false); break;
    case ebArrowR: arrow(H - s.q25 - 1, false, true); break;
    case ebArrowDb: arrow(H - s.q25 - 1, true, true); break;
    // Row q25 puts the upper edge of the head at row 0, the top of the reserved room.
    case ebRayL: arrow(s.q25, true, false); break;
    case ebRayR: arrow(s.q25, false, true); break;
    case ebRayDb: arrow(s.q25, true, true); break;
    case ebOverBrc:
        // The braces are fixed in pixels: they do not scale with the font.
        canvas.Polyline({QPoint(0, 10), QPoint(0, 7), QPoint(1, 6), QPoint(1, 5), QPoint(2, 4), QPoint(m - 2, 4),
                         QPoint(m - 1, 3), QPoint(m, 0), QPoint(m + 1, 3), QPoint(m + 2, 4), QPoint(W - 3, 4),
                         QPoint(W - 2, 5), QPoint(W - 2, 6), QPoint(W - 1, 7), QPoint(W - 1, 10)});
        break;
    case ebUndrBrc:
        canvas.Polyline({QPoint(0, H - 10), QPoint(0, H - 8), QPoint(1, H - 7), QPoint(1, H - 6), QPoint(2, H - 5),
                         QPoint(m - 2, H - 5), QPoint(m - 1, H - 4), QPoint(m, H - 1), QPoint(m + 1, H - 4),
                         QPoint(m + 2, H - 5), QPoint(W - 3, H - 5), QPoint(W - 2, H - 6), QPoint(W - 2, H - 7),
                         QPoint(W - 1, H - 8), QPoint(W - 1, H - 11)});
        break;
    case ebArc: {
        // A circular arc rising r20 over the box's width (r20 is at least 6).
        const long long h = m, rise = s.r20;
        // Radius of the circle through both ends and the top of the arc: a half width of 20 and a
        // rise of 6 give (400 + 36) / 12 = 36. The sum is done in long long because the square of
        // a half width of 50000 no longer fits an int.
        const long long radius = (h * h + rise * rise) / (2 * rise);
        // Capped before narrowing, which keeps 2 * r and m + r within int for a very wide box.
        const int r = int(std::min<long long>(radius, 1 << 20));
        canvas.Arc(m - r, 0, m + r, 2 * r, W - 1, s.r20, 0, s.r20);
        break;
    }
    case ebSlash:
        EqLine(canvas, 0, H - 1, W - 1, 0);
        break;
    case ebHat:
        canvas.Polyline({QPoint(1, s.r20 - 2), QPoint(m, 0), QPoint(2 * m, s.r20 - 1)});
        break;
    case ebTilde: {
        CanvasStateSaver saver(canvas);
        // Only the glyph: the cell around it is left as it is.
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(m - canvas.TextWidth(tildeText()) / 2, 0, tildeText());
        break;
    }
    case ebAccent:
        EqLine(canvas, (W + s.q20) / 2, 0, (W - s.q20) / 2, s.r20);
        break;
    case ebUmlaut: {
        CanvasStateSaver saver(canvas);
        canvas.SetBrush(Brush{ink, BrushStyle::Solid});
        // Fixed in pixels like the braces: with m at 20 the dots run from 17 to 19 and from 21 to
        // 23, two rows deep, which is the 2 that roomOf adds for this kind.
        for (int x : {m - 2, m + 2})
            canvas.FillRect(x - 1, 0, x + 1, 2);
        break;
    }
    case ebSiDot: {
        CanvasStateSaver saver(canvas);
        canvas.SetBrush(Brush{ink, BrushStyle::Solid});
        canvas.Ellipse(m - s.q20 + 1, 2, m + s.q20, 2 * s.q20 + 1);
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<TKivEqNode> TKivEqBAR::Clone() const
{
    // The kind is the only field this class adds, so a new field would have to be copied here as
    // well.
    auto copy = std::make_unique<TKivEqBAR>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqBAR::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + QLatin1String(kNames[FKind - ebOverBar]), TKivEqOpenLine::Indented);
}

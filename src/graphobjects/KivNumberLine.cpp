/*
 * Draws an interval, or just its two end points, on a number line and sets up the widget that
 * shows it. The plot's Draw puts the ends in order, cuts an interval that runs past the axis at
 * the axis end, paints the bar and the arrows, and then the end marks with their labels, so that
 * the marks lie over the bar. Columns come from the X axis; the row is that of value 0 on the
 * hidden Y axis, which the widget's constructor centres.
 */
#include "graphobjects/KivNumberLine.h"

#include "graphframe/KivGraphAxis.h"
#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"
#include "platform/PolygonFill.h"
#include "utils/FormatFloat.h"

namespace {

// Ends within this distance of an axis end count as on it.
constexpr double EndTolerance = 1e-8;
// Brackets are 15 pixels tall, centred on the axis row.
constexpr double BracketHalf = 7.5;

// One end of the interval. Value, style and label flag are kept together so that they move as one
// when the ends are swapped.
struct End {
    double Value;
    TKivNumberLinePtStyle Style;
    bool ShowLabel;
};

TFixedPoint at(int X, int Y0, double DX, double DY)
{
    return FixedPointFromFloat(X + DX, Y0 + DY);
}

void fillAndEdge(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 C)
{
    // The solid fill goes first and the antialiased outline over it in the same colour, to smooth
    // the edge.
    G32DrawPolygonFlags(Bitmap, Points, C, dfFill | dfAntialiasMask, true, TPolyFillMode::pfAlternate);
    G32DrawPolygonFlags(Bitmap, Points, C, dfAntialiasedOutline, true, TPolyFillMode::pfAlternate);
}

// A bracket at column X: Low is the interval's low end ("(" or "["), High
// its high end (")" or "]"); the serifs and the bulge point into the interval.
void drawBracket(Bitmap32 &Bitmap, int X, int Y0, bool Low, bool Closed, TColor32 C)
{
    // s mirrors the shape: the closed bracket's serifs reach X + 2.5 at a low end and X - 2.5 at a
    // high end.
    const double s = Low ? 1 : -1;
    if (Closed) {
        fillAndEdge(Bitmap,
                    {at(X, Y0, s * 2.5, BracketHalf), at(X, Y0, -s * 0.3, BracketHalf), at(X, Y0, -s * 0.3, -BracketHalf),
                     at(X, Y0, s * 2.5, -BracketHalf), at(X, Y0, s * 0.3, -BracketHalf), at(X, Y0, s * 0.3, BracketHalf)},
                    C);
        return;
    }
    // The closed curve runs along one edge through X - s and back along the other through X, so
    // the bracket is one pixel thick at its middle and pointed at its tips.
    const TArrayOfArrayOfFixedPoint curve{
        {at(X, Y0, s * 2, BracketHalf), at(X, Y0, -s * 1, 0), at(X, Y0, s * 2, -BracketHalf), at(X, Y0, 0, 0)}};
    G32DrawSmoothCurves(Bitmap, curve, C, -0.3, true, dfFill | dfAntialiasMask);
    G32DrawSmoothCurves(Bitmap, curve, C, -0.3, true, dfAntialiasedOutline);
}

// The bar stub and the dart past an axis end at column A; Dir is +1 for the
// right end, -1 for the left.
void drawArrow(Bitmap32 &Bitmap, int A, int Y0, int Dir, TColor32 C)
{
    const int H = TKivNumberLinePlot::LineHalfWidth;
    // FillRect leaves out its right column, so both stubs are ten pixels long and include column
    // A: for A = 100 they cover 100 to 109 on the right and 91 to 100 on the left.
    if (Dir > 0)
        Bitmap.FillRect(A, Y0 - H, A + 10, Y0 + H + 1, C);
    else
        Bitmap.FillRect(A - 9, Y0 - H, A + 1, Y0 + H + 1, C);
    // The tip lies 15 pixels past the axis end, and the notch in the dart's back lies at 9, where
    // the stub stops.
    G32DrawPolygonFlags(Bitmap,
                        {FixedPointFromInt(A + Dir * 15, Y0), FixedPointFromInt(A + Dir * 4, Y0 - 5),
                         FixedPointFromInt(A + Dir * 9, Y0), FixedPointFromInt(A + Dir * 4, Y0 + 6)},
                        C, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
}

} // namespace

// ---- The plot

TKivNumberLinePlot::TKivNumberLinePlot()
{
    SetColor(0xFF0000);
}

KIV_CHANGED_SETTER(TKivNumberLinePlot, Minimum, double, FMinimum)
KIV_CHANGED_SETTER(TKivNumberLinePlot, Maximum, double, FMaximum)
KIV_CHANGED_SETTER(TKivNumberLinePlot, MinPointStyle, TKivNumberLinePtStyle, FMinPointStyle)
KIV_CHANGED_SETTER(TKivNumberLinePlot, MaxPointStyle, TKivNumberLinePtStyle, FMaxPointStyle)
KIV_CHANGED_SETTER(TKivNumberLinePlot, MinShowLabel, bool, FMinShowLabel)
KIV_CHANGED_SETTER(TKivNumberLinePlot, MaxShowLabel, bool, FMaxShowLabel)
KIV_CHANGED_SETTER(TKivNumberLinePlot, ShowLine, bool, FShowLine)
KIV_CHANGED_SETTER(TKivNumberLinePlot, IntervalNotation, bool, FIntervalNotation)

QString TKivNumberLinePlot::LabelText(double V)
{
    // At most two decimals and no trailing zeros: 2.5 reads "2.5" and 3 reads "3".
    return FormatFloat(QStringLiteral("##0.##"), V);
}

void TKivNumberLinePlot::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32)
{
    auto *line = dynamic_cast<TKivNumberLine *>(GetGraph());
    if (!line || MaskMode)
        return;
    TKivGraphAxis &ax = line->AxisX();
    const int y0 = line->AxisY().ValueToPixel(0);
    const TColor32 c = Color32(Color());
    const TColor32 back = Color32(line->PlotColor());

    End lo{FMinimum, FMinPointStyle, FMinShowLabel}, hi{FMaximum, FMaxPointStyle, FMaxShowLabel};
    // A Minimum of 5 and a Maximum of 2 draw as the interval from 2 to 5, each value keeping its
    // own style and label.
    if (FMinimum > FMaximum)
        std::swap(lo, hi);
    const double axisMin = ax.Minimum(), axisMax = ax.Maximum();
    // On an axis from -10 to 10, an end at 10 + 1e-9 still counts as on the axis, so it keeps its
    // mark and gets no arrow.
    const bool loBelow = lo.Value < axisMin - EndTolerance, hiBelow = hi.Value < axisMin - EndTolerance;
    const bool loAbove = lo.Value > axisMax + EndTolerance, hiAbove = hi.Value > axisMax + EndTolerance;
    int start = ax.ValueToPixel(lo.Value), finish = ax.ValueToPixel(hi.Value);
    bool leftArrow = false, rightArrow = false;
    // An interval from -15 to 3 on an axis from -10 to 10 starts at -10, with an arrow in place of
    // the end mark. The arrow is left out when the high end is below the axis too, as nothing then
    // reaches the axis.
    if (loBelow) {
        start = ax.ValueToPixel(axisMin);
        lo.Style = nlptNone;
        leftArrow = !hiBelow;
    }
    if (hiAbove) {
        finish = ax.ValueToPixel(axisMax);
        hi.Style = nlptNone;
        rightArrow = !loAbove;
    }
    const int H = LineHalfWidth;
    if (FShowLine) {
        // An interval wholly outside the axis gives an empty rectangle (the
        // bitmap would fill an inverted one as if turned round).
        if (finish >= start)
            Bitmap.FillRect(start, y0 - H, finish + 1, y0 + H + 1, c);
        if (leftArrow)
            drawArrow(Bitmap, ax.ValueToPixel(axisMin), y0, -1, c);
        if (rightArrow)
            drawArrow(Bitmap, ax.ValueToPixel(axisMax), y0, 1, c);
    }
    Bitmap.SetFont(ax.LabelFont());
    auto drawEnd = [&](const End &E, bool Low) {
        if (E.Style == nlptNone)
            return;
        const int x = ax.ValueToPixel(E.Value);
        // An open end in circle notation is filled with the plot's background colour, which hides
        // the bar under it; a closed one takes the plot's own colour.
        if (FIntervalNotation)
            drawBracket(Bitmap, x, y0, Low, E.Style == nlptClose, c);
        else
            DrawMarker(Bitmap, grCircle, FixedFromInt(x), FixedFromInt(y0), c, E.Style == nlptClose ? c : back, true,
                       PointSize);
        if (!E.ShowLabel)
            return;
        const QString text = LabelText(E.Value);
        const QSize size = TextExtentAA(Bitmap, text, ax.TextAlias());
        const int left = x - size.width() / 2;
        // The label stands above the row, clear of the ticks: with a tick length of 5, a margin of
        // 2 and a text 12 high, it runs from 19 to 7 pixels above y0.
        const int top = y0 - (line->MajorTickLength() + size.height() + ax.TickLabelMargin());
        TRect r{left, top, left + size.width(), top + size.height()};
        DrawTextAA(Bitmap, text, ax.TextAlias(), 0, r, c);
    };
    if (!leftArrow)
        drawEnd(lo, true);
    if (!rightArrow)
        drawEnd(hi, false);
}

// ---- The widget

TKivNumberLine::TKivNumberLine(QWidget *Parent) : TKivCustomGraph(Parent)
{
    // Value 0 lies in the vertical middle of the plot area.
    AxisY().SetRange(-1, 1);
    AxisY().SetVisible(false);
    TKivGraphAxis &x = AxisX();
    x.SetLabelSpacing(1);
    x.SetTitle(QString());
    x.SetRange(-10, 10);
    x.SetShowMaxArrow(true);
    x.SetShowMinArrow(true);
    x.SetTickStyle(tkFull);
    SetIsotropic(false);
    // The 20 pixels at the left and right hold the arrows, whose tips reach 15 pixels past the
    // axis ends. Automatic margins are turned off so that this room stays.
    SetMargins(20, 5, 20, 5);
    SetAutoAdjustMargins(false);
    SetMajorTickLength(5);
    SetMinorTickLength(4);
    // The arrows past the axis ends lie outside the plot area.
    SetClipFunctions(false);
    resize(300, 40);
}

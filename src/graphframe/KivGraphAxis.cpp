/*
 * Maps values to pixels and back for one axis of a graph, linearly or by logarithm, and draws its
 * line, ticks, labels, arrows, title and grid. Range and pixel span feed RecalcScale, whose factor
 * the conversions use; the tick list is built on first need and kept for drawing, grid and
 * measuring alike. MeasureAxis reports the room needed outside the plot. The drawing methods read
 * CrossPixel without computing it, so it must be current beforehand. They also record label
 * extents in the graph, which DrawAxisTitle uses, so titles come after the axes.
 */
#include "graphframe/KivGraphAxis.h"

#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"
#include "graphframe/KivCustomGraph.h"
#include "utils/Error.h"
#include "utils/FormatFloat.h"
#include "utils/KivMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bounds positions before they become integers. In 16.16 fixed point 10000 pixels is 655,360,000,
// well inside a signed 32-bit value.
constexpr double kPixelLimit = 10000;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

} // namespace

// Alignment comes before Kind here but after it in TKivGraphTick, so the initializer order differs
// from the parameter order. The shorthand adders below pass false for NoGrid; a tick without a
// grid line has to be added through this method.
void TKivGraphTickList::AddTick(double Value, const QString &Text, TAlignment Alignment, std::uint8_t Kind,
                                bool NoGrid)
{
    FTicks.push_back(TKivGraphTick{Value, Text, Kind, Alignment, NoGrid});
}

void TKivGraphTickList::AddMajorTick(double Value, const QString &Text, TAlignment Alignment)
{
    AddTick(Value, Text, Alignment, tickMajor, false);
}

void TKivGraphTickList::AddMinorTick(double Value)
{
    AddTick(Value, QString(), taCenter, tickMinor, false);
}

// A tick of this kind has length 0 when drawn and measured, leaving its text as the visible part.
void TKivGraphTickList::AddLabel(double Value, const QString &Text, TAlignment Alignment)
{
    AddTick(Value, Text, Alignment, tickLabelOnly, false);
}

const TKivGraphTick &TKivGraphTickList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FTicks[std::size_t(Index)];
}

TKivGraphAxis::TKivGraphAxis(TKivCustomGraph &Graph, int Orientation)
    : FGraph(Graph), FOrientation(Orientation), FTitleFont(Graph.GraphFont()), FLabelFont(Graph.GraphFont())
{
}

TKivGraphAxis::~TKivGraphAxis() = default;

void TKivGraphAxis::changed()
{
    FGraph.Changed();
}

// Stores the value and nothing more: unlike the generated setters it leaves the tick list and
// scale alone and requests no redraw.
void TKivGraphAxis::SetOrientation(int Orientation)
{
    FOrientation = Orientation;
}

namespace {

// Setters compare and store; what else they do depends on the property.
enum Effect { kRedraw = 0, kTicks = 1, kScale = 2 };

// For a horizontal axis: how far the ticks and labels of its graph's
// alternate Y axis reach right of the plot area when that axis stands on the
// plot's right edge (the title at the right end keeps clear of them); 0
// otherwise.
int rightAxisReach(TKivGraphAxis &Axis, Bitmap32 &Bitmap)
{
    TKivCustomGraph &graph = Axis.Graph();
    TKivGraphAxis &alt = graph.AltAxisY();
    if (!Axis.IsHorizontal() || &alt == &Axis || !alt.Visible() || alt.CrossPixel < graph.PlotRect.Right)
        return 0;
    TRect overhang;
    // Measuring leaves the alternate axis's font selected in the bitmap, which is why callers
    // select their title font again afterwards. A vertical axis does not call back into this
    // function, so the measuring does not recurse further.
    alt.MeasureAxis(Bitmap, overhang);
    return overhang.Right;
}

} // namespace

// An unchanged value returns early and causes no redraw. Ticks are cleared before the redraw is
// requested, so that painting cannot meet the old list. The kScale branch does not call changed
// itself because RecalcScale(true) already does, which keeps it to one notification per change.
#define AXIS_SETTER(Name, Type, Field, Effects)                                                                        \
    void TKivGraphAxis::Set##Name(Type V)                                                                              \
    {                                                                                                                  \
        if (Field == V)                                                                                                \
            return;                                                                                                    \
        Field = V;                                                                                                     \
        if ((Effects) & kTicks)                                                                                        \
            ClearTickList();                                                                                           \
        if ((Effects) & kScale)                                                                                        \
            RecalcScale(true);                                                                                         \
        else                                                                                                           \
            changed();                                                                                                 \
    }

// The flags say what a property feeds into. Location clears the ticks as well, because
// BuildTickList leaves out a tick at the crossing with the other axis depending on where this axis
// stands.
AXIS_SETTER(Minimum, double, FMinimum, kTicks | kScale)
AXIS_SETTER(Maximum, double, FMaximum, kTicks | kScale)
AXIS_SETTER(TickSpacing, double, FTickSpacing, kTicks)
AXIS_SETTER(ValueFormat, const QString &, FValueFormat, kTicks)
AXIS_SETTER(Origin, TKivGraphAxisOrigin, FOrigin, kTicks)
AXIS_SETTER(OriginValue, double, FOriginValue, kTicks)
AXIS_SETTER(Location, TKivGraphAxisOrigin, FLocation, kTicks)
AXIS_SETTER(LocationValue, double, FLocationValue, kTicks)
AXIS_SETTER(LabelSpacing, int, FLabelSpacing, kTicks)
AXIS_SETTER(AxisType, TKivGraphAxisType, FAxisType, kScale)
AXIS_SETTER(Color, TColor, FColor, kRedraw)
AXIS_SETTER(ShowMaxArrow, bool, FShowMaxArrow, kRedraw)
AXIS_SETTER(ShowMinArrow, bool, FShowMinArrow, kRedraw)
AXIS_SETTER(Title, const QString &, FTitle, kRedraw)
AXIS_SETTER(TitleFont, const Font &, FTitleFont, kRedraw)
AXIS_SETTER(LabelFont, const Font &, FLabelFont, kRedraw)
AXIS_SETTER(TextAlias, int, FTextAlias, kRedraw)
AXIS_SETTER(ShowGrid, bool, FShowGrid, kRedraw)
AXIS_SETTER(GridMajor, bool, FGridMajor, kRedraw)
AXIS_SETTER(TickStyle, TKivGraphTickStyle, FTickStyle, kRedraw)
AXIS_SETTER(Visible, bool, FVisible, kRedraw)
AXIS_SETTER(AltTitlePos, bool, FAltTitlePos, kRedraw)
AXIS_SETTER(TickLabelMargin, int, FTickLabelMargin, kRedraw)
AXIS_SETTER(HideTicks, bool, FHideTicks, kRedraw)
AXIS_SETTER(HideLabels, bool, FHideLabels, kRedraw)

#undef AXIS_SETTER

void TKivGraphAxis::SetRange(double Min, double Max)
{
    // Both ends are stored before the single rescale and redraw. Going from 0..1 to 5..10 through
    // the separate setters would pass through the reversed range 5..1.
    if (FMinimum == Min && FMaximum == Max)
        return;
    FMinimum = Min;
    FMaximum = Max;
    ClearTickList();
    RecalcScale(true);
}

// Ticks depend on pixels through the crossing test, so they are cleared too, but no redraw is
// requested. A vertical axis is expected to have Start at the bottom, the larger number, and End
// at the top; the drawing code's range tests rely on it.
void TKivGraphAxis::SetPixelRange(int Start, int End)
{
    if (Start == FPixelStart && End == FPixelEnd)
        return;
    FPixelStart = Start;
    FPixelEnd = End;
    ClearTickList();
    RecalcScale(false);
}

// FScale is pixels per unit, or per decade on a Log axis, and is negative when pixels fall as
// values rise. A range 0..10 over pixels 50..250 gives 20, over 250..50 gives -20. An empty pixel
// span, equal ends or a logarithm that is not finite falls back to 1, so the inverse conversions
// do not divide by zero.
void TKivGraphAxis::RecalcScale(bool Redraw)
{
    double scale = 1;
    if (FPixelStart != FPixelEnd) {
        const double span = FAxisType == TKivGraphAxisType::Log ? std::log10(FMaximum) - std::log10(FMinimum)
                                                                : FMaximum - FMinimum;
        scale = (FPixelEnd - FPixelStart) / span;
        if (!std::isfinite(scale) || scale == 0)
            scale = 1;
    }
    FScale = scale;
    if (Redraw)
        changed();
}

// The unclamped pixel position of a value; NaN when it cannot be computed.
double TKivGraphAxis::pixelOf(double V) const
{
    if (FAxisType == TKivGraphAxisType::Log) {
        // Logarithms of the value against the logarithm of the minimum, so
        // that the range ends fall on the plot edges.
        if (!(V > 0) || !(FMinimum > 0))
            return std::numeric_limits<double>::quiet_NaN();
        // With a minimum of 1 and 100 pixels per decade, the value 10 lands 100 pixels from the
        // start and 1000 lands 300 from it.
        return (std::log10(V) - std::log10(FMinimum)) * FScale + FPixelStart;
    }
    return (V - FMinimum) * FScale + FPixelStart;
}

// NaN is caught first because clamp would let it through and converting it to int is undefined.
// Halves round to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int SaturatedPixel(double P)
{
    if (std::isnan(P))
        return 0;
    return int(std::nearbyint(std::clamp(P, -kPixelLimit, kPixelLimit)));
}

int TKivGraphAxis::ValueToPixel(double V) const
{
    return SaturatedPixel(pixelOf(V));
}

// The pixel position in 16.16 fixed point, so 1.5 pixels is 98304. Narrowing to float costs low
// bits far from the origin: from 8192 pixels on, positions move in steps of 1/1024 pixel. A value
// without a position gives 0, as in ValueToPixel.
std::int32_t TKivGraphAxis::ValueToFixed(double V) const
{
    const double p = pixelOf(V);
    if (std::isnan(p))
        return 0;
    const float narrowed = float(std::clamp(p, -kPixelLimit, kPixelLimit));
    return std::int32_t(std::nearbyint(double(narrowed) * 65536.0));
}

// The inverse of pixelOf: with 0..10 over pixels 50..250, pixel 150 gives 5. ValueToPixel rounds
// and clamps, so a round trip returns a nearby value rather than the same one. A Log axis whose
// minimum is not positive, or a result that is not finite, gives 0.
double TKivGraphAxis::PixelToValue(int P) const
{
    const double units = (P - FPixelStart) / FScale;
    if (FAxisType == TKivGraphAxisType::Log)
        return FMinimum > 0 ? finiteOrZero(std::pow(10.0, units + std::log10(FMinimum))) : 0;
    return finiteOrZero(units + FMinimum);
}

double TKivGraphAxis::FixedToValue(std::int32_t F) const
{
    const double units = (F / 65536.0 - FPixelStart) / FScale;
    if (FAxisType == TKivGraphAxisType::Log)
        return FMinimum > 0 ? finiteOrZero(std::pow(10.0, units + std::log10(FMinimum))) : 0;
    return finiteOrZero(units + FMinimum);
}

// The sign follows the scale: at -20 pixels per unit, 10 pixels are a length of -0.5.
double TKivGraphAxis::PixelsToLength(int N) const
{
    // On a Log axis the length is in decades.
    return finiteOrZero(N / FScale);
}

// A handler on the graph replaces the built-in formatting entirely and receives the format string
// to interpret itself.
QString TKivGraphAxis::FormatValue(double V) const
{
    if (FGraph.OnFormatNumber)
        return FGraph.OnFormatNumber(FGraph, V, FValueFormat);
    return FormatFloat(FValueFormat, V);
}

// The value from which ticks are counted; BuildTickList numbers them outwards from here, negative
// indices below it.
double TKivGraphAxis::originValue() const
{
    switch (FOrigin) {
    case aoMinimum: return FMinimum;
    case aoMaximum: return FMaximum;
    case aoCustom: return FOriginValue;
    case aoZero: break;
    }
    return 0;
}

// The reference points into the cached list, so it should not be held across a call that changes
// the ticks.
const TKivGraphTickList &TKivGraphAxis::TickList()
{
    BuildTickList();
    return *FTickList;
}

void TKivGraphAxis::BuildTickList()
{
    if (FTickList)
        return;
    auto list = std::make_unique<TKivGraphTickList>();
    // A handler that leaves processDefault false has supplied the complete list. If it sets it
    // true, the default ticks below are added after its own in the same list.
    if (OnBuildTickList) {
        bool processDefault = false;
        OnBuildTickList(*this, *list, processDefault);
        if (!processDefault) {
            FTickList = std::move(list);
            return;
        }
    }
    const double o = originValue();
    const TRect &plot = FGraph.PlotRect;
    bool tooMany = false;
    if (FTickSpacing > 0) {
        bool skip = false;
        int c = 0;
        // Decides whether the tick at the crossing with the other axis is dropped, which happens
        // when this axis runs inside the plot and the other's line would pass through the label.
        // The other axis's CrossPixel is a position along this one. A vertical axis at the left
        // edge also drops it if the X axis has an arrow there.
        if (IsHorizontal()) {
            if (FGraph.AxisY().Visible()) {
                skip = plot.Top + 1 < CrossPixel && CrossPixel < plot.Bottom - 1;
                c = FGraph.AxisY().CrossPixel;
            }
        } else if (FGraph.AxisX().Visible()) {
            skip = (plot.Left < CrossPixel && CrossPixel < plot.Right) ||
                   (CrossPixel <= plot.Left && FGraph.AxisX().ShowMinArrow());
            c = FGraph.AxisX().CrossPixel;
        }
        // First and last tick index, counted from the origin value. For 0..10, spacing 2.5 and
        // origin 1 they are 0 and 3, giving 1, 3.5, 6 and 8.5. The ends are widened slightly so
        // that rounding does not lose a tick lying exactly on one.
        const double e = std::ceil((FMinimum - SignificantEpsilon(FMinimum) - o) / FTickSpacing);
        const double g = std::floor((FMaximum + SignificantEpsilon(FMaximum) - o) / FTickSpacing);
        // Indices that do not fit an integer (a huge range, a tiny spacing, an
        // end that is not finite) count as too many ticks.
        constexpr double indexLimit = 2147483647.0;
        // The first test is negated so that NaN, which fails both comparisons, also ends up here.
        // The second compares with the plot's width: at 400 pixels an index difference of 399
        // passes and 400 does not.
        if (!(std::abs(e) <= indexLimit && std::abs(g) <= indexLimit) ||
            std::abs(e - g) >= double(plot.Right) - plot.Left) {
            tooMany = true;
        } else {
            // The counter is wider than int because stepping past the largest permitted index
            // would overflow one. Values are computed from the index instead of summed up, so
            // rounding errors do not accumulate.
            for (long long k = (long long)e; k <= (long long)g; ++k) {
                const double t = double(k) * FTickSpacing + o;
                if (skip && ValueToPixel(t) == c)
                    continue;
                // Labels fall on multiples of the spacing counted from the origin, so with 5 the
                // indices -5, 0 and 5 are major. The test for a positive spacing also keeps 0 away
                // from the remainder; with 0 the ticks are minor.
                if (FLabelSpacing > 0 && k % FLabelSpacing == 0)
                    list->AddMajorTick(t, FormatValue(t), taCenter);
                else
                    list->AddMinorTick(t);
            }
        }
    }
    // Labels the two ends when regular ticks would be too dense or the label spacing is negative;
    // -2 labels the origin as well. An origin outside the range is harmless here, since drawing
    // skips ticks beyond the pixel range.
    if (tooMany || FLabelSpacing < 0) {
        list->AddMajorTick(FMinimum, FormatValue(FMinimum), taCenter);
        list->AddMajorTick(FMaximum, FormatValue(FMaximum), taCenter);
        if (FLabelSpacing == -2)
            list->AddMajorTick(o, FormatValue(o), taCenter);
    }
    FTickList = std::move(list);
}

double TKivGraphAxis::GetCrossValue() const
{
    const TKivGraphAxis &other = IsHorizontal() ? FGraph.AxisY() : FGraph.AxisX();
    switch (FLocation) {
    case aoMinimum: return other.Minimum();
    case aoMaximum: return other.Maximum();
    case aoCustom: return FLocationValue;
    case aoZero: break;
    }
    return 0;
}

// Uses the other axis's scale, so that axis needs its range and pixel span set first. The result
// is returned, not stored in CrossPixel.
int TKivGraphAxis::GetCrossPixel() const
{
    const TKivGraphAxis &other = IsHorizontal() ? FGraph.AxisY() : FGraph.AxisX();
    return other.ValueToPixel(GetCrossValue());
}

void TKivGraphAxis::DrawAxis(Bitmap32 &Bitmap)
{
    if (!FVisible)
        return;
    const TRect &plot = FGraph.PlotRect;
    // This assignment restarts the title extent, so a vertical axis has to be drawn after the
    // horizontal one or its contribution is lost.
    if (IsHorizontal())
        FGraph.TitleBase = FGraph.TitlePosition() == tpTop ? plot.Top : plot.Bottom;
    Bitmap.SetFont(FLabelFont);
    BuildTickList();
    const TColor32 color = Color32(FColor);
    const bool atMaximum = FLocation == aoMaximum;
    // A positive length points down from a horizontal axis and left from a vertical one. Standing
    // at the maximum and the inverted style each flip it, so together they cancel: a length of 5
    // becomes -5 with one of them and 5 with both.
    auto tickLength = [&](const TKivGraphTick &t) {
        int g = t.Kind == tickMajor ? FGraph.MajorTickLength() : t.Kind == tickMinor ? FGraph.MinorTickLength() : 0;
        if (atMaximum)
            g = -g;
        if (FTickStyle == tkInverted)
            g = -g;
        return g;
    };
    // The margin continues in the tick's direction: with a margin of 2, lengths 5 and -5 give 7
    // and -7.
    auto labelOffset = [&](int g) { return g < 0 ? g - FTickLabelMargin : g + FTickLabelMargin; };
    // A label at a tick on the plot's edge would be cut through by the grid's
    // border line there: it moves inside, clear of the line, when that line
    // is drawn and the label lies across the plot.
    const bool borderLines = FGraph.ShowGrid() && FShowGrid;
    // With the plot's low edge at 50, a label 20 wide centred on that tick starts at 40 and moves
    // to 52. At a high edge of 250 it moves from 240 to 229 and so ends short of the line. Labels
    // that do not straddle the edge stay put.
    auto offBorder = [&](int tick, int start, int size, int low, int high, bool across) {
        if (!borderLines || !across)
            return start;
        if (tick == low && start <= low && low < start + size)
            return low + 2;
        if (tick == high && start <= high && high < start + size)
            return high - 1 - size;
        return start;
    };
    if (IsHorizontal()) {
        const int y = CrossPixel;
        Bitmap.LineTS(FPixelStart, y, FPixelEnd, y, color, false);
        FGraph.ExtendTitleBase(y);
        TitleRow = FAltTitlePos ? plot.Bottom : y;
        for (int i = 0; i < FTickList->Count(); ++i) {
            const TKivGraphTick &t = FTickList->Items(i);
            const int x = ValueToPixel(t.Value);
            if (x < FPixelStart || x > FPixelEnd)
                continue;
            const int g = tickLength(t), h = labelOffset(g);
            if (g != 0) {
                // Hiding ticks suppresses the line alone; the extents below still count its
                // length, so titles and labels keep their places.
                if (!FHideTicks)
                    Bitmap.LineTS(x, FTickStyle == tkFull ? y - g : y, x, y + g, color, true);
                FGraph.ExtendTitleBase(y + h);
                TitleRow = std::max(TitleRow, y + h);
                FGraph.LabelBottom = std::max(FGraph.LabelBottom, y + h);
            }
            if (!t.Text.isEmpty() && !FHideLabels) {
                const QSize size = TextExtentAA(Bitmap, t.Text, FTextAlias);
                int top = y + std::abs(h);
                if (atMaximum)
                    top -= size.height();
                // The last argument tells whether the label's rows touch the plot. Labels entirely
                // below it cannot meet the border line and stay aligned to their tick.
                const int left = offBorder(x,
                                           t.Alignment == taLeftJustify    ? x
                                           : t.Alignment == taRightJustify ? x - size.width()
                                                                           : x - size.width() / 2,
                                           size.width(), plot.Left, plot.Right,
                                           top <= plot.Bottom && plot.Top < top + size.height());
                TRect r{left, top, left + size.width(), top + size.height()};
                DrawTextAA(Bitmap, t.Text, FTextAlias, 0, r, color);
                FGraph.ExtendTitleBase(top);
                FGraph.ExtendTitleBase(top + size.height());
                TitleRow = std::max(TitleRow, top + size.height());
                FGraph.LabelBottom = std::max(FGraph.LabelBottom, top + size.height());
                FGraph.LabelLeft = std::min(FGraph.LabelLeft, left - TitleGap);
            }
        }
    } else {
        const int x = CrossPixel;
        Bitmap.LineTS(x, FPixelStart, x, FPixelEnd, color, false);
        for (int i = 0; i < FTickList->Count(); ++i) {
            const TKivGraphTick &t = FTickList->Items(i);
            const int y = ValueToPixel(t.Value);
            // Start is the bottom here, so the comparison is the reverse of the horizontal one.
            if (y < FPixelEnd || y > FPixelStart)
                continue;
            const int g = tickLength(t), h = labelOffset(g);
            if (!FHideTicks)
                Bitmap.LineTS(FTickStyle == tkFull ? x + g : x, y, x - g, y, color, true);
            FGraph.LabelLeft = std::min(FGraph.LabelLeft, FTickStyle == tkFull ? x - h - TitleGap : x - TitleGap);
            if (!t.Text.isEmpty() && !FHideLabels) {
                const QSize size = TextExtentAA(Bitmap, t.Text, FTextAlias);
                // At the maximum h is normally negative, so the label goes to the right: with x =
                // 250 and h = -7 it starts at 259. MeasureAxis adds the same 2 pixels.
                const int left = atMaximum ? x - h + 2 : x - h - size.width();
                // For a vertical axis left-justified means above the tick and right-justified
                // below it; MeasureAxis sorts its upward and downward room the same way.
                const int top = offBorder(y,
                                          t.Alignment == taLeftJustify    ? y - size.height()
                                          : t.Alignment == taRightJustify ? y
                                                                          : y - size.height() / 2,
                                          size.height(), plot.Top, plot.Bottom,
                                          left <= plot.Right && plot.Left < left + size.width());
                TRect r{left, top, left + size.width(), top + size.height()};
                DrawTextAA(Bitmap, t.Text, FTextAlias, 0, r, color);
                FGraph.ExtendTitleBase(top);
                FGraph.ExtendTitleBase(top + size.height());
                FGraph.LabelBottom = std::max(FGraph.LabelBottom, top + size.height());
                FGraph.LabelLeft = std::min(FGraph.LabelLeft, left - TitleGap);
            }
        }
    }
    DrawArrows(Bitmap);
}

// Arrows start at the plot's edge, not at the pixel range. With the right edge at 250 the shaft
// runs to 262, the tip is at 265, the rear corners at 256 and the notch between them at 259.
// MeasureAxis reserves the same 15 pixels, so the two must change together.
void TKivGraphAxis::DrawArrows(Bitmap32 &Bitmap)
{
    const TRect &plot = FGraph.PlotRect;
    const TColor32 color = Color32(FColor);
    auto px = [](int x, int y) { return FixedPointFromInt(x, y); };
    auto dart = [&](TFixedPoint tip, TFixedPoint p1, TFixedPoint p2, TFixedPoint p3) {
        G32DrawPolygonFlags(Bitmap, {tip, p1, p2, p3}, color, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
    };
    const int c = CrossPixel;
    if (FShowMaxArrow) {
        if (IsHorizontal()) {
            Bitmap.LineTS(plot.Right, c, plot.Right + 12, c, color, false);
            const int tx = plot.Right + 15, p1x = tx - 9;
            dart(px(tx, c), px(p1x, c - 3), px(p1x + 3, c), px(p1x, c + 4));
        } else {
            Bitmap.LineTS(c, plot.Top, c, plot.Top - 12, color, false);
            const int ty = plot.Top - 15, p1y = ty + 9;
            dart(px(c, ty), px(c - 3, p1y), px(c, p1y - 3), px(c + 4, p1y));
            FGraph.ExtendTitleBase(plot.Top - 15);
        }
    }
    if (FShowMinArrow) {
        if (IsHorizontal()) {
            Bitmap.LineTS(plot.Left, c, plot.Left - 12, c, color, false);
            const int tx = plot.Left - 15, p1x = tx + 9;
            dart(px(tx, c), px(p1x, c - 3), px(p1x - 3, c), px(p1x, c + 4));
            // The left arrow reaches into the space where a turned vertical title stands, so it
            // pushes that title outwards.
            FGraph.LabelLeft = std::min(FGraph.LabelLeft, plot.Left - 15 - TitleGap);
        } else {
            Bitmap.LineTS(c, plot.Bottom, c, plot.Bottom + 12, color, false);
            const int ty = plot.Bottom + 15, p1y = ty - 9;
            dart(px(c, ty), px(c - 3, p1y), px(c, p1y + 3), px(c + 4, p1y));
            FGraph.ExtendTitleBase(plot.Bottom + 15);
        }
    }
}

void TKivGraphAxis::DrawAxisTitle(Bitmap32 &Bitmap)
{
    if (FTitle.isEmpty() || !FVisible)
        return;
    const TRect &plot = FGraph.PlotRect;
    Bitmap.SetFont(FTitleFont);
    const QSize size = TextExtentAA(Bitmap, FTitle, FTextAlias);
    const int w = size.width(), th = size.height();
    const TColor32 color = Color32(FColor);
    auto draw = [&](int left, int top) {
        TRect r{left, top, left + w, top + th};
        DrawTextAA(Bitmap, FTitle, FTextAlias, 0, r, color);
    };
    if (IsHorizontal()) {
        // The alternative position centres the title under the lowest label recorded so far, which
        // is why labels have to be drawn first.
        if (FAltTitlePos) {
            const int top = FGraph.LabelBottom;
            draw(plot.Left + (plot.Right - plot.Left - w) / 2, top);
            FGraph.ExtendTitleBase(top + th);
        } else {
            const int reach = rightAxisReach(*this, Bitmap);
            Bitmap.SetFont(FTitleFont);
            draw(plot.Right + reach + TitleGap, CrossPixel - th - TitleGap);
        }
        return;
    }
    if (FAltTitlePos) {
        // Turned a quarter turn to read upwards: the outlines come y upwards,
        // so the matrix mirrors y and then turns.
        const TFloatMatrix turned = {{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        // The text runs upwards from y, so half its width is added to the midpoint: a span of
        // 250..50 and a width of 60 start at 180, end at 120 and centre on 150.
        const int y = (FPixelStart + FPixelEnd + w) / 2;
        G32DrawGlyphText(Bitmap, FTitleFont, FixedFromInt(FGraph.LabelLeft), FixedFromInt(y), FTitle, color,
                         dfAntialiasedFill, turned);
        return;
    }
    int top = plot.Top - th - TitleGap;
    // When the alternate Y axis has a title too, this one moves up a row so that the two cannot
    // collide in a narrow plot.
    if (this == &FGraph.AxisY() && FGraph.AltAxisY().Visible() && !FGraph.AltAxisY().Title().isEmpty())
        top -= th;
    const int left = FLocation == aoMaximum ? CrossPixel - TitleGap - w : CrossPixel + TitleGap;
    draw(left, top);
    FGraph.ExtendTitleBase(top);
    FGraph.ExtendTitleBase(top + th);
}

// Works from the same tick list as DrawAxis, so a tick dropped at the crossing has no grid line
// either. Visibility is not tested: a hidden axis can still supply a grid. Ticks on the plot's
// edges are included, which produces the border lines that DrawAxis moves labels away from.
void TKivGraphAxis::DrawGrid(Bitmap32 &Bitmap, TColor GridColor)
{
    if (!FShowGrid)
        return;
    BuildTickList();
    const TRect &plot = FGraph.PlotRect;
    const TColor32 color = Color32(GridColor);
    for (int i = 0; i < FTickList->Count(); ++i) {
        const TKivGraphTick &t = FTickList->Items(i);
        if (t.NoGrid || (FGridMajor && t.Kind != tickMajor))
            continue;
        const int p = ValueToPixel(t.Value);
        if (IsHorizontal()) {
            if (plot.Left <= p && p <= plot.Right)
                Bitmap.LineTS(p, plot.Top, p, plot.Bottom, color, false);
        } else if (plot.Top <= p && p <= plot.Bottom) {
            Bitmap.LineTS(plot.Left, p, plot.Right, p, color, false);
        }
    }
}

// Reports how far the axis reaches beyond each side of the plot; a hidden axis reports zeros. Plot
// rectangle, pixel range and CrossPixel must be set beforehand. The bitmap is left with whichever
// font was measured last.
void TKivGraphAxis::MeasureAxis(Bitmap32 &Bitmap, TRect &Overhang)
{
    Overhang = TRect{};
    if (!FVisible)
        return;
    BuildTickList();
    const TRect &plot = FGraph.PlotRect;
    Bitmap.SetFont(FLabelFont);
    int wMax = 0, up = 0, down = 0, hMax = 0, left = 0, right = 0;
    for (int i = 0; i < FTickList->Count(); ++i) {
        const TKivGraphTick &t = FTickList->Items(i);
        const QSize size = t.Text.isEmpty() ? QSize(0, 0) : TextExtentAA(Bitmap, t.Text, FTextAlias);
        int w = size.width(), th = size.height();
        const int length = t.Kind == tickMajor ? FGraph.MajorTickLength() : t.Kind == tickMinor ? FGraph.MinorTickLength() : 0;
        if (!IsHorizontal()) {
            const int y = ValueToPixel(t.Value);
            if (y < FPixelEnd || y > FPixelStart)
                continue;
            if (FLocation == aoMaximum)
                w += 2;
            w += length;
            wMax = std::max(wMax, w);
            // Room above and below is taken from label heights without regard to the tick's
            // distance from the plot's edge, so it can exceed what is strictly needed.
            if (t.Alignment == taLeftJustify) {
                up = std::max(up, th);
            } else if (t.Alignment == taCenter) {
                up = std::max(up, th / 2);
                down = std::max(down, th / 2);
            } else {
                down = std::max(down, th);
            }
        } else {
            const int x = ValueToPixel(t.Value);
            if (x < FPixelStart || x > FPixelEnd)
                continue;
            th += length;
            if (w > 0) {
                if (t.Alignment == taLeftJustify) {
                    right = std::max(right, x + w - FPixelEnd);
                } else if (t.Alignment == taRightJustify) {
                    left = std::max(left, FPixelStart + w - x);
                } else {
                    // Here the distance to the edge does count: a centred label 40 wide at pixel
                    // 240, with the range ending at 250, sticks out by 10.
                    right = std::max(right, x + w / 2 - FPixelEnd);
                    left = std::max(left, FPixelStart + w / 2 - x);
                }
            }
            hMax = std::max(hMax, th);
        }
    }
    const int minor = FGraph.MinorTickLength();
    if (!IsHorizontal()) {
        // Labels first use up the space between the plot's edge and the axis. With the left edge
        // at 50 and labels 30 wide, an axis at 50 needs 30 pixels outside and one at 70 needs 10,
        // though at least a minor tick's length is reserved.
        if (CrossPixel < plot.Right)
            Overhang.Left = std::max(minor, plot.Left + wMax - CrossPixel);
        else
            Overhang.Right = std::max(minor, CrossPixel + wMax - plot.Right);
        Overhang.Top = std::max(Overhang.Top, up);
        Overhang.Bottom = std::max(Overhang.Bottom, down);
        if (FShowMaxArrow)
            Overhang.Top = std::max(Overhang.Top, 15);
        if (FShowMinArrow)
            Overhang.Bottom = std::max(Overhang.Bottom, 15);
    } else {
        // An axis in mid-plot may have its labels wholly inside, which would make the difference
        // negative; the 0 stops it there.
        if (plot.Top < CrossPixel)
            Overhang.Bottom = std::max(0, CrossPixel + std::max(hMax, minor) - plot.Bottom);
        else
            Overhang.Top = std::max(hMax, minor);
        Overhang.Left = std::max(Overhang.Left, left);
        Overhang.Right = std::max(Overhang.Right, right);
        if (FShowMaxArrow)
            Overhang.Right = std::max(Overhang.Right, 15);
        if (FShowMinArrow)
            Overhang.Left = std::max(Overhang.Left, 15);
    }
    if (FTitle.isEmpty())
        return;
    if (IsHorizontal()) {
        if (!FAltTitlePos) {
            // Measuring the other axis changes the bitmap's font, so the title font is selected
            // after it and before the title is measured.
            const int reach = rightAxisReach(*this, Bitmap);
            Bitmap.SetFont(FTitleFont);
            Overhang.Right = std::max(Overhang.Right, reach + TextExtentAA(Bitmap, FTitle, FTextAlias).width() + TitleGap);
        }
        return;
    }
    Bitmap.SetFont(FTitleFont);
    const QSize title = TextExtentAA(Bitmap, FTitle, FTextAlias);
    if (FLocation != aoMaximum)
        Overhang.Right = std::max(0, CrossPixel + title.width() + TitleGap - plot.Right);
    Overhang.Top = std::max(Overhang.Top, title.height() + TitleGap);
    // Reserves the extra row by which DrawAxisTitle raises this title; the two conditions have to
    // stay the same.
    if (this == &FGraph.AxisY() && FGraph.AltAxisY().Visible() && !FGraph.AltAxisY().Title().isEmpty())
        Overhang.Top += title.height();
}

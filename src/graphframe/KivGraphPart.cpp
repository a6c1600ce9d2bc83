/*
 * Ties parts to their graph, converts their coordinates through its axes, and draws and hit-tests
 * regions, shapes and labels. Attaching and detaching walk down the tree of owned children, and
 * the graph hears of each part through Notification. A change is passed on by Changed, which does
 * nothing while the part has no graph. Regions are flood fills over what the bitmap already holds,
 * so the lines that bound them have to be drawn first. Labels work out one anchor from their
 * location units and place tick, guide lines, marker and text around it.
 */
#include "graphframe/KivGraphPart.h"

#include "platform/DoublePtList.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/Canvas.h"
#include "utils/Error.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// The graph, the owner and the children are not carried over: a copy belongs to no graph until it
// is attached itself.
TKivGraphPart::TKivGraphPart(const TKivGraphPart &Other)
    : TKivPersistent(), Tag(Other.Tag), Hint(Other.Hint), FVisible(Other.FVisible), FUseAltYAxis(Other.FUseAltYAxis)
{
}

TKivGraphPart::~TKivGraphPart()
{
    if (FGraph)
        FGraph->Notification(this, false);
    // The graph has been told by now. Clearing the pointer before the children go means that a
    // Changed or a conversion on this part while they are destroyed finds no graph; the children
    // hold pointers of their own and report their own end.
    FGraph = nullptr;
    FDestroying = true;
    FChildren.clear();
}

// The graph pointer and the kind are set before the notification, so the graph is told of a part
// that already knows it. Parents are announced before their children, and GraphAttached runs last,
// when the whole subtree is attached. A null Graph only records that there is none, which is what
// happens to a child added to an owner outside any graph.
void TKivGraphPart::attached(TKivCustomGraph *Graph)
{
    FGraph = Graph;
    FFiledKind = PartKind();
    if (Graph)
        Graph->Notification(this, true);
    for (const auto &child : FChildren)
        child->attached(Graph);
    if (Graph)
        GraphAttached();
}

// The reverse of attaching: children leave before their parent. The notification goes to the
// stored graph, not to the argument, so a part that was never in a graph leaves silently.
void TKivGraphPart::detached(TKivCustomGraph *Graph)
{
    for (const auto &child : FChildren)
        child->detached(Graph);
    if (FGraph)
        FGraph->Notification(this, false);
    FGraph = nullptr;
}

void TKivGraphPart::insertChild(std::unique_ptr<TKivGraphPart> Child)
{
    if (!Child)
        return;
    // Owner and list entry are in place before attached runs, so code called from there finds the
    // child in the tree. The raw pointer is needed because Child is empty after the move.
    Child->FOwnerPart = this;
    TKivGraphPart *raw = Child.get();
    FChildren.push_back(std::move(Child));
    raw->attached(FGraph);
}

std::unique_ptr<TKivGraphPart> TKivGraphPart::takeChild(TKivGraphPart *Child)
{
    const auto it = std::find_if(FChildren.begin(), FChildren.end(),
                                 [Child](const std::unique_ptr<TKivGraphPart> &c) { return c.get() == Child; });
    if (it == FChildren.end())
        return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the part. The owner is
    // cleared only after the part has been detached; the caller then owns it, and dropping the
    // result deletes it.
    std::unique_ptr<TKivGraphPart> taken = std::move(*it);
    FChildren.erase(it);
    taken->detached(taken->FGraph);
    taken->FOwnerPart = nullptr;
    return taken;
}

TKivCustomGraph *TKivGraphPart::GetGraph() const
{
    return FGraph;
}

void TKivGraphPart::Changed()
{
    if (FGraph)
        FGraph->Changed();
}

void TKivGraphPart::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TKivGraphPart::SetUseAltYAxis(bool Value)
{
    if (FUseAltYAxis == Value)
        return;
    FUseAltYAxis = Value;
    Changed();
}

TKivGraphAxis *TKivGraphPart::GetAxisX() const
{
    return FGraph ? &FGraph->AxisX() : nullptr;
}

TKivGraphAxis *TKivGraphPart::GetAxisY() const
{
    if (!FGraph)
        return nullptr;
    // The Y conversions below all ask here, so this one flag moves a part to the other scale.
    return FUseAltYAxis ? &FGraph->AltAxisY() : &FGraph->AxisY();
}

// Without a graph the conversions give 0, which looks like a real coordinate; code that must know
// the difference checks GetGraph first, as the drawing and distance methods below do.
int TKivGraphPart::XToPixel(double X) const
{
    const TKivGraphAxis *a = GetAxisX();
    return a ? a->ValueToPixel(X) : 0;
}

std::int32_t TKivGraphPart::XToFixed(double X) const
{
    const TKivGraphAxis *a = GetAxisX();
    return a ? a->ValueToFixed(X) : 0;
}

double TKivGraphPart::PixelToX(int P) const
{
    const TKivGraphAxis *a = GetAxisX();
    return a ? a->PixelToValue(P) : 0;
}

double TKivGraphPart::PixelsToXLength(int N) const
{
    const TKivGraphAxis *a = GetAxisX();
    return a ? a->PixelsToLength(N) : 0;
}

int TKivGraphPart::YToPixel(double Y) const
{
    const TKivGraphAxis *a = GetAxisY();
    return a ? a->ValueToPixel(Y) : 0;
}

std::int32_t TKivGraphPart::YToFixed(double Y) const
{
    const TKivGraphAxis *a = GetAxisY();
    return a ? a->ValueToFixed(Y) : 0;
}

double TKivGraphPart::PixelToY(int P) const
{
    const TKivGraphAxis *a = GetAxisY();
    return a ? a->PixelToValue(P) : 0;
}

double TKivGraphPart::PixelsToYLength(int N) const
{
    const TKivGraphAxis *a = GetAxisY();
    return a ? a->PixelsToLength(N) : 0;
}

// The arguments are the class, the property, the parameter type and the field behind it.
KIV_CHANGED_SETTER(TKivGraphCustomPlot, Color, TColor, FColor)
KIV_CHANGED_SETTER(TKivGraphCustomPlot, LineStyle, TKivGRLineStyle, FLineStyle)
KIV_CHANGED_SETTER(TKivGraphCustomPlot, NoRegion, bool, FNoRegion)
KIV_CHANGED_SETTER(TKivGraphCustomPlot, NoClip, bool, FNoClip)

KIV_CHANGED_SETTER(TKivGraphRegion, Color, TColor, FColor)
KIV_CHANGED_SETTER(TKivGraphRegion, DrawMarker, bool, FDrawMarker)
KIV_CHANGED_SETTER(TKivGraphRegion, MarkerColor, TColor32, FMarkerColor)

KIV_CHANGED_SETTER(TKivGraphShape, Filled, bool, FFilled)
KIV_CHANGED_SETTER(TKivGraphShape, Outlined, bool, FOutlined)
KIV_CHANGED_SETTER(TKivGraphShape, FillColor, TColor32, FFillColor)
KIV_CHANGED_SETTER(TKivGraphShape, LineColor, TColor32, FLineColor)

KIV_CHANGED_SETTER(TKivGraphLabel, Text, const QString &, FText)
KIV_CHANGED_SETTER(TKivGraphLabel, Font, const Font &, FFont)
KIV_CHANGED_SETTER(TKivGraphLabel, HAlignment, TAlignment, FHAlignment)
KIV_CHANGED_SETTER(TKivGraphLabel, VAlignment, TKivVAlignment, FVAlignment)
KIV_CHANGED_SETTER(TKivGraphLabel, Symbol, TKivGRShape, FSymbol)
KIV_CHANGED_SETTER(TKivGraphLabel, FillSymbol, bool, FFillSymbol)
KIV_CHANGED_SETTER(TKivGraphLabel, SymbolColor, TColor, FSymbolColor)
KIV_CHANGED_SETTER(TKivGraphLabel, SymbolBackground, TColor, FSymbolBackground)
KIV_CHANGED_SETTER(TKivGraphLabel, SymbolSize, int, FSymbolSize)
KIV_CHANGED_SETTER(TKivGraphLabel, LocationUnits, TKivGraphLocationUnits, FLocationUnits)
KIV_CHANGED_SETTER(TKivGraphLabel, LabelMargin, int, FLabelMargin)
KIV_CHANGED_SETTER(TKivGraphLabel, Formula, bool, FFormula)
KIV_CHANGED_SETTER(TKivGraphLabel, InterpretFunctions, bool, FInterpretFunctions)
KIV_CHANGED_SETTER(TKivGraphLabel, ExtendToXAxis, bool, FExtendToXAxis)
KIV_CHANGED_SETTER(TKivGraphLabel, ExtendToYAxis, bool, FExtendToYAxis)
KIV_CHANGED_SETTER(TKivGraphLabel, LabelXAxis, bool, FLabelXAxis)
KIV_CHANGED_SETTER(TKivGraphLabel, LabelYAxis, bool, FLabelYAxis)
KIV_CHANGED_SETTER(TKivGraphLabel, LabelX, const QString &, FLabelX)
KIV_CHANGED_SETTER(TKivGraphLabel, LabelY, const QString &, FLabelY)
KIV_CHANGED_SETTER(TKivGraphLabel, OnTop, bool, FOnTop)

// ---- Region

void TKivGraphRegion::SetLocation(double X, double Y)
{
    // Both coordinates are set together, so a move reports one change, not two.
    if (FLocationX == X && FLocationY == Y)
        return;
    FLocationX = X;
    FLocationY = Y;
    Changed();
}

void TKivGraphRegion::SetOffset(int X, int Y)
{
    if (FOffsetX == X && FOffsetY == Y)
        return;
    FOffsetX = X;
    FOffsetY = Y;
    Changed();
}

// A NaN coordinate means the region has no place, and there is no seed. Rows grow downward, so the
// Y offset is subtracted and a positive one moves the seed up: a location at pixel (100, 80) with
// offsets (5, 10) gives (105, 70).
bool TKivGraphRegion::SeedPixel(QPoint &Seed) const
{
    if (std::isnan(FLocationX) || std::isnan(FLocationY) || !GetGraph())
        return false;
    Seed = QPoint(XToPixel(FLocationX) + FOffsetX, YToPixel(FLocationY) - FOffsetY);
    return true;
}

void TKivGraphRegion::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    QPoint seed;
    if (!Visible() || !SeedPixel(seed) || !Bitmap.BoundsRect().contains(seed))
        return;
    const TColor32 fill = SetAlpha(Color32(FColor), 0);
    // Only a seed on a mask pixel starts a fill; on a line there is nothing to fill. The fill must
    // also differ from the mask: a filled pixel is recognised by no longer matching it, and with
    // equal colours neighbouring rows would push each other for ever.
    if (Bitmap.Pixel(seed.x(), seed.y()) != MaskColor || fill == MaskColor)
        return;
    // Scanline flood fill with an explicit stack: 4-connected pixels of
    // exactly MaskColor.
    // 32-bit rows follow each other without padding.
    const int w = Bitmap.Width(), h = Bitmap.Height();
    TColor32 *bits = Bitmap.ScanLine(0);
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        TColor32 *row = bits + std::size_t(p.y()) * std::size_t(w);
        // Runs above and below may both have pushed this pixel, or another run may have covered it
        // since.
        if (row[p.x()] != MaskColor)
            continue;
        int left = p.x(), right = p.x();
        while (left > 0 && row[left - 1] == MaskColor)
            --left;
        while (right < w - 1 && row[right + 1] == MaskColor)
            ++right;
        std::fill(row + left, row + right + 1, fill);
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const TColor32 *next = bits + std::size_t(ny) * std::size_t(w);
            // Each stretch of mask pixels pushes just its first one, as popping it widens the run
            // again. Below a run from 3 to 9, mask pixels at 3, 4, 7, 8 and 9 push 3 and 7.
            // Looking no further than left and right keeps diagonal neighbours out.
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool key = next[x] == MaskColor;
                if (key && !inRun)
                    stack.push_back(QPoint(x, ny));
                inRun = key;
            }
        }
    }
}

void TKivGraphRegion::DrawSeedMarker(Bitmap32 &Bitmap)
{
    QPoint seed;
    if (!Visible() || !FDrawMarker || !SeedPixel(seed))
        return;
    DrawPaintBucket(Bitmap, seed.x(), seed.y(), FMarkerColor, false, 0);
}

// ---- Shape

TKivGraphPt TKivGraphShape::GetPoint(int Index) const
{
    if (Index < 0 || Index >= GetPointCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPoints[std::size_t(Index)];
}

void TKivGraphShape::AddPoint(const TKivGraphPt &Pt)
{
    FPoints.push_back(Pt);
    Changed();
}

// The fill goes first so that the outline lies on top of it. Under the alternate rule, an area
// that a self-crossing polygon encloses twice stays unfilled.
void TKivGraphShape::Draw(Bitmap32 &Bitmap, bool, TColor32)
{
    if (!Visible() || !GetGraph() || FPoints.empty() || (!FFilled && !FOutlined))
        return;
    TArrayOfFixedPoint points;
    points.reserve(FPoints.size());
    for (const TKivGraphPt &p : FPoints)
        points.push_back(TFixedPoint{XToFixed(p.X), YToFixed(p.Y)});
    if (FFilled)
        G32DrawPolygonFlags(Bitmap, points, FFillColor, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
    if (FOutlined)
        G32DrawPolygonFlags(Bitmap, points, FLineColor, dfAntialiasedOutline, true, TPolyFillMode::pfAlternate);
}

// Gives 0 inside and -1 outside or without a graph, with nothing between: a pointer just beyond
// the outline does not count as near. The pointer is converted to graph units, not the points to
// pixels. Visibility is not looked at here, so callers check it.
double TKivGraphShape::DistanceTo(int X, int Y)
{
    if (!GetGraph())
        return -1;
    TDoublePtList list;
    for (const TKivGraphPt &p : FPoints)
        list.AddPoint(p);
    return list.PointInPolygon(PixelToX(X), PixelToY(Y)) ? 0 : -1;
}

// ---- Label

namespace {

// The pointer lives in a function so that it is ready even when another file's static initialiser
// asks for it. The renderer is not owned: whoever sets it keeps it alive as long as labels may
// draw with it.
TKivFormulaRenderer *&defaultRenderer()
{
    static TKivFormulaRenderer *renderer = nullptr;
    return renderer;
}

} // namespace

TKivFormulaRenderer *DefaultFormulaRenderer()
{
    return defaultRenderer();
}

void SetDefaultFormulaRenderer(TKivFormulaRenderer *Renderer)
{
    defaultRenderer() = Renderer;
}

TKivGraphLabel::TKivGraphLabel() = default;

void TKivGraphLabel::SetLocationX(double V)
{
    // NaN to NaN is no change; a number to NaN or back is one.
    if (FLocationX == V || (std::isnan(FLocationX) && std::isnan(V)))
        return;
    FLocationX = V;
    Changed();
}

void TKivGraphLabel::SetLocationY(double V)
{
    if (FLocationY == V || (std::isnan(FLocationY) && std::isnan(V)))
        return;
    FLocationY = V;
    Changed();
}

// On an axis only one coordinate is read, and the other comes from where that axis lies:
// CrossPixel is a row for the X axis and a column for the Y axis.
QPoint TKivGraphLabel::AnchorPixel() const
{
    const TKivCustomGraph *g = GetGraph();
    if (!g)
        return QPoint();
    switch (FLocationUnits) {
    case GraphPercent: return QPoint(g->PercentToPixelX(FLocationX), g->PercentToPixelY(FLocationY));
    case XAxis: return QPoint(XToPixel(FLocationX), g->AxisX().CrossPixel);
    case YAxis: return QPoint(g->AxisY().CrossPixel, YToPixel(FLocationY));
    case PlotCoords: break;
    }
    return QPoint(XToPixel(FLocationX), YToPixel(FLocationY));
}

// Makes the same choice as AnchorPixel and has to stay in step with it, since Draw puts the marker
// here and the text at the whole-pixel anchor.
TFixedPoint TKivGraphLabel::AnchorFixed() const
{
    const TKivCustomGraph *g = GetGraph();
    if (!g)
        return TFixedPoint{};
    switch (FLocationUnits) {
    case GraphPercent: return TFixedPoint{g->PercentToFixedX(FLocationX), g->PercentToFixedY(FLocationY)};
    case XAxis: return TFixedPoint{XToFixed(FLocationX), FixedFromInt(g->AxisX().CrossPixel)};
    case YAxis: return TFixedPoint{FixedFromInt(g->AxisY().CrossPixel), YToFixed(FLocationY)};
    case PlotCoords: break;
    }
    return TFixedPoint{XToFixed(FLocationX), YToFixed(FLocationY)};
}

void TKivGraphLabel::Draw(Bitmap32 &Bitmap, bool, TColor32)
{
    TKivCustomGraph *g = GetGraph();
    if (!Visible() || !g)
        return;
    const QPoint a = AnchorPixel();
    const TFixedPoint af = AnchorFixed();
    const TColor32 symbolColor = Color32(FSymbolColor);
    const int major = g->MajorTickLength();
    double valueX = FLocationX, valueY = FLocationY;
    if (FLocationUnits == GraphPercent) {
        // A percentage is turned back into axis values, so that the axis labels print the value at
        // the anchor.
        valueX = g->AxisX().FixedToValue(af.X);
        valueY = GetAxisY()->FixedToValue(af.Y);
    }
    // 1. An axis tick in place of a symbol.
    if (FSymbol == grNone) {
        // The tick points to the side the text will take: taTop puts the text below the anchor, so
        // the tick runs down. A centred label has no such side and gets no tick.
        if (FLocationUnits == XAxis && FVAlignment != taMiddle)
            Bitmap.LineTS(a.x(), a.y(), a.x(), FVAlignment == taTop ? a.y() + major : a.y() - major, symbolColor,
                          true);
        if (FLocationUnits == YAxis && FHAlignment != taCenter)
            Bitmap.LineTS(a.x(), a.y(), FHAlignment == taLeftJustify ? a.x() + major : a.x() - major, a.y(),
                          symbolColor, true);
    }
    // 2. Guide lines and axis labels.
    if (FLocationUnits == PlotCoords || FLocationUnits == GraphPercent) {
        const int xRow = g->AxisX().CrossPixel, yColumn = g->AxisY().CrossPixel;
        if (FExtendToXAxis)
            DrawStyledPolyline(Bitmap, {TFixedPoint{af.X, FixedFromInt(xRow)}, af}, symbolColor, grDotted, 1.2f);
        if (FExtendToYAxis)
            DrawStyledPolyline(Bitmap, {TFixedPoint{FixedFromInt(yColumn), af.Y}, af}, symbolColor, grDotted, 1.2f);
        if (FLabelXAxis) {
            Bitmap.SetFont(g->AxisX().LabelFont());
            const QString text = FLabelX.isEmpty() ? g->AxisX().FormatValue(valueX) : FLabelX;
            const QSize size = TextExtentAA(Bitmap, text, 2);
            int left = a.x() + 3;
            // Past the right edge the text flips to the other side of the guide line: with the
            // anchor at 290, a width of 40 and the edge at 300, 293 + 40 is too far, so it starts
            // at 247.
            if (left + size.width() > g->PlotRect.Right)
                left = a.x() - size.width() - 3;
            const int top = xRow - size.height() - 3;
            TRect r{left, top, left + size.width(), top + size.height()};
            DrawTextAA(Bitmap, text, 2, 0, r, symbolColor);
        }
        if (FLabelYAxis) {
            const TKivGraphAxis &axisY = *GetAxisY();
            Bitmap.SetFont(axisY.LabelFont());
            const QString text = FLabelY.isEmpty() ? axisY.FormatValue(valueY) : FLabelY;
            const QSize size = TextExtentAA(Bitmap, text, 2);
            int top = a.y() - size.height() - 3;
            // The text normally sits above the guide line and moves below it where the plot's top
            // leaves no room.
            if (top < g->PlotRect.Top)
                top = a.y() + 3;
            const int left = yColumn + 3;
            TRect r{left, top, left + size.width(), top + size.height()};
            DrawTextAA(Bitmap, text, 2, 0, r, symbolColor);
        }
    }
    // 3. The marker.
    if (FSymbol != grNone)
        DrawMarker(Bitmap, FSymbol, af.X, af.Y, symbolColor, Color32(FSymbolBackground), FFillSymbol, FSymbolSize);
    // 4. The text.
    if (FText.isEmpty())
        return;
    // The gap between anchor and text has to clear what was drawn there: a tick of 6 with a margin
    // of 3 gives 9, a marker of size 5 gives 8.
    int d = FLabelMargin;
    if ((FLocationUnits == XAxis || FLocationUnits == YAxis) && FSymbol == grNone)
        d = major + FLabelMargin;
    else if (FSymbol != grNone)
        d = FSymbolSize + FLabelMargin;
    QString text = FText;
    bool formula = FFormula;
    TKivFormulaSpec spec{FText, FFont, FInterpretFunctions, g->SIComma, g->SICommaChar, g->SICommaDecimal};
    QSize size;
    // The graph's own renderer goes before the shared default.
    TKivFormulaRenderer *renderer = g->FormulaRenderer ? g->FormulaRenderer : DefaultFormulaRenderer();
    if (formula) {
        try {
            // A missing renderer is thrown so that it ends like a failed measurement: the label
            // turns into plain error text, which is measured below.
            if (!renderer)
                throw TarnwellError(QStringLiteral("No formula renderer"));
            size = renderer->Measure(spec);
        } catch (const std::exception &) {
            formula = false;
            text = QStringLiteral("!ERROR");
        }
    }
    Bitmap.SetFont(FFont);
    if (!formula)
        size = TextExtentAA(Bitmap, text, 2);
    // A label on an axis keeps its distance only across the axis, not along it.
    const int dx = FLocationUnits == XAxis ? 0 : d;
    const int dy = FLocationUnits == YAxis ? 0 : d;
    int x = a.x(), y = a.y();
    // The alignment names the edge of the text that faces the anchor. With the anchor at 100, a
    // gap of 8 and a width of 30, the text starts at 108 for left, 62 for right and 85 for
    // centred, where the gap plays no part.
    if (FHAlignment == taLeftJustify)
        x += dx;
    else if (FHAlignment == taRightJustify)
        x -= dx + size.width();
    else
        x -= size.width() / 2;
    if (FVAlignment == taTop)
        y += dy;
    else if (FVAlignment == taBottom)
        y -= dy + size.height();
    else
        y -= size.height() / 2;
    // Stored before the formula and plain branches part, so it holds for both.
    FTextRect = QRect(x, y, size.width(), size.height());
    if (formula) {
        Bitmap32Canvas bc(Bitmap);
        Canvas &canvas = bc.canvas();
        canvas.SetPen(Pen{FFont.Color});
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(FFont);
        // With the origin moved to the text's corner, the renderer paints from (0, 0).
        const CanvasOriginMove move(canvas, x, y);
        try {
            renderer->Paint(spec, canvas, QPoint(0, 0));
        } catch (const std::exception &) {
            // Measured a moment ago; a paint that fails leaves the place empty.
        }
        return;
    }
    TRect r{x, y, x + size.width(), y + size.height()};
    DrawTextAA(Bitmap, text, 2, 0, r, Color32(FFont.Color));
}

// The target is a square around the anchor, not the text, and it is there even when no marker is
// drawn. With a size of 4 and the anchor at (50, 50), (54, 46) hits and (55, 50) misses.
bool TKivGraphLabel::HitTest(double X, double Y) const
{
    if (!Visible() || !GetGraph())
        return false;
    const QPoint a = AnchorPixel();
    return std::abs(a.x() - X) <= FSymbolSize && std::abs(a.y() - Y) <= FSymbolSize;
}

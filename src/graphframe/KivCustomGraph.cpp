/*
 * Draws a graph with its axes, plots, regions, shapes, labels and blobs into a bitmap and shows
 * that in a widget. Changes only mark the bitmap stale; the next paint or RenderIfNeeded lays out
 * the plot area, fits the axes' pixel ranges to it and draws the parts back to front, with blobs
 * on layers of their own above the bitmap. The graph owns its direct parts through FComponents,
 * while the lists by kind hold plain pointers that Notification keeps in step as parts come and
 * go. Code that walks those lists while parts may leave works on a copy.
 */
#include "graphframe/KivCustomGraph.h"

#include "graphframe/GraphObject.h"
#include "graphframe/KivGraphHintWindow.h"
#include "platform/FontMetrics.h"
#include "platform/GraphDrawing.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The part classes that copy through the clone registry.
void registerPartClasses()
{
    // The static initialiser runs once per process, on the first graph built, so later graphs do
    // not register the classes again.
    static const bool done = [] {
        RegisterCloneClass<TKivGraphLabel>(QStringLiteral("TKivGraphLabel"));
        RegisterGraphObjectClasses();
        return true;
    }();
    (void)done;
}

} // namespace

// The second Y axis exists from the start but is hidden, without a grid and placed at the maximum
// side, so the layout and drawing code can use it without a null check.
TKivCustomGraph::TKivCustomGraph(QWidget *Parent) : QWidget(Parent)
{
    // Registered before any part can be copied, since CopyPartsFrom goes through
    // StreamCopyComponent.
    registerPartClasses();
    FAxisX = std::make_unique<TKivGraphAxis>(*this, 0);
    FAxisY = std::make_unique<TKivGraphAxis>(*this, 1);
    FAltAxisY = std::make_unique<TKivGraphAxis>(*this, 1);
    FAltAxisY->SetVisible(false);
    FAltAxisY->SetLocation(aoMaximum);
    FAltAxisY->SetShowGrid(false);
    FNeedsRender = true;
    // Hover labels and hints follow the pointer without a button.
    setMouseTracking(true);
    // Takes the focus by click and by Tab, so that key presses can reach the graph.
    setFocusPolicy(Qt::StrongFocus);
}

TKivCustomGraph::~TKivCustomGraph()
{
    // Keeps Notification from asking for a repaint while the parts leave; the other bookkeeping
    // and the removal listeners still run.
    FDestroying = true;
    // Parts leave through the removal hook while the lists still exist.
    while (!FComponents.empty())
        FComponents.pop_back();
    FLayers.clear();
}

KIV_CHANGED_SETTER(TKivCustomGraph, PlotColor, TColor, FPlotColor)
KIV_CHANGED_SETTER(TKivCustomGraph, Color, TColor, FColor)
KIV_CHANGED_SETTER(TKivCustomGraph, MajorTickLength, int, FMajorTickLength)
KIV_CHANGED_SETTER(TKivCustomGraph, MinorTickLength, int, FMinorTickLength)
KIV_CHANGED_SETTER(TKivCustomGraph, ShowGrid, bool, FShowGrid)
KIV_CHANGED_SETTER(TKivCustomGraph, GridColor, TColor, FGridColor)
KIV_CHANGED_SETTER(TKivCustomGraph, Isotropic, bool, FIsotropic)
KIV_CHANGED_SETTER(TKivCustomGraph, SquareGraph, bool, FSquareGraph)
KIV_CHANGED_SETTER(TKivCustomGraph, TopAlignAspect, bool, FTopAlignAspect)
KIV_CHANGED_SETTER(TKivCustomGraph, AutoAdjustMargins, bool, FAutoAdjustMargins)
KIV_CHANGED_SETTER(TKivCustomGraph, Title, const QString &, FTitle)
KIV_CHANGED_SETTER(TKivCustomGraph, TitleFont, const Font &, FTitleFont)
KIV_CHANGED_SETTER(TKivCustomGraph, TitlePosition, TKivGraphTitlePosition, FTitlePosition)
KIV_CHANGED_SETTER(TKivCustomGraph, ShowOutline, bool, FShowOutline)
KIV_CHANGED_SETTER(TKivCustomGraph, OutlineColor, TColor, FOutlineColor)
KIV_CHANGED_SETTER(TKivCustomGraph, ClipFunctions, bool, FClipFunctions)

void TKivCustomGraph::SetMargins(int Left, int Top, int Right, int Bottom)
{
    // These margins are lower limits: LayoutPlotArea takes the larger of them and the measured
    // space. With 30 pixels measured on the left, a margin of 50 gives 50 and a margin of 20
    // leaves 30.
    FMarginLeft = Left;
    FMarginTop = Top;
    FMarginRight = Right;
    FMarginBottom = Bottom;
    Changed();
}

void TKivCustomGraph::SetExtraMargins(int Left, int Top, int Right, int Bottom)
{
    // Added on top of whatever the measured space and the plain margins came to: a left edge at 50
    // with an extra margin of 5 ends at 55.
    FExtraMarginLeft = Left;
    FExtraMarginTop = Top;
    FExtraMarginRight = Right;
    FExtraMarginBottom = Bottom;
    Changed();
}

void TKivCustomGraph::SetTitleMargins(int Left, int Right)
{
    FTitleMarginLeft = Left;
    FTitleMarginRight = Right;
    Changed();
}

void TKivCustomGraph::SwapAxes()
{
    // The axis objects change places, so each takes its range and settings along. The orientations
    // are set after the swap, so that FAxisX is again the horizontal one, and the tick lists made
    // for the old direction are dropped. The second Y axis stays as it is.
    std::swap(FAxisX, FAxisY);
    FAxisX->SetOrientation(0);
    FAxisY->SetOrientation(1);
    FAxisX->ClearTickList();
    FAxisY->ClearTickList();
    Changed();
}

FontMetrics &TKivCustomGraph::Metrics() const
{
    // Without metrics of its own the graph measures text with those of the screen.
    return FMetrics ? *FMetrics : screenFontMetrics();
}

void TKivCustomGraph::SetMetrics(FontMetrics *Metrics)
{
    // Only the pointer is kept, so the metrics must live as long as the graph uses them; null goes
    // back to the screen's.
    FMetrics = Metrics;
    Changed();
}

void TKivCustomGraph::ExtendTitleBase(int Row)
{
    // Moves the title only away from the plot area. For a title at the top with TitleBase 39, row
    // 20 gives 20, and a later row 30 leaves it at 20; at the bottom the larger row wins.
    TitleBase = FTitlePosition == tpBottom ? std::max(TitleBase, Row) : std::min(TitleBase, Row);
}

int TKivCustomGraph::PercentToPixelX(double X) const
{
    // Per cent of the widget's width, not of the plot area: 25 in a widget 400 pixels wide is
    // column 100.
    return SaturatedPixel(X * 0.01 * width());
}

int TKivCustomGraph::PercentToPixelY(double Y) const
{
    // Percentages count upwards from the bottom edge while rows count downwards: 25 in a widget
    // 200 pixels high is row 150.
    return height() - SaturatedPixel(Y * 0.01 * height());
}

std::int32_t TKivCustomGraph::PercentToFixedX(double X) const
{
    return Fixed(X * 0.01 * width());
}

std::int32_t TKivCustomGraph::PercentToFixedY(double Y) const
{
    return Fixed(height() - Y * 0.01 * height());
}

QSize TKivCustomGraph::MeasureTitle(Bitmap32 &Bitmap)
{
    if (FTitle.isEmpty())
        return QSize(0, 0);
    // The caller's font is put back afterwards, as measuring must leave the bitmap's state alone.
    // The wrapping width is the one DrawTitle uses, so the space reserved matches the lines drawn.
    const Font saved = Bitmap.GetFont();
    Bitmap.SetFont(FTitleFont);
    const QSize size = TextExtentWrappedAA(Bitmap, FTitle, 2, width() - FTitleMarginLeft - FTitleMarginRight);
    Bitmap.SetFont(saved);
    return size;
}

void TKivCustomGraph::setPixelRanges()
{
    // Has to follow each change of PlotRect, or the axes go on mapping values to the old area. The
    // Y ranges run from Bottom to Top because rows grow downwards and larger values belong higher
    // up.
    FAxisX->SetPixelRange(PlotRect.Left, PlotRect.Right);
    FAxisY->SetPixelRange(PlotRect.Bottom, PlotRect.Top);
    FAltAxisY->SetPixelRange(PlotRect.Bottom, PlotRect.Top);
}

// Narrows the area in a fixed order: measured space, the AdjustPlotRect hook, the minimum margins,
// then the extra margins. The margins are counted from row and column 0, so Rect is expected to
// start at the origin, as it does when RenderGraph calls.
void TKivCustomGraph::LayoutPlotArea(Bitmap32 &Bitmap, TRect Rect)
{
    const int W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
    TRect P = Rect;
    if (FAutoAdjustMargins) {
        // The axes need pixel ranges and crossing points before they can be measured, so the whole
        // rectangle serves as a provisional plot area. The final one is set at the end.
        PlotRect = P;
        setPixelRanges();
        PositionAxes();
        TRect x, y;
        FAxisX->MeasureAxis(Bitmap, x);
        FAxisY->MeasureAxis(Bitmap, y);
        if (FAltAxisY->Visible()) {
            TRect alt;
            FAltAxisY->MeasureAxis(Bitmap, alt);
            // Here x, y and alt hold the space needed on each side, not positions. The two Y axes
            // share the space, so the larger need on each side counts rather than the sum.
            y = TRect{std::max(y.Left, alt.Left), std::max(y.Top, alt.Top), std::max(y.Right, alt.Right),
                      std::max(y.Bottom, alt.Bottom)};
        }
        // The X and Y axes may overhang the same side, and the larger overhang covers both: 20 and
        // 5 pixels at the bottom take 20.
        P.Bottom -= std::max(x.Bottom, y.Bottom);
        P.Top += std::max(x.Top, y.Top);
        // An axis title in the alternative position takes a strip of its own, in addition to the
        // overhang measured above.
        if (!FAxisX->Title().isEmpty() && FAxisX->AltTitlePos()) {
            Bitmap.SetFont(FAxisX->TitleFont());
            P.Bottom -= TextExtentAA(Bitmap, FAxisX->Title(), FAxisX->TextAlias()).height();
        }
        if (!FAxisY->Title().isEmpty() && FAxisY->AltTitlePos()) {
            Bitmap.SetFont(FAxisY->TitleFont());
            // The height of the text is taken off the width here, plus the gap between title and
            // axis.
            P.Left += TKivGraphAxis::TitleGap + TextExtentAA(Bitmap, FAxisY->Title(), FAxisY->TextAlias()).height();
        }
        if (!FTitle.isEmpty()) {
            const int h = MeasureTitle(Bitmap).height();
            if (FTitlePosition == tpTop)
                P.Top += h;
            else
                P.Bottom -= h;
        }
        P.Left += std::max(x.Left, y.Left);
        P.Right -= std::max(x.Right, y.Right);
    }
    // Called before the margins are applied, so whatever the hook does to P, the minimum margins
    // still hold.
    AdjustPlotRect(Bitmap, P);
    P.Left = std::max(P.Left, FMarginLeft);
    P.Top = std::max(P.Top, FMarginTop);
    P.Bottom = std::min(P.Bottom, H - FMarginBottom);
    P.Right = std::min(P.Right, W - FMarginRight);
    P.Left += FExtraMarginLeft;
    P.Top += FExtraMarginTop;
    P.Right -= FExtraMarginRight;
    P.Bottom -= FExtraMarginBottom;
    // When the margins leave nothing, a strip one pixel wide in the middle remains, so that the
    // axes get a range that is not empty. In a rectangle from 0 to 100, a left edge of 70 and a
    // right edge of 40 become 50 and 51. The height is treated the same way.
    if (P.Right <= P.Left) {
        P.Left = (Rect.Left + Rect.Right) / 2;
        P.Right = P.Left + 1;
    }
    if (P.Top >= P.Bottom) {
        P.Top = (Rect.Top + Rect.Bottom) / 2;
        P.Bottom = P.Top + 1;
    }
    PlotRect = P;
    setPixelRanges();
}

// Shrinks the plot area, never widens it. Isotropic makes one unit equally long on both axes and
// goes before SquareGraph, which is not looked at when both are set.
void TKivCustomGraph::ApplyAspect()
{
    const int W = PlotRect.Right - PlotRect.Left, H = PlotRect.Bottom - PlotRect.Top;
    if (FIsotropic) {
        // The shape wanted, Y range over X range, to compare with r, the shape at hand. An area of
        // 400 by 300 has r = 0.75; with X spanning 20 and Y spanning 10, k is 0.5, so the height
        // drops to 200 and 50 pixels go at the top and at the bottom.
        const double k = std::abs((FAxisY->Maximum() - FAxisY->Minimum()) / (FAxisX->Maximum() - FAxisX->Minimum()));
        // An empty range on either axis has no shape to keep: the plot area
        // stays as laid out, so that the axes are drawn and can be drawn on.
        if (!std::isfinite(k) || k == 0)
            return;
        const double r = W == 0 ? 0 : std::abs(double(H) / W);
        if (k < r) {
            const int newH = int(std::nearbyint(W * k));
            const int d = H - newH;
            if (FTopAlignAspect) {
                PlotRect.Bottom -= d;
            } else {
                PlotRect.Top += d / 2;
                // The lower side takes the odd pixel: of 101 spare pixels 50 go at the top and 51
                // at the bottom, so that the new height comes out exactly.
                PlotRect.Bottom -= d - d / 2;
            }
        } else if (r != 0) {
            // The area is too narrow for its height, so the width gives way: 400 by 300 with equal
            // ranges has k = 1 and becomes 300 wide, 50 pixels off each side.
            const double newWidth = H / k;
            // A zero Y range makes the width infinite: nothing is left to draw.
            const int newW = std::isfinite(newWidth) ? int(std::nearbyint(std::min(newWidth, 1e9))) : 0;
            const int d = W - newW;
            PlotRect.Left += d / 2;
            PlotRect.Right -= d - d / 2;
        }
    } else if (FSquareGraph) {
        // The shorter side sets the square and the longer one is centred on it: 400 by 300 moves
        // Left in by 50 and sets Right 300 further on.
        if (H < W) {
            PlotRect.Left += (W - H) / 2;
            PlotRect.Right = PlotRect.Left + H;
        } else {
            PlotRect.Top += (H - W) / 2;
            PlotRect.Bottom = PlotRect.Top + W;
        }
    } else {
        return;
    }
    // Reached only when a shape was applied; the ranges set by LayoutPlotArea no longer fit the
    // smaller area.
    setPixelRanges();
}

void TKivCustomGraph::PositionAxes()
{
    // An axis whose crossing point lies outside the plot area is held at the nearest edge instead
    // of vanishing. The inner max keeps the upper limit from falling below the lower one, which
    // std::clamp does not allow.
    FAxisY->CrossPixel = std::clamp(FAxisY->GetCrossPixel(), PlotRect.Left, std::max(PlotRect.Left, PlotRect.Right));
    FAltAxisY->CrossPixel =
        std::clamp(FAltAxisY->GetCrossPixel(), PlotRect.Left, std::max(PlotRect.Left, PlotRect.Right));
    FAxisX->CrossPixel = std::clamp(FAxisX->GetCrossPixel(), PlotRect.Top, std::max(PlotRect.Top, PlotRect.Bottom));
}

void TKivCustomGraph::Changed()
{
    // Nothing is drawn here: a run of setters costs one render, when the widget next paints or
    // someone asks for the bitmap.
    FNeedsRender = true;
    update();
}

const Bitmap32 &TKivCustomGraph::RenderIfNeeded()
{
    if (!FNeedsRender)
        return FBitmap;
    // Cleared before drawing, so that a Changed call made during the render leaves the flag set
    // for another one.
    FNeedsRender = false;
    ++FRenderCount;
    // A negative or huge widget size is brought into the range the bitmap can take; the result may
    // be empty, which paintEvent checks.
    FBitmap.SetSize(std::clamp(width(), 0, Bitmap32::MaxSide), std::clamp(height(), 0, Bitmap32::MaxSide));
    FBitmap.SetMetrics(FMetrics);
    FBitmap.Clear(Color32(FColor));
    RenderGraph(FBitmap);
    return FBitmap;
}

namespace {

// The counter is shared by all threads, so each render gets its own number; ThreadRender is the
// one running on this thread, and 0 means none.
std::atomic<std::uint64_t> RendersBegun{0};
thread_local std::uint64_t ThreadRender = 0;

} // namespace

std::uint64_t TKivCustomGraph::CurrentRender()
{
    return ThreadRender;
}

void TKivCustomGraph::RenderGraph(Bitmap32 &Bitmap)
{
    // Its destructor resets the numbers on every way out, early return and exception included.
    // Outer is read before the line below assigns a new number, so a render started within another
    // gives the outer number back: 8 inside 7 ends with 7 again.
    struct InProgress {
        std::uint64_t &Render;
        const std::uint64_t Outer = ThreadRender;
        ~InProgress()
        {
            Render = 0;
            ThreadRender = Outer;
        }
    } inProgress{FRenderInProgress};
    FRenderInProgress = ThreadRender = ++RendersBegun;
    LayoutPlotArea(Bitmap, TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    ApplyAspect();
    // LayoutPlotArea leaves at least one pixel each way, but ApplyAspect can round a side to zero:
    // 100 pixels wide with k = 0.001 gives a height of 0.
    if (PlotRect.Right <= PlotRect.Left || PlotRect.Bottom <= PlotRect.Top)
        return;
    PositionAxes();
    // Set before the axes are drawn and read by DrawTitle after them, so calls of ExtendTitleBase
    // in between move the title clear.
    TitleBase = FTitlePosition == tpTop ? PlotRect.Top - 1 : PlotRect.Bottom;
    // From here on the order is the stacking order: fills and shapes lie under the grid, plots
    // over the axes, and labels over everything else in the bitmap.
    DrawBackground(Bitmap);
    FillRegions(Bitmap);
    DrawShapes(Bitmap);
    DrawGrids(Bitmap);
    DrawOutline(Bitmap);
    // Started afresh for each render, as the last one may have left values for another plot area.
    LabelBottom = PlotRect.Bottom;
    LabelLeft = PlotRect.Left;
    FAxisX->DrawAxis(Bitmap);
    FAxisY->DrawAxis(Bitmap);
    FAltAxisY->DrawAxis(Bitmap);
    if (FAxisY->ShowMinArrow())
        LabelBottom = std::max(LabelBottom, PlotRect.Bottom + 15);
    FAxisX->DrawAxisTitle(Bitmap);
    FAxisY->DrawAxisTitle(Bitmap);
    FAltAxisY->DrawAxisTitle(Bitmap);
    DrawTitle(Bitmap);
    DrawPlots(Bitmap);
    DrawRegionMarkers(Bitmap);
    DrawLabels(Bitmap);
    // Blobs are not drawn into Bitmap itself; paintEvent lays their layers over it.
    CreateBlobLayers();
}

void TKivCustomGraph::DrawBackground(Bitmap32 &Bitmap)
{
    Bitmap.FillRect(PlotRect.Left, PlotRect.Top, PlotRect.Right, PlotRect.Bottom, Color32(FPlotColor));
}

void TKivCustomGraph::DrawGrids(Bitmap32 &Bitmap)
{
    if (!FShowGrid)
        return;
    FAxisX->DrawGrid(Bitmap, FGridColor);
    FAxisY->DrawGrid(Bitmap, FGridColor);
    FAltAxisY->DrawGrid(Bitmap, FGridColor);
}

void TKivCustomGraph::DrawOutline(Bitmap32 &Bitmap)
{
    if (!FShowOutline)
        return;
    const TColor32 c = Color32(FOutlineColor);
    // The right and bottom sides lie on Right and Bottom themselves; the
    // right side takes its last pixel, the corner the others leave out.
    const TRect &r = PlotRect;
    Bitmap.LineTS(r.Left, r.Top, r.Right, r.Top, c, false);
    Bitmap.LineTS(r.Left, r.Bottom, r.Right, r.Bottom, c, false);
    Bitmap.LineTS(r.Left, r.Top, r.Left, r.Bottom, c, false);
    Bitmap.LineTS(r.Right, r.Top, r.Right, r.Bottom, c, true);
}

void TKivCustomGraph::DrawTitle(Bitmap32 &Bitmap)
{
    if (FTitle.isEmpty())
        return;
    Bitmap.SetFont(FTitleFont);
    // The first call, with DT_CALCRECT, only measures and sets the height of r. A title at the
    // bottom then starts at TitleBase, one at the top ends there: base 39 and height 20 put it at
    // rows 19 to 39.
    TRect r{FTitleMarginLeft, 0, width() - FTitleMarginRight, 0};
    DrawTextAA(Bitmap, FTitle, 2, DT_CALCRECT | DT_WORDBREAK | DT_CENTER, r, 0);
    const int h = r.Height();
    const int top = FTitlePosition == tpBottom ? TitleBase : TitleBase - h;
    TRect at{FTitleMarginLeft, top, width() - FTitleMarginRight, top + h};
    DrawTextAA(Bitmap, FTitle, 2, DT_WORDBREAK | DT_CENTER, at, Color32(FTitleFont.Color));
}

void TKivCustomGraph::DrawPlots(Bitmap32 &Bitmap)
{
    const std::vector<TKivGraphCustomPlot *> plots = FPlots;
    if (FClipFunctions) {
        // Plots draw into a copy; only the plot area widened by one pixel to
        // the right and bottom comes back.
        Bitmap32 &clipped = FClipBitmap;
        // The copy starts with all that is drawn so far, so that plots blend with the real
        // background and the copied area brings it back unchanged where no plot went.
        clipped.SetSize(Bitmap.Width(), Bitmap.Height());
        clipped.SetMetrics(&Metrics());
        clipped.SetDrawMode(TDrawMode::dmOpaque);
        Bitmap.DrawTo(clipped, 0, 0);
        for (TKivGraphCustomPlot *plot : plots)
            if (plot->Visible() && !plot->NoClip())
                plot->Draw(clipped, false, 0xFFFFFFFFu);
        // Runs on the copy, so what a subclass adds here is clipped like the plots.
        AfterDrawPlots(clipped);
        // A QRect built from two points includes both corners, which gives the extra pixel: Left 0
        // and Right 100 make 101 columns.
        const QRect area(QPoint(PlotRect.Left, PlotRect.Top), QPoint(PlotRect.Right, PlotRect.Bottom));
        clipped.SetDrawMode(TDrawMode::dmOpaque);
        clipped.DrawTo(Bitmap, area, area);
    } else {
        for (TKivGraphCustomPlot *plot : plots)
            if (plot->Visible() && !plot->NoClip())
                plot->Draw(Bitmap, false, 0xFFFFFFFFu);
        AfterDrawPlots(Bitmap);
    }
    // These plots draw onto the bitmap itself in both modes, after the clipped area came back, so
    // they may leave the plot area and lie over the other plots.
    for (TKivGraphCustomPlot *plot : plots)
        if (plot->Visible() && plot->NoClip())
            plot->Draw(Bitmap, false, 0xFFFFFFFFu);
}

void TKivCustomGraph::AfterDrawPlots(Bitmap32 &) {}

void TKivCustomGraph::AdjustPlotRect(Bitmap32 &, TRect &) {}

void TKivCustomGraph::DoGraphClick(double X, double Y)
{
    if (OnGraphClick)
        OnGraphClick(*this, X, Y);
}

void TKivCustomGraph::DoGraphRightClick(int PixelX, int PixelY, double X, double Y)
{
    if (OnGraphRightClick)
        OnGraphRightClick(*this, PixelX, PixelY, X, Y);
}

void TKivCustomGraph::paintEvent(QPaintEvent *)
{
    const Bitmap32 &b = RenderIfNeeded();
    if (b.Empty())
        return;
    QPainter p(this);
    p.drawImage(0, 0, b.Image());
    // Each layer has the size of the bitmap, so all go at the origin; later entries cover earlier
    // ones.
    for (const BlobLayerEntry &layer : FLayers)
        p.drawImage(0, 0, layer.Image->Image());
}

void TKivCustomGraph::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The first show repeats the size the graph was rendered at: nothing to redo.
    if (FBitmap.Width() != width() || FBitmap.Height() != height())
        FNeedsRender = true;
}

// ---- Parts

void TKivCustomGraph::insertPart(std::unique_ptr<TKivGraphPart> Part)
{
    if (!Part)
        return;
    TKivGraphPart *raw = Part.get();
    FComponents.push_back(std::move(Part));
    // Told only once the graph owns it, so the part finds itself already in place.
    raw->attached(this);
}

void TKivCustomGraph::FreePart(TKivGraphPart *Part)
{
    if (!Part || Part->GetGraph() != this)
        return;
    // A part owned by another part is not in FComponents; its owner has to give it up.
    if (TKivGraphPart *owner = Part->OwnerPart()) {
        owner->takeChild(Part).reset();
        return;
    }
    const auto it = std::find_if(FComponents.begin(), FComponents.end(),
                                 [Part](const std::unique_ptr<TKivGraphPart> &c) { return c.get() == Part; });
    if (it == FComponents.end())
        return;
    // Taken out of the vector before it is destroyed: the destructor can lead to Notification and
    // to listeners that free further parts, and these must find FComponents whole.
    std::unique_ptr<TKivGraphPart> freed = std::move(*it);
    FComponents.erase(it);
    freed.reset();
}

// Moves a part without destroying it. An owner part goes before a graph as the new home, and with
// neither given the part is freed on return. A part that nobody owns is left alone.
void TKivCustomGraph::ChangeOwner(TKivGraphPart *Part, TKivCustomGraph *NewGraph, TKivGraphPart *NewOwnerPart)
{
    if (!Part)
        return;
    std::unique_ptr<TKivGraphPart> taken;
    if (TKivGraphPart *owner = Part->OwnerPart()) {
        taken = owner->takeChild(Part);
    } else if (TKivCustomGraph *graph = Part->GetGraph()) {
        const auto it = std::find_if(graph->FComponents.begin(), graph->FComponents.end(),
                                     [Part](const std::unique_ptr<TKivGraphPart> &c) { return c.get() == Part; });
        if (it != graph->FComponents.end()) {
            taken = std::move(*it);
            graph->FComponents.erase(it);
            taken->detached(graph);
        }
    }
    if (!taken)
        return;
    if (NewOwnerPart)
        NewOwnerPart->insertChild(std::move(taken));
    else if (NewGraph)
        NewGraph->insertPart(std::move(taken));
}

void TKivCustomGraph::AddControl(QWidget *Control)
{
    if (!Control || Control == this)
        return;
    // Qt hides a widget when its parent changes, so the control has to be shown afterwards.
    Control->setParent(this);
    FControls.push_back(Control);
}

void TKivCustomGraph::Notification(TKivGraphPart *Part, bool Inserted)
{
    // Insertions come from fully built parts; removals may come from a part's
    // base destructor, so they compare addresses only.
    auto follow = [&](auto &list) {
        using T = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
        if (Inserted)
            list.push_back(static_cast<T *>(Part));
        else
            std::erase_if(list, [Part](T *e) { return static_cast<TKivGraphPart *>(e) == Part; });
    };
    // The kind the part was filed under decides the list, since its own class may already be gone
    // when it is removed. The cast on insertion relies on that kind matching the class.
    switch (Part->FFiledKind) {
    case TKivGraphPartKind::Plot: follow(FPlots); break;
    case TKivGraphPartKind::Region: follow(FRegions); break;
    case TKivGraphPartKind::Label: follow(FLabels); break;
    case TKivGraphPartKind::Shape: follow(FShapes); break;
    case TKivGraphPartKind::Blob: follow(FBlobs); break;
    case TKivGraphPartKind::Other: break;
    }
    if (!Inserted) {
        // Nothing keeps a reference to a part that left.
        auto forget = [Part](auto *&ref) {
            if (ref && static_cast<TKivGraphPart *>(ref) == Part)
                ref = nullptr;
        };
        // The references and the layer go before the listeners are called, so that a listener
        // asking the graph does not meet the leaving part there.
        forget(DraggedBlob);
        forget(FFocusedBlob);
        forget(FTrackingBlob);
        forget(HoverLabel);
        forget(ClickedPlot);
        std::erase_if(FLayers, [Part](const BlobLayerEntry &e) { return static_cast<TKivGraphPart *>(e.Blob) == Part; });
        // A copy: a listener may remove itself or others.
        const auto listeners = FRemovalListeners;
        // The copy may hold a listener that an earlier one has just removed; the look into the
        // live list keeps it from being called.
        for (const auto &[id, listener] : listeners)
            if (std::any_of(FRemovalListeners.begin(), FRemovalListeners.end(),
                            [id = id](const auto &l) { return l.first == id; }))
                listener(Part);
    }
    if (!FDestroying)
        Changed();
}

int TKivCustomGraph::AddRemovalListener(std::function<void(TKivGraphPart *)> Listener)
{
    // Ids count upwards and are not handed out again after a removal, so an old id does not hit a
    // newer listener. A listener may get a part that is already in its destructor and should do no
    // more than compare its address.
    const int id = FNextListenerId++;
    FRemovalListeners.emplace_back(id, std::move(Listener));
    return id;
}

void TKivCustomGraph::RemoveRemovalListener(int Id)
{
    std::erase_if(FRemovalListeners, [Id](const auto &l) { return l.first == Id; });
}

TKivGraphCustomPlot *TKivCustomGraph::GetPlot(int Index) const
{
    // An index out of range gives null rather than an error, here and in the four getters below;
    // GetPart relies on it for an index past the end.
    return Index >= 0 && Index < GetPlotCount() ? FPlots[std::size_t(Index)] : nullptr;
}

TKivGraphRegion *TKivCustomGraph::GetRegion(int Index) const
{
    return Index >= 0 && Index < GetRegionCount() ? FRegions[std::size_t(Index)] : nullptr;
}

TKivGraphLabel *TKivCustomGraph::GetLabel(int Index) const
{
    return Index >= 0 && Index < GetLabelCount() ? FLabels[std::size_t(Index)] : nullptr;
}

TKivGraphShape *TKivCustomGraph::GetShape(int Index) const
{
    return Index >= 0 && Index < GetShapeCount() ? FShapes[std::size_t(Index)] : nullptr;
}

TKivGraphBlob *TKivCustomGraph::GetBlob(int Index) const
{
    return Index >= 0 && Index < GetBlobCount() ? FBlobs[std::size_t(Index)] : nullptr;
}

int TKivCustomGraph::GetPartCount() const
{
    // Parts filed as Other are not counted, and GetPart does not reach them.
    return GetRegionCount() + GetShapeCount() + GetPlotCount() + GetLabelCount() + GetBlobCount();
}

TKivGraphPart *TKivCustomGraph::GetPart(int Index) const
{
    // One index runs through the lists one after another, less the size of each list passed. With
    // 2 regions, 1 shape and 3 plots, index 4 becomes 2, then 1, and gives the second plot.
    if (Index < 0)
        return nullptr;
    if (Index < GetRegionCount())
        return GetRegion(Index);
    Index -= GetRegionCount();
    if (Index < GetShapeCount())
        return GetShape(Index);
    Index -= GetShapeCount();
    if (Index < GetPlotCount())
        return GetPlot(Index);
    Index -= GetPlotCount();
    if (Index < GetLabelCount())
        return GetLabel(Index);
    Index -= GetLabelCount();
    return GetBlob(Index);
}

// Parts must be the graph's own list by reference: the lookup below depends on seeing parts leave
// it. Given a copy it would find freed parts and read their tags.
template <class List, class Keep>
void TKivCustomGraph::clearListIf(const List &Parts, Keep Kept)
{
    // A copy: each freed part leaves the live list through the removal hook.
    // A part may take others along (a drawn object its label), so each one
    // is looked for in the live list before it is touched.
    const List copy = Parts;
    for (auto *part : copy)
        if (std::find(Parts.begin(), Parts.end(), part) != Parts.end() && !Kept(part->Tag))
            FreePart(part);
}

// What ClearParts (KeepTag) keeps: parts of that Tag, none for 0.
static auto keptTag(int KeepTag)
{
    return [KeepTag](int Tag) { return KeepTag != 0 && Tag == KeepTag; };
}

template <class List>
void TKivCustomGraph::clearList(const List &Parts, int KeepTag)
{
    clearListIf(Parts, keptTag(KeepTag));
}

template <class Keep>
void TKivCustomGraph::clearControlsIf(Keep Kept)
{
    // Controls destroyed elsewhere have turned into null pointers and drop out here. The tag is a
    // dynamic property, and a control without one counts as 0.
    std::vector<QPointer<QWidget>> kept;
    for (const QPointer<QWidget> &c : FControls) {
        if (!c)
            continue;
        if (!Kept(c->property("Tag").toInt()))
            delete c.data();
        else
            kept.push_back(c);
    }
    FControls = std::move(kept);
    Changed();
}

void TKivCustomGraph::ClearRegions(int KeepTag)
{
    clearList(FRegions, KeepTag);
    // Asked for even when no region left; plots, labels and shapes rely on Notification to call
    // Changed for each part removed.
    Changed();
}

void TKivCustomGraph::ClearPlots(int KeepTag)
{
    clearList(FPlots, KeepTag);
}

void TKivCustomGraph::ClearLabels(int KeepTag)
{
    clearList(FLabels, KeepTag);
}

void TKivCustomGraph::ClearShapes(int KeepTag)
{
    clearList(FShapes, KeepTag);
}

void TKivCustomGraph::ClearControls(int KeepTag)
{
    clearControlsIf(keptTag(KeepTag));
}

void TKivCustomGraph::ClearParts(int KeepTag)
{
    // Blobs are not cleared here; they stay unless a part that goes takes them along.
    ClearRegions(KeepTag);
    ClearPlots(KeepTag);
    ClearLabels(KeepTag);
    ClearControls(KeepTag);
    ClearShapes(KeepTag);
}

void TKivCustomGraph::ClearParts(const std::vector<int> &KeepTags)
{
    // Here 0 is a tag like any other: listing it keeps untagged parts, unlike KeepTag 0 above,
    // which keeps none. An empty list clears all.
    auto kept = [&KeepTags](int Tag) { return std::find(KeepTags.begin(), KeepTags.end(), Tag) != KeepTags.end(); };
    clearListIf(FRegions, kept);
    Changed();
    clearListIf(FPlots, kept);
    clearListIf(FLabels, kept);
    clearControlsIf(kept);
    clearListIf(FShapes, kept);
}

void TKivCustomGraph::ClearAll()
{
    ClearParts(0);
}

void TKivCustomGraph::CopyPartsFrom(const TKivCustomGraph &Source, const std::vector<int> &Tags)
{
    // Gathered first because inserting grows FComponents, which would upset the loop if Source is
    // this very graph. Only parts the source owns directly are checked for a tag.
    std::vector<const TKivGraphPart *> sources;
    for (const auto &c : Source.FComponents)
        if (std::find(Tags.begin(), Tags.end(), c->Tag) != Tags.end())
            sources.push_back(c.get());
    for (const TKivGraphPart *part : sources) {
        std::unique_ptr<TKivPersistent> copy;
        try {
            copy = StreamCopyComponent(*part);
        } catch (const std::exception &) {
            // A part that cannot be copied is left out and the others still come over.
            continue;
        }
        auto *typed = dynamic_cast<TKivGraphPart *>(copy.get());
        if (!typed)
            continue;
        // Given up only after the cast succeeded; until then the pointer frees a copy of the wrong
        // type.
        copy.release();
        insertPart(std::unique_ptr<TKivGraphPart>(typed));
    }
}

void TKivCustomGraph::SetFocusedBlob(TKivGraphBlob *Blob)
{
    if (TKivGraphBlob *old = FFocusedBlob) {
        // Cleared before the old blob hears of it, so that a handler asking for the focused blob
        // no longer finds this one. Null or a blob of another graph simply takes the focus away.
        FFocusedBlob = nullptr;
        old->DoFocusLost();
    }
    if (!Blob || Blob->GetGraph() != this)
        return;
    FFocusedBlob = Blob;
    Blob->DoFocusGained();
    // The location stays the same; the move only reports the new state.
    Blob->MoveTo(bsFocus, Blob->LocationX(), Blob->LocationY());
}

void TKivCustomGraph::SetTrackingBlob(TKivGraphBlob *Blob)
{
    FTrackingBlob = nullptr;
    // Compared by address alone, so a pointer to a blob no longer listed is turned down without
    // being touched.
    if (Blob && std::find(FBlobs.begin(), FBlobs.end(), Blob) != FBlobs.end())
        FTrackingBlob = Blob;
}

TKivGraphBlob *TKivCustomGraph::BlobAt(QPoint Point)
{
    const double x = FAxisX->PixelToValue(Point.x()), y = FAxisY->PixelToValue(Point.y());
    const std::vector<TKivGraphBlob *> blobs = FBlobs;
    for (TKivGraphBlob *blob : blobs) {
        // A blob owned by a blob answers through its owner.
        if (!blob->Visible() || blob == FTrackingBlob || dynamic_cast<TKivGraphBlob *>(blob->OwnerPart()))
            continue;
        if (TKivGraphBlob *hit = blob->BlobAt(x, y))
            return hit;
    }
    // The tracking blob was passed over above and answers last, wherever the point lies: any other
    // blob under the pointer wins, and empty ground goes to the tracking one.
    return FTrackingBlob && FTrackingBlob->Visible() ? FTrackingBlob : nullptr;
}

void TKivCustomGraph::FillRegions(Bitmap32 &Bitmap)
{
    const bool anyVisible =
        std::any_of(FRegions.begin(), FRegions.end(), [](const TKivGraphRegion *r) { return r->Visible(); });
    if (!anyVisible)
        return;
    // The key marks untouched pixels and has alpha 0, so it leaves the background alone when the
    // mask is blended. The boundary has full alpha, by which the first pass below tells lines from
    // fills.
    constexpr TColor32 key = 0x00010101u, boundary = 0xFFFEFEFEu;
    Bitmap32 &mask = FMaskBitmap;
    mask.SetSize(Bitmap.Width(), Bitmap.Height());
    mask.SetDrawMode(TDrawMode::dmOpaque);
    mask.Clear(key);
    const TRect &p = PlotRect;
    // The frame lies one pixel outside the plot area, so fills stop there while the area's own
    // edge pixels can still be filled. Each side leaves out its last pixel, which the next one
    // draws.
    mask.LineTS(p.Left - 1, p.Top - 1, p.Right + 1, p.Top - 1, boundary, false);
    mask.LineTS(p.Right + 1, p.Top - 1, p.Right + 1, p.Bottom + 1, boundary, false);
    mask.LineTS(p.Right + 1, p.Bottom + 1, p.Left - 1, p.Bottom + 1, boundary, false);
    mask.LineTS(p.Left - 1, p.Bottom + 1, p.Left - 1, p.Top - 1, boundary, false);
    for (TKivGraphCustomPlot *plot : std::vector<TKivGraphCustomPlot *>(FPlots)) {
        if (plot->NoRegion())
            continue;
        try {
            plot->Draw(mask, true, boundary);
        } catch (const std::exception &) {
            // A plot that cannot draw its line does not bound the regions.
        }
    }
    // After all the boundaries, since a region fills up to the lines already in the mask.
    for (TKivGraphRegion *region : std::vector<TKivGraphRegion *>(FRegions))
        region->Draw(mask, false, key);
    // Only the plot area comes back, and a pixel of it takes its colour from
    // itself and its four neighbours: the passes below stay within the
    // boundary drawn one pixel around it. 32-bit rows follow each other
    // without padding.
    const int w = mask.Width(), h = mask.Height();
    // Held within the bitmap: with the plot area at Left 0 the scan starts at column 0, not -1.
    const int x0 = std::max(p.Left - 1, 0), x1 = std::min(p.Right + 1, w - 1);
    const int y0 = std::max(p.Top - 1, 0), y1 = std::min(p.Bottom + 1, h - 1);
    TColor32 *bits = mask.ScanLine(0);
    for (int y = y0; y <= y1; ++y) {
        TColor32 *row = bits + std::size_t(y) * std::size_t(w);
        for (int x = x0; x <= x1; ++x) {
            const TColor32 c = row[x];
            if (c == key)
                continue;
            // Lines go back to the key and fills become opaque: 0xFFFEFEFE turns into the key,
            // 0x00FF0000 into 0xFFFF0000. Near-black without alpha is dropped too, but pure 0
            // counts as a black fill.
            if (AlphaComponent(c) != 0 || (c != 0 && RedComponent(c) < 16 && GreenComponent(c) < 16 && BlueComponent(c) < 16))
                row[x] = key;
            else
                row[x] = SetAlpha(c, 255);
        }
    }
    // Half-pixel softening: key neighbours of a fill take its colour at half
    // alpha, the first fill in pixel order winning.
    for (int y = y0; y <= y1; ++y) {
        TColor32 *row = bits + std::size_t(y) * std::size_t(w);
        for (int x = x0; x <= x1; ++x) {
            const TColor32 c = row[x];
            if (c == key || AlphaComponent(c) != 255)
                continue;
            // Alpha 127 keeps the softening one pixel wide: such a pixel is neither the key, so no
            // later fill overwrites it, nor opaque, so it does not spread further when the scan
            // reaches it.
            const TColor32 soft = SetAlpha(c, 0x7F);
            if (y > y0 && row[x - w] == key)
                row[x - w] = soft;
            if (x > x0 && row[x - 1] == key)
                row[x - 1] = soft;
            if (x < x1 && row[x + 1] == key)
                row[x + 1] = soft;
            if (y < y1 && row[x + w] == key)
                row[x + w] = soft;
        }
    }
    mask.SetDrawMode(TDrawMode::dmBlend);
    // Both corners count, hence the minus one: Left 10 and Right 110 make 100 columns, and the
    // frame around the area stays behind.
    const QRect area(QPoint(p.Left, p.Top), QPoint(p.Right - 1, p.Bottom - 1));
    mask.DrawTo(Bitmap, area, area);
}

void TKivCustomGraph::DrawShapes(Bitmap32 &Bitmap)
{
    for (TKivGraphShape *shape : std::vector<TKivGraphShape *>(FShapes))
        shape->Draw(Bitmap, false, 0xFFFFFFFFu);
}

void TKivCustomGraph::DrawRegionMarkers(Bitmap32 &Bitmap)
{
    for (TKivGraphRegion *region : std::vector<TKivGraphRegion *>(FRegions))
        region->DrawSeedMarker(Bitmap);
}

void TKivCustomGraph::DrawLabels(Bitmap32 &Bitmap)
{
    const std::vector<TKivGraphLabel *> labels = FLabels;
    // Two passes: labels marked OnTop come after all the others, and within each pass the list
    // order holds.
    for (bool onTop : {false, true})
        for (TKivGraphLabel *label : labels)
            if (label->OnTop() == onTop)
                label->Draw(Bitmap, false, 0xFFFFFFFFu);
}

void TKivCustomGraph::CreateBlobLayers()
{
    FLayers.clear();
    for (TKivGraphBlob *blob : std::vector<TKivGraphBlob *>(FBlobs)) {
        // A blob owned by a blob is drawn on its owner's layer.
        if (!blob->Visible() || dynamic_cast<TKivGraphBlob *>(blob->OwnerPart()))
            continue;
        // As large as FBitmap, over which paintEvent draws the layers, so blobs use the same pixel
        // positions as the graph.
        auto layer = std::make_unique<Bitmap32>(FBitmap.Width(), FBitmap.Height());
        layer->SetDrawMode(TDrawMode::dmBlend);
        layer->SetMetrics(&Metrics());
        layer->Clear(clTransparentWhite32);
        Bitmap32 *raw = layer.get();
        // Filed before drawing, so that BlobLayer already finds the layer while the blob draws.
        // The raw pointer stays good, as moving the unique_ptr does not move the bitmap.
        FLayers.push_back(BlobLayerEntry{blob, std::move(layer)});
        blob->Draw(*raw, false, 0xFFFFFFFFu);
    }
}

// Null for a hidden blob, for one owned by another blob and before the first render. The pointer
// holds only until the next render clears the layers or the blob leaves.
Bitmap32 *TKivCustomGraph::BlobLayer(const TKivGraphBlob *Blob) const
{
    for (const BlobLayerEntry &e : FLayers)
        if (e.Blob == Blob)
            return e.Image.get();
    return nullptr;
}

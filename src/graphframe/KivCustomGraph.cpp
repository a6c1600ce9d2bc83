#include "graphframe/KivCustomGraph.h"

#include "graphframe/GraphDrawing.h"
#include "platform/FontMetrics.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

TKivCustomGraph::TKivCustomGraph(QWidget *Parent) : QWidget(Parent)
{
    FAxisX = std::make_unique<TKivGraphAxis>(*this, 0);
    FAxisY = std::make_unique<TKivGraphAxis>(*this, 1);
    FAltAxisY = std::make_unique<TKivGraphAxis>(*this, 1);
    FAltAxisY->SetVisible(false);
    FAltAxisY->SetLocation(aoMaximum);
    FAltAxisY->SetShowGrid(false);
    FNeedsRender = true;
}

TKivCustomGraph::~TKivCustomGraph() = default;

#define GRAPH_SETTER(Name, Type, Field)                                                                                \
    void TKivCustomGraph::Set##Name(Type V)                                                                            \
    {                                                                                                                  \
        if (Field == V)                                                                                                \
            return;                                                                                                    \
        Field = V;                                                                                                     \
        Changed();                                                                                                     \
    }

GRAPH_SETTER(PlotColor, TColor, FPlotColor)
GRAPH_SETTER(Color, TColor, FColor)
GRAPH_SETTER(MajorTickLength, int, FMajorTickLength)
GRAPH_SETTER(MinorTickLength, int, FMinorTickLength)
GRAPH_SETTER(ShowGrid, bool, FShowGrid)
GRAPH_SETTER(GridColor, TColor, FGridColor)
GRAPH_SETTER(Isotropic, bool, FIsotropic)
GRAPH_SETTER(SquareGraph, bool, FSquareGraph)
GRAPH_SETTER(TopAlignAspect, bool, FTopAlignAspect)
GRAPH_SETTER(AutoAdjustMargins, bool, FAutoAdjustMargins)
GRAPH_SETTER(Title, const QString &, FTitle)
GRAPH_SETTER(TitleFont, const Font &, FTitleFont)
GRAPH_SETTER(TitlePosition, TKivGraphTitlePosition, FTitlePosition)
GRAPH_SETTER(ShowOutline, bool, FShowOutline)
GRAPH_SETTER(OutlineColor, TColor, FOutlineColor)
GRAPH_SETTER(ClipFunctions, bool, FClipFunctions)

#undef GRAPH_SETTER

void TKivCustomGraph::SetMargins(int Left, int Top, int Right, int Bottom)
{
    FMarginLeft = Left;
    FMarginTop = Top;
    FMarginRight = Right;
    FMarginBottom = Bottom;
    Changed();
}

void TKivCustomGraph::SetExtraMargins(int Left, int Top, int Right, int Bottom)
{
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
    std::swap(FAxisX, FAxisY);
    FAxisX->SetOrientation(0);
    FAxisY->SetOrientation(1);
    FAxisX->ClearTickList();
    FAxisY->ClearTickList();
    Changed();
}

FontMetrics &TKivCustomGraph::Metrics() const
{
    return FMetrics ? *FMetrics : screenFontMetrics();
}

void TKivCustomGraph::SetMetrics(FontMetrics *Metrics)
{
    FMetrics = Metrics;
    Changed();
}

void TKivCustomGraph::ExtendTitleBase(int Row)
{
    TitleBase = FTitlePosition == tpBottom ? std::max(TitleBase, Row) : std::min(TitleBase, Row);
}

int TKivCustomGraph::PercentToPixelX(double X) const
{
    return int(std::nearbyint(X * 0.01 * width()));
}

int TKivCustomGraph::PercentToPixelY(double Y) const
{
    return height() - int(std::nearbyint(Y * 0.01 * height()));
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
    const Font saved = Bitmap.GetFont();
    Bitmap.SetFont(FTitleFont);
    const QSize size = TextExtentWrappedAA(Bitmap, FTitle, 2, width() - FTitleMarginLeft - FTitleMarginRight);
    Bitmap.SetFont(saved);
    return size;
}

void TKivCustomGraph::setPixelRanges()
{
    FAxisX->SetPixelRange(PlotRect.Left, PlotRect.Right);
    FAxisY->SetPixelRange(PlotRect.Bottom, PlotRect.Top);
    FAltAxisY->SetPixelRange(PlotRect.Bottom, PlotRect.Top);
}

void TKivCustomGraph::LayoutPlotArea(Bitmap32 &Bitmap, TRect Rect)
{
    const int W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
    TRect P = Rect;
    if (FAutoAdjustMargins) {
        PlotRect = P;
        setPixelRanges();
        PositionAxes();
        TRect x, y;
        FAxisX->MeasureAxis(Bitmap, x);
        FAxisY->MeasureAxis(Bitmap, y);
        if (FAltAxisY->Visible()) {
            TRect alt;
            FAltAxisY->MeasureAxis(Bitmap, alt);
            y = TRect{std::max(y.Left, alt.Left), std::max(y.Top, alt.Top), std::max(y.Right, alt.Right),
                      std::max(y.Bottom, alt.Bottom)};
        }
        P.Bottom -= std::max(x.Bottom, y.Bottom);
        P.Top += std::max(x.Top, y.Top);
        if (!FAxisX->Title().isEmpty() && FAxisX->AltTitlePos()) {
            Bitmap.SetFont(FAxisX->TitleFont());
            P.Bottom -= TextExtentAA(Bitmap, FAxisX->Title(), FAxisX->TextAlias()).height();
        }
        if (!FAxisY->Title().isEmpty() && FAxisY->AltTitlePos()) {
            Bitmap.SetFont(FAxisY->TitleFont());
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
    AdjustPlotRect(Bitmap, P);
    P.Left = std::max(P.Left, FMarginLeft);
    P.Top = std::max(P.Top, FMarginTop);
    P.Bottom = std::min(P.Bottom, H - FMarginBottom);
    P.Right = std::min(P.Right, W - FMarginRight);
    P.Left += FExtraMarginLeft;
    P.Top += FExtraMarginTop;
    P.Right -= FExtraMarginRight;
    P.Bottom -= FExtraMarginBottom;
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

void TKivCustomGraph::ApplyAspect()
{
    const int W = PlotRect.Right - PlotRect.Left, H = PlotRect.Bottom - PlotRect.Top;
    if (FIsotropic) {
        double k = std::abs((FAxisY->Maximum() - FAxisY->Minimum()) / (FAxisX->Maximum() - FAxisX->Minimum()));
        if (!std::isfinite(k))
            k = 0;
        const double r = W == 0 ? 0 : std::abs(double(H) / W);
        if (k < r) {
            const int newH = int(std::nearbyint(W * k));
            const int d = H - newH;
            if (FTopAlignAspect) {
                PlotRect.Bottom -= d;
            } else {
                PlotRect.Top += d / 2;
                PlotRect.Bottom -= d - d / 2;
            }
        } else if (r != 0) {
            const double newWidth = H / k;
            // A zero Y range makes the width infinite: nothing is left to draw.
            const int newW = std::isfinite(newWidth) ? int(std::nearbyint(std::min(newWidth, 1e9))) : 0;
            const int d = W - newW;
            PlotRect.Left += d / 2;
            PlotRect.Right -= d - d / 2;
        }
    } else if (FSquareGraph) {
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
    setPixelRanges();
}

void TKivCustomGraph::PositionAxes()
{
    FAxisY->CrossPixel = std::clamp(FAxisY->GetCrossPixel(), PlotRect.Left, std::max(PlotRect.Left, PlotRect.Right));
    FAltAxisY->CrossPixel =
        std::clamp(FAltAxisY->GetCrossPixel(), PlotRect.Left, std::max(PlotRect.Left, PlotRect.Right));
    FAxisX->CrossPixel = std::clamp(FAxisX->GetCrossPixel(), PlotRect.Top, std::max(PlotRect.Top, PlotRect.Bottom));
}

void TKivCustomGraph::Changed()
{
    FNeedsRender = true;
    update();
}

const Bitmap32 &TKivCustomGraph::RenderIfNeeded()
{
    if (!FNeedsRender)
        return FBitmap;
    FNeedsRender = false;
    FBitmap.SetSize(std::clamp(width(), 0, Bitmap32::MaxSide), std::clamp(height(), 0, Bitmap32::MaxSide));
    FBitmap.SetMetrics(FMetrics);
    FBitmap.Clear(Color32(FColor));
    RenderGraph(FBitmap);
    return FBitmap;
}

void TKivCustomGraph::RenderGraph(Bitmap32 &Bitmap)
{
    LayoutPlotArea(Bitmap, TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    ApplyAspect();
    if (PlotRect.Right <= PlotRect.Left || PlotRect.Bottom <= PlotRect.Top)
        return;
    PositionAxes();
    TitleBase = FTitlePosition == tpTop ? PlotRect.Top - 1 : PlotRect.Bottom;
    DrawBackground(Bitmap);
    DrawGrids(Bitmap);
    DrawOutline(Bitmap);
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
    const TRect &r = PlotRect;
    Bitmap.LineTS(r.Left, r.Top, r.Right, r.Top, c, false);
    Bitmap.LineTS(r.Left, r.Bottom, r.Right, r.Bottom, c, false);
    Bitmap.LineTS(r.Left, r.Top, r.Left, r.Bottom, c, false);
    Bitmap.LineTS(r.Right, r.Top, r.Right, r.Bottom, c, false);
}

void TKivCustomGraph::DrawTitle(Bitmap32 &Bitmap)
{
    if (FTitle.isEmpty())
        return;
    Bitmap.SetFont(FTitleFont);
    TRect r{FTitleMarginLeft, 0, width() - FTitleMarginRight, 0};
    DrawTextAA(Bitmap, FTitle, 2, DT_CALCRECT | DT_WORDBREAK | DT_CENTER, r, 0);
    const int h = r.Height();
    const int top = FTitlePosition == tpBottom ? TitleBase : TitleBase - h;
    TRect at{FTitleMarginLeft, top, width() - FTitleMarginRight, top + h};
    DrawTextAA(Bitmap, FTitle, 2, DT_WORDBREAK | DT_CENTER, at, Color32(FTitleFont.Color));
}

void TKivCustomGraph::DrawPlots(Bitmap32 &Bitmap)
{
    AfterDrawPlots(Bitmap);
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
}

void TKivCustomGraph::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FNeedsRender = true;
}

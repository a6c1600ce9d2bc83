/*
 * Lays out and draws a chart of bars with its category labels and legend, and finds the widget
 * size that fits them. The graph base owns the bars as parts, while FBars holds plain pointers in
 * drawing order; a bar takes itself off that list as it is destroyed. Changes end in Changed(),
 * which also starts a size run when AutoSize is on. PositionAxes fits the category axis to the
 * number of visible bars, and bars are placed in axis values, so both orientations share one path.
 * The legend must be measured before it is drawn, since its box is placed by the measured height.
 */
#include "graphobjects/KivBarChart.h"

#include "platform/GraphDrawing.h"
#include "graphobjects/ChartDrawing.h"
#include "graphframe/KivGraphPart.h"
#include "platform/FontMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// The k-th letter (1-based) from "A"; past "Z" the character codes go on.
QString letter(int k)
{
    // letter(1) is "A" and letter(26) is "Z"; letter(27) is already "[".
    return QString(QChar(char16_t(u'A' + k - 1)));
}

} // namespace

// ---- Bar

TKivBar::~TKivBar()
{
    // FChart is null when the chart itself is being destroyed. Otherwise the chart still lists
    // this bar, and FBars would keep a dangling pointer.
    if (FChart)
        FChart->removed(this);
}

KIV_CHANGED_SETTER(TKivBar, BarValue, double, FBarValue)
KIV_CHANGED_SETTER(TKivBar, HideFromLegend, bool, FHideFromLegend)

int TKivBar::VisibleIndex() const
{
    return FChart ? VisibleIndexOf(FChart->FBars, this) : 0;
}

void TKivBar::Draw(Bitmap32 &Bitmap, bool, TColor32)
{
    TKivBarChart *chart = FChart;
    if (!chart)
        return;
    TKivGraphAxis &category = chart->GetCategoryAxis();
    TKivGraphAxis &value = chart->GetValueAxis();
    // The gap is rounded to whole pixels before it becomes an axis length: BarSize 20 and BarGap
    // 0.5 give 10 pixels.
    const int g = int(std::nearbyint(chart->BarSize() * chart->BarGap()));
    // A length: the vertical axis counts pixels downwards.
    const double c = std::abs(category.PixelsToLength(g));
    const int k = VisibleIndex() + 1;
    // Bar k is centred on the value k and gives up half the gap on both sides. If one unit is 30
    // pixels and the gap 10, c is 0.333 and e is 0.333, so the first bar runs from 0.667 to 1.333,
    // which is 20 pixels. A gap wider than the unit gives e = 0 instead of a bar turned inside
    // out.
    const double e = std::max(0.0, 0.5 - c / 2);
    const double lo = k - e, hi = k + e;
    const double base = chart->ZeroBar() ? 0 : value.Minimum();
    TRect r;
    if (chart->Orientation() == barVertical)
        r = TRect{category.ValueToPixel(lo), value.ValueToPixel(FBarValue), category.ValueToPixel(hi),
                  value.ValueToPixel(base)};
    else
        r = TRect{value.ValueToPixel(base), category.ValueToPixel(lo), value.ValueToPixel(FBarValue),
                  category.ValueToPixel(hi)};
    // Pixel rows fall as values rise, so a horizontal bar has its low category edge below its high
    // one, and a value under the base reverses the other pair. The edges must be in order before
    // the box is widened.
    NormalizeRect(r);
    // From here the right and bottom edges lie one past the last pixel, which is why the vertical
    // base line is drawn at Bottom - 1.
    r.Right += 1;
    r.Bottom += 1;
    BoxRect = r;
    Bitmap.FillRectTS(r.Left, r.Top, r.Right, r.Bottom, Color32(Color()));
    FrameRectS(Bitmap, r.Left, r.Top, r.Right, r.Bottom, Color32(OutlineColor()));
    // The bottom of a vertical bar, or the left side of a horizontal one, is painted in the
    // category axis's colour after the outline, which would otherwise cover it.
    const TColor32 axis = Color32(category.Color());
    if (chart->Orientation() == barVertical)
        Bitmap.LineTS(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, axis, false);
    else
        Bitmap.LineTS(r.Left, r.Bottom, r.Left, r.Top - 1, axis, false);
}

// ---- Legend

TKivBarLegend::TKivBarLegend(TKivBarChart &Chart) : TKivChartLegend(Chart, 2), FChart(Chart) {}

void TKivBarLegend::SetVisible(bool V)
{
    if (FVisible == V)
        return;
    FVisible = V;
    // buildCategoryTicks leaves the bar texts out while the legend shows them, so the ticks
    // already built are wrong after either change.
    FChart.GetCategoryAxis().ClearTickList();
    FChart.Changed();
}

void TKivBarLegend::Measure(Bitmap32 &Bitmap)
{
    QStringList texts;
    for (int i = 0; i < FChart.GetBarCount(); ++i) {
        const TKivBar *bar = FChart.GetBar(i);
        if (bar->Visible() && !bar->HideFromLegend())
            texts.append(bar->Text());
    }
    MeasureLabels(Bitmap, texts);
    const int m = int(texts.size());
    if (SwatchSize + FLabelSpacing > MaxLabelHeight)
        MaxLabelHeight = SwatchSize;
    Width = SwatchSize + 5 + MaxLabelWidth + 2 * FLabelSpacing;
    // Three labels 12 pixels high with a spacing of 2 give 4 between the rows, 36 for the rows and
    // 4 for the margins, 44 in all. Without entries only the margins remain.
    Height = std::max(0, (m - 1) * FLabelSpacing) + m * MaxLabelHeight + 2 * FLabelSpacing;
}

void TKivBarLegend::Draw(Bitmap32 &Bitmap)
{
    if (!FVisible)
        return;
    const TRect &p = FChart.PlotRect;
    const int top = FChart.height() - Height;
    BoxRect = TRect{p.Left, top, p.Right, FChart.height()};
    Bitmap.FillRect(p.Left, top, p.Right, FChart.height(), Color32(FChart.PlotColor()));
    FrameRectS(Bitmap, p.Left, top, p.Right, FChart.height(), Color32(FChart.GetValueAxis().Color()));
    Bitmap.SetFont(FLabelFont);
    const TColor32 textColor = Color32(FLabelFont.Color);
    const int x = p.Left + FLabelSpacing + 2;
    const int y0 = top + FLabelSpacing;
    int j = 0;
    for (int i = 0; i < FChart.GetBarCount(); ++i) {
        const TKivBar *bar = FChart.GetBar(i);
        // This must stay the same test as in Measure, or the rows would not fit the measured box.
        if (!bar->Visible() || bar->HideFromLegend())
            continue;
        // With a spacing of 2 and labels 12 high, the rows start 2, 16 and 30 pixels below the
        // top.
        const int row = y0 + std::max(FLabelSpacing * j, 0) + MaxLabelHeight * j;
        if (FChart.UseLetters()) {
            TRect r{x, row, x + SwatchSize, row + MaxLabelHeight};
            DrawTextAA(Bitmap, letter(j + 1) + QLatin1Char(':'), 2, 0, r, textColor);
        } else {
            DrawSwatch(Bitmap, x, row + 2, SwatchSize, Color32(bar->Color()), Color32(bar->OutlineColor()));
        }
        TRect r{x + SwatchSize + 5, row, x + SwatchSize + 5 + std::max(MaxLabelWidth, 0), row + MaxLabelHeight};
        DrawTextAA(Bitmap, bar->Text(), 2, 0, r, textColor);
        ++j;
    }
}

// ---- Chart

TKivBarChart::TKivBarChart(QWidget *Parent) : TKivCustomGraph(Parent), FLegend(*this)
{
    SetMargins(MarginLeft(), MarginTop(), MarginRight(), 0);
    TKivGraphAxis &value = GetValueAxis();
    value.SetLocation(aoMinimum);
    value.SetRange(0, 10);
    value.SetTickSpacing(1);
    value.SetLabelSpacing(2);
    SetIsotropic(false);
    SetShowGrid(true);
    SetTitlePosition(tpTop);
    configureAxes();
    // AutoSize goes on last, so that the set-up calls above do not resize a half-built chart.
    FAutoSize = true;
}

TKivBarChart::~TKivBarChart()
{
    // Freeing the bars must neither resize the widget nor call removed(), so AutoSize goes off and
    // the bars forget the chart first.
    FAutoSize = false;
    for (TKivBar *b : FBars)
        b->FChart = nullptr;
    const std::vector<TKivBar *> bars = std::move(FBars);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        FreePart(*it);
}

void TKivBarChart::configureAxes()
{
    TKivGraphAxis &category = GetCategoryAxis();
    TKivGraphAxis &value = GetValueAxis();
    const int n = GetVisibleCount();
    // Every bar gets a slot one unit wide around its number: three visible bars give 0.5 to 3.5.
    // Without bars the range is 0.5 to 1.5, so it is never empty.
    if (category.Minimum() != 0.5 || category.Maximum() != std::max(1, n) + 0.5)
        category.SetRange(0.5, std::max(1, n) + 0.5);
    category.SetTickSpacing(1);
    category.SetLabelSpacing(1);
    category.SetLocation(aoMinimum);
    category.SetShowMaxArrow(false);
    category.SetShowGrid(false);
    if (!category.OnBuildTickList)
        category.OnBuildTickList = [this](TKivGraphAxis &, TKivGraphTickList &List, bool &) {
            buildCategoryTicks(List);
        };
    // The fonts are copied over at each call, so a font set on the category axis alone lasts only
    // until the next layout.
    category.SetTitleFont(value.TitleFont());
    category.SetLabelFont(value.LabelFont());
    value.SetShowGrid(true);
    value.SetGridMajor(true);
    value.OnBuildTickList = nullptr;
}

void TKivBarChart::buildCategoryTicks(TKivGraphTickList &List)
{
    if (!FUseLetters && FLegend.Visible())
        return;
    int k = 0;
    for (TKivBar *bar : FBars) {
        if (!bar->Visible())
            continue;
        // Hidden bars take no number. The count must agree with the VisibleIndex() + 1 that
        // TKivBar::Draw uses, or labels would stand at the wrong bars.
        ++k;
        List.AddLabel(k, FUseLetters ? letter(k) : bar->Text(), taCenter);
    }
}

KIV_CHANGED_SETTER(TKivBarChart, BarGap, double, FBarGap)
KIV_CHANGED_SETTER(TKivBarChart, ZeroBar, bool, FZeroBar)
KIV_CHANGED_SETTER(TKivBarChart, AutoSize, bool, FAutoSize)

void TKivBarChart::SetBarSize(int V)
{
    // Clamping comes before the comparison, so a negative size changes nothing when the size is
    // already 0.
    V = std::max(V, 0);
    if (FBarSize == V)
        return;
    FBarSize = V;
    Changed();
}

void TKivBarChart::SetBarAspect(double V)
{
    V = std::max(V, 0.0);
    if (FBarAspect == V)
        return;
    FBarAspect = V;
    Changed();
}

void TKivBarChart::SetOrientation(TKivBarOrientation V)
{
    if (FOrientation == V)
        return;
    // Each axis object keeps its role and settings; only its direction changes.
    GetCategoryAxis().OnBuildTickList = nullptr;
    // From here GetCategoryAxis() and GetValueAxis() answer for the new direction, so the axes
    // must be swapped before configureAxes() uses them.
    FOrientation = V;
    SwapAxes();
    configureAxes();
    GetCategoryAxis().ClearTickList();
    Changed();
}

void TKivBarChart::SetUseLetters(bool V)
{
    if (FUseLetters == V)
        return;
    FUseLetters = V;
    GetCategoryAxis().ClearTickList();
    Changed();
}

TKivBar *TKivBarChart::AddBar()
{
    TKivBar *bar = AddPart(std::make_unique<TKivBar>());
    // The base now owns the bar. The back pointer and the list entry are set before Changed(), so
    // that a size run started there counts the new bar.
    bar->FChart = this;
    FBars.push_back(bar);
    GetCategoryAxis().ClearTickList();
    Changed();
    return bar;
}

void TKivBarChart::removed(TKivBar *Bar)
{
    // This runs inside the bar's own destructor, so it only drops the pointer and must not free
    // the bar.
    std::erase(FBars, Bar);
    GetCategoryAxis().ClearTickList();
    Changed();
}

int TKivBarChart::GetVisibleCount() const
{
    return int(std::count_if(FBars.begin(), FBars.end(), [](TKivBar *b) { return b->Visible(); }));
}

int TKivBarChart::GetLegendCount() const
{
    return int(std::count_if(FBars.begin(), FBars.end(),
                             [](TKivBar *b) { return b->Visible() && !b->HideFromLegend(); }));
}

void TKivBarChart::PositionAxes()
{
    // Layout runs here: the axis set-up must not start another layout.
    FConfiguring = true;
    configureAxes();
    FConfiguring = false;
    TKivCustomGraph::PositionAxes();
}

void TKivBarChart::AfterDrawPlots(Bitmap32 &Bitmap)
{
    const std::vector<TKivBar *> bars = FBars;
    for (TKivBar *bar : bars)
        if (bar->Visible())
            bar->Draw(Bitmap, false, 0xFFFFFFFFu);
}

void TKivBarChart::RenderGraph(Bitmap32 &Bitmap)
{
    TKivCustomGraph::RenderGraph(Bitmap);
    // The legend lies over everything else.
    FLegend.Draw(Bitmap);
}

void TKivBarChart::AdjustPlotRect(Bitmap32 &Bitmap, TRect &Rect)
{
    if (!FLegend.Visible())
        return;
    FLegend.Measure(Bitmap);
    Rect.Bottom -= FLegend.Height;
}

bool TKivBarChart::CanAutoSize(int &NewWidth, int &NewHeight)
{
    // The chart is laid out in a large trial square. Whatever the plot area leaves over is the
    // room needed around it, and the wanted plot size is added to that.
    constexpr int Trial = 1000;
    const int n = GetVisibleCount();
    const int run = n * FBarSize + int(std::nearbyint(n * FBarGap * FBarSize));
    const int length = int(std::nearbyint(FBarSize * FBarAspect));
    Bitmap32 bitmap;
    bitmap.SetMetrics(&Metrics());
    LayoutPlotArea(bitmap, TRect{0, 0, Trial, Trial});
    // Four vertical bars of size 20 with gap 0.5 and aspect 4 want a plot of 120 by 80. If the
    // trial plot is 950 wide, the widget becomes 1000 - 950 + 120 = 170 wide.
    const int plotW = PlotRect.Right - PlotRect.Left, plotH = PlotRect.Bottom - PlotRect.Top;
    int dw = length;
    if (FOrientation == barVertical) {
        dw = run;
        if (FLegend.Visible())
            dw = std::max(dw, FLegend.Width);
    }
    const int dh = FOrientation == barHorizontal ? run : length;
    // The bitmap behind the control has a largest side.
    const int w = std::clamp(Trial - plotW + dw, 1, Bitmap32::MaxSide);
    const int h = std::clamp(Trial - plotH + dh, 1, Bitmap32::MaxSide);
    if (w != NewWidth || h != NewHeight) {
        NewWidth = w;
        NewHeight = h;
        // The base version is called because this class's own Changed() would ask for another size
        // run.
        TKivCustomGraph::Changed();
    }
    return true;
}

void TKivBarChart::AdjustSize()
{
    AdjustChartSize(*this, FAdjusting);
}

void TKivBarChart::Changed()
{
    TKivCustomGraph::Changed();
    if (FAutoSize && !FConfiguring)
        AdjustSize();
}

void TKivBarChart::ClearAll()
{
    TKivCustomGraph::ClearAll();
    // Freeing a bar runs its destructor, which calls removed() and shortens FBars; that is what
    // ends the loop.
    while (!FBars.empty())
        FreePart(FBars.back());
}

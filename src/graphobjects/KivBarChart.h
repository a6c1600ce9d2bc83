// The bar chart widget: a graph control that draws one bar per visible bar
// along a category axis, vertically or horizontally, with a value axis, a
// grid, optional letters "A", "B", ... naming the bars and a legend box
// along the bottom edge. It sizes itself from the bar thickness, the gap
// between bars and the length of the value axis.
#pragma once

#include "graphobjects/KivChartParts.h"

#include <vector>

class TKivBarChart;

enum TKivBarOrientation { barVertical, barHorizontal };

class TKivBar : public TKivChartItem {
public:
    TKivBar() = default;
    ~TKivBar() override;
    QString ClassName() const override { return QStringLiteral("TKivBar"); }
    double BarValue() const { return FBarValue; }
    void SetBarValue(double V);
    bool HideFromLegend() const { return FHideFromLegend; }
    void SetHideFromLegend(bool V);
    int VisibleIndex() const;
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // The box of the last draw (after the one-pixel widening).
    TRect BoxRect{};

private:
    friend class TKivBarChart;
    TKivBarChart *FChart = nullptr;
    double FBarValue = 0;
    bool FHideFromLegend = false;
};

// The legend box along the bottom edge: a swatch (or the bar's letter) and
// the text of every visible bar not hidden from it.
class TKivBarLegend : public TKivChartLegend {
public:
    explicit TKivBarLegend(TKivBarChart &Chart);
    // The category labels depend on the legend.
    void SetVisible(bool V) override;

    void Measure(Bitmap32 &Bitmap);
    void Draw(Bitmap32 &Bitmap);

private:
    TKivBarChart &FChart;
};

class TKivBarChart : public TKivCustomGraph {
public:
    explicit TKivBarChart(QWidget *Parent = nullptr);
    ~TKivBarChart() override;

    TKivBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TKivBarOrientation V);
    double BarGap() const { return FBarGap; }
    void SetBarGap(double V);
    bool UseLetters() const { return FUseLetters; }
    void SetUseLetters(bool V);
    TKivBarLegend &Legend() { return FLegend; }
    int BarSize() const { return FBarSize; }
    void SetBarSize(int V);
    double BarAspect() const { return FBarAspect; }
    void SetBarAspect(double V);
    bool ZeroBar() const { return FZeroBar; }
    void SetZeroBar(bool V);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);

    TKivBar *AddBar();
    int GetBarCount() const { return int(FBars.size()); }
    TKivBar *GetBar(int Index) const { return FBars[std::size_t(Index)]; }
    int GetVisibleCount() const;
    int GetLegendCount() const;
    TKivGraphAxis &GetValueAxis() { return FOrientation == barVertical ? AxisY() : AxisX(); }
    TKivGraphAxis &GetCategoryAxis() { return FOrientation == barVertical ? AxisX() : AxisY(); }
    TKivGraphAxis &Axis() { return GetValueAxis(); }

    bool CanAutoSize(int &NewWidth, int &NewHeight);
    void AdjustSize();

    void PositionAxes() override;
    void AfterDrawPlots(Bitmap32 &Bitmap) override;
    void RenderGraph(Bitmap32 &Bitmap) override;
    void AdjustPlotRect(Bitmap32 &Bitmap, TRect &Rect) override;
    void Changed() override;
    void ClearAll() override;

private:
    friend class TKivBar;
    void configureAxes();
    void buildCategoryTicks(TKivGraphTickList &List);
    void removed(TKivBar *Bar);

    TKivBarLegend FLegend;
    std::vector<TKivBar *> FBars;
    TKivBarOrientation FOrientation = barVertical;
    double FBarGap = 0.5;
    bool FUseLetters = false;
    int FBarSize = 20;
    double FBarAspect = 4.0;
    bool FZeroBar = false;
    bool FAutoSize = false;
    bool FAdjusting = false;
    bool FConfiguring = false;
};

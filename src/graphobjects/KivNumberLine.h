// The number line widget: a graph control that shows one horizontal axis
// with arrows at both ends and full-height ticks, and nothing else; and the
// plot drawn on it, one interval of the real line as a thick bar with an end
// mark at each end (none, open or closed; circles or interval-notation
// brackets), an arrow where the interval runs past an end of the axis, and
// optionally the end values written above the ends. Neither knows problems:
// the number line object builds the widget, the number-line cursor places a
// point on it.
#pragma once

#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphPart.h"

enum TKivNumberLinePtStyle { nlptNone, nlptOpen, nlptClose };

class TKivNumberLinePlot : public TKivGraphCustomPlot {
public:
    TKivNumberLinePlot();
    QString ClassName() const override { return QStringLiteral("TKivNumberLinePlot"); }

    // The two ends may come in either order; styles and label flags travel
    // with their values.
    double Minimum() const { return FMinimum; }
    void SetMinimum(double V);
    double Maximum() const { return FMaximum; }
    void SetMaximum(double V);
    TKivNumberLinePtStyle MinPointStyle() const { return FMinPointStyle; }
    void SetMinPointStyle(TKivNumberLinePtStyle V);
    TKivNumberLinePtStyle MaxPointStyle() const { return FMaxPointStyle; }
    void SetMaxPointStyle(TKivNumberLinePtStyle V);
    bool MinShowLabel() const { return FMinShowLabel; }
    void SetMinShowLabel(bool V);
    bool MaxShowLabel() const { return FMaxShowLabel; }
    void SetMaxShowLabel(bool V);
    bool ShowLine() const { return FShowLine; }
    void SetShowLine(bool V);
    bool IntervalNotation() const { return FIntervalNotation; }
    void SetIntervalNotation(bool V);
    // The bar is 2 LineHalfWidth + 1 pixels thick; circles are PointSize.
    static constexpr int LineHalfWidth = 2;
    static constexpr int PointSize = 4;
    // An end value as written above its end: up to two decimals.
    static QString LabelText(double V);

    // Draws nothing on a graph that is not a number line, and nothing in the
    // region fill's mask pass (a number line has no regions).
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;

private:
    double FMinimum = 0, FMaximum = 0;
    TKivNumberLinePtStyle FMinPointStyle = nlptNone, FMaxPointStyle = nlptNone;
    bool FMinShowLabel = false, FMaxShowLabel = false;
    bool FShowLine = true, FIntervalNotation = false;
};

class TKivNumberLine : public TKivCustomGraph {
public:
    explicit TKivNumberLine(QWidget *Parent = nullptr);
};

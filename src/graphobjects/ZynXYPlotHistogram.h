// The histogram plot of an XY graph: bars over class intervals whose heights
// come from an array object of the problem, either counted from its raw
// values or read as given, with an optional frequency polygon through the bar
// tops. TZynXYPlotHistogram holds the description, TKivPlotHistogramZyn draws
// it on the graph control.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "graphobjects/ZynXYPlot.h"

class TZynArray;

// One bar: X and Y are the two edges of its class (in either order).
class TZynXyPlotHistogramPoint : public TZynXYPlotDataPoint {
public:
    using TZynXYPlotDataPoint::TZynXYPlotDataPoint;
    TColor FillColor = clTeal;
    TColor LineColor = 0;
    QString DataLabel;

    // The bar's middle; -2147483647 for an empty bar.
    double GetCenter();
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynXYPlotHistogram : public TZynXYPlot {
public:
    explicit TZynXYPlotHistogram(TZynXYGraphBase *Graph);
    QString DataArray;
    bool Relative = false, ShowPolygon = false, DataSet = true, ShowHistogram = true;

    TZynXyPlotHistogramPoint *AddBar(int Index = -1);
    int BarCount() const { return int(FBars.size()); }
    TZynXyPlotHistogramPoint *Bars(int Index) const;

    // The bars' edges and heights as drawn: Lefts, Rights and Heights get one
    // entry per bar (0 for an empty one). Raises when the array is missing,
    // is no array, or an edge or element fails.
    void ComputeBars(std::vector<double> &Lefts, std::vector<double> &Rights, std::vector<double> &Heights);

    QString TypeName() const override { return QStringLiteral("histogram"); }
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;

private:
    TZynXYPointList FBars;
};

class TKivPlotHistogramZyn : public TKivGraphCustomPlot {
public:
    explicit TKivPlotHistogramZyn(TZynXYPlotHistogram *Histogram) : Histogram(Histogram) {}
    QString ClassName() const override { return QStringLiteral("TKivPlotHistogramZyn"); }
    TZynXYPlotHistogram *Histogram;
    std::vector<double> Heights, Lefts, Rights;

    // A histogram that cannot be computed draws nothing; the rest of the
    // graph is drawn.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
};

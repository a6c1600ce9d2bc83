// The plots of an XY graph, read from its "plot" children by their "type":
// a function of x, a parametric curve in t, a line a x + b y = c, points
// given by expressions (arrays spread into several points) and a normal
// density with its sigma markers. Every value is an expression evaluated
// while the graph's control is drawn, through the callbacks of the graph
// framework's function and scatter plots. The histogram is in
// ZynXYPlotHistogram.h.
#pragma once

#include "graphobjects/ZynXYGraphComponent.h"
#include "platform/GraphDrawing.h"

#include <QSet>
#include <exception>
#include <memory>
#include <vector>

class TKivGraphFunction;
class TKivGraphScatter;
class TZynAuthorData;
class TZynXYInteraction;
class TZynPlotMarker;
enum class TZynLinkKind;

class TZynXYPlot : public TZynXYGraphComponent {
public:
    explicit TZynXYPlot(TZynXYGraphBase *Graph);
    ~TZynXYPlot() override;

    TColor LineColor = 0;
    TKivGRLineStyle LineStyle = grSolid;
    bool NoRegion = false;
    TColor ShiftColor = 0;
    bool ArrowBegin = false, ArrowEnd = false;

    // The "type" the plot is written with.
    virtual QString TypeName() const = 0;
    virtual bool IsDataPlot() const { return false; }
    virtual void SaveBasePoints() {}
    virtual void GetPointsAtX(bool UseBase, std::vector<TKivGraphPt> &Points, double X) { Points.clear(); }
    virtual void GetPointsAtY(bool UseBase, std::vector<TKivGraphPt> &Points, double Y) { Points.clear(); }
    // The plot's "Interaction" child; none when it has none.
    TZynXYInteraction *Interaction() const { return FInteraction.get(); }
    // An interaction that offers the student something.
    bool HasInteraction() const;
    // The marker of that kind, source, link kind and (nearly) that value;
    // a new one, coloured by the caller, when there is none.
    TZynPlotMarker *AddMarker(int Kind, TZynXYPlot *Source, TZynLinkKind LinkKind, double Value);
    void ClearMarkers();
    int MarkerCount() const { return int(FMarkers.size()); }
    TZynPlotMarker *Markers(int Index) const { return FMarkers.at(std::size_t(Index)).get(); }

    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    // Lists the expressions the plot is drawn from, as Where's ("G1 plot 2"),
    // for the load to try.
    virtual void ListAuthorData(TZynAuthorData &Data, const QString &Where) {}
    // Lists the limits and steps of the interaction's parameters ("G1 plot 2
    // param A inc"), each a number the slider can use.
    void ListInteractionAuthorData(TZynAuthorData &Data, const QString &Where);

    // The plot made from a "type" name; none for a type not in the list.
    static std::unique_ptr<TZynXYPlot> Create(const QString &Type, TZynXYGraphBase *Graph);

protected:
    TColor PlotColor(TColor C) const;
    // Colour, line style, region, visibility and hint of a part.
    void StylePart(TKivGraphFunction &Part) const;

private:
    std::unique_ptr<TZynXYInteraction> FInteraction;
    std::vector<std::unique_ptr<TZynPlotMarker>> FMarkers;
};

// A function of x (Fx), or of t (Xt, Yt): every other free name is refused
// when the expression is parsed.
class TZynXYPlotFunc : public TZynXYPlot {
public:
    explicit TZynXYPlotFunc(TZynXYGraphBase *Graph);
    TZynExpression Fx, Min, Max;
    bool CustomLimits = false;
    double CurrentX = 0;

    QString TypeName() const override { return QStringLiteral("function"); }
    bool CalcPoint(TKivGraphPt &Point, double X);
    void GetRange(double &Min, double &Max, int &Count);
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;
};

class TZynXYPlotParam : public TZynXYPlot {
public:
    explicit TZynXYPlotParam(TZynXYGraphBase *Graph);
    TZynExpression Xt, Yt, Min, Max;
    double CurrentT = 0;

    QString TypeName() const override { return QStringLiteral("parametric"); }
    bool CalcPoint(TKivGraphPt &Point, double T);
    void GetRange(double &Min, double &Max, int &Count);
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;
};

class TZynXYPlotLinear : public TZynXYPlot {
public:
    explicit TZynXYPlotLinear(TZynXYGraphBase *Graph);
    TZynExpression A, B, C;

    QString TypeName() const override { return QStringLiteral("linear"); }
    // With OfY the point's x at y = V, else its y at x = V.
    bool CalcPoint(TKivGraphPt &Point, double V, bool OfY);
    // The ends of the line on the graph's axis ranges.
    bool GetEndPoints(TKivGraphPt &P1, TKivGraphPt &P2);
    // Whether the line is drawn as x = f(y): |a / b| >= 1, or b = 0.
    bool DrawnAsFofY();
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;
};

class TZynXYPlotData : public TZynXYPlot {
public:
    explicit TZynXYPlotData(TZynXYGraphBase *Graph);
    int Symbols = 0;
    bool FillSymbol = true;
    TColor SymbolColor = 0, SymbolBackground = clWhite;
    bool SymbolBackgroundGiven = false;
    bool DrawLines = true;
    int SymbolSize = 2;

    QString TypeName() const override { return QStringLiteral("data"); }
    bool IsDataPlot() const override { return true; }
    TZynXYPlotDataPoint *AddPoint(int Index = -1);
    int PointCount() const { return int(FPoints.size()); }
    TZynXYPlotDataPoint *Points(int Index) const { return FPoints[std::size_t(Index)].get(); }
    int EvaluatedCount();
    TKivGraphPt EvaluatedPoints(int Index);
    int BasePointCount() const { return int(FBasePoints.size()); }
    TKivGraphPt BasePointAt(int Index) const { return FBasePoints.at(std::size_t(Index)); }

    void SaveBasePoints() override;
    void GetPointsAtX(bool UseBase, std::vector<TKivGraphPt> &Points, double X) override;
    void GetPointsAtY(bool UseBase, std::vector<TKivGraphPt> &Points, double Y) override;
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;
    void Reset() override { FCache.clear(); }

private:
    void evaluate();
    // An "[Error] " line for the author naming the graph, the plot and the
    // point (counted from 1) that cannot be evaluated, unless the load told
    // of that point.
    void reportPointError(int Index, const std::exception &Error) const;
    // The graphers on the graph whose rules refer to this plot: what it
    // leaves out may be why a drawing fails them.
    void failGraphersUsingIt() const;
    const std::vector<TKivGraphPt> &cache();

    TZynXYPointList FPoints;
    std::vector<TKivGraphPt> FCache, FBasePoints;
    bool FEvaluated = false;
    // The points (counted from 1) the load told of.
    QSet<int> FToldAtLoad;
};

struct TZynNormalMarker {
    bool ShowLine = false;
    TColor LineColor = 0;
    TKivGRLineStyle LineStyle = grSolid;
    bool LabelTick = false, IncludeMu = false;
    int Offset = 0;
};

class TZynXYPlotNormal : public TZynXYPlot {
public:
    explicit TZynXYPlotNormal(TZynXYGraphBase *Graph);
    TZynExpression Mu, Sd, Min, Max, X1Value, X2Value;
    bool CustomLimits = false;
    QString X1Format, X2Format;
    // SigNeg3, SigNeg2, SigNeg1, Mu, Sig1, Sig2, Sig3, X1, X2: the written order.
    enum Marker { SigNeg3, SigNeg2, SigNeg1, MuMark, Sig1, Sig2, Sig3, X1, X2, MarkerCount };
    TZynNormalMarker Markers[MarkerCount];

    QString TypeName() const override { return QStringLiteral("normal"); }
    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void ListAuthorData(TZynAuthorData &Data, const QString &Where) override;

private:
    void drawMarker(TKivCustomGraph &Control, const TZynNormalMarker &M, const QString &Text, double X);
    double density(double X);
};

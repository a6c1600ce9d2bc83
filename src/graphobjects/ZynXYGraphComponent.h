// What an author places on an XY graph: the common base of every graph
// component (plots too), text labels with symbols and axis guide lines,
// shaded regions filled from a seed point, and filled polygons whose colours
// may follow a condition. Positions and points are expressions of the answer
// language, evaluated each time the graph's control is built.
#pragma once

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "platform/Color.h"
#include "platform/KivGraphPt.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TKivCustomGraph;
class TZynAuthorData;
class TZynProblem;
class TZynSDGrapher;
class TZynXYGraphBase;
class XmlNode;

// Units of a label's position.
enum class TZynXYLabelUnits { Plot, Graph, Intersect, XTick, YTick };

// The name tables of the elements, written with these spellings and read
// ignoring case.
namespace ZynXYNames {
const QStringList &Units();
const QStringList &VAligns();
const QStringList &HAligns();
const QStringList &Symbols();
const QStringList &LineStyles();
} // namespace ZynXYNames

// The attribute readers and writers the graph's elements share: an
// attribute's text, a text written, and "1" written only when On.
QString XYAttr(const XmlNode &Element, const char *Name);
void XYSetAttr(XmlNode &Element, const char *Name, const QString &Value);
void XYSetFlag(XmlNode &Element, const char *Name, bool On);

// An integer attribute kept within Min .. Max: a value outside takes the
// nearer bound with a "[Warning]" line (none without a problem).
int XYAttrInRange(const XmlNode &Element, const char *Name, int Default, int Min, int Max, TZynProblem *Problem);
// "symbolbg", the fill of a symbol: read with whether the author gave it,
// written when it is not white or was given (so that a white given stays so).
TColor XYReadSymbolBackground(const XmlNode &Element, bool &Given);
void XYWriteSymbolBackground(XmlNode &Element, TColor Background, bool Given);
// What a filled symbol ("fillsymbol") is filled with: the background the
// author chose, or without one the symbol's own colour, so that a filled
// point reads as a solid dot and not as a white ring like an open one.
TColor XYSymbolFill(TColor Background, bool Given, TColor SymbolColor);

// Pixel sizes and offsets an author gives are kept within these.
constexpr int XYMaxSymbolSize = 100, XYMaxOffset = 4096;

// An expression of a graph: variable references expanded before parsing, a
// blank text evaluating to 0.
TZynExpression GraphExpression(TZynProblem *Problem, const QString &Text = {});
// Evaluates in the problem the graph belongs to now.
Variant EvaluateIn(TZynExpression &Expression, TZynProblem *Problem);
// The x part of a value (the first element of an ordered pair) and its y part.
double PairX(const Variant &V);
double PairY(const Variant &V);
// Element J of an array value, NaN past its end; any other value stands for
// itself.
double ElementAt(const Variant &V, int J);
// Sets Value to the expression's value; leaves it unchanged when that fails.
void EvaluateInto(TZynExpression &Expression, TZynProblem *Problem, double &Value);
// Lists a graph's expression as Where ("G1 plot 1 fx") for the load to try,
// parsed as the graph parses it: in Problem, with its own handlers.
void ListGraphExpression(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem);
// The same for an expression whose value is a number (or a list of them).
void ListGraphNumber(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem);
// Lists a setting the graph's axes are built from ("G1 xaxis max"): one that
// cannot be worked out at the load is told too, as the axis would run
// elsewhere.
void ListGraphSetting(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem);
// Lists a spacing the author gave ("G1 xaxis tickspacing", "NC1 increment"):
// one that is not more than 0 spaces nothing and is told as a warning, its
// words after "is not more than 0; " saying what is used instead. A blank
// one, or one that cannot be worked out (told as a setting), is not.
void ListGraphSpacing(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem,
                      const QString &Instead);
// Lists an axis's ends ("G1 xaxis min" and its max): a min above the max is
// told; the axis takes the two swapped (AxisEnds).
void ListGraphRange(TZynAuthorData &Data, const QString &Where, TZynExpression &Min, TZynExpression &Max,
                    TZynProblem *Problem);
// Lists a coordinate of something the graph places ("G1 label 1 x"): one
// that refers to the graph's plots, drawn objects or earlier points
// ("@DEM.YIntercept", "@1.x") is known only as the graph is drawn and is
// read; any other is worked out as ListGraphNumber does. Given the axis
// (Min to Max, named Axis), a value that lies more than a thousand times the
// axis's length off it cannot be drawn: it is told, and Failed.
// Lists each point of drawn objects ("G1 object 1 (line) point 1 x"): a
// point is a number, or with useexpr an expression; one that is neither
// would be drawn at the origin. Kind names the list ("object", "answer
// object"), Unreadable says what becomes of the object, and Failed is
// called with the object whose point failed.
class TZynXYGraphEditObject;
void ListDrawnPoints(TZynAuthorData &Data, const QString &Owner, const QString &Kind,
                     const std::vector<TZynXYGraphEditObject *> &Objects, const QString &Unreadable,
                     std::function<void(TZynXYGraphEditObject &)> Failed = {});

void ListGraphPlace(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem,
                    TZynExpression *Min = nullptr, TZynExpression *Max = nullptr, const QString &Axis = {},
                    std::function<void()> Failed = {});
// Whether X lies more than a thousand times the length of the axis from Lo
// to Hi off it: too far to be drawn.
bool FarOffAxis(double X, double Lo, double Hi);
// A spacing as the graph uses it: one not more than 0, or endless, is none (0).
double GraphSpacing(double Value);
// An axis's ends as the graph uses them: the lower first.
void AxisEnds(double &Min, double &Max);
// Why Step cannot be the step a cursor's keys move its point by along an
// axis from Lo to Hi (the lower first), in words that follow the quoted step
// ("is not more than 0"); empty when it can. The point stops only at
// multiples of its step: a step so fine that the keys would not move it, or
// so wide that fewer than two of its multiples lie on the axis, leaves the
// student no way along it. Axis names it ("line", "x axis").
QString CursorStepFault(double Step, double Lo, double Hi, const QString &Axis);
// Whether a point that stops only at multiples of Step on the axis from Lo
// to Hi can stand at X (within Tolerance, FloatEquals'); a Step of 0 stops
// anywhere on the axis.
bool CursorStepReaches(double X, double Step, double Lo, double Hi, double Tolerance);

class TZynXYGraphComponent {
public:
    explicit TZynXYGraphComponent(TZynXYGraphBase *Graph);
    virtual ~TZynXYGraphComponent();
    TZynXYGraphComponent(const TZynXYGraphComponent &) = delete;
    TZynXYGraphComponent &operator=(const TZynXYGraphComponent &) = delete;

    bool Visible = true;
    // The load found it cannot be drawn (told to the author): it is not.
    bool LeftOut = false;
    // The component's name within its graph (plots are found by it).
    QString Label;
    // Shown as the part's hint.
    QString Title;

    TZynXYGraphBase *GetGraph() const { return FGraph; }
    TZynProblem *Problem() const;

    virtual QString GetDescription() const = 0;
    virtual void AddToGraph(TKivCustomGraph &Control) {}
    virtual void SaveToXML(XmlNode &Element) const;
    virtual void LoadFromXML(const XmlNode &Element);
    // Drops cached evaluated values.
    virtual void Reset() {}

protected:
    // The title with references expanded and trimmed.
    QString ExpandedTitle() const;
    // Writes the two log lines of a failure: the heading and the reason.
    void LogFailure(const QString &Heading, const std::exception &E) const;
    Variant Eval(TZynExpression &Expression) const { return EvaluateIn(Expression, Problem()); }

private:
    TZynXYGraphBase *FGraph;
};

// A point given by two expressions: of a shape, a data plot or a histogram
// bar ("pt" with "x" and "y").
class TZynXYPlotDataPoint {
public:
    explicit TZynXYPlotDataPoint(TZynXYGraphComponent *Owner);
    virtual ~TZynXYPlotDataPoint() = default;

    TZynXYGraphComponent *Owner() const { return FOwner; }
    TZynExpression X, Y;

    // Both texts are blank.
    bool IsEmpty() const;
    virtual void SaveToXML(XmlNode &Element) const;
    virtual void LoadFromXML(const XmlNode &Element);

private:
    TZynXYGraphComponent *FOwner;
};

using TZynXYPointList = std::vector<std::unique_ptr<TZynXYPlotDataPoint>>;

// Appends a point at Index (at the end when negative) and returns it.
TZynXYPlotDataPoint *InsertPoint(TZynXYPointList &Points, std::unique_ptr<TZynXYPlotDataPoint> Point, int Index);
// Reads the "pt" children of the "data" children of an element (of the
// first one only when FirstOnly), each into a point Add makes.
void ReadPoints(const XmlNode &Element, const std::function<TZynXYPlotDataPoint *()> &Add, bool FirstOnly = false);
// Writes one "data" child with a "pt" for every point that is not empty.
void WritePoints(XmlNode &Element, const TZynXYPointList &Points);
// Lists the coordinates of the points as Where's ("G1 plot 2 point 3 x"),
// each placed as ListGraphPlace places it; Failed is told the point (counted
// from 1) whose coordinate cannot be used.
void ListGraphPoints(TZynAuthorData &Data, const QString &Where, const TZynXYPointList &Points, TZynProblem *Problem,
                     const std::function<void(int)> &Failed = {});
// "{x, y}, {x, y}" cut with "..." once the text is longer than 50 characters.
QString DescribePoints(const TZynXYPointList &Points);

class TZynXYLabel : public TZynXYGraphComponent {
public:
    explicit TZynXYLabel(TZynXYGraphBase *Graph);
    ~TZynXYLabel() override;

    TColor LabelColor = 0;
    QString Text;
    TZynExpression X, Y;
    TZynXYLabelUnits Units = TZynXYLabelUnits::Plot;
    int VAlign = 0; // Top, Bottom, Middle
    int HAlign = 0; // Left, Right, Center
    int Symbol = 0; // None .. Triangle
    TColor SymbolColor = 0;
    TColor SymbolBackground = clWhite;
    bool SymbolBackgroundGiven = false;
    bool FillSymbol = false;
    int SymbolSize = 2;
    bool Formula = false, InterpretFunctions = false;
    bool ExtendX = false, ExtendY = false;
    bool LabelXAxis = false, LabelYAxis = false;
    QString PlotInt1, PlotInt2;
    QString LabelXText, LabelYText;
    // On an XY graph: the hidden grapher through which the position may
    // refer to the graph's plots and to drawn objects ("@DEM.YIntercept",
    // "@SDG1:E.X"); none on a number line.
    std::unique_ptr<TZynSDGrapher> Resolver;

    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynXYRegion : public TZynXYGraphComponent {
public:
    explicit TZynXYRegion(TZynXYGraphBase *Graph);

    TColor Color = 255;
    TZynExpression X, Y;
    int XOff = 0, YOff = 0;

    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynXYShape : public TZynXYGraphComponent {
public:
    explicit TZynXYShape(TZynXYGraphBase *Graph);

    TColor FillColor = 0, LineColor = 0;
    TZynExpression Condition;
    TColor CondFillColor = 0, CondLineColor = 0;

    TZynXYPlotDataPoint *AddPoint(int Index = -1);
    int PointCount() const { return int(FPoints.size()); }
    TZynXYPlotDataPoint *Points(int Index) const { return FPoints[std::size_t(Index)].get(); }
    // The evaluated points (evaluated first when the cache is empty).
    int EvaluatedCount();
    TKivGraphPt EvaluatedPoint(int Index);

    QString GetDescription() const override;
    void AddToGraph(TKivCustomGraph &Control) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    void Reset() override { FCache.clear(); }

private:
    void evaluate();
    // A grapher bound to the problem and the graph, with the graph's plots as
    // its available objects; references whose name is a number n stand for
    // the n-th point evaluated so far: ".x", ".y", or the pair without a
    // property.
    std::unique_ptr<TZynSDGrapher> makeResolver();

    TZynXYPointList FPoints;
    std::vector<TKivGraphPt> FCache;
};

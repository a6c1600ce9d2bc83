// How a student may explore one plot of an XY graph: the "Interaction" child
// of a plot says whether markers may be set at an x or a y value, which plots
// (also on other graphs) repeat those markers, and which problem variables
// are parameters the student may change between limits.
#pragma once

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "platform/Color.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class XmlNode;
class TZynXYGraph;
class TZynXYPlot;
class TZynXYInteraction;
class TZynNamedObject;
class TKivCustomGraph;

// One variable the student may change: its limits and step are expressions
// of the graph's problem.
class TZynXYParam {
public:
    explicit TZynXYParam(TZynXYInteraction *Interaction);
    TZynXYInteraction *Interaction;
    QString VarName;
    TZynExpression Min, Max, Inc;
    // Looked up and kept by the interactions window; none until then.
    TZynNamedObject *Variable = nullptr;
    // The window's working state: the value before and after a change.
    Variant CurrentValue, PendingValue;
};

// The finest step a parameter's slider takes: a step not more than this
// (0, below 0, 10^-300) is none, and the slider moves by about 1.
constexpr double FinestParamStep = 1e-12;
// Why Inc cannot be a parameter's step, in words that follow the quoted
// step ("is not more than 0; ..."); empty when it can.
QString ParamStepFault(double Inc);
// The steps of a parameter's slider from Min to Max (the lower first) by
// Inc, within 0 .. MaxSteps: one a unit where Inc is no step.
double ParamSteps(double Min, double Max, double Inc, int MaxSteps);

// How a link names a plot and which coordinate carries over to it.
enum class TZynLinkKind { XX = 0, YY = 1, XY = 2, YX = 3 };

struct TZynPlotLinkInfo {
    TZynXYGraph *Graph = nullptr;
    TZynXYPlot *Plot = nullptr;
    TZynLinkKind Kind = TZynLinkKind::XX;
    int Index = -1;
    QString PlotName, GraphName;
};

class TZynXYInteraction {
public:
    explicit TZynXYInteraction(TZynXYGraph *Graph);
    ~TZynXYInteraction();

    bool XAxis = false, YAxis = false;
    // Link texts in document order: "[graph:]plot[.XX|.YY|.XY|.YX]".
    QStringList PlotLinks;
    TZynXYGraph *Graph;
    QString AfterReport, BeforeReport;

    int ParamCount() const { return int(FParams.size()); }
    TZynXYParam *Params(int Index) const { return FParams.at(std::size_t(Index)).get(); }
    // A new parameter at Index; appended when Index is negative or too large.
    TZynXYParam *AddParam(int Index = -1);
    // Nothing to offer the student: no axis and no parameter (links alone
    // do not count, so an interaction of links alone is not saved).
    bool IsEmpty() const;
    int LinkCount() const { return int(PlotLinks.size()); }
    bool GetLink(int Index, TZynPlotLinkInfo &Info) const;
    void RemoveBrokenLinks();

    void LoadFromXML(const XmlNode &Element);
    // Links whose plot cannot be found are left out.
    void SaveToXML(XmlNode &Element) const;

private:
    std::vector<std::unique_ptr<TZynXYParam>> FParams;
};

// A value marked on a plot by the interactions window: a dot on the curve
// at an x (Kind 0) or a y (Kind 1) with guide lines to both axes. A marker
// with a source plot was set there and is carried over by its link kind.
class TZynPlotMarker {
public:
    double Value = 0;
    int Kind = 0;
    TColor Color = 0;
    TZynXYPlot *SourcePlot = nullptr;
    TZynLinkKind LinkKind = TZynLinkKind::XX;
};

// Draws the markers of the data plot Plot on Control (the plot's points are
// current).
void DrawPlotMarkers(TZynXYPlot &Plot, TKivCustomGraph &Control);

// Parses one link text on Graph (the graph whose plot holds the link). True
// when the named plot is found.
bool ParsePlotLink(TZynXYGraph *Graph, const QString &Text, TZynPlotLinkInfo &Info);

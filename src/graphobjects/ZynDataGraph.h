// The data graph of an XY graph ("datagraph"): the array objects a student
// may plot with the data grapher, as time series against one X series or as
// a scatter diagram of two series. The document holds the series; the mode
// and the choices are the window's and are not stored.
#pragma once

#include "platform/Color.h"

#include <QString>

#include <memory>
#include <vector>

class XmlNode;
class TKivCustomGraph;
class TKivGraphScatter;
class TZynArray;
class TZynXYGraph;

class TZynDataGraphSet {
public:
    QString ArrayName;
    double Min = 0, Max = 0, Inc = 0;
    QString Format;
    // Chosen by the window: whether the series is plotted, and on which axis
    // (0 the Y axis, 1 the right one, any other none).
    bool Shown = false;
    int Axis = 0;

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;
};

class TZynDataGraph {
public:
    explicit TZynDataGraph(TZynXYGraph *Graph);
    ~TZynDataGraph();

    TZynXYGraph *Graph;
    TZynDataGraphSet XSeries;
    // The most series the window offers at once.
    int NumberSets = 5;
    // 0 nothing, 1 time series on one axis, 2 time series on their own
    // axes, 3 a scatter diagram of ScatterY against ScatterX.
    int Mode = 0;
    int ScatterX = 0, ScatterY = 0;
    bool ScatterLines = false;

    int YSeriesCount() const { return int(FYSeries.size()); }
    TZynDataGraphSet *YSeriesAt(int Index) const { return FYSeries.at(std::size_t(Index)).get(); }
    // A new series at Index; appended when Index is negative or too large.
    TZynDataGraphSet *AddYSeries(int Index = -1);
    // No Y series and no X array named: nothing to plot, not written.
    bool IsEmpty() const;
    void ClearSelection();
    void SelectSeries(int Index, int Axis);

    // Puts the chosen series on Control by Mode, and sets its axes for
    // them; nothing for mode 0. Series whose arrays are missing are left out.
    void DrawSeries(TKivCustomGraph &Control);
    // The colour of the K-th series drawn (from 1): five colours in turn.
    TColor SeriesColor(int K) const;
    // The arrays of the last drawing (empty: none found).
    QString XArray, YArray;

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;

private:
    TZynArray *findArray(const QString &Name) const;
    // A scatter of YName against XName, looked up anew at every draw, so a
    // scatter never holds an array that is gone.
    TKivGraphScatter *addScatter(TKivCustomGraph &Control, const QString &XName, const QString &YName);

    std::vector<std::unique_ptr<TZynDataGraphSet>> FYSeries;
};

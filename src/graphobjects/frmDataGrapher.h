// "Data Grapher": the small tool window in which a student chooses which
// number series of an XY graph's data graph are plotted, and how: one or two
// time series each on its own axis, several time series on one axis, or a
// scatter diagram of one series against another. The series are listed by
// the descriptions of their arrays; "Plot" hands the choice to the data graph
// and rebuilds the graph, "Reset" plots nothing again.
#pragma once

#include "engine/ZynGraphToolWindows.h"
#include "graphobjects/ZynXYGraphControl.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TZynDataGraph;
class TZynXYGraph;

class TfrmDataGrapher : public QWidget, public TZynToolWindow {
public:
    TfrmDataGrapher();

    TZynToolWindowKind Kind() const override { return TZynToolWindowKind::DataGrapher; }
    void SetGraph(TZynNamedObject *Graph, QWidget *Control) override;
    void Show() override;

    QWidget *pnlTop, *pnlMain, *pnlBottom;
    QRadioButton *radTimeSeries2, *radTimeSeries, *radScatter;
    QCheckBox *chbPlotLines;
    QPushButton *btnReset, *btnCancel, *btnPlot;

    // The series listed, by the description of its array.
    QStringList SeriesNames() const;
    // The list boxes of the rows shown, top to bottom.
    std::vector<QComboBox *> Rows() const;

    void BuildRows();
    void Plot();
    void Reset();

protected:
    // Escape closes the window, as Close does.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    TZynDataGraph *dataGraph() const;
    void seriesRows(int Count, const QString &Label);
    QComboBox *addBox(int Top, int Selection, int Tag);
    void seriesChosen(int Tag, int Index);
    void updatePlotButton();
    // The Y series at a list position (from 1); -1 for "None".
    int seriesAt(int Position) const;

    TZynXYGraph *FGraph = nullptr;
    QPointer<TZynXYGraphControl> FGraphControl;
    // The listed series: their descriptions and their indices in the data graph.
    QStringList FNames;
    std::vector<int> FSeries;
    int FScatterX = 0, FScatterY = 0;
    std::vector<int> FSelections;
};

// "Graph Interactions": the small tool window in which a student explores an
// XY graph. It lists the graph's interactive curves; for the chosen one it
// offers a slider per parameter (a problem variable the author lets the
// student change between limits) and, where the author allows it, lists of
// the curve's x or y values to mark on it and on its linked curves. Releasing
// a slider moves the curves to the new values in a short animation; "Reset
// Graph" puts every variable and mark back.
//
// The graph, and so the answers checked against its variables, follow the
// slider however it moves: let go after a drag or a press on its track, or
// moved by the mouse wheel or the keys (it takes the focus by Tab or a click).
// While the mouse holds it down the value shown follows and the graph waits
// for the release.
//
// The animation processes pending events before it starts, so the window,
// its graph's control or the step may be gone when it goes on: it stops
// cleanly then, and a release during an animation starts no second one.
#pragma once

#include "engine/ZynGraphToolWindows.h"
#include "graphobjects/ZynGraphToolWindowMaker.h"
#include "graphobjects/ZynXYGraphControl.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class TZynXYGraph;
class TZynXYParam;
class TZynXYPlot;

// A slider that tells when the mouse lets go of it, and whether the mouse
// holds it down (a drag, or a press on its track that steps it).
class TZynParamSlider : public QSlider {
public:
    explicit TZynParamSlider(QWidget *Parent);
    std::function<void()> OnMouseUp;
    bool MouseHeld() const { return FMouseHeld; }

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    bool FMouseHeld = false;
};

class TfrmInteractions : public QWidget, public TZynToolWindow {
public:
    // The slider's steps are kept within this many.
    static constexpr int MaxSteps = 100000;

    explicit TfrmInteractions(TZynToolWindowPacing Pacing = {});
    ~TfrmInteractions() override;

    TZynToolWindowKind Kind() const override { return TZynToolWindowKind::GraphInteractions; }
    void SetGraph(TZynNamedObject *Graph, QWidget *Control) override;
    void Show() override;
    void Discard() override;

    QWidget *pnlTop, *pnlMain, *pnlBottom;
    QLabel *lblSelect;
    QListWidget *lbxPlots;
    QPushButton *btnResetGraph, *btnClose;

    TZynXYGraph *Graph() const { return FGraph; }
    TZynXYGraphControl *GraphControl() const { return FGraphControl.data(); }
    // The curve chosen in the list; none when nothing is chosen.
    TZynXYPlot *SelectedPlot() const;
    // One row per parameter shown, in the interaction's order.
    int RowCount() const { return int(FRows.size()); }
    TZynParamSlider *Slider(int Row) const { return FRows.at(std::size_t(Row)).Slider; }
    QLabel *ValueLabel(int Row) const { return FRows.at(std::size_t(Row)).Value; }
    // A dead slider (its limits could not be evaluated) does nothing.
    bool RowIsLive(int Row) const { return FRows.at(std::size_t(Row)).Live; }
    // The lists of values to mark (none when the curve offers none).
    QComboBox *XValues() const { return FXValues; }
    QComboBox *YValues() const { return FYValues; }
    bool Animating() const { return FAnimating; }

    // Rebuilds the parameter panel for the chosen curve.
    void BuildPanel();
    void SliderChanged(int Row);
    // Moves the graph to where the sliders stand when they moved since; after
    // an animation that is still running.
    void SliderReleased();
    // Marks the value at Index of the x (Kind 0) or y (Kind 1) list.
    void ValueChosen(int Kind, int Index);
    void ResetGraph();

private:
    struct Row {
        QPointer<TZynParamSlider> Slider;
        QPointer<QLabel> Value;
        int Param = -1;
        bool Live = true;
    };
    TZynXYParam *paramAt(int Index) const;
    // The value the slider stands for: min + (max - min) * position / steps.
    bool sliderValue(const Row &R, double &Value) const;
    void applyChanges();
    void queueFollow();
    std::vector<TZynXYGraph *> linkedGraphs() const;
    void rebuildLinked();
    void rebuildOwn();
    void addValueList(int Kind, int &Y, int Width, int &Right);

    TZynToolWindowPacing FPacing;
    TZynXYGraph *FGraph = nullptr;
    QPointer<TZynXYGraphControl> FGraphControl;
    std::vector<TZynXYPlot *> FCurves;
    std::vector<Row> FRows;
    QComboBox *FXValues = nullptr, *FYValues = nullptr;
    bool FBuilding = false, FAnimating = false;
    // A move of a slider waits for the event loop, so that a burst of wheel
    // turns or key repeats makes one animation; one asked for during an
    // animation runs after it.
    bool FFollowQueued = false, FFollowAfterAnimation = false;
    // Cleared when the window goes, so that an animation that let events
    // run can tell.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

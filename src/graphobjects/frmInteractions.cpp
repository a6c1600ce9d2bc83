/*
 * Shows sliders for the parameters of a curve's interaction and moves the curve, with the linked
 * graphs, to the values chosen. SetGraph lists the curves and BuildPanel makes the rows; a moved
 * slider stores a PendingValue through SliderChanged, and SliderReleased compares it with the
 * current value and starts applyChanges, which takes the variables there in eleven frames. Events
 * are handled between the frames, so FAnimating holds back a second run and FAlive tells the
 * running one that the window has gone. ResetGraph restores the variables and clears the markers
 * that ValueChosen adds.
 */
#include "graphobjects/frmInteractions.h"

#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/ChartObjectSupport.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYInteraction.h"
#include "graphobjects/ZynXYPlot.h"
#include "objects/ZynVariable.h"
#include "platform/Clock.h"
#include "platform/Color.h"
#include "platform/Prompt.h"
#include "utils/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

const QColor TextBlue(40, 40, 240);

bool sameValue(double A, double B)
{
    // Values as the student sees them: single precision, within 0.0001 of
    // the smaller.
    const float a = float(A), b = float(B);
    // For 100 and 100.005 the difference of 0.005 is within 0.01, so they are the same; 100 and
    // 100.02 are not. When one value is zero the tolerance is zero too, so only zero equals it.
    return std::fabs(a - b) <= 1e-4f * std::min(std::fabs(a), std::fabs(b));
}

// An error in the expression passes through as an exception: BuildPanel catches it for each limit,
// and the callers of sliderValue catch it for each row.
double evaluate(TZynExpression &E, TZynProblem *Problem)
{
    return EvaluateIn(E, Problem).ToDouble();
}

} // namespace

TZynParamSlider::TZynParamSlider(QWidget *Parent) : QSlider(Qt::Horizontal, Parent) {}

void TZynParamSlider::mousePressEvent(QMouseEvent *Event)
{
    // Held before the press steps the value, so that the step waits for the release.
    FMouseHeld = true;
    QSlider::mousePressEvent(Event);
}

void TZynParamSlider::mouseReleaseEvent(QMouseEvent *Event)
{
    // The base class goes first so that the slider has its final value when OnMouseUp reads it.
    // With another button still down the slider counts as held, and the last release does the
    // work.
    QSlider::mouseReleaseEvent(Event);
    if (Event->buttons() != Qt::NoButton)
        return;
    // Cleared before the callback, since SliderReleased does nothing while a slider reports that
    // it is held.
    FMouseHeld = false;
    if (OnMouseUp)
        OnMouseUp();
}

TfrmInteractions::TfrmInteractions(TZynToolWindowPacing Pacing)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), FPacing(std::move(Pacing))
{
    QVBoxLayout *layout = SetUpToolWindow(*this, QStringLiteral("Graph Interactions"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    pnlTop = new QWidget(this);
    pnlTop->setFixedHeight(65);
    lblSelect = new QLabel(QStringLiteral("Select a curve"), pnlTop);
    lblSelect->move(6, 9);
    lbxPlots = new QListWidget(pnlTop);
    lbxPlots->setGeometry(96, 8, 289, 49);
    pnlMain = new QWidget(this);
    pnlBottom = new QWidget(this);
    pnlBottom->setFixedHeight(40);
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->addStretch();
    btnResetGraph = new QPushButton(QStringLiteral("Reset Graph"), pnlBottom);
    btnClose = new QPushButton(QStringLiteral("Close"), pnlBottom);
    buttons->addWidget(btnResetGraph);
    buttons->addWidget(btnClose);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlMain, 1);
    layout->addWidget(pnlBottom);
    resize(397, 200);

    // A newly selected curve has its own parameters, so the whole panel is rebuilt. SetGraph
    // blocks this signal while it fills the list and calls BuildPanel itself.
    QObject::connect(lbxPlots, &QListWidget::currentRowChanged, this, [this](int) { BuildPanel(); });
    QObject::connect(btnResetGraph, &QPushButton::clicked, this, [this] { ResetGraph(); });
    QObject::connect(btnClose, &QPushButton::clicked, this, [this] { hide(); });
}

// The flag is shared with a running applyChanges, whose own copy of the pointer outlives the
// window; it learns there that no member may be touched any more.
TfrmInteractions::~TfrmInteractions()
{
    *FAlive = false;
}

// Gets rid of the window, at once when no animation runs, so the caller must not use the pointer
// afterwards. During an animation it is only marked as gone and hidden, and applyChanges stops at
// its next check of the flag.
void TfrmInteractions::Discard()
{
    if (!FAnimating) {
        delete this;
        return;
    }
    // The slider whose release runs the animation is still inside its event:
    // freeing it now would leave the application touching a freed widget.
    *FAlive = false;
    hide();
    deleteLater();
}

void TfrmInteractions::Show()
{
    show();
    raise();
}

TZynXYPlot *TfrmInteractions::SelectedPlot() const
{
    // FCurves has the same order as the list, so the row is the index. With no row selected (-1)
    // the result is null, which callers must check.
    const int row = lbxPlots->currentRow();
    return row >= 0 && row < int(FCurves.size()) ? FCurves[std::size_t(row)] : nullptr;
}

TZynXYParam *TfrmInteractions::paramAt(int Index) const
{
    TZynXYPlot *plot = SelectedPlot();
    TZynXYInteraction *i = plot ? plot->Interaction() : nullptr;
    return i && Index >= 0 && Index < i->ParamCount() ? i->Params(Index) : nullptr;
}

// Points the window at another graph: lists its curves that have an interaction, selects one,
// builds the panel and places the window. A null Graph or one of another type gives an empty list
// and panel.
void TfrmInteractions::SetGraph(TZynNamedObject *Graph, QWidget *Control)
{
    FGraph = dynamic_cast<TZynXYGraph *>(Graph);
    // Otherwise the end of the former control would hide the window while it shows another graph.
    if (FGraphControl)
        QObject::disconnect(FGraphControl, nullptr, this, nullptr);
    FGraphControl = dynamic_cast<TZynXYGraphControl *>(Control);
    if (FGraphControl)
        // Without its graph the window has nothing to show.
        QObject::connect(FGraphControl, &QObject::destroyed, this, [this] { hide(); });
    TZynProblem *problem = FGraph ? FGraph->Problem() : nullptr;

    FCurves.clear();
    // Clearing, filling and selecting would each be able to start BuildPanel through
    // currentRowChanged, with FCurves and the list not yet in step. The block lasts to the end of
    // the method, and the panel is built once below.
    const QSignalBlocker block(lbxPlots);
    lbxPlots->clear();
    if (FGraph)
        for (int i = 0; i < FGraph->PlotCount(); ++i)
            if (FGraph->Plots(i)->HasInteraction()) {
                FCurves.push_back(FGraph->Plots(i));
                lbxPlots->addItem(ExpandChartText(problem, FGraph->Plots(i)->Title));
            }
    lbxPlots->setCurrentRow(FCurves.empty() ? -1 : 0);
    // Each curve gets 15 pixels. Two curves with a frame 1 pixel wide make 32, and the top panel,
    // with the list at 8, becomes 8 + 32 + 5 = 45 high.
    const int listHeight = 15 * int(FCurves.size()) + 2 * lbxPlots->frameWidth();
    lbxPlots->setFixedHeight(listHeight);
    pnlTop->setFixedHeight(lbxPlots->y() + listHeight + 5);
    // A single curve needs no choice: it stays selected in the hidden list, where SelectedPlot
    // still finds it, and its title takes the place of the prompt.
    if (FCurves.size() == 1) {
        lbxPlots->hide();
        lblSelect->setText(lbxPlots->item(0)->text());
    } else {
        // The curve the student clicked is chosen, found by its hint's first line.
        if (FGraphControl && FGraphControl->ClickedPlot) {
            const QString first = FGraphControl->ClickedPlot->Hint.section(QLatin1Char('\r'), 0, 0)
                                      .section(QLatin1Char('\n'), 0, 0);
            int found = -1;
            for (int i = 0; i < lbxPlots->count() && found < 0; ++i)
                if (lbxPlots->item(i)->text() == first)
                    found = i;
            // Without a matching title this is -1: no curve is selected and BuildPanel leaves the
            // panel empty until the student picks one.
            lbxPlots->setCurrentRow(found);
        }
        lblSelect->setText(QStringLiteral("Select a curve"));
        lbxPlots->show();
    }
    lblSelect->adjustSize();
    BuildPanel();
    // The linked graphs move with the animation: the window keeps clear of
    // them too where it can.
    QList<const QWidget *> linked;
    for (TZynXYGraph *g : linkedGraphs())
        for (int i = 0; i < g->ControlCount(); ++i)
            linked.append(g->Controls(i));
    PlaceToolWindow(*this, FGraphControl.data(), linked);
}

// Adds the title and value box of one axis, X for Kind 0 and Y otherwise. Y moves down past the
// box and Right grows to its edge, so that BuildPanel can place the next row and size the window.
// FGraph must be set, which BuildPanel has checked.
void TfrmInteractions::addValueList(int Kind, int &Y, int Width, int &Right)
{
    const int m = 10;
    TZynProblem *problem = FGraph->Problem();
    auto *label = new QLabel(ExpandChartText(problem, Kind == 0 ? FGraph->XAxis.Title : FGraph->YAxis.Title), pnlMain);
    label->move(m, Y);
    auto *box = new QComboBox(pnlMain);
    box->setGeometry(2 * m + Width + 4, Y, 175, box->sizeHint().height());
    // This prompt is item 0, which ValueChosen ignores.
    box->addItem(QStringLiteral("Select a value to plot"));
    // Distinct values of the curve's points as the axis labels them, in
    // numeric order; each item keeps the value it stands for.
    std::map<double, QString> values;
    auto *data = dynamic_cast<TZynXYPlotData *>(SelectedPlot());
    if (data && FGraphControl) {
        const TKivGraphAxis &axis = Kind == 0 ? FGraphControl->AxisX() : FGraphControl->AxisY();
        for (int i = 0; i < data->EvaluatedCount(); ++i) {
            const TKivGraphPt p = data->EvaluatedPoints(i);
            const double v = Kind == 0 ? p.X : p.Y;
            // NaN has no place in the order a map relies on, and an infinite value cannot be
            // marked on the curve, so both are left out.
            if (std::isfinite(v))
                values.emplace(v, axis.FormatValue(v));
        }
    }
    QStringList seen;
    // Different values can share one label. If 1.001 and 1.002 both read "1.00", one item is added
    // and it carries 1.001, as the map gives the smaller first.
    for (const auto &[v, text] : values)
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.append(text);
            box->addItem(text, v);
        }
    box->setMaxVisibleItems(std::min(box->count(), 15));
    box->setCurrentIndex(0);
    QObject::connect(box, &QComboBox::activated, this, [this, Kind](int Index) { ValueChosen(Kind, Index); });
    (Kind == 0 ? FXValues : FYValues) = box;
    Y = box->geometry().bottom() + 1 + 10;
    Right = std::max(Right, box->geometry().right() + 1);
}

// Rebuilds the panel for the selected curve from the variables' present values. The old sliders
// are deleted here, so pointers to them and references into FRows do not outlast a call.
void TfrmInteractions::BuildPanel()
{
    // Makes SliderChanged ignore sliders that are being set up; each way out of this method has to
    // clear it again.
    FBuilding = true;
    for (QWidget *w : pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete w;
    FRows.clear();
    FXValues = FYValues = nullptr;
    TZynXYPlot *plot = SelectedPlot();
    TZynXYInteraction *interaction = plot ? plot->Interaction() : nullptr;
    TZynProblem *problem = FGraph ? FGraph->Problem() : nullptr;
    if (!interaction || !problem) {
        FBuilding = false;
        return;
    }
    const int m = 10;
    int y = 10, right = 0, w = 120;
    const QFontMetrics metrics(pnlMain->font());
    auto widen = [&](const QString &Text) { w = std::max(w, metrics.horizontalAdvance(Text)); };
    if (interaction->XAxis)
        widen(ExpandChartText(problem, FGraph->XAxis.Title));
    if (interaction->YAxis)
        widen(ExpandChartText(problem, FGraph->YAxis.Title));
    // The names are measured before any row is made, because all sliders start to the right of the
    // widest one. 120 pixels is the least.
    for (int i = 0; i < interaction->ParamCount(); ++i)
        if (TZynNamedObject *v = problem->FindObject(interaction->Params(i)->VarName.trimmed()))
            widen(ExpandChartText(problem, v->Comments));
    if (interaction->XAxis)
        addValueList(0, y, w, right);
    if (interaction->YAxis)
        addValueList(1, y, w, right);

    // The load told the author of a limit or step that cannot be used: the
    // student is shown no box for it.
    auto report = [&](const QString &Text) { problem->DebugLog(Text); };
    for (int i = 0; i < interaction->ParamCount(); ++i) {
        TZynXYParam *p = interaction->Params(i);
        TZynNamedObject *v = problem->FindObject(p->VarName.trimmed());
        // A parameter without its variable gets no row, so row numbers and parameter numbers can
        // differ; Row::Param keeps the link between them.
        if (!v)
            continue;
        auto *variable = dynamic_cast<TZynVariable *>(v);
        const QString format = variable ? variable->GetDisplayFormat() : QStringLiteral("-.###");
        auto *name = new QLabel(ExpandChartText(problem, v->Comments), pnlMain);
        name->move(m, y);
        auto *slider = new TZynParamSlider(pnlMain);
        slider->setObjectName(QStringLiteral("sldParam%1").arg(FRows.size() + 1));
        slider->setGeometry(2 * m + w, y, 187, 20);
        // Tab or a click gives it the keys: the arrows, Page Up and Down,
        // Home and End move it.
        slider->setFocusPolicy(Qt::StrongFocus);
        slider->setPageStep(1);
        Row row;
        row.Slider = slider;
        row.Param = i;
        double limits[3] = {0, 1, 1};
        static const char *const which[] = {"min", "max", "increment"};
        TZynExpression *expressions[3] = {&p->Min, &p->Max, &p->Inc};
        for (int k = 0; k < 3; ++k) {
            try {
                limits[k] = evaluate(*expressions[k], problem);
            } catch (const std::exception &e) {
                report(QStringLiteral("Error getting %1 value for variable %2").arg(QLatin1String(which[k]), p->VarName)
                       + QChar(30) + QStringLiteral("Expression: %1").arg(expressions[k]->Text())
                       + QStringLiteral("\r\nError: %1").arg(ExceptionMessage(e)));
                // A failed limit falls back to 0, 1 and 1 for minimum, maximum and increment. The
                // row is still shown but is no longer live: its slider is not connected and
                // applyChanges passes over it.
                limits[k] = k == 0 ? 0 : 1;
                row.Live = false;
            }
        }
        double min = limits[0], max = limits[1];
        const double inc = limits[2];
        // Ends given the wrong way round are swapped, as an axis's are.
        AxisEnds(min, max);
        const double steps = ParamSteps(min, max, inc, MaxSteps);
        // The slider counts steps, not values. From 0 to 10 in 20 steps, position 5 stands for
        // 2.5.
        slider->setRange(0, int(steps));
        double value = min;
        try {
            value = problem->GetVariableValue(v->Name()).ToDouble();
        } catch (const std::exception &) {
        }
        const double span = max - min;
        // The variable's value goes to the nearest step: 3.3 in 20 steps from 0 to 10 gives 6.6,
        // so position 7. With equal ends the span is zero and the division is avoided.
        const double position = span != 0 ? std::round(steps * (value - min) / span) : 0;
        // A position that is not finite cannot be converted to int, so it becomes 0.
        slider->setValue(std::isfinite(position) ? int(std::clamp(position, 0.0, steps)) : 0);
        if (row.Live) {
            // The index this row gets when it is pushed at the end of this pass; nothing may be
            // added to FRows in between. Connecting after setValue also keeps the starting
            // position from counting as a move.
            const int index = int(FRows.size());
            slider->OnMouseUp = [this] { SliderReleased(); };
            QObject::connect(slider, &QSlider::valueChanged, this, [this, index](int) { SliderChanged(index); });
        }
        const int below = y + slider->height() + 2;
        auto *current = new QLabel(QStringLiteral("Current Value:  "), pnlMain);
        current->setStyleSheet(QStringLiteral("color: %1").arg(TextBlue.name()));
        current->move(m, name->y() + name->sizeHint().height());
        auto *shown = new QLabel(pnlMain);
        shown->setObjectName(QStringLiteral("lblValue%1").arg(FRows.size() + 1));
        QFont bold = shown->font();
        bold.setBold(true);
        shown->setFont(bold);
        shown->setStyleSheet(current->styleSheet());
        // Shows the value of the slider's position rather than the variable's own: for 3.3 at
        // position 7 of 20 the label reads 3.5. SliderChanged uses the same formula through
        // sliderValue.
        const double v0 = steps > 0 ? min + span * slider->value() / steps : min;
        shown->setText(problem->FormatNumber(format, v0).trimmed());
        shown->adjustSize();
        shown->move(current->x() + current->sizeHint().width(), current->y());
        row.Value = shown;
        auto *minLabel = new QLabel(problem->FormatNumber(format, min).trimmed(), pnlMain);
        minLabel->adjustSize();
        // The end labels are centred 6 pixels inside the ends of the slider.
        minLabel->move(slider->x() - minLabel->width() / 2 + 6, below);
        auto *maxLabel = new QLabel(problem->FormatNumber(format, max).trimmed(), pnlMain);
        maxLabel->adjustSize();
        maxLabel->move(slider->geometry().right() + 1 - maxLabel->width() / 2 - 6, below);
        right = std::max(right, maxLabel->geometry().right() + 1);
        y = std::max(minLabel->geometry().bottom() + 1, current->geometry().bottom() + 1) + 2;
        FRows.push_back(row);
    }
    // The panel may already be on screen when another curve is chosen, and widgets added then are
    // not shown by themselves.
    for (QWidget *c : pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        c->show();
    setFixedSize(std::max(right + m, 397), pnlTop->height() + y + pnlBottom->height());
    FBuilding = false;
}

// Turns a slider position into a value. The limits are evaluated afresh, since they are
// expressions, while the number of steps stays the one BuildPanel gave the slider. False leaves
// Value unchanged, and an expression that fails throws.
bool TfrmInteractions::sliderValue(const Row &R, double &Value) const
{
    TZynXYParam *p = paramAt(R.Param);
    TZynProblem *problem = FGraph ? FGraph->Problem() : nullptr;
    if (!p || !problem || !R.Slider)
        return false;
    double min = evaluate(p->Min, problem), max = evaluate(p->Max, problem);
    AxisEnds(min, max);
    const int steps = R.Slider->maximum();
    Value = steps > 0 ? min + (max - min) * R.Slider->value() / steps : min;
    return true;
}

// Stores the slider's value as pending and updates its label; the variable itself is changed only
// by applyChanges.
void TfrmInteractions::SliderChanged(int Index)
{
    if (FBuilding || Index < 0 || Index >= RowCount())
        return;
    try {
        const Row &row = FRows[std::size_t(Index)];
        TZynXYParam *p = paramAt(row.Param);
        TZynProblem *problem = FGraph ? FGraph->Problem() : nullptr;
        if (!p || !problem)
            return;
        // SliderReleased skips parameters without a Variable, so it has to be looked up before the
        // change can be followed.
        p->Variable = problem->FindObject(p->VarName.trimmed());
        double value = 0;
        if (!p->Variable || !sliderValue(row, value))
            return;
        p->PendingValue = value;
        auto *variable = dynamic_cast<TZynVariable *>(p->Variable);
        const QString format = variable ? variable->GetDisplayFormat() : QStringLiteral("-.###");
        if (row.Value) {
            row.Value->setText(problem->FormatNumber(format, value).trimmed());
            row.Value->adjustSize();
        }
        // Moved by the wheel, the keys or a script: the graph follows. A
        // drag or a press on the track waits for the mouse to let go.
        if (!row.Slider->MouseHeld())
            queueFollow();
    } catch (const std::exception &) {
        // The label keeps what it showed.
    }
}

// Joins moves that come close together into one run: while a call is waiting, further ones add
// nothing. With the window as the timer's context, the call is dropped if the window is destroyed
// first.
void TfrmInteractions::queueFollow()
{
    if (FFollowQueued)
        return;
    FFollowQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, as the animation handles events and a slider moved during it
        // must be able to queue again.
        FFollowQueued = false;
        SliderReleased();
    });
}

// Decides whether the graph has to move. During an animation the request is only noted, and
// applyChanges takes it up when it ends. While any slider is held nothing happens, since its
// release calls this again.
void TfrmInteractions::SliderReleased()
{
    if (FAnimating) {
        FFollowAfterAnimation = true;
        return;
    }
    for (const Row &row : FRows)
        if (row.Slider && row.Slider->MouseHeld())
            return;
    TZynXYPlot *plot = SelectedPlot();
    TZynXYInteraction *interaction = plot ? plot->Interaction() : nullptr;
    if (!interaction)
        return;
    for (int i = 0; i < interaction->ParamCount(); ++i) {
        TZynXYParam *p = interaction->Params(i);
        // An empty PendingValue means that this slider has not been moved since the last reset.
        if (!p->Variable || p->PendingValue.isEmpty())
            continue;
        try {
            // Before the first change the variable's own value is the current one.
            const Variant current = p->CurrentValue.isEmpty() && FGraph && FGraph->Problem()
                                        ? FGraph->Problem()->GetVariableValue(p->VarName.trimmed())
                                        : p->CurrentValue;
            if (!sameValue(p->PendingValue.ToDouble(), current.ToDouble())) {
                // One changed parameter is enough: applyChanges reads the sliders of all live
                // rows, so it is called once and the search ends.
                applyChanges();
                return;
            }
        } catch (const std::exception &) {
        }
    }
}

// The linked graphs without nulls, duplicates or the graph itself, so that no graph is rebuilt
// twice in one frame.
std::vector<TZynXYGraph *> TfrmInteractions::linkedGraphs() const
{
    std::vector<TZynXYGraph *> graphs;
    if (!FGraph)
        return graphs;
    for (int i = 0; i < FGraph->GraphLinks.size(); ++i)
        if (TZynXYGraph *g = FGraph->GraphLink(i); g && g != FGraph && std::find(graphs.begin(), graphs.end(), g) == graphs.end())
            graphs.push_back(g);
    return graphs;
}

void TfrmInteractions::rebuildOwn()
{
    if (!FGraph || !FGraphControl)
        return;
    FGraph->BuildControl(*FGraphControl, !FGraphControl->InEnlargeWindow);
    FGraphControl->Changed();
    FGraphControl->repaint();
}

void TfrmInteractions::rebuildLinked()
{
    for (TZynXYGraph *g : linkedGraphs())
        for (int i = 0; i < g->ControlCount(); ++i)
            if (TZynXYGraphControl *c = g->Controls(i)) {
                g->BuildControl(*c, !c->InEnlargeWindow);
                c->Changed();
                c->repaint();
            }
}

namespace {

// A frame painted into the window's backing store reaches the screen only when
// the event loop runs: the window system's connection is flushed as the loop
// goes idle, and its exposures and paint requests are handled there. Sleeping
// between frames kept every frame off screen until the animation had ended, so
// the graph trailed the slider. The wait runs the loop instead, without the
// student's input, which must not start another change in the middle of this one.
void waitBetweenFrames(qint64 Ms)
{
    // The precise timer keeps the frames even. Input left out here is not lost; Qt delivers it
    // once events are handled without this flag.
    QEventLoop loop;
    QTimer::singleShot(int(Ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Moves the variables from their present values to those of the sliders in eleven frames, and
// redraws this graph and the linked ones for each. It returns early if the window or the graph's
// control goes away meanwhile.
void TfrmInteractions::applyChanges()
{
    // Set before any event is handled: from here on SliderReleased only notes a request,
    // ResetGraph returns at once and Discard puts off the deletion.
    FAnimating = true;
    const std::shared_ptr<bool> alive = FAlive;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Done {
        TfrmInteractions *Window;
        std::shared_ptr<bool> Alive;
        ~Done()
        {
            // The cursor belongs to the application and is restored even when the window has gone;
            // the members below may be touched only while it lives. Every return from applyChanges
            // passes through here.
            QApplication::restoreOverrideCursor();
            if (!*Alive)
                return;
            Window->FAnimating = false;
            // A slider moved while the curves moved: the graph goes on to it.
            if (std::exchange(Window->FFollowAfterAnimation, false))
                Window->queueFollow();
        }
    } done{this, alive};
    QCoreApplication::processEvents();
    // Whatever ran meanwhile may have closed the window or rebuilt the graph.
    if (!*alive || !FGraph || !FGraphControl)
        return;
    TZynXYPlot *plot = SelectedPlot();
    TZynXYInteraction *interaction = plot ? plot->Interaction() : nullptr;
    TZynProblem *problem = FGraph->Problem();
    if (!interaction || !problem)
        return;
    // Done only for the first change of an interaction; later changes continue the one that is
    // active.
    if (!FGraph->InteractionActive) {
        FGraph->BeginInteraction();
        rebuildOwn();
    }
    for (TZynXYGraph *g : linkedGraphs())
        if (!g->InteractionActive) {
            g->BeginInteraction();
            for (int i = 0; i < g->ControlCount(); ++i)
                if (TZynXYGraphControl *c = g->Controls(i))
                    g->BuildControl(*c, !c->InEnlargeWindow);
        }
    // All live rows are read, not just the one that moved. A variable that lies between two steps
    // therefore also goes to the value its slider shows.
    for (const Row &row : FRows) {
        if (!row.Live)
            continue;
        try {
            TZynXYParam *p = paramAt(row.Param);
            if (!p)
                continue;
            p->Variable = problem->FindObject(p->VarName.trimmed());
            if (p->Variable) {
                // Saved before the first frame changes the variable, so that ResetGraph can
                // restore it.
                FGraph->SaveVariableValue(p->VarName.trimmed());
                p->CurrentValue = problem->GetVariableValue(p->VarName.trimmed());
            }
            double value = 0;
            if (sliderValue(row, value))
                p->PendingValue = value;
        } catch (const std::exception &) {
            // The other sliders still move.
        }
    }
    Clock &time = FPacing.Time ? *FPacing.Time : static_cast<Clock &>(SystemClock::Instance());
    // The values the last frame set: the slider may have moved on since (a
    // move handled while the frames waited), and the graph then goes on.
    std::vector<Variant> landed(std::size_t(interaction->ParamCount()));
    // Frame 0 shows the starting values and frame 10 the final ones. From 2 to 4, frame 3 sets 2 +
    // 2 * 3 / 10 = 2.6. Each frame lasts at least 200 ms, with the drawing time counted in.
    for (int i = 0; i <= 10; ++i) {
        const qint64 start = time.NowMs();
        FGraph->ClearValue();
        for (TZynXYGraph *g : linkedGraphs())
            g->ClearValue();
        for (int k = 0; k < interaction->ParamCount(); ++k) {
            TZynXYParam *p = interaction->Params(k);
            auto *variable = dynamic_cast<TZynVariable *>(p->Variable);
            if (!variable || p->CurrentValue.isEmpty() || p->PendingValue.isEmpty())
                continue;
            try {
                const double from = p->CurrentValue.ToDouble(), to = p->PendingValue.ToDouble();
                // The last frame sets the value itself, not a sum near it.
                if (i == 10) {
                    variable->SetValue(p->PendingValue);
                    landed[std::size_t(k)] = p->PendingValue;
                } else {
                    variable->SetValue(Variant(from + (to - from) * i / 10.0));
                }
            } catch (const std::exception &) {
            }
        }
        // The arrays are recomputed from the values just set, so that a frame
        // never shows the arrays of the one before.
        problem->ObjectManager->RecalcArrays();
        // The reports wait for the last frame, when the final values are set and the arrays
        // recomputed from them.
        if (i == 10) {
            FGraph->BuildChangeReport();
            for (TZynXYGraph *g : linkedGraphs())
                g->BuildChangeReport();
        }
        rebuildOwn();
        rebuildLinked();
        const qint64 spent = time.NowMs() - start;
        if (spent < 200) {
            if (FPacing.Wait)
                FPacing.Wait(200 - spent);
            else
                waitBetweenFrames(200 - spent);
        }
        // Events ran during the wait. The flag has to be tested first, because FGraphControl is a
        // member of a window that may be gone.
        if (!*alive || !FGraphControl)
            return;
    }
    for (int k = 0; k < interaction->ParamCount(); ++k) {
        TZynXYParam *p = interaction->Params(k);
        const Variant &set = landed[std::size_t(k)];
        // The value reached becomes the current one. If the slider has moved on since, the
        // difference is noted here and the follow-up run is queued when this one ends.
        if (!set.isEmpty()) {
            p->CurrentValue = set;
            try {
                if (!p->PendingValue.isEmpty() && !sameValue(p->PendingValue.ToDouble(), set.ToDouble()))
                    FFollowAfterAnimation = true;
            } catch (const std::exception &) {
            }
        } else if (!p->PendingValue.isEmpty()) {
            // Nothing was set for this parameter in the last frame. Taking the pending value as
            // current keeps SliderReleased from finding the same difference again and starting
            // another run.
            p->CurrentValue = p->PendingValue;
        }
    }
}

// Marks the chosen axis value on the selected curve and on the curves its interaction links to.
void TfrmInteractions::ValueChosen(int Kind, int Index)
{
    QComboBox *box = Kind == 0 ? FXValues : FYValues;
    TZynXYPlot *plot = SelectedPlot();
    if (!box || !plot || !FGraph || Index <= 0 || Index >= box->count())
        return;
    bool ok = false;
    const double value = box->itemData(Index).toDouble(&ok);
    if (!ok)
        return;
    // The earlier markers of this graph turn grey, so that the new ones stand out.
    for (int i = 0; i < FGraph->PlotCount(); ++i)
        for (int k = 0; k < FGraph->Plots(i)->MarkerCount(); ++k)
            FGraph->Plots(i)->Markers(k)->Color = 0x808080;
    plot->AddMarker(Kind, nullptr, TZynLinkKind::XX, value)->Color = 0x0000FF;
    if (TZynXYInteraction *interaction = plot->Interaction()) {
        TZynPlotLinkInfo link;
        for (int l = 0; l < interaction->LinkCount(); ++l) {
            // A link that cannot be resolved is passed over. A link back to the selected curve
            // takes the value directly; another curve is given the selected one and the kind of
            // link to derive its marker from.
            if (!interaction->GetLink(l, link))
                continue;
            TZynPlotMarker *marker = link.Plot == plot ? link.Plot->AddMarker(Kind, nullptr, TZynLinkKind::XX, value)
                                                       : link.Plot->AddMarker(Kind, plot, link.Kind, value);
            marker->Color = 0x0000FF;
        }
    }
    rebuildOwn();
    rebuildLinked();
}

// Ends the interaction on this graph and the linked ones and takes them back to the saved values.
// It is refused during an animation, whose next frame would set the variables again.
void TfrmInteractions::ResetGraph()
{
    if (!FGraph || FAnimating)
        return;
    // Taken once, so that all the steps below work on the same graphs.
    const std::vector<TZynXYGraph *> linked = linkedGraphs();
    FGraph->EndInteraction();
    for (int i = 0; i < FGraph->PlotCount(); ++i)
        if (TZynXYInteraction *interaction = FGraph->Plots(i)->Interaction()) {
            interaction->AfterReport.clear();
            interaction->BeforeReport.clear();
        }
    for (TZynXYGraph *g : linked)
        g->EndInteraction();
    for (TZynXYGraph *g : {FGraph}) {
        for (int i = 0; i < g->PlotCount(); ++i)
            g->Plots(i)->ClearMarkers();
    }
    for (TZynXYGraph *g : linked)
        for (int i = 0; i < g->PlotCount(); ++i)
            g->Plots(i)->ClearMarkers();
    FGraph->RestoreVariableValues();
    FGraph->ClearValue();
    for (TZynXYGraph *g : linked) {
        g->RestoreVariableValues();
        g->ClearValue();
    }
    // Drawn only after the variables are restored on all the graphs, and the panel follows so that
    // its sliders start from the restored values.
    rebuildOwn();
    rebuildLinked();
    BuildPanel();
    TZynProblem *problem = FGraph->Problem();
    TZynXYPlot *plot = SelectedPlot();
    if (TZynXYInteraction *interaction = plot ? plot->Interaction() : nullptr; interaction && problem)
        for (int k = 0; k < interaction->ParamCount(); ++k) {
            TZynXYParam *p = interaction->Params(k);
            // An empty PendingValue makes SliderReleased pass over the parameter until its slider
            // moves again; otherwise the old value would differ from the restored one and start an
            // animation.
            p->PendingValue = Variant();
            p->CurrentValue = p->Variable ? problem->GetVariableValue(p->VarName.trimmed()) : Variant();
        }
}

// The XY graph's two tool windows, opened as the student opens them (a
// click on the graph) on problems built through the composition root and
// driven headless: "Graph Interactions" (curves, sliders and their limits,
// the animation on a clock moved by hand, markers, reset) and "Data Grapher"
// (rows per mode, the Plot button, plotting and reset).

#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphPart.h"
#include "graphframe/KivGraphScatter.h"
#include "graphobjects/frmDataGrapher.h"
#include "graphobjects/frmInteractions.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphobjects/ZynGraphToolWindowMaker.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYInteraction.h"
#include "graphobjects/ZynXYPlot.h"
#include "objects/ZynVariable.h"
#include "platform/FontMetrics.h"
#include "platform/ManualClock.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// A problem whose graph G is on a host panel; clicking it opens its window.
struct Explored {
    // Slips says the document holds an author's slip, told at load: its
    // lines are left in p.Messages for the test to read.
    explicit Explored(const QByteArray &objects, bool Slips = false)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        p.SetFontMetrics(&fake);
        QByteArray doc = "<zyn><objects>" + objects + "</objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
        if (!Slips)
            EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
        for (const char *name : {"G", "G2"})
            if (TZynXYGraph *g = graph(name)) {
                auto *c = dynamic_cast<TZynXYGraphControl *>(g->CreateControl(&host, {}, {}));
                c->setParent(&host);
                c->SetMetrics(&fake);
                int shift = 0;
                g->UpdateControl(&host, c, shift);
                c->RenderIfNeeded();
            }
    }
    ~Explored() { ZynPlayerSetup::GraphToolWindows().Pacing = {}; }
    TZynXYGraph *graph(const char *name) { return dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(name))); }
    TZynXYGraphControl *control(const char *name = "G") { return graph(name)->GetCurrentControl(); }
    double var(const char *name) { return p.GetVariableValue(QLatin1String(name)).ToDouble(); }
    // Clicks the graph, as the student does, with frames paced on the clock.
    template <class W> W *open()
    {
        ZynPlayerSetup::GraphToolWindows().Pacing = {&clock, [this](qint64 ms) {
                                                           waits.push_back(ms);
                                                           frames.push_back(var("P"));
                                                           clock.Advance(ms);
                                                       }};
        TZynXYGraphControl *c = control();
        c->OnGraphClickHook(*c, 1, 1);
        return dynamic_cast<W *>(p.ToolWindow());
    }

    FakeFontMetrics fake;
    RecordingPrompt prompt;
    QWidget host;
    ManualClock clock;
    std::vector<qint64> waits;
    std::vector<double> frames;
    TZynProblem p;
};

const QByteArray Price = "<var name=\"P\" type=\"real\" comments=\"Price\" format=\"-.##\">"
                         "<constraint><incl><expr>2</expr></incl></constraint></var>";

QByteArray graphWith(const QByteArray &interaction, const QByteArray &more = {})
{
    return Price + "<xygraph name=\"G\" graphlinks=\"G2\"><xaxis title=\"Quantity\" min=\"0\" max=\"10\"/>"
                   "<yaxis min=\"0\" max=\"10\"/><plot label=\"d\" type=\"data\" title=\"Demand\">"
                   "<data><pt x=\"0\" y=\"~P\"/><pt x=\"4\" y=\"~P+4\"/><pt x=\"8\" y=\"~P\"/></data>" +
           interaction + "</plot>" + more +
           "</xygraph><xygraph name=\"G2\"><xaxis min=\"0\" max=\"10\"/><yaxis min=\"0\" max=\"10\"/>"
           "<plot label=\"s\" type=\"data\"><data><pt x=\"0\" y=\"1\"/><pt x=\"10\" y=\"6\"/></data></plot></xygraph>";
}

const QByteArray Slider = "<Interaction xaxis=\"1\" plotlinks=\"G2:s.XX\"><Param varname=\"P\" min=\"0\" max=\"10\" "
                          "inc=\"0.5\"/></Interaction>";

// The marker dots of a control: place and colour.
std::vector<std::tuple<double, double, TColor>> dots(TZynXYGraphControl &c)
{
    std::vector<std::tuple<double, double, TColor>> found;
    for (int i = 0; i < c.GetLabelCount(); ++i)
        if (TKivGraphLabel *l = c.GetLabel(i); l->OnTop())
            found.emplace_back(l->LocationX(), l->LocationY(), l->SymbolColor());
    return found;
}

} // namespace

TEST(GraphInteractionsWindow, OneCurveNeedsNoListAndTheSliderStepsByTheIncrement)
{
    Explored e(graphWith(Slider));
    auto *w = e.open<TfrmInteractions>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Graph Interactions");
    EXPECT_TRUE(w->lbxPlots->isHidden());
    EXPECT_EQ(w->lblSelect->text(), "Demand");
    ASSERT_EQ(w->RowCount(), 1);
    QSlider *s = w->Slider(0);
    EXPECT_EQ(s->maximum(), 20);
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(w->ValueLabel(0)->text(), "2.00");
    s->setValue(7);
    EXPECT_EQ(w->ValueLabel(0)->text(), "3.50");
    // Nothing changes until the slider is released.
    EXPECT_EQ(e.var("P"), 2);
    EXPECT_TRUE(e.waits.empty());
    // The list of x values to mark: the curve's points as the axis labels them.
    ASSERT_NE(w->XValues(), nullptr);
    EXPECT_EQ(w->YValues(), nullptr);
    QStringList items;
    for (int i = 0; i < w->XValues()->count(); ++i)
        items << w->XValues()->itemText(i);
    EXPECT_EQ(items, QStringList({"Select a value to plot", "0", "4", "8"}));
}

TEST(GraphInteractionsWindow, ReleasingAnimatesInElevenFramesAndResetPutsEverythingBack)
{
    Explored e(graphWith(Slider));
    auto *w = e.open<TfrmInteractions>();
    ASSERT_NE(w, nullptr);
    TZynXYGraphControl *c = e.control();
    const Variant before = e.p.GetVariableValue(QStringLiteral("P"));

    // Released where it was pressed: nothing moves.
    QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
    EXPECT_TRUE(e.waits.empty());

    w->Slider(0)->setValue(7);
    const qint64 started = e.clock.NowMs();
    QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
    ASSERT_EQ(e.waits.size(), 11u);
    // Each frame takes 200 ms.
    EXPECT_EQ(e.clock.NowMs() - started, 2200);
    const std::vector<double> frames = {2, 2.15, 2.3, 2.45, 2.6, 2.75, 2.9, 3.05, 3.2, 3.35, 3.5};
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(e.frames[i], frames[i], 1e-9) << i;
    EXPECT_EQ(e.var("P"), 3.5);
    EXPECT_FALSE(w->Animating());
    // The moved curve and its starting copy, their hints telling the value
    // after and before.
    TZynXYGraph *g = e.graph("G");
    EXPECT_TRUE(g->InteractionActive);
    std::vector<TKivGraphScatter *> scatters;
    for (int i = 0; i < c->GetPlotCount(); ++i)
        if (auto *s = dynamic_cast<TKivGraphScatter *>(c->GetPlot(i)))
            scatters.push_back(s);
    ASSERT_EQ(scatters.size(), 2u);
    EXPECT_EQ(scatters[0]->Hint, "Demand\r\nPrice = 3.50");
    EXPECT_EQ(scatters[1]->Hint, "Demand\r\nPrice = 2.00");
    TKivGraphPt pt;
    ASSERT_TRUE(scatters[0]->GetDataValue(1, pt));
    EXPECT_EQ(pt.Y, 7.5);
    ASSERT_TRUE(scatters[1]->GetDataValue(1, pt));
    EXPECT_EQ(pt.Y, 6);
    // A second release at the same place starts nothing.
    QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
    EXPECT_EQ(e.waits.size(), 11u);

    // A mark at x = 4 on the curve and, through the link, on G2's line.
    w->ValueChosen(0, 2);
    EXPECT_EQ(dots(*c), (std::vector<std::tuple<double, double, TColor>>{{4, 7.5, 255}, {4, 6, 255}}));
    // G2's line has not moved: the mark on it and on its starting copy coincide.
    EXPECT_EQ(dots(*e.control("G2")), (std::vector<std::tuple<double, double, TColor>>{{4, 3, 255}, {4, 3, 255}}));
    // Another value: the first mark turns grey.
    w->ValueChosen(0, 3);
    EXPECT_EQ(dots(*c), (std::vector<std::tuple<double, double, TColor>>{
                            {4, 7.5, 0x808080}, {4, 6, 0x808080}, {8, 3.5, 255}, {8, 2, 255}}));

    w->btnResetGraph->click();
    EXPECT_EQ(e.p.GetVariableValue(QStringLiteral("P")).ToDouble(), before.ToDouble());
    EXPECT_FALSE(g->InteractionActive);
    EXPECT_TRUE(dots(*c).empty());
    EXPECT_TRUE(dots(*e.control("G2")).empty());
    EXPECT_TRUE(g->GetSavedValue(QStringLiteral("P")).isEmpty());
    EXPECT_EQ(w->Slider(0)->value(), 4);
    EXPECT_EQ(g->Plots(0)->Interaction()->AfterReport, QString());
    int plots = 0;
    for (int i = 0; i < c->GetPlotCount(); ++i)
        plots += dynamic_cast<TKivGraphScatter *>(c->GetPlot(i)) ? 1 : 0;
    EXPECT_EQ(plots, 1);
}

// The load tells the author of limits and steps a slider cannot use: the
// student is shown no box for them. A limit that cannot be worked out gives
// a dead slider; a step not more than 0, or finer than 10^-12, moves it by
// 1; ends the wrong way round are swapped.
TEST(GraphInteractionsWindow, LimitsThatFailGiveADeadSliderWithoutABox)
{
    struct Case {
        const char *param;
        bool live;
        int steps;
        const char *told; // the load's line, or none
    } cases[] = {
        {"min=\"1/\" max=\"10\" inc=\"1\"", false, 10, "[Error] G plot 1 param P min: \"1/\" cannot be read"},
        {"min=\"0\" max=\"10\" inc=\"0\"", true, 10,
         "[Warning] G plot 1 param P inc: \"0\" is not more than 0; the slider moves by 1"},
        {"min=\"0\" max=\"10\" inc=\"10^-300\"", true, 10,
         "[Warning] G plot 1 param P inc: \"10^-300\" is too fine a step for the slider; it moves by 1"},
        // A tiny step cannot overflow the slider.
        {"min=\"0\" max=\"10\" inc=\"0.0000000001\"", true, TfrmInteractions::MaxSteps, nullptr},
        {"min=\"0\" max=\"10\" inc=\"-1\"", true, 10,
         "[Warning] G plot 1 param P inc: \"-1\" is not more than 0; the slider moves by 1"},
        {"min=\"10\" max=\"0\" inc=\"2\"", true, 5,
         "[Warning] G plot 1 param P min: \"10\" is above max \"0\"; the two are swapped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.param);
        Explored e(graphWith("<Interaction><Param varname=\"P\" " + QByteArray(c.param) +
                             "/><Param varname=\"nothing\" min=\"0\" max=\"1\" inc=\"1\"/></Interaction>"),
                   true);
        // Told once at load, naming the graph, the parameter and the attribute.
        if (c.told) {
            ASSERT_EQ(e.p.Messages.size(), 1) << e.p.Messages.join('\n').toStdString();
            EXPECT_TRUE(e.p.Messages[0].startsWith(QString::fromUtf8(c.told))) << e.p.Messages[0].toStdString();
        } else {
            EXPECT_TRUE(e.p.Messages.isEmpty()) << e.p.Messages.join('\n').toStdString();
        }
        auto *w = e.open<TfrmInteractions>();
        ASSERT_NE(w, nullptr);
        // A parameter whose variable does not exist has no row.
        ASSERT_EQ(w->RowCount(), 1);
        EXPECT_EQ(w->RowIsLive(0), c.live);
        EXPECT_EQ(w->Slider(0)->maximum(), c.steps);
        EXPECT_TRUE(e.prompt.texts.isEmpty()) << e.prompt.texts.join('\n').toStdString();
        // A dead slider moves nothing.
        w->Slider(0)->setValue(w->Slider(0)->maximum());
        QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
        EXPECT_EQ(e.waits.empty(), !c.live || c.steps == 0);
    }
}

TEST(GraphInteractionsWindow, SeveralCurvesAreListedAndTheClickedOneChosen)
{
    Explored e(graphWith(Slider, "<plot label=\"e\" type=\"data\" title=\"Supply\"><data><pt x=\"0\" y=\"0\"/>"
                                 "<pt x=\"9\" y=\"9\"/></data><Interaction yaxis=\"1\"/></plot>"));
    TZynXYGraphControl *c = e.control();
    c->ClickedPlot = c->GetPlot(1);
    auto *w = e.open<TfrmInteractions>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->lbxPlots->isVisibleTo(w));
    EXPECT_EQ(w->lbxPlots->count(), 2);
    EXPECT_EQ(w->lblSelect->text(), "Select a curve");
    EXPECT_EQ(w->lbxPlots->currentRow(), 1);
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_EQ(w->XValues(), nullptr);
    ASSERT_NE(w->YValues(), nullptr);
    EXPECT_EQ(w->YValues()->count(), 3);
    w->lbxPlots->setCurrentRow(0);
    EXPECT_EQ(w->RowCount(), 1);
}

TEST(GraphInteractionsWindow, AnAnimationWhoseWindowClosesStopsCleanly)
{
    Explored e(graphWith(Slider));
    auto *w = e.open<TfrmInteractions>();
    ASSERT_NE(w, nullptr);
    w->Slider(0)->setValue(10);
    // The step moves on while the animation lets events run.
    QTimer::singleShot(0, [&] { e.p.FreeToolWindow(); });
    QPointer<QWidget> window(w);
    QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
    EXPECT_EQ(e.p.ToolWindow(), nullptr);
    EXPECT_TRUE(e.waits.empty());
    EXPECT_EQ(e.var("P"), 2);
    // The slider came back from its event whole; the window goes after it.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(GraphInteractionsWindow, EachFrameOfARealAnimationIsHandedToTheWindowSystemBeforeTheNext)
{
    Explored e(graphWith(Slider));
    // Frames paced on the system's clock, as in the player.
    ZynPlayerSetup::GraphToolWindows().Pacing = {};
    TZynXYGraphControl *c = e.control();
    c->OnGraphClickHook(*c, 1, 1);
    auto *w = dynamic_cast<TfrmInteractions *>(e.p.ToolWindow());
    ASSERT_NE(w, nullptr);
    w->Slider(0)->setValue(10);
    // The window system's events run between frames: a timer sees the graph
    // at the frames in between, not only at the start and the end.
    std::set<double> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen.insert(e.var("P")); });
    watch.start(20);
    QTest::mouseRelease(w->Slider(0), Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(e.var("P"), 5);
    seen.erase(2);
    seen.erase(5);
    EXPECT_GE(seen.size(), 5u) << "frames seen between the first and the last: " << seen.size();
}

// ---- Data Grapher

namespace {

QByteArray fiveSeries(const char *numberSets)
{
    QByteArray doc = "<array name=\"T\" comments=\"Year\"><data expr=\"1\"/><data expr=\"2\"/></array>";
    for (const char *name : {"A", "B", "C", "D"})
        doc += "<array name=\"" + QByteArray(name) + "\" comments=\"Series " + name +
               "\"><data expr=\"3\"/><data expr=\"4\"/></array>";
    doc += "<xygraph name=\"G\"><datagraph numbersets=\"" + QByteArray(numberSets) +
           "\"><xseries arrayname=\"T\" max=\"3\"/>";
    for (const char *name : {"A", "B", "missing", "C", "D"})
        doc += "<yseries arrayname=\"" + QByteArray(name) + "\" max=\"5\"/>";
    return doc + "</datagraph></xygraph>";
}

QStringList labels(QWidget *panel)
{
    QStringList texts;
    for (QLabel *l : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        texts << l->text();
    return texts;
}

} // namespace

TEST(DataGrapherWindow, RowsFollowTheModeAndTheNumberOfSets)
{
    struct Case {
        const char *sets;
        QRadioButton *TfrmDataGrapher::*mode;
        QStringList rows;
    } cases[] = {
        {"3", &TfrmDataGrapher::radTimeSeries, {"Y1", "Y2", "Y3"}},
        {"3", &TfrmDataGrapher::radTimeSeries2, {"Y Axis1", "Y Axis2"}},
        {"5", &TfrmDataGrapher::radTimeSeries, {"Y1", "Y2", "Y3", "Y4", "Y5"}},
        {"5", &TfrmDataGrapher::radScatter, {"X Axis", "Y Axis"}},
    };
    for (const Case &c : cases) {
        Explored e(fiveSeries(c.sets));
        auto *w = e.open<TfrmDataGrapher>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->radTimeSeries2->isChecked());
        EXPECT_EQ(w->windowTitle(), "Data Grapher");
        // The series without an array is not offered.
        EXPECT_EQ(w->SeriesNames(), QStringList({"Series A", "Series B", "Series C", "Series D"}));
        (w->*c.mode)->click();
        EXPECT_EQ(labels(w->pnlMain), c.rows) << c.sets;
        EXPECT_EQ(w->Rows().size(), std::size_t(c.rows.size()));
        EXPECT_EQ(w->Rows()[0]->count(), 5);
        EXPECT_EQ(w->chbPlotLines->isVisibleTo(w), c.mode == &TfrmDataGrapher::radScatter);
        EXPECT_FALSE(w->btnPlot->isEnabled());
    }
}

TEST(DataGrapherWindow, PlotNeedsTheRightChoicesAndResetPlotsNothing)
{
    Explored e(fiveSeries("5"));
    auto *w = e.open<TfrmDataGrapher>();
    ASSERT_NE(w, nullptr);
    TZynDataGraph &d = e.graph("G")->GetDataGraph();
    auto choose = [&](std::size_t row, int index) {
        QComboBox *box = w->Rows().at(row);
        box->setCurrentIndex(index);
        box->activated(index);
    };
    auto scatters = [&] {
        int n = 0;
        for (int i = 0; i < e.control()->GetPlotCount(); ++i)
            n += dynamic_cast<TKivGraphScatter *>(e.control()->GetPlot(i)) ? 1 : 0;
        return n;
    };
    // Time series: one chosen series is enough.
    choose(1, 4);
    EXPECT_TRUE(w->btnPlot->isEnabled());
    w->btnPlot->click();
    EXPECT_EQ(d.Mode, 2);
    // "Series D" is the fifth Y series: the one without an array is skipped.
    EXPECT_TRUE(d.YSeriesAt(4)->Shown);
    EXPECT_EQ(d.YSeriesAt(4)->Axis, 1);
    EXPECT_EQ(scatters(), 1);

    // The scatter diagram needs both series.
    w->radScatter->click();
    EXPECT_FALSE(w->btnPlot->isEnabled());
    choose(0, 1);
    EXPECT_FALSE(w->btnPlot->isEnabled());
    choose(1, 3);
    EXPECT_TRUE(w->btnPlot->isEnabled());
    w->chbPlotLines->setChecked(true);
    w->btnPlot->click();
    EXPECT_EQ(d.Mode, 3);
    EXPECT_EQ(d.ScatterX, 0);
    EXPECT_EQ(d.ScatterY, 3);
    EXPECT_TRUE(d.ScatterLines);

    // Each mode keeps its own choices.
    w->radTimeSeries2->click();
    EXPECT_EQ(w->Rows()[1]->currentIndex(), 4);
    EXPECT_TRUE(w->btnPlot->isEnabled());

    // Reset leaves the choices but plots nothing.
    w->btnReset->click();
    EXPECT_EQ(d.Mode, 0);
    EXPECT_EQ(scatters(), 0);
    EXPECT_EQ(w->Rows()[1]->currentIndex(), 4);
}

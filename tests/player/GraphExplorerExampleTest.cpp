// The graph explorer played through the player's composition root, as the
// student plays it: clicking the budget graph opens "Graph Interactions",
// whose slider pivots the budget line in an animation paced on a clock moved
// by hand, and whose list marks a quantity on the line and on the linked
// spending graph; "Reset Graph" puts the line back; clicking the history
// graph opens "Data Grapher", which plots two series. The verdicts of a
// wrong and a right answer follow the price chosen, and the review data,
// restored into a fresh problem, draws the same graphs and judges the same
// way. The host's stand-alone grapher draws a line, saves it as GIF and BMP
// and prints it to a PDF.
#include "GraphClearance.h"
#include "HostedExample.h"

#include "graphframe/GraphManager.h"
#include "graphframe/frmGraphPalette.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/frmSAGrapher.h"
#include "graphobjects/frmDataGrapher.h"
#include "graphobjects/frmInteractions.h"
#include "graphobjects/ZynGraphToolWindowMaker.h"
#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynEqEditorField.h"
#include "platform/Bitmap32.h"
#include "platform/Color.h"
#include "platform/KivImageButton.h"
#include "platform/ManualClock.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

class Explorer : public HostedExample {
public:
    explicit Explorer(uint32_t seed) : HostedExample(QStringLiteral("graph-explorer.xml"), seed)
    {
        ZynPlayerSetup::GraphToolWindows().Pacing = {&clock, [this](qint64 ms) {
                                                           ++frames;
                                                           clock.Advance(ms);
                                                       }};
    }
    ~Explorer() override { ZynPlayerSetup::GraphToolWindows().Pacing = {}; }

    double price() { return p.GetVariableValue(QStringLiteral("P")).ToDouble(); }
    TZynXYGraphControl *graph(const char *name)
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(name)));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    // A click in the middle of a graph, as the student clicks.
    void click(TZynXYGraphControl &c) { QTest::mouseClick(&c, Qt::LeftButton, {}, c.rect().center()); }
    // The page shown, and the tool window a click on the named graph opens.
    template <class Window>
    Window *openFrom(const char *name)
    {
        host.show();
        p.Display(&host);
        TZynXYGraphControl *c = graph(name);
        if (!c)
            return nullptr;
        click(*c);
        return dynamic_cast<Window *>(p.ToolWindow());
    }
    void type(const QString &keys) { typeInto(QStringLiteral("S1"), keys); }
    // Moves the price slider to Price and lets it go.
    void slide(TfrmInteractions &w, double Price)
    {
        QSlider *s = w.Slider(0);
        QTest::mousePress(s, Qt::LeftButton);
        s->setValue(int((Price - 2) / 0.5));
        QTest::mouseRelease(s, Qt::LeftButton);
    }

    ManualClock clock;
    int frames = 0;
};

bool near(TColor32 Seen, TColor Wanted, int Tolerance = 60)
{
    const TColor32 w = Color32(Wanted);
    return std::abs(RedComponent(Seen) - RedComponent(w)) < Tolerance &&
           std::abs(GreenComponent(Seen) - GreenComponent(w)) < Tolerance &&
           std::abs(BlueComponent(Seen) - BlueComponent(w)) < Tolerance;
}

// Whether a pixel within Reach of (x, y) in graph units shows Colour.
bool shows(TKivCustomGraph &c, double x, double y, TColor Colour, int Reach = 1, bool AltAxis = false)
{
    const Bitmap32 &b = c.RenderIfNeeded();
    const int px = c.AxisX().ValueToPixel(x), py = (AltAxis ? c.AltAxisY() : c.AxisY()).ValueToPixel(y);
    for (int dx = -Reach; dx <= Reach; ++dx)
        for (int dy = -Reach; dy <= Reach; ++dy)
            if (near(b.Pixel(px + dx, py + dy), Colour))
                return true;
    return false;
}

// The Data Grapher's two series chosen, one on each axis, and plotted.
bool plotBothSeries(TfrmDataGrapher &d)
{
    const auto rows = d.Rows();
    if (rows.size() != 2u)
        return false;
    for (int i = 0; i < 2; ++i) {
        rows[std::size_t(i)]->setCurrentIndex(i + 1);
        rows[std::size_t(i)]->activated(i + 1);
    }
    d.btnPlot->click();
    return true;
}

// The budget line's y at x for a price.
double budget(double x, double price)
{
    return (40 - x * price) / 4;
}

// The line drawn at the price, and nothing at the other one.
void expectBudgetLine(Explorer &t, double price, double other)
{
    TZynXYGraphControl *b = t.graph("BUDGET");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(shows(*b, 3, budget(3, price), clBlue)) << price;
    EXPECT_FALSE(shows(*b, 3, budget(3, other), clBlue)) << other;
    EXPECT_FALSE(shows(*b, 3, budget(3, other), clRed)) << other;
    // The spending line through (4, 4 * price).
    TZynXYGraphControl *s = t.graph("SPENDING");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shows(*s, 6, 6 * price, clGreen)) << price;
}

} // namespace

TEST(GraphExplorerExample, TheStudentExploresTheGraphsAndTheReviewBringsThemBack)
{
    Explorer t(5);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.host.show();
    t.p.Display(&t.host);
    const double start = t.price();
    ASSERT_TRUE(start == 4 || start == 5) << start;
    expectBudgetLine(t, start, 3);

    // "Graph Interactions" opens on a click of the budget graph.
    TZynXYGraphControl *budgetGraph = t.graph("BUDGET");
    ASSERT_NE(budgetGraph, nullptr);
    t.click(*budgetGraph);
    auto *w = dynamic_cast<TfrmInteractions *>(t.p.ToolWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblSelect->text(), "Budget line");
    ASSERT_EQ(w->RowCount(), 1);
    EXPECT_EQ(w->ValueLabel(0)->text(), QString::number(start, 'f', 2));

    t.slide(*w, 3);
    EXPECT_EQ(w->ValueLabel(0)->text(), "3.00");
    EXPECT_EQ(t.frames, 11);
    EXPECT_EQ(t.price(), 3);
    // The line in its shift colour at the new price, its copy at the old one.
    EXPECT_TRUE(shows(*budgetGraph, 3, budget(3, 3), clRed));
    EXPECT_TRUE(shows(*budgetGraph, 3, budget(3, start), clBlue));

    // A quantity of 4 marked on the line and, linked, on the spending graph.
    QComboBox *xs = w->XValues();
    ASSERT_NE(xs, nullptr);
    const int four = xs->findText(QStringLiteral("4"));
    ASSERT_GT(four, 0);
    xs->setCurrentIndex(four);
    xs->activated(four);
    EXPECT_TRUE(shows(*budgetGraph, 4, budget(4, 3), clRed, 0));
    // Its dotted guide line runs down to the X axis.
    int guide = 0;
    const int gx = budgetGraph->AxisX().ValueToPixel(4);
    const int top = budgetGraph->AxisY().ValueToPixel(budget(4, 3) - 0.5), bottom = budgetGraph->AxisY().ValueToPixel(0.5);
    for (int y = top; y <= bottom; ++y)
        guide += near(budgetGraph->RenderIfNeeded().Pixel(gx, y), clRed) ? 1 : 0;
    EXPECT_GE(guide, (bottom - top) / 3);
    keepPicture(budgetGraph->RenderIfNeeded().Image(), QStringLiteral("graph-explored.png"));
    TZynXYGraphControl *spending = t.graph("SPENDING");
    ASSERT_NE(spending, nullptr);
    bool linked = false;
    for (int i = 0; i < spending->GetLabelCount(); ++i) {
        TKivGraphLabel *l = spending->GetLabel(i);
        linked |= l->OnTop() && l->LocationX() == 4 && l->LocationY() == 12 && l->SymbolColor() == TColor(255);
    }
    EXPECT_TRUE(linked);
    EXPECT_TRUE(shows(*spending, 4, 12, clRed, 0));

    // "Reset Graph": the price and the pixels as they were.
    w->btnResetGraph->click();
    EXPECT_EQ(t.price(), start);
    expectBudgetLine(t, start, 3);
    EXPECT_FALSE(shows(*budgetGraph, 4, budget(4, 3), clRed));

    // "Data Grapher" plots the prices on the left axis and the incomes on the right.
    TZynXYGraphControl *history = t.graph("HISTORY");
    ASSERT_NE(history, nullptr);
    t.click(*history);
    auto *d = dynamic_cast<TfrmDataGrapher *>(t.p.ToolWindow());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->radTimeSeries2->isChecked());
    EXPECT_EQ(d->SeriesNames(), QStringList({"Price of X", "Income"}));
    ASSERT_TRUE(plotBothSeries(*d));
    EXPECT_TRUE(shows(*history, 2, 3.5, TColor(0xFF0000)));
    EXPECT_TRUE(shows(*history, 6.5, 5.25, TColor(0xFF0000)));
    EXPECT_TRUE(shows(*history, 2, 32, TColor(255), 1, true));
    EXPECT_TRUE(shows(*history, 7.5, 42.5, TColor(255), 1, true));
    EXPECT_EQ(history->AltAxisY().Title(), "Income");

    // The student settles on a price of 3 and answers for it.
    t.click(*budgetGraph);
    w = dynamic_cast<TfrmInteractions *>(t.p.ToolWindow());
    ASSERT_NE(w, nullptr);
    t.slide(*w, 3);
    EXPECT_EQ(t.price(), 3);
    t.type(QStringLiteral("5"));
    EXPECT_FALSE(t.check());
    t.p.StoreAnswers();

    Explorer again(999);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.host.show();
    again.p.Display(&again.host);
    EXPECT_EQ(again.price(), 3);
    expectBudgetLine(again, 3, start);
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));
    again.type(QStringLiteral("5"));
    EXPECT_FALSE(again.check());
    again.type(QStringLiteral("7"));
    EXPECT_TRUE(again.check());

    t.type(QStringLiteral("7"));
    EXPECT_TRUE(t.check()) << t.feedback.join(" | ").toStdString();
    EXPECT_EQ(t.p.Run().State, complete);
}

TEST(GraphExplorerExample, TheHostsGrapherDrawsSavesAndPrints)
{
    Explorer t(5);
    QPointer<TfrmSAGrapher> g = new TfrmSAGrapher(&t.prompt, &t.host);
    g->Graph->SetMetrics(&t.metrics);
    g->show();
    TZynXYGraphControl &graph = *g->Graph;
    graph.RenderIfNeeded();
    g->Palette->btnLine->click();
    EXPECT_EQ(g->GetManager()->ToolIndex(), 2);
    EXPECT_FALSE(g->lblPrompt->text().isEmpty());
    for (const auto &[x, y] : {std::pair{2.0, 2.0}, std::pair{8.0, 6.0}}) {
        const QPoint at(graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y));
        QTest::mouseMove(&graph, at);
        QTest::mouseClick(&graph, Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(g->GetManager()->GetObjectCount(), 1);
    const TColor line = g->GetManager()->GetObjectColor(g->GetManager()->GetObject(0));
    EXPECT_TRUE(shows(graph, 5, 4, line));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    t.prompt.savePaths = {dir.filePath(QStringLiteral("line.gif")), dir.filePath(QStringLiteral("line.bmp"))};
    t.prompt.saveFilters = {1, 2};
    g->mniSaveAs->trigger();
    g->mniSaveAs->trigger();
    EXPECT_EQ(QImageReader(dir.filePath(QStringLiteral("line.gif"))).format(), "gif");
    const QImage saved(dir.filePath(QStringLiteral("line.bmp")));
    ASSERT_EQ(saved.size(), graph.size());
    const QPoint middle(graph.AxisX().ValueToPixel(5), graph.AxisY().ValueToPixel(4));
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            drawn |= near(Color32(fromQColor(saved.pixelColor(middle + QPoint(dx, dy)))), line);
    EXPECT_TRUE(drawn);

    t.prompt.printFile = dir.filePath(QStringLiteral("line.pdf"));
    g->mniPrint->trigger();
    QFile pdf(t.prompt.printFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    g->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g.isNull());
}

// The tool windows open whole on the screen and clear of the graph they work
// on: below it where there is room, above it when the graph sits low on the
// screen. The Data Grapher's options and buttons do not run into each other.
TEST(GraphExplorerExample, ToolWindowsOpenOnTheScreenClearOfTheirGraph)
{
    Explorer t(5);
    t.host.resize(700, 1400);
    t.host.show();
    t.p.Display(&t.host);
    const QRect screen = t.host.screen()->availableGeometry();
    const auto onScreen = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    for (const char *name : {"BUDGET", "HISTORY"}) {
        TZynXYGraphControl *graph = t.graph(name);
        ASSERT_NE(graph, nullptr) << name;
        // High on the screen, then low on it.
        for (const bool low : {false, true}) {
            SCOPED_TRACE(std::string(name) + (low ? " low" : " high"));
            const QPoint inHost = graph->mapTo(&t.host, QPoint());
            const int graphTop = low ? screen.bottom() - graph->height() - 10 : screen.top() + 10;
            t.host.move(screen.left() + 20, graphTop - inHost.y());
            QCoreApplication::processEvents();
            t.click(*graph);
            QWidget *w = dynamic_cast<QWidget *>(t.p.ToolWindow());
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            const QRect frame = w->frameGeometry(), g = onScreen(graph);
            ASSERT_GE(screen.height() - g.height(), frame.height() + 20) << "room for the window beside the graph";
            EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                << frame.height();
            EXPECT_FALSE(frame.intersects(g)) << "the window covers its graph";
            if (low)
                EXPECT_LT(frame.top(), g.top()) << "no room below: it goes above or beside";
            else if (std::string(name) == "HISTORY")
                EXPECT_GT(frame.top(), g.bottom()) << "below the graph where there is room";
            // The budget graph's interactions move the linked spending graph too.
            if (std::string(name) == "BUDGET")
                EXPECT_FALSE(frame.intersects(onScreen(t.graph("SPENDING"))));
            if (auto *d = dynamic_cast<TfrmDataGrapher *>(w)) {
                const QList<QRadioButton *> parts = {d->radTimeSeries2, d->radTimeSeries, d->radScatter};
                for (int i = 0; i < parts.size(); ++i) {
                    const QRect r(parts[i]->mapTo(d, QPoint()), parts[i]->sizeHint());
                    EXPECT_TRUE(d->rect().contains(r)) << parts[i]->text().toStdString();
                    for (int j = i + 1; j < parts.size(); ++j)
                        EXPECT_FALSE(r.intersects(QRect(parts[j]->mapTo(d, QPoint()), parts[j]->sizeHint())))
                            << parts[i]->text().toStdString();
                }
                for (QPushButton *b : {d->btnReset, d->btnCancel, d->btnPlot})
                    EXPECT_TRUE(d->rect().contains(QRect(b->mapTo(d, QPoint()), b->size())));
            }
        }
    }
}

// At every price the slider offers, a quantity marked on the budget line has
// its value written on the X axis clear of the line: the line never runs
// through the number.
// The data plot with a series on each Y axis: the X axis's title, at the
// right end of the axis, stands beyond the column of the right axis's
// labels (its dark ink right of their ink in the income series' colour),
// not among them, and the whole title lies within the graph.
TEST(GraphExplorerExample, TheTwoAxisPlotsXTitleStandsClearOfTheRightAxissLabels)
{
    Explorer t(5);
    auto *d = t.openFrom<TfrmDataGrapher>("HISTORY");
    ASSERT_NE(d, nullptr);
    TZynXYGraphControl *history = t.graph("HISTORY");
    ASSERT_TRUE(plotBothSeries(*d));
    ASSERT_TRUE(history->AltAxisY().Visible());
    ASSERT_EQ(history->AxisX().Title(), "Year");
    const Bitmap32 &b = history->RenderIfNeeded();
    keepPicture(b.Image(), QStringLiteral("two-axis-plot.png"));
    const TColor labels = history->AltAxisY().Color();
    const TRect plot = history->PlotRect;
    const int axis = history->AxisX().CrossPixel;
    // Right of the plot area, level with it: the labels, and above the X
    // axis the title.
    QRect title, column;
    for (int y = plot.Top; y <= std::min(plot.Bottom + 10, b.Height() - 1); ++y)
        for (int x = plot.Right + 1; x < b.Width(); ++x) {
            const TColor32 c = b.Pixel(x, y);
            if (near(c, labels, 80))
                column |= QRect(x, y, 1, 1);
            else if (y < axis && RedComponent(c) < 90 && GreenComponent(c) < 90 && BlueComponent(c) < 90)
                title |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(column.isEmpty());
    EXPECT_GT(title.left(), column.right() + 1) << "the labels reach column " << column.right();
    EXPECT_LT(title.right(), b.Width() - 1);
}

TEST(GraphExplorerExample, TheMarkedQuantitysValueStandsClearOfTheLineAtEveryPrice)
{
    Explorer t(5);
    auto *w = t.openFrom<TfrmInteractions>("BUDGET");
    ASSERT_NE(w, nullptr);
    TZynXYGraphControl *budgetGraph = t.graph("BUDGET");
    ASSERT_NE(w->Slider(0), nullptr);
    const int steps = w->Slider(0)->maximum();
    int checked = 0;
    for (int step = w->Slider(0)->minimum(); step <= steps; ++step) {
        const double price = 2 + 0.5 * step;
        t.slide(*w, price);
        ASSERT_EQ(t.price(), price);
        QComboBox *xs = w->XValues();
        ASSERT_NE(xs, nullptr);
        for (int i = 0; i < xs->count(); ++i) {
            bool number = false;
            const double q = xs->itemText(i).toDouble(&number);
            if (!number || q == 0)
                continue;
            xs->setCurrentIndex(i);
            xs->activated(i);
            budgetGraph->RenderIfNeeded();
            // The markers at the quantity (on the line and on its copy at the
            // starting price) write the same value at the same place.
            QList<TKivGraphPart *> markers;
            for (int k = 0; k < budgetGraph->GetLabelCount(); ++k) {
                TKivGraphLabel *marker = budgetGraph->GetLabel(k);
                if (marker->OnTop() && marker->LabelXAxis() && marker->LocationX() == q)
                    markers.append(marker);
            }
            if (markers.isEmpty())
                continue; // the line runs below the axis there
            // The value: right of the guide line, just above the X axis.
            const int x = budgetGraph->AxisX().ValueToPixel(q), row = budgetGraph->AxisX().CrossPixel;
            const QRect value(x + 3, row - 20, 30, 19);
            EXPECT_EQ(InkUnder(*budgetGraph, markers, value), QStringList()) << "price " << price << ", quantity " << q;
            ++checked;
        }
        // The markers stay for the next price; the same place is checked
        // with every marker at its quantity hidden.
    }
    EXPECT_GT(checked, 8);
}

namespace {

// Where the handle of S stands at Value, on the slider's middle line.
QPoint handleAt(QSlider &S, int Value)
{
    const int length = S.style()->pixelMetric(QStyle::PM_SliderLength, nullptr, &S);
    return {QStyle::sliderPositionFromValue(S.minimum(), S.maximum(), Value, S.width() - length) + length / 2,
            S.height() / 2};
}

// The handle dragged to Value with the mouse, as the student drags it.
void drag(QSlider &S, int Value)
{
    const QPoint from = handleAt(S, S.value()), to = handleAt(S, Value);
    QTest::mousePress(&S, Qt::LeftButton, {}, from);
    ASSERT_TRUE(S.isSliderDown()) << "the press missed the handle";
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&S, from + (to - from) * i / 4);
    QTest::mouseRelease(&S, Qt::LeftButton, {}, to);
}

void turnWheel(QSlider &S, int Notches)
{
    const QPointF at = S.rect().center();
    for (int i = 0; i < std::abs(Notches); ++i) {
        QWheelEvent e(at, S.mapToGlobal(at), {}, {0, Notches > 0 ? 120 : -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(&S, &e);
    }
}

// A click on the track beside the handle: right of it, or left.
void clickTrack(QSlider &S, bool Right)
{
    const QPoint at(Right ? S.width() - 3 : 3, S.height() / 2);
    QTest::mousePress(&S, Qt::LeftButton, {}, at);
    ASSERT_FALSE(S.isSliderDown()) << "the press took the handle";
    QTest::mouseRelease(&S, Qt::LeftButton, {}, at);
}

QString answerFor(double Price)
{
    return QString::number((40 - 4 * Price) / 4);
}

} // namespace

// However the price slider moves (dragged, the wheel turned over it, its
// keys, a click on its track), the label, the graph, the price an answer is
// checked against and the review data all follow it, each move one animation.
TEST(GraphExplorerExample, TheGraphAndTheCheckedAnswerFollowTheSliderHoweverItMoves)
{
    struct Move {
        const char *How;
        std::function<void(QSlider &)> Act;
        double Price; // from 3.00
    };
    const Move moves[] = {
        {"the wheel turned up three notches", [](QSlider &s) { turnWheel(s, 3); }, 4.5},
        {"the wheel turned down past the lower end", [](QSlider &s) { turnWheel(s, -3); }, 2},
        {"Right", [](QSlider &s) { QTest::keyClick(&s, Qt::Key_Right); }, 3.5},
        {"Left", [](QSlider &s) { QTest::keyClick(&s, Qt::Key_Left); }, 2.5},
        {"Page Up", [](QSlider &s) { QTest::keyClick(&s, Qt::Key_PageUp); }, 3.5},
        {"End", [](QSlider &s) { QTest::keyClick(&s, Qt::Key_End); }, 5},
        {"Home", [](QSlider &s) { QTest::keyClick(&s, Qt::Key_Home); }, 2},
        {"a click on the track right of the handle", [](QSlider &s) { clickTrack(s, true); }, 3.5},
        {"a click on the track left of the handle", [](QSlider &s) { clickTrack(s, false); }, 2.5},
        {"dragged on", [](QSlider &s) { drag(s, 5); }, 4.5},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(move.How);
        Explorer t(5);
        auto *w = t.openFrom<TfrmInteractions>("BUDGET");
        ASSERT_NE(w, nullptr);
        QSlider *s = w->Slider(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->objectName(), "sldParam1");
        EXPECT_EQ(w->ValueLabel(0)->objectName(), "lblValue1");
        EXPECT_TRUE(s->focusPolicy() & Qt::TabFocus);
        const double start = t.price();

        // Dragged to 3.00 first: the graph follows once the mouse lets go.
        drag(*s, 2);
        QCoreApplication::processEvents();
        ASSERT_EQ(t.price(), 3);
        ASSERT_EQ(t.frames, 11);
        ASSERT_NE(start, move.Price);

        move.Act(*s);
        EXPECT_EQ(w->ValueLabel(0)->text(), QString::number(move.Price, 'f', 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(t.frames, 22) << "one animation a move";
        EXPECT_EQ(t.price(), move.Price);
        // The line in its shift colour at the price, its copy at the start.
        EXPECT_TRUE(shows(*t.graph("BUDGET"), 3, budget(3, move.Price), clRed));
        EXPECT_TRUE(shows(*t.graph("BUDGET"), 3, budget(3, start), clBlue));
        EXPECT_FALSE(shows(*t.graph("BUDGET"), 3, budget(3, 3), clRed));
        EXPECT_TRUE(shows(*t.graph("SPENDING"), 6, 6 * move.Price, clGreen));
        EXPECT_EQ(w->ValueLabel(0)->text(), QString::number(move.Price, 'f', 2));

        // The answer for 3.00 is now wrong, the one for the price shown right.
        t.type(answerFor(3));
        EXPECT_FALSE(t.check());
        t.p.StoreAnswers();
        Explorer again(999);
        loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
        EXPECT_EQ(again.price(), move.Price);
        t.type(answerFor(move.Price));
        EXPECT_TRUE(t.check()) << t.feedback.join(" | ").toStdString();
    }
}

// The wheel turned while the curves move, once its last frame is drawn: the
// graph goes on to where the slider stands instead of stopping short of it.
TEST(GraphExplorerExample, AMoveWhileTheCurvesMoveIsFollowedToo)
{
    Explorer t(5);
    // The wheel turned one notch down at the wait after the frame counted.
    QSlider *s = nullptr;
    int turnAt = -1;
    ZynPlayerSetup::GraphToolWindows().Pacing.Wait = [&](qint64 ms) {
        if (++t.frames == turnAt && s)
            turnWheel(*s, -1);
        t.clock.Advance(ms);
    };
    auto *w = t.openFrom<TfrmInteractions>("BUDGET");
    ASSERT_NE(w, nullptr);
    s = w->Slider(0);
    ASSERT_NE(s, nullptr);
    for (const int frame : {3, 11}) {
        SCOPED_TRACE(frame);
        turnAt = t.frames + frame;
        s->setValue(s->maximum());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_GT(t.frames, turnAt) << "the wheel was never turned";
        const double price = 4.5;
        EXPECT_EQ(w->ValueLabel(0)->text(), QString::number(price, 'f', 2));
        EXPECT_EQ(t.price(), price);
        EXPECT_TRUE(shows(*t.graph("BUDGET"), 3, budget(3, price), clRed));
        EXPECT_FALSE(shows(*t.graph("BUDGET"), 3, budget(3, 5), clRed));
        // Back where the next round starts.
        s->setValue(0);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(t.price(), 2);
    }
}

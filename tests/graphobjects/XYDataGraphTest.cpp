// The "datagraph" child of an XY graph on a problem built through the
// composition root: its series read and written, when it counts, the
// window's choices, and the series drawn on the graph's control by mode.

#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynGraphToolWindows.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphframe/KivGraphScatter.h"
#include "graphobjects/ZynXYGraph.h"
#include "platform/FontMetrics.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Children go in as raw markup between the graph's tags, so a caller may close the element itself
// and add siblings, as Series does. The pointer returned belongs to the problem p, and it is null
// when "G" was not loaded as an XY graph.
TZynXYGraph *loadGraph(TZynProblem &p, const QByteArray &children)
{
    ZynPlayerSetup::SetupProblem(p);
    p.AssignStyleSheet(hostStyleSheet());
    QByteArray doc = "<zyn><objects><xygraph name=\"G\">" + children + "</xygraph></objects></zyn>";
    // QBuffer reads the byte array in place instead of copying it, so doc has to live until
    // LoadFromStream has returned.
    QBuffer buffer(&doc);
    buffer.open(QIODevice::ReadOnly);
    p.LoadFromStream(buffer);
    return dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("G")));
}

// Arrays T (0..9), A (ten values) and B (seven values), and a graph whose
// data graph lists the series given.
struct Series {
    explicit Series(const QByteArray &ySeries)
    {
        // This text first closes graph G, then adds the three arrays, and ends by opening a second
        // graph. The closing tag that loadGraph appends then ends that second graph, which keeps
        // the document well formed.
        QByteArray arrays = "</xygraph><array name=\"T\" comments=\"Year\">";
        for (int i = 0; i < 10; ++i)
            arrays += "<data expr=\"" + QByteArray::number(i) + "\"/>";
        arrays += "</array><array name=\"A\" comments=\"Sales\">";
        // A holds 2i at index i, that is 0, 2, ... 18. B below holds 10 - i, that is 10 down to 4,
        // so a point's expected value follows from its index.
        for (int i = 0; i < 10; ++i)
            arrays += "<data expr=\"" + QByteArray::number(i * 2) + "\"/>";
        arrays += "</array><array name=\"B\" comments=\"Costs\">";
        for (int i = 0; i < 7; ++i)
            arrays += "<data expr=\"" + QByteArray::number(10 - i) + "\"/>";
        arrays += "</array><xygraph name=\"unused\">";
        // The graph's own Y axis runs from -1 to 3, unlike the ranges the tests give their series,
        // so a maximum of 3 shows that the graph's axis is in force and not a series' one.
        g = loadGraph(p, "<yaxis min=\"-1\" max=\"3\" tickspacing=\"1\"/><datagraph><xseries arrayname=\"T\" min=\"0\" "
                         "max=\"9\" inc=\"0\" format=\"#\"/>" + ySeries + "</datagraph>" + arrays);
        control.reset(dynamic_cast<TZynXYGraphControl *>(g->CreateControl(nullptr, {}, {})));
        control->SetMetrics(&fake);
    }
    TZynDataGraph &d() { return g->GetDataGraph(); }
    // Choices made on the data graph reach the control through this update, so tests set Mode and
    // the selection first, then draw. The shift is required by the signature and is not looked at
    // here.
    void draw()
    {
        int shift = 0;
        g->UpdateControl(nullptr, control.get(), shift);
    }
    // The pointers stay the control's and come in plot order. Tests gather them again after a
    // draw, because a draw can take plots away, as mode 0 does.
    std::vector<TKivGraphScatter *> scatters()
    {
        std::vector<TKivGraphScatter *> found;
        for (int i = 0; i < control->GetPlotCount(); ++i)
            if (auto *s = dynamic_cast<TKivGraphScatter *>(control->GetPlot(i)))
                found.push_back(s);
        return found;
    }

    FakeFontMetrics fake;
    TZynProblem p;
    TZynXYGraph *g = nullptr;
    // Declared last, so it is destroyed first, while the problem and the metrics it was given
    // still exist.
    std::unique_ptr<TZynXYGraphControl> control;
};

} // namespace

TEST(XYDataGraph, AnXSeriesWithoutArrayIsEmptyAndNotWritten)
{
    // Three ways to have no X array: the attribute is left out, the series is left out, or the
    // name holds blanks only. The element counts as absent in each, even where it carries a
    // minimum or a number of sets.
    for (const char *children : {"<datagraph><xseries min=\"1\"/></datagraph>", "<datagraph/>",
                                 "<datagraph numbersets=\"2\"><XSERIES arrayname=\"  \"/></datagraph>"}) {
        TZynProblem p;
        TZynXYGraph *g = loadGraph(p, children);
        ASSERT_NE(g, nullptr) << children;
        EXPECT_FALSE(g->HasDataGraph()) << children;
        EXPECT_FALSE(writtenElement(*g).contains(QStringLiteral("datagraph"))) << children;
    }
}

TEST(XYDataGraph, SeriesAreReadInOrderAndTheWindowChoosesAmongThem)
{
    TZynProblem p;
    // The Y series stand on both sides of the X series and the names vary in case, yet Y order is
    // document order. Of two X series the first is kept.
    TZynXYGraph *g = loadGraph(p, "<datagraph numbersets=\"x\"><YSeries arrayname=\"A\" max=\"10\"/>"
                                  "<xseries arrayname=\"T\"/><yseries arrayname=\"B\" inc=\"2.5\"/>"
                                  "<xseries arrayname=\"ignored\"/></datagraph>");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->HasDataGraph());
    TZynDataGraph &d = g->GetDataGraph();
    // "x" is no number, so the count falls back to 5.
    EXPECT_EQ(d.NumberSets, 5);
    EXPECT_EQ(d.XSeries.ArrayName, "T");
    ASSERT_EQ(d.YSeriesCount(), 2);
    EXPECT_EQ(d.YSeriesAt(0)->Max, 10);
    EXPECT_EQ(d.YSeriesAt(1)->Inc, 2.5);
    EXPECT_EQ(writtenElement(*g).count(QStringLiteral("<YSeries")), 2);

    d.SelectSeries(1, 1);
    d.SelectSeries(7, 0); // no such series: nothing
    EXPECT_FALSE(d.YSeriesAt(0)->Shown);
    EXPECT_TRUE(d.YSeriesAt(1)->Shown);
    EXPECT_EQ(d.YSeriesAt(1)->Axis, 1);
    d.ClearSelection();
    EXPECT_FALSE(d.YSeriesAt(1)->Shown);
    EXPECT_EQ(d.YSeriesAt(1)->Axis, 0);
    // The choices are the window's: they are not written.
    EXPECT_FALSE(writtenElement(*g).contains(QStringLiteral("shown"), Qt::CaseInsensitive));
}

TEST(XYDataGraph, TimeSeriesOnOneAxisMergeTheirRangesAndFormats)
{
    struct Case {
        const char *second;
        double max, ticks;
        int labels;
        const char *format;
    } cases[] = {
        // A wider range: the axis spans both, labelled at its ends only.
        {"<yseries arrayname=\"B\" min=\"0\" max=\"20\" inc=\"5\" format=\"#.#\"/>", 20, 0, -1, "#.#"},
        // The same range keeps the first series' ticks; formats that differ
        // leave the axis without one.
        {"<yseries arrayname=\"B\" min=\"0\" max=\"10\" inc=\"5\" format=\"#.##\"/>", 10, 2, 1, ""},
    };
    for (const Case &c : cases) {
        // The first series is fixed at 0 to 10 in steps of 2 with format "#.#", and the second
        // varies. With a second maximum of 20 the joined range is 0 to 20 and the tick spacing
        // becomes 0. With the same range the step 2 survives and the second series' 5 is dropped.
        Series s("<yseries arrayname=\"A\" min=\"0\" max=\"10\" inc=\"2\" format=\"#.#\"/>" + QByteArray(c.second));
        s.d().SelectSeries(0, 0);
        s.d().SelectSeries(1, 0);
        s.d().Mode = 1;
        s.draw();
        const TKivGraphAxis &y = s.control->AxisY(), &x = s.control->AxisX();
        EXPECT_EQ(y.Minimum(), 0) << c.second;
        EXPECT_EQ(y.Maximum(), c.max) << c.second;
        EXPECT_EQ(y.TickSpacing(), c.ticks) << c.second;
        EXPECT_EQ(y.LabelSpacing(), c.labels) << c.second;
        EXPECT_EQ(y.ValueFormat(), QLatin1String(c.format)) << c.second;
        // The X axis from the X series, labelled at its ends without ticks.
        EXPECT_EQ(x.Maximum(), 9);
        EXPECT_EQ(x.Title(), "Year");
        EXPECT_EQ(x.LabelSpacing(), -1);
        const auto scatters = s.scatters();
        ASSERT_EQ(scatters.size(), 2u);
        EXPECT_EQ(scatters[0]->Color(), TColor(0xFF0000));
        EXPECT_EQ(scatters[1]->Color(), TColor(255));
        EXPECT_EQ(scatters[1]->Hint, "Costs");
        // Ten values against seven: seven points.
        int start = -1, count = -1;
        scatters[1]->GetDataRange(start, count);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(count, 7);
        TKivGraphPt pt;
        // Index 6 is the last point of the shorter series: X is T[6] = 6 and Y is B[6] = 10 - 6 =
        // 4.
        ASSERT_TRUE(scatters[1]->GetDataValue(6, pt));
        EXPECT_EQ(pt.X, 6);
        EXPECT_EQ(pt.Y, 4);
        scatters[0]->GetDataRange(start, count);
        EXPECT_EQ(count, 10);
    }
}

TEST(XYDataGraph, TimeSeriesOnTheirOwnAxesShowTheAxesTheyChose)
{
    // The second series names an array that does not exist. It is chosen for the left axis below,
    // but gives neither a plot nor a visible axis, so what remains is the right axis with the
    // first series' range, step, title and colour.
    Series s("<yseries arrayname=\"A\" min=\"0\" max=\"18\" inc=\"3\" format=\"#\"/>"
             "<yseries arrayname=\"missing\"/>");
    s.d().SelectSeries(0, 1);
    s.d().SelectSeries(1, 0);
    s.d().Mode = 2;
    s.draw();
    const TKivGraphAxis &left = s.control->AxisY(), &right = s.control->AltAxisY();
    EXPECT_FALSE(left.Visible());
    EXPECT_TRUE(right.Visible());
    EXPECT_EQ(right.Maximum(), 18);
    EXPECT_EQ(right.TickSpacing(), 3);
    EXPECT_EQ(right.Title(), "Sales");
    EXPECT_EQ(right.Color(), TColor(0xFF0000));
    const auto scatters = s.scatters();
    ASSERT_EQ(scatters.size(), 1u);
    EXPECT_TRUE(scatters[0]->UseAltYAxis());

    // A series on no axis: the left axis comes back as the graph set it.
    s.d().ClearSelection();
    s.d().SelectSeries(0, 5);
    s.draw();
    EXPECT_TRUE(s.control->AxisY().Visible());
    EXPECT_FALSE(s.control->AltAxisY().Visible());
    // 3 is the maximum from the graph's own yaxis element, so the earlier draw that hid the left
    // axis has not left its mark on it.
    EXPECT_EQ(s.control->AxisY().Maximum(), 3);
    EXPECT_EQ(s.scatters().size(), 1u);

    // Nothing chosen to plot (mode 0): no series.
    s.d().Mode = 0;
    s.draw();
    EXPECT_TRUE(s.scatters().empty());
}

TEST(XYDataGraph, ScatterDiagramPlotsOneSeriesAgainstAnother)
{
    // A step of 0 gives an axis labelled at its ends (label spacing -1), while B's step of 2 gives
    // label spacing 1.
    Series s("<yseries arrayname=\"A\" min=\"0\" max=\"18\" inc=\"0\"/><yseries arrayname=\"B\" min=\"4\" "
             "max=\"10\" inc=\"2\"/>");
    s.d().Mode = 3;
    // ScatterX and ScatterY are indexes into the Y series. Mode 3 works from these two, so no
    // SelectSeries call is needed.
    s.d().ScatterX = 0;
    s.d().ScatterY = 1;
    s.d().ScatterLines = true;
    s.draw();
    EXPECT_EQ(s.control->AxisX().Title(), "Sales");
    EXPECT_EQ(s.control->AxisX().LabelSpacing(), -1);
    EXPECT_EQ(s.control->AxisY().Title(), "Costs");
    EXPECT_EQ(s.control->AxisY().Minimum(), 4);
    EXPECT_EQ(s.control->AxisY().LabelSpacing(), 1);
    const auto scatters = s.scatters();
    ASSERT_EQ(scatters.size(), 1u);
    TKivGraphScatter &sc = *scatters[0];
    EXPECT_EQ(sc.Symbols(), grCircle);
    EXPECT_TRUE(sc.DrawLines());
    EXPECT_EQ(sc.SymbolColor(), TColor(0xFF0000));
    EXPECT_EQ(sc.Hint, "Costs");
    TKivGraphPt pt;
    // Point 2 pairs the arrays by index: X is A[2] = 4 and Y is B[2] = 10 - 2 = 8.
    ASSERT_TRUE(sc.GetDataValue(2, pt));
    EXPECT_EQ(pt.X, 4);
    EXPECT_EQ(pt.Y, 8);

    // A chosen series that is not there plots nothing.
    s.d().ScatterY = 7;
    s.draw();
    EXPECT_TRUE(s.scatters().empty());
}

TEST(XYDataGraph, TheSixthSeriesTakesTheFirstColourAgain)
{
    QByteArray six;
    for (int i = 0; i < 6; ++i)
        six += "<yseries arrayname=\"A\" max=\"20\"/>";
    Series s(six);
    for (int i = 0; i < 6; ++i)
        s.d().SelectSeries(i, 0);
    s.d().Mode = 1;
    s.draw();
    const auto scatters = s.scatters();
    ASSERT_EQ(scatters.size(), 6u);
    // Five colours are handed out by series position. Index 5 wraps round to the first, so the
    // last entry here repeats the first one.
    const TColor wanted[] = {0xFF0000, 255, 0x008000, 0xFF00FF, 0x808000, 0xFF0000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(scatters[std::size_t(i)]->Color(), wanted[i]) << i;
}

TEST(XYDataGraph, AGraphWithADataGraphOpensTheDataGrapherWhenClicked)
{
    // No series is selected and no mode is set: having a data graph is enough for a click to open
    // the window.
    Series s("<yseries arrayname=\"A\"/>");
    s.draw();
    ASSERT_TRUE(s.control->OnGraphClickHook);
    s.control->OnGraphClickHook(*s.control, 1, 1);
    ASSERT_NE(s.p.ToolWindow(), nullptr);
    EXPECT_EQ(s.p.ToolWindow()->Kind(), TZynToolWindowKind::DataGrapher);
}

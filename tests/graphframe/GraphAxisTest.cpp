// Axis ticks, conversions and the plot-area layout of the graph control,
// measured with the fake font.
#include "graphframe/KivCustomGraph.h"
#include "platform/FontMetrics.h"

#include <array>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Graph {
    FakeFontMetrics fake;
    TKivXYGraph graph;
    explicit Graph(int w = 400, int h = 300)
    {
        graph.resize(w, h);
        graph.SetMetrics(&fake);
    }
    void render() { graph.RenderIfNeeded(); }
};

struct TickSummary {
    std::vector<double> majors, minors;
    QStringList texts;
};

TickSummary ticksOf(TKivGraphAxis &axis)
{
    TickSummary s;
    const TKivGraphTickList &list = axis.TickList();
    for (int i = 0; i < list.Count(); ++i) {
        const TKivGraphTick &t = list.Items(i);
        (t.Kind == tickMajor ? s.majors : s.minors)
            .push_back(std::abs(t.Value) < 1e6 ? std::round(t.Value * 1e9) / 1e9 : t.Value);
        if (!t.Text.isEmpty())
            s.texts << t.Text;
    }
    return s;
}

} // namespace

TEST(GraphAxis, TicksLeaveOutTheOtherAxisLine)
{
    Graph g;
    g.render();
    // The Y axis crosses at 0 inside the plot area.
    const TickSummary x = ticksOf(g.graph.AxisX());
    EXPECT_EQ(x.majors, (std::vector<double>{-8, -4, 4, 8}));
    EXPECT_EQ(x.minors, (std::vector<double>{-10, -6, -2, 2, 6, 10}));
    EXPECT_EQ(x.texts, (QStringList{"-8", "-4", "4", "8"}));
}

TEST(GraphAxis, TickTables)
{
    struct Case {
        const char *what;
        double min, max, spacing;
        int labelSpacing;
        std::vector<double> majors;
        std::size_t minors;
    };
    const Case cases[] = {
        {"ends on ticks up to rounding", 0.1, 0.7, 0.1, 1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}, 0},
        {"no labels", 0, 10, 2, 0, {}, 6},
        {"labelled ends", 1, 9, 2, -1, {1, 9}, 4},
        {"labelled ends and origin", 1, 9, 2, -2, {1, 9, 0}, 4},
        {"denser than the plot is wide", -10, 10, 0.001, 2, {-10, 10}, 0},
        {"indices beyond an integer", 0, 1e300, 1, 2, {0, 1e300}, 0},
        {"no spacing", 0, 10, 0, 2, {}, 0},
    };
    for (const Case &c : cases) {
        Graph g;
        g.graph.AxisY().SetVisible(false); // nothing to leave out
        TKivGraphAxis &x = g.graph.AxisX();
        x.SetRange(c.min, c.max);
        x.SetTickSpacing(c.spacing);
        x.SetLabelSpacing(c.labelSpacing);
        g.render();
        const TickSummary s = ticksOf(x);
        EXPECT_EQ(s.majors, c.majors) << c.what;
        EXPECT_EQ(s.minors.size(), c.minors) << c.what;
    }
}

TEST(GraphAxis, HandlerTicksWithAndWithoutTheDefaults)
{
    for (bool withDefaults : {false, true}) {
        Graph g;
        g.graph.AxisY().SetVisible(false);
        TKivGraphAxis &x = g.graph.AxisX();
        x.SetRange(0, 10);
        x.OnBuildTickList = [withDefaults](TKivGraphAxis &, TKivGraphTickList &list, bool &processDefault) {
            list.AddLabel(3, QStringLiteral("three"), taLeftJustify);
            list.AddLabel(7, QStringLiteral("seven"), taRightJustify);
            processDefault = withDefaults;
        };
        g.render();
        const TKivGraphTickList &list = x.TickList();
        ASSERT_EQ(list.Count(), withDefaults ? 2 + 6 : 2);
        EXPECT_EQ(list.Items(0).Text, QStringLiteral("three"));
        EXPECT_EQ(list.Items(1).Kind, tickLabelOnly);
    }
}

TEST(GraphAxis, ConversionsClampAndInvert)
{
    Graph g;
    TKivGraphAxis &x = g.graph.AxisX();
    x.SetPixelRange(100, 300);
    x.SetRange(0, 20);
    EXPECT_DOUBLE_EQ(x.Scale(), 10);
    EXPECT_EQ(x.ValueToPixel(5), 150);
    EXPECT_EQ(x.ValueToFixed(5.5), 155 * 65536);
    EXPECT_DOUBLE_EQ(x.PixelToValue(150), 5);
    EXPECT_DOUBLE_EQ(x.FixedToValue(155 * 65536), 5.5);
    EXPECT_DOUBLE_EQ(x.PixelsToLength(25), 2.5);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(x.ValueToPixel(inf), 10000);
    EXPECT_EQ(x.ValueToPixel(-inf), -10000);
    EXPECT_EQ(x.ValueToPixel(1e300), 10000);
    EXPECT_EQ(x.ValueToPixel(std::nan("")), 0);
    EXPECT_EQ(x.ValueToFixed(inf), 10000 * 65536);
    // A vertical axis runs upwards: its scale is negative.
    TKivGraphAxis &y = g.graph.AxisY();
    y.SetPixelRange(250, 50);
    y.SetRange(-10, 10);
    EXPECT_DOUBLE_EQ(y.Scale(), -10);
    EXPECT_EQ(y.ValueToPixel(0), 150);
    EXPECT_DOUBLE_EQ(y.PixelToValue(50), 10);
    // A zero range leaves the scale at 1.
    y.SetRange(3, 3);
    EXPECT_DOUBLE_EQ(y.Scale(), 1);
    // Log: pixels per decade, both directions inverse to each other.
    x.SetAxisType(TKivGraphAxisType::Log);
    x.SetPixelRange(0, 300);
    x.SetRange(1, 1000);
    EXPECT_DOUBLE_EQ(x.Scale(), 100);
    EXPECT_EQ(x.ValueToPixel(10), 100);
    EXPECT_EQ(x.ValueToPixel(1000), 300);
    EXPECT_NEAR(x.PixelToValue(200), 100, 1e-9);
    EXPECT_EQ(x.ValueToPixel(-5), 0);
    x.SetRange(-1, 1000);
    EXPECT_DOUBLE_EQ(x.Scale(), 1);
}

TEST(GraphAxis, FormatValueAndCrossing)
{
    Graph g;
    TKivGraphAxis &x = g.graph.AxisX();
    EXPECT_EQ(x.FormatValue(1.0 / 3), QStringLiteral("0.33"));
    x.SetValueFormat(QStringLiteral("0.0"));
    EXPECT_EQ(x.FormatValue(2), QStringLiteral("2.0"));
    g.graph.OnFormatNumber = [](TKivCustomGraph &, double v, const QString &format) {
        return QStringLiteral("<%1|%2>").arg(v).arg(format);
    };
    EXPECT_EQ(x.FormatValue(2), QStringLiteral("<2|0.0>"));
    g.graph.AxisY().SetLocation(aoMinimum);
    g.graph.AxisX().SetRange(-4, 6);
    EXPECT_EQ(g.graph.AxisY().GetCrossValue(), -4);
    g.graph.AxisX().SetLocation(aoCustom);
    g.graph.AxisX().SetLocationValue(2.5);
    EXPECT_EQ(g.graph.AxisX().GetCrossValue(), 2.5);
}

TEST(GraphLayout, MarginsAndAspect)
{
    {
        // Without automatic margins the plot area is the margins' rectangle.
        Graph g(400, 300);
        g.graph.SetAutoAdjustMargins(false);
        g.graph.SetIsotropic(false);
        g.render();
        EXPECT_EQ(g.graph.PlotRect, (TRect{20, 20, 380, 280}));
        EXPECT_EQ(g.graph.AxisX().PixelStart(), 20);
        EXPECT_EQ(g.graph.AxisY().PixelStart(), 280);
    }
    {
        // Isotropic 0..10 by 0..5 on 400 x 400: 400 x 200, centred, or at the top.
        for (bool top : {false, true}) {
            Graph g(400, 400);
            g.graph.SetAutoAdjustMargins(false);
            g.graph.SetMargins(0, 0, 0, 0);
            g.graph.AxisX().SetRange(0, 10);
            g.graph.AxisY().SetRange(0, 5);
            g.graph.SetTopAlignAspect(top);
            g.render();
            EXPECT_EQ(g.graph.PlotRect, top ? (TRect{0, 0, 400, 200}) : (TRect{0, 100, 400, 300}));
        }
        // An empty range on either axis has no aspect to keep: the plot area
        // stays whole and the axis lines are drawn.
        for (const auto &[x0, x1, y0, y1] : {std::array{3.0, 3.0, 0.0, 5.0}, std::array{0.0, 10.0, 2.0, 2.0},
                                             std::array{1.0, 1.0, 1.0, 1.0}}) {
            Graph g(400, 400);
            g.graph.SetAutoAdjustMargins(false);
            g.graph.SetMargins(10, 10, 10, 10);
            g.graph.AxisX().SetRange(x0, x1);
            g.graph.AxisY().SetRange(y0, y1);
            g.render();
            EXPECT_EQ(g.graph.PlotRect, (TRect{10, 10, 390, 390})) << x0 << ".." << x1 << " by " << y0 << ".." << y1;
            const int row = g.graph.AxisX().CrossPixel, column = g.graph.AxisY().CrossPixel;
            EXPECT_NE(g.graph.RenderIfNeeded().Pixel(200, row), Color32(g.graph.Color())) << "the x axis line";
            EXPECT_NE(g.graph.RenderIfNeeded().Pixel(column, 200), Color32(g.graph.Color())) << "the y axis line";
        }
    }
    {
        Graph g(300, 200);
        g.graph.SetAutoAdjustMargins(false);
        g.graph.SetIsotropic(false);
        g.graph.SetSquareGraph(true);
        g.render();
        EXPECT_EQ(g.graph.PlotRect, (TRect{70, 20, 230, 180}));
    }
    {
        // Squeezed to nothing: a one-pixel strip in the middle.
        Graph g(30, 30);
        g.graph.SetIsotropic(false);
        g.render();
        EXPECT_EQ(g.graph.PlotRect.Right - g.graph.PlotRect.Left, 1);
        EXPECT_EQ(g.graph.PlotRect.Left, 15);
    }
}

TEST(GraphLayout, MarginsGiveWayToMeasuredOverhangs)
{
    // Fake font 8 points: 4 pixels a character, lines 10 high; tick labels
    // at level 2 measure (4 n + 1) x 10.
    Graph g(400, 300);
    g.graph.SetIsotropic(false);
    g.graph.SetMargins(2, 2, 2, 2);
    g.graph.AxisY().SetLocation(aoMinimum);
    g.graph.AxisX().SetLocation(aoMinimum);
    g.render();
    const TRect p = g.graph.PlotRect;
    // Left: the widest Y label "-8" (2 characters of 16 at level 2: 32 div 4
    // plus one column, 9) plus a major tick (5); "-10" is a minor tick.
    EXPECT_EQ(p.Left, 14);
    // Bottom: the X labels' height (10) plus a major tick.
    EXPECT_EQ(p.Bottom, 300 - 15);
    // Top: half a label at the top tick; right: no label reaches past the
    // end, so the margin holds.
    EXPECT_EQ(p.Top, 5);
    EXPECT_EQ(p.Right, 398);
    // A large margin wins over a small overhang.
    g.graph.SetMargins(40, 2, 2, 2);
    g.render();
    EXPECT_EQ(g.graph.PlotRect.Left, 40);
}

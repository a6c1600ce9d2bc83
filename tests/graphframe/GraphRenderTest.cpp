// The render of a graph without parts: axis lines and ticks, grid, arrows,
// outline and titles, checked by pixel colours.
#include "graphframe/KivCustomGraph.h"
#include "platform/FontMetrics.h"

#include <gtest/gtest.h>

namespace {

QRect inkBox(const Bitmap32 &b, const QRect &area, TColor32 background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (b.Pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(GraphRender, AxesTicksGridAndArrows)
{
    FakeFontMetrics fake;
    TKivXYGraph graph;
    graph.resize(300, 300);
    graph.SetMetrics(&fake);
    graph.SetAutoAdjustMargins(false);
    graph.SetMargins(30, 30, 30, 30);
    graph.SetShowGrid(true);
    graph.SetGridColor(clSilver);
    graph.AxisX().SetShowMaxArrow(true);
    graph.AxisY().SetShowMaxArrow(true);
    const Bitmap32 &b = graph.RenderIfNeeded();
    EXPECT_FALSE(graph.NeedsRender());
    ASSERT_EQ(graph.PlotRect, (TRect{30, 30, 270, 270}));
    const TColor32 axis = Color32(clBtnText), grid = Color32(clSilver), plot = Color32(clWindow);
    const TColor32 face = Color32(clBtnFace);
    // -10..10 over 240 pixels: 12 pixels a unit, 0 at 150.
    EXPECT_EQ(graph.AxisX().CrossPixel, 150);
    EXPECT_EQ(graph.AxisY().CrossPixel, 150);
    EXPECT_EQ(b.Pixel(100, 150), axis);
    EXPECT_EQ(b.Pixel(150, 100), axis);
    // A major tick at x = 4 (198) reaches 5 pixels down, a minor one at 2 (174) 3 pixels.
    EXPECT_EQ(b.Pixel(198, 155), axis);
    EXPECT_NE(b.Pixel(198, 156), axis);
    EXPECT_EQ(b.Pixel(174, 153), axis);
    EXPECT_NE(b.Pixel(174, 154), axis);
    // Grid lines at the ticks, background between them.
    EXPECT_EQ(b.Pixel(174, 60), grid);
    EXPECT_EQ(b.Pixel(60, 174), grid);
    EXPECT_EQ(b.Pixel(180, 60), plot);
    // Outside the plot area the control face; the arrows reach 15 pixels past the edges.
    EXPECT_EQ(b.Pixel(5, 5), face);
    EXPECT_NE(b.Pixel(284, 150), face);
    EXPECT_EQ(b.Pixel(287, 150), face);
    EXPECT_NE(b.Pixel(150, 16), face);
    EXPECT_EQ(b.Pixel(150, 13), face);
    // Tick labels below the X axis: "4" under its tick.
    const QRect label = inkBox(b, QRect(190, 156, 17, 16), plot);
    ASSERT_FALSE(label.isEmpty());
    EXPECT_GE(label.top(), 156);
}

TEST(GraphRender, TitlesStackBelowWithAltTitlePos)
{
    FakeFontMetrics fake;
    TKivXYGraph graph;
    graph.resize(300, 240);
    graph.SetMetrics(&fake);
    graph.SetIsotropic(false);
    graph.SetTitle(QStringLiteral("Graph title"));
    graph.SetTitlePosition(tpBottom);
    graph.AxisX().SetTitle(QStringLiteral("Quantity"));
    graph.AxisX().SetAltTitlePos(true);
    graph.AxisY().SetTitle(QStringLiteral("Price"));
    graph.AxisY().SetAltTitlePos(true);
    graph.AxisX().SetLocation(aoMinimum);
    graph.AxisY().SetLocation(aoMinimum);
    const Bitmap32 &b = graph.RenderIfNeeded();
    const TRect p = graph.PlotRect;
    const TColor32 face = Color32(clBtnFace);
    // Below the plot area: tick labels, then the axis title from the labels'
    // bottom, then the graph title from the axis title's bottom (the fake
    // font's titles are 10 pixels high at level 2).
    std::vector<int> rows;
    for (int y = p.Bottom + 1; y < 240; ++y) {
        bool ink = false;
        for (int x = 0; x < 300 && !ink; ++x)
            ink = b.Pixel(x, y) != face;
        rows.push_back(ink);
    }
    int bands = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        bands += rows[i] && (i == 0 || !rows[i - 1]);
    EXPECT_GE(bands, 2);
    EXPECT_EQ(graph.TitleBase, graph.LabelBottom + 10);
    EXPECT_GT(graph.LabelBottom, p.Bottom + 10);
    EXPECT_LE(graph.TitleBase + 10, 240);
    // The turned Y title lies left of the tick labels, taller than wide.
    const QRect yTitle = inkBox(b, QRect(0, p.Top, std::max(1, graph.LabelLeft - 1), p.Bottom - p.Top), face);
    ASSERT_FALSE(yTitle.isEmpty());
    EXPECT_GT(yTitle.height(), yTitle.width());
}

TEST(GraphRender, RightHandAxisTicksAndLabelsPointRight)
{
    FakeFontMetrics fake;
    TKivXYGraph graph;
    graph.resize(300, 300);
    graph.SetMetrics(&fake);
    graph.SetAutoAdjustMargins(false);
    graph.SetMargins(30, 30, 60, 30);
    graph.SetIsotropic(false);
    graph.AxisX().SetVisible(false);
    graph.AxisY().SetLocation(aoMaximum);
    const Bitmap32 &b = graph.RenderIfNeeded();
    const int x = graph.AxisY().CrossPixel;
    ASSERT_EQ(x, graph.PlotRect.Right);
    const int row = graph.AxisY().ValueToPixel(4); // a major tick
    const TColor32 axis = Color32(clBtnText), face = Color32(clBtnFace);
    EXPECT_EQ(b.Pixel(x + 5, row), axis);
    EXPECT_EQ(b.Pixel(x + 6, row), face);
    EXPECT_NE(b.Pixel(x - 1, row), axis);
    // The label starts 2 pixels right of the tick's end.
    const QRect label = inkBox(b, QRect(x + 6, row - 8, 40, 16), face);
    ASSERT_FALSE(label.isEmpty());
    EXPECT_GE(label.left(), x + 7);
}

// A whole graph drawn headless: axes with arrows and titles, grid, graph
// title, labels of every unit, a formula label, a filled shape, a line plot
// bounding two regions; checked by pixels, hit tests and conversions. The
// picture is saved for a person to look at.
#include "GraphTestParts.h"
#include "platform/FontMetrics.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct DemoGraph {
    TBoxFormulaRenderer renderer;
    TKivXYGraph graph;
    TKivGraphShape *shape = nullptr;
    std::vector<TKivGraphLabel *> labels;

    DemoGraph()
    {
        graph.resize(400, 300);
        graph.SetIsotropic(false);
        graph.SetShowGrid(true);
        graph.SetGridColor(clSilver);
        graph.SetPlotColor(clWhite);
        graph.SetTitle(QStringLiteral("Supply and demand"));
        graph.FormulaRenderer = &renderer;
        TKivGraphAxis &x = graph.AxisX();
        TKivGraphAxis &y = graph.AxisY();
        x.SetRange(0, 10);
        y.SetRange(0, 10);
        x.SetTickSpacing(1);
        y.SetTickSpacing(1);
        x.SetShowMaxArrow(true);
        y.SetShowMaxArrow(true);
        x.SetTitle(QStringLiteral("Q"));
        y.SetTitle(QStringLiteral("P"));
        shape = graph.AddPart(std::make_unique<TKivGraphShape>());
        for (auto [px, py] : {std::pair{6.0, 6.0}, {9.0, 6.0}, {9.0, 9.0}, {6.0, 9.0}})
            shape->AddPoint(GraphPt(px, py));
        shape->SetFilled(true);
        shape->SetFillColor(Color32(255, 230, 150));
        shape->SetOutlined(true);
        shape->SetLineColor(clBlack32);
        auto *line = graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(0, 10), GraphPt(10, 0)));
        line->SetColor(clNavy);
        auto addRegion = [&](double rx, double ry, TColor c) {
            auto r = std::make_unique<TKivGraphRegion>();
            r->SetLocation(rx, ry);
            r->SetColor(c);
            graph.AddPart(std::move(r));
        };
        addRegion(2, 2, 0xC0FFC0);  // light green below the line
        addRegion(8, 4, 0xFFC0C0);  // light blue above it
        auto label = [&](TKivGraphLocationUnits units, double lx, double ly, const char *text) {
            auto l = std::make_unique<TKivGraphLabel>();
            l->SetLocationUnits(units);
            l->SetLocationX(lx);
            l->SetLocationY(ly);
            l->SetText(QString::fromLatin1(text));
            labels.push_back(graph.AddPart(std::move(l)));
            return labels.back();
        };
        label(PlotCoords, 5, 5, "E")->SetExtendToXAxis(true);
        labels.back()->SetExtendToYAxis(true);
        labels.back()->SetLabelXAxis(true);
        labels.back()->SetLabelYAxis(true);
        label(GraphPercent, 90, 95, "top right");
        label(XAxis, 3, 0, "Q1")->SetSymbol(grNone);
        label(YAxis, 0, 7, "P1")->SetSymbol(grNone);
        auto *f = label(PlotCoords, 1, 9, "x^2");
        f->SetFormula(true);
        f->SetSymbol(grNone);
    }
};

} // namespace

TEST(GraphControlDemo, EveryKindOfPartByItsPixels)
{
    DemoGraph d;
    const Bitmap32 &b = d.graph.RenderIfNeeded();
    const QString file = QDir::temp().filePath(QStringLiteral("tarnwell-graph-control.png"));
    ASSERT_TRUE(b.Image().save(file));
    RecordProperty("picture", file.toStdString());
    TKivCustomGraph &g = d.graph;
    const TRect p = g.PlotRect;
    ASSERT_GT(p.Right - p.Left, 200);
    TKivGraphAxis &x = g.AxisX();
    TKivGraphAxis &y = g.AxisY();
    const TColor32 axis = Color32(clBtnText);
    // The X axis line lies on the plot's bottom row (its crossing clamped there),
    // with ticks below it.
    const int row = x.CrossPixel;
    EXPECT_EQ(row, p.Bottom);
    EXPECT_EQ(b.Pixel(x.ValueToPixel(3.5), row), axis);
    EXPECT_EQ(b.Pixel(x.ValueToPixel(2), row + 3), axis);
    EXPECT_EQ(b.Pixel(y.CrossPixel, y.ValueToPixel(3.5)), axis);
    // Grid lines at the ticks, in the grid colour where nothing else lies.
    EXPECT_EQ(b.Pixel(x.ValueToPixel(8), y.ValueToPixel(9.5)), Color32(clSilver));
    // Each region on its own side of the line only.
    const TColor32 green = Color32(0xC0FFC0), blue = Color32(0xFFC0C0);
    EXPECT_EQ(b.Pixel(x.ValueToPixel(2.5), y.ValueToPixel(1.5)), green);
    EXPECT_EQ(b.Pixel(x.ValueToPixel(8.5), y.ValueToPixel(3.5)), blue);
    for (double v = 0.5; v < 10; v += 0.5) {
        const int px = x.ValueToPixel(v);
        for (int py = p.Top; py < p.Bottom; ++py) {
            const double below = 10 - v - y.PixelToValue(py); // > 0 under the line
            if (below > 0.3)
                EXPECT_NE(b.Pixel(px, py), blue) << v << "," << py;
            if (below < -0.3)
                EXPECT_NE(b.Pixel(px, py), green) << v << "," << py;
        }
    }
    // The shape's fill over the region.
    EXPECT_EQ(b.Pixel(x.ValueToPixel(7.5), y.ValueToPixel(7.5)), Color32(255, 230, 150));
    // The formula label's box from the fake renderer.
    EXPECT_EQ(d.labels[4]->TextRect().size(), QSize(20, 12));
    EXPECT_EQ(b.Pixel(d.labels[4]->TextRect().center().x(), d.labels[4]->TextRect().center().y()),
              Color32(clFuchsia));
}

TEST(GraphControlDemo, HitTestsAndConversions)
{
    DemoGraph d;
    d.graph.RenderIfNeeded();
    TKivCustomGraph &g = d.graph;
    TKivGraphAxis &x = g.AxisX();
    TKivGraphAxis &y = g.AxisY();
    const QPoint e = d.labels[0]->AnchorPixel();
    EXPECT_EQ(e, QPoint(x.ValueToPixel(5), y.ValueToPixel(5)));
    EXPECT_TRUE(d.labels[0]->HitTest(e.x() + 2, e.y() - 3));
    EXPECT_FALSE(d.labels[0]->HitTest(e.x() + 4, e.y()));
    EXPECT_EQ(d.labels[1]->AnchorPixel(), QPoint(360, 15));
    // A percentage far off the graph (or none) is a pixel far off it, not an
    // overflow: the label is drawn (nowhere visible) without fault.
    for (const double far : {2.25e64, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        d.labels[1]->SetLocationX(far);
        d.labels[1]->SetLocationY(far);
        const QPoint p = d.labels[1]->AnchorPixel();
        EXPECT_LE(std::abs(p.x()), 20000) << far;
        EXPECT_LE(std::abs(p.y()), 20000) << far;
        d.graph.RenderIfNeeded();
    }
    d.labels[1]->SetLocationX(90);
    d.labels[1]->SetLocationY(95);
    EXPECT_EQ(d.labels[2]->AnchorPixel().y(), x.CrossPixel);
    EXPECT_EQ(d.labels[3]->AnchorPixel().x(), y.CrossPixel);
    EXPECT_EQ(d.shape->DistanceTo(x.ValueToPixel(7.5), y.ValueToPixel(7.5)), 0);
    EXPECT_EQ(d.shape->DistanceTo(x.ValueToPixel(5), y.ValueToPixel(7.5)), -1);
    // Pixels and values both ways.
    for (double v : {0.0, 2.5, 7.25, 10.0}) {
        EXPECT_NEAR(x.PixelToValue(x.ValueToPixel(v)), v, 1 / x.Scale());
        EXPECT_NEAR(y.FixedToValue(y.ValueToFixed(v)), v, 1e-4);
    }
    EXPECT_EQ(x.ValueToPixel(0), g.PlotRect.Left);
    EXPECT_EQ(y.ValueToPixel(0), g.PlotRect.Bottom);
    EXPECT_EQ(y.ValueToPixel(10), g.PlotRect.Top);
}

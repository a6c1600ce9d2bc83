// A graph control with function plots, a scatter with a gap, a label with a
// hint and two blobs, drawn headless and checked by its properties; then
// driven with synthetic input: the clicked plot, BlobAt, the hover label's
// events, and a drag that moves only one blob's layer.
#include "GraphTestParts.h"
#include "support/TestSupport.h"
#include "graphframe/KivGraphBlob.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

struct PlotDemo {
    TKivXYGraph graph;
    TKivGraphFunction *root = nullptr, *pole = nullptr, *tangent = nullptr;
    TKivGraphScatter *scatter = nullptr;
    TKivGraphLabel *label = nullptr;
    TKivGraphShapeBlob *blobA = nullptr, *blobB = nullptr;

    PlotDemo()
    {
        graph.resize(400, 300);
        graph.SetIsotropic(false);
        graph.SetPlotColor(clWhite);
        graph.SetShowGrid(true);
        graph.SetGridColor(clSilver);
        graph.AxisX().SetRange(-4, 6);
        graph.AxisY().SetRange(-5, 5);
        graph.AxisX().SetTickSpacing(1);
        graph.AxisY().SetTickSpacing(1);
        auto function = [&](TColor color, double (*f)(double)) {
            auto *p = graph.AddPart(std::make_unique<TKivGraphFunction>());
            p->SetColor(color);
            p->OnGetFuncValue = [f](TKivGraphFunction &, double x, TKivGraphPt &pt) {
                pt.Y = f(x);
                return true;
            };
            return p;
        };
        root = function(clGreen, [](double x) { return std::sqrt(x); }); // NaN below 0
        pole = function(clBlue, [](double x) { return 1 / (x - 2); });
        tangent = function(clRed, [](double x) { return std::tan(x); });
        scatter = graph.AddPart(std::make_unique<TKivGraphScatter>());
        scatter->SetColor(clPurple);
        scatter->SetStoreData(true);
        for (int i = 0; i < 5; ++i)
            scatter->InsertDataPoint(-1, -3.5 + 0.5 * i, i == 2 ? std::nan("") : -4.0);
        label = graph.AddPart(std::make_unique<TKivGraphLabel>());
        label->SetLocationX(4);
        label->SetLocationY(3);
        label->SetText(QStringLiteral("A"));
        label->Hint = QStringLiteral("point A");
        auto blob = [&](double x, double y) {
            auto *b = graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
            b->SetSize(5);
            b->SetLocationX(x);
            b->SetLocationY(y);
            return b;
        };
        blobA = blob(-2, 2);
        blobB = blob(5, -3);
    }
    QPoint pixel(double x, double y) { return QPoint(graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)); }
};

} // namespace

TEST(GraphPlotDemo, CurvesScatterAndBlobsByTheirPixels)
{
    PlotDemo d;
    const Bitmap32 &b = d.graph.RenderIfNeeded();
    keepPicture(b.Image(), QStringLiteral("graph-plots.png"));
    struct Curve {
        TKivGraphFunction *Plot;
        double (*F)(double);
        std::vector<double> Xs;
    };
    const Curve curves[] = {
        {d.root, [](double x) { return std::sqrt(x); }, {0.5, 1.5, 3.5, 5.5}},
        {d.pole, [](double x) { return 1 / (x - 2); }, {-3.5, 2.3, 2.6, 4.5}},
        {d.tangent, [](double x) { return std::tan(x); }, {-3.8, -2.5, -0.7, 0.7, 3.5}},
    };
    for (const Curve &c : curves) {
        const TColor32 color = Color32(c.Plot->Color());
        for (double x : c.Xs)
            EXPECT_GT(inkNear(b, d.pixel(x, c.F(x)), color), 0.4) << c.Plot->Color() << " at " << x;
    }
    // The square root starts at the origin and nothing of it lies left of it.
    EXPECT_GT(inkNear(b, d.pixel(0, 0), Color32(clGreen), 2), 0.3);
    for (int y = d.graph.PlotRect.Top; y < d.graph.PlotRect.Bottom; ++y)
        EXPECT_LT(coverage(b.Pixel(d.pixel(-0.5, 0).x(), y), Color32(clGreen)), 0.2) << y;
    // No blue on the pole's column between the branches.
    const int column = d.pixel(2, 0).x();
    for (int y = d.pixel(0, 3).y(); y <= d.pixel(0, -3).y(); ++y)
        EXPECT_LT(coverage(b.Pixel(column, y), Color32(clBlue)), 0.2) << y;
    // The scatter: a line from point 0 to 1 and from 3 to 4, none across the gap.
    const TColor32 purple = Color32(clPurple);
    EXPECT_GT(inkNear(b, d.pixel(-3.25, -4), purple, 0), 0.6);
    EXPECT_GT(inkNear(b, d.pixel(-1.75, -4), purple, 0), 0.6);
    EXPECT_LT(inkNear(b, d.pixel(-2.5, -4), purple, 0), 0.2);
    // Each blob's disc is on its own layer, at its place.
    ASSERT_EQ(d.graph.LayerCount(), 2);
    EXPECT_EQ(d.blobA->Layer()->Pixel(d.pixel(-2, 2).x(), d.pixel(-2, 2).y()), Color32(255, 0, 0, 200));
    EXPECT_EQ(AlphaComponent(d.blobA->Layer()->Pixel(d.pixel(5, -3).x(), d.pixel(5, -3).y())), 0);
    EXPECT_EQ(d.blobB->Layer()->Pixel(d.pixel(5, -3).x(), d.pixel(5, -3).y()), Color32(255, 0, 0, 200));
    // The widget shows the bitmap with the layers on it.
    const QImage shown = d.graph.grab().toImage();
    const QPoint a = d.pixel(-2, 2);
    EXPECT_GT(qRed(shown.pixel(a)), 200);
    EXPECT_LT(qGreen(shown.pixel(a)), 80);
}

TEST(GraphPlotDemo, DrivenByMouse)
{
    PlotDemo d;
    d.graph.RenderIfNeeded();
    TKivCustomGraph &g = d.graph;
    // Hit tests.
    EXPECT_EQ(g.BlobAt(d.pixel(-2, 2) + QPoint(4, -4)), d.blobA);
    EXPECT_EQ(g.BlobAt(d.pixel(5, -3)), d.blobB);
    EXPECT_EQ(g.BlobAt(d.pixel(0, 0)), nullptr);
    // A press beside the blobs, next to the square root: the click in graph
    // units and the plot it was beside.
    double cx = 0, cy = 0;
    g.OnGraphClick = [&](TKivCustomGraph &, double x, double y) {
        cx = x;
        cy = y;
    };
    const QPoint nearRoot = d.pixel(4, 2) + QPoint(0, 1);
    Press(g, nearRoot);
    Release(g, nearRoot);
    EXPECT_EQ(g.ClickedPlot, d.root);
    EXPECT_NEAR(cx, 4, 0.05);
    EXPECT_NEAR(cy, 2, 0.1);
    Press(g, d.pixel(-3, 1));
    Release(g, d.pixel(-3, 1));
    EXPECT_EQ(g.ClickedPlot, nullptr);
    // The label's enter and leave events, and its hint shown nowhere: labels give no hints.
    std::vector<std::string> events;
    d.label->OnEnter = [&](TKivCustomGraph &, TKivGraphLabel &, bool &) { events.push_back("enter"); };
    d.label->OnLeave = [&](TKivCustomGraph &, TKivGraphLabel &, bool &) { events.push_back("leave"); };
    Move(g, d.pixel(4, 3) + QPoint(2, 2));
    EXPECT_EQ(g.HoverLabel, d.label);
    Move(g, d.pixel(4, 3) + QPoint(6, 2));
    EXPECT_EQ(g.HoverLabel, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
    // A drag moves blob A's layer only; the graph is not rendered again.
    const int renders = g.RenderCount();
    const QImage graphBefore = g.Bitmap().Image().copy();
    const QImage otherBefore = d.blobB->Layer()->Image().copy();
    Press(g, d.pixel(-2, 2));
    Move(g, d.pixel(-1, 0), Qt::LeftButton);
    Move(g, d.pixel(1, -2), Qt::LeftButton);
    Release(g, d.pixel(1, -2));
    EXPECT_NEAR(d.blobA->LocationX(), 1, 0.05);
    EXPECT_NEAR(d.blobA->LocationY(), -2, 0.05);
    d.graph.grab();
    EXPECT_EQ(g.RenderCount(), renders);
    EXPECT_EQ(g.Bitmap().Image(), graphBefore);
    EXPECT_EQ(d.blobB->Layer()->Image(), otherBefore);
    const QPoint now = d.pixel(d.blobA->LocationX(), d.blobA->LocationY());
    EXPECT_EQ(d.blobA->Layer()->Pixel(now.x(), now.y()), Color32(255, 0, 0, 200));
    EXPECT_EQ(AlphaComponent(d.blobA->Layer()->Pixel(d.pixel(-2, 2).x(), d.pixel(-2, 2).y())), 0);
}

// Rendering a graph control at 600 x 400 from Changed to a finished bitmap:
// axes with arrows and titles, grid, graph title, five labels, a filled
// shape, a line plot bounding two regions. Measured with and without the
// regions (whose mask fill is the costly step). Then a graph with function
// plots (a polynomial, 1/x with its pole, the square root with its domain
// edge, tan x), a scatter of 50 points with markers, five labels and two
// regions; one blob drag step, which redraws one layer; and a graph with one
// drawn object of each kind, each labelled and showing its point markers
// (with or without the shaded region); and one cursor move with a drawing
// tool active over 20 drawn objects (the cursor's layer with the rubber band).
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"

#include <QApplication>
#include <cmath>
#include <benchmark/benchmark.h>

namespace {

class LinePlot : public TKivGraphCustomPlot {
public:
    QString ClassName() const override { return QStringLiteral("LinePlot"); }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override
    {
        const TArrayOfFixedPoint points{{XToFixed(0), YToFixed(10)}, {XToFixed(10), YToFixed(0)}};
        DrawStyledPolyline(Bitmap, points, MaskMode ? MaskColor : Color32(Color()), grSolid, 0);
    }
};

// Two regions seeded at A and B, and five labels from (X0, Y0) in steps of (DX, DY).
void addRegionsAndLabels(TKivXYGraph &graph, bool regions, QPointF A, QPointF B, double X0, double Y0, double DX,
                         double DY)
{
    if (regions) {
        for (auto [at, c] : {std::pair{A, TColor(0xC0FFC0)}, {B, TColor(0xFFC0C0)}}) {
            auto r = std::make_unique<TKivGraphRegion>();
            r->SetLocation(at.x(), at.y());
            r->SetColor(c);
            graph.AddPart(std::move(r));
        }
    }
    for (int i = 0; i < 5; ++i) {
        auto l = std::make_unique<TKivGraphLabel>();
        l->SetLocationX(X0 + i * DX);
        l->SetLocationY(Y0 + i * DY);
        l->SetText(QStringLiteral("Label %1").arg(i));
        graph.AddPart(std::move(l));
    }
}

void build(TKivXYGraph &graph, bool regions)
{
    graph.resize(600, 400);
    graph.SetIsotropic(false);
    graph.SetShowGrid(true);
    graph.SetPlotColor(clWhite);
    graph.SetTitle(QStringLiteral("Supply and demand"));
    for (TKivGraphAxis *a : {&graph.AxisX(), &graph.AxisY()}) {
        a->SetRange(0, 10);
        a->SetTickSpacing(1);
        a->SetShowMaxArrow(true);
    }
    graph.AxisX().SetTitle(QStringLiteral("Quantity"));
    graph.AxisY().SetTitle(QStringLiteral("Price"));
    auto *shape = graph.AddPart(std::make_unique<TKivGraphShape>());
    for (auto [x, y] : {std::pair{6.0, 6.0}, {9.0, 6.0}, {9.0, 9.0}, {6.0, 9.0}})
        shape->AddPoint(GraphPt(x, y));
    shape->SetFilled(true);
    shape->SetFillColor(Color32(255, 230, 150));
    graph.AddPart(std::make_unique<LinePlot>());
    addRegionsAndLabels(graph, regions, QPointF(2, 2), QPointF(8, 4), 1, 1, 2, 1.5);
}

TKivGraphFunction *addFunction(TKivXYGraph &Graph, TColor Color, double (*F)(double))
{
    auto *f = Graph.AddPart(std::make_unique<TKivGraphFunction>());
    f->SetColor(Color);
    f->OnGetFuncValue = [F](TKivGraphFunction &, double x, TKivGraphPt &p) {
        p.Y = F(x);
        return true;
    };
    return f;
}

void buildPlots(TKivXYGraph &graph, bool regions)
{
    graph.resize(600, 400);
    graph.SetIsotropic(false);
    graph.SetShowGrid(true);
    graph.SetPlotColor(clWhite);
    graph.SetTitle(QStringLiteral("Functions"));
    graph.AxisX().SetRange(-5, 5);
    graph.AxisY().SetRange(-5, 5);
    for (TKivGraphAxis *a : {&graph.AxisX(), &graph.AxisY()}) {
        a->SetTickSpacing(1);
        a->SetShowMaxArrow(true);
    }
    addFunction(graph, clNavy, [](double x) { return 0.1 * x * x * x - x; });
    addFunction(graph, clBlue, [](double x) { return 1 / x; });
    addFunction(graph, clGreen, [](double x) { return std::sqrt(x); });
    addFunction(graph, clRed, [](double x) { return std::tan(x); });
    auto *scatter = graph.AddPart(std::make_unique<TKivGraphScatter>());
    scatter->SetStoreData(true);
    scatter->SetSymbols(grCircle);
    for (int i = 0; i < 50; ++i)
        scatter->InsertDataPoint(-1, -4.9 + 0.2 * i, 3 * std::sin(i * 0.3));
    addRegionsAndLabels(graph, regions, QPointF(-3, 4), QPointF(3, -4), -4, -4.5, 2, 1);
}

// Lines of every sort, a circle, both parabolas, a point with guide lines and
// values, a text, filled shapes, both curves and (with regions) a shaded
// region above the top line; one label dragged away draws a leader line.
void buildDrawnObjects(TKivXYGraph &graph, bool regions)
{
    graph.resize(600, 400);
    graph.SetIsotropic(false);
    graph.SetPlotColor(clWhite);
    graph.AxisX().SetRange(-10, 10);
    graph.AxisY().SetRange(-6, 6);
    graph.AxisX().SetTickSpacing(2);
    graph.AxisY().SetTickSpacing(2);
    const std::vector<std::pair<int, TKivGraphPtArray>> objects = {
        {gokLine, {GraphPt(-8, 5.6), GraphPt(8, 5.6)}},
        {gokParabolaUpDown, {GraphPt(-6, 3), GraphPt(-5.5, 4)}},
        {gokArrowLine, {GraphPt(-3, 3), GraphPt(1, 4.5)}},
        {gokParabolaLeftRight, {GraphPt(6, 3), GraphPt(7, 3.5)}},
        {gokDblArrowLine, {GraphPt(-9, 1), GraphPt(-5, 1)}},
        {gokCircle, {GraphPt(-2, 0.8), GraphPt(-1, 0.8)}},
        {gokPoint, {GraphPt(2, 2)}},
        {gokText, {GraphPt(5, 1)}},
        {gokTriangle, {GraphPt(-9, -3), GraphPt(-6, -3), GraphPt(-7.5, -0.8)}},
        {gokRectangle, {GraphPt(-4, -3), GraphPt(-1, -1)}},
        {gokPolygon, {GraphPt(3, -3), GraphPt(6, -3), GraphPt(6, -1), GraphPt(4.5, -2), GraphPt(3, -1)}},
        {gokCurve3, {GraphPt(7, -3), GraphPt(8, -1), GraphPt(9, -3)}},
        {gokCurveX, {GraphPt(-9, -5), GraphPt(-7, -4), GraphPt(-5, -5.5), GraphPt(-3, -4.2)}},
        {gokRegion, {GraphPt(3, 5.8)}},
    };
    const TColor colors[] = {clBlack, clRed, clBlue, clGreen, clPurple, clTeal, clMaroon};
    int i = 0;
    for (const auto &[kind, points] : objects) {
        if (kind == gokRegion && !regions)
            continue;
        IEditableGraphObject *o = AsGraphObject(graph.AddPart(NewGraphObject(kind)));
        o->GetComponent()->Tag = -1;
        o->SetColor(kind == gokRegion ? clLime : colors[i % 7]);
        for (const TKivGraphPt &p : points)
            o->AddPoint().SetPoint(p);
        o->SetShowPoints(true);
        if (auto *line = dynamic_cast<TGraphLineObject *>(o); line && kind == gokLine)
            line->SetExtendLine(true);
        if (auto *point = dynamic_cast<TGraphPointObject *>(o)) {
            point->SetDrawLines(true);
            point->SetDrawValues(true);
        }
        if (auto *text = dynamic_cast<TGraphTextObject *>(o))
            text->SetText(QStringLiteral("Text"));
        o->SetLabelText(nullptr, QString(QLatin1Char('A' + i)));
        if (kind == gokRectangle)
            o->GetLabel()->SetPoint(0, 0, -4.5);
        ++i;
    }
}

// From Changed to a finished bitmap, with or without the regions (argument 1 or 0).
template <void (*Build)(TKivXYGraph &, bool)>
void renderLoop(benchmark::State &state)
{
    TKivXYGraph graph;
    Build(graph, state.range(0) != 0);
    for (auto _ : state) {
        graph.Changed();
        benchmark::DoNotOptimize(graph.RenderIfNeeded().Pixel(300, 200));
    }
    state.SetLabel(state.range(0) ? "with regions" : "without regions");
}

void BM_RenderGraph(benchmark::State &state)
{
    renderLoop<build>(state);
}

void BM_RenderPlots(benchmark::State &state)
{
    renderLoop<buildPlots>(state);
}

void BM_RenderDrawnObjects(benchmark::State &state)
{
    renderLoop<buildDrawnObjects>(state);
}

// 20 drawn objects on a 600 x 400 graph, the triangle tool holding two
// points; each step moves the cursor, which redraws its layer with the
// rubber band (drawn on a copy, the plot area copied back).
void BM_RubberBandStep(benchmark::State &state)
{
    TKivXYGraph graph;
    buildDrawnObjects(graph, false);
    for (int i = 0; i < 7; ++i) {
        IEditableGraphObject *o = AsGraphObject(graph.AddPart(NewGraphObject(gokLine)));
        o->GetComponent()->Tag = -1;
        o->AddPoint().SetPoint(GraphPt(-9 + 2 * i, -5.8));
        o->AddPoint().SetPoint(GraphPt(-8 + 2 * i, -5.2));
    }
    TGraphObjectFactory factory;
    TGraphManager manager(graph, factory);
    manager.SetTool(7);
    bool done = false;
    manager.Tool()->AddClick(done, -2, -2);
    manager.Tool()->AddClick(done, 2, -2);
    graph.RenderIfNeeded();
    if (manager.GetObjectCount() < 20)
        state.SkipWithError("fewer than 20 drawn objects");
    // A tick apart (2 units), so that every move lands on another snapped place.
    double x = 0;
    for (auto _ : state) {
        x = x > 5 ? -6 : x + 2;
        manager.Cursor()->MoveTo(bsTracking, x, 4);
        benchmark::DoNotOptimize(manager.Cursor()->Layer()->Pixel(300, 200));
    }
    if (graph.RenderCount() != 1)
        state.SkipWithError("the graph was rendered again");
    if (manager.GetPositionText() != QStringLiteral("(%1,4)").arg(x))
        state.SkipWithError(qPrintable("the cursor did not move: " + manager.GetPositionText()));
}

void BM_BlobDragStep(benchmark::State &state)
{
    TKivXYGraph graph;
    buildPlots(graph, true);
    auto *blob = graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    graph.RenderIfNeeded();
    double x = 0;
    for (auto _ : state) {
        x = x > 4 ? -4 : x + 0.1;
        blob->MoveTo(bsDragged, x, 1);
        benchmark::DoNotOptimize(blob->Layer()->Pixel(300, 200));
    }
    if (graph.RenderCount() != 1)
        state.SkipWithError("the graph was rendered again");
}

} // namespace

BENCHMARK(BM_RenderGraph)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPlots)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderDrawnObjects)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

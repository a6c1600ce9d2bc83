// The drawing grapher's check, from the drawing to the verdict: a typical
// drawing (a line, a circle and a point drawn in another order than the
// required objects, five rules); eight lines drawn in reverse order with one
// rule for each; and the worst feedback: seven lines under rules that never
// all hold, so that the feedback walks its whole bound of assignments.
// Targets: under 50 us, under 1 ms and under 100 ms.
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynSDGrapher.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

struct Drawing {
    const char *Type;
    std::vector<std::pair<double, double>> Points;
};

class GrapherBench {
public:
    GrapherBench(const QByteArray &Content, const std::vector<Drawing> &Drawn)
    {
        ZynPlayerSetup::SetupProblem(FProblem);
        QByteArray doc = "<zyn><objects><xygraph name=\"G\"><xaxis min=\"0\" max=\"10\"/><yaxis min=\"0\" max=\"10\"/>"
                         "</xygraph><sdgrapher name=\"SDG1\" graph=\"G\">" +
                         Content + "</sdgrapher></objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        FProblem.LoadFromStream(buffer);
        Grapher = dynamic_cast<TZynSDGrapher *>(FProblem.FindObject(QStringLiteral("SDG1")));
        for (const Drawing &d : Drawn) {
            auto obj = TZynXYGraphEditObject::CreateOfType(QLatin1String(d.Type), Grapher);
            for (const auto &[x, y] : d.Points) {
                TKivGraphExprPt &p = obj->AddPoint();
                p.SetXValue(x);
                p.SetYValue(y);
            }
            Grapher->AddDrawn(std::move(obj));
        }
        FInfo = std::make_unique<TZynControlInfo>(nullptr, Grapher, nullptr, QString(), 0, 0);
    }
    int Check() { return Grapher->CheckAnswer(*FInfo); }

    TZynSDGrapher *Grapher = nullptr;

private:
    TZynProblem FProblem;
    std::unique_ptr<TZynControlInfo> FInfo;
};

QByteArray rule(const QByteArray &Condition)
{
    return "<rule><expr>" + Condition + "</expr><display step=\"s\"/></rule>";
}

void run(benchmark::State &State, GrapherBench &Bench, int Expected)
{
    for (auto _ : State) {
        const int r = Bench.Check();
        if (r != Expected) {
            State.SkipWithError("unexpected verdict");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

void BM_TypicalDrawing(benchmark::State &State)
{
    GrapherBench bench("<reqobject name=\"D\"/><reqobject name=\"C\" type=\"circle\"/>"
                       "<reqobject name=\"P\" type=\"point\"/>" +
                           rule("@D.HasNegativeSlope") + rule("@D.PassesThrough((1,9))") +
                           rule("@C.Contains((2,2))") + rule("@P.HasPoint(7,7)") + rule("@P.IsRightOf(@D)"),
                       {{"point", {{7, 7}}}, {"circle", {{2, 2}, {3, 2}}}, {"line", {{1, 9}, {9, 1}}}});
    run(State, bench, 0);
}

// Lines at x = 8, 7, ..., 1; rule i holds only for the line at x = i + 1.
QByteArray verticalLines(int N, std::vector<Drawing> &Drawn, bool Reversed)
{
    QByteArray content;
    for (int i = 0; i < N; ++i) {
        const QByteArray name = "L" + QByteArray::number(i);
        content += "<reqobject name=\"" + name + "\"/>";
        content += rule("@" + name + ".PassesThrough((" + QByteArray::number(i + 1) + ",5))");
        const double x = Reversed ? N - i : i + 1;
        Drawn.push_back({"line", {{x, 1}, {x, 9}}});
    }
    return content;
}

void BM_EightLinesReversed(benchmark::State &State)
{
    std::vector<Drawing> drawn;
    const QByteArray content = verticalLines(8, drawn, true);
    GrapherBench bench(content, drawn);
    run(State, bench, 0);
}

void BM_FeedbackWorstCase(benchmark::State &State)
{
    std::vector<Drawing> drawn;
    QByteArray content = verticalLines(7, drawn, true);
    // The last line misses its place: no assignment makes every rule hold.
    drawn.back().Points = {{9.5, 1}, {9.5, 9}};
    GrapherBench bench(content, drawn);
    run(State, bench, 5);
}

} // namespace

BENCHMARK(BM_TypicalDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightLinesReversed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedbackWorstCase)->Unit(benchmark::kMillisecond);

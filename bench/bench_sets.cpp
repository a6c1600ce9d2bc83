// The sets of typical inputs in bench/data, one benchmark per item (the
// figure of a set is the median over its items; bench/summarize.py reads
// the JSON output and prints it per group):
//   Expr/<n>            an expression parsed and evaluated (x = 1.7, y = 2.3,
//                       other names 1);
//   Check/Parsed/<n>    an answer check with both texts parsed;
//   Check/Kept/<n>      the same check with the correct answer kept parsed;
//   Formula/ReadLayout  markup read and laid out with the real fonts;
//   Formula/Layout      a formula read once laid out again;
//   Formula/Paint       a laid-out formula painted on an image.
#include "BenchSupport.h"

#include "answer/ZynEvaluator.h"
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprSymbolicVar.h"
#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using bench::BenchProblem;

void parseAndEvaluate(benchmark::State &State, const QString &Text)
{
    const auto values = [](const TZynExprSymbolicVar &, const QString &Name) {
        if (Name.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
            return Variant(1.7);
        if (Name.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0)
            return Variant(2.3);
        return Variant(1.0);
    };
    for (auto _ : State) {
        QString prepared = Text;
        TZynExprParser::MarkClosingBars(prepared);
        TZynExprParserX parser;
        parser.SetSource(prepared);
        parser.Handlers.OnSymbolicValue = values;
        parser.Execute();
        TZynExprPtr tree = parser.TakeResult();
        Variant v = tree->Evaluate();
        benchmark::DoNotOptimize(v);
    }
    State.SetLabel(Text.toStdString());
}

TZynAnswerRule ruleNamed(const QString &Name)
{
    if (Name == QLatin1String("numeric"))
        return arNumeric;
    if (Name == QLatin1String("similar"))
        return arSimilarForm;
    return arAnyForm;
}

void check(benchmark::State &State, const QStringList &Row, bool Keep)
{
    BenchProblem problem;
    problem.Keep = Keep;
    const QString answer = Row.value(0), response = Row.value(1);
    const TZynAnswerRule rule = ruleNamed(Row.value(2));
    const double tolerance = Row.value(3).toDouble();
    const bool right = Row.value(4) == QLatin1String("right");
    for (auto _ : State) {
        TZynEvaluator e(&problem);
        e.Rule = rule;
        e.Tolerance = tolerance;
        e.Response = response;
        e.AddAnswer(answer);
        const int r = e.Check();
        if ((r == 0) != right) {
            State.SkipWithError("the check did not give the expected verdict");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    State.SetLabel((answer + QStringLiteral(" | ") + response).toStdString());
}

QtFontMetrics &realMetrics()
{
    static QtFontMetrics metrics;
    return metrics;
}

void readAndLayOut(benchmark::State &State, const QString &Markup)
{
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&realMetrics());
    for (auto _ : State) {
        doc.Clear();
        doc.SetText(Markup);
        doc.EnsureLayout();
        benchmark::DoNotOptimize(doc.GetWidth());
    }
}

// One layout, apart so that an instruction count can single it out (the
// width read after it keeps the layout from being a tail call, which a call
// graph would not see return).
[[gnu::noinline]] void layOutAgain(TKivEqDocument &Doc)
{
    Doc.Invalidate();
    Doc.EnsureLayout();
    benchmark::DoNotOptimize(Doc.GetWidth());
}

void layOut(benchmark::State &State, const QString &Markup)
{
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&realMetrics());
    doc.SetText(Markup);
    // The fonts found and measured once, as in a player that has shown text.
    doc.EnsureLayout();
    for (auto _ : State) {
        layOutAgain(doc);
        benchmark::DoNotOptimize(doc.GetWidth());
    }
}

// One paint, apart like the layout above.
[[gnu::noinline]] void paintAgain(TKivEqDocument &Doc, Canvas &Canvas)
{
    Doc.Paint(Canvas);
    benchmark::ClobberMemory();
}

void paint(benchmark::State &State, const QString &Markup)
{
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&realMetrics());
    doc.SetText(Markup);
    doc.EnsureLayout();
    QImage image(doc.GetWidth() + 20, doc.GetHeight() + 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas(painter, realMetrics());
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetOrigin(QPoint(10, 10));
    // The texts shaped and the glyphs rendered once: the figure is a repaint.
    doc.Paint(canvas);
    for (auto _ : State) {
        paintAgain(doc, canvas);
        benchmark::DoNotOptimize(image.constBits());
    }
}

template <class F>
void add(const std::string &Name, F Body, const QStringList &Row, const std::string &Label = {})
{
    auto *b = benchmark::RegisterBenchmark(Name.c_str(), [Body, Row, Label](benchmark::State &State) {
        Body(State, Row);
        if (!Label.empty())
            State.SetLabel(Label);
    });
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

const bool kRegistered = [] {
    const QList<QStringList> expressions = bench::ReadSet("expressions.txt");
    for (int i = 0; i < expressions.size(); ++i)
        add("Expr/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { parseAndEvaluate(S, Row.value(0)); },
            expressions.at(i));
    const QList<QStringList> pairs = bench::ReadSet("check-pairs.tsv");
    for (int i = 0; i < pairs.size(); ++i)
        add("Check/Parsed/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { check(S, Row, false); }, pairs.at(i));
    for (int i = 0; i < pairs.size(); ++i)
        add("Check/Kept/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { check(S, Row, true); }, pairs.at(i));
    const QList<QStringList> formulas = bench::ReadSet("formulas.tsv");
    for (int i = 0; i < formulas.size(); ++i) {
        const std::string label = formulas.at(i).value(0).toStdString();
        add("Formula/ReadLayout/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { readAndLayOut(S, Row.value(1)); }, formulas.at(i),
            label);
        add("Formula/Layout/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { layOut(S, Row.value(1)); }, formulas.at(i), label);
        add("Formula/Paint/" + std::to_string(i),
            [](benchmark::State &S, const QStringList &Row) { paint(S, Row.value(1)); }, formulas.at(i), label);
    }
    return true;
}();

} // namespace

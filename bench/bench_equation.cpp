// Reading and laying out typical formulas: each iteration reads the markup of
// one formula into a document and lays the equation out (every structure with
// its own geometry), once with the fixed fake font of the tests and once with
// real font metrics (Qt, 96 dpi, measured text cached). Layout alone and
// reading alone are measured for comparison.
#include "equation/KivEqDocument.h"
#include "platform/FontMetrics.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

const char *const kFormulas[] = {
    "@DIV{x+1;y-2}",
    "@RT{b@Sup{2}-4ac}",
    "x@Sup{2}+y@Sub{i}=z@SupSub{a;n;k}",
    "@BRACE{@MAT{{1;2;3};{4;5;6};{7;8;9}}}",
    "@INTEGRAL{0;1}x@Sup{2}dx",
};
constexpr int kFormulaCount = int(sizeof(kFormulas) / sizeof(kFormulas[0]));

void readAndLayOut(benchmark::State &state, FontMetrics &metrics)
{
    const QString formula = QString::fromLatin1(kFormulas[state.range(0)]);
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&metrics);
    for (auto _ : state) {
        doc.Clear();
        doc.SetText(formula);
        doc.EnsureLayout();
        benchmark::DoNotOptimize(doc.GetWidth());
    }
    state.SetLabel(kFormulas[state.range(0)]);
}

void BM_FakeFont(benchmark::State &state)
{
    static FakeFontMetrics metrics;
    readAndLayOut(state, metrics);
}

void BM_RealFont(benchmark::State &state)
{
    static QtFontMetrics metrics;
    readAndLayOut(state, metrics);
}

// Laying out again a formula read once: every node measures afresh (the
// font metrics keep what they measured).
void BM_RealFontLayoutOnly(benchmark::State &state)
{
    static QtFontMetrics metrics;
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&metrics);
    doc.SetText(QString::fromLatin1(kFormulas[state.range(0)]));
    for (auto _ : state) {
        doc.Invalidate();
        doc.EnsureLayout();
        benchmark::DoNotOptimize(doc.GetWidth());
    }
    state.SetLabel(kFormulas[state.range(0)]);
}

// Reading alone, for comparison.
void BM_ReadOnly(benchmark::State &state)
{
    const QString formula = QString::fromLatin1(kFormulas[state.range(0)]);
    TKivEqDocument doc;
    for (auto _ : state) {
        doc.Clear();
        doc.SetText(formula);
        benchmark::DoNotOptimize(doc.GetCount());
    }
    state.SetLabel(kFormulas[state.range(0)]);
}

} // namespace

BENCHMARK(BM_FakeFont)->DenseRange(0, kFormulaCount - 1);
BENCHMARK(BM_RealFont)->DenseRange(0, kFormulaCount - 1);
BENCHMARK(BM_RealFontLayoutOnly)->DenseRange(0, kFormulaCount - 1);
BENCHMARK(BM_ReadOnly)->DenseRange(0, kFormulaCount - 1);

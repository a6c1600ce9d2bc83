// Parsing and evaluating typical answer expressions: polynomials, fractions,
// functions, arrays and mixed numbers. A parse is the whole protocol every
// caller follows (closing bars marked, a new parser, the tree built and
// freed); an evaluation walks a parsed tree with the symbol x bound, as the
// random trials of an answer check do.
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprSymbolicVar.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kExpressions[] = {
    "3x^2+2x-5",
    "x^3-6x^2+11x-6",
    "(x+1)(x-1)",
    "@DIV{x+1;x-1}",
    "2/3+5/6",
    "@MNUM{2;3;4}+@MNUM{1;1;2}",
    "sin(2x)+cos x^2",
    "sqrt(x^2+1)",
    "ln x+e^x",
    "|x-3|/2",
    "[x,2x,x^2]",
    "@CNUM{1234.5}*1.05",
};

TZynExprPtr parse(const QString &Text)
{
    QString prepared = Text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Handlers.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(1.75); };
    parser.Execute();
    return parser.TakeResult();
}

void BM_Parse(benchmark::State &State)
{
    const QString text = QString::fromLatin1(kExpressions[State.range(0)]);
    for (auto _ : State) {
        TZynExprPtr tree = parse(text);
        benchmark::DoNotOptimize(tree.get());
    }
    State.SetLabel(kExpressions[State.range(0)]);
}

void BM_Evaluate(benchmark::State &State)
{
    const TZynExprPtr tree = parse(QString::fromLatin1(kExpressions[State.range(0)]));
    for (auto _ : State) {
        Variant v = tree->Evaluate();
        benchmark::DoNotOptimize(v);
    }
    State.SetLabel(kExpressions[State.range(0)]);
}

constexpr int kCount = int(sizeof kExpressions / sizeof kExpressions[0]);

} // namespace

BENCHMARK(BM_Parse)->DenseRange(0, kCount - 1);
BENCHMARK(BM_Evaluate)->DenseRange(0, kCount - 1);

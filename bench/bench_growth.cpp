// How the cost grows with the size of the input: an answer expression of 10
// to 10,000 tokens parsed, a formula row of 1 to 1,000 terms and fractions
// nested 1 to 30 deep read and laid out with the real fonts. Each should
// grow linearly (the reported complexity is the fitted one).
#include "BenchSupport.h"

#include "answer/ZynExprParserX.h"
#include "equation/KivEqDocument.h"
#include "platform/FontMetrics.h"

#include <benchmark/benchmark.h>

namespace {

// "[x+1,2x,x+1,...]": about Tokens tokens, in a list so that the tree
// stays shallow (a sum of 10,000 terms is deeper than a parse allows).
QString listOfTokens(int Tokens)
{
    QString text = QStringLiteral("[x");
    int tokens = 3; // "[", "x", "]"
    for (int i = 0; tokens + 4 <= Tokens; ++i) {
        text += i % 2 ? QStringLiteral(",2x+1") : QStringLiteral(",x^2");
        tokens += 4;
    }
    return text + QStringLiteral("]");
}

void BM_ParseTokens(benchmark::State &State)
{
    const QString text = listOfTokens(int(State.range(0)));
    for (auto _ : State) {
        QString prepared = text;
        TZynExprParser::MarkClosingBars(prepared);
        TZynExprParserX parser;
        parser.SetSource(prepared);
        parser.Execute();
        TZynExprPtr tree = parser.TakeResult();
        benchmark::DoNotOptimize(tree.get());
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_ParseTokens)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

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
    State.SetComplexityN(State.range(0));
}

// "x@Sup{2}+3x-1+..." with Terms terms.
void BM_FormulaRow(benchmark::State &State)
{
    QString markup;
    for (int i = 0; i < State.range(0); ++i)
        markup += i % 3 == 0 ? QStringLiteral("+x@Sup{2}") : i % 3 == 1 ? QStringLiteral("-3x") : QStringLiteral("+1");
    markup.remove(0, 1);
    readAndLayOut(State, markup);
}
BENCHMARK(BM_FormulaRow)->RangeMultiplier(10)->Range(1, 1000)->Complexity();

// "@DIV{@DIV{...;2};2}" Depth deep.
void BM_NestedFractions(benchmark::State &State)
{
    QString markup = QStringLiteral("x+1");
    for (int i = 0; i < State.range(0); ++i)
        markup = QStringLiteral("@DIV{") + markup + QStringLiteral(";2}");
    readAndLayOut(State, markup);
}
BENCHMARK(BM_NestedFractions)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(30)->Complexity();

} // namespace

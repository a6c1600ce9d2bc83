// A full answer check of typical responses, from the two texts to the
// verdict: any form with one and with two free symbols (eight random
// trials), any form without symbols, numeric with a mask, and a fully
// reduced fraction. The problem's log is not read, as in a student's run, and
// the problem keeps its parsed answers, so that a check parses the response.
// Target: a check of one free symbol well under a microsecond.
#include "BenchSupport.h"
#include "answer/ZynEvaluator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::BenchProblem;

void runCheck(benchmark::State &State, TZynAnswerRule Rule, const char *Answer, const char *Mask,
              const char *Response, bool KeepAnswers = true)
{
    BenchProblem problem;
    problem.Keep = KeepAnswers;
    const QString answer = QString::fromUtf8(Answer);
    const QString mask = QString::fromUtf8(Mask);
    const QString response = QString::fromUtf8(Response);
    for (auto _ : State) {
        TZynEvaluator e(&problem);
        e.Rule = Rule;
        e.Format = mask;
        e.Response = response;
        e.AddAnswer(answer, mask);
        const int r = e.Check();
        if (r != 0) {
            State.SkipWithError("the check did not accept the response");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

// Only the two parses of the one-symbol check, to show what of a check is
// the reading of the texts.
void BM_ParseBothTexts(benchmark::State &State)
{
    BenchProblem problem;
    const QString answer = QStringLiteral("x^2-1");
    const QString response = QStringLiteral("(x-1)(x+1)");
    for (auto _ : State) {
        TZynEvaluator e(&problem);
        TZynExprPtr a = e.ParseAnswer(answer, false);
        TZynExprPtr r = e.ParseAnswer(response, true);
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(r.get());
    }
}

void BM_AnyFormOneSymbol(benchmark::State &State)
{
    runCheck(State, arAnyForm, "x^2-1", "", "(x-1)(x+1)");
}
// The same check with both texts parsed every time (a problem that keeps no
// parsed answers).
void BM_AnyFormOneSymbolBothParsed(benchmark::State &State)
{
    runCheck(State, arAnyForm, "x^2-1", "", "(x-1)(x+1)", false);
}
void BM_AnyFormTwoSymbols(benchmark::State &State)
{
    runCheck(State, arAnyForm, "(x+y)^2", "", "x^2+2xy+y^2");
}
void BM_AnyFormEquation(benchmark::State &State)
{
    runCheck(State, arAnyForm, "y=2x+1", "", "2x+1=y");
}
void BM_AnyFormNoSymbols(benchmark::State &State)
{
    runCheck(State, arAnyForm, "3/4", "", "0.75");
}
void BM_NumericWithMask(benchmark::State &State)
{
    runCheck(State, arNumeric, "2/3", "#.##", "0.67");
}
void BM_ReducedNum(benchmark::State &State)
{
    runCheck(State, arReducedNum, "6/8", "", "3/4");
}
void BM_SimilarForm(benchmark::State &State)
{
    runCheck(State, arSimilarForm, "2x+3", "", "3+2x");
}

} // namespace

BENCHMARK(BM_ParseBothTexts)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnyFormOneSymbol)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnyFormOneSymbolBothParsed)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnyFormTwoSymbols)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnyFormEquation)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnyFormNoSymbols)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NumericWithMask)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReducedNum)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SimilarForm)->Repetitions(5)->ReportAggregatesOnly(true);

// Answer checks that end in an error: a response that does not parse, a
// division by zero, the factorial of a negative number, and trials
// that can never be evaluated. A failing check should cost about what a
// succeeding one does (compare bench_sets' Check figures).
#include "BenchSupport.h"

#include "answer/ZynEvaluator.h"

#include <benchmark/benchmark.h>

namespace {

void failingCheck(benchmark::State &State, const char *Answer, const char *Response)
{
    bench::BenchProblem problem;
    problem.Keep = false;
    const QString answer = QString::fromUtf8(Answer), response = QString::fromUtf8(Response);
    for (auto _ : State) {
        TZynEvaluator e(&problem);
        e.Response = response;
        e.AddAnswer(answer);
        const int r = e.Check();
        if (r == TZynEvaluator::resCorrect) {
            State.SkipWithError("the check accepted the response");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    State.SetLabel(std::string(Answer) + " | " + Response);
}

void BM_Unparsable(benchmark::State &State) { failingCheck(State, "x^2-1", "x^2-*1"); }
void BM_UnknownSymbol(benchmark::State &State) { failingCheck(State, "x^2-1", "y^2-1"); }
void BM_DivisionByZero(benchmark::State &State) { failingCheck(State, "2", "1/0"); }
void BM_FactorialOutOfRange(benchmark::State &State) { failingCheck(State, "2", "(-3)!"); }
// Every trial fails: the check gives up after its limit of failed trials.
void BM_TrialsDivideByZero(benchmark::State &State) { failingCheck(State, "x", "1/(x-x)"); }
void BM_TrialsLogOfNegative(benchmark::State &State) { failingCheck(State, "x", "ln(-x^2)"); }

} // namespace

BENCHMARK(BM_Unparsable)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnknownSymbol)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DivisionByZero)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FactorialOutOfRange)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrialsDivideByZero)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrialsLogOfNegative)->Repetitions(5)->ReportAggregatesOnly(true);

// Loading problem documents of 0.1, 1 and 10 MB beside a plain parse and
// validation of the same bytes by the XML parser in the same program:
//   - variable-heavy: a variable, an answer field and two steps per item;
//   - step-heavy: many short steps, each shown by the controller and each
//     with a detour of two steps;
//   - failing: variables whose condition can never be evaluated (a name
//     that is not a variable), the author error a run's start reports once.
// The variables' values are drawn (the start of a run) in a problem loaded
// once: for the valid document, and for the one whose conditions fail.
// A load should stay within twice the plain parse, and grow linearly; the
// paired benchmarks give that ratio measured within each iteration.
// The player's first paint of the 1 MB valid document: the player's window made
// over the document's file (load, display) and drawn once.
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/XmlParser.h"
#include "player/TarnwellX.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <vector>

namespace {

enum Kind { kVariables, kSteps, kFailing };

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                         "<zyn version=\"1.0\">\n<meta name=\"atversion\" value=\"4.1.0.0\"/>\n"
                         "<meta name=\"qtype\" value=\"Numeric,SA\"/>\n<toolbuttons names=\"over,mnum,super\"/>\n"
                         "<styles><font name=\"Font Style.1\" base=\"Font Style\" bold=\"1\"/>"
                         "<para name=\"Paragraph Style.1\" base=\"Paragraph Style\" align=\"center\">"
                         "<tab position=\"40\"/></para></styles>\n";

// Items of the variable-heavy document until it holds about Bytes bytes.
QByteArray variableHeavy(int Bytes, bool Failing)
{
    QByteArray objects = "<objects>\n", steps, shown;
    for (int i = 0; objects.size() + steps.size() + shown.size() < Bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        // A condition on the variable drawn before, which holds; "P<n>" alone
        // is a free symbol, which a condition cannot evaluate.
        const QByteArray cond = Failing ? "P" + n + " &lt;&gt; 0"
                                : i == 0 ? QByteArray("1")
                                         : "~P" + QByteArray::number(i - 1) + " &gt;= 1";
        objects += "<var name=\"P" + n + "\" type=\"real\" format=\"$#,###.##\"><constraint><cond>" + cond
                 + "</cond><limits><limit type=\"ge\">1</limit><limit type=\"le\">100</limit></limits></constraint>"
                   "<initvalues><expr>5</expr><expr>10</expr></initvalues></var>\n";
        objects += "<field name=\"S" + n + "\" format=\"#.##\" tol=\"0.01\" rule=\"numeric\"><solution><expr>~P" + n
                 + "*2</expr></solution><msgwrong cw=\"40\"><expr>~S" + n + " &lt; 0</expr><display step=\"H" + n
                 + "\"/></msgwrong></field>\n";
        steps += "<step name=\"Q" + n + "\" pause=\"1\"><rvxml><document stringtags=\"1\"><text>Question " + n
               + ": the price is ~P" + n + ". Twice the price is </text><control br=\"0\" textstyle=\"Font Style\">S"
               + n + "</control><text br=\"0\">.</text></document></rvxml><msgfinal><display step=\"H" + n
               + "\"/></msgfinal></step>\n<step name=\"H" + n + "\"><rvxml><document stringtags=\"1\"><text>Multiply ~P"
               + n + " by two.</text></document></rvxml></step>\n";
        shown += "<display step=\"Q" + n + "\"/>\n";
    }
    return kHead + objects + "</objects>\n<windows><window name=\"Main\">\n" + steps
           + "</window></windows>\n<layout type=\"full\"><frame window=\"Main\"/></layout>\n<controller>\n" + shown
           + "</controller>\n</zyn>\n";
}

// Short steps until the document holds about Bytes bytes: every third step
// is shown by the controller and leads to the next two by a detour.
QByteArray stepHeavy(int Bytes)
{
    QByteArray steps, shown;
    for (int i = 0; steps.size() + shown.size() < Bytes; i += 3) {
        const QByteArray a = QByteArray::number(i), b = QByteArray::number(i + 1), c = QByteArray::number(i + 2);
        steps += "<step name=\"S" + a + "\"><rvxml><document stringtags=\"1\"><text>Step " + a
               + ".</text></document></rvxml><detour><step name=\"S" + b + "\"/><step name=\"S" + c
               + "\"/></detour></step>\n";
        steps += "<step name=\"S" + b + "\"><rvxml><document stringtags=\"1\"><text>Step " + b
               + ".</text></document></rvxml></step>\n";
        steps += "<step name=\"S" + c + "\"><rvxml><document stringtags=\"1\"><text>Step " + c
               + ".</text></document></rvxml></step>\n";
        shown += "<display step=\"S" + a + "\"/>\n";
    }
    return kHead + "<objects/>\n<windows><window name=\"Main\">\n" + steps
           + "</window></windows>\n<layout type=\"full\"><frame window=\"Main\"/></layout>\n<controller>\n" + shown
           + "</controller>\n</zyn>\n";
}

const QByteArray &document(Kind K, int Bytes)
{
    static std::map<std::pair<int, int>, QByteArray> documents;
    QByteArray &text = documents[{int(K), Bytes}];
    if (text.isEmpty())
        text = K == kSteps ? stepHeavy(Bytes) : variableHeavy(Bytes, K == kFailing);
    return text;
}

// Text loaded into Problem, set up as the player sets it up.
void loadInto(TZynProblem &Problem, const QByteArray &Text)
{
    ZynPlayerSetup::SetupProblem(Problem);
    QBuffer buffer;
    buffer.setData(Text);
    buffer.open(QIODevice::ReadOnly);
    Problem.LoadFromStream(buffer);
}

// One load of Text, the problem destroyed after it (as a player that opens
// another problem would); false when the problem reported anything.
bool loadOnce(const QByteArray &Text, QString &Message)
{
    TZynProblem problem;
    loadInto(problem, Text);
    benchmark::DoNotOptimize(problem.MetaData());
    if (problem.Messages.isEmpty())
        return true;
    Message = problem.Messages.first();
    return false;
}

// One validating parse of Text by the XML parser alone, the tree freed after
// it; false when the parser reported an issue.
bool parseOnce(const QByteArray &Text, const DtdResolver &Resolver)
{
    XmlParser parser;
    parser.setValidating(true);
    parser.setResolver([&Resolver](const QString &id, QByteArray &content) {
        QString path, error;
        return Resolver.resolve(id, content, path, error);
    });
    int issues = 0;
    parser.setIssueHandler([&issues](const XmlParseIssue &) { ++issues; });
    XmlDocument doc = parser.parse(Text);
    benchmark::DoNotOptimize(doc.documentElement());
    return issues == 0;
}

void load(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    for (auto _ : State) {
        QString message;
        if (!loadOnce(text, message) && K != kFailing) {
            State.SkipWithError(message.toUtf8().constData());
            break;
        }
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * text.size());
    State.counters["document_bytes"] = double(text.size());
    State.SetComplexityN(State.range(0));
}

void parse(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    const DtdResolver resolver(DataFolder());
    for (auto _ : State) {
        if (!parseOnce(text, resolver)) {
            State.SkipWithError("the document does not validate");
            break;
        }
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * text.size());
    State.SetComplexityN(State.range(0));
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// A load and a plain parse of the same bytes in every iteration, each timed
// by this thread's CPU clock, which of the two goes first alternating. The
// machine's speed drifts by several times within minutes, so the ratio of two
// benchmarks run at different moments says little; the ratio within one
// iteration sees the same speed on both sides. Reported: the median and the
// worst of the per-iteration ratios load / parse, and the median times.
void paired(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    const DtdResolver resolver(DataFolder());
    QString message;
    double parseTime = 0, loadTime = 0;
    const auto timedParse = [&] {
        const double start = threadSeconds();
        const bool ok = parseOnce(text, resolver);
        parseTime = threadSeconds() - start;
        if (!ok)
            message = QStringLiteral("the document does not validate");
        return ok;
    };
    const auto timedLoad = [&] {
        const double start = threadSeconds();
        const bool ok = loadOnce(text, message);
        loadTime = threadSeconds() - start;
        return ok;
    };
    // The first load and parse of a size are cold (the memory is new to the
    // process): neither is counted.
    if (!timedParse() || !timedLoad()) {
        State.SkipWithError(message.toUtf8().constData());
        return;
    }
    std::vector<double> ratios, loads, parses;
    bool loadFirst = false;
    for (auto _ : State) {
        const bool ok = loadFirst ? timedLoad() && timedParse() : timedParse() && timedLoad();
        if (!ok) {
            State.SkipWithError(message.toUtf8().constData());
            return;
        }
        loadFirst = !loadFirst;
        ratios.push_back(loadTime / parseTime);
        loads.push_back(loadTime);
        parses.push_back(parseTime);
    }
    State.counters["ratio_median"] = median(ratios);
    State.counters["ratio_worst"] = *std::max_element(ratios.begin(), ratios.end());
    State.counters["load_ms"] = median(loads) * 1e3;
    State.counters["parse_ms"] = median(parses) * 1e3;
    State.counters["document_bytes"] = double(text.size());
}

// Drawing the variables' values, as the start of a run does, in a problem
// loaded once.
void draw(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    TZynProblem problem;
    loadInto(problem, text);
    for (auto _ : State)
        problem.ObjectManager->EvaluateVariables();
    State.counters["rounds"] = double(problem.RecalcTries);
}

// From opening the problem's file to the window's first picture.
void firstPaint(benchmark::State &State, Kind K)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("problem.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document(K, int(State.range(0)))) < 0) {
        State.SkipWithError("the document could not be written");
        return;
    }
    file.close();
    const QString url = QUrl::fromLocalFile(path).toString();
    for (auto _ : State) {
        // The player program's window: the control filling it.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *control = new TTarnwellX(&window);
        layout->addWidget(control);
        window.resize(1024, 768);
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
        window.show();
        const QImage picture = window.grab().toImage();
        if (!control->Problem()) {
            State.SkipWithError("the problem was not displayed");
            break;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_LoadVariables(benchmark::State &State) { load(State, kVariables); }
void BM_FirstPaintVariables(benchmark::State &State) { firstPaint(State, kVariables); }
void BM_ParseVariables(benchmark::State &State) { parse(State, kVariables); }
void BM_LoadSteps(benchmark::State &State) { load(State, kSteps); }
void BM_ParseSteps(benchmark::State &State) { parse(State, kSteps); }
void BM_LoadFailingConditions(benchmark::State &State) { load(State, kFailing); }
void BM_PairedVariables(benchmark::State &State) { paired(State, kVariables); }
void BM_PairedSteps(benchmark::State &State) { paired(State, kSteps); }
void BM_DrawVariables(benchmark::State &State) { draw(State, kVariables); }
void BM_DrawFailingConditions(benchmark::State &State) { draw(State, kFailing); }

} // namespace

// Every figure is of warm runs: the first load or parse of 10 MB in a
// process costs several times a later one (the memory it takes is new to the
// process), and a figure of one cold run beside one of several warm ones
// compares nothing.
#define SIZES ->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->Complexity()
BENCHMARK(BM_LoadVariables) SIZES;
BENCHMARK(BM_ParseVariables) SIZES;
BENCHMARK(BM_LoadSteps) SIZES;
BENCHMARK(BM_ParseSteps) SIZES;
// Enough pairs at every size for a median that one slow moment does not move.
#define PAIRED(Name)                                                                                      \
    BENCHMARK(Name)->Arg(100000)->Iterations(61)->Unit(benchmark::kMillisecond);                          \
    BENCHMARK(Name)->Arg(1000000)->Iterations(31)->Unit(benchmark::kMillisecond);                         \
    BENCHMARK(Name)->Arg(10000000)->Iterations(11)->Unit(benchmark::kMillisecond)
PAIRED(BM_PairedVariables);
PAIRED(BM_PairedSteps);
BENCHMARK(BM_LoadFailingConditions)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawVariables)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFailingConditions)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintVariables)->Arg(1000000)->Unit(benchmark::kMillisecond);

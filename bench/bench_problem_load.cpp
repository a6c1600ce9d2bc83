// Loading problem documents of 0.1, 1 and 10 MB beside a plain parse and
// validation of the same bytes by the XML parser in the same program:
//   - variable-heavy: a variable, an answer field and two steps per item;
//   - step-heavy: many short steps, each shown by the controller and each
//     with a detour of two steps;
//   - failing: variables whose condition can never be evaluated (a name
//     that is not a variable), the author error a run's start reports once.
// The variables' values are drawn (the start of a run) in a problem loaded
// once: for the valid document, and for the one whose conditions fail.
// A load should stay within twice the plain parse, and grow linearly.
// The player's first paint of the 1 MB valid document: the player's window made
// over the document's file (load, display) and drawn once.
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/XmlParser.h"
#include "player/PlayerWindow.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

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

void load(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    for (auto _ : State) {
        TZynProblem problem;
        ZynPlayerSetup::SetupProblem(problem);
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        problem.LoadFromStream(buffer);
        if (K != kFailing && !problem.Messages.isEmpty()) {
            State.SkipWithError(problem.Messages.first().toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(problem.MetaData());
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
        XmlParser parser;
        parser.setValidating(true);
        parser.setResolver([&resolver](const QString &id, QByteArray &content) {
            QString path, error;
            return resolver.resolve(id, content, path, error);
        });
        int issues = 0;
        parser.setIssueHandler([&issues](const XmlParseIssue &) { ++issues; });
        XmlDocument doc = parser.parse(text);
        if (issues) {
            State.SkipWithError("the document does not validate");
            break;
        }
        benchmark::DoNotOptimize(doc.documentElement());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * text.size());
    State.SetComplexityN(State.range(0));
}

// Drawing the variables' values, as the start of a run does, in a problem
// loaded once.
void draw(benchmark::State &State, Kind K)
{
    const QByteArray &text = document(K, int(State.range(0)));
    TZynProblem problem;
    ZynPlayerSetup::SetupProblem(problem);
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadFromStream(buffer);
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
    PlayerOptions options;
    options.MessagesToStderr = false;
    for (auto _ : State) {
        PlayerWindow window(path, options);
        window.resize(1024, 768);
        window.show();
        const QImage picture = window.grab().toImage();
        if (!window.displayed()) {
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
BENCHMARK(BM_LoadFailingConditions)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawVariables)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFailingConditions)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintVariables)->Arg(1000000)->Unit(benchmark::kMillisecond);

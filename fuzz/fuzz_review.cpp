// Review data on arbitrary bytes: a small homework problem (an exercise, a
// guided solution with a detour, or a socratic exercise whose stored hint
// choices are replayed) reads the input as its review data, is
// displayed on a panel and replayed to the saved step, and writes its own
// review data, which a fresh copy of the problem must read back. Review data
// comes from a server: anything it holds may only end in a clear error or a
// message line.
#include "engine/ZynProblem.h"
#include "utils/Error.h"
#include "player/ZynPlayerSetup.h"

#include <QApplication>
#include <QBuffer>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

// The kinds of problem the input is read by.
enum class Kind { Exercise, Guided, Socratic };

QByteArray seedProblem(Kind kind)
{
    const QByteArray type = kind == Kind::Guided ? "guided" : kind == Kind::Socratic ? "socratic" : "exercise";
    // Socratic steps: Q1 offers a hint chain into Q2, a link hint and the
    // solution D2; Intro leads on to Q1.
    const bool socratic = kind == Kind::Socratic;
    const QByteArray introSocratic = socratic ? "<socratic navto=\"Q1\"/>" : "";
    const QByteArray q1Socratic =
        socratic ? "<socratic navto=\"D1\" solnstep=\"D2\" solnpts=\"60\">"
                   "<hint text=\"h\" nav=\"Q2\" points=\"10\" group=\"g\"/>"
                   "<hint text=\"l\" nav=\"http://x\" points=\"5\" link=\"1\"/></socratic>"
                 : "";
    return "<zyn><meta name=\"problemtype\" value=\"" + type + "\"/><objects>"
           "<field name=\"A1\" rule=\"numeric\" tol=\"0.01\"><solution><expr>4</expr></solution></field>"
           "<field name=\"A2\" rule=\"text\"><solution><expr>\"yes\"</expr></solution></field>"
           "</objects><windows><window name=\"main\">"
           "<step name=\"Intro\">" + introSocratic + "<rvxml><document><text>Intro</text></document></rvxml></step>"
           "<step name=\"Q1\"><detour><step name=\"D1\"/><step name=\"D2\"/></detour>" + q1Socratic + "<rvxml><document>"
           "<text>Q1</text><control br=\"0\">A1</control></document></rvxml></step>"
           "<step name=\"D1\" pause=\"1\"><rvxml><document><text>D1</text></document></rvxml></step>"
           "<step name=\"D2\"><rvxml><document><text>D2</text></document></rvxml></step>"
           "<step name=\"Q2\"><rvxml><document><text>Q2</text><control br=\"0\">A2</control></document></rvxml></step>"
           "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
           "<controller><display step=\"Intro\"/><display step=\"Q1\"/><display step=\"Q2\"/></controller></zyn>";
}

void load(TZynProblem &problem, Kind kind)
{
    QBuffer buffer;
    buffer.setData(seedProblem(kind));
    buffer.open(QIODevice::ReadOnly);
    problem.LoadFromStream(buffer);
    problem.HomeworkMode = true;
}

bool loadReview(TZynProblem &problem, const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    try {
        problem.LoadReviewData(buffer);
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run and never destroyed: Qt's per-thread font
    // caches must not outlive it at exit.
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Kind kind = Kind(size % 3);
    QWidget panel;
    panel.resize(600, 400);
    TZynProblem problem;
    ZynPlayerSetup::SetupProblem(problem);
    // Inputs never reach a server.
    problem.SetMathClientMaker(nullptr);
    load(problem, kind);
    problem.TestMode = size % 5 == 0;
    if (!loadReview(problem, input))
        return 0;
    try {
        problem.Display(&panel);
        problem.NextStep();
    } catch (const TarnwellError &) {
        return 0;
    }

    // What the problem writes, a fresh copy reads back without a complaint.
    const QByteArray written = problem.SaveReviewDataToString().toUtf8();
    TZynProblem again;
    ZynPlayerSetup::SetupProblem(again);
    again.SetMathClientMaker(nullptr);
    load(again, kind);
    again.TestMode = problem.TestMode;
    if (!loadReview(again, written) || !again.Run().ReviewLoaded)
        __builtin_trap();
    return 0;
}

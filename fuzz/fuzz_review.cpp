// Review data on arbitrary bytes: a small homework problem (an exercise, or a
// guided solution with a detour) reads the input as its review data, is
// displayed on a panel and replayed to the saved step, and writes its own
// review data, which a fresh copy of the problem must read back. Review data
// comes from a server: anything it holds may only end in a clear error or a
// message line.
#include "engine/ZynProblem.h"
#include "platform/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray seedProblem(bool guided)
{
    const QByteArray type = guided ? "guided" : "exercise";
    return "<zyn><meta name=\"problemtype\" value=\"" + type + "\"/><objects>"
           "<field name=\"A1\" rule=\"numeric\" tol=\"0.01\"><solution><expr>4</expr></solution></field>"
           "<field name=\"A2\" rule=\"text\"><solution><expr>\"yes\"</expr></solution></field>"
           "</objects><windows><window name=\"main\">"
           "<step name=\"Intro\"><rvxml><document><text>Intro</text></document></rvxml></step>"
           "<step name=\"Q1\"><detour><step name=\"D1\"/><step name=\"D2\"/></detour><rvxml><document>"
           "<text>Q1</text><control br=\"0\">A1</control></document></rvxml></step>"
           "<step name=\"D1\" pause=\"1\"><rvxml><document><text>D1</text></document></rvxml></step>"
           "<step name=\"D2\"><rvxml><document><text>D2</text></document></rvxml></step>"
           "<step name=\"Q2\"><rvxml><document><text>Q2</text><control br=\"0\">A2</control></document></rvxml></step>"
           "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
           "<controller><display step=\"Intro\"/><display step=\"Q1\"/><display step=\"Q2\"/></controller></zyn>";
}

void load(TZynProblem &problem, bool guided)
{
    QBuffer buffer;
    buffer.setData(seedProblem(guided));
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
    const bool guided = size % 2;
    QWidget panel;
    panel.resize(600, 400);
    TZynProblem problem;
    load(problem, guided);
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
    load(again, guided);
    again.TestMode = problem.TestMode;
    if (!loadReview(again, written) || !again.ReviewLoaded)
        __builtin_trap();
    return 0;
}

// Review data on arbitrary bytes: a small homework problem (an exercise, a
// guided solution with a detour, or a socratic exercise whose stored hint
// choices are replayed) reads the input as its review data, is
// displayed on a panel and replayed to the saved step, and writes its own
// review data, which a fresh copy of the problem must read back. Review data
// comes from a server: anything it holds may only end in a clear error or a
// message line.
//
// One input is cheap: the panel, the prompt (which answers every window at
// once), the two problems and the parsed documents are made once; every input
// loads the problem again from its document (a load starts it over) with the
// generator seeded anew, so an input gives the same result whatever came
// before. A sample of the inputs checks exactly that against problems made for
// them alone.
#include "FuzzProblem.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"
#include "player/ZynPlayerSetup.h"
#include "platform/Prompt.h"
#include "platform/RichStyleSheet.h"
#include "utils/RandomSource.h"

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
    // Parsed once for the whole run; never destroyed, as the kept problems.
    static const XmlDocument *documents[] = {new XmlDocument(FuzzParseProblem(seedProblem(Kind::Exercise))),
                                             new XmlDocument(FuzzParseProblem(seedProblem(Kind::Guided))),
                                             new XmlDocument(FuzzParseProblem(seedProblem(Kind::Socratic)))};
    problem.LoadFromDocument(*documents[int(kind)]);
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

// Answers every window at once with its default button, as a student who
// only presses Enter would; messages go nowhere.
class AnsweringPrompt : public Prompt {
public:
    void ShowMessage(PromptKind, const QString &) override {}
    PromptAnswer Ask(PromptKind, const QString &, PromptButtons) override { return PromptAnswer::Ok; }
    int RunModal(PromptWindow &window) override
    {
        for (int i = 0; i < 8 && window.IsOpen(); ++i)
            window.Trigger(window.Default());
        return window.Result();
    }
    void ShowModeless(PromptWindow &window) override { RunModal(window); }
};

struct Problems {
    Problems()
    {
        panel.resize(600, 400);
        for (TZynProblem *p : {&problem, &again}) {
            ZynPlayerSetup::SetupProblem(*p);
            // Inputs never reach a server.
            p->SetMathClientMaker(nullptr);
            p->SetRandomSource(&random);
            p->SetPrompt(&prompt);
        }
    }
    TMersenneRandomSource random{1};
    AnsweringPrompt prompt;
    QWidget panel;
    TZynProblem problem;
    TZynProblem again;
};

// Everything the input does; the review data the problem wrote without its
// time stamp (empty when the input is not read).
QByteArray exercise(Problems &p, const QByteArray &input)
{
    const Kind kind = Kind(input.size() % 3);
    p.random.Seed(20260101);
    p.problem.AssignStyleSheet(RichStyleSheet());
    load(p.problem, kind);
    p.problem.TestMode = input.size() % 5 == 0;
    if (!loadReview(p.problem, input))
        return {};
    try {
        p.problem.Display(&p.panel);
        p.problem.NextStep();
    } catch (const TarnwellError &) {
        return {};
    }

    // What the problem writes, a fresh copy reads back without a complaint.
    QByteArray written = p.problem.SaveReviewDataToString().toUtf8();
    load(p.again, kind);
    p.again.TestMode = p.problem.TestMode;
    if (!loadReview(p.again, written) || !p.again.Run().ReviewLoaded)
        __builtin_trap();
    return FuzzWithoutTimeStamps(written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 64 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzExerciseKeptAs<Problems>(input, [&input](Problems &p) { return exercise(p, input); });
    return 0;
}

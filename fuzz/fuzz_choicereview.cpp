// Review data of multiple-choice questions and fill-ins on arbitrary bytes:
// a homework exercise with a single-answer question (one answer fixed), a
// multiple-answer one, a shuffled fill-in and one that copies its choices
// reads the input as its review data (any "order", "value" and
// "multiresponses"), is displayed with every control filled and marked, and
// writes its own review data, which a fresh copy must read back to the same
// orders and choices. Review data comes from a server: anything
// it holds may only end in a clear error or a warning line.
//
// One input is cheap: the panel, the two problems and the parsed document are
// made once and every input loads the problems again from the document (a
// load starts a problem over) with the generator seeded anew; one input in 16
// checks against problems made for it alone.
#include "FuzzProblem.h"
#include "engine/ZynProblem.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynMultChoice.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"
#include "utils/RandomSource.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray answer(const QByteArray &text, const QByteArray &attributes = "")
{
    return "<answer" + attributes + "><rvxml><document><text>" + text + "</text></document></rvxml></answer>";
}

const QByteArray problemText =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<multchoice name=\"M1\">" + answer("a") + answer("b", " correct=\"1\"") + answer("c") + answer("none", " fixed=\"1\"")
    + "</multchoice><multchoice name=\"M2\" multianswers=\"1\" columns=\"2\" distractor=\"none\">" + answer("x", " correct=\"1\"")
    + answer("y") + answer("z", " correct=\"1\"")
    + "</multchoice><fillin name=\"FL1\" shuffle=\"1\" correct=\"2\"><choice value=\"a\"/><choice value=\"b\"/>"
      "<choice value=\"c\"/></fillin><fillin name=\"FL2\" choicesource=\"FL1\" useformulas=\"1\"/>"
      "</objects><windows><window name=\"main\">"
      "<step name=\"Q1\" newline=\"nextline\"><rvxml><document><control>M1</control><control>M1.hint</control>"
      "<control>M1.response</control></document></rvxml></step>"
      "<step name=\"Q2\" newline=\"nextline\"><rvxml><document><control>M2</control><control>M2.output</control>"
      "</document></rvxml></step>"
      "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
      "<controller><display step=\"Q1\"/><display step=\"Q2\"/></controller></zyn>";

void load(TZynProblem &problem)
{
    // Parsed once for the whole run; never destroyed, as the kept problems.
    static const XmlDocument *document = new XmlDocument(FuzzParseProblem(problemText));
    problem.LoadFromDocument(*document);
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

TZynMultChoice &choice(TZynProblem &problem, const char *name)
{
    auto *object = dynamic_cast<TZynMultChoice *>(problem.FindObject(QLatin1String(name)));
    if (!object)
        __builtin_trap();
    return *object;
}

} // namespace

namespace {

struct Problems {
    Problems()
    {
        panel.resize(600, 400);
        for (TZynProblem *p : {&problem, &again}) {
            ZynPlayerSetup::SetupProblem(*p);
            p->SetRandomSource(&random);
        }
    }
    // Frees what the input loaded and displayed within the input: kept
    // until the next load, it was freed by the next input, and libFuzzer
    // ran every input again (and often a full leak check) since it ended
    // with more allocated than freed.
    //
    // Every widget asks to be styled by a queued event when made; no event
    // loop runs within an input, so the displayed page's widgets are freed
    // with their requests queued, and freeing each one searched the whole
    // queue. Those requests are dropped at once first (only widgets made in
    // this input are waiting: the queue is emptied after every input).
    void Empty()
    {
        QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
        problem.Clear();
        again.Clear();
    }
    TMersenneRandomSource random{1};
    QWidget panel;
    TZynProblem problem;
    TZynProblem again;
};

// Everything the input does; the review data the problem wrote (empty when
// the input is not read).
QByteArray exercise(Problems &p, const QByteArray &input)
{
    p.random.Seed(20260101);
    load(p.problem);
    p.problem.ReviewMode = input.size() % 4 == 0;
    if (!loadReview(p.problem, input))
        return {};
    try {
        p.problem.Display(&p.panel);
    } catch (const TarnwellError &) {
        return {};
    }
    // Whatever was read, the orders are orders of the answers and the
    // choice names an answer or none.
    for (const char *name : {"M1", "M2"}) {
        TZynMultChoice &m = choice(p.problem, name);
        m.BuildOrder();
        std::vector<int> order = m.Order();
        std::sort(order.begin(), order.end());
        for (int i = 0; i < int(order.size()); ++i)
            if (order[std::size_t(i)] != i || int(order.size()) != m.AnswerCount())
                __builtin_trap();
        if (m.Selected() < -1 || m.Selected() >= m.AnswerCount())
            __builtin_trap();
    }

    for (const char *name : {"FL1", "FL2"}) {
        auto *f = dynamic_cast<TZynFillIn *>(p.problem.FindObject(QLatin1String(name)));
        if (!f)
            __builtin_trap();
        f->BuildOrder();
        std::vector<int> order = f->Order();
        std::sort(order.begin(), order.end());
        for (int i = 0; i < int(order.size()); ++i)
            if (order[std::size_t(i)] != i || int(order.size()) != f->GetChoiceCount())
                __builtin_trap();
        if (f->Selection() < -1 || f->Selection() >= f->GetChoiceCount())
            __builtin_trap();
    }

    // What the problem writes, a fresh copy reads back to the same state.
    const QByteArray written = p.problem.SaveReviewDataToString().toUtf8();
    load(p.again);
    p.again.ReviewMode = p.problem.ReviewMode;
    if (!loadReview(p.again, written) || !p.again.Run().ReviewLoaded)
        __builtin_trap();
    for (const char *name : {"M1", "M2"})
        if (choice(p.again, name).Order() != choice(p.problem, name).Order()
            || choice(p.again, name).Selected() != choice(p.problem, name).Selected())
            __builtin_trap();
    for (const char *name : {"FL1", "FL2"}) {
        auto *f = dynamic_cast<TZynFillIn *>(p.problem.FindObject(QLatin1String(name)));
        auto *g = dynamic_cast<TZynFillIn *>(p.again.FindObject(QLatin1String(name)));
        g->BuildOrder();
        if (f->Selection() != g->Selection() || f->Order() != g->Order())
            __builtin_trap();
    }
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

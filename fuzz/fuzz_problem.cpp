// Problem documents on arbitrary bytes: loading (parsing, validation against the
// DTD, the sections, meta data, tool buttons, styles and the objects), then
// the objects copied, evaluated and asked for their review data, the tutoring
// flow advanced and detours opened (without a panel to show steps in), print
// widths asked, and the problem written back and read again. A bad document
// may only end in a clear error; everything else is a message line.
//
// One input is cheap: the two problems are built once and every input loads
// into them again (a load starts the problem over), with the generator
// seeded anew, so an input gives the same result whatever came before. A
// sample of the inputs checks exactly that against problems built for them,
// and that the DTD shared between inputs reads as one read for each.
#include "FuzzProblem.h"
#include "objects/ZynArray.h"
#include "engine/ZynController.h"
#include "objects/ZynFormula.h"
#include "engine/ZynFrame.h"
#include "engine/ZynInputObject.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynWindow.h"
#include "engine/ZynWindowManager.h"
#include "utils/Error.h"
#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/RichStyleSheet.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"
#include "utils/RandomSource.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

bool load(TZynProblem &problem, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        problem.LoadFromStream(buffer);
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

// Everything the input does to Problem; what it wrote, for the comparison
// (empty when the document does not load).
QByteArray exercise(TZynProblem &problem, TZynProblem &again, TMersenneRandomSource &random, const QByteArray &input)
{
    random.Seed(20260101);
    if (!load(problem, input))
        return {};

    // Copies go through each object's own element; they must read back.
    TZynObjectManager &objects = *problem.ObjectManager;
    const int count = std::min(objects.GetObjectCount(), 64);
    for (int i = 0; i < count; ++i)
        objects.CopyObject(objects.GetObject(i)->Name());
    objects.EvaluateVariables();
    // Solutions and message conditions are evaluated in the problem.
    for (int i = 0; i < count; ++i) {
        auto *input = dynamic_cast<TZynInputObject *>(objects.GetObject(i));
        if (!input)
            continue;
        try {
            input->GetSolutionValuesText();
        } catch (const TarnwellError &) {
        }
        for (int m = 0; m < input->GetMsgWrongCount(); ++m)
            input->GetMsgWrong(m)->ConditionHolds();
    }
    // Arrays compute their lists and answer their properties; formulas fill
    // in their values.
    for (int i = 0; i < count; ++i) {
        TZynNamedObject *object = objects.GetObject(i);
        try {
            if (auto *array = dynamic_cast<TZynArray *>(object)) {
                array->GetPropertyText(QString());
                array->GetPropertyText(QStringLiteral("length"));
                array->GetPropertyText(QStringLiteral("1"));
            } else if (auto *formula = dynamic_cast<TZynFormula *>(object)) {
                formula->ExpandedText();
            }
        } catch (const TarnwellError &) {
        }
    }
    // Every object's value and output, as a reference in a text reads them:
    // an object whose text refers to itself, or two that refer to each
    // other, must end in an error, not recur without end.
    for (int i = 0; i < count; ++i) {
        TZynNamedObject *object = objects.GetObject(i);
        for (const QString &property : {QString(), QStringLiteral("output"), QStringLiteral("response")}) {
            try {
                object->GetPropertyText(property);
            } catch (const TarnwellError &) {
            }
        }
    }
    XmlDocument review;
    XmlNode reviewRoot = review.createDocumentElement(QStringLiteral("kivxreviewdata"));
    objects.SaveReviewData(reviewRoot);
    objects.LoadReviewData(reviewRoot);

    // The flow: no frame shows any window here, so a step that exists cannot
    // be shown (a clear error); everything else must hold.
    for (int i = 0; i < 100; ++i) {
        try {
            if (problem.Controller->Advance())
                break;
        } catch (const TarnwellError &) {
            break;
        }
    }
    TZynWindowManager &windows = *problem.WindowManager;
    for (int w = 0; w < std::min(windows.GetWindowCount(), 16); ++w) {
        TZynWindow *window = windows.GetWindow(w);
        for (int s = 0; s < std::min(window->GetStepCount(), 16); ++s) {
            try {
                problem.StartDetour(window->GetStep(s)->Name());
            } catch (const TarnwellError &) {
            }
        }
    }
    // Socratic hints: prices, the books a choice keeps and the headers.
    for (int w = 0; w < std::min(windows.GetWindowCount(), 16); ++w) {
        TZynWindow *window = windows.GetWindow(w);
        for (int s = 0; s < std::min(window->GetStepCount(), 16); ++s) {
            TZynStep *step = window->GetStep(s);
            TZynStepSocratic &socratic = step->Socratic();
            TZynRunState run = problem.Run();
            run.CurrentStep = step;
            problem.RestoreRun(run);
            problem.UpdateSocPoints(-1);
            for (int h = 0; h < std::min(socratic.GetHintCount(), 16); ++h) {
                TZynSocraticHint *hint = socratic.GetHint(h);
                const int cost = hint->Charge();
                problem.UpdateSocPoints(cost);
                hint->HeaderText(cost);
                socratic.FindHint(hint->Nav);
            }
            socratic.SolutionHint()->HeaderText(socratic.SolutionHint()->GetCost());
            socratic.IsChainEnd();
        }
    }
    {
        TZynRunState run = problem.Run();
        run.CurrentStep = nullptr;
        problem.RestoreRun(run);
    }
    for (int f = 0; f < problem.LayoutManager->GetFrameCount(); ++f)
        problem.LayoutManager->GetPrintWidth(problem.LayoutManager->GetFrame(f)->WindowName);
    windows.ReorderSteps();

    XmlDocument written;
    XmlNode root = written.createDocumentElement(QStringLiteral("zyn"));
    problem.SaveToXML(root);
    const QByteArray text = written.toXml();
    if (!load(again, text))
        __builtin_trap(); // what the problem writes it must read back
    try {
        problem.ExpandText(QStringLiteral("~a ~[b.c]"));
    } catch (const TarnwellError &) {
    }
    return text;
}

struct Problems {
    Problems()
    {
        for (TZynProblem *p : {&problem, &again}) {
            ZynPlayerSetup::SetupProblem(*p);
            // Inputs never reach a server.
            p->SetMathClientMaker(nullptr);
            p->SetRandomSource(&random);
        }
    }
    // The host's sheet as it was: a document's style whose base names no
    // style joins the sheet as a standard one and stays there.
    void reset()
    {
        problem.AssignStyleSheet(RichStyleSheet());
        again.AssignStyleSheet(RichStyleSheet());
    }
    // Nothing of an input stays after it: libFuzzer runs an input again
    // (to look for a leak) whenever it ends with more allocated than freed.
    void empty()
    {
        for (TZynProblem *p : {&problem, &again}) {
            p->Clear();
            p->Messages.clear();
        }
        reset();
    }
    TMersenneRandomSource random{1};
    TZynProblem problem;
    TZynProblem again;
};

// The document read against its DTD as loading reads it: every issue and the
// tree, with the DTD read for it alone or shared with the documents before.
QByteArray validatedReading(const QByteArray &input, bool shareDtd)
{
    QByteArray reading;
    XmlParser parser;
    parser.setValidating(true);
    parser.setSharingDtds(shareDtd);
    parser.setResolver([](const QString &id, QByteArray &content) {
        QString path, error;
        return DtdResolver(DataFolder()).resolve(id, content, path, error);
    });
    parser.setIssueHandler([&reading](const XmlParseIssue &i) {
        reading += QStringLiteral("%1 %2 %3:%4 %5 | %6\n")
                       .arg(int(i.severity))
                       .arg(i.validity)
                       .arg(i.line)
                       .arg(i.column)
                       .arg(i.message, i.sourceText)
                       .toUtf8();
    });
    try {
        reading += parser.parse(input).toXml();
    } catch (const TarnwellError &e) {
        reading += "refused: " + e.message().toUtf8();
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    static Problems kept;
    kept.reset();
    const QByteArray result = exercise(kept.problem, kept.again, kept.random, input);
    kept.empty();
    // One input in 16: problems made for this input alone must give the same,
    // and so must a DTD read for it alone.
    if (FuzzCheckAlone(input)) {
        const QByteArray shared = validatedReading(input, true);
        const QByteArray own = validatedReading(input, false);
        if (shared != own) {
            std::fprintf(stderr, "with the shared DTD:\n%s\n----\nwith a DTD of its own:\n%s\n", shared.constData(),
                         own.constData());
            __builtin_trap();
        }
        Problems fresh;
        FuzzExpectSame(result, exercise(fresh.problem, fresh.again, fresh.random, input));
    }
    return 0;
}

#pragma once
// What the fuzz targets that read a whole problem share: a problem set up as
// the player sets one up.
#include "FuzzApplication.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynInputObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "platform/RichStyleSheet.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"
#include "utils/RandomSource.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

#include <cstdio>
#include <utility>

// Reads Document into Problem; false when the document does not load.
inline bool FuzzReadProblem(TZynProblem &Problem, QByteArray Document)
{
    QBuffer buffer(&Document);
    buffer.open(QIODevice::ReadOnly);
    try {
        Problem.LoadFromStream(buffer);
    } catch (const TarnwellError &) {
        return false;
    }
    return true;
}

// Document parsed as a problem parses it, for a target that loads the same
// problem for every input: parsing the document again for each load was a
// good part of the input. The tree must give the problem its bytes give it:
// both are loaded once and must write the same.
inline XmlDocument FuzzParseProblem(const QByteArray &Document)
{
    XmlParser parser;
    parser.setValidating(true);
    XmlDocument parsed = parser.parse(Document);
    TZynProblem fromBytes, fromTree;
    ZynPlayerSetup::SetupProblem(fromBytes);
    ZynPlayerSetup::SetupProblem(fromTree);
    fromTree.LoadFromDocument(parsed);
    auto written = [](TZynProblem &Problem) {
        XmlDocument doc;
        XmlNode root = doc.createDocumentElement(QStringLiteral("zyn"));
        Problem.SaveToXML(root);
        return doc.toXml() + Problem.Messages.join(QLatin1Char('\n')).toUtf8();
    };
    if (!FuzzReadProblem(fromBytes, Document) || written(fromBytes) != written(fromTree))
        __builtin_trap();
    return parsed;
}

// Reads Document into Problem, measured with Metrics (which must outlive
// it); false when the document does not load.
inline bool FuzzLoadProblem(TZynProblem &Problem, FakeFontMetrics &Metrics, QByteArray Document)
{
    ZynPlayerSetup::SetupProblem(Problem);
    Problem.SetFontMetrics(&Metrics);
    return FuzzReadProblem(Problem, std::move(Document));
}

// A problem made once and loaded again for every input: a load starts it
// over, its generator is seeded anew and the host's style sheet put back, so
// an input gives the same result whatever was loaded before. Making the
// problem (its managers, the model library) cost more than loading a small
// document into it.
class FuzzKeptProblem {
public:
    FuzzKeptProblem()
    {
        ZynPlayerSetup::SetupProblem(Problem);
        Problem.SetFontMetrics(&Metrics);
        Problem.SetRandomSource(&Random);
    }
    FuzzKeptProblem(const FuzzKeptProblem &) = delete;
    FuzzKeptProblem &operator=(const FuzzKeptProblem &) = delete;

    // Loads Document; false when it does not load.
    bool Load(QByteArray Document)
    {
        Random.Seed(20260101);
        Problem.AssignStyleSheet(RichStyleSheet());
        return FuzzReadProblem(Problem, std::move(Document));
    }

    // Frees what the input loaded, so that it is freed within the input:
    // libFuzzer runs an input again, looking for a leak, whenever it ends
    // with more allocated than freed.
    void Empty()
    {
        Problem.Clear();
    }

    // Measured without Qt: its glyph caches grow with every new character.
    FakeFontMetrics Metrics;
    TMersenneRandomSource Random{1};
    // Where a target shows the problem (never shown on a screen).
    QWidget Panel;
    TZynProblem Problem;
};

// The side at which a target renders a graph. Under AddressSanitizer a block
// over 128 KB is mapped afresh for each allocation and unmapped when it leaves
// the quarantine, and the page faults and unmapping of a graph's bitmaps (the
// picture, the clipped plots, the region mask, one layer a point) cost more
// than drawing them: at 160 pixels a bitmap is 100 KB and comes from the
// allocator's pools, and a graph still has room for its axes, labels and plot
// area.
constexpr int FuzzGraphSide = 160;

// Object's element as it writes it.
inline QByteArray FuzzWrittenElement(TZynNamedObject &Object)
{
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(Object.ElementName());
    Object.SaveToXML(e);
    return doc.toXml();
}

// Whether Input is one of the inputs (one in 16) that are run a second time
// on objects made for them alone, to show that what a target keeps between
// inputs leaves nothing of one input behind for the next. The choice must be
// the same in every process, or an input that failed the comparison would
// not fail again when run alone to reproduce it: Qt's qHash mixes in a seed
// drawn anew for each process, a checksum does not.
inline bool FuzzCheckAlone(const QByteArray &Input)
{
    return qChecksum(QByteArrayView(Input)) % 16 == 0;
}

// Stops the run when an input gave Kept on the kept objects and Alone on
// objects made for it alone.
inline void FuzzExpectSame(const QByteArray &Kept, const QByteArray &Alone)
{
    if (Kept == Alone)
        return;
    std::fprintf(stderr, "with the objects kept between inputs:\n%s\n----\nwith objects made for this input alone:\n%s\n",
                 Kept.constData(), Alone.constData());
    __builtin_trap();
}

// Runs Exercise (which takes a Kept and returns what the input made it
// write) on the Kept made once for the whole run, empties it when it can be
// emptied, and for one input in 16 runs it again on a Kept made for the input
// alone: both must write the same.
template <class Kept, class Exercise>
void FuzzExerciseKeptAs(const QByteArray &Input, Exercise &&Run)
{
    // Never destroyed: its widgets must not outlive the application at exit.
    static Kept *kept = new Kept;
    const QByteArray result = Run(*kept);
    if constexpr (requires { kept->Empty(); })
        kept->Empty();
    if (FuzzCheckAlone(Input)) {
        Kept alone;
        FuzzExpectSame(result, Run(alone));
    }
}

// The same on a FuzzKeptProblem.
template <class Exercise>
void FuzzExerciseKept(const QByteArray &Input, Exercise &&Run)
{
    FuzzExerciseKeptAs<FuzzKeptProblem>(Input, std::forward<Exercise>(Run));
}

// Review data without its time stamps, which differ between two writings of
// the same state.
inline QByteArray FuzzWithoutTimeStamps(const QByteArray &Written)
{
    static const QRegularExpression stamp(QStringLiteral(" time=\"[^\"]*\""));
    return QString::fromUtf8(Written).remove(stamp).toUtf8();
}

// Asks Object, shown in Problem, what a student's session asks of an
// answer: the status line, the check, the correct answer shown, the finish
// and the solution texts. Only the system's own errors may come out.
inline void FuzzFinishAnswer(TZynProblem &Problem, TZynInputObject &Object)
{
    TZynObjectManager &objects = *Problem.ObjectManager;
    for (int i = 0; i < objects.GetControlInfoCount(); ++i) {
        TZynControlInfo *info = objects.GetControlInfo(i);
        if (info->Object != &Object)
            continue;
        try {
            Object.GetStatusText(*info);
            Object.CheckAnswer(*info);
            Object.ShowCorrectAnswer(*info);
            Object.Finish(*info);
            Object.GetSolutionsText();
            Object.GetSolutionValuesText();
        } catch (const TarnwellError &) {
        }
    }
}

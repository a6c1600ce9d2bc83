// The drawing grapher on arbitrary bytes: up to the first NUL they are the
// content of an "sdgrapher" element (required objects, rules, sample answer,
// labels, messages) on a small problem with an XY graph and a named plot;
// after it, the content of the grapher's review data. The grapher is loaded,
// its drawing restored and checked, and both are written back.
//
// One input is cheap: the problem is loaded once and each input reads the
// element into its grapher anew, after a reset; one input in 16 is run
// again after another reset and on a problem loaded for it alone, and both
// must give the same.
#include "FuzzProblem.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynSDGrapher.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const QByteArray Head = "<zyn><objects><var name=\"A\" type=\"real\"><constraint><incl><expr>2</expr></incl>"
                        "</constraint></var><xygraph name=\"G\"><xaxis min=\"-10\" max=\"10\"/>"
                        "<yaxis min=\"0\" max=\"~A*5\"/><plot label=\"D\" type=\"linear\" a=\"1\" b=\"1\" c=\"~A\"/>"
                        "</xygraph>";
const QByteArray Open = "<sdgrapher name=\"SDG1\" graph=\"G\">";
const QByteArray Tail = "</sdgrapher><sdgrapher name=\"SDG2\" graph=\"G\"><reqobject name=\"L\"/></sdgrapher></objects></zyn>";

TZynSDGrapher *grapherOf(TZynProblem &Problem)
{
    return dynamic_cast<TZynSDGrapher *>(Problem.FindObject(QStringLiteral("SDG1")));
}

// The check's verdict and feedback and what the grapher writes: what an
// input decides. (The problem's lines also hold what a whole load reports.)
QByteArray exercise(TZynSDGrapher &Grapher, const QByteArray &Review)
{
    if (!Review.isEmpty()) {
        XmlParser parser;
        try {
            XmlDocument doc = parser.parse("<data>" + Review + "</data>");
            if (XmlNode root = doc.documentElement())
                Grapher.LoadReviewData(root);
        } catch (const TarnwellError &) {
        }
    }
    TZynControlInfo info(nullptr, &Grapher, nullptr, QString(), 0, 0);
    const int code = Grapher.CheckAnswer(info);
    // A rule that cannot be read leaves the drawing unjudged.
    if ((code < zynRight || code > zynWrongDefault) && code != zynNotCheckable)
        __builtin_trap();
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("review"));
    Grapher.SaveReviewData(root);
    XmlNode e = out.documentElement().appendElement(QStringLiteral("sdgrapher"));
    Grapher.SaveToXML(e);
    QByteArray result = QByteArray::number(code) + '\n' + info.CheckText.toUtf8() + '\n';
    if (TZynSDRule *failed = Grapher.FailedRule())
        result += failed->Message->GetConditionText().toUtf8();
    result += '\n' + out.toXml();
    return result;
}

// The problem loaded once; each input puts its element into the grapher.
struct Kept {
    Kept()
    {
        if (!FuzzLoadProblem(Problem, Metrics, Head + Open + Tail) || !(Grapher = grapherOf(Problem)))
            __builtin_trap();
    }
    // False when the element does not read as XML (the whole problem would not load).
    bool Load(const QByteArray &Element)
    {
        XmlDocument doc;
        try {
            XmlParser parser;
            doc = parser.parse(Open + Element + "</sdgrapher>");
        } catch (const TarnwellError &) {
            return false;
        }
        const XmlNode root = doc.documentElement();
        if (!root)
            return false;
        // What the last input left: the answers, the lists, the problem's
        // lines and its log.
        Problem.Messages.clear();
        Problem.ResetAnswers();
        Grapher->Reset();
        Grapher->Clear();
        Grapher->LoadFromXML(root);
        return true;
    }
    FakeFontMetrics Metrics;
    TZynProblem Problem;
    TZynSDGrapher *Grapher = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 8 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray element = split < 0 ? input : input.left(split);
    const QByteArray review = split < 0 ? QByteArray() : input.mid(split + 1);

    // Never destroyed: the problem must not outlive the application at exit.
    static Kept *kept = new Kept;
    if (!kept->Load(element))
        return 0;
    const QByteArray result = exercise(*kept->Grapher, review);

    // One input in 16: the input once more after a reset, and on a problem
    // loaded for it alone, gives the same.
    if (qHash(input, 11) % 16 == 0) {
        if (!kept->Load(element) || exercise(*kept->Grapher, review) != result)
            __builtin_trap();
        FakeFontMetrics metrics;
        TZynProblem fresh;
        if (!FuzzLoadProblem(fresh, metrics, Head + Open + element + Tail))
            return 0;
        TZynSDGrapher *grapher = grapherOf(fresh);
        if (!grapher || exercise(*grapher, review) != result)
            __builtin_trap();
    }
    return 0;
}

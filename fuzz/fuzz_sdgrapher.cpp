// The drawing grapher on arbitrary bytes: up to the first NUL they are the
// content of an "sdgrapher" element (required objects, rules, sample answer,
// labels, messages) on a small problem with an XY graph and a named plot;
// after it, the content of the grapher's review data. The grapher is loaded,
// its drawing restored and checked, and both are written back.
#include "FuzzProblem.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynSDGrapher.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray element = split < 0 ? input : input.left(split);
    const QByteArray review = split < 0 ? QByteArray() : input.mid(split + 1);

    QByteArray bytes = "<zyn><objects><var name=\"A\" type=\"real\"><constraint><incl><expr>2</expr></incl>"
                       "</constraint></var><xygraph name=\"G\"><xaxis min=\"-10\" max=\"10\"/>"
                       "<yaxis min=\"0\" max=\"~A*5\"/><plot label=\"D\" type=\"linear\" a=\"1\" b=\"1\" c=\"~A\"/>"
                       "</xygraph><sdgrapher name=\"SDG1\" graph=\"G\">";
    bytes += element;
    bytes += "</sdgrapher><sdgrapher name=\"SDG2\" graph=\"G\"><reqobject name=\"L\"/></sdgrapher></objects></zyn>";
    FakeFontMetrics metrics;
    TZynProblem problem;
    if (!FuzzLoadProblem(problem, metrics, bytes))
        return 0;
    auto *grapher = dynamic_cast<TZynSDGrapher *>(problem.FindObject(QStringLiteral("SDG1")));
    if (!grapher)
        return 0;
    if (!review.isEmpty()) {
        XmlParser parser;
        try {
            XmlDocument doc = parser.parse("<data>" + review + "</data>");
            if (XmlNode root = doc.documentElement())
                grapher->LoadReviewData(root);
        } catch (const TarnwellError &) {
        }
    }
    TZynControlInfo info(nullptr, grapher, nullptr, QString(), 0, 0);
    const int code = grapher->CheckAnswer(info);
    if (code < zynRight || code > zynWrongDefault)
        __builtin_trap();
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("review"));
    grapher->SaveReviewData(root);
    XmlNode e = out.documentElement().appendElement(QStringLiteral("sdgrapher"));
    grapher->SaveToXML(e);
    return 0;
}

// XY cursors on arbitrary bytes: the input is an "xycursor" element and,
// after a line "--", a review-data "data" element. The cursor is loaded into
// a small problem with an XY graph, given the review data, displayed headless
// on a panel, moved with the arrow keys, checked, finished and written back.
// Nothing may crash, hang or leak, and a response restored from review data
// is always a finite point. The problem and its panel are made once and the
// problem loaded again for each input; one input in 16 is also played on a
// problem and panel made for it alone, which must write the same.
#include "FuzzProblem.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "utils/Error.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

namespace {

void press(QWidget *Control, int Key)
{
    QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Control, &event);
}

// What the cursor writes (empty when the document does not load or has no
// cursor).
QByteArray exercise(FuzzKeptProblem &kept, const QByteArray &bytes, const QByteArray &review)
{
    kept.Panel.resize(500, 500);
    kept.Problem.HomeworkMode = true;
    if (!kept.Load(bytes))
        return {};
    auto *cursor = dynamic_cast<TZynXYCursor *>(kept.Problem.FindObject(QStringLiteral("XC1")));
    if (cursor && !review.isEmpty()) {
        XmlParser parser;
        XmlDocument doc;
        try {
            doc = parser.parse(review);
        } catch (const TarnwellError &) {
        }
        if (XmlNode e = doc.documentElement()) {
            cursor->LoadReviewData(e);
            if (cursor->Checked() && (!std::isfinite(cursor->ResponseX) || !std::isfinite(cursor->ResponseY)))
                __builtin_trap();
        }
    }
    try {
        kept.Problem.Display(&kept.Panel);
    } catch (const TarnwellError &) {
        return {};
    }
    if (!cursor)
        return {};
    if (TZynXYPointCursor *live = cursor->LiveCursor()) {
        if (TKivCustomGraph *graph = live->GetGraph()) {
            graph->resize(FuzzGraphSide, FuzzGraphSide);
            graph->RenderIfNeeded();
            for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Delete, Qt::Key_Left})
                press(graph, key);
        }
    }
    FuzzFinishAnswer(kept.Problem, *cursor);
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("review"));
    cursor->SaveReviewData(root);
    XmlNode e = root.appendElement(cursor->ElementName());
    cursor->SaveToXML(e);
    return out.toXml();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 16 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf("\n--\n");
    const QByteArray element = split < 0 ? input : input.left(split);
    const QByteArray review = split < 0 ? QByteArray() : input.mid(split + 4);

    QByteArray bytes = "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
                       "<var name=\"A\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>"
                       "<xygraph name=\"G\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/>"
                       "<yaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/></xygraph>";
    bytes += element;
    bytes += "</objects><windows><window name=\"main\"><step name=\"Q\"><rvxml><document><control>G</control>"
             "<control br=\"0\">XC1</control><control br=\"0\">XC1.output</control>"
             "<control br=\"0\">XC1.response</control></document></rvxml></step></window></windows>"
             "<layout type=\"full\"><frame window=\"main\"/></layout><controller><display step=\"Q\"/></controller></zyn>";
    FuzzExerciseKept(input, [&](FuzzKeptProblem &kept) { return exercise(kept, bytes, review); });
    return 0;
}

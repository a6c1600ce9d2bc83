// Number lines and number-line cursors on arbitrary bytes: the input is a
// "numberline" element, after a line "--" an "nlcursor" element, and after a
// second such line a review-data "data" element. Both are loaded into a
// small problem, the cursor is given the review data, the problem is shown
// headless on a panel, the line is drawn, the point moved with the arrow
// keys, past both ends and back, and Enter, checked, finished and both
// written back. Nothing may crash, hang or leak, and a restored value is a
// number or an infinity. The problem and its panel are made once and the
// problem loaded again for each input; one input in 16 is also played on a
// problem and panel made for it alone, which must write the same.
#include "FuzzProblem.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynNumberLine.h"
#include "graphobjects/ZynNumberLineCursor.h"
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

// The part of Input before the N-th separator line (0-based), or nothing.
QByteArray section(const QByteArray &Input, int N)
{
    const QList<QByteArray> parts = Input.split('\x1e');
    return N < parts.size() ? parts[N] : QByteArray();
}

// What the cursor and the line write (empty when the document does not
// load or has no cursor).
QByteArray exercise(FuzzKeptProblem &kept, const QByteArray &bytes, const QByteArray &review)
{
    kept.Panel.resize(500, 300);
    kept.Problem.HomeworkMode = true;
    if (!kept.Load(bytes))
        return {};
    auto *cursor = dynamic_cast<TZynNumberLineCursor *>(kept.Problem.FindObject(QStringLiteral("NC1")));
    if (cursor && !review.isEmpty()) {
        XmlParser parser;
        XmlDocument doc;
        try {
            doc = parser.parse(review);
        } catch (const TarnwellError &) {
        }
        if (XmlNode e = doc.documentElement()) {
            cursor->LoadReviewData(e);
            if (cursor->ValueRestored && std::isnan(cursor->Value))
                __builtin_trap();
        }
    }
    try {
        kept.Problem.Display(&kept.Panel);
    } catch (const TarnwellError &) {
        return {};
    }
    auto *numberLine = dynamic_cast<TZynNumberLine *>(kept.Problem.FindObject(QStringLiteral("L")));
    if (numberLine)
        if (TKivNumberLine *widget = numberLine->GetCurrentControl()) {
            widget->resize(300, widget->height());
            widget->RenderIfNeeded();
        }
    if (!cursor)
        return {};
    if (TZynXYPointCursor *live = cursor->ScreenCursor())
        if (TKivCustomGraph *graph = live->GetGraph()) {
            graph->RenderIfNeeded();
            for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Period, Qt::Key_Return})
                press(graph, key);
            // Past either end and back with a key toward the axis.
            live->MoveTo(bsDragged, 1e300, 0);
            press(graph, Qt::Key_Left);
            live->MoveTo(bsDragged, -1e300, 0);
            press(graph, Qt::Key_Right);
        }
    FuzzFinishAnswer(kept.Problem, *cursor);
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("review"));
    cursor->SaveReviewData(root);
    XmlNode e = root.appendElement(cursor->ElementName());
    cursor->SaveToXML(e);
    if (numberLine) {
        XmlNode n = root.appendElement(numberLine->ElementName());
        numberLine->SaveToXML(n);
    }
    return out.toXml();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 16 * 1024)
        return 0;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    input.replace("\n--\n", "\x1e");
    const QByteArray line = section(input, 0), cursorElement = section(input, 1), review = section(input, 2);

    QByteArray bytes = "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
                       "<var name=\"A\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>";
    bytes += line;
    bytes += cursorElement;
    bytes += "</objects><windows><window name=\"main\"><step name=\"Q\"><rvxml><document><control>L</control>"
             "<control br=\"0\">NC1</control><control br=\"0\">NC1.output</control>"
             "<control br=\"0\">NC1.response</control></document></rvxml></step></window></windows>"
             "<layout type=\"full\"><frame window=\"main\"/></layout><controller><display step=\"Q\"/></controller></zyn>";
    FuzzExerciseKept(input, [&](FuzzKeptProblem &kept) { return exercise(kept, bytes, review); });
    return 0;
}

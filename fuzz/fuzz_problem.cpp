// Problem documents on arbitrary bytes: loading (parsing, validation against the
// DTD, the sections, meta data, tool buttons, styles and the objects), then
// the objects copied, evaluated and asked for their review data, and the
// problem written back and read again. A bad document may only end in a clear
// error; everything else is a message line.
#include "engine/ZynInputObject.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/Error.h"
#include "platform/XmlDocument.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    TZynProblem problem;
    if (!load(problem, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;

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
    XmlDocument review;
    XmlNode reviewRoot = review.createDocumentElement(QStringLiteral("kivxreviewdata"));
    objects.SaveReviewData(reviewRoot);
    objects.LoadReviewData(reviewRoot);

    XmlDocument written;
    XmlNode root = written.createDocumentElement(QStringLiteral("zyn"));
    problem.SaveToXML(root);
    const QByteArray text = written.toXml();
    TZynProblem again;
    if (!load(again, text))
        __builtin_trap(); // what the problem writes it must read back
    try {
        problem.ExpandText(QStringLiteral("~a ~[b.c]"));
    } catch (const TarnwellError &) {
    }
    return 0;
}

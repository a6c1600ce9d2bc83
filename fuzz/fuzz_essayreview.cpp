// An essay's answer on arbitrary bytes: the bytes are the answer's rich-text
// XML as review data brings it back. The essay reads them into its answer
// box when it is displayed: whatever they hold, the box ends up with "$EQ"
// equation editors as its only controls, pictures come only from the text
// itself, and what the box writes reads back to the same text.
#include "FuzzApplication.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssay.h"
#include "objects/ZynEssayControl.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray problemText =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects><essay name=\"ES1\"/><essay name=\"ES2\"/>"
    "</objects><windows><window name=\"main\">"
    "<step name=\"Q\"><rvxml><document><control>ES1</control><control>ES2</control></document></rvxml></step>"
    "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
    "<controller><display step=\"Q\"/></controller></zyn>";

TZynEssayControl *control(TZynProblem &problem, const char *name)
{
    TZynObjectManager &m = *problem.ObjectManager;
    for (int i = 0; i < m.GetControlInfoCount(); ++i)
        if (TZynControlInfo *info = m.GetControlInfo(i); info->Object && info->Object->Name() == QLatin1String(name))
            return dynamic_cast<TZynEssayControl *>(info->Control.data());
    return nullptr;
}

// Only "$EQ" editors live in the box.
void checkControls(TZynEssayControl &box)
{
    const RichDocument &doc = box.Edit()->document();
    for (int i = 0; i < doc.count(); ++i) {
        if (auto *item = dynamic_cast<const RichControlItem *>(doc.item(i))) {
            if (item->Text != QLatin1String("$EQ") || !item->Control
                || !dynamic_cast<TZynEqEditor *>(item->Control->widget()))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QWidget panel;
    panel.resize(600, 400);
    TZynProblem problem;
    ZynPlayerSetup::SetupProblem(problem);
    QBuffer buffer;
    buffer.setData(problemText);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadFromStream(buffer);
    try {
        problem.Display(&panel);
    } catch (const TarnwellError &) {
        return 0;
    }
    TZynEssayControl *first = control(problem, "ES1");
    TZynEssayControl *second = control(problem, "ES2");
    if (!first || !second)
        __builtin_trap();
    first->ClearAndLoad(input);
    checkControls(*first);
    // What the box writes, another box reads to the same text.
    const QString written = first->SaveText();
    second->ClearAndLoad(written);
    checkControls(*second);
    if (second->SaveText() != written)
        __builtin_trap();
    return 0;
}

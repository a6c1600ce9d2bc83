// An essay's answer on arbitrary bytes: the bytes are the answer's rich-text
// XML as review data brings it back. The essay reads them into its answer
// box when it is displayed: whatever they hold, the box ends up with "$EQ"
// equation editors as its only controls, pictures come only from the text
// itself, and what the box writes reads back to the same text.
#include "FuzzApplication.h"
#include "FuzzProblem.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssay.h"
#include "objects/ZynEssayControl.h"
#include "platform/FontMetrics.h"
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

namespace {

// The problem and its two boxes are built once: every input clears the box it
// is loaded into, so one input's result never depends on the inputs before.
struct TBoxes {
    // Measured without Qt: its glyph caches grow with every new character an
    // input brings, and each growth would cost a leak check.
    FakeFontMetrics Metrics;
    QWidget Panel;
    TZynProblem Problem;
    TZynEssayControl *First = nullptr;
    TZynEssayControl *Second = nullptr;

    TBoxes()
    {
        Panel.resize(600, 400);
        ZynPlayerSetup::SetupProblem(Problem);
        Problem.SetFontMetrics(&Metrics);
        QBuffer buffer;
        buffer.setData(problemText);
        buffer.open(QIODevice::ReadOnly);
        Problem.LoadFromStream(buffer);
        Problem.Display(&Panel);
        First = control(Problem, "ES1");
        Second = control(Problem, "ES2");
        if (!First || !Second)
            __builtin_trap();
    }
};

TBoxes &boxes()
{
    // Never destroyed: the application it lives in is kept for the whole run.
    static TBoxes *made = new TBoxes;
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 64 * 1024)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TBoxes &b = boxes();
    b.First->ClearAndLoad(input);
    checkControls(*b.First);
    // What the box writes, another box reads to the same text.
    const QString written = b.First->SaveText();
    b.Second->ClearAndLoad(written);
    checkControls(*b.Second);
    if (b.Second->SaveText() != written)
        __builtin_trap();
    // The same input again gives the same text: nothing of the last load
    // stays. Asked of one input in 16, as the targets that keep their
    // objects between inputs check them: a third load of every input was a
    // third of the target's time.
    if (FuzzCheckAlone(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        b.First->ClearAndLoad(input);
        if (b.First->SaveText() != written)
            __builtin_trap();
    }
    // Emptied, so what this input made is freed within it (an equation the
    // box cannot read writes a line to the problem's log).
    b.First->ClearAndLoad(QString());
    b.Second->ClearAndLoad(QString());
    b.Problem.Messages.clear();
    b.Problem.ClearLog();
    return 0;
}

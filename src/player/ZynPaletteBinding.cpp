#include "player/ZynPaletteBinding.h"

#include "engine/ZynProblem.h"
#include "engine/ZynRichViewEdit.h"
#include "equation/frmToolPalette.h"
#include "objects/ZynEssayControl.h"

#include <QApplication>

namespace {

// The essay control a widget sits in, or none.
TZynEssayControl *essayControlOf(QWidget *Widget)
{
    for (QWidget *w = Widget; w; w = w->parentWidget())
        if (auto *control = dynamic_cast<TZynEssayControl *>(w))
            return control;
    return nullptr;
}

} // namespace

TZynPaletteBinding::TZynPaletteBinding(TfrmToolPalette &Palette, TZynProblem &Problem, QObject *Parent)
    : QObject(Parent), FPalette(&Palette), FProblem(Problem)
{
    // After the event that moved the focus: a palette button that asked for
    // an editor is still running its handler then.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *) { Update(QApplication::focusWidget()); }, Qt::QueuedConnection);
}

void TZynPaletteBinding::Update(QWidget *Focused)
{
    TfrmToolPalette *palette = FPalette.data();
    if (!palette)
        return;
    TZynEssayControl *control = FProblem.CanTakeInput() ? essayControlOf(Focused) : nullptr;
    // Buttons of the palette take no focus: what had it keeps it.
    if (control && control->Edit()->isReadOnly())
        control = nullptr;
    auto *editor = control ? dynamic_cast<TKivEqEditor *>(Focused) : nullptr;
    palette->SetEditor(editor);
    const bool inText = control && Focused == control->Edit();
    palette->SetOnGetEditor(inText ? std::function<void(TfrmToolPalette &, TKivEqEditor *&)>(
                                         [target = QPointer<TZynEssayControl>(control)](TfrmToolPalette &Sender,
                                                                                         TKivEqEditor *&Editor) {
                                             Editor = nullptr;
                                             if (target)
                                                 target->CreateEditorForPalette(Sender, Editor);
                                         })
                                   : nullptr);
    palette->SetAlwaysEnabled(inText);
}

// Keeps the answer tool palette bound to the problem's essays as the focus
// moves, as the problem panel does: an equation editor inside an essay's
// answer box becomes the palette's editor; while the box's own text has the
// focus the palette's buttons stay enabled and a pressed button asks the
// essay's control for a new editor at the caret; anywhere else (an answer
// field's editor included) the palette acts on nothing. The binding follows
// the focus once the event that moved it has been handled.
#pragma once

#include <QObject>
#include <QPointer>

class TfrmToolPalette;
class TZynProblem;

class TZynPaletteBinding : public QObject {
public:
    TZynPaletteBinding(TfrmToolPalette &Palette, TZynProblem &Problem, QObject *Parent = nullptr);

    // Binds the palette to the widget with the focus (none: to nothing).
    void Update(QWidget *Focused);

private:
    QPointer<TfrmToolPalette> FPalette;
    TZynProblem &FProblem;
};

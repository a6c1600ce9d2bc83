/*
 * Paints the wrong-answer mark on a field's editor and shows the student's response in a hint
 * below it while the pointer is inside. MarkedWrong reads the field anew at each paint and each
 * entry, so the mark has no state of its own to keep in step. The hint is fetched from the field
 * when first needed, refilled at each showing and hidden on leave or destruction.
 */
#include "objects/ZynEqEditorField.h"

#include "objects/ZynInputField.h"
#include "engine/ZynProblem.h"

#include <QEnterEvent>
#include <QPainter>

TZynEqEditorField::TZynEqEditorField(TZynInputField *Field, QWidget *Parent)
    : TZynEqEditor(Parent), FInputField(Field)
{
}

TZynEqEditorField::~TZynEqEditorField()
{
    if (FRollover)
        FRollover->hide();
}

bool TZynEqEditorField::MarkedWrong() const
{
    // A null field counts as not wrong, so code behind this test can use FInputField unchecked.
    return FInputField && FInputField->Finished && !FInputField->Correct;
}

void TZynEqEditorField::paintEvent(QPaintEvent *Event)
{
    TZynEqEditor::paintEvent(Event);
    if (!MarkedWrong())
        return;
    QPainter painter(this);
    const QColor red(MarkRed, MarkGreen, MarkBlue);
    painter.setPen(red);
    painter.setBrush(red);
    // At a width of 100 the corners are (98,1), (94,1) and (98,5).
    const QPoint corners[3] = {QPoint(width() - 2, 1), QPoint(width() - 6, 1), QPoint(width() - 2, 5)};
    painter.drawPolygon(corners, 3);
}

bool TZynEqEditorField::ShowsRollover() const
{
    if (!MarkedWrong())
        return false;
    const TZynProblem *problem = FInputField->Problem();
    return !(problem && problem->ProblemType == zynSocraticEx);
}

void TZynEqEditorField::ShowRollover()
{
    if (!ShowsRollover())
        return;
    // The weak pointer reads null if the hint was destroyed meanwhile, and a new one is then
    // requested.
    if (!FRollover)
        FRollover = FInputField->GetResponseHint();
    // The answer is set on every showing: after an unlock and a new final
    // attempt the hint must not show the answer of the earlier one.
    const QString &response = FInputField->Response;
    FRollover->SetInterpretFunctions(!response.isEmpty() && !FInputField->NoFunc);
    FRollover->SetResponse(response);
    FRollover->move(mapToGlobal(QPoint(5, height() + 5)));
    FRollover->show();
}

void TZynEqEditorField::HideRollover()
{
    if (FRollover)
        FRollover->hide();
}

bool TZynEqEditorField::HasWrongMark() const
{
    return isVisible() && ShowsRollover();
}

void TZynEqEditorField::enterEvent(QEnterEvent *Event)
{
    TZynEqEditor::enterEvent(Event);
    ShowRollover();
}

void TZynEqEditorField::leaveEvent(QEvent *Event)
{
    TZynEqEditor::leaveEvent(Event);
    HideRollover();
}

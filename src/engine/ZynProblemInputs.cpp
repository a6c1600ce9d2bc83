// The inputs of the shown page as the problem sees them: whether all are
// answered, moving the focus between them, the input marker beside the
// active one, and the socratic hint chain that follows a last wrong try.
#include "engine/ZynProblem.h"

#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynObjectManager.h"

#include <QWidget>

bool TZynProblem::AllAnswered() const
{
    return !ObjectManager || ObjectManager->AllAnswered();
}

void TZynProblem::FocusNextInput(QWidget *Control)
{
    // Ctrl+Tab: the help on the way (a popup step) is a stop too.
    if (ObjectManager)
        ObjectManager->FocusNextInput(Control, true);
}

void TZynProblem::FocusNextInputFrom(QWidget *Focused)
{
    if (!ObjectManager)
        return;
    for (QWidget *w = Focused; w; w = w->parentWidget())
        if (ObjectManager->FindControlInfo(w)) {
            FocusNextInput(w);
            return;
        }
    FocusFirstInput();
}

void TZynProblem::AnswerEnter(QWidget *Control)
{
    if (AllAnswered())
        RequestCheckAnswer(Control);
    else if (ObjectManager)
        ObjectManager->FocusNextInput(Control);
}

void TZynProblem::UpdateInputMarker()
{
    QWidget *marker = InputMarker.data();
    if (!marker)
        return;
    QWidget *control = nullptr;
    int y = 0;
    bool known = false;
    if (FRun.State == waitinginput && ObjectManager)
        ObjectManager->GetFocusInfo(control, y, known);
    TZynFramePanel *frame = nullptr;
    for (QWidget *w = control ? control->parentWidget() : nullptr; w && !frame; w = w->parentWidget())
        frame = qobject_cast<TZynFramePanel *>(w);
    QWidget *area = marker->parentWidget();
    if (!known || !control || !frame || !area) {
        marker->hide();
        return;
    }
    const QPoint at = control->mapTo(area->window(), QPoint(0, y));
    const QPoint centre = area->mapFrom(area->window(), at);
    const QPoint frameLeft = frame->mapTo(area->window(), QPoint(0, 0));
    const int left = area->mapFrom(area->window(), frameLeft).x() - MarkerGap;
    marker->move(left, centre.y() - marker->height() / 2);
    marker->show();
    marker->raise();
}

void TZynProblem::UpdateLayout()
{
    if (QWidget *panel = Panel(); panel && LayoutManager)
        LayoutManager->Arrange(panel);
    UpdateInputMarker();
}

void TZynProblem::StartStepChain()
{
    ShowStepChain(QString(), 0, QString(), false);
}

// Showing steps in their frames and opening detours: what the controller's
// display actions and the need-help button ask of the problem.
#include "engine/ZynProblem.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "platform/Prompt.h"

#include <QWidget>

TZynStep *TZynProblem::FindStep(const QString &Name) const
{
    return dynamic_cast<TZynStep *>(FindElement(Name));
}

void TZynProblem::ForgetStep(TZynStep *Step)
{
    if (!Step)
        return;
    if (FRun.CurrentStep == Step)
        FRun.CurrentStep = nullptr;
    if (Controller)
        Controller->ForgetStep(Step);
    if (ObjectManager)
        for (int i = 0; i < ObjectManager->GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = ObjectManager->GetControlInfo(i); info->Step == Step)
                info->Step = nullptr;
}

bool TZynProblem::ShowStep(const QString &StepName, const QString &Text, bool FirstLine)
{
    if (!FRun.Replaying) {
        QWidget *panel = Panel();
        if (panel && panel->window()->isVisible() && panel->isEnabled() && panel->focusPolicy() != Qt::NoFocus)
            panel->setFocus();
    }
    TZynStep *previous = FRun.CurrentStep;
    TZynStep *step = FindStep(StepName);
    if (step) {
        FRun.CurrentStep = step;
        step->HasInput = false;
        const TZynNewLineMode mode = FirstLine ? nextline : step->NewLineMode;
        TZynFramePanel *panel = LayoutManager->GetFramePanel(step->GetWindow());
        if (!panel)
            throw TarnwellError(QStringLiteral("Could not find window for step <%1>.").arg(StepName));
        if (step->Clear)
            panel->ClearView();
        if (!Text.isEmpty()) {
            panel->LastShown = panel->LoadText(Text, mode);
            panel->LoadText(step->Content, nextline);
        } else {
            panel->LastShown = panel->LoadText(step->Content, mode);
        }
        if (step->HasInput)
            FRun.State = waitinginput;
        else if (step->Pause)
            FRun.State = paused;
        // A socratic step with input of its own: the answers kept for the
        // hint chain are set aside. The step may be a question the chain
        // asks on the way, whose navto leads back to the question kept.
        if (ProblemType == zynSocraticEx && step->HasInput) {
            ObjectManager->SetAsideSocratic();
            FAskedSocratic.insert(step);
        }
        return step->Pauses();
    }

    FRun.CurrentStep = previous;
    if (!StepName.isEmpty()) {
        // The load told the author; the student goes on as if the step
        // were not there.
        DebugLog(QStringLiteral("Step with name \"%1\" does not exist; it is skipped").arg(StepName));
        return false;
    }
    if (FRun.CurrentStep) {
        FRun.CurrentStep->HasInput = false;
        if (!Text.isEmpty())
            if (TZynFramePanel *panel = LayoutManager->GetFramePanel(FRun.CurrentStep->GetWindow()))
                panel->LoadText(Text, nextline);
    }
    return true;
}

bool TZynProblem::StartDetour(const QString &StepName)
{
    if (ProblemType != zynGuidedSolution)
        return true;
    TZynStep *step = FindStep(StepName);
    if (!step || !step->HasDetour())
        return true;
    step->DetourOpened = true;
    FRun.OpenedDetours.append(step->Name());
    if (TZynFramePanel *panel = LayoutManager->GetFramePanel(step->GetWindow())) {
        panel->setFocus();
        panel->DeleteLastShown();
    }
    Controller->PushDetour(step);
    // The detour's questions are questions of their own, with the tries of
    // any: what the student spent on the step it helps with is no part of
    // them.
    ResetTries();

    TZynDetour *detour = step->GetDetour();
    bool stopped = false;
    for (int i = 0; i < detour->GetStepCount() && !stopped; ++i) {
        stopped = ShowStep(detour->GetStep(i)->Name, QString(), i == 0);
        detour->Position = i;
    }
    if (!stopped)
        FRun.State = paused;
    // The detour's own input takes the keys from the panel that held them
    // while the step's text gave way.
    else if (FRun.State == waitinginput)
        FocusFirstInputWhenShown();
    DoChange();
    return true;
}

bool TZynProblem::FocusInstructionControl()
{
    QWidget *named = ObjectManager ? ObjectManager->GetInstructionControl() : nullptr;
    if (!named)
        return false;
    GiveFocus(named);
    return true;
}

void TZynProblem::GiveFocus(QWidget *Control)
{
    // A part of the control that holds the keys (the cell editor of a grid)
    // keeps them.
    const QWidget *keys = Control->window()->focusWidget();
    if (!keys || (keys != Control && !Control->isAncestorOf(keys)))
        Control->setFocus();
    LayoutManager->HighlightActive(Control);
}

void TZynProblem::FocusFirstInputWhenShown()
{
    if (Panel() && Panel()->window()->isVisible() && !ReviewMode)
        FocusFirstInput();
}

void TZynProblem::FocusFirstInput()
{
    try {
        // A status line that tells the student to use the arrow keys on a
        // graph speaks of that graph: the keys go there, wherever it
        // stands on the page.
        if (FocusInstructionControl())
            return;
        // Only an answer the student can give: a graph, a table or a picture
        // that only shows takes no keys at the start, wherever it stands.
        QWidget *best = nullptr;
        int bestLeft = 32000, bestTop = 32000, bestBottom = 32000;
        for (int i = 0; i < ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = ObjectManager->GetControlInfo(i);
            if (!info->CanFocus())
                continue;
            QWidget *control = info->Object->GetFocusControl(*info);
            const QPoint at = control->mapToGlobal(QPoint(0, 0));
            const int top = at.y();
            const int bottom = top + control->height();
            if (top > bestTop && bottom > bestBottom)
                continue;
            if (at.x() < bestLeft) {
                best = control;
                bestLeft = at.x();
                bestTop = top;
                bestBottom = bottom;
            }
        }
        if (best)
            GiveFocus(best);
    } catch (const std::exception &) {
        // Focus is a courtesy; failing to give it changes nothing else.
    }
}

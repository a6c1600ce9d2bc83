// Rendering what the student has reached into views of one's own, one per
// layout frame, for printing: the steps in the order the flow showed them,
// the detours that were opened in place of their steps.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynFrame.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindow.h"
#include "platform/RichView.h"

#include <QSet>

bool TZynProblem::RenderStep(RichView &View, const QString &StepName, const QString &Text)
{
    TZynStep *step = FindStep(StepName);
    if (!step) {
        if (StepName.isEmpty() && !Text.isEmpty())
            LoadStepText(View, Text, true, nextline);
        return true;
    }
    const bool hadInput = step->HasInput;
    step->HasInput = false;
    // The controls made while the text loads report their input to it.
    FRun.CurrentStep = step;
    if (step->Clear)
        View.clear();
    if (!Text.isEmpty()) {
        LoadStepText(View, Text, true, step->NewLineMode);
        LoadStepText(View, step->Content, true, nextline);
    } else {
        LoadStepText(View, step->Content, true, step->NewLineMode);
    }
    const bool stops = step->Pauses();
    step->HasInput = hadInput;
    return stops;
}

void TZynProblem::RenderSteps(const std::vector<RichView *> &Views, int High)
{
    if (ProblemType == zynSocraticEx) {
        RenderSocraticSteps(Views, High);
        return;
    }
    // The view of the frame that shows a step's window; null when none does.
    auto viewOf = [&](TZynStep *step) -> RichView * {
        const TZynWindow *window = step->GetWindow();
        for (int i = 0; window && i < LayoutManager->GetFrameCount() && i <= High && i < int(Views.size()); ++i)
            if (LayoutManager->GetFrame(i)->WindowName.compare(window->Name(), Qt::CaseInsensitive) == 0)
                return Views[std::size_t(i)];
        return nullptr;
    };
    TZynStep *last = FRun.CurrentStep;
    const bool lastHadInput = last && last->HasInput;
    QSet<const TZynStep *> opened;
    // Renders a step, or the steps of its opened detour in its place; false
    // once the step the student is at has been rendered.
    std::function<bool(const QString &)> walk = [&](const QString &name) {
        TZynStep *step = FindStep(name);
        if (!step)
            return true;
        if (step->DetourOpened && step->HasDetour() && !opened.contains(step)) {
            opened.insert(step);
            TZynDetour *detour = step->GetDetour();
            for (int i = 0; i < detour->GetStepCount(); ++i)
                if (!walk(detour->GetStep(i)->Name))
                    return false;
            return step != last;
        }
        if (RichView *view = viewOf(step)) {
            if (step->Clear)
                view->clear();
            LoadStepText(*view, step->Content, true, step->NewLineMode);
        }
        return step != last;
    };
    for (int i = 0; i < Controller->GetActionCount(); ++i)
        if (!walk(Controller->GetAction(i)->GetStepName()))
            break;
    // Controls made for the views leave the step the student is at as it was.
    if (last)
        last->HasInput = lastHadInput;
}

// The flow of socratic exercises: steps follow their navto targets, a wrong
// last try leads into hints, a hint's chain of steps is shown below the
// text, the points toward the current solution step are kept, and stored
// choices are replayed when homework is opened again.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynController.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynWindow.h"
#include "platform/Prompt.h"
#include "platform/RichView.h"

#include <QScopedValueRollback>
#include <QWidget>
#include <functional>
#include <utility>

namespace {

// The hint a stored choice names. A choice is stored by its nav alone, and
// the student may pick a hint of an earlier step of the chain (the question
// step's other hints stay on offer at a hint step): the current step's hints
// are searched first, then those of the steps met before, latest first.
TZynSocraticHint *findStoredHint(TZynStep *Current, const std::vector<TZynStep *> &Met, const QString &Choice)
{
    if (!Current)
        return nullptr;
    if (TZynSocraticHint *hint = Current->Socratic().FindHint(Choice))
        return hint;
    for (auto it = Met.rbegin(); it != Met.rend(); ++it)
        if (*it != Current)
            if (TZynSocraticHint *hint = (*it)->Socratic().FindHint(Choice))
                return hint;
    return nullptr;
}

// Notes a step the replay stood at, once.
void noteMet(std::vector<TZynStep *> &Met, TZynStep *Step)
{
    if (Step && std::find(Met.begin(), Met.end(), Step) == Met.end())
        Met.push_back(Step);
}

const QString NextStepChoice = QStringLiteral("<nextstep>");

bool panelShown(const QWidget *Panel)
{
    return Panel && Panel->window()->isVisible();
}

// Shows StepName with Text above it, then each step the navto of the step
// just shown names, until Show reports that a step stops the chain, the
// chain ends, or it comes back to a step already shown.
template <class ShowFn>
void walkStepChain(const TZynProblem &Problem, const QString &StepName, const QString &Text, ShowFn Show)
{
    QStringList seen;
    QString name = StepName;
    for (bool first = true;; first = false) {
        seen.append(name);
        if (Show(name, first ? Text : QString()))
            break;
        name = Problem.CurrentStep ? Problem.CurrentStep->Socratic().NavTo : QString();
        if (name.isEmpty() || seen.contains(name, Qt::CaseInsensitive))
            break;
    }
}

} // namespace

void TZynProblem::UpdateSocPoints(int Cost)
{
    if (!CurrentStep)
        return;
    const TZynStepSocratic &socratic = CurrentStep->Socratic();
    const TZynElement *solution = socratic.GetSolutionStep();
    if (!solution)
        return;
    if (SocLastSolStep.compare(solution->Name(), Qt::CaseInsensitive) == 0) {
        if (Cost > 0)
            SocMaxPoints -= Cost;
        return;
    }
    SocMaxPoints = socratic.SolutionHint()->GetPoints();
    SocLastSolStep = solution->Name();
}

void TZynProblem::NextSocraticStep()
{
    AddSocStepReview(NextStepChoice);
    QString navto = CurrentStep->Socratic().NavTo;
    if (navto.isEmpty()) {
        State = complete;
        return;
    }
    // A chain that comes back to a step already shown ends there.
    QStringList seen{CurrentStep->Name()};
    bool stopped = false;
    while (!navto.isEmpty() && !seen.contains(navto, Qt::CaseInsensitive)) {
        seen.append(navto);
        stopped = ShowStep(navto, QString(), false);
        if (stopped)
            break;
        navto = CurrentStep ? CurrentStep->Socratic().NavTo : QString();
    }
    // A pausing step with more to follow waits for Continue rather than
    // ending the problem.
    const bool morePaused = stopped && State == paused && CurrentStep && !CurrentStep->Socratic().NavTo.isEmpty();
    if (CurrentStep && CurrentStep->HasInput)
        State = waitinginput;
    else if (!morePaused)
        State = complete;
}

void TZynProblem::ShowHintText(const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    if (!Printing) {
        Answered = true;
        Attempted = true;
    }
    ShowStepText(Text);
    if (!Replaying)
        ObjectManager->RestoreSocratic();
    for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
        if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
            BindControls(panel->View());
}

void TZynProblem::ShowStepChain(const QString &StepName, int Cost, const QString &Text, bool Complete)
{
    UpdateSocPoints(Cost);
    Answered = true;
    Attempted = true;
    ObjectManager->FinishAllForNextStep();
    ObjectManager->ClearControlInfos();
    ResetTries();

    walkStepChain(*this, StepName, Text,
                  [this](const QString &Name, const QString &Header) { return ShowStep(Name, Header, false); });
    UpdateSocPoints(-1);
    if (!Replaying) {
        if (panelShown(Panel()) && !ReviewMode)
            FocusFirstInput();
        UpdateActiveInput();
        UpdateLayout();
    }
    if (Complete && CurrentStep && CurrentStep->Socratic().IsChainEnd()) {
        State = complete;
        if (!Replaying)
            RecordIfDue();
    }
    if (!Replaying)
        DoChange();
}

void TZynProblem::ReplaySocratic()
{
    if (SocraticChoices && !SocraticChoices->isEmpty()) {
        // The choices are recorded again as they are replayed.
        const QStringList stored = *std::exchange(SocraticChoices, std::nullopt);
        {
            const QScopedValueRollback<bool> replaying(Replaying, true);
            std::vector<TZynStep *> met;
            for (const QString &choice : stored) {
                if (choice == NextStepChoice) {
                    // A new question: the hints of the steps before are no
                    // longer on offer.
                    met.clear();
                    ObjectManager->GradeAll();
                    ObjectManager->ClearControlInfos();
                    NextStep();
                    continue;
                }
                noteMet(met, CurrentStep);
                TZynSocraticHint *hint = findStoredHint(CurrentStep, met, choice);
                if (!hint) {
                    const QString warning = QStringLiteral(
                        "The hint you previously selected which was stored for playback can not be found anymore.  "
                        "Your playback may not be representative of how you left the problem.");
                    if (Prompt *prompt = GetPrompt())
                        prompt->ShowMessage(PromptKind::Warning, warning);
                    else
                        DebugLog(warning);
                    break;
                }
                hint->Select();
            }
        }
        Answered = true;
        Attempted = true;
    } else {
        Answered = ObjectManager->AnyAnswered();
    }
    if (SavedState == paused || SavedState == waitinghint) {
        ObjectManager->GradeAll();
        if (SavedState == waitinghint)
            ObjectManager->FinishAllForNextStep();
        ObjectManager->ClearControlInfos();
        State = SavedState;
        DoChange();
    }
    if (State == waitinginput)
        Tries = SavedTries;
    if (panelShown(Panel()) && !ReviewMode)
        FocusFirstInput();
    UpdateActiveInput();
    UpdateLayout();
    DoChange();
}

void TZynProblem::RenderHintText(RichView &View, const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    LoadStepText(View, Text, true, nextline);
}

void TZynProblem::RenderStepChain(RichView &View, const QString &StepName, const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    walkStepChain(*this, StepName, Text,
                  [&](const QString &Name, const QString &Header) { return RenderStep(View, Name, Header); });
    UpdateSocPoints(-1);
}

void TZynProblem::RenderSocraticSteps(const std::vector<RichView *> &Views, int High)
{
    // Printing changes nothing of the run: what the replay below charges and
    // records is put back at the end.
    const QScopedValueRollback<TZynStep *> current(CurrentStep, nullptr);
    const QScopedValueRollback<TZynProblemState> state(State);
    const QScopedValueRollback<int> socMaxPoints(SocMaxPoints);
    const QScopedValueRollback<QString> socLastSolStep(SocLastSolStep);
    const QScopedValueRollback<std::vector<TZynSocPointInfo>> shownHints(ShownHints);
    const QScopedValueRollback<std::map<QString, int, CaseInsensitiveLess>> hintCharges(HintCharges);
    const std::optional<QStringList> stored = SocraticChoices;
    if (stored && !stored->isEmpty())
        RenderAllSocratic = false;

    // The view of the frame that shows a step's window; null when none does.
    auto viewOf = [&](const TZynStep *Step) -> RichView * {
        const TZynWindow *window = Step ? Step->GetWindow() : nullptr;
        for (int i = 0; window && i < LayoutManager->GetFrameCount() && i <= High && i < int(Views.size()); ++i)
            if (LayoutManager->GetFrame(i)->WindowName.compare(window->Name(), Qt::CaseInsensitive) == 0)
                return Views[std::size_t(i)];
        return nullptr;
    };
    // Renders a step into its window's view; a step no view shows stops nothing.
    auto render = [&](const QString &Name) {
        RichView *view = viewOf(FindStep(Name));
        return view ? RenderStep(*view, Name, QString()) : false;
    };
    std::function<void()> pass = [&] {
        if (!CurrentStep) {
            for (int i = 0; i < Controller->GetActionCount(); ++i)
                if (render(Controller->GetAction(i)->GetStepName()))
                    break;
            if (RenderAllSocratic && CurrentStep)
                pass();
            return;
        }
        QStringList seen{CurrentStep->Name()};
        QString name = CurrentStep->Socratic().NavTo;
        while (!name.isEmpty() && !seen.contains(name, Qt::CaseInsensitive) && FindStep(name)) {
            seen.append(name);
            if (render(name) && !RenderAllSocratic)
                break;
            name = CurrentStep->Socratic().NavTo;
        }
    };

    pass();
    SocraticChoices.reset();
    std::vector<TZynStep *> met;
    for (const QString &choice : stored.value_or(QStringList())) {
        if (choice == NextStepChoice) {
            met.clear();
            AddSocStepReview(choice);
            pass();
            continue;
        }
        noteMet(met, CurrentStep);
        TZynSocraticHint *hint = findStoredHint(CurrentStep, met, choice);
        RichView *view = viewOf(CurrentStep);
        if (!hint || !view)
            break;
        hint->SelectInto(*view);
    }
    SocraticChoices = stored;
}

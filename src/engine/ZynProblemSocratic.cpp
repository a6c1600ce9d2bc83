// The flow of socratic exercises: steps follow their navto targets, a wrong
// last try leads into hints, a hint's chain of steps is shown below the
// text, the points toward the current solution step are kept, and stored
// choices are replayed when homework is opened again.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynControlInfo.h"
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
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichView.h"

#include <QScopedValueRollback>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A link hint's header names where its link goes in the link's "hint"
// attribute, which the view keeps as the item's hint, not as its target: left
// so, the link on the page asked for nothing. Each link loaded from From on
// that has no target of its own goes where its hint says.
void targetHintLinks(RichView &View, int From)
{
    RichDocument &doc = View.document();
    for (int i = std::max(From, 0); i < doc.count(); ++i) {
        RichItem *item = doc.item(i);
        if (item->isJump() && item->Tag.isEmpty() && item->TagNumber == 0)
            item->Tag = item->Hint;
    }
}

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

// The step whose answers are kept while a hint's chain is shown: the
// question the hint was chosen for; null when none is kept.
TZynStep *socraticQuestion(const TZynObjectManager &Objects)
{
    if (const auto *saved = Objects.SavedSocraticInfos())
        for (const auto &info : *saved)
            if (info->Step)
                return info->Step;
    return nullptr;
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
        name = Problem.Run().CurrentStep ? Problem.Run().CurrentStep->Socratic().NavTo : QString();
        if (name.isEmpty() || seen.contains(name, Qt::CaseInsensitive))
            break;
    }
}

} // namespace

void TZynProblem::UpdateSocPoints(int Cost)
{
    if (!FRun.CurrentStep)
        return;
    const TZynStepSocratic &socratic = FRun.CurrentStep->Socratic();
    const TZynElement *solution = socratic.GetSolutionStep();
    if (!solution)
        return;
    if (FRun.SocLastSolStep.compare(solution->Name(), Qt::CaseInsensitive) == 0) {
        if (Cost > 0)
            FRun.SocMaxPoints -= Cost;
        return;
    }
    FRun.SocMaxPoints = socratic.SolutionHint()->GetPoints();
    FRun.SocLastSolStep = solution->Name();
}

void TZynProblem::ChargeUnhintedQuestion()
{
    if (ProblemType != zynSocraticEx || !FRun.CurrentStep)
        return;
    const TZynSocraticHint *solution = FRun.CurrentStep->Socratic().SolutionHint();
    AddSocPoint(solution->GetText(), solution->GetCost());
}

void TZynProblem::NextSocraticStep()
{
    AddSocStepReview(NextStepChoice);
    QString navto = FRun.CurrentStep->Socratic().NavTo;
    if (navto.isEmpty()) {
        FRun.State = complete;
        return;
    }
    // A chain that comes back to a step already shown ends there.
    QStringList seen{FRun.CurrentStep->Name()};
    bool stopped = false;
    while (!navto.isEmpty() && !seen.contains(navto, Qt::CaseInsensitive)) {
        seen.append(navto);
        stopped = ShowStep(navto, QString(), false);
        if (stopped)
            break;
        navto = FRun.CurrentStep ? FRun.CurrentStep->Socratic().NavTo : QString();
    }
    // A pausing step with more to follow waits for Continue rather than
    // ending the problem.
    const bool morePaused = stopped && FRun.State == paused && FRun.CurrentStep && !FRun.CurrentStep->Socratic().NavTo.isEmpty();
    if (FRun.CurrentStep && FRun.CurrentStep->HasInput)
        FRun.State = waitinginput;
    else if (!morePaused)
        FRun.State = complete;
}

void TZynProblem::ShowHintText(const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    if (!Printing) {
        FRun.Answered = true;
        FRun.Attempted = true;
    }
    // The header goes below the current step's text.
    TZynFramePanel *panel = FRun.CurrentStep ? LayoutManager->GetFramePanel(FRun.CurrentStep->GetWindow()) : nullptr;
    const int from = panel ? panel->View().document().count() : 0;
    ShowStepText(Text);
    if (panel)
        targetHintLinks(panel->View(), from);
    if (!FRun.Replaying)
        ObjectManager->RestoreSocratic();
    for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
        if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
            BindControls(panel->View());
}

void TZynProblem::ShowStepChain(const QString &StepName, int Cost, const QString &Text, bool Complete)
{
    UpdateSocPoints(Cost);
    FRun.Answered = true;
    FRun.Attempted = true;
    ObjectManager->FinishAllForNextStep();
    ObjectManager->ClearControlInfos();
    ResetTries();

    bool stopped = false;
    TZynStep *const question = socraticQuestion(*ObjectManager);
    walkStepChain(*this, StepName, Text, [this, &stopped, question](const QString &Name, const QString &Header) {
        // Back at the question: it is asked again where it stands, its
        // answers kept, rather than shown a second time with boxes that are
        // finished.
        if (question && FindStep(Name) == question) {
            FRun.CurrentStep = question;
            if (!Header.isEmpty())
                ShowStepText(Header);
            ObjectManager->RestoreSocratic();
            for (int i = 0; i < LayoutManager->GetFrameCount(); ++i)
                if (TZynFramePanel *panel = LayoutManager->GetFrame(i)->FramePanel())
                    BindControls(panel->View());
            return stopped = true;
        }
        return stopped = ShowStep(Name, Header, false);
    });
    UpdateSocPoints(-1);
    if (!FRun.Replaying) {
        FocusFirstInputWhenShown();
        UpdateActiveInput();
        UpdateLayout();
    }
    // A chain that ends on no question, no pause and no hint to choose has
    // gone as far as the problem goes (the student would otherwise be asked
    // for a hint that is not there): the problem is complete, as it is when
    // the solution's chain ends.
    const bool ended = !stopped && FRun.CurrentStep && FRun.CurrentStep->Socratic().OfferedHints().empty();
    if ((Complete && FRun.CurrentStep && FRun.CurrentStep->Socratic().IsChainEnd()) || ended) {
        FRun.State = complete;
        if (!FRun.Replaying)
            RecordIfDue();
    }
    if (!FRun.Replaying)
        DoChange();
}

void TZynProblem::ReplaySocratic()
{
    if (SocraticChoices && !SocraticChoices->isEmpty()) {
        // The choices are recorded again as they are replayed.
        const QStringList stored = *std::exchange(SocraticChoices, std::nullopt);
        {
            const QScopedValueRollback<bool> replaying(FRun.Replaying, true);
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
                noteMet(met, FRun.CurrentStep);
                TZynSocraticHint *hint = findStoredHint(FRun.CurrentStep, met, choice);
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
        FRun.Answered = true;
        FRun.Attempted = true;
    } else {
        FRun.Answered = ObjectManager->AnyAnswered();
    }
    if (FRun.SavedState == paused || FRun.SavedState == waitinghint) {
        ObjectManager->GradeAll();
        if (FRun.SavedState == waitinghint)
            ObjectManager->FinishAllForNextStep();
        ObjectManager->ClearControlInfos();
        FRun.State = FRun.SavedState;
        // Work saved waiting for hints that all lead nowhere goes on as the
        // check would now.
        if (FRun.State == waitinghint && FRun.CurrentStep && FRun.CurrentStep->Socratic().OfferedHints().empty())
            NextStep();
        DoChange();
    }
    if (FRun.State == waitinginput)
        FRun.Tries = FRun.SavedTries;
    FocusFirstInputWhenShown();
    UpdateActiveInput();
    UpdateLayout();
    DoChange();
}

void TZynProblem::RenderHintText(RichView &View, const QString &Text, int Cost)
{
    UpdateSocPoints(Cost);
    targetHintLinks(View, LoadStepText(View, Text, true, nextline));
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
    const QScopedValueRollback<TZynStep *> current(FRun.CurrentStep, nullptr);
    const QScopedValueRollback<TZynProblemState> state(FRun.State);
    const QScopedValueRollback<int> socMaxPoints(FRun.SocMaxPoints);
    const QScopedValueRollback<QString> socLastSolStep(FRun.SocLastSolStep);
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
        if (!FRun.CurrentStep) {
            for (int i = 0; i < Controller->GetActionCount(); ++i)
                if (render(Controller->GetAction(i)->GetStepName()))
                    break;
            if (RenderAllSocratic && FRun.CurrentStep)
                pass();
            return;
        }
        QStringList seen{FRun.CurrentStep->Name()};
        QString name = FRun.CurrentStep->Socratic().NavTo;
        while (!name.isEmpty() && !seen.contains(name, Qt::CaseInsensitive) && FindStep(name)) {
            seen.append(name);
            if (render(name) && !RenderAllSocratic)
                break;
            name = FRun.CurrentStep->Socratic().NavTo;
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
        noteMet(met, FRun.CurrentStep);
        TZynSocraticHint *hint = findStoredHint(FRun.CurrentStep, met, choice);
        RichView *view = viewOf(FRun.CurrentStep);
        if (!hint || !view)
            break;
        hint->SelectInto(*view);
    }
    SocraticChoices = stored;
}

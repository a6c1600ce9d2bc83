// Running a loaded problem: the first display and the rebuilt one with the
// homework replay, the advance through the controller, the check of a step,
// the recording of results through the host's callback, and the resets.
#include "engine/ZynProblem.h"

#include "engine/ZynAction.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynController.h"
#include "engine/ZynDetour.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindowManager.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSet>
#include <QWidget>
#include <cmath>
#include <numeric>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool panelShown(const QWidget *panel)
{
    return panel && panel->window()->isVisible();
}

} // namespace

void TZynProblem::Display(QWidget *Panel)
{
    const QScopedValueRollback<bool> initting(Initting, true);
    SetPanel(Panel);
    delete FNoTestLabel.data();
    AllCorrect = true;
    CurrentStep = nullptr;
    Tries = 0;
    if (!Printing)
        FTotalAnswerPoints = 0;
    Answered = false;
    State = notstarted;
    OpenedDetours.clear();

    ObjectManager->CloseObjectPopups();
    ObjectManager->EvaluateVariables();
    IsAlgorithmic = UsingInitialValues() == zynCustomInitialValues ? false : HasRandomVariables();

    if (TestMode && (AttrToBool(MetaValue(QStringLiteral("notest")), false) || ProblemType == zynSocraticEx)) {
        if (Panel) {
            auto *label = new QLabel(QStringLiteral("This problem can not be displayed as a test item."), Panel);
            label->move(10, 10);
            label->adjustSize();
            label->show();
            FNoTestLabel = label;
        }
        UpdateInputMarker();
        DoChange();
    } else {
        LayoutManager->BuildPanels(Panel);
        NextStep();
        if (HomeworkMode) {
            if (ProblemType == zynSocraticEx) {
                ReplaySocratic();
            } else if (!SavedStep.isEmpty()) {
                Answered = ObjectManager->AnyAnswered();
                AllCorrect = true;
                const QString target = ReplayTarget(SavedStep, SavedDetours);
                ReplayTo(target, SavedDetours, true);
                // The saved state applies only where the student left off.
                if (!target.isEmpty() && sameName(target, SavedStep)) {
                    if (SavedState == paused) {
                        ObjectManager->GradeAll();
                        ObjectManager->ClearControlInfos();
                        State = paused;
                        DoChange();
                    } else if (SavedState == waitinginput) {
                        Tries = SavedTries;
                    }
                }
            }
            if (Tries > 0)
                Attempted = true;
            if (ReviewMode && State != complete) {
                ObjectManager->GradeAll();
                AllCorrect = false;
                DoChange();
            }
        }
    }
    LayoutManager->UpdateScrollBars();
}

void TZynProblem::Redisplay(QWidget *Panel)
{
    const int tries = Tries;
    const TZynProblemState state = State;
    const QString stepName = CurrentStep ? CurrentStep->Name() : QString();
    const QScopedValueRollback<bool> refreshing(FRefreshing, true);
    const QScopedValueRollback<TZynProblemState> savedState(SavedState, notstarted);
    if (!Printing)
        FTotalAnswerPoints = 0;

    SetPanel(Panel);
    CurrentStep = nullptr;
    LayoutManager->BuildPanels(Panel);
    Controller->ResetPosition();
    ObjectManager->ResetAttempts();
    SocLastSolStep.clear();
    ClearSocPoints();
    HintCharges.clear();
    const QStringList detours = std::exchange(OpenedDetours, {});
    NextStep();

    if (ProblemType == zynSocraticEx && HomeworkMode) {
        if (state == waitinghint)
            SavedState = waitinghint;
        ReplaySocratic();
    } else if (HomeworkMode) {
        const QString target = state == complete ? QStringLiteral("$$$") : ReplayTarget(stepName, detours);
        ReplayTo(target, detours, false);
        if (state == paused && !target.isEmpty() && sameName(target, stepName)) {
            ObjectManager->GradeAll();
            ObjectManager->ClearControlInfos();
            State = paused;
        }
    }
    FRefreshing = false;
    Tries = tries;
}

QString TZynProblem::ReplayTarget(const QString &Saved, const QStringList &Detours)
{
    if (Saved == QLatin1String("$$$"))
        return Saved;

    // The steps the flow shows: the display actions, and the steps of every
    // detour that was opened from a step the flow shows.
    QStringList reach;
    for (int i = 0; i < Controller->GetActionCount(); ++i)
        reach.append(Controller->GetAction(i)->GetStepName());
    auto reached = [&reach](const QString &name) {
        return std::any_of(reach.begin(), reach.end(), [&name](const QString &r) { return sameName(r, name); });
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &opened : Detours) {
            TZynStep *step = FindStep(opened);
            if (!step || !step->HasDetour() || !reached(opened))
                continue;
            TZynDetour *detour = step->GetDetour();
            for (int i = 0; i < detour->GetStepCount(); ++i)
                if (!reached(detour->GetStep(i)->Name)) {
                    reach.append(detour->GetStep(i)->Name);
                    grew = true;
                }
        }
    }
    if (FindStep(Saved) && reached(Saved))
        return Saved;

    // Saved inside a detour the data does not say was opened (older review
    // data): the replay stops at the step whose detour holds it, where the
    // student can open the detour again.
    std::function<bool(TZynStep *, QSet<TZynStep *> &)> holds = [&](TZynStep *step, QSet<TZynStep *> &seen) {
        if (!step || seen.contains(step) || !step->HasDetour())
            return false;
        seen.insert(step);
        TZynDetour *detour = step->GetDetour();
        for (int i = 0; i < detour->GetStepCount(); ++i) {
            const QString &name = detour->GetStep(i)->Name;
            if (sameName(name, Saved) || holds(FindStep(name), seen))
                return true;
        }
        return false;
    };
    for (const QString &name : reach) {
        QSet<TZynStep *> seen;
        if (holds(FindStep(name), seen))
            return name;
    }
    Messages.append(QStringLiteral("[Warning] The review data names the step \"%1\", which this problem cannot "
                                   "reach; the problem starts from its beginning.")
                        .arg(Saved));
    return {};
}

void TZynProblem::ReplayTo(const QString &Target, const QStringList &Detours, bool MarkAttempted)
{
    if (Target.isEmpty())
        return;
    const bool toEnd = Target == QLatin1String("$$$");
    QStringList pending = Detours;
    // Detours opened again on the way are recorded again.
    OpenedDetours.clear();
    while (CurrentStep && (toEnd || !sameName(CurrentStep->Name(), Target))) {
        ObjectManager->GradeAll();
        if (State == complete)
            break;
        if (MarkAttempted)
            Attempted = true;
        if (!pending.isEmpty() && sameName(pending.first(), CurrentStep->Name())) {
            StartDetour(pending.takeFirst());
            continue;
        }
        const TZynStep *step = CurrentStep;
        const TZynProblemState state = State;
        const int position = Controller->Position();
        const int detours = Controller->DetourCount();
        NextStep();
        // A flow that no longer moves (the end of a test item) ends the replay.
        if (CurrentStep == step && State == state && Controller->Position() == position
            && Controller->DetourCount() == detours && !Controller->TopDetour())
            break;
    }
}

void TZynProblem::NextStep()
{
    FreeToolWindow();
    Tries = 0;
    ObjectManager->ClearControlInfos();

    if (State == waitinginput && CurrentStep && CurrentStep->Pause) {
        State = paused;
    } else if (ProblemType == zynSocraticEx && CurrentStep) {
        NextSocraticStep();
    } else {
        while (!Controller->Advance()) {
        }
    }

    if (Unroll)
        ObjectManager->RebindCursorControls();
    if (ProblemType == zynSocraticEx && CurrentStep && State != complete)
        UpdateSocPoints(-1);
    if (ReviewMode && !HomeworkMode) {
        AllCorrect = true;
        ObjectManager->GradeAll();
    }
    if (!Replaying)
        ShowProgress(true);
}

void TZynProblem::ShowProgress(bool Record)
{
    if (panelShown(Panel()) && !ReviewMode)
        FocusFirstInput();
    UpdateActiveInput();
    UpdateLayout();
    if (Record)
        RecordIfDue();
    DoChange();
}

bool TZynProblem::CheckAnswers()
{
    Tries = HoldStep ? 0 : Tries + 1;
    Attempted = true;
    bool done = ObjectManager->CheckAnswers();
    if (HoldStep)
        done = false;
    if (ProblemType == zynSocraticEx && !done && ObjectManager->AllAnswered() && CurrentStep && !CurrentStep->HasInput) {
        State = waitinghint;
        DoChange();
    }
    return done;
}

void TZynProblem::Reset()
{
    WindowManager->Reset();
    Controller->Reset();
    ObjectManager->Reset();
    LayoutManager->Reset();
    HintCharges.clear();
    CurrentStep = nullptr;
    Tries = 0;
    Answered = false;
    State = notstarted;
    AllCorrect = true;
    OpenedDetours.clear();
    NextStep();
}

void TZynProblem::ResetAnswers()
{
    FLog.clear();
    Attempted = false;
    ObjectManager->ResetRandoms();
    ObjectManager->EvaluateVariables();
}

void TZynProblem::ResetInputs()
{
    Tries = 0;
    ObjectManager->ClearResponses();
    DoChange();
}

void TZynProblem::UnlockInputs()
{
    Tries = 0;
    ObjectManager->ClearMarksAll();
    DoChange();
}

void TZynProblem::StoreAnswers()
{
    ObjectManager->StoreResponses();
}

void TZynProblem::FinishInputs()
{
    ObjectManager->FinishInputs();
}

bool TZynProblem::IsAllCorrect()
{
    return ObjectManager->GetCheckResult() == 0;
}

bool TZynProblem::NoteRecord(bool Ok)
{
    RecordFailed = !Ok;
    return Ok;
}

bool TZynProblem::RecordCheckResult(bool Force)
{
    // Computed in any case: it refreshes every object's score.
    const int result = ObjectManager->GetCheckResult();
    if (!OnRecord || Force)
        return true;
    const int code = result == 0 ? 1 : result == 1 ? -1 : 0;
    return NoteRecord(OnRecord(this, code));
}

bool TZynProblem::RecordProgress()
{
    if (!HomeworkMode || ReviewMode || Refreshing())
        return true;
    ObjectManager->GetCheckResult();
    return DoRecord(AllCorrect && Attempted);
}

bool TZynProblem::DoRecord(bool Flag)
{
    if (ProblemType == zynGuidedSolution || ProblemType == zynSampleProblem || !OnRecord)
        return true;
    const int code = HomeworkMode && State != complete ? 2 : Flag ? 1 : 0;
    return NoteRecord(OnRecord(this, code));
}

bool TZynProblem::RecordIfDue()
{
    if (Initting)
        return true;
    if ((State == complete || (AggressiveRecording && HomeworkMode)) && !TestMode && !ReviewMode && !Refreshing())
        return DoRecord(AllCorrect);
    return true;
}

QString TZynProblem::GetInstructions()
{
    return ObjectManager->GetInstructionText();
}

void TZynProblem::ShowStepText(const QString &Text)
{
    const bool hadInput = CurrentStep && CurrentStep->HasInput;
    ResetTries();
    ShowStep(QString(), Text, false);
    if (CurrentStep)
        CurrentStep->HasInput = hadInput;
    if (!Replaying)
        ShowProgress(false);
}

int TZynProblem::GetSocMaxPoints() const
{
    return int(std::nearbyint(MaxPoints * PointMultiplier));
}

int TZynProblem::GetSocraticScore() const
{
    const int charged = std::accumulate(ShownHints.begin(), ShownHints.end(), 0,
                                        [](int sum, const TZynSocPointInfo &hint) { return sum + hint.Points; });
    return std::max(0, GetSocMaxPoints() - charged);
}

bool TZynProblem::HasRandomVariables() const
{
    for (int i = 0; i < ObjectManager->GetObjectCount(); ++i)
        if (ObjectManager->GetObject(i)->IsRandom())
            return true;
    return false;
}

void TZynProblem::UpdateActiveInput()
{
    LayoutManager->HighlightActive(State == waitinginput ? ObjectManager->GetFocusedInputControl() : nullptr);
    UpdateInputMarker();
}

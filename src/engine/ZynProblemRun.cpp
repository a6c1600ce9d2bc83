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
#include "engine/ZynStepSocratic.h"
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

// The label a test item that cannot be shown puts in the problem's place
// (none without a panel).
QWidget *noTestLabel(QWidget *Panel)
{
    if (!Panel)
        return nullptr;
    auto *label = new QLabel(QStringLiteral("This problem can not be displayed as a test item."), Panel);
    label->move(10, 10);
    label->adjustSize();
    label->show();
    return label;
}

} // namespace

void TZynProblem::Display(QWidget *Panel)
{
    const QScopedValueRollback<bool> initting(Initting, true);
    SetPanel(Panel);
    delete FNoTestLabel.data();
    FRun.AllCorrect = true;
    FRun.CurrentStep = nullptr;
    FRun.Tries = 0;
    ClearTotalAnswerPoints();
    FRun.Answered = false;
    FRun.State = notstarted;
    FRun.OpenedDetours.clear();
    FAskedSocratic.clear();

    ObjectManager->CloseObjectPopups();
    ObjectManager->EvaluateVariables();
    IsAlgorithmic = UsingInitialValues() == zynCustomInitialValues ? false : HasRandomVariables();

    if (NotShownAsTestItem()) {
        FNoTestLabel = noTestLabel(Panel);
        UpdateInputMarker();
        DoChange();
    } else {
        LayoutManager->BuildPanels(Panel);
        NextStep();
        if (HomeworkMode) {
            if (ProblemType == zynSocraticEx) {
                ReplaySocratic();
            } else if (!FRun.SavedStep.isEmpty()) {
                FRun.Answered = ObjectManager->AnyAnswered();
                FRun.AllCorrect = true;
                const QString target = ReplayTarget(FRun.SavedStep, FRun.SavedDetours);
                ReplayTo(target, FRun.SavedDetours);
                // The saved state applies only where the student left off.
                if (!target.isEmpty() && sameName(target, FRun.SavedStep)) {
                    if (FRun.SavedState == paused) {
                        ObjectManager->GradeAll();
                        ObjectManager->ClearControlInfos();
                        FRun.State = paused;
                        DoChange();
                    } else if (FRun.SavedState == waitinginput) {
                        FRun.Tries = FRun.SavedTries;
                        // Every try of the step used and the step still
                        // open: the last try was judged and kept, and the
                        // player went down before its box was answered. The
                        // step ends as that box's Done ends it.
                        if (!HoldStep && FRun.Tries > 0 && FRun.Tries >= ObjectManager->StepMaxTries()) {
                            ObjectManager->GradeAll();
                            NextStep();
                        } else if (FRun.Tries > 0) {
                            // A try of the step was judged before the
                            // student left: what it judged stands, as it
                            // did then (each answer's score), and the next
                            // check is the next try.
                            ObjectManager->JudgeKeptAnswers(FRun.SavedChecked);
                        }
                    }
                }
            }
            if (FRun.Tries > 0)
                FRun.Attempted = true;
            if (ReviewMode && FRun.State != complete) {
                ObjectManager->GradeAll();
                FRun.AllCorrect = false;
                DoChange();
            }
        }
    }
    LayoutManager->UpdateScrollBars();
}

bool TZynProblem::NotShownAsTestItem() const
{
    return TestMode && (AttrToBool(MetaValue(QStringLiteral("notest")), false) || ProblemType == zynSocraticEx);
}

void TZynProblem::Redisplay(QWidget *Panel)
{
    // Shown again (the student came back to the item, or reviews it), it is
    // still no test item: its label, never its steps.
    if (NotShownAsTestItem()) {
        SetPanel(Panel);
        delete FNoTestLabel.data();
        FNoTestLabel = noTestLabel(Panel);
        UpdateInputMarker();
        DoChange();
        return;
    }
    const int tries = FRun.Tries;
    const TZynProblemState state = FRun.State;
    const QString stepName = FRun.CurrentStep ? FRun.CurrentStep->Name() : QString();
    const QScopedValueRollback<bool> refreshing(FRefreshing, true);
    const QScopedValueRollback<TZynProblemState> savedState(FRun.SavedState, notstarted);
    ClearTotalAnswerPoints();

    SetPanel(Panel);
    FRun.CurrentStep = nullptr;
    LayoutManager->BuildPanels(Panel);
    Controller->ResetPosition();
    ObjectManager->ResetAttempts();
    FRun.SocLastSolStep.clear();
    ClearSocPoints();
    HintCharges.clear();
    FAskedSocratic.clear();
    const QStringList detours = std::exchange(FRun.OpenedDetours, {});
    NextStep();

    if (ProblemType == zynSocraticEx && HomeworkMode) {
        if (state == waitinghint)
            FRun.SavedState = waitinghint;
        ReplaySocratic();
    } else if (HomeworkMode) {
        const QString target = state == complete ? QStringLiteral("$$$") : ReplayTarget(stepName, detours);
        ReplayTo(target, detours);
        if (state == paused && !target.isEmpty() && sameName(target, stepName)) {
            ObjectManager->GradeAll();
            ObjectManager->ClearControlInfos();
            FRun.State = paused;
        }
    }
    FRefreshing = false;
    FRun.Tries = tries;
    // The answers last checked stay so: the same answers checked again
    // after coming back use no try, as they would have before.
    if (FRun.State == waitinginput && FRun.Tries > 0 && FRun.CurrentStep && FRun.CurrentStep == FCheckedStep)
        ObjectManager->KeepCheckedAnswers(FCheckedAnswers);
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

void TZynProblem::ReplayTo(const QString &Target, const QStringList &Detours)
{
    if (Target.isEmpty())
        return;
    const bool toEnd = Target == QLatin1String("$$$");
    QStringList pending = Detours;
    // Detours opened again on the way are recorded again.
    FRun.OpenedDetours.clear();
    while (FRun.CurrentStep && (toEnd || !sameName(FRun.CurrentStep->Name(), Target))) {
        ObjectManager->GradeAll();
        if (FRun.State == complete)
            break;
        if (!pending.isEmpty() && sameName(pending.first(), FRun.CurrentStep->Name())) {
            StartDetour(pending.takeFirst());
            continue;
        }
        const TZynStep *step = FRun.CurrentStep;
        const TZynProblemState state = FRun.State;
        const int position = Controller->Position();
        const int detours = Controller->DetourCount();
        NextStep();
        // A flow that no longer moves (the end of a test item) ends the replay.
        if (FRun.CurrentStep == step && FRun.State == state && Controller->Position() == position
            && Controller->DetourCount() == detours && !Controller->TopDetour())
            break;
    }
}

void TZynProblem::NextStep()
{
    FreeToolWindow();
    FCheckFeedback = nullptr;
    FRun.Tries = 0;
    ObjectManager->ClearControlInfos();

    if (FRun.State == waitinginput && FRun.CurrentStep && FRun.CurrentStep->Pause) {
        FRun.State = paused;
    } else if (ProblemType == zynSocraticEx && FRun.CurrentStep) {
        NextSocraticStep();
    } else {
        while (!Controller->Advance()) {
        }
    }

    if (Unroll)
        ObjectManager->RebindCursorControls();
    if (ProblemType == zynSocraticEx && FRun.CurrentStep && FRun.State != complete)
        UpdateSocPoints(-1);
    if (ReviewMode && !HomeworkMode) {
        FRun.AllCorrect = true;
        ObjectManager->GradeAll();
    }
    if (!FRun.Replaying)
        ShowProgress(true);
}

void TZynProblem::ShowProgress(bool Record)
{
    FocusFirstInputWhenShown();
    UpdateActiveInput();
    UpdateLayout();
    if (Record)
        RecordIfDue();
    DoChange();
}

bool TZynProblem::CheckAnswers()
{
    // The answers the student checked last, checked again: no try is used
    // and nothing is graded. Most often it is the Enter meant to close the
    // feedback box beside the page, and the box goes; with no box open the
    // student asks again what the check said, and its feedback shows again.
    if (ObjectManager->CheckedUnchanged()) {
        if (PopupMessage())
            ClosePopup();
        else
            ShowCheckFeedbackAgain();
        return false;
    }
    const int tries = FRun.Tries;
    const bool attempted = FRun.Attempted;
    CountTry();
    FRun.Attempted = true;
    FCheckFeedback = nullptr;
    bool done = false;
    FHeldFeedback.clear();
    {
        const QScopedValueRollback<bool> showing(FShowingCheckFeedback, true);
        const QScopedValueRollback<bool> holding(FHoldingFeedback, false);
        done = ObjectManager->CheckAnswers();
    }
    FCheckedStep = FRun.CurrentStep;
    FCheckedAnswers = ObjectManager->CheckedAnswers();
    // An answer that cannot be checked was not judged: the try is given
    // back; the other answers, right, have done the step.
    if (ObjectManager->NotCheckable())
        FRun.Tries = tries;
    // An answer refused before it was judged (not complete, unmatched
    // parentheses) was told and costs nothing: no try, no attempt.
    if (ObjectManager->Refused()) {
        FRun.Tries = tries;
        FRun.Attempted = attempted;
        return false;
    }
    if (HoldStep)
        done = false;
    if (ProblemType == zynSocraticEx && !done && ObjectManager->AllAnswered() && FRun.CurrentStep && !FRun.CurrentStep->HasInput) {
        // A step whose hints all lead nowhere (told at load) would wait for
        // a hint for good: the problem goes on as after the step's last try.
        if (FRun.CurrentStep->Socratic().OfferedHints().empty())
            return true;
        FRun.State = waitinghint;
        DoChange();
    }
    return done;
}

void TZynProblem::Reset()
{
    FCheckFeedback = nullptr;
    WindowManager->Reset();
    Controller->Reset();
    ObjectManager->Reset();
    LayoutManager->Reset();
    // A fresh start: the total counts the answers placed from here on, as
    // at the first display (a later step's or a detour's answer is no
    // longer asked).
    ClearTotalAnswerPoints();
    HintCharges.clear();
    FAskedSocratic.clear();
    if (ProblemType == zynSocraticEx) {
        // The steps begin afresh, and so does what a replay of the review
        // data walks: the choices made before. What the hints cost stays
        // charged, kept apart from the hints of the new start.
        if (SocraticChoices)
            SocraticChoices->clear();
        for (const TZynSocPointInfo &hint : ShownHints)
            FRun.SocSpentBefore += hint.Points;
        ClearSocPoints();
        ResetSocPoints();
    }
    FRun.CurrentStep = nullptr;
    FRun.Tries = 0;
    FRun.Answered = false;
    FRun.State = notstarted;
    FRun.AllCorrect = true;
    FRun.OpenedDetours.clear();
    NextStep();
}

void TZynProblem::ResetAnswers()
{
    FLog.clear();
    FRun.Attempted = false;
    ObjectManager->ResetRandoms();
    ObjectManager->EvaluateVariables();
}

void TZynProblem::ResetInputs()
{
    FRun.Tries = 0;
    ObjectManager->ClearResponses();
    DoChange();
}

void TZynProblem::UnlockInputs()
{
    FRun.Tries = 0;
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
    FRun.RecordFailed = !Ok;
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
    return DoRecord(FRun.AllCorrect && FRun.Attempted);
}

bool TZynProblem::DoRecord(bool Flag)
{
    if (ProblemType == zynGuidedSolution || ProblemType == zynSampleProblem) {
        if (OnUngradedRecord)
            OnUngradedRecord(this);
        return true;
    }
    if (!OnRecord)
        return true;
    const int code = HomeworkMode && FRun.State != complete ? 2 : Flag ? 1 : 0;
    return NoteRecord(OnRecord(this, code));
}

bool TZynProblem::RecordIfDue()
{
    if (Initting)
        return true;
    if ((FRun.State == complete || (AggressiveRecording && HomeworkMode)) && !TestMode && !ReviewMode && !Refreshing())
        return DoRecord(FRun.AllCorrect);
    return true;
}

QString TZynProblem::GetInstructions()
{
    return ObjectManager->GetInstructionText();
}

void TZynProblem::ShowStepText(const QString &Text)
{
    const bool hadInput = FRun.CurrentStep && FRun.CurrentStep->HasInput;
    ResetTries();
    ShowStep(QString(), Text, false);
    if (FRun.CurrentStep)
        FRun.CurrentStep->HasInput = hadInput;
    if (!FRun.Replaying)
        ShowProgress(false);
}

int TZynProblem::GetSocMaxPoints() const
{
    return int(std::nearbyint(MaxPoints * PointMultiplier));
}

int TZynProblem::GetSocraticScore() const
{
    const int charged = std::accumulate(ShownHints.begin(), ShownHints.end(), FRun.SocSpentBefore,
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
    LayoutManager->HighlightActive(FRun.State == waitinginput ? ObjectManager->GetFocusedInputControl() : nullptr);
    UpdateInputMarker();
}

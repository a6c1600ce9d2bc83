/*
 * Plays a list of actions one call at a time, with a stack of detours that can interrupt it. While
 * actions remain, Advance first moves the innermost open detour on and executes the action at
 * FPosition only when no detour has a step left. The stack holds plain step pointers it does not
 * own, whereas the actions belong to the controller. Deleting actions also has the problem's
 * window manager reorder its steps.
 */
#include "engine/ZynController.h"

#include "engine/ZynAction.h"
#include "engine/ZynDetour.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "engine/ZynWindowManager.h"
#include "platform/XmlDocument.h"
#include "utils/FoldedName.h"

#include <QHash>
#include <algorithm>

TZynController::TZynController(TZynElement *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynController::~TZynController() = default;

TZynAction *TZynController::GetAction(int Index) const
{
    return Index >= 0 && Index < GetActionCount() ? FActions[std::size_t(Index)].get() : nullptr;
}

TZynAction *TZynController::AddDisplayAction(const QString &StepName)
{
    auto action = std::make_unique<TZynDisplayAction>(this);
    action->StepName = StepName;
    FActions.push_back(std::move(action));
    // The controller keeps ownership; the pointer stays valid while the list grows, until the
    // action is deleted.
    return FActions.back().get();
}

int TZynController::IndexOfDisplayAction(const QString &StepName) const
{
    for (int i = 0; i < GetActionCount(); ++i) {
        const auto *display = dynamic_cast<const TZynDisplayAction *>(FActions[std::size_t(i)].get());
        if (display && display->StepName.compare(StepName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TZynController::DeleteAction(int Index)
{
    if (Index < 0 || Index >= GetActionCount())
        return;
    FActions.erase(FActions.begin() + Index);
    if (TZynProblem *problem = GetProblem(); problem && problem->WindowManager)
        problem->WindowManager->ReorderSteps();
}

void TZynController::DeleteDisplayActionFor(const QString &StepName)
{
    // Removes the first match at most; with no match the index is -1, which DeleteAction ignores.
    DeleteAction(IndexOfDisplayAction(StepName));
}

void TZynController::DeleteDisplayActionsFor(const QStringList &StepNames)
{
    // How many display actions of each name (any case) are still to go.
    QHash<FoldedName, int> pending;
    // A name given twice removes two actions: "A", "a", "B" counts 2 for A and 1 for B, so of
    // three actions showing A the last one stays.
    for (const QString &name : StepNames)
        ++pending[name];
    if (pending.isEmpty())
        return;
    // The counts are captured by reference, so they stay shared even if the algorithm copies the
    // predicate.
    const auto deleted = std::remove_if(FActions.begin(), FActions.end(), [&pending](const auto &action) {
        const auto *display = dynamic_cast<const TZynDisplayAction *>(action.get());
        if (!display)
            return false;
        const auto it = pending.find(display->StepName);
        if (it == pending.end() || it.value() == 0)
            return false;
        --it.value();
        return true;
    });
    if (deleted == FActions.end())
        return;
    FActions.erase(deleted, FActions.end());
    // The steps are reordered once for the whole batch, not after each deletion.
    if (TZynProblem *problem = GetProblem(); problem && problem->WindowManager)
        problem->WindowManager->ReorderSteps();
}

void TZynController::GetStepNames(QStringList &Names) const
{
    Names.clear();
    // One name is added for each action, so an index into Names is also an index for GetAction.
    for (const auto &action : FActions)
        Names.append(action->GetStepName());
}

void TZynController::ResetPosition()
{
    // The detours' own positions must go back to 0 before the stack is cleared, because the stack
    // is what leads to them.
    FPosition = 0;
    // A replay starts with no detour open.
    for (TZynStep *step : FDetours)
        if (TZynDetour *detour = step->Detour())
            detour->Position = 0;
    FDetours.clear();
}

void TZynController::Reset()
{
    ResetPosition();
}

bool TZynController::Advance()
{
    TZynProblem *problem = GetProblem();
    // The position does not move here, so a further call ends the flow again.
    if (FPosition >= GetActionCount()) {
        if (problem)
            problem->EndFlow();
        return true;
    }
    bool stop = false;
    if (ContinueDetour(stop))
        return stop;

    const bool testMode = problem && problem->TestMode;
    const bool unroll = problem && problem->Unroll;
    const int index = FPosition;
    const bool paused = FActions[std::size_t(index)]->Execute();
    // A pausing action stops the run only outside test mode and unrolling. Unrolling without test
    // mode stops after the last action instead: with four actions, indices 0 to 2 give false and
    // index 3 gives true.
    bool result = paused && !testMode && !unroll;
    if (unroll && !testMode && index == GetActionCount() - 1)
        result = true;
    // Counted from the saved index, so a change Execute makes to FPosition does not carry over.
    FPosition = index + 1;
    return result;
}

bool TZynController::ContinueDetour(bool &Stop)
{
    while (TZynStep *top = TopDetour()) {
        TZynDetour *detour = top->GetDetour();
        // Position 0 means the first step is already showing, so a detour of three steps continues
        // with steps 1 and 2 and is popped when next reaches 3.
        const int next = detour->Position + 1;
        if (next < detour->GetStepCount()) {
            TZynProblem *problem = GetProblem();
            Stop = !problem || problem->ShowStep(detour->GetStep(next)->Name, QString(), false);
            detour->Position = next;
            return true;
        }
        // Falls back to the detour opened before this one, which goes on from its own position in
        // the same call.
        PopDetour();
    }
    return false;
}

void TZynController::PushDetour(TZynStep *Step)
{
    if (Step)
        FDetours.push_back(Step);
}

TZynStep *TZynController::TopDetour() const
{
    return FDetours.empty() ? nullptr : FDetours.back();
}

TZynStep *TZynController::PopDetour()
{
    if (FDetours.empty())
        return nullptr;
    TZynStep *step = FDetours.back();
    FDetours.pop_back();
    return step;
}

void TZynController::ForgetStep(const TZynStep *Step)
{
    // PushDetour does not look for duplicates, so every entry of the step is removed; one left
    // behind would be followed by ContinueDetour or ResetPosition.
    std::erase(FDetours, Step);
}

void TZynController::LoadFromXML(const XmlNode &Element)
{
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (n.isElement() && n.nameIs("display")) {
            auto action = std::make_unique<TZynDisplayAction>(this);
            action->LoadFromXML(n);
            // Actions are appended to those already in the list, in document order, and only once
            // they have been read.
            FActions.push_back(std::move(action));
        } else if (TZynProblem *problem = GetProblem()) {
            problem->ReportUnknownNode(n);
        }
    }
}

void TZynController::SaveToXML(XmlNode &Element)
{
    for (const auto &action : FActions) {
        XmlNode e = Element.appendElement(QStringLiteral("display"));
        action->SaveToXML(e);
    }
}

void TZynController::RenameReferences(const QString &OldName, const QString &NewName)
{
    // Renames every matching action, unlike DeleteDisplayActionFor, which stops at the first.
    for (const auto &action : FActions)
        if (auto *display = dynamic_cast<TZynDisplayAction *>(action.get());
            display && display->StepName.compare(OldName, Qt::CaseInsensitive) == 0)
            display->StepName = NewName;
}

// Where a problem's run stands: the step shown last, the state of the flow,
// the tries of the step, the results so far, and what review data brought
// back. The problem changes it only by what happens in the run (display,
// checks, steps, detours, hints, review data); everyone else reads it
// through TZynProblem::Run.
#pragma once

#include "engine/ZynProblemTypes.h"

#include <QString>
#include <QStringList>

class TZynStep;

struct TZynRunState {
    // The step shown last (null before the first).
    TZynStep *CurrentStep = nullptr;
    TZynProblemState State = notstarted;
    // Tries counted at the current step.
    int Tries = 0;
    // Some graded input holds an answer.
    bool Answered = false;
    // No answer was found wrong since the last reset.
    bool AllCorrect = true;
    // The student checked an answer at least once.
    bool Attempted = false;
    // The correct answers were shown.
    bool AnswersShown = false;
    // Set when the last record the host was asked to keep failed; cleared
    // by one that succeeds.
    bool RecordFailed = false;
    // A homework replay or a socratic replay is going on.
    bool Replaying = false;
    // Names of the steps whose detours were opened, in the order opened
    // (review data "detours"); replays open them again on the way.
    QStringList OpenedDetours;

    // Socratic: the points left toward the current solution step, and its name.
    int SocMaxPoints = 0;
    QString SocLastSolStep;
    // Socratic: the points the hints cost before the problem was started
    // over (review data "socspent"). A start over begins the steps afresh,
    // not the points: a hint seen stays paid for.
    int SocSpentBefore = 0;

    // What review data brought back, replayed by the next display.
    QString SavedStep;
    TZynProblemState SavedState = notstarted;
    int SavedTries = 0;
    // The answers kept are the ones the step's last try judged.
    bool SavedChecked = false;
    QStringList SavedDetours;
    // Review data was read since the last load.
    bool ReviewLoaded = false;
};

// The socratic books of the problem: the points a student has left, and the
// points left toward the solution step of the current step.
#include "engine/ZynProblem.h"

#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"

#include <algorithm>
#include <cmath>

int TZynProblem::GetSocMaxPoints() const
{
    return int(std::nearbyint(double(MaxPoints) * PointMultiplier));
}

int TZynProblem::GetSocraticScore() const
{
    int score = GetSocMaxPoints();
    for (const TZynSocPointInfo &shown : ShownHints)
        score -= shown.Points;
    return std::max(0, score);
}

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

// The socratic books of the problem: the points a student has left, the
// points left toward the solution step of the current step, and their place
// in review data.
#include "engine/ZynProblem.h"

#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "engine/ZynAttrReaders.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"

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

void TZynProblem::SaveSocraticReview(XmlNode &Root) const
{
    if (ProblemType != zynSocraticEx)
        return;
    Root.setAttribute(QStringLiteral("socmaxpoints"), QString::number(SocMaxPoints));
    Root.setAttribute(QStringLiteral("soclastsolstep"), SocLastSolStep);
    Root.setAttribute(QStringLiteral("socpointmult"), FloatToStr(PointMultiplier));
    SaveSocraticSteps(Root);
}

void TZynProblem::SaveSocraticSteps(XmlNode &Root) const
{
    if (!SocraticChoices)
        return;
    XmlNode steps = Root.appendElement(QStringLiteral("socraticsteps"));
    for (const QString &choice : *SocraticChoices)
        steps.appendElement(QStringLiteral("socstep")).setAttribute(QStringLiteral("navto"), choice);
}

void TZynProblem::LoadSocraticReview(const XmlNode &Root)
{
    if (ProblemType == zynSocraticEx) {
        // A negative multiplier would turn every charge into a gift.
        const double multiplier = AttrToFloat(Root.attribute(QStringLiteral("socpointmult")), 1.0);
        PointMultiplier = std::isfinite(multiplier) && multiplier >= 0 ? multiplier : 1.0;
    }
    for (XmlNode n = Root.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("socraticsteps"))
            LoadSocraticSteps(n);
}

void TZynProblem::LoadSocraticSteps(const XmlNode &Element)
{
    SocraticChoices.emplace();
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("socstep"))
            AddSocStepReview(n.attribute(QStringLiteral("navto")));
}

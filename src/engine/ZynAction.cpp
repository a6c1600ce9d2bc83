/*
 * Lets the flow show a problem's step: the display action reads the step's name from XML and, when
 * executed, hands it to the problem's ShowStep and returns the answer.
 */
#include "engine/ZynAction.h"

#include "engine/ZynController.h"
#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"

TZynAction::TZynAction(TZynController *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynDisplayAction::TZynDisplayAction(TZynController *Owner) : TZynAction(Owner) {}

bool TZynDisplayAction::Execute()
{
    TZynProblem *problem = GetProblem();
    // Without a problem the result is true, which stops the flow.
    return !problem || problem->ShowStep(StepName, QString(), false);
}

void TZynDisplayAction::LoadFromXML(const XmlNode &Element)
{
    StepName = Element.attribute(QStringLiteral("step"));
}

void TZynDisplayAction::SaveToXML(XmlNode &Element)
{
    Element.setAttribute(QStringLiteral("step"), StepName);
}

#include "engine/ZynMessage.h"

#include "answer/Variant.h"
#include "engine/ZynAnswerLanguage.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynPopupMsg.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

TZynMessage::TZynMessage(TZynProblem *Problem) : FProblem(Problem) {}

void TZynMessage::Assign(const TZynMessage &Source)
{
    FProblem = Source.FProblem;
    FSteps = Source.FSteps;
    FCondition = Source.FCondition;
    Cw = Source.Cw;
    Ch = Source.Ch;
}

QString TZynMessage::GetStepsCommaText() const
{
    return ToCommaText(FSteps);
}

void TZynMessage::RenameStep(const QString &OldName, const QString &NewName)
{
    for (QString &step : FSteps)
        if (step.compare(OldName, Qt::CaseInsensitive) == 0)
            step = NewName;
}

bool TZynMessage::IsEmpty() const
{
    return FSteps.isEmpty() && FCondition.trimmed().isEmpty();
}

bool TZynMessage::ConditionHolds() const
{
    if (FCondition.isEmpty())
        return true;
    if (FCondition.trimmed().isEmpty())
        return false; // reads as 0
    if (!FProblem || !FProblem->AnswerLanguage())
        return false;
    try {
        return FProblem->AnswerLanguage()->Evaluate(*FProblem, FCondition).ToBool();
    } catch (const TarnwellError &) {
        return false;
    }
}

void TZynMessage::LoadFromXML(const XmlNode &Element)
{
    FSteps.clear();
    Cw = AttrToInt(Element.attribute(QStringLiteral("cw")), 70);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            if (FProblem)
                FProblem->ReportUnknownNode(n);
        } else if (n.nameIs("display")) {
            FSteps.append(n.attribute(QStringLiteral("step")));
        } else if (n.nameIs("expr")) {
            FCondition = n.text();
        }
    }
    Ch = AttrToInt(Element.attribute(QStringLiteral("ch")), 0);
}

void TZynMessage::SaveToXML(XmlNode &Element) const
{
    Element.setAttribute(QStringLiteral("cw"), QString::number(Cw));
    Element.setAttribute(QStringLiteral("ch"), QString::number(Ch));
    if (!FCondition.isEmpty())
        Element.appendElement(QStringLiteral("expr")).appendText(FCondition);
    for (const QString &step : FSteps)
        Element.appendElement(QStringLiteral("display")).setAttribute(QStringLiteral("step"), step);
}

bool TZynMessage::Applies() const
{
    return !FSteps.isEmpty() && ConditionHolds();
}

int TZynMessage::Show(bool Modal)
{
    // A message without steps has nothing to show.
    if (FSteps.isEmpty())
        return 0;
    if (!FProblem)
        throw TarnwellError(QStringLiteral("The message belongs to no problem."));
    FProblem->ClosePopup();
    TfrmPopupMsg *popup = TfrmPopupMsg::CreateForMessage(FProblem->Panel(), *this, CorrectKind, false, false, false);
    return FProblem->RunPopup(*popup, Modal);
}

void TZynMessage::RenderSteps(RichView &View)
{
    if (!View.isReadOnly())
        View.clear();
    if (!FProblem)
        return;
    for (const QString &name : std::as_const(FSteps))
        if (const TZynStep *step = FProblem->FindStep(name); step && !step->Content.trimmed().isEmpty())
            FProblem->LoadStepText(View, step->Content, false, step->NewLineMode);
    View.format();
}

#include "engine/ZynInputObject.h"

#include "answer/ZynSolution.h"
#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

#include <QWidget>

TZynInputObject::TZynInputObject(TZynObjectHolder *Owner) : TZynFeedbackObject(Owner) {}

TZynInputObject::~TZynInputObject() = default;

bool TZynInputObject::IsInputChild(const XmlNode &Node)
{
    return Node.isElement()
        && (Node.nameIs("solution") || Node.nameIs("msgright") || Node.nameIs("defmsgwrong") || Node.nameIs("msgwrong"));
}

void TZynInputObject::LoadFromXML(const XmlNode &Element)
{
    TZynFeedbackObject::LoadFromXML(Element);
    FMaxTries = AttrToIntPercent(NumberAttr(Element, "maxtries", TNumberReading::Integer, true), 0);
    if (FMaxTriesText.endsWith(QLatin1Char('%')))
        FMaxTriesText.chop(1);
    LoadFeedback(Element, false);
}

void TZynInputObject::SaveToXML(XmlNode &Element)
{
    TZynFeedbackObject::SaveToXML(Element);
    if (FMaxTries > 0)
        Element.setAttribute(QStringLiteral("maxtries"), QString::number(FMaxTries));
    // The right and default-wrong messages exist from the first save on.
    GetMsgRight();
    GetDefMsgWrong();
    SaveFeedback(Element);
}

void TZynInputObject::Clear()
{
    TZynFeedbackObject::Clear();
    SetEmpty(true);
}

void TZynInputObject::Reset()
{
    FFinished = false;
    FCorrect = false;
    FChecked = false;
    FEmpty = true;
}

void TZynInputObject::ResetAttempt()
{
    FFinished = false;
    FChecked = false;
}

int TZynInputObject::GetMaxTries()
{
    return FMaxTries > 0 ? FMaxTries : GetDefaultMaxTries();
}

bool TZynInputObject::IsGraded(TZynControlInfo &Info)
{
    return Info.Kind.isEmpty() && !IsFinished();
}

int TZynInputObject::CheckAnswer(TZynControlInfo &)
{
    FChecked = true;
    return zynRight;
}

void TZynInputObject::ShowCorrectAnswer(TZynControlInfo &)
{
    FCorrect = false;
    FFinished = true;
    FChecked = true;
}

void TZynInputObject::ClearResponse(TZynControlInfo &)
{
    FCorrect = false;
    FFinished = false;
    FChecked = false;
}

void TZynInputObject::ClearMarks(TZynControlInfo &)
{
    FCorrect = false;
    FFinished = false;
    FChecked = false;
}

int TZynInputObject::ShowMessage(TZynMessage &Message, bool Final)
{
    return Message.Show(Final);
}

bool TZynInputObject::ShowWrongMessage(TZynControlInfo &, bool Final, int &Result)
{
    Result = 0;
    for (const auto &m : FMsgWrongList) {
        if (m->Applies()) {
            Result = ShowMessage(*m, Final);
            return true;
        }
    }
    if (FDefMsgWrong && FDefMsgWrong->GetStepCount() > 0) {
        Result = ShowMessage(*FDefMsgWrong, Final);
        return true;
    }
    return false;
}

bool TZynInputObject::ShowDefaultWrongMessage(TZynControlInfo &, bool Final, int &Result)
{
    Result = 0;
    if (FDefMsgWrong && FDefMsgWrong->GetStepCount() > 0) {
        Result = ShowMessage(*FDefMsgWrong, Final);
        return true;
    }
    return false;
}

bool TZynInputObject::ShowRightMessage(TZynControlInfo &)
{
    if (FMsgRight && FMsgRight->GetStepCount() > 0) {
        ShowMessage(*FMsgRight, true);
        return true;
    }
    return false;
}

bool TZynInputObject::HasProperty(const QString &Name)
{
    if (Name.isEmpty())
        return true;
    for (const char *p : {"response", "output", "correct", "incorrect"})
        if (Name.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Variant TZynInputObject::GetProperty(const QString &Name)
{
    auto is = [&Name](const char *p) { return Name.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; };
    if (Name.isEmpty() || is("response"))
        return GetResponse();
    if (is("output"))
        return GetOutput();
    if (is("correct"))
        return Variant(FCorrect);
    if (is("incorrect"))
        return Variant(!FCorrect);
    return TZynNamedObject::GetProperty(Name);
}

QString TZynInputObject::GetPropertyText(const QString &Name)
{
    if (Name.isEmpty())
        return GetProperty(QStringLiteral("output")).ToString();
    return GetProperty(Name).ToString();
}

Variant TZynInputObject::GetResponse()
{
    RaiseNotAProperty(QStringLiteral("response"));
}

Variant TZynInputObject::GetOutput()
{
    RaiseNotAProperty(QStringLiteral("output"));
}

QString TZynInputObject::GetSolutionsText()
{
    QStringList texts;
    for (const auto &s : FSolutions)
        texts.append(s->Text());
    return texts.join(QStringLiteral("\r\n"));
}

QString TZynInputObject::GetSolutionValuesText()
{
    QStringList texts;
    for (const auto &s : FSolutions)
        texts.append(s->Evaluate().ToString());
    return texts.join(QStringLiteral("\r\n"));
}

void TZynInputObject::AddSolution(std::unique_ptr<TZynSolution> Solution)
{
    if (Solution)
        FSolutions.push_back(std::move(Solution));
}

void TZynInputObject::AddMsgWrong(std::unique_ptr<TZynMessage> Message)
{
    if (Message)
        FMsgWrongList.push_back(std::move(Message));
}

void TZynInputObject::ControlResized(QWidget *Control)
{
    if (!Control)
        return;
    Control->setMinimumSize(Control->size());
    for (QWidget *w = Control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<RichView *>(w)) {
            view->format();
            if (TZynProblem *problem = Problem())
                problem->UpdateLayout();
            return;
        }
    }
}

void TZynInputObject::SetEmpty(bool Value)
{
    if (Value == FEmpty)
        return;
    FEmpty = Value;
    if (TZynProblem *problem = Problem())
        problem->AnswerChanged();
}

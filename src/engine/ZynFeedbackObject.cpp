/*
 * Holds the solutions and feedback messages of an answer object and carries them through loading,
 * saving and a change of problem. The right and default-wrong messages are made on first request,
 * so code that must not create them tests the pointers instead of calling the getters. New
 * messages of all three kinds come from CreateMessage, which lets a subclass supply its own
 * message class. Solutions and wrong messages keep document order in their lists.
 */
#include "engine/ZynFeedbackObject.h"

#include "answer/ZynSolution.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"

TZynFeedbackObject::TZynFeedbackObject(TZynObjectHolder *Owner) : TZynNamedObject(Owner) {}

TZynFeedbackObject::~TZynFeedbackObject() = default;

void TZynFeedbackObject::SetProblem(TZynProblem *Problem)
{
    // Messages and solutions are given their problem when they are made, so the existing ones have
    // to be told of a change.
    TZynNamedObject::SetProblem(Problem);
    for (const auto &m : FMsgWrongList)
        m->SetProblem(Problem);
    if (FMsgRight)
        FMsgRight->SetProblem(Problem);
    if (FDefMsgWrong)
        FDefMsgWrong->SetProblem(Problem);
    for (const auto &solution : FSolutions)
        solution->SetProblem(Problem);
}

QString TZynFeedbackObject::GetOutputMarkup()
{
    return QStringLiteral("<control br=\"0\" data=\"name='") + Name() + QStringLiteral(".output'\"/>");
}

QString TZynFeedbackObject::GetResponseMarkup()
{
    return QStringLiteral("<control br=\"0\" data=\"name='") + Name() + QStringLiteral(".response'\"/>");
}

void TZynFeedbackObject::RenameStepReferences(const QString &OldName, const QString &NewName)
{
    if (FMsgRight)
        FMsgRight->RenameStep(OldName, NewName);
    if (FDefMsgWrong)
        FDefMsgWrong->RenameStep(OldName, NewName);
    for (const auto &m : FMsgWrongList)
        m->RenameStep(OldName, NewName);
}

void TZynFeedbackObject::Clear()
{
    TZynNamedObject::Clear();
    FSolutions.clear();
    FMsgWrongList.clear();
    // After this HasMsgRight and HasDefMsgWrong are false again, and message pointers handed out
    // earlier are dead.
    FMsgRight.reset();
    FDefMsgWrong.reset();
}

std::unique_ptr<TZynMessage> TZynFeedbackObject::CreateMessage()
{
    return std::make_unique<TZynMessage>(Problem());
}

TZynMessage *TZynFeedbackObject::GetMsgRight()
{
    if (!FMsgRight) {
        FMsgRight = CreateMessage();
        // The correct-answer kind is set only here, so the right message has to be made through
        // this getter, as LoadFeedback does.
        FMsgRight->CorrectKind = true;
    }
    return FMsgRight.get();
}

TZynMessage *TZynFeedbackObject::GetDefMsgWrong()
{
    if (!FDefMsgWrong)
        FDefMsgWrong = CreateMessage();
    return FDefMsgWrong.get();
}

void TZynFeedbackObject::ListMessageAuthorData(TZynAuthorData &Data)
{
    const auto failed = [this] { SetAuthorDataFailed(); };
    // Where each condition stands, written out only for a line.
    for (std::size_t i = 0; i < FMsgWrongList.size(); ++i)
        Data.Expression([this, i] { return QStringLiteral("%1 msgwrong %2 expr").arg(Name()).arg(i + 1); },
                        FMsgWrongList[i]->Condition(), failed);
    if (FMsgRight)
        Data.Expression([this] { return Name() + QStringLiteral(" msgright expr"); }, FMsgRight->Condition(), failed);
    if (FDefMsgWrong)
        Data.Expression([this] { return Name() + QStringLiteral(" defmsgwrong expr"); }, FDefMsgWrong->Condition(),
                        failed);
    // The steps the messages show: one that is not there leaves the message
    // without it.
    if (FMsgRight)
        Data.MessageSteps([this] { return Name() + QStringLiteral(" msgright"); }, *FMsgRight);
    if (FDefMsgWrong)
        Data.MessageSteps([this] { return Name() + QStringLiteral(" defmsgwrong"); }, *FDefMsgWrong);
    // The index is captured by value, so each name function keeps its own; it is shown from 1, so
    // index 0 reads "msgwrong 1".
    for (std::size_t i = 0; i < FMsgWrongList.size(); ++i)
        Data.MessageSteps([this, i] { return QStringLiteral("%1 msgwrong %2").arg(Name()).arg(i + 1); },
                          *FMsgWrongList[i]);
}

void TZynFeedbackObject::LoadFeedback(const XmlNode &Element, bool KeepEmptyWrong)
{
    TZynProblem *problem = Problem();
    // The problem may be null, and then nothing is reported; solutions get the same function for
    // the nodes inside them.
    const auto reportUnknown = [problem](const XmlNode &node) {
        if (problem)
            problem->ReportUnknownNode(node);
    };
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            reportUnknown(n);
        } else if (n.nameIs("solution")) {
            auto solution = std::make_unique<TZynSolution>(problem);
            solution->LoadFromXML(n, reportUnknown);
            FSolutions.push_back(std::move(solution));
        } else if (n.nameIs("msgright")) {
            // A second "msgright" loads into the message the first one made, while each "msgwrong"
            // gets a new message.
            GetMsgRight()->LoadFromXML(n);
        } else if (n.nameIs("defmsgwrong")) {
            GetDefMsgWrong()->LoadFromXML(n);
        } else if (n.nameIs("msgwrong")) {
            std::unique_ptr<TZynMessage> message = CreateMessage();
            message->LoadFromXML(n);
            // Emptiness can be judged only after the load. A dropped message moves the later ones
            // up: if the first of three is empty, the second gets index 0.
            if (KeepEmptyWrong || !message->IsEmpty())
                FMsgWrongList.push_back(std::move(message));
        }
    }
}

void TZynFeedbackObject::SaveFeedback(XmlNode &Element)
{
    for (const auto &s : FSolutions) {
        XmlNode solution = Element.appendElement(QStringLiteral("solution"));
        s->SaveToXML(solution);
    }
    // The pointer is tested first because the message may never have been made; one without steps
    // leaves no element.
    if (FMsgRight && FMsgRight->GetStepCount() > 0) {
        XmlNode e = Element.appendElement(QStringLiteral("msgright"));
        FMsgRight->SaveToXML(e);
    }
    if (FDefMsgWrong && FDefMsgWrong->GetStepCount() > 0) {
        XmlNode e = Element.appendElement(QStringLiteral("defmsgwrong"));
        FDefMsgWrong->SaveToXML(e);
    }
    // Wrong messages are written even without steps; whether an empty one survives the next load
    // depends on KeepEmptyWrong.
    for (const auto &m : FMsgWrongList) {
        XmlNode e = Element.appendElement(QStringLiteral("msgwrong"));
        m->SaveToXML(e);
    }
}

/*
 * Holds a list of step names with a condition and turns them into a feedback popup. The owner asks
 * Applies, which evaluates the condition, and then Show, which has the problem open a popup built
 * from this message; RenderSteps writes the texts of the named steps into a view. Steps are looked
 * up by name at that moment, so the list has to follow renamed and removed steps through
 * RenameStep and RemoveStep.
 */
#include "engine/ZynMessage.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynCommaText.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

TZynMessage::TZynMessage(TZynProblem *Problem) : FProblem(Problem), FCondition(Problem)
{
    FCondition.EmptyAsZero = true;
}

void TZynMessage::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    FCondition.SetProblem(Problem);
}

// Only the condition's text is taken over, not its object handlers, and FailedQuietly is not
// copied either; an owner that needs them on the copy has to install them there.
void TZynMessage::Assign(const TZynMessage &Source)
{
    SetProblem(Source.FProblem);
    FSteps = Source.FSteps;
    FCondition.SetText(Source.FCondition.Text());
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

void TZynMessage::RemoveStep(const QString &Name)
{
    FSteps.removeIf([&Name](const QString &Step) { return Step.compare(Name, Qt::CaseInsensitive) == 0; });
}

bool TZynMessage::IsEmpty() const
{
    return FSteps.isEmpty() && FCondition.Text().trimmed().isEmpty();
}

void TZynMessage::SetObjectHandlers(TZynObjectValueEvent Value, TZynObjectCheckEvent Check)
{
    FCondition.SetOnObjectValue(std::move(Value));
    FCondition.SetOnObjectCheck(std::move(Check));
}

bool TZynMessage::ConditionHolds()
{
    // Tested untrimmed: a condition of blanks goes on to the evaluation, where EmptyAsZero makes
    // it 0, while one of no characters holds at once.
    if (FCondition.Text().isEmpty())
        return true;
    try {
        return FCondition.Evaluate().ToBool();
    } catch (const TarnwellError &e) {
        // A condition that cannot be evaluated is the author's error: it is
        // reported, not taken as a quiet "no".
        if (FailedQuietly && FailedQuietly())
            return false;
        if (FProblem)
            FProblem->ReportError(QStringLiteral("The condition of the message showing \"%1\" cannot be evaluated: %2")
                                      .arg(GetStepsCommaText(), e.message()));
        return false;
    }
}

void TZynMessage::LoadFromXML(const XmlNode &Element)
{
    FSteps.clear();
    Cw = AttrToInt(Element.attributeValue(u"cw"), 70);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            if (FProblem)
                FProblem->ReportUnknownNode(n);
        } else if (n.nameIs("display")) {
            FSteps.append(n.attribute(QStringLiteral("step")).trimmed());
        } else if (n.nameIs("expr")) {
            FCondition.SetText(n.text());
        }
    }
    Ch = AttrToInt(Element.attributeValue(u"ch"), 0);
}

void TZynMessage::SaveToXML(XmlNode &Element) const
{
    Element.setAttribute(QStringLiteral("cw"), QString::number(Cw));
    Element.setAttribute(QStringLiteral("ch"), QString::number(Ch));
    // Untrimmed here too, so a condition of blanks is not lost by saving.
    if (!FCondition.Text().isEmpty())
        Element.appendElement(QStringLiteral("expr")).appendText(FCondition.Text());
    for (const QString &step : FSteps)
        Element.appendElement(QStringLiteral("display")).setAttribute(QStringLiteral("step"), step);
}

bool TZynMessage::Applies()
{
    // The steps are tested first, so a message that has none neither evaluates its condition nor
    // reports an error in it.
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
    // The flags are worked out here and captured by value, whereas the message is captured by
    // pointer and must still exist when the popup is created.
    const TPopupMsgFlags flags = CorrectKind ? TPopupMsgFlags(TPopupMsgFlag::Correct) : TPopupMsgFlags();
    return FProblem->ShowFeedback(
        [this, flags]() -> TZynPopupForm * { return TfrmPopupMsg::CreateForMessage(FProblem->Panel(), *this, flags); },
        Modal);
}

void TZynMessage::RenderSteps(RichView &View)
{
    if (!View.isReadOnly())
        View.clear();
    if (!FProblem)
        return;
    // A step whose content is blank is passed over just as a missing one is.
    for (const QString &name : std::as_const(FSteps))
        if (const TZynStep *step = FProblem->FindStep(name); step && !step->Content.trimmed().isEmpty())
            FProblem->LoadStepText(View, step->Content, false, step->NewLineMode);
    View.format();
}

int TZynMessage::ShowAsRight()
{
    const bool kind = CorrectKind;
    CorrectKind = true;
    // The destructor puts the old kind back once Show has returned, and also when it throws, as it
    // does for a message with steps but no problem.
    struct Restore {
        TZynMessage &Message;
        bool Kind;
        ~Restore() { Message.CorrectKind = Kind; }
    } restore{*this, kind};
    return Show(true);
}

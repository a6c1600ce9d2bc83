/*
 * Keeps a student's essay as one string of rich-text XML and mirrors it into the boxes that show
 * it. Checking or storing the answer reads the string from a box, and SetupItem writes it into a
 * box that has just been placed; between the two, a change in one writable box is copied straight
 * to the other live ones. Checking gives no score, only whether something was entered. Whether
 * boxes are locked depends on review mode and the settled state, so it is worked out again after
 * calls that may change either. A separate message of steps holds the sample answer, drawn into
 * "output" boxes or opened in a popup.
 */
#include "objects/ZynEssay.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynProblem.h"
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEssayControl.h"
#include "platform/Prompt.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "utils/Error.h"
#include "utils/ScopedCount.h"

#include <QPointer>

TZynEssay::TZynEssay(TZynObjectHolder *Owner) : TZynInputObject(Owner)
{
    TypeName = QStringLiteral("essay");
}

TZynEssay::~TZynEssay() = default;

// Asking creates the message, so code that must not bring one into being tests FSampleAnswerMsg
// instead, as saving and renaming do. The essay keeps ownership of the pointer returned.
TZynMessage *TZynEssay::GetSampleAnswerMsg()
{
    if (!FSampleAnswerMsg)
        FSampleAnswerMsg = std::make_unique<TZynMessage>(Problem());
    return FSampleAnswerMsg.get();
}

QString TZynEssay::StatusKeys() const
{
    if (Problem() && Problem()->TestMode)
        return QStringLiteral("Ctrl+E: equation");
    return QStringLiteral("Ctrl+E: equation; Tab, then Enter: check");
}

void TZynEssay::SetProblem(TZynProblem *Problem)
{
    TZynInputObject::SetProblem(Problem);
    // A message made earlier was built with the problem of that time and has to follow; one made
    // later takes the current problem by itself.
    if (FSampleAnswerMsg)
        FSampleAnswerMsg->SetProblem(Problem);
}

void TZynEssay::RenameStepReferences(const QString &OldName, const QString &NewName)
{
    // The right and wrong messages name steps too: a rename must reach them
    // as it reaches the sample answer.
    TZynInputObject::RenameStepReferences(OldName, NewName);
    if (FSampleAnswerMsg)
        FSampleAnswerMsg->RenameStep(OldName, NewName);
}

// --- The element ----------------------------------------------------------------

void TZynEssay::LoadFromXML(const XmlNode &Element)
{
    TZynInputObject::LoadFromXML(Element);
    for (const XmlNode &child : Element.childElements()) {
        if (child.name() != QLatin1String("sampleanswermsg"))
            continue;
        TZynMessage *message = GetSampleAnswerMsg();
        // Cleared first, so the steps read replace those held. If the element occurs twice, the
        // later one wins; if it is absent, a message already there keeps its steps.
        message->ClearSteps();
        message->LoadFromXML(child);
    }
}

void TZynEssay::SaveToXML(XmlNode &Element)
{
    TZynInputObject::SaveToXML(Element);
    // A message that was made on request but never given steps writes no element, so merely asking
    // for it leaves the saved problem unchanged.
    if (FSampleAnswerMsg && FSampleAnswerMsg->GetStepCount() > 0) {
        XmlNode node = Element.appendElement(QStringLiteral("sampleanswermsg"));
        FSampleAnswerMsg->SaveToXML(node);
    }
}

void TZynEssay::ListMessageAuthorData(TZynAuthorData &Data)
{
    // The steps its messages show: one that is not there is taken out of
    // the message, which without steps is no message (an essay is never
    // told it is wrong for want of one). Taken out first, so that the
    // messages' own check finds them gone.
    const auto steps = [&](const TZynAuthorData::TText &Where, TZynMessage *Message) {
        if (Message)
            Data.MessageSteps(Where, *Message, [Message](const QString &Step) { Message->RemoveStep(Step); });
    };
    steps(Name() + QStringLiteral(" msgright"), FMsgRight.get());
    steps(Name() + QStringLiteral(" defmsgwrong"), FDefMsgWrong.get());
    // Places are numbered from 1 for the reader: the message at index 0 is reported as "msgwrong
    // 1".
    for (int i = 0; i < GetMsgWrongCount(); ++i)
        steps(QStringLiteral("%1 msgwrong %2").arg(Name()).arg(i + 1), GetMsgWrong(i));
    steps(Name() + QStringLiteral(" sampleanswermsg"), FSampleAnswerMsg.get());
    TZynInputObject::ListMessageAuthorData(Data);
}

// --- Controls --------------------------------------------------------------------

TZynEssayControl *TZynEssay::ControlOf(TZynControlInfo &Info)
{
    // Gives null both for a missing control and for a widget of another class, so callers test the
    // result before using it.
    return dynamic_cast<TZynEssayControl *>(Info.Control.data());
}

QWidget *TZynEssay::GetFocusControl(TZynControlInfo &Info)
{
    TZynEssayControl *control = ControlOf(Info);
    return control ? static_cast<QWidget *>(control->Edit()) : Info.Control.data();
}

QWidget *TZynEssay::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    // Inside its own sample answer the essay would show itself without end.
    if (FFilling > 0)
        throw TarnwellError(QStringLiteral("The sample answer of %1 shows the essay itself.").arg(Name()));
    TZynProblem *problem = Problem();
    // The points count once, for the box the student writes in.
    if (problem && Kind.isEmpty())
        problem->AddTotalAnswerPoints(GetPoints(), this);
    std::shared_ptr<RichStyleSheet> sheet;
    // The box shares the style sheet of the view it is placed in; the problem's sheet is used only
    // when the parent is no RichView.
    if (auto *view = qobject_cast<RichView *>(View))
        sheet = view->document().sharedStyleSheet();
    else if (problem)
        sheet = problem->SharedStyleSheet();
    auto *control = new TZynEssayControl(this, Kind, std::move(sheet));
    if (Kind.isEmpty()) {
        // A destroyed box leaves a null pointer behind. Dropping those before adding keeps the
        // list from growing with dead entries.
        std::erase_if(FPlaces, [](const QPointer<TZynEssayControl> &P) { return P.isNull(); });
        FPlaces.emplace_back(control);
    }
    return control;
}

void TZynEssay::SetupItem(QWidget *View, RichControlItem &Item)
{
    (void)View;
    auto *control = dynamic_cast<TZynEssayControl *>(Item.Control ? Item.Control->widget() : nullptr);
    if (!control)
        return;
    Item.WidthPercent = 100;
    TZynProblem *problem = Problem();
    if (control->Kind().compare(QLatin1String("output"), Qt::CaseInsensitive) == 0) {
        control->Edit()->clear();
        // Read-only first: the steps then add up in the box.
        control->SetReadOnlyLook(true);
        // A test shows no sample answer before it is handed in (its review
        // and printouts do).
        const bool hidden = problem && problem->TestMode && !problem->ReviewMode && !problem->Printing;
        if (FSampleAnswerMsg && FSampleAnswerMsg->GetStepCount() > 0 && !hidden) {
            // While the count is up, CreateControl throws for this essay, which ends the recursion
            // if a step of the sample answer embeds it.
            const ScopedCount guard(FFilling);
            FSampleAnswerMsg->RenderSteps(*control->Edit());
        }
        if (!(problem && problem->Printing))
            control->AdjustHeight();
        return;
    }
    if (!FText.isEmpty()) {
        // Loading makes the box report a change, which reaches ShowInOtherPlaces; with the count
        // up that call returns at once, so stored text is not sent round again.
        const ScopedCount showing(FShowing);
        control->ClearAndLoad(FText);
    }
    // Set after loading, so that the equation editors just created take the lock as well.
    control->SetReadOnlyLook(BoxesLocked());
}

bool TZynEssay::BoxesLocked()
{
    const TZynProblem *problem = Problem();
    return (problem && problem->ReviewMode) || IsSettled();
}

// Only boxes whose state differs are touched. FPlaces holds just the boxes of empty kind, so an
// "output" box keeps its read-only look whatever the lock says.
void TZynEssay::ApplyLockToPlaces()
{
    std::erase_if(FPlaces, [](const QPointer<TZynEssayControl> &P) { return P.isNull(); });
    const bool locked = BoxesLocked();
    for (const QPointer<TZynEssayControl> &place : FPlaces)
        if (place && place->Edit()->isReadOnly() != locked)
            place->SetReadOnlyLook(locked);
}

void TZynEssay::ShowInOtherPlaces(TZynEssayControl &Changed)
{
    // A locked box holds what the essay holds: nothing of it is news.
    if (FShowing || !Changed.Kind().isEmpty() || Changed.Edit()->isReadOnly())
        return;
    // The boxes of earlier steps too: the page still shows them.
    std::erase_if(FPlaces, [](const QPointer<TZynEssayControl> &P) { return P.isNull(); });
    // With one box there is nobody to tell, and the whole text need not be written out as XML at
    // each change.
    if (FPlaces.size() < 2)
        return;
    // Each box loaded below reports a change of its own and comes back here. Without the count,
    // boxes would keep answering one another.
    const ScopedCount showing(FShowing);
    const QString text = Changed.SaveText();
    // A box that already holds the same text is left alone, which spares it a reload.
    for (const QPointer<TZynEssayControl> &other : FPlaces)
        if (other && other != &Changed && other->SaveText() != text)
            other->ClearAndLoad(text);
}

// --- Checking ----------------------------------------------------------------------

bool TZynEssay::IsGraded(TZynControlInfo &Info)
{
    return Info.Kind.isEmpty();
}

bool TZynEssay::IsEmpty(TZynControlInfo &Info)
{
    TZynEssayControl *control = ControlOf(Info);
    if (!control)
        return true;
    const RichDocument &doc = control->Edit()->document();
    if (doc.count() == 0)
        return true;
    // A single text item without characters is still an empty box. Spaces count as writing, since
    // nothing is trimmed, and so does any second item, even an empty one.
    if (doc.count() == 1)
        if (auto *text = dynamic_cast<const RichTextItem *>(doc.item(0)))
            return text->Text.isEmpty();
    return false;
}

int TZynEssay::CheckAnswer(TZynControlInfo &Info)
{
    // A check of every place (a replay grades them all) leaves the answer as
    // the student wrote it: the sample answer's box is no answer.
    if (!IsGraded(Info) && ControlOf(Info))
        return zynNotGraded;
    TZynInputObject::CheckAnswer(Info);
    Score = 0;
    TZynEssayControl *control = ControlOf(Info);
    if (!control)
        return zynNothingEntered;
    // Taken before the test for emptiness, so a box the student has emptied also replaces the text
    // stored earlier.
    FText = control->SaveText();
    return IsEmpty(Info) ? zynNothingEntered : zynNotGraded;
}

void TZynEssay::StoreResponse(TZynControlInfo &Info)
{
    TZynProblem *problem = Problem();
    // Once the problem takes no input, or for a box of another kind, the stored text stays as it
    // was; the essay is marked as checked in either case.
    if ((!problem || problem->CanTakeInput()) && IsGraded(Info))
        if (TZynEssayControl *control = ControlOf(Info))
            FText = control->SaveText();
    FChecked = true;
}

QString TZynEssay::ReviewValue(TZynControlInfo &Info)
{
    // Brings in what was written since the last store, as far as input is still taken.
    StoreResponse(Info);
    return FText;
}

void TZynEssay::Reset()
{
    TZynInputObject::Reset();
    FText.clear();
}

void TZynEssay::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    FText.clear();
    if (TZynEssayControl *control = ControlOf(Info)) {
        control->Edit()->clear();
        control->Edit()->documentReplaced();
        control->Edit()->format();
    }
    // The base call may have changed the settled state, so the lock is worked out anew for every
    // live box, not only the one cleared.
    ApplyLockToPlaces();
}

void TZynEssay::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    ApplyLockToPlaces();
}

void TZynEssay::ClearMarks(TZynControlInfo &Info)
{
    TZynInputObject::ClearMarks(Info);
    ApplyLockToPlaces();
}

// --- Review data ----------------------------------------------------------------------

XmlNode TZynEssay::SaveReviewData(XmlNode &Parent)
{
    // No answer stored: nothing to keep.
    if (FText.isEmpty())
        return {};
    // Parsed before anything is appended, so a text that is not XML leaves Parent without a stray
    // "data" element.
    XmlDocument answer;
    try {
        answer = XmlParser().parseText(FText);
    } catch (const TarnwellError &e) {
        if (TZynProblem *problem = Problem())
            problem->Messages.append(QStringLiteral("[Warning] The answer of essay %1 is not XML and is not kept: %2")
                                         .arg(Name(), e.message()));
        return {};
    }
    XmlNode root = answer.documentElement();
    if (!root)
        return {};
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    // A copy is needed because the parsed document is local and ends with this call.
    data.appendCopy(root);
    return data;
}

void TZynEssay::LoadReviewData(const XmlNode &Element)
{
    // The first "rvxml" child is taken, in any letter case; without one the text held stays. No
    // box is changed here: SetupItem shows the text when a box is next set up.
    for (const XmlNode &child : Element.childElements())
        if (child.name().compare(QLatin1String("rvxml"), Qt::CaseInsensitive) == 0) {
            FText = child.toXml();
            return;
        }
}

// --- The sample answer --------------------------------------------------------------

void TZynEssay::ShowSampleAnswer()
{
    TZynProblem *problem = Problem();
    TZynMessage *message = GetSampleAnswerMsg();
    if (message->IsEmpty()) {
        const QString text = QStringLiteral("Sample answer is not provided for essay ") + Name();
        // The notice needs a prompt from the problem; where there is none, the same text is thrown
        // for the caller to handle.
        if (Prompt *prompt = problem ? problem->GetPrompt() : nullptr)
            prompt->ShowMessage(PromptKind::Information, text);
        else
            throw TarnwellError(text);
        return;
    }
    if (!problem)
        throw TarnwellError(QStringLiteral("The essay belongs to no problem."));
    problem->ClosePopup();
    // The popup may be gone once RunPopup returns, so it is held by a QPointer and tested before
    // its flag is reset.
    QPointer<TfrmPopupMsg> popup =
        TfrmPopupMsg::CreateForMessage(problem->Panel(), *message, TPopupMsgFlag::Info);
    problem->RunPopup(*popup, false);
    if (popup)
        popup->SetInfoFlag(false);
}

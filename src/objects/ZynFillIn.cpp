/*
 * Holds the choices of a drop-down gap, knows which one is right and grades what the student
 * picks. Loading reads the choices and then the right index; BuildOrder fixes the sequence in
 * which FillControl hands them to the drop-down box. FSelection, FCorrectChoice and the entries of
 * FOrder are indices into FChoices, so shuffling changes what is shown but not what an index
 * means. CheckAnswer first copies the choice shown in the box into FSelection and then compares
 * indices, not texts. The flags set through ListAuthorData make CheckAnswer refuse to grade a pick
 * when the right choice is unknown or a choice is unreadable.
 */
#include "objects/ZynFillIn.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "equation/KivEqDocument.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFillInControl.h"
#include "objects/ZynObjectPlaces.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/RandomSource.h"

#include <algorithm>

namespace {

// The position of a name is its TAlign value: loading turns the name into an index and saving
// looks the name up by FAlign. The sequence must stay in step with the enum, or saved documents
// come back with another alignment.
const QStringList &alignNames()
{
    static const QStringList names{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};
    return names;
}

} // namespace

QString FillInValueText(const Variant &Value)
{
    // A Null and a value with empty text both come out empty, so UpdateControl, which tests
    // isEmpty(), treats them alike.
    return Value.isNull() ? QString() : Value.ToString();
}

// --- TZynFillInChoice -------------------------------------------------------------------

TZynFillInChoice::TZynFillInChoice(TZynFillIn *Owner, const QString &Value)
    : FOwner(Owner), FValue(Value), FMessage(std::make_unique<TZynMessage>(Owner ? Owner->Problem() : nullptr))
{
}

// Defined here, where TZynMessage is a complete type: the header only declares it, and the
// unique_ptr needs the full class to delete it.
TZynFillInChoice::~TZynFillInChoice() = default;

// --- TZynFillIn ---------------------------------------------------------------------------

TZynFillIn::TZynFillIn(TZynObjectHolder *Owner) : TZynInputObject(Owner)
{
    TypeName = QStringLiteral("fillin");
}

// Kept out of the header for the same reason as the choice's destructor: FHint points to a class
// that is only declared there.
TZynFillIn::~TZynFillIn() = default;

void TZynFillIn::Warn(const QString &Text)
{
    // Without a problem there is no list to put the warning in, and it is dropped.
    if (TZynProblem *problem = Problem())
        problem->Messages.append(QStringLiteral("[Warning] ") + Text);
}

// With three choices, an index of 0 to 2 inserts before that choice, while -1, 3 or more appends.
TZynFillInChoice &TZynFillIn::AddChoice(const QString &Value, int Index)
{
    auto choice = std::make_unique<TZynFillInChoice>(this, Value);
    // The reference is taken before the pointer is moved into the vector. It stays good when the
    // vector grows later, because the vector moves pointers and not the choices themselves.
    TZynFillInChoice &added = *choice;
    if (Index < 0 || Index >= GetChoiceCount())
        FChoices.push_back(std::move(choice));
    else
        FChoices.insert(FChoices.begin() + Index, std::move(choice));
    // The first choice added to an empty list becomes the correct one, whatever FCorrectChoice
    // held before. LoadFromXML relies on calling SetCorrect after this.
    if (GetChoiceCount() == 1)
        FCorrectChoice = 0;
    return added;
}

// Takes over the values alone: the new choices start with messages of their own, and the first
// value copied becomes the correct choice through AddChoice.
void TZynFillIn::CopyChoicesFrom(const TZynFillIn &Source)
{
    // Copying from itself would rebuild the list and lose the messages of its choices.
    if (&Source == this)
        return;
    std::vector<QString> values;
    for (const auto &choice : Source.FChoices)
        values.push_back(choice->FValue);
    FChoices.clear();
    for (const QString &value : values)
        AddChoice(value);
}

// With three choices, 2 is kept, while -1 and 3 both become 0. With no choices a negative index is
// stored as it is. The count decides the result, so the choices must be in place before the call.
void TZynFillIn::SetCorrect(int Index)
{
    if (Index < 0) {
        if (GetChoiceCount() > 0)
            FCorrectChoice = 0;
        else
            FCorrectChoice = Index;
        return;
    }
    FCorrectChoice = Index > GetChoiceCount() - 1 ? 0 : Index;
}

void TZynFillIn::BuildOrder()
{
    const int n = GetChoiceCount();
    // An order of the right length stands. FillControl calls this at each update, and a new draw
    // there would reshuffle the list in front of the student. Length is the one thing tested, so
    // code that wants a fresh order has to empty FOrder first, as ClearValue does.
    if (int(FOrder.size()) == n)
        return;
    FOrder.clear();
    if (!FShuffle) {
        for (int i = 0; i < n; ++i)
            FOrder.push_back(i);
        return;
    }
    // Draws without putting back, so each index comes up once. From the pool 0, 1, 2 the draws 2,
    // 0, 0 take 2, then 0 from the remaining 0, 1, then 1, which gives the order 2, 0, 1.
    std::vector<int> pool;
    for (int i = 0; i < n; ++i)
        pool.push_back(i);
    // The problem's own random source is used where there is one. The draws must lie between 0 and
    // the pool size less one, as they index the pool directly.
    TRandomSource &random = Problem() ? Problem()->RandomSource() : DefaultRandomSource();
    while (!pool.empty()) {
        const int k = random.Random(int(pool.size()));
        FOrder.push_back(pool[std::size_t(k)]);
        pool.erase(pool.begin() + k);
    }
}

unsigned TZynFillIn::ExpandFlags() const
{
    // Gives 8 with formulas off and 24 with formulas on.
    return 8u | (FUseFormulas ? 16u : 0u);
}

// Expands the value anew at each call, so the text follows the current variables. An index outside
// the choices gives an empty text, and without a problem the value comes back unexpanded.
QString TZynFillIn::ChoiceText(int Index)
{
    if (Index < 0 || Index >= GetChoiceCount())
        return {};
    const QString &value = FChoices[std::size_t(Index)]->FValue;
    TZynProblem *problem = Problem();
    if (!problem)
        return value;
    try {
        return problem->ExpandVariables(value, ExpandFlags());
    } catch (const SelfReferenceError &) {
        // Reported to the author by the expansion.
        return QStringLiteral("!ERROR");
    } catch (const TarnwellError &) {
        // A reference that cannot be filled in shows as written.
        return value;
    }
}

// The student's pick as text, for display and for other readers. It follows FSelection, which
// StoreResponse fills; a pick still waiting in the box does not show here.
Variant TZynFillIn::GetResponse()
{
    if (FSelection < 0 || FSelection >= GetChoiceCount())
        return Variant::Null();
    return Variant(ChoiceText(FSelection));
}

Variant TZynFillIn::GetOutput()
{
    // FCorrectChoice is -1 until a choice has been added, so a fill-in without choices has no
    // output.
    if (FCorrectChoice < 0 || FCorrectChoice >= GetChoiceCount())
        return Variant::Null();
    return Variant(ChoiceText(FCorrectChoice));
}

// --- The element ---------------------------------------------------------------------------

void TZynFillIn::LoadFromXML(const XmlNode &Element)
{
    TZynInputObject::LoadFromXML(Element);
    // The source fill-in is looked up at once, so it has to be known to the problem already when
    // this element is read. If the name finds nothing, or an object of another kind, no choices
    // are taken over.
    const QString source = Element.attribute(QStringLiteral("choicesource"));
    if (!source.isEmpty() && Problem())
        if (auto *other = dynamic_cast<TZynFillIn *>(Problem()->FindObject(source)))
            CopyChoicesFrom(*other);
    FShuffle = AttrToBool(Element.attributeValue(u"shuffle"), false);
    FUseFormulas = AttrToBool(Element.attributeValue(u"useformulas"), false);
    FInterpretFunctions = AttrToBool(Element.attributeValue(u"interpretfunctions"), false);
    FAlign = AttrToIndex(Element.attributeValue(u"align"), alignNames(), alLeft);
    // Choices written in the element are appended after those copied from a source: with two
    // copied, the first one written here gets index 2.
    for (const XmlNode &child : Element.childElements()) {
        if (!child.nameIs("choice"))
            continue;
        TZynFillInChoice &choice = AddChoice(child.attribute(QStringLiteral("value")));
        choice.FMessage->SetProblem(Problem());
        for (const XmlNode &part : child.childElements())
            if (part.name().compare(QLatin1String("msg"), Qt::CaseInsensitive) == 0)
                choice.FMessage->LoadFromXML(part);
    }
    // The text is kept as written because SetCorrect quietly turns an index that fits no choice
    // into 0; ListAuthorData needs the original to tell the author. This has to follow the loop
    // above, since SetCorrect measures the index against the number of choices.
    FCorrectText = Element.attribute(QStringLiteral("correct"));
    SetCorrect(AttrToInt(FCorrectText, -1));
    // Without choices there is nothing a student could pick.
    if (FChoices.empty())
        Warn(QStringLiteral("Fill-in %1 has no choices.").arg(Name()));
}

// Hands the texts of this fill-in to the author data and passes callbacks that set FCorrectUnknown
// and FUnreadableChoice. CheckAnswer reads both flags, so the result of this listing decides
// whether picks can be graded.
void TZynFillIn::ListAuthorData(TZynAuthorData &Data)
{
    // A "correct" that names no choice leaves the right pick unknown: no
    // pick is graded then.
    // One without choices is told as it is read.
    if (GetChoiceCount() > 0)
        Data.Index(QStringLiteral("%1 correct").arg(Name()), FCorrectText, GetChoiceCount(), 0, QStringLiteral("choice"),
                   [this] { FCorrectUnknown = true; });
    // Without "correct" the first choice is the right one, as stored
    // documents have it; the author is told which.
    if (FCorrectText.trimmed().isEmpty() && GetChoiceCount() > 0)
        Data.Statement(QStringLiteral("%1 correct").arg(Name()),
                       QStringLiteral("is not given; the first choice, \"%1\", is taken as correct")
                           .arg(FChoices.front()->FValue),
                       {}, true);
    // A choice whose value names nothing shows its reference as written:
    // the student cannot tell the choices apart, so no pick is graded.
    TZynProblem *problem = Problem();
    // The author sees choices numbered from 1, while "correct" counts from 0: the entry called
    // choice 1 is the one that "correct" 0 names.
    for (std::size_t i = 0; i < FChoices.size(); ++i) {
        Data.Item(
            QStringLiteral("%1 choice %2 value").arg(Name()).arg(i + 1), FChoices[i]->FValue,
            [problem](const QString &Text) -> QString {
                if (!problem || !problem->ObjectManager)
                    return {};
                return TZynAuthorData::UnresolvedReference(*problem->ObjectManager, Text,
                                                           TZynAuthorData::TReferences::Expanded);
            },
            [this, i] {
                // The first call wins: once index 1 is stored, a later call for index 2 changes
                // nothing, and CheckAnswer goes on naming choice 2.
                if (FUnreadableChoice < 0)
                    FUnreadableChoice = int(i);
            });
        Data.MessageSteps(QStringLiteral("%1 choice %2 msg").arg(Name()).arg(i + 1), *FChoices[i]->FMessage);
    }
}

// Writes an attribute when it differs from what loading assumes without it, so a left-aligned,
// unshuffled plain fill-in stays short. The choices are written in FChoices order, not in the
// shuffled one, because "correct" is an index into that list.
void TZynFillIn::SaveToXML(XmlNode &Element)
{
    TZynInputObject::SaveToXML(Element);
    // The index in force is written, not the text it was read from: a document that gave no
    // "correct" is saved with 0 when it has choices.
    if (FCorrectChoice >= 0)
        Element.setAttribute(QStringLiteral("correct"), QString::number(FCorrectChoice));
    if (FShuffle)
        Element.setAttribute(QStringLiteral("shuffle"), QStringLiteral("1"));
    if (FUseFormulas)
        Element.setAttribute(QStringLiteral("useformulas"), QStringLiteral("1"));
    if (FInterpretFunctions)
        Element.setAttribute(QStringLiteral("interpretfunctions"), QStringLiteral("1"));
    if (FAlign != alLeft)
        Element.setAttribute(QStringLiteral("align"), alignNames().value(FAlign));
    for (const auto &choice : FChoices) {
        XmlNode node = Element.appendElement(QStringLiteral("choice"));
        node.setAttribute(QStringLiteral("value"), choice->FValue);
        // A choice whose message has no steps gets no msg element.
        if (choice->FMessage->GetStepCount() > 0) {
            XmlNode msg = node.appendElement(QStringLiteral("msg"));
            choice->FMessage->SaveToXML(msg);
        }
    }
}

void TZynFillIn::RenameStepReferences(const QString &OldName, const QString &NewName)
{
    // The choices' own messages keep their step names.
    TZynInputObject::RenameStepReferences(OldName, NewName);
}

// Drops the pick and the order, so that the next BuildOrder, reached through Evaluate or
// FillControl, draws a new one.
void TZynFillIn::ClearValue()
{
    // A pick and order taken from review data must survive the clearing of values, or the
    // student's question would come back blank and in another order.
    if (FRestored)
        return;
    FSelection = -1;
    FOrder.clear();
}

void TZynFillIn::Clear()
{
    TZynInputObject::Clear();
    FChoices.clear();
    FCorrectChoice = -1;
    FCorrectText.clear();
    // Both flags speak of the choices just removed. Left set, they would make CheckAnswer refuse
    // picks from the next set of choices.
    FCorrectUnknown = false;
    FUnreadableChoice = -1;
    FSelection = -1;
    FOrder.clear();
}

void TZynFillIn::Reset()
{
    TZynInputObject::Reset();
    // FOrder stays, unlike in ClearValue: the student tries again with the choices in the same
    // places.
    FSelection = -1;
}

// --- Controls ------------------------------------------------------------------------------

TZynFillInControl *TZynFillIn::ControlOf(TZynControlInfo &Info)
{
    // Null for the "output" and "response" labels, which are of another widget class, so callers
    // test the result before using it.
    return dynamic_cast<TZynFillInControl *>(Info.Control.data());
}

// The blank item carries choice -1, and a box that shows no item gives -1 as well. The range test
// also turns away an item filled in before the choices became fewer.
int TZynFillIn::ShownChoice(const TZynFillInControl &Control) const
{
    const int choice = Control.ItemChoice(Control.ShownIndex());
    return choice >= 0 && choice < GetChoiceCount() ? choice : -1;
}

// An empty Kind asks for the live drop-down box, any other Kind for a label that shows a property
// of the fill-in. Points are added for the box alone, so a label showing the answer does not raise
// the total.
QWidget *TZynFillIn::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    TZynProblem *problem = Problem();
    const Font font = ViewTextFont(View);
    if (Kind.isEmpty()) {
        if (problem)
            problem->AddTotalAnswerPoints(GetPoints(), this);
        auto *control = new TZynFillInControl(this, problem ? &problem->GetFontMetrics() : nullptr);
        control->SetItemFont(font);
        // Both callbacks are stored in the control they capture, so that pointer cannot outlive
        // it. The fill-in is captured too and must still exist whenever one of them runs.
        control->OnChange = [this, control] { ControlChanged(*control); };
        control->OnKeyPress = [this, control](int Key) { return HandleKeyPress(*control, Key); };
        // A token size: FillControl gives the real one once the items are known.
        control->resize(1, 1);
        ApplyLook(*control);
        return control;
    }
    auto *label = new TZynEqLabelField();
    label->SetEqFont(font);
    label->SetIncludeLeading(true);
    label->Kind = Kind;
    label->setEnabled(false);
    label->SetTransparent(true);
    label->SetAutoSize(false);
    label->resize(1, 1);
    return label;
}

// Rebuilds the items from FOrder and shows the recorded choice again. The settings go in before
// the items, because the width of the box is measured from items drawn with them.
void TZynFillIn::FillControl(TZynFillInControl &Control)
{
    BuildOrder();
    TZynProblem *problem = Problem();
    Control.SetUseFormulas(FUseFormulas);
    Control.SetInterpretFunctions(FInterpretFunctions);
    Control.SetAlignment(FAlign);
    if (problem)
        Control.SetSIComma(problem->SICommaFormatting, problem->SICommaChar, problem->SICommaDecimal);
    const int highlighted = Control.List()->ItemIndex();
    Control.ClearItems();
    // The blank item comes first and stands for no answer. With the order 2, 0, 1 the box holds
    // the blank at 0, choice 2 at item 1, choice 0 at item 2 and choice 1 at item 3.
    Control.AddItem(QString(), -1);
    for (const int index : FOrder)
        if (index >= 0 && index < GetChoiceCount())
            Control.AddItem(ChoiceText(index), index);
    if (highlighted < Control.ItemCount())
        Control.List()->SetItemIndex(highlighted);

    // A finished question shows the student's choice when it was right and
    // the correct one when it was wrong (not in socratic problems).
    int shown = FSelection;
    if (FFinished && !(problem && problem->ProblemType == zynSocraticEx))
        shown = FSelection == FCorrectChoice ? FSelection : FCorrectChoice;
    int item = -1;
    // Turns a choice index into an item index, starting past the blank. In the order 2, 0, 1 a
    // shown choice of 0 gives item 2. With nothing to show, item stays -1 and the box falls back
    // to its placeholder.
    for (int i = 1; i < Control.ItemCount() && shown >= 0; ++i)
        if (Control.ItemChoice(i) == shown)
            item = i;
    // Shown afresh (the item's text may have changed with the values); the
    // item is found by its choice, not its text: two choices may read alike.
    Control.SelectIndex(-2);
    // SelectIndex ignores the index it already holds. The stored index is never below -1, so the
    // -2 before always gets through and leaves -1 behind, and this call then displays even an
    // unchanged item again. Neither call runs OnChange.
    Control.SelectIndex(item);
    Control.List()->SetItemIndex(item);
    // The margin counts towards the width, so it is set before the box is measured.
    Control.SetMargin(2);
    Control.AdjustToContent();
    ApplyLook(Control);
}

void TZynFillIn::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    (void)View;
    Shift = 0;
    if (auto *control = dynamic_cast<TZynFillInControl *>(Control)) {
        FillControl(*control);
        return;
    }
    // Widgets other than the box and the label are left alone.
    auto *label = dynamic_cast<TZynEqLabelField *>(Control);
    if (!label)
        return;
    label->SetTextMode(!FUseFormulas);
    label->EqDocument().SetInterpretFunctions(FInterpretFunctions);
    QString text;
    if (label->Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0) {
        text = FillInValueText(GetOutput());
        if (text.isEmpty())
            text = QStringLiteral("Correct answer not defined");
    } else if (label->Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0) {
        text = FillInValueText(GetResponse());
        // Until the fill-in is finished an empty response shows the property's own name: for an
        // object called gap1 that is "gap1.response".
        if (text.isEmpty())
            text = FFinished ? QStringLiteral("nothing") : Name() + QLatin1Char('.') + label->Kind;
    } else {
        text = QStringLiteral("INVALID_INPUT_PROPERTY");
    }
    try {
        label->SetText(text);
        // Clears the message that an earlier failed text may have left as the tool tip.
        label->setToolTip(QString());
    } catch (const TarnwellError &e) {
        label->SetErrorText(QStringLiteral("!ERROR"));
        label->setToolTip(e.message());
    }
    // Automatic sizing was off since CreateControl and is switched on now that there is a text to
    // fit.
    label->SetAutoSize(true);
    label->FitContent();
}

void TZynFillIn::ApplyLook(TZynFillInControl &Control)
{
    TZynProblem *problem = Problem();
    if (FFinished) {
        const QColor answered = problem ? toQColor(problem->AnsweredColor) : QColor(Qt::white);
        // With the edge in the same colour as the face, the border can no longer be told from the
        // box.
        Control.SetColours(answered, answered);
    } else {
        Control.SetColours(Qt::white, problem ? toQColor(problem->ActiveBorderColor) : QColor(Qt::gray));
    }
}

// Brings the other places of this fill-in into line and tells the problem. FSelection is not
// touched: the pick stays in the boxes until StoreResponse reads it.
void TZynFillIn::ControlChanged(TZynFillInControl &Control)
{
    TZynProblem *problem = Problem();
    if (!problem)
        return;
    // The fill-in placed again on the page is one answer: its other places
    // show the choice taken.
    const int choice = Control.ItemChoice(Control.ShownIndex());
    // Starts with the view of the box that changed; others join when one of their boxes had to
    // change, each of them once.
    std::vector<RichView *> views{FindRichView(Control.parentWidget())};
    for (QWidget *place : ObjectPlaces(*this)) {
        auto *other = dynamic_cast<TZynFillInControl *>(place);
        if (!other || other == &Control || other->ItemChoice(other->ShownIndex()) == choice)
            continue;
        int index = -1;
        // A cleared answer leaves index at -1, so the other box shows its placeholder and not the
        // blank item.
        for (int i = 0; i < other->ItemCount() && choice >= 0; ++i)
            if (other->ItemChoice(i) == choice)
                index = i;
        // SelectIndex does not run OnChange, so the boxes do not set each other off in a loop.
        other->SelectIndex(index);
        RichView *view = FindRichView(other->parentWidget());
        if (std::find(views.begin(), views.end(), view) == views.end())
            views.push_back(view);
    }
    problem->AnswerChanged();
    // A box that lies in no rich view gave a null entry, which must go before the loop formats the
    // views.
    std::erase(views, nullptr);
    for (RichView *view : views)
        view->format();
    if (!views.empty())
        problem->UpdateLayout();
}

bool TZynFillIn::HandleKeyPress(TZynFillInControl &Control, int Key)
{
    TZynProblem *problem = Problem();
    if (!problem)
        return false;
    // While answers are being checked the key counts as taken, so it has no further effect on the
    // page.
    if (problem->Checking)
        return true;
    // False hands the key back to the box, which passes it on as an ordinary key press.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    problem->AnswerEnter(&Control);
    return true;
}

TfrmResponseHint *TZynFillIn::GetResponseHint()
{
    if (!FHint) {
        FHint = std::make_unique<TfrmResponseHint>(Problem() ? Problem()->GetPrompt() : nullptr);
        FHint->SetInterpretFunctions(false);
        FHint->setObjectName(Name() + QStringLiteral(".hint"));
    }
    return FHint.get();
}

void TZynFillIn::ClosePopups(TZynControlInfo &Info)
{
    // Tests the pointer and does not call GetResponseHint, which would create a hint just to hide
    // it.
    if (FHint)
        FHint->hide();
    if (TZynFillInControl *control = ControlOf(Info))
        control->CloseUp(false);
}

// --- Checking ----------------------------------------------------------------------------

int TZynFillIn::GetMaxTries()
{
    if (MaxTries() > 0)
        return MaxTries();
    // One try fewer than there are choices, since after that many different wrong picks only the
    // right one is left. With four choices and a default of 5 the result is 3; with two, one or no
    // choices it is 1.
    return std::max(1, std::min(GetDefaultMaxTries(), GetChoiceCount() - 1));
}

bool TZynFillIn::IsGraded(TZynControlInfo &Info)
{
    return ControlOf(Info) && Info.Kind.isEmpty();
}

// Looks at the box and not at FSelection, so a pick that has not been stored yet already counts as
// an answer.
bool TZynFillIn::IsEmpty(TZynControlInfo &Info)
{
    TZynFillInControl *control = ControlOf(Info);
    return !control || ShownChoice(*control) < 0;
}

void TZynFillIn::StoreResponse(TZynControlInfo &Info)
{
    TZynProblem *problem = Problem();
    // A finished box may show the correct choice in place of the student's (see FillControl).
    // Reading it back then would overwrite the recorded pick with the right answer.
    if (problem && !problem->CanTakeInput())
        return;
    if (TZynFillInControl *control = ControlOf(Info))
        FSelection = ShownChoice(*control);
}

int TZynFillIn::CheckAnswer(TZynControlInfo &Info)
{
    TZynInputObject::CheckAnswer(Info);
    TZynProblem *problem = Problem();
    if (!problem || problem->CanTakeInput())
        StoreResponse(Info);
    int code = zynNothingEntered;
    // A pick cannot be graded here, but a blank passes on and is reported as nothing entered. The
    // mark and score are set before returning, because the lines at the end that set them are not
    // reached.
    if (FCorrectUnknown && !FChoices.empty() && FSelection != -1) {
        FCorrect = false;
        Score = 0;
        return NotCheckable(QStringLiteral("its \"correct\" (%1) names no choice").arg(FCorrectText));
    }
    if (FUnreadableChoice >= 0 && FSelection != -1) {
        FCorrect = false;
        Score = 0;
        return NotCheckable(QStringLiteral("its choice %1 names nothing").arg(FUnreadableChoice + 1));
    }
    // Without choices there is no right answer to give.
    if (!FChoices.empty() && FSelection != -1)
        code = FSelection == FCorrectChoice ? zynRight : zynWrong;
    // With the right choice at 2, a pick of 2 earns the full points, a pick of 0 none, and no pick
    // leaves the code at zynNothingEntered with a score of 0.
    FCorrect = code == zynRight;
    Score = code == zynRight ? GetPoints() : 0;
    return code;
}

void TZynFillIn::ShowCorrectAnswer(TZynControlInfo &Info)
{
    TZynInputObject::ShowCorrectAnswer(Info);
    if (TZynProblem *problem = Problem())
        problem->NoteAnswersShown();
    // FillControl decides from FFinished whether the correct choice is shown; FSelection keeps the
    // student's pick.
    if (TZynFillInControl *control = ControlOf(Info))
        FillControl(*control);
}

void TZynFillIn::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    // The recorded pick and the box are cleared together: if the box kept its item, the next
    // StoreResponse would read the old answer back.
    FSelection = -1;
    if (TZynFillInControl *control = ControlOf(Info)) {
        control->SelectIndex(-1);
        control->List()->SetItemIndex(-1);
        ApplyLook(*control);
    }
}

void TZynFillIn::ClearMarks(TZynControlInfo &Info)
{
    TZynInputObject::ClearMarks(Info);
    // The colours depend on FFinished, so they are chosen after the base class has done its part.
    if (TZynFillInControl *control = ControlOf(Info))
        ApplyLook(*control);
}

void TZynFillIn::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    if (TZynFillInControl *control = ControlOf(Info)) {
        ApplyLook(*control);
        control->update();
    }
}

// The message of the picked choice comes first, then the default wrong message. False with a
// Result of 0 tells the caller that neither has any steps. The pick is read from FSelection, so it
// must have been stored before.
bool TZynFillIn::ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result)
{
    (void)Info;
    Result = 0;
    if (FSelection >= 0 && FSelection < GetChoiceCount()) {
        TZynMessage &message = *FChoices[std::size_t(FSelection)]->FMessage;
        if (message.GetStepCount() > 0) {
            Result = message.Show(Final);
            return true;
        }
    }
    if (GetDefMsgWrong()->GetStepCount() > 0) {
        Result = GetDefMsgWrong()->Show(Final);
        return true;
    }
    return false;
}

bool TZynFillIn::ShowRightMessage(TZynControlInfo &Info)
{
    // Uses the message of the correct choice and leaves the rest to the base class when that
    // message has no steps.
    if (FCorrectChoice >= 0 && FCorrectChoice < GetChoiceCount()) {
        TZynMessage &message = *FChoices[std::size_t(FCorrectChoice)]->FMessage;
        if (message.GetStepCount() > 0) {
            message.ShowAsRight();
            return true;
        }
    }
    return TZynInputObject::ShowRightMessage(Info);
}

// --- Review data ----------------------------------------------------------------------------

XmlNode TZynFillIn::SaveReviewData(XmlNode &Parent)
{
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    // The pick is saved as a choice index, not as its place in the list. Choice 0 picked under the
    // order 2, 0, 1 is saved as value 0 and order "2,0,1", though it stood second among the
    // choices.
    data.setAttribute(QStringLiteral("value"), QString::number(FSelection));
    QStringList order;
    for (const int index : FOrder)
        order.append(QString::number(index));
    data.setAttribute(QStringLiteral("order"), order.join(QLatin1Char(',')));
    return data;
}

// The choices must be loaded first, because pick and order are both checked against their number.
// Setting FRestored keeps a later ClearValue from undoing what is read here.
void TZynFillIn::LoadReviewData(const XmlNode &Element)
{
    FRestored = true;
    const int n = GetChoiceCount();
    const QString order = Element.attribute(QStringLiteral("order"));
    if (!order.isEmpty()) {
        // Review data come from outside: an order is taken only when it
        // names every choice exactly once.
        std::vector<int> entries;
        std::vector<bool> seen(std::size_t(n), false);
        const QStringList items = FromCommaText(order);
        // The right count, no index out of range and none repeated together mean that each choice
        // is named once. For three choices "2,0,1" passes, "0,1" fails on the count and "2,0,0" on
        // the repeated 0.
        bool valid = int(items.size()) == n;
        for (const QString &item : items) {
            bool ok = false;
            const int index = item.trimmed().toInt(&ok);
            // The range is tested before seen is looked up, so a wild number never indexes the
            // vector.
            valid = valid && ok && index >= 0 && index < n && !seen[std::size_t(index)];
            if (!valid)
                break;
            seen[std::size_t(index)] = true;
            entries.push_back(index);
        }
        if (valid) {
            FOrder = std::move(entries);
        } else {
            Warn(QStringLiteral("The review data of %1 hold the choice order \"%2\", which is not an order of its %3 "
                                "choices; the choices are shuffled again.")
                     .arg(Name(), order.left(200))
                     .arg(n));
            FOrder.clear();
        }
    } else {
        // Data without an order are shown in document order. Shuffling is switched off as well, or
        // BuildOrder would draw a random one for the emptied FOrder.
        FShuffle = false;
        FOrder.clear();
    }
    const QString value = Element.attribute(QStringLiteral("value"));
    FSelection = AttrToInt(value, -1);
    // -1 is a proper stored value, meaning that nothing was picked, and brings no warning.
    if (FSelection < -1 || FSelection >= n) {
        Warn(QStringLiteral("The review data of %1 choose choice \"%2\", which it does not have; nothing is chosen.")
                 .arg(Name(), value.left(200)));
        FSelection = -1;
    }
}

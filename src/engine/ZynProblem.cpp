/*
 * Builds, clears and frees the parts of a problem document and serves as the switchboard between
 * them and the host. Construction runs CreateParts, Clear runs FreeParts and then CreateParts so
 * that one object can take another document, and the destructor runs FreeParts alone. FElements
 * maps folded names to elements it does not own; RenameElement fills it and passes a changed name
 * on to the four managers. Requests about steps, references and objects are forwarded to the
 * managers, which must exist by then, while events go out through callbacks the host may leave
 * unset.
 */
#include "engine/ZynProblem.h"

#include "answer/MathServerClient.h"
#include "answer/ZynModelManager.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynController.h"
#include "engine/ZynGraphToolWindows.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynPopupForm.h"
#include "engine/ZynVariableExpander.h"
#include "engine/ZynWindowManager.h"
#include "platform/RichStyleSheet.h"
#include "platform/Prompt.h"
#include "platform/XmlDocument.h"

#include <QWidget>

namespace {

// Packs red into the lowest byte, then green, then blue: rgb(51, 102, 204) gives 0xCC6633. Each
// part must lie in 0 to 255, since nothing masks it and a larger one would spill into its
// neighbour.
constexpr TColor rgb(int r, int g, int b)
{
    return TColor(unsigned(r) | (unsigned(g) << 8) | (unsigned(b) << 16));
}

FoldedName elementKey(const QString &name)
{
    return FoldedName(name);
}

// Index of the meta line called Name (ignoring case), or -1.
qsizetype metaIndex(const QStringList &lines, const QString &name)
{
    // A line without "=" counts as a name in full, so "notest" and "notest=1" are both found under
    // "notest". The first match wins.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        const QString lineName = eq < 0 ? lines[i] : lines[i].left(eq);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TZynProblem::TZynProblem()
    : TZynElement(nullptr),
      ActiveBorderColor(rgb(51, 102, 204)),
      AnsweredColor(rgb(217, 226, 241)),
      WrongColor(rgb(191, 35, 36)),
      FStyleSheet(std::make_shared<RichStyleSheet>()),
      FExpansion(std::make_unique<TZynExpansionState>())
{
    // The problem is the root of its own tree. This is set before CreateParts, because the
    // managers are constructed with a pointer to this problem.
    FProblem = this;
    CreateParts();
}

TZynProblem::~TZynProblem()
{
    // An open popup refers to the problem; it goes first.
    delete FPopupMessage.data();
    // By now the QPointer to the popup has gone null, so the ClosePopup inside FreeParts has no
    // window left to close. The model library goes too.
    FreeParts();
}

const QStringList &TZynProblem::DefaultToolButtons()
{
    static const QStringList names{QStringLiteral("over"), QStringLiteral("mnum"), QStringLiteral("super"),
                                   QStringLiteral("abs"),  QStringLiteral("sqrt"), QStringLiteral("nroot"),
                                   QStringLiteral("sub"),  QStringLiteral("pair")};
    return names;
}

// Expects the old parts to be freed already: assigning over a live manager would destroy it while
// FElements still holds names. ModelManager is left alone, so a library kept by FreeParts(true)
// goes on serving.
void TZynProblem::CreateParts()
{
    WindowManager = std::make_unique<TZynWindowManager>(this);
    LayoutManager = std::make_unique<TZynLayoutManager>(this);
    Controller = std::make_unique<TZynController>(this);
    ObjectManager = std::make_unique<TZynObjectManager>(this);
    FElements.clear();
    FMetaData.clear();
    FRun.Answered = false;
    FRun.State = notstarted;
    FRun.AllCorrect = true;
    FToolButtonList = DefaultToolButtons();
    FRun.Attempted = false;
    HintCharges.clear();
    PointMultiplier = 1.0;
}

TZynModelManager &TZynProblem::Models()
{
    // The callback captures this, which holds because the problem owns the library and so outlives
    // it.
    if (!ModelManager)
        ModelManager = std::make_unique<TZynModelManager>(this, [this](const QString &text) { ReportPromptMessage(text); });
    return *ModelManager;
}

void TZynProblem::FreeParts(bool KeepModels)
{
    // The run state points into the parts; it goes with them.
    FRun.CurrentStep = nullptr;
    ClosePopup();
    // The parts go as a whole: the registry of names is emptied first, so
    // that no element leaves it one by one.
    FElements.clear();
    // The tool window is opened for a graph object, so it goes before the managers do.
    FreeToolWindow();
    Controller.reset();
    LayoutManager.reset();
    WindowManager.reset();
    ObjectManager.reset();
    if (!KeepModels)
        ModelManager.reset();
    FMetaData.clear();
    FElements.clear();
    Messages.clear();
    FToolButtonList.clear();
    HintCharges.clear();
}

void TZynProblem::Clear()
{
    FLog.clear();
    // Keeps the model library. Messages, meta data, hint charges and the current step are dropped
    // in here, which is why they are not repeated below.
    FreeParts(true);
    CreateParts();
    RemoveImportedStyles();
    FRun.SavedStep.clear();
    FRun.SavedState = notstarted;
    FRun.SavedTries = 0;
    FRun.SavedChecked = false;
    FRun.SavedDetours.clear();
    FRun.OpenedDetours.clear();
    FRun.RecordFailed = false;
    InitialValueIndex = -1;
    FStaticInitialValueIndex = -1;
    QuestionTypes.reset();
    SICommaChar = QLatin1Char(' ');
    // A problem object may be loaded again with another document: nothing of
    // the previous one carries over, whatever its type was.
    ProblemType = zynExercise;
    // Back to "no choice made yet", which is not the same as the empty list that "<restart>"
    // leaves in AddSocStepReview.
    SocraticChoices.reset();
    FRun.SocMaxPoints = 0;
    FRun.SocLastSolStep.clear();
    FRun.SocSpentBefore = 0;
    FAskedSocratic.clear();
    ShownHints.clear();
    FRun.Tries = 0;
    Version.clear();
    Unroll = false;
    AtVersion = TVersion();
    NewMarkup = true;
}

QString TZynProblem::MetaValue(const QString &Name) const
{
    const qsizetype i = metaIndex(FMetaData, Name);
    if (i < 0)
        return {};
    const qsizetype eq = FMetaData[i].indexOf(QLatin1Char('='));
    // Only the first "=" divides name from value: "a=b=c" gives "b=c" for "a". A line without "="
    // reads as empty, just like an absent one.
    return eq < 0 ? QString() : FMetaData[i].mid(eq + 1);
}

// An existing line is replaced where it stands, so the order of the lines is kept. Name must not
// contain "=", because metaIndex would then see only the part before it and not find the line
// again.
void TZynProblem::SetMetaValue(const QString &Name, const QString &Value)
{
    const qsizetype i = metaIndex(FMetaData, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            FMetaData.removeAt(i);
        return;
    }
    const QString line = Name + QLatin1Char('=') + Value;
    if (i >= 0)
        FMetaData[i] = line;
    else
        FMetaData.append(line);
}

void TZynProblem::AssignStyleSheet(const RichStyleSheet &Style)
{
    // A new sheet is made instead of changing the old one, which views may still share. A plain
    // reference taken earlier from StyleSheet() dangles once no one shares the old sheet.
    FStyleSheet = std::make_shared<RichStyleSheet>(Style);
}

QString TZynProblem::MathClientSource() const
{
    if (BookRef.isEmpty())
        return SourceId;
    return BookRef + QStringLiteral(": ") + SourceId;
}

// Keeps the "useiv" meta line, the index in use and the mode in step. N = 2 writes "useiv=2" and
// selects set 2; N = 0 is a real index and is written as "0", while a negative N removes the line
// and returns to random values.
void TZynProblem::SetStaticInitialValueIndex(int N)
{
    FStaticInitialValueIndex = N;
    if (N < 0) {
        SetMetaValue(QStringLiteral("useiv"), QString());
        InitialValueIndex = -1;
        FUsingInitialValues = zynRandomValues;
    } else {
        SetMetaValue(QStringLiteral("useiv"), QString::number(N));
        InitialValueIndex = N;
        FUsingInitialValues = zynCustomInitialValues;
    }
}

QWidget *TZynProblem::Panel() const
{
    return FPanel.data();
}

void TZynProblem::SetPanel(QWidget *Panel)
{
    FPanel = Panel;
}

// Calling an empty std::function throws, so this and the callbacks below test theirs first; an
// unset one means the event is dropped.
void TZynProblem::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TZynProblem::RequestCheckAnswer(QWidget *Sender)
{
    if (OnCheckAnswer)
        OnCheckAnswer(Sender);
}

void TZynProblem::DoUndoChanged(int A, int B)
{
    if (OnUndoChanged)
        OnUndoChanged(A, B);
}

void TZynProblem::DoDetour(const QString &StepName)
{
    if (OnDetourRequest)
        OnDetourRequest(this, StepName);
}

void TZynProblem::DoEditObject(const QString &Name, QWidget *Control)
{
    if (OnEditObject)
        OnEditObject(Name, Control);
}

void TZynProblem::DoGraphHelp()
{
    if (OnGraphHelp)
        OnGraphHelp(this);
}

void TZynProblem::DoLinkClicked(const QString &LinkName, const QString &LinkText)
{
    if (OnLinkClicked)
        OnLinkClicked(this, LinkName, LinkText);
}

// Names an element, renames it, or with an empty NewName takes it out of the registry. A change of
// case alone returns at once and the old spelling stays. Raises when another element holds the
// name.
void TZynProblem::RenameElement(TZynElement *Element, const QString &NewName)
{
    if (!Element || NewName.compare(Element->FName, Qt::CaseInsensitive) == 0)
        return;
    const FoldedName newKey = elementKey(NewName);
    if (Element->FName.isEmpty() && !NewName.isEmpty()) {
        // An element named for the first time (every element a load reads):
        // one lookup finds the name taken or makes its entry.
        TZynElement *&entry = FElements[newKey];
        if (entry)
            throw TarnwellError(QStringLiteral("Element with name %1 already exists.").arg(NewName));
        entry = Element;
        Element->FName = NewName;
        Element->FProblem = this;
        return;
    }
    // Checked before the old entry is erased, so a refused rename leaves the element registered
    // under its old name.
    if (!NewName.isEmpty() && FElements.contains(newKey))
        throw TarnwellError(QStringLiteral("Element with name %1 already exists.").arg(NewName));
    const QString oldName = Element->FName;
    if (!oldName.isEmpty()) {
        const auto it = FElements.find(elementKey(oldName));
        // Only the element's own entry is erased, never one that another element holds under that
        // name.
        if (it != FElements.end() && it.value() == Element)
            FElements.erase(it);
    }
    Element->FName = NewName;
    Element->FProblem = this;
    if (!NewName.isEmpty())
        FElements.insert(newKey, Element);
    // References follow only a change from one name to another; a first name or a removed one
    // leaves them alone. The registry is already up to date when the managers are told.
    if (!oldName.isEmpty() && !NewName.isEmpty())
        RenameReferences(oldName, NewName);
}

void TZynProblem::ReserveElementNames(qsizetype Count)
{
    // QHash::reserve takes the total, not the increase: with 20 names present and Count 500 it
    // must be asked for 520.
    FElements.reserve(FElements.size() + Count);
}

TZynElement *TZynProblem::FindElement(const QString &Name) const
{
    // value() does not insert, so looking up an unknown name leaves the table as it was. An empty
    // name finds nothing, as RenameElement registers none.
    return FElements.value(elementKey(Name), nullptr);
}

void TZynProblem::UnregisterElement(TZynElement *Element)
{
    // The test for an empty table is what lets FreeParts destroy whole managers without a lookup
    // for each element.
    if (!Element || Element->FName.isEmpty() || FElements.isEmpty())
        return;
    const auto it = FElements.find(elementKey(Element->FName));
    if (it != FElements.end() && it.value() == Element)
        FElements.erase(it);
}

// The managers are used without a null test here and in the forwarding methods below, so none of
// these may run between FreeParts and CreateParts.
void TZynProblem::RenameReferences(const QString &OldName, const QString &NewName)
{
    WindowManager->RenameReferences(OldName, NewName);
    LayoutManager->RenameReferences(OldName, NewName);
    Controller->RenameReferences(OldName, NewName);
    ObjectManager->RenameReferences(OldName, NewName);
}

void TZynProblem::RemoveStepReference(const QString &StepName)
{
    WindowManager->RemoveStepReference(StepName);
    LayoutManager->RemoveStepReference(StepName);
    Controller->RemoveStepReference(StepName);
    ObjectManager->RemoveStepReference(StepName);
}

void TZynProblem::Refresh()
{
    WindowManager->Refresh();
    LayoutManager->Refresh();
    Controller->Refresh();
    ObjectManager->Refresh();
}

void TZynProblem::RenameObject(const QString &OldName, const QString &NewName)
{
    WindowManager->RenameObject(OldName, NewName);
    ObjectManager->RenameObject(OldName, NewName);
}

void TZynProblem::ImportExercise(TZynProblem *Exercise)
{
    ObjectManager->ImportExercise(Exercise);
    WindowManager->ImportExercise(Exercise);
}

QStringList TZynProblem::GetObjectKinds() const
{
    return Objects().GetObjectKinds();
}

// The vector is a snapshot of pointers that the object manager owns: objects added later are not
// in it, and a pointer is good only while its object lives.
std::vector<TZynNamedObject *> TZynProblem::GetObjects() const
{
    std::vector<TZynNamedObject *> objects;
    objects.reserve(std::size_t(ObjectManager->GetObjectCount()));
    for (int i = 0; i < ObjectManager->GetObjectCount(); ++i)
        objects.push_back(ObjectManager->GetObject(i));
    return objects;
}

void TZynProblem::GetVariables(QList<std::pair<QString, TZynNamedObject *>> &List) const
{
    for (TZynNamedObject *object : GetObjects()) {
        switch (object->ReferenceKind()) {
        case TZynReferenceKind::SymbolicVariable:
        case TZynReferenceKind::MathVariable:
        case TZynReferenceKind::OtherVariable:
            List.append({object->Name(), object});
            break;
        default:
            break;
        }
    }
}

// The codes come in the order of QuestionTypeInfos(), whatever order SetQuestionTypeText read them
// in.
QStringList TZynProblem::GetQuestionTypes() const
{
    QStringList codes;
    for (int i = 0; i < QuestionTypeCount; ++i)
        if (QuestionTypes.test(std::size_t(i)))
            codes.append(QLatin1String(QuestionTypeInfos()[std::size_t(i)].Code));
    return codes;
}

QString TZynProblem::GetQuestionTypeText() const
{
    return ToCommaText(GetQuestionTypes());
}

// Replaces the whole set. Codes match ignoring case, repeated ones count once and unknown ones are
// dropped, so a text without a known code leaves no type set.
void TZynProblem::SetQuestionTypeText(const QString &Text)
{
    std::bitset<QuestionTypeCount> types;
    for (const QString &item : FromCommaText(Text))
        for (int i = 0; i < QuestionTypeCount; ++i)
            if (item.compare(QLatin1String(QuestionTypeInfos()[std::size_t(i)].Code), Qt::CaseInsensitive) == 0)
                types.set(std::size_t(i));
    QuestionTypes = types;
}

// "<restart>" forgets the choices made so far but keeps the list in being: "a", "b", "<restart>",
// "c" leaves just "c".
void TZynProblem::AddSocStepReview(const QString &Name)
{
    if (!SocraticChoices)
        SocraticChoices.emplace();
    if (Name == QLatin1String("<restart>"))
        SocraticChoices->clear();
    else
        SocraticChoices->append(Name);
}

void TZynProblem::AddSocPoint(const QString &Name, int Points)
{
    ShownHints.push_back({Name, Points});
}

void TZynProblem::ClearSocPoints()
{
    ShownHints.clear();
}

// Restarts only the count toward the current solution step; ShownHints and HintCharges stay.
void TZynProblem::ResetSocPoints()
{
    FRun.SocMaxPoints = 0;
    FRun.SocLastSolStep.clear();
}

void TZynProblem::SetHintCharge(const QString &Group, int Points)
{
    // emplace does not overwrite: the first charge given for a group stands. After ("G", 5), a
    // call with ("g", 3) changes nothing, as the keys compare ignoring case.
    HintCharges.emplace(Group, Points);
}

int TZynProblem::GetHintCharge(const QString &Group) const
{
    const auto it = HintCharges.find(Group);
    // An unknown group costs 0, the same as one whose charge is 0.
    return it == HintCharges.end() ? 0 : it->second;
}

TZynObjectAccess &TZynProblem::Objects() const
{
    return *ObjectManager;
}

void TZynProblem::ReportPromptMessage(const QString &Text)
{
    if (FPrompt)
        FPrompt->ShowMessage(PromptKind::Error, Text);
    else
        DebugLog(Text);
}

void TZynProblem::FreeToolWindow()
{
    // The slot is emptied before Discard runs, so ToolWindow() already gives null during the call
    // and the unique_ptr does not delete the window; its end is left to Discard.
    if (FToolWindow)
        FToolWindow.release()->Discard();
}

/*
 * Holds the ordered objects of one problem together with the records that tie placed controls to
 * them. Whole-problem operations walk the holder's list by index, so the list order is also the
 * order of evaluation, saving and review data. Loading and creation put an object into the holder
 * first, then give it kind, problem and name, and take it out again when that fails. Values come
 * from DrawValues, which EvaluateVariables runs for the problem and TrialDraw runs on a borrowed
 * generator; the reference lookups then read them by name. Control records enter through
 * AddControlInfo and leave when cleared or when ControlDestroyed reports their control gone.
 */
#include "engine/ZynObjectManager.h"

#include "answer/ZynConstraintException.h"
#include "answer/Variant.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectRegistry.h"
#include "engine/ZynObjectHolder.h"
#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"
#include "utils/RandomSource.h"

#include <QImage>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace {

// Object name and property of a reference: split at the first ".".
std::pair<QString, QString> splitReference(const QString &reference)
{
    // Only the first dot cuts: "a.b.c" gives object "a" and property "b.c". Both "a" and "a." give
    // an empty property, and ".b" gives an empty object name, which no lookup finds.
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {reference, QString()};
    return {reference.left(dot), reference.mid(dot + 1)};
}

} // namespace

TZynObjectManager::TZynObjectManager(TZynElement *Owner)
    : TZynElement(Owner), FHolder(std::make_unique<TZynObjectHolder>(this))
{
}

TZynObjectManager::~TZynObjectManager()
{
    // The records first: destroying the objects destroys their controls.
    FControlInfos.clear();
    FSavedSocratic.reset();
    FAsideSocratic.clear();
    // Done in the body, while the lists are still live members: a control that dies with its
    // object can lead back into ControlDestroyed, which then walks empty lists. Left to member
    // destruction, the lists, declared after FHolder, would be gone before the holder.
    FHolder.reset();
}

// --- Element operations ----------------------------------------------------

void TZynObjectManager::Reset()
{
    // The records and groups of the last run go before the objects are reset, so no object's Reset
    // meets them.
    FControlInfos.clear();
    FLeftUngraded.clear();
    FSavedSocratic.reset();
    FAsideSocratic.clear();
    FGroups.clear();
    FUngraded.clear();
    FUngradedUnworkable.clear();
    FUngradedPoints = 0;
    // Started over, nothing is judged yet: no answer keeps what an earlier
    // check earned it.
    for (int i = 0; i < GetObjectCount(); ++i) {
        GetObject(i)->Reset();
        // Set after the object's own Reset, so GetEarnedPoints adds up to 0 whatever that Reset
        // did.
        GetObject(i)->Score = 0;
    }
}

void TZynObjectManager::LoadFromXML(const XmlNode &Element)
{
    TZynProblem *problem = GetProblem();
    // The count includes elements that turn out to be no kind, so it is an upper limit and not the
    // number of objects to come.
    FHolder->Reserve(Element.childElementCount());
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const TZynObjectKind *kind = TZynObjectRegistry::Find(n.localName());
        if (!kind)
            continue;
        // The object joins the holder before it has a kind, problem or name, so a failure further
        // down has to take it out again. Insert stands outside the try: an exception from it ends
        // the load.
        TZynNamedObject *object = FHolder->Insert(TZynObjectRegistry::Create(*kind, FHolder.get()));
        object->SetKind(kind);
        try {
            object->SetProblem(problem);
            object->SetName(n.attribute(QStringLiteral("name")));
            object->LoadFromXML(n);
        } catch (const TarnwellError &e) {
            // A bad element costs only itself: the half-read object is destroyed and the loop goes
            // on with the next sibling. Exceptions of other types are not caught here.
            AddWarning(e.message());
            FHolder->Remove(object);
        }
    }
}

// Children are written in list order and LoadFromXML appends in document order, so an object's
// place in the list survives saving and loading.
void TZynObjectManager::SaveToXML(XmlNode &Element)
{
    for (int i = 0; i < GetObjectCount(); ++i) {
        TZynNamedObject *object = GetObject(i);
        XmlNode child = Element.appendElement(object->ElementName());
        child.setAttribute(QStringLiteral("name"), object->Name());
        object->SaveToXML(child);
    }
}

void TZynObjectManager::ImportExercise(TZynProblem *Exercise)
{
    for (int i = 0; i < GetObjectCount(); ++i) {
        TZynNamedObject *object = GetObject(i);
        // ImportExerciseObject sets Common on the copies it makes; objects without it have no tie
        // to the exercise and are passed over.
        if (!object->Common)
            continue;
        try {
            object->ImportExercise(Exercise);
        } catch (const TarnwellError &e) {
            if (TZynProblem *p = GetProblem()) {
                p->DebugLog(QStringLiteral("Error loading variable ~") + object->Name() + QStringLiteral(" from exercise"));
                p->DebugLog(QStringLiteral(" ") + e.message());
            }
        }
    }
}

void TZynObjectManager::RenameObject(const QString &OldName, const QString &NewName)
{
    // The guard empties the pair on every way out, also when an object's renaming throws.
    // Otherwise RenameOld and RenameNew would go on reporting a rename that is over.
    struct PairGuard {
        TZynObjectManager *m;
        ~PairGuard()
        {
            m->FRenameOld.clear();
            m->FRenameNew.clear();
        }
    } guard{this};
    FRenameOld = OldName;
    FRenameNew = NewName;
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->RenameObjectReferences(OldName, NewName);
}

void TZynObjectManager::RenameReferences(const QString &OldName, const QString &NewName)
{
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->RenameStepReferences(OldName, NewName);
}

void TZynObjectManager::Refresh()
{
    // Refreshing may re-create controls, which adds and drops records: each
    // record of the list as it stood is refreshed once, if it still exists.
    std::vector<TZynControlInfo *> snapshot;
    // Raw pointers are enough here, because the list keeps ownership; an entry may dangle as soon
    // as an earlier refresh drops its record.
    snapshot.reserve(FControlInfos.size());
    for (const auto &info : FControlInfos)
        snapshot.push_back(info.get());
    for (TZynControlInfo *info : snapshot) {
        // The address is looked up in the live list before it is followed, since the record behind
        // it may have been freed. Records added during the pass are not in the snapshot and are
        // not refreshed by it.
        const bool alive = std::any_of(FControlInfos.cbegin(), FControlInfos.cend(),
                                       [info](const auto &i) { return i.get() == info; });
        if (alive && info->Object)
            info->Object->RefreshControl(*info);
    }
}

// --- Objects -------------------------------------------------------------------

int TZynObjectManager::GetObjectCount() const
{
    return FHolder->Count();
}

TZynNamedObject *TZynObjectManager::GetObject(int Index) const
{
    return FHolder->Object(Index);
}

TZynNamedObject *TZynObjectManager::FindObject(const QString &Name) const
{
    // Unlike splitReference, a dot at position 0 does not cut: ".x" is looked up whole, while
    // "x.output" finds "x".
    const qsizetype dot = Name.indexOf(QLatin1Char('.'));
    return FHolder->FindComponent(dot > 0 ? Name.left(dot) : Name);
}

TZynNamedObject *TZynObjectManager::CreateObjectByKind(const QString &ElementName, const QString &Name,
                                                       TZynNamedObject *Before)
{
    const TZynObjectKind *kind = TZynObjectRegistry::Find(ElementName);
    if (!kind)
        throw TarnwellError(QStringLiteral("There is no kind of object called %1.").arg(ElementName));
    return CreateObjectByKind(*kind, Name, Before);
}

TZynNamedObject *TZynObjectManager::CreateObjectByKind(const TZynObjectKind &Kind, const QString &Name,
                                                       TZynNamedObject *Before)
{
    // A kind without a prefix is refused even when a name is given, so the check comes before
    // anything is inserted.
    if (!Kind.Prefix)
        throw TarnwellError(
            QStringLiteral("Objects of kind %1 are not created by kind.").arg(QLatin1String(Kind.ElementName)));
    TZynNamedObject *object = FHolder->Insert(TZynObjectRegistry::Create(Kind, FHolder.get()));
    object->SetKind(&Kind);
    try {
        object->SetProblem(GetProblem());
        // The object is already held at this point but has not been given its name yet, so it does
        // not stand in the way of the automatic one.
        object->SetName(Name.isEmpty() ? MakeUniqueName(QLatin1String(Kind.Prefix)) : Name);
    } catch (...) {
        // Every exception type is caught, not only TarnwellError, so that no half-made object
        // stays in the list; the caller still gets the original error.
        FHolder->Remove(object);
        throw;
    }
    // Taken after the insert, which appends and so leaves the index of Before as it was. With A,
    // B, C held and Before = B, the new object goes from index 3 to 1, giving A, new, B, C. A null
    // or unheld Before gives -1, and the object stays last.
    const int before = FHolder->IndexOf(Before);
    FHolder->Move(object, before >= 0 ? before : FHolder->Count() - 1);
    return object;
}

TZynNamedObject *TZynObjectManager::CopyObject(const QString &Name)
{
    TZynNamedObject *source = FindObject(Name);
    if (!source || !source->Kind() || !source->Kind()->Copyable)
        return nullptr;
    // A copyable kind without a prefix raises here instead of giving null; ImportExerciseObject
    // tests the prefix beforehand.
    TZynNamedObject *copy = CreateObjectByKind(*source->Kind());
    copy->Assign(*source);
    return copy;
}

QString TZynObjectManager::MakeUniqueName(const QString &Prefix) const
{
    // Each object takes at most one number, so this ends. Names hold no ".",
    // so the whole candidate is the name looked for.
    for (int n = 1;; ++n) {
        const QString name = Prefix + QString::number(n);
        if (!FHolder->FindComponent(name))
            return name;
    }
}

TZynNamedObject *TZynObjectManager::ImportExerciseObject(TZynNamedObject *Source)
{
    if (!Source || !Source->Kind() || !Source->Kind()->Importable || !Source->Kind()->Prefix)
        return nullptr;
    // Uniqueness is judged among this manager's objects, not those of the source's problem.
    // Importing "a" twice gives "a_EX_1" and then "a_EX_2".
    const QString name = MakeUniqueName(Source->Name() + QStringLiteral("_EX_"));
    TZynNamedObject *copy = CreateObjectByKind(*Source->Kind(), name);
    copy->Assign(*Source);
    copy->ExerciseName = Source->Name();
    // This is what makes ImportExercise visit the copy later.
    copy->Common = true;
    return copy;
}

double TZynObjectManager::GetEarnedPoints() const
{
    double sum = 0;
    for (int i = 0; i < GetObjectCount(); ++i)
        sum += GetObject(i)->Score;
    return sum;
}

bool TZynObjectManager::HasEssay() const
{
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObject(i)->AnswerRole() == TZynAnswerRole::Essay)
            return true;
    return false;
}

bool TZynObjectManager::HasAccountingTable() const
{
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObject(i)->AnswerRole() == TZynAnswerRole::AccountingTable)
            return true;
    return false;
}

// Walks the control records and not the object list, so an essay that is held but not placed gives
// null here although HasEssay is true.
TZynNamedObject *TZynObjectManager::GetFirstEssay() const
{
    for (const auto &info : FControlInfos)
        if (info->Object && info->Object->AnswerRole() == TZynAnswerRole::Essay)
            return info->Object;
    return nullptr;
}

QWidget *TZynObjectManager::GetActiveGraphControl() const
{
    for (const auto &info : FControlInfos)
        if (info->Object)
            if (QWidget *control = info->Object->GetActiveGraphControl())
                return control;
    return nullptr;
}

void TZynObjectManager::UpdateMetaAll()
{
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->UpdateMeta();
}

void TZynObjectManager::NotifyChoiceClick(TZynNamedObject *Choice, QWidget *Control)
{
    if (TZynProblem *p = GetProblem(); p && Choice)
        p->DoEditObject(Choice->Name(), Control);
}

QImage TZynObjectManager::CreatePrintImageFor(QWidget *Control)
{
    TZynControlInfo *info = FindControlInfo(Control);
    if (!info || !info->Object)
        return {};
    return info->Object->CreatePrintImage(*info);
}

// --- Values and properties ------------------------------------------------------

void TZynObjectManager::ClearValues()
{
    // The groups must go together with the values: a kept group would carry its old chosen index
    // into the next draw.
    FGroups.clear();
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->ClearValue();
}

void TZynObjectManager::ResetRandoms()
{
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->ResetRandom();
}

void TZynObjectManager::ResetAttempts()
{
    // Afterwards SavedSocraticInfos gives null until the list is made again. The current control
    // records stay, unlike in Reset.
    FSavedSocratic.reset();
    FAsideSocratic.clear();
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->ResetAttempt();
}

void TZynObjectManager::RecalcArrays()
{
    for (int i = 0; i < GetObjectCount(); ++i)
        GetObject(i)->Recalc();
}

void TZynObjectManager::EvaluateVariables()
{
    TZynProblem *problem = GetProblem();
    // Broken objects are logged ahead of those that failed in the last round. Without a problem
    // the values are still drawn, only the log is missing.
    std::vector<TDrawFailure> broken, failed;
    DrawValues(nullptr, MaxEvaluationRounds, broken, failed);
    if (problem)
        for (const auto *list : {&broken, &failed})
            for (const TDrawFailure &f : *list)
                problem->DebugLog(QStringLiteral("Error in variable <%1>: %2").arg(f.Object->Name(), f.Why));
}

void TZynObjectManager::DrawValues(const std::function<bool(const TZynNamedObject &)> &Which, int Rounds,
                                   std::vector<TDrawFailure> &Broken, std::vector<TDrawFailure> &Failed)
{
    // Floating-point faults raise wherever the values are computed (the value
    // types check them), so nothing here switches a mode on or off.
    TZynProblem *problem = GetProblem();
    int localTries = 0;
    // The rounds are counted in the problem itself when there is one, so the count outlives this
    // call; that is why TrialDraw has to save and restore it.
    int &tries = problem ? problem->RecalcTries : localTries;
    ClearValues();
    tries = 0;
    bool stop = false;
    // Objects whose constraints cannot be evaluated whatever is drawn: each
    // is reported once and not drawn again in later rounds.
    QSet<const TZynNamedObject *> broken;
    for (;;) {
        // Failed describes the current round only, while Broken grows over all rounds, with the
        // set keeping each object to one entry.
        Failed.clear();
        for (int i = 0; i < GetObjectCount(); ++i) {
            TZynNamedObject *object = GetObject(i);
            if ((Which && !Which(*object)) || (!broken.isEmpty() && broken.contains(object)))
                continue;
            try {
                if (QString failure; !object->TryEvaluate(failure))
                    Failed.push_back({object, failure});
            } catch (const TZynConstraintAuthorError &e) {
                // A broken object is not added to Failed, so it causes no further round by itself.
                // If the others all succeed, the rounds end and their values stand.
                broken.insert(object);
                Broken.push_back({object, e.message()});
            } catch (const TZynConstraintFatalException &e) {
                // The flag is read only after the loop, so the remaining objects are still
                // evaluated and their failures are reported with this one.
                stop = true;
                Failed.push_back({object, e.message()});
            } catch (const TarnwellError &e) {
                Failed.push_back({object, e.message()});
            }
        }
        ++tries;
        // The last round, or a constraint that can never hold: the failures are
        // the author's to see.
        if (Failed.empty() || tries >= Rounds)
            return;
        ClearValues();
        // Tested after the clearing, so a fatal error before the last round leaves no values
        // behind, while Failed still tells the caller why.
        if (stop)
            return;
    }
}

// No value means the trial was not made; an empty list means it was made and every variable could
// be drawn. Callers must keep the two apart.
std::optional<std::vector<TZynObjectManager::TDrawFailure>> TZynObjectManager::TrialDraw(const std::function<void()> &WhileDrawn)
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return std::nullopt;
    const auto isVariable = [](const TZynNamedObject &Object) {
        const TZynReferenceKind kind = Object.ReferenceKind();
        return kind == TZynReferenceKind::SymbolicVariable || kind == TZynReferenceKind::MathVariable
            || kind == TZynReferenceKind::OtherVariable;
    };
    // The trial costs a load what a start costs: a problem of very many
    // variables is left to its start.
    int variables = 0;
    for (int i = 0; i < GetObjectCount(); ++i)
        variables += isVariable(*GetObject(i)) ? 1 : 0;
    // Exactly MaxTrialVariables variables are still tried; one more is not.
    if (variables > MaxTrialVariables)
        return std::nullopt;
    // A generator of its own, and the problem's choices as they were: the
    // values the student gets are drawn as if no trial had been made.
    TMersenneRandomSource random(1);
    TRandomSource *own = problem->GetRandomSource();
    const int initialValueIndex = problem->InitialValueIndex;
    const int recalcTries = problem->RecalcTries;
    // From here the problem uses a generator that lives in this stack frame, so each way out must
    // put the old one back.
    problem->SetRandomSource(&random);
    std::vector<TDrawFailure> broken, failed;
    try {
        // Only the variables: the other objects' values (an order of choices)
        // are drawn with the problem's generator when it starts. A value
        // that fails in this many rounds running is no matter of chance.
        DrawValues(isVariable, MaxTrialRounds, broken, failed);
        if (WhileDrawn && broken.empty() && failed.empty())
            WhileDrawn();
    } catch (...) {
        // The local generator dies with this frame, so the problem must let go of it before the
        // exception travels on.
        problem->SetRandomSource(own);
        throw;
    }
    // This forgets the values of all objects, not just the variables, so no value drawn by the
    // trial generator stays. Values held before the call are not brought back.
    ClearValues();
    problem->SetRandomSource(own);
    problem->InitialValueIndex = initialValueIndex;
    problem->RecalcTries = recalcTries;
    broken.insert(broken.end(), failed.begin(), failed.end());
    return broken;
}

TZynGroupInfo *TZynObjectManager::FindGroup(const QString &Id) const
{
    // Each group is its own allocation, so the pointer stays good while further groups are added,
    // until ClearValues or Reset empties the list.
    for (const auto &g : FGroups)
        if (g->GroupId.compare(Id, Qt::CaseInsensitive) == 0)
            return g.get();
    return nullptr;
}

void TZynObjectManager::AddGroup(const TZynGroupInfo &Group)
{
    FGroups.push_back(std::make_unique<TZynGroupInfo>(Group));
}

Variant TZynObjectManager::GetReferenceValue(const QString &Reference, bool Raw)
{
    const auto [objectName, property] = splitReference(Reference);
    TZynNamedObject *object = FHolder->FindComponent(objectName);
    if (!object)
        throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(objectName));
    Variant value = object->GetProperty(property);
    // Only math variables are converted, and only with a problem to do it; otherwise the value is
    // returned just as the object gave it.
    if (object->ReferenceKind() == TZynReferenceKind::MathVariable && !Raw) {
        if (TZynProblem *p = GetProblem())
            value = Variant(p->ExpressionToMarkup(value.ToString()));
    }
    return value;
}

Variant TZynObjectManager::GetReferenceVariant(const QString &Reference)
{
    const auto [objectName, property] = splitReference(Reference);
    TZynNamedObject *object = FHolder->FindComponent(objectName);
    if (!object)
        throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(objectName));
    return object->GetPropertyVariant(property);
}

QString TZynObjectManager::GetReferenceText(const QString &Reference)
{
    const auto [objectName, property] = splitReference(Reference);
    TZynNamedObject *object = FHolder->FindComponent(objectName);
    if (!object)
        throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(objectName));
    return object->GetPropertyText(property);
}

// --- Review data --------------------------------------------------------------

void TZynObjectManager::SaveReviewData(XmlNode &Parent)
{
    for (int i = 0; i < GetObjectCount(); ++i) {
        TZynNamedObject *object = GetObject(i);
        // Marks where this object's output begins. If Parent ends with B and the object writes C
        // and D before failing, the cleanup starts after B; a null mark means Parent was empty,
        // and everything in it goes.
        const XmlNode before = Parent.lastChild();
        try {
            XmlNode data = object->SaveReviewData(Parent);
            if (data)
                data.setAttribute(QStringLiteral("name"), object->Name());
        } catch (const TarnwellError &e) {
            // Whatever the object wrote before it failed goes; the failure is
            // reported, so the data is not missing unnoticed.
            for (XmlNode n = before ? before.nextSibling() : Parent.firstChild(); n;) {
                // The sibling is fetched before the removal, because a node taken out of its
                // parent no longer leads to the next one.
                XmlNode next = n.nextSibling();
                n.remove();
                n = next;
            }
            if (TZynProblem *p = GetProblem())
                p->DebugLog(QStringLiteral("Error writing review data of object <%1>: %2").arg(object->Name(), e.message()));
        }
    }
}

void TZynObjectManager::LoadReviewData(const XmlNode &Element)
{
    ClearValues();
    for (const XmlNode &child : Element.childElements()) {
        const QString name = child.attribute(QStringLiteral("name"));
        if (name.isEmpty())
            continue;
        TZynNamedObject *object = FindObject(name);
        if (!object)
            continue;
        try {
            object->LoadReviewData(child);
        } catch (const TarnwellError &e) {
            // The object keeps its start state; the reader is told, so the
            // answer is not lost unnoticed.
            if (TZynProblem *p = GetProblem()) {
                const QString text = QStringLiteral("Error reading review data of object <%1>: %2").arg(object->Name(), e.message());
                p->DebugLog(text);
                p->Messages.append(QStringLiteral("[Error] ") + text);
            }
        }
    }
}

// --- Control records ---------------------------------------------------------------

TZynControlInfo *TZynObjectManager::FindControlInfo(const QWidget *Control) const
{
    // A record whose control is gone holds a null pointer, so without this test a null Control
    // would match that record.
    if (!Control)
        return nullptr;
    for (const auto &info : FControlInfos)
        if (info->Control.data() == Control)
            return info.get();
    return nullptr;
}

TZynControlInfo *TZynObjectManager::AddControlInfo(std::unique_ptr<TZynControlInfo> Info)
{
    if (!Info)
        return nullptr;
    // The control is read before the move below empties Info. The records are allocated one by
    // one, so the returned pointer survives growth of the list and ends only when the record is
    // dropped.
    FHolder->WatchControl(Info->Control.data());
    FControlInfos.push_back(std::move(Info));
    return FControlInfos.back().get();
}

void TZynObjectManager::ClearControlInfos()
{
    // The saved and set-aside socratic lists are left alone.
    FControlInfos.clear();
}

std::vector<std::unique_ptr<TZynControlInfo>> &TZynObjectManager::MakeSavedSocraticInfos()
{
    if (!FSavedSocratic)
        FSavedSocratic = std::make_unique<std::vector<std::unique_ptr<TZynControlInfo>>>();
    return *FSavedSocratic;
}

void TZynObjectManager::SetAsideSocratic()
{
    // Empty lists are not set aside, since TakeBackSocratic knows a list by the step of its first
    // record. The exchange leaves an existing but empty saved list.
    if (FSavedSocratic && !FSavedSocratic->empty())
        FAsideSocratic.push_back(std::exchange(*FSavedSocratic, {}));
}

bool TZynObjectManager::TakeBackSocratic(const TZynStep *Question)
{
    if (!Question)
        return false;
    // A set-aside list can have been emptied since by ControlDestroyed, so it is tested before its
    // first record is read.
    for (auto it = FAsideSocratic.begin(); it != FAsideSocratic.end(); ++it)
        if (!it->empty() && it->front()->Step == Question) {
            // The taken-back list replaces the saved one. With lists of Q1, Q2 and Q3 set aside,
            // asking for Q2 makes its records the saved ones, drops the entries of Q2 and Q3, and
            // leaves Q1.
            MakeSavedSocraticInfos() = std::move(*it);
            FAsideSocratic.erase(it, FAsideSocratic.end());
            return true;
        }
    return false;
}

void TZynObjectManager::ControlDestroyed(QObject *Control)
{
    // The QPointer of a record is already null when its control is being
    // destroyed; such records go too.
    auto gone = [Control](const std::unique_ptr<TZynControlInfo> &info) {
        // Control is only compared as an address and never used as a widget, because its
        // destruction may already be under way.
        return info->Control.isNull() || static_cast<QObject *>(info->Control.data()) == Control;
    };
    std::erase_if(FControlInfos, gone);
    if (FSavedSocratic)
        std::erase_if(*FSavedSocratic, gone);
    for (auto &aside : FAsideSocratic)
        std::erase_if(aside, gone);
}

// True as well when no record is graded, while AnyAnswered is false then; a caller that needs an
// answer to exist must ask both.
bool TZynObjectManager::AllAnswered() const
{
    // What nothing can be given to is never waited for.
    for (const auto &info : FControlInfos)
        if (info->Graded() && info->Object->TakesAnswer() && info->Object->IsEmpty(*info))
            return false;
    return true;
}

bool TZynObjectManager::AnyAnswered() const
{
    for (const auto &info : FControlInfos)
        if (info->Graded() && !info->Object->IsEmpty(*info))
            return true;
    return false;
}

// --- TZynObjectAccess ----------------------------------------------------------

std::optional<QString> TZynObjectManager::FindObjectName(const QString &Name) const
{
    // Gives the object's own spelling: asking for "abc" when "Abc" is held returns "Abc". The name
    // is taken whole, with no cut at a dot.
    if (const TZynNamedObject *object = FHolder->FindComponent(Name))
        return object->Name();
    return std::nullopt;
}

TZynReferenceKind TZynObjectManager::ReferenceKind(const QString &Object) const
{
    const TZynNamedObject *object = FHolder->FindComponent(Object);
    // A missing object reads as Other, so this result alone does not show that an object exists;
    // FindObjectName does.
    return object ? object->ReferenceKind() : TZynReferenceKind::Other;
}

bool TZynObjectManager::HasProperty(const QString &Object, const QString &Property) const
{
    TZynNamedObject *object = FHolder->FindComponent(Object);
    // For a missing object only the empty property counts as present.
    return object ? object->HasProperty(Property) : Property.isEmpty();
}

std::optional<QString> TZynObjectManager::GetPropertyText(const QString &Object, const QString &Property)
{
    TZynNamedObject *object = FHolder->FindComponent(Object);
    // A missing object is an ordinary answer here, whereas GetReferenceText raises for it.
    if (!object)
        return std::nullopt;
    return object->GetPropertyText(Property);
}

QString TZynObjectManager::GetVariableValueText(const QString &Object)
{
    TZynNamedObject *object = FHolder->FindComponent(Object);
    return object ? object->GetProperty(QString()).ToString() : QString();
}

QStringList TZynObjectManager::GetObjectKinds() const
{
    QStringList kinds;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const QString kind = GetObject(i)->ElementName();
        // Kinds that differ only in case count as one, and the spelling of the first object in the
        // list is kept.
        const bool known = std::any_of(kinds.cbegin(), kinds.cend(), [&](const QString &k) {
            return k.compare(kind, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            kinds.append(kind);
    }
    // No two entries are equal ignoring case by now, so the sorted order does not depend on the
    // order of the objects.
    std::sort(kinds.begin(), kinds.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return kinds;
}

/*
 * Puts the control of one chosen object where a text embeds a collection, and answers property
 * reads through that same choice. Select makes the choice anew at each call; SetupItem,
 * GetProperty and HasProperty all rest on it, while the control remembers which object it hosts,
 * so that SetupItem builds a new hosted control only when it must. FSelecting and FReentered link
 * nested Select calls and stop a choice that reads itself. ListAuthorData may set FEnumVarMissing,
 * which SetupItem, IsGraded and CheckAnswer read later. ListShowingLoops searches what choices and
 * collections can show for ways back to the start.
 */
#include "objects/ZynCollection.h"

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynMultChoice.h"
#include "platform/RichControlItem.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/ScopedCount.h"

#include <QResizeEvent>
#include <algorithm>
#include <map>
#include <set>

// --- TZynCollectionItem ----------------------------------------------------------------

TZynCollectionItem::TZynCollectionItem(TZynProblem *Problem) : FCond(std::make_unique<TZynExpression>(Problem))
{
    // A blank condition is the number 0: never true.
    FCond->EmptyAsZero = true;
}

TZynCollectionItem::~TZynCollectionItem() = default;

// --- TZynCollectionControl -------------------------------------------------------------

TZynCollectionControl::TZynCollectionControl(TZynCollection *Collection, const QString &Kind, QWidget *Parent)
    : QWidget(Parent), FCollection(Collection), FKind(Kind)
{
    setAutoFillBackground(false);
    resize(1, 1);
}

void TZynCollectionControl::Host(TZynNamedObject *Object, QWidget *Control)
{
    // The former control is deleted at once, so a pointer to it must not be used after this call.
    // Hosting the same control again keeps it.
    if (FHosted && FHosted != Control)
        delete FHosted.data();
    FHosted = Control;
    FObject = Object;
    if (Control) {
        // As a child the control is owned by this widget. Qt hides a widget whose parent changes,
        // which is why FitHosted ends with show().
        Control->setParent(this);
        Control->move(0, 0);
        Control->installEventFilter(this);
    }
}

void TZynCollectionControl::FitHosted()
{
    QWidget *hosted = FHosted.data();
    if (!hosted)
        return;
    // A label is fitted to its content first, because the steps below copy its size.
    if (auto *label = dynamic_cast<TZynEqLabel *>(hosted))
        label->FitContent();
    // With the text's width at 500 and a hosted control of 120 by 40, the hosted control becomes
    // 500 by 40 and the collection takes only the height 40 from it.
    if (FFullWidth)
        hosted->resize(width(), hosted->height());
    // Called directly rather than left to eventFilter, since Qt holds back the resize event of a
    // hidden widget until it is shown.
    FollowHosted();
    hosted->show();
}

void TZynCollectionControl::FollowHosted()
{
    // Spanning the text, the width is the collection's own and is left alone; otherwise both sides
    // come from the hosted control. Resizing to an equal size sends no event in Qt, so this and
    // resizeEvent do not call each other without end.
    if (QWidget *hosted = FHosted.data())
        resize(FFullWidth ? width() : hosted->width(), hosted->height());
}

bool TZynCollectionControl::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize && Watched == FHosted.data())
        FollowHosted();
    // The event is only watched, not consumed: the hosted control still gets it.
    return QWidget::eventFilter(Watched, Event);
}

void TZynCollectionControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // A hosted control that spans the text follows the collection's width.
    if (FFullWidth && FHosted && FHosted->width() != width())
        FHosted->resize(width(), FHosted->height());
}

std::optional<int> TZynCollectionControl::baselineDescent() const
{
    // The cast gives null both when nothing is hosted and when the hosted widget has no baseline
    // to offer, so either case ends in nullopt.
    if (auto *embedded = dynamic_cast<RichEmbeddedWidget *>(FHosted.data()))
        return embedded->baselineDescent();
    return std::nullopt;
}

std::optional<QString> TZynCollectionControl::shownText() const
{
    if (auto *embedded = dynamic_cast<RichEmbeddedWidget *>(FHosted.data()))
        return embedded->shownText();
    return std::nullopt;
}

// --- TZynCollection ----------------------------------------------------------------------

TZynCollection::TZynCollection(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("collection");
}

TZynCollection::~TZynCollection() = default;

void TZynCollection::Clear()
{
    TZynNamedObject::Clear();
    // Only the entries are dropped here. The names, the mode and FEnumVarMissing are each assigned
    // anew by LoadFromXML.
    FItems.clear();
}

void TZynCollection::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FDefObj = Element.attribute(QStringLiteral("defobj"));
    FEnumVar = Element.attribute(QStringLiteral("enumvar"));
    FConditional = AttrToBool(Element.attributeValue(u"conditional"), false);
    // A mark left by an earlier load must not outlive it, as ListAuthorData only ever sets it.
    FEnumVarMissing = false;
    for (const XmlNode &child : Element.childElements()) {
        if (child.name().compare(QLatin1String("object"), Qt::CaseInsensitive) != 0)
            continue;
        auto item = std::make_unique<TZynCollectionItem>(Problem());
        item->FName = child.attribute(QStringLiteral("name"));
        item->FCond->SetText(child.attribute(QStringLiteral("cond")));
        FItems.push_back(std::move(item));
    }
}

void TZynCollection::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("defobj"), FDefObj);
    Element.setAttribute(QStringLiteral("enumvar"), FEnumVar);
    // Left out when off, which is what the load assumes for a missing attribute. The entries'
    // conditions below are written in either mode, so they survive while the enumeration variable
    // does the choosing.
    if (FConditional)
        Element.setAttribute(QStringLiteral("conditional"), QStringLiteral("yes"));
    for (const auto &item : FItems) {
        XmlNode node = Element.appendElement(QStringLiteral("object"));
        node.setAttribute(QStringLiteral("name"), item->FName);
        node.setAttribute(QStringLiteral("cond"), item->FCond->Text());
    }
}

// Finds the object by number or by condition, then turns down what a collection may not show.
// Failures come back in two ways: a null result with Reason filled, or, for a condition that fails
// to evaluate, an exception.
TZynNamedObject *TZynCollection::Select(QString &Reason)
{
    Reason.clear();
    const QString reentry = QStringLiteral("Collection %1 is reached again while it chooses its object.").arg(Name());
    // A choice that reads the collection itself would choose without end.
    if (FSelecting > 0) {
        // The flag tells the outer call, still waiting for its variable or condition, that the
        // failure it catches came from here and not from an ordinary error.
        FReentered = true;
        throw TarnwellError(reentry);
    }
    // Reached by the outermost call alone, since a nested one has thrown above; it therefore
    // cannot wipe out the mark a nested call has just made.
    FReentered = false;
    // FSelecting has to be back at 0 on each way out, by return or by exception, or later choices
    // would be refused as nested.
    const ScopedCount guard(FSelecting);
    TZynProblem *problem = Problem();
    auto find = [problem](const QString &Name) { return problem ? problem->FindObject(Name) : nullptr; };
    TZynNamedObject *chosen = nullptr;
    if (!FConditional) {
        int value = 0;
        // A missing problem takes the same way as a variable that cannot be read as an integer:
        // both end in the catch below with a reason, not an exception.
        try {
            if (!problem)
                throw TarnwellError(QStringLiteral("no problem"));
            value = problem->GetVariableValue(FEnumVar).ToInt32();
        } catch (const std::exception &) {
            Reason = FReentered ? reentry : QStringLiteral("Error obtaining integer value of enumeration variable.");
            return nullptr;
        }
        // The number counts from 1: with three entries, 1 takes FItems[0] and 3 takes FItems[2],
        // while 0, 4 or -1 goes to the default object. An entry whose name is not found does not
        // fall back to the default.
        if (value >= 1 && value <= ItemCount()) {
            const QString &name = FItems[std::size_t(value - 1)]->FName;
            chosen = find(name);
            if (!chosen)
                Reason = QStringLiteral("No object named ") + name + QLatin1Char('.');
        } else {
            chosen = find(FDefObj);
            if (!chosen)
                Reason = QStringLiteral("No default object named ") + FDefObj + QLatin1Char('.');
        }
    } else {
        for (const auto &item : FItems) {
            bool holds = false;
            try {
                holds = VarEquals(item->FCond->Evaluate(), Variant(true));
            } catch (const std::exception &) {
                // Only the reading of itself is turned into a reason; another failure goes on to
                // the caller and ends the choice, even if a later entry would hold.
                if (!FReentered)
                    throw;
                Reason = reentry;
                return nullptr;
            }
            if (holds) {
                // An earlier entry may have left a reason about a missing default, which no longer
                // matters once a condition holds.
                Reason.clear();
                chosen = find(item->FName);
                if (!chosen)
                    Reason = QStringLiteral("No object named ") + item->FName + QLatin1Char('.');
                break;
            }
            // The default is looked up once, at the first entry that does not hold, and kept for
            // the time being. With conditions false, false, true it is found at the first entry,
            // left alone at the second and replaced at the third. If the third entry's object is
            // not found, the result is none, not the default.
            if (!chosen && Reason.isEmpty()) {
                chosen = find(FDefObj);
                if (!chosen)
                    Reason = QStringLiteral("No default object named ") + FDefObj + QLatin1Char('.');
            }
        }
    }
    if (!chosen)
        return nullptr;
    // Since a collection is never returned, HostedObject() equal to the collection itself can
    // stand for a control that shows no object.
    if (dynamic_cast<TZynCollection *>(chosen)) {
        Reason = QStringLiteral("Reference can not be another collection.");
        return nullptr;
    }
    if (!chosen->IsOutputObject()) {
        Reason = QStringLiteral("Reference can only be an output object.");
        return nullptr;
    }
    return chosen;
}

QWidget *TZynCollection::CreateControl(QWidget *, const QStringList &, const QString &Kind)
{
    // The control starts out empty; SetupItem fills it, because the choice can differ from one
    // layout to the next.
    return new TZynCollectionControl(this, Kind);
}

void TZynCollection::SetupItem(QWidget *View, RichControlItem &Item)
{
    auto *control = dynamic_cast<TZynCollectionControl *>(Item.Control ? Item.Control->widget() : nullptr);
    if (!control)
        return;
    // A condition that cannot be evaluated goes to the caller.
    QString reason;
    // Done before the control is touched: when a condition raises, what was hosted before is still
    // in place.
    TZynNamedObject *object = Select(reason);
    if (object) {
        // The same object keeps its control and the state in it. The second test covers a hosted
        // control destroyed elsewhere, whose QPointer has become null.
        if (object != control->HostedObject() || !control->Hosted()) {
            QWidget *hosted = object->CreateControl(View, QStringList(), control->Kind());
            control->Host(object, hosted);
            if (!object->StaysEnabledInCollection())
                control->setEnabled(false);
        }
        QWidget *hosted = control->Hosted();
        if (hosted) {
            // The item is lent to the object while it lays its control out,
            // and always given back.
            std::unique_ptr<RichControl> own = std::move(Item.Control);
            // The object's SetupItem expects its own control in the item, not the collection's, so
            // a wrapper around the hosted widget stands in for the call.
            Item.Control = std::make_unique<RichWidgetControl>(hosted);
            struct GiveBack {
                RichControlItem &item;
                std::unique_ptr<RichControl> &own;
                ~GiveBack()
                {
                    // The wrapper must let go of the widget before the next line destroys it,
                    // because the widget belongs to the collection's control. As a destructor this
                    // also runs when the object's SetupItem throws.
                    if (auto *lent = dynamic_cast<RichWidgetControl *>(item.Control.get()))
                        lent->release();
                    item.Control = std::move(own);
                }
            } giveBack{Item, own};
            object->SetupItem(View, Item);
        }
        // Read after the object's SetupItem, which may have changed the item's width, and before
        // FitHosted, which depends on the flag.
        control->SetFullWidth(Item.WidthPercent > 0);
    } else if (FEnumVarMissing) {
        // Its variable is an author's slip, told at load: the place shows
        // nothing rather than an error the student cannot act on.
        auto *nothing = new QWidget();
        nothing->resize(0, 0);
        // Hosted under the collection's own name, so a later successful choice sees a different
        // object and builds its control. FitHosted then shrinks the place to 0 by 0.
        control->Host(this, nothing);
        control->SetFullWidth(false);
    } else {
        auto *label = new TZynEqLabel();
        TZynProblem *problem = Problem();
        if (problem) {
            label->EqDocument().SetSIComma(problem->SICommaFormatting);
            label->EqDocument().SetSICommaChar(problem->SICommaChar);
            label->EqDocument().SetSICommaDecimal(problem->SICommaDecimal);
            label->EqDocument().SetFontMetricsSource(&problem->GetFontMetrics());
        }
        label->EqDocument().SetInterpretFunctions(false);
        label->SetTransparent(true);
        label->SetAutoSize(true);
        // If the label refuses the text, it is set as error text instead, so the place still reads
        // as an error.
        try {
            label->SetText(QStringLiteral("!ERROR"));
        } catch (const TarnwellError &) {
            label->SetErrorText(QStringLiteral("!ERROR"));
        }
        label->setToolTip(reason);
        // A fresh label replaces the old one at each layout, which keeps the hint in step with the
        // latest reason.
        control->Host(this, label);
        control->SetFullWidth(false);
    }
    control->FitHosted();
}

Variant TZynCollection::GetProperty(const QString &Name)
{
    QString reason;
    // A condition that fails, or a choice that reads the collection itself,
    // is an evaluation error of the reading expression.
    TZynNamedObject *object = Select(reason);
    // A null object alone is no error here, as the choice may just have found nothing to show.
    // FReentered picks out the one null result that has to fail the reading expression.
    if (!object && FReentered)
        throw TarnwellError(reason);
    if (object)
        return object->GetProperty(Name);
    // Nothing shown: the reference stands for itself, other reads give nothing.
    return Name.isEmpty() ? Variant(GetValueText()) : Variant();
}

bool TZynCollection::HasProperty(const QString &Name)
{
    // True even when nothing can be shown, in keeping with GetProperty, which then gives the
    // reference itself.
    if (Name.isEmpty())
        return true;
    try {
        QString reason;
        TZynNamedObject *object = Select(reason);
        return object && object->HasProperty(Name);
    } catch (const std::exception &) {
        // A failing condition counts as not having the property, so asking for a name never
        // raises, unlike reading it.
        return false;
    }
}

void TZynCollection::ListAuthorData(TZynAuthorData &Data)
{
    // Needs no choice to be made: it follows the names as written, whichever entry would be shown
    // at the moment.
    ListShowingLoops(*this, Data);
    TZynProblem *problem = Problem();
    // An object, or an object's property ("A.value").
    const auto isObject = [problem](const QString &Reference) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(Reference, object, kind);
        return problem && problem->FindObject(object);
    };
    // Conditional mode reads no enumeration variable, so nothing in this branch sets
    // FEnumVarMissing, and such a collection is never graded.
    if (FConditional) {
        for (int i = 0; i < ItemCount(); ++i)
            Data.Expression(QStringLiteral("%1 object %2 cond").arg(Name()).arg(i + 1), *FItems[std::size_t(i)]->FCond);
    } else if (FEnumVar.trimmed().isEmpty()) {
        Data.Statement(QStringLiteral("%1 enumvar").arg(Name()), QStringLiteral("is not given: no entry can be chosen"),
                       [this] { FEnumVarMissing = true; });
    } else if (FEnumVar.trimmed().compare(Name(), Qt::CaseInsensitive) == 0) {
        // Its number would be what it shows, which is chosen by its number.
        Data.Item(QStringLiteral("%1 enumvar").arg(Name()), FEnumVar,
                  [](const QString &) { return QStringLiteral("names the collection itself: no entry can be chosen"); },
                  [this] { FEnumVarMissing = true; });
    } else {
        Data.Name(QStringLiteral("%1 enumvar").arg(Name()), FEnumVar, QStringLiteral("variable of the problem"),
                  isObject, [this] { FEnumVarMissing = true; });
    }
    // Names are listed in both modes, and also for entries the present variable values would not
    // choose.
    for (int i = 0; i < ItemCount(); ++i)
        Data.Name(QStringLiteral("%1 object %2").arg(Name()).arg(i + 1), FItems[std::size_t(i)]->FName,
                  QStringLiteral("object of the problem"), isObject);
    Data.Name(QStringLiteral("%1 defobj").arg(Name()), FDefObj, QStringLiteral("object of the problem"), isObject);
}

namespace {

// An object a choice's answer or a collection's entry shows: where it is
// named ("answer 1", "object 2", "defobj") and the reference as written.
struct TShown {
    QString Where;
    QString Reference;
    // The choice's answer that shows it; none for a collection's.
    TZynMCAnswer *Answer = nullptr;
};

// A position in the returned list serves as the number of a reference in ListShowingLoops, so one
// list must be kept for a whole search. An object that is neither choice nor collection gives an
// empty list, and the search ends there.
std::vector<TShown> shownBy(TZynNamedObject &Object)
{
    std::vector<TShown> shown;
    if (auto *choice = dynamic_cast<TZynMultChoice *>(&Object)) {
        // Each control of an answer is a reference of its own, so an answer with two controls adds
        // two entries with the same place name.
        for (int i = 0; i < choice->AnswerCount(); ++i)
            for (const QString &reference : choice->Answer(i).FControls)
                shown.push_back({QStringLiteral("answer %1").arg(i + 1), reference, &choice->Answer(i)});
    } else if (auto *collection = dynamic_cast<TZynCollection *>(&Object)) {
        for (int i = 0; i < collection->ItemCount(); ++i)
            shown.push_back({QStringLiteral("object %1").arg(i + 1), collection->Item(i).FName});
        if (!collection->DefObj().trimmed().isEmpty())
            shown.push_back({QStringLiteral("defobj"), collection->DefObj()});
    }
    return shown;
}

} // namespace

// For each reference of Start, a breadth-first search runs from the object it shows until it meets
// Start again. The way is then rebuilt from cameFrom, reported, and its answers marked.
void ListShowingLoops(TZynNamedObject &Start, TZynAuthorData &Data)
{
    TZynProblem *problem = Start.Problem();
    if (!problem)
        return;
    // A reference to a property, such as "A.value", leads to the object A; a name that is not
    // found gives null and is passed over.
    const auto target = [problem](const QString &Reference) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(Reference, object, kind);
        return problem->FindObject(object.trimmed());
    };
    // The objects in document order, for the first of a loop.
    const auto order = [problem](TZynNamedObject *Object) {
        for (int i = 0; i < problem->ObjectManager->GetObjectCount(); ++i)
            if (problem->ObjectManager->GetObject(i) == Object)
                return i;
        return -1;
    };
    // One step of a way: the object left behind and the position, in its list from edges, of the
    // reference that leads on.
    struct TStep {
        TZynNamedObject *From;
        int Index;
    };
    std::map<TZynNamedObject *, std::vector<TShown>> shown;
    // Lists are made once per object and kept. References to them, such as own and next, stay
    // valid while more are added, because std::map does not move its elements.
    const auto edges = [&](TZynNamedObject *Object) -> const std::vector<TShown> & {
        auto it = shown.find(Object);
        if (it == shown.end())
            it = shown.emplace(Object, shownBy(*Object)).first;
        return it->second;
    };
    const std::vector<TShown> &own = edges(&Start);
    std::set<std::set<std::pair<TZynNamedObject *, int>>> told;
    for (int e = 0; e < int(own.size()); ++e) {
        TZynNamedObject *first = target(own[std::size_t(e)].Reference);
        if (!first)
            continue;
        // The shortest way from the object shown back to Start.
        std::map<TZynNamedObject *, TStep> cameFrom{{first, {&Start, e}}};
        std::vector<TZynNamedObject *> queue{first};
        bool found = first == &Start;
        for (std::size_t q = 0; q < queue.size() && !found; ++q) {
            const std::vector<TShown> &next = edges(queue[q]);
            for (int n = 0; n < int(next.size()) && !found; ++n) {
                TZynNamedObject *to = target(next[std::size_t(n)].Reference);
                // An object already reached keeps its first way in, which is the shortest. This
                // also ends the search in a ring that does not pass through Start.
                if (!to || (to != &Start && cameFrom.count(to)))
                    continue;
                cameFrom[to] = {queue[q], n};
                if (to == &Start)
                    found = true;
                else
                    queue.push_back(to);
            }
        }
        if (!found)
            continue;
        std::vector<TStep> way;
        // Walks backwards from Start and puts each step in front, so the way reads forwards. Say
        // answer 1 of Q shows C, and C's second entry is Q: cameFrom holds C from Q, 0 and Q from
        // C, 1, and the path reads "Q answer 1 → C object 2 → Q".
        for (TZynNamedObject *at = &Start;;) {
            const TStep step = cameFrom.at(at);
            way.insert(way.begin(), step);
            at = step.From;
            if (at == &Start)
                break;
        }
        // Told at the loop's first object only, once.
        const int at = order(&Start);
        if (std::any_of(way.begin(), way.end(), [&](const TStep &S) { return order(S.From) < at; }))
            continue;
        std::set<std::pair<TZynNamedObject *, int>> loop;
        for (const TStep &step : way)
            loop.insert({step.From, step.Index});
        if (!told.insert(loop).second)
            continue;
        QStringList path;
        for (const TStep &step : way)
            path.append(step.From->Name() + QLatin1Char(' ') + edges(step.From)[std::size_t(step.Index)].Where);
        path.append(Start.Name());
        const bool itself = first == &Start, choice = dynamic_cast<TZynMultChoice *>(&Start) != nullptr;
        std::vector<TZynMCAnswer *> answers;
        for (const TStep &step : way)
            if (TZynMCAnswer *answer = edges(step.From)[std::size_t(step.Index)].Answer)
                answers.push_back(answer);
        // Both functions passed here hold local variables by reference, so they may only be called
        // before Data.Item returns.
        Data.Item(
            Start.Name() + QLatin1Char(' ') + own[std::size_t(e)].Where, own[std::size_t(e)].Reference,
            [&](const QString &) {
                if (itself)
                    return choice ? QStringLiteral("is the choice itself: an answer cannot show its own choice (the "
                                                   "page shows !ERROR there)")
                                  : QStringLiteral("is the collection itself: it cannot show itself (the page shows "
                                                   "!ERROR there)");
                return QStringLiteral("leads round to %1 again (%2): an object cannot show itself (the page shows "
                                      "!ERROR there)")
                    .arg(Start.Name(), path.join(QStringLiteral(" \u2192 ")));
            },
            [&answers] {
                // Marks the answers of all choices on the way, not just those of Start, since the
                // loop is reported only once.
                for (TZynMCAnswer *answer : answers)
                    answer->FLoops = true;
            });
    }
}

bool TZynCollection::IsGraded(TZynControlInfo &Info)
{
    // Only a place that embeds the collection by its plain name counts; one that asks for a kind
    // does not.
    return FEnumVarMissing && Info.Kind.isEmpty();
}

int TZynCollection::CheckAnswer(TZynControlInfo &Info)
{
    if (!IsGraded(Info))
        return TZynNamedObject::CheckAnswer(Info);
    return NotCheckable(QStringLiteral("collection %1 has no enumeration variable").arg(Name()));
}

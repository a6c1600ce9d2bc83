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
#include "platform/RichControlItem.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/ScopedCount.h"

#include <QResizeEvent>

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
    if (FHosted && FHosted != Control)
        delete FHosted.data();
    FHosted = Control;
    FObject = Object;
    if (Control) {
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
    if (auto *label = dynamic_cast<TZynEqLabel *>(hosted))
        label->FitContent();
    if (FFullWidth)
        hosted->resize(width(), hosted->height());
    FollowHosted();
    hosted->show();
}

void TZynCollectionControl::FollowHosted()
{
    if (QWidget *hosted = FHosted.data())
        resize(FFullWidth ? width() : hosted->width(), hosted->height());
}

bool TZynCollectionControl::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize && Watched == FHosted.data())
        FollowHosted();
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
    FItems.clear();
}

void TZynCollection::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FDefObj = Element.attribute(QStringLiteral("defobj"));
    FEnumVar = Element.attribute(QStringLiteral("enumvar"));
    FConditional = AttrToBool(Element.attributeValue(u"conditional"), false);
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
    if (FConditional)
        Element.setAttribute(QStringLiteral("conditional"), QStringLiteral("yes"));
    for (const auto &item : FItems) {
        XmlNode node = Element.appendElement(QStringLiteral("object"));
        node.setAttribute(QStringLiteral("name"), item->FName);
        node.setAttribute(QStringLiteral("cond"), item->FCond->Text());
    }
}

TZynNamedObject *TZynCollection::Select(QString &Reason)
{
    Reason.clear();
    const QString reentry = QStringLiteral("Collection %1 is reached again while it chooses its object.").arg(Name());
    // A choice that reads the collection itself would choose without end.
    if (FSelecting > 0) {
        FReentered = true;
        throw TarnwellError(reentry);
    }
    FReentered = false;
    const ScopedCount guard(FSelecting);
    TZynProblem *problem = Problem();
    auto find = [problem](const QString &Name) { return problem ? problem->FindObject(Name) : nullptr; };
    TZynNamedObject *chosen = nullptr;
    if (!FConditional) {
        int value = 0;
        try {
            if (!problem)
                throw TarnwellError(QStringLiteral("no problem"));
            value = problem->GetVariableValue(FEnumVar).ToInt32();
        } catch (const std::exception &) {
            Reason = FReentered ? reentry : QStringLiteral("Error obtaining integer value of enumeration variable.");
            return nullptr;
        }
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
                if (!FReentered)
                    throw;
                Reason = reentry;
                return nullptr;
            }
            if (holds) {
                Reason.clear();
                chosen = find(item->FName);
                if (!chosen)
                    Reason = QStringLiteral("No object named ") + item->FName + QLatin1Char('.');
                break;
            }
            if (!chosen && Reason.isEmpty()) {
                chosen = find(FDefObj);
                if (!chosen)
                    Reason = QStringLiteral("No default object named ") + FDefObj + QLatin1Char('.');
            }
        }
    }
    if (!chosen)
        return nullptr;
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
    return new TZynCollectionControl(this, Kind);
}

void TZynCollection::SetupItem(QWidget *View, RichControlItem &Item)
{
    auto *control = dynamic_cast<TZynCollectionControl *>(Item.Control ? Item.Control->widget() : nullptr);
    if (!control)
        return;
    // A condition that cannot be evaluated goes to the caller.
    QString reason;
    TZynNamedObject *object = Select(reason);
    if (object) {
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
            Item.Control = std::make_unique<RichWidgetControl>(hosted);
            struct GiveBack {
                RichControlItem &item;
                std::unique_ptr<RichControl> &own;
                ~GiveBack()
                {
                    if (auto *lent = dynamic_cast<RichWidgetControl *>(item.Control.get()))
                        lent->release();
                    item.Control = std::move(own);
                }
            } giveBack{Item, own};
            object->SetupItem(View, Item);
        }
        control->SetFullWidth(Item.WidthPercent > 0);
    } else if (FEnumVarMissing) {
        // Its variable is an author's slip, told at load: the place shows
        // nothing rather than an error the student cannot act on.
        auto *nothing = new QWidget();
        nothing->resize(0, 0);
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
        try {
            label->SetText(QStringLiteral("!ERROR"));
        } catch (const TarnwellError &) {
            label->SetErrorText(QStringLiteral("!ERROR"));
        }
        label->setToolTip(reason);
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
    if (!object && FReentered)
        throw TarnwellError(reason);
    if (object)
        return object->GetProperty(Name);
    // Nothing shown: the reference stands for itself, other reads give nothing.
    return Name.isEmpty() ? Variant(GetValueText()) : Variant();
}

bool TZynCollection::HasProperty(const QString &Name)
{
    if (Name.isEmpty())
        return true;
    try {
        QString reason;
        TZynNamedObject *object = Select(reason);
        return object && object->HasProperty(Name);
    } catch (const std::exception &) {
        return false;
    }
}

void TZynCollection::ListAuthorData(TZynAuthorData &Data)
{
    TZynProblem *problem = Problem();
    // An object, or an object's property ("A.value").
    const auto isObject = [problem](const QString &Reference) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(Reference, object, kind);
        return problem && problem->FindObject(object);
    };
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
    for (int i = 0; i < ItemCount(); ++i)
        Data.Name(QStringLiteral("%1 object %2").arg(Name()).arg(i + 1), FItems[std::size_t(i)]->FName,
                  QStringLiteral("object of the problem"), isObject);
    Data.Name(QStringLiteral("%1 defobj").arg(Name()), FDefObj, QStringLiteral("object of the problem"), isObject);
}

bool TZynCollection::IsGraded(TZynControlInfo &Info)
{
    return FEnumVarMissing && Info.Kind.isEmpty();
}

int TZynCollection::CheckAnswer(TZynControlInfo &Info)
{
    if (!IsGraded(Info))
        return TZynNamedObject::CheckAnswer(Info);
    return NotCheckable(QStringLiteral("collection %1 has no enumeration variable").arg(Name()));
}

/*
 * Gives problem objects their shared behaviour: naming, ownership of on-page controls, reading and
 * writing as XML, copying, and the fallbacks a kind may override. A new name is checked by the
 * holder before it is stored, and the problem then renames the references. Assign runs through
 * SaveToStream and LoadFromStream, so a copy carries what the kind's SaveToXML writes and its
 * LoadFromXML reads. The holder, the problem and the registry entry may each be null, and the
 * methods here test for that before using them.
 */
#include "engine/ZynNamedObject.h"

#include "engine/ZynElement.h"
#include "engine/ZynObjectRegistry.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectHolder.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/RichControlItem.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <functional>
#include <typeinfo>

TZynNamedObject::TZynNamedObject(TZynObjectHolder *Owner) : FOwner(Owner) {}

TZynNamedObject::~TZynNamedObject()
{
    // A control that Qt has already destroyed, for instance together with its parent view, has
    // left a null QPointer here, and deleting null does nothing.
    for (const QPointer<QWidget> &control : FControls)
        delete control.data();
}

void TZynNamedObject::SetupItem(QWidget *View, RichControlItem &Item)
{
    // Starts at 0 for an UpdateControl that leaves it alone; the control handed over may be null
    // when the item has none.
    int shift = 0;
    UpdateControl(View, Item.Control ? Item.Control->widget() : nullptr, shift);
    Item.VShift = shift;
    Item.VShiftAbs = true;
}

bool TZynNamedObject::IsValidName(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    // Plain ASCII ranges rather than QChar::isLetter, which would also accept accented and other
    // letters. "S1" and "_a" pass; "1S" and "S-1" do not.
    auto letter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || c == QLatin1Char('_');
    };
    if (!letter(Name[0]))
        return false;
    for (QChar c : Name)
        if (!letter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    return true;
}

void TZynNamedObject::SetName(const QString &NewName)
{
    // An exact comparison, so "s1" to "S1" counts as a change and goes through all the steps
    // below.
    if (NewName == FName)
        return;
    if (!NewName.isEmpty() && !IsValidName(NewName))
        throw TarnwellError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    // Must come before FName changes: when it throws, the object still has its old name and nobody
    // has been told of a new one.
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    const QString oldName = FName;
    FName = NewName;
    if (FOwner)
        FOwner->NameChanged(this, oldName, NewName);
    // A first name has no references to rename, so an empty old name skips this.
    if (!oldName.isEmpty() && FProblem && FProblem->ObjectManager)
        FProblem->RenameObject(oldName, NewName);
}

int TZynNamedObject::GetPoints()
{
    return Points > 0 ? Points : GetDefaultPoints();
}

int TZynNamedObject::GetDefaultMaxTries() const
{
    // Indexed by the number of the problem type, so the order must match that enumeration; a type
    // outside 0 to 3 gets the exercise's entry.
    static constexpr int tries[] = {3, 2, 3, 2};
    if (!FProblem)
        return tries[zynExercise];
    const int type = int(FProblem->ProblemType);
    return type >= 0 && type < 4 ? tries[type] : tries[zynExercise];
}

TZynObjectManager *TZynNamedObject::GetObjectManager() const
{
    return FProblem ? FProblem->ObjectManager.get() : nullptr;
}

QWidget *TZynNamedObject::CreateControlFor(QWidget *View, const QStringList &Params, const QString &Kind)
{
    QWidget *control = CreateControl(View, Params, Kind);
    // A kind without a control for this face gives null, which is passed back without being named
    // or recorded.
    if (control) {
        // Named after the object (and the face shown, if not the object's
        // own), so that scripts and tests find what a student sees by name.
        control->setObjectName(Kind.isEmpty() ? FName : FName + QLatin1Char('.') + Kind);
        control->setProperty(ControlKindProperty, ElementName());
        // Controls of earlier displays that are gone make room first.
        std::erase_if(FControls, [](const QPointer<QWidget> &c) { return c.isNull(); });
        FControls.emplace_back(control);
    }
    return control;
}

void TZynNamedObject::SaveToStream(QIODevice &Stream)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(ElementName());
    SaveToXML(root);
    const QByteArray text = doc.toXml();
    // A short write counts as a failure too, not just the -1 of an error, since a truncated
    // document could not be loaded again.
    if (Stream.write(text) != text.size())
        throw TarnwellError(QStringLiteral("Cannot write object %1: %2").arg(FName, Stream.errorString()));
}

void TZynNamedObject::LoadFromStream(QIODevice &Stream)
{
    // Runs before the parsing, so whatever the kind's Clear drops is gone even when the document
    // turns out to be unusable.
    Clear();
    XmlParser parser;
    parser.setIssueHandler([this](const XmlParseIssue &issue) { DoValidationError(issue); });
    // The list is made ready before parsing because the issue handler adds to it; after a load
    // without issues it exists and is empty, unlike before the first load.
    if (FMessages)
        FMessages->clear();
    else
        FMessages.emplace();
    const XmlDocument doc = parser.parse(Stream);
    const XmlNode root = doc.documentElement();
    // An empty document has no root and ends here as well.
    if (!root || root.name().compare(ElementName(), Qt::CaseInsensitive) != 0) {
        const QString text = QStringLiteral("Root element is not a ") + ElementName();
        FMessages->append(QStringLiteral("[Error] ") + text);
        throw TZynParseException(text);
    }
    LoadFromXML(root);
}

bool TZynNamedObject::CanAssignFrom(const TZynNamedObject &Source) const
{
    // The class alone does not decide, because TypeName is a field and two objects of one class
    // can differ in it.
    return typeid(Source) == typeid(*this) && Source.TypeName == TypeName && Source.ElementName() == ElementName();
}

bool TZynNamedObject::IsSettled()
{
    const TZynProblem *problem = Problem();
    return IsFinished() && !(problem && (problem->Preview || problem->Printing));
}

void TZynNamedObject::Assign(TZynNamedObject &Source)
{
    if (&Source == this || !CanAssignFrom(Source))
        return;
    // Done before loading, so that lines reported while reading reach the problem's list. An
    // object that already has a problem keeps it.
    if (!FProblem)
        SetProblem(Source.FProblem);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Source.SaveToStream(buffer);
    // Writing left the position at the end of the buffer; without going back the load would find
    // nothing to read.
    buffer.seek(0);
    LoadFromStream(buffer);
}

QString TZynNamedObject::GetValueText()
{
    return QStringLiteral("~") + FName;
}

void TZynNamedObject::AddMessage(const QString &Line)
{
    if (!FMessages)
        FMessages.emplace();
    FMessages->append(Line);
    // The author reads the problem's list; a copy of the object made later
    // (for printing, say) reads the same element and adds nothing new there.
    if (FProblem && !FProblem->Messages.contains(Line))
        FProblem->Messages.append(Line);
}

void TZynNamedObject::DoValidationError(const XmlParseIssue &Error)
{
    AddMessage(QStringLiteral("[Validate Error] ") + LineOf(Error.line) + Error.message);
    AddMessage(Error.sourceText);
}

void TZynNamedObject::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
}

void TZynNamedObject::LoadFromXML(const XmlNode &Element)
{
    Comments = Element.attribute(QStringLiteral("comments"));
    Common = AttrToBool(Element.attributeValue(u"common"), false);
    Points = AttrToInt(NumberAttr(Element, "points", TNumberReading::Integer, true), 0);
    // Kept as written, since Points cannot show what the author typed; ListCountAuthorData judges
    // these texts later.
    FPointsText = Element.attribute(QStringLiteral("points"));
    FMaxTriesText = Element.attribute(QStringLiteral("maxtries"));
}

void TZynNamedObject::ListCountAuthorData(TZynAuthorData &Data)
{
    // A count that cannot be read, or is less than 0, is taken as none: the
    // problem's tries, the kind's points. Most objects give neither and list
    // nothing.
    const auto count = [&](const char *Attribute, const QString &Text, std::function<QString()> Used) {
        if (Text.isEmpty())
            return;
        // The check returns an empty string for a usable count and otherwise the complaint. Used
        // is a function, so the fallback is worded only when there is a complaint. The lambdas
        // capture this, so the object must exist whenever they run.
        Data.Item(
            [this, Attribute] { return QStringLiteral("%1 %2").arg(Name(), QLatin1String(Attribute)); }, Text,
            [Used = std::move(Used)](const QString &Text) -> QString {
                const QString t = Text.trimmed();
                if (t.isEmpty())
                    return {};
                const std::optional<int> n = TextToInt(t);
                if (!n)
                    return QStringLiteral("is not a whole number%1; %2").arg(ExponentInWholeNumber(t), Used());
                // With the base's default of 1 point, "-2" gives "is less than 0; 1 is used",
                // while "0" passes without complaint.
                if (*n < 0)
                    return QStringLiteral("is less than 0; %1").arg(Used());
                return {};
            },
            {}, true);
    };
    count("maxtries", FMaxTriesText, [] { return QStringLiteral("the problem's tries are used"); });
    count("points", FPointsText, [this] { return QStringLiteral("%1 is used").arg(GetDefaultPoints()); });
}

QList<QPair<QString, QString>> TZynNamedObject::BaseAttributes() const
{
    QList<QPair<QString, QString>> attributes;
    QString comments = Comments;
    comments.remove(QLatin1Char('\r'));
    comments = comments.trimmed();
    if (!comments.isEmpty())
        attributes.append({QStringLiteral("comments"), comments});
    if (Common)
        attributes.append({QStringLiteral("common"), QStringLiteral("1")});
    // A negative count is written as well, although GetPoints treats it as not set.
    if (Points != 0)
        attributes.append({QStringLiteral("points"), QString::number(Points)});
    return attributes;
}

void TZynNamedObject::SaveToXML(XmlNode &Element)
{
    for (const auto &[name, value] : BaseAttributes())
        Element.setAttribute(name, value);
}

XmlNode TZynNamedObject::SaveReviewData(XmlNode &)
{
    return {};
}

QString TZynNamedObject::ReviewValue(TZynControlInfo &Info)
{
    StoreResponse(Info);
    // A scratch document gives SaveReviewData a parent to append to. Only the object's own element
    // becomes text, and a kind without review data gives an empty string.
    XmlDocument document;
    XmlNode root = document.createDocumentElement(QStringLiteral("kivxreviewdata"));
    const XmlNode data = SaveReviewData(root);
    return data ? data.toXml() : QString();
}

int TZynNamedObject::NotCheckable(const QString &Why, bool Unworkable, bool Tolerance, bool Unreachable)
{
    // All three flags are set anew on each call, so none remains from an earlier check. Tolerance
    // counts only together with Unworkable, and Unworkable overrides Unreachable: with both true,
    // FUnworkable is true and FUnreachable false.
    FUnworkable = Unworkable;
    FToleranceUnworkable = Unworkable && Tolerance;
    FUnreachable = Unreachable && !Unworkable;
    if (FProblem)
        FProblem->DebugLog(QStringLiteral("%1 cannot check its answer: %2").arg(FName, Why));
    return zynNotCheckable;
}

void TZynNamedObject::RaiseNotAProperty(const QString &Name) const
{
    throw TarnwellError(QStringLiteral("%1 is not a property of object %2.").arg(Name, FName));
}

Variant TZynNamedObject::GetProperty(const QString &Name)
{
    if (!Name.isEmpty())
        RaiseNotAProperty(Name);
    return Variant(GetValueText());
}

QString TZynNamedObject::GetPropertyText(const QString &Name)
{
    return GetProperty(Name).ToString();
}

// Goes through GetPropertyText and so through the virtual GetProperty: a kind that overrides only
// GetProperty changes all three, but here the value always arrives as text, even if GetProperty
// gave a number.
Variant TZynNamedObject::GetPropertyVariant(const QString &Name)
{
    return Variant(GetPropertyText(Name));
}

QWidget *TZynNamedObject::GetFocusControl(TZynControlInfo &Info)
{
    return Info.Control.data();
}

void TZynNamedObject::GetFocusOffset(QWidget *Control, int &Y, bool &Known)
{
    // Without a control the offset is reported as unknown and Y is 0; a control 31 pixels high
    // gives 15.
    Known = Control != nullptr;
    Y = Control ? Control->height() / 2 : 0;
}

QImage TZynNamedObject::CreatePrintImage(TZynControlInfo &Info)
{
    QWidget *control = Info.Control.data();
    if (!control || control->width() <= 0 || control->height() <= 0)
        return {};
    QImage image(control->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the white ground is needed wherever the control does
    // not paint.
    image.fill(Qt::white);
    // The control and its children paint themselves into the picture.
    control->render(&image);
    return image;
}

TZynAnswerRole TZynNamedObject::AnswerRole() const
{
    // The registry entry is read at each call, so SetKind takes effect at once; without an entry
    // this and the two methods below give None and false.
    return FKind ? FKind->Traits.Role : TZynAnswerRole::None;
}

bool TZynNamedObject::LocksWithAnswers() const
{
    return FKind && FKind->Traits.LocksWithAnswers;
}

bool TZynNamedObject::RebindsAfterLayout() const
{
    return FKind && FKind->Traits.RebindsAfterLayout;
}

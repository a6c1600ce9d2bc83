/*
 * Lets a placeholder object save the parts of its element that its base class does not handle. On
 * load the base reads the element, then TZynKeptElement stores a copy in a small document of its
 * own. On save the base writes first and Write merges the copy in: the base's values win, the kept
 * attribute order is restored and the kept children follow. Both placeholder classes work this way
 * and differ in the attribute list and the child test they pass.
 */
#include "engine/ZynKeptObject.h"

#include "answer/Variant.h"
#include "platform/XmlDocument.h"

namespace {

const QStringList &namedObjectAttributes()
{
    static const QStringList names{QStringLiteral("comments"), QStringLiteral("common"), QStringLiteral("points")};
    return names;
}

const QStringList &inputObjectAttributes()
{
    static const QStringList names = namedObjectAttributes() + QStringList{QStringLiteral("maxtries")};
    return names;
}

// Passed as the Skip test, where true drops a child; returning false for every node keeps them
// all.
bool keepEveryChild(const XmlNode &)
{
    return false;
}

// The input objects' content is written by their base; blanks between
// children no longer stand between the same children.
bool skipInputChild(const XmlNode &node)
{
    if (node.kind() == XmlNodeKind::Text)
        return node.text().trimmed().isEmpty();
    return node.isElement()
        && (node.nameIs("solution") || node.nameIs("msgright") || node.nameIs("defmsgwrong") || node.nameIs("msgwrong"));
}

} // namespace

// --- TZynKeptElement ------------------------------------------------------

TZynKeptElement::TZynKeptElement() = default;
TZynKeptElement::~TZynKeptElement() = default;

void TZynKeptElement::Keep(const XmlNode &Element)
{
    // The copy does not depend on the caller's document staying alive. A second call replaces the
    // first copy.
    FDocument = std::make_unique<XmlDocument>();
    XmlNode holder = FDocument->createDocumentElement(QStringLiteral("kept"));
    holder.appendCopy(Element);
}

void TZynKeptElement::Clear()
{
    FDocument.reset();
}

void TZynKeptElement::Write(XmlNode &Element, const QStringList &Handled, bool (*Skip)(const XmlNode &)) const
{
    // Null when no element was read or after Clear; what the base wrote then stands unchanged.
    const XmlNode kept = FDocument ? FDocument->documentElement().firstChild() : XmlNode();
    if (!kept)
        return;

    // What the base wrote, taken off to be put back in the kept order.
    QList<XmlAttribute> written;
    for (const XmlAttribute &a : Element.attributes())
        if (a.name != QLatin1String("name"))
            written.append(a);
    for (const XmlAttribute &a : std::as_const(written))
        Element.removeAttribute(a.name);

    auto takeWritten = [&written](const QString &name) -> std::optional<QString> {
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written[i].name == name) {
                const QString value = written[i].value;
                written.removeAt(i);
                return value;
            }
        }
        return std::nullopt;
    };

    // Example for a named object: kept points 5 and base value 7 give 7 at the kept place. If the
    // base wrote no points, the old 5 is dropped because Handled lists the name. An attribute
    // outside Handled that the base did not write keeps its old value.
    for (const XmlAttribute &a : kept.attributes()) {
        if (a.name == QLatin1String("name"))
            continue;
        if (const std::optional<QString> value = takeWritten(a.name))
            Element.setAttribute(a.name, *value);
        else if (!Handled.contains(a.name))
            Element.setAttribute(a.name, a.value);
    }
    // Left over are attributes the kept element lacked, such as a maxtries set after loading.
    for (const XmlAttribute &a : std::as_const(written))
        Element.setAttribute(a.name, a.value);

    for (XmlNode n = kept.firstChild(); n; n = n.nextSibling())
        if (!Skip(n))
            Element.appendCopy(n);
}

// --- TZynKeptObject -------------------------------------------------------

TZynKeptObject::TZynKeptObject(TZynObjectHolder *Owner, const QString &TypeName, const QString &ElementName)
    : TZynNamedObject(Owner), FElementName(ElementName)
{
    this->TypeName = TypeName;
}

void TZynKeptObject::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FKept.Keep(Element);
}

void TZynKeptObject::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    FKept.Write(Element, namedObjectAttributes(), keepEveryChild);
}

void TZynKeptObject::Clear()
{
    TZynNamedObject::Clear();
    FKept.Clear();
}

// --- TZynKeptInputObject --------------------------------------------------

TZynKeptInputObject::TZynKeptInputObject(TZynObjectHolder *Owner, const QString &TypeName) : TZynInputObject(Owner)
{
    this->TypeName = TypeName;
}

void TZynKeptInputObject::LoadFromXML(const XmlNode &Element)
{
    TZynInputObject::LoadFromXML(Element);
    FKept.Keep(Element);
}

void TZynKeptInputObject::SaveToXML(XmlNode &Element)
{
    // The base goes first because Write reorders attributes already on the element. skipInputChild
    // leaves out the solutions and messages, which would otherwise appear twice.
    TZynInputObject::SaveToXML(Element);
    FKept.Write(Element, inputObjectAttributes(), skipInputChild);
}

void TZynKeptInputObject::Clear()
{
    TZynInputObject::Clear();
    FKept.Clear();
}

Variant TZynKeptInputObject::GetResponse()
{
    return Variant(GetValueText());
}

Variant TZynKeptInputObject::GetOutput()
{
    return Variant(GetValueText());
}

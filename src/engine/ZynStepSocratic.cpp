#include "engine/ZynStepSocratic.h"

#include "platform/XmlDocument.h"

TZynStepSocratic::TZynStepSocratic(TZynStep *Owner) : FOwner(Owner) {}

TZynStepSocratic::~TZynStepSocratic() = default;

void TZynStepSocratic::LoadFromXML(const XmlNode &Element)
{
    if (!FKept) {
        FKept = std::make_unique<XmlDocument>();
        FKept->createDocumentElement(QStringLiteral("kept"));
    }
    FKept->documentElement().appendCopy(Element);
}

void TZynStepSocratic::SaveToXML(XmlNode &Element) const
{
    if (!FKept)
        return;
    for (const XmlNode &kept : FKept->documentElement().childElements()) {
        for (const XmlAttribute &a : kept.attributes())
            Element.setAttribute(a.name, a.value);
        for (XmlNode n = kept.firstChild(); n; n = n.nextSibling())
            Element.appendCopy(n);
    }
}

bool TZynStepSocratic::IsEmpty() const
{
    return !FKept || !FKept->documentElement().hasChildNodes();
}

#include "engine/ZynKeptSection.h"

TZynKeptSection::TZynKeptSection(TZynElement *Owner, QString SectionName)
    : TZynElement(Owner), FSectionName(std::move(SectionName))
{
}

void TZynKeptSection::LoadFromXML(const XmlNode &Element)
{
    // A document may hold the section more than once; the children of every
    // occurrence are kept, in order.
    XmlNode kept = FKept.documentElement();
    if (!kept)
        kept = FKept.createDocumentElement(FSectionName);
    for (const XmlAttribute &a : Element.attributes())
        kept.setAttribute(a.name, a.value);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        kept.appendCopy(n);
}

void TZynKeptSection::SaveToXML(XmlNode &Element)
{
    const XmlNode kept = FKept.documentElement();
    if (!kept)
        return;
    for (const XmlAttribute &a : kept.attributes())
        Element.setAttribute(a.name, a.value);
    for (XmlNode n = kept.firstChild(); n; n = n.nextSibling())
        Element.appendCopy(n);
}

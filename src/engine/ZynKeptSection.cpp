/*
 * Keeps section elements as nodes, by reference when they belong to the problem's own document and
 * as copies in FCopies otherwise, and writes them back in reading order.
 */
#include "engine/ZynKeptSection.h"

#include "engine/ZynProblem.h"

TZynKeptSection::TZynKeptSection(TZynElement *Owner, QString SectionName)
    : TZynElement(Owner), FSectionName(std::move(SectionName))
{
}

TZynKeptSection::~TZynKeptSection() = default;

void TZynKeptSection::LoadFromXML(const XmlNode &Element)
{
    TZynProblem *problem = GetProblem();
    std::shared_ptr<const XmlDocument> source = problem ? problem->SourceDocument() : nullptr;
    if (source && Element.documentHandle() == source->handle()) {
        // Sharing ownership of the document keeps the referenced nodes valid.
        FSource = std::move(source);
        FKept.append(Element);
        return;
    }
    if (!FCopies) {
        FCopies = std::make_unique<XmlDocument>();
        FCopies->createDocumentElement(QStringLiteral("kept"));
    }
    XmlNode holder = FCopies->documentElement();
    FKept.append(holder.appendCopy(Element));
}

void TZynKeptSection::SaveToXML(XmlNode &Element)
{
    // When two kept elements carry the same attribute, the later value stands; the child nodes of
    // both are written.
    for (const XmlNode &kept : std::as_const(FKept)) {
        for (const XmlAttribute &a : kept.attributes())
            Element.setAttribute(a.name, a.value);
        for (XmlNode n = kept.firstChild(); n; n = n.nextSibling())
            Element.appendCopy(n);
    }
}

// An element whose section of the document is kept exactly as read: its
// attributes and child nodes are written back unchanged on save, so a section
// the problem does not interpret is never lost on a round trip.
//
// A section of the document the problem itself read is kept by reference (the
// problem keeps that document while its parts live); a section of any other
// document is copied.
#pragma once

#include "engine/ZynElement.h"
#include "platform/XmlDocument.h"

#include <QList>
#include <memory>

class TZynKeptSection : public TZynElement {
public:
    TZynKeptSection(TZynElement *Owner, QString SectionName);
    ~TZynKeptSection() override;

    const QString &SectionName() const { return FSectionName; }
    // The section elements read, in order (a document may hold one more than once).
    const QList<XmlNode> &KeptElements() const { return FKept; }

    void LoadFromXML(const XmlNode &Element) override;
    // The attributes and child nodes of every kept element, in order.
    void SaveToXML(XmlNode &Element) override;

private:
    QString FSectionName;
    QList<XmlNode> FKept;
    std::shared_ptr<const XmlDocument> FSource;
    std::unique_ptr<XmlDocument> FCopies;
};

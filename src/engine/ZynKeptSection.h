// An element whose section of the document is kept exactly as read: its
// attributes and child nodes are copied on load and written back unchanged on
// save, so a section the problem does not interpret is never lost on a round
// trip.
#pragma once

#include "engine/ZynElement.h"
#include "platform/XmlDocument.h"

class TZynKeptSection : public TZynElement {
public:
    TZynKeptSection(TZynElement *Owner, QString SectionName);

    const QString &SectionName() const { return FSectionName; }
    // The section element as read (null before a load).
    XmlNode KeptElement() const { return FKept.documentElement(); }

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;

private:
    QString FSectionName;
    XmlDocument FKept;
};

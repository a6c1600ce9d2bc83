// Placeholders for the kinds of problem object whose classes are not built
// yet. A placeholder reads what the base it stands on reads (the named-object
// attributes; for the answer objects also "maxtries", the solutions and the
// messages) and keeps everything else of its element as read: the other
// attributes in their places and the child nodes. Writing gives the element
// back, so no content is lost on a round trip; only what the base itself
// writes follows the base's rules (for example "common" is written as "1").
#pragma once

#include "engine/ZynInputObject.h"
#include "engine/ZynNamedObject.h"

#include <QStringList>
#include <memory>

class XmlDocument;

// The element of a placeholder as read.
class TZynKeptElement {
public:
    TZynKeptElement();
    ~TZynKeptElement();

    void Keep(const XmlNode &Element);
    void Clear();
    // Writes the kept element into Element, after its base class has written
    // its part. Attributes named in Handled belong to the base: each is written
    // where it stood, with the value the base wrote, or left out when the base
    // wrote none; the base's others follow. The other attributes except
    // "name" are written as kept. Child nodes follow the base's children,
    // except those Skip takes.
    void Write(XmlNode &Element, const QStringList &Handled, bool (*Skip)(const XmlNode &)) const;

private:
    std::unique_ptr<XmlDocument> FDocument;
};

class TZynKeptObject : public TZynNamedObject {
public:
    // ElementName: the name the kind is written under ("figure" for the figure,
    // whose type name is empty).
    TZynKeptObject(TZynObjectHolder *Owner, const QString &TypeName, const QString &ElementName);

    QString ElementName() const override { return FElementName; }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;

private:
    QString FElementName;
    TZynKeptElement FKept;
};

class TZynKeptInputObject : public TZynInputObject {
public:
    TZynKeptInputObject(TZynObjectHolder *Owner, const QString &TypeName);

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;
    // The kind's values are not known here: the reference stays as written.
    Variant GetResponse() override;
    Variant GetOutput() override;

private:
    TZynKeptElement FKept;
};

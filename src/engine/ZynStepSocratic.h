// The socratic record of a step: what a socratic exercise reads from the
// step's "socratic" element (the step that follows, the hints and the
// solution hint). Until hints are played, the record keeps the element as
// read and writes it back unchanged, so nothing of it is lost on a round trip.
#pragma once

#include <memory>

class TZynStep;
class XmlDocument;
class XmlNode;

class TZynStepSocratic {
public:
    explicit TZynStepSocratic(TZynStep *Owner);
    ~TZynStepSocratic();
    TZynStepSocratic(const TZynStepSocratic &) = delete;
    TZynStepSocratic &operator=(const TZynStepSocratic &) = delete;

    TZynStep *Owner() const { return FOwner; }

    // Each "socratic" element read adds to the record.
    void LoadFromXML(const XmlNode &Element);
    // The attributes and child nodes of every element read, in order.
    void SaveToXML(XmlNode &Element) const;
    // Nothing was read.
    bool IsEmpty() const;

private:
    TZynStep *FOwner;
    std::unique_ptr<XmlDocument> FKept;
};

// A control embedded in the text. The document sees the control only through
// RichControl; the rich view puts a real child widget behind it.
#pragma once

#include "platform/RichRectItem.h"

#include <QString>
#include <memory>

struct RichTextStyle;

// What the document needs of an embedded control.
class RichControl {
public:
    virtual ~RichControl() = default;
    // The control's class name, written where no save hook describes it.
    virtual QString className() const = 0;
    // Gives the control the font of a text style (face, size, bold, italic,
    // underline, strike-out, colour).
    virtual void applyFont(const RichTextStyle &style) = 0;
};

class RichControlItem : public RichRectItem {
public:
    RichControlItem() = default;
    // A copy holds no control: the owner makes one again for its name.
    RichControlItem(const RichControlItem &other) : RichRectItem(other) {}

    std::unique_ptr<RichControl> Control;

    int styleNo() const override { return RichItemKind::Control; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
};

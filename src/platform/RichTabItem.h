// A tab: space up to the next tab stop, its leader drawn in a text style.
#pragma once

#include "platform/RichRectItem.h"

class RichTabItem : public RichRectItem {
public:
    int TextStyleNo = 0;

    int styleNo() const override { return RichItemKind::Tab; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
};

// A run of text in one text style. Its style number is the text style.
#pragma once

#include "platform/RichItem.h"

class RichTextItem : public RichItem {
public:
    explicit RichTextItem(int textStyleNo = 0) : TextStyleNo(textStyleNo) {}
    int TextStyleNo;

    int styleNo() const override { return TextStyleNo; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
    bool isJump() const override;
    RichTextItem *asText() override { return this; }
};

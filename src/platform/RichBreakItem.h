// A horizontal line across the text.
#pragma once

#include "platform/Color.h"
#include "platform/RichItem.h"

class RichBreakItem : public RichItem {
public:
    int Width = 1; // line width, 0-255
    TColor Color = clNone;

    int styleNo() const override { return RichItemKind::Break; }
    bool isFullWidth() const override { return true; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
};

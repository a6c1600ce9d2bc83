// Items that take a rectangle in a line (pictures, bullets, hotspots, controls,
// list markers, tabs): vertical placement and the space around them.
#pragma once

#include "platform/RichItem.h"

enum class RichVAlign { Baseline, Middle };

class RichRectItem : public RichItem {
public:
    RichVAlign VAlign = RichVAlign::Baseline;
    int VShift = 0;         // percent, or pixels with VShiftAbs
    bool VShiftAbs = false;
    int Spacing = 1;        // pixels around the item

protected:
    RichRectItem() = default;
    RichRectItem(const RichRectItem &) = default;
};

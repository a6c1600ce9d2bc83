// A bullet that acts as a link and shows another image under the mouse.
#pragma once

#include "platform/RichBulletItem.h"

class RichHotspotItem : public RichBulletItem {
public:
    int HotImageIndex = 0;

    int styleNo() const override { return RichItemKind::Hotspot; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    bool isJump() const override { return true; }
};

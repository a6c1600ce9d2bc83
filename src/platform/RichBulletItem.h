// A small picture from an image list, drawn like a character.
#pragma once

#include "platform/RichImageList.h"
#include "platform/RichRectItem.h"

#include <memory>

class RichBulletItem : public RichRectItem {
public:
    // Image lists are never changed once built, so items share them.
    std::shared_ptr<const RichImageList> ImageList;
    int ImageIndex = 0;
    bool NoHTMLImageSize = false;

    int styleNo() const override { return RichItemKind::Bullet; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
};

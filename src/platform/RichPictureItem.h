// A picture in the text; a hot picture is the same item that acts as a link.
#pragma once

#include "platform/Color.h"
#include "platform/RichPicture.h"
#include "platform/RichRectItem.h"

enum class RichTransparentMode { Auto, Fixed };

class RichPictureItem : public RichRectItem {
public:
    explicit RichPictureItem(bool hot = false) : Hot(hot) {}

    bool Hot;
    RichPicture Picture;
    int Width = 0;  // display size; 0 keeps the picture's own
    int Height = 0;
    int MinHeightOnPage = 0;
    bool NoHTMLImageSize = false;
    QString Alt;
    QString ImageFileName; // the file the picture came from
    // Bitmaps only.
    bool Transparent = false;
    RichTransparentMode TransparentMode = RichTransparentMode::Auto;
    TColor TransparentColor = clBlack;

    int styleNo() const override { return Hot ? RichItemKind::HotPicture : RichItemKind::Picture; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    bool isJump() const override { return Hot; }
};

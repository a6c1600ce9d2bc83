// Items of kinds the rich view does not know (registered through
// RichItemKinds) that take a rectangle in a line of text and measure and
// draw themselves, such as an equation symbol. The view asks for the size when
// it formats, and has the item draw itself when it paints or prints.
#pragma once

#include "platform/RichRectItem.h"

class Canvas;
class FontMetrics;

// The size of an item in a line: its baseline lies Descent above its bottom.
struct RichItemSize {
    int Width = 0;
    int Height = 0;
    int Descent = 0;
    bool operator==(const RichItemSize &) const = default;
};

class RichCustomItem : public RichRectItem {
public:
    // The item's size, measuring text with the given metrics.
    virtual RichItemSize measure(FontMetrics &metrics) = 0;
    // Draws the item with its top-left corner at (x, y); a selected item is
    // drawn in the style sheet's selection colours.
    virtual void draw(Canvas &canvas, int x, int y, bool selected) = 0;
    RichCustomItem *asCustom() override { return this; }

protected:
    RichCustomItem() = default;
    RichCustomItem(const RichCustomItem &) = default;
};

// Text laid out in lines as GDI's DrawText does it: explicit line breaks
// ("\r\n", "\n" or "\r") always end a line; with word breaking, a line also
// ends before the word that would carry it past the width (a single word
// wider than that stays whole on its own line, and the blanks at a break are
// dropped). Measured through FontMetrics, so layout tests can use the fake
// font; painted with the real font.
#pragma once

#include "platform/Font.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class FontMetrics;
class QImage;

struct TextBlock {
    QStringList Lines;
    std::vector<int> Widths;
    int LineHeight = 0;
    int Ascent = 0;
    // The widest line and the lines' total height.
    QSize Size;
};

TextBlock LayoutTextBlock(FontMetrics &Metrics, const Font &Font, const QString &Text, bool WordBreak, int MaxWidth);

// Clears Area (from the image's top-left) of an opaque image to black and
// paints the lines into it in white, clipped to it; with Center each line is
// centred in the block's width. Text is grey-scale antialiased so that every
// channel holds the coverage.
// Origin is where the block's top left lands in the image (negative to paint
// only a part of a block larger than the area).
void PaintTextBlockWhite(QImage &Image, const QSize &Area, const Font &Font, const TextBlock &Block, bool Center,
                         QPoint Origin = QPoint());

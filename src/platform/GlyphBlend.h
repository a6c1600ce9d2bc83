// Glyphs and pixels drawn straight into the image a painter paints on, with
// the bytes Qt's raster engine would give them.
//
// Qt draws a glyph by looking up its coverage mask and blending the pen
// colour through it one pixel at a time behind several layers of dispatch;
// for the short texts of a formula that is most of a paint. Where the
// painter paints on a 32-bit image of its own without clipping, opacity or
// another composition mode, under a translation only, an opaque colour's
// glyphs are blended here instead: each glyph's mask is taken once from
// what Qt itself draws for it (per face, glyph, position within the pixel
// and render hints) and blended with the integer arithmetic Qt uses, so
// the pixels are the same. Anything else, and a glyph whose pixels Qt would
// treat otherwise (one at the image's edge, over clear pixels of a
// non-premultiplied image, or a colour glyph), is drawn by the painter.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>

class QColor;
class QImage;
class QPainter;
class QRawFont;

// The image the painter paints on, where writing its pixels directly gives
// what the painter would draw: a detached 32-bit image at device pixel
// ratio 1, no clipping, full opacity, source-over. Nullptr otherwise.
QImage *directPaintImage(QPainter &Painter);

// Draws the glyphs of Face at Origin + Positions in Color as
// Painter.drawGlyphRun would with that colour's pen. False, with nothing
// drawn, where the painter must draw the whole run itself.
bool blendGlyphs(QPainter &Painter, QPointF Origin, const QRawFont &Face, QGlyphRun::GlyphRunFlags Flags,
                 const QList<quint32> &Glyphs, const QList<QPointF> &Positions, const QColor &Color);

// How many glyphs this thread has blended here and how many it left to the
// painter one by one (both with an ink rectangle on the image), so that
// tests can see which way a glyph went.
struct GlyphBlendCounts {
    long long Blended = 0;
    long long ByPainter = 0;
};
GlyphBlendCounts &glyphBlendCounts();

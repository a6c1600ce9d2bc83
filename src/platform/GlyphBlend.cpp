#include "platform/GlyphBlend.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace {

// A glyph's coverage over the rectangle of pixels Qt blends for it, placed
// from the pixel its position falls in (the whole pixel left of it, and the
// pixel row its position rounds to). Only the covered pixels are kept, those
// covered wholly apart from those covered in part: the blend then neither
// visits clear pixels nor asks of each pixel which kind it is.
struct GlyphMask {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // False where Qt's pixels are not a plain blend through one mask (a
    // colour glyph, one too large for the scratch image): the painter draws it.
    bool Blendable = true;
    // Places in the rectangle as x | y << 16.
    std::vector<uint32_t> Full;
    std::vector<uint32_t> Partial;
    std::vector<uint8_t> PartialCoverage;
    // The same places as offsets in pixels from the rectangle's top-left on
    // an image whose rows are OffsetStride pixels apart (the last such image).
    qsizetype OffsetStride = -1;
    std::vector<qsizetype> FullOffsets;
    std::vector<qsizetype> PartialOffsets;

    size_t bytes() const
    {
        return sizeof(GlyphMask) + (Full.size() + Partial.size()) * (sizeof(uint32_t) + sizeof(qsizetype))
               + PartialCoverage.size();
    }
};

struct FaceMasks {
    // Kept so the face's engine lives as long as its masks.
    QRawFont Face;
    std::unordered_map<uint64_t, GlyphMask> Masks;
};

constexpr size_t kMaxFaces = 64;
constexpr size_t kMaxMaskBytes = size_t(4) << 20;
// Qt draws glyphs of larger fonts as paths, with other arithmetic.
constexpr qreal kMaxCachedGlyphPixels = 64;
constexpr int kScratchMargin = 4;
constexpr int kMaxScratch = 1024;
constexpr double kMaxFixed = double(1 << 25);

struct MaskTable {
    std::vector<std::unique_ptr<FaceMasks>> Faces;
    size_t Bytes = 0;
};

// The masks of this thread. Fonts must go before the application that made
// them: the application's end empties the table.
MaskTable &maskTable()
{
    thread_local MaskTable table;
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        registered = true;
        qAddPostRoutine([] {
            maskTable().Faces.clear();
            maskTable().Bytes = 0;
        });
    }
    return table;
}

FaceMasks &faceMasks(const QRawFont &Face)
{
    MaskTable &table = maskTable();
    for (const auto &f : table.Faces)
        if (f->Face == Face)
            return *f;
    if (table.Faces.size() >= kMaxFaces) {
        table.Faces.clear();
        table.Bytes = 0;
    }
    table.Faces.push_back(std::make_unique<FaceMasks>());
    table.Faces.back()->Face = Face;
    return *table.Faces.back();
}

// One glyph drawn by Qt alone on a scratch image of Format filled with
// Ground, its position At.
QImage scratchGlyph(const QRawFont &Face, quint32 Glyph, QPointF At, QSize Size, QImage::Format Format, QRgb Ground,
                    QPainter::RenderHints Hints)
{
    QImage image(Size, Format);
    image.fill(Ground);
    QPainter painter(&image);
    painter.setRenderHints(Hints);
    painter.setPen(QColor(255, 255, 255));
    QGlyphRun run;
    run.setRawFont(Face);
    run.setGlyphIndexes({Glyph});
    run.setPositions({At});
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    return image;
}

// The mask of a glyph at a position whose 26.6 fixed-point fractions are
// Fx and Fy, read from what Qt draws: in white on a clear premultiplied
// image the alpha of each pixel is its coverage; on a non-premultiplied
// image of clear white, every pixel Qt blends through (coverage 0 too)
// loses its white, which gives the mask's rectangle.
GlyphMask renderMask(const QRawFont &Face, quint32 Glyph, int Fx, int Fy, QPainter::RenderHints Hints)
{
    GlyphMask mask;
    const QRectF box = Face.boundingRect(Glyph);
    if (!(box.width() < kMaxScratch && box.height() < kMaxScratch && std::fabs(box.left()) < kMaxScratch
          && std::fabs(box.top()) < kMaxScratch)) {
        mask.Blendable = false;
        return mask;
    }
    const int ox = kScratchMargin - int(std::floor(box.left()));
    const int oy = kScratchMargin - int(std::floor(box.top()));
    const QSize size(ox + int(std::ceil(box.right())) + kScratchMargin + 1,
                     oy + int(std::ceil(box.bottom())) + kScratchMargin + 1);
    const QPointF at(ox + Fx / 64.0, oy + Fy / 64.0);
    const QImage cover = scratchGlyph(Face, Glyph, at, size, QImage::Format_ARGB32_Premultiplied, 0, Hints);
    const QImage touched = scratchGlyph(Face, Glyph, at, size, QImage::Format_ARGB32, 0x00ffffff, Hints);

    int left = size.width(), top = size.height(), right = -1, bottom = -1;
    bool inked = false, plain = true;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *c = reinterpret_cast<const QRgb *>(cover.constScanLine(y));
        const QRgb *t = reinterpret_cast<const QRgb *>(touched.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = qAlpha(c[x]);
            if (a != 0) {
                inked = true;
                plain = plain && qRed(c[x]) == a && qGreen(c[x]) == a && qBlue(c[x]) == a;
            } else if (c[x] != 0) {
                plain = false;
            }
            if (t[x] != 0x00ffffffu || a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        // Nothing drawn (a space): nothing to blend.
        mask.Blendable = plain && !inked;
        return mask;
    }
    // A glyph that reaches the scratch image's edge may have been cut.
    if (!plain || left == 0 || top == 0 || right == size.width() - 1 || bottom == size.height() - 1) {
        mask.Blendable = false;
        return mask;
    }
    mask.Left = left - ox;
    mask.Top = top - oy;
    mask.Width = right - left + 1;
    mask.Height = bottom - top + 1;
    for (int y = 0; y < mask.Height; ++y) {
        const QRgb *c = reinterpret_cast<const QRgb *>(cover.constScanLine(top + y)) + left;
        for (int x = 0; x < mask.Width; ++x) {
            const uint32_t a = uint32_t(qAlpha(c[x]));
            const uint32_t place = uint32_t(x) | uint32_t(y) << 16;
            if (a == 255) {
                mask.Full.push_back(place);
            } else if (a != 0) {
                mask.Partial.push_back(place);
                mask.PartialCoverage.push_back(uint8_t(a));
            }
        }
    }
    return mask;
}

GlyphMask &glyphMask(FaceMasks &Face, quint32 Glyph, int Fx, int Fy, QPainter::RenderHints Hints)
{
    const uint64_t key = uint64_t(Glyph) | uint64_t(Fx) << 32 | uint64_t(Fy) << 38
                         | uint64_t(unsigned(Hints.toInt()) & 0xffu) << 44;
    const auto it = Face.Masks.find(key);
    if (it != Face.Masks.end())
        return it->second;
    MaskTable &table = maskTable();
    if (table.Bytes >= kMaxMaskBytes) {
        for (const auto &f : table.Faces)
            f->Masks.clear();
        table.Bytes = 0;
    }
    GlyphMask mask = renderMask(Face.Face, Glyph, Fx, Fy, Hints);
    table.Bytes += mask.bytes() + 32;
    return Face.Masks.emplace(key, std::move(mask)).first->second;
}

// Qt's multiplication of the four channels of a pixel by an alpha (each
// product divided by 255, rounded), two channels to a 64-bit word.
inline uint32_t byteMul(uint32_t Pixel, uint32_t Alpha)
{
    uint64_t t = ((uint64_t(Pixel) | uint64_t(Pixel) << 24) & 0x00ff00ff00ff00ffull) * Alpha;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return uint32_t(t) | uint32_t(t >> 24);
}

// An opaque colour multiplied by every coverage, for the colour drawn last.
struct ColorScale {
    uint32_t Color = 0;
    bool Filled = false;
    uint32_t Scaled[256];
};

const uint32_t *scaledColor(uint32_t Color)
{
    thread_local ColorScale scale;
    if (!scale.Filled || scale.Color != Color) {
        for (uint32_t a = 0; a < 256; ++a)
            scale.Scaled[a] = byteMul(Color, a);
        scale.Color = Color;
        scale.Filled = true;
    }
    return scale.Scaled;
}

// Qt's blend of an opaque colour through a mask: the colour itself where
// the coverage is whole, else the colour scaled by the coverage plus the
// ground scaled by its complement, each rounded on its own. Dest is the
// pixel at the mask's top-left, rows StridePixels apart.
void blendMask(uint32_t *Dest, qsizetype StridePixels, GlyphMask &Mask, const uint32_t *Scaled)
{
    if (Mask.OffsetStride != StridePixels) {
        const auto offset = [StridePixels](uint32_t Place) {
            return qsizetype(Place >> 16) * StridePixels + qsizetype(Place & 0xffffu);
        };
        Mask.FullOffsets.resize(Mask.Full.size());
        for (size_t i = 0; i < Mask.Full.size(); ++i)
            Mask.FullOffsets[i] = offset(Mask.Full[i]);
        Mask.PartialOffsets.resize(Mask.Partial.size());
        for (size_t i = 0; i < Mask.Partial.size(); ++i)
            Mask.PartialOffsets[i] = offset(Mask.Partial[i]);
        Mask.OffsetStride = StridePixels;
    }
    const uint32_t color = Scaled[255];
    for (const qsizetype at : Mask.FullOffsets)
        Dest[at] = color;
    const size_t partial = Mask.PartialOffsets.size();
    const qsizetype *at = Mask.PartialOffsets.data();
    const uint8_t *coverage = Mask.PartialCoverage.data();
    // (Two pixels at a time on 16-bit SSE lanes took fewer instructions but
    // more time on the machines measured.)
    for (size_t i = 0; i < partial; ++i) {
        const uint32_t a = coverage[i];
        uint32_t &d = Dest[at[i]];
        d = Scaled[a] + byteMul(d, 255u - a);
    }
}

// Whether every pixel of a Width x Height rectangle at Dest is opaque.
bool opaqueUnder(const uchar *Dest, qsizetype Stride, int Width, int Height)
{
    uint32_t all = 0xffffffffu;
#if defined(__SSE2__)
    if (Width >= 4) {
        // Four pixels at a time, the last four of a row overlapping the
        // ones before where the width is not a multiple of four.
        __m128i four = _mm_set1_epi32(-1);
        // Up to eight pixels a row are the first four and the last four.
        if (Width <= 8) {
            for (int row = 0; row < Height; ++row) {
                const uint32_t *line = reinterpret_cast<const uint32_t *>(Dest + row * Stride);
                four = _mm_and_si128(four, _mm_loadu_si128(reinterpret_cast<const __m128i *>(line)));
                four = _mm_and_si128(four, _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + Width - 4)));
            }
        } else {
            for (int row = 0; row < Height; ++row) {
                const uint32_t *line = reinterpret_cast<const uint32_t *>(Dest + row * Stride);
                for (int i = 0; i + 4 <= Width; i += 4)
                    four = _mm_and_si128(four, _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + i)));
                four = _mm_and_si128(four, _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + Width - 4)));
            }
        }
        four = _mm_and_si128(four, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 3, 2)));
        four = _mm_and_si128(four, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 3, 0, 1)));
        return uint32_t(_mm_cvtsi128_si32(four)) >> 24 == 0xffu;
    }
#endif
    for (int row = 0; row < Height; ++row) {
        const uint32_t *line = reinterpret_cast<const uint32_t *>(Dest + row * Stride);
        for (int i = 0; i < Width; ++i)
            all &= line[i];
    }
    return all >> 24 == 0xffu;
}

// A coordinate in Qt's 26.6 fixed point where the conversion is exact;
// false where truncating and rounding could tell it apart.
bool toFixed(qreal Value, int64_t &Fixed)
{
    const double v = double(Value) * 64.0;
    if (!(std::fabs(v) < kMaxFixed))
        return false;
    Fixed = int64_t(v);
    return double(Fixed) == v;
}

void drawOneGlyph(QPainter &Painter, QPointF Origin, const QRawFont &Face, QGlyphRun::GlyphRunFlags Flags,
                  quint32 Glyph, QPointF Position, const QColor &Color)
{
    ++glyphBlendCounts().ByPainter;
    QGlyphRun run;
    run.setRawFont(Face);
    run.setFlags(Flags);
    run.setGlyphIndexes({Glyph});
    run.setPositions({Position});
    const QPen saved = Painter.pen();
    Painter.setPen(Color);
    Painter.drawGlyphRun(Origin, run);
    Painter.setPen(saved);
}

} // namespace

GlyphBlendCounts &glyphBlendCounts()
{
    thread_local GlyphBlendCounts counts;
    return counts;
}

QImage *directPaintImage(QPainter &Painter)
{
    QPaintDevice *device = Painter.device();
    if (!device || device->devType() != QInternal::Image || !Painter.paintEngine()
        || Painter.paintEngine()->type() != QPaintEngine::Raster || Painter.hasClipping() || Painter.opacity() != 1.0
        || Painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32 && format != QImage::Format_RGB32
         && format != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached() || image->devicePixelRatio() != 1.0)
        return nullptr;
    return image;
}

bool blendGlyphs(QPainter &Painter, QPointF Origin, const QRawFont &Face, QGlyphRun::GlyphRunFlags Flags,
                 const QList<quint32> &Glyphs, const QList<QPointF> &Positions, const QColor &Color)
{
    static const bool glyphSizeSet = qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE");
    if (Color.alpha() != 255 || glyphSizeSet || Face.pixelSize() > kMaxCachedGlyphPixels
        || (Flags & (QGlyphRun::Overline | QGlyphRun::Underline | QGlyphRun::StrikeOut)))
        return false;
    QImage *image = directPaintImage(Painter);
    if (!image)
        return false;
    // Without a viewport or window of its own the painter's transformation
    // is its world transformation (combining them costs more).
    const QTransform combined = Painter.viewTransformEnabled() ? Painter.combinedTransform() : QTransform();
    const QTransform &t = Painter.viewTransformEnabled() ? combined : Painter.worldTransform();
    int64_t dxFixed = 0, dyFixed = 0, oxFixed = 0, oyFixed = 0;
    if (t.type() > QTransform::TxTranslate || !toFixed(t.dx(), dxFixed) || !toFixed(t.dy(), dyFixed)
        || !toFixed(Origin.x(), oxFixed) || !toFixed(Origin.y(), oyFixed))
        return false;

    const QPainter::RenderHints hints = Painter.renderHints();
    FaceMasks &face = faceMasks(Face);
    const uint32_t *scaled = scaledColor(Color.rgba());
    const bool straight = image->format() == QImage::Format_ARGB32;
    const int width = image->width(), height = image->height();
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const qsizetype count = std::min(Glyphs.size(), Positions.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF p = Origin + Positions[i];
        int64_t x = 0, y = 0, gx = 0, gy = 0;
        if (!toFixed(Positions[i].x(), gx) || !toFixed(Positions[i].y(), gy) || !toFixed(p.x() + t.dx(), x)
            || !toFixed(p.y() + t.dy(), y)) {
            drawOneGlyph(Painter, Origin, Face, Flags, Glyphs[i], Positions[i], Color);
            continue;
        }
        GlyphMask &mask = glyphMask(face, Glyphs[i], int(x & 63), int(y & 63), hints);
        if (!mask.Blendable) {
            drawOneGlyph(Painter, Origin, Face, Flags, Glyphs[i], Positions[i], Color);
            continue;
        }
        if (mask.Width == 0)
            continue;
        const int64_t left = (x >> 6) + mask.Left, top = (y >> 6) + mask.Top;
        // Nothing of it on the image: Qt draws nothing either.
        if (left >= width || top >= height || left + mask.Width <= 0 || top + mask.Height <= 0)
            continue;
        // Qt blends a glyph that touches the image's edge through its clip,
        // and one over clear pixels of a non-premultiplied image in 16 bits
        // a channel: it draws those itself.
        if (left <= 0 || top <= 0 || left + mask.Width >= width || top + mask.Height >= height) {
            drawOneGlyph(Painter, Origin, Face, Flags, Glyphs[i], Positions[i], Color);
            continue;
        }
        uchar *at = bits + top * stride + left * 4;
        if (straight && !opaqueUnder(at, stride, mask.Width, mask.Height)) {
            drawOneGlyph(Painter, Origin, Face, Flags, Glyphs[i], Positions[i], Color);
            continue;
        }
        blendMask(reinterpret_cast<uint32_t *>(at), stride / 4, mask, scaled);
        ++glyphBlendCounts().Blended;
    }
    return true;
}

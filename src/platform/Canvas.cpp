#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/GlyphBlend.h"
#include "platform/LineRaster.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Fonts and shaped texts for drawing, kept across paints. Making a Qt font,
// finding its faces and shaping a text cost many times what drawing the
// glyphs does, and a formula or a page draws the same few runs in the same
// few styles on every paint. A run is found by its font and its text, so an
// edited text is simply a new run; both tables are bounded.
// One face's glyphs of a shaped text, with their places from the text's
// origin: read out of Qt's glyph run once, so a batch only appends them.
struct GlyphPart {
    QRawFont Face;
    QGlyphRun::GlyphRunFlags Flags;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
};

struct ShapedRun {
    QList<QGlyphRun> Glyphs;
    std::vector<GlyphPart> Parts;
    // From the top of the text cell to the top of the layout's line.
    qreal Shift = 0;
    int Width = 0;
};

// A cheap hash of a short text (FNV-1a over its UTF-16 units): the runs of
// a paint are a few characters long.
struct TextHash {
    size_t operator()(const QString &Text) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (const QChar c : Text)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return size_t(h);
    }
};

struct FontRuns {
    // What finds the font: the face, the pixel size and the style bits.
    QString Name;
    int Pixels = 0;
    unsigned Style = 0;
    QFont Qt;
    int Ascent = 0;
    int Descent = 0;
    std::unordered_map<QString, ShapedRun, TextHash> Runs;
};

constexpr size_t kMaxFonts = 64;
constexpr size_t kMaxRunsPerFont = 4096;

// The fonts of this thread. Qt's fonts must go before the application that
// made them: the application's end empties the table.
std::vector<std::unique_ptr<FontRuns>> &fontTable()
{
    thread_local std::vector<std::unique_ptr<FontRuns>> fonts;
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        registered = true;
        qAddPostRoutine([] { fontTable().clear(); });
    }
    return fonts;
}

FontRuns &fontRuns(const Font &F)
{
    std::vector<std::unique_ptr<FontRuns>> &fonts = fontTable();
    const int pixels = F.PixelHeight();
    const unsigned style = F.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    for (const auto &f : fonts)
        if (f->Pixels == pixels && f->Style == style && f->Name == F.Name)
            return *f;
    if (fonts.size() >= kMaxFonts)
        fonts.clear();
    auto runs = std::make_unique<FontRuns>();
    runs->Name = F.Name;
    runs->Pixels = pixels;
    runs->Style = style;
    runs->Qt = toQFont(F);
    const QFontMetrics qm(runs->Qt);
    runs->Ascent = qm.ascent();
    runs->Descent = qm.descent();
    fonts.push_back(std::move(runs));
    return *fonts.back();
}

const ShapedRun &shapedRun(FontRuns &F, const QString &Text)
{
    auto it = F.Runs.find(Text);
    if (it != F.Runs.end())
        return it->second;
    if (F.Runs.size() >= kMaxRunsPerFont)
        F.Runs.clear();
    ShapedRun run;
    run.Width = QFontMetrics(F.Qt).horizontalAdvance(Text);
    QTextLayout layout(Text, F.Qt);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
        run.Glyphs = layout.glyphRuns();
        for (const QGlyphRun &glyphs : std::as_const(run.Glyphs))
            run.Parts.push_back({glyphs.rawFont(), glyphs.flags(), glyphs.glyphIndexes(), glyphs.positions()});
        // The glyphs stand on the line's baseline, which the cell puts at the
        // font's ascent.
        run.Shift = F.Ascent - line.ascent();
    }
    return F.Runs.emplace(Text, std::move(run)).first->second;
}

constexpr int kMaxRasterLine = 1 << 15;

Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Clear: return Qt::NoPen;
    case PenStyle::Solid:
    case PenStyle::InsideFrame: break;
    }
    return Qt::SolidLine;
}

// Angle of a point seen from a centre, in degrees counter-clockwise from the
// positive x axis (device y grows downwards).
double angleOf(double cx, double cy, int x, int y)
{
    return std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi;
}

// An arc as GDI gives it (a box, radials from its centre through the start
// and end points, counter-clockwise) drawn by Qt with the painter's pen, the
// box's top-left corner at At.
void drawArc(QPainter &Painter, QPoint At, int left, int top, int right, int bottom, int startX, int startY, int endX,
             int endY)
{
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double start = angleOf(cx, cy, startX, startY);
    double span = angleOf(cx, cy, endX, endY) - start;
    while (span <= 0)
        span += 360.0;
    Painter.drawArc(QRect(At.x(), At.y(), right - left - 1, bottom - top - 1), int(std::nearbyint(start * 16)),
                    int(std::nearbyint(span * 16)));
}

// The pixels of an arc in a box at (0, 0), as Qt's aliased rasteriser sets
// them, by the box's size, the radials' points in the box and the pen.
struct ArcKey {
    int Width, Height, StartX, StartY, EndX, EndY, PenWidth, PenStyle;
    bool operator==(const ArcKey &) const = default;
};

struct ArcHash {
    size_t operator()(const ArcKey &K) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (const int v : {K.Width, K.Height, K.StartX, K.StartY, K.EndX, K.EndY, K.PenWidth, K.PenStyle})
            h = (h ^ uint32_t(v)) * 1099511628211ull;
        return size_t(h);
    }
};

constexpr int kMaxCachedArc = 512;
constexpr size_t kMaxArcs = 256;

const QList<QPoint> &arcPixels(const ArcKey &Key, Qt::PenStyle Style)
{
    thread_local std::unordered_map<ArcKey, QList<QPoint>, ArcHash> arcs;
    const auto it = arcs.find(Key);
    if (it != arcs.end())
        return it->second;
    if (arcs.size() >= kMaxArcs)
        arcs.clear();
    // A margin for wide pens, which reach outside the box.
    const int margin = Key.PenWidth + 2;
    QImage image(Key.Width + 2 * margin, Key.Height + 2 * margin, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, Key.PenWidth, Style));
        painter.setBrush(Qt::NoBrush);
        drawArc(painter, QPoint(margin, margin), 0, 0, Key.Width, Key.Height, Key.StartX, Key.StartY, Key.EndX,
                Key.EndY);
    }
    QList<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                pixels.append(QPoint(x - margin, y - margin));
    }
    return arcs.emplace(Key, std::move(pixels)).first->second;
}

// Sets the pixels at Points + Offset (before the painter's transformation)
// straight in the image the painter paints on, where a one-pixel pen of
// Color would set exactly those pixels to Color: an opaque colour, over
// what is there, without clipping, antialiasing or opacity, under a
// translation by whole pixels, on a 32-bit image of its own. Qt's point
// drawing costs tens of nanoseconds a point; a formula's lines and braces
// are hundreds of points. False where the painter must draw them.
// The whole-pixel translation from the painter's coordinates to the pixels
// of the image it paints on, where an opaque Color drawn there without
// antialiasing sets exactly the pixels drawn to Color: over what is there,
// without clipping or opacity, on a 32-bit image of its own. Nullptr where
// the painter must draw.
QImage *directPixels(QPainter &Painter, const QColor &Color, QPoint &Translation)
{
    if (Color.alpha() != 255 || Painter.testRenderHint(QPainter::Antialiasing))
        return nullptr;
    QImage *image = directPaintImage(Painter);
    if (!image)
        return nullptr;
    // Without a viewport or window of its own the painter's transformation
    // is its world transformation (combining them costs more).
    const QTransform combined = Painter.viewTransformEnabled() ? Painter.combinedTransform() : QTransform();
    const QTransform &t = Painter.viewTransformEnabled() ? combined : Painter.worldTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy())
        || std::fabs(t.dx()) > kMaxRasterLine || std::fabs(t.dy()) > kMaxRasterLine)
        return nullptr;
    Translation = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

// Sets the pixels at Points + Offset (before the painter's transformation)
// straight in the image the painter paints on, where a one-pixel pen of
// Color would set exactly those pixels to Color (see directPixels). Qt's
// point drawing costs tens of nanoseconds a point; a formula's lines and
// braces are hundreds of points. False where the painter must draw them.
bool setPixels(QPainter &Painter, const QPoint *Points, qsizetype Count, QPoint Offset, const QColor &Color)
{
    QPoint translation;
    QImage *image = directPixels(Painter, Color, translation);
    if (!image)
        return false;
    const int dx = translation.x() + Offset.x(), dy = translation.y() + Offset.y();
    const int width = image->width(), height = image->height();
    const QRgb rgb = Color.rgba();
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (qsizetype i = 0; i < Count; ++i) {
        const int x = Points[i].x() + dx, y = Points[i].y() + dy;
        if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
            reinterpret_cast<QRgb *>(bits + y * stride)[x] = rgb;
    }
    return true;
}

// A rectangle of whole pixels filled with Color, as QPainter::fillRect
// fills it: set straight in the image where directPixels allows (Qt's fill
// of a short line costs over a thousand instructions), else by the painter.
void fillPixels(QPainter &Painter, const QRect &Rect, const QColor &Color)
{
    QPoint translation;
    QImage *image = Rect.isValid() ? directPixels(Painter, Color, translation) : nullptr;
    if (!image || std::abs(Rect.left()) > kMaxRasterLine || std::abs(Rect.top()) > kMaxRasterLine
        || Rect.width() > kMaxRasterLine || Rect.height() > kMaxRasterLine) {
        Painter.fillRect(Rect, Color);
        return;
    }
    const QRect pixels = Rect.translated(translation) & image->rect();
    if (pixels.isEmpty())
        return;
    const QRgb rgb = Color.rgba();
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(line + pixels.left(), line + pixels.right() + 1, rgb);
    }
}

// The pixels at Points + Offset in Color, as a one-pixel pen draws them.
void drawPixels(QPainter &Painter, const QList<QPoint> &Points, QPoint Offset, const QColor &Color)
{
    if (setPixels(Painter, Points.constData(), Points.size(), Offset, Color))
        return;
    QList<QPoint> placed = Points;
    if (!Offset.isNull())
        for (QPoint &p : placed)
            p += Offset;
    const QPen pen = Painter.pen();
    Painter.setPen(QPen(Color, 1));
    Painter.drawPoints(placed.constData(), int(placed.size()));
    Painter.setPen(pen);
}

// Whether the painter records or prints its drawing (a picture, a PDF, a
// printer) rather than filling pixels.
bool recordsText(const QPainter &Painter)
{
    const QPaintEngine *engine = Painter.paintEngine();
    if (!engine)
        return false;
    switch (engine->type()) {
    case QPaintEngine::Picture:
    case QPaintEngine::Pdf:
    case QPaintEngine::SVG:
        return true;
    default:
        return false;
    }
}

// Runs Draw with the painter's pen set to Color, and puts the pen back: most
// texts of a paint are drawn in the colour the last one left.
template <class F>
void withPen(QPainter &Painter, const QColor &Color, F Draw)
{
    const QPen &pen = Painter.pen();
    if (pen.color() == Color && pen.style() == Qt::SolidLine) {
        Draw();
        return;
    }
    const QPen saved = pen;
    Painter.setPen(Color);
    Draw();
    Painter.setPen(saved);
}

} // namespace

// Glyphs gathered by a batch: one face, one colour, in drawing order, at
// their places on the device (the painter's transformation still applies).
struct Canvas::PendingText {
    QRawFont Font;
    QColor Color;
    QGlyphRun::GlyphRunFlags Flags;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
};

Canvas::Canvas(QPainter &painter) : Canvas(painter, screenFontMetrics()) {}

Canvas::~Canvas()
{
    FlushText();
}

void Canvas::FlushText()
{
    if (FPending && !FPending->Glyphs.isEmpty())
        drawPending();
}

void Canvas::drawPending()
{
    PendingText &p = *FPending;
    if (!blendGlyphs(FPainter, QPointF(0, 0), p.Font, p.Flags, p.Glyphs, p.Positions, p.Color)) {
        QGlyphRun run;
        run.setRawFont(p.Font);
        run.setFlags(p.Flags);
        run.setGlyphIndexes(p.Glyphs);
        run.setPositions(p.Positions);
        withPen(FPainter, p.Color, [&] { FPainter.drawGlyphRun(QPointF(0, 0), run); });
    }
    // The run that shared the lists is gone: emptied, they keep their room.
    p.Glyphs.clear();
    p.Positions.clear();
}

Canvas::Canvas(QPainter &painter, FontMetrics &metrics) : FPainter(painter), FMetrics(&metrics)
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
}

void Canvas::MoveOrigin(int dx, int dy)
{
    FOrigin += QPoint(dx, dy);
}

bool Canvas::penVisible() const
{
    return FPen.Style != PenStyle::Clear && toQColor(FPen.Color).isValid();
}

void Canvas::MoveTo(int x, int y)
{
    FPenPos = QPoint(x, y);
}

void Canvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    line(FPenPos, to);
    FPenPos = to;
}

// A line from `from` up to, but not including, `to` in logical coordinates.
void Canvas::line(QPoint from, QPoint to)
{
    FlushText();
    if (!penVisible() || from == to)
        return;
    const QColor color = toQColor(FPen.Color);
    const QPoint a = from + FOrigin;
    const QPoint b = to + FOrigin;
    // Very long lines (far outside any device) go to Qt, which clips them.
    const bool shortLine = std::abs(b.x() - a.x()) <= kMaxRasterLine && std::abs(b.y() - a.y()) <= kMaxRasterLine;
    const bool thinSolid = FPen.Width <= 1 && (FPen.Style == PenStyle::Solid || FPen.Style == PenStyle::InsideFrame);
    // A horizontal or a vertical line is a one-pixel rectangle: the pixels
    // the raster below would set, filled at once.
    if (shortLine && thinSolid && (a.x() == b.x() || a.y() == b.y()) && FPainter.transform().type() <= QTransform::TxTranslate) {
        const QRect pixels = a.y() == b.y() ? QRect(QPoint(std::min(a.x(), b.x() + 1), a.y()),
                                                    QPoint(std::max(a.x(), b.x() - 1), a.y()))
                                            : QRect(QPoint(a.x(), std::min(a.y(), b.y() + 1)),
                                                    QPoint(a.x(), std::max(a.y(), b.y() - 1)));
        fillPixels(FPainter, pixels, color);
        return;
    }
    if (shortLine && thinSolid) {
        QList<QPoint> pixels;
        pixels.reserve(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        RasterizeLine(a.x(), a.y(), b.x(), b.y(), false, [&](int x, int y) { pixels.append(QPoint(x, y)); });
        drawPixels(FPainter, pixels, QPoint(), color);
        return;
    }
    FPainter.save();
    QPen pen(color, std::max(1, FPen.Width), qtPenStyle(FPen.Style), Qt::RoundCap, Qt::RoundJoin);
    if (FPen.Width <= 1)
        pen.setWidth(0);
    FPainter.setPen(pen);
    FPainter.drawLine(a, b);
    FPainter.restore();
}

void Canvas::Polyline(const QList<QPoint> &points)
{
    if (points.isEmpty())
        return;
    for (qsizetype i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
}

void Canvas::Polygon(const QList<QPoint> &points)
{
    FlushText();
    if (points.size() < 2)
        return;
    QPolygon poly;
    for (const QPoint &p : points)
        poly << p + FOrigin;
    FPainter.save();
    if (FBrush.Style == BrushStyle::Solid && toQColor(FBrush.Color).isValid())
        FPainter.setBrush(toQColor(FBrush.Color));
    else
        FPainter.setBrush(Qt::NoBrush);
    if (penVisible())
        FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width <= 1 ? 0 : FPen.Width,
                              qtPenStyle(FPen.Style)));
    else
        FPainter.setPen(Qt::NoPen);
    FPainter.drawPolygon(poly, Qt::OddEvenFill);
    FPainter.restore();
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    FlushText();
    if (right <= left || bottom <= top)
        return;
    const QColor color = toQColor(FBrush.Color);
    if (!color.isValid())
        return;
    fillPixels(FPainter, QRect(left + FOrigin.x(), top + FOrigin.y(), right - left, bottom - top), color);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    FlushText();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const bool fill = FBrush.Style == BrushStyle::Solid;
    if (!penVisible()) {
        // Without a pen GDI fills one pixel less in each direction.
        if (fill)
            FillRect(left, top, right - 1, bottom - 1);
        return;
    }
    if (FPen.Width <= 1) {
        if (fill)
            FillRect(left + 1, top + 1, right - 1, bottom - 1);
        const QColor color = toQColor(FPen.Color);
        const int x = left + FOrigin.x(), y = top + FOrigin.y();
        const int w = right - left, h = bottom - top;
        fillPixels(FPainter, QRect(x, y, w, 1), color);
        fillPixels(FPainter, QRect(x, y + h - 1, w, 1), color);
        fillPixels(FPainter, QRect(x, y, 1, h), color);
        fillPixels(FPainter, QRect(x + w - 1, y, 1, h), color);
        return;
    }
    if (fill)
        FillRect(left, top, right, bottom);
    FPainter.save();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width, qtPenStyle(FPen.Style), Qt::SquareCap,
                          Qt::MiterJoin));
    FPainter.drawRect(QRectF(left + FOrigin.x() + 0.5, top + FOrigin.y() + 0.5, right - left - 1,
                              bottom - top - 1));
    FPainter.restore();
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    FlushText();
    if (right - left < 1 || bottom - top < 1)
        return;
    FPainter.save();
    if (FBrush.Style == BrushStyle::Solid && toQColor(FBrush.Color).isValid())
        FPainter.setBrush(toQColor(FBrush.Color));
    else
        FPainter.setBrush(Qt::NoBrush);
    if (penVisible())
        FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width <= 1 ? 0 : FPen.Width,
                              qtPenStyle(FPen.Style)));
    else
        FPainter.setPen(Qt::NoPen);
    FPainter.drawEllipse(QRect(left + FOrigin.x(), top + FOrigin.y(), right - left - 1, bottom - top - 1));
    FPainter.restore();
}

void Canvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    FlushText();
    if (!penVisible() || right - left < 1 || bottom - top < 1)
        return;
    const QRect box(left + FOrigin.x(), top + FOrigin.y(), right - left - 1, bottom - top - 1);
    const int width = FPen.Width <= 1 ? 0 : FPen.Width;
    // Without antialiasing and under a plain translation an arc's pixels
    // depend only on its box's size, its radials and the pen: the pixels Qt
    // sets for them are found once and drawn as one point set after that
    // (with no pen made for it: a pen is an allocation).
    if (!FPainter.testRenderHint(QPainter::Antialiasing) && FPainter.transform().type() <= QTransform::TxTranslate
        && box.width() <= kMaxCachedArc && box.height() <= kMaxCachedArc) {
        const ArcKey key{right - left, bottom - top, startX - left, startY - top, endX - left, endY - top,
                         width, int(FPen.Style)};
        drawPixels(FPainter, arcPixels(key, qtPenStyle(FPen.Style)), box.topLeft(), toQColor(FPen.Color));
        return;
    }
    FPainter.save();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(QPen(toQColor(FPen.Color), width, qtPenStyle(FPen.Style)));
    drawArc(FPainter, box.topLeft(), left, top, right, bottom, startX, startY, endX, endY);
    FPainter.restore();
}

void Canvas::drawText(int x, int y, const QString &shown)
{
    FontRuns &font = fontRuns(FFont);
    const ShapedRun &run = shapedRun(font, shown);
    const QPoint at = QPoint(x, y) + FOrigin;
    if (FBrush.Style == BrushStyle::Solid) {
        const QColor ground = toQColor(FBrush.Color);
        if (ground.isValid()) {
            FlushText();
            fillPixels(FPainter, QRect(at.x(), at.y(), run.Width, font.Ascent + font.Descent), ground);
        }
    }
    QColor color = toQColor(FFont.Color);
    if (!color.isValid())
        color = Qt::black;
    FPenPos = QPoint(x + run.Width, y);
    const QPointF origin(at.x(), at.y() + run.Shift);
    const bool decorated = FFont.Style & (fsUnderline | fsStrikeOut);
    // A page being recorded or printed keeps text as text, so that it can
    // be read (and searched) in the printout: glyph runs reach such a
    // device only as outlines.
    const bool asText = decorated || recordsText(FPainter);
    if (FBatchDepth > 0 && !asText) {
        if (!FPending)
            FPending = std::make_unique<PendingText>();
        PendingText &p = *FPending;
        for (const GlyphPart &part : run.Parts) {
            if (!p.Glyphs.isEmpty() && (p.Color != color || p.Flags != part.Flags || p.Font != part.Face))
                drawPending();
            if (p.Glyphs.isEmpty()) {
                p.Font = part.Face;
                p.Color = color;
                p.Flags = part.Flags;
            }
            p.Glyphs.append(part.Glyphs);
            // The sum the painter would form for this run drawn at origin.
            for (const QPointF &g : part.Positions)
                p.Positions.append(origin + g);
        }
        return;
    }
    FlushText();
    if (asText) {
        // As one text: one line under or through the whole of it, whichever
        // faces its characters come from (Qt draws that for a text, not for
        // runs), and characters a printout keeps.
        withPen(FPainter, color, [&] {
            const QFont savedFont = FPainter.font();
            FPainter.setFont(font.Qt);
            FPainter.drawText(QPoint(at.x(), at.y() + font.Ascent), shown);
            FPainter.setFont(savedFont);
        });
        return;
    }
    for (size_t i = 0; i < run.Parts.size(); ++i) {
        const GlyphPart &part = run.Parts[i];
        if (!blendGlyphs(FPainter, origin, part.Face, part.Flags, part.Glyphs, part.Positions, color))
            withPen(FPainter, color, [&] { FPainter.drawGlyphRun(origin, run.Glyphs[qsizetype(i)]); });
    }
}

void Canvas::TextOut(int x, int y, const QString &text)
{
    drawText(x, y, displayText(FFont, text, true));
}

void Canvas::TextOutW(int x, int y, const QString &text)
{
    drawText(x, y, text);
}

int Canvas::TextWidth(const QString &text)
{
    return FMetrics->TextWidth(FFont, text);
}

QSize Canvas::TextExtent(const QString &text)
{
    return FMetrics->TextExtent(FFont, text);
}

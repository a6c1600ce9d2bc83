#include "platform/GlyphBlend.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

QList<QGlyphRun> shaped(const QFont &Font, const QString &Text)
{
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    line.setPosition(QPointF(0, 0));
    return layout.glyphRuns();
}

enum class Ground { White, Varied, Holed };

QImage ground(Ground Kind, QImage::Format Format, QSize Size)
{
    QImage image(Size, Format);
    image.fill(Qt::white);
    if (Kind == Ground::White)
        return image;
    for (int y = 0; y < Size.height(); ++y) {
        for (int x = 0; x < Size.width(); ++x) {
            if (Kind == Ground::Varied) {
                image.setPixelColor(x, y, QColor(255 - 3 * x % 256, 200 + y % 56, 180 + (x * y) % 70));
            } else {
                // Bands that are clear (with colour kept) or half clear.
                const int alpha = x % 23 < 4 ? 0 : x % 23 < 8 ? 120 : 255;
                image.setPixel(x, y, qRgba(230, 240 - y % 40, 200, alpha));
            }
        }
    }
    return image;
}

// The runs drawn at each of Origins, straight into the image where
// blendGlyphs can, else (and always with Plain) by the painter.
QImage painted(const QImage &Ground, const QList<QGlyphRun> &Runs, const QList<QPointF> &Origins,
               QPointF Translation, const QColor &Color, bool Plain)
{
    QImage image = Ground.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(Translation);
    painter.setPen(Color);
    for (const QPointF &origin : Origins)
        for (const QGlyphRun &run : Runs)
            if (Plain
                || !blendGlyphs(painter, origin, run.rawFont(), run.flags(), run.glyphIndexes(), run.positions(),
                                Color))
                painter.drawGlyphRun(origin, run);
    painter.end();
    return image;
}

struct Face {
    const char *Family;
    int Pixels;
    bool Bold;
    bool Italic;
};

} // namespace

// Glyphs blended into the image come out byte for byte as the painter draws
// them: faces and sizes (up to the size Qt still draws from masks, and one
// above), colours, positions within a pixel (exact in Qt's fixed point and
// not), texts reaching past every edge, grounds of one colour, of many and
// with clear parts, in the three 32-bit formats.
TEST(GlyphBlend, GlyphsBlendToThePixelsThePainterDraws)
{
    const Face faces[] = {{"Liberation Serif", 17, false, false}, {"Liberation Serif", 27, false, true},
                          {"Liberation Sans", 9, false, false},   {"Liberation Sans", 13, true, false},
                          {"DejaVu Sans", 20, false, false},      {"Liberation Mono", 64, false, false},
                          {"Liberation Serif", 80, false, false}};
    const QString text = QStringLiteral("Ag(x+y)\u222B\u221A\u03B1\u03B2\u00BD=0,5 Wj");
    const QColor colours[] = {QColor(Qt::black), QColor(200, 30, 60), QColor(0, 0, 255, 128)};
    const QPointF translations[] = {{0, 0}, {0.25, 0.5}, {0.515625, 0.75}, {1.0 / 3, 0.1}, {-3, 2}};
    const GlyphBlendCounts before = glyphBlendCounts();
    int compared = 0;
    for (const Face &f : faces) {
        QFont font(QString::fromLatin1(f.Family));
        font.setPixelSize(f.Pixels);
        font.setBold(f.Bold);
        font.setItalic(f.Italic);
        const QList<QGlyphRun> runs = shaped(font, text);
        ASSERT_FALSE(runs.isEmpty()) << f.Family;
        const QSize size(f.Pixels * 9, f.Pixels * 4);
        // Inside, across the left and top edges, across the right and
        // bottom edges, and wholly outside.
        const QList<QPointF> origins = {QPointF(f.Pixels, f.Pixels), QPointF(-f.Pixels * 0.6, -f.Pixels * 0.5),
                                        QPointF(size.width() - f.Pixels * 3, size.height() - f.Pixels * 0.8),
                                        QPointF(size.width() + 5, 0)};
        QList<QImage> bases;
        for (const QImage::Format format :
             {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
            for (const Ground kind : {Ground::White, Ground::Varied, Ground::Holed})
                bases.append(ground(kind, format, size));
        for (const QColor &colour : colours) {
            for (const QPointF &translation : translations) {
                for (const QImage &base : bases) {
                    {
                        const QImage::Format format = base.format();
                        const int kind = int(&base - bases.constData()) % 3;
                        EXPECT_EQ(painted(base, runs, origins, translation, colour, false),
                                  painted(base, runs, origins, translation, colour, true))
                            << f.Family << " " << f.Pixels << "px, colour " << colour.name(QColor::HexArgb).toStdString()
                            << ", moved " << translation.x() << "," << translation.y() << ", format " << int(format)
                            << ", ground " << kind;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 7 * 3 * 5 * 3 * 3);
    // Both ways were taken: most glyphs blended here, those at the edges,
    // over clear pixels or off Qt's fixed-point grid by the painter.
    EXPECT_GT(glyphBlendCounts().Blended - before.Blended, 2000);
    EXPECT_GT(glyphBlendCounts().ByPainter - before.ByPainter, 1000);
}

TEST(GlyphBlend, OnlyUnclippedOpaqueTextOnA32BitImageIsBlended)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    const QGlyphRun run = shaped(font, QStringLiteral("xy")).value(0);
    const auto blends = [&](QPainter &painter, const QColor &colour = Qt::black) {
        return blendGlyphs(painter, QPointF(10, 20), run.rawFont(), run.flags(), run.glyphIndexes(), run.positions(),
                           colour);
    };
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        EXPECT_TRUE(blends(painter));
        EXPECT_FALSE(blends(painter, QColor(0, 0, 0, 254)));
        painter.setOpacity(0.5);
        EXPECT_FALSE(blends(painter));
        painter.setOpacity(1);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        EXPECT_FALSE(blends(painter));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(0, 0, 30, 30);
        EXPECT_FALSE(blends(painter));
        painter.setClipping(false);
        painter.rotate(10);
        EXPECT_FALSE(blends(painter));
        painter.resetTransform();
        painter.scale(2, 2);
        EXPECT_FALSE(blends(painter));
    }
    // Underlined runs, other formats, pictures for printing.
    {
        QPainter painter(&image);
        EXPECT_FALSE(blendGlyphs(painter, QPointF(10, 20), run.rawFont(), QGlyphRun::Underline, run.glyphIndexes(),
                                 run.positions(), Qt::black));
    }
    QImage rgb16(60, 40, QImage::Format_RGB16);
    {
        QPainter painter(&rgb16);
        EXPECT_FALSE(blends(painter));
    }
    QPicture picture;
    {
        QPainter painter(&picture);
        EXPECT_FALSE(blends(painter));
    }
    // A copy of the image taken while it is painted on keeps its pixels.
    QImage target(60, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        const QImage copy = target;
        EXPECT_TRUE(blends(painter));
        EXPECT_EQ(copy, ground(Ground::White, QImage::Format_ARGB32_Premultiplied, QSize(60, 40)));
        EXPECT_NE(target, copy);
    }
}

// A glyph's mask serves images of every width: drawn in turn on images whose
// rows are of different lengths (each one twice, so the mask is met again
// after another width), the same glyphs come out as the painter draws them.
TEST(GlyphBlend, OneMaskServesImagesOfDifferentWidthsInTurn)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(21);
    const QList<QGlyphRun> runs = shaped(font, QStringLiteral("Wax=y"));
    ASSERT_FALSE(runs.isEmpty());
    // The runs' positions put the baseline at the ascent below the origin.
    const QPointF origin(6, 6);
    const int widths[] = {90, 131, 90, 400, 131, 97};
    const long long blended = glyphBlendCounts().Blended;
    for (const int width : widths) {
        const QImage base = ground(Ground::Varied, QImage::Format_RGB32, QSize(width, 36));
        EXPECT_EQ(painted(base, runs, {origin}, QPointF(0, 0), Qt::black, false),
                  painted(base, runs, {origin}, QPointF(0, 0), Qt::black, true))
            << "width " << width;
    }
    EXPECT_EQ(glyphBlendCounts().Blended - blended, 5 * 6) << "every glyph blended on every image";
}

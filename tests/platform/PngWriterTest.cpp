// PNG writing of window pictures: whatever the picture's format and the
// quality asked for, the picture reads back exactly.
#include "platform/PngWriter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A window-like picture: flat areas, a frame, a little text, a gradient.
QImage screenLike(QImage::Format Format)
{
    // At 123 pixels a row of RGB888 is 369 bytes, which QImage pads to 372, and a grey row is
    // padded from 123 to 124. A writer that took rows as packed would shift the picture.
    QImage image(123, 47, Format);
    image.fill(QColor(240, 240, 240, 255));
    QPainter p(&image);
    p.fillRect(10, 10, 60, 20, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(10, 10, 60, 20);
    p.drawText(14, 26, QStringLiteral("12.5 kg"));
    // Alpha falls from 255 at the first column to 60 at the last, blended over the opaque ground.
    for (int x = 0; x < 40; ++x)
        p.fillRect(80 + x, 5, 1, 37, QColor(x * 6, 255 - x * 6, 128, 255 - x * 5));
    p.end();
    return image;
}

} // namespace

TEST(PngWriter, PicturesReadBackExactlyAtEveryQuality)
{
    // Quality -1 leaves the choice to the writer. It may change the size but no pixel, as PNG is
    // lossless.
    const struct {
        QImage::Format Format;
        int Quality;
    } cases[] = {
        {QImage::Format_RGB32, -1},
        {QImage::Format_RGB32, 89},
        {QImage::Format_RGB32, 0},
        {QImage::Format_RGB32, 100},
        {QImage::Format_ARGB32, 89},
        {QImage::Format_ARGB32_Premultiplied, -1},
        {QImage::Format_RGB888, 50},
        {QImage::Format_Grayscale8, 89},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.Format << ", quality " << c.Quality);
        const QImage image = screenLike(c.Format);
        const QByteArray png = EncodeScreenPng(image, c.Quality);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage back = QImage::fromData(png, "PNG");
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
        // Images of different formats never compare equal and the reader picks its own, so both
        // sides are brought to one format, with alpha if the source has it.
        const QImage::Format compared = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(back.convertToFormat(compared), image.convertToFormat(compared));
    }
}

TEST(PngWriter, FasterQualityIsLargerAndAnEmptyPictureWritesNothing)
{
    const QImage image = screenLike(QImage::Format_RGB32);
    // Quality 0 packs hardest and 100 least, so the higher number gives the larger file.
    EXPECT_LT(EncodeScreenPng(image, 0).size(), EncodeScreenPng(image, 100).size());
    EXPECT_TRUE(EncodeScreenPng(QImage()).isEmpty());
}

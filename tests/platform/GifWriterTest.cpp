// GIF writing: a picture of few colours comes back exactly, one of many
// colours through the quantiser close to what it was; transparency is taken
// over white.
#include "platform/GifWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// QBuffer wants a byte array it could write to, so the constant bytes are copied first. The reader
// is told "gif", so the data is read as that format.
QImage readBack(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

} // namespace

TEST(GifWriter, FewColoursAreExactAndManyAreClose)
{
    QImage few(40, 20, QImage::Format_ARGB32);
    few.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 40; ++x) {
        few.setPixel(x, 5, qRgb(255, 0, 0));
        // Blue in the colour bits with alpha 0, so a writer that merely dropped the alpha would
        // give blue instead of the expected white.
        few.setPixel(x, 10, qRgba(0, 0, 255, 0)); // transparent: white
    }
    const QByteArray gif = EncodeGif(few);
    ASSERT_TRUE(gif.startsWith("GIF8"));
    const QImage back = readBack(gif);
    ASSERT_EQ(back.size(), few.size());
    EXPECT_EQ(back.pixel(3, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(back.pixel(3, 10) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(back.pixel(3, 0) & 0xFFFFFFu, 0xFFFFFFu);

    QImage many(64, 64, QImage::Format_RGB32);
    // Red and green alone give 64 * 64 = 4096 different colours, far over the 256 a GIF palette
    // holds.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            many.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QImage quantised = readBack(EncodeGif(many));
    ASSERT_EQ(quantised.size(), many.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 63), QPoint(20, 40)}) {
        const QRgb a = many.pixel(p), b = quantised.pixel(p);
        // The three channel differences are summed: being off by 30 in each gives 90 and passes,
        // by 34 gives 102 and fails.
        EXPECT_LT(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 100);
    }
    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
}

#include "platform/RichImageList.h"
#include "platform/RichPicture.h"
#include "support/TestSupport.h"
#include "utils/Error.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QImage sample()
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixel(2, 1, qRgb(255, 255, 0));
    return image;
}

// A 1 x 1 GIF (Qt reads GIF but cannot write it).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000000000FFFFFF2C00000000010001000002024401003B");

TEST(RichPicture, AGifGrowingPastWhatItsHeaderSaidFailsAndALargerScreenStillReads)
{
    RichPixelBudget budget;
    // The header says 40 x 20 and a first frame of 40 x 5140; decoding its
    // frame data would make a picture of over a hundred megabytes.
    QFile grown(fixturePath(QStringLiteral("mathserver/frames-past-screen.gif")));
    ASSERT_TRUE(grown.open(QIODevice::ReadOnly));
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TGIFImage"), grown.readAll(), budget), RichPictureError);

    // A one-pixel frame on a screen of 4 x 4 is a picture as its header says.
    QByteArray onScreen = kGif;
    onScreen[6] = 4;
    onScreen[8] = 4;
    EXPECT_FALSE(RichPicture::fromData(QStringLiteral("TGIFImage"), onScreen, budget).isEmpty());
}

TEST(RichPicture, DecodesTheFiveSafeFormatsByTheirClass)
{
    RichPixelBudget budget;
    struct Case {
        const char *cls;
        QByteArray data;
        const char *extension;
    };
    const Case cases[] = {
        {"TBitmap", encode(sample(), "bmp"), "bmp"},
        {"TPngImage", encode(sample(), "png"), "png"},
        {"TJPEGImage", encode(sample(), "jpeg"), "jpg"},
        {"TIcon", encode(sample(), "ico"), "ico"},
        {"TGIFImage", kGif, "gif"},
    };
    for (const Case &c : cases) {
        const RichPicture p = RichPicture::fromData(QString::fromUtf8(c.cls), c.data, budget);
        EXPECT_FALSE(p.isEmpty()) << c.cls;
        EXPECT_EQ(p.className(), QString::fromUtf8(c.cls));
        EXPECT_EQ(p.data(), c.data);
        EXPECT_EQ(p.defaultExtension(), QString::fromUtf8(c.extension));
        EXPECT_EQ(RichPicture::classForExtension(QString::fromUtf8(c.extension).toUpper()), QString::fromUtf8(c.cls));
    }
    EXPECT_EQ(RichPicture::fromData(QStringLiteral("tbitmap"), encode(sample(), "bmp"), budget).image().pixel(2, 1),
              qRgb(255, 255, 0));
}

TEST(RichPicture, RefusesWhatItShouldNotDecode)
{
    RichPixelBudget budget;
    // The class decides the codec: content never picks another one.
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TBitmap"), encode(sample(), "png"), budget), RichPictureError);
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TMetafile"), QByteArray("\x01\x00\x09\x00", 4), budget),
                 RichPictureError);
    EXPECT_FALSE(RichPicture::isKnownClass(QStringLiteral("TMetafile")));
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TPngImage"), QByteArray("\x89PNG\r\n\x1a\n", 8), budget),
                 RichPictureError);
    EXPECT_TRUE(RichPicture::classForExtension(QStringLiteral("emf")).isEmpty());
    // Bytes that are no picture at all say so, for every class (not that the
    // format cannot be read here).
    for (const char *cls : {"TBitmap", "TPngImage", "TJPEGImage", "TIcon", "TGIFImage"}) {
        try {
            RichPicture::fromData(QString::fromUtf8(cls), QByteArray("not a picture"), budget);
            ADD_FAILURE() << cls;
        } catch (const RichPictureError &e) {
            EXPECT_TRUE(ExceptionMessage(e).endsWith(QLatin1String("picture data is not valid")))
                << cls << ": " << ExceptionMessage(e).toStdString();
        }
    }

    // A header that claims a huge picture is refused before decoding.
    QByteArray huge = encode(QImage(64, 64, QImage::Format_Mono), "bmp");
    qToLittleEndian<qint32>(30000, huge.data() + 18);
    qToLittleEndian<qint32>(30000, huge.data() + 22);
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TBitmap"), huge, budget), RichPictureError);

    // The pixels of one load are limited together.
    RichPixelBudget small(30);
    EXPECT_NO_THROW(RichPicture::fromData(QStringLiteral("TBitmap"), encode(sample(), "bmp"), small));
    EXPECT_THROW(RichPicture::fromData(QStringLiteral("TBitmap"), encode(sample(), "bmp"), small), RichPictureError);
}

TEST(RichPicture, BitmapsKeepTheColoursOfTransparentPixels)
{
    RichImageList list(5, 4);
    list.addMaskedByCorner(sample());
    EXPECT_EQ(qAlpha(list.image(0).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(list.image(0).pixel(2, 1)), 255);
    EXPECT_EQ(list.bitmap(0).pixel(0, 0), qRgb(0, 0, 255));

    RichPixelBudget budget;
    const RichPicture fromList = RichPicture::fromImage(list.image(0));
    EXPECT_EQ(fromList.className(), QStringLiteral("TBitmap"));
    const RichPicture back = RichPicture::fromData(fromList.className(), fromList.data(), budget);
    EXPECT_EQ(back.image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(back.image().pixel(2, 1), qRgb(255, 255, 0));
    EXPECT_TRUE(RichPicture::fromImage(QImage()).isEmpty());
}

} // namespace

/*
 * Decodes picture bytes of five known classes into a RichPicture and makes bitmap pictures from
 * images in memory. A file goes from its extension to a class name, then through fromData, which
 * checks the size in the header, charges the shared pixel budget and only then decodes under a
 * lowered memory limit. The stored bytes are kept beside the decoded image, so a picture can be
 * saved in the form it came in. Failures are raised as RichPictureError, and no partly filled
 * picture is returned.
 */
#include "platform/RichPicture.h"

#include "platform/StreamRead.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <QImageWriter>

namespace {

struct PictureClass {
    const char *name;
    const char *format;    // Qt reader format
    const char *extension; // default file extension
};

// Names are matched without regard to case, and the spelling here is the one a decoded picture
// carries.
constexpr PictureClass kClasses[] = {
    {"TBitmap", "bmp", "bmp"},  {"TIcon", "ico", "ico"},     {"TJPEGImage", "jpeg", "jpg"},
    {"TGIFImage", "gif", "gif"}, {"TPngImage", "png", "png"},
};

const PictureClass *findClass(const QString &name)
{
    for (const PictureClass &c : kClasses)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// A request equal to what is left succeeds. A larger one raises before the subtraction, so the
// remainder never goes negative and smaller pictures can still be taken.
void RichPixelBudget::take(qint64 pixels)
{
    if (pixels > FRemaining)
        throw RichPictureError(QStringLiteral("The pictures of this document are too large"));
    FRemaining -= pixels;
}

bool RichPicture::isKnownClass(const QString &className)
{
    return findClass(className) != nullptr;
}

QString RichPicture::classForExtension(const QString &extension)
{
    const QString ext = extension.toLower();
    if (ext == QLatin1String("bmp"))
        return QStringLiteral("TBitmap");
    if (ext == QLatin1String("ico"))
        return QStringLiteral("TIcon");
    // Both spellings lead to one class. The table above holds a single extension for each class,
    // so "jpeg" has to be accepted here.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QStringLiteral("TJPEGImage");
    if (ext == QLatin1String("gif"))
        return QStringLiteral("TGIFImage");
    if (ext == QLatin1String("png"))
        return QStringLiteral("TPngImage");
    return QString();
}

QSize RichPicture::GifScreenSize(const QByteArray &data)
{
    // The height is the last field read and ends at byte 9, so ten bytes are needed.
    if (data.size() < 10)
        return {};
    // Reads a 16-bit little-endian number. The casts stop bytes above 127 from turning negative:
    // 0x40 0x01 gives 64 + 256 = 320.
    const auto word = [&data](int i) {
        return int(static_cast<unsigned char>(data[i])) | int(static_cast<unsigned char>(data[i + 1])) << 8;
    };
    return QSize(word(6), word(8));
}

bool RichPicture::ReadWithinHeader(QImageReader &reader, const QByteArray &data, const QByteArray &format,
                                   QSize size, QImage &image)
{
    qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    if (format.compare("gif", Qt::CaseInsensitive) == 0) {
        const QSize screen = GifScreenSize(data);
        pixels = std::max(pixels, qint64(screen.width()) * screen.height());
    }
    // Rounds the bytes up to whole megabytes and adds one to spare. For 1000 x 1000 pixels,
    // 8,000,000 bytes round up to 8, so the limit is 9; at kMaxPixels it is 129.
    constexpr qint64 bytesPerPixel = 8, megabyte = 1024 * 1024;
    const int megabytes = int((std::min(pixels, kMaxPixels) * bytesPerPixel + megabyte - 1) / megabyte) + 1;
    // Qt keeps one limit for every reader of the process: it is lowered for
    // this read alone and put back whatever the read does.
    struct Limit {
        // Initialised before the constructor body runs, so the old limit is known when the new one
        // is set. The smaller of the two is used, so a stricter limit already in force stays.
        const int previous = QImageReader::allocationLimit();
        explicit Limit(int Megabytes) { QImageReader::setAllocationLimit(std::min(Megabytes, previous)); }
        ~Limit() { QImageReader::setAllocationLimit(previous); }
    } limit(megabytes);
    return reader.read(&image);
}

RichPicture RichPicture::fromData(const QString &className, const QByteArray &data,
                                  RichPixelBudget &budget)
{
    const PictureClass *cls = findClass(className);
    if (!cls)
        throw RichPictureError(QStringLiteral("Unknown picture class %1").arg(className));
    const QByteArray format(cls->format);

    // The reader is asked for the one format only: listing every supported
    // format would load every image plugin there is, a cost the start of
    // the player pays for nothing when the picture is a PNG or BMP.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QString invalid = QStringLiteral("%1 picture data is not valid").arg(QLatin1String(cls->name));
    // Asks for the size in the header, without decoding the pixels. The error is checked next
    // because a format without a plugin shows up only once the reader has been used.
    const QSize size = reader.size();
    if (reader.error() == QImageReader::UnsupportedFormatError)
        throw RichPictureError(QStringLiteral("Pictures of class %1 cannot be read here").arg(className));
    if (!size.isValid() || size.isEmpty())
        throw RichPictureError(invalid);
    // Both tests are needed: 16384 x 1025 keeps to the side limit but has 16,793,600 pixels, more
    // than the 16,777,216 allowed. The product is made in 64 bits so that it cannot overflow.
    if (size.width() > kMaxSide || size.height() > kMaxSide
        || qint64(size.width()) * size.height() > kMaxPixels)
        throw RichPictureError(QStringLiteral("%1 picture of %2 x %3 pixels is too large")
                                   .arg(QLatin1String(cls->name))
                                   .arg(size.width())
                                   .arg(size.height()));
    // Charged before decoding, so that a picture beyond the budget costs no decoding work. A
    // picture that then fails to decode has still used its share.
    budget.take(qint64(size.width()) * size.height());
    QImage image;
    // The decoded sides are checked again because the image may not have the size its header gave.
    if (!ReadWithinHeader(reader, data, format, size, image) || image.isNull() || image.width() > kMaxSide
        || image.height() > kMaxSide)
        throw RichPictureError(invalid);

    RichPicture picture;
    // Stores the table's spelling, not the caller's, because operator== compares class names
    // exactly: "tbitmap" and "TBitmap" give equal pictures.
    picture.FClass = QLatin1String(cls->name);
    picture.FData = data;
    picture.FImage = std::move(image);
    return picture;
}

QString RichPicture::classForFileName(const QString &name)
{
    // Only the part after the last dot counts, so "a.b.PNG" is read as TPngImage. A name without a
    // dot has an empty extension and raises.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    const QString cls = classForExtension(ext);
    if (cls.isEmpty())
        throw RichPictureError(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    return cls;
}

RichPicture RichPicture::fromFile(const QString &path, RichPixelBudget &budget)
{
    const QString cls = classForFileName(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RichPictureError(QStringLiteral("Cannot open picture file %1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw RichPictureError(QStringLiteral("Picture file %1 is too large").arg(path));
    const QByteArray data = ReadAtMost(file, kMaxFileBytes);
    return fromData(cls, data, budget);
}

// A null image gives an empty picture with no class and no data. No size limit or budget applies
// here.
RichPicture RichPicture::fromImage(const QImage &image)
{
    RichPicture picture;
    if (image.isNull())
        return picture;
    picture.FClass = QStringLiteral("TBitmap");
    picture.FImage = image;
    picture.FData = EncodeBitmapFile(image);
    return picture;
}

QString RichPicture::defaultExtension() const
{
    const PictureClass *cls = findClass(FClass);
    return cls ? QLatin1String(cls->extension) : QString();
}

QByteArray EncodeBitmapFile(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // Transparent pixels keep their colour: alpha is set opaque by hand, since
    // a format conversion could blend them.
    QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        // Sets the top byte and leaves the colour alone: 0x00112233 becomes 0xFF112233.
        for (int x = 0; x < opaque.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    if (!writer.write(opaque.convertToFormat(QImage::Format_RGB888)))
        throw RichPictureError(QStringLiteral("The bitmap cannot be written: %1").arg(writer.errorString()));
    return bytes;
}

// A picture held by rich text: its class name (the kind of picture: "TBitmap",
// "TIcon", "TJPEGImage", "TGIFImage", "TPngImage"), the bytes of its file form
// as stored and the decoded image.
//
// Pictures arrive in documents from outside, so they are decoded only through
// Qt's readers of these five formats, each named explicitly (content never
// chooses the codec), with a cap on the size of one picture and a pixel budget
// shared by everything one load decodes. Metafiles are never decoded: their
// class is simply not known here.
#pragma once

#include "utils/Error.h"

#include <QByteArray>
#include <QImage>
class QImageReader;
#include <QSize>
#include <QString>

// A picture that cannot be read or written.
class RichPictureError : public TarnwellError { using TarnwellError::TarnwellError; };

// The pixels that one load may still decode; each picture takes its share and
// a picture beyond what is left fails with RichPictureError.
class RichPixelBudget {
public:
    static constexpr qint64 kDefaultPixels = 48LL * 1024 * 1024;
    explicit RichPixelBudget(qint64 pixels = kDefaultPixels) : FRemaining(pixels) {}
    void take(qint64 pixels);
    qint64 remaining() const { return FRemaining; }

private:
    qint64 FRemaining;
};

class RichPicture {
public:
    // Limits of a single picture.
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 16LL * 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

    RichPicture() = default;

    // True for the picture classes that can be read here.
    static bool isKnownClass(const QString &className);
    // The class a picture file of this extension (without the dot) is read
    // as, or an empty text.
    static QString classForExtension(const QString &extension);
    // The class a picture file is read as, by the extension of its name;
    // raises RichPictureError for an extension that names no picture.
    static QString classForFileName(const QString &name);

    // Decodes the stored bytes of a picture of the given class; raises
    // RichPictureError for an unknown class, bytes the class cannot read or a
    // picture beyond the limits.
    static RichPicture fromData(const QString &className, const QByteArray &data,
                                RichPixelBudget &budget);
    // Reads the reader's picture allowing it only the memory a picture whose
    // header says Size needs: at the widest pixels a reader makes (eight
    // bytes), for a GIF of its logical screen when that is larger. A picture
    // whose frames then claim far more than its header said fails at once
    // instead of being decoded up to the reader's own, far larger limit.
    static bool ReadWithinHeader(QImageReader &reader, const QByteArray &data, const QByteArray &format,
                                 QSize size, QImage &image);
    // The size of a GIF's "logical screen", on which its frames are drawn,
    // as its header gives it apart from theirs (an empty size when the data
    // is too short to hold one).
    static QSize GifScreenSize(const QByteArray &data);
    // Reads a picture file; the extension decides the class.
    static RichPicture fromFile(const QString &path, RichPixelBudget &budget);
    // A bitmap ("TBitmap") holding the image; its stored form is a BMP file.
    static RichPicture fromImage(const QImage &image);

    bool isEmpty() const { return FImage.isNull(); }
    const QString &className() const { return FClass; }
    // The extension a file of this picture gets ("bmp", "jpg" ...).
    QString defaultExtension() const;
    // The stored form: the picture's file as it was read (or made).
    const QByteArray &data() const { return FData; }
    const QImage &image() const { return FImage; }

    bool operator==(const RichPicture &other) const
    {
        return FClass == other.FClass && FData == other.FData;
    }

private:
    QString FClass;
    QByteArray FData;
    QImage FImage;
};

// The BMP file of an image (24 bits per pixel; alpha is dropped, colours kept).
QByteArray EncodeBitmapFile(const QImage &image);

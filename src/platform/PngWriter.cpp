#include "platform/PngWriter.h"

#include <QImage>

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace {

void appendBytes(png_structp Png, png_bytep Data, png_size_t Length)
{
    static_cast<QByteArray *>(png_get_io_ptr(Png))->append(reinterpret_cast<const char *>(Data), qsizetype(Length));
}

void flushNothing(png_structp) {}

// libpng reports an error by jumping back to the setjmp below: nothing with
// a destructor may live in this function's frame, so the picture and the
// output are its caller's.
bool writeRows(const QImage &Rows, bool Alpha, int Level, QByteArray &Out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &Out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(Rows.width()), png_uint_32(Rows.height()), 8,
                 Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (Level >= 0)
        png_set_compression_level(png, Level);
    png_write_info(png, info);
    for (int y = 0; y < Rows.height(); ++y)
        png_write_row(png, Rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray EncodeScreenPng(const QImage &Image, int Quality)
{
    if (Image.isNull())
        return QByteArray();
    const bool alpha = Image.hasAlphaChannel();
    const QImage rows = Image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // Qt's reading of the quality: 100 is level 0, 89 level 1, 0 level 9.
    const int level = Quality < 0 ? -1 : (100 - std::min(Quality, 100)) * 9 / 91;
    QByteArray out;
    if (!writeRows(rows, alpha, level, out))
        return QByteArray();
    return out;
}

/*
 * Turns a QImage into a single-image GIF in memory and can store it in a file. EncodeGif flattens
 * transparency onto white, has indexPixels reduce the result to a palette and one index byte per
 * pixel, then feeds both to giflib, whose output collects in a QByteArray. An empty array is its
 * failure signal, which SaveGif turns into a message.
 */
#include "platform/GifWriter.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <gif_lib.h>

#include <vector>

namespace {

// UserData is the array given to EGifOpen, so that array must live until EGifCloseFile has
// returned. Returning Length tells giflib that everything was written.
int writeBytes(GifFileType *Gif, const GifByteType *Data, int Length)
{
    static_cast<QByteArray *>(Gif->UserData)->append(reinterpret_cast<const char *>(Data), Length);
    return Length;
}

// The palette and one index per pixel: the picture's own colours when there
// are at most 256, else the quantiser's.
bool indexPixels(const QImage &Rgb, std::vector<GifColorType> &Palette, std::vector<GifByteType> &Indices)
{
    const int w = Rgb.width(), h = Rgb.height();
    Indices.resize(std::size_t(w) * std::size_t(h));
    QHash<QRgb, int> seen;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(Rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The alpha byte is masked off so that it cannot make equal colours count as
            // different.
            const QRgb c = row[x] & 0xFFFFFFu;
            auto it = seen.find(c);
            if (it == seen.end()) {
                // Tested before inserting, so exactly 256 colours still fit; the 257th ends both
                // loops.
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                // The size before insertion is the new colour's index and equals its position in
                // Palette: the first colour gets 0.
                it = seen.insert(c, int(seen.size()));
                Palette.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
            }
            Indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = GifByteType(*it);
        }
    }
    if (exact)
        return true;
    std::vector<GifByteType> r(Indices.size()), g(Indices.size()), b(Indices.size());
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(Rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            r[i] = GifByteType(qRed(row[x]));
            g[i] = GifByteType(qGreen(row[x]));
            b[i] = GifByteType(qBlue(row[x]));
        }
    }
    int size = 256;
    // Replaces the partial palette of the abandoned exact pass; the quantiser likewise refills
    // Indices from the start.
    Palette.assign(256, GifColorType{0, 0, 0});
    return GifQuantizeBuffer(unsigned(w), unsigned(h), &size, r.data(), g.data(), b.data(), Indices.data(),
                             Palette.data()) == GIF_OK;
}

} // namespace

QByteArray EncodeGif(const QImage &Image)
{
    if (Image.isNull())
        return {};
    // Drawn over white, as the picture is seen on the page.
    QImage rgb(Image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QImage source = Image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(rgb.scanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                const int a = qAlpha(from[x]);
                // Adding 127 rounds the division to nearest. Black at alpha 128 gives (0 + 32385 +
                // 127) / 255 = 127; alpha 0 gives 255, plain white.
                auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                to[x] = qRgb(mix(qRed(from[x])), mix(qGreen(from[x])), mix(qBlue(from[x])));
            }
        }
    }
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices;
    if (!indexPixels(rgb, palette, indices))
        return {};
    // A colour map's size is a power of two, at least 2.
    int mapSize = 2;
    // Five colours give a map of 8; the added black entries are used by no index.
    while (mapSize < int(palette.size()))
        mapSize *= 2;
    palette.resize(std::size_t(mapSize), GifColorType{0, 0, 0});

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeBytes, &error);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(mapSize, palette.data());
    // The order is fixed by the format: screen, image, then rows from the top. The null map makes
    // the image use the screen's palette.
    bool ok = map && EGifPutScreenDesc(gif, rgb.width(), rgb.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < rgb.height(); ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * std::size_t(rgb.width()), rgb.width()) == GIF_OK;
    GifFreeMapObject(map);
    // Closing is needed even after a failed step, as it releases the encoder; it also writes the
    // trailer, so its result counts.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : QByteArray();
}

bool SaveGif(const QImage &Image, const QString &FileName, QString *Error)
{
    // Encoding comes before opening, so a failed conversion leaves an existing file untouched.
    const QByteArray bytes = EncodeGif(Image);
    if (bytes.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The picture could not be converted to GIF.");
        return false;
    }
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (Error)
            *Error = file.errorString();
        return false;
    }
    return true;
}

/*
 * Turns an expression into a request URL, downloads the answer and checks its status and content
 * type before decoding it as text or as a GIF picture. GetText and GetImage each compare the
 * expression with their last one and go to the server only when it differs. Download leaves the
 * response headers in the object, where TextAnswer and ImageAnswer read them, so it has to run
 * first. The setters here drop the cached answers when a value changes, because the expression
 * alone is the cache key.
 */
#include "player/MathClient.h"

#include "platform/Clock.h"
#include "platform/RichPicture.h"
#include "player/PlayerSettings.h"
#include "player/URL_Loader.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"
#include "utils/Win1252.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Pictures larger than this on either side are not read (see also
// MathGifMaxPixels).
constexpr int MaxPictureSide = 8192;

// The squared distance from white, leaving alpha out: (250, 250, 250) gives 3 * 25 = 75. The
// largest value, 195075 for black, fits an int.
int whiteDistance(QRgb c)
{
    const int r = 255 - qRed(c), g = 255 - qGreen(c), b = 255 - qBlue(c);
    return r * r + g * g + b * b;
}

// A text answer: UTF-8 when it is valid UTF-8, else Windows-1252 (the
// encoding the requests use).
QString decodeAnswer(const QByteArray &data)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes. A lone byte 0xE9, for example, fails here and is read as "é" below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (const char c : data)
        text += win1252::toUnicode(static_cast<unsigned char>(c));
    return text;
}

} // namespace

QString ExpandExponentMarker(const QString &Text)
{
    // "2.5*^-3" becomes "2.5*10^-3".
    QString text = Text;
    text.replace(QLatin1String("*^"), QLatin1String("*10^"));
    return text;
}

std::optional<QImage> ReadMathGif(const QByteArray &Data, qint64 MaxPixels)
{
    QImage image;
    {
        QBuffer buffer;
        buffer.setData(Data);
        if (!buffer.open(QIODevice::ReadOnly))
            return std::nullopt;
        QImageReader reader(&buffer, "gif");
        // The data must be a GIF: the reader may not pick another decoder by looking at the
        // content.
        reader.setDecideFormatFromContent(false);
        // The size is checked before any pixel is decoded. With the default limit of 2097152
        // pixels, 1448 x 1448 (2096704) passes, while 8192 x 300 (2457600) is refused although
        // both sides are allowed.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide
            || qint64(size.width()) * size.height() > MaxPixels)
            return std::nullopt;
        // The frames are drawn on the picture's "logical screen", whose size
        // the header gives apart from theirs: it is what gets allocated.
        const QSize screen = RichPicture::GifScreenSize(Data);
        if (screen.width() > MaxPictureSide || screen.height() > MaxPictureSide
            || qint64(screen.width()) * screen.height() > MaxPixels)
            return std::nullopt;
        if (!RichPicture::ReadWithinHeader(reader, Data, "gif", size, image) || image.isNull())
            return std::nullopt;
        // The reader keeps the picture it decoded (to draw the next frame
        // on): it goes first, so that the picture is changed in place below
        // instead of being copied whole.
    }
    // With a colour table, changing one entry changes every pixel that uses it, so no pixel has to
    // be compared. The one-bit formats are brought to the same form first.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB) {
        if (image.format() != QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> colours = image.colorTable();
        if (!colours.isEmpty()) {
            qsizetype nearest = 0;
            // The strict comparison keeps the first of several equally near entries, so just one
            // entry becomes transparent.
            for (qsizetype i = 1; i < colours.size(); ++i)
                if (whiteDistance(colours[i]) < whiteDistance(colours[nearest]))
                    nearest = i;
            // Only the alpha byte is cleared: 0xFFFFFFFF becomes 0x00FFFFFF.
            colours[nearest] &= 0x00FFFFFF;
            image.setColorTable(colours);
        }
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // A picture decoded to true colour: its colours are the map's entries
    // that are used, so the nearest of them is the one that goes. Converted
    // in place (the decoder gives RGB32 or ARGB32, both four bytes a pixel).
    // A formula's picture is mostly background: a line equal to the one
    // above brings no new colour and, once the colour is known, is the line
    // above again; a run of equal pixels is measured once.
    image.convertTo(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const std::size_t lineBytes = std::size_t(width) * sizeof(QRgb);
    std::vector<bool> repeats(std::size_t(height), false);
    std::optional<QRgb> nearest;
    int nearestDistance = 0;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (y > 0 && std::memcmp(line, image.constScanLine(y - 1), lineBytes) == 0) {
            repeats[std::size_t(y)] = true;
            continue;
        }
        std::optional<QRgb> last;
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            // Pixels that are already transparent are passed over, or their hidden colour could be
            // taken for the nearest to white and the visible background would stay.
            if (c == last || qAlpha(c) == 0)
                continue;
            last = c;
            const int distance = whiteDistance(c);
            if (!nearest || distance < nearestDistance) {
                nearest = c;
                nearestDistance = distance;
            }
        }
    }
    // Nothing was found when every pixel is transparent already; the picture then stays as it is.
    if (nearest)
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            if (repeats[std::size_t(y)])
                std::memcpy(line, image.constScanLine(y - 1), lineBytes);
            else
                std::replace(line, line + width, *nearest, *nearest & 0x00FFFFFF);
        }
    return image;
}

TMathClient::TMathClient() : FServerURL(TPlayerSettings::DefaultMathServer()) {}

TMathClient::~TMathClient() = default;

void TMathClient::SetServerURL(const QString &Value)
{
    if (Value == FServerURL)
        return;
    FServerURL = Value;
    // The cached answers came from the old address, and their key, the expression, would not show
    // that.
    ClearCache();
}

void TMathClient::SetEvaluate(bool Flag)
{
    if (Flag == FEvaluate)
        return;
    FEvaluate = Flag;
    ClearCache();
}

void TMathClient::SetPlot(bool Flag)
{
    if (Flag == FPlot)
        return;
    FPlot = Flag;
    ClearCache();
}

void TMathClient::SetPlotWidth(int Pixels)
{
    if (Pixels == FPlotWidth)
        return;
    FPlotWidth = Pixels;
    ClearCache();
}

void TMathClient::SetPlotHeight(int Pixels)
{
    if (Pixels == FPlotHeight)
        return;
    FPlotHeight = Pixels;
    ClearCache();
}

// A pointer handed out by GetImage is no longer valid after this. The requests become unset rather
// than empty, so that an empty expression is not taken for a cached one.
void TMathClient::ClearCache()
{
    FImage.reset();
    FImageRequest.reset();
    FTextRequest.reset();
    FTextAnswer.clear();
}

QString TMathClient::TextURL(const QString &Expression) const
{
    QString url = FServerURL + QStringLiteral("?expr=") + UrlEncode(Expression);
    if (FEvaluate)
        url += QStringLiteral("&evaluate=yes");
    url += QStringLiteral("&form=input");
    if (!SourceId.trimmed().isEmpty())
        url += QStringLiteral("&srcid=") + UrlEncode(SourceId);
    return url;
}

QString TMathClient::ImageURL(const QString &Expression) const
{
    QString url = FServerURL;
    if (FPlot) {
        url += QStringLiteral("?plot=") + UrlEncode(Expression);
        // A width or height of zero or less is left out of the request.
        if (FPlotWidth > 0)
            url += QStringLiteral("&width=") + QString::number(FPlotWidth);
        if (FPlotHeight > 0)
            url += QStringLiteral("&height=") + QString::number(FPlotHeight);
    } else {
        url += QStringLiteral("?expr=") + UrlEncode(Expression);
    }
    url += QStringLiteral("&fontsize=") + QString::number(FontSize) + QStringLiteral("&ivar=no");
    if (FEvaluate)
        url += QStringLiteral("&evaluate=yes");
    if (!SourceId.trimmed().isEmpty())
        url += QStringLiteral("&srcid=") + UrlEncode(SourceId);
    return url;
}

uint32_t TMathClient::Download(const QString &URL, QIODevice &Stream)
{
    // Cleared first, so that a download that ends without a response cannot be judged by the
    // headers of the one before.
    ResponseCode = 0;
    ResponseHeaders.clear();
    TURL_Loader loader;
    loader.SetURL(URL);
    loader.AXControl = AXControl;
    loader.OnHTTPResponse = [this](TURL_Loader &, uint32_t code, const QString &headers) {
        ResponseCode = code;
        ResponseHeaders = headers;
    };
    return Time ? DownloadURLToStream(loader, Stream, TimeOut, Modal, *Time)
                : DownloadURLToStream(loader, Stream, TimeOut, Modal);
}

// The line's CR LF is required: a value at the very end of the headers without one counts as
// absent.
QString TMathClient::GetResponseHeader(const QString &Name) const
{
    const QString key = Name + QStringLiteral(": ");
    const qsizetype at = ResponseHeaders.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = ResponseHeaders.indexOf(QLatin1String("\r\n"), start);
    if (end < 0)
        return {};
    return ResponseHeaders.mid(start, end - start);
}

// Relies on the headers of the latest Download, so it has to be called before another one starts.
// The type is compared whole: "text/plain; charset=utf-8" is refused.
QString TMathClient::TextAnswer(uint32_t Status, const QByteArray &Data)
{
    // A transfer that broke off is no answer, whatever its type said.
    if (Status != DownloadStatus::Ok
        || GetResponseHeader(QStringLiteral("Content-Type")) != QLatin1String("text/plain")) {
        LastError = true;
        return QStringLiteral("Error: Math Server did not return text.");
    }
    LastError = false;
    return ExpandExponentMarker(decodeAnswer(Data));
}

std::optional<QImage> TMathClient::ImageAnswer(uint32_t Status, const QByteArray &Data) const
{
    if (Status != DownloadStatus::Ok || GetResponseHeader(QStringLiteral("Content-Type")) != QLatin1String("image/gif"))
        return std::nullopt;
    return ReadMathGif(Data);
}

QString TMathClient::GetText(const QString &Expression)
{
    // LastError is left alone here, as it still describes the cached answer.
    if (FTextRequest && *FTextRequest == Expression)
        return FTextAnswer;
    // The request is noted before the download, so that an answer made from an exception is cached
    // like any other.
    FTextRequest = Expression;
    FTextAnswer.clear();
    LastError = false;
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        const uint32_t status = Download(TextURL(Expression), stream);
        FTextAnswer = TextAnswer(status, stream.data());
    } catch (const std::exception &e) {
        FTextAnswer = QStringLiteral("Error: ") + ExceptionMessage(e);
        LastError = true;
    }
    return FTextAnswer;
}

// The result points into the cache: it holds until another expression is asked for, the cache is
// cleared or the client is destroyed.
const QImage *TMathClient::GetImage(const QString &Expression)
{
    if (FImageRequest && *FImageRequest == Expression)
        return FImage ? &*FImage : nullptr;
    FImage.reset();
    FImageRequest = Expression;
    // A blank expression is answered without asking the server.
    if (Expression.trimmed().isEmpty())
        return nullptr;
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        const uint32_t status = Download(ImageURL(Expression), stream);
        FImage = ImageAnswer(status, stream.data());
    } catch (const std::exception &) {
        // A failure gives no picture and leaves LastError untouched, which speaks for text answers
        // only.
        FImage.reset();
    }
    return FImage ? &*FImage : nullptr;
}

// The client of the remote math server: builds the request URLs, downloads
// the answer through the blocking download, accepts "text/plain" answers and
// GIF pictures, and caches the last answer of each kind (error answers
// included, so a failing expression is not asked for again).
#pragma once

#include "answer/MathServerClient.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class Clock;
class QIODevice;

class TMathClient : public MathServerClient {
public:
    TMathClient();
    ~TMathClient() override;

    const QString &ServerURL() const { return FServerURL; }
    void SetServerURL(const QString &Value);
    bool Evaluate() const { return FEvaluate; }
    void SetEvaluate(bool Flag) override;
    bool Plot() const { return FPlot; }
    void SetPlot(bool Flag) override;
    int PlotWidth() const { return FPlotWidth; }
    void SetPlotWidth(int Pixels) override;
    int PlotHeight() const { return FPlotHeight; }
    void SetPlotHeight(int Pixels) override;

    // Sent as "srcid" when not blank.
    QString SourceId;
    int FontSize = 14;
    // The control the downloads run for.
    QPointer<QObject> AXControl;
    // Seconds a request may take.
    int TimeOut = 60;
    // The other windows take no input while a request waits.
    bool Modal = true;
    // Where the time-out is measured; the system's clock when null.
    Clock *Time = nullptr;

    bool LastError = false;
    bool ErrorFlag() const override { return LastError; }
    // Of the last download.
    uint32_t ResponseCode = 0;
    QString ResponseHeaders;

    void ClearCache();
    QString GetText(const QString &Expression) override;
    const QImage *GetImage(const QString &Expression) override;

    // The URLs GetText and GetImage ask.
    QString TextURL(const QString &Expression) const;
    QString ImageURL(const QString &Expression) const;
    // Downloads URL into Stream, keeping the response code and headers;
    // the stop status.
    uint32_t Download(const QString &URL, QIODevice &Stream);
    // What a text request's download (its status, the response headers and
    // Data) answers: the text, or the error text with LastError set. Only
    // a completed transfer of exactly "text/plain" is an answer.
    QString TextAnswer(uint32_t Status, const QByteArray &Data);
    // The picture a completed "image/gif" transfer brought, if readable.
    std::optional<QImage> ImageAnswer(uint32_t Status, const QByteArray &Data) const;
    // The value of the first "Name: " in the response headers (case
    // sensitive) up to its CR LF; empty when there is none.
    QString GetResponseHeader(const QString &Name) const;

private:
    QString FServerURL;
    bool FEvaluate = false;
    bool FPlot = false;
    int FPlotWidth = 0;
    int FPlotHeight = 0;
    std::optional<QString> FTextRequest;
    QString FTextAnswer;
    std::optional<QString> FImageRequest;
    std::optional<QImage> FImage;
};

// Text with every "*^" as "*10^".
QString ExpandExponentMarker(const QString &Text);
// Pictures with more pixels than this are not read: a GIF of a few dozen
// bytes can claim a picture of tens of millions of pixels, which would be
// decoded (and copied) at four bytes each. A typeset formula is a line or a
// few of text (a long one some thousands of pixels wide and tens high) and a
// plot fits a page: two million pixels (1920 x 1080, 1448 x 1448) leave room
// for both.
constexpr qint64 MathGifMaxPixels = 2 * 1024 * 1024;

// The first frame of a GIF picture with the colour nearest to white made
// transparent; nothing when Data is no readable GIF or its picture (or the
// logical screen its frames are drawn on) has more than MaxPixels pixels.
std::optional<QImage> ReadMathGif(const QByteArray &Data, qint64 MaxPixels = MathGifMaxPixels);

// The download component every server exchange goes through, and the
// blocking download built on it.
//
// A loader owns its network access (an HTTP transport of the network module,
// made with the first download: one cookie store per loader, the system's
// proxy settings) and at most one downloader, the last one, until the next
// download or its own end. While a download runs, StartDownload and setting
// URL change nothing. When the network module cannot be loaded, every
// download stops at once with DownloadStatus::NoNetwork.
#pragma once

#include "player/URLDownloader.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Clock;
class LazyLibrary;
class QIODevice;

class TURL_Loader : public QObject {
public:
    explicit TURL_Loader(QObject *Owner = nullptr);
    // Transports from another module than the player's network module.
    TURL_Loader(QObject *Owner, LazyLibrary &TransportModule);
    // Frees the downloader, which aborts a running transfer first.
    ~TURL_Loader() override;

    QString URL() const { return FURL; }
    // Ignored while a download runs.
    void SetURL(const QString &Value);
    TDownloadOptions DownloadOptions;
    bool Synchronous = false;
    // The page's cookies, sent with every download.
    QString Cookies;
    // Bytes a download may bring at most.
    qint64 MaxSize = TURLDownloader::DefaultMaxSize;
    // The control object the downloads run for; kept for its users.
    QPointer<QObject> AXControl;

    // There is a downloader and it is busy.
    bool Busy() const;
    TURLDownloader *Downloader() const { return FDownloader.get(); }

    // Events (each called only when set).
    std::function<void(TURL_Loader &Sender, const TDownloadProgress &Progress)> OnDownloadProgress;
    std::function<void(TURL_Loader &Sender, int BytesAvailable, int &BytesToRead)> OnBytesAvailable;
    std::function<void(TURL_Loader &Sender, const char *Data, int DataSize)> OnDataRead;
    std::function<void(TURL_Loader &Sender, uint32_t ErrorCode)> OnDownloadStop;
    std::function<void(TURL_Loader &Sender, QString &Method, QString &ExtraHeaders, QByteArray &RequestBody)>
        OnHTTPRequestData;
    std::function<void(TURL_Loader &Sender, uint32_t ResponseCode, const QString &ResponseHeaders)> OnHTTPResponse;
    std::function<void(TURL_Loader &Sender, uint32_t ErrorCode, QIODevice *Stream, qint64 StartPosition)>
        OnDownloadToStream;

    // Starts a download of URL: into Stream (its own buffer when null) when
    // ToStream, else through the data events. Nothing while Busy.
    void StartDownload(bool ToStream, QIODevice *Stream);
    void DownloadToStream(QIODevice *Stream) { StartDownload(true, Stream); }
    // Aborts the running download, if any; its stop is reported first.
    void Abort();

private:
    // The transport, made on first use; nullptr when the module cannot be
    // loaded.
    THttpTransport *Network();

    QString FURL;
    // Null: the player's network module.
    LazyLibrary *FTransportModule = nullptr;
    std::unique_ptr<THttpTransport> FNetwork;
    std::unique_ptr<TURLDownloader> FDownloader;
};

// Downloads the loader's URL into Stream and waits for the end: the busy
// cursor is shown and, when Modal, every other enabled top-level window is
// disabled (and enabled again afterwards, also when the wait ends by an
// exception). Events go on being handled meanwhile. After TimeOutSeconds on
// Clock (0: at once) the download is aborted. The loader's Synchronous and
// OnDownloadToStream are put back. Returns the stop status; Stream keeps what
// arrived, also after a failure. A loader that is busy already fails at once
// (DownloadStatus::Failed) without touching the running transfer; so does
// any download in a program without a QCoreApplication.
uint32_t DownloadURLToStream(TURL_Loader &Loader, QIODevice &Stream, int TimeOutSeconds, bool Modal);
uint32_t DownloadURLToStream(TURL_Loader &Loader, QIODevice &Stream, int TimeOutSeconds, bool Modal,
                             Clock &Time);
// How many blocking downloads wait now (nested waits count each): what
// runs under them must not be destroyed until they end.
int DownloadWaitsRunning();
// Aborts every blocking download that waits now (each returns
// DownloadStatus::Aborted); those started later run as usual.
void AbortDownloadWaits();

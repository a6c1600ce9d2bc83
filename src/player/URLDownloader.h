// One download of one URL over an HTTP transport (the network module's),
// and the variant that appends what it receives to a stream. A downloader
// sets the page's cookies in the transport's cookie store before the
// transfer, sends the verb, extra headers and body its supplier gives, and
// reports the HTTP response, the data and the end of the transfer through
// its notifications.
//
// A download succeeds (stop status 0) only when the whole transfer
// completed with a 2xx status; anything else (a status outside 2xx, a reset,
// a truncated body, a TLS error, a refused connection, an abort, more than
// MaxSize bytes) stops with a non-zero status, and what came until then was
// delivered. Only http and https URLs are fetched; redirects are not
// followed (a 3xx fails). TLS errors are never ignored and no credentials
// are ever offered (a 401 fails).
#pragma once

#include "player/HttpTransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

// Download options; each adds the bind flag of the same meaning.
enum TDownloadOption : int {
    dlopt_NoProgressiveRendering,
    dlopt_OfflineOperation,
    dlopt_GetNewestVersion,
    dlopt_NoWriteCache,
    dlopt_NeedFile,
    dlopt_PullData,
    dlopt_IgnoreSecurityProblem,
    dlopt_Resynchronize,
    dlopt_HyperLink,
    dlopt_NoUI,
    dlopt_SilentOperation,
    dlopt_PragmaNoCache,
    dlopt_DirectRead,
    dlopt_FormsSubmit,
    dlopt_GetFromCacheIfNetFailed,
};
using TDownloadOptions = std::bitset<15>;

// The bind flags of the options in the set.
uint32_t DownloadOptionsToBindFlags(const TDownloadOptions &Options);

// Bind flags that the downloader keeps as data.
enum : uint32_t {
    bindfAsynchronous = 0x1,
    bindfAsyncStorage = 0x2,
    bindfGetNewestVersion = 0x10,
    bindfNoWriteCache = 0x20,
    bindfPullData = 0x80,
};

// Stop statuses: 0 is a completed transfer, anything else a failure.
namespace DownloadStatus {
constexpr uint32_t Ok = 0;
// The download could not start: a URL that is not http or https, a verb or
// header line that is not valid HTTP, a downloader already busy.
constexpr uint32_t Failed = 0x80004005u;
// Aborted: by the caller, by a time-out, or by a handler.
constexpr uint32_t Aborted = 0x80004004u;
// No connection: refused, host not found, network down.
constexpr uint32_t CannotConnect = 0x800C0004u;
// The server answered 404 or 410.
constexpr uint32_t NotFound = 0x800C0005u;
// A transfer that broke off (reset, truncated body, more than MaxSize
// bytes), or a status outside 2xx not named below.
constexpr uint32_t TransferFailed = 0x800C0008u;
// A redirect, which is never followed.
constexpr uint32_t Redirected = 0x800C0014u;
// The server wants credentials (401, 407) or refused access (403).
constexpr uint32_t AccessDenied = 0x80070005u;
// A TLS error.
constexpr uint32_t SecurityProblem = 0x800C000Eu;
// The server compressed the reply in a way the player cannot read (only
// gzip and deflate are inflated), or sent compressed data that is broken.
constexpr uint32_t UnreadableEncoding = 0x800C0019u;
// The player's network module could not be loaded: nothing can be fetched.
constexpr uint32_t NoNetwork = 0x800C0003u;
} // namespace DownloadStatus

// Why a download stopped, in words for a message ("" for Ok).
QString DescribeDownloadStatus(uint32_t Status);
// The sentence that tells a failed download of Url and why.
QString DownloadFailureText(const QString &Url, uint32_t Status);

struct TDownloadProgress {
    uint32_t Progress = 0;
    uint32_t ProgressMax = 0;
    uint32_t StatusCode = 0;
    QString StatusText;
};

struct THTTPRequestData {
    // The HTTP verb; empty means GET.
    QString Method;
    // Header lines ("Name: value"), each ending in CR LF.
    QString ExtraHeaders;
    // Sent as the body, except with GET.
    QByteArray RequestBody;
};

class TURLDownloader : public QObject, private THttpTransferEvents {
public:
    // Bytes received per download at most, unless set otherwise; more fails
    // the download.
    static constexpr qint64 DefaultMaxSize = 100 * 1024 * 1024;
    // Bytes read from the reply at a time at most.
    static constexpr int BlockSize = 65536;

    TURLDownloader();
    // Aborts a running transfer (without notifications).
    ~TURLDownloader() override;

    // The address asked for.
    QString URL;
    qint64 MaxSize = DefaultMaxSize;
    // Bytes read so far in this download.
    qint64 BytesRead = 0;
    bool Aborted = false;
    bool Synchronous = false;
    uint32_t BindFlags = bindfAsynchronous;
    QString Cookies;
    // Copied at the start, cleared when the download stops.
    THTTPRequestData RequestData;

    bool Busy() const { return FBusy; }

    // Notifications (each called only when set).
    // After every block of data read.
    std::function<void(const TDownloadProgress &)> OnProgress;
    std::function<void(int Available, int &ToRead)> OnBytesAvailable;
    std::function<void(const char *Data, int Size)> OnDataRead;
    std::function<void(uint32_t Status)> OnStopped;
    std::function<void(uint32_t Code, const QString &Headers)> OnResponse;

    // Starts the transfer on Transport. Nothing when busy. A download that
    // cannot start stops at once with DownloadStatus::Failed, or with
    // DownloadStatus::NoNetwork without a transport (the network module
    // could not be loaded).
    void Download(THttpTransport *Transport, const QString &Url, const THTTPRequestData *Data);
    // Aborts the running transfer; its stop is reported before this returns.
    void Abort();
    // Flags with the two asynchronous bits cleared and 0x1 set.
    void SetBindFlags(uint32_t Flags);
    void SetCookies(const QString &Text) { Cookies = Text; }

    // What the transfer is bound with: BindFlags without 0x1 when
    // Synchronous; an https URL adds 0x1, 0x2, 0x10, 0x20 and 0x80.
    uint32_t GetBindFlags() const;
    // The verb sent: GET for an empty method, GET, POST and PUT in capitals
    // whatever case they are written in, any other text as written.
    QByteArray Verb() const;
    // The body is sent: not empty and the verb is not GET.
    bool SendsBody() const;
    // A cookie text as its items: separated by ";" and by blanks; a
    // double-quoted part stays whole.
    static QStringList SplitCookies(const QString &Text);

protected:
    virtual void DataRead(const char *Data, int Size);
    virtual void BytesAvailable(int Available, int &ToRead);
    virtual void DownloadStopped(uint32_t Status);

private:
    void HeadArrived() override { responseArrived(); }
    void DataAvailable() override { readAvailable(); }
    void Finished() override { transferEnded(); }

    void readAvailable();
    // The progress notification: bytes read so far of the announced length.
    void progress();
    void responseArrived();
    void transferEnded();
    void fail(uint32_t Status);
    void stop(uint32_t Status);
    uint32_t endStatus(THttpTransfer &Transfer) const;
    // Ends the use of the transfer (aborting it when it runs).
    void release();

    // Hands a block of the body on (inflated when the server compressed it),
    // counting it against MaxSize; false when the download was broken off.
    bool deliver(const QByteArray &Block);

    THttpTransfer *FTransfer = nullptr;
    // The inflater of a compressed body (gzip or deflate).
    struct Inflater;
    std::unique_ptr<Inflater> FInflater;
    bool FBusy = false;
    bool FResponded = false;
    // Set when the downloader itself broke the transfer off.
    uint32_t FFailStatus = 0;
};

// A downloader that appends what it receives to a stream.
class TDownloaderToStream : public TURLDownloader {
public:
    // Without a stream the downloader keeps its own buffer.
    explicit TDownloaderToStream(QIODevice *Stream = nullptr);
    ~TDownloaderToStream() override;

    QIODevice *Stream() const { return FStream; }
    qint64 StartPosition() const { return FStartPosition; }

    std::function<void(uint32_t Status, QIODevice *Stream, qint64 StartPosition)> OnDownloadToStream;

protected:
    void DataRead(const char *Data, int Size) override;
    void BytesAvailable(int Available, int &ToRead) override {}
    void DownloadStopped(uint32_t Status) override;

private:
    QIODevice *FStream;
    bool FOwnsStream;
    qint64 FStartPosition;
};

// The HTTP transport the downloader runs its transfers on: sends one request
// and hands the reply on as it comes, nothing more. What a transfer's end
// means (statuses, size limits, cookies sent, encodings) is the
// downloader's to decide.
//
// The transport over Qt Network is a module of its own (player/lazy),
// loaded with the first transfer: a run that never leaves its local files
// does not load Qt Network and what it brings. Only this header passes
// between the two, so everything here is abstract or inline.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

using THttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct THttpRequest {
    QUrl Url;
    // An HTTP token; GET, POST and PUT as such, anything else as a custom verb.
    QByteArray Verb;
    // Set in order; a later header of the same name replaces an earlier one.
    THttpHeaders Headers;
    // Sent unless empty.
    QByteArray Body;
    // Bytes the transport holds ahead of what was read at most (0: no limit),
    // so that a reply larger than its reader takes is not taken in whole.
    qint64 ReadBufferSize = 0;
};

// How a transfer ended, as the transport saw it.
enum class THttpFailure {
    None,
    // Aborted.
    Canceled,
    // Refused, host not found, timed out, network or proxy unreachable.
    CannotConnect,
    // The TLS handshake failed (TLS errors are never ignored).
    Security,
    // Credentials were asked for (never offered) or access was refused.
    AccessDenied,
    // The server answered 404 or 410.
    NotFound,
    // Anything else: a reset, a broken reply, another error status.
    Other,
};

// What a transfer reports, each on the thread that started it. A handler may
// abort or release the transfer.
class THttpTransferEvents {
public:
    // The response's status line and headers arrived (may be reported again
    // while they are completed).
    virtual void HeadArrived() = 0;
    // There are bytes of the body to read.
    virtual void DataAvailable() = 0;
    // The transfer ended, completed or not; reported once.
    virtual void Finished() = 0;

protected:
    ~THttpTransferEvents() = default;
};

// One running transfer. It belongs to its transport; its starter ends its
// use with Release.
class THttpTransfer {
public:
    // The response's status code; -1 until the response arrived.
    virtual int StatusCode() const = 0;
    // The response's header lines as they came (one per name).
    virtual THttpHeaders Headers() const = 0;
    // The value of a header, its name in any case; empty when absent.
    virtual QByteArray Header(const QByteArray &Name) const = 0;
    // The announced body length; -1 when none was announced.
    virtual qint64 ContentLength() const = 0;
    virtual qint64 BytesAvailable() const = 0;
    virtual QByteArray Read(qint64 MaxSize) = 0;
    // Meaningful once Finished was reported.
    virtual THttpFailure Failure() const = 0;
    // Breaks the transfer off; Finished is reported before this returns,
    // unless it was already.
    virtual void Abort() = 0;
    // No more notifications: a running transfer is aborted without them,
    // and the transfer is freed once control is back in the event loop.
    virtual void Release() = 0;

protected:
    ~THttpTransfer() = default;
};

// A transport: its own connections, cookies and proxy settings (the system's).
// Redirects are never followed and nothing is cached.
class THttpTransport {
public:
    // Transfers not yet released end with it.
    virtual ~THttpTransport() = default;
    // Starts Request; Events is told of its course until the transfer is
    // released.
    virtual THttpTransfer *Start(const THttpRequest &Request, THttpTransferEvents &Events) = 0;
    // Keeps the cookies of a Set-Cookie text for Url, sent with the requests
    // to it from then on like those its servers set. A text that holds no
    // cookie is ignored.
    virtual void SetCookies(const QUrl &Url, const QByteArray &SetCookieText) = 0;
};

// The module's one entry: a new transport, owned by the caller.
using THttpTransportFactory = THttpTransport *(*)();
inline constexpr char HttpTransportFactoryName[] = "tarnwell_create_http_transport";

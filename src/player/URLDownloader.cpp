/*
 * Carries out one HTTP or HTTPS transfer at a time and hands the body on in blocks. Download
 * checks the request and starts the transport, which reports back through responseArrived,
 * readAvailable and transferEnded; compressed bodies pass through the Inflater before DataRead
 * sees them. FTransfer is the shared sign of a running transfer: handlers may end it in mid-call,
 * so the code tests it again after each one. The end goes through stop, which calls
 * DownloadStopped and only then clears FBusy. TDownloaderToStream writes the blocks to a device
 * and reports that device at the end.
 */
#include "player/URLDownloader.h"

#include "player/HttpTransportModule.h"

#include <QBuffer>
#include <QUrl>

#include <climits>
#include <cstring>
#include <optional>
#include <zlib.h>

namespace {

// Indexed by option position, so the order must follow the bits of TDownloadOptions. The values
// are not a plain shift: index 11 gives 0x2000, but index 12 gives 0x20000.
const uint32_t OptionFlags[] = {0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,
                                0x400, 0x800, 0x1000, 0x2000, 0x20000, 0x40000, 0x80000};
static_assert(std::size(OptionFlags) == TDownloadOptions().size());

// RFC 9110 token characters: verbs and header names.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                        || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
        // strchr also finds the terminating zero of its string, so a zero byte would pass as ok
        // without the second test.
        if (!ok || c == 0)
            return false;
    }
    return true;
}

// The header lines of the supplier, or nothing when one is not a header.
std::optional<THttpHeaders> parseHeaders(const QString &text)
{
    THttpHeaders headers;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A colon at position 0 means an empty name. One bad line rejects the whole text, and
        // Download then ends with Failed instead of sending part of the headers.
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon).trimmed().toLatin1();
        const QByteArray value = line.mid(colon + 1).trimmed().toUtf8();
        // Splitting took out the line feeds and one trailing carriage return; a carriage return
        // still inside the value would break the line structure of the request.
        if (!isToken(name) || value.contains('\r') || value.contains('\0'))
            return std::nullopt;
        headers.append({name, value});
    }
    return headers;
}

bool hasHeader(const THttpHeaders &headers, const QByteArray &name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// Ors together the table entries of the set bits: options 0 and 3 give 0x4 | 0x20 = 0x24.
uint32_t DownloadOptionsToBindFlags(const TDownloadOptions &Options)
{
    uint32_t flags = 0;
    for (size_t i = 0; i < Options.size(); ++i)
        if (Options.test(i))
            flags |= OptionFlags[i];
    return flags;
}

// --- TURLDownloader ------------------------------------------------------------

// zlib's stream, inflating gzip (with its header) or deflate (zlib's own
// framing) as the blocks come.
struct TURLDownloader::Inflater {
    explicit Inflater(bool Gzip)
    {
        // Zeroed allocator fields make zlib use its own allocation functions, and inflateInit2
        // reads them, so this must come first.
        std::memset(&Stream, 0, sizeof(Stream));
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer; plain
        // MAX_WBITS expects the zlib framing. A failed start leaves Ready false, and Inflate then
        // refuses each block.
        Ready = inflateInit2(&Stream, Gzip ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK;
    }
    ~Inflater()
    {
        if (Ready)
            inflateEnd(&Stream);
    }
    // Inflates Block into Out, at most Limit bytes (a body that inflates to
    // more stops there: Out then holds Limit + 1 bytes or more). False for
    // broken data.
    bool Inflate(const QByteArray &Block, QByteArray &Out, qint64 Limit)
    {
        Out.clear();
        if (!Ready)
            return false;
        Stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Block.constData()));
        Stream.avail_in = uInt(Block.size());
        char buffer[BlockSize];
        // The stream state lives on between calls, so a block may end anywhere in the compressed
        // data. Bytes after the end of the stream are ignored.
        while (Stream.avail_in > 0 && !Ended) {
            Stream.next_out = reinterpret_cast<Bytef *>(buffer);
            Stream.avail_out = sizeof(buffer);
            const int r = inflate(&Stream, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                return false;
            Out.append(buffer, qsizetype(sizeof(buffer) - Stream.avail_out));
            if (r == Z_STREAM_END)
                Ended = true;
            // The limit is tested after each buffer, so Out passes Limit by at most one buffer
            // however strongly the data was compressed. Z_BUF_ERROR with room left in the buffer
            // means zlib needs more input, which is no error: the next block goes on from there.
            if (Out.size() > Limit || (r == Z_BUF_ERROR && Stream.avail_out > 0))
                break;
        }
        return true;
    }
    z_stream Stream;
    bool Ready = false, Ended = false;
};

// The phrases are written to follow the colon in DownloadFailureText. The default also covers
// Failed, which Download reports for an unusable address, verb or header.
QString DescribeDownloadStatus(uint32_t Status)
{
    switch (Status) {
    case DownloadStatus::Ok: return QString();
    case DownloadStatus::Aborted: return QStringLiteral("the download was stopped or took too long");
    case DownloadStatus::CannotConnect: return QStringLiteral("the server could not be reached");
    case DownloadStatus::NotFound: return QStringLiteral("the server has no such file");
    case DownloadStatus::TransferFailed:
        return QStringLiteral("the transfer broke off, the server gave an error, or the reply was larger than "
                              "the player takes");
    case DownloadStatus::Redirected: return QStringLiteral("the server sent the request elsewhere");
    case DownloadStatus::AccessDenied: return QStringLiteral("the server refused access");
    case DownloadStatus::SecurityProblem: return QStringLiteral("the secure connection failed");
    case DownloadStatus::UnreadableEncoding:
        return QStringLiteral("the server compressed the reply in a way the player cannot read");
    case DownloadStatus::NoNetwork: {
        const QString why = NetworkModuleFailure();
        return why.isEmpty() ? QStringLiteral("the player's network module could not be loaded") : why;
    }
    default: return QStringLiteral("the download could not start");
    }
}

QString DownloadFailureText(const QString &Url, uint32_t Status)
{
    // Both texts go into one arg call, which fills the places in a single pass. With chained calls
    // an escape in the address such as %2F would be taken for the place of the second text.
    return QStringLiteral("The download of %1 failed: %2.").arg(Url, DescribeDownloadStatus(Status));
}

TURLDownloader::TURLDownloader() = default;

// Lets go of a running transfer without calling DownloadStopped.
TURLDownloader::~TURLDownloader()
{
    release();
}

void TURLDownloader::release()
{
    // The member is cleared before Release is called, so anything that comes back in here
    // meanwhile finds no transfer and does nothing.
    if (THttpTransfer *transfer = std::exchange(FTransfer, nullptr))
        transfer->Release();
}

// Whatever the caller passes, the asynchronous flag is stored as set and the storage flag as
// clear; GetBindFlags decides about both for the actual address.
void TURLDownloader::SetBindFlags(uint32_t Flags)
{
    BindFlags = (Flags & ~uint32_t(bindfAsynchronous | bindfAsyncStorage)) | bindfAsynchronous;
}

uint32_t TURLDownloader::GetBindFlags() const
{
    uint32_t flags = BindFlags;
    if (Synchronous)
        flags &= ~uint32_t(bindfAsynchronous);
    // Runs after the Synchronous test, so an https address gets bindfAsynchronous back even when
    // Synchronous is set.
    if (URL.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0)
        flags |= bindfAsynchronous | bindfAsyncStorage | bindfGetNewestVersion | bindfNoWriteCache | bindfPullData;
    return flags;
}

// Known verbs come back in capitals however they were typed, so "post" gives "POST" and SendsBody
// can compare exactly. Others pass unchanged, and Download checks that they are tokens.
QByteArray TURLDownloader::Verb() const
{
    const QString method = RequestData.Method;
    for (const char *verb : {"GET", "POST", "PUT"})
        if (method.compare(QLatin1String(verb), Qt::CaseInsensitive) == 0)
            return QByteArray(verb);
    if (method.isEmpty())
        return QByteArrayLiteral("GET");
    return method.toUtf8();
}

bool TURLDownloader::SendsBody() const
{
    return !RequestData.RequestBody.isEmpty() && Verb() != "GET";
}

// Splits at semicolons, blanks and control characters outside quotes, and drops the quotes
// themselves: a=1; b="x y" gives the items a=1 and b=x y. The blank after the semicolon adds
// nothing because any is false by then.
QStringList TURLDownloader::SplitCookies(const QString &Text)
{
    QStringList items;
    QString item;
    bool quoted = false;
    bool any = false;
    for (const QChar c : Text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (!quoted && (c == QLatin1Char(';') || c.unicode() <= ' ')) {
            if (any)
                items.append(item);
            item.clear();
            any = false;
            continue;
        }
        item += c;
        any = true;
    }
    if (any)
        items.append(item);
    // A pair of quotes with nothing between them sets any and so leaves an empty item, which is
    // removed here.
    items.removeAll(QString());
    return items;
}

void TURLDownloader::Download(THttpTransport *Transport, const QString &Url, const THTTPRequestData *Data)
{
    // A call during a running download is dropped without any report; the first download goes on.
    if (FBusy)
        return;
    FBusy = true;
    URL = Url;
    BytesRead = 0;
    Aborted = false;
    FFailStatus = 0;
    FResponded = false;
    FInflater.reset();
    RequestData = Data ? *Data : THTTPRequestData();

    const QUrl url(Url, QUrl::StrictMode);
    const QByteArray verb = Verb();
    const auto headers = parseHeaders(RequestData.ExtraHeaders);
    // Checked before the transport, so a bad request reports Failed even without a network. Both
    // early ends call DownloadStopped before Download returns.
    if (!isHttpUrl(url) || !isToken(verb) || !headers) {
        stop(DownloadStatus::Failed);
        return;
    }
    if (!Transport) {
        stop(DownloadStatus::NoNetwork);
        return;
    }

    // The page's cookies go into the store for this address; the store
    // sends them, and keeps those the server sets.
    for (const QString &item : SplitCookies(Cookies))
        Transport->SetCookies(url, item.toUtf8());

    THttpRequest request;
    request.Url = url;
    request.Verb = verb;
    // Data is handed on as it arrives: a compressed body would be held back
    // until it can be inflated.
    request.Headers.append({QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")});
    request.Headers.append(*headers);
    request.Body = SendsBody() ? RequestData.RequestBody : QByteArray();
    // A form post unless the supplier names another type.
    if (!request.Body.isEmpty() && !hasHeader(request.Headers, "Content-Type"))
        request.Headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    // The transport holds at most a few blocks ahead of what was read, so
    // the size limit stops a huge reply as it arrives, not after it was
    // buffered.
    request.ReadBufferSize = 4 * BlockSize;
    FTransfer = Transport->Start(request, *this);
}

void TURLDownloader::Abort()
{
    if (!FTransfer)
        return;
    Aborted = true;
    fail(DownloadStatus::Aborted);
}

// Ends the running transfer with Status. The first status stays, so a Canceled that follows from
// the Abort below can't replace the real reason. It must be set before Abort, since transferEnded
// may run inside that call and reads it.
void TURLDownloader::fail(uint32_t Status)
{
    if (!FTransfer)
        return;
    if (!FFailStatus)
        FFailStatus = Status;
    FTransfer->Abort();
    // The stop is reported before the caller goes on, whether or not the
    // transfer reported its end already.
    if (FTransfer)
        transferEnded();
}

void TURLDownloader::responseArrived()
{
    THttpTransfer *reply = FTransfer;
    if (!reply || FResponded)
        return;
    const int code = reply->StatusCode();
    // No status yet: FResponded stays false, so a later call can still handle the response.
    if (code < 0)
        return;
    FResponded = true;
    // A body announced larger than the limit is not waited for. A body the
    // server compressed although it was asked not to is inflated as it
    // comes when it is gzip or deflate, and refused otherwise.
    const qint64 length = reply->ContentLength();
    const QByteArray encoding = reply->Header("Content-Encoding").trimmed().toLower();
    // For a compressed body the announced length says nothing about the inflated size, so there
    // the limit is left to deliver.
    if (length > MaxSize && encoding.isEmpty()) {
        fail(DownloadStatus::TransferFailed);
        return;
    }
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        FInflater = std::make_unique<Inflater>(encoding != "deflate");
    else if (!encoding.isEmpty() && encoding != "identity") {
        fail(DownloadStatus::UnreadableEncoding);
        return;
    }
    QString headers;
    for (const auto &[name, value] : reply->Headers())
        headers += QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value) + QStringLiteral("\r\n");
    if (OnResponse) {
        try {
            OnResponse(uint32_t(code), headers);
        } catch (...) {
            // A handler's failure does not stop the transfer.
        }
    }
}

// Reads until nothing is waiting or the transfer ends. responseArrived must have run before, since
// it sets up the inflater; without it compressed bytes would go out as they are.
void TURLDownloader::readAvailable()
{
    for (;;) {
        THttpTransfer *reply = FTransfer;
        if (!reply || FFailStatus)
            return;
        const qint64 available = reply->BytesAvailable();
        if (available <= 0)
            return;
        int toRead = int(std::min<qint64>(available, BlockSize));
        // The handler may lower toRead to take less, or make it negative to stop the download; a
        // value above BlockSize is cut back to it.
        BytesAvailable(int(std::min<qint64>(available, INT_MAX)), toRead);
        // The handler may have called Abort, which has already reported the stop and released the
        // transfer; reply must not be used after that.
        if (!FTransfer)
            return;
        if (Aborted || toRead < 0) {
            fail(DownloadStatus::Aborted);
            return;
        }
        const QByteArray block = reply->Read(std::min(toRead, BlockSize));
        if (block.isEmpty())
            return;
        if (!deliver(block))
            return;
        progress();
        if (!FTransfer)
            return;
    }
}

// Returns false once the download has ended, so the caller must not touch the transfer again.
// BytesRead counts inflated bytes, and so MaxSize limits what the handlers receive, not what came
// over the line.
bool TURLDownloader::deliver(const QByteArray &Block)
{
    QByteArray inflated;
    if (FInflater && !FInflater->Inflate(Block, inflated, MaxSize - BytesRead)) {
        fail(DownloadStatus::UnreadableEncoding);
        return false;
    }
    const QByteArray &data = FInflater ? inflated : Block;
    // Tested before any of this data is handed on, so the handlers together never receive more
    // than MaxSize bytes.
    if (BytesRead + data.size() > MaxSize) {
        fail(DownloadStatus::TransferFailed);
        return false;
    }
    // One block can inflate to many times its size, so it is cut again and DataRead never gets
    // more than BlockSize bytes at once.
    for (qsizetype at = 0; at < data.size(); at += BlockSize) {
        const int n = int(std::min<qsizetype>(BlockSize, data.size() - at));
        BytesRead += n;
        DataRead(data.constData() + at, n);
        // A handler can stop in two ways: by setting Aborted, which still needs fail here, or by
        // calling Abort, which has already ended the transfer and is caught by the next test.
        if (Aborted && FTransfer) {
            fail(DownloadStatus::Aborted);
            return false;
        }
        if (!FTransfer)
            return false;
    }
    return true;
}

void TURLDownloader::progress()
{
    if (!OnProgress || !FTransfer)
        return;
    TDownloadProgress p;
    p.Progress = uint32_t(std::min<qint64>(BytesRead, UINT32_MAX));
    const qint64 total = FTransfer->ContentLength();
    // A maximum of 0 tells the handler that the server announced no length.
    p.ProgressMax = total >= 0 ? uint32_t(std::min<qint64>(total, UINT32_MAX)) : 0;
    try {
        OnProgress(p);
    } catch (...) {
        // A handler's failure does not stop the transfer.
    }
}

// Decides from the most specific cause to the least: our own reason, the transport's failure, the
// HTTP code, then completeness. A 200 reply with an announced length of 1000 and only 600 bytes
// read gives TransferFailed.
uint32_t TURLDownloader::endStatus(THttpTransfer &Transfer) const
{
    if (FFailStatus)
        return FFailStatus;
    switch (Transfer.Failure()) {
    case THttpFailure::None:
        break;
    case THttpFailure::Canceled:
        return DownloadStatus::Aborted;
    case THttpFailure::CannotConnect:
        return DownloadStatus::CannotConnect;
    case THttpFailure::Security:
        return DownloadStatus::SecurityProblem;
    case THttpFailure::AccessDenied:
        return DownloadStatus::AccessDenied;
    case THttpFailure::NotFound:
        return DownloadStatus::NotFound;
    case THttpFailure::Other:
    default:
        return DownloadStatus::TransferFailed;
    }
    const int code = Transfer.StatusCode();
    if (code >= 300 && code < 400)
        return DownloadStatus::Redirected;
    if (code < 200 || code > 299)
        return DownloadStatus::TransferFailed;
    // A body shorter than the length the server announced was cut off.
    const qint64 length = Transfer.ContentLength();
    if (length >= 0 && Transfer.Header("Content-Encoding").isEmpty() && BytesRead < length)
        return DownloadStatus::TransferFailed;
    // A compressed body that stops before its end was cut off.
    if (FInflater && !FInflater->Ended)
        return DownloadStatus::TransferFailed;
    return DownloadStatus::Ok;
}

void TURLDownloader::transferEnded()
{
    THttpTransfer *reply = FTransfer;
    if (!reply)
        return;
    // What is left in the reply belongs to the data, unless the transfer
    // was broken off.
    if (!FFailStatus) {
        responseArrived();
        readAvailable();
        // A handler or a failure ended this transfer during the reading, and its stop was reported
        // then; going on would report it twice.
        if (FTransfer != reply)
            return;
    }
    const uint32_t status = endStatus(*reply);
    // The status is worked out first because it reads the reply. Releasing before stop makes an
    // Abort called from DownloadStopped do nothing.
    release();
    stop(status);
}

void TURLDownloader::stop(uint32_t Status)
{
    RequestData = THTTPRequestData();
    try {
        DownloadStopped(Status);
    } catch (...) {
        // A handler's failure does not change the end of the download.
    }
    // Cleared only after DownloadStopped, so a Download called from inside that handler is
    // dropped; the next one has to wait until the handler has returned.
    FBusy = false;
    Aborted = false;
}

void TURLDownloader::DataRead(const char *Data, int Size)
{
    if (OnDataRead)
        OnDataRead(Data, Size);
}

void TURLDownloader::BytesAvailable(int Available, int &ToRead)
{
    if (OnBytesAvailable)
        OnBytesAvailable(Available, ToRead);
}

void TURLDownloader::DownloadStopped(uint32_t Status)
{
    if (OnStopped)
        OnStopped(Status);
}

// --- TDownloaderToStream --------------------------------------------------------

TDownloaderToStream::TDownloaderToStream(QIODevice *Stream)
    : FStream(Stream), FOwnsStream(Stream == nullptr)
{
    if (FOwnsStream) {
        // The buffer is a child of this object, so it also goes away when no DownloadStopped comes
        // to delete it.
        auto *buffer = new QBuffer(this);
        buffer->open(QIODevice::ReadWrite);
        FStream = buffer;
    }
    // A caller's stream may already hold data; the position tells the handler where this download
    // begins.
    FStartPosition = FStream->pos();
}

TDownloaderToStream::~TDownloaderToStream() = default;

void TDownloaderToStream::DataRead(const char *Data, int Size)
{
    // A short write, as on a full disk, only sets the flag; deliver sees it after the call and
    // ends the transfer as Aborted.
    if (!FStream || FStream->write(Data, Size) != Size)
        Aborted = true;
}

void TDownloaderToStream::DownloadStopped(uint32_t Status)
{
    if (OnDownloadToStream)
        OnDownloadToStream(Status, FStream, FStartPosition);
    // An own buffer lives only until the handler returns, so the handler must take the data out
    // during the call. A caller's stream is left alone.
    if (FOwnsStream && FStream) {
        delete FStream;
        FStream = nullptr;
    }
}

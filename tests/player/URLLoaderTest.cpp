// The download component and the blocking download against the local test
// server: what is sent (verbs, headers, bodies, cookies), what comes back
// (response, data, stop status), time-outs on a clock the test moves, the
// loader's state around a blocking download, and every way a transfer can
// fail.
#include "player/URL_Loader.h"
#include "platform/LazyLibrary.h"
#include "platform/ManualClock.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// A reply in the shape the server's routes take. Tests that need headers, a held body or a broken
// connection write out the same kind of object by hand.
QJsonObject reply(int status, const QString &body, const QString &type = QStringLiteral("text/plain"))
{
    return QJsonObject{{"status", status}, {"body", body}, {"content_type", type}};
}

// What a blocking download left behind: its final status, and the bytes in the stream whether or
// not it succeeded.
struct Download {
    uint32_t Status = 0;
    QByteArray Data;
};

// Downloads into an empty memory stream and returns once the transfer is over. The loader must be
// idle, since SetURL changes nothing while a transfer runs. No clock is passed on, so tests that
// move the time call DownloadURLToStream themselves.
Download fetch(TURL_Loader &loader, const QString &url, int timeOut = 60, bool modal = true)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    loader.SetURL(url);
    Download d;
    d.Status = DownloadURLToStream(loader, stream, timeOut, modal);
    // Taken whatever the status, because the failure tests look at the part of a body that was
    // kept.
    d.Data = stream.data();
    return d;
}

// A port of 127.0.0.1 that nothing listens on: one the system picked, closed
// again.
quint16 closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    // Zeroed, so the port is 0, which asks bind for a free port of the system's choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // getsockname runs only after a successful bind and writes the chosen port into the address.
    // The result is kept in a variable so that the socket is closed before it is judged.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    ::close(fd);
    // This does not end the function. If bind failed, the port is still 0, and the caller's check
    // against 0 stops its test.
    EXPECT_TRUE(bound);
    return ntohs(address.sin_port);
}

// Finds a header of a recorded request without regard to case, as HTTP header names have none. A
// header that is absent gives an empty string, just like one with an empty value.
QString header(const QJsonObject &request, const char *name)
{
    const QJsonObject headers = request.value(QLatin1String("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

} // namespace

TEST(URLLoader, SendsTheVerbHeadersAndBodyItsSupplierGives)
{
    TestServer server;
    server.Route(QStringLiteral("/echo"), QJsonArray{reply(200, QStringLiteral("ok"))});
    // The first three strings are what the supplier hands to the loader, the last two what the
    // server must have received.
    struct Case {
        const char *method, *headers, *body;
        const char *sentMethod, *sentBody;
    };
    const Case cases[] = {
        {"", "", "", "GET", ""},
        {"", "", "ignored", "GET", ""},                  // a body without a method is not sent
        {"get", "", "ignored", "GET", ""},
        {"post", "X-Trace: 7\r\n", "a=1&b=2", "POST", "a=1&b=2"}, // lower case posts
        {"PUT", "", "put me", "PUT", "put me"},
        {"PROPFIND", "Depth: 0\r\nX-Trace: 8\r\n", "<q/>", "PROPFIND", "<q/>"}, // a custom verb as written
    };
    for (const Case &c : cases) {
        TURL_Loader loader;
        // The supplier fills the three strings through references. It captures the case by
        // reference too, which holds because fetch returns only after the transfer has ended.
        loader.OnHTTPRequestData = [&](TURL_Loader &, QString &method, QString &headers, QByteArray &body) {
            method = QString::fromLatin1(c.method);
            headers = QString::fromLatin1(c.headers);
            body = QByteArray(c.body);
        };
        const Download d = fetch(loader, server.Url(QStringLiteral("/echo")));
        EXPECT_EQ(d.Status, DownloadStatus::Ok) << c.method;
        EXPECT_EQ(d.Data, QByteArray("ok"));
        // The server keeps the requests of the earlier cases as well, so the last one belongs to
        // this loader.
        const QJsonObject sent = server.Requests(QStringLiteral("/echo")).last();
        EXPECT_EQ(sent.value("method").toString(), QLatin1String(c.sentMethod)) << c.method;
        EXPECT_EQ(sent.value("body").toString(), QLatin1String(c.sentBody)) << c.method;
        // The value differs between cases (7 and 8), so only the header's presence is checked
        // here.
        if (QByteArray(c.headers).contains("X-Trace"))
            EXPECT_FALSE(header(sent, "X-Trace").isEmpty()) << c.method;
        if (QByteArray(c.headers).contains("Depth"))
            EXPECT_EQ(header(sent, "Depth"), QStringLiteral("0"));
    }
}

TEST(URLLoader, RefusesRequestsThatAreNotValidHttp)
{
    TestServer server;
    // A space or a line break inside the method would change the meaning of the request line, so
    // neither may be sent.
    const char *methods[] = {"GET X", "PO\r\nST"};
    for (const char *method : methods) {
        TURL_Loader loader;
        loader.OnHTTPRequestData = [&](TURL_Loader &, QString &m, QString &, QByteArray &) { m = QLatin1String(method); };
        EXPECT_EQ(fetch(loader, server.Url(QStringLiteral("/x"))).Status, DownloadStatus::Failed) << method;
    }
    TURL_Loader loader;
    loader.OnHTTPRequestData = [](TURL_Loader &, QString &, QString &headers, QByteArray &) {
        // There is no colon, so this cannot be split into a name and a value.
        headers = QStringLiteral("not a header line\r\n");
    };
    EXPECT_EQ(fetch(loader, server.Url(QStringLiteral("/x"))).Status, DownloadStatus::Failed);
    // Asked without a path, the server lists what it got for any path. An empty list shows that
    // the three requests were refused before anything was sent.
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST(URLLoader, SendsThePageCookiesAndKeepsTheServers)
{
    TestServer server;
    server.Route(QStringLiteral("/c"), QJsonArray{QJsonObject{
                                           {"status", 200}, {"body", "x"}, {"headers", QJsonObject{{"Set-Cookie", "s=9; Path=/"}}}}});
    TURL_Loader loader;
    loader.Cookies = QStringLiteral("a=1; b=2");
    // The same loader fetches twice: the first reply sets s=9, and the second request has to carry
    // it. A new loader for the second fetch would not show that the cookie was kept.
    fetch(loader, server.Url(QStringLiteral("/c")));
    fetch(loader, server.Url(QStringLiteral("/c")));
    const QList<QJsonObject> sent = server.Requests(QStringLiteral("/c"));
    ASSERT_EQ(sent.size(), 2);
    // Split into items, so the check does not depend on the order in which the cookies are sent.
    const QStringList first = header(sent[0], "Cookie").split(QStringLiteral("; "));
    EXPECT_TRUE(first.contains(QStringLiteral("a=1")) && first.contains(QStringLiteral("b=2"))) << first.join('|').toStdString();
    EXPECT_TRUE(header(sent[1], "Cookie").contains(QStringLiteral("s=9")));

    struct Case { const char *text; QStringList items; };
    // Items end at a semicolon or, outside quotes, at a space, and empty items are dropped. In the
    // third text the quotes go away but protect what they enclose: q="x y; z" r=2 gives "q=x y; z"
    // and "r=2".
    const Case cases[] = {
        {"a=1; b=2", {"a=1", "b=2"}},
        {"a=1;b=2;;", {"a=1", "b=2"}},
        {"q=\"x y; z\" r=2", {"q=x y; z", "r=2"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TURLDownloader::SplitCookies(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(URLLoader, ReportsTheResponseBeforeTheData)
{
    TestServer server;
    server.Route(QStringLiteral("/r"), QJsonArray{QJsonObject{
                                           {"status", 201}, {"body", "made"}, {"content_type", "text/plain"},
                                           {"headers", QJsonObject{{"X-Kind", "test"}}}}});
    TURL_Loader loader;
    QStringList order;
    uint32_t code = 0;
    QString headers;
    // Both handlers append to the same list, which is how the order of the two reports is checked
    // at the end.
    loader.OnHTTPResponse = [&](TURL_Loader &, uint32_t c, const QString &h) {
        code = c;
        headers = h;
        order << QStringLiteral("response");
    };
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Five bytes are in the stream before the download starts. The new data must go after them,
    // and the stop handler must report 5 as the place where it begins.
    stream.write("kept:");
    loader.SetURL(server.Url(QStringLiteral("/r")));
    // Starts at 1, and the position below at -1, so the expected 0 and 5 can come only from the
    // handler.
    uint32_t stopped = 1;
    qint64 start = -1;
    loader.OnDownloadToStream = [&](TURL_Loader &, uint32_t status, QIODevice *, qint64 s) {
        stopped = status;
        start = s;
        order << QStringLiteral("stop");
    };
    loader.DownloadToStream(&stream);
    // The call has returned with the transfer still under way, so the events have to be processed
    // below for it to end.
    EXPECT_TRUE(loader.Busy());
    // A local reply comes at once; a loader still busy after ten seconds fails.
    const QDeadlineTimer deadline(10000);
    QTimer wake; // ends each wait below within 50 ms
    wake.start(50);
    // Waiting for events sleeps until one arrives. Without the timer's ticks a missing reply would
    // block here, and the deadline would not be looked at again.
    while (loader.Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_FALSE(loader.Busy()) << "no reply in ten seconds";
    EXPECT_EQ(order, QStringList({"response", "stop"}));
    EXPECT_EQ(code, 201u);
    EXPECT_TRUE(headers.contains(QStringLiteral("Content-Type: text/plain\r\n"))) << headers.toStdString();
    EXPECT_TRUE(headers.contains(QStringLiteral("X-Kind: test\r\n")));
    // A 201 reply counts as success: the stop status is 0, not the HTTP code.
    EXPECT_EQ(stopped, 0u);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(stream.data(), QByteArray("kept:made"));
}

TEST(URLLoader, TimeOutsOnTheClockAbortAndKeepWhatCame)
{
    TestServer server;
    const QString path = QStringLiteral("/slow");
    // The server sends the first five bytes, "hello", and holds back the rest until the path is
    // released.
    server.Route(path, QJsonArray{QJsonObject{{"status", 200}, {"body", "hello world"}, {"hold", true}, {"partial", 5}}});
    // This clock moves only when Advance is called, so a minute's time-out passes without waiting
    // and its edge can be hit to the millisecond.
    ManualClock clock;

    // Sixty seconds: the clock reaches the deadline once the first bytes
    // are in; the transfer ends there with what came.
    {
        TURL_Loader loader;
        loader.SetURL(server.Url(path));
        loader.OnDownloadProgress = [&](TURL_Loader &, const TDownloadProgress &p) {
            // Waits until "hello" is in and a deadline is set. Once the deadline has fired no
            // timer is pending, so a further progress report does not move the clock again.
            if (p.Progress >= 5 && clock.PendingTimers() > 0)
                clock.Advance(60000);
        };
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        EXPECT_EQ(DownloadURLToStream(loader, stream, 60, true, clock), DownloadStatus::Aborted);
        EXPECT_EQ(stream.data(), QByteArray("hello"));
        EXPECT_FALSE(loader.Busy());
        // An aborted download must also take its timer off the clock, which the next block goes on
        // using.
        EXPECT_EQ(clock.PendingTimers(), 0);
        // The server sees the connection closed while it still held the reply.
        EXPECT_TRUE(server.WaitForEvent([](const QJsonObject &e) {
            return e.value("event").toString() == QLatin1String("end")
                   && e.value("outcome").toString() == QLatin1String("client closed while held");
        }));
    }
    // One millisecond short of the deadline the download goes on and ends well.
    {
        TURL_Loader loader;
        loader.SetURL(server.Url(path));
        bool released = false;
        loader.OnDownloadProgress = [&](TURL_Loader &, const TDownloadProgress &p) {
            // Progress may be reported more than once. A second advance would bring the sum to
            // 119998 ms, well past the 60000 ms deadline, and abort a download meant to succeed.
            if (p.Progress >= 5 && !released) {
                released = true;
                // The clock moves before the release, so the rest of the body arrives with one
                // millisecond left of the sixty seconds.
                clock.Advance(59999);
                server.Release(path);
            }
        };
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        EXPECT_EQ(DownloadURLToStream(loader, stream, 60, true, clock), DownloadStatus::Ok);
        EXPECT_EQ(stream.data(), QByteArray("hello world"));
    }
    // Zero seconds: given up before anything came.
    {
        TURL_Loader loader;
        loader.SetURL(server.Url(path));
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // The clock is not advanced here: a time-out of zero has to end the download by itself.
        EXPECT_EQ(DownloadURLToStream(loader, stream, 0, true, clock), DownloadStatus::Aborted);
        EXPECT_TRUE(stream.data().isEmpty());
        EXPECT_FALSE(loader.Busy());
    }
    // Lets go of a reply the server may still be holding for the last download.
    server.Release(path);
}

TEST(URLLoader, OneTransferPerLoader)
{
    TestServer server;
    server.Route(QStringLiteral("/a"), QJsonArray{reply(200, QStringLiteral("first"))});
    TURL_Loader loader;
    const QString url = server.Url(QStringLiteral("/a"));
    loader.SetURL(url);
    bool checked = false;
    loader.OnHTTPResponse = [&](TURL_Loader &l, uint32_t, const QString &) {
        // The checks below start further downloads on this loader. The flag keeps them from
        // running again should the handler be called a second time.
        if (checked)
            return;
        checked = true;
        // While busy: the URL stays, a second start changes nothing, and a
        // blocking download on the same loader fails at once.
        l.SetURL(server.Url(QStringLiteral("/b")));
        EXPECT_EQ(l.URL(), url);
        QBuffer other;
        other.open(QIODevice::ReadWrite);
        l.StartDownload(true, &other);
        // This runs inside the outer blocking download. It must return Failed without waiting, and
        // must not disturb the loader's handlers or the outer wait, which still has to end with
        // Ok.
        EXPECT_EQ(DownloadURLToStream(l, other, 60, true), DownloadStatus::Failed);
        EXPECT_TRUE(l.Busy());
        EXPECT_TRUE(other.data().isEmpty());
    };
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_EQ(DownloadURLToStream(loader, stream, 60, true), DownloadStatus::Ok);
    // Without this the test could pass with the handler's checks not having run.
    EXPECT_TRUE(checked);
    EXPECT_EQ(stream.data(), QByteArray("first"));
    // One request in total: neither the second start nor the nested blocking download reached the
    // server.
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests(QStringLiteral("/b")).isEmpty());
    // Idle again, the URL can change.
    loader.SetURL(server.Url(QStringLiteral("/b")));
    EXPECT_EQ(loader.URL(), server.Url(QStringLiteral("/b")));
}

TEST(URLLoader, ABlockingDownloadPutsTheLoaderAndTheWindowsBack)
{
    TestServer server;
    server.Route(QStringLiteral("/w"), QJsonArray{reply(200, QStringLiteral("w"))});
    QWidget window;
    window.show();
    // A window the program had disabled itself. A blocking download may enable again only what it
    // disabled, so this one has to stay disabled.
    QWidget disabledBefore;
    disabledBefore.setEnabled(false);
    disabledBefore.show();

    for (const bool modal : {true, false}) {
        TURL_Loader loader;
        // Set to true because the blocking download runs with it off. That makes it visible
        // whether the old value comes back.
        loader.Synchronous = true;
        int ownHandlerCalls = 0;
        // The blocking download needs the stop report for itself, so this handler must stay silent
        // meanwhile and be in place again afterwards.
        loader.OnDownloadToStream = [&](TURL_Loader &, uint32_t, QIODevice *, qint64) { ++ownHandlerCalls; };
        bool enabledDuring = true;
        // Starts as the opposite of what is expected, like the cursor flag below, so a response
        // handler that did not run fails in both passes.
        bool synchronousDuring = true;
        bool busyCursor = false;
        loader.OnHTTPResponse = [&](TURL_Loader &l, uint32_t, const QString &) {
            enabledDuring = window.isEnabled();
            synchronousDuring = l.Synchronous;
            // overrideCursor gives null when no cursor is set, hence the check before its shape is
            // read.
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        EXPECT_EQ(fetch(loader, server.Url(QStringLiteral("/w")), 60, modal).Status, DownloadStatus::Ok);
        // Windows are disabled during a modal download only; the wait cursor and the switched-off
        // Synchronous apply to both kinds.
        EXPECT_EQ(enabledDuring, !modal);
        EXPECT_FALSE(synchronousDuring);
        EXPECT_TRUE(busyCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(disabledBefore.isEnabled());
        EXPECT_TRUE(loader.Synchronous);
        EXPECT_EQ(ownHandlerCalls, 0);
        // Ends the test if no handler was put back, before the next line calls it.
        ASSERT_TRUE(loader.OnDownloadToStream);
        // Called by hand to tell whose handler it is: the count goes from 0 to 1 only if the
        // loader has its own one back.
        loader.OnDownloadToStream(loader, 0, nullptr, 0);
        EXPECT_EQ(ownHandlerCalls, 1);
    }
}

// A transfer refused at its start (a scheme the player does not fetch) never
// waits: no window is disabled and enabled again, no cursor is set. One
// that waits still disables them (the test above).
TEST(URLLoader, ATransferThatEndsAsItStartsLeavesTheWindowsAlone)
{
    // Counts changes of the enabled state. Looking at the window afterwards is not enough:
    // disabling and enabling it again leaves it enabled, but counts 2 here.
    struct EnabledChanges : QObject {
        int Count = 0;
        bool eventFilter(QObject *, QEvent *Event) override
        {
            Count += Event->type() == QEvent::EnabledChange;
            // False passes the event on, so the window still behaves as usual.
            return false;
        }
    } changes;
    QWidget window;
    window.show();
    window.installEventFilter(&changes);
    TURL_Loader loader;
    loader.Synchronous = true;
    EXPECT_EQ(fetch(loader, QStringLiteral("file:///etc/hostname"), 60, true).Status, DownloadStatus::Failed);
    EXPECT_EQ(changes.Count, 0);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(loader.Synchronous);
}

TEST(URLLoader, BindFlags)
{
    TURLDownloader d;
    // The setter does not store the value as given: 0x2002 goes in and 0x2001 is kept, so 0x2 is
    // exchanged for 0x1 while 0x2000 passes through.
    d.SetBindFlags(0x2 | 0x2000);
    EXPECT_EQ(d.BindFlags, 0x1u | 0x2000u);
    d.URL = QStringLiteral("http://example.invalid/x");
    d.Synchronous = true;
    // With Synchronous on and an http address, 0x1 drops out of the result and 0x2000 remains.
    EXPECT_EQ(d.GetBindFlags(), 0x2000u);
    // Only the address changes, and the flags become 0x20B3. The capitals show that the scheme is
    // recognised without regard to case.
    d.URL = QStringLiteral("HTTPS://example.invalid/x");
    EXPECT_EQ(d.GetBindFlags(), 0x1u | 0x2u | 0x10u | 0x20u | 0x80u | 0x2000u);

    TDownloadOptions options;
    EXPECT_EQ(DownloadOptionsToBindFlags(options), 0u);
    options.set(dlopt_NoProgressiveRendering).set(dlopt_DirectRead).set(dlopt_GetFromCacheIfNetFailed);
    EXPECT_EQ(DownloadOptionsToBindFlags(options), 0x4u | 0x20000u | 0x80000u);
    // Without arguments this turns on the whole set of options. Even then the three bits tested
    // below must stay clear.
    options.set();
    EXPECT_EQ(DownloadOptionsToBindFlags(options) & (0x4000u | 0x8000u | 0x10000u), 0u);
}

TEST(URLLoader, FailedTransfersNeverReportSuccess)
{
    TestServer server;
    // Taken once, before the cases are built, because the "refused port" address contains the
    // number.
    const quint16 closed = closedPort();
    ASSERT_NE(closed, 0);
    // Four times the 1024 bytes the loaders below accept.
    const QString big(4096, QLatin1Char('z'));

    // One way to fail. Either the server plays the reply, or the address itself is what cannot be
    // fetched.
    struct Case {
        const char *name;
        QJsonObject reply;  // for the server's route "/f"; empty: Url used as is
        QString url;
        uint32_t status;
        QByteArray kept;    // a prefix of what the stream keeps (null: not looked at)
    };
    // In the last column {} is a null array and skips the check, while QByteArray("") is empty but
    // not null and demands that nothing was kept. The truncated reply loses its connection after 4
    // of 8 bytes, so "abcd" stays in the stream although the transfer failed. The redirect is
    // reported as a status and not followed.
    const Case cases[] = {
        {"500", reply(500, QStringLiteral("oops")), {}, DownloadStatus::TransferFailed, {}},
        {"404", reply(404, QStringLiteral("none")), {}, DownloadStatus::NotFound, {}},
        {"401", QJsonObject{{"status", 401}, {"body", "who"}, {"headers", QJsonObject{{"WWW-Authenticate", "Basic realm=\"t\""}}}},
         {}, DownloadStatus::AccessDenied, {}},
        {"reset", QJsonObject{{"status", 200}, {"body", "abcdefgh"}, {"reset", true}, {"partial", 3}}, {},
         DownloadStatus::TransferFailed, {}},
        {"truncated", QJsonObject{{"status", 200}, {"body", "abcdefgh"}, {"truncate", 4}}, {},
         DownloadStatus::TransferFailed, QByteArray("abcd")},
        {"redirect", QJsonObject{{"status", 302}, {"body", ""}, {"headers", QJsonObject{{"Location", "/echo"}}}}, {},
         DownloadStatus::Redirected, {}},
        {"malformed", QJsonObject{{"malformed", true}}, {}, DownloadStatus::TransferFailed, {}},
        {"oversize", reply(200, big), {}, DownloadStatus::TransferFailed, {}},
        {"refused port", {}, QStringLiteral("http://127.0.0.1:%1/x").arg(closed), DownloadStatus::CannotConnect, {}},
        {"file", {}, QStringLiteral("file:///etc/hostname"), DownloadStatus::Failed, QByteArray("")},
        {"data", {}, QStringLiteral("data:text/plain,hello"), DownloadStatus::Failed, QByteArray("")},
        {"qrc", {}, QStringLiteral("qrc:/x"), DownloadStatus::Failed, QByteArray("")},
    };
    for (const Case &c : cases) {
        QString url = c.url;
        if (url.isEmpty()) {
            // The same path is given a new reply in each round, in place of the one before.
            server.Route(QStringLiteral("/f"), QJsonArray{c.reply});
            url = server.Url(QStringLiteral("/f"));
        }
        TURL_Loader loader;
        // Applies to all cases, but only the "oversize" body of 4096 bytes exceeds it.
        loader.MaxSize = 1024;
        const Download d = fetch(loader, url);
        EXPECT_EQ(d.Status, c.status) << c.name << " gave " << std::hex << d.Status;
        if (!c.kept.isNull())
            EXPECT_TRUE(d.Data.startsWith(c.kept)) << c.name << ": " << d.Data.toStdString();
        // Any data starts with an empty prefix, so the check above proves nothing for these cases
        // and emptiness is tested separately.
        if (c.kept.isEmpty() && !c.kept.isNull())
            EXPECT_TRUE(d.Data.isEmpty()) << c.name;
        EXPECT_LE(d.Data.size(), 1024) << c.name;
        EXPECT_FALSE(loader.Busy()) << c.name;
    }
}

namespace {

// Text compressed as gzip (with its header) or as zlib's deflate.
QByteArray compressed(const QByteArray &Text, bool Gzip)
{
    // Zeroed, so that zlib uses its own allocation functions.
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer; the plain value
    // gives the zlib wrapper, which is what HTTP calls deflate.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, Gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst case for the settings chosen above, so it comes after
    // deflateInit2. The buffer then holds the whole result of a single deflate call.
    QByteArray out(int(deflateBound(&z, uLong(Text.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Text.constData()));
    z.avail_in = uInt(Text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // Z_STREAM_END means that the input was used up and the output fitted; anything else would
    // leave a cut stream.
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the worst case to the bytes written. The count is read before
    // deflateEnd releases the stream's state.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

TEST(URLLoader, ABodyAnnouncedLargerThanTheLimitIsNotReadAtAll)
{
    // The size is judged when the reply's header comes, before any of its
    // body is taken in.
    TestServer server;
    server.Route(QStringLiteral("/big"), QJsonArray{reply(200, QString(300000, QLatin1Char('z')))});
    TURL_Loader loader;
    // A third of the 300000 bytes announced.
    loader.MaxSize = 100000;
    const Download d = fetch(loader, server.Url(QStringLiteral("/big")));
    EXPECT_EQ(d.Status, DownloadStatus::TransferFailed);
    // A loader that counted bytes as they came would have kept up to 100000 of them, so an empty
    // stream shows the early refusal.
    EXPECT_TRUE(d.Data.isEmpty()) << d.Data.size() << " bytes kept";
}

TEST(URLLoader, CompressedRepliesAreInflatedWithinTheLimitOrRefused)
{
    QTemporaryDir dir;
    const QByteArray text = QByteArray("OK\r\nTIME:12/14/2026 8:15 PM\r\n") + QByteArray(5000, 'x');
    // 400000 equal bytes shrink to well under a thousandth-part-sized file of a few kilobytes, so
    // the size sent is far below the limit and only counting the inflated bytes can stop it.
    const QByteArray bomb = compressed(QByteArray(400000, 'a'), true);
    const auto write = [&](const char *Name, const QByteArray &Data) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(Name)));
        // A failed assertion leaves the lambda only; the test itself goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
    };
    write("gz", compressed(text, true));
    write("deflate", compressed(text, false));
    // A gzip header takes ten bytes, so what is left is the header, the beginning of the
    // compressed data and no trailer.
    write("cut", compressed(text, true).left(20));
    write("bomb", bomb);
    write("garbage", QByteArray("this is not gzip at all"));
    // Made with the folder that holds the files, as the routes below name their bodies by file
    // name.
    TestServer server(dir.path());
    struct Case {
        const char *name, *file, *encoding;
        uint32_t status;
        QByteArray data; // null: not looked at
    };
    // Data that begins as gzip but breaks off or grows too large is a failed transfer; data that
    // is not gzip, or an encoding the loader does not know, is unreadable. For "br" nothing at all
    // may reach the stream.
    const Case cases[] = {
        {"gzip", "gz", "gzip", DownloadStatus::Ok, text},
        {"x-gzip", "gz", "x-gzip", DownloadStatus::Ok, text},
        {"deflate", "deflate", "deflate", DownloadStatus::Ok, text},
        {"cut off", "cut", "gzip", DownloadStatus::TransferFailed, {}},
        {"inflates past the limit", "bomb", "gzip", DownloadStatus::TransferFailed, {}},
        {"not gzip", "garbage", "gzip", DownloadStatus::UnreadableEncoding, {}},
        {"another encoding", "gz", "br", DownloadStatus::UnreadableEncoding, QByteArray("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.Route(QStringLiteral("/z"), QJsonArray{QJsonObject{
                                               {"body_file", QLatin1String(c.file)},
                                               {"headers", QJsonObject{{"Content-Encoding", QLatin1String(c.encoding)}}}}});
        TURL_Loader loader;
        // Holds for the inflated size: the 5000-odd bytes of text fit, the 400000 do not.
        loader.MaxSize = 100000;
        const Download d = fetch(loader, server.Url(QStringLiteral("/z")));
        EXPECT_EQ(d.Status, c.status) << std::hex << d.Status;
        if (!c.data.isNull())
            EXPECT_EQ(d.Data, c.data);
        EXPECT_LE(d.Data.size(), 100000);
    }
    EXPECT_FALSE(DescribeDownloadStatus(DownloadStatus::UnreadableEncoding).isEmpty());
}

TEST(URLLoader, WithoutTheNetworkModuleEveryDownloadFailsAndSaysWhy)
{
    // A module of its own that is not there, so the player's loaders (and
    // the other tests) keep theirs.
    QTemporaryDir dir;
    // The path lies in a new, empty folder, so loading must fail. The second argument is the name
    // that the message checked below begins with.
    LazyLibrary absent({dir.filePath(QStringLiteral("libtarnwell_network.so"))}, QStringLiteral("the player's network module"));
    TestServer server;
    server.Route(QStringLiteral("/n"), QJsonArray{reply(200, QStringLiteral("ok"))});
    QWidget window;
    window.show();
    for (const char *method : {"GET", "POST"}) {
        TURL_Loader loader(nullptr, absent);
        // Cookies, and a body below, are supplied so that preparing them is also exercised without
        // the module.
        loader.Cookies = QStringLiteral("a=1");
        loader.OnHTTPRequestData = [&](TURL_Loader &, QString &m, QString &, QByteArray &body) {
            m = QLatin1String(method);
            body = "x=1";
        };
        const Download d = fetch(loader, server.Url(QStringLiteral("/n")));
        EXPECT_EQ(d.Status, DownloadStatus::NoNetwork) << method << std::hex << d.Status;
        EXPECT_TRUE(d.Data.isEmpty());
        EXPECT_FALSE(loader.Busy());
        EXPECT_TRUE(window.isEnabled());
    }
    // The description is asked for by status alone, after the loaders are gone, and must still
    // name the path that was tried.
    const QString why = DescribeDownloadStatus(DownloadStatus::NoNetwork);
    EXPECT_TRUE(why.startsWith(QStringLiteral("the player's network module could not be loaded: "))) << why.toStdString();
    EXPECT_TRUE(why.contains(dir.filePath(QStringLiteral("libtarnwell_network.so")))) << why.toStdString();
    // Has to stand before the last download, which does reach this server.
    EXPECT_TRUE(server.Requests().isEmpty());
    // A request that is no HTTP request fails as before, module or not.
    TURL_Loader loader(nullptr, absent);
    // The status is Failed and not NoNetwork: the address is judged before the module is needed.
    EXPECT_EQ(fetch(loader, QStringLiteral("file:///etc/hostname")).Status, DownloadStatus::Failed);

    // The player's own loaders still reach the server through theirs.
    TURL_Loader real;
    const Download d = fetch(real, server.Url(QStringLiteral("/n")));
    EXPECT_EQ(d.Status, DownloadStatus::Ok);
    EXPECT_EQ(d.Data, QByteArray("ok"));
}

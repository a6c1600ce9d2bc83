// The HTTP transport over Qt Network: the player's network module
// (libtarnwell_network.so), loaded with the first transfer. It only carries
// requests and replies; the downloader decides what they mean.
#include "player/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Marks a reply whose abort waits for its report to return.
constexpr char AbortPending[] = "tarnwellAbortPending";

// Aborts a reply that runs and has taken no error yet.
void abortNow(QNetworkReply &Reply)
{
    if (Reply.isRunning() && Reply.error() == QNetworkReply::NoError)
        Reply.abort();
}

THttpFailure failureOf(QNetworkReply::NetworkError Error)
{
    switch (Error) {
    case QNetworkReply::NoError:
        return THttpFailure::None;
    case QNetworkReply::OperationCanceledError:
        return THttpFailure::Canceled;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return THttpFailure::CannotConnect;
    case QNetworkReply::SslHandshakeFailedError:
        return THttpFailure::Security;
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
        return THttpFailure::AccessDenied;
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return THttpFailure::NotFound;
    default:
        return THttpFailure::Other;
    }
}

// A reply and the events it is reported to. A child of the reply: it goes
// when the reply does (released, or with its transport).
//
// Qt warns of a reply that takes a second error: an abort made while the
// reply reports its head (a handler that refuses the length announced),
// after which Qt goes on with the reply, or one that meets an error of the
// connection's own. An abort asked for while the head is reported is made
// once the report has returned (the transfer counts as canceled at once),
// and a reply that has an error already is left to finish by itself; the
// player's program leaves out the warning that a race with a server closing
// the connection can still bring.
class QtHttpTransfer final : public QObject, public THttpTransfer {
public:
    QtHttpTransfer(QNetworkReply &Reply, THttpTransferEvents &Events) : QObject(&Reply), FReply(&Reply), FEvents(&Events)
    {
        connect(&Reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (!FEvents)
                return;
            ++FReportingHead;
            // The handler may release the transfer: it lives on until the
            // reply goes, which is never before this returns.
            FEvents->HeadArrived();
            --FReportingHead;
        });
        connect(&Reply, &QIODevice::readyRead, this, [this] {
            if (FEvents)
                FEvents->DataAvailable();
        });
        connect(&Reply, &QNetworkReply::finished, this, [this] {
            if (FEvents)
                FEvents->Finished();
        });
    }

    int StatusCode() const override
    {
        const QVariant code = FReply ? FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        return code.isValid() ? code.toInt() : -1;
    }

    THttpHeaders Headers() const override
    {
        THttpHeaders headers;
        if (FReply)
            for (const auto &[name, value] : FReply->rawHeaderPairs())
                headers.append({name, value});
        return headers;
    }

    QByteArray Header(const QByteArray &Name) const override { return FReply ? FReply->rawHeader(Name) : QByteArray(); }

    qint64 ContentLength() const override
    {
        if (!FReply)
            return -1;
        bool known = false;
        const qint64 length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        return known && length >= 0 ? length : -1;
    }

    qint64 BytesAvailable() const override { return FReply ? FReply->bytesAvailable() : 0; }
    QByteArray Read(qint64 MaxSize) override { return FReply ? FReply->read(MaxSize) : QByteArray(); }
    THttpFailure Failure() const override
    {
        return FReply && !FCanceled ? failureOf(FReply->error()) : THttpFailure::Canceled;
    }

    void Abort() override
    {
        QNetworkReply *reply = FReply.data();
        if (!reply || FCanceled)
            return;
        if (FReportingHead == 0) {
            abortNow(*reply);
            return;
        }
        // Told of as finished now; the reply is stopped once its report
        // has returned, without a word to the events.
        FCanceled = true;
        disconnect(reply, nullptr, this, nullptr);
        abortLater(*reply);
        if (THttpTransferEvents *events = FEvents)
            events->Finished();
    }

    void Release() override
    {
        FEvents = nullptr;
        QNetworkReply *reply = FReply.data();
        if (!reply)
            return;
        disconnect(reply, nullptr, this, nullptr);
        if (FReportingHead > 0)
            abortLater(*reply);
        else
            abortNow(*reply);
        reply->deleteLater();
    }

private:
    static void abortLater(QNetworkReply &Reply)
    {
        Reply.setProperty(AbortPending, true);
        QMetaObject::invokeMethod(
            &Reply,
            [reply = QPointer<QNetworkReply>(&Reply)] {
                if (reply)
                    abortNow(*reply);
            },
            Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> FReply;
    THttpTransferEvents *FEvents;
    // Reports of the head running now.
    int FReportingHead = 0;
    bool FCanceled = false;
};

class QtHttpTransport final : public THttpTransport {
public:
    QtHttpTransport()
    {
        // Requests go through the proxies the system is set up with.
        static const bool systemProxies = (QNetworkProxyFactory::setUseSystemConfiguration(true), true);
        (void)systemProxies;
        FManager.setCookieJar(new QNetworkCookieJar(&FManager));
        FManager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    ~QtHttpTransport() override
    {
        // A reply whose abort waited for its report to return is stopped
        // now: deleted with the manager it would leave its connection open.
        for (QNetworkReply *reply : FManager.findChildren<QNetworkReply *>())
            if (reply->property(AbortPending).toBool())
                abortNow(*reply);
    }

    THttpTransfer *Start(const THttpRequest &Request, THttpTransferEvents &Events) override
    {
        QNetworkRequest request(Request.Url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        for (const auto &[name, value] : Request.Headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = nullptr;
        if (Request.Verb == "GET")
            reply = FManager.get(request);
        else if (Request.Verb == "POST")
            reply = FManager.post(request, Request.Body);
        else if (Request.Verb == "PUT")
            reply = FManager.put(request, Request.Body);
        else
            reply = FManager.sendCustomRequest(request, Request.Verb, Request.Body);
        if (Request.ReadBufferSize > 0)
            reply->setReadBufferSize(Request.ReadBufferSize);
        return new QtHttpTransfer(*reply, Events);
    }

    void SetCookies(const QUrl &Url, const QByteArray &SetCookieText) override
    {
        if (QNetworkCookieJar *jar = FManager.cookieJar())
            jar->setCookiesFromUrl(QNetworkCookie::parseCookies(SetCookieText), Url);
    }

private:
    QNetworkAccessManager FManager;
};

} // namespace

extern "C" __attribute__((visibility("default"))) THttpTransport *tarnwell_create_http_transport()
{
    return new QtHttpTransport();
}

#include "player/URL_Loader.h"

#include "player/HttpTransportModule.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QScopeGuard>
#include <QWidget>

// The player's module is looked for only when the first transfer starts.
TURL_Loader::TURL_Loader(QObject *Owner) : QObject(Owner) {}

TURL_Loader::TURL_Loader(QObject *Owner, LazyLibrary &TransportModule)
    : QObject(Owner), FTransportModule(&TransportModule)
{
}

TURL_Loader::~TURL_Loader()
{
    // The downloader's transfer belongs to the transport; it goes first.
    FDownloader.reset();
    FNetwork.reset();
}

void TURL_Loader::SetURL(const QString &Value)
{
    if (!Busy())
        FURL = Value;
}

bool TURL_Loader::Busy() const
{
    return FDownloader && FDownloader->Busy();
}

THttpTransport *TURL_Loader::Network()
{
    if (!FNetwork)
        FNetwork = CreateHttpTransport(FTransportModule ? *FTransportModule : NetworkModule());
    return FNetwork.get();
}

void TURL_Loader::StartDownload(bool ToStream, QIODevice *Stream)
{
    if (Busy())
        return;
    THTTPRequestData data;
    if (OnHTTPRequestData)
        OnHTTPRequestData(*this, data.Method, data.ExtraHeaders, data.RequestBody);

    FDownloader.reset();
    TDownloaderToStream *toStream = nullptr;
    if (ToStream) {
        auto downloader = std::make_unique<TDownloaderToStream>(Stream);
        toStream = downloader.get();
        FDownloader = std::move(downloader);
    } else {
        FDownloader = std::make_unique<TURLDownloader>();
    }
    TURLDownloader &d = *FDownloader;
    d.SetCookies(Cookies);
    d.Synchronous = Synchronous;
    d.MaxSize = MaxSize;
    d.SetBindFlags(DownloadOptionsToBindFlags(DownloadOptions));

    d.OnProgress = [this](const TDownloadProgress &p) {
        if (OnDownloadProgress)
            OnDownloadProgress(*this, p);
    };
    d.OnResponse = [this](uint32_t code, const QString &headers) {
        if (OnHTTPResponse)
            OnHTTPResponse(*this, code, headers);
    };
    if (toStream) {
        toStream->OnDownloadToStream = [this](uint32_t status, QIODevice *stream, qint64 start) {
            if (OnDownloadToStream)
                OnDownloadToStream(*this, status, stream, start);
        };
    } else {
        d.OnBytesAvailable = [this](int available, int &toRead) {
            if (OnBytesAvailable)
                OnBytesAvailable(*this, available, toRead);
        };
        d.OnDataRead = [this](const char *data, int size) {
            if (OnDataRead)
                OnDataRead(*this, data, size);
        };
        d.OnStopped = [this](uint32_t status) {
            if (OnDownloadStop)
                OnDownloadStop(*this, status);
        };
    }
    d.Download(Network(), FURL, &data);
}

void TURL_Loader::Abort()
{
    if (FDownloader)
        FDownloader->Abort();
}

// --- The blocking download --------------------------------------------------------

namespace {

// Everything the wait changes, put back when it ends however it ends.
class WaitState {
public:
    explicit WaitState(TURL_Loader &loader) : FLoader(loader)
    {
        FSynchronous = loader.Synchronous;
        FHandler = loader.OnDownloadToStream;
    }

    // The transfer goes on after its start: the cursor shows the wait and,
    // when modal, the windows go dead until it ends. A transfer that ended
    // as it started (a refused address, a local file) changes neither: every
    // window disabled and enabled again restyles all of its widgets.
    void Wait(bool modal)
    {
        FCursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
        if (FCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        if (modal && FCursor) {
            // A drag or menu in progress ends before the windows go dead.
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *grabber = QWidget::mouseGrabber())
                grabber->releaseMouse();
            FActive = QApplication::activeWindow();
            FFocus = QApplication::focusWidget();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isEnabled()) {
                    w->setEnabled(false);
                    FDisabled.append(w);
                }
        }
    }

    ~WaitState()
    {
        FLoader.Synchronous = FSynchronous;
        FLoader.OnDownloadToStream = FHandler;
        if (FCursor)
            QApplication::restoreOverrideCursor();
        for (const QPointer<QWidget> &w : FDisabled)
            if (w)
                w->setEnabled(true);
        if (FActive)
            FActive->activateWindow();
        // A disabled window drops its keys: the control that had them (the
        // field a check was made from) gets them back, so that Escape and
        // what the student types next go where they went before the wait.
        if (FFocus && FFocus->isEnabled() && FFocus->isVisible() && QApplication::focusWidget() != FFocus)
            FFocus->setFocus(Qt::OtherFocusReason);
    }

private:
    TURL_Loader &FLoader;
    bool FSynchronous;
    decltype(TURL_Loader::OnDownloadToStream) FHandler;
    bool FCursor = false;
    QPointer<QWidget> FActive, FFocus;
    QList<QPointer<QWidget>> FDisabled;
};

} // namespace

namespace {
int runningWaits = 0;
// Counts the calls of AbortDownloadWaits: a wait started before the last one
// ends.
unsigned abortsAsked = 0;
// The loaders of the waits that run, the innermost last.
QList<QPointer<TURL_Loader>> waitingLoaders;
} // namespace

int DownloadWaitsRunning()
{
    return runningWaits;
}

void AbortDownloadWaits()
{
    ++abortsAsked;
    // Each reports its stop to its own wait as it is aborted.
    const QList<QPointer<TURL_Loader>> loaders = waitingLoaders;
    for (const QPointer<TURL_Loader> &loader : loaders)
        if (loader)
            loader->Abort();
}

uint32_t DownloadURLToStream(TURL_Loader &Loader, QIODevice &Stream, int TimeOutSeconds, bool Modal)
{
    return DownloadURLToStream(Loader, Stream, TimeOutSeconds, Modal, SystemClock::Instance());
}

uint32_t DownloadURLToStream(TURL_Loader &Loader, QIODevice &Stream, int TimeOutSeconds, bool Modal, Clock &Time)
{
    // One transfer per loader: another caller's transfer is not taken over.
    // Without an application there are no events to wait on.
    if (Loader.Busy() || !QCoreApplication::instance())
        return DownloadStatus::Failed;
    uint32_t status = DownloadStatus::Ok;
    bool done = false;
    ++runningWaits;
    const std::unique_ptr<int, void (*)(int *)> counted(&runningWaits, [](int *n) { --*n; });
    const unsigned aborts = abortsAsked;
    waitingLoaders.append(&Loader);
    const auto listed = qScopeGuard([] { waitingLoaders.removeLast(); });
    WaitState state(Loader);
    Loader.Synchronous = false;
    Loader.OnDownloadToStream = [&](TURL_Loader &, uint32_t code, QIODevice *, qint64) {
        status = code;
        done = true;
    };
    const qint64 wait = qint64(std::max(TimeOutSeconds, 0)) * 1000;
    const qint64 deadline = Time.NowMs() + wait;
    // The timer wakes the wait when the time is up.
    const std::unique_ptr<Clock::Timer> timer = Time.StartTimer(wait, [&Loader] { Loader.Abort(); });
    Loader.DownloadToStream(&Stream);
    if (!done)
        state.Wait(Modal);
    while (!done) {
        if (Time.NowMs() >= deadline || QCoreApplication::closingDown() || abortsAsked != aborts) {
            Loader.Abort();
            if (!done) {
                // Nothing is running that could still report its end.
                status = DownloadStatus::Aborted;
                break;
            }
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return status;
}

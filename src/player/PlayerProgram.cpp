#include "player/PlayerProgram.h"

#include "engine/ZynProblem.h"
#include "graphobjects/frmSAGrapher.h"
#include "platform/KivApplication.h"
#include "platform/ManualClock.h"
#include "platform/ProcessHeap.h"
#include "platform/WidgetPrompt.h"
#include "player/PlayerPage.h"
#include "player/ScriptChannel.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

void writeErr(const QString &Line)
{
    std::fprintf(stderr, "%s\n", qPrintable(Line));
}

// The host's window: the control fills it. Closing it waits for a running
// download to end, then destroys the control (its OnDestroy fires and the
// current item is stored) before the program ends.
class ControlWindow : public QWidget {
public:
    ControlWindow(Clock *Time)
    {
        setObjectName(QStringLiteral("ControlWindow"));
        setWindowTitle(QStringLiteral("Tarnwell"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        FControl = new TTarnwellX(this, Time);
        layout->addWidget(FControl);
        resize(1024, 768);
        // Until the player offers it, the host opens the stand-alone grapher.
        auto *grapher = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
        QObject::connect(grapher, &QShortcut::activated, this, [this] { OpenGrapher(); });
    }

    // The stand-alone grapher, centred on the screen; brought to the front
    // when it is open.
    void OpenGrapher()
    {
        if (!FGrapher && FControl) {
            FGrapher = new TfrmSAGrapher(&FControl->GetPrompt(), this);
            if (const QScreen *screen = this->screen())
                FGrapher->move(screen->availableGeometry().center() - FGrapher->rect().center());
        }
        if (FGrapher) {
            FGrapher->show();
            FGrapher->raise();
        }
    }

    TTarnwellX *Control() const { return FControl; }
    bool Closed() const { return !FControl; }
    // Just before the control goes.
    std::function<void(TTarnwellX &)> OnClosing;
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent *Event) override
    {
        if (!FControl) {
            Event->accept();
            return;
        }
        if (FControl->Waiting()) {
            // Never destroyed under a running wait (a download, a box): the
            // close is tried again until it has ended.
            Event->ignore();
            QTimer::singleShot(20, this, [this] { close(); });
            return;
        }
        if (OnClosing)
            OnClosing(*FControl);
        // The grapher asks through the control's prompt: it goes first.
        delete FGrapher.data();
        TTarnwellX *control = FControl;
        FControl = nullptr;
        delete control;
        Event->accept();
        if (OnClosed)
            OnClosed();
    }

private:
    TTarnwellX *FControl = nullptr;
    QPointer<TfrmSAGrapher> FGrapher;
};

// What the script channel drives of the program.
class ProgramHost : public TScriptHost {
public:
    ProgramHost(ControlWindow &Window, ManualClock *Manual) : FWindow(&Window), FManual(Manual) {}
    QWidget *Window() override { return FWindow; }
    void Advise(ITarnwellEvents *Sink) override
    {
        if (!FWindow || !FWindow->Control())
            throw TarnwellError(QStringLiteral("the control is gone"));
        FWindow->Control()->Advise(Sink);
    }
    bool AdvanceClock(qint64 Ms) override
    {
        if (!FManual)
            return false;
        FManual->Advance(Ms);
        return true;
    }
    void SetPrintFolder(const QString &Folder) override
    {
        if (!QFileInfo(Folder).isDir())
            throw TarnwellError(QStringLiteral("%1 is not a folder").arg(Folder));
        // Printing comes with the print engine; the folder is kept for it.
        PrintFolder = Folder;
    }
    void Quit() override
    {
        if (FWindow)
            FWindow->close();
    }
    bool Waiting() override { return FWindow && FWindow->Control() && FWindow->Control()->Waiting(); }
    QString PrintFolder;

private:
    QPointer<ControlWindow> FWindow;
    ManualClock *FManual;
};

// Without a script, the host answers the print learning aids as the page
// did: "print" prints the current problem, "printpreview" previews it.
class PageEvents : public ITarnwellEvents {
public:
    void SetControl(TTarnwellX &Control) { FControl = &Control; }
    void Invoke(int DispId, QVariantList &Args) override
    {
        const TDispEvent *e = TarnwellInterface::FindEvent(DispId);
        if (!FControl || !e || e->Name != QLatin1String("OnLearningAide") || Args.isEmpty())
            return;
        const QString aid = Args.first().toString();
        if (aid != QLatin1String("print") && aid != QLatin1String("printpreview"))
            return;
        // After the click that asked has returned.
        QPointer<TTarnwellX> control(FControl.data());
        QTimer::singleShot(0, FControl.data(), [control, aid] {
            if (control)
                control->PrintProblem(aid == QLatin1String("printpreview") ? QStringLiteral("preview") : QString());
        });
    }

private:
    QPointer<TTarnwellX> FControl;
};

// Calls Fn once, after the window has been painted from now on.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget &Window, std::function<void()> Fn) : FFn(std::move(Fn))
    {
        qApp->installEventFilter(this);
        Window.update();
        FWindow = &Window;
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && FFn) {
            auto *w = qobject_cast<QWidget *>(Watched);
            if (w && FWindow && (w == FWindow || FWindow->isAncestorOf(w))) {
                auto fn = std::move(FFn);
                FFn = nullptr;
                // After the paint has ended.
                QTimer::singleShot(0, qApp, fn);
            }
        }
        return false;
    }

private:
    std::function<void()> FFn;
    QPointer<QWidget> FWindow;
};

// The boxes of the start when no script answers them: nothing may hold up
// the start, so what the load has to say goes to stderr; windows the
// problem opens are shown as usual.
class StartPrompt : public Prompt {
public:
    explicit StartPrompt(QWidget *Parent) : FWindows(Parent) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override { writeErr(prefix(Kind) + Text); }
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons) override
    {
        writeErr(prefix(Kind) + Text);
        return PromptAnswer::Cancel;
    }
    int RunModal(PromptWindow &Window) override { return FWindows.RunModal(Window); }
    void ShowModeless(PromptWindow &Window) override { FWindows.ShowModeless(Window); }
    QString AskSaveFileName(const SaveFileRequest &Request) override { return FWindows.AskSaveFileName(Request); }
    bool ChoosePrinter(QPrinter &Printer, PrinterQuestion Question) override
    {
        return FWindows.ChoosePrinter(Printer, Question);
    }

private:
    static QString prefix(PromptKind Kind)
    {
        switch (Kind) {
        case PromptKind::Error: return QStringLiteral("[Error] ");
        case PromptKind::Warning: return QStringLiteral("[Warning] ");
        default: return QString();
        }
    }
    WidgetPrompt FWindows;
};

bool isRemote(const QString &Text)
{
    const QUrl url(Text);
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

int RunPlayerProgram(int argc, char **argv)
{
    ConfigureProcessHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QApplication::setQuitOnLastWindowClosed(false);
    TKivApplication::Start();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays Tarnwell problems and pages."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("A problem document or package to play (the control's Source)."));
    QCommandLineOption page(QStringLiteral("page"),
                            QStringLiteral("Read the control's properties from the object element of an HTML page."),
                            QStringLiteral("file-or-url"));
    QCommandLineOption param(QStringLiteral("param"),
                             QStringLiteral("Set a property of the control (after the page's); repeatable."),
                             QStringLiteral("Name=Value"));
    QCommandLineOption script(QStringLiteral("script"),
                              QStringLiteral("Take requests as JSON lines on stdin; replies, events and prompts go to "
                                             "stdout."));
    QCommandLineOption manualClock(QStringLiteral("manual-clock"),
                                   QStringLiteral("Time moves only when a script's \"clock\" request moves it."));
    QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                 QStringLiteral("Close the window after <ms> milliseconds (for scripted runs)."),
                                 QStringLiteral("ms"));
    QCommandLineOption homework(QStringLiteral("homework"),
                                QStringLiteral("Play the problem as a homework item (review data restores it)."));
    QCommandLineOption reviewData(QStringLiteral("review-data"),
                                  QStringLiteral("Read the review data from <file> when it exists and write it "
                                                 "there whenever the problem records."),
                                  QStringLiteral("file"));
    for (const QCommandLineOption *o : {&page, &param, &script, &manualClock, &quitAfter, &homework, &reviewData})
        parser.addOption(*o);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() > 1) {
        writeErr(QStringLiteral("player: give at most one problem"));
        return 2;
    }
    int quitMs = -1;
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        quitMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || quitMs < 0) {
            writeErr(QStringLiteral("player: --quit-after needs a number of milliseconds"));
            return 2;
        }
    }
    // Relative paths are the caller's: they are taken against the folder the
    // player was started in.
    QString source;
    if (!args.isEmpty()) {
        const QFileInfo info(args.first());
        if (!info.exists()) {
            writeErr(QStringLiteral("player: no such file: %1").arg(args.first()));
            return 2;
        }
        if (!info.isFile()) {
            writeErr(QStringLiteral("player: not a file: %1").arg(args.first()));
            return 2;
        }
        source = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    }
    QList<TPageParam> params;
    for (const QString &p : parser.values(param)) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            writeErr(QStringLiteral("player: --param needs Name=Value, not %1").arg(p));
            return 2;
        }
        params.append({p.left(eq).trimmed(), p.mid(eq + 1)});
    }
    QUrl pageUrl;
    bool pageIsLocal = true;
    if (parser.isSet(page)) {
        const QString p = parser.value(page);
        if (isRemote(p)) {
            pageUrl = QUrl(p);
            pageIsLocal = false;
        } else {
            const QFileInfo info(p);
            if (!info.isFile()) {
                writeErr(QStringLiteral("player: no such page: %1").arg(p));
                return 2;
            }
            pageUrl = QUrl::fromLocalFile(info.absoluteFilePath());
        }
    }

    std::unique_ptr<ManualClock> manual;
    if (parser.isSet(manualClock))
        manual = std::make_unique<ManualClock>();
    // Declared before the window: the control fires events while it goes.
    PageEvents pageEvents;
    auto window = std::make_unique<ControlWindow>(manual.get());
    TTarnwellX &control = *window->Control();
    ProgramHost host(*window, manual.get());
    std::unique_ptr<TScriptChannel> channel;
    std::unique_ptr<TStdinLineReader> reader;
    if (parser.isSet(script)) {
        channel = std::make_unique<TScriptChannel>(control, host, [](const QByteArray &Line) {
            std::fwrite(Line.constData(), 1, size_t(Line.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        });
        control.SetPrompt(channel.get());
        reader = std::make_unique<TStdinLineReader>(*channel);
        // Nothing of the start is a request: requests wait for it.
        channel->BeginWait();
    }
    if (!channel) {
        pageEvents.SetControl(control);
        control.Advise(&pageEvents);
    }

    // What the program tells on stderr: each shown problem's load messages,
    // and at the end the problem's debug log.
    bool displayed = false;
    // Requests wait until the first problem (or the load-error page) has
    // been painted.
    const auto signalReady = [&] {
        if (!channel || channel->ReadySignalled())
            return;
        channel->SignalReady();
        channel->EndWait();
    };
    const void *lastShown = nullptr;
    std::unique_ptr<PaintWatch> readyWatch;
    control.OnPanelShown = [&] {
        TZynProblem *p = window && window->Control() ? window->Control()->Problem() : nullptr;
        if (p) {
            displayed = true;
            if (lastShown != p) {
                lastShown = p;
                for (const QString &line : p->Messages)
                    writeErr(line);
            }
        } else if (window && window->Control() && window->Control()->Panel()) {
            const QString why = window->Control()->Panel()->LoadErrorText();
            if (!why.isEmpty())
                writeErr(QStringLiteral("[Error] ") + why);
        }
        if (channel && !channel->ReadySignalled() && !readyWatch)
            readyWatch = std::make_unique<PaintWatch>(*window, [&] { signalReady(); });
    };
    window->OnClosing = [&](TTarnwellX &c) {
        // The problem's debug log (what authors read to find a failing
        // object) goes to stderr.
        if (const TZynProblem *p = c.Problem())
            for (const QString &line : p->Log())
                writeErr(QStringLiteral("log: ") + line);
    };
    bool closed = false;
    window->OnClosed = [&] {
        closed = true;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    };
    if (quitMs >= 0)
        QTimer::singleShot(quitMs, qApp, [&] {
            if (window)
                window->close();
        });
    window->show();

    bool hasContent = !source.isEmpty();
    if (pageUrl.isValid()) {
        QByteArray html;
        if (pageIsLocal) {
            QFile f(pageUrl.toLocalFile());
            if (f.open(QIODevice::ReadOnly))
                html = f.read(16 * 1024 * 1024);
        } else {
            QBuffer buffer(&html);
            buffer.open(QIODevice::WriteOnly);
            if (control.DownloadToStream(pageUrl.toString(), buffer) != 0) {
                writeErr(QStringLiteral("player: the page %1 could not be read").arg(pageUrl.toString()));
                html.clear();
            }
        }
        const TPlayerPage read = ReadPlayerPage(html);
        if (!read.HasObject)
            writeErr(QStringLiteral("player: the page has no object element"));
        const TPageApplied applied = ApplyPlayerPage(control, read.Params, pageUrl);
        for (const QString &line : applied.Problems)
            writeErr(QStringLiteral("player: ") + line);
        // A page from a server never names local files.
        if (pageIsLocal)
            for (const QString &url : applied.LocalURLs)
                control.AllowLocalURL(url);
        hasContent = true;
    }
    {
        const QUrl base = pageUrl.isValid() ? pageUrl : QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/'));
        const TPageApplied applied = ApplyPlayerPage(control, params, base);
        for (const QString &line : applied.Problems)
            writeErr(QStringLiteral("player: --") + line);
        for (const QString &url : applied.LocalURLs)
            control.AllowLocalURL(url);
        for (const TPageParam &p : params)
            if (p.Name.compare(QLatin1String("Source"), Qt::CaseInsensitive) == 0)
                hasContent = true;
    }
    if (!source.isEmpty()) {
        control.AllowLocalURL(source);
        control.SetSource(source);
    }
    control.Homework = parser.isSet(homework);
    if (parser.isSet(reviewData))
        control.ReviewDataFile = QFileInfo(parser.value(reviewData)).absoluteFilePath();
    hasContent = hasContent && !control.Source.isEmpty();

    {
        StartPrompt start(window.get());
        if (!channel)
            control.SetPrompt(&start);
        control.InitPlayer();
        if (!channel)
            control.SetPrompt(nullptr);
    }
    if (channel) {
        // Nothing was shown (no content, the stand-alone grapher): ready
        // once the control is painted.
        if (!readyWatch)
            readyWatch = std::make_unique<PaintWatch>(*window, [&] { signalReady(); });
    }
    // The start may have handled events while it waited for a server; a
    // window closed meanwhile is not waited for.
    const int code = closed ? 0 : app.exec();
    if (!window->Closed())
        window->close();
    reader.reset();
    readyWatch.reset();
    const bool failed = hasContent && !displayed;
    window.reset();
    channel.reset();
    return failed ? 1 : code;
}

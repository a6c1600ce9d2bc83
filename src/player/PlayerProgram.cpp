#include "player/PlayerProgram.h"

#include "engine/ZynProblem.h"
#include "graphobjects/frmSAGrapher.h"
#include "platform/KivApplication.h"
#include "platform/KeyRoutingApplication.h"
#include "platform/ManualClock.h"
#include "platform/ProcessHeap.h"
#include "platform/Prompt.h"
#include "platform/StreamRead.h"
#include "platform/WidgetPrompt.h"
#include "player/PlayerPage.h"
#include "player/ScriptChannel.h"
#include "player/TarnwellX.h"
#include "player/URLDownloader.h"
#include "player/URL_Loader.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <fcntl.h>
#include <unistd.h>
#include <optional>
#include <utility>

namespace {

void writeErr(const QString &Line)
{
    std::fprintf(stderr, "%s\n", qPrintable(Line));
}

// The file a source names (a local file's path), else the source as given.
QString sourceName(const QString &Source)
{
    const QUrl from(Source);
    return from.isLocalFile() ? from.toLocalFile() : Source;
}

// A load line of a problem with the document's name after its tag, as the
// load error names it: "[Error] FILE: ...". The lines that quote the
// document's text, which follow some, are left as they are.
QString namingFile(const QString &Line, const QString &Name)
{
    if (Name.isEmpty())
        return Line;
    for (const char *tag : {"[Error]", "[Warning]", "[Validate Error]", "[Unknown Element]", "[Unknown Node]"}) {
        const QLatin1String t(tag);
        if (!Line.startsWith(t))
            continue;
        const QString rest = Line.mid(t.size()).trimmed();
        return t + QLatin1Char(' ') + Name + (rest.isEmpty() ? QString() : QStringLiteral(": ") + rest);
    }
    return Line;
}

// What a close tells of a box it closed (or answered) on stderr, in one
// line: Why is what closed the player.
void tellClosedBox(const QString &Why, const QString &Title, QString Text)
{
    Text = Text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Text = Text.trimmed();
    writeErr(QStringLiteral("player: %1 closed the box \"%2\"%3")
                 .arg(Why, Title, Text.isEmpty() ? QString() : QStringLiteral(": ") + Text));
}

// Closes the modal boxes and windows shown, as Escape would, and with
// ModelessToo tells those beside Main too, which go with the control; what
// each said goes to stderr, as nobody may have seen it, with Why (what
// closed the player).
void closeBoxes(const QWidget *Main, bool ModelessToo, const QString &Why)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w == Main || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop
            || !(w->isModal() || ModelessToo))
            continue;
        QString text;
        if (const auto *box = qobject_cast<QMessageBox *>(w))
            text = box->text();
        else if (const auto *window = dynamic_cast<PromptWindow *>(w))
            text = window->Text().trimmed();
        tellClosedBox(Why, w->windowTitle(), text);
        if (!w->isModal())
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
}

// The host's window: the control fills it. Closing it waits for a running
// download to end, then destroys the control (its OnDestroy fires and the
// current item is stored) before the program ends.
class ControlWindow : public QWidget {
public:
    // How long a close that the time limit or a signal makes waits for the
    // server to take its record.
    static constexpr int CloseRecordGraceMs = 5000;

    ControlWindow(Clock *Time)
    {
        setObjectName(QStringLiteral("ControlWindow"));
        setWindowTitle(QStringLiteral("Tarnwell"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        FControl = new TTarnwellX(this, Time);
        layout->addWidget(FControl);
        resize(1024, 768);
    }

    // The window says what it plays: the problem's title, else the name of
    // its file, else the stand-alone grapher shown in the problem's place;
    // a test's summary page is the test's, named by its banner.
    void ShowTitleOf(const TZynProblem *Problem, const QString &Source)
    {
        QString what = Problem ? Problem->MetaValue(QStringLiteral("title")).trimmed() : QString();
        if (!Problem && FControl && FControl->Panel() && FControl->Panel()->SummaryPage()) {
            what = FControl->GetBannerTitle().trimmed();
            setWindowTitle(QStringLiteral("Tarnwell - %1").arg(what.isEmpty() ? QStringLiteral("Test Summary") : what));
            return;
        }
        if (what.isEmpty() && !Source.isEmpty())
            what = QFileInfo(QUrl(Source).path()).fileName();
        const QWidget *grapher = FControl ? FControl->StandAloneGrapherWindow() : nullptr;
        if (what.isEmpty() && grapher)
            what = grapher->windowTitle();
        setWindowTitle(what.isEmpty() ? QStringLiteral("Tarnwell") : QStringLiteral("Tarnwell - %1").arg(what));
    }

    TTarnwellX *Control() const { return FControl; }
    bool Closed() const { return !FControl; }
    // Closes the window whatever waits: the boxes shown are closed as Escape
    // would (also those that come until the close is done) and the downloads
    // that run are stopped; Why (what closes it) is told with each box.
    void CloseForGood(const QString &Why)
    {
        FForGood = true;
        FWhy = Why;
        close();
    }
    // The student closed the window while a download waits.
    std::function<void()> OnCloseDuringDownload;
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
            // The student's close during a download (a server that never
            // answers) stops it and closes, as the end of a session does.
            if (!FForGood && Event->spontaneous() && DownloadWaitsRunning() > 0 && OnCloseDuringDownload) {
                QTimer::singleShot(0, this, [this] {
                    if (FControl && !FForGood)
                        OnCloseDuringDownload();
                });
                return;
            }
            if (FForGood) {
                closeBoxes(this, false, FWhy);
                // A server that never answers must not hold the end up for
                // the download time-out.
                AbortDownloadWaits();
            }
            QTimer::singleShot(20, this, [this] { close(); });
            return;
        }
        // The boxes left open beside the problem (a feedback box) go with
        // the control.
        std::optional<QTimer> bound;
        if (FForGood) {
            closeBoxes(this, true, FWhy);
            // The close's own record (an unfinished homework item posted)
            // must not hold the end up for the download time-out either: a
            // post still waiting after its grace is stopped, as a download
            // is, and so is every try after it.
            bound.emplace();
            bound->setInterval(CloseRecordGraceMs);
            QObject::connect(&*bound, &QTimer::timeout, [&bound] {
                AbortDownloadWaits();
                bound->setInterval(50);
            });
            bound->start();
        }
        if (OnClosing)
            OnClosing(*FControl);
        TTarnwellX *control = FControl;
        FControl = nullptr;
        delete control;
        bound.reset();
        Event->accept();
        if (OnClosed)
            OnClosed();
    }

private:
    TTarnwellX *FControl = nullptr;
    bool FForGood = false;
    QString FWhy;
};

// The signals that end a session (SIGTERM, SIGHUP, SIGINT: a time limit,
// logging out, Ctrl+C) close the player as its window's close does, so the
// work typed is kept. The handler only writes the signal's number to a pipe
// that the event loop watches; it is reset as it runs, so that a second
// signal ends the process at once, also while the first one's close waits.
int endSignalPipe[2] = {-1, -1};

extern "C" void onEndSignal(int Signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t written = write(endSignalPipe[1], &number, 1);
    errno = saved;
}

const struct {
    int Number;
    const char *Name;
} EndSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

class EndSignalWatch {
public:
    // OnSignal gets the signal's name; false when the signals are left as
    // they were (no pipe could be made).
    bool Start(std::function<void(int, const QString &)> OnSignal)
    {
        if (pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        FOnSignal = std::move(OnSignal);
        FNotifier = std::make_unique<QSocketNotifier>(endSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { take(); });
        struct sigaction action = {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (const auto &s : EndSignals)
            sigaction(s.Number, &action, nullptr);
        return true;
    }
    ~EndSignalWatch()
    {
        if (FNotifier) {
            FNotifier.reset();
            // A signal from now on ends the process as it would have.
            for (const auto &s : EndSignals)
                std::signal(s.Number, SIG_DFL);
        }
    }
    // The signal that ended the run, or 0.
    int Received() const { return FReceived; }

private:
    void take()
    {
        unsigned char number = 0;
        while (read(endSignalPipe[0], &number, 1) == 1) {
            if (FReceived)
                continue;
            FReceived = number;
            // Any of them, from now on, ends the process at once.
            for (const auto &s : EndSignals)
                std::signal(s.Number, SIG_DFL);
            for (const auto &s : EndSignals)
                if (s.Number == number && FOnSignal)
                    FOnSignal(number, QLatin1String(s.Name));
        }
    }
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void(int, const QString &)> FOnSignal;
    int FReceived = 0;
};

// What the script channel drives of the program.
class ProgramHost : public TScriptHost {
public:
    // PageEvents: the program's own answer for the page, while the script
    // does not listen.
    ProgramHost(ControlWindow &Window, ManualClock *Manual, ITarnwellEvents &PageEvents)
        : FWindow(&Window), FManual(Manual), FPageEvents(PageEvents)
    {
    }
    QWidget *Window() override { return FWindow; }
    void Advise(ITarnwellEvents *Sink) override
    {
        if (!FWindow || !FWindow->Control())
            throw TarnwellError(QStringLiteral("the control is gone"));
        FWindow->Control()->Advise(Sink ? Sink : &FPageEvents);
    }
    bool HasManualClock() override { return FManual != nullptr; }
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
    ITarnwellEvents &FPageEvents;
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

// Text with its line breaks as blanks.
QString oneLine(QString Text)
{
    return Text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The boxes nobody is there to answer, when no script answers them: at the
// start (nothing may hold it up) and while --quit-after closes the player
// (nothing may hold up the end). What they say goes to stderr, a question is
// answered Cancel. Windows the problem opens are shown as usual at the start
// (a parent is given) and not at all at the end.
class StderrPrompt : public Prompt {
public:
    explicit StderrPrompt(QWidget *Parent) : FWindows(Parent), FShowWindows(Parent != nullptr) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override { tell(Kind, Text); }
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons) override
    {
        tell(Kind, Text);
        return PromptAnswer::Cancel;
    }
    // What the boxes said, each as one line.
    static QStringList &Told()
    {
        static QStringList told;
        return told;
    }
    int RunModal(PromptWindow &Window) override
    {
        if (FShowWindows)
            return FWindows.RunModal(Window);
        // Left open: its caller closes it.
        tellClosedBox(FWhy, Window.Widget() ? Window.Widget()->windowTitle() : QString(), Window.Text());
        return 0;
    }
    // What closes the player (the windows it answers are told with it).
    void SetWhy(const QString &Why) { FWhy = Why; }
    void ShowModeless(PromptWindow &Window) override
    {
        if (FShowWindows)
            FWindows.ShowModeless(Window);
    }
    QString AskSaveFileName(const SaveFileRequest &Request) override
    {
        return FShowWindows ? FWindows.AskSaveFileName(Request) : QString();
    }
    bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question) override
    {
        return FShowWindows && FWindows.ChoosePrinter(Printer, Question);
    }

private:
    static void tell(PromptKind Kind, const QString &Text)
    {
        const QString line = oneLine(Text);
        Told().append(line);
        writeErr(prefix(Kind) + line);
    }
    static QString prefix(PromptKind Kind)
    {
        switch (Kind) {
        case PromptKind::Error: return QStringLiteral("[Error] ");
        case PromptKind::Warning: return QStringLiteral("[Warning] ");
        default: return QString();
        }
    }
    WidgetPrompt FWindows;
    bool FShowWindows;
    QString FWhy = QStringLiteral("the close");
};

bool isRemote(const QString &Text)
{
    const QUrl url(Text);
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A path (or http address) the program reads as a page: it ends in .html or
// .htm, in any case.
bool isPagePath(const QString &Path)
{
    const QString name = isRemote(Path) ? QUrl(Path).path() : Path;
    return name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

// What the command line asks for.
struct CommandLine {
    QString Source;   // the problem's file URL, or empty
    QString PagePath; // as given, or empty
    QUrl PageUrl;     // invalid without a page
    bool PageIsLocal = true;
    QList<TPageParam> Params;
    int QuitMs = -1; // none
    bool Script = false, ManualClock = false, Homework = false, DebugLog = false;
    QString ReviewData; // absolute, or empty
};

// Reads Arguments (the program's name first) into Line; the exit code when
// the run ends here: 0 after --help, 2 for a command line it cannot follow.
// Nothing of it needs a display.
std::optional<int> readCommandLine(const QStringList &Arguments, CommandLine &Line)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a Tarnwell problem, package or page.\n"
        "A path ending in .html or .htm is read as a page (as --page does); any other path is a problem\n"
        "document or package, the control's Source; either may be a file or an http address. Without a\n"
        "path the player plays what --page and --param give, or shows an empty panel. ./run.sh builds\n"
        "the player and plays the example page examples/price-elasticity.html when it is given no path."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("Optional: a problem document or package (the control's Source), "
                                                "or a page (.html, .htm); a file or an http address."),
                                 QStringLiteral("[path]"));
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
                                 QStringLiteral("Close the window after <ms> milliseconds (for scripted runs), "
                                                "whatever boxes are open."),
                                 QStringLiteral("ms"));
    QCommandLineOption homework(QStringLiteral("homework"),
                                QStringLiteral("Play the problem as a homework item (review data restores it)."));
    QCommandLineOption reviewData(QStringLiteral("review-data"),
                                  QStringLiteral("Read the review data from <file> when it exists and write it "
                                                 "there whenever the problem records."),
                                  QStringLiteral("file"));
    QCommandLineOption debugLog(QStringLiteral("debug-log"),
                                QStringLiteral("For authors: write the problem's debug log (which holds the correct "
                                               "answers) to stderr when the player closes."));
    const QList<const QCommandLineOption *> options{&page,     &param,      &script,   &manualClock,
                                                    &quitAfter, &homework, &reviewData, &debugLog};
    for (const QCommandLineOption *o : options)
        parser.addOption(*o);
    // A bad command line is status 2, said on stderr with where to look.
    const auto usageError = [](QString Why) {
        while (Why.endsWith(QLatin1Char('.')))
            Why.chop(1);
        writeErr(QStringLiteral("player: %1; see --help").arg(Why));
        return 2;
    };
    // A word of one dash and more than one letter (-style, -help) is no
    // option of the player's (Qt's -platform and -display were taken
    // before): it is named as written, where the parser would read it as
    // so many one-letter options. The values of options are not options.
    QStringList takeValues;
    for (const QCommandLineOption *o : options)
        if (!o->valueName().isEmpty())
            for (const QString &name : o->names())
                takeValues.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString &word = Arguments[i];
        if (word == QLatin1String("--"))
            break;
        if (takeValues.contains(word))
            ++i;
        else if (word.size() > 2 && word.startsWith(QLatin1Char('-')) && word[1] != QLatin1Char('-'))
            return usageError(QStringLiteral("Unknown option '%1'").arg(word));
    }
    if (!parser.parse(Arguments)) {
        // Qt names an unknown option without its dashes ('nope' for
        // --nope): it is named as the command line wrote it.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            for (qsizetype i = 1; i < Arguments.size() && Arguments[i] != QLatin1String("--"); ++i) {
                const QString written = Arguments[i].section(QLatin1Char('='), 0, 0);
                if (takeValues.contains(Arguments[i]))
                    ++i;
                else if (written == QLatin1String("--") + unknown.first()
                         || written == QLatin1String("-") + unknown.first())
                    return usageError(QStringLiteral("Unknown option '%1'").arg(written));
            }
        return usageError(parser.errorText());
    }
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || helpAll) {
        // With --help-all, Qt's options that the player takes too (before
        // its own, as -platform or --platform).
        QCommandLineOption platform(QStringLiteral("platform"),
                                    QStringLiteral("Qt's: the window system to show the player on (xcb, wayland, "
                                                   "offscreen...)."),
                                    QStringLiteral("name"));
        QCommandLineOption display(QStringLiteral("display"), QStringLiteral("Qt's: the X display to show it on."),
                                   QStringLiteral("name"));
        if (helpAll) {
            parser.addOption(platform);
            parser.addOption(display);
        }
        // The program's own name, not the build folder's path to it.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: player [options] [path]\n       ./run.sh [options] [path]"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    // An option given twice is refused as two problems are: which of the
    // two was meant cannot be told. Only --param adds up.
    QList<const QCommandLineOption *> seen;
    for (const QString &name : parser.optionNames()) {
        const auto named = std::find_if(options.cbegin(), options.cend(),
                                        [&](const QCommandLineOption *o) { return o->names().contains(name); });
        if (named == options.cend() || *named == &param)
            continue;
        if (!seen.contains(*named)) {
            seen.append(*named);
            continue;
        }
        const QString option = QStringLiteral("--") + (*named)->names().constLast();
        const QStringList values = parser.values(**named);
        return usageError(values.size() < 2 ? QStringLiteral("give %1 once").arg(option)
                                            : QStringLiteral("give %1 once, not %2 and %3")
                                                  .arg(option, values.at(0), values.at(1)));
    }
    QStringList args = parser.positionalArguments();
    if (args.size() > 1)
        return usageError(QStringLiteral("give at most one problem or page"));
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        Line.QuitMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || Line.QuitMs < 0)
            return usageError(QStringLiteral("--quit-after needs a number of milliseconds"));
    }
    // A path ending in .html or .htm is a page, as with --page.
    Line.PagePath = parser.isSet(page) ? parser.value(page) : QString();
    if (!args.isEmpty() && isPagePath(args.first())) {
        if (!Line.PagePath.isEmpty())
            return usageError(QStringLiteral("give one page, not %1 and %2").arg(Line.PagePath, args.first()));
        Line.PagePath = args.takeFirst();
    }
    // Relative paths are the caller's: they are taken against the folder the
    // player was started in.
    if (!args.isEmpty() && isRemote(args.first())) {
        // An address is fetched when the problem loads, as a page's Source is.
        const QUrl url(args.first());
        if (!url.isValid() || url.host().isEmpty())
            return usageError(QStringLiteral("not an http address: %1").arg(args.first()));
        Line.Source = url.toString();
    } else if (!args.isEmpty()) {
        const QFileInfo info(args.first());
        if (!info.exists())
            return usageError(QStringLiteral("no such file: %1").arg(args.first()));
        if (!info.isFile())
            return usageError(QStringLiteral("not a file: %1").arg(args.first()));
        Line.Source = QUrl::fromLocalFile(info.absoluteFilePath()).toString();
    }
    for (const QString &p : parser.values(param)) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return usageError(QStringLiteral("--param needs Name=Value, not %1").arg(p));
        Line.Params.append({p.left(eq).trimmed(), p.mid(eq + 1)});
    }
    if (!Line.PagePath.isEmpty()) {
        const QString p = Line.PagePath;
        if (isRemote(p)) {
            Line.PageUrl = QUrl(p);
            Line.PageIsLocal = false;
        } else {
            const QFileInfo info(p);
            if (!info.isFile())
                return usageError(QStringLiteral("no such page: %1").arg(p));
            Line.PageUrl = QUrl::fromLocalFile(info.absoluteFilePath());
        }
    }
    Line.Script = parser.isSet(script);
    Line.ManualClock = parser.isSet(manualClock);
    Line.Homework = parser.isSet(homework);
    if (parser.isSet(reviewData))
        Line.ReviewData = QFileInfo(parser.value(reviewData)).absoluteFilePath();
    Line.DebugLog = parser.isSet(debugLog);
    return std::nullopt;
}

// Why the review data cannot be written to Path (empty when it can): the
// write is tried as the problem's records make it, and nothing is left.
QString reviewDataUnwritable(const QString &Path)
{
    QSaveFile file(Path);
    if (file.open(QIODevice::WriteOnly)) {
        file.cancelWriting();
        return QString();
    }
    return file.errorString();
}

// The lock a player holds while it may write the review data file Path:
// in the user's runtime folder (the file's own folder is left as it was),
// named after the file wherever it is named from.
QString reviewDataLockPath(const QString &Path)
{
    const QFileInfo file(Path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString name = (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return runtime + QStringLiteral("/tarnwell-review-data-%1.lock").arg(QString::fromLatin1(key));
}

// Where Qt's own option Name (-name value or --name value) stands in
// Arguments; -1 when it is not given.
qsizetype qtOptionAt(const QStringList &Arguments, QLatin1String Name)
{
    for (qsizetype i = 1; i + 1 < Arguments.size(); ++i)
        if (Arguments[i] == QLatin1Char('-') + Name || Arguments[i] == QLatin1String("--") + Name)
            return i;
    return -1;
}

QString qtOption(const QStringList &Arguments, QLatin1String Name)
{
    const qsizetype at = qtOptionAt(Arguments, Name);
    return at < 0 ? QString() : Arguments[at + 1];
}

// Whether Qt finds somewhere to show the window: a platform named by
// -platform or QT_QPA_PLATFORM that needs no display server (offscreen,
// vnc...), an X display for xcb, a Wayland socket for wayland; without a
// platform named, an X or a Wayland display.
bool displayFound(const QStringList &Arguments)
{
    QString platforms = qtOption(Arguments, QLatin1String("platform"));
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString x11 = qtOption(Arguments, QLatin1String("display"));
    if (x11.isEmpty())
        x11 = qEnvironmentVariable("DISPLAY");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0")));
    bool named = false;
    // Qt tries the platforms in their order, each with its options after a
    // colon.
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name.isEmpty())
            continue;
        named = true;
        if (name == QLatin1String("xcb") ? !x11.isEmpty()
            : name.startsWith(QLatin1String("wayland")) ? wayland
                                                        : true)
            return true;
    }
    return !named && (!x11.isEmpty() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

// What a run that has no display is told.
const char NoDisplayHelp[] =
    "player: no display to show the player on: set DISPLAY to show it, or run it unseen with "
    "QT_QPA_PLATFORM=offscreen (as ./run.sh does when it finds none)";

// Qt's own messages go to stderr as they always did, but for what a
// platform plugin without real windows (offscreen) says each time a window
// is sized, raised or masked: that stream carries the author's messages.
QtMessageHandler qtMessages = nullptr;
// While the display is opened: one that is named but cannot be reached
// (its name, once Qt has said so). Qt's words on it are held back: when Qt
// then gives up, one line of ours says which display and how to get one;
// when it finds another platform after all, they follow.
bool openingDisplay = false;
// The display and the variable that names it.
std::optional<std::pair<QString, QString>> unreachableDisplay;
QStringList heldMessages;

bool isPlatformNoise(QtMsgType Type, const QString &Text)
{
    static const QLatin1String lead("This plugin does not support ");
    if (Type != QtWarningMsg || !Text.startsWith(lead))
        return false;
    static const char *const lacks[] = {"propagateSizeHints()",
                                        "raise()",
                                        "lower()",
                                        "setParent!",
                                        "setting window opacity",
                                        "setting window masks",
                                        "grabbing the keyboard",
                                        "grabbing the mouse",
                                        "QCursor::setPos(); emulating movement within the application."};
    const QStringView what = QStringView(Text).mid(lead.size());
    return std::any_of(std::begin(lacks), std::end(lacks), [&](const char *l) { return what == QLatin1String(l); });
}

// Qt's word on a reply that took a second error: a download the player gave
// up on (refused, timed out, closed) while its server closed the connection
// too. The failure is told in the player's own words.
bool isAbortedReplyNoise(QtMsgType Type, const QString &Text)
{
    return Type == QtWarningMsg
           && Text == QLatin1String("QNetworkReplyImplPrivate::error: Internal problem, this method must only be "
                                    "called once.");
}

void filterQtMessages(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (isPlatformNoise(Type, Text) || isAbortedReplyNoise(Type, Text))
        return;
    if (openingDisplay) {
        static const QLatin1String x11("could not connect to display");
        if (Type == QtWarningMsg && Text.startsWith(x11))
            unreachableDisplay = {Text.mid(x11.size()).trimmed(), QStringLiteral("DISPLAY")};
        else if (Type == QtWarningMsg && Text.startsWith(QLatin1String("Failed to create wl_display")))
            unreachableDisplay = {qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")),
                                  QStringLiteral("WAYLAND_DISPLAY")};
        if (unreachableDisplay && Type == QtFatalMsg) {
            writeErr(QStringLiteral("player: the display %1 cannot be reached: set %2 to a display that is running, "
                                    "or run the player unseen with QT_QPA_PLATFORM=offscreen")
                         .arg(unreachableDisplay->first, unreachableDisplay->second));
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (unreachableDisplay) {
            heldMessages.append(qFormatLogMessage(Type, Context, Text));
            return;
        }
    }
    if (qtMessages)
        qtMessages(Type, Context, Text);
    else
        writeErr(qFormatLogMessage(Type, Context, Text));
}

} // namespace

void HostPageEvents::SetControl(TTarnwellX &Control)
{
    FControl = &Control;
}

bool HostPageEvents::TakesRequest(int DispId) const
{
    return DispId == TarnwellInterface::Event::OnLearningAide;
}

void HostPageEvents::Invoke(int DispId, QVariantList &Args)
{
    if (!FControl || DispId != TarnwellInterface::Event::OnLearningAide || Args.isEmpty())
        return;
    const QString aid = Args.first().toString();
    QPointer<TTarnwellX> control(FControl.data());
    if (aid == QLatin1String("print") || aid == QLatin1String("printpreview")) {
        QTimer::singleShot(0, FControl.data(), [control, aid] {
            if (control)
                control->PrintProblem(aid == QLatin1String("printpreview") ? QStringLiteral("preview") : QString());
        });
        return;
    }
    // What only a page could show (a video, the book, a mail to the
    // instructor): the student is told what was asked for, with the
    // addresses of its media, so that no button is dead.
    QString text = QStringLiteral("Learning aid \"%1\" requested").arg(aid);
    for (int i = 0; i < FControl->GetMediaCount(aid); ++i) {
        // "server@/path": the server and its path.
        QString address = FControl->GetMedia(aid, i);
        if (const qsizetype at = address.indexOf(QLatin1Char('@')); at >= 0)
            address.remove(at, 1);
        text += QStringLiteral("\r\n") + address;
    }
    QTimer::singleShot(0, FControl.data(), [control, text] {
        if (control)
            control->GetPrompt().ShowMessage(PromptKind::Information, text);
    });
}

namespace {

// The signal that ended the run, or 0.
int endedBySignal = 0;

int runPlayerProgram(int argc, char **argv)
{
    qtMessages = qInstallMessageHandler(filterQtMessages);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The command line is answered before any display is opened: help, a
    // bad command line and missing files need none, and a display that is
    // named but not there must not keep them from being answered. Qt's
    // window options are not the player's.
    CommandLine given;
    {
        QCoreApplication reader(argc, argv);
        QStringList own = arguments;
        for (const QLatin1String qtOwn : {QLatin1String("platform"), QLatin1String("display")})
            for (qsizetype at = qtOptionAt(own, qtOwn); at >= 0; at = qtOptionAt(own, qtOwn))
                own.remove(at, 2);
        if (const std::optional<int> code = readCommandLine(own, given))
            return *code;
    }
    if (!displayFound(arguments)) {
        writeErr(QString::fromLatin1(NoDisplayHelp));
        return 1;
    }
    openingDisplay = true;
    KeyRoutingApplication app(argc, argv);
    openingDisplay = false;
    // What Qt said on the way to a display it did reach in the end.
    for (const QString &line : std::exchange(heldMessages, {}))
        writeErr(line);
    QApplication::setApplicationName(QStringLiteral("Tarnwell"));
    QApplication::setQuitOnLastWindowClosed(false);
    TKivApplication::Start();
    const QString &source = given.Source;
    const QUrl &pageUrl = given.PageUrl;
    const bool pageIsLocal = given.PageIsLocal;
    const QString &pagePath = given.PagePath;
    const QList<TPageParam> &params = given.Params;
    const int quitMs = given.QuitMs;

    std::unique_ptr<ManualClock> manual;
    if (given.ManualClock)
        manual = std::make_unique<ManualClock>();
    // Declared before the window: the control fires events while it goes,
    // and may ask while it goes.
    HostPageEvents pageEvents;
    StderrPrompt closing(nullptr);
    // Held while the player may write the --review-data file (it outlives
    // the window, whose close writes it last).
    std::unique_ptr<QLockFile> reviewLock;
    auto window = std::make_unique<ControlWindow>(manual.get());
    TTarnwellX &control = *window->Control();
    ProgramHost host(*window, manual.get(), pageEvents);
    std::unique_ptr<TScriptChannel> channel;
    std::unique_ptr<TStdinLineReader> reader;
    if (given.Script) {
        channel = std::make_unique<TScriptChannel>(control, host, [](const QByteArray &Line) {
            std::fwrite(Line.constData(), 1, size_t(Line.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        });
        control.SetPrompt(channel.get());
        // A close (a signal, the time limit) tells the boxes it answers as
        // it does where no script listens.
        channel->OnBoxClosed = [](const QString &ClosedBy, const QString &Title, const QString &Text) {
            tellClosedBox(ClosedBy, Title, Text);
        };
        reader = std::make_unique<TStdinLineReader>(*channel);
        // Nothing of the start is a request: requests wait for it.
        channel->BeginWait();
    }
    // Until a script listens (advise), and again once it stops, the
    // program answers for the page.
    pageEvents.SetControl(control);
    control.Advise(&pageEvents);

    // What the program tells on stderr: each shown problem's load messages,
    // and at the end, with --debug-log, the problem's debug log.
    bool displayed = false, loadError = false;
    // Requests wait until the first problem (or the load-error page) has
    // been painted.
    const auto signalReady = [&] {
        if (!channel || channel->ReadySignalled())
            return;
        channel->SignalReady();
        channel->EndWait();
    };
    // The load failures told so far: the load-error page shown again (an
    // event sink that connects, a test's summary after it) tells nothing new.
    int failuresTold = 0;
    std::unique_ptr<PaintWatch> readyWatch;
    control.OnPanelShown = [&] {
        TZynProblem *p = window && window->Control() ? window->Control()->Problem() : nullptr;
        if (window)
            window->ShowTitleOf(p, control.Source);
        if (p) {
            displayed = true;
            // Each line once: a test's item shown again (the student came
            // back to it) tells only what came since.
            if (p->MessagesPassedOn < p->Messages.size()) {
                // An assignment's item names its own address, not the
                // page's Source.
                const TTarnwellX &c = *window->Control();
                const bool item = c.Panel() && c.Panel()->GetItemCount() > 0 && !p->DocumentURL().isEmpty();
                const QString name = item ? p->DocumentURL() : sourceName(c.Source);
                for (qsizetype i = std::max<qsizetype>(p->MessagesPassedOn, 0); i < p->Messages.size(); ++i)
                    writeErr(namingFile(p->Messages[i], name));
                p->MessagesPassedOn = p->Messages.size();
            }
        } else if (window && window->Control() && window->Control()->Panel()) {
            TTarnwellX &c = *window->Control();
            const QString why = c.Panel()->LoadErrorText();
            const bool failedToLoad = !why.isEmpty() || c.Panel()->findChild<QWidget *>(QStringLiteral("pnlLoadError"));
            loadError = loadError || failedToLoad;
            const bool newFailure = c.Panel()->LoadFailures() != failuresTold;
            failuresTold = c.Panel()->LoadFailures();
            // Told once: a box at the start may have said it already.
            const bool told = !newFailure
                              || std::any_of(StderrPrompt::Told().cbegin(), StderrPrompt::Told().cend(),
                                             [&](const QString &t) { return t.contains(oneLine(why)); });
            if (!why.isEmpty() && !told) {
                // An assignment's item names its own address, not the page's
                // Source (which an assignment does not have).
                const QString item = c.Panel()->GetItemCount() > 0 ? c.Panel()->DocumentURL() : QString();
                const QString name = item.isEmpty() ? sourceName(c.Source) : item;
                // Named once: a failed download names its address itself.
                // A reason of several lines (a DTD that could not be opened,
                // then the entity it lacked) is a load line each.
                for (const QString &line : why.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const bool named =
                        name.isEmpty() || line.contains(name) || (item.isEmpty() && line.contains(c.Source));
                    writeErr(QStringLiteral("[Error] ") + (named ? line : name + QStringLiteral(": ") + line));
                }
            }
            // Without a display and a script nobody can press Try Again:
            // the run ends at once as a failed one.
            if (!channel && QGuiApplication::platformName() == QLatin1String("offscreen") && failedToLoad)
                QTimer::singleShot(0, qApp, [&] {
                    if (window)
                        window->close();
                });
        }
        if (channel && !channel->ReadySignalled() && !readyWatch)
            readyWatch = std::make_unique<PaintWatch>(*window, [&] { signalReady(); });
    };
    window->OnClosing = [&](TTarnwellX &c) {
        // The problem's debug log (what authors read to find a failing
        // object) goes to stderr when asked for: it holds the correct
        // answers, which a student running the player in a terminal must
        // not read there.
        if (!given.DebugLog)
            return;
        if (const TZynProblem *p = c.Problem())
            for (const QString &line : p->Log())
                writeErr(QStringLiteral("log: ") + line);
    };
    bool closed = false;
    // A close whose record the server did not take (or that could not be
    // written) ends the run as a failed one.
    bool closeRecordFailed = false;
    control.OnCloseRecordFailed = [&closeRecordFailed] { closeRecordFailed = true; };
    window->OnClosed = [&] {
        closed = true;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    };
    // The time limit and the signals that end a session close the player
    // whatever is open: a box nobody sees must not keep it running, nor one
    // that the close itself brings up (the record of an unfinished homework
    // problem), nor a download that hangs.
    bool quitting = false;
    const auto closeNow = [&](const QString &Why) {
        if (!window || window->Closed())
            return;
        quitting = true;
        closing.SetWhy(Why);
        if (channel)
            channel->InputEnded(Why);
        else
            window->Control()->SetPrompt(&closing);
        window->CloseForGood(Why);
    };
    if (quitMs >= 0)
        QTimer::singleShot(quitMs, qApp, [&] { closeNow(QStringLiteral("--quit-after")); });
    window->OnCloseDuringDownload = [&] { closeNow(QStringLiteral("the window's close button")); };
    // While a load takes longer than a moment the title says what loads.
    control.OnLoadingShown = [&](const QString &What) {
        if (!window || window->Closed())
            return;
        if (What.isEmpty())
            window->ShowTitleOf(window->Control()->Problem(), window->Control()->Source);
        else
            window->setWindowTitle(QStringLiteral("Tarnwell - Loading %1").arg(What));
    };
    EndSignalWatch endSignals;
    endSignals.Start([&](int Number, const QString &Name) {
        endedBySignal = Number;
        closeNow(Name);
    });
    window->show();

    bool hasContent = !source.isEmpty();
    if (pageUrl.isValid()) {
        // Each failure is said once, naming the page, and ends the run as a
        // problem that does not load does.
        QByteArray html;
        if (pageIsLocal) {
            QFile f(pageUrl.toLocalFile());
            if (!f.open(QIODevice::ReadOnly)) {
                writeErr(QStringLiteral("[Error] The page %1 cannot be read: %2.").arg(pagePath, f.errorString()));
                return 1;
            }
            // At most 16 MB of it; memory grows with what is read.
            html = ReadAtMost(f, 16 * 1024 * 1024).left(16 * 1024 * 1024);
        } else {
            QBuffer buffer(&html);
            buffer.open(QIODevice::WriteOnly);
            // Said as a problem's download is said: the panel and the title
            // name the page while its server keeps the student waiting.
            const auto loading = control.Loading(pageUrl.toString());
            if (const uint32_t status = control.DownloadToStream(pageUrl.toString(), buffer); status != 0) {
                writeErr(QStringLiteral("[Error] ") + DownloadFailureText(pageUrl.toString(), status));
                return 1;
            }
        }
        const TPlayerPage read = ReadPlayerPage(html);
        if (!read.HasObject) {
            writeErr(QStringLiteral("[Error] The page %1 has no object element.").arg(pagePath));
            return 1;
        }
        const TPageApplied applied = ApplyPlayerPage(control, read.Params, pageUrl);
        for (const QString &line : applied.Problems)
            writeErr(QStringLiteral("[Warning] The page %1: %2").arg(pagePath, line));
        // A page from a server never names local files.
        if (pageIsLocal)
            for (const QString &url : applied.LocalURLs)
                control.AllowLocalURL(url);
        hasContent = true;
    }
    {
        const QUrl base = pageUrl.isValid() ? pageUrl : QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/'));
        // What the script loads later is read against the same address.
        control.SetPageAddress(base);
        const TPageApplied applied = ApplyPlayerPage(control, params, base);
        for (const QString &line : applied.Problems)
            writeErr(QStringLiteral("[Warning] --") + line);
        for (const QString &url : applied.LocalURLs)
            control.AllowLocalURL(url);
        for (const TPageParam &p : params)
            if (p.Name.compare(QLatin1String("Source"), Qt::CaseInsensitive) == 0)
                hasContent = true;
    }
    if (!source.isEmpty()) {
        if (QUrl(source).isLocalFile())
            control.AllowLocalURL(source);
        control.SetSource(source);
    }
    control.Homework = given.Homework;
    QString reviewInUse;
    if (!given.ReviewData.isEmpty()) {
        control.ReviewDataFile = given.ReviewData;
        // Said before the problem shows, so that nobody works on in the
        // belief that the work is kept.
        if (const QString why = reviewDataUnwritable(given.ReviewData); !why.isEmpty())
            writeErr(QStringLiteral("[Error] Your work cannot be saved to %1: %2").arg(given.ReviewData, why));
        // One writer to a file: a second player would write its own older
        // copy of the work over the first one's tries. The second to come
        // reads the file and leaves it alone; a holder that went down
        // (killed, a crash) holds it no longer.
        reviewLock = std::make_unique<QLockFile>(reviewDataLockPath(given.ReviewData));
        reviewLock->setStaleLockTime(0);
        if (!reviewLock->tryLock(0) && reviewLock->error() == QLockFile::LockFailedError) {
            qint64 holder = 0;
            QString host, program;
            reviewLock->getLockInfo(&holder, &host, &program);
            control.ReviewDataInUse = true;
            reviewInUse = QStringLiteral("%1 is in use by another player (process %2): your work here is not "
                                         "saved to it.")
                              .arg(given.ReviewData)
                              .arg(holder);
            writeErr(QStringLiteral("[Error] ") + reviewInUse);
        }
    }
    hasContent = hasContent && !control.Source.isEmpty();

    {
        StderrPrompt start(window.get());
        if (!channel)
            control.SetPrompt(&start);
        control.InitPlayer();
        if (!channel && !window->Closed())
            window->Control()->SetPrompt(quitting ? &closing : nullptr);
    }
    if (!closed && !window->Closed() && window->Control()->StandAloneGrapherWindow())
        window->ShowTitleOf(nullptr, QString());
    // The student is told in the window too, once the problem shows.
    if (!reviewInUse.isEmpty() && !closed && !window->Closed())
        QTimer::singleShot(0, window->Control(), [&window, reviewInUse] {
            if (window && window->Control())
                window->Control()->GetPrompt().ShowMessage(PromptKind::Warning, reviewInUse);
        });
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
    const bool failed = !displayed && (hasContent || loadError);
    window.reset();
    channel.reset();
    return failed || closeRecordFailed ? 1 : code;
}

} // namespace

int RunPlayerProgram(int argc, char **argv)
{
    ConfigureProcessHeap();
    const int code = runPlayerProgram(argc, argv);
    // Ended by a signal, once the work is kept: the caller (a shell, a
    // time limit) is told so as it expects, by the signal itself.
    if (const int number = endedBySignal) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
    return code;
}

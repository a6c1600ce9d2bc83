// The script channel: how a test or a page's script drives the player from
// outside. One JSON object per line comes in; replies, events and prompts go
// out one per line.
//
// Requests carry an "id" and an "op"; each gets exactly one reply,
// {"id", "ok": true, "result"} or {"id", "ok": false, "error"}:
//   get / put / call   a member of the control by "name" (any case) or
//                      "dispid"; put takes "value", call takes "args"
//   advise / unadvise  connect or disconnect the event sink; events are
//                      written as {"event", "dispid", "args"}
//   answer             {"prompt": n, "button"} answers a prompt ("path"
//                      too for a "savefile" prompt)
//   keyreply           {"key": n} answers the pending OnKeyPress event
//   snapshot           a PNG of the window (base64, or written to "path")
//                      and its text, each control in brackets as it shows
//   widget             visible, enabled, geometry and text of a named widget
//   controls           every named widget of every window shown (a "name"
//                      picks one, "visible" true only those shown): its kind,
//                      screen rectangle, state and text, the rows of lists,
//                      menus and choices, the cells of grids
//   click              a named widget ("name") or a point ("x", "y") of the
//                      window; "button" "right", "double" true, "modifiers";
//                      with a name, a grid's "row" and "col" or a list's
//                      "item"
//   key                "text" or a named "key" ("Enter", "Tab"...) with
//                      "modifiers", to "name" or the focused widget
//   menu               chooses the command at "path" (captions) of the menu
//                      "name" that is shown, or of the menu bar "name" (or
//                      of the window "name")
//   score              TotalAnswerPoints, the points earned, each graded
//                      object's points and score, the assignment item's
//   clock              advances the manual clock by "ms"
//   printdir           print dialogs print to a new PDF in "path", written
//                      as {"printer": path, "question": "print" or "setup"};
//                      without one they are cancelled
//   quit               closes the window as a user would, then exits
// A field of a wrong type, or one a request needs and lacks, is refused by
// one rule naming it. An empty line gets an error reply as any line that is
// no request. Requests run one at a time in arrival order. While one waits (a download,
// a prompt, a key event), "answer", "keyreply" and "clock" act at once,
// "controls" and "score" read at once, and the others wait their turn.
// "clock" replies before its ticks run: a box a tick opens comes after the
// reply; the ticks run at once after it, before any request that came after
// the clock.
//
// Every box and window of the prompt interface is written as {"prompt": n,
// "kind", "title", "text", "buttons", "default"} and waits for its answer.
#pragma once

#include "platform/Prompt.h"
#include "player/TarnwellInterface.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class QWidget;

// What the channel drives besides the control's interface.
class TScriptHost {
public:
    virtual ~TScriptHost() = default;
    // The window that snapshots, clicks and keys act on.
    virtual QWidget *Window() = 0;
    // Connects the sink to the control's events (null disconnects).
    virtual void Advise(ITarnwellEvents *Sink) = 0;
    // The program runs on a manual clock, which AdvanceClock moves.
    virtual bool HasManualClock() = 0;
    // Moves the manual clock on; false when the program runs on the
    // system's clock.
    virtual bool AdvanceClock(qint64 Ms) = 0;
    // Print dialogs print to a new PDF file in Folder.
    virtual void SetPrintFolder(const QString &Folder) = 0;
    // Closes the window as a user would; the program then ends.
    virtual void Quit() = 0;
    // Something of the player waits that no request started (a download
    // after a deferred Try Again): requests wait for its end.
    virtual bool Waiting() { return false; }
};

class TScriptChannel : public QObject, public Prompt, public ITarnwellEvents {
public:
    using Writer = std::function<void(const QByteArray &Line)>;
    TScriptChannel(ITarnwell &Target, TScriptHost &Host, Writer Write, QObject *Parent = nullptr);
    ~TScriptChannel() override;

    // One line of input (without its line end); an empty one is answered
    // as no request.
    void Feed(const QByteArray &Line);
    // A line that was not read (Why says why) gets its one reply, an error
    // without an id.
    void RefuseLine(const QString &Why) { replyError(QJsonValue::Null, Why); }
    // The input ended: what is queued runs, then the window closes. With
    // ClosedBy (what closes the player: a signal, the time limit) every box
    // answered from then on, and every one waiting, is told through
    // OnBoxClosed, as nobody may have read it.
    void InputEnded(const QString &ClosedBy = QString());
    std::function<void(const QString &ClosedBy, const QString &Title, const QString &Text)> OnBoxClosed;
    // Nobody answers: prompts take their default button at once and key
    // events are not waited for (the end of input; fuzzing).
    void SetUnattended(bool Value) { FInputEnded = Value; }
    // Snapshots may be written to a file the request names (on by default).
    void SetFileOutput(bool Value) { FFileOutput = Value; }
    // How hard snapshots are compressed, as QImage::save takes a PNG's
    // quality: -1 (the default) for the usual level, 100 for the fastest and
    // largest.
    void SetSnapshotQuality(int Value) { FSnapshotQuality = Value; }
    // Writes {"ready": true} once.
    void SignalReady();
    bool ReadySignalled() const { return FReady; }
    // A request runs or waits; nothing is queued.
    bool Idle() const { return !FBusy && FWaits == 0 && FQueue.empty(); }

    // Prompt: every box and window goes out on the channel.
    void ShowMessage(PromptKind Kind, const QString &Text) override;
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override;
    int RunModal(PromptWindow &Window) override;
    void ShowModeless(PromptWindow &Window) override;
    // A "savefile" prompt: the answer's "path" is the file (Save), none or
    // Cancel answers empty.
    QString AskSaveFileName(const SaveFileRequest &Request) override;
    // Answered from the "printdir" folder with a new PDF file.
    bool ChoosePrinter(PagePrinter &Printer, PrinterQuestion Question) override;

    // The event sink: events go out; OnKeyPress waits for its keyreply.
    void Invoke(int DispId, QVariantList &Args) override;

    // Something outside a request waits (the start's load): requests wait
    // for EndWait; answers act at once.
    void BeginWait() { ++FWaits; }
    void EndWait()
    {
        if (FWaits > 0 && --FWaits == 0 && !FQueue.empty())
            scheduleQueue();
    }

    // Writes one object as a line.
    void WriteObject(const QJsonObject &Object);

    // The "op" of every request the channel takes.
    static QStringList RequestNames();

private:
    struct PendingPrompt {
        QStringList Buttons;
        // The window of the prompt, if it is one; it may go away by itself.
        QPointer<QWidget> Widget;
        PromptWindow *Window = nullptr;
        bool Modal = true;
        bool Answered = false;
        QString Button;
        QString Path;
        // What the box says, told when nobody is left to read it.
        QString Title, Text;
        // A "savefile" prompt: its Save needs a path.
        bool AsksFile = false;
    };

    // What a field of a request holds.
    enum class FieldType {
        Text,      // a string
        Whole,     // a whole number
        Bool,      // true or false
        Texts,     // a list of strings
        Values,    // a list of strings, numbers and booleans
        Value,     // a string, a number or a boolean
        Point,     // [x, y], two whole numbers
        MouseButton // "left" or "right"
    };
    struct RequestField {
        const char *Name;
        FieldType Type;
        bool Required = false;
    };
    struct RequestKind {
        const char *Name;
        // The fields it reads: each is checked against its type before the
        // request runs.
        std::vector<RequestField> Fields;
        QJsonValue (*Run)(TScriptChannel &Channel, const QJsonObject &Request);
    };
    static const std::vector<RequestKind> &requestKinds();
    // An error naming the first field of Request that is missing or holds
    // a value of another type than Kind takes.
    static void checkFields(const RequestKind &Kind, const QJsonObject &Request);

    void runQueue();
    void scheduleQueue();
    QJsonValue execute(const QJsonObject &Request);
    QJsonValue memberOp(const QString &Op, const QJsonObject &Request);
    QJsonValue answer(const QJsonObject &Request);
    QJsonValue keyReply(const QJsonObject &Request);
    QJsonValue clock(const QJsonObject &Request);
    // Runs the ticks of the clock requests replied to.
    void runClock();
    QJsonValue snapshot(const QJsonObject &Request);
    QJsonValue widget(const QJsonObject &Request);
    QJsonValue click(const QJsonObject &Request);
    // Presses at the point a click or a drag names, moves in steps to "to"
    // (in the window, as "x" and "y") and lets go there.
    QJsonValue drag(const QJsonObject &Request);
    // The widget a click or drag (Op) presses, and the point in it: a
    // named widget's centre (or its cell or item), or the widget under the
    // window's point.
    void pressPoint(const QJsonObject &Request, const QString &Op, QWidget *&target, QPoint &local);
    // The pointer comes to Local in Target: the widgets it leaves hear that
    // it left, those it comes into that it entered, as on a display.
    void movePointer(QWidget *Target, QPoint Local);
    QJsonValue key(const QJsonObject &Request);
    QJsonValue menu(const QJsonObject &Request);
    QJsonValue controls(const QJsonObject &Request);
    QJsonValue score();
    // {"id", "ok": true, "result"} and {"error", "id", "ok": false}.
    void reply(const QJsonValue &Id, const QJsonValue &Result);
    void replyError(const QJsonValue &Id, const QString &Error);
    // Writes the prompt and waits until it is answered; the button chosen.
    QString askAndWait(const QString &Kind, const QString &Title, const QString &Text, const QStringList &Buttons,
                       const QString &Default);
    int newPrompt(const QString &Kind, const QString &Title, const QString &Text, const QStringList &Buttons,
                  const QString &Default, PendingPrompt Pending);
    // Runs the event loop until Done says so or the channel is closing.
    void waitUntil(const std::function<bool()> &Done);
    // A box answered without the script, told when a close answers it.
    void tellClosed(const QString &Title, const QString &Text);
    QWidget *findWidget(const QString &Name) const;

    ITarnwell &FTarget;
    TScriptHost &FHost;
    Writer FWrite;
    std::deque<QJsonObject> FQueue;
    bool FBusy = false;
    int FWaits = 0;
    // Of those, the boxes and key events waiting for their answer.
    int FBoxWaits = 0;
    bool FReady = false;
    bool FQueueScheduled = false;
    bool FRetryScheduled = false;
    bool FInputEnded = false;
    QString FClosedBy;
    QString FPrintFolder;
    int FPrintCount = 0;
    bool FQuitting = false;
    bool FFileOutput = true;
    int FSnapshotQuality = -1;
    int FNextPrompt = 0;
    std::map<int, PendingPrompt> FPrompts;
    // How far each clock request replied to moves the clock, until its
    // ticks run.
    std::deque<qint64> FClockAhead;
    bool FClockRunning = false;
    // The widget the pointer of the clicks and drags is over.
    QPointer<QWidget> FUnderPointer;
    // The key of the OnKeyPress event that waits for its reply.
    bool FKeyWaiting = false;
    bool FKeyAnswered = false;
    int FKeyValue = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Reads the standard input's lines without blocking the event loop and
// hands them to the channel; the end of input is passed on too.
class TStdinLineReader : public QObject {
public:
    // The longest line read (16 MB, its line end not counted); a longer one
    // is answered as too long and skipped to its end.
    static constexpr qsizetype MaxLine = 16 * 1024 * 1024;

    explicit TStdinLineReader(TScriptChannel &Channel, QObject *Parent = nullptr);
    ~TStdinLineReader() override;

private:
    void readAvailable();
    TScriptChannel &FChannel;
    QByteArray FBuffer;
    class QSocketNotifier *FNotifier = nullptr;
    bool FEnded = false;
    // The start of a line too long was refused: the rest up to its end is
    // dropped.
    bool FSkipping = false;
};

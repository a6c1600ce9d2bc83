// Seeded random key sequences, as a student at the keyboard might press them,
// sent the way a keyboard sends them (to the window that has the keys, through
// the shortcut check, to its focus widget) to every kind of control and
// window of the player: each answer kind, an equation with templates, an open
// list, a feedback box, a hint window, the Graph Window, the inspector, the
// print preview, the question strip and the test's summary. The problem's
// own boxes are real windows that the keys answer. Work is typed before the
// keys start. After every key:
// - the player lives (and no box stays open for good);
// - an answer changes only while it holds the keys;
// - a try is used only by a plain Enter or Space meant for Check Answer (in an
//   answer, on the page, or on the button), on an answer the player judges;
// - nothing is handed in, started over or shown answered unless a key on that
//   button (Enter or Space while it has the keys) pressed it.
//
// ./test.sh runs a fixed set of seeds. Longer runs:
//   KEYFUZZ_SEEDS=N      seeds 1..N for each document
//   KEYFUZZ_SECONDS=T    as many seeds as T seconds allow, for each document
//   KEYFUZZ_FIRST_SEED=S the first seed (default 1)
//   KEYFUZZ_KEYS=K       keys in a sequence (default 60)
//   KEYFUZZ_SEED=S       that seed alone (a failure names it; with
//                        --gtest_filter naming the document it replays alone)
#include "AssignmentFixture.h"
#include "support/ModalAnswerer.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynEqEditorField.h"
#include "platform/RichWidgetControl.h"
#include "platform/WidgetPrompt.h"
#include "player/FrmVarList.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// ---- keys ----

struct Stroke {
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    // A click on the named button instead of a key (the document's way to a
    // window that no key opens yet), with Modifiers held.
    QString Click;
    // Or what the page asks of the player (Call names it).
    std::function<void(TTarnwellX &)> Call;
};

QString strokeName(const Stroke &S)
{
    QString mods;
    if (S.Modifiers & Qt::ControlModifier)
        mods += QStringLiteral("Ctrl+");
    if (S.Modifiers & Qt::AltModifier)
        mods += QStringLiteral("Alt+");
    if (S.Modifiers & Qt::MetaModifier)
        mods += QStringLiteral("Meta+");
    if (S.Modifiers & Qt::ShiftModifier)
        mods += QStringLiteral("Shift+");
    if (!S.Click.isEmpty())
        return mods + QStringLiteral("click(") + S.Click + QLatin1Char(')');
    if (S.Key == Qt::Key_Enter)
        return mods + QStringLiteral("KeypadEnter");
    const QString name = QKeySequence(S.Key).toString();
    return mods + (name.isEmpty() ? QStringLiteral("0x%1").arg(int(S.Key), 0, 16) : name);
}

// The text a keyboard gives with the key: what the key types with Shift,
// the control character of a letter with Ctrl, nothing for keys that type
// nothing.
QString keyText(Qt::Key Key, Qt::KeyboardModifiers Mods, QChar Plain, QChar Shifted)
{
    if (Plain.isNull())
        return QString();
    const bool shift = Mods & Qt::ShiftModifier;
    const QChar c = shift && !Shifted.isNull() ? Shifted : Plain;
    if (Mods & Qt::ControlModifier) {
        if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
            return QString(QChar(ushort(Key - Qt::Key_A + 1)));
        return QString();
    }
    return QString(c);
}

struct KeyKind {
    Qt::Key Key;
    char Plain, Shifted;
};

// The keys a sequence draws from: letters, digits, punctuation, Enter,
// keypad Enter, Tab, the arrows, the function keys and the editing keys.
const KeyKind typingKeys[] = {
    {Qt::Key_0, '0', ')'},        {Qt::Key_1, '1', '!'},        {Qt::Key_2, '2', '@'},
    {Qt::Key_3, '3', '#'},        {Qt::Key_4, '4', '$'},        {Qt::Key_5, '5', '%'},
    {Qt::Key_6, '6', '^'},        {Qt::Key_7, '7', '&'},        {Qt::Key_8, '8', '*'},
    {Qt::Key_9, '9', '('},        {Qt::Key_Minus, '-', '_'},    {Qt::Key_Equal, '=', '+'},
    {Qt::Key_BracketLeft, '[', '{'}, {Qt::Key_BracketRight, ']', '}'}, {Qt::Key_Semicolon, ';', ':'},
    {Qt::Key_Apostrophe, '\'', '"'}, {Qt::Key_Comma, ',', '<'},  {Qt::Key_Period, '.', '>'},
    {Qt::Key_Slash, '/', '?'},    {Qt::Key_Backslash, '\\', '|'}, {Qt::Key_QuoteLeft, '`', '~'},
    {Qt::Key_Space, ' ', ' '},
};
const Qt::Key movingKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab,    Qt::Key_Left,     Qt::Key_Right,
                              Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Home,   Qt::Key_End,      Qt::Key_PageUp,
                              Qt::Key_PageDown, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Escape,
                              Qt::Key_Menu};

Stroke key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    Stroke s;
    s.Key = K;
    s.Modifiers = M;
    for (const KeyKind &k : typingKeys)
        if (k.Key == K)
            s.Text = keyText(K, M, QLatin1Char(k.Plain), QLatin1Char(k.Shifted));
    if (K >= Qt::Key_A && K <= Qt::Key_Z)
        s.Text = keyText(K, M, QChar(ushort('a' + (K - Qt::Key_A))), QChar(ushort('A' + (K - Qt::Key_A))));
    if ((K == Qt::Key_Return || K == Qt::Key_Enter) && !(M & Qt::ControlModifier))
        s.Text = QStringLiteral("\r");
    if (K == Qt::Key_Tab && !(M & Qt::ControlModifier))
        s.Text = QStringLiteral("\t");
    if (K == Qt::Key_Escape)
        s.Text = QStringLiteral("\x1b");
    if (K == Qt::Key_Backspace)
        s.Text = QStringLiteral("\b");
    if (K == Qt::Key_Enter)
        s.Modifiers |= Qt::KeypadModifier;
    if (K == Qt::Key_Tab && (M & Qt::ShiftModifier))
        s.Key = Qt::Key_Backtab;
    return s;
}

// The page asks for something (the print preview) as a step of the keys.
Stroke pageCall(const char *Name, std::function<void(TTarnwellX &)> F)
{
    Stroke s;
    s.Click = QStringLiteral("page:") + QLatin1String(Name);
    s.Call = std::move(F);
    return s;
}

Stroke click(const char *Name, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    Stroke s;
    s.Click = QLatin1String(Name);
    s.Modifiers = M;
    return s;
}

QList<Stroke> typed(const char *Text)
{
    QList<Stroke> keys;
    for (const char *c = Text; *c; ++c) {
        for (const KeyKind &k : typingKeys) {
            if (k.Plain == *c)
                keys << key(k.Key);
            else if (k.Shifted == *c)
                keys << key(k.Key, Qt::ShiftModifier);
            else
                continue;
            break;
        }
        if (*c >= 'a' && *c <= 'z')
            keys << key(Qt::Key(Qt::Key_A + (*c - 'a')));
    }
    return keys;
}

// A random key: plain typing most of the time, so that answers grow and get
// checked; any modifier with any key the rest.
Stroke randomStroke(std::mt19937 &G)
{
    const auto pick = [&G](int N) { return int(std::uniform_int_distribution<int>(0, N - 1)(G)); };
    static const Qt::KeyboardModifiers modifiers[] = {
        Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier,
        Qt::AltModifier | Qt::ShiftModifier, Qt::MetaModifier};
    const int kind = pick(100);
    Qt::KeyboardModifiers mods = kind < 55 ? Qt::KeyboardModifiers() : modifiers[pick(std::size(modifiers))];
    const int what = pick(100);
    Qt::Key k;
    if (what < 30)
        k = Qt::Key(Qt::Key_A + pick(26));
    else if (what < 60)
        k = typingKeys[pick(std::size(typingKeys))].Key;
    else if (what < 90)
        k = movingKeys[pick(std::size(movingKeys))];
    else
        k = Qt::Key(Qt::Key_F1 + pick(12));
    if (kind < 55 && what >= 30 && what < 60 && pick(2) == 0)
        mods = Qt::ShiftModifier; // the shifted signs: ^ _ ( + < >
    return key(k, mods);
}

// ---- what the player shows ----

// What an answer control holds, as the student sees it.
QString answerText(QWidget *W)
{
    if (auto *e = dynamic_cast<TZynEqEditorField *>(W))
        return e->GetText();
    if (auto *grid = dynamic_cast<TZynAccountingGrid *>(W)) {
        QStringList cells;
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                cells << grid->ShownText(col, row);
        return cells.join(QLatin1Char('|'));
    }
    if (const auto *e = dynamic_cast<const RichEmbeddedWidget *>(W))
        if (const std::optional<QString> text = e->shownText())
            return *text;
    QStringList parts{W->property("text").toString()};
    // A choice: which of its boxes are ticked.
    for (QAbstractButton *b : W->findChildren<QAbstractButton *>())
        if (b->isCheckable())
            parts << (b->isChecked() ? QStringLiteral("x") : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

// Prompts as the player shows them, real windows the keys answer; printing
// and saving are declined (no printer, no file), the preview still opens.
class KeyPrompt : public WidgetPrompt {
public:
    explicit KeyPrompt(QWidget *Parent) : WidgetPrompt(Parent) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override
    {
        Texts << Text;
        WidgetPrompt::ShowMessage(Kind, Text);
    }
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override
    {
        Texts << Text;
        return WidgetPrompt::Ask(Kind, Text, Buttons);
    }
    int RunModal(PromptWindow &Window) override
    {
        Texts << Window.Text();
        return WidgetPrompt::RunModal(Window);
    }
    void ShowModeless(PromptWindow &Window) override
    {
        Texts << Window.Text();
        WidgetPrompt::ShowModeless(Window);
    }
    QString AskSaveFileName(const SaveFileRequest &) override { return QString(); }
    bool ChoosePrinter(PagePrinter &, PrinterQuestion) override { return false; }

    QStringList Texts;
};

// Texts of a box that refuses an answer without judging it.
bool refusesUnjudged(const QString &Text)
{
    for (const char *s : {"not complete", "not a valid", "cannot be checked", "cannot be read"})
        if (Text.contains(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

// ---- the documents ----

struct Session;

struct Scenario {
    const char *Name;
    // An example, or "test:"/"homework:" for the example assignment.
    const char *Document;
    // Once the problem is there, before the keys (work elsewhere is typed
    // for every document); the first keys of every sequence (Prefix) take
    // the keys to the window the document is for.
    std::function<void(Session &)> Setup;
    QList<Stroke> Prefix;
};

void PrintTo(const Scenario &S, std::ostream *Out)
{
    *Out << S.Name;
}

struct Session {
    explicit Session(const Scenario &S)
    {
        const QString doc = QLatin1String(S.Document);
        if (doc.startsWith(QLatin1String("test:")) || doc.startsWith(QLatin1String("homework:"))) {
            assignment = std::make_unique<Assignment>(doc.startsWith(QLatin1String("test:")) ? TestList : HomeworkList);
            control = assignment->control;
            page = &assignment->page;
            prompt = std::make_unique<KeyPrompt>(page);
            control->SetPrompt(prompt.get());
            if (doc.startsWith(QLatin1String("test:")))
                assignment->Test();
            else
                assignment->Homework();
        } else {
            ownPage = std::make_unique<QWidget>();
            page = ownPage.get();
            page->resize(1024, 768);
            page->show();
            prompt = std::make_unique<KeyPrompt>(page);
            control = new TTarnwellX(page);
            control->SetPrompt(prompt.get());
            const QString url = QUrl::fromLocalFile(Examples + doc).toString();
            control->AllowLocalURL(url);
            control->SetSource(url);
        }
        control->resize(page->size());
        control->show();
        page->show();
        if (assignment)
            assignment->Start();
        else
            control->InitPlayer();
        // The window has the keys as a browser's would: the first answer
        // takes them.
        page->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page));
        QTest::qWait(20);
        typeElsewhere();
        if (S.Setup)
            S.Setup(*this);
        QCoreApplication::processEvents();
    }
    ~Session()
    {
        // Whatever the keys left open goes with the page.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != page && w->isVisible() && w->isModal())
                w->close();
        if (!assignment)
            delete control.data();
        assignment.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TZynProblemPanel &panel() { return *static_cast<TZynProblemPanel *>(control->Panel()); }
    TZynProblem *problem() { return control ? control->Problem() : nullptr; }
    // The answer controls of the current problem by their object's name.
    QMap<QString, QPointer<QWidget>> answers()
    {
        QMap<QString, QPointer<QWidget>> found;
        TZynProblem *p = problem();
        for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
            if (info->Object && info->Control && info->Kind.isEmpty())
                found.insert(info->Object->Name(), info->Control);
        }
        return found;
    }
    // Types Text into the named answer, by keys, as a student does.
    void typeInto(const QString &Name, const char *Text)
    {
        QWidget *w = answers().value(Name);
        ASSERT_NE(w, nullptr) << Name.toStdString();
        w->setFocus(Qt::TabFocusReason);
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        for (const Stroke &s : typed(Text))
            QTest::sendKeyEvent(QTest::Click, focus, s.Key, s.Text, s.Modifiers);
    }

    // Work typed into every equation field but the one that has the keys at
    // the start, which then has them again.
    void typeElsewhere()
    {
        QWidget *first = QApplication::focusWidget();
        int n = 0;
        for (auto [name, w] : answers().asKeyValueRange())
            if (auto *e = dynamic_cast<TZynEqEditorField *>(w.data());
                e && e != first && !e->isAncestorOf(first) && e->isEnabled() && e->isVisibleTo(page))
                typeInto(name, n++ % 2 ? "12" : "3.5");
        if (first)
            first->setFocus(Qt::TabFocusReason);
    }

    std::unique_ptr<Assignment> assignment;
    std::unique_ptr<QWidget> ownPage;
    QWidget *page = nullptr;
    QPointer<TTarnwellX> control;
    std::unique_ptr<KeyPrompt> prompt;
};

// ---- the run of one sequence ----

const QList<Qt::Key> pressingKeys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};

// The widgets a key press reaches while it is handled: the one the window
// gave it to, those the player hands it on to, the parents it goes up to.
class KeyReceivers : public QObject {
public:
    explicit KeyReceivers(std::function<void(QWidget *)> Reached) : FReached(std::move(Reached))
    {
        qApp->installEventFilter(this);
    }
    ~KeyReceivers() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress)
            if (auto *w = qobject_cast<QWidget *>(Watched))
                FReached(w);
        return false;
    }

private:
    std::function<void(QWidget *)> FReached;
};

class SequenceRun {
public:
    SequenceRun(Session &S, QList<Stroke> Keys) : FS(S), FKeys(std::move(Keys))
    {
        for (QPushButton *b : {S.panel().btnStartOver, S.panel().btnSimilarExercise, S.panel().btnTryAgain,
                               S.panel().btnReload, S.panel().btnShowAnswer, S.panel().btnSubmitTest,
                               S.panel().btnSubmitHomework, S.panel().btnSubmitGrade})
            if (b)
                QObject::connect(b, &QAbstractButton::clicked, &FGuard, [this, b] { pressed(b); });
    }

    // Runs the keys; the first broken rule (empty when none).
    QString Run()
    {
        FLast = observe();
        QEventLoop loop;
        FLoop = &loop;
        QTimer::singleShot(0, &FGuard, [this] { tick(); });
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, [this] {
            stop(QStringLiteral("the keys did not get through in 120 s (a box or window waits for good?)"));
        });
        bound.start(120000);
        loop.exec();
        FLoop = nullptr;
        return FFailures.join(QLatin1Char('\n'));
    }
    int FailedAt() const { return FFailedAt; }

private:
    struct State {
        bool Problem = false;
        int Item = -1;
        QString Step;
        int Tries = 0;
        int ProblemState = 0;
        QMap<QString, QString> Texts;
    };
    struct Sent {
        Stroke Key;
        QString Focus;     // the answer (or button) that had the keys
        bool OnAnswer = false;
        QString Button;    // the button that had the keys
        // The page itself had them (its text, its panel), where Enter
        // checks as Check Answer does.
        bool OnPage = false;
    };

    State observe()
    {
        State s;
        TZynProblem *p = FS.problem();
        if (!p)
            return s;
        s.Problem = true;
        s.Item = FS.control->GetCurQuestion();
        s.Step = p->Run().CurrentStep ? p->Run().CurrentStep->Name() : QString();
        s.Tries = p->Run().Tries;
        s.ProblemState = int(p->Run().State);
        for (auto [name, w] : FS.answers().asKeyValueRange())
            if (w)
                s.Texts.insert(name, answerText(w));
        return s;
    }

    // Where a key goes now: the popup, else the focus widget of the window
    // that has the keys.
    QWidget *keyTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        if (QWidget *modal = QApplication::activeModalWidget())
            if (!QApplication::focusWidget() || !modal->isAncestorOf(QApplication::focusWidget()))
                return modal->focusWidget() ? modal->focusWidget() : modal;
        if (QWidget *f = QApplication::focusWidget())
            return f;
        if (QWidget *w = QApplication::activeWindow())
            return w;
        return FS.page;
    }

    Sent describeTarget(QWidget *Target, const Stroke &Key)
    {
        Sent s;
        s.Key = Key;
        for (auto [name, w] : FS.answers().asKeyValueRange())
            if (w && (w == Target || w->isAncestorOf(Target))) {
                s.Focus = name;
                s.OnAnswer = true;
            }
        if (auto *b = qobject_cast<QAbstractButton *>(Target)) {
            s.Button = b->objectName().isEmpty() ? b->text() : b->objectName();
            if (s.Focus.isEmpty())
                s.Focus = s.Button;
        }
        s.OnPage = !s.OnAnswer && s.Button.isEmpty() && Target->window() == FS.page->window();
        if (s.Focus.isEmpty()) {
            // A widget without a name is named by its nearest named parent.
            QString where = Target->objectName();
            for (QWidget *p = Target->parentWidget(); where.isEmpty() && p; p = p->parentWidget())
                if (!p->objectName().isEmpty())
                    where = QStringLiteral("a child of ") + p->objectName();
            s.Focus = QString::fromLatin1(Target->metaObject()->className()) + QLatin1Char(' ') + where
                      + QLatin1String(" in ") + Target->window()->windowTitle();
        }
        // Keys in a list that drops from an answer, or in its editor's
        // window, work on that answer.
        if (!s.OnAnswer && QApplication::activePopupWidget() && Target->window() != FS.page->window()
            && !FLastAnswer.isEmpty()) {
            s.OnAnswer = true;
            s.Focus = FLastAnswer + QStringLiteral(" (its list)");
        }
        if (s.OnAnswer && !s.Focus.endsWith(QLatin1String(" (its list)")))
            FLastAnswer = s.Focus;
        return s;
    }

    static bool plainPress(const Stroke &K)
    {
        return pressingKeys.contains(K.Key) && (K.Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    }
    static bool anyPress(const Stroke &K) { return pressingKeys.contains(K.Key); }

    // A broken rule is kept and the keys go on: one sequence may show
    // several faults.
    void fail(const QString &Why)
    {
        const QString line = QStringLiteral("key %1: %2").arg(FIndex).arg(Why);
        if (!FFailures.contains(line))
            FFailures << line;
        if (FFailedAt < 0)
            FFailedAt = int(FIndex);
    }
    // Stops the keys: the player hangs.
    void stop(const QString &Why)
    {
        fail(Why);
        FFailure = Why;
        schedule();
    }

    // What the last key did, against what it may do.
    void judge()
    {
        if (FSent.isEmpty())
            return;
        const Sent &last = FSent.back();
        const State now = observe();
        const QString by = QStringLiteral("%1 with the keys on %2").arg(strokeName(last.Key), last.Focus);
        if (FLast.Problem && now.Problem && now.Item == FLast.Item && !FLegitReset) {
            const bool sameStep = now.Step == FLast.Step;
            const bool checked = (sameStep && now.Tries > FLast.Tries) || !sameStep
                                 || now.ProblemState != FLast.ProblemState;
            // A step that ended (its last try) counts its tries anew; a
            // step that goes on never loses them.
            if (sameStep && now.Tries < FLast.Tries && now.ProblemState == FLast.ProblemState && !FAfterCheck)
                fail(QStringLiteral("the tries went back from %1 to %2 (started over?) after %3")
                         .arg(FLast.Tries).arg(now.Tries).arg(by));
            const bool onCheck = last.Button == QLatin1String("btnCheckAnswer")
                                 || last.Button == QLatin1String("btnCheckAnswerTest");
            if (checked && sameStep && now.Tries > FLast.Tries) {
                // Check Answer with the keys on it is pressed by Enter with
                // any modifier, as every button is.
                if (!(plainPress(last.Key) && (last.OnAnswer || last.OnPage)) && !(anyPress(last.Key) && onCheck)
                    && last.Key.Click.isEmpty())
                    fail(QStringLiteral("a try was used by %1").arg(by));
                // What the check leads to once its boxes are answered (a
                // restart with new numbers after the last try) is the
                // check's doing.
                FAfterCheck = true;
                for (qsizetype i = FPromptsSeen; i < FS.prompt->Texts.size(); ++i)
                    if (refusesUnjudged(FS.prompt->Texts[i]))
                        fail(QStringLiteral("a try was used for an answer the player does not judge (\"%1\"), by %2")
                                 .arg(FS.prompt->Texts[i].simplified(), by));
            }
            // An answer changes only while it has the keys, or when the run
            // moved on (a check marks, a new step shows its own), or when the
            // inspector's Override showed the problem again with a new value,
            // as it is documented to.
            if (!checked && !FOverridden)
                for (auto [name, text] : now.Texts.asKeyValueRange())
                    if (FLast.Texts.contains(name) && FLast.Texts.value(name) != text && !FTouched.contains(name))
                        fail(QStringLiteral("%1 changed from \"%2\" to \"%3\" by %4")
                                 .arg(name, FLast.Texts.value(name), text, by));
        }
        FPromptsSeen = FS.prompt->Texts.size();
        FLast = now;
        FLegitReset = false;
        FOverridden = false;
        FTouched.clear();
    }

    // The inspector open now tells the run of each Override it makes.
    void watchOverrides()
    {
        TFrmVarList *list = FS.control ? FS.panel().VarList() : nullptr;
        if (!list || list == FWatchedList)
            return;
        FWatchedList = list;
        const QPointer<QObject> alive(&FGuard);
        list->OnOverride = [this, alive, redisplay = list->OnOverride] {
            if (alive)
                FOverridden = true;
            if (redisplay)
                redisplay();
        };
    }

    void pressed(QAbstractButton *B)
    {
        const QString name = B->objectName();
        const Stroke *k = FInFlight.isEmpty() ? nullptr : &FInFlight.back().Key;
        if (!k) {
            fail(QStringLiteral("%1 was pressed with no key").arg(name));
            return;
        }
        const Sent &s = FInFlight.back();
        if ((!k->Click.isEmpty() && k->Click == name) || (anyPress(*k) && s.Button == name)) {
            FLegitReset = true;
            return;
        }
        fail(QStringLiteral("%1 was pressed by %2 with the keys on %3").arg(name, strokeName(*k), s.Focus));
    }

    // After a failure: whatever still waits is closed, one window a tick,
    // so that every loop the keys opened ends.
    static bool closeOneWindow()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return true;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return true;
        }
        return false;
    }

    void schedule()
    {
        QTimer::singleShot(1, &FGuard, [this] { tick(); });
    }

    void tick()
    {
        if (FEnded)
            return;
        if (!FFailure.isEmpty()) {
            if (closeOneWindow())
                schedule();
            else
                end();
            return;
        }
        // The next key comes whether or not this one (or a check it asked
        // for) opens a window that waits: the window gets it. A key still
        // being handled with no new window waiting is let finish first.
        schedule();
        QCoreApplication::sendPostedEvents();
        if (FEnded || !FFailure.isEmpty())
            return;
        judge();
        if (!FS.control || (!FS.problem() && !FS.assignment)) {
            stop(QStringLiteral("the player has no problem any more"));
            return;
        }
        Stroke next;
        if (FIndex < FKeys.size()) {
            next = FKeys[FIndex];
        } else {
            // The sequence is over: boxes and lists still open are closed
            // with Esc, then Enter, as a student would.
            QWidget *open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::activeModalWidget();
            if (!open) {
                end();
                return;
            }
            if (FClosing >= 20) {
                stop(QStringLiteral("a window stays open after Esc and Enter: ") + ModalAnswerer::Describe(open));
                return;
            }
            next = key(FClosing++ < 10 ? Qt::Key_Escape : Qt::Key_Return);
            FKeys << next;
        }
        ++FIndex;
        send(next);
    }

    void end()
    {
        FEnded = true;
        if (FLoop)
            FLoop->quit();
    }

    void send(const Stroke &K)
    {
        watchOverrides();
        QWidget *target = nullptr;
        if (K.Call) {
            FSent << Sent{K, QStringLiteral("the page"), false, QString(), false};
            FInFlight << FSent.back();
            K.Call(*FS.control);
            FInFlight.removeLast();
            return;
        }
        if (!K.Click.isEmpty()) {
            target = FS.page->findChild<QWidget *>(K.Click);
            if (!target || !target->isVisible() || !target->isEnabled()) {
                fail(QStringLiteral("no button %1 to click").arg(K.Click));
                FSent << Sent{K, QStringLiteral("(no button %1 to click)").arg(K.Click), false, QString(), false};
                return;
            }
        } else {
            target = keyTarget();
        }
        Sent s = describeTarget(target, K);
        if (target->window() == FS.page->window())
            FAfterCheck = false;
        if (qEnvironmentVariableIsSet("KEYFUZZ_VERBOSE"))
            std::printf("  %s -> %s [%s%s]\n", qPrintable(strokeName(K)), qPrintable(s.Focus),
                        target->window()->metaObject()->className(),
                        QApplication::activePopupWidget() ? " popup" : "");
        if (s.OnAnswer)
            FTouched.insert(s.Focus.section(QLatin1Char(' '), 0, 0));
        FSent << s;
        FInFlight << s;
        // Every answer the key reaches (the player may hand it on: from the
        // panel to an answer, from a graph to its point) is worked on.
        // An answer whose control never holds the keys (a graph's point)
        // is worked on by the keys of the answer that does.
        KeyReceivers receivers([this](QWidget *R) {
            if (R == FS.page || R->isAncestorOf(FS.control))
                return;
            const QMap<QString, QPointer<QWidget>> answers = FS.answers();
            bool reached = false;
            for (auto [name, w] : answers.asKeyValueRange())
                if (w && (w == R || w->isAncestorOf(R) || R->isAncestorOf(w))) {
                    FTouched.insert(name);
                    reached = true;
                }
            if (reached)
                for (auto [name, w] : answers.asKeyValueRange())
                    if (w && w->focusPolicy() == Qt::NoFocus)
                        FTouched.insert(name);
        });

        QPointer<QWidget> guard(target);
        if (!K.Click.isEmpty()) {
            QTest::mouseClick(target, Qt::LeftButton, K.Modifiers);
        } else if (QWindow *window = target->window()->windowHandle()) {
            // Through the window, as the keyboard's keys come: the modifier
            // keys down, the shortcut check, then the focus widget; and
            // nothing else runs meanwhile.
            QPointer<QWindow> w(window);
            const struct {
                Qt::KeyboardModifier Modifier;
                Qt::Key Key;
            } modifierKeys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                {Qt::ControlModifier, Qt::Key_Control},
                                {Qt::AltModifier, Qt::Key_Alt},
                                {Qt::MetaModifier, Qt::Key_Meta}};
            Qt::KeyboardModifiers held;
            for (const auto &m : modifierKeys)
                if (w && (K.Modifiers & m.Modifier)) {
                    qt_handleKeyEvent(w, QEvent::KeyPress, m.Key, held);
                    held |= m.Modifier;
                }
            if (w)
                qt_handleKeyEvent(w, QEvent::KeyPress, K.Key, K.Modifiers, K.Text);
            if (w)
                qt_handleKeyEvent(w, QEvent::KeyRelease, K.Key, K.Modifiers, K.Text);
            for (const auto &m : modifierKeys)
                if (w && (held & m.Modifier)) {
                    held &= ~m.Modifier;
                    qt_handleKeyEvent(w, QEvent::KeyRelease, m.Key, held);
                }
        } else {
            QTest::sendKeyEvent(QTest::Click, target, K.Key, K.Text, K.Modifiers);
        }
        FInFlight.removeLast();
    }

    Session &FS;
    QList<Stroke> FKeys;
    QObject FGuard;
    QEventLoop *FLoop = nullptr;
    State FLast;
    QList<Sent> FSent, FInFlight;
    QSet<QString> FTouched;
    QString FLastAnswer;
    qsizetype FPromptsSeen = 0;
    bool FLegitReset = false;
    // The last key made the inspector override a variable.
    bool FOverridden = false;
    QPointer<TFrmVarList> FWatchedList;
    bool FAfterCheck = false;
    qsizetype FIndex = 0;
    int FClosing = 0;
    bool FEnded = false;
    QString FFailure;
    QStringList FFailures;
    int FFailedAt = -1;

public:
    QList<Stroke> Keys() const { return FKeys; }
};

int envNumber(const char *Name, int Default)
{
    bool ok = false;
    const int v = qEnvironmentVariable(Name).toInt(&ok);
    return ok ? v : Default;
}

// Quiet Qt's word on keys nobody took: random keys are mostly that.
QtMessageHandler previousHandler = nullptr;

void quietUntakenKeys(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (Text.contains(QLatin1String("not accepted by receiving widget")))
        return;
    if (previousHandler)
        previousHandler(Type, Context, Text);
}

void runScenario(const Scenario &S)
{
    const int keys = envNumber("KEYFUZZ_KEYS", 60);
    const int first = envNumber("KEYFUZZ_FIRST_SEED", 1);
    const int seconds = envNumber("KEYFUZZ_SECONDS", 0);
    const int count = envNumber("KEYFUZZ_SEEDS", seconds > 0 ? 1000000 : 2);
    const int only = envNumber("KEYFUZZ_SEED", 0);
    QElapsedTimer clock;
    clock.start();
    int ran = 0;
    for (int seed = only ? only : first; only ? seed == only : seed < first + count; ++seed) {
        if (seconds > 0 && clock.elapsed() > seconds * 1000LL)
            break;
        std::mt19937 g(uint32_t(seed) * 2654435761u ^ uint32_t(qHash(QLatin1String(S.Name))));
        QList<Stroke> sequence = S.Prefix;
        for (int i = 0; i < keys; ++i)
            sequence << randomStroke(g);
        Session session(S);
        ASSERT_TRUE(session.control) << S.Name;
        SequenceRun run(session, sequence);
        const QString failure = run.Run();
        ++ran;
        if (qEnvironmentVariableIsSet("KEYFUZZ_VERBOSE"))
            for (auto [name, w] : session.answers().asKeyValueRange())
                if (w)
                    std::printf("  %s holds \"%s\"\n", qPrintable(name), qPrintable(answerText(w)));
        if (!failure.isEmpty()) {
            QStringList names;
            const QList<Stroke> sent = run.Keys();
            for (qsizetype i = 0; i < sent.size(); ++i)
                names << (i + 1 == run.FailedAt() ? QStringLiteral(">>%1<<").arg(strokeName(sent[i])) : strokeName(sent[i]));
            ADD_FAILURE() << S.Name << " (" << S.Document << "), seed " << seed << ": " << failure.toStdString()
                          << "\nkeys (the one that broke it marked): " << names.join(QLatin1Char(' ')).toStdString()
                          << "\nreplay: KEYFUZZ_SEED=" << seed << " KEYFUZZ_KEYS=" << keys
                          << " test_player --gtest_filter='*KeySequences*/" << S.Name << "'";
        }
    }
    if (seconds > 0)
        std::printf("[ keys     ] %s: %d sequences of %d keys\n", S.Name, ran, keys);
}

// The variable inspector, opened as its menu command opens it, has the keys.
void openInspector(Session &S)
{
    S.control->SetEnableDiag(true);
    S.panel().ShowVariables();
    QCoreApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != S.page && w->isVisible() && !w->isModal() && w->windowType() != Qt::ToolTip) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
        }
}

const Scenario scenarios[] = {
    {"EquationField", "sale-price.xml", nullptr, typed("4")},
    {"EquationWithTemplates", "expand-product.xml", nullptr,
     QList<Stroke>{key(Qt::Key_F, Qt::ControlModifier)} + typed("1") + QList<Stroke>{key(Qt::Key_Tab)} + typed("x")
         + QList<Stroke>{key(Qt::Key_Tab), key(Qt::Key_3, Qt::ControlModifier)} + typed("27")
         + QList<Stroke>{key(Qt::Key_Tab, Qt::ShiftModifier)} + typed("3^2")},
    {"SeveralFields", "assignments/hw1.xml", nullptr, typed("2")},
    {"Choice", "price-elasticity.xml", nullptr, {key(Qt::Key_Down)}},
    {"TickBoxes", "savings-quiz.xml", nullptr, {key(Qt::Key_Space)}},
    {"OpenFillInList", "pie-gaps.xml", nullptr, {key(Qt::Key_F4)}},
    {"AccountingTable", "income-statement.xml", nullptr, typed("48250")},
    {"OpenPickList", "journal-entry.xml", nullptr, {key(Qt::Key_Down)}},
    {"Essay", "shutdown-essay.xml", nullptr,
     typed("costs ") + QList<Stroke>{key(Qt::Key_E, Qt::ControlModifier), key(Qt::Key_3, Qt::ControlModifier)}
         + typed("8")},
    {"Cursor", "number-line-interval.xml", nullptr, {key(Qt::Key_Right)}},
    {"FeedbackBox", "break-even-guided.xml", nullptr, typed("1") + QList<Stroke>{key(Qt::Key_Return)}},
    {"HintWindow", "socratic-restart.xml", nullptr, typed("1") + QList<Stroke>{key(Qt::Key_Return)}},
    {"GraphWindow", "supply-demand-drawing.xml", nullptr, {key(Qt::Key_Return)}},
    {"Inspector", "sale-price.xml", openInspector, {key(Qt::Key_Tab)}},
    {"PrintPreview", "compound-interest.xml", nullptr,
     {pageCall("PrintProblem(preview)", [](TTarnwellX &C) { C.PrintProblem(QStringLiteral("preview")); })}},
    {"TestStrip", "test:", nullptr, typed("5") + QList<Stroke>{key(Qt::Key_F6)}},
    {"TestSummary", "test:", nullptr, {click("btnSubmitTest"), key(Qt::Key_Return)}},
    {"Homework", "homework:", nullptr, typed("5") + QList<Stroke>{key(Qt::Key_F6)}},
};

class KeySequences : public ::testing::TestWithParam<Scenario> {};

} // namespace

TEST_P(KeySequences, KeepTheWorkAndTheTries)
{
    static const bool quiet = (previousHandler = qInstallMessageHandler(quietUntakenKeys), true);
    (void)quiet;
    runScenario(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Documents, KeySequences, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario> &I) { return std::string(I.param.Name); });

// A problem played by the control as the player program plays it: the
// buttons follow the run state, answers typed into the editors are checked,
// records write the review data file, a failed write is never called saved,
// review data that cannot be read stops the problem instead of starting it
// over, what the load and the run have to tell the author is kept with the
// problem, keys wait while the host checks and are routed once whatever the
// address of their events, and the accounting table's
// "Save Table..." asks with the control's own file dialog and box.
#include "player/AssignmentRun.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"
#include "engine/EngineTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynStep.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"
#include "platform/ScrollFrame.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// The control in a page's window, playing a local file as the command line
// does; Prompt null: the control's own boxes and dialogs.
struct Played {
    explicit Played(const QString &File, RecordingPrompt *Prompt = nullptr, bool Homework = false,
                    const QString &ReviewData = QString())
    {
        page.resize(1024, 768);
        control = new TTarnwellX(&page);
        if (Prompt)
            control->SetPrompt(Prompt);
        control->Homework = Homework;
        control->ReviewDataFile = ReviewData;
        const QString url = QUrl::fromLocalFile(File).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
    }
    ~Played()
    {
        delete control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TZynProblemPanel &panel() { return static_cast<TZynProblemPanel &>(*control->Panel()); }
    TZynProblem *problem() { return control->Problem(); }
    QString statusText() { return panel().lblStatus->text(); }
    QWidget page;
    TTarnwellX *control = nullptr;
};

void typeInto(TZynProblem &p, const QString &field, const QString &keys)
{
    for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = p.ObjectManager->GetControlInfo(i);
        if (info->Object && info->Object->Name() == field && info->Kind.isEmpty())
            if (auto *editor = dynamic_cast<TZynEqEditorField *>(info->Control.data())) {
                QTest::keyClicks(editor, keys);
                return;
            }
    }
    ADD_FAILURE() << field.toStdString() << " is not on the page";
}

// The buttons the student can press now.
bool canCheck(Played &w)
{
    return !w.panel().btnCheckAnswer->isHidden() && w.panel().btnCheckAnswer->isEnabled();
}

bool canContinue(Played &w)
{
    return !w.panel().btnContinue->isHidden() && w.panel().btnContinue->isEnabled();
}

QString example(const char *name)
{
    return QStringLiteral(TARNWELL_SOURCE_DIR "/examples/") + QLatin1String(name);
}

} // namespace

TEST(ControlPlay, PlaysAProblemAndKeepsItsReviewData)
{
    QTemporaryDir dir;
    RecordingPrompt prompt;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    {
        Played w(example("expand-product.xml"), &prompt, true, review);
        ASSERT_NE(w.problem(), nullptr);
        TZynProblem &p = *w.problem();
        // Check Answer shows, and can be pressed once every answer is given.
        EXPECT_FALSE(w.panel().btnCheckAnswer->isHidden());
        EXPECT_FALSE(canCheck(w));
        EXPECT_FALSE(canContinue(w));
        typeInto(p, QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
        EXPECT_TRUE(canCheck(w));
        QTest::mouseClick(w.panel().btnCheckAnswer, Qt::LeftButton);
        ASSERT_EQ(p.Run().CurrentStep->Name(), QStringLiteral("Sum"));
        typeInto(p, QStringLiteral("P2"), QStringLiteral("5x"));
        QTest::mouseClick(w.panel().btnCheckAnswer, Qt::LeftButton);
        EXPECT_EQ(p.Run().State, complete);
        EXPECT_FALSE(canCheck(w));
        EXPECT_EQ(w.statusText(), QStringLiteral("The exercise is complete."));
        EXPECT_FALSE(p.Run().RecordFailed);
        EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
    }
    const QByteArray kept = readFile(review);
    EXPECT_TRUE(kept.contains("state=\"complete\" attempted=\"1\" step=\"$$$\"")) << kept.toStdString();

    // Opened again, the problem stands where it was left.
    Played again(example("expand-product.xml"), &prompt, true, review);
    ASSERT_NE(again.problem(), nullptr);
    EXPECT_EQ(again.problem()->Run().State, complete);
}

TEST(ControlPlay, AFailedRecordIsNotCalledSaved)
{
    RecordingPrompt prompt;
    Played w(example("expand-product.xml"), &prompt, false, QStringLiteral("/nonexistent/folder/review.xml"));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    typeInto(p, QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
    w.panel().CheckAnswer();
    typeInto(p, QStringLiteral("P2"), QStringLiteral("5x"));
    w.panel().CheckAnswer();
    ASSERT_EQ(p.Run().State, complete);
    ASSERT_FALSE(prompt.texts.isEmpty());
    EXPECT_TRUE(prompt.texts.last().startsWith(QStringLiteral("Your work could not be saved to /nonexistent/folder/review.xml")))
        << prompt.texts.last().toStdString();
    EXPECT_TRUE(p.Run().RecordFailed);
}

TEST(ControlPlay, UnreadableReviewDataStopsTheProblem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("review.xml"));
    for (const QByteArray &bad : {QByteArray("<kivxreviewdata state="), QByteArray("<zyn/>")}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bad);
        }
        RecordingPrompt prompt;
        Played w(example("expand-product.xml"), &prompt, true, path);
        ASSERT_FALSE(prompt.texts.isEmpty());
        EXPECT_TRUE(prompt.texts.first().startsWith(QStringLiteral("Error encountered while attempting to read review data.")))
            << prompt.texts.join('\n').toStdString();
        EXPECT_FALSE(canCheck(w));
        EXPECT_EQ(w.problem(), nullptr) << "not displayed, so nothing overwrites the saved work";
        EXPECT_NE(w.panel().findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr);
        EXPECT_EQ(readFile(path), bad);
    }
}

// The status line of a page with several answer fields says how the keys
// move on from one, and they do: Ctrl+Tab and Enter go to the next field,
// Enter checks once every field holds an answer.
TEST(ControlPlay, TheStatusLineSaysHowTheKeysMoveOnFromAField)
{
    RecordingPrompt prompt;
    Played w(example("calculator-curves.xml"), &prompt);
    w.page.show();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    EXPECT_EQ(w.statusText(), QStringLiteral("Enter any number or expression in each of the edit fields (Enter or "
                                             "Ctrl+Tab: next field), then press Enter or click Check Answer."));
    const auto editor = [&](const QString &Name) -> TZynEqEditorField * {
        for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p.ObjectManager->GetControlInfo(i);
            if (info->Object && info->Object->Name() == Name && info->Kind.isEmpty())
                return dynamic_cast<TZynEqEditorField *>(info->Control.data());
        }
        return nullptr;
    };
    TZynEqEditorField *r1 = editor(QStringLiteral("R1")), *y1 = editor(QStringLiteral("Y1"));
    ASSERT_TRUE(r1 && y1);
    r1->setFocus();
    QTest::keyClick(r1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(y1->hasFocus());
    QTest::keyClick(y1, Qt::Key_Return);
    EXPECT_TRUE(r1->hasFocus()) << "R1 is still empty";
    EXPECT_EQ(p.Run().Tries, 0);
    typeInto(p, QStringLiteral("R1"), QStringLiteral("1"));
    typeInto(p, QStringLiteral("Y1"), QStringLiteral("1"));
    QTest::keyClick(y1, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1) << "every field holds an answer: Enter checks";
}

// Ctrl+M makes the text of Enter (a carriage return), as Ctrl+I makes a
// tab's: in an answer field it is a Ctrl key of the editor, which moves on
// from no field and checks nothing, with Alt or Shift held too.
TEST(ControlPlay, CtrlMIsNoEnterInAnAnswerField)
{
    RecordingPrompt prompt;
    Played w(example("calculator-curves.xml"), &prompt);
    w.page.show();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    QWidget *r1 = nullptr, *y1 = nullptr;
    for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = p.ObjectManager->GetControlInfo(i);
        if (info->Object && info->Kind.isEmpty())
            (info->Object->Name() == QLatin1String("R1") ? r1 : y1) = info->Control.data();
    }
    ASSERT_TRUE(r1 && y1);
    const auto ctrlM = [](QWidget *Field, Qt::KeyboardModifiers Mods) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Mods, QStringLiteral("\r"));
        QApplication::sendEvent(Field, &key);
        QCoreApplication::processEvents();
    };
    typeInto(p, QStringLiteral("Y1"), QStringLiteral("1"));
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::ControlModifier | Qt::AltModifier,
                                             Qt::ControlModifier | Qt::ShiftModifier}) {
        SCOPED_TRACE(int(mods));
        y1->setFocus();
        ctrlM(y1, mods);
        EXPECT_TRUE(y1->hasFocus()) << "R1 is empty, and Ctrl+M went on to it";
        EXPECT_EQ(p.Run().Tries, 0);
    }
    typeInto(p, QStringLiteral("R1"), QStringLiteral("1"));
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::ControlModifier | Qt::AltModifier,
                                             Qt::ControlModifier | Qt::ShiftModifier}) {
        SCOPED_TRACE(int(mods));
        ctrlM(r1, mods);
        EXPECT_EQ(p.Run().Tries, 0) << "every field holds an answer, and Ctrl+M checked";
    }
    auto *r1Editor = dynamic_cast<TZynEqEditorField *>(r1);
    ASSERT_NE(r1Editor, nullptr);
    EXPECT_EQ(r1Editor->GetText(), QStringLiteral("1")) << "Ctrl+M typed nothing";
    QTest::keyClick(r1, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1) << "Enter checks";
}

// Enter with Ctrl, Alt, Shift or Meta held, from the main keys or the
// keypad, checks nothing: not in an answer field once every field holds an
// answer, not on the page. Plain Enter from the keypad checks as Enter
// does, and a modified Enter on Check Answer itself presses it.
TEST(ControlPlay, AModifiedEnterNeverChecks)
{
    RecordingPrompt prompt;
    Played w(example("calculator-curves.xml"), &prompt);
    w.page.show();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    QWidget *r1 = nullptr, *y1 = nullptr;
    for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = p.ObjectManager->GetControlInfo(i);
        if (info->Object && info->Kind.isEmpty())
            (info->Object->Name() == QLatin1String("R1") ? r1 : y1) = info->Control.data();
    }
    ASSERT_TRUE(r1 && y1);
    typeInto(p, QStringLiteral("R1"), QStringLiteral("1"));
    typeInto(p, QStringLiteral("Y1"), QStringLiteral("1"));
    const struct {
        const char *What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } modified[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
                    {"Alt+Enter", Qt::Key_Return, Qt::AltModifier},
                    {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
                    {"Meta+Enter", Qt::Key_Return, Qt::MetaModifier},
                    {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
                    {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
                    {"Shift+keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier}};
    for (const auto &c : modified) {
        for (QWidget *where : {r1, y1, static_cast<QWidget *>(&w.panel())}) {
            SCOPED_TRACE(std::string(c.What) + " on " + where->metaObject()->className());
            where->setFocus();
            QTest::keyClick(QApplication::focusWidget(), c.Key, c.Modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(p.Run().Tries, 0);
            EXPECT_EQ(prompt.texts.size(), 0) << prompt.texts.join(QLatin1Char('|')).toStdString();
        }
    }
    auto *r1Editor = dynamic_cast<TZynEqEditorField *>(r1);
    ASSERT_NE(r1Editor, nullptr);
    EXPECT_EQ(r1Editor->GetText(), QStringLiteral("1")) << "the keys typed nothing";

    // Plain Enter from the keypad checks.
    r1->setFocus();
    QTest::keyClick(r1, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1);
}

// A window that is not active still hands the keys of the window system to
// the control that had them last. A bar's button there does not have the
// keys and shows no frame: Enter and Space, with or without Ctrl, Alt or
// Shift, press nothing. Once the page is active again the button has the
// keys, and Enter presses it.
TEST(ControlPlay, AButtonWithoutTheKeysIsPressedByNoKey)
{
    RecordingPrompt prompt;
    Played w(example("calculator-curves.xml"), &prompt);
    w.page.show();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    typeInto(p, QStringLiteral("R1"), QStringLiteral("1"));
    typeInto(p, QStringLiteral("Y1"), QStringLiteral("1"));
    QPushButton *check = w.panel().btnCheckAnswer;
    ASSERT_TRUE(check->isVisible() && check->isEnabled());
    check->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(check->hasFocus());

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(w.page.focusWidget(), check) << "the page keeps the button as the control its keys go to";
    ASSERT_FALSE(check->hasFocus());
    const struct {
        const char *What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char *Text;
    } keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
                {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "\r"},
                {"Space", Qt::Key_Space, Qt::NoModifier, " "},
                {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, " "}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.What);
        qt_handleKeyEvent(w.page.windowHandle(), QEvent::KeyPress, k.Key, k.Modifiers, QString::fromLatin1(k.Text));
        qt_handleKeyEvent(w.page.windowHandle(), QEvent::KeyRelease, k.Key, k.Modifiers, QString::fromLatin1(k.Text));
        QCoreApplication::processEvents();
        EXPECT_EQ(p.Run().Tries, 0);
    }

    other.hide();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_TRUE(check->hasFocus());
    qt_handleKeyEvent(w.page.windowHandle(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    qt_handleKeyEvent(w.page.windowHandle(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1) << "the button has the keys: Enter presses it";
}

// Each key press is routed once, where it first arrives, whatever the
// address of its event: the window system makes every press in the same
// place, and a press whose release a box took (the Enter that checked the
// answer) is followed by one at the same address. F6 pressed then on the
// panel still takes the keys to the bar, and a letter that a bar's button
// leaves to its parents reaches the page once.
TEST(ControlPlay, EveryKeyPressIsRoutedOnceWhateverTheAddressOfItsEvent)
{
    RecordingPrompt prompt;
    Played w(example("calculator-curves.xml"), &prompt);
    w.page.show();
    w.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.page));
    ASSERT_NE(w.problem(), nullptr);
    TZynProblemPanel &panel = w.panel();
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(field && panel.pnlMainFrame->isAncestorOf(field)) << "the first answer has the keys";
    // One place for every press, as the window system's own.
    alignas(QKeyEvent) unsigned char place[sizeof(QKeyEvent)];
    const auto press = [&place](QWidget *Target, int Key, const QString &Text) {
        auto *key = new (place) QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(Target, key);
        key->~QKeyEvent();
    };
    // A digit typed, its release never seen; then the keys on the panel.
    press(field, Qt::Key_1, QStringLiteral("1"));
    panel.setFocus();
    press(&panel, Qt::Key_F6, QString());
    QWidget *keys = QApplication::focusWidget();
    EXPECT_TRUE(keys && panel.pnlNavigation->isAncestorOf(keys)) << "F6 took the keys to the bar";

    struct KeySink : ITarnwellEvents {
        void Invoke(int DispId, QVariantList &Args) override
        {
            const TDispEvent *e = TarnwellInterface::FindEvent(DispId);
            if (e && e->Name == QLatin1String("OnKeyPress"))
                Keys.append(Args.value(0).toInt());
        }
        QList<int> Keys;
    } sink;
    w.control->Advise(&sink);
    panel.btnCheckAnswer->setFocus();
    press(panel.btnCheckAnswer, Qt::Key_Q, QStringLiteral("q"));
    EXPECT_EQ(sink.Keys, QList<int>{'q'}) << "the page heard the letter once";
    w.control->Advise(nullptr);
}

// The page's StartOver starts the problem over with the numbers it has:
// the answers, tries and steps go back to the start, nothing is drawn anew
// (also with RandomInitialValues on, as it is by default).
TEST(ControlPlay, StartOverKeepsTheDrawnNumbers)
{
    RecordingPrompt prompt;
    Played w(example("sale-price.xml"), &prompt);
    ASSERT_NE(w.problem(), nullptr);
    ASSERT_TRUE(w.control->GetRandomInitialValues());
    const auto drawn = [&] {
        TZynProblem &p = *w.problem();
        return p.GetVariableValue(QStringLiteral("PRICE")).ToString() + QLatin1Char(' ')
             + p.GetVariableValue(QStringLiteral("RATE")).ToString();
    };
    const QString first = drawn();
    // Started over again and again: a new draw would change them soon.
    for (int i = 0; i < 8; ++i) {
        typeInto(*w.problem(), QStringLiteral("SALE"), QStringLiteral("1"));
        w.panel().CheckAnswer();
        ASSERT_EQ(w.problem()->Run().Tries, 1);
        w.control->StartOver();
        ASSERT_NE(w.problem(), nullptr);
        EXPECT_EQ(drawn(), first);
        EXPECT_EQ(w.problem()->Run().Tries, 0);
        EXPECT_EQ(w.problem()->Run().State, waitinginput);
        EXPECT_EQ(w.problem()->Run().CurrentStep->Name(), QStringLiteral("Question"));
    }
}

TEST(ControlPlay, NextFollowsAPause)
{
    RecordingPrompt prompt;
    Played w(example("compound-interest.xml"), &prompt);
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    // The status line says what to do with the inputs shown.
    typeInto(p, QStringLiteral("FV"), QStringLiteral("1"));
    EXPECT_EQ(w.statusText(),
              QStringLiteral("Enter any number or expression in the edit field, then press Enter or click Check Answer."));
    typeInto(p, QStringLiteral("FV"), QStringLiteral("\b"));
    typeInto(p, QStringLiteral("FV"), QStringLiteral("1102.50"));
    w.panel().CheckAnswer();
    // "Interest" pauses: the check moves on to it, it waits for its answer.
    ASSERT_EQ(p.Run().CurrentStep->Name(), QStringLiteral("Interest"));
    typeInto(p, QStringLiteral("INT"), QStringLiteral("$102.50"));
    w.panel().CheckAnswer();
    EXPECT_EQ(p.Run().State, paused);
    EXPECT_TRUE(canContinue(w));
    EXPECT_FALSE(canCheck(w));
    QTest::mouseClick(w.panel().btnContinue, Qt::LeftButton);
    EXPECT_EQ(p.Run().State, complete);
}

TEST(ControlPlay, LoadAndRunErrorsAreToldAndTheProblemPlays)
{
    // A DTD that cannot be found: the problem plays, and the author is told
    // through the control's prompt (the program's start prompt writes it to
    // stderr, no box holding up the start).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.xml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(readFile(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/missing-dtd.xml"))
                    .replace("<field name=\"S1\" rule=\"numeric\">",
                             "<field name=\"S1\" rule=\"numeric\"><msgwrong><expr>~S1 = (1+</expr>"
                             "<display step=\"Question\"/></msgwrong>"));
    }
    RecordingPrompt prompt;
    Played w(path, &prompt);
    ASSERT_NE(w.problem(), nullptr);
    const auto said = [&] { return w.problem()->Messages.join('\n') + QLatin1Char('\n') + prompt.texts.join('\n'); };
    EXPECT_TRUE(said().contains(QStringLiteral("Error opening DTD file"))) << said().toStdString();
    // A condition that cannot be evaluated is told at load, and a wrong
    // answer, whose message it should choose, is left unchecked: no try,
    // and, alone on its step, it does not hold the student there.
    EXPECT_TRUE(said().contains(QStringLiteral("[Error] S1 msgwrong 1 expr: \"~S1 = (1+\" cannot be read: ")))
        << said().toStdString();
    typeInto(*w.problem(), QStringLiteral("S1"), QStringLiteral("5"));
    w.panel().CheckAnswer();
    EXPECT_EQ(w.problem()->Run().Tries, 0);
    EXPECT_EQ(w.problem()->Run().State, complete);
}

// An answer its step was done without, because it could not be judged, stays
// out of the problem's score once its step has locked it: when the last
// step is right the homework earned all that could be judged, also after
// the problem came back from its review data and replayed that step.
TEST(ControlPlay, AnAnswerLeftUngradedStaysOutOfTheScoreAfterItsStep)
{
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QString fixture = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/unreadable-solution.xml");
    const auto finish = [](Played &W) {
        TZynProblem &p = *W.problem();
        ASSERT_NE(p.Run().CurrentStep, nullptr);
        ASSERT_EQ(p.Run().CurrentStep->Name(), QStringLiteral("Next"));
        typeInto(p, QStringLiteral("S2"), QStringLiteral("4"));
        W.panel().CheckAnswer();
        EXPECT_EQ(p.Run().State, complete);
        EXPECT_EQ(EarnedShare(p), std::optional<double>(1.0));
        EXPECT_EQ(p.ObjectManager->Ungraded(), QStringList{QStringLiteral("S1")});
    };
    {
        RecordingPrompt prompt;
        Played w(fixture, &prompt, true, review);
        ASSERT_NE(w.problem(), nullptr);
        typeInto(*w.problem(), QStringLiteral("S1"), QStringLiteral("7"));
        w.panel().CheckAnswer();
        EXPECT_EQ(w.problem()->Run().Tries, 0);
        {
            Played again(fixture, &prompt, true, review);
            ASSERT_NE(again.problem(), nullptr);
            SCOPED_TRACE("back from the review data");
            finish(again);
        }
        SCOPED_TRACE("played on");
        finish(w);
    }
}

TEST(ControlPlay, AProblemThatCannotBeLoadedIsNotDisplayedAndSaysWhy)
{
    for (const char *name : {"not-xml.xml", "empty.xml", "other-root.xml"}) {
        RecordingPrompt prompt;
        Played w(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/") + QLatin1String(name), &prompt);
        EXPECT_EQ(w.problem(), nullptr) << name;
        EXPECT_FALSE(w.panel().LoadErrorText().isEmpty()) << name;
        EXPECT_NE(w.panel().findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr) << name;
        EXPECT_FALSE(canCheck(w)) << name;
    }
}

TEST(ControlPlay, KeysWaitWhileTheHostChecksAndAdvances)
{
    RecordingPrompt prompt;
    Played w(example("savings-quiz.xml"), &prompt);
    ASSERT_NE(w.problem(), nullptr);
    TZynProblem &p = *w.problem();
    TZynMCControl *control = nullptr;
    for (QWidget *widget : w.panel().pnlMain->findChildren<QWidget *>())
        if (auto *c = dynamic_cast<TZynMCControl *>(widget); c && c->Choice() && c->Choice()->Name() == QLatin1String("M1"))
            control = c;
    ASSERT_NE(control, nullptr);
    // "$100" is a wrong answer: its feedback window opens while the host
    // checks, and Enter pressed then starts no second check.
    int position = -1;
    for (int i = 0; i < control->PanelCount(); ++i)
        if (control->Choice()->Answer(control->Choice()->Order()[std::size_t(i)]).FRvxml.contains(QLatin1String("$100")))
            position = i;
    ASSERT_GE(position, 0);
    QTest::mouseClick(control->Panel(position)->Button(), Qt::LeftButton);
    bool checkingSeen = false;
    int selectedDuring = -2;
    // Not the last try: the step's message opens beside the page, during
    // the check.
    prompt.OnModeless = [&](PromptWindow &) {
        checkingSeen = p.Checking;
        // The student presses Enter meanwhile.
        QTest::keyClick(control, Qt::Key_Return);
        selectedDuring = control->SelectedPos();
    };
    QTest::keyClick(control, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checkingSeen);
    EXPECT_EQ(selectedDuring, position);
    EXPECT_FALSE(p.Checking);
    // One check: the Enter pressed during it started no second one.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1);
}

TEST(ControlPlay, SaveTableAsksWithTheFileDialogAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Played played(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/income-statement.xml"));
    ASSERT_NE(played.problem(), nullptr) << played.panel().LoadErrorText().toStdString();
    QWidget &w = played.page;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    TZynAccountingGrid *grid = nullptr;
    // The grid has no meta-object of its own: widgets are told apart by their C++ type.
    for (QWidget *child : w.findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynAccountingGrid *>(child); g && !g->IsOutput && !g->IsResponse)
            grid = g;
    ASSERT_NE(grid, nullptr);

    const TRect sales = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint((sales.Left + sales.Right) / 2, (sales.Top + sales.Bottom) / 2));
    ASSERT_NE(grid->AccountingEdit(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), grid->AccountingEdit());
    QTest::keyClicks(grid->AccountingEdit(), QStringLiteral("-7"));
    EXPECT_EQ(grid->AccountingEdit()->text(), QStringLiteral("\u20137"));

    // The user names the file without its extension; then reads the box.
    // A window nobody answers is closed after a few seconds and fails the test.
    QStringList seen;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            seen << dialog->nameFilters().join(';');
            dialog->setDirectory(dir.path());
            ModalAnswerer::TypeFileName(*dialog, QStringLiteral("sheet"));
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            box->accept();
        }
    });
    grid->MenuItem(QStringLiteral("Save Table..."))->trigger();
    EXPECT_TRUE(answer.Stuck().isEmpty()) << "left unanswered: " << answer.Stuck().toStdString();
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sheet.csv"));
    EXPECT_EQ(seen, (QStringList{"CSV files (*.csv)", QStringLiteral("File ") + path + QStringLiteral(" has been saved.")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Sales revenue,,\xE2\x80\x93" "7\r\n"));
}

// A wheel turn over the worksheet, or over its open cell editor, scrolls the
// page: the grid takes no turn itself.
TEST(ControlPlay, TheWheelOverTheWorksheetScrollsThePage)
{
    // The worksheet with a page of text below it, taller than the window.
    QFile example(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/income-statement.xml"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray text = example.readAll();
    QByteArray lines;
    for (int i = 0; i < 60; ++i)
        lines += "<text>A line below the worksheet.</text>";
    text.replace("<control>AT1</control></document>", "<control>AT1</control>" + lines + "</document>");
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tall.xml"));
    QFile tall(path);
    ASSERT_TRUE(tall.open(QIODevice::WriteOnly));
    tall.write(text);
    tall.close();
    Played played(path);
    ASSERT_NE(played.problem(), nullptr) << played.panel().LoadErrorText().toStdString();
    QWidget &w = played.page;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TZynAccountingGrid *grid = nullptr;
    for (QWidget *child : w.findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynAccountingGrid *>(child); g && !g->IsOutput && !g->IsResponse)
            grid = g;
    ASSERT_NE(grid, nullptr);
    ScrollFrame *page = nullptr;
    for (QWidget *p = grid->parentWidget(); p && !page; p = p->parentWidget())
        page = dynamic_cast<ScrollFrame *>(p);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->scrollMaximum(Qt::Vertical), 0) << "the page must be taller than the window";

    auto turn = [](QWidget *over, int delta) {
        const QPointF at(4, 4);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    };
    const int top = page->scrollValue(Qt::Vertical);
    turn(grid->viewport(), -120);
    const int down = page->scrollValue(Qt::Vertical);
    EXPECT_GT(down, top);
    turn(grid->viewport(), 120);
    EXPECT_LT(page->scrollValue(Qt::Vertical), down);

    // Over the cell editor too.
    const TRect sales = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint((sales.Left + sales.Right) / 2, (sales.Top + sales.Bottom) / 2));
    ASSERT_NE(grid->AccountingEdit(), nullptr);
    const int before = page->scrollValue(Qt::Vertical);
    turn(grid->AccountingEdit(), -120);
    EXPECT_GT(page->scrollValue(Qt::Vertical), before);
}

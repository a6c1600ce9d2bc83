// The player's window plays a problem in its problem panel: the
// buttons follow the run state, answers typed into the editors are checked,
// records write the review data, a failed write is never called saved, and
// review data that cannot be read stops the problem instead of starting it
// over.
#include "player/PlayerWindow.h"
#include "player/ZynProblemPanel.h"
#include "engine/EngineTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "objects/ZynEqEditorField.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynResponseHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynPictureButton.h"
#include "objects/ZynMCControl.h"
#include "objects/ZynMultChoice.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
bool canCheck(PlayerWindow &w)
{
    return !w.panel()->btnCheckAnswer->isHidden() && w.panel()->btnCheckAnswer->isEnabled();
}

bool canContinue(PlayerWindow &w)
{
    return !w.panel()->btnContinue->isHidden() && w.panel()->btnContinue->isEnabled();
}

QString example(const char *name)
{
    return QStringLiteral(TARNWELL_SOURCE_DIR "/examples/") + QLatin1String(name);
}

} // namespace

TEST(PlayerWindow, PlaysAProblemAndKeepsItsReviewData)
{
    QTemporaryDir dir;
    RecordingPrompt prompt;
    PlayerOptions options;
    options.Homework = true;
    options.ReviewDataFile = dir.filePath(QStringLiteral("review.xml"));
    options.prompt = &prompt;
    {
        PlayerWindow w(example("expand-product.xml"), options);
        TZynProblem &p = *w.problem();
        // Check Answer shows, and can be pressed once every answer is given.
        EXPECT_FALSE(w.panel()->btnCheckAnswer->isHidden());
        EXPECT_FALSE(canCheck(w));
        EXPECT_FALSE(canContinue(w));
        typeInto(p, QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
        EXPECT_TRUE(canCheck(w));
        QTest::mouseClick(w.panel()->btnCheckAnswer, Qt::LeftButton);
        ASSERT_EQ(p.Run().CurrentStep->Name(), QStringLiteral("Sum"));
        typeInto(p, QStringLiteral("P2"), QStringLiteral("5x"));
        QTest::mouseClick(w.panel()->btnCheckAnswer, Qt::LeftButton);
        EXPECT_EQ(p.Run().State, complete);
        EXPECT_FALSE(canCheck(w));
        EXPECT_EQ(w.statusText(), QStringLiteral("The exercise is complete."));
        EXPECT_EQ(w.savedText(), QStringLiteral("Your work was saved."));
    }
    const QByteArray kept = readFile(options.ReviewDataFile);
    EXPECT_TRUE(kept.contains("state=\"complete\" attempted=\"1\" step=\"$$$\"")) << kept.toStdString();

    // Opened again, the problem stands where it was left.
    PlayerWindow again(example("expand-product.xml"), options);
    EXPECT_EQ(again.problem()->Run().State, complete);
}

TEST(PlayerWindow, AFailedRecordIsNotCalledSaved)
{
    RecordingPrompt prompt;
    PlayerOptions options;
    options.ReviewDataFile = QStringLiteral("/nonexistent/folder/review.xml");
    options.prompt = &prompt;
    PlayerWindow w(example("expand-product.xml"), options);
    TZynProblem &p = *w.problem();
    typeInto(p, QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
    w.panel()->CheckAnswer();
    typeInto(p, QStringLiteral("P2"), QStringLiteral("5x"));
    w.panel()->CheckAnswer();
    ASSERT_EQ(p.Run().State, complete);
    EXPECT_TRUE(w.savedText().startsWith(QStringLiteral("Your work could not be saved"))) << w.savedText().toStdString();
    EXPECT_TRUE(p.Run().RecordFailed);
}

TEST(PlayerWindow, UnreadableReviewDataStopsTheProblem)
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
        PlayerOptions options;
        options.Homework = true;
        options.ReviewDataFile = path;
        options.prompt = &prompt;
        PlayerWindow w(example("expand-product.xml"), options);
        EXPECT_TRUE(w.messagesText().contains(
            QStringLiteral("[Error] Error encountered while attempting to read review data.")))
            << w.messagesText().toStdString();
        EXPECT_FALSE(canCheck(w));
        EXPECT_EQ(w.problem(), nullptr) << "not displayed, so nothing overwrites the saved work";
        EXPECT_NE(w.panel()->findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr);
        EXPECT_EQ(readFile(path), bad);
    }
}

TEST(PlayerWindow, NextFollowsAPause)
{
    RecordingPrompt prompt;
    PlayerOptions options;
    options.prompt = &prompt;
    PlayerWindow w(example("compound-interest.xml"), options);
    TZynProblem &p = *w.problem();
    // The status line says what to do with the inputs shown.
    typeInto(p, QStringLiteral("FV"), QStringLiteral("1"));
    EXPECT_EQ(w.statusText(), QStringLiteral("Enter any number or expression in the edit field, then click Check Answer."));
    typeInto(p, QStringLiteral("FV"), QStringLiteral("\b"));
    typeInto(p, QStringLiteral("FV"), QStringLiteral("1102.50"));
    w.panel()->CheckAnswer();
    // "Interest" pauses: the check moves on to it, it waits for its answer.
    ASSERT_EQ(p.Run().CurrentStep->Name(), QStringLiteral("Interest"));
    typeInto(p, QStringLiteral("INT"), QStringLiteral("$102.50"));
    w.panel()->CheckAnswer();
    EXPECT_EQ(p.Run().State, paused);
    EXPECT_TRUE(canContinue(w));
    EXPECT_FALSE(canCheck(w));
    QTest::mouseClick(w.panel()->btnContinue, Qt::LeftButton);
    EXPECT_EQ(p.Run().State, complete);
}

TEST(PlayerWindow, LoadAndRunMessagesGoToTheMessagePaneWithoutABox)
{
    // A DTD that cannot be found would open a box during the load: the box
    // never comes, the problem plays, and the author reads the line in the
    // window's message pane.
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
    PlayerOptions options;
    options.prompt = &prompt;
    options.MessagesToStderr = false;
    PlayerWindow w(path, options);
    EXPECT_TRUE(w.displayed());
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
    EXPECT_TRUE(w.messagesText().contains(QStringLiteral("[Error] Error opening DTD file"))) << w.messagesText().toStdString();
    // A condition that cannot be evaluated is reported when the check meets it.
    typeInto(*w.problem(), QStringLiteral("S1"), QStringLiteral("5"));
    w.panel()->CheckAnswer();
    EXPECT_TRUE(w.messagesText().contains(QStringLiteral("[Error] The condition of the message showing \"Question\"")))
        << w.messagesText().toStdString();
}

TEST(PlayerWindow, AProblemThatCannotBeLoadedIsNotDisplayedAndSaysWhy)
{
    for (const char *name : {"not-xml.xml", "empty.xml", "other-root.xml"}) {
        RecordingPrompt prompt;
        PlayerOptions options;
        options.prompt = &prompt;
        options.MessagesToStderr = false;
        PlayerWindow w(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/") + QLatin1String(name), options);
        EXPECT_FALSE(w.displayed()) << name;
        EXPECT_TRUE(w.messagesText().contains(QStringLiteral("[Error] "))) << name << ": " << w.messagesText().toStdString();
        EXPECT_FALSE(canCheck(w)) << name;
    }
}

TEST(PlayerWindow, KeysWaitWhileTheHostChecksAndAdvances)
{
    RecordingPrompt prompt;
    PlayerOptions options;
    options.prompt = &prompt;
    PlayerWindow w(example("savings-quiz.xml"), options);
    TZynProblem &p = *w.problem();
    TZynMCControl *control = nullptr;
    for (QWidget *widget : w.panel()->pnlMain->findChildren<QWidget *>())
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

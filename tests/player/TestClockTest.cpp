// The test clock and the question navigator of a timed test, played by the
// control as a page sets it up against the local test server, on a clock the
// test moves by hand: the time in the button bar, the warning and the
// time-up hand-in, the bases of the time, the waits that hold the boxes
// back, and the strip of question buttons.
#include "engine/EngineTestSupport.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "objects/ZynEqEditorField.h"
#include "engine/ZynControlInfo.h"
#include "platform/KivImageButton.h"
#include "platform/ManualClock.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "player/TarnwellInterface.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"
#include "player/frmLedraTestNav.h"
#include "support/TestServer.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString TimeUp = QStringLiteral("Your time is up.  Click OK to submit your test. (Enter: OK)");

QString warning(const QString &Time)
{
    return QStringLiteral("You have about %1 before your time is up.  Click OK to continue. (Enter: OK)").arg(Time);
}

class EventSink : public ITarnwellEvents {
public:
    void Invoke(int DispId, QVariantList &) override
    {
        const TDispEvent *e = TarnwellInterface::FindEvent(DispId);
        events.append(e ? e->Name : QString::number(DispId));
    }
    QStringList events;
};

// A timed test of the example items on the local server, on a manual clock.
struct TimedTest {
    explicit TimedTest(const QByteArray &List)
    {
        const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
        for (const QString &f : examples.entryList({QStringLiteral("test*.xml")}, QDir::Files))
            QFile::copy(examples.filePath(f), QDir(dir.path()).filePath(f));
        QFile list(QDir(dir.path()).filePath(QStringLiteral("list.xml")));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(List);
        list.close();
        server = std::make_unique<TestServer>(dir.path());
        for (int i = 1; i <= 3; ++i)
            server->Route(QStringLiteral("/t/item"), QJsonObject{{"item", QString::number(i)}},
                          QJsonArray{QJsonObject{{"body_file", QStringLiteral("test%1.xml").arg(i)}}});
        server->Route(QStringLiteral("/t/results"), QJsonArray{QJsonObject{{"body", ""}}});
        page.resize(1024, 768);
        page.show();
        control = new TTarnwellX(&page, &clock);
        control->resize(page.size());
        control->show();
        control->SetPrompt(&prompt);
        control->Advise(&sink);
        control->GetNavigationListURL = server->Url(QStringLiteral("/list.xml"));
        control->GetExerciseURL = server->Url(QStringLiteral("/t/item"));
        control->GetResultsURL = server->Url(QStringLiteral("/t/results"));
    }
    ~TimedTest()
    {
        delete control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Start() { control->InitPlayer(); }
    // Moves the clock to Seconds after the start (the clock starts with the
    // first problem shown, which takes no time on this clock).
    void At(double Seconds)
    {
        const qint64 target = start + qint64(Seconds * 1000);
        clock.Advance(std::max<qint64>(target - clock.NowMs(), 0));
    }
    TZynProblemPanel &panel() { return *static_cast<TZynProblemPanel *>(control->Panel()); }
    QVariant get(const char *Name)
    {
        return TarnwellInterface::GetProperty(*control, *TarnwellInterface::FindMember(QLatin1String(Name)));
    }
    void put(const char *Name, const QVariant &V)
    {
        TarnwellInterface::PutProperty(*control, *TarnwellInterface::FindMember(QLatin1String(Name)), V);
    }
    // The clock text as runs of text, bold ones in asterisks.
    QString clockRuns()
    {
        RichView *view = panel().ClockText();
        if (!view || !view->isVisible() || !panel().imgClock->isVisible())
            return QStringLiteral("(hidden)");
        QString runs;
        const RichDocument &doc = view->document();
        for (int i = 0; i < doc.count(); ++i) {
            const auto *t = static_cast<const RichTextItem *>(doc.item(i));
            const RichTextStyle &style = view->richStyleSheet().textStyleAt(t->TextStyleNo);
            EXPECT_EQ(style.FontName, QStringLiteral("Arial"));
            EXPECT_EQ(style.Size, 9);
            runs += style.Bold ? QLatin1Char('*') + t->Text + QLatin1Char('*') : t->Text;
        }
        return runs;
    }
    int count(const QString &Text) const { return int(prompt.texts.count(Text)); }
    void type(int Field, const QString &Text)
    {
        TZynProblem *p = control->Problem();
        ASSERT_TRUE(p);
        QList<TZynEqEditorField *> fields;
        for (int i = 0; i < p->ObjectManager->GetControlInfoCount(); ++i)
            if (auto *e = dynamic_cast<TZynEqEditorField *>(p->ObjectManager->GetControlInfo(i)->Control.data()))
                fields.append(e);
        ASSERT_GT(fields.size(), Field);
        QTest::keyClicks(fields[Field], Text);
    }

    QTemporaryDir dir;
    std::unique_ptr<TestServer> server;
    ManualClock clock;
    const qint64 start = clock.NowMs();
    RecordingPrompt prompt;
    EventSink sink;
    QWidget page;
    TTarnwellX *control = nullptr;
};

const QByteArray TenMinutes = "<testresults timelimit='600' warninglimit='120' showtime='1'><ex id='1' points='2'/>"
                              "<ex id='2' points='2'/><ex id='3' points='1'/></testresults>";

TEST(TestClock, WarnsOnceAndHandsInAtTheLimit)
{
    TimedTest t(TenMinutes);
    t.Start();
    ASSERT_TRUE(t.control->Problem());
    t.At(0.5);
    EXPECT_EQ(t.clockRuns(), QStringLiteral("*00:00:00* of *10* mins"));
    t.At(479.5);
    EXPECT_EQ(t.clockRuns(), QStringLiteral("*00:07:59* of *10* mins"));
    EXPECT_TRUE(t.prompt.texts.isEmpty()) << t.prompt.texts.join('|').toStdString();
    t.At(480.5);
    EXPECT_EQ(t.prompt.texts, QStringList{warning(QStringLiteral("2 minutes"))});
    t.At(599.5);
    EXPECT_EQ(t.prompt.texts.size(), 1);
    EXPECT_EQ(t.get("TimeSpent").toInt(), 599);
    t.At(600.5);
    EXPECT_EQ(t.count(TimeUp), 1);
    // Handed in as out of time: the record, the event, the summary page.
    EXPECT_TRUE(t.control->LastResultBody().endsWith(QStringLiteral("outoftime=yes")))
        << t.control->LastResultBody().toStdString();
    EXPECT_EQ(t.sink.events.count(QStringLiteral("OnSubmitTest")), 1);
    EXPECT_EQ(t.panel().CurIndex(), -1);
    EXPECT_TRUE(t.panel().Reviewing());
    ASSERT_TRUE(t.panel().SummaryPage());
    EXPECT_EQ(t.panel().SummaryPage()->fldTimeSpent->text(), QStringLiteral("00:10:00"));
    EXPECT_EQ(t.clockRuns(), QStringLiteral("(hidden)"));
    // Nothing more when the clock goes on.
    const QStringList before = t.prompt.texts;
    const QString body = t.control->LastResultBody();
    t.At(900);
    EXPECT_EQ(t.prompt.texts, before);
    EXPECT_EQ(t.control->LastResultBody(), body);
    EXPECT_EQ(t.get("TimeSpent").toInt(), 600);
}

TEST(TestClock, FormatsTheTimeAndTheWarning)
{
    const struct {
        int Seconds;
        const char *Text;
    } times[] = {{3725, "01:02:05"}, {0, "00:00:00"}, {59, "00:00:59"}, {36000, "10:00:00"}, {-5, "00:00:00"}};
    for (const auto &c : times)
        EXPECT_EQ(FormatTime(c.Seconds), QLatin1String(c.Text)) << c.Seconds;

    ManualClock clock;
    TTarnwellX control(nullptr, &clock);
    const struct {
        int Limit;
        const char *Text;
    } warnings[] = {{90, "1 minute 30 seconds"}, {120, "2 minutes"}, {45, "45 seconds"}, {61, "1 minute 1 second"},
                    {0, ""}};
    for (const auto &c : warnings) {
        control.SetWarningLimit(c.Limit);
        EXPECT_EQ(control.FormatWarningTime(), QLatin1String(c.Text)) << c.Limit;
    }
}

TEST(TestClock, ClockTextsFollowTheLimitAndShowTime)
{
    const struct {
        int Limit;
        bool ShowTime;
        const char *Runs;
    } cases[] = {
        {0, true, "No Time Limit:  *00:05:00*"},
        {0, false, "*No time limit*"},
        {600, true, "*00:05:00* of *10* mins"},
        {600, false, "Time Limit:  *00:10:00*"},
    };
    TimedTest t("<testresults><ex id='1' points='2'/></testresults>");
    t.Start();
    double at = 0;
    for (const auto &c : cases) {
        t.put("TimeLimit", c.Limit);
        t.put("ShowTime", c.ShowTime);
        t.put("TimeSpent", 300 - int(at));
        at += 1;
        t.At(at);
        EXPECT_EQ(t.clockRuns(), QLatin1String(c.Runs)) << c.Limit << " " << c.ShowTime;
    }
    EXPECT_EQ(t.panel().ClockText()->geometry(), QRect(34, 10, 155, 25));
    EXPECT_TRUE(t.prompt.texts.isEmpty());
}

TEST(TestClock, TimeSpentPutAndListBaseAddTheSecondsSinceTheStart)
{
    {
        TimedTest t(TenMinutes);
        t.Start();
        t.At(30.5);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 30);
        // The put becomes the base; the seconds since the start still count.
        t.put("TimeSpent", 100);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 100);
        t.At(31.5);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 131);
        EXPECT_EQ(t.clockRuns(), QStringLiteral("*00:02:11* of *10* mins"));
    }
    {
        TimedTest t("<testresults timelimit='600' showtime='1' timespent='200'><ex id='1' points='2'/></testresults>");
        t.Start();
        EXPECT_EQ(t.get("TimeSpent").toInt(), 200);
        t.At(10.5);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 210);
    }
}

TEST(TestClock, WarningLimitPutArmsTheWarningAgain)
{
    TimedTest t(TenMinutes);
    t.Start();
    t.At(480.5);
    ASSERT_EQ(t.prompt.texts, QStringList{warning(QStringLiteral("2 minutes"))});
    t.put("WarningLimit", 60);
    t.At(539.5);
    EXPECT_EQ(t.prompt.texts.size(), 1);
    t.At(540.5);
    EXPECT_EQ(t.prompt.texts.last(), warning(QStringLiteral("1 minute")));
    EXPECT_EQ(t.prompt.texts.size(), 2);
}

TEST(TestClock, DoesNotCountInReviewNorOnTheSummaryPage)
{
    {
        TimedTest t("<testresults timelimit='600' warninglimit='120' timespent='42' handedin='12/1/2026 10:00 AM'>"
                    "<ex id='1' points='2' lastcorrect='1'/></testresults>");
        t.Start();
        t.At(700);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 42);
        EXPECT_EQ(t.clockRuns(), QStringLiteral("(hidden)"));
        EXPECT_TRUE(t.prompt.texts.isEmpty());
    }
    {
        TimedTest t(TenMinutes);
        t.Start();
        t.At(20.5);
        t.prompt.answers = {PromptAnswer::Yes};
        t.control->SubmitTest();
        ASSERT_EQ(t.panel().CurIndex(), -1);
        EXPECT_EQ(t.clockRuns(), QStringLiteral("(hidden)"));
        t.At(700);
        EXPECT_EQ(t.get("TimeSpent").toInt(), 20);
        EXPECT_EQ(t.count(TimeUp), 0);
    }
}

// A warning or time-up that falls while an item download waits comes on the
// first tick after it, never inside it.
TEST(TestClock, BoxesWaitForTheEndOfADownload)
{
    const struct {
        double Before, During;
        QString Box;
    } cases[] = {
        {470, 15, warning(QStringLiteral("2 minutes"))},
        // Within the download's time-out (a minute).
        {550, 55, TimeUp},
    };
    for (const auto &c : cases) {
        TimedTest t(TenMinutes);
        t.server->Route(QStringLiteral("/t/item"), QJsonObject{{"item", "2"}},
                        QJsonArray{QJsonObject{{"body_file", "test2.xml"}, {"hold", true}}});
        t.Start();
        t.At(c.Before);
        // (the warning of the time-up case came before)
        const QStringList before = t.prompt.texts;
        // While the item's download waits: the clock moves on, then the
        // server lets the reply go.
        bool held = false;
        QStringList during;
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (const QJsonObject &r : t.server->Requests(QStringLiteral("/t/item")))
                held = held || r.value("query").toString().contains(QStringLiteral("item=2"));
            if (!held && ++polls < 1000)
                return;
            poll.stop();
            t.At(c.Before + c.During);
            during = t.prompt.texts;
            t.server->Release(QStringLiteral("/t/item"));
        });
        poll.start(10);
        t.control->TPlayerActiveForm::SetCurQuestion(1);
        EXPECT_TRUE(held);
        EXPECT_EQ(during, before);
        EXPECT_EQ(t.panel().CurIndex(), 1);
        EXPECT_EQ(t.prompt.texts, before);
        t.clock.Advance(200);
        EXPECT_EQ(t.count(c.Box), 1) << t.prompt.texts.join('|').toStdString();
    }
}

// The limit passes while the record of the item left is being posted: no
// box and no hand-in inside the post; the time-up comes on the first tick
// after it, and the hand-in is posted after the records.
TEST(TestClock, TimeUpWaitsForTheEndOfAPost)
{
    TimedTest t(TenMinutes);
    t.server->Results(QStringLiteral("/submit"));
    t.server->Route(QStringLiteral("/submit"),
                    QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}, QJsonObject{{"body", "OK"}}});
    t.control->SetSubmitURL(t.server->Url(QStringLiteral("/submit")));
    t.Start();
    t.At(550);
    const QStringList before = t.prompt.texts;
    bool held = false, posting = false;
    QStringList during;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        held = !t.server->Requests(QStringLiteral("/submit")).isEmpty();
        if (!held && ++polls < 1000)
            return;
        poll.stop();
        posting = t.control->Posting();
        t.At(605);
        during = t.prompt.texts;
        t.server->Release(QStringLiteral("/submit"));
    });
    poll.start(10);
    t.control->TPlayerActiveForm::SetCurQuestion(1);
    EXPECT_TRUE(held);
    EXPECT_TRUE(posting);
    EXPECT_EQ(during, before);
    EXPECT_FALSE(t.panel().Reviewing());
    t.clock.Advance(200);
    EXPECT_EQ(t.count(TimeUp), 1) << t.prompt.texts.join('|').toStdString();
    EXPECT_TRUE(t.panel().Reviewing());
    QStringList posts;
    // The server logs the hand-in a moment after the player read its reply.
    for (const QJsonObject &r : t.server->AcceptedAtLeast(3, 10000, QStringLiteral("/submit")))
        posts.append(r.value("plain").toString().contains(QLatin1String("outoftime=yes")) ? QStringLiteral("hand-in")
                                                                                          : QStringLiteral("record"));
    // Item 1 left, item 2 stored at the hand-in, the hand-in.
    EXPECT_EQ(posts, (QStringList{QStringLiteral("record"), QStringLiteral("record"), QStringLiteral("hand-in")}));
}

// The time is up but the hand-in could not be posted: the test is locked
// (no more work, no second hand-in), the summary shows without a hand-in
// date, and the page is not told the test was handed in.
TEST(TestClock, FailedTimeUpHandInLocksTheTest)
{
    TimedTest t(TenMinutes);
    t.server->Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"status", 500}, {"body", "down"}}});
    t.control->SetSubmitURL(t.server->Url(QStringLiteral("/submit")));
    t.Start();
    t.At(600.5);
    EXPECT_EQ(t.count(TimeUp), 1);
    EXPECT_TRUE(t.panel().Reviewing());
    EXPECT_EQ(t.panel().CurIndex(), -1);
    ASSERT_TRUE(t.panel().SummaryPage());
    EXPECT_EQ(t.panel().SummaryPage()->fldDate->text(), QString());
    EXPECT_EQ(t.sink.events.count(QStringLiteral("OnSubmitTest")), 0);
    const int prompts = t.prompt.texts.size();
    t.At(1200);
    EXPECT_EQ(t.prompt.texts.size(), prompts);
    EXPECT_EQ(t.count(TimeUp), 1);
}

// --- The question navigator --------------------------------------------------------------

std::vector<TZynExerciseInfo> items(int Count)
{
    std::vector<TZynExerciseInfo> list;
    for (int i = 0; i < Count; ++i) {
        TZynExerciseInfo item;
        item.Id = 100 + i;
        item.Ordinal = i;
        item.Score = -1;
        list.push_back(item);
    }
    return list;
}

struct Strip {
    explicit Strip(int Count)
    {
        nav.SetItems(items(Count));
        nav.OnItemClick = [this](int Button, int Ordinal) { reports.append({Button, Ordinal}); };
        nav.show();
    }
    int between() const { return nav.btnRight->x() - (nav.btnLeft->x() + nav.btnLeft->width()); }
    // Where button Index lies in the visible part of the strip.
    int visibleLeft(int Index) const { return nav.GetButton(Index)->x() - nav.ScrollOffset(); }
    void click(QWidget *W) { QTest::mouseClick(W, Qt::LeftButton); }
    TfrmLedraTestNav nav;
    QList<QPair<int, int>> reports;
};

TEST(QuestionNavigator, LaysOutUpToTenButtonsAndScrollsBeyond)
{
    Strip ten(10);
    EXPECT_EQ(ten.between(), 10 * 30);
    EXPECT_FALSE(ten.nav.sbItems->isVisible());
    EXPECT_EQ(ten.nav.height(), 25);
    EXPECT_EQ(ten.nav.width(), ten.nav.btnEnd->x() + ten.nav.btnEnd->width());

    Strip eleven(11);
    EXPECT_EQ(eleven.between(), 300);
    EXPECT_EQ(eleven.nav.sbxItems->width(), 300);
    EXPECT_TRUE(eleven.nav.sbItems->isVisible());
    EXPECT_EQ(eleven.nav.sbItems->width(), 300);
    EXPECT_EQ(eleven.nav.sbItems->maximum(), 30);
    EXPECT_EQ(eleven.nav.sbItems->pageStep(), 300);
    // (300 - 2 x 15) x 300 / 330, rounded.
    EXPECT_EQ(eleven.nav.ThumbLength(), 245);
    EXPECT_EQ(eleven.nav.height(), eleven.nav.sbItems->y() + eleven.nav.sbItems->height());
}

TEST(QuestionNavigator, CurrentQuestionScrollsIntoViewAndSetsTheArrows)
{
    Strip s(30);
    s.nav.SetCurrent(0);
    EXPECT_FALSE(s.nav.btnStart->isEnabled());
    EXPECT_FALSE(s.nav.btnLeft->isEnabled());
    EXPECT_TRUE(s.nav.btnRight->isEnabled());
    EXPECT_TRUE(s.nav.btnEnd->isEnabled());
    EXPECT_EQ(s.nav.ScrollOffset(), 0);
    s.nav.SetCurrent(20);
    EXPECT_EQ(s.visibleLeft(20), 120);
    EXPECT_EQ(s.nav.pnlItems->x(), -s.nav.ScrollOffset());
    s.nav.SetCurrent(18); // visible: nothing moves
    EXPECT_EQ(s.visibleLeft(20), 120);
    s.nav.SetCurrent(12);
    EXPECT_EQ(s.visibleLeft(12), 180);
    s.nav.SetCurrent(29);
    EXPECT_FALSE(s.nav.btnRight->isEnabled());
    EXPECT_FALSE(s.nav.btnEnd->isEnabled());
    EXPECT_TRUE(s.nav.btnStart->isEnabled());
    EXPECT_EQ(s.nav.ScrollOffset(), s.nav.sbItems->maximum());
}

TEST(QuestionNavigator, ButtonStatesCaptionsAndHints)
{
    std::vector<TZynExerciseInfo> list = items(4);
    list[1].Score = 0;   // answered, wrong
    list[2].Score = 1.5; // answered
    list[3].Score = -1;  // not attempted
    list[0].Alias = QStringLiteral("Q-a");
    TfrmLedraTestNav nav;
    nav.SetItems(list);
    nav.SetCurrent(2);
    const TNavButton::State plain = TNavButton::Plain;
    EXPECT_EQ(nav.GetButton(1)->GetState(), plain); // without ShowStates
    nav.ShowStates = true;
    const TNavButton::State expected[] = {TNavButton::Plain, TNavButton::Answered, TNavButton::Current,
                                          TNavButton::Plain};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nav.GetButton(i)->GetState(), expected[i]) << i;
    EXPECT_EQ(nav.GetButton(0)->Caption(), QStringLiteral("1"));
    EXPECT_EQ(nav.GetButton(3)->toolTip(), QStringLiteral("Go to question 4"));
    EXPECT_EQ(nav.btnStart->toolTip(), QStringLiteral("Go to first question"));
    EXPECT_EQ(nav.btnLeft->toolTip(), QStringLiteral("Go to previous question"));
    EXPECT_EQ(nav.btnRight->toolTip(), QStringLiteral("Go to next question"));
    EXPECT_EQ(nav.btnEnd->toolTip(), QStringLiteral("Go to last question"));
    TfrmLedraTestNav named;
    named.UseOrdinals = false;
    named.SetItems(list);
    EXPECT_EQ(named.GetButton(0)->Caption(), QStringLiteral("Q-a"));
    EXPECT_EQ(named.GetButton(1)->Caption(), QStringLiteral("101"));
}

TEST(QuestionNavigator, ClicksReportTheChosenItem)
{
    Strip s(5);
    s.nav.SetCurrent(2);
    s.click(s.nav.GetButton(4));
    s.click(s.nav.btnLeft);
    s.click(s.nav.btnRight);
    s.click(s.nav.btnStart);
    s.click(s.nav.btnEnd);
    const QList<QPair<int, int>> expected = {{4, 4}, {-1, 1}, {-1, 3}, {-1, 0}, {-1, 4}};
    EXPECT_EQ(s.reports, expected);
    s.reports.clear();
    s.nav.SetCurrent(0);
    s.click(s.nav.btnLeft); // disabled at the first question
    EXPECT_TRUE(s.reports.isEmpty());
}

TEST(QuestionNavigator, StretchedFaceKeepsItsHalves)
{
    QImage face(30, 25, QImage::Format_ARGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 25; ++y)
            face.setPixel(x, y, qRgb(x * 8, y * 10, 100));
    const QImage wide = StretchNavFace(face, 70);
    ASSERT_EQ(wide.size(), QSize(70, 25));
    for (int y : {0, 12, 24}) {
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(wide.pixel(x, y), face.pixel(x, y)) << x;
        for (int x = 15; x < 70 - 14; ++x)
            EXPECT_EQ(wide.pixel(x, y), face.pixel(15, y)) << x;
        for (int x = 0; x < 14; ++x)
            EXPECT_EQ(wide.pixel(70 - 14 + x, y), face.pixel(16 + x, y)) << x;
    }
    EXPECT_EQ(StretchNavFace(face, 30), face);
}

// The strip of a test in the panel: one button a question, the current one
// marked; a click goes through the completion check (nothing recorded for
// the question) to the chosen item.
TEST(QuestionNavigator, PanelStripMovesThroughTheCompletionCheck)
{
    TimedTest t("<testresults><ex id='1' points='2'/><ex id='2' points='2'/><ex id='3' points='1'/></testresults>");
    t.Start();
    TfrmLedraTestNav *nav = t.panel().Navigator();
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isVisible());
    EXPECT_EQ(nav->GetCount(), 3);
    EXPECT_EQ(nav->Current(), 0);
    EXPECT_EQ(nav->y(), 5);
    t.type(0, QStringLiteral("20"));
    // Yes: stay and complete the question.
    t.prompt.answers = {PromptAnswer::Yes};
    QTest::mouseClick(nav->GetButton(2), Qt::LeftButton);
    EXPECT_EQ(t.panel().CurIndex(), 0);
    EXPECT_EQ(t.prompt.texts.last(), QStringLiteral("You have not completed all parts of this exercise.\r\n\r\nDo you "
                                                    "want to complete this exercise now?"));
    // No: on to question 3; question 1 is stored as it leaves.
    t.prompt.answers = {PromptAnswer::No};
    QTest::mouseClick(nav->GetButton(2), Qt::LeftButton);
    EXPECT_EQ(t.panel().CurIndex(), 2);
    EXPECT_EQ(nav->Current(), 2);
    EXPECT_EQ(nav->GetButton(2)->GetState(), TNavButton::Current);
    EXPECT_EQ(nav->GetButton(0)->GetState(), TNavButton::Answered);
    EXPECT_EQ(nav->GetButton(1)->GetState(), TNavButton::Plain);
    EXPECT_FALSE(nav->btnRight->isEnabled());
    // The arrows move the same way; the summary page hides the strip.
    QTest::mouseClick(nav->btnStart, Qt::LeftButton);
    EXPECT_EQ(t.panel().CurIndex(), 0);
    t.prompt.answers = {PromptAnswer::Yes};
    t.control->SubmitTest();
    EXPECT_EQ(t.panel().CurIndex(), -1);
    EXPECT_FALSE(nav->isVisible());
    EXPECT_TRUE(t.panel().pnlArrowMarker->isHidden()) << "no input marker over the summary";
}

// Which way an arrow face points: -1 left, 1 right. Its mark is the dark
// part of the face (the border is lighter); a triangle has most of its ink
// on the side of its base, away from its tip.
int pointing(const QImage &Face)
{
    const QImage f = Face.convertToFormat(QImage::Format_ARGB32);
    const auto ink = [&](int x, int y) {
        const QRgb c = f.pixel(x, y);
        return qAlpha(c) < 128 ? 0 : std::max(0, 350 - (qRed(c) + qGreen(c) + qBlue(c)));
    };
    int left = f.width(), right = -1;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (ink(x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < 0)
        return 0;
    const double middle = (left + right) / 2.0;
    long before = 0, after = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = left; x <= right; ++x)
            (x < middle ? before : after) += ink(x, y);
    return after > before ? -1 : 1;
}

// The arrows point the way a click on them moves: first and previous to the
// left, next and last to the right.
TEST(QuestionNavigator, ArrowsPointTheWayTheyMove)
{
    TimedTest t("<testresults><ex id='1' points='2'/><ex id='2' points='2'/><ex id='3' points='1'/></testresults>");
    t.Start();
    TfrmLedraTestNav *nav = t.panel().Navigator();
    ASSERT_TRUE(nav);
    const struct {
        TKivImageButton *Arrow;
        int Moves, To;
    } arrows[] = {{nav->btnStart, -1, 0}, {nav->btnLeft, -1, 0}, {nav->btnRight, 1, 2}, {nav->btnEnd, 1, 2}};
    for (const auto &a : arrows) {
        SCOPED_TRACE(a.Arrow->objectName().toStdString());
        QTest::mouseClick(nav->GetButton(1), Qt::LeftButton);
        ASSERT_EQ(t.panel().CurIndex(), 1);
        EXPECT_EQ(pointing(a.Arrow->grab().toImage()), a.Moves);
        QTest::mouseClick(a.Arrow, Qt::LeftButton);
        EXPECT_EQ(t.panel().CurIndex(), a.To);
        EXPECT_EQ((a.To - 1) > 0 ? 1 : -1, a.Moves);
    }
}

} // namespace

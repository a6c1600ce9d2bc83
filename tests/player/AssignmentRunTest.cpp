// The assignment without its widgets: the clock's warning and time-up, the
// hand-in, the moves between items and the retries of result posts, played
// on a clock moved by hand against a server held in memory.
#include "engine/EngineTestSupport.h"
#include "engine/ZynProblem.h"
#include "platform/ManualClock.h"
#include "player/AssignmentRun.h"

#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString TimeUp = QStringLiteral("Your time is up.  Click OK to submit your test. (Enter: OK)");

// The server in memory: it answers each post with the next reply given
// (none left: the transfer fails) and keeps what was posted.
class MemoryExchange : public AssignmentExchange {
public:
    struct Sent {
        QString Url, Headers;
        QByteArray Body;
        // The form fields of a plain-text body.
        QString Field(const char *Name) const
        {
            return QUrlQuery(QString::fromLatin1(Body)).queryItemValue(QLatin1String(Name), QUrl::FullyDecoded);
        }
    };
    ServerTransfer Post(const QString &Url, const QString &Headers, const QByteArray &Body) override
    {
        posts.append({Url, Headers, Body});
        if (DuringPost)
            DuringPost();
        return next();
    }
    void Reply(const QByteArray &Text, int Times = 1)
    {
        for (int i = 0; i < Times; ++i)
            replies.append({0, Text});
    }
    void Fail(int Times = 1)
    {
        for (int i = 0; i < Times; ++i)
            replies.append(ServerTransfer());
    }
    QList<Sent> posts;
    std::function<void()> DuringPost;

private:
    ServerTransfer next() { return replies.isEmpty() ? ServerTransfer() : replies.takeFirst(); }
    QList<ServerTransfer> replies;
};

QByteArray itemDocument()
{
    return readFile(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments/test1.xml"));
}

TZynNavigationList listOf(TZynNavigationMode Mode, int Items)
{
    TZynNavigationList list;
    list.Mode = Mode;
    for (int i = 0; i < Items; ++i) {
        TZynExerciseInfo item;
        item.Id = 101 + i;
        item.Ordinal = i;
        item.Points = 2;
        item.Score = -1;
        list.Items.push_back(item);
    }
    return list;
}

// A run of a list of three items whose problems are loaded in memory; the
// "view" shows the problem of the current item and counts its showings.
struct Played {
    explicit Played(TZynNavigationMode Mode, const std::function<void(TZynNavigationList &)> &Edit = nullptr)
    {
        TZynNavigationList list = listOf(Mode, 3);
        if (Edit)
            Edit(list);
        run.SetExchange(&server);
        run.SetPrompt(&prompt);
        run.On.Server = [this] {
            AssignmentServer s;
            s.SubmitURL = QStringLiteral("http://127.0.0.1:1/submit");
            s.ServerParams = QStringLiteral("a=1");
            s.UsePlainText = true;
            return s;
        };
        run.On.ShownProblem = [this] { return shownLoads ? run.Slot(run.CurIndex()) : nullptr; };
        run.On.ShowCurrentItem = [this] { shown.append(run.CurIndex()); };
        run.On.AskRetry = [this] {
            ++retryQuestions;
            return retryAnswers.isEmpty() ? false : retryAnswers.takeFirst();
        };
        run.On.PostFailed = [this] { ++failures; };
        run.On.TestHandedIn = [this] { ++handIns; };
        run.On.HandedInElsewhere = [this](bool First) { elsewhere.append(First); };
        run.On.ShowTime = [this](int Seconds) { times.append(Seconds); };
        run.On.Waiting = [this] { return waiting; };
        run.ReadList(list);
        run.Open(Mode, 0);
        for (int i = 0; i < run.SlotCount(); ++i) {
            auto p = std::make_unique<TZynProblem>();
            loadProblem(*p, itemDocument());
            p->TestMode = run.TestMode();
            p->HomeworkMode = run.HomeworkMode();
            p->OnRecord = [this](TZynProblem *Sender, int Code) { return run.PostResult(Sender, Code); };
            run.SetSlot(i, std::move(p));
        }
    }
    // Ticks of 200 ms up to Seconds after the start.
    void TickTo(double Seconds)
    {
        while (clock.NowMs() + 200 <= start + qint64(Seconds * 1000)) {
            clock.Advance(200);
            run.ClockTick();
        }
    }
    ManualClock clock;
    const qint64 start = clock.NowMs();
    AssignmentRun run{clock};
    MemoryExchange server;
    RecordingPrompt prompt;
    bool shownLoads = true, waiting = false;
    QList<int> shown, times;
    QList<bool> retryAnswers, elsewhere;
    int retryQuestions = 0, failures = 0, handIns = 0;
};

// --- The clock ------------------------------------------------------------------------

TEST(AssignmentRunTest, ClockWarnsOnceAndHandsInAtTheLimit)
{
    Played r(TZynNavigationMode::Test, [](TZynNavigationList &L) {
        L.TimeLimit = 120;
        L.WarningLimit = 90;
    });
    r.server.Reply("OK", 10);
    r.run.ResetTimeBase();
    r.TickTo(29);
    EXPECT_TRUE(r.prompt.texts.isEmpty());
    EXPECT_EQ(r.run.TimeSpent(), 28);
    r.TickTo(31);
    ASSERT_EQ(r.prompt.texts.size(), 1);
    EXPECT_EQ(r.prompt.texts[0],
              QStringLiteral("You have about 1 minute 30 seconds before your time is up.  Click OK to continue. (Enter: OK)"));
    r.TickTo(119);
    EXPECT_EQ(r.prompt.texts.size(), 1) << "the warning comes once";
    EXPECT_EQ(r.handIns, 0);
    r.TickTo(121);
    ASSERT_EQ(r.prompt.texts.size(), 2);
    EXPECT_EQ(r.prompt.texts[1], TimeUp);
    // The item's answers are stored, then the out-of-time hand-in goes out.
    ASSERT_EQ(r.server.posts.size(), 2);
    EXPECT_EQ(r.server.posts[0].Field("item"), QStringLiteral("1"));
    EXPECT_EQ(r.server.posts[1].Field("outoftime"), QStringLiteral("yes"));
    EXPECT_TRUE(r.server.posts[1].Url.contains(QLatin1String("rand=outoftime_")));
    EXPECT_EQ(r.handIns, 1);
    EXPECT_TRUE(r.run.Reviewing());
    EXPECT_EQ(r.run.CurIndex(), -1);
    EXPECT_EQ(r.times.last(), 120) << "the clock stops at the limit";
    r.TickTo(200);
    EXPECT_EQ(r.prompt.texts.size(), 2) << "nothing more after the hand-in";
    EXPECT_EQ(r.server.posts.size(), 2);
}

TEST(AssignmentRunTest, ClockBoxesWaitForTheEndOfAWait)
{
    Played r(TZynNavigationMode::Test, [](TZynNavigationList &L) {
        L.TimeLimit = 60;
        L.WarningLimit = 30;
    });
    r.server.Reply("OK", 10);
    r.run.ResetTimeBase();
    r.waiting = true;
    r.TickTo(70);
    EXPECT_TRUE(r.prompt.texts.isEmpty()) << "no box inside a wait";
    EXPECT_EQ(r.handIns, 0);
    r.waiting = false;
    r.TickTo(70.4);
    ASSERT_EQ(r.prompt.texts.size(), 1);
    EXPECT_EQ(r.prompt.texts[0], TimeUp) << "the limit passed: the warning is not given any more";
    EXPECT_EQ(r.handIns, 1);
}

TEST(AssignmentRunTest, TimeSpentFromTheListIsTheClocksBase)
{
    Played r(TZynNavigationMode::Test, [](TZynNavigationList &L) {
        L.TimeSpent = 100;
        L.TimeLimit = 0;
        L.ShowTime = true;
    });
    r.run.ResetTimeBase();
    r.TickTo(5.3);
    EXPECT_EQ(r.times.last(), 105);
    r.run.SetTimeSpent(10);
    r.TickTo(6.3);
    EXPECT_EQ(r.times.last(), 16);
    EXPECT_TRUE(r.prompt.texts.isEmpty()) << "no limit, no box";
}

// --- Handing in -----------------------------------------------------------------------

TEST(AssignmentRunTest, HandInCountsOnlyWhenTheServerTookIt)
{
    struct Case {
        const char *name;
        bool itemLoaded;
        bool serverTakes;
    };
    for (const Case c : {Case{"taken", true, true}, Case{"refused", true, false},
                         Case{"item failed to load, taken", false, true},
                         Case{"item failed to load, refused", false, false}}) {
        SCOPED_TRACE(c.name);
        Played r(TZynNavigationMode::Test);
        r.shownLoads = c.itemLoaded;
        if (c.itemLoaded)
            r.server.Reply("OK");
        r.run.GoToTestItem(1);
        ASSERT_EQ(r.run.CurIndex(), 1);
        const int storePosts = r.server.posts.size();
        // The item's answers are stored first (when it loaded), then the
        // hand-in goes out.
        if (c.serverTakes)
            r.server.Reply("OK", c.itemLoaded ? 2 : 1);
        const bool handedIn = r.run.HandInTest(false);
        EXPECT_EQ(handedIn, c.serverTakes);
        // The hand-in request goes out whether or not the item loaded.
        ASSERT_GE(r.server.posts.size(), storePosts + 1);
        EXPECT_EQ(QString::fromLatin1(r.server.posts.last().Body), QStringLiteral("a=1&&plaintext=1"));
        EXPECT_EQ(r.handIns, c.serverTakes ? 1 : 0);
        EXPECT_EQ(r.run.Reviewing(), c.serverTakes);
        EXPECT_EQ(r.run.CurIndex(), c.serverTakes ? -1 : 1) << "a hand-in not taken keeps the student on the item";
        EXPECT_EQ(r.failures, c.serverTakes ? 0 : c.itemLoaded ? 2 : 1) << "the student is told";
    }
}

TEST(AssignmentRunTest, TimeUpHandInNotTakenLocksTheTestWithoutAHandInDate)
{
    Played r(TZynNavigationMode::Test, [](TZynNavigationList &L) { L.TimeLimit = 10; });
    r.shownLoads = false;
    r.run.GoToTestItem(2);
    r.run.ResetTimeBase();
    r.TickTo(11);
    ASSERT_FALSE(r.server.posts.isEmpty()) << "the time-up hand-in is posted although the item failed to load";
    EXPECT_EQ(r.server.posts.last().Field("outoftime"), QStringLiteral("yes"));
    EXPECT_EQ(r.handIns, 0);
    EXPECT_TRUE(r.run.Reviewing());
    EXPECT_TRUE(r.run.HandInTime().isEmpty());
    EXPECT_EQ(r.failures, 1);
}

TEST(AssignmentRunTest, HandInRepliesSetTheHandInTimeAndTimeSpent)
{
    Played r(TZynNavigationMode::Test);
    r.server.Reply("OK");
    r.server.Reply("OK\r\nTIME:12/14/2026 8:15 PM\r\nTIMESPENT:600");
    ASSERT_TRUE(r.run.HandInTest(false));
    EXPECT_EQ(r.run.HandInTime(), QStringLiteral("12/14/2026 8:15 PM"));
    EXPECT_EQ(r.run.TimeSpent(), 600);
}

// --- Moving between items ---------------------------------------------------------------

TEST(AssignmentRunTest, LeavingATestItemStoresItFirst)
{
    QWidget host;
    Played r(TZynNavigationMode::Test);
    // Shown, as an item the student leaves is: a problem never shown has
    // nothing to answer, and its record leaves the item untouched.
    r.run.Slot(0)->Display(&host);
    r.server.Reply("OK");
    EXPECT_TRUE(r.run.GoToTestItem(2));
    ASSERT_EQ(r.server.posts.size(), 1);
    EXPECT_EQ(r.server.posts[0].Field("item"), QStringLiteral("1"));
    // The record the server took: the item shown and left with nothing
    // answered, which the strip keeps as not attempted.
    EXPECT_EQ(r.server.posts[0].Field("correct"), QStringLiteral("-1"));
    EXPECT_EQ(r.run.Items()[0].Score, -1);
    EXPECT_EQ(r.run.CurIndex(), 2);
    EXPECT_EQ(r.shown, QList<int>{2});

    // A store the server does not take keeps the student on the item.
    EXPECT_FALSE(r.run.GoToTestItem(0));
    EXPECT_EQ(r.run.CurIndex(), 2);
    EXPECT_EQ(r.shown, QList<int>{2});
    EXPECT_EQ(r.failures, 1);

    // The same item again is no move; an index outside the list is clamped.
    EXPECT_FALSE(r.run.GoToTestItem(2));
    r.server.Reply("OK");
    EXPECT_TRUE(r.run.GoToTestItem(-5));
    EXPECT_EQ(r.run.CurIndex(), 0);
}

TEST(AssignmentRunTest, LeavingAHomeworkItemRecordsItsProgress)
{
    Played r(TZynNavigationMode::Homework);
    r.server.Reply("OK");
    EXPECT_TRUE(r.run.GoToHomeworkItem(1));
    ASSERT_EQ(r.server.posts.size(), 1);
    EXPECT_EQ(r.server.posts[0].Field("item"), QStringLiteral("1"));
    EXPECT_EQ(r.server.posts[0].Field("state"), QStringLiteral("0"));
    EXPECT_EQ(r.run.CurIndex(), 1);

    // Try Later after a failed record: the item stays.
    r.retryAnswers = {false};
    EXPECT_FALSE(r.run.GoToHomeworkItem(2));
    EXPECT_EQ(r.run.CurIndex(), 1);
    EXPECT_EQ(r.retryQuestions, 1);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.server.posts.size(), 2) << "no second post without the student's word";
}

// --- Result posts -------------------------------------------------------------------------

TEST(AssignmentRunTest, PostRetriesFollowTheStudentsAnswers)
{
    struct Case {
        const char *name;
        QList<bool> retries;     // the answers to the retry question
        int failedTries;         // tries that fail before an OK (3: no OK)
        bool taken;
        int posts, questions;
    };
    for (const Case c : {Case{"first try", {}, 0, true, 1, 0},
                         Case{"second try after Retry", {true}, 1, true, 2, 1},
                         Case{"Try Later after the first failure", {false}, 1, false, 1, 1},
                         Case{"three failures", {true, true}, 3, false, 3, 2}}) {
        SCOPED_TRACE(c.name);
        QWidget host;
        Played r(TZynNavigationMode::Test);
        r.run.Slot(0)->Display(&host);
        r.retryAnswers = c.retries;
        r.server.Fail(c.failedTries);
        r.server.Reply("OK");
        EXPECT_EQ(r.run.PostResult(r.run.Slot(0), 0), c.taken);
        EXPECT_EQ(r.server.posts.size(), c.posts);
        EXPECT_EQ(r.retryQuestions, c.questions);
        EXPECT_EQ(r.failures, c.taken ? 0 : 1);
        // The item's score counts only what the server took.
        EXPECT_EQ(r.run.Items()[0].Score, c.taken ? 0 : -1);
        for (const MemoryExchange::Sent &s : r.server.posts)
            EXPECT_EQ(s.Body, r.server.posts[0].Body) << "every try sends the same record";
    }
}

TEST(AssignmentRunTest, HandedInElsewhereIsFinal)
{
    Played r(TZynNavigationMode::Test);
    r.retryAnswers = {true, true};
    r.server.Reply("ERROR:HANDEDIN", 2);
    EXPECT_FALSE(r.run.PostResult(r.run.Slot(0), 1));
    EXPECT_EQ(r.server.posts.size(), 1) << "no retry";
    EXPECT_EQ(r.retryQuestions, 0);
    EXPECT_EQ(r.failures, 0) << "no final notice";
    EXPECT_TRUE(r.run.HandedInElsewhere());
    EXPECT_FALSE(r.run.PostResult(r.run.Slot(0), 1));
    EXPECT_EQ(r.elsewhere, (QList<bool>{true, false})) << "the handed-in page is asked for once";
    EXPECT_EQ(r.run.Items()[0].Score, -1);
}

TEST(AssignmentRunTest, ARecordAskedForDuringAPostGoesOutAfterIt)
{
    QWidget host;
    Played r(TZynNavigationMode::Test);
    // Shown, as a test item that records is: its answers can be graded (a
    // problem with nothing to grade is never recorded as right).
    for (int i : {0, 1})
        r.run.Slot(i)->Display(&host);
    r.server.Reply("OK", 2);
    bool queuedAnswer = true;
    r.server.DuringPost = [&] {
        r.server.DuringPost = nullptr;
        r.run.SetCurIndex(1);
        queuedAnswer = r.run.PostResult(r.run.Slot(1), 0);
        r.run.SetCurIndex(0);
    };
    EXPECT_TRUE(r.run.PostResult(r.run.Slot(0), 1));
    EXPECT_FALSE(queuedAnswer) << "a record queued behind a post answers false";
    ASSERT_EQ(r.server.posts.size(), 2);
    EXPECT_EQ(r.server.posts[0].Field("item"), QStringLiteral("1"));
    EXPECT_EQ(r.server.posts[1].Field("item"), QStringLiteral("2"));
    EXPECT_EQ(r.run.Items()[0].Score, 2);
    EXPECT_EQ(r.run.Items()[1].Score, 0);
}

TEST(AssignmentRunTest, ReviewDataIsPostedAsUtf8)
{
    Played r(TZynNavigationMode::Homework);
    r.server.Reply("OK");
    TZynProblem &p = *r.run.Slot(0);
    p.SourceId = QStringLiteral("caf\u00e9 \u20ac5 \u6f22\u5b57 \U0001F600");
    ASSERT_TRUE(r.run.PostResult(&p, 2));
    ASSERT_EQ(r.server.posts.size(), 1);
    const QByteArray body = r.server.posts[0].Body;
    EXPECT_TRUE(body.contains("sourceId=caf%C3%A9%20%E2%82%AC5%20%E6%BC%A2%E5%AD%97%20%F0%9F%98%80")) << body.constData();
    const QString data = r.server.posts[0].Field("data");
    EXPECT_TRUE(data.startsWith(QLatin1String("<?xml"))) << qPrintable(data.left(80));
    EXPECT_TRUE(data.contains(QLatin1String("UTF-8"), Qt::CaseInsensitive));
}

} // namespace

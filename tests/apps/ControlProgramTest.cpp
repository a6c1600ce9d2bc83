// The player program as a page's script drives it: started on a page from
// the local test server with --script --manual-clock, it plays the page's
// package, answers get, put and call through the control's interface, shows
// what failed downloads leave (the load-error page, Try Again), loads guided
// solutions and samples the page names, and leaves no temporary file when it
// quits. Faults are injected by the server; nothing stands in for a part of
// the player.
#include "apps/PlayerProgram.h"
#include "apps/ScriptedPlayer.h"
#include "support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The site the page lives on: the page, the example package, plain problems.
struct Site {
    Site()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("course/pkg"));
        const QString examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");
        QFile::copy(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE), root.filePath(QStringLiteral("course/pkg/markup.zip")));
        for (const char *f : {"price-elasticity.xml", "demand-curve.png"})
            QFile::copy(examples + QLatin1String(f), root.filePath(QStringLiteral("course/") + QLatin1String(f)));
        for (const char *f : {"guided.xml", "sample.xml"})
            QFile::copy(examples + QStringLiteral("markup-package/") + QLatin1String(f),
                        root.filePath(QStringLiteral("course/") + QLatin1String(f)));
    }
    void Page(const QString &Name, const QString &Params)
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("course/") + Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<!DOCTYPE html><html><body><h1>Unit 3</h1>\n<object id=\"player\">%1</object>"
                               "</body></html>")
                    .arg(Params)
                    .toUtf8());
    }
    QTemporaryDir dir;
};


} // namespace

TEST(ControlProgram, PlaysAPagesPackageWithThePagesCookiesAndLoadsWhatTheScriptAsks)
{
    Site site;
    site.Page(QStringLiteral("page.html"),
              QStringLiteral("<param name=\"Source\" value=\"pkg/markup.zip\">"
                             "<param name=\"Cookies\" value=\"sid=42; user=ann\">"
                             "<param name=\"BannerTitle\" value=\"Retail &amp; markup\">"));
    TestServer server(site.dir.path());
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/page.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();

    const QList<QJsonObject> gets = server.Requests(QStringLiteral("/course/pkg/markup.zip"));
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets[0].value("method").toString(), QStringLiteral("GET"));
    const QString cookie = gets[0].value("headers").toObject().value("Cookie").toString();
    EXPECT_TRUE(cookie.contains(QLatin1String("sid=42")) && cookie.contains(QLatin1String("user=ann"))) << cookie.toStdString();

    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(player.Get("ProblemType"), QStringLiteral("exercise"));
    EXPECT_EQ(player.Get("CanOpenGuidedSolution"), true);
    EXPECT_EQ(player.Get("BannerTitle"), QStringLiteral("Retail & markup"));
    EXPECT_EQ(player.Call("GetMediaCount", {"video"}), 1);
    const QJsonObject outside = player.Request({{"op", "call"}, {"name", "GetMedia"}, {"args", QJsonArray{"video", 5}}});
    EXPECT_FALSE(outside.value("ok").toBool()) << "an index outside the media is an error reply";
    const QJsonObject shot = player.Result({{"op", "snapshot"}}).toObject();
    EXPECT_TRUE(shot.value("text").toString().contains(QLatin1String("A shop buys an item for")))
        << shot.value("text").toString().toStdString();
    EXPECT_GT(shot.value("png").toString().size(), 1000);

    // The page's script loads other content by URL.
    player.Call("LoadProblem", {server.Url(QStringLiteral("/course/price-elasticity.xml"))});
    EXPECT_EQ(player.Get("Source"), server.Url(QStringLiteral("/course/price-elasticity.xml")));
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(player.Get("CanOpenGuidedSolution"), false);
    player.Call("LoadGuidedSolution", {server.Url(QStringLiteral("/course/guided.xml"))});
    EXPECT_EQ(player.Get("ProblemType"), QStringLiteral("guided"));
    player.Call("LoadSampleProblem", {server.Url(QStringLiteral("/course/sample.xml")), "Worked example"});
    const QJsonObject sample =
        player.Result({{"op", "widget"}, {"name", "frmZynSample"}}).toObject();
    EXPECT_TRUE(sample.value("visible").toBool());
    EXPECT_EQ(sample.value("text").toString(), QStringLiteral("Worked example"));

    // Closing as a user would: the control goes, and every temporary file
    // with it.
    EXPECT_EQ(player.Request({{"op", "advise"}}).value("ok"), true);
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnDestroy"); }));
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
}

TEST(ControlProgram, AFailedOrHeldDownloadEndsInTheLoadErrorPageAndTryAgainLoads)
{
    Site site;
    site.Page(QStringLiteral("page.html"), QStringLiteral("<param name=\"source\" value=\"flaky.xml\">"));
    TestServer server(site.dir.path());
    // The first answer is a server error, the next one the problem.
    server.Route(QStringLiteral("/course/flaky.xml"),
                 QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>Internal error</html>"}},
                            QJsonObject{{"body_file", "course/price-elasticity.xml"}}});
    server.Route(QStringLiteral("/course/held.xml"),
                 QJsonArray{QJsonObject{{"body_file", "course/price-elasticity.xml"}, {"hold", true},
                                        {"partial", 10}}});
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/page.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();
    // The error page was never taken for a problem.
    EXPECT_TRUE(player.Visible("pnlLoadError"));
    EXPECT_EQ(player.Get("ProblemState"), QString());
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnTryAgainLoad"}}).value("ok"), true);
    for (int i = 0; i < 50 && player.Get("ProblemState") != QStringLiteral("waitinginput"); ++i)
        ;
    const QJsonValue state = player.Get("ProblemState");
    EXPECT_EQ(state, QStringLiteral("waitinginput")) << QJsonDocument(QJsonArray{state}).toJson().toStdString() << player.Dump().toStdString();
    EXPECT_EQ(server.Requests(QStringLiteral("/course/flaky.xml")).size(), 2);

    // A reply held past the time-out: the load waits until the clock has
    // moved a minute on, then shows the load-error page.
    const int id = 1000;
    player.Send({{"id", id},
                 {"op", "call"},
                 {"name", "LoadProblem"},
                 {"args", QJsonArray{server.Url(QStringLiteral("/course/held.xml"))}}});
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) {
        return e.value("event") == QLatin1String("request") && e.value("path") == QLatin1String("/course/held.xml");
    }));
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 59000}}), QJsonValue::Null);
    EXPECT_FALSE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == id; }, nullptr, 500))
        << "still within the time-out";
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 2000}}), QJsonValue::Null);
    QJsonObject loaded;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == id; }, &loaded));
    EXPECT_EQ(loaded.value("ok"), true);
    EXPECT_TRUE(player.Visible("pnlLoadError"));
    EXPECT_EQ(player.Get("ProblemState"), QString());
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
}

// --- Assignments ------------------------------------------------------------------

namespace {

// The example assignments on the server, their items routed by index.
struct AssignmentSite : Site {
    AssignmentSite()
    {
        const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
        for (const QString &f : examples.entryList(QDir::Files))
            QFile::copy(examples.filePath(f), QDir(dir.path()).filePath(QStringLiteral("course/") + f));
    }
    void RouteItems(TestServer &Server)
    {
        for (const char *kind : {"hw", "test"})
            for (int i = 1; i <= 3; ++i)
                Server.Route(QStringLiteral("/course/%1/item").arg(QLatin1String(kind)),
                             QJsonObject{{"item", QString::number(i)}},
                             QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/%1%2.xml").arg(QLatin1String(kind)).arg(i)}}});
        for (const char *r : {"/course/hw/results", "/course/test/results"})
            Server.Route(QLatin1String(r), QJsonArray{QJsonObject{{"body", ""}}});
        // The example pages post their records here.
        Server.Results(QStringLiteral("/course/submit"));
    }
};

bool isPrompt(const QJsonObject &o)
{
    return o.contains("prompt") && o.contains("text");
}

QStringList itemRequests(const TestServer &Server, const QString &Path)
{
    QStringList q;
    for (const QJsonObject &r : Server.Requests(Path))
        q.append(r.value("query").toString());
    return q;
}

} // namespace

namespace {

// Sends a request that waits for a prompt, answers the prompt with Button
// and returns the prompt's text (empty when none came).
QString answerPromptOf(ScriptedPlayer &Player, QJsonObject Line, const QString &Kind, const QString &Button)
{
    static int nextId = 5000;
    const int id = ++nextId;
    Line.insert(QStringLiteral("id"), id);
    Player.Send(Line);
    QJsonObject prompt;
    if (!Player.WaitFor([&](const QJsonObject &o) { return o.contains("prompt") && o.value("kind") == Kind; },
                        &prompt))
        return {};
    Player.Request({{"op", "answer"}, {"prompt", prompt.value("prompt")}, {"button", Button}});
    Player.WaitFor([&](const QJsonObject &o) { return o.value("id").toInt(-1) == id; });
    return prompt.value("text").toString();
}

QString widgetText(ScriptedPlayer &Player, const char *Name)
{
    return Player.Result({{"op", "widget"}, {"name", Name}}).toObject().value("text").toString();
}

} // namespace

TEST(ControlProgram, PlaysTheExampleTestWithFaultsMovesHandsInAndShowsTheSummary)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    // The list fails once; item 2 fails on its first request.
    server.Route(QStringLiteral("/course/test-list.xml"),
                 QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>busy</html>"}},
                            QJsonObject{{"body_file", "course/test-list.xml"}}});
    server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", "2"}},
                 QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>busy</html>"}},
                            QJsonObject{{"body_file", "course/test2.xml"}}});
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
    QJsonObject prompt;
    ASSERT_TRUE(player.WaitFor(isPrompt, &prompt)) << player.Dump().toStdString();
    EXPECT_TRUE(prompt.value("text").toString().startsWith(QLatin1String("Trouble with your connection")));
    player.Send({{"id", 900}, {"op", "answer"}, {"prompt", prompt.value("prompt")}, {"button", "Retry"}});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Get("CurQuestion"), 1);
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "lblStats"}}).toObject().value("text"),
              QStringLiteral("This question is worth 2 pts"));
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "lblCurQuestion"}}).toObject().value("text"),
              QStringLiteral("1 of 3"));
    // The script reads the item's points and the title labels' places on the screen.
    const QJsonObject score = player.Result({{"op", "score"}}).toObject();
    EXPECT_EQ(score.value("item").toObject().value("index"), 0) << QJsonDocument(score).toJson().toStdString();
    EXPECT_EQ(score.value("item").toObject().value("points"), 2);
    const QJsonArray title = player.Result({{"op", "controls"}, {"name", "lblCurQuestion"}}).toArray();
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title.first().toObject().value("text"), QStringLiteral("1 of 3"));
    EXPECT_EQ(title.first().toObject().value("rect").toArray().size(), 4);

    // Item 2: the failure shows the load-error page, Try Again fetches it.
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
    EXPECT_TRUE(player.Visible("pnlLoadError"));
    EXPECT_EQ(player.Get("ProblemState"), QString());
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnTryAgainLoad"}}).value("ok"), true);
    for (int i = 0; i < 50 && player.Get("ProblemState") != QStringLiteral("waitinginput"); ++i)
        ;
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(player.Get("ExerciseId"), 2);
    // Back to item 1: it comes from its slot, not from the server.
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}).value("ok"), true);
    EXPECT_EQ(itemRequests(server, QStringLiteral("/course/test/item")),
              (QStringList{QStringLiteral("assignment=t4&item=1"), QStringLiteral("assignment=t4&item=2"),
                           QStringLiteral("assignment=t4&item=2")}));
    EXPECT_EQ(itemRequests(server, QStringLiteral("/course/test/results")),
              (QStringList{QStringLiteral("assignment=t4&item=1"), QStringLiteral("assignment=t4&item=2")}));

    // The page hands the test in: the summary page with its counts.
    EXPECT_EQ(player.Request({{"op", "advise"}}).value("ok"), true);
    player.Call("SubmitTest");
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }));
    EXPECT_EQ(player.Get("CurQuestion"), 0);
    EXPECT_EQ(player.Get("ReviewMode"), true);
    EXPECT_TRUE(player.Visible("frmTestSummary"));
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "fldQuestions"}}).toObject().value("text"), QStringLiteral("3"));
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "fldIncomplete"}}).toObject().value("text"), QStringLiteral("3"));
    EXPECT_TRUE(player.Visible("btnReviewTest"));
    // The page's second hand-in is refused and says why; nothing is posted.
    const qsizetype posts = server.Requests(QStringLiteral("/course/submit")).size();
    const QJsonObject again = player.Request({{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
    EXPECT_EQ(again.value("ok"), false);
    EXPECT_TRUE(again.value("error").toString().contains(QLatin1String("The test has already been handed in.")))
        << QJsonDocument(again).toJson().toStdString();
    EXPECT_EQ(server.Requests(QStringLiteral("/course/submit")).size(), posts);
    EXPECT_TRUE(player.Visible("frmTestSummary"));
    // Review Test with a page handler: the page decides, the summary stays.
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnReviewTest"}}).value("ok"), true);
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnReviewTest"); }));
    EXPECT_EQ(player.Get("CurQuestion"), 0);
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
}

// The example test's ten minutes on the script's clock: the time in the
// button bar, the warning two minutes before the end, the strip of question
// buttons, and the time-up hand-in that waits for a download held by the
// server when the limit comes.
TEST(ControlProgram, TimesTheExampleTestWarnsMovesWithTheStripAndHandsInAtTheLimit)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", "3"}},
                 QJsonArray{QJsonObject{{"body_file", "course/test3.xml"}, {"hold", true}}});
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Request({{"op", "advise"}}).value("ok"), true);
    const auto clock = [&player](int Ms) { return player.Request({{"op", "clock"}, {"ms", Ms}}).value("ok").toBool(); };
    ASSERT_TRUE(clock(500));
    EXPECT_TRUE(player.Visible("imgClock"));
    EXPECT_EQ(widgetText(player, "ClockText"), QStringLiteral("00:00:00 of 10 mins"));

    // The strip: three buttons between the arrows, the first one current.
    EXPECT_TRUE(player.Visible("frmLedraTestNav"));
    EXPECT_FALSE(player.Result({{"op", "widget"}, {"name", "btnLeft"}}).toObject().value("enabled").toBool());
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "NavButton2"}}).value("ok"), true);
    EXPECT_EQ(player.Get("CurQuestion"), 2);
    EXPECT_EQ(widgetText(player, "lblCurQuestion"), QStringLiteral("2 of 3"));
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnLeft"}}).value("ok"), true);
    EXPECT_EQ(player.Get("CurQuestion"), 1);

    // 8 minutes: the warning, once.
    ASSERT_TRUE(clock(479000));
    EXPECT_EQ(widgetText(player, "ClockText"), QStringLiteral("00:07:59 of 10 mins"));
    EXPECT_EQ(answerPromptOf(player, {{"op", "clock"}, {"ms", 1000}}, QStringLiteral("warning"), QStringLiteral("OK")),
              QStringLiteral("You have about 2 minutes before your time is up.  Click OK to continue. (Enter: OK)"));
    ASSERT_TRUE(clock(80000));
    EXPECT_EQ(widgetText(player, "ClockText"), QStringLiteral("00:09:20 of 10 mins"));

    // Question 3 is held by the server while the limit passes: no box
    // inside the download; the time-up comes on the first tick after it.
    // The release waits for the hold itself: the server logs the request
    // before its hold starts, and a release that comes between them is lost
    // (on a busy machine the download then waited for ever).
    player.Send({{"id", 7001}, {"op", "click"}, {"name", "btnEnd"}});
    ASSERT_TRUE(server.WaitForEvent(
        [](const QJsonObject &e) {
            return e.value("event") == QLatin1String("held") && e.value("path") == QLatin1String("/course/test/item");
        },
        60000))
        << player.Dump().toStdString();
    ASSERT_TRUE(clock(45000));
    server.Release(QStringLiteral("/course/test/item"));
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 7001; }));
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isPrompt(o)) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(player.Get("CurQuestion"), 3);
    EXPECT_EQ(answerPromptOf(player, {{"op", "clock"}, {"ms", 200}}, QStringLiteral("warning"), QStringLiteral("OK")),
              QStringLiteral("Your time is up.  Click OK to submit your test. (Enter: OK)"));
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }));
    EXPECT_EQ(player.Get("ReviewMode"), true);
    EXPECT_TRUE(player.Visible("frmTestSummary"));
    EXPECT_EQ(widgetText(player, "fldTimeSpent"), QStringLiteral("00:10:00"));
    EXPECT_FALSE(player.Visible("frmLedraTestNav"));
    EXPECT_FALSE(player.Visible("imgClock"));
    EXPECT_EQ(player.Get("TimeSpent"), 600);
    // The server took the hand-in as out of time, once (it logs the post a
    // moment after the player read its reply).
    auto handedIn = [](const QList<QJsonObject> &Posts) {
        return std::any_of(Posts.cbegin(), Posts.cend(), [](const QJsonObject &p) {
            return p.value("plain").toString().contains(QLatin1String("outoftime=yes"));
        });
    };
    QStringList outOfTime;
    for (const QJsonObject &p : server.AcceptedWhen(QStringLiteral("/course/submit"), handedIn, 60000))
        if (p.value("plain").toString().contains(QLatin1String("outoftime=yes")))
            outOfTime.append(p.value("query").toString());
    ASSERT_EQ(outOfTime.size(), 1);
    EXPECT_TRUE(outOfTime.first().contains(QLatin1String("rand=outoftime_"))) << outOfTime.first().toStdString();

    // Nothing more when the clock goes on.
    ASSERT_TRUE(clock(120000));
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isPrompt(o)) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(itemRequests(server, QStringLiteral("/course/test/item")),
              (QStringList{QStringLiteral("assignment=t4&item=1"), QStringLiteral("assignment=t4&item=2"),
                           QStringLiteral("assignment=t4&item=3")}));
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

// The clock replies the moment its line comes: the box its ticks open
// comes after the reply (the script answers it having read the reply), and
// a request written after the clock runs after its ticks.
TEST(ControlProgram, TheClockRepliesAtOnceAndTheBoxItsTicksOpenComesAfterTheReply)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    // A request waits its turn: the first item is shown and its clock runs.
    EXPECT_EQ(player.Get("CurQuestion"), 1);
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 500}}), QJsonValue::Null);
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 479000}}), QJsonValue::Null);
    EXPECT_EQ(widgetText(player, "ClockText"), QStringLiteral("00:07:59 of 10 mins"));

    // Eight minutes: the warning's box, and the clock's reply while it waits.
    player.Send({{"id", 7100}, {"op", "clock"}, {"ms", 1000}});
    QJsonObject box;
    ASSERT_TRUE(player.WaitFor(isPrompt, &box)) << player.Dump().toStdString();
    EXPECT_EQ(box.value("text"), QStringLiteral("You have about 2 minutes before your time is up.  Click OK to continue. (Enter: OK)"));
    QJsonObject reply;
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 7100; }, &reply, 10000))
        << "no reply while the box waits" << player.Dump().toStdString();
    EXPECT_EQ(reply.value("ok"), true);
    EXPECT_EQ(player.Request({{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}}).value("ok"), true);

    // Written at once, the clock and a request behind it: the request sees
    // the clock moved.
    player.SendRaw(QJsonDocument(QJsonObject{{"id", 7101}, {"op", "clock"}, {"ms", 80000}}).toJson(QJsonDocument::Compact)
                   + '\n'
                   + QJsonDocument(QJsonObject{{"id", 7102}, {"op", "widget"}, {"name", "ClockText"}})
                         .toJson(QJsonDocument::Compact)
                   + '\n');
    QJsonObject shown;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 7102; }, &shown))
        << player.Dump().toStdString();
    EXPECT_EQ(shown.value("result").toObject().value("text"), QStringLiteral("00:09:20 of 10 mins"));
    EXPECT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 7101; }));
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isPrompt(o)) << QJsonDocument(o).toJson().toStdString();
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

TEST(ControlProgram, PlaysTheExampleHomeworkAndAnExerciseListWithHeldAndFailedItems)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    // Item 2's review data is held past the time-out.
    server.Route(QStringLiteral("/course/hw/results"), QJsonObject{{"item", "2"}},
                 QJsonArray{QJsonObject{{"body", "<review/>"}, {"hold", true}, {"partial", 3}}});
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Get("CurQuestion"), 1);
    EXPECT_EQ(player.Get("ExerciseDisplayName"), QStringLiteral("Unit prices"));
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "lblStats"}}).toObject().value("text"),
              QStringLiteral("This question is worth 2 points"));
    EXPECT_TRUE(player.Visible("pnlArrowNav"));
    const int id = 1000;
    player.Send({{"id", id}, {"op", "put"}, {"name", "CurQuestion"}, {"value", 2}});
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) {
        return e.value("event") == QLatin1String("request") && e.value("path") == QLatin1String("/course/hw/results")
               && e.value("query").toString().endsWith(QLatin1String("item=2"));
    }));
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 59000}}), QJsonValue::Null);
    EXPECT_EQ(player.Result({{"op", "clock"}, {"ms", 2000}}), QJsonValue::Null);
    QJsonObject box;
    ASSERT_TRUE(player.WaitFor(isPrompt, &box)) << player.Dump().toStdString();
    EXPECT_TRUE(box.value("text").toString().startsWith(QLatin1String("Error encountered while attempting to read review data.")));
    player.Send({{"id", 901}, {"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}});
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == id; }))
        << player.Dump().toStdString();
    EXPECT_TRUE(player.Visible("pnlLoadError")) << "never shown as a fresh attempt";
    EXPECT_EQ(player.Get("ProblemState"), QString());
    // Back to item 1 and on to item 3.
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 3}}).value("ok"), true);
    EXPECT_EQ(player.Get("ExerciseDisplayName"), QStringLiteral("Simple interest"));
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}).value("ok"), true);
    EXPECT_EQ(itemRequests(server, QStringLiteral("/course/hw/item")).filter(QStringLiteral("item=1")).size(), 1)
        << "homework items are fetched once";

    // The same program loads an exercise list the page's script names.
    QFile list(QDir(site.dir.path()).filePath(QStringLiteral("course/list.xml")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("<navigation><ex id='101' sectionid='7' title='Unit prices'/><ex id='102' title='Percent change'/></navigation>");
    list.close();
    server.Route(QStringLiteral("/course/x"), QJsonObject{{"exerciseId", "101"}},
                 QJsonArray{QJsonObject{{"body_file", "course/hw1.xml"}}});
    server.Route(QStringLiteral("/course/x"), QJsonObject{{"exerciseId", "102"}},
                 QJsonArray{QJsonObject{{"status", 500}, {"body", "x"}}, QJsonObject{{"body_file", "course/hw2.xml"}}});
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "GetNavigationListURL"}, {"value", server.Url("/course/list.xml")}}).value("ok"), true);
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "GetExerciseURL"}, {"value", server.Url("/course/x")}}).value("ok"), true);
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "GetResultsURL"}, {"value", ""}}).value("ok"), true);
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "ServerParams"}, {"value", ""}}).value("ok"), true);
    player.Call("LoadProblem", {""});
    EXPECT_EQ(player.Get("ExerciseId"), 101);
    EXPECT_EQ(player.Get("SectionId"), 7);
    EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "lblCurrentEx1"}}).toObject().value("text"), QStringLiteral("Unit prices"));
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
    EXPECT_TRUE(player.Visible("pnlLoadError"));
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "btnTryAgainLoad"}}).value("ok"), true);
    for (int i = 0; i < 50 && player.Get("ProblemState") != QStringLiteral("waitinginput"); ++i)
        ;
    EXPECT_EQ(player.Get("ExerciseDisplayName"), QStringLiteral("Percent change"));
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}).value("ok"), true);
    EXPECT_EQ(itemRequests(server, QStringLiteral("/course/x")),
              (QStringList{QStringLiteral("exerciseId=101&sId=7"), QStringLiteral("exerciseId=102"),
                           QStringLiteral("exerciseId=102"), QStringLiteral("exerciseId=101&sId=7")}))
        << "exercise-list items are fetched on every visit";
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
}

TEST(ControlProgram, TheVariableInspectorOpensInPreviewOnEveryPathAndIsRefusedWhileRecording)
{
    Site site;
    QFile::copy(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/inspector.xml"),
                QDir(site.dir.path()).filePath(QStringLiteral("course/inspector.xml")));
    const QString params = QStringLiteral("<param name=\"Source\" value=\"inspector.xml\">"
                                          "<param name=\"EnableDiag\" value=\"true\">");
    site.Page(QStringLiteral("diag.html"), params);
    site.Page(QStringLiteral("recorded.html"), params + QStringLiteral("<param name=\"SubmitURL\" value=\"post\">"));
    TestServer server(site.dir.path());
    const auto rightClickMenu = [](ScriptedPlayer &P, int Downs) {
        EXPECT_EQ(P.Request({{"op", "click"}, {"name", "ProblemPanel"}, {"button", "right"}}).value("ok"), true);
        EXPECT_TRUE(P.Visible("PopupMenu1"));
        for (int i = 0; i < Downs; ++i)
            P.Request({{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Down"}});
    };
    {
        ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/diag.html"))});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();

        // The page's method.
        player.Call("ShowVarList");
        ASSERT_TRUE(player.Visible("FrmVarList")) << player.Dump().toStdString();
        EXPECT_EQ(widgetText(player, "FrmVarList"), QStringLiteral("Current Variable Values"));
        const QString grid = widgetText(player, "Grid");
        EXPECT_TRUE(grid.startsWith(QStringLiteral("Name\tValues\tCommon\tConstraints\tGroup\nA\t4\tyes\t")))
            << grid.toStdString();
        EXPECT_TRUE(grid.contains(QStringLiteral("\nF\t")));
        EXPECT_TRUE(widgetText(player, "memInputs").startsWith(QStringLiteral("Input Field: F\n")));
        EXPECT_TRUE(widgetText(player, "memMeta").contains(QStringLiteral("SourceId=")));
        EXPECT_TRUE(widgetText(player, "lvArrays") == QStringLiteral("ARR\t4,!!ERROR,7"));

        // An override: the first row, a new value, Enter; the problem is
        // redisplayed and the inspector refreshed with it.
        player.Result({{"op", "key"}, {"name", "edtValue"}, {"key", "Down"}});
        EXPECT_EQ(widgetText(player, "lblName"), QStringLiteral("A"));
        player.Result({{"op", "key"}, {"name", "edtValue"}, {"key", "Backspace"}});
        player.Result({{"op", "key"}, {"name", "edtValue"}, {"text", "9"}});
        player.Result({{"op", "key"}, {"name", "edtValue"}, {"key", "Enter"}});
        EXPECT_TRUE(widgetText(player, "Grid").contains(QStringLiteral("\nA\t9\tyes\t")))
            << widgetText(player, "Grid").toStdString();
        EXPECT_TRUE(widgetText(player, "memInputs").contains(QStringLiteral("Solutions\n9*")))
            << widgetText(player, "memInputs").toStdString();

        // As an author does it: select the row, type the new value (the
        // keys go to the value's edit, the first one replacing it), Enter.
        player.Result({{"op", "click"}, {"name", "Grid"}, {"item", 0}});
        EXPECT_EQ(widgetText(player, "lblName"), QStringLiteral("A"));
        player.Result({{"op", "key"}, {"text", "12"}});
        EXPECT_EQ(widgetText(player, "edtValue"), QStringLiteral("12"));
        player.Result({{"op", "key"}, {"key", "Enter"}});
        EXPECT_TRUE(widgetText(player, "Grid").contains(QStringLiteral("\nA\t12\tyes\t")))
            << widgetText(player, "Grid").toStdString();
        EXPECT_TRUE(widgetText(player, "memInputs").contains(QStringLiteral("Solutions\n12*")))
            << widgetText(player, "memInputs").toStdString();

        // The popup menu's "Show Variables" (Preferences, Show Variables, -, About).
        rightClickMenu(player, 2);
        player.Result({{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Enter"}});
        EXPECT_TRUE(player.Visible("FrmVarList"));

        // The preferences, OK: the problem shown is laid out again as it
        // stands, with the value the inspector gave it.
        rightClickMenu(player, 1);
        const QString prefs = answerPromptOf(player, {{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Enter"}},
                                             QStringLiteral("preferences"), QStringLiteral("OK"));
        EXPECT_TRUE(prefs.contains(QStringLiteral("Panel Separator Width: 1"))) << prefs.toStdString();
        EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
        EXPECT_TRUE(widgetText(player, "Grid").contains(QStringLiteral("\nA\t12\tyes\t")))
            << widgetText(player, "Grid").toStdString();

        // Once the page records results the open inspector closes.
        player.Result({{"op", "put"}, {"name", "SubmitURL"}, {"value", "post"}});
        EXPECT_FALSE(player.Visible("FrmVarList"));

        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(player.Finish(), 0);
        // The window state went to the program's private settings.
        QSettings state(player.ConfigPath() + QStringLiteral("/syrrix/Vostrel.ini"), QSettings::IniFormat);
        EXPECT_EQ(state.value(QStringLiteral("Halvenor/TFrmVarList/namewidth")).toString(), QStringLiteral("75"));
    }
    {
        ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/recorded.html"))});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();
        const QString refused = QStringLiteral("Answers can only be displayed during preview.");
        EXPECT_EQ(answerPromptOf(player, {{"op", "call"}, {"name", "ShowVarList"}, {"args", QJsonArray{}}},
                                 QStringLiteral("error"), QStringLiteral("OK")),
                  refused);
        rightClickMenu(player, 2);
        EXPECT_EQ(answerPromptOf(player, {{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Enter"}},
                                 QStringLiteral("error"), QStringLiteral("OK")),
                  refused);
        EXPECT_FALSE(player.Visible("FrmVarList"));
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(player.Finish(), 0);
    }
}

// A value typed into the inspector is the value, not its look: the page
// shows it in the variable's format as it shows every value of its own,
// and the inspector's list and the box above it show what the page shows.
TEST(ControlProgram, AValueTheInspectorOverridesShowsInTheVariablesFormat)
{
    Site site;
    QFile::copy(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/inspector-formats.xml"),
                QDir(site.dir.path()).filePath(QStringLiteral("course/formats.xml")));
    site.Page(QStringLiteral("diag.html"), QStringLiteral("<param name=\"Source\" value=\"formats.xml\">"
                                                          "<param name=\"EnableDiag\" value=\"true\">"));
    TestServer server(site.dir.path());
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/diag.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();
    player.Call("ShowVarList");
    ASSERT_TRUE(player.Visible("FrmVarList")) << player.Dump().toStdString();
    // The row of a variable in the inspector's list, and what it lists.
    const auto rowOf = [&](const QString &Name) {
        const QStringList rows = widgetText(player, "Grid").split(QLatin1Char('\n'));
        for (int r = 1; r < rows.size(); ++r)
            if (rows[r].section(QLatin1Char('\t'), 0, 0) == Name)
                return std::pair{r - 1, rows[r].section(QLatin1Char('\t'), 1, 1)};
        return std::pair{-1, QString()};
    };
    // The values drawn, before any override: the list shows what the page does.
    for (const char *name : {"PRICE", "TOTAL", "LOSS", "RATE", "COUNT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rowOf(QLatin1String(name)).second, widgetText(player, name));
    }
    EXPECT_EQ(widgetText(player, "LOSS"), QStringLiteral("$(2,500)"));
    EXPECT_EQ(widgetText(player, "TOTAL"), QStringLiteral("$1,234.50"));
    EXPECT_EQ(widgetText(player, "RATE"), QStringLiteral("0.25"));
    const struct {
        const char *Name, *Typed, *Shown;
    } cases[] = {
        {"PRICE", "50", "$50"},
        {"PRICE", "$84.", "$84"},
        {"PRICE", "2.6", "$3"},
        {"TOTAL", "84.", "$84.00"},
        {"TOTAL", "98765.4", "$98,765.40"},
        {"TOTAL", "-7.5", "\u2212$7.50"},
        {"LOSS", "-84", "$(84)"},
        {"LOSS", "1200", "$1,200"},
        {"RATE", "2.50", "2.5"},
        {"RATE", ".125", "0.13"},
        {"COUNT", "7.0", "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Typed);
        const int row = rowOf(QLatin1String(c.Name)).first;
        ASSERT_GE(row, 0) << widgetText(player, "Grid").toStdString();
        player.Result({{"op", "click"}, {"name", "Grid"}, {"item", row}});
        ASSERT_EQ(widgetText(player, "lblName"), QLatin1String(c.Name));
        player.Result({{"op", "key"}, {"text", c.Typed}});
        ASSERT_EQ(widgetText(player, "edtValue"), QLatin1String(c.Typed));
        player.Result({{"op", "key"}, {"key", "Enter"}});
        // The page sets a minus sign where the list writes a hyphen.
        const QString listed = QString::fromUtf8(c.Shown).replace(QChar(0x2212), QLatin1Char('-'));
        EXPECT_EQ(widgetText(player, c.Name), QString::fromUtf8(c.Shown));
        EXPECT_EQ(rowOf(QLatin1String(c.Name)).second, listed) << widgetText(player, "Grid").toStdString();
        // The row chosen again: the box above the list holds the value so.
        player.Result({{"op", "click"}, {"name", "Grid"}, {"item", row}});
        EXPECT_EQ(widgetText(player, "edtValue"), listed);
    }
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

// The player is told to close (a signal, as a time limit or a logout sends
// it) once the server holds the problem's download: the close stops the
// download rather than waiting for its time-out, a minute here.
TEST(ControlProgram, ClosingDuringADownloadStopsIt)
{
    Site site;
    site.Page(QStringLiteral("page.html"), QStringLiteral("<param name=\"Source\" value=\"held.xml\">"));
    TestServer server(site.dir.path());
    server.Route(QStringLiteral("/course/held.xml"),
                 QJsonArray{QJsonObject{{"body_file", "course/price-elasticity.xml"}, {"hold", true}, {"partial", 10}}});
    constexpr int timeOutSeconds = 60;
    QTemporaryDir config, system;
    QDir().mkpath(config.filePath(QStringLiteral("syrrix")));
    {
        QSettings s(config.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("players/timeout"), timeOutSeconds);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TARNWELL_PLAYER_PROGRAM), {QStringLiteral("--page"), server.Url(QStringLiteral("/course/page.html"))});
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); },
                                    timeOutSeconds * 1000))
        << p.readAllStandardError().toStdString();
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(2 * timeOutSeconds * 1000));
    EXPECT_LT(clock.elapsed(), timeOutSeconds * 1000 / 2) << "the close waited for the download's time-out";
    // Ended as the signal asks, nothing shown.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(p.exitCode(), SIGTERM);
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(errors.contains(QLatin1String("held.xml"))) << errors.toStdString();
}

namespace {

// The homework page on the local server, played by the program, and a
// folder for what it prints.
struct HomeworkToPrint {
    static TestServer &routed(AssignmentSite &Site, TestServer &Server)
    {
        Site.RouteItems(Server);
        Server.Results(QStringLiteral("/course/submit"));
        return Server;
    }
    AssignmentSite site;
    TestServer server{site.dir.path()};
    QTemporaryDir prints;
    ScriptedPlayer player{routed(site, server),
                          {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))}};
};

} // namespace

TEST(ControlProgram, PrintsTheCurrentProblemAndTheWholeHomeworkToPdfFiles)
{
    HomeworkToPrint h;
    TestServer &server = h.server;
    QTemporaryDir &prints = h.prints;
    ScriptedPlayer &player = h.player;
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    // Qt's printing library comes with the first printout, not with the
    // program.
    EXPECT_FALSE(player.HasLoaded("libQt6PrintSupport"));
    EXPECT_FALSE(player.HasLoaded("libtarnwell_print.so"));
    EXPECT_EQ(player.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);
    const qsizetype postsBefore = server.Requests(QStringLiteral("/course/submit")).size();

    // The whole homework in the preview: Print asks for a printer, as none
    // was chosen yet.
    const QString text = answerPromptOf(player,
                                        {{"op", "call"}, {"name", "PrintFull"},
                                         {"args", QJsonArray{QStringLiteral("preview,answersheet")}}},
                                        QStringLiteral("printpreview"), QStringLiteral("Print"));
    EXPECT_TRUE(text.contains(QLatin1String("Page 1 of"))) << text.toStdString();
    QJsonObject printer;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer))
        << player.Dump().toStdString();
    const QString allFile = printer.value("printer").toString();
    EXPECT_TRUE(player.HasLoaded("libtarnwell_print.so"));
    EXPECT_TRUE(player.HasLoaded("libQt6PrintSupport"));
    const QString all = pdfText(allFile);
    EXPECT_EQ(all.count(QLatin1Char('\f')), 2) << "two pages";
    // One page of problems and one of answers: each kind is numbered only
    // when it has more than one page.
    EXPECT_FALSE(all.contains(QLatin1String("Page "))) << all.toStdString();
    EXPECT_EQ(all.count(QLatin1String("Homework 3: prices and interest")), 2) << "the page's header on both pages";
    for (const char *t : {"A pack of 4 pens costs 6 dollars.", "A price rises from 80 to 100.",
                          "How much interest do 200 dollars earn"})
        EXPECT_TRUE(all.contains(QLatin1String(t))) << t << "\n" << all.toStdString();
    EXPECT_LT(all.indexOf(QLatin1String("A pack of 4 pens")), all.indexOf(QLatin1String("A price rises")));
    EXPECT_TRUE(all.contains(QLatin1String("3.")));
    // The items never opened recorded their progress while they were
    // collected, as the page has always seen.
    EXPECT_EQ(server.Requests(QStringLiteral("/course/submit")).size() - postsBefore, 2);
    // The current problem, after the print dialog the print folder answers:
    // a new file.
    player.Call("PrintProblem", {QStringLiteral("ItemText=3b.")});
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer));
    EXPECT_EQ(printer.value("question"), QStringLiteral("print"));
    EXPECT_NE(printer.value("printer").toString(), allFile);
    const QString single = pdfText(printer.value("printer").toString());
    EXPECT_EQ(single.count(QLatin1Char('\f')), 1) << "one page";
    EXPECT_TRUE(single.contains(QLatin1String("3b."))) << single.toStdString();
    EXPECT_TRUE(single.contains(QLatin1String("A pack of 4 pens costs 6 dollars.")));
    EXPECT_FALSE(single.contains(QLatin1String("A price rises")));

    // Each item came from the server once, also the one opened afterwards.
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
    const QStringList fetched = itemRequests(server, QStringLiteral("/course/hw/item"));
    for (const char *i : {"item=1", "item=2", "item=3"})
        EXPECT_EQ(fetched.filter(QLatin1String(i)).size(), 1) << i << " " << fetched.join(' ').toStdString();
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
    EXPECT_TRUE(QDir(player.TempFolder()).entryList({QStringLiteral("SYRX*")}, QDir::Dirs).isEmpty());
}

TEST(ControlProgram, ThePreviewClosesWithoutPrintingAndTheCallThatOpenedItReplies)
{
    // The preview of the current problem and of a whole homework: Close
    // ends it with nothing printed, and the call that opened it replies.
    HomeworkToPrint h;
    QTemporaryDir &prints = h.prints;
    ScriptedPlayer &player = h.player;
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);
    for (const char *method : {"PrintProblem", "PrintFull"}) {
        player.Send({{"id", 9100}, {"op", "call"}, {"name", method}, {"args", QJsonArray{QStringLiteral("preview")}}});
        QJsonObject preview;
        ASSERT_TRUE(player.WaitFor(
            [](const QJsonObject &o) { return o.contains("prompt") && o.value("kind") == QLatin1String("printpreview"); },
            &preview))
            << method << "\n" << player.Dump().toStdString();
        const QJsonArray buttons = preview.value("buttons").toArray();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Close"))) << method << " "
                                                                << QJsonDocument(buttons).toJson().toStdString();
        EXPECT_EQ(preview.value("default"), QStringLiteral("Print")) << method;
        player.Result({{"op", "answer"}, {"prompt", preview.value("prompt")}, {"button", "Close"}});
        QJsonObject reply;
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 9100; }, &reply))
            << method << "\n" << player.Dump().toStdString();
        EXPECT_EQ(reply.value("ok"), true) << method << " " << QJsonDocument(reply).toJson().toStdString();
        // Nothing asked for a printer, nothing was printed, and the player
        // takes the next request.
        EXPECT_TRUE(QDir(prints.path()).isEmpty()) << method;
        EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput")) << method;
    }
    EXPECT_FALSE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, nullptr, 0));
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(QDir(player.TempFolder()).entryList({QStringLiteral("SYRX*")}, QDir::Dirs).isEmpty());
}

TEST(ControlProgram, EachPrintoutIsAFileOfItsOwn)
{
    // The preview's Print after an earlier printout, and the Print that the
    // end of input presses in a preview left open, each ask for a printer:
    // a new file, named on a "printer" line of its own, and the earlier
    // printouts stay as they were printed.
    TestServer server;
    QTemporaryDir prints;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/sale-price.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);
    const auto answer = [&](const char *Text) {
        for (int i = 0; i < 3; ++i)
            player.Result({{"op", "key"}, {"name", "SALE"}, {"key", "Backspace"}});
        player.Result({{"op", "key"}, {"name", "SALE"}, {"text", Text}});
    };
    const QJsonObject preview{{"op", "call"}, {"name", "PrintProblem"}, {"args", QJsonArray{"preview"}}};
    QStringList files;
    for (const char *typed : {"111", "222"}) {
        answer(typed);
        answerPromptOf(player, preview, QStringLiteral("printpreview"), QStringLiteral("Print"));
        QJsonObject printer;
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer, 20000))
            << typed << "\n" << player.Dump().toStdString();
        files.append(printer.value("printer").toString());
    }
    answer("333");
    player.Send({{"id", 9200}, {"op", "call"}, {"name", "PrintProblem"}, {"args", QJsonArray{"preview"}}});
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("kind") == QLatin1String("printpreview"); }))
        << player.Dump().toStdString();
    EXPECT_EQ(player.Finish(), 0) << player.Dump().toStdString();
    QJsonObject printer;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer, 0))
        << "the end of input printed the preview\n" << player.Dump().toStdString();
    files.append(printer.value("printer").toString());

    EXPECT_EQ(QDir(prints.path()).entryList(QDir::Files).size(), 3);
    const char *typed[] = {"111", "222", "333"};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString text = pdfText(files[i]);
        for (qsizetype j = 0; j < files.size(); ++j)
            EXPECT_EQ(text.contains(QLatin1String(typed[j])), i == j)
                << files[i].toStdString() << " and " << typed[j] << ":\n" << text.toStdString();
    }
}

TEST(ControlProgram, ReviewDataHoldsWhatWasTypedSinceTheLastCheck)
{
    // The page reads the review data after the student typed, without a
    // check in between: the answers as they stand are written, and no try
    // is used for it.
    TestServer server;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();
    const QString saved = QStringLiteral("value=\"0.37\" name=\"S1\"");
    EXPECT_FALSE(player.Get("ReviewData").toString().contains(saved));
    player.Result({{"op", "key"}, {"name", "S1"}, {"text", "0.37"}});
    const QString review = player.Get("ReviewData").toString();
    EXPECT_TRUE(review.contains(saved)) << review.toStdString();
    EXPECT_TRUE(review.contains(QLatin1String("tries=\"0\""))) << review.toStdString();
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    // Reading it marks nothing: the field still takes the student's typing.
    player.Result({{"op", "key"}, {"name", "S1"}, {"text", "5"}});
    EXPECT_TRUE(player.Get("ReviewData").toString().contains(QLatin1String("value=\"0.375\" name=\"S1\"")));
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

TEST(ControlProgram, ALineOverTheLimitGetsOneReplyThatSaysItIsTooLong)
{
    TestServer server;
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Errors().toStdString();
    constexpr qsizetype limit = 16 * 1024 * 1024;
    // A request padded to the limit exactly is read; a longer line is
    // refused once, without an id, and what follows it is read.
    const auto padded = [](int Id, qsizetype Size) {
        QByteArray line = QStringLiteral(R"({"id":%1,"op":"get","name":"ProblemState","pad":")").arg(Id).toUtf8();
        line += QByteArray(Size - line.size() - 2, 'x') + "\"}";
        EXPECT_EQ(line.size(), Size);
        return line + '\n';
    };
    player.SendRaw(padded(1001, limit));
    QJsonObject reply;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id") == 1001; }, &reply))
        << player.Dump().toStdString();
    EXPECT_EQ(reply.value("result"), QStringLiteral("waitinginput"));
    // One byte over, and a line of 17 million bytes that comes in many
    // reads.
    player.SendRaw(padded(1002, limit + 1));
    player.SendRaw(padded(1003, 17000000));
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    QList<QJsonObject> refusals;
    for (const QJsonObject &o : player.Lines())
        if (o.contains("error"))
            refusals << o;
    ASSERT_EQ(refusals.size(), 2) << player.Dump().toStdString();
    for (const QJsonObject &o : refusals) {
        EXPECT_EQ(o.value("error"), QStringLiteral("line too long: a request line may hold at most 16777216 bytes (16 MB)"));
        EXPECT_EQ(o.value("id"), QJsonValue::Null);
    }
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

TEST(ControlProgram, TheTimeLimitClosesThePlayerWhileABoxNobodySeesWaits)
{
    // A test that warns as soon as it starts; nobody answers the box
    // offscreen, and the time limit still ends the run. The question left
    // is stored as the close always stores it.
    AssignmentSite site;
    {
        QFile list(QDir(site.dir.path()).filePath(QStringLiteral("course/test-list.xml")));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray text = list.readAll().replace("warninglimit=\"120\"", "warninglimit=\"600\"");
        list.close();
        ASSERT_TRUE(text.contains("warninglimit=\"600\"") && list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(text);
    }
    TestServer server(site.dir.path());
    site.RouteItems(server);
    const PlayerProgramSettings settings(server.MathServer());
    const PlayerRun r = RunPlayerToEnd(settings.Environment(),
                                       {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html")),
                                        QStringLiteral("--quit-after"), QStringLiteral("6000")},
                                       60000);
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.contains(QLatin1String("player: --quit-after closed the box \"Warning\": You have about 10 "
                                                "minutes before your time is up.")))
        << r.Errors.toStdString();
    EXPECT_FALSE(server.Requests(QStringLiteral("/course/submit")).isEmpty());
}

namespace {

bool isEvent(const QJsonObject &o, const char *Name)
{
    return o.value("event") == QLatin1String(Name);
}

// The bodies of the records posted to the example pages' /course/submit,
// in order (a test's are plain text).
QStringList postedBodies(const TestServer &Server)
{
    QStringList bodies;
    for (const QJsonObject &p : Server.Requests(QStringLiteral("/course/submit")))
        bodies.append(p.value("plain").toString().isEmpty() ? p.value("body").toString()
                                                            : p.value("plain").toString());
    return bodies;
}

// Answers the example's first homework item (hw1) and checks it; the boxes
// the check shows are answered with their default buttons and returned.
QStringList solveUnitPrices(ScriptedPlayer &Player)
{
    Player.Result({{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
    Player.Result({{"op", "key"}, {"name", "A2"}, {"text", "15"}});
    static int nextId = 7000;
    const int id = ++nextId;
    Player.Send({{"id", id}, {"op", "click"}, {"name", "btnCheckAnswer"}});
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!Player.WaitFor([&](const QJsonObject &l) { return isPrompt(l) || l.value("id").toInt(-1) == id; }, &o)) {
            ADD_FAILURE() << "no reply to the check\n" << Player.Dump().toStdString();
            return boxes;
        }
        if (!isPrompt(o))
            return boxes;
        boxes.append(o.value("text").toString());
        Player.Request({{"op", "answer"}, {"prompt", o.value("prompt")}, {"button", o.value("default")}});
    }
}

} // namespace

// The page loads a problem of its own (Source, no list) after an
// assignment: it is a new attempt, recorded and posted as one, whatever the
// assignment before left (a hand-in, the item the student was on).
TEST(ControlProgram, AProblemThePageLoadsAfterAnAssignmentIsANewAttempt)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    const QString problem = server.Url(QStringLiteral("/course/hw1.xml"));
    {
        // After a test handed in: an exercise, recorded when it is done.
        ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        EXPECT_EQ(player.Request({{"op", "advise"}}).value("ok"), true);
        player.Call("SubmitTest");
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return isEvent(o, "OnSubmitTest"); }));
        EXPECT_EQ(player.Get("ReviewMode"), true);
        // The student types now: the page stops listening to the keys.
        EXPECT_EQ(player.Request({{"op", "unadvise"}}).value("ok"), true);
        const qsizetype before = postedBodies(server).size();
        player.Result({{"op", "put"}, {"name", "GetNavigationListURL"}, {"value", ""}});
        player.Result({{"op", "put"}, {"name", "GetResultsURL"}, {"value", ""}});
        player.Call("LoadProblem", {problem});
        EXPECT_EQ(player.Get("ReviewMode"), false);
        EXPECT_FALSE(player.Visible("frmTestSummary"));
        EXPECT_FALSE(player.Visible("frmLedraTestNav"));
        solveUnitPrices(player);
        EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("complete"));
        const QStringList bodies = postedBodies(server);
        EXPECT_EQ(bodies.size(), before + 1) << "the done exercise was recorded";
        const QString body = bodies.size() > before ? bodies.last() : QString();
        EXPECT_TRUE(body.contains(QLatin1String("&exerciseId=-1&"))) << body.toStdString();
        EXPECT_TRUE(body.contains(QLatin1String("&result=1&"))) << body.toStdString();
        // The page hands in nothing more: there is no test.
        const QJsonObject submit = player.Request({{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
        EXPECT_FALSE(submit.value("ok").toBool());
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(player.Finish(), 0);
    }
    {
        // After homework, on its second item, the page's results address
        // left as the list had it: that address holds the items' review
        // data, none of which is the new problem's. It reads none and is
        // posted as the page's one problem, not as an item of that homework.
        ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
        EXPECT_EQ(widgetText(player, "lblCurQuestion"), QStringLiteral("2 of 3"));
        const qsizetype reads = server.Requests(QStringLiteral("/course/hw/results")).size();
        const qsizetype before = postedBodies(server).size();
        player.Result({{"op", "put"}, {"name", "GetNavigationListURL"}, {"value", ""}});
        player.Call("LoadProblem", {problem});
        EXPECT_EQ(server.Requests(QStringLiteral("/course/hw/results")).size(), reads);
        EXPECT_FALSE(player.Visible("lblCurQuestion"));
        EXPECT_FALSE(player.Visible("pnlArrowNav"));
        solveUnitPrices(player);
        EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("complete"));
        const QStringList bodies = postedBodies(server);
        ASSERT_EQ(bodies.size(), before + 1) << "the done exercise was recorded";
        EXPECT_FALSE(bodies.last().contains(QLatin1String("item="))) << bodies.last().toStdString();
        EXPECT_TRUE(bodies.last().contains(QLatin1String("&exerciseId=-1&"))) << bodies.last().toStdString();
        EXPECT_TRUE(bodies.last().contains(QLatin1String("&result=1&"))) << bodies.last().toStdString();
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(player.Finish(), 0);
    }
}

// The page loads a problem of its own while the student has typed work on
// a homework item and not checked it: the item is recorded with that work
// (once, as in progress) before it goes, as leaving it by the arrows records
// it, and then the page's problem plays.
TEST(ControlProgram, APageLoadRecordsTheUncheckedWorkOfTheHomeworkItemShown)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    player.Result({{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
    const qsizetype before = postedBodies(server).size();
    player.Result({{"op", "put"}, {"name", "GetNavigationListURL"}, {"value", ""}});
    player.Call("LoadProblem", {server.Url(QStringLiteral("/course/price-elasticity.xml"))});
    const QStringList bodies = postedBodies(server);
    ASSERT_EQ(bodies.size(), before + 1) << "the item left was not recorded";
    const QString body = QUrl::fromPercentEncoding(bodies.last().toUtf8());
    EXPECT_TRUE(body.contains(QLatin1String("&item=1&"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("&state=1"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("value=\"1.5\" name=\"A1\""))) << body.toStdString();
    // The page's problem is shown.
    EXPECT_TRUE(player.Visible("S1"));
    EXPECT_FALSE(player.Visible("A1"));
    EXPECT_FALSE(player.Visible("pnlArrowNav"));
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
}

// The preferences (diagnostics on) during a test: OK lays the item shown out
// again with its answers; it is not read again from its file (which went
// once the item was read), and nothing is recorded for it.
TEST(ControlProgram, PreferencesApplyToTheTestItemShownAndKeepItsAnswers)
{
    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    ScriptedPlayer player(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html")),
                                   QStringLiteral("--param"), QStringLiteral("EnableDiag=true")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    player.Result({{"op", "key"}, {"name", "A1"}, {"text", "20"}});
    const qsizetype posts = server.Requests(QStringLiteral("/course/submit")).size();
    const qsizetype fetched = server.Requests(QStringLiteral("/course/test/item")).size();
    EXPECT_EQ(player.Request({{"op", "click"}, {"name", "ProblemPanel"}, {"button", "right"}}).value("ok"), true);
    ASSERT_TRUE(player.Visible("PopupMenu1"));
    player.Request({{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Down"}});
    const QString prefs = answerPromptOf(player, {{"op", "key"}, {"name", "PopupMenu1"}, {"key", "Enter"}},
                                         QStringLiteral("preferences"), QStringLiteral("OK"));
    EXPECT_TRUE(prefs.contains(QStringLiteral("Panel Separator Width: 1"))) << prefs.toStdString();
    EXPECT_FALSE(player.Visible("pnlLoadError")) << player.Dump().toStdString();
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(widgetText(player, "A1"), QStringLiteral("20"));
    EXPECT_EQ(player.Get("CurQuestion"), 1);
    EXPECT_EQ(server.Requests(QStringLiteral("/course/submit")).size(), posts) << "nothing recorded";
    EXPECT_EQ(server.Requests(QStringLiteral("/course/test/item")).size(), fetched) << "nothing fetched again";
    // The item is stored with that answer when the student leaves it.
    EXPECT_EQ(player.Request({{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
    const QList<QJsonObject> stored = server.Requests(QStringLiteral("/course/submit"));
    ASSERT_EQ(stored.size(), posts + 1);
    EXPECT_TRUE(QUrl::fromPercentEncoding(stored.last().value("plain").toString().toUtf8())
                    .contains(QLatin1String("value=\"20\" name=\"A1\"")))
        << stored.last().value("plain").toString().toStdString();
    EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(player.Finish(), 0);
    EXPECT_TRUE(player.TempFiles().isEmpty()) << player.TempFiles().join(' ').toStdString();
}

// The status line of an unfinished exercise: played again from its review
// data it goes on with its step's usual instruction; only a homework the
// page shows for review says that an item was not completed.
TEST(ControlProgram, OnlyAReviewedHomeworkSaysAnUnfinishedItemWasNotCompleted)
{
    const QString instruction =
        QStringLiteral("Enter any number or expression in the edit field, then press Enter or click Check Answer.");
    const auto status = [](ScriptedPlayer &P) {
        return P.Result({{"op", "widget"}, {"name", "lblStatus"}}).toObject().value("text").toString();
    };
    TestServer mathServer;
    QTemporaryDir folder;
    const QString review = folder.filePath(QStringLiteral("review.xml"));
    const QString problem = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/sale-price.xml");
    {
        ScriptedPlayer player(mathServer, {QStringLiteral("--review-data"), review, problem});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        act(player, {{"op", "key"}, {"name", "SALE"}, {"text", "1"}});
        act(player, {{"op", "click"}, {"name", "btnCheckAnswer"}});
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(player.Finish(), 0);
    }
    {
        ScriptedPlayer player(mathServer, {QStringLiteral("--review-data"), review, problem});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        EXPECT_EQ(player.Result({{"op", "widget"}, {"name", "SALE"}}).toObject().value("text"), QStringLiteral("1"));
        EXPECT_EQ(status(player), instruction);
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    }

    AssignmentSite site;
    TestServer server(site.dir.path());
    site.RouteItems(server);
    for (const bool reviewed : {false, true}) {
        SCOPED_TRACE(reviewed);
        QStringList arguments{QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))};
        if (reviewed)
            arguments << QStringLiteral("--param") << QStringLiteral("ReviewMode=true");
        ScriptedPlayer player(server, arguments);
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        if (reviewed)
            EXPECT_EQ(status(player), QStringLiteral("This exercise has not been completed."));
        else
            EXPECT_NE(status(player), QStringLiteral("This exercise has not been completed."));
        EXPECT_EQ(player.Request({{"op", "quit"}}).value("ok"), true);
    }
}

// A player on show, in the window that has the keys, reads Active as true
// from its start, as the page author's reference says.
TEST(ControlProgram, APlayerOnShowReadsActive)
{
    TestServer server;
    ScriptedPlayer p(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/sale-price.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(p.Get("Active"), QJsonValue(true)) << p.Dump().toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

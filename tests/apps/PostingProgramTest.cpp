// The player program posting an assignment's results as a page's script
// drives it: started on the example test's page from the local test server
// (results, graph, grade and header endpoints, faults injected there) with
// --script --manual-clock, the retry windows answered on the channel, held
// replies timed out by the channel's clock. Nothing stands in for a part of
// the player.
#include "apps/ScriptedPlayer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <algorithm>

namespace {

constexpr int TimeOut = 5;

// The example test on the server, its page recording to /submit.
struct PostingSite {
    PostingSite()
    {
        const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
        for (const QString &f : examples.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(examples.filePath(f), QDir(dir.path()).filePath(f));
        QFile page(QDir(dir.path()).filePath(QStringLiteral("test.html")));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><object id='player'>"
                   "<param name='GetNavigationListURL' value='test-list.xml'>"
                   "<param name='GetExerciseURL' value='t/item'><param name='GetResultsURL' value='t/results'>"
                   "<param name='SubmitURL' value='submit'><param name='ServerParams' value='a=1'>"
                   "</object></body></html>");
    }
    QTemporaryDir dir;
};

struct PostingRun {
    PostingRun()
        : server(site.dir.path())
    {
        server.Results(QStringLiteral("/submit"));
        for (int i = 1; i <= 3; ++i)
            server.Route(QStringLiteral("/t/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("test%1.xml").arg(i)}}});
        server.Route(QStringLiteral("/t/results"), QJsonArray{QJsonObject{{"body", ""}}});
        player = std::make_unique<ScriptedPlayer>(
            server, QStringList{QStringLiteral("--page"), server.Url(QStringLiteral("/test.html"))}, TimeOut);
        EXPECT_TRUE(player->WaitFor(isReady)) << player->Errors().toStdString();
        player->Result({{"op", "advise"}});
    }
    // Sends a request and serves what comes until its reply: prompts are
    // answered by Answer (by kind and text), a held reply is timed out on the
    // program's clock. The reply.
    QJsonObject Serve(QJsonObject Request, const std::function<QString(const QJsonObject &)> &Answer)
    {
        const int id = 100000 + ++next;
        Request.insert(QStringLiteral("id"), id);
        player->Send(Request);
        QDeadlineTimer deadline(60000);
        // A reply held by the server, or a transfer that stalls otherwise
        // (a connection reset can leave Qt waiting), ends at the time-out.
        QElapsedTimer quiet;
        quiet.start();
        while (!deadline.hasExpired()) {
            const bool held = server.HeldSoFar() > holds;
            if (held || quiet.elapsed() > 10000) {
                holds += held;
                quiet.restart();
                player->Send({{"id", 900000 + holds}, {"op", "clock"}, {"ms", (TimeOut + 1) * 1000}});
                ticks += (TimeOut + 1) * 1000;
            }
            QJsonObject line;
            if (!player->WaitFor(
                    [&](const QJsonObject &o) {
                        return o.contains("prompt") || o.value("id").toInt() == id || o.contains("event");
                    },
                    &line, 20))
                continue;
            quiet.restart();
            if (line.contains("event")) {
                events.append(line);
            } else if (line.contains("prompt")) {
                prompts.append(line);
                player->Send({{"id", 800000 + ++next},
                              {"op", "answer"},
                              {"prompt", line.value("prompt")},
                              {"button", Answer(line)}});
            } else {
                return line;
            }
        }
        ADD_FAILURE() << "no reply to " << QJsonDocument(Request).toJson().toStdString() << player->Dump().toStdString();
        return {};
    }
    int Count(const char *Event) const
    {
        int n = 0;
        for (const QJsonObject &e : events)
            n += e.value("event").toString() == QLatin1String(Event);
        return n;
    }
    void Clock(qint64 Ms)
    {
        player->Result({{"op", "clock"}, {"ms", Ms}});
        ticks += Ms;
    }

    PostingSite site;
    TestServer server;
    std::unique_ptr<ScriptedPlayer> player;
    QList<QJsonObject> events, prompts;
    int next = 0, holds = 0;
    // The program's manual clock.
    qint64 ticks = 1000;
};

QString defaultButton(const QJsonObject &Prompt)
{
    return Prompt.value("default").toString();
}

QString rand(const QJsonObject &Request)
{
    return QUrlQuery(Request.value("query").toString()).queryItemValue(QStringLiteral("rand"));
}

} // namespace

TEST(PostingProgram, ResultsTheirRetriesAndTheHandIn)
{
    PostingRun r;
    const QJsonObject call{{"op", "call"}, {"name", "StoreQuestion"}};
    // Taken at once: scrambled on the wire, OnResultsPosted.
    r.Clock(2000);
    EXPECT_TRUE(r.Serve(call, defaultButton).value("ok").toBool());
    QList<QJsonObject> posts = r.server.Requests(QStringLiteral("/submit"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].value("plain").toString().startsWith(QLatin1String("a=1&&duration=2&item=1&correct=-1&data=")));
    EXPECT_EQ(posts[0].value("headers").toObject().value("Content-Type").toString(), QStringLiteral("application/x-binary"));
    EXPECT_EQ(rand(posts[0]), QStringLiteral("1_3000"));
    EXPECT_EQ(r.Count("OnResultsPosted"), 1);

    // A server that fails: Retry, Try Later, the final notice; nothing posted.
    r.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"status", 503}, {"body", "busy"}}});
    QStringList answers{QStringLiteral("Retry"), QStringLiteral("Try Later"), QStringLiteral("Close")};
    // The page hears that the answers were not stored, and why.
    const QJsonObject failed = r.Serve(call, [&](const QJsonObject &) { return answers.takeFirst(); });
    EXPECT_FALSE(failed.value("ok").toBool()) << QJsonDocument(failed).toJson().toStdString();
    EXPECT_TRUE(failed.value("error").toString().startsWith(QLatin1String("The answers of the question were not stored")))
        << failed.value("error").toString().toStdString();
    EXPECT_TRUE(failed.value("error").toString().contains(QLatin1String("/submit")))
        << failed.value("error").toString().toStdString();
    ASSERT_EQ(r.prompts.size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(r.prompts[i].value("kind").toString(), QStringLiteral("server retry"));
        EXPECT_EQ(r.prompts[i].value("title").toString(), QStringLiteral("Communication Error."));
        EXPECT_EQ(r.prompts[i].value("buttons").toArray(), (QJsonArray{"Try Later", "Retry"}));
        EXPECT_EQ(r.prompts[i].value("default").toString(), QStringLiteral("Retry"));
    }
    EXPECT_EQ(r.prompts[2].value("kind").toString(), QStringLiteral("server retry final"));
    EXPECT_TRUE(r.prompts[2].value("text").toString().startsWith(QLatin1String("CLOSE ASSIGNMENT")));
    EXPECT_EQ(r.server.Requests(QStringLiteral("/submit")).size(), 3);
    EXPECT_EQ(r.Count("OnResultsPosted"), 1);
    EXPECT_EQ(r.server.AcceptedAtLeast(1).size(), 1);

    // A reply held past the time-out is a failed try; Retry gets through.
    r.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}, QJsonObject{{"body", "OK"}}});
    r.prompts.clear();
    EXPECT_TRUE(r.Serve(call, defaultButton).value("ok").toBool());
    EXPECT_EQ(r.holds, 1);
    ASSERT_EQ(r.prompts.size(), 1);
    EXPECT_EQ(r.prompts[0].value("kind").toString(), QStringLiteral("server retry"));
    EXPECT_EQ(r.Count("OnResultsPosted"), 2);
    EXPECT_EQ(r.server.AcceptedAtLeast(2).size(), 2);

    // Handed in elsewhere: the handed-in page, reviewing and printing off.
    r.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "ERROR:HANDEDIN"}}});
    r.prompts.clear();
    const QJsonObject refused = r.Serve({{"op", "call"}, {"name", "SubmitTest"}}, defaultButton);
    EXPECT_FALSE(refused.value("ok").toBool()) << QJsonDocument(refused).toJson().toStdString();
    EXPECT_EQ(refused.value("error").toString(),
              QStringLiteral("The test was not handed in: the test was handed in elsewhere."));
    if (r.Count("OnSubmitTest") == 0)
        EXPECT_TRUE(
            r.player->WaitFor([](const QJsonObject &o) { return o.value("event").toString() == "OnSubmitTest"; }))
            << r.player->Dump().toStdString();
    EXPECT_TRUE(r.prompts.isEmpty());
    EXPECT_FALSE(r.player->Get("AllowReview").toBool());
    EXPECT_FALSE(r.player->Get("ShowPrint").toBool());
    EXPECT_EQ(r.player->Get("CurQuestion").toInt(), 0) << "the summary page";
    EXPECT_EQ(r.Count("OnResultsPosted"), 2);
    EXPECT_EQ(r.player->Finish(), 0);
}

TEST(PostingProgram, NoResultIsLost)
{
    // Records of test items through the channel against a server failing a
    // seeded share of the tries in every way it can; the windows answered
    // Retry or Try Later at random. Saved exactly when the server took it.
    PostingRun r;
    r.server.Faults(QStringLiteral("/submit"), 4, 0.35);
    QRandomGenerator rng(52);
    const QJsonObject call{{"op", "call"}, {"name", "StoreQuestion"}};
    QMap<qint64, bool> saved;
    for (int i = 0; i < 200; ++i) {
        r.Clock(1000);
        const qint64 ticks = r.ticks;
        const int posted = r.Count("OnResultsPosted");
        const qsizetype promptsBefore = r.prompts.size();
        const QJsonObject reply = r.Serve(call, [&](const QJsonObject &p) {
            if (p.value("kind").toString() == QLatin1String("server retry") && rng.bounded(4) == 0)
                return QStringLiteral("Try Later");
            return defaultButton(p);
        });
        const bool s = r.Count("OnResultsPosted") == posted + 1;
        saved[ticks] = s;
        // The page hears what happened: done exactly when saved.
        ASSERT_EQ(reply.value("ok").toBool(), s) << "record " << i << ": " << QJsonDocument(reply).toJson().toStdString();
        const bool final = r.prompts.size() > promptsBefore
                           && r.prompts.last().value("kind").toString() == QLatin1String("server retry final");
        ASSERT_EQ(final, !s) << "record " << i;
    }
    // The server logs the last posts a moment after the player read their
    // replies: wait for as many as the player counted saved.
    const qsizetype savedCount = std::count(saved.cbegin(), saved.cend(), true);
    QMap<qint64, int> accepted;
    for (const QJsonObject &p : r.server.AcceptedAtLeast(savedCount, 10000, QStringLiteral("/submit")))
        ++accepted[rand(p).section(QLatin1Char('_'), -1).toLongLong()];
    int count = 0;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        EXPECT_EQ(accepted.value(it.key()), it.value() ? 1 : 0) << "record at " << it.key();
        count += it.value();
    }
    EXPECT_EQ(accepted.size(), count) << "no post the player did not make";
    EXPECT_GT(r.holds, 0);
    EXPECT_GT(count, 100);
    EXPECT_LT(count, 200);
}

// The player program waiting for its downloads: a load that takes longer
// than a moment says what it loads until it ends, and each failed download
// of an item, of review data or of a list is one line in the player's words
// (no Qt line of a reply finished twice). The close during a hanging
// download is played on a real display (tests/display, close_while_loading).
#include "apps/PlayerProgram.h"
#include "apps/ScriptedPlayer.h"

#include <QDir>
#include <QFile>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// What the script channel lists of the named control; empty when none.
QJsonObject controlOf(ScriptedPlayer &P, const char *Name)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", Name}}).toArray();
    return found.isEmpty() ? QJsonObject{} : found.first().toObject();
}

} // namespace

// A problem whose server holds its reply: once the load has taken a moment
// the panel and the title say what loads (read while the load waits), and
// when the reply comes the word goes and the problem is shown.
TEST(DownloadsProgram, ALoadThatTakesAMomentSaysWhatItLoadsUntilItEnds)
{
    TestServer server(Examples);
    server.Route(QStringLiteral("/held.xml"), QJsonArray{QJsonObject{{"body_file", "sale-price.xml"}, {"hold", true}}});
    ScriptedPlayer p(server, {Examples + QStringLiteral("pie-gaps.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_FALSE(controlOf(p, "lblLoading").value("visible").toBool()) << "nothing loads";
    const QString held = server.Url(QStringLiteral("/held.xml"));
    p.Send({{"id", 77}, {"op", "call"}, {"name", "LoadProblem"}, {"args", QJsonArray{held}}});
    ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); }));
    QJsonObject word;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !(word = controlOf(p, "lblLoading")).value("visible").toBool())
        QThread::msleep(50);
    EXPECT_TRUE(word.value("visible").toBool()) << p.Dump().toStdString();
    EXPECT_EQ(word.value("text").toString(), QStringLiteral("Loading %1 ...").arg(held));
    EXPECT_EQ(controlOf(p, "ControlWindow").value("title").toString(), QStringLiteral("Tarnwell - Loading ") + held);

    server.Release(QStringLiteral("/held.xml"));
    QJsonObject reply;
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == 77; }, &reply));
    EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
    EXPECT_FALSE(controlOf(p, "lblLoading").value("visible").toBool());
    EXPECT_EQ(controlOf(p, "ControlWindow").value("title").toString(), QStringLiteral("Tarnwell - Sale price"));
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// A failed download of an assignment's item, of its review data and of a
// list whose server announces more than the player takes: one line each in
// the player's words, and nothing of Qt's.
TEST(DownloadsProgram, EachFailedItemReviewDataOrListDownloadIsOneLineInThePlayersWords)
{
    QTemporaryDir site;
    QDir().mkpath(site.filePath(QStringLiteral("course")));
    const QDir examples(Examples + QStringLiteral("assignments"));
    for (const QString &f : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(f), site.filePath(QStringLiteral("course/") + f));
    TestServer server(site.path());
    for (int i = 1; i <= 3; ++i) {
        const QJsonObject item{{"item", QString::number(i)}};
        server.Route(QStringLiteral("/course/test/item"), item,
                     QJsonArray{QJsonObject{{"status", 404}, {"body", "<html>gone</html>"}}});
        server.Route(QStringLiteral("/course/hw/item"), item,
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw%1.xml").arg(i)}}});
    }
    server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
    server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"status", 500}, {"body", "busy"}}});
    server.Route(QStringLiteral("/course/lying-list.xml"),
                 QJsonArray{QJsonObject{{"body_file", "course/test-list.xml"}, {"length", 200000000}}});
    const QString testItem = server.Url(QStringLiteral("/course/test/item?assignment=t4&item=1"));
    const QString results = server.Url(QStringLiteral("/course/hw/results?assignment=hw3&item=1"));
    const QString list = server.Url(QStringLiteral("/course/lying-list.xml"));
    const struct {
        QStringList Args;
        QStringList Said;
    } cases[] = {
        {{"--page", server.Url("/course/test.html")},
         {"[Error] The download of " + testItem + " failed: the server has no such file."}},
        {{"--page", server.Url("/course/homework.html")},
         {"[Error] Error encountered while attempting to read review data. The download of " + results
          + " failed: the transfer broke off, the server gave an error, or the reply was larger than the player "
            "takes."}},
        {{"--param", "GetNavigationListURL=" + list},
         {"[Warning] Trouble with your connection is preventing communication with the server at this time. Please "
          "check your Internet connection, and then click Retry to try again.",
          "[Error] The download of " + list
              + " failed: the transfer broke off, the server gave an error, or the reply was larger than the player "
                "takes."}},
    };
    const PlayerProgramSettings settings(server.MathServer(), 5);
    for (const auto &c : cases) {
        const PlayerRun r = RunPlayerToEnd(settings.Environment(), c.Args + QStringList{"--quit-after", "30000"}, 60000);
        const std::string what = c.Args.join(' ').toStdString() + "\n" + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, 1) << what;
        EXPECT_EQ(r.Errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.Said) << what;
    }
}

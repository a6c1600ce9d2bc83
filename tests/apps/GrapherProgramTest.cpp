// The stand-alone grapher and the graph upload reached as a student reaches
// them, through the player program and its script channel: a page with
// StandAloneGrapher shows the grapher in place of a problem; the homework
// page with an EmailGraphURL offers the Grapher button, whose window's File,
// E-mail posts the graph's picture to the local server and fires
// OnEmailGraph with the name the server gave it.
#include "ScriptedPlayer.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

bool isEvent(const QJsonObject &o, const char *Name)
{
    return o.value("event") == QLatin1String(Name);
}

QJsonObject menu(const char *Bar, const QStringList &Path)
{
    return {{"op", "menu"}, {"name", Bar}, {"path", QJsonArray::fromStringList(Path)}};
}

// The graph posts: one POST with a GIF picture as its body.
void expectOneGifPost(const TestServer &Server, const QString &Path)
{
    const QList<QJsonObject> posts = Server.Requests(Path);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value("method").toString(), QStringLiteral("POST"));
    EXPECT_TRUE(posts[0].value("body").toString().startsWith(QLatin1String("GIF8")));
    EXPECT_EQ(posts[0].value("headers").toObject().value("Content-Type").toString(),
              QStringLiteral("application/x-binary"));
}

} // namespace

TEST(GrapherProgram, TheGrapherPageShowsTheGrapherInPlaceAndItsEmailPostsThePicture)
{
    TestServer server;
    server.Route(QStringLiteral("/graphs"), QJsonArray{QJsonObject{{"body", "OK\r\nmy-graph.gif"}}});
    ScriptedPlayer player(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/grapher.html"), QStringLiteral("--param"),
                                   QStringLiteral("EmailGraphURL=") + server.Url(QStringLiteral("/graphs"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_TRUE(player.Visible("StandAloneGrapher"));
    // The window names what it shows, as it names a problem.
    const QJsonArray window = player.Result({{"op", "controls"}, {"name", "ControlWindow"}}).toArray();
    ASSERT_EQ(window.size(), 1) << player.Dump().toStdString();
    EXPECT_EQ(window[0].toObject().value("title").toString(), QStringLiteral("Tarnwell - Grapher"));
    EXPECT_TRUE(player.Visible("MenuBar1"));
    EXPECT_FALSE(player.Visible("ProblemPanel")) << "the grapher takes the panel's place";
    EXPECT_FALSE(player.Visible("btnClose")) << "embedded, it cannot be closed";
    EXPECT_FALSE(player.Request({{"op", "widget"}, {"name", "lblNoGrapher"}}).value("ok").toBool());
    EXPECT_FALSE(player.Request(menu("MenuBar1", {"File", "Close"})).value("ok").toBool());
    EXPECT_TRUE(server.Requests().isEmpty()) << "nothing is downloaded";
    EXPECT_EQ(player.Get("ProblemState"), QString());

    EXPECT_EQ(player.Result({{"op", "advise"}}), QJsonValue::Null);
    EXPECT_EQ(player.Result(menu("MenuBar1", {"File", "E-mail"})), QJsonValue::Null);
    QJsonObject emailed;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return isEvent(o, "OnEmailGraph"); }, &emailed))
        << player.Dump().toStdString();
    EXPECT_EQ(emailed.value("args").toArray(), QJsonArray{QStringLiteral("my-graph.gif")});
    expectOneGifPost(server, QStringLiteral("/graphs"));

    // A failing server: three tries behind the Retry box, then the final
    // message and the grapher's own error; no event.
    server.Route(QStringLiteral("/graphs"), QJsonArray{QJsonObject{{"status", 500}, {"body", "no"}}});
    const int id = 500;
    player.Send(QJsonObject{{"id", id}, {"op", "menu"}, {"name", "MenuBar1"},
                            {"path", QJsonArray{QStringLiteral("File"), QStringLiteral("E-mail")}}});
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        QJsonObject box;
        ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.contains("prompt") && o.contains("text"); },
                                   &box))
            << player.Dump().toStdString();
        texts.append(box.value("text").toString());
        const QString button = box.value("buttons").toArray().contains(QStringLiteral("Retry")) ? QStringLiteral("Retry")
                                                                                                 : QStringLiteral("OK");
        player.Send({{"id", 900 + i}, {"op", "answer"}, {"prompt", box.value("prompt")}, {"button", button}});
    }
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == id; }))
        << player.Dump().toStdString();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(QLatin1String("Trouble with your connection")));
    EXPECT_TRUE(texts[2].contains(QLatin1String("Please report this error to your instructor")));
    EXPECT_EQ(texts[3], QStringLiteral("Error posting graph image to server"));
    EXPECT_EQ(server.Requests(QStringLiteral("/graphs")).size(), 4);
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isEvent(o, "OnEmailGraph"));
    player.Send({{"id", 999}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

TEST(GrapherProgram, TheHomeworkPagesGrapherButtonOpensTheGrapherWhoseEmailPostsToThePagesAddress)
{
    QTemporaryDir site;
    QDir(site.path()).mkpath(QStringLiteral("course"));
    const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
    for (const QString &f : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(f), QDir(site.path()).filePath(QStringLiteral("course/") + f));
    TestServer server(site.path());
    for (int i = 1; i <= 3; ++i)
        server.Route(QStringLiteral("/course/hw/item"), QJsonObject{{"item", QString::number(i)}},
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw%1.xml").arg(i)}}});
    server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"body", ""}}});
    server.Results(QStringLiteral("/course/submit"));
    server.Route(QStringLiteral("/course/graphs"), QJsonArray{QJsonObject{{"body", "OK\r\nhw3-graph.gif"}}});
    ScriptedPlayer player(server, {server.Url(QStringLiteral("/course/graph-homework.html"))});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    EXPECT_EQ(player.Get("CurQuestion"), 1);
    ASSERT_TRUE(player.Visible("btnLAGrapher")) << player.Dump().toStdString();
    EXPECT_FALSE(player.Visible("frmSAGrapher"));
    EXPECT_EQ(player.Result({{"op", "advise"}}), QJsonValue::Null);
    EXPECT_EQ(player.Result({{"op", "click"}, {"name", "btnLAGrapher"}}), QJsonValue::Null);
    ASSERT_TRUE(player.Visible("frmSAGrapher"));
    // A window of its own on the screen, with its palette inside it.
    const QJsonArray grapher = player.Result({{"op", "controls"}, {"name", "frmSAGrapher"}}).toArray();
    ASSERT_EQ(grapher.size(), 1);
    EXPECT_EQ(grapher[0].toObject().value("kind"), QStringLiteral("window"));
    const QJsonArray rect = grapher[0].toObject().value("rect").toArray();
    ASSERT_EQ(rect.size(), 4);
    EXPECT_GT(rect[2].toInt(), 0);
    EXPECT_GT(rect[3].toInt(), 0);
    // The button opens no second window; the page heard of no learning aid.
    EXPECT_EQ(player.Result({{"op", "click"}, {"name", "btnLAGrapher"}}), QJsonValue::Null);
    for (const QJsonObject &o : player.Lines())
        EXPECT_FALSE(isEvent(o, "OnLearningAide"));
    // Its own window has Close.
    EXPECT_TRUE(player.Visible("btnClose"));
    EXPECT_EQ(player.Result(menu("frmSAGrapher", {"File", "E-mail"})), QJsonValue::Null);
    QJsonObject emailed;
    ASSERT_TRUE(player.WaitFor([](const QJsonObject &o) { return isEvent(o, "OnEmailGraph"); }, &emailed))
        << player.Dump().toStdString();
    EXPECT_EQ(emailed.value("args").toArray(), QJsonArray{QStringLiteral("hw3-graph.gif")});
    expectOneGifPost(server, QStringLiteral("/course/graphs"));
    // Closed from its menu, the window goes; the homework stays.
    EXPECT_EQ(player.Result(menu("frmSAGrapher", {"File", "Close"})), QJsonValue::Null);
    EXPECT_FALSE(player.Visible("frmSAGrapher"));
    EXPECT_EQ(player.Get("ExerciseDisplayName"), QStringLiteral("Unit prices"));
    player.Send({{"id", 999}, {"op", "quit"}});
    EXPECT_EQ(player.Finish(), 0);
}

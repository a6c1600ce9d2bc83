// Playing one small problem document of an author's slip through the player
// program: alone, as the first item of the example homework and as the
// first item of the example test, both from the local test server, with
// what each recorded and posted read back.
#pragma once

#include "apps/ScriptedPlayer.h"

#include <QUrl>
#include <functional>
#include <string>

namespace {

// Bytes written to the file Name in Dir; its path.
inline QString written(const QTemporaryDir &Dir, const char *Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QJsonArray rectOf(ScriptedPlayer &P, const QString &Name)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", Name}}).toArray();
    return found.isEmpty() ? QJsonArray{} : found[0].toObject().value("rect").toArray();
}

// The example homework under course/ of Site, its first item's document
// replaced by Item (the test's, with First "test1.xml").
inline void homeworkWithFirstItem(const QTemporaryDir &Site, const QByteArray &Item, const char *First = "hw1.xml")
{
    QDir root(Site.path());
    root.mkpath(QStringLiteral("course"));
    const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
    for (const QString &f : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(f), root.filePath(QStringLiteral("course/") + f));
    const std::string first = std::string("course/") + First;
    QFile::remove(root.filePath(QString::fromStdString(first)));
    written(Site, first.c_str(), Item);
}

// The homework's three items and their (empty) review data routed on
// Server, its results taken at /course/submit.
inline void routeHomework(TestServer &Server)
{
    for (int i = 1; i <= 3; ++i)
        Server.Route(QStringLiteral("/course/hw/item"), QJsonObject{{"item", QString::number(i)}},
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw%1.xml").arg(i)}}});
    Server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"body", ""}}});
    Server.Results(QStringLiteral("/course/submit"));
}

// The homework records posted, as plain form text.
inline QStringList homeworkPosts(const TestServer &Server)
{
    QStringList bodies;
    // A test's records are posted sealed: the server keeps their plain text.
    for (const QJsonObject &p : Server.Requests(QStringLiteral("/course/submit")))
        bodies.append(QUrl::fromPercentEncoding(
            (p.value("plain").toString().isEmpty() ? p.value("body") : p.value("plain")).toString().toUtf8()));
    return bodies;
}

// The value of a form field in a posted record.
inline QString postField(const QString &Body, const char *Name)
{
    for (const QString &pair : Body.split(QLatin1Char('&')))
        if (pair.startsWith(QLatin1String(Name) + QLatin1Char('=')))
            return pair.mid(int(qstrlen(Name)) + 1);
    return QStringLiteral("<none>");
}

inline QString widgetText(ScriptedPlayer &P, const char *Name)
{
    return P.Result({{"op", "widget"}, {"name", Name}}).toObject().value("text").toString();
}

// Item played with Play as the first item of the example homework from the
// local server: what the homework recorded then, the result and the state of
// the last record posted and the bar's count.
inline QStringList playedAsHomeworkItem(const QByteArray &Item, const std::function<void(ScriptedPlayer &)> &Play)
{
    QTemporaryDir site;
    homeworkWithFirstItem(site, Item);
    TestServer server(site.path());
    routeHomework(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    if (!p.WaitFor(isReady)) {
        ADD_FAILURE() << p.Dump().toStdString();
        return {};
    }
    Play(p);
    const QStringList posts = homeworkPosts(server);
    const QString last = posts.isEmpty() ? QString() : posts.last();
    const QStringList record{postField(last, "result"), postField(last, "state"), widgetText(p, "lblCompleted")};
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
    return record;
}

// Item played with Play as the first item of the example test from the
// local server, the test then handed in.
struct TestItemPlay {
    // The load's lines (after "[Error] ITEM: " for the item's own).
    QStringList Lines;
    // The first record of item 1, as plain form text.
    QString Record;
    // The summary's note on the item (empty when there is none).
    QString Note;
};

inline TestItemPlay playTestItem(const QByteArray &Item, const std::function<void(ScriptedPlayer &)> &Play)
{
    QTemporaryDir site;
    homeworkWithFirstItem(site, Item, "test1.xml");
    TestServer server(site.path());
    for (int i = 1; i <= 3; ++i)
        server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
    server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
    server.Results(QStringLiteral("/course/submit"));
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
    if (!p.WaitFor(isReady)) {
        ADD_FAILURE() << p.Dump().toStdString();
        return {};
    }
    TestItemPlay played;
    const QString prefix = QStringLiteral("[Error] ") + server.Url(QStringLiteral("/course/test/item"));
    for (const QString &line : linesStarting(p.Errors(), QStringLiteral("[")))
        played.Lines.append(line.startsWith(prefix) ? line.mid(line.indexOf(QStringLiteral(": ")) + 2) : line);
    Play(p);
    act(p, {{"op", "advise"}});
    act(p, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
    EXPECT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
        << p.Dump().toStdString();
    for (const QString &body : homeworkPosts(server))
        if (body.contains(QLatin1String("&item=1&"))) {
            played.Record = body;
            break;
        }
    played.Note = p.Visible("lblUncheckedNote") ? widgetText(p, "lblUncheckedNote") : QString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
    return played;
}

} // namespace

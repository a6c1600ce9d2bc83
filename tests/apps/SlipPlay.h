// What the program tests of the player share: problem documents built of
// their objects and steps (a one-step exercise made of the objects and the
// text of a slip among them), written to a file, and played as the first
// item of the example homework or test from the local server, with what
// the teacher received read back; and an answer typed and checked.
#pragma once

#include "apps/ScriptedPlayer.h"

#include <QUrl>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A problem of the type Type titled Title: Objects, the Steps of its one
// window, and the controller's Shown.
[[maybe_unused]] QByteArray problem(const char *Type, const char *Title, const QString &Objects,
                                    const QString &Steps, const QString &Shown)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="%1"/>
  <meta name="title" value="%2"/>
  <objects>
    %3
  </objects>
  <windows>
    <window name="Main">
      %4
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller>%5</controller>
</zyn>
)")
        .arg(QLatin1String(Type), QLatin1String(Title), Objects, Steps, Shown)
        .toUtf8();
}

// A one-step exercise placing Controls, with Objects.
QByteArray document(const char *Objects, const char *Controls)
{
    return problem("exercise", "An author's slip",
                   QStringLiteral(R"(<var name="A" type="int" format="#"><constraint><incl><expr>3</expr></incl></constraint></var>
    %1)")
                       .arg(QLatin1String(Objects)),
                   QStringLiteral(R"(<step name="Ask">
        <rvxml><document stringtags="1"><text>Answer: </text>%1</document></rvxml>
      </step>
      <step name="Done">
        <rvxml><document stringtags="1"><text>Done.</text></document></rvxml>
      </step>)")
                       .arg(QLatin1String(Controls)),
                   QStringLiteral(R"(<display step="Ask"/><display step="Done"/>)"));
}

// A socratic problem titled Title: Objects, and Steps followed by the step
// "Done" ("Well done."), where a chain ends; the controller shows First.
[[maybe_unused]] QByteArray socraticProblem(const char *Title, const QString &Objects, const QString &Steps,
                                            const char *First)
{
    return problem("socratic", Title, Objects, Steps + QStringLiteral(R"(
      <step name="Done" newline="nextline">
        <rvxml><document><text>Well done.</text></document></rvxml>
        <socratic/>
      </step>)"),
                   QStringLiteral(R"(<display step="%1"/>)").arg(QLatin1String(First)));
}

// What a problem of three socratic questions adds to them.
struct ThreeQuestionsWith {
    const char *Title = "Three questions";
    // The hints of the first question and of the second.
    const char *FirstHints = "", *SecondHints = "";
    // More steps: after the first question, and after the third.
    const char *AfterFirst = "", *Steps = "";
    const char *Objects = "";
};

// Three socratic questions in turn, 2 x 3 (S1), 6 x 7 (S2) and 1 + 1 (S3),
// each right answer going on to the next and the last to "Well done.".
[[maybe_unused]] QByteArray threeQuestions(const ThreeQuestionsWith &With)
{
    return socraticProblem(
        With.Title,
        QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>6</expr></solution></field>
    <field name="S2" rule="numeric"><solution><expr>42</expr></solution></field>
    <field name="S3" rule="numeric"><solution><expr>2</expr></solution></field>
    %1)")
            .arg(QLatin1String(With.Objects)),
        QStringLiteral(R"(<step name="Ask1">
        <rvxml><document><text>2 x 3 = </text><control br="0">S1</control></document></rvxml>
        <socratic navto="Ask2">%1</socratic>
      </step>
      %2
      <step name="Ask2" newline="nextline">
        <rvxml><document><text>6 x 7 = </text><control br="0">S2</control></document></rvxml>
        <socratic navto="Ask3">%3</socratic>
      </step>
      <step name="Ask3" newline="nextline">
        <rvxml><document><text>1 + 1 = </text><control br="0">S3</control></document></rvxml>
        <socratic navto="Done"/>
      </step>
      %4)")
            .arg(QLatin1String(With.FirstHints), QLatin1String(With.AfterFirst), QLatin1String(With.SecondHints),
                 QLatin1String(With.Steps)),
        "Ask1");
}

// The arguments that play File with --homework, its review data in Review.
[[maybe_unused]] QStringList withReviewData(const QString &Review, const QString &File)
{
    return {QStringLiteral("--homework"), QStringLiteral("--review-data"), Review, File};
}

[[maybe_unused]] QString state(ScriptedPlayer &P)
{
    return P.Get("ProblemState").toString();
}

// Text typed into the answer field Name in place of what it held, and
// checked; the boxes. With Advise the page listens to the check's events:
// it starts listening once the typing is done, since a page that listens
// is asked about every key.
[[maybe_unused]] QStringList checked(ScriptedPlayer &P, const char *Name, const char *Text, bool Advise = false)
{
    QStringList boxes;
    act(P, {{"op", "key"}, {"name", Name}, {"key", "End"}}, &boxes);
    for (int i = 0; i < 3; ++i)
        act(P, {{"op", "key"}, {"name", Name}, {"key", "Backspace"}}, &boxes);
    act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &boxes);
    if (Advise)
        act(P, {{"op", "advise"}}, &boxes);
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    return boxes;
}

// Bytes written to the file Name in Dir; its path.
QString written(const QTemporaryDir &Dir, const char *Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The geometry of the named widget on the page: x, y, width, height.
[[maybe_unused]] QJsonArray geometryOf(ScriptedPlayer &P, const QString &Name)
{
    return P.Result({{"op", "widget"}, {"name", Name}}).toObject().value("geometry").toArray();
}

// The rectangle of the named control on the page, as the channel's
// controls list gives it (none: empty).
[[maybe_unused]] QJsonArray rectOf(ScriptedPlayer &P, const QString &Name)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", Name}}).toArray();
    return found.isEmpty() ? QJsonArray{} : found[0].toObject().value("rect").toArray();
}

// The example homework under course/ of Site, its first item's document
// replaced by Item (the test's, with First "test1.xml").
void homeworkWithFirstItem(const QTemporaryDir &Site, const QByteArray &Item, const char *First = "hw1.xml")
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
void routeHomework(TestServer &Server)
{
    for (int i = 1; i <= 3; ++i)
        Server.Route(QStringLiteral("/course/hw/item"), QJsonObject{{"item", QString::number(i)}},
                     QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw%1.xml").arg(i)}}});
    Server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"body", ""}}});
    Server.Results(QStringLiteral("/course/submit"));
}

// The homework records posted, as plain form text.
QStringList homeworkPosts(const TestServer &Server)
{
    QStringList bodies;
    // A test's records are posted sealed: the server keeps their plain text.
    for (const QJsonObject &p : Server.Requests(QStringLiteral("/course/submit")))
        bodies.append(QUrl::fromPercentEncoding(
            (p.value("plain").toString().isEmpty() ? p.value("body") : p.value("plain")).toString().toUtf8()));
    return bodies;
}

// The value of a form field in a posted record.
QString postField(const QString &Body, const char *Name)
{
    for (const QString &pair : Body.split(QLatin1Char('&')))
        if (pair.startsWith(QLatin1String(Name) + QLatin1Char('=')))
            return pair.mid(int(qstrlen(Name)) + 1);
    return QStringLiteral("<none>");
}

QString widgetText(ScriptedPlayer &P, const char *Name)
{
    return P.Result({{"op", "widget"}, {"name", Name}}).toObject().value("text").toString();
}

// Item played with Play as the first item of the example homework from the
// local server: what the homework recorded then, the result and the state of
// the last record posted and the bar's count.
QStringList playedAsHomeworkItem(const QByteArray &Item, const std::function<void(ScriptedPlayer &)> &Play)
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

TestItemPlay playTestItem(const QByteArray &Item, const std::function<void(ScriptedPlayer &)> &Play)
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

// The "correct" item 1's record posted and the summary's note on it.
QStringList playedAsTestItem(const QByteArray &Item, const std::function<void(ScriptedPlayer &)> &Answer)
{
    const TestItemPlay played = playTestItem(Item, Answer);
    return {postField(played.Record, "correct"), played.Note};
}

// The student types Text into the answer field S1.
[[maybe_unused]] std::function<void(ScriptedPlayer &, QStringList &)> typed(const char *Text)
{
    return [Text](ScriptedPlayer &P, QStringList &Boxes) {
        act(P, {{"op", "key"}, {"name", "S1"}, {"text", Text}}, &Boxes);
    };
}

// What playing a slip's document should show.
struct SlipPlayed {
    // The load's lines after "[Tag] FILE: ": "W " a warning, "E " an error
    // (each may go on after the text given).
    std::vector<const char *> Lines;
    // What the student does before the check, and what the check's box
    // then holds.
    std::function<void(ScriptedPlayer &, QStringList &)> Answer;
    std::vector<const char *> Box;
    // As a homework item, the result posted; as a test item, the "correct"
    // posted and the summary's note on the item.
    const char *HomeworkResult, *TestCorrect, *TestNote;
    // The homework's bar (none: the result, "Correct").
    const char *HomeworkBar = nullptr;
    // What the check's box never holds.
    std::vector<const char *> Never = {"try again", "cannot be read", "!!ERROR", "not correct"};
    // Looks at the page once the problem is done, alone and reopened.
    std::function<void(ScriptedPlayer &)> Shows = {};
    // The review data written alone, after the check (none: not looked at).
    std::function<void(const QByteArray &)> Saved = {};
};

// Bytes played alone, then again from the review data it wrote, then as the
// first item of the example homework and of the example test: the load's
// lines each time, the problem complete after one check.
void playEverywhere(const QByteArray &Bytes, const SlipPlayed &Expected)
{
    QTemporaryDir dir;
    const QString file = written(dir, "slip.xml", Bytes);
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const auto told = [&Expected, &file](ScriptedPlayer &P) {
        const QStringList lines = linesStarting(P.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), qsizetype(Expected.Lines.size())) << P.Errors().toStdString();
        for (std::size_t i = 0; i < Expected.Lines.size(); ++i) {
            const QString want =
                QStringLiteral("%1 %2: %3")
                    .arg(Expected.Lines[i][0] == 'W' ? QStringLiteral("[Warning]") : QStringLiteral("[Error]"), file,
                         QString::fromUtf8(Expected.Lines[i] + 2));
            EXPECT_TRUE(lines[qsizetype(i)].startsWith(want)) << lines[qsizetype(i)].toStdString() << "\n"
                                                             << want.toStdString();
        }
    };
    // Alone, then again from the review data it wrote.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "again from its review data" : "alone");
        TestServer server;
        ScriptedPlayer p(server, {QStringLiteral("--review-data"), review, file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        told(p);
        if (!again) {
            QStringList boxes;
            Expected.Answer(p, boxes);
            EXPECT_EQ(boxes, QStringList{});
            act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
            for (const char *part : Expected.Box)
                EXPECT_TRUE(boxes[0].contains(QLatin1String(part))) << part << "\n" << boxes[0].toStdString();
            // The parser's words never, unless the row expects them.
            for (const char *never : Expected.Never)
                EXPECT_TRUE(std::any_of(Expected.Box.begin(), Expected.Box.end(),
                                        [never](const char *Part) { return qstrcmp(Part, never) == 0; })
                            || !boxes[0].contains(QLatin1String(never), Qt::CaseInsensitive))
                    << boxes[0].toStdString();
        }
        // Right at the first of two tries, or done without what could not
        // be judged.
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << p.Dump().toStdString();
        if (Expected.Shows)
            Expected.Shows(p);
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
        if (!again && Expected.Saved) {
            QFile saved(review);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << review.toStdString();
            Expected.Saved(saved.readAll());
        }
    }
    const auto answer = [&Expected](ScriptedPlayer &P) {
        QStringList boxes;
        Expected.Answer(P, boxes);
        EXPECT_EQ(boxes, QStringList{});
    };
    {
        SCOPED_TRACE("as a homework item");
        const QString result = QLatin1String(Expected.HomeworkResult);
        EXPECT_EQ(playedAsHomeworkItem(Bytes,
                                       [&answer](ScriptedPlayer &P) {
                                           answer(P);
                                           QStringList boxes;
                                           act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                                           EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
                                       }),
                  (QStringList{result, QStringLiteral("2"),
                               Expected.HomeworkBar ? QLatin1String(Expected.HomeworkBar)
                                                    : result + QStringLiteral(" Correct")}));
    }
    SCOPED_TRACE("as a test item");
    EXPECT_EQ(playedAsTestItem(Bytes, answer),
              (QStringList{QLatin1String(Expected.TestCorrect), QLatin1String(Expected.TestNote)}));
}

// A slip's row: its objects and text, and what playing them should show.
struct SlipPlay {
    const char *What;
    const char *Objects;
    const char *Controls;
    std::vector<const char *> Lines;
    std::function<void(ScriptedPlayer &, QStringList &)> Answer;
    std::vector<const char *> Box;
    const char *HomeworkResult, *TestCorrect, *TestNote;
    std::function<void(const QByteArray &)> Saved = {};
};

// Plays a row alone, again from its review data, and as both kinds of
// assignment item.
[[maybe_unused]] void playSlip(const SlipPlay &C)
{
    SCOPED_TRACE(C.What);
    SlipPlayed expected{C.Lines, C.Answer, C.Box, C.HomeworkResult, C.TestCorrect, C.TestNote};
    expected.Saved = C.Saved;
    playEverywhere(document(C.Objects, C.Controls), expected);
}

} // namespace

// The player program playing assignments and homework items through the
// script channel against the local test server: which buttons a test item
// that failed to load offers before the hand-in, and the values a socratic
// problem played as homework alone starts from.
#include "apps/ScriptedPlayer.h"

#include <QUrl>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

// Waits for the program's ready line; every box that came before it is
// answered with its default button and its text returned.
QStringList boxesUntilReady(ScriptedPlayer &P)
{
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!P.WaitFor([](const QJsonObject &l) { return isReady(l) || l.contains("prompt"); }, &o)) {
            ADD_FAILURE() << "never ready\n" << P.Dump().toStdString();
            return boxes;
        }
        if (isReady(o))
            return boxes;
        boxes.append(o.value("text").toString());
        const QString button = o.value("default").toString().isEmpty()
                                   ? o.value("buttons").toArray().first().toString()
                                   : o.value("default").toString();
        P.Send({{"id", 990000 + int(boxes.size())}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
    }
}

} // namespace

// A test item that fails to load shows the load-error page, whose Try Again
// fetches it again, and keeps Submit Test where every item has it: the
// summary's Review Test and Print Summary come only with the summary, after
// the hand-in, and nothing is handed in before Submit Test is clicked. With
// a page listening and without one.
TEST(AssignmentRecordsProgram, ATestItemThatFailsToLoadKeepsSubmitTestUntilTheHandIn)
{
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "a page listening" : "no page listening");
        QTemporaryDir site;
        QDir(site.path()).mkpath(QStringLiteral("course"));
        const QDir examples(Examples + QStringLiteral("assignments"));
        for (const QString &f : examples.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(examples.filePath(f), QDir(site.path()).filePath(QStringLiteral("course/") + f)));
        TestServer server(site.path());
        for (int i : {1, 3})
            server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
        server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", "2"}},
                     QJsonArray{QJsonObject{{"status", 500}, {"body", "<html>busy</html>"}}});
        server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
        server.Results(QStringLiteral("/course/submit"));
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
        EXPECT_EQ(boxesUntilReady(p), QStringList());
        if (listening)
            EXPECT_EQ(p.Request({{"op", "advise"}}).value("ok"), true);

        const auto buttons = [&p] {
            QStringList shown;
            for (const char *b : {"btnSubmitTest", "btnReviewTest", "btnPrintSummary", "btnTryAgainLoad"})
                if (p.Visible(b))
                    shown.append(QLatin1String(b));
            return shown;
        };
        EXPECT_EQ(buttons(), QStringList{QStringLiteral("btnSubmitTest")});
        EXPECT_EQ(act(p, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}).value("ok"), true);
        ASSERT_TRUE(p.Visible("pnlLoadError"));
        EXPECT_EQ(buttons(), (QStringList{QStringLiteral("btnSubmitTest"), QStringLiteral("btnTryAgainLoad")}));
        // Try Again fails again: the same page, the same buttons.
        QStringList boxes;
        act(p, {{"op", "click"}, {"name", "btnTryAgainLoad"}}, &boxes);
        act(p, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
        EXPECT_EQ(server.Requests(QStringLiteral("/course/test/item")).size(), 3);
        ASSERT_TRUE(p.Visible("pnlLoadError"));
        EXPECT_EQ(buttons(), (QStringList{QStringLiteral("btnSubmitTest"), QStringLiteral("btnTryAgainLoad")}));
        EXPECT_EQ(p.Get("ReviewMode"), false);
        for (const QJsonObject &post : server.Requests(QStringLiteral("/course/submit")))
            EXPECT_FALSE(QUrl::fromPercentEncoding(post.value("plain").toString().toUtf8()).contains(QLatin1String("item=2")))
                << "the item that never loaded posts nothing";
        EXPECT_FALSE(std::any_of(p.Lines().begin(), p.Lines().end(), [](const QJsonObject &o) {
            return o.value("event") == QLatin1String("OnSubmitTest") || o.value("event") == QLatin1String("OnReviewTest");
        })) << p.Dump().toStdString();

        // Submit Test from there hands the test in: the summary with its buttons.
        boxes.clear();
        act(p, {{"op", "click"}, {"name", "btnSubmitTest"}}, &boxes);
        act(p, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
        EXPECT_EQ(boxes, QStringList{QStringLiteral(
                             "You still have 3 incomplete questions.  Are you sure you want to submit your test?")});
        EXPECT_EQ(p.Get("ReviewMode"), true);
        EXPECT_TRUE(p.Visible("frmTestSummary"));
        EXPECT_EQ(buttons(), (QStringList{QStringLiteral("btnReviewTest"), QStringLiteral("btnPrintSummary")}));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// RandomInitialValues chooses which of a variable's initial values a socratic
// problem played as homework starts from when it has no review data to
// read: played alone with --homework (with or without a --review-data file
// that does not exist yet) as with a page's homework item. Off, always the
// first; on, one of them drawn at random. Without --homework the variable
// is drawn from its constraint whatever it says.
TEST(AssignmentRecordsProgram, RandomInitialValuesHoldsForASocraticProblemPlayedWithHomeworkAlone)
{
    const QByteArray document =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="socratic"/>
  <meta name="title" value="Initial values"/>
  <objects>
    <var name="X" type="int"><constraint><incl><expr>3</expr><expr>5</expr></incl></constraint>
      <initvalues><expr>7</expr><expr>11</expr></initvalues></var>
    <field name="A1"><solution><expr>~X</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Question"><rvxml><document><text>Type </text><control br="0">X</control><text>: </text><control br="0">A1</control></document></rvxml><socratic navto="Done"/></step>
      <step name="Done"><rvxml><document><text>Done.</text></document></rvxml><socratic/></step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Question"/></controller>
</zyn>
)";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("initial.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(document);
    }
    const QString notYet = dir.filePath(QStringLiteral("not-yet.xml"));
    struct Case {
        const char *Name;
        QStringList Arguments;
        QStringList Values;
    };
    const QStringList off{QStringLiteral("--param"), QStringLiteral("RandomInitialValues=false")};
    const Case cases[] = {
        {"--homework, off", QStringList{QStringLiteral("--homework")} + off, {QStringLiteral("7")}},
        {"--homework, on", {QStringLiteral("--homework")}, {QStringLiteral("7"), QStringLiteral("11")}},
        {"--homework and a review-data file not written yet, off",
         QStringList{QStringLiteral("--homework"), QStringLiteral("--review-data"), notYet} + off,
         {QStringLiteral("7")}},
        {"no homework, off", off, {QStringLiteral("3"), QStringLiteral("5")}},
    };
    TestServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Several starts: each chooses anew.
        for (int start = 0; start < 3; ++start) {
            ScriptedPlayer p(server, c.Arguments + QStringList{file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            const QString shown =
                p.Result({{"op", "controls"}, {"name", "X"}}).toArray().first().toObject().value("text").toString();
            EXPECT_TRUE(c.Values.contains(shown)) << shown.toStdString();
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
            QFile::remove(notYet);
        }
    }
}

namespace {

// The example assignments under course/ of a site with Items written over
// their files, items and (empty) review data routed by index, records taken
// at /course/submit.
struct TestSite {
    explicit TestSite(const QList<QPair<QString, QByteArray>> &Items)
    {
        QDir(site.path()).mkpath(QStringLiteral("course"));
        const QDir examples(Examples + QStringLiteral("assignments"));
        for (const QString &f : examples.entryList(QDir::Files))
            QFile::copy(examples.filePath(f), QDir(site.path()).filePath(QStringLiteral("course/") + f));
        for (const auto &[name, bytes] : Items)
            Write(name, bytes);
        server = std::make_unique<TestServer>(site.path());
        for (int i = 1; i <= 3; ++i)
            server->Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                          QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
        server->Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
        server->Results(QStringLiteral("/course/submit"));
    }
    void Write(const QString &Name, const QByteArray &Bytes)
    {
        QFile out(QDir(site.path()).filePath(QStringLiteral("course/") + Name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Bytes);
    }

    QTemporaryDir site;
    std::unique_ptr<TestServer> server;
};

// A one-step test item with Objects and the text Text.
QByteArray item(const QByteArray &Objects, const QByteArray &Text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n<zyn version=\"1.0\">"
           "<meta name=\"problemtype\" value=\"exercise\"/><meta name=\"title\" value=\"Scored\"/><objects>"
           + Objects + "</objects><windows><window name=\"Main\"><step name=\"Question\"><rvxml><document>" + Text
           + "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"Main\"/></layout>"
             "<controller><display step=\"Question\"/></controller></zyn>";
}

QByteArray example(const char *Name)
{
    QFile f(Examples + QLatin1String(Name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
}

QString widgetText(ScriptedPlayer &P, const char *Name)
{
    return P.Result({{"op", "widget"}, {"name", Name}}).toObject().value("text").toString();
}

// Submit Test clicked; the boxes it brought (each answered by default).
QStringList submitTest(ScriptedPlayer &P)
{
    QStringList boxes;
    act(P, {{"op", "click"}, {"name", "btnSubmitTest"}}, &boxes);
    act(P, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
    return boxes;
}

const QByteArray Unreadable = "<field name=\"A1\"><solution><expr>20+</expr></solution></field>";
const QByteArray UnreadableShown = "<control br=\"0\">A1</control>";

} // namespace

// The hand-in asks about the items the summary then counts incomplete: an
// item with nothing answered where something could be (its only answer
// cannot be checked, left blank; never visited), never one on which nothing
// can be answered, which is left for the teacher.
TEST(AssignmentRecordsProgram, TheHandInAndItsSummaryCountIncompleteQuestionsAlike)
{
    const struct {
        const char *Name;
        bool Answered;
        const char *Asked, *Incomplete, *Ungraded, *FirstNote;
    } cases[] = {
        {"the answer that cannot be checked left blank", false,
         "You still have 2 incomplete questions.  Are you sure you want to submit your test?", "2", "1",
         "Question 1: One answer cannot be checked (A1: the correct answer cannot be read) and is left ungraded."},
        {"the answer that cannot be checked given", true,
         "You still have 1 incomplete question.  Are you sure you want to submit your test?", "1", "2",
         "Question 1: Left for the teacher: One answer cannot be checked (A1: the correct answer cannot be read)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TestSite site({{QStringLiteral("test1.xml"), item(Unreadable, UnreadableShown)},
                       {QStringLiteral("test2.xml"), example("socratic-multiplication.xml")}});
        ScriptedPlayer p(*site.server, {QStringLiteral("--page"), site.server->Url(QStringLiteral("/course/test.html"))});
        EXPECT_EQ(boxesUntilReady(p), QStringList());
        if (c.Answered)
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", "20"}});
        act(p, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}});
        act(p, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}});
        EXPECT_EQ(submitTest(p), QStringList{QLatin1String(c.Asked)});
        ASSERT_TRUE(p.Visible("frmTestSummary"));
        EXPECT_EQ(widgetText(p, "fldIncomplete"), QLatin1String(c.Incomplete));
        EXPECT_EQ(widgetText(p, "fldUngraded"), QLatin1String(c.Ungraded));
        EXPECT_EQ(widgetText(p, "fldCorrect"), QStringLiteral("0"));
        EXPECT_EQ(widgetText(p, "fldIncorrect"), QStringLiteral("0"));
        EXPECT_EQ(widgetText(p, "lblUncheckedNote"),
                  QLatin1String(c.FirstNote)
                      + QStringLiteral("\nQuestion 2: Left for the teacher: This problem can not be displayed as a "
                                       "test item."));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

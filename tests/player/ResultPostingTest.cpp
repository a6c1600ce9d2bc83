// Results, graph pictures, essay grades and question headers exchanged with
// the page's server by the control as a page sets it up, against the local
// test server: what goes on the wire, how each reply is read, the retry
// windows, and that nothing counts as saved that the server did not take.
// Nothing stands in for a part of the player.
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEssayControl.h"
#include "platform/GifWriter.h"
#include "platform/ManualClock.h"
#include "player/AssignmentFixture.h"
#include "player/PlayerSettings.h"
#include "player/ServerReply.h"
#include "player/URL_Loader.h"
#include "player/ZynTestSummary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

namespace {

const QString RetryText = QStringLiteral(
    "IMPORTANT!  Unable to contact the server.   Your answers to this question are not being saved.\r\n\r\nPlease "
    "check your Internet connection and then click Retry to try again.\r\n\r\n");

struct ManualTime {
    ManualClock clock;
};

// An assignment whose page records: results go to /submit, the control runs
// on a manual clock and the retry windows are answered from a queue (their
// default button when it is empty).
struct Posting : ManualTime, Assignment {
    explicit Posting(const QByteArray &List) : Assignment(List, &clock)
    {
        server.Results(QStringLiteral("/submit"));
        control->SetSubmitURL(server.Url(QStringLiteral("/submit")));
        control->Advise(&sink);
        prompt.AnswerModal = [this](PromptWindow &w) {
            windowTexts.append(w.Text());
            w.Trigger(modalAnswers.isEmpty() ? w.Default() : modalAnswers.takeFirst());
            return w.Result();
        };
    }
    // Starts the assignment; the events of the load are left out.
    void Start()
    {
        Assignment::Start();
        sink.events.clear();
        sink.args.clear();
    }
    ~Posting()
    {
        // Closing the control stores the test item: not posted here, with
        // nobody left to answer.
        control->Advise(nullptr);
        control->SetSubmitURL(QString());
        prompt.AnswerModal = nullptr;
    }
    QList<QJsonObject> posts() { return server.Requests(QStringLiteral("/submit")); }
    static QString query(const QJsonObject &Request, const char *Name)
    {
        return QUrlQuery(Request.value("query").toString()).queryItemValue(QLatin1String(Name));
    }
    int posted() { return int(sink.events.count(QStringLiteral("OnResultsPosted"))); }
    // A record of the current problem, as the problem's record callback makes it.
    bool record(int Code) { return control->PostResults(control->Problem(), Code); }

    RecordingSink sink;
    QStringList modalAnswers, windowTexts;
};

// The process has loaded a library whose file name holds Name.
bool loaded(const char *Name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(Name);
}

bool fullMatch(const QString &Text, const QString &Pattern)
{
    return QRegularExpression(QStringLiteral("\\A(?:") + Pattern + QStringLiteral(")\\z")).match(Text).hasMatch();
}

} // namespace

TEST(ResultPosting, BodiesHeadersAndAddressesOnTheWire)
{
    const QString ticks = QString::number(2000);
    {
        // Homework: form text, the page's ServerParams first, then time,
        // result, item, data, sourceId, state and plaintext in this order;
        // the item and ticks in rand.
        Posting a(HomeworkList);
        a.control->ServerParams = QStringLiteral("a=1");
        a.Homework();
        a.put("CurQuestion", 2);
        a.Start();
        a.clock.Advance(1000);
        a.go(0);
        const QList<QJsonObject> posts = a.posts();
        ASSERT_EQ(posts.size(), 1);
        const QJsonObject &p = posts[0];
        EXPECT_EQ(p.value("method").toString(), QStringLiteral("POST"));
        EXPECT_EQ(p.value("headers").toObject().value("Content-Type").toString(),
                  QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_TRUE(fullMatch(p.value("body").toString(), QStringLiteral("a=1&time=1&result=2&item=2&data=%3C[0-9A-Za-z%]+"
                                                                         "&sourceId=[0-9A-Za-z%]*&state=0&plaintext=1")))
            << p.value("body").toString().toStdString();
        EXPECT_EQ(Posting::query(p, "rand"), QStringLiteral("2_") + ticks);
        EXPECT_EQ(a.posted(), 1);
        // The post went through the player's network module, as the
        // player's do.
        EXPECT_TRUE(loaded("libtarnwell_network.so"));
    }
    {
        // Without ServerParams the body starts with the first parameter.
        Posting a(HomeworkList);
        a.Homework();
        a.Start();
        a.go(1);
        ASSERT_EQ(a.posts().size(), 1);
        EXPECT_TRUE(a.posts()[0].value("body").toString().startsWith(QLatin1String("&time=0&result=")));
    }
    {
        // Test: scrambled bodies of the plain body's length; the hand-in and
        // the out-of-time hand-in carry the parameters alone.
        Posting a(TestList);
        a.control->ServerParams = QStringLiteral("a=1");
        a.Test();
        a.Start();
        a.type(0, QStringLiteral("20"));
        a.go(2);
        a.control->PostResults(a.control->Problem(), 1000);
        a.control->PostResults(a.control->Problem(), 1001);
        const QList<QJsonObject> posts = a.posts();
        ASSERT_EQ(posts.size(), 3);
        for (const QJsonObject &p : posts) {
            EXPECT_EQ(p.value("headers").toObject().value("Content-Type").toString(),
                      QStringLiteral("application/x-binary"));
            EXPECT_EQ(p.value("body").toString().size(), p.value("plain").toString().size());
            EXPECT_NE(p.value("body").toString(), p.value("plain").toString());
        }
        EXPECT_TRUE(fullMatch(posts[0].value("plain").toString(),
                              QStringLiteral("a=1&&duration=0&item=1&correct=0\\.5&data=%3C[0-9A-Za-z%]+")))
            << posts[0].value("plain").toString().toStdString();
        EXPECT_EQ(Posting::query(posts[0], "rand"), QStringLiteral("1_1000"));
        EXPECT_EQ(posts[1].value("plain").toString(), QStringLiteral("a=1&"));
        EXPECT_EQ(posts[2].value("plain").toString(), QStringLiteral("a=1&&outoftime=yes"));
        EXPECT_EQ(Posting::query(posts[2], "rand"), QStringLiteral("outoftime_1000"));
        // Plain text asked for: form text marked as such.
        a.control->UsePlainText = true;
        a.control->PostResults(a.control->Problem(), 1000);
        ASSERT_EQ(a.posts().size(), 4);
        EXPECT_EQ(a.posts()[3].value("body").toString(), QStringLiteral("a=1&&plaintext=1"));
        EXPECT_EQ(a.posts()[3].value("headers").toObject().value("Content-Type").toString(),
                  QStringLiteral("application/x-www-form-urlencoded"));
    }
}

TEST(ResultPosting, RepliesAndTheirOutcome)
{
    const QJsonObject ok{{"body", "OK"}}, garbage{{"body", "<html>Service unavailable</html>"}},
        ok500{{"status", 500}, {"body", "OK"}};
    struct Row {
        const char *Name;
        QJsonArray Replies;
        QStringList Answers; // of the retry windows
        int Code;
        bool Saved;
        int Tries;
        int RetryWindows;
        bool Final;
    } rows[] = {
        {"OK", {ok}, {}, 1, true, 1, 0, false},
        {"garbage three times with Retry", {garbage}, {"Retry", "Retry"}, 1, false, 3, 2, true},
        {"the default button retries", {garbage}, {}, 0, false, 3, 2, true},
        {"Try Later", {garbage}, {"Try Later"}, 0, false, 1, 1, true},
        {"OK with status 500", {ok500}, {"Retry", "Retry"}, 1, false, 3, 2, true},
        {"a failed try, then OK", {ok500, ok}, {"Retry"}, 0, true, 2, 1, false},
        {"a redirect", {QJsonObject{{"status", 302}, {"headers", QJsonObject{{"Location", "/x"}}}, {"body", "OK"}}},
         {"Try Later"}, 1, false, 1, 1, true},
        {"a truncated OK", {QJsonObject{{"body", "OK then more"}, {"truncate", 2}}}, {"Try Later"}, 1, false, 1, 1, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        Posting a(TestList);
        a.Test();
        a.Start();
        a.server.Route(QStringLiteral("/submit"), r.Replies);
        a.modalAnswers = r.Answers;
        TZynExerciseInfo &item = a.panel().GetItem(0);
        item.Score = -7;
        EXPECT_EQ(a.record(r.Code), r.Saved);
        EXPECT_EQ(int(a.posts().size()), r.Tries);
        EXPECT_EQ(a.posted(), r.Saved ? 1 : 0);
        EXPECT_EQ(a.server.AcceptedAtLeast(r.Saved ? 1 : 0, r.Saved ? 10000 : 0).size(), r.Saved ? 1 : 0);
        EXPECT_EQ(item.Score == -7, !r.Saved) << "the item changes only with the server's OK";
        QStringList expected;
        for (int i = 0; i < r.RetryWindows; ++i)
            expected << QStringLiteral("server retry modal");
        if (r.Final)
            expected << QStringLiteral("server retry final modal");
        EXPECT_EQ(a.prompt.windows, expected);
        if (r.RetryWindows)
            EXPECT_EQ(a.windowTexts.value(0), RetryText);
        if (r.Final)
            EXPECT_TRUE(a.windowTexts.last().startsWith(QLatin1String("CLOSE ASSIGNMENT\r\n\r\nBecause of connection")));
        // Every try of one record goes to the same address.
        for (const QJsonObject &p : a.posts())
            EXPECT_EQ(p.value("query").toString(), a.posts()[0].value("query").toString());
    }
}

TEST(ResultPosting, AHandInReplyGivesTheHandInTimeAndTheTimeSpent)
{
    struct Row {
        const char *Reply;
        QString Time;
        int Spent;
    } rows[] = {
        {"OK\r\nTIME:12/1/2026 10:15 AM\r\nTIMESPENT:600", QStringLiteral("12/1/2026 10:15 AM"), 600},
        {"OK\nTIMESPENT:6o0", {}, 33},
        {"OK", {}, 33},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Reply);
        Posting a(TestList);
        a.Test();
        a.Start();
        a.panel().Assignment().SetTimeSpent(33);
        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", r.Reply}}});
        a.panel().HandInTest(false);
        EXPECT_EQ(a.panel().Assignment().TimeSpent(), r.Spent);
        if (r.Time.isEmpty()) // no time of the server's: the time of the post
            EXPECT_TRUE(fullMatch(a.panel().Assignment().HandInTime(), QStringLiteral("\\d+/\\d+/\\d{4} \\d+:\\d\\d [AP]M")))
                << a.panel().Assignment().HandInTime().toStdString();
        else
            EXPECT_EQ(a.panel().Assignment().HandInTime(), r.Time);
        EXPECT_EQ(a.panel().ReviewSummary().HandInTime, a.panel().Assignment().HandInTime()) << "the summary shows it";
    }
}

TEST(ResultPosting, HandedInElsewhereIsFinal)
{
    {
        // In a test: the handed-in page, OnSubmitTest, no OnResultsPosted;
        // reviewing and printing off.
        Posting a(TestList);
        a.Test();
        a.Start();
        a.put("AllowReview", true);
        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "ERROR:HANDEDIN"}}});
        a.type(0, QStringLiteral("20"));
        // The item is stored and the test handed in: both refused.
        EXPECT_FALSE(a.panel().HandInTest(false));
        EXPECT_EQ(a.posts().size(), 2) << "no retry";
        EXPECT_TRUE(a.prompt.windows.isEmpty()) << "no retry window, no final notice";
        EXPECT_TRUE(QTest::qWaitFor([&] { return a.panel().SummaryPage() != nullptr; }));
        EXPECT_EQ(a.sink.events.count(QStringLiteral("OnSubmitTest")), 1);
        EXPECT_FALSE(a.sink.events.contains(QStringLiteral("OnResultsPosted")));
        EXPECT_FALSE(a.get("AllowReview").toBool());
        EXPECT_FALSE(a.get("ShowPrint").toBool());
        ASSERT_NE(a.panel().SummaryPage(), nullptr);
        EXPECT_EQ(a.panel().CurIndex(), -1);
        EXPECT_TRUE(a.panel().HandedInElsewhere());
    }
    {
        // In homework: refused, the student stays, nothing more.
        Posting a(HomeworkList);
        a.Homework();
        a.Start();
        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "ERROR:HANDEDIN\r\n"}}});
        EXPECT_FALSE(a.record(2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(a.panel().HandedInElsewhere());
        EXPECT_EQ(a.panel().GetItem(0).InProgress, 0);
        EXPECT_TRUE(a.sink.events.isEmpty()) << a.sink.events.join(',').toStdString();
    }
    {
        // Only a whole 2xx reply refuses: a 500 page saying so is a failed try.
        Posting a(HomeworkList);
        a.Homework();
        a.Start();
        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"status", 500}, {"body", "ERROR:HANDEDIN"}}});
        a.modalAnswers = {QStringLiteral("Try Later")};
        EXPECT_FALSE(a.record(2));
        EXPECT_FALSE(a.panel().HandedInElsewhere());
        EXPECT_EQ(a.prompt.windows.size(), 2);
    }
}

TEST(ResultPosting, AnotherListInTheSameControlIsANewAssignmentThatRecords)
{
    // A test is handed in (taken, or refused as handed in elsewhere); the
    // page then loads another list into the same control. Its records go to
    // the server and are told as saved only when they were; only the page's
    // own ReviewMode carries over.
    struct Case {
        const char *Name;
        const char *HandInReply;
        // Posts the server took: the item's record and the hand-in, or none.
        int Taken;
        const QByteArray Next;
        bool PageReviews;
    };
    const QList<Case> cases = {
        {"handed in, then another test", "OK", 2, TestList, false},
        {"handed in elsewhere, then homework", "ERROR:HANDEDIN", 0, HomeworkList, false},
        {"handed in, then homework the page shows for review", "OK", 2, HomeworkList, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Posting a(TestList);
        a.Test();
        a.Start();
        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", c.HandInReply}}});
        a.panel().HandInTest(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return a.panel().SummaryPage() != nullptr; }));
        ASSERT_TRUE(a.get("ReviewMode").toBool());

        a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "OK"}}});
        a.site.Write(QStringLiteral("next.xml"), c.Next);
        a.control->GetNavigationListURL = a.server.Url(QStringLiteral("/next.xml"));
        const bool test = c.Next == TestList;
        if (test)
            a.Test();
        else
            a.Homework();
        if (c.PageReviews)
            a.put("ReviewMode", true);
        a.call("LoadProblem", {QString()});
        ASSERT_NE(a.control->Problem(), nullptr);
        EXPECT_EQ(a.get("ReviewMode").toBool(), c.PageReviews);
        EXPECT_FALSE(a.panel().HandedInElsewhere());
        EXPECT_EQ(a.panel().SummaryPage(), nullptr);
        a.type(0, QStringLiteral("20"));
        const qsizetype before = a.posts().size();
        const int posted = a.posted();
        EXPECT_TRUE(a.record(test ? 0 : 2));
        if (c.PageReviews) {
            EXPECT_EQ(a.posts().size(), before) << "a reviewed assignment records nothing";
            continue;
        }
        const QList<QJsonObject> posts = a.posts();
        ASSERT_EQ(posts.size(), before + 1) << "the record went to the server";
        EXPECT_EQ(a.posted(), posted + 1);
        const QString body = posts.last().value(test ? "plain" : "body").toString();
        EXPECT_TRUE(body.contains(QLatin1String("item=1"))) << body.toStdString();
        EXPECT_EQ(a.server.AcceptedAtLeast(c.Taken + 1).size(), c.Taken + 1);
    }
}

TEST(ResultPosting, TheRepliesCanBeShownAndAPageWithoutSubmitURLRecordsAtOnce)
{
    Posting a(HomeworkList);
    a.Homework();
    a.Start();
    a.type(0, QStringLiteral("1"));
    a.control->ShowSubmitResult = true;
    a.server.Route(QStringLiteral("/submit"), QJsonArray{QJsonObject{{"body", "OK\r\nsaved"}}});
    EXPECT_TRUE(a.record(2));
    EXPECT_EQ(a.prompt.texts, QStringList{QStringLiteral("OK\r\nsaved")});
    EXPECT_EQ(a.panel().GetItem(0).InProgress, 1);

    a.control->SetSubmitURL(QString());
    a.panel().GetItem(0).InProgress = 0;
    EXPECT_TRUE(a.record(2));
    EXPECT_EQ(a.posts().size(), 1) << "nothing posted";
    EXPECT_EQ(a.panel().GetItem(0).InProgress, 1);
    EXPECT_EQ(a.posted(), 2);
}

TEST(ResultPosting, TryLaterKeepsTheItemWhicheverWayTheMoveWasAskedFor)
{
    // The arrow button asks whether to stay first; the page's CurQuestion
    // does not. Either way a record the server did not take keeps the
    // item, and nothing is posted again without the student's word.
    for (const bool arrow : {true, false}) {
        SCOPED_TRACE(arrow ? "arrow button" : "CurQuestion");
        Posting a(HomeworkList);
        a.Homework();
        a.Start();
        a.type(0, QStringLiteral("1.5"));
        a.control->Problem()->CheckAnswers();
        ASSERT_TRUE(a.control->Problem()->Run().Answered);
        const int before = int(a.posts().size());
        a.server.Route(QStringLiteral("/submit"),
                       QJsonArray{QJsonObject{{"body", "busy"}}, QJsonObject{{"body", "OK"}}});
        a.modalAnswers = {QStringLiteral("Try Later")};
        a.prompt.windows.clear();
        if (arrow) {
            a.prompt.answers = {PromptAnswer::No};
            a.panel().btnExArrowRight->click();
        } else {
            a.go(1);
        }
        EXPECT_EQ(int(a.posts().size()), before + 1);
        EXPECT_EQ(a.prompt.windows,
                  (QStringList{QStringLiteral("server retry modal"), QStringLiteral("server retry final modal")}));
        EXPECT_EQ(a.get("CurQuestion").toInt(), 1) << "the item stays until its result is taken";
        EXPECT_EQ(a.title(), QStringLiteral("Unit prices"));
        EXPECT_EQ(a.panel().GetItem(0).InProgress, 0);
        // The student moves on later: the record goes out again and is taken.
        a.modalAnswers.clear();
        if (arrow) {
            a.prompt.answers = {PromptAnswer::No};
            a.panel().btnExArrowRight->click();
        } else {
            a.go(1);
        }
        // One record for the leave, whichever way it was asked for.
        EXPECT_EQ(int(a.posts().size()), before + 2);
        EXPECT_EQ(a.get("CurQuestion").toInt(), 2);
        EXPECT_EQ(a.panel().GetItem(0).InProgress, 1);
    }
}

namespace {

// A homework item with an essay, an answer field and a worksheet cell.
const QByteArray NotesItem = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <meta name="title" value="Caf&#233; notes"/>
  <objects>
    <field name="A1"><solution><expr>1</expr></solution></field>
    <essay name="WHY" maxtries="1"/>
    <acctable name="AT1" format="(#,###)"><columns><col widthm="20"/></columns>
      <rows><row><cell type="inputfield" text="1"/></row></rows></acctable>
  </objects>
  <windows><window name="Main"><step name="Question">
    <rvxml><document><text>Notes: </text><control br="0">A1</control><control>WHY</control><control>AT1</control></document></rvxml>
  </step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Question"/></controller>
</zyn>
)xml";

template <class C>
C *pageWidget(Assignment &a)
{
    for (QWidget *w : a.panel().ProblemArea()->findChildren<QWidget *>())
        if (auto *c = dynamic_cast<C *>(w))
            return c;
    return nullptr;
}

TZynAccountingGrid *worksheet(Assignment &a)
{
    for (QWidget *w : a.panel().ProblemArea()->findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynAccountingGrid *>(w); g && !g->IsOutput && !g->IsResponse)
            return g;
    return nullptr;
}

} // namespace

TEST(ResultPosting, TextInAnyScriptSurvivesAHomeworkPostAndTheRestore)
{
    const QString text = QStringLiteral("caf\u00e9 \u20ac5 \u6f22\u5b57 \U0001F600");
    QString essay, field, cell;
    QByteArray served;
    {
        Posting a(HomeworkList);
        a.site.Write(QStringLiteral("hw1.xml"), NotesItem);
        a.Homework();
        a.Start();
        ASSERT_EQ(a.title(), QStringLiteral("Caf\u00e9 notes"));
        ASSERT_EQ(a.fields().size(), 1);
        a.fields()[0]->SetText(text);
        field = a.fields()[0]->GetText();
        auto *box = pageWidget<TZynEssayControl>(a);
        ASSERT_NE(box, nullptr);
        box->Edit()->setFocus(Qt::MouseFocusReason);
        box->Edit()->setCaret(box->Edit()->editor().length());
        QCoreApplication::processEvents();
        // Typed as a student types it: keys, an input method's commit, and
        // a key whose text is an emoji (two UTF-16 units).
        for (const QString &key : {QStringLiteral("caf"), QStringLiteral("\u00e9"), QStringLiteral(" \u20ac5 ")}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(box->Edit(), &press);
        }
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("\u6f22\u5b57 "));
        QApplication::sendEvent(box->Edit(), &committed);
        QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\U0001F600"));
        QApplication::sendEvent(box->Edit(), &emoji);
        essay = box->SaveText();
        // The essay's rich text writes what is not ASCII as references of
        // its own; all four pieces are there.
        ASSERT_TRUE(essay.contains(QLatin1String("caf&#233; &#8364;5 &#28450;&#23383; &#128512;")))
            << essay.toStdString();
        TZynAccountingGrid *grid = worksheet(a);
        ASSERT_NE(grid, nullptr);
        TZynAccountingCell *c = grid->Table()->GetCell(0, 0);
        ASSERT_NE(c, nullptr);
        c->Entry = text;
        cell = c->Entry;
        // The answers are stored (as a check or a printout stores them) and
        // leaving the item records it: the post carries the review data.
        a.control->Problem()->StoreAnswers();
        a.go(1);
        ASSERT_EQ(a.get("CurQuestion").toInt(), 2);
        const QJsonObject post = a.posts().last();
        const QString body = post.value("body").toString();
        EXPECT_TRUE(body.contains(QLatin1String("&item=1&"))) << body.left(200).toStdString();
        // The form text is ASCII; its data decodes as UTF-8 into a document
        // that says it is UTF-8.
        for (const QChar ch : body)
            ASSERT_LT(ch.unicode(), 128u);
        served = QUrlQuery(body).queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded).toUtf8();
        EXPECT_TRUE(served.startsWith("<?xml")) << served.left(100).toStdString();
        EXPECT_TRUE(served.left(100).toLower().contains("utf-8"));
        EXPECT_EQ(served.count(text.toUtf8()), 3) << "the field, the essay and the cell as UTF-8" << served.toStdString();
        EXPECT_TRUE(served.contains("<text>" + text.toUtf8() + "</text>")) << "the essay's text";
    }
    // The server serves the review data back: the item opens with every text.
    Posting b(HomeworkList);
    b.site.Write(QStringLiteral("hw1.xml"), NotesItem);
    b.site.Write(QStringLiteral("review1.xml"), served);
    b.server.Route(QStringLiteral("/h/results"), QJsonObject{{"item", "1"}},
                   QJsonArray{QJsonObject{{"body_file", "review1.xml"}}});
    b.Homework();
    b.Start();
    ASSERT_FALSE(b.loadError()) << b.panel().LoadErrorText().toStdString();
    ASSERT_TRUE(b.control->Problem());
    EXPECT_TRUE(b.control->Problem()->Run().ReviewLoaded);
    ASSERT_EQ(b.fields().size(), 1);
    EXPECT_EQ(b.fields()[0]->GetText(), field);
    auto *box = pageWidget<TZynEssayControl>(b);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->SaveText(), essay);
    TZynAccountingGrid *grid = worksheet(b);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Table()->GetCell(0, 0)->Entry, cell);
    EXPECT_FALSE(b.prompt.texts.join(QLatin1Char('\n')).contains(QLatin1String("review data")))
        << b.prompt.texts.join(QLatin1Char('\n')).toStdString();
}

TEST(ResultPosting, GraphPicturesGoAsGifAndTheServerNamesThem)
{
    Posting a(HomeworkList);
    a.Homework();
    a.control->EmailGraphURL = a.server.Url(QStringLiteral("/graph"));
    a.Start();
    ASSERT_TRUE(a.panel().OnEmailGraph) << "the control takes the graphers' e-mail request";
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    picture.setPixelColor(5, 5, Qt::red);

    a.server.Route(QStringLiteral("/graph"), QJsonArray{QJsonObject{{"body", "OK\r\ngraph-17.gif\r\n"}}});
    a.panel().OnEmailGraph(nullptr, picture);
    ASSERT_EQ(a.sink.events, QStringList{QStringLiteral("OnEmailGraph")});
    EXPECT_EQ(a.sink.args[0], QVariantList{QStringLiteral("graph-17.gif")});
    const QList<QJsonObject> posts = a.server.Requests(QStringLiteral("/graph"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value("method").toString(), QStringLiteral("POST"));
    EXPECT_EQ(posts[0].value("headers").toObject().value("Content-Type").toString(),
              QStringLiteral("application/x-binary"));
    EXPECT_EQ(posts[0].value("body").toString().toLatin1(), EncodeGif(picture));

    // A lone "OK" names nothing: a failed try, with the prompts of one.
    a.sink.events.clear();
    a.server.Route(QStringLiteral("/graph"), QJsonArray{QJsonObject{{"body", "OK"}}});
    a.prompt.answers = {PromptAnswer::Retry, PromptAnswer::Retry};
    a.panel().OnEmailGraph(nullptr, picture);
    EXPECT_EQ(a.server.Requests(QStringLiteral("/graph")).size(), 4);
    EXPECT_EQ(a.prompt.texts, (QStringList{Trouble, Trouble, TroubleFinal, QStringLiteral("Error posting graph image to server")}));
    EXPECT_TRUE(a.sink.events.isEmpty());
    // Cancel ends the tries; the grader hears of the failure all the same.
    a.prompt.texts.clear();
    a.server.Route(QStringLiteral("/graph"), QJsonArray{QJsonObject{{"status", 500}, {"body", "OK\r\nx.gif"}}});
    a.panel().OnEmailGraph(nullptr, picture);
    EXPECT_EQ(a.prompt.texts, (QStringList{Trouble, QStringLiteral("Error posting graph image to server")}));
}

TEST(ResultPosting, QuestionHeadersAreKeptOnlyWhenTheyAreRichText)
{
    Posting a(TestList);
    a.Test();
    a.control->ServerParams = QStringLiteral("a=1");
    a.Start();
    ASSERT_TRUE(a.panel().OnPrintQuestionHeader);
    EXPECT_EQ(a.panel().OnPrintQuestionHeader(0), QString()) << "no request without an address";
    EXPECT_TRUE(a.server.Requests(QStringLiteral("/header")).isEmpty());

    a.control->GetPrintQuestionHeaderURL = a.server.Url(QStringLiteral("/header?c=4"));
    const QString header = QStringLiteral("<rvxml><p>Question 3</p></rvxml>");
    struct Row {
        QJsonObject Reply;
        QString Kept;
    } rows[] = {
        {{{"body", header}}, header},
        {{{"body", QStringLiteral(" ") + header}}, {}},
        {{{"body", "<html>login</html>"}}, {}},
        {{{"status", 500}, {"body", header}}, {}},
    };
    for (const Row &r : rows) {
        a.server.Route(QStringLiteral("/header"), QJsonArray{r.Reply});
        EXPECT_EQ(a.panel().OnPrintQuestionHeader(2), r.Kept) << r.Reply.value("body").toString().toStdString();
        EXPECT_EQ(a.server.Requests(QStringLiteral("/header")).last().value("query").toString(),
                  QStringLiteral("c=4&a=1&item=3"));
    }
}

namespace {

const QByteArray GradedList = "<testresults handedin='1' partialcredit='1'><ex id='1' points='2' lastcorrect='1'/>"
                              "<ex id='2' essay='1' points='5' lastcorrect='0'/></testresults>";

// A prompt whose answers move the clock on, so every try has a time of its own.
struct TickingPrompt : RecordingPrompt {
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons Buttons) override
    {
        clock->Advance(250);
        return RecordingPrompt::Ask(Kind, Text, Buttons);
    }
    ManualClock *clock = nullptr;
};

} // namespace

TEST(ResultPosting, EssayGradesAreSentFromTheGradingView)
{
    Posting a(GradedList);
    TickingPrompt prompt;
    prompt.clock = &a.clock;
    a.control->SetPrompt(&prompt);
    a.Test();
    a.put("GradeEssay", true);
    a.control->ServerParams = QStringLiteral("a=1");
    a.Start();
    a.go(1);
    ASSERT_EQ(a.get("CurQuestion").toInt(), 2);
    auto &panel = a.panel();

    // No address: nothing sent.
    panel.edtGradePoints->setText(QStringLiteral("4"));
    EXPECT_FALSE(panel.SubmitGradeClick());
    EXPECT_TRUE(a.server.Requests(QStringLiteral("/grade")).isEmpty());

    a.control->GradeEssayUrl = a.server.Url(QStringLiteral("/grade?c=9"));
    a.server.Route(QStringLiteral("/grade"),
                   QJsonArray{QJsonObject{{"body", "NO"}}, QJsonObject{{"status", 500}}, QJsonObject{{"body", "OK"}}});
    prompt.answers = {PromptAnswer::Retry, PromptAnswer::Retry};
    const double earned = panel.ReviewSummary().Earned;
    EXPECT_TRUE(panel.SubmitGradeClick());
    const QList<QJsonObject> gets = a.server.Requests(QStringLiteral("/grade"));
    ASSERT_EQ(gets.size(), 3);
    QStringList times;
    for (const QJsonObject &g : gets) {
        EXPECT_EQ(g.value("method").toString(), QStringLiteral("GET"));
        const QUrlQuery q(g.value("query").toString());
        EXPECT_EQ(q.queryItemValue("c") + q.queryItemValue("a") + q.queryItemValue("item") + q.queryItemValue("grade"),
                  QStringLiteral("9124"));
        times << q.queryItemValue("time");
    }
    EXPECT_EQ(times.removeDuplicates(), 0) << "a fresh time for every try";
    EXPECT_EQ(prompt.texts, (QStringList{Trouble, Trouble, QStringLiteral("Your grade has been submitted successfully.")}));
    EXPECT_EQ(panel.GetItem(1).Score, 4);
    EXPECT_TRUE(panel.GetItem(1).Graded);
    EXPECT_EQ(panel.ReviewSummary().Earned, earned + 4) << "the summary counts the grade";

    // A grade the server did not take stays unsent and is asked about again
    // when the grader leaves; the question repeats while Yes fails.
    prompt.texts.clear();
    a.server.Route(QStringLiteral("/grade"), QJsonArray{QJsonObject{{"body", "ERROR"}}});
    panel.edtGradePoints->setText(QStringLiteral("3"));
    prompt.answers = {PromptAnswer::Yes, PromptAnswer::Cancel, PromptAnswer::Yes, PromptAnswer::Cancel,
                      PromptAnswer::No};
    panel.StoreQuestion();
    const QString unsaved = QStringLiteral("The grade you entered has not been submitted.  Would you like to submit it now?");
    EXPECT_EQ(prompt.texts, (QStringList{unsaved, Trouble, unsaved, Trouble, unsaved}));
    EXPECT_EQ(a.control->LastServerError(), QStringLiteral("Server returned an error."));
    EXPECT_EQ(panel.GetItem(1).Score, 4) << "unchanged";

    // Outside grading and review nothing is sent.
    { TZynPanelOptions o = panel.Options(); o.GradeEssay = false; panel.SetOptions(o); }
    panel.Assignment().SetReviewing(false);
    const int before = int(a.server.Requests(QStringLiteral("/grade")).size());
    EXPECT_FALSE(a.control->PostEssayGrade(2));
    EXPECT_EQ(int(a.server.Requests(QStringLiteral("/grade")).size()), before);
    a.control->SetPrompt(&a.prompt);
}

TEST(ResultPosting, TheSubmitGradeButtonAndEnterInTheGradeBoxSendTheGrade)
{
    // The grader reviews an essay the student answered (so that Enter could
    // also check the answers) and submits a grade with the button, then
    // another with Enter in the grade box.
    Posting a(GradedList);
    a.site.Write(QStringLiteral("essay.xml"), readFile(examplePath(QStringLiteral("shutdown-essay.xml"))));
    a.server.Route(QStringLiteral("/t/item"), QJsonObject{{"item", "2"}},
                   QJsonArray{QJsonObject{{"body_file", "essay.xml"}}});
    a.server.Route(QStringLiteral("/t/results"), QJsonObject{{"item", "2"}},
                   QJsonArray{QJsonObject{{"body", "<kivxreviewdata state=\"complete\" step=\"$$$\"><data name=\"WHY\">"
                                                   "<rvxml><document><text>It covers no costs.</text></document></rvxml>"
                                                   "</data></kivxreviewdata>"}}});
    a.server.Route(QStringLiteral("/grade"), QJsonArray{QJsonObject{{"body", "OK"}}});
    a.Test();
    a.put("GradeEssay", true);
    a.control->GradeEssayUrl = a.server.Url(QStringLiteral("/grade"));
    a.Start();
    ASSERT_EQ(a.get("CurQuestion").toInt(), 2) << "the essay not yet graded";
    auto &panel = a.panel();
    ASSERT_FALSE(panel.btnSubmitGrade->isHidden());
    ASSERT_TRUE(panel.CanCheckAnswer()) << "the essay holds the student's answer";
    const QString done = QStringLiteral("Your grade has been submitted successfully.");
    auto grades = [&] {
        QStringList g;
        for (const QJsonObject &r : a.server.Requests(QStringLiteral("/grade")))
            g << QUrlQuery(r.value("query").toString()).queryItemValue(QStringLiteral("grade"));
        return g;
    };

    panel.edtGradePoints->setText(QStringLiteral("3"));
    QTest::mouseClick(panel.btnSubmitGrade, Qt::LeftButton);
    EXPECT_EQ(grades(), QStringList{QStringLiteral("3")});
    EXPECT_EQ(a.prompt.texts, QStringList{done});
    EXPECT_EQ(panel.GetItem(1).Score, 3);

    panel.edtGradePoints->setFocus();
    panel.edtGradePoints->setText(QStringLiteral("4"));
    QTest::keyClick(panel.edtGradePoints, Qt::Key_Return);
    EXPECT_EQ(grades(), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(a.prompt.texts, (QStringList{done, done}));
    EXPECT_EQ(panel.GetItem(1).Score, 4);
    EXPECT_TRUE(panel.GetItem(1).Graded);
    EXPECT_EQ(a.control->Problem()->Run().Tries, 0) << "Enter checked nothing";

    // A bad entry is refused with its box, by the button as by Enter; the
    // box keeps the text.
    panel.edtGradePoints->setText(QStringLiteral("9"));
    QTest::mouseClick(panel.btnSubmitGrade, Qt::LeftButton);
    QTest::keyClick(panel.edtGradePoints, Qt::Key_Return);
    const QString tooMuch = QStringLiteral("Value entered can not be greater than 5.");
    EXPECT_EQ(a.prompt.texts, (QStringList{done, done, tooMuch, tooMuch}));
    EXPECT_EQ(grades().size(), 2);
    EXPECT_EQ(panel.edtGradePoints->text(), QStringLiteral("9"));
}

TEST(ResultPosting, NoResultIsLost)
{
    // About a thousand records of every mode against a server that fails a
    // seeded share of the tries in each of its ways, the retry windows
    // answered Retry or Try Later at random: a record counts as saved
    // (result true, OnResultsPosted, the item updated) exactly when the
    // server's log of accepted posts holds it, and every other record showed
    // the final notice.
    struct Mode {
        const char *Name;
        QByteArray List;
        int Records;
        QList<int> Codes;
    } modes[] = {
        {"test", TestList, 400, {-1, 0, 1, 1000, 1001}},
        {"homework", HomeworkList, 400, {-1, 0, 1, 2}},
        {"exercise list", "<navigation><ex id='101' sectionid='4' points='2'/></navigation>", 200, {0, 1}},
    };
    QRandomGenerator rng(20261213);
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.Name);
        Posting a(m.List);
        if (m.List == TestList)
            a.Test();
        else if (m.List == HomeworkList)
            a.Homework();
        else
            a.control->GetExerciseURL = a.server.Url(QStringLiteral("/x/item"));
        a.Start();
        ASSERT_NE(a.control->Problem(), nullptr);
        a.type(0, QStringLiteral("1"));
        a.server.Faults(QStringLiteral("/submit"), int(rng.bounded(1000)), 0.3);
        int finals = 0;
        a.prompt.AnswerModal = [&](PromptWindow &w) {
            if (w.Kind() == QLatin1String("server retry final"))
                ++finals;
            w.Trigger(w.Kind() == QLatin1String("server retry") && rng.bounded(4) == 0 ? QStringLiteral("Try Later")
                                                                                       : w.Default());
            return w.Result();
        };
        // A held reply is waited for until the time-out, on the control's
        // clock; so is a transfer that stalls otherwise (a connection reset
        // can leave Qt waiting for the time-out).
        int holds = 0;
        QTimer timeOuts;
        QElapsedTimer waiting;
        QObject::connect(&timeOuts, &QTimer::timeout, [&] {
            const bool held = a.server.HeldSoFar() > holds;
            if (DownloadWaitsRunning() == 0) {
                waiting.invalidate();
            } else if (!waiting.isValid()) {
                waiting.start();
            } else if (held || waiting.elapsed() > 10000) {
                holds += held;
                waiting.invalidate();
                a.clock.Advance((PlayerSettings().TimeOut + 1) * 1000LL);
            }
        });
        timeOuts.start(1);
        struct Outcome {
            bool Saved, Posted, ItemChanged, Final;
            int Code;
        };
        QMap<qint64, Outcome> outcomes;
        TZynExerciseInfo &item = a.panel().GetItem(0);
        for (int i = 0; i < m.Records; ++i) {
            a.clock.Advance(1000);
            a.server.HeldSoFar();
            const qint64 ticks = a.clock.NowMs();
            const int code = m.Codes[int(rng.bounded(m.Codes.size()))];
            item.Score = -7;
            item.InProgress = 7;
            const int posted = a.posted(), finalsBefore = finals;
            const bool saved = a.record(code);
            outcomes[ticks] = {saved, a.posted() == posted + 1, item.Score != -7 || item.InProgress != 7,
                               finals == finalsBefore + 1, code};
        }
        timeOuts.stop();
        // The server logs the last posts a moment after the player read their
        // replies: wait for as many as the player counted saved.
        int savedCount = 0;
        for (const auto &o : outcomes)
            savedCount += o.Saved;
        QMap<qint64, int> accepted;
        for (const QJsonObject &p : a.server.AcceptedAtLeast(savedCount, 10000, QStringLiteral("/submit")))
            ++accepted[Posting::query(p, "rand").section(QLatin1Char('_'), -1).toLongLong()];
        int saved = 0;
        for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
            const Outcome &o = it.value();
            const int taken = accepted.value(it.key());
            ASSERT_LE(taken, 1) << "record " << it.key();
            ASSERT_EQ(o.Saved, taken == 1) << "record " << it.key();
            ASSERT_EQ(o.Posted, o.Saved) << "record " << it.key();
            ASSERT_EQ(o.Final, !o.Saved) << "record " << it.key();
            // A homework record of nothing answered changes no item.
            if (!o.Saved || o.Code != -1 || m.List == TestList)
                ASSERT_EQ(o.ItemChanged, o.Saved) << "record " << it.key() << " code " << o.Code;
            saved += o.Saved;
        }
        EXPECT_EQ(accepted.size(), saved) << "no post the player did not make";
        // The faults happened: some records were lost on the way, most saved.
        EXPECT_GT(saved, m.Records / 2);
        EXPECT_LT(saved, m.Records);
        EXPECT_GT(holds, 0);
    }
}

// The player program keeping the student's work whatever ends it: a judged
// try is recorded (the --review-data file, a homework item's post) before
// its feedback box opens, so a player killed while the box is open has lost
// nothing of it; the signals that end a session (SIGTERM, SIGHUP, SIGINT)
// close the player as its window's close does, keeping typed work;
// --quit-after ends a run whose download hangs; and a key pressed once too
// often after a finished attempt starts no new one over it. Real processes,
// real signals, the local test server and a listening socket that never
// answers.
#include "apps/PlayerProgram.h"
#include "apps/ScriptedPlayer.h"

#include <QElapsedTimer>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

QString readText(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString rootAttribute(const QString &Review, const char *Name)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<kivxreviewdata[^>]*\\b%1=\"([^\"]*)\"").arg(QLatin1String(Name)))
            .match(Review);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

QStringList homeworkArgs(const QString &Review, const char *Example)
{
    return {QStringLiteral("--homework"), QStringLiteral("--review-data"), Review, Examples + QLatin1String(Example)};
}

QString widgetText(ScriptedPlayer &P, const char *Name)
{
    return act(P, {{"op", "widget"}, {"name", Name}}).value("result").toObject().value("text").toString();
}

// The value the review data keeps for the object Name.
QString keptValue(const QString &Review, const char *Name)
{
    const QRegularExpressionMatch element =
        QRegularExpression(QStringLiteral("<[^>]*\\bname=\"%1\"[^>]*>").arg(QLatin1String(Name))).match(Review);
    return QRegularExpression(QStringLiteral("\\bvalue=\"([^\"]*)\"")).match(element.captured(0)).captured(1);
}

// The sale price the problem drew, as the student types it.
QString salePrice(ScriptedPlayer &P)
{
    const QString review = P.Get("ReviewData").toString();
    // The price is kept as shown ("$77").
    const double price = keptValue(review, "PRICE").remove(QLatin1Char('$')).toDouble();
    const double rate = keptValue(review, "RATE").toDouble();
    return QString::number(price * (1 - rate / 100), 'f', 2);
}

// Clicks Check Answer and waits for the box it opens, which is left open.
QJsonObject checkLeavingTheBoxOpen(ScriptedPlayer &P)
{
    P.Send({{"id", 424242}, {"op", "click"}, {"name", "btnCheckAnswer"}});
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    return box;
}

// Types Text into Field and checks it, answering the box with its default.
void checkWrong(ScriptedPlayer &P, const char *Field, const char *Text)
{
    act(P, {{"op", "key"}, {"name", Field}, {"text", Text}});
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}});
}

// The example homework on the local server (its pages post to
// /course/submit), each item with empty review data.
struct HomeworkSite {
    HomeworkSite()
    {
        const QDir examples(Examples + QStringLiteral("assignments"));
        QDir(dir.path()).mkpath(QStringLiteral("course"));
        for (const QString &f : examples.entryList(QDir::Files))
            QFile::copy(examples.filePath(f), QDir(dir.path()).filePath(QStringLiteral("course/") + f));
    }
    void Route(TestServer &Server) const
    {
        for (int i = 1; i <= 3; ++i)
            Server.Route(QStringLiteral("/course/hw/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/hw%1.xml").arg(i)}}});
        Server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"body", ""}}});
        Server.Results(QStringLiteral("/course/submit"));
    }
    QTemporaryDir dir;
};

// The record bodies posted for the homework so far, decoded.
QStringList posted(const TestServer &Server)
{
    QStringList bodies;
    for (const QJsonObject &p : Server.Requests(QStringLiteral("/course/submit")))
        bodies.append(QUrl::fromPercentEncoding(p.value("body").toString().toUtf8()));
    return bodies;
}

// Sends Signal to the player and waits for its end: true when the signal
// ended it (after its close), within the wait.
bool endedBy(ScriptedPlayer &P, int Signal)
{
    ::kill(pid_t(P.Process().processId()), Signal);
    if (!P.Process().waitForFinished(30000))
        return false;
    return P.Process().exitStatus() == QProcess::CrashExit && P.Process().exitCode() == Signal;
}

const struct {
    int Number;
    const char *Name;
} EndSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

} // namespace

// The last wrong try, and the last try on a step whose box offers Need
// Help: the file holds the try while the box is open, and a player killed
// then (SIGKILL) comes back with the try used, the step ended as the box's
// Done ends it; the correct answer shown earns nothing.
TEST(KeptWorkProgram, TheLastTryIsKeptBeforeItsBoxOpens)
{
    TestServer server;
    const struct {
        const char *Example, *Field, *BoxStarts;
        int WrongBefore;
        const char *KeptState; // while the box is open
        const char *NextField; // shown once the step has ended ("" none)
    } cases[] = {
        // An exercise's third wrong try: the problem is complete.
        {"sale-price.xml", "SALE", "Sorry, your answer is not correct.", 2, "complete", ""},
        // A guided step with a detour: its box's Need Help could still
        // open the detour, so the step is kept open with both tries used.
        {"break-even-guided.xml", "BE", "Sorry, your answer is not correct.", 1, "waitinginput", "PROFIT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Example);
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = homeworkArgs(review, c.Example);
        QString correct;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            // Each try adds a digit: 1, 12, 123 (or 1, 13). No sale price
            // or break-even quantity here is one of them.
            for (int i = 1; i <= c.WrongBefore; ++i)
                checkWrong(p, c.Field, QByteArray::number(i).constData());
            act(p, {{"op", "key"}, {"name", c.Field}, {"text", "3"}});
            const QString last = widgetText(p, c.Field);
            const QJsonObject box = checkLeavingTheBoxOpen(p);
            const QString text = box.value("text").toString();
            EXPECT_TRUE(text.startsWith(QLatin1String(c.BoxStarts))) << text.toStdString();
            correct = QRegularExpression(QStringLiteral("Correct answer: (\\S+)")).match(text).captured(1);
            const QString kept = readText(review);
            EXPECT_EQ(rootAttribute(kept, "state"), QLatin1String(c.KeptState)) << kept.toStdString();
            if (QLatin1String(c.KeptState) == QLatin1String("waitinginput"))
                EXPECT_EQ(rootAttribute(kept, "tries"), QString::number(c.WrongBefore + 1)) << kept.toStdString();
            EXPECT_TRUE(kept.contains(QStringLiteral("value=\"%1\" name=\"%2\"").arg(last, QLatin1String(c.Field))))
                << kept.toStdString();
            // Killed with the box open.
        }
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        if (*c.NextField) {
            EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
            EXPECT_TRUE(again.Visible(c.NextField)) << "the step ended";
        } else {
            EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("complete"));
        }
        // The field shows the correct answer and takes no more keys.
        ASSERT_FALSE(correct.isEmpty());
        EXPECT_EQ(widgetText(again, c.Field), correct);
        act(again, {{"op", "key"}, {"name", c.Field}, {"text", "5"}});
        EXPECT_EQ(widgetText(again, c.Field), correct);
        act(again, {{"op", "quit"}});
        EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
    }
}

// An answer the player cannot read is refused with a box and uses no try:
// killed (SIGKILL) while that box is open, the file still holds the tries
// used before; ended by SIGTERM then, the close keeps the typed work and no
// try. Reopened, the last try is still the student's, and ends the step.
TEST(KeptWorkProgram, ARefusalsBoxOpenWhenThePlayerEndsCostsNoTry)
{
    TestServer server;
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        {
            QFile f(review);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<kivxreviewdata version=\"1.0\" state=\"waitinginput\" step=\"Product\" tries=\"2\">\n"
                    "</kivxreviewdata>\n");
        }
        const QStringList args = homeworkArgs(review, "expand-product.xml");
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            act(p, {{"op", "key"}, {"name", "P1"}, {"text", "2+"}});
            const QJsonObject box = checkLeavingTheBoxOpen(p);
            EXPECT_EQ(box.value("text").toString(), QStringLiteral("Sorry, your answer is not in the correct format."));
            EXPECT_EQ(rootAttribute(readText(review), "tries"), QStringLiteral("2"));
            if (signal == SIGTERM)
                EXPECT_TRUE(endedBy(p, SIGTERM)) << p.Dump().toStdString();
            // Otherwise killed with the box open as the player goes.
        }
        const QString kept = readText(review);
        EXPECT_EQ(rootAttribute(kept, "tries"), QStringLiteral("2")) << kept.toStdString();
        EXPECT_EQ(rootAttribute(kept, "state"), QStringLiteral("waitinginput")) << kept.toStdString();
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        if (signal == SIGTERM)
            EXPECT_EQ(widgetText(again, "P1"), QStringLiteral("2+"));
        // The last try, wrong: judged and recorded.
        // A reopened field's caret stands at its start.
        act(again, {{"op", "key"}, {"name", "P1"}, {"key", "End"}});
        for (int i = 0; i < 4; ++i)
            act(again, {{"op", "key"}, {"name", "P1"}, {"key", "Backspace"}});
        act(again, {{"op", "key"}, {"name", "P1"}, {"text", "x"}});
        QStringList boxes;
        act(again, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Sorry, your answer is not correct."))) << boxes[0].toStdString();
        // The step ended on it: the next one is asked.
        EXPECT_EQ(rootAttribute(readText(review), "step"), QStringLiteral("Sum"));
        EXPECT_TRUE(again.Visible("P2"));
        act(again, {{"op", "quit"}});
        EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
    }
}

// A homework item's right answer is posted as complete before its box
// opens: killed with the box open, the server has the point.
TEST(KeptWorkProgram, AHomeworkItemsRightAnswerIsPostedBeforeItsBoxOpens)
{
    HomeworkSite site;
    TestServer server(site.dir.path());
    site.Route(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "15"}});
    const qsizetype before = posted(server).size();
    checkLeavingTheBoxOpen(p);
    const QStringList bodies = posted(server);
    ASSERT_EQ(bodies.size(), before + 1) << "nothing was posted before the box";
    for (const char *part : {"&item=1&", "&result=1&", "&state=2"})
        EXPECT_TRUE(bodies.last().contains(QLatin1String(part))) << part << " in " << bodies.last().toStdString();
    EXPECT_EQ(server.AcceptedAtLeast(before + 1, 10000, QStringLiteral("/course/submit")).size(), before + 1);
}

// SIGTERM, SIGHUP and SIGINT end the player as its window's close does: the
// answer typed and never checked is kept in the file, and the process ends
// by the signal.
TEST(KeptWorkProgram, TheSignalsThatEndASessionKeepTypedWork)
{
    TestServer server;
    for (const auto &s : EndSignals) {
        SCOPED_TRACE(s.Name);
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = homeworkArgs(review, "sale-price.xml");
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            checkWrong(p, "SALE", "1");
            // Typed on after the check and never checked: "199".
            act(p, {{"op", "key"}, {"name", "SALE"}, {"text", "99"}});
            ASSERT_EQ(widgetText(p, "SALE"), QStringLiteral("199"));
            EXPECT_TRUE(endedBy(p, s.Number)) << p.Dump().toStdString();
        }
        const QString kept = readText(review);
        EXPECT_TRUE(kept.contains(QStringLiteral("value=\"199\""))) << kept.toStdString();
        EXPECT_EQ(rootAttribute(kept, "tries"), QStringLiteral("1")) << kept.toStdString();
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(widgetText(again, "SALE"), QStringLiteral("199"));
        act(again, {{"op", "quit"}});
        EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
    }
}

// A homework item from the server: the signal records the unchecked work
// (posted, as leaving the item records it). A second signal while the close
// waits for a post that never comes ends the process at once.
TEST(KeptWorkProgram, ASignalRecordsTheHomeworkItemsTypedWorkAndASecondOneEndsAtOnce)
{
    for (const bool hung : {false, true}) {
        SCOPED_TRACE(hung ? "the post hangs" : "the post goes through");
        HomeworkSite site;
        TestServer server(site.dir.path());
        site.Route(server);
        if (hung)
            server.Route(QStringLiteral("/course/submit"), QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}});
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
        const qsizetype before = posted(server).size();
        if (!hung) {
            EXPECT_TRUE(endedBy(p, SIGTERM)) << p.Dump().toStdString();
            const QStringList bodies = posted(server);
            ASSERT_EQ(bodies.size(), before + 1) << "the typed work was not recorded";
            EXPECT_TRUE(bodies.last().contains(QLatin1String("&state=1"))) << bodies.last().toStdString();
            EXPECT_TRUE(bodies.last().contains(QLatin1String("value=\"1.5\" name=\"A1\"")))
                << bodies.last().toStdString();
            continue;
        }
        ::kill(pid_t(p.Process().processId()), SIGTERM);
        ASSERT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); }))
            << "the close posts the item";
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(endedBy(p, SIGTERM)) << p.Dump().toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

// --quit-after ends the run in its time whatever the load is doing, also
// while a server holds the download that would otherwise wait for the
// download time-out (60 seconds here): a problem, a page, a scripted run.
TEST(KeptWorkProgram, QuitAfterEndsARunWhoseDownloadHangs)
{
    // Takes connections (the system's backlog) and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
    const PlayerProgramSettings settings(base + QStringLiteral("mathserver"));
    const QStringList runs[] = {
        {QStringLiteral("--quit-after"), QStringLiteral("1000"), base + QStringLiteral("x.xml")},
        {QStringLiteral("--quit-after"), QStringLiteral("1000"), base + QStringLiteral("page.html")},
        {QStringLiteral("--script"), QStringLiteral("--quit-after"), QStringLiteral("1000"), base + QStringLiteral("x.xml")},
    };
    for (const QStringList &args : runs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const PlayerRun run = RunPlayerToEnd(settings.Environment(), args, 40000);
        EXPECT_NE(run.ExitCode, -1) << "still running: " << run.Errors.toStdString();
        EXPECT_LT(run.Ms, 20000) << run.Errors.toStdString();
    }
    ::close(listener);
}

// --- A homework's records: every judged try recorded, one writer a file, a
// close that could not record told by the exit status.

namespace {

bool isEvent(const QJsonObject &o, const char *Name)
{
    return o.value("event") == QLatin1String(Name);
}

// The second argument of an event (a record's score), as text.
QString eventResult(const QJsonObject &Event)
{
    return Event.value("args").toArray().at(1).toVariant().toString();
}

} // namespace

// A wrong try of a homework item from the server is posted as in progress
// (the answers, the try used) before its box opens, and the page hears of
// the record with the score it carried. Killed with the box open, the item
// comes back from what the server holds with the answers and the try. The
// example homework's first item, and the same document on a page of its own
// (Source, GetResultsURL, SubmitURL).
TEST(KeptWorkProgram, AHomeworkItemsWrongTryIsPostedBeforeItsBoxOpens)
{
    for (const char *page : {"/course/homework.html", "/course/single.html"}) {
        SCOPED_TRACE(page);
        HomeworkSite site;
        {
            QFile single(QDir(site.dir.path()).filePath(QStringLiteral("course/single.html")));
            ASSERT_TRUE(single.open(QIODevice::WriteOnly));
            single.write("<html><body><object id=\"player\"><param name=\"Source\" value=\"hw1.xml\">"
                         "<param name=\"GetResultsURL\" value=\"hw/results\"><param name=\"SubmitURL\" "
                         "value=\"submit\"></object></body></html>");
        }
        TestServer server(site.dir.path());
        site.Route(server);
        const QStringList args{QStringLiteral("--page"), server.Url(QLatin1String(page))};
        QString data;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", "2"}});
            act(p, {{"op", "key"}, {"name", "A2"}, {"text", "3"}});
            // A page listens from now on (its keys would wait for the page).
            act(p, {{"op", "advise"}});
            const qsizetype before = server.Requests(QStringLiteral("/course/submit")).size();
            const QJsonObject box = checkLeavingTheBoxOpen(p);
            EXPECT_TRUE(box.value("text").toString().contains(QLatin1String("try again"))) << p.Dump().toStdString();
            const QList<QJsonObject> requests = server.Requests(QStringLiteral("/course/submit"));
            ASSERT_EQ(requests.size(), before + 1) << "nothing was posted before the box";
            const QUrlQuery body(requests.last().value("body").toString());
            EXPECT_EQ(body.queryItemValue(QStringLiteral("item")), QStringLiteral("1"));
            EXPECT_EQ(body.queryItemValue(QStringLiteral("state")), QStringLiteral("1"));
            EXPECT_EQ(body.queryItemValue(QStringLiteral("result")), QStringLiteral("2"));
            data = body.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
            EXPECT_EQ(rootAttribute(data, "tries"), QStringLiteral("1")) << data.toStdString();
            EXPECT_TRUE(data.contains(QLatin1String("value=\"2\" name=\"A1\""))) << data.toStdString();
            QJsonObject posted;
            ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return isEvent(o, "OnResultsPosted"); }, &posted, 10000))
                << p.Dump().toStdString();
            EXPECT_EQ(eventResult(posted), QStringLiteral("2"));
            // Killed with the box open.
        }
        // The results server gives back what it took.
        server.Route(QStringLiteral("/course/hw/results"), QJsonArray{QJsonObject{{"body", data}}});
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(widgetText(again, "A1"), QStringLiteral("2"));
        EXPECT_EQ(widgetText(again, "A2"), QStringLiteral("3"));
        EXPECT_EQ(reviewAttribute(again, "tries"), QStringLiteral("1"));
        act(again, {{"op", "quit"}});
        EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
    }
}

// The windows wait while a wrong try of a homework item is posted: the field
// the student checked from with Enter keeps the keys through the wait, so
// that what is typed next goes there, as it does where nothing is posted.
TEST(KeptWorkProgram, TheFieldKeepsTheKeysWhileAWrongTryIsPosted)
{
    HomeworkSite site;
    TestServer server(site.dir.path());
    site.Route(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "A1"}, {"text", "2"}});
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "3"}});
    const qsizetype before = server.Requests(QStringLiteral("/course/submit")).size();
    p.Send({{"id", 424243}, {"op", "key"}, {"name", "A2"}, {"key", "Enter"}});
    QJsonObject box;
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << p.Dump().toStdString();
    EXPECT_TRUE(box.value("text").toString().contains(QLatin1String("try again"))) << p.Dump().toStdString();
    ASSERT_EQ(server.Requests(QStringLiteral("/course/submit")).size(), before + 1) << "the try was not posted";
    QStringList focused;
    for (const QJsonValue &c : p.Result({{"op", "controls"}}).toArray())
        if (c.toObject().value("focused").toBool())
            focused.append(c.toObject().value("name").toString());
    EXPECT_EQ(focused, QStringList{QStringLiteral("A2")});
    // Typed where the keys are, without a click.
    act(p, {{"op", "key"}, {"text", "0"}});
    EXPECT_EQ(widgetText(p, "A2"), QStringLiteral("30"));
    act(p, {{"op", "quit"}});
    p.Finish();
}

// Played alone as homework with a --review-data file, each record written
// there is heard by the page, the in-progress record of a wrong try too.
TEST(KeptWorkProgram, ARecordWrittenToTheReviewDataFileIsHeardByThePage)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    ScriptedPlayer p(server, homeworkArgs(review, "sale-price.xml"));
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "SALE"}, {"text", "1"}});
    act(p, {{"op", "advise"}});
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
    QJsonObject posted;
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return isEvent(o, "OnResultsPosted"); }, &posted, 10000))
        << p.Dump().toStdString();
    EXPECT_EQ(eventResult(posted), QStringLiteral("2"));
    EXPECT_EQ(rootAttribute(readText(review), "tries"), QStringLiteral("1"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// Two players on one --review-data file: the second is told that the file
// is in use (stderr and a box) and never writes it, so the first one's
// tries stay; once the first has gone (killed too) the file is free.
TEST(KeptWorkProgram, ASecondPlayerOnOneReviewDataFileLeavesItAlone)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList args = homeworkArgs(review, "sale-price.xml");
    const auto inUse = [](const QJsonObject &o) {
        return o.contains("prompt")
               && o.value("text").toString().contains(QLatin1String("is in use by another player"));
    };
    auto first = std::make_unique<ScriptedPlayer>(server, args);
    ASSERT_TRUE(first->WaitFor(isReady)) << first->Dump().toStdString();
    checkWrong(*first, "SALE", "2");
    ASSERT_EQ(rootAttribute(readText(review), "tries"), QStringLiteral("1"));
    {
        ScriptedPlayer second(server, args);
        QJsonObject box;
        ASSERT_TRUE(second.WaitFor(inUse, &box)) << second.Dump().toStdString();
        second.Send({{"id", 1}, {"op", "answer"}, {"prompt", box.value("prompt")},
                     {"button", box.value("buttons").toArray().first()}});
        ASSERT_TRUE(second.WaitFor(isReady)) << second.Dump().toStdString();
        // It plays from what the file held.
        EXPECT_EQ(widgetText(second, "SALE"), QStringLiteral("2"));
        checkWrong(*first, "SALE", "3");
        act(second, {{"op", "key"}, {"name", "SALE"}, {"text", "555"}});
        act(second, {{"op", "quit"}});
        EXPECT_EQ(second.Finish(), 0);
        const QString errors = second.Errors();
        EXPECT_EQ(linesStarting(errors, QStringLiteral("[Error] ") + review + QStringLiteral(" is in use by another "
                                                                                           "player"))
                      .size(),
                  1)
            << errors.toStdString();
    }
    QString kept = readText(review);
    EXPECT_EQ(rootAttribute(kept, "tries"), QStringLiteral("2")) << kept.toStdString();
    EXPECT_FALSE(kept.contains(QLatin1String("555"))) << kept.toStdString();
    first.reset(); // killed
    ScriptedPlayer third(server, args);
    ASSERT_TRUE(third.WaitFor(isReady)) << third.Dump().toStdString();
    EXPECT_EQ(reviewAttribute(third, "tries"), QStringLiteral("2"));
    act(third, {{"op", "key"}, {"name", "SALE"}, {"text", "9"}});
    const QString typed = widgetText(third, "SALE");
    ASSERT_TRUE(typed.contains(QLatin1Char('9')));
    act(third, {{"op", "quit"}});
    EXPECT_EQ(third.Finish(), 0);
    kept = readText(review);
    EXPECT_TRUE(kept.contains(QStringLiteral("value=\"%1\" name=\"SALE\"").arg(typed))) << kept.toStdString();
    EXPECT_FALSE(third.Errors().contains(QLatin1String("in use"))) << "the killed player holds the file no longer";
}

// A problem played alone with a --review-data file that does not exist yet
// keeps what was typed there when the window closes or a signal ends it.
TEST(KeptWorkProgram, TypedWorkIsKeptInANewReviewDataFile)
{
    TestServer server;
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "the window's close");
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("new-review.xml"));
        const QStringList args{QStringLiteral("--review-data"), review, Examples + QStringLiteral("sale-price.xml")};
        ScriptedPlayer p(server, args);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "SALE"}, {"text", "77"}});
        if (bySignal) {
            EXPECT_TRUE(endedBy(p, SIGTERM)) << p.Dump().toStdString();
        } else {
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
        }
        const QString kept = readText(review);
        EXPECT_TRUE(kept.contains(QLatin1String("value=\"77\" name=\"SALE\""))) << kept.toStdString();
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(widgetText(again, "SALE"), QStringLiteral("77"));
        act(again, {{"op", "quit"}});
        EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
    }
}

// --quit-after closes an assignment's item whose record the server holds
// (a homework item's progress, a test item stored): the post is stopped
// after its grace, the run ends with status 1, the record stays in the
// --review-data file, and what the failure's boxes said is on stderr in the
// one form of a box the close answered, one line each. A server that takes
// the record ends the run with 0.
TEST(KeptWorkProgram, AQuitWhoseRecordIsNotTakenEndsWithStatusOne)
{
    const struct {
        const char *Page;
        bool Held;
    } cases[] = {{"/course/homework.html", true}, {"/course/homework.html", false}, {"/course/test.html", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Page) + (c.Held ? ", the post is held" : ", the post is taken"));
        HomeworkSite site;
        TestServer server(site.dir.path());
        site.Route(server);
        for (int i = 1; i <= 3; ++i)
            server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
        server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
        // Its "OK" would come once released: never.
        if (c.Held)
            server.Route(QStringLiteral("/course/submit"), QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}});
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const PlayerProgramSettings settings(server.MathServer());
        const PlayerRun run = RunPlayerToEnd(settings.Environment(),
                                             {QStringLiteral("--quit-after"), QStringLiteral("3000"),
                                              QStringLiteral("--review-data"), review, QStringLiteral("--page"),
                                              server.Url(QLatin1String(c.Page))},
                                             40000);
        EXPECT_LT(run.Ms, 20000) << run.Errors.toStdString();
        EXPECT_EQ(run.ExitCode, c.Held ? 1 : 0) << run.Errors.toStdString();
        if (c.Held)
            EXPECT_TRUE(server.WaitForEvent(
                [](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); }))
                << "the close posts the item";
        else
            EXPECT_EQ(server.AcceptedAtLeast(1, 10000, QStringLiteral("/course/submit")).size(), 1);
        EXPECT_TRUE(readText(review).contains(QLatin1String("<kivxreviewdata"))) << "the record is kept";
        EXPECT_FALSE(run.Errors.contains(QLatin1Char('\r'))) << run.Errors.toStdString();
        const QStringList told =
            linesStarting(run.Errors, QStringLiteral("player: --quit-after closed the box \"Communication Error.\": "));
        if (c.Held) {
            ASSERT_EQ(told.size(), 2) << run.Errors.toStdString();
            EXPECT_TRUE(told[0].contains(QLatin1String(": IMPORTANT!  Unable to contact the server.")))
                << told[0].toStdString();
            EXPECT_TRUE(told[1].contains(QLatin1String(": CLOSE ASSIGNMENT  Because of connection problems")))
                << told[1].toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << run.Errors.toStdString();
        }
    }
}

// A close whose record the server holds tells the boxes it answers on
// stderr in one form whatever closed the player and whether a script
// listens: SIGTERM and --quit-after with --script, --quit-after without
// (a signal without a script, which nothing outside can time after the
// item is shown, takes the same prompt as --quit-after there). The typed
// work is in the --review-data file, and the run ends as a failed one (by
// the signal, or with status 1).
TEST(KeptWorkProgram, ACloseWhoseRecordIsNotTakenTellsItsBoxesOnEveryPath)
{
    const struct {
        const char *Why;
        bool Script;
    } paths[] = {{"SIGTERM", true}, {"--quit-after", true}, {"--quit-after", false}};
    for (const auto &path : paths) {
        SCOPED_TRACE(std::string(path.Why) + (path.Script ? ", with a script" : ", without a script"));
        const bool bySignal = QLatin1String(path.Why) == QLatin1String("SIGTERM");
        HomeworkSite site;
        TestServer server(site.dir.path());
        site.Route(server);
        server.Route(QStringLiteral("/course/submit"), QJsonArray{QJsonObject{{"hold", true}, {"body", "OK"}}});
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        QStringList args{QStringLiteral("--review-data"), review, QStringLiteral("--page"),
                         server.Url(QStringLiteral("/course/homework.html"))};
        if (!bySignal)
            args = QStringList{QStringLiteral("--quit-after"), QStringLiteral("3000")} + args;
        QString errors;
        if (path.Script) {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
            if (bySignal)
                EXPECT_TRUE(endedBy(p, SIGTERM)) << p.Dump().toStdString();
            else
                EXPECT_EQ(p.WaitForEnd(), 1) << p.Dump().toStdString();
            errors = p.Errors();
        } else {
            const PlayerProgramSettings settings(server.MathServer());
            const PlayerRun run = RunPlayerToEnd(settings.Environment(), args, 60000);
            EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
            errors = run.Errors;
        }
        EXPECT_TRUE(server.WaitForEvent([](const QJsonObject &e) { return e.value("event") == QLatin1String("held"); }))
            << "the close posts the item";
        const QString kept = readText(review);
        EXPECT_TRUE(kept.contains(QLatin1String("<kivxreviewdata"))) << "the record is kept";
        if (path.Script)
            EXPECT_TRUE(kept.contains(QLatin1String("value=\"1.5\" name=\"A1\""))) << kept.toStdString();
        const QStringList told = linesStarting(
            errors, QStringLiteral("player: %1 closed the box \"Communication Error.\": ").arg(QLatin1String(path.Why)));
        ASSERT_GE(told.size(), 2) << errors.toStdString();
        EXPECT_TRUE(told.first().contains(QLatin1String(": IMPORTANT!  Unable to contact the server.")))
            << told.first().toStdString();
        EXPECT_TRUE(told.last().contains(QLatin1String(": CLOSE ASSIGNMENT  Because of connection problems")))
            << told.last().toStdString();
    }
}

// sale-price as homework with a --review-data file: the right answer and
// Enter check it; the box closed, more Enters start no Similar Exercise:
// the numbers, the answer and the finished attempt in the file stay.
TEST(KeptWorkProgram, EnterAfterAFinishedAttemptInAReviewDataFileStartsNothing)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review,
                              Examples + QStringLiteral("sale-price.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QString answer = salePrice(p);
    act(p, {{"op", "key"}, {"name", "SALE"}, {"text", answer}});
    const QStringList boxes = pressKey(p, "Enter", QStringLiteral("SALE"));
    ASSERT_EQ(boxes.size(), 1) << p.Dump().toStdString();
    ASSERT_EQ(p.Get("ProblemState"), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
    const QString kept = readText(review);
    ASSERT_EQ(rootAttribute(kept, "state"), QStringLiteral("complete")) << kept.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    EXPECT_EQ(widgetText(p, "SALE"), answer);
    const QString after = readText(review);
    EXPECT_EQ(rootAttribute(after, "state"), QStringLiteral("complete")) << after.toStdString();
    EXPECT_EQ(keptValue(after, "PRICE"), keptValue(kept, "PRICE"));
    EXPECT_EQ(keptValue(after, "SALE"), keptValue(kept, "SALE"));
    // Similar Exercise, clicked, still starts a new attempt.
    act(p, {{"op", "click"}, {"name", "btnSimilarExercise"}});
    act(p, {{"op", "get"}, {"name", "ProblemState"}});
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(widgetText(p, "SALE"), QString());
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// The example homework from the local server: item 1 right, then Enter
// (the box), Enter and Enter again: Try Again is not pressed by the keys,
// and no record of item 1 after the finished one says anything else, the
// close's included.
TEST(KeptWorkProgram, EnterAfterAFinishedHomeworkItemPostsNoNewAttempt)
{
    HomeworkSite site;
    TestServer server(site.dir.path());
    site.Route(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "15"}});
    ASSERT_EQ(pressKey(p, "Enter", QStringLiteral("A2")).size(), 1) << p.Dump().toStdString();
    ASSERT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    EXPECT_EQ(widgetText(p, "A1"), QStringLiteral("1.5"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    QStringList states;
    bool finished = false;
    for (const QJsonObject &post : server.Requests(QStringLiteral("/course/submit"))) {
        const QUrlQuery body(post.value("body").toString());
        if (body.queryItemValue(QStringLiteral("item")) != QLatin1String("1"))
            continue;
        const QString record =
            body.queryItemValue(QStringLiteral("result")) + QLatin1Char('/') + body.queryItemValue(QStringLiteral("state"));
        finished = finished || record == QLatin1String("1/2");
        if (finished)
            states.append(record);
    }
    ASSERT_FALSE(states.isEmpty()) << "item 1 was never posted finished";
    for (const QString &record : states)
        EXPECT_EQ(record, QStringLiteral("1/2")) << states.join(' ').toStdString();
}

// The player program refusing an answer it cannot read as a whole (a box of
// a template left empty, unmatched parentheses, an expression cut short, a
// table's cell that is no number): the student is told what to mend, no try
// is used and nothing is recorded, however often it happens, and the step is
// never lost by it. Played alone and as a homework problem with its review
// data through the script channel, and as an item of the example homework
// and test; a homework item's case of parentheses is in
// AssignmentItemsProgramTest.
#include "apps/SlipPlay.h"

#include <functional>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

const QString Incomplete =
    QStringLiteral("Your expression is not complete.  Make sure that all blue boxes are filled in.");
const QString Parentheses = QStringLiteral("Sorry, your answer is not in the correct format.  Please make sure there "
                                           "are no mismatched parentheses in your answer.");
const QString NotRead = QStringLiteral("Sorry, your answer is not in the correct format.");
const QString NotANumber = QStringLiteral("The value entered is not a valid number.");

// Keys typed into P1 (text, or a named key with its modifiers), then Enter;
// the boxes Enter opened.
QStringList typedAndEntered(ScriptedPlayer &P, const std::vector<QJsonObject> &Keys)
{
    QStringList boxes;
    for (QJsonObject key : Keys) {
        key.insert(QStringLiteral("op"), QStringLiteral("key"));
        key.insert(QStringLiteral("name"), QStringLiteral("P1"));
        act(P, key, &boxes);
    }
    EXPECT_EQ(boxes, QStringList()) << "typing opened a box";
    boxes.clear();
    act(P, {{"op", "key"}, {"name", "P1"}, {"key", "Enter"}}, &boxes);
    return boxes;
}

const QJsonObject CtrlF{{"text", "f"}, {"modifiers", QJsonArray{"ctrl"}}};

// Each round changes the answer (the same answer checked again is no new
// check) and leaves it refused.
struct Refusal {
    const char *What;
    std::vector<std::vector<QJsonObject>> Rounds;
    QString Told;
};

const Refusal Refusals[] = {
    {"a fraction's bottom left empty",
     {{CtrlF, {{"text", "1"}}}, {CtrlF, {{"text", "2"}}}, {CtrlF, {{"text", "3"}}}, {CtrlF, {{"text", "4"}}}},
     Incomplete},
    {"unmatched parentheses", {{{{"text", "(x"}}}, {{{"text", "+"}}}, {{{"text", "1"}}}, {{{"text", "(x"}}}}, Parentheses},
    {"an expression cut short", {{{{"text", "2+"}}}, {{{"text", "3*"}}}, {{{"text", "x+"}}}, {{{"text", "x-"}}}}, NotRead},
};

} // namespace

// expand-product allows three tries: four refused answers in a row use none
// of them, and the answer, once it can be read, is judged with all three
// left.
TEST(RefusedAnswerProgram, ARefusedAnswerIsToldAndUsesNoTry)
{
    TestServer server;
    for (const Refusal &c : Refusals) {
        SCOPED_TRACE(c.What);
        ScriptedPlayer p(server, {Examples + QStringLiteral("expand-product.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        for (std::size_t round = 0; round < c.Rounds.size(); ++round) {
            SCOPED_TRACE(round + 1);
            EXPECT_EQ(typedAndEntered(p, c.Rounds[round]), QStringList{c.Told});
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
            EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("Product"));
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        }
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("mended, the answer is judged and uses a try");
        ScriptedPlayer p(server, {Examples + QStringLiteral("expand-product.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(typedAndEntered(p, {{{"text", "(x+1"}}}), QStringList{Parentheses});
        EXPECT_EQ(typedAndEntered(p, {{{"text", ")"}}}), QStringList{QStringLiteral("Please try again.")});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// A homework problem with two of its three tries used: refused answers
// write nothing to its review data and leave the last try to the student;
// that try, wrong, is the last and is recorded.
TEST(RefusedAnswerProgram, AHomeworkProblemKeepsItsLastTryAndRecordsNothingForARefusal)
{
    TestServer server;
    for (const Refusal &c : Refusals) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QByteArray saved = R"(<?xml version="1.0" encoding="UTF-8"?>
<kivxreviewdata version="1.0" state="waitinginput" step="Product" tries="2">
</kivxreviewdata>
)";
        {
            QFile f(review);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(saved);
        }
        const auto written = [&review] {
            QFile f(review);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        };
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review,
                                  Examples + QStringLiteral("expand-product.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        ASSERT_EQ(reviewAttribute(p, "tries"), QStringLiteral("2"));
        for (std::size_t round = 0; round < 2; ++round) {
            SCOPED_TRACE(round + 1);
            EXPECT_EQ(typedAndEntered(p, c.Rounds[round]), QStringList{c.Told});
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("2"));
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
            EXPECT_EQ(written(), saved) << "a refusal is no try to record";
        }
        // Emptied and answered wrong: the last try, recorded.
        QStringList boxes;
        for (int i = 0; i < 12; ++i)
            act(p, {{"op", "key"}, {"name", "P1"}, {"key", "Backspace"}}, &boxes);
        boxes = typedAndEntered(p, {{{"text", "x"}}});
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Sorry, your answer is not correct."))) << boxes[0].toStdString();
        EXPECT_NE(written(), saved);
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

namespace {

// A table of two amounts (right: 100 and 4) in a one-step exercise.
const char *TableObjects =
    R"(<acctable name="AT1" format="#"><columns><col widthm="10"/><col widthm="8"/></columns><rows>
        <row><cell text="Sales"/><cell type="inputfield" text="100"/></row>
        <row><cell text="Cost"/><cell type="inputfield" text="~A+1"/></row></rows></acctable>)";

// Text typed into the amount of row Row.
void typeCell(ScriptedPlayer &P, int Row, const char *Text)
{
    QStringList boxes;
    act(P, {{"op", "click"}, {"name", "AT1"}, {"row", Row}, {"col", 1}}, &boxes);
    act(P, {{"op", "key"}, {"name", "AT1"}, {"text", Text}}, &boxes);
    EXPECT_EQ(boxes, QStringList{});
}

// The amount of row Row replaced by Text.
void retypeCell(ScriptedPlayer &P, int Row, const char *Text)
{
    QStringList boxes;
    act(P, {{"op", "click"}, {"name", "AT1"}, {"row", Row}, {"col", 1}}, &boxes);
    for (int i = 0; i < 12; ++i)
        act(P, {{"op", "key"}, {"name", "AT1"}, {"key", "Backspace"}}, &boxes);
    act(P, {{"op", "key"}, {"name", "AT1"}, {"text", Text}}, &boxes);
}

// A click on the control Name; each box it opens is answered with the next
// of Buttons (the default button once they run out); the boxes' texts.
QStringList clickAnswering(ScriptedPlayer &P, const char *Name, QStringList Buttons)
{
    static int id = 810000;
    const int sent = ++id;
    P.Send({{"id", sent}, {"op", "click"}, {"name", Name}});
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!P.WaitFor([sent](const QJsonObject &l) { return l.contains("prompt") || l.value("id") == sent; }, &o)) {
            ADD_FAILURE() << "no reply to the click on " << Name << P.Dump().toStdString();
            return boxes;
        }
        if (!o.contains("prompt"))
            return boxes;
        boxes.append(o.value("text").toString());
        const QString button = !Buttons.isEmpty() ? Buttons.takeFirst() : o.value("default").toString();
        P.Send({{"id", ++id}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
    }
}

QStringList checked(ScriptedPlayer &P)
{
    QStringList boxes;
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    return boxes;
}

// The cell's amount refused three times in a row (each time another text
// that is no number), beside a right amount. The page listens to each
// check's events (not to the keys, which would wait for its reply).
void refusedThrice(ScriptedPlayer &P)
{
    typeCell(P, 0, "100");
    typeCell(P, 1, "4825o");
    for (const char *more : {"", "p", "q"}) {
        SCOPED_TRACE(more);
        if (*more)
            typeCell(P, 1, more);
        act(P, {{"op", "advise"}});
        EXPECT_EQ(checked(P), QStringList{NotANumber});
        act(P, {{"op", "unadvise"}});
        EXPECT_EQ(reviewAttribute(P, "tries"), QStringLiteral("0"));
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    }
}

} // namespace

// A table's cell that is no number ("4825o") is refused as an answer that
// cannot be read: told, no try, nothing written or posted, however often,
// played alone with --homework and its review data and as a homework item;
// mended, the table is judged at its first try. An answer field's whole
// expression that cannot be read beside a wrong answer refuses the check
// too. A test item has no check: leaving it, and handing the test in, the
// student is told it is not answered whole, and an amount that is no
// number earns nothing when the test goes all the same.
TEST(RefusedAnswerProgram, ACellThatIsNoNumberIsRefusedOnEveryPath)
{
    const QByteArray bytes = document(TableObjects, "<control>AT1</control>");
    QTemporaryDir dir;
    const QString file = written(dir, "table.xml", bytes);
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const auto reviewFile = [&review] {
        QFile f(review);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    {
        SCOPED_TRACE("alone, with --homework");
        TestServer server;
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QByteArray before = reviewFile();
        refusedThrice(p);
        EXPECT_EQ(reviewFile(), before) << "a refusal is no try to record";
        EXPECT_EQ(postedScore(p), QStringLiteral("(no event)"));
        // Mended: right at the first try, and finished (the review data
        // keep no tries then).
        retypeCell(p, 1, "4");
        act(p, {{"op", "advise"}});
        const QStringList boxes = checked(p);
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        EXPECT_EQ(reviewAttribute(p, "state"), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("<none>"));
        EXPECT_EQ(postedScore(p), QStringLiteral("1"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("reopened from its review data");
        TestServer server;
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "state"), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("$$$"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("a homework item");
        QTemporaryDir site;
        homeworkWithFirstItem(site, bytes);
        TestServer server(site.path());
        routeHomework(server);
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const auto itemPosts = [&server] { return homeworkPosts(server).filter(QStringLiteral("&item=1&")); };
        const qsizetype before = itemPosts().size();
        refusedThrice(p);
        EXPECT_EQ(itemPosts().size(), before) << itemPosts().join('\n').toStdString();
        retypeCell(p, 1, "4");
        checked(p);
        const QStringList posts = itemPosts().mid(before);
        ASSERT_EQ(posts.size(), 1) << posts.join('\n').toStdString();
        EXPECT_EQ(postField(posts[0], "result"), QStringLiteral("1"));
        EXPECT_EQ(postField(posts[0], "state"), QStringLiteral("2"));
        EXPECT_TRUE(posts[0].contains(QLatin1String("state=\"complete\""))) << posts[0].toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("a test item");
        QTemporaryDir site;
        homeworkWithFirstItem(site, bytes, "test1.xml");
        TestServer server(site.path());
        for (int i = 1; i <= 3; ++i)
            server.Route(QStringLiteral("/course/test/item"), QJsonObject{{"item", QString::number(i)}},
                         QJsonArray{QJsonObject{{"body_file", QStringLiteral("course/test%1.xml").arg(i)}}});
        server.Route(QStringLiteral("/course/test/results"), QJsonArray{QJsonObject{{"body", ""}}});
        server.Results(QStringLiteral("/course/submit"));
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/test.html"))});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        typeCell(p, 0, "100");
        typeCell(p, 1, "4825o");
        EXPECT_EQ(clickAnswering(p, "NavButton2", {QStringLiteral("Yes")}),
                  QStringList{QStringLiteral("You have not completed all parts of this exercise.\r\n\r\nDo you want to "
                                             "complete this exercise now?")});
        EXPECT_EQ(p.Get("CurQuestion").toInt(), 1);
        EXPECT_EQ(clickAnswering(p, "btnSubmitTest", {QStringLiteral("No"), QStringLiteral("No")}),
                  (QStringList{QStringLiteral("You have not completed all parts of this exercise.\r\n\r\nDo you want "
                                              "to complete this exercise now?"),
                               QStringLiteral("You still have 2 incomplete questions.  Question 1 is only partly "
                                              "answered.  Are you sure you want to submit your test?")}));
        EXPECT_FALSE(p.Visible("frmTestSummary"));
        // Handed in all the same: the amount that is no number earns nothing.
        clickAnswering(p, "btnSubmitTest", {QStringLiteral("No"), QStringLiteral("Yes")});
        QString record;
        for (const QString &body : homeworkPosts(server))
            if (body.contains(QLatin1String("&item=1&")))
                record = body;
        EXPECT_EQ(postField(record, "correct"), QStringLiteral("0.5")) << record.toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("a field that cannot be read beside a wrong one");
        const QString fields = written(
            dir, "fields.xml",
            document(R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
                <field name="S2" rule="numeric"><solution><expr>4</expr></solution></field>)",
                     R"(<control br="0">S1</control><control br="0">S2</control>)"));
        TestServer server;
        ScriptedPlayer p(server, {fields});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "S1"}, {"text", "5"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "S2"}, {"text", "3*"}}, &boxes);
        EXPECT_EQ(checked(p), QStringList{NotRead});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        act(p, {{"op", "key"}, {"name", "S2"}, {"text", "2"}}, &boxes);
        EXPECT_EQ(checked(p), QStringList{QStringLiteral("Please try again.")});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

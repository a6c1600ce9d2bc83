// The player program playing the example homework and test from the local
// test server (--script --manual-clock) when an item's document holds an
// author's slip, when the page loads a problem of its own apart from the
// list, and with the keys alone: what the student sees, what goes to
// stderr, what is posted.
// Nothing stands in for a part of the player.
#include "apps/ScriptedPlayer.h"

#include <QThread>
#include <QUrl>

namespace {

// A text replaced in one of the example assignments' files.
struct Edit {
    const char *File, *From, *To;
};

// An answer field whose solution cannot be read, and a fill-in whose
// "correct" names no choice, each added to the first homework and test item.
const Edit UnreadableSolution[] = {{"hw1.xml", "<expr>15</expr>", "<expr>15+</expr>"},
                                   {"test1.xml", "<expr>30</expr>", "<expr>30+</expr>"}};
const Edit FillInNamingNoChoice[] = {
    {"hw1.xml", "<objects>", "<objects><fillin name=\"F1\" correct=\"5\"><choice value=\"more\"/><choice value=\"less\"/></fillin>"},
    {"hw1.xml", "<text>How much do", "<control br=\"0\">F1</control><text>How much do"},
    {"test1.xml", "<objects>", "<objects><fillin name=\"F1\" correct=\"5\"><choice value=\"more\"/><choice value=\"less\"/></fillin>"},
    {"test1.xml", "<text>How many units give", "<control br=\"0\">F1</control><text>How many units give"}};

// A fill-in one of whose choices names nothing, added to the first homework
// and test item.
const Edit FillInChoiceNamingNothing[] = {
    {"hw1.xml", "<objects>", "<objects><fillin name=\"F1\" correct=\"0\"><choice value=\"~NOPE\"/><choice value=\"less\"/></fillin>"},
    {"hw1.xml", "<text>How much do", "<control br=\"0\">F1</control><text>How much do"},
    {"test1.xml", "<objects>", "<objects><fillin name=\"F1\" correct=\"0\"><choice value=\"~NOPE\"/><choice value=\"less\"/></fillin>"},
    {"test1.xml", "<text>How many units give", "<control br=\"0\">F1</control><text>How many units give"}};

// The example assignments under course/ with Edits made, their items and
// (empty) review data routed by index, results taken at /course/submit.
struct AssignmentServer {
    template <size_t N>
    explicit AssignmentServer(const Edit (&Edits)[N]) : AssignmentServer(std::vector<Edit>(Edits, Edits + N))
    {
    }
    explicit AssignmentServer(const std::vector<Edit> &Edits = {})
    {
        const QDir examples(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/assignments"));
        QDir(site.path()).mkpath(QStringLiteral("course"));
        for (const QString &f : examples.entryList(QDir::Files)) {
            QFile in(examples.filePath(f));
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            QByteArray text = in.readAll();
            for (const Edit &e : Edits)
                if (f == QLatin1String(e.File)) {
                    EXPECT_TRUE(text.contains(e.From)) << e.File << ": " << e.From;
                    text.replace(e.From, e.To);
                }
            QFile out(QDir(site.path()).filePath(QStringLiteral("course/") + f));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        server = std::make_unique<TestServer>(site.path());
        for (const char *kind : {"hw", "test"}) {
            for (int i = 1; i <= 3; ++i)
                server->Route(QStringLiteral("/course/%1/item").arg(QLatin1String(kind)),
                              QJsonObject{{"item", QString::number(i)}},
                              QJsonArray{QJsonObject{
                                  {"body_file", QStringLiteral("course/%1%2.xml").arg(QLatin1String(kind)).arg(i)}}});
            server->Route(QStringLiteral("/course/%1/results").arg(QLatin1String(kind)),
                          QJsonArray{QJsonObject{{"body", ""}}});
        }
        server->Results(QStringLiteral("/course/submit"));
    }
    QString Url(const char *Path) const { return server->Url(QLatin1String(Path)); }
    // The records posted, in order, as plain form text.
    QStringList Posts() const
    {
        QStringList bodies;
        for (const QJsonObject &p : server->Requests(QStringLiteral("/course/submit")))
            bodies.append(QUrl::fromPercentEncoding(
                (p.value("plain").toString().isEmpty() ? p.value("body") : p.value("plain")).toString().toUtf8()));
        return bodies;
    }

    QTemporaryDir site;
    std::unique_ptr<TestServer> server;
};

bool isPrompt(const QJsonObject &o)
{
    return o.contains("prompt") && o.contains("text");
}

// Waits for the program's ready line; every box that came before it is
// answered with its default button and its text returned.
QStringList boxesUntilReady(ScriptedPlayer &P)
{
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!P.WaitFor([](const QJsonObject &l) { return isReady(l) || isPrompt(l); }, &o)) {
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

QString widgetText(ScriptedPlayer &P, const char *Name)
{
    return act(P, {{"op", "widget"}, {"name", Name}}).value("result").toObject().value("text").toString();
}

} // namespace

// A slip in an item's document is told on stderr, naming the item's
// address; the student plays the item as its document plays alone: no box,
// no load-error page, whether the item's review data is empty or there is
// none. The same document played alone with an empty review-data file too.
TEST(AssignmentItemsProgram, AnItemWithAnAuthorsSlipPlaysAsItsDocumentDoesAlone)
{
    struct Case {
        const char *Slip;
        std::vector<Edit> Edits;
        const char *Told; // in the load line
    };
    const Case cases[] = {
        {"a solution that cannot be read", {std::begin(UnreadableSolution), std::end(UnreadableSolution)}, "A2"},
        {"a fill-in naming no choice", {std::begin(FillInNamingNoChoice), std::end(FillInNamingNoChoice)}, "F1"},
        {"a fill-in choice naming nothing", {std::begin(FillInChoiceNamingNothing), std::end(FillInChoiceNamingNothing)},
         "F1 choice 1 value"},
    };
    for (const Case &c : cases) {
        AssignmentServer server(c.Edits);
        const QString document = QDir(server.site.path()).filePath(QStringLiteral("course/hw1.xml"));
        const QString emptyReview = QDir(server.site.path()).filePath(QStringLiteral("review.xml"));
        QFile(emptyReview).open(QIODevice::WriteOnly);
        struct Run {
            const char *Name;
            QStringList Arguments;
            QString Named, Results;
        };
        const Run runs[] = {
            {"the homework page", {QStringLiteral("--page"), server.Url("/course/homework.html")},
             server.Url("/course/hw/item"), QStringLiteral("/course/hw/results")},
            {"the test page", {QStringLiteral("--page"), server.Url("/course/test.html")},
             server.Url("/course/test/item"), QStringLiteral("/course/test/results")},
            {"alone with empty review data",
             {QStringLiteral("--homework"), QStringLiteral("--review-data"), emptyReview, document},
             document, QString()},
        };
        for (const Run &r : runs) {
            SCOPED_TRACE(std::string(c.Slip) + ", " + r.Name);
            ScriptedPlayer p(*server.server, r.Arguments);
            EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
            EXPECT_FALSE(p.Visible("pnlLoadError"));
            EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
            // The item's review data (empty) was read, and the item plays.
            if (!r.Results.isEmpty())
                EXPECT_EQ(server.server->Requests(r.Results).size(), 1);
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", "7"}});
            EXPECT_EQ(widgetText(p, "A1"), QStringLiteral("7"));
            EXPECT_TRUE(p.Get("ReviewData").toString().contains(QLatin1String("value=\"7\" name=\"A1\"")));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
            const QStringList errors = linesStarting(p.Errors(), QStringLiteral("[Error]"));
            ASSERT_FALSE(errors.isEmpty()) << "the slip is told";
            for (const QString &line : errors)
                EXPECT_TRUE(line.startsWith(QStringLiteral("[Error] ") + r.Named + QLatin1Char(' '))
                            || line.startsWith(QStringLiteral("[Error] ") + r.Named + QLatin1Char('?'))
                            || line.startsWith(QStringLiteral("[Error] ") + r.Named + QLatin1Char(':')))
                    << line.toStdString();
            EXPECT_TRUE(errors.join('\n').contains(QLatin1String(c.Told))) << errors.join('\n').toStdString();
        }
    }
}

// A test item whose first answer's solution cannot be read: the answer is
// left out of the item's total in the record posted and in the summary after
// the hand-in, which names it; the other answer alone decides.
TEST(AssignmentItemsProgram, AnAnswerThatCannotBeCheckedIsLeftOutOfTheTestsScore)
{
    struct Case {
        const char *PartialCredit, *Second;
        const char *Correct, *Score, *Right, *Wrong;
    };
    const Case cases[] = {
        {"yes", "30", "correct=1&", "40% (2 of 5 pts)", "1", "0"},
        {"no", "30", "correct=1&", "40% (2 of 5 pts)", "1", "0"},
        {"yes", "31", "correct=0&", "0% (0 of 5 pts)", "0", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("partial credit ") + c.PartialCredit + ", second answer " + c.Second);
        const std::string credit = std::string("partialcredit=\"") + c.PartialCredit + "\"";
        AssignmentServer server({{"test1.xml", "<expr>20</expr>", "<expr>20+</expr>"},
                                 {"test-list.xml", "partialcredit=\"yes\"", credit.c_str()}});
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/test.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", "20"}});
        act(p, {{"op", "key"}, {"name", "A2"}, {"text", c.Second}});
        act(p, {{"op", "advise"}});
        act(p, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
            << p.Dump().toStdString();
        const QStringList posts = server.Posts();
        ASSERT_EQ(posts.size(), 2) << posts.join('\n').toStdString();
        EXPECT_TRUE(posts[0].contains(QLatin1String("&item=1&") + QLatin1String(c.Correct))) << posts[0].toStdString();
        EXPECT_TRUE(p.Visible("frmTestSummary"));
        EXPECT_EQ(widgetText(p, "fldScore"), QLatin1String(c.Score));
        EXPECT_EQ(widgetText(p, "fldCorrect"), QLatin1String(c.Right));
        EXPECT_EQ(widgetText(p, "fldIncorrect"), QLatin1String(c.Wrong));
        EXPECT_EQ(widgetText(p, "fldIncomplete"), QStringLiteral("2"));
        EXPECT_TRUE(p.Visible("lblUncheckedNote"));
        EXPECT_EQ(widgetText(p, "lblUncheckedNote"),
                  QStringLiteral("Question 1: One answer cannot be checked (A1: the correct answer cannot be read) "
                                 "and is left ungraded."));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// The page loads a problem of its own apart from the homework list while
// item 1 shows typed work: item 1 is recorded with that work first; the new
// problem reads none of the items' review data (the server would give item
// 1's work back), shows none of their answers and is posted as no item,
// also when the window closes on it unfinished.
TEST(AssignmentItemsProgram, AProblemThePageLoadsApartFromTheListIsANewAttempt)
{
    AssignmentServer server;
    const QString kept = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kivxreviewdata version=\"1.0\" state=\"waitinginput\" "
        "step=\"Question\" tries=\"1\">\n  <data value=\"1.5\" name=\"A1\"/>\n  <data value=\"99\" name=\"A2\"/>\n"
        "</kivxreviewdata>");
    server.server->Route(QStringLiteral("/course/hw/results"), QJsonObject{{"item", "1"}},
                         QJsonArray{QJsonObject{{"body", ""}}, QJsonObject{{"body", kept}}});
    ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/homework.html")});
    EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "A1"}, {"text", "1.5"}});
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "99"}});
    act(p, {{"op", "put"}, {"name", "GetNavigationListURL"}, {"value", ""}});
    act(p, {{"op", "call"}, {"name", "LoadProblem"}, {"args", QJsonArray{server.Url("/course/hw2.xml")}}});
    QStringList posts = server.Posts();
    ASSERT_EQ(posts.size(), 1) << posts.join('\n').toStdString();
    EXPECT_TRUE(posts[0].contains(QLatin1String("&item=1&"))) << posts[0].toStdString();
    EXPECT_TRUE(posts[0].contains(QLatin1String("value=\"99\" name=\"A2\""))) << posts[0].toStdString();
    EXPECT_EQ(server.server->Requests(QStringLiteral("/course/hw/results")).size(), 1) << "item 1's own read only";
    // The new problem, fresh.
    EXPECT_TRUE(act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString().contains(
        QLatin1String("A price rises from 80 to 100.")));
    EXPECT_EQ(widgetText(p, "A1"), QString());
    EXPECT_EQ(widgetText(p, "A2"), QString());
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    EXPECT_FALSE(p.Visible("pnlArrowNav"));
    // Its work is no item's: nothing of it is posted at the close.
    act(p, {{"op", "key"}, {"name", "A1"}, {"text", "25"}});
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
    posts = server.Posts();
    EXPECT_EQ(posts.size(), 1) << posts.join('\n').toStdString();
}

// A number mask no mask reads as written ("~DEC") in a homework and a test
// item: told on stderr with the item's address, and the answer is judged
// without it (0.43 is 3/7 within 0.01), not rounded to an exponent mask.
TEST(AssignmentItemsProgram, AMaskNoMaskReadsIsToldAndTheItemJudgesWithoutIt)
{
    AssignmentServer server(
        {{"hw1.xml", "<field name=\"A1\" comments=\"first answer\"><solution><expr>1.5</expr>",
          "<field name=\"A1\" comments=\"first answer\" rule=\"numeric\" format=\"~DEC\" tol=\"0.01\"><solution><expr>3/7</expr>"},
         {"test1.xml", "<field name=\"A1\" comments=\"first answer\"><solution><expr>20</expr>",
          "<field name=\"A1\" comments=\"first answer\" rule=\"numeric\" format=\"~DEC\" tol=\"0.01\"><solution><expr>3/7</expr>"}});
    const auto told = [](ScriptedPlayer &P, const QString &Item) {
        const QStringList lines = linesStarting(P.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), 1) << P.Errors().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Warning] ") + Item)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": A1 format: \"~DEC\" is not a number mask (\"~\" is no mask "
                                                     "character); the default mask is used")))
            << lines[0].toStdString();
    };
    {
        SCOPED_TRACE("the homework");
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/homework.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", "0.43"}});
        act(p, {{"op", "key"}, {"name", "A2"}, {"text", "15"}});
        QStringList boxes;
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
        told(p, server.Url("/course/hw/item"));
    }
    {
        SCOPED_TRACE("the test");
        const qsizetype before = server.Posts().size();
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/test.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", "0.43"}});
        act(p, {{"op", "key"}, {"name", "A2"}, {"text", "30"}});
        act(p, {{"op", "advise"}});
        act(p, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
            << p.Dump().toStdString();
        const QStringList posts = server.Posts();
        ASSERT_GT(posts.size(), before);
        EXPECT_TRUE(posts[before].contains(QLatin1String("&item=1&correct=1&"))) << posts[before].toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
        told(p, server.Url("/course/test/item"));
    }
}

// A guided solution or a sample problem made an item of the homework or the
// test records nothing, whatever the student does: the author is told once,
// at the item's load, naming its address; the student plays it as alone.
TEST(AssignmentItemsProgram, AGuidedSolutionOrSampleAsAnItemIsToldAtLoad)
{
    const struct {
        const char *Type, *Told;
    } kinds[] = {{"guided", "a guided solution records no result: as an assignment item it cannot be graded"},
                 {"sample", "a sample problem records no result: as an assignment item it cannot be graded"}};
    for (const auto &k : kinds) {
        const std::string type = std::string("value=\"") + k.Type + "\"";
        AssignmentServer server({{"hw1.xml", "value=\"exercise\"", type.c_str()},
                                 {"test1.xml", "value=\"exercise\"", type.c_str()}});
        for (const bool test : {false, true}) {
            SCOPED_TRACE(std::string(k.Type) + (test ? " as a test item" : " as a homework item"));
            const qsizetype before = server.Posts().size();
            ScriptedPlayer p(*server.server,
                             {QStringLiteral("--page"), server.Url(test ? "/course/test.html" : "/course/homework.html")});
            EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
            const QStringList atLoad = linesStarting(p.Errors(), QStringLiteral("["));
            const QString item = server.Url(test ? "/course/test/item" : "/course/hw/item");
            if (test) {
                // A test grades the item at its hand-in: nothing to tell.
                EXPECT_EQ(atLoad, QStringList());
            } else {
                ASSERT_EQ(atLoad.size(), 1) << atLoad.join('\n').toStdString();
                EXPECT_TRUE(atLoad[0].startsWith(QStringLiteral("[Error] ") + item + QLatin1Char('?')))
                    << atLoad[0].toStdString();
                EXPECT_TRUE(atLoad[0].endsWith(QLatin1String("item=1: ") + QLatin1String(k.Told)))
                    << atLoad[0].toStdString();
            }
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", test ? "20" : "1.5"}});
            act(p, {{"op", "key"}, {"name", "A2"}, {"text", test ? "30" : "15"}});
            act(p, {{"op", "advise"}});
            if (test) {
                act(p, {{"op", "call"}, {"name", "SubmitTest"}, {"args", QJsonArray{}}});
                ASSERT_TRUE(
                    p.WaitFor([](const QJsonObject &o) { return o.value("event") == QLatin1String("OnSubmitTest"); }))
                    << p.Dump().toStdString();
            } else {
                QStringList boxes;
                act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
            }
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
            if (!test) {
                // The homework records nothing of it, and no event says so.
                EXPECT_EQ(server.Posts().mid(before), QStringList());
                for (const QJsonObject &o : p.Lines())
                    EXPECT_NE(o.value("event"), QLatin1String("OnResultsPosted"));
            }
            EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), QStringList()) << "told once";
        }
    }
}

namespace {

// The controls that hold the keys, after Key pressed where they are.
QStringList afterKey(ScriptedPlayer &P, const char *Key, const QStringList &Modifiers = {})
{
    QJsonObject line{{"op", "key"}, {"key", Key}};
    if (!Modifiers.isEmpty())
        line.insert(QStringLiteral("modifiers"), QJsonArray::fromStringList(Modifiers));
    act(P, line);
    return focusedNames(P);
}

// Tab pressed until Name has the keys (at most a dozen times); the
// controls Tab stopped at on the way, Name last.
QStringList tabTo(ScriptedPlayer &P, const QString &Name)
{
    QStringList stops;
    for (int i = 0; i < 12 && !stops.endsWith(Name); ++i)
        stops.append(afterKey(P, "Tab").join(QLatin1Char('+')));
    return stops;
}

// A key pressed where the keys are that opens a box; the box, unanswered.
QJsonObject boxAfterKey(ScriptedPlayer &P, const char *Key, int Id)
{
    P.Send({{"id", Id}, {"op", "key"}, {"key", Key}});
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor(isPrompt, &box)) << P.Dump().toStdString();
    return box;
}

} // namespace

// A whole test with the keys alone: F6 takes them from an answer to the
// question strip, where Right and Enter open the next question (its first
// answer has the keys); Tab goes along the bar to Submit Test, which Enter
// presses; after the hand-in F6 reaches the summary's buttons. In a
// homework an item whose answers are all given is left by its arrow with
// Enter (the arrow is pressed, nothing is checked), and Shift+F6 reaches
// Submit Homework in the title bar.
TEST(AssignmentItemsProgram, TheKeysReachTheStripTheArrowsAndTheHandInButtons)
{
    AssignmentServer server;
    {
        SCOPED_TRACE("the test");
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/test.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"text", "20"}});
        EXPECT_EQ(afterKey(p, "Enter"), QStringList{QStringLiteral("A2")});
        act(p, {{"op", "key"}, {"text", "30"}});
        EXPECT_EQ(afterKey(p, "F6"), QStringList{QStringLiteral("NavButton1")});
        EXPECT_EQ(afterKey(p, "Right"), QStringList{QStringLiteral("NavButton2")});
        EXPECT_EQ(p.Get("CurQuestion").toInt(), 1);
        EXPECT_EQ(afterKey(p, "Enter"), QStringList{QStringLiteral("A1")});
        EXPECT_EQ(p.Get("CurQuestion").toInt(), 2);
        act(p, {{"op", "key"}, {"text", "8"}});
        EXPECT_EQ(afterKey(p, "Enter"), QStringList{QStringLiteral("A2")});
        act(p, {{"op", "key"}, {"text", "6"}});
        // Back in the strip on the current question; Tab along the bar to
        // the hand-in, past the arrows; Shift+Tab back, and F6 from the bar
        // returns to the answer that had the keys.
        EXPECT_EQ(afterKey(p, "F6"), QStringList{QStringLiteral("NavButton2")});
        const QStringList stops = tabTo(p, QStringLiteral("btnSubmitTest"));
        EXPECT_EQ(stops.mid(0, 2), (QStringList{QStringLiteral("btnRight"), QStringLiteral("btnEnd")}))
            << stops.join(' ').toStdString();
        EXPECT_EQ(stops.value(stops.size() - 1), QStringLiteral("btnSubmitTest")) << stops.join(' ').toStdString();
        EXPECT_EQ(afterKey(p, "Backtab", {QStringLiteral("shift")}), QStringList{stops.value(stops.size() - 2)});
        EXPECT_EQ(afterKey(p, "F6"), QStringList{QStringLiteral("A2")});
        EXPECT_EQ(widgetText(p, "A2"), QStringLiteral("6"));
        EXPECT_EQ(afterKey(p, "F6"), QStringList{QStringLiteral("NavButton2")});
        tabTo(p, QStringLiteral("btnSubmitTest"));
        // Enter presses the button that has the keys: the hand-in, with
        // question 3 left unanswered.
        const QJsonObject handIn = boxAfterKey(p, "Enter", 700000);
        EXPECT_EQ(handIn.value("text"),
                  QStringLiteral("You still have 1 incomplete question.  Are you sure you want to submit your test?"));
        act(p, {{"op", "answer"}, {"prompt", handIn.value("prompt")}, {"button", "Yes"}});
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == 700000; })) << p.Dump().toStdString();
        for (int i = 0; i < 200 && !p.Visible("frmTestSummary"); ++i)
            QThread::msleep(50);
        const QStringList posts = server.Posts();
        EXPECT_TRUE(posts.filter(QStringLiteral("&item=1&correct=1&")).size() == 1) << posts.join('\n').toStdString();
        EXPECT_TRUE(posts.filter(QStringLiteral("&item=2&correct=1&")).size() == 1) << posts.join('\n').toStdString();
        EXPECT_TRUE(p.Visible("frmTestSummary"));
        const QStringList summary = afterKey(p, "F6");
        EXPECT_TRUE(summary == QStringList{QStringLiteral("btnReviewTest")}
                    || summary == QStringList{QStringLiteral("btnPrintSummary")})
            << summary.join(' ').toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("the homework");
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/homework.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"text", "1.5"}});
        EXPECT_EQ(afterKey(p, "Enter"), QStringList{QStringLiteral("A2")});
        act(p, {{"op", "key"}, {"text", "16"}});
        // Every answer given: Enter in the answer would check. On the arrow
        // it leaves the item, unchecked, after the warning.
        afterKey(p, "F6");
        EXPECT_EQ(tabTo(p, QStringLiteral("btnExArrowRight")).last(), QStringLiteral("btnExArrowRight"));
        const QJsonObject box = boxAfterKey(p, "Enter", 700001);
        EXPECT_TRUE(box.value("text").toString().startsWith(QLatin1String("Warning! You will not receive credit")))
            << box.value("text").toString().toStdString();
        act(p, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "No"}});
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == 700001; })) << p.Dump().toStdString();
        EXPECT_EQ(p.Get("CurQuestion").toInt(), 2);
        const QStringList posts = server.Posts().filter(QStringLiteral("assignment=hw3&")).filter(QStringLiteral("&item=1&"));
        ASSERT_EQ(posts.size(), 1) << posts.join('\n').toStdString();
        EXPECT_TRUE(posts[0].contains(QLatin1String("tries=\"0\""))) << posts[0].toStdString();
        EXPECT_TRUE(posts[0].contains(QLatin1String("value=\"16\" name=\"A2\""))) << posts[0].toStdString();
        EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("A1")});
        // The title bar: Submit Homework, pressed with Enter.
        EXPECT_EQ(afterKey(p, "F6", {QStringLiteral("shift")}), QStringList{QStringLiteral("btnSubmitHomework")});
        QStringList boxes;
        act(p, {{"op", "key"}, {"key", "Enter"}}, &boxes);
        act(p, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
        EXPECT_FALSE(boxes.isEmpty()) << "Submit Homework was not pressed\n" << p.Dump().toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

namespace {

// A click on the control Name; each box it opens is answered with the next
// of Buttons (the default button once they run out); the boxes' texts.
QStringList clickAnswering(ScriptedPlayer &P, const char *Name, QStringList Buttons, int Id)
{
    P.Send({{"id", Id}, {"op", "click"}, {"name", Name}});
    QStringList boxes;
    for (QJsonObject o;;) {
        if (!P.WaitFor([Id](const QJsonObject &l) { return isPrompt(l) || l.value("id") == Id; }, &o)) {
            ADD_FAILURE() << "no reply to the click on " << Name << P.Dump().toStdString();
            return boxes;
        }
        if (!isPrompt(o))
            return boxes;
        boxes.append(o.value("text").toString());
        const QString button = !Buttons.isEmpty() ? Buttons.takeFirst() : o.value("default").toString();
        P.Send({{"id", Id + 1000 + int(boxes.size())}, {"op", "answer"}, {"prompt", o.value("prompt")}, {"button", button}});
    }
}

} // namespace

// A test question left with one of its two answers given counts as
// completed (the strip and the header count it), and the hand-in's warning
// names it, beside the questions with no answer at all.
TEST(AssignmentItemsProgram, TheHandInNamesAHalfAnsweredQuestion)
{
    AssignmentServer server;
    const struct {
        const char *What;
        const char *Third; // the answers typed into question 3 (none: left empty)
        QString Warning;
    } cases[] = {
        {"the last question left empty", nullptr,
         QStringLiteral("You still have 1 incomplete question.  Question 2 is only partly answered.  Are you sure you "
                        "want to submit your test?")},
        {"the last question answered", "25",
         QStringLiteral("Question 2 is only partly answered.  Are you sure you want to submit your test?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/test.html")});
        EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"text", "20"}});
        act(p, {{"op", "key"}, {"key", "Enter"}});
        act(p, {{"op", "key"}, {"text", "30"}});
        EXPECT_EQ(clickAnswering(p, "NavButton2", {}, 710000), QStringList());
        act(p, {{"op", "key"}, {"name", "A1"}, {"text", "8"}});
        // Left half done: the student is asked, and goes on.
        const QStringList leaving = clickAnswering(p, "NavButton3", {QStringLiteral("No")}, 720000);
        ASSERT_EQ(leaving.size(), 1) << p.Dump().toStdString();
        EXPECT_TRUE(leaving[0].startsWith(QLatin1String("You have not completed all parts"))) << leaving[0].toStdString();
        ASSERT_EQ(p.Get("CurQuestion").toInt(), 3);
        if (c.Third) {
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", c.Third}});
            act(p, {{"op", "key"}, {"name", "A2"}, {"text", "20"}});
        }
        // The questions stored so far, the half-answered one among them.
        EXPECT_EQ(widgetText(p, "lblCompleted"), QStringLiteral("2 of 3 completed"));
        // Not handed in: the warning is answered No, and the student stays.
        EXPECT_EQ(clickAnswering(p, "btnSubmitTest", {QStringLiteral("No")}, 730000), QStringList{c.Warning});
        EXPECT_FALSE(p.Visible("frmTestSummary"));
        // Question 2 mended: nothing is only partly answered any more.
        clickAnswering(p, "NavButton2", {}, 740000);
        act(p, {{"op", "key"}, {"name", "A2"}, {"text", "6"}});
        const QStringList mended = clickAnswering(p, "btnSubmitTest", {QStringLiteral("No")}, 750000);
        EXPECT_EQ(mended, c.Third ? QStringList()
                                  : QStringList{QStringLiteral("You still have 1 incomplete question.  Are you sure you "
                                                               "want to submit your test?")});
        act(p, {{"op", "quit"}});
        p.Finish();
    }
}

// A homework item's answer refused before it is judged (unmatched
// parentheses, twice) is told, uses no try and posts nothing; mended and
// wrong, it uses its try, posted with it.
TEST(AssignmentItemsProgram, ARefusedAnswerOfAHomeworkItemPostsNothing)
{
    const QString parentheses = QStringLiteral("Sorry, your answer is not in the correct format.  Please make sure "
                                               "there are no mismatched parentheses in your answer.");
    AssignmentServer server;
    ScriptedPlayer p(*server.server, {QStringLiteral("--page"), server.Url("/course/homework.html")});
    EXPECT_EQ(boxesUntilReady(p), QStringList()) << p.Dump().toStdString();
    const auto itemPosts = [&server] { return server.Posts().filter(QStringLiteral("&item=1&")); };
    const int before = int(itemPosts().size());
    act(p, {{"op", "key"}, {"text", "1.5"}});
    act(p, {{"op", "key"}, {"key", "Enter"}});
    const auto enter = [&p] {
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "A2"}, {"key", "Enter"}}, &boxes);
        return boxes;
    };
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "(14"}});
    EXPECT_EQ(enter(), QStringList{parentheses});
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", "+2"}});
    EXPECT_EQ(enter(), QStringList{parentheses});
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    EXPECT_EQ(int(itemPosts().size()), before) << itemPosts().join('\n').toStdString();
    // The parenthesis closed: (14+2), judged wrong.
    act(p, {{"op", "key"}, {"name", "A2"}, {"text", ")"}});
    EXPECT_EQ(enter(), QStringList{QStringLiteral("Please try again.")}) << widgetText(p, "A2").toStdString();
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
    const QStringList posts = itemPosts().mid(before);
    ASSERT_EQ(posts.size(), 1) << posts.join('\n').toStdString();
    EXPECT_TRUE(posts[0].contains(QLatin1String("tries=\"1\""))) << posts[0].toStdString();
    act(p, {{"op", "quit"}});
    p.Finish();
}

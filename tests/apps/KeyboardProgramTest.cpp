// A student at the keyboard, in the player program: the keys go to the first
// input as a problem opens alone and to a detour's field after Need Help; a
// finished fill-in keeps what was recorded whatever the keys; the cell of an
// accounting table whose entry is not a number keeps the keys after the box;
// a cursor's status line, alone or beside a field, offers the arrow keys
// only while they move the point. A graph that only shows never has the
// keys at the start, and Ctrl+Tab leaves it for the next answer; Enter goes
// on to the next cell to fill of a table and from a cursor to the empty
// answer beside it, checking only once every answer is given; in an essay
// it starts a new line, and after the check it empties nothing. After the
// last try Ctrl+Tab shows what was answered at each red mark.
#include "ScriptedPlayer.h"

#include <QThread>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");
const QString Fixtures = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/");

// The named control as the channel lists it (empty when it is not).
QJsonObject listed(ScriptedPlayer &P, const QString &Name)
{
    return P.Result({{"op", "controls"}, {"name", Name}}).toArray().first().toObject();
}

// Keys typed where the focus is, as a student types without a click first.
void typeHere(ScriptedPlayer &P, const QString &Text)
{
    P.Result({{"op", "key"}, {"text", Text}});
}

QString cellText(ScriptedPlayer &P, const QString &Grid, int Row, int Col)
{
    for (const QJsonValue &c : listed(P, Grid).value("cells").toArray())
        if (c.toObject().value("row").toInt() == Row && c.toObject().value("col").toInt() == Col)
            return c.toObject().value("text").toString();
    return QStringLiteral("(no cell %1,%2)").arg(Row).arg(Col);
}

// Sends a request that opens a box; the box.
QJsonObject boxOf(ScriptedPlayer &P, QJsonObject Line, int Id)
{
    Line.insert(QStringLiteral("id"), Id);
    P.Send(Line);
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    return box;
}

// Answers the box with Button and waits for the reply to the request Id
// that opened it.
void answerBox(ScriptedPlayer &P, const QJsonObject &Box, const QString &Button, int Id)
{
    P.Result({{"op", "answer"}, {"prompt", Box.value("prompt")}, {"button", Button}});
    EXPECT_TRUE(P.WaitFor([Id](const QJsonObject &o) { return o.value("id") == Id; })) << P.Dump().toStdString();
}

QString attribute(const QString &Xml, const QString &Pattern)
{
    return QRegularExpression(Pattern).match(Xml).captured(1);
}

} // namespace

// Typing at once, without a click, lands in the first input of every kind:
// an answer field, a choice, a fill-in, a socratic field, a guided
// solution's field, a table's first cell.
TEST(KeyboardProgram, TheFirstInputHasTheKeysWhenAProblemOpensAlone)
{
    const struct {
        const char *Example;
        const char *Input;
    } cases[] = {{"sale-price.xml", "SALE"},          {"price-elasticity.xml", "S1"}, {"socratic-restart.xml", "A1"},
                 {"savings-quiz.xml", "M1"},          {"break-even-guided.xml", "BE"}, {"pie-gaps.xml", "COUNT"},
                 {"income-statement.xml", "AT1"}};
    TestServer server;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Example);
        ScriptedPlayer player(server, {Examples + QLatin1String(k.Example)});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        EXPECT_EQ(focusedNames(player), QStringList{QLatin1String(k.Input)});
    }
    // What is typed goes there: into the field, into the table's first cell.
    ScriptedPlayer sale(server, {Examples + QStringLiteral("sale-price.xml")});
    ASSERT_TRUE(sale.WaitFor(isReady)) << sale.Dump().toStdString();
    typeHere(sale, QStringLiteral("90"));
    EXPECT_EQ(listed(sale, QStringLiteral("SALE")).value("text"), QStringLiteral("90"));
    ScriptedPlayer table(server, {Examples + QStringLiteral("income-statement.xml")});
    ASSERT_TRUE(table.WaitFor(isReady)) << table.Dump().toStdString();
    typeHere(table, QStringLiteral("90"));
    EXPECT_EQ(cellText(table, QStringLiteral("AT1"), 2, 2).trimmed(), QStringLiteral("90"));
}

// Need Help opens the detour in place of the step; its field takes the keys.
TEST(KeyboardProgram, NeedHelpGivesTheDetoursFieldTheKeys)
{
    TestServer server;
    ScriptedPlayer player(server, {Examples + QStringLiteral("break-even-guided.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    player.Result({{"op", "key"}, {"name", "BE"}, {"text", "1"}});
    const QJsonObject box = boxOf(player, {{"op", "click"}, {"name", "btnCheckAnswer"}}, 100);
    ASSERT_TRUE(box.value("buttons").toArray().contains(QStringLiteral("Need Help"))) << player.Dump().toStdString();
    answerBox(player, box, QStringLiteral("Need Help"), 100);
    EXPECT_EQ(focusedNames(player), QStringList{QStringLiteral("CM")});
    typeHere(player, QStringLiteral("20"));
    EXPECT_EQ(listed(player, QStringLiteral("CM")).value("text"), QStringLiteral("20"));
}

// A fill-in answered right in its one try finishes the problem; the keys
// that chose and opened it change nothing then, on the page or in the
// record, and neither do they once the record is played back to its end.
TEST(KeyboardProgram, AFinishedFillInShowsWhatWasRecordedWhateverTheKeys)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QString fixture = Fixtures + QStringLiteral("fillin-alone.xml");
    const auto keysChangeNothing = [](ScriptedPlayer &P) {
        for (const char *key : {"Down", "Up", "Up", "F4", "Down"})
            P.Result({{"op", "key"}, {"name", "RULE"}, {"key", key}});
        const QJsonObject rule = listed(P, QStringLiteral("RULE"));
        EXPECT_EQ(rule.value("text"), QStringLiteral("MR=MC"));
        EXPECT_FALSE(listed(P, QStringLiteral("RULE.list")).value("visible").toBool()) << "the list opened";
        EXPECT_EQ(attribute(P.Get("ReviewData").toString(), QStringLiteral("<data [^>]*value=\"([^\"]*)\"")),
                  QStringLiteral("0"));
        EXPECT_EQ(P.Get("ProblemState"), QStringLiteral("complete"));
    };
    {
        ScriptedPlayer player(server, {fixture, QStringLiteral("--review-data"), review});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        player.Result({{"op", "key"}, {"name", "RULE"}, {"key", "Down"}});
        ASSERT_EQ(listed(player, QStringLiteral("RULE")).value("text"), QStringLiteral("MR=MC"));
        const QJsonObject box = boxOf(player, {{"op", "click"}, {"name", "btnCheckAnswer"}}, 100);
        answerBox(player, box, box.value("default").toString(), 100);
        SCOPED_TRACE("answered");
        keysChangeNothing(player);
        EXPECT_EQ(player.Finish(), 0) << player.Dump().toStdString();
    }
    ScriptedPlayer again(server, {fixture, QStringLiteral("--review-data"), review});
    ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
    SCOPED_TRACE("played back");
    keysChangeNothing(again);
}

// "The value entered is not a valid number.": once its box is closed the
// cell that was typed holds the keys with its editor open, and what is
// typed next corrects it, not the table's first cell.
TEST(KeyboardProgram, AnEntryThatIsNoNumberKeepsItsCellAndTheKeysAfterTheBox)
{
    TestServer server;
    ScriptedPlayer player(server, {Examples + QStringLiteral("income-statement.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const QString grid = QStringLiteral("AT1");
    player.Result({{"op", "click"}, {"name", grid}, {"row", 2}, {"col", 2}});
    typeHere(player, QStringLiteral("48250"));
    // The first expense: an account from its list, then an amount that is
    // no number.
    player.Result({{"op", "click"}, {"name", grid}, {"row", 4}, {"col", 0}});
    player.Result({{"op", "click"}, {"name", QStringLiteral("AT1.list")}, {"item", 1}});
    ASSERT_FALSE(cellText(player, grid, 4, 0).trimmed().isEmpty()) << player.Dump().toStdString();
    player.Result({{"op", "click"}, {"name", grid}, {"row", 4}, {"col", 1}});
    typeHere(player, QStringLiteral("12x"));
    const QJsonObject box = boxOf(player, {{"op", "click"}, {"name", "btnCheckAnswer"}}, 100);
    EXPECT_EQ(box.value("text"), QStringLiteral("The value entered is not a valid number."));
    answerBox(player, box, box.value("default").toString(), 100);
    const QJsonObject table = listed(player, grid);
    EXPECT_EQ(table.value("current"), (QJsonArray{4, 1}));
    EXPECT_EQ(focusedNames(player), QStringList{grid});
    typeHere(player, QStringLiteral("5"));
    EXPECT_EQ(cellText(player, grid, 4, 1).trimmed(), QStringLiteral("5"));
    EXPECT_EQ(cellText(player, grid, 2, 2).trimmed(), QStringLiteral("48250"));
}

// A click on the page beside the graph takes the keys from it: the status
// line then says to click the point instead of offering the arrow keys,
// which move nothing; a click on the graph gives them back.
TEST(KeyboardProgram, ACursorsStatusLineOffersTheArrowKeysOnlyWhileTheyMoveThePoint)
{
    const struct {
        QString Problem;
        const char *Graph;
        const char *Cursor;
        const char *Key;
    } cases[] = {{Fixtures + QStringLiteral("point-alone.xml"), "G", "XC1", "Up"},
                 {Examples + QStringLiteral("number-line-interval.xml"), "LINE", "NC1", "Right"}};
    const QString placed = QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting.");
    TestServer server;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Problem.toStdString());
        ScriptedPlayer player(server, {k.Problem});
        ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
        const auto status = [&player] {
            return player.Result({{"op", "widget"}, {"name", "lblStatus"}}).toObject().value("text").toString();
        };
        const auto point = [&] { return listed(player, QLatin1String(k.Cursor)).value("text").toString(); };
        EXPECT_TRUE(status().startsWith(QLatin1String("Use the arrow keys"))) << status().toStdString();
        // The frame's far corner, away from the graph and the text (the
        // click takes points of the window, the list gives the screen's).
        const QJsonArray frame = listed(player, QStringLiteral("Frame1")).value("rect").toArray();
        const QJsonArray window = listed(player, QStringLiteral("ControlWindow")).value("rect").toArray();
        player.Result({{"op", "click"},
                       {"x", frame.at(0).toInt() - window.at(0).toInt() + frame.at(2).toInt() - 20},
                       {"y", frame.at(1).toInt() - window.at(1).toInt() + frame.at(3).toInt() - 20}});
        EXPECT_EQ(focusedNames(player), QStringList{QStringLiteral("Frame1")});
        EXPECT_EQ(status(), placed);
        const QString before = point();
        player.Result({{"op", "key"}, {"key", k.Key}});
        EXPECT_EQ(point(), before) << "the arrow moved the point without the keys";
        player.Result({{"op", "click"}, {"name", k.Graph}});
        EXPECT_TRUE(status().startsWith(QLatin1String("Use the arrow keys"))) << status().toStdString();
        const QString back = point();
        player.Result({{"op", "key"}, {"key", k.Key}});
        EXPECT_NE(point(), back) << "the arrow keys did not come back with the click on the graph";
        EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
    }
}

// A graph that only shows stands before the first answer: the answer has
// the keys, and "90" typed at once lands there; a click on the graph gives
// it the keys, and Ctrl+Tab goes on from it to the next answer.
TEST(KeyboardProgram, TheFirstAnswerHasTheKeysAndCtrlTabLeavesAGraphThatOnlyShows)
{
    const struct {
        const char *Example, *Graph, *Field;
    } cases[] = {{"xy-graph-tour.xml", "MARKET", "S1"},
                 {"calculator-curves.xml", "CIRCLE", "R1"},
                 {"drawn-shapes.xml", "SHAPES", "S1"}};
    TestServer server;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Example);
        ScriptedPlayer p(server, {Examples + QLatin1String(c.Example)});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(focusedNames(p), QStringList{QLatin1String(c.Field)});
        act(p, {{"op", "key"}, {"text", "90"}});
        EXPECT_EQ(listed(p, QLatin1String(c.Field)).value("text").toString(), QStringLiteral("90"));
        act(p, {{"op", "click"}, {"name", c.Graph}});
        ASSERT_EQ(focusedNames(p), QStringList{QLatin1String(c.Graph)});
        act(p, {{"op", "key"}, {"key", "Tab"}, {"modifiers", QJsonArray{"ctrl"}}});
        EXPECT_EQ(focusedNames(p), QStringList{QLatin1String(c.Field)});
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    }
}

// shutdown-essay: the essay's box has the keys as the problem opens; Enter
// in it starts a new line and checks nothing; Check Answer hands it in;
// Enter after that never empties it.
TEST(KeyboardProgram, EnterInAnEssayIsANewLineAndAfterTheCheckEmptiesNothing)
{
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("shutdown-essay.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("WHY")});
    act(p, {{"op", "key"}, {"text", "It should keep producing"}});
    EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    act(p, {{"op", "key"}, {"text", "or not"}});
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
    const QString essay = listed(p, QStringLiteral("WHY")).value("text").toString();
    EXPECT_TRUE(essay.contains(QLatin1String("It should keep producing\nor not"))) << essay.toStdString();
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    QStringList boxes;
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QLatin1String("kept for your teacher"))) << boxes[0].toStdString();
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    EXPECT_EQ(listed(p, QStringLiteral("WHY")).value("text").toString(), essay);
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// A table's cell: Enter goes on to the next cell to fill, checking nothing
// and using no try while one is empty; in the last one, with every answer
// given, it checks.
TEST(KeyboardProgram, EnterInATableCellGoesToTheNextCellToFillAndChecksOnceAllAreGiven)
{
    {
        SCOPED_TRACE("income-statement");
        TestServer server;
        ScriptedPlayer p(server, {Examples + QStringLiteral("income-statement.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        act(p, {{"op", "click"}, {"name", "AT1"}, {"row", 2}, {"col", 2}});
        act(p, {{"op", "key"}, {"text", "48250"}});
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
        const QJsonArray next = listed(p, QStringLiteral("AT1")).value("current").toArray();
        EXPECT_NE(next, (QJsonArray{2, 2}));
        EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("AT1")});
        act(p, {{"op", "quit"}});
        p.Finish();
    }
    SCOPED_TRACE("two cells");
    TestServer server;
    ScriptedPlayer p(server, {Fixtures + QStringLiteral("two-cells.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(listed(p, QStringLiteral("AT1")).value("current"), (QJsonArray{0, 1}));
    act(p, {{"op", "key"}, {"text", "5"}});
    EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    EXPECT_EQ(listed(p, QStringLiteral("AT1")).value("current"), (QJsonArray{1, 1}));
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    act(p, {{"op", "key"}, {"text", "3"}});
    EXPECT_EQ(pressKey(p, "Enter").size(), 1);
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// income-statement: Tab leaves the first cell, Sales revenue (2,2), empty;
// with every other cell filled, Enter in the last one goes back to it and
// checks nothing; filled, Enter there checks. A cell left empty by Enter is
// not come back to (a cell may be meant to stay blank): Enter in the last
// cell then checks.
TEST(KeyboardProgram, EnterInATableGoesBackToACellTabLeftEmptyAndChecksPastOneEnterLeft)
{
    const auto fillTheRest = [](ScriptedPlayer &P) {
        for (int row : {4, 5, 6}) {
            act(P, {{"op", "click"}, {"name", "AT1"}, {"row", row}, {"col", 0}});
            act(P, {{"op", "click"}, {"name", "AT1.list"}, {"item", row - 3}});
            ASSERT_FALSE(cellText(P, QStringLiteral("AT1"), row, 0).trimmed().isEmpty()) << P.Dump().toStdString();
            act(P, {{"op", "click"}, {"name", "AT1"}, {"row", row}, {"col", 1}});
            typeHere(P, QStringLiteral("10"));
        }
        act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 7}, {"col", 2}});
        typeHere(P, QStringLiteral("30"));
        act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 8}, {"col", 2}});
        typeHere(P, QStringLiteral("70"));
    };
    const auto current = [](ScriptedPlayer &P) { return listed(P, QStringLiteral("AT1")).value("current").toArray(); };
    TestServer server;
    {
        SCOPED_TRACE("left by Tab");
        ScriptedPlayer p(server, {Examples + QStringLiteral("income-statement.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        ASSERT_EQ(current(p), (QJsonArray{2, 2}));
        act(p, {{"op", "key"}, {"key", "Tab"}});
        ASSERT_NE(current(p), (QJsonArray{2, 2}));
        fillTheRest(p);
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        EXPECT_EQ(current(p), (QJsonArray{2, 2}));
        EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("AT1")});
        typeHere(p, QStringLiteral("100"));
        EXPECT_EQ(pressKey(p, "Enter").size(), 1);
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        EXPECT_EQ(cellText(p, QStringLiteral("AT1"), 2, 2).trimmed(), QStringLiteral("100"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    }
    SCOPED_TRACE("left by Enter");
    ScriptedPlayer p(server, {Examples + QStringLiteral("income-statement.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    ASSERT_NE(current(p), (QJsonArray{2, 2}));
    fillTheRest(p);
    EXPECT_EQ(pressKey(p, "Enter").size(), 1);
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// The box of a wrong answer stays beside the page with the keys in the
// page: Esc there closes it as Enter does, checking nothing; the answer
// stays and has the keys.
TEST(KeyboardProgram, EscClosesTheWrongAnswersBoxBesideThePageCheckingNothing)
{
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("sale-price.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    typeHere(p, QStringLiteral("1"));
    const QJsonObject box = boxOf(p, {{"op", "key"}, {"key", "Enter"}}, 100);
    ASSERT_EQ(box.value("kind"), QStringLiteral("feedback")) << p.Dump().toStdString();
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == 100; })) << p.Dump().toStdString();
    ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("SALE")});
    EXPECT_EQ(pressKey(p, "Escape"), QStringList{});
    const QJsonObject closed =
        p.Request({{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", box.value("default")}});
    EXPECT_TRUE(closed.value("error").toString().contains(QLatin1String("has closed")))
        << "the box is still open: " << QJsonDocument(closed).toJson().toStdString();
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(listed(p, QStringLiteral("SALE")).value("text"), QStringLiteral("1"));
    EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("SALE")});
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// plot-intercept: Enter on the point, moved, with the slope still empty goes
// to the slope's field and uses no try; with the slope typed, Enter there
// checks.
TEST(KeyboardProgram, EnterOnACursorGoesToTheEmptyAnswerBesideIt)
{
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("plot-intercept.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("LINE")});
    // Where the point starts is no answer: it is moved first.
    EXPECT_EQ(pressKey(p, "Up"), QStringList{});
    // A point still being placed is placed by the first Enter.
    for (int i = 0; i < 2 && focusedNames(p) == QStringList{QStringLiteral("LINE")}; ++i)
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("S1")});
    act(p, {{"op", "key"}, {"text", "1"}});
    EXPECT_EQ(pressKey(p, "Enter").size(), 1);
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// plot-intercept: a point beside a field. The status line offers the arrow
// keys while the point's graph holds them; once Ctrl+Tab has taken the keys
// to the slope's field, or a click beside the graph to the page, it speaks
// of the field instead, and the arrows move nothing; a click on the graph
// brings the offer back with the keys.
TEST(KeyboardProgram, APointBesideAFieldIsOfferedTheArrowKeysOnlyWhileTheyMoveIt)
{
    TestServer server;
    ScriptedPlayer player(server, {Examples + QStringLiteral("plot-intercept.xml")});
    ASSERT_TRUE(player.WaitFor(isReady)) << player.Dump().toStdString();
    const auto status = [&player] {
        return player.Result({{"op", "widget"}, {"name", "lblStatus"}}).toObject().value("text").toString();
    };
    const auto point = [&] { return listed(player, QStringLiteral("XC1")).value("text").toString(); };
    const QString arrows = QStringLiteral("Use the arrow keys to plot your point. Enter your answers, then click Check Answer.");
    const QString field = QStringLiteral(
        "Enter any number or expression in the edit field (Enter or Ctrl+Tab: next answer), then click Check Answer.");
    ASSERT_EQ(focusedNames(player), QStringList{QStringLiteral("LINE")});
    EXPECT_EQ(status(), arrows);

    player.Result({{"op", "key"}, {"key", "Tab"}, {"modifiers", QJsonArray{"ctrl"}}});
    ASSERT_EQ(focusedNames(player), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(status(), field);
    const QString before = point();
    player.Result({{"op", "key"}, {"key", "Up"}});
    EXPECT_EQ(point(), before) << "the arrow moved the point from the field";

    // The frame's far corner, away from the graph and the text.
    const QJsonArray frame = listed(player, QStringLiteral("Frame1")).value("rect").toArray();
    const QJsonArray window = listed(player, QStringLiteral("ControlWindow")).value("rect").toArray();
    player.Result({{"op", "click"},
                   {"x", frame.at(0).toInt() - window.at(0).toInt() + frame.at(2).toInt() - 20},
                   {"y", frame.at(1).toInt() - window.at(1).toInt() + frame.at(3).toInt() - 20}});
    ASSERT_EQ(focusedNames(player), QStringList{QStringLiteral("Frame1")});
    EXPECT_EQ(status(), field);
    player.Result({{"op", "key"}, {"key", "Up"}});
    EXPECT_EQ(point(), before) << "the arrow moved the point from the page";

    player.Result({{"op", "click"}, {"name", "LINE"}});
    EXPECT_EQ(status(), arrows);
    const QString back = point();
    player.Result({{"op", "key"}, {"key", "Up"}});
    EXPECT_NE(point(), back) << "the arrow keys did not come back with the click on the graph";
    EXPECT_EQ(player.Get("ProblemState"), QStringLiteral("waitinginput"));
}

namespace {

// What a control holds of the student's work as the channel lists it: its
// text, the ticks of its items and the texts of its cells, in that order.
QStringList workOf(ScriptedPlayer &P, const QString &Name)
{
    const QJsonObject c = listed(P, Name);
    QStringList parts{c.value("text").toString()};
    for (const QJsonValue &item : c.value("items").toArray())
        parts << (item.toObject().value("checked").toBool() ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    for (const QJsonValue &cell : c.value("cells").toArray())
        parts << cell.toObject().value("text").toString().trimmed();
    return parts;
}

// Work is kept when every part is still there: a key may add to a text
// (Alt with a letter types the letter in a text box), never take from it.
bool keeps(const QStringList &Before, const QStringList &After)
{
    if (Before.size() != After.size())
        return false;
    for (qsizetype i = 0; i < Before.size(); ++i)
        if (!After.at(i).startsWith(Before.at(i)))
            return false;
    return true;
}

} // namespace

// Ctrl, Alt, Meta and Shift with every letter, on every kind of answer with
// some work in it: the player answers on and the work stays. The letters the
// text boxes take as editing commands (cut, paste, undo, redo, the deletes of
// a line) come last and may change the work; they too leave the player alive.
TEST(KeyboardProgram, AnyModifierWithALetterLeavesThePlayerAliveAndTheWorkKept)
{
    const struct {
        const char *Kind;
        QString Problem;
        const char *Control;
        // Puts some work in the control and gives it the keys.
        std::function<void(ScriptedPlayer &)> Work;
    } cases[] = {
        {"field, a number", Examples + QStringLiteral("sale-price.xml"), "SALE",
         [](ScriptedPlayer &P) { typeHere(P, QStringLiteral("90")); }},
        {"field, an expression", Examples + QStringLiteral("expand-product.xml"), "P1",
         [](ScriptedPlayer &P) { typeHere(P, QStringLiteral("x+1")); }},
        {"choice", Examples + QStringLiteral("savings-quiz.xml"), "M1",
         [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"key", "Down"}}); }},
        {"tick boxes", Fixtures + QStringLiteral("ticks-alone.xml"), "TICKS",
         [](ScriptedPlayer &P) {
             for (const char *key : {"Space", "Down", "Down", "Space"})
                 act(P, {{"op", "key"}, {"key", key}});
             EXPECT_EQ(workOf(P, QStringLiteral("TICKS")).count(QStringLiteral("[x]")), 2);
         }},
        {"fill-in", Examples + QStringLiteral("pie-gaps.xml"), "COUNT",
         [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"name", "COUNT"}, {"key", "Down"}}); }},
        {"table cell, typed", Examples + QStringLiteral("income-statement.xml"), "AT1",
         [](ScriptedPlayer &P) {
             act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 2}, {"col", 2}});
             typeHere(P, QStringLiteral("12"));
         }},
        {"table cell, empty", Examples + QStringLiteral("journal-entry.xml"), "JE", [](ScriptedPlayer &) {}},
        {"essay", Examples + QStringLiteral("shutdown-essay.xml"), "WHY",
         [](ScriptedPlayer &P) { typeHere(P, QStringLiteral("Costs")); }},
        {"cursor", Examples + QStringLiteral("plot-intercept.xml"), "XC1",
         [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"key", "Up"}}); }},
        {"graph to draw on", Examples + QStringLiteral("supply-demand-drawing.xml"), "MARKET", [](ScriptedPlayer &) {}},
    };
    const QJsonArray modifiers[] = {QJsonArray{"alt"},  QJsonArray{"alt", "shift"}, QJsonArray{"ctrl", "alt"},
                                    QJsonArray{"meta"}, QJsonArray{"ctrl"},         QJsonArray{"ctrl", "shift"}};
    const QString editing = QStringLiteral("kuvxyz");
    TestServer server;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        ScriptedPlayer p(server, {c.Problem});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        c.Work(p);
        const QString control = QLatin1String(c.Control);
        const QStringList before = workOf(p, control);
        // False when the player did not answer (it ended).
        const auto press = [&p](const QJsonArray &With, QChar Letter) {
            return !act(p, {{"op", "key"}, {"text", QString(Letter)}, {"modifiers", With}}).isEmpty();
        };
        for (const QJsonArray &with : modifiers)
            for (char letter = 'a'; letter <= 'z'; ++letter)
                if (!with.contains(QStringLiteral("ctrl")) || !editing.contains(QLatin1Char(letter)))
                    ASSERT_TRUE(press(with, QLatin1Char(letter)))
                        << QJsonDocument(with).toJson(QJsonDocument::Compact).toStdString() << "+" << letter << "\n"
                        << p.Dump().toStdString();
        EXPECT_TRUE(keeps(before, workOf(p, control)))
            << before.join(" | ").toStdString() << "\nnow: " << workOf(p, control).join(" | ").toStdString();
        for (const QJsonArray &with : {QJsonArray{"ctrl"}, QJsonArray{"ctrl", "shift"}})
            for (const QChar letter : editing)
                ASSERT_TRUE(press(with, letter)) << "Ctrl+" << letter.toLatin1() << "\n" << p.Dump().toStdString();
        EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    }
}

namespace {

// The "You answered" hints shown now, each as "name: text" (a table's cell
// shows it as the mouse's tooltip does).
QStringList shownHints(ScriptedPlayer &P)
{
    QStringList hints;
    for (const QJsonValue &v : P.Result({{"op", "controls"}, {"visible", true}}).toArray()) {
        const QJsonObject c = v.toObject();
        const QString name = c.value("name").toString();
        if (name.endsWith(QLatin1String(".hint")) || name == QLatin1String("qtooltip_label"))
            hints << name + QStringLiteral(": ") + c.value("text").toString();
    }
    return hints;
}

// The hints once they are what is Wanted (one that goes leaves in a moment).
QStringList hintsBecome(ScriptedPlayer &P, const QStringList &Wanted)
{
    QStringList hints = shownHints(P);
    for (int i = 0; i < 100 && hints != Wanted; ++i) {
        QThread::msleep(50);
        hints = shownHints(P);
    }
    return hints;
}

} // namespace

// marked-answers: a field, a fill-in, a choice and a table, each answered
// wrong with the keys alone in its one try. The status line names the key
// that shows what was answered at each red mark: Ctrl+Tab goes from one
// mark to the next, round, showing there what the mouse shows over it; Esc
// hides it. Played back from its review data, the problem offers the same.
TEST(KeyboardProgram, AfterTheLastTryCtrlTabShowsWhatWasAnsweredAtEachRedMark)
{
    const QString table = QStringLiteral(
        "This question is complete. Roll your mouse over the cells with red arrows to see incorrect answers.");
    const QString keys = QStringLiteral(" (Ctrl+Tab: next incorrect answer)");
    const QJsonObject ctrlTab{{"op", "key"}, {"key", "Tab"}, {"modifiers", QJsonArray{"ctrl"}}};
    const auto status = [](ScriptedPlayer &P) {
        return P.Result({{"op", "widget"}, {"name", "lblStatus"}}).toObject().value("text").toString();
    };
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QString fixture = Fixtures + QStringLiteral("marked-answers.xml");
    {
        ScriptedPlayer p(server, {fixture, QStringLiteral("--review-data"), review});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("COST")});
        typeHere(p, QStringLiteral("1"));
        act(p, ctrlTab);
        ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("RULE")});
        for (int i = 0; i < 2 && listed(p, QStringLiteral("RULE")).value("text") != QLatin1String("MR=0"); ++i)
            act(p, {{"op", "key"}, {"key", "Down"}});
        ASSERT_EQ(listed(p, QStringLiteral("RULE")).value("text"), QStringLiteral("MR=0"));
        act(p, ctrlTab);
        ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("PICK")});
        act(p, {{"op", "key"}, {"key", "Down"}});
        act(p, {{"op", "key"}, {"key", "Down"}});
        act(p, ctrlTab);
        ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("AT1")});
        typeHere(p, QStringLiteral("5"));
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
        typeHere(p, QStringLiteral("4"));
        EXPECT_EQ(pressKey(p, "Enter").size(), 1);
        ASSERT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
        EXPECT_EQ(status(p), table + keys);
        EXPECT_EQ(shownHints(p), QStringList{});

        const QStringList round[] = {{"COST.hint: You answered 1"},
                                     {"RULE.hint: You answered MR=0"},
                                     {"PICK.hint: You answered: B. Falls"},
                                     {"qtooltip_label: You answered: 4"},
                                     {"COST.hint: You answered 1"}};
        for (const QStringList &hint : round) {
            act(p, ctrlTab);
            EXPECT_EQ(hintsBecome(p, hint), hint);
        }
        EXPECT_EQ(pressKey(p, "Escape"), QStringList{});
        EXPECT_EQ(hintsBecome(p, {}), QStringList{});
        EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    }
    SCOPED_TRACE("played back");
    ScriptedPlayer again(server, {fixture, QStringLiteral("--review-data"), review});
    ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
    ASSERT_EQ(again.Get("ProblemState"), QStringLiteral("complete"));
    EXPECT_EQ(status(again), table + keys);
    act(again, ctrlTab);
    EXPECT_EQ(hintsBecome(again, {"COST.hint: You answered 1"}), QStringList{"COST.hint: You answered 1"});
    act(again, {{"op", "quit"}});
    EXPECT_EQ(again.Finish(), 0) << again.Errors().toStdString();
}

// supply-demand-drawing finished by Show Answer with nothing drawn: the
// Graph Window's button marks the drawing wrong, and Ctrl+Tab shows there
// what resting the mouse on it shows, the correct drawing beside the
// student's; Esc hides it.
TEST(KeyboardProgram, CtrlTabShowsTheAnswersOfADrawingMarkedWrong)
{
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("supply-demand-drawing.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "call"}, {"name", "ForceAnswer"}, {"args", QJsonArray{}}});
    ASSERT_EQ(p.Get("ProblemState"), QStringLiteral("complete"));
    EXPECT_EQ(shownHints(p), QStringList{});
    act(p, {{"op", "key"}, {"key", "Tab"}, {"modifiers", QJsonArray{"ctrl"}}});
    EXPECT_EQ(shownHints(p), QStringList{"SDG1.hint: You answered..."});
    EXPECT_EQ(pressKey(p, "Escape"), QStringList{});
    EXPECT_EQ(shownHints(p), QStringList{});
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// shutdown-essay: every button of the answer palette has its keys in an
// equation the essay holds. Each row puts one equation in the text with
// Ctrl+E, writes it with the keys alone and goes back to the text with
// Enter; the page shows each as written, and the essay handed in keeps each
// one's markup as the button writes it.
TEST(KeyboardProgram, EveryPaletteButtonHasItsKeysInAnEssaysEquation)
{
    const QJsonObject tab{{"op", "key"}, {"key", "Tab"}};
    const QJsonObject backTab{{"op", "key"}, {"key", "Backtab"}, {"modifiers", QJsonArray{"shift"}}};
    const auto typed = [](const char *Text) { return QJsonObject{{"op", "key"}, {"text", Text}}; };
    const auto ctrl = [](const char *Letter, bool Shift = false) {
        return QJsonObject{{"op", "key"},
                           {"text", Letter},
                           {"modifiers", Shift ? QJsonArray{"ctrl", "shift"} : QJsonArray{"ctrl"}}};
    };
    const struct {
        const char *Button;
        QList<QJsonObject> Keys;
        const char *Shown, *Markup;
    } rows[] = {
        {"over (a fraction)", {ctrl("f"), typed("1"), tab, typed("2")}, "1/2", "@DIV{1;2}"},
        {"mnum (a mixed number)", {ctrl("1"), typed("1"), tab, typed("3"), tab, typed("4")}, "13/4", "1@DIV{3;4}"},
        {"super (an exponent)", {typed("x^2")}, "x2", "x@Sup{2}"},
        {"abs (an absolute value)", {ctrl("\\"), typed("-5")}, "|−5|", "@ABS{-5}"},
        {"sqrt (a square root)", {ctrl("2"), typed("9")}, "√9", "@RT{9}"},
        {"nroot (a root with an index)", {ctrl("3"), typed("8")}, "√8", "@RT{8;}"},
        {"nroot, its index after the radicand", {ctrl("3"), typed("27"), backTab, typed("3")}, "√273", "@RT{27;3}"},
        {"sub (a subscript)", {typed("x_1")}, "x1", "x@Sub{1}"},
        {"pair (an ordered pair)", {ctrl("9"), typed("1"), tab, typed("2")}, "(1,2)", "(1,2)"},
        {"Undo", {typed("77"), ctrl("z")}, "", ""},
    };
    TestServer server;
    ScriptedPlayer p(server, {Examples + QStringLiteral("shutdown-essay.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    ASSERT_EQ(focusedNames(p), QStringList{QStringLiteral("WHY")});
    typeHere(p, QStringLiteral("Costs "));
    QString shown = QStringLiteral("Costs ");
    QStringList markups;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Button);
        act(p, ctrl("e"));
        for (const QJsonObject &key : row.Keys)
            act(p, key);
        EXPECT_EQ(pressKey(p, "Enter"), QStringList{});
        shown += QStringLiteral("[%1]").arg(QString::fromUtf8(row.Shown));
        EXPECT_EQ(listed(p, QStringLiteral("WHY")).value("text").toString(), shown);
        markups << QString::fromUtf8(row.Markup);
    }
    QStringList boxes;
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_EQ(p.Get("ProblemState"), QStringLiteral("complete")) << boxes.join('\n').toStdString();
    QStringList kept;
    const QRegularExpression equation(QStringLiteral("<control [^>]*data=\"([^\"]*)\"[^>]*>\\$EQ</control>"));
    for (const QRegularExpressionMatch &m : equation.globalMatch(p.Get("ReviewData").toString()))
        kept << m.captured(1);
    EXPECT_EQ(kept, markups);
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
}

// The player program checking answers as a student and an author meet it:
// a solution the author left unreadable is told on stderr when the problem
// loads and is never held against the student, and review data whose
// accounting cells cannot be used are told and left out while the rest is
// read. Played through the script channel.
#include "apps/ScriptedPlayer.h"

#include <QRegularExpression>

#include <utility>

namespace {

const QString Fixtures = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/");
const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

} // namespace

TEST(AnswerCheckProgram, ASolutionThatCannotBeReadIsToldAtLoadAndCostsTheStudentNothing)
{
    TestServer server;
    ScriptedPlayer p(server, {Fixtures + QStringLiteral("unreadable-solution.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    // The author hears of it by field and text; the field that reads is
    // not named.
    const QStringList errors = linesStarting(p.Errors(), QStringLiteral("[Error]"));
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("[Error] %1: S1 solution 1: \"~A*2+\" cannot be read: ")
                                         .arg(Fixtures + QStringLiteral("unreadable-solution.xml"))))
        << errors[0].toStdString();

    // An answer the student means as right, which it cannot be: it is not
    // graded, no try is used, the student is told the answer cannot be
    // checked, and with nothing else on its step to decide, the student
    // goes on to the next step, where the other field is checked as ever.
    QStringList boxes;
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "7"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be checked"))) << boxes[0].toStdString();
    for (const char *never : {"try again", "not correct", "!!ERROR"})
        EXPECT_FALSE(boxes[0].contains(QLatin1String(never), Qt::CaseInsensitive)) << boxes[0].toStdString();
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("Next"));
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
    EXPECT_TRUE(p.Get("ReviewData").toString().contains(QLatin1String("value=\"7\" name=\"S1\"")))
        << "the answer is kept as written";
    boxes.clear();
    act(p, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

TEST(AnswerCheckProgram, AccountingReviewDataThatCannotBeUsedIsToldAndTheRestIsRead)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    {
        QFile f(review);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sales amount is good; a choice the list does not have, a cell
        // that takes no answer, and a row that is no number are not.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<kivxreviewdata version="1.0" state="waitinginput" step="Question" tries="0">
  <data name="AT1">
    <cell value="48,250" row="2" col="2"/>
    <cell value="7" row="4" col="0"/>
    <cell value="x" row="0" col="0"/>
    <cell value="1" row="many" col="2"/>
  </data>
</kivxreviewdata>
)");
    }
    ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review,
                              Examples + QStringLiteral("income-statement.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QStringList warnings = linesStarting(p.Errors(), QStringLiteral("[Warning]"));
    // Named with the problem whose review data they are.
    const QString file = Examples + QStringLiteral("income-statement.xml");
    const QStringList expected{
        QStringLiteral("[Warning] %1: The review data of accounting table AT1 choose item \"7\" of the list at row 4, "
                       "column 0, which it does not have; nothing is chosen.")
            .arg(file),
        QStringLiteral("[Warning] %1: The review data of accounting table AT1 hold a cell at row \"0\", column \"0\", "
                       "which is not an input cell of the table; it is left out.")
            .arg(file),
        QStringLiteral("[Warning] %1: The review data of accounting table AT1 hold a cell at row \"many\", column "
                       "\"2\", which is not an input cell of the table; it is left out.")
            .arg(file),
    };
    EXPECT_EQ(warnings, expected) << warnings.join('\n').toStdString();
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    // The good cell is back; the bad choice is no choice.
    const QString kept = p.Get("ReviewData").toString();
    EXPECT_TRUE(kept.contains(QStringLiteral("<cell value=\"48,250\" row=\"2\" col=\"2\"/>"))) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("<cell value=\"-1\" row=\"4\" col=\"0\"/>"))) << kept.toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// Start Over takes an accounting table back to its start as it does the
// other answers: its entries and choices are gone from the grid and the
// review data, and nothing of them is there to be checked again (Check
// Answer waits for new entries). By the button and by the page's call.
TEST(AnswerCheckProgram, StartOverEmptiesAnAccountingTablesCells)
{
    TestServer server;
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the Start Over button" : "call StartOver");
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        {
            QFile f(review);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The sales amount right, the first expense named with a wrong
            // amount beside it.
            f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<kivxreviewdata version="1.0" state="waitinginput" step="Question" tries="0">
  <data name="AT1">
    <cell value="48,250" row="2" col="2"/>
    <cell value="0" row="4" col="0"/>
    <cell value="5" row="4" col="1"/>
  </data>
</kivxreviewdata>
)");
        }
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review,
                                  Examples + QStringLiteral("income-statement.xml")});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const auto cellText = [&p](int Row, int Col) {
            const QJsonArray found = p.Result({{"op", "controls"}, {"name", "AT1"}}).toArray();
            for (const QJsonValue &c : found.first().toObject().value("cells").toArray())
                if (c.toObject().value("row").toInt() == Row && c.toObject().value("col").toInt() == Col)
                    return c.toObject().value("text").toString().trimmed();
            return QStringLiteral("<no cell>");
        };
        EXPECT_EQ(cellText(4, 0), QStringLiteral("Rent expense"));
        EXPECT_EQ(cellText(4, 1), QStringLiteral("5"));
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));

        if (byButton)
            act(p, {{"op", "click"}, {"name", "btnStartOver"}});
        else
            act(p, {{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}});
        for (const auto &[row, col] : {std::pair{2, 2}, std::pair{4, 0}, std::pair{4, 1}})
            EXPECT_EQ(cellText(row, col), QString()) << "row " << row << ", column " << col;
        const QString kept = p.Get("ReviewData").toString();
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        for (const char *gone : {"<cell value=\"48,250\"", "<cell value=\"5\"", "<cell value=\"0\" row=\"4\""})
            EXPECT_FALSE(kept.contains(QLatin1String(gone))) << gone << " in " << kept.toStdString();
        EXPECT_TRUE(kept.contains(QLatin1String("<cell value=\"-1\" row=\"4\" col=\"0\"/>"))) << kept.toStdString();
        EXPECT_FALSE(p.Result({{"op", "widget"}, {"name", "btnCheckAnswer"}}).toObject().value("enabled").toBool())
            << "nothing is left to check";
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

namespace {

// The socratic example after wrong answers, its hints offered (the boxes of
// the tries answered with their defaults).
void toHints(ScriptedPlayer &P)
{
    // The product of two numbers of 5 to 14 is never 1, 12, 123...
    for (int i = 1; i <= 10 && P.Get("ProblemState").toString() == QLatin1String("waitinginput"); ++i) {
        act(P, {{"op", "key"}, {"name", "A1"}, {"text", QString::number(i % 10)}});
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}});
    }
    ASSERT_TRUE(P.Visible("btnHint1")) << P.Dump().toStdString();
}

// Waits for the next box; its line.
QJsonObject nextPrompt(ScriptedPlayer &P)
{
    QJsonObject box;
    EXPECT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    return box;
}

} // namespace

// A link hint where no page listens (no script sent advise): its points are
// charged and the student is told which link it asked for. The box is
// answered through the channel, or closed by --quit-after when nobody does.
TEST(AnswerCheckProgram, ALinkHintNoPageTakesIsToldToTheStudent)
{
    TestServer server;
    const QString problem = Examples + QStringLiteral("socratic-restart.xml");
    const QString told = QStringLiteral("External link \"times-table.html\" requested\r\nTimes table");
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "left to --quit-after");
        QStringList args{problem};
        if (!answered)
            args << QStringLiteral("--quit-after") << QStringLiteral("20000");
        ScriptedPlayer p(server, args);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        toHints(p);
        p.Send({{"id", "hint"}, {"op", "click"}, {"name", "btnHint1"}});
        const QJsonObject confirm = nextPrompt(p);
        EXPECT_TRUE(confirm.value("text").toString().contains(QStringLiteral("5 points will be deducted")))
            << QJsonDocument(confirm).toJson().toStdString();
        p.Send({{"id", "yes"}, {"op", "answer"}, {"prompt", confirm.value("prompt")}, {"button", "OK"}});
        const QJsonObject link = nextPrompt(p);
        EXPECT_EQ(link.value("text").toString(), told) << QJsonDocument(link).toJson().toStdString();
        EXPECT_EQ(link.value("kind").toString(), QStringLiteral("information"));
        QJsonObject clicked;
        if (!answered) {
            // Nobody answers: the time limit closes the box and ends the run.
            ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == QLatin1String("hint"); },
                                  &clicked, 90000))
                << p.Dump().toStdString();
            EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
            continue;
        }
        EXPECT_EQ(p.Request({{"op", "answer"}, {"prompt", link.value("prompt")}, {"button", "OK"}}).value("ok"), true);
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == QLatin1String("hint"); }, &clicked));
        EXPECT_EQ(clicked.value("ok"), true);
        EXPECT_EQ(p.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
    }
}

namespace {

// The link named Text in the text of the problem's frames: the frame's name
// and the link's index among its items; empty when none shows it.
std::pair<QString, int> pageLink(ScriptedPlayer &P, const QString &Text)
{
    const QJsonArray controls = P.Result({{"op", "controls"}, {"visible", true}}).toArray();
    for (const QJsonValue &c : controls) {
        const QString name = c.toObject().value("name").toString();
        const QJsonArray items = c.toObject().value("items").toArray();
        if (name.startsWith(QLatin1String("Frame")))
            for (const QJsonValue &item : items)
                if (item.toObject().value("text").toString() == Text)
                    return {name, item.toObject().value("index").toInt()};
    }
    return {};
}

// The hint button whose text begins with Text.
QString hintButton(ScriptedPlayer &P, const QString &Text)
{
    const QJsonArray controls = P.Result({{"op", "controls"}, {"visible", true}}).toArray();
    for (const QJsonValue &c : controls)
        if (c.toObject().value("text").toString().startsWith(Text))
            return c.toObject().value("name").toString();
    return {};
}

} // namespace

// The link a link hint puts on the page under its header asks for what the
// hint asked for: the student is told of the same link where no page
// listens, and a page that listens hears it in OnLinkClicked.
TEST(AnswerCheckProgram, TheLinkALinkHintPutsOnThePageAsksForTheHintsLink)
{
    TestServer server;
    const std::pair<const char *, const char *> examples[] = {
        {"socratic-restart.xml", "times-table.html"},
        {"socratic-multiplication.xml", "https://en.wikipedia.org/wiki/Multiplication_table"},
    };
    for (const auto &[example, nav] : examples)
        for (const bool listening : {false, true}) {
            SCOPED_TRACE(std::string(example) + (listening ? ", a page listening" : ", no page listening"));
            ScriptedPlayer p(server, {Examples + QLatin1String(example)});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            toHints(p);
            // The page listens from here on (it would be asked about every key).
            if (listening)
                EXPECT_EQ(p.Request({{"op", "advise"}}).value("ok"), true);
            const QString button = hintButton(p, QStringLiteral("Look at a times table"));
            ASSERT_FALSE(button.isEmpty()) << p.Dump().toStdString();
            const QString told = QStringLiteral("External link \"%1\" requested\r\nTimes table").arg(QLatin1String(nav));
            const QJsonArray heard{QLatin1String(nav), QStringLiteral("Times table")};
            const auto isLinkEvent = [](const QJsonObject &o) { return o.value("event") == QLatin1String("OnLinkClicked"); };

            // The hint: its points confirmed, then its link asked for.
            p.Send({{"id", "hint"}, {"op", "click"}, {"name", button}});
            const QJsonObject confirm = nextPrompt(p);
            p.Send({{"id", "yes"}, {"op", "answer"}, {"prompt", confirm.value("prompt")}, {"button", "OK"}});
            QJsonObject link;
            if (listening) {
                ASSERT_TRUE(p.WaitFor(isLinkEvent, &link)) << p.Dump().toStdString();
                EXPECT_EQ(link.value("args").toArray(), heard);
            } else {
                link = nextPrompt(p);
                EXPECT_EQ(link.value("text").toString(), told);
                EXPECT_EQ(p.Request({{"op", "answer"}, {"prompt", link.value("prompt")}, {"button", "OK"}}).value("ok"),
                          true);
            }
            ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == QLatin1String("hint"); }));

            // The link under the hint's header, clicked as the student does.
            const auto [frame, index] = pageLink(p, QStringLiteral("Times table"));
            ASSERT_FALSE(frame.isEmpty()) << p.Dump().toStdString();
            p.Send({{"id", "page"}, {"op", "click"}, {"name", frame}, {"item", index}});
            if (listening) {
                ASSERT_TRUE(p.WaitFor(isLinkEvent, &link)) << p.Dump().toStdString();
                EXPECT_EQ(link.value("args").toArray(), heard) << QJsonDocument(link).toJson().toStdString();
            } else {
                link = nextPrompt(p);
                EXPECT_EQ(link.value("text").toString(), told) << QJsonDocument(link).toJson().toStdString();
                EXPECT_EQ(link.value("kind").toString(), QStringLiteral("information"));
                EXPECT_EQ(p.Request({{"op", "answer"}, {"prompt", link.value("prompt")}, {"button", "OK"}}).value("ok"),
                          true);
            }
            QJsonObject clicked;
            ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id") == QLatin1String("page"); }, &clicked));
            EXPECT_EQ(clicked.value("ok"), true) << QJsonDocument(clicked).toJson().toStdString();
            EXPECT_EQ(p.Request({{"op", "quit"}}).value("ok"), true);
            EXPECT_EQ(p.Finish(), 0) << p.Errors().toStdString();
        }
}

namespace {

// A one-step exercise with Objects placed by Controls, written to Dir.
QString oneStep(const QTemporaryDir &Dir, const char *Name, const char *Objects, const char *Controls)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <meta name="title" value="Tries and forms"/>
  <objects>%1</objects>
  <windows>
    <window name="Main">
      <step name="Ask"><rvxml><document stringtags="1"><text>Answer: </text>%2</document></rvxml></step>
      <step name="Done"><rvxml><document stringtags="1"><text>Done.</text></document></rvxml></step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/><display step="Done"/></controller>
</zyn>
)")
                .arg(QLatin1String(Objects), QLatin1String(Controls))
                .toUtf8());
    return path;
}

// S1 given Text and checked; the boxes the check opened.
QStringList checkedWith(ScriptedPlayer &P, const char *Text)
{
    QStringList boxes;
    for (int i = 0; i < 8; ++i)
        act(P, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
    act(P, {{"op", "key"}, {"name", "S1"}, {"text", Text}}, &boxes);
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    return boxes;
}

} // namespace

// A step's tries are the most that any of its answers asks for: a field
// with maxtries="1" beside tick boxes of three tries is told "Please try
// again." after its wrong check and ends at the step's third; alone on its
// step the same field ends after its one.
TEST(AnswerCheckProgram, AStepHasTheMostTriesOfItsAnswers)
{
    QTemporaryDir dir;
    const char *field = R"(<field name="S1" rule="numeric" maxtries="1"><solution><expr>3</expr></solution></field>)";
    const QString beside = oneStep(dir, "beside.xml",
                                   (QByteArray(field) + R"(<multchoice name="M1" multianswers="1">
          <answer correct="1"><rvxml><document><text>one</text></document></rvxml></answer>
          <answer><rvxml><document><text>two</text></document></rvxml></answer>
          <answer><rvxml><document><text>three</text></document></rvxml></answer>
          <answer><rvxml><document><text>four</text></document></rvxml></answer></multchoice>)")
                                       .constData(),
                                   R"(<control br="0">S1</control><control>M1</control>)");
    const QString alone = oneStep(dir, "alone.xml", field, R"(<control br="0">S1</control>)");
    TestServer server;
    {
        SCOPED_TRACE("beside tick boxes");
        ScriptedPlayer p(server, {beside});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QJsonArray items = p.Result({{"op", "controls"}, {"name", "M1"}}).toArray()[0].toObject().value("items").toArray();
        ASSERT_EQ(items.size(), 4);
        const QJsonArray r = items[0].toObject().value("button").toArray();
        act(p, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}});
        int tries = 0;
        for (const char *wrong : {"4", "5"}) {
            EXPECT_EQ(checkedWith(p, wrong), QStringList{QStringLiteral("Please try again.")});
            EXPECT_EQ(reviewAttribute(p, "tries"), QString::number(++tries));
            EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("Ask"));
        }
        const QStringList last = checkedWith(p, "6");
        ASSERT_EQ(last.size(), 1);
        EXPECT_TRUE(last[0].startsWith(QStringLiteral("Sorry, your answer is not correct."))) << last[0].toStdString();
        // Finished: the review data say so and keep no tries.
        EXPECT_EQ(reviewAttribute(p, "state"), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("<none>"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("alone");
        ScriptedPlayer p(server, {alone});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QStringList last = checkedWith(p, "4");
        ASSERT_EQ(last.size(), 1);
        EXPECT_TRUE(last[0].startsWith(QStringLiteral("Sorry, your answer is not correct."))) << last[0].toStdString();
        EXPECT_EQ(reviewAttribute(p, "state"), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("<none>"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// Under noreducefrac a fraction is answered with the solution's own
// numerator and denominator: for 1/2, 2/4 and 3/6 are not in the correct
// form (a try each), 0.5 and 1/2 are right.
TEST(AnswerCheckProgram, ANoReduceFracAnswerKeepsTheSolutionsNumeratorAndDenominator)
{
    QTemporaryDir dir;
    const QString file = oneStep(dir, "frac.xml",
                                 R"(<field name="S1" rule="noreducefrac"><solution><expr>1/2</expr></solution></field>)",
                                 R"(<control br="0">S1</control>)");
    TestServer server;
    for (const char *right : {"1/2", "0.5"}) {
        SCOPED_TRACE(right);
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        int tries = 0;
        for (const char *form : {"2/4", "3/6"}) {
            const QStringList boxes = checkedWith(p, form);
            ASSERT_EQ(boxes.size(), 1) << form;
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("not in the correct form"))) << boxes[0].toStdString();
            EXPECT_EQ(reviewAttribute(p, "tries"), QString::number(++tries));
        }
        // Praised (in words chosen at random), and finished.
        const QStringList praised = checkedWith(p, right);
        ASSERT_EQ(praised.size(), 1);
        EXPECT_FALSE(praised[0].contains(QLatin1String("not"))) << praised[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
        // Finished: the review data say so and keep no tries.
        EXPECT_EQ(reviewAttribute(p, "state"), QStringLiteral("complete"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("<none>"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

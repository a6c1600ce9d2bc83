// The player program checking answers as a student and an author meet it:
// a solution the author left unreadable is told on stderr when the problem
// loads and is never held against the student, and review data whose
// accounting cells cannot be used are told and left out while the rest is
// read. Played through the script channel.
#include "apps/ScriptedPlayer.h"

#include <QRegularExpression>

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

    // The right answer, and then another: neither is graded, no try is
    // used, the student is told the answer cannot be checked, and the
    // field stays open.
    for (const char *answer : {"6", "7"}) {
        SCOPED_TRACE(answer);
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "S1"}, {"key", "End"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "S1"}, {"text", answer}}, &boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be checked"))) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("try again"))) << boxes[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("Ask"));
        const QJsonObject field = act(p, {{"op", "widget"}, {"name", "S1"}}, &boxes).value("result").toObject();
        EXPECT_EQ(field.value("enabled"), true) << QJsonDocument(field).toJson().toStdString();
    }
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

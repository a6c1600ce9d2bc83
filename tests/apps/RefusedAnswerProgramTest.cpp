// The player program refusing an answer it cannot read as a whole (a box of
// a template left empty, unmatched parentheses): the student is told what to
// mend, no try is used and nothing is recorded, however often it happens,
// and the step is never lost by it. Played alone and as a homework problem
// with its review data through the script channel; the homework item's case
// is in AssignmentItemsProgramTest.
#include "apps/ScriptedPlayer.h"

#include <functional>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

const QString Incomplete =
    QStringLiteral("Your expression is not complete.  Make sure that all blue boxes are filled in.");
const QString Parentheses = QStringLiteral("Sorry, your answer is not in the correct format.  Please make sure there "
                                           "are no mismatched parentheses in your answer.");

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

// A cursor's point stands where the author started it until the student
// moves it, and a point never moved is no answer, even where it starts on a
// correct point: the item is untouched, its Check waits for a move, a test
// posts it untouched and Show Answer (the page's ForceAnswer) counts it
// wrong. Moved away and back, the same point is the student's answer and is
// right. The review data keep a moved point and nothing of a point never
// moved, so the item opened again from them is as it was. Played alone, as a
// homework item and as a test item against the local test server, on an XY
// graph and on a number line.
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "player/ScoredHomework.h"
#include "player/ZynTestSummary.h"

#include <functional>

namespace {

// A cursor XC1 whose correct point is where it starts, on its graph G, the
// only thing on the page or beside an answer field A2 (30).
struct Kind {
    const char *What;
    QByteArray Objects;
    // Away and back with the keys on the graph.
    Qt::Key Away, Back;
    // The cursor's answer in the review data once moved.
    const char *Saved;
};

const Kind Kinds[] = {
    {"a graph's cursor",
     "<xygraph name=\"G\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis min=\"-5\" max=\"5\" "
     "tickspacing=\"1\"/></xygraph><xycursor name=\"XC1\" graph=\"G\" format=\"#\" show=\"1\"><points>"
     "<pt x=\"0\" y=\"0\"/></points></xycursor>",
     Qt::Key_Up, Qt::Key_Down, "valuex=\"0\" valuey=\"0\" name=\"XC1\""},
    {"a number line's cursor",
     "<NumberLine name=\"G\"><axis labelspacing=\"1\" min=\"-6\" max=\"6\" tickspacing=\"1\"/></NumberLine>"
     "<nlcursor name=\"XC1\" graph=\"G\" format=\"#\" show=\"1\"><points><pt x=\"0\" y=\"0\"/></points></nlcursor>",
     Qt::Key_Right, Qt::Key_Left, "value=\"0\" name=\"XC1\""},
};

const QByteArray Field = "<field name=\"A2\"><solution><expr>30</expr></solution></field>";

QByteArray Alone(const Kind &K)
{
    return Steps(K.Objects, {"<control>G</control><text>The point: </text><control br=\"0\">XC1</control>"});
}

QByteArray BesideAField(const Kind &K)
{
    return Steps(K.Objects + Field, {"<control>G</control><text>The point: </text><control br=\"0\">XC1</control>"
                                     "<text> profit? </text><control br=\"0\">A2</control>"});
}

// The student moves the point away with a key on its graph and back.
void moveAwayAndBack(Assignment &A, const Kind &K)
{
    QWidget *graph = A.controlOf("G");
    ASSERT_NE(graph, nullptr);
    graph->setFocus();
    QTest::keyClick(graph, K.Away);
    QTest::keyClick(graph, K.Back);
}

bool moved(Assignment &A)
{
    TZynNamedObject *o = A.control->Problem() ? A.control->Problem()->FindObject(QStringLiteral("XC1")) : nullptr;
    if (auto *xy = dynamic_cast<TZynXYCursor *>(o))
        return xy->Moves.Moved();
    if (auto *line = dynamic_cast<TZynNumberLineCursor *>(o))
        return line->Moves.Moved();
    return false;
}

} // namespace

// A test item whose cursor is never moved is handed in untouched, alone or
// beside a field left empty, and counted incomplete; moved away and back it
// is right.
TEST(UntouchedCursor, ATestItemWithACursorNeverMovedIsUntouched)
{
    struct Case {
        const char *What;
        bool Beside, Move;
        const char *Correct, *Incomplete, *Right;
    };
    const Case cases[] = {
        {"alone on the page, never moved", false, false, "-1", "3", "0"},
        {"beside an empty field, never moved", true, false, "-1", "3", "0"},
        {"alone on the page, moved away and back", false, true, "1", "2", "1"},
    };
    for (const Kind &k : Kinds)
        for (const Case &c : cases) {
            SCOPED_TRACE(k.What);
            SCOPED_TRACE(c.What);
            ScoredHomework t(c.Beside ? BesideAField(k) : Alone(k), true, {}, PlayedAs::Test);
            ASSERT_NE(t.control->Problem(), nullptr);
            if (c.Move)
                moveAwayAndBack(t, k);
            ASSERT_TRUE(t.handIn()) << t.prompt.texts.join('\n').toStdString();
            EXPECT_EQ(t.item1("correct"), QLatin1String(c.Correct)) << t.posts().join('\n').toStdString();
            EXPECT_EQ(t.item1("data").contains(QLatin1String(k.Saved)), c.Move) << t.item1("data").toStdString();
            EXPECT_EQ(t.panel().SummaryPage()->fldIncomplete->text(), QLatin1String(c.Incomplete));
            EXPECT_EQ(t.panel().SummaryPage()->fldCorrect->text(), QLatin1String(c.Right));
        }
}

// Played alone or as a homework item, a cursor never moved leaves nothing
// to check or start over, and its item untouched; moved away and back, the
// check says it is right and the item earns all of it. The review data of
// either reopen the item as it was.
TEST(UntouchedCursor, ACursorNeverMovedWaitsForAMove)
{
    for (const Kind &k : Kinds)
        for (const PlayedAs as : {PlayedAs::Homework, PlayedAs::Alone}) {
            SCOPED_TRACE(k.What);
            SCOPED_TRACE(PlayedAsName(as));
            ScoredHomework h(Alone(k), true, {}, as);
            ASSERT_NE(h.control->Problem(), nullptr);
            EXPECT_FALSE(moved(h));
            EXPECT_FALSE(h.panel().btnCheckAnswer->isEnabled());
            EXPECT_FALSE(h.panel().btnStartOver->isEnabled());
            // What the item records untouched keeps no point.
            const QByteArray untouched = h.control->Problem()->SaveReviewDataToString().toUtf8();
            EXPECT_FALSE(untouched.contains("name=\"XC1\"")) << untouched.toStdString();
            {
                ScoredHomework again(Alone(k), true, untouched, as);
                ASSERT_NE(again.control->Problem(), nullptr);
                EXPECT_FALSE(moved(again));
                EXPECT_FALSE(again.panel().btnCheckAnswer->isEnabled());
            }

            moveAwayAndBack(h, k);
            EXPECT_TRUE(moved(h));
            EXPECT_TRUE(h.panel().btnStartOver->isEnabled());
            // One box, the praise of a right answer.
            QStringList boxes;
            ASSERT_NO_FATAL_FAILURE(h.checkedRight(boxes));
            EXPECT_TRUE(h.last("data").contains(QLatin1String(k.Saved))) << h.last("data").toStdString();
            if (as == PlayedAs::Homework) {
                EXPECT_EQ(h.last("result"), QStringLiteral("1")) << h.posts().join('\n').toStdString();
                EXPECT_EQ(h.last("state"), QStringLiteral("2"));
            }
            ScoredHomework again(Alone(k), true, h.last("data").toUtf8(), as);
            ASSERT_NE(again.control->Problem(), nullptr);
            EXPECT_TRUE(moved(again));
            EXPECT_EQ(again.control->Problem()->Run().State, complete);
            EXPECT_EQ(again.control->Problem()->GetEarnedPoints(), 1);
        }
}

// A homework item whose cursor was moved, left before its check, opens
// again from its review data with the point moved: the check is the
// student's to click, and it is right.
TEST(UntouchedCursor, APointMovedIsKeptWhenTheItemIsOpenedAgain)
{
    for (const Kind &k : Kinds) {
        SCOPED_TRACE(k.What);
        ScoredHomework h(Alone(k));
        ASSERT_NE(h.control->Problem(), nullptr);
        moveAwayAndBack(h, k);
        const QByteArray saved = h.control->Problem()->SaveReviewDataToString().toUtf8();
        EXPECT_TRUE(saved.contains(k.Saved)) << saved.toStdString();
        ScoredHomework again(Alone(k), true, saved);
        ASSERT_NE(again.control->Problem(), nullptr);
        EXPECT_TRUE(moved(again));
        EXPECT_TRUE(again.panel().btnCheckAnswer->isEnabled());
        QStringList boxes;
        again.keepBoxes(boxes);
        again.check();
        EXPECT_EQ(again.control->Problem()->Run().State, complete);
        EXPECT_EQ(again.last("result"), QStringLiteral("1")) << again.posts().join('\n').toStdString();
    }
}

// Show Answer (the page's ForceAnswer) with the point never moved counts
// nothing right: the item earns nothing.
TEST(UntouchedCursor, ForceAnswerCountsACursorNeverMovedWrong)
{
    for (const Kind &k : Kinds)
        for (const bool move : {false, true}) {
            SCOPED_TRACE(k.What);
            SCOPED_TRACE(move ? "moved away and back" : "never moved");
            ScoredHomework h(Alone(k), true, {}, PlayedAs::Alone);
            ASSERT_NE(h.control->Problem(), nullptr);
            if (move)
                moveAwayAndBack(h, k);
            QStringList boxes;
            h.keepBoxes(boxes);
            h.call("ForceAnswer");
            ASSERT_EQ(h.control->Problem()->Run().State, complete) << boxes.join('\n').toStdString();
            EXPECT_EQ(h.control->Problem()->GetEarnedPoints(), move ? 1 : 0);
        }
}

// A number-line cursor whose start lies beyond its line: the load tells
// the author, and the point starts at the infinity on that side, drawn past
// the line's end. The first arrow key toward the line brings it onto the
// end, the next ones step along the line, a key away from the line leaves
// it where it is, and the value the keys reach is the student's answer:
// checked right, recorded, scored and opened again as such. Played alone,
// as a homework item and as a test item against the local test server.
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "player/ScoredHomework.h"
#include "player/ZynTestSummary.h"

#include <cmath>
#include <limits>

namespace {

// The line runs from -6 to 6 in steps of 1; the right answer is 5.
QByteArray StartingAt(const char *Start)
{
    return Steps(QByteArray("<NumberLine name=\"G\"><axis labelspacing=\"1\" min=\"-6\" max=\"6\" tickspacing=\"1\"/>"
                            "</NumberLine><nlcursor name=\"NC1\" graph=\"G\" show=\"1\" start=\"")
                     + Start + "\"><points><pt x=\"5\" y=\"0\"/></points></nlcursor>",
                 {"<control>G</control><text>The point: </text><control br=\"0\">NC1</control>"});
}

TZynNumberLineCursor *cursorOf(Assignment &A)
{
    TZynProblem *p = A.control->Problem();
    return p ? dynamic_cast<TZynNumberLineCursor *>(p->FindObject(QStringLiteral("NC1"))) : nullptr;
}

// The line on the page and the box beside the text that shows the value.
QWidget *lineOf(Assignment &A)
{
    return A.controlOf("G");
}

TZynNumberLineEdit *boxOf(Assignment &A)
{
    return dynamic_cast<TZynNumberLineEdit *>(A.controlOf("NC1"));
}

struct Case {
    const char *Start;
    // The load line's end: the infinity the point starts at.
    const char *Side;
    // What the box shows at the start.
    const char *Shown;
    // A key away from the line (which leaves the point at its infinity),
    // then the key toward it and how often it is pressed to reach 5.
    Qt::Key Away, Toward;
    int Presses;
    // What the box shows after the first key toward the line: its end.
    const char *AtEnd;
};

const Case Cases[] = {
    {"100", "plus", "&inf;", Qt::Key_Right, Qt::Key_Left, 2, "6"},
    {"-100", "minus", "-&inf;", Qt::Key_Left, Qt::Key_Right, 12, "-6"},
};

// The keys of C on the line: away, then toward it until 5.
void moveToFive(Assignment &A, const Case &C)
{
    QWidget *line = lineOf(A);
    ASSERT_NE(line, nullptr);
    TZynNumberLineCursor *cursor = cursorOf(A);
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->ScreenCursor(), nullptr);
    const double infinity = C.Start[0] == '-' ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
    line->setFocus();
    QTest::keyClick(line, C.Away);
    EXPECT_EQ(cursor->ScreenCursor()->LocationX(), infinity);
    EXPECT_EQ(boxOf(A)->Shown(), QLatin1String(C.Shown));
    QTest::keyClick(line, C.Toward);
    EXPECT_EQ(cursor->ScreenCursor()->LocationX(), C.Start[0] == '-' ? -6 : 6);
    EXPECT_EQ(boxOf(A)->Shown(), QLatin1String(C.AtEnd));
    for (int i = 1; i < C.Presses; ++i)
        QTest::keyClick(line, C.Toward);
    EXPECT_EQ(cursor->ScreenCursor()->LocationX(), 5);
    EXPECT_EQ(cursor->Value, 5);
    EXPECT_EQ(boxOf(A)->Shown(), QStringLiteral("5"));
}

} // namespace

TEST(CursorStartBeyondLine, IsToldAndTheKeysBringThePointOntoTheLineAndItsAnswerIsRight)
{
    for (const Case &c : Cases)
        for (const PlayedAs as : {PlayedAs::Alone, PlayedAs::Homework}) {
            SCOPED_TRACE(c.Start);
            SCOPED_TRACE(PlayedAsName(as));
            const QByteArray item = StartingAt(c.Start);
            ScoredHomework h(item, true, {}, as);
            ASSERT_NE(h.control->Problem(), nullptr);
            const QStringList &told = h.control->Problem()->Messages;
            const QString line = QStringLiteral("[Warning] NC1 start: \"%1\" lies beyond the number line, which runs "
                                                "from -6 to 6: the point starts at %2 infinity")
                                     .arg(QLatin1String(c.Start), QLatin1String(c.Side));
            EXPECT_EQ(told.filter(QStringLiteral("NC1 start")).size(), 1) << told.join('\n').toStdString();
            EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const QString &l) {
                return l.startsWith(QLatin1String("[Warning] ")) && l.endsWith(line.mid(10));
            })) << told.join('\n').toStdString();
            // The point stands at the infinity, the box says so, and an
            // untouched point is nothing to check yet.
            TZynNumberLineCursor *cursor = cursorOf(h);
            ASSERT_NE(cursor, nullptr);
            ASSERT_NE(cursor->ScreenCursor(), nullptr);
            EXPECT_TRUE(std::isinf(cursor->ScreenCursor()->LocationX()));
            EXPECT_EQ(boxOf(h)->Shown(), QLatin1String(c.Shown));
            EXPECT_FALSE(h.panel().btnCheckAnswer->isEnabled());

            moveToFive(h, c);
            QStringList boxes;
            ASSERT_NO_FATAL_FAILURE(h.checkedRight(boxes));
            const QString data = h.last("data");
            EXPECT_TRUE(data.contains(QLatin1String("value=\"5\""))) << data.toStdString();
            if (as == PlayedAs::Homework) {
                EXPECT_EQ(h.last("result"), QStringLiteral("1")) << h.posts().join('\n').toStdString();
                EXPECT_EQ(h.last("state"), QStringLiteral("2"));
            } else {
                EXPECT_EQ(h.event(), QStringLiteral("1"));
            }
            ScoredHomework again(item, true, data.toUtf8(), as);
            ASSERT_NE(again.control->Problem(), nullptr);
            EXPECT_EQ(again.control->Problem()->Run().State, complete);
            EXPECT_EQ(again.control->Problem()->GetEarnedPoints(), 1);
            EXPECT_EQ(cursorOf(again)->Value, 5);
        }
}

// A test item: the keys bring the point from beyond the line to the right
// value, which is posted right and counted in the summary; never moved, the
// point is no answer.
TEST(CursorStartBeyondLine, ATestItemTakesTheValueTheKeysReach)
{
    for (const Case &c : Cases)
        for (const bool move : {true, false}) {
            SCOPED_TRACE(c.Start);
            SCOPED_TRACE(move ? "moved by the keys" : "never moved");
            ScoredHomework t(StartingAt(c.Start), true, {}, PlayedAs::Test);
            ASSERT_NE(t.control->Problem(), nullptr);
            if (move)
                moveToFive(t, c);
            ASSERT_TRUE(t.handIn()) << t.prompt.texts.join('\n').toStdString();
            EXPECT_EQ(t.item1("correct"), QLatin1String(move ? "1" : "-1")) << t.posts().join('\n').toStdString();
            EXPECT_EQ(t.item1("data").contains(QLatin1String("value=\"5\"")), move) << t.item1("data").toStdString();
            EXPECT_EQ(t.panel().SummaryPage()->fldCorrect->text(), QLatin1String(move ? "1" : "0"));
        }
}

// The parallel-line exercise played through the player's composition root:
// the student draws on a graph that also carries the author's drawn line and
// point. A socratic link hint binds every frame again while the grapher
// takes input; the student's drawing stays on the graph beside the author's
// objects, is graded as drawn, can be mended, and the review data keep it.
#include "DrawingExample.h"

#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"

#include <gtest/gtest.h>
#include <set>

namespace {

class Parallel : public DrawingExample {
public:
    explicit Parallel(uint32_t seed) : DrawingExample(QStringLiteral("parallel-line.xml"), seed, "LINES") {}

    // The drawing the review data hold for the grapher, as its point texts.
    QString reviewedDrawing()
    {
        const QString review = p.SaveReviewDataToString();
        const qsizetype at = review.indexOf(QStringLiteral("name=\"SDG1\""));
        if (at < 0)
            return QStringLiteral("no grapher in ") + review;
        const qsizetype end = review.indexOf(QStringLiteral("</data>"), at);
        return review.mid(at, end < 0 ? -1 : end - at);
    }
};

} // namespace

TEST(ParallelLineExample, TheDrawingOutlivesAHintThatBindsEveryFrameAndIsGradedAsDrawn)
{
    Parallel t(5);
    ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();
    ASSERT_NE(t.manager(), nullptr);
    const double m = t.var("m"), b = t.var("b"), ax = t.var("ax"), ay = t.var("ay");
    // The author's line and point stand on the graph, out of the tools' reach.
    const QStringList authors{QStringLiteral("0 0 (0,%1)-(3,%2)").arg(b).arg(b + 3 * m),
                              QStringLiteral("4 0 (%1,%2)").arg(ax).arg(ay)};
    EXPECT_EQ(t.shown(), authors);
    EXPECT_EQ(t.manager()->GetObjectCount(), 0);

    // Through A, but flat: wrong with the slope's message. Enter again on
    // the same line, selected and let go (pressEnter picks the selection
    // tool and clears the selection), checks nothing and uses no try.
    t.drawLine(ax, ay, ax + 2, ay);
    t.pressEnter();
    ASSERT_EQ(t.p.Run().Tries, 1);
    ASSERT_EQ(t.feedback.size(), 1);
    EXPECT_TRUE(t.feedback[0].contains(QStringLiteral("Your line should have the slope of L")))
        << t.feedback.join(" | ").toStdString();
    t.manager()->SelectObject(t.manager()->GetObject(0));
    t.pressEnter();
    EXPECT_EQ(t.p.Run().Tries, 1) << "a selection used a try";
    EXPECT_EQ(t.p.Run().State, waitinginput);
    EXPECT_EQ(t.feedback.size(), 1) << t.feedback.join(" | ").toStdString();

    // Drawn longer, still flat: a new answer, the last try, and the hints
    // are offered.
    const QString student = QStringLiteral("0 -1 (%1,%2)-(%3,%2)").arg(ax).arg(ay).arg(ax + 4);
    t.manager()->SelectObject(t.manager()->GetObject(0));
    t.manager()->DeleteSelected();
    t.drawLine(ax, ay, ax + 4, ay);
    EXPECT_EQ(t.shown(), authors + QStringList{student});
    t.pressEnter();
    ASSERT_EQ(t.p.Run().State, waitinghint) << t.feedback.join(" | ").toStdString();
    ASSERT_GE(t.feedback.size(), 2);

    // The link hint: every frame is bound again and the grapher takes input
    // again. The student's line is still there, live, beside the author's.
    TZynSocraticHint *link = t.p.Run().CurrentStep->Socratic().GetHint(0);
    ASSERT_TRUE(link && link->Link);
    link->Select();
    EXPECT_TRUE(t.pageText().contains(QStringLiteral("Parallel lines (5 points)"))) << t.pageText().toStdString();
    ASSERT_EQ(t.p.Run().State, waitinginput);
    EXPECT_TRUE(t.graph()->DrawingEnabled());
    EXPECT_EQ(t.shown(), authors + QStringList{student});
    EXPECT_EQ(t.manager()->GetObjectCount(), 1);
    t.p.StoreAnswers();
    EXPECT_TRUE(t.reviewedDrawing().contains(QStringLiteral("<point x=\"%1\" y=\"%2\"/>").arg(ax + 4).arg(ay)))
        << t.reviewedDrawing().toStdString();

    // Checked as it stands, it is graded as drawn: the slope's message, not
    // an empty page.
    const qsizetype before = t.feedback.size();
    t.pressEnter();
    ASSERT_GT(t.feedback.size(), before);
    EXPECT_TRUE(t.feedback.last().contains(QStringLiteral("Your line should have the slope of L")))
        << t.feedback.join(" | ").toStdString();
    EXPECT_FALSE(t.grapher()->IsCorrect());

    // Mended: the flat line goes, the parallel comes; right, and done.
    t.manager()->SetTool(1);
    t.manager()->SelectObject(t.manager()->GetObject(0));
    t.manager()->DeleteSelected();
    t.drawLine(ax, ay, ax + 2, ay + 2 * m);
    EXPECT_EQ(t.shown().mid(0, 2), authors);
    t.pressEnter();
    EXPECT_TRUE(t.grapher()->IsCorrect()) << t.feedback.join(" | ").toStdString();
    EXPECT_EQ(t.current(), QStringLiteral("Done"));

    // The review data bring the right line back with its verdict.
    Parallel again(777);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    ASSERT_EQ(again.grapher()->GetDrawnCount(), 1);
    const TZynXYGraphEditObject *line = again.grapher()->GetDrawn(0);
    ASSERT_EQ(line->GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(line->GetPoint(1).GetY(), ay + 2 * m);
    EXPECT_TRUE(again.grapher()->IsCorrect());
    EXPECT_EQ(again.current(), QStringLiteral("Done"));
}

// Point A writes its x value in its colour just above the bottom of the
// plot, right of its guide line; the Y axis's lowest tick label (-10) stands
// there too, left of the axis. For every place A is drawn at, the two keep
// apart.
TEST(ParallelLineExample, TheValueOfAStandsClearOfTheAxisLabels)
{
    std::set<double> places;
    for (uint32_t seed = 1; seed < 40 && places.size() < 2; ++seed) {
        Parallel t(seed);
        t.p.Display(&t.host);
        t.host.show();
        const double ax = t.var("ax"), ay = t.var("ay");
        if (!places.insert(ax).second)
            continue;
        SCOPED_TRACE(ax);
        const QPoint a = t.pixel(ax, ay);
        const int axis = t.pixel(0, 0).x();
        const Bitmap32 &b = t.graph()->RenderIfNeeded();
        const TRect plot = t.graph()->PlotRect;
        int redRight = -1, greyLeft = 1 << 20;
        for (int y = plot.Bottom - 20; y <= plot.Bottom - 2; ++y)
            for (int x = a.x() + 2; x < axis - 1; ++x) {
                const TColor32 c = b.Pixel(x, y);
                const int r = RedComponent(c), g = GreenComponent(c), bl = BlueComponent(c);
                if (r > 200 && g < 160 && bl < 160)
                    redRight = std::max(redRight, x);
                else if (r == g && g == bl && r < 0xB0)
                    greyLeft = std::min(greyLeft, x);
            }
        ASSERT_GE(redRight, 0) << "no value written";
        ASSERT_LT(greyLeft, axis) << "no tick label";
        EXPECT_LT(redRight + 2, greyLeft) << "the value ends at " << redRight << ", the tick label begins at " << greyLeft;
    }
    EXPECT_EQ(places.size(), 2u);
}

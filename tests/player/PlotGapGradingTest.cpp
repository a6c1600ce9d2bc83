// A grapher's rules see a data plot as the graph draws it: a blank point
// splits the plot, so a line drawn across the gap meets nothing, and a line
// across one of the drawn pieces meets the plot. Played through the player's
// composition root, with the verdict kept by the review data.
#include "DrawingExample.h"

#include "engine/ZynControlInfo.h"

#include <gtest/gtest.h>

namespace {

class GapPage : public DrawingExample {
public:
    explicit GapPage(uint32_t seed, const char *Fixture = "plot-gap.xml")
        : DrawingExample(QStringLiteral("../tests/fixtures/player/") + QLatin1String(Fixture), seed, "GAP")
    {
    }
};

} // namespace

// Each rule asks of the drawn pieces: a line across the gap meets nothing
// and a line across the first piece, at (2,2), meets the plot; a line that
// stays in the gap is above nothing drawn, and a line above the first piece
// whose end dips into the gap (under where the joined plot would run) is
// above the plot. A wrong drawing, then a right one; the review data bring
// the right one back with the same verdict.
TEST(PlotGapGrading, TheRulesSeeOnlyThePiecesOfThePlot)
{
    const struct {
        const char *fixture;
        double wrong[4];
        const char *message;
        double right[4];
    } cases[] = {
        // Where the joined plot would run, (4,4), the graph shows nothing.
        {"plot-gap.xml", {5, 1, 3, 7}, "Your line does not meet the plotted line.", {1, 3, 3, 1}},
        {"plot-gap-above.xml", {3, 5, 5, 5.5}, "Your line is not above the plotted line.", {1, 3, 4.5, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        GapPage t(1, c.fixture);
        ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        t.host.show();
        ASSERT_NE(t.manager(), nullptr);

        t.drawLine(c.wrong[0], c.wrong[1], c.wrong[2], c.wrong[3]);
        t.pressEnter();
        ASSERT_FALSE(t.feedback.isEmpty()) << "graded right in the gap";
        EXPECT_TRUE(t.feedback.last().contains(QLatin1String(c.message))) << t.feedback.join(" | ").toStdString();
        EXPECT_FALSE(t.grapher()->IsCorrect());
        EXPECT_EQ(t.p.Run().State, waitinginput);

        t.manager()->ClearObjects();
        t.drawLine(c.right[0], c.right[1], c.right[2], c.right[3]);
        t.pressEnter();
        EXPECT_TRUE(t.grapher()->IsCorrect()) << t.feedback.join(" | ").toStdString();
        EXPECT_EQ(t.p.Run().State, complete);

        GapPage again(2, c.fixture);
        loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
        ASSERT_TRUE(again.p.Run().ReviewLoaded);
        again.p.Display(&again.host);
        ASSERT_EQ(again.grapher()->GetDrawnCount(), 1);
        TZynControlInfo info(nullptr, again.grapher(), nullptr, QString(), 0, 0);
        EXPECT_EQ(again.grapher()->CheckAnswer(info), zynRight);
    }
}

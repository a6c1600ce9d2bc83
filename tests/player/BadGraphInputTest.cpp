// An author's mistakes in figures and graphs are told in the problem's
// messages, each naming its object, and the rest of the page works: a figure
// draws what comes before an ellipse too large to draw, a data plot of two
// million points is told at load, and a graph whose x axis runs from 3 to 3 shows
// its axes, takes a line drawn with two clicks, and its rule reports the
// empty range as not holding. Played through the player's composition root.
#include "DrawingExample.h"

#include "objects/figure/ZynFigure.h"

#include <gtest/gtest.h>

namespace {

class BadInput : public DrawingExample {
public:
    explicit BadInput(uint32_t seed)
        : DrawingExample(QStringLiteral("../tests/fixtures/player/bad-graph-input.xml"), seed, "FLAT")
    {
    }
    // The message lines that name Name.
    QStringList about(const QString &Name)
    {
        QStringList found;
        for (const QString &line : p.Messages)
            if (line.contains(Name))
                found.append(line);
        return found;
    }
};

bool grey(TColor32 C)
{
    return RedComponent(C) < 150 && RedComponent(C) == GreenComponent(C) && GreenComponent(C) == BlueComponent(C);
}

} // namespace

TEST(BadGraphInput, EachMistakeIsToldByNameAndTheRestOfThePageWorks)
{
    BadInput t(1);
    // The point too large to draw is told at load, by each coordinate.
    ASSERT_EQ(t.p.Messages.size(), 2) << t.p.Messages.join('\n').toStdString();
    t.p.Display(&t.host);
    t.host.show();

    // Each mistake has one error line naming its object and saying what is
    // wrong.
    const QList<std::pair<QString, QString>> told{
        {QStringLiteral("Figure Fig"), QStringLiteral("Range check error")},
        {QStringLiteral("HUGE plot 1 point 2 x"), QStringLiteral("too large")},
        {QStringLiteral("HUGE plot 1 point 2 y"), QStringLiteral("too large")},
        {QStringLiteral("Graph FLAT"), QStringLiteral("x axis")},
    };
    for (const auto &[name, what] : told) {
        const QStringList lines = t.about(name);
        ASSERT_EQ(lines.size(), 1) << name.toStdString() << ": " << t.p.Messages.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Error] "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(what)) << lines[0].toStdString();
    }

    // The figure draws its rectangle and keeps the error as its hint.
    TFigureControl *figure = t.one<TFigureControl>();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->Bitmap().Pixel(50, 40), Color32(0, 255, 0));
    EXPECT_EQ(figure->toolTip(), QStringLiteral("Range check error"));

    // The flat graph shows a plot area with its axis lines.
    TZynXYGraphControl *flat = t.graph();
    ASSERT_NE(flat, nullptr);
    const Bitmap32 &bitmap = flat->RenderIfNeeded();
    const TRect plot = flat->PlotRect;
    ASSERT_GT(plot.Right - plot.Left, 100);
    ASSERT_GT(plot.Bottom - plot.Top, 100);
    const int axisRow = flat->AxisX().CrossPixel;
    EXPECT_TRUE(grey(bitmap.Pixel((plot.Left + plot.Right) / 2, axisRow))) << std::hex << bitmap.Pixel(plot.Left + 5, axisRow);

    // A line drawn with two clicks in the plot area is taken...
    t.manager()->SetTool(2);
    t.clickAt(QPoint(plot.Left + (plot.Right - plot.Left) / 4, plot.Bottom - (plot.Bottom - plot.Top) / 4));
    t.clickAt(QPoint(plot.Left + 3 * (plot.Right - plot.Left) / 4, plot.Top + (plot.Bottom - plot.Top) / 4));
    ASSERT_EQ(t.manager()->GetObjectCount(), 1);
    EXPECT_EQ(t.manager()->GetObject(0)->GetPointCount(), 2);
    EXPECT_FALSE(t.grapher()->Empty());

    // ...and checked: the rule cannot hold on an empty range, and says so
    // with its message.
    t.pressEnter();
    ASSERT_FALSE(t.feedback.isEmpty());
    EXPECT_TRUE(t.feedback.last().contains(QStringLiteral("Your line should rise to the right.")))
        << t.feedback.join(" | ").toStdString();
    EXPECT_FALSE(t.grapher()->IsCorrect());

    // The drawing is kept in the review data.
    BadInput again(2);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    EXPECT_EQ(again.grapher()->GetDrawnCount(), 1);
}

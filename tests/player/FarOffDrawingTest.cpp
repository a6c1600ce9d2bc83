// A page whose drawing instructions are far out of range (a figure text of a
// font size near a billion, a long text starting 20,000 pixels left of its
// figure, a chart label at 50! percent of the graph and one at -170! on its
// axis) is still drawn, played and restored: what lands on the figure is
// inked, the bar stands at its value, and the review data comes back the same.
#include "HostedExample.h"

#include "graphobjects/KivBarChart.h"
#include "objects/figure/TextElement.h"
#include "objects/figure/ZynFigure.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class FarOffPage : public HostedExample {
public:
    explicit FarOffPage(uint32_t seed) : HostedExample(QStringLiteral("../tests/fixtures/player/far-off-drawing.xml"), seed) {}

    int drawn() { return int(p.GetVariableValue(QStringLiteral("N")).ToDouble()); }
};

bool dark(TColor32 c)
{
    return RedComponent(c) < 128 && GreenComponent(c) < 128 && BlueComponent(c) < 128;
}

// Dark pixels of a figure's bitmap in a band of rows (y up) and columns.
int inkIn(TFigureControl &c, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += dark(c.Bitmap().Pixel(x, c.Bitmap().Height() - 1 - y));
    return n;
}

void expectPageDrawn(FarOffPage &g)
{
    TFigureControl *f = g.one<TFigureControl>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(300, 120));
    // The base line and the plain label are drawn as usual.
    EXPECT_GT(inkIn(*f, 20, 280, 8, 13), 200);
    EXPECT_GT(inkIn(*f, 18, 40, 28, 50), 5);
    // The part of the long text that lands on the figure is inked across it.
    EXPECT_GT(inkIn(*f, 0, 100, 80, 100), 30);
    EXPECT_GT(inkIn(*f, 200, 300, 80, 100), 30);

    TKivBarChart *chart = g.one<TKivBarChart>();
    ASSERT_NE(chart, nullptr);
    const Bitmap32 &b = chart->RenderIfNeeded();
    // The bar is blue from the axis up to the drawn count: its tallest blue
    // column spans the count's share of the plot.
    int blue = 0;
    for (int x = chart->PlotRect.Left; x < chart->PlotRect.Right; ++x) {
        int column = 0;
        for (int y = chart->PlotRect.Top; y < chart->PlotRect.Bottom; ++y) {
            const TColor32 c = b.Pixel(x, y);
            column += BlueComponent(c) > 200 && RedComponent(c) < 80 && GreenComponent(c) < 80;
        }
        blue = std::max(blue, column);
    }
    const int height = chart->PlotRect.Bottom - chart->PlotRect.Top;
    EXPECT_NEAR(blue, height * g.drawn() / 10, 3);
}

TEST(FarOffDrawing, PageIsDrawnPlayedAndRestored)
{
    FarOffPage g(7);
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    expectPageDrawn(g);
    auto *figure = dynamic_cast<TZynFigure *>(g.p.FindObject(QStringLiteral("Fig")));
    ASSERT_NE(figure, nullptr);
    auto *huge = dynamic_cast<TTextElement *>(figure->FindChild(QStringLiteral("Huge")));
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->ShownText(), QStringLiteral("Q = 2*P"));

    g.typeInto(QStringLiteral("S1"), QString::number(g.drawn() + 1));
    EXPECT_FALSE(g.check());
    g.typeInto(QStringLiteral("S1"), QString::number(g.drawn()));
    EXPECT_TRUE(g.check()) << g.feedback.join(" | ").toStdString();
    g.p.StoreAnswers();

    FarOffPage restored(99);
    loadReview(restored.p, g.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(restored.p.Run().ReviewLoaded);
    restored.p.Display(&restored.host);
    EXPECT_EQ(restored.drawn(), g.drawn());
    expectPageDrawn(restored);
    EXPECT_EQ(reviewWithoutTime(restored.p), reviewWithoutTime(g.p));
}

} // namespace

// The XY graph tour played through the player's composition root: what the
// student sees on the two graphs (the price ceiling at sampled quantities,
// the equilibrium label at the crossing, the extra tick, the surplus shape in
// the colour its condition picks, the histogram's bars counted from the
// sample, the shaded area under the normal curve), the verdicts of a wrong
// and a right price, and the review data restored into a fresh problem that
// draws the same graphs and judges the same way.
#include "GraphClearance.h"
#include "HostedExample.h"

#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYPlotHistogram.h"
#include "objects/ZynEqEditorField.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Example = QStringLiteral("xy-graph-tour.xml");

class Tour : public HostedExample {
public:
    explicit Tour(uint32_t seed) : HostedExample(Example, seed) {}

    int var(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToDouble()); }
    QString price() { return QString::number((var("a") + 2) / 2.0); }
    TZynXYGraphControl *graph(const char *name)
    {
        auto *g = dynamic_cast<TZynXYGraph *>(p.FindObject(QLatin1String(name)));
        TZynXYGraphControl *c = g ? g->GetCurrentControl() : nullptr;
        // The control the student sees is the one on the host's page.
        return c && host.isAncestorOf(c) ? c : nullptr;
    }
    void type(const QString &keys) { typeInto(QStringLiteral("S1"), keys); }
};

bool near(TColor32 Seen, TColor Wanted)
{
    const TColor32 w = Color32(Wanted);
    return std::abs(RedComponent(Seen) - RedComponent(w)) < 40 && std::abs(GreenComponent(Seen) - GreenComponent(w)) < 40 &&
           std::abs(BlueComponent(Seen) - BlueComponent(w)) < 40;
}

void expectGraphsShow(Tour &t)
{
    const int a = t.var("a");
    const double q = (a - 2) / 2.0, price = (a + 2) / 2.0;

    TZynXYGraphControl *market = t.graph("MARKET");
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->size(), QSize(320, 320));
    EXPECT_EQ(market->Title(), QStringLiteral("The market for apples"));
    const Bitmap32 &m = market->RenderIfNeeded();
    auto mx = [&](double x) { return market->AxisX().ValueToPixel(x); };
    auto my = [&](double y) { return market->AxisY().ValueToPixel(y); };
    // The price ceiling y = 3 is drawn green wherever nothing lies over it.
    for (double x : {0.5, 9.5, 11.5}) {
        bool green = false;
        // The line is dashed: a few pixels to either side.
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                green |= near(m.Pixel(mx(x) + dx, my(3) + dy), clGreen);
        EXPECT_TRUE(green) << "ceiling at " << x;
    }
    // The equilibrium label sits where demand and supply cross.
    TKivGraphLabel *e = nullptr;
    for (int i = 0; i < market->GetLabelCount(); ++i)
        if (market->GetLabel(i)->Text() == QLatin1String("E"))
            e = market->GetLabel(i);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->LocationX(), q, 1e-9);
    EXPECT_NEAR(e->LocationY(), price, 1e-9);
    // Its circle is drawn around the point.
    EXPECT_EQ(e->AnchorPixel(), QPoint(mx(q), my(price)));
    int ring = 0;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            ring += near(m.Pixel(mx(q) + dx, my(price) + dy), clBlack) ? 1 : 0;
    EXPECT_GE(ring, 3);
    // Marked filled with no fill colour of its own: a solid dot in the
    // symbol's black over the crossing lines, not a white ring. The supply's
    // filled squares likewise are solid red.
    EXPECT_EQ(m.Pixel(mx(q), my(price)), clBlack32);
    // (Inside the square at the supply's top end, off the line that ends there.)
    EXPECT_TRUE(near(m.Pixel(mx(10) + 2, my(12) + 2), clRed)) << std::hex << m.Pixel(mx(10) + 2, my(12) + 2);
    // The supply's label stands clear of the square that ends the line, and
    // the demand's of its line and the axis title.
    for (int i = 0; i < market->GetLabelCount(); ++i) {
        TKivGraphLabel *label = market->GetLabel(i);
        if (label->Text() == QLatin1String("S") || label->Text() == QLatin1String("D"))
            EXPECT_EQ(InkUnder(*market, *label, label->TextRect()), QStringList()) << label->Text().toStdString();
    }
    market->RenderIfNeeded();
    // The extra tick names the equilibrium quantity.
    bool tick = false;
    const TKivGraphTickList &ticks = market->AxisX().TickList();
    for (int i = 0; i < ticks.Count(); ++i)
        tick |= ticks.Items(i).Value == q && ticks.Items(i).Text == QLatin1String("Q*");
    EXPECT_TRUE(tick);
    // The consumer surplus: yellow, or orange when the market is large.
    ASSERT_EQ(market->GetShapeCount(), 1);
    const TColor surplus = a > 10 ? TColor(0x0080C0FF) : TColor(clYellow);
    EXPECT_EQ(m.Pixel(mx(q / 4), my((a + price) / 2 + 0.3)), Color32(surplus));

    TZynXYGraphControl *spread = t.graph("SPREAD");
    ASSERT_NE(spread, nullptr);
    const Bitmap32 &s = spread->RenderIfNeeded();
    auto sx = [&](double x) { return spread->AxisX().ValueToPixel(x); };
    auto sy = [&](double y) { return spread->AxisY().ValueToPixel(y); };
    // The middle class holds three fives and the drawn k when it is 5.
    const int k = t.var("k");
    const double middle = (k == 5 ? 4 : 3) / 10.0;
    auto *histogram = dynamic_cast<TKivPlotHistogramZyn *>(spread->GetPlot(0));
    ASSERT_NE(histogram, nullptr);
    ASSERT_EQ(histogram->Heights.size(), 5u);
    EXPECT_DOUBLE_EQ(histogram->Heights[2], middle);
    EXPECT_DOUBLE_EQ(histogram->Heights[0], 0.1);
    // The box of the middle bar: its top edge and its left side are black.
    EXPECT_EQ(s.Pixel(sx(5.5), sy(middle)), clBlack32);
    EXPECT_EQ(s.Pixel(sx(4), sy(0.25)), clBlack32);
    // Under the curve the middle class is shaded; above it the bar is empty.
    EXPECT_EQ(s.Pixel(sx(4.5), sy(0.05)), Color32(clAqua));
    EXPECT_EQ(s.Pixel(sx(4.5), sy(0.25)), clWhite32);
    // Outside the middle class nothing is shaded.
    EXPECT_EQ(s.Pixel(sx(3), sy(0.05)), clWhite32);
}

} // namespace

TEST(XYGraphExample, GraphsFollowTheDrawnMarketAndComeBackWithTheReview)
{
    for (uint32_t seed : {3u, 11u, 29u}) {
        Tour t(seed);
        ASSERT_TRUE(t.p.Messages.isEmpty()) << t.p.Messages.join('\n').toStdString();
        t.p.Display(&t.host);
        ASSERT_EQ(t.current(), QStringLiteral("Question"));
        expectGraphsShow(t);
        // Nothing the graphs evaluate fails.
        for (const QString &line : t.p.Log())
            EXPECT_FALSE(line.contains(QStringLiteral("Error"))) << line.toStdString();
    }

    Tour t(7);
    t.p.Display(&t.host);
    const QString right = t.price();
    t.type(QString::number(right.toDouble() + 1));
    EXPECT_FALSE(t.check());
    t.p.StoreAnswers();

    Tour again(12345);
    loadReview(again.p, t.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.var("a"), t.var("a"));
    EXPECT_EQ(again.var("k"), t.var("k"));
    expectGraphsShow(again);
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(t.p));
    again.type(QString::number(right.toDouble() - 1));
    EXPECT_FALSE(again.check());
    again.type(right);
    EXPECT_TRUE(again.check()) << right.toStdString();

    t.type(right);
    EXPECT_TRUE(t.check()) << right.toStdString() << " " << t.feedback.join(" | ").toStdString();
    EXPECT_EQ(t.p.Run().State, complete);
}

// The budget example played through the player's composition root: the pie
// and bar charts drawn from the drawn amounts (a slice's colour inside its
// angle, a bar's box at its value, the legend's amounts and swatches), the verdicts of a
// wrong and a right share, and the review data restored into a fresh problem
// that draws the same charts and judges the same way.
#include "HostedExample.h"

#include "graphobjects/KivBarChart.h"
#include "graphobjects/KivPieChart.h"
#include "objects/ZynEqEditorField.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

const QString Example = QStringLiteral("budget-charts.xml");
constexpr TColor Colours[] = {0x0000FF, 0x00C000, 0xFF0000, 0x00FFFF};

class Budget : public HostedExample {
public:
    explicit Budget(uint32_t seed, const QString &document = Example) : HostedExample(document, seed) {}

    double amount(const char *name) { return p.GetVariableValue(QLatin1String(name)).ToDouble(); }
    std::vector<double> amounts() { return {amount("R"), amount("F"), amount("T"), amount("S")}; }
    QString share() { return QString::number(amount("R") / (amount("R") + amount("F") + amount("T") + amount("S")) * 100, 'f', 1); }
    TKivPieChart *pie() { return one<TKivPieChart>(); }
    TKivBarChart *bars() { return one<TKivBarChart>(); }
    void type(const QString &keys) { typeInto(QStringLiteral("S1"), keys); }
};

// What the student sees in the charts, checked against the amounts.
void expectChartsShow(Budget &b)
{
    const std::vector<double> v = b.amounts();
    const double total = v[0] + v[1] + v[2] + v[3];

    TKivPieChart *pie = b.pie();
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->GetPieceCount(), 4);
    EXPECT_EQ(pie->PieSize(), 120);
    const Bitmap32 &pb = pie->RenderIfNeeded();
    EXPECT_EQ(pie->PlotRect.Right - pie->PlotRect.Left, 120);
    const int cx = pie->AxisX().ValueToPixel(0), cy = pie->AxisY().ValueToPixel(0);
    double start = 0;
    for (int i = 0; i < 4; ++i) {
        const double sweep = v[std::size_t(i)] / total * 360;
        const double mid = (start + sweep / 2) * std::numbers::pi / 180;
        start += sweep;
        EXPECT_EQ(pb.Pixel(int(std::lround(cx + 30 * std::cos(mid))), int(std::lround(cy - 30 * std::sin(mid)))),
                  Color32(Colours[i]))
            << "slice " << i;
        // The legend reads the amount in dollars, with a swatch of the
        // slice's colour; the share the question asks for is worked out, not
        // read off the legend.
        EXPECT_EQ(pie->Legend().GetLabelText(i),
                  QStringLiteral("%1 %2").arg(pie->GetPiece(i)->Text(), QString::number(v[std::size_t(i)])));
        EXPECT_FALSE(pie->Legend().GetLabelText(i).contains(QLatin1Char('%'))) << pie->Legend().GetLabelText(i).toStdString();
        const TKivPieLegend &legend = pie->Legend();
        const int x = legend.BoxRect.Left + legend.LabelSpacing() + 2 + legend.SwatchSize / 2;
        const int y = legend.BoxRect.Top + legend.LabelSpacing() + i * (legend.MaxLabelHeight + legend.LabelSpacing()) +
                      2 + legend.SwatchSize / 2;
        EXPECT_EQ(pb.Pixel(x, y), Color32(Colours[i])) << "swatch " << i;
    }
    EXPECT_EQ(pie->GetPiece(0)->Text(), QStringLiteral("Rent"));

    TKivBarChart *bars = b.bars();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->GetBarCount(), 4);
    const Bitmap32 &bb = bars->RenderIfNeeded();
    const TKivGraphAxis &value = bars->GetValueAxis();
    for (int i = 0; i < 4; ++i) {
        const TRect box = bars->GetBar(i)->BoxRect;
        EXPECT_EQ(box.Top, value.ValueToPixel(v[std::size_t(i)])) << "bar " << i;
        EXPECT_EQ(box.Bottom - 1, value.ValueToPixel(0)) << "bar " << i;
        EXPECT_EQ(box.Right - 1 - box.Left, 40) << "the example's bar width";
        EXPECT_EQ(bb.Pixel(box.Left, (box.Top + box.Bottom) / 2), clBlack32);
        EXPECT_EQ(bb.Pixel((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2), Color32(Colours[i]));
    }
    QStringList letters;
    const TKivGraphTickList &ticks = bars->GetCategoryAxis().TickList();
    for (int i = 0; i < ticks.Count(); ++i)
        letters.append(ticks.Items(i).Text);
    EXPECT_EQ(letters, (QStringList{"A", "B", "C", "D"}));
    EXPECT_TRUE(bars->Legend().Visible());
    EXPECT_EQ(bars->Legend().BoxRect.Bottom, bars->height());
}

} // namespace

TEST(ChartsExample, ChartsFollowTheDrawnBudgetAndComeBackWithTheReview)
{
    Budget b(7);
    ASSERT_TRUE(b.p.Messages.isEmpty()) << b.p.Messages.join('\n').toStdString();
    b.p.Display(&b.host);
    ASSERT_EQ(b.current(), QStringLiteral("Question"));
    expectChartsShow(b);
    const QString right = b.share();

    b.type(QString::number(right.toDouble() + 10, 'f', 1));
    EXPECT_FALSE(b.check());
    b.p.StoreAnswers();

    // A fresh problem from the review data: the same amounts and charts, the
    // same verdicts.
    Budget again(12345);
    loadReview(again.p, b.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.p.Display(&again.host);
    EXPECT_EQ(again.amounts(), b.amounts());
    expectChartsShow(again);
    EXPECT_EQ(again.p.Run().Tries, 1);
    EXPECT_EQ(reviewWithoutTime(again.p), reviewWithoutTime(b.p));
    again.type(QString::number(right.toDouble() + 5, 'f', 1));
    EXPECT_FALSE(again.check());
    again.type(right);
    EXPECT_TRUE(again.check()) << right.toStdString();

    b.type(right);
    EXPECT_TRUE(b.check()) << right.toStdString() << " " << b.feedback.join(" | ").toStdString();
    EXPECT_EQ(b.p.Run().State, complete);
}

// The bar chart's element is read under either spelling, and the problem's
// DTD declares both: a valid document written in lower case loads without a
// validation message and draws the same chart.
TEST(ChartsExample, TheBarChartWrittenInLowerCaseIsValid)
{
    QFile example(examplePath(Example));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray text = example.readAll();
    text.replace("<BarChart ", "<barchart ").replace("</BarChart>", "</barchart>");
    QTemporaryDir dir;
    QFile lower(dir.filePath(QStringLiteral("budget-lower.xml")));
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    lower.write(text);
    lower.close();

    Budget b(7, QDir(examplePath(QString())).relativeFilePath(lower.fileName()));
    EXPECT_TRUE(b.p.Messages.isEmpty()) << b.p.Messages.join('\n').toStdString();
    b.p.Display(&b.host);
    expectChartsShow(b);
}

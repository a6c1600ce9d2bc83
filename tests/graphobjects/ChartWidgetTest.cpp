// The pie and bar chart widgets: slice angles and colours, legend texts and
// placement, auto-sizing, bar boxes and the category axis, by pixels and
// layout numbers.
#include "graphobjects/KivBarChart.h"
#include "graphobjects/KivPieChart.h"
#include "platform/FontMetrics.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Drives the pie and bar chart widgets directly, without a problem behind them, and checks pixels,
// rectangles and label texts. Two fixtures, one for pies and one for bars, fill a chart from a
// list of values and give it a fake font, so text sizes do not depend on installed fonts. Tests
// change settings, render and then read the results; rectangles such as PlotRect and BoxRect
// describe the latest layout, so they are read again after a change.
constexpr TColor Red = 0x0000FF, Green = 0x00C000, Blue = 0xFF0000, Gray = 0x808080;

struct Pie {
    explicit Pie(std::initializer_list<double> values)
    {
        chart.SetMetrics(&fake);
        // Gray is neither a slice colour nor the white of an empty pie, so a sample that misses
        // the disc is noticed.
        chart.SetColor(Gray);
        chart.resize(300, 200);
        // The lowest byte of a TColor is red, so 0x00FFFF is yellow. The colours repeat from the
        // fifth piece on.
        const TColor colours[] = {Red, Green, Blue, 0x00FFFF};
        int i = 0;
        for (double v : values) {
            TKivPiePiece *p = chart.AddPiece();
            p->SetPieValue(v);
            p->SetColor(colours[i % 4]);
            // The increment here makes the names start at 1 while the colours start at index 0:
            // the first piece is red and called P1.
            p->SetText(QStringLiteral("P%1").arg(++i));
        }
    }
    // The colour at half the radius at an angle in degrees (counter-clockwise from east).
    TColor32 at(double degrees)
    {
        // Rendering first brings the axes up to date before they are asked for pixels.
        const Bitmap32 &b = chart.RenderIfNeeded();
        const int cx = chart.AxisX().ValueToPixel(0), cy = chart.AxisY().ValueToPixel(0);
        // The disc has radius 1 in axis units, so the distance from 0 to 1 in pixels is its
        // radius; half of that stays clear of the centre and the outline.
        const double r = (chart.AxisX().ValueToPixel(1) - cx) / 2.0;
        const double a = degrees * std::numbers::pi / 180;
        // The sine is subtracted because pixel rows count downwards.
        return b.Pixel(int(std::lround(cx + r * std::cos(a))), int(std::lround(cy - r * std::sin(a))));
    }
    QStringList labels()
    {
        QStringList out;
        // The index runs over the pieces, hidden ones included, and is what GetLabelText expects.
        for (int i = 0; i < chart.GetPieceCount(); ++i)
            if (chart.GetPiece(i)->Visible())
                out.append(chart.Legend().GetLabelText(i));
        return out;
    }
    // Declared before the chart, which is given its address, so that it outlives the chart.
    FakeFontMetrics fake;
    TKivPieChart chart;
};

struct Bars {
    explicit Bars(std::initializer_list<double> values)
    {
        chart.SetMetrics(&fake);
        chart.SetColor(0xFFFFFF);
        chart.SetPlotColor(0xFFFFFF);
        int i = 0;
        for (double v : values) {
            TKivBar *b = chart.AddBar();
            b->SetBarValue(v);
            // The colours alternate: B1 is red, B2 green, B3 red again.
            b->SetColor(i % 2 ? Green : Red);
            b->SetText(QStringLiteral("B%1").arg(++i));
        }
    }
    const Bitmap32 &render() { return chart.RenderIfNeeded(); }
    QStringList ticks()
    {
        // The tests call this straight after changing a setting, so the chart is rendered before
        // the tick list is read.
        render();
        QStringList out;
        const TKivGraphTickList &list = chart.GetCategoryAxis().TickList();
        for (int i = 0; i < list.Count(); ++i)
            out.append(list.Items(i).Text);
        return out;
    }
    FakeFontMetrics fake;
    TKivBarChart chart;
};

} // namespace

TEST(PieChartWidget, SlicesFollowTheValuesAndTheLegendReadsThemInEachFormat)
{
    // The shares are 1/4, 1/4 and 1/2. Counted counter-clockwise from east, red covers 0 to 90
    // degrees, green 90 to 180 and blue 180 to 360; the samples keep away from the borders.
    Pie pie{1, 1, 2};
    EXPECT_EQ(pie.at(45), Color32(Red));
    EXPECT_EQ(pie.at(135), Color32(Green));
    EXPECT_EQ(pie.at(200), Color32(Blue));
    EXPECT_EQ(pie.at(340), Color32(Blue));
    const struct {
        TKivPieLegendLabelFormat format;
        QStringList texts;
    } cases[] = {
        {lfPercent, {"P1 25%", "P2 25%", "P3 50%"}},
        {lfDecimal, {"P1 0.25", "P2 0.25", "P3 0.5"}},
        {lfFraction, {"P1 1/4", "P2 1/4", "P3 1/2"}},
        {lfDataValues, {"P1 1", "P2 1", "P3 2"}},
        {lfLabelOnly, {"P1", "P2", "P3"}},
    };
    for (const auto &c : cases) {
        pie.chart.Legend().SetLabelFormat(c.format);
        EXPECT_EQ(pie.labels(), c.texts) << int(c.format);
    }
    // A mask formats every number; a mask of blanks counts as none.
    pie.chart.Legend().SetLabelFormat(lfPercent);
    // The digit after the point is written even when it is zero, so 25 becomes 25.0.
    pie.chart.Legend().SetValueFormat(QStringLiteral("#.#"));
    EXPECT_EQ(pie.labels(), (QStringList{"P1 25.0%", "P2 25.0%", "P3 50.0%"}));
    pie.chart.Legend().SetValueFormat(QStringLiteral("   "));
    EXPECT_EQ(pie.labels(), (QStringList{"P1 25%", "P2 25%", "P3 50%"}));
    pie.chart.Legend().SetLabelFormat(lfDataValues);
    pie.chart.GetPiece(0)->SetPieValue(1.0 / 3);
    // Without a mask a data value is shown with three decimals here.
    EXPECT_EQ(pie.chart.Legend().GetLabelText(0), QStringLiteral("P1 0.333"));
}

TEST(PieChartWidget, AllZerosOneVisiblePieceAndInvisiblePieces)
{
    // All zeros: a white disc outlined in black, shares unknown, values shown.
    Pie zeros{0, 0};
    EXPECT_EQ(zeros.at(10), clWhite32);
    EXPECT_EQ(zeros.at(190), clWhite32);
    // With a total of zero there is no share to compute, and the legend says so instead of
    // dividing.
    EXPECT_EQ(zeros.labels(), (QStringList{"P1 ????", "P2 ????"}));
    zeros.chart.Legend().SetLabelFormat(lfFraction);
    EXPECT_EQ(zeros.labels(), (QStringList{"P1 ????", "P2 ????"}));
    zeros.chart.Legend().SetLabelFormat(lfDataValues);
    // A data value does not depend on the total.
    EXPECT_EQ(zeros.labels(), (QStringList{"P1 0", "P2 0"}));

    // An invisible piece: no slice, no entry, not in the total; the one
    // visible piece left is a full disc whatever its value.
    Pie pie{1, 3};
    pie.chart.GetPiece(1)->SetVisible(false);
    // The hidden value of 3 is not counted, which leaves 1 of 1, or 100%.
    EXPECT_EQ(pie.chart.GetTotal(), 1);
    EXPECT_EQ(pie.labels(), QStringList{"P1 100%"});
    // One sample in each quarter of the disc.
    for (double a : {10.0, 100.0, 200.0, 300.0})
        EXPECT_EQ(pie.at(a), Color32(Red)) << a;
}

TEST(PieChartWidget, LegendStandsOnEachSideAndTheTitleBeyondATopLegend)
{
    Pie pie{1, 2};
    pie.chart.resize(400, 400);
    pie.chart.SetTitle(QStringLiteral("Budget"));
    for (TKivPieLegendAlign align : {lpLeft, lpRight, lpTop, lpBottom}) {
        pie.chart.Legend().SetLegendAlign(align);
        // The alignment moves both rectangles, so the chart is rendered before they are read.
        pie.chart.RenderIfNeeded();
        const TRect &p = pie.chart.PlotRect;
        const TRect &box = pie.chart.Legend().BoxRect;
        const int spacing = pie.chart.Legend().LegendSpacing();
        switch (align) {
        case lpLeft:
            EXPECT_EQ(box.Right + spacing, p.Left);
            break;
        case lpRight:
            EXPECT_EQ(box.Left, p.Right + spacing);
            break;
        case lpTop:
            EXPECT_EQ(box.Bottom + spacing, p.Top);
            // The title's baseline may touch the legend's top edge but not lie below it.
            EXPECT_LE(pie.chart.TitleBase, box.Top);
            break;
        case lpBottom:
            EXPECT_EQ(box.Top, p.Bottom + spacing);
            break;
        }
        // The sums are twice the centres, so a difference of 1 is half a pixel, which odd widths
        // make unavoidable.
        if (align == lpTop || align == lpBottom)
            EXPECT_LE(std::abs((box.Left + box.Right) - (p.Left + p.Right)), 1);
        // The first swatch shows the first piece's colour.
        const int s = pie.chart.Legend().SwatchSize;
        // The middle of the first swatch: label spacing and 2 pixels in from the box, then half a
        // swatch.
        const int x = box.Left + pie.chart.Legend().LabelSpacing() + 2 + s / 2;
        const int y = box.Top + pie.chart.Legend().LabelSpacing() + 2 + s / 2;
        EXPECT_EQ(pie.chart.Bitmap().Pixel(x, y), Color32(Red)) << int(align);
    }
}

TEST(PieChartWidget, AutoSizeGivesTheWantedPieAndRoomForALongTitle)
{
    Pie pie{1, 2};
    pie.chart.SetPieSize(200);
    pie.chart.SetAutoSize(true);
    pie.chart.RenderIfNeeded();
    EXPECT_EQ(pie.chart.PlotRect.Right - pie.chart.PlotRect.Left, 200);
    EXPECT_EQ(pie.chart.PlotRect.Bottom - pie.chart.PlotRect.Top, 200);
    // The control must hold the pie and the legend next to it, with some room to spare.
    EXPECT_GT(pie.chart.width(), 200 + pie.chart.Legend().Width);
    const int narrow = pie.chart.width();
    pie.chart.SetTitle(QString(120, QLatin1Char('W')));
    // With auto-size on, setting the title resizes the control at once; no render is needed in
    // between.
    EXPECT_GT(pie.chart.width(), narrow);
    pie.chart.RenderIfNeeded();
    // The extra width goes to the title and leaves the pie as it was.
    EXPECT_EQ(pie.chart.PlotRect.Bottom - pie.chart.PlotRect.Top, 200);
}

TEST(BarChartWidget, ThreeBarsLayOutFromBarSizeGapAndAspect)
{
    Bars bars{3, 5, 7};
    bars.render();
    const TKivGraphAxis &category = bars.chart.GetCategoryAxis();
    // Bars sit at 1, 2 and 3 with half a unit on either side, so the axis runs from 0.5 to 3.5.
    EXPECT_EQ(category.Minimum(), 0.5);
    EXPECT_EQ(category.Maximum(), 3.5);
    // Three bars of 20 pixels, each with a gap of 10, make 90.
    EXPECT_EQ(bars.chart.PlotRect.Right - bars.chart.PlotRect.Left, 90);
    EXPECT_EQ(bars.chart.PlotRect.Bottom - bars.chart.PlotRect.Top, 80);
    for (int i = 0; i < 3; ++i) {
        const TRect box = bars.chart.GetBar(i)->BoxRect;
        // Right and Bottom lie one past the last pixel, hence the subtraction of 1 here and below.
        EXPECT_EQ(box.Right - 1 - box.Left, 20) << i;
        if (i > 0)
            EXPECT_EQ(box.Left - (bars.chart.GetBar(i - 1)->BoxRect.Right - 1), 10) << i;
        // The top edge at the value, the base on the axis minimum.
        EXPECT_EQ(box.Top, bars.chart.GetValueAxis().ValueToPixel(bars.chart.GetBar(i)->BarValue()));
        EXPECT_EQ(box.Bottom - 1, bars.chart.GetValueAxis().ValueToPixel(0));
        // Filled with the bar colour inside, outlined at the edges.
        const TColor32 fill = Color32(bars.chart.GetBar(i)->Color());
        EXPECT_EQ(bars.chart.Bitmap().Pixel((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2), fill);
        EXPECT_EQ(bars.chart.Bitmap().Pixel(box.Left, (box.Top + box.Bottom) / 2), clBlack32);
    }

    Bars none{};
    none.render();
    // Without bars the axis keeps the range of a single one, so it never has zero length.
    EXPECT_EQ(none.chart.GetCategoryAxis().Minimum(), 0.5);
    EXPECT_EQ(none.chart.GetCategoryAxis().Maximum(), 1.5);
    int w = 0, h = 0;
    none.chart.Legend().SetVisible(false);
    none.chart.CanAutoSize(w, h);
    // The plot rectangle is the one CanAutoSize leaves behind, as nothing is rendered in between.
    // A wanted width of 40, for example, would go with a plot 960 wide.
    EXPECT_EQ(none.chart.PlotRect.Right - none.chart.PlotRect.Left, 1000 - w);
}

TEST(BarChartWidget, NegativeValuesReachTheZeroLineOrTheMinimum)
{
    Bars bars{-5};
    bars.chart.GetValueAxis().SetRange(-10, 10);
    bars.render();
    const TKivGraphAxis &v = bars.chart.GetValueAxis();
    TRect box = bars.chart.GetBar(0)->BoxRect;
    EXPECT_EQ(box.Top, v.ValueToPixel(-5));
    // Without a zero bar the bar is drawn between its value and the axis minimum, here from -5
    // down to -10.
    EXPECT_EQ(box.Bottom - 1, v.ValueToPixel(-10));
    bars.chart.SetZeroBar(true);
    bars.render();
    box = bars.chart.GetBar(0)->BoxRect;
    // Now the bar hangs from the zero line: 0 is its top edge and the value -5 its bottom edge.
    EXPECT_EQ(box.Top, v.ValueToPixel(0));
    EXPECT_EQ(box.Bottom - 1, v.ValueToPixel(-5));
}

TEST(BarChartWidget, CategoryLabelsLettersAndTheLegend)
{
    Bars bars{1, 2, 3};
    // While the legend is visible it carries the texts, so the axis shows none unless letters are
    // used.
    EXPECT_EQ(bars.ticks(), QStringList());
    bars.chart.Legend().SetVisible(false);
    EXPECT_EQ(bars.ticks(), (QStringList{"B1", "B2", "B3"}));
    bars.chart.Legend().SetVisible(true);
    bars.chart.SetUseLetters(true);
    EXPECT_EQ(bars.ticks(), (QStringList{"A", "B", "C"}));
    // A bar hidden from the legend keeps its letter on the axis.
    bars.chart.GetBar(0)->SetHideFromLegend(true);
    EXPECT_EQ(bars.ticks(), (QStringList{"A", "B", "C"}));
    // Hiding the bar takes it out of the legend count but not out of the chart.
    EXPECT_EQ(bars.chart.GetLegendCount(), 2);
    // Letters past "Z" go on with the character codes.
    Bars many{};
    for (int i = 0; i < 27; ++i)
        many.chart.AddBar();
    many.chart.SetUseLetters(true);
    // The 27th letter is the code of "A" plus 26, 65 + 26 = 91, which is the opening bracket.
    EXPECT_EQ(many.ticks().last(), QStringLiteral("["));
}

TEST(BarChartWidget, LegendSwatchesAlongTheBottom)
{
    Bars bars{2, 4};
    const Bitmap32 &b = bars.render();
    const TKivBarLegend &legend = bars.chart.Legend();
    EXPECT_EQ(legend.BoxRect.Bottom, bars.chart.height());
    EXPECT_EQ(legend.BoxRect.Top, bars.chart.height() - legend.Height);
    // Swatches are lined up with the left edge of the plot area.
    const int x = bars.chart.PlotRect.Left + legend.LabelSpacing() + 2 + legend.SwatchSize / 2;
    const int row0 = legend.BoxRect.Top + legend.LabelSpacing();
    // One row is a label height plus the spacing between labels.
    const int row1 = row0 + legend.LabelSpacing() + legend.MaxLabelHeight;
    EXPECT_EQ(b.Pixel(x, row0 + 2 + legend.SwatchSize / 2), Color32(Red));
    EXPECT_EQ(b.Pixel(x, row1 + 2 + legend.SwatchSize / 2), Color32(Green));
}

TEST(BarChartWidget, HorizontalBarsKeepTheValueAxisAndNegativeSizesAreZero)
{
    Bars bars{4};
    // The pointer is taken before the orientation changes, to show that the same axis object moves
    // to x with its range and title intact.
    TKivGraphAxis *value = &bars.chart.GetValueAxis();
    value->SetRange(0, 50);
    value->SetTitle(QStringLiteral("Dollars"));
    bars.chart.SetOrientation(barHorizontal);
    EXPECT_EQ(&bars.chart.AxisX(), value);
    EXPECT_EQ(&bars.chart.GetValueAxis(), value);
    EXPECT_EQ(value->Maximum(), 50);
    EXPECT_EQ(value->Title(), QStringLiteral("Dollars"));
    bars.render();
    const TRect box = bars.chart.GetBar(0)->BoxRect;
    EXPECT_EQ(box.Left, value->ValueToPixel(0));
    EXPECT_EQ(box.Right - 1, value->ValueToPixel(4));
    // The bar size is now measured vertically.
    EXPECT_EQ(box.Bottom - 1 - box.Top, 20);

    bars.chart.SetBarSize(-5);
    EXPECT_EQ(bars.chart.BarSize(), 0);
    bars.chart.SetBarAspect(-1);
    EXPECT_EQ(bars.chart.BarAspect(), 0);
}

TEST(ChartWidgets, SavedAsPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Pie pie{1, 1, 2};
    // Only the pie is auto-sized here; the files must match the widget's size either way.
    pie.chart.SetAutoSize(true);
    Bars bars{3, 5, 7};
    const QString piePath = dir.filePath(QStringLiteral("pie.png")), barPath = dir.filePath(QStringLiteral("bars.png"));
    ASSERT_TRUE(pie.chart.RenderIfNeeded().Image().save(piePath));
    ASSERT_TRUE(bars.render().Image().save(barPath));
    // Reading the files back shows that they are valid pictures with one pixel for each pixel of
    // the control.
    EXPECT_EQ(QImage(piePath).size(), pie.chart.size());
    EXPECT_EQ(QImage(barPath).size(), bars.chart.size());
}

// The pie and bar chart objects on a problem built through the composition
// root: their elements read and written, the widgets they build, and what
// they log when a setting fails.
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynBarChart.h"
#include "graphobjects/ZynPieChart.h"
#include "platform/FontMetrics.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads chart elements into a problem and checks three results: the messages and log, the element
// written back, and the widget built from the object. The fixture wraps the given XML in a
// document whose variable A can only be 4, so ~A reads as 4 in the built widgets while the written
// element keeps the expression. The widgets are handed the address of the fixture's font metrics,
// so the tests declare the fixture first and the widgets are destroyed before it.
struct Charts {
    // The style sheet and the font metrics are set before the load, so the objects are read into a
    // problem that is already set up.
    explicit Charts(const QByteArray &objects)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&fake);
        QByteArray doc = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                         "</constraint></var>" +
                         objects + "</objects></zyn>";
        // The buffer reads doc in place rather than a copy, so doc has to live until the load is
        // done.
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
    }
    template <class W, class O>
    std::unique_ptr<W> build(const char *name)
    {
        // The cast also gives null when the name belongs to an object of another type. ASSERT
        // macros cannot be used in a function that returns a value, hence the EXPECT followed by
        // an early return; callers get a null pointer.
        auto *object = dynamic_cast<O *>(p.FindObject(QLatin1String(name)));
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return nullptr;
        // The control is created without a parent, so the unique_ptr is its sole owner.
        std::unique_ptr<W> chart(dynamic_cast<W *>(object->CreateControl(nullptr, {}, {})));
        // The fake metrics go in before the update, because the chart sizes itself during it and
        // text widths count towards that size.
        chart->SetMetrics(&fake);
        int shift = 0;
        object->UpdateControl(nullptr, chart.get(), shift);
        return chart;
    }
    // The object has to exist, since the result of the lookup is dereferenced directly.
    QString written(const char *name) { return writtenElement(*p.FindObject(QLatin1String(name))); }

    // Declared before p, which is given its address, so that it is destroyed after p.
    FakeFontMetrics fake;
    TZynProblem p;
};

} // namespace

TEST(PieChartObject, ReadsWritesAndBuildsWithTheStoredWordsOfTheFormats)
{
    // The stored words do not match the enum names: "fraction" selects the decimal form and
    // "decimal" the fraction. "lableonly" is the stored spelling; the correctly spelled
    // "labelonly" is treated like a missing attribute and gives the decimal form.
    const struct {
        const char *format;
        QString first;
        TKivPieLegendLabelFormat selected;
    } cases[] = {
        {"percent", "a 25%", lfPercent},
        {"fraction", "a 0.25", lfDecimal},
        {"decimal", "a 1/4", lfFraction},
        {"datavalues", "a 1", lfDataValues},
        {"lableonly", "a", lfLabelOnly},
        {"labelonly", "a 0.25", lfDecimal},
        {"", "a 0.25", lfDecimal},
    };
    for (const auto &c : cases) {
        // An empty format leaves the attribute out altogether instead of writing it with an empty
        // value.
        const QByteArray format = *c.format ? QByteArray(" labelformat=\"") + c.format + "\"" : QByteArray();
        // With A at 4 the first value is 4/4 = 1, and the values 1, 1 and 2 add up to 4. The first
        // share is therefore 25%, 0.25 or 1/4, depending on the format.
        Charts charts("<piechart name=\"PIE\" size=\"LARGE\"><legend" + format +
                      "/><data desc=\"a\" color=\"clRed\" value=\"~A/4\"/><data desc=\"b\" color=\"clBlue\" "
                      "value=\"1\"/><data desc=\"c\" value=\"2\"/></piechart>");
        auto chart = charts.build<TKivPieChart, TZynPieChart>("PIE");
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->Legend().LabelFormat(), c.selected) << c.format;
        EXPECT_EQ(chart->Legend().GetLabelText(0), c.first) << c.format;
        // The word LARGE stands for 200 pixels; a pie without a size attribute gets 60, as the
        // round trip test shows.
        EXPECT_EQ(chart->PieSize(), 200);
        // A data element without a colour is red.
        EXPECT_EQ(chart->GetPiece(2)->Color(), TColor(255));
    }
}

TEST(PieChartObject, RoundTripKeepsVisibleAndTheFormatAlwaysWritten)
{
    // The legend is followed by a processing instruction, loose text and an unknown element. They
    // must neither stop the data element after them from being read nor turn up in the written
    // form.
    Charts charts("<piechart name=\"PIE\" title=\"Spend ~A\"><legend visible=\"false\" align=\"top\" "
                  "labelformat=\"decimal\" valueformat=\" #.# \"/><?note x?>text<other/>"
                  "<data desc=\"a\" color=\"clRed\" value=\"~A\"/></piechart>"
                  "<piechart name=\"P2\"/>");
    EXPECT_TRUE(charts.p.Messages.join('\n').contains(QStringLiteral("[Unknown Node]")))
        << charts.p.Messages.join('\n').toStdString();
    // The blanks around the value format are gone, while ~A stays unexpanded in the title and the
    // value.
    EXPECT_EQ(charts.written("PIE"),
              QStringLiteral("<piechart name=\"PIE\" title=\"Spend ~A\"><legend visible=\"false\" align=\"top\" "
                             "labelformat=\"decimal\" valueformat=\"#.#\"/><data desc=\"a\" color=\"clRed\" "
                             "value=\"~A\"/></piechart>"));
    // A pie without a legend element still writes one, with percent as its format. That differs
    // from a legend element that lacks the attribute, which gives the decimal form.
    EXPECT_EQ(charts.written("P2"), QStringLiteral("<piechart name=\"P2\" title=\"\"><legend visible=\"true\" "
                                                   "labelformat=\"percent\"/></piechart>"));
    auto chart = charts.build<TKivPieChart, TZynPieChart>("PIE");
    EXPECT_EQ(chart->Title(), QStringLiteral("Spend 4"));
    EXPECT_FALSE(chart->Legend().Visible());
    EXPECT_EQ(chart->PieSize(), 60);
}

TEST(PieChartObject, AFailingValueIsLoggedAndCountsAsZero)
{
    // "1+" is an incomplete expression. The datavalues format puts the plain value into the legend
    // text, so the zero can be read there.
    Charts charts("<piechart name=\"PIE\"><legend labelformat=\"datavalues\"/><data desc=\"a\" value=\"1+\"/>"
                  "<data desc=\"b\" value=\"3\"/></piechart>");
    auto chart = charts.build<TKivPieChart, TZynPieChart>("PIE");
    // The failing piece is kept, so the second piece does not move up to index 0.
    ASSERT_EQ(chart->GetPieceCount(), 2);
    EXPECT_EQ(chart->Legend().GetLabelText(0), QStringLiteral("a 0"));
    EXPECT_TRUE(charts.p.Log().join('\n').contains(QStringLiteral("Error in object PIE setting 1+")))
        << charts.p.Log().join('\n').toStdString();
}

TEST(BarChartObject, DefaultsOfAReadChartAndOfANewOne)
{
    Charts charts("<barchart name=\"B1\"><bar value=\"3\"/></barchart>");
    auto chart = charts.build<TKivBarChart, TZynBarChart>("B1");
    ASSERT_NE(chart, nullptr);
    // The element sets nothing but one bar value, so the numbers from here on are the defaults of
    // a chart that was read.
    EXPECT_EQ(chart->Orientation(), barVertical);
    EXPECT_EQ(chart->BarSize(), 20);
    EXPECT_EQ(chart->GetValueAxis().Minimum(), 0);
    EXPECT_EQ(chart->GetValueAxis().Maximum(), 100);
    EXPECT_EQ(chart->GetValueAxis().TickSpacing(), 5);
    // Grid and legend are off when a read element does not mention them; the object added below,
    // which was never read, has both on.
    EXPECT_FALSE(chart->ShowGrid());
    EXPECT_FALSE(chart->Legend().Visible());
    ASSERT_EQ(chart->GetBarCount(), 1);
    EXPECT_EQ(chart->GetBar(0)->Color(), TColor(0));
    EXPECT_EQ(chart->GetBar(0)->OutlineColor(), TColor(0));
    EXPECT_EQ(chart->GetBar(0)->BarValue(), 3);
    // The element is read as barchart but written as BarChart. Switches that are off are left out,
    // while the axis and the bar colours are written even at their defaults.
    EXPECT_EQ(charts.written("B1"), QStringLiteral("<BarChart name=\"B1\" title=\"\"><axis labelspacing=\"2\" title=\"\" min=\"0\" "
                                                   "max=\"100\" tickspacing=\"5\"/><bar linecolor=\"clBlack\" color=\"clBlack\" "
                                                   "value=\"3\" text=\"\"/></BarChart>"));

    // Added directly to the problem without passing through the reader, so it shows the defaults
    // of a new object.
    TZynBarChart *fresh = addObject<TZynBarChart>(charts.p, QStringLiteral("B2"));
    EXPECT_EQ(charts.written("B2"),
              QStringLiteral("<BarChart name=\"B2\" grid=\"1\" legend=\"1\" title=\"\"><axis labelspacing=\"2\" "
                             "title=\"\" min=\"0\" max=\"100\" tickspacing=\"5\"/></BarChart>"));
    (void)fresh;
}

TEST(BarChartObject, FullRoundTripAndTheBuiltWidget)
{
    // The attributes stand in the writer's own order and spelling, because the written element is
    // compared with this text as a whole.
    const QByteArray element =
        "<BarChart name=\"B1\" grid=\"1\" legend=\"1\" useletters=\"1\" zerobar=\"1\" orientation=\"horizontal\" "
        "barwidth=\"30\" barheight=\"200\" bargap=\"50\" title=\"T ~A\"><axis labelspacing=\"1\" title=\"Dollars\" "
        "titlevertical=\"1\" min=\"-~A\" max=\"~A*10\" tickspacing=\"~A\"/><bar hide=\"1\" linecolor=\"clBlack\" "
        "color=\"clRed\" value=\"1\" text=\"x\"/><bar linecolor=\"clBlack\" color=\"clBlue\" value=\"~A\" "
        "text=\"y ~A\" hidelegend=\"1\"/><label x=\"50\" y=\"50\" symbols=\"Square\" fillsymbol=\"1\" "
        "symbolcolor=\"clRed\" symbolbg=\"clBlue\" text=\"mid\" labelcolor=\"clGreen\" valign=\"Middle\" "
        "halign=\"Center\" units=\"graph\" size=\"4\" formula=\"1\" intfuncs=\"1\"/></BarChart>";
    Charts charts(element);
    EXPECT_EQ(charts.written("B1"), QString::fromUtf8(element));
    auto chart = charts.build<TKivBarChart, TZynBarChart>("B1");
    EXPECT_EQ(chart->Orientation(), barHorizontal);
    EXPECT_EQ(chart->Title(), QStringLiteral("T 4"));
    // Horizontal bars run along x, so the value axis is the X axis object itself.
    EXPECT_EQ(&chart->GetValueAxis(), &chart->AxisX());
    // With A at 4, "-~A" gives -4 and "~A*10" gives 40.
    EXPECT_EQ(chart->GetValueAxis().Minimum(), -4);
    EXPECT_EQ(chart->GetValueAxis().Maximum(), 40);
    EXPECT_EQ(chart->GetValueAxis().Title(), QStringLiteral("Dollars"));
    EXPECT_EQ(chart->BarSize(), 30);
    // The stored gap and height are in hundredths: 50 becomes 0.5 and 200 becomes an aspect of 2.
    EXPECT_DOUBLE_EQ(chart->BarGap(), 0.5);
    EXPECT_DOUBLE_EQ(chart->BarAspect(), 2);
    EXPECT_TRUE(chart->ZeroBar());
    EXPECT_TRUE(chart->UseLetters());
    ASSERT_EQ(chart->GetBarCount(), 1); // the hidden bar is left out
    // Index 0 is the second bar element, since the first one has hide set.
    EXPECT_EQ(chart->GetBar(0)->Text(), QStringLiteral("y 4"));
    EXPECT_TRUE(chart->GetBar(0)->HideFromLegend());
    // The label in graph percent is anchored at the middle of the control.
    ASSERT_EQ(chart->GetLabelCount(), 1);
    // Rendering comes first so that the anchor is read from a finished layout.
    chart->RenderIfNeeded();
    const QPoint anchor = chart->GetLabel(0)->AnchorPixel();
    // One pixel of slack covers the rounding of the halved size.
    EXPECT_NEAR(anchor.x(), chart->width() / 2, 1);
    EXPECT_NEAR(anchor.y(), chart->height() / 2, 1);
    EXPECT_EQ(chart->GetLabel(0)->Symbol(), grSquare);
}

TEST(BarChartObject, FailingSettingsAreLoggedAndTheChartStillBuilt)
{
    // The axis minimum, one bar value and one label position cannot be parsed, each next to
    // settings that can.
    Charts charts("<barchart name=\"B1\" legend=\"1\"><axis min=\"1+\" max=\"10\" tickspacing=\"1\"/>"
                  "<bar value=\"nope(\" color=\"clRed\"/><bar value=\"2\"/>"
                  "<label x=\"(\" y=\"1\" text=\"lost\"/><label x=\"1\" y=\"1\" text=\"kept\"/></barchart>");
    auto chart = charts.build<TKivBarChart, TZynBarChart>("B1");
    // The log is read after the widget has been built, so errors from loading and from building
    // are both in it.
    const QString log = charts.p.Log().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Error in object B1 setting axis min"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Error in object B1 setting nope("))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Error creating graph label <lost> for graph B1."))) << log.toStdString();
    // The failed minimum ends up at 0 and does not take over part of "1+".
    EXPECT_EQ(chart->GetValueAxis().Minimum(), 0);
    // A bar whose value fails stays in the chart as 0, whereas a label whose position fails is
    // left out. Hence two bars but one label.
    ASSERT_EQ(chart->GetBarCount(), 2);
    EXPECT_EQ(chart->GetBar(0)->BarValue(), 0);
    EXPECT_EQ(chart->GetBar(1)->BarValue(), 2);
    ASSERT_EQ(chart->GetLabelCount(), 1);
    EXPECT_EQ(chart->GetLabel(0)->Text(), QStringLiteral("kept"));
}

// A value axis is built as a graph's: its ends the right way round and a
// spacing of nothing giving no ticks, each told at load by its attribute and
// written back as read. Bars of 0 and below are values the chart draws; one
// the axis cuts off whole (a loss on an axis that starts at 0) is told.
TEST(BarChartObject, AnAxisTheWrongWayOrWithoutSpacingIsToldAndDrawnTheRightWay)
{
    // %1 takes the upper end of the axis after any swap, for example 4 for the axis from ~A to 0.
    const char *lossCutOff = R"([Warning] B1 bar 1 value: "-3" lies below the value axis, which runs from 0 to %1, and the bar starts at 0: the bar shows nothing)";
    // Axis is raw attribute text, used both to build the element and to search the written one.
    // Told is null where the axis itself gives no message.
    const struct {
        const char *Axis;
        double Min, Max, Spacing;
        const char *Told;
    } cases[] = {
        {R"(min="10" max="-10" tickspacing="5")", -10, 10, 5,
         R"([Warning] B1 axis min: "10" is above max "-10"; the two are swapped)"},
        {R"(min="~A" max="0" tickspacing="1")", 0, 4, 1,
         R"([Warning] B1 axis min: "~A" is above max "0"; the two are swapped)"},
        {R"(min="0" max="10" tickspacing="0")", 0, 10, 0,
         R"([Warning] B1 axis tickspacing: "0" is not more than 0; the axis has no ticks)"},
        {R"(min="0" max="10" tickspacing="-2")", 0, 10, 0,
         R"([Warning] B1 axis tickspacing: "-2" is not more than 0; the axis has no ticks)"},
        {R"(min="-10" max="10" tickspacing="2")", -10, 10, 2, nullptr},
    };
    for (const char *orientation : {"vertical", "horizontal"})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(orientation) + " " + c.Axis);
            // With zerobar set the bars start at 0, so on an axis from 0 to 10 the bar of -3 lies
            // wholly outside, while on one from -10 to 10 it is visible.
            const QByteArray element = QByteArray(R"(<barchart name="B1" zerobar="1" orientation=")") + orientation
                                     + R"("><axis )" + c.Axis
                                     + R"(/><bar value="-3"/><bar value="0"/><bar value="4"/></barchart>)";
            Charts charts(element);
            QStringList told = c.Told ? QStringList{QLatin1String(c.Told)} : QStringList{};
            // Only an axis that starts at 0 cuts off the bar of -3; its message follows the one
            // about the axis.
            if (c.Min == 0)
                told.append(QString::fromUtf8(lossCutOff).arg(c.Max));
            // Comparing the whole list also shows that the bars of 0 and 4 give no message.
            EXPECT_EQ(charts.p.Messages, told);
            auto chart = charts.build<TKivBarChart, TZynBarChart>("B1");
            const TKivGraphAxis &value = chart->GetValueAxis();
            EXPECT_EQ(value.Minimum(), c.Min);
            EXPECT_EQ(value.Maximum(), c.Max);
            EXPECT_EQ(value.TickSpacing(), c.Spacing);
            // Swapped ends and a dropped spacing affect the widget alone; the object writes the
            // attributes as they were read.
            EXPECT_TRUE(charts.written("B1").contains(QLatin1String(c.Axis))) << charts.written("B1").toStdString();
        }
}

TEST(BarChartObject, HugeSizesAreClampedWithAWarningAndWrittenAsRead)
{
    Charts charts("<barchart name=\"B1\" barwidth=\"100000\" barheight=\"99999\" bargap=\"5000\">"
                  "<bar value=\"1\"/><bar value=\"2\"/></barchart>");
    const QString messages = charts.p.Messages.join('\n');
    // One warning for each of the three oversized attributes.
    EXPECT_EQ(messages.count(QStringLiteral("[Warning] Bar chart B1")), 3) << messages.toStdString();
    // The clamping does not reach the stored numbers, so saving does not alter the document.
    EXPECT_TRUE(charts.written("B1").contains(QStringLiteral("barwidth=\"100000\" barheight=\"99999\" bargap=\"5000\"")));
    auto chart = charts.build<TKivBarChart, TZynBarChart>("B1");
    // The widget has to fit into one bitmap, whose sides are limited to MaxSide.
    EXPECT_LE(chart->width(), Bitmap32::MaxSide);
    EXPECT_LE(chart->height(), Bitmap32::MaxSide);
    EXPECT_EQ(chart->BarSize(), TZynBarChart::MaxBarWidth);
}

// A chart sizes itself once its update is complete, on a fresh control and
// on one updated again after its object changed: the same size either way,
// and the size the chart asks for.
TEST(ChartObjects, AnUpdatedChartHasTheSizeOfAFreshOne)
{
    Charts charts("<barchart name=\"B1\"><bar value=\"1\"/><bar value=\"2\"/></barchart>"
                  "<piechart name=\"P1\" title=\"Shares\"><piece value=\"1\"/><piece value=\"3\"/></piechart>");
    auto bars = charts.build<TKivBarChart, TZynBarChart>("B1");
    auto pie = charts.build<TKivPieChart, TZynPieChart>("P1");
    // The list names the base class because the two pointers have different types.
    for (TKivCustomGraph *chart : std::initializer_list<TKivCustomGraph *>{bars.get(), pie.get()})
        EXPECT_GT(chart->width(), 1);
    // CanAutoSize changes its arguments to the size the chart asks for. Starting from the current
    // size, they must come back unchanged.
    int w = bars->width(), h = bars->height();
    bars->CanAutoSize(w, h);
    EXPECT_EQ(QSize(w, h), bars->size());
    w = pie->width(), h = pie->height();
    pie->CanAutoSize(w, h);
    EXPECT_EQ(QSize(w, h), pie->size());

    auto *barObject = dynamic_cast<TZynBarChart *>(charts.p.FindObject(QStringLiteral("B1")));
    auto *pieObject = dynamic_cast<TZynPieChart *>(charts.p.FindObject(QStringLiteral("P1")));
    const QSize barsBefore = bars->size(), pieBefore = pie->size();
    // The default width is 20. Changing the object does not touch the existing widget until
    // UpdateControl runs on it again.
    barObject->BarWidth = 60;
    pieObject->Size = 2;
    int shift = 0;
    barObject->UpdateControl(nullptr, bars.get(), shift);
    pieObject->UpdateControl(nullptr, pie.get(), shift);
    EXPECT_GT(bars->width(), barsBefore.width());
    EXPECT_NE(pie->size(), pieBefore);
    // Built from the same changed objects, so a difference in size would mean that the updated
    // widgets kept something from their first update.
    const auto freshBars = charts.build<TKivBarChart, TZynBarChart>("B1");
    const auto freshPie = charts.build<TKivPieChart, TZynPieChart>("P1");
    EXPECT_EQ(bars->size(), freshBars->size());
    EXPECT_EQ(pie->size(), freshPie->size());
}

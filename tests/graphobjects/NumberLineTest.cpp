// The number line widget by pixels at points (bars, end marks, brackets,
// arrows past the axis ends, end labels) and the number line object on a
// problem built through the composition root: its element read and written,
// the widget it builds, and a rebuild that keeps the answer markers.
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynNumberLine.h"
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichWidgetControl.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// TColor keeps blue in the high byte, so this is blue and not red. It is also the colour of a plot
// that was given none, which is why add() sets no colour.
constexpr TColor Blue = 0xFF0000;

// Compares each colour channel on its own and ignores alpha. The limit is exclusive: with 40, a
// channel of 216 still matches 255, but 215 does not.
bool near(TColor32 Seen, TColor32 Wanted, int Tolerance = 40)
{
    return std::abs(RedComponent(Seen) - RedComponent(Wanted)) < Tolerance &&
           std::abs(GreenComponent(Seen) - GreenComponent(Wanted)) < Tolerance &&
           std::abs(BlueComponent(Seen) - BlueComponent(Wanted)) < Tolerance;
}

// A bare widget without a problem, for tests that look at pixels. The metrics are declared before
// the line, so they outlive it.
struct Line {
    explicit Line(int Width = 300)
    {
        line.SetMetrics(&fake);
        // The plot area and its surroundings are both white, so white() means "nothing drawn" on
        // either side of the border.
        line.SetColor(clWhite);
        line.SetPlotColor(clWhite);
        line.resize(Width, 40);
    }
    // The line owns the part; the returned pointer is for changing it further. Min may be greater
    // than Max, as the test with swapped ends needs.
    TKivNumberLinePlot *add(double Min, double Max, TKivNumberLinePtStyle MinStyle, TKivNumberLinePtStyle MaxStyle)
    {
        auto *p = line.AddPart(std::make_unique<TKivNumberLinePlot>());
        p->SetMinimum(Min);
        p->SetMaximum(Max);
        p->SetMinPointStyle(MinStyle);
        p->SetMaxPointStyle(MaxStyle);
        return p;
    }
    // Renders first, because a changed size or part would otherwise leave old pixel positions.
    // Values past the axis give a column too: with ends at -10 and 10, col(12) lies right of the
    // last tick.
    int col(double V)
    {
        line.RenderIfNeeded();
        return line.AxisX().ValueToPixel(V);
    }
    int y0()
    {
        line.RenderIfNeeded();
        return line.AxisY().ValueToPixel(0);
    }
    // Renders when needed, so a part changed after the last look is seen by the next one.
    TColor32 at(int X, int Y) { return line.RenderIfNeeded().Pixel(X, Y); }
    bool blue(int X, int Y) { return near(at(X, Y), Color32(Blue)); }
    // Thin antialiased strokes and text: clearly more blue than red.
    bool tinted(int X, int Y) { return BlueComponent(at(X, Y)) - RedComponent(at(X, Y)) > 60; }
    // Stricter than blue(): a difference of 20 already counts as drawn.
    bool white(int X, int Y) { return near(at(X, Y), Color32(255, 255, 255), 20); }
    // Blue pixels in the rows above the axis's ticks between two columns.
    int blueAbove(int From, int To)
    {
        line.RenderIfNeeded();
        int n = 0;
        // Both end columns are included. The rows stop above the major ticks, so the bar and the
        // marks on the axis are not counted and what remains is label text.
        for (int x = From; x <= To; ++x)
            for (int y = 0; y < y0() - line.MajorTickLength(); ++y)
                n += tinted(x, y) ? 1 : 0;
        return n;
    }
    FakeFontMetrics fake;
    TKivNumberLine line;
};

} // namespace

TEST(NumberLineWidget, StartsAsAnAxisWithArrowsAndFullTicks)
{
    // Made without the fixture, which would replace the size and colours being checked.
    TKivNumberLine line;
    EXPECT_EQ(line.size(), QSize(300, 40));
    EXPECT_EQ(line.AxisX().Minimum(), -10);
    EXPECT_EQ(line.AxisX().Maximum(), 10);
    EXPECT_TRUE(line.AxisX().ShowMinArrow());
    EXPECT_TRUE(line.AxisX().ShowMaxArrow());
    EXPECT_EQ(line.AxisX().TickStyle(), tkFull);
    EXPECT_FALSE(line.AxisY().Visible());
    EXPECT_FALSE(line.ClipFunctions());
    EXPECT_EQ(line.MarginLeft(), 20);
    EXPECT_EQ(line.MarginBottom(), 5);
}

TEST(NumberLineWidget, SwappedEndsDrawTheSameBarWithTheStylesTravellingWithTheirValues)
{
    Line t;
    // Minimum 3 is the open end, maximum -2 the closed one.
    t.add(3, -2, nlptOpen, nlptClose);
    const int y = t.y0();
    // An open end is a ring: its centre shows the background and the blue starts about 4 pixels
    // out. Finding it at 3 shows that the open style stayed with its value when the ends were
    // swapped.
    EXPECT_TRUE(t.white(t.col(3), y));
    EXPECT_TRUE(t.blue(t.col(3) + 4, y)); // the open circle's ring
    EXPECT_TRUE(t.blue(t.col(-2), y));
    // Probed at the bar's edge, half its width below the axis row, so the bar's thickness is
    // tested too.
    for (double v : {-1.0, 0.0, 2.0})
        EXPECT_TRUE(t.blue(t.col(v), y + TKivNumberLinePlot::LineHalfWidth)) << v;
    // One probe beyond each end, since a bar drawn too long would pass the checks above.
    EXPECT_FALSE(t.blue(t.col(-4), y));
    EXPECT_FALSE(t.blue(t.col(5), y));
}

TEST(NumberLineWidget, AnIntervalRunningOffTheLeftEndGetsAnArrowAndNoMark)
{
    Line t;
    // The left end, -20, is off the axis, so an arrow replaces its mark although the style asks
    // for a closed one. The right end, 5, lies on the axis and keeps its mark.
    t.add(-20, 5, nlptClose, nlptClose);
    const int a = t.col(-10), y = t.y0();
    // The dart's tip lies 15 pixels left of the axis end; the bar fills up to it.
    EXPECT_TRUE(t.blue(a - 12, y));
    EXPECT_TRUE(t.blue(a - 6, y + 2));
    EXPECT_TRUE(t.blue(t.col(0), y));
    EXPECT_TRUE(t.blue(t.col(5), y));
    // The right end is on the axis, so no arrow may follow it.
    EXPECT_FALSE(t.blue(t.col(5) + 8, y));
}

TEST(NumberLineWidget, AnIntervalWhollyRightOfTheAxisHasNoBarButItsMarkOutsideThePlotArea)
{
    // The narrow width brings the column of 12 close enough to the axis end for its mark to fit
    // inside the picture.
    Line t(180);
    TKivNumberLinePlot *p = t.add(12, 15, nlptClose, nlptClose);
    p->SetMinShowLabel(true);
    const int a = t.col(10), y = t.y0();
    // Checks the geometry the test relies on: the whole mark, about 4 pixels each way, is inside
    // the 180 columns, and yet it lies outside the plot area.
    ASSERT_LT(t.col(12) + 4, 180);
    EXPECT_GT(t.col(12), t.line.PlotRect.Right);
    // No right arrow (its stub would start at the axis end) and no bar.
    for (int x = a + 1; x <= a + 9; ++x)
        EXPECT_FALSE(t.blue(x, y)) << x;
    EXPECT_TRUE(t.blue(t.col(12), y));
    // The label is drawn with the mark, even outside the plot area.
    EXPECT_GT(t.blueAbove(t.col(12) - 10, 179), 0);
}

TEST(NumberLineWidget, AnEndAtTheAxisEndGetsItsMarkAndNoArrow)
{
    Line t;
    // An end a hair past the axis, such as a rounding remainder, counts as lying on it:
    // -10.000000001 gets the open circle, not an arrow.
    t.add(-10 - 1e-9, 0, nlptOpen, nlptClose);
    const int a = t.col(-10), y = t.y0();
    EXPECT_TRUE(t.white(a, y));
    EXPECT_TRUE(t.blue(a + 4, y));
    // The columns an arrow to the left would fill.
    for (int x = a - 14; x <= a - 6; ++x)
        EXPECT_FALSE(t.blue(x, y)) << x;
}

TEST(NumberLineWidget, WithoutTheLineNeitherBarNorArrowsAndAnEndPastTheAxisStillLosesItsMark)
{
    Line t;
    TKivNumberLinePlot *p = t.add(-20, 5, nlptClose, nlptClose);
    // Hiding the line hides its arrows too. The end at -20 still gets no mark at the axis end,
    // while the mark at 5 stays.
    p->SetShowLine(false);
    const int y = t.y0();
    EXPECT_FALSE(t.blue(t.col(0), y));
    EXPECT_FALSE(t.blue(t.col(-10) - 12, y));
    EXPECT_FALSE(t.blue(t.col(-10), y));
    EXPECT_TRUE(t.blue(t.col(5), y));
}

TEST(NumberLineWidget, IntervalNotationDrawsBracketsInsteadOfCircles)
{
    Line t;
    TKivNumberLinePlot *p = t.add(-2, 4, nlptOpen, nlptClose);
    p->SetIntervalNotation(true);
    // The open end at -2 becomes "(" and the closed end at 4 becomes "]". Unlike the open circle,
    // a bracket does not blank out the bar beneath it.
    const int lo = t.col(-2), hi = t.col(4), y = t.y0();
    // No open circle: the bar runs through the open end.
    EXPECT_TRUE(t.blue(lo, y));
    // "(" bulges left of its end at the axis and curves right above and below.
    EXPECT_TRUE(t.blue(lo + 1, y - 5));
    EXPECT_TRUE(t.blue(lo + 1, y + 5));
    EXPECT_FALSE(t.blue(lo - 2, y - 6));
    // "]": a spine at the end with serifs pointing left into the interval.
    EXPECT_TRUE(t.blue(hi, y - 6));
    EXPECT_TRUE(t.blue(hi, y + 6));
    // The serif is a thin antialiased stroke that may fall on either of two rows, so one tinted
    // row is enough. The same rows to the right must stay empty, which proves the direction.
    EXPECT_TRUE(t.tinted(hi - 2, y - 7) || t.tinted(hi - 2, y - 8));
    EXPECT_FALSE(t.tinted(hi + 2, y - 7) || t.tinted(hi + 2, y - 8));
}

TEST(NumberLineWidget, EndLabelsAreWrittenAboveMarkedEndsOnly)
{
    EXPECT_EQ(TKivNumberLinePlot::LabelText(2.5), QStringLiteral("2.5"));
    // At most two decimals are kept, and none are added: 2.5 stays 2.5 and -4 stays -4.
    EXPECT_EQ(TKivNumberLinePlot::LabelText(1.0 / 3), QStringLiteral("0.33"));
    EXPECT_EQ(TKivNumberLinePlot::LabelText(-4), QStringLiteral("-4"));
    Line t;
    // Both ends ask for a label, but the left one has no mark, so its label is left out.
    TKivNumberLinePlot *p = t.add(-6, 4, nlptNone, nlptClose);
    p->SetMinShowLabel(true);
    p->SetMaxShowLabel(true);
    EXPECT_EQ(t.blueAbove(t.col(-6) - 12, t.col(-6) + 12), 0);
    EXPECT_GT(t.blueAbove(t.col(4) - 12, t.col(4) + 12), 0);
}

// ---- The object

namespace {

// The same kind of problem as a loaded document gives, with number lines only. The variable A is
// always 4. The widget exists only after build(), and the metrics are declared first because the
// problem and the widget both use them.
struct Lines {
    explicit Lines(const QByteArray &objects)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&fake);
        QByteArray doc = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                         "</constraint></var>" +
                         objects + "</objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
        p.ObjectManager->EvaluateVariables();
    }
    TZynNumberLine *nl(const char *Name = "L") { return dynamic_cast<TZynNumberLine *>(p.FindObject(QLatin1String(Name))); }
    // The widget as the text lays it out.
    TKivNumberLine &build(const char *Name = "L")
    {
        // A further call builds a new widget and deletes the earlier one, so references from the
        // first call are then dead.
        widget.reset(dynamic_cast<TKivNumberLine *>(nl(Name)->CreateControl(nullptr, {}, {})));
        widget->SetMetrics(&fake);
        item.Control = std::make_unique<RichWidgetControl>(widget.get());
        nl(Name)->SetupItem(nullptr, item);
        // Only the width is forced; the height stays as the object chose it, because the tests
        // check it.
        widget->resize(300, widget->height());
        return *widget;
    }
    // The index counts the plots on the widget, not those in the document: a hidden or failed one
    // is absent, and the later ones move up.
    TKivNumberLinePlot *plot(int Index) { return dynamic_cast<TKivNumberLinePlot *>(widget->GetPlot(Index)); }

    FakeFontMetrics fake;
    TZynProblem p;
    RichControlItem item;
    std::unique_ptr<TKivNumberLine> widget;
};

} // namespace

TEST(NumberLineObject, ReadsAndWritesItsElement)
{
    struct Case {
        const char *element, *written;
    };
    // Reading is more tolerant than writing: a lower-case tag and "yes" are accepted but return as
    // NumberLine and "1". Defaults for the line's colour and style are written out, while flags
    // that are off are left out.
    const Case cases[] = {
        // No "axis": the creation values, "labelspacing" -2 written.
        {"<numberline name=\"L\"/>",
         "<NumberLine name=\"L\"><axis labelspacing=\"-2\" min=\"-10\" max=\"10\" tickspacing=\"1\"/></NumberLine>"},
        // An "axis" without attributes: empty texts, label spacing -1 not written.
        {"<NumberLine name=\"L\"><axis/></NumberLine>",
         "<NumberLine name=\"L\"><axis min=\"\" max=\"\" tickspacing=\"\"/></NumberLine>"},
        {"<NumberLine name=\"L\" comments=\"c\"><axis labelspacing=\"2\" min=\"-~A\" max=\"~A\" tickspacing=\"0.5\"/>"
         "text<other/><plot hide=\"1\" linecolor=\"clRed\" min=\"\" max=\"4\" maxinclude=\"yes\" intervalnotation=\"1\"/>"
         "<plot min=\"1\" max=\"2\" mininclude=\"1\" minshowlabel=\"1\" maxshowlabel=\"1\"/>"
         "<label x=\"1\" y=\"0.5\" text=\"x\"/></NumberLine>",
         "<NumberLine name=\"L\" comments=\"c\"><axis labelspacing=\"2\" min=\"-~A\" max=\"~A\" tickspacing=\"0.5\"/>"
         "<plot hide=\"1\" linecolor=\"clRed\" linestyle=\"Solid\" min=\"\" max=\"4\" maxinclude=\"1\" "
         "intervalnotation=\"1\"/><plot linecolor=\"clBlack\" linestyle=\"Solid\" min=\"1\" max=\"2\" mininclude=\"1\" "
         "minshowlabel=\"1\" maxshowlabel=\"1\"/></NumberLine>"},
    };
    for (const Case &c : cases) {
        Lines t(c.element);
        ASSERT_NE(t.nl(), nullptr) << c.element;
        QString written = writtenElement(*t.nl());
        // Labels are the XY graph's and write all of their attributes.
        written.remove(QRegularExpression(QStringLiteral("<label [^>]*/>")));
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(written.toStdString(), std::string(c.written)) << c.element;
    }
    Lines t("<numberline name=\"L\"><plot min=\"2\" max=\"5\" mininclude=\"1\"/><label/></numberline>");
    // The description uses interval notation: 2 is included and gets "[", 5 is not and gets ")".
    EXPECT_EQ(t.nl()->GetPlot(0)->GetDescription(), QStringLiteral("[2,5)"));
    EXPECT_EQ(t.nl()->GetLabelCount(), 1);
    EXPECT_TRUE(t.nl()->IsOutputObject());
}

TEST(NumberLineObject, BuildsTheWidgetFromItsExpressionsAcrossTheTextWidth)
{
    // With A at 4 the axis runs from -4 to 4 and the first interval ends at 3.
    Lines t("<NumberLine name=\"L\"><axis labelspacing=\"1\" min=\"-~A\" max=\"~A\" tickspacing=\"0.5\"/>"
            "<plot min=\"\" max=\"~A-1\" maxinclude=\"1\" minshowlabel=\"1\" maxshowlabel=\"1\"/>"
            "<plot min=\"-3\" max=\"-1\" linecolor=\"clRed\"/></NumberLine>");
    TKivNumberLine &w = t.build();
    EXPECT_EQ(t.item.WidthPercent, 100);
    EXPECT_EQ(w.AxisX().Minimum(), -4);
    EXPECT_EQ(w.AxisX().Maximum(), 4);
    EXPECT_EQ(w.AxisX().TickSpacing(), 0.5);
    EXPECT_EQ(w.AxisX().LabelSpacing(), 1);
    EXPECT_EQ(w.AxisX().LabelFont().Name, QStringLiteral("Arial"));
    EXPECT_EQ(w.height(), 40);
    ASSERT_EQ(w.GetPlotCount(), 2);
    // An empty end draws its bar to 0 with no mark, no line and no label.
    TKivNumberLinePlot *p = t.plot(0);
    EXPECT_EQ(p->Minimum(), 0);
    EXPECT_EQ(p->Maximum(), 3);
    EXPECT_EQ(p->MinPointStyle(), nlptNone);
    EXPECT_EQ(p->MaxPointStyle(), nlptClose);
    EXPECT_FALSE(p->MinShowLabel());
    EXPECT_TRUE(p->MaxShowLabel());
    EXPECT_FALSE(p->ShowLine());
    // Without "mininclude" the end is open. Both ends are given, so this interval keeps its line,
    // unlike the first.
    EXPECT_EQ(t.plot(1)->MinPointStyle(), nlptOpen);
    EXPECT_TRUE(t.plot(1)->ShowLine());
    EXPECT_EQ(t.plot(1)->Color(), TColor(clRed));
}

TEST(NumberLineObject, IntervalNotationMakesTheLineTallerOnlyForAShownInterval)
{
    for (bool hidden : {false, true}) {
        Lines t(QByteArray("<NumberLine name=\"L\"><plot min=\"1\" max=\"2\" intervalnotation=\"1\"") +
                (hidden ? " hide=\"1\"" : "") + "/></NumberLine>");
        TKivNumberLine &w = t.build();
        // The brackets need 4 pixels more, which the widget gains in height and the tick labels in
        // margin. A hidden interval is not put on the widget and so claims no space.
        EXPECT_EQ(w.height(), hidden ? 40 : 44);
        EXPECT_EQ(w.AxisX().TickLabelMargin(), hidden ? 0 : 4);
        EXPECT_EQ(w.GetPlotCount(), hidden ? 0 : 1);
    }
}

TEST(NumberLineObject, SettingsThatFailAreLoggedAndTheLineIsStillBuilt)
{
    // Two different failures: the axis names an unknown variable, and the first interval has an
    // incomplete expression. Neither may stop the widget from being built.
    Lines t("<NumberLine name=\"L\"><axis min=\"~nothing\" max=\"5\" tickspacing=\"1\"/>"
            "<plot min=\"1+\" max=\"2\"/><plot min=\"1\" max=\"3\"/></NumberLine>");
    TKivNumberLine &w = t.build();
    // A failed axis end falls back to 0, while the other end keeps its own value.
    EXPECT_EQ(w.AxisX().Minimum(), 0);
    EXPECT_EQ(w.AxisX().Maximum(), 5);
    // The interval whose end fails is left out; the other is drawn.
    ASSERT_EQ(w.GetPlotCount(), 1);
    EXPECT_EQ(t.plot(0)->Maximum(), 3);
    const QString log = t.p.Log().join('\n');
    // Counted twice, once for the axis and once for the interval, since both name the same
    // setting.
    EXPECT_EQ(log.count(QStringLiteral("Error in object L setting min")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Variable <nothing> does not exist."))) << log.toStdString();
}

TEST(NumberLineObject, ARebuildKeepsTheAnswerMarkersAndReplacesEverythingElse)
{
    Lines t("<NumberLine name=\"L\"><plot min=\"1\" max=\"2\"/><label x=\"1\" y=\"0.5\" text=\"x\"/></NumberLine>");
    TKivNumberLine &w = t.build();
    auto *marker = w.AddPart(std::make_unique<TKivGraphLabel>());
    // The tag marks this label as an answer marker, like the ones a cursor leaves; the rebuild
    // knows it by that.
    marker->Tag = -1;
    ASSERT_EQ(w.GetLabelCount(), 2);
    TKivGraphCustomPlot *before = w.GetPlot(0);
    (void)before;
    // Run on the existing widget, so old parts must go before new ones are added. Still having two
    // labels shows that the label from the document was replaced and not doubled.
    t.nl()->BuildControl(w);
    ASSERT_EQ(w.GetLabelCount(), 2);
    EXPECT_EQ(w.GetPlotCount(), 1);
    int markers = 0;
    // Looks for the same object by address: an equal copy would leave a cursor that points at its
    // marker with a dead pointer.
    for (int i = 0; i < w.GetLabelCount(); ++i)
        markers += w.GetLabel(i) == marker ? 1 : 0;
    EXPECT_EQ(markers, 1);
}

TEST(NumberLineWidget, SavedAsAPictureWithTwoIntervalsLabelsAndAMarker)
{
    Line t(400);
    // The first interval comes in from beyond the left end and stops open at -4. The second is
    // closed and uses brackets, so both kinds of end are in one picture.
    TKivNumberLinePlot *a = t.add(-20, -4, nlptNone, nlptOpen);
    a->SetMaxShowLabel(true);
    TKivNumberLinePlot *b = t.add(2.5, 6, nlptClose, nlptClose);
    b->SetMinShowLabel(true);
    b->SetMaxShowLabel(true);
    b->SetIntervalNotation(true);
    auto *marker = t.line.AddPart(std::make_unique<TKivGraphLabel>());
    marker->SetSymbolSize(4);
    marker->SetSymbolColor(0x2423BF);
    marker->SetSymbolBackground(0xD8B09A);
    // Put on the right end of the second interval, so the marker and a bracket overlap.
    marker->SetLocationX(6);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The format follows from the file name's extension. PNG is lossless, so the colours can be
    // compared again after loading.
    const QString path = dir.filePath(QStringLiteral("number-line.png"));
    ASSERT_TRUE(t.line.RenderIfNeeded().Image().save(path));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(400, 40));
    // 0 lies between the intervals, so only the dark axis is there. The tolerance is wide because
    // the line may be antialiased. The columns 0, -7 and 4 come from the live widget, whose size
    // the picture shares.
    EXPECT_TRUE(near(saved.pixel(t.col(0), t.y0()) | 0xFF000000u, Color32(0, 0, 0), 120));
    EXPECT_TRUE(near(saved.pixel(t.col(-7), t.y0()), Color32(Blue)));
    EXPECT_TRUE(near(saved.pixel(t.col(4), t.y0()), Color32(Blue)));
}

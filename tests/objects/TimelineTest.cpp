// The timeline: its element read and written (rows lengthened and added,
// sizes below 1 and above the caps), the cells evaluated (references filled
// in, sums kept as written, arrays spread over the following periods), the
// control's layout with the fixed fake font, and the axis by pixels.
#include "engine/RunTestSupport.h"

#include "equation/KivEqDocument.h"
#include "objects/ZynTimeline.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

const QByteArray timelineDocument =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<var name=\"p\" type=\"int\"><constraint><incl><expr>250</expr></incl></constraint></var>"
    "<Timeline name=\"TL\" basewidth=\"50\" gap=\"6\" datarows=\"2\" datacols=\"5\">"
    "<periods label=\"Year\"><data value=\"0\"/><data value=\"\"/><data value=\"2\"/><data value=\"3\"/></periods>"
    "<dataseries label=\"Flow\"><data value=\"~p\"/><data value=\"FillArray(2, 100, 50)\"/><data value=\"1+2\"/>"
    "</dataseries></Timeline>"
    "</objects><windows><window name=\"main\">"
    "<step name=\"Q\"><rvxml><document><text>Cash: </text><control>TL</control></document></rvxml></step>"
    "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
    "<controller><display step=\"Q\"/></controller></zyn>";

// A document showing one timeline TL given as Element, beside an array A
// whose second item cannot be evaluated (it holds NaN) and a collection SELF
// whose value cannot be computed (its condition reads itself).
QByteArray showing(const QByteArray &Element)
{
    return "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
           "<var name=\"p\" type=\"int\"><constraint><incl><expr>250</expr></incl></constraint></var>"
           "<array name=\"A\"><data expr=\"1\"/><data expr=\"~nosuch\"/><data expr=\"3\"/></array>"
           "<formula name=\"F1\"><expr>11</expr></formula>"
           "<collection name=\"SELF\" conditional=\"yes\" defobj=\"F1\"><object name=\"F1\" cond=\"~SELF = 22\"/>"
           "</collection>"
        + Element
        + "</objects><windows><window name=\"main\">"
          "<step name=\"Q\"><rvxml><document><text>Cash: </text><control>TL</control></document></rvxml></step>"
          "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
          "<controller><display step=\"Q\"/></controller></zyn>";
}

TZynTimelineControl *timelineControl(QWidget &host)
{
    for (QWidget *w : host.findChildren<QWidget *>())
        if (auto *c = dynamic_cast<TZynTimelineControl *>(w))
            return c;
    return nullptr;
}

std::unique_ptr<TZynTimeline> loaded(const QByteArray &element, TZynProblem *problem = nullptr)
{
    auto timeline = std::make_unique<TZynTimeline>(nullptr);
    timeline->SetProblem(problem);
    XmlDocument doc = XmlParser().parse(element);
    timeline->Clear();
    timeline->LoadFromXML(doc.documentElement());
    return timeline;
}

QString written(TZynTimeline &timeline)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(timeline.TypeName);
    timeline.SaveToXML(root);
    return root.toXml();
}

std::vector<int> rowLengths(const TZynTimeline &timeline)
{
    std::vector<int> lengths;
    for (const QStringList &row : timeline.Cells())
        lengths.push_back(int(row.size()));
    return lengths;
}

} // namespace

TEST(Timeline, ElementReadAndWritten)
{
    TZynTimeline defaults(nullptr);
    EXPECT_EQ(defaults.TypeName, QStringLiteral("Timeline"));
    EXPECT_EQ(rowLengths(defaults), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(written(defaults),
              QStringLiteral("<Timeline basewidth=\"60\" gap=\"4\" datarows=\"3\" datacols=\"5\">"
                             "<periods label=\"\"><data value=\"\"/><data value=\"\"/><data value=\"\"/><data value=\"\"/>"
                             "</periods><dataseries label=\"\"><data value=\"\"/><data value=\"\"/><data value=\"\"/>"
                             "<data value=\"\"/></dataseries><dataseries label=\"\"><data value=\"\"/><data value=\"\"/>"
                             "<data value=\"\"/><data value=\"\"/></dataseries></Timeline>"))
        << "the four attributes always";

    struct Case {
        const char *what;
        QByteArray element;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {"seven periods lengthen row 0", "<timeline datacols=\"5\"><periods label=\"t\"><data value=\"1\"/>"
         "<data value=\"2\"/><data value=\"3\"/><data value=\"4\"/><data value=\"5\"/><data value=\"6\"/>"
         "<data value=\"7\"/></periods></timeline>", {8, 5, 5}},
        {"more series than rows add rows as long as they need", "<TIMELINE datarows=\"3\"><dataseries label=\"a\"/>"
         "<dataseries label=\"b\"/><dataseries label=\"c\"><data value=\"1\"/></dataseries>"
         "<dataseries label=\"d\"/></TIMELINE>", {5, 5, 5, 2, 1}},
        {"sizes below 1 keep a label cell", "<Timeline datarows=\"0\" datacols=\"-4\"/>", {1}},
        {"other children are ignored", "<Timeline datarows=\"1\" datacols=\"2\"><other/><periods label=\"x\">"
         "<note/><data value=\"1\"/></periods></Timeline>", {2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowLengths(*loaded(c.element)), c.lengths) << c.what;

    const auto seven = loaded(cases[0].element);
    EXPECT_EQ(seven->Cells()[0], (QStringList{"t", "1", "2", "3", "4", "5", "6", "7"}));
    // Written and read again, the same.
    const QString text = written(*seven);
    const auto again = loaded(text.toUtf8());
    EXPECT_EQ(again->Cells(), seven->Cells());
    EXPECT_EQ(written(*again), text);
}

TEST(Timeline, HostileSizesAreCappedWithAWarning)
{
    ShownProblem shown;
    shown.load("<zyn><objects/><windows/></zyn>");
    const auto big = loaded("<Timeline datarows=\"5000000\" datacols=\"300\"/>", &shown.problem);
    EXPECT_LE(int(big->Cells().size()), 1000);
    qint64 cells = 0;
    for (const QStringList &row : big->Cells()) {
        EXPECT_LE(row.size(), 256);
        cells += row.size();
    }
    EXPECT_LE(cells, 20000);
    ASSERT_FALSE(shown.problem.Messages.isEmpty());
    EXPECT_TRUE(shown.problem.Messages.last().startsWith(QLatin1String("[Warning] Timeline")))
        << shown.problem.Messages.last().toStdString();
}

TEST(Timeline, CellsEvaluatedAndShown)
{
    ShownProblem shown;
    shown.load(timelineDocument);
    shown.host.show();
    shown.problem.ShowStep(QStringLiteral("Q"), QString(), true);
    auto &timeline = *dynamic_cast<TZynTimeline *>(shown.problem.FindObject(QStringLiteral("TL")));
    EXPECT_TRUE(timeline.IsOutputObject());
    const TZynTimelineCells cells = timeline.EvaluateCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], (QStringList{"Year", "0", "", "2", "3"}));
    // The reference shows its value; the array spreads over two periods and
    // moves the sum, which shows as written, one period on.
    EXPECT_EQ(cells[1], (QStringList{"Flow", "250", "100", "150", "1+2", ""})) << "the empty last cell, moved beyond the periods";

    TZynTimelineControl *control = nullptr;
    for (QWidget *w : shown.host.findChildren<QWidget *>())
        if (auto *c = dynamic_cast<TZynTimelineControl *>(w))
            control = c;
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(control->RowCount(), 3);
    EXPECT_EQ(control->ColCount(), 5);
    EXPECT_EQ(control->CellText(1, 1), QString()) << "the axis row";
    EXPECT_EQ(control->CellText(2, 2), QStringLiteral("100"));
    // Column 0 as wide as its widest text, the others the base width; rows
    // as tall as their tallest cell and the gap.
    const std::vector<int> &widths = control->ColWidths();
    ASSERT_EQ(widths.size(), 5u);
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(std::vector<int>(widths.begin() + 1, widths.end()), (std::vector<int>{50, 50, 50, 50}));
    const std::vector<int> &heights = control->RowHeights();
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_EQ(heights[1], heights[0]) << "an empty row is measured as \"0\"";
    EXPECT_EQ(control->width(), widths[0] + 200);
    EXPECT_EQ(control->height(), heights[0] + heights[1] + heights[2]);

    // The axis by pixels: half an axis in the first and last data columns,
    // dashed without a tick under the empty period 2.
    const QImage image = control->grab().toImage();
    const int y1 = heights[0] + 6 / 2;
    const int y = (y1 + y1 + heights[1] - 6) / 2;
    auto dark = [&](int x, int yy) { return qGray(image.pixel(x, yy)) < 128; };
    const int col1 = widths[0], col2 = col1 + 50, col4 = col1 + 150;
    EXPECT_FALSE(dark(col1 + 10, y)) << "the first period: nothing left of the centre";
    EXPECT_TRUE(dark(col1 + 35, y - 1) && dark(col1 + 35, y) && dark(col1 + 35, y + 1));
    EXPECT_TRUE(dark(col1 + 25, y1 + 1)) << "a tick at the centre";
    EXPECT_FALSE(dark(col2 + 25, y1 + 1)) << "no tick under an empty period";
    int gaps = 0;
    for (int x = col2; x < col2 + 50; ++x)
        gaps += dark(x, y) ? 0 : 1;
    EXPECT_GT(gaps, 5) << "dashed";
    EXPECT_TRUE(dark(col4 + 10, y));
    EXPECT_FALSE(dark(col4 + 40, y)) << "the last period: nothing right of the centre";
}

TEST(Timeline, EvaluatedCellsAsATable)
{
    struct Case {
        const char *what;
        QByteArray data; // the "data" children of one series
        QStringList shown; // the evaluated row after its label
    };
    const Case cases[] = {
        {"a reference shows the value", "<data value='~p'/>", {"250"}},
        {"a sum shows its text", "<data value='1+2'/>", {"1+2"}},
        {"a blank cell stays blank", "<data value=''/>", {""}},
        {"an array fills three columns and moves the next cell",
         "<data value='FillArray(3, 7, 1)'/><data value='~p'/>", {"7", "8", "9", "250"}},
        {"a NaN element is an empty cell", "<data value='~A'/><data value='5'/>", {"1", "", "3", "5"}},
        {"an empty array leaves its column empty", "<data value='FillArray(0, 1, 1)'/><data value='4'/>", {"", "4"}},
        {"text that does not parse, references filled in", "<data value='~p +'/>", {"250 +"}},
        {"text that is no expression at all", "<data value='net cash'/>", {"net cash"}},
        {"a reference that cannot be filled in stays as written", "<data value='~SELF'/>", {"~SELF"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShownProblem shown;
        shown.load(showing("<Timeline name='TL' datarows='2' datacols='2'><periods label='t'><data value='1'/>"
                           "</periods><dataseries label='s'>" + c.data + "</dataseries></Timeline>"));
        shown.host.show();
        shown.problem.ShowStep(QStringLiteral("Q"), QString(), true);
        auto *timeline = dynamic_cast<TZynTimeline *>(shown.problem.FindObject(QStringLiteral("TL")));
        ASSERT_NE(timeline, nullptr);
        const TZynTimelineCells cells = timeline->EvaluateCells();
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[1].mid(1), c.shown);
        EXPECT_EQ(cells[1].value(0), QStringLiteral("s"));
        // The grid shows as many columns as the periods row has cells.
        TZynTimelineControl *control = timelineControl(shown.host);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->ColCount(), 2);
        EXPECT_EQ(control->CellText(1, 2), c.shown.value(0));
    }
}

TEST(Timeline, LayoutNumbersWithTheFakeFont)
{
    ShownProblem shown;
    shown.load(showing("<Timeline name='TL' basewidth='40' gap='8' datarows='3' datacols='4'>"
                       "<periods label=''><data value='1'/><data value=''/><data value='3'/></periods>"
                       "<dataseries label='Costs'><data value='@DIV{1;2}'/></dataseries>"
                       "<dataseries label=''/></Timeline>"));
    shown.host.show();
    shown.problem.ShowStep(QStringLiteral("Q"), QString(), true);
    TZynTimelineControl *control = timelineControl(shown.host);
    ASSERT_NE(control, nullptr);

    // Every text measured as the control measures it: markup through an
    // equation document with the problem's fake font, an empty text as "0",
    // markup that does not parse as plain text.
    const QFont qf = control->font();
    const Font font(qf.family(), qf.pointSize() > 0 ? qf.pointSize() : 12);
    FakeFontMetrics &fake = shown.metrics;
    auto measure = [&](const QString &text) {
        const QString t = text.isEmpty() ? QStringLiteral("0") : text;
        TKivEqDocument doc;
        doc.SetFontMetricsSource(&fake);
        doc.SetFont(font);
        try {
            doc.SetText(t);
            return QSize(doc.GetWidth(), doc.GetHeight());
        } catch (const TarnwellError &) {
            return fake.TextExtent(font, t);
        }
    };
    const QSize zero = measure(QString()), costs = measure(QStringLiteral("Costs")),
                half = measure(QStringLiteral("@DIV{1;2}"));
    ASSERT_GT(zero.height(), 0);
    ASSERT_GT(costs.width(), zero.width());

    EXPECT_EQ(control->ColWidths(), (std::vector<int>{costs.width(), 40, 40, 40}));
    const int digitRow = zero.height() + 8;
    EXPECT_EQ(control->RowHeights(),
              (std::vector<int>{digitRow, digitRow, std::max(costs.height(), half.height()) + 8, digitRow}))
        << "periods, axis, the series, the empty series";
    EXPECT_EQ(control->size(), QSize(costs.width() + 120, 3 * digitRow + std::max(costs.height(), half.height()) + 8));

    // The axis row, pixel by pixel: three lines at its middle, half axes
    // from the first centre and to the last, a tick over the whole row less
    // the gap under every period that has a label, none under the empty one.
    const QImage image = control->grab().toImage();
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const int top = digitRow, y1 = top + 8 / 2, y2 = y1 + digitRow - 8, y = (y1 + y2) / 2;
    const int l1 = costs.width(), c1 = l1 + 20, c2 = l1 + 60, c3 = l1 + 100, r3 = l1 + 120;
    for (int dy : {-1, 0, 1}) {
        EXPECT_FALSE(dark(c1 - 1, y + dy)) << "left of the first centre";
        EXPECT_TRUE(dark(c1, y + dy));
        EXPECT_TRUE(dark(c3 - 1, y + dy));
        EXPECT_FALSE(dark(c3 + 1, y + dy)) << "right of the last centre";
    }
    for (int x = c1 + 1; x < c3; ++x)
        EXPECT_FALSE(dark(x, y - 2) || dark(x, y + 2)) << "three lines only, at " << x;
    int gaps = 0;
    for (int x = l1 + 40; x < l1 + 80; ++x)
        gaps += dark(x, y) ? 0 : 1;
    EXPECT_GT(gaps, 5) << "dashed under the empty period";
    for (int x = l1 + 1; x < l1 + 40; ++x)
        EXPECT_TRUE(dark(x, y) || x < c1) << "solid under period 1: " << x;
    // The ticks: from y1 to just above y2 at the centres of labelled periods.
    for (int c : {c1, c3}) {
        EXPECT_FALSE(dark(c, y1 - 1));
        EXPECT_TRUE(dark(c, y1));
        EXPECT_TRUE(dark(c, y2 - 1));
        EXPECT_FALSE(dark(c, y2 + 1));
    }
    EXPECT_FALSE(dark(c2, y1)) << "no tick under the empty period";
    EXPECT_FALSE(dark(r3 - 1, y)) << "nothing right of the last centre";
}

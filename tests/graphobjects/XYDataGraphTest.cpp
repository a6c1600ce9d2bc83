// The "datagraph" child of an XY graph on a problem built through the
// composition root: its series read and written, when it counts, and the
// window's choices.

#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphobjects/ZynXYGraph.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TZynXYGraph *loadGraph(TZynProblem &p, const QByteArray &children)
{
    ZynPlayerSetup::SetupProblem(p);
    p.AssignStyleSheet(hostStyleSheet());
    QByteArray doc = "<zyn><objects><xygraph name=\"G\">" + children + "</xygraph></objects></zyn>";
    QBuffer buffer(&doc);
    buffer.open(QIODevice::ReadOnly);
    p.LoadFromStream(buffer);
    return dynamic_cast<TZynXYGraph *>(p.FindObject(QStringLiteral("G")));
}

} // namespace

TEST(XYDataGraph, AnXSeriesWithoutArrayIsEmptyAndNotWritten)
{
    for (const char *children : {"<datagraph><xseries min=\"1\"/></datagraph>", "<datagraph/>",
                                 "<datagraph numbersets=\"2\"><XSERIES arrayname=\"  \"/></datagraph>"}) {
        TZynProblem p;
        TZynXYGraph *g = loadGraph(p, children);
        ASSERT_NE(g, nullptr) << children;
        EXPECT_FALSE(g->HasDataGraph()) << children;
        EXPECT_FALSE(writtenElement(*g).contains(QStringLiteral("datagraph"))) << children;
    }
}

TEST(XYDataGraph, SeriesAreReadInOrderAndTheWindowChoosesAmongThem)
{
    TZynProblem p;
    TZynXYGraph *g = loadGraph(p, "<datagraph numbersets=\"x\"><YSeries arrayname=\"A\" max=\"10\"/>"
                                  "<xseries arrayname=\"T\"/><yseries arrayname=\"B\" inc=\"2.5\"/>"
                                  "<xseries arrayname=\"ignored\"/></datagraph>");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->HasDataGraph());
    TZynDataGraph &d = g->GetDataGraph();
    EXPECT_EQ(d.NumberSets, 5);
    EXPECT_EQ(d.XSeries.ArrayName, "T");
    ASSERT_EQ(d.YSeriesCount(), 2);
    EXPECT_EQ(d.YSeriesAt(0)->Max, 10);
    EXPECT_EQ(d.YSeriesAt(1)->Inc, 2.5);
    EXPECT_EQ(writtenElement(*g).count(QStringLiteral("<YSeries")), 2);

    d.SelectSeries(1, 1);
    d.SelectSeries(7, 0); // no such series: nothing
    EXPECT_FALSE(d.YSeriesAt(0)->Shown);
    EXPECT_TRUE(d.YSeriesAt(1)->Shown);
    EXPECT_EQ(d.YSeriesAt(1)->Axis, 1);
    d.ClearSelection();
    EXPECT_FALSE(d.YSeriesAt(1)->Shown);
    EXPECT_EQ(d.YSeriesAt(1)->Axis, 0);
    // The choices are the window's: they are not written.
    EXPECT_FALSE(writtenElement(*g).contains(QStringLiteral("shown"), Qt::CaseInsensitive));
}

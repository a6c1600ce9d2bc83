// The end of a problem that ends in a graph, scrolled to the end as the
// student scrolls: the graph, its lowest tick labels included, stands clear
// of the problem area's bottom edge, with a band of paper below it.
#include "HostedExample.h"

#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"

#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// How many rows at the bottom of the problem area's viewport hold nothing
// but the paper's colour (the colour of its left margin).
int paperRowsAtTheBottom(RichView &View)
{
    const QImage shot = View.viewport()->grab().toImage();
    const QRgb paper = shot.pixel(1, shot.height() - 1);
    int rows = 0;
    for (int y = shot.height() - 1; y >= 0; --y, ++rows)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != paper)
                return rows;
    return rows;
}

} // namespace

TEST(ProblemAreaEnd, TheLastGraphStandsClearOfTheBottomEdge)
{
    for (const char *example : {"xy-graph-tour.xml", "graph-explorer.xml"}) {
        HostedExample t(QLatin1String(example), 5);
        ASSERT_TRUE(t.p.Messages.isEmpty()) << example;
        // A screen's worth of problem area, shorter than the problem.
        t.host.resize(700, 500);
        t.host.show();
        t.p.Display(&t.host);
        TZynFramePanel *panel = t.p.LayoutManager->GetFrame(0)->FramePanel();
        ASSERT_NE(panel, nullptr) << example;
        RichView &view = panel->View();
        // The problem is longer than the area: it scrolls.
        ASSERT_GT(view.verticalScrollBar()->maximum(), 0) << example;
        view.scrollTo(view.verticalScrollBar()->maximum());
        keepPicture(view.viewport()->grab().toImage(), QStringLiteral("end-of-%1.png").arg(QLatin1String(example)));
        EXPECT_GE(paperRowsAtTheBottom(view), 6) << example;
    }
}

// Mouse and scroll bars: line sizing, column dragging, range selection with
// its timer, the wheel, and the thumb scale.
#include "GridTestSupport.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Columns start 64 pixels wide and rows 24 high, with a one-pixel line after each, so column n
// starts at 65n and row n at 25n. The pixel positions in the tests rest on these sizes.
class GridMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 500, 250);
        g.SetColCount(6);
        g.SetRowCount(8);
        showAndFocus(g);
    }
    // Qt delivers a scroll area's mouse events to its viewport, so the tests aim there and use
    // viewport coordinates.
    QWidget *vp() const { return g.viewport(); }
    TestGrid g;
};

void wheel(QWidget *w, QPoint at, int delta)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so callers can check counters and positions
    // straight away.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(GridMouse, ColumnSizingNeverBelowTwoPixels)
{
    g.SetOptions(g.Options() | goColSizing);
    // Column 1 ends at 129: the sizing zone runs from 126 to 133.
    QTest::mouseMove(vp(), {131, 10});
    EXPECT_EQ(vp()->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(vp(), {100, 10});
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);
    struct Case {
        int releaseX;
        int width;
    };
    // Press and release are both shifted by one pixel past the edge, so the new width is releaseX
    // minus the column's left side, 65. 67 gives 2 and 105 gives 40; 66 and 65 would give 1 and 0,
    // which are refused and leave 64.
    for (Case c : {Case{66, 64}, Case{65, 64}, Case{67, 2}, Case{105, 40}}) {
        const int end = g.CellRect(1, 0).Right;
        QTest::mousePress(vp(), Qt::LeftButton, {}, {end + 1, 10});
        EXPECT_EQ(g.GridState(), gsColSizing);
        EXPECT_FALSE(g.TimerRunning());
        QTest::mouseMove(vp(), {c.releaseX + 1, 10});
        QTest::mouseRelease(vp(), Qt::LeftButton, {}, {c.releaseX + 1, 10});
        EXPECT_EQ(g.GridState(), gsNormal);
        EXPECT_EQ(g.ColWidths(1), c.width) << c.releaseX;
        g.SetColWidths(1, 64);
    }
    // Row sizing in the fixed column.
    g.SetOptions(g.Options() | goRowSizing);
    // The line below row 2 lies at y = 74; dragging it 10 pixels down turns the height 24 into 34.
    QTest::mousePress(vp(), Qt::LeftButton, {}, {10, 74});
    EXPECT_EQ(g.GridState(), gsRowSizing);
    QTest::mouseMove(vp(), {10, 84});
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, {10, 84});
    EXPECT_EQ(g.RowHeights(2), 34);
}

TEST_F(GridMouse, ColumnDragMovesWidthsAndTheCurrentCell)
{
    g.SetOptions(g.Options() | goColMoving);
    g.SetColWidths(1, 30);
    g.FocusCell(2, 2, true);
    std::vector<std::pair<int, int>> moved;
    g.OnColumnMoved = [&](TKivCustomGrid &, int from, int to) { moved.push_back({from, to}); };
    QTest::mousePress(vp(), Qt::LeftButton, {}, {80, 10});
    EXPECT_EQ(g.GridState(), gsColMoving);
    EXPECT_TRUE(g.TimerRunning());
    QTest::mouseMove(vp(), {190, 10}, 10); // over column 3
    EXPECT_EQ(g.MovePos(), 3);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, {190, 10});
    EXPECT_FALSE(g.TimerRunning());
    EXPECT_EQ(g.GridState(), gsNormal);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
    // The order 0,1,2,3 has become 0,2,3,1: the narrow column now stands at index 3, and the old
    // column 2, which held the current cell, at index 1.
    EXPECT_EQ(g.ColWidths(3), 30);
    EXPECT_EQ(g.ColWidths(1), 64);
    EXPECT_EQ(g.Col(), 1); // column 2 moved one step toward the old side of column 1
}

TEST_F(GridMouse, SelectingRunsTheTimer)
{
    QTest::mousePress(vp(), Qt::LeftButton, {}, centerOf(g.CellRect(2, 2)));
    EXPECT_EQ(g.GridState(), gsSelecting);
    EXPECT_TRUE(g.TimerRunning());
    QTest::mouseMove(vp(), centerOf(g.CellRect(3, 4)));
    EXPECT_EQ(g.Selection(), (TGridRect{2, 2, 3, 4}));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, centerOf(g.CellRect(3, 4)));
    EXPECT_FALSE(g.TimerRunning());
    // The pressed cell stays current while the anchor follows the pointer, so here the anchor is
    // the moving end of the range.
    EXPECT_EQ(g.Current(), (TGridCoord{2, 2}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{3, 4}));
    // Held below the last full row, the timer extends the range row by row.
    QTest::mousePress(vp(), Qt::LeftButton, {}, centerOf(g.CellRect(2, 2)));
    QTest::mouseMove(vp(), {150, 240});
    // The eight rows end at y = 200, so 240 is below row 7. No further mouse move is sent:
    // qWaitFor runs the event loop, and the timer has to bring the anchor down within three
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.Anchor().Y == 7; }, 3000));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, {150, 240});
    EXPECT_FALSE(g.TimerRunning());
}

TEST_F(GridMouse, WheelMovesNothingByItself)
{
    g.SetRowCount(100);
    g.SetOptions(g.Options() | goEditing);
    g.FocusCell(2, 3, true);
    int downs = 0, ups = 0;
    g.OnMouseWheelDown = [&](TKivCustomGrid &, Qt::KeyboardModifiers, QPoint, bool &) { ++downs; };
    g.OnMouseWheelUp = [&](TKivCustomGrid &, Qt::KeyboardModifiers, QPoint, bool &) { ++ups; };
    wheel(vp(), {100, 100}, -120);
    wheel(vp(), {100, 100}, 120);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 3}));
    EXPECT_EQ(g.TopLeft(), (TGridCoord{1, 1}));
    g.ShowEditor();
    wheel(g.InplaceEdit(), {5, 5}, -120);
    // The second turn down was sent to the editor, so its wheel events have to reach the grid's
    // handler too.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(g.TopLeft(), (TGridCoord{1, 1}));
}

TEST(GridScrollBars, ThumbScaleAndVisibility)
{
    TestGrid g;
    g.SetColCount(4);
    g.SetRowCount(50);
    g.resize(300, 200);
    showAndFocus(g);
    QScrollBar *v = g.verticalScrollBar();
    QScrollBar *h = g.horizontalScrollBar();
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(h->isVisible()); // every column fits
    EXPECT_EQ(v->minimum(), 0);
    EXPECT_EQ(v->maximum(), 127);
    TGridDrawInfo info;
    g.CalcDrawInfo(info);
    // This is the top row when the view is scrolled to its end; info has to be filled by
    // CalcDrawInfo first.
    const int maxTop = g.CalcMaxTopLeft({3, 49}, info).Y;
    v->setSliderPosition(127);
    EXPECT_EQ(g.TopRow(), maxTop);
    EXPECT_EQ(v->value(), 127);
    v->setSliderPosition(0);
    EXPECT_EQ(g.TopRow(), 1);
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.TopRow(), 2);
    // The range 0 to 127 is spread over the top rows 1 to maxTop, so one step from the top gives
    // 127 / (maxTop - 1), rounded. A maxTop of 44 would give 2.95, thus 3.
    EXPECT_EQ(v->value(), int(std::nearbyint(127.0 / (maxTop - 1))));
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(g.TopRow(), maxTop);
    // The keyboard moves the bar with the view.
    g.FocusCell(2, 45, true);
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(v->value(), 0);
    // Widening the columns brings the horizontal bar.
    g.SetDefaultColWidth(120);
    QApplication::processEvents();
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->maximum(), 127);
    // Fewer rows than the window holds: no vertical bar.
    g.SetRowCount(3);
    QApplication::processEvents();
    EXPECT_FALSE(v->isVisible());
}

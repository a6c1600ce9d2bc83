// Model and geometry of the grid: defaults, counts and their errors, extent
// lists, column spans in cell rectangles and hit tests.
#include "GridTestSupport.h"

#include "platform/FontMetrics.h"

#include <QScrollBar>
#include <climits>

namespace {

// Checks the grid's model and pixel arithmetic: counts, fixed lines, column and row extents,
// spans, hit tests, selection and scroll limits. Refused operations go through this helper, which
// runs the call and returns the message of a TKivGridError, or "(no error)" when nothing is
// thrown; other exceptions pass through and fail the test. The model tests work on a grid that is
// not shown, while the geometry tests need an exposed window of known size. Most expected pixels
// follow from 64-pixel columns and 24-pixel rows, each followed by a 1-pixel line.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TKivGridError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(GridModel, Defaults)
{
    TestGrid g;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.DefaultRowHeight(), 24);
    // Five columns of 64 and five rows of 24; the grid lines are not counted in the default size.
    EXPECT_EQ(g.size(), QSize(320, 120));
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.Options(), TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect));
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{1, 1}));
    EXPECT_EQ(g.TopLeft(), (TGridCoord{1, 1}));
    EXPECT_EQ(g.Color(), clWindow);
    EXPECT_EQ(g.FixedColor(), clBtnFace);
    EXPECT_EQ(g.FrameWidth(), 0);
    EXPECT_EQ(g.InplaceCol(), -1);
    EXPECT_FALSE(g.HasColWidths());
    EXPECT_FALSE(g.HasRowHeights());
}

TEST(GridModel, CountsAndFixedLines)
{
    TestGrid g;
    g.SetColCount(0);
    // A count below one is raised to one. The fixed count must stay below it, so the fixed column
    // goes to 0, and asking for one again fails because 1 is not less than 1.
    EXPECT_EQ(g.ColCount(), 1);
    EXPECT_EQ(g.FixedCols(), 0);
    EXPECT_EQ(errorOf([&] { g.SetFixedCols(1); }), "Fixed column count must be less than column count");
    EXPECT_EQ(g.FixedCols(), 0);
    g.SetRowCount(-4);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.FixedRows(), 0);
    // Shrinking pulls the current cell and the anchor in.
    TestGrid h;
    h.SetColCount(10);
    h.SetRowCount(10);
    h.FocusCell(8, 7, true);
    h.SetColCount(4);
    // Column 8 no longer exists among four columns and becomes 3, the last one; row 7 is
    // untouched.
    EXPECT_EQ(h.Current(), (TGridCoord{3, 7}));
    EXPECT_EQ(h.Anchor(), (TGridCoord{3, 7}));
}

TEST(GridModel, ErrorsLeaveTheStateAsItWas)
{
    TestGrid g;
    struct Case {
        const char *what;
        std::function<void()> op;
        QString message;
    };
    // Valid lines are 0 to 4 here. A fixed count equal to the line count is refused with its own
    // message, as at least one line has to scroll.
    const std::vector<Case> cases = {
        {"negative fixed columns", [&] { g.SetFixedCols(-1); }, "Grid index out of range"},
        {"fixed columns = count", [&] { g.SetFixedCols(5); }, "Fixed column count must be less than column count"},
        {"fixed rows = count", [&] { g.SetFixedRows(5); }, "Fixed row count must be less than row count"},
        {"width beyond the count", [&] { g.SetColWidths(5, 10); }, "Grid index out of range"},
        {"negative width index", [&] { g.SetColWidths(-1, 10); }, "Grid index out of range"},
        {"height beyond the count", [&] { g.SetRowHeights(7, 10); }, "Grid index out of range"},
        {"current cell outside", [&] { g.MoveCurrent(5, 1, true, true); }, "Grid index out of range"},
        {"current cell negative", [&] { g.MoveCurrent(1, -1, true, true); }, "Grid index out of range"},
        {"moving a missing column", [&] { g.MoveColumn(1, 9); }, "Grid index out of range"},
    };
    // The cases share one grid, so a partial change left by a failed call would show up in its own
    // checks or in a later case.
    for (const Case &c : cases) {
        EXPECT_EQ(errorOf(c.op), c.message) << c.what;
        EXPECT_EQ(g.ColCount(), 5) << c.what;
        EXPECT_EQ(g.FixedCols(), 1) << c.what;
        EXPECT_EQ(g.Current(), (TGridCoord{1, 1})) << c.what;
        EXPECT_FALSE(g.HasColWidths()) << c.what;
        EXPECT_FALSE(g.HasRowHeights()) << c.what;
    }
}

TEST(GridModel, ExtentListLimits)
{
    TGridExtents e;
    e.Create(3, 10);
    // Both deletions ask for more lines than lie before the given index: one before 0, then four
    // before 3.
    EXPECT_EQ(errorOf([&] { e.Change(0, -1, 10); }), "Too many rows or columns deleted");
    EXPECT_EQ(errorOf([&] { e.Change(3, -4, 10); }), "Too many rows or columns deleted");
    EXPECT_EQ(errorOf([&] { e.Change(4, 1, 10); }), "Grid index out of range");
    // Index 3 equals the count and is still a valid place to insert, so this call fails on the
    // size and not on the index.
    EXPECT_EQ(errorOf([&] { e.Change(3, TGridExtents::MaxCount, 10); }), "Grid too large for operation");
    EXPECT_EQ(e.Count(), 3);
    e.Set(0, 1);
    e.Set(1, 2);
    e.Set(2, 3);
    // The moved entry is taken out and put in at its new place: 1, 2, 3 becomes 2, 3, 1.
    e.Move(0, 2);
    EXPECT_EQ((std::vector<int>{e.Get(0, 0), e.Get(1, 0), e.Get(2, 0)}), (std::vector<int>{2, 3, 1}));
    // Two entries of 9 go in before index 1, giving 2, 9, 9, 3, 1; the old entry 3 is now at index
    // 3.
    e.Change(1, 2, 9);
    EXPECT_EQ(e.Count(), 5);
    EXPECT_EQ(e.Get(1, 0), 9);
    EXPECT_EQ(e.Get(3, 0), 3);

    // A size the lists cannot hold fails before anything is allocated, and
    // the grid keeps its old size.
    TestGrid g;
    // One deviating width makes the grid keep a width list, and only then does the list's limit
    // apply to the column count.
    g.SetColWidths(2, 40);
    EXPECT_EQ(errorOf([&] { g.SetColCount(TGridExtents::MaxCount + 1); }), "Grid too large for operation");
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.ColWidths(2), 40);
    // Without a list, huge counts are fine until a line deviates.
    TestGrid h;
    h.SetRowCount(200000000);
    EXPECT_EQ(h.RowCount(), 200000000);
    // A single deviating height would need a list for 200 million rows, so the write fails and no
    // list is left behind.
    EXPECT_EQ(errorOf([&] { h.SetRowHeights(3, 10); }), "Grid too large for operation");
    EXPECT_FALSE(h.HasRowHeights());
}

TEST(GridModel, ExtentReadsAndWrites)
{
    TestGrid g;
    // Reading a width outside the grid gives the default, unlike writing one, which raises an
    // error.
    EXPECT_EQ(g.ColWidths(9), 64);
    EXPECT_EQ(g.ColWidths(-3), 64);
    g.SetColWidths(2, 40);
    EXPECT_TRUE(g.HasColWidths());
    EXPECT_EQ(g.ColWidths(2), 40);
    EXPECT_EQ(g.ColWidths(3), 64);
    EXPECT_EQ(g.ColWidths(9), 64);
    g.SetColCount(7);
    EXPECT_EQ(g.ColWidths(6), 64);
    // A new default discards the individual widths, so column 2 goes from 40 to 50.
    g.SetDefaultColWidth(50);
    EXPECT_FALSE(g.HasColWidths());
    EXPECT_EQ(g.ColWidths(2), 50);
    g.SetRowHeights(1, 30);
    g.SetDefaultRowHeight(18);
    EXPECT_FALSE(g.HasRowHeights());
    EXPECT_EQ(g.RowHeights(1), 18);
}

// Six columns and five rows end at 390 by 125 pixels, which leaves empty space in the 600 by 300
// client area for the misses. The first span covers columns 1 to 3 in row 2; the second is cut to
// columns 4 and 5 in row 1.
class GridGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 600, 300);
        g.SetColCount(6);
        g.SetRowCount(5);
        g.Spans[{1, 2}] = 3;
        g.Spans[{4, 1}] = 100; // reaches past the last column
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    TestGrid g;
};

TEST_F(GridGeometry, SpanningCellRectangles)
{
    // Columns start every 65 pixels (64 + the grid line), rows every 25.
    EXPECT_EQ(g.CellRect(1, 1), (TRect{65, 25, 129, 49}));
    // Three columns and the two lines between them: 65 + 3 * 64 + 2 = 259. The cut span ends at
    // 260 + 64 + 1 + 64 = 389.
    EXPECT_EQ(g.CellRect(1, 2), (TRect{65, 50, 259, 74}));
    EXPECT_EQ(g.CellRect(4, 1), (TRect{260, 25, 389, 49}));
    // The right column lies before the left one, so the box is empty.
    EXPECT_EQ(g.BoxRect(2, 3, 1, 3), TRect{});
}

TEST_F(GridGeometry, HitTestsResolveToTheSpanningCell)
{
    struct Case {
        QPoint at;
        TGridCoord cell;
    };
    // A grid line belongs to the cell before it: x = 259 still hits the span and (64, 24) still
    // hits the corner cell. The same x = 140 gives column 1 in row 2, where the span covers column
    // 2, but column 2 in row 3.
    const Case cases[] = {
        {{70, 60}, {1, 2}},  {{140, 60}, {1, 2}},  {{258, 60}, {1, 2}}, {{259, 60}, {1, 2}},
        {{140, 85}, {2, 3}}, {{300, 30}, {4, 1}},  {{380, 30}, {4, 1}}, {{10, 10}, {0, 0}},
        {{64, 24}, {0, 0}},  {{65, 25}, {1, 1}},   {{500, 10}, {-1, -1}}, {{10, 290}, {-1, -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.MouseCoord(c.at.x(), c.at.y()), c.cell) << c.at.x() << "," << c.at.y();
    int col, row;
    g.MouseToCell(140, 60, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
}

TEST_F(GridGeometry, VisibleCountsAndMaximumTopLeft)
{
    g.SetRowCount(40);
    TGridDrawInfo info;
    g.CalcDrawInfo(info);
    EXPECT_EQ(info.Vert.FixedBoundary, 25);
    // Below the 25-pixel header, 275 pixels hold exactly 11 rows of 25.
    EXPECT_EQ(info.Vert.LastFullVisibleCell, 11); // rows 1..11 fit in 300 pixels
    EXPECT_EQ(g.VisibleRowCount(), 11);
    EXPECT_EQ(g.VisibleColCount(), 5);
    // The smallest first row that still shows row 39 completely.
    EXPECT_EQ(g.CalcMaxTopLeft({5, 39}, info).Y, 29);
}

TEST_F(GridGeometry, SelectionAndRefusedMoves)
{
    g.OnSelectCell = [](TKivCustomGrid &, int col, int row, bool &can) { can = !(col == 3 && row == 3); };
    g.FocusCell(2, 2, true);
    g.FocusCell(3, 3, true);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 2}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{2, 2}));
    EXPECT_EQ(g.TopLeft(), (TGridCoord{1, 1}));
    // A selection of -1 leaves the grid without a current cell.
    g.SetSelection({-1, -1, -1, -1});
    EXPECT_EQ(g.Col(), -1);
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(g.Selection(), (TGridRect{-1, -1, -1, -1}));
    g.SetSelection({3, 1, 2, 4}); // stored as given
    // The first corner becomes the anchor and the second the current cell; only the rectangle read
    // back has its sides put in order.
    EXPECT_EQ(g.Selection(), (TGridRect{2, 1, 3, 4}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{3, 1}));
    EXPECT_EQ(g.Current(), (TGridCoord{2, 4}));
}

TEST_F(GridGeometry, MovingLinesFollowsTheMoveRule)
{
    std::vector<std::pair<int, int>> moved;
    g.OnColumnMoved = [&](TKivCustomGrid &, int from, int to) { moved.push_back({from, to}); };
    g.SetColWidths(1, 30);
    g.FocusCell(3, 2, true);
    // Column 1 goes to place 4 with its width, and columns 2 to 4 move one to the left, so the
    // current column 3 becomes 2.
    g.MoveColumn(1, 4);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(g.ColWidths(4), 30);
    EXPECT_EQ(g.ColWidths(1), 64);
    EXPECT_EQ(g.Col(), 2);
    // Moving back from 4 to 2 pushes columns 2 and 3 to the right, and the current column with
    // them.
    g.MoveColumn(4, 2);
    EXPECT_EQ(g.Col(), 3);
    // Here the current column is the one being moved, so it goes along to 5.
    g.MoveColumn(3, 5);
    EXPECT_EQ(g.Col(), 5);
    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 4);
}

TEST(GridLimits, HugeSpansAndCountsCostOnlyTheScreen)
{
    TestGrid g;
    makePlain(g, 400, 200);
    g.SetColCount(1000000);
    g.SetRowCount(1000000);
    g.Spans[{1, 2}] = INT_MAX;
    showAndFocus(g);
    // The span is cut at the client edge on screen and at the last column.
    EXPECT_EQ(g.CellRect(1, 2), (TRect{65, 50, 400, 74}));
    EXPECT_EQ(g.MouseCoord(390, 60), (TGridCoord{1, 2}));
    g.viewport()->grab();
    EXPECT_EQ(g.Drawn[CellKey(1, 2)].Left, 65);
    // The drawing hook gets the span's rectangle beyond the client edge, whereas CellRect cuts it
    // at 400.
    EXPECT_GT(g.Drawn[CellKey(1, 2)].Right, 400);
    g.FocusCell(1, 2, true);
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Current(), (TGridCoord{999999, 2}));
    // Beside the fixed column, 335 pixels hold five full columns of 65, so the last five are in
    // view. Likewise 175 pixels below the header hold seven full rows, hence the 6 further down.
    EXPECT_EQ(g.LeftCol(), 999999 - 4);
    QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{999999, 999999}));
    EXPECT_EQ(g.TopRow(), 999999 - 6);
    g.Drawn.clear();
    g.viewport()->grab();
    // The number of cells drawn must depend on the window and not on the million rows and columns.
    EXPECT_LT(g.Drawn.size(), 100u);
    EXPECT_EQ(g.MouseCoord(380, 190), (TGridCoord{999999, 999999}));
    // Extreme extents neither wrap nor hang.
    g.SetColWidths(999999, INT_MAX);
    g.SetRowHeights(999999, INT_MAX);
    g.viewport()->grab();
    EXPECT_EQ(g.CellRect(999999, 999999).Right, 400);
    EXPECT_EQ(g.MouseCoord(399, 199), (TGridCoord{999999, 999999}));
}

TEST(GridLimits, OneColumnScrollsByPixels)
{
    TestGrid g;
    g.SetColCount(1);
    g.SetRowCount(3);
    g.SetColWidths(0, 600);
    g.SetBorderStyle(bsNone);
    g.resize(300, 150);
    showAndFocus(g);
    QScrollBar *h = g.horizontalScrollBar();
    EXPECT_TRUE(h->isVisible());
    // With a single column there is no next column to scroll to, so the bar counts the pixels of
    // the column that do not fit.
    EXPECT_EQ(h->maximum(), 600 - g.viewport()->width());
    // One step is the width of a "0" in the grid's font, so it is measured here and not written as
    // a fixed number.
    const int step = g.Metrics().TextWidth(g.GridFont(), QStringLiteral("0"));
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.ColOffset(), step);
    EXPECT_EQ(h->value(), step);
    g.viewport()->grab();
    EXPECT_EQ(g.Drawn[CellKey(0, 1)].Left, -step);
    h->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(g.ColOffset(), 600 - g.viewport()->width());
    // The offset is already at its maximum, so another page must not push it further.
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g.ColOffset(), 600 - g.viewport()->width());
    h->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(g.ColOffset(), 0);
}

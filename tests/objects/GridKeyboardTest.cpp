// Keyboard navigation: spans, Tab with and without an owner target, page
// keys, Ctrl moves, clamping, range extension and a grid without a current
// cell. Keys are synthetic key events sent to the grid.
#include "GridTestSupport.h"

namespace {

// Sends single keys to a focused grid and checks the current cell, the anchor, the selection and
// the first visible row. The grid has 8 columns and 30 rows with one fixed line each way; its 300
// pixels hold 11 scrolling rows, and all columns fit. The selection hook refuses nothing: it only
// records in Asked the cells the grid asks about, so a test can check the requested target as well
// as the final cell. Two spans, one in the middle and one ending at the last column, make a step
// differ from plus or minus one.
class GridKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 600, 300);
        g.SetColCount(8);
        g.SetRowCount(30);
        g.SetOptions(g.Options() | goTabs);
        g.Spans[{2, 2}] = 3;   // covers columns 2..4
        g.Spans[{5, 3}] = 3;   // ends at the last column
        g.OnSelectCell = [this](TKivCustomGrid &, int col, int row, bool &) { Asked.push_back({col, row}); };
        showAndFocus(g);
    }
    TestGrid g;
    std::vector<CellKey> Asked;
};

// One row of the navigation table: starting at from, the key with its modifiers must end at to.
struct KeyCase {
    const char *what;
    TGridCoord from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TGridCoord to;
};

} // namespace

TEST_F(GridKeys, NavigationTable)
{
    // A step to the right starts from the end of the span: 2 + 3 = 5. A step to the left from 5
    // lands on column 4, which the span covers, and so resolves to its first column, 2.
    const KeyCase cases[] = {
        {"Right over a span", {2, 2}, Qt::Key_Right, {}, {5, 2}},
        {"Left into a span", {5, 2}, Qt::Key_Left, {}, {2, 2}},
        {"Down out of a span", {2, 2}, Qt::Key_Down, {}, {2, 3}},
        {"Up into a span", {3, 3}, Qt::Key_Up, {}, {2, 2}},
        {"Right from a span cut at the last column", {5, 3}, Qt::Key_Right, {}, {7, 3}},
        {"Left clamped at the fixed column", {1, 4}, Qt::Key_Left, {}, {1, 4}},
        {"Up clamped at the fixed row", {3, 1}, Qt::Key_Up, {}, {3, 1}},
        {"Home", {6, 4}, Qt::Key_Home, {}, {1, 4}},
        {"End", {1, 4}, Qt::Key_End, {}, {7, 4}},
        {"Ctrl+Home", {6, 9}, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {"Ctrl+End", {2, 5}, Qt::Key_End, Qt::ControlModifier, {7, 29}},
        {"Ctrl+Page Up goes to the top row", {3, 9}, Qt::Key_PageUp, Qt::ControlModifier, {3, 1}},
        {"Ctrl+Page Down goes to the last full row", {3, 4}, Qt::Key_PageDown, Qt::ControlModifier, {3, 11}},
        {"Tab", {3, 4}, Qt::Key_Tab, {}, {4, 4}},
        {"Tab over a span", {2, 2}, Qt::Key_Tab, {}, {5, 2}},
        {"Tab wraps to the next row", {7, 4}, Qt::Key_Tab, {}, {1, 5}},
        {"Tab on the last cell", {7, 29}, Qt::Key_Tab, {}, {1, 1}},
        {"Shift+Tab on the first cell", {1, 1}, Qt::Key_Tab, Qt::ShiftModifier, {7, 29}},
        {"Backtab into a span", {5, 2}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 2}},
        {"Alt+Tab does nothing", {3, 4}, Qt::Key_Tab, Qt::AltModifier, {3, 4}},
    };
    for (const KeyCase &c : cases) {
        // Going to the first cell brings the view back to the top after a case that scrolled. The
        // Ctrl+Page cases need this: with row 1 on top, row 11 is the last full row.
        g.FocusCell(1, 1, true);
        g.FocusCell(c.from.X, c.from.Y, true);
        ASSERT_EQ(g.Current(), c.from) << c.what;
        QTest::keyClick(&g, c.key, c.mods);
        EXPECT_EQ(g.Current(), c.to) << c.what;
        if (c.key == Qt::Key_Tab || c.key == Qt::Key_Backtab)
            EXPECT_EQ(g.Anchor(), g.Current()) << c.what << ": the default Tab step moves the anchor";
    }
    // A target covered by a span that ends at the last column is still asked for.
    g.FocusCell(5, 3, true);
    // FocusCell asks too, so its entry is dropped before the key. From column 5 the span leads to
    // 5 + 3 = 8, past the end, and the target is cut to 7.
    Asked.clear();
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(Asked, (std::vector<CellKey>{{7, 3}}));
    EXPECT_FALSE(g.AskedNegativeColumn);
}

TEST_F(GridKeys, PageKeysMoveCellAndView)
{
    // Eleven rows fit: a page is ten rows.
    g.FocusCell(3, 2, true);
    QTest::keyClick(&g, Qt::Key_PageDown);
    // Cell and view both advance by ten: the row from 2 to 12 and the top row from 1 to 11.
    EXPECT_EQ(g.Current(), (TGridCoord{3, 12}));
    EXPECT_EQ(g.TopRow(), 11);
    QTest::keyClick(&g, Qt::Key_PageDown);
    QTest::keyClick(&g, Qt::Key_PageDown);
    // Two more pages would reach row 32, so the row stops at 29; the view stops where 11 rows
    // still fill it, at 29 - 11 + 1 = 19.
    EXPECT_EQ(g.Current(), (TGridCoord{3, 29}));
    EXPECT_EQ(g.TopRow(), 19); // the largest first row
    QTest::keyClick(&g, Qt::Key_PageUp);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 19}));
    EXPECT_EQ(g.TopRow(), 9);
    // Ctrl+Down scrolls the view by one row and leaves the current cell where it is.
    QTest::keyClick(&g, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(g.TopRow(), 10);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 19}));
}

TEST_F(GridKeys, OwnerTabTarget)
{
    TestGrid h;
    makePlain(h, 400, 200);
    // Without fixed lines, row 0 and column 0 can hold the current cell, as both the start and the
    // owner's target here require.
    h.SetFixedCols(0);
    h.SetFixedRows(0);
    h.SetOptions(h.Options() | goTabs);
    std::vector<std::pair<bool, CellKey>> asked;
    // The hook gets the direction and the current cell, writes the target into col and row, and
    // returns true to have the grid go there in place of its own Tab step.
    h.TabTarget = [&](bool backward, int &col, int &row) {
        asked.push_back({backward, {col, row}});
        col = 0;
        row = 3;
        return true;
    };
    showAndFocus(h);
    h.FocusCell(1, 0, true);
    QTest::keyClick(&h, Qt::Key_Tab);
    EXPECT_EQ(h.Current(), (TGridCoord{0, 3}));
    QTest::keyClick(&h, Qt::Key_Tab, Qt::ShiftModifier);
    // The second request starts from (0, 3), where the first one led, and carries the backward
    // flag.
    EXPECT_EQ(asked, (std::vector<std::pair<bool, CellKey>>{{false, {1, 0}}, {true, {0, 3}}}));
    // Without goTabs, Tab leaves the grid to the focus chain.
    h.SetOptions(h.Options() & ~goTabs);
    h.FocusCell(2, 2, true);
    QTest::keyClick(&h, Qt::Key_Tab);
    EXPECT_EQ(h.Current(), (TGridCoord{2, 2}));
}

TEST_F(GridKeys, ShiftExtendsTheSelection)
{
    g.FocusCell(2, 4, true);
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 6}));
    EXPECT_EQ(g.Anchor(), (TGridCoord{2, 4}));
    EXPECT_EQ(g.Selection(), (TGridRect{2, 4, 2, 6}));
    // Without Shift the anchor follows the current cell, so the range collapses to the new row.
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Selection(), (TGridRect{2, 7, 2, 7}));
}

TEST_F(GridKeys, NoCurrentCellUntilTheFirstMove)
{
    g.SetSelection({-1, -1, -1, -1});
    // With no current cell there is nothing to step from: the key goes to the first scrolling cell
    // and not one to its right. Shift+Tab enters at the other end, on the last cell.
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
    g.SetSelection({-1, -1, -1, -1});
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
    g.SetSelection({-1, -1, -1, -1});
    QTest::keyClick(&g, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{7, 29}));
    EXPECT_FALSE(g.AskedNegativeColumn);
    // Going from -1 to a real cell must not ask the owner about a cell that does not exist.
    for (const auto &cell : Asked) {
        EXPECT_GE(cell.first, 0);
        EXPECT_GE(cell.second, 0);
    }
}

TEST_F(GridKeys, RowSelectMovesWholeRows)
{
    g.SetOptions(g.Options() | goRowSelect | goAlwaysShowEditor | goEditing);
    // Row selection rules out a permanent editor, so the grid drops that option even though it was
    // set in the same call.
    EXPECT_FALSE(g.Options() & goAlwaysShowEditor);
    g.FocusCell(4, 3, true);
    // The requested column 4 is not kept: the current cell stands in the first scrolling column
    // and the selection runs to the last.
    EXPECT_EQ(g.Current(), (TGridCoord{1, 3}));
    EXPECT_EQ(g.Selection(), (TGridRect{1, 3, 7, 3}));
    // Sideways keys have no column to move to, so Right goes one row down, and End and Home go to
    // the last and first scrolling row.
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 4, 7, 4}));
    QTest::keyClick(&g, Qt::Key_End);
    EXPECT_EQ(g.Row(), 29);
    QTest::keyClick(&g, Qt::Key_Home);
    EXPECT_EQ(g.Row(), 1);
    // Neither Enter nor a typed character opens an editor on a selected row.
    QTest::keyClick(&g, Qt::Key_Return);
    QTest::keyClick(&g, 'a');
    // Editing is switched on, so it is the row selection that keeps the editor away; it may not
    // have been created at all.
    EXPECT_TRUE(g.InplaceEdit() == nullptr || !g.InplaceEdit()->isVisible());
}

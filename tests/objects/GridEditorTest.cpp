// The in-place editor: placement inside the cell's borders, showing and
// hiding, commits, read-only cells and the re-entry hook.
#include "GridTestSupport.h"

#include <QClipboard>

namespace {

// Drives the in-place editor of a small grid with synthetic keys and clicks, then checks where the
// editor stands, which cell it is bound to and what text the owner got. The fixture fills two
// cells and turns editing and Tab on before the grid is shown and focused, since keys typed into
// the editor depend on focus. Cell text is seeded in Texts, and SetTexts records what the editor
// hands back, so a test can tell a commit from a mere change on screen. InplaceCol falls back to
// -1 once the editor is unbound, which is a separate state from being invisible.
class GridEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 500, 300);
        g.SetColCount(6);
        g.SetRowCount(8);
        g.SetOptions(g.Options() | goEditing | goTabs);
        g.Texts[{1, 1}] = "old";
        g.Texts[{2, 1}] = "two";
        showAndFocus(g);
    }
    TKivInplaceEdit *editor() const { return g.InplaceEdit(); }
    TestGrid g;
};

} // namespace

TEST_F(GridEditing, PlacedInsideTheCellBorders)
{
    // Column 0 and row 0 become 9 pixels plus a 1-pixel line, so cell (1, 1) starts at (10, 10).
    // With borders 1, 2, 3, 4 the editor starts at (11, 12) and measures 100 - 1 - 3 = 96 by 20 -
    // 2 - 4 = 14.
    g.SetColWidths(0, 9);
    g.SetRowHeights(0, 9);
    g.SetColWidths(1, 100);
    g.SetRowHeights(1, 20);
    g.Borders[{1, 1}] = TRect{1, 2, 3, 4};
    ASSERT_EQ(g.CellRect(1, 1), (TRect{10, 10, 110, 30}));
    g.ShowEditor();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->geometry(), QRect(11, 12, 96, 14));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "old");
    EXPECT_EQ(editor()->selectedText(), "old");
    // A spanning cell's editor covers the whole span.
    g.Spans[{2, 2}] = 2;
    g.FocusCell(2, 2, true);
    g.ShowEditor();
    EXPECT_EQ(editor()->geometry(), QRect(g.CellRect(2, 2).ToQRect()));
    // Two 64-pixel columns and the grid line between them, 129 in total.
    EXPECT_EQ(editor()->width(), 64 + 1 + 64);
}

TEST_F(GridEditing, EnterTogglesAndCommits)
{
    // This first key goes to the grid itself; the editor then takes the focus, so the second Enter
    // arrives there and closes it.
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(g.EditorMode());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    typeText("ab");
    // Every keystroke reaches the owner at once.
    ASSERT_EQ(g.SetTexts.size(), 2u);
    EXPECT_EQ(g.SetTexts[0].second, "a");
    EXPECT_EQ(g.SetTexts[1].second, "ab");
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(g.EditorMode());
    EXPECT_FALSE(editor()->isVisible());
    // Closing by Enter also unbinds the editor from its cell and gives the focus back to the grid.
    EXPECT_EQ(g.InplaceCol(), -1);
    EXPECT_EQ(g.SetTexts.back(), (std::pair<CellKey, QString>{{1, 1}, "ab"}));
    EXPECT_EQ(QApplication::focusWidget(), &g);
}

TEST_F(GridEditing, TypedCharacterReplacesTheText)
{
    // The character that opens the editor is not lost: it replaces "old", and the owner has it
    // without a further commit.
    QTest::keyClick(&g, 'z');
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "z");
    EXPECT_EQ(g.Texts[CellKey(1, 1)], "z");
    // Backspace opens the editor too and clears the selected text.
    g.HideEditor();
    g.FocusCell(2, 1, true);
    QTest::keyClick(&g, Qt::Key_Backspace);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), "");
    EXPECT_EQ(g.Texts[CellKey(2, 1)], "");
}

TEST_F(GridEditing, F2PutsTheCaretAtTheEnd)
{
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_FALSE(editor()->hasSelectedText());
    // The caret stands after the three characters of "old" with nothing selected, so the next
    // character is appended and does not replace the text.
    EXPECT_EQ(editor()->cursorPosition(), 3);
    typeText("x");
    EXPECT_EQ(editor()->text(), "oldx");
}

TEST_F(GridEditing, ReadOnlyEditorChangesNothing)
{
    g.EditLimit = -1;
    // The clipboard needs real text, or the paste keys below would change nothing even in a
    // writable editor.
    QApplication::clipboard()->setText("pasted");
    g.ShowEditor();
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(g.CanEditModify());
    // With the caret after the first character and no selection, Delete and Backspace both have a
    // character they could remove.
    editor()->setCursorPosition(1);
    EXPECT_TRUE(editor()->isReadOnly());
    typeText("q");
    EXPECT_EQ(editor()->text(), "old");
    typeKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor()->text(), "old");
    typeKey(Qt::Key_Delete);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Insert, Qt::ShiftModifier);
    typeKey(Qt::Key_V, Qt::ControlModifier);
    typeKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor()->text(), "old");
    EXPECT_TRUE(g.SetTexts.empty());
}

TEST_F(GridEditing, NavigationKeysLeaveTheEditorToTheGrid)
{
    g.ShowEditor();
    typeKey(Qt::Key_Down);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
    // Without goAlwaysShowEditor the move hides the editor and commits.
    EXPECT_EQ(g.SetTexts.back(), (std::pair<CellKey, QString>{{1, 1}, "old"}));
    EXPECT_FALSE(g.EditorMode());
    // Switching the option on shows the editor at once on the current cell, with no key or click.
    g.SetOptions(g.Options() | goAlwaysShowEditor);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    editor()->setText("abc");
    editor()->setCursorPosition(1);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2})); // caret moves inside the text
    // With the caret at position 3, the end of "abc", Right has no character left to pass and goes
    // to the grid.
    editor()->end(false);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 2})); // at the far right it moves the cell
    EXPECT_EQ(g.InplaceCol(), 2);
    typeKey(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
}

TEST_F(GridEditing, ReenteredOncePerLanding)
{
    g.SetOptions(g.Options() | goAlwaysShowEditor);
    ASSERT_NE(editor(), nullptr);
    // Showing the editor for the first time is not a re-entry; only the later landings count.
    EXPECT_EQ(g.Reentered, 0);
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 1}));
    EXPECT_EQ(g.InplaceCol(), 2);
    EXPECT_EQ(g.Reentered, 1);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(g.Reentered, 2);
    typeKey(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(g.Reentered, 3);
    // A key that does not move calls nothing.
    g.FocusCell(2, 7, true);
    // The count is taken after FocusCell, so the check covers the key alone. Row 7 is the last of
    // eight, so Down has nowhere to go.
    const int before = g.Reentered;
    typeKey(Qt::Key_Down);
    EXPECT_EQ(g.Reentered, before);
}

TEST_F(GridEditing, ClicksShowTheEditorAndReenter)
{
    // Cell (3, 3) refuses selection; clicking it must leave the current cell and the re-entry
    // count alone.
    g.OnSelectCell = [](TKivCustomGrid &, int col, int row, bool &can) { can = !(col == 3 && row == 3); };
    int clicks = 0;
    g.OnClick = [&](TKivCustomGrid &) { ++clicks; };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(1, 1)));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(g.Reentered, 1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(3, 3)));
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
    EXPECT_EQ(g.Reentered, 1);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(2, 4)));
    EXPECT_EQ(g.Current(), (TGridCoord{2, 4}));
    // Without goAlwaysShowEditor the move hides the editor: nothing to re-enter.
    EXPECT_EQ(g.Reentered, 1);
    EXPECT_FALSE(editor()->isVisible());
}

TEST_F(GridEditing, ForcedAndPlainHide)
{
    g.ShowEditor();
    ASSERT_NE(editor(), nullptr);
    g.hide();
    QApplication::processEvents();
    ASSERT_FALSE(editor()->isVisible());
    // Hiding the grid hides the editor with it but leaves it bound to column 1. It takes
    // HideEditor(true) to commit the text and clear the binding.
    EXPECT_EQ(g.InplaceCol(), 1);
    g.HideEditor(true);
    EXPECT_EQ(g.InplaceCol(), -1);
    EXPECT_EQ(g.InplaceRow(), -1);
    EXPECT_EQ(g.SetTexts.back(), (std::pair<CellKey, QString>{{1, 1}, "old"}));
    // A failing commit still unbinds and is passed on.
    g.show();
    showAndFocus(g);
    g.ShowEditor();
    // The owner now throws from the commit, which puts the unbinding to the test: the exception
    // must reach the caller and still leave no bound or visible editor.
    g.OnSetEditText = [](TKivCustomGrid &, int, int, const QString &) {
        throw TarnwellError(QStringLiteral("refused"));
    };
    EXPECT_THROW(g.HideEditor(false), TarnwellError);
    EXPECT_EQ(g.InplaceCol(), -1);
    EXPECT_FALSE(editor()->isVisible());
}

// The pick-list editor: opening and closing the list by keys, what reaches
// the owner and the grid, the list's size and place, type-ahead search with a
// clock of the test's own, Tab from the open list and double-click cycling.
#include "GridTestSupport.h"

#include <QFontMetrics>
#include <QScreen>

namespace {

class GridPickList : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePlain(g, 500, 300);
        g.SetColCount(6);
        g.SetRowCount(8);
        g.SetOptions(g.Options() | goEditing | goAlwaysShowEditor | goTabs);
        g.Lists[{2, 1}] = QStringList{"Cash", "Sales", "Rent"};
        g.Lists[{2, 2}] = QStringList{"apple", "abacus", "banana", "Abc"};
        g.Texts[{2, 1}] = "Sales";
        g.Texts[{3, 1}] = "three";
        g.OnKeyPress = [this](TKivCustomGrid &, QChar &key) { GridChars.push_back(key.unicode()); };
        showAndFocus(g);
        g.FocusCell(2, 1, true);
        ASSERT_NE(g.ListEditor(), nullptr);
        ASSERT_EQ(g.ListEditor()->EditStyle(), esPickList);
        ASSERT_EQ(QApplication::focusWidget(), g.ListEditor());
        g.SetTexts.clear();
    }
    TKivInplaceEditList *ed() const { return g.ListEditor(); }
    TPopupListbox *list() const { return ed()->PickList(); }
    TestGrid g;
    std::vector<ushort> GridChars;
};

} // namespace

TEST_F(GridPickList, AltDownOpensEnterTakesTheItem)
{
    typeKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(ed()->ListVisible());
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->currentRow(), 1); // the cell's text
    // Rows of at least 11 pixels, taller than a line of the list's font so
    // that descenders keep off the next row.
    EXPECT_EQ(list()->height(), 3 * list()->ItemHeight() + 4);
    EXPECT_GE(list()->ItemHeight(), 11);
    EXPECT_GT(list()->ItemHeight(), QFontMetrics(list()->font()).height());
    EXPECT_EQ(list()->visualItemRect(list()->item(1)).height(), list()->ItemHeight());
    EXPECT_EQ(QApplication::focusWidget(), ed()); // the list never takes the focus
    typeKey(Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 1})); // arrows move the list, not the grid
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(ed()->text(), "Rent");
    EXPECT_EQ(g.SetTexts, (std::vector<std::pair<CellKey, QString>>{{{2, 1}, "Rent"}}));
    EXPECT_TRUE(GridChars.empty());
    // Alt+Up closes and accepts as well.
    typeKey(Qt::Key_Down, Qt::AltModifier);
    typeKey(Qt::Key_Up);
    typeKey(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(ed()->text(), "Sales");
    EXPECT_EQ(g.SetTexts.size(), 2u);
}

TEST_F(GridPickList, EscDropsTheChoiceAndStaysInTheList)
{
    typeKey(Qt::Key_Down, Qt::AltModifier);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(ed()->text(), "Sales");
    EXPECT_TRUE(g.SetTexts.empty());
    EXPECT_TRUE(GridChars.empty()); // Esc never reached the grid
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(g.InplaceCol(), 2);
}

TEST_F(GridPickList, TextNotAmongTheItems)
{
    g.Lists[{2, 3}] = QStringList{"Cash", "Sales"};
    g.Texts[{2, 3}] = "Loans";
    g.FocusCell(2, 3, true);
    g.SetTexts.clear();
    typeKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list()->currentRow(), -1);
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(ed()->text(), "Loans");
    EXPECT_TRUE(g.SetTexts.empty());
}

TEST_F(GridPickList, OpensAboveTheEditorNearTheScreenBottom)
{
    typeKey(Qt::Key_Down, Qt::AltModifier);
    const QPoint editorTop = ed()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(list()->pos(), QPoint(editorTop.x(), editorTop.y() + ed()->height()));
    EXPECT_GE(list()->width(), ed()->width());
    typeKey(Qt::Key_Escape);
    const int screenBottom = g.screen()->geometry().bottom() + 1;
    g.move(g.x(), screenBottom - 40 - g.CellRect(2, 1).Top);
    showAndFocus(g);
    ed()->setFocus();
    typeKey(Qt::Key_Down, Qt::AltModifier);
    const QPoint top = ed()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(list()->pos(), QPoint(top.x(), top.y() - list()->height()));
    EXPECT_EQ(list()->height(), 3 * list()->ItemHeight() + 4);
}

TEST_F(GridPickList, TypeAheadSearch)
{
    g.FocusCell(2, 2, true);
    quint32 now = 100000;
    list()->TickSource = [&] { return now; };
    typeKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(ed()->ListVisible());
    typeText("a");
    EXPECT_EQ(list()->currentRow(), 0);
    now += 500;
    typeText("b");
    EXPECT_EQ(list()->SearchText, "ab");
    EXPECT_EQ(list()->currentRow(), 1); // "abacus", the first one starting with "ab"
    now += 1500;
    typeText("c");
    EXPECT_EQ(list()->currentRow(), 3); // "Abc": case does not matter
    now += 2001;
    typeText("b");
    EXPECT_EQ(list()->SearchText, "b");
    EXPECT_EQ(list()->currentRow(), 2);
    for (int i = 0; i < 40; ++i)
        typeText("x");
    EXPECT_EQ(list()->SearchText.length(), 32);
    typeKey(Qt::Key_Backspace);
    EXPECT_TRUE(list()->SearchText.isEmpty());
    // The ms counter wraps: a step over the wrap is still a short pause.
    now = 0xFFFFFF00u;
    typeText("b");
    now += 0x200;
    typeText("a");
    EXPECT_EQ(list()->SearchText, "ba");
    EXPECT_EQ(ed()->text(), ""); // nothing typed into the editor
}

TEST_F(GridPickList, TabFromTheOpenListMovesTheGrid)
{
    typeKey(Qt::Key_Down, Qt::AltModifier);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 1}));
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(g.Texts[CellKey(2, 1)], "Sales");
    // The old cell was committed with the text it had before the list opened.
    ASSERT_EQ(g.SetTexts.size(), 1u);
    EXPECT_EQ(g.SetTexts[0], (std::pair<CellKey, QString>{{2, 1}, "Sales"}));
    EXPECT_EQ(ed()->text(), "three");
    EXPECT_EQ(ed()->EditStyle(), esSimple);
}

TEST_F(GridPickList, ClickOutsideClosesWithoutTaking)
{
    typeKey(Qt::Key_Down, Qt::AltModifier);
    typeKey(Qt::Key_Down);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(4, 4)));
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(g.Texts[CellKey(2, 1)], "Sales");
}

TEST_F(GridPickList, ButtonAndListClicks)
{
    const TRect button = ed()->ButtonRect();
    QTest::mouseClick(ed(), Qt::LeftButton, {}, centerOf(button));
    ASSERT_TRUE(ed()->ListVisible());
    // A release over an item takes it.
    const QRect item = list()->visualItemRect(list()->item(0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(ed()->text(), "Cash");
    EXPECT_EQ(g.SetTexts, (std::vector<std::pair<CellKey, QString>>{{{2, 1}, "Cash"}}));
    // A second press on the button closes an open list without taking anything.
    QTest::mouseClick(ed(), Qt::LeftButton, {}, centerOf(button));
    ASSERT_TRUE(ed()->ListVisible());
    QTest::mouseClick(ed(), Qt::LeftButton, {}, centerOf(button));
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(ed()->text(), "Cash");
}

TEST_F(GridPickList, DoubleClickCyclesTheItems)
{
    const QPoint inText(5, ed()->height() / 2);
    std::vector<QString> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseDClick(ed(), Qt::LeftButton, {}, inText);
        seen.push_back(ed()->text());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"Cash", "Sales", "Rent", "Cash"}));
    EXPECT_EQ(g.SetTexts.size(), 4u);
    EXPECT_EQ(g.Texts[CellKey(2, 1)], "Cash");
    EXPECT_EQ(ed()->selectedText(), "Cash");
}

TEST_F(GridPickList, AClickOnAnItemTakesItWhenTheWindowHearsItFirst)
{
    // On a display a click reaches the list's window (no widget) before
    // the widget under the pointer; that is no press outside the list.
    const TRect button = ed()->ButtonRect();
    QTest::mouseClick(ed(), Qt::LeftButton, {}, centerOf(button));
    ASSERT_TRUE(ed()->ListVisible());
    QWindow *window = list()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QRect item = list()->visualItemRect(list()->item(2));
    const QPoint at = list()->viewport()->mapTo(list(), item.center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(ed()->ListVisible()) << "the press in the list closed it";
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(g.SetTexts, (std::vector<std::pair<CellKey, QString>>{{{2, 1}, "Rent"}})) << "the item was taken";
    // A press on the grid's window outside the list and the editor still
    // closes it.
    QTest::mouseClick(ed(), Qt::LeftButton, {}, centerOf(button));
    ASSERT_TRUE(ed()->ListVisible());
    QTest::mousePress(g.window()->windowHandle(), Qt::LeftButton, {},
                      g.viewport()->mapTo(g.window(), centerOf(g.CellRect(4, 4))));
    EXPECT_FALSE(ed()->ListVisible());
    QTest::mouseRelease(g.window()->windowHandle(), Qt::LeftButton, {},
                        g.viewport()->mapTo(g.window(), centerOf(g.CellRect(4, 4))));
}

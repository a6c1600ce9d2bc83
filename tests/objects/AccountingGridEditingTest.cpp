// The accounting grid as the student works in it, driven by synthetic keys
// and clicks: which cells take the editor, amounts typed with the en dash,
// choices from the drop-down lists (with and without a blank item of their
// own), Up, Down and Esc, Tab and entering the grid, the hints of a finished
// table, the context menu and the CSV export through the prompt.
#include "AccountingTestSupport.h"
#include "GridTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/grid/PopupListbox.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

const QByteArray lists = "<list name='Pair'><item text='Cash'/><item text='Sales'/></list>"
                         "<list name='Own'><item text='Cash'/><item text=' '/><item text='Sales'/></list>";

// The first input cell lies behind a span, in row 0, column 3.
const QByteArray sheet = tableXml(
    4,
    {row({"text='Sales' colspan='3'", "", "", "type='inputfield' text='5' align='Right'"}),
     row({"type='inputlist' list='Pair' listitem='1'", "text='b'", "type='inputfield' text='-7'", ""}),
     row({"type='inputlist' list='Own' listitem='2'", "type='inputlist' list='Nope'", "type='lookup' list='Pair' listitem='0'",
          "text='Profit - Loss'"})},
    "format='#'", lists);

// A worksheet open for answers in a window of its own, with the focus.
class Sheet : public ::testing::Test {
protected:
    void open(const QByteArray &xml)
    {
        t = &loadTable(p, xml);
        p.SetPrompt(&prompt);
        p.ActiveAccountingColor = clRed;
        p.OnChange = [this](TZynProblem *) { ++changes; };
        int shift = 0;
        t->UpdateControl(nullptr, &g, shift);
        // The student comes to the grid from the field before it with Tab.
        g.move(0, 30);
        host.resize(g.width() + 20, g.height() + 60);
        showAndFocus(host);
        before.setFocus();
        typeKey(Qt::Key_Tab);
    }
    TZynAccountingInPlaceEdit *ed() const { return g.AccountingEdit(); }
    TPopupListbox *list() const { return ed()->PickList(); }
    TZynAccountingCell &cell(int col, int row) const { return *t->GetCell(col, row); }
    void click(int col, int row)
    {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(col, row)));
        QApplication::processEvents();
    }
    QStringList items() const
    {
        QStringList shown;
        for (int i = 0; i < list()->count(); ++i)
            shown << list()->item(i)->text();
        return shown;
    }
    // Walks the open list with Down or Up to an item, then presses Enter.
    void pick(int item)
    {
        ASSERT_TRUE(ed()->ListVisible());
        for (int i = 0; i < 10 && list()->currentRow() != item; ++i)
            typeKey(list()->currentRow() < item ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list()->currentRow(), item);
        typeKey(Qt::Key_Return);
        EXPECT_FALSE(ed()->ListVisible());
    }
    // The items the menu offers as it opens.
    static QStringList enabledItems(TZynAccountingGrid &grid)
    {
        grid.UpdateMenu();
        QStringList enabled;
        for (QAction *a : grid.Menu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled << a->text();
        return enabled;
    }
    void finish()
    {
        TZynControlInfo info(&g, t, nullptr, QString(), 0, 0);
        t->CheckAnswer(info);
        t->Finish(info);
    }

    TZynProblem p;
    RecordingPrompt prompt;
    TZynAccountingTable *t = nullptr;
    QWidget host;
    QLineEdit before{&host};
    TZynAccountingGrid g{&host};
    int changes = 0;
};

} // namespace

TEST_F(Sheet, EnteringFocusesTheFirstInputAndClicksMoveOnlyToInputs)
{
    open(sheet);
    // The first input cell behind the span, its editor right-aligned with
    // the coloured outline.
    EXPECT_EQ(g.Current(), (TGridCoord{3, 0}));
    ASSERT_NE(ed(), nullptr);
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), ed());
    EXPECT_TRUE(ed()->RightAligned());
    EXPECT_TRUE(ed()->alignment() & Qt::AlignRight);
    EXPECT_FALSE(ed()->isReadOnly());
    const QImage shot = ed()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), QColor(Qt::red));

    // A text cell and a lookup cell do not take the current cell.
    click(1, 1);
    click(2, 2);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 0}));
    EXPECT_EQ(g.InplaceCol(), 3);
    click(2, 1);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 1}));
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(ed()->EditStyle(), esSimple);
    EXPECT_TRUE(ed()->RightAligned());
    EXPECT_FALSE(ed()->ListVisible());
    // A list cell: left-aligned, read-only, and the click opens its list.
    click(0, 1);
    EXPECT_EQ(g.Current(), (TGridCoord{0, 1}));
    EXPECT_EQ(ed()->EditStyle(), esPickList);
    EXPECT_FALSE(ed()->RightAligned());
    EXPECT_TRUE(ed()->isReadOnly());
    EXPECT_TRUE(ed()->ListVisible());
    EXPECT_EQ(items(), (QStringList{"", "Cash", "Sales"}));
    // A press on the editor closes it without taking an item; the next one opens it.
    list()->setCurrentRow(2);
    QTest::mouseClick(ed(), Qt::LeftButton, {}, QPoint(3, ed()->height() / 2));
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(cell(0, 1).Choice, -1);
    QTest::mouseClick(ed(), Qt::LeftButton, {}, QPoint(3, ed()->height() / 2));
    EXPECT_TRUE(ed()->ListVisible());
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_TRUE(ed()->isVisible());
    // A double click never steps a list's choice.
    list()->setCurrentRow(1);
    const QPointF inside(3, ed()->height() / 2);
    QMouseEvent twice(QEvent::MouseButtonDblClick, inside, ed()->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(ed(), &twice);
    EXPECT_EQ(ed()->text(), QString());
    EXPECT_EQ(cell(0, 1).Choice, -1);
}

TEST_F(Sheet, AmountsAreTypedWithTheEnDashAndStoredWithTheMinus)
{
    open(sheet);
    click(2, 1);
    typeText("-1,235");
    EXPECT_EQ(ed()->text(), QStringLiteral("\u20131,235"));
    EXPECT_EQ(cell(2, 1).Entry, QStringLiteral("-1,235"));
    EXPECT_EQ(g.GetEditText(2, 1), QStringLiteral("\u20131,235"));
    // Texts of text cells read with en dashes, lookup cells as stored, list
    // cells their chosen item, empty slots empty.
    EXPECT_EQ(g.GetEditText(3, 2), QStringLiteral("Profit \u2013 Loss"));
    EXPECT_EQ(g.GetEditText(2, 2), QStringLiteral(""));
    EXPECT_EQ(g.GetEditText(3, 1), QString());
    cell(0, 1).Choice = 1;
    EXPECT_EQ(g.GetEditText(0, 1), QStringLiteral("Sales"));
    // Other cells leave the editor as it is.
    EXPECT_EQ(g.GetEditStyle(1, 1), esSimple);
    EXPECT_EQ(g.GetEditStyle(2, 2), esSimple);
    EXPECT_TRUE(ed()->RightAligned());
    EXPECT_EQ(g.GetEditStyle(0, 2), esPickList);
    EXPECT_FALSE(ed()->RightAligned());
    EXPECT_EQ(g.GetEditStyle(3, 1), esSimple);
    EXPECT_FALSE(ed()->RightAligned());
    EXPECT_EQ(g.GetEditStyle(3, 0), esSimple);
    EXPECT_TRUE(ed()->RightAligned());
    g.SetEditText(3, 0, QStringLiteral("\u20135\u20136"));
    EXPECT_EQ(cell(3, 0).Entry, QStringLiteral("-5-6"));
    // Typed on the grid with the editor hidden, the minus reaches the
    // editor, which shows it as the en dash too.
    click(2, 1);
    typeKey(Qt::Key_Escape);
    ASSERT_FALSE(ed()->isVisible());
    typeText("-9");
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(ed()->text(), QStringLiteral("\u20139"));
    EXPECT_EQ(cell(2, 1).Entry, QStringLiteral("-9"));
    // The entry shows on the grid with the en dash once the editor moves on.
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.ShownText(2, 1), QStringLiteral("\u20139"));
}

TEST_F(Sheet, PickListsWithAndWithoutABlankItemOfTheirOwn)
{
    open(sheet);
    // Cash and Sales: a blank first line stands for no choice.
    g.FocusCell(0, 1, true);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(items(), (QStringList{"", "Cash", "Sales"}));
    pick(2);
    EXPECT_EQ(ed()->text(), QStringLiteral("Sales"));
    EXPECT_EQ(cell(0, 1).Choice, 1);
    typeKey(Qt::Key_Down);
    pick(0);
    EXPECT_EQ(cell(0, 1).Choice, -1);
    typeKey(Qt::Key_Down);
    pick(1);
    EXPECT_EQ(cell(0, 1).Choice, 0);

    // A list with a blank item of its own: the position is the choice.
    g.FocusCell(0, 2, true);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(items(), (QStringList{"Cash", " ", "Sales"}));
    pick(2);
    EXPECT_EQ(cell(0, 2).Choice, 2);
    typeKey(Qt::Key_Up);
    pick(1);
    EXPECT_EQ(cell(0, 2).Choice, 1);

    // A missing list offers the blank line only.
    g.FocusCell(1, 2, true);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(items(), (QStringList{""}));
    pick(0);
    EXPECT_EQ(cell(1, 2).Choice, -1);
    // Typing never changes a list cell.
    typeText("x");
    EXPECT_EQ(ed()->text(), QString());
}

TEST_F(Sheet, UpDownOpenTheListAndEscClosesItOrHidesTheEditor)
{
    open(sheet);
    cell(0, 1).Choice = 0;
    g.FocusCell(0, 1, true);
    g.HideEditor(true);
    g.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &g);
    // Down on the grid opens the list of the list cell instead of moving.
    typeKey(Qt::Key_Down);
    EXPECT_EQ(g.Current(), (TGridCoord{0, 1}));
    ASSERT_TRUE(ed()->isVisible());
    EXPECT_TRUE(ed()->ListVisible());
    EXPECT_EQ(ed()->text(), QStringLiteral("Cash"));
    EXPECT_EQ(list()->currentRow(), 1);
    // Esc in the open list drops the highlighted item, also when the cell is left.
    typeKey(Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 2);
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_TRUE(ed()->isVisible());
    EXPECT_EQ(ed()->text(), QStringLiteral("Cash"));
    EXPECT_EQ(cell(0, 1).Choice, 0);
    g.FocusCell(2, 1, true);
    EXPECT_EQ(cell(0, 1).Choice, 0);
    // Up, and Alt+Down, on a list cell with the editor focused open it too.
    g.FocusCell(0, 2, true);
    typeKey(Qt::Key_Up);
    EXPECT_TRUE(ed()->ListVisible());
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(ed()->ListVisible());
    typeKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(ed()->ListVisible());
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(cell(0, 2).Choice, -1);
    // Esc with the list closed hides the editor.
    typeKey(Qt::Key_Escape);
    EXPECT_FALSE(ed()->isVisible());
    EXPECT_FALSE(g.EditorMode());
    EXPECT_EQ(QApplication::focusWidget(), &g);
    // Down on an amount cell moves only to an input cell below it.
    g.FocusCell(3, 0, true);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 0}));
}

TEST_F(Sheet, TabWalksTheInputsOpeningListsAndWraps)
{
    open(sheet);
    const std::vector<TGridCoord> forward{{0, 1}, {2, 1}, {0, 2}, {1, 2}, {3, 0}, {0, 1}};
    for (const TGridCoord &at : forward) {
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(g.Current(), at) << at.X << "," << at.Y;
        // Landing on a list cell opens its list; Tab goes on from it.
        EXPECT_EQ(ed()->ListVisible(), cell(at.X, at.Y).Type == actInputList);
    }
    typeKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{3, 0}));
    typeKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
}

TEST(AccountingGridEditing, TabStaysOnTheOnlyInputCell)
{
    TZynProblem p;
    TZynAccountingTable &t = loadTable(p, tableXml(3, {row({"text='a'", "type='inputfield' text='1'", "text='b'"})}));
    TZynAccountingGrid g;
    int shift = 0;
    t.UpdateControl(nullptr, &g, shift);
    showAndFocus(g);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 0}));
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 0}));
    typeKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 0}));
}

TEST_F(Sheet, HintsOfAFinishedTableFollowThePointer)
{
    open(sheet);
    cell(0, 1).Choice = 0; // Cash, Sales is right
    cell(2, 1).Entry = QStringLiteral("-7");
    QTest::mouseMove(g.viewport(), centerOf(g.CellRect(2, 2)));
    EXPECT_EQ(g.toolTip(), QString()) << "no hint while the editor shows";
    // The editor's last cell is a list cell.
    g.FocusCell(0, 1, true);
    finish();
    EXPECT_EQ(g.toolTip(), QStringLiteral("Answered"));
    EXPECT_FALSE(ed()->isVisible());
    struct Hover {
        int col, row;
        QString hint;
    } const hovers[] = {{0, 1, "You answered: Cash"}, {3, 0, "You answered: nothing"}, {2, 1, ""}, {1, 1, ""}, {0, 2, "You answered: nothing"}};
    for (const Hover &h : hovers) {
        QTest::mouseMove(g.viewport(), centerOf(g.CellRect(h.col, h.row)));
        EXPECT_EQ(g.toolTip(), h.hint) << h.col << "," << h.row;
        EXPECT_EQ(g.HintCol, h.col);
        EXPECT_EQ(g.HintRow, h.row);
    }
    // The lists of a finished table stay shut.
    g.FocusCell(0, 1, true);
    g.setFocus();
    typeKey(Qt::Key_Down);
    EXPECT_FALSE(ed()->ListVisible());
    EXPECT_EQ(cell(0, 1).Choice, 0);
}

TEST_F(Sheet, MenuItemsFollowTheEditorAndTheClipboard)
{
    // Without an editor the items act on nothing.
    TZynProblem bare;
    TZynAccountingTable &other = loadTable(bare, sheet);
    TZynAccountingGrid idle;
    idle.SetTable(&other);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    const QStringList always{"Select All", "Save Table..."};
    EXPECT_EQ(enabledItems(idle), always);
    idle.MenuItem(QStringLiteral("Paste"))->trigger();

    open(sheet);
    QStringList captions;
    for (QAction *a : g.Menu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Cut", "Copy", "Paste", "Delete", "-", "Select All", "Save Table..."}));
    EXPECT_EQ(g.MenuItem(QStringLiteral("Cut"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(g.MenuItem(QStringLiteral("Select All"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

    // The editor of an amount cell: the items follow its selection.
    ed()->setText(QStringLiteral("34"));
    ed()->deselect();
    QApplication::clipboard()->clear();
    EXPECT_EQ(enabledItems(g), always);
    g.MenuItem(QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(ed()->selectedText(), QStringLiteral("34"));
    EXPECT_EQ(enabledItems(g), (QStringList{"Cut", "Copy", "Delete", "Select All", "Save Table..."}));
    g.MenuItem(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("34"));
    EXPECT_EQ(cell(3, 0).Entry, QString());
    EXPECT_EQ(enabledItems(g), (QStringList{"Paste", "Select All", "Save Table..."}));
    // Pasted text takes the typing path into the cell.
    QApplication::clipboard()->setText(QStringLiteral("-1,200"));
    g.MenuItem(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(cell(3, 0).Entry, QStringLiteral("-1,200"));
    EXPECT_EQ(ed()->text(), QStringLiteral("\u20131,200"));
    g.MenuItem(QStringLiteral("Select All"))->trigger();
    enabledItems(g);
    g.MenuItem(QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(cell(3, 0).Entry, QString());

    // A list cell's editor copies but never takes pasted text.
    cell(0, 1).Choice = 1;
    g.FocusCell(0, 1, true);
    g.MenuItem(QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(enabledItems(g), (QStringList{"Cut", "Copy", "Paste", "Delete", "Select All", "Save Table..."}));
    g.MenuItem(QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Sales"));
    QApplication::clipboard()->setText(QStringLiteral("Cash"));
    g.MenuItem(QStringLiteral("Paste"))->trigger();
    g.MenuItem(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(ed()->text(), QStringLiteral("Sales"));
    EXPECT_EQ(cell(0, 1).Choice, 1);
    // The right button opens the menu, over the editor as over the cells.
    QContextMenuEvent onEditor(QContextMenuEvent::Mouse, QPoint(2, 2), ed()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(ed(), &onEditor);
    EXPECT_TRUE(g.Menu()->isVisible());
    g.Menu()->hide();
    // An editor hidden with Esc serves no cell: its items are off.
    QTest::keyClick(ed(), Qt::Key_Escape);
    EXPECT_FALSE(ed()->isVisible());
    EXPECT_EQ(enabledItems(g), always);
    const QPoint at = centerOf(g.CellRect(1, 1));
    QContextMenuEvent onCell(QContextMenuEvent::Mouse, at, g.viewport()->mapToGlobal(at));
    QApplication::sendEvent(g.viewport(), &onCell);
    EXPECT_TRUE(g.Menu()->isVisible());
    g.Menu()->hide();
}

TEST(AccountingGridEditing, CsvTextQuotesOnlyWhatWouldSplitAColumn)
{
    struct Case {
        QString value, written;
    } const cases[] = {{"Cash", "Cash"},
                       {"", ""},
                       {"1,235", "\"1,235\""},
                       {"say \"hi\"", "\"say \"\"hi\"\"\""},
                       {"two\nlines", "\"two\nlines\""},
                       {"\u20135", "\u20135"}};
    for (const Case &c : cases)
        EXPECT_EQ(TZynAccountingGrid::CsvValue(c.value), c.written) << c.value.toStdString();
}

TEST_F(Sheet, SaveTableWritesTheCsvFileTheStudentChose)
{
    open(tableXml(3,
                  {row({"text='a-b'", "", "type='inputfield' text='1'"}),
                   row({"", "type='lookup' list='Pair' listitem='1' text='~X'", "type='inputlist' list='Pair' listitem='0'"}),
                   row({"text='1+2' isnumber='1'", "text='x, y'", ""})},
                  "format='#'", lists));
    // The entries go in with no editor bound to their cells.
    g.HideEditor(true);
    cell(2, 0).Entry = QStringLiteral("-5");
    cell(2, 1).Choice = 1;
    const QString expected = QStringLiteral("a\u2013b,,\u20135\r\n,~X,Sales\r\n1+2,\"x, y\",\r\n");
    EXPECT_EQ(g.CsvText(), expected);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    // Cancelled: nothing written, nothing said.
    g.MenuItem(QStringLiteral("Save Table..."))->trigger();
    ASSERT_EQ(prompt.saveRequests.size(), 1);
    EXPECT_EQ(prompt.saveRequests[0].Filter, QStringLiteral("CSV files|*.csv"));
    EXPECT_EQ(prompt.saveRequests[0].DefaultExt, QStringLiteral("csv"));
    EXPECT_TRUE(prompt.saveRequests[0].ConfirmOverwrite);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(prompt.texts.isEmpty());

    // Written in UTF-8, replacing an older file, and then said so.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older and longer than the table, by far, by far, by far, by far\r\n");
    old.close();
    prompt.savePaths = {path};
    g.MenuItem(QStringLiteral("Save Table..."))->trigger();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("a\xE2\x80\x93" "b,,\xE2\x80\x93" "5\r\n,~X,Sales\r\n1+2,\"x, y\",\r\n"));
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.kinds.last(), PromptKind::Information);
    EXPECT_EQ(prompt.texts.last(), QStringLiteral("File ") + path + QStringLiteral(" has been saved."));

    // A file that cannot be written: the reason, no success, nothing lost.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/table.csv"));
    const QString inTheWay = dir.filePath(QStringLiteral("kept.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("kept.csv")));
    QFile inside(inTheWay + QStringLiteral("/inside.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("keep me");
    inside.close();
    for (const QString &bad : {missing, inTheWay}) {
        prompt.savePaths = {bad};
        g.MenuItem(QStringLiteral("Save Table..."))->trigger();
        EXPECT_EQ(prompt.kinds.last(), PromptKind::Error) << bad.toStdString();
        EXPECT_TRUE(prompt.texts.last().startsWith(QStringLiteral("File ") + bad + QStringLiteral(" could not be saved: ")))
            << prompt.texts.last().toStdString();
        EXPECT_FALSE(prompt.texts.last().contains(QStringLiteral("has been saved")));
    }
    EXPECT_EQ(prompt.texts.size(), 3);
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"table.csv"}) << "no temporary file left";
}

TEST_F(Sheet, ReadingAndTakingTextsTellTheProblemUnlessItChecks)
{
    open(sheet);
    changes = 0;
    g.GetEditText(3, 0);
    EXPECT_EQ(changes, 1);
    g.SetEditText(3, 0, QStringLiteral("4"));
    EXPECT_EQ(changes, 2);
    p.Checking = true;
    g.GetEditText(3, 0);
    g.SetEditText(3, 0, QStringLiteral("5"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(cell(3, 0).Entry, QStringLiteral("5"));
    p.Checking = false;
    // Exporting reads the texts without touching the answers.
    g.CsvText();
    EXPECT_EQ(changes, 2);
}

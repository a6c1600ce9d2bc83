// The variable inspector and the preferences dialog, on a problem loaded by
// the problem panel through the player's composition root: the Variables
// page with its override, Current Inputs as exact text, Meta Data, the
// Arrays page and its array windows, the grid's growing rows, the window
// state in a private settings folder, the refusals while results are
// recorded, and the preferences.
#include "engine/EngineTestSupport.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynInputField.h"
#include "objects/ZynVariable.h"
#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "player/dlgHvPrefs.h"
#include "player/FrmVarList.h"
#include "player/ZynProblemPanel.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A rich view's lines (one paragraph each) and their text styles.
QString richLines(const RichView &View)
{
    // The lines are joined with a line feed and nothing is trimmed, so an empty paragraph stays as
    // an empty line. Splitting the result again gives each line the index of its paragraph, which
    // lineStyle takes, as long as no paragraph holds a line feed itself. An empty document gives
    // an empty string.
    QStringList lines;
    for (int i = 0; i < View.document().count(); ++i)
        lines.append(View.document().item(i)->Text);
    return lines.join(QLatin1Char('\n'));
}
int lineStyle(const RichView &View, int Line)
{
    // Line is a paragraph index counted from 0 and is not checked here, so a caller first makes
    // sure that the line exists.
    return View.document().item(Line)->styleNo();
}
// Indexes into the TextStyles of the view's style sheet. CurrentInputsAsText checks that 1 is the
// bold style and 2 the underlined one, so these numbers must follow the sheet if its order
// changes.
constexpr int Plain = 0, Bold = 1, Underlined = 2;

// Window state goes to a private settings folder.
class VarListTest : public ::testing::Test {
protected:
    // Runs after the panel member is constructed and before the test body. A failed ASSERT here
    // makes GoogleTest skip the body, so no test runs without its private folder.
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // The path is set for the whole process and counts for QSettings objects constructed
        // afterwards, so it has to be set before an inspector window reads or writes its state.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        // Messages and dialogs of the panel go to this object. The tests read them from its texts,
        // kinds and windows, and answer a dialog through AnswerModal.
        panel.SetPrompt(&prompt);
        panel.resize(800, 600);
        panel.show();
    }
    // An object given to deleteLater lives until its DeferredDelete event is delivered, and no
    // event loop is sure to do that between tests. Delivering the events here clears such windows
    // while the panel and the settings folder still exist.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Loads the fixture and shows the inspector on it. It returns a value, so it checks with
    // EXPECT, since GoogleTest's ASSERT needs a void function. The reference holds until the
    // window is closed and its deferred delete delivered; after that, open() or VarList() has to
    // be asked again.
    TFrmVarList &open()
    {
        panel.LoadFile(fixturePath(QStringLiteral("player/inspector.xml")));
        EXPECT_NE(panel.Problem(), nullptr) << panel.LoadErrorText().toStdString();
        panel.ShowVariables();
        EXPECT_NE(panel.VarList(), nullptr);
        return *panel.VarList();
    }
    // Cell takes the column first and then the row, while Qt's setCurrentCell takes the row first.
    // A name not in column 0 gives -1, which setCurrentCell would read as no row.
    int rowOf(TFrmVarList &W, const QString &Name)
    {
        for (int r = 0; r < W.Grid->rowCount(); ++r)
            if (W.Grid->Cell(0, r) == Name)
                return r;
        return -1;
    }
    // Qt puts a user-scope INI file under the path set in SetUp, in a folder named for the
    // organization and a file named for the application. The tests open it directly, so this must
    // match the names the player uses.
    QString settingsFile() const { return settingsDir.filePath(QStringLiteral("syrrix/Vostrel.ini")); }

    // Members are destroyed from the last to the first: the panel goes before the prompt it was
    // given a pointer to, and the folder is removed last. Keep this order.
    QTemporaryDir settingsDir;
    RecordingPrompt prompt;
    TZynProblemPanel panel;
};

} // namespace

// The rows of the fixture are A, B and BAD, then the field F, numbered 0 to 3. Cell(1, 2) is
// therefore the Values column of BAD, not a cell of B.
TEST_F(VarListTest, WindowPagesGridAndRows)
{
    TFrmVarList &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Current Variable Values"));
    // An ASSERT, because the loop below reads the four tabs by index.
    ASSERT_EQ(w.PageControl1->count(), 4);
    QStringList pages;
    for (int i = 0; i < 4; ++i)
        pages.append(w.PageControl1->tabText(i));
    EXPECT_EQ(pages, (QStringList{"Variables", "Current Inputs", "Meta Data", "Arrays"}));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tsVariables);
    QStringList headers;
    for (int c = 0; c < w.Grid->columnCount(); ++c)
        headers.append(w.Grid->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headers, (QStringList{"Name", "Values", "Common", "Constraints", "Group"}));
    // The designed widths, widened where the header text needs more (it
    // was clipped to "Commo" in a wider font).
    const int designed[] = {75, 100, 50, 150};
    // The loop stops before the fifth column, Group, which has no entry in designed.
    for (int c = 0; c < 4; ++c) {
        QHeaderView *header = w.Grid->horizontalHeader();
        // The wider of the two wins: with a size hint of 62, Common would be 62 wide and not 50,
        // while a hint of 40 would leave it at 50.
        EXPECT_EQ(w.Grid->columnWidth(c), std::max(designed[c], header->sectionSizeHint(c))) << c;
        EXPECT_GT(w.Grid->columnWidth(c), header->fontMetrics().horizontalAdvance(headers[c])) << c;
    }

    // Variables first, then input fields.
    ASSERT_EQ(w.Grid->rowCount(), 4);
    EXPECT_EQ(w.Grid->Cell(0, 0), QStringLiteral("A"));
    EXPECT_EQ(w.Grid->Cell(1, 0), QStringLiteral("4"));
    EXPECT_EQ(w.Grid->Cell(2, 0), QStringLiteral("yes"));
    EXPECT_EQ(w.Grid->Cell(4, 0), QStringLiteral("g1"));
    auto *a = dynamic_cast<TZynVariable *>(panel.Problem()->FindObject(QStringLiteral("A")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(w.Grid->Cell(3, 0), a->GetConstraintsText());
    EXPECT_FALSE(w.Grid->Cell(3, 0).isEmpty());
    EXPECT_EQ(w.Grid->Cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(w.Grid->Cell(2, 1), QString());
    // A value that cannot be computed shows the error in its place.
    EXPECT_EQ(w.Grid->Cell(0, 2), QStringLiteral("BAD"));
    EXPECT_FALSE(w.Grid->Cell(1, 2).isEmpty());
    // The wording of the error is left open. The cell must hold something that does not read as a
    // whole number, so a plain 0 shown in place of the error would fail here.
    bool number = false;
    w.Grid->Cell(1, 2).toInt(&number);
    EXPECT_FALSE(number) << w.Grid->Cell(1, 2).toStdString();
    EXPECT_EQ(w.Grid->Cell(0, 3), QStringLiteral("F"));
    EXPECT_EQ(w.Grid->Cell(3, 3), QStringLiteral("Points: 3 Earned: 0"));
    auto *f = dynamic_cast<TZynInputField *>(panel.Problem()->FindObject(QStringLiteral("F")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(w.Grid->Cell(1, 3), f->GetSolutionsText(false));

    // "Expand Input Variable Values" refills the solutions expanded.
    w.chbExpand->click();
    // The two forms are compared with each other too. If they were the same for F, the first check
    // would pass even when the click refilled nothing.
    EXPECT_EQ(w.Grid->Cell(1, 3), f->GetSolutionsText(true));
    EXPECT_NE(w.Grid->Cell(1, 3), f->GetSolutionsText(false));
}

TEST_F(VarListTest, RowSelectionAndOverride)
{
    TFrmVarList &w = open();
    // Nothing selected: the header row is current, an override does nothing.
    w.Grid->setCurrentCell(-1, -1);
    // The text goes in after the row is chosen, because choosing a row fills this edit with the
    // row's value, as the checks on A below show. The same order is kept before each override.
    w.edtValue->setText(QStringLiteral("99"));
    int overrides = 0;
    // The window's own callback is kept and called from the counting one, so an override still
    // redisplays the problem and the later checks see the new value. The new callback refers to
    // locals and is good until the test body ends.
    const auto redisplay = w.OnOverride;
    w.OnOverride = [&] {
        ++overrides;
        redisplay();
    };
    w.Override();
    EXPECT_EQ(overrides, 0);

    // A field's row: read-only, no override.
    w.Grid->setCurrentCell(rowOf(w, QStringLiteral("F")), 0);
    EXPECT_EQ(w.lblName->text(), QStringLiteral("F"));
    EXPECT_FALSE(w.btnOverride->isEnabled());
    EXPECT_TRUE(w.edtValue->isReadOnly());

    // A variable's row: editable; Up and Down move the row, not past the ends.
    w.Grid->setCurrentCell(0, 0);
    EXPECT_EQ(w.lblName->text(), QStringLiteral("A"));
    EXPECT_EQ(w.edtValue->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.btnOverride->isEnabled());
    EXPECT_FALSE(w.edtValue->isReadOnly());
    // The keys go to the edit and not to the grid: the edit passes Up and Down on as row changes.
    // On row 0, Up has nowhere to go and the row stays.
    QTest::keyClick(w.edtValue, Qt::Key_Up);
    EXPECT_EQ(w.Grid->currentRow(), 0);
    QTest::keyClick(w.edtValue, Qt::Key_Down);
    EXPECT_EQ(w.Grid->currentRow(), 1);
    EXPECT_EQ(w.lblName->text(), QStringLiteral("B"));
    // From row 1 of four, the first two presses reach rows 2 and 3, and the other four must leave
    // the row at 3, neither wrapping round nor clearing it.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w.edtValue, Qt::Key_Down);
    EXPECT_EQ(w.Grid->currentRow(), w.Grid->rowCount() - 1);

    // Override by the button: the problem is redisplayed with the value.
    w.Grid->setCurrentCell(0, 0);
    w.edtValue->setText(QStringLiteral("9"));
    w.btnOverride->click();
    EXPECT_EQ(overrides, 1);
    EXPECT_EQ(panel.Problem()->GetVariableValue(QStringLiteral("A")).ToString(), QStringLiteral("9"));
    // The redisplay must keep the same window, so w can be used further. Its grid then shows the
    // new value without being asked to refresh.
    ASSERT_EQ(panel.VarList(), &w);
    EXPECT_EQ(w.Grid->Cell(1, 0), QStringLiteral("9"));
    // and by Enter in the edit.
    w.Grid->setCurrentCell(1, 0);
    w.edtValue->setText(QStringLiteral("12"));
    QTest::keyClick(w.edtValue, Qt::Key_Return);
    // One override from the button and one from Enter. The count would be higher if Enter in the
    // edit also set off the button.
    EXPECT_EQ(overrides, 2);
    EXPECT_EQ(panel.Problem()->GetVariableValue(QStringLiteral("B")).ToString(), QStringLiteral("12"));
}

TEST_F(VarListTest, AValueThatIsNoNumberIsRefused)
{
    // A number variable keeps its value when the text typed reads as no
    // number, by Enter or by the button, and the inspector says why; the
    // page never shows the variable as an error.
    TFrmVarList &w = open();
    int overrides = 0;
    const auto redisplay = w.OnOverride;
    w.OnOverride = [&] {
        ++overrides;
        redisplay();
    };
    // The texts cover letters, a number with something after it, nothing at all, and two decimal
    // points. The last is the sign for one half, which Unicode classes as a number although it is
    // no typed number; it is written as UTF-8 and read back with fromUtf8.
    const struct {
        const char *Text;
        bool ByEnter;
    } refused[] = {{"abc", true}, {"4x", false}, {"", true}, {"1..2", true}, {"\u00bd", false}};
    // Row A is picked once for all the rounds. Each message has to name A, so a refusal that lost
    // the row would show in the next round.
    w.Grid->setCurrentCell(0, 0);
    for (const auto &c : refused) {
        SCOPED_TRACE(c.Text);
        prompt.texts.clear();
        w.edtValue->setText(QString::fromUtf8(c.Text));
        if (c.ByEnter)
            QTest::keyClick(w.edtValue, Qt::Key_Return);
        else
            w.btnOverride->click();
        // The refusal comes before OnOverride is called, so the problem is not displayed again.
        // The count stays 0 over all the rounds, by either way of entering the text.
        EXPECT_EQ(overrides, 0);
        EXPECT_EQ(panel.Problem()->GetVariableValue(QStringLiteral("A")).ToString(), QStringLiteral("4"));
        ASSERT_EQ(prompt.texts.size(), 1);
        // The message quotes the text just as typed: for the empty text it starts with two
        // quotation marks and nothing between them.
        EXPECT_EQ(prompt.texts[0],
                  QStringLiteral("\"%1\" is not a number: A keeps its value.").arg(QString::fromUtf8(c.Text)));
        EXPECT_EQ(prompt.kinds[0], PromptKind::Error);
        EXPECT_FALSE(w.Grid->Cell(1, 0).contains(QLatin1String("ERROR")));
    }
    // A number still goes in.
    w.edtValue->setText(QStringLiteral("7"));
    QTest::keyClick(w.edtValue, Qt::Key_Return);
    EXPECT_EQ(overrides, 1);
    EXPECT_EQ(panel.Problem()->GetVariableValue(QStringLiteral("A")).ToString(), QStringLiteral("7"));
}

TEST_F(VarListTest, TheKeysLeaveTheGridAndEscClosesTheWindow)
{
    // The grid picks rows: Tab and Shift+Tab go on to the window's other
    // controls, Ctrl+Tab to the next page, and Esc closes the window from
    // wherever the keys are in it.
    TFrmVarList &w = open();
    // A QPointer turns null when its object is destroyed, which is how the test learns that the
    // window is gone. The reference w cannot tell and must not be used after that.
    const QPointer<TFrmVarList> window(&w);
    w.activateWindow();
    // Widgets get the keyboard focus in an active window, so the focus checks below mean nothing
    // until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Grid->setCurrentCell(0, 0);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so that pair is sent. Ctrl+Tab
    // has to stay last, since the check after the loop reads the page it turned to.
    const struct {
        const char *What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } leaving[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier},
                   {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                   {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier}};
    for (const auto &c : leaving) {
        SCOPED_TRACE(c.What);
        // Each round starts from the Variables page with the focus in the grid, whatever the key
        // before it did.
        w.PageControl1->setCurrentWidget(w.tsVariables);
        w.Grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w.Grid->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), c.Key, c.Modifiers);
        EXPECT_NE(QApplication::focusWidget(), w.Grid);
        EXPECT_EQ(w.Grid->currentRow(), 0) << "the row stays picked";
        EXPECT_TRUE(w.isAncestorOf(QApplication::focusWidget())) << "the keys stay in the window";
    }
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tsInputs) << "Ctrl+Tab turned the page";

    // Esc from the grid and from the value's box.
    w.PageControl1->setCurrentWidget(w.tsVariables);
    w.edtValue->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.edtValue, Qt::Key_Escape);
    // Esc closes the window, but its deletion waits for the DeferredDelete event. Without this
    // line the pointer would still be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The first window is deleted by now, so open() loads the fixture again and makes a second
    // one, this time to send Esc from the grid.
    TFrmVarList &again = open();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    again.Grid->setFocus(Qt::TabFocusReason);
    const QPointer<TFrmVarList> second(&again);
    QTest::keyClick(again.Grid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(VarListTest, CurrentInputsAsText)
{
    TFrmVarList &w = open();
    auto *f = dynamic_cast<TZynInputField *>(panel.Problem()->FindObject(QStringLiteral("F")));
    ASSERT_NE(f, nullptr);
    // Both places are filled in one call, so a percent sign followed by a digit in the first text
    // is not taken for a place of the second. The solutions appear expanded here, although the
    // grid of a newly opened window shows them unexpanded.
    const QString expected = QStringLiteral("Input Field: F\n\nAnswer Rule\n%1\nSolutions\n%2\nConditional Messages\n"
                                            "~F = ~A+~B: Added\nDefault: Hint\n\n\n"
                                            "Current Step: Question\nStep Conditional Messages\n\n~A > 3: Hint")
                                 .arg(ZynAnswerRuleName(f->Rule), f->GetSolutionsText(true));
    EXPECT_EQ(richLines(*w.memInputs), expected);
    // Titles bold, sub-titles underlined, the rest plain.
    const RichView &r = *w.memInputs;
    EXPECT_EQ(lineStyle(r, 0), Bold);
    EXPECT_EQ(lineStyle(r, 2), Underlined);
    EXPECT_EQ(lineStyle(r, 3), Plain);
    EXPECT_EQ(lineStyle(r, 11), Bold);
    EXPECT_EQ(lineStyle(r, 12), Underlined);
    EXPECT_EQ(r.richStyleSheet().TextStyles.at(Bold).Bold, true);
    EXPECT_EQ(r.richStyleSheet().TextStyles.at(Underlined).Underline, true);
    EXPECT_TRUE(r.richStyleSheet().ParaStyles.at(0).NoWrap);

    // Without a problem: the line alone; the meta data emptied.
    w.SetProblem(nullptr);
    EXPECT_EQ(richLines(*w.memInputs), QStringLiteral("There are no inputs currently active."));
    EXPECT_EQ(richLines(*w.memMeta), QString());
    EXPECT_EQ(w.Grid->rowCount(), 0);
}

TEST_F(VarListTest, MetaDataAndArrays)
{
    TFrmVarList &w = open();
    TZynProblem &p = *panel.Problem();
    // The meta data come first, then a blank line and the SourceId. An ExerciseId line follows
    // when there is one: the fixture gives none, so it is missing until the test sets E7 and
    // refreshes.
    QString expected = p.MetaData().join(QLatin1Char('\n')) + QStringLiteral("\n\nSourceId=") + p.SourceId;
    EXPECT_EQ(richLines(*w.memMeta), expected);
    EXPECT_FALSE(richLines(*w.memMeta).contains(QStringLiteral("ExerciseId=")));
    p.ExerciseId = QStringLiteral("E7");
    w.Refresh();
    EXPECT_EQ(richLines(*w.memMeta), expected + QStringLiteral("\nExerciseId=E7"));

    ASSERT_EQ(w.lvArrays->topLevelItemCount(), 1);
    QTreeWidgetItem *arr = w.lvArrays->topLevelItem(0);
    EXPECT_EQ(arr->text(0), QStringLiteral("ARR"));
    // An element that fails to compute is shown as an error, not as the
    // NaN it holds.
    EXPECT_EQ(arr->text(1), QStringLiteral("4,!!ERROR,7"));

    // The array window numbers its elements from 1 although its items are counted from 0, so item
    // 0 shows 1 and its value 4. The failed element keeps its own row, so the 7 after it stays
    // number 3.
    TfrmArrayView *view = w.OpenArrayView(arr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ARR"));
    ASSERT_EQ(view->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(view->ListView1->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(view->ListView1->topLevelItem(0)->text(1), QStringLiteral("4"));
    EXPECT_EQ(view->ListView1->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_EQ(view->ListView1->topLevelItem(2)->text(1), QStringLiteral("7"));
    EXPECT_EQ(view->ListView1->topLevelItem(1)->text(1), QStringLiteral("!!ERROR"));
    view->close();
}

TEST_F(VarListTest, RowsGrowWithLongTextsAndNarrowColumns)
{
    // Fixed measures make the heights below the same on every machine, whatever fonts it has. The
    // grid holds a pointer to them, so they are declared first and destroyed after it.
    FakeFontMetrics fake;
    TKivStringGrid grid;
    grid.SetMetrics(&fake);
    grid.setFont(QFont(QStringLiteral("Arial"), 10));
    grid.setColumnCount(2);
    grid.setRowCount(2);
    grid.setColumnWidth(0, 75);
    grid.setColumnWidth(1, 100);
    grid.SetCell(0, 0, QStringLiteral("short"));
    grid.SetCell(1, 1, QStringLiteral("a long value of many words that wraps"));
    grid.UpdateRowHeights();
    // The fake font: 10 points are 12 pixels high, 5 wide per character.
    EXPECT_EQ(grid.rowHeight(0), 18);
    const Font font(QStringLiteral("Arial"), 10);
    // 96 is the column's 100 pixels less 4 of margin. The text has 37 characters, 185 pixels at 5
    // each, so it takes at least two lines: 24 pixels and the margin already pass 18.
    const int wrapped = TKivStringGrid::WrappedTextHeight(fake, font, grid.Cell(1, 1), 96);
    EXPECT_GT(wrapped, fake.Metrics(font).Height);
    EXPECT_EQ(grid.rowHeight(1), std::max(18, wrapped + 4));
    const int before = grid.rowHeight(1);
    // UpdateRowHeights is not called again: the change of width itself has to make the row higher.
    // At 50 pixels, less the margin, 9 characters fit on a line instead of 19.
    grid.setColumnWidth(1, 50);
    EXPECT_GT(grid.rowHeight(1), before);
    // The wrapped cells paint, the cut one with its ellipsis.
    grid.resize(200, 120);
    // Put back to 18, the row has room for one line of the wrapped text, so painting has to cut
    // it. The row height is set last, since a change of a column's width would compute it anew.
    grid.setRowHeight(1, 18);
    EXPECT_FALSE(grid.grab().isNull());
}

TEST_F(VarListTest, WindowStateRoundTrip)
{
    {
        // The reference lives in its own block because the window is closed at the end of it and
        // deleted just after.
        TFrmVarList &w = open();
        w.resize(500, 350);
        w.Grid->setColumnWidth(0, 120);
        w.Grid->setColumnWidth(3, 200);
        w.chbExpand->setChecked(true);
        w.close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.VarList(), nullptr);
    {
        // The QSettings object is in a block of its own so that its destructor writes the changed
        // value to the file before the window is opened and reads it.
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Halvenor/TFrmVarList"));
        EXPECT_EQ(s.value(QStringLiteral("namewidth")).toString(), QStringLiteral("120"));
        EXPECT_EQ(s.value(QStringLiteral("constwidth")).toString(), QStringLiteral("200"));
        // A width that is not a number leaves its column as it was.
        s.setValue(QStringLiteral("valuewidth"), QStringLiteral("wide"));
    }
    // The problem is still loaded, so the window is shown again without open(), which would load
    // the file anew.
    panel.ShowVariables();
    TFrmVarList *again = panel.VarList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Grid->columnWidth(0), 120);
    // The text "wide" reads as no number, so column 1 keeps the width a new window gives it, while
    // columns 0 and 3 take theirs from the file.
    EXPECT_EQ(again->Grid->columnWidth(1), 100);
    EXPECT_EQ(again->Grid->columnWidth(3), 200);
    EXPECT_TRUE(again->chbExpand->isChecked());
    EXPECT_EQ(again->size(), QSize(500, 350));
    // Closing writes the window's state to this same file, so the window is closed and deleted
    // before the file is changed by hand.
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A place kept from a larger screen: the window comes back whole on this one.
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Halvenor/TFrmVarList"));
        // The place is off the screen both ways, too far right and too far up, so both coordinates
        // have to be brought back and not just one.
        s.setValue(QStringLiteral("Left"), QStringLiteral("5000"));
        s.setValue(QStringLiteral("Top"), QStringLiteral("-3000"));
    }
    panel.ShowVariables();
    ASSERT_NE(panel.VarList(), nullptr);
    const QRect screen = panel.VarList()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(panel.VarList()->pos(), panel.VarList()->size())))
        << panel.VarList()->x() << "," << panel.VarList()->y();
}

TEST_F(VarListTest, RefusedWhileRecordingOnEveryPath)
{
    panel.LoadFile(fixturePath(QStringLiteral("player/inspector.xml")));
    { TZynPanelOptions o = panel.Options(); o.Recording = true; panel.SetOptions(o); }
    // Three ways to the inspector: the direct call, the menu item, and the About click with Ctrl
    // held. Each must be refused with one message of its own, which makes the three equal texts
    // and kinds below.
    panel.ShowVariables();
    panel.mniShowVariables->trigger();
    panel.About1Click(Qt::ControlModifier, true);
    EXPECT_EQ(panel.VarList(), nullptr);
    EXPECT_EQ(prompt.texts, QStringList(3, QStringLiteral("Answers can only be displayed during preview.")));
    EXPECT_EQ(prompt.kinds, QList<PromptKind>(3, PromptKind::Error));

    // In preview every path opens it; switching recording on closes it.
    { TZynPanelOptions o = panel.Options(); o.Recording = false; panel.SetOptions(o); }
    panel.mniShowVariables->trigger();
    ASSERT_NE(panel.VarList(), nullptr);
    EXPECT_TRUE(panel.VarList()->isVisible());
    // Closed and deleted between the two ways, so that the second has to open a window itself and
    // cannot pass by finding the first still there.
    panel.VarList()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    panel.About1Click(Qt::ControlModifier, true);
    ASSERT_NE(panel.VarList(), nullptr);
    { TZynPanelOptions o = panel.Options(); o.Recording = true; panel.SetOptions(o); }
    // The check comes after both the option and the refresh, so the window may close at either. By
    // the end of RefreshVariables it must be on its way out.
    panel.RefreshVariables();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.VarList(), nullptr);
}

TEST_F(VarListTest, ANewProblemIsHandedOver)
{
    TFrmVarList &w = open();
    TZynProblem *first = panel.Problem();
    EXPECT_EQ(w.Problem(), first);
    panel.Reload();
    ASSERT_NE(panel.Problem(), nullptr);
    // The window is compared with the panel's present problem and not shown to differ from first,
    // since a new object may be given the old one's address.
    EXPECT_EQ(w.Problem(), panel.Problem());
    // A load that fails leaves the inspector without a problem.
    panel.LoadFile(fixturePath(QStringLiteral("player/not-xml.xml")));
    EXPECT_EQ(panel.Problem(), nullptr);
    EXPECT_EQ(w.Problem(), nullptr);
    EXPECT_EQ(richLines(*w.memInputs), QStringLiteral("There are no inputs currently active."));
}

TEST_F(VarListTest, Preferences)
{
    {
        // The border width belongs to the problem, as SeparatorWidth, so with none loaded there is
        // nothing to set and the box is disabled.
        TdlgHvPrefs none(panel);
        EXPECT_EQ(none.windowTitle(), QStringLiteral("Halvenor Preferences"));
        EXPECT_FALSE(none.spnBorderWidth->isEnabled());
    }
    panel.LoadFile(fixturePath(QStringLiteral("player/inspector.xml")));
    // A copy and not a reference, so the later checks compare with the values from before the
    // dialogs.
    const RichTextStyle before = panel.GetStyle().TextStyles.at(0);
    {
        TdlgHvPrefs dialog(panel);
        EXPECT_TRUE(dialog.spnBorderWidth->isEnabled());
        EXPECT_EQ(dialog.spnBorderWidth->value(), panel.Problem()->SeparatorWidth);
        EXPECT_EQ(dialog.cbxFont->currentText(), before.FontName);
        EXPECT_EQ(dialog.cbxFontSize->currentText(), QString::number(before.Size));
        // 4 differs from the 1 that Button1 puts back, so the reset can be seen. The button fills
        // the dialog's controls and leaves the panel's style alone until OK.
        dialog.spnBorderWidth->setValue(4);
        dialog.Button1->click();
        EXPECT_EQ(dialog.cbxFont->currentText(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(dialog.cbxFontSize->currentText(), QStringLiteral("11"));
        EXPECT_EQ(dialog.spnBorderWidth->value(), 1);
        // Nothing applied yet.
        EXPECT_EQ(panel.GetStyle().TextStyles.at(0).FontName, before.FontName);
    }

    // Cancel changes nothing.
    TZynProblem *shown = panel.Problem();
    // Plays the user: it is called with the dialog while that is up, presses a button by its name
    // and hands back the result. It must be set before the menu item is triggered, because trigger
    // returns after the dialog is done.
    prompt.AnswerModal = [](PromptWindow &W) {
        W.Trigger(QStringLiteral("Cancel"));
        return W.Result();
    };
    panel.mniPopupPrefs->trigger();
    // The same object as before, so Cancel did not load the problem again.
    EXPECT_EQ(panel.Problem(), shown);
    EXPECT_EQ(panel.GetStyle().TextStyles.at(0).Size, before.Size);

    // OK applies them to the problem shown, laid out again (not read
    // again); the width lasts for the problems loaded later.
    prompt.AnswerModal = [](PromptWindow &W) {
        // The cast to a reference throws std::bad_cast if some other window comes up, so the
        // values cannot go into the wrong dialog.
        auto &d = dynamic_cast<TdlgHvPrefs &>(W);
        d.spnBorderWidth->setValue(3);
        d.cbxFont->setEditText(QStringLiteral("Courier New"));
        d.cbxFontSize->setEditText(QStringLiteral("14"));
        W.Trigger(QStringLiteral("OK"));
        return W.Result();
    };
    panel.mniPopupPrefs->trigger();
    ASSERT_NE(panel.Problem(), nullptr);
    EXPECT_EQ(panel.Problem()->SeparatorWidth, 3);
    EXPECT_EQ(panel.GetStyle().TextStyles.at(0).FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(panel.GetStyle().TextStyles.at(0).Size, 14);
    EXPECT_EQ(panel.Problem()->StyleSheet().TextStyles.at(0).FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(panel.Problem()->StyleSheet().TextStyles.at(0).Size, 14);
    // The problem is read again from its file, so the width of 3 and the font must come from what
    // the panel kept and not from the problem shown before.
    panel.Reload();
    ASSERT_NE(panel.Problem(), nullptr);
    EXPECT_EQ(panel.Problem()->SeparatorWidth, 3);
    EXPECT_EQ(panel.Problem()->StyleSheet().TextStyles.at(0).FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(prompt.windows.last(), QStringLiteral("preferences modal"));
}

// The sections of the other input kinds, on the examples that show them.
TEST_F(VarListTest, SectionsOfChoicesFillInsAndAccountingTables)
{
    struct Case {
        const char *example;
        QStringList lines; // each a line of Current Inputs, in this order; "~p" the value of p
    };
    const Case cases[] = {
        {"savings-quiz.xml", {"Multiple Choice: M1", "", "Correct Choice"}},
        {"pie-gaps.xml", {"Fill-in the Blank: COUNT", "", "Solutions", "~p", "Conditional Messages", "", "",
                          "Fill-in the Blank: SHARE"}},
        {"plot-intercept.xml", {"XY-Cursor: XC1", "", "Solutions", "(0,~b)", "Conditional Messages"}},
        {"number-line-interval.xml", {"NumberLine Cursor: NC1", "", "Solutions", "(~b,0)", "Conditional Messages"}},
        // Without messages of its own the grapher's section ends after its rules.
        {"supply-demand-drawing.xml",
         {"SD Grapher: SDG1", "", "Objects Required to be Drawn", "D: line - labeled D", "S: line - labeled S",
          "E: point", "", "Validation Rules", "@D.HasNegativeSlope AND @D.HasYIntercept(~a): DemandHint",
          "@S.HasPositiveSlope AND @S.HasYIntercept(~c): SupplyHint",
          "@E.Intersects(@D) AND @E.Intersects(@S): EquilibriumHint", "Current Step: Question"}},
        {"income-statement.xml",
         {"Accounting Table: AT1", "", "Solutions", "Column 1", "Row 5: Rent expense (Group: expenses) [Linked to: col-2 ]",
          "Row 6: Wages expense (Group: expenses) [Linked to: col-2 ]"}},
    };
    // One panel and one inspector serve all the examples. The window is asked for again in each
    // round, after the load has given it the new problem.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.example);
        panel.LoadFile(examplePath(QLatin1String(c.example)));
        ASSERT_NE(panel.Problem(), nullptr) << panel.LoadErrorText().toStdString();
        panel.ShowVariables();
        TFrmVarList &w = *panel.VarList();
        // A copy, because the cases are const and the values are put into the lines in place.
        QStringList expected = c.lines;
        // ~b stands inside a line, as in (0,~b), so the joined text is searched; with b at 4 the
        // line becomes (0,4). The names ~a and ~c in the grapher's rules are left alone, since the
        // inspector shows rules as written.
        if (expected.join(QLatin1Char('\n')).contains(QStringLiteral("~b")))
            expected.replaceInStrings(QStringLiteral("~b"),
                                      panel.Problem()->GetVariableValue(QStringLiteral("b")).ToString());
        // Here ~p is a whole line, and contains on a list compares whole lines. The variable is
        // asked for just in the example that uses it.
        if (expected.contains(QStringLiteral("~p")))
            expected.replaceInStrings(QStringLiteral("~p"),
                                      panel.Problem()->GetVariableValue(QStringLiteral("p")).ToString());
        const QStringList shown = richLines(*w.memInputs).split(QLatin1Char('\n'));
        // Finds the section by its title as a whole line. The lines after it are compared as one
        // run, so a section may go on past those listed. A run cut short by the end of the text
        // comes out shorter and fails. The index also serves as the paragraph number for the
        // style.
        const qsizetype at = shown.indexOf(expected.first());
        ASSERT_GE(at, 0) << richLines(*w.memInputs).toStdString();
        EXPECT_EQ(shown.mid(at, expected.size()), expected) << richLines(*w.memInputs).toStdString();
        EXPECT_EQ(lineStyle(*w.memInputs, int(at)), Bold);
    }

    // The multiple choice's correct choice is its output text.
    panel.LoadFile(examplePath(QStringLiteral("savings-quiz.xml")));
    const QString output = panel.Problem()->FindObject(QStringLiteral("M1"))->GetPropertyText(QStringLiteral("output"));
    // The line feed after the output makes the whole line count: a longer text that merely begins
    // with the output would not match.
    EXPECT_TRUE(richLines(*panel.VarList()->memInputs).contains(QStringLiteral("Correct Choice\n") + output + "\n"));

    // The accounting table: its row on the Variables page, the column titles
    // bold, and the cell selected on the page marked.
    panel.LoadFile(examplePath(QStringLiteral("income-statement.xml")));
    TFrmVarList &w = *panel.VarList();
    const int row = rowOf(w, QStringLiteral("AT1"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.Grid->Cell(1, row), QString());
    EXPECT_TRUE(w.Grid->Cell(3, row).startsWith(QStringLiteral("Points: "))) << w.Grid->Cell(3, row).toStdString();
    TZynAccountingGrid *grid = nullptr;
    TZynObjectManager &manager = *panel.Problem()->ObjectManager;
    // The grid is the control shown on the page, so it is looked for among the controls and not by
    // its name. The cast gives null for other kinds, and the search stops at the first grid.
    for (int i = 0; i < manager.GetControlInfoCount() && !grid; ++i)
        grid = dynamic_cast<TZynAccountingGrid *>(manager.GetControlInfo(i)->Control.data());
    ASSERT_NE(grid, nullptr);
    // Rows are counted from 0 here and from 1 in the text, so row 5 is marked as Row 6. The mark
    // appears when Refresh builds the text again, and just one row may carry it.
    grid->FocusCell(1, 5, true);
    w.Refresh();
    const QString text = richLines(*w.memInputs);
    EXPECT_TRUE(text.contains(QStringLiteral("\n***Row 6: "))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("***")), 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int column2 = int(lines.indexOf(QStringLiteral("Column 2")));
    ASSERT_GT(column2, 0);
    EXPECT_EQ(lineStyle(*w.memInputs, column2), Bold);
}

// The drawing grapher's section with rules without feedback steps, its own
// conditional messages and a default message; a finished grapher is not
// graded any more and leaves Current Inputs.
TEST_F(VarListTest, TheDrawingGraphersSectionListsItsObjectsRulesAndMessages)
{
    panel.LoadFile(fixturePath(QStringLiteral("player/inspector-grapher.xml")));
    ASSERT_NE(panel.Problem(), nullptr) << panel.LoadErrorText().toStdString();
    panel.ShowVariables();
    TFrmVarList &w = *panel.VarList();
    // Compared with the whole page and not with a run of it, so an extra or missing blank line
    // fails too. Object P shows its label and L has none; a rule without a feedback step ends
    // without a colon.
    const QStringList expected{QStringLiteral("SD Grapher: SDG1"),
                               QString(),
                               QStringLiteral("Objects Required to be Drawn"),
                               QStringLiteral("L: lineorcurve"),
                               QStringLiteral("P: point - labeled E"),
                               QString(),
                               QStringLiteral("Validation Rules"),
                               QStringLiteral("@L.HasNegativeSlope"),
                               QStringLiteral("@P.Intersects(@L): OnTheLine"),
                               QString(),
                               QStringLiteral("Conditional Messages"),
                               QStringLiteral("@P.X > 5: TooFar"),
                               QStringLiteral("Default: Again"),
                               QString(),
                               QString(),
                               QStringLiteral("Current Step: Question")};
    const QString shown = richLines(*w.memInputs);
    EXPECT_EQ(shown.split(QLatin1Char('\n')), expected) << shown.toStdString();
    EXPECT_EQ(lineStyle(*w.memInputs, 0), Bold);
    EXPECT_EQ(lineStyle(*w.memInputs, 2), Underlined);
    EXPECT_EQ(lineStyle(*w.memInputs, 3), Plain);
    EXPECT_EQ(lineStyle(*w.memInputs, 6), Underlined);
    EXPECT_EQ(lineStyle(*w.memInputs, 10), Underlined);

    // Finish needs the control's info as well as the object, so the info is looked up by comparing
    // its Object with the one named SDG1.
    TZynControlInfo *info = nullptr;
    TZynObjectManager &manager = *panel.Problem()->ObjectManager;
    for (int i = 0; i < manager.GetControlInfoCount() && !info; ++i)
        if (manager.GetControlInfo(i)->Object == panel.Problem()->FindObject(QStringLiteral("SDG1")))
            info = manager.GetControlInfo(i);
    ASSERT_NE(info, nullptr);
    info->Object->Finish(*info);
    // Finishing the grapher changes its state on the page; the text is built again by Refresh, and
    // the section has to be left out then.
    w.Refresh();
    EXPECT_FALSE(richLines(*w.memInputs).contains(QStringLiteral("SD Grapher"))) << richLines(*w.memInputs).toStdString();
}

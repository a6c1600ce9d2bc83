// The income-statement worksheet played as a student plays it: built through
// the player's composition root and answered with synthetic clicks and keys
// in the grid's cell editor and drop-down lists, checked as the host checks;
// what the worksheet shows (amounts with en dashes, chosen accounts, red
// corners, hints), the verdicts and the score, the review data restored into
// a fresh problem, and the table exported as a CSV file through the menu and
// the prompt's save-file request.
#include "HostedExample.h"

#include "engine/ZynControlInfo.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/grid/PopupListbox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Statement : public HostedExample {
public:
    explicit Statement(uint32_t seed = 3) : HostedExample(QStringLiteral("income-statement.xml"), seed) {}

    // Shows the page in an active window.
    void show()
    {
        p.Display(&host);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QApplication::setActiveWindow(&host);
        QApplication::processEvents();
    }
    TZynAccountingGrid *grid()
    {
        // The grid has no meta-object of its own: widgets are told apart by their C++ type.
        for (QWidget *child : host.findChildren<QWidget *>())
            if (auto *g = dynamic_cast<TZynAccountingGrid *>(child);
                g && g->Table() && g->Table()->Name() == QLatin1String("AT1") && !g->IsOutput && !g->IsResponse)
                return g;
        return nullptr;
    }
    TZynAccountingTable &table() { return *grid()->Table(); }
    TZynAccountingInPlaceEdit *editor() { return grid()->AccountingEdit(); }
    TZynAccountingCell &cell(const char *address)
    {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(QLatin1String(address), c, r);
        return *table().GetCell(c, r);
    }
    QPoint centre(const char *address)
    {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(QLatin1String(address), c, r);
        const TRect rect = grid()->CellRect(c, r);
        return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
    }
    void click(const char *address)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre(address));
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k, mods);
    }
    void type(const QString &text)
    {
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }
    // Walks the open list with Down to an account and takes it with Enter.
    void pickAccount(const QString &account)
    {
        TPopupListbox *list = editor()->PickList();
        ASSERT_TRUE(editor()->ListVisible());
        for (int i = 0; i < 8 && !(list->currentItem() && list->currentItem()->text() == account); ++i)
            key(Qt::Key_Down);
        ASSERT_TRUE(list->currentItem() && list->currentItem()->text() == account) << account.toStdString();
        key(Qt::Key_Return);
        EXPECT_FALSE(editor()->ListVisible());
    }
    // What the worksheet shows, row by row: the cells' texts joined by "|".
    QString worksheet()
    {
        QStringList rows;
        for (int r = 0; r < grid()->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->ColCount(); ++c)
                cells << grid()->ShownText(c, r).trimmed();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }
    bool redCorner(const char *address)
    {
        int c = -1, r = -1;
        TZynAccountingTable::ParseCellAddress(QLatin1String(address), c, r);
        const QImage img = grid()->viewport()->grab().toImage();
        const TRect rect = grid()->CellRect(c, r);
        return img.pixelColor(rect.Right - 1, rect.Top + 1) == QColor(191, 35, 36);
    }
    QString hoverHint(const char *address)
    {
        QTest::mouseMove(grid()->viewport(), centre(address));
        QApplication::processEvents();
        return grid()->toolTip();
    }
};

} // namespace

TEST(AccountingExample, TypedPickedCheckedAndRestored)
{
    Statement g;
    ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.show();
    ASSERT_NE(g.grid(), nullptr);

    // The host's marker beside the page shows where the student types.
    auto *marker = new QWidget(&g.host);
    marker->resize(8, 10);
    marker->hide();
    g.p.InputMarker = marker;
    auto markerAtEditor = [&] {
        const int middle = g.editor()->mapTo(&g.host, QPoint(0, g.editor()->height() / 2)).y();
        return marker->isVisible() && marker->y() == middle - marker->height() / 2;
    };

    // A click on the sales amount: the outlined editor, right-aligned.
    g.click("C3");
    EXPECT_EQ(g.grid()->Current(), (TGridCoord{2, 2}));
    ASSERT_NE(g.editor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), g.editor());
    EXPECT_TRUE(g.editor()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(markerAtEditor());
    g.type(QStringLiteral("1,235"));
    // Tab goes to the first expense, whose list opens; Esc closes it, Down
    // opens it again.
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.grid()->Current(), (TGridCoord{0, 4}));
    EXPECT_TRUE(g.editor()->ListVisible());
    g.key(Qt::Key_Escape);
    EXPECT_FALSE(g.editor()->ListVisible());
    g.key(Qt::Key_Down);
    EXPECT_TRUE(g.editor()->ListVisible());
    EXPECT_EQ(g.editor()->PickList()->item(0)->text(), QString()) << "a blank line for no choice";
    g.pickAccount(QStringLiteral("Rent expense"));
    g.key(Qt::Key_Tab);
    g.type(QStringLiteral("-500"));
    EXPECT_EQ(g.editor()->text(), QStringLiteral("\u2013500"));
    g.hostCheck();
    EXPECT_EQ(g.cell("C3").Entry, QStringLiteral("1,235"));
    EXPECT_EQ(g.cell("A5").Choice, 0);
    EXPECT_EQ(g.cell("B5").Entry, QStringLiteral("-500"));
    EXPECT_EQ(g.p.Run().Tries, 1);
    ASSERT_FALSE(g.feedback.isEmpty());
    EXPECT_EQ(g.worksheet().section('\n', 2, 4),
              QStringLiteral("Sales revenue||1,235\nOperating expenses:||\nRent expense|\u2013500|"));

    // The rest by Tab from the first expense's amount, the sales amount
    // left wrong.
    g.click("B5");
    EXPECT_TRUE(markerAtEditor());
    g.type(QStringLiteral("12,000"));
    struct Step {
        const char *address;
        QString account, amount;
    } const steps[] = {{"A6", "Wages expense", ""}, {"B6", "", "21,500"}, {"A7", "Utilities expense", ""},
                       {"B7", "", "3,100"},         {"C8", "", "-36,600"}, {"C9", "", "11,650"}};
    for (const Step &s : steps) {
        g.key(Qt::Key_Tab);
        EXPECT_EQ(g.cell(s.address).GetColIndex(), g.grid()->Col()) << s.address;
        EXPECT_EQ(g.cell(s.address).GetRowIndex(), g.grid()->Row()) << s.address;
        if (!s.account.isEmpty())
            g.pickAccount(s.account);
        else
            g.type(s.amount);
    }
    // Tab wraps to the first input cell.
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.grid()->Current(), (TGridCoord{2, 2}));
    g.hostCheck();
    EXPECT_EQ(g.p.Run().Tries, 2);
    EXPECT_FALSE(g.table().IsFinished());
    // Checked again unchanged: no try, nothing graded.
    g.hostCheck();
    EXPECT_EQ(g.p.Run().Tries, 2);
    EXPECT_FALSE(g.table().IsFinished());
    // The same sales amount typed again is the same answer; another one is
    // a changed answer: the last try.
    g.click("C3");
    g.key(Qt::Key_End);
    for (int i = 0; i < 5; ++i)
        g.key(Qt::Key_Backspace);
    g.type(QStringLiteral("1,235"));
    g.hostCheck();
    EXPECT_EQ(g.p.Run().Tries, 2);
    g.click("C3");
    g.key(Qt::Key_End);
    for (int i = 0; i < 5; ++i)
        g.key(Qt::Key_Backspace);
    g.type(QStringLiteral("1,325"));
    g.hostCheck();
    EXPECT_EQ(g.p.Run().State, complete);
    EXPECT_TRUE(g.table().IsFinished());
    EXPECT_TRUE(g.feedback.join('\n').contains(QStringLiteral("red arrows"))) << g.feedback.join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(g.table().Score, 8);
    EXPECT_FALSE(g.cell("C3").IsRight());
    for (const char *right : {"A5", "B5", "A6", "B6", "A7", "B7", "C8", "C9"})
        EXPECT_TRUE(g.cell(right).IsRight()) << right;

    // The finished worksheet: the correct sales amount with a red corner,
    // the student's answers elsewhere, the total with its correct sign.
    EXPECT_EQ(g.worksheet(), QStringLiteral("Harbor Lane Bakery||\nIncome Statement for the Year||\n"
                                            "Sales revenue||48,250\nOperating expenses:||\nRent expense|12,000|\n"
                                            "Wages expense|21,500|\nUtilities expense|3,100|\n"
                                            "Total operating expenses||36,600\nNet income||11,650"));
    EXPECT_TRUE(g.redCorner("C3"));
    EXPECT_FALSE(g.redCorner("C9"));
    EXPECT_FALSE(g.editor()->isVisible());
    EXPECT_EQ(g.grid()->toolTip(), QStringLiteral("Answered"));
    EXPECT_EQ(g.hoverHint("C3"), QStringLiteral("You answered: 1,325"));
    EXPECT_EQ(g.hoverHint("A5"), QString());
    EXPECT_EQ(g.hoverHint("A1"), QString());

    // Saved and restored into a fresh problem: the same worksheet and
    // verdicts, the same review data written again.
    const QString saved = reviewWithoutTime(g.p);
    EXPECT_TRUE(saved.contains(QStringLiteral("<cell value=\"1,325\" row=\"2\" col=\"2\"/>"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("-500")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<cell value=\"1\" row=\"5\" col=\"0\"/>"))) << saved.toStdString();
    // The pointer goes to the window on top: the first one steps aside.
    g.host.hide();
    Statement again(91);
    loadReview(again.p, g.p.SaveReviewDataToString().toUtf8());
    ASSERT_TRUE(again.p.Run().ReviewLoaded);
    again.show();
    ASSERT_NE(again.grid(), nullptr);
    EXPECT_EQ(again.p.Run().State, complete);
    EXPECT_EQ(again.worksheet(), g.worksheet());
    EXPECT_FALSE(again.cell("C3").IsRight());
    EXPECT_EQ(again.hoverHint("A5"), QString());
    EXPECT_EQ(again.hoverHint("C3"), QStringLiteral("You answered: 1,325"));
    EXPECT_EQ(reviewWithoutTime(again.p), saved);
}

TEST(AccountingExample, SaveTableWritesTheWorksheetAsCsv)
{
    Statement g;
    g.show();
    ASSERT_NE(g.grid(), nullptr);
    g.click("C3");
    g.type(QStringLiteral("-48,250"));
    g.key(Qt::Key_Tab);
    g.pickAccount(QStringLiteral("Wages expense"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("statement.csv"));
    g.prompt.savePaths = {path};
    // The right button over the worksheet opens the menu; "Save Table..." asks
    // for the file and writes it.
    const QPoint at = g.centre("A1");
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, g.grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g.grid()->viewport(), &menu);
    ASSERT_TRUE(g.grid()->Menu()->isVisible());
    QAction *save = g.grid()->MenuItem(QStringLiteral("Save Table..."));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    g.grid()->Menu()->hide();
    save->trigger();
    ASSERT_EQ(g.prompt.saveRequests.size(), 1);
    EXPECT_EQ(g.prompt.saveRequests[0].Filter, QStringLiteral("CSV files|*.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Harbor Lane Bakery,,\r\n"
                                         "Income Statement for the Year,,\r\n"
                                         "Sales revenue,,\"\xE2\x80\x93" "48,250\"\r\n"
                                         "Operating expenses:,,\r\n"
                                         "Wages expense,,\r\n"
                                         ",,\r\n"
                                         ",,\r\n"
                                         "Total operating expenses,,\r\n"
                                         "Net income,,\r\n"));
    EXPECT_EQ(g.prompt.texts.last(), QStringLiteral("File ") + path + QStringLiteral(" has been saved."));
    // Exporting changed no answer.
    EXPECT_EQ(g.cell("C3").Entry, QStringLiteral("-48,250"));
    EXPECT_EQ(g.cell("A6").Choice, -1);
    EXPECT_EQ(g.cell("A5").Choice, 1);
}

// The income-statement worksheet in the player's window with the window's own
// boxes: an amount typed in the cell editor, then "Save Table..." opens the
// file dialog, writes the file the user named and says so in a message box.
#include "player/PlayerWindow.h"
#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "platform/ScrollFrame.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

TEST(PlayerWindowAccounting, SaveTableAsksWithTheFileDialogAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlayerOptions options;
    options.MessagesToStderr = false;
    PlayerWindow w(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/income-statement.xml"), options);
    ASSERT_TRUE(w.displayed()) << w.messagesText().toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    TZynAccountingGrid *grid = nullptr;
    // The grid has no meta-object of its own: widgets are told apart by their C++ type.
    for (QWidget *child : w.findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynAccountingGrid *>(child); g && !g->IsOutput && !g->IsResponse)
            grid = g;
    ASSERT_NE(grid, nullptr);

    const TRect sales = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint((sales.Left + sales.Right) / 2, (sales.Top + sales.Bottom) / 2));
    ASSERT_NE(grid->AccountingEdit(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), grid->AccountingEdit());
    QTest::keyClicks(grid->AccountingEdit(), QStringLiteral("-7"));
    EXPECT_EQ(grid->AccountingEdit()->text(), QStringLiteral("\u20137"));

    // The user names the file without its extension; then reads the box.
    // A window nobody answers is closed after a few seconds and fails the test.
    QStringList seen;
    ModalAnswerer answer([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            seen << dialog->nameFilters().join(';');
            dialog->setDirectory(dir.path());
            ModalAnswerer::TypeFileName(*dialog, QStringLiteral("sheet"));
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            box->accept();
        }
    });
    grid->MenuItem(QStringLiteral("Save Table..."))->trigger();
    EXPECT_TRUE(answer.Stuck().isEmpty()) << "left unanswered: " << answer.Stuck().toStdString();
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sheet.csv"));
    EXPECT_EQ(seen, (QStringList{"CSV files (*.csv)", QStringLiteral("File ") + path + QStringLiteral(" has been saved.")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Sales revenue,,\xE2\x80\x93" "7\r\n"));
}

// A wheel turn over the worksheet, or over its open cell editor, scrolls the
// page: the grid takes no turn itself.
TEST(PlayerWindowAccounting, TheWheelOverTheWorksheetScrollsThePage)
{
    // The worksheet with a page of text below it, taller than the window.
    QFile example(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/income-statement.xml"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray text = example.readAll();
    QByteArray lines;
    for (int i = 0; i < 60; ++i)
        lines += "<text>A line below the worksheet.</text>";
    text.replace("<control>AT1</control></document>", "<control>AT1</control>" + lines + "</document>");
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tall.xml"));
    QFile tall(path);
    ASSERT_TRUE(tall.open(QIODevice::WriteOnly));
    tall.write(text);
    tall.close();
    PlayerOptions options;
    options.MessagesToStderr = false;
    PlayerWindow w(path, options);
    ASSERT_TRUE(w.displayed()) << w.messagesText().toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TZynAccountingGrid *grid = nullptr;
    for (QWidget *child : w.findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynAccountingGrid *>(child); g && !g->IsOutput && !g->IsResponse)
            grid = g;
    ASSERT_NE(grid, nullptr);
    ScrollFrame *page = nullptr;
    for (QWidget *p = grid->parentWidget(); p && !page; p = p->parentWidget())
        page = dynamic_cast<ScrollFrame *>(p);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->scrollMaximum(Qt::Vertical), 0) << "the page must be taller than the window";

    auto turn = [](QWidget *over, int delta) {
        const QPointF at(4, 4);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    };
    const int top = page->scrollValue(Qt::Vertical);
    turn(grid->viewport(), -120);
    const int down = page->scrollValue(Qt::Vertical);
    EXPECT_GT(down, top);
    turn(grid->viewport(), 120);
    EXPECT_LT(page->scrollValue(Qt::Vertical), down);

    // Over the cell editor too.
    const TRect sales = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint((sales.Left + sales.Right) / 2, (sales.Top + sales.Bottom) / 2));
    ASSERT_NE(grid->AccountingEdit(), nullptr);
    const int before = page->scrollValue(Qt::Vertical);
    turn(grid->AccountingEdit(), -120);
    EXPECT_GT(page->scrollValue(Qt::Vertical), before);
}

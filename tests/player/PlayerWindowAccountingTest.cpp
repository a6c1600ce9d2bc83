// The income-statement worksheet in the player's window with the window's own
// boxes: an amount typed in the cell editor, then "Save Table..." opens the
// file dialog, writes the file the user named and says so in a message box.
#include "player/PlayerWindow.h"
#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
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

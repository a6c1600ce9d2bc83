// Printers come from the printing module, loaded with the first one; a
// module that cannot be had is an error that says so, never a crash.
#include "platform/LazyLibrary.h"
#include "platform/PagePrinter.h"
#include "utils/Error.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The message CreatePagePrinter gives from a module; empty when it made a
// printer.
QString failureOf(LazyLibrary &Module)
{
    try {
        const std::unique_ptr<PagePrinter> printer = CreatePagePrinter(Module);
        return printer ? QString() : QStringLiteral("no printer and no error");
    } catch (const TarnwellError &e) {
        return e.message();
    }
}

bool mapped(const char *Library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(Library);
}

} // namespace

TEST(PagePrinter, TheModulePrintsPagesIntoAPdfFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<PagePrinter> printer = CreatePagePrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(mapped("libtarnwell_print.so"));

    const QString file = dir.filePath(QStringLiteral("two pages.pdf"));
    printer->SetPdfOutput(file);
    EXPECT_TRUE(printer->PrintsToPdf());
    EXPECT_TRUE(printer->HasDestination()) << "a file named is somewhere to print";
    EXPECT_EQ(printer->OutputFileName(), file);
    EXPECT_EQ(printer->PrinterName(), QString());
    printer->SetResolution(300);
    printer->Device().setPageSize(QPageSize(QPageSize::Letter));
    printer->Device().setPageOrientation(QPageLayout::Landscape);
    // The whole sheet, from its corner.
    EXPECT_EQ(printer->PaperRect(), QRect(0, 0, 3300, 2550));
    EXPECT_EQ(printer->Device().logicalDpiX(), 300);

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer->Device()));
    painter.drawText(QPoint(300, 300), QStringLiteral("first"));
    EXPECT_TRUE(printer->Device().newPage());
    painter.drawText(QPoint(300, 300), QStringLiteral("second"));
    painter.end();

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(pdf.readAll());
    EXPECT_TRUE(bytes.startsWith(QLatin1String("%PDF")));
    EXPECT_EQ(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 2);

    printer->SetPdfOutput(QString());
    EXPECT_FALSE(printer->HasDestination()) << "a PDF printer without a file prints nowhere";
}

TEST(PagePrinter, AModuleThatCannotBeHadIsAClearErrorAndNoPrinter)
{
    // Why a library does not load is LazyLibrary's to say (its own test);
    // here, that every failure reaches the caller as printing not available.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = QStringLiteral("Printing is not available: The printing module ");
    struct Case {
        QStringList Candidates;
        QString Message; // after the prefix
    } cases[] = {
        {{dir.filePath(QStringLiteral("absent/libtarnwell_print.so"))}, QStringLiteral("could not be loaded: not found")},
        // A library that loads but is no printing module.
        {{QStringLiteral("libc.so.6")}, QStringLiteral("has no tarnwell_create_page_printer")},
    };
    for (const Case &c : cases) {
        LazyLibrary module(c.Candidates, QStringLiteral("The printing module"));
        const QString failure = failureOf(module);
        EXPECT_TRUE(failure.startsWith(prefix + c.Message)) << failure.toStdString();
        // Asked again, the same answer and still nothing loaded in its stead.
        EXPECT_EQ(failureOf(module), failure);
    }
}

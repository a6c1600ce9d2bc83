// The printing module: PagePrinter over Qt's printer, print dialog and
// printer list. Built into libtarnwell_print.so (see platform/PagePrinter.h),
// the only code of the program that uses Qt's printing library.
#include "platform/PagePrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class QtPagePrinter final : public PagePrinter {
public:
    QtPagePrinter() : FPrinter(QPrinter::HighResolution)
    {
        // Pages are placed from the paper's corner.
        FPrinter.setFullPage(true);
    }

    QPagedPaintDevice &Device() override { return FPrinter; }
    QRect PaperRect() const override { return FPrinter.paperRect(QPrinter::DevicePixel).toRect(); }
    void SetResolution(int Dpi) override { FPrinter.setResolution(Dpi); }

    void SetPdfOutput(const QString &FileName) override
    {
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setOutputFileName(FileName);
    }
    bool PrintsToPdf() const override { return FPrinter.outputFormat() == QPrinter::PdfFormat; }
    QString OutputFileName() const override { return FPrinter.outputFileName(); }
    QString PrinterName() const override { return FPrinter.printerName(); }
    bool HasDestination() const override
    {
        return PrintsToPdf() ? !FPrinter.outputFileName().isEmpty() : !QPrinterInfo(FPrinter).isNull();
    }
    QString DefaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }

    bool RunPrintDialog(QWidget *Parent, const QString &Title) override
    {
        QPrintDialog dialog(&FPrinter, Parent);
        dialog.setWindowTitle(Title);
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QPrinter FPrinter;
};

} // namespace

extern "C" Q_DECL_EXPORT PagePrinter *tarnwell_create_page_printer()
{
    return new QtPagePrinter;
}

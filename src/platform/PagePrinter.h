#pragma once
// A printer pages are painted on, and the system's print dialog for it.
// Qt's printing library is large and almost no run prints, so it is not
// linked with the program: the one implementation (platform/lazy, over
// QPrinter) is a module of its own, loaded the first time a printer is made.
// The interface is all the rest of the program sees of a printer; it stays
// header-only, as the module is built from it without any code of ours.
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class LazyLibrary;
class QPagedPaintDevice;
class QWidget;

class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    PagePrinter() = default;
    PagePrinter(const PagePrinter &) = delete;
    PagePrinter &operator=(const PagePrinter &) = delete;

    // The device a painter paints pages on (newPage starts the next sheet;
    // page size and orientation are set on it).
    virtual QPagedPaintDevice &Device() = 0;
    // The whole sheet in device pixels; pages are placed from its corner.
    virtual QRect PaperRect() const = 0;
    // Device pixels per inch.
    virtual void SetResolution(int Dpi) = 0;

    // Printing into a PDF file (FileName) instead of on a printer.
    virtual void SetPdfOutput(const QString &FileName) = 0;
    virtual bool PrintsToPdf() const = 0;
    // The file printed into; empty when printing on a printer.
    virtual QString OutputFileName() const = 0;
    // The printer chosen; empty when none was or when printing into a file.
    virtual QString PrinterName() const = 0;
    // Whether pages would go anywhere: a file named, or a printer the
    // system has.
    virtual bool HasDestination() const = 0;
    // The system's default printer; empty when it has none.
    virtual QString DefaultPrinterName() const = 0;

    // The system's print dialog over Parent, titled Title, setting this
    // printer up; false when the user cancels.
    virtual bool RunPrintDialog(QWidget *Parent, const QString &Title) = 0;
};

// A new printer at high resolution, printing the full sheet. The printing
// module is loaded on the first call; when it cannot be, a TarnwellError
// says so ("Printing is not available: ...").
std::unique_ptr<PagePrinter> CreatePagePrinter();
// The same from a module of one's own choosing.
std::unique_ptr<PagePrinter> CreatePagePrinter(LazyLibrary &Module);
// Where CreatePagePrinter() takes its printers from: the printing module
// unless a test sets a source of its own; an empty one puts the module back.
using PagePrinterSource = std::function<std::unique_ptr<PagePrinter>()>;
void SetPagePrinterSource(PagePrinterSource Source);

// The name the printing module exports its factory under:
// PagePrinter *(*)() returning a new printer the caller owns.
inline constexpr const char *PagePrinterFactoryName = "tarnwell_create_page_printer";

/*
 * Makes printers through a factory looked up by name in a loaded module, unless a source set
 * beforehand takes the module's place.
 */
#include "platform/PagePrinter.h"

#include "platform/LazyLibrary.h"
#include "utils/Error.h"

std::unique_ptr<PagePrinter> CreatePagePrinter(LazyLibrary &Module)
{
    using Factory = PagePrinter *(*)();
    const auto create = Module.Function<Factory>(PagePrinterFactoryName);
    if (!create)
        throw TarnwellError(QStringLiteral("Printing is not available: %1").arg(Module.Failure()));
    return std::unique_ptr<PagePrinter>(create());
}

namespace {

PagePrinterSource &source()
{
    // Built on first use, so it is ready however early another static object calls in.
    static PagePrinterSource s;
    return s;
}

} // namespace

std::unique_ptr<PagePrinter> CreatePagePrinter()
{
    if (source())
        return source()();
    // Set up by the first call that finds no source, then kept for later calls.
    static LazyLibrary module(LazyLibrary::OwnModule(QStringLiteral("libtarnwell_print.so")),
                              QStringLiteral("The printing module"));
    return CreatePagePrinter(module);
}

void SetPagePrinterSource(PagePrinterSource Source)
{
    source() = std::move(Source);
}

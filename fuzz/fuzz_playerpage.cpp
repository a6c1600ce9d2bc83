// Pages on arbitrary bytes: the page reader finds the object element and its
// params with libxml2's HTML parser (never the network), and the params are
// set on a control through its member table, addresses resolved against the
// page's. Any page may only set properties or report a value it skipped.
#include "FuzzApplication.h"
#include "player/PlayerPage.h"
#include "player/TarnwellX.h"

#include <QApplication>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzStartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInputScope scope;
    if (size > 256 * 1024)
        return 0;
    // One control serves every input: only its stored properties change.
    static TTarnwellX *control = new TTarnwellX;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const TPlayerPage page = ReadPlayerPage(input);
    if (!page.HasObject && !page.Params.isEmpty())
        __builtin_trap();
    // No param has more text than the page.
    for (const TPageParam &p : page.Params)
        if (p.Name.size() > input.size() || p.Value.size() > input.size())
            __builtin_trap();
    const TPageApplied applied =
        ApplyPlayerPage(*control, page.Params, QUrl(QStringLiteral("http://127.0.0.1:9/course/page.html")));
    if (applied.Problems.size() > page.Params.size() || !applied.LocalURLs.isEmpty())
        __builtin_trap();
    return 0;
}

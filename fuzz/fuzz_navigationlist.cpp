// Navigation lists on arbitrary bytes: the list a server sends is read into
// its mode and items, or refused with a clear error (a failed attempt of the
// load sequence). Read without DTD, external entities or network; nothing
// in the list can make the items unsafe to use: every ordinal is its index.
#include "player/ZynNavigationList.h"
#include "utils/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TZynNavigationList list = ReadNavigationList(input);
        for (size_t i = 0; i < list.Items.size(); ++i) {
            const TZynExerciseInfo &item = list.Items[i];
            if (item.Ordinal != int(i) || item.GetDisplayName().isEmpty())
                std::abort();
            (void)item.IsCorrect();
            (void)item.IsPartial();
        }
        if (list.TimeSpent < 0 || list.FirstUngradedEssay >= int(list.Items.size()))
            std::abort();
    } catch (const TarnwellError &) {
        // a failed attempt
    }
    return 0;
}

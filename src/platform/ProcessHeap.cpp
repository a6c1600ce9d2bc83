#include "platform/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool ConfigureProcessHeap()
{
#if defined(__GLIBC__)
    // Window-sized pictures are made and freed often while the player
    // starts; kept in the heap they are not handed back and forth to the
    // system (each return stops every processor the program runs on).
    bool accepted = mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1;
    accepted = mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1 && accepted;
    // A problem document's tree and the problem read from it are hundreds of
    // thousands of small blocks freed together. glibc's fast lists keep such
    // blocks unmerged and merge them all in one pass at the next large
    // request, visiting the whole freed tree again in no particular order:
    // that pass was a quarter to a third of both a plain parse and a load of
    // a large document. Without the fast lists a block merges with its free
    // neighbours as it is freed; the per-thread cache still hands the last
    // few freed blocks of each size straight back, which is what the many
    // short-lived small blocks elsewhere need.
    accepted = mallopt(M_MXFAST, 0) == 1 && accepted;
    return accepted;
#else
    return false;
#endif
}

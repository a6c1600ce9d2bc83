#pragma once
// The one headless application of a fuzz target that draws or lays out.
#include "answer/ZynExpr.h"
#include "platform/KeyRoutingApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Makes the headless application once. It is kept for the whole run and
// never destroyed: Qt's per-thread font caches must not outlive it at exit.
// Fills the thread's cache of expression nodes to its bound. Filled by the
// inputs themselves, it grew whenever an input built a larger expression than
// any before, and libFuzzer ran every such input again (and often a full leak
// check), since it ended with more allocated than freed.
inline void FuzzFillNodeCache()
{
    for (std::size_t c = 0; c < ZynNodeCache::kClasses; ++c) {
        const std::size_t size = (c + 1) * ZynNodeCache::kGrain;
        void *blocks[ZynNodeCache::kMaxCached];
        for (void *&b : blocks)
            b = ZynNodeCache::Take(size);
        for (void *b : blocks)
            ZynNodeCache::Give(b, size);
    }
}

inline void FuzzStartApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without GLib's main loop: it wakes itself with a write for every event
    // posted (a widget posts several as it is made, moved and shown), and
    // the inputs never run the loop that would read them. Qt's own loop
    // writes once until it runs.
    qputenv("QT_NO_GLIB", "1");
    static QApplication *app = new KeyRoutingApplication(*argc, *argv);
    (void)app;
    FuzzFillNodeCache();
}

// Points the player's temporary files (TMPDIR) at a folder of this run
// alone, so a check for left-over files sees only this run's; made once and
// removed at exit. In memory where the system has a memory file system: a
// file written again for every input made the disk's file system wait for
// the disk, most of an input's time spent idle.
inline QString FuzzPrivateTempFolder()
{
    static const QTemporaryDir folder([] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return (shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath())
               + QStringLiteral("/tarnwell-fuzz-XXXXXX");
    }());
    static const bool pointed = [] {
        if (!folder.isValid())
            __builtin_trap();
        return qputenv("TMPDIR", QFile::encodeName(folder.path()));
    }();
    (void)pointed;
    return folder.path();
}

// Declared first in a target's input function: when the input is done, the
// events it posted (resizes, layout requests, deferred deletions) are handled
// at once instead of at the next input. Then what one input allocates is freed
// within that input, and libFuzzer's leak check, which runs whenever an input
// ends with more allocations than frees, stays quiet on a target that leaks
// nothing: a leak check scans the whole heap and costs more than an input.
class FuzzInputScope {
public:
    FuzzInputScope() = default;
    FuzzInputScope(const FuzzInputScope &) = delete;
    FuzzInputScope &operator=(const FuzzInputScope &) = delete;
    ~FuzzInputScope()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

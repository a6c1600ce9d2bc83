#include "platform/LazyLibrary.h"

#include "utils/Error.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

LazyLibrary::LazyLibrary(QStringList Candidates, QString Description)
    : FCandidates(std::move(Candidates)), FDescription(std::move(Description))
{
}

QStringList LazyLibrary::OwnModule(const QString &FileName)
{
    QStringList candidates;
    // The running program's folder, read from the system rather than from
    // QCoreApplication, which need not exist yet (or at all, in a tool).
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!program.isEmpty())
        candidates << QFileInfo(program).absolutePath() + QLatin1Char('/') + FileName;
#ifdef TARNWELL_MODULE_DIR
    const QString built = QStringLiteral(TARNWELL_MODULE_DIR "/") + FileName;
    if (!candidates.contains(built))
        candidates << built;
#endif
    return candidates;
}

bool LazyLibrary::Load()
{
    std::lock_guard<std::mutex> lock(FLock);
    if (FTried)
        return FHandle != nullptr;
    FTried = true;
    QStringList reasons;
    for (const QString &candidate : FCandidates) {
        // A path that does not exist is only the next place to look; a file
        // that is there and does not load is worth its own reason.
        const bool isPath = candidate.contains(QLatin1Char('/'));
        if (isPath && !QFileInfo::exists(candidate))
            continue;
        FHandle = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (FHandle)
            return true;
        const char *why = dlerror();
        reasons << (why ? QString::fromLocal8Bit(why) : candidate);
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("not found (looked for %1)").arg(FCandidates.join(QStringLiteral(", ")));
    FFailure = QStringLiteral("%1 could not be loaded: %2").arg(FDescription, reasons.join(QStringLiteral("; ")));
    return false;
}

void *LazyLibrary::Symbol(const char *Name)
{
    if (!Load())
        return nullptr;
    std::lock_guard<std::mutex> lock(FLock);
    void *address = dlsym(FHandle, Name);
    if (!address && FFailure.isEmpty())
        FFailure = QStringLiteral("%1 has no %2").arg(FDescription, QLatin1String(Name));
    return address;
}

void *LazyLibrary::Require(const char *Name)
{
    void *address = Symbol(Name);
    if (!address)
        throw TarnwellError(Failure());
    return address;
}

QString LazyLibrary::Failure() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FFailure;
}

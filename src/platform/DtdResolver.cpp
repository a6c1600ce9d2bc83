#include "platform/DtdResolver.h"

#include <QFile>

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// What tells one state of a file from another without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The stamp of a regular file; nothing for anything else or a missing file.
std::optional<FileStamp> stampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// The DTDs read so far, with the stamp their files had when read.
//
// Every problem read names the same DTD: reading its file for each one was
// the larger part of opening a small problem. A file is read again when its
// stamp changed. The file system's clock ticks coarsely, so a file written
// twice within one tick keeps its time: a file changed shortly before it was
// read is not trusted to be unchanged and is read again every time, until a
// reading comes well after its last change.
class DtdFileCache {
public:
    static constexpr std::size_t MaxEntries = 8;
    static constexpr std::chrono::seconds Settled{2};

    bool find(const QString &path, const FileStamp &stamp, QByteArray &content)
    {
        const std::lock_guard lock(FMutex);
        for (const Entry &entry : FEntries)
            if (entry.path == path && entry.stamp == stamp && entry.settled) {
                content = entry.content;
                return true;
            }
        return false;
    }

    void keep(const QString &path, const FileStamp &stamp, const QByteArray &content)
    {
        const auto now = std::chrono::system_clock::now();
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(stamp.modified.tv_sec) + std::chrono::nanoseconds(stamp.modified.tv_nsec)));
        const bool settled = modified + Settled <= now;
        const std::lock_guard lock(FMutex);
        std::erase_if(FEntries, [&path](const Entry &e) { return e.path == path; });
        if (FEntries.size() >= MaxEntries)
            FEntries.erase(FEntries.begin());
        FEntries.push_back({path, stamp, settled, content});
    }

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        bool settled = false;
        QByteArray content;
    };
    std::mutex FMutex;
    std::vector<Entry> FEntries;
};

DtdFileCache &dtdFiles()
{
    static DtdFileCache cache;
    return cache;
}

} // namespace

QString DtdResolver::pathFor(const QString &systemId) const
{
    QString name = systemId;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return {};
    return FFolder + QLatin1Char('/') + name;
}

bool DtdResolver::resolve(const QString &systemId, QByteArray &content, QString &path, QString &error) const
{
    path = pathFor(systemId);
    if (path.isEmpty()) {
        path = systemId;
        error = QStringLiteral("The DTD name is not a file name.");
        return false;
    }
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp) {
        error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (dtdFiles().find(path, *stamp, content))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > MaxDtdSize) {
        error = QStringLiteral("The file is too large for a DTD.");
        return false;
    }
    content = file.readAll();
    // Kept with the stamp taken before the reading: a change while it was
    // read leaves a stamp that differs, and the next reading reads it again.
    if (content.size() == stamp->size)
        dtdFiles().keep(path, *stamp, content);
    return true;
}

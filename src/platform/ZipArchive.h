// A zip archive opened for reading (on libzip, loaded when the first archive
// is opened): entries are looked up by their names and read into memory or
// into a file, never unpacked by the names they carry. An entry larger than
// MaxEntrySize is refused, whatever the archive's directory says about it.
// Every call raises TarnwellError when libzip cannot be loaded.
#pragma once

#include "utils/Error.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;

class TZipArchive {
public:
    // Raises TarnwellError "%s is not a zip archive" when the file is not
    // one (or cannot be read).
    explicit TZipArchive(const QString &FileName);
    // The archive, or null when the file is not one (or cannot be read): a
    // caller that tries every file as a package first pays no unwinding for
    // the files that are not.
    static std::unique_ptr<TZipArchive> TryOpen(const QString &FileName);
    ~TZipArchive();
    TZipArchive(const TZipArchive &) = delete;
    TZipArchive &operator=(const TZipArchive &) = delete;

    // The number of entries.
    int Count() const;
    bool Contains(const QString &Name) const;
    // The entry's bytes. Raises "The package has no entry %s" for a missing
    // entry and "The package entry %s is too large" for one above the cap.
    QByteArray Read(const QString &Name) const;
    // The entry written into the file Path (which exists, made private by
    // the caller); the same errors.
    void ExtractToFile(const QString &Name, const QString &Path) const;

    static constexpr qint64 MaxEntrySize = 64 * 1024 * 1024;

private:
    TZipArchive() = default;
    template <class Sink> void ReadInto(const QString &Name, Sink &&Write) const;

    zip *FZip = nullptr;
};

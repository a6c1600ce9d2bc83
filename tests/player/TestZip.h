// Zip archives the tests write for themselves (with libzip).
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

// A zip archive of the given entries.
inline void writeZip(const QString &Path, const std::map<QString, QByteArray> &Entries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, bytes] : Entries) {
        // libzip reads the buffer when the archive is closed: it keeps a copy.
        auto *copy = static_cast<char *>(malloc(std::size_t(std::max<qsizetype>(bytes.size(), 1))));
        memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Every file under Folder, by its path relative to Folder ("/" between the parts).
inline std::map<QString, QByteArray> folderEntries(const QString &Folder)
{
    std::map<QString, QByteArray> entries;
    QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        entries[QDir(Folder).relativeFilePath(path)] = f.readAll();
    }
    return entries;
}

} // namespace

#include "platform/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <zip.h>

namespace {

// An archive of one entry, with an archive comment of the given length.
void writeZip(const QString &Path, int CommentLength)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    static const char text[] = "<zyn/>";
    zip_source_t *source = zip_source_buffer(z, text, std::strlen(text), 0);
    ASSERT_GE(zip_file_add(z, "exercise.xml", source, ZIP_FL_OVERWRITE), 0);
    const QByteArray comment(CommentLength, 'c');
    if (CommentLength > 0)
        ASSERT_EQ(zip_set_archive_comment(z, comment.constData(), zip_uint16_t(CommentLength)), 0);
    ASSERT_EQ(zip_close(z), 0);
}

void writeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}

} // namespace

// Files are told apart from archives before libzip is asked (and loaded):
// what libzip would open must still open, an archive comment of the longest
// length included, and what it would refuse is no archive.
TEST(ZipArchive, TryOpenTellsArchivesFromOtherFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *Name;
        int Entries; // -1: no archive
    };
    writeZip(dir.filePath(QStringLiteral("plain.zip")), 0);
    writeZip(dir.filePath(QStringLiteral("comment.zip")), 1000);
    writeZip(dir.filePath(QStringLiteral("longest-comment.zip")), 65535);
    writeFile(dir.filePath(QStringLiteral("problem.xml")), "<?xml version=\"1.0\"?><zyn/>");
    // The end record's signature alone makes no archive.
    writeFile(dir.filePath(QStringLiteral("signature.txt")), QByteArray("text PK\x05\x06 text", 15));
    // libzip opens no empty file for reading.
    writeFile(dir.filePath(QStringLiteral("empty.zip")), QByteArray());
    {
        QByteArray big(200000, 'x');
        writeFile(dir.filePath(QStringLiteral("big.txt")), big);
    }
    const Case cases[] = {
        {"plain.zip", 1}, {"comment.zip", 1}, {"longest-comment.zip", 1}, {"problem.xml", -1},
        {"signature.txt", -1}, {"empty.zip", -1}, {"big.txt", -1}, {"missing.zip", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TZipArchive> zip = TZipArchive::TryOpen(dir.filePath(QLatin1String(c.Name)));
        if (c.Entries < 0) {
            EXPECT_EQ(zip, nullptr);
            continue;
        }
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip->Count(), c.Entries);
        if (c.Entries > 0)
            EXPECT_EQ(zip->Read(QStringLiteral("exercise.xml")), QByteArray("<zyn/>"));
    }
}

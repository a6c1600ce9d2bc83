#include "platform/ZipArchive.h"

#include <QFile>
#include <zip.h>

namespace {

zip *openReadOnly(const QString &FileName)
{
    int error = 0;
    return zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &error);
}

} // namespace

TZipArchive::TZipArchive(const QString &FileName)
    : FZip(openReadOnly(FileName))
{
    if (!FZip)
        throw TarnwellError(QStringLiteral("%1 is not a zip archive").arg(FileName));
}

std::unique_ptr<TZipArchive> TZipArchive::TryOpen(const QString &FileName)
{
    zip *opened = openReadOnly(FileName);
    if (!opened)
        return nullptr;
    std::unique_ptr<TZipArchive> archive(new TZipArchive);
    archive->FZip = opened;
    return archive;
}

TZipArchive::~TZipArchive()
{
    if (FZip)
        zip_discard(FZip);
}

int TZipArchive::Count() const
{
    const zip_int64_t n = zip_get_num_entries(FZip, 0);
    return n < 0 ? 0 : int(std::min<zip_int64_t>(n, INT32_MAX));
}

bool TZipArchive::Contains(const QString &Name) const
{
    return zip_name_locate(FZip, Name.toUtf8().constData(), 0) >= 0;
}

template <class Sink> void TZipArchive::ReadInto(const QString &Name, Sink &&Write) const
{
    const QByteArray name = Name.toUtf8();
    const zip_int64_t index = zip_name_locate(FZip, name.constData(), 0);
    if (index < 0)
        throw TarnwellError(QStringLiteral("The package has no entry %1").arg(Name));
    const QString tooLarge = QStringLiteral("The package entry %1 is too large").arg(Name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(FZip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(MaxEntrySize))
        throw TarnwellError(tooLarge);
    zip_file_t *file = zip_fopen_index(FZip, zip_uint64_t(index), 0);
    if (!file)
        throw TarnwellError(QStringLiteral("The package entry %1 cannot be read").arg(Name));
    struct Closer {
        zip_file_t *F;
        ~Closer() { zip_fclose(F); }
    } closer{file};
    // The directory may lie about the size: the cap holds while reading too.
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            throw TarnwellError(QStringLiteral("The package entry %1 cannot be read").arg(Name));
        if (n == 0)
            break;
        total += n;
        if (total > MaxEntrySize)
            throw TarnwellError(tooLarge);
        Write(buffer, qint64(n));
    }
}

QByteArray TZipArchive::Read(const QString &Name) const
{
    QByteArray bytes;
    ReadInto(Name, [&bytes](const char *Data, qint64 Size) { bytes.append(Data, Size); });
    return bytes;
}

void TZipArchive::ExtractToFile(const QString &Name, const QString &Path) const
{
    QFile out(Path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TarnwellError(QStringLiteral("Could not write %1").arg(Path));
    ReadInto(Name, [&out, &Path](const char *Data, qint64 Size) {
        if (out.write(Data, Size) != Size)
            throw TarnwellError(QStringLiteral("Could not write %1").arg(Path));
    });
}

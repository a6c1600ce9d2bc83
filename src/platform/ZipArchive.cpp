#include "platform/ZipArchive.h"

#include "platform/LazyLibrary.h"

#include <QFile>
#include <type_traits>
#include <zip.h>

namespace {

// libzip is loaded when the first archive is opened, not with the program:
// together with what it brings (a cryptography library among them) it cost
// every start milliseconds and more than a megabyte of memory, while most
// runs never open a package.
struct LibZip {
    decltype(&zip_open) Open = nullptr;
    decltype(&zip_discard) Discard = nullptr;
    decltype(&zip_get_num_entries) GetNumEntries = nullptr;
    decltype(&zip_name_locate) NameLocate = nullptr;
    decltype(&zip_stat_init) StatInit = nullptr;
    decltype(&zip_stat_index) StatIndex = nullptr;
    decltype(&zip_fopen_index) FopenIndex = nullptr;
    decltype(&zip_fread) Fread = nullptr;
    decltype(&zip_fclose) Fclose = nullptr;
};

// The functions, bound on the first call; a TarnwellError saying why when
// the library or one of them cannot be had (asked again, it says so again).
const LibZip &libZip()
{
    static LazyLibrary library({QStringLiteral(TARNWELL_LIBZIP_SONAME)}, QStringLiteral("The zip library"));
    static const LibZip lib = [] {
        LibZip l;
        const auto bind = [](const char *Name, auto &Slot) {
            Slot = library.RequireFunction<std::remove_reference_t<decltype(Slot)>>(Name);
        };
        bind("zip_open", l.Open);
        bind("zip_discard", l.Discard);
        bind("zip_get_num_entries", l.GetNumEntries);
        bind("zip_name_locate", l.NameLocate);
        bind("zip_stat_init", l.StatInit);
        bind("zip_stat_index", l.StatIndex);
        bind("zip_fopen_index", l.FopenIndex);
        bind("zip_fread", l.Fread);
        bind("zip_fclose", l.Fclose);
        return l;
    }();
    return lib;
}

zip *openReadOnly(const QString &FileName)
{
    int error = 0;
    return libZip().Open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &error);
}

// Whether the file may be an archive: every archive ends with an end of
// central directory record, in its last 22 bytes plus an archive comment of
// at most 64 KiB, and libzip looks for it nowhere else. Whether an empty
// file is an (empty) archive is left to libzip.
bool mayBeArchive(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return true; // libzip tells why it cannot be read
    const qint64 size = file.size();
    if (size == 0)
        return true;
    const qint64 tail = std::min<qint64>(size, 65536 + 1024);
    if (!file.seek(size - tail))
        return true;
    return file.read(tail).contains(QByteArrayView("PK\x05\x06", 4));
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
    if (!mayBeArchive(FileName))
        return nullptr;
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
        libZip().Discard(FZip);
}

int TZipArchive::Count() const
{
    const zip_int64_t n = libZip().GetNumEntries(FZip, 0);
    return n < 0 ? 0 : int(std::min<zip_int64_t>(n, INT32_MAX));
}

bool TZipArchive::Contains(const QString &Name) const
{
    return libZip().NameLocate(FZip, Name.toUtf8().constData(), 0) >= 0;
}

template <class Sink> void TZipArchive::ReadInto(const QString &Name, Sink &&Write) const
{
    const LibZip &lib = libZip();
    const QByteArray name = Name.toUtf8();
    const zip_int64_t index = lib.NameLocate(FZip, name.constData(), 0);
    if (index < 0)
        throw TarnwellError(QStringLiteral("The package has no entry %1").arg(Name));
    const QString tooLarge = QStringLiteral("The package entry %1 is too large").arg(Name);
    zip_stat_t st;
    lib.StatInit(&st);
    if (lib.StatIndex(FZip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(MaxEntrySize))
        throw TarnwellError(tooLarge);
    zip_file_t *file = lib.FopenIndex(FZip, zip_uint64_t(index), 0);
    if (!file)
        throw TarnwellError(QStringLiteral("The package entry %1 cannot be read").arg(Name));
    struct Closer {
        const LibZip &Lib;
        zip_file_t *F;
        ~Closer() { Lib.Fclose(F); }
    } closer{lib, file};
    // The directory may lie about the size: the cap holds while reading too.
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = lib.Fread(file, buffer, sizeof buffer);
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

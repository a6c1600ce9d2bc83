/*
 * Converts attribute text to and from numbers, flags, colours, named values and hex bytes, and
 * turns the picture names a document gives into bytes or pictures. The parsers come in two
 * manners: some return an empty result or the caller's current value on bad text, while the strict
 * ones raise. Picture names pass through confinedFileName before they become a path under the base
 * folder or an address beside the document. A FileSource decides where bytes come from: its read
 * hook when set, otherwise its folder.
 */
#include "engine/RVXMLValues.h"

#include "engine/RVXMLRoutines.h"
#include "utils/Error.h"
#include "platform/FontCharset.h"
#include "platform/StreamRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace rvxml {

// Accepts surrounding blanks, one sign, and either decimal digits or "$" with one to eight hex
// digits. Anything else, or a value outside 32 bits, gives an empty result rather than an error.
std::optional<int> toInt(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        // Eight digits are the most that fit 32 bits, so the conversion to a signed value below
        // loses nothing.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        value = qint64(digits.toUInt(&ok, 16));
        if (ok)
            value = qint64(std::int32_t(std::uint32_t(value))); // $FFFFFFFF is -1
    } else {
        // toLongLong by itself would take a second sign or leading blanks, so "+-5" and "- 5" are
        // turned away here.
        for (const QChar c : std::as_const(t))
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        value = t.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    // The sign applies after the hex value has wrapped: "-$FFFFFFFF" becomes -(-1), which is 1.
    if (negative)
        value = -value;
    // The sum is done in 64 bits so that this test can see the overflow: "-2147483648" passes,
    // "2147483648" does not.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

// Bad text leaves the setting as it was, since the caller passes the present value as the
// fallback.
int intOr(const QString &text, int current)
{
    return toInt(text).value_or(current);
}

int intStrict(const QString &text)
{
    if (const auto v = toInt(text))
        return *v;
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// Raises ConvertError for text that is no integer and RangeError for an integer outside 0..255, so
// callers can tell the two apart.
int byteStrict(const QString &text)
{
    const int v = intStrict(text);
    if (v < 0 || v > 255)
        throw RangeError(QStringLiteral("Range check error"));
    return v;
}

// Matches the exact text without trimming; "true" or " 1" counts as no value, not as false.
std::optional<bool> toBool(const QString &text)
{
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

TColor colorStrict(const QString &text)
{
    if (const auto c = StringToColor(text))
        return *c;
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// Names are tried before numbers. Unknown words give an empty result, but a number outside 0..255,
// such as "300", raises through byteStrict.
std::optional<int> charset(const QString &text)
{
    if (const auto c = IdentToCharset(text.trimmed()))
        return c;
    if (toInt(text))
        return byteStrict(text);
    return std::nullopt;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The result is the position in the list, so the order of a name table is part of its meaning; -1
// means no match.
int indexOfName(const QString &text, std::initializer_list<const char *> names, bool exact)
{
    int i = 0;
    for (const char *name : names) {
        if (text.compare(QLatin1String(name), exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

// The reverse of indexOfName; an index outside the list gives a null string, not an error.
QString nameAt(std::initializer_list<const char *> names, int index)
{
    if (index < 0 || std::size_t(index) >= names.size())
        return QString();
    // The texts of the tables above, made once and shared (a style sheet
    // writes a named value for most of its styles); a table found by where
    // its names lie, so a list of other names gets texts of their own.
    struct Table {
        const char *const *names;
        std::vector<QString> texts;
    };
    // Built on the first call and constant afterwards, so later calls only copy shared strings. A
    // name table missing from this list still works through the last line, at the cost of a new
    // string per call.
    static const std::vector<Table> tables = [] {
        std::vector<Table> all;
        for (const std::initializer_list<const char *> &list :
             {kBiDiNames, kAlignNames, kLineSpacingNames, kBorderStyleNames, kTabAlignNames, kListTypeNames,
              kMarkerAlignNames, kDocBackNames, kCheckEventNames, kRTFImageNames, kTabNavNames,
              kTableBorderNames, kCellVAlignNames, kBackStyleNames, kVAlignNames, kTransparentModeNames}) {
            Table table{list.begin(), {}};
            for (const char *name : list)
                table.texts.push_back(QLatin1String(name));
            all.push_back(std::move(table));
        }
        return all;
    }();
    // Compares the address of the list's first element, not the names themselves.
    for (const Table &table : tables)
        if (table.names == names.begin())
            return table.texts[std::size_t(index)];
    return QLatin1String(names.begin()[index]);
}

// Checks everything before decoding because QByteArray::fromHex silently skips characters that are
// not hex, which would shift the remaining digits. Empty text gives empty bytes.
QByteArray hexToBytes(const QString &text)
{
    if (text.size() % 2 != 0)
        throw RichPictureError(QStringLiteral("Picture data is not hexadecimal"));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            throw RichPictureError(QStringLiteral("Picture data is not hexadecimal"));
    }
    return QByteArray::fromHex(text.toLatin1());
}

QString bytesToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

static ERichViewXMLError outsideFolder(const QString &name)
{
    return ERichViewXMLError(QStringLiteral("The picture file \"%1\" lies outside the document's folder").arg(name));
}

// Backslashes become slashes first, so the tests below see one separator. Refuses empty names,
// rooted names and drive forms such as "C:x"; the result is trimmed and relative.
QString confinedFileName(const QString &name)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n.at(1) == QLatin1Char(':')))
        throw outsideFolder(name);
    // Only a whole part equal to ".." is refused; a name such as "a..b.png" passes.
    for (const QString &part : n.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            throw outsideFolder(name);
    return n;
}

QString confinedFilePath(const QString &baseFolder, const QString &name)
{
    if (baseFolder.isEmpty())
        throw ERichViewXMLError(QStringLiteral("The picture file \"%1\" cannot be used: the document has no folder").arg(name));
    const QString n = confinedFileName(name);
    const QString path = QDir(baseFolder).filePath(n);
    // A link inside the folder must not lead out of it either.
    const QString base = QFileInfo(baseFolder).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the link test is skipped then
    // and the failure is left to whoever opens the path. The added slash keeps "/docs/ab" from
    // passing as inside "/docs/a".
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && !base.isEmpty() && !real.startsWith(base + QLatin1Char('/')))
        throw outsideFolder(name);
    return path;
}

// Puts the name in place of the document's last path segment: for a document at "/docs/a.xml", the
// name "img\.\p 1.png" gives "/docs/img/p%201.png" on the same host.
QString confinedFileUrl(const QString &documentUrl, const QString &name)
{
    const QString n = confinedFileName(name);
    QUrl url(documentUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        throw ERichViewXMLError(
            QStringLiteral("The picture file \"%1\" cannot be used: the document has no address").arg(name));
    // The name is taken as file names, never as an address: it cannot name
    // another server, a query or a place above the document's folder. What
    // reads as an address ("http://...", a colon that no file name of the
    // authoring system holds) or holds empty parts is refused rather than
    // guessed at.
    QStringList parts;
    for (const QString &part : n.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part.contains(QLatin1Char(':')))
            throw outsideFolder(name);
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        throw outsideFolder(name);
    QString path = url.path(QUrl::FullyDecoded);
    // Keeps the text up to and including the last slash. With no slash lastIndexOf gives -1, the
    // path becomes empty, and the root is used instead.
    path.truncate(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (path.isEmpty())
        path = QStringLiteral("/");
    // DecodedMode takes a percent sign in the name literally, so "%2F" in a file name does not
    // turn into a separator.
    url.setPath(path + parts.join(QLatin1Char('/')), QUrl::DecodedMode);
    // The document's own query and fragment do not belong to the picture and are dropped.
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

// Either branch raises when the data exceeds kMaxFileBytes. The hook receives the name as the
// document wrote it, before any trimming or slash conversion.
QByteArray fileBytes(const FileSource &source, const QString &name)
{
    if (source.read) {
        const QByteArray data = source.read(name);
        if (data.size() > RichPicture::kMaxFileBytes)
            throw RichPictureError(QStringLiteral("Picture file %1 is too large").arg(name));
        return data;
    }
    const QString path = confinedFilePath(source.baseFolder, name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ERichViewXMLError(QStringLiteral("Cannot open picture file %1: %2").arg(path, file.errorString()));
    if (file.size() > RichPicture::kMaxFileBytes)
        throw RichPictureError(QStringLiteral("Picture file %1 is too large").arg(path));
    // The limit is given again because the file may grow after its size was checked.
    return ReadAtMost(file, RichPicture::kMaxFileBytes);
}

// The same budget is handed on in both branches, so pictures from a folder and from the hook count
// against one allowance.
RichPicture pictureFromFile(const FileSource &source, const QString &name, RichPixelBudget &budget)
{
    if (!source.read)
        return RichPicture::fromFile(confinedFilePath(source.baseFolder, name), budget);
    // The extension is judged first: nothing is fetched for a file that
    // could not be shown.
    const QString cls = RichPicture::classForFileName(name.trimmed());
    return RichPicture::fromData(cls, fileBytes(source, name), budget);
}

} // namespace rvxml

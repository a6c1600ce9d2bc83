// Error messages quote the input they complain about. A document or an
// expression may be one enormous line, so a quotation is always a short
// excerpt around the place of the error, never the whole text.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>

// The longest quotation an error message carries, in characters.
constexpr int MaxErrorExcerpt = 120;

// At most MaxErrorExcerpt characters of Text around the 1-based Column (the
// start when Column is 0 or less), with "..." where text was cut off.
inline QString ErrorExcerpt(const QString &Text, qsizetype Column = 0)
{
    if (Text.size() <= MaxErrorExcerpt)
        return Text;
    const qsizetype at = std::clamp<qsizetype>(Column - 1, 0, Text.size());
    qsizetype begin = std::max<qsizetype>(0, at - MaxErrorExcerpt / 2);
    begin = std::min<qsizetype>(begin, Text.size() - MaxErrorExcerpt);
    // Never split a surrogate pair.
    if (begin > 0 && Text.at(begin).isLowSurrogate())
        ++begin;
    qsizetype end = std::min<qsizetype>(Text.size(), begin + MaxErrorExcerpt);
    if (end < Text.size() && end > begin && Text.at(end - 1).isHighSurrogate())
        --end;
    QString excerpt = Text.mid(begin, end - begin);
    if (begin > 0)
        excerpt.prepend(QLatin1String("..."));
    if (end < Text.size())
        excerpt.append(QLatin1String("..."));
    return excerpt;
}

// The same for a line of UTF-8 bytes: only the bytes near Column (a byte
// column) are decoded, so a huge line costs nothing.
inline QString ErrorExcerptUtf8(const char *Data, qsizetype Size, qsizetype Column = 0)
{
    // Room for multi-byte characters on either side of the window.
    const qsizetype window = qsizetype(MaxErrorExcerpt) * 4;
    const qsizetype at = std::clamp<qsizetype>(Column - 1, 0, Size);
    qsizetype begin = std::max<qsizetype>(0, at - window);
    const qsizetype end = std::min<qsizetype>(Size, at + window);
    // Start on the first byte of a character.
    while (begin < end && begin > 0 && (static_cast<unsigned char>(Data[begin]) & 0xC0) == 0x80)
        ++begin;
    const QString decoded = QString::fromUtf8(Data + begin, end - begin);
    // The column within the decoded text: count the characters before it.
    const qsizetype column = QString::fromUtf8(Data + begin, at - begin).size() + 1;
    QString excerpt = ErrorExcerpt(decoded, column);
    if (begin > 0 && !excerpt.startsWith(QLatin1String("...")))
        excerpt.prepend(QLatin1String("..."));
    if (end < Size && !excerpt.endsWith(QLatin1String("...")))
        excerpt.append(QLatin1String("..."));
    return excerpt;
}

/*
 * Converts bytes to printable text lines and back, in uuencode or Base64 form. Each line is
 * encoded and decoded on its own, with no bits carried to the next. The stream and list functions
 * use Base64 and cut the data into chunks of 45 bytes, a multiple of three, so full chunks need no
 * padding.
 */
#include "utils/TextLineCodec.h"

#include <QBuffer>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The encoder counts its output in one byte.
constexpr int kMaxLineChars = 255;

// Gives -1 for a character outside the alphabet, which the decoder skips.
int base64Value(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}

// Zero would become a blank, so it is written as a backquote; the decoder reads both as 0.
QChar uuChar(int value)
{
    return value == 0 ? QLatin1Char('`') : QChar(ushort(value + 32));
}

} // namespace

// Positive N counts from the start, negative N from the end, and 0 acts as 1. The result is a
// 1-based position, or 0 when there are too few such characters.
int NthNonPadCharPos(QChar Pad, const QString &Text, int N)
{
    if (N == 0)
        N = 1;
    int found = 0;
    if (N > 0) {
        for (int i = 0; i < Text.size(); ++i)
            if (Text[i] != Pad && ++found == N)
                return i + 1;
    } else {
        for (int i = Text.size() - 1; i >= 0; --i)
            if (Text[i] != Pad && ++found == -N)
                return i + 1;
    }
    return 0;
}

QString EncodeTextLine(TTextLineMode Mode, const QByteArray &Bytes)
{
    QString out;
    if (Mode == TTextLineMode::tlUUEncode) {
        // Four characters per three bytes after the count character.
        const int count = int(std::min<qsizetype>(Bytes.size(), (kMaxLineChars - 1) / 4 * 3));
        out += QChar(ushort(count + 32));
        for (int i = 0; i < count; i += 3) {
            const int b0 = uchar(Bytes[i]);
            // Missing bytes of the last group are filled with zeros; the count character lets the
            // decoder drop them.
            const int b1 = i + 1 < count ? uchar(Bytes[i + 1]) : 0;
            const int b2 = i + 2 < count ? uchar(Bytes[i + 2]) : 0;
            out += uuChar(b0 >> 2);
            out += uuChar(((b0 & 3) << 4) | (b1 >> 4));
            out += uuChar(((b1 & 15) << 2) | (b2 >> 6));
            out += uuChar(b2 & 63);
        }
        return out;
    }
    // At most 255 / 4 * 3 = 189 bytes fit one line and the rest is not encoded, so callers must
    // split longer data.
    const int count = int(std::min<qsizetype>(Bytes.size(), kMaxLineChars / 4 * 3));
    for (int i = 0; i < count; i += 3) {
        const int n = std::min(3, count - i);
        const int b0 = uchar(Bytes[i]);
        const int b1 = n > 1 ? uchar(Bytes[i + 1]) : 0;
        const int b2 = n > 2 ? uchar(Bytes[i + 2]) : 0;
        // The bytes 0x41 0x42 give the values 16, 20 and 8, so the group becomes "QUI=".
        out += QLatin1Char(kAlphabet[b0 >> 2]);
        out += QLatin1Char(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        out += n > 1 ? QLatin1Char(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]) : QLatin1Char('=');
        out += n > 2 ? QLatin1Char(kAlphabet[b2 & 63]) : QLatin1Char('=');
    }
    return out;
}

QByteArray DecodeTextLine(TTextLineMode Mode, const QString &Line)
{
    QByteArray out;
    if (Line.isEmpty())
        return out;
    if (Mode == TTextLineMode::tlUUEncode) {
        const ushort first = Line[0].unicode();
        // Blank to "M" stand for 0 to 45 bytes, and a backquote for 0; another first character
        // gives an empty result.
        if (!((first >= 32 && first <= 77) || first == 96))
            return out;
        const int count = (first - 32) & 63;
        int acc = 0, bits = 0;
        for (int i = 1; i < Line.size() && out.size() < count; ++i) {
            const ushort c = Line[i].unicode();
            const int value = c == 96 ? 0 : (int(c) - 32) & 63;
            acc = (acc << 6) | value;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.append(char((acc >> bits) & 255));
            }
        }
        return out;
    }
    // The data ends at the first "=", and its length is 3/4 of the position of
    // the last character that is not padding.
    const int wanted = NthNonPadCharPos(QLatin1Char('='), Line, -1) * 3 / 4;
    int acc = 0, bits = 0;
    for (int i = 0; i < Line.size() && out.size() < wanted; ++i) {
        if (Line[i] == QLatin1Char('='))
            break;
        const int value = base64Value(Line[i]);
        if (value < 0)
            continue;
        // At most 12 bits are pending here, so the mask loses nothing and keeps the accumulator
        // from overflowing on long lines.
        acc = ((acc << 6) | value) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acc >> bits) & 255));
        }
    }
    return out;
}

void StreamToBase64Lines(QIODevice &Stream, QStringList &Lines)
{
    // Starts from the beginning whatever the current position; the new lines are added after those
    // already in Lines.
    Stream.seek(0);
    for (;;) {
        const QByteArray chunk = Stream.read(45);
        if (chunk.isEmpty())
            break;
        Lines.append(EncodeTextLine(TTextLineMode::tlBase64, chunk));
    }
}

QStringList BytesToBase64Lines(const QByteArray &Bytes)
{
    QStringList lines;
    for (qsizetype i = 0; i < Bytes.size(); i += 45)
        lines.append(EncodeTextLine(TTextLineMode::tlBase64, Bytes.mid(i, 45)));
    return lines;
}

// Writes from the stream's current position, without rewinding first.
void Base64LinesToStream(const QStringList &Lines, QIODevice &Stream)
{
    for (const QString &line : Lines)
        Stream.write(DecodeTextLine(TTextLineMode::tlBase64, line));
}

QByteArray Base64LinesToBytes(const QStringList &Lines)
{
    QByteArray out;
    for (const QString &line : Lines)
        out += DecodeTextLine(TTextLineMode::tlBase64, line);
    return out;
}

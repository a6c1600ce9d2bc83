// One text line decoded as uuencode and as base64, and bytes encoded and
// decoded again: the base64 lines must give back the bytes.
#include "utils/TextLineCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = QString::fromLatin1(bytes);
    DecodeTextLine(TTextLineMode::tlUUEncode, line);
    DecodeTextLine(TTextLineMode::tlBase64, line);
    NthNonPadCharPos(QLatin1Char('='), line, -1);
    if (Base64LinesToBytes(BytesToBase64Lines(bytes)) != bytes)
        std::abort();
    const QByteArray chunk = bytes.left(45);
    if (DecodeTextLine(TTextLineMode::tlUUEncode, EncodeTextLine(TTextLineMode::tlUUEncode, chunk)) != chunk)
        std::abort();
    return 0;
}

// The XML tree under the rich-text XML on arbitrary document bytes: parsing,
// writing the tree back (indented or not, as the input's size says) and
// parsing what was written.
#include "engine/RVXMLBase.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    tree.LoadFromBytes(bytes);
    const QByteArray written = tree.SaveToBytes(size % 2 == 0);
    TXMLTree again(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    again.LoadFromBytes(written);
    return 0;
}

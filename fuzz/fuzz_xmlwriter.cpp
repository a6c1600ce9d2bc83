// The DOM's own writer of plain nodes against libxml2's writer: every element
// of a parsed document must come out byte for byte as libxml2 writes it,
// whatever the document holds (the DOM falls back to libxml2 for what it does
// not write itself).
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What libxml2 makes of a node, in a document that names UTF-8 for the time
// of the writing, as the DOM writes every node.
QByteArray dumpedByLibxml(const XmlNode &node)
{
    xmlDoc *doc = node.documentHandle();
    const xmlChar *saved = doc->encoding;
    static const xmlChar kUtf8[] = "UTF-8";
    doc->encoding = kUtf8;
    xmlOutputBuffer *out = xmlAllocOutputBuffer(nullptr);
    xmlNodeDumpOutput(out, doc, node.handle(), 0, 0, "UTF-8");
    xmlOutputBufferFlush(out);
    const QByteArray result(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                            qsizetype(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    doc->encoding = saved;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    XmlDocument doc;
    try {
        XmlParser parser;
        doc = parser.parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const XmlParseError &) {
        return 0; // not well-formed: nothing to write
    }
    if (!doc.documentElement())
        return 0;
    // Every element writes its whole subtree: the bytes compared are bounded
    // so that a deeply nested input stays quick.
    qsizetype compared = 0;
    std::vector<XmlNode> pending{doc.documentElement()};
    while (!pending.empty() && compared < 512 * 1024) {
        const XmlNode node = pending.back();
        pending.pop_back();
        for (XmlNode n = node; n; n = n.nextSibling()) {
            if (n.isElement()) {
                const QByteArray expected = dumpedByLibxml(n);
                const QByteArray written = n.toXmlUtf8();
                if (written != expected || n.toXml() != QString::fromUtf8(expected)) {
                    std::fprintf(stderr, "written:  %s\nlibxml2:  %s\n", written.constData(),
                                 expected.constData());
                    std::abort();
                }
                compared += expected.size();
            }
            if (n.firstChild())
                pending.push_back(n.firstChild());
        }
    }
    return 0;
}

#include "platform/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <utility>

namespace {

const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

QString qualifiedName(const xmlChar *name, const xmlNs *ns)
{
    QString result = fromXml(name);
    if (ns && ns->prefix)
        result = fromXml(ns->prefix) + QLatin1Char(':') + result;
    return result;
}

bool asciiEqualsIgnoringCase(const xmlChar *a, const char *b)
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b) {
        unsigned char ca = *a, cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = ca - 'A' + 'a';
        if (cb >= 'A' && cb <= 'Z')
            cb = cb - 'A' + 'a';
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

// Attribute values and text containing non-ASCII characters are written as
// UTF-8 only while the document names an encoding; this holds "UTF-8" for the
// time of one serialization and puts the document's own value back.
class Utf8EncodingScope {
public:
    explicit Utf8EncodingScope(xmlDoc *doc) : m_doc(doc)
    {
        if (!m_doc)
            return;
        m_saved = m_doc->encoding;
        m_doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
    }
    ~Utf8EncodingScope()
    {
        if (!m_doc)
            return;
        xmlFree(const_cast<xmlChar *>(m_doc->encoding));
        m_doc->encoding = m_saved;
    }
    Utf8EncodingScope(const Utf8EncodingScope &) = delete;
    Utf8EncodingScope &operator=(const Utf8EncodingScope &) = delete;

private:
    xmlDoc *m_doc;
    const xmlChar *m_saved = nullptr;
};

} // namespace

XmlNodeKind XmlNode::kind() const
{
    if (!m_node)
        return XmlNodeKind::Other;
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return XmlNodeKind::Element;
    case XML_TEXT_NODE: return XmlNodeKind::Text;
    case XML_CDATA_SECTION_NODE: return XmlNodeKind::CData;
    case XML_COMMENT_NODE: return XmlNodeKind::Comment;
    case XML_PI_NODE: return XmlNodeKind::ProcessingInstruction;
    default: return XmlNodeKind::Other;
    }
}

bool XmlNode::isElement() const
{
    return m_node && m_node->type == XML_ELEMENT_NODE;
}

QString XmlNode::name() const
{
    if (!m_node)
        return {};
    if (m_node->type == XML_ELEMENT_NODE)
        return qualifiedName(m_node->name, m_node->ns);
    if (m_node->type == XML_PI_NODE)
        return fromXml(m_node->name);
    return {};
}

bool XmlNode::nameIs(const char *asciiName) const
{
    return isElement() && !m_node->ns && asciiEqualsIgnoringCase(m_node->name, asciiName);
}

XmlNode XmlNode::parent() const
{
    return XmlNode(m_node ? m_node->parent : nullptr);
}

XmlNode XmlNode::firstChild() const
{
    if (!m_node || m_node->type == XML_ENTITY_REF_NODE)
        return XmlNode();
    return XmlNode(m_node->children);
}

XmlNode XmlNode::lastChild() const
{
    if (!m_node || m_node->type == XML_ENTITY_REF_NODE)
        return XmlNode();
    return XmlNode(m_node->last);
}

XmlNode XmlNode::nextSibling() const
{
    return XmlNode(m_node ? m_node->next : nullptr);
}

bool XmlNode::hasChildNodes() const
{
    return !firstChild().isNull();
}

QList<XmlNode> XmlNode::childNodes() const
{
    QList<XmlNode> result;
    for (XmlNode n = firstChild(); n; n = n.nextSibling())
        result.append(n);
    return result;
}

QList<XmlNode> XmlNode::childElements() const
{
    QList<XmlNode> result;
    for (XmlNode n = firstChild(); n; n = n.nextSibling())
        if (n.isElement())
            result.append(n);
    return result;
}

QString XmlNode::text() const
{
    if (!m_node)
        return {};
    xmlChar *content = xmlNodeGetContent(m_node);
    QString result = fromXml(content);
    xmlFree(content);
    return result;
}

_xmlDoc *XmlNode::documentHandle() const
{
    return m_node ? m_node->doc : nullptr;
}

int XmlNode::line() const
{
    return m_node ? int(xmlGetLineNo(m_node)) : 0;
}

_xmlAttr *XmlNode::findAttribute(const QByteArray &utf8Name) const
{
    if (!isElement())
        return nullptr;
    // Exact names, no lookup of defaults declared in a DTD: only what the
    // document itself says counts.
    for (xmlAttr *a = m_node->properties; a; a = a->next) {
        if (!a->ns) {
            if (xmlStrEqual(a->name, utf8(utf8Name)))
                return a;
        } else if (qualifiedName(a->name, a->ns).toUtf8() == utf8Name) {
            return a;
        }
    }
    return nullptr;
}

bool XmlNode::hasAttribute(const QString &name) const
{
    return findAttribute(name.toUtf8()) != nullptr;
}

QString XmlNode::attribute(const QString &name) const
{
    xmlAttr *a = findAttribute(name.toUtf8());
    if (!a)
        return {};
    xmlChar *value = xmlNodeListGetString(m_node->doc, a->children, 1);
    QString result = fromXml(value);
    xmlFree(value);
    return result;
}

QList<XmlAttribute> XmlNode::attributes() const
{
    QList<XmlAttribute> result;
    if (!isElement())
        return result;
    for (xmlAttr *a = m_node->properties; a; a = a->next) {
        xmlChar *value = xmlNodeListGetString(m_node->doc, a->children, 1);
        result.append({qualifiedName(a->name, a->ns), fromXml(value)});
        xmlFree(value);
    }
    return result;
}

void XmlNode::setAttribute(const QString &name, const QString &value)
{
    if (!isElement())
        return;
    // Replaces an existing value in place, so the attribute keeps its position;
    // the value is taken as plain text (no entity references).
    xmlSetProp(m_node, utf8(name.toUtf8()), utf8(value.toUtf8()));
}

void XmlNode::removeAttribute(const QString &name)
{
    if (xmlAttr *a = findAttribute(name.toUtf8()))
        xmlRemoveProp(a);
}

XmlNode XmlNode::appendElement(const QString &name)
{
    if (!m_node)
        return XmlNode();
    xmlNode *child = xmlNewDocNode(m_node->doc, nullptr, utf8(name.toUtf8()), nullptr);
    return XmlNode(xmlAddChild(m_node, child));
}

XmlNode XmlNode::appendText(const QString &text)
{
    if (!m_node)
        return XmlNode();
    const QByteArray t = text.toUtf8();
    xmlNode *child = xmlNewDocTextLen(m_node->doc, utf8(t), t.size());
    // xmlAddChild merges adjacent text nodes; a merged node is freed and the
    // surviving one returned.
    return XmlNode(xmlAddChild(m_node, child));
}

XmlNode XmlNode::appendComment(const QString &text)
{
    if (!m_node)
        return XmlNode();
    xmlNode *child = xmlNewDocComment(m_node->doc, utf8(text.toUtf8()));
    return XmlNode(xmlAddChild(m_node, child));
}

namespace {

// Removes the entity references below a copied node that its new document
// cannot resolve; written out they would make the document unreadable.
void dropUnresolvedReferences(xmlNode *node)
{
    for (xmlNode *child = node->children; child;) {
        xmlNode *next = child->next;
        if (child->type == XML_ENTITY_REF_NODE) {
            if (!xmlGetDocEntity(child->doc, child->name)) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        } else if (child->type == XML_ELEMENT_NODE) {
            dropUnresolvedReferences(child);
        }
        child = next;
    }
}

} // namespace

XmlNode XmlNode::appendCopy(const XmlNode &node)
{
    if (!m_node || !node.m_node)
        return XmlNode();
    if (node.m_node->type == XML_ENTITY_REF_NODE && !xmlGetDocEntity(m_node->doc, node.m_node->name))
        return XmlNode();
    xmlNode *copy = xmlDocCopyNode(node.m_node, m_node->doc, 1);
    if (!copy)
        return XmlNode();
    dropUnresolvedReferences(copy);
    return XmlNode(xmlAddChild(m_node, copy));
}

void XmlNode::remove()
{
    if (!m_node)
        return;
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
}

QByteArray XmlNode::toXmlUtf8() const
{
    if (!m_node)
        return {};
    Utf8EncodingScope scope(m_node->doc);
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out)
        return {};
    xmlNodeDumpOutput(out, m_node->doc, m_node, 0, 0, "UTF-8");
    xmlOutputBufferFlush(out);
    QByteArray result(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                      int(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    return result;
}

XmlDocument::XmlDocument() : m_doc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"))) {}

XmlDocument::XmlDocument(_xmlDoc *doc) : m_doc(doc) {}

XmlDocument::~XmlDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

XmlDocument::XmlDocument(XmlDocument &&other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    if (this != &other) {
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
    }
    return *this;
}

XmlNode XmlDocument::documentElement() const
{
    return XmlNode(m_doc ? xmlDocGetRootElement(m_doc) : nullptr);
}

XmlNode XmlDocument::createDocumentElement(const QString &name)
{
    if (!m_doc)
        m_doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    xmlNode *root = xmlNewDocNode(m_doc, nullptr, utf8(name.toUtf8()), nullptr);
    if (xmlNode *old = xmlDocSetRootElement(m_doc, root))
        xmlFreeNode(old);
    return XmlNode(root);
}

XmlNode XmlDocument::firstChild() const
{
    return XmlNode(m_doc ? m_doc->children : nullptr);
}

QString XmlDocument::xmlVersion() const
{
    return m_doc ? fromXml(m_doc->version) : QString();
}

void XmlDocument::setXmlVersion(const QString &version)
{
    if (!m_doc)
        return;
    xmlFree(const_cast<xmlChar *>(m_doc->version));
    m_doc->version = version.isEmpty() ? nullptr : xmlStrdup(utf8(version.toUtf8()));
}

QString XmlDocument::encoding() const
{
    return m_doc ? fromXml(m_doc->encoding) : QString();
}

void XmlDocument::setEncoding(const QString &encoding)
{
    if (!m_doc)
        return;
    xmlFree(const_cast<xmlChar *>(m_doc->encoding));
    m_doc->encoding = encoding.isEmpty() ? nullptr : xmlStrdup(utf8(encoding.toUtf8()));
}

int XmlDocument::standalone() const
{
    return m_doc ? m_doc->standalone : -1;
}

QByteArray XmlDocument::toXml() const
{
    if (!m_doc)
        return {};
    Utf8EncodingScope scope(m_doc);
    xmlChar *mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_doc, &mem, &size, "UTF-8");
    QByteArray result(reinterpret_cast<const char *>(mem), size);
    xmlFree(mem);
    return toCrLf(result);
}

QByteArray toCrLf(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size() + text.size() / 32 + 16);
    char previous = 0;
    for (char c : text) {
        if (c == '\n' && previous != '\r')
            result.append('\r');
        result.append(c);
        previous = c;
    }
    return result;
}

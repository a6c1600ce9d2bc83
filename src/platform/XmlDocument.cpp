#include "platform/XmlDocument.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <string>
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
    // Names are mostly written in the case they are looked for in: equal
    // bytes go on at once; two bytes that differ are the same letter only
    // when they differ in the case bit alone.
    for (;; ++a, ++b) {
        const unsigned char ca = *a, cb = static_cast<unsigned char>(*b);
        if (ca == cb) {
            if (ca == 0)
                return true;
            continue;
        }
        const unsigned char lower = ca | 0x20;
        if (lower != (cb | 0x20) || lower < 'a' || lower > 'z')
            return false;
    }
}

// Attribute values and text containing non-ASCII characters are written as
// UTF-8 only while the document names an encoding; this holds "UTF-8" for the
// time of one serialization and puts the document's own value back.
class Utf8EncodingScope {
public:
    explicit Utf8EncodingScope(xmlDoc *doc) : FDoc(doc)
    {
        if (!FDoc)
            return;
        // Only read while the scope lasts, never freed: no copy is made.
        static const xmlChar kUtf8[] = "UTF-8";
        FSaved = FDoc->encoding;
        FDoc->encoding = kUtf8;
    }
    ~Utf8EncodingScope()
    {
        if (FDoc)
            FDoc->encoding = FSaved;
    }
    Utf8EncodingScope(const Utf8EncodingScope &) = delete;
    Utf8EncodingScope &operator=(const Utf8EncodingScope &) = delete;

private:
    xmlDoc *FDoc;
    const xmlChar *FSaved = nullptr;
};

} // namespace

XmlNodeKind XmlNode::kind() const
{
    if (!FNode)
        return XmlNodeKind::Other;
    switch (FNode->type) {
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
    return FNode && FNode->type == XML_ELEMENT_NODE;
}

QString XmlNode::name() const
{
    if (!FNode)
        return {};
    if (FNode->type == XML_ELEMENT_NODE)
        return qualifiedName(FNode->name, FNode->ns);
    if (FNode->type == XML_PI_NODE)
        return fromXml(FNode->name);
    return {};
}

bool XmlNode::nameIs(const char *asciiName) const
{
    return isElement() && !FNode->ns && asciiEqualsIgnoringCase(FNode->name, asciiName);
}

XmlNode XmlNode::parent() const
{
    return XmlNode(FNode ? FNode->parent : nullptr);
}

XmlNode XmlNode::firstChild() const
{
    if (!FNode || FNode->type == XML_ENTITY_REF_NODE)
        return XmlNode();
    return XmlNode(FNode->children);
}

XmlNode XmlNode::lastChild() const
{
    if (!FNode || FNode->type == XML_ENTITY_REF_NODE)
        return XmlNode();
    return XmlNode(FNode->last);
}

XmlNode XmlNode::nextSibling() const
{
    return XmlNode(FNode ? FNode->next : nullptr);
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

qsizetype XmlNode::childElementCount() const
{
    return FNode ? qsizetype(xmlChildElementCount(FNode)) : 0;
}

QString XmlNode::text() const
{
    if (!FNode)
        return {};
    // A text node, or an element holding one text (the values and
    // expressions a problem reads by the thousand), is read where it stands.
    if (FNode->type == XML_TEXT_NODE)
        return fromXml(FNode->content);
    if (FNode->type == XML_ELEMENT_NODE && FNode->children && !FNode->children->next
        && FNode->children->type == XML_TEXT_NODE && FNode->children->content)
        return fromXml(FNode->children->content);
    xmlChar *content = xmlNodeGetContent(FNode);
    QString result = fromXml(content);
    xmlFree(content);
    return result;
}

_xmlDoc *XmlNode::documentHandle() const
{
    return FNode ? FNode->doc : nullptr;
}

int XmlNode::line() const
{
    return FNode ? int(xmlGetLineNo(FNode)) : 0;
}

_xmlAttr *XmlNode::findAttribute(const QByteArray &utf8Name) const
{
    if (!isElement())
        return nullptr;
    // Exact names, no lookup of defaults declared in a DTD: only what the
    // document itself says counts.
    for (xmlAttr *a = FNode->properties; a; a = a->next) {
        if (!a->ns) {
            if (xmlStrEqual(a->name, utf8(utf8Name)))
                return a;
        } else if (qualifiedName(a->name, a->ns).toUtf8() == utf8Name) {
            return a;
        }
    }
    return nullptr;
}

_xmlAttr *XmlNode::findAttribute(QStringView name) const
{
    if (!isElement())
        return nullptr;
    const char16_t *chars = name.utf16();
    const qsizetype size = name.size();
    // Reading a problem asks for hundreds of thousands of attributes: no
    // name is converted or copied for that. A name is compared with the
    // stored bytes while it is ASCII; one that is not goes by its UTF-8.
    for (xmlAttr *a = FNode->properties; a; a = a->next) {
        if (a->ns) {
            if (qualifiedName(a->name, a->ns) == name)
                return a;
            continue;
        }
        const xmlChar *n = a->name;
        qsizetype i = 0;
        for (; i < size; ++i) {
            if (chars[i] >= 0x80)
                return findAttribute(name.toUtf8());
            if (!n[i] || n[i] != chars[i])
                break;
        }
        if (i == size && !n[i])
            return a;
    }
    return nullptr;
}

bool XmlNode::hasAttribute(const QString &name) const
{
    return findAttribute(QStringView(name)) != nullptr;
}

QString XmlNode::attribute(const QString &name) const
{
    xmlAttr *a = findAttribute(QStringView(name));
    if (!a)
        return {};
    // A value of plain text (the rule) is read where it stands.
    if (a->children && a->children->type == XML_TEXT_NODE && !a->children->next)
        return fromXml(a->children->content);
    xmlChar *value = xmlNodeListGetString(FNode->doc, a->children, 1);
    QString result = fromXml(value);
    xmlFree(value);
    return result;
}

namespace {

// UTF-8 text as UTF-16 in Out: ASCII (all but a few values) widened where it
// stands, anything else decoded.
template <qsizetype Room>
void assignUtf16(const xmlChar *Text, QVarLengthArray<char16_t, Room> &Out)
{
    Out.clear();
    if (!Text)
        return;
    for (const xmlChar *c = Text; *c; ++c) {
        if (*c >= 0x80) {
            const QString decoded = fromXml(Text);
            Out.resize(decoded.size());
            std::memcpy(Out.data(), decoded.utf16(), std::size_t(decoded.size()) * sizeof(char16_t));
            return;
        }
        Out.append(char16_t(*c));
    }
}

} // namespace

XmlLocalText XmlNode::attributeValue(QStringView name) const
{
    XmlLocalText result;
    xmlAttr *a = findAttribute(name);
    if (!a)
        return result;
    if (a->children && a->children->type == XML_TEXT_NODE && !a->children->next) {
        assignUtf16(a->children->content, result.FChars);
        return result;
    }
    xmlChar *value = xmlNodeListGetString(FNode->doc, a->children, 1);
    assignUtf16(value, result.FChars);
    xmlFree(value);
    return result;
}

XmlLocalText XmlNode::localName() const
{
    XmlLocalText result;
    if (!FNode || (FNode->type != XML_ELEMENT_NODE && FNode->type != XML_PI_NODE))
        return result;
    if (FNode->type == XML_ELEMENT_NODE && FNode->ns && FNode->ns->prefix) {
        const QString name = this->name();
        result.FChars.resize(name.size());
        std::memcpy(result.FChars.data(), name.utf16(), std::size_t(name.size()) * sizeof(char16_t));
        return result;
    }
    assignUtf16(FNode->name, result.FChars);
    return result;
}

bool XmlNode::hasAttributes() const
{
    return isElement() && FNode->properties != nullptr;
}

QList<XmlAttribute> XmlNode::attributes() const
{
    QList<XmlAttribute> result;
    if (!isElement())
        return result;
    for (xmlAttr *a = FNode->properties; a; a = a->next) {
        xmlChar *value = xmlNodeListGetString(FNode->doc, a->children, 1);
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
    xmlSetProp(FNode, utf8(name.toUtf8()), utf8(value.toUtf8()));
}

void XmlNode::removeAttribute(const QString &name)
{
    if (xmlAttr *a = findAttribute(QStringView(name)))
        xmlRemoveProp(a);
}

XmlNode XmlNode::appendElement(const QString &name)
{
    if (!FNode)
        return XmlNode();
    xmlNode *child = xmlNewDocNode(FNode->doc, nullptr, utf8(name.toUtf8()), nullptr);
    return XmlNode(xmlAddChild(FNode, child));
}

XmlNode XmlNode::appendText(const QString &text)
{
    if (!FNode)
        return XmlNode();
    const QByteArray t = text.toUtf8();
    xmlNode *child = xmlNewDocTextLen(FNode->doc, utf8(t), t.size());
    // xmlAddChild merges adjacent text nodes; a merged node is freed and the
    // surviving one returned.
    return XmlNode(xmlAddChild(FNode, child));
}

XmlNode XmlNode::appendComment(const QString &text)
{
    if (!FNode)
        return XmlNode();
    xmlNode *child = xmlNewDocComment(FNode->doc, utf8(text.toUtf8()));
    return XmlNode(xmlAddChild(FNode, child));
}

XmlNode XmlNode::appendCopy(const XmlNode &node)
{
    if (!FNode || !node.FNode)
        return XmlNode();
    // Documents hold no entity references (the reader leaves none), so a
    // copy needs nothing resolved.
    xmlNode *copy = xmlDocCopyNode(node.FNode, FNode->doc, 1);
    if (!copy)
        return XmlNode();
    return XmlNode(xmlAddChild(FNode, copy));
}

void XmlNode::remove()
{
    if (!FNode)
        return;
    xmlUnlinkNode(FNode);
    xmlFreeNode(FNode);
    FNode = nullptr;
}

namespace {

// The output buffer nodes are written through, kept for the thread's life:
// a problem writes the content of thousands of steps, and a buffer of its own
// for each (four kilobytes taken and given back every time) cost more than
// the writing. What libxml2 writes goes straight into the caller's bytes.
class NodeOutput {
public:
    ~NodeOutput()
    {
        if (FOut)
            xmlOutputBufferClose(FOut);
    }

    // The node as xmlNodeDumpOutput writes it, appended to Target; false when
    // libxml2 failed (out of memory), with Target then incomplete.
    bool write(xmlNode *Node, QByteArray &Target)
    {
        if (!FOut)
            FOut = xmlOutputBufferCreateIO(&NodeOutput::append, nullptr, this, nullptr);
        if (!FOut)
            return false;
        FTarget = &Target;
        xmlNodeDumpOutput(FOut, Node->doc, Node, 0, 0, "UTF-8");
        xmlOutputBufferFlush(FOut);
        FTarget = nullptr;
        if (FOut->error == 0)
            return true;
        // A buffer that failed stays failed: the next node gets a new one.
        xmlOutputBufferClose(FOut);
        FOut = nullptr;
        return false;
    }

private:
    static int append(void *Context, const char *Bytes, int Length)
    {
        auto *self = static_cast<NodeOutput *>(Context);
        if (Length < 0)
            return -1;
        // Outside a write (the buffer's close at the thread's end) there is
        // nothing left to take.
        if (self->FTarget && Length > 0)
            self->FTarget->append(Bytes, Length);
        return Length;
    }

    xmlOutputBufferPtr FOut = nullptr;
    QByteArray *FTarget = nullptr;
};

// Text as libxml2 writes it to a document with an encoding: markup
// characters and carriage returns as references, the rest as it is; in an
// attribute value (Value) quotes, line feeds and tabs as references too.
template <bool Value>
void appendEscaped(const xmlChar *Text, std::string &Out)
{
    const char *run = reinterpret_cast<const char *>(Text);
    for (const char *c = run;; ++c) {
        const char *reference;
        switch (*c) {
        case 0: Out.append(run, std::size_t(c - run)); return;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '&': reference = "&amp;"; break;
        case '\r': reference = "&#13;"; break;
        case '"':
        case '\n':
        case '\t':
            if (!Value)
                continue;
            reference = *c == '"' ? "&quot;" : *c == '\n' ? "&#10;" : "&#9;";
            break;
        default: continue;
        }
        Out.append(run, std::size_t(c - run)).append(reference);
        run = c + 1;
    }
}

void appendName(const xmlChar *Name, std::string &Out)
{
    Out.append(reinterpret_cast<const char *>(Name));
}

// Writes Root exactly as xmlNodeDumpOutput does (no indentation, a document
// with an encoding) when it holds nothing but elements without namespaces,
// attributes of plain text and text: what every rich text of a problem is.
// libxml2's general writer sets up a context and goes through its output
// buffer for every piece, which cost more than the rest of reading a step.
// False for anything else, with Out then incomplete: libxml2 writes that.
bool writePlainNode(const xmlNode *Root, std::string &Out)
{
    if (Root->type != XML_ELEMENT_NODE || !Root->doc || !Root->doc->encoding || xmlSaveNoEmptyTags)
        return false;
    if (const xmlDtd *dtd = xmlGetIntSubset(Root->doc); dtd && xmlIsXHTML(dtd->SystemID, dtd->ExternalID) > 0)
        return false;
    const xmlNode *cur = Root;
    for (;;) {
        if (cur->type == XML_TEXT_NODE) {
            if (cur->name != xmlStringText)
                return false;
            if (cur->content)
                appendEscaped<false>(cur->content, Out);
        } else if (cur->type == XML_ELEMENT_NODE) {
            if (cur->ns || cur->nsDef)
                return false;
            Out.push_back('<');
            appendName(cur->name, Out);
            for (const xmlAttr *a = cur->properties; a; a = a->next) {
                if (a->ns || a->doc != Root->doc)
                    return false;
                Out.push_back(' ');
                appendName(a->name, Out);
                Out.append("=\"", 2);
                for (const xmlNode *v = a->children; v; v = v->next) {
                    if (v->type != XML_TEXT_NODE)
                        return false;
                    if (v->content)
                        appendEscaped<true>(v->content, Out);
                }
                Out.push_back('"');
            }
            if (cur->children) {
                Out.push_back('>');
                cur = cur->children;
                continue;
            }
            Out.append("/>", 2);
        } else {
            return false;
        }
        // Up to the next node to write, closing the elements left.
        while (cur != Root && !cur->next) {
            cur = cur->parent;
            Out.append("</", 2);
            appendName(cur->name, Out);
            Out.push_back('>');
        }
        if (cur == Root)
            return true;
        cur = cur->next;
    }
}

// The node's XML in the thread's buffer, which every node is written through:
// the bytes only pass on their way to the caller's text.
const std::string &writeNode(xmlNode *Node)
{
    thread_local std::string bytes;
    bytes.clear();
    Utf8EncodingScope scope(Node->doc);
    if (writePlainNode(Node, bytes))
        return bytes;
    bytes.clear();
    thread_local NodeOutput output;
    QByteArray written;
    output.write(Node, written);
    bytes.assign(written.constData(), std::size_t(written.size()));
    return bytes;
}

} // namespace

QByteArray XmlNode::toXmlUtf8() const
{
    if (!FNode)
        return {};
    const std::string &bytes = writeNode(FNode);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString XmlNode::toXml() const
{
    if (!FNode)
        return {};
    const std::string &bytes = writeNode(FNode);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

XmlDocument::XmlDocument() : FDoc(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"))) {}

XmlDocument::XmlDocument(_xmlDoc *doc) : FDoc(doc) {}

XmlDocument::~XmlDocument()
{
    if (FDoc)
        xmlFreeDoc(FDoc);
}

XmlDocument::XmlDocument(XmlDocument &&other) noexcept : FDoc(std::exchange(other.FDoc, nullptr)) {}

XmlDocument &XmlDocument::operator=(XmlDocument &&other) noexcept
{
    if (this != &other) {
        if (FDoc)
            xmlFreeDoc(FDoc);
        FDoc = std::exchange(other.FDoc, nullptr);
    }
    return *this;
}

XmlNode XmlDocument::documentElement() const
{
    return XmlNode(FDoc ? xmlDocGetRootElement(FDoc) : nullptr);
}

XmlNode XmlDocument::createDocumentElement(const QString &name)
{
    if (!FDoc)
        FDoc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    xmlNode *root = xmlNewDocNode(FDoc, nullptr, utf8(name.toUtf8()), nullptr);
    if (xmlNode *old = xmlDocSetRootElement(FDoc, root))
        xmlFreeNode(old);
    return XmlNode(root);
}

XmlNode XmlDocument::firstChild() const
{
    return XmlNode(FDoc ? FDoc->children : nullptr);
}

QString XmlDocument::xmlVersion() const
{
    return FDoc ? fromXml(FDoc->version) : QString();
}

void XmlDocument::setXmlVersion(const QString &version)
{
    if (!FDoc)
        return;
    xmlFree(const_cast<xmlChar *>(FDoc->version));
    FDoc->version = version.isEmpty() ? nullptr : xmlStrdup(utf8(version.toUtf8()));
}

QString XmlDocument::encoding() const
{
    return FDoc ? fromXml(FDoc->encoding) : QString();
}

void XmlDocument::setEncoding(const QString &encoding)
{
    if (!FDoc)
        return;
    xmlFree(const_cast<xmlChar *>(FDoc->encoding));
    FDoc->encoding = encoding.isEmpty() ? nullptr : xmlStrdup(utf8(encoding.toUtf8()));
}

int XmlDocument::standalone() const
{
    return FDoc ? FDoc->standalone : -1;
}

QByteArray XmlDocument::toXml() const
{
    if (!FDoc)
        return {};
    Utf8EncodingScope scope(FDoc);
    xmlChar *mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(FDoc, &mem, &size, "UTF-8");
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

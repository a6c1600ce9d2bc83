// A small XML DOM on libxml2: documents read by XmlParser or built in code,
// nodes as light handles into the document that owns them, and the plain
// serializer (UTF-8, lines ended by CR LF). libxml2 stays out of this header.
//
// An XmlNode is only valid while its XmlDocument lives; it is a handle, copying
// it copies no XML.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <memory>

struct _xmlNode;
struct _xmlDoc;
struct _xmlAttr;

enum class XmlNodeKind { Element, Text, CData, Comment, ProcessingInstruction, Other };

struct XmlAttribute {
    QString name;
    QString value;
};

// Text of the document (an attribute's value, an element's name) in room of
// its own, for text that is only looked at (compared with names, read as a
// number or a switch) and not kept: short text takes no allocation. The view
// is valid while this lives.
class XmlLocalText {
public:
    QStringView view() const { return QStringView(FChars.constData(), FChars.size()); }
    operator QStringView() const { return view(); }

private:
    friend class XmlNode;
    QVarLengthArray<char16_t, 48> FChars;
};

class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode *node) : FNode(node) {}

    bool isNull() const { return FNode == nullptr; }
    explicit operator bool() const { return FNode != nullptr; }
    bool operator==(const XmlNode &other) const { return FNode == other.FNode; }

    XmlNodeKind kind() const;
    bool isElement() const;
    // Qualified name of an element, target of a processing instruction; empty otherwise.
    QString name() const;
    // The same name, for comparing in place.
    XmlLocalText localName() const;
    // Compares the name with an ASCII name, ignoring case (element names of the
    // formats read here are matched that way).
    bool nameIs(const char *asciiName) const;

    XmlNode parent() const;
    XmlNode firstChild() const;
    XmlNode lastChild() const;
    XmlNode nextSibling() const;
    bool hasChildNodes() const;
    QList<XmlNode> childNodes() const;
    // The child elements in document order.
    QList<XmlNode> childElements() const;
    // How many there are, without listing them.
    qsizetype childElementCount() const;

    // Text of a text, CDATA, comment or processing-instruction node; for an
    // element the concatenated text of everything below it.
    QString text() const;
    // Source line the node started on (0 when unknown).
    int line() const;

    // Attributes, by exact name; a missing attribute reads as an empty text.
    bool hasAttribute(const QString &name) const;
    // Whether the element carries any attribute at all.
    bool hasAttributes() const;
    QString attribute(const QString &name) const;
    // The same value, for reading in place (a missing attribute is empty).
    XmlLocalText attributeValue(QStringView name) const;
    QList<XmlAttribute> attributes() const;
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);

    // Building: each appends a new last child and returns it.
    XmlNode appendElement(const QString &name);
    XmlNode appendText(const QString &text);
    XmlNode appendComment(const QString &text);
    // A deep copy of a node of any document (or of this one).
    XmlNode appendCopy(const XmlNode &node);
    // Unlinks the node from its document and frees it; the handle becomes null.
    void remove();

    // The node in its XML form (an element with its start tag, content and end
    // tag), UTF-8, exactly as the serializer writes it but with bare line feeds.
    QByteArray toXmlUtf8() const;
    QString toXml() const;

    _xmlNode *handle() const { return FNode; }
    // The libxml2 document the node belongs to.
    _xmlDoc *documentHandle() const;

private:
    _xmlAttr *findAttribute(const QByteArray &utf8Name) const;
    // The same for a name as the callers write it; an ASCII name (all the
    // format's names) is compared with the stored bytes as it stands.
    _xmlAttr *findAttribute(QStringView name) const;

    _xmlNode *FNode = nullptr;
};

class XmlDocument {
public:
    // A new empty document, XML version 1.0, without a root.
    XmlDocument();
    // Takes ownership of a parsed libxml2 document.
    explicit XmlDocument(_xmlDoc *doc);
    ~XmlDocument();
    XmlDocument(XmlDocument &&other) noexcept;
    XmlDocument &operator=(XmlDocument &&other) noexcept;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    XmlNode documentElement() const;
    // Makes a new root element (replacing any) and returns it.
    XmlNode createDocumentElement(const QString &name);
    // The document's own children: document type, comments, processing
    // instructions and the root, in order.
    XmlNode firstChild() const;

    // The declaration's values. A document may have no version; standalone is
    // -1 when the declaration does not say, else 0 (no) or 1 (yes).
    QString xmlVersion() const;
    void setXmlVersion(const QString &version);
    QString encoding() const;
    void setEncoding(const QString &encoding);
    int standalone() const;

    // The plain serializer: the declaration and every node as UTF-8, without
    // added indentation, every line feed written as CR LF. Carriage returns in
    // text and attribute values are written as character references so that
    // they survive a reload.
    QByteArray toXml() const;

    _xmlDoc *handle() const { return FDoc; }

private:
    _xmlDoc *FDoc = nullptr;
};

// Every line feed of UTF-8 text as CR LF (a CR LF already there is kept as it is).
QByteArray toCrLf(const QByteArray &text);

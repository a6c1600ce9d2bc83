// Reads XML text into an XmlDocument with libxml2, optionally validating it
// against the DTD the document names.
//
// Safety: nothing is ever fetched from the network, external entities are
// never loaded (a reference to one stays a reference), internal entities are
// replaced by their text within libxml2's limits on entity expansion, and the
// limits on name length and nesting depth stay on. The DTD is loaded only
// through the resolver the caller gives; without one nothing outside the text
// is read.
#pragma once

#include "utils/Error.h"
#include "platform/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

struct XmlParseIssue {
    enum class Severity { Warning, Error, Fatal };
    Severity severity = Severity::Error;
    // A validity error (the document against its DTD), not a well-formedness one.
    bool validity = false;
    QString message;
    int line = 0;
    int column = 0;
    // The source line the issue refers to, without its line break.
    QString sourceText;
};

// The text is not well-formed XML; the message is the parser's first fatal error.
class XmlParseError : public TarnwellError { using TarnwellError::TarnwellError; };

class XmlParser {
public:
    // Gives the content of the external resource a system id names; false when
    // there is none (the resolver reports why itself).
    using ResourceResolver = std::function<bool(const QString &systemId, QByteArray &content)>;
    using IssueHandler = std::function<void(const XmlParseIssue &issue)>;

    // Validation against the document's DTD (off by default). When the DTD
    // cannot be had, the document is read unvalidated: no validity errors follow
    // from the missing declarations.
    void setValidating(bool on) { FValidating = on; }
    void setResolver(ResourceResolver resolver) { FResolver = std::move(resolver); }
    // Receives every warning, validity error and well-formedness error in order.
    void setIssueHandler(IssueHandler handler) { FIssues = std::move(handler); }
    // Validated documents whose internal subset declares nothing share one
    // reading of their DTD per thread (on by default; the issues and the tree
    // are the same as with a DTD read for each, whose tree keeps its external
    // subset).
    void setSharingDtds(bool on) { FShareDtds = on; }

    // Raises XmlParseError when the text is not well-formed (after reporting
    // the parser's errors to the issue handler).
    XmlDocument parse(const QByteArray &data);
    // The rest of a stream (at most MaxInputSize bytes; more is refused).
    XmlDocument parse(QIODevice &stream);
    // A file; one that cannot be read raises XmlParseError naming it.
    XmlDocument parseFile(const QString &fileName);
    // Text already decoded: an encoding named by its declaration is ignored.
    XmlDocument parseText(const QString &text);

    // Texts larger than this are refused before parsing.
    static constexpr qsizetype MaxInputSize = 256 * 1024 * 1024;

private:
    XmlDocument parseBytes(const QByteArray &data, bool ignoreDeclaredEncoding);

    bool FValidating = false;
    bool FShareDtds = true;
    ResourceResolver FResolver;
    IssueHandler FIssues;
};

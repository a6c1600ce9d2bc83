#include "platform/XmlParser.h"

#include "platform/StreamRead.h"
#include "platform/TextExcerpt.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <mutex>

namespace {

// The state of the parse running on this thread; libxml2's entity loader is
// process-wide, so it finds the caller's resolver here.
struct ParseState {
    const QByteArray *data = nullptr;
    const XmlParser::ResourceResolver *resolver = nullptr;
    const XmlParser::IssueHandler *issues = nullptr;
    bool resourceFailed = false;
    QString firstFatal;
    QHash<QString, QByteArray> resources;
    QList<qsizetype> lineStarts; // of the document, built on the first issue
};

thread_local ParseState *t_state = nullptr;

// An excerpt of the source line around the column (never the whole line:
// a document may be one line of many megabytes).
QString sourceLine(const QByteArray &data, QList<qsizetype> &starts, int line, int column)
{
    if (starts.isEmpty()) {
        starts.append(0);
        for (qsizetype i = 0; i < data.size(); ++i)
            if (data[i] == '\n')
                starts.append(i + 1);
    }
    if (line < 1 || line > starts.size())
        return {};
    const qsizetype begin = starts[line - 1];
    qsizetype end = line < starts.size() ? starts[line] - 1 : data.size();
    if (end > begin && data[end - 1] == '\r')
        --end;
    return ErrorExcerptUtf8(data.constData() + begin, end - begin, column);
}

void onError(void *, xmlErrorPtr error)
{
    ParseState *state = t_state;
    if (!state || !error)
        return;
    const bool validity = error->domain == XML_FROM_VALID;
    // Without its DTD a document is simply not validated: the missing
    // declarations and "no DTD" are no news to anybody.
    if (error->code == XML_ERR_NO_DTD || error->code == XML_DTD_NO_DTD)
        return;
    if (validity && state->resourceFailed)
        return;
    if (error->domain == XML_FROM_IO && state->resourceFailed)
        return;

    XmlParseIssue issue;
    issue.validity = validity;
    issue.severity = error->level == XML_ERR_WARNING ? XmlParseIssue::Severity::Warning
                   : error->level == XML_ERR_FATAL   ? XmlParseIssue::Severity::Fatal
                                                     : XmlParseIssue::Severity::Error;
    // Messages may quote content (the children an element holds, say).
    issue.message = ErrorExcerpt(QString::fromUtf8(error->message ? error->message : "").trimmed());
    issue.line = error->line;
    issue.column = error->int2;
    if (!error->file) {
        issue.sourceText = sourceLine(*state->data, state->lineStarts, error->line, error->int2);
    } else {
        const auto it = state->resources.constFind(QString::fromUtf8(error->file));
        if (it != state->resources.constEnd()) {
            QList<qsizetype> starts;
            issue.sourceText = sourceLine(*it, starts, error->line, error->int2);
        }
    }
    if (issue.severity == XmlParseIssue::Severity::Fatal && state->firstFatal.isEmpty())
        state->firstFatal = issue.message;
    if (state->issues && *state->issues)
        (*state->issues)(issue);
}

// The external subset (the DTD) comes only through the caller's resolver.
xmlParserInputPtr resolveSubset(void *ctx, const xmlChar *publicId, const xmlChar *systemId)
{
    ParseState *state = t_state;
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!state || !state->resolver || !*state->resolver || !ctxt)
        return nullptr;
    const char *id = reinterpret_cast<const char *>(systemId ? systemId : publicId);
    const QString name = QString::fromUtf8(id ? id : "");
    QByteArray content;
    if (!(*state->resolver)(name, content)) {
        state->resourceFailed = true;
        return nullptr;
    }
    state->resources.insert(name, content);
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(content.constData(), int(content.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    input->filename = reinterpret_cast<char *>(xmlStrdup(reinterpret_cast<const xmlChar *>(name.toUtf8().constData())));
    return input;
}

// Every other external resource (external entities, parameter entities named
// in a DTD) is refused: a document never makes the reader open a file or an
// address.
xmlParserInputPtr refuseEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

void setUpLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseEntity);
    });
}

// The parse's state for the time of one parse. Errors libxml2 raises outside
// the parser context (encoding conversion, for one) go to the same handler
// instead of standard error.
class StateScope {
public:
    explicit StateScope(ParseState *state)
        : FPrevious(t_state), FHandler(xmlStructuredError), FContext(xmlStructuredErrorContext)
    {
        t_state = state;
        xmlSetStructuredErrorFunc(nullptr, onError);
    }
    ~StateScope()
    {
        xmlSetStructuredErrorFunc(FContext, FHandler);
        t_state = FPrevious;
    }
    StateScope(const StateScope &) = delete;
    StateScope &operator=(const StateScope &) = delete;

private:
    ParseState *FPrevious;
    xmlStructuredErrorFunc FHandler;
    void *FContext;
};

} // namespace

XmlDocument XmlParser::parse(const QByteArray &data)
{
    return parseBytes(data, false);
}

XmlDocument XmlParser::parse(QIODevice &stream)
{
    const QByteArray data = ReadAtMost(stream, MaxInputSize);
    if (data.size() > MaxInputSize)
        throw XmlParseError(QStringLiteral("The XML text is too large (more than %1 bytes).").arg(MaxInputSize));
    return parseBytes(data, false);
}

XmlDocument XmlParser::parseFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw XmlParseError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return parse(file);
}

XmlDocument XmlParser::parseText(const QString &text)
{
    return parseBytes(text.toUtf8(), true);
}

XmlDocument XmlParser::parseBytes(const QByteArray &data, bool ignoreDeclaredEncoding)
{
    setUpLibxml();
    if (data.size() > MaxInputSize)
        throw XmlParseError(QStringLiteral("The XML text is too large (%1 bytes).").arg(data.size()));
    if (data.isEmpty())
        throw XmlParseError(QStringLiteral("Document is empty"));

    ParseState state;
    state.data = &data;
    state.resolver = &FResolver;
    state.issues = &FIssues;
    StateScope scope(&state);

    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!ctxt)
        throw XmlParseError(QStringLiteral("The XML parser could not be created."));
    // Internal entities are replaced by their text (within libxml2's limits
    // on expansion), so the tree holds no references a writer could not
    // resolve; external ones are never loaded.
    int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOENT;
    if (FValidating && FResolver)
        options |= XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID;
    if (ignoreDeclaredEncoding)
        options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, options);
    ctxt->sax->serror = onError;
    ctxt->sax->resolveEntity = resolveSubset;
    // Older entry points report through these; everything goes through onError.
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;

    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    const bool wellFormed = ctxt->wellFormed != 0;
    xmlFreeParserCtxt(ctxt);

    XmlDocument result(doc);
    if (!wellFormed || !doc) {
        QString message = state.firstFatal;
        if (message.isEmpty())
            message = QStringLiteral("The XML text is not well-formed.");
        throw XmlParseError(message);
    }
    return result;
}

#include "platform/XmlParser.h"

#include "platform/StreamRead.h"
#include "platform/TextExcerpt.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/globals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QRegularExpression>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct SharedDtd;

// The state of the parse running on this thread; libxml2's entity loader is
// process-wide, so it finds the caller's resolver here.
struct ParseState {
    const QByteArray *data = nullptr;
    const XmlParser::ResourceResolver *resolver = nullptr;
    const XmlParser::IssueHandler *issues = nullptr;
    bool resourceFailed = false;
    QString firstFatal;
    // The document's parser, to know when the document is already refused.
    xmlParserCtxtPtr ctxt = nullptr;
    QHash<QString, QByteArray> resources;
    QList<qsizetype> lineStarts; // of the document, built on the first issue
    // Parser options, for the DTDs read once and shared (see SharedDtd).
    int options = 0;
    bool shareDtds = false;
    // The shared DTD this document was given, to be taken back after the parse.
    std::shared_ptr<SharedDtd> sharedDtd;
    // No other parse of this thread is under way: only then is a DTD read
    // alone to be shared (a parse inside another leaves the cache alone).
    bool outermost = false;
    // While a shared DTD is read: the issues it raised, and whether its
    // external subset has been read (issues of the stand-in document after
    // it do not count).
    int dtdIssues = 0;
    bool dtdRead = false;
};

thread_local ParseState *t_state = nullptr;

// An excerpt of the source line around the column (never the whole line:
// a document may be one line of many megabytes). Starts holds the starts of
// the lines found so far, and once the last line is found one more just past
// the data: lines are looked for only as far as an issue needs them, so an
// issue near the top of a large document costs no pass over all of it.
QString sourceLine(const QByteArray &data, QList<qsizetype> &starts, int line, int column)
{
    if (starts.isEmpty())
        starts.append(0);
    // Up to the start of the line after the issue's, which ends it.
    while (starts.size() <= line && starts.last() <= data.size()) {
        const qsizetype next = data.indexOf('\n', starts.last());
        starts.append(next < 0 ? data.size() + 1 : next + 1);
    }
    if (line < 1 || line >= starts.size())
        return {};
    const qsizetype begin = starts[line - 1];
    qsizetype end = starts[line] - 1;
    if (end > begin && data[end - 1] == '\r')
        --end;
    return ErrorExcerptUtf8(data.constData() + begin, end - begin, column);
}

// libxml2's message for a document nested past its depth limit names an
// option of the library; the author is told what is wrong with the document.
QString authorMessage(const QString &message)
{
    if (message.startsWith(QLatin1String("Excessive depth in document:"))) {
        const int limit = int(xmlParserMaxDepth);
        return QStringLiteral("Elements are nested more than %1 levels deep; the document cannot be read.")
            .arg(limit);
    }
    // An entity of HTML or of the answer language written as it is: the
    // author is told how to write its text.
    static const QRegularExpression undeclared(QStringLiteral("^Entity '([^']+)' not defined$"));
    if (const QRegularExpressionMatch m = undeclared.match(message); m.hasMatch())
        return QStringLiteral("Entity '%1' not defined; the document cannot be read (the text &%1; is written "
                              "&amp;%1;)")
            .arg(m.captured(1));
    return message;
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
    if (!state->issues) {
        // A DTD read for sharing: any issue of its own makes it unfit.
        if (!state->dtdRead)
            ++state->dtdIssues;
        return;
    }
    // A document that is not well-formed is refused with its first fatal
    // error as the reason. libxml2 reads on after it and reports what follows
    // from it, often an issue for every tag after, each of which would cost
    // its message and quotation here for nothing.
    if (!state->firstFatal.isEmpty() && state->ctxt && !state->ctxt->wellFormed)
        return;

    XmlParseIssue issue;
    issue.validity = validity;
    issue.severity = error->level == XML_ERR_WARNING ? XmlParseIssue::Severity::Warning
                   : error->level == XML_ERR_FATAL   ? XmlParseIssue::Severity::Fatal
                                                     : XmlParseIssue::Severity::Error;
    // Messages may quote content (the children an element holds, say).
    issue.message = authorMessage(ErrorExcerpt(QString::fromUtf8(error->message ? error->message : "").trimmed()));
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
    // A reference to an entity nobody declared has no text: libxml2 reads on
    // without it (the DTD it cannot see might declare it), and "6 &div; 4"
    // would be read as "6  4". No reader may take the document for what it
    // does not say, so the reference refuses it as a well-formedness error
    // does.
    // The refusal names the line: the reader that is refused the document
    // may show nothing of the issues before it.
    if (error->code == XML_WAR_UNDECLARED_ENTITY && state->ctxt) {
        issue.severity = XmlParseIssue::Severity::Fatal;
        state->ctxt->wellFormed = 0;
        state->ctxt->disableSAX = 1;
        if (state->firstFatal.isEmpty())
            state->firstFatal =
                (issue.line > 0 ? QStringLiteral("line %1: ").arg(issue.line) : QString()) + issue.message;
    }
    if (issue.severity == XmlParseIssue::Severity::Fatal && state->firstFatal.isEmpty())
        state->firstFatal = issue.message;
    if (state->issues && *state->issues)
        (*state->issues)(issue);
}

// A character reference to NUL ("&#0;", "&#x00;") names no character XML
// allows, and libxml2 refuses the whole document for it. Such references are
// left out of the text before the parse and their lines noted; comments,
// CDATA sections and processing instructions are passed over, where the
// reference is only text. Only ASCII-compatible encodings are looked at.
QByteArray withoutNulReferences(const QByteArray &data, QList<int> &lines)
{
    if (!data.contains("&#"))
        return data;
    QByteArray out;
    const char *s = data.constData();
    const qsizetype n = data.size();
    qsizetype copied = 0;
    int line = 1;
    auto startsAt = [&](qsizetype i, const char *what) { return QByteArrayView(data).sliced(i).startsWith(what); };
    auto skipTo = [&](qsizetype &i, const char *end) {
        const qsizetype at = data.indexOf(end, i);
        const qsizetype stop = at < 0 ? n : at + qsizetype(qstrlen(end));
        for (; i < stop; ++i)
            line += s[i] == '\n';
    };
    for (qsizetype i = 0; i < n;) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '<' && startsAt(i, "<!--")) {
            skipTo(i, "-->");
        } else if (c == '<' && startsAt(i, "<![CDATA[")) {
            skipTo(i, "]]>");
        } else if (c == '<' && i + 1 < n && s[i + 1] == '?') {
            skipTo(i, "?>");
        } else if (c == '&' && i + 1 < n && s[i + 1] == '#') {
            qsizetype j = i + 2;
            const bool hex = j < n && s[j] == 'x';
            j += hex;
            const qsizetype digits = j;
            while (j < n && s[j] == '0')
                ++j;
            if (j > digits && j < n && s[j] == ';') {
                out.append(s + copied, i - copied);
                copied = j + 1;
                lines.append(line);
            }
            i = j;
        } else {
            ++i;
        }
    }
    if (lines.isEmpty())
        return data;
    out.append(s + copied, n - copied);
    return out;
}

QString resourceName(const xmlChar *publicId, const xmlChar *systemId)
{
    const char *id = reinterpret_cast<const char *>(systemId ? systemId : publicId);
    return QString::fromUtf8(id ? id : "");
}

// The content of an external resource, asked of the caller's resolver once
// per parse.
bool fetchResource(ParseState *state, const QString &name, QByteArray &content)
{
    const auto known = state->resources.constFind(name);
    if (known != state->resources.constEnd()) {
        content = *known;
        return true;
    }
    if (!state->resolver || !*state->resolver)
        return false;
    if (!(*state->resolver)(name, content)) {
        state->resourceFailed = true;
        return false;
    }
    state->resources.insert(name, content);
    return true;
}

// The external subset (the DTD) comes only through the caller's resolver.
xmlParserInputPtr resolveSubset(void *ctx, const xmlChar *publicId, const xmlChar *systemId)
{
    ParseState *state = t_state;
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (!state || !ctxt)
        return nullptr;
    const QString name = resourceName(publicId, systemId);
    QByteArray content;
    if (!fetchResource(state, name, content))
        return nullptr;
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
    // No other parse of this thread is under way.
    bool outermost() const { return FPrevious == nullptr; }

private:
    ParseState *FPrevious;
    xmlStructuredErrorFunc FHandler;
    void *FContext;
};

// A DTD read once and shared by the validated documents that name it.
//
// Reading the DTD is most of the cost of reading a small problem document,
// and the DTD is the same for every one. A shared DTD is given to a document
// whose internal subset declares nothing (so nothing of the document can
// change how the DTD reads) in place of reading it again: the external subset
// with its content models built, and the parser's tables of defaulted and
// non-CDATA attributes that reading it would have filled. The parser then
// reports exactly what it reports with a DTD read for the document. A DTD
// that raised any issue of its own (a warning, a content model that is not
// deterministic) is never shared: its issues belong to every document.
//
// The names of a shared DTD live in a dictionary of the thread; each
// validated document's dictionary is a child of it, so a name of the DTD and
// the same name in the document are one string, as libxml2 expects of names
// read by one parser.
struct SharedDtd {
    QString name;
    QByteArray content;
    int options = 0;
    bool usable = false;
    // The parser that read it, kept with its stand-in document (which owns
    // the external subset) and its attribute tables.
    xmlParserCtxtPtr ctxt = nullptr;
    xmlDocPtr holder = nullptr;
    // What reading the DTD adds to a parser's state.
    int hasPErefs = 0;
    unsigned long nbentities = 0;
    unsigned long sizeentities = 0;
    unsigned long sizeentcopy = 0;

    SharedDtd() = default;
    SharedDtd(const SharedDtd &) = delete;
    SharedDtd &operator=(const SharedDtd &) = delete;
    ~SharedDtd()
    {
        if (holder)
            xmlFreeDoc(holder);
        if (ctxt)
            xmlFreeParserCtxt(ctxt);
    }
};

// The shared DTDs of this thread (a few: one for each DTD file and options).
struct DtdCache {
    static constexpr std::size_t MaxEntries = 8;

    xmlDictPtr names = nullptr;
    std::vector<std::shared_ptr<SharedDtd>> entries;

    DtdCache() : names(xmlDictCreate()) {}
    DtdCache(const DtdCache &) = delete;
    DtdCache &operator=(const DtdCache &) = delete;
    ~DtdCache()
    {
        entries.clear();
        if (names)
            xmlDictFree(names);
    }

    std::shared_ptr<SharedDtd> find(const QString &name, const QByteArray &content, int options) const
    {
        for (const auto &dtd : entries)
            if (dtd->options == options && dtd->name == name && dtd->content == content)
                return dtd;
        return nullptr;
    }
};

DtdCache &dtdCache()
{
    thread_local DtdCache cache;
    return cache;
}

// A parser's dictionary replaced before it reads anything; the names it
// keeps at hand come from the new one.
void useDictionary(xmlParserCtxtPtr ctxt, xmlDictPtr dict)
{
    if (!dict)
        return;
    xmlDictFree(ctxt->dict);
    ctxt->dict = dict;
    ctxt->str_xml = xmlDictLookup(dict, BAD_CAST "xml", 3);
    ctxt->str_xmlns = xmlDictLookup(dict, BAD_CAST "xmlns", 5);
    ctxt->str_xml_ns = xmlDictLookup(dict, XML_XML_NAMESPACE, 36);
}

// Nothing of the document so far can change how its DTD reads: no
// declarations or parameter entities in an internal subset, not standalone.
bool canTakeSharedDtd(xmlParserCtxtPtr ctxt, const xmlChar *systemId)
{
    xmlDocPtr doc = ctxt->myDoc;
    if (!systemId || !ctxt->validate || !ctxt->wellFormed || !doc || doc->extSubset || ctxt->inputNr != 1)
        return false;
    if (ctxt->attsDefault || ctxt->attsSpecial || ctxt->hasPErefs || ctxt->standalone == 1)
        return false;
    const xmlDtdPtr internal = doc->intSubset;
    return !internal
           || (!internal->children && !internal->elements && !internal->attributes && !internal->entities
               && !internal->pentities && !internal->notations);
}

std::shared_ptr<SharedDtd> shareDtd(const QString &name, const QByteArray &content, int options);

// The external subset of a document: the shared DTD when it may have it,
// else read as libxml2 reads it. The first document that names a DTD reads
// it alone for sharing and then takes it like the documents after it, so the
// DTD is read once, not once for the document and once more to share.
void loadExternalSubset(void *ctx, const xmlChar *name, const xmlChar *publicId, const xmlChar *systemId)
{
    ParseState *state = t_state;
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (state && ctxt && state->shareDtds && canTakeSharedDtd(ctxt, systemId)) {
        const QString resource = resourceName(publicId, systemId);
        QByteArray content;
        if (!fetchResource(state, resource, content))
            return; // as libxml2 does when the resolver has nothing
        std::shared_ptr<SharedDtd> dtd = dtdCache().find(resource, content, state->options);
        if (!dtd && state->outermost)
            dtd = shareDtd(resource, content, state->options);
        if (dtd && dtd->usable) {
            ctxt->myDoc->extSubset = dtd->holder->extSubset;
            ctxt->attsDefault = dtd->ctxt->attsDefault;
            ctxt->attsSpecial = dtd->ctxt->attsSpecial;
            ctxt->hasPErefs |= dtd->hasPErefs;
            ctxt->nbentities += dtd->nbentities;
            ctxt->sizeentities += dtd->sizeentities;
            ctxt->sizeentcopy += dtd->sizeentcopy;
            state->sharedDtd = std::move(dtd);
            return;
        }
    }
    xmlSAX2ExternalSubset(ctx, name, publicId, systemId);
}

// Takes the shared DTD back from a parsed document (its tree keeps no
// external subset) and from the parser, before either is freed.
void giveBackSharedDtd(const ParseState &state, xmlParserCtxtPtr ctxt, xmlDocPtr doc)
{
    const std::shared_ptr<SharedDtd> &dtd = state.sharedDtd;
    if (!dtd)
        return;
    if (doc && doc->extSubset == dtd->holder->extSubset)
        doc->extSubset = nullptr;
    if (ctxt->attsDefault == dtd->ctxt->attsDefault)
        ctxt->attsDefault = nullptr;
    if (ctxt->attsSpecial == dtd->ctxt->attsSpecial)
        ctxt->attsSpecial = nullptr;
}

// While a DTD is read for sharing: its external subset as libxml2 reads it,
// and what the reading added to the parser's counts.
void readSubsetToShare(void *ctx, const xmlChar *name, const xmlChar *publicId, const xmlChar *systemId)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    const unsigned long nbentities = ctxt->nbentities, sizeentities = ctxt->sizeentities,
                        sizeentcopy = ctxt->sizeentcopy;
    xmlSAX2ExternalSubset(ctx, name, publicId, systemId);
    if (ParseState *state = t_state)
        state->dtdRead = true;
    auto *dtd = static_cast<SharedDtd *>(ctxt->_private);
    dtd->hasPErefs = ctxt->hasPErefs;
    dtd->nbentities = ctxt->nbentities - nbentities;
    dtd->sizeentities = ctxt->sizeentities - sizeentities;
    dtd->sizeentcopy = ctxt->sizeentcopy - sizeentcopy;
}

// Reads the DTD a document named for the documents after it: through a
// stand-in document that names only it.
std::shared_ptr<SharedDtd> readDtdToShare(const QString &name, const QByteArray &content, int options)
{
    auto dtd = std::make_shared<SharedDtd>();
    dtd->name = name;
    dtd->content = content;
    dtd->options = options;
    const char quote = name.contains(QLatin1Char('"')) ? '\'' : '"';
    if (name.contains(QLatin1Char(quote)))
        return dtd; // no system literal can hold it: never shared
    const QByteArray standIn = "<!DOCTYPE d SYSTEM " + QByteArray(1, quote) + name.toUtf8() + QByteArray(1, quote)
                               + "><d/>";

    ParseState state;
    state.data = &standIn;
    const XmlParser::ResourceResolver resolver = [&](const QString &asked, QByteArray &out) {
        if (asked != name)
            return false;
        out = content;
        return true;
    };
    state.resolver = &resolver;
    StateScope scope(&state);

    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(standIn.constData(), int(standIn.size()));
    if (!ctxt)
        return dtd;
    DtdCache &cache = dtdCache();
    xmlDictReference(cache.names);
    useDictionary(ctxt, cache.names);
    xmlCtxtUseOptions(ctxt, options);
    ctxt->sax->serror = onError;
    ctxt->sax->resolveEntity = resolveSubset;
    ctxt->sax->externalSubset = readSubsetToShare;
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;
    ctxt->_private = dtd.get();
    xmlParseDocument(ctxt);
    ctxt->_private = nullptr;
    dtd->ctxt = ctxt;
    dtd->holder = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (!state.dtdRead || state.resourceFailed || !dtd->holder || !dtd->holder->extSubset)
        return dtd;

    // Content models are built when first needed, and building one can raise
    // an issue: all are built now, so a document never meets one unbuilt.
    state.dtdRead = false;
    xmlValidCtxtPtr validation = xmlNewValidCtxt();
    if (!validation)
        return dtd;
    if (xmlHashTablePtr elements = static_cast<xmlHashTablePtr>(dtd->holder->extSubset->elements))
        xmlHashScan(
            elements,
            [](void *payload, void *data, const xmlChar *) {
                auto *element = static_cast<xmlElementPtr>(payload);
                if (element->etype == XML_ELEMENT_TYPE_ELEMENT)
                    xmlValidBuildContentModel(static_cast<xmlValidCtxtPtr>(data), element);
            },
            validation);
    xmlFreeValidCtxt(validation);
    dtd->usable = state.dtdIssues == 0;
    return dtd;
}

std::shared_ptr<SharedDtd> shareDtd(const QString &name, const QByteArray &content, int options)
{
    std::shared_ptr<SharedDtd> dtd = readDtdToShare(name, content, options);
    DtdCache &cache = dtdCache();
    if (cache.entries.size() >= DtdCache::MaxEntries)
        cache.entries.erase(cache.entries.begin());
    cache.entries.push_back(dtd);
    return dtd;
}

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

XmlDocument XmlParser::parseBytes(const QByteArray &given, bool ignoreDeclaredEncoding)
{
    setUpLibxml();
    if (given.size() > MaxInputSize)
        throw XmlParseError(QStringLiteral("The XML text is too large (%1 bytes).").arg(given.size()));
    if (given.isEmpty())
        throw XmlParseError(QStringLiteral("Document is empty"));
    QList<int> nulLines;
    const QByteArray data = withoutNulReferences(given, nulLines);

    ParseState state;
    state.data = &data;
    state.resolver = &FResolver;
    state.issues = &FIssues;
    StateScope scope(&state);
    for (const int line : nulLines) {
        if (!FIssues)
            break;
        XmlParseIssue issue;
        issue.severity = XmlParseIssue::Severity::Warning;
        issue.message = QStringLiteral("A character reference to NUL (\"&#0;\") names no character XML allows; it is left out.");
        issue.line = line;
        issue.sourceText = sourceLine(data, state.lineStarts, line, 0);
        FIssues(issue);
    }

    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!ctxt)
        throw XmlParseError(QStringLiteral("The XML parser could not be created."));
    state.ctxt = ctxt;
    // Internal entities are replaced by their text (within libxml2's limits
    // on expansion); external ones are never loaded. A reference to an
    // entity nobody declared (allowed, with a warning, where a DTD that is
    // not read might declare it) refuses the document (see onError): the
    // tree holds no references at all.
    int options = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOENT;
    const bool validating = FValidating && FResolver;
    if (validating)
        options |= XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID;
    if (ignoreDeclaredEncoding)
        options |= XML_PARSE_IGNORE_ENC;
    state.options = options;
    state.shareDtds = validating && FShareDtds && dtdCache().names;
    state.outermost = scope.outermost();
    if (state.shareDtds)
        useDictionary(ctxt, xmlDictCreateSub(dtdCache().names));
    xmlCtxtUseOptions(ctxt, options);
    ctxt->sax->serror = onError;
    ctxt->sax->resolveEntity = resolveSubset;
    ctxt->sax->externalSubset = loadExternalSubset;
    ctxt->sax->reference = nullptr;
    // Older entry points report through these; everything goes through onError.
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;

    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    giveBackSharedDtd(state, ctxt, doc);
    const bool wellFormed = ctxt->wellFormed != 0;
    state.ctxt = nullptr;
    xmlFreeParserCtxt(ctxt);
    // libxml2 also keeps a copy of the parse's last issue for the thread,
    // until the next issue of any later parse replaces it; every issue went
    // to the handler already, so the copy goes with the parse.
    xmlResetLastError();

    XmlDocument result(doc);
    if (!wellFormed || !doc) {
        QString message = state.firstFatal;
        if (message.isEmpty())
            message = QStringLiteral("The XML text is not well-formed.");
        throw XmlParseError(message);
    }
    return result;
}

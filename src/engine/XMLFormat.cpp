/*
 * Serialises an XmlDocument to UTF-8 text, laying out elements by rules looked up by name.
 * WriteDocumentToBytes writes the declaration and passes the top-level nodes to WriteNode, which
 * sends elements to WriteElement, and that recurses into their children. FPendingBreaks carries
 * the line feeds just written from one call to the next, so neighbouring rules share breaks
 * instead of adding them up. It and FCache are working state of the object, so one TXMLFormat
 * can't write two documents at once.
 */
#include "engine/XMLFormat.h"

#include "platform/XmlDocument.h"

#include <QIODevice>

namespace {

// Going byte by byte is sound because the escaped characters are ASCII, while multi-byte UTF-8
// sequences use only bytes from 0x80 up. Line feed, return and tab become character references
// because a parser would otherwise normalise them to spaces.
QByteArray escapeAttribute(const QString &value)
{
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

// Restores the document's encoding when the writing ends, also on error.
class EncodingScope {
public:
    explicit EncodingScope(XmlDocument &doc) : FDoc(doc), FSaved(doc.encoding())
    {
        FDoc.setEncoding(QStringLiteral("UTF-8"));
    }
    ~EncodingScope() { FDoc.setEncoding(FSaved); }
    EncodingScope(const EncodingScope &) = delete;
    EncodingScope &operator=(const EncodingScope &) = delete;

private:
    XmlDocument &FDoc;
    QString FSaved;
};

} // namespace

void TXMLFormatRule::SetTagName(const QString &Name)
{
    // The comparison is case-sensitive, so going from "data" to "Data" marks the rule changed
    // although FindRule treats both alike.
    if (Name != FTagName) {
        FTagName = Name;
        FChanged = true;
    }
}

QString TXMLFormatRule::GetDisplayName() const
{
    return FTagName.isEmpty() ? QStringLiteral("TXMLFormatRule") : FTagName;
}

void TXMLFormatRule::Assign(const TXMLFormatRule &Source)
{
    SetTagName(Source.FTagName);
    IndentContents = Source.IndentContents;
    LineBreakBeforeStart = Source.LineBreakBeforeStart;
    LineBreakAfterStart = Source.LineBreakAfterStart;
    LineBreakBeforeEnd = Source.LineBreakBeforeEnd;
    LineBreakAfterEnd = Source.LineBreakAfterEnd;
}

void TXMLFormat::SetRules(const std::vector<TXMLFormatRule> &Rules)
{
    FRules.clear();
    for (const TXMLFormatRule &r : Rules)
        FRules.emplace_back().Assign(r);
    // The cache holds indexes into the list just replaced.
    FCache.clear();
}

TXMLFormatRule &TXMLFormat::AddRule()
{
    FCache.clear();
    // The reference is good only until the next rule is added, as the vector may then move its
    // elements; finish one rule before adding another.
    return FRules.emplace_back();
}

const TXMLFormatRule *TXMLFormat::FindRule(const QString &TagName)
{
    const QString key = TagName.toCaseFolded();
    const auto it = FCache.constFind(key);
    // A cached rule whose name was changed since no longer counts.
    if (it != FCache.constEnd() && *it < FRules.size()
        && FRules[*it].TagName().compare(TagName, Qt::CaseInsensitive) == 0)
        return &FRules[*it];
    // The first match wins. Misses are not cached, so a name without a rule scans the whole list
    // each time.
    for (std::size_t i = 0; i < FRules.size(); ++i) {
        if (FRules[i].TagName().compare(TagName, Qt::CaseInsensitive) == 0) {
            FCache.insert(key, i);
            return &FRules[i];
        }
    }
    return nullptr;
}

void TXMLFormat::LineBreaks(QByteArray &Out, int Count, bool DoIndent, int Level)
{
    // Count is the total wanted at this spot: with 1 pending, a Count of 1 adds nothing and 2 adds
    // one. Callers update FPendingBreaks themselves.
    for (int i = FPendingBreaks; i < Count; ++i)
        Out += '\n';
    // Indentation is written even when the breaks were already there, but not for a Count of 0,
    // where the tag continues the current line.
    if (DoIndent && Count > 0 && Level > 0)
        Out += QByteArray(qsizetype(Level) * std::max(Indent, 0), ' ');
}

void TXMLFormat::WriteNode(QByteArray &Out, const XmlNode &Node, int Level)
{
    if (Node.isElement()) {
        WriteElement(Out, Node, Level);
        return;
    }
    // Text now follows the last break, so the next tag must write its breaks in full.
    FPendingBreaks = 0;
    Out += Node.toXmlUtf8();
}

void TXMLFormat::WriteElement(QByteArray &Out, const XmlNode &Element, int Level)
{
    const TXMLFormatRule *rule = FindRule(Element.name());
    if (rule)
        LineBreaks(Out, rule->LineBreakBeforeStart, true, Level);

    Out += '<';
    Out += Element.name().toUtf8();
    for (const XmlAttribute &a : Element.attributes()) {
        Out += ' ';
        Out += a.name.toUtf8();
        Out += "=\"";
        Out += escapeAttribute(a.value);
        Out += '"';
    }
    const bool hasChildren = Element.hasChildNodes();
    if (!hasChildren)
        Out += '/';
    Out += '>';

    FPendingBreaks = 0;
    if (rule) {
        LineBreaks(Out, rule->LineBreakAfterStart, false, Level);
        // For a childless element these breaks count towards LineBreakAfterEnd: with both set to
        // 1, "<data/>" is followed by one line feed, not two.
        FPendingBreaks = rule->LineBreakAfterStart;
    }
    if (hasChildren) {
        // Without an indenting rule the children restart at level 0 rather than inheriting Level.
        const int childLevel = rule && rule->IndentContents ? Level + 1 : 0;
        for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
            WriteNode(Out, n, childLevel);
        if (rule)
            LineBreaks(Out, rule->LineBreakBeforeEnd, true, Level);
        Out += "</";
        Out += Element.name().toUtf8();
        Out += '>';
        FPendingBreaks = 0;
    }
    if (rule) {
        LineBreaks(Out, rule->LineBreakAfterEnd, false, Level);
        FPendingBreaks = rule->LineBreakAfterEnd;
    } else {
        FPendingBreaks = 0;
    }
}

QByteArray TXMLFormat::WriteDocumentToBytes(XmlDocument &Document)
{
    // Rules can be renamed between documents through the references AddRule returns.
    FCache.clear();
    EncodingScope scope(Document);

    QByteArray out;
    const QString version = Document.xmlVersion();
    out += "<?xml version=\"";
    out += (version.isEmpty() ? QStringLiteral("1.0") : version).toUtf8();
    out += "\" encoding=\"UTF-8\"";
    // A negative value means no standalone attribute is written; 0 gives "no".
    if (Document.standalone() >= 0) {
        out += " standalone=\"";
        out += Document.standalone() ? "yes" : "no";
        out += '"';
    }
    out += "?>\n";

    // The line feed after the declaration is not counted, so a root rule with LineBreakBeforeStart
    // 1 produces a blank line.
    FPendingBreaks = 0;
    for (XmlNode n = Document.firstChild(); n; n = n.nextSibling())
        WriteNode(out, n, 0);
    // Converting last lets the break counting above deal with single line feeds.
    return toCrLf(out);
}

void TXMLFormat::WriteDocument(QIODevice &Stream, XmlDocument &Document)
{
    Stream.write(WriteDocumentToBytes(Document));
}

// The rules are appended, so an earlier rule for the same name keeps precedence in FindRule.
void SetReviewDataRules(TXMLFormat &Format)
{
    Format.Indent = 2;
    Format.IndentType = xfSpace;
    Format.RightMargin = 0;
    TXMLFormatRule &root = Format.AddRule();
    root.SetTagName(QStringLiteral("kivxreviewdata"));
    root.IndentContents = true;
    root.LineBreakAfterStart = 1;
    root.LineBreakBeforeEnd = 1;
    TXMLFormatRule &data = Format.AddRule();
    data.SetTagName(QStringLiteral("data"));
    data.IndentContents = true;
    data.LineBreakBeforeStart = data.LineBreakAfterStart = data.LineBreakBeforeEnd = data.LineBreakAfterEnd = 1;
}

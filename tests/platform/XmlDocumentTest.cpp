#include "platform/DataFolder.h"
#include "platform/DtdResolver.h"
#include "platform/XmlDocument.h"
#include "platform/TextExcerpt.h"
#include "platform/XmlParser.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

namespace {

XmlDocument parse(const QByteArray &text, QList<XmlParseIssue> *issues = nullptr)
{
    XmlParser parser;
    if (issues)
        parser.setIssueHandler([issues](const XmlParseIssue &i) { issues->append(i); });
    return parser.parse(text);
}

// A folder holding one small DTD, for the validating parser.
class DtdFolder {
public:
    DtdFolder()
    {
        QFile f(dir.path() + QStringLiteral("/t.dtd"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!ELEMENT r (a*)>\n<!ELEMENT a EMPTY>\n<!ATTLIST a x CDATA #IMPLIED>\n");
    }
    XmlParser::ResourceResolver resolver(QStringList *asked = nullptr)
    {
        return [this, asked](const QString &id, QByteArray &content) {
            if (asked)
                asked->append(id);
            QString path, error;
            return DtdResolver(dir.path()).resolve(id, content, path, error);
        };
    }
    QTemporaryDir dir;
};

// A validating parser on that DTD that collects its issues.
struct ValidatingParser {
    ValidatingParser()
    {
        parser.setValidating(true);
        parser.setResolver(folder.resolver());
        parser.setIssueHandler([this](const XmlParseIssue &i) { issues.append(i); });
    }
    ValidatingParser(const ValidatingParser &) = delete;
    ValidatingParser &operator=(const ValidatingParser &) = delete;
    DtdFolder folder;
    XmlParser parser;
    QList<XmlParseIssue> issues;
};

} // namespace

TEST(XmlDocument, ReadsNodeKindsChildrenAndAttributes)
{
    XmlDocument doc = parse("<?xml version=\"1.0\"?>\n"
                            "<Root a=\"1\" b=\"x &amp; y\"><!-- c --><?pi data?>text<![CDATA[<raw>]]><Child/></Root>");
    const XmlNode root = doc.documentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), QStringLiteral("Root"));
    EXPECT_TRUE(root.nameIs("root"));
    EXPECT_FALSE(root.nameIs("roo"));
    EXPECT_EQ(root.attribute(QStringLiteral("b")), QStringLiteral("x & y"));
    EXPECT_TRUE(root.hasAttribute(QStringLiteral("a")));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("A"))) << "attribute names are exact";
    EXPECT_EQ(root.attribute(QStringLiteral("missing")), QString());

    const QList<XmlNode> children = root.childNodes();
    ASSERT_EQ(children.size(), 5);
    EXPECT_EQ(children[0].kind(), XmlNodeKind::Comment);
    EXPECT_EQ(children[1].kind(), XmlNodeKind::ProcessingInstruction);
    EXPECT_EQ(children[1].name(), QStringLiteral("pi"));
    EXPECT_EQ(children[2].kind(), XmlNodeKind::Text);
    EXPECT_EQ(children[2].text(), QStringLiteral("text"));
    EXPECT_EQ(children[3].kind(), XmlNodeKind::CData);
    EXPECT_EQ(children[3].text(), QStringLiteral("<raw>"));
    EXPECT_EQ(children[4].kind(), XmlNodeKind::Element);
    EXPECT_EQ(root.childElements().size(), 1);
    EXPECT_EQ(children[4].toXml(), QStringLiteral("<Child/>"));
}

// Attribute names are matched exactly, non-ASCII ones by their UTF-8, and
// never as a prefix or an extension of another name; an element's text is
// all the text below it, whether one text node or several parts.
TEST(XmlDocument, FindsAttributesByExactNameAndReadsElementText)
{
    const XmlDocument doc = parse("<r \xC3\xA9t\xC3\xA9=\"summer\" \xC3\x83=\"tilde\" ab=\"2\" a=\"1\" xmlns:p=\"urn:p\" p:q=\"3\">"
                                  "<one>plain &amp; one</one><two>x<b>y</b>z</two><three><![CDATA[c]]></three>"
                                  "<four/><five><!--k--></five></r>");
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("\u00e9t\u00e9")), QStringLiteral("summer"));
    EXPECT_EQ(root.attribute(QStringLiteral("\u00c3")), QStringLiteral("tilde"));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("\u00c3\u00a9t\u00c3\u00a9"))) << "UTF-16 units are not bytes";
    EXPECT_EQ(root.attribute(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(root.attribute(QStringLiteral("ab")), QStringLiteral("2"));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("abc")));
    EXPECT_FALSE(root.hasAttribute(QString(QLatin1Char('a')) + QChar(0)));
    EXPECT_FALSE(root.hasAttribute(QString()));
    EXPECT_EQ(root.attribute(QStringLiteral("p:q")), QStringLiteral("3"));

    const QList<XmlNode> children = root.childElements();
    ASSERT_EQ(children.size(), 5);
    EXPECT_EQ(children[0].text(), QStringLiteral("plain & one"));
    EXPECT_EQ(children[0].firstChild().text(), QStringLiteral("plain & one"));
    EXPECT_EQ(children[1].text(), QStringLiteral("xyz"));
    EXPECT_EQ(children[2].text(), QStringLiteral("c"));
    EXPECT_TRUE(children[3].text().isEmpty());
    EXPECT_TRUE(children[4].text().isEmpty());
}

TEST(XmlDocument, ValuesAndNamesReadInPlaceAreTheTextsReadAsStrings)
{
    // Plain ASCII, non-ASCII, a value made of text and an entity's text, a
    // value longer than the room kept for short ones, an empty one, a missing
    // one, a namespaced attribute and element.
    const QByteArray longValue(300, 'v');
    const XmlDocument doc =
        parse("<!DOCTYPE r [<!ENTITY e \"en\">]><r plain=\"yes\" wide=\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\" mixed=\"a&e;b&#233;\" "
              "long=\"" + longValue + "\" empty=\"\" xmlns:p=\"urn:p\" p:q=\"3\"><p:item/><\xC3\xA9l/><?pi x?></r>");
    const XmlNode root = doc.documentElement();
    for (const char *name : {"plain", "wide", "mixed", "long", "empty", "missing", "p:q"}) {
        const QString key = QString::fromLatin1(name);
        EXPECT_EQ(root.attributeValue(key).view().toString(), root.attribute(key)) << name;
    }
    EXPECT_EQ(root.attributeValue(u"mixed").view(), QStringLiteral("aenb\u00e9"));
    EXPECT_EQ(root.attributeValue(u"long").view().size(), 300);
    for (XmlNode n = root; n; n = n.firstChild().isNull() ? n.nextSibling() : n.firstChild())
        EXPECT_EQ(n.localName().view().toString(), n.name()) << n.name().toStdString();
    const QList<XmlNode> children = root.childNodes();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0].localName().view(), QStringLiteral("p:item"));
    EXPECT_EQ(children[1].localName().view(), QStringLiteral("\u00e9l"));
    EXPECT_EQ(children[2].localName().view(), QStringLiteral("pi"));
}

TEST(XmlDocument, BuildsAndSerializesWithCrLfAndEscapedCarriageReturns)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("zyn"));
    root.setAttribute(QStringLiteral("v"), QStringLiteral("a\"b<\r\n\u00e9"));
    XmlNode child = root.appendElement(QStringLiteral("t"));
    child.appendText(QStringLiteral("one\r\ntwo & \u20ac"));
    root.setAttribute(QStringLiteral("v2"), QStringLiteral("x"));
    root.setAttribute(QStringLiteral("v"), QStringLiteral("replaced"));

    const QByteArray xml = doc.toXml();
    EXPECT_EQ(xml, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<zyn v=\"replaced\" v2=\"x\"><t>one&#13;\r\ntwo &amp; \xE2\x82\xAC</t></zyn>\r\n"));

    // A carriage return in text or attribute comes back as itself, not as a
    // doubled line break.
    root.setAttribute(QStringLiteral("v"), QStringLiteral("a\r\nb"));
    XmlDocument again = parse(doc.toXml());
    EXPECT_EQ(again.documentElement().attribute(QStringLiteral("v")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(again.documentElement().firstChild().text(), QStringLiteral("one\r\ntwo & \u20ac"));
}

// Nodes written one after another come out whole and alone: one node's text
// never carries into the next, a node larger than any buffer comes out in
// full, and non-ASCII text and values stay UTF-8 in a document that names
// another encoding or none.
TEST(XmlDocument, NodesWrittenOneAfterAnotherComeOutWholeAndAlone)
{
    const QByteArray big = QByteArray("<p a=\"\xC3\xA9\">").append(QByteArray("x&amp;y ").repeated(3000)).append("</p>");
    for (const QByteArray declaration : {QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")}) {
        const QByteArray body = "<r><a v=\"\xC3\xA9&quot;\">\xE2\x82\xAC &lt;</a><b/>" + big + "<c>t</c></r>";
        QByteArray source = declaration + body;
        if (!declaration.isEmpty())
            source = declaration + QString::fromUtf8(body).toLatin1().replace("?", "&#8364;");
        const XmlDocument doc = parse(source);
        const QList<XmlNode> nodes = doc.documentElement().childElements();
        ASSERT_EQ(nodes.size(), 4);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(nodes[0].toXmlUtf8(), QByteArray("<a v=\"\xC3\xA9&quot;\">\xE2\x82\xAC &lt;</a>"));
            EXPECT_EQ(nodes[1].toXmlUtf8(), QByteArray("<b/>"));
            EXPECT_EQ(nodes[2].toXmlUtf8(), big);
            EXPECT_EQ(nodes[3].toXml(), QStringLiteral("<c>t</c>"));
        }
        EXPECT_EQ(doc.encoding(), declaration.isEmpty() ? QString() : QStringLiteral("ISO-8859-1"));
    }
}

namespace {

// What libxml2's own writer makes of a node, in a document that names UTF-8
// for the time of the writing (as the DOM writes every node).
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

void expectEveryNodeWrittenAsLibxmlWrites(const XmlNode &node)
{
    for (XmlNode n = node; n; n = n.nextSibling()) {
        if (n.isElement()) {
            const QByteArray expected = dumpedByLibxml(n);
            EXPECT_EQ(n.toXmlUtf8(), expected);
            EXPECT_EQ(n.toXml(), QString::fromUtf8(expected));
        }
        expectEveryNodeWrittenAsLibxmlWrites(n.firstChild());
    }
}

} // namespace

// Every node comes out byte for byte as libxml2's writer has it, whatever it
// holds: markup characters, white space and quotes in text and values,
// non-ASCII text, empty elements, comments, CDATA, processing instructions,
// namespaces, references, deep nesting, and trees built in code.
TEST(XmlDocument, NodesAreWrittenAsLibxmlWritesThem)
{
    const QByteArray deep = QByteArray("<d>").repeated(200) + "x" + QByteArray("</d>").repeated(200);
    const QList<QByteArray> sources{
        "<r><a v=\"&lt;&gt;&amp;&quot;'\t&#9;&#10;&#13;\xC3\xA9\">1 &lt; 2 &amp;&amp; 3 &gt; 2 &#13;\r\n\t' \"\xE2\x82\xAC</a></r>",
        "<r>lead<b/><c x=\"\" y=\" \"></c>mid<e><f>deep</f>tail</e>end</r>",
        "<rvxml><document stringtags=\"1\"><text>Step 1.</text><control br=\"0\">S1</control></document></rvxml>",
        "<r><!--note--><a>x<!--in--></a><![CDATA[<raw> & ]]><?pi data?><b><![CDATA[]]></b></r>",
        "<r xmlns=\"urn:d\"><a/></r>",
        "<r xmlns:p=\"urn:p\"><p:a p:v=\"1\" w=\"2\">t</p:a><b p:z=\"&amp;\"/></r>",
        "<!DOCTYPE r [<!ENTITY e \"ent&amp;ity\">]><r a=\"&e;\">&e; and &#x41;</r>",
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html><p/><br></br><p>t</p></html>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\xE9</r>",
        deep,
    };
    for (const QByteArray &source : sources) {
        SCOPED_TRACE(source.left(60).toStdString());
        const XmlDocument doc = parse(source);
        ASSERT_TRUE(doc.documentElement());
        expectEveryNodeWrittenAsLibxmlWrites(doc.documentElement());
    }

    XmlDocument built;
    XmlNode root = built.createDocumentElement(QStringLiteral("r"));
    XmlNode a = root.appendElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("v"), QStringLiteral("\"<&>\r\n\t\u00e9"));
    a.appendText(QStringLiteral("one\r\ntwo & <three> \u20ac"));
    root.appendComment(QStringLiteral("c"));
    root.appendElement(QStringLiteral("b")).appendText(QString());
    expectEveryNodeWrittenAsLibxmlWrites(root);
}

TEST(XmlDocument, CopiesNodesBetweenDocuments)
{
    XmlDocument source = parse("<a><b x=\"1\"><c/>t</b><!--k--></a>");
    XmlDocument target;
    XmlNode root = target.createDocumentElement(QStringLiteral("r"));
    for (XmlNode n = source.documentElement().firstChild(); n; n = n.nextSibling())
        root.appendCopy(n);
    EXPECT_EQ(root.toXml(), QStringLiteral("<r><b x=\"1\"><c/>t</b><!--k--></r>"));
}

TEST(XmlParser, RefusesTextThatIsNotWellFormedAndReportsWhy)
{
    const char *bad[] = {"", "<a>", "<a></b>", "no xml", "<a x=1/>", "<a/><b/>"};
    for (const char *text : bad) {
        QList<XmlParseIssue> issues;
        EXPECT_THROW(parse(text, &issues), XmlParseError) << text;
        if (*text)
            EXPECT_FALSE(issues.isEmpty()) << text;
    }
    QList<XmlParseIssue> issues;
    try {
        parse("<a>\n<b>\n</a>", &issues);
        FAIL();
    } catch (const XmlParseError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    ASSERT_FALSE(issues.isEmpty());
    EXPECT_EQ(issues[0].severity, XmlParseIssue::Severity::Fatal);
    EXPECT_EQ(issues[0].line, 3);
    EXPECT_EQ(issues[0].sourceText, QStringLiteral("</a>"));
}

TEST(XmlParser, ValidatesAgainstTheResolvedDtdAndGoesOn)
{
    DtdFolder folder;
    XmlParser parser;
    parser.setValidating(true);
    QStringList asked;
    parser.setResolver(folder.resolver(&asked));
    QList<XmlParseIssue> issues;
    parser.setIssueHandler([&](const XmlParseIssue &i) { issues.append(i); });
    XmlDocument doc = parser.parse("<!DOCTYPE r SYSTEM \"http://example.invalid/dtds/t.dtd\">\n"
                                   "<r>\n<a x=\"1\"/>\n<b/>\n<a y=\"2\"/>\n</r>");
    EXPECT_EQ(asked, QStringList{QStringLiteral("http://example.invalid/dtds/t.dtd")});
    ASSERT_TRUE(doc.documentElement());
    ASSERT_GE(issues.size(), 2);
    for (const XmlParseIssue &i : issues)
        EXPECT_TRUE(i.validity) << i.message.toStdString();
    EXPECT_EQ(issues[0].line, 4);
    EXPECT_EQ(issues[0].sourceText, QStringLiteral("<b/>"));
    EXPECT_TRUE(std::any_of(issues.cbegin(), issues.cend(), [](const XmlParseIssue &i) { return i.line == 5; }));
}

TEST(XmlParser, QuotesTheLineOfEachIssueWithoutItsLineBreak)
{
    // Issues on a middle line and on the last, unterminated one of a
    // document with Windows line breaks: each quotes its own line alone.
    ValidatingParser v;
    XmlParser &parser = v.parser;
    const QList<XmlParseIssue> &issues = v.issues;
    const QStringList lines{QStringLiteral("<!DOCTYPE r SYSTEM \"t.dtd\">"), QStringLiteral("<r>"),
                            QStringLiteral("<b/>"), QStringLiteral("<a x=\"1\"/>"),
                            QStringLiteral("<a y=\"2\"/></r>")};
    parser.parse(lines.join(QStringLiteral("\r\n")).toUtf8());
    QList<int> seen;
    for (const XmlParseIssue &i : issues) {
        ASSERT_GE(i.line, 1);
        ASSERT_LE(i.line, lines.size());
        EXPECT_EQ(i.sourceText, lines[i.line - 1]) << i.message.toStdString();
        seen.append(i.line);
    }
    EXPECT_TRUE(seen.contains(3));
    EXPECT_TRUE(seen.contains(5));
}

TEST(XmlParser, KeepsNothingOfAParseIssueAfterTheParse)
{
    // libxml2 keeps a copy of a thread's last issue; one kept past the parse
    // would hold its texts until some later parse had an issue of its own.
    for (const QByteArray text : {QByteArray("<a><b></a>"), QByteArray("<a xmlns:p=\"u\"><q:b/></a>")}) {
        try {
            parse(text);
        } catch (const XmlParseError &) {
        }
        const xmlError *last = xmlGetLastError();
        EXPECT_TRUE(!last || last->code == XML_ERR_OK) << text.constData();
    }
}

TEST(XmlParser, ADocumentThatIsNotWellFormedEndsItsIssuesAtTheFirstFatalOne)
{
    // A validity issue, then a broken tag and a long tail that only follows
    // from it: the issues are the validity one and the first fatal one, which
    // is also the reason given.
    ValidatingParser v;
    XmlParser &parser = v.parser;
    QList<XmlParseIssue> &issues = v.issues;
    QByteArray text = "<!DOCTYPE r SYSTEM \"t.dtd\">\n<r>\n<b/>\n<a x=1/>\n";
    for (int i = 0; i < 300; ++i)
        text += "<a x=\"1\"><a x=2/></r>\n";
    try {
        parser.parse(text);
        FAIL();
    } catch (const XmlParseError &e) {
        ASSERT_EQ(issues.size(), 2);
        EXPECT_TRUE(issues[0].validity);
        EXPECT_EQ(issues[0].line, 3);
        EXPECT_EQ(issues[1].severity, XmlParseIssue::Severity::Fatal);
        EXPECT_EQ(issues[1].line, 4);
        EXPECT_EQ(issues[1].sourceText, QStringLiteral("<a x=1/>"));
        EXPECT_EQ(e.message(), issues[1].message);
    }
    // A well-formed document still reports every issue.
    issues.clear();
    parser.parse("<!DOCTYPE r SYSTEM \"t.dtd\">\n<r>\n<b/>\n<c/>\n<a y=\"1\"/>\n</r>");
    EXPECT_GE(issues.size(), 3);
}

TEST(XmlParser, AMissingDtdOnlyMeansNoValidation)
{
    XmlParser parser;
    parser.setValidating(true);
    parser.setResolver([](const QString &, QByteArray &) { return false; });
    QList<XmlParseIssue> issues;
    parser.setIssueHandler([&](const XmlParseIssue &i) { issues.append(i); });
    XmlDocument doc = parser.parse("<!DOCTYPE r SYSTEM \"nothere.dtd\"><r><anything/></r>");
    EXPECT_TRUE(doc.documentElement());
    EXPECT_TRUE(issues.isEmpty()) << issues.value(0).message.toStdString();

    // Without a DOCTYPE there is nothing to validate against.
    XmlDocument plain = parser.parse("<r><x/></r>");
    EXPECT_TRUE(issues.isEmpty());
}

TEST(XmlParser, NeverSubstitutesOrFetchesExternalEntities)
{
    QTemporaryDir dir;
    const QString secret = dir.path() + QStringLiteral("/secret.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SECRET");
    }
    const QByteArray text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.toUtf8() + "\">]><r>&e;</r>";

    // Without a resolver nothing outside the text is read, validating or not.
    for (bool validating : {false, true}) {
        XmlParser parser;
        parser.setValidating(validating);
        XmlDocument doc = parser.parse(text);
        EXPECT_FALSE(doc.documentElement().text().contains(QStringLiteral("SECRET")));
    }
    // A resolver is asked for the DTD only, never for an entity.
    {
        QStringList asked;
        XmlParser parser;
        parser.setValidating(true);
        parser.setResolver([&asked](const QString &id, QByteArray &) {
            asked.append(id);
            return false;
        });
        XmlDocument doc = parser.parse("<!DOCTYPE r SYSTEM \"t.dtd\" [<!ENTITY e SYSTEM \"file://" + secret.toUtf8()
                                       + "\">]><r>&e;</r>");
        EXPECT_EQ(asked, QStringList{QStringLiteral("t.dtd")});
        EXPECT_FALSE(doc.documentElement().text().contains(QStringLiteral("SECRET")));
    }
    // The resolver finds only the file name inside its folder.
    DtdResolver resolver(dir.path() + QStringLiteral("/data"));
    EXPECT_EQ(resolver.pathFor(QStringLiteral("file://") + secret), dir.path() + QStringLiteral("/data/secret.txt"));
    EXPECT_EQ(resolver.pathFor(QStringLiteral("..\\..\\x.dtd")), dir.path() + QStringLiteral("/data/x.dtd"));
    EXPECT_EQ(resolver.pathFor(QStringLiteral("C:zyn.dtd")), dir.path() + QStringLiteral("/data/zyn.dtd"));
    EXPECT_EQ(resolver.pathFor(QStringLiteral("/etc/..")), QString());
    QByteArray content;
    QString path, error;
    EXPECT_FALSE(resolver.resolve(QStringLiteral("file://") + secret, content, path, error));
    EXPECT_TRUE(content.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(XmlParser, KeepsEntityExpansionBounded)
{
    // The classic exponential entity: libxml2's limits stop it, whatever the
    // outcome, without running out of memory.
    QByteArray text = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxxxxxx\">";
    for (int i = 1; i < 12; ++i)
        text += "<!ENTITY a" + QByteArray::number(i) + " \"" + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    text += "]><r a=\"&a11;\">&a11;</r>";
    XmlParser parser;
    try {
        XmlDocument doc = parser.parse(text);
        EXPECT_LT(doc.documentElement().attribute(QStringLiteral("a")).size(), 10 * 1000 * 1000);
    } catch (const XmlParseError &) {
    }
}

TEST(XmlParser, ReadsStreamsFilesAndDecodedText)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a.xml");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"\xE9\"/>");
    }
    XmlParser parser;
    EXPECT_EQ(parser.parseFile(path).documentElement().attribute(QStringLiteral("t")), QStringLiteral("\u00e9"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(parser.parse(f).documentElement().attribute(QStringLiteral("t")), QStringLiteral("\u00e9"));
    EXPECT_THROW(parser.parseFile(dir.path() + QStringLiteral("/missing.xml")), XmlParseError);

    // Decoded text keeps its characters whatever its declaration says.
    const XmlDocument doc = parser.parseText(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"\u20ac\u00e9\"/>"));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("t")), QStringLiteral("\u20ac\u00e9"));
}

TEST(DataFolder, EnvironmentFirst)
{
    const QByteArray saved = qgetenv("TARNWELL_DATA");
    qputenv("TARNWELL_DATA", "/some/where/");
    EXPECT_EQ(DataFolder(), QStringLiteral("/some/where"));
    qunsetenv("TARNWELL_DATA");
    EXPECT_TRUE(QFileInfo(DataFolder() + QStringLiteral("/zyn.dtd")).isFile()) << DataFolder().toStdString();
    if (!saved.isEmpty())
        qputenv("TARNWELL_DATA", saved);
}

TEST(XmlParser, EntitiesAreTextInTheTreeAndUndeclaredOnesRefuseTheDocument)
{
    XmlParser parser;
    parser.setValidating(true);
    parser.setResolver([](const QString &, QByteArray &) { return false; });
    QStringList issues;
    parser.setIssueHandler([&issues](const XmlParseIssue &issue) { issues.append(issue.message); });
    XmlDocument doc = parser.parse("<!DOCTYPE r SYSTEM \"missing.dtd\" [<!ENTITY e \"<b>E</b>\">]>"
                                   "<r a=\"&#65;\">&e;<c>x</c></r>");
    EXPECT_TRUE(issues.isEmpty()) << issues.join('\n').toStdString();
    // The tree holds the entity's text, no reference: written out, the
    // element reads back without the DTD.
    EXPECT_EQ(doc.documentElement().toXml(), QStringLiteral("<r a=\"A\"><b>E</b><c>x</c></r>"));
    EXPECT_NO_THROW(XmlParser().parse(doc.documentElement().toXml().toUtf8()));
    // Nor does a copy of it hold one.
    XmlDocument target;
    XmlNode root = target.createDocumentElement(QStringLiteral("t"));
    for (XmlNode n = doc.documentElement().firstChild(); n; n = n.nextSibling())
        root.appendCopy(n);
    EXPECT_EQ(root.toXml(), QStringLiteral("<t><b>E</b><c>x</c></t>"));
    EXPECT_NO_THROW(XmlParser().parse(target.toXml()));

    // A reference nobody declared has no text to read: "6 &div; 4" must not
    // be read as "6  4". The document is refused, with the line and how the
    // text is written, whether the DTD could be read or not, in a text or
    // in an attribute.
    const char *dtd = "<!ELEMENT r ANY><!ELEMENT c ANY><!ATTLIST c t CDATA #IMPLIED>";
    const struct {
        const char *Body;
        bool DtdRead;
    } cases[] = {
        {"<r>\n<c>6 &div; 4</c></r>", false},
        {"<r>\n<c>6 &div; 4</c></r>", true},
        {"<r>\n<c t=\"6 &div; 4\"/></r>", false},
        {"<r>\n<c t=\"6 &div; 4\"/></r>", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Body);
        XmlParser reader;
        reader.setValidating(true);
        reader.setResolver([&](const QString &, QByteArray &content) {
            content = dtd;
            return c.DtdRead;
        });
        QList<XmlParseIssue> told;
        reader.setIssueHandler([&told](const XmlParseIssue &issue) { told.append(issue); });
        const QByteArray text = QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\">") + c.Body;
        const QString expected =
            QStringLiteral("Entity 'div' not defined; the document cannot be read (the text &div; is written &amp;div;)");
        try {
            reader.parse(text);
            ADD_FAILURE() << "the document was read";
        } catch (const XmlParseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("line 2: ") + expected);
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].message, expected);
        EXPECT_EQ(told[0].line, 2);
        EXPECT_EQ(told[0].severity, XmlParseIssue::Severity::Fatal);
    }
}

TEST(XmlParser, ReferencesToNulAreLeftOutWithAWarning)
{
    // libxml2 refuses a whole document for one "&#0;": the reference is left
    // out of text and attributes, with a warning on its line; in a CDATA
    // section or a comment it is only text.
    QList<XmlParseIssue> issues;
    const XmlDocument doc = parse("<?xml version=\"1.0\"?>\n<r a=\"x&#0;y\">\n1&#0;2&#x000;3&#10;"
                                  "<![CDATA[&#0;]]><!-- &#0; --></r>",
                                  &issues);
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("a")), QStringLiteral("xy"));
    EXPECT_EQ(root.text(), QStringLiteral("\n123\n&#0;"));
    ASSERT_EQ(issues.size(), 3);
    const int lines[] = {2, 3, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(issues[i].severity, XmlParseIssue::Severity::Warning);
        EXPECT_FALSE(issues[i].validity);
        EXPECT_EQ(issues[i].line, lines[i]);
        EXPECT_TRUE(issues[i].message.contains(QLatin1String("NUL"))) << issues[i].message.toStdString();
    }
    // A reference to another character, or one without digits, is the parser's.
    EXPECT_EQ(parse("<r>&#65;&#x41;</r>").documentElement().text(), QStringLiteral("AA"));
    EXPECT_THROW(parse("<r>&#;</r>"), XmlParseError);
}

TEST(XmlParser, ADocumentNestedTooDeeplyIsRefusedInTheAuthorsTerms)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "<a>";
    for (int i = 0; i < 300; ++i)
        text += "</a>";
    try {
        parse(text);
        FAIL() << "a document nested 300 deep was read";
    } catch (const XmlParseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Elements are nested more than 256 levels deep; the document cannot be read."));
    }
}

TEST(XmlParser, EncodingErrorsAreReportedNotPrinted)
{
    QList<XmlParseIssue> issues;
    testing::internal::CaptureStderr();
    try {
        parse("<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xff\xff\xff\xff</a>", &issues);
    } catch (const XmlParseError &) {
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, std::string());
    EXPECT_FALSE(issues.isEmpty());
}

TEST(XmlParser, QuotesOnlyAnExcerptOfAHugeLine)
{
    // A whole document on one line of several megabytes, broken near its
    // end: the issue quotes the place of the error, never the whole line.
    QByteArray text = "<r>";
    for (int i = 0; i < 200000; ++i)
        text += "<a x=\"1\"/>";
    text += "<a></b></r>";
    QList<XmlParseIssue> issues;
    EXPECT_THROW(parse(text, &issues), XmlParseError);
    ASSERT_FALSE(issues.isEmpty());
    const XmlParseIssue &issue = issues.first();
    EXPECT_LE(issue.sourceText.size(), MaxErrorExcerpt + 6);
    EXPECT_TRUE(issue.sourceText.contains(QStringLiteral("<a></b>"))) << issue.sourceText.toStdString();
    EXPECT_TRUE(issue.sourceText.startsWith(QStringLiteral("..."))) << issue.sourceText.toStdString();
    EXPECT_LE(issue.message.size(), MaxErrorExcerpt + 6);
}

TEST(ErrorExcerpt, ShortTextsWholeLongOnesAroundTheColumn)
{
    EXPECT_EQ(ErrorExcerpt(QStringLiteral("1+")), QStringLiteral("1+"));
    const QString text = QString(300, QLatin1Char('x')) + QStringLiteral("HERE") + QString(300, QLatin1Char('y'));
    const QString middle = ErrorExcerpt(text, 301);
    EXPECT_TRUE(middle.startsWith(QStringLiteral("...")) && middle.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(middle.contains(QStringLiteral("HERE")));
    EXPECT_EQ(middle.size(), MaxErrorExcerpt + 6);
    // At the start and at the end the excerpt is cut on one side only.
    EXPECT_TRUE(ErrorExcerpt(text, 1).startsWith(QStringLiteral("xxx")));
    EXPECT_TRUE(ErrorExcerpt(text, int(text.size())).endsWith(QStringLiteral("yyy")));
    // A surrogate pair is never cut in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QString pairs;
    for (int i = 0; i < 200; ++i)
        pairs += emoji;
    for (int column : {1, 2, 101, 102, 399, 400}) {
        const QString e = ErrorExcerpt(pairs, column);
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (e.at(i).isHighSurrogate())
                EXPECT_TRUE(i + 1 < e.size() && e.at(i + 1).isLowSurrogate()) << column;
            if (e.at(i).isLowSurrogate())
                EXPECT_TRUE(i > 0 && e.at(i - 1).isHighSurrogate()) << column;
        }
    }
    // Bytes: only the window around the column is decoded.
    const QByteArray bytes = QByteArray(5000, 'a') + "\xC3\xA9rror" + QByteArray(5000, 'b');
    const QString fromBytes = ErrorExcerptUtf8(bytes.constData(), bytes.size(), 5001);
    EXPECT_TRUE(fromBytes.contains(QString::fromUtf8("\xC3\xA9rror"))) << fromBytes.toStdString();
    EXPECT_LE(fromBytes.size(), MaxErrorExcerpt + 6);
}

namespace {

// What a validated reading gives: every issue as reported, and the tree
// written out (or the error that refused the text).
struct Reading {
    QStringList issues;
    QByteArray tree;
    int resolverCalls = 0;
};

Reading readValidated(const QByteArray &text, const QString &dtdFolder, bool share)
{
    Reading reading;
    XmlParser parser;
    parser.setValidating(true);
    parser.setSharingDtds(share);
    parser.setResolver([&](const QString &id, QByteArray &content) {
        ++reading.resolverCalls;
        QString path, error;
        return DtdResolver(dtdFolder).resolve(id, content, path, error);
    });
    parser.setIssueHandler([&](const XmlParseIssue &i) {
        reading.issues.append(QStringLiteral("%1 %2 %3:%4 %5 | %6")
                                  .arg(int(i.severity))
                                  .arg(i.validity)
                                  .arg(i.line)
                                  .arg(i.column)
                                  .arg(i.message, i.sourceText));
    });
    try {
        reading.tree = parser.parse(text).toXml();
    } catch (const XmlParseError &e) {
        reading.tree = "refused: " + e.message().toUtf8();
    }
    return reading;
}

// The same text read with a DTD of its own and twice with the shared one
// (the first reading may be the one that leaves it to share).
void expectSameWithSharedDtd(const QByteArray &text, const QString &dtdFolder, const std::string &what)
{
    const Reading own = readValidated(text, dtdFolder, false);
    for (int round = 0; round < 2; ++round) {
        const Reading shared = readValidated(text, dtdFolder, true);
        EXPECT_EQ(shared.issues, own.issues) << what;
        EXPECT_EQ(shared.tree, own.tree) << what;
        EXPECT_EQ(shared.resolverCalls, own.resolverCalls) << what;
    }
}

} // namespace

TEST(XmlParser, ADtdSharedBetweenDocumentsReportsAsOneReadForEach)
{
    // Every problem document at hand against the player's own DTD: the fuzz
    // seeds (valid, invalid, odd) and the fixtures.
    QStringList files;
    for (const QString &folder : {QStringLiteral(TARNWELL_SOURCE_DIR "/fuzz/corpus/problem"), fixturePath(QString())}) {
        QDirIterator it(folder, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    ASSERT_GE(files.size(), 10);
    for (const QString &name : std::as_const(files)) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectSameWithSharedDtd(file.readAll(), DataFolder(), name.toStdString());
    }

    // A DTD with what reading it leaves in the parser besides the subset:
    // defaulted and tokenised attributes (values normalised), IDs, a
    // standalone document, and internal subsets that change how it reads.
    DtdFolder folder;
    {
        QFile f(folder.dir.path() + QStringLiteral("/rich.dtd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!ENTITY % kinds \"(x|y)\">\n"
                "<!ELEMENT r (a|b)*>\n<!ATTLIST r xmlns:p CDATA #FIXED \"urn:p\" mode %kinds; \"x\">\n"
                "<!ELEMENT a EMPTY>\n<!ATTLIST a id ID #IMPLIED ref IDREF #IMPLIED t NMTOKENS #IMPLIED>\n"
                "<!ELEMENT b (#PCDATA)>\n<!ATTLIST b c CDATA \"d\" p:q CDATA #IMPLIED>\n");
    }
    const QList<QByteArray> texts = {
        "<!DOCTYPE r SYSTEM \"rich.dtd\"><r><a id=\"i1\" t=\"  one   two \"/><b>t</b><a ref=\"i1\"/></r>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\"><r mode=\"z\"><a id=\"i1\"/><a id=\"i1\" ref=\"nope\"/><c/></r>",
        "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE r SYSTEM \"rich.dtd\"><r><b/></r>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\"><r><b p:q=\"1\">&undefined;</b></r>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\" [<!ENTITY % kinds \"(z)\">]><r mode=\"z\"/>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\" [<!ATTLIST a extra CDATA #REQUIRED>]><r><a/></r>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\" [<!-- nothing -->]><r><a/></r>",
        "<!DOCTYPE q SYSTEM \"rich.dtd\"><r/>",
        "<!DOCTYPE r SYSTEM \"t.dtd\"><r><a x=\"1\"/><b/></r>",
        "<!DOCTYPE r SYSTEM \"missing.dtd\"><r/>",
        "<!DOCTYPE r SYSTEM \"rich.dtd\"><r><a></b></r>",
    };
    for (const QByteArray &text : texts)
        expectSameWithSharedDtd(text, folder.dir.path(), text.toStdString());

    // A DTD with an issue of its own (a content model that is not
    // deterministic) reports it for every document.
    {
        QFile f(folder.dir.path() + QStringLiteral("/odd.dtd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!ELEMENT r ((a,b)|(a,c))>\n<!ELEMENT a EMPTY>\n<!ELEMENT b EMPTY>\n<!ELEMENT c EMPTY>\n");
    }
    const QByteArray odd = "<!DOCTYPE r SYSTEM \"odd.dtd\"><r><a/><c/></r>";
    expectSameWithSharedDtd(odd, folder.dir.path(), "odd.dtd");
    EXPECT_FALSE(readValidated(odd, folder.dir.path(), true).issues.isEmpty());

    // A DTD changed on disk is read anew.
    const QByteArray changing = "<!DOCTYPE r SYSTEM \"t.dtd\"><r><a x=\"1\"/></r>";
    EXPECT_TRUE(readValidated(changing, folder.dir.path(), true).issues.isEmpty());
    {
        QFile f(folder.dir.path() + QStringLiteral("/t.dtd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!ELEMENT r (a*)>\n<!ELEMENT a EMPTY>\n");
    }
    expectSameWithSharedDtd(changing, folder.dir.path(), "changed t.dtd");
    EXPECT_FALSE(readValidated(changing, folder.dir.path(), true).issues.isEmpty());
}

namespace {

// Writes a file and sets its modification time.
void writeFileAt(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    // Written out first: a write after the time is set would set it anew.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray resolved(const DtdResolver &resolver, const QString &id, QString *error = nullptr)
{
    QByteArray content;
    QString path, reason;
    if (!resolver.resolve(id, content, path, reason) && error)
        *error = reason;
    return content;
}

} // namespace

TEST(DtdResolver, ReadsAFileAgainWhenItsSizeTimeOrIdentityChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.dtd"));
    const DtdResolver resolver(dir.path());
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    writeFileAt(path, "<!ELEMENT a EMPTY>", hourAgo);
    EXPECT_EQ(resolved(resolver, QStringLiteral("k.dtd")), "<!ELEMENT a EMPTY>");

    // The same size and time: taken as unchanged, the bytes read before are
    // given (which shows the file is not read for every document).
    writeFileAt(path, "<!ELEMENT b EMPTY>", hourAgo);
    EXPECT_EQ(resolved(resolver, QStringLiteral("k.dtd")), "<!ELEMENT a EMPTY>");
    // Another time, another size, another file put in its place: read again.
    writeFileAt(path, "<!ELEMENT c EMPTY>", hourAgo.addSecs(1));
    EXPECT_EQ(resolved(resolver, QStringLiteral("k.dtd")), "<!ELEMENT c EMPTY>");
    writeFileAt(path, "<!ELEMENT dd EMPTY>", hourAgo.addSecs(1));
    EXPECT_EQ(resolved(resolver, QStringLiteral("k.dtd")), "<!ELEMENT dd EMPTY>");
    const QString other = dir.filePath(QStringLiteral("other"));
    writeFileAt(other, "<!ELEMENT ee EMPTY>", hourAgo.addSecs(1));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(resolved(resolver, QStringLiteral("k.dtd")), "<!ELEMENT ee EMPTY>");

    // A file gone is gone, whatever was read of it before.
    ASSERT_TRUE(QFile::remove(path));
    QString error;
    EXPECT_TRUE(resolved(resolver, QStringLiteral("k.dtd"), &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("The file does not exist."));
}

TEST(DtdResolver, AFileChangedJustBeforeItIsReadIsReadEveryTime)
{
    // The file system's clock ticks coarsely: two writes of one size in one
    // tick leave the same time, so a fresh file is never taken from memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dtd"));
    const DtdResolver resolver(dir.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeFileAt(path, "<!ELEMENT a EMPTY>", now);
    EXPECT_EQ(resolved(resolver, QStringLiteral("f.dtd")), "<!ELEMENT a EMPTY>");
    writeFileAt(path, "<!ELEMENT b EMPTY>", now);
    EXPECT_EQ(resolved(resolver, QStringLiteral("f.dtd")), "<!ELEMENT b EMPTY>");
}

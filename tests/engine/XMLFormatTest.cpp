#include "engine/XMLFormat.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The writer the host gives the problem for review data.
TXMLFormat reviewFormat()
{
    TXMLFormat format;
    SetReviewDataRules(format);
    return format;
}

QByteArray write(TXMLFormat &format, const QByteArray &xml)
{
    XmlDocument doc = XmlParser().parse(xml);
    return format.WriteDocumentToBytes(doc);
}

} // namespace

TEST(XMLFormat, ReviewDataLayout)
{
    TXMLFormat format = reviewFormat();
    struct Case { const char *input; const char *output; };
    const Case cases[] = {
        // Two empty "data" children: each on its own line, indented by two.
        {"<kivxreviewdata version=\"1.0\"><data name=\"S1\" value=\"4\"/><DATA/></kivxreviewdata>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kivxreviewdata version=\"1.0\">\r\n"
         "  <data name=\"S1\" value=\"4\"/>\r\n  <DATA/>\r\n</kivxreviewdata>"},
        // An element without a rule inside an indented one: written where the
        // output stands, its children at level 0; "data" after it: the
        // pending break of the unruled element is 0, so one break.
        {"<kivxreviewdata><x><y/></x><data/></kivxreviewdata>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kivxreviewdata>\r\n<x><y/></x>\r\n  <data/>\r\n"
         "</kivxreviewdata>"},
        // Nested "data": the inner one two levels deep; text is written as it is.
        {"<kivxreviewdata><data><data a=\"&quot;&amp;\">t&lt;</data></data></kivxreviewdata>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kivxreviewdata>\r\n  <data>\r\n"
         "    <data a=\"&quot;&amp;\">\r\nt&lt;\r\n    </data>\r\n  </data>\r\n</kivxreviewdata>"},
        // Comments and processing instructions reset the pending breaks.
        {"<?pi x?><kivxreviewdata><!--c--><data/></kivxreviewdata>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?pi x?><kivxreviewdata>\r\n<!--c-->\r\n  <data/>\r\n"
         "</kivxreviewdata>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(write(format, c.input), QByteArray(c.output)) << c.input;
}

TEST(XMLFormat, DeclarationAndEncodingOfTheDocument)
{
    TXMLFormat format;
    XmlDocument doc = XmlParser().parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?><a b=\"\xE9\"/>");
    EXPECT_EQ(format.WriteDocumentToBytes(doc),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a b=\"\xC3\xA9\"/>"));
    EXPECT_EQ(doc.encoding(), QStringLiteral("ISO-8859-1")) << "the document's own encoding is restored";

    // A document without a version still declares 1.0.
    XmlDocument built;
    built.setXmlVersion(QString());
    XmlNode root = built.createDocumentElement(QStringLiteral("r"));
    root.appendText(QStringLiteral("line1\nline2\r\nx"));
    EXPECT_EQ(format.WriteDocumentToBytes(built),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>line1\r\nline2&#13;\r\nx</r>"));
    EXPECT_EQ(built.encoding(), QString());
}

TEST(XMLFormat, BreaksAlreadyWrittenCount)
{
    // A rule with a break before its start after an element that ended with one
    // adds no empty line, only the indentation.
    TXMLFormat format;
    format.Indent = 3;
    TXMLFormatRule &a = format.AddRule();
    a.SetTagName(QStringLiteral("a"));
    a.IndentContents = true;
    a.LineBreakAfterStart = 2;
    a.LineBreakBeforeEnd = 1;
    TXMLFormatRule &b = format.AddRule();
    b.SetTagName(QStringLiteral("b"));
    b.LineBreakBeforeStart = 1;
    b.LineBreakAfterEnd = 1;
    EXPECT_EQ(write(format, "<a><b/><b></b><b>x</b></a>"),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n\r\n   <b/>\r\n   <b/>\r\n   <b>x</b>\r\n"
                         "</a>"));
}

TEST(XMLFormat, FindRuleIgnoresCaseAndFollowsRenames)
{
    TXMLFormat format = reviewFormat();
    ASSERT_NE(format.FindRule(QStringLiteral("DATA")), nullptr);
    EXPECT_EQ(format.FindRule(QStringLiteral("DATA"))->TagName(), QStringLiteral("data"));
    EXPECT_EQ(format.FindRule(QStringLiteral("other")), nullptr);

    std::vector<TXMLFormatRule> rules = format.Rules();
    rules[1].SetTagName(QStringLiteral("item"));
    EXPECT_TRUE(rules[1].Changed());
    format.SetRules(rules);
    EXPECT_EQ(format.FindRule(QStringLiteral("data")), nullptr);
    ASSERT_NE(format.FindRule(QStringLiteral("Item")), nullptr);
    EXPECT_EQ(format.FindRule(QStringLiteral("Item"))->LineBreakAfterEnd, 1);

    TXMLFormatRule unnamed;
    EXPECT_EQ(unnamed.GetDisplayName(), QStringLiteral("TXMLFormatRule"));
    EXPECT_EQ(rules[1].GetDisplayName(), QStringLiteral("item"));
}

TEST(XMLFormat, WritesToAStream)
{
    TXMLFormat format = reviewFormat();
    XmlDocument doc;
    doc.createDocumentElement(QStringLiteral("kivxreviewdata"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    format.WriteDocument(buffer, doc);
    EXPECT_EQ(buffer.data(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kivxreviewdata/>\r\n"));
}

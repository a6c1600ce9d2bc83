#include "engine/RVXMLBase.h"
#include "engine/RVUtils.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QStringList lines(const TXMLTag &tag, bool indent = false)
{
    QStringList out;
    tag.WriteTo(out, indent);
    return out;
}

TEST(XMLTree, ParsesElementsAttributesTextAndLevels)
{
    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    tree.Parse(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                              "<rvxml><document stringtags=\"0\">\r\n"
                              "<text textstyle=\"Bold\" hint=\"a &quot;b&quot; &lt;c&gt;\">Hi &amp; bye</text>\r\n"
                              "<utext>caf&#233;&#8364;</utext>\r\n"
                              "<break />\r\n"
                              "</document></rvxml>"));
    EXPECT_EQ(tree.Encoding, QStringLiteral("windows-1252"));
    EXPECT_EQ(tree.Level, -1);
    ASSERT_EQ(tree.Items.Count(), 1);
    const TXMLTag *root = tree.Items.GetItem(0);
    EXPECT_EQ(root->Name, QStringLiteral("rvxml"));
    EXPECT_EQ(root->Level, 0);
    EXPECT_EQ(root->Parent, &tree);
    const TXMLTag *doc = root->Items.Find(QStringLiteral("DOCUMENT"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Level, 1);
    ASSERT_EQ(doc->Items.Count(), 3);
    const TXMLTag *text = doc->Items.GetItem(0);
    EXPECT_EQ(text->Level, 2);
    EXPECT_EQ(text->Text, QStringLiteral("Hi & bye"));
    EXPECT_EQ(text->Attributes.Find(QStringLiteral("HINT"))->Value, QStringLiteral("a \"b\" <c>"));
    const TXMLTag *utext = doc->Items.GetItem(1);
    EXPECT_TRUE(utext->Text.isEmpty());
    EXPECT_EQ(utext->TextW, QStringLiteral("caf\u00E9\u20AC"));
    EXPECT_EQ(doc->Items.GetItem(2)->Name, QStringLiteral("break"));
    EXPECT_EQ(doc->Items.GetItem(2)->Items.Count(), 0);
    EXPECT_FALSE(tree.DepthExceeded());
}

// The names of the format share one text between elements; any other name,
// a name in other letter case or with more around it is read as it stands.
TEST(XMLTree, NamesReadAsTheyStandWhetherTheFormatKnowsThemOrNot)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<rvxml><text textstyle=\"a\" hint=\"b\"/><text textstyle=\"c\"/>"
                              "<Text TextStyle=\"d\"/><textx textstylex=\"e\"/><zz-q\u00e9 br=\"f\"/>"
                              "<styleautoswitchprotect styleautoswitchprotect=\"g\"/></rvxml>"));
    ASSERT_EQ(tree.Items.Count(), 1);
    const TXMLTag &root = *tree.Items.GetItem(0);
    ASSERT_EQ(root.Items.Count(), 6);
    const QStringList names{QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("Text"),
                            QStringLiteral("textx"), QStringLiteral("zz-q\u00e9"),
                            QStringLiteral("styleautoswitchprotect")};
    const QStringList attributes{QStringLiteral("textstyle"), QStringLiteral("textstyle"), QStringLiteral("TextStyle"),
                                 QStringLiteral("textstylex"), QStringLiteral("br"),
                                 QStringLiteral("styleautoswitchprotect")};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(root.Items.GetItem(i)->Name, names[i]) << i;
        EXPECT_EQ(root.Items.GetItem(i)->Attributes.GetItem(0)->Name, attributes[i]) << i;
    }
    EXPECT_EQ(root.Items.GetItem(0)->Name.constData(), root.Items.GetItem(1)->Name.constData());
    EXPECT_EQ(TXMLTree::KnownName(QLatin1String("hint")).constData(),
              root.Items.GetItem(0)->Attributes.GetItem(1)->Name.constData());
    EXPECT_EQ(TXMLTree::KnownName(QLatin1String("hintx")), QStringLiteral("hintx"));
    EXPECT_EQ(TXMLTree::KnownName(QStringView(u"")), QString());
    EXPECT_EQ(lines(*root.Items.GetItem(2)),
              QStringList{QStringLiteral("<Text TextStyle=\"d\" />")});
}

TEST(XMLTree, MixedContentKeepsOnlyTheLastPiece)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<a>first<b/>second</a>"));
    const TXMLTag *a = tree.Items.GetItem(0);
    EXPECT_EQ(a->Text, QStringLiteral("second"));
    ASSERT_EQ(a->Items.Count(), 1);
    EXPECT_EQ(a->Items.GetItem(0)->Name, QStringLiteral("b"));
}

// Well-formed XML that a naive scanner misreads is read as XML means it.
TEST(XMLTree, ReadsQuotesWhitespaceAndAngleBracketsInAttributes)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<r><a x='one' y=\"two\"/><b\tp=\"1\"\r\n q=\"2\">t</b><c v=\"x>y\" w=\"z\">in</c></r>"));
    const TXMLTag *r = tree.Items.GetItem(0);
    ASSERT_EQ(r->Items.Count(), 3);
    const TXMLTag *a = r->Items.GetItem(0);
    ASSERT_EQ(a->Attributes.Count(), 2);
    EXPECT_EQ(a->Attributes.Find(QStringLiteral("x"))->Value, QStringLiteral("one"));
    EXPECT_EQ(a->Attributes.Find(QStringLiteral("y"))->Value, QStringLiteral("two"));
    const TXMLTag *b = r->Items.GetItem(1);
    EXPECT_EQ(b->Name, QStringLiteral("b"));
    EXPECT_EQ(b->Attributes.Find(QStringLiteral("q"))->Value, QStringLiteral("2"));
    const TXMLTag *c = r->Items.GetItem(2);
    EXPECT_EQ(c->Attributes.Find(QStringLiteral("v"))->Value, QStringLiteral("x>y"));
    EXPECT_EQ(c->Attributes.Find(QStringLiteral("w"))->Value, QStringLiteral("z"));
    EXPECT_EQ(c->Text, QStringLiteral("in"));
}

TEST(XMLTree, DuplicateAttributesAreKeptAndLookupFindsTheFirst)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<a k=\"1\" K=\"2\"/>"));
    const TXMLTag *a = tree.Items.GetItem(0);
    EXPECT_EQ(a->Attributes.Count(), 2);
    EXPECT_EQ(a->Attributes.Find(QStringLiteral("k"))->Value, QStringLiteral("1"));
}

TEST(XMLTree, StructuralOddities)
{
    struct Case {
        const char *text;
        const char *expected; // the tree written back (root lines joined by |)
    };
    const Case cases[] = {
        // A DOCTYPE is taken as a start tag that holds the rest.
        {"<!DOCTYPE rvxml><rvxml><document/></rvxml>", "<!DOCTYPE>|<rvxml>|<document />|</rvxml>|</!DOCTYPE>"},
        // End tags are not matched by name.
        {"<a><b></x>t</a>", "<a>t|<b />|</a>"},
        // An end tag beyond the root ends parsing.
        {"<a/></a></b><c/>", "<a />"},
        // Unterminated constructs end parsing, keeping what was made.
        {"<a><b/><![CDATA[never closed", "<a>|<b />|</a>"},
        {"<a><b/><!-- never closed", "<a>|<b />|</a>"},
        {"<a><b/><?pi never closed", "<a>|<b />|</a>"},
        {"<a><b/><c attr=\"x", "<a>|<b />|</a>"},
        {"<a><b/><c", "<a>|<b />|</a>"},
        // Comments and instructions are skipped; CDATA is taken as it is.
        {"<a><!-- c --><?pi x?><![CDATA[<&amp;>]]></a>", "<a>&lt;&amp;amp;&gt;</a>"},
        // Their openings in any letter case; a "<!" that opens neither is a
        // start tag; a "<" or "<?" at the very end ends the parse.
        {"<a><![cdata[<x>]]></a>", "<a>&lt;x&gt;</a>"},
        {"<a><!-x-><b/></a>", "<a>|<!-x->|<b />|</!-x->|</a>"},
        {"<a>t<", "<a>t</a>"},
        {"<a><?", "<a />"},
        // A tag ends at the first ">" outside quoted values, whichever quotes
        // and however many values hold one; a value without quotes has none.
        {"<a><c v=\"1>\" w='2>\"'/>x=1</a>", "<a>x=1|<c v=\"1&gt;\" w=\"2&gt;&quot;\" />|</a>"},
        {"<a><c v = \"1\" w=x>t</c></a>", "<a>|<c v=\"1\">t</c>|</a>"},
        {"<a><b/><c v=\"x>\" w=\"y>", "<a>|<b />|</a>"},
    };
    for (const Case &c : cases) {
        TXMLTree tree(QStringLiteral("UTF-8"));
        tree.Parse(QString::fromUtf8(c.text));
        QStringList out;
        tree.SaveToStrings(out, false);
        EXPECT_EQ(out.join(QLatin1Char('|')), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(XMLTree, CDataIsMarkedAndUndecoded)
{
    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    tree.Parse(QStringLiteral("<r><text><![CDATA[a &lt; b]]></text><utext><![CDATA[x&#65;]]></utext></r>"));
    const TXMLTag *r = tree.Items.GetItem(0);
    EXPECT_TRUE(r->Items.GetItem(0)->CData);
    EXPECT_EQ(r->Items.GetItem(0)->Text, QStringLiteral("a &lt; b"));
    // Unicode elements keep CDATA text where their readers look for it.
    EXPECT_EQ(r->Items.GetItem(1)->TextW, QStringLiteral("x&#65;"));
}

TEST(XMLTree, DecodesCharacterData)
{
    struct Case {
        const char *raw;
        const char16_t *text8;   // 8-bit character data
        const char16_t *unicode; // Unicode character data
    };
    const Case cases[] = {
        // Raw white space reads as blanks; escaped white space survives.
        {"a\tb\r\nc\nd", u"a b c d", u"a b c d"},
        {"a&#9;b&#13;&#10;c", u"a\tb\r\nc", u"a\tb\r\nc"},
        // The line breaks of a written document, alone: CR alone stays.
        {"\r\n", u" ", u" "},
        {"\n", u" ", u" "},
        {"\t", u" ", u" "},
        {"\r", u"\r", u"\r"},
        {"\n\r", u" \r", u" \r"},
        {"\r\r", u"\r\r", u"\r\r"},
        {"\t\t", u"  ", u"  "},
        {"&#13;", u"\r", u"\r"},
        // Short and long texts are looked through differently: white space
        // and references at either end of both, and around the length where
        // one way gives over to the other.
        {"0123456789abcde\t", u"0123456789abcde ", u"0123456789abcde "},
        {"\n123456789abcdef", u" 123456789abcdef", u" 123456789abcdef"},
        {"0123456789abcdef\r", u"0123456789abcdef\r", u"0123456789abcdef\r"},
        {"0123456789abcdef\r\n", u"0123456789abcdef ", u"0123456789abcdef "},
        {"&#65;123456789abcdefgh", u"A123456789abcdefgh", u"A123456789abcdefgh"},
        {"0123456789abcdefgh&lt;", u"0123456789abcdefgh<", u"0123456789abcdefgh<"},
        {"0123456789abcdef", u"0123456789abcdef", u"0123456789abcdef"},
        {"0123456789abcdefg !%", u"0123456789abcdefg !%", u"0123456789abcdefg !%"},
        // An escaped ampersand before "#65;" is text, not a reference.
        {"&amp;#65;", u"&#65;", u"&#65;"},
        {"&#38;amp;", u"&amp;", u"&amp;"},
        {"&#65;", u"A", u"A"},
        // 8-bit references are Windows-1252 codes; Unicode ones code units.
        {"&#233;&#128;", u"\u00E9\u20AC", u"\u00E9\u0080"},
        {"&#8364;", u"\u20AC", u"\u20AC"},
        {"&#128512;", u"\U0001F600", u"\U0001F600"},
        // "&quot;" is not decoded in character data.
        {"&quot;&apos;&lt;&gt;", u"&quot;'<>", u"&quot;'<>"},
        // Hexadecimal references are read for the C1 controls only.
        {"&#x80;&#x9f;&#x8A;", u"\u0080\u009F\u008A", u"\u0080\u009F\u008A"},
        {"&#x7F;&#xA0;&#x80", u"&#x7F;&#xA0;&#x80", u"&#x7F;&#xA0;&#x80"},
        // Anything else after "&" stays as it is, the rest of the text too.
        {"a &# b &#x41; &copy; &#12", u"a &# b &#x41; &copy; &#12", u"a &# b &#x41; &copy; &#12"},
    };
    for (const Case &c : cases) {
        const QString raw = QString::fromUtf8(c.raw);
        EXPECT_EQ(DecodeXMLText(raw), QString::fromUtf16(c.text8)) << c.raw;
        EXPECT_EQ(DecodeXMLTextW(raw), QString::fromUtf16(c.unicode)) << c.raw;
        // The parser reads the same data in place, through its own path.
        TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
        tree.Parse(QStringLiteral("<r><text>%1</text><utext>%1</utext></r>").arg(raw));
        ASSERT_EQ(tree.Items.Count(), 1) << c.raw;
        const TXMLTag &r = *tree.Items.GetItem(0);
        ASSERT_EQ(r.Items.Count(), 2) << c.raw;
        EXPECT_EQ(r.Items.GetItem(0)->Text, QString::fromUtf16(c.text8)) << c.raw;
        EXPECT_EQ(r.Items.GetItem(1)->TextW, QString::fromUtf16(c.unicode)) << c.raw;
    }
    EXPECT_EQ(DecodeXMLAttr(QStringLiteral("&quot;x&quot;")), QStringLiteral("\"x\""));
}

// Values and character data of one character are read through a shortcut
// (one shared text per ASCII character): each must read as the same text
// written in full would, and changing one element's copy changes no other.
TEST(XMLTree, OneCharacterValuesReadLikeLongerOnes)
{
    for (char16_t u = 1; u < 300; ++u) {
        const QString c(QChar{u});
        const QString escaped = EncodeXMLAttr(c);
        TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
        tree.Parse(QStringLiteral("<r a=\"%1\" b=\"%1%1\"><text>%2</text><utext>%3</utext></r>")
                       .arg(escaped, EncodeXMLText(c), EncodeXMLTextW(c)));
        const TXMLTag *r = tree.Items.GetItem(0);
        ASSERT_NE(r, nullptr) << int(u);
        EXPECT_EQ(r->Attributes.Find(QStringLiteral("a"))->Value, DecodeXMLAttr(escaped)) << int(u);
        EXPECT_EQ(r->Attributes.Find(QStringLiteral("a"))->Value + r->Attributes.Find(QStringLiteral("a"))->Value,
                  r->Attributes.Find(QStringLiteral("b"))->Value)
            << int(u);
        EXPECT_EQ(r->Items.GetItem(0)->Text, DecodeXMLText(EncodeXMLText(c))) << int(u);
        EXPECT_EQ(r->Items.GetItem(1)->TextW, DecodeXMLTextW(EncodeXMLTextW(c))) << int(u);
    }

    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<r><x a=\"1\"/><y a=\"1\">1</y></r>"));
    TXMLTag *r = tree.Items.GetItem(0);
    r->Items.GetItem(0)->Attributes.GetItem(0)->Value[0] = QLatin1Char('2');
    r->Items.GetItem(1)->Text += QLatin1Char('3');
    EXPECT_EQ(r->Items.GetItem(0)->Attributes.GetItem(0)->Value, QStringLiteral("2"));
    EXPECT_EQ(r->Items.GetItem(1)->Attributes.GetItem(0)->Value, QStringLiteral("1"));
    EXPECT_EQ(r->Items.GetItem(1)->Text, QStringLiteral("13"));
    TXMLTree again(QStringLiteral("UTF-8"));
    again.Parse(QStringLiteral("<r a=\"1\">1</r>"));
    EXPECT_EQ(again.Items.GetItem(0)->Attributes.GetItem(0)->Value, QStringLiteral("1"));
    EXPECT_EQ(again.Items.GetItem(0)->Text, QStringLiteral("1"));
}

TEST(XMLTree, EncodesCharacterDataAsAscii)
{
    EXPECT_EQ(EncodeXMLText(QStringLiteral("a<b>&c\r\n\u00E9\u20AC")),
              QStringLiteral("a&lt;b&gt;&amp;c&#13;&#10;&#233;&#8364;"))
        << "a character's own number, which an XML reader takes as that character too";
    EXPECT_EQ(EncodeXMLText(QStringLiteral("\u03B1\"'")), QStringLiteral("&#945;\"'"));
    // C1 controls: hexadecimal, as a decimal number below 256 is a code-page character.
    EXPECT_EQ(EncodeXMLText(QStringLiteral("\u0080\u0081\u009F")), QStringLiteral("&#x80;&#x81;&#x9F;"));
    EXPECT_EQ(EncodeXMLAttr(QStringLiteral("\u008A")), QStringLiteral("&#x8A;"));
    EXPECT_EQ(EncodeXMLAttr(QStringLiteral("\"<x>\"")), QStringLiteral("&quot;&lt;x&gt;&quot;"));
    // Unicode data: code units below 32 or from 128 up are references.
    EXPECT_EQ(EncodeXMLTextW(QStringLiteral("\t\u00E9\u0080\u20AC<&")),
              QStringLiteral("&#9;&#233;&#128;&#8364;&lt;&amp;"));
    // A character beyond the basic plane is one reference: a reference to
    // each of its halves is no XML character.
    EXPECT_EQ(EncodeXMLTextW(QStringLiteral("\U0001F600")), QStringLiteral("&#128512;"));
    EXPECT_EQ(EncodeXMLText(QStringLiteral("a\U0001F600b")), QStringLiteral("a&#128512;b"));
    EXPECT_EQ(EncodeXMLText(QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")), QStringLiteral("a&#65533;b")) << "a lone half";
}

TEST(XMLTree, EveryCharacterSurvivesWritingAndReading)
{
    QString all;
    for (char16_t u = 1; u < 0xD800; u += (u < 600 ? 1 : 97))
        all += QChar(u);
    all += QStringLiteral("\U0001F600");
    // The C1 controls that Windows-1252 lacks (U+0080 and others) survive in
    // 8-bit text too.
    const QString eightBit = all;

    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    TXMLTag *root = tree.Items.Add(QStringLiteral("r"), &tree, &tree);
    TXMLTag *text = root->Items.Add(QStringLiteral("text"), root, &tree);
    text->Text = eightBit;
    text->Attributes.Add(QStringLiteral("hint"), eightBit);
    TXMLTag *utext = root->Items.Add(QStringLiteral("utext"), root, &tree);
    utext->Text = all;
    utext->Unicode = true;
    const QByteArray bytes = tree.SaveToBytes(false);
    for (const char b : bytes)
        ASSERT_LT(static_cast<unsigned char>(b), 128u) << "written text must be plain ASCII";

    TXMLTree back(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    back.LoadFromBytes(bytes);
    const TXMLTag *r = back.Items.GetItem(0);
    EXPECT_EQ(r->Items.GetItem(0)->Text, eightBit);
    EXPECT_EQ(r->Items.GetItem(0)->Attributes.Find(QStringLiteral("hint"))->Value, eightBit);
    EXPECT_EQ(r->Items.GetItem(1)->TextW, all);
}

TEST(XMLTree, AnElementParsedAsUnicodeIsWrittenWithItsText)
{
    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    tree.Parse(QStringLiteral("<rvxml><utext>x&#8364;\u00E9</utext></rvxml>"));
    QStringList out;
    tree.SaveToStrings(out, false);
    EXPECT_EQ(out, QStringList({QStringLiteral("<rvxml>"), QStringLiteral("<utext>x&#8364;&#233;</utext>"),
                                QStringLiteral("</rvxml>")}));
}

TEST(XMLTree, WritesLinesWithAttributesInOrderAndEmptyElementsClosed)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    TXMLTag *root = tree.Items.Add(QStringLiteral("rvxml"), &tree, &tree);
    TXMLTag *doc = root->Items.Add(QStringLiteral("document"), root, &tree);
    doc->Attributes.Add(QStringLiteral("stringtags"), QStringLiteral("0"));
    doc->Attributes.Add(QStringLiteral("b"), QStringLiteral("2"));
    doc->Attributes.Add(QStringLiteral("a"), QStringLiteral("1 & \"q\""));
    TXMLTag *text = doc->Items.Add(QStringLiteral("text"), doc, &tree);
    text->Text = QStringLiteral("x < y");
    doc->Items.Add(QStringLiteral("break"), doc, &tree);
    TXMLTag *table = doc->Items.Add(QStringLiteral("table"), doc, &tree);
    table->Text = QStringLiteral("t");
    table->Items.Add(QStringLiteral("row"), table, &tree);

    EXPECT_EQ(lines(*root), QStringList({
                                QStringLiteral("<rvxml>"),
                                QStringLiteral("<document stringtags=\"0\" b=\"2\" a=\"1 &amp; &quot;q&quot;\">"),
                                QStringLiteral("<text>x &lt; y</text>"),
                                QStringLiteral("<break />"),
                                QStringLiteral("<table>t"),
                                QStringLiteral("<row />"),
                                QStringLiteral("</table>"),
                                QStringLiteral("</document>"),
                                QStringLiteral("</rvxml>"),
                            }));
    EXPECT_EQ(lines(*root, true), QStringList({
                                      QStringLiteral("<rvxml>"),
                                      QStringLiteral("\t<document stringtags=\"0\" b=\"2\" a=\"1 &amp; &quot;q&quot;\">"),
                                      QStringLiteral("\t\t<text>x &lt; y</text>"),
                                      QStringLiteral("\t\t<break />"),
                                      QStringLiteral("\t\t<table>t"),
                                      QStringLiteral("\t\t\t<row />"),
                                      QStringLiteral("\t\t</table>"),
                                      QStringLiteral("\t</document>"),
                                      QStringLiteral("</rvxml>"),
                                  }));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXMLTree small(QStringLiteral("UTF-8"));
    small.Items.Add(QStringLiteral("rvxml"), &small, &small);
    small.SaveToStream(buffer, false);
    EXPECT_EQ(buffer.data(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml />\r\n"));
}

TEST(XMLTree, BytesAreUtf8WhenValidElseWindows1252)
{
    TXMLTree tree(QStringLiteral("UTF-8"), {QStringLiteral("utext")});
    tree.LoadFromBytes(QByteArray("\xEF\xBB\xBF<r>caf\xC3\xA9</r>"));
    EXPECT_EQ(tree.Items.GetItem(0)->Name, QStringLiteral("r"));
    EXPECT_EQ(tree.Items.GetItem(0)->Text, QStringLiteral("caf\u00E9"));
    // Older writers put raw bytes of 128-255 into Unicode data.
    tree.LoadFromBytes(QByteArray("<utext>caf\xE9 \x80</utext>"));
    EXPECT_EQ(tree.Items.GetItem(0)->TextW, QStringLiteral("caf\u00E9 \u20AC"));
}

TEST(XMLTree, DeepNestingStopsTheParse)
{
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += QStringLiteral("<a>");
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(deep);
    EXPECT_TRUE(tree.DepthExceeded());
    int depth = 0;
    for (const TXMLTag *t = &tree; t->Items.Count() > 0; t = t->Items.GetItem(0))
        ++depth;
    EXPECT_EQ(depth, TXMLTree::kMaxLevel + 1);
    // Writing the whole tree does not run out of stack.
    QStringList out;
    tree.SaveToStrings(out, true);
    EXPECT_EQ(out.size(), 2 * TXMLTree::kMaxLevel + 1);
}

TEST(XMLTree, CloneCopiesDeeplyAtTheNewLevel)
{
    TXMLTree tree(QStringLiteral("UTF-8"));
    tree.Parse(QStringLiteral("<meta a=\"1\"><x>y</x></meta>"));
    TXMLTree other(QStringLiteral("UTF-8"));
    TXMLTag *root = other.Items.Add(QStringLiteral("rvxml"), &other, &other);
    TXMLTag *copy = root->Items.Append(tree.Items.GetItem(0)->Clone(&other, root));
    tree.Parse(QString());
    EXPECT_EQ(copy->Level, 1);
    EXPECT_EQ(copy->Items.GetItem(0)->Level, 2);
    EXPECT_EQ(copy->Items.GetItem(0)->Text, QStringLiteral("y"));
    EXPECT_EQ(copy->Attributes.Find(QStringLiteral("a"))->Value, QStringLiteral("1"));
}

TEST(XMLTree, EscapeRichXmlTextSplitsLinesIntoTextElements)
{
    EXPECT_EQ(EscapeRichXmlText(QStringLiteral("a < b\r\nc & d")),
              QStringLiteral("a &lt; b</text><text>c &amp; d"));
    EXPECT_EQ(EscapeRichXmlText(QStringLiteral("\u00E9\n")), QStringLiteral("&#233;&#10;"));
}

} // namespace

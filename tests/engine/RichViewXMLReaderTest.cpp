#include "RichTextTestSupport.h"

#include "engine/RVXMLBase.h"
#include "engine/RVXMLValues.h"
#include "platform/RichBreakItem.h"
#include "platform/RichBulletItem.h"
#include "platform/RichHotspotItem.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichPrintSettings.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RichXmlReader : public ::testing::Test {
protected:
    RichXmlReader() : sheet(makeTestSheet()), doc(sheet)
    {
        xml.RichView = &doc;
        useProblemSettings(xml);
        xml.OnLoadControl = [this](QString &name, const QString &data) -> std::unique_ptr<RichControl> {
            calls.push_back(name + QLatin1Char('|') + data);
            if (name == QLatin1String("missing"))
                return nullptr;
            return std::make_unique<TestControl>(name);
        };
    }

    void load(const QString &body)
    {
        xml.LoadFromString(QStringLiteral("<rvxml><document>") + body + QStringLiteral("</document></rvxml>"));
    }

    RichTextItem *text(int i) { return dynamic_cast<RichTextItem *>(doc.item(i)); }

    std::shared_ptr<RichStyleSheet> sheet;
    RichDocument doc;
    TRichViewXML xml;
    QStringList calls;
};

TEST_F(RichXmlReader, EmptyAndMissingContent)
{
    xml.LoadFromString(QStringLiteral("<rvxml><document stringtags=\"1\"/></rvxml>"));
    EXPECT_EQ(doc.count(), 0);
    EXPECT_TRUE(doc.Properties.TagsAreText);
    xml.LoadFromString(QStringLiteral("<rvxml><text>ignored</text></rvxml>"));
    EXPECT_EQ(doc.count(), 0);

    doc.addText(QStringLiteral("kept"), 0, 0);
    try {
        xml.LoadFromString(QStringLiteral("<other><document><text>x</text></document></other>"));
        FAIL() << "a text without the root element must be refused";
    } catch (const ERichViewXMLError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No root element"));
    }
    EXPECT_EQ(doc.count(), 1);
}

TEST_F(RichXmlReader, ParagraphPositionOfItems)
{
    load(QStringLiteral("<text>a</text><text br=\"0\">b</text><text>c</text><text newpara=\"0\">d</text>"
                        "<break/><text br=\"0\">e</text>"
                        "<table rows=\"1\" cols=\"1\"><row><cell/></row></table><text br=\"0\" newpara=\"0\">f</text>"
                        "<text br=\"1\" newpara=\"1\" parastyle=\"Center\">g</text><text br=\"0\">h</text>"));
    ASSERT_EQ(doc.count(), 10);
    struct Expect {
        bool sameAsPrev, br;
        int para;
    };
    const Expect expected[] = {{false, false, 0}, {true, false, 0}, {false, false, 0}, {false, true, 0},
                               {false, false, 0}, {false, false, 0}, {false, false, 0}, {false, true, 0},
                               {false, false, 1}, {true, false, 1}};
    for (int i = 0; i < doc.count(); ++i) {
        EXPECT_EQ(doc.item(i)->SameAsPrev, expected[i].sameAsPrev) << i;
        EXPECT_EQ(doc.item(i)->BR, expected[i].br) << i;
        EXPECT_EQ(doc.item(i)->ParaNo, expected[i].para) << i;
    }
}

TEST_F(RichXmlReader, LoadingAppendsAndMayContinueTheLastLine)
{
    doc.addText(QStringLiteral("old"), 0, 1);
    load(QStringLiteral("<text br=\"0\" textstyle=\"Bold\">new</text><text>next</text>"));
    ASSERT_EQ(doc.count(), 3);
    EXPECT_EQ(text(1)->Text, QStringLiteral("new"));
    EXPECT_TRUE(text(1)->SameAsPrev);
    EXPECT_EQ(text(1)->ParaNo, 1); // taken from the line it continues
    EXPECT_EQ(text(1)->TextStyleNo, 1);
    EXPECT_FALSE(text(2)->SameAsPrev);
}

TEST_F(RichXmlReader, CheckpointsAndPageBreaks)
{
    doc.addText(QStringLiteral("old"), 0, 0);
    doc.Properties.TagsAreText = false;
    load(QStringLiteral("<check>first</check><text>a</text><check tagnumber=\"7\" vis=\"0\">mark</check>"
                        "<pagebreak/><default/><text>b</text><pagebreak/>"));
    ASSERT_EQ(doc.count(), 3);
    // A check first in a load into a view with items marks the view's last item.
    ASSERT_TRUE(doc.item(0)->Checkpoint);
    EXPECT_EQ(doc.item(0)->Checkpoint->Name, QStringLiteral("first"));
    ASSERT_TRUE(doc.item(1)->Checkpoint);
    EXPECT_EQ(*doc.item(1)->Checkpoint, (RichCheckpoint{QStringLiteral("mark"), QString(), 7, false}));
    EXPECT_FALSE(doc.item(1)->PageBreakBefore);
    EXPECT_TRUE(doc.item(2)->PageBreakBefore);

    RichDocument empty(sheet);
    xml.RichView = &empty;
    load(QStringLiteral("<check>nothing</check><pagebreak/>"));
    EXPECT_EQ(empty.count(), 0);
}

TEST_F(RichXmlReader, DefaultElementsChangeTheStylesOfLaterItems)
{
    load(QStringLiteral("<text>a</text><default textstyle=\"Bold\" parastyle=\"Center\"/><text>b</text>"
                        "<default textstyleno=\"2\" parastyleno=\"0\"/><text>c</text>"
                        "<text textstyle=\"NoSuchStyle\">d</text>"));
    ASSERT_EQ(doc.count(), 4);
    // The first "default" also applies to the items before it.
    EXPECT_EQ(text(0)->TextStyleNo, 1);
    EXPECT_EQ(text(0)->ParaNo, 1);
    EXPECT_EQ(text(1)->TextStyleNo, 1);
    EXPECT_EQ(text(2)->TextStyleNo, 2);
    EXPECT_EQ(text(2)->ParaNo, 0);
    // A style name that the sheet lacks gives the default style.
    EXPECT_EQ(text(3)->TextStyleNo, 2);
}

TEST_F(RichXmlReader, UnicodeAndEightBitText)
{
    load(QStringLiteral("<utext textstyle=\"Uni\">&#8364;&#945;</utext><text>&#8364;&#128;&#233;</text>"));
    ASSERT_EQ(doc.count(), 2);
    EXPECT_EQ(text(0)->Text, QStringLiteral("\u20AC\u03B1"));
    EXPECT_EQ(text(0)->TextStyleNo, 3);
    EXPECT_EQ(text(1)->Text, QStringLiteral("\u20AC\u20AC\u00E9"));
}

TEST_F(RichXmlReader, TagsFollowTheDocumentsTagKind)
{
    xml.LoadFromString(QStringLiteral("<rvxml><document stringtags=\"1\">"
                                      "<text tag=\"t1\" tagnumber=\"5\" hint=\"h\">a</text></document></rvxml>"));
    EXPECT_EQ(doc.item(0)->Tag, QStringLiteral("t1"));
    EXPECT_EQ(doc.item(0)->TagNumber, 0);
    EXPECT_EQ(doc.item(0)->Hint, QStringLiteral("h"));
    xml.LoadFromString(QStringLiteral("<rvxml><document stringtags=\"0\">"
                                      "<text tag=\"t1\" tagnumber=\"$10\">a</text></document></rvxml>"));
    EXPECT_TRUE(doc.item(1)->Tag.isEmpty());
    EXPECT_EQ(doc.item(1)->TagNumber, 16);
}

TEST_F(RichXmlReader, ControlsComeFromTheHookOnly)
{
    load(QStringLiteral("<text>before</text>"
                        "<control textstyle=\"Red\" data=\"width=120\" class=\"TButton\">S1.output</control>"
                        "<control>missing</control>"
                        "<control br=\"0\" data=\"name='S2.response'\"/>"
                        "<text>after</text>"));
    EXPECT_EQ(calls, QStringList({QStringLiteral("S1.output|width=120"), QStringLiteral("missing|"),
                                  QStringLiteral("|name='S2.response'")}));
    ASSERT_EQ(doc.count(), 4);
    auto *c1 = dynamic_cast<TZynRVControlItemInfo *>(doc.item(1));
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->styleNo(), -301);
    EXPECT_EQ(c1->Text, QStringLiteral("S1.output"));
    EXPECT_EQ(c1->GetTextStyleNo(), 2);
    auto *control = static_cast<TestControl *>(c1->Control.get());
    ASSERT_FALSE(control->Fonts.empty());
    EXPECT_EQ(control->Fonts.back().Size, 12);
    EXPECT_EQ(control->Fonts.back().Color, clRed);
    // A control named only by its data takes that name.
    auto *c2 = dynamic_cast<TZynRVControlItemInfo *>(doc.item(2));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->Text, QStringLiteral("S2.response"));
    EXPECT_TRUE(c2->SameAsPrev);
    EXPECT_EQ(text(3)->Text, QStringLiteral("after"));

    // Without a hook no control is made, whatever class the document names.
    RichDocument other(sheet);
    TRichViewXML plain;
    plain.RichView = &other;
    plain.LoadFromString(QStringLiteral("<rvxml><document><control class=\"TButton\">b</control></document></rvxml>"));
    EXPECT_EQ(other.count(), 0);
}

TEST_F(RichXmlReader, TablesWithMergedCells)
{
    load(QStringLiteral("<table rows=\"2\" cols=\"2\" color=\"clRed\" cellpadding=\"4\" backstyle=\"Stretch\">"
                        "<row valign=\"middle\"><cell colspan=\"2\" color=\"clBlue\"><text>wide</text></cell>"
                        "<cell><text>covered</text></cell></row>"
                        "<row><cell><text>a</text><control>in cell</control></cell><cell rightbordervisible=\"0\"/></row>"
                        "</table><text br=\"0\">after</text>"));
    ASSERT_EQ(doc.count(), 2);
    auto *table = dynamic_cast<RichTableItem *>(doc.item(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Color, clRed);
    EXPECT_EQ(table->CellPadding, 4);
    EXPECT_EQ(table->BackgroundStyle, RichBackgroundStyle::Color); // "backstyle" is matched exactly
    EXPECT_EQ(table->row(0).VAlign, RichCellVAlign::Middle);
    ASSERT_NE(table->cell(0, 0), nullptr);
    EXPECT_EQ(table->cell(0, 0)->colSpan(), 2);
    EXPECT_EQ(table->cell(0, 0)->Color, clBlue);
    EXPECT_EQ(table->cell(0, 1), nullptr);
    ASSERT_EQ(table->cell(0, 0)->count(), 1);
    EXPECT_EQ(table->cell(0, 0)->item(0)->Text, QStringLiteral("wide"));
    EXPECT_EQ(table->cell(1, 0)->count(), 2);
    EXPECT_FALSE(table->cell(1, 1)->VisibleBorders.Right);
    // A control in a cell reaches the sheet once the table is in the document.
    auto *control = dynamic_cast<TZynRVControlItemInfo *>(table->cell(1, 0)->item(1));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->styleSheet(), sheet.get());
    EXPECT_FALSE(static_cast<TestControl *>(control->Control.get())->Fonts.empty());
    EXPECT_FALSE(doc.item(1)->SameAsPrev);
}

TEST_F(RichXmlReader, TablesThatCannotBeBuilt)
{
    load(QStringLiteral("<table rows=\"0\" cols=\"3\"/><table rows=\"x\" cols=\"3\"/><table cols=\"3\"/>"
                        "<table rows=\"-2\" cols=\"2\"/><text>only</text>"));
    EXPECT_EQ(doc.count(), 1);

    EXPECT_THROW(load(QStringLiteral("<table rows=\"100000\" cols=\"100000\"/>")), ERichViewXMLError);
    EXPECT_THROW(load(QStringLiteral("<table rows=\"1\" cols=\"1\"><row/><row/></table>")), RangeError);
    EXPECT_THROW(load(QStringLiteral("<table rows=\"1\" cols=\"1\"><row><cell/><cell/></row></table>")), RangeError);
    EXPECT_EQ(doc.count(), 1);
}

TEST_F(RichXmlReader, ErrorsStopTheLoadAndKeepWhatCameBefore)
{
    struct Case {
        const char *item;
        const char *message;
    };
    const Case cases[] = {
        {"<text textstyleno=\"9\">x</text>", "List index out of bounds (9)"},
        {"<break width=\"300\"/>", "Range check error"},
        {"<break color=\"notacolour\"/>", "'notacolour' is not a valid integer value"},
        {"<bullet img=\"x\"/>", "'x' is not a valid integer value"},
        {"<bullet img=\"0\"/>", "List index out of bounds (0)"},
    };
    for (const Case &c : cases) {
        RichDocument d(sheet);
        xml.RichView = &d;
        try {
            load(QStringLiteral("<text>kept</text>") + QString::fromUtf8(c.item) + QStringLiteral("<text>lost</text>"));
            ADD_FAILURE() << c.item << " must fail";
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.item;
        }
        ASSERT_EQ(d.count(), 1) << c.item;
        EXPECT_EQ(d.item(0)->Text, QStringLiteral("kept"));
    }
    xml.RichView = &doc;
    // The first "default" is read before any item.
    EXPECT_THROW(load(QStringLiteral("<text>x</text><default breakwidth=\"256\"/>")), RangeError);
    EXPECT_EQ(doc.count(), 0);
}

TEST_F(RichXmlReader, UnknownElementsGoToTheHook)
{
    xml.OnUnknownTag = [](const TXMLTag &node, RichItemList &, int, QString &text) -> std::unique_ptr<RichItem> {
        if (node.Name.compare(QLatin1String("zynsym"), Qt::CaseInsensitive) != 0)
            return nullptr;
        text = node.Text;
        return std::make_unique<RichTextItem>(0);
    };
    load(QStringLiteral("<text>x</text><zynsym br=\"0\" hint=\"h\" textstyle=\"Bold\">&amp;alpha;</zynsym>"
                        "<other>skipped</other><ZYNSYM parastyle=\"Center\">y</ZYNSYM>"));
    ASSERT_EQ(doc.count(), 3);
    EXPECT_EQ(doc.item(1)->Text, QStringLiteral("&alpha;"));
    EXPECT_TRUE(doc.item(1)->SameAsPrev);
    EXPECT_EQ(doc.item(1)->Hint, QStringLiteral("h"));
    EXPECT_EQ(doc.item(2)->ParaNo, 1);
}

TEST_F(RichXmlReader, MarkersTabsAndBreaks)
{
    load(QStringLiteral("<marker style=\"Bullets\" level=\"2\" usestart=\"1\" valign=\"MIDDLE\"/>"
                        "<marker styleno=\"-1\"/><tab textstyle=\"Bold\" br=\"0\"/>"
                        "<default breakwidth=\"3\" breakcolor=\"clRed\"/><break/><break width=\"0\" color=\"$00010203\"/>"));
    ASSERT_EQ(doc.count(), 5);
    auto *m = dynamic_cast<RichMarkerItem *>(doc.item(0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ListNo, 0);
    EXPECT_EQ(m->Level, 2);
    EXPECT_TRUE(m->Reset);
    EXPECT_EQ(m->StartFrom, 0);
    EXPECT_EQ(m->VAlign, RichVAlign::Middle);
    EXPECT_EQ(dynamic_cast<RichMarkerItem *>(doc.item(1))->ListNo, -1);
    EXPECT_EQ(dynamic_cast<RichTabItem *>(doc.item(2))->TextStyleNo, 1);
    auto *b1 = dynamic_cast<RichBreakItem *>(doc.item(3));
    EXPECT_EQ(b1->Width, 3);
    EXPECT_EQ(b1->Color, clRed);
    auto *b2 = dynamic_cast<RichBreakItem *>(doc.item(4));
    EXPECT_EQ(b2->Width, 0);
    EXPECT_EQ(b2->Color, 0x00010203);
}

TEST_F(RichXmlReader, PicturesGoThroughSafeCodecsOnly)
{
    const QImage image = testImage();
    const QString png = hexOf(imageFile(image, "PNG"));
    const QString bmp = hexOf(imageFile(image, "BMP")).toLower();
    load(QStringLiteral("<image class=\"TPngImage\" img=\"%1\" width=\"40\" alt=\"a\">pic</image>"
                        "<hotimage class=\"TBitmap\" img=\"%2\" transparent=\"1\" transparentmode=\"fixed\" "
                        "transparentcolor=\"clWhite\" minheighonpage=\"9\"/>"
                        "<image class=\"TMetafile\" img=\"0102\"/>"
                        "<image class=\"TNoSuchClass\" img=\"0102\"/><image/>")
             .arg(png, bmp));
    ASSERT_EQ(doc.count(), 2);
    auto *p = dynamic_cast<RichPictureItem *>(doc.item(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->styleNo(), RichItemKind::Picture);
    EXPECT_EQ(p->Text, QStringLiteral("pic"));
    EXPECT_EQ(p->Width, 40);
    EXPECT_EQ(p->Picture.className(), QStringLiteral("TPngImage"));
    EXPECT_EQ(p->Picture.image().pixel(1, 1), qRgb(200, 100, 50));
    auto *h = dynamic_cast<RichPictureItem *>(doc.item(1));
    EXPECT_EQ(h->styleNo(), RichItemKind::HotPicture);
    EXPECT_TRUE(h->Transparent);
    EXPECT_EQ(h->TransparentMode, RichTransparentMode::Fixed);
    EXPECT_EQ(h->TransparentColor, clWhite);
    EXPECT_EQ(h->MinHeightOnPage, 9);

    // Data that its class cannot read, or that is no hexadecimal, stops the load.
    EXPECT_THROW(load(QStringLiteral("<image class=\"TJPEGImage\" img=\"%1\"/>").arg(png)), RichPictureError);
    EXPECT_THROW(load(QStringLiteral("<image class=\"TBitmap\" img=\"XYZ\"/>")), RichPictureError);
    // A picture beyond the size limit is refused before it is decoded.
    const QString huge = hexOf(imageFile(QImage(20000, 1, QImage::Format_Mono), "BMP"));
    EXPECT_THROW(load(QStringLiteral("<image class=\"TBitmap\" img=\"%1\"/>").arg(huge)), RichPictureError);
    EXPECT_EQ(doc.count(), 2);
}

TEST_F(RichXmlReader, PictureFilesStayInsideTheBaseFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("base"));
    const QString base = dir.filePath(QStringLiteral("base"));
    ASSERT_TRUE(testImage().save(QDir(base).filePath(QStringLiteral("in.png"))));
    ASSERT_TRUE(testImage().save(dir.filePath(QStringLiteral("out.png"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("out.png")), QDir(base).filePath(QStringLiteral("link.png"))));

    xml.BaseFilePath = base;
    load(QStringLiteral("<image imgsource=\"in.png\"/>"));
    ASSERT_EQ(doc.count(), 1);
    EXPECT_EQ(dynamic_cast<RichPictureItem *>(doc.item(0))->Picture.className(), QStringLiteral("TPngImage"));

    for (const char *name : {"../out.png", "sub/../../out.png", "..\\out.png", "/etc/passwd", "C:\\x.bmp",
                             "link.png"}) {
        EXPECT_THROW(load(QStringLiteral("<image imgsource=\"%1\"/>").arg(QString::fromUtf8(name))), ERichViewXMLError)
            << name;
    }
    xml.BaseFilePath.clear();
    EXPECT_THROW(load(QStringLiteral("<image imgsource=\"in.png\"/>")), ERichViewXMLError);
    EXPECT_EQ(doc.count(), 1);
}

// A document from a server names its pictures as files beside it: each is
// read through the reader the owner gives (which downloads it), never from
// the base folder, and one that the reader cannot give is the item's error.
TEST_F(RichXmlReader, PictureFilesOfADownloadedDocumentComeThroughItsReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testImage().save(dir.filePath(QStringLiteral("local.png"))));
    xml.BaseFilePath = dir.path();
    const QByteArray png = imageFile(testImage(), "PNG");
    const QByteArray bmp = imageFile(testImage(3, 3), "BMP");
    QStringList asked;
    xml.OnReadFile = [&](const QString &name) {
        asked << name;
        if (name == QLatin1String("pic.png"))
            return png;
        if (name.endsWith(QLatin1String(".bmp")))
            return bmp;
        throw ERichViewXMLError(QStringLiteral("no ") + name);
    };
    xml.LoadFromString(QStringLiteral("<rvxml><bullets><imgsource>b.bmp</imgsource></bullets><document>"
                                      "<image imgsource=\"pic.png\"/><bullet img=\"0\"/>"
                                      "<hotspot imgsource=\"h.bmp\" hotimgsource=\"hot.bmp\"/></document></rvxml>"));
    ASSERT_EQ(doc.count(), 3);
    EXPECT_EQ(dynamic_cast<RichPictureItem *>(doc.item(0))->Picture.image().pixel(1, 1), qRgb(200, 100, 50));
    EXPECT_NE(dynamic_cast<RichBulletItem *>(doc.item(1)), nullptr);
    EXPECT_NE(dynamic_cast<RichHotspotItem *>(doc.item(2)), nullptr);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("b.bmp"), QStringLiteral("pic.png"), QStringLiteral("h.bmp"),
                                  QStringLiteral("hot.bmp")}));
    // A file of the base folder is never read; an extension that names no
    // picture is refused before anything is asked for.
    asked.clear();
    EXPECT_THROW(load(QStringLiteral("<image imgsource=\"local.png\"/>")), ERichViewXMLError);
    EXPECT_THROW(load(QStringLiteral("<image imgsource=\"page.html\"/>")), RichPictureError);
    EXPECT_EQ(asked, QStringList{QStringLiteral("local.png")});
    EXPECT_EQ(doc.count(), 3);
}

// Where such a file is asked for: the document's folder on its server,
// the name taken as file names (never as an address of its own).
TEST(RichXmlFileUrl, ANameStaysInTheDocumentsFolderOnItsServer)
{
    const QString doc = QStringLiteral("http://host:8080/a/b/doc.xml?item=3&x=y#top");
    const struct {
        const char *base, *name, *url;
    } cases[] = {
        {"http://host:8080/a/b/doc.xml?item=3&x=y#top", "pic.png", "http://host:8080/a/b/pic.png"},
        {"http://host:8080/a/b/doc.xml?item=3&x=y#top", " sub\\./p.png ", "http://host:8080/a/b/sub/p.png"},
        {"http://host/doc.xml", "a b#c?d%20.png", "http://host/a%20b%23c%3Fd%2520.png"},
        {"https://host", "p.png", "https://host/p.png"},
        {"https://host/get?id=4", "p.png", "https://host/p.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rvxml::confinedFileUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.name)), QString::fromUtf8(c.url))
            << c.name;
    for (const char *name : {"../p.png", "a/../../p.png", "/p.png", "//evil/p.png", "http://evil/p.png",
                             "https:p.png", "a//p.png", ".", "", "C:\\p.png"})
        EXPECT_THROW(rvxml::confinedFileUrl(doc, QString::fromUtf8(name)), ERichViewXMLError) << name;
    for (const char *base : {"", "doc.xml", "/a/doc.xml", "file:///tmp/doc.xml"})
        EXPECT_THROW(rvxml::confinedFileUrl(QString::fromUtf8(base), QStringLiteral("p.png")), ERichViewXMLError)
            << base;
}

TEST_F(RichXmlReader, BulletsAndHotspots)
{
    QImage bullet = testImage(3, 3);
    const QString bmp = hexOf(imageFile(bullet, "BMP"));
    QImage hot = testImage(3, 3);
    hot.setPixel(2, 2, qRgb(1, 2, 3));
    xml.LoadFromString(QStringLiteral("<rvxml><bullets><img>%1</img><other/><img>%2</img></bullets><document>"
                                      "<bullet img=\"1\"/><bullet img=\"0\" br=\"0\"/><bullet img=\"1\"/>"
                                      "<hotspot img=\"%1\" hotimg=\"%2\">hs</hotspot><hotspot hotimg=\"%2\"/>"
                                      "</document></rvxml>")
                           .arg(bmp, hexOf(imageFile(hot, "BMP"))));
    ASSERT_EQ(doc.count(), 4);
    auto *b0 = dynamic_cast<RichBulletItem *>(doc.item(0));
    auto *b2 = dynamic_cast<RichBulletItem *>(doc.item(2));
    ASSERT_TRUE(b0 && b2);
    EXPECT_EQ(b0->ImageList, b2->ImageList);
    EXPECT_NE(b0->ImageList, dynamic_cast<RichBulletItem *>(doc.item(1))->ImageList);
    // The top-left pixel's colour is transparent; the others stay opaque.
    EXPECT_EQ(qAlpha(b0->ImageList->image(0).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(b0->ImageList->image(0).pixel(2, 2)), 255);
    EXPECT_EQ(b0->ImageList->bitmap(0).pixel(0, 0), qRgb(10, 20, 30));
    auto *h = dynamic_cast<RichHotspotItem *>(doc.item(3));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->ImageList->count(), 2);
    EXPECT_EQ(h->ImageIndex, 0);
    EXPECT_EQ(h->HotImageIndex, 1);
    EXPECT_EQ(h->Text, QStringLiteral("hs"));
}

TEST_F(RichXmlReader, StyleSheetLoadingModes)
{
    const QString styles = QStringLiteral(
        "<style inactiveselcolor=\"clRed\" inactiveseltextcolor=\"clWhite\">"
        "<font name=\"Normal\"/><font name=\"Big\" size=\"20\" charset=\"SYMBOL_CHARSET\" unicode=\"1\" jump=\"1\" hovercolor=\"clBlue\"/>"
        "<para name=\"Normal\"/><para name=\"Tabs\" align=\"justify\" wrap=\"0\" linespacingtype=\"spacebetween\">"
        "<tab position=\"30\" align=\"right\" leader=\".\"/><tab position=\"$40\"/></para>"
        "<list name=\"Numbers\"><marker type=\"decimal\" formatstr=\"%0:s.\" formatstrw=\"2500\" fontsize=\"9\"/></list>"
        "</style>");
    const QString items = QStringLiteral("<document><text textstyleno=\"1\" parastyleno=\"1\">x</text></document>");

    // Ignore: the sheet stays, numbers are taken as they are.
    xml.LoadFromString(QStringLiteral("<rvxml>") + styles + items + QStringLiteral("</rvxml>"));
    EXPECT_EQ(sheet->TextStyles.size(), 4u);
    EXPECT_EQ(text(0)->TextStyleNo, 1);

    // Merge: an equal style maps to ours, a new one is appended.
    xml.StyleLoadingMode = slmMerge;
    xml.LoadFromString(QStringLiteral("<rvxml>") + styles + items + QStringLiteral("</rvxml>"));
    ASSERT_EQ(sheet->TextStyles.size(), 5u);
    EXPECT_EQ(sheet->TextStyles[4].StyleName, QStringLiteral("Big"));
    EXPECT_EQ(sheet->TextStyles[4].Charset, SYMBOL_CHARSET);
    EXPECT_EQ(text(1)->TextStyleNo, 4);
    EXPECT_EQ(text(1)->ParaNo, 2);
    EXPECT_EQ(sheet->InactiveSelColor, clRed);
    ASSERT_EQ(sheet->ListStyles.size(), 2u);
    EXPECT_EQ(sheet->ListStyles[1].Levels.at(0).FormatStringW, QStringLiteral("\u0025"));
    EXPECT_EQ(sheet->ListStyles[1].Levels.at(0).ListType, RichListType::Decimal);

    // Map: nothing is appended; styles map to the closest (here: same name).
    xml.StyleLoadingMode = slmMap;
    xml.LoadFromString(QStringLiteral("<rvxml>") + styles + items + QStringLiteral("</rvxml>"));
    EXPECT_EQ(sheet->TextStyles.size(), 5u);
    EXPECT_EQ(text(2)->TextStyleNo, 4);

    // Replace: the document's sheet becomes the view's.
    xml.StyleLoadingMode = slmReplace;
    xml.LoadFromString(QStringLiteral("<rvxml>") + styles + items + QStringLiteral("</rvxml>"));
    ASSERT_EQ(sheet->TextStyles.size(), 2u);
    ASSERT_EQ(sheet->ParaStyles.size(), 2u);
    const RichParaStyle &tabs = sheet->ParaStyles[1];
    EXPECT_EQ(tabs.Alignment, RichAlignment::Justify);
    EXPECT_TRUE(tabs.NoWrap);
    EXPECT_EQ(tabs.LineSpacingType, RichLineSpacingType::SpaceBetween);
    ASSERT_EQ(tabs.Tabs.size(), 2u);
    EXPECT_EQ(tabs.Tabs[0], (RichTabStop{30, RichTabAlign::Right, QStringLiteral(".")}));
    EXPECT_EQ(tabs.Tabs[1].Position, 64);
    EXPECT_EQ(text(3)->TextStyleNo, 1);

    // A tab stop needs a valid position; a "style" without fonts keeps a style 0.
    EXPECT_THROW(xml.LoadFromString(QStringLiteral("<rvxml><style><para><tab position=\"x\"/></para></style></rvxml>")),
                 ConvertError);
    xml.LoadFromString(QStringLiteral("<rvxml><style/><document><text>y</text></document></rvxml>"));
    EXPECT_EQ(sheet->TextStyles.size(), 1u);
    EXPECT_EQ(sheet->ParaStyles.size(), 1u);
}

TEST_F(RichXmlReader, NamesReadInAnyLetterCase)
{
    // Each document is read into a sheet of its own, replacing it; the
    // lower-case form is the reference.
    auto sheetOf = [](const QString &styles) {
        auto own = makeTestSheet();
        RichDocument view(own);
        TRichViewXML reader;
        reader.RichView = &view;
        reader.LoadFromString(QStringLiteral("<rvxml>") + styles + QStringLiteral("<document/></rvxml>"));
        return own;
    };
    const auto reference = sheetOf(QStringLiteral(
        "<style><font name=\"Big\" size=\"20\" bold=\"1\" styleautoswitchprotect=\"1\"/>"
        "<para name=\"Tabs\" align=\"justify\"><tab position=\"30\" align=\"right\"/></para></style>"));
    ASSERT_EQ(reference->TextStyles.size(), 1u);
    ASSERT_EQ(reference->TextStyles[0].Size, 20);
    struct Case {
        const char16_t *styles;
        bool same; // reads as the reference
    };
    const Case cases[] = {
        {u"<STYLE><FONT NAME=\"Big\" Size=\"20\" bOLD=\"1\" StyleAutoSwitchProtect=\"1\"/>"
         u"<Para Name=\"Tabs\" ALIGN=\"justify\"><TAB Position=\"30\" Align=\"right\"/></Para></STYLE>",
         true},
        {u"<style><Font name=\"Big\" SIZE=\"20\" Bold=\"1\" STYLEAUTOSWITCHPROTECT=\"1\"/>"
         u"<para name=\"Tabs\" align=\"justify\"><tab position=\"30\" align=\"right\"/></para></style>",
         true},
        // Only ASCII letters fold: a dotted capital I is no "i", and a long
        // name in capitals is simply unknown.
        {u"<style><font name=\"Big\" S\u0130ZE=\"20\" bold=\"1\" styleautoswitchprotect=\"1\"/>"
         u"<para name=\"Tabs\" align=\"justify\"><tab position=\"30\" align=\"right\"/></para></style>",
         false},
        {u"<style><font name=\"Big\" size=\"20\" bold=\"1\" STYLEAUTOSWITCHPROTECTSTYLEAUTOSWITCHPROTECT=\"1\"/>"
         u"<para name=\"Tabs\" align=\"justify\"><tab position=\"30\" align=\"right\"/></para></style>",
         false},
    };
    for (const Case &c : cases) {
        const QString styles = QString::fromUtf16(c.styles);
        const auto read = sheetOf(styles);
        EXPECT_EQ(read->TextStyles == reference->TextStyles && read->ParaStyles == reference->ParaStyles, c.same)
            << styles.toStdString();
    }
}

TEST_F(RichXmlReader, DocumentPropertiesPrintSettingsAndMeta)
{
    RichPrintSettings print;
    xml.RVPrint = &print;
    xml.LoadPrint = true;
    xml.LoadFromString(QStringLiteral(
        "<rvxml><meta><author>me</author></meta><print leftmargin=\"11\" headermarginy=\"7\" mirrormargins=\"1\" printback=\"0\"/>"
        "<document backstyle=\"center\" backcolor=\"clYellow\" leftmargin=\"9\" showcheckpoints=\"1\" "
        "rtftransformjpeg=\"1\" ignoretab=\"1\" checkevent=\"visible\" tabnavigation=\"ctrltab\"/></rvxml>"));
    EXPECT_EQ(print.LeftMarginMM, 11);
    EXPECT_EQ(print.HeaderYMM, 7);
    EXPECT_TRUE(print.MirrorMargins);
    EXPECT_TRUE(print.TransparentBackground);
    const RichDocumentProperties &p = doc.Properties;
    EXPECT_EQ(p.BackgroundStyle, RichDocBackgroundStyle::Center);
    EXPECT_EQ(p.Color, clYellow);
    EXPECT_EQ(p.LeftMargin, 9);
    EXPECT_TRUE(p.ShowCheckpoints);
    EXPECT_FALSE(p.RTFSaveJpegAsJpeg);
    EXPECT_FALSE(p.AcceptTab);
    EXPECT_EQ(p.CheckpointEvent, RichCheckpointEvent::Visible);
    EXPECT_EQ(p.TabNavigation, RichTabNavigation::CtrlTab);
    ASSERT_EQ(xml.Meta().Items.Count(), 1);
    EXPECT_EQ(xml.Meta().Items.GetItem(0)->Text, QStringLiteral("me"));

    xml.LoadBackground = false;
    xml.LoadFromString(QStringLiteral("<rvxml><document leftmargin=\"1\"/></rvxml>"));
    EXPECT_EQ(p.LeftMargin, 9);
    EXPECT_EQ(xml.Meta().Items.Count(), 0);
}

TEST_F(RichXmlReader, DeeplyNestedInputIsRefused)
{
    QString deep = QStringLiteral("<rvxml><document>");
    for (int i = 0; i < 150; ++i)
        deep += QStringLiteral("<table rows=\"1\" cols=\"1\"><row><cell>");
    try {
        xml.LoadFromString(deep);
        FAIL();
    } catch (const ERichViewXMLError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The rich text is nested too deeply"));
    }
    EXPECT_EQ(doc.count(), 0);
}

} // namespace

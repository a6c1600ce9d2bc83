#include "RichTextTestSupport.h"

#include "engine/RVXMLBase.h"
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

// An item of a kind the format does not list, written by a hook.
class TestSymbolItem : public RichRectItem {
public:
    int TextStyleNo = 0;
    int styleNo() const override { return -300; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
};

QStringList linesOf(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QString text = QString::fromUtf8(bytes);
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

template <typename T>
T *add(RichItemList &list, std::unique_ptr<T> item)
{
    return static_cast<T *>(list.append(std::move(item)));
}

class RichXmlWriter : public ::testing::Test {
protected:
    RichXmlWriter() : sheet(makeTestSheet()), doc(sheet)
    {
        xml.RichView = &doc;
    }

    std::shared_ptr<RichStyleSheet> sheet;
    RichDocument doc;
    TRichViewXML xml;
};

TEST_F(RichXmlWriter, WritesTheProblemsFormByteForByte)
{
    useProblemSettings(xml);
    xml.OnSaveControl = [](const QString &, RichControl *) { return QStringLiteral("\r\nwidth=120"); };
    xml.OnUnknownItem = [this](const RichItemList &, int, const RichItem &item, TXMLTag &node) {
        const auto *symbol = dynamic_cast<const TestSymbolItem *>(&item);
        if (!symbol)
            return;
        node.Name = QStringLiteral("zynsym");
        node.Text = item.Text;
        if (symbol->TextStyleNo != 0)
            node.Attributes.Add(QStringLiteral("textstyle"), sheet->TextStyles[std::size_t(symbol->TextStyleNo)].StyleName);
    };

    doc.addText(QStringLiteral("Price < 5 & more"), 0, 0);
    doc.addText(QStringLiteral("bold"), 1, -1);
    auto *control = add(doc, std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Baseline,
                                                                   std::make_unique<TestControl>()));
    control->Text = QStringLiteral("S1");
    control->SameAsPrev = true;
    auto symbol = std::make_unique<TestSymbolItem>();
    symbol->Text = QStringLiteral("&alpha;");
    symbol->TextStyleNo = 2;
    symbol->SameAsPrev = true;
    doc.append(std::move(symbol));
    auto other = std::make_unique<TestSymbolItem>();
    other->Text = QStringLiteral("plain");
    doc.append(std::move(other));
    doc.addText(QStringLiteral("centre"), 0, 1);
    doc.addText(QStringLiteral("\u20AC\u03B1"), 3, 0);
    doc.addText(QString(), 0, 0);

    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<rvxml>\r\n"
        "<document stringtags=\"0\">\r\n"
        "<text>Price &lt; 5 &amp; more</text>\r\n"
        "<text textstyle=\"Bold\" br=\"0\">bold</text>\r\n"
        "<control br=\"0\" spacing=\"1\" textstyle=\"Normal\" data=\"&#13;&#10;width=120\">S1</control>\r\n"
        "<zynsym br=\"0\" textstyle=\"Red\">&amp;alpha;</zynsym>\r\n"
        "<zynsym>plain</zynsym>\r\n"
        "<text parastyle=\"Center\">centre</text>\r\n"
        "<utext textstyle=\"Uni\">&#8364;&#945;</utext>\r\n"
        "<text />\r\n"
        "</document>\r\n"
        "</rvxml>\r\n";
    EXPECT_EQ(xml.SaveToBytes(), expected);
}

TEST_F(RichXmlWriter, DefaultSettingsWriteStylesAndDocumentProperties)
{
    auto plain = std::make_shared<RichStyleSheet>();
    RichDocument d(plain);
    d.addEmptyParagraph();
    xml.RichView = &d;
    const QStringList out = linesOf(xml.SaveToBytes());
    ASSERT_EQ(out.size(), 10);
    EXPECT_EQ(out[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(out[1], QStringLiteral("<rvxml>"));
    EXPECT_EQ(out[2], QStringLiteral("<style inactiveselcolor=\"clHighlight\" inactiveseltextcolor=\"clHighlightText\">"));
    EXPECT_EQ(out[3], QStringLiteral("<font />"));
    EXPECT_EQ(out[4], QStringLiteral("<para />"));
    EXPECT_EQ(out[5], QStringLiteral("</style>"));
    EXPECT_TRUE(out[6].startsWith(QStringLiteral("<document stringtags=\"0\" backstyle=\"color\" backcolor=\"clWindow\" "
                                                 "hscrollbarvisible=\"1\" vscrollbarvisible=\"1\" vsmallstep=\"10\"")))
        << out[6].toStdString();
    EXPECT_TRUE(out[6].endsWith(QStringLiteral("tabnavigation=\"tab\" allowselection=\"1\">")));
    EXPECT_FALSE(out[6].contains(QStringLiteral("ignoretab")));
    EXPECT_EQ(out[7], QStringLiteral("<text />"));
    EXPECT_EQ(out[8], QStringLiteral("</document>"));
    EXPECT_EQ(out[9], QStringLiteral("</rvxml>"));

    d.Properties.Editor = true;
    const QString editor = linesOf(xml.SaveToBytes())[6];
    EXPECT_TRUE(editor.endsWith(QStringLiteral("cleartagbystylechange=\"1\" ctrljump=\"0\" ignoreenter=\"0\" "
                                               "langautoswitch=\"0\" ignoretab=\"0\">")));
    EXPECT_FALSE(editor.contains(QStringLiteral("tabnavigation")));
}

TEST_F(RichXmlWriter, StyleSheetAttributesInOrder)
{
    RichTextStyle &big = sheet->TextStyles[2];
    big.Jump = true;
    big.HoverColor = clBlue;
    big.Charset = SYMBOL_CHARSET;
    big.Standard = false;
    big.NextStyleNo = 1;
    RichParaStyle &center = sheet->ParaStyles[1];
    center.NoWrap = true;
    center.Border.VisibleBorders.Top = false;
    center.Tabs.push_back({30, RichTabAlign::Right, QStringLiteral(".")});
    center.Tabs.push_back({40, RichTabAlign::Left, QString()});
    sheet->ListStyles[0].Levels[0].FormatStringW = QStringLiteral("\u2022");
    xml.SaveBackground = false;
    const QStringList out = linesOf(xml.SaveToBytes());
    EXPECT_EQ(out[5], QStringLiteral("<font name=\"Red\" size=\"12\" charset=\"SYMBOL_CHARSET\" color=\"clRed\" bold=\"1\" "
                                     "jump=\"1\" hovercolor=\"clBlue\" nextstyleno=\"1\" standard=\"0\" />"));
    EXPECT_EQ(out[8], QStringLiteral("<para name=\"Center\" align=\"center\" wrap=\"0\" bordertopvisible=\"0\">"));
    EXPECT_EQ(out[9], QStringLiteral("<tab position=\"30\" align=\"right\" leader=\".\" />"));
    EXPECT_EQ(out[10], QStringLiteral("<tab position=\"40\" />"));
    EXPECT_EQ(out[12], QStringLiteral("<list name=\"Bullets\">"));
    EXPECT_EQ(out[13], QStringLiteral("<marker type=\"bullet\" formatstrw=\"2220\" />"));

    xml.SaveStyleNames = false;
    EXPECT_EQ(linesOf(xml.SaveToBytes())[3], QStringLiteral("<font />"));
}

TEST_F(RichXmlWriter, NumbersAreWrittenInFull)
{
    // Small numbers are written from shared texts: at their ends and past
    // them each number must still read as itself.
    const int positions[] = {-32768, -2, -1, 0, 9, 10, 99, 255, 256, 1000, 2147483647};
    RichParaStyle &center = sheet->ParaStyles[1];
    for (int p : positions)
        center.Tabs.push_back({p, RichTabAlign::Left, QString()});
    xml.SaveBackground = false;
    const QStringList out = linesOf(xml.SaveToBytes());
    const qsizetype first = out.indexOf(QStringLiteral("<para name=\"Center\" align=\"center\">"));
    ASSERT_GE(first, 0);
    for (std::size_t i = 0; i < std::size(positions); ++i)
        EXPECT_EQ(out.value(first + 1 + qsizetype(i)), QStringLiteral("<tab position=\"%1\" />").arg(positions[i]));
}

TEST_F(RichXmlWriter, ParagraphPositionsAndDefaults)
{
    doc.addText(QStringLiteral("a"), 0, 1);
    auto *continued = doc.addText(QStringLiteral("b"), 0, -1);
    continued->ParaNo = 0; // a stale style on a continuing item is not written
    auto *line = doc.addText(QStringLiteral("c"), 2, 1);
    line->BR = true;
    line->PageBreakBefore = true;
    line->Checkpoint = RichCheckpoint{QStringLiteral("cp"), QString(), 4, false};
    add(doc, std::make_unique<RichBreakItem>())->Color = clRed;
    useProblemSettings(xml);
    xml.UseStyleNames = false;
    xml.DefaultStyleNo = 2;
    xml.DefaultParaNo = 1;
    xml.DefaultBreakColor = clRed;
    xml.DefaultVAlign = RichVAlign::Middle;
    EXPECT_EQ(linesOf(xml.SaveToBytes()).mid(2), QStringList({
        QStringLiteral("<document stringtags=\"0\">"),
        QStringLiteral("<default textstyleno=\"2\" parastyleno=\"1\" valign=\"middle\" breakcolor=\"clRed\" />"),
        QStringLiteral("<text textstyleno=\"0\">a</text>"),
        QStringLiteral("<text textstyleno=\"0\" br=\"0\">b</text>"),
        QStringLiteral("<pagebreak />"),
        QStringLiteral("<text newpara=\"0\">c</text>"),
        QStringLiteral("<check tagnumber=\"4\" vis=\"0\">cp</check>"),
        QStringLiteral("<break parastyleno=\"0\" />"),
        QStringLiteral("</document>"),
        QStringLiteral("</rvxml>"),
    }));
}

TEST_F(RichXmlWriter, ControlsAlwaysCarryTheirTextStyle)
{
    auto *c = add(doc, std::make_unique<TZynRVControlItemInfo>(0, RichVAlign::Middle, std::make_unique<TestControl>()));
    c->Text = QStringLiteral("S1.output");
    c->DeleteProtect = true;
    c->VShift = -3;
    c->Spacing = 0;
    auto *plain = add(doc, std::make_unique<RichControlItem>());
    plain->Control = std::make_unique<TestControl>();
    plain->Text = QStringLiteral("p");
    useProblemSettings(xml);
    EXPECT_EQ(linesOf(xml.SaveToBytes()).mid(3, 2),
              QStringList({QStringLiteral("<control deleteprotect=\"1\" valign=\"middle\" vshift=\"-3\" spacing=\"0\" "
                                          "textstyle=\"Normal\" class=\"TTestControl\">S1.output</control>"),
                           // Without a save hook only the class is told; nothing is streamed.
                           QStringLiteral("<control spacing=\"1\" class=\"TTestControl\">p</control>")}));
}

TEST_F(RichXmlWriter, TablesWriteEveryPositionAndTheirAttributesInOrder)
{
    auto table = std::make_unique<RichTableItem>(2, 2);
    table->cell(0, 0)->addText(QStringLiteral("x"), 0, 0);
    table->cell(0, 1)->addText(QStringLiteral("y"), 0, 0);
    ASSERT_TRUE(table->mergeCells(0, 0, 2, 1));
    table->Color = clRed;
    table->BorderWidth = 1;
    table->CellPadding = 3;
    table->HideGridLines = true;
    table->AllowEditing = false;
    table->TextColSeparator = QStringLiteral("\t");
    table->row(1).VAlign = RichCellVAlign::Bottom;
    RichTableCell *cell = table->cell(1, 0);
    cell->VAlign = RichCellVAlign::Middle;
    cell->Color = clBlue;
    cell->VisibleBorders.Bottom = false;
    cell->BestWidth = 50;
    doc.append(std::move(table));
    useProblemSettings(xml);
    EXPECT_EQ(linesOf(xml.SaveToBytes()).mid(3, 12), QStringList({
        QStringLiteral("<table rows=\"2\" cols=\"2\" borderwidth=\"1\" cellpadding=\"3\" color=\"clRed\" editing=\"0\" "
                       "hidegridlines=\"1\" textsavecolsep=\"&#9;\">"),
        QStringLiteral("<row>"),
        QStringLiteral("<cell colspan=\"2\">"),
        QStringLiteral("<text>x</text>"),
        QStringLiteral("<text>y</text>"),
        QStringLiteral("</cell>"),
        QStringLiteral("<cell />"),
        QStringLiteral("</row>"),
        QStringLiteral("<row valign=\"bottom\">"),
        QStringLiteral("<cell width=\"50\" color=\"clBlue\" valign=\"middle\" bottombordervisible=\"0\" />"),
        QStringLiteral("<cell />"),
        QStringLiteral("</row>"),
    }));
}

TEST_F(RichXmlWriter, BulletsShareTheirPictures)
{
    useProblemSettings(xml);
    doc.addText(QStringLiteral("none"), 0, 0);
    EXPECT_FALSE(xml.SaveToString().contains(QStringLiteral("<bullets")));

    auto list = std::make_shared<RichImageList>(3, 3);
    list->addMaskedByCorner(testImage(3, 3));
    list->addMaskedByCorner(testImage(3, 3).mirrored());
    for (int index : {1, 0, 1}) {
        auto bullet = std::make_unique<RichBulletItem>();
        bullet->ImageList = list;
        bullet->ImageIndex = index;
        doc.append(std::move(bullet));
    }
    auto table = std::make_unique<RichTableItem>(1, 1);
    auto inCell = std::make_unique<RichBulletItem>();
    inCell->ImageList = list;
    inCell->ImageIndex = 0;
    table->cell(0, 0)->append(std::move(inCell));
    doc.append(std::move(table));

    const QStringList out = linesOf(xml.SaveToBytes());
    ASSERT_EQ(out[2], QStringLiteral("<bullets>"));
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("<img>424D")));
    EXPECT_TRUE(out[4].startsWith(QStringLiteral("<img>424D")));
    EXPECT_EQ(out[5], QStringLiteral("</bullets>"));
    EXPECT_EQ(out.filter(QStringLiteral("<bullet ")), QStringList({
        QStringLiteral("<bullet spacing=\"1\" img=\"0\" />"), QStringLiteral("<bullet spacing=\"1\" img=\"1\" />"),
        QStringLiteral("<bullet spacing=\"1\" img=\"0\" />"), QStringLiteral("<bullet spacing=\"1\" img=\"1\" />")}));

    // Read back, the bullets show the same pictures.
    RichDocument back(sheet);
    TRichViewXML reader;
    useProblemSettings(reader);
    reader.RichView = &back;
    reader.LoadFromBytes(xml.SaveToBytes());
    ASSERT_EQ(back.count(), 5);
    auto *b = dynamic_cast<RichBulletItem *>(back.item(1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ImageList->bitmap(0), list->bitmap(1));
}

TEST_F(RichXmlWriter, PicturesMarkersAndTabs)
{
    auto picture = std::make_unique<RichPictureItem>();
    picture->Picture = RichPicture::fromImage(testImage());
    picture->Text = QStringLiteral("logo");
    picture->MinHeightOnPage = 12;
    picture->NoHTMLImageSize = true;
    picture->Transparent = true;
    picture->TransparentMode = RichTransparentMode::Fixed;
    picture->TransparentColor = clWhite;
    doc.append(std::move(picture));
    auto marker = std::make_unique<RichMarkerItem>();
    marker->ListNo = 0;
    marker->Level = 1;
    marker->StartFrom = 3;
    marker->Reset = true;
    doc.append(std::move(marker));
    add(doc, std::make_unique<RichMarkerItem>())->SameAsPrev = true;
    add(doc, std::make_unique<RichTabItem>())->TextStyleNo = 1;
    useProblemSettings(xml);
    const QStringList out = linesOf(xml.SaveToBytes());
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("<image spacing=\"1\" minheighonpage=\"12\" htmlimagesize=\"0\" "
                                                 "transparent=\"1\" transparentmode=\"fixed\" transparentcolor=\"clWhite\" "
                                                 "class=\"TBitmap\" img=\"424D")))
        << out[3].toStdString();
    EXPECT_TRUE(out[3].endsWith(QStringLiteral("\">logo</image>")));
    EXPECT_EQ(out[4], QStringLiteral("<marker style=\"Bullets\" level=\"1\" start=\"3\" usestart=\"1\" />"));
    EXPECT_EQ(out[5], QStringLiteral("<marker br=\"0\" styleno=\"-1\" />"));
    EXPECT_EQ(out[6], QStringLiteral("<tab textstyle=\"Bold\" />"));
}

TEST_F(RichXmlWriter, PicturesSavedToFilesStayInTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto picture = std::make_unique<RichPictureItem>();
    picture->Picture = RichPicture::fromImage(testImage());
    picture->Text = QStringLiteral("../../evil");
    doc.append(std::move(picture));
    auto second = std::make_unique<RichPictureItem>();
    second->Picture = RichPicture::fromImage(testImage());
    doc.append(std::move(second));
    useProblemSettings(xml);
    xml.SaveImgToFiles = true;
    xml.BaseFilePath = dir.path();
    QFile taken(dir.filePath(QStringLiteral("Image1.bmp")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const QString out = xml.SaveToString();
    EXPECT_TRUE(out.contains(QStringLiteral("imgsource=\"evil1.bmp\">../../evil</image>"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("imgsource=\"Image2.bmp\" />")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("evil1.bmp"))));

    RichDocument back(sheet);
    TRichViewXML reader;
    useProblemSettings(reader);
    reader.RichView = &back;
    reader.BaseFilePath = dir.path();
    reader.LoadFromString(out);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(dynamic_cast<RichPictureItem *>(back.item(1))->Picture.image().pixel(1, 1), qRgb(200, 100, 50));

    xml.BaseFilePath.clear();
    EXPECT_THROW(xml.SaveToBytes(), ERichViewXMLError);
}

TEST_F(RichXmlWriter, UnknownItemsWithoutHookOrNameAreLeftOut)
{
    doc.addText(QStringLiteral("a"), 0, 0);
    auto symbol = std::make_unique<TestSymbolItem>();
    symbol->Checkpoint = RichCheckpoint{QStringLiteral("lost with its item"), {}, 0, true};
    symbol->PageBreakBefore = true;
    doc.append(std::move(symbol));
    useProblemSettings(xml);
    const QStringList without = linesOf(xml.SaveToBytes());
    xml.OnUnknownItem = [](const RichItemList &, int, const RichItem &, TXMLTag &) {};
    EXPECT_EQ(linesOf(xml.SaveToBytes()), without);
    EXPECT_EQ(without.mid(3, 2), QStringList({QStringLiteral("<text>a</text>"), QStringLiteral("</document>")}));
}

TEST_F(RichXmlWriter, MetaTabsAndPrint)
{
    RichPrintSettings print;
    print.MirrorMargins = true;
    xml.RVPrint = &print;
    xml.SavePrint = true;
    xml.SaveStyles = false;
    xml.SaveBackground = false;
    xml.WantTabs = true;
    TXMLTag *author = xml.Meta().Items.Add(QStringLiteral("author"), &xml.Meta(), xml.Meta().Tree);
    author->Text = QStringLiteral("me");
    doc.addText(QStringLiteral("t"), 0, 0);
    EXPECT_EQ(linesOf(xml.SaveToBytes()).mid(1), QStringList({
        QStringLiteral("<rvxml>"),
        QStringLiteral("\t<meta>"),
        QStringLiteral("\t\t<author>me</author>"),
        QStringLiteral("\t</meta>"),
        QStringLiteral("\t<print leftmargin=\"20\" topmargin=\"20\" rightmargin=\"20\" bottommargin=\"20\" "
                       "headermarginy=\"10\" footermarginy=\"10\" mirrormargins=\"1\" previewcorrect=\"1\" printback=\"1\" />"),
        QStringLiteral("\t<document stringtags=\"0\">"),
        QStringLiteral("\t\t<text>t</text>"),
        QStringLiteral("\t</document>"),
        QStringLiteral("</rvxml>"),
    }));
}

} // namespace

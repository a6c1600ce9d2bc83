#include "RichTextTestSupport.h"

#include "engine/RVXMLBase.h"
#include "engine/ZynRVSymbolItemInfo.h"
#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/RichItemKinds.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The fake font: a size s measures ascent s, descent s div 4, internal
// leading s div 5, every character s div 2 wide.
FakeFontMetrics &fake()
{
    static FakeFontMetrics metrics;
    return metrics;
}

TZynRVSymbolItemInfo *addSymbol(RichItemList &list, const QString &markup, int textStyle = 0)
{
    return static_cast<TZynRVSymbolItemInfo *>(
        list.append(std::make_unique<TZynRVSymbolItemInfo>(markup, textStyle)));
}

void useSymbolHooks(TRichViewXML &xml)
{
    xml.OnUnknownTag = [](const TXMLTag &node, RichItemList &data, int, QString &text) -> std::unique_ptr<RichItem> {
        return TZynRVSymbolItemInfo::ReadXmlTag(node, data, text);
    };
    xml.OnUnknownItem = [](const RichItemList &data, int, const RichItem &item, TXMLTag &node) {
        TZynRVSymbolItemInfo::WriteXmlTag(data, item, node);
    };
}

bool near(const QColor &c, const QColor &want)
{
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40
        && std::abs(c.blue() - want.blue()) < 40;
}

TEST(ZynRVSymbolItemInfoLinks, FollowTheJumpFlagOfTheTextStyle)
{
    auto sheet = std::make_shared<RichStyleSheet>();
    RichTextStyle link;
    link.Jump = true;
    sheet->TextStyles.push_back(link);
    RichDocument doc(sheet);
    auto *item = static_cast<TZynRVSymbolItemInfo *>(
        doc.append(std::make_unique<TZynRVSymbolItemInfo>(QStringLiteral("x"), 1)));
    EXPECT_TRUE(item->isJump());
    item->SetTextStyleNo(0);
    EXPECT_FALSE(item->isJump());
    item->SetTextStyleNo(7); // not in the sheet
    EXPECT_FALSE(item->isJump());
}

} // namespace

TEST(ZynRVSymbolItemInfo, MeasuresInTheFontOfItsTextStyle)
{
    auto sheet = makeTestSheet();
    RichTextStyle big;
    big.StyleName = QStringLiteral("Big");
    big.Size = 24;
    sheet->TextStyles.push_back(big);
    RichDocument doc(sheet);
    // "Red" is 12 points: "x" stands 12 - 2 above the baseline, 6 wide; the
    // equation keeps its font's descent (3) below.
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("x"), 2);
    EXPECT_EQ(item->styleNo(), -300);
    EXPECT_EQ(item->measure(fake()), (RichItemSize{6, 13, 3}));
    EXPECT_EQ(item->Document()->GetFont().Color, clRed);
    EXPECT_TRUE(item->Document()->GetFont().IsBold());
    item->SetTextStyleNo(4);
    EXPECT_EQ(item->measure(fake()), (RichItemSize{12, 26, 6}));
    EXPECT_EQ(item->Width(), 12);
    EXPECT_EQ(item->Height(), 26);
    EXPECT_EQ(item->Descent(), 6);
    // A number the sheet does not hold falls back to style 0 (10 points).
    item->SetTextStyleNo(99);
    EXPECT_EQ(item->measure(fake()), (RichItemSize{5, 10, 2}));

    // A fraction is measured as the equation lays it out.
    TZynRVSymbolItemInfo *fraction = addSymbol(doc, QStringLiteral("@DIV{1;2}"), 4);
    TKivEqDocument reference;
    reference.SetFontMetricsSource(&fake());
    reference.SetFont(Font(QStringLiteral("Arial"), 24));
    reference.SetText(QStringLiteral("@DIV{1;2}"));
    EXPECT_EQ(fraction->measure(fake()), (RichItemSize{reference.GetWidth(), reference.GetHeight(),
                                                        reference.GetDescent()}));
}

TEST(ZynRVSymbolItemInfo, MarkupAndItsDocument)
{
    RichDocument doc(makeTestSheet());
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("&alpha;"));
    const TKivEqDocument *first = item->Document();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(item->Text, QStringLiteral("&alpha;"));
    // The same markup keeps the document; another one reads it anew.
    item->SetText(QStringLiteral("&alpha;"));
    EXPECT_EQ(item->Document(), first);
    item->SetText(QStringLiteral("x@Sup{2}"));
    EXPECT_EQ(item->Document()->GetText(), QStringLiteral("x@Sup{2}"));
    EXPECT_EQ(item->Text, QStringLiteral("x@Sup{2}"));

    // Markup the equation reader refuses shows "!!ERROR"; the item keeps it.
    item->SetText(QStringLiteral("@DIV{1;"));
    EXPECT_EQ(item->GetText(), QStringLiteral("@DIV{1;"));
    EXPECT_EQ(item->Document()->GetText(), QStringLiteral("!!ERROR"));
    EXPECT_GT(item->measure(fake()).Width, 0);

    // A copy carries markup and text style and reads its own document.
    item->SetTextStyleNo(2);
    auto copy = item->clone();
    auto *symbolCopy = dynamic_cast<TZynRVSymbolItemInfo *>(copy.get());
    ASSERT_NE(symbolCopy, nullptr);
    EXPECT_EQ(symbolCopy->GetText(), QStringLiteral("@DIV{1;"));
    EXPECT_EQ(symbolCopy->GetTextStyleNo(), 2);
    auto *placed = static_cast<TZynRVSymbolItemInfo *>(doc.append(std::move(copy)));
    EXPECT_NE(placed->Document(), item->Document());
    EXPECT_EQ(placed->measure(fake()), item->measure(fake()));

    // The kind is made again from its number once registered.
    TZynRVSymbolItemInfo::Register();
    EXPECT_NE(dynamic_cast<TZynRVSymbolItemInfo *>(RichItemKinds::create(-300).get()), nullptr);
    EXPECT_EQ(RichItemKinds::kindName(-300), QStringLiteral("TZynRVSymbolItemInfo"));

    // Its text style counts as used and follows renumbering.
    RichStyleUsage usage;
    usage.Text.assign(4, false);
    item->markStylesInUse(usage);
    EXPECT_TRUE(usage.Text[2]);
    RichStyleRenumbering renumbering;
    renumbering.Text = {0, 1, -1, 2};
    item->renumberStyles(renumbering);
    EXPECT_EQ(item->GetTextStyleNo(), 0);
}

TEST(ZynRVSymbolItemInfo, RoundTripThroughRichTextXml)
{
    auto sheet = makeTestSheet();
    RichDocument doc(sheet);
    doc.addText(QStringLiteral("Area "), 0, 0);
    TZynRVSymbolItemInfo *fraction = addSymbol(doc, QStringLiteral("@DIV{1;2}&pi;r@Sup{2}"), 2);
    fraction->SameAsPrev = true;
    TZynRVSymbolItemInfo *broken = addSymbol(doc, QStringLiteral("@RT{x"));
    broken->SameAsPrev = true;

    TRichViewXML writer;
    writer.RichView = &doc;
    useProblemSettings(writer);
    useSymbolHooks(writer);
    const QString saved = writer.SaveToString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<zynsym br=\"0\" textstyle=\"Red\">@DIV{1;2}&amp;pi;r@Sup{2}</zynsym>")))
        << saved.toStdString();
    // Style 0 is not named; broken markup is written back as it was.
    EXPECT_TRUE(saved.contains(QStringLiteral("<zynsym br=\"0\">@RT{x</zynsym>"))) << saved.toStdString();

    RichDocument loaded(makeTestSheet());
    TRichViewXML reader;
    reader.RichView = &loaded;
    useProblemSettings(reader);
    useSymbolHooks(reader);
    reader.LoadFromString(saved);
    ASSERT_EQ(loaded.count(), 3);
    auto *first = dynamic_cast<TZynRVSymbolItemInfo *>(loaded.item(1));
    auto *second = dynamic_cast<TZynRVSymbolItemInfo *>(loaded.item(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetText(), fraction->GetText());
    EXPECT_EQ(first->GetTextStyleNo(), 2);
    EXPECT_TRUE(first->SameAsPrev);
    EXPECT_EQ(first->measure(fake()), fraction->measure(fake()));
    EXPECT_EQ(second->GetText(), QStringLiteral("@RT{x"));
    EXPECT_EQ(second->GetTextStyleNo(), 0);
    EXPECT_EQ(second->Document()->GetText(), QStringLiteral("!!ERROR"));
    // Written again, the document is the same.
    TRichViewXML again;
    again.RichView = &loaded;
    useProblemSettings(again);
    useSymbolHooks(again);
    EXPECT_EQ(again.SaveToString(), saved);
}

TEST(ZynRVSymbolItemInfo, ReadingTheElement)
{
    RichDocument doc(makeTestSheet());
    TRichViewXML xml;
    xml.RichView = &doc;
    useProblemSettings(xml);
    useSymbolHooks(xml);
    // Element names and style names ignore case; an unknown style name, an
    // empty element and other elements give no symbol of that style.
    xml.LoadFromString(QStringLiteral("<rvxml><document><ZYNSYM textstyle=\"bold\">x</ZYNSYM>"
                                      "<zynsym textstyle=\"Nope\">y</zynsym><zynsym></zynsym>"
                                      "<other>z</other></document></rvxml>"));
    ASSERT_EQ(doc.count(), 2);
    auto *first = dynamic_cast<TZynRVSymbolItemInfo *>(doc.item(0));
    auto *second = dynamic_cast<TZynRVSymbolItemInfo *>(doc.item(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTextStyleNo(), 1);
    EXPECT_EQ(second->GetText(), QStringLiteral("y"));
    EXPECT_EQ(second->GetTextStyleNo(), 0);
}

TEST(ZynRVSymbolItemInfo, DrawsAtItsPlaceSelectedOrNot)
{
    auto sheet = makeTestSheet();
    sheet->TextStyles[0].FontName = QStringLiteral("Times New Roman");
    sheet->TextStyles[0].Size = 20;
    sheet->TextStyles[0].Color = clBlack;
    sheet->SelColor = clBlue;
    sheet->SelTextColor = clYellow;
    RichDocument doc(sheet);
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("@DIV{1;2}"));
    const RichItemSize size = item->measure(screenFontMetrics());
    ASSERT_GT(size.Width, 0);

    QImage image(size.Width + 40, size.Height + 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Canvas canvas(painter);
        canvas.SetBrushStyle(BrushStyle::Clear);
        item->draw(canvas, 20, 20, false);
        EXPECT_EQ(canvas.Origin(), QPoint(0, 0));
    }
    const QRect place(20, 20, size.Width, size.Height);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 160)
                ++(place.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // Selected: the selection background, the text in the selection colour,
    // and afterwards the style's colour again.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Canvas canvas(painter);
        item->draw(canvas, 20, 20, true);
    }
    EXPECT_EQ(image.pixelColor(place.topLeft()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(place.bottomRight()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(place.bottomRight() + QPoint(1, 1)), QColor(Qt::white));
    int yellow = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            yellow += near(image.pixelColor(x, y), QColor(Qt::yellow)) ? 1 : 0;
    EXPECT_GT(yellow, 10);
    EXPECT_EQ(item->Document()->GetFont().Color, clBlack);
    EXPECT_EQ(item->measure(screenFontMetrics()), size);
}

TEST(ZynRVSymbolItemInfo, ACanvasOfAnotherResolutionLaysItOutAgain)
{
    RichDocument doc(makeTestSheet());
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("@DIV{1;2}"));
    const RichItemSize screen = item->measure(screenFontMetrics());
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    Canvas canvas(painter);
    Font printerFont = canvas.GetFont();
    printerFont.PixelsPerInch = 600;
    canvas.SetFont(printerFont);
    item->draw(canvas, 0, 0, false);
    // The same point size at 600 pixels per inch: six and a quarter times
    // as large, give or take the rounding of glyph metrics.
    EXPECT_EQ(item->Document()->GetFont().PixelsPerInch, 600);
    EXPECT_EQ(item->Document()->GetFont().Size, 10);
    EXPECT_GT(item->Width(), 5 * screen.Width);
    EXPECT_LT(item->Width(), 8 * screen.Width);
    // Formatting lines for the screen again measures in screen pixels.
    EXPECT_EQ(item->measure(screenFontMetrics()), screen);
    EXPECT_EQ(item->Document()->GetFont().PixelsPerInch, 96);
}

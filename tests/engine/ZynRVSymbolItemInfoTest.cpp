#include "RichTextTestSupport.h"

#include "engine/ZynRVSymbolItemInfo.h"
#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/RichItemKinds.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Text styles: 0 Normal (10 pt), 1 Twelve (12 pt), 2 Big (24 pt, red), 3 Link (jump).
std::shared_ptr<RichStyleSheet> symbolSheet()
{
    auto sheet = std::make_shared<RichStyleSheet>();
    sheet->TextStyles[0].StyleName = QStringLiteral("Normal");
    RichTextStyle twelve;
    twelve.StyleName = QStringLiteral("Twelve");
    twelve.FontName = QStringLiteral("Times New Roman");
    twelve.Size = 12;
    RichTextStyle big = twelve;
    big.StyleName = QStringLiteral("Big");
    big.Size = 24;
    big.Color = clRed;
    RichTextStyle link;
    link.StyleName = QStringLiteral("Link");
    link.Jump = true;
    sheet->TextStyles.push_back(twelve);
    sheet->TextStyles.push_back(big);
    sheet->TextStyles.push_back(link);
    return sheet;
}

TZynRVSymbolItemInfo *addSymbol(RichDocument &doc, const QString &markup, int style)
{
    return static_cast<TZynRVSymbolItemInfo *>(doc.append(std::make_unique<TZynRVSymbolItemInfo>(markup, style)));
}

// The size of markup laid out on its own in a font.
RichItemSize reference(const QString &markup, const Font &font, FontMetrics &metrics)
{
    TKivEqDocument doc;
    doc.SetFontMetricsSource(&metrics);
    doc.SetInterpretFunctions(true);
    doc.SetText(markup);
    doc.SetFont(font);
    doc.EnsureLayout();
    return {doc.GetWidth(), doc.GetHeight(), doc.GetDescent()};
}

TEST(ZynRVSymbolItemInfo, MeasuresItsEquationInTheFontOfItsTextStyle)
{
    RichDocument doc(symbolSheet());
    FakeFontMetrics metrics;
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("&alpha;"), 1);
    EXPECT_EQ(item->styleNo(), -300);
    EXPECT_EQ(item->VAlign, RichVAlign::Baseline);
    const RichItemSize twelve = item->measure(metrics);
    EXPECT_EQ(twelve, reference(QStringLiteral("&alpha;"), Font(QStringLiteral("Times New Roman"), 12), metrics));
    EXPECT_GT(twelve.Width, 0);

    item->SetTextStyleNo(2);
    const RichItemSize big = item->measure(metrics);
    EXPECT_GT(big.Height, twelve.Height);
    EXPECT_EQ(item->Document().GetFont().Color, clRed);
    // Outside a view the item measures with the screen's fonts, and larger
    // styles still make it larger.
    item->SetTextStyleNo(1);
    const int screenTwelve = item->GetHeight();
    item->SetTextStyleNo(2);
    EXPECT_GT(item->GetHeight(), screenTwelve);
}

TEST(ZynRVSymbolItemInfo, TheSameMarkupKeepsTheDocumentAnotherRebuildsIt)
{
    RichDocument doc(symbolSheet());
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("x"), 0);
    TKivEqDocument *first = &item->Document();
    item->SetText(QStringLiteral("x"));
    EXPECT_EQ(&item->Document(), first);
    item->SetText(QStringLiteral("x+1"));
    EXPECT_EQ(item->GetText(), QStringLiteral("x+1"));
    EXPECT_EQ(item->Document().LastText(), QStringLiteral("x+1"));
}

TEST(ZynRVSymbolItemInfo, BrokenMarkupShowsAnErrorAndIsKept)
{
    RichDocument doc(symbolSheet());
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("@SUPx"), 0);
    EXPECT_EQ(item->GetText(), QStringLiteral("@SUPx"));
    EXPECT_EQ(item->Document().LastText(), QStringLiteral("!!ERROR"));
    EXPECT_GT(item->GetWidth(), 0);
}

TEST(ZynRVSymbolItemInfo, StyleNumbersBeyondTheSheetUseTheFirstStyle)
{
    RichDocument doc(symbolSheet());
    FakeFontMetrics metrics;
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("&alpha;"), 42);
    EXPECT_EQ(item->measure(metrics), reference(QStringLiteral("&alpha;"), Font(QStringLiteral("Arial"), 10), metrics));
    EXPECT_FALSE(item->isJump());
    item->SetTextStyleNo(3);
    EXPECT_TRUE(item->isJump());
}

TEST(ZynRVSymbolItemInfo, SelectedSymbolsUseTheSelectionColoursAndGetTheirOwnBack)
{
    auto sheet = symbolSheet();
    sheet->SelColor = clLime;
    sheet->SelTextColor = clBlue;
    RichDocument doc(sheet);
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("x"), 2);
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas(painter);
    item->draw(canvas, 10, 20, true);
    // The whole box is filled first; the letter itself may cover its middle.
    EXPECT_EQ(QColor(image.pixel(10, 20)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(10 + item->GetWidth() - 1, 20 + item->GetHeight() - 1)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(10 + item->GetWidth() + 1, 20)), QColor(Qt::white));
    EXPECT_EQ(item->Document().GetFont().Color, clRed);
    EXPECT_EQ(canvas.Origin(), QPoint(0, 0));

    image.fill(Qt::white);
    item->draw(canvas, 10, 20, false);
    EXPECT_EQ(QColor(image.pixel(10, 20)), QColor(Qt::white));
}

TEST(ZynRVSymbolItemInfo, APrinterCanvasLaysTheEquationOutForItsResolution)
{
    RichDocument doc(symbolSheet());
    FakeFontMetrics metrics;
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("&alpha;"), 1);
    const RichItemSize screen = item->measure(metrics);
    QImage image(400, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    Canvas canvas(painter, metrics);
    Font printerFont = canvas.GetFont();
    printerFont.PixelsPerInch = 600;
    canvas.SetFont(printerFont);
    item->draw(canvas, 0, 0, false);
    EXPECT_EQ(item->Document().GetFont().PixelsPerInch, 600);
    EXPECT_EQ(item->Document().GetFont().Size, 12);
    // Its size in a line of text stays in screen pixels.
    EXPECT_EQ(item->measure(metrics), screen);
}

TEST(ZynRVSymbolItemInfo, CopiesHaveTheirOwnEquation)
{
    RichDocument doc(symbolSheet());
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("x+1"), 2);
    auto copy = item->clone();
    auto *symbol = dynamic_cast<TZynRVSymbolItemInfo *>(copy.get());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetText(), QStringLiteral("x+1"));
    EXPECT_EQ(symbol->GetTextStyleNo(), 2);
    EXPECT_NE(&symbol->Document(), &item->Document());
    EXPECT_EQ(symbol->Document().LastText(), QStringLiteral("x+1"));
}

TEST(ZynRVSymbolItemInfo, FollowsItsStyleWhenStylesAreRenumbered)
{
    auto sheet = symbolSheet();
    sheet->TextStyles[1].Standard = false; // unused, removed
    RichDocument doc(sheet);
    TZynRVSymbolItemInfo *item = addSymbol(doc, QStringLiteral("x"), 2);
    doc.deleteUnusedStyles();
    EXPECT_EQ(item->GetTextStyleNo(), 1);
    EXPECT_EQ(sheet->TextStyles[1].StyleName, QStringLiteral("Big"));
    EXPECT_EQ(item->Document().GetFont().Size, 24);
}

TEST(ZynRVSymbolItemInfo, RegistersItsKind)
{
    TZynRVSymbolItemInfo::Register();
    auto item = RichItemKinds::create(-300);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(dynamic_cast<TZynRVSymbolItemInfo *>(item.get()), nullptr);
}

} // namespace

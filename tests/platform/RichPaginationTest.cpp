// Cutting rich text into page slices, measured with the fixed fake font
// (every 10-point line is 12 pixels high).
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichPagination.h"
#include "platform/RichPictureItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"
#include "platform/RichWidgetControl.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class RichPaginationTest : public ::testing::Test {
protected:
    RichPaginationTest()
    {
        auto &p = doc.Properties;
        p.LeftMargin = p.RightMargin = 0;
        p.TopMargin = p.BottomMargin = 4;
    }
    void addLines(int n, int paraNo = 0)
    {
        for (int i = 0; i < n; ++i)
            doc.addText(QStringLiteral("line %1").arg(i), 0, paraNo);
    }
    int addPara(const RichParaStyle &style)
    {
        sheet->ParaStyles.push_back(style);
        return int(sheet->ParaStyles.size()) - 1;
    }
    std::vector<int> slices(int pageHeight, int width = 200)
    {
        pages.initialize(width);
        pages.paginate(pageHeight);
        std::vector<int> heights;
        for (int i = 0; i < pages.sliceCount(); ++i)
            heights.push_back(pages.sliceHeight(i));
        return heights;
    }

    std::shared_ptr<RichStyleSheet> sheet = std::make_shared<RichStyleSheet>();
    RichDocument doc{sheet};
    FakeFontMetrics metrics;
    RichPagination pages{doc, metrics};
};

TEST_F(RichPaginationTest, LongDocumentsAreCutBetweenLines)
{
    addLines(30); // 4 + 360 + 4 pixels
    EXPECT_EQ(slices(100), (std::vector<int>{100, 96, 96, 76}));
    // Every cut lies on a line boundary, and the slices cover the document.
    const RichListLayout &root = *pages.formatted().Root;
    for (int i = 1; i < pages.sliceCount(); ++i) {
        const int cut = pages.sliceTop(i);
        EXPECT_EQ(pages.sliceBottom(i - 1), cut);
        EXPECT_TRUE(std::any_of(root.Lines.begin(), root.Lines.end(),
                                [&](const RichLine &line) { return line.Top == cut; }))
            << cut;
    }
    EXPECT_EQ(pages.sliceBottom(pages.sliceCount() - 1), pages.formatted().Height);
    EXPECT_TRUE(pages.isFinished());
    EXPECT_FALSE(pages.formatNextSlice(100));
}

TEST_F(RichPaginationTest, ShortAndEmptyDocumentsFitOneSlice)
{
    addLines(2);
    EXPECT_EQ(slices(100), (std::vector<int>{32}));
    doc.clear();
    EXPECT_EQ(slices(100), (std::vector<int>{8}));
}

TEST_F(RichPaginationTest, SlicesCanBeTakenBackAndAskedForWithOtherHeights)
{
    addLines(10);
    pages.initialize(200);
    ASSERT_TRUE(pages.formatNextSlice(50));
    EXPECT_EQ(pages.lastSliceHeight(), 40);
    pages.undoLastSlice();
    EXPECT_EQ(pages.sliceCount(), 0);
    ASSERT_TRUE(pages.formatNextSlice(100));
    EXPECT_EQ(pages.lastSliceHeight(), 100);
    // The document fits in 100 after its first slice when the rest is at
    // most 100 high.
    ASSERT_TRUE(pages.formatNextSlice(100));
    EXPECT_TRUE(pages.isFinished());
    EXPECT_EQ(pages.lastSliceHeight(), 28);
    pages.clearSlices();
    EXPECT_FALSE(pages.isFinished());
}

TEST_F(RichPaginationTest, KeepRulesAndPageBreaks)
{
    RichParaStyle together;
    together.KeepLinesTogether = true;
    RichParaStyle withNext;
    withNext.KeepWithNext = true;
    // Six one-line paragraphs (to y 76), then a four-line paragraph kept
    // together: it would cross 100, so it starts the second slice.
    addLines(6);
    doc.addText(QStringLiteral("a1"), 0, addPara(together));
    for (int i = 2; i <= 4; ++i)
        doc.addText(QStringLiteral("a%1").arg(i), 0, -1)->BR = true;
    for (int i = 7; i < 10; ++i)
        doc.item(i)->SameAsPrev = false;
    EXPECT_EQ(slices(100).front(), 76);

    // A heading kept with the next paragraph moves with it.
    doc.clear();
    addLines(7);                                 // to y 88
    doc.addText(QStringLiteral("heading"), 0, addPara(withNext)); // 88..100
    doc.addText(QStringLiteral("body"), 0, 0);   // 100..112
    EXPECT_EQ(slices(100).front(), 88);

    // A page break before an item.
    doc.clear();
    addLines(3);
    doc.item(2)->PageBreakBefore = true;
    EXPECT_EQ(slices(100), (std::vector<int>{28, 16}));
}

TEST_F(RichPaginationTest, TallItemsAreCutAndMergedRowsStayTogether)
{
    auto picture = std::make_unique<RichPictureItem>();
    picture->Width = 50;
    picture->Height = 250;
    doc.append(std::move(picture));
    // 4 + 252 (spacing 1 above and below) + 4
    EXPECT_EQ(slices(100), (std::vector<int>{100, 100, 60}));

    doc.clear();
    auto table = std::make_unique<RichTableItem>(4, 2);
    for (int r = 0; r < 4; ++r)
        table->cell(r, 1)->addText(QStringLiteral("x"), 0, 0);
    ASSERT_TRUE(table->mergeCells(1, 0, 1, 2)); // rows 1 and 2 joined
    doc.append(std::move(table));
    // Rows of 14 from y 6, 22, 38, 54 (2 apart); the table ends at 72.
    pages.initialize(200);
    ASSERT_TRUE(pages.formatNextSlice(50));
    // Rows 1 and 2 cannot part: the first slice ends before row 1.
    EXPECT_EQ(pages.sliceBottom(0), 22);
    pages.paginate(50);
    EXPECT_EQ(pages.sliceBottom(1), 54);
}

TEST_F(RichPaginationTest, DeviceResolutionScalesSlices)
{
    addLines(30);
    pages.initialize(400, 192);
    pages.paginate(200);
    EXPECT_EQ(pages.sliceCount(), 4);
    EXPECT_EQ(pages.sliceHeight(0), 200);
    EXPECT_EQ(pages.formatted().ClientWidth, 200);
}

TEST_F(RichPaginationTest, EachSliceDrawsOnlyItsPartOfTheDocument)
{
    RichParaStyle shaded;
    shaded.Background.Color = clYellow;
    const int yellow = addPara(shaded);
    addLines(8);           // 4 .. 100
    addLines(8, yellow);   // 100 .. 196
    pages.initialize(200);
    pages.paginate(100);
    ASSERT_GE(pages.sliceCount(), 2);
    QImage page(200, 150, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        pages.drawSlice(painter, 1, QPoint(0, 10));
    }
    // The second slice starts with the yellow paragraphs, drawn from y 10
    // to its height (96) and nothing below it.
    EXPECT_EQ(QColor(page.pixel(150, 12)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(page.pixel(150, 10 + 95)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(page.pixel(150, 10 + 97)), QColor(Qt::white));
    EXPECT_EQ(QColor(page.pixel(150, 5)), QColor(Qt::white));

    page.fill(Qt::white);
    {
        QPainter painter(&page);
        pages.drawSlice(painter, 0, QPoint(0, 0));
    }
    EXPECT_EQ(QColor(page.pixel(150, 50)), QColor(Qt::white));
}

TEST_F(RichPaginationTest, ControlsArePrintedAsPicturesOfTheirWidgets)
{
    auto *w = new QWidget;
    w->resize(30, 20);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::magenta);
    w->setPalette(p);
    auto item = std::make_unique<RichControlItem>();
    item->Control = std::make_unique<RichWidgetControl>(w);
    doc.append(std::move(item));
    pages.initialize(200, 192);
    pages.paginate(1000);
    QImage page(400, 200, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        pages.drawSlice(painter, 0, QPoint(0, 0));
    }
    // At twice the screen resolution: the control (1, 5)-(31, 25) lands at
    // (2, 10)-(62, 50).
    EXPECT_EQ(QColor(page.pixel(30, 30)), QColor(Qt::magenta));
    EXPECT_EQ(QColor(page.pixel(70, 30)), QColor(Qt::white));
}

} // namespace

/*
 * Exercises the rich text model: lists of items, tables whose cells are lists themselves, and the
 * style sheet they all refer to by number. Lists own their items, so the tests hand over unique
 * pointers and keep raw ones to look at the items afterwards. An item finds its sheet by way of
 * the list that holds it, through cell and table up to the document. Merging, copying and dropping
 * styles must therefore keep owners and style numbers in step throughout the nesting.
 */
#include "platform/RichBreakItem.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a real control, so that a control item has something to hold when it is copied.
class NullControl : public RichControl {
public:
    QString className() const override { return QStringLiteral("TNull"); }
    void applyFont(const RichTextStyle &) override {}
};

// Records when it is put into a list and which sheet it then reaches.
class ProbeItem : public RichTextItem {
public:
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    // Called again when the document's sheet is exchanged, so the last entry is the sheet now in
    // force.
    void inserted() override { Sheets.push_back(styleSheet()); }
    std::vector<RichStyleSheet *> Sheets;
};

// Items without text, such as breaks, would show as empty strings, so the count of entries is that
// of the items.
QStringList texts(const RichItemList &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->Text;
    return out;
}

TEST(RichDocument, AddsAndRemovesItems)
{
    RichDocument doc(std::make_shared<RichStyleSheet>());
    doc.addText(QStringLiteral("a"), 0, 0);
    // Paragraph -1 means to go on in the line of the item before.
    RichTextItem *b = doc.addText(QStringLiteral("b"), 0, -1);
    EXPECT_TRUE(b->SameAsPrev);
    doc.append(std::make_unique<RichBreakItem>());
    RichTextItem *c = doc.addText(QStringLiteral("c"), 0, -1);
    EXPECT_FALSE(c->SameAsPrev); // nothing continues a line after a break
    RichTextItem *empty = doc.addEmptyParagraph();
    EXPECT_TRUE(empty->Text.isEmpty());
    EXPECT_FALSE(empty->SameAsPrev);
    EXPECT_EQ(doc.count(), 5);
    EXPECT_EQ(b->owner(), &doc);

    // Takes a start and a count: b and the break go, leaving a, c and the empty paragraph.
    doc.deleteItems(1, 2);
    EXPECT_EQ(texts(doc), QStringList({QStringLiteral("a"), QStringLiteral("c"), QString()}));
    doc.deleteItems(2, 100); // what lies beyond the end is ignored
    // A start before the first item removes nothing; it is not moved up to 0.
    doc.deleteItems(-1, 1);
    doc.deleteItems(7, 1);
    EXPECT_EQ(texts(doc), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    // The caller now owns the item, which no longer points back to the list.
    const std::unique_ptr<RichItem> taken = doc.take(0);
    EXPECT_EQ(taken->owner(), nullptr);
    // One item is left, so position 5 is past the end; inserting throws where deleting just
    // ignores it.
    EXPECT_THROW(doc.insert(5, std::make_unique<RichTextItem>()), std::out_of_range);
    doc.clear();
    EXPECT_TRUE(doc.isEmpty());
}

TEST(RichDocument, ItemsInCellsReachTheSheetThroughTheirTable)
{
    auto sheet = std::make_shared<RichStyleSheet>();
    RichDocument doc(sheet);
    auto outer = std::make_unique<RichTableItem>(1, 1);
    auto inner = std::make_unique<RichTableItem>(1, 2);
    // The raw pointer stays good while the tables are moved about, since moving a unique pointer
    // leaves the object where it is.
    auto *probe = static_cast<ProbeItem *>(inner->cell(0, 1)->append(std::make_unique<ProbeItem>()));
    outer->cell(0, 0)->append(std::move(inner));
    // The tables are in no document yet, so the way up ends without a sheet.
    EXPECT_EQ(probe->styleSheet(), nullptr);
    doc.append(std::move(outer));
    EXPECT_EQ(probe->styleSheet(), sheet.get());
    EXPECT_EQ(probe->Sheets.back(), sheet.get());

    auto other = std::make_shared<RichStyleSheet>();
    doc.setStyleSheet(other);
    EXPECT_EQ(probe->styleSheet(), other.get());
    EXPECT_EQ(probe->Sheets.back(), other.get());
}

TEST(RichDocument, MergingCells)
{
    RichTableItem table(3, 3);
    // The texts go in out of order on purpose: the merged cell must take them row by row, whatever
    // the order they were added in.
    table.cell(0, 1)->addText(QStringLiteral("b"), 0, 0);
    table.cell(1, 1)->addText(QStringLiteral("e"), 0, 0);
    table.cell(0, 0)->addText(QStringLiteral("a"), 0, 0);
    // The arguments are row, column, column span and row span. Covered cells become null, so code
    // that walks a table must check each cell.
    ASSERT_TRUE(table.mergeCells(0, 0, 2, 2));
    EXPECT_EQ(texts(*table.cell(0, 0)), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e")}));
    EXPECT_EQ(table.cell(0, 0)->colSpan(), 2);
    EXPECT_EQ(table.cell(0, 0)->rowSpan(), 2);
    EXPECT_EQ(table.cell(1, 1), nullptr);
    // Refused: a covered start, a position off the table, a rectangle over a merged cell.
    EXPECT_FALSE(table.mergeCells(1, 1, 2, 1));
    EXPECT_FALSE(table.mergeCells(3, 0, 1, 1));
    RichTableItem other(3, 3);
    ASSERT_TRUE(other.mergeCells(1, 1, 2, 2));
    // Rows and columns 0 to 1 would cut into the merged cell at (1, 1). A refused merge must leave
    // the other cells as they were.
    EXPECT_FALSE(other.mergeCells(0, 0, 2, 2));
    EXPECT_NE(other.cell(0, 1), nullptr);
    // Spans are cut at the table's edge.
    RichTableItem small(2, 2);
    // From the last cell of a 2 by 2 table the span of 5 is cut to 1, and the call still succeeds.
    ASSERT_TRUE(small.mergeCells(1, 1, 5, 5));
    EXPECT_EQ(small.cell(1, 1)->colSpan(), 1);
    EXPECT_THROW(RichTableItem(0, 1), std::invalid_argument);
}

TEST(RichDocument, CopiesAreDeep)
{
    RichDocument doc(std::make_shared<RichStyleSheet>());
    auto table = std::make_unique<RichTableItem>(1, 2);
    table->cell(0, 0)->addText(QStringLiteral("in cell"), 0, 0);
    table->mergeCells(0, 0, 2, 1);
    table->Color = clRed;
    doc.append(std::move(table));
    auto control = std::make_unique<RichControlItem>();
    control->Control = std::make_unique<NullControl>();
    control->Text = QStringLiteral("c");
    doc.append(std::move(control));

    // Both documents share one sheet, so the style numbers in the copied items keep their meaning.
    RichDocument copy(doc.sharedStyleSheet());
    copy.appendCopies(doc);
    auto *t = static_cast<RichTableItem *>(copy.item(0));
    EXPECT_EQ(t->Color, clRed);
    EXPECT_EQ(t->cell(0, 0)->colSpan(), 2);
    EXPECT_EQ(t->cell(0, 1), nullptr);
    // The copied cell must point to the new table; pointing to the old one would dangle once that
    // is freed.
    EXPECT_EQ(t->cell(0, 0)->table(), t);
    EXPECT_EQ(t->cell(0, 0)->styleSheet(), doc.styleSheet());
    t->cell(0, 0)->item(0)->Text = QStringLiteral("changed");
    EXPECT_EQ(static_cast<RichTableItem *>(doc.item(0))->cell(0, 0)->item(0)->Text, QStringLiteral("in cell"));
    // The control itself is not copied, so a copied control item has a null Control and just keeps
    // its text.
    EXPECT_EQ(static_cast<RichControlItem *>(copy.item(1))->Control, nullptr);
    EXPECT_EQ(copy.item(1)->Text, QStringLiteral("c"));
}

TEST(RichDocument, MarksAndRenumbersTheStylesItUses)
{
    auto sheet = std::make_shared<RichStyleSheet>();
    // A new sheet already has one text and one paragraph style at 0, so T1 to T4 get the numbers 1
    // to 4. List styles start empty and get 0 to 3. Standard is cleared so that unused ones may be
    // deleted.
    for (int i = 1; i <= 4; ++i) {
        RichTextStyle t;
        t.StyleName = QStringLiteral("T%1").arg(i);
        t.Standard = false;
        sheet->TextStyles.push_back(t);
        RichParaStyle p;
        p.StyleName = QStringLiteral("P%1").arg(i);
        p.Standard = false;
        sheet->ParaStyles.push_back(p);
        RichListStyle l;
        l.Standard = false;
        sheet->ListStyles.push_back(l);
    }
    sheet->TextStyles[2].NextStyleNo = 4;
    // Being named as the next style does not keep a style: T1 is used by no item, so it goes and
    // this reference becomes -1.
    sheet->TextStyles[4].NextStyleNo = 1;
    RichDocument doc(sheet);
    doc.addText(QStringLiteral("x"), 2, 3);
    // T4 and the last list style are used just inside the cell, so both marking and renumbering
    // have to go down into tables.
    auto table = std::make_unique<RichTableItem>(1, 1);
    auto tab = std::make_unique<RichTabItem>();
    tab->TextStyleNo = 4;
    table->cell(0, 0)->append(std::move(tab));
    auto marker = std::make_unique<RichMarkerItem>();
    marker->ListNo = 3;
    table->cell(0, 0)->append(std::move(marker));
    doc.append(std::move(table));

    doc.deleteUnusedStyles();
    // Styles 0, T2 and T4 remain, so old number 2 becomes 1 and 4 becomes 2.
    ASSERT_EQ(sheet->TextStyles.size(), 3u);
    EXPECT_EQ(sheet->TextStyles[1].StyleName, QStringLiteral("T2"));
    EXPECT_EQ(sheet->TextStyles[1].NextStyleNo, 2); // T4's new number
    EXPECT_EQ(sheet->TextStyles[2].NextStyleNo, -1); // T1 is gone
    ASSERT_EQ(sheet->ParaStyles.size(), 2u);
    ASSERT_EQ(sheet->ListStyles.size(), 1u);
    EXPECT_EQ(static_cast<RichTextItem *>(doc.item(0))->TextStyleNo, 1);
    EXPECT_EQ(doc.item(0)->ParaNo, 1);
    auto *cell = static_cast<RichTableItem *>(doc.item(1))->cell(0, 0);
    EXPECT_EQ(static_cast<RichTabItem *>(cell->item(0))->TextStyleNo, 2);
    // List styles 0 to 2 are gone, so number 3 moves down to 0.
    EXPECT_EQ(static_cast<RichMarkerItem *>(cell->item(1))->ListNo, 0);
}

} // namespace

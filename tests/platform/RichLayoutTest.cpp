// Layout of rich text with the fixed fake font: a 10-point character is 5
// pixels wide, its line 12 pixels high with the baseline 10 below the top.
#include "platform/FontMetrics.h"
#include "platform/RichBreakItem.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichFormatter.h"
#include "platform/RichListNumbering.h"
#include "platform/RichMarkerItem.h"
#include "platform/RichPictureItem.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTabItem.h"
#include "platform/RichTableItem.h"
#include "platform/RichTextItem.h"
#include "platform/RichWidgetControl.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that knows where its text baseline is.
class BaselineWidget : public QWidget, public RichEmbeddedWidget {
public:
    // The descent is optional so that one class can stand for both cases: a number is the distance
    // of the text baseline above the widget's bottom edge, nullopt a widget that reports no
    // baseline.
    BaselineWidget(QSize size, std::optional<int> descent) : FDescent(descent) { resize(size); }
    std::optional<int> baselineDescent() const override { return FDescent; }

private:
    std::optional<int> FDescent;
};

// Each test fills `doc`, calls format() with a width and checks the geometry kept in `layout`.
// Expected numbers come from the fake font, so a 10-point text is as wide as 5 times its length
// and can be worked out by hand.
class RichLayoutTest : public ::testing::Test {
protected:
    RichLayoutTest()
    {
        auto &p = doc.Properties;
        // With all margins at 0 the expected positions count from the document's own corner, and
        // the width given to format() is the width of the text.
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 0;
    }

    // The returned number is the index of the style just added, ready to use as a ParaNo. Clearing
    // the document leaves the sheet alone, so a loop that calls this for every case gets a new,
    // higher number each time.
    int addPara(const RichParaStyle &style)
    {
        sheet->ParaStyles.push_back(style);
        return int(sheet->ParaStyles.size()) - 1;
    }
    int addTextStyle(const RichTextStyle &style)
    {
        sheet->TextStyles.push_back(style);
        return int(sheet->TextStyles.size()) - 1;
    }
    // Appends an item that continues the current line.
    template <typename T>
    T *inLine(std::unique_ptr<T> item)
    {
        item->SameAsPrev = true;
        // The last item is dereferenced without a check, so the document must already hold an
        // item. Taking over its ParaNo keeps the whole line in one paragraph style.
        item->ParaNo = doc.lastItem()->ParaNo;
        return static_cast<T *>(doc.append(std::move(item)));
    }
    RichTabItem *tab() { return inLine(std::make_unique<RichTabItem>()); }

    // The reference points into `layout`, which the fixture owns. It is good only until the next
    // format() call, so a test must finish with one result before it formats again at another
    // width.
    const RichListLayout &format(int width)
    {
        RichFormatter formatter(metrics, *sheet);
        // This assignment destroys the previous layout, and every line, box or table reference
        // taken from it dangles from here on.
        layout = formatter.formatDocument(doc, width);
        return *layout->Root;
    }

    // The text of each line, from its text boxes.
    static QStringList lineTexts(const RichListLayout &l)
    {
        QStringList lines;
        for (const RichLine &line : l.Lines) {
            QString text;
            // The boxes of all lines lie in one array, and a line is the slice that starts at
            // FirstBox and is BoxCount long.
            for (int i = line.FirstBox; i < line.FirstBox + line.BoxCount; ++i) {
                const RichBox &b = l.Boxes[std::size_t(i)];
                // Boxes of other kinds add nothing, so a line that holds only a break comes out as
                // an empty string. Text is cut from the source item by From and Length, which is
                // why trailing spaces show up in the expected lines.
                if (b.Kind == RichBoxKind::Text)
                    text += l.List->item(b.ItemNo)->Text.mid(b.From, b.Length);
            }
            lines << text;
        }
        return lines;
    }
    // Gives only the first box of an item; the later boxes of an item that was split or wrapped
    // have to be read from Boxes directly.
    static const RichBox &boxOf(const RichListLayout &l, int itemNo)
    {
        const RichBox *b = l.firstBoxOf(itemNo);
        EXPECT_NE(b, nullptr) << "item " << itemNo;
        // A missing box fails the test through EXPECT, which does not stop it. The static empty
        // box gives the caller something valid to read until the test ends.
        static const RichBox none;
        return b ? *b : none;
    }

    // The sheet must be declared before `doc`: members are initialised in the order of
    // declaration, and `doc` takes this pointer in its initialiser. Both share the one sheet, so
    // styles added later are seen by the document and the formatter.
    std::shared_ptr<RichStyleSheet> sheet = std::make_shared<RichStyleSheet>();
    RichDocument doc{sheet};
    FakeFontMetrics metrics;
    std::unique_ptr<RichFormattedDocument> layout;
};

TEST_F(RichLayoutTest, LinesBreakAfterSpacesAndOverlongWordsBetweenCharacters)
{
    struct Case {
        const char *text;
        int width;
        QStringList lines;
    };
    // At 45 the nine characters of "aaaa bbbb" fill the width exactly and the space after them is
    // not counted. At 44 they are one pixel too wide, so bbbb moves down; "bbbb cccc" is 45 wide
    // as well, which makes a third line.
    const Case cases[] = {
        {"aaaa bbbb cccc", 50, {"aaaa bbbb ", "cccc"}},
        {"aaaa bbbb cccc", 45, {"aaaa bbbb ", "cccc"}}, // the space after bbbb hangs
        {"aaaa bbbb cccc", 44, {"aaaa ", "bbbb ", "cccc"}},
        {"abcdefghijkl", 50, {"abcdefghij", "kl"}},
        {"xx abcdefghijkl", 50, {"xx ", "abcdefghij", "kl"}},
        {"abc", 2, {"a", "b", "c"}}, // at least one character per line
        {"", 50, {""}},
    };
    for (const Case &c : cases) {
        doc.clear();
        doc.addText(QString::fromLatin1(c.text), 0, 0);
        const RichListLayout &l = format(c.width);
        EXPECT_EQ(lineTexts(l), c.lines) << c.text << " in " << c.width;
        for (std::size_t i = 0; i < l.Lines.size(); ++i) {
            EXPECT_EQ(l.Lines[i].Top, int(i) * 12);
            EXPECT_EQ(l.Lines[i].Height, 12);
            EXPECT_EQ(l.Lines[i].Baseline, int(i) * 12 + 10);
        }
        // The height is the plain sum of the lines. The empty text counts as one line too, so it
        // still gives 12.
        EXPECT_EQ(layout->Height, int(c.lines.size()) * 12);
    }
}

TEST_F(RichLayoutTest, RunsOfDifferentStylesBreakOnlyAtSpaces)
{
    RichTextStyle big;
    big.Size = 20; // 10 pixels a character, ascent 20, descent 5
    const int bigNo = addTextStyle(big);
    doc.addText(QStringLiteral("aa bb"), 0, 0);
    // A paragraph number of -1 continues the current line instead of starting a paragraph. All of
    // it would be 25 + 20 = 45 wide, more than the 40 allowed, and the change of style after "bb"
    // is no place to break, so "bb" goes down together with "cc".
    doc.addText(QStringLiteral("cc"), bigNo, -1); // "bbcc" is one word
    const RichListLayout &l = format(40);
    EXPECT_EQ(lineTexts(l), (QStringList{"aa ", "bbcc"}));
    // The second line holds the big run: its baseline is 20 below its top.
    EXPECT_EQ(l.Lines[1].Top, 12);
    // The tallest run sets the line: ascent 20 plus descent 5 gives 25. The baseline is the line's
    // top, 12, plus 20, and "cc" starts after the two 5-pixel characters of "bb".
    EXPECT_EQ(l.Lines[1].Height, 25);
    EXPECT_EQ(l.Lines[1].Baseline, 32);
    EXPECT_EQ(l.Boxes.back().Left, 10);
    EXPECT_EQ(l.Boxes.back().Width, 20);
}

TEST_F(RichLayoutTest, AlignmentMovesLinesByTheRoomLeft)
{
    struct Case {
        RichAlignment align;
        const char *text;
        int left;
    };
    // "aa bb" is 25 wide, which leaves 75 of 100 pixels. Right alignment moves the line by all of
    // it, centring by half, 37.5 rounded down to 37. With three trailing spaces the text would be
    // 40 wide, yet the line still moves by 75.
    const Case cases[] = {
        {RichAlignment::Left, "aa bb", 0},
        {RichAlignment::Right, "aa bb", 75},
        {RichAlignment::Center, "aa bb", 37},
        {RichAlignment::Right, "aa bb   ", 75}, // trailing spaces hang beyond the edge
        {RichAlignment::Justify, "aa bb", 0},  // a paragraph's last line is not spread
    };
    for (const Case &c : cases) {
        doc.clear();
        RichParaStyle ps;
        ps.Alignment = c.align;
        doc.addText(QString::fromLatin1(c.text), 0, addPara(ps));
        const RichListLayout &l = format(100);
        ASSERT_EQ(l.Lines.size(), 1u);
        EXPECT_EQ(l.Boxes.front().Left, c.left) << c.text;
    }
}

TEST_F(RichLayoutTest, JustifiedLinesSpreadTheRoomOverTheirSpaces)
{
    RichParaStyle ps;
    ps.Alignment = RichAlignment::Justify;
    doc.addText(QStringLiteral("aa bb cc dd"), 0, addPara(ps));
    // "aa bb cc" is 40 wide and fits in 42, while adding " dd" would need 55.
    const RichListLayout &l = format(42);
    ASSERT_EQ(lineTexts(l), (QStringList{"aa bb cc ", "dd"}));
    // The first line ends at 40: two pixels go to the gaps after "aa" and "bb".
    ASSERT_EQ(l.Lines[0].BoxCount, 3);
    // A widened gap belongs to the box before it: "aa " is 15 wide and gets one pixel, so the next
    // box starts at 16. The space after "cc" hangs past the end and gets no share.
    EXPECT_EQ(l.Boxes[0].Left, 0);
    EXPECT_EQ(l.Boxes[0].Width, 16);
    EXPECT_EQ(l.Boxes[1].Left, 16);
    EXPECT_EQ(l.Boxes[1].Width, 16);
    EXPECT_EQ(l.Boxes[2].Left, 32);
    EXPECT_EQ(l.Boxes[3].Left, 0); // the last line stays left
}

TEST_F(RichLayoutTest, IndentsSpacingAndLineSpacing)
{
    RichParaStyle ps;
    ps.LeftIndent = 10;
    ps.FirstIndent = 20;
    ps.RightIndent = 5;
    ps.SpaceBefore = 3;
    ps.SpaceAfter = 4;
    ps.LineSpacing = 150;
    doc.addText(QStringLiteral("aaa bbb ccc ddd"), 0, addPara(ps));
    RichParaStyle between;
    between.LineSpacingType = RichLineSpacingType::SpaceBetween;
    between.LineSpacing = 6;
    doc.addText(QStringLiteral("eee fff"), 0, addPara(between));
    // The first line starts at 10 + 20 = 30 and ends 5 before the edge, which leaves 65 pixels:
    // "aaa bbb ccc" takes 55, and with " ddd" it would take 75. Later lines drop the first indent
    // and start at 10.
    const RichListLayout &l = format(100);
    ASSERT_EQ(lineTexts(l), (QStringList{"aaa bbb ccc ", "ddd", "eee fff"}));
    // Vertical sums: the space before puts the first line at 3, and 150 percent of 12 makes it 18
    // high, so the second starts at 21 and ends at 39. Bottom stops there, while OuterBottom adds
    // the space after, 4.
    EXPECT_EQ(l.Lines[0].Top, 3);
    EXPECT_EQ(l.Lines[0].Height, 18);
    EXPECT_EQ(l.Boxes[0].Left, 30);
    EXPECT_EQ(l.Lines[1].Top, 21);
    EXPECT_EQ(l.Boxes[1].Left, 10);
    EXPECT_EQ(l.Paras[0].Bottom, 39);
    EXPECT_EQ(l.Paras[0].OuterBottom, 43);
    // Space between lines, not after the paragraph's last one.
    const RichListLayout &n = format(30);
    // At this width the first paragraph wraps differently, so the lines of the second are found
    // through its FirstLine and not by a fixed index. "eee fff" needs 35 of 30 pixels and takes
    // two lines: 12 + 6 high, then 12.
    const RichParaBlock &p2 = n.Paras[1];
    ASSERT_EQ(p2.LineCount, 2);
    EXPECT_EQ(n.Lines[std::size_t(p2.FirstLine)].Height, 18);
    EXPECT_EQ(n.Lines[std::size_t(p2.FirstLine) + 1].Height, 12);
}

TEST_F(RichLayoutTest, NewLineItemsNoWrapAndFullWidthItems)
{
    RichParaStyle noWrap;
    noWrap.NoWrap = true;
    doc.addText(QStringLiteral("aaaa bbbb cccc"), 0, addPara(noWrap));
    doc.addText(QStringLiteral("second"), 0, 0)->BR = true; // new line, same paragraph
    // addText gave this item paragraph style 0. Copying the number from the item before it gives
    // both lines of the paragraph the same no-wrap style.
    doc.item(1)->ParaNo = doc.item(0)->ParaNo;
    doc.append(std::make_unique<RichBreakItem>());
    auto after = std::make_unique<RichTextItem>();
    after->Text = QStringLiteral("after");
    after->SameAsPrev = true; // still a new paragraph after a break
    doc.append(std::move(after));
    const RichListLayout &l = format(30);
    ASSERT_EQ(l.Paras.size(), 3u);
    EXPECT_EQ(lineTexts(l), (QStringList{"aaaa bbbb cccc", "second", "", "after"}));
    EXPECT_EQ(l.Paras[0].LineCount, 2);
    EXPECT_GT(layout->Width, 30); // the no-wrap line reaches beyond the text width
    // The break: one pixel thick with 5 pixels above and below.
    const RichBox &brk = l.Boxes[2];
    EXPECT_EQ(brk.Kind, RichBoxKind::Break);
    // Two text lines of 12 put the break at 24. Its height is 5 + 1 + 5 = 11, and the rule itself
    // lies at 24 + 5 = 29 across the full 30 pixels.
    EXPECT_EQ(l.Lines[2].Top, 24);
    EXPECT_EQ(l.Lines[2].Height, 11);
    EXPECT_EQ(brk.Content, QRect(0, 29, 30, 1));
}

TEST_F(RichLayoutTest, TabsReachTheirStopsWithAlignmentAndLeaders)
{
    RichParaStyle ps;
    // The stop at 150 is listed before the one at 100, yet the tab after "Item" goes to 100: the
    // next stop is found by its position, not by its place in the list.
    ps.Tabs = {{150, RichTabAlign::Center, QString()}, {100, RichTabAlign::Right, QStringLiteral(".")}};
    const int tabs = addPara(ps);
    RichParaStyle center;
    center.Tabs = {{60, RichTabAlign::Center, QString()}};
    const int centered = addPara(center);

    doc.addText(QStringLiteral("Item"), 0, tabs);
    tab();
    doc.addText(QStringLiteral("42"), 0, -1);
    doc.addText(QStringLiteral("ab"), 0, centered);
    tab();
    doc.addText(QStringLiteral("cdef"), 0, -1);
    doc.addText(QStringLiteral("abc"), 0, 0); // no stops: every 48 pixels
    tab();
    doc.addText(QStringLiteral("d"), 0, -1);
    tab();
    doc.addText(QStringLiteral("e"), 0, -1);
    // Items count from 0 through all three paragraphs, tabs included: 1, 4, 7 and 9 are the tabs,
    // and 2, 5, 8 and 10 the texts after them.
    const RichListLayout &l = format(300);

    // Right stop at 100: "42" (10 wide) ends there; the tab is drawn with dots.
    EXPECT_EQ(boxOf(l, 1).Left, 20);
    // The tab fills what the aligned text leaves free. "Item" ends at 20 and "42" must start at
    // 100 - 10 = 90, so the tab is 70 wide.
    EXPECT_EQ(boxOf(l, 1).Width, 70);
    EXPECT_EQ(boxOf(l, 1).Shown, QStringLiteral("."));
    EXPECT_EQ(boxOf(l, 2).Left, 90);
    // Centre stop at 60: "cdef" (20 wide) centred on it.
    EXPECT_EQ(boxOf(l, 5).Left, 50);
    // Default stops.
    EXPECT_EQ(boxOf(l, 7).Left, 15);
    // "abc" ends at 15, so "d" goes to the stop at 48; it ends at 53, and "e" goes to the next
    // stop, 2 * 48 = 96.
    EXPECT_EQ(boxOf(l, 8).Left, 48);
    EXPECT_EQ(boxOf(l, 10).Left, 96);
}

TEST_F(RichLayoutTest, ListMarkersAreNumberedAndIndentTheirParagraphs)
{
    RichListStyle list;
    RichListLevel level;
    level.ListType = RichListType::Decimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.LeftIndent = 20;
    level.MarkerIndent = 5;
    level.FirstIndent = 0;
    level.FontSize = 10;
    list.Levels.push_back(level);
    sheet->ListStyles.push_back(list);
    // The marker is appended first and opens the paragraph; the text follows on its line through
    // -1. `from` counts only together with `restart`: the first two items pass 0 without a restart
    // and are still numbered 1 and 2.
    auto addItem = [&](const QString &text, bool restart, int from) {
        auto marker = std::make_unique<RichMarkerItem>();
        marker->ListNo = 0;
        marker->Reset = restart;
        marker->StartFrom = from;
        doc.append(std::move(marker));
        doc.addText(text, 0, -1);
    };
    addItem(QStringLiteral("one"), false, 0);
    addItem(QStringLiteral("two two two"), false, 0);
    addItem(QStringLiteral("five"), true, 5);
    const RichListLayout &l = format(60);
    QStringList shown;
    for (const RichBox &b : l.Boxes)
        if (b.Kind == RichBoxKind::Marker) {
            shown << b.Shown;
            EXPECT_EQ(b.Left, 5);
        }
    EXPECT_EQ(shown, (QStringList{"1.", "2.", "5."}));
    EXPECT_EQ(boxOf(l, 1).Left, 20);
    // Wrapped lines of a list paragraph keep its left indent.
    EXPECT_EQ(lineTexts(l)[1], QStringLiteral("two two "));
    EXPECT_EQ(l.Boxes[std::size_t(l.Lines[2].FirstBox)].Left, 20);
}

TEST(RichListNumberingTest, NumbersAreWrittenByLevelType)
{
    struct Case {
        RichListType type;
        int number;
        const char *text;
    };
    // Letters have no zero: after z for 26 comes aa for 27, and 28 is AB. 1994 is built as M, CM,
    // XC, IV. Roman numerals cannot write 0, so it falls back to the digit.
    const Case cases[] = {
        {RichListType::Decimal, 12, "12"},       {RichListType::LowerAlpha, 1, "a"},
        {RichListType::LowerAlpha, 27, "aa"},    {RichListType::UpperAlpha, 28, "AB"},
        {RichListType::LowerRoman, 4, "iv"},     {RichListType::UpperRoman, 1994, "MCMXCIV"},
        {RichListType::LowerRoman, 0, "0"},
    };
    for (const Case &c : cases) {
        RichListLevel level;
        level.ListType = c.type;
        EXPECT_EQ(RichListNumbering::formatNumber(level, c.number), QString::fromLatin1(c.text));
    }
}

TEST_F(RichLayoutTest, ControlsStandOnTheBaselineLoweredByTheirDescent)
{
    doc.addText(QStringLiteral("ab"), 0, 0);
    auto withDescent = std::make_unique<RichControlItem>();
    withDescent->Control = std::make_unique<RichWidgetControl>(new BaselineWidget(QSize(30, 20), 4));
    auto plain = std::make_unique<RichControlItem>();
    plain->Control = std::make_unique<RichWidgetControl>(new BaselineWidget(QSize(30, 20), std::nullopt));
    // A plain control item does not ask its control; an item kind that asks
    // overrides descent(). Here the first one asks.
    struct AskingItem : RichControlItem {
        // Both a missing control and a control without a baseline give 0, which puts the item's
        // bottom edge on the baseline.
        int descent() const override { return Control && Control->descent() ? *Control->descent() : 0; }
    };
    auto asking = std::make_unique<AskingItem>();
    // The control moves to the asking item, and `withDescent`, now empty, is never added to the
    // document.
    asking->Control = std::move(withDescent->Control);
    inLine(std::move(asking));
    inLine(std::move(plain));
    const RichListLayout &l = format(200);
    ASSERT_EQ(l.Lines.size(), 1u);
    const RichLine &line = l.Lines[0];
    // The plain control reaches 21 above the baseline (20 + spacing 1), the
    // other one 5 below it (4 + spacing 1).
    EXPECT_EQ(line.Baseline, 21);
    // 21 above the baseline from the plain control plus 5 below it from the lowered one. Across
    // the line, each control has 1 pixel of spacing on both sides: "ab" ends at 10, the first
    // control covers 11 to 41, and the second starts at 41 + 1 + 1 = 43.
    EXPECT_EQ(line.Height, 26);
    EXPECT_EQ(boxOf(l, 1).Content, QRect(11, 5, 30, 20));
    EXPECT_EQ(boxOf(l, 2).Content, QRect(43, 1, 30, 20));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
    EXPECT_EQ(boxOf(l, 1).Content.bottom() + 1, line.Baseline + 4);
    EXPECT_EQ(boxOf(l, 2).Content.bottom() + 1, line.Baseline);
}

TEST_F(RichLayoutTest, ControlsWithAPercentWidthTakeTheirShareAndTheHeightForIt)
{
    // A widget whose height follows its width: one line per 50 pixels.
    struct Flowing : QWidget {
        bool hasHeightForWidth() const override { return true; }
        // This is 500 divided by the width, rounded up, times 12: 198 gives 3 lines or 36, and 500
        // gives one line. The max() keeps a width of 0 from dividing by zero.
        int heightForWidth(int w) const override { return 12 * ((500 + w - 1) / std::max(1, w)); }
    };
    RichParaStyle indented;
    indented.LeftIndent = 10;
    indented.RightIndent = 6;
    const int para = addPara(indented);
    auto full = std::make_unique<RichControlItem>();
    full->WidthPercent = 100;
    full->Control = std::make_unique<RichWidgetControl>(new Flowing);
    full->ParaNo = para;
    doc.append(std::move(full));
    auto half = std::make_unique<RichControlItem>();
    half->WidthPercent = 50;
    half->Spacing = 0;
    half->Control = std::make_unique<RichWidgetControl>(new BaselineWidget(QSize(7, 9), std::nullopt));
    // This item has no indents and no spacing, so 50 percent of 216 is exactly 108. The percentage
    // replaces the widget's own width of 7, but its height of 9 stays.
    doc.append(std::move(half));
    const RichListLayout &l = format(216);
    // The full one spans the lines between the indents (200) less its
    // spacing on both sides, 198 wide: three lines of 12.
    EXPECT_EQ(boxOf(l, 0).Content, QRect(11, 1, 198, 36));
    // Half of a paragraph without indents; without a height for the width
    // the widget keeps its own height.
    EXPECT_EQ(boxOf(l, 1).Content.size(), QSize(108, 9));
    // Wider text, wider control.
    const RichListLayout &wide = format(518);
    // 518 less the indents of 16 and the spacing of 2 is 500, where the flowing text needs a
    // single line.
    EXPECT_EQ(boxOf(wide, 0).Content.size(), QSize(500, 12));
}

TEST_F(RichLayoutTest, MiddleItemsCentreOnTheTextAndShiftedTextRises)
{
    RichTextStyle raised;
    raised.VShift = 50; // half of the 12-pixel height
    const int raisedNo = addTextStyle(raised);
    doc.addText(QStringLiteral("a"), 0, 0);
    doc.addText(QStringLiteral("b"), raisedNo, -1);
    doc.addText(QStringLiteral("a"), 0, 0);
    auto picture = std::make_unique<RichPictureItem>();
    picture->Width = 20;
    picture->Height = 20;
    picture->VAlign = RichVAlign::Middle;
    inLine(std::move(picture));
    const RichListLayout &l = format(200);
    // Raised text reaches 16 above the baseline.
    EXPECT_EQ(l.Lines[0].Baseline, 16);
    // The shift of 6 lifts "b" to 10 + 6 = 16 above the line's baseline, and the unshifted "a"
    // still reaches 2 below it: 18 in all. The box of "b" has its own baseline at 16 - 6 = 10.
    EXPECT_EQ(l.Lines[0].Height, 18);
    EXPECT_EQ(boxOf(l, 0).Baseline, 16);
    EXPECT_EQ(boxOf(l, 1).Baseline, 10);
    // The picture's middle lies on the middle of the text (ascent 10,
    // descent 2): 4 above the baseline.
    const RichLine &line = l.Lines[1];
    // With spacing the picture is 22 high. Centred 4 above the baseline it reaches 11 + 4 = 15 up
    // and 7 down, more than the text on either side, so it alone sets the line's height.
    EXPECT_EQ(line.Top, 18);
    EXPECT_EQ(line.Baseline, 18 + 15);
    EXPECT_EQ(line.Height, 22);
    EXPECT_EQ(boxOf(l, 3).Content, QRect(6, 19, 20, 20));
    // The further 1 comes from QRect::center(), which rounds down for an even height: rows 19 to
    // 38 give 28.
    EXPECT_EQ(boxOf(l, 3).Content.center().y(), line.Baseline - 4 - 1);
}

class RichTableLayoutTest : public RichLayoutTest {
protected:
    // The texts fill the cells row by row, and a list that is too short leaves the remaining cells
    // as the table made them. The returned pointer lets a test go on changing the table before it
    // formats.
    RichTableItem *addTable(int rows, int cols, const QStringList &texts)
    {
        auto table = std::make_unique<RichTableItem>(rows, cols);
        int i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (i < texts.size())
                    table->cell(r, c)->addText(texts[i++], 0, 0);
        return static_cast<RichTableItem *>(doc.append(std::move(table)));
    }
    // Takes the first table of the layout without a check, so the document must contain one. The
    // result lives only as long as the layout it comes from.
    const RichTableLayout &tableLayout(const RichListLayout &l) { return *l.Tables.front(); }
};

TEST_F(RichTableLayoutTest, ColumnsTakeTheirPreferredWidthsWhenTheyFit)
{
    addTable(2, 2, {"aa", "bbbb", "c", "dd dd"});
    const RichTableLayout &t = tableLayout(format(200));
    // Cell padding 1 on each side; spacing 2 around and between cells.
    EXPECT_EQ(t.ColWidth, (std::vector<int>{12, 27}));
    EXPECT_EQ(t.ColLeft, (std::vector<int>{2, 16}));
    EXPECT_EQ(t.RowTop, (std::vector<int>{2, 18}));
    EXPECT_EQ(t.RowHeight, (std::vector<int>{14, 14}));
    EXPECT_EQ(t.Rect, QRect(0, 0, 45, 34));
    const RichCellLayout &cell = t.Cells[1];
    EXPECT_EQ(cell.Rect, QRect(16, 2, 27, 14));
    EXPECT_EQ(cell.Content->Area.topLeft(), QPoint(17, 3));
    // Boxes inside a cell are placed in document coordinates, not relative to the cell: 16 plus
    // the padding of 1.
    EXPECT_EQ(cell.Content->Boxes.front().Left, 17);
    EXPECT_EQ(layout->Height, 34);
}

TEST_F(RichTableLayoutTest, NarrowTablesWrapTheirCellsDownToTheMinimum)
{
    addTable(2, 2, {"aa", "bbbb", "c", "dd dd"});
    const RichTableLayout &t = tableLayout(format(40));
    // Of 40 pixels the spacing takes 6, which leaves 34. The second column shrinks to its longest
    // word, "bbbb", at 20 + 2 = 22, so "dd dd" wraps and its row grows to 24 + 2 = 26.
    EXPECT_EQ(t.ColWidth, (std::vector<int>{12, 22}));
    EXPECT_EQ(t.RowHeight, (std::vector<int>{14, 26}));
    EXPECT_EQ(t.Rect.width(), 40);
    // Narrower than the minimum: the table overflows rather than break words.
    const RichTableLayout &tight = tableLayout(format(20));
    EXPECT_EQ(tight.Rect.width(), 40);
}

TEST_F(RichTableLayoutTest, PreferredTableWidthsInPixelsAndPercent)
{
    RichTableItem *table = addTable(2, 2, {"aa", "bbbb", "c", "dd dd"});
    // A positive BestWidth is in pixels, a negative one a percentage of the width on offer: -50 of
    // 200 is 100, so both values must give the same table.
    for (int best : {100, -50}) {
        table->BestWidth = best;
        const RichTableLayout &t = tableLayout(format(200));
        EXPECT_EQ(t.Rect.width(), 100) << best;
        // After the spacing of 6 there are 94 pixels for the columns, shared in the ratio of their
        // preferred widths, 12 to 27. The first gets 28.9 rounded down, and the second takes the
        // rest, 66.
        EXPECT_EQ(t.ColWidth, (std::vector<int>{28, 66})) << best;
    }
}

TEST_F(RichTableLayoutTest, TablesFollowTheirParagraphAlignment)
{
    RichParaStyle ps;
    ps.Alignment = RichAlignment::Center;
    addTable(1, 1, {"aa"})->ParaNo = addPara(ps);
    const RichTableLayout &t = tableLayout(format(100));
    // The table is 12 + 4 = 16 wide, so centring it leaves (100 - 16) / 2 = 42 on the left.
    EXPECT_EQ(t.Rect, QRect(42, 0, 16, 18));
}

TEST_F(RichTableLayoutTest, MergedCellsWidenAndHeightenWhatTheySpan)
{
    RichTableItem *wide = addTable(2, 2, {"", "", "x", "y"});
    // The third argument counts columns and the fourth rows, so this joins the two cells of the
    // top row; the later call with 1, 2 joins the two cells of the left column.
    ASSERT_TRUE(wide->mergeCells(0, 0, 2, 1));
    // Clearing after the merge makes sure that the cell holds just the text added next, whatever
    // the merge left in it.
    wide->cell(0, 0)->clear();
    wide->cell(0, 0)->addText(QStringLiteral("aaaaaaaaaa"), 0, 0);
    const RichTableLayout &t = tableLayout(format(300));
    // The merged cell needs 52; the two columns of 7 share the shortfall.
    EXPECT_EQ(t.ColWidth, (std::vector<int>{25, 25}));
    // The merged cell also covers the spacing between its columns: 25 + 2 + 25 = 52. So the
    // shortfall was 52 - (7 + 2 + 7) = 36, or 18 for each column.
    EXPECT_EQ(t.Cells[0].Rect.width(), 52);
    EXPECT_FALSE(t.JoinedToPrevious[1]);

    doc.clear();
    RichTableItem *tall = addTable(2, 2, {"", "b", "", "d"});
    ASSERT_TRUE(tall->mergeCells(0, 0, 1, 2));
    RichTableCell *cell = tall->cell(0, 0);
    cell->clear();
    cell->addText(QStringLiteral("1"), 0, 0);
    cell->addText(QStringLiteral("2"), 0, 0);
    cell->addText(QStringLiteral("3"), 0, 0);
    tall->cell(0, 1)->VAlign = RichCellVAlign::Middle;
    const RichTableLayout &t2 = tableLayout(format(300));
    // 3 lines + padding = 38 over two rows of 14 and the 2 between them.
    EXPECT_EQ(t2.RowHeight, (std::vector<int>{14, 22}));
    // The flag is set for a row that shares a merged cell with the row above it. The merge across
    // columns earlier left it false. Missing height is not shared out as missing width is: the 8
    // pixels all go to the last spanned row, 14 + 8 = 22.
    EXPECT_TRUE(t2.JoinedToPrevious[1]);
    EXPECT_EQ(t2.Cells[0].Rect.height(), 38);
}

TEST_F(RichTableLayoutTest, CellContentAlignsVertically)
{
    RichTableItem *table = addTable(1, 2, {"a", "b"});
    table->cell(0, 0)->addText(QStringLiteral("a2"), 0, 0); // two lines: the row is 26 high
    table->cell(0, 1)->VAlign = RichCellVAlign::Bottom;
    const RichTableLayout &t = tableLayout(format(300));
    EXPECT_EQ(t.RowHeight[0], 26);
    // The row's top is 2 and the padding 1. "b" needs 12 of the 24 pixels inside the cell, so
    // bottom alignment pushes it down by the other 12.
    EXPECT_EQ(t.Cells[1].Content->Area.top(), 2 + 1 + 12);
}

TEST_F(RichLayoutTest, DocumentMarginsAndTextWidthLimits)
{
    doc.Properties.LeftMargin = 8;
    doc.Properties.TopMargin = 4;
    doc.Properties.RightMargin = 5;
    doc.Properties.BottomMargin = 0;
    doc.addText(QStringLiteral("aaaa bbbb"), 0, 0);
    const RichListLayout &l = format(50); // 37 pixels of text
    EXPECT_EQ(lineTexts(l), (QStringList{"aaaa ", "bbbb"}));
    EXPECT_EQ(l.Boxes.front().Left, 8);
    EXPECT_EQ(l.Lines.front().Top, 4);
    EXPECT_EQ(layout->Height, 4 + 24);
    doc.Properties.MinTextWidth = 45;
    // The 20 pixels on offer are raised to the minimum of 45, which "aaaa bbbb" fills exactly, so
    // it stays on one line.
    EXPECT_EQ(lineTexts(format(20)), (QStringList{"aaaa bbbb"}));
    // The minimum is taken back first, since 45 would contradict the maximum of 30 set next. The
    // maximum then caps the 400 pixels, and the text wraps again.
    doc.Properties.MinTextWidth = 0;
    doc.Properties.MaxTextWidth = 30;
    EXPECT_EQ(lineTexts(format(400)).size(), 2);
}

TEST_F(RichLayoutTest, StyleNumbersBeyondTheSheetFallBackToTheFirstStyle)
{
    auto text = std::make_unique<RichTextItem>(42);
    text->Text = QStringLiteral("ab");
    text->ParaNo = 17;
    doc.append(std::move(text));
    const RichListLayout &l = format(100);
    // Ten pixels for two characters shows that the 10-point first style was used for number 42,
    // and the paragraph block reports the style really applied, 0, instead of the item's 17.
    EXPECT_EQ(l.Boxes.front().Width, 10);
    EXPECT_EQ(l.Paras.front().ParaNo, 0);
}

} // namespace

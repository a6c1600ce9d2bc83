/*
 * Checks a style sheet's name lookup, copying, merging and clean-up. Styles refer to one another
 * by their index in the sheet's lists, so merging and deleting each yield a table from old index
 * to new. The tests check both that table and the references stored inside the styles, which have
 * to follow it.
 */
#include "platform/RichStyleSheet.h"

#include <gtest/gtest.h>

namespace {

RichTextStyle textStyle(const char *name, int size)
{
    RichTextStyle s;
    s.StyleName = QString::fromUtf8(name);
    s.Size = size;
    return s;
}

TEST(RichStyleSheet, StartsWithBaseStylesAndFindsByName)
{
    RichStyleSheet sheet;
    ASSERT_EQ(sheet.TextStyles.size(), 1u);
    ASSERT_EQ(sheet.ParaStyles.size(), 1u);
    EXPECT_TRUE(sheet.ListStyles.empty());
    sheet.TextStyles.push_back(textStyle("Title", 14));
    sheet.TextStyles.push_back(textStyle("TITLE", 16));
    // Case is ignored and the first match wins: "title" fits entries 1 and 2, and 1 is returned.
    EXPECT_EQ(sheet.findTextStyle(QStringLiteral("title")), 1);
    EXPECT_EQ(sheet.findTextStyle(QStringLiteral("Font Style")), 0);
    EXPECT_EQ(sheet.findTextStyle(QStringLiteral("none")), -1);
    EXPECT_EQ(sheet.findParaStyle(QStringLiteral("paragraph style")), 0);
    EXPECT_EQ(sheet.findListStyle(QStringLiteral("List Style")), -1);

    // An emptied list gets its one base style back.
    sheet.TextStyles.clear();
    sheet.ensureBaseStyles();
    EXPECT_EQ(sheet.TextStyles.size(), 1u);
}

TEST(RichStyleSheet, CopiesAreIndependent)
{
    RichStyleSheet sheet;
    sheet.TextStyles.push_back(textStyle("A", 9));
    RichStyleSheet copy = sheet;
    copy.TextStyles[1].Size = 30;
    // Tabs is a nested list, so this also shows that the copy shares no inner storage with the
    // source.
    copy.ParaStyles[0].Tabs.push_back({5, RichTabAlign::Center, {}});
    EXPECT_EQ(sheet.TextStyles[1].Size, 9);
    EXPECT_TRUE(sheet.ParaStyles[0].Tabs.empty());
}

TEST(RichStyleSheet, MergeMapsEqualStylesAndAppendsTheRest)
{
    RichStyleSheet sheet;
    sheet.TextStyles.push_back(textStyle("A", 9));
    std::vector<RichTextStyle> loaded = {textStyle("A", 9), textStyle("B", 11), textStyle("C", 12)};
    loaded[1].NextStyleNo = 2; // numbers of the loaded list
    loaded[2].NextStyleNo = 0;
    // "A" equals entry 1 and is reused; "B" and "C" are appended as 2 and 3. Their links go
    // through the same table: B's 2 becomes 3, C's 0 becomes 1.
    const std::vector<int> map = sheet.mergeTextStyles(loaded, RichStyleMergeMode::Merge);
    EXPECT_EQ(map, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(sheet.TextStyles.size(), 4u);
    EXPECT_EQ(sheet.TextStyles[2].NextStyleNo, 3);
    EXPECT_EQ(sheet.TextStyles[3].NextStyleNo, 1);
}

TEST(RichStyleSheet, MapAppendsNothingAndPrefersTheSameName)
{
    RichStyleSheet sheet;
    sheet.TextStyles[0] = textStyle("Normal", 10);
    sheet.TextStyles.push_back(textStyle("Big", 20));
    sheet.TextStyles.push_back(textStyle("Huge", 30));
    RichTextStyle bold = textStyle("Other", 10);
    bold.Bold = true;
    // A matching name wins even when the size differs: "Huge" at 8 goes to entry 2. Without one
    // the attributes decide: 19 lands on the 20-point entry, and the bold 10 on the plain 10.
    const std::vector<int> map = sheet.mergeTextStyles(
        {textStyle("Huge", 8), textStyle("Unknown", 19), bold, textStyle("Big", 20)}, RichStyleMergeMode::Map);
    EXPECT_EQ(map, (std::vector<int>{2, 1, 0, 1}));
    EXPECT_EQ(sheet.TextStyles.size(), 3u);

    RichParaStyle centered;
    centered.Alignment = RichAlignment::Center;
    sheet.ParaStyles.push_back(centered);
    RichParaStyle loaded;
    loaded.StyleName = QStringLiteral("x");
    loaded.Alignment = RichAlignment::Center;
    // No paragraph style is named "x", so the shared centring picks entry 1 over entry 0.
    EXPECT_EQ(sheet.mergeParaStyles({loaded}, RichStyleMergeMode::Map), (std::vector<int>{1}));
}

TEST(RichStyleSheet, DeletingUnusedStylesKeepsStandardOnesAndStyleZero)
{
    RichStyleSheet sheet;
    // With the flag off, only its index can keep style 0.
    sheet.TextStyles[0].Standard = false;
    for (const char *name : {"a", "b", "c"}) {
        RichTextStyle s = textStyle(name, 10);
        s.Standard = QByteArray(name) == "b";
        sheet.TextStyles.push_back(s);
    }
    sheet.TextStyles[3].BaseStyleNo = 1; // "c" based on "a", which goes
    RichStyleUsage used = sheet.emptyUsage();
    // Being the base of a used style does not count as use: "a" still goes, and the reference to
    // it in "c" becomes -1.
    used.markText(3);
    used.markText(99); // out of range: ignored
    const RichStyleRenumbering r = sheet.deleteUnusedStyles(used);
    EXPECT_EQ(r.Text, (std::vector<int>{0, -1, 1, 2}));
    ASSERT_EQ(sheet.TextStyles.size(), 3u);
    EXPECT_EQ(sheet.TextStyles[2].StyleName, QStringLiteral("c"));
    EXPECT_EQ(sheet.TextStyles[2].BaseStyleNo, -1);
    EXPECT_EQ(RichStyleRenumbering::map(r.Text, 3), 2);
}

} // namespace

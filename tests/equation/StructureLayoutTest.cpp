// Exact geometry of every structure, measured with the fake font.
//
// Fake font, 20 points: ascent 20, descent 5, internal leading 4, every
// character 10 wide; so em (width of "m") 10, font height 25 and letters
// stand 16 above the baseline. The script font (13 points): ascent 13,
// descent 3, leading 2, characters 6 wide, font height 16, letters 11 high.
#include "EqTestSupport.h"
#include "MarkupTestSupport.h"
#include "equation/KivEqCheck.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqMat.h"
#include "equation/KivEqMnum.h"
#include "equation/KivEqSqrt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Box {
    int ascent, descent, width;
    bool operator==(const Box &) const = default;
};

void PrintTo(const Box &b, std::ostream *os)
{
    *os << "{ascent " << b.ascent << ", descent " << b.descent << ", width " << b.width << "}";
}

Box box(TKivEqNode *n)
{
    return {n->GetAscent(), n->GetDescent(), n->GetWidth()};
}

QPoint at(TKivEqNode *n)
{
    return QPoint(n->GetLeft(), n->GetTop());
}

// The first node of a document read from markup, measured and laid out.
struct Parsed {
    std::unique_ptr<TKivEqDocument> doc;
    TKivEqComposite *node = nullptr;
    TKivEqRow *arg(int i) const { return node->Arg(i); }
};

Parsed parse(const char *markup, bool editable = false)
{
    Parsed p;
    p.doc = markupDocument();
    p.doc->SetEditable(editable);
    p.doc->SetText(QString::fromLatin1(markup));
    p.doc->EnsureLayout();
    p.node = dynamic_cast<TKivEqComposite *>(p.doc->GetChild(0));
    return p;
}

struct LayoutCase {
    const char *markup;
    Box box;
    int em;
    // Positions of the arguments in argument order (as many as listed).
    std::vector<QPoint> args;
};

void checkCases(const std::vector<LayoutCase> &cases)
{
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.markup);
        const Parsed p = parse(c.markup);
        ASSERT_NE(p.node, nullptr);
        EXPECT_EQ(box(p.node), c.box);
        EXPECT_EQ(p.node->GetEm(), c.em);
        ASSERT_LE(int(c.args.size()), p.node->GetCount());
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(at(p.arg(int(i))), c.args[i]) << "argument " << i;
    }
}

} // namespace

TEST(StructureLayout, ScriptsFractionsAndRoots)
{
    checkCases({
        // The numerator's baseline 35% of h (9) above the line at least, but
        // "1" reaches 16 up, with the gap (2) below it: above 25; the line
        // at half the ascent (10); the denominator at least h (25) below.
        {"@DIV{1;2}", {35, 15, 20}, 25, {{5, 0}, {5, 34}}},
        {"@DIV{1;y}", {35, 20, 20}, 25, {{5, 0}, {5, 34}}},
        // Wider arguments centre the narrower one; margins 2 * (2 + 3).
        {"@DIV{123;4}", {35, 15, 40}, 25, {{5, 0}, {15, 34}}},
        // In the script font: h 16, gap 2, axis 13 / 2 = 6.5 -> 6.
        {"@DIVSM{1;2}", {23, 10, 12}, 16, {{3, 0}, {3, 22}}},
        // The script is 16% of its font height (16) wider than its argument.
        {"@Sup{2}", {11, 0, 9}, 16, {{1, 0}}},
        {"@Sub{n}", {11, 0, 9}, 16, {{1, 0}}},
        // Base "x", superscript "2" and subscript "n" in the script font.
        {"@SupSub{x;2;n}", {21, 6, 22}, 25, {{2, 5}, {14, 0}, {14, 16}}},
        // The subscript reaches a quarter of h (6) below the baseline, with
        // its descent (3) ...
        {"@SupSub{y;2;g}", {21, 9, 22}, 25, {{2, 5}, {14, 0}, {14, 16}}},
        // ... unless the base reaches deeper: then it hangs below the base.
        {"@SupSub{@DIV{1;2};2;n}", {35, 15, 32}, 25, {{2, 0}, {24, 0}, {24, 39}}},
        // The root: m 10; 25% of m (2.5 -> 2) + 1 above the radicand, m + 2 +
        // 1 before it, and 35% (3.5 -> 4) of that inside the right edge.
        {"@RT{x}", {19, 0, 23}, 10, {{9, 3}}},
        // With an index "3" (11 high, 6 wide) whose bottom lies one em above
        // the root's bottom.
        {"@RT{x;3}", {21, 0, 26}, 10, {{12, 5}, {2, 0}}},
    });
}

TEST(StructureLayout, FractionPartsAndTheLine)
{
    Parsed p = parse("@DIV{1;2}");
    auto *frac = static_cast<TKivEqDivide *>(p.node);
    EXPECT_EQ(frac->Axis(), 10);
    // The numerator's bottom lies the gap (2) and more above the line, the
    // denominator's top the gap below it.
    const int line = frac->GetAscent() - frac->Axis();
    EXPECT_GE(line - (p.arg(0)->GetTop() + p.arg(0)->GetHeight()), 2);
    EXPECT_GE(p.arg(1)->GetTop() - line, 2);

    // A small fraction is drawn in the script font, also after cloning.
    Parsed small = parse("@DIVSM{1;2}");
    EXPECT_EQ(small.node->GetFont().Size, 13);
    auto copy = small.node->Clone();
    small.doc->Add(std::move(copy));
    small.doc->EnsureLayout();
    EXPECT_EQ(small.doc->GetChild(1)->GetFont().Size, 13);
    EXPECT_EQ(box(small.doc->GetChild(1)), box(small.node));
}

TEST(StructureLayout, IncompleteStructuresHideOutsideEditors)
{
    for (const char *markup : {"@DIV{;2}", "@DIV{1;}", "@DIVSM{;}"}) {
        SCOPED_TRACE(markup);
        Parsed shown = parse(markup);
        EXPECT_EQ(box(shown.node), (Box{0, 0, 0}));
        Parsed edited = parse(markup, true);
        EXPECT_GT(edited.node->GetWidth(), 0);
        EXPECT_GT(edited.node->GetHeight(), 0);
    }
    // A mixed number likewise (built directly: the reader makes one only for
    // authors).
    auto doc = fakeDocument();
    auto *mixed = static_cast<TKivEqMnum *>(
        doc->Add(std::make_unique<TKivEqMnum>(row(nodes(text("2"))), row(), row(nodes(text("3"))))));
    EXPECT_EQ(box(mixed), (Box{0, 0, 0}));
    doc->SetEditable(true);
    doc->Invalidate();
    EXPECT_EQ(box(mixed), (Box{35, 15, 30}));
}

TEST(StructureLayout, AStructureEmptiedDeepInsideHidesAgain)
{
    // Whether a structure is complete is worked out as it is measured; an
    // edit deep inside a measured structure must still reach every level.
    Parsed p = parse("@DIV{@DIV{1;@DIV{2;3}};4}");
    auto *middle = dynamic_cast<TKivEqComposite *>(p.arg(0)->GetChild(0));
    ASSERT_NE(middle, nullptr);
    auto *inner = dynamic_cast<TKivEqComposite *>(middle->Arg(1)->GetChild(0));
    ASSERT_NE(inner, nullptr);
    const Box whole = box(p.node);
    EXPECT_GT(whole.width, 0);
    EXPECT_TRUE(p.doc->IsComplete());

    std::unique_ptr<TKivEqNode> three = inner->Arg(1)->RemoveAt(0);
    EXPECT_FALSE(inner->IsComplete());
    EXPECT_FALSE(p.node->IsComplete());
    EXPECT_FALSE(p.doc->IsComplete());
    p.doc->EnsureLayout();
    EXPECT_EQ(box(p.node), (Box{0, 0, 0}));

    inner->Arg(1)->Add(std::move(three));
    EXPECT_TRUE(p.doc->IsComplete());
    p.doc->EnsureLayout();
    EXPECT_EQ(box(p.node), whole);
}

TEST(StructureLayout, AStructureMovedToAnotherDocumentMeasuresThere)
{
    // What a node finds out about its document and font while it measures
    // must not outlive the measurement: a structure moved into a document
    // with other metrics and a bigger font, its old measures dropped,
    // measures as if it had been read there, down to its innermost script.
    struct WideMetrics : FakeFontMetrics {
        int TextWidth(const Font &font, QStringView text) override
        {
            return 2 * FakeFontMetrics::TextWidth(font, text);
        }
    };
    static WideMetrics wide;
    const char *markup = "@DIV{x@Sup{@DIV{1;y@Sup{2}}};3}";
    const auto elsewhere = [&] {
        auto doc = markupDocument();
        doc->SetFontMetricsSource(&wide);
        Font big = doc->GetFont();
        big.Size = 30;
        doc->SetFont(big);
        return doc;
    };
    auto fresh = elsewhere();
    fresh->SetText(QString::fromLatin1(markup));
    fresh->EnsureLayout();
    const Box there = box(fresh->GetChild(0));

    Parsed p = parse(markup);
    EXPECT_NE(box(p.node), there);
    std::unique_ptr<TKivEqNode> moved = p.doc->RemoveAt(0);
    TKivEqNode *node = moved.get();
    auto target = elsewhere();
    target->Add(std::move(moved));
    node->Invalidate();
    target->EnsureLayout();
    EXPECT_EQ(box(node), there);
}

TEST(StructureLayout, MixedNumber)
{
    auto doc = fakeDocument();
    auto *mixed = static_cast<TKivEqMnum *>(doc->Add(std::make_unique<TKivEqMnum>(
        row(nodes(text("2"))), row(nodes(text("1"))), row(nodes(text("3"))))));
    doc->EnsureLayout();
    // The fraction part is a normal fraction (20 wide) after the whole number.
    EXPECT_EQ(box(mixed), (Box{35, 15, 30}));
    EXPECT_EQ(mixed->Axis(), 10);
    EXPECT_EQ(at(mixed->Arg(0)), QPoint(0, 19));
    EXPECT_EQ(at(mixed->Arg(1)), QPoint(15, 0));
    EXPECT_EQ(at(mixed->Arg(2)), QPoint(15, 34));

    // A whole number taller than the fraction sets ascent and descent.
    auto tall = std::make_unique<TKivEqMnum>(row(), row(nodes(text("1"))), row(nodes(text("3"))));
    tall->Arg(0)->Add(std::make_unique<TKivEqDivide>(edNormal, row(nodes(text("1"))), row(nodes(fraction("1", "2")))));
    auto *t = static_cast<TKivEqMnum *>(doc->Add(std::move(tall)));
    doc->EnsureLayout();
    EXPECT_EQ(t->GetAscent(), t->Arg(0)->GetAscent());
    EXPECT_EQ(t->GetDescent(), t->Arg(0)->GetDescent());
    EXPECT_GT(t->GetDescent(), 15);
}

TEST(StructureLayout, LimitsAndDivisions)
{
    checkCases({
        // Over and under boxes in the script font, 10% of h (2) apart.
        {"@OVERUNDER{x;a;b}", {29, 13, 10}, 25, {{0, 13}, {2, 0}, {2, 31}}},
        // No room on the missing side beyond the gap.
        {"@OVER{x;a}", {29, 2, 10}, 25, {{0, 13}, {2, 0}}},
        {"@UNDER{x;b}", {18, 13, 10}, 25, {{0, 2}, {2, 20}}},
        {"@OVERUNDER{x;abc;b}", {29, 13, 18}, 25, {{4, 13}, {0, 0}, {6, 31}}},
        // Long division: em 10, so p10 1, p15 2 (1.5), p20 2.
        {"@LDiv{12;3}", {19, 0, 39}, 10, {{16, 3}, {2, 3}}},
        {"@LDivQ{12;3;4}", {35, 0, 39}, 10, {{16, 19}, {2, 19}, {16, 0}}},
        // A quotient wider than the dividend widens the box; both stay flush
        // with the column's left edge.
        {"@LDivQ{1;3;456}", {35, 0, 49}, 10, {{16, 19}, {2, 19}, {16, 0}}},
        // The angle: the right box (argument 1) flush right.
        {"@CIS{r;t}", {16, 3, 29}, 10, {{0, 0}, {19, 0}}},
        // Synthetic division: argument 0 is the right box; one extra pixel.
        {"@SYNDIV{a;b}", {16, 3, 25}, 10, {{15, 0}, {0, 0}}},
    });
}

TEST(StructureLayout, BarsAndAccents)
{
    checkCases({
        // Bars: at least the font's own ascent and descent (20 and 5).
        {"@ABS{x}", {20, 5, 16}, 10, {{3, 4}}},
        {"@NORM{x}", {20, 5, 22}, 10, {{6, 4}}},
        {"@NORML{x}", {20, 5, 18}, 10, {{6, 4}}},
        {"@NORMR{x}", {20, 5, 18}, 10, {{2, 4}}},
        {"@ABSL{x}", {20, 5, 15}, 10, {{3, 4}}},
        {"@ABSR{x}", {20, 5, 15}, 10, {{2, 4}}},
        // Decorations: p6 1, P25 and P20 at least 4, L = 15.
        {"@OVERBAR{x}", {18, 0, 10}, 10, {{0, 2}}},
        {"@REP{x}", {18, 0, 10}, 10, {{0, 2}}},
        {"@UNDRBAR{x}", {16, 2, 10}, 10, {{0, 0}}},
        {"@OVDBBAR{x}", {21, 0, 10}, 10, {{0, 5}}},
        {"@UNDBBAR{xy}", {16, 10, 20}, 10, {{0, 0}}},
        // Arrows under or over a narrow box widen it to L (L + 3 with two
        // heads) and centre the box.
        {"@ARROWR{x}", {16, 7, 15}, 10, {{2, 0}}},
        {"@ARROWDB{x}", {16, 7, 18}, 10, {{4, 0}}},
        {"@RAYL{x}", {21, 0, 15}, 10, {{2, 5}}},
        {"@RAYDB{abcd}", {21, 0, 40}, 10, {{0, 5}}},
        {"@OVERBRC{x}", {27, 0, 10}, 10, {{0, 11}}},
        {"@UNDRBRC{x}", {16, 11, 10}, 10, {{0, 0}}},
        {"@ARC{x}", {21, 0, 10}, 10, {{0, 5}}},
        {"@HAT{x}", {21, 0, 10}, 10, {{0, 5}}},
        {"@ACCENT{x}", {21, 0, 10}, 10, {{0, 5}}},
        {"@SIDOT{x}", {21, 0, 10}, 10, {{0, 5}}},
        {"@UMLAUT{x}", {19, 0, 10}, 10, {{0, 3}}},
        // The tilde's room is the height of "~" in the font.
        {"@TILDE{x}", {41, 0, 10}, 10, {{0, 25}}},
        // The slash adds nothing.
        {"@SLASH{x}", {16, 0, 10}, 10, {{0, 0}}},
    });
}

TEST(StructureLayout, Matrices)
{
    // g = 30% of 25 = 7.5 -> 8; columns 10 + 2g = 26 wide.
    checkCases({
        // Odd: the middle row straddles the baseline with its own extents.
        {"@MAT{{1;2;3};{4;5;6};{7;8;9}}", {56, 40, 78}, 25, {{8, 8}, {34, 8}, {60, 8}, {8, 40}}},
        {"@MAT{{x;y}}", {24, 13, 52}, 25, {{8, 10}, {34, 8}}},
        // Even: the boundary between the rows lies half the ascent (10) above
        // the baseline.
        {"@MAT{{1;2};{3;4}}", {42, 22, 52}, 25, {{8, 8}, {34, 8}, {8, 40}, {34, 40}}},
        {"@MATL{{1;2};{345;4}}", {42, 22, 72}, 25, {{8, 8}, {54, 8}, {8, 40}, {54, 40}}},
        {"@MATR{{1;2};{345;4}}", {42, 22, 72}, 25, {{28, 8}, {54, 8}, {8, 40}, {54, 40}}},
        {"@AUGMENT{{1;2};{3;4}}", {42, 22, 53}, 25, {{8, 8}, {35, 8}, {8, 40}, {35, 40}}},
        // Rows ruled: each row one pixel taller below for its rule.
        {"@ROW{{1;2};{3;4}}", {42, 23, 53}, 25, {{8, 8}, {35, 8}, {8, 41}, {35, 41}}},
        {"@COLUMN{{1;2};{3;4}}", {43, 22, 53}, 25, {{8, 8}, {35, 8}, {8, 41}, {35, 41}}},
        // Framed: the frame's lower edge n pixels lower than the last row
        // needs.
        {"@TAB{{1;2};{3;4}}", {44, 25, 54}, 25, {{9, 9}, {36, 9}, {9, 42}, {36, 42}}},
        {"@TABLE{{1;2};{3;4}}", {43, 22, 53}, 25, {{8, 8}, {35, 8}, {8, 41}, {35, 41}}},
        // A ragged grid is as wide as its longest row.
        {"@MAT{{1};{3;4}}", {42, 22, 52}, 25, {{8, 8}, {8, 40}, {34, 40}}},
    });
    Parsed p = parse("@MAT{{1;2};{3;4}}");
    auto *mat = static_cast<TKivEqMat *>(p.node);
    EXPECT_EQ(mat->ColumnWidth(0, 8), 26);
    EXPECT_EQ(mat->RowAscentPart(0, 8), 24);
    EXPECT_EQ(mat->RowDescentPart(0, 8), 8);
    EXPECT_EQ(mat->RowHeight(1, 0), 16);
    EXPECT_EQ(mat->ColumnsWidth(-1, 8), 0);
    EXPECT_EQ(mat->RowsDescent(1, 9), 9 + 25);
}

TEST(StructureLayout, IntegralsAndSums)
{
    // Integral: Symbol font at 20 points, sign 2 * 20 high, glyph 10 wide;
    // centred 20 div 4 = 5 above the baseline. Limits "0" and "1" in the
    // script font (11 high, 6 wide).
    checkCases({
        {"@INTEGRAL{0;1}", {36, 26, 10}, 10, {{2, 51}, {2, 0}}},
        {"&integral;", {25, 15, 10}, 10, {}},
        {"&contourintegral;", {25, 15, 10}, 10, {}},
        // Limits wider than the glyph widen the structure.
        {"@INTEGRAL{0;abc}", {36, 26, 18}, 10, {{6, 51}, {0, 0}}},
        // Sum: Symbol font at 30 points (ascent 30, descent 7, leading 6),
        // sign 30 + 7 - 6 = 31 high, 15 wide.
        {"@SUM{i;n}", {31, 22, 15}, 10, {{4, 42}, {4, 0}}},
        {"&sum;", {20, 11, 15}, 10, {}},
    });
    // Two empty limits make a structure without boxes; its text is again
    // the keyword.
    Parsed emptied = parse("@INTEGRAL{;}");
    EXPECT_EQ(emptied.node->GetCount(), 0);
    EXPECT_EQ(box(emptied.node), (Box{25, 15, 10}));
    EXPECT_EQ(emptied.doc->GetText(), QStringLiteral("@INTEGRAL{;}"));
}

TEST(StructureLayout, PrimesStylesAndSizes)
{
    checkCases({
        // Marks of the Symbol font after the box, 10 wide each.
        {"@PRIME{f}", {16, 0, 20}, 10, {{0, 0}}},
        {"@PRIME3{f}", {16, 0, 40}, 10, {{0, 0}}},
        {"@i{x}", {16, 0, 10}, 25, {{0, 0}}},
        {"@b{x}", {16, 0, 10}, 25, {{0, 0}}},
        // Four points more: 24 points, ascent 24 - 4, 12 wide, em 12.
        {"@SIZE{x;4}", {20, 0, 12}, 12, {{0, 0}}},
        // At or below minus the size: a 1-point font.
        {"@SIZE{x;-30}", {1, 0, 0}, 0, {{0, 0}}},
    });
    Parsed bold = parse("@i{@b{x}}");
    TKivEqNode *x = static_cast<TKivEqComposite *>(bold.arg(0)->GetChild(0))->Arg(0)->GetChild(0);
    EXPECT_TRUE(x->GetFont().IsBold());
    EXPECT_TRUE(x->GetFont().IsItalic());
    Parsed size = parse("@SIZE{x}");
    EXPECT_EQ(size.arg(0)->GetChild(0)->GetFont().Size, 21);
    EXPECT_EQ(size.doc->GetText(), QStringLiteral("@SIZE{x;1}"));
}

TEST(StructureLayout, CheckTable)
{
    // g = 20% of 25 = 5. The header "x=2" splits at the middle of "=".
    Parsed p = parse("@CHECK{x=2;{3;45};{6;7}}");
    auto *check = static_cast<TKivEqCheck *>(p.node);
    TKivEqRow *header = check->Arg(0);
    ASSERT_EQ(header->GetCount(), 3);
    const int eqWidth = header->GetChild(1)->GetWidth();
    const int lh = 10 + eqWidth / 2;
    const int rh = 10 + (eqWidth - eqWidth / 2);
    const int lw = std::max(20, lh - 5), rw = std::max(10, rh - 5);
    EXPECT_EQ(check->GetWidth(), lw + rw + 20);
    const int total = 5 + 2 * (16 + 5) + header->GetHeight();
    EXPECT_EQ(check->GetAscent(), total / 2);
    EXPECT_EQ(check->GetDescent(), total - total / 2);
    // The middle of "=" stands over the vertical rule at 2g + LW.
    const int eqMiddle = header->GetLeft() + header->GetChild(1)->GetLeft() + eqWidth / 2;
    EXPECT_EQ(eqMiddle, 10 + lw);
    // Left cells flush right against the rule's column, right cells against
    // the right margin; pairs one under the other.
    const int firstY = 10 + header->GetHeight();
    EXPECT_EQ(at(check->Arg(1)), QPoint(5 + lw - 10, firstY));
    EXPECT_EQ(at(check->Arg(2)), QPoint(5 + lw - 20, firstY + 21));
    EXPECT_EQ(at(check->Arg(3)), QPoint(check->GetWidth() - 15, firstY));
    EXPECT_EQ(at(check->Arg(4)), QPoint(check->GetWidth() - 15, firstY + 21));

    // Without "=" the whole header lies left of the rule.
    Parsed plain = parse("@CHECK{abc;{1};{2}}");
    auto *c2 = static_cast<TKivEqCheck *>(plain.node);
    EXPECT_EQ(c2->GetWidth(), 25 + 10 + 20);
    EXPECT_EQ(at(c2->Arg(0)), QPoint(5, 0));
}

TEST(StructureLayout, StretchyBrackets)
{
    // b = max(10 div 3, 4) = 4, p20 2: each delimiter takes 6.
    checkCases({
        {"@PAREN{x}", {16, 5, 22}, 10, {{6, 0}}},
        {"@PARENL{x}", {16, 5, 16}, 10, {{6, 0}}},
        {"@PARENR{x}", {16, 5, 16}, 10, {{0, 0}}},
        {"@CBRACE{x}", {16, 5, 22}, 10, {{6, 0}}},
        {"@BRACEL{x}", {16, 5, 16}, 10, {{6, 0}}},
        {"@VECTORR{x}", {16, 5, 16}, 10, {{0, 0}}},
        // Double brackets are at least 6 wide.
        {"@GRINT{x}", {16, 5, 26}, 10, {{8, 0}}},
        {"@DBRACER{x}", {16, 5, 18}, 10, {{0, 0}}},
        // Horizontal brackets add room above and/or below, no width.
        {"@HBRACE{x}", {22, 11, 10}, 10, {{0, 6}}},
        {"@HBRACET{x}", {22, 5, 10}, 10, {{0, 6}}},
        {"@HBRACEB{x}", {16, 11, 10}, 10, {{0, 0}}},
        // An empty box still gets delimiters of the font's full height.
        {"@PAREN{}", {16, 5, 18}, 10, {{6, 0}}},
        // A tall box stretches them.
        {"@BRACE{@DIV{1;2}}", {35, 15, 32}, 10, {{6, 0}}},
    });
}

TEST(StructureLayout, ClicksOnTheRadicalPickTheRoot)
{
    // Square root: the first half em (5) is the sign; beyond it the nearest
    // argument on that height.
    Parsed square = parse("@RT{x}");
    TKivEqNode *root = square.node;
    EXPECT_EQ(root->NodeAt(2, 10), root);
    EXPECT_EQ(root->NodeAt(6, 10), square.arg(0));
    EXPECT_EQ(root->NodeAt(40, 10), nullptr);
    // With an index: everything left of the index (x < 2).
    Parsed indexed = parse("@RT{x;3}");
    EXPECT_EQ(indexed.node->NodeAt(1, 15), indexed.node);
    EXPECT_EQ(indexed.node->NodeAt(5, 18), indexed.arg(0));
    EXPECT_EQ(indexed.node->NodeAt(3, 2), indexed.arg(1));
}

TEST(StructureLayout, UpAndDownInACheckTableFollowTopEdges)
{
    // Two pairs; the cells of a pair share their top, so Up from the right
    // cell of the second pair takes the earlier of the two cells above: the
    // left one.
    Parsed p = parse("@CHECK{x=2;{1;2};{3;4}}");
    auto *check = static_cast<TKivEqCheck *>(p.node);
    ASSERT_EQ(check->PairCount(), 2);
    EXPECT_EQ(check->ArgAbove(4), check->Arg(1));
    EXPECT_EQ(check->ArgBelow(1), check->Arg(2));
    EXPECT_EQ(check->ArgAbove(1), check->Arg(0));
    EXPECT_EQ(check->ArgBelow(2), nullptr);
}

#include "EqTestSupport.h"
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

} // namespace

// Fake font, 20 points: ascent 20, descent 5, internal leading 4, em 10, so
// A0 = 16. Script font 13 points: ascent 13, descent 3, leading 2, em 6,
// height 16.

TEST(RowLayout, EmptyRowsAndBoxes)
{
    auto doc = fakeDocument();
    EXPECT_EQ(box(doc.get()), (Box{16, 5, 6}));
    EXPECT_EQ(doc->GetEm(), 10);
    EXPECT_EQ(doc->CaretCount(), 1);
    auto boxRow = TKivEqRow::CreateBox();
    TKivEqRow *b = static_cast<TKivEqRow *>(doc->Add(std::move(boxRow)));
    EXPECT_TRUE(b->IsBox());
    // 15 percent of em (1.5, rounded to 2) plus two thirds of em.
    EXPECT_EQ(box(b), (Box{16, 5, 2 + 6}));
    EXPECT_EQ(box(doc.get()), (Box{16, 5, 8}));
}

TEST(RowLayout, TextRunsAndDescenders)
{
    auto doc = fakeDocument();
    TKivEqNode *run = doc->Add(text("x1"));
    EXPECT_EQ(box(run), (Box{16, 0, 20}));
    // The root keeps its font's descent even without descenders.
    EXPECT_EQ(box(doc.get()), (Box{16, 5, 20}));
    // In an argument row the descent comes from the content: "1" has none,
    // "y" the font's.
    TKivEqDocument host;
    host.SetFontMetricsSource(&fakeMetrics());
    auto *frac = static_cast<TestFraction *>(host.Add(fraction("1", "x")));
    EXPECT_EQ(frac->Arg(0)->GetDescent(), 0);
    frac->Arg(0)->Add(text("y"));
    host.GetMetrics();
    EXPECT_EQ(frac->Arg(0)->GetCount(), 2); // "1" and "y" after tokenising
    EXPECT_EQ(frac->Arg(0)->GetDescent(), 5);
}

TEST(RowLayout, SuperscriptRaisedAboveTheItemBefore)
{
    auto doc = fakeDocument();
    TKivEqNode *x = doc->Add(text("x"));
    auto *script = static_cast<TKivEqSuperScript *>(doc->Add(sup("2")));
    doc->GetMetrics();
    EXPECT_EQ(script->GetFont().Size, 13);
    // Argument "2" in 13 points: ascent 11, no descent, 6 wide; the script
    // adds 16 percent of its font height (16): 3.
    EXPECT_EQ(box(script->Arg(0)), (Box{11, 0, 6}));
    EXPECT_EQ(box(script), (Box{11, 0, 9}));
    EXPECT_EQ(script->GetEm(), 16);
    // Its baseline sits two thirds of the x's top (16) above: 11 + 10.
    EXPECT_EQ(box(doc.get()), (Box{21, 5, 19}));
    EXPECT_EQ(at(x), QPoint(0, 5));
    EXPECT_EQ(at(script), QPoint(10, 0));
    EXPECT_EQ(at(script->Arg(0)), QPoint(1, 0));

    // A second superscript climbs from the first one's top (21), not from the
    // baseline: 11 + 14.
    auto *second = static_cast<TKivEqSuperScript *>(doc->Add(sup("3")));
    EXPECT_EQ(box(doc.get()), (Box{25, 5, 28}));
    EXPECT_EQ(at(x), QPoint(0, 9));
    EXPECT_EQ(at(script), QPoint(10, 4));
    EXPECT_EQ(at(second), QPoint(19, 0));

    // A script of a script is smaller again (13 * 0.66 = 8.58), never below 8.
    auto *inner = static_cast<TKivEqSuperScript *>(script->Arg(0)->Add(sup("n")));
    auto *innermost = static_cast<TKivEqSuperScript *>(inner->Arg(0)->Add(sup("m")));
    doc->GetMetrics();
    EXPECT_EQ(inner->GetFont().Size, 9);
    EXPECT_EQ(innermost->GetFont().Size, 8);
    EXPECT_EQ(innermost->Arg(0)->GetChild(0)->GetFont().Size, 8);
}

TEST(RowLayout, SubscriptLoweredBelowTheBaseline)
{
    auto doc = fakeDocument();
    TKivEqNode *x = doc->Add(text("x"));
    TKivEqNode *script = doc->Add(sub("2"));
    // The subscript's top lies 16 div 3 = 5 above the baseline; it reaches
    // 11 - 5 = 6 below.
    EXPECT_EQ(box(doc.get()), (Box{16, 6, 19}));
    EXPECT_EQ(at(x), QPoint(0, 0));
    EXPECT_EQ(at(script), QPoint(10, 11));
}

TEST(RowLayout, ChangeFontSizeRemeasures)
{
    auto doc = fakeDocument();
    TKivEqNode *run = doc->Add(text("ab"));
    EXPECT_EQ(box(doc.get()), (Box{16, 5, 20}));
    doc->SetFont(Font(QStringLiteral("Times New Roman"), 30));
    // 30 points: ascent 30, leading 6, descent 7, advance 15.
    EXPECT_EQ(box(run), (Box{24, 0, 30}));
    EXPECT_EQ(box(doc.get()), (Box{24, 7, 30}));
}

TEST(RowLayout, BracketsPairUpAndTakeTheirContentExtents)
{
    auto doc = fakeDocument();
    auto *open = static_cast<TKivEqParen *>(doc->Add(std::make_unique<TKivEqParen>('(')));
    auto *square = static_cast<TKivEqParen *>(doc->Add(std::make_unique<TKivEqParen>('[')));
    doc->Add(fraction("1", "2"));
    auto *close = static_cast<TKivEqParen *>(doc->Add(std::make_unique<TKivEqParen>(')')));
    auto *stray = static_cast<TKivEqParen *>(doc->Add(std::make_unique<TKivEqParen>(']')));
    doc->GetMetrics();
    EXPECT_EQ(open->Partner(), close);
    EXPECT_EQ(close->Partner(), open);
    EXPECT_EQ(square->Partner(), nullptr);
    EXPECT_EQ(stray->Partner(), nullptr);
    // The fraction's numerator and denominator rows are 16 + 0 high:
    // ascent 18, descent 16.
    EXPECT_EQ(open->ContentAscent(), 18);
    EXPECT_EQ(open->ContentDescent(), 16);
    EXPECT_EQ(square->ContentAscent(), 18);
    EXPECT_EQ(close->ContentAscent(), 18);
    EXPECT_EQ(stray->ContentAscent(), 0);
    EXPECT_EQ(box(close), (Box{18, 16, 2 + 10}));
    EXPECT_EQ(box(stray), (Box{16, 5, 12}));
    // Unmatched brackets only count when functions are interpreted.
    EXPECT_TRUE(doc->IsBalanced());
    doc->SetInterpretFunctions(true);
    doc->GetMetrics();
    EXPECT_FALSE(doc->IsBalanced());

    // A bracket whose partner dies forgets it at once.
    std::unique_ptr<TKivEqNode> removed = doc->Remove(open);
    EXPECT_EQ(close->Partner(), open);
    removed.reset();
    EXPECT_EQ(close->Partner(), nullptr);
}

TEST(RowLayout, NestedAndUnclosedBracketsTakeAllTheyEnclose)
{
    // ( [ a/b ] x ( tall ] ) ( y : the square pair holds the small fraction;
    // the inner "(" is given up at the "]" and holds the tall fraction; the
    // outer "(" is given up there too and holds everything after it, the tall
    // fraction inside the inner bracket included; the ")" finds no bracket
    // open; the last "(" stays open and holds "y".
    auto doc = fakeDocument();
    auto paren = [&](char c) { return static_cast<TKivEqParen *>(doc->Add(std::make_unique<TKivEqParen>(c))); };
    TKivEqParen *outer = paren('(');
    TKivEqParen *square = paren('[');
    TKivEqNode *small = doc->Add(fraction("1", "2"));
    TKivEqParen *squareClose = paren(']');
    TKivEqNode *x = doc->Add(text("x"));
    TKivEqParen *inner = paren('(');
    TKivEqNode *tall = doc->Add(std::make_unique<TestFraction>(row(nodes(fraction("1", "2"))), row(nodes(text("3")))));
    TKivEqParen *stray = paren(']');
    TKivEqParen *strayClose = paren(')');
    TKivEqParen *last = paren('(');
    TKivEqNode *y = doc->Add(text("y"));
    doc->GetMetrics();

    struct Case {
        TKivEqParen *bracket;
        TKivEqParen *partner;
        std::vector<TKivEqNode *> content;
    };
    const Case cases[] = {
        {outer, nullptr, {small, x, tall}}, {square, squareClose, {small}}, {squareClose, square, {small}},
        {inner, nullptr, {tall}},           {stray, nullptr, {}},           {strayClose, nullptr, {}},
        {last, nullptr, {y}},
    };
    ASSERT_GT(tall->GetAscent(), std::max(small->GetAscent(), x->GetAscent()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        int ascent = 0, descent = 0;
        for (TKivEqNode *n : c.content) {
            ascent = std::max(ascent, n->GetAscent());
            descent = std::max(descent, n->GetDescent());
        }
        EXPECT_EQ(c.bracket->Partner(), c.partner) << i;
        EXPECT_EQ(c.bracket->ContentAscent(), ascent) << i;
        EXPECT_EQ(c.bracket->ContentDescent(), descent) << i;
    }
}

TEST(RowLayout, AdjacentTextRunsJoinWhenMeasured)
{
    auto doc = fakeDocument();
    doc->Add(text("ab"));
    doc->Add(text("cd"));
    doc->Add(std::make_unique<TKivEqOp>(2));
    doc->Add(text("7"));
    doc->GetMetrics();
    ASSERT_EQ(doc->GetCount(), 3);
    EXPECT_EQ(static_cast<TKivEqText *>(doc->GetChild(0))->Text(), QStringLiteral("abcd"));
    EXPECT_EQ(doc->CaretCount(), 6);
    EXPECT_FALSE(doc->IsInteger());

    auto single = fakeDocument();
    single->Add(text("42"));
    single->GetMetrics();
    EXPECT_TRUE(single->IsInteger());
    EXPECT_TRUE(single->IsNumber());
    single->Add(text("x"));
    single->GetMetrics();
    EXPECT_FALSE(single->IsInteger());
}

TEST(RowLayout, NestedRowsWithContentDissolve)
{
    auto doc = fakeDocument();
    doc->Add(text("a"));
    auto outer = TKivEqRow::CreateBox();
    auto inner = TKivEqRow::CreateBox();
    inner->Add(text("b"));
    outer->Add(std::move(inner));
    outer->Add(TKivEqRow::CreateBox()); // stays: it is empty
    doc->Add(std::move(outer));
    doc->GetMetrics();
    ASSERT_EQ(doc->GetCount(), 2);
    EXPECT_EQ(static_cast<TKivEqText *>(doc->GetChild(0))->Text(), QStringLiteral("ab"));
    EXPECT_TRUE(static_cast<TKivEqRow *>(doc->GetChild(1))->IsBox());
}

TEST(RowLayout, ChildAtFindsTheItemHoldingAPosition)
{
    auto doc = fakeDocument();
    doc->Add(text("ab"));
    doc->Add(std::make_unique<TKivEqOp>(2));
    doc->Add(text("cd"));
    struct Case { int pos, child; };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {0, 0}, {3, 2}, {2, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(doc->ChildAt(c.pos), c.child) << c.pos;
    EXPECT_EQ(doc->GetCaretOffset(-3), 0);
    EXPECT_EQ(doc->GetCaretOffset(99), 5);
    TKivEqRow empty;
    EXPECT_EQ(empty.ChildAt(0), -1);
}

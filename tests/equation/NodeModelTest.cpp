/*
 * Checks the tree of equation nodes beneath the editor: percentage rounding, inherited and derived
 * fonts, cached metrics, child lists, and the mapping between points and caret positions. Metrics
 * are filled in when a document is measured and dropped from a changed node up through its
 * ancestors, so tests of invalidation have to measure first. Positions likewise need a finished
 * layout. The fake document gives each character used here a width of 10, which makes the expected
 * coordinates easy to work out by hand.
 */
#include "EqTestSupport.h"
#include "equation/KivEqUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(NodeModel, PercentOfEmRoundsHalvesToEven)
{
    struct Case { int percent, em, result; };
    // Ties decide most of these: 25% of 18 is 4.5 and goes to 4, 50% of 11 is 5.5 and goes to 6,
    // and 66% of 25 is 16.5 and goes to 16. Negative values follow the same rule, so -4.5 becomes
    // -4.
    const Case cases[] = {{25, 18, 4}, {15, 18, 3}, {50, 9, 4}, {50, 11, 6}, {-50, 9, -4}, {8, 16, 1},
                          {16, 16, 3}, {15, 10, 2}, {25, 10, 2}, {66, 25, 16}, {66, 20, 13}, {0, 99, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TKivEqNode::ScalePercent(c.percent, c.em), c.result) << c.percent << "% of " << c.em;
    // A product too large for an int must raise an error rather than wrap round to a plausible
    // size.
    EXPECT_THROW(TKivEqNode::ScalePercent(std::numeric_limits<int>::max(), 1000), IntOverflowError);
}

TEST(NodeModel, FontsOfDetachedAndScriptNodes)
{
    // With no parent to inherit from, a node falls back to a default font instead of failing.
    TKivEqText lonely(QStringLiteral("x"));
    EXPECT_EQ(lonely.GetFont(), Font(QStringLiteral("Times New Roman"), 20));

    struct Case { int base; int script; };
    // The results match 66 percent rounded half to even, but never below 8: 25 gives 16.5 and so
    // 16, 13 gives 8.58 and so 9, while 10 would give 7 and is held at 8.
    const Case cases[] = {{10, 8}, {25, 16}, {20, 13}, {12, 8}, {13, 9}};
    for (const Case &c : cases) {
        auto doc = fakeDocument();
        doc->SetFont(Font(QStringLiteral("Times New Roman"), c.base));
        TKivEqNode *node = doc->Add(text("x"));
        node->MakeScriptFont();
        EXPECT_EQ(node->GetFont().Size, c.script) << c.base;
        EXPECT_EQ(node->GetFont().Name, QStringLiteral("Times New Roman"));
    }
    auto doc = fakeDocument();
    TKivEqNode *node = doc->Add(text("x"));
    // 20 - 30 would be negative, so the size stops at 1. The next change starts again from the
    // inherited 20 and not from that 1, which is why adding 4 gives 24 and not 5.
    node->ChangeFontSize(-30);
    EXPECT_EQ(node->GetFont().Size, 1);
    node->ChangeFontSize(4);
    EXPECT_EQ(node->GetFont().Size, 24);
    // A derived font lives only until the next change of the node.
    node->Invalidate();
    EXPECT_FALSE(node->HasOwnFont());
    EXPECT_EQ(node->GetFont().Size, 20);
}

TEST(NodeModel, ChangedDropsMetricsAlongTheChangedPathOnly)
{
    auto doc = fakeDocument();
    auto *script = static_cast<TKivEqSuperScript *>(doc->Add(sup("2")));
    TKivEqNode *sibling = doc->Add(std::make_unique<TKivEqOp>(2));
    // The chain upwards from here is leaf, argument row, script, document; the operator hangs
    // directly off the document and is on no part of that path.
    TKivEqNode *leaf = script->Arg(0)->GetChild(0);

    // Nothing measured yet: the walk stops at once.
    leaf->Changed();
    EXPECT_FALSE(doc->HasMetrics());

    doc->GetMetrics();
    ASSERT_TRUE(script->HasMetrics() && script->Arg(0)->HasMetrics() && leaf->HasMetrics());
    leaf->Changed();
    EXPECT_FALSE(leaf->HasMetrics());
    EXPECT_FALSE(script->Arg(0)->HasMetrics());
    EXPECT_FALSE(script->HasMetrics());
    EXPECT_FALSE(doc->HasMetrics());
    // Only ancestors depend on the leaf's size, so the sibling keeps its measurements and need not
    // be measured again.
    EXPECT_TRUE(sibling->HasMetrics());
}

TEST(NodeModel, ListInsertionRules)
{
    auto doc = fakeDocument();
    // Characters, not text runs: measuring joins adjacent runs.
    auto ch = [](char c) { return std::make_unique<TKivEqChar>((unsigned char)c); };
    doc->Add(ch('a'));
    doc->Add(ch('b'));
    // The index names the child to insert after, so 1 puts the new node at 2, and -1 means in
    // front of the first. The list now reads a, b, c and then 0, a, b, c.
    TKivEqNode *c = doc->InsertAfterIndex(ch('c'), 1);
    EXPECT_EQ(doc->IndexOf(c), 2);
    TKivEqNode *first = doc->InsertAfterIndex(ch('0'), -1);
    EXPECT_EQ(doc->IndexOf(first), 0);
    try {
        // With four children the last valid index is 3, so passing the count is already one too
        // far. The count checked afterwards shows that the failed insertion left the list as it
        // was.
        doc->InsertAfterIndex(ch('z'), doc->GetCount());
        FAIL() << "inserting beyond the end must raise";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not add child to list at this position."));
    }
    EXPECT_EQ(doc->GetCount(), 4);
    EXPECT_THROW(doc->GetChild(4), RangeError);
    EXPECT_THROW(doc->RemoveAt(-1), RangeError);
    EXPECT_EQ(doc->IndexOf(nullptr), -1);

    // Moving a node out of a measured list reports the change there.
    auto *target = static_cast<TKivEqSuperScript *>(doc->Add(sup("x")));
    // Without this measurement the document would have no metrics to lose, and the check after the
    // move would prove nothing.
    doc->GetMetrics();
    ASSERT_TRUE(doc->HasMetrics());
    // The move takes the node out of its old list as well as putting it in the new one, so a node
    // never has two parents.
    TKivEqNode *moved = target->Arg(0)->MoveAt(c, 0);
    EXPECT_EQ(moved->Parent(), target->Arg(0));
    EXPECT_EQ(doc->IndexOf(c), -1);
    EXPECT_FALSE(doc->HasMetrics());
    EXPECT_THROW(doc->MoveAt(nullptr, 0), InvalidOpError);

    // A node freed by anyone leaves its list.
    TKivEqNode *doomed = doc->GetChild(0);
    const int before = doc->GetCount();
    delete doomed;
    EXPECT_EQ(doc->GetCount(), before - 1);
}

TEST(NodeModel, LeafCaretGeometry)
{
    auto doc = fakeDocument();
    doc->Add(text("ab"));
    TKivEqNode *bang = doc->Add(std::make_unique<TKivEqChar>('!'));
    doc->EnsureLayout();
    const int x = bang->GetAbsolutePos().x();
    EXPECT_EQ(x, 20);
    EXPECT_EQ(bang->GetWidth(), 10);
    // The middle itself still counts as before the node.
    EXPECT_EQ(bang->CaretPosAt(x + 5, 0), 0);
    EXPECT_EQ(bang->CaretPosAt(x + 6, 0), 1);
    // The caret is one pixel wide and stands one pixel left of the boundary it marks: at 19 before
    // a node that starts at 20, and at 29 after it.
    EXPECT_EQ(bang->GetCaretRect(0), QRect(x - 1, bang->GetTop(), 1, bang->GetHeight()));
    EXPECT_EQ(bang->GetCaretRect(1), QRect(x + 9, bang->GetTop(), 1, bang->GetHeight()));
    // A single-character node treats a position past its end as the end, whereas the text run
    // below answers an empty rectangle for position 3 of its valid 0 to 2.
    EXPECT_EQ(bang->GetCaretRect(7), bang->GetCaretRect(1));
    // Inside a text run the caret follows the prefix widths.
    auto *run = static_cast<TKivEqText *>(doc->GetChild(0));
    // The first character is 10 wide, and the caret's one-pixel shift to the left gives 9.
    EXPECT_EQ(run->GetCaretRect(1).x(), 9);
    EXPECT_EQ(run->GetCaretRect(3), QRect());
    // The boundaries lie at 0, 10 and 20 and the nearest one wins: 4 goes to position 0, 14 to
    // position 1, and anything far to the right to the last. At an exact middle a run picks the
    // later position, the opposite of the single character above.
    EXPECT_EQ(run->CaretPosAt(4, 0), 0);
    EXPECT_EQ(run->CaretPosAt(5, 0), 1); // a tie goes to the later position
    EXPECT_EQ(run->CaretPosAt(14, 0), 1);
    EXPECT_EQ(run->CaretPosAt(99, 0), 2);
}

TEST(NodeModel, EmptyListAnswersHitTestsWithItself)
{
    auto doc = fakeDocument();
    EXPECT_EQ(doc->NodeAt(1, 1), doc.get());
    EXPECT_EQ(doc->NodeAt(100, 1), doc.get()); // rows never answer none
    // A structure, unlike a row, may answer null when the point lies outside it.
    TKivEqSuperScript script;
    EXPECT_EQ(script.NodeAt(-5, -5), nullptr);
}

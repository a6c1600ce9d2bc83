#include "EqTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString L(const char *s)
{
    return QString::fromLatin1(s);
}

// "(", box, ",", box, ")": the template of an ordered pair.
struct Pair {
    TKivEqRow *first;
    TKivEqRow *second;
};

Pair addPair(TKivEqDocument &doc)
{
    doc.Add(std::make_unique<TKivEqParen>('('));
    auto *first = static_cast<TKivEqRow *>(doc.Add(TKivEqRow::CreateBox()));
    doc.Add(text(","));
    auto *second = static_cast<TKivEqRow *>(doc.Add(TKivEqRow::CreateBox()));
    doc.Add(std::make_unique<TKivEqParen>(')'));
    doc.GetMetrics();
    return {first, second};
}

} // namespace

TEST(Editing, LessThanThenEqualsBecomesLessOrEqual)
{
    struct Case { const char *typed; const char *markup; int caret; };
    const Case cases[] = {
        {"<=", "&le;", 1},
        {"x>=", "x&ge;", 2},
        {"<a=", "&lt;a=", 3},
        {"==", "==", 2},
        {"a<=b", "a&le;b", 3},
    };
    for (const Case &c : cases) {
        auto doc = fakeDocument();
        CaretDriver editor(*doc);
        editor.Type(L(c.typed));
        EXPECT_EQ(doc->GetText(), L(c.markup)) << c.typed;
        EXPECT_EQ(editor.row, doc.get());
        EXPECT_EQ(editor.pos, c.caret) << c.typed;
    }
    // "=" typed in front of "<" stays a separate operator.
    auto doc = fakeDocument();
    CaretDriver editor(*doc);
    editor.Type(L("<"));
    editor.Key(ckHome);
    editor.Type(L("="));
    EXPECT_EQ(doc->GetText(), L("=&lt;"));
}

TEST(Editing, TypedTextIsTokenised)
{
    struct Case { const char *typed; const char *markup; int children; };
    const Case cases[] = {
        {"12,345.5", "@CNUM{12345.5}", 1},
        {"3x+y", "3x+y", 4},
        {"1,2345", "@CNUM{1234}5", 2},
        {"a b", "a b", 3},
        // The operator "^" is escaped, or it would read back as a superscript.
        {"2^x", "2\\^x", 3},
        {"x!|", "x!|", 3},
        {"a&b", "a\\&b", 3},
    };
    for (const Case &c : cases) {
        auto doc = fakeDocument();
        CaretDriver editor(*doc);
        EXPECT_TRUE(editor.Type(L(c.typed))) << c.typed;
        EXPECT_EQ(doc->GetText(), L(c.markup)) << c.typed;
        EXPECT_EQ(doc->GetCount(), c.children) << c.typed;
        EXPECT_EQ(editor.pos, int(qstrlen(c.typed))) << c.typed;
    }
    auto doc = fakeDocument();
    doc->SetAllowNegParens(true);
    CaretDriver editor(*doc);
    editor.Type(L("(12)"));
    EXPECT_EQ(doc->GetText(), L("@NEGP{12}"));
    EXPECT_FALSE(editor.Type(L("\t")));
    EXPECT_EQ(editor.pos, 4);

    // Typing inside a run splits it at the caret and joins it again.
    auto mid = fakeDocument();
    CaretDriver typist(*mid);
    typist.Type(L("ac"));
    typist.Key(ckLeft);
    typist.Type(L("b"));
    EXPECT_EQ(mid->GetText(), L("abc"));
    EXPECT_EQ(typist.pos, 2);
    EXPECT_EQ(mid->GetCount(), 1);
    typist.Type(L("+"));
    EXPECT_EQ(mid->GetText(), L("ab+c"));
}

TEST(Editing, StructuresAreDeletedInTwoSteps)
{
    auto doc = fakeDocument();
    doc->Add(text("a"));
    doc->Add(sup("2"));
    doc->Add(text("b"));
    CaretDriver editor(*doc);
    editor.Place(doc.get(), 2);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("a@Sup{2}b"));
    EXPECT_EQ(editor.anchor, 1);
    EXPECT_EQ(editor.pos, 2);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("ab"));
    EXPECT_EQ(editor.pos, 1);
    EXPECT_FALSE(editor.HasSelection());

    // Delete in front of a structure selects it; the next one removes it.
    doc->Add(sup("3"));
    doc->GetMetrics();
    editor.Place(doc.get(), 2);
    editor.Delete();
    EXPECT_EQ(editor.anchor, 2);
    EXPECT_EQ(editor.pos, 3);
    EXPECT_EQ(doc->GetText(), L("ab@Sup{3}"));
    editor.Delete();
    EXPECT_EQ(doc->GetText(), L("ab"));
    EXPECT_EQ(editor.pos, 2);

    // Delete at the end deletes nothing.
    editor.Place(doc.get(), 2);
    editor.Delete();
    EXPECT_EQ(doc->GetText(), L("ab"));
    EXPECT_EQ(editor.pos, 2);
    // Backspace at the very start neither.
    editor.Place(doc.get(), 0);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("ab"));
    EXPECT_EQ(editor.pos, 0);
}

TEST(Editing, BackspaceAtTheStartOfAnArgumentSelectsItsStructure)
{
    auto doc = fakeDocument();
    doc->Add(text("x"));
    auto *frac = static_cast<TestFraction *>(doc->Add(fraction("1", "2")));
    doc->GetMetrics();
    CaretDriver editor(*doc);
    editor.Place(frac->Arg(1), 0);
    editor.Backspace();
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.anchor, 1);
    EXPECT_EQ(editor.pos, 2);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("x"));

    // Delete in an empty argument selects the structure as well.
    auto *empty = static_cast<TestFraction *>(doc->Add(fraction("1", "")));
    doc->GetMetrics();
    editor.Place(empty->Arg(1), 0);
    editor.Delete();
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.anchor, 1);
    EXPECT_EQ(editor.pos, 2);
}

TEST(Editing, TextDeletion)
{
    auto doc = fakeDocument();
    CaretDriver editor(*doc);
    editor.Type(L("abcd"));
    editor.Place(doc.get(), 2);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("acd"));
    EXPECT_EQ(editor.pos, 1);
    editor.Delete();
    EXPECT_EQ(doc->GetText(), L("ad"));
    EXPECT_EQ(editor.pos, 1);

    // A range across runs and operators.
    editor.Place(doc.get(), 2);
    editor.Type(L("+xyz"));
    EXPECT_EQ(doc->GetText(), L("ad+xyz"));
    editor.Place(doc.get(), 1);
    editor.Key(ckRight, true);
    editor.Key(ckRight, true);
    editor.Key(ckRight, true);
    editor.Delete();
    EXPECT_EQ(doc->GetText(), L("ayz"));
    EXPECT_EQ(editor.pos, 1);

    // A stale range beyond the end deletes what there is.
    TKivEqCaretEvent e;
    e.Row = doc.get();
    e.Pos = 1;
    e.Anchor = 99;
    doc->DeleteRange(e);
    doc->GetMetrics();
    EXPECT_EQ(doc->GetText(), L("a"));
    TKivEqText run(L("abc"));
    e.Pos = -5;
    e.Anchor = 2;
    run.DeleteRange(e);
    EXPECT_EQ(run.Text(), L("c"));
}

TEST(Editing, OperatorsAndSymbolsDeleteOnlyFromTheirStart)
{
    TKivEqOp op(2);
    TKivEqCaretEvent e;
    e.Pos = e.Anchor = 1;
    op.DeleteRange(e);
    EXPECT_FALSE(op.IsEmpty());
    e.Pos = e.Anchor = 0;
    op.DeleteRange(e);
    EXPECT_TRUE(op.IsEmpty());

    auto doc = fakeDocument();
    CaretDriver editor(*doc);
    editor.Type(L("a+b"));
    editor.Place(doc.get(), 2);
    editor.Backspace();
    EXPECT_EQ(doc->GetText(), L("ab"));
}

TEST(Editing, ShiftArrowsSelect)
{
    auto doc = fakeDocument();
    CaretDriver editor(*doc);
    editor.Type(L("abc"));
    editor.Key(ckHome);
    EXPECT_EQ(editor.pos, 0);
    editor.Key(ckRight, true);
    editor.Key(ckRight, true);
    EXPECT_EQ(editor.anchor, 0);
    EXPECT_EQ(editor.pos, 2);
    editor.Type(L("x"));
    EXPECT_EQ(doc->GetText(), L("xc"));
    EXPECT_EQ(editor.pos, 1);
    editor.Key(ckEnd, true);
    EXPECT_EQ(editor.anchor, 1);
    EXPECT_EQ(editor.pos, 2);

    // Shift+Left at the start of a first argument selects the structure.
    doc->Add(fraction("1", "2"));
    doc->GetMetrics();
    auto *frac = static_cast<TestFraction *>(doc->LastChild());
    editor.Place(frac->Arg(0), 0);
    editor.Key(ckLeft, true);
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 2);
    EXPECT_EQ(editor.anchor, 3);
    // Shift+Right at the end of the last argument selects it with the caret after.
    editor.Place(frac->Arg(1), 1);
    editor.Key(ckRight, true);
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.anchor, 2);
    EXPECT_EQ(editor.pos, 3);
    // A growing selection steps over the structure without entering it.
    editor.Place(doc.get(), 1);
    editor.Key(ckRight, true);
    editor.Key(ckRight, true);
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 3);
    EXPECT_EQ(editor.anchor, 1);
}

TEST(Editing, ArrowsEnterAndLeaveStructures)
{
    auto doc = fakeDocument();
    doc->Add(text("x"));
    auto *frac = static_cast<TestFraction *>(doc->Add(fraction("ab", "c")));
    doc->Add(text("y"));
    doc->GetMetrics();
    CaretDriver editor(*doc);
    editor.Place(doc.get(), 1);
    editor.Key(ckRight);
    EXPECT_EQ(editor.row, frac->Arg(0));
    EXPECT_EQ(editor.pos, 0);
    editor.Key(ckRight);
    editor.Key(ckRight);
    editor.Key(ckRight); // out of the numerator into the denominator
    EXPECT_EQ(editor.row, frac->Arg(1));
    EXPECT_EQ(editor.pos, 0);
    editor.Key(ckRight);
    editor.Key(ckRight); // out of the structure, caret after it
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 2);
    editor.Key(ckLeft); // from the right the caret enters the last argument
    EXPECT_EQ(editor.row, frac->Arg(1));
    EXPECT_EQ(editor.pos, 1);
    editor.Key(ckLeft);
    editor.Key(ckLeft);
    EXPECT_EQ(editor.row, frac->Arg(0));
    EXPECT_EQ(editor.pos, 2);

    // Home at the start of the denominator goes to the start of the numerator.
    editor.Place(frac->Arg(1), 0);
    editor.Key(ckHome);
    EXPECT_EQ(editor.row, frac->Arg(0));
    EXPECT_EQ(editor.pos, 0);
    editor.Key(ckEnd);
    EXPECT_EQ(editor.pos, 2);
    editor.Key(ckEnd); // at the end: out to the right, then to the end of that row
    EXPECT_EQ(editor.row, frac->Arg(1));
    EXPECT_EQ(editor.pos, 1);
    editor.Place(doc.get(), 0);
    editor.Key(ckHome);
    editor.Key(ckLeft);
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 0);
}

TEST(Editing, UpAndDownFollowTheCaretsX)
{
    auto doc = fakeDocument();
    doc->Add(text("x"));
    auto *frac = static_cast<TestFraction *>(doc->Add(fraction("ab", "c")));
    doc->GetMetrics();
    EXPECT_EQ(frac->ArgAbove(0), nullptr);
    EXPECT_EQ(frac->ArgBelow(0), frac->Arg(1));
    EXPECT_EQ(frac->ArgAbove(1), frac->Arg(0));
    EXPECT_EQ(frac->ArgBelow(1), nullptr);

    // The denominator "c" is centred under "ab" (x 15 to 25, "ab" 10 to 30).
    // From its end (x 25) Up lands between a and b or after b: a tie, which
    // goes to the later position; from the end of "ab" (x 30) Down lands at
    // the end of "c".
    CaretDriver editor(*doc);
    editor.Place(frac->Arg(1), 1);
    editor.Key(ckUp);
    EXPECT_EQ(editor.row, frac->Arg(0));
    EXPECT_EQ(editor.pos, 2);
    editor.Key(ckDown);
    EXPECT_EQ(editor.row, frac->Arg(1));
    EXPECT_EQ(editor.pos, 1);
    editor.Place(frac->Arg(1), 0); // x 14: nearer to a's start than its end
    editor.Key(ckUp);
    EXPECT_EQ(editor.pos, 0);
    editor.Key(ckDown); // nothing below
    EXPECT_EQ(editor.row, frac->Arg(1));

    // Up from a row with a superscript enters the script.
    auto scripted = fakeDocument();
    scripted->Add(text("x"));
    auto *script = static_cast<TKivEqSuperScript *>(scripted->Add(sup("2")));
    scripted->GetMetrics();
    CaretDriver typist(*scripted);
    typist.Place(scripted.get(), 1);
    typist.Key(ckUp);
    EXPECT_EQ(typist.row, script->Arg(0));
    EXPECT_EQ(typist.pos, 0);
    typist.Key(ckDown);
    EXPECT_EQ(typist.row, scripted.get());
}

TEST(Editing, TabVisitsTheBoxesOfATemplate)
{
    auto doc = fakeDocument();
    const Pair pair = addPair(*doc);
    CaretDriver editor(*doc);
    editor.Place(pair.first, 0);
    editor.Key(ckNextBox);
    EXPECT_EQ(editor.row, pair.second);
    editor.Key(ckNextBox); // no box left: out to the right
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 4);
    editor.Key(ckPreviousBox, true); // Shift+Tab never selects
    EXPECT_EQ(editor.row, pair.second);
    EXPECT_FALSE(editor.HasSelection());
    editor.Key(ckPreviousBox);
    EXPECT_EQ(editor.row, pair.first);
    editor.Key(ckPreviousBox);
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 1);

    // Typing into a box: the caret lands after the letter in the parent row,
    // and the box is gone once measured.
    editor.Place(pair.first, 0);
    editor.Type(L("a"));
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 2);
    EXPECT_EQ(doc->GetText(), L("(a,)"));
    EXPECT_EQ(doc->IndexOf(pair.second), 3);
    EXPECT_FALSE(doc->IsComplete()); // an empty box is left
    editor.Key(ckNextBox);
    EXPECT_EQ(editor.row, pair.second);
    editor.Type(L("b"));
    EXPECT_EQ(doc->GetText(), L("(a,b)"));
    EXPECT_EQ(editor.row, doc.get());
    EXPECT_EQ(editor.pos, 4);
    EXPECT_TRUE(doc->IsComplete());
    EXPECT_TRUE(doc->IsBalanced());
}

TEST(Editing, InsertingStructures)
{
    // Over a selection the structure takes the selected nodes.
    auto doc = fakeDocument();
    CaretDriver editor(*doc);
    editor.Type(L("abcd"));
    editor.Place(doc.get(), 1);
    editor.Key(ckRight, true);
    editor.Key(ckRight, true);
    editor.Insert(std::make_unique<TKivEqSuperScript>());
    EXPECT_EQ(doc->GetText(), L("a@Sup{bc}d"));
    auto *script = static_cast<TKivEqSuperScript *>(doc->GetChild(1));
    EXPECT_EQ(editor.row, script->Arg(0));
    EXPECT_EQ(editor.pos, 2);

    // Without a selection the caret goes into the first empty argument.
    auto plain = fakeDocument();
    CaretDriver typist(*plain);
    typist.Type(L("ab"));
    typist.Place(plain.get(), 1);
    typist.Insert(std::make_unique<TestFraction>());
    EXPECT_EQ(plain->GetText(), L("a@DIV{;}b"));
    auto *frac = static_cast<TestFraction *>(plain->GetChild(1));
    EXPECT_EQ(typist.row, frac->Arg(0));
    EXPECT_EQ(typist.pos, 0);
    typist.Type(L("1"));
    TKivEqRow *row = nullptr;
    int pos = -1;
    frac->GetInsertCaret(row, pos);
    EXPECT_EQ(row, frac->Arg(1));
    EXPECT_EQ(pos, 0);
}

TEST(Editing, ExtractRangeSplitsRunsAndReturnsWholeNodes)
{
    auto doc = fakeDocument();
    doc->Add(text("abcdef"));
    doc->GetMetrics();
    TKivEqOwnedNodes taken;
    doc->ExtractRange(4, 2, taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(static_cast<TKivEqText *>(taken[0].get())->Text(), L("cd"));
    EXPECT_EQ(doc->GetCount(), 2);
    EXPECT_EQ(doc->GetText(), L("abef"));
    doc->GetMetrics();
    EXPECT_EQ(doc->GetCount(), 1);

    // To the end of the row, across a structure.
    doc->Add(sup("2"));
    doc->Add(text("g"));
    doc->GetMetrics();
    TKivEqOwnedNodes tail;
    doc->ExtractRange(3, doc->CaretCount(), tail);
    EXPECT_EQ(tail.size(), 3u);
    EXPECT_EQ(doc->GetText(), L("abe"));
}

TEST(Editing, HitTestsAndCaretGeometry)
{
    auto doc = fakeDocument();
    auto *frac = static_cast<TestFraction *>(doc->Add(fraction("a", "bcd")));
    doc->EnsureLayout();
    // Beside the short numerator, at its height: the numerator.
    EXPECT_EQ(doc->NodeAt(25, 3), frac->Arg(0));
    EXPECT_EQ(doc->NodeAt(15, 3), frac->Arg(0));
    EXPECT_EQ(doc->NodeAt(25, frac->GetHeight() - 2), frac->Arg(1));
    EXPECT_EQ(doc->NodeAt(500, 500), doc.get());

    auto row = fakeDocument();
    EXPECT_EQ(row->GetCaretRect(0), QRect(1, 1, 1, 21 - 2));
    row->Add(text("x"));
    row->Add(sup("2"));
    row->EnsureLayout();
    // Before the script the caret has the height of the x on its left.
    EXPECT_EQ(row->GetCaretRect(1), QRect(9, 5, 1, 16));
    EXPECT_EQ(row->GetCaretRect(2), QRect(19, 0, 1, 26));
    EXPECT_EQ(row->GetCaretRect(0), QRect(-1, 5, 1, 16));
    EXPECT_EQ(row->GetSelectionRect(0, 1), QRect(-1, 5, 11, 16));
    EXPECT_EQ(row->CaretPosAt(7, 0), 1);
    EXPECT_EQ(row->CaretPosAt(-50, 0), 0);
    EXPECT_EQ(row->CaretPosAt(500, 0), 2);
}

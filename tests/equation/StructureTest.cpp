/*
 * Checks the structures as a tree, without painting: how many argument rows each one makes, what
 * markup it writes, and how it clones, refuses bad kinds and guides the caret. Most tests go
 * through markup, reading it into a document, taking nodes out by position and comparing what they
 * write back. A document owns its nodes, so the pointers taken from it last only until it is
 * cleared or destroyed, while a clone belongs to the caller. The matrix and size tests work on
 * bare nodes with no document around them.
 */
#include "MarkupTestSupport.h"
#include "equation/KivEqABS.h"
#include "equation/KivEqBAR.h"
#include "equation/KivEqBigger.h"
#include "equation/KivEqCBrace.h"
#include "equation/KivEqCIS.h"
#include "equation/KivEqCheck.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqItalic.h"
#include "equation/KivEqLDiv.h"
#include "equation/KivEqMat.h"
#include "equation/KivEqMnum.h"
#include "equation/KivEqOverUnder.h"
#include "equation/KivEqPrime.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqSqrt.h"
#include "equation/KivEqSupSub.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// An empty structure must already write complete markup, with a separator for each place still to
// be filled. The argument count and that text are compared separately because they need not agree.
TEST(Structures, DefaultConstructorsMakeTheirArgumentRows)
{
    const struct {
        // The table owns the nodes until the test ends. As they can be moved but not copied, this
        // is a plain array; a vector filled from a braced list would have to copy them.
        std::unique_ptr<TKivEqComposite> node;
        // Counts argument rows, not places in the markup. The integral and the sum write two
        // places but have no rows, and the check writes three with only one row; the matrix counts
        // its cells, 3 rows of 2 by default.
        int args;
        const char *markup;
    } cases[] = {
        {std::make_unique<TKivEqSupSub>(), 3, "@SupSub{;;}"},
        {std::make_unique<TKivEqDivide>(), 2, "@DIV{;}"},
        {std::make_unique<TKivEqDivide>(edSmall), 2, "@DIVSM{;}"},
        {std::make_unique<TKivEqSqrt>(), 1, "@RT{}"},
        {std::make_unique<TKivEqSqrt>(TKivEqRootForm::WithIndex), 2, "@RT{;}"},
        {std::make_unique<TKivEqMnum>(), 3, "@MNUM{;;}"},
        {std::make_unique<TKivEqOverUnder>(), 3, "@OVERUNDER{;;}"},
        {std::make_unique<TKivEqOverUnder>(eouOver), 2, "@OVER{;}"},
        {std::make_unique<TKivEqOverUnder>(eouUnder), 2, "@UNDER{;}"},
        {std::make_unique<TKivEqLDiv>(), 2, "@LDiv{;}"},
        {std::make_unique<TKivEqLDiv>(TKivEqLDivForm::WithQuotient), 3, "@LDivQ{;;}"},
        {std::make_unique<TKivEqCIS>(ecisSynDiv), 2, "@SYNDIV{;}"},
        {std::make_unique<TKivEqABS>(eaNormL), 1, "@NORML{}"},
        {std::make_unique<TKivEqBAR>(ebUmlaut), 1, "@UMLAUT{}"},
        {std::make_unique<TKivEqPrime>(epPrime3), 1, "@PRIME3{}"},
        {std::make_unique<TKivEqCBrace>(ecbHBraceT), 1, "@HBRACET{}"},
        {std::make_unique<TKivEqMat>(), 6, "@MAT{{;};{;};{;}}"},
        {std::make_unique<TKivEqMat>(2, 3, emColumnR), 6, "@COLUMNR{{;;};{;;}}"},
        {std::make_unique<TKivEqIntegral>(), 0, "@INTEGRAL{;}"},
        {std::make_unique<TKivEqSum>(), 0, "@SUM{;}"},
        {std::make_unique<TKivEqCheck>(), 1, "@CHECK{;{};{}}"},
        {std::make_unique<TKivEqItalic>(), 1, "@i{}"},
        {std::make_unique<TKivEqItalic>(etsBold), 1, "@b{}"},
        {std::make_unique<TKivEqBigger>(), 1, "@SIZE{;1}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.node->GetCount(), c.args) << c.markup;
        // The rows must exist and be empty, so that a caret has somewhere to go in a structure
        // just inserted.
        for (int i = 0; i < c.node->GetCount(); ++i)
            EXPECT_EQ(c.node->Arg(i)->GetCount(), 0) << c.markup;
        EXPECT_EQ(c.node->GetText(), QString::fromLatin1(c.markup));
    }
}

TEST(Structures, EveryKeywordAndItsClone)
{
    // Every keyword reads into its structure, and a clone (as the editor's
    // undo makes) is the same class with the same kind, writing the same.
    const char *keywords[] = {
        "DIV", "DIVSM", "OVERUNDER", "OVER", "UNDER", "LDiv", "LDivQ", "CIS", "SYNDIV", "ABS", "NORM", "NORML",
        "NORMR", "ABSL", "ABSR", "OVERBAR", "UNDRBAR", "OVDBBAR", "UNDBBAR", "ARROWL", "ARROWR", "ARROWDB", "RAYL",
        "RAYR", "RAYDB", "OVERBRC", "UNDRBRC", "ARC", "SLASH", "HAT", "TILDE", "ACCENT", "UMLAUT", "REP", "SIDOT",
        "PRIME", "PRIME2", "PRIME3", "CBRACE", "CBRACEL", "CBRACER", "PAREN", "PARENL", "PARENR", "BRACE", "BRACEL",
        "BRACER", "VECTOR", "VECTORL", "VECTORR", "GRINT", "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB",
        "b", "i", "Sup", "Sub", "SupSub", "RT",
    };
    for (const char *keyword : keywords) {
        auto doc = markupDocument();
        // OVERUNDER, LDivQ and SupSub take three arguments, the listed names two and the others
        // one. OVER and UNDER are shorter than the prefix tested here, so they fall through to the
        // list. RT gets two, which is the form with an index.
        const int args = QString::fromLatin1(keyword).startsWith(QLatin1String("OVERUNDER")) ? 3
            : QString::fromLatin1(keyword) == QLatin1String("LDivQ") || QString::fromLatin1(keyword) == QLatin1String("SupSub")
            ? 3
            : QStringList{"DIV", "DIVSM", "OVER", "UNDER", "LDiv", "CIS", "SYNDIV", "RT"}.contains(QString::fromLatin1(keyword))
            ? 2
            : 1;
        QStringList parts;
        for (int i = 0; i < args; ++i)
            parts << QStringLiteral("x%1").arg(i);
        // For DIV this gives "@DIV{x0;x1}". Different text in each argument lets the comparison
        // show a swap or a loss.
        const QString markup = QStringLiteral("@%1{%2}").arg(QLatin1String(keyword), parts.join(QLatin1Char(';')));
        doc->SetText(markup);
        // Exactly one node means that the structure took all of the markup and left nothing behind
        // as loose characters.
        ASSERT_EQ(doc->GetCount(), 1) << markup;
        EXPECT_EQ(doc->GetText(), markup);
        auto *original = dynamic_cast<TKivEqComposite *>(doc->GetChild(0));
        ASSERT_TRUE(original) << markup;
        EXPECT_EQ(original->GetName(), QString::fromLatin1(keyword));
        std::unique_ptr<TKivEqNode> copy = original->Clone();
        // typeid gives the class of the actual object only when applied to a polymorphic object
        // itself; applied to the pointers it would compare TKivEqNode * with TKivEqComposite *.
        const TKivEqNode &copyRef = *copy;
        const TKivEqNode &originalRef = *original;
        EXPECT_EQ(typeid(copyRef), typeid(originalRef)) << markup;
        // A clone hangs in no tree until someone inserts it.
        EXPECT_EQ(copy->Parent(), nullptr);
        EXPECT_EQ(copy->GetText(), markup);
        EXPECT_EQ(copy->GetDebugText(), original->GetDebugText());
        // The copy is deep.
        auto *copied = dynamic_cast<TKivEqComposite *>(copy.get());
        ASSERT_TRUE(copied);
        ASSERT_EQ(copied->GetCount(), args);
        // The rows must be other objects, and each must point up to the copy. A row still pointing
        // to the original would lead a caret leaving it into the wrong tree.
        EXPECT_NE(copied->Arg(0), original->Arg(0));
        EXPECT_EQ(copied->Arg(0)->Parent(), copied);
    }
}

// Covers state that a copy of the argument rows alone would lose: row breaks, matrix kind, point
// size, the contour flag, and the texts of limits and answers.
TEST(Structures, ClonesKeepWhatIsNotInTheArguments)
{
    auto doc = markupDocument();
    doc->SetAuthoring(true);
    doc->SetText(QStringLiteral(
        "@MNUM{1;2;3}@MATR{{a;b};{c}}@INTEGRAL{;}&contourintegral;&sum;@SUM{0;n}@CHECK{x=1;{a};{b}}@SIZE{y;-4}"));
    // The comparison is with what the document writes, not with the literal above, so it tests
    // cloning and not the writer's choice of spelling.
    QString expected = doc->GetText();
    QString cloned;
    for (int i = 0; i < doc->GetCount(); ++i)
        cloned += doc->GetChild(i)->Clone()->GetText();
    EXPECT_EQ(cloned, expected);
    auto *mat = dynamic_cast<TKivEqMat *>(doc->GetChild(1));
    ASSERT_TRUE(mat);
    auto copy = mat->Clone();
    auto *matCopy = dynamic_cast<TKivEqMat *>(copy.get());
    // The cells a, b and c lie in one list, and only the row starts, 0 and 2 here, tell {a;b};{c}
    // from {a};{b;c}.
    EXPECT_EQ(matCopy->RowStarts(), mat->RowStarts());
    EXPECT_EQ(matCopy->Kind(), emMatR);
    auto sizeCopy = doc->GetChild(doc->GetCount() - 1)->Clone();
    EXPECT_EQ(dynamic_cast<TKivEqBigger *>(sizeCopy.get())->Points(), -4);
    auto integralCopy = doc->GetChild(3)->Clone();
    EXPECT_TRUE(dynamic_cast<TKivEqIntegral *>(integralCopy.get())->Contour());
    // A document clone carries its structures along.
    EXPECT_EQ(doc->Clone()->GetText(), expected);
}

// A bad kind is refused in the constructor, so no node with an unknown kind can come to exist.
// Looking up a name is milder and reports failure by its return value.
TEST(Structures, InvalidKindsAreRefused)
{
    EXPECT_THROW(TKivEqABS(0), RangeError);
    EXPECT_THROW(TKivEqABS(7), RangeError);
    EXPECT_THROW(TKivEqBAR(20), RangeError);
    EXPECT_THROW(TKivEqCBrace(19), RangeError);
    EXPECT_THROW(TKivEqPrime(3), RangeError);
    EXPECT_THROW(TKivEqMat(1, 1, 0), RangeError);
    // A negative count is refused, but zero rows are allowed, as the next test shows.
    EXPECT_THROW(TKivEqMat(-1, 1, emMat), RangeError);
    EXPECT_THROW(TKivEqOverUnder(4), RangeError);
    EXPECT_THROW(TKivEqCIS(3), RangeError);
    // Names match whatever their case, but only as a whole: "tab" is found and "tabs" gives -1.
    EXPECT_EQ(TKivEqABS::KindOfName(QStringLiteral("normr")), eaNormR);
    EXPECT_EQ(TKivEqBAR::KindOfName(QStringLiteral("SIDOT")), ebSiDot);
    EXPECT_EQ(TKivEqMat::KindOfName(QStringLiteral("tab")), emTab);
    EXPECT_EQ(TKivEqMat::KindOfName(QStringLiteral("tabs")), -1);
}

TEST(Structures, MatrixGrid)
{
    // Starts without cells and grows a ragged grid of three rows, a b, then c, then d e f, to test
    // the lookups where rows differ in length.
    TKivEqMat mat(0, 0, emMat);
    EXPECT_EQ(mat.RowCount(), 0);
    EXPECT_EQ(mat.ColCount(), 0);
    // A grid without rows still writes markup that reads back.
    EXPECT_EQ(mat.GetText(), QStringLiteral("@MAT{{}}"));
    TKivEqRow *a = mat.AddCell(TKivEqCellStart::ContinuesRow); // the first cell starts a row anyway
    TKivEqRow *b = mat.AddCell(TKivEqCellStart::ContinuesRow);
    TKivEqRow *c = mat.AddCell(TKivEqCellStart::StartsRow);
    TKivEqRow *d = mat.AddCell(TKivEqCellStart::StartsRow);
    TKivEqRow *e = mat.AddCell(TKivEqCellStart::ContinuesRow);
    TKivEqRow *f = mat.AddCell(TKivEqCellStart::ContinuesRow);
    // Each entry is the list index of a row's first cell: a and b fill 0 and 1, c is 2, and d
    // begins at 3. The column count is that of the longest row.
    EXPECT_EQ(mat.RowStarts(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(mat.ColCount(), 3);
    EXPECT_EQ(mat.Cell(0, 1), b);
    // Row 0 has two cells. Adding the column to the row start would give 0 + 2 = 2, which is c of
    // the next row, so the end of the row has to be checked as well.
    EXPECT_EQ(mat.Cell(0, 2), nullptr);
    EXPECT_EQ(mat.Cell(1, 0), c);
    EXPECT_EQ(mat.Cell(1, 1), nullptr);
    EXPECT_EQ(mat.Cell(2, 2), f);
    EXPECT_EQ(mat.Cell(3, 0), nullptr);
    EXPECT_EQ(mat.Cell(0, -1), nullptr);
    // Up and Down stay in the column and stop where a row lacks it.
    EXPECT_EQ(mat.ArgBelow(mat.IndexOf(a)), c);
    EXPECT_EQ(mat.ArgBelow(mat.IndexOf(c)), d);
    EXPECT_EQ(mat.ArgAbove(mat.IndexOf(d)), c);
    EXPECT_EQ(mat.ArgAbove(mat.IndexOf(e)), nullptr);
    // Row 1 has no second cell, and the search does not jump over it to e in row 2.
    EXPECT_EQ(mat.ArgBelow(mat.IndexOf(b)), nullptr);
    EXPECT_EQ(mat.ArgAbove(mat.IndexOf(a)), nullptr);
    EXPECT_EQ(mat.ArgBelow(mat.IndexOf(f)), nullptr);
    // The writer fills short rows up to three places, so nine places are written for six cells.
    EXPECT_EQ(mat.GetText(), QStringLiteral("@MAT{{;;};{;;};{;;}}"));
}

// The index is Arg(1) but stands to the left of the radicand, so the caret meets it first. Going
// right leads from index to radicand to the row outside, and going left the same way back.
TEST(Structures, RootWithIndexCaretOrder)
{
    auto doc = markupDocument();
    doc->SetText(QStringLiteral("a@RT{x;3}b"));
    doc->GetMetrics();
    auto *root = dynamic_cast<TKivEqSqrt *>(doc->GetChild(1));
    ASSERT_TRUE(root && root->HasIndex());
    TKivEqRow *radicand = root->Arg(0);
    TKivEqRow *index = root->Arg(1);
    EXPECT_EQ(root->FirstRow(), index);
    EXPECT_EQ(root->LastRow(), radicand);

    TKivEqCaretEvent e;
    e.Row = index;
    root->CaretExitRight(index, e);
    EXPECT_EQ(e.Row, radicand);
    EXPECT_EQ(e.Pos, 0);

    // A fresh event each time, so that a row or position left by the call before cannot make the
    // check pass.
    e = TKivEqCaretEvent();
    root->CaretExitRight(radicand, e);
    EXPECT_EQ(e.Row, doc.get());
    // Positions count the gaps between nodes: in a, root, b the root lies between 1 and 2.
    EXPECT_EQ(e.Pos, 2); // after the root

    // Back over the radical sign: the end of the index, as Left enters the
    // box before it.
    e = TKivEqCaretEvent();
    root->CaretExitLeft(radicand, e);
    EXPECT_EQ(e.Row, index);
    EXPECT_EQ(e.Pos, 1);

    e = TKivEqCaretEvent();
    root->CaretExitLeft(index, e);
    EXPECT_EQ(e.Row, doc.get());
    EXPECT_EQ(e.Pos, 1); // before the root

    // A square root uses the plain rules.
    doc->Clear();
    // The root, radicand and index pointers above belong to the content just cleared and must not
    // be used from here on.
    doc->SetText(QStringLiteral("@RT{x}"));
    auto *square = dynamic_cast<TKivEqSqrt *>(doc->GetChild(0));
    EXPECT_EQ(square->FirstRow(), square->Arg(0));
}

// Numbers out of range are pulled to the nearest limit, while text that is no number throws.
TEST(Structures, SizePointsStayInRange)
{
    TKivEqBigger size;
    EXPECT_EQ(size.Points(), 1);
    size.SetPoints(100000);
    EXPECT_EQ(size.Points(), KivEqMaxSizePoints);
    size.SetPoints(-100000);
    EXPECT_EQ(size.Points(), -KivEqMaxSizePoints);
    // Blanks around the number and a plus sign are accepted, a thousands separator is not.
    size.SetPointsFromText(QStringLiteral(" +7 "));
    EXPECT_EQ(size.Points(), 7);
    EXPECT_THROW(size.SetPointsFromText(QStringLiteral("1,000")), ConvertError);
    EXPECT_THROW(size.SetPointsFromText(QString()), ConvertError);
    // Text that was refused leaves the earlier value of 7 in place.
    EXPECT_EQ(size.Points(), 7);
}

/*
 * Turns markup into a document, lets the document write itself as lines of MathML-like text and
 * compares those lines with literal lists. One helper does the parsing, the optional measuring and
 * the writing, and nearly every check goes through it. Measuring is part of the path because it
 * changes how digits come out. The expected strings include their leading spaces, so indentation
 * is tested along with element names.
 */
#include "MarkupTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList mathML(const QString &markup, bool measure = true)
{
    auto doc = markupDocument();
    doc->SetText(markup);
    // Measuring decides how digits are written: after it the exponent in x@Sup{2} comes out as an
    // mn element, while "12" written without it stays an mi.
    if (measure)
        doc->GetMetrics();
    QStringList lines;
    // Depth 0 puts the outer row at the left edge, and each nested level adds one space, so a row
    // inside an mfrac is indented by two.
    doc->WriteMathML(lines, 0);
    return lines;
}

} // namespace

TEST(MathML, ScriptOpensFlushLeft)
{
    // Three indentation rules meet here: the script's opening line has no indent although its
    // closing line has one space, its inner row sits at depth 2, and leaves start at column 0 at
    // whatever depth.
    const QStringList expected = {
        QStringLiteral("<mrow>"),    QStringLiteral("<mi>x</mi>"), QStringLiteral("<sup><none/>"),
        QStringLiteral("  <mrow>"),  QStringLiteral("<mn>2</mn>"), QStringLiteral("  </mrow>"),
        QStringLiteral(" </sup>"),   QStringLiteral("</mrow>"),
    };
    EXPECT_EQ(mathML(QStringLiteral("x@Sup{2}")), expected);
}

TEST(MathML, Leaves)
{
    EXPECT_EQ(mathML(QStringLiteral("\\ ")), (QStringList{"<mrow>", "<mi>&emsp;</mi>", "</mrow>"}));
    // Texts are not escaped.
    EXPECT_EQ(mathML(QStringLiteral("a<b")), (QStringList{"<mrow>", "<mi>a<b</mi>", "</mrow>"}));
    // Entities are written back by name rather than as characters, the escaped \! loses its
    // backslash, and the unclosed bracket is still an ordinary mo element.
    EXPECT_EQ(mathML(QStringLiteral("&le;&alpha;(\\!@INPUT{q}")),
              (QStringList{"<mrow>", "<mo>&le;</mo>", "<mo>&alpha;</mo>", "<mo>(</mo>", "<mo>!</mo>",
                           "<input>q</input>", "</mrow>"}));
    // Before layout a number is plain text.
    EXPECT_EQ(mathML(QStringLiteral("12"), false), (QStringList{"<mrow>", "<mi>12</mi>", "</mrow>"}));
}

TEST(MathML, NestedStructures)
{
    // The matrix has one row of two cells, and the empty second cell still writes its mrow pair.
    // No element marks the matrix row itself. As with scripts, only the opening Mat line is flush
    // left.
    const QStringList expected = {
        "<mrow>",
        " <mfrac>",
        "  <mrow>",
        "   <mroot>",
        "    <mrow>",
        "<mi>x</mi>",
        "    </mrow>",
        "    <mrow>",
        "<mn>3</mn>",
        "    </mrow>",
        "   </mroot>",
        "  </mrow>",
        "  <mrow>",
        "<Mat>",
        "    <mrow>",
        "<mi>a</mi>",
        "    </mrow>",
        "    <mrow>",
        "    </mrow>",
        "   </Mat>",
        "  </mrow>",
        " </mfrac>",
        "</mrow>",
    };
    // The second argument of @RT is what makes this an mroot; with a single argument the same
    // markup gives msqrt, as the table of element names below shows.
    EXPECT_EQ(mathML(QStringLiteral("@DIV{@RT{x;3};@MAT{{a;}}}")), expected);
}

TEST(MathML, ElementNamesOfEveryStructure)
{
    // The opening and closing lines of each structure at depth 1 (the
    // argument lines in between are dropped).
    const struct {
        const char *markup;
        const char *open;
        const char *close;
    } cases[] = {
        {"@Sub{x}", "<sub><none/>", " </sub>"},
        {"@SupSub{a;b;c}", "<supsub>", " </supsub>"},
        {"@DIVSM{a;b}", " <mfrac>", " </mfrac>"},
        {"@RT{a}", " <msqrt>", " </msqrt>"},
        {"@OVERUNDER{a;b;c}", "<overunder>", " </overunder>"},
        {"@OVER{a;b}", "<over>", " </over>"},
        {"@UNDER{a;b}", "<under>", " </under>"},
        {"@LDiv{a;b}", " <mLDiv>", " </mLDiv>"},
        {"@LDivQ{a;b;c}", " <mLDivQ>", " </mLDivQ>"},
        {"@CIS{a;b}", " <mcis>", " </mcis>"},
        {"@SYNDIV{a;b}", " <msyndiv>", " </msyndiv>"},
        {"@NORMR{a}", " <mnormr>", " </mnormr>"},
        {"@UNDBBAR{a}", " <mundbbar>", " </mundbbar>"},
        {"@PRIME2{a}", " <mprime2>", " </mprime2>"},
        {"@AUGMENTL{{a}}", "<AugmentL>", " </AugmentL>"},
        {"@TABLER{{a}}", "<TableR>", " </TableR>"},
        {"@INTEGRAL{a;b}", " <mintegral>", " </mintegral>"},
        {"@SUM{a;b}", " <msum>", " </msum>"},
        {"@HBRACET{a}", " <mhbracet>", " </mhbracet>"},
        {"@CHECK{a;{b};{c}}", " <mCheck>", " </mCheck>"},
        {"@b{a}", "<b>", " </b>"},
        {"@i{a}", "<i>", " </i>"},
        {"@SIZE{a}", " <size>", " </size>"},
        {"@SIZE{a;-2}", " <size points=\"-2\">", " </size>"},
        {"@SIZE{a;3}", " <size points=\"3\">", " </size>"},
    };
    for (const auto &c : cases) {
        const QStringList lines = mathML(QString::fromLatin1(c.markup));
        // The outer row takes the first and last lines, so the structure's own pair is at index 1
        // and size - 2. Four lines is the least that holds both pairs, and stopping here keeps the
        // indexing below in range.
        ASSERT_GE(lines.size(), 4) << c.markup;
        EXPECT_EQ(lines[1], QString::fromLatin1(c.open)) << c.markup;
        EXPECT_EQ(lines[lines.size() - 2], QString::fromLatin1(c.close)) << c.markup;
    }
    // The helper cannot switch authoring on, so this case builds its own document. The mode is set
    // before the text is parsed, and the lines are written without measuring.
    auto doc = markupDocument();
    doc->SetAuthoring(true);
    doc->SetText(QStringLiteral("@MNUM{1;2;3}"));
    QStringList lines;
    doc->WriteMathML(lines, 0);
    EXPECT_EQ(lines[1], QStringLiteral(" <mnum>"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral(" </mnum>"));
    // A bare sign has no arguments: just its two lines.
    EXPECT_EQ(mathML(QStringLiteral("&sum;")), (QStringList{"<mrow>", " <msum>", " </msum>", "</mrow>"}));
}

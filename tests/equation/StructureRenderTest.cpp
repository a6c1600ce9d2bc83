// Every structure painted headless with the real fonts: ink where the
// structure draws, nothing outside its box; and a gallery image of all of
// them for a person to look at.
#include "EqRenderSupport.h"
#include "EqTestSupport.h"
#include "equation/KivEqComposite.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqLDiv.h"
#include "equation/KivEqMnum.h"
#include "equation/KivEqSqrt.h"
#include "support/TestSupport.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

// One example of every kind of every structure.
const char *const kGallery[] = {
    "x@Sup{2}", "x@Sub{i}", "@SupSub{x;2;i}", "@DIV{x+1;y}", "@DIVSM{1;2}", "@RT{b@Sup{2}-4ac}", "@RT{x;3}",
    "@OVERUNDER{lim;n;0}", "@OVER{=;def}", "@UNDER{max;x}", "@LDiv{156;12}", "@LDivQ{156;12;13}", "@CIS{r;t}",
    "@SYNDIV{1  -3  2;2}", "@ABS{x}", "@NORM{v}", "@NORML{v}", "@NORMR{v}", "@ABSL{x}", "@ABSR{x}",
    "@OVERBAR{AB}", "@UNDRBAR{AB}", "@OVDBBAR{AB}", "@UNDBBAR{AB}", "@ARROWL{AB}", "@ARROWR{AB}", "@ARROWDB{AB}",
    "@RAYL{AB}", "@RAYR{AB}", "@RAYDB{AB}", "@OVERBRC{abc}", "@UNDRBRC{abc}", "@ARC{AB}", "@SLASH{x}", "@HAT{x}",
    "@TILDE{x}", "@ACCENT{e}", "@UMLAUT{u}", "@REP{142857}", "@SIDOT{x}", "@MAT{{1;2;3};{4;5;6};{7;8;9}}",
    "@MATL{{1;22};{333;4}}", "@MATR{{1;22};{333;4}}", "@AUGMENT{{1;2;3};{4;5;6}}", "@ROW{{x;1;2};{y;3;4}}",
    "@COLUMN{{x;y};{1;2};{3;4}}", "@TAB{{x;y};{1;2}}", "@TABLE{{x;y};{1;2}}", "@INTEGRAL{0;1}x dx", "&integral;",
    "&contourintegral;", "@SUM{i=1;n}i", "&sum;", "f@PRIME{x}", "@PRIME2{f}", "@PRIME3{f}",
    "@CHECK{x+1=3;{2+1};{3}}", "@i{italic}", "@b{bold}", "@SIZE{big;6}", "@SIZE{small;-6}", "@CBRACE{x}",
    "@CBRACEL{x}", "@CBRACER{x}", "@PAREN{@DIV{1;2}}", "@PARENL{x}", "@PARENR{x}", "@BRACE{x}", "@BRACEL{x}",
    "@BRACER{x}", "@VECTOR{v}", "@VECTORL{v}", "@VECTORR{v}", "@GRINT{x}", "@DBRACEL{x}", "@DBRACER{x}",
    "@HBRACE{abc}", "@HBRACET{abc}", "@HBRACEB{abc}",
};

// The document keeps the font metrics it was constructed with, which is what makes the painting
// real. The caller owns it, and any node pointer taken from it is good only as long as the
// document lives.
std::unique_ptr<TKivEqDocument> realDocument(const char *markup)
{
    auto doc = std::make_unique<TKivEqDocument>();
    doc->SetText(QString::fromLatin1(markup));
    return doc;
}

// Looks at the top level only and skips plain leaves, so for "x@Sup{2}" it passes over the x and
// returns the superscript. The pointer stays owned by the document; null means that the markup
// gave no structure at all.
TKivEqComposite *firstStructure(TKivEqDocument &doc)
{
    for (int i = 0; i < doc.GetCount(); ++i)
        if (auto *s = dynamic_cast<TKivEqComposite *>(doc.GetChild(i)))
            return s;
    return nullptr;
}

} // namespace

TEST(StructureRender, EveryStructureInksItsBoxAndNothingElse)
{
    for (const char *markup : kGallery) {
        SCOPED_TRACE(markup);
        auto doc = realDocument(markup);
        TKivEqComposite *structure = firstStructure(*doc);
        // A null here would be used by absBox just below, so the whole test stops, not only this
        // markup. The trace above names the entry that failed.
        ASSERT_NE(structure, nullptr);
        const Rendered r = render(*doc);
        // The image has its own origin, so the structure's box has to be shifted by the place
        // where the document was painted before it can be compared with pixels.
        const QRect box = absBox(structure, r.bounds.topLeft());
        EXPECT_GT(box.width(), 0);
        EXPECT_GT(box.height(), 0);
        EXPECT_GT(inkIn(r.image, box), 5);
        // Glyphs may overhang their cell by a pixel; prime marks rise above
        // the structure by the Symbol font's internal leading.
        const int above = QByteArray(markup).contains("PRIME") ? 8 : 1;
        // Negative left and top values push those edges outward. The limit is the document's box
        // and not the structure's, because markup such as "x@Sup{2}" or "@SUM{i=1;n}i" also inks
        // the leaves beside the structure.
        const QRect allowed = r.bounds.adjusted(-2, -above, 2, 1);
        EXPECT_TRUE(allowed.contains(inkBox(r.image)))
            << "ink " << inkBox(r.image).x() << "," << inkBox(r.image).y() << " " << inkBox(r.image).width() << "x"
            << inkBox(r.image).height() << " outside the document " << r.bounds.width() << "x" << r.bounds.height();
    }
}

TEST(StructureRender, GalleryImage)
{
    // All structures in columns, each under its markup, for a person to look
    // at; nothing reads the file.
    constexpr int kColumns = 4;
    constexpr int kCellWidth = 240;
    constexpr int kLabelHeight = 16;
    // All images are made before any is placed, since a row's height is known only when the
    // tallest of its images is.
    std::vector<Rendered> images;
    for (const char *markup : kGallery) {
        auto doc = realDocument(markup);
        images.push_back(render(*doc, 4));
    }
    const int count = int(images.size());
    // Rounds up so that a part-filled last row still counts: 9 images in 4 columns give (9 + 3) /
    // 4 = 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    // One entry more than there are rows: entry r is the top of row r, and the last one is the
    // height of the whole picture. A first row whose tallest image is 30 pixels puts the second at
    // 16 + 30 + 6 = 52.
    std::vector<int> rowTop(size_t(rows) + 1, 0);
    for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        // The second condition stops at the last image, as the last row may have fewer than four.
        for (int c = 0; c < kColumns && r * kColumns + c < count; ++c)
            tallest = std::max(tallest, images[size_t(r * kColumns + c)].image.height());
        rowTop[size_t(r) + 1] = rowTop[size_t(r)] + kLabelHeight + tallest + 6;
    }
    QImage gallery(kColumns * kCellWidth, rowTop.back(), QImage::Format_ARGB32);
    gallery.fill(Qt::white);
    QPainter painter(&gallery);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < count; ++i) {
        const int x = (i % kColumns) * kCellWidth;
        const int y = rowTop[size_t(i / kColumns)];
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(x + 4, y, kCellWidth - 8, kLabelHeight), Qt::AlignVCenter, QString::fromLatin1(kGallery[i]));
        painter.drawImage(QPoint(x, y + kLabelHeight), images[size_t(i)].image);
    }
    // Painting has to be finished before the picture is handed on, because a QImage should not be
    // copied or saved while a painter is still active on it.
    painter.end();
    keepPicture(gallery, QStringLiteral("equation-gallery.png"));
}

// Works out from the structures' own metrics which pixel rows the lines must be on, then counts
// ink in strips one pixel high there. A change to the layout formulas of the fraction or the root
// has to be followed here.
TEST(StructureRender, FractionLineAndRadical)
{
    auto doc = realDocument("@DIV{1;2}");
    auto *frac = static_cast<TKivEqDivide *>(doc->GetChild(0));
    const Rendered r = render(*doc);
    const QPoint o = r.bounds.topLeft();
    // The line runs at the axis from 12% of the em in to 12% short of the
    // right edge, and nowhere else on that row.
    const int margin = frac->PercentOfEm(12);
    // Ascent leads from the top of the box to the baseline, and the axis lies above the baseline.
    // With the box at 0, an ascent of 20 and an axis of 5, the line is on row 15.
    const int lineY = o.y() + frac->GetAscent() - frac->Axis();
    const int inner = frac->GetWidth() - 2 * margin;
    // The strip is one pixel high, so a count equal to its width means an unbroken line. A
    // fraction 30 wide with margins of 2 must ink all 26 pixels between them.
    EXPECT_EQ(inkIn(r.image, QRect(o.x() + margin, lineY, inner, 1)), inner);
    EXPECT_EQ(inkIn(r.image, QRect(o.x(), lineY, margin, 1)), 0);

    auto root = realDocument("@RT{x}");
    auto *sqrt = static_cast<TKivEqSqrt *>(root->GetChild(0));
    const Rendered s = render(*root);
    const QRect radicand = absBox(sqrt->Arg(0), s.bounds.topLeft());
    const QRect whole = absBox(sqrt, s.bounds.topLeft());
    // The sign stands left of the radicand down to the bottom, and its bar
    // runs over the radicand.
    EXPECT_GT(inkIn(s.image, QRect(whole.left(), whole.top(), radicand.left() - whole.left(), whole.height())), 5);
    EXPECT_GT(inkIn(s.image, QRect(whole.left(), whole.bottom() - 2, radicand.left() - whole.left(), 3)), 0);
    // Counts back from the bottom of the box. With a root 30 high, a radicand 20 high and a gap of
    // 5, the bar is on row 30 - 20 - 5 - 1 = 4, which leaves rows 5 to 9 free above a radicand
    // that fills the last 20.
    const int barY = whole.top() + (sqrt->GetHeight() - sqrt->Arg(0)->GetHeight() - sqrt->PercentOfEm(25) - 1);
    EXPECT_GE(inkIn(s.image, QRect(radicand.left(), barY, radicand.width(), 1)), radicand.width());
}

TEST(StructureRender, EmptyFractionOutsideEditorsDrawsNothing)
{
    TKivEqDocument doc;
    doc.SetText(QStringLiteral("@DIV{;2}"));
    // One empty argument is enough to take away all of the fraction's width, even though the
    // denominator holds a 2.
    EXPECT_EQ(doc.GetChild(0)->GetWidth(), 0);
    const Rendered r = render(doc);
    EXPECT_EQ(inkIn(r.image, r.image.rect()), 0);
    // In an editor the empty numerator shows as a box over the line.
    TKivEqDocument edited;
    edited.SetEditable(true);
    edited.SetText(QStringLiteral("@DIV{;2}"));
    const Rendered e = render(edited);
    auto *frac = static_cast<TKivEqDivide *>(edited.GetChild(0));
    // Only the numerator's own box is counted, so neither the line nor the 2 below it can make
    // this pass.
    EXPECT_GT(inkIn(e.image, absBox(frac->Arg(0), e.bounds.topLeft())), 10);
}

TEST(StructureRender, MixedNumberOnGreyForAuthors)
{
    TKivEqDocument doc;
    doc.SetAuthoring(true);
    // Built from nodes and not read from markup. Add takes over the node and the pointer it
    // returns is kept for measuring; the arguments are the whole number, the numerator and the
    // denominator, so Arg(1) below is the 1.
    auto *mixed = static_cast<TKivEqMnum *>(doc.Add(std::make_unique<TKivEqMnum>(
        row(nodes(text("2"))), row(nodes(text("1"))), row(nodes(text("3"))))));
    const Rendered r = render(doc);
    const QRect box = absBox(mixed, r.bounds.topLeft());
    const QColor grey(225, 225, 225);
    // An exact colour can be expected only where no glyph is painted over the ground, hence the
    // corners.
    EXPECT_EQ(r.image.pixelColor(box.topRight()), grey);
    EXPECT_EQ(r.image.pixelColor(box.bottomRight()), grey);
    EXPECT_GT(inkIn(r.image, absBox(mixed->Arg(1), r.bounds.topLeft())), 3);
    // The same node is painted again with the mode off, which shows that the grey comes from the
    // document's setting and not from the node. The box is still the one measured in the first
    // render.
    doc.SetAuthoring(false);
    const Rendered plain = render(doc);
    EXPECT_NE(plain.image.pixelColor(box.topRight()), grey);
}

TEST(StructureRender, LongDivisionBracketEvenForTinyFonts)
{
    // At sizes 2 and 1 a share of the em may come to less than a pixel, and the bracket must not
    // vanish with it.
    for (int size : {20, 2, 1}) {
        SCOPED_TRACE(size);
        TKivEqDocument doc;
        doc.SetFont(Font(QStringLiteral("Times New Roman"), size));
        doc.SetText(QStringLiteral("@LDiv{156;12}"));
        auto *ldiv = static_cast<TKivEqLDiv *>(doc.GetChild(0));
        const Rendered r = render(doc);
        const QRect dividend = absBox(ldiv->Arg(0), r.bounds.topLeft());
        const QRect divisor = absBox(ldiv->Arg(1), r.bounds.topLeft());
        // The bracket stands between the divisor and the dividend.
        const QRect between(divisor.right() + 1, r.bounds.top(), std::max(1, dividend.left() - divisor.right()),
                            r.bounds.height());
        // QRect::right() is the last column inside the box. With the divisor ending at 9 and the
        // dividend starting at 14, the strip covers columns 10 to 14, the dividend's first one
        // included. The lower limit of 1 keeps a strip to look at where the boxes overlap.
        EXPECT_GT(inkIn(r.image, between), 0);
    }
    // An empty dividend still gets its bracket.
    auto empty = realDocument("@LDiv{;12}");
    auto *ldiv = static_cast<TKivEqLDiv *>(empty->GetChild(0));
    const Rendered r = render(*empty);
    const QRect divisor = absBox(ldiv->Arg(1), r.bounds.topLeft());
    // An empty dividend gives no useful right edge, so the strip is instead 30 percent of the em
    // wide, counted from the divisor.
    EXPECT_GT(inkIn(r.image, QRect(divisor.right() + 1, r.bounds.top(), ldiv->PercentOfEm(30), r.bounds.height())), 3);
}

TEST(StructureRender, DecorationsDrawTheirShapes)
{
    struct Case {
        const char *markup;
        // Where ink must be, relative to the structure: a strip along one
        // edge (0 top, 1 bottom, 2 left, 3 right) `depth` pixels deep.
        int edge;
        int depth;
        // The least number of inked pixels in the strip. Zero turns the check round: the strip
        // must then hold no ink at all.
        int least;
    } cases[] = {
        {"@OVERBAR{AB}", 0, 1, 10},  {"@UNDRBAR{AB}", 1, 1, 10},  {"@ARROWR{AB}", 1, 5, 10},
        {"@RAYL{AB}", 0, 5, 10},     {"@OVERBRC{abc}", 0, 5, 10}, {"@UNDRBRC{abc}", 1, 5, 10},
        {"@ABS{x}", 2, 1, 10},       {"@ABS{x}", 3, 1, 10},       {"@NORMR{x}", 3, 3, 20},
        {"@PARENL{@DIV{1;2}}", 2, 4, 20}, {"@PARENR{@DIV{1;2}}", 3, 4, 20}, {"@VECTOR{v}", 2, 4, 10},
        {"@GRINT{x}", 3, 6, 20},     {"@HBRACE{abc}", 0, 2, 10},  {"@HBRACEB{abc}", 1, 2, 10},
        {"@TAB{{x;y};{1;2}}", 0, 1, 20}, {"@TAB{{x;y};{1;2}}", 1, 1, 20}, {"@AUGMENT{{1;2};{3;4}}", 2, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        auto doc = realDocument(c.markup);
        TKivEqComposite *s = firstStructure(*doc);
        const Rendered r = render(*doc);
        const QRect b = absBox(s, r.bounds.topLeft());
        QRect strip;
        switch (c.edge) {
        case 0: strip = QRect(b.left(), b.top(), b.width(), c.depth); break;
        // bottom() and right() are inclusive, hence the + 1: a box ending on row 19 with a depth
        // of 5 gives rows 15 to 19.
        case 1: strip = QRect(b.left(), b.bottom() - c.depth + 1, b.width(), c.depth); break;
        case 2: strip = QRect(b.left(), b.top(), c.depth, b.height()); break;
        default: strip = QRect(b.right() - c.depth + 1, b.top(), c.depth, b.height()); break;
        }
        if (c.least > 0)
            EXPECT_GE(inkIn(r.image, strip), c.least);
        else
            EXPECT_EQ(inkIn(r.image, strip), 0); // the augmented matrix has no left bracket
    }
}

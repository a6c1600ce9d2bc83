// Pixel properties of the drawing routines on small bitmaps.
#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"
#include "platform/FontMetrics.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
const TColor32 red = Color32(255, 0, 0), blue = Color32(0, 0, 255);

// The box of the pixels that differ from the background (empty when none).
QRect inkBox(const Bitmap32 &b, TColor32 background)
{
    // A default QRect is null, and uniting it with another rectangle gives that other one, so the
    // first differing pixel sets the box. Note that right() and bottom() of a QRect name the last
    // pixel inside, not the one after it.
    QRect box;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool sameImage(const Bitmap32 &a, const Bitmap32 &b)
{
    return a.Image() == b.Image();
}

// Counts the faintest antialiased trace as ink. Tests that need full coverage compare with the
// exact colour instead.
bool inked(const Bitmap32 &b, int x, int y)
{
    return b.Pixel(x, y) != clWhite32;
}

} // namespace

TEST(DrawingPixels, MarkersStayInTheirBox)
{
    const TKivGRShape shapes[] = {grCircle, grSquare, grDiamond, grCross, grPlus, grTriangle};
    for (TKivGRShape shape : shapes) {
        for (bool filled : {false, true}) {
            Bitmap32 b(40, 40);
            b.Clear(clWhite32);
            // With size 5 around 20 the marker may cover pixels 15 to 25, which is 2 * 5 + 1 = 11
            // in both directions.
            DrawMarker(b, shape, FixedFromInt(20), FixedFromInt(20), blue, red, filled, 5);
            const QRect box = inkBox(b, clWhite32);
            EXPECT_FALSE(box.isEmpty()) << shape;
            EXPECT_TRUE(QRect(15, 15, 11, 11).contains(box)) << shape << " " << filled << " " << box.x() << ","
                                                             << box.y() << " " << box.width() << "x" << box.height();
        }
    }
    Bitmap32 none(10, 10);
    none.Clear(clWhite32);
    // The shape grNone must leave the bitmap alone even though filling and both colours are given.
    DrawMarker(none, grNone, FixedFromInt(5), FixedFromInt(5), blue, red, true, 3);
    EXPECT_TRUE(inkBox(none, clWhite32).isEmpty());
}

TEST(DrawingPixels, FilledCircleWithOneColourIsOnlyTheDisc)
{
    Bitmap32 marker(30, 30), disc(30, 30);
    marker.Clear(clWhite32);
    disc.Clear(clWhite32);
    DrawMarker(marker, grCircle, FixedFromInt(15), FixedFromInt(15), red, red, true, 6);
    // The same disc drawn directly: 15 - 6 = 9 and 15 + 6 = 21. The images must match exactly, so
    // the marker may not add an outline when line and fill colour agree.
    G32DrawEllipse(disc, {FixedFromInt(9), FixedFromInt(9), FixedFromInt(21), FixedFromInt(21)}, red, 15);
    EXPECT_TRUE(sameImage(marker, disc));
    EXPECT_EQ(marker.Pixel(15, 15), red);
    // A different line colour adds the outline over the disc's edge.
    Bitmap32 outlined(30, 30);
    outlined.Clear(clWhite32);
    DrawMarker(outlined, grCircle, FixedFromInt(15), FixedFromInt(15), blue, red, true, 6);
    EXPECT_EQ(outlined.Pixel(15, 15), red);
    // Pixel 9 is the left rim, 15 - 6. Pure red has no blue part, so a value above 128 tells the
    // outline from the disc.
    EXPECT_GT(BlueComponent(outlined.Pixel(9, 15)), 128);
    EXPECT_TRUE(QRect(9, 9, 13, 13).contains(inkBox(outlined, clWhite32)));
}

TEST(DrawingPixels, FillPlusEdgeIsAPlainFillWithAnAntialiasedRim)
{
    // Slanted sides and one corner between pixels make the edges cut through many pixels, which
    // gives antialiasing something to show.
    const TArrayOfFixedPoint triangle{FixedPointFromInt(5, 35), FixedPointFromFloat(20.3, 4.6),
                                      FixedPointFromInt(36, 33)};
    Bitmap32 plain(40, 40), edged(40, 40), smooth(40, 40);
    for (Bitmap32 *b : {&plain, &edged, &smooth})
        b->Clear(clWhite32);
    // The three calls differ only in their flags: 4 fills without partial pixels, 5 fills with
    // antialiasing, and 15 lays an antialiased rim over the plain fill.
    G32DrawPolygonFlags(plain, triangle, blue, 4, true, TPolyFillMode::pfAlternate);
    G32DrawPolygonFlags(edged, triangle, blue, 15, true, TPolyFillMode::pfAlternate);
    G32DrawPolygonFlags(smooth, triangle, blue, 5, true, TPolyFillMode::pfAlternate);
    int plainPartial = 0, edgedPartial = 0, smoothPartial = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Partial means neither background nor full fill colour. The bool adds to the counters
            // as 0 or 1.
            auto partial = [&](const Bitmap32 &b) { return b.Pixel(x, y) != clWhite32 && b.Pixel(x, y) != blue; };
            plainPartial += partial(plain);
            edgedPartial += partial(edged);
            smoothPartial += partial(smooth);
            // Every pixel of the plain fill is still full colour under the edge.
            if (plain.Pixel(x, y) == blue)
                EXPECT_EQ(edged.Pixel(x, y), blue) << x << "," << y;
        }
    }
    EXPECT_EQ(plainPartial, 0);
    EXPECT_GT(edgedPartial, 20);
    EXPECT_GT(smoothPartial, 20);
    EXPECT_EQ(edged.Pixel(20, 25), blue);
}

TEST(DrawingPixels, DashedTwoPointLineHasThreeAlignedDashRows)
{
    Bitmap32 b(60, 20);
    b.Clear(clWhite32);
    DrawStyledPolyline(b, {FixedPointFromInt(5, 10), FixedPointFromInt(50, 10)}, blue, grDashed, 3);
    // Pattern "111111000000" from x = 5 in the middle row and 1.5 pixels
    // above and below (rows 8-9 and 11-12 share those lines).
    for (int x = 5; x <= 50; ++x) {
        // Pixels 5 to 10 are a dash, 11 to 16 a gap, and 17 starts the next dash. The last pixel,
        // 50, has (50 - 5) % 12 = 9 and lies in a gap.
        const bool dash = (x - 5) % 12 < 6;
        EXPECT_EQ(b.Pixel(x, 10) == blue, dash) << x;
        // The outer lines run at 8.5 and 11.5, so their colour is shared by two rows. These rows
        // are therefore tested for any ink, not for full blue.
        for (int y : {8, 9, 11, 12})
            EXPECT_EQ(inked(b, x, y), dash) << x << "," << y;
    }
    EXPECT_TRUE(QRect(5, 8, 46, 5).contains(inkBox(b, clWhite32)));
    // The stipple is solid again afterwards.
    EXPECT_EQ(b.Stipple(), std::vector<TColor32>{blue});
}

TEST(DrawingPixels, StyledLinesKeepTransparentPixels)
{
    // Green with a zero alpha byte. Blending at a line's edge would change this value, so
    // comparing with it exactly shows whether a neighbouring pixel was touched.
    const TColor32 key = 0x0000FF00u;
    Bitmap32 b(40, 20);
    b.Clear(key);
    DrawStyledPolyline(b, {FixedPointFromInt(2, 5), FixedPointFromInt(20, 5), FixedPointFromInt(38, 15)}, red,
                       grDotted, 1);
    DrawStyledPolyline(b, {FixedPointFromInt(2, 15), FixedPointFromInt(15, 15)}, red, grSolid, 2);
    EXPECT_EQ(b.Pixel(2, 5), red);
    EXPECT_EQ(b.Pixel(4, 5), key); // a dot gap
    EXPECT_EQ(b.Pixel(8, 15), red);
    // These pixels lie a few rows off the lines and must keep the key exactly. The first pair is
    // spelled out because the braced pairs after it take their type from it.
    for (auto [x, y] : {std::pair{10, 4 - 1}, {10, 7}, {8, 11}, {8, 19}, {30, 2}})
        EXPECT_EQ(b.Pixel(x, y), key) << x << "," << y;
}

TEST(DrawingPixels, ArrowHeadTip)
{
    Bitmap32 b(60, 40);
    b.Clear(clWhite32);
    // Only the head is drawn, at the second point; the first point just gives the direction.
    DrawArrowHeadFixed(b, FixedPointFromInt(5, 20), FixedPointFromInt(40, 20), red, 12);
    // The point is thin and may fall in row 19 or row 20, so either one will do.
    EXPECT_TRUE(inked(b, 39, 20) || inked(b, 39, 19));
    EXPECT_EQ(b.Pixel(32, 20), red);
    const QRect box = inkBox(b, clWhite32);
    EXPECT_EQ(box.right(), 39); // nothing beyond the tip
    // A head of length 12 reaches back from 40 to 28; one more pixel is allowed for the soft edge.
    EXPECT_GE(box.left(), 27);
    EXPECT_TRUE(QRect(27, 15, 13, 11).contains(box));
    // From = To: a degenerate head, nothing visible.
    Bitmap32 empty(20, 20);
    empty.Clear(clWhite32);
    DrawArrowHeadFixed(empty, FixedPointFromInt(10, 10), FixedPointFromInt(10, 10), red, 8);
    EXPECT_TRUE(inkBox(empty, clWhite32).isEmpty());
}

TEST(DrawingPixels, TextSizesWithTheFakeFont)
{
    // Fixed character sizes make exact extents possible, whatever fonts the machine has. The
    // metrics are declared before the bitmap that gets their address, so they are destroyed after
    // it.
    FakeFontMetrics fake;
    Bitmap32 b(100, 40);
    b.SetMetrics(&fake);
    b.SetFont(Font(QStringLiteral("Arial"), 10)); // 5 pixels a character, lines 12 high
    struct Case {
        int level;
        QSize size;
    };
    // Level 0: the measured size; above it: supersampled width div f plus one column.
    const Case cases[] = {{0, {15, 12}}, {1, {16, 12}}, {2, {16, 12}}, {4, {16, 12}}, {9, {16, 12}}, {-3, {15, 12}}};
    for (const Case &c : cases)
        EXPECT_EQ(TextExtentAA(b, QStringLiteral("abc"), c.level), c.size) << c.level;
    // Font size 9: 4 pixels a character at level 0, 18 at level 2 (72 div 4 = 18).
    b.SetFont(Font(QStringLiteral("Arial"), 9));
    EXPECT_EQ(TextExtentAA(b, QStringLiteral("abcd"), 0), QSize(16, 11));
    EXPECT_EQ(TextExtentAA(b, QStringLiteral("abcd"), 2), QSize(19, 11));
    b.SetFont(Font(QStringLiteral("Arial"), 10));
    // The limit of 27 holds "ab cd", 5 characters or 25 pixels, but not the whole text of 40. That
    // leaves two lines of 12, so the height is 24.
    EXPECT_EQ(TextExtentWrappedAA(b, QStringLiteral("ab cd ef"), 0, 27), QSize(25, 24));
    EXPECT_EQ(TextExtentWrappedAA(b, QStringLiteral("ab cd ef"), 2, 27), QSize(26, 25)); // 100 div 4
    // A size near the int's limit, supersampled, stays a size.
    for (const int size : {1111111119, INT_MAX, -INT_MAX}) {
        b.SetFont(Font(QStringLiteral("Arial"), size));
        for (const int level : {0, 2, 4}) {
            const QSize extent = TextExtentAA(b, QStringLiteral("abcdefg"), level);
            EXPECT_GE(extent.width(), 0) << size << " " << level;
            // The upper bound, 16777216, catches extents that are not negative but still absurdly
            // large.
            EXPECT_LE(extent.width(), 1 << 24) << size << " " << level;
        }
    }
}

// A text that starts far left of the bitmap (or above it) is rendered from
// where it enters the bitmap: the part that lands on it is drawn.
TEST(DrawingPixels, TextStartingFarOffTheBitmapDrawsThePartOnIt)
{
    FakeFontMetrics fake;
    Bitmap32 b(100, 40);
    b.SetMetrics(&fake);
    b.SetFont(Font(QStringLiteral("Arial"), 10)); // 5 pixels a character, lines 12 high
    // 6000 characters are 30000 pixels wide, so a text starting at -20000 still runs across the
    // whole bitmap. The 300 lines are 3600 pixels high and, started at -3000, still reach it as
    // well.
    const QString text = QString(6000, QLatin1Char('H'));
    const QString lines = QStringList(300, QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH")).join(QLatin1Char('\n'));
    struct Case {
        QString text;
        TRect at;
    };
    const Case cases[] = {{text, {-20000, 10, 100, 40}}, {text, {-500, 10, 100, 40}},
                          {lines, {-50, -3000, 100, 40}}, {lines, {-50, -200, 100, 40}}};
    for (const int level : {0, 2}) {
        for (const Case &c : cases) {
            b.Clear(clWhite32);
            // The rectangle is passed as a variable that the call can write to, as DT_CALCRECT
            // does in the next test, so the constant case is copied for each level.
            TRect at = c.at;
            DrawTextAA(b, c.text, level, 0, at, clBlack32);
            // This counter hides the helper function of the same name, so the loop below compares
            // the pixels itself.
            int inked = 0;
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x)
                    inked += b.Pixel(x, y) != clWhite32;
            EXPECT_GT(inked, 100) << level << " " << c.at.Left << " " << c.at.Top;
        }
    }
}

TEST(DrawingPixels, TextInksInsideItsRectangle)
{
    // No fake metrics are set here, so sizes depend on the real font. The checks therefore build
    // on the measured size, not on fixed numbers.
    Bitmap32 b(120, 40);
    b.SetFont(Font(QStringLiteral("Arial"), 12));
    for (int level : {0, 2}) {
        b.Clear(clWhite32);
        // DT_CALCRECT draws nothing: it keeps left and top and fills in right and bottom, so the
        // zeros given here are only placeholders.
        TRect measured{10, 5, 0, 0};
        DrawTextAA(b, QStringLiteral("Label 42"), level, DT_CALCRECT, measured, clBlack32);
        // Stops here if the measurement is useless, as the expected position below is computed
        // from it.
        ASSERT_GT(measured.Width(), 20);
        TRect at{10, 5, 110, 35};
        DrawTextAA(b, QStringLiteral("Label 42"), level, DT_CENTER | DT_VCENTER, at, clBlack32);
        const QRect ink = inkBox(b, clWhite32);
        ASSERT_FALSE(ink.isEmpty()) << level;
        // Centring halves the space left over in the 100 by 30 rectangle. A text 60 wide would
        // start at 10 + (100 - 60) / 2 = 30.
        const int left = 10 + (100 - measured.Width()) / 2, top = 5 + (30 - measured.Height()) / 2;
        EXPECT_TRUE(QRect(left, top, measured.Width(), measured.Height()).contains(ink)) << level;
        EXPECT_GT(ink.width(), measured.Width() / 2) << level;
    }
    // Colour alpha is the text's opacity: a half-transparent text never reaches full colour.
    b.Clear(clWhite32);
    TRect at{0, 0, 120, 40};
    DrawTextAA(b, QStringLiteral("HHHH"), 2, 0, at, SetAlpha(clBlack32, 128));
    // Starts at white and keeps the lowest green value found. Black at alpha 128 over white ends
    // near 255 - 128 = 127, hence the lower bound of 120; staying below 200 proves that text was
    // drawn at all.
    int darkest = 255;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            darkest = std::min(darkest, GreenComponent(b.Pixel(x, y)));
    EXPECT_GE(darkest, 120);
    EXPECT_LT(darkest, 200);
}

TEST(DrawingPixels, SmoothCurvesOffTheBitmapDoNotHideTheOthers)
{
    Bitmap32 b(60, 40);
    b.Clear(clWhite32);
    const TArrayOfFixedPoint visible{FixedPointFromInt(5, 30), FixedPointFromInt(30, 5), FixedPointFromInt(55, 30)};
    const TArrayOfFixedPoint left{FixedPointFromInt(-50, 10), FixedPointFromInt(-20, 30), FixedPointFromInt(-40, 35)};
    // The curve that lies wholly left of the bitmap comes first in the list, so skipping it must
    // not end the drawing of the second.
    G32DrawSmoothCurves(b, {left, visible}, blue, 0, false, 3);
    EXPECT_TRUE(inked(b, 30, 5) || inked(b, 30, 4) || inked(b, 30, 6));
    EXPECT_FALSE(inkBox(b, clWhite32).isEmpty());
}

TEST(DrawingPixels, GlyphTextTurnsAQuarterTurn)
{
    Bitmap32 b(120, 120);
    const Font font(QStringLiteral("Arial"), 14);
    // Outlines come y upwards: mirror y for upright text, then turn to read upwards.
    const TFloatMatrix upright = {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    // Maps (x, y) to (-y, -x): a step of 10 along the text becomes (0, -10), up the screen, and a
    // step of 10 up a letter becomes (-10, 0), to the left. The matrix is symmetric, so it reads
    // the same by rows or by columns.
    const TFloatMatrix turned = {{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    b.Clear(clWhite32);
    G32DrawGlyphText(b, font, FixedFromInt(10), FixedFromInt(60), QStringLiteral("Axis y"), clBlack32, 5, upright);
    const QRect flat = inkBox(b, clWhite32);
    ASSERT_FALSE(flat.isEmpty());
    EXPECT_GT(flat.width(), 2 * flat.height());
    EXPECT_LE(flat.bottom(), 64); // above the baseline but for descenders
    b.Clear(clWhite32);
    // The text now starts at y = 110 and grows towards smaller y, so the start point has to lie
    // low enough to leave room for its whole length.
    G32DrawGlyphText(b, font, FixedFromInt(60), FixedFromInt(110), QStringLiteral("Axis y"), clBlack32, 5, turned);
    const QRect tall = inkBox(b, clWhite32);
    ASSERT_FALSE(tall.isEmpty());
    EXPECT_GT(tall.height(), 2 * tall.width());
    EXPECT_LE(tall.bottom(), 110);
    EXPECT_LE(tall.right(), 64); // reads upwards: the letters' tops face left
    // Turning swaps width and height, but the outlines meet the pixel grid differently, so a few
    // pixels of difference are allowed.
    EXPECT_NEAR(tall.height(), flat.width(), 3);
}

TEST(DrawingPixels, PaintBucketAndStyledEllipses)
{
    Bitmap32 b(40, 40);
    b.Clear(clWhite32);
    DrawPaintBucket(b, 20, 20, clBlack32, true, red);
    const QRect box = inkBox(b, clWhite32);
    // The allowed box spans columns 14 to 31 and rows 10 to 26 around the given point (20, 20).
    EXPECT_TRUE(QRect(14, 10, 18, 17).contains(box));
    EXPECT_EQ(b.Pixel(22, 15), clBlack32); // the handle
    Bitmap32 dashed(40, 40), solid(40, 40), thick(40, 40);
    for (Bitmap32 *e : {&dashed, &solid, &thick})
        e->Clear(clWhite32);
    const TFixedRect r{FixedFromInt(5), FixedFromInt(5), FixedFromInt(35), FixedFromInt(35)};
    // The dashed ellipse asks for width 2 but must equal the solid one of width 0, so the width is
    // dropped along with the dashes.
    DrawStyledEllipse(dashed, r, blue, grDashed, 2);
    DrawStyledEllipse(solid, r, blue, grSolid, 0);
    DrawStyledEllipse(thick, r, blue, grSolid, 2);
    EXPECT_TRUE(sameImage(dashed, solid)); // a dashed ellipse draws solid
    // The top of the ellipse lies at y = 5, and a width of 2 fills rows 5 and 6 there. The centre
    // pixel checked below must stay empty, as only the outline is drawn.
    EXPECT_EQ(thick.Pixel(20, 5), blue);
    EXPECT_EQ(thick.Pixel(20, 6), blue);
    EXPECT_EQ(thick.Pixel(20, 20), clWhite32);
}

// Draws one of nearly everything into a single picture meant to be looked at. The only check on
// the pixels is a loose one on the overall width; exact properties belong to the other tests.
TEST(DrawingPixels, AllShapesPicture)
{
    Bitmap32 b(400, 200);
    b.Clear(clWhite32);
    b.SetFont(Font(QStringLiteral("Arial"), 10));
    G32DrawEllipse(b, {FixedFromInt(10), FixedFromInt(10), FixedFromInt(70), FixedFromInt(50)}, red, 5);
    G32DrawRotatedEllipse(b, FixedPointFromInt(120, 30), FixedFromInt(60), FixedFromInt(24), pi / 6, blue, 3);
    G32DrawArc(b, FixedPointFromInt(200, 30), FixedFromInt(25), FixedFromInt(18), 0, 3 * pi / 2, clBlack32, 3);
    G32DrawPie(b, FixedPointFromInt(270, 30), FixedFromInt(22), pi / 4, 3 * pi / 2, Color32(0, 160, 0), 15);
    G32DrawEllipseStroked(b, {FixedFromInt(310), FixedFromInt(10), FixedFromInt(380), FixedFromInt(50)},
                          TStrokeStyle{blue, FixedFromInt(2)}, TFillStyle{Color32(255, 220, 120), false}, true);
    G32DrawSmoothCurves(b,
                        {{FixedPointFromInt(10, 100), FixedPointFromInt(40, 70), FixedPointFromInt(70, 110),
                          FixedPointFromInt(100, 75)}},
                        red, 0, false, 3);
    // Six markers, 20 pixels apart, stand at x = 130 to 230.
    int x = 130;
    for (TKivGRShape s : {grCircle, grSquare, grDiamond, grCross, grPlus, grTriangle}) {
        DrawMarker(b, s, FixedFromInt(x), FixedFromInt(90), clBlack32, Color32(255, 200, 0), true, 5);
        x += 20;
    }
    DrawStyledPolyline(b, {FixedPointFromInt(10, 130), FixedPointFromInt(120, 130)}, blue, grDashed, 3);
    DrawStyledPolyline(b, {FixedPointFromInt(10, 145), FixedPointFromInt(60, 160), FixedPointFromInt(120, 145)},
                       clBlack32, grDashDot, 1);
    DrawStyledPolyline(b, {FixedPointFromInt(10, 175), FixedPointFromInt(60, 190), FixedPointFromInt(120, 175)},
                       red, grSolid, 2);
    DrawArrowHeadFixed(b, FixedPointFromInt(140, 150), FixedPointFromInt(200, 150), clBlack32, 12);
    DrawRoundedPolyline(b,
                        {FixedPointFromInt(220, 120), FixedPointFromInt(300, 120), FixedPointFromInt(300, 180),
                         FixedPointFromInt(220, 180)},
                        {FixedFromInt(10), FixedFromInt(10), FixedFromInt(10), FixedFromInt(10)},
                        Color32(159, 189, 214), 5, true, TPolyFillMode::pfAlternate);
    DrawPaintBucket(b, 330, 150, clBlack32, true, Color32(120, 200, 255));
    TRect at{250, 60, 400, 110};
    DrawTextAA(b, QStringLiteral("Supersampled text"), 2, DT_WORDBREAK, at, clBlack32);
    G32DrawGlyphText(b, Font(QStringLiteral("Arial"), 12), FixedFromInt(380), FixedFromInt(190),
                     QStringLiteral("Turned"), blue, 5, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}});
    // The file has a fixed name in the temporary folder, so each run replaces the picture of the
    // run before, and a folder that cannot be written to fails the test.
    const QString file = QDir::temp().filePath(QStringLiteral("tarnwell-drawing-shapes.png"));
    ASSERT_TRUE(b.Image().save(file));
    // Puts the path into googletest's report, where the picture can be found after the run.
    RecordProperty("picture", file.toStdString());
    EXPECT_GT(inkBox(b, clWhite32).width(), 350);
}

TEST(DrawingPixels, TextDrawnAgainIsTheSameAndFollowsItsFont)
{
    // Labels are kept once reduced: drawing one again, elsewhere, in another
    // colour, or cut by the bitmap's edge gives what a first drawing gives;
    // another font or text is never served from what was kept.
    auto draw = [](Bitmap32 &b, const QString &text, int size, int left, TColor32 color) {
        b.SetFont(Font(QStringLiteral("Arial"), size));
        b.Clear(clWhite32);
        TRect at{left, 4, left + 150, 40};
        DrawTextAA(b, text, 2, 0, at, color);
    };
    const QString text = QStringLiteral("Kept label 7.25");
    Bitmap32 first(160, 40), again(160, 40), moved(160, 40), cut(160, 40);
    draw(first, text, 11, 5, clBlack32);
    draw(again, text, 11, 5, clBlack32);
    EXPECT_TRUE(sameImage(first, again));
    // Shifts of whole pixels: 25 is 20 to the right of the first drawing and -15 is 20 to its
    // left. The loops below compare with the same offset of 20.
    draw(moved, text, 11, 25, clBlack32);
    draw(cut, text, 11, -15, clBlack32);
    int compared = 0;
    // Stopping before 135 keeps x + 20 at 154 or less, inside the width of 160. The cut copy has
    // lost its first 20 columns, so it is compared only from x = 20 on.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 135; ++x) {
            ASSERT_EQ(moved.Pixel(x + 20, y), first.Pixel(x, y)) << x << "," << y;
            if (x >= 20) {
                ASSERT_EQ(cut.Pixel(x - 20, y), first.Pixel(x, y)) << "cut at the left edge: " << x << "," << y;
                ++compared;
            }
        }
    // Columns 20 to 134 over 40 rows make 4600 comparisons, so the bound shows that the cut copy
    // really was compared.
    EXPECT_GT(compared, 1000);

    // The bitmap called red hides the colour constant of that name, which is why the colour is
    // written out in the next call.
    Bitmap32 red(160, 40), larger(160, 40), other(160, 40);
    draw(red, text, 11, 5, Color32(255, 0, 0));
    // Colour must not move the text: the red drawing covers the same box as the black one.
    EXPECT_EQ(inkBox(red, clWhite32), inkBox(first, clWhite32));
    EXPECT_EQ(RedComponent(red.Pixel(inkBox(red, clWhite32).center().x(), 20)), 255);
    draw(larger, text, 14, 5, clBlack32);
    EXPECT_GT(inkBox(larger, clWhite32).width(), inkBox(first, clWhite32).width());
    // Only the last character differs while length and font stay the same, so kept labels have to
    // be told apart by their full text.
    draw(other, QStringLiteral("Kept label 7.26"), 11, 5, clBlack32);
    EXPECT_FALSE(sameImage(other, first));
}

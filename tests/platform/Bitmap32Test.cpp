// The 32-bit bitmap: size limit, lines, stipples, blending and copies, the
// alpha-0 rule, and text layout with word breaks.
#include "platform/Bitmap32.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "platform/PolygonFill.h"
#include "platform/TextBlock.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

int inkedPixels(const Bitmap32 &b, TColor32 background)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) != background;
    return n;
}

} // namespace

TEST(Bitmap32, SizeLimitAndPixelAccess)
{
    Bitmap32 b(10, 5);
    EXPECT_EQ(b.Width(), 10);
    EXPECT_THROW(b.SetSize(Bitmap32::MaxSide + 1, 10), RangeError);
    EXPECT_THROW(b.SetSize(10, -1), RangeError);
    EXPECT_EQ(b.Width(), 10); // unchanged after a refused request
    b.SetSize(Bitmap32::MaxSide, 1);
    EXPECT_EQ(b.Width(), Bitmap32::MaxSide);
    b.SetSize(3, 3);
    b.Clear(0x12345678);
    EXPECT_EQ(b.Pixel(2, 2), 0x12345678u);
    EXPECT_EQ(b.Pixel(3, 0), 0u); // outside reads 0
    b.SetPixel(-1, 0, clBlack32); // outside writes nothing
    b.FillRect(1, 1, 3, 3, clWhite32);
    EXPECT_EQ(b.Pixel(1, 1), clWhite32);
    EXPECT_EQ(b.Pixel(0, 1), 0x12345678u);
}

TEST(Bitmap32, PlainLinesMatchTheCanvasRasteriser)
{
    Bitmap32 b(20, 20);
    b.Clear(clWhite32);
    b.LineTS(2, 3, 15, 9, clBlack32, false);
    QImage ref(20, 20, QImage::Format_ARGB32);
    ref.fill(Qt::white);
    {
        QPainter p(&ref);
        Canvas canvas(p);
        canvas.MoveTo(2, 3);
        canvas.LineTo(15, 9);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(b.Pixel(x, y) == clBlack32, ref.pixel(x, y) == qRgb(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(b.Pixel(15, 9), clWhite32);
    b.LineTS(2, 3, 15, 9, clBlack32, true);
    EXPECT_EQ(b.Pixel(15, 9), clBlack32);
    // A line far longer than the bitmap is cut, not walked.
    b.LineTS(-2000000000, 12, 2000000000, 12, Color32(255, 0, 0), true);
    EXPECT_EQ(b.Pixel(0, 12), Color32(255, 0, 0));
    EXPECT_EQ(b.Pixel(19, 12), Color32(255, 0, 0));
}

TEST(Bitmap32, AntialiasedLinesAndStipples)
{
    Bitmap32 b(30, 10);
    b.Clear(clWhite32);
    // A horizontal line on pixel centres inks one row fully.
    b.LineXS(FixedFromInt(2), FixedFromInt(4), FixedFromInt(20), FixedFromInt(4), clBlack32, false);
    EXPECT_EQ(b.Pixel(2, 4), clBlack32);
    EXPECT_EQ(b.Pixel(19, 4), clBlack32);
    EXPECT_EQ(b.Pixel(20, 4), clWhite32); // without the last pixel
    EXPECT_EQ(b.Pixel(10, 3), clWhite32);
    EXPECT_EQ(b.Pixel(10, 5), clWhite32);
    // Half a pixel lower, two rows share the coverage.
    b.LineXS(FixedFromInt(2), FixedFromInt(7) + FixedOne / 2, FixedFromInt(20), FixedFromInt(7) + FixedOne / 2,
             clBlack32, true);
    EXPECT_NEAR(GreenComponent(b.Pixel(10, 7)), 128, 2);
    EXPECT_NEAR(GreenComponent(b.Pixel(10, 8)), 128, 2);

    // Pattern "two on, two off", continued across lines until restarted.
    Bitmap32 s(20, 3);
    s.Clear(clWhite32);
    s.SetStipple({clBlack32, clBlack32, clTransparentWhite32, clTransparentWhite32});
    s.LineXSP(0, FixedFromInt(1), FixedFromInt(3), FixedFromInt(1), false); // pixels 0-2
    s.LineXSP(FixedFromInt(3), FixedFromInt(1), FixedFromInt(10), FixedFromInt(1), true);
    const char *expected = "11001100110";
    for (int x = 0; expected[x]; ++x)
        EXPECT_EQ(s.Pixel(x, 1) == clBlack32, expected[x] == '1') << x;
    EXPECT_EQ(s.StippleCounter(), 2);
    s.ResetStippleCounter();
    EXPECT_EQ(s.StippleCounter(), 0);
}

TEST(Bitmap32, TransparentPixelsKeepTheirColourUntilTouched)
{
    const TColor32 key = 0x00FF00FFu; // magenta at alpha 0
    Bitmap32 b(20, 20);
    b.Clear(key);
    b.LineXS(FixedFromInt(2), FixedFromInt(10), FixedFromInt(18), FixedFromInt(10), Color32(0, 0, 255), true);
    FillPolyPolygon(b, {{FixedPointFromInt(2, 2), FixedPointFromInt(8, 2), FixedPointFromInt(5, 7)}},
                    Color32(255, 0, 0), true, TPolyFillMode::pfAlternate);
    EXPECT_EQ(b.Pixel(10, 10), Color32(0, 0, 255));
    // Beside the line and the triangle, and in the rows between them.
    for (auto [x, y] : {std::pair{10, 9}, {10, 11}, {15, 15}, {12, 3}, {0, 0}, {19, 19}})
        EXPECT_EQ(b.Pixel(x, y), key) << x << "," << y;
    // A partly covered pixel drawn onto alpha 0 keeps the drawn colour.
    Bitmap32 c(4, 4);
    c.Clear(key);
    c.BlendPixel(1, 1, Color32(0, 0, 255), 128);
    EXPECT_EQ(c.Pixel(1, 1) & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_EQ(AlphaComponent(c.Pixel(1, 1)), 128);
}

TEST(Bitmap32, DrawToCopiesBlendsAndScales)
{
    Bitmap32 src(2, 2);
    src.Clear(SetAlpha(Color32(255, 0, 0), 128));
    Bitmap32 dst(6, 6);
    dst.Clear(clWhite32);
    src.DrawTo(dst, 1, 1);
    EXPECT_EQ(dst.Pixel(1, 1), SetAlpha(Color32(255, 0, 0), 128)); // opaque mode copies alpha too
    dst.Clear(clWhite32);
    src.SetDrawMode(TDrawMode::dmBlend);
    src.DrawTo(dst, 1, 1);
    EXPECT_EQ(dst.Pixel(1, 1), Color32(255, 127, 127));
    EXPECT_EQ(dst.Pixel(3, 3), clWhite32);
    // With master alpha 0 a blend leaves the target alone; stretched opaque to 4 x 4.
    dst.Clear(clWhite32);
    src.SetMasterAlpha(0);
    src.DrawTo(dst, QRect(0, 0, 4, 4), src.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), clWhite32);
    src.SetDrawMode(TDrawMode::dmOpaque);
    src.DrawTo(dst, QRect(2, 2, 4, 4), src.BoundsRect());
    EXPECT_EQ(inkedPixels(dst, clWhite32), 16);
}

TEST(Bitmap32, StretchToAPainterDropsAlpha)
{
    Bitmap32 b(2, 1);
    b.SetPixel(0, 0, Color32(0, 0, 255, 0));
    b.SetPixel(1, 0, Color32(255, 0, 0));
    QImage target(8, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    StretchBitmapToDC(p, 0, 0, 8, 2, b);
    p.end();
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(6, 0), qRgb(255, 0, 0));
}

TEST(Bitmap32, CanvasDrawsOnTheBitmap)
{
    Bitmap32 b(20, 20);
    b.Clear(clWhite32);
    {
        Bitmap32Canvas bc(b);
        bc.canvas().SetBrush(Brush{clRed});
        bc.canvas().FillRect(2, 2, 6, 6);
    }
    EXPECT_EQ(b.Pixel(3, 3), Color32(255, 0, 0));
    EXPECT_EQ(b.Pixel(6, 6), clWhite32);
}

TEST(TextBlock, LinesBreakAtWordsThatDoNotFit)
{
    FakeFontMetrics fake;
    const Font font(QStringLiteral("Arial"), 10); // 5 pixels a character, lines 12 high
    struct Case {
        const char *text;
        bool wordBreak;
        int maxWidth;
        QStringList lines;
        QSize size;
    };
    const Case cases[] = {
        {"one two three", false, 20, {"one two three"}, {65, 12}},
        {"one two three", true, 40, {"one two", "three"}, {35, 24}},
        {"one two three", true, 100, {"one two three"}, {65, 12}},
        {"a\nbb\r\nccc", false, 0, {"a", "bb", "ccc"}, {15, 36}},
        {"unbreakable", true, 10, {"unbreakable"}, {55, 12}},
        {"ab  cd ", true, 10, {"ab", "cd"}, {10, 24}},
        {"", false, 0, {""}, {0, 12}},
    };
    for (const Case &c : cases) {
        const TextBlock block = LayoutTextBlock(fake, font, QString::fromLatin1(c.text), c.wordBreak, c.maxWidth);
        EXPECT_EQ(block.Lines, c.lines) << c.text;
        EXPECT_EQ(block.Size, c.size) << c.text;
    }
}

TEST(Bitmap32, BlendOverMatchesTheExactMix)
{
    // The mix of an opaque destination is computed two channels at a time:
    // it must give exactly (s * a + d * (255 - a) + 127) div 255 per channel.
    auto reference = [](int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; };
    for (int a = 0; a < 255; ++a)
        for (int s = 0; s < 256; s += 5)
            for (int d = 0; d < 256; ++d) {
                const TColor32 got = BlendOver(Color32(s, 255 - s, d, 200), a, Color32(d, s, 255 - d, 255));
                ASSERT_EQ(got, Color32(reference(s, d, a), reference(255 - s, s, a), reference(d, 255 - d, a), 255))
                    << "s " << s << " d " << d << " a " << a;
            }
}

TEST(Bitmap32, PolylinesDrawAsTheirLinesOneByOne)
{
    // Many short lines (a flattened curve) in one call, plain and stippled,
    // give the pixels and the stipple position of the single-line calls.
    TArrayOfFixedPoint points;
    for (int k = 0; k < 40; ++k)
        points.push_back(FixedPointFromFloat(-3 + k * 1.7, 12 + 9 * std::sin(k * 0.35)));
    const std::vector<TColor32> pattern{clBlack32, clBlack32, clBlack32, clTransparentWhite32, Color32(200, 0, 0)};
    for (const bool stippled : {false, true}) {
        for (const bool last : {false, true}) {
            Bitmap32 one(60, 30), many(60, 30);
            for (Bitmap32 *b : {&one, &many}) {
                b->Clear(clWhite32);
                b->SetStipple(pattern);
            }
            for (std::size_t i = 1; i < points.size(); ++i) {
                const TFixedPoint p = points[i - 1], q = points[i];
                const bool withLast = last && i + 1 == points.size();
                if (stippled)
                    one.LineXSP(p.X, p.Y, q.X, q.Y, withLast);
                else
                    one.LineXS(p.X, p.Y, q.X, q.Y, Color32(0, 0, 150), withLast);
            }
            if (stippled)
                many.LinesXSP(points.data(), points.size(), last);
            else
                many.LinesXS(points.data(), points.size(), Color32(0, 0, 150), last);
            EXPECT_TRUE(one.Image() == many.Image()) << "stippled " << stippled << " last " << last;
            EXPECT_EQ(one.StippleCounter(), many.StippleCounter());
            EXPECT_GT(inkedPixels(many, clWhite32), 60);
        }
    }
}

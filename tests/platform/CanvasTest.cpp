/*
 * Draws small scenes through Canvas onto QImages and reads the pixels back. The earlier tests
 * check chosen pixels or the bounding box of what was drawn: half-open shapes, arc direction, text
 * cells, origin moves and state restored after an exception. The later ones draw a scene twice,
 * once by the path under test and once by plain QPainter calls, without a batch or under a clip,
 * and compare whole images. Painters are ended, by leaving their scope or by end(), before the
 * pixels they drew are read.
 */
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

// A white image with a canvas over it.
struct Surface {
    // QImage leaves the pixels of a new image of a given size uninitialised, so the fill in the
    // body is what makes "not white" mean "drawn".
    explicit Surface(int w = 40, int h = 40) : image(w, h, QImage::Format_ARGB32)
    {
        image.fill(Qt::white);
    }
    QImage image;

    bool ink(int x, int y) const { return image.pixelColor(x, y) != QColor(Qt::white); }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    // Bounding box of everything not white.
    QRect inkBox(QRect area = QRect()) const
    {
        // A default QRect is null and stands for the whole image. A given area must lie inside the
        // image, because pixelColor is only valid there.
        if (area.isNull())
            area = image.rect();
        // Starts null, and united() with a null rectangle returns the other one, so the first
        // inked pixel becomes the box. Without ink the result stays null and isEmpty() is true.
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (ink(x, y))
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
};

} // namespace

TEST(Canvas, LinesLeaveOutTheirLastPixel)
{
    Surface s;
    {
        // The inner scope destroys the canvas first and then the painter, so painting has finished
        // before the image is read below.
        QPainter p(&s.image);
        Canvas c(p);
        c.MoveTo(2, 5);
        c.LineTo(10, 5);
        c.MoveTo(20, 2);
        c.LineTo(20, 9);
        c.MoveTo(30, 30);
        c.LineTo(35, 35);
    }
    // From x = 2 to x = 10 the line sets columns 2 to 9, eight pixels. The pixel at 10 is left for
    // whatever starts there.
    for (int x = 2; x < 10; ++x)
        EXPECT_TRUE(s.ink(x, 5)) << x;
    EXPECT_FALSE(s.ink(10, 5));
    EXPECT_FALSE(s.ink(1, 5));
    EXPECT_TRUE(s.ink(20, 8));
    EXPECT_FALSE(s.ink(20, 9));
    // The diagonal from (30, 30) to (35, 35) follows the same rule: (34, 34) is its last pixel.
    EXPECT_TRUE(s.ink(34, 34));
    EXPECT_FALSE(s.ink(35, 35));
    EXPECT_EQ(s.at(2, 5), QColor(Qt::black));
}

TEST(Canvas, PolylineJoinsWithoutItsEndPoint)
{
    Surface s;
    {
        QPainter p(&s.image);
        Canvas c(p);
        c.SetPenColor(clRed);
        // The first segment covers columns 5 to 14 of row 5, the second rows 5 to 14 of column 15.
        // Only the final point (15, 15) has no following segment to set it.
        c.Polyline({QPoint(5, 5), QPoint(15, 5), QPoint(15, 15)});
    }
    EXPECT_EQ(s.at(5, 5), QColor(Qt::red));
    EXPECT_TRUE(s.ink(15, 5)); // the corner is drawn by the second segment
    EXPECT_TRUE(s.ink(15, 14));
    EXPECT_FALSE(s.ink(15, 15));
}

TEST(Canvas, RectanglesAndEllipsesExcludeRightAndBottom)
{
    Surface s;
    {
        QPainter p(&s.image);
        Canvas c(p);
        c.SetBrush(Brush{clYellow, BrushStyle::Solid});
        // Right and bottom are exclusive: 2, 2, 10, 8 covers columns 2 to 9 and rows 2 to 7. The
        // black pen takes the outermost pixels and the yellow brush the inside.
        c.Rectangle(2, 2, 10, 8);
        c.SetBrushStyle(BrushStyle::Clear);
        c.Ellipse(20, 20, 30, 30);
        c.SetBrush(Brush{clBlue, BrushStyle::Solid});
        c.FillRect(2, 20, 6, 24);
    }
    EXPECT_EQ(s.at(2, 2), QColor(Qt::black));
    EXPECT_EQ(s.at(9, 7), QColor(Qt::black));
    EXPECT_EQ(s.at(5, 5), QColor(Qt::yellow));
    EXPECT_FALSE(s.ink(10, 5));
    EXPECT_FALSE(s.ink(5, 8));
    // The search starts at 15 in both directions, which keeps the rectangle (columns 2 to 9) and
    // the blue fill (columns 2 to 5) out of the ellipse's box.
    const QRect ellipse = s.inkBox(QRect(15, 15, 25, 25));
    EXPECT_EQ(ellipse, QRect(20, 20, 10, 10));
    EXPECT_FALSE(s.ink(25, 25)); // a clear brush leaves the inside alone
    EXPECT_EQ(s.at(5, 23), QColor(Qt::blue));
    EXPECT_FALSE(s.ink(6, 23));
    EXPECT_FALSE(s.ink(5, 24));
}

TEST(Canvas, ArcsRunCounterClockwiseFromStartToEnd)
{
    // The quarter from the top (start) to the left (end) of a circle: ink in
    // the upper-left only.
    Surface s;
    {
        QPainter p(&s.image);
        Canvas c(p);
        // The box 0, 0, 21, 21 has its centre at 10.5, 10.5. The first point, (10, 0), gives the
        // start direction and the second, (0, 10), the end direction.
        c.Arc(0, 0, 21, 21, 10, 0, 0, 10);
    }
    const QRect box = s.inkBox();
    // The box must hold something before its edges are compared: a null QRect has left and top 0
    // and right and bottom -1, so the four upper bounds below would all pass on a blank image.
    ASSERT_FALSE(box.isEmpty());
    EXPECT_LE(box.right(), 11);
    EXPECT_LE(box.bottom(), 11);
    EXPECT_LE(box.left(), 1);
    EXPECT_LE(box.top(), 1);
    // The reverse direction covers the other three quarters.
    Surface r;
    {
        QPainter p(&r.image);
        Canvas c(p);
        // Same box with start and end swapped. Counterclockwise from the left, the arc passes the
        // bottom and the right before it reaches the top, so ink must come near column and row 20.
        c.Arc(0, 0, 21, 21, 0, 10, 10, 0);
    }
    EXPECT_GE(r.inkBox().right(), 19);
    EXPECT_GE(r.inkBox().bottom(), 19);
}

TEST(Canvas, TextOutPlacesTheTopLeftOfTheCell)
{
    Surface s(120, 60);
    Font font(QStringLiteral("Times New Roman"), 20);
    const TextMetrics m = screenFontMetrics().Metrics(font);
    {
        QPainter p(&s.image);
        Canvas c(p);
        c.SetFont(font);
        // With a clear brush only the glyphs leave ink, so the box found below is that of the
        // letters and not of the cell.
        c.SetBrushStyle(BrushStyle::Clear);
        c.TextOut(10, 10, QStringLiteral("HH"));
    }
    const QRect box = s.inkBox();
    ASSERT_FALSE(box.isEmpty());
    // Capitals start below the internal leading and stand on the baseline.
    EXPECT_GE(box.top(), 10 + m.InternalLeading - 2);
    // The bounds leave a few pixels of play, since the exact top of a capital depends on the font
    // and its rasterising. The baseline is at 10 + Ascent, the cell's top plus the ascent.
    EXPECT_LE(box.top(), 10 + m.InternalLeading + 6);
    EXPECT_LE(box.bottom(), 10 + m.Ascent);
    EXPECT_GE(box.bottom(), 10 + m.Ascent - 2);
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.right(), 10 + screenFontMetrics().TextWidth(font, QStringLiteral("HH")));
}

TEST(Canvas, SolidBrushFillsTheTextCell)
{
    Surface s(120, 60);
    const Font font(QStringLiteral("Arial"), 12, 0, clBlue);
    {
        QPainter p(&s.image);
        Canvas c(p);
        c.SetFont(font);
        c.SetBrush(Brush{clYellow, BrushStyle::Solid});
        c.TextOut(5, 5, QStringLiteral("."));
    }
    // The full stop's dot sits near the baseline, so yellow in the cell's top-left corner can only
    // come from the background. The column left of x = 5 must stay white.
    EXPECT_EQ(s.at(5, 5), QColor(Qt::yellow));
    EXPECT_FALSE(s.ink(4, 5));
}

TEST(Canvas, OriginMovesAndStateComesBackAfterFailure)
{
    Surface s;
    QPainter p(&s.image);
    Canvas c(p);
    c.SetPen(Pen{clGreen, 1, PenStyle::Solid});
    {
        // The move lasts as long as this object: the origin is (10, 20) inside the braces and back
        // at (0, 0) after them.
        CanvasOriginMove move(c, 10, 20);
        c.MoveTo(0, 0);
        c.LineTo(3, 0);
        EXPECT_EQ(c.Origin(), QPoint(10, 20));
    }
    EXPECT_EQ(c.Origin(), QPoint(0, 0));
    try {
        // The saver must be declared inside the try block. Unwinding then destroys it before the
        // handler is entered, and pen, brush and font are restored although the code after the
        // throw is not reached.
        CanvasStateSaver saver(c);
        c.SetPen(Pen{clRed, 3, PenStyle::Dash});
        c.SetBrush(Brush{clBlack, BrushStyle::Clear});
        c.SetFont(Font(QStringLiteral("Symbol"), 40));
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(c.GetPen(), (Pen{clGreen, 1, PenStyle::Solid}));
    // Brush and font were not set before the saver was made, so the defaults have to come back,
    // while the pen returns to the green one set at the start.
    EXPECT_EQ(c.GetBrush(), Brush());
    EXPECT_EQ(c.GetFont(), Font());
    // The painter lives in the outer scope here, so it is ended by hand before the pixels are
    // read.
    p.end();
    // The line from (0, 0) to (3, 0) was drawn under the origin (10, 20) and sets columns 10 to 12
    // of row 20. At the unmoved (0, 0) nothing may appear.
    EXPECT_EQ(s.at(10, 20), QColor(0, 128, 0));
    EXPECT_TRUE(s.ink(12, 20));
    EXPECT_FALSE(s.ink(13, 20));
    EXPECT_FALSE(s.ink(0, 0));
}

TEST(Canvas, TextWidthUsesTheGivenMetrics)
{
    Surface s;
    QPainter p(&s.image);
    FakeFontMetrics fake;
    Canvas c(p, fake);
    c.SetFont(Font(QStringLiteral("Arial"), 20));
    // The fake metrics give a character of a size 20 font an advance of 10 and a cell height of 20
    // + 5, so three characters are 30 wide and two measure 20 by 25, whatever fonts are installed.
    EXPECT_EQ(c.TextWidth(QStringLiteral("abc")), 30);
    EXPECT_EQ(c.TextExtent(QStringLiteral("ab")), QSize(20, 25));
}

// The canvas keeps fonts and shaped texts between paints and fills straight
// lines at once: what it draws must stay what Qt draws for the text at the
// cell's baseline and what a walk over the line's pixels sets, in every
// direction, at any origin, in styles and sizes, and again from the cache.
TEST(Canvas, CachedTextAndStraightLinesDrawTheSamePixelsAsDirectDrawing)
{
    const Font fonts[] = {Font(QStringLiteral("Times New Roman"), 12), Font(QStringLiteral("Arial"), 20, fsBold | fsItalic),
                          Font(QStringLiteral("Courier New"), 9, fsUnderline),
                          Font(QStringLiteral("Lucida Sans Unicode"), 14, fsStrikeOut)};
    // The texts include characters outside Latin-1 and an empty string, which must draw nothing
    // and leave the pen where the text began.
    const QString texts[] = {QStringLiteral("x+1"), QStringLiteral("sin\u03b8 = \u221a2/2"), QStringLiteral("Wg"),
                             QString()};
    for (const Font &f : fonts) {
        for (const QString &text : texts) {
            // The second pass repeats the same font and text on a new image with a new canvas, so
            // whatever was kept from the first pass has to yield the same pixels.
            for (int pass = 0; pass < 2; ++pass) {
                Surface drawn(160, 50), expected(160, 50);
                {
                    QPainter painter(&drawn.image);
                    Canvas canvas(painter);
                    canvas.SetFont(f);
                    canvas.SetBrushStyle(BrushStyle::Clear);
                    canvas.SetOrigin(QPoint(3, 2));
                    canvas.TextOutW(4, 5, text);
                    // Drawing a text moves the pen right by its advance and keeps y at the cell's
                    // top. The position is in canvas coordinates, so the origin (3, 2) does not
                    // show in it.
                    EXPECT_EQ(canvas.PenPos(), QPoint(4 + QFontMetrics(toQFont(f)).horizontalAdvance(text), 5));
                }
                {
                    QPainter painter(&expected.image);
                    const QFont qf = toQFont(f);
                    painter.setFont(qf);
                    painter.setPen(Qt::black);
                    // drawText takes the baseline, not the cell's top: (4, 5) plus the origin (3,
                    // 2) is (7, 7), and the ascent is added to y.
                    painter.drawText(QPoint(7, 7 + QFontMetrics(qf).ascent()), text);
                }
                EXPECT_EQ(drawn.image, expected.image) << text.toStdString() << " in " << f.Name.toStdString();
            }
        }
    }

    // Seen from the start (10, 5) these run right, left, down and up, and the last is the start
    // itself, a line of no length that must set no pixel.
    const QPoint ends[] = {{20, 5}, {2, 5}, {10, 17}, {10, 1}, {10, 5}};
    for (const QPoint &end : ends) {
        Surface drawn(30, 30), expected(30, 30);
        {
            QPainter painter(&drawn.image);
            Canvas canvas(painter);
            canvas.SetPen(Pen{clRed});
            canvas.SetOrigin(QPoint(4, 6));
            canvas.MoveTo(10, 5);
            canvas.LineTo(end.x(), end.y());
        }
        {
            QPainter painter(&expected.image);
            painter.setPen(QPen(Qt::red, 1));
            const QPoint a(14, 11), b = end + QPoint(4, 6);
            // Each component is the sign of the difference. For the end (20, 5), a = (14, 11) and
            // b = (24, 11) give the step (1, 0) and columns 14 to 23. The loop stops only on
            // meeting b exactly, so an end added to the list must share a row or column with the
            // start.
            const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
            for (QPoint p = a; p != b; p += step)
                painter.drawPoint(p);
        }
        EXPECT_EQ(drawn.image, expected.image) << end.x() << "," << end.y();
    }
}

// Texts gathered by a batch land exactly as texts drawn one by one: the same
// glyphs in the same order, whatever comes between them.
TEST(Canvas, BatchedTextsDrawTheSamePixelsAsTextsDrawnOneByOne)
{
    const Font times(QStringLiteral("Times New Roman"), 16);
    const Font italic(QStringLiteral("Times New Roman"), 16, fsItalic);
    const Font small(QStringLiteral("Times New Roman"), 10);
    const Font symbol(QStringLiteral("Symbol"), 16);
    const Font underlined(QStringLiteral("Arial"), 12, fsUnderline);
    using Step = std::function<void(Canvas &)>;
    auto text = [](const Font &f, TColor color, int x, int y, const QString &t, bool eightBit = false) {
        // Captures by value, because the step runs long after the factory's arguments are gone.
        // The font is copied again inside, as the captured one is const and the colour has to be
        // set.
        return Step([=](Canvas &c) {
            Font font = f;
            font.Color = color;
            c.SetFont(font);
            eightBit ? c.TextOut(x, y, t) : c.TextOutW(x, y, t);
        });
    };
    // Steps of a sequence share one canvas and so its state. The texts expect a clear brush, which
    // is why a step that sets a solid one puts the clear style back before it ends.
    const QList<QList<Step>> sequences = {
        // A formula's run of characters: faces and sizes alternate, italic
        // overhangs reach into the next cell.
        {text(italic, clBlack, 2, 4, QStringLiteral("f")), text(times, clBlack, 7, 4, QStringLiteral("(")),
         text(italic, clBlack, 12, 4, QStringLiteral("x")), text(times, clBlack, 19, 4, QStringLiteral(")=")),
         text(italic, clBlack, 36, 4, QStringLiteral("x")), text(small, clBlack, 44, 0, QStringLiteral("2")),
         text(times, clBlack, 50, 4, QStringLiteral("+1"))},
        // Texts over texts in other colours, Symbol-font codes, a fallback face.
        {text(times, clRed, 4, 4, QStringLiteral("WWW")), text(times, clBlue, 6, 5, QStringLiteral("WWW")),
         text(symbol, clBlack, 30, 4, QStringLiteral("abq"), true), text(times, clGreen, 31, 5, QStringLiteral("\u221a\u03b8\u2260")),
         text(times, clRed, 8, 6, QStringLiteral("W"))},
        // Lines, rectangles, an underlined text, a text on a solid ground and
        // the painter reached directly, between texts they overlap.
        {text(times, clBlack, 4, 4, QStringLiteral("12")),
         [](Canvas &c) {
             c.SetPen(Pen{clRed});
             c.MoveTo(0, 14);
             c.LineTo(60, 16);
         },
         text(times, clBlack, 10, 4, QStringLiteral("34")), text(underlined, clBlue, 12, 8, QStringLiteral("ab")),
         text(times, clBlack, 14, 4, QStringLiteral("56")),
         [](Canvas &c) {
             c.SetBrush(Brush{clYellow, BrushStyle::Solid});
             c.Rectangle(18, 6, 30, 20);
             c.SetBrushStyle(BrushStyle::Clear);
         },
         text(times, clBlack, 20, 4, QStringLiteral("78")),
         [&times](Canvas &c) {
             c.SetBrush(Brush{clAqua, BrushStyle::Solid});
             Font f = times;
             c.SetFont(f);
             c.TextOutW(24, 6, QStringLiteral("gy"));
             c.SetBrushStyle(BrushStyle::Clear);
         },
         text(times, clBlack, 26, 4, QStringLiteral("90")),
         [](Canvas &c) { c.Painter().fillRect(QRect(28, 8, 6, 6), QColor(0, 128, 0, 128)); },
         text(times, clBlack, 30, 4, QStringLiteral("ab")), [](Canvas &c) { c.Arc(30, 2, 50, 22, 50, 12, 30, 12); },
         text(times, clBlack, 34, 4, QStringLiteral("cd"))},
    };
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        for (qsizetype i = 0; i < sequences.size(); ++i) {
            QImage images[2];
            // Round 0 draws without a batch and is the reference; round 1 plays the same steps
            // with a batch open.
            for (int batched = 0; batched < 2; ++batched) {
                QImage &image = images[batched];
                // The channels of the ground below stay within 0 to 255: at x = 86 red is 255 -
                // 258 % 256 = 253, green ends at 235 and blue cannot pass 249.
                image = QImage(90, 36, format);
                // A ground that is not one colour: blending shows any change of order.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        image.setPixelColor(x, y, QColor(255 - 3 * x % 256, 200 + y, 180 + (x * y) % 70));
                QPainter painter(&image);
                Canvas canvas(painter);
                canvas.SetBrushStyle(BrushStyle::Clear);
                canvas.SetOrigin(QPoint(3, 2));
                // Declared after the painter and the canvas, so it is destroyed before them and
                // the batch ends while both can still draw. The images are compared only after
                // that.
                std::optional<CanvasTextBatch> batch;
                if (batched)
                    batch.emplace(canvas);
                for (const Step &step : sequences[i])
                    step(canvas);
            }
            EXPECT_EQ(images[1], images[0]) << "sequence " << i << ", format " << int(format);
        }
    }
}

// Arcs are drawn from the pixels Qt set for the same box, radials and pen
// the first time: the same pixels at any place and in any colour.
TEST(Canvas, CachedArcsDrawTheSamePixelsAsQt)
{
    struct Arc {
        // Built from two corner points, so right() and bottom() return the numbers given. width()
        // would be one more than right minus left, hence the subtractions further down.
        QRect box; // left, top, right, bottom as GDI gives them
        QPoint start, end;
        int width;
    };
    // The first two arcs share a box with start and end swapped, a quarter and the other three
    // quarters. The third starts just above the horizontal and ends just below it, so it runs
    // almost all the way round. The last has a wide pen.
    const Arc arcs[] = {{QRect(QPoint(2, 3), QPoint(22, 43)), {12, 3}, {2, 23}, 1},
                        {QRect(QPoint(2, 3), QPoint(22, 43)), {2, 23}, {12, 3}, 1},
                        {QRect(QPoint(0, 0), QPoint(9, 9)), {9, 4}, {9, 5}, 1},
                        {QRect(QPoint(4, 4), QPoint(30, 16)), {30, 10}, {4, 10}, 3}};
    for (const Arc &arc : arcs) {
        for (const QPoint origin : {QPoint(0, 0), QPoint(5, 7)}) {
            for (int pass = 0; pass < 2; ++pass) {
                Surface drawn(50, 60), expected(50, 60);
                {
                    QPainter painter(&drawn.image);
                    Canvas canvas(painter);
                    canvas.SetPen(Pen{clBlue, arc.width});
                    canvas.SetOrigin(origin);
                    canvas.Arc(arc.box.left(), arc.box.top(), arc.box.right(), arc.box.bottom(), arc.start.x(),
                               arc.start.y(), arc.end.x(), arc.end.y());
                }
                {
                    QPainter painter(&expected.image);
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    painter.setPen(QPen(Qt::blue, arc.width <= 1 ? 0 : arc.width));
                    const double cx = (arc.box.left() + arc.box.right()) / 2.0;
                    const double cy = (arc.box.top() + arc.box.bottom()) / 2.0;
                    // Image rows grow downwards while Qt counts angles counterclockwise, so y is
                    // subtracted from the centre. For the first arc the centre is (12, 23), the
                    // start (12, 3) is at 90 degrees and the end (2, 23) at 180.
                    const auto angle = [&](QPoint p) { return std::atan2(cy - p.y(), p.x() - cx) * 180 / M_PI; };
                    double span = angle(arc.end) - angle(arc.start);
                    // Brings the span above zero, which keeps the direction counterclockwise. The
                    // second arc goes from 180 to 90 degrees: -90 becomes 270.
                    while (span <= 0)
                        span += 360;
                    // A one-pixel outline in Qt covers one column and row more than its
                    // rectangle's size, so 1 is taken off: the box from 2 to 22 gives width 19 and
                    // ink in columns 2 to 21. drawArc counts in sixteenths of a degree, so 90
                    // degrees is 1440.
                    painter.drawArc(QRect(arc.box.left() + origin.x(), arc.box.top() + origin.y(),
                                          arc.box.right() - arc.box.left() - 1, arc.box.bottom() - arc.box.top() - 1),
                                    int(std::nearbyint(angle(arc.start) * 16)), int(std::nearbyint(span * 16)));
                }
                EXPECT_EQ(drawn.image, expected.image) << arc.box.left() << "," << arc.box.top() << " pass " << pass;
            }
        }
    }
}

// Lines and arcs set their pixels in the image itself where a painter
// would set exactly those: under a translation, partly outside the image,
// in the 32-bit formats. A painter that clips draws them through Qt; the
// pixels are the same either way. An image that shares its pixels with a
// copy is drawn by the painter, and the copy keeps its own.
TEST(Canvas, PointSetsSetInTheImageAreThePaintersPixels)
{
    const auto draw = [](QImage &Image, QPoint Translation, bool Clip, Qt::GlobalColor Colour) {
        QPainter painter(&Image);
        painter.translate(Translation);
        // The clip rectangle is in translated coordinates. Starting it at -Translation puts it at
        // the image's corner, so it covers the whole image: it switches clipping on without
        // cutting anything off.
        if (Clip)
            painter.setClipRect(QRect(-Translation, Image.size()));
        Canvas canvas(painter);
        canvas.SetPen(Pen{fromQColor(QColor(Colour))});
        // The slanted lines continue from one another and leave the 40 by 40 image on several
        // sides, so parts of them must be dropped without disturbing the pixels inside.
        canvas.MoveTo(-5, 3);
        canvas.LineTo(30, 17);
        canvas.LineTo(12, 45);
        canvas.LineTo(-3, -8);
        canvas.Arc(20, 2, 46, 30, 46, 16, 20, 16);
        // Straight lines, outlines and fills, set as rectangles of pixels,
        // inside and across every edge.
        canvas.MoveTo(-4, 21);
        canvas.LineTo(47, 21);
        canvas.MoveTo(33, -6);
        canvas.LineTo(33, 44);
        canvas.SetBrush(Brush{fromQColor(QColor(Qt::blue))});
        canvas.Rectangle(4, 26, 15, 37);
        // Crosses the left and bottom edges when untranslated. The two fills after it cross the
        // right and the top edge, and the translations shift which parts fall outside.
        canvas.Rectangle(-3, 30, 3, 46);
        canvas.FillRect(36, 5, 49, 11);
        canvas.FillRect(6, -2, 9, 1);
        canvas.TextOut(24, 30, QStringLiteral("Ty"));
    };
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied};
    const QPoint translations[] = {QPoint(0, 0), QPoint(3, -2), QPoint(-10, 6)};
    for (const QImage::Format format : formats) {
        for (const QPoint t : translations) {
            for (const Qt::GlobalColor colour : {Qt::darkGreen, Qt::red}) {
                QImage direct(40, 40, format), painted(40, 40, format), blank(40, 40, format);
                for (QImage *image : {&direct, &painted, &blank})
                    image->fill(Qt::white);
                draw(direct, t, false, colour);
                draw(painted, t, true, colour);
                EXPECT_EQ(direct, painted) << int(format) << " " << t.x() << "," << t.y();
                // Two images left blank would also be equal, so this makes sure that something was
                // drawn.
                EXPECT_NE(direct, blank);
            }
        }
    }

    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // QImage shares its data on copying, so both objects refer to the same pixels until one of
    // them is changed.
    const QImage copy = image;
    draw(image, QPoint(0, 0), false, Qt::black);
    // The first line runs from (-5, 3) to (30, 17), 14 rows over 35 columns. At x = 20 it has gone
    // 25 columns and 10 rows, which gives y = 13.
    EXPECT_EQ(image.pixelColor(20, 13), QColor(Qt::black));
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            ASSERT_EQ(copy.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

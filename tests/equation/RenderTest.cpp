#include "EqRenderSupport.h"
#include "EqTestSupport.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqSymbolW.h"
#include "platform/Canvas.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Render, RowDrawsEachItemInItsBox)
{
    TKivEqDocument doc;
    TKivEqNode *x = doc.Add(text("x"));
    TKivEqNode *plus = doc.Add(std::make_unique<TKivEqOp>(2));
    TKivEqNode *one = doc.Add(text("1"));
    TKivEqNode *script = doc.Add(sup("2"));
    TKivEqNode *alpha = doc.Add(std::make_unique<TKivEqSymbolW>(1));
    const Rendered r = render(doc);
    const QPoint offset = r.bounds.topLeft();

    // Every item leaves ink inside its own box, and nothing falls outside the
    // document.
    for (TKivEqNode *node : {x, plus, one, script, alpha})
        EXPECT_GT(inkIn(r.image, absBox(node, offset)), 3) << node->GetDebugText().toStdString();
    EXPECT_TRUE(r.bounds.adjusted(-1, -1, 1, 1).contains(inkBox(r.image)));
    // The exponent is raised: its ink ends above the baseline's half.
    const QRect scriptInk = absBox(script, offset);
    const int baseline = offset.y() + doc.GetAscent();
    EXPECT_LT(scriptInk.bottom(), baseline);
    EXPECT_EQ(inkIn(r.image, QRect(scriptInk.left(), baseline - 2, scriptInk.width(), 20)), 0);

    keepPicture(r.image, QStringLiteral("equation-row.png"));
}

TEST(Render, EmptyBoxesAndPlaceholders)
{
    // An empty root draws nothing.
    TKivEqDocument empty;
    EXPECT_EQ(inkIn(render(empty).image, QRect(0, 0, 100, 100)), 0);

    // An empty argument draws a box in the empty-box pen.
    TKivEqDocument doc;
    doc.SetEmptyBoxPen(Pen{clRed, 1, PenStyle::Solid});
    auto *script = static_cast<TKivEqSuperScript *>(doc.Add(std::make_unique<TKivEqSuperScript>()));
    TKivEqNode *input = doc.Add(std::make_unique<TKivEqObject>(QStringLiteral("ab")));
    const Rendered r = render(doc);
    const QRect box = absBox(script->Arg(0), r.bounds.topLeft());
    auto red = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    EXPECT_TRUE(red(r.image.pixelColor(box.topLeft())));
    EXPECT_TRUE(red(r.image.pixelColor(box.bottomRight())));
    EXPECT_FALSE(red(r.image.pixelColor(box.center())));
    // The placeholder: a red frame with the name inside it, in black.
    const QRect frame = absBox(input, r.bounds.topLeft());
    EXPECT_TRUE(red(r.image.pixelColor(frame.topLeft())));
    EXPECT_TRUE(red(r.image.pixelColor(frame.bottomRight())));
    auto black = [](const QColor &c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
    EXPECT_GT(inkIn(r.image, frame.adjusted(2, 2, -2, -2), black), 5);
}

TEST(Render, BracketsStretchAroundTallContentAndWarnWhenUnmatched)
{
    TKivEqDocument doc;
    auto *open = doc.Add(std::make_unique<TKivEqParen>('('));
    doc.Add(fraction("1", "2"));
    auto *close = doc.Add(std::make_unique<TKivEqParen>(')'));
    const Rendered r = render(doc);
    const QPoint offset = r.bounds.topLeft();
    // The brackets are as tall as the fraction and drawn along all of it.
    EXPECT_EQ(open->GetHeight(), doc.GetChild(1)->GetHeight());
    const QRect left = absBox(open, offset);
    for (int y : {left.top() + 3, left.center().y(), left.bottom() - 3})
        EXPECT_GT(inkIn(r.image, QRect(left.left(), y, left.width(), 1)), 0) << y;
    EXPECT_GT(inkIn(r.image, absBox(close, offset)), 10);
    keepPicture(r.image, QStringLiteral("equation-brackets.png"));

    // A stray bracket with functions interpreted and colouring on is red.
    TKivEqDocument stray;
    stray.SetInterpretFunctions(true);
    stray.SetColorize(true);
    TKivEqNode *bracket = stray.Add(std::make_unique<TKivEqParen>(')'));
    const Rendered s = render(stray);
    auto red = [](const QColor &c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; };
    EXPECT_GT(inkIn(s.image, absBox(bracket, s.bounds.topLeft()), red), 3);
    stray.SetColorize(false);
    const Rendered plain = render(stray);
    EXPECT_EQ(inkIn(plain.image, plain.image.rect(), red), 0);
}

namespace {

// The typical formulas the paint benchmark measures, with a few that bring
// colours, rules and brackets of every kind.
QStringList paintedFormulas()
{
    QStringList markup;
    QFile file(QStringLiteral(TARNWELL_SOURCE_DIR "/bench/data/formulas.tsv"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                markup.append(QString::fromUtf8(line).section(QLatin1Char('\t'), 1).trimmed());
    markup << QStringLiteral("@ABS{@DIV{a;b}}&ne;@OVERBAR{xy}+@CBRACER{@MAT{{1};{2}}}@NORML{v}@HBRACET{abc}")
           << QStringLiteral("@RT{@SUM{k=0;&infin;}@DIV{x@Sup{k};k!}}&le;@PARENL{1+x}@VECTOR{u}@GRINT{t}")
           << QStringLiteral("@LDIV{12;144}@CIS{a;b}@SYNDIV{c;d}@CHECK{x=1;{a;b};{c;d}}@MNUM{2;1;3}@UMLAUT{o}");
    return markup;
}

// A document painted on a canvas over an image of the given ground; with
// Plain, the painter clips (to the whole image), which leaves every drawing
// to Qt itself.
QImage paintedOn(TKivEqDocument &Doc, const QImage &Ground, bool Plain, QPointF Shift = QPointF())
{
    QImage image = Ground.copy();
    QPainter painter(&image);
    painter.translate(Shift);
    if (Plain)
        painter.setClipRect(image.rect());
    Canvas canvas(painter);
    canvas.SetBrushStyle(BrushStyle::Clear);
    CanvasOriginMove move(canvas, 7, 5);
    Doc.Paint(canvas);
    painter.end();
    return image;
}

} // namespace

// The canvas gathers texts into runs and sets the pixels of lines and arcs
// in the image itself: every formula comes out exactly as Qt paints it step
// by step, on grounds of one colour, of many and with transparent parts, in
// the 32-bit formats, plain and coloured.
TEST(Render, FormulasPaintTheSamePixelsThroughTheCanvasAsThroughPlainPainting)
{
    const QStringList formulas = paintedFormulas();
    ASSERT_GE(formulas.size(), 20);
    int compared = 0;
    for (const QString &markup : formulas) {
        for (const bool colour : {false, true}) {
            TKivEqDocument doc;
            doc.SetColorize(colour);
            doc.SetText(markup);
            doc.EnsureLayout();
            const QSize size(doc.GetWidth() + 14, doc.GetHeight() + 10);
            for (const QImage::Format format :
                 {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
                QImage white(size, format), varied(size, format), holed(size, format);
                white.fill(Qt::white);
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        varied.setPixelColor(x, y, QColor(255 - 3 * x % 256, 200 + y % 56, 180 + (x * y) % 70));
                        // Bands that are clear or half clear cross the formula.
                        const int alpha = x % 23 < 4 ? 0 : x % 23 < 8 ? 120 : 255;
                        holed.setPixelColor(x, y, QColor(230, 240 - y % 40, 200, alpha));
                    }
                }
                for (const QImage *ground : {&white, &varied, &holed}) {
                    EXPECT_EQ(paintedOn(doc, *ground, false), paintedOn(doc, *ground, true))
                        << markup.toStdString() << (colour ? " coloured" : "") << ", format " << int(format);
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, formulas.size() * 2 * 9);
}

// Formulas pushed across the image's left, right and bottom edges: glyphs
// cut by an edge are left to the painter, the rest blended, lines and arcs
// clipped, and every pixel as plain painting gives it.
TEST(Render, FormulasAcrossTheImageEdgesPaintTheSamePixels)
{
    const QStringList formulas = paintedFormulas();
    for (const QString &markup : formulas) {
        TKivEqDocument doc;
        doc.SetColorize(true);
        doc.SetText(markup);
        doc.EnsureLayout();
        // Tight: the last glyphs reach the right and bottom edges.
        const QSize size(doc.GetWidth() + 8, doc.GetHeight() + 5);
        for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
            QImage ground(size, format);
            ground.fill(QColor(250, 245, 230));
            for (const QPointF shift : {QPointF(-9, 2), QPointF(-2, 3), QPointF(6, 5), QPointF(3, 0)})
                EXPECT_EQ(paintedOn(doc, ground, false, shift), paintedOn(doc, ground, true, shift))
                    << markup.toStdString() << ", format " << int(format) << ", moved " << shift.x() << ","
                    << shift.y();
        }
    }
}

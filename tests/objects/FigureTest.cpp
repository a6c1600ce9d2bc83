// Figures: the figure description read and written, element naming, the
// transforms and the viewport, drawing checked by pixels and by the points
// the elements compute, the older figure text, and copies.
#include "engine/ObjectTestSupport.h"

#include "answer/MathServerClient.h"
#include "objects/figure/LineElement.h"
#include "objects/figure/PictureElement.h"
#include "objects/figure/PolyElement.h"
#include "objects/figure/TextElement.h"
#include "objects/figure/ZynFigure.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/TextLineCodec.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Any exception from the reader passes straight through to the caller, which the tests that expect
// a failed load rely on. The buffer lives only for this call, so the figure has to read everything
// it needs before LoadFromStream returns.
void load(TZynFigure &f, const QByteArray &xml)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    f.LoadFromStream(buffer);
}

// The bytes are taken from the buffer as a whole, so the write position left by SaveToStream does
// not matter. Decoding as UTF-8 lets a test feed the result back through toUtf8() and load it
// again.
QString saved(TZynFigure &f)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    f.SaveToStream(buffer);
    return QString::fromUtf8(buffer.data());
}

// An element of another kind gives nullptr, so a comparison with nullptr checks the kind as well.
// An index past the end throws from at(). Most callers dereference the result at once, so they
// must ask for the right type.
template <class T> T *child(TZynFigure &f, int i)
{
    return dynamic_cast<T *>(f.Children().at(i).get());
}

// A figure drawn headless into a bitmap with the fixed test font.
struct Drawing {
    // Members are destroyed in reverse order. The metrics therefore outlive the bitmap and the
    // bitmap outlives the painter, which matters because the constructor hands out their
    // addresses. A copied Drawing would still point at the source's metrics and bitmap.
    FakeFontMetrics metrics;
    Bitmap32 bitmap;
    TGR32ShapePainter painter;
    TViewPort viewport;
    Drawing()
    {
        bitmap.SetMetrics(&metrics);
        painter.SetBuffer(&bitmap);
    }
    // An empty result means every element was drawn. Otherwise it is the message of the error that
    // stopped the painting, so tests read failures from the return value and not from an
    // exception.
    QString draw(TZynFigure &f) { return f.Paint(painter, viewport); }
    // The alpha bits are forced to opaque, so a comparison with an opaque colour looks at red,
    // green and blue alone, whatever alpha the drawing left in the pixel.
    TColor32 at(int x, int y) const { return bitmap.Pixel(x, y) | 0xFF000000u; }
    // Blue is not looked at, so pure blue counts as dark too. The limit of 160 lets a half-covered
    // edge of a black line, about 127, pass as dark. A light grey such as 200 is neither dark nor
    // white, so the two checks are not opposites.
    bool dark(int x, int y) const { return RedComponent(at(x, y)) < 160 && GreenComponent(at(x, y)) < 160; }
    bool white(int x, int y) const { return at(x, y) == clWhite32; }
};

// PNG is lossless, so colours put into the image can be compared exactly after a figure has
// decoded and drawn it.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// --- The description read and written -------------------------------------

TEST(FigureXml, EmptyFigureLoadsWithDefaultsAndSavesThem)
{
    TZynFigure f(nullptr);
    EXPECT_EQ(f.Width, 0); // made by kind, not loaded
    load(f, "<figure/>");
    EXPECT_EQ(f.Width, 100);
    EXPECT_EQ(f.Height, 100);
    EXPECT_TRUE(f.AntialiasShapes);
    EXPECT_TRUE(f.AntialiasText);
    EXPECT_TRUE(f.Children().empty());
    // Defaults are written out in full and not left off, so a saved figure does not depend on what
    // the reader assumes for a missing attribute.
    const QString xml = saved(f);
    EXPECT_TRUE(xml.contains(QStringLiteral("<figure version=\"0.9\" name=\"\" width=\"100\" height=\"100\" "
                                            "aashapes=\"true\" aatext=\"true\"/>")))
        << xml.toStdString();
}

TEST(FigureXml, AttributeReadersFallBackToTheirDefaults)
{
    // Spaces around a value are ignored, so ' 250 ' is 250. A value that is only partly a number
    // counts as none: '12x' gives the default 100 and not 12. An empty flag also takes its
    // default, true, while 'no' and 'off' give false.
    struct Case {
        const char *xml;
        int width;
        bool shapes, text;
    } cases[] = {
        {"<figure aashapes=' Yes ' width=' 250 '/>", 250, true, true},
        {"<figure aashapes='no' aatext='off' width='abc'/>", 100, false, false},
        {"<figure aashapes='' aatext='1' width='12x'/>", 100, true, true},
    };
    for (const Case &c : cases) {
        TZynFigure f(nullptr);
        load(f, c.xml);
        EXPECT_EQ(f.Width, c.width) << c.xml;
        EXPECT_EQ(f.AntialiasShapes, c.shapes) << c.xml;
        EXPECT_EQ(f.AntialiasText, c.text) << c.xml;
    }
    // The second argument is the default, chosen to differ from the parsed value so the two
    // outcomes can be told apart. Tabs and line ends are trimmed like spaces. "nan" is refused
    // although Qt's own number parser accepts it, so no NaN gets into the coordinates this way.
    EXPECT_EQ(FigureAttrToInt(QStringLiteral("\t7 \r\n"), 1), 7);
    EXPECT_DOUBLE_EQ(FigureAttrToFloat(QStringLiteral(" 2.5e1 "), 1), 25);
    EXPECT_DOUBLE_EQ(FigureAttrToFloat(QStringLiteral("nan"), 1), 1);
}

TEST(FigureXml, SizesOutsideTheBitmapLimitAreClampedWithAWarning)
{
    // Each side is clamped on its own and gives its own message: 9000 becomes 8192 and -5 becomes
    // 0. Without a problem the warnings stay in the figure's own list, where they can be read
    // after the load.
    TZynFigure f(nullptr);
    load(f, "<figure width='9000' height='-5'/>");
    EXPECT_EQ(f.Width, 8192);
    EXPECT_EQ(f.Height, 0);
    ASSERT_TRUE(f.Messages());
    ASSERT_EQ(f.Messages()->size(), 2);
    EXPECT_TRUE(f.Messages()->at(0).startsWith(QStringLiteral("[Warning] Figure width 9000")));

    // In a problem the warnings name the figure and reach the author's list.
    TZynProblem p;
    loadProblem(p, "<zyn><objects><figure name='F1' width='9000' height='-5'/></objects></zyn>");
    EXPECT_TRUE(p.Messages.contains(QStringLiteral("[Warning] Figure F1 width 9000 is outside 0..8192; 8192 is used.")))
        << p.Messages.join('\n').toStdString();
    EXPECT_TRUE(p.Messages.contains(QStringLiteral("[Warning] Figure F1 height -5 is outside 0..8192; 0 is used.")))
        << p.Messages.join('\n').toStdString();
}

TEST(FigureXml, ColoursByNameOrNumber)
{
    TZynFigure f(nullptr);
    // Numbers hold blue in the high byte and red in the low one, so $00FF0000 is blue. On saving,
    // a number that has a colour name is written as that name, and one without a name, such as
    // $00123456, stays a number. An unknown name falls back to black.
    load(f, "<figure><line color='clRed'/><line color='$00FF0000'/><line color='$00123456'/>"
            "<line color='nonsense'/></figure>");
    EXPECT_EQ(child<TLineElement>(f, 0)->ForeColor, clRed);
    EXPECT_EQ(child<TLineElement>(f, 1)->ForeColor, clBlue);
    EXPECT_EQ(child<TLineElement>(f, 2)->ForeColor, 0x123456);
    EXPECT_EQ(child<TLineElement>(f, 3)->ForeColor, clBlack);
    const QString xml = saved(f);
    EXPECT_TRUE(xml.contains(QStringLiteral("color=\"clRed\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("color=\"clBlue\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("color=\"$00123456\"")));
}

TEST(FigureXml, TagsNodesAndTheLog)
{
    TZynFigure f(nullptr);
    // Tags are matched without regard to case, so LINE makes a line. The unknown circle, the
    // devsettings node, the comment and the loose text are passed over without a message. Only the
    // processing instruction is logged, and none of these stops the elements after it from
    // loading.
    load(f, "<figure><LINE/><circle/><devsettings/><!-- a note -->text<?pi data?><Rectangle/></figure>");
    ASSERT_EQ(f.Children().size(), 2u);
    EXPECT_NE(child<TLineElement>(f, 0), nullptr);
    EXPECT_NE(child<TRectangleElement>(f, 1), nullptr);
    ASSERT_TRUE(f.Messages());
    ASSERT_EQ(f.Messages()->size(), 1);
    EXPECT_EQ(f.Messages()->at(0), QStringLiteral("Unknown Node] <?pi data?>"));
}

TEST(FigureXml, ElementNamesAreMadeUnique)
{
    TZynFigure f(nullptr);
    // Names clash without regard to case, so 'A' after 'a' is replaced by the first free default,
    // Line1. A line called 'line' is numbered too and becomes Line2, while 'Line' on the rectangle
    // is kept. A missing name stays empty and takes no number.
    load(f, "<figure><line name='a'/><line name='A'/><line name='line'/><line/><rectangle name='Line'/></figure>");
    QStringList names;
    for (const auto &c : f.Children())
        names.append(c->Name());
    EXPECT_EQ(names, (QStringList{"a", "Line1", "Line2", "", "Line"}));

    // The first free number after "Line1" and "Line2".
    auto *third = static_cast<TLineElement *>(f.CreateElement(QStringLiteral("line")));
    third->SetDefaultName();
    EXPECT_EQ(third->Name(), QStringLiteral("Line3"));

    // An invalid name fails the load and frees the element.
    TZynFigure bad(nullptr);
    EXPECT_THROW(load(bad, "<figure><line name='1x'/></figure>"), TarnwellError);
    EXPECT_TRUE(bad.Children().empty());
}

TEST(FigureXml, NoFreeNameAfterAThousand)
{
    TZynFigure f(nullptr);
    // This uses up Line1 to Line1000. The search for a default name ends there and throws instead
    // of going on to Line1001, so the loop bound has to match the limit of the search.
    for (int i = 1; i <= 1000; ++i)
        f.CreateElement(QStringLiteral("line"))->SetName(QStringLiteral("Line%1").arg(i));
    TAbstractElement *last = f.CreateElement(QStringLiteral("line"));
    try {
        last->SetDefaultName();
        FAIL() << "named " << last->Name().toStdString();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Can not figure out a unique name."));
    }
}

TEST(FigureXml, LineKeepsEveryAttribute)
{
    TZynFigure f(nullptr);
    load(f, "<figure><line name='L' shiftx='1+1' shifty='3' originx='10.5' originy='20' insertx='0.25' inserty='0'"
            " angle='45' length='2*5' color='clNavy' style='dotted' arrows='ARBOTH' thickness='3'"
            " arrowsize='9'/><line style='wavy' arrows='up'/></figure>");
    auto *l = child<TLineElement>(f, 0);
    // Style and arrow words are read without regard to case and saved in one fixed spelling:
    // 'dotted' becomes Dotted and 'ARBOTH' becomes arBoth. Unknown words such as 'wavy' and 'up'
    // fall back to a solid line without arrows and do not fail the load.
    EXPECT_EQ(l->Style, lnDotted);
    EXPECT_EQ(l->ArrowStyle, arBoth);
    EXPECT_EQ(child<TLineElement>(f, 1)->Style, lnSolid);
    EXPECT_EQ(child<TLineElement>(f, 1)->ArrowStyle, arNone);
    // A line keeps its length in ScaleX, so its ScaleY is just the constant text 0.
    EXPECT_EQ(child<TLineElement>(f, 1)->ScaleY.Text(), QStringLiteral("0"));
    // Expressions are saved as they were typed: '1+1' and '2*5' come back as text and not as 2 and
    // 10, so saving never freezes a computed value.
    const QString xml = saved(f);
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<line name=\"L\" shiftx=\"1+1\" shifty=\"3\" originx=\"10.5\" originy=\"20\" insertx=\"0.25\" inserty=\"0\""
        " angle=\"45\" length=\"2*5\" color=\"clNavy\" style=\"Dotted\" arrows=\"arBoth\" thickness=\"3\""
        " arrowsize=\"9\"/>")))
        << xml.toStdString();
    // The first save may change spellings, but a second load and save must give the same text
    // again. An attribute that is written but not read back would show up here.
    TZynFigure again(nullptr);
    load(again, xml.toUtf8());
    EXPECT_EQ(saved(again), xml);
}

TEST(FigureXml, TextModesAndDefaults)
{
    TZynFigure f(nullptr);
    // With both flags set, the math image wins and the formula flag is not saved. A text without a
    // value gets the placeholder [empty], and that placeholder is then written out as its real
    // value.
    load(f, "<figure><text formula='1' mathimage='1' bold='1' plotwidth='30'/><text value='x'/></figure>");
    auto *t = child<TTextElement>(f, 0);
    EXPECT_TRUE(t->MathImage());
    EXPECT_FALSE(t->Formula());
    EXPECT_EQ(t->Text, QStringLiteral("[empty]"));
    EXPECT_EQ(t->TextFont.Name, QStringLiteral("Arial"));
    const QString xml = saved(f);
    EXPECT_TRUE(xml.contains(QStringLiteral("<text name=\"\" shiftx=\"0\" shifty=\"0\" originx=\"0\" originy=\"0\""
                                            " insertx=\"0\" inserty=\"0\" fontname=\"Arial\" fontsize=\"10\""
                                            " value=\"[empty]\" color=\"clBlack\" mathimage=\"1\" plotwidth=\"30\""
                                            " bold=\"1\"/>")))
        << xml.toStdString();
    // The two modes exclude each other: switching one on switches the other off, so a text can
    // never be in both, whichever order the setters are called in.
    t->SetFormula(true);
    EXPECT_FALSE(t->MathImage());
    t->SetMathImage(true);
    EXPECT_FALSE(t->Formula());
}

TEST(FigureXml, RootOfAnotherNameIsAnError)
{
    TZynFigure f(nullptr);
    EXPECT_THROW(load(f, "<picture/>"), TZynParseException);
    ASSERT_TRUE(f.Messages());
    // value(0) returns an empty string when the list is empty, so a missing message fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(f.Messages()->value(0), QStringLiteral("[Error] Root element is not a figure"));
}

TEST(FigureXml, AssignCopiesTheDrawing)
{
    TZynFigure source(nullptr), copy(nullptr);
    load(source, "<figure width='120' aatext='false'><ellipse name='E' color='clRed' fill='fSolid'/>"
                 "<polygon><point x='0' y='1'/><point x='1' y='0.5'/></polygon></figure>");
    copy.Assign(source);
    EXPECT_EQ(copy.Width, 120);
    EXPECT_FALSE(copy.AntialiasText);
    ASSERT_EQ(copy.Children().size(), 2u);
    EXPECT_EQ(copy.Children()[0]->Name(), QStringLiteral("E"));
    EXPECT_EQ(copy.Children()[0]->ForeColor, clRed);
    EXPECT_EQ(child<TPolygonElement>(copy, 1)->Points.Count(), 2);
    // Comparing the saved texts covers every attribute the description writes, including those not
    // checked one by one above.
    EXPECT_EQ(saved(copy), saved(source));

    // From an object of another kind nothing changes.
    class Other : public TZynNamedObject {
    public:
        Other() : TZynNamedObject(nullptr) { TypeName = QStringLiteral("var"); }
    } other;
    copy.Assign(other);
    EXPECT_EQ(copy.Children().size(), 2u);
}

// --- Transforms and the viewport ------------------------------------------

TEST(FigureTransform, ElementMatrices)
{
    TZynFigure f(nullptr);
    auto *r = static_cast<TRectangleElement *>(f.CreateElement(QStringLiteral("rectangle")));
    TMatrix m = IdentityMatrix3();
    // A new element leaves the matrix as it was: no turn, no shift and a size of one unit.
    r->ApplyTransform(m);
    EXPECT_EQ(m, IdentityMatrix3());

    // A local point is scaled first, then turned, then moved. (1, 0) becomes (2, 0), turns to (0,
    // 2) and lands on (10, 22); (0, 1) becomes (0, 3), turns to (-3, 0) and lands on (7, 20).
    // Another order of steps would give other points.
    r->SetAngle(QStringLiteral("90"));
    r->SetWidth(QStringLiteral("2"));
    r->SetHeight(QStringLiteral("3"));
    r->SetPositionX(10);
    r->SetPositionY(20);
    m = r->Matrix.ToArray();
    EXPECT_EQ(TransformPoint(m, 1, 0), QPointF(10, 22));
    EXPECT_EQ(TransformPoint(m, 0, 1), QPointF(7, 20));

    // Sine and cosine are held as rounded text: the cosine of 30 degrees, 0.8660..., is kept as
    // 0.866. Points of a turned element are therefore only as exact as these texts.
    r->SetAngle(QStringLiteral("30"));
    EXPECT_EQ(r->Cosine.Text(), QStringLiteral("0.866"));
    EXPECT_EQ(r->Sine.Text(), QStringLiteral("0.5"));

    // The insertion point is given in the element's unit square and is subtracted before scaling.
    // (0, 0) becomes (-0.5, -0.5), scales to (-10, -5) and lands on (40, 45), so the element is
    // centred on its position.
    r->SetAngle(QStringLiteral("0"));
    r->SetInsertionX(0.5);
    r->SetInsertionY(0.5);
    r->SetPositionX(50);
    r->SetPositionY(50);
    r->SetWidth(QStringLiteral("20"));
    r->SetHeight(QStringLiteral("10"));
    m = r->Matrix.ToArray();
    EXPECT_EQ(TransformPoint(m, 0, 0), QPointF(40, 45));
    EXPECT_EQ(TransformPoint(m, 1, 1), QPointF(60, 55));
    // Rows and columns count from 1, so row 0 is out of range. The shift is in the third row,
    // since points are multiplied from the left: entry (3, 1) is 50 - 0.5 * 20 = 40.
    EXPECT_THROW(r->Matrix.Entry(0, 1), RangeError);
    EXPECT_DOUBLE_EQ(r->Matrix.Entry(3, 1), 40);

    // Element expressions have no problem: a name fails.
    r->SetWidth(QStringLiteral("~w"));
    try {
        // Setting the width only stores the text. It is evaluated when the matrix is asked for, so
        // an unknown name is reported here and not by SetWidth.
        r->Matrix.ToArray();
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Object or variable <w> not found."))) << e.what();
    }
}

// Here the insertion point is added back after the turn, unlike in a rectangle, where it moves to
// the position. For x = 6 the distance 6 - 5 = 1 turns to -1, and adding 5 gives 4.
TEST(FigureTransform, PartElementTurnsAboutItsOrigin)
{
    TPartElement part(nullptr);
    part.SetInsertionX(5);
    part.SetAngle(QStringLiteral("180"));
    TMatrix m = IdentityMatrix3();
    part.ApplyTransform(m);
    const QPointF p = TransformPoint(m, 6, 0);
    EXPECT_NEAR(p.x(), 4, 1e-9);
    EXPECT_NEAR(p.y(), 0, 1e-9);
}

TEST(FigureTransform, DecomposeMatrix)
{
    double angle, sx, sy;
    // The mirror stays in the sign of the x scale with the angle at 0; it is not reported as a
    // turn of 180 degrees with the y scale negated.
    DecomposeMatrix({-2, 0, 0, 0, 3, 0, 0, 0, 1}, angle, sx, sy);
    EXPECT_DOUBLE_EQ(angle, 0);
    EXPECT_DOUBLE_EQ(sx, -2);
    EXPECT_DOUBLE_EQ(sy, 3);
    // The first row is where (1, 0) goes: (0, 2) has length 2 and points at 90 degrees. The second
    // row, (-3, 0), is where (0, 1) goes and gives the y scale of 3.
    DecomposeMatrix({0, 2, 0, -3, 0, 0, 0, 0, 1}, angle, sx, sy);
    EXPECT_DOUBLE_EQ(angle, 90);
    EXPECT_DOUBLE_EQ(sx, 2);
    EXPECT_DOUBLE_EQ(sy, 3);

    TMatrix m{0, 2, 0, -3, 0, 0, 7, 8, 1};
    TMatrix inverse = m;
    // The inversion overwrites its argument, so it works on a copy and m is still there for the
    // product. The shift of (7, 8) makes the test cover the third row as well.
    InvertAffineMatrix(inverse);
    TMatrix product;
    MultiplyMatrix(m, inverse, product);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], IdentityMatrix3()[i], 1e-12) << i;
}

TEST(FigureTransform, CollectNames)
{
    TZynFigure f(nullptr);
    f.CreateElement(QStringLiteral("line"))->SetName(QStringLiteral("a"));
    TElementNames names;
    // The number is the depth in tabs: the figure lists itself first at depth 1 and its children
    // one tab deeper. The second member is a plain pointer into the figure, valid only while the
    // figure keeps that element.
    f.CollectNames(names, 1);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].first, QStringLiteral("\tModel"));
    EXPECT_EQ(names[1].first, QStringLiteral("\t\ta"));
    EXPECT_EQ(names[1].second, f.Children()[0].get());
}

TEST(FigureViewPort, MapsFigureUnitsToPixels)
{
    TZynFigure f(nullptr);
    f.Width = f.Height = 100;
    TViewPort v;
    f.SetupViewPort(v);
    // The y axis is flipped, so y = 20 lands on row 80. Halves round to the even number: 2.5 gives
    // 2 and 3.5 gives 4, while y = 0.5 gives 99.5 and so 100, and y = 1.5 gives 98.5 and so 98.
    struct Case {
        double x, y;
        QPoint pixel;
    } cases[] = {{0, 0, {0, 100}}, {10, 20, {10, 80}}, {100, 100, {100, 0}}, {2.5, 0.5, {2, 100}},
                 {3.5, 1.5, {4, 98}}};
    for (const Case &c : cases)
        EXPECT_EQ(v.WorldToWindow(c.x, c.y), c.pixel) << c.x << "," << c.y;
    // A size is scaled but not shifted, so only the flip remains: a height of 20 upwards becomes
    // -20 in pixels, and the way back changes the sign again.
    EXPECT_EQ(v.WorldToWindowSize(10, 20), QPoint(10, -20));
    EXPECT_EQ(v.WindowToWorldSize(3, 3), QPointF(3, -3));
    // A coordinate too large for an int gives the point (0, 0). Both parts are dropped, because y
    // = 0 alone would map to row 100.
    EXPECT_EQ(v.WorldToWindow(1e300, 0), QPoint(0, 0));

    // The default mode uses one scale for both axes, the smaller of 200 / 100 and 100 / 100, so x
    // = 100 stays at pixel 100. The anisotropic mode scales each axis by itself and x reaches 200.
    // A world width of zero gives (0, 0) in both modes instead of a division by zero.
    TViewPort iso;
    iso.WindowWidth = 200;
    iso.WindowHeight = 100;
    iso.WorldWidth = iso.WorldHeight = 100;
    EXPECT_EQ(iso.WorldToWindow(100, 100), QPoint(100, 0));
    iso.Mode = ANISOTROPIC;
    EXPECT_EQ(iso.WorldToWindow(100, 100), QPoint(200, 0));
    iso.WorldWidth = 0;
    EXPECT_EQ(iso.WorldToWindow(50, 50), QPoint(0, 0));
    iso.Mode = ISOTROPIC;
    EXPECT_EQ(iso.WorldToWindow(50, 50), QPoint(0, 0));
}

TEST(FigurePainter, CurrentPointAlphaAndGrid)
{
    Bitmap32 b(50, 50);
    TGR32ShapePainter p;
    p.SetBuffer(&b);
    p.Clear();
    p.MoveTo(5, 5);
    p.LineTo(20, 5, 1);
    EXPECT_EQ(p.CurrentPoint(), QPoint(20, 5));
    // A one-pixel line moves the current point to its end, but a thicker line leaves it where it
    // was. A caller that chains thick segments has to call MoveTo between them.
    p.LineTo(20, 30, 3);
    EXPECT_EQ(p.CurrentPoint(), QPoint(20, 5));
    EXPECT_EQ(b.Pixel(21, 20), clBlack32); // the band is three pixels wide
    EXPECT_EQ(b.Pixel(23, 20), clWhite32);
    // Alpha is clamped to 0..255 and not cut to a byte, which would turn 300 into 44.
    p.SetForeAlpha(300);
    EXPECT_EQ(AlphaComponent(p.ForeColor32), 255);
    p.SetForeAlpha(-5);
    EXPECT_EQ(AlphaComponent(p.ForeColor32), 0);
    EXPECT_FALSE(p.GridVisible());
    EXPECT_EQ(p.GridSizeX, 10);
    EXPECT_EQ(p.GridSizeY, 10);
    EXPECT_EQ(p.GridColor, 0xFFBFBFBFu);
}

// --- Drawing ----------------------------------------------------------------

TEST(FigureDrawing, DefaultLineAndArrowHeads)
{
    TZynFigure f(nullptr);
    // Without antialiasing the edges are sharp enough to test single pixels. The first line has no
    // length and takes the default of 10, so it covers x from 10 to about 20 on row 100 - 10 = 90.
    load(f, "<figure width='200' height='100' aashapes='false'><line originx='10' originy='10'/>"
            "<line originx='0' originy='50' length='100' arrows='arHead'/>"
            "<line originx='0' originy='20' length='100' arrows='arHead' thickness='3'/></figure>");
    Drawing d;
    EXPECT_EQ(d.draw(f), QString());
    EXPECT_TRUE(d.dark(10, 90));
    EXPECT_TRUE(d.dark(19, 90));
    EXPECT_TRUE(d.white(21, 90));
    EXPECT_TRUE(d.white(15, 89));

    auto *thin = child<TLineElement>(f, 1);
    // The points run from the tip to one barb, the notch and the other barb. For a thin line the
    // barbs sit 11 pixels behind the tip and 4 to each side, with the notch 7 behind. At thickness
    // 3 these grow to 17, 6 and 11.
    const std::array<QPoint, 4> head{QPoint(100, 50), QPoint(89, 46), QPoint(93, 50), QPoint(89, 54)};
    EXPECT_EQ(thin->HeadPoints, head);
    EXPECT_TRUE(d.dark(95, 50));  // inside the head
    EXPECT_TRUE(d.white(99, 46)); // beside the tip
    auto *thick = child<TLineElement>(f, 2);
    const std::array<QPoint, 4> thickHead{QPoint(100, 80), QPoint(83, 74), QPoint(89, 80), QPoint(83, 86)};
    EXPECT_EQ(thick->HeadPoints, thickHead);
}

// The thickness of 5 is ignored for a dashed line: a solid one would also ink rows 48 and 52. The
// counts have wide bounds so that the test does not fix the exact dash pattern.
TEST(FigureDrawing, DashedLinesAreOnePixelWide)
{
    TZynFigure f(nullptr);
    load(f, "<figure width='100' height='100'><line originx='0' originy='50' length='100' style='Dashed'"
            " thickness='5'/></figure>");
    Drawing d;
    d.draw(f);
    int inked = 0, gaps = 0;
    for (int x = 0; x < 100; ++x) {
        EXPECT_TRUE(d.white(x, 48) && d.white(x, 52)) << x;
        (d.dark(x, 50) ? inked : gaps) += 1;
    }
    EXPECT_GT(inked, 30);
    EXPECT_GT(gaps, 30);
}

TEST(FigureDrawing, ArcRectangleAndEllipses)
{
    TZynFigure f(nullptr);
    load(f, "<figure width='100' height='100' aashapes='false'>"
            "<arc originx='10' originy='10' width='20' height='10'/>"
            "<ellipse insertx='0.5' inserty='0.5' originx='50' originy='50' width='40' height='20' angle='90'/>"
            "<ellipse insertx='0.5' inserty='0.5' originx='50' originy='50' width='40' height='20' angle='45'/>"
            "<ellipse insertx='0.5' inserty='0.5' originx='50' originy='50' width='40' height='20' angle='-30'/>"
            "<ellipse originx='70' originy='10' width='20' height='0' color='clRed'/></figure>");
    Drawing d;
    EXPECT_EQ(d.draw(f), QString());
    // The quarter ellipse about (10, 80) from (10, 90) to (30, 80).
    EXPECT_TRUE(d.dark(24, 87));
    // The pixel checked before lies on the curve: 14 / 20 and 7 / 10 are both 0.7, and their
    // squares add up to 0.98. This one is inside and shows that the arc is not filled; the next is
    // on the far side of the centre, outside the quarter.
    EXPECT_TRUE(d.white(15, 82));
    EXPECT_TRUE(d.white(5, 85));
    // Axis-parallel: 20 wide and 40 high about (50, 50), no polygon.
    EXPECT_EQ(child<TEllipseElement>(f, 1)->PointCount(), 0);
    // A quarter turn swaps the sizes, so the width of 40 runs vertically and the top is at 50 - 20
    // = 30. Either of two rows is accepted to allow for rounding at the edge.
    EXPECT_TRUE(d.dark(50, 30) || d.dark(50, 31));
    // Turned: polygons of at least 20 points.
    EXPECT_EQ(child<TEllipseElement>(f, 2)->PointCount(), 20); // max(20, round(pi * 10 / 3))
    EXPECT_GE(child<TEllipseElement>(f, 3)->PointCount(), 20);
    const QPoint first = child<TEllipseElement>(f, 3)->Points()[0];
    EXPECT_NE(first.y(), 50); // turned off the horizontal
    // Zero height: a line from local (0, 0) to (1, 1).
    EXPECT_EQ(d.at(75, 90), Color32(255, 0, 0));
}

TEST(FigureDrawing, PolygonPictureAndTooLargeShapes)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    // One colour throughout means that stretching 2 x 2 pixels to 20 x 10 cannot blend in another
    // colour, so the pixels can be compared exactly.
    picture.fill(QColor(0, 0, 255));
    // The line breaks stay in the element's text, so the load also shows that the picture reader
    // accepts base64 split over lines.
    const QString lines = BytesToBase64Lines(pngBytes(picture)).join(QStringLiteral("\r\n"));
    TZynFigure f(nullptr);
    load(f, "<figure width='100' height='100' aashapes='false'>"
            "<polygon originx='10' originy='10' width='40' height='20' fill='fSolid' backcolor='clRed'>"
            "<point x='0' y='0'/><point x='1' y='0'/><point x='0.5' y='1'/></polygon>"
            "<picture originx='60' originy='10' width='20' height='10'>" +
                lines.toUtf8() + "</picture></figure>");
    Drawing d;
    EXPECT_EQ(d.draw(f), QString());
    // The points are fractions of the element's size: (0.5, 1) becomes (20, 20), moves by the
    // origin to (30, 30) and flips to row 70.
    const std::vector<QPoint> triangle{QPoint(10, 90), QPoint(50, 90), QPoint(30, 70)};
    EXPECT_EQ(child<TPolygonElement>(f, 0)->PixelBuffer(), triangle);
    EXPECT_EQ(d.at(30, 85), Color32(255, 0, 0));
    EXPECT_TRUE(d.white(14, 74));
    auto *pic = child<TPictureElement>(f, 1);
    // The right and bottom edges are not part of the picture: column 79 and row 89 are the last
    // ones painted, and column 80 and row 90 stay white.
    EXPECT_EQ(pic->DrawnRect(), (TRect{60, 80, 80, 90}));
    EXPECT_EQ(d.at(60, 80), Color32(0, 0, 255));
    EXPECT_EQ(d.at(79, 89), Color32(0, 0, 255));
    EXPECT_TRUE(d.white(80, 85));
    EXPECT_TRUE(d.white(70, 90));

    // Scale off: the pixel size; then the size texts stay.
    pic->SetScale(false);
    EXPECT_EQ(pic->ScaleX.Text(), QStringLiteral("2"));
    pic->SetWidth(QStringLiteral("100"));
    EXPECT_EQ(pic->ScaleX.Text(), QStringLiteral("2"));

    // An ellipse that needs more points than an element holds fails before
    // anything is allocated, and the figure keeps what it drew.
    TZynFigure big(nullptr);
    load(big, "<figure width='100' height='100'><rectangle width='100' height='100' fill='fSolid'"
              " backcolor='clLime'/><ellipse width='200000' height='100000' angle='45'/></figure>");
    Drawing e;
    // Elements are painted in the order of the description, so the rectangle is already in the
    // bitmap when the ellipse fails. The lime centre shows that the error does not wipe it.
    EXPECT_EQ(e.draw(big), QStringLiteral("Range check error"));
    EXPECT_EQ(e.at(50, 50), Color32(0, 255, 0));
}

TEST(FigureDrawing, BadPictureDataFailsTheLoad)
{
    // The first picture has no data and the second has text that gives no image. Both fail with
    // the same message, and the half-made element does not stay in the figure.
    for (const char *xml : {"<figure><picture/></figure>", "<figure><picture>bm90IGEgcG5n</picture></figure>"}) {
        TZynFigure f(nullptr);
        try {
            load(f, xml);
            FAIL() << xml;
        } catch (const TarnwellError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Bad picture data"))) << e.what();
        }
        EXPECT_TRUE(f.Children().empty());
    }
}

TEST(FigureDrawing, TextIsMeasuredAndPlacedByItsLowerLeftCorner)
{
    TZynFigure f(nullptr);
    load(f, "<figure width='100' height='100' aatext='false'><text originx='10' originy='10' value='Hello'"
            " fontsize='16'/><text originx='10' originy='40'/><text originx='10' originy='60' formula='1'"
            " value='@DIV{1'/></figure>");
    Drawing d;
    EXPECT_EQ(d.draw(f), QString());
    // The painter keeps the font of whatever it drew last, so the first text's font has to be set
    // again before measuring. The draw must have used the same font and metrics, or the sizes
    // below would differ.
    d.painter.SetFont(child<TTextElement>(f, 0)->TextFont);
    const QSize size = d.painter.TextExtent(QStringLiteral("Hello"));
    auto *t = child<TTextElement>(f, 0);
    EXPECT_EQ(t->ScaleX.Text(), QString::number(size.width()));
    EXPECT_EQ(t->ScaleY.Text(), QString::number(size.height()));
    EXPECT_EQ(t->ShownText(), QStringLiteral("Hello"));
    EXPECT_EQ(child<TTextElement>(f, 1)->ShownText(), QStringLiteral("[empty]"));
    // A formula that cannot be read is shown as a marker in its place. It does not count as a
    // drawing error, which is why the draw above still returned an empty string.
    EXPECT_EQ(child<TTextElement>(f, 2)->ShownText(), QStringLiteral("!ERROR"));
    // Ink only inside the box from (10, 90 - height) of the measured size.
    bool inked = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (!d.white(x, y) && y > 90 - size.height() - 1 && y < 90 && x >= 10 && x < 10 + size.width())
                inked = true;
    EXPECT_TRUE(inked);
    // The origin at y = 10 is row 90, so an empty row 91 across the whole width shows that the
    // text stands on its origin and does not hang below it.
    for (int x = 0; x < 100; ++x)
        EXPECT_TRUE(d.white(x, 91)) << x;
}

TEST(FigureDrawing, ControlShowsTheDrawingAndTheErrorAsItsHint)
{
    TZynFigure f(nullptr);
    load(f, "<figure width='60' height='40'><rectangle width='60' height='40' fill='fSolid' backcolor='clRed'/>"
            "<line length='~x+1'/></figure>");
    // The control is made without a parent, so the pointer here is its only owner and deletes it
    // at the end of the test.
    std::unique_ptr<QWidget> control(f.CreateControl(nullptr, {}, QString()));
    int shift = 7;
    f.UpdateControl(nullptr, control.get(), shift);
    // The shift is passed by reference, and a figure leaves it as it found it.
    EXPECT_EQ(shift, 7);
    EXPECT_EQ(control->size(), QSize(60, 40));
    EXPECT_TRUE(control->toolTip().contains(QStringLiteral("Object or variable <x> not found.")));
    QImage shown = control->grab().toImage();
    EXPECT_EQ(shown.pixelColor(30, 20), QColor(255, 0, 0));
}

// --- The older figure text ---------------------------------------------------

TEST(FigureText, LinesRectanglesEllipsesTexts)
{
    TZynFigure f(nullptr);
    // The height has to be set before the text is read, because the older text counts y from the
    // top and each y is turned round against the height during the load.
    f.Height = 200;
    // All three kinds of line end are mixed on purpose. ID, BOUNDS, the braces and the empty lines
    // make no elements, so just the three LINE entries count, and NOLINE is read as a solid line.
    f.LoadFromText(QStringLiteral("ID,old\r\nBOUNDS,0,0\n{\nLINE,10,100,110,100,SOLID,2\r"
                                  "LINE,10,100,10,20,DASHED,1\nLINE,10,20,10,100,NOLINE,1\n}\n\n"));
    ASSERT_EQ(f.Children().size(), 3u);
    auto *l = child<TLineElement>(f, 0);
    EXPECT_EQ(l->Name(), QStringLiteral("Line1"));
    EXPECT_EQ(child<TLineElement>(f, 1)->Name(), QStringLiteral("Line2"));
    EXPECT_DOUBLE_EQ(l->GetPositionX(), 10);
    // Old y values shrink by 0.78125 before the flip: 100 * 0.78125 = 78.125 rounds to 78, and 200
    // - 78 = 122.
    EXPECT_DOUBLE_EQ(l->GetPositionY(), 122);
    EXPECT_EQ(l->ScaleX.Text(), QStringLiteral("100"));
    EXPECT_EQ(l->Rotation.Text(), QStringLiteral("0"));
    EXPECT_EQ(l->Thickness, 2);
    // The second line goes from y 100 to 20, which is upwards when y counts from the top, so its
    // angle is 90. The third runs the other way and gets -90.
    EXPECT_EQ(child<TLineElement>(f, 1)->Rotation.Text(), QStringLiteral("90"));
    EXPECT_EQ(child<TLineElement>(f, 1)->Style, lnDashed);
    EXPECT_EQ(child<TLineElement>(f, 2)->Rotation.Text(), QStringLiteral("-90"));
    EXPECT_EQ(child<TLineElement>(f, 2)->Style, lnSolid);

    TZynFigure g(nullptr);
    g.Height = 100;
    // Keywords are read in either case. A COLOR entry holds for the elements after it until the
    // next one, so the first rectangle keeps the default colours.
    g.LoadFromText(QStringLiteral("rect,0,0,10,10,fsolid\nCOLOR,RED,YELLOW\nRECT,0,0,10,10,FUNFILLED\n"
                                  "ELLIPSE,50,50,10,20,FUNFILLED\nTEXT,5,5,'Hello'\nCOLOR,gray,WHITE\n"
                                  "POLY,3,10,10,30,10,30,50,FSOLID\nARC,10,10,30,30,90"));
    ASSERT_EQ(g.Children().size(), 6u);
    EXPECT_EQ(g.Children()[0]->FillStyle, fSolid);
    EXPECT_EQ(g.Children()[1]->ForeColor, TColor(0x000080));
    EXPECT_EQ(g.Children()[1]->BackColor, TColor(0x008080));
    auto *e = child<TEllipseElement>(g, 2);
    // The entry gives a centre and two radii. The width is 2 * 10 = 20, and the height 2 * 20 *
    // 0.78125 = 31.25 is rounded to 31. Inserting at 0.5 makes the given point the centre.
    EXPECT_EQ(e->ScaleX.Text(), QStringLiteral("20"));
    EXPECT_EQ(e->ScaleY.Text(), QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(e->GetInsertionX(), 0.5);
    EXPECT_DOUBLE_EQ(e->GetPositionX(), 50);
    EXPECT_DOUBLE_EQ(e->GetPositionY(), 61);
    auto *t = child<TTextElement>(g, 3);
    EXPECT_EQ(t->Text, QStringLiteral("Hello"));
    EXPECT_EQ(t->TextFont.Name, QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(t->GetPositionX(), 5);
    // A text position is only flipped and not shrunk: 100 - 5 = 95, where the factor used for
    // shapes would have given about 96.
    EXPECT_DOUBLE_EQ(t->GetPositionY(), 95);
    auto *p = child<TPolygonElement>(g, 4);
    EXPECT_EQ(p->ForeColor, TColor(0xFFFFFF)); // "GRAY" is white in the older text
    EXPECT_EQ(p->BackColor, TColor(0xC0C0C0)); // and "WHITE" a light grey
    EXPECT_EQ(p->ScaleX.Text(), QStringLiteral("20"));
    // Polygons are not rounded: the height is 40 * 0.78125 = 31.25 and the lower edge is 100 - 50
    // * 0.78125 = 60.9375. The first point has the smallest old y, so it is at the top, at local y
    // 1.
    EXPECT_EQ(p->ScaleY.Text(), QStringLiteral("31.25"));
    EXPECT_DOUBLE_EQ(p->GetPositionX(), 10);
    EXPECT_DOUBLE_EQ(p->GetPositionY(), 60.9375);
    EXPECT_EQ(p->Points.GetY(0), 1);
    auto *a = child<TArcElement>(g, 5);
    EXPECT_EQ(a->ArcAngle, 90);
    // The arc starts from its right end: the position is x = 30, and the negative width of -20
    // draws it back to x = 10.
    EXPECT_DOUBLE_EQ(a->GetPositionX(), 30);
    EXPECT_EQ(a->ScaleX.Text(), QStringLiteral("-20"));
}

TEST(FigureText, ErrorsEndTheLoadAndKeepWhatWasRead)
{
    // Numbers here are not trimmed, unlike the XML attributes, so '4 ' is an error. A point count
    // is refused both when too few coordinates follow, as with 5, and when it is simply too large,
    // as with 20000.
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"FOO,1,2", "Unexpected element in Figure ZYL <FOO>"},
        {"LINE,1,2,3,4,WAVY,1", "Unexpected line style in Figure ZYL <WAVY>"},
        {"ARC,1,2,3,4,45", "Unexpected arc angle in Figure ZYL <45>"},
        {"LINE,1,2,3", "Missing field 5 in Figure ZYL <LINE,1,2,3>"},
        {"LINE,1,2,3,4 ,SOLID,1", "'4 ' is not a valid integer value"},
        {"POLY,5,1,2,3,4,FSOLID", "Bad point count 5"},
        {"POLY,20000,1,2", "Bad point count 20000"},
        {"TEXT,1,1,x", "Text field too short"},
    };
    for (const Case &c : cases) {
        TZynFigure f(nullptr);
        f.Height = 100;
        try {
            // The valid rectangle in front gives each case one element to keep. The count of 1
            // then shows both that it survived and that the failed entry left nothing behind.
            f.LoadFromText(QStringLiteral("RECT,0,0,10,10,FSOLID\n") + QString::fromLatin1(c.text));
            FAIL() << c.text;
        } catch (const TarnwellError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.message))) << c.text << ": " << e.what();
        }
        EXPECT_EQ(f.Children().size(), 1u) << c.text;
    }
}

TEST(FigureText, UnknownFillWarnsThroughThePromptAndFillsSolid)
{
    TZynProblem problem;
    RecordingPrompt prompt;
    problem.SetPrompt(&prompt);
    TZynFigure f(nullptr);
    // The warning reaches the prompt through the problem, so the figure must be attached before
    // the text is read. An unknown fill only warns and the load goes on, while an unknown line
    // style ends it.
    f.SetProblem(&problem);
    f.Height = 100;
    f.LoadFromText(QStringLiteral("RECT,0,0,10,10,HATCHED"));
    EXPECT_EQ(f.Children()[0]->FillStyle, fSolid);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], QStringLiteral("Unsupported fill pattern: [HATCHED] found.  It will be set to solid.  "
                                              "Please set a fill color instead."));
}

// --- Text modes, the math client and turned texts --------------------------

namespace {

// A math server that answers every expression with a picture of 20 x 10.
class PictureServer : public MathServerClient {
public:
    // The list is borrowed and belongs to the problem. The server is handed over to whoever asked
    // for it, so its own members could be gone by the time a test looks at what was asked.
    explicit PictureServer(QStringList *Asked) : FAsked(Asked) {}
    void SetEvaluate(bool) override {}
    QString GetText(const QString &) override { return {}; }
    bool ErrorFlag() const override { return false; }
    void SetPlot(bool Flag) override { FPlot = Flag; }
    void SetPlotWidth(int Pixels) override { FPlotWidth = Pixels; }
    void SetPlotHeight(int Pixels) override { FPlotHeight = Pixels; }
    // The image stays a member of the server. The returned pointer is good until the next call or
    // until the server is destroyed, and the caller must not delete it. The log line records the
    // plot settings in force at this moment.
    const QImage *GetImage(const QString &Expression) override
    {
        FAsked->append(QStringLiteral("%1 plot=%2 %3x%4")
                           .arg(Expression)
                           .arg(FPlot)
                           .arg(FPlotWidth)
                           .arg(FPlotHeight));
        FImage = QImage(20, 10, QImage::Format_ARGB32);
        FImage.fill(QColor(255, 0, 0));
        return &FImage;
    }

private:
    QStringList *FAsked;
    bool FPlot = false;
    int FPlotWidth = 0;
    int FPlotHeight = 0;
    QImage FImage;
};

class ProblemWithServer : public TZynProblem {
public:
    std::unique_ptr<MathServerClient> CreateMathClient() override
    {
        return Server ? std::make_unique<PictureServer>(&Asked) : nullptr;
    }
    // Tests may change this between draws. It is read each time a client is asked for, and false
    // stands for a problem that has no math server.
    bool Server = true;
    QStringList Asked;
};

} // namespace

TEST(FigureDrawing, MathImagesComeFromTheMathClient)
{
    ProblemWithServer problem;
    TZynFigure f(nullptr);
    f.SetProblem(&problem);
    load(f, "<figure width='100' height='100'><text originx='10' originy='10' value='x^2' mathimage='1'"
            " isplot='1' plotwidth='30'/></figure>");
    Drawing d;
    EXPECT_EQ(d.draw(f), QString());
    // The missing plot height is passed on as 0. The requested width of 30 is only a wish to the
    // server: the element takes its size from the picture that came back, 20 x 10.
    EXPECT_EQ(problem.Asked, QStringList{QStringLiteral("x^2 plot=1 30x0")});
    auto *t = child<TTextElement>(f, 0);
    EXPECT_EQ(t->ScaleX.Text(), QStringLiteral("20"));
    EXPECT_EQ(t->ScaleY.Text(), QStringLiteral("10"));
    EXPECT_EQ(d.at(10, 80), Color32(255, 0, 0)); // top-left at (10, 90 - 10)
    EXPECT_EQ(d.at(29, 89), Color32(255, 0, 0));
    EXPECT_TRUE(d.white(30, 85));

    // Every draw asks again; without a client the text is "!Error".
    d.draw(f);
    EXPECT_EQ(problem.Asked.size(), 2);
    problem.Server = false;
    d.draw(f);
    EXPECT_EQ(t->ShownText(), QStringLiteral("!Error"));
}

TEST(FigureDrawing, TextsStayHorizontalUnderATurnedParent)
{
    TZynFigure f(nullptr);
    f.Width = f.Height = 100;
    // The figure itself serves as the turned parent, and its matrix is applied before the text's,
    // from the outside in. The rendered size is set by hand because nothing is drawn here that
    // would measure it.
    f.SetAngle(QStringLiteral("90"));
    auto *t = static_cast<TTextElement *>(f.CreateElement(QStringLiteral("text")));
    t->SetPositionX(10);
    t->SetPositionY(0);
    t->RenderedWidth = 40;
    t->RenderedHeight = 16;
    TMatrix m = IdentityMatrix3();
    f.ApplyTransform(m);
    t->ApplyTransform(m);
    // The insertion point lands where the turn puts it, (0, 10); the box
    // stays 40 x 16 and axis-parallel.
    const QPointF p0 = TransformPoint(m, 0, 0), p1 = TransformPoint(m, 1, 0), p2 = TransformPoint(m, 0, 1);
    EXPECT_NEAR(p0.x(), 0, 1e-9);
    EXPECT_NEAR(p0.y(), 10, 1e-9);
    EXPECT_NEAR(p1.x() - p0.x(), 40, 1e-9);
    EXPECT_NEAR(p1.y() - p0.y(), 0, 1e-9);
    EXPECT_NEAR(p2.x() - p0.x(), 0, 1e-9);
    EXPECT_NEAR(p2.y() - p0.y(), 16, 1e-9);
    EXPECT_DOUBLE_EQ(t->DrawAngle, 0);
}

TEST(FigureDrawing, PolygonsBeyondTheBufferFailToDraw)
{
    QByteArray points;
    for (int i = 0; i < 16002; ++i)
        points += "<point x='0' y='0'/>";
    TZynFigure f(nullptr);
    // Loading accepts this many points and keeps them all. The limit applies to the pixel buffer,
    // so the failure comes only when the figure is drawn.
    load(f, "<figure><polyline width='10' height='10'>" + points + "</polyline></figure>");
    ASSERT_EQ(child<TPolylineElement>(f, 0)->Points.Count(), 16002);
    EXPECT_TRUE(child<TPolylineElement>(f, 0)->PixelBuffer().empty());
    Drawing d;
    EXPECT_EQ(d.draw(f), QStringLiteral("Range check error"));
}

// The drawn kinds on a small headless graph: their ink (and none elsewhere),
// fills, mask mode, previews, hit distances and the texts' rectangles.
#include "GraphTestParts.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"

#include <gtest/gtest.h>

namespace {

QPoint px(double X, double Y)
{
    return QPoint(TTestGraph::Px(X), TTestGraph::Py(Y));
}

// Adds an object of the kind, in blue, with the points; texts say "Hi".
IEditableGraphObject *addKind(TKivCustomGraph &Graph, int Kind, const TKivGraphPtArray &Pts)
{
    IEditableGraphObject *o = AsGraphObject(Graph.AddPart(NewGraphObject(Kind)));
    o->GetComponent()->Tag = -1;
    o->SetColor(clBlue);
    for (const TKivGraphPt &p : Pts)
        o->AddPoint().SetPoint(p);
    if (auto *t = dynamic_cast<TGraphTextObject *>(o))
        t->SetText(QStringLiteral("Hi"));
    return o;
}

struct KindCase {
    int Kind;
    TKivGraphPtArray Pts;
    std::vector<TKivGraphPt> On;  // ink here
    std::vector<TKivGraphPt> Off; // none here
};

const std::vector<KindCase> &kindCases()
{
    static const std::vector<KindCase> cases = {
        // An extended line reaches the plot edges; arrows stop at their points.
        {gokLine, {GraphPt(-2, -2), GraphPt(2, 2)}, {GraphPt(0, 0), GraphPt(9, 9), GraphPt(-9, -9)}, {GraphPt(2, -2)}},
        {gokArrowLine, {GraphPt(-6, 0), GraphPt(6, 0)}, {GraphPt(0, 0), GraphPt(5.0, 0.3)}, {GraphPt(8, 0), GraphPt(-5.0, 0.4)}},
        {gokDblArrowLine, {GraphPt(-6, 0), GraphPt(6, 0)}, {GraphPt(5.0, 0.3), GraphPt(-5.0, 0.3)}, {GraphPt(8, 0), GraphPt(-8, 0)}},
        {gokCircle, {GraphPt(0, 0), GraphPt(3, 4)}, {GraphPt(5, 0), GraphPt(0, -5), GraphPt(-3, 4)}, {GraphPt(0, 0), GraphPt(2, 2)}},
        {gokParabolaUpDown, {GraphPt(0, -4), GraphPt(2, -3)}, {GraphPt(0, -4), GraphPt(4, 0), GraphPt(-4, 0)}, {GraphPt(0, 0)}},
        // Level with its vertex: the horizontal line across the graph.
        {gokParabolaUpDown, {GraphPt(1, 2), GraphPt(4, 2)}, {GraphPt(-9.5, 2), GraphPt(9.5, 2)}, {GraphPt(0, 0)}},
        {gokParabolaLeftRight, {GraphPt(-4, 0), GraphPt(-3, 2)}, {GraphPt(0, 4), GraphPt(0, -4)}, {GraphPt(0, 0)}},
        {gokPoint, {GraphPt(3, 3)}, {GraphPt(3, 3)}, {GraphPt(3, 4)}},
        {gokTriangle, {GraphPt(-4, -4), GraphPt(4, -4), GraphPt(0, 4)}, {GraphPt(0, 0)}, {GraphPt(-3, 3)}},
        {gokRectangle, {GraphPt(-4, -2), GraphPt(4, 2)}, {GraphPt(0, 0), GraphPt(3.5, 1.5)}, {GraphPt(5, 0)}},
        // Corners sharing X: a segment, no fill beside it.
        {gokRectangle, {GraphPt(1, -3), GraphPt(1, 3)}, {GraphPt(1, 0), GraphPt(1, 2.5)}, {GraphPt(2, 0), GraphPt(1, 5)}},
        {gokCurve3, {GraphPt(-4, 0), GraphPt(0, 4), GraphPt(4, 0)}, {GraphPt(0, 4), GraphPt(-4, 0)}, {GraphPt(0, 0)}},
        {gokCurveX, {GraphPt(-6, 0), GraphPt(-2, 3), GraphPt(2, -3), GraphPt(6, 0)}, {GraphPt(-2, 3), GraphPt(2, -3)}, {GraphPt(0, 4)}},
        {gokPolygon, {GraphPt(-5, -5), GraphPt(5, -5), GraphPt(5, 5), GraphPt(0, 0), GraphPt(-5, 5)}, {GraphPt(0, -3), GraphPt(4, 4)}, {GraphPt(0, 3)}},
        {gokText, {GraphPt(-5, 5)}, {}, {GraphPt(-5.5, 4)}},
    };
    return cases;
}

} // namespace

TEST(GraphObjectKinds, EachKindInksWhereItLiesOnly)
{
    const TColor32 blue = Color32(clBlue);
    for (const KindCase &c : kindCases()) {
        TTestGraph t;
        IEditableGraphObject *o = addKind(t.Graph, c.Kind, c.Pts);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->GetKind(), c.Kind);
        EXPECT_FALSE(NewGraphObject(14));
        EXPECT_FALSE(NewGraphObject(-1));
        const Bitmap32 &b = t.Render();
        for (const TKivGraphPt &p : c.On)
            EXPECT_GT(inkNear(b, px(p.X, p.Y), blue, 1), 0.3) << "kind " << c.Kind << " at " << p.X << "," << p.Y;
        for (const TKivGraphPt &p : c.Off)
            EXPECT_LT(inkNear(b, px(p.X, p.Y), blue, 1), 0.05) << "kind " << c.Kind << " off " << p.X << "," << p.Y;
        // A kind with a fixed number of points draws nothing with another
        // number, and the curves, the point and the line family are not near.
        if (c.Kind != gokPolygon && c.Kind != gokCurveX && c.Kind != gokText) {
            o->AddPoint().SetPoint(GraphPt(7, 7));
            const Bitmap32 &none = t.Render();
            for (const TKivGraphPt &p : c.On)
                EXPECT_LT(inkNear(none, px(p.X, p.Y), blue, 1), 0.05) << "kind " << c.Kind << " with a point more";
            if (c.Kind != gokTriangle && c.Kind != gokRectangle)
                EXPECT_EQ(o->DistanceTo(c.Pts[0].X, c.Pts[0].Y), -1) << c.Kind;
        }
    }
}

TEST(GraphObjectKinds, FillsAtAlpha200AndUnequalScales)
{
    TTestGraph t;
    AddDrawnObject<TGraphTriangleObject>(t.Graph, {GraphPt(-8, -8), GraphPt(-2, -8), GraphPt(-5, -2)}, clRed);
    AddDrawnObject<TGraphRectangleObject>(t.Graph, {GraphPt(2, 2), GraphPt(8, 8)}, clRed);
    AddDrawnObject<TGraphPolygonObject>(t.Graph, {GraphPt(2, -8), GraphPt(8, -8), GraphPt(8, -2), GraphPt(2, -2)}, clRed);
    const Bitmap32 &b = t.Render();
    for (QPoint p : {px(-5, -6), px(5, 5), px(5, -5)}) {
        EXPECT_EQ(RedComponent(b.Pixel(p.x(), p.y())), 255);
        EXPECT_EQ(GreenComponent(b.Pixel(p.x(), p.y())), MulDiv255(255, 55)) << p.x() << "," << p.y();
    }
    // A circle on unequal scales is an ellipse on screen.
    TTestGraph e;
    e.Graph.SetIsotropic(false);
    e.Graph.AxisY().SetRange(-5, 5); // 20 pixels a unit upward
    AddDrawnObject<TGraphCircleObject>(e.Graph, {GraphPt(0, 0), GraphPt(3, 0)});
    const Bitmap32 &eb = e.Render();
    const TColor32 blue = Color32(clBlue);
    EXPECT_GT(inkNear(eb, QPoint(150, 120), blue), 0.3);
    EXPECT_GT(inkNear(eb, QPoint(120, 60), blue), 0.3);
    EXPECT_LT(inkNear(eb, QPoint(120, 90), blue), 0.05);
}

TEST(GraphObjectKinds, MaskModeDrawsTheLineInTheMaskColour)
{
    TTestGraph t;
    t.Render();
    const TColor32 mask = 0xFFFEFEFEu, key = 0x00010101u;
    struct Case {
        int Kind;
        TKivGraphPtArray Pts;
        TKivGraphPt On;
    };
    const Case cases[] = {
        {gokLine, {GraphPt(-2, -2), GraphPt(2, 2)}, GraphPt(5, 5)},
        {gokDblArrowLine, {GraphPt(-6, 0), GraphPt(6, 0)}, GraphPt(0, 0)},
        {gokCircle, {GraphPt(0, 0), GraphPt(0, 5)}, GraphPt(5, 0)},
        {gokTriangle, {GraphPt(-4, -4), GraphPt(4, -4), GraphPt(0, 4)}, GraphPt(0, 0)},
        {gokCurve3, {GraphPt(-4, 0), GraphPt(0, 4), GraphPt(4, 0)}, GraphPt(0, 4)},
    };
    for (const Case &c : cases) {
        TTestGraph g;
        g.Render();
        auto *o = dynamic_cast<TAbstractGraphObject *>(addKind(g.Graph, c.Kind, c.Pts));
        o->SetShowPoints(true);
        Bitmap32 b(240, 240);
        b.Clear(key);
        o->Draw(b, true, mask);
        int maskPixels = 0, other = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                const TColor32 p = b.Pixel(x, y);
                maskPixels += p == mask;
                other += p != mask && p != key && (p & 0x00FFFFFFu) != 0x00FEFEFEu && (p & 0x00FFFFFFu) != 0x00010101u;
            }
        EXPECT_GT(maskPixels, 0) << c.Kind;
        EXPECT_EQ(other, 0) << c.Kind;
        const QPoint on = px(c.On.X, c.On.Y);
        EXPECT_NE(b.Pixel(on.x(), on.y()), key) << c.Kind;
    }
}

TEST(GraphObjectKinds, ShadedRegionFillsItsSideOfALine)
{
    TTestGraph t;
    AddDrawnObject<TGraphLineObject>(t.Graph, {GraphPt(-10, -10), GraphPt(10, 10)}, clBlack);
    auto *region = t.Graph.AddPart(std::make_unique<TGraphRegionObject>());
    region->Tag = -1;
    region->SetColor(clLime);
    // No seed: nothing filled, no marker.
    const Bitmap32 &empty = t.Render();
    EXPECT_EQ(empty.Pixel(TTestGraph::Px(5), TTestGraph::Py(-5)), clWhite32);
    region->AddPoint().SetPoint(GraphPt(5, -5));
    const Bitmap32 &b = t.Render();
    const TColor32 below = b.Pixel(TTestGraph::Px(8), TTestGraph::Py(-8)), above = b.Pixel(TTestGraph::Px(-5), TTestGraph::Py(5));
    EXPECT_EQ(GreenComponent(below), 255);
    EXPECT_LT(RedComponent(below), 100);
    EXPECT_EQ(above, clWhite32);
    EXPECT_EQ(region->LocationX(), 5);
    EXPECT_EQ(region->DistanceTo(5.0, -5.0), 0);
    EXPECT_EQ(region->DistanceTo(5.0, -2.0), 30);
    EXPECT_EQ(region->GetKind(), gokRegion);
    EXPECT_TRUE(region->DrawMarker());
}

TEST(GraphObjectKinds, DistanceTo)
{
    TTestGraph t;
    t.Render();
    struct Case {
        int Kind;
        TKivGraphPtArray Pts;
        TKivGraphPt At;
        int Distance;
    };
    const Case cases[] = {
        // Coinciding line points: the whole vertical through them.
        {gokLine, {GraphPt(3, 1), GraphPt(3, 1)}, GraphPt(3, 9), 0},
        {gokLine, {GraphPt(3, 1), GraphPt(3, 1)}, GraphPt(3, -9), 0},
        {gokLine, {GraphPt(3, 1), GraphPt(3, 1)}, GraphPt(5, 1), 20},
        {gokLine, {GraphPt(0, 0), GraphPt(2, 0)}, GraphPt(8, 1), 10},   // extended
        {gokArrowLine, {GraphPt(0, 0), GraphPt(2, 0)}, GraphPt(8, 0), 60}, // a segment
        {gokCircle, {GraphPt(0, 0), GraphPt(3, 4)}, GraphPt(0, 5), 0},
        {gokCircle, {GraphPt(0, 0), GraphPt(3, 4)}, GraphPt(0, 6), 10},
        {gokCircle, {GraphPt(0, 0), GraphPt(3, 4)}, GraphPt(0, 0), -1}, // the centre
        {gokCircle, {GraphPt(0, 0), GraphPt(3, 4)}, GraphPt(0.1, 0), 49},
        // y = x^2 / 4: measured to the chord over the 5-pixel box (a pixel
        // above the curve at its point), and -1 for a box the curve misses.
        {gokParabolaUpDown, {GraphPt(0, 0), GraphPt(2, 1)}, GraphPt(2, 1), 1},
        {gokParabolaUpDown, {GraphPt(0, 0), GraphPt(2, 1)}, GraphPt(2, 0.5), 4},
        {gokParabolaUpDown, {GraphPt(0, 0), GraphPt(2, 1)}, GraphPt(0, 5), -1},
        {gokParabolaUpDown, {GraphPt(0, 0), GraphPt(2, 1)}, GraphPt(0, -1), -1},
        {gokParabolaUpDown, {GraphPt(0, 2), GraphPt(4, 2)}, GraphPt(-8, 3), 10}, // level
        {gokParabolaUpDown, {GraphPt(0, 2), GraphPt(0, 5)}, GraphPt(0, 9), 0},   // ray up
        {gokParabolaUpDown, {GraphPt(0, 2), GraphPt(0, 5)}, GraphPt(0, -3), 50}, // not below
        {gokParabolaLeftRight, {GraphPt(0, 0), GraphPt(1, 2)}, GraphPt(1, 2), 1},
        {gokParabolaLeftRight, {GraphPt(0, 0), GraphPt(1, 2)}, GraphPt(-3, 0), -1},
        {gokPoint, {GraphPt(1, 1)}, GraphPt(1, 1), 0},
        {gokPoint, {GraphPt(1, 1)}, GraphPt(1.3, 1.4), 5},
        {gokTriangle, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(0, 4)}, GraphPt(1, 1), 0},
        {gokTriangle, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(0, 4)}, GraphPt(3, 3), -1},
        {gokPolygon, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(4, 4), GraphPt(2, 1), GraphPt(0, 4)}, GraphPt(3, 2), 0},
        {gokPolygon, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(4, 4), GraphPt(2, 1), GraphPt(0, 4)}, GraphPt(2, 3), -1},
        {gokRectangle, {GraphPt(0, 0), GraphPt(4, 2)}, GraphPt(1, 1), 0},
        {gokRectangle, {GraphPt(0, 0), GraphPt(4, 2)}, GraphPt(4, 2), 0},   // on the border
        {gokRectangle, {GraphPt(0, 0), GraphPt(4, 2)}, GraphPt(6, 1), 20},  // beside a side
        {gokRectangle, {GraphPt(0, 0), GraphPt(4, 2)}, GraphPt(7, 6), 50},  // beyond a corner
        {gokCurve3, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, GraphPt(1, 1), 0},
        {gokCurve3, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, GraphPt(1, 2), 10},
        {gokCurveX, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, GraphPt(0.5, 0.6875), 0},
        {gokCurveX, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, GraphPt(5, 0), 30},
    };
    for (const Case &c : cases) {
        TTestGraph g;
        g.Render();
        IEditableGraphObject *o = addKind(g.Graph, c.Kind, c.Pts);
        EXPECT_EQ(o->DistanceTo(c.At.X, c.At.Y), c.Distance)
            << "kind " << c.Kind << " at " << c.At.X << "," << c.At.Y;
    }
    // Off any graph nothing is near.
    TGraphLineObject loose;
    loose.AddPoint();
    loose.AddPoint().SetPoint(GraphPt(1, 1));
    EXPECT_EQ(loose.DistanceTo(0.0, 0.0), -1);
    // A point text that is not a number makes the object unreachable, not a crash.
    TTestGraph g;
    auto *bad = AddDrawnObject<TGraphLineObject>(g.Graph, {GraphPt(0, 0), GraphPt(1, 1)});
    bad->GetPoint(1).X = QStringLiteral("x");
    EXPECT_EQ(bad->DistanceTo(0.0, 0.0), -1);
    g.Render();
}

TEST(GraphObjectKinds, PreviewsInTheGivenColour)
{
    TTestGraph t;
    t.Render();
    const TColor32 orange = Color32(255, 185, 40);
    auto preview = [&](IEditableGraphObject *O, const TKivGraphPtArray &Pts) {
        auto b = std::make_unique<Bitmap32>(240, 240);
        b->Clear(clWhite32);
        O->DrawPreview(*b, Pts, orange);
        return b;
    };
    const TKivGraphPtArray ends{GraphPt(-6, 0), GraphPt(6, 0)};
    // A double arrow shows one head at each end, an arrow at its end only, a
    // plain line none.
    auto dbl = preview(addKind(t.Graph, gokDblArrowLine, {}), ends);
    auto single = preview(addKind(t.Graph, gokArrowLine, {}), ends);
    auto *plainLine = AddDrawnObject<TGraphLineObject>(t.Graph, {});
    plainLine->SetExtendLine(false);
    auto plain = preview(plainLine, ends);
    const QPoint nearEnd = px(5.0, 0.3), nearStart = px(-5.0, 0.3);
    EXPECT_GT(inkNear(*dbl, nearEnd, orange, 0), 0.3);
    EXPECT_GT(inkNear(*dbl, nearStart, orange, 0), 0.3);
    EXPECT_GT(inkNear(*single, nearEnd, orange, 0), 0.3);
    EXPECT_LT(inkNear(*single, nearStart, orange, 0), 0.05);
    EXPECT_LT(inkNear(*plain, nearEnd, orange, 0), 0.05);
    EXPECT_GT(inkNear(*plain, px(0, 0), orange, 0), 0.3);
    // A region shows its paint bucket whatever the colour.
    auto *region = t.Graph.AddPart(std::make_unique<TGraphRegionObject>());
    Bitmap32 rb(240, 240);
    rb.Clear(clWhite32);
    region->DrawPreview(rb, {GraphPt(0, 0)}, orange);
    bool bucket = false;
    for (int y = 100; y < 140; ++y)
        for (int x = 100; x < 140; ++x)
            bucket = bucket || rb.Pixel(x, y) == Color32(51, 102, 204);
    EXPECT_TRUE(bucket);
    // A triangle previews only with three points; a rectangle on a shared X
    // previews as a segment in its own colour.
    auto tri = preview(addKind(t.Graph, gokTriangle, {}), {GraphPt(-4, -4), GraphPt(4, -4)});
    EXPECT_LT(inkNear(*tri, px(0, -4), orange, 1), 0.05);
    auto rect = preview(addKind(t.Graph, gokRectangle, {}), {GraphPt(1, -3), GraphPt(1, 3)});
    EXPECT_GT(inkNear(*rect, px(1, 0), Color32(clBlue), 0), 0.3);
    EXPECT_LT(inkNear(*rect, px(1, 0), orange, 0), 0.05);
}

TEST(GraphObjectKinds, PointGuideLinesAndValues)
{
    TTestGraph t;
    auto *p = AddDrawnObject<TGraphPointObject>(t.Graph, {GraphPt(4, 5)}, clRed);
    EXPECT_TRUE(p->NoClip());
    const TColor32 red = Color32(clRed);
    const Bitmap32 &bare = t.Render();
    EXPECT_LT(inkNear(bare, px(0, 5), red, 1), 0.05);
    p->SetDrawLines(true);
    p->SetDrawValues(true);
    const Bitmap32 &b = t.Render();
    // Dotted guide lines to both axes' minimums.
    int across = 0, down = 0;
    for (int x = TTestGraph::Px(-9.5); x < TTestGraph::Px(3.5); ++x)
        across += coverage(b.Pixel(x, TTestGraph::Py(5)), red) > 0.3;
    for (int y = TTestGraph::Py(4.5); y < TTestGraph::Py(-9.5); ++y)
        down += coverage(b.Pixel(TTestGraph::Px(4), y), red) > 0.3;
    EXPECT_GT(across, 30);
    EXPECT_LT(across, 125);
    EXPECT_GT(down, 50);
    EXPECT_LT(down, 140);
    // The values beside the axes: X right of the column above the plot's
    // bottom, Y right of the plot's left edge above the row.
    auto redIn = [&](QRect R) {
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                if (coverage(b.Pixel(x, y), red) > 0.3)
                    return true;
        return false;
    };
    EXPECT_TRUE(redIn(QRect(TTestGraph::Px(4) + 3, 200, 8, 17)));
    EXPECT_TRUE(redIn(QRect(23, TTestGraph::Py(5) - 17, 8, 14)));
    EXPECT_FALSE(redIn(QRect(23, TTestGraph::Py(5) + 4, 8, 10)));
}

TEST(GraphObjectKinds, APointAndItsGuideLinesBoundNoShadedRegion)
{
    // A dark green region over the whole white plot area, a red point with
    // its guide lines and values across it. Red ink over green has no blue
    // in it; a pixel with blue shows the white plot area through the fill,
    // a halo the point would cut into the region if it drew into the mask.
    TTestGraph t;
    auto *region = t.Graph.AddPart(std::make_unique<TKivGraphRegion>());
    region->SetLocation(-8, -8);
    region->SetColor(TColor(0x006600));
    auto *point = AddDrawnObject<TGraphPointObject>(t.Graph, {GraphPt(4, 5)}, clRed);
    point->SetDrawLines(true);
    point->SetDrawValues(true);
    const Bitmap32 &b = t.Render();
    EXPECT_EQ(b.Pixel(TTestGraph::Px(-8), TTestGraph::Py(-8)), Color32(TColor(0x006600)));
    EXPECT_GT(coverage(b.Pixel(TTestGraph::Px(4), TTestGraph::Py(5)), Color32(clRed)), 0.3) << "the point is drawn";
    QStringList halo;
    for (int y = 20; y < 220; ++y)
        for (int x = 20; x < 220; ++x)
            if (BlueComponent(b.Pixel(x, y)) > 16 && halo.size() < 10)
                halo << QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(b.Pixel(x, y), 8, 16, QLatin1Char('0'));
    EXPECT_TRUE(halo.isEmpty()) << halo.join(QStringLiteral(" ")).toStdString();
}

TEST(GraphObjectKinds, TextRectanglesAndShownTexts)
{
    TTestGraph t;
    TBoxFormulaRenderer renderer;
    t.Graph.FormulaRenderer = &renderer;
    auto *text = AddDrawnObject<TGraphTextObject>(t.Graph, {GraphPt(0, 0)});
    t.Render();
    EXPECT_EQ(text->GetFont().Name, QStringLiteral("Times New Roman"));
    Bitmap32 scratch;
    scratch.SetMetrics(&t.Fake);
    QString shown;
    text->SetText(QStringLiteral("   "));
    EXPECT_EQ(text->DisplayText(), QStringLiteral("???"));
    const QSize blank = text->MeasureText(scratch, shown);
    EXPECT_EQ(shown, QStringLiteral("???"));
    scratch.SetFont(text->GetFont());
    EXPECT_EQ(blank, TextExtentAA(scratch, QStringLiteral("???"), 2));
    text->SetFormula(true);
    text->SetText(QStringLiteral("bad"));
    text->MeasureText(scratch, shown);
    EXPECT_EQ(shown, QStringLiteral("!ERROR-bad"));
    text->SetText(QStringLiteral("x^2"));
    EXPECT_EQ(text->MeasureText(scratch, shown), QSize(20, 12));
    EXPECT_TRUE(shown.isEmpty());

    // Alignments around the anchor (100, 50) for a 20 x 12 text, margin 4.
    text->SetMargin(4);
    struct Case {
        TAlignment H;
        TKivVAlignment V;
        QRect Text, Frame;
    };
    const Case cases[] = {
        {taLeftJustify, taTop, QRect(104, 54, 20, 12), QRect(100, 50, 28, 20)},
        {taRightJustify, taBottom, QRect(76, 34, 20, 12), QRect(72, 30, 28, 20)},
        {taCenter, taMiddle, QRect(90, 44, 20, 12), QRect(86, 40, 28, 20)},
    };
    for (const Case &c : cases) {
        text->SetHAlignment(c.H);
        text->SetVAlignment(c.V);
        EXPECT_EQ(text->CalcTextRect(QPoint(100, 50), QSize(20, 12)), c.Text) << c.H;
        EXPECT_EQ(text->FrameRect(), c.Frame) << c.H;
    }
    // Right alignment ends Margin pixels left of the anchor and the frame reaches it.
    text->SetHAlignment(taRightJustify);
    text->SetVAlignment(taTop);
    const QRect r = text->CalcTextRect(QPoint(100, 50), QSize(20, 12));
    EXPECT_EQ(r.left() + r.width(), 96);
    EXPECT_EQ(text->FrameRect().left() + text->FrameRect().width(), 100);

    // Hits: 3 inside the text rectangle, left and top edges in, right and bottom out.
    text->SetMargin(0);
    text->SetHAlignment(taLeftJustify);
    const QRect at = text->TextRectAtAnchor();
    ASSERT_EQ(at, QRect(120, 120, 20, 12));
    auto hit = [&](int X, int Y) { return text->DistanceTo(t.Graph.AxisX().PixelToValue(X), t.Graph.AxisY().PixelToValue(Y)); };
    EXPECT_EQ(hit(120, 120), 3);
    EXPECT_EQ(hit(139, 131), 3);
    EXPECT_EQ(hit(140, 125), -1);
    EXPECT_EQ(hit(125, 132), -1);
    EXPECT_EQ(hit(119, 125), -1);
    // Drawn: the formula's box where the text goes, in plain text otherwise.
    const Bitmap32 &b = t.Render();
    EXPECT_EQ(b.Pixel(125, 125), Color32(clFuchsia));
    text->SetFormula(false);
    text->SetText(QStringLiteral("WWW"));
    text->SetColor(clRed);
    const Bitmap32 &plain = t.Render();
    bool ink = false;
    for (int x = 120; x < 135; ++x)
        ink = ink || coverage(plain.Pixel(x, 126), Color32(clRed)) > 0.3;
    EXPECT_TRUE(ink);
}

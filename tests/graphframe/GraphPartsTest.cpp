// Part lists, ownership and clearing; region fills; clipping; labels.
#include "GraphTestParts.h"
#include "platform/FontMetrics.h"

#include <gtest/gtest.h>

namespace {

// A 240 x 240 graph with its plot area (20, 20)-(220, 220): -10..10 on both
// axes at 10 pixels a unit, 0 at pixel 120.
struct Fixture {
    FakeFontMetrics fake;
    TKivXYGraph graph;
    Fixture()
    {
        graph.resize(240, 240);
        graph.SetMetrics(&fake);
        graph.SetAutoAdjustMargins(false);
        graph.AxisX().SetVisible(false);
        graph.AxisY().SetVisible(false);
    }
    const Bitmap32 &render() { return graph.RenderIfNeeded(); }
};

std::unique_ptr<TKivGraphRegion> region(double x, double y, TColor color)
{
    auto r = std::make_unique<TKivGraphRegion>();
    r->SetLocation(x, y);
    r->SetColor(color);
    return r;
}

} // namespace

TEST(GraphParts, ListsOrderAndClearingByTag)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    auto *label = g.AddPart(std::make_unique<TKivGraphLabel>());
    auto *plot = g.AddPart(std::make_unique<TTestLinePlot>(GraphPt(0, 0), GraphPt(1, 1)));
    auto *blob = g.AddPart(std::make_unique<TTestBlob>());
    auto *shape = g.AddPart(std::make_unique<TKivGraphShape>());
    auto *reg = g.AddPart(region(1, 1, clRed));
    // A label owned by a part is in the graph's lists too.
    auto *child = plot->AddChild(std::make_unique<TKivGraphLabel>());
    ASSERT_EQ(g.GetPartCount(), 6);
    const TKivGraphPart *order[] = {reg, shape, plot, label, child, blob};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.GetPart(i), order[i]) << i;
    EXPECT_EQ(g.GetPart(6), nullptr);
    EXPECT_EQ(child->GetGraph(), &g);

    label->Tag = -1;
    blob->Tag = 3;
    g.HoverLabel = child;
    g.ClearParts(-1);
    // Kept: the tagged label and the blob (never cleared); the plot took its label along.
    EXPECT_EQ(g.GetPartCount(), 2);
    EXPECT_EQ(g.GetLabel(0), label);
    EXPECT_EQ(g.GetBlob(0), blob);
    EXPECT_EQ(g.HoverLabel, nullptr);
    g.ClearParts(0);
    EXPECT_EQ(g.GetLabelCount(), 0);
    EXPECT_EQ(g.GetBlobCount(), 1);
}

TEST(GraphParts, BlobFocusAndRemoval)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    auto *a = g.AddPart(std::make_unique<TTestBlob>());
    auto *b = g.AddPart(std::make_unique<TTestBlob>());
    b->X = 5;
    g.SetFocusedBlob(a);
    EXPECT_EQ(a->Gained, 1);
    EXPECT_EQ(a->LastState, 5);
    g.SetFocusedBlob(b);
    EXPECT_EQ(a->Lost, 1);
    EXPECT_EQ(g.FocusedBlob(), b);
    f.render();
    EXPECT_EQ(g.LayerCount(), 2);
    EXPECT_EQ(g.BlobAt(QPoint(170, 120)), b);
    EXPECT_EQ(g.BlobAt(QPoint(60, 60)), nullptr);
    g.SetTrackingBlob(a);
    EXPECT_EQ(g.BlobAt(QPoint(60, 60)), a);
    g.DraggedBlob = b;
    g.FreePart(b);
    EXPECT_EQ(g.FocusedBlob(), nullptr);
    EXPECT_EQ(g.DraggedBlob, nullptr);
    g.FreePart(a);
    EXPECT_EQ(g.TrackingBlob(), nullptr);
}

TEST(GraphParts, CopyThroughTheCloneRegistry)
{
    Fixture source, target;
    auto *label = source.graph.AddPart(std::make_unique<TKivGraphLabel>());
    label->SetText(QStringLiteral("copied"));
    label->Tag = 7;
    source.graph.AddPart(std::make_unique<TKivGraphShape>())->Tag = 7; // not registered: skipped
    source.graph.AddPart(std::make_unique<TKivGraphLabel>())->Tag = 1;
    target.graph.CopyPartsFrom(source.graph, {7});
    ASSERT_EQ(target.graph.GetPartCount(), 1);
    EXPECT_EQ(target.graph.GetLabel(0)->Text(), QStringLiteral("copied"));
    EXPECT_EQ(target.graph.GetLabel(0)->GetGraph(), &target.graph);
    // Moving a part between graphs.
    TKivCustomGraph::ChangeOwner(label, &target.graph);
    EXPECT_EQ(source.graph.GetLabelCount(), 1);
    EXPECT_EQ(target.graph.GetLabelCount(), 2);
}

TEST(GraphParts, RegionsFillTheirOwnSideOfTheLines)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    g.SetPlotColor(clWhite);
    // A diagonal line across the plot area bounds two regions.
    g.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-12, -12), GraphPt(12, 12)));
    g.AddPart(region(5, -5, clRed));   // below the line
    g.AddPart(region(-5, 5, clBlue));  // above it
    g.AddPart(region(-6, 6, clLime));  // the same area as blue: blue wins
    const Bitmap32 &b = f.render();
    const TColor32 red = Color32(clRed), blue = Color32(clBlue);
    EXPECT_EQ(b.Pixel(170, 170), red);   // (5, -5)
    EXPECT_EQ(b.Pixel(200, 210), red);
    EXPECT_EQ(b.Pixel(70, 70), blue);    // (-5, 5)
    EXPECT_EQ(b.Pixel(30, 60), blue);
    EXPECT_NE(b.Pixel(60, 60), Color32(clLime));
    // The line itself is a gap, and outside the plot area nothing is filled.
    EXPECT_EQ(b.Pixel(10, 10), Color32(clBtnFace));
    EXPECT_EQ(b.Pixel(230, 100), Color32(clBtnFace));
}

TEST(GraphParts, RegionBoundsAndSeeds)
{
    {
        // A hidden plot still bounds; a seed on the line fills nothing.
        Fixture f;
        f.graph.SetPlotColor(clWhite);
        auto *line = f.graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(0, -12), GraphPt(0, 12)));
        line->SetVisible(false);
        f.graph.AddPart(region(5, 0, clRed));
        f.graph.AddPart(region(0, 3, clBlue));
        const Bitmap32 &b = f.render();
        EXPECT_EQ(b.Pixel(170, 120), Color32(clRed));
        EXPECT_EQ(b.Pixel(60, 120), Color32(clWhite));
        for (int y = 30; y < 210; y += 10)
            EXPECT_NE(b.Pixel(120, y), Color32(clBlue)) << y;
    }
    {
        // No visible region: the plot area stays as it was; a NaN seed fills nothing.
        Fixture f;
        f.graph.SetPlotColor(clWhite);
        f.graph.AddPart(region(5, 0, clRed))->SetVisible(false);
        f.graph.AddPart(region(std::nan(""), 0, clBlue));
        const Bitmap32 &b = f.render();
        EXPECT_EQ(b.Pixel(170, 120), Color32(clWhite));
        EXPECT_EQ(b.Pixel(60, 120), Color32(clWhite));
    }
}

TEST(GraphParts, RegionEdgesAreSoftenedByHalfAPixel)
{
    // Hidden lines (they bound the regions, the plots draw nothing over the
    // gaps they leave) between a red and a blue region. A pixel of a gap next
    // to a fill shows that fill at half strength, the first fill in pixel
    // order (the one above, then the one to the left) winning; the softening
    // does not spread further, so a gap two pixels wide keeps a pixel of the
    // plot colour in the middle.
    struct Probe {
        int X, Y;
        TColor Shown; // the colour over white at the strength below
        double Strength;
    };
    struct Case {
        const char *name;
        std::vector<std::pair<TKivGraphPt, TKivGraphPt>> lines;
        TKivGraphPt red, blue;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"vertical gap: the left fill", {{GraphPt(0, -12), GraphPt(0, 12)}}, GraphPt(-5, 0), GraphPt(5, 0),
         {{119, 60, clRed, 1}, {120, 60, clRed, 0.5}, {121, 60, clBlue, 1}, {120, 200, clRed, 0.5}}},
        {"horizontal gap: the fill above", {{GraphPt(-12, 0), GraphPt(12, 0)}}, GraphPt(0, -5), GraphPt(0, 5),
         {{60, 119, clBlue, 1}, {60, 120, clBlue, 0.5}, {60, 121, clRed, 1}, {200, 120, clBlue, 0.5}}},
        {"a gap two pixels wide",
         {{GraphPt(0, -12), GraphPt(0, 12)}, {GraphPt(0.2, -12), GraphPt(0.2, 12)}},
         GraphPt(-5, 0),
         GraphPt(5, 0),
         {{119, 90, clRed, 1}, {120, 90, clRed, 0.5}, {121, 90, clWhite, 1}, {122, 90, clBlue, 0.5}, {123, 90, clBlue, 1}}},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.graph.SetPlotColor(clWhite);
        for (const auto &[from, to] : c.lines)
            f.graph.AddPart(std::make_unique<TTestLinePlot>(from, to))->SetVisible(false);
        f.graph.AddPart(region(c.red.X, c.red.Y, clRed));
        f.graph.AddPart(region(c.blue.X, c.blue.Y, clBlue));
        const Bitmap32 &b = f.render();
        for (const Probe &p : c.probes) {
            const TColor32 pixel = b.Pixel(p.X, p.Y);
            const TColor32 shown = Color32(p.Shown);
            // Over white: each channel goes from 255 towards the colour's.
            for (int channel = 0; channel < 3; ++channel) {
                const int full = channel == 0 ? RedComponent(shown) : channel == 1 ? GreenComponent(shown) : BlueComponent(shown);
                const int got = channel == 0 ? RedComponent(pixel) : channel == 1 ? GreenComponent(pixel) : BlueComponent(pixel);
                EXPECT_NEAR(got, 255 + p.Strength * (full - 255), 2)
                    << c.name << " at (" << p.X << ", " << p.Y << ") channel " << channel;
            }
        }
    }
}

TEST(GraphParts, NearBlackRegionsAreKeyedOutAndBlackIsFilled)
{
    // The mask's key is RGB (1, 1, 1): a region whose red, green and blue are
    // all below 16 (but not all 0) is taken for the key and shows nothing;
    // pure black and a colour with one channel at 16 fill.
    struct Case {
        TColor color;
        bool fills;
    };
    const Case cases[] = {
        {TColor(0x000000), true},  {TColor(0x010101), false}, {TColor(0x0A0A0A), false},
        {TColor(0x0F0F0F), false}, {TColor(0x0F0000), false}, {TColor(0x000010), true},
        {TColor(0x100000), true},  {TColor(0x101010), true},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.graph.SetPlotColor(clWhite);
        f.graph.AddPart(region(3, 3, c.color));
        const Bitmap32 &b = f.render();
        const TColor32 expected = c.fills ? Color32(c.color) : Color32(clWhite);
        for (const QPoint at : {QPoint(150, 90), QPoint(21, 21), QPoint(219, 219)})
            EXPECT_EQ(b.Pixel(at.x(), at.y()), expected) << std::hex << c.color << " at " << at.x() << ", " << at.y();
    }
}

TEST(GraphParts, TheOutlineFramesThePlotAreaOnAllFourSides)
{
    Fixture f;
    f.graph.SetPlotColor(clWhite);
    f.graph.SetShowOutline(true);
    f.graph.SetOutlineColor(clRed);
    const Bitmap32 &b = f.render();
    const TRect r = f.graph.PlotRect;
    ASSERT_EQ(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)), QRect(QPoint(20, 20), QPoint(220, 220)));
    const TColor32 red = Color32(clRed);
    // Every pixel of the four sides, corners included, right and bottom on
    // Right and Bottom themselves.
    QStringList missing;
    auto expectRed = [&](int X, int Y) {
        if (b.Pixel(X, Y) != red)
            missing << QStringLiteral("(%1, %2)").arg(X).arg(Y);
    };
    for (int x = r.Left; x <= r.Right; ++x) {
        expectRed(x, r.Top);
        expectRed(x, r.Bottom);
    }
    for (int y = r.Top; y <= r.Bottom; ++y) {
        expectRed(r.Left, y);
        expectRed(r.Right, y);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(" ")).toStdString();
    // One pixel wide: inside the plot colour, outside the control's colour.
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    for (const QPoint in : {QPoint(mx, r.Top + 1), QPoint(mx, r.Bottom - 1), QPoint(r.Left + 1, my),
                            QPoint(r.Right - 1, my), QPoint(r.Right - 1, r.Bottom - 1)})
        EXPECT_EQ(b.Pixel(in.x(), in.y()), Color32(clWhite)) << in.x() << ", " << in.y();
    for (const QPoint out : {QPoint(mx, r.Top - 1), QPoint(mx, r.Bottom + 1), QPoint(r.Left - 1, my),
                             QPoint(r.Right + 1, my), QPoint(r.Right + 1, r.Bottom + 1)})
        EXPECT_EQ(b.Pixel(out.x(), out.y()), Color32(clBtnFace)) << out.x() << ", " << out.y();
}

TEST(GraphParts, PlotsAreClippedUnlessNoClip)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    auto *clipped = g.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-15, 2), GraphPt(15, 2)));
    clipped->SetColor(clRed);
    auto *free = g.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-15, -2), GraphPt(15, -2)));
    free->SetColor(clBlue);
    free->SetNoClip(true);
    const Bitmap32 &b = f.render();
    // Row of y = 2 is 100; the plot area ends at column 220 (kept: one more pixel).
    EXPECT_EQ(b.Pixel(100, 100), Color32(clRed));
    EXPECT_EQ(b.Pixel(220, 100), Color32(clRed));
    EXPECT_NE(b.Pixel(221, 100), Color32(clRed));
    EXPECT_NE(b.Pixel(10, 100), Color32(clRed));
    EXPECT_EQ(b.Pixel(10, 140), Color32(clBlue));
    EXPECT_EQ(b.Pixel(230, 140), Color32(clBlue));
}

TEST(GraphParts, LabelPlacement)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    g.AxisX().SetVisible(true);
    g.AxisY().SetVisible(true);
    auto *plain = g.AddPart(std::make_unique<TKivGraphLabel>());
    plain->SetLocationX(2);
    plain->SetLocationY(3);
    plain->SetText(QStringLiteral("P"));
    auto *onAxis = g.AddPart(std::make_unique<TKivGraphLabel>());
    onAxis->SetLocationUnits(XAxis);
    onAxis->SetLocationX(-5);
    onAxis->SetSymbol(grNone);
    onAxis->SetText(QStringLiteral("Q"));
    auto *formula = g.AddPart(std::make_unique<TKivGraphLabel>());
    formula->SetLocationX(-8);
    formula->SetLocationY(8);
    formula->SetFormula(true);
    formula->SetText(QStringLiteral("x^2"));
    const Bitmap32 &b = f.render();
    // (2, 3) is pixel (140, 90): a white circle of half-size 3 with a black
    // outline; the text 5 pixels right of and below the point.
    EXPECT_EQ(b.Pixel(140, 90), clWhite32);
    EXPECT_EQ(b.Pixel(137, 90), clBlack32);
    EXPECT_EQ(plain->TextRect().topLeft(), QPoint(145, 95));
    EXPECT_TRUE(plain->HitTest(142, 88));
    EXPECT_FALSE(plain->HitTest(144, 90));
    // XAxis units without a symbol: a 5-pixel tick down from the axis line
    // (row 120) at column 70, the text from that column 7 pixels below the line.
    EXPECT_EQ(b.Pixel(70, 125), clBlack32);
    EXPECT_EQ(onAxis->TextRect().topLeft(), QPoint(70, 127));
    // Without a renderer a formula shows "!ERROR" as text; with one, its box.
    EXPECT_EQ(formula->TextRect().size(), TextExtentAA(const_cast<Bitmap32 &>(b), QStringLiteral("!ERROR"), 2));
    TBoxFormulaRenderer renderer;
    g.FormulaRenderer = &renderer;
    g.Changed();
    const Bitmap32 &c = f.render();
    EXPECT_EQ(formula->TextRect(), QRect(45, 45, 20, 12));
    EXPECT_EQ(c.Pixel(50, 50), Color32(clFuchsia));
    formula->SetText(QStringLiteral("bad"));
    const Bitmap32 &d = f.render();
    EXPECT_NE(d.Pixel(50, 50), Color32(clFuchsia));
}

TEST(GraphParts, AxisLabelsFlipAndOnTopLabelsComeLast)
{
    Fixture f;
    TKivCustomGraph &g = f.graph;
    g.AxisX().SetVisible(true);
    g.AxisY().SetVisible(true);
    auto *near = g.AddPart(std::make_unique<TKivGraphLabel>());
    near->SetLocationX(9.5);
    near->SetLocationY(4);
    near->SetLabelXAxis(true);
    near->SetSymbol(grNone);
    const Bitmap32 &b = f.render();
    // The value label would pass the right edge: it stands left of the anchor
    // (column 215), above the axis line.
    bool leftOfAnchor = false, rightOfAnchor = false;
    for (int y = 100; y < 118; ++y)
        for (int x = 150; x < 240; ++x)
            if (b.Pixel(x, y) != Color32(clWindow) && b.Pixel(x, y) != Color32(clBtnFace))
                (x < 215 ? leftOfAnchor : rightOfAnchor) = true;
    EXPECT_TRUE(leftOfAnchor);
    EXPECT_FALSE(rightOfAnchor);

    // Two overlapping filled markers: the OnTop one wins although added first.
    Fixture h;
    auto *top = h.graph.AddPart(std::make_unique<TKivGraphLabel>());
    top->SetSymbolBackground(clRed);
    top->SetOnTop(true);
    auto *below = h.graph.AddPart(std::make_unique<TKivGraphLabel>());
    below->SetSymbolBackground(clBlue);
    EXPECT_EQ(h.render().Pixel(120, 120), Color32(clRed));
}

TEST(GraphParts, ShapesFillAndHit)
{
    Fixture f;
    auto *shape = f.graph.AddPart(std::make_unique<TKivGraphShape>());
    for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}})
        shape->AddPoint(GraphPt(x, y));
    const Bitmap32 &b0 = f.render();
    EXPECT_EQ(b0.Pixel(160, 100), Color32(clWindow)); // defaults draw nothing
    shape->SetFilled(true);
    shape->SetFillColor(Color32(0, 128, 0));
    const Bitmap32 &b = f.render();
    EXPECT_EQ(b.Pixel(160, 100), Color32(0, 128, 0));
    EXPECT_EQ(shape->DistanceTo(160, 100), 0);
    EXPECT_EQ(shape->DistanceTo(130, 80), -1);
}

TEST(GraphParts, SeedMarkersAndSwappedAxes)
{
    Fixture f;
    auto r = region(5, 5, clRed);
    r->SetDrawMarker(true);
    f.graph.AddPart(std::move(r));
    const Bitmap32 &b = f.render();
    // The bucket's handle rises from the seed (170, 70), over the red fill.
    EXPECT_NE(b.Pixel(172, 65), Color32(clRed));
    EXPECT_EQ(b.Pixel(150, 90), Color32(clRed));

    // Swapping the axes: the old Y axis becomes the horizontal X axis.
    TKivGraphAxis *oldY = &f.graph.AxisY();
    oldY->SetRange(0, 100);
    f.graph.SwapAxes();
    EXPECT_EQ(&f.graph.AxisX(), oldY);
    EXPECT_TRUE(f.graph.AxisX().IsHorizontal());
    EXPECT_FALSE(f.graph.AxisY().IsHorizontal());
    f.render();
    EXPECT_EQ(f.graph.AxisX().ValueToPixel(50), 120);
}

// Draggable points: limits and snapping, OnMoved that changes or cancels a
// move, infinite coordinates and the arrow keys that bring them back, layers
// redrawn alone, and the looks of the shape blob, cursor and handle.
#include "GraphTestParts.h"
#include "graphframe/KivGraphBlob.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A shape blob that counts its draws.
class TCountingBlob : public TKivGraphShapeBlob {
public:
    void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre) override
    {
        ++Draws;
        TKivGraphShapeBlob::DrawShape(Bitmap, Centre);
    }
    int Draws = 0;
};

} // namespace

TEST(GraphBlob, LimitsAndSnapping)
{
    struct Case {
        double Interval, Origin;
        bool ToTicks, Rendered;
        double To, Expected;
    };
    const Case cases[] = {
        // Grid 3 through 0: limits -9..9; ties go to the even multiple.
        {3, 0, false, false, 10, 9},
        {3, 0, false, false, -10, -9},
        {3, 0, false, false, 4.4, 3},
        {3, 0, false, false, 4.5, 6},
        {3, 0, false, false, 1.5, 0},
        {3, 0, false, false, -1.5, 0},
        // Grid 3 through 1: limits -8..10.
        {3, 1, false, false, 10, 10},
        {3, 1, false, false, -10, -8},
        {3, 1, false, false, 2.4, 1},
        // No grid: clamped to the axis only.
        {0, 0, false, false, 12, 10},
        {1e-9, 0, false, false, 4.123, 4.123},
        // A grid whose origin lies so far off that its arithmetic loses the
        // value: nothing is moved further than the spacing.
        {1, 1e20, false, false, 4.123, 4.123},
        {0.5, -1e17, false, false, -3.3, -3.3},
        // Ticks (every 2 units): only once the axis has built them, only at a tick's pixel.
        {0, 0, true, false, 4.04, 4.04},
        {0, 0, true, true, 4.04, 4},
        {0, 0, true, true, 4.5, 4.5},
        {0, 0, true, true, -kInf, -10},
    };
    for (const Case &c : cases) {
        TTestGraph t;
        if (c.ToTicks)
            t.Graph.AxisX().SetVisible(true);
        auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
        blob->SetSnapIntervalX(c.Interval);
        blob->SetSnapOriginX(c.Origin);
        blob->SnapToTicks = c.ToTicks;
        if (c.Rendered)
            t.Render();
        blob->MoveTo(bsDragged, c.To, 0);
        EXPECT_DOUBLE_EQ(blob->LocationX(), c.Expected) << c.Interval << " " << c.Origin << " " << c.To;
        EXPECT_EQ(blob->LocationY(), 0);
    }
}

TEST(GraphBlob, SettersSnapTheStoredLocation)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    blob->SetLocationX(4.4);
    blob->SetLocationY(2.2);
    EXPECT_EQ(blob->LocationX(), 4.4);
    t.Render();
    const int renders = t.Graph.RenderCount();
    // A new grid snaps the stored point without rendering the graph again.
    blob->SetSnapIntervalX(3);
    blob->SetSnapIntervalY(2);
    EXPECT_EQ(blob->LocationX(), 3);
    EXPECT_EQ(blob->LocationY(), 2);
    t.Render();
    EXPECT_EQ(t.Graph.RenderCount(), renders);
    // A new location renders it.
    blob->SetLocationX(7.9);
    EXPECT_EQ(blob->LocationX(), 9);
    t.Render();
    EXPECT_EQ(t.Graph.RenderCount(), renders + 1);
}

TEST(GraphBlob, OnMovedChangesOrCancelsAMove)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TCountingBlob>());
    t.Render();
    const int draws = blob->Draws;
    std::vector<TKivGraphBlobState> states;
    blob->OnMoved = [&](TKivGraphBlob &b, double &x, double &y, TKivGraphBlobState s) {
        states.push_back(s);
        if (x > 5) { // refused: back to where it was
            x = b.LocationX();
            y = b.LocationY();
        } else if (x < -5) {
            x = -5.55; // stored as the handler says, unsnapped
        }
    };
    blob->SetSnapIntervalX(1);
    blob->MoveTo(bsDragged, 7, 3);
    EXPECT_EQ(blob->LocationX(), 0);
    EXPECT_EQ(blob->LocationY(), 0);
    EXPECT_EQ(blob->Draws, draws);
    blob->MoveTo(bsKeys, -7, 0);
    EXPECT_EQ(blob->LocationX(), -5.55);
    EXPECT_EQ(blob->Draws, draws + 1);
    EXPECT_EQ(states, (std::vector<TKivGraphBlobState>{bsDragged, bsKeys}));
    // Nearly the same place is the same place.
    blob->MoveTo(bsDragged, -5.55 * (1 + 1e-10), 0);
    blob->OnMoved = nullptr;
    blob->SetSnapIntervalX(0);
    blob->MoveTo(bsDragged, -5.55, 1e-10);
    EXPECT_EQ(blob->Draws, draws + 1);
}

TEST(GraphBlob, InfinitiesAndTheArrowKeysThatBringThemBack)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    t.Render();
    blob->OnMoved = [](TKivGraphBlob &, double &x, double &y, TKivGraphBlobState s) {
        if (s == bsPressed) {
            x = kInf;
            y = kInf;
        } else if (s == bsReleased) {
            x = -kInf;
            y = -kInf;
        }
    };
    blob->MoveTo(bsPressed, 0, 0);
    EXPECT_EQ(blob->LocationX(), kInf);
    // Shown 10 pixels beyond the axis ends: right of the plot, inside its top.
    EXPECT_EQ(blob->ViewX(), 230);
    EXPECT_EQ(blob->ViewY(), 30);
    // Toward the range the key brings each coordinate to the range end.
    blob->MoveByKeys(-1, 0);
    EXPECT_EQ(blob->LocationX(), 10);
    EXPECT_EQ(blob->LocationY(), 10); // a zero step clamps it all the same
    blob->MoveTo(bsReleased, 0, 0);
    EXPECT_EQ(blob->ViewX(), 10);
    EXPECT_EQ(blob->ViewY(), 210); // infinite y values show inside the plot area
    blob->MoveByKeys(0, 1);
    EXPECT_EQ(blob->LocationY(), -10);
    // Key steps: one snap interval, else one pixel (upward for DY = +1).
    blob->SetSnapIntervalY(2);
    blob->MoveTo(bsDragged, 1, 4);
    blob->MoveByKeys(1, 0);
    EXPECT_DOUBLE_EQ(blob->LocationX(), 1.1);
    blob->MoveByKeys(0, -1);
    EXPECT_EQ(blob->LocationY(), 2);
}

TEST(GraphBlob, HidingTheFocusedBlobReleasesTheFocus)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    int lost = 0;
    blob->OnFocusLost = [&](TKivGraphBlob &) { ++lost; };
    blob->SetFocused(true);
    EXPECT_TRUE(blob->GetFocused());
    blob->SetVisible(false);
    EXPECT_EQ(t.Graph.FocusedBlob(), nullptr);
    EXPECT_EQ(lost, 1);
    // Hidden blobs get no layer and are not hit.
    t.Render();
    EXPECT_EQ(blob->Layer(), nullptr);
    EXPECT_EQ(t.Graph.BlobAt(QPoint(120, 120)), nullptr);
}

TEST(GraphBlob, MovesRedrawOnlyTheLayer)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    blob->SetSize(4);
    t.Render();
    const int renders = t.Graph.RenderCount();
    Bitmap32 *layer = blob->Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Pixel(120, 120), Color32(255, 0, 0, 200));
    EXPECT_EQ(AlphaComponent(layer->Pixel(150, 120)), 0);
    blob->MoveTo(bsDragged, 3, 0);
    EXPECT_EQ(AlphaComponent(layer->Pixel(120, 120)), 0);
    EXPECT_EQ(layer->Pixel(150, 120), Color32(255, 0, 0, 200));
    EXPECT_FALSE(t.Graph.NeedsRender());
    t.Render();
    EXPECT_EQ(t.Graph.RenderCount(), renders);
    // The bitmap under the layer never saw the blob.
    EXPECT_EQ(t.Graph.Bitmap().Pixel(150, 120), clWhite32);
    // DisableRedraw leaves the layer as it was.
    blob->DisableRedraw = true;
    blob->MoveTo(bsDragged, -3, 0);
    EXPECT_EQ(layer->Pixel(150, 120), Color32(255, 0, 0, 200));
}

TEST(GraphBlob, GuideLinesOfTheShapeBlob)
{
    TTestGraph t;
    auto *blob = t.Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    blob->SetSize(2);
    blob->SetLocationX(5);
    blob->SetLocationY(-5);
    blob->SetShowVertLine(true);
    t.Render();
    const Bitmap32 &layer = *blob->Layer();
    // A dotted black line (alpha 225) down the column across the whole Y range.
    int dots = 0, gaps = 0;
    for (int y = 20; y <= 220; ++y) {
        const TColor32 c = layer.Pixel(170, y);
        if (y >= 166 && y <= 174)
            continue; // the disc
        if (c == Color32(0, 0, 0, 225))
            ++dots;
        else if (AlphaComponent(c) == 0)
            ++gaps;
    }
    EXPECT_GT(dots, 80);
    EXPECT_GT(gaps, 80);
    EXPECT_EQ(AlphaComponent(layer.Pixel(100, 170)), 0); // no horizontal line
}

TEST(GraphBlob, CursorAndHandleLooks)
{
    TTestGraph t;
    auto *cursor = t.Graph.AddPart(std::make_unique<TGraphCursor>());
    EXPECT_EQ(t.Graph.TrackingBlob(), cursor);
    EXPECT_TRUE(cursor->StickyFocus);
    EXPECT_EQ(cursor->Size(), 3);
    auto *square = t.Graph.AddPart(std::make_unique<TGraphHandle>());
    auto *round = t.Graph.AddPart(std::make_unique<TGraphHandle>());
    EXPECT_EQ(square->Size(), 4);
    EXPECT_FALSE(square->StickyFocus);
    round->RoundMark = true;
    cursor->SetLocationX(-5);
    square->SetLocationX(5);
    round->SetLocationY(5);
    int marks = 0;
    cursor->OnDrawMark = [&](TKivGraphBlob &, Bitmap32 &, double x, double) {
        ++marks;
        EXPECT_EQ(x, -5);
    };
    t.Render();
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(cursor->Layer()->Pixel(70, 120), clGraphCursor32);
    EXPECT_EQ(AlphaComponent(cursor->Layer()->Pixel(70, 90)), 0); // no guide lines unfocused
    EXPECT_EQ(square->Layer()->Pixel(170, 120), clGraphHandleFill32);
    EXPECT_EQ(square->Layer()->Pixel(173, 120), clGraphHandleOutline32);
    EXPECT_EQ(round->Layer()->Pixel(120, 70), clGraphHandleFill32);
    EXPECT_EQ(AlphaComponent(round->Layer()->Pixel(123, 73)), 0); // the corner of the round mark
    // The focused handle fills in the focus colour; the focused cursor shows its guide lines.
    square->SetFocused(true);
    t.Render();
    EXPECT_EQ(square->Layer()->Pixel(170, 120), clGraphHandleFocused32);
    cursor->SetFocused(true);
    EXPECT_EQ(t.Graph.FocusedBlob(), cursor);
    EXPECT_TRUE(cursor->ShowVertLine());
    EXPECT_TRUE(cursor->ShowHorzLine());
    t.Render();
    EXPECT_EQ(square->Layer()->Pixel(170, 120), clGraphHandleFill32);
    int dots = 0;
    for (int y = 20; y < 110; ++y)
        dots += AlphaComponent(cursor->Layer()->Pixel(70, y)) != 0;
    EXPECT_GT(dots, 30);
    // HideMark: no disc, no guide lines; the mark event still draws.
    cursor->SetHideMark(true);
    square->HideMark = true;
    const int before = marks;
    t.Render();
    EXPECT_FALSE(cursor->ShowVertLine());
    EXPECT_EQ(AlphaComponent(cursor->Layer()->Pixel(70, 120)), 0);
    EXPECT_EQ(AlphaComponent(square->Layer()->Pixel(170, 120)), 0);
    EXPECT_EQ(marks, before + 1);
    // A handle is never the tracking blob.
    square->SetTracksMouse(true);
    EXPECT_TRUE(square->GetTracksMouse());
    square->SetFocused(true);
    EXPECT_FALSE(square->GetTracksMouse());
}

TEST(GraphBlob, WithoutAGraph)
{
    TKivGraphShapeBlob blob;
    double x = 50, y = -50;
    blob.SnapPoint(x, y);
    EXPECT_EQ(x, 50);
    blob.MoveTo(bsDragged, 50, -50);
    EXPECT_EQ(blob.LocationX(), 50);
    EXPECT_EQ(blob.BlobAt(50, -50), nullptr);
    EXPECT_EQ(blob.Layer(), nullptr);
    Bitmap32 b(10, 10);
    b.Clear(0);
    blob.Draw(b, false, 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(5, 5), 0u);
}

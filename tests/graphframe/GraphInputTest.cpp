// The graph driven with synthetic mouse and keys on the offscreen widget:
// press, drag and release of blobs, double clicks, focus, right clicks,
// clicks beside the blobs with the nearest plot, the tracking cursor, label
// hover, the pointer's shape and the hover hint.
#include "GraphTestParts.h"
#include "graphframe/KivGraphBlob.h"
#include "graphframe/KivGraphHintWindow.h"

#include <gtest/gtest.h>

namespace {

struct InputGraph : TTestGraph {
    TKivGraphShapeBlob *Blob;
    std::vector<TKivGraphBlobState> States;
    int Clicks = 0;
    double ClickX = 0, ClickY = 0;
    InputGraph()
    {
        Blob = Graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
        Blob->SetSize(4);
        Blob->OnMoved = [this](TKivGraphBlob &, double &, double &, TKivGraphBlobState s) { States.push_back(s); };
        Graph.OnGraphClick = [this](TKivCustomGraph &, double x, double y) {
            ++Clicks;
            ClickX = x;
            ClickY = y;
        };
        Render();
    }
};

using States = std::vector<TKivGraphBlobState>;

} // namespace

TEST(GraphInput, PressDragRelease)
{
    InputGraph t;
    TKivCustomGraph &g = t.Graph;
    // Pressed 2 pixels right of and 1 below its centre: the grab offset stays.
    Press(g, QPoint(122, 121));
    EXPECT_EQ(g.DraggedBlob, t.Blob);
    EXPECT_EQ(g.FocusedBlob(), t.Blob);
    EXPECT_EQ(g.GrabOffset, QPoint(2, 1));
    EXPECT_EQ(g.cursor().shape(), Qt::BlankCursor);
    Move(g, QPoint(142, 101), Qt::LeftButton);
    Move(g, QPoint(172, 71), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(t.Blob->LocationX(), 5);
    EXPECT_DOUBLE_EQ(t.Blob->LocationY(), 5);
    Release(g, QPoint(172, 71));
    EXPECT_EQ(g.DraggedBlob, nullptr);
    EXPECT_EQ(t.States, (States{bsFocus, bsPressed, bsDragged, bsDragged, bsReleased}));
    EXPECT_EQ(t.Clicks, 0);
    // Over a blob the pointer is a hand; elsewhere the control's own.
    EXPECT_EQ(g.cursor().shape(), Qt::PointingHandCursor);
    Move(g, QPoint(60, 60));
    EXPECT_EQ(g.cursor().shape(), Qt::ArrowCursor);
    // ShowCursor keeps the pointer while dragging.
    t.Blob->ShowCursor = true;
    Press(g, QPoint(170, 70));
    EXPECT_EQ(g.cursor().shape(), Qt::PointingHandCursor);
    Release(g, QPoint(170, 70));
}

TEST(GraphInput, DoubleClickDoesNothing)
{
    InputGraph t;
    int doubles = 0;
    t.Graph.OnDblClick = [&](TKivCustomGraph &) { ++doubles; };
    SendMouse(t.Graph, QEvent::MouseButtonDblClick, QPoint(120, 120), Qt::LeftButton, Qt::LeftButton);
    SendMouse(t.Graph, QEvent::MouseButtonDblClick, QPoint(60, 60), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubles, 2);
    EXPECT_TRUE(t.States.empty());
    EXPECT_EQ(t.Graph.FocusedBlob(), nullptr);
    EXPECT_EQ(t.Graph.DraggedBlob, nullptr);
    EXPECT_EQ(t.Clicks, 0);
}

TEST(GraphInput, FocusOnEmptyAreaAndStickyFocus)
{
    for (bool sticky : {false, true}) {
        InputGraph t;
        t.Blob->StickyFocus = sticky;
        t.Blob->SetFocused(true);
        Press(t.Graph, QPoint(170, 170));
        Release(t.Graph, QPoint(170, 170));
        EXPECT_EQ(t.Graph.FocusedBlob() == t.Blob, sticky);
        EXPECT_EQ(t.Clicks, 1);
        EXPECT_DOUBLE_EQ(t.ClickX, 5);
        EXPECT_DOUBLE_EQ(t.ClickY, -5);
    }
}

TEST(GraphInput, RightClickKeepsTheFocus)
{
    InputGraph t;
    t.Blob->SetFocused(true);
    QPoint pixel;
    double rx = 0, ry = 0;
    t.Graph.OnGraphRightClick = [&](TKivCustomGraph &, int px, int py, double x, double y) {
        pixel = QPoint(px, py);
        rx = x;
        ry = y;
    };
    Press(t.Graph, QPoint(150, 100), Qt::RightButton);
    Release(t.Graph, QPoint(150, 100), Qt::RightButton);
    EXPECT_EQ(pixel, QPoint(150, 100));
    EXPECT_DOUBLE_EQ(rx, 3);
    EXPECT_DOUBLE_EQ(ry, 2);
    EXPECT_EQ(t.Graph.FocusedBlob(), t.Blob);
    EXPECT_EQ(t.Clicks, 0);
    // Pressed with the right button on the blob: nothing moves.
    Press(t.Graph, QPoint(120, 120), Qt::RightButton);
    EXPECT_EQ(t.Graph.DraggedBlob, nullptr);
}

TEST(GraphInput, ABlobThatCannotMove)
{
    InputGraph t;
    t.Blob->CanMove = false;
    Press(t.Graph, QPoint(121, 121));
    EXPECT_EQ(t.Graph.DraggedBlob, t.Blob);
    EXPECT_EQ(t.Graph.FocusedBlob(), nullptr);
    EXPECT_NE(t.Graph.cursor().shape(), Qt::BlankCursor);
    Move(t.Graph, QPoint(150, 150), Qt::LeftButton);
    Release(t.Graph, QPoint(150, 150));
    EXPECT_EQ(t.States, (States{bsPressed, bsReleased}));
    EXPECT_EQ(t.Blob->LocationX(), 0);
    // Arrow keys leave it too, even when it holds the focus.
    t.Blob->SetFocused(true);
    Key(t.Graph, Qt::Key_Right);
    EXPECT_EQ(t.Blob->LocationX(), 0);
}

TEST(GraphInput, ArrowKeysMoveTheFocusedBlob)
{
    InputGraph t;
    // No focused blob: the keys do nothing, and the graph still takes them.
    EXPECT_TRUE(Key(t.Graph, Qt::Key_Left));
    EXPECT_TRUE(t.States.empty());
    int keys = 0;
    t.Graph.OnKeyDown = [&](TKivCustomGraph &, int &, Qt::KeyboardModifiers) { ++keys; };
    t.Blob->SetSnapIntervalX(2);
    t.Blob->SetFocused(true);
    t.States.clear();
    Key(t.Graph, Qt::Key_Right);
    Key(t.Graph, Qt::Key_Up);
    Key(t.Graph, Qt::Key_Up);
    Key(t.Graph, Qt::Key_Left);
    Key(t.Graph, Qt::Key_Left);
    Key(t.Graph, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(t.Blob->LocationX(), -2);
    EXPECT_DOUBLE_EQ(t.Blob->LocationY(), 0.1);
    EXPECT_EQ(t.States, States(6, bsKeys));
    EXPECT_EQ(keys, 6);
    // Other keys are left to the parent.
    EXPECT_FALSE(Key(t.Graph, Qt::Key_A));
    EXPECT_EQ(keys, 7);
}

TEST(GraphInput, ClickBesideTheBlobsFindsTheNearestPlot)
{
    InputGraph t;
    auto *a = t.Graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-10, 5), GraphPt(10, 5)));
    auto *b = t.Graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-10, 5.6), GraphPt(10, 5.6)));
    a->SetVisible(false); // hidden plots count too
    t.Render();
    struct Case {
        int Y;
        TKivGraphCustomPlot *Expected;
    };
    // a on row 70, b on row 64; row 67 lies 3 pixels from both.
    const Case cases[] = {{70, a}, {65, b}, {67, a}, {68, a}, {61, b}, {60, nullptr}, {73, a}, {74, nullptr}};
    for (const Case &c : cases) {
        Press(t.Graph, QPoint(60, c.Y));
        Release(t.Graph, QPoint(60, c.Y));
        EXPECT_EQ(t.Graph.ClickedPlot, c.Expected) << c.Y;
    }
    // The click in graph units.
    Press(t.Graph, QPoint(60, 67));
    EXPECT_EQ(t.Clicks, 9);
    EXPECT_DOUBLE_EQ(t.ClickX, -6);
    EXPECT_DOUBLE_EQ(t.ClickY, 5.3);
}

TEST(GraphInput, TrackingCursorFollowsThePointer)
{
    InputGraph t;
    auto *cursor = t.Graph.AddPart(std::make_unique<TGraphCursor>());
    std::vector<TKivGraphBlobState> states;
    cursor->OnMoved = [&](TKivGraphBlob &, double &, double &, TKivGraphBlobState s) { states.push_back(s); };
    t.Render();
    Move(t.Graph, QPoint(150, 90));
    EXPECT_DOUBLE_EQ(cursor->LocationX(), 3);
    EXPECT_DOUBLE_EQ(cursor->LocationY(), 3);
    EXPECT_EQ(states, States{bsTracking});
    // Hidden inside the plot area, shown outside it.
    EXPECT_EQ(t.Graph.cursor().shape(), Qt::BlankCursor);
    Move(t.Graph, QPoint(5, 5));
    EXPECT_EQ(t.Graph.cursor().shape(), Qt::ArrowCursor);
    // The shape blob is found before the tracking blob; elsewhere the tracking blob.
    EXPECT_EQ(t.Graph.BlobAt(QPoint(120, 120)), t.Blob);
    EXPECT_EQ(t.Graph.BlobAt(QPoint(60, 60)), cursor);
    // A press beside the blobs lands on the cursor: it takes the focus and is dragged.
    Press(t.Graph, QPoint(60, 60));
    EXPECT_EQ(t.Graph.FocusedBlob(), cursor);
    Release(t.Graph, QPoint(60, 60));
    // A key moves the tracking cursor one pixel and takes the pointer along
    // (where the platform can place it).
    const double x = cursor->LocationX();
    Key(t.Graph, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(cursor->LocationX(), x + 0.1);
    EXPECT_EQ(states.back(), bsKeys);
    // Freed while tracking: the next move is harmless.
    t.Graph.FreePart(cursor);
    EXPECT_EQ(t.Graph.TrackingBlob(), nullptr);
    Move(t.Graph, QPoint(100, 100));
}

TEST(GraphInput, LabelEnterAndLeave)
{
    InputGraph t;
    auto *label = t.Graph.AddPart(std::make_unique<TKivGraphLabel>());
    label->SetLocationX(2);
    label->SetLocationY(3);
    std::vector<std::string> events;
    t.Graph.OnLabelEnter = [&](TKivCustomGraph &, TKivGraphLabel &, bool &) { events.push_back("graph enter"); };
    t.Graph.OnLabelLeave = [&](TKivCustomGraph &, TKivGraphLabel &, bool &) { events.push_back("graph leave"); };
    label->OnEnter = [&](TKivCustomGraph &, TKivGraphLabel &, bool &update) {
        events.push_back("label enter");
        update = true;
    };
    label->OnLeave = [&](TKivCustomGraph &, TKivGraphLabel &, bool &) { events.push_back("label leave"); };
    int graphMoves = 0;
    t.Graph.OnGraphMouseMove = [&](TKivCustomGraph &, Qt::MouseButtons, Qt::KeyboardModifiers, double, double) {
        ++graphMoves;
    };
    Move(t.Graph, QPoint(142, 92));
    EXPECT_EQ(t.Graph.HoverLabel, label);
    // The label handler asked for a repaint: no graph mouse-move event then.
    EXPECT_EQ(graphMoves, 0);
    Move(t.Graph, QPoint(143, 93));
    EXPECT_EQ(graphMoves, 1);
    Move(t.Graph, QPoint(150, 93));
    EXPECT_EQ(t.Graph.HoverLabel, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"graph enter", "label enter", "graph leave", "label leave"}));

    // A drag over the label keeps the hover label as it was and shows no hint.
    label->Hint = QStringLiteral("label hint");
    auto *plot = t.Graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-10, 3), GraphPt(10, 3)));
    plot->Hint = QStringLiteral("plot hint");
    t.Render();
    Press(t.Graph, QPoint(120, 120));
    Move(t.Graph, QPoint(142, 90), Qt::LeftButton);
    EXPECT_EQ(t.Graph.HoverLabel, nullptr);
    EXPECT_TRUE(t.Graph.HintWindow() == nullptr || !t.Graph.HintWindow()->isVisible());
    Release(t.Graph, QPoint(142, 90));
    // A label freed while under the pointer is forgotten.
    Move(t.Graph, QPoint(141, 90));
    EXPECT_EQ(t.Graph.HoverLabel, label);
    t.Graph.FreePart(label);
    EXPECT_EQ(t.Graph.HoverLabel, nullptr);
    Move(t.Graph, QPoint(150, 150));
}

TEST(GraphInput, HintBetweenAShapeAndAPlot)
{
    InputGraph t;
    auto *shape = t.Graph.AddPart(std::make_unique<TKivGraphShape>());
    for (auto [x, y] : {std::pair{-8.0, -8.0}, {8.0, -8.0}, {8.0, 8.0}, {-8.0, 8.0}})
        shape->AddPoint(GraphPt(x, y));
    shape->Hint = QStringLiteral("shape");
    auto *plot = t.Graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-10, -5), GraphPt(10, -5)));
    plot->Hint = QStringLiteral("plot");
    t.Render();
    struct Case {
        int Y;
        const char *Hint; // nullptr: hidden
    };
    // The plot lies on row 170: 1 pixel beats the shape's 1.75, 2 does not.
    const Case cases[] = {{171, "plot"}, {172, "shape"}, {170, "plot"}, {100, "shape"}, {235, nullptr}};
    for (const Case &c : cases) {
        Move(t.Graph, QPoint(60, c.Y));
        TKivGraphHintWindow *w = t.Graph.HintWindow();
        ASSERT_NE(w, nullptr);
        if (!c.Hint) {
            EXPECT_FALSE(w->isVisible()) << c.Y;
            continue;
        }
        EXPECT_TRUE(w->isVisible()) << c.Y;
        EXPECT_EQ(w->Caption(), QString::fromLatin1(c.Hint)) << c.Y;
    }
    // Hidden, not freed; a modifier key held shows nothing new.
    TKivGraphHintWindow *w = t.Graph.HintWindow();
    SendMouse(t.Graph, QEvent::MouseMove, QPoint(60, 171), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(t.Graph.HintWindow(), w);
}

TEST(GraphInput, TwoLineHintDoesNotWrap)
{
    InputGraph t;
    auto *plot = t.Graph.AddPart(std::make_unique<TTestLinePlot>(GraphPt(-10, 0), GraphPt(10, 0)));
    plot->Hint = QStringLiteral("demand curve\nslope -1 at the equilibrium");
    t.Render();
    Move(t.Graph, QPoint(60, 120));
    TKivGraphHintWindow *w = t.Graph.HintWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Lines().size(), 2);
    EXPECT_EQ(w->Lines()[1], QStringLiteral("slope -1 at the equilibrium"));
    // Centred on the pointer, its bottom 5 pixels above it; background light yellow.
    const QPoint pointer = t.Graph.mapToGlobal(QPoint(60, 120));
    const QRect r = w->geometry();
    EXPECT_LE(std::abs(r.left() + r.width() / 2 - pointer.x()), 1);
    EXPECT_EQ(r.top() + r.height(), pointer.y() - 5);
    EXPECT_GE(r.width(), w->WidestLine(plot->Hint));
    const QImage image = w->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 200));
}

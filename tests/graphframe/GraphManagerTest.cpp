// Drawing on an offscreen graph with synthetic mouse and keys through the
// manager, the factory's tools and the selection tool: what each tool makes,
// the instructions on the way, repeated and skipped clicks, read-only
// graphs, closing polygons, the position readout, preview colours, hit
// priority, drags and key moves, handles, deletion and clearing; and the
// factory's tables and the label blob's grip.
#include "GraphTestParts.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/GraphTools.h"
#include "utils/KivStrUtils.h"

#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>
#include <limits>

namespace {

struct DrawRig {
    TTestGraph T;
    TGraphObjectFactory Factory;
    std::unique_ptr<TGraphManager> M;

    explicit DrawRig(double Snap = 0.25)
    {
        T.Graph.AxisX().SetTickSpacing(1);
        T.Graph.AxisY().SetTickSpacing(1);
        T.Render();
        M = std::make_unique<TGraphManager>(T.Graph, Factory);
        M->SnapMode = 2;
        M->SnapIntervalX = M->SnapIntervalY = Snap;
        M->ApplySnapMode();
        T.Render();
    }
    static QPoint px(double X, double Y) { return QPoint(TTestGraph::Px(X), TTestGraph::Py(Y)); }
    void clickPixel(QPoint P)
    {
        Move(T.Graph, P);
        Press(T.Graph, P);
        Release(T.Graph, P);
        T.Render();
    }
    void click(double X, double Y) { clickPixel(px(X, Y)); }
    IEditableGraphObject *selected() const { return M->GetSelectedObject(); }
    QStringList texts(IEditableGraphObject *O) const
    {
        QStringList t;
        for (int i = 0; i < O->GetPointCount(); ++i)
            t << O->GetPoint(i).X << O->GetPoint(i).Y;
        return t;
    }
};

constexpr TColor kBlueish = TColor(0xE0703C), kRed = TColor(0x0000FF), kGreenish = TColor(0x70E03C);

} // namespace

TEST(GraphManager, EachToolDrawsItsObject)
{
    struct Row {
        int Tool;
        TKivGraphPtArray Clicks;
        std::vector<int> Codes; // instruction before each click
        int Kind;
        TColor Color;
    };
    const Row rows[] = {
        {2, {GraphPt(1.25, 1), GraphPt(3, -2.5)}, {101, 102}, gokLine, kBlueish},
        {3, {GraphPt(0, 0), GraphPt(2, 0)}, {105, 106}, gokCircle, kBlueish},
        {4, {GraphPt(0, 0), GraphPt(2, 1)}, {103, 104}, gokParabolaUpDown, kBlueish},
        {5, {GraphPt(0, 0), GraphPt(2, 1)}, {103, 104}, gokParabolaLeftRight, kBlueish},
        {6, {GraphPt(2, 3)}, {107}, gokPoint, kRed},
        {7, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(0, 4)}, {109, 110, 111}, gokTriangle, kBlueish},
        {8, {GraphPt(0, 0), GraphPt(4, 2)}, {112, 113}, gokRectangle, kGreenish},
        {9, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, {114, 115, 116}, gokCurve3, kBlueish},
        {10, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0), GraphPt(3, 2)}, {117, 118, 119, 120}, gokCurveX, kBlueish},
        {11, {GraphPt(0, 0), GraphPt(2, 2)}, {101, 102}, gokArrowLine, kRed},
        {12, {GraphPt(0, 0), GraphPt(2, 2)}, {101, 102}, gokDblArrowLine, kRed},
        {13, {GraphPt(-5, 5)}, {121}, gokText, kBlueish},
        {14, {GraphPt(5, 5)}, {122}, gokRegion, TColor(0xA6FFFF)},
        {15, {GraphPt(0, 0), GraphPt(4, 0), GraphPt(4, 4), GraphPt(0, 4), GraphPt(0, 0)}, {123, 124, 125, 126, 126},
         gokPolygon, kGreenish},
    };
    for (const Row &r : rows) {
        DrawRig rig;
        rig.M->SetTool(r.Tool);
        EXPECT_EQ(rig.M->ToolIndex(), r.Tool);
        for (std::size_t i = 0; i < r.Clicks.size(); ++i) {
            EXPECT_EQ(rig.M->GetInstructionText(), rig.Factory.GetInstructionText(r.Codes[i])) << r.Tool << " " << i;
            rig.click(r.Clicks[i].X, r.Clicks[i].Y);
        }
        // Made, coloured and selected.
        EXPECT_EQ(rig.M->ToolIndex(), 1) << r.Tool;
        IEditableGraphObject *o = rig.selected();
        ASSERT_TRUE(o) << r.Tool;
        EXPECT_EQ(o->GetKind(), r.Kind);
        EXPECT_EQ(o->GetColor(), r.Color) << r.Tool;
        EXPECT_EQ(o->GetComponent()->Tag, -1);
        const std::size_t n = r.Tool == 15 ? 4 : r.Clicks.size();
        ASSERT_EQ(o->GetPointCount(), int(n)) << r.Tool;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(o->GetPoint(int(i)).X, FormatSignificant(4, r.Clicks[i].X)) << r.Tool;
            EXPECT_EQ(o->GetPoint(int(i)).Y, FormatSignificant(4, r.Clicks[i].Y)) << r.Tool;
        }
        EXPECT_EQ(rig.M->GetObjectCount(), 1);
        EXPECT_EQ(rig.M->Tool()->GetSelected(), o);
    }
    // Point objects draw guide lines and values from the settings; a line is not extended.
    DrawRig rig;
    rig.M->SetTool(6);
    rig.click(1, 1);
    auto *point = dynamic_cast<TGraphPointObject *>(rig.selected());
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->DrawLines());
    EXPECT_TRUE(point->DrawValues());
    rig.M->SetTool(2);
    rig.click(1, 1);
    rig.click(2, 2);
    EXPECT_FALSE(dynamic_cast<TGraphLineObject *>(rig.selected())->ExtendLine());
}

TEST(GraphManager, RepeatedSkippedAndReadOnlyClicks)
{
    DrawRig rig;
    rig.M->SetTool(2);
    rig.click(1, 1);
    rig.click(1, 1); // the same snapped spot adds nothing
    EXPECT_EQ(rig.M->Tool()->GetPointCount(), 1);
    EXPECT_EQ(rig.M->GetInstructionText(), rig.Factory.GetInstructionText(102));
    rig.M->SkipNextPress = true;
    rig.click(3, 3);
    EXPECT_FALSE(rig.M->SkipNextPress);
    EXPECT_EQ(rig.M->Tool()->GetPointCount(), 1);
    rig.click(3, 3);
    ASSERT_TRUE(rig.selected());
    EXPECT_EQ(rig.texts(rig.selected()), QStringList({"1", "1", "3", "3"}));
    // Read-only: clicks select nothing, but the graph click still fires.
    rig.M->SelectObject(nullptr);
    rig.M->ReadOnly = true;
    int clicks = 0;
    rig.M->OnGraphClick = [&](TKivCustomGraph &, double, double) { ++clicks; };
    rig.click(2, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rig.selected(), nullptr);
    rig.M->ReadOnly = false;
    rig.click(2, 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(rig.selected());
}

TEST(GraphManager, PolygonClosing)
{
    for (int offset : {7, 8}) {
        DrawRig rig(0);
        rig.M->SetTool(15);
        rig.click(0, 0);
        rig.click(5, 0);
        rig.click(5, 5);
        rig.clickPixel(DrawRig::px(0, 0) + QPoint(offset, 0));
        if (offset == 7) {
            ASSERT_TRUE(rig.selected());
            EXPECT_EQ(rig.selected()->GetPointCount(), 3);
        } else {
            EXPECT_EQ(rig.M->ToolIndex(), 15);
            EXPECT_EQ(rig.M->Tool()->GetPointCount(), 4);
        }
    }
    // Escape finishes with three points, not with two.
    DrawRig rig;
    rig.M->SetTool(15);
    rig.click(0, 0);
    rig.click(5, 0);
    Key(rig.T.Graph, Qt::Key_Escape);
    EXPECT_EQ(rig.M->ToolIndex(), 15);
    rig.click(5, 5);
    Key(rig.T.Graph, Qt::Key_Escape);
    ASSERT_TRUE(rig.selected());
    EXPECT_EQ(rig.selected()->GetKind(), gokPolygon);
    EXPECT_EQ(rig.selected()->GetPointCount(), 3);
}

TEST(GraphManager, PositionReadoutAndPreviewColours)
{
    DrawRig rig;
    int moves = 0;
    rig.M->OnCursorMoved = [&](TGraphManager &) { ++moves; };
    rig.M->SetTool(2);
    EXPECT_TRUE(rig.M->GetPositionText().isEmpty());
    Move(rig.T.Graph, DrawRig::px(1.25, -2));
    rig.click(1.25, -2);
    EXPECT_EQ(rig.M->GetPositionText(), QStringLiteral("(1.25,-2)"));
    EXPECT_GT(moves, 0);
    rig.M->SetPosition(std::nan(""), 1);
    EXPECT_TRUE(rig.M->GetPositionText().isEmpty());
    rig.M->SetPosition(1234.5, 0.012345);
    EXPECT_EQ(rig.M->GetPositionText(), QStringLiteral("(1230,0.0123)"));
    // Preview colours: the tool's, orange for a selection, the point and arrow exceptions.
    EXPECT_EQ(rig.M->GetPreviewColor(), Color32(0, 0, 255, 150));
    rig.click(3, 3);
    EXPECT_EQ(rig.M->GetPreviewColor(), Color32(255, 185, 40));
    rig.M->SetTool(6);
    EXPECT_EQ(rig.M->GetPreviewColor(), Color32(255, 0, 0, 150));
    rig.click(-3, -3);
    EXPECT_EQ(rig.M->GetPreviewColor(), Color32(255, 0, 0, 150));
    rig.M->SetTool(11);
    rig.click(-5, 5);
    rig.click(-4, 6);
    EXPECT_EQ(rig.M->GetPreviewColor(), Color32(255, 0, 0, 150));
    // The rubber band: the line tool's segment on the cursor's layer, inside the plot only.
    rig.M->SetTool(2);
    rig.click(-8, -8);
    Move(rig.T.Graph, DrawRig::px(-2, -8));
    rig.T.Render();
    const Bitmap32 *layer = rig.M->Cursor()->Layer();
    ASSERT_TRUE(layer);
    EXPECT_GT(AlphaComponent(layer->Pixel(TTestGraph::Px(-5), TTestGraph::Py(-8))), 0);
}

TEST(GraphManager, HitPriorityDragsAndKeyMoves)
{
    DrawRig rig;
    rig.M->SetTool(2);
    rig.click(-5, 0);
    rig.click(5, 0);
    IEditableGraphObject *line = rig.selected();
    rig.M->SetTool(6);
    rig.click(0, 0.5);
    IEditableGraphObject *point = rig.selected();
    // The point 5 pixels away beats the line under the click.
    EXPECT_EQ(rig.M->FindObjectAt(0, 0), point);
    EXPECT_EQ(rig.M->FindObjectAt(3, 0), line);
    EXPECT_EQ(rig.M->FindObjectAt(3, 3), nullptr);

    // A drag: offsets from the press, the object moved at the release.
    rig.M->SelectObject(nullptr);
    const QPoint press = DrawRig::px(3, 0);
    Press(rig.T.Graph, press);
    EXPECT_EQ(rig.selected(), line);
    for (int step = 1; step <= 3; ++step)
        Move(rig.T.Graph, press + QPoint(0, -10 * step), Qt::LeftButton);
    Move(rig.T.Graph, press + QPoint(0, -30), Qt::LeftButton); // the same pixel: no step
    Release(rig.T.Graph, press + QPoint(0, -30));
    EXPECT_EQ(rig.texts(line), QStringList({"-5", "3", "5", "3"}));
    // Arrow keys move it one snap step; a step that would push a handle past
    // the axis limit leaves the whole object where it was.
    Key(rig.T.Graph, Qt::Key_Right);
    EXPECT_EQ(rig.texts(line), QStringList({"-4.75", "3", "5.25", "3"}));
    for (int i = 0; i < 19; ++i)
        Key(rig.T.Graph, Qt::Key_Right);
    EXPECT_EQ(rig.texts(line), QStringList({"0", "3", "10", "3"}));
    Key(rig.T.Graph, Qt::Key_Right);
    EXPECT_EQ(rig.texts(line), QStringList({"0", "3", "10", "3"}));
    // Dragged against the limit in X: it moves only in Y.
    const QPoint again = DrawRig::px(5, 3);
    Press(rig.T.Graph, again);
    Move(rig.T.Graph, again + QPoint(10, 10), Qt::LeftButton);
    Move(rig.T.Graph, again + QPoint(20, 20), Qt::LeftButton);
    Release(rig.T.Graph, again + QPoint(20, 20));
    EXPECT_EQ(rig.texts(line), QStringList({"0", "1", "10", "1"}));
}

TEST(GraphManager, HandlesCircleCentreAndLabels)
{
    DrawRig rig;
    rig.M->LabelKinds = 1u << gokCircle;
    rig.M->SetLabelNames({QStringLiteral("c1"), QStringLiteral("c2")});
    rig.M->SetTool(3);
    rig.click(0, 0);
    rig.click(2, 0);
    IEditableGraphObject *circle = rig.selected();
    ASSERT_TRUE(circle);
    ASSERT_TRUE(circle->GetLabel());
    auto *tool = dynamic_cast<TSelectionTool *>(rig.M->Tool());
    ASSERT_TRUE(tool && tool->Handles());
    EXPECT_EQ(tool->Handles()->GetMemberCount(), 3); // two points and the label
    rig.T.Render();
    // The highlight in orange on the handles' layer.
    const Bitmap32 *layer = tool->Handles()->Layer();
    ASSERT_TRUE(layer);
    const TColor32 top = layer->Pixel(TTestGraph::Px(0), TTestGraph::Py(2));
    EXPECT_GT(AlphaComponent(top), 60);
    EXPECT_EQ(RedComponent(top), 255);
    // Dragging the centre handle carries the rim point along.
    const QPoint centre = DrawRig::px(0, 0);
    EXPECT_EQ(rig.T.Graph.BlobAt(centre), tool->Handles()->GetMember(0));
    Press(rig.T.Graph, centre);
    Move(rig.T.Graph, DrawRig::px(1, 1), Qt::LeftButton);
    Release(rig.T.Graph, DrawRig::px(1, 1));
    EXPECT_EQ(rig.texts(circle), QStringList({"1", "1", "3", "1"}));
    // The label blob: grabbed by the band along its frame, not inside.
    auto *lb = dynamic_cast<TGraphLabelBlob *>(tool->Handles()->GetMember(2));
    ASSERT_TRUE(lb);
    const QRect frame = circle->GetLabel()->FrameRect();
    auto at = [&](int X, int Y) {
        return lb->BlobAt(rig.T.Graph.AxisX().PixelToValue(X), rig.T.Graph.AxisY().PixelToValue(Y));
    };
    ASSERT_GT(frame.height(), 12);
    EXPECT_EQ(at(frame.left() - 3, frame.center().y()), lb);
    EXPECT_EQ(at(frame.left() + 6, frame.center().y()), nullptr);
    EXPECT_EQ(at(frame.left() + 4, frame.top() + 2), lb);
    // A click on the label opens its name popup and picks nothing else.
    circle->GetLabel()->ChooseLabel(rig.M.get(), 0, 0);
    ASSERT_TRUE(circle->GetLabel()->NamePopup());
    circle->GetLabel()->NamePopup()->actions().at(1)->trigger();
    EXPECT_EQ(circle->GetLabelText(), QStringLiteral("c2"));
}

TEST(GraphManager, DeleteClearAndFreedElsewhere)
{
    DrawRig rig;
    auto *author = rig.T.Graph.AddPart(std::make_unique<TGraphLineObject>()); // Tag 0: the author's
    for (double x : {-6.0, 0.0, 6.0}) {
        rig.M->SetTool(6);
        rig.click(x, 1);
    }
    ASSERT_EQ(rig.M->GetObjectCount(), 3);
    // Deleting the last selects the new last.
    rig.M->SelectObject(rig.M->GetObject(2));
    Key(rig.T.Graph, Qt::Key_Delete);
    ASSERT_EQ(rig.M->GetObjectCount(), 2);
    EXPECT_EQ(rig.selected(), rig.M->GetObject(1));
    // Freed elsewhere: the selection lets go of it and its handles.
    auto *tool = dynamic_cast<TSelectionTool *>(rig.M->Tool());
    rig.T.Graph.FreePart(rig.selected()->GetComponent());
    EXPECT_EQ(tool->Selected(), nullptr);
    EXPECT_EQ(tool->Handles(), nullptr);
    // The only one deleted: no tool.
    rig.M->SelectObject(rig.M->GetObject(0));
    rig.M->DeleteSelected();
    EXPECT_EQ(rig.M->GetObjectCount(), 0);
    EXPECT_EQ(rig.M->Tool(), nullptr);
    EXPECT_EQ(rig.M->ToolIndex(), 0);
    // Clearing frees objects and labels, not the author's parts.
    rig.M->LabelKinds = 0xFFFF;
    for (double x : {-6.0, 6.0}) {
        rig.M->SetTool(6);
        rig.click(x, 1);
    }
    EXPECT_EQ(rig.M->GetObjectCount(), 4);
    int cleared = 0;
    rig.M->OnSelectionChanged = [&](TGraphManager &) { ++cleared; };
    rig.M->ClearObjects();
    EXPECT_EQ(rig.M->GetObjectCount(), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(rig.T.Graph.GetPlot(0), author);
}

TEST(GraphManager, FactoryTables)
{
    TGraphObjectFactory f;
    EXPECT_FALSE(f.CreateTool(0));
    EXPECT_FALSE(f.CreateTool(16));
    for (int k = 1; k <= 15; ++k)
        EXPECT_TRUE(f.CreateTool(k)) << k;
    TTestGraph t;
    EXPECT_EQ(f.CreateObject(t.Graph, 14), nullptr);
    EXPECT_EQ(f.GetInstructionText(114), f.GetInstructionText(117));
    EXPECT_TRUE(f.GetInstructionText(99).isEmpty());
    EXPECT_TRUE(f.GetInstructionText(127).isEmpty());
    struct Colour {
        int Kind;
        TColor Color;
    };
    for (const Colour &c : {Colour{gokLine, kBlueish}, {gokCircle, kBlueish}, {gokParabolaUpDown, kBlueish},
                            {gokTriangle, kBlueish}, {gokCurve3, kBlueish}, {gokText, kBlueish}, {gokPoint, kRed},
                            {gokRegion, TColor(0xA6FFFF)}, {gokRectangle, kGreenish}, {gokPolygon, kGreenish}}) {
        IEditableGraphObject *o = f.CreateObject(t.Graph, c.Kind);
        ASSERT_TRUE(o) << c.Kind;
        EXPECT_EQ(f.GetObjectColor(o), c.Color) << c.Kind;
    }
    EXPECT_EQ(f.GetToolColor(6), Color32(255, 0, 0, 150));
    EXPECT_EQ(f.GetToolColor(11), Color32(255, 0, 0, 150));
    EXPECT_EQ(f.GetToolColor(2), Color32(0, 0, 255, 150));
    EXPECT_EQ(f.GetToolColor(14), Color32(64, 128, 255));
    EXPECT_EQ(f.CreateTextObject(t.Graph)->Tag, 0);
}

TEST(GraphManager, TriangleRubberBand)
{
    DrawRig rig;
    rig.M->SetTool(7);
    rig.click(-4, -4);
    rig.click(4, -4);
    auto band = [&](double X, double Y) {
        auto b = std::make_unique<Bitmap32>(240, 240);
        b->Clear(clTransparentWhite32);
        rig.M->Tool()->DrawPreview(*b, X, Y);
        return b;
    };
    // The cursor on the second point: the segment between the points, no triangle.
    auto onPoint = band(4, -4);
    EXPECT_GT(AlphaComponent(onPoint->Pixel(TTestGraph::Px(0), TTestGraph::Py(-4))), 60);
    EXPECT_EQ(AlphaComponent(onPoint->Pixel(TTestGraph::Px(0), TTestGraph::Py(-2))), 0);
    // A free cursor: the filled triangle in the tool's colour; the collected
    // points carry handle marks.
    auto free = band(0, 4);
    EXPECT_EQ(free->Pixel(TTestGraph::Px(0), TTestGraph::Py(-2)) & 0x00FFFFFFu, 0x000000FFu);
    EXPECT_EQ(free->Pixel(TTestGraph::Px(-4), TTestGraph::Py(-4)), clGraphHandleFill32);
}

TEST(GraphManager, LabelDragPicksTheNearestPoint)
{
    DrawRig rig;
    rig.M->LabelKinds = 1u << gokLine;
    rig.M->SetTool(2);
    rig.click(-8, -8);
    rig.click(8, 8);
    IEditableGraphObject *line = rig.selected();
    TGraphObjectLabel *label = line->GetLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->RefPoint, 1);
    auto *tool = dynamic_cast<TSelectionTool *>(rig.M->Tool());
    auto *lb = dynamic_cast<TGraphLabelBlob *>(tool->Handles()->GetMember(2));
    ASSERT_TRUE(lb);
    // Dragged next to the first point: that point becomes its reference.
    lb->MoveTo(bsDragged, -7, -7);
    EXPECT_EQ(label->RefPoint, 0);
    EXPECT_DOUBLE_EQ(label->DX, 1);
    EXPECT_DOUBLE_EQ(label->DY, 1);
    EXPECT_EQ(label->GetPoint(0).X, QStringLiteral("-7"));
    EXPECT_TRUE(label->PositionSet);
    // Moving the reference point's handle carries the label along.
    TKivGraphBlob *first = tool->Handles()->GetMember(0);
    first->MoveTo(bsDragged, -6, -8);
    EXPECT_DOUBLE_EQ(lb->LocationX(), -5);
}

TEST(GraphManager, SelectedTextEditedInPlaceByASecondClick)
{
    DrawRig rig;
    rig.T.Graph.show();
    rig.M->SetTool(13);
    rig.click(-5, 5);
    auto *text = dynamic_cast<TGraphTextObject *>(rig.selected());
    ASSERT_TRUE(text);
    EXPECT_EQ(rig.M->GetInstructionText(), QStringLiteral("Click on the current text, enter new text, and press ENTER."));
    // Inside the "???" shown for the empty text: the edit box opens.
    rig.click(-4.5, 4.5);
    EXPECT_TRUE(rig.M->Editing);
    QLineEdit *edit = text->Editor();
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral(" y = 2x "));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_FALSE(rig.M->Editing);
    EXPECT_EQ(text->Text(), QStringLiteral("y = 2x"));
    EXPECT_EQ(rig.selected(), text);
}

// A snap spacing is used only while the axis holds no more than a million of
// it and at least two: one far below a pixel, one wider than half the axis
// (or no number) snaps nothing, in either snap mode that has a spacing.
TEST(GraphManager, ASnapFinerThanTheAxisCanShowOrWiderThanHalfOfItSnapsNothing)
{
    struct Case {
        double Interval, Expected;
    } cases[]{
        {0.25, 0.25}, {-0.5, -0.5}, {1e-5, 1e-5}, {1e-6, 0},
        {1e-300, 0},  {0, 0},       {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {5, 5},       {-5, -5},     {5.5, 0}, {10, 0}, {-10, 0}, {1e300, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TGraphManager::SnapSpacing(c.Interval, 0, 10), c.Expected) << c.Interval;
    // Drawn by the clicks, a line's ends stay where the student put them.
    for (const int mode : {0, 2}) {
        DrawRig r(1e-300);
        r.T.Graph.AxisX().SetTickSpacing(1e-300);
        r.T.Graph.AxisY().SetTickSpacing(1e-300);
        r.M->SnapMode = mode;
        r.M->ApplySnapMode();
        EXPECT_EQ(r.M->GetSnapIntervalX(), 0) << mode;
        r.M->SetTool(2);
        r.click(1.75, 2.5);
        r.click(6, 8);
        ASSERT_NE(r.selected(), nullptr) << mode;
        const QStringList texts = r.texts(r.selected());
        ASSERT_EQ(texts.size(), 4) << mode;
        const double want[]{1.75, 2.5, 6, 8};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(texts[i].toDouble(), want[i], 0.1) << mode << " " << texts.join(' ').toStdString();
    }
}

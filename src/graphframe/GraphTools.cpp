/*
 * Turns clicks, cursor moves and keys into new graph objects and into changes of existing ones. A
 * drawing tool gathers clicks in Points, shows a rubber band from them to the cursor and, once
 * enough are there, builds the object through the manager's factory. The selection tool holds one
 * object and a group of handles in the order of its points, followed by a blob for its label if it
 * has one. Dragging moves only the handles and the highlight drawn from them; the object's points
 * are written when the drag ends. The tools reach the graph through Manager, so it must be set
 * before they can do their work.
 */
#include "graphframe/GraphTools.h"

#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivCustomGraph.h"

#include <cmath>

namespace {

constexpr float kPreviewWidth = 1.2f;
constexpr int kArrowSize = 15;

} // namespace

// ---- Drawing tools

TDrawingGraphTool::TDrawingGraphTool(int Needed, int ObjectKind, std::vector<int> Codes)
    : FNeeded(Needed), FObjectKind(ObjectKind), FCodes(std::move(Codes))
{
}

// Clicks beyond FNeeded add nothing and still report Done. With two points needed, the first click
// leaves Done false and the second sets it.
void TDrawingGraphTool::AddClick(bool &Done, double X, double Y)
{
    if (GetPointCount() < FNeeded)
        AddPoint(GraphPt(X, Y));
    Done = GetPointCount() >= FNeeded;
}

void TDrawingGraphTool::segment(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, const TKivGraphPt &P,
                                const TKivGraphPt &Q)
{
    DrawSegment(Bitmap, Graph, Color, kPreviewWidth, grSolid, P, Q);
}

// The band is drawn on a full copy of the bitmap, and only the plot area of that copy goes back.
// This clips the band whatever drawRubberBand does.
void TDrawingGraphTool::DrawPreview(Bitmap32 &Bitmap, double X, double Y)
{
    if (!Manager)
        return;
    TKivCustomGraph &g = Manager->Graph();
    // The rubber band never reaches past the plot area.
    Bitmap32 work;
    work.SetMetrics(&g.Metrics());
    work.Image() = Bitmap.Image();
    drawRubberBand(work, g, GraphPt(X, Y), Manager->GetPreviewColor());
    const TRect &p = g.PlotRect;
    // A QRect made from two corners includes both: from 10 to 20 it is 11 pixels wide.
    const QRect area(QPoint(p.Left, p.Top), QPoint(p.Right, p.Bottom));
    work.SetDrawMode(TDrawMode::dmOpaque);
    work.DrawTo(Bitmap, area, area);
    // The marks go straight onto the target after the clipped copy, so a mark on the edge of the
    // plot area is not cut off.
    for (const TKivGraphPt &pt : Points)
        DrawGraphHandleMark(Bitmap, TFixedPoint{g.AxisX().ValueToFixed(pt.X), g.AxisY().ValueToFixed(pt.Y)}, false,
                            false);
}

// Asks objectKind() only now, so a tool's options decide the kind. Points are handed over in click
// order. Their number is not checked here, and the result is null without a manager or when the
// factory makes nothing.
IEditableGraphObject *TDrawingGraphTool::buildObject()
{
    if (!Manager)
        return nullptr;
    IEditableGraphObject *obj = Manager->Factory().CreateObject(Manager->Graph(), objectKind());
    if (!obj)
        return nullptr;
    for (const TKivGraphPt &p : Points)
        obj->AddPoint().SetPoint(p);
    return obj;
}

IEditableGraphObject *TDrawingGraphTool::CreateObject()
{
    // An unfinished set of clicks yields no object.
    return GetPointCount() == FNeeded ? buildObject() : nullptr;
}

// Entry n of FCodes is the prompt while n points are set: a line shows 101 before its first click
// and 102 before its second. Past the end the text is empty.
QString TDrawingGraphTool::GetInstructionText()
{
    const int n = GetPointCount();
    if (!Manager || n >= int(FCodes.size()))
        return QString();
    return Manager->Factory().GetInstructionText(FCodes[std::size_t(n)]);
}

TLineGraphTool::TLineGraphTool(bool Start, bool End)
    : TDrawingGraphTool(2, gokLine, {101, 102}), StartArrow(Start), EndArrow(End)
{
}

int TLineGraphTool::objectKind() const
{
    return StartArrow && EndArrow ? gokDblArrowLine : EndArrow ? gokArrowLine : gokLine;
}

void TLineGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                    TColor32 Color)
{
    if (GetPointCount() != 1)
        return;
    segment(Bitmap, Graph, Color, Points[0], Cursor);
    DrawSegmentArrowHeads(Bitmap, Graph, Points[0], Cursor, StartArrow, EndArrow, Color, kArrowSize);
}

TCircleGraphTool::TCircleGraphTool() : TDrawingGraphTool(2, gokCircle, {105, 106}) {}

void TCircleGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                      TColor32 Color)
{
    if (GetPointCount() == 1)
        DrawCircle(Bitmap, Graph, Color, kPreviewWidth, grSolid, Points[0], Cursor);
}

TParabolaGraphTool::TParabolaGraphTool(TKivParabolaType Type)
    : TDrawingGraphTool(2, gokParabolaUpDown, {103, 104}), ParabolaType(Type)
{
}

// The type decides at build time, whatever kind was passed to the base constructor.
int TParabolaGraphTool::objectKind() const
{
    return ParabolaType == ptLeftRight ? gokParabolaLeftRight : gokParabolaUpDown;
}

void TParabolaGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                        TColor32 Color)
{
    if (GetPointCount() == 1)
        DrawParabola(Bitmap, Graph, Color, kPreviewWidth, ParabolaType, grSolid, Points[0], Cursor);
}

TPointGraphTool::TPointGraphTool() : TDrawingGraphTool(1, gokPoint, {107}) {}

TTriangleGraphTool::TTriangleGraphTool() : TDrawingGraphTool(3, gokTriangle, {109, 110, 111}) {}

// Returns false only when two points are set and the cursor is apart from both; the caller then
// draws its own shape from Points[0], Points[1] and the cursor. True means that the segment has
// been drawn or that there is nothing to draw. A cursor on either point gives the plain segment
// between the two.
bool TDrawingGraphTool::segmentBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                    TColor32 Color)
{
    if (GetPointCount() == 1)
        segment(Bitmap, Graph, Color, Points[0], Cursor);
    else if (GetPointCount() == 2 && (SameGraphPoint(Cursor, Points[0]) || SameGraphPoint(Cursor, Points[1])))
        segment(Bitmap, Graph, Color, Points[0], Points[1]);
    else
        return GetPointCount() != 2;
    return true;
}

void TTriangleGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                        TColor32 Color)
{
    // A false result guarantees two points, so both indexes are valid.
    if (!segmentBand(Bitmap, Graph, Cursor, Color))
        FillPolygon(Bitmap, Graph, {Points[0], Points[1], Cursor}, Color);
}

TRectangleGraphTool::TRectangleGraphTool() : TDrawingGraphTool(2, gokRectangle, {112, 113}) {}

void TRectangleGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                         TColor32 Color)
{
    if (GetPointCount() != 1)
        return;
    const TKivGraphPt &p = Points[0];
    // A rectangle without width or height shows as a segment. Otherwise the corners go round in
    // order: from (1, 1) to a cursor at (4, 3) they are (1, 1), (4, 1), (4, 3) and (1, 3).
    if (SameGraphCoordinate(p.X, Cursor.X) || SameGraphCoordinate(p.Y, Cursor.Y))
        segment(Bitmap, Graph, Color, p, Cursor);
    else
        FillPolygon(Bitmap, Graph, {p, GraphPt(Cursor.X, p.Y), Cursor, GraphPt(p.X, Cursor.Y)}, Color);
}

TCurve3GraphTool::TCurve3GraphTool() : TDrawingGraphTool(3, gokCurve3, {114, 115, 116}) {}

void TCurve3GraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                      TColor32 Color)
{
    if (!segmentBand(Bitmap, Graph, Cursor, Color))
        DrawCurve3(Bitmap, Graph, {Points[0], Points[1], Cursor}, kPreviewWidth, grSolid, Color);
}

TCurve4GraphTool::TCurve4GraphTool() : TDrawingGraphTool(4, gokCurveX, {117, 118, 119, 120}) {}

void TCurve4GraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                      TColor32 Color)
{
    if (GetPointCount() < 1)
        return;
    TKivGraphPtArray pts = Points;
    pts.push_back(Cursor);
    // The spline appears once three points are set and the cursor is the fourth. While the cursor
    // has the same X as the last point, the polyline is shown instead.
    if (GetPointCount() == 3 && !SameGraphCoordinate(Cursor.X, Points.back().X))
        DrawSplineCurve(Bitmap, Graph, pts, kPreviewWidth, grSolid, Color);
    else
        DrawPolyline(Bitmap, Graph, pts, kPreviewWidth, grSolid, Color);
}

TTextGraphTool::TTextGraphTool() : TDrawingGraphTool(1, gokText, {121}) {}

TRegionGraphTool::TRegionGraphTool() : TDrawingGraphTool(1, gokRegion, {122}) {}

// Replaces the base preview altogether: a bucket in the fill colour follows the cursor, with no
// clipping to the plot area and no marks.
void TRegionGraphTool::DrawPreview(Bitmap32 &Bitmap, double X, double Y)
{
    if (!Manager)
        return;
    const TKivCustomGraph &g = Manager->Graph();
    const TColor32 fill = Manager->GetPreviewColor();
    DrawPaintBucket(Bitmap, g.AxisX().ValueToPixel(X), g.AxisY().ValueToPixel(Y), fill, true, fill);
}

TPolygonGraphTool::TPolygonGraphTool() : TDrawingGraphTool(3, gokPolygon, {123, 124, 125}) {}

void TPolygonGraphTool::AddClick(bool &Done, double X, double Y)
{
    Done = false;
    // The first three clicks just add corners, even on the same spot; closing is tested from the
    // fourth on.
    if (GetPointCount() < 3 || !Manager) {
        AddPoint(GraphPt(X, Y));
        return;
    }
    // Closed by a click within 7 pixels of the first point.
    const TKivCustomGraph &g = Manager->Graph();
    // The closing click is not stored, so the first corner is not doubled. A click 7 pixels away
    // closes the polygon, one 8 pixels away adds a corner.
    if (PixelDistance(&g, Points[0].X, Points[0].Y, g.AxisX().ValueToPixel(X), g.AxisY().ValueToPixel(Y)) < 8)
        Done = true;
    else
        AddPoint(GraphPt(X, Y));
}

IEditableGraphObject *TPolygonGraphTool::CreateObject()
{
    // Goes round the base class's exact count, since a polygon may have more corners than FNeeded.
    return buildObject();
}

QString TPolygonGraphTool::GetInstructionText()
{
    if (!Manager)
        return QString();
    // From three points on, the prompt tells of a state that lasts for any number of clicks, so it
    // has one fixed code.
    return GetPointCount() >= 3 ? Manager->Factory().GetInstructionText(126) : TDrawingGraphTool::GetInstructionText();
}

// Escape finishes the polygon as it stands, given at least three points. With fewer the key is
// left untouched for others to handle.
void TPolygonGraphTool::KeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_Escape || GetPointCount() <= 2 || !Manager)
        return;
    // The key is the polygon's: it goes no further (a window would close
    // on it).
    Key = 0;
    if (IEditableGraphObject *obj = CreateObject())
        Manager->finishObject(obj, false);
}

void TPolygonGraphTool::drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                       TColor32 Color)
{
    if (GetPointCount() < 1)
        return;
    TKivGraphPtArray pts = Points;
    pts.push_back(Cursor);
    DrawPolyline(Bitmap, Graph, pts, kPreviewWidth, grSolid, Color);
}

// ---- Selection

TSelectionTool::~TSelectionTool()
{
    // The handles' callbacks and the removal listener both hold this tool, so both must go before
    // it does.
    freeHandles();
    if (Manager && FListener)
        Manager->Graph().RemoveRemovalListener(FListener);
}

// The old listener is removed while Manager still names the graph it was added to; the base call
// then changes Manager. An FListener of 0 means none is registered.
void TSelectionTool::SetManager(TGraphManager *Value)
{
    if (Manager && FListener)
        Manager->Graph().RemoveRemovalListener(FListener);
    FListener = 0;
    TAbstractGraphTool::SetManager(Value);
    if (Manager)
        FListener = Manager->Graph().AddRemovalListener([this](TKivGraphPart *Part) { partRemoved(Part); });
}

void TSelectionTool::partRemoved(TKivGraphPart *Part)
{
    // The object or the handles freed elsewhere: nothing keeps them.
    if (Part == FSelectedPart) {
        // The selection is cleared before the handles are freed, so anything called meanwhile sees
        // no object that is going away.
        FSelected = nullptr;
        FSelectedPart = nullptr;
        freeHandles();
    } else if (Part == FHandles) {
        // The graph is already removing the group, so the pointer is only forgotten, not freed
        // again.
        FHandles = nullptr;
    }
}

void TSelectionTool::freeHandles()
{
    TKivBlobGroup *handles = FHandles;
    // Cleared before FreePart, so a removal notice for the group matches nothing in partRemoved.
    FHandles = nullptr;
    // A graph going down frees them itself.
    if (handles && Manager && !Manager->Graph().Destroying())
        Manager->Graph().FreePart(handles);
}

// Tells nobody of the change; SelectObject does that after calling it.
void TSelectionTool::dropSelection()
{
    FSelected = nullptr;
    FSelectedPart = nullptr;
    freeHandles();
}

// The limit on the object's point count keeps the label's blob, which comes after the handles,
// from being taken for a handle.
TGraphHandle *TSelectionTool::handle(int Index) const
{
    if (!FHandles || !FSelected || Index < 0 || Index >= FSelected->GetPointCount() ||
        Index >= FHandles->GetMemberCount())
        return nullptr;
    return dynamic_cast<TGraphHandle *>(FHandles->GetMember(Index));
}

TGraphLabelBlob *TSelectionTool::labelBlob() const
{
    if (!FHandles || FHandles->GetMemberCount() == 0)
        return nullptr;
    // Relies on SelectObject adding the label's blob last. Without a label the last member is an
    // ordinary handle and the cast gives null.
    return dynamic_cast<TGraphLabelBlob *>(FHandles->GetMember(FHandles->GetMemberCount() - 1));
}

// Done stays false because selecting never completes an object. The first click on an object
// selects it and a second one starts editing it; a click on empty space drops the selection.
void TSelectionTool::AddClick(bool &Done, double X, double Y)
{
    Done = false;
    if (!Manager)
        return;
    IEditableGraphObject *obj = Manager->FindObjectAt(X, Y);
    if (obj)
        obj->ChooseLabel(Manager, X, Y);
    // A label cannot be selected, so after its popup has opened SelectObject drops the current
    // selection.
    if (obj && obj == FSelected)
        Manager->BeginEditObject(obj);
    else
        SelectObject(obj);
}

void TSelectionTool::SelectObject(IEditableGraphObject *Obj)
{
    if (!Manager)
        return;
    TKivCustomGraph &g = Manager->Graph();
    // Selecting the object that is already selected keeps its handles and only sends the notice at
    // the end.
    if (!Obj) {
        dropSelection();
    } else if (Obj != FSelected) {
        if (!Obj->CanSelect()) {
            dropSelection();
            Manager->ClearPosition();
        } else {
            FSelected = Obj;
            FSelectedPart = Obj->GetComponent();
            KeyMoving = false;
            freeHandles();
            FHandles = g.AddPart(std::make_unique<TKivBlobGroup>());
            FHandles->OnDraw = [this](TKivBlobGroup &, Bitmap32 &Bitmap) { drawHighlight(Bitmap); };
            // Holds back redraws while the handles are made and placed; switched on again once the
            // group is complete.
            FHandles->DisableRedraw = true;
            const int kind = Obj->GetKind();
            for (int i = 0; i < Obj->GetPointCount(); ++i) {
                TGraphHandle *h = Manager->Factory().CreateHandle(*FHandles, kind);
                if (!h)
                    continue;
                h->OnFocusGained = [this](TKivGraphBlob &B) { Manager->SetPosition(B.LocationX(), B.LocationY()); };
                h->OnFocusLost = [this](TKivGraphBlob &) { Manager->ClearPosition(); };
                // A point that cannot be evaluated leaves its handle at the default place, and the
                // object can still be selected.
                try {
                    const TKivGraphPt p = Obj->GetPoint(i).GetPoint();
                    // Snapping is off while the handle is placed, so it sits on the exact point
                    // and not on the nearest step. The manager's intervals are set further down.
                    h->SetSnapIntervalX(0);
                    h->SetSnapIntervalY(0);
                    h->SetLocationX(p.X);
                    h->SetLocationY(p.Y);
                } catch (const std::exception &) {
                }
                // Connected only after the handle is in place, so that placing it is not taken for
                // a move of the object.
                h->OnMoved = [this](TKivGraphBlob &B, double &X, double &Y, TKivGraphBlobState State) {
                    handleMoved(B, X, Y, State);
                };
                h->SetVisible(true);
                // handleMoved uses the tag as the index of the object's point.
                h->Tag = i;
                h->SetSnapIntervalX(Manager->GetSnapIntervalX());
                h->SetSnapIntervalY(Manager->GetSnapIntervalY());
                h->SnapToTicks = true;
                h->CanMove = Obj->GetMovable();
            }
            // A single handle gets the focus at once and its position is shown. The count is
            // tested because the factory may have made no handle.
            if (Obj->GetPointCount() == 1 && FHandles->GetMemberCount() > 0) {
                TKivGraphBlob *only = FHandles->GetMember(0);
                only->SetFocused(true);
                Manager->SetPosition(only->LocationX(), only->LocationY());
            } else {
                Manager->ClearPosition();
            }
            // Added last, as labelBlob() expects, and after member 0 has been used as the only
            // point handle.
            if (TGraphObjectLabel *label = Obj->GetLabel()) {
                auto *factory = dynamic_cast<TGraphObjectFactory *>(&Manager->Factory());
                // A factory of another type cannot make label blobs, so a plain one is used.
                TGraphLabelBlob *lb = factory ? factory->CreateLabelBlob(*FHandles, label)
                                              : FHandles->AddChild(std::make_unique<TGraphLabelBlob>(label));
                try {
                    const TKivGraphPt p = label->GetPoint(0).GetPoint();
                    lb->SetLocationX(p.X);
                    lb->SetLocationY(p.Y);
                } catch (const std::exception &) {
                }
                lb->OnMoved = [this](TKivGraphBlob &B, double &X, double &Y, TKivGraphBlobState State) {
                    labelMoved(B, X, Y, State);
                };
                lb->SetVisible(true);
                // The label's blob stands for no point of the object, hence a tag outside the
                // index range.
                lb->Tag = -1;
                lb->SnapToTicks = false;
                lb->CanMove = true;
            }
            FHandles->DisableRedraw = false;
        }
    }
    if (Manager->OnSelectionChanged)
        Manager->OnSelectionChanged(*Manager);
}

QString TSelectionTool::GetInstructionText()
{
    if (!Manager)
        return QString();
    if (!FSelected)
        return Manager->Factory().GetInstructionText(108);
    if (FSelected->GetKind() == gokText)
        return QStringLiteral("Click on the current text, enter new text, and press ENTER.");
    return QStringLiteral("An object is selected.  Delete it, change style, or move it with keyboard arrow keys or by "
                          "dragging.");
}

// Draws the object from where the handles are now and not from its stored points, so it follows a
// drag that is not yet written.
void TSelectionTool::drawHighlight(Bitmap32 &Bitmap)
{
    if (!FSelected || !Manager)
        return;
    TKivCustomGraph &g = Manager->Graph();
    TKivGraphPtArray pts;
    for (int i = 0; i < FSelected->GetPointCount(); ++i)
        if (TGraphHandle *h = handle(i))
            pts.push_back(GraphPt(h->LocationX(), h->LocationY()));
    Bitmap32 work(Bitmap.Width(), Bitmap.Height());
    work.SetMetrics(&g.Metrics());
    // The highlight is drawn on a transparent layer of its own, which allows it to be cut to an
    // area and blended over the graph.
    work.Clear(clTransparentWhite32);
    FSelected->DrawPreview(work, pts, Manager->GetPreviewColor());
    auto *plot = dynamic_cast<TKivGraphCustomPlot *>(FSelectedPart);
    QRect area(0, 0, Bitmap.Width(), Bitmap.Height());
    // Only a plot that asks for no clipping may show its highlight outside the plot area.
    if (!plot || !plot->NoClip()) {
        const TRect &p = g.PlotRect;
        area = QRect(QPoint(p.Left, p.Top), QPoint(p.Right, p.Bottom));
    }
    work.SetDrawMode(TDrawMode::dmBlend);
    work.DrawTo(Bitmap, area, area);
}

// X and Y are the proposed place and may be changed here, while the handle's own location is still
// the old one. The differences taken below depend on that.
void TSelectionTool::handleMoved(TKivGraphBlob &Handle, double &X, double &Y, TKivGraphBlobState State)
{
    if (!FSelected || !Manager)
        return;
    // Any move that does not come from the keys ends the key mode begun in keyMove.
    if (KeyMoving && State != bsKeys)
        KeyMoving = false;
    const int index = Handle.Tag;
    FSelected->AdjustPoint(index, X, Y);
    if (index == FSelected->GetCenterIndex()) {
        if (TGraphHandle *rim = handle(1); rim && rim != &Handle) {
            // Moving the centre takes the rim along, and the centre then advances only as far as
            // the rim really got, which keeps the radius. With the centre going from 2 to 5 and
            // the rim at 8 with a limit of 10, the rim gains 2 and the centre ends at 4.
            const double dx = X - Handle.LocationX(), dy = Y - Handle.LocationY();
            const double oldX = rim->LocationX(), oldY = rim->LocationY();
            rim->MoveTo(State, oldX + dx, oldY + dy);
            X = Handle.LocationX() + (rim->LocationX() - oldX);
            Y = Handle.LocationY() + (rim->LocationY() - oldY);
        }
    }
    // The object changes only on release or by keys; during a drag the handles alone carry the new
    // place.
    if ((State == bsReleased || State == bsKeys) && FSelected->GetMovable()) {
        IEditableGraphObject *obj = FSelected;
        obj->SetPoint(index, X, Y);
        Manager->Graph().Changed();
        if (Manager->OnObjectMoved)
            Manager->OnObjectMoved(*Manager);
    }
    // The notices above may have led to the selection being dropped, so FSelected is tested again.
    TGraphObjectLabel *label = FSelected ? FSelected->GetLabel() : nullptr;
    // The label follows the point it refers to. With keys it does not, because keyMove moves the
    // label's blob itself and it would go twice as far.
    if (label && !KeyMoving && index == label->RefPoint &&
        (State == bsDragged || State == bsTracking || State == bsKeys)) {
        // The bsTracking state makes labelMoved store the new place and stop there, without
        // choosing a new reference point.
        if (TGraphLabelBlob *lb = labelBlob())
            lb->MoveTo(bsTracking, lb->LocationX() + X - Handle.LocationX(), lb->LocationY() + Y - Handle.LocationY());
    }
    if (Handle.GetFocused())
        Manager->SetPosition(X, Y);
}

void TSelectionTool::labelMoved(TKivGraphBlob &Blob, double &X, double &Y, TKivGraphBlobState State)
{
    auto *lb = dynamic_cast<TGraphLabelBlob *>(&Blob);
    TGraphObjectLabel *label = lb ? lb->Label() : nullptr;
    if (!label || !Manager)
        return;
    // The anchor follows every move, so the label itself is seen moving. Only a bsDragged move
    // goes on to tie it anew.
    label->SetPoint(0, X, Y);
    if (State != bsDragged)
        return;
    if (TAbstractGraphObject *owner = label->OwnerObject()) {
        TKivCustomGraph &g = Manager->Graph();
        // Finds the owner's point nearest in pixels, so axis scales do not distort the choice. On
        // equal distances the lower index stays, and points that cannot be evaluated are passed
        // over.
        int best = -1, bestDistance = 0;
        for (int i = 0; i < owner->GetPointCount(); ++i) {
            try {
                const TKivGraphPt p = owner->GetPoint(i).GetPoint();
                // Point 0 is measured from the label's anchor, the others from the frame centre
                // that the last leader line stored.
                const double fromX = i == 0 ? X : label->CenterX, fromY = i == 0 ? Y : label->CenterY;
                const int d = PixelDistance(&g, p.X, p.Y, g.AxisX().ValueToPixel(fromX), g.AxisY().ValueToPixel(fromY));
                if (best < 0 || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            } catch (const std::exception &) {
            }
        }
        if (best >= 0) {
            const TKivGraphPt r = owner->GetPoint(best).GetPoint();
            label->RefPoint = best;
            // The offset is kept from the chosen point: a label at (5, 7) tied to a point at (2,
            // 3) gets 3 and 4.
            label->DX = X - r.X;
            label->DY = Y - r.Y;
        }
    }
    // From here on the label may draw a leader line to its owner.
    label->PositionSet = true;
    Manager->Graph().Changed();
}

// DX and DY count from the object's stored points, which stay put until EndDrag, so pass the whole
// distance since the drag began. For a point at 2, calls with 1 and then 3 leave the handle at 5,
// not 6.
void TSelectionTool::DragBy(double DX, double DY)
{
    if (!FSelected || !FHandles)
        return;
    // Leaves out the label's blob, which handleMoved brings along with its reference point.
    const int n = std::min(FSelected->GetPointCount(), FHandles->GetMemberCount());
    std::vector<TKivGraphPt> saved;
    for (int i = 0; i < n; ++i)
        saved.push_back(GraphPt(FHandles->GetMember(i)->LocationX(), FHandles->GetMember(i)->LocationY()));
    FHandles->DisableRedraw = true;
    bool moved = false;
    // One axis at a time: when any handle is held at a limit, none moves along it.
    for (int axis = 0; axis < 2; ++axis) {
        bool stuck = false;
        for (int i = 0; i < n; ++i) {
            TKivGraphBlob *h = FHandles->GetMember(i);
            TKivGraphPt p;
            try {
                p = FSelected->GetPoint(i).GetPoint();
            } catch (const std::exception &) {
                // A point that cannot be read has no target, so it blocks this axis for all
                // handles.
                stuck = true;
                continue;
            }
            if (axis == 0)
                h->MoveTo(bsTracking, p.X + DX, h->LocationY());
            else
                h->MoveTo(bsTracking, h->LocationX(), p.Y + DY);
            const double now = axis == 0 ? h->LocationX() : h->LocationY();
            const double before = axis == 0 ? saved[std::size_t(i)].X : saved[std::size_t(i)].Y;
            const double wanted = axis == 0 ? p.X + DX : p.Y + DY;
            // Stuck means that the handle was asked to move and stayed. Saved at 10 and wanted at
            // 12 but still at 10 counts; wanted at 10 does not.
            if (SameGraphCoordinate(now, before) && !SameGraphCoordinate(wanted, before))
                stuck = true;
        }
        for (int i = 0; i < n; ++i) {
            TKivGraphBlob *h = FHandles->GetMember(i);
            const double now = axis == 0 ? h->LocationX() : h->LocationY();
            const double before = axis == 0 ? saved[std::size_t(i)].X : saved[std::size_t(i)].Y;
            // One stuck handle sends all of them back along this axis, so the object keeps its
            // shape and can still slide along the other axis.
            if (stuck) {
                if (axis == 0)
                    h->MoveTo(bsTracking, before, h->LocationY());
                else
                    h->MoveTo(bsTracking, h->LocationX(), before);
            } else if (!SameGraphCoordinate(now, before)) {
                moved = true;
            }
        }
    }
    FHandles->DisableRedraw = false;
    // Redraws once for the whole step, and only if some handle ended up elsewhere.
    if (moved) {
        FHandles->Redraw();
        Manager->Graph().update();
    }
}

// Writes the places reached through DragBy into the object. Until then the drag exists only in the
// handles.
void TSelectionTool::EndDrag()
{
    if (!FSelected || !FHandles || FHandles->GetMemberCount() < FSelected->GetPointCount())
        return;
    IEditableGraphObject *obj = FSelected;
    for (int i = 0; i < obj->GetPointCount(); ++i) {
        TKivGraphBlob *h = FHandles->GetMember(i);
        obj->SetPoint(i, h->LocationX(), h->LocationY());
    }
    Manager->Graph().Changed();
}

// Moves every member by one key step, the label's blob included, and takes the step back for all
// if any of them did not move.
void TSelectionTool::keyMove(int DX, int DY)
{
    if (!FSelected || !FHandles || !FSelected->GetMovable())
        return;
    // Tells handleMoved not to pull the label along as well.
    KeyMoving = true;
    std::vector<TKivGraphPt> saved;
    const int n = FHandles->GetMemberCount();
    for (int i = 0; i < n; ++i)
        saved.push_back(GraphPt(FHandles->GetMember(i)->LocationX(), FHandles->GetMember(i)->LocationY()));
    // Each key move writes to the object and sends notices, which may drop the selection and its
    // handles, so the group is tested on every round.
    for (int i = 0; i < n && FHandles; ++i)
        FHandles->GetMember(i)->MoveByKeys(DX, DY);
    if (!FHandles)
        return;
    bool blocked = false;
    for (int i = 0; i < n; ++i)
        blocked = blocked || SameGraphPoint(GraphPt(FHandles->GetMember(i)->LocationX(), FHandles->GetMember(i)->LocationY()),
                                       saved[std::size_t(i)]);
    // Moving back with bsKeys also writes the saved places into the object, since handleMoved
    // stores points in that state.
    if (blocked)
        for (int i = 0; i < n && FHandles; ++i)
            FHandles->GetMember(i)->MoveTo(bsKeys, saved[std::size_t(i)].X, saved[std::size_t(i)].Y);
}

void TSelectionTool::KeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (!Manager)
        return;
    if (Key == Qt::Key_Delete) {
        // This may free the tool, so nothing of it may be touched afterwards.
        DeleteSelected();
        return;
    }
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    // With a focused blob the arrow keys are not handled here. Without one they move the whole
    // object, with Up as plus one because graph values grow upwards.
    if (!Manager->Graph().FocusedBlob()) {
        if (enter && !Manager->IgnoreEnter)
            SelectObject(nullptr);
        switch (Key) {
        case Qt::Key_Left: keyMove(-1, 0); break;
        case Qt::Key_Up: keyMove(0, 1); break;
        case Qt::Key_Right: keyMove(1, 0); break;
        case Qt::Key_Down: keyMove(0, -1); break;
        default: break;
        }
    } else if (enter && !Manager->IgnoreEnter) {
        // Dropping and selecting the object again builds fresh handles at its stored points. The
        // pointer is kept because SelectObject(nullptr) clears FSelected.
        IEditableGraphObject *obj = FSelected;
        SelectObject(nullptr);
        if (obj)
            SelectObject(obj);
    }
}

void TSelectionTool::DeleteSelected()
{
    if (!Manager)
        return;
    // A local copy, because the last step can free this tool and its members with it.
    TGraphManager *manager = Manager;
    if (FSelected && FHandles) {
        freeHandles();
        // Taken before the object is freed, when it can still be found.
        const int index = manager->IndexOfObject(FSelected);
        TKivGraphPart *part = FSelectedPart;
        // Cleared before FreePart, so the removal listener finds no match and does nothing.
        FSelected = nullptr;
        FSelectedPart = nullptr;
        manager->Graph().FreePart(part);
        // Selects the object that moved into the gap, or the new last one. Of four objects,
        // deleting index 1 selects index 1 and deleting index 3 selects index 2; with none left
        // the result is -1.
        const int next = std::min(index, manager->GetObjectCount() - 1);
        if (next >= 0)
            SelectObject(manager->GetObject(next));
        if (manager->OnChange)
            manager->OnChange(*manager);
        // If no object was left to select, SelectObject did not run, so the end of the selection
        // is announced here.
        if (!FSelected && manager->OnSelectionChanged)
            manager->OnSelectionChanged(*manager);
    }
    // Nothing left to select: no tool. This frees the tool: nothing after it.
    if (manager->GetObjectCount() == 0 && manager->ToolIndex() == 1)
        manager->SetTool(0);
}

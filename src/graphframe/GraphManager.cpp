/*
 * Routes the input of one graph to the current tool and finishes the objects that tool builds.
 * Presses of the cursor blob feed points to the tool until it reports done; the new object is then
 * coloured, labelled and selected, which replaces the tool that built it. Clicks, moves and
 * releases on the graph itself serve selecting and dragging, with the press position, the pressed
 * object and the drag flag carried from one event to the next. Drawn objects are looked up in the
 * graph's part list on each call, so an index holds only until that list changes.
 */
#include "graphframe/GraphManager.h"

#include "graphframe/GraphObjectKinds.h"
#include "graphframe/KivCustomGraph.h"
#include "utils/KivStrUtils.h"

#include <cmath>

namespace {

// Bit number Kind of the mask decides: a mask of 5 holds kinds 0 and 2. The range is tested first
// because shifting by a negative count is undefined.
bool inKinds(std::uint16_t Kinds, int Kind)
{
    return Kind >= 0 && Kind <= 15 && ((Kinds >> Kind) & 1) != 0;
}

// The tool that gets its clicks from GraphClicked; the cursor blob is hidden while it is current.
constexpr int kSelectionTool = 1;
constexpr int kRegionTool = 14;

} // namespace

TGraphManager::TGraphManager(TKivCustomGraph &Graph, TAbstractGraphFactory &Factory)
    : FGraph(Graph), FGraphAlive(&Graph), FFactory(Factory)
{
    FGraph.SetClipFunctions(true);
    FCursor = FFactory.CreateCursor(FGraph);
    if (FCursor) {
        FCursor->SetVisible(false);
        FCursor->OnMoved = [this](TKivGraphBlob &, double &X, double &Y, TKivGraphBlobState State) {
            CursorMoved(X, Y, State);
        };
        FCursor->OnDrawMark = [this](TKivGraphBlob &, Bitmap32 &Bitmap, double X, double Y) {
            if (FTool)
                FTool->DrawPreview(Bitmap, X, Y);
        };
        FCursor->SetFocused(true);
    }
    FGraph.OnGraphClick = [this](TKivCustomGraph &, double X, double Y) { GraphClicked(X, Y); };
    FGraph.OnGraphMouseMove = [this](TKivCustomGraph &, Qt::MouseButtons Buttons, Qt::KeyboardModifiers, double X,
                                     double Y) { GraphMouseMoved(Buttons, X, Y); };
    FGraph.OnMouseUp = [this](TKivCustomGraph &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { GraphMouseUp(); };
    FGraph.OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers Shift) { GraphKeyDown(Key, Shift); };
    ApplySnapMode();
}

TGraphManager::~TGraphManager()
{
    // The graph owns the cursor too, so once the graph is gone neither FGraph nor FCursor may be
    // touched. The handlers below capture this and must come off while the graph lives on.
    if (!FGraphAlive)
        return;
    FTool.reset();
    FGraph.OnGraphClick = nullptr;
    FGraph.OnGraphMouseMove = nullptr;
    FGraph.OnMouseUp = nullptr;
    FGraph.OnKeyDown = nullptr;
    if (FCursor) {
        FCursor->OnMoved = nullptr;
        FCursor->OnDrawMark = nullptr;
    }
}

// Hands the snap setting to the cursor as it stands now. The mode, the custom intervals and the
// axis ranges are only read here, so a change to one of them needs another call.
void TGraphManager::ApplySnapMode()
{
    if (!FCursor)
        return;
    switch (SnapMode) {
    case 0:
    case 2:
        FCursor->SetSnapIntervalX(GetSnapIntervalX());
        FCursor->SetSnapIntervalY(GetSnapIntervalY());
        break;
    case 1:
        FCursor->SetSnapIntervalX(0);
        FCursor->SetSnapIntervalY(0);
        FCursor->SnapToTicks = true;
        break;
    default: break;
    }
}

void TGraphManager::SetTool(int Index)
{
    // A skip asked for under the old tool must not swallow the first press of the new one; whoever
    // wants one sets the flag after SetTool.
    SkipNextPress = false;
    // Has to run while the old tool is still there, since the edited object is found through that
    // tool's selection.
    EndEditObject();
    // An index without a tool leaves FTool null but still becomes FToolIndex, which is why FTool
    // is tested before each use.
    std::unique_ptr<TAbstractGraphTool> tool = FFactory.CreateTool(Index);
    FTool.reset();
    FToolIndex = Index;
    if (tool) {
        FTool = std::move(tool);
        FTool->SetManager(this);
    }
    if (FCursor) {
        if (FTool && Index != kSelectionTool) {
            FCursor->SetVisible(true);
            FCursor->SetHideMark(false);
            FCursor->SetFocused(true);
            FCursor->ShowCursor = false;
            // This tool keeps the visible cursor blob, and with it the presses, but shows no mark.
            if (Index == kRegionTool)
                FCursor->SetHideMark(true);
        } else {
            FCursor->SetVisible(false);
        }
    }
    if (OnToolChanged)
        OnToolChanged(*this);
    ClearPosition();
    if (OnChange)
        OnChange(*this);
}

void TGraphManager::SetPosition(double X, double Y)
{
    FPositionText = std::isnan(X) || std::isnan(Y) ? QString()
                                                   : QStringLiteral("(%1,%2)").arg(FormatSignificant(3, X),
                                                                                   FormatSignificant(3, Y));
    if (OnCursorMoved)
        OnCursorMoved(*this);
}

void TGraphManager::ClearPosition()
{
    FPositionText.clear();
    if (OnCursorMoved)
        OnCursorMoved(*this);
}

void TGraphManager::CursorMoved(double &X, double &Y, TKivGraphBlobState State)
{
    if (State == bsPressed) {
        // The flag is used up by this press even when there is no tool or the manager is
        // read-only.
        if (SkipNextPress) {
            SkipNextPress = false;
        } else if (FTool && !ReadOnly) {
            // A second press on the last point, as in a double click, adds nothing. The count
            // comes first because back() of an empty list is undefined.
            const bool repeated = FTool->GetPointCount() > 0 &&
                                  SameGraphCoordinate(FTool->Points.back().X, X) && SameGraphCoordinate(FTool->Points.back().Y, Y);
            if (!repeated) {
                bool done = false;
                FTool->AddClick(done, X, Y);
                if (done) {
                    // Without an object the tool simply stays current. With one, finishObject has
                    // replaced FTool by the time it returns.
                    if (IEditableGraphObject *obj = FTool->CreateObject())
                        finishObject(obj, true);
                }
                if (OnChange)
                    OnChange(*this);
            }
        }
    }
    // Tested after the press: finishing an object hides the cursor, and the readout then stays
    // cleared.
    if (FCursor && FCursor->Visible())
        SetPosition(X, Y);
}

// Obj must not be null. The selection comes last because it goes through SetTool, which destroys
// the current tool; a tool that calls this must not use its own members afterwards.
void TGraphManager::finishObject(IEditableGraphObject *Obj, bool ClickPath)
{
    Obj->SetColor(GetObjectColor(Obj));
    const int kind = Obj->GetKind();
    if (ClickPath) {
        if (inKinds(PointMarkerKinds, kind))
            Obj->SetShowPoints(true);
        if (auto *point = dynamic_cast<TGraphPointObject *>(Obj); point && HidePointValues)
            point->SetDrawValues(false);
    }
    if (inKinds(LabelKinds, kind))
        CreateObjectLabel(Obj);
    SelectObject(Obj);
}

void TGraphManager::GraphClicked(double X, double Y)
{
    PressX = X;
    PressY = Y;
    LastPixelX = FGraph.AxisX().ValueToPixel(X);
    LastPixelY = FGraph.AxisY().ValueToPixel(Y);
    // Ends the edit before the click can change the selection, or EndEdit would go to the newly
    // selected object.
    EndEditObject();
    if (!ReadOnly && FTool && FToolIndex == kSelectionTool) {
        bool done = false;
        FTool->AddClick(done, X, Y);
        if (OnChange)
            OnChange(*this);
    }
    // Read after the tool has handled the click, so a drag moves the object this press selected
    // and not the one before it.
    PressObject = GetSelectedObject();
    if (OnGraphClick)
        OnGraphClick(FGraph, X, Y);
}

void TGraphManager::GraphMouseMoved(Qt::MouseButtons Buttons, double X, double Y)
{
    if (!(Buttons & Qt::LeftButton) || Editing || ReadOnly || !FTool)
        return;
    IEditableGraphObject *selected = GetSelectedObject();
    if (!selected || selected != PressObject || !selected->GetMovable())
        return;
    // Moves within the same pixel are dropped, so a slight tremble during a click does not count
    // as a drag.
    const int px = FGraph.AxisX().ValueToPixel(X), py = FGraph.AxisY().ValueToPixel(Y);
    if (px == LastPixelX && py == LastPixelY)
        return;
    Dragged = true;
    LastPixelX = px;
    LastPixelY = py;
    // The offset counts from the press, not from the last move: pressed at 2 and moved to 3 and
    // then 5, the tool gets 1 and then 3.
    FTool->DragBy(X - PressX, Y - PressY);
}

void TGraphManager::GraphMouseUp()
{
    PressObject = nullptr;
    if (FTool && Dragged) {
        FTool->EndDrag();
        if (OnObjectMoved)
            OnObjectMoved(*this);
    }
    // Cleared after the calls above, so the tool and OnObjectMoved still see the drag flag set.
    Dragged = false;
}

void TGraphManager::GraphKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (FTool)
        FTool->KeyDown(Key, Shift);
}

// Installs a fresh selection tool even if one is current, which drops the old selection. OnChange
// fires in SetTool and again here, once the new selection stands.
void TGraphManager::SelectObject(IEditableGraphObject *Obj)
{
    SetTool(kSelectionTool);
    if (FTool && Obj)
        FTool->SelectObject(Obj);
    if (OnChange)
        OnChange(*this);
}

void TGraphManager::DeleteSelected()
{
    if (!FTool)
        return;
    // The edited object must still exist when its EndEdit is called.
    EndEditObject();
    FTool->DeleteSelected();
}

bool TGraphManager::isDrawnObject(TKivGraphPart *Part) const
{
    return Part && Part->Tag < 0 && AsGraphObject(Part);
}

void TGraphManager::ClearObjects()
{
    EndEditObject();
    // Drops the tool, and the selection it holds, before the objects are freed.
    SetTool(0);
    // An object takes its label along, wherever that stands in the list:
    // look again from the start after each one.
    for (;;) {
        TKivGraphPart *found = nullptr;
        for (int i = 0; i < FGraph.GetPartCount() && !found; ++i)
            if (isDrawnObject(FGraph.GetPart(i)))
                found = FGraph.GetPart(i);
        if (!found)
            break;
        FGraph.FreePart(found);
    }
    if (OnSelectionChanged)
        OnSelectionChanged(*this);
}

int TGraphManager::GetObjectCount() const
{
    int n = 0;
    for (int i = 0; i < FGraph.GetPartCount(); ++i)
        n += isDrawnObject(FGraph.GetPart(i));
    return n;
}

IEditableGraphObject *TGraphManager::GetObject(int Index) const
{
    if (Index < 0)
        return nullptr;
    for (int i = 0; i < FGraph.GetPartCount(); ++i) {
        TKivGraphPart *part = FGraph.GetPart(i);
        // The index counts down on drawn objects only: with one other part followed by two drawn
        // ones, index 1 gives the third part.
        if (isDrawnObject(part) && Index-- == 0)
            return AsGraphObject(part);
    }
    return nullptr;
}

int TGraphManager::IndexOfObject(IEditableGraphObject *Obj) const
{
    for (int i = 0, n = GetObjectCount(); i < n; ++i)
        if (GetObject(i) == Obj)
            return i;
    return -1;
}

IEditableGraphObject *TGraphManager::FindObjectAt(double X, double Y) const
{
    IEditableGraphObject *result = nullptr;
    int best = 30000;
    for (int i = 0, n = GetObjectCount(); i < n; ++i) {
        IEditableGraphObject *obj = GetObject(i);
        const int d = obj->DistanceTo(X, Y);
        if (d < 0 || d > HitTolerance)
            continue;
        // A best of 0 cannot be beaten by a later distance, so a point at 5 pixels wins over a
        // line at 1. Of several points in reach the last one wins; among other objects a tie keeps
        // the earlier.
        if (obj->GetPointCount() == 1) {
            result = obj;
            best = 0;
        } else if (d < best) {
            result = obj;
            best = d;
        }
    }
    return result;
}

IEditableGraphObject *TGraphManager::GetSelectedObject() const
{
    return FTool ? FTool->GetSelected() : nullptr;
}

QString TGraphManager::GetInstructionText() const
{
    return FTool ? FTool->GetInstructionText() : FFactory.GetInstructionText(100);
}

double TGraphManager::GetSnapIntervalX() const
{
    const TKivGraphAxis &axis = FGraph.AxisX();
    // Mode 1 passes 0, which SnapSpacing turns into no grid.
    return SnapSpacing(SnapMode == 0 ? axis.TickSpacing() : SnapMode == 2 ? SnapIntervalX : 0, axis.Minimum(),
                       axis.Maximum());
}

double TGraphManager::GetSnapIntervalY() const
{
    const TKivGraphAxis &axis = FGraph.AxisY();
    return SnapSpacing(SnapMode == 0 ? axis.TickSpacing() : SnapMode == 2 ? SnapIntervalY : 0, axis.Minimum(),
                       axis.Maximum());
}

double TGraphManager::SnapSpacing(double Interval, double Min, double Max)
{
    // Compared as a quotient: a spacing far below a pixel would otherwise
    // snap coordinates the student placed by whole pixels onto a grid no
    // one can see, and a range over it can overflow. One wider than half
    // the axis leaves a grid of its ends and perhaps one point between:
    // nearly every drawing, the right one too, would be pulled onto those.
    const double steps = std::abs(Max - Min) / std::abs(Interval);
    // On an axis from -10 to 10 an interval of 1 gives 20 steps and is kept, while 15 gives 1.33
    // and 0.000001 gives 20 million, so both become 0. The negated comparisons also reject a
    // quotient that is not a number. An axis of no length skips the lower limit.
    if (Interval == 0 || !std::isfinite(Interval) || !(steps <= MaxSnapSteps)
        || (Max != Min && !(steps >= MinSnapSteps)))
        return 0;
    return Interval;
}

void TGraphManager::BeginEditObject(IEditableGraphObject *Obj)
{
    if (!Obj)
        return;
    if (Obj != GetSelectedObject())
        SelectObject(Obj);
    // An object that refuses the edit leaves Editing unset, so EndEditObject will not call it.
    if (Obj->BeginEdit(this))
        Editing = true;
}

void TGraphManager::EndEditObject()
{
    if (!Editing)
        return;
    // Cleared first, so that a call back into EndEditObject from EndEdit returns at once.
    Editing = false;
    if (IEditableGraphObject *selected = GetSelectedObject())
        selected->EndEdit();
}

void TGraphManager::CreateObjectLabel(IEditableGraphObject *Obj)
{
    if (Obj)
        Obj->CreateLabel(this);
}

// Under the selection tool a selected point or arrow borrows the colour of a drawing tool; other
// kinds, or no selection, get the fixed colour at the end.
TColor32 TGraphManager::GetPreviewColor() const
{
    if (FToolIndex != kSelectionTool)
        return FFactory.GetToolColor(FToolIndex);
    if (IEditableGraphObject *selected = GetSelectedObject()) {
        const int kind = selected->GetKind();
        if (kind == gokPoint)
            return FFactory.GetToolColor(6);
        if (kind == gokArrowLine || kind == gokDblArrowLine)
            return FFactory.GetToolColor(11);
    }
    return Color32(255, 185, 40);
}

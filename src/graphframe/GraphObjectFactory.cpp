/*
 * Builds what a graph manager asks for by number: tools, drawn objects, drag handles, the cursor,
 * colours and instruction texts. New parts go at once to the graph, drawn part or blob group that
 * will own them, and the caller keeps only a plain pointer; tools are handed over as owned
 * pointers instead. A label blob sits in a blob group, which passes visibility, drawing and hit
 * tests on to its members. Tools and objects are numbered separately, so each method must be given
 * the number of the right series.
 */
#include "graphframe/GraphObjectFactory.h"

#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/GraphTools.h"
#include "graphframe/KivCustomGraph.h"

#include <cmath>

// ---- Blob group

TKivGraphBlob *TKivBlobGroup::GetMember(int Index) const
{
    // Gives null both for an index outside the children and for a child that is not a blob, so the
    // loops below test every result before using it.
    return Index >= 0 && Index < ChildCount() ? dynamic_cast<TKivGraphBlob *>(Child(Index)) : nullptr;
}

void TKivBlobGroup::SetVisible(bool Value)
{
    TKivGraphBlob::SetVisible(Value);
    // The member count covers all children, blobs or not, hence the null test on each.
    for (int i = 0; i < GetMemberCount(); ++i)
        if (TKivGraphBlob *m = GetMember(i))
            m->SetVisible(Value);
}

void TKivBlobGroup::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    if (OnDraw)
        OnDraw(*this, Bitmap);
    // Members come after OnDraw and so lie on top of what it paints. Hidden members are skipped
    // here, whatever the state of the group itself.
    for (int i = 0; i < GetMemberCount(); ++i)
        if (TKivGraphBlob *m = GetMember(i); m && m->Visible())
            m->Draw(Bitmap, MaskMode, MaskColor);
}

// Asks the visible members in child order and returns what the member reports, which may be a blob
// nested deeper. Where two members overlap, the earlier child takes the hit.
TKivGraphBlob *TKivBlobGroup::BlobAt(double X, double Y)
{
    for (int i = 0; i < GetMemberCount(); ++i)
        if (TKivGraphBlob *m = GetMember(i); m && m->Visible())
            if (TKivGraphBlob *hit = m->BlobAt(X, Y))
                return hit;
    return nullptr;
}

// ---- Label blob

TGraphLabelBlob::TGraphLabelBlob(TGraphObjectLabel *Label) : FLabel(Label)
{
    applySettings();
}

// Puts the blob back to its fixed look and behaviour. It runs at construction, on joining a graph
// and before each focus change is passed to the base class. The mouse tracking step needs a graph,
// so GraphAttached has to repeat the call made by the constructor.
void TGraphLabelBlob::applySettings()
{
    SetShowVertLine(false);
    SetShowHorzLine(false);
    StickyFocus = false;
    SetSize(2);
    if (GetGraph() && GetTracksMouse())
        SetTracksMouse(false);
}

void TGraphLabelBlob::GraphAttached()
{
    applySettings();
}

void TGraphLabelBlob::DoFocusGained()
{
    applySettings();
    TKivGraphShapeBlob::DoFocusGained();
}

void TGraphLabelBlob::DoFocusLost()
{
    applySettings();
    TKivGraphShapeBlob::DoFocusLost();
}

// Outlines the label's frame instead of drawing a mark at the centre passed in, which is ignored.
void TGraphLabelBlob::DrawShape(Bitmap32 &Bitmap, TFixedPoint)
{
    if (!FLabel)
        return;
    const QRect f = FLabel->FrameRect();
    const TColor32 grey = Color32(128, 128, 128);
    // The far edges come from left plus width because QRect::right() is one pixel less: a frame at
    // 10 that is 40 wide ends at 50 here, not at 49.
    const int l = f.left(), t = f.top(), r = f.left() + f.width(), b = f.top() + f.height();
    Bitmap.LineTS(l, t, r, t, grey, true);
    Bitmap.LineTS(r, t, r, b, grey, true);
    Bitmap.LineTS(r, b, l, b, grey, true);
    Bitmap.LineTS(l, b, l, t, grey, true);
}

// Takes graph units but compares in pixels, so the band keeps its thickness at any axis scale.
// With a frame from (10, 20) to (50, 40), the pixel (12, 30) hits a side, (30, 22) hits the top
// and (30, 30) hits nothing.
TKivGraphBlob *TGraphLabelBlob::BlobAt(double X, double Y)
{
    if (!FLabel || !GetGraph())
        return nullptr;
    // Normalizing turns a negative width or height around, since the tests below need left before
    // right and top before bottom.
    QRect f = FLabel->FrameRect().normalized();
    const int left = f.left(), top = f.top(), right = f.left() + f.width(), bottom = f.top() + f.height();
    const int x = XToPixel(X), y = YToPixel(Y);
    const bool side = (std::abs(x - left) <= 5 || std::abs(x - right) <= 5) && top + 5 < y && y < bottom - 5;
    // The top and bottom bands reach past the sides and so cover the corners, which the side test
    // leaves out. A frame up to 10 pixels high is hit across its whole inside.
    const bool edge = (std::abs(y - top) <= 5 || std::abs(y - bottom) <= 5) && left - 5 < x && x < right + 5;
    return side || edge ? this : nullptr;
}

// ---- Factory

TColor TGraphObjectFactory::DefaultColor() const
{
    return TColor(0xFF8040); // RGB 64, 128, 255
}

// Number 1 is the selection tool; 2 to 15 follow the drawn-object kinds shifted by two, so
// gokPoint (4) belongs to tool 6. Any other number gives null.
std::unique_ptr<TAbstractGraphTool> TGraphObjectFactory::CreateTool(int Kind) const
{
    switch (Kind) {
    case 1: return std::make_unique<TSelectionTool>();
    case 2: return std::make_unique<TLineGraphTool>();
    case 3: return std::make_unique<TCircleGraphTool>();
    case 4: return std::make_unique<TParabolaGraphTool>(ptUpDown);
    case 5: return std::make_unique<TParabolaGraphTool>(ptLeftRight);
    case 6: return std::make_unique<TPointGraphTool>();
    case 7: return std::make_unique<TTriangleGraphTool>();
    case 8: return std::make_unique<TRectangleGraphTool>();
    case 9: return std::make_unique<TCurve3GraphTool>();
    case 10: return std::make_unique<TCurve4GraphTool>();
    case 11: return std::make_unique<TArrowLineGraphTool>();
    case 12: return std::make_unique<TDblArrowLineGraphTool>();
    case 13: return std::make_unique<TTextGraphTool>();
    case 14: return std::make_unique<TRegionGraphTool>();
    case 15: return std::make_unique<TPolygonGraphTool>();
    default: return nullptr;
    }
}

TGraphCursor *TGraphObjectFactory::CreateCursor(TKivCustomGraph &Graph) const
{
    return Graph.AddPart(std::make_unique<TGraphCursor>());
}

IEditableGraphObject *TGraphObjectFactory::CreateObject(TKivCustomGraph &Owner, int Kind) const
{
    std::unique_ptr<TKivGraphPart> part = NewGraphObject(Kind);
    if (!part)
        return nullptr;
    // Everything is set before the part moves into the graph, because the local pointer is empty
    // after that.
    part->Tag = -1;
    // The kind is tested as well as the class, since the cast alone would also accept a class
    // derived from TGraphLineObject.
    if (auto *line = dynamic_cast<TGraphLineObject *>(part.get()); line && Kind == gokLine)
        line->SetExtendLine(false);
    if (auto *point = dynamic_cast<TGraphPointObject *>(part.get())) {
        point->SetDrawLines(Settings.PointDrawLines);
        point->SetDrawValues(Settings.PointDrawValues);
    }
    return AsGraphObject(Owner.AddPart(std::move(part)));
}

// The handle becomes a child of the drawn part, not of the graph. Kind is an object kind here, not
// a tool number.
TGraphHandle *TGraphObjectFactory::CreateHandle(TKivGraphPart &Owner, int Kind) const
{
    auto handle = std::make_unique<TGraphHandle>();
    handle->RoundMark = Kind == gokPoint;
    handle->HideMark = Kind == gokRegion;
    return Owner.AddChild(std::move(handle));
}

TGraphTextObject *TGraphObjectFactory::CreateTextObject(TKivCustomGraph &Owner) const
{
    return Owner.AddPart(std::make_unique<TGraphTextObject>());
}

QString TGraphObjectFactory::GetInstructionText(int Code) const
{
    // Codes 114 to 116 lead through a three-point curve and 117 to 120 through a four-point one.
    // They share their first, second and last texts, so only 119 stands alone.
    switch (Code) {
    case 100: return QStringLiteral("Choose a tool in the palette and follow the instructions to create your graph.");
    case 101: return QStringLiteral("Click the graph to plot the first point on your line.");
    case 102: return QStringLiteral("Click the graph to plot the second point on your line.");
    case 103: return QStringLiteral("Click the graph to plot the vertex of your parabola.");
    case 104: return QStringLiteral("Click the graph to plot another point on your parabola.");
    case 105: return QStringLiteral("Click the graph to plot the center of your circle.");
    case 106: return QStringLiteral("Click the graph to plot another point on your circle.");
    case 107: return QStringLiteral("Click the graph to plot your point.");
    case 108: return QStringLiteral("Click a line or a point to select it.");
    case 109: return QStringLiteral("Click the graph to plot the first point of your triangle.");
    case 110: return QStringLiteral("Click the graph to plot the second point of your triangle.");
    case 111: return QStringLiteral("Click the graph to plot the last point of your triangle.");
    case 112: return QStringLiteral("Click the graph to plot one corner of your rectangle.");
    case 113: return QStringLiteral("Click the graph to plot the opposite corner of your rectangle.");
    case 114:
    case 117: return QStringLiteral("Click the graph to plot the first point of your curve.");
    case 115:
    case 118: return QStringLiteral("Click the graph to plot the second point of your curve.");
    case 116:
    case 120: return QStringLiteral("Click the graph to plot the last point of your curve.");
    case 119: return QStringLiteral("Click the graph to plot the third point of your curve.");
    case 121: return QStringLiteral("Click the graph to insert text.");
    case 122: return QStringLiteral("Click the region you would like to fill with color.");
    case 123: return QStringLiteral("Click the graph to plot the first point of your polygon.");
    case 124: return QStringLiteral("Click the graph to plot the second point of your polygon.");
    case 125: return QStringLiteral("Click the graph to plot the third point of your polygon.");
    case 126:
        return QStringLiteral(
            "Click the graph to plot next point of polygon. Click at first point or hit ESC to finish plotting.");
    default: return QString();
    }
}

TColor TGraphObjectFactory::GetObjectColor(IEditableGraphObject *Obj) const
{
    // Only the low seven bits choose the colour, so a kind of 132 counts as 4, gokPoint. A null
    // object becomes -1 and gets the default colour.
    switch (Obj ? Obj->GetKind() & 0x7F : -1) {
    case gokPoint: return Settings.PointObjectColor;
    case gokRectangle: return Settings.RectangleObjectColor;
    case gokArrowLine: return Settings.ArrowObjectColor;
    case gokDblArrowLine: return Settings.DblArrowObjectColor;
    case gokRegion: return Settings.RegionObjectColor;
    case gokPolygon: return Settings.PolygonObjectColor;
    default: return TColor(0xE0703C); // RGB 60, 112, 224
    }
}

// Kind is a tool number: 6 means the point tool here, while 6 as an object kind is gokRectangle.
TColor32 TGraphObjectFactory::GetToolColor(int Kind) const
{
    switch (Kind) {
    case 6: return Settings.PointToolColor;
    case 11:
    case 12: return Settings.ArrowToolColor;
    case 14: return Color32(64, 128, 255);
    default: return Color32(0, 0, 255, 150);
    }
}

// The group owns the blob; the label is only referred to.
TGraphLabelBlob *TGraphObjectFactory::CreateLabelBlob(TKivBlobGroup &Group, TGraphObjectLabel *Label) const
{
    return Group.AddChild(std::make_unique<TGraphLabelBlob>(Label));
}

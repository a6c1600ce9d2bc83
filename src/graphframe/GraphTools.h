// The drawing tools (collect clicks, draw the rubber band, build the object)
// and the selection tool (handles on the selected object, drags, arrow keys,
// deletion).
#pragma once

#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectGeometry.h"

#include <vector>

class TKivBlobGroup;
class TGraphLabelBlob;

// A tool that collects Needed points and builds an object of one kind; the
// instruction codes follow the number of points collected.
class TDrawingGraphTool : public TAbstractGraphTool {
public:
    TDrawingGraphTool(int Needed, int ObjectKind, std::vector<int> Codes);

    int Needed() const { return FNeeded; }
    void AddClick(bool &Done, double X, double Y) override;
    // On a copy of the bitmap, of which only the plot area comes back; then
    // a handle mark at each collected point.
    void DrawPreview(Bitmap32 &Bitmap, double X, double Y) override;
    IEditableGraphObject *CreateObject() override;
    QString GetInstructionText() override;

protected:
    // The rubber band with the cursor at Cursor; nothing by default.
    virtual void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor,
                                TColor32 Color) {}
    virtual int objectKind() const { return FObjectKind; }
    IEditableGraphObject *buildObject();
    // The band of the triangle and three-point curve tools while it is a
    // segment: from one point to the cursor, or between two points when the
    // cursor is on one of them. False with two points and a free cursor.
    bool segmentBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color);
    // Segment, in the preview's solid 1.2 width.
    static void segment(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, const TKivGraphPt &P,
                        const TKivGraphPt &Q);

private:
    int FNeeded;
    int FObjectKind;
    std::vector<int> FCodes;
};

class TLineGraphTool : public TDrawingGraphTool {
public:
    TLineGraphTool(bool StartArrow = false, bool EndArrow = false);
    bool StartArrow, EndArrow;

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
    int objectKind() const override;
};

class TArrowLineGraphTool : public TLineGraphTool {
public:
    TArrowLineGraphTool() : TLineGraphTool(false, true) {}
};

class TDblArrowLineGraphTool : public TLineGraphTool {
public:
    TDblArrowLineGraphTool() : TLineGraphTool(true, true) {}
};

class TCircleGraphTool : public TDrawingGraphTool {
public:
    TCircleGraphTool();

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TParabolaGraphTool : public TDrawingGraphTool {
public:
    explicit TParabolaGraphTool(TKivParabolaType Type);
    TKivParabolaType ParabolaType;

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
    int objectKind() const override;
};

class TPointGraphTool : public TDrawingGraphTool {
public:
    TPointGraphTool();
};

class TTriangleGraphTool : public TDrawingGraphTool {
public:
    TTriangleGraphTool();

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TRectangleGraphTool : public TDrawingGraphTool {
public:
    TRectangleGraphTool();

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TCurve3GraphTool : public TDrawingGraphTool {
public:
    TCurve3GraphTool();

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TCurve4GraphTool : public TDrawingGraphTool {
public:
    TCurve4GraphTool();

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TTextGraphTool : public TDrawingGraphTool {
public:
    TTextGraphTool();
};

// Its marker goes straight onto the bitmap, without collected points.
class TRegionGraphTool : public TDrawingGraphTool {
public:
    TRegionGraphTool();
    void DrawPreview(Bitmap32 &Bitmap, double X, double Y) override;
};

// Three points or more: closed by a click within 7 pixels of the first point
// or by Escape.
class TPolygonGraphTool : public TDrawingGraphTool {
public:
    TPolygonGraphTool();
    void AddClick(bool &Done, double X, double Y) override;
    IEditableGraphObject *CreateObject() override;
    QString GetInstructionText() override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

protected:
    void drawRubberBand(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &Cursor, TColor32 Color) override;
};

class TSelectionTool : public TAbstractGraphTool {
public:
    TSelectionTool() = default;
    ~TSelectionTool() override;

    // The selected object, none when it was freed.
    IEditableGraphObject *Selected() const { return FSelected; }
    // The handles: one per point, then the label blob.
    TKivBlobGroup *Handles() const { return FHandles; }
    bool KeyMoving = false;

    void SetManager(TGraphManager *Value) override;
    void AddClick(bool &Done, double X, double Y) override;
    void SelectObject(IEditableGraphObject *Obj) override;
    QString GetInstructionText() override;
    void DragBy(double DX, double DY) override;
    void EndDrag() override;
    IEditableGraphObject *GetSelected() override { return FSelected; }
    void DeleteSelected() override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

private:
    void dropSelection();
    void freeHandles();
    void partRemoved(TKivGraphPart *Part);
    void drawHighlight(Bitmap32 &Bitmap);
    void handleMoved(TKivGraphBlob &Handle, double &X, double &Y, TKivGraphBlobState State);
    void labelMoved(TKivGraphBlob &Blob, double &X, double &Y, TKivGraphBlobState State);
    void keyMove(int DX, int DY);
    TGraphHandle *handle(int Index) const;
    TGraphLabelBlob *labelBlob() const;

    IEditableGraphObject *FSelected = nullptr;
    TKivGraphPart *FSelectedPart = nullptr;
    TKivBlobGroup *FHandles = nullptr;
    int FListener = 0;
};

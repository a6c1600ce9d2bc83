// The hub of drawing on a graph: one graph control, one object factory, the
// current tool and the cursor blob. The manager turns the graph's clicks,
// drags and keys and the cursor's moves into calls of the current tool,
// creates the drawn object once a tool has its points, keeps the position
// readout and tells the windows around it what changed. It keeps no list of
// its own: the drawn objects are the graph's parts with a negative Tag that
// are drawn objects.
#pragma once

#include "graphframe/GraphObject.h"
#include "graphframe/KivGraphBlob.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TGraphCursor;
class TGraphHandle;
class TGraphManager;
class TGraphTextObject;
class TKivCustomGraph;

// A tool: collects clicks, previews, builds an object; or selects and moves.
class TAbstractGraphTool {
public:
    virtual ~TAbstractGraphTool() = default;

    TGraphManager *Manager = nullptr;
    TKivGraphPtArray Points;

    void AddPoint(const TKivGraphPt &Pt) { Points.push_back(Pt); }
    int GetPointCount() const { return int(Points.size()); }
    TKivGraphPt GetPoint(int Index) const { return Points.at(std::size_t(Index)); }

    virtual void SetManager(TGraphManager *Value) { Manager = Value; }
    // A click at (X, Y); Done once the tool has what it needs.
    virtual void AddClick(bool &Done, double X, double Y) {}
    // The rubber band from the collected points to the cursor at (X, Y).
    virtual void DrawPreview(Bitmap32 &Bitmap, double X, double Y) {}
    // The drawn object from the collected points, on the manager's graph; none by default.
    virtual IEditableGraphObject *CreateObject() { return nullptr; }
    virtual void SelectObject(IEditableGraphObject *Obj) {}
    virtual QString GetInstructionText() { return QString(); }
    // Drag of the selection by the offset since the press.
    virtual void DragBy(double DX, double DY) {}
    virtual void EndDrag() {}
    virtual IEditableGraphObject *GetSelected() { return nullptr; }
    virtual void DeleteSelected() {}
    virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift) {}
};

// What the manager asks of the factory behind it.
class TAbstractGraphFactory {
public:
    virtual ~TAbstractGraphFactory() = default;
    virtual TColor DefaultColor() const = 0;
    // A new tool of a tool kind, or none.
    virtual std::unique_ptr<TAbstractGraphTool> CreateTool(int Kind) const = 0;
    // The cursor blob, owned by the graph.
    virtual TGraphCursor *CreateCursor(TKivCustomGraph &Graph) const = 0;
    // A new drawn object of an object kind owned by the graph (Tag -1), or none.
    virtual IEditableGraphObject *CreateObject(TKivCustomGraph &Owner, int Kind) const = 0;
    // A drag handle for a point of an object of that kind, owned by Owner.
    virtual TGraphHandle *CreateHandle(TKivGraphPart &Owner, int Kind) const = 0;
    // A new text object owned by the graph (Tag 0).
    virtual TGraphTextObject *CreateTextObject(TKivCustomGraph &Owner) const = 0;
    // The instruction with that code, empty for an unknown code.
    virtual QString GetInstructionText(int Code) const = 0;
    virtual TColor GetObjectColor(IEditableGraphObject *Obj) const = 0;
    // The preview colour of a tool kind (with alpha).
    virtual TColor32 GetToolColor(int Kind) const = 0;
};

using TGraphManagerEvent = std::function<void(TGraphManager &)>;

// A QObject so that palettes and hosts can hold it by a guarded pointer.
class TGraphManager : public QObject, public IGraphObjectManager {
public:
    TGraphManager(TKivCustomGraph &Graph, TAbstractGraphFactory &Factory);
    ~TGraphManager() override;
    TGraphManager(const TGraphManager &) = delete;
    TGraphManager &operator=(const TGraphManager &) = delete;

    TKivCustomGraph &Graph() const { return FGraph; }
    TAbstractGraphFactory &Factory() const { return FFactory; }
    TAbstractGraphTool *Tool() const { return FTool.get(); }
    int ToolIndex() const { return FToolIndex; }
    TGraphCursor *Cursor() const { return FCursor; }

    int HitTolerance = 5;
    double PressX = 0, PressY = 0;
    bool Dragged = false;
    int LastPixelX = 0, LastPixelY = 0;
    IEditableGraphObject *PressObject = nullptr;
    // Enter neither drops nor refreshes the selection.
    bool IgnoreEnter = false;
    // 0 tick spacing, 1 ticks, 2 the custom intervals.
    int SnapMode = 0;
    double SnapIntervalX = 0, SnapIntervalY = 0;
    bool Editing = false;
    // Object kinds (0 to 15) that get a label, show their markers at once.
    std::uint16_t LabelKinds = 0;
    std::uint16_t PointMarkerKinds = 0;
    bool HidePointValues = false;
    bool FormulaLabelsFlag = false;
    // The next press of the cursor blob only clears this flag.
    bool SkipNextPress = false;
    // Clicks and drags do nothing (OnGraphClick still fires).
    bool ReadOnly = false;

    TGraphManagerEvent OnToolChanged, OnChange, OnCursorMoved, OnSelectionChanged, OnObjectMoved;
    std::function<void(TKivCustomGraph &, double X, double Y)> OnGraphClick;

    // IGraphObjectManager
    bool FormulaLabels() const override { return FormulaLabelsFlag; }
    QStringList LabelNames() const override { return FLabelNames; }
    void EndEditObject() override;

    void SetLabelNames(const QStringList &List) { FLabelNames = List; }
    void ApplySnapMode();
    void SetTool(int Index);
    void SelectObject(IEditableGraphObject *Obj);
    void DeleteSelected();
    void ClearObjects();
    int GetObjectCount() const;
    IEditableGraphObject *GetObject(int Index) const;
    int IndexOfObject(IEditableGraphObject *Obj) const;
    // The drawn object within HitTolerance pixels of (X, Y); a one-point
    // object within reach wins over any other.
    IEditableGraphObject *FindObjectAt(double X, double Y) const;
    IEditableGraphObject *GetSelectedObject() const;
    QString GetInstructionText() const;
    const QString &GetPositionText() const { return FPositionText; }
    // The grid what is drawn snaps to: 0 for none. A spacing so fine that
    // the axis would hold more than MaxSnapSteps of it cannot be seen, and
    // one so wide that it holds fewer than MinSnapSteps leaves no room to
    // draw: either is none (SnapSpacing).
    double GetSnapIntervalX() const;
    double GetSnapIntervalY() const;
    static constexpr double MaxSnapSteps = 1e6;
    static constexpr double MinSnapSteps = 2;
    // Interval as a snap along an axis from Min to Max: itself, or 0 when
    // it is finer than MaxSnapSteps of the axis, wider than half of an axis
    // that has a length (or not a number).
    static double SnapSpacing(double Interval, double Min, double Max);
    void BeginEditObject(IEditableGraphObject *Obj);
    void CreateObjectLabel(IEditableGraphObject *Obj);
    TColor GetObjectColor(IEditableGraphObject *Obj) const { return FFactory.GetObjectColor(Obj); }
    // The colour of previews and of the selected object's highlight.
    TColor32 GetPreviewColor() const;
    // "(x,y)" with three significant digits, empty when one is not a number.
    void SetPosition(double X, double Y);
    void ClearPosition();

    // The graph's handlers the manager takes over (public for the tools and tests).
    void CursorMoved(double &X, double &Y, TKivGraphBlobState State);
    void GraphClicked(double X, double Y);
    void GraphMouseMoved(Qt::MouseButtons Buttons, double X, double Y);
    void GraphMouseUp();
    void GraphKeyDown(int &Key, Qt::KeyboardModifiers Shift);

private:
    bool isDrawnObject(TKivGraphPart *Part) const;
    // Applies the click path's settings to a new object and selects it.
    void finishObject(IEditableGraphObject *Obj, bool ClickPath);
    friend class TPolygonGraphTool;

    TKivCustomGraph &FGraph;
    QPointer<TKivCustomGraph> FGraphAlive;
    TAbstractGraphFactory &FFactory;
    std::unique_ptr<TAbstractGraphTool> FTool;
    int FToolIndex = 0;
    TGraphCursor *FCursor = nullptr;
    QString FPositionText;
    QStringList FLabelNames;
};

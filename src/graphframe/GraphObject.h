// The things a student draws on a graph. Each is a graph part that draws
// itself, draws its rubber-band preview in one colour, tells how far a point
// is from it and carries an optional label; the manager, the tools and the
// graders handle every kind through IEditableGraphObject without knowing its
// class. The kinds are in GraphObjectKinds.h, the text and the label in
// GraphTextObject.h.
//
// Ownership: an object belongs to its graph (or to the part that owns it),
// never to the interface references that handle it. Its label is a part of
// the same owner; freeing the object frees the label, freeing the label alone
// clears the object's reference to it.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "platform/KivGraphPt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TGraphObjectLabel;

// Two coordinates of the drawing code count as equal within 1e-12 of the
// smaller magnitude (so exactly, when either is zero).
bool SameGraphCoordinate(double A, double B);
bool SameGraphPoint(const TKivGraphPt &A, const TKivGraphPt &B);

// Turns a coordinate text into a number; raises when it cannot.
using TKivGraphExprEvaluator = std::function<double(const QString &)>;

// One defining point of a drawn object: two coordinate texts, "0" at first.
class TKivGraphExprPt {
public:
    QString X = QStringLiteral("0");
    QString Y = QStringLiteral("0");
    TKivGraphExprEvaluator Evaluator;

    // The text through Evaluator, or without one as a decimal number (any
    // other text raises ConvertError).
    double GetX() const;
    double GetY() const;
    TKivGraphPt GetPoint() const;
    // The value written with four significant digits: 12.3456 becomes "12.35".
    void SetXValue(double Value);
    void SetYValue(double Value);
    void SetPoint(const TKivGraphPt &Pt);
    // Copies the two texts, not the evaluator.
    void Assign(const TKivGraphExprPt &Source);
};

// What the label of a drawn object and the in-place text editor read of the
// graph manager that drives them.
class IGraphObjectManager {
public:
    virtual ~IGraphObjectManager() = default;
    // New labels render their text as an equation.
    virtual bool FormulaLabels() const = 0;
    // Names the author offers for labels.
    virtual QStringList LabelNames() const = 0;
    // Ends the in-place edit of the selected object.
    virtual void EndEditObject() = 0;
};

// Drawn-object kinds shared by the factory, the manager, the palette and the
// graders.
enum TGraphObjectKind : int {
    gokLine = 0,
    gokCircle = 1,
    gokParabolaUpDown = 2,
    gokParabolaLeftRight = 3,
    gokPoint = 4,
    gokTriangle = 5,
    gokRectangle = 6,
    gokCurve3 = 7,
    gokCurveX = 8,
    gokArrowLine = 9,
    gokDblArrowLine = 10,
    gokText = 11,
    gokRegion = 12,
    gokPolygon = 13,
};

// The handle on a drawn object. Coordinates are graph units unless said;
// distances are rounded pixels, -1 for "not near it" or "does not apply".
class IEditableGraphObject {
public:
    virtual int DistanceTo(double X, double Y) = 0;
    virtual int GetPointCount() const = 0;
    // Raises RangeError outside the list.
    virtual TKivGraphExprPt &GetPoint(int Index) = 0;
    // Ignored outside the list.
    virtual void SetPoint(int Index, double X, double Y) = 0;
    virtual void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) = 0;
    virtual TKivGraphPart *GetComponent() = 0;
    virtual void SetColor(TColor Value) = 0;
    virtual TColor GetColor() const = 0;
    // Appends a point ("0", "0") carrying the object's evaluator.
    virtual TKivGraphExprPt &AddPoint() = 0;
    virtual bool GetMovable() const = 0;
    virtual void SetMovable(bool Value) = 0;
    // 0 solid, 1 dashed, 2 no line style.
    virtual int GetLineKind() const = 0;
    virtual void SetLineKind(int Kind) = 0;
    virtual bool BeginEdit(IGraphObjectManager *Manager) = 0;
    virtual void EndEdit() = 0;
    virtual int GetKind() const = 0;
    virtual void CreateLabel(IGraphObjectManager *Manager) = 0;
    // Before a handle of point Index moves to (X, Y); may change them.
    virtual void AdjustPoint(int Index, double &X, double &Y) = 0;
    virtual TGraphObjectLabel *GetLabel() const = 0;
    virtual QString GetLabelText() const = 0;
    virtual void SetLabelText(IGraphObjectManager *Manager, const QString &Text) = 0;
    virtual bool CanSelect() const = 0;
    virtual void ChooseLabel(IGraphObjectManager *Manager, double X, double Y) = 0;
    // The point that moves the whole object, or -1.
    virtual int GetCenterIndex() const = 0;
    virtual void SetShowPoints(bool Value) = 0;
    virtual bool GetShowPoints() const = 0;

protected:
    ~IEditableGraphObject() = default;
};

// The object a drawn object is (a graph part), or none.
IEditableGraphObject *AsGraphObject(TKivGraphPart *Part);

// Told when the label it made is freed elsewhere.
class TGraphLabelHolder {
public:
    virtual void LabelFreed(TGraphObjectLabel *Label) = 0;

protected:
    ~TGraphLabelHolder() = default;
};

// The defining points as they travel when a drawn object is copied: nothing
// without points; else the list tag 1, one string per point (the X text, NUL,
// the Y text) as tag 6 with a one-byte length, tag 12 with a four-byte length
// when longer than 255 characters, or tag 20 with a four-byte length and UTF-8
// bytes when a character lies outside ASCII; then the end tag 0. Lengths are
// little-endian.
QByteArray WriteGraphPoints(const std::vector<std::unique_ptr<TKivGraphExprPt>> &Points);
// The X and Y texts of the strings of such a list, in order. A string is cut
// at its NUL characters: the first non-empty run is X, the second Y (empty
// when missing). A list that is short or corrupt ends the read with the points
// read so far; the result tells whether the list was whole.
bool ReadGraphPoints(const QByteArray &Data, std::vector<std::pair<QString, QString>> &Points);

// The defining points of a drawn object, in the order they were clicked.
class TGraphPointList {
public:
    int Count() const { return int(FPoints.size()); }
    // Raises RangeError outside the list.
    TKivGraphExprPt &At(int Index) const;
    // Both texts from the values; false outside the list.
    bool SetValues(int Index, double X, double Y);
    // Appends ("0", "0") with the evaluator.
    TKivGraphExprPt &Add(const TKivGraphExprEvaluator &Evaluator);
    // Each point evaluated (raises as GetX does).
    TKivGraphPtArray Values() const;
    // The right-most point (greatest X, the later of equal ones); -1 for none.
    int RightMost() const;
    QByteArray Write() const { return WriteGraphPoints(FPoints); }
    // Replaces the points by those of a stream form, with the evaluator.
    void Read(const QByteArray &Data, const TKivGraphExprEvaluator &Evaluator);

private:
    std::vector<std::unique_ptr<TKivGraphExprPt>> FPoints;
};

// The base of the drawn kinds that are plots.
class TAbstractGraphObject : public TKivGraphCustomPlot, public IEditableGraphObject, public TGraphLabelHolder {
public:
    TAbstractGraphObject();
    // Published state and the points (through their stream form); no label,
    // no evaluator, Movable and ShowPoints as at creation.
    TAbstractGraphObject(const TAbstractGraphObject &Other);
    ~TAbstractGraphObject() override;

    TKivGraphExprEvaluator Evaluator;
    bool HasLineStyle = true;

    // IEditableGraphObject
    int DistanceTo(double X, double Y) override { return -1; }
    int GetPointCount() const override { return FPoints.Count(); }
    TKivGraphExprPt &GetPoint(int Index) override { return FPoints.At(Index); }
    void SetPoint(int Index, double X, double Y) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override {}
    TKivGraphPart *GetComponent() override { return this; }
    void SetColor(TColor Value) override { TKivGraphCustomPlot::SetColor(Value); }
    TColor GetColor() const override { return Color(); }
    TKivGraphExprPt &AddPoint() override;
    bool GetMovable() const override { return FMovable; }
    void SetMovable(bool Value) override { FMovable = Value; }
    int GetLineKind() const override;
    void SetLineKind(int Kind) override;
    bool BeginEdit(IGraphObjectManager *Manager) override { return false; }
    void EndEdit() override {}
    void CreateLabel(IGraphObjectManager *Manager) override;
    void AdjustPoint(int Index, double &X, double &Y) override {}
    TGraphObjectLabel *GetLabel() const override { return FObjectLabel; }
    QString GetLabelText() const override;
    void SetLabelText(IGraphObjectManager *Manager, const QString &Text) override;
    bool CanSelect() const override { return true; }
    void ChooseLabel(IGraphObjectManager *Manager, double X, double Y) override {}
    int GetCenterIndex() const override { return -1; }
    void SetShowPoints(bool Value) override;
    bool GetShowPoints() const override { return FShowPoints; }

    // Places the label beside the right-most point, once.
    virtual void UpdateLabel();
    // The point markers when ShowPoints is set; the kinds draw themselves first.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;

    // The points in graph units (each text evaluated; raises as GetX does).
    TKivGraphPtArray GraphPoints() const { return FPoints.Values(); }
    // The stream form of the points and its reader (which ends with
    // UpdateLabel); see WriteGraphPoints.
    QByteArray WritePoints() const { return FPoints.Write(); }
    void ReadPoints(const QByteArray &Data);

    void LabelFreed(TGraphObjectLabel *Label) override;

protected:
    // The graph, when the object is on one.
    TKivCustomGraph *graph() const { return GetGraph(); }
    // The graph's pixels of a point.
    QPoint pixelOf(const TKivGraphPt &Pt) const { return QPoint(XToPixel(Pt.X), YToPixel(Pt.Y)); }
    // The colour of normal drawing or of mask mode.
    TColor32 inkColor(bool MaskMode, TColor32 MaskColor) const;
    float inkWidth(bool MaskMode) const { return MaskMode ? 0.0f : 1.2f; }
    TKivGRLineStyle inkStyle(bool MaskMode) const { return MaskMode ? grSolid : LineStyle(); }

private:
    // The part pixel distance is that of the drawn object at the pixel's
    // graph point; callers with pixels go through the graph part.
    double DistanceTo(int X, int Y) override;

    TGraphPointList FPoints;
    bool FMovable = true;
    bool FShowPoints = false;
    TGraphObjectLabel *FObjectLabel = nullptr;
};

// Makes the label of a drawn object (a part of Owner's owner, Tag -1, one
// point, its formula flag from the manager) and ties it to Holder; with
// LeaderOwner the label draws its leader line to that object. Nothing when
// Owner is on no graph.
TGraphObjectLabel *CreateGraphObjectLabel(TKivGraphPart &Owner, TGraphLabelHolder &Holder,
                                          TAbstractGraphObject *LeaderOwner, IGraphObjectManager *Manager);
// Frees the label that Owner made (when the graph is not going down anyway).
void FreeGraphObjectLabel(TKivGraphPart &Owner, TGraphObjectLabel *&Label);

// Registers the clone functions of the drawn classes by their class names.
void RegisterGraphObjectClasses();

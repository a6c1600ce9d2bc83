// The drawn kinds: lines (plain, arrow, double arrow, extended), circles,
// parabolas, points with guide lines and value labels, triangles,
// rectangles, three-point curves, curves through any number of points,
// polygons and shaded regions. Each knows its points, draws itself (with the
// object's colour at width 1.2, or in the mask colour as a hairline for the
// region fill), draws its rubber band in a given colour and measures how far
// a point is from it. Texts and labels are in GraphTextObject.h.
#pragma once

#include "graphframe/GraphObject.h"
#include "graphframe/GraphObjectGeometry.h"

class TGraphLineObject : public TAbstractGraphObject {
public:
    TGraphLineObject() = default;
    TGraphLineObject(const TGraphLineObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphLineObject"); }

    bool ExtendLine() const { return FExtendLine; }
    void SetExtendLine(bool V);
    bool StartArrow() const { return FStartArrow; }
    void SetStartArrow(bool V);
    bool EndArrow() const { return FEndArrow; }
    void SetEndArrow(bool V);

    int GetKind() const override { return gokLine; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // Coinciding points stand for the vertical line through them.
    int DistanceTo(double X, double Y) override;

protected:
    void drawLine(Bitmap32 &Bitmap, const TKivGraphPt &P, const TKivGraphPt &Q, TColor32 Color, float Width,
                  TKivGRLineStyle Style, bool Arrows);

private:
    bool FExtendLine = true;
    bool FStartArrow = false;
    bool FEndArrow = false;
};

class TGraphArrowLineObject : public TGraphLineObject {
public:
    TGraphArrowLineObject();
    TGraphArrowLineObject(const TGraphArrowLineObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphArrowLineObject"); }
    int GetKind() const override { return gokArrowLine; }
};

class TGraphDblArrowLineObject : public TGraphLineObject {
public:
    TGraphDblArrowLineObject();
    TGraphDblArrowLineObject(const TGraphDblArrowLineObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphDblArrowLineObject"); }
    int GetKind() const override { return gokDblArrowLine; }
};

class TGraphCircleObject : public TAbstractGraphObject {
public:
    TGraphCircleObject();
    TGraphCircleObject(const TGraphCircleObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphCircleObject"); }
    int GetKind() const override { return gokCircle; }
    int GetCenterIndex() const override { return 0; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // To the nearest point of the circle; never a hit at the centre itself.
    int DistanceTo(double X, double Y) override;
};

class TGraphParabolaObject : public TAbstractGraphObject {
public:
    TGraphParabolaObject() = default;
    TGraphParabolaObject(const TGraphParabolaObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphParabolaObject"); }
    TKivParabolaType ParabolaType() const { return FParabolaType; }
    void SetParabolaType(TKivParabolaType V);
    int GetKind() const override { return FParabolaType == ptUpDown ? gokParabolaUpDown : gokParabolaLeftRight; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // -1 when the curve misses the 5-pixel box around the point.
    int DistanceTo(double X, double Y) override;

private:
    TKivParabolaType FParabolaType = ptUpDown;
};

class TGraphPointObject : public TAbstractGraphObject {
public:
    TGraphPointObject();
    TGraphPointObject(const TGraphPointObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphPointObject"); }
    bool DrawLines() const { return FDrawLines; }
    void SetDrawLines(bool V);
    bool DrawValues() const { return FDrawValues; }
    void SetDrawValues(bool V);
    int GetKind() const override { return gokPoint; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // Guide lines to the axes, the coordinates beside the axes, the marker.
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    int DistanceTo(double X, double Y) override;

private:
    bool FDrawLines = false;
    bool FDrawValues = false;
};

class TGraphPolygonObject : public TAbstractGraphObject {
public:
    TGraphPolygonObject();
    TGraphPolygonObject(const TGraphPolygonObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphPolygonObject"); }
    int GetKind() const override { return gokPolygon; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // 0 inside, else -1.
    int DistanceTo(double X, double Y) override;
};

class TGraphTriangleObject : public TAbstractGraphObject {
public:
    TGraphTriangleObject();
    TGraphTriangleObject(const TGraphTriangleObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphTriangleObject"); }
    int GetKind() const override { return gokTriangle; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // 0 inside, else -1.
    int DistanceTo(double X, double Y) override;
};

class TGraphRectangleObject : public TAbstractGraphObject {
public:
    TGraphRectangleObject();
    TGraphRectangleObject(const TGraphRectangleObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphRectangleObject"); }
    int GetKind() const override { return gokRectangle; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // 0 inside or on the border, else the pixel distance to the nearest side.
    int DistanceTo(double X, double Y) override;

private:
    // Corners differing in both X and Y fill; otherwise a segment in the
    // object's own colour.
    void drawRect(Bitmap32 &Bitmap, const TKivGraphPt &P0, const TKivGraphPt &P1, TColor32 Fill, TColor32 LineColor,
                  float Width, TKivGRLineStyle Style);
};

class TGraphCurve3Object : public TAbstractGraphObject {
public:
    TGraphCurve3Object() = default;
    TGraphCurve3Object(const TGraphCurve3Object &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphCurve3Object"); }
    int GetKind() const override { return gokCurve3; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    int DistanceTo(double X, double Y) override;
};

// The natural cubic spline through any number of points, sorted by x.
class TGraphCurveXObject : public TAbstractGraphObject {
public:
    TGraphCurveXObject() = default;
    TGraphCurveXObject(const TGraphCurveXObject &Other) = default;
    QString ClassName() const override { return QStringLiteral("TGraphCurveXObject"); }
    int GetKind() const override { return gokCurveX; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    int DistanceTo(double X, double Y) override;
};

// A shaded region: flood-filled from its one point (the seed) up to the
// lines of the plots around it. Not a plot: a region part of its own.
class TGraphRegionObject : public TKivGraphRegion, public IEditableGraphObject, public TGraphLabelHolder {
public:
    TGraphRegionObject();
    // Published state and points; no label, no evaluator.
    TGraphRegionObject(const TGraphRegionObject &Other);
    ~TGraphRegionObject() override;
    QString ClassName() const override { return QStringLiteral("TGraphRegionObject"); }

    TKivGraphExprEvaluator Evaluator;

    // Sets the seed to the first point, then fills as a region.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // Only once there is a seed point.
    void DrawSeedMarker(Bitmap32 &Bitmap) override;

    int DistanceTo(double X, double Y) override;
    int GetPointCount() const override { return FPoints.Count(); }
    TKivGraphExprPt &GetPoint(int Index) override { return FPoints.At(Index); }
    void SetPoint(int Index, double X, double Y) override;
    // The paint bucket at the first point, whatever the colour.
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    TKivGraphPart *GetComponent() override { return this; }
    void SetColor(TColor Value) override { TKivGraphRegion::SetColor(Value); }
    TColor GetColor() const override { return Color(); }
    TKivGraphExprPt &AddPoint() override;
    bool GetMovable() const override { return FMovable; }
    void SetMovable(bool Value) override { FMovable = Value; }
    int GetLineKind() const override { return 2; }
    void SetLineKind(int Kind) override {}
    bool BeginEdit(IGraphObjectManager *Manager) override { return false; }
    void EndEdit() override {}
    int GetKind() const override { return gokRegion; }
    // A label without leader line.
    void CreateLabel(IGraphObjectManager *Manager) override;
    void AdjustPoint(int Index, double &X, double &Y) override {}
    TGraphObjectLabel *GetLabel() const override { return FObjectLabel; }
    QString GetLabelText() const override;
    void SetLabelText(IGraphObjectManager *Manager, const QString &Text) override;
    bool CanSelect() const override { return true; }
    void ChooseLabel(IGraphObjectManager *Manager, double X, double Y) override {}
    int GetCenterIndex() const override { return -1; }
    void SetShowPoints(bool Value) override { FShowPoints = Value; }
    bool GetShowPoints() const override { return FShowPoints; }

    // The label goes beside the right-most point every time, even after a drag.
    void UpdateLabel();
    QByteArray WritePoints() const { return FPoints.Write(); }
    void ReadPoints(const QByteArray &Data);
    void LabelFreed(TGraphObjectLabel *Label) override;

private:
    double DistanceTo(int X, int Y) override;

    TGraphPointList FPoints;
    bool FMovable = true;
    bool FShowPoints = false;
    TGraphObjectLabel *FObjectLabel = nullptr;
};

// A new drawn object of an object kind (0 to 13; the parabola's type set by
// its kind), with its defaults and no points; nothing for another kind.
std::unique_ptr<TKivGraphPart> NewGraphObject(int Kind);

// Figure elements made of a list of points in the element's local frame
// (normally inside the unit square, so Width and Height size the drawing):
// the closed, optionally filled polygon and the open polyline.
#pragma once

#include "objects/figure/AbstractElement.h"
#include "platform/DoublePtList.h"

class TPolyElement : public TAbstractElement {
public:
    using TAbstractElement::TAbstractElement;

    TDoublePtList Points;
    TLineStyle Style = lnSolid;

    // Points becomes a copy of the list. More than MaxFigurePoints are kept
    // but fail to draw with RangeError (before any buffer is made).
    void SetPoints(const TDoublePtList &List);
    // Stores absolute figure points: the bounding box becomes Width and
    // Height, the points are scaled into the unit square, and Corner gets
    // the box's lower corner; the element keeps its place.
    void SetPointsNormalized(const TDoublePtList &List, QPointF &Corner);
    void EnsurePointBuffer();
    void FreePointBuffer() { FBuffer.clear(); }
    const std::vector<QPoint> &PixelBuffer() const { return FBuffer; }

    // Maps the points into the pixel buffer (Visible is the kinds' test).
    // More than MaxFigurePoints raise RangeError.
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;

protected:
    void LoadPoints(const XmlNode &Element);
    void SavePoints(XmlNode &Element);

    std::vector<QPoint> FBuffer;
};

class TPolygonElement : public TPolyElement {
public:
    using TPolyElement::TPolyElement;
    QString GetDefaultName() const override { return QStringLiteral("Polygon"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
};

class TPolylineElement : public TPolyElement {
public:
    explicit TPolylineElement(TAbstractElement *Parent);
    QString GetDefaultName() const override { return QStringLiteral("Polyline"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
};

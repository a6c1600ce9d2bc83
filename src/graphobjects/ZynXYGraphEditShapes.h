// The drawn-object records of the closed and single-point kinds: the circle
// (centre and a point on it), the point and the shaded region (a point whose
// seed fills an area), the triangle, rectangle and polygon, and the text.
#pragma once

#include "graphobjects/ZynXYGraphEditObject.h"

class TZynXYGraphEditCircle : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditCircle(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokCircle; }
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    Variant TestRelation(int Kind, const Variant &Arg) override;
    bool PassesThrough(double X, double Y) override;
    bool IsTangentTo(const VariantArray &Args) override;

    void Geometry(TKivGraphPt &Center, TKivGraphPt &OnCircle, double &Radius) const;
    bool HasRadius(double R);

private:
    // Every curve point of the object, or the pair, inside (Inside) or
    // outside the circle by the small margin of the containment tests.
    bool Contains(const Variant &Arg, bool Inside);
};

class TZynXYGraphEditPoint : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditPoint(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokPoint; }
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    Variant TestRelation(int Kind, const Variant &Arg) override;

    TKivGraphPt Position() const;
};

class TZynXYGraphEditRegion : public TZynXYGraphEditPoint {
public:
    explicit TZynXYGraphEditRegion(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokRegion; }
    // A region is always drawn in the toolkit's region colour.
    void LoadFromXML(const XmlNode &Element) override;
};

// The kinds that answer the base's properties only and report a name the
// base leaves unanswered.
class TZynXYGraphEditStrictShape : public TZynXYGraphEditObject {
public:
    using TZynXYGraphEditObject::TZynXYGraphEditObject;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
};

class TZynXYGraphEditTriangle : public TZynXYGraphEditStrictShape {
public:
    explicit TZynXYGraphEditTriangle(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokTriangle; }
};

class TZynXYGraphEditRectangle : public TZynXYGraphEditStrictShape {
public:
    explicit TZynXYGraphEditRectangle(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokRectangle; }
    // P0, (x0, y1), P1, (x1, y0).
    TKivGraphPtArray GetVertices() override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynXYGraphEditPolygon : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditPolygon(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokPolygon; }
};

class TZynXYGraphEditText : public TZynXYGraphEditStrictShape {
public:
    explicit TZynXYGraphEditText(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokText; }
    QString Text;
    IEditableGraphObject *CreateGraphObject(TGraphManager &Manager) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

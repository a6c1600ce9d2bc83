// The curved drawn-object records: the three-point curve, the four-point
// spline curve, the polyline that stands for a plotted curve of the graph,
// and the parabola given by its vertex and one more point.
#pragma once

#include "graphframe/GraphObjectGeometry.h"
#include "graphobjects/ZynXYGraphEditObject.h"

class TZynXYGraphEditCurve3 : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditCurve3(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokCurve3; }
    bool IsConcave() override;
    bool IsConvex() override;
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    TKivGraphPtArray GetCurvePoints() override;
};

class TZynXYGraphEditCurve4 : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditCurve4(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokCurveX; }
    bool IsConcave() override;
    bool IsConvex() override;
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    TKivGraphPtArray GetCurvePoints() override;
};

// Never drawn by a student: it has the base's properties only. A plot drawn
// in pieces (a data plot's blank point, a function that cannot be evaluated
// somewhere) is one polyline whose path breaks off between the pieces.
class TZynXYGraphEditPolyline : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditPolyline(IZynDrawnObjectOwner *Grapher);
    // The next point added starts a new piece (nothing before the first
    // point, nor twice).
    void BreakOff();
    bool JoinedBefore(std::size_t Index) const override;

private:
    // Indexes of the points that start a piece, ascending.
    std::vector<std::size_t> FPieceStarts;
};

class TZynXYGraphEditParabola : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditParabola(IZynDrawnObjectOwner *Grapher);
    TKivParabolaType ParabolaType = ptUpDown;

    int GraphObjectKind() const override
    {
        return ParabolaType == ptUpDown ? gokParabolaUpDown : gokParabolaLeftRight;
    }
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    void SaveToXML(XmlNode &Element) const override;
    void LoadFromXML(const XmlNode &Element) override;
    TKivGraphPtArray GetCurvePoints() override;
    Variant TestRelation(int Kind, const Variant &Arg) override;
    bool PassesThrough(double X, double Y) override;
    bool IsTangentTo(const VariantArray &Args) override;
    double XAtY(double Y) override;
    double YAtX(double X) override;

    bool IsUp() const;
    bool IsDown() const;
    bool IsLeft() const;
    bool IsRight() const;
    bool IsHorizontalLinear();
    bool IsVerticalLinear();
    bool IsLinearParabola() { return IsHorizontalLinear() || IsVerticalLinear(); }

private:
    void Ends(TKivGraphPt &V, TKivGraphPt &P) const;
    // The point lies on the opening side of the curve (Inside) or on the
    // other (not Inside), by a small margin.
    bool InsideOutside(const TKivGraphPt &Q, bool Inside);
};

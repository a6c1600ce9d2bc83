// The straight drawn-object records: a segment through two points, and the
// segments with one or two arrow heads (their direction runs from the first
// point to the second).
#pragma once

#include "graphobjects/ZynXYGraphEditObject.h"

class TZynXYGraphEditLine : public TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditLine(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokLine; }
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
    TKivGraphPtArray GetCurvePoints() override;
    TKivGraphPtArray GetPathPoints() override;
    bool PassesThrough(double X, double Y) override;
    double XAtY(double Y) override;
    double YAtX(double X) override;
    Variant GetMidPoint() override;

    // The two end points; raises when the record has fewer.
    void Ends(TKivGraphPt &P0, TKivGraphPt &P1) const;
    // (y1 - y0) / (x1 - x0); a vertical line raises the division's error.
    double Slope();

    // The tests the straight kinds share (a parabola that degenerated into a
    // line asks them of its two points).
    // Undirected angle of P0-P1 against the object's segments or the segment
    // between two pairs, within 4 degrees; a count other than 1 or 2 raises.
    static bool IsParallelTo(TZynXYGraphEditObject &Self, const TKivGraphPt &P0, const TKivGraphPt &P1,
                             const QString &PropName, const VariantArray &Args);
    // Does the segment lie on y = M x + B?
    static bool IsLine(TZynXYGraphEditObject &Self, const TKivGraphPt &P0, const TKivGraphPt &P1, double M,
                       double B);
};

class TZynXYGraphEditArrow1 : public TZynXYGraphEditLine {
public:
    explicit TZynXYGraphEditArrow1(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokArrowLine; }
    void CheckProperty(const QString &PropName, int ArgCount) override;
    Variant GetProperty(const QString &PropName, const Variant &Args) override;
};

class TZynXYGraphEditArrow2 : public TZynXYGraphEditLine {
public:
    explicit TZynXYGraphEditArrow2(IZynDrawnObjectOwner *Grapher);
    int GraphObjectKind() const override { return gokDblArrowLine; }
};

// A list of double-precision points (graph units or pixels) with the
// even-odd point-in-polygon test of the polygon they form.
#pragma once

#include "platform/KivGraphPt.h"

#include <utility>
#include <vector>

class TDoublePtList {
public:
    int Count() const { return int(FPoints.size()); }

    // Appends a point and returns its index.
    int AddXY(double X, double Y);
    int AddPoint(const TKivGraphPt &Pt);

    // An index outside the list raises RangeError.
    double GetX(int Index) const;
    double GetY(int Index) const;
    void SetX(int Index, double V);
    void SetY(int Index, double V);
    TKivGraphPt GetPoint(int Index) const;

    void ClearPoints() { FPoints.clear(); }

    // Whether (X, Y) lies inside the polygon of the points in order (closed
    // from the last back to the first), by the even-odd rule with half-open
    // edges: a point on a left edge is inside, on a right edge outside. An
    // empty list contains nothing.
    bool PointInPolygon(double X, double Y) const;

private:
    const TKivGraphPt &at(int Index) const;
    TKivGraphPt &at(int Index) { return const_cast<TKivGraphPt &>(std::as_const(*this).at(Index)); }

    std::vector<TKivGraphPt> FPoints;
};

// The natural cubic spline through a set of data points, y as a function of
// x: the drawing toolkit draws and hit-tests its curve through any number of
// points with it. Points are added, sorted by x and evaluated; the
// coefficients are computed at the first evaluation after a change. Nothing
// raises for bad data: x values that do not rise give NaN, coinciding x
// values give nearly vertical strokes through the points.
#pragma once

#include "platform/KivGraphPt.h"

#include <cstdint>
#include <vector>

class TKivDataSpline {
public:
    struct TCoefficients {
        double A = 0, B = 0, C = 0, D = 0;
    };

    int Count() const { return int(FX.size()); }
    void AddPoint(const TKivGraphPt &Pt);
    // The stored point; (0, 0) outside the range.
    TKivGraphPt GetPoint(int Index) const;
    std::uint8_t SplineKind() const { return FSplineKind; }
    // Only kind 0, the natural spline (second derivative zero at both ends), is computed.
    void SetSplineKind(std::uint8_t Kind);
    // By x ascending, and points whose x differ by at most 1e-8 by y ascending.
    void SortPoints();
    // The spline's y at X; NaN when the x values are not usable.
    double ValueAt(double X);
    // The cubic of interval i is A + B t + C t^2 + D t^3 with t = x - x[i].
    const std::vector<TCoefficients> &Coefficients();

private:
    void recompute();
    int findInterval(double X);

    std::vector<double> FX, FY;
    std::uint8_t FSplineKind = 0;
    bool FStale = true;
    bool FValid = false;
    bool FIncreasing = false;
    int FLastInterval = 0;
    std::vector<TCoefficients> FCoefficients;
};

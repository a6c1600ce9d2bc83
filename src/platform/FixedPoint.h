// 16.16 fixed-point numbers and points, the coordinates of antialiased
// drawing: a value v stands for v / 65536 pixels. Every conversion from a float saturates (NaN gives 0), so curves
// far outside any bitmap still convert to well-defined points that the
// drawing code can cull.
#pragma once

#include <QPointF>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using TFixed = std::int32_t;

constexpr TFixed FixedOne = 65536;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    bool operator==(const TFixedPoint &) const = default;
};

struct TFixedRect {
    TFixed Left = 0;
    TFixed Top = 0;
    TFixed Right = 0;
    TFixed Bottom = 0;
    bool operator==(const TFixedRect &) const = default;
};

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;

// A 3 x 3 float matrix indexed [column][row]: a point (x, y) maps to
// (M[0][0] x + M[1][0] y + M[2][0], M[0][1] x + M[1][1] y + M[2][1]).
using TFloatMatrix = std::array<std::array<float, 3>, 3>;

constexpr TFloatMatrix IdentityMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A whole number (already scaled) clamped into the fixed range; NaN gives 0.
inline TFixed SaturateFixed(double v)
{
    if (!(v == v))
        return 0;
    constexpr double lo = std::numeric_limits<TFixed>::min();
    constexpr double hi = std::numeric_limits<TFixed>::max();
    if (v <= lo)
        return std::numeric_limits<TFixed>::min();
    if (v >= hi)
        return std::numeric_limits<TFixed>::max();
    return TFixed(v);
}

// The fixed value of a float number of pixels, rounded to nearest (ties to even).
inline TFixed Fixed(double pixels)
{
    return SaturateFixed(std::nearbyint(pixels * 65536.0));
}

// The fixed value of a whole number of pixels.
inline TFixed FixedFromInt(std::int64_t pixels)
{
    return SaturateFixed(double(pixels) * 65536.0);
}

inline double FixedToFloat(TFixed v)
{
    return v / 65536.0;
}

// a + d rounded to nearest, saturated: the offsets of arcs and handles.
inline TFixed FixedOffset(TFixed a, double d)
{
    return SaturateFixed(double(a) + std::nearbyint(d));
}

inline TFixedPoint FixedPoint(TFixed x, TFixed y)
{
    return TFixedPoint{x, y};
}

// The fixed point of pixel (x, y).
inline TFixedPoint FixedPointFromInt(int x, int y)
{
    return TFixedPoint{FixedFromInt(x), FixedFromInt(y)};
}

inline TFixedPoint FixedPointFromFloat(double x, double y)
{
    return TFixedPoint{Fixed(x), Fixed(y)};
}

inline QPointF FixedToQPointF(TFixedPoint p)
{
    return QPointF(FixedToFloat(p.X), FixedToFloat(p.Y));
}

// The midpoint, halving the sum without overflow.
inline TFixedPoint FixedMidPoint(TFixedPoint a, TFixedPoint b)
{
    return TFixedPoint{TFixed((std::int64_t(a.X) + b.X) / 2), TFixed((std::int64_t(a.Y) + b.Y) / 2)};
}

inline bool FixedPointsEqual(TFixedPoint a, TFixedPoint b)
{
    return a.X == b.X && a.Y == b.Y;
}

// The point under the matrix (float pixels).
inline QPointF TransformFloatPoint(QPointF p, const TFloatMatrix &m)
{
    return QPointF(m[0][0] * p.x() + m[1][0] * p.y() + m[2][0], m[0][1] * p.x() + m[1][1] * p.y() + m[2][1]);
}

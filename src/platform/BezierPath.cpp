/*
 * Builds elliptic arcs from cubic Bezier pieces and turns paths into polygons by halving each
 * piece until it is short. The Draw functions discard a path that lies off the bitmap on one side,
 * flatten the rest and pass the polygon on to be drawn. Flattening writes into one static buffer,
 * so a result lasts only until the next flattening. The clip saves work on segments out of view
 * but does not cut the polygon at the bitmap's edge.
 */
#include "platform/BezierPath.h"

#include <cmath>
#include <numbers>

namespace {

// The first call has depth 0 and a call at depth 16 still emits its two halves, so one segment
// gives at most 2^17 points.
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxFlatPoints = std::size_t(1) << 20;

// The shared flattening buffer: reset at the start of every flattening, so a
// flattening that failed part-way leaves nothing behind.
TArrayOfFixedPoint &flatBuffer()
{
    static TArrayOfFixedPoint buffer = [] {
        TArrayOfFixedPoint b;
        b.reserve(512);
        return b;
    }();
    return buffer;
}

enum Outside { kInside, kRight, kBelow, kLeft, kAbove };

// The sides are tested in a fixed order, so a point in a corner region gets one code: above and to
// the right counts as kRight. Points on an edge are inside.
Outside outsideCode(TFixedPoint p, const TFixedRect &r)
{
    if (p.X > r.Right)
        return kRight;
    if (p.Y > r.Bottom)
        return kBelow;
    if (p.X < r.Left)
        return kLeft;
    if (p.Y < r.Top)
        return kAbove;
    return kInside;
}

std::int64_t polygonLength(const TFixedPoint *p)
{
    std::int64_t sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::llabs(std::int64_t(p[i + 1].X) - p[i].X) + std::llabs(std::int64_t(p[i + 1].Y) - p[i].Y);
    return sum;
}

class Flattener {
public:
    Flattener(TArrayOfFixedPoint &out, TFixed tolerance, const TFixedRect &clip)
        : FOut(out), FTolerance(tolerance), FClip(clip), FClipOn(!(clip == TFixedRect{}))
    {
    }

    // Inside: the points lie within the clip, and so do the halves (halving
    // never leaves the box of the points halved), which need no test then.
    void segment(const TFixedPoint *p, int depth, bool inside = false)
    {
        if (FFull)
            return;
        // Handles lying on the ends make a straight line, which needs its end point and no
        // halving.
        if (p[0] == p[1] && p[2] == p[3]) {
            emit(p[3]);
            return;
        }
        // A piece that straddles the clip is tested again after each halving, so only parts that
        // may show are divided finely.
        if (FClipOn && !inside) {
            if (PointsOutsideOnOneSide(p, 4, FClip)) {
                emit(p[3]);
                return;
            }
            inside = outsideCode(p[0], FClip) == kInside && outsideCode(p[1], FClip) == kInside &&
                     outsideCode(p[2], FClip) == kInside && outsideCode(p[3], FClip) == kInside;
        }
        // Repeated midpoints split the curve at its half parameter: mid lies on the curve, ends
        // the left half and starts the right one.
        const TFixedPoint l1 = FixedMidPoint(p[0], p[1]);
        const TFixedPoint m = FixedMidPoint(p[1], p[2]);
        const TFixedPoint r2 = FixedMidPoint(p[2], p[3]);
        const TFixedPoint l2 = FixedMidPoint(l1, m);
        const TFixedPoint r1 = FixedMidPoint(m, r2);
        const TFixedPoint mid = FixedMidPoint(l2, r1);
        const TFixedPoint left[4] = {p[0], l1, l2, mid};
        const TFixedPoint right[4] = {mid, r1, r2, p[3]};
        // Left goes before right so that the points come out in path order. A piece emits just its
        // end, because its start is already in the buffer.
        for (const TFixedPoint *half : {left, right}) {
            if (depth < kMaxDepth && polygonLength(half) > FTolerance)
                segment(half, depth + 1, inside);
            else
                emit(half[3]);
        }
    }

    void emit(TFixedPoint p)
    {
        if (FOut.size() >= kMaxFlatPoints) {
            FFull = true;
            return;
        }
        FOut.push_back(p);
    }

    // After a segment: when the buffer ran full, the segment ends at its end.
    void finish(TFixedPoint end)
    {
        // The end point goes in even past the limit, so the next segment still starts where the
        // path says.
        if (FFull) {
            if (FOut.empty() || !(FOut.back() == end))
                FOut.push_back(end);
            FFull = false;
        }
    }

private:
    TArrayOfFixedPoint &FOut;
    TFixed FTolerance;
    TFixedRect FClip;
    bool FClipOn;
    bool FFull = false;
};

TFixedPoint arcPoint(TFixedPoint c, double rx, double ry, double a)
{
    return TFixedPoint{FixedOffset(c.X, rx * std::cos(a)), FixedOffset(c.Y, -ry * std::sin(a))};
}

void addArc(TFixedPoint c, double rx, double ry, double start, double end, TArrayOfFixedPoint &path)
{
    const double sweep = end - start;
    if (std::abs(sweep) * (rx + ry) < 100)
        return;
    // A full turn is halved twice, into four quarters. The first half leaves its end in path, and
    // the second continues from there.
    if (std::abs(sweep) >= std::numbers::pi) {
        const double mid = start + sweep / 2;
        addArc(c, rx, ry, start, mid, path);
        addArc(c, rx, ry, mid, end, path);
        return;
    }
    const double h = sweep / 2;
    // The handle length as a fraction of the radius, equal to 4/3 tan(h / 2): a quarter turn has h
    // = pi / 4 and t about 0.5523. A clockwise sweep makes t negative, which turns the handles
    // round. A zero sweep has returned above, so sin(h) is not 0.
    const double t = (1 - std::cos(h)) * 4.0 / 3.0 / std::sin(h);
    if (path.empty())
        path.push_back(arcPoint(c, rx, ry, start));
    const double cs = std::cos(start), ss = std::sin(start), ce = std::cos(end), se = std::sin(end);
    path.push_back({FixedOffset(c.X, rx * (cs - ss * t)), FixedOffset(c.Y, -ry * (ss + cs * t))});
    path.push_back({FixedOffset(c.X, rx * (ce + se * t)), FixedOffset(c.Y, -ry * (se - ce * t))});
    path.push_back(arcPoint(c, rx, ry, end));
}

} // namespace

void AddArcBeziers(TFixedPoint Centre, TFixed RX, TFixed RY, double Start, double End, TArrayOfFixedPoint &Path)
{
    // Comparisons with NaN are false, so a NaN sweep would get past both tests in addArc and enter
    // the path as points.
    if (!std::isfinite(Start) || !std::isfinite(End))
        return;
    // More than one turn retraces the ellipse; one turn draws the same.
    constexpr double turn = 2 * std::numbers::pi;
    if (End - Start > turn)
        End = Start + turn;
    else if (End - Start < -turn)
        End = Start - turn;
    addArc(Centre, RX, RY, Start, End, Path);
}

bool PointsOutsideOnOneSide(const TFixedPoint *Points, std::size_t Count, const TFixedRect &Rect)
{
    if (Count == 0)
        return false;
    // Every point must share the first one's code. A path wholly above that reaches into the right
    // corner is therefore kept, which costs time but loses nothing visible.
    const Outside first = outsideCode(Points[0], Rect);
    if (first == kInside)
        return false;
    for (std::size_t i = 1; i < Count; ++i)
        if (outsideCode(Points[i], Rect) != first)
            return false;
    return true;
}

const TArrayOfFixedPoint &FlattenBezierPath(const TArrayOfFixedPoint &Path, TFixed Tolerance, const TFixedRect &Clip)
{
    TArrayOfFixedPoint &out = flatBuffer();
    // Path must not be the shared buffer itself, as it is emptied here before Path is read.
    out.clear();
    if (!IsBezierPathLength(Path.size()))
        return out;
    Flattener flat(out, std::max<TFixed>(Tolerance, 1), Clip);
    out.push_back(Path[0]);
    for (std::size_t i = 0; i + 3 < Path.size(); i += 3) {
        flat.segment(&Path[i], 0);
        flat.finish(Path[i + 3]);
    }
    return out;
}

TFixedRect BitmapClip(const Bitmap32 &Bitmap)
{
    return TFixedRect{0, 0, FixedFromInt(Bitmap.Width()), FixedFromInt(Bitmap.Height())};
}

namespace {

bool drawable(const Bitmap32 &Bitmap, const TArrayOfFixedPoint &Path, const TFixedRect &clip)
{
    return !Bitmap.Empty() && IsBezierPathLength(Path.size()) &&
           !PointsOutsideOnOneSide(Path.data(), Path.size(), clip);
}

} // namespace

void DrawBezierPath(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Path, TColor32 Color, std::uint8_t Flags,
                    bool Closed, TPolyFillMode FillRule)
{
    const TFixedRect clip = BitmapClip(Bitmap);
    if (!drawable(Bitmap, Path, clip))
        return;
    G32DrawPolygonFlags(Bitmap, FlattenBezierPath(Path, BezierTolerance, clip), Color, Flags, Closed, FillRule);
}

void DrawBezierPathStroked(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Path, bool Closed,
                           const TStrokeStyle &Stroke, const TFillStyle &Fill, bool Antialiased,
                           TPolyFillMode FillRule)
{
    if (!IsBezierPathLength(Path.size()) || Bitmap.Empty())
        return;
    // A thick stroke reaches past the path, so only a path well away from the
    // bitmap is culled.
    const TFixed margin = SaturateFixed(double(Stroke.Width) + FixedOne);
    TFixedRect clip = BitmapClip(Bitmap);
    clip = {SaturateFixed(double(clip.Left) - margin), SaturateFixed(double(clip.Top) - margin),
            SaturateFixed(double(clip.Right) + margin), SaturateFixed(double(clip.Bottom) + margin)};
    if (PointsOutsideOnOneSide(Path.data(), Path.size(), clip))
        return;
    // A copy, so the polygon no longer depends on the shared buffer while it is stroked.
    const TArrayOfFixedPoint polygon = FlattenBezierPath(Path, BezierTolerance, clip);
    G32DrawStrokedPolygon(Bitmap, polygon, Closed, Stroke, Fill, Antialiased, FillRule);
}

void DrawBezierPaths(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Paths, TColor32 Color, std::uint8_t Flags,
                     bool Closed, TPolyFillMode FillRule)
{
    const TFixedRect clip = BitmapClip(Bitmap);
    TArrayOfArrayOfFixedPoint polygons;
    polygons.reserve(Paths.size());
    for (const TArrayOfFixedPoint &path : Paths)
        if (drawable(Bitmap, path, clip))
            polygons.push_back(FlattenBezierPath(path, BezierTolerance, clip));
    if (!polygons.empty())
        G32DrawPolyPolygonFlags(Bitmap, polygons, Color, Flags, Closed, FillRule);
}

/*
 * Samples a function supplied by a handler and draws it as a connected line, cutting the line
 * where the function has no value or jumps across a pole. Draw takes the range and sample count
 * from GetRange, evaluates samples through GetValue and hands them to the pen helpers, which find
 * the edges of a gap by bisection. DrawState carries the pen's history through one draw. Draw also
 * keeps the samples as whole pixels with break flags, and DistanceTo measures against those
 * without calling the handler.
 */
#include "graphframe/KivGraphFunction.h"

#include "graphframe/KivCustomGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

// The pen of one draw and the points that give the arrow heads their
// directions: the first two and the two most recent.
struct TKivGraphFunction::DrawState {
    Bitmap32 &Bitmap;
    bool MaskMode = false;
    double Dt = 0;
    // Slope of the previous chord that asymptote looked at; 0 means there is none to compare with,
    // so no break can be found.
    double PrevSlope = 0;
    TFixedPoint First{}, Second{}, LastButOne{}, Last{};
    int Recorded = 0;

    void record(TFixedPoint P)
    {
        if (Recorded == 0)
            First = P;
        else if (Recorded == 1)
            Second = P;
        // The first point goes into both fields, so the end arrow is not aimed from an unset
        // point.
        LastButOne = Recorded == 0 ? P : Last;
        Last = P;
        ++Recorded;
    }
};

KIV_CHANGED_SETTER(TKivGraphFunction, FunctionType, TKivGraphFunctionType, FFunctionType)
KIV_CHANGED_SETTER(TKivGraphFunction, CheckAsymptote, bool, FCheckAsymptote)
KIV_CHANGED_SETTER(TKivGraphFunction, ArrowBegin, bool, FArrowBegin)
KIV_CHANGED_SETTER(TKivGraphFunction, ArrowEnd, bool, FArrowEnd)

void TKivGraphFunction::GetRange(double &Min, double &Max, int &N)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The handler starts from an unlimited range. For ftFofT no axis narrows it, so ends left
    // infinite make Draw return without drawing.
    Min = -inf;
    Max = inf;
    N = 100;
    if (OnGetFuncRange) {
        try {
            OnGetFuncRange(*this, Min, Max, N);
        } catch (const std::exception &) {
            // A range that cannot be told draws nothing.
            N = 0;
            return;
        }
    }
    // NaN ends stay NaN through max and min, and the draw leaves them out.
    switch (FFunctionType) {
    case ftFofX:
        if (const TKivGraphAxis *a = GetAxisX()) {
            // The argument order matters: std::max and std::min return their first argument when a
            // comparison with NaN fails, so swapping them would turn a NaN end into the axis
            // limit.
            Min = std::max(Min, a->Minimum());
            Max = std::min(Max, a->Maximum());
        }
        // One sample per pixel column replaces the handler's count: ends at pixels 100 and 500
        // give 401 samples.
        N = std::abs(XToPixel(Max) - XToPixel(Min)) + 1;
        break;
    case ftFofY:
        if (const TKivGraphAxis *a = GetAxisY()) {
            Min = std::max(Min, a->Minimum());
            Max = std::min(Max, a->Maximum());
        }
        N = std::abs(YToPixel(Max) - YToPixel(Min)) + 1;
        break;
    case ftFofT: N = std::min(N, MaxSamples); break;
    }
}

// During a render each result, undefined ones included, is kept under its T, so repeated probes do
// not run the handler again. Render number 0 means no render is running, and the handler is asked
// directly.
bool TKivGraphFunction::GetValue(double T, TKivGraphPt &Pt)
{
    const TKivCustomGraph *graph = GetGraph();
    const std::uint64_t render = graph ? graph->RenderInProgress() : 0;
    if (render == 0)
        return computeValue(T, Pt);
    if (render != FSamplesRender) {
        FSamples.clear();
        FSamplesRender = render;
    }
    // The key is the exact bit pattern, so only an identical T matches and a NaN can still be
    // found.
    const auto key = std::bit_cast<std::uint64_t>(T);
    if (const auto it = FSamples.find(key); it != FSamples.end()) {
        Pt = it->second.Pt;
        return it->second.Defined;
    }
    const bool defined = computeValue(T, Pt);
    FSamples.emplace(key, Sample{defined, Pt});
    return defined;
}

bool TKivGraphFunction::computeValue(double T, TKivGraphPt &Pt)
{
    // Pt is overwritten even when the call fails, so callers must keep a separate copy of the last
    // good point.
    Pt = TKivGraphPt{};
    if (FFunctionType == ftFofX)
        Pt.X = T;
    else if (FFunctionType == ftFofY)
        Pt.Y = T;
    if (!OnGetFuncValue)
        return false;
    bool defined = false;
    try {
        defined = OnGetFuncValue(*this, T, Pt);
    } catch (const std::exception &) {
        return false;
    }
    // An infinite or NaN coordinate counts as undefined and becomes a gap in the line.
    return defined && std::isfinite(Pt.X) && std::isfinite(Pt.Y);
}

void TKivGraphFunction::moveTo(DrawState &S, const TKivGraphPt &P)
{
    const TFixedPoint f{XToFixed(P.X), YToFixed(P.Y)};
    MoveToFixed(S.Bitmap, f.X, f.Y);
    S.record(f);
}

void TKivGraphFunction::lineTo(DrawState &S, const TKivGraphPt &P, bool Exact)
{
    const TFixedPoint f{XToFixed(P.X), YToFixed(P.Y)};
    if (Exact)
        S.Bitmap.LineToXSP(f.X, f.Y);
    else
        LineToMinStep(S.Bitmap, f.X, f.Y);
    S.record(f);
}

// Bisects between a parameter with a value and one without, in either order, and returns the last
// defined point found. For a square root between 0.04 and -0.01 the midpoints 0.015 and 0.0025 are
// defined and -0.00375 is not, closing in on 0.
TKivGraphPt TKivGraphFunction::domainEdge(double Defined, const TKivGraphPt &DefinedPt, double Undefined)
{
    double in = Defined, out = Undefined;
    TKivGraphPt edge = DefinedPt, q;
    // The tolerance is relative for large parameters, 1e-6 near 1000, and never below 1e-9; the
    // limit of 50 halvings ends the search regardless.
    const double tol = std::max(1e-9 * std::max(std::abs(Defined), std::abs(Undefined)), 1e-9);
    for (int i = 0; i < 50 && std::abs(in - out) > tol; ++i) {
        const double m = (in + out) / 2;
        if (GetValue(m, q)) {
            in = m;
            edge = q;
        } else {
            out = m;
        }
    }
    return edge;
}

void TKivGraphFunction::enterDomain(DrawState &S, double T0, double T1, const TKivGraphPt &P1)
{
    const TKivGraphPt edge = domainEdge(T1, P1, T0);
    moveTo(S, edge);
    lineTo(S, P1);
}

void TKivGraphFunction::leaveDomain(DrawState &S, double T0, const TKivGraphPt &P0, double T1)
{
    lineTo(S, domainEdge(T0, P0, T1));
}

// Returns true when it has drawn both branches itself and left the pen at P1; on false nothing was
// drawn and the caller must join P0 to P1.
bool TKivGraphFunction::asymptote(DrawState &S, double T0, const TKivGraphPt &P0, double T1, const TKivGraphPt &P1)
{
    if (P1.X == P0.X)
        return false;
    const double slope = (P1.Y - P0.Y) / (P1.X - P0.X);
    const double before = S.PrevSlope;
    S.PrevSlope = slope;
    if (slope * before >= 0)
        return false;
    // The curve keeps climbing (or falling) into P0 ...
    TKivGraphPt a, b;
    if (!GetValue(T0 - 0.001 * S.Dt, a) && !GetValue(T0 - 0.002 * S.Dt, a))
        return false;
    const double slopeA = (P0.Y - a.Y) / (P0.X - a.X);
    // Written as a negated comparison so that a NaN slope, from a probe that coincides with its
    // sample, also means no asymptote.
    if (!(slopeA * before > 0))
        return false;
    // ... and comes back from the same side after P1: the chord runs against both.
    if (!GetValue(T1 + 0.001 * S.Dt, b) && !GetValue(T1 + 0.002 * S.Dt, b))
        return false;
    const double slopeB = (b.Y - P1.Y) / (b.X - P1.X);
    // For 1/x sampled at -0.15, -0.05 and 0.05, the chord before has slope -133 and the one across
    // 0 has +400, while both probes give about -400, so the line is broken.
    if (!(slopeA * slopeB > 0))
        return false;

    const TKivGraphAxis &ax = *GetAxisX(), &ay = *GetAxisY();
    auto beyond = [&](const TKivGraphPt &Q, int DX, int DY) {
        const double lx = DX > 0 ? ax.Maximum() : ax.Minimum();
        const double ly = DY > 0 ? ay.Maximum() : ay.Minimum();
        return (DX > 0 ? Q.X > lx : Q.X < lx) || (DY > 0 ? Q.Y > ly : Q.Y < ly);
    };
    // Left branch: on from P0 toward the pole until it leaves the plot.
    {
        const int dx = P0.X > a.X ? 1 : -1, dy = P0.Y > a.Y ? 1 : -1;
        TKivGraphPt q = P0;
        // Tests the current point before advancing by a tenth of the step, so the walk stops at
        // nine tenths and never reaches P1.
        for (int k = 1; k <= 10; ++k) {
            if (beyond(q, dx, dy)) {
                lineTo(S, q);
                break;
            }
            if (k < 10)
                GetValue(T0 + k / 10.0 * (T1 - T0), q);
        }
    }
    // Right branch: back from P1 toward the pole. When it never leaves the
    // plot the pen still goes to P1, so the next sample does not join across.
    {
        const int dx = P1.X > b.X ? 1 : -1, dy = P1.Y > b.Y ? 1 : -1;
        TKivGraphPt q = P1;
        bool drawn = false;
        for (int k = 1; k <= 10; ++k) {
            if (beyond(q, dx, dy)) {
                moveTo(S, q);
                lineTo(S, P1);
                drawn = true;
                break;
            }
            if (k < 10)
                GetValue(T1 - k / 10.0 * (T1 - T0), q);
        }
        if (!drawn)
            moveTo(S, P1);
    }
    // Forgets the chord across the pole, so the next chord is not mistaken for another reversal.
    S.PrevSlope = 0;
    return true;
}

void TKivGraphFunction::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    if (!GetGraph() || (!Visible() && !MaskMode))
        return;
    double min = 0, max = 0;
    int n = 0;
    GetRange(min, max, n);
    // Fewer than two samples would also make the step below divide by zero or run backwards.
    if (n < 2 || !std::isfinite(min) || !std::isfinite(max))
        return;
    DrawState s{Bitmap};
    s.MaskMode = MaskMode;
    s.Dt = (max - min) / (n - 1);
    FPixelPoints.assign(std::size_t(n), QPoint(Undefined, Undefined));
    // Entry i is set when the stretch from sample i to i + 1 was split at an asymptote.
    FBrokenAfter.assign(std::size_t(n), false);
    const TColor32 color = MaskMode ? MaskColor : Color32(Color());
    SetLineStipple(Bitmap, MaskMode ? grSolid : LineStyle(), color);
    Bitmap.ResetStippleCounter();
    // The stipple goes back to solid however the draw ends.
    struct ResetStipple {
        Bitmap32 &B;
        TColor32 C;
        ~ResetStipple() { SetLineStipple(B, grSolid, C); }
    } reset{Bitmap, color};

    bool inRun = false;
    double prevT = min;
    TKivGraphPt prev, p;
    for (int i = 0; i < n; ++i) {
        // Computed from the index, so rounding errors do not add up along the curve.
        const double t = min + i * s.Dt;
        const bool defined = GetValue(t, p);
        if (defined)
            FPixelPoints[std::size_t(i)] = QPoint(XToPixel(p.X), YToPixel(p.Y));
        if (defined && !inRun) {
            // A lone defined last sample after an undefined one draws nothing.
            if (i < n - 1) {
                // The first sample has no earlier parameter to search for an edge, so the line
                // starts at the sample itself.
                if (i == 0)
                    moveTo(s, p);
                else
                    enterDomain(s, prevT, t, p);
                inRun = true;
            }
        } else if (defined) {
            // Being in a run guarantees that prev holds the sample just before this one.
            if (FCheckAsymptote && asymptote(s, prevT, prev, t, p))
                FBrokenAfter[std::size_t(i - 1)] = true;
            else
                lineTo(s, p, MaskMode && i == n - 1);
        } else if (inRun) {
            leaveDomain(s, prevT, prev, t);
            inRun = false;
        }
        prevT = t;
        if (defined)
            prev = p;
    }
    if (s.Recorded == 0)
        return;
    if (FArrowBegin)
        DrawArrowHeadFixed(Bitmap, s.Recorded > 1 ? s.Second : s.First, s.First, color, 10);
    if (FArrowEnd)
        DrawArrowHeadFixed(Bitmap, s.LastButOne, s.Last, color, 10);
}

// Returns the distance in pixels to the nearest drawn stretch, or -1 when there is none. Stretches
// next to an undefined sample or split at an asymptote are left out.
double TKivGraphFunction::DistanceTo(int X, int Y)
{
    double best = -1;
    for (std::size_t i = 1; i < FPixelPoints.size(); ++i) {
        const QPoint a = FPixelPoints[i - 1], b = FPixelPoints[i];
        if (a.x() == Undefined || b.x() == Undefined || FBrokenAfter[i - 1])
            continue;
        const double d = PointSegmentDistance(X, Y, false, a.x(), a.y(), b.x(), b.y());
        if (std::isfinite(d) && (best < 0 || d < best))
            best = d;
    }
    return best;
}

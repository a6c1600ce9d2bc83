/*
 * Draws a series of data points as lines broken at missing points, as marker symbols, or both, and
 * measures how far a pixel is from what it last drew. The stored list and the owner's handlers are
 * both read through GetDataRange and GetDataValue, so Draw need not know which is in use. Draw
 * leaves its runs in FPolylines and DistanceTo takes its geometry from there alone, so a hit test
 * answers for the last draw, not for data changed since.
 */
#include "graphframe/KivGraphScatter.h"

#include "graphframe/KivCustomGraph.h"

#include <cmath>

KIV_CHANGED_SETTER(TKivGraphScatter, DrawLines, bool, FDrawLines)
KIV_CHANGED_SETTER(TKivGraphScatter, Symbols, TKivGRShape, FSymbols)
KIV_CHANGED_SETTER(TKivGraphScatter, FillSymbols, bool, FFillSymbols)
KIV_CHANGED_SETTER(TKivGraphScatter, SymbolColor, TColor, FSymbolColor)
KIV_CHANGED_SETTER(TKivGraphScatter, SymbolBackground, TColor, FSymbolBackground)
KIV_CHANGED_SETTER(TKivGraphScatter, SymbolSize, int, FSymbolSize)
KIV_CHANGED_SETTER(TKivGraphScatter, StoreData, bool, FStoreData)
KIV_CHANGED_SETTER(TKivGraphScatter, UseThinLine, bool, FUseThinLine)

void TKivGraphScatter::InsertDataPoint(int Index, double X, double Y)
{
    if (!FData)
        FData = std::make_unique<TKivObjectList<TKivGraphDataPoint>>();
    auto point = std::make_unique<TKivGraphDataPoint>(TKivGraphDataPoint{X, Y});
    // An Index equal to Count also appends; a larger one throws RangeError out of Insert, so
    // Changed is not reached.
    if (Index < 0)
        FData->Add(std::move(point));
    else
        FData->Insert(Index, std::move(point));
    Changed();
}

void TKivGraphScatter::GetDataRange(int &Start, int &NPts)
{
    // Set first, so that a missing handler, or one that leaves them alone, gives an empty range
    // and Draw stops there.
    Start = 0;
    NPts = 0;
    if (FStoreData) {
        NPts = FData ? FData->Count() : 0;
        return;
    }
    if (OnGetDataRange)
        OnGetDataRange(*this, Start, NPts);
}

bool TKivGraphScatter::GetDataValue(int Index, TKivGraphPt &Pt)
{
    Pt = TKivGraphPt{};
    if (FStoreData) {
        if (!FData || Index < 0 || Index >= FData->Count())
            return false;
        const TKivGraphDataPoint *d = FData->Items(Index);
        Pt = GraphPt(d->X, d->Y);
        return std::isfinite(Pt.X) && std::isfinite(Pt.Y);
    }
    if (!OnGetDataValue)
        return false;
    bool present = false;
    try {
        present = OnGetDataValue(*this, Index, Pt);
    } catch (const std::exception &) {
        return false;
    }
    return present && std::isfinite(Pt.X) && std::isfinite(Pt.Y);
}

void TKivGraphScatter::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    // The cache holds the last draw only, in mask mode too, so a hidden plot
    // drawn into every region mask does not pile up lines.
    FPolylines.clear();
    if (!GetGraph() || (!Visible() && !MaskMode))
        return;
    int start = 0, npts = 0;
    try {
        GetDataRange(start, npts);
    } catch (const std::exception &) {
        return;
    }
    if (npts <= 0)
        return;
    const TColor32 color = MaskMode ? MaskColor : Color32(Color());
    const float width = MaskMode || FUseThinLine ? 0.0f : 1.2f;
    std::vector<TFixedPoint> points;
    std::vector<bool> present;
    std::vector<TKivGraphPt> values;
    // The three vectors stay in step and count from 0 whatever start is: with start 2 and npts 5,
    // indices 2 to 4 land in slots 0 to 2. A missing point still takes a slot, so the later ones
    // keep matching.
    for (int i = start; i < npts; ++i) {
        TKivGraphPt p;
        const bool ok = GetDataValue(i, p);
        present.push_back(ok);
        values.push_back(p);
        points.push_back(ok ? TFixedPoint{XToFixed(p.X), YToFixed(p.Y)} : TFixedPoint{});
    }
    if (FDrawLines || MaskMode) {
        TArrayOfFixedPoint run;
        auto flush = [&] {
            // A run of a single point draws nothing.
            if (run.size() >= 2) {
                DrawStyledPolyline(Bitmap, run, color, MaskMode ? grSolid : LineStyle(), width);
                FPolylines.push_back(run);
            }
            run.clear();
        };
        // With only point 2 of 0 to 5 missing, this draws the runs 0-1 and 3-5 and leaves the gap
        // open.
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (present[i])
                run.push_back(points[i]);
            else
                flush();
        }
        // The last run has no missing point behind it to end it.
        flush();
    }
    if (FSymbols == grNone || MaskMode)
        return;
    const TKivGraphAxis &ax = *GetAxisX(), &ay = *GetAxisY();
    // The small tolerance keeps the marker of a point that rounding has put just past the end of
    // an axis.
    auto within = [](double V, const TKivGraphAxis &A) {
        return V >= A.Minimum() - 1e-6 && V <= A.Maximum() + 1e-6;
    };
    TArrayOfFixedPoint all;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!present[i])
            continue;
        all.push_back(points[i]);
        if (within(values[i].X, ax) && within(values[i].Y, ay))
            DrawMarker(Bitmap, FSymbols, points[i].X, points[i].Y, Color32(FSymbolColor), Color32(FSymbolBackground),
                       FFillSymbols, FSymbolSize);
    }
    // With lines on, the runs are cached already; without them the points go in as one list, which
    // DistanceTo measures point by point.
    if (!FDrawLines)
        FPolylines.push_back(all);
}

double TKivGraphScatter::DistanceTo(int X, int Y)
{
    // Negative means nothing found yet, so the first finite distance replaces it; it is also the
    // answer when the cache is empty.
    double best = -1;
    auto take = [&best](double d) {
        if (std::isfinite(d) && (best < 0 || d < best))
            best = d;
    };
    for (const TArrayOfFixedPoint &line : FPolylines) {
        if (FDrawLines) {
            for (std::size_t i = 1; i < line.size(); ++i)
                take(PointSegmentDistance(X, Y, false, FixedToFloat(line[i - 1].X), FixedToFloat(line[i - 1].Y),
                                          FixedToFloat(line[i].X), FixedToFloat(line[i].Y)));
        } else {
            for (const TFixedPoint &p : line)
                take(std::hypot(X - FixedToFloat(p.X), Y - FixedToFloat(p.Y)));
        }
    }
    return best;
}

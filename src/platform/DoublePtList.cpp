/*
 * Keeps the points in a vector; the indexed getters and setters go through at(), which checks the
 * range before touching it.
 */
#include "platform/DoublePtList.h"

#include "utils/Error.h"

int TDoublePtList::AddXY(double X, double Y)
{
    FPoints.push_back(GraphPt(X, Y));
    return Count() - 1;
}

int TDoublePtList::AddPoint(const TKivGraphPt &Pt)
{
    return AddXY(Pt.X, Pt.Y);
}

const TKivGraphPt &TDoublePtList::at(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPoints[std::size_t(Index)];
}

double TDoublePtList::GetX(int Index) const
{
    return at(Index).X;
}

double TDoublePtList::GetY(int Index) const
{
    return at(Index).Y;
}

void TDoublePtList::SetX(int Index, double V)
{
    at(Index).X = V;
}

void TDoublePtList::SetY(int Index, double V)
{
    at(Index).Y = V;
}

TKivGraphPt TDoublePtList::GetPoint(int Index) const
{
    return at(Index);
}

bool TDoublePtList::PointInPolygon(double X, double Y) const
{
    bool inside = false;
    const std::size_t n = FPoints.size();
    // j trails i by one and starts at the last point, which closes the polygon.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TKivGraphPt &pi = FPoints[i], &pj = FPoints[j];
        // Counts edges crossed to the right of the point. The half-open Y test skips horizontal
        // edges, so the division is never by zero, and counts a shared vertex once.
        if (((pi.Y <= Y && Y < pj.Y) || (pj.Y <= Y && Y < pi.Y)) &&
            pi.X + (pj.X - pi.X) * (Y - pi.Y) / (pj.Y - pi.Y) > X)
            inside = !inside;
    }
    return inside;
}

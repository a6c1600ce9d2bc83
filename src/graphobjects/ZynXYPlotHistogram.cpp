/*
 * Turns class intervals and a named array of the problem into bars and an optional polygon on a
 * graph. Loading fills FBars through AddBar, and AddToGraph gives the graph control a drawing part
 * with a plain pointer back to the histogram, so the histogram must outlive that part. Whenever
 * the part is visible, Draw calls ComputeBars afresh, which evaluates the edges and finds the
 * array by name. Failures leave ComputeBars as exceptions, and Draw turns them into an empty plot.
 */
#include "graphobjects/ZynXYPlotHistogram.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/ChartDrawing.h"
#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynArray.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <cmath>

namespace {

// A bar colour; a missing or malformed one takes the default with a warning
// instead of failing the load of the whole graph.
TColor barColor(const XmlNode &E, const char *Name, TColor Default, TZynProblem *Problem)
{
    const std::optional<TColor> c = StringToColor(XYAttr(E, Name));
    if (c)
        return *c;
    // Without a problem there is nowhere to put the warning, but the default is still returned.
    if (Problem)
        Problem->Messages.append(QStringLiteral("[Warning] Histogram bar %1 \"%2\" is not a colour; %3 is used.")
                                     .arg(QLatin1String(Name), XYAttr(E, Name), ColorToString(Default)));
    return Default;
}

} // namespace

double TZynXyPlotHistogramPoint::GetCenter()
{
    if (IsEmpty())
        return -2147483647.0;
    TZynProblem *problem = Owner() ? Owner()->Problem() : nullptr;
    return (EvaluateIn(X, problem).ToDouble() + EvaluateIn(Y, problem).ToDouble()) / 2;
}

void TZynXyPlotHistogramPoint::LoadFromXML(const XmlNode &E)
{
    TZynXYPlotDataPoint::LoadFromXML(E);
    TZynProblem *problem = Owner() ? Owner()->Problem() : nullptr;
    FillColor = barColor(E, "fillcolor", clTeal, problem);
    LineColor = barColor(E, "linecolor", clBlack, problem);
    DataLabel = XYAttr(E, "datalabel");
}

void TZynXyPlotHistogramPoint::SaveToXML(XmlNode &E) const
{
    TZynXYPlotDataPoint::SaveToXML(E);
    XYSetAttr(E, "fillcolor", ColorToString(FillColor));
    XYSetAttr(E, "linecolor", ColorToString(LineColor));
    XYSetAttr(E, "datalabel", DataLabel);
}

TZynXYPlotHistogram::TZynXYPlotHistogram(TZynXYGraphBase *Graph) : TZynXYPlot(Graph) {}

TZynXyPlotHistogramPoint *TZynXYPlotHistogram::AddBar(int Index)
{
    return static_cast<TZynXyPlotHistogramPoint *>(
        InsertPoint(FBars, std::make_unique<TZynXyPlotHistogramPoint>(this), Index));
}

TZynXyPlotHistogramPoint *TZynXYPlotHistogram::Bars(int Index) const
{
    // The cast holds because FBars is filled through AddBar, which creates this point type. Index
    // must lie from 0 to BarCount() - 1.
    return static_cast<TZynXyPlotHistogramPoint *>(FBars[std::size_t(Index)].get());
}

QString TZynXYPlotHistogram::GetDescription() const
{
    return QStringLiteral("Histogram: ") + (DataArray.isEmpty() ? QStringLiteral("<data array not defined>") : DataArray);
}

void TZynXYPlotHistogram::ComputeBars(std::vector<double> &Lefts, std::vector<double> &Rights,
                                      std::vector<double> &Heights)
{
    TZynProblem *problem = Problem();
    auto *array = problem ? dynamic_cast<TZynArray *>(problem->FindObject(DataArray)) : nullptr;
    if (!array)
        throw TarnwellError(QStringLiteral("<%1> is not an array").arg(DataArray));
    const std::size_t n = FBars.size();
    // The three vectors are sized to the number of bars, so index i means the same bar here and in
    // Draw.
    Lefts.assign(n, 0);
    Rights.assign(n, 0);
    Heights.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        TZynXYPlotDataPoint &bar = *FBars[i];
        if (bar.IsEmpty())
            continue;
        const double a = EvaluateIn(bar.X, problem).ToDouble(), b = EvaluateIn(bar.Y, problem).ToDouble();
        // Sorting the edges lets the class test below rely on left <= right: edges 20 and 10
        // become 10 and 20.
        Lefts[i] = std::min(a, b);
        Rights[i] = std::max(a, b);
    }
    const int count = array->GetCount();
    if (DataSet) {
        for (int k = 0; k < count; ++k) {
            const double v = array->GetItem(k).ToDouble();
            for (std::size_t i = 0; i < n; ++i) {
                if (FBars[i]->IsEmpty())
                    continue;
                // Classes are closed on the left and open on the right, so a value on a shared
                // edge counts once; the bar at the last index also takes its right edge. With bars
                // 0 to 10 and 10 to 20, the values 5, 10 and 20 give heights 1 and 2.
                if (v >= Lefts[i] && (v < Rights[i] || (i == n - 1 && v == Rights[i])))
                    Heights[i] += 1;
            }
        }
        // The divisor is the size of the whole array, so values outside the bars lower the heights
        // too: with a fourth value 25 in the example above, the heights become 0.25 and 0.5.
        if (Relative && count > 0)
            for (std::size_t i = 0; i < n; ++i)
                if (!FBars[i]->IsEmpty() && Lefts[i] != Rights[i])
                    Heights[i] /= count;
    } else {
        // Elements match bars by position: an empty bar skips its element rather than shifting the
        // later ones, and bars past the end of the array stay at 0. Relative has no effect here.
        for (std::size_t i = 0; i < n; ++i)
            if (!FBars[i]->IsEmpty() && int(i) < count)
                Heights[i] = array->GetItem(int(i)).ToDouble();
    }
}

void TZynXYPlotHistogram::AddToGraph(TKivCustomGraph &Control)
{
    auto part = std::make_unique<TKivPlotHistogramZyn>(this);
    part->SetVisible(Visible);
    part->SetNoClip(false);
    part->SetNoRegion(false);
    part->SetColor(0);
    Control.AddPart(std::move(part));
}

void TZynXYPlotHistogram::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    // A missing flag reads as false, not as the member's initial value, which is true for DataSet
    // and ShowHistogram.
    Relative = AttrToBool(XYAttr(E, "relative"), false);
    DataSet = AttrToBool(XYAttr(E, "dataset"), false);
    ShowPolygon = AttrToBool(XYAttr(E, "showpolygon"), false);
    ShowHistogram = AttrToBool(XYAttr(E, "showhistogram"), false);
    DataArray = XYAttr(E, "dataarray");
    // Clearing first makes a second load replace the bars instead of adding to them.
    FBars.clear();
    ReadPoints(E, [this] { return AddBar(); }, true);
}

void TZynXYPlotHistogram::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    XYSetFlag(E, "relative", Relative);
    XYSetFlag(E, "dataset", DataSet);
    XYSetFlag(E, "showpolygon", ShowPolygon);
    XYSetFlag(E, "showhistogram", ShowHistogram);
    XYSetAttr(E, "dataarray", DataArray);
    WritePoints(E, FBars);
}

void TZynXYPlotHistogram::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    // A bar's "x" and "y" are the edges of its class.
    ListGraphPoints(Data, Where, FBars, Problem());
    Data.Name(Where + QStringLiteral(" dataarray"), DataArray, QStringLiteral("array of the problem"),
              [this](const QString &Name) {
                  // Tests a name by the rule ComputeBars applies; without a problem no name
                  // passes.
                  TZynProblem *problem = Problem();
                  return problem && dynamic_cast<TZynArray *>(problem->FindObject(Name)) != nullptr;
              });
}

void TKivPlotHistogramZyn::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    if (!Histogram || !Visible())
        return;
    try {
        Histogram->ComputeBars(Lefts, Rights, Heights);
    } catch (const std::exception &) {
        // ComputeBars may throw after filling part of the vectors, so they are emptied rather than
        // left half computed.
        Heights.clear();
        Lefts.clear();
        Rights.clear();
        return;
    }
    const int n = int(Heights.size());
    if (Histogram->ShowHistogram) {
        for (int i = 0; i < n; ++i) {
            TZynXyPlotHistogramPoint *bar = Histogram->Bars(i);
            if (bar->IsEmpty())
                continue;
            int l = XToPixel(Lefts[std::size_t(i)]), r = XToPixel(Rights[std::size_t(i)]);
            int t = YToPixel(Heights[std::size_t(i)]), b = YToPixel(0);
            // Pixel rows grow downward, so a negative height puts t below the zero line and the
            // two must be swapped.
            if (t > b)
                std::swap(t, b);
            if (MaskMode) {
                FrameRectS(Bitmap, l, t, r + 1, b + 1, MaskColor);
                continue;
            }
            if (bar->FillColor != clNone)
                Bitmap.FillRectTS(l, t, r + 1, b + 1, Color32(bar->FillColor));
            if (bar->LineColor != clNone)
                FrameRectS(Bitmap, l, t, r + 1, b + 1, Color32(bar->LineColor));
        }
    }
    if (Histogram->ShowPolygon) {
        TArrayOfFixedPoint polygon;
        for (int i = 0; i < n; ++i) {
            if (Histogram->Bars(i)->IsEmpty())
                continue;
            // The sum is formed in 64 bits because two fixed-point edges can together exceed the
            // range of one; the halved result fits again.
            const std::int64_t mid =
                (std::int64_t(XToFixed(Lefts[std::size_t(i)])) + XToFixed(Rights[std::size_t(i)])) / 2;
            polygon.push_back({TFixed(mid), YToFixed(Heights[std::size_t(i)])});
        }
        if (polygon.size() >= 2)
            DrawStyledPolyline(Bitmap, polygon, MaskMode ? MaskColor : Color32(Histogram->LineColor),
                               Histogram->LineStyle, 1.1f);
    }
}

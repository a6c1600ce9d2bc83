/*
 * Keeps the list of array names a student may plot, reads and writes it as XML, and turns the
 * current choices into scatter parts and axis settings on a graph control. The names are resolved
 * through the graph's problem, first in DrawSeries to decide what can be drawn and again in the
 * handlers each scatter carries, so values are read when they are asked for. A caller sets Mode
 * and marks series with ClearSelection and SelectSeries, or sets the scatter indexes, before
 * calling DrawSeries. Loading replaces the series, and with them their selection.
 */
#include "graphobjects/ZynDataGraph.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphAxis.h"
#include "graphframe/KivGraphScatter.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "objects/ZynArray.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"

#include <cmath>

void TZynDataGraphSet::LoadFromXML(const XmlNode &E)
{
    ArrayName = XYAttr(E, "arrayname");
    Min = AttrToFloat(NumberAttr(E, "min", TNumberReading::Float), 0);
    Max = AttrToFloat(NumberAttr(E, "max", TNumberReading::Float), 0);
    Inc = AttrToFloat(NumberAttr(E, "inc", TNumberReading::Float), 0);
    Format = XYAttr(E, "format");
}

void TZynDataGraphSet::SaveToXML(XmlNode &E) const
{
    E.setAttribute(QStringLiteral("arrayname"), ArrayName);
    E.setAttribute(QStringLiteral("min"), FloatToStr(Min));
    E.setAttribute(QStringLiteral("max"), FloatToStr(Max));
    E.setAttribute(QStringLiteral("inc"), FloatToStr(Inc));
    if (!Format.isEmpty())
        E.setAttribute(QStringLiteral("format"), Format);
}

TZynDataGraph::TZynDataGraph(TZynXYGraph *G) : Graph(G) {}

TZynDataGraph::~TZynDataGraph() = default;

// The set lives on the heap behind a unique_ptr, so the returned pointer stays good when later
// insertions move the vector's elements. It ends when LoadFromXML clears the list.
TZynDataGraphSet *TZynDataGraph::AddYSeries(int Index)
{
    auto set = std::make_unique<TZynDataGraphSet>();
    TZynDataGraphSet *result = set.get();
    if (Index < 0 || Index >= YSeriesCount())
        FYSeries.push_back(std::move(set));
    else
        FYSeries.insert(FYSeries.begin() + Index, std::move(set));
    return result;
}

bool TZynDataGraph::IsEmpty() const
{
    // A name of blanks only counts as no name.
    return FYSeries.empty() && XSeries.ArrayName.trimmed().isEmpty();
}

void TZynDataGraph::ClearSelection()
{
    for (const auto &s : FYSeries) {
        s->Shown = false;
        s->Axis = 0;
    }
}

void TZynDataGraph::SelectSeries(int Index, int Axis)
{
    // An index outside the list is ignored, so a stale choice selects nothing.
    if (Index < 0 || Index >= YSeriesCount())
        return;
    FYSeries[std::size_t(Index)]->Shown = true;
    FYSeries[std::size_t(Index)]->Axis = Axis;
}

void TZynDataGraph::LoadFromXML(const XmlNode &E)
{
    bool ok = false;
    const int sets = XYAttr(E, "numbersets").trimmed().toInt(&ok);
    // A missing or unreadable count gives 5, the value SaveToXML leaves out, so the two must
    // change together.
    NumberSets = ok ? sets : 5;
    XSeries = TZynDataGraphSet();
    FYSeries.clear();
    bool haveX = false;
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        // Only the first X series counts; later ones are skipped, while Y series keep their
        // document order, which the scatter indexes refer to.
        if (n.nameIs("xseries") && !haveX) {
            XSeries.LoadFromXML(n);
            haveX = true;
        } else if (n.nameIs("yseries")) {
            AddYSeries()->LoadFromXML(n);
        }
    }
}

void TZynDataGraph::SaveToXML(XmlNode &E) const
{
    if (NumberSets != 5)
        E.setAttribute(QStringLiteral("numbersets"), QString::number(NumberSets));
    XmlNode x = E.appendElement(QStringLiteral("XSeries"));
    XSeries.SaveToXML(x);
    for (const auto &s : FYSeries) {
        XmlNode y = E.appendElement(QStringLiteral("YSeries"));
        s->SaveToXML(y);
    }
}

// ---- Drawing

namespace {

bool isZero(double V)
{
    // Spacings are floating-point values, so anything within 1e-12 of zero counts as no spacing.
    return std::fabs(V) <= 1e-12;
}

// An axis set from a series: its range, ticks, title and format, labelled
// at the ends only when the series gives no tick spacing.
void setAxis(TKivGraphAxis &Axis, const TZynDataGraphSet &Set, const QString &Title)
{
    Axis.SetMinimum(Set.Min);
    Axis.SetMaximum(Set.Max);
    Axis.SetTickSpacing(Set.Inc);
    Axis.SetTitle(Title);
    Axis.SetValueFormat(Set.Format);
    Axis.SetLabelSpacing(isZero(Set.Inc) ? -1 : 1);
}

} // namespace

TColor TZynDataGraph::SeriesColor(int K) const
{
    static const TColor colors[] = {TColor(0xFF0000), TColor(255), TColor(0x008000), TColor(0xFF00FF),
                                    TColor(0x808000)};
    // The double modulo keeps the index within 0 to 4 even for K below 1: K = 1 gives 0, K = 6
    // gives 0 again, and K = 0 gives 4.
    const TColor c = colors[((K - 1) % 5 + 5) % 5];
    return Graph ? Graph->GetPlotColor(c) : c;
}

TZynArray *TZynDataGraph::findArray(const QString &Name) const
{
    TZynProblem *problem = Graph ? Graph->Problem() : nullptr;
    // The cast gives null when the name belongs to an object of another kind, so callers treat
    // that like a missing array.
    return problem ? dynamic_cast<TZynArray *>(problem->FindObject(Name)) : nullptr;
}

TKivGraphScatter *TZynDataGraph::addScatter(TKivCustomGraph &Control, const QString &XName, const QString &YName)
{
    auto part = std::make_unique<TKivGraphScatter>();
    // The handlers hold copies of the names but a bare pointer to this data graph, so it must
    // outlive any use the control makes of the part.
    part->OnGetDataRange = [this, XName, YName](TKivGraphScatter &, int &Start, int &N) {
        Start = 0;
        N = 0;
        try {
            TZynArray *x = findArray(XName), *y = findArray(YName);
            // Only indexes that both arrays have are offered: with 10 X values and 8 Y values, N
            // is 8.
            if (x && y)
                N = std::min(x->GetCount(), y->GetCount());
        } catch (const std::exception &) {
            // A failing lookup leaves the scatter without points instead of letting the exception
            // escape into the control's drawing.
            N = 0;
        }
    };
    part->OnGetDataValue = [this, XName, YName](TKivGraphScatter &, int Index, TKivGraphPt &P) {
        try {
            TZynArray *x = findArray(XName), *y = findArray(YName);
            if (!x || !y)
                return false;
            P.X = x->GetItem(Index).ToDouble();
            P.Y = y->GetItem(Index).ToDouble();
            // A pair with an infinite or NaN coordinate is refused, as is one whose evaluation
            // throws.
            return std::isfinite(P.X) && std::isfinite(P.Y);
        } catch (const std::exception &) {
            return false;
        }
    };
    return Control.AddPart(std::move(part));
}

// Adds parts without removing those of an earlier call. XArray and YArray are cleared before any
// early return, so they never keep names from a previous drawing; with several series, YArray ends
// as the last one drawn.
void TZynDataGraph::DrawSeries(TKivCustomGraph &Control)
{
    TKivGraphAxis &ax = Control.AxisX(), &ay = Control.AxisY(), &alt = Control.AltAxisY();
    alt.SetLocation(aoMaximum);
    XArray.clear();
    YArray.clear();
    auto timeSeries = [&](TKivGraphScatter &S, TZynArray &Y, int K) {
        S.SetColor(SeriesColor(K));
        S.SetSymbols(grNone);
        S.SetDrawLines(true);
        S.SetVisible(true);
        S.Hint = Y.Comments;
    };
    if (Mode == 1) {
        TZynArray *x = findArray(XSeries.ArrayName);
        if (!x)
            return;
        XArray = XSeries.ArrayName;
        int k = 0;
        double ymin = 0, ymax = 0, ticks = 0;
        int labels = 1;
        QString format;
        for (const auto &set : FYSeries) {
            TZynArray *y = set->Shown ? findArray(set->ArrayName) : nullptr;
            if (!y)
                continue;
            YArray = set->ArrayName;
            // Counts only series that are shown and found, so colours follow the drawn order and
            // the first drawn series supplies the starting range.
            ++k;
            if (k == 1) {
                ymin = set->Min;
                ymax = set->Max;
                ticks = set->Inc;
                format = set->Format;
            } else {
                // Series of other ranges share one axis: its ends are
                // labelled and its ticks left out.
                if (set->Min < ymin) {
                    // A tick spacing chosen for the narrower range may not suit the widened one.
                    // For example, 0 to 10 by 2 followed by 0 to 50 by 10 gives 0 to 50 with ticks
                    // 0 and labels -1, while a second series from 2 to 8 changes nothing.
                    ymin = set->Min;
                    ticks = 0;
                    labels = -1;
                }
                if (set->Max > ymax) {
                    ymax = set->Max;
                    ticks = 0;
                    labels = -1;
                }
                if (set->Format != format)
                    format.clear();
            }
            timeSeries(*addScatter(Control, XSeries.ArrayName, set->ArrayName), *y, k);
        }
        // With no series drawn, both axes keep the settings they had.
        if (k > 0) {
            setAxis(ax, XSeries, x->Comments);
            ay.SetMinimum(ymin);
            ay.SetMaximum(ymax);
            ay.SetTickSpacing(ticks);
            ay.SetValueFormat(format);
            ay.SetLabelSpacing(labels);
        }
    } else if (Mode == 2) {
        // Both Y axes start hidden, and each is shown again only when a drawn series claims it.
        ay.SetVisible(false);
        alt.SetVisible(false);
        TZynArray *x = findArray(XSeries.ArrayName);
        if (!x)
            return;
        XArray = XSeries.ArrayName;
        int k = 0;
        for (const auto &set : FYSeries) {
            TZynArray *y = set->Shown ? findArray(set->ArrayName) : nullptr;
            if (!y)
                continue;
            ++k;
            YArray = set->ArrayName;
            TKivGraphScatter &s = *addScatter(Control, XSeries.ArrayName, set->ArrayName);
            timeSeries(s, *y, k);
            TKivGraphAxis *axis = set->Axis == 0 ? &ay : set->Axis == 1 ? &alt : nullptr;
            if (set->Axis == 1)
                s.SetUseAltYAxis(true);
            // A series with any other axis number has its scatter by now, but sets no range, title
            // or colour.
            if (!axis)
                continue;
            // When two series name the same axis, the later one's range, title and colour replace
            // the earlier one's.
            setAxis(*axis, *set, y->Comments);
            // Overrides the -1 that setAxis chooses for a series without tick spacing.
            axis->SetLabelSpacing(1);
            axis->SetVisible(true);
            axis->SetColor(s.Color());
        }
        // Keeps one Y axis in view when no drawn series claimed either.
        if (!ay.Visible() && !alt.Visible())
            ay.SetVisible(true);
        setAxis(ax, XSeries, x->Comments);
    } else if (Mode == 3) {
        // Both indexes point into the Y series list, whether or not those series are marked Shown;
        // XSeries plays no part in this mode.
        if (ScatterX < 0 || ScatterX >= YSeriesCount() || ScatterY < 0 || ScatterY >= YSeriesCount())
            return;
        const TZynDataGraphSet &a = *FYSeries[std::size_t(ScatterX)], &b = *FYSeries[std::size_t(ScatterY)];
        TZynArray *x = findArray(a.ArrayName), *y = findArray(b.ArrayName);
        if (!x || !y)
            return;
        XArray = a.ArrayName;
        YArray = b.ArrayName;
        setAxis(ax, a, x->Comments);
        setAxis(ay, b, y->Comments);
        TKivGraphScatter &s = *addScatter(Control, a.ArrayName, b.ArrayName);
        const TColor c = SeriesColor(1);
        s.SetColor(c);
        s.SetDrawLines(ScatterLines);
        s.SetVisible(true);
        s.SetSymbolColor(c);
        s.SetSymbolBackground(c);
        s.SetFillSymbols(true);
        s.SetSymbolSize(3);
        s.SetSymbols(grCircle);
        s.Hint = y->Comments;
    }
}

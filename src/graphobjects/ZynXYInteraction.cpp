/*
 * Keeps what a student may explore on one plot and carries the exploration through. Parameters,
 * axes and link texts travel between XML and TZynXYInteraction; a link stays text and
 * ParsePlotLink resolves it when it is needed, so the plot it names may come or go in between.
 * Markers are looked up on the curve, or on a source plot first, and become labels on the control.
 * The graph's part has an order: BeginInteraction copies the curves and SaveVariableValue the
 * values before a change, BuildChangeReport compares against those values, and
 * RestoreVariableValues puts them back and drops the list.
 */
#include "graphobjects/ZynXYInteraction.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynCommaText.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYPlot.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphPart.h"
#include "objects/ZynVariable.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>

TZynXYParam::TZynXYParam(TZynXYInteraction *Owner)
    : Interaction(Owner), Min(GraphExpression(nullptr)), Max(GraphExpression(nullptr)), Inc(GraphExpression(nullptr))
{
}

QString ParamStepFault(double Inc)
{
    // Negated so that NaN, for which every comparison is false, is refused here as well.
    if (!(Inc > 0))
        return QStringLiteral("is not more than 0; the slider moves by 1");
    // The bound itself is refused: 1e-12 is too fine, 2e-12 passes. ParamSteps tests the same
    // bound, so a step refused here is one it replaces by 1.
    if (Inc <= FinestParamStep)
        return QStringLiteral("is too fine a step for the slider; it moves by 1");
    return {};
}

double ParamSteps(double Min, double Max, double Inc, int MaxSteps)
{
    // From 0 to 10 a step of 0.5 gives 20 steps, 0.3 gives 33 (33.3 rounded), and 0 gives 10, one
    // a unit. Max below Min makes a negative count, which the clamp turns into 0. MaxSteps must
    // not be negative, as std::clamp needs its bounds in order.
    const double steps = std::isfinite(Inc) && Inc > FinestParamStep ? std::round((Max - Min) / Inc)
                                                                      : std::round(Max - Min);
    // A tiny step cannot overflow the slider, nor leave it unusable.
    return std::isfinite(steps) ? std::clamp(steps, 0.0, double(MaxSteps)) : 0;
}

TZynXYInteraction::TZynXYInteraction(TZynXYGraph *G) : Graph(G) {}

TZynXYInteraction::~TZynXYInteraction() = default;

// The interaction owns the parameter. The returned pointer survives later insertions, because the
// list holds pointers and not the objects themselves, but not a reload.
TZynXYParam *TZynXYInteraction::AddParam(int Index)
{
    auto param = std::make_unique<TZynXYParam>(this);
    TZynXYParam *result = param.get();
    if (Index < 0 || Index >= ParamCount())
        FParams.push_back(std::move(param));
    else
        FParams.insert(FParams.begin() + Index, std::move(param));
    return result;
}

bool TZynXYInteraction::IsEmpty() const
{
    return !XAxis && !YAxis && FParams.empty();
}

bool TZynXYInteraction::GetLink(int Index, TZynPlotLinkInfo &Info) const
{
    // Reset first, so an index out of range leaves Index at -1. A link whose plot is not found
    // returns false too, but with its names and its Index filled in.
    Info = {};
    if (Index < 0 || Index >= LinkCount())
        return false;
    const bool found = ParsePlotLink(Graph, PlotLinks[Index], Info);
    Info.Index = Index;
    return found;
}

void TZynXYInteraction::RemoveBrokenLinks()
{
    TZynPlotLinkInfo info;
    // The index moves on only past a link that is kept: after a removal the next link already
    // stands at i.
    for (int i = 0; i < PlotLinks.size();) {
        if (ParsePlotLink(Graph, PlotLinks[i], info))
            ++i;
        else
            PlotLinks.removeAt(i);
    }
}

void TZynXYInteraction::LoadFromXML(const XmlNode &E)
{
    XAxis = AttrToBool(XYAttr(E, "xaxis"), false);
    YAxis = AttrToBool(XYAttr(E, "yaxis"), false);
    PlotLinks = FromCommaText(XYAttr(E, "plotlinks"));
    // A load replaces the parameters, so pointers handed out by AddParam before it are dead.
    FParams.clear();
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement() || !n.nameIs("param"))
            continue;
        TZynXYParam *p = AddParam();
        p->VarName = XYAttr(n, "varname");
        p->Min.SetText(NumberAttr(n, "min", TNumberReading::Expression));
        p->Max.SetText(NumberAttr(n, "max", TNumberReading::Expression));
        p->Inc.SetText(NumberAttr(n, "inc", TNumberReading::Expression));
    }
}

void TZynXYInteraction::SaveToXML(XmlNode &E) const
{
    XYSetFlag(E, "xaxis", XAxis);
    XYSetFlag(E, "yaxis", YAxis);
    // A link to a plot that is gone would only be skipped by every reader.
    QStringList links;
    TZynPlotLinkInfo info;
    // The link is written as it was typed, not rebuilt from its parsed parts, and PlotLinks itself
    // keeps the broken ones.
    for (const QString &link : PlotLinks)
        if (ParsePlotLink(Graph, link, info))
            links.append(link);
    if (!links.isEmpty())
        XYSetAttr(E, "plotlinks", ToCommaText(links));
    for (const auto &p : FParams) {
        XmlNode child = E.appendElement(QStringLiteral("Param"));
        child.setAttribute(QStringLiteral("varname"), p->VarName);
        child.setAttribute(QStringLiteral("min"), p->Min.Text());
        child.setAttribute(QStringLiteral("max"), p->Max.Text());
        child.setAttribute(QStringLiteral("inc"), p->Inc.Text());
    }
}

namespace {

void markPoint(const TZynPlotMarker &M, TKivCustomGraph &Control, const TKivGraphPt &P)
{
    // Tested on its own: NaN would slip through the range test below, where each comparison with
    // it is false.
    if (std::isnan(P.X) || std::isnan(P.Y))
        return;
    const TKivGraphAxis &x = Control.AxisX(), &y = Control.AxisY();
    // The limits themselves count as inside, so a point exactly on the edge of the axes is still
    // marked.
    if (P.X < x.Minimum() || P.X > x.Maximum() || P.Y < y.Minimum() || P.Y > y.Maximum())
        return;
    auto label = std::make_unique<TKivGraphLabel>();
    label->SetLocationX(P.X);
    label->SetLocationY(P.Y);
    label->SetSymbolColor(M.Color);
    label->SetSymbolBackground(M.Color);
    label->SetSymbol(grCircle);
    label->SetSymbolSize(3);
    label->SetExtendToXAxis(true);
    label->SetExtendToYAxis(true);
    label->SetLabelXAxis(true);
    label->SetLabelYAxis(true);
    label->SetOnTop(true);
    Control.AddPart(std::move(label));
}

} // namespace

namespace {

// Finds the marker's points and marks them. UseBase picks the starting copy instead of the current
// curve, for the source plot and for this one alike.
void drawMarker(TZynXYPlot &Plot, const TZynPlotMarker &M, TKivCustomGraph &Control, bool UseBase)
{
    std::vector<TKivGraphPt> found, placed;
    TZynXYPlot &source = M.SourcePlot ? *M.SourcePlot : Plot;
    if (M.Kind == 0)
        source.GetPointsAtX(UseBase, found, M.Value);
    else
        source.GetPointsAtY(UseBase, found, M.Value);
    if (!M.SourcePlot) {
        for (const TKivGraphPt &p : found)
            markPoint(M, Control, p);
        return;
    }
    // A point found on the source is carried over to this plot.
    for (const TKivGraphPt &f : found) {
        // The first letter of the kind is the source's coordinate, the second the one searched
        // here. If the source is met at (2, 4), XX searches this plot at x = 2, YY at y = 4, XY at
        // y = 2 and YX at x = 4.
        switch (M.LinkKind) {
        case TZynLinkKind::XX: Plot.GetPointsAtX(UseBase, placed, f.X); break;
        case TZynLinkKind::YY: Plot.GetPointsAtY(UseBase, placed, f.Y); break;
        case TZynLinkKind::XY: Plot.GetPointsAtY(UseBase, placed, f.X); break;
        case TZynLinkKind::YX: Plot.GetPointsAtX(UseBase, placed, f.Y); break;
        }
        for (const TKivGraphPt &p : placed)
            markPoint(M, Control, p);
    }
}

} // namespace

void DrawPlotMarkers(TZynXYPlot &Plot, TKivCustomGraph &Control)
{
    // During an exploration the curve's starting copy is marked as well.
    auto *graph = dynamic_cast<TZynXYGraph *>(Plot.GetGraph());
    auto *data = dynamic_cast<TZynXYPlotData *>(&Plot);
    // The same conditions under which a data plot draws its starting copy, so that copy is not
    // marked unless it is on the control.
    const bool withBase = graph && graph->InteractionActive && data && data->BasePointCount() > 0;
    for (int i = 0; i < Plot.MarkerCount(); ++i) {
        drawMarker(Plot, *Plot.Markers(i), Control, false);
        if (withBase)
            drawMarker(Plot, *Plot.Markers(i), Control, true);
    }
}

// The text is split at its first colon and then at the first dot after it: "G2:Sales.YX" gives
// graph G2, plot Sales and kind YX. Info.Index is not touched; GetLink sets it.
bool ParsePlotLink(TZynXYGraph *Graph, const QString &Text, TZynPlotLinkInfo &Info)
{
    Info.Graph = nullptr;
    Info.Plot = nullptr;
    Info.Kind = TZynLinkKind::XX;
    QString rest = Text;
    const int colon = Text.indexOf(QLatin1Char(':'));
    Info.GraphName = colon >= 0 ? Text.left(colon) : QString();
    if (colon >= 0)
        rest = Text.mid(colon + 1);
    const int dot = rest.indexOf(QLatin1Char('.'));
    const QString kind = dot >= 0 ? rest.mid(dot + 1) : QString();
    Info.PlotName = dot >= 0 ? rest.left(dot) : rest;
    if (Info.GraphName.isEmpty()) {
        Info.Graph = Graph;
    } else if (Graph && Graph->Problem()) {
        // An object of that name that is no XY graph becomes null through the cast, and the link
        // then counts as not found.
        Info.Graph = dynamic_cast<TZynXYGraph *>(Graph->Problem()->FindObject(Info.GraphName));
    }
    static const char *const kinds[] = {"XX", "YY", "XY", "YX"};
    // The position in the table is the enum's value, so both must keep the same order. A missing
    // or unknown kind leaves XX.
    for (int k = 0; k < 4; ++k)
        if (kind.compare(QLatin1String(kinds[k]), Qt::CaseInsensitive) == 0)
            Info.Kind = TZynLinkKind(k);
    Info.Plot = Info.Graph ? Info.Graph->FindPlot(Info.PlotName) : nullptr;
    return Info.Plot != nullptr;
}

// ---- The graph's exploration state

void TZynXYGraph::BeginInteraction()
{
    // Must run before the student's first change: the copies taken here are the curves that later
    // ones are compared with.
    InteractionActive = true;
    for (const auto &plot : FPlots)
        plot->SaveBasePoints();
}

void TZynXYGraph::SaveVariableValue(const QString &Name)
{
    if (!FSavedValues)
        FSavedValues.emplace();
    // The first value saved under a name stays. A second call during the same exploration must not
    // replace the starting value by a changed one.
    for (const auto &saved : *FSavedValues)
        if (saved.first.compare(Name, Qt::CaseInsensitive) == 0)
            return;
    TZynProblem *problem = Problem();
    FSavedValues->emplace_back(Name, problem ? problem->GetVariableValue(Name) : Variant());
}

Variant TZynXYGraph::GetSavedValue(const QString &Name) const
{
    if (FSavedValues)
        for (const auto &saved : *FSavedValues)
            if (saved.first.compare(Name, Qt::CaseInsensitive) == 0)
                return saved.second;
    // An empty value stands for a name never saved; BuildChangeReport then writes no line for it.
    return Variant();
}

void TZynXYGraph::RestoreVariableValues()
{
    if (!FSavedValues)
        return;
    // Taken first: the list is dropped even when a value cannot be set back.
    const auto saved = std::move(*FSavedValues);
    FSavedValues.reset();
    TZynProblem *problem = Problem();
    if (problem) {
        // A saved name that no longer belongs to a variable is passed over.
        for (const auto &[name, value] : saved)
            if (auto *v = dynamic_cast<TZynVariable *>(problem->FindObject(name))) {
                try {
                    v->SetValue(value);
                } catch (const std::exception &) {
                    // The others are still set back.
                }
            }
        // Once, after the loop, so that it runs with all the values that could be set back in
        // place.
        problem->ObjectManager->RecalcArrays();
    }
    ClearValue();
}

// Fills the two reports that a data plot appends to its hints. Both are emptied first, so without
// a problem or a changed parameter nothing old remains.
void TZynXYGraph::BuildChangeReport()
{
    TZynProblem *problem = Problem();
    for (const auto &plot : FPlots) {
        TZynXYInteraction *interaction = plot->Interaction();
        if (!interaction)
            continue;
        interaction->AfterReport.clear();
        interaction->BeforeReport.clear();
        if (!problem)
            continue;
        for (int i = 0; i < interaction->ParamCount(); ++i) {
            auto *v = dynamic_cast<TZynVariable *>(interaction->Params(i)->Variable);
            // Variable is null until the interactions window has looked it up, and the comment
            // supplies the words of the line; without either the parameter is not reported.
            if (!v || v->Comments.isEmpty())
                continue;
            const Variant saved = GetSavedValue(interaction->Params(i)->VarName);
            if (saved.isEmpty())
                continue;
            try {
                const QString format = v->GetDisplayFormat();
                const Variant current = v->GetValue();
                const float c = float(current.ToDouble()), s = float(saved.ToDouble());
                // Changes within a ten-thousandth of the smaller magnitude are ignored: 2 to
                // 2.0001 gives no line, 2 to 2.001 does. Where one value is 0 the tolerance is 0,
                // so leaving 0 is always a change.
                if (std::fabs(c - s) <= 1e-4f * std::min(std::fabs(c), std::fabs(s)))
                    continue;
                // Both lines are complete before either report grows. A failure in formatting
                // therefore cannot leave the two reports with different numbers of lines.
                const QString head = problem->ExpandText(v->Comments) + QStringLiteral(" = ");
                const QString after = head + problem->FormatNumber(format, current.ToDouble()).trimmed();
                const QString before = head + problem->FormatNumber(format, saved.ToDouble()).trimmed();
                const QString crlf = QStringLiteral("\r\n");
                interaction->AfterReport += (interaction->AfterReport.isEmpty() ? QString() : crlf) + after;
                interaction->BeforeReport += (interaction->BeforeReport.isEmpty() ? QString() : crlf) + before;
            } catch (const std::exception &) {
                // A value that cannot be read or formatted gives no line.
            }
        }
    }
}

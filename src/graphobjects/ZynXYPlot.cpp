/*
 * Turns the plots of an XY graph into parts of the drawing control. A plot loads its attributes
 * mostly as expression texts; AddToGraph then builds parts whose callbacks come back to the plot
 * for points and ranges, so the expressions are worked out while the control asks, and the plot
 * has to outlive those parts. The data plot differs: it evaluates its points into a cache, and
 * keeps a second copy as the starting curve of an exploration. The ListAuthorData methods go
 * through the same expressions ahead of drawing and tell the author which of them will not work.
 */
#include "graphobjects/ZynXYPlot.h"

#include "answer/ArrayHelpers.h"
#include "answer/ZynExpr.h"
#include "answer/ZynExprSymbolicVar.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "graphobjects/ZynXYInteraction.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYPlotHistogram.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivMath.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Marks a gap among the evaluated points; test for it with std::isnan, as it equals nothing,
// itself included.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The position in the name table is cast to the enum, and saving indexes the table by the enum, so
// the two must keep the same order.
TKivGRLineStyle readLineStyle(const XmlNode &E)
{
    return TKivGRLineStyle(AttrToIndex(XYAttr(E, "linestyle"), ZynXYNames::LineStyles(), 0));
}

// Free names other than Variable are refused when the expression is parsed;
// Variable stands for *Current.
void bindLocalVariable(TZynExpression &E, const QString &Variable, const double *Current)
{
    // The name is captured by value because the callback lives on in the expression after this
    // call has returned.
    E.OnSymbolicVariable = [Variable](TZynExprSymbolicVar &, const QString &Name) {
        if (Name.compare(Variable, Qt::CaseInsensitive) != 0)
            throw TarnwellError(
                QStringLiteral("Invalid variable name: %1. Expression must be a function of %2.").arg(Name, Variable));
    };
    // Read through the pointer at each evaluation, so a plot only stores the next sample before it
    // evaluates. The pointer leads to a member of the plot, which must therefore stay at its
    // address.
    E.OnSymbolicValue = [Current](const TZynExprSymbolicVar &, const QString &) { return Variant(*Current); };
}

// Two values are equal when they differ by at most 1e-12 of the smaller
// magnitude (so a comparison with 0 is exact).
bool sameValue(double A, double B)
{
    // 1000 and 1000.0000000001 are equal, as the tolerance there is 1e-9; 0 and 1e-300 are not, as
    // it is 0.
    return std::fabs(A - B) <= 1e-12 * std::min(std::fabs(A), std::fabs(B));
}

// The points of a polyline at a coordinate: Along picks the coordinate
// compared, Across the one interpolated.
template <class Along, class Across>
void pointsAt(const std::vector<TKivGraphPt> &P, double V, std::vector<TKivGraphPt> &Out, Along along, Across across,
              bool SwapResult)
{
    // A segment contains its lower end, but its upper end only where the polyline starts or stops.
    // On a curve that rises all the way, an inner vertex is thus found once, by the segment that
    // begins there: (0,0), (1,2), (2,3) at x = 1 gives the single point (1,2). Fewer than two
    // points have no segment and give nothing.
    Out.clear();
    const int last = int(P.size()) - 1;
    auto ge = [](double a, double b) { return a > b || sameValue(a, b); };
    for (int i = 1; i <= last; ++i) {
        const TKivGraphPt &a = P[std::size_t(i - 1)], &b = P[std::size_t(i)];
        double r;
        bool counts;
        if (along(b) > along(a)) {
            // On a rising segment the upper end is its second point, which counts only if no
            // further segment follows to pick it up. A segment with NaN in the compared coordinate
            // fails these tests and is passed over.
            counts = ge(V, along(a)) && ((V < along(b) && !sameValue(V, along(b))) || (i == last && sameValue(V, along(b))));
            if (!counts)
                continue;
            // Linear between the ends: from (0,0) to (2,4) at x = 0.5 this is 0 + 0.5 / 2 * 4 = 1.
            r = across(a) + (V - along(a)) / (along(b) - along(a)) * (across(b) - across(a));
        } else {
            // Falling segments come here, and so do those with equal ends. The roles are swapped:
            // the lower end is now the second point, and the upper one counts only at the very
            // start of the polyline.
            counts = ge(V, along(b)) && ((V < along(a) && !sameValue(V, along(a))) || (i == 1 && sameValue(V, along(a))));
            if (!counts)
                continue;
            r = across(b) + (V - along(b)) / (along(a) - along(b)) * (across(a) - across(b));
        }
        // A segment that lies at V divides 0 by 0. The smaller of its two ends is taken instead: a
        // first segment from (1,2) to (1,5) answers x = 1 with y = 2.
        if (!std::isfinite(r))
            r = std::min(across(a), across(b));
        // The coordinate searched for is returned as it was asked, not as interpolated; the swap
        // puts it into Y for a search by y.
        Out.push_back(SwapResult ? TKivGraphPt{r, V} : TKivGraphPt{V, r});
    }
}

} // namespace

// ---- Plot base

TZynXYPlot::TZynXYPlot(TZynXYGraphBase *Graph) : TZynXYGraphComponent(Graph) {}

// Defined here, where the interaction and the markers are complete types, as deleting them
// requires.
TZynXYPlot::~TZynXYPlot() = default;

// Lists each parameter's limits and step as numbers, the limits again as a range, and last whether
// the slider can use the step.
void TZynXYPlot::ListInteractionAuthorData(TZynAuthorData &Data, const QString &Where)
{
    if (!FInteraction)
        return;
    for (int i = 0; i < FInteraction->ParamCount(); ++i) {
        TZynXYParam *p = FInteraction->Params(i);
        const QString where = QStringLiteral("%1 param %2 ").arg(Where, p->VarName.trimmed());
        ListGraphNumber(Data, where + QStringLiteral("min"), p->Min, Problem());
        ListGraphNumber(Data, where + QStringLiteral("max"), p->Max, Problem());
        ListGraphNumber(Data, where + QStringLiteral("inc"), p->Inc, Problem());
        ListGraphRange(Data, where.trimmed(), p->Min, p->Max, Problem());
        // A blank step, or one whose text has a tilde, is not worked out here and so gets no
        // verdict about its size.
        if (p->Inc.Text().contains(QLatin1Char('~')) || p->Inc.Text().trimmed().isEmpty())
            continue;
        try {
            const double inc = EvaluateIn(p->Inc, Problem()).ToDouble();
            // The fault is judged from the evaluated number, which the callback carries along; the
            // text it is given plays no part.
            if (std::isfinite(inc))
                Data.Item(where + QStringLiteral("inc"), p->Inc.Text(),
                          [inc](const QString &) { return ParamStepFault(inc); }, {}, true);
        } catch (const std::exception &) {
            // Told as a number above.
        }
    }
}

bool TZynXYPlot::HasInteraction() const
{
    return FInteraction && !FInteraction->IsEmpty();
}

// Asking twice for the same marker returns the first one, with the colour it already has. The plot
// owns the markers, and a returned pointer stays good until ClearMarkers, since the list holds
// pointers. A new marker has the default colour until the caller sets one.
TZynPlotMarker *TZynXYPlot::AddMarker(int Kind, TZynXYPlot *Source, TZynLinkKind LinkKind, double Value)
{
    for (const auto &m : FMarkers) {
        // Relative to the smaller magnitude, so values near 1 may differ by about 1e-12, while 0
        // matches only 0.
        const double tolerance = 1e-12 * std::min(std::fabs(m->Value), std::fabs(Value));
        if (m->Kind == Kind && m->SourcePlot == Source && m->LinkKind == LinkKind && std::fabs(m->Value - Value) <= tolerance)
            return m.get();
    }
    auto marker = std::make_unique<TZynPlotMarker>();
    marker->Kind = Kind;
    marker->SourcePlot = Source;
    marker->LinkKind = LinkKind;
    marker->Value = Value;
    FMarkers.push_back(std::move(marker));
    return FMarkers.back().get();
}

void TZynXYPlot::ClearMarkers()
{
    FMarkers.clear();
}

TColor TZynXYPlot::PlotColor(TColor C) const
{
    return GetGraph() ? GetGraph()->GetPlotColor(C) : C;
}

void TZynXYPlot::StylePart(TKivGraphFunction &Part) const
{
    Part.SetColor(PlotColor(LineColor));
    Part.SetLineStyle(LineStyle);
    Part.SetNoRegion(NoRegion);
    Part.SetVisible(Visible);
    Part.Hint = ExpandedTitle();
}

void TZynXYPlot::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphComponent::LoadFromXML(E);
    LineColor = AttrToColor(XYAttr(E, "linecolor"), 0);
    LineStyle = readLineStyle(E);
    // Falls back on the line colour, which must be read before it. SaveToXML leaves the attribute
    // out when the two are equal, so that case comes back the same.
    ShiftColor = AttrToColor(XYAttr(E, "shiftcolor"), LineColor);
    NoRegion = AttrToBool(XYAttr(E, "noregion"), false);
    ArrowBegin = AttrToBool(XYAttr(E, "arrowbegin"), false);
    ArrowEnd = AttrToBool(XYAttr(E, "arrowend"), false);
    // Dropped first, so that loading an element without an interaction does not keep the previous
    // one.
    FInteraction.reset();
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("interaction")) {
            // On a graph of another class the cast gives null, and links then resolve to no plot.
            // Only the first interaction element is read.
            FInteraction = std::make_unique<TZynXYInteraction>(dynamic_cast<TZynXYGraph *>(GetGraph()));
            FInteraction->LoadFromXML(n);
            break;
        }
}

void TZynXYPlot::SaveToXML(XmlNode &E) const
{
    TZynXYGraphComponent::SaveToXML(E);
    XYSetAttr(E, "linecolor", ColorToString(LineColor));
    XYSetAttr(E, "linestyle", ZynXYNames::LineStyles()[int(LineStyle)]);
    if (ShiftColor != LineColor)
        XYSetAttr(E, "shiftcolor", ColorToString(ShiftColor));
    XYSetFlag(E, "noregion", NoRegion);
    XYSetFlag(E, "arrowbegin", ArrowBegin);
    XYSetFlag(E, "arrowend", ArrowEnd);
    // Links alone offer nothing, so such an interaction is not written.
    if (HasInteraction()) {
        XmlNode child = E.appendElement(QStringLiteral("Interaction"));
        FInteraction->SaveToXML(child);
    }
    XYSetAttr(E, "type", TypeName());
}

// The type is compared without regard to case. An unknown one gives null, which the caller must
// expect; a known one gives a plot that has not yet been loaded.
std::unique_ptr<TZynXYPlot> TZynXYPlot::Create(const QString &Type, TZynXYGraphBase *Graph)
{
    const QString t = Type.toLower();
    if (t == QLatin1String("function"))
        return std::make_unique<TZynXYPlotFunc>(Graph);
    if (t == QLatin1String("parametric"))
        return std::make_unique<TZynXYPlotParam>(Graph);
    if (t == QLatin1String("linear"))
        return std::make_unique<TZynXYPlotLinear>(Graph);
    if (t == QLatin1String("data"))
        return std::make_unique<TZynXYPlotData>(Graph);
    if (t == QLatin1String("normal"))
        return std::make_unique<TZynXYPlotNormal>(Graph);
    if (t == QLatin1String("histogram"))
        return std::make_unique<TZynXYPlotHistogram>(Graph);
    return nullptr;
}

// ---- Function

TZynXYPlotFunc::TZynXYPlotFunc(TZynXYGraphBase *Graph)
    : TZynXYPlot(Graph), Fx(GraphExpression(nullptr)), Min(GraphExpression(nullptr)), Max(GraphExpression(nullptr))
{
    // Ties x in the expression to CurrentX, which CalcPoint sets before each evaluation.
    bindLocalVariable(Fx, QStringLiteral("x"), &CurrentX);
}

// Only Y is written; X stays as the caller has it. The sample passes through the shared CurrentX,
// so two evaluations must not overlap.
bool TZynXYPlotFunc::CalcPoint(TKivGraphPt &Point, double X)
{
    CurrentX = X;
    // A sample where the function is not defined (a division by zero, a
    // logarithm of a negative number) is a gap in the curve; any other
    // failure is no gap and goes on.
    try {
        Point.Y = Eval(Fx).ToDouble();
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

void TZynXYPlotFunc::GetRange(double &MinV, double &MaxV, int &)
{
    // Returning without touching the references leaves the range the control came with. The sample
    // count is not changed in either case.
    if (!CustomLimits)
        return;
    EvaluateInto(Min, Problem(), MinV);
    EvaluateInto(Max, Problem(), MaxV);
}

QString TZynXYPlotFunc::GetDescription() const
{
    return QStringLiteral("f(x)=") + Fx.Text();
}

void TZynXYPlotFunc::AddToGraph(TKivCustomGraph &Control)
{
    // Custom limits need both ends: with one of them blank the curve is not drawn at all, rather
    // than half limited.
    if (Fx.IsEmpty() || (CustomLimits && (Min.IsEmpty() || Max.IsEmpty())))
        return;
    auto part = std::make_unique<TKivGraphFunction>();
    // The callback holds the plot itself and not a copy, so a part left in the control after the
    // plot is gone would call into freed memory.
    part->OnGetFuncValue = [this](TKivGraphFunction &, double X, TKivGraphPt &P) { return CalcPoint(P, X); };
    part->OnGetFuncRange = [this](TKivGraphFunction &, double &A, double &B, int &N) { GetRange(A, B, N); };
    StylePart(*part);
    part->SetArrowBegin(ArrowBegin);
    part->SetArrowEnd(ArrowEnd);
    Control.AddPart(std::move(part));
}

void TZynXYPlotFunc::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    Fx.SetText(XYAttr(E, "fx"));
    Min.SetText(NumberAttr(E, "min", TNumberReading::Expression));
    Max.SetText(NumberAttr(E, "max", TNumberReading::Expression));
    CustomLimits = AttrToBool(XYAttr(E, "customlimits"), false);
}

void TZynXYPlotFunc::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    XYSetAttr(E, "fx", Fx.Text());
    // The limits are written even while custom limits are off, so switching them on again finds
    // the old texts.
    XYSetAttr(E, "min", Min.Text());
    XYSetAttr(E, "max", Max.Text());
    XYSetFlag(E, "customlimits", CustomLimits);
}

void TZynXYPlotFunc::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    ListGraphExpression(Data, Where + QStringLiteral(" fx"), Fx, Problem());
    // Without custom limits the curve spans the axis and the limits are not read.
    if (CustomLimits) {
        ListGraphNumber(Data, Where + QStringLiteral(" min"), Min, Problem());
        ListGraphNumber(Data, Where + QStringLiteral(" max"), Max, Problem());
    }
}

// ---- Parametric

TZynXYPlotParam::TZynXYPlotParam(TZynXYGraphBase *Graph)
    : TZynXYPlot(Graph), Xt(GraphExpression(nullptr)), Yt(GraphExpression(nullptr)), Min(GraphExpression(nullptr)),
      Max(GraphExpression(nullptr))
{
    // Both expressions read the same CurrentT, so one assignment per sample serves x(t) and y(t)
    // alike.
    bindLocalVariable(Xt, QStringLiteral("t"), &CurrentT);
    bindLocalVariable(Yt, QStringLiteral("t"), &CurrentT);
}

// A failure in y(t) comes after X has been written, so Point may be half filled when the result is
// false and must then be ignored.
bool TZynXYPlotParam::CalcPoint(TKivGraphPt &Point, double T)
{
    CurrentT = T;
    try {
        Point.X = Eval(Xt).ToDouble();
        Point.Y = Eval(Yt).ToDouble();
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

void TZynXYPlotParam::GetRange(double &MinV, double &MaxV, int &Count)
{
    // The curve asks for a count of 200 over t, and its limits are always read: t has no axis
    // whose ends could stand in for them.
    Count = 200;
    EvaluateInto(Min, Problem(), MinV);
    EvaluateInto(Max, Problem(), MaxV);
}

QString TZynXYPlotParam::GetDescription() const
{
    return QStringLiteral("x(t)=%1, y(t)=%2").arg(Xt.Text(), Yt.Text());
}

void TZynXYPlotParam::AddToGraph(TKivCustomGraph &Control)
{
    auto part = std::make_unique<TKivGraphFunction>();
    // Makes the running value t instead of x, so CalcPoint has to supply both coordinates.
    part->SetFunctionType(ftFofT);
    part->OnGetFuncValue = [this](TKivGraphFunction &, double T, TKivGraphPt &P) { return CalcPoint(P, T); };
    part->OnGetFuncRange = [this](TKivGraphFunction &, double &A, double &B, int &N) { GetRange(A, B, N); };
    StylePart(*part);
    Control.AddPart(std::move(part));
}

void TZynXYPlotParam::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    Xt.SetText(XYAttr(E, "xt"));
    Yt.SetText(XYAttr(E, "yt"));
    Min.SetText(NumberAttr(E, "min", TNumberReading::Expression));
    Max.SetText(NumberAttr(E, "max", TNumberReading::Expression));
}

void TZynXYPlotParam::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    XYSetAttr(E, "xt", Xt.Text());
    XYSetAttr(E, "yt", Yt.Text());
    XYSetAttr(E, "min", Min.Text());
    XYSetAttr(E, "max", Max.Text());
}

void TZynXYPlotParam::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    ListGraphExpression(Data, Where + QStringLiteral(" xt"), Xt, Problem());
    ListGraphExpression(Data, Where + QStringLiteral(" yt"), Yt, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" min"), Min, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" max"), Max, Problem());
}

// ---- Linear

TZynXYPlotLinear::TZynXYPlotLinear(TZynXYGraphBase *Graph)
    : TZynXYPlot(Graph), A(GraphExpression(nullptr)), B(GraphExpression(nullptr)), C(GraphExpression(nullptr))
{
}

// Solves ax + by = c for one coordinate: with 2x + 4y = 8, V = 2 gives y = (8 - 4) / 4 = 1, and
// with OfY, V = 1 gives x = (8 - 4) / 2 = 2. The other coordinate of Point is left alone.
bool TZynXYPlotLinear::CalcPoint(TKivGraphPt &Point, double V, bool OfY)
{
    try {
        const double a = Eval(A).ToDouble(), b = Eval(B).ToDouble(), c = Eval(C).ToDouble();
        const double r = OfY ? (c - V * b) / a : (c - V * a) / b;
        // Dividing by a zero coefficient raises no exception but gives an infinity or NaN, which
        // is turned into a gap here.
        if (!std::isfinite(r))
            return false;
        (OfY ? Point.X : Point.Y) = r;
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

// Chooses the running coordinate by steepness. For x + 2y = c the quotient is 0.5 and the line is
// drawn over x; for x = 3 it is infinite and the line is drawn over y, as no function of x could
// show it. Coefficients that fail to evaluate answer true, and CalcPoint then fails on them as
// well.
bool TZynXYPlotLinear::DrawnAsFofY()
{
    try {
        const double a = Eval(A).ToDouble(), b = Eval(B).ToDouble();
        const double q = a / b;
        return !std::isfinite(q) || std::fabs(q) >= 1;
    } catch (const TarnwellError &) {
        return true;
    }
}

// Gives two points of the line, at the ends of the y axis for a steep line and of the x axis for a
// flat one. With 2x + y = 4 and a y axis from 0 to 10 they are (2, 0) and (-3, 10); the computed
// coordinate may lie off its own axis. On false the points are not to be used.
bool TZynXYPlotLinear::GetEndPoints(TKivGraphPt &P1, TKivGraphPt &P2)
{
    auto *graph = dynamic_cast<TZynXYGraph *>(GetGraph());
    try {
        const double a = Eval(A).ToDouble(), b = Eval(B).ToDouble(), c = Eval(C).ToDouble();
        // With both coefficients near 0 there is no line, and neither branch below could divide.
        if (std::fabs(a) <= 1e-12 && std::fabs(b) <= 1e-12)
            return false;
        if (!graph)
            return false;
        // Testing b first keeps the quotient from being formed with a b of 0. The split at 1 is
        // the one DrawnAsFofY makes.
        if (std::fabs(b) <= 1e-12 || std::fabs(a / b) >= 1) {
            P1.Y = Eval(graph->YAxis.Min).ToDouble();
            P2.Y = Eval(graph->YAxis.Max).ToDouble();
            P1.X = (c - b * P1.Y) / a;
            P2.X = (c - b * P2.Y) / a;
        } else {
            P1.X = Eval(graph->XAxis.Min).ToDouble();
            P2.X = Eval(graph->XAxis.Max).ToDouble();
            P1.Y = (c - a * P1.X) / b;
            P2.Y = (c - a * P2.X) / b;
        }
        return std::isfinite(P1.X) && std::isfinite(P1.Y) && std::isfinite(P2.X) && std::isfinite(P2.Y);
    } catch (const std::exception &) {
        return false;
    }
}

QString TZynXYPlotLinear::GetDescription() const
{
    return QStringLiteral("(%1)x+(%2)y=%3").arg(A.Text(), B.Text(), C.Text());
}

void TZynXYPlotLinear::AddToGraph(TKivCustomGraph &Control)
{
    auto part = std::make_unique<TKivGraphFunction>();
    // Settled once and captured by value, so the function type given to the part and the
    // coordinate CalcPoint solves for cannot disagree later.
    const bool ofY = DrawnAsFofY();
    part->SetFunctionType(ofY ? ftFofY : ftFofX);
    part->OnGetFuncValue = [this, ofY](TKivGraphFunction &, double V, TKivGraphPt &P) {
        return CalcPoint(P, V, ofY);
    };
    // Changes nothing, so the line keeps the range the control proposes.
    part->OnGetFuncRange = [](TKivGraphFunction &, double &, double &, int &) {};
    StylePart(*part);
    Control.AddPart(std::move(part));
}

void TZynXYPlotLinear::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    A.SetText(NumberAttr(E, "a", TNumberReading::Expression));
    B.SetText(NumberAttr(E, "b", TNumberReading::Expression));
    C.SetText(NumberAttr(E, "c", TNumberReading::Expression));
}

void TZynXYPlotLinear::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    XYSetAttr(E, "a", A.Text());
    XYSetAttr(E, "b", B.Text());
    XYSetAttr(E, "c", C.Text());
}

void TZynXYPlotLinear::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    ListGraphNumber(Data, Where + QStringLiteral(" a"), A, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" b"), B, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" c"), C, Problem());
}

// ---- Data

TZynXYPlotData::TZynXYPlotData(TZynXYGraphBase *Graph) : TZynXYPlot(Graph) {}

TZynXYPlotDataPoint *TZynXYPlotData::AddPoint(int Index)
{
    // The evaluated points no longer match the list once a point is added; emptying the cache
    // makes the next reader evaluate again.
    FCache.clear();
    FEvaluated = false;
    return InsertPoint(FPoints, std::make_unique<TZynXYPlotDataPoint>(this), Index);
}

// Works out the points into the cache. A point given by arrays spreads into several entries and a
// failed one into a single gap, so cache positions are not point numbers; index counts the points
// from 1 for the messages.
void TZynXYPlotData::evaluate()
{
    FCache.clear();
    int index = 0;
    for (const auto &p : FPoints) {
        ++index;
        // A point with a blank coordinate is a gap without a message, unlike one that fails to
        // evaluate.
        if (p->X.Text().trimmed().isEmpty() || p->Y.Text().trimmed().isEmpty()) {
            FCache.push_back({NaN, NaN});
            continue;
        }
        // Remembers where this point's entries begin. If an element fails midway, the catch cuts
        // the cache back to here, so no half of an array stays in the curve.
        const std::size_t start = FCache.size();
        try {
            const Variant x = Eval(p->X), y = Eval(p->Y);
            if (x.isArray() || y.isArray()) {
                // An array in one coordinate needs one in the other.
                const int n = std::max(x.ArrayHigh(), y.ArrayHigh()) + 1;
                // Runs to the longer of the two: highest indices 2 and 4 give 5 entries.
                for (int j = 0; j < n; ++j)
                    FCache.push_back({ElementAt(x, j), ElementAt(y, j)});
            } else {
                FCache.push_back({x.ToDouble(), y.ToDouble()});
            }
        } catch (const std::exception &e) {
            // The point is a gap in the plot; the author hears why.
            FCache.resize(start);
            FCache.push_back({NaN, NaN});
            reportPointError(index, e);
        }
    }
}

void TZynXYPlotData::reportPointError(int Index, const std::exception &Error) const
{
    TZynProblem *problem = Problem();
    // Points that ListAuthorData has already told about are listed by number in FToldAtLoad and
    // are not reported a second time. Without a problem there is nobody to report to.
    if (!problem || FToldAtLoad.contains(Index))
        return;
    const QString graph = GetGraph() ? GetGraph()->Name() : QString();
    const QString plot = Label.trimmed().isEmpty() ? QStringLiteral("a data plot") : QStringLiteral("plot ") + Label.trimmed();
    problem->ReportError(QStringLiteral("Graph %1, %2: point %3 cannot be evaluated: %4; the plot leaves it out.")
                             .arg(graph, plot)
                             .arg(Index)
                             .arg(ExceptionMessage(Error)));
}

const std::vector<TKivGraphPt> &TZynXYPlotData::cache()
{
    // An empty cache means not evaluated yet. A plot without points is evaluated at each call,
    // which costs nothing as there is nothing to loop over.
    if (FCache.empty())
        evaluate();
    return FCache;
}

int TZynXYPlotData::EvaluatedCount()
{
    return int(cache().size());
}

// Counts cache entries, gaps included, so the result may hold NaN. An index out of range, negative
// ones too, throws from at().
TKivGraphPt TZynXYPlotData::EvaluatedPoints(int Index)
{
    return cache().at(std::size_t(Index));
}

void TZynXYPlotData::SaveBasePoints()
{
    // A true copy: evaluating the points again after a variable has changed leaves it as it was.
    // Reading through cache() makes sure there is something to copy.
    FBasePoints = cache();
}

// The starting copy is not evaluated on demand; before SaveBasePoints has run it is empty and no
// point is found.
void TZynXYPlotData::GetPointsAtX(bool UseBase, std::vector<TKivGraphPt> &Points, double X)
{
    pointsAt(UseBase ? FBasePoints : cache(), X, Points, [](const TKivGraphPt &p) { return p.X; },
             [](const TKivGraphPt &p) { return p.Y; }, false);
}

void TZynXYPlotData::GetPointsAtY(bool UseBase, std::vector<TKivGraphPt> &Points, double Y)
{
    // Here y is compared and x interpolated, so a curve that goes up and down can answer with
    // several points, in the order of its segments.
    pointsAt(UseBase ? FBasePoints : cache(), Y, Points, [](const TKivGraphPt &p) { return p.Y; },
             [](const TKivGraphPt &p) { return p.X; }, true);
}

QString TZynXYPlotData::GetDescription() const
{
    return DescribePoints(FPoints);
}

void TZynXYPlotData::AddToGraph(TKivCustomGraph &Control)
{
    // Called for its effect only: the parts below read FCache directly and would find it empty
    // without this.
    cache();
    // A scatter of the current points (Base false) or of the starting copy.
    auto addScatter = [this, &Control](bool Base) {
        auto part = std::make_unique<TKivGraphScatter>();
        // The callbacks keep a pointer to the plot's own vector, not a copy, so they follow it
        // when it is filled again, and the plot must stay alive as long as the part.
        const std::vector<TKivGraphPt> *points = Base ? &FBasePoints : &FCache;
        part->OnGetDataRange = [points](TKivGraphScatter &, int &Start, int &N) {
            Start = 0;
            N = int(points->size());
        };
        part->OnGetDataValue = [points](TKivGraphScatter &, int Index, TKivGraphPt &P) {
            // The vector may have changed since the range was asked for, so the index is checked
            // against its present size.
            if (Index < 0 || Index >= int(points->size()))
                return false;
            P = (*points)[std::size_t(Index)];
            // False for NaN in either coordinate is how a gap from evaluate reaches the scatter.
            return !std::isnan(P.X) && !std::isnan(P.Y);
        };
        part->SetColor(PlotColor(LineColor));
        part->SetLineStyle(LineStyle);
        part->SetSymbols(TKivGRShape(Symbols));
        part->SetDrawLines(DrawLines);
        part->SetSymbolColor(PlotColor(SymbolColor));
        part->SetSymbolBackground(PlotColor(XYSymbolFill(SymbolBackground, SymbolBackgroundGiven, SymbolColor)));
        part->SetFillSymbols(FillSymbol);
        part->SetSymbolSize(SymbolSize);
        part->SetNoRegion(NoRegion);
        part->SetVisible(Visible);
        part->SetNoClip(Symbols != 0);
        part->Hint = ExpandedTitle();
        // The control takes the part over; the pointer returned is only for adjusting it further,
        // as the exploration branch does.
        return Control.AddPart(std::move(part));
    };
    auto *graph = dynamic_cast<TZynXYGraph *>(GetGraph());
    // Until a starting copy has been saved there is nothing to compare with, and the plot is drawn
    // in the ordinary way even during an exploration.
    if (graph && graph->InteractionActive && !FBasePoints.empty()) {
        // During an exploration the moved curve is drawn in the shift colour
        // and the starting copy as it was, each hint with its report.
        TZynXYInteraction *interaction = Interaction();
        auto withReport = [](QString &Hint, const QString &Report) {
            if (Report.isEmpty())
                return;
            if (!Hint.isEmpty())
                Hint += QStringLiteral("\r\n");
            Hint += Report;
        };
        TKivGraphScatter *shifted = addScatter(false);
        const TColor shift = PlotColor(ShiftColor);
        // Replaces the colours that addScatter has just set from the plot, so this must follow it.
        shifted->SetColor(shift);
        shifted->SetSymbolColor(shift);
        shifted->SetSymbolBackground(shift);
        TKivGraphScatter *base = addScatter(true);
        if (interaction) {
            // The reports are only as fresh as the last BuildChangeReport, which has to run before
            // the plot is added.
            withReport(shifted->Hint, interaction->AfterReport);
            withReport(base->Hint, interaction->BeforeReport);
        }
    } else {
        addScatter(false);
    }
    DrawPlotMarkers(*this, Control);
}

void TZynXYPlotData::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    FCache.clear();
    Symbols = AttrToIndex(XYAttr(E, "symbols"), ZynXYNames::Symbols(), 0);
    FillSymbol = AttrToBool(XYAttr(E, "fillsymbol"), false);
    SymbolColor = AttrToColor(XYAttr(E, "symbolcolor"), 0);
    SymbolBackground = XYReadSymbolBackground(E, SymbolBackgroundGiven);
    DrawLines = AttrToBool(XYAttr(E, "drawlines"), false);
    // A missing size is 2, the same value that SaveToXML leaves out.
    SymbolSize = XYAttrInRange(E, "symbolsize", 2, 0, XYMaxSymbolSize, Problem());
    ReadPoints(E, [this] { return AddPoint(); });
}

void TZynXYPlotData::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    // Values equal to the defaults of LoadFromXML are not written: symbol 0, colour 0, size 2. A
    // default changed in one of the two methods only would change saved plots when they are read
    // back.
    if (Symbols != 0)
        XYSetAttr(E, "symbols", ZynXYNames::Symbols()[Symbols]);
    XYSetFlag(E, "fillsymbol", FillSymbol);
    XYSetFlag(E, "drawlines", DrawLines);
    if (SymbolColor != 0)
        XYSetAttr(E, "symbolcolor", ColorToString(SymbolColor));
    XYWriteSymbolBackground(E, SymbolBackground, SymbolBackgroundGiven);
    if (SymbolSize != 2)
        XYSetAttr(E, "symbolsize", QString::number(SymbolSize));
    WritePoints(E, FPoints);
}

// Checks the points ahead of drawing and notes the number of each one told about, so that evaluate
// does not report it again when the plot is drawn.
void TZynXYPlotData::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    // A point that cannot be worked out is left out of the drawing, told here.
    ListGraphPoints(Data, Where, FPoints, Problem(), [this](int Index) { FToldAtLoad.insert(Index); });
    // An array past the size any array may have cannot be drawn: the plot
    // leaves its point out. Worked out with the values the variables are
    // drawn with, as its size may depend on them. Only a point that makes
    // an array itself can ask for one that large, and only such a point
    // costs the load a try.
    TZynXYGraphBase *graph = GetGraph();
    if (!graph)
        return;
    for (std::size_t i = 0; i < FPoints.size(); ++i)
        for (const auto &coordinate : {std::pair{&FPoints[i]->X, "x"}, std::pair{&FPoints[i]->Y, "y"}}) {
            TZynExpression *expression = coordinate.first;
            // A plain search of the text, ignoring case; it keeps all other points from being
            // evaluated an extra time.
            if (!expression->Text().contains(QLatin1String("fillarray"), Qt::CaseInsensitive))
                continue;
            const char *axis = coordinate.second;
            // Counted from 1 as in evaluate, since both compare their numbers through FToldAtLoad.
            const int index = int(i) + 1;
            Data.WorkedOut(
                [Where, index, axis] {
                    return QStringLiteral("%1 point %2 %3").arg(Where).arg(index).arg(QLatin1String(axis));
                },
                expression->Text(), *graph,
                [this, text = expression->Text()]() -> QString {
                    // A fresh expression is built from the copied text, so the trial leaves the
                    // point's own expression and the cache alone.
                    TZynExpression worked = GraphExpression(Problem(), text);
                    try {
                        if (const TZynExpr *tree = worked.Tree())
                            tree->Evaluate();
                    } catch (const ArrayTooLargeError &e) {
                        // Only this error gives a message. Any other failure leads to the empty
                        // answer below, which stands for no fault.
                        return ExceptionMessage(e) + QStringLiteral("; the plot leaves the point out");
                    } catch (const std::exception &) {
                        // Told as the plot is drawn, if it has no value then.
                    }
                    return {};
                },
                [this, index] {
                    // Silences the later report for this point, then passes the failure on to the
                    // graphers whose rules name this plot.
                    FToldAtLoad.insert(index);
                    failGraphersUsingIt();
                });
        }
}

// Marks the graphers that work on this same graph and have a rule naming this plot's label. A plot
// without a label cannot be named by a rule, so there is nothing to search for.
void TZynXYPlotData::failGraphersUsingIt() const
{
    TZynProblem *problem = Problem();
    const QString label = Label.trimmed();
    if (!problem || !problem->ObjectManager || label.isEmpty())
        return;
    for (int i = 0; i < problem->ObjectManager->GetObjectCount(); ++i)
        if (auto *grapher = dynamic_cast<TZynSDGrapher *>(problem->ObjectManager->GetObject(i)))
            if (grapher->GetGraph() == GetGraph() && grapher->RulesName(label))
                grapher->SetAuthorDataFailed();
}

// ---- Normal

namespace {
// In the order of Markers: the seven at whole deviations, then x1 and x2. Loading and saving go by
// position, so a name moved here would be read into another marker.
const char *const MarkerElements[] = {"signeg3marker", "signeg2marker", "signeg1marker", "mumarker", "sig1marker",
                                      "sig2marker",    "sig3marker",    "x1marker",      "x2marker"};
// Texts for the first seven only; the labels of x1 and x2 are made from their values.
const char *const MarkerTexts[] = {"-3&sigma;", "-2&sigma;", "-&sigma;", "&mu;", "+&sigma;", "+2&sigma;", "+3&sigma;"};
} // namespace

TZynXYPlotNormal::TZynXYPlotNormal(TZynXYGraphBase *Graph)
    : TZynXYPlot(Graph), Mu(GraphExpression(nullptr)), Sd(GraphExpression(nullptr)), Min(GraphExpression(nullptr)),
      Max(GraphExpression(nullptr)), X1Value(GraphExpression(nullptr)), X2Value(GraphExpression(nullptr))
{
}

QString TZynXYPlotNormal::GetDescription() const
{
    return QStringLiteral("Normal Curve - mu=%1 sd=%2").arg(Mu.Text(), Sd.Text());
}

// Evaluates the middle and the deviation anew for each sample. NormalPdf takes the deviation
// before the middle.
double TZynXYPlotNormal::density(double X)
{
    const double mu = Eval(Mu).ToDouble(), sd = Eval(Sd).ToDouble();
    const double y = NormalPdf(X, sd, mu);
    // An infinite or NaN height is made an exception, so that callers handle it like a failed
    // expression: the curve gets a gap, a marker loses its line.
    if (!std::isfinite(y))
        throw TarnwellError(QStringLiteral("Invalid normal curve"));
    return y;
}

// Draws up to two parts for one marker: a line from the curve down to the axis and a text under
// the axis. They are independent; where the density fails the line is dropped and the text still
// appears.
void TZynXYPlotNormal::drawMarker(TKivCustomGraph &Control, const TZynNormalMarker &M, const QString &Text, double X)
{
    if (M.ShowLine) {
        try {
            auto line = std::make_unique<TKivGraphScatter>();
            // The line carries its two points itself, so unlike the curve it needs no callback
            // into the plot.
            line->SetStoreData(true);
            line->InsertDataPoint(-1, X, density(X));
            line->InsertDataPoint(-1, X, 0);
            line->SetLineStyle(M.LineStyle);
            line->SetColor(M.LineColor);
            line->SetNoRegion(NoRegion);
            line->SetUseThinLine(true);
            Control.AddPart(std::move(line));
        } catch (const std::exception &) {
        }
    }
    if (M.LabelTick) {
        // With IncludeMu the text for two deviations up, "+2&sigma;", becomes "&mu;+2&sigma;".
        const QString text = M.IncludeMu ? QStringLiteral("&mu;") + Text : Text;
        if (!text.isEmpty()) {
            auto label = std::make_unique<TKivGraphLabel>();
            // A height two below the size's: the text comes out slightly smaller.
            Font font(QStringLiteral("Arial"), 10);
            font.Size = 8;
            label->SetFont(font);
            label->SetText(text);
            label->SetFormula(true);
            label->SetInterpretFunctions(true);
            label->SetLocationX(X);
            label->SetLocationY(0);
            label->SetHAlignment(taCenter);
            label->SetVAlignment(taTop);
            label->SetLocationUnits(XAxis);
            label->SetSymbol(grNone);
            // Added to the margin the label already has, so 0 changes nothing and a negative
            // offset reduces it.
            label->SetLabelMargin(label->LabelMargin() + M.Offset);
            Control.AddPart(std::move(label));
        }
    }
}

// Adds the markers, the hidden baseline and the curve, in that order. The steps have separate
// handlers, so a bad value for one marker does not stop the others or the curve.
void TZynXYPlotNormal::AddToGraph(TKivCustomGraph &Control)
{
    try {
        const double mu = Eval(Mu).ToDouble(), sd = Eval(Sd).ToDouble();
        // With mu 100 and sd 15 these are 55, 70, 85, 100, 115, 130 and 145, in step with Markers
        // and MarkerTexts. If mu or sd fails, all seven are left out together.
        const double at[] = {mu - 3 * sd, mu - 2 * sd, mu - sd, mu, mu + sd, mu + 2 * sd, mu + 3 * sd};
        for (int i = 0; i < 7; ++i)
            drawMarker(Control, Markers[i], QLatin1String(MarkerTexts[i]), at[i]);
    } catch (const std::exception &) {
    }
    TZynExpression *values[] = {&X1Value, &X2Value};
    const QString *formats[] = {&X1Format, &X2Format};
    for (int i = 0; i < 2; ++i) {
        if (values[i]->IsEmpty())
            continue;
        // Handled inside the loop, so an x1 that cannot be worked out does not take x2 with it.
        try {
            const double x = Eval(*values[i]).ToDouble();
            // A blank format falls back on a fixed mask; without a problem to format with, the
            // plain number is shown.
            const QString mask = formats[i]->trimmed().isEmpty() ? QStringLiteral("#.--") : *formats[i];
            const QString text = Problem() ? Problem()->FormatNumber(mask, x) : QString::number(x);
            drawMarker(Control, Markers[X1 + i], text, x);
        } catch (const std::exception &) {
        }
    }
    if (!NoRegion) {
        // A baseline that bounds region fills under the curve.
        auto base = std::make_unique<TKivGraphFunction>();
        base->OnGetFuncValue = [](TKivGraphFunction &, double, TKivGraphPt &P) {
            P.Y = 0;
            return true;
        };
        // Never seen itself: it is added only for the fills, and therefore not at all when the
        // plot takes no part in regions.
        base->SetVisible(false);
        Control.AddPart(std::move(base));
    }
    auto curve = std::make_unique<TKivGraphFunction>();
    curve->SetFunctionType(ftFofX);
    curve->OnGetFuncValue = [this](TKivGraphFunction &, double X, TKivGraphPt &P) {
        // Any standard exception becomes a gap here, not only the expression errors that the
        // function plot lets pass as gaps.
        try {
            P.Y = density(X);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    curve->OnGetFuncRange = [this](TKivGraphFunction &, double &A, double &B, int &) {
        if (!CustomLimits)
            return;
        // Each limit is applied by itself: with only a minimum given, the curve still runs to the
        // control's own upper end.
        if (!Min.IsEmpty())
            EvaluateInto(Min, Problem(), A);
        if (!Max.IsEmpty())
            EvaluateInto(Max, Problem(), B);
    };
    curve->SetColor(PlotColor(LineColor));
    curve->SetLineStyle(LineStyle);
    curve->SetNoRegion(NoRegion);
    curve->SetVisible(Visible);
    Control.AddPart(std::move(curve));
}

void TZynXYPlotNormal::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    Mu.SetText(NumberAttr(E, "mu", TNumberReading::Expression));
    Sd.SetText(NumberAttr(E, "sd", TNumberReading::Expression));
    CustomLimits = AttrToBool(XYAttr(E, "customlimits"), false);
    Min.SetText(NumberAttr(E, "min", TNumberReading::Expression));
    Max.SetText(NumberAttr(E, "max", TNumberReading::Expression));
    X1Value.SetText(NumberAttr(E, "x1value", TNumberReading::Expression));
    X2Value.SetText(NumberAttr(E, "x2value", TNumberReading::Expression));
    X1Format = XYAttr(E, "x1format");
    X2Format = XYAttr(E, "x2format");
    // Each child is matched against the marker names; others are ignored. A marker without an
    // element keeps what it had, and of two elements with one name the last wins.
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        for (int i = 0; i < MarkerCount; ++i)
            if (n.nameIs(MarkerElements[i])) {
                TZynNormalMarker &m = Markers[i];
                m.LineColor = AttrToColor(XYAttr(n, "linecolor"), 0);
                m.LineStyle = readLineStyle(n);
                m.ShowLine = AttrToBool(XYAttr(n, "showline"), false);
                m.LabelTick = AttrToBool(XYAttr(n, "labeltick"), false);
                m.IncludeMu = AttrToBool(XYAttr(n, "includemu"), false);
                m.Offset = XYAttrInRange(n, "offset", 0, -XYMaxOffset, XYMaxOffset, Problem());
            }
    }
}

void TZynXYPlotNormal::SaveToXML(XmlNode &E) const
{
    TZynXYPlot::SaveToXML(E);
    XYSetAttr(E, "mu", Mu.Text());
    XYSetAttr(E, "sd", Sd.Text());
    XYSetAttr(E, "min", Min.Text());
    XYSetAttr(E, "max", Max.Text());
    XYSetAttr(E, "x1value", X1Value.Text());
    XYSetAttr(E, "x2value", X2Value.Text());
    if (!X1Format.isEmpty())
        XYSetAttr(E, "x1format", X1Format);
    if (!X2Format.isEmpty())
        XYSetAttr(E, "x2format", X2Format);
    XYSetFlag(E, "customlimits", CustomLimits);
    // An element is written for each marker, shown or not, so its colour and style are kept while
    // it is switched off. Only an offset of 0 is left out.
    for (int i = 0; i < MarkerCount; ++i) {
        const TZynNormalMarker &m = Markers[i];
        XmlNode n = E.appendElement(QLatin1String(MarkerElements[i]));
        XYSetAttr(n, "linecolor", ColorToString(m.LineColor));
        XYSetAttr(n, "linestyle", ZynXYNames::LineStyles()[int(m.LineStyle)]);
        XYSetFlag(n, "showline", m.ShowLine);
        XYSetFlag(n, "labeltick", m.LabelTick);
        XYSetFlag(n, "includemu", m.IncludeMu);
        if (m.Offset != 0)
            XYSetAttr(n, "offset", QString::number(m.Offset));
    }
}

// Lists the numbers first, then looks for a curve that would evaluate and yet not be seen: a
// deviation that is not positive or is tiny, or a middle far off the x axis.
void TZynXYPlotNormal::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    ListGraphNumber(Data, Where + QStringLiteral(" mu"), Mu, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" sd"), Sd, Problem());
    if (CustomLimits) {
        ListGraphNumber(Data, Where + QStringLiteral(" min"), Min, Problem());
        ListGraphNumber(Data, Where + QStringLiteral(" max"), Max, Problem());
    }
    ListGraphNumber(Data, Where + QStringLiteral(" x1value"), X1Value, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" x2value"), X2Value, Problem());
    // A deviation not more than 0 gives no curve; one far under a pixel of
    // the x axis (a millionth of its length) a spike no sample meets, drawn
    // flat.
    const auto value = [this](TZynExpression &E) -> std::optional<double> {
        // No value is returned for a blank text, one with a tilde, a failure or a result that is
        // not finite; the checks below then pass over whatever depends on it.
        if (E.Text().contains(QLatin1Char('~')) || E.Text().trimmed().isEmpty())
            return std::nullopt;
        try {
            const double v = EvaluateIn(E, Problem()).ToDouble();
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    auto *xy = dynamic_cast<TZynXYGraph *>(GetGraph());
    std::optional<double> lo, hi;
    if (xy) {
        lo = value(xy->XAxis.Min);
        hi = value(xy->XAxis.Max);
    }
    // The zeros are mere placeholders: a and b are used below only where both ends of the axis are
    // known.
    double a = lo.value_or(0), b = hi.value_or(0);
    AxisEnds(a, b);
    const std::optional<double> sd = value(Sd), mu = value(Mu);
    // On an axis from 0 to 100 the bound is 0.0001, so a deviation of 0.00005 is too narrow and
    // 0.001 is not.
    const bool narrow = sd && *sd > 0 && lo && hi && *sd < (b - a) * 1e-6;
    // The last test needs no axis: it catches a deviation so small, such as 1e-310, that the
    // division overflows to infinity.
    if (sd && (!(*sd > 0) || narrow || !std::isfinite(1 / (*sd * 2.5066282746310002))))
        Data.Item(Where + QStringLiteral(" sd"), Sd.Text(), [sd = *sd](const QString &) {
            return sd > 0 ? QStringLiteral("is too small for the curve to be drawn: it is left out")
                          : QStringLiteral("is not more than 0: the curve is left out");
        }, [this] { LeftOut = true; });
    // A middle more than ten deviations off the x axis leaves the curve flat
    // along all of it.
    if (!mu || !sd || !(*sd > 0) || !lo || !hi)
        return;
    // The distance from the nearer end of the axis, and 0 for a middle that lies on it.
    const double off = *mu < a ? a - *mu : *mu > b ? *mu - b : 0;
    // On an axis from 0 to 100 a middle of 150 is 50 off: with a deviation of 4 that exceeds 40
    // and is told, with 5 it is just allowed.
    if (!(off <= 10 * *sd))
        Data.Item(Where + QStringLiteral(" mu"), Mu.Text(), [a, b](const QString &) {
            return QStringLiteral("lies so far off the x axis (%1 to %2) that the curve is flat along it")
                .arg(FloatToStr(a), FloatToStr(b));
        });
}

/*
 * Holds the parts of an XY graph that are not plots (labels, shaded regions, shapes) and the
 * helpers they share for reading, checking and evaluating author settings. A part loads its
 * settings as text and unevaluated expressions, and AddToGraph later evaluates them and hands a
 * finished drawing part to the control. Labels and shapes resolve references to other graph
 * objects through a TZynSDGrapher, which needs its problem and host graph set before it is used.
 * Shapes also keep their evaluated points in a cache, which later points and the condition can
 * refer to. The List functions run over the same expressions beforehand and report values that
 * cannot be used; a failure while a part is built is logged and leaves that part out.
 */
#include "graphobjects/ZynXYGraphComponent.h"

#include "answer/ZynExprObject.h"
#include "answer/ZynOrderedPairVariantType.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphEditObject.h"
#include "utils/KivStrUtils.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString expand(TZynProblem *Problem, const QString &Text, unsigned Flags)
{
    return Problem ? Problem->ExpandVariables(Text, Flags) : Text;
}

// A label's margin offset in pixels, rounded; kept within the offsets an
// author can give.
int marginOffset(double V)
{
    // NaN has to go first, since clamp would pass it on and converting it to int is undefined.
    // Infinities need no such test: clamp turns them into the largest offset on their side.
    if (std::isnan(V))
        return 0;
    return int(std::nearbyint(std::clamp(V, double(-XYMaxOffset), double(XYMaxOffset))));
}

} // namespace

namespace ZynXYNames {
// A name's position in these lists is its stored code: loading turns the name into an index and
// saving turns the index back into the name. Some indexes are also cast straight to enums (label
// units, vertical alignment, symbol shape), so reordering a list or inserting into it changes what
// is drawn.
const QStringList &Units()
{
    static const QStringList n{"plot", "graph", "intersect", "xtick", "ytick"};
    return n;
}
const QStringList &VAligns()
{
    static const QStringList n{"Top", "Bottom", "Middle"};
    return n;
}
const QStringList &HAligns()
{
    static const QStringList n{"Left", "Right", "Center"};
    return n;
}
const QStringList &Symbols()
{
    static const QStringList n{"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"};
    return n;
}
const QStringList &LineStyles()
{
    static const QStringList n{"Solid", "Dashed", "Dotted", "Dashdot"};
    return n;
}
} // namespace ZynXYNames

QString XYAttr(const XmlNode &E, const char *Name)
{
    return E.attribute(QLatin1String(Name));
}

void XYSetAttr(XmlNode &E, const char *Name, const QString &Value)
{
    E.setAttribute(QLatin1String(Name), Value);
}

// The text is read twice with different defaults to tell a real colour from a malformed one.
// Unreadable text gives white the first time and black the second, so the two differ and Given is
// false; a readable colour gives the same result both times, even when it is white.
TColor XYReadSymbolBackground(const XmlNode &E, bool &Given)
{
    const QString text = XYAttr(E, "symbolbg");
    const TColor background = AttrToColor(text, clWhite);
    // Only a colour that reads counts as given: a malformed one is the default.
    Given = !text.trimmed().isEmpty() && AttrToColor(text, clBlack) == background;
    return background;
}

// White is also the default, so it is written only when the author gave it. Without the Given test
// an explicit white would be lost on saving, and XYSymbolFill would then fill the symbol with its
// own colour after the next load.
void XYWriteSymbolBackground(XmlNode &E, TColor Background, bool Given)
{
    if (Background != clWhite || Given)
        XYSetAttr(E, "symbolbg", ColorToString(Background));
}

// A background that was neither given nor changed from white means a symbol filled in its own
// colour. A red symbol without a background is filled red, while one with an explicit white
// background is filled white.
TColor XYSymbolFill(TColor Background, bool Given, TColor SymbolColor)
{
    return Given || Background != clWhite ? Background : SymbolColor;
}

void XYSetFlag(XmlNode &E, const char *Name, bool On)
{
    if (On)
        XYSetAttr(E, Name, QStringLiteral("1"));
}

// Out-of-range values are pulled to the nearer limit, not replaced by the default: a label size of
// -3 in the range 0 to 40 becomes 0, not 2. The warning needs a problem to collect it; without one
// the value is corrected silently.
int XYAttrInRange(const XmlNode &E, const char *Name, int Default, int Min, int Max, TZynProblem *Problem)
{
    const int v = AttrToInt(NumberAttr(E, Name, TNumberReading::Integer), Default);
    const int kept = std::clamp(v, Min, Max);
    if (kept != v && Problem)
        Problem->Messages.append(QStringLiteral("[Warning] Graph %1 %2 %3 is outside %4 to %5; %6 is used.")
                                     .arg(E.name(), QLatin1String(Name), QString::number(v))
                                     .arg(Min)
                                     .arg(Max)
                                     .arg(kept));
    return kept;
}

// A single value stands for every index, while an array that is too short gives NaN, which callers
// treat as a point without a place. J must not be negative, as only the upper end is checked.
double ElementAt(const Variant &V, int J)
{
    if (!V.isArray())
        return V.ToDouble();
    const VariantArray &a = V.AsArray();
    return J < int(a.size()) ? a[std::size_t(J)].ToDouble() : NaN;
}

// When the evaluation fails, Value keeps what it held before, so the caller must set a usable
// default before the call.
void EvaluateInto(TZynExpression &Expression, TZynProblem *Problem, double &Value)
{
    try {
        Value = EvaluateIn(Expression, Problem).ToDouble();
    } catch (const std::exception &) {
    }
}

// This and the next two functions differ only in how the data object tries the text. The problem
// is set first because expressions may have been created without one, as those of labels and
// points here are.
void ListGraphExpression(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem)
{
    Expression.SetProblem(Problem);
    Data.Expression(Where, Expression);
}

void ListGraphNumber(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem)
{
    Expression.SetProblem(Problem);
    Data.Number(Where, Expression);
}

void ListGraphSetting(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem)
{
    Expression.SetProblem(Problem);
    Data.Value(Where, Expression);
}

namespace {

// The value of a setting the load can work out: none when it is blank or
// cannot be worked out (the setting's own line tells that).
std::optional<double> loadValue(TZynExpression &Expression, TZynProblem *Problem)
{
    // A blank setting must not be evaluated: no result tells the callers to skip their range
    // checks, where a 0 would be taken for a real value and reported.
    if (Expression.Text().trimmed().isEmpty())
        return std::nullopt;
    try {
        return EvaluateIn(Expression, Problem).ToDouble();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

void ListGraphSpacing(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem,
                      const QString &Instead)
{
    // Told once where the setting is also read as a value.
    Data.Exponents(Where, Expression.Text());
    // Only a value that could be worked out is judged here. A spacing of -2 makes GraphSpacing
    // return 0 and is reported together with the caller's text on what is used instead; a blank
    // spacing passes without a word.
    const std::optional<double> value = loadValue(Expression, Problem);
    if (value && GraphSpacing(*value) == 0)
        Data.Item(Where, Expression.Text(),
                  [&Instead](const QString &) { return QStringLiteral("is not more than 0; ") + Instead; }, {}, true);
}

void ListGraphRange(TZynAuthorData &Data, const QString &Where, TZynExpression &Min, TZynExpression &Max,
                    TZynProblem *Problem)
{
    // Both bounds must be known before they can be compared. Bounds of 10 and -10 are reported and
    // equal bounds are not, which matches AxisEnds, where only a minimum above the maximum is
    // swapped.
    const std::optional<double> lo = loadValue(Min, Problem), hi = loadValue(Max, Problem);
    if (lo && hi && *lo > *hi)
        Data.Item(Where + QStringLiteral(" min"), Min.Text(), [&Max](const QString &) {
            return QStringLiteral("is above max \"%1\"; the two are swapped").arg(Max.Text());
        }, {}, true);
}

// The limit is 1000 axis lengths beyond the nearer end. On an axis from -10 to 10 that is 20000,
// so 20010 still counts as near and 20011 as far. The negated comparison makes an infinite X far,
// and a NaN bound too, but a NaN X has distance 0 and passes on a finite axis, so callers must
// test for it themselves.
bool FarOffAxis(double X, double Lo, double Hi)
{
    AxisEnds(Lo, Hi);
    const double off = X < Lo ? Lo - X : X > Hi ? X - Hi : 0;
    return !(off <= 1000 * (Hi - Lo));
}

void ListGraphPlace(TZynAuthorData &Data, const QString &Where, TZynExpression &Expression, TZynProblem *Problem,
                    TZynExpression *Min, TZynExpression *Max, const QString &Axis, std::function<void()> Failed)
{
    // What the graph's plots and drawn objects stand for is known only as
    // the graph is drawn (a grapher's drawing, too): such a text is tried
    // then.
    if (Expression.Text().contains(QLatin1Char('@')))
        return;
    Expression.SetProblem(Problem);
    Data.Number(Where, Expression, Failed);
    // The distance check needs both bounds, so callers that pass null for them, as ListGraphPoints
    // does, get only the check that the text gives a number.
    if (!Min || !Max || Expression.Text().contains(QLatin1Char('~')))
        return;
    const std::optional<double> value = loadValue(Expression, Problem);
    const std::optional<double> lo = loadValue(*Min, Problem), hi = loadValue(*Max, Problem);
    if (value && lo && hi && std::isfinite(*value) && std::isfinite(*lo) && std::isfinite(*hi)
        && FarOffAxis(*value, *lo, *hi))
        Data.Item(Where, Expression.Text(), [&](const QString &) {
            // The ends are put in order on copies, so the message shows the axis as it is drawn
            // and the author's bounds stay as they are.
            double a = *lo, b = *hi;
            AxisEnds(a, b);
            return QStringLiteral("lies too far off the %1 (%2 to %3) to be drawn: it is left out")
                .arg(Axis, FloatToStr(a), FloatToStr(b));
        }, Failed);
}

// Zero is the one answer for a spacing that cannot be used, whether negative, zero, infinite or
// NaN. Callers need to test only for 0 and never step along an axis by a bad amount.
double GraphSpacing(double Value)
{
    return std::isfinite(Value) && Value > 0 ? Value : 0;
}

void AxisEnds(double &Min, double &Max)
{
    if (Min > Max)
        std::swap(Min, Max);
}

namespace {

// A grid of multiples of a step at or below this is none to the point's
// snapping (it moves by pixels then): the keys' step would be snapped away.
constexpr double FinestCursorStep = 1e-8;
// The most steps an axis is walked in.
constexpr double MostCursorSteps = 1e6;

// The first and last multiple of Step on the axis from Lo to Hi, counted as
// the point's snapping counts them (a multiple within 1e-8 of a step from an
// end is on it).
std::pair<double, double> cursorStepRange(double Step, double Lo, double Hi)
{
    // The results are counts of steps, not positions. A step of 3 from -10 to 10 gives -3 and 3,
    // that is -9 to 9. The small tolerance absorbs rounding: 0.3 / 0.1 comes out just below 3 and
    // would otherwise lose the multiple at the axis end.
    return {std::ceil(Lo / Step - 1e-8), std::floor(Hi / Step + 1e-8)};
}

} // namespace

// Returns an empty text for a usable step, otherwise the words that complete a message about it.
// The order of tests matters: NaN, infinity and values not above 0 are ruled out before anything
// is divided by Step. Negative infinity is caught by the test for more than 0.
QString CursorStepFault(double Step, double Lo, double Hi, const QString &Axis)
{
    if (std::isnan(Step))
        return QStringLiteral("is not a number");
    if (Step == std::numeric_limits<double>::infinity())
        return QStringLiteral("is endless");
    if (!(Step > 0))
        return QStringLiteral("is not more than 0");
    if (Step <= FinestCursorStep || (Hi - Lo) / Step > MostCursorSteps)
        return QStringLiteral("is too fine a step for the keys to move the point along the %1").arg(Axis);
    const auto [first, last] = cursorStepRange(Step, Lo, Hi);
    // Moving needs at least two multiples on the axis. From -10 to 10 a step of 15 has only the
    // multiple 0 and is refused, while a step of 10 has -10, 0 and 10 and is accepted.
    if (!(last > first))
        return QStringLiteral("is too wide a step for the %1, which runs from %2 to %3: the point could not move along it")
            .arg(Axis, FloatToStr(Lo), FloatToStr(Hi));
    return {};
}

// Tells whether a point moving in multiples of Step can come within Tolerance of X. A step that is
// not above 0, NaN included, sets no grid, so every place counts as reachable.
bool CursorStepReaches(double X, double Step, double Lo, double Hi, double Tolerance)
{
    if (!(Step > 0))
        return true;
    const auto [first, last] = cursorStepRange(Step, Lo, Hi);
    // An axis can lie wholly between two multiples: from 1 to 4 with a step of 5, first is 1 and
    // last is 0. Returning here also protects the clamp calls below, whose behaviour is undefined
    // when the lower limit is above the upper.
    if (!(last >= first))
        return false;
    // The multiples on either side of X, kept on the axis.
    const double below = std::clamp(std::floor(X / Step), first, last);
    // With a step of 3 and X at 4 the candidates are 3 and 6, so X is reached only if the
    // tolerance covers the gap. Clamping the second candidate as well keeps a multiple beyond the
    // axis end from counting.
    for (const double n : {below, std::clamp(below + 1, first, last)})
        if (FloatEquals(n * Step, X, Tolerance))
            return true;
    return false;
}

void ListGraphPoints(TZynAuthorData &Data, const QString &Where, const TZynXYPointList &Points, TZynProblem *Problem,
                     const std::function<void(int)> &Failed)
{
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const int index = int(i) + 1;
        std::function<void()> failed;
        // The wrapper is made only when there is a callback to wrap, because calling an empty
        // std::function throws. The index is copied into it and counts from 1, as in the message
        // text.
        if (Failed)
            failed = [&Failed, index] { Failed(index); };
        for (const auto &[expression, axis] : {std::pair{&Points[i]->X, 'x'}, std::pair{&Points[i]->Y, 'y'}}) {
            const QString where = QStringLiteral("%1 point %2 %3").arg(Where).arg(index).arg(QLatin1Char(axis));
            // A point that makes an array (its size may be any) is worked
            // out by its plot with the values drawn, not here.
            if (expression->Text().contains(QLatin1String("fillarray"), Qt::CaseInsensitive))
                ListGraphExpression(Data, where, *expression, Problem);
            else
                ListGraphPlace(Data, where, *expression, Problem, nullptr, nullptr, {}, failed);
        }
    }
}

// Add must create the point, put it in its owner's list and return it; this function only fills
// it. Points are added to those already there, since nothing is cleared here.
void ReadPoints(const XmlNode &E, const std::function<TZynXYPlotDataPoint *()> &Add, bool FirstOnly)
{
    for (XmlNode d = E.firstChild(); d; d = d.nextSibling()) {
        if (!d.isElement() || !d.nameIs("data"))
            continue;
        for (XmlNode pt = d.firstChild(); pt; pt = pt.nextSibling())
            if (pt.isElement() && pt.nameIs("pt"))
                Add()->LoadFromXML(pt);
        // Reached only after a data element, because other nodes are skipped above. With FirstOnly
        // an empty first data element therefore still ends the reading.
        if (FirstOnly)
            break;
    }
}

// The data element is written even when it stays empty. Points with no text in either coordinate
// are dropped, so after a reload the points behind them have moved up one place.
void WritePoints(XmlNode &E, const TZynXYPointList &Points)
{
    XmlNode data = E.appendElement(QStringLiteral("data"));
    for (const auto &p : Points)
        if (!p->IsEmpty()) {
            XmlNode pt = data.appendElement(QStringLiteral("pt"));
            p->SaveToXML(pt);
        }
}

TZynExpression GraphExpression(TZynProblem *Problem, const QString &Text)
{
    TZynExpression e = TZynExpression::CreateExpanded(Problem);
    e.SetText(Text);
    return e;
}

Variant EvaluateIn(TZynExpression &Expression, TZynProblem *Problem)
{
    // Expressions can be created before their problem is known, so it is handed over at the first
    // evaluation and again whenever it differs. Evaluation errors are not caught here; each caller
    // decides what a failure means.
    if (Expression.Problem() != Problem)
        Expression.SetProblem(Problem);
    // No value changes while a graph is drawn: its references are expanded
    // once a render, not for every sample of a plot.
    return Expression.EvaluateHeld(TKivCustomGraph::CurrentRender());
}

// A coordinate may be given as an ordered pair or as a plain number. PairX takes the first half of
// a pair and PairY the second, and both return a plain number unchanged: for an X of (3,4) and a Y
// of 7 the place is 3, 7.
double PairX(const Variant &V)
{
    return V.isOrderedPair() ? VarOrderedPairItem1(V).ToDouble() : V.ToDouble();
}

double PairY(const Variant &V)
{
    return V.isOrderedPair() ? VarOrderedPairItem2(V).ToDouble() : V.ToDouble();
}

// ---- Component

TZynXYGraphComponent::TZynXYGraphComponent(TZynXYGraphBase *Graph) : FGraph(Graph) {}

TZynXYGraphComponent::~TZynXYGraphComponent() = default;

TZynProblem *TZynXYGraphComponent::Problem() const
{
    // Null when there is no graph, so code using the result must allow for that, as ExpandedTitle
    // and LogFailure do.
    return FGraph ? FGraph->Problem() : nullptr;
}

void TZynXYGraphComponent::LoadFromXML(const XmlNode &Element)
{
    // The document stores the opposite of the field: a missing "hide" means visible, and saving
    // writes the flag only for a hidden part.
    Visible = !AttrToBool(XYAttr(Element, "hide"), false);
    Label = XYAttr(Element, "label");
    Title = XYAttr(Element, "title").trimmed();
}

void TZynXYGraphComponent::SaveToXML(XmlNode &Element) const
{
    XYSetFlag(Element, "hide", !Visible);
    if (!Label.trimmed().isEmpty())
        XYSetAttr(Element, "label", Label.trimmed());
    if (!Title.trimmed().isEmpty())
        XYSetAttr(Element, "title", Title.trimmed());
}

// A title whose variables cannot be expanded is shown as written. Catching the error here keeps a
// bad hint from stopping the whole label or shape from being added.
QString TZynXYGraphComponent::ExpandedTitle() const
{
    try {
        return expand(Problem(), Title, 0).trimmed();
    } catch (const std::exception &) {
        return Title.trimmed();
    }
}

void TZynXYGraphComponent::LogFailure(const QString &Heading, const std::exception &E) const
{
    if (TZynProblem *p = Problem()) {
        p->DebugLog(Heading);
        p->DebugLog(QString::fromUtf8(E.what()));
    }
}

// ---- Point

TZynXYPlotDataPoint::TZynXYPlotDataPoint(TZynXYGraphComponent *Owner)
    : X(GraphExpression(nullptr)), Y(GraphExpression(nullptr)), FOwner(Owner)
{
}

// One coordinate with text is enough to make a point worth keeping, since X alone can hold an
// ordered pair that gives both coordinates.
bool TZynXYPlotDataPoint::IsEmpty() const
{
    return X.Text().trimmed().isEmpty() && Y.Text().trimmed().isEmpty();
}

void TZynXYPlotDataPoint::LoadFromXML(const XmlNode &Element)
{
    X.SetText(NumberAttr(Element, "x", TNumberReading::Expression));
    Y.SetText(NumberAttr(Element, "y", TNumberReading::Expression));
}

void TZynXYPlotDataPoint::SaveToXML(XmlNode &Element) const
{
    XYSetAttr(Element, "x", X.Text());
    XYSetAttr(Element, "y", Y.Text());
}

// The list takes ownership and the returned pointer is only borrowed, fetched before the move
// empties Point. With three points, index 1 inserts before the second, while -1 or 3 appends.
TZynXYPlotDataPoint *InsertPoint(TZynXYPointList &Points, std::unique_ptr<TZynXYPlotDataPoint> Point, int Index)
{
    TZynXYPlotDataPoint *raw = Point.get();
    if (Index < 0 || Index >= int(Points.size()))
        Points.push_back(std::move(Point));
    else
        Points.insert(Points.begin() + Index, std::move(Point));
    return raw;
}

QString DescribePoints(const TZynXYPointList &Points)
{
    QString text;
    for (const auto &p : Points) {
        // The length is tested before a point is added, so the text may run past 50 characters by
        // one whole point. The dots appear only when further points follow.
        if (text.length() > 50) {
            text += QStringLiteral("...");
            break;
        }
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QStringLiteral("{%1, %2}").arg(p->X.Text(), p->Y.Text());
    }
    return text;
}

// ---- Label

TZynXYLabel::TZynXYLabel(TZynXYGraphBase *Graph)
    : TZynXYGraphComponent(Graph), X(GraphExpression(nullptr)), Y(GraphExpression(nullptr))
{
    // Only a full XY graph can resolve references to its objects. On another graph base the
    // resolver stays null, which AddToGraph checks for. The handlers stay on X and Y for the
    // label's lifetime, because the resolver they use lives as long as the label.
    if (auto *xy = dynamic_cast<TZynXYGraph *>(Graph)) {
        Resolver = std::make_unique<TZynSDGrapher>(nullptr);
        Resolver->BindHostGraph(xy);
        Resolver->InstallReferenceHandlers(X);
        Resolver->InstallReferenceHandlers(Y);
    }
}

TZynXYLabel::~TZynXYLabel() = default;

QString TZynXYLabel::GetDescription() const
{
    return QStringLiteral("%1 at {%2,%3}").arg(Text, X.Text(), Y.Text());
}

void TZynXYLabel::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphComponent::LoadFromXML(E);
    X.SetText(NumberAttr(E, "x", TNumberReading::Expression));
    Y.SetText(NumberAttr(E, "y", TNumberReading::Expression));
    Symbol = AttrToIndex(XYAttr(E, "symbols"), ZynXYNames::Symbols(), 0);
    FillSymbol = AttrToBool(XYAttr(E, "fillsymbol"), false);
    SymbolColor = AttrToColor(XYAttr(E, "symbolcolor"), 0);
    SymbolBackground = XYReadSymbolBackground(E, SymbolBackgroundGiven);
    Text = XYAttr(E, "text");
    LabelColor = AttrToColor(XYAttr(E, "labelcolor"), 0);
    VAlign = AttrToIndex(XYAttr(E, "valign"), ZynXYNames::VAligns(), 0);
    HAlign = AttrToIndex(XYAttr(E, "halign"), ZynXYNames::HAligns(), 0);
    Units = TZynXYLabelUnits(AttrToIndex(XYAttr(E, "units"), ZynXYNames::Units(), 0));
    SymbolSize = XYAttrInRange(E, "size", 2, 0, XYMaxSymbolSize, Problem());
    Formula = AttrToBool(XYAttr(E, "formula"), false);
    InterpretFunctions = AttrToBool(XYAttr(E, "intfuncs"), false);
    ExtendX = AttrToBool(XYAttr(E, "extendx"), false);
    ExtendY = AttrToBool(XYAttr(E, "extendy"), false);
    LabelXAxis = AttrToBool(XYAttr(E, "labelx"), false);
    LabelYAxis = AttrToBool(XYAttr(E, "labely"), false);
    LabelXText = XYAttr(E, "labelxtext");
    LabelYText = XYAttr(E, "labelytext");
    PlotInt1 = XYAttr(E, "plotint1");
    PlotInt2 = XYAttr(E, "plotint2");
}

// Values equal to the defaults of LoadFromXML are left out, so the two methods must agree. If the
// default size of 2 changed in only one of them, saved labels would come back with another size.
void TZynXYLabel::SaveToXML(XmlNode &E) const
{
    TZynXYGraphComponent::SaveToXML(E);
    XYSetAttr(E, "x", X.Text());
    XYSetAttr(E, "y", Y.Text());
    if (Symbol != 0)
        XYSetAttr(E, "symbols", ZynXYNames::Symbols()[Symbol]);
    XYSetFlag(E, "fillsymbol", FillSymbol);
    if (SymbolColor != 0)
        XYSetAttr(E, "symbolcolor", ColorToString(SymbolColor));
    XYWriteSymbolBackground(E, SymbolBackground, SymbolBackgroundGiven);
    if (!Text.isEmpty())
        XYSetAttr(E, "text", Text);
    if (LabelColor != 0)
        XYSetAttr(E, "labelcolor", ColorToString(LabelColor));
    if (VAlign != 0)
        XYSetAttr(E, "valign", ZynXYNames::VAligns()[VAlign]);
    if (HAlign != 0)
        XYSetAttr(E, "halign", ZynXYNames::HAligns()[HAlign]);
    if (Units != TZynXYLabelUnits::Plot)
        XYSetAttr(E, "units", ZynXYNames::Units()[int(Units)]);
    if (SymbolSize != 2)
        XYSetAttr(E, "size", QString::number(SymbolSize));
    XYSetFlag(E, "formula", Formula);
    XYSetFlag(E, "intfuncs", InterpretFunctions);
    XYSetFlag(E, "extendx", ExtendX);
    XYSetFlag(E, "extendy", ExtendY);
    XYSetFlag(E, "labelx", LabelXAxis);
    XYSetFlag(E, "labely", LabelYAxis);
    if (!LabelXText.isEmpty())
        XYSetAttr(E, "labelxtext", LabelXText);
    if (!LabelYText.isEmpty())
        XYSetAttr(E, "labelytext", LabelYText);
    if (!PlotInt1.trimmed().isEmpty())
        XYSetAttr(E, "plotint1", PlotInt1.trimmed());
    if (!PlotInt2.trimmed().isEmpty())
        XYSetAttr(E, "plotint2", PlotInt2.trimmed());
}

void TZynXYLabel::AddToGraph(TKivCustomGraph &Control)
{
    TZynXYGraphBase *graph = GetGraph();
    TZynProblem *problem = Problem();
    try {
        // The resolver is brought up to date before any coordinate is evaluated, because the
        // handlers installed on X and Y in the constructor answer through it.
        if (Resolver) {
            Resolver->SetProblem(problem);
            Resolver->BuildAvailableObjects();
        }
        // NaN stands for "no place". An intersection that is not found, or a graph that is not a
        // full XY graph, leaves it unchanged, and the label is then quietly left out below.
        double x = NaN, y = NaN;
        int offset = 0;
        TKivGraphLocationUnits units = PlotCoords;
        switch (Units) {
        case TZynXYLabelUnits::Plot:
        case TZynXYLabelUnits::Graph:
            x = PairX(Eval(X));
            y = PairY(Eval(Y));
            units = Units == TZynXYLabelUnits::Plot ? PlotCoords : GraphPercent;
            break;
        case TZynXYLabelUnits::Intersect: {
            TKivGraphPt p{NaN, NaN};
            if (auto *xy = dynamic_cast<TZynXYGraph *>(graph))
                xy->FindIntersection(PlotInt1, PlotInt2, p);
            x = p.X;
            y = p.Y;
            break;
        }
        case TZynXYLabelUnits::XTick:
            // For axis labels the Y expression is no coordinate but a distance in pixels. An X of
            // 3 and a Y of 12 put the label at 3 on the X axis with 12 pixels added to its margin.
            x = PairX(Eval(X));
            y = 0;
            offset = marginOffset(PairY(Eval(Y)));
            units = XAxis;
            break;
        case TZynXYLabelUnits::YTick:
            // The place along the Y axis also comes from the X expression: an X of 3 puts the
            // label at height 3, and the Y expression again gives the extra margin.
            y = PairX(Eval(X));
            x = 0;
            offset = marginOffset(PairY(Eval(Y)));
            units = YAxis;
            break;
        }
        if (std::isnan(x) || std::isnan(y))
            return;
        const unsigned flags = Formula ? 16u : 0u;
        auto label = std::make_unique<TKivGraphLabel>();
        label->SetText(expand(problem, Text, flags));
        label->SetFont(Font(QStringLiteral("Arial"), 10, 0, graph ? graph->GetPlotColor(LabelColor) : LabelColor));
        label->SetLocationX(x);
        label->SetLocationY(y);
        // The offset is added to the label's own margin, so an offset of 0 keeps the usual
        // distance from the axis and a negative one reduces it.
        if (Units == TZynXYLabelUnits::XTick || Units == TZynXYLabelUnits::YTick)
            label->SetLabelMargin(label->LabelMargin() + offset);
        label->SetLocationUnits(units);
        label->SetHAlignment(HAlign == 1 ? taRightJustify : HAlign == 2 ? taCenter : taLeftJustify);
        label->SetVAlignment(TKivVAlignment(VAlign));
        label->SetSymbol(TKivGRShape(Symbol));
        label->SetFillSymbol(FillSymbol);
        label->SetSymbolColor(graph ? graph->GetPlotColor(SymbolColor) : SymbolColor);
        // The fill is chosen from the author's colours and only then passed through GetPlotColor.
        // The other way round, a white changed by the graph would no longer be recognised as the
        // default background.
        const TColor fill = XYSymbolFill(SymbolBackground, SymbolBackgroundGiven, SymbolColor);
        label->SetSymbolBackground(graph ? graph->GetPlotColor(fill) : fill);
        label->SetSymbolSize(SymbolSize);
        label->SetFormula(Formula);
        label->SetInterpretFunctions(InterpretFunctions);
        label->SetExtendToXAxis(ExtendX);
        label->SetExtendToYAxis(ExtendY);
        label->SetLabelXAxis(LabelXAxis);
        label->SetLabelYAxis(LabelYAxis);
        label->SetLabelX(expand(problem, LabelXText, flags));
        label->SetLabelY(expand(problem, LabelYText, flags));
        label->Hint = ExpandedTitle();
        // The label is handed over only once it is complete, so an error in any expansion above
        // leaves nothing half-built on the control.
        Control.AddPart(std::move(label));
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("Error creating graph label <%1> for graph %2.").arg(Text, graph ? graph->Name() : QString()), e);
    }
}

// ---- Region

TZynXYRegion::TZynXYRegion(TZynXYGraphBase *Graph)
    : TZynXYGraphComponent(Graph), X(GraphExpression(nullptr, QStringLiteral("0"))),
      Y(GraphExpression(nullptr, QStringLiteral("0")))
{
}

QString TZynXYRegion::GetDescription() const
{
    return QStringLiteral("%1 at {%2,%3}").arg(ColorToString(Color), X.Text(), Y.Text());
}

void TZynXYRegion::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphComponent::LoadFromXML(E);
    // A missing or blank coordinate becomes 0, so a region without a place is put at the origin
    // and is not skipped.
    X.SetText(AttrToStr(NumberAttr(E, "x", TNumberReading::Expression), QStringLiteral("0")));
    Y.SetText(AttrToStr(NumberAttr(E, "y", TNumberReading::Expression), QStringLiteral("0")));
    Color = AttrToColor(XYAttr(E, "color"), 255);
    XOff = XYAttrInRange(E, "xoff", 0, -XYMaxOffset, XYMaxOffset, Problem());
    YOff = XYAttrInRange(E, "yoff", 0, -XYMaxOffset, XYMaxOffset, Problem());
}

void TZynXYRegion::SaveToXML(XmlNode &E) const
{
    TZynXYGraphComponent::SaveToXML(E);
    XYSetAttr(E, "x", X.Text());
    XYSetAttr(E, "y", Y.Text());
    XYSetAttr(E, "color", ColorToString(Color));
    XYSetAttr(E, "xoff", QString::number(XOff));
    XYSetAttr(E, "yoff", QString::number(YOff));
}

void TZynXYRegion::AddToGraph(TKivCustomGraph &Control)
{
    // Loading fills in 0 for blank texts, so this stops only regions whose expressions were
    // emptied or set by other code.
    if (X.IsEmpty() || Y.IsEmpty())
        return;
    TZynXYGraphBase *graph = GetGraph();
    try {
        const double x = Eval(X).ToDouble(), y = Eval(Y).ToDouble();
        auto region = std::make_unique<TKivGraphRegion>();
        region->SetLocation(x, y);
        // The control gets twice the stored offsets: an XOff of 5 is passed on as 10, while the
        // saved document keeps 5.
        region->SetOffset(2 * XOff, 2 * YOff);
        region->SetColor(graph ? graph->GetPlotColor(Color) : Color);
        Control.AddPart(std::move(region));
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("Error creating graph region <%1> for graph %2.")
                       .arg(GetDescription(), graph ? graph->Name() : QString()),
                   e);
    }
}

// ---- Shape

TZynXYShape::TZynXYShape(TZynXYGraphBase *Graph) : TZynXYGraphComponent(Graph), Condition(GraphExpression(nullptr)) {}

TZynXYPlotDataPoint *TZynXYShape::AddPoint(int Index)
{
    // The cache holds evaluated points in list order, so inserting one makes it stale. Clearing it
    // forces a fresh evaluation at the next request.
    FCache.clear();
    return InsertPoint(FPoints, std::make_unique<TZynXYPlotDataPoint>(this), Index);
}

QString TZynXYShape::GetDescription() const
{
    return DescribePoints(FPoints);
}

void TZynXYShape::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphComponent::LoadFromXML(E);
    FCache.clear();
    LineColor = AttrToColor(XYAttr(E, "linecolor"), 0);
    FillColor = AttrToColor(XYAttr(E, "fillcolor"), 0);
    CondLineColor = AttrToColor(XYAttr(E, "condlinecolor"), 0);
    CondFillColor = AttrToColor(XYAttr(E, "condfillcolor"), 0);
    Condition.SetText(XYAttr(E, "condexpr"));
    ReadPoints(E, [this] { return AddPoint(); });
}

void TZynXYShape::SaveToXML(XmlNode &E) const
{
    TZynXYGraphComponent::SaveToXML(E);
    if (LineColor != 0)
        XYSetAttr(E, "linecolor", ColorToString(LineColor));
    if (FillColor != 0)
        XYSetAttr(E, "fillcolor", ColorToString(FillColor));
    if (CondLineColor != 0)
        XYSetAttr(E, "condlinecolor", ColorToString(CondLineColor));
    if (CondFillColor != 0)
        XYSetAttr(E, "condfillcolor", ColorToString(CondFillColor));
    if (!Condition.Text().trimmed().isEmpty())
        XYSetAttr(E, "condexpr", Condition.Text().trimmed());
    WritePoints(E, FPoints);
}

// The resolver's callback reads this shape's cache, so the shape must outlive the resolver. Both
// users keep it local and take its handlers off their expressions before it is destroyed.
std::unique_ptr<TZynSDGrapher> TZynXYShape::makeResolver()
{
    auto resolver = std::make_unique<TZynSDGrapher>(nullptr);
    resolver->SetProblem(Problem());
    resolver->BindHostGraph(dynamic_cast<TZynXYGraph *>(GetGraph()));
    resolver->BuildAvailableObjects();
    resolver->OnHostReference = [this](const TZynExprObject &, int N, Variant &Result, const QString &Prop) {
        // Only points evaluated so far have a place to give.
        if (N < 1 || N > int(FCache.size()))
            return false;
        const TKivGraphPt p = FCache[std::size_t(N - 1)];
        if (Prop.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
            Result = Variant(p.X);
        else if (Prop.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0)
            Result = Variant(p.Y);
        else if (Prop.isEmpty())
            Result = VarOrderedPairCreate(Variant(p.X), Variant(p.Y));
        else
            return false;
        return true;
    };
    return resolver;
}

// Points are worked out in list order into an emptied cache, so a point can refer to those before
// it but not to itself or to later ones.
void TZynXYShape::evaluate()
{
    FCache.clear();
    const std::unique_ptr<TZynSDGrapher> resolver = makeResolver();
    for (const auto &p : FPoints) {
        // Remembering the size lets the catch below remove whatever part of an array was already
        // added. The failed point then leaves one NaN entry, so points after it can still be
        // evaluated.
        const std::size_t start = FCache.size();
        try {
            resolver->InstallReferenceHandlers(p->X);
            resolver->InstallReferenceHandlers(p->Y);
            const Variant vx = Eval(p->X);
            // A pair in X with a blank Y supplies both coordinates, and the blank text is not
            // evaluated. An X of (3,4) gives 3 and 4; if Y has text of its own, only the 3 is used
            // from X.
            const Variant vy = vx.isOrderedPair() && p->Y.Text().trimmed().isEmpty() ? vx : Eval(p->Y);
            const Variant xs = vx.isOrderedPair() ? VarOrderedPairItem1(vx) : vx;
            const Variant ys = vy.isOrderedPair() ? VarOrderedPairItem2(vy) : vy;
            if (xs.isArray() || ys.isArray()) {
                if (!xs.isArray() || !ys.isArray())
                    throw TarnwellError(QStringLiteral("A point's coordinates must both be arrays"));
                // The longer array sets the number of points. With three x values and two y values
                // the third point gets NaN for y, and AddToGraph then leaves the whole shape out.
                const int n = std::max(xs.ArrayHigh(), ys.ArrayHigh()) + 1;
                for (int j = 0; j < n; ++j)
                    FCache.push_back({ElementAt(xs, j), ElementAt(ys, j)});
            } else {
                FCache.push_back({xs.ToDouble(), ys.ToDouble()});
            }
        } catch (const std::exception &) {
            FCache.resize(start);
            FCache.push_back({NaN, NaN});
        }
        // The handlers refer to the resolver, which is destroyed when this method returns. They
        // are removed after the catch so that this also happens for a point that failed.
        for (TZynExpression *e : {&p->X, &p->Y}) {
            e->SetOnObjectValue({});
            e->SetOnObjectCheck({});
        }
    }
}

// Counts evaluated points, which can be more than the author's points when arrays are used. An
// empty cache means not yet evaluated, so a shape without points simply runs the empty evaluation
// again each time.
int TZynXYShape::EvaluatedCount()
{
    if (FCache.empty())
        evaluate();
    return int(FCache.size());
}

TKivGraphPt TZynXYShape::EvaluatedPoint(int Index)
{
    if (FCache.empty())
        evaluate();
    // The checked access throws std::out_of_range for a bad index; a negative one becomes a huge
    // unsigned number and is caught the same way.
    return FCache.at(std::size_t(Index));
}

void TZynXYShape::AddToGraph(TKivCustomGraph &Control)
{
    TZynXYGraphBase *graph = GetGraph();
    try {
        // A point that could not be placed may refer to what was not there
        // yet (a drawing not graded, a plot): it is tried again at each build.
        if (std::any_of(FCache.begin(), FCache.end(),
                        [](const TKivGraphPt &P) { return std::isnan(P.X) || std::isnan(P.Y); }))
            FCache.clear();
        const int n = EvaluatedCount();
        // One point without a place leaves out the whole shape, since an outline missing a corner
        // would show a different figure.
        for (int i = 0; i < n; ++i)
            if (std::isnan(FCache[std::size_t(i)].X) || std::isnan(FCache[std::size_t(i)].Y))
                return;
        bool condition = false;
        // The condition is evaluated after the points, so it can refer to each of them by number.
        // It needs a resolver of its own because the one used for the points is already gone.
        if (!Condition.IsEmpty()) {
            const std::unique_ptr<TZynSDGrapher> resolver = makeResolver();
            try {
                resolver->InstallReferenceHandlers(Condition);
                condition = Eval(Condition).ToBool();
            } catch (const std::exception &) {
                // A condition that fails counts as not met, so the shape appears in its normal
                // colours. Catching the error here, and not in the outer handler, also makes sure
                // the two handlers below are removed while the resolver still exists.
                condition = false;
            }
            Condition.SetOnObjectValue({});
            Condition.SetOnObjectCheck({});
        }
        const TColor line = condition ? CondLineColor : LineColor;
        const TColor fill = condition ? CondFillColor : FillColor;
        auto shape = std::make_unique<TKivGraphShape>();
        // clNone means that the part is not drawn at all. It is tested before each conversion so
        // that it is never passed to Color32 as if it were a real colour.
        shape->SetOutlined(line != clNone);
        if (line != clNone)
            shape->SetLineColor(Color32(line));
        shape->SetFilled(fill != clNone);
        if (fill != clNone)
            shape->SetFillColor(Color32(fill));
        shape->SetVisible(Visible);
        for (const TKivGraphPt &p : FCache)
            shape->AddPoint(p);
        shape->Hint = ExpandedTitle();
        Control.AddPart(std::move(shape));
    } catch (const std::exception &e) {
        LogFailure(QStringLiteral("Error creating graph shape <%1> for graph %2.")
                       .arg(GetDescription(), graph ? graph->Name() : QString()),
                   e);
    }
}

void ListDrawnPoints(TZynAuthorData &Data, const QString &Owner, const QString &Kind,
                     const std::vector<TZynXYGraphEditObject *> &Objects, const QString &Unreadable,
                     std::function<void(TZynXYGraphEditObject &)> Failed)
{
    for (std::size_t i = 0; i < Objects.size(); ++i) {
        TZynXYGraphEditObject *object = Objects[i];
        // The object pointer and the callback are copied, so each failure is reported for the
        // object it belongs to and not for a later one in the loop. Without a callback the wrapper
        // does nothing.
        const auto failed = [object, Failed] {
            if (Failed)
                Failed(*object);
        };
        for (int j = 0; j < object->GetPointCount(); ++j) {
            const TKivGraphExprPt &point = object->GetPoint(j);
            for (const auto &coordinate : {std::pair{&point.X, "x"}, std::pair{&point.Y, "y"}}) {
                // Plain names, not a structured binding: clang 14 cannot capture one in a lambda.
                const QString *text = coordinate.first;
                const char *axis = coordinate.second;
                const auto where = [&] {
                    return QStringLiteral("%1 %2 %3 (%4) point %5 %6")
                        .arg(Owner, Kind)
                        .arg(i + 1)
                        .arg(object->TypeName)
                        .arg(j + 1)
                        .arg(QLatin1String(axis));
                };
                // An object that does not use expressions must hold plain finite numbers, so its
                // text is parsed and not evaluated: "2.5" passes, while "1+1" gets the Unreadable
                // message. An empty result means there is nothing to report.
                if (!object->UseExpr)
                    Data.Item(where, *text, [Unreadable](const QString &Text) {
                        double value = 0;
                        return TryStrToFloat(Text, value) && std::isfinite(value) ? QString() : Unreadable;
                    }, failed);
                else if (!text->contains(QLatin1Char('@')))
                    Data.Number(where, *text, failed);
            }
        }
    }
}

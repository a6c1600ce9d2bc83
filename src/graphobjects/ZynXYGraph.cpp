/*
 * Loads an XY graph from its XML element, checks the author's numbers, saves it again, and turns
 * the stored settings into a drawn control. Loading fills the axis settings and the owned lists of
 * plots, labels, regions, shapes, ticks and drawn objects; author checks mark faulty shapes and
 * drawn objects as left out; BuildControl then evaluates the expressions and puts the rest on a
 * control. The same build serves the page, printing and the enlarged window, and may run again on
 * one control. Controls are held by guarded pointers and carry handlers that point back at the
 * graph, so these are taken off before the graph's content goes.
 */
#include "graphobjects/ZynXYGraph.h"

#include "graphobjects/FrmXYGrapher.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "graphobjects/ZynDataGraph.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphTextObject.h"
#include "graphobjects/ZynXYGraphEditObject.h"
#include "graphobjects/ZynXYInteraction.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResources.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYPlot.h"
#include "graphobjects/ZynXYPlotHistogram.h"
#include "objects/ZynEqControls.h"
#include "platform/FloatText.h"
#include "platform/GifWriter.h"
#include "platform/Prompt.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// Stands for "no point": FindIntersection returns it in both coordinates when nothing crosses, so
// a caller has to test with std::isnan, as NaN compares unequal even to itself.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TColor GridGrey = 0xCCCCCC; // RGB(204, 204, 204)
constexpr TColor AxisGrey = 0x404040; // RGB(64, 64, 64)

// The position in each of these lists is the stored value: loading casts the index to the enum or
// integer, and saving indexes the list with it. Reordering a list or inserting into it changes
// what stored documents mean.
const QStringList SizeNames{"small", "medium", "large", "xlarge", "custom"};
const QStringList StyleNames{"normal", "ti82"};
const QStringList CornerNames{"None", "North-East", "North-West", "South-East", "South-West"};
const QStringList KindNames{"none", "minor", "major"};
const QStringList AlignNames{"Left", "Right", "Center"};
// Indexed by what readOrigin returns, so "min" has to stay at 1 and "max" at 2. The empty entry is
// a placeholder for 0, which saving leaves out.
const QStringList OriginNames{"", "min", "max"};

// Sides in pixels for small, medium, large and xlarge, in the order of SizeNames. There is no
// entry for custom, so ControlSize must return before it indexes either table with that size.
constexpr int NormalSides[] = {105, 150, 230, 320};
constexpr int TI82Heights[] = {70, 100, 140, 210};

// Gives a written "0" for off, which SaveToXML uses for the arrow flags so that the attribute
// stands in the document in both states.
QString bit(bool On)
{
    return On ? QStringLiteral("1") : QStringLiteral("0");
}

// Exactly "min" gives 1, exactly "max" 2, anything else 0.
int readOrigin(const QString &Text)
{
    // Case is ignored but blanks are not: "MAX" gives 2, while " max" gives 0. BuildControl casts
    // the result to the control's axis origin type.
    if (Text.compare(QLatin1String("min"), Qt::CaseInsensitive) == 0)
        return 1;
    if (Text.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// Puts the default mask in place of an empty format. Together with isDefaultFormat this makes a
// round trip: saving leaves "#.--" out, and loading an element without the attribute brings it
// back.
QString readFormat(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral("#.--") : Text;
}

bool isDefaultFormat(const QString &Format)
{
    return Format.compare(QLatin1String("#.--"), Qt::CaseInsensitive) == 0;
}

} // namespace

// What the author's drawn objects ask of the graph: its axis ranges as the
// control shows them, and their coordinate expressions evaluated in the
// problem.
class TZynXYGraphDrawOwner : public IZynDrawnObjectOwner {
public:
    // The graph owns this helper through FDrawOwner and hands its address to each drawn object it
    // creates, so the reference held here does not outlive the graph.
    explicit TZynXYGraphDrawOwner(TZynXYGraph &Graph) : FGraph(Graph) {}

    // Works the four ends out afresh on each call, so they follow the problem's current values.
    // Unlike evaluateSetting it catches nothing: an expression that throws reaches the caller.
    bool GetAxisRanges(double &XMin, double &XMax, double &YMin, double &YMax) override
    {
        TZynProblem *problem = FGraph.Problem();
        XMin = EvaluateIn(FGraph.XAxis.Min, problem).ToDouble();
        XMax = EvaluateIn(FGraph.XAxis.Max, problem).ToDouble();
        YMin = EvaluateIn(FGraph.YAxis.Min, problem).ToDouble();
        YMax = EvaluateIn(FGraph.YAxis.Max, problem).ToDouble();
        // Must follow the evaluation of both ends, because it puts a pair given the wrong way
        // round in order, as BuildControl does. An axis written from 10 to 0 is therefore reported
        // as 0 to 10, the range the control shows.
        AxisEnds(XMin, XMax);
        AxisEnds(YMin, YMax);
        return true;
    }
    // Ignores case and returns the first match in drawing order, so with two objects of the same
    // name the later one cannot be reached. The pointer is borrowed from the graph and ends with
    // its list.
    TZynXYGraphEditObject *FindObject(const QString &Name) override
    {
        for (int i = 0; i < FGraph.DrawObjectCount(); ++i)
            if (FGraph.DrawObjects(i)->Name.compare(Name, Qt::CaseInsensitive) == 0)
                return FGraph.DrawObjects(i);
        return nullptr;
    }
    // Looks the name up among the problem's objects. The result is null without a problem, and
    // also when the named object exists but is not an owner of drawn objects.
    IZynDrawnObjectOwner *FindGrapher(const QString &Name) override
    {
        TZynProblem *problem = FGraph.Problem();
        return problem ? dynamic_cast<IZynDrawnObjectOwner *>(problem->FindObject(Name)) : nullptr;
    }
    // Builds a throwaway expression in the graph's problem for each call, so nothing is cached.
    // Errors in the text are passed on to the caller as exceptions.
    double EvaluateText(const QString &Text) override
    {
        TZynExpression e(FGraph.Problem(), Text);
        return e.Evaluate().ToDouble();
    }

private:
    TZynXYGraph &FGraph;
};

// ---- Axis settings

TZynXYAxisSettings::TZynXYAxisSettings(bool X)
    : IsX(X), Min(GraphExpression(nullptr, QStringLiteral("0"))), Max(GraphExpression(nullptr, QStringLiteral("10"))),
      TickSpacing(GraphExpression(nullptr, QStringLiteral("2"))),
      TickSpacingEnlarged(GraphExpression(nullptr, QStringLiteral("1"))), AltTitle(X)
{
}

// Reads one axis element. The attribute for AltTitle depends on the axis: "below" for x,
// "vertical" for y. A label spacing that cannot be read becomes -1, the value that saving treats
// as not given.
void TZynXYAxisSettings::LoadFromXML(const XmlNode &E)
{
    LabelSpacing = AttrToInt(NumberAttr(E, "labelspacing", TNumberReading::Integer), -1);
    Title = XYAttr(E, "title");
    Min.SetText(NumberAttr(E, "min", TNumberReading::Expression));
    Max.SetText(NumberAttr(E, "max", TNumberReading::Expression));
    TickSpacing.SetText(NumberAttr(E, "tickspacing", TNumberReading::Expression));
    AltTitle = AttrToBool(XYAttr(E, IsX ? "below" : "vertical"), false);
    Format = readFormat(XYAttr(E, "format"));
    Location = readOrigin(XYAttr(E, "location"));
    LabelOrigin = readOrigin(XYAttr(E, "labelorigin"));
    EnlargedTicks = AttrToBool(XYAttr(E, "enlargedticks"), false);
    // The settings for the enlarged window are read only under this switch. Without it they keep
    // their earlier values, which BuildControl and buildTicks pass over because both test
    // EnlargedTicks first.
    if (EnlargedTicks) {
        HideTicksEnlarged = AttrToBool(XYAttr(E, "hideticksenlarged"), false);
        TickSpacingEnlarged.SetText(NumberAttr(E, "tickspacingenlarged", TNumberReading::Expression));
        LabelSpacingEnlarged = AttrToInt(NumberAttr(E, "labelspacingenlarged", TNumberReading::Integer), -1);
        FormatEnlarged = readFormat(XYAttr(E, "formatenlarged"));
        LabelOriginEnlarged = readOrigin(XYAttr(E, "labeloriginenlarged"));
    }
}

// Writes only what differs from the value loading falls back to for spacing, format and origins,
// while title, ends and tick spacing are handed over as they stand. A new setting needs the same
// fallback in both methods, or a saved graph reads back differently.
void TZynXYAxisSettings::SaveToXML(XmlNode &E) const
{
    if (LabelSpacing != -1)
        XYSetAttr(E, "labelspacing", QString::number(LabelSpacing));
    // Stored documents have the Y axis write this outside the enlarged group too.
    if (!IsX && LabelSpacingEnlarged != -1)
        XYSetAttr(E, "labelspacingenlarged", QString::number(LabelSpacingEnlarged));
    XYSetAttr(E, "title", Title);
    XYSetAttr(E, "min", Min.Text());
    XYSetAttr(E, "max", Max.Text());
    XYSetAttr(E, "tickspacing", TickSpacing.Text());
    XYSetFlag(E, IsX ? "below" : "vertical", AltTitle);
    if (!isDefaultFormat(Format))
        XYSetAttr(E, "format", Format);
    if (Location != 0)
        XYSetAttr(E, "location", OriginNames[Location]);
    if (LabelOrigin != 0)
        XYSetAttr(E, "labelorigin", OriginNames[LabelOrigin]);
    if (EnlargedTicks) {
        XYSetAttr(E, "enlargedticks", QStringLiteral("1"));
        if (LabelSpacingEnlarged != -1)
            XYSetAttr(E, "labelspacingenlarged", QString::number(LabelSpacingEnlarged));
        XYSetAttr(E, "tickspacingenlarged", TickSpacingEnlarged.Text());
        if (!isDefaultFormat(FormatEnlarged))
            XYSetAttr(E, "formatenlarged", FormatEnlarged);
        if (LabelOriginEnlarged != 0)
            XYSetAttr(E, "labeloriginenlarged", OriginNames[LabelOriginEnlarged]);
        XYSetFlag(E, "hideticksenlarged", HideTicksEnlarged);
    }
}

// Checks each expression by itself first, then the two ends as a range and the spacings as
// spacings. The enlarged spacing is checked only when EnlargedTicks is on, since it is not used
// otherwise.
void TZynXYAxisSettings::ListAuthorData(TZynAuthorData &Data, const QString &Where, TZynProblem *Problem)
{
    ListGraphSetting(Data, Where + QStringLiteral(" min"), Min, Problem);
    ListGraphSetting(Data, Where + QStringLiteral(" max"), Max, Problem);
    ListGraphSetting(Data, Where + QStringLiteral(" tickspacing"), TickSpacing, Problem);
    if (EnlargedTicks)
        ListGraphSetting(Data, Where + QStringLiteral(" tickspacingenlarged"), TickSpacingEnlarged, Problem);
    ListGraphRange(Data, Where, Min, Max, Problem);
    // The consequence told to the author with a bad spacing. It matches the build, where
    // GraphSpacing takes a spacing that is not more than 0 as none.
    const QString noTicks = QStringLiteral("the axis has no ticks");
    ListGraphSpacing(Data, Where + QStringLiteral(" tickspacing"), TickSpacing, Problem, noTicks);
    if (EnlargedTicks)
        ListGraphSpacing(Data, Where + QStringLiteral(" tickspacingenlarged"), TickSpacingEnlarged, Problem, noTicks);
}

// ---- Tick

TZynXYGraphTick::TZynXYGraphTick() : Value(GraphExpression(nullptr)) {}

// An unknown or absent type falls back to 0 (none) and an unknown alignment to 2 (Center);
// SaveToXML leaves out exactly these two values. The format is kept empty here, unlike that of an
// axis, so that buildTicks can tell that the axis format applies.
void TZynXYGraphTick::LoadFromXML(const XmlNode &E)
{
    Value.SetText(NumberAttr(E, "value", TNumberReading::Expression));
    Label = XYAttr(E, "label");
    Format = XYAttr(E, "format");
    Kind = AttrToIndex(XYAttr(E, "type"), KindNames, 0);
    Align = AttrToIndex(XYAttr(E, "align"), AlignNames, 2);
    HideGrid = AttrToBool(XYAttr(E, "hidegrid"), false);
}

void TZynXYGraphTick::SaveToXML(XmlNode &Parent, const QString &Name) const
{
    // A tick without a position cannot be drawn, so it gets no element at all, even when it has a
    // label or a format; it is gone after saving and loading.
    if (Value.Text().isEmpty())
        return;
    XmlNode e = Parent.appendElement(Name);
    XYSetAttr(e, "value", Value.Text());
    if (!Label.isEmpty())
        XYSetAttr(e, "label", Label);
    if (!Format.trimmed().isEmpty())
        XYSetAttr(e, "format", Format);
    if (Kind != 0)
        XYSetAttr(e, "type", KindNames[Kind]);
    if (Align != 2)
        XYSetAttr(e, "align", AlignNames[Align]);
    XYSetFlag(e, "hidegrid", HideGrid);
}

// ---- Graph

TZynXYGraph::TZynXYGraph(TZynObjectHolder *Owner)
    : TZynXYGraphBase(Owner), FDrawOwner(std::make_unique<TZynXYGraphDrawOwner>(*this))
{
    TypeName = QStringLiteral("xygraph");
}

TZynXYGraph::~TZynXYGraph()
{
    detachControls();
}

// The calculator style has a single colour: every plot is drawn in 0, which is black, whatever
// colour the author chose.
TColor TZynXYGraph::GetPlotColor(TColor Color) const
{
    return Style == TZynXYGraphStyle::TI82 ? 0 : Color;
}

// While the problem prints this is the print control, otherwise the page control last created or
// chosen by SetCurrentControl. It is null when none was created yet or when the control has been
// freed.
TZynXYGraphControl *TZynXYGraph::GetCurrentControl() const
{
    TZynProblem *problem = Problem();
    return problem && problem->Printing ? FPrintControl.data() : FPageControl.data();
}

// Skips places whose control has been freed. The pointers returned are plain ones, so they hold
// only until a view is torn down and should not be kept.
std::vector<TZynXYGraphControl *> TZynXYGraph::PageControls() const
{
    std::vector<TZynXYGraphControl *> places;
    for (const QPointer<TZynXYGraphControl> &c : FPagePlaces)
        if (c)
            places.push_back(c.data());
    return places;
}

// Accepts only a control registered as a page place. A print control or the graph of the enlarged
// window matches no entry, and the call then leaves the current control as it was.
void TZynXYGraph::SetCurrentControl(TZynXYGraphControl &Control)
{
    for (const QPointer<TZynXYGraphControl> &c : FPagePlaces)
        if (c == &Control)
            FPageControl = &Control;
}

// The graph takes ownership and returns a borrowed pointer. It stays valid while more plots are
// added, because the vector moves the owning pointers and not the plots, and ends when Clear
// empties the list.
TZynXYPlot *TZynXYGraph::AddPlot(std::unique_ptr<TZynXYPlot> Plot)
{
    FPlots.push_back(std::move(Plot));
    return FPlots.back().get();
}

TZynXYLabel *TZynXYGraph::AddLabel()
{
    FLabels.push_back(std::make_unique<TZynXYLabel>(this));
    return FLabels.back().get();
}

TZynXYRegion *TZynXYGraph::AddRegion()
{
    FRegions.push_back(std::make_unique<TZynXYRegion>(this));
    return FRegions.back().get();
}

TZynXYShape *TZynXYGraph::AddShape()
{
    FShapes.push_back(std::make_unique<TZynXYShape>(this));
    return FShapes.back().get();
}

namespace {
// Inserts before Index, or appends when Index is negative or not below the count. With three
// ticks, 1 puts the new one second, while 3 and -1 both put it last.
TZynXYGraphTick *insertTick(std::vector<std::unique_ptr<TZynXYGraphTick>> &Ticks, int Index)
{
    auto tick = std::make_unique<TZynXYGraphTick>();
    TZynXYGraphTick *raw = tick.get();
    if (Index < 0 || Index >= int(Ticks.size()))
        Ticks.push_back(std::move(tick));
    else
        Ticks.insert(Ticks.begin() + Index, std::move(tick));
    return raw;
}
} // namespace

TZynXYGraphTick *TZynXYGraph::AddXTick(int Index)
{
    return insertTick(FXTicks, Index);
}

TZynXYGraphTick *TZynXYGraph::AddYTick(int Index)
{
    return insertTick(FYTicks, Index);
}

// Plots are found by their Label, ignoring case, and the first match wins. FindIntersection relies
// on this, so two plots with one label cannot be told apart there.
TZynXYPlot *TZynXYGraph::FindPlot(const QString &Name) const
{
    for (const auto &plot : FPlots)
        if (plot->Label.compare(Name, Qt::CaseInsensitive) == 0)
            return plot.get();
    return nullptr;
}

bool TZynXYGraph::ParseLink(const QString &Text, TZynPlotLinkInfo &Info)
{
    return ParsePlotLink(this, Text, Info);
}

// Tests each segment of the first plot against each of the second and keeps the first crossing
// found. That is the earliest along the first plot, not necessarily the one with the smallest x.
// The cost is the product of the segment counts: two plots of 101 points take up to 10,000 tests.
void TZynXYGraph::FindIntersection(const QString &Name1, const QString &Name2, TKivGraphPt &Point) const
{
    // Set before any return, so that an unknown name, a plot without data points and curves that
    // do not meet all give the same answer.
    Point = {NaN, NaN};
    auto *a = dynamic_cast<TZynXYPlotData *>(FindPlot(Name1));
    auto *b = dynamic_cast<TZynXYPlotData *>(FindPlot(Name2));
    if (!a || !b)
        return;
    // These are the points already worked out; nothing is evaluated here. A plot with no or one
    // evaluated point has no segment, so the loops below do not run and the point stays NaN.
    const int na = a->EvaluatedCount(), nb = b->EvaluatedCount();
    // An undefined point breaks the curve. With point 3 undefined, the segments 2-3 and 3-4 are
    // skipped, while 1-2 and 4-5 are still tested, so no crossing is found on a line bridging the
    // gap.
    auto defined = [](const TKivGraphPt &p) { return !std::isnan(p.X) && !std::isnan(p.Y); };
    for (int i = 1; i < na; ++i) {
        const TKivGraphPt p1 = a->EvaluatedPoints(i - 1), p2 = a->EvaluatedPoints(i);
        if (!defined(p1) || !defined(p2))
            continue;
        for (int j = 1; j < nb; ++j) {
            const TKivGraphPt p3 = b->EvaluatedPoints(j - 1), p4 = b->EvaluatedPoints(j);
            if (!defined(p3) || !defined(p4))
                continue;
            TKivGraphPt crossing;
            if (SegmentIntersection(p1, p2, p3, p4, crossing, 0.02)) {
                Point = crossing;
                return;
            }
        }
    }
}

// The names come from a comma-separated attribute split without trimming, so "g1, g2" holds " g2"
// and is trimmed here. The result is null for an index out of range, an unknown name or an object
// that is not an XY graph.
TZynXYGraph *TZynXYGraph::GraphLink(int Index) const
{
    TZynProblem *problem = Problem();
    if (!problem || Index < 0 || Index >= GraphLinks.size())
        return nullptr;
    return dynamic_cast<TZynXYGraph *>(problem->FindObject(GraphLinks[Index].trimmed()));
}

// Having the object is not enough: GetDataGraph creates an empty one on first use. An empty data
// graph must count as none, or merely asking for it would change what a click does and add an
// element when saving.
bool TZynXYGraph::HasDataGraph() const
{
    return FDataGraph && !FDataGraph->IsEmpty();
}

// Creates the data graph on demand, so the reference is always good when returned, but Clear or
// loading a new "datagraph" element frees the object behind it.
TZynDataGraph &TZynXYGraph::GetDataGraph()
{
    if (!FDataGraph)
        FDataGraph = std::make_unique<TZynDataGraph>(this);
    return *FDataGraph;
}

bool TZynXYGraph::HasInteractions() const
{
    for (const auto &plot : FPlots)
        if (plot->HasInteraction())
            return true;
    return false;
}

// Named sizes are square in the normal style and flatter in the calculator style: medium gives 150
// by 150 or 150 by 100. Custom sizes are taken as they are, whatever the style.
QSize TZynXYGraph::ControlSize() const
{
    if (Size == TZynXYGraphSize::Custom)
        return QSize(CustomWidth, CustomHeight);
    const int i = int(Size);
    return QSize(NormalSides[i], Style == TZynXYGraphStyle::TI82 ? TI82Heights[i] : NormalSides[i]);
}

// ---- Reading and writing

void TZynXYGraph::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphBase::LoadFromXML(E);
    // Must come before any child element is read, because the children are appended to the lists.
    // Without it a second load would leave each plot, label and tick in the graph twice.
    Clear();
    ShowGrid = AttrToBool(XYAttr(E, "grid"), false);
    Size = TZynXYGraphSize(AttrToIndex(XYAttr(E, "size"), SizeNames, 0));
    if (Size == TZynXYGraphSize::Custom) {
        auto side = [&](const char *Attr) {
            // A side that cannot be read counts as 230. A value outside MinSide to MaxSide is
            // moved to the nearer limit, and the author gets a warning with the value given and
            // the value used.
            const int v = AttrToInt(NumberAttr(E, Attr, TNumberReading::Integer), 230);
            const int kept = std::clamp(v, MinSide, MaxSide);
            if (kept != v && Problem())
                Problem()->Messages.append(QStringLiteral("[Warning] Graph %1: %2 %3 is outside %4 to %5; %6 is used.")
                                               .arg(this->Name(), QLatin1String(Attr), QString::number(v))
                                               .arg(MinSide)
                                               .arg(MaxSide)
                                               .arg(kept));
            return kept;
        };
        CustomWidth = side("width");
        CustomHeight = side("height");
    }
    Style = TZynXYGraphStyle(AttrToIndex(XYAttr(E, "style"), StyleNames, 0));
    Title = XYAttr(E, "title");
    Anisotropic = AttrToBool(XYAttr(E, "anisotropic"), false);
    SquareGraph = AttrToBool(XYAttr(E, "squaregraph"), false);
    ZoomButton = TZynZoomCorner(AttrToIndex(XYAttr(E, "zoombtn"), CornerNames, 1));
    TitleOnTop = XYAttr(E, "titlepos").compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
    // Empty parts are dropped, so "g1,,g2" gives two links, numbered 0 and 1. Blanks around a name
    // stay until GraphLink trims them.
    GraphLinks = XYAttr(E, "graphlinks").split(QLatin1Char(','), Qt::SkipEmptyParts);
    XMinArrow = AttrToBool(XYAttr(E, "xminarrow"), false);
    XMaxArrow = AttrToBool(XYAttr(E, "xmaxarrow"), false);
    YMinArrow = AttrToBool(XYAttr(E, "yminarrow"), false);
    YMaxArrow = AttrToBool(XYAttr(E, "ymaxarrow"), false);
    HideXAxis = AttrToBool(XYAttr(E, "hidexaxis"), false);
    HideYAxis = AttrToBool(XYAttr(E, "hideyaxis"), false);
    HideXTicks = AttrToBool(XYAttr(E, "hidexticks"), false);
    HideYTicks = AttrToBool(XYAttr(E, "hideyticks"), false);
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (n.nameIs("xaxis")) {
            XAxis.LoadFromXML(n);
        } else if (n.nameIs("yaxis")) {
            YAxis.LoadFromXML(n);
        } else if (n.nameIs("plot")) {
            // A plot type for which nothing is created is passed over without a message. The plot
            // is loaded while still held here and joins the list only when it is complete.
            if (std::unique_ptr<TZynXYPlot> plot = TZynXYPlot::Create(XYAttr(n, "type"), this)) {
                plot->LoadFromXML(n);
                AddPlot(std::move(plot));
            }
        } else if (n.nameIs("label")) {
            AddLabel()->LoadFromXML(n);
        } else if (n.nameIs("region")) {
            AddRegion()->LoadFromXML(n);
        } else if (n.nameIs("shape")) {
            AddShape()->LoadFromXML(n);
        } else if (n.nameIs("xtick")) {
            AddXTick()->LoadFromXML(n);
        } else if (n.nameIs("ytick")) {
            AddYTick()->LoadFromXML(n);
        } else if (n.nameIs("datagraph")) {
            // Replaces any data graph read before, so with several such elements the last one
            // counts.
            FDataGraph = std::make_unique<TZynDataGraph>(this);
            FDataGraph->LoadFromXML(n);
        } else if (n.nameIs("drawobjects")) {
            readDrawObjects(n);
        }
    }
}

// Names each item by its kind and its place in the list counted from 1, such as "plot 2", so that
// a message can be matched to the author's elements.
void TZynXYGraph::ListAuthorData(TZynAuthorData &Data)
{
    XAxis.ListAuthorData(Data, Name() + QStringLiteral(" xaxis"), Problem());
    YAxis.ListAuthorData(Data, Name() + QStringLiteral(" yaxis"), Problem());
    for (std::size_t i = 0; i < FPlots.size(); ++i) {
        const QString where = QStringLiteral("%1 plot %2").arg(Name()).arg(i + 1);
        FPlots[i]->ListAuthorData(Data, where);
        FPlots[i]->ListInteractionAuthorData(Data, where);
    }
    // What the author places on the graph: each is drawn where its numbers
    // say, or told.
    for (std::size_t i = 0; i < FLabels.size(); ++i) {
        const QString where = QStringLiteral("%1 label %2 ").arg(Name()).arg(i + 1);
        ListGraphPlace(Data, where + QLatin1Char('x'), FLabels[i]->X, Problem());
        ListGraphPlace(Data, where + QLatin1Char('y'), FLabels[i]->Y, Problem());
    }
    for (std::size_t i = 0; i < FRegions.size(); ++i) {
        const QString where = QStringLiteral("%1 region %2 ").arg(Name()).arg(i + 1);
        ListGraphPlace(Data, where + QLatin1Char('x'), FRegions[i]->X, Problem());
        ListGraphPlace(Data, where + QLatin1Char('y'), FRegions[i]->Y, Problem());
    }
    for (std::size_t i = 0; i < FShapes.size(); ++i) {
        TZynXYShape *shape = FShapes[i].get();
        // One bad coordinate of one point leaves out the whole shape, since its outline cannot be
        // drawn without that point. BuildControl tests the flag.
        const auto leftOut = [shape] { shape->LeftOut = true; };
        for (int j = 0; j < shape->PointCount(); ++j) {
            const QString where = QStringLiteral("%1 shape %2 point %3 ").arg(Name()).arg(i + 1).arg(j + 1);
            ListGraphPlace(Data, where + QLatin1Char('x'), shape->Points(j)->X, Problem(), &XAxis.Min, &XAxis.Max,
                           QStringLiteral("x axis"), leftOut);
            ListGraphPlace(Data, where + QLatin1Char('y'), shape->Points(j)->Y, Problem(), &YAxis.Min, &YAxis.Max,
                           QStringLiteral("y axis"), leftOut);
        }
    }
    for (std::size_t i = 0; i < FXTicks.size(); ++i)
        ListGraphPlace(Data, QStringLiteral("%1 xtick %2 value").arg(Name()).arg(i + 1), FXTicks[i]->Value, Problem());
    for (std::size_t i = 0; i < FYTicks.size(); ++i)
        ListGraphPlace(Data, QStringLiteral("%1 ytick %2 value").arg(Name()).arg(i + 1), FYTicks[i]->Value, Problem());
    listDrawObjects(Data);
}

void TZynXYGraph::listDrawObjects(TZynAuthorData &Data)
{
    // A drawn object's point is a number, or with useexpr an expression:
    // an object with a point that is neither would be drawn at the origin.
    for (std::size_t i = 0; i < FDrawObjects.size(); ++i) {
        TZynXYGraphEditObject *object = FDrawObjects[i].get();
        // Sets the flag on the whole object, not on a point: a line with one unreadable end is not
        // drawn at all. TransferDrawObjects skips objects marked here.
        const auto leftOut = [object] { object->LeftOut = true; };
        for (int j = 0; j < object->GetPointCount(); ++j) {
            const TKivGraphExprPt &point = object->GetPoint(j);
            for (const auto &coordinate : {std::pair{&point.X, "x"}, std::pair{&point.Y, "y"}}) {
                // Plain names, not a structured binding: clang 14 cannot capture one in a lambda.
                const QString *text = coordinate.first;
                const char *axis = coordinate.second;
                // Passed as a callable, so the description is put together only when it is asked
                // for.
                const auto where = [&] {
                    return QStringLiteral("%1 object %2 (%3) point %4 %5")
                        .arg(Name())
                        .arg(i + 1)
                        .arg(object->TypeName)
                        .arg(j + 1)
                        .arg(QLatin1String(axis));
                };
                // Without useexpr the text has to be a plain finite number. With it the text is
                // checked as an expression, except that text containing "@" is passed over here.
                if (!object->UseExpr)
                    Data.Item(where, *text, [](const QString &Text) {
                        double value = 0;
                        // Both tests are needed: text such as "inf" may be read as a number and
                        // still gives no place on the graph.
                        return TryStrToFloat(Text, value) && std::isfinite(value)
                                   ? QString()
                                   : QStringLiteral("is not a number: the object is left out");
                    }, leftOut);
                else if (!text->contains(QLatin1Char('@')))
                    Data.Number(where, *text, leftOut);
            }
        }
    }
}

// Leaves most settings out when they equal what LoadFromXML assumes without them, such as size
// small or the zoom button at North-East. When a default changes, both methods have to change
// together.
void TZynXYGraph::SaveToXML(XmlNode &E)
{
    TZynXYGraphBase::SaveToXML(E);
    XYSetFlag(E, "grid", ShowGrid);
    if (Size != TZynXYGraphSize::Small)
        XYSetAttr(E, "size", SizeNames[int(Size)]);
    if (Size == TZynXYGraphSize::Custom) {
        XYSetAttr(E, "width", QString::number(CustomWidth));
        XYSetAttr(E, "height", QString::number(CustomHeight));
    }
    if (Style == TZynXYGraphStyle::TI82)
        XYSetAttr(E, "style", QStringLiteral("ti82"));
    if (TitleOnTop)
        XYSetAttr(E, "titlepos", QStringLiteral("top"));
    XYSetAttr(E, "title", Title);
    XYSetFlag(E, "anisotropic", Anisotropic);
    XYSetFlag(E, "squaregraph", SquareGraph);
    if (ZoomButton != TZynZoomCorner::NorthEast)
        XYSetAttr(E, "zoombtn", CornerNames[int(ZoomButton)]);
    if (!GraphLinks.isEmpty())
        XYSetAttr(E, "graphlinks", GraphLinks.join(QLatin1Char(',')));
    XYSetAttr(E, "xminarrow", bit(XMinArrow));
    XYSetAttr(E, "xmaxarrow", bit(XMaxArrow));
    XYSetAttr(E, "yminarrow", bit(YMinArrow));
    XYSetAttr(E, "ymaxarrow", bit(YMaxArrow));
    XYSetFlag(E, "hidexaxis", HideXAxis);
    XYSetFlag(E, "hideyaxis", HideYAxis);
    XYSetFlag(E, "hidexticks", HideXTicks);
    XYSetFlag(E, "hideyticks", HideYTicks);
    XmlNode x = E.appendElement(QStringLiteral("xaxis"));
    XAxis.SaveToXML(x);
    XmlNode y = E.appendElement(QStringLiteral("yaxis"));
    YAxis.SaveToXML(y);
    for (const auto &plot : FPlots) {
        XmlNode e = E.appendElement(QStringLiteral("plot"));
        plot->SaveToXML(e);
    }
    // Labels, regions and shapes are written alike, in list order and after the plots. Loading
    // sorts children by element name, so the order between the kinds does not matter when reading
    // back.
    auto saveAll = [&E](const auto &List, const QString &Name) {
        for (const auto &c : List) {
            XmlNode e = E.appendElement(Name);
            c->SaveToXML(e);
        }
    };
    saveAll(FLabels, QStringLiteral("label"));
    saveAll(FRegions, QStringLiteral("region"));
    saveAll(FShapes, QStringLiteral("shape"));
    // Asks HasDataGraph and not the pointer, so that a data graph created on demand and left empty
    // adds no element.
    if (HasDataGraph()) {
        XmlNode e = E.appendElement(QStringLiteral("datagraph"));
        FDataGraph->SaveToXML(e);
    }
    for (const auto &t : FXTicks)
        t->SaveToXML(E, QStringLiteral("xtick"));
    for (const auto &t : FYTicks)
        t->SaveToXML(E, QStringLiteral("ytick"));
    if (!FDrawObjects.empty()) {
        XmlNode list = E.appendElement(QStringLiteral("drawobjects"));
        for (const auto &o : FDrawObjects) {
            XmlNode e = list.appendElement(QStringLiteral("object"));
            o->SaveToXML(e);
        }
    }
}

// Returns null for a type that cannot be created and then adds nothing. The new object gets
// FDrawOwner, through which it later asks for axis ranges and evaluates its coordinates.
TZynXYGraphEditObject *TZynXYGraph::AddDrawObject(const QString &TypeName)
{
    std::unique_ptr<TZynXYGraphEditObject> o = TZynXYGraphEditObject::CreateOfType(TypeName, FDrawOwner.get());
    if (!o)
        return nullptr;
    FDrawObjects.push_back(std::move(o));
    return FDrawObjects.back().get();
}

// An entry that cannot be shown costs only itself: it is reported with its type, and the rest of
// the list is still read.
void TZynXYGraph::readDrawObjects(const XmlNode &List)
{
    for (const XmlNode &n : List.childElements()) {
        if (!n.nameIs("object"))
            continue;
        const QString type = n.attribute(QStringLiteral("type"));
        // A polyline stands for a plot of a grapher; an author does not draw one.
        TZynXYGraphEditObject *o =
            type.compare(QLatin1String("polyline"), Qt::CaseInsensitive) == 0 ? nullptr : AddDrawObject(type);
        if (!o) {
            if (TZynProblem *problem = Problem())
                problem->Messages.append(
                    QStringLiteral("[Warning] Graph %1: a drawn object of type \"%2\" cannot be shown; it is left out.")
                        .arg(Name(), type));
            continue;
        }
        o->LoadFromXML(n);
    }
}

// Puts the author's drawn objects on the manager's graph, replacing those of an earlier call. Tag
// 0 is what tells them apart from the student's parts, so the removal at the top and the tagging
// at the bottom depend on each other.
void TZynXYGraph::TransferDrawObjects(TGraphManager &Manager)
{
    // The manager's objects (Tag -1) are the student's drawing, which a build
    // keeps: only the author's objects of an earlier transfer go, so that
    // each stands once.
    Manager.EndEditObject();
    // Each pass frees one part and starts again from the front, because freeing changes the list
    // and the indexes found before no longer hold. Both conditions count: Tag 0 alone would also
    // take parts that are not drawn objects.
    for (;;) {
        TKivCustomGraph &graph = Manager.Graph();
        TKivGraphPart *earlier = nullptr;
        for (int i = 0; i < graph.GetPartCount() && !earlier; ++i)
            if (TKivGraphPart *part = graph.GetPart(i); part->Tag == 0 && AsGraphObject(part))
                earlier = part;
        if (!earlier)
            break;
        graph.FreePart(earlier);
    }
    for (const auto &record : FDrawObjects) {
        if (record->LeftOut)
            continue;
        // Null means that the record could not be put on the graph; the others still follow.
        IEditableGraphObject *o = record->PutOnManager(Manager, true);
        if (!o)
            continue;
        // The author's: the tools touch only parts with a negative Tag, and
        // the next build frees these with the graph's other parts.
        o->GetComponent()->Tag = 0;
        // The label is a part of its own with its own Tag. Left untagged it would not share the
        // treatment of its object when the tools or the next build go by Tag.
        if (TGraphObjectLabel *label = o->GetLabel())
            label->Tag = 0;
    }
    // The tool is set only when the author has drawn something, and not in review mode. A graph
    // without a problem counts as not under review.
    TZynProblem *problem = Problem();
    if (!FDrawObjects.empty() && !(problem && problem->ReviewMode))
        Manager.SetTool(1);
}

// ---- State

void TZynXYGraph::ClearValue()
{
    // Resets what was worked out for the plots, labels, regions and shapes but keeps the items
    // themselves, so the graph can be evaluated again. Clear, in contrast, removes them.
    TZynXYGraphBase::ClearValue();
    for (const auto &c : FPlots)
        c->Reset();
    for (const auto &c : FLabels)
        c->Reset();
    for (const auto &c : FRegions)
        c->Reset();
    for (const auto &c : FShapes)
        c->Reset();
}

void TZynXYGraph::Clear()
{
    TZynXYGraphBase::Clear();
    // Comes before the lists are emptied, so that no control is left with handlers that would
    // reach into plots and ticks already freed.
    detachControls();
    FPlots.clear();
    FLabels.clear();
    FRegions.clear();
    FShapes.clear();
    FXTicks.clear();
    FYTicks.clear();
    FDrawObjects.clear();
    FDataGraph.reset();
    GraphLinks.clear();
}

void TZynXYGraph::Reset()
{
    TZynXYGraphBase::Reset();
    // The zoom hooks are set from outside the graph for one run of the problem. After a reset
    // whoever needs them has to install them again. OnZoom is not touched here.
    ZoomDisabled = false;
    OnZoomFormShow = nullptr;
    OnZoomFormOK = nullptr;
}

// Cuts the ties from every control still alive, those for print and the enlarged window included.
// The handlers capture this graph or its problem, and a control may outlive both; a repaint or a
// click would then call into freed memory.
void TZynXYGraph::detachControls()
{
    for (const QPointer<TZynXYGraphControl> &c : FControls) {
        if (!c)
            continue;
        c->ClearParts(-1);
        c->AxisX().OnBuildTickList = nullptr;
        c->AxisY().OnBuildTickList = nullptr;
        c->OnFormatNumber = nullptr;
        c->OnDblClick = nullptr;
        c->OnGraphClickHook = nullptr;
        c->OnGraphRightClick = nullptr;
        // The button's click handler holds the graph too, and deleting the button drops the
        // connection. Deleting a null pointer does nothing, so controls without a button need no
        // test.
        delete c->EnlargeButton.data();
    }
}

// ---- The control

QWidget *TZynXYGraph::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    // Makes an empty control and registers it; axes, plots and the real size come with
    // UpdateControl. The number formatting settings are copied from the problem at this point, so
    // later changes there do not reach this control.
    TZynProblem *problem = Problem();
    auto *control = new TZynXYGraphControl;
    if (problem) {
        control->CurrencyType = problem->CurrencyType;
        control->SIComma = problem->SICommaFormatting;
        control->SICommaChar = problem->SICommaChar;
        control->SICommaDecimal = problem->SICommaDecimal;
        control->MessagePrompt = problem->GetPrompt();
    }
    // Drops the entries of freed controls before adding one, so that the list does not grow with
    // each new view.
    std::erase_if(FControls, [](const QPointer<TZynXYGraphControl> &c) { return c.isNull(); });
    FControls.emplace_back(control);
    if (problem && problem->Printing) {
        // The print control is kept apart, so that printing does not replace the page's current
        // control. On the page the control created last becomes the current one.
        FPrintControl = control;
    } else {
        FPageControl = control;
        std::erase_if(FPagePlaces, [](const QPointer<TZynXYGraphControl> &c) { return c.isNull(); });
        FPagePlaces.emplace_back(control);
    }
    control->SetColor(clWhite);
    // A provisional size: BuildControl sets the one that follows from the graph's settings.
    control->resize(200, 200);
    const Font text = ViewTextFont(View);
    control->setFont(toQFont(Font(QStringLiteral("Arial"), text.Size, text.Style)));
    return control;
}

// Rebuilds the control from the current values, without an enlarge button when printing. The
// right-click menu exists only in preview, and is taken off again when the same control is updated
// outside it.
void TZynXYGraph::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    if (auto *control = dynamic_cast<TZynXYGraphControl *>(Control)) {
        TZynProblem *problem = Problem();
        BuildControl(*control, !(problem && problem->Printing));
        if (problem && problem->Preview)
            control->OnGraphRightClick = [this](TKivCustomGraph &Graph, int X, int Y, double, double) {
                showPopupMenu(Graph, Graph.mapToGlobal(QPoint(X, Y)));
            };
        else
            control->OnGraphRightClick = nullptr;
    }
}

void TZynXYGraph::showPopupMenu(TKivCustomGraph &Control, QPoint At)
{
    // The menu is built once and shared by all controls of this graph. Its actions therefore do
    // not capture a control but look at FPopupControl when chosen.
    if (!FPopupMenu) {
        FPopupMenu = std::make_unique<QMenu>();
        QObject::connect(FPopupMenu->addAction(QStringLiteral("Save GIF Image...")), &QAction::triggered,
                         FPopupMenu.get(), [this] {
                             if (auto *graph = dynamic_cast<TKivCustomGraph *>(FPopupControl.data()))
                                 SaveGifImage(*graph);
                         });
        QObject::connect(FPopupMenu->addAction(QStringLiteral("Copy to Clipboard")), &QAction::triggered,
                         FPopupMenu.get(), [this] {
                             if (auto *graph = dynamic_cast<TKivCustomGraph *>(FPopupControl.data()))
                                 CopyToClipboard(*graph);
                         });
    }
    // Has to be set before the menu opens, as the actions read it. If it no longer leads to a
    // graph when an action is chosen, the cast gives null and nothing happens.
    FPopupControl = &Control;
    FPopupMenu->popup(At);
}

void TZynXYGraph::CopyToClipboard(TKivCustomGraph &Control)
{
    QGuiApplication::clipboard()->setImage(Control.RenderIfNeeded().Image());
}

// False covers three cases: no prompt to ask with, the user cancelling, and a failed write. Only
// the last shows a message, so a caller should not report an error on its own for false.
bool TZynXYGraph::SaveGifImage(TKivCustomGraph &Control)
{
    TZynProblem *problem = Problem();
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    if (!prompt)
        return false;
    const QString file = prompt->AskSaveFileName(
        {QStringLiteral("Save Graph as GIF image"), QStringLiteral("GIF Image|*.gif"), QStringLiteral("gif"), true});
    if (file.isEmpty())
        return false;
    QString error;
    if (SaveGif(Control.RenderIfNeeded().Image(), file, &error))
        return true;
    prompt->ShowMessage(PromptKind::Error, QStringLiteral("The graph could not be saved to %1: %2").arg(file, error));
    return false;
}

// Lets a build go on when a setting cannot be evaluated: the error goes to the debug log and the
// setting counts as 0. A bad minimum with a maximum of 10 gives 0 to 10; if both ends fail the
// range is empty, which BuildControl reports.
double TZynXYGraph::evaluateSetting(TZynExpression &Expression, const QString &Setting)
{
    try {
        return EvaluateIn(Expression, Problem()).ToDouble();
    } catch (const std::exception &e) {
        if (TZynProblem *problem = Problem()) {
            problem->DebugLog(QStringLiteral("Error in object %1 setting %2").arg(Name(), Setting));
            problem->DebugLog(QString::fromUtf8(e.what()));
        }
        return 0;
    }
}

// Runs when an axis builds its tick list, after BuildControl has installed it. It adds the
// author's own ticks and, on the x axis, the labels of histogram bars. List receives the ticks;
// ProcessDefault tells the axis whether to add its regular ones.
void TZynXYGraph::buildTicks(TKivGraphAxis &Axis, TKivGraphTickList &List, bool &ProcessDefault, bool IsX)
{
    const TZynXYAxisSettings &settings = IsX ? XAxis : YAxis;
    const bool enlarged = Axis.Zoomed && settings.EnlargedTicks;
    // Hiding applies to the regular ticks only. With HideXTicks on and two xtick elements, the
    // axis shows just those two. An axis with enlarged settings goes by HideTicksEnlarged in the
    // window and disregards the page's setting.
    ProcessDefault = enlarged ? !settings.HideTicksEnlarged : !(IsX ? HideXTicks : HideYTicks);
    TZynProblem *problem = Problem();
    const QString axisFormat = enlarged ? settings.FormatEnlarged : settings.Format;
    for (const auto &tick : IsX ? FXTicks : FYTicks) {
        try {
            const double v = EvaluateIn(tick->Value, problem).ToDouble();
            QString text;
            // A label wins over any format. Otherwise the mask is the tick's own, then the axis
            // format, then "#.--"; without a problem there is no formatter, and the plain number
            // is shown.
            if (!tick->Label.isEmpty()) {
                text = problem ? problem->ExpandText(tick->Label) : tick->Label;
            } else {
                QString mask = tick->Format.trimmed().isEmpty() ? axisFormat : tick->Format;
                if (mask.trimmed().isEmpty())
                    mask = QStringLiteral("#.--");
                text = problem ? problem->FormatNumber(mask, v) : QString::number(v);
            }
            List.AddTick(v, text, TAlignment(tick->Align), std::uint8_t(tick->Kind), tick->HideGrid);
        } catch (const std::exception &) {
            // A tick that cannot be evaluated is left out.
        }
    }
    // What follows concerns bar labels, which belong under the bars and so on the x axis alone.
    if (!IsX)
        return;
    for (const auto &plot : FPlots) {
        auto *histogram = dynamic_cast<TZynXYPlotHistogram *>(plot.get());
        if (!histogram || !histogram->Visible)
            continue;
        for (int i = 0; i < histogram->BarCount(); ++i) {
            TZynXyPlotHistogramPoint *bar = histogram->Bars(i);
            if (bar->IsEmpty() || bar->DataLabel.isEmpty())
                continue;
            // The label sits at the middle of its bar as a major tick without a grid line. A bar
            // whose centre or label cannot be worked out loses only its own label.
            try {
                const double centre = bar->GetCenter();
                List.AddTick(centre, problem ? problem->ExpandText(bar->DataLabel) : bar->DataLabel, taCenter,
                             tickMajor, true);
            } catch (const std::exception &) {
            }
        }
    }
}

// Needs the control at its final size, since the button is placed from its width and height;
// BuildControl therefore calls this after resizing.
void TZynXYGraph::addEnlargeButton(TZynXYGraphControl &Control)
{
    if (ZoomButton == TZynZoomCorner::None) {
        Control.SetTitleMargins(0, 0);
        return;
    }
    const QString hint = QStringLiteral("Click to enlarge graph");
    // The control is the parent and frees the button with itself. On a rebuild BuildControl has
    // already deleted the earlier button, so they do not pile up.
    auto *button = new TZynPictureButton(QString(), TZynPictureButton::ImageFaces(zimZoom, QString()), &Control);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->resize(button->sizeHint());
    Control.EnlargeButton = button;
    QObject::connect(button, &QAbstractButton::clicked, button, [this, button] { Enlarge(button); });
    // Double-clicking enlarges only a graph without a data graph or interactions, because there a
    // single click already opens another window. The conditions are tested at the time of the
    // click, so ZoomDisabled may change after the build.
    Control.OnDblClick = [this](TKivCustomGraph &Graph) {
        if (!HasDataGraph() && !HasInteractions() && !ZoomDisabled)
            Enlarge(&Graph);
    };
    const int w = button->width(), h = button->height();
    const bool top = ZoomButton == TZynZoomCorner::NorthEast || ZoomButton == TZynZoomCorner::NorthWest;
    const bool east = ZoomButton == TZynZoomCorner::NorthEast || ZoomButton == TZynZoomCorner::SouthEast;
    // On a control of 230 by 230, a button of 20 by 20 goes to (210, 0) at North-East and to (0,
    // 210) at South-West.
    button->move(east ? Control.width() - w : 0, top ? 0 : Control.height() - h);
    // The title gives way only when the button is on the same edge: top button with top title, or
    // bottom with bottom. Both sides get the same inset, which keeps the title centred.
    const int inset = top == TitleOnTop ? w : 0;
    Control.SetTitleMargins(inset, inset);
    // While drawing is enabled the button exists but stays hidden, so it does not cover part of
    // the drawing area.
    if (Control.DrawingEnabled())
        button->hide();
    else
        button->show();
}

// Brings a control into line with the current settings and can be repeated on the same one. The
// order matters: old parts go first, InEnlargeWindow decides between page and enlarged settings,
// the axes get their ranges before anything is placed on them, and Changed comes last. An
// evaluation error in an axis setting does not stop the build.
void TZynXYGraph::BuildControl(TZynXYGraphControl &Control, bool WithEnlargeButton)
{
    TZynProblem *problem = Problem();
    // Text that cannot be expanded is shown as the author wrote it, so one faulty title does not
    // keep the graph from being drawn.
    auto expand = [problem](const QString &Text) {
        if (!problem)
            return Text;
        try {
            return problem->ExpandText(Text);
        } catch (const std::exception &) {
            return Text;
        }
    };
    // 1-2: the student's drawing (Tag -1) stays, and so does the drawing a
    // finished grapher froze (Tag 1): it is a picture of an answer given,
    // which a rebuild must not take away.
    Control.ClearParts({-1, 1});
    delete Control.EnlargeButton.data();
    TKivGraphAxis &ax = Control.AxisX(), &ay = Control.AxisY(), &alt = Control.AltAxisY();
    alt.SetVisible(false);
    ay.SetVisible(!HideYAxis);
    ax.SetVisible(!HideXAxis);
    // 3
    const bool xEnlarged = Control.InEnlargeWindow && XAxis.EnlargedTicks;
    const bool yEnlarged = Control.InEnlargeWindow && YAxis.EnlargedTicks;
    // buildTicks reads this flag from the axis later, when it has no access to the two local
    // variables, and so chooses the same settings as this build.
    ax.Zoomed = xEnlarged;
    ay.Zoomed = yEnlarged;
    const QSize size = ControlSize();
    const QString titleFontName = QStringLiteral("Arial");
    Control.SetTitleFont(Font(titleFontName, 10));
    // The calculator look overrides the author's settings for grid, proportions, titles and label
    // spacing, while ranges, tick spacing and formats below apply to both styles.
    if (Style == TZynXYGraphStyle::TI82) {
        // 4: the calculator-screen look.
        Control.SetIsotropic(false);
        Control.SetSquareGraph(false);
        Control.resize(size);
        Control.SetShowGrid(false);
        for (TKivGraphAxis *a : {&ax, &ay, &alt}) {
            Font label = a->LabelFont();
            label.Name = QStringLiteral("Courier New");
            a->SetLabelFont(label);
            a->SetTitleFont(Font(titleFontName, 9));
            a->SetShowMaxArrow(false);
            a->SetLabelSpacing(0);
            a->SetTitle(QString());
        }
        Control.SetMargins(6, 15, 15, 2);
        ax.SetTickStyle(tkInverted);
        ay.SetTickStyle(tkInverted);
        alt.SetTickStyle(tkNormal);
        Control.SetShowOutline(true);
        Control.SetOutlineColor(clBlack);
    } else {
        // 5-6
        Control.SetIsotropic(!Anisotropic);
        Control.SetSquareGraph(SquareGraph);
        Control.resize(size);
        Control.SetShowGrid(ShowGrid);
        for (TKivGraphAxis *a : {&ax, &ay, &alt}) {
            Font label = a->LabelFont();
            label.Name = QStringLiteral("Arial");
            a->SetLabelFont(label);
            a->SetTitleFont(Font(titleFontName, 9));
        }
        ax.SetShowMaxArrow(XMaxArrow);
        ax.SetShowMinArrow(XMinArrow);
        ay.SetShowMaxArrow(YMaxArrow);
        ay.SetShowMinArrow(YMinArrow);
        alt.SetShowMaxArrow(YMaxArrow);
        alt.SetShowMinArrow(YMinArrow);
        // Hidden ticks give a label spacing of 0. In the window an axis with enlarged ticks goes
        // by its own hide setting, so x labels hidden on the page with HideXTicks can still appear
        // enlarged.
        auto spacing = [](const TZynXYAxisSettings &S, bool Enlarged, bool HideTicks) {
            if (Enlarged ? S.HideTicksEnlarged : HideTicks)
                return 0;
            return Enlarged ? S.LabelSpacingEnlarged : S.LabelSpacing;
        };
        ax.SetLabelSpacing(spacing(XAxis, xEnlarged, HideXTicks));
        ay.SetLabelSpacing(spacing(YAxis, yEnlarged, HideYTicks));
        alt.SetLabelSpacing(ay.LabelSpacing());
        Control.SetMargins(17, 17, 17, 17);
        Control.SetShowOutline(false);
        for (TKivGraphAxis *a : {&ax, &ay, &alt})
            a->SetTickStyle(tkNormal);
        ax.SetTitle(expand(XAxis.Title));
        ay.SetTitle(expand(YAxis.Title));
        alt.SetTitle(expand(YAxis.Title));
    }
    // 7
    Control.SetTitlePosition(TitleOnTop ? tpTop : tpBottom);
    Control.SetGridColor(GridGrey);
    Control.SetTitle(expand(Title));
    // 8-10
    ax.SetColor(AxisGrey);
    // Ends the wrong way round are taken swapped, and a spacing that is not
    // more than 0 as none (the load told both).
    const auto setRange = [this](TKivGraphAxis &Axis, TZynXYAxisSettings &Settings, const char *Name) {
        // Name only builds the setting's name for the debug log, for example "xmin". The ends are
        // put in order before SetRange, so the axis is not given a minimum above its maximum.
        double lo = evaluateSetting(Settings.Min, QLatin1String(Name) + QStringLiteral("min"));
        double hi = evaluateSetting(Settings.Max, QLatin1String(Name) + QStringLiteral("max"));
        AxisEnds(lo, hi);
        Axis.SetRange(lo, hi);
    };
    setRange(ax, XAxis, "x");
    ax.SetTickSpacing(GraphSpacing(
        xEnlarged ? evaluateSetting(XAxis.TickSpacingEnlarged, QStringLiteral("x enlarged view tick spacing"))
                  : evaluateSetting(XAxis.TickSpacing, QStringLiteral("x tick spacing"))));
    ax.SetAltTitlePos(XAxis.AltTitle);
    ay.SetColor(AxisGrey);
    setRange(ay, YAxis, "y");
    ay.SetTickSpacing(GraphSpacing(
        yEnlarged ? evaluateSetting(YAxis.TickSpacingEnlarged, QStringLiteral("y enlarged view tick spacing"))
                  : evaluateSetting(YAxis.TickSpacing, QStringLiteral("y tick spacing"))));
    ay.SetAltTitlePos(YAxis.AltTitle);
    alt.SetColor(AxisGrey);
    setRange(alt, YAxis, "y");
    // Copied from the y axis after that was set, so the second y axis has the same spacing,
    // enlarged or not, without evaluating the expression again.
    alt.SetTickSpacing(ay.TickSpacing());
    // What is drawn snaps to a grid the axes decide (their ticks, a snap
    // too fine or too wide for them is none): it follows the axes built.
    if (TZynGraphDrawingManager *manager = Control.Manager())
        manager->ApplySnapMode();
    // An empty range is drawn one unit a pixel, and no drawing on it can be
    // measured against the axes: the author hears of it.
    if (problem)
        for (const auto &[axis, name] : {std::pair{&ax, "x"}, std::pair{&ay, "y"}})
            if (axis->Minimum() == axis->Maximum())
                problem->ReportError(QStringLiteral("Graph %1: the %2 axis runs from %3 to %4, an empty range; "
                                                    "rules on a drawing there do not hold.")
                                         .arg(Name(), QLatin1String(name), FloatToStr(axis->Minimum()),
                                              FloatToStr(axis->Maximum())));
    // 11
    ax.SetValueFormat(xEnlarged ? XAxis.FormatEnlarged : XAxis.Format);
    ay.SetValueFormat(yEnlarged ? YAxis.FormatEnlarged : YAxis.Format);
    alt.SetValueFormat(YAxis.Format);
    // The handler keeps a plain pointer to the problem, which is one reason why detachControls has
    // to take it off.
    if (problem)
        Control.OnFormatNumber = [problem](TKivCustomGraph &, double X, const QString &Mask) {
            return problem->FormatNumber(Mask, X);
        };
    // 12
    ax.SetLocation(TKivGraphAxisOrigin(XAxis.Location));
    ay.SetLocation(TKivGraphAxisOrigin(YAxis.Location));
    alt.SetLocation(aoMaximum);
    ax.SetOrigin(TKivGraphAxisOrigin(xEnlarged ? XAxis.LabelOriginEnlarged : XAxis.LabelOrigin));
    ay.SetOrigin(TKivGraphAxisOrigin(yEnlarged ? YAxis.LabelOriginEnlarged : YAxis.LabelOrigin));
    alt.SetOrigin(TKivGraphAxisOrigin(YAxis.LabelOrigin));
    // 13
    ax.ClearTickList();
    ay.ClearTickList();
    // Evaluation of the ticks is put off until the axis asks for its list. Both handlers hold this
    // graph, and detachControls removes them before the ticks are freed.
    ax.OnBuildTickList = [this](TKivGraphAxis &A, TKivGraphTickList &L, bool &D) { buildTicks(A, L, D, true); };
    ay.OnBuildTickList = [this](TKivGraphAxis &A, TKivGraphTickList &L, bool &D) { buildTicks(A, L, D, false); };
    // 14: with a region every plot is added, as invisible plots still bound
    // its fill.
    const bool anyRegion = !FRegions.empty();
    // Plots go on before the regions, which are bounded by them. A plot marked LeftOut stays off
    // even when there is a region, unlike one that is merely invisible.
    for (const auto &plot : FPlots)
        if ((plot->Visible || anyRegion) && !plot->LeftOut)
            plot->AddToGraph(Control);
    for (const auto &label : FLabels)
        if (label->Visible)
            label->AddToGraph(Control);
    for (const auto &region : FRegions)
        if (region->Visible)
            region->AddToGraph(Control);
    for (const auto &shape : FShapes)
        if (shape->Visible && !shape->LeftOut)
            shape->AddToGraph(Control);
    // 15
    if (FDataGraph)
        FDataGraph->DrawSeries(Control);
    // 16
    if (WithEnlargeButton) {
        addEnlargeButton(Control);
    } else {
        // Takes away what an earlier build with a button may have set on this control, the title
        // margins included.
        Control.OnDblClick = nullptr;
        Control.SetTitleMargins(0, 0);
    }
    // 18: a click opens the data grapher, or else the interactions window.
    if (HasDataGraph() || HasInteractions())
        Control.OnGraphClickHook = [this](TZynXYGraphControl &C, double, double) {
            // The problem is looked up when the click comes, not captured at build time. If the
            // graph has both a data graph and interactions, the data graph is the one opened.
            TZynProblem *p = Problem();
            if (!p)
                return;
            try {
                if (HasDataGraph())
                    p->ShowDataGrapher(this, &C);
                else
                    p->ShowGraphInteractions(this, &C);
            } catch (const std::exception &e) {
                // A window that cannot be opened is said, not thrown into the
                // click.
                if (Prompt *prompt = p->GetPrompt())
                    prompt->ShowMessage(PromptKind::Error, ExceptionMessage(e));
            }
        };
    else
        Control.OnGraphClickHook = nullptr;
    // 19: a control without the drawing toolkit shows no drawn objects.
    if (!FDrawObjects.empty())
        if (TZynGraphDrawingManager *manager = Control.Manager())
            if (TGraphManager *graphManager = manager->GraphManager())
                TransferDrawObjects(*graphManager);
    Control.Changed();
}

// Shows a copy of the graph in a modal window and returns when it closes. Source is the graph that
// was double-clicked or its enlarge button; null is accepted and then no drawing is carried over.
void TZynXYGraph::Enlarge(QWidget *Source)
{
    // A hook replaces the built-in window completely: none of the steps below run, and neither do
    // the two zoom form hooks.
    if (OnZoom) {
        OnZoom(*this);
        return;
    }
    TZynProblem *problem = Problem();
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    if (!prompt)
        return;
    // The window lives on the stack, so its graph is gone when this method returns. The entry
    // added to FControls below then turns null and is skipped or dropped later.
    TFrmXYGrapher window(Source ? Source->window() : nullptr);
    TZynXYGraphControl &graph = *window.GraphControl;
    graph.MessagePrompt = prompt;
    // Has to be set before BuildControl, which reads it to choose the enlarged ticks, formats and
    // label spacing.
    graph.InEnlargeWindow = true;
    graph.SetColor(clWhite);
    FControls.emplace_back(&graph);
    BuildControl(graph, false);
    // BuildControl has installed the click handler here as well; it is removed so that a click
    // inside the window does not open a further one.
    graph.OnGraphClickHook = nullptr;
    // The calculator screen keeps its ratio at a width of 350; other graphs
    // are shown at twice their size, at least 350 pixels wide.
    const QSize size = ControlSize();
    const double ratio = double(size.width()) / std::max(1, size.height());
    // Small, 105 wide, doubles to 210 and is raised to 350; xlarge gives 640; a custom width of
    // 500 is held at 800. The height follows from the ratio: a medium calculator graph, 150 by
    // 100, becomes 350 by 233.
    const int width = Style == TZynXYGraphStyle::TI82 ? 350 : std::clamp(size.width() * 2, 350, 800);
    graph.setMinimumSize(width, int(std::nearbyint(width / ratio)));
    // A double click passes the graph itself, the button passes itself and has the graph as its
    // parent; both lead to the control whose parts are copied.
    auto *source = dynamic_cast<TKivCustomGraph *>(Source);
    if (!source && Source)
        source = dynamic_cast<TKivCustomGraph *>(Source->parentWidget());
    // Comes after the build, which clears parts other than those tagged -1 and 1; a copied part
    // with Tag 2 would not survive it.
    if (source)
        graph.CopyPartsFrom(*source, {-1, 1, 2});
    // Called when the window's graph is complete, so that the hook can add to it. Its partner runs
    // only when the window closes with result 1, and while the window still exists, so that it can
    // read what was done there.
    if (OnZoomFormShow)
        OnZoomFormShow(window);
    if (prompt->RunModal(window) == 1 && OnZoomFormOK)
        OnZoomFormOK(window);
}

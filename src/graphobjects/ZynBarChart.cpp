/*
 * Holds a bar chart's settings, moves them to and from XML, and builds the chart widget from them.
 * Axis ends, tick spacing, bar values and label positions stay as author's text and are evaluated
 * against the problem only when the widget is updated or the author data is listed. UpdateControl
 * sets up the axes and then has each visible bar and label add itself to the widget. A setting
 * that fails to evaluate is logged and counts as 0, while a label that fails is logged and left
 * out.
 */
#include "graphobjects/ZynBarChart.h"

#include "answer/ProblemContext.h"
#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ChartObjectSupport.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <algorithm>
#include <cmath>

namespace {

// A name's place in these lists is the number kept in the label and later cast to the widget's
// enum, so the order has to follow that enum. The first name is the default, and saving leaves it
// out.
const QStringList SymbolNames{QStringLiteral("None"),  QStringLiteral("Circle"), QStringLiteral("Square"),
                              QStringLiteral("Diamond"), QStringLiteral("Cross"), QStringLiteral("Plus"),
                              QStringLiteral("Triangle")};
const QStringList VAlignNames{QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Middle")};
const QStringList HAlignNames{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};

QString attr(const XmlNode &E, const char *Name)
{
    return E.attribute(QLatin1String(Name));
}

// A false flag is written as no attribute at all, which works because the loaders here read a
// missing flag as false.
void setFlag(XmlNode &E, const char *Name, bool Value)
{
    if (Value)
        E.setAttribute(QLatin1String(Name), QStringLiteral("1"));
}

// Lets exceptions from parsing or evaluation through; each caller in this code catches them and
// decides what a failure means.
double evaluate(TZynProblem *Problem, const QString &Text)
{
    TZynExpression expression = TZynExpression::CreateExpanded(Problem);
    expression.SetText(Text);
    return expression.Evaluate().ToDouble();
}

} // namespace

// ---- Bar

void TZynBarPiece::LoadFromXML(const XmlNode &E)
{
    // The XML stores the opposite of the field, so a bar without the attribute is visible.
    Visible = !AttrToBool(attr(E, "hide"), false);
    OutlineColor = AttrToColor(attr(E, "linecolor"), 0);
    Color = AttrToColor(attr(E, "color"), 0);
    // Kept as expression text; AddToChart evaluates it, so the result can follow the problem's
    // variables.
    Value = NumberAttr(E, "value", TNumberReading::Expression);
    Text = attr(E, "text");
    HideFromLegend = AttrToBool(attr(E, "hidelegend"), false);
}

// Colours, value and text are written even at their defaults, unlike a label's attributes; only
// the two flags are left out when false.
void TZynBarPiece::SaveToXML(XmlNode &ChartElement) const
{
    XmlNode e = ChartElement.appendElement(QStringLiteral("bar"));
    setFlag(e, "hide", !Visible);
    e.setAttribute(QStringLiteral("linecolor"), ColorToString(OutlineColor));
    e.setAttribute(QStringLiteral("color"), ColorToString(Color));
    e.setAttribute(QStringLiteral("value"), Value);
    e.setAttribute(QStringLiteral("text"), Text);
    setFlag(e, "hidelegend", HideFromLegend);
}

void TZynBarPiece::AddToChart(TZynBarChart &Owner, TKivBarChart &Chart) const
{
    TKivBar *bar = Chart.AddBar();
    // A value that can't be evaluated becomes 0 and is logged under the bar's description, so the
    // bar still keeps its place among the others.
    bar->SetBarValue(Owner.EvaluateSetting(Value, GetDescription()));
    bar->SetColor(Color);
    bar->SetOutlineColor(OutlineColor);
    bar->SetText(ExpandChartText(Owner.Problem(), Text));
    bar->SetHideFromLegend(HideFromLegend);
}

// ---- Label

QString TZynBarLabel::GetDescription() const
{
    // The three-argument form of arg fills all places in one pass, so a text that itself contains
    // %2 is not filled in again.
    return QStringLiteral("%1 at {%2,%3}").arg(Text, X, Y);
}

// The defaults given here are the values SaveToXML leaves out. Changing one without the other
// would alter labels on a save and reload.
void TZynBarLabel::LoadFromXML(const XmlNode &E)
{
    Visible = !AttrToBool(attr(E, "hide"), false);
    Symbol = AttrToIndex(attr(E, "symbols"), SymbolNames, 0);
    FillSymbol = AttrToBool(attr(E, "fillsymbol"), false);
    SymbolColor = AttrToColor(attr(E, "symbolcolor"), 0);
    SymbolBackground = AttrToColor(attr(E, "symbolbg"), 0xFFFFFF);
    Text = attr(E, "text");
    LabelColor = AttrToColor(attr(E, "labelcolor"), 0);
    VAlign = AttrToIndex(attr(E, "valign"), VAlignNames, 0);
    HAlign = AttrToIndex(attr(E, "halign"), HAlignNames, 0);
    // Only "graph", in upper or lower case, selects percent of the graph; a missing or different
    // word means plot coordinates.
    Units = attr(E, "units").compare(QLatin1String("graph"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    X = attr(E, "x");
    Y = attr(E, "y");
    SymbolSize = AttrToInt(NumberAttr(E, "size", TNumberReading::Integer), 3);
    Formula = AttrToBool(attr(E, "formula"), false);
    InterpretFunctions = AttrToBool(attr(E, "intfuncs"), false);
}

void TZynBarLabel::SaveToXML(XmlNode &ChartElement) const
{
    XmlNode e = ChartElement.appendElement(QStringLiteral("label"));
    setFlag(e, "hide", !Visible);
    e.setAttribute(QStringLiteral("x"), X);
    e.setAttribute(QStringLiteral("y"), Y);
    // Symbol indexes the name list directly, as VAlign and HAlign do below, so each has to stay
    // within its list.
    if (Symbol != 0)
        e.setAttribute(QStringLiteral("symbols"), SymbolNames[Symbol]);
    setFlag(e, "fillsymbol", FillSymbol);
    if (SymbolColor != 0)
        e.setAttribute(QStringLiteral("symbolcolor"), ColorToString(SymbolColor));
    if (SymbolBackground != 0xFFFFFF)
        e.setAttribute(QStringLiteral("symbolbg"), ColorToString(SymbolBackground));
    if (!Text.isEmpty())
        e.setAttribute(QStringLiteral("text"), Text);
    if (LabelColor != 0)
        e.setAttribute(QStringLiteral("labelcolor"), ColorToString(LabelColor));
    if (VAlign != 0)
        e.setAttribute(QStringLiteral("valign"), VAlignNames[VAlign]);
    if (HAlign != 0)
        e.setAttribute(QStringLiteral("halign"), HAlignNames[HAlign]);
    if (Units == 1)
        e.setAttribute(QStringLiteral("units"), QStringLiteral("graph"));
    if (SymbolSize != 3)
        e.setAttribute(QStringLiteral("size"), QString::number(SymbolSize));
    setFlag(e, "formula", Formula);
    setFlag(e, "intfuncs", InterpretFunctions);
}

// Builds the label completely before handing it over. If a coordinate or the text fails, the chart
// gets no label at all, rather than one at a wrong position.
void TZynBarLabel::AddToChart(TZynBarChart &Owner, TKivBarChart &Chart) const
{
    TZynProblem *problem = Owner.Problem();
    try {
        const double x = evaluate(problem, X);
        const double y = evaluate(problem, Y);
        QString text = Text;
        // A formula only has its variables expanded, in the symbolic equation form, while ordinary
        // text goes through the full text expansion. Without a problem the text is used as
        // written.
        if (problem)
            text = Formula ? problem->ExpandVariables(Text, ProblemContext::evSymbolicEq) : problem->ExpandText(Text);
        auto label = std::make_unique<TKivGraphLabel>();
        label->SetText(text);
        label->SetFont(Font(QStringLiteral("Times New Roman"), 10, 0, LabelColor));
        label->SetLocationUnits(Units == 1 ? GraphPercent : PlotCoords);
        label->SetLocationX(x);
        label->SetLocationY(y);
        // Plain casts from the stored indexes: HAlign counts Left, Right, Center and VAlign counts
        // Top, Bottom, Middle, so the name lists and these enums must keep the same order.
        label->SetHAlignment(TAlignment(HAlign));
        label->SetVAlignment(TKivVAlignment(VAlign));
        label->SetSymbol(TKivGRShape(Symbol));
        label->SetFillSymbol(FillSymbol);
        label->SetSymbolColor(SymbolColor);
        label->SetSymbolBackground(SymbolBackground);
        label->SetSymbolSize(SymbolSize);
        label->SetFormula(Formula);
        label->SetInterpretFunctions(InterpretFunctions);
        // Ownership passes to the chart here; an exception before this point frees the unfinished
        // label.
        Chart.AddPart(std::move(label));
    } catch (const std::exception &e) {
        // Without a problem there is no log to write to, and the label is dropped silently.
        if (problem) {
            problem->DebugLog(QStringLiteral("Error creating graph label <%1> for graph %2.").arg(Text, Owner.Name()));
            problem->DebugLog(QString::fromUtf8(e.what()));
        }
    }
}

// ---- Chart

TZynBarChart::TZynBarChart(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("BarChart");
}

TZynBarChart::~TZynBarChart() = default;

// The reference stays valid when more bars are added, because the vector holds pointers and only
// those move. It ends with Clear().
TZynBarPiece &TZynBarChart::AddBar()
{
    FBars.push_back(std::make_unique<TZynBarPiece>());
    return *FBars.back();
}

TZynBarLabel &TZynBarChart::AddLabel()
{
    FLabels.push_back(std::make_unique<TZynBarLabel>());
    return *FLabels.back();
}

void TZynBarChart::Clear()
{
    // The base class is cleared first, then bars and labels go, last one first. The chart's own
    // settings, such as BarWidth, are not reset here.
    TZynNamedObject::Clear();
    while (!FBars.empty())
        FBars.pop_back();
    while (!FLabels.empty())
        FLabels.pop_back();
}

void TZynBarChart::LogSettingError(const QString &Setting, const std::exception &Error) const
{
    if (TZynProblem *problem = Problem()) {
        problem->DebugLog(QStringLiteral("Error in object %1 setting %2").arg(Name(), Setting));
        problem->DebugLog(QString::fromUtf8(Error.what()));
    }
}

// Lets a chart with a faulty setting still be drawn: the error goes to the problem's log and the
// result is 0. Setting serves only to name the culprit there.
double TZynBarChart::EvaluateSetting(const QString &Text, const QString &Setting) const
{
    try {
        return evaluate(Problem(), Text);
    } catch (const std::exception &e) {
        LogSettingError(Setting, e);
        return 0;
    }
}

void TZynBarChart::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    ShowGrid = AttrToBool(attr(Element, "grid"), false);
    ShowLegend = AttrToBool(attr(Element, "legend"), false);
    UseLetters = AttrToBool(attr(Element, "useletters"), false);
    ZeroBar = AttrToBool(attr(Element, "zerobar"), false);
    Horizontal = attr(Element, "orientation").compare(QLatin1String("horizontal"), Qt::CaseInsensitive) == 0;
    // These three defaults are repeated in SaveToXML, which leaves out a size that equals its
    // default, so they have to change together.
    BarWidth = AttrToInt(NumberAttr(Element, "barwidth", TNumberReading::Integer), 20);
    BarHeight = AttrToInt(NumberAttr(Element, "barheight", TNumberReading::Integer), 400);
    BarGap = AttrToInt(NumberAttr(Element, "bargap", TNumberReading::Integer), 25);
    Title = attr(Element, "title");
    // Too large a size is only reported here. The field keeps the author's number, so saving
    // writes it back unchanged, and UpdateControl applies the limit.
    const struct {
        const char *Name;
        int Value, Max;
    } sizes[] = {{"barwidth", BarWidth, MaxBarWidth}, {"barheight", BarHeight, MaxBarHeight}, {"bargap", BarGap, MaxBarGap}};
    for (const auto &s : sizes)
        if (s.Value > s.Max)
            if (TZynProblem *problem = Problem())
                problem->Messages.append(QStringLiteral("[Warning] Bar chart %1: \"%2\" %3 is more than %4; %4 is used.")
                                             .arg(Name(), QLatin1String(s.Name))
                                             .arg(s.Value)
                                             .arg(s.Max));
    // Bars and labels are appended in document order, which is also the order they are added to
    // the widget. A second axis element would overwrite the first one's settings.
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (n.nameIs("axis")) {
            // -1 stands for a missing attribute; saving leaves it out again, and UpdateControl
            // passes it on to the axis as it is.
            LabelSpacing = AttrToInt(NumberAttr(n, "labelspacing", TNumberReading::Integer), -1);
            AxisTitle = attr(n, "title");
            AxisTitleVertical = AttrToBool(attr(n, "titlevertical"), false);
            Minimum = NumberAttr(n, "min", TNumberReading::Expression);
            Maximum = NumberAttr(n, "max", TNumberReading::Expression);
            TickSpacing = NumberAttr(n, "tickspacing", TNumberReading::Expression);
        } else if (n.nameIs("bar")) {
            AddBar().LoadFromXML(n);
        } else if (n.nameIs("label")) {
            AddLabel().LoadFromXML(n);
        }
    }
}

void TZynBarChart::ListAuthorData(TZynAuthorData &Data)
{
    Data.Number(Name() + QStringLiteral(" axis min"), Minimum);
    Data.Number(Name() + QStringLiteral(" axis max"), Maximum);
    Data.Number(Name() + QStringLiteral(" axis tickspacing"), TickSpacing);
    // The value axis is built as a graph's is: its ends the right way round,
    // a spacing of nothing giving no ticks. The author hears of either.
    TZynExpression min = GraphExpression(Problem(), Minimum), max = GraphExpression(Problem(), Maximum),
                   tick = GraphExpression(Problem(), TickSpacing);
    ListGraphRange(Data, Name() + QStringLiteral(" axis"), min, max, Problem());
    ListGraphSpacing(Data, Name() + QStringLiteral(" axis tickspacing"), tick, Problem(),
                     QStringLiteral("the axis has no ticks"));
    // The number counts hidden bars too, so "bar 3" is the third bar element of the chart even
    // when the second is hidden.
    for (std::size_t i = 0; i < FBars.size(); ++i)
        if (FBars[i]->Visible)
            Data.Number(QStringLiteral("%1 bar %2 value").arg(Name()).arg(i + 1), FBars[i]->Value);
    listBarsBeyondAxis(Data);
}

void TZynBarChart::listBarsBeyondAxis(TZynAuthorData &Data)
{
    // The bars are clipped at the value axis: one that runs from its base
    // (0 with zerobar, else the axis' min) to a value wholly beyond the axis
    // shows nothing, and a reader takes it for a bar of no value.
    double lo = 0, hi = 0;
    try {
        lo = evaluate(Problem(), Minimum);
        hi = evaluate(Problem(), Maximum);
    } catch (const std::exception &) {
        // Without both ends there is nothing to compare against. The ends are listed as entries of
        // their own in ListAuthorData, so nothing is added here.
        return;
    }
    AxisEnds(lo, hi);
    // Written as a negation so that an end that is not a number also stops here, as well as an
    // axis of no length.
    if (!(hi > lo))
        return;
    const double base = ZeroBar ? 0 : lo;
    for (std::size_t i = 0; i < FBars.size(); ++i) {
        if (!FBars[i]->Visible)
            continue;
        double v = 0;
        try {
            v = evaluate(Problem(), FBars[i]->Value);
        } catch (const std::exception &) {
            // A bar whose value fails to evaluate is passed over; its entry in ListAuthorData
            // already shows the value.
            continue;
        }
        // The bar is cut to the axis and passed over if any length remains. On an axis from 10 to
        // 20 without zerobar, the value 15 leaves 10 to 15, while 5 leaves nothing and is
        // reported. A value equal to the base is passed over too, since it has no length to begin
        // with.
        if (std::isnan(v) || v == base || std::min(std::max(base, v), hi) > std::max(std::min(base, v), lo))
            continue;
        // "Above" arises with zerobar on an axis below zero: from -20 to -10, a bar from 0 to -5
        // lies wholly past the upper end. Without zerobar the bar starts at the lower end, so only
        // a value below it can be reported.
        const QString why = QStringLiteral("lies %1 the value axis, which runs from %2 to %3%4: the bar shows nothing")
                                .arg(v < lo ? QStringLiteral("below") : QStringLiteral("above"), FloatToStr(lo),
                                     FloatToStr(hi),
                                     ZeroBar ? QStringLiteral(", and the bar starts at 0")
                                             : QStringLiteral(", and the bar starts at its min"));
        // The callback ignores its argument and returns the sentence made above. It holds why by
        // reference, so it may be called only while this pass of the loop lasts.
        Data.Item(QStringLiteral("%1 bar %2 value").arg(Name()).arg(i + 1), FBars[i]->Value,
                  [&why](const QString &) { return why; }, {}, true);
    }
}

// Settings at their defaults are left out, but the titles, axis ends and tick spacing are written
// even when empty.
void TZynBarChart::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    setFlag(Element, "grid", ShowGrid);
    setFlag(Element, "legend", ShowLegend);
    setFlag(Element, "useletters", UseLetters);
    setFlag(Element, "zerobar", ZeroBar);
    if (Horizontal)
        Element.setAttribute(QStringLiteral("orientation"), QStringLiteral("horizontal"));
    if (BarWidth != 20)
        Element.setAttribute(QStringLiteral("barwidth"), QString::number(BarWidth));
    if (BarHeight != 400)
        Element.setAttribute(QStringLiteral("barheight"), QString::number(BarHeight));
    if (BarGap != 25)
        Element.setAttribute(QStringLiteral("bargap"), QString::number(BarGap));
    Element.setAttribute(QStringLiteral("title"), Title);
    // The axis element is written in every case, ahead of the bars, since it carries the ends and
    // the spacing.
    XmlNode axis = Element.appendElement(QStringLiteral("axis"));
    if (LabelSpacing != -1)
        axis.setAttribute(QStringLiteral("labelspacing"), QString::number(LabelSpacing));
    axis.setAttribute(QStringLiteral("title"), AxisTitle);
    setFlag(axis, "titlevertical", AxisTitleVertical);
    axis.setAttribute(QStringLiteral("min"), Minimum);
    axis.setAttribute(QStringLiteral("max"), Maximum);
    axis.setAttribute(QStringLiteral("tickspacing"), TickSpacing);
    // Bars are written before labels, so elements that were mixed in the source come out grouped;
    // the order within each kind stays.
    for (const auto &bar : FBars)
        bar->SaveToXML(Element);
    for (const auto &label : FLabels)
        label->SaveToXML(Element);
}

QWidget *TZynBarChart::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    return NewChartControl<TKivBarChart>(Problem(), View);
}

void TZynBarChart::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    TZynProblem *problem = Problem();
    auto *chart = BeginChartUpdate<TKivBarChart>(Control, problem, Title);
    // Without a chart to update, Shift has still been set to 0 for the caller.
    if (!chart)
        return;
    chart->SetShowGrid(ShowGrid);
    chart->SetZeroBar(ZeroBar);
    chart->Legend().SetVisible(ShowLegend);
    chart->SetGridColor(0xC0C0C0);
    // The same limits that LoadFromXML warns about are applied here, on the way to the widget, and
    // the stored fields stay as they are.
    chart->SetBarSize(std::min(BarWidth, int(MaxBarWidth)));
    // Gap and height are stored in hundredths: the default gap of 25 becomes 0.25 and the default
    // height of 400 becomes an aspect of 4.
    chart->SetBarGap(std::min(BarGap, int(MaxBarGap)) * 0.01);
    chart->SetBarAspect(std::min(BarHeight, int(MaxBarHeight)) * 0.01);
    TKivGraphAxis &value = chart->GetValueAxis();
    // The font is copied, given another face and set again, so its size and colour stay as the
    // axis had them.
    Font labelFont = value.LabelFont();
    labelFont.Name = QStringLiteral("Arial");
    value.SetLabelFont(labelFont);
    value.SetShowMaxArrow(false);
    chart->GetCategoryAxis().SetShowMaxArrow(false);
    Font titleFont = value.TitleFont();
    // The axis title takes the face of the chart's title, but at its own size of 9.
    titleFont.Name = chart->TitleFont().Name;
    titleFont.Size = 9;
    value.SetTitleFont(titleFont);
    double min = EvaluateSetting(Minimum, QStringLiteral("axis min"));
    double max = EvaluateSetting(Maximum, QStringLiteral("axis max"));
    const double tick = EvaluateSetting(TickSpacing, QStringLiteral("axis tick spacing"));
    // Has to come before SetRange, since an author may give the ends the wrong way round; a min of
    // 10 and a max of 0 are then set as 0 to 10. listBarsBeyondAxis orders its ends by the same
    // call, so its report matches what is drawn.
    AxisEnds(min, max);
    value.SetRange(min, max);
    // A spacing of nothing gives an axis without ticks, which is what ListAuthorData tells the
    // author.
    value.SetTickSpacing(GraphSpacing(tick));
    value.SetLabelSpacing(LabelSpacing);
    value.SetTitle(ExpandChartText(problem, AxisTitle));
    value.SetAltTitlePos(AxisTitleVertical);
    value.SetOrigin(aoMinimum);
    chart->SetOrientation(Horizontal ? barHorizontal : barVertical);
    // Hidden bars are never added to the widget, so they take up no place in the row and none in
    // the legend.
    for (const auto &bar : FBars)
        if (bar->Visible)
            bar->AddToChart(*this, *chart);
    for (const auto &label : FLabels)
        if (label->Visible)
            label->AddToChart(*this, *chart);
    chart->SetUseLetters(UseLetters);
    // Comes last, once the axis, bars and labels are in place, so that the size is asked for with
    // the whole chart known.
    chart->SetAutoSize(true);
}

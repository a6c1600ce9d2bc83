/*
 * Keeps a number line as unevaluated expression texts and turns them into widget content whenever
 * the text is laid out. Loading fills the axis settings, intervals and labels, and saving writes
 * the same texts back. CreateControl makes an empty widget and remembers it as the screen or the
 * print one. SetupItem then calls BuildControl, which evaluates the axis first and lets each
 * visible interval and label add itself afterwards. An axis setting that fails counts as 0, while
 * an interval with a failing end is left out.
 */
#include "graphobjects/ZynNumberLine.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphAxis.h"
#include "objects/ZynEqControls.h"
#include "platform/RichControlItem.h"
#include "platform/RichWidgetControl.h"
#include "platform/XmlDocument.h"

namespace {

// The same value in all three bytes gives a neutral grey: 102 is 0x66, so the colour is 0x666666
// whichever end red is stored at.
constexpr TColor AxisGrey = TColor(102 | 102 << 8 | 102 << 16);

bool flag(const XmlNode &E, const char *Name)
{
    return AttrToBool(XYAttr(E, Name), false);
}

} // namespace

// ---- An interval

TZynNumberLinePlot::TZynNumberLinePlot(TZynXYGraphBase *Graph)
    : TZynXYPlot(Graph), Minimum(GraphExpression(nullptr)), Maximum(GraphExpression(nullptr))
{
}

QString TZynNumberLinePlot::failureHeading(const QString &Setting) const
{
    // Both arguments go into one arg call, so a percent sign in the object's name is not taken for
    // a place marker when the setting is filled in.
    return QStringLiteral("Error in object %1 setting %2").arg(GetGraph() ? GetGraph()->Name() : QString(), Setting);
}

QString TZynNumberLinePlot::GetDescription() const
{
    // Shows the texts as written, not their values, so it works before the variables are drawn and
    // cannot fail on a bad expression.
    return (MinInclude ? QStringLiteral("[") : QStringLiteral("(")) + Minimum.Text() + QLatin1Char(',') + Maximum.Text() +
           (MaxInclude ? QStringLiteral("]") : QStringLiteral(")"));
}

void TZynNumberLinePlot::AddToGraph(TKivCustomGraph &Control)
{
    // Both ends are worked out before AddPart is called, so a failure in either one returns
    // without leaving a half-filled interval on the widget.
    double lo = 0, hi = 0;
    try {
        lo = Eval(Minimum).ToDouble();
    } catch (const std::exception &e) {
        LogFailure(failureHeading(QStringLiteral("min")), e);
        return;
    }
    try {
        hi = Eval(Maximum).ToDouble();
    } catch (const std::exception &e) {
        LogFailure(failureHeading(QStringLiteral("max")), e);
        return;
    }
    auto *plot = Control.AddPart(std::make_unique<TKivNumberLinePlot>());
    plot->SetColor(PlotColor(LineColor));
    plot->SetMinimum(lo);
    plot->SetMaximum(hi);
    // An empty end draws its bar to 0 without a mark.
    auto style = [](const TZynExpression &E, bool Include) {
        return E.Text().isEmpty() ? nlptNone : Include ? nlptClose : nlptOpen;
    };
    // The point styles must be set before the labels and the line, which read them back. With min
    // "2" included and max empty, the styles are nlptClose and nlptNone: the max label stays off
    // whatever its flag says, and SetShowLine gets false because it needs a mark at both ends.
    plot->SetMinPointStyle(style(Minimum, MinInclude));
    plot->SetMaxPointStyle(style(Maximum, MaxInclude));
    plot->SetMinShowLabel(MinShowLabel && plot->MinPointStyle() != nlptNone);
    plot->SetMaxShowLabel(MaxShowLabel && plot->MaxPointStyle() != nlptNone);
    plot->SetShowLine(plot->MinPointStyle() != nlptNone && plot->MaxPointStyle() != nlptNone);
    plot->SetIntervalNotation(IntervalNotation);
    // Lifts the end labels clear of the brackets.
    if (IntervalNotation)
        Control.AxisX().SetTickLabelMargin(4);
}

void TZynNumberLinePlot::LoadFromXML(const XmlNode &E)
{
    TZynXYPlot::LoadFromXML(E);
    Minimum.SetText(NumberAttr(E, "min", TNumberReading::Expression));
    Maximum.SetText(NumberAttr(E, "max", TNumberReading::Expression));
    MinInclude = flag(E, "mininclude");
    MaxInclude = flag(E, "maxinclude");
    MinShowLabel = flag(E, "minshowlabel");
    MaxShowLabel = flag(E, "maxshowlabel");
    IntervalNotation = flag(E, "intervalnotation");
}

void TZynNumberLinePlot::SaveToXML(XmlNode &E) const
{
    // The base class has to write first: the removal below would otherwise miss a type that it
    // adds afterwards.
    TZynXYPlot::SaveToXML(E);
    // An interval has no plot type.
    E.removeAttribute(QStringLiteral("type"));
    XYSetAttr(E, "min", Minimum.Text());
    XYSetAttr(E, "max", Maximum.Text());
    XYSetFlag(E, "mininclude", MinInclude);
    XYSetFlag(E, "maxinclude", MaxInclude);
    XYSetFlag(E, "minshowlabel", MinShowLabel);
    XYSetFlag(E, "maxshowlabel", MaxShowLabel);
    XYSetFlag(E, "intervalnotation", IntervalNotation);
}

void TZynNumberLinePlot::ListAuthorData(TZynAuthorData &Data, const QString &Where)
{
    ListGraphNumber(Data, Where + QStringLiteral(" min"), Minimum, Problem());
    ListGraphNumber(Data, Where + QStringLiteral(" max"), Maximum, Problem());
}

// ---- The number line

TZynNumberLine::TZynNumberLine(TZynObjectHolder *Owner)
    : TZynXYGraphBase(Owner), Minimum(GraphExpression(nullptr, QStringLiteral("-10"))),
      Maximum(GraphExpression(nullptr, QStringLiteral("10"))), TickSpacing(GraphExpression(nullptr, QStringLiteral("1")))
{
    TypeName = QStringLiteral("NumberLine");
}

TZynNumberLine::~TZynNumberLine()
{
    // The widgets live on in the text until it goes; they keep no reference here.
}

void TZynNumberLine::SetProblem(TZynProblem *P)
{
    // The axis expressions belong to this class, so the base class cannot hand the problem on to
    // them.
    TZynXYGraphBase::SetProblem(P);
    for (TZynExpression *e : {&Minimum, &Maximum, &TickSpacing})
        e->SetProblem(P);
}

TZynNumberLinePlot *TZynNumberLine::AddPlot()
{
    // The list holds pointers, so the returned plot keeps its address when later plots make the
    // vector grow. It is valid until Clear or the end of this object.
    FPlots.push_back(std::make_unique<TZynNumberLinePlot>(this));
    return FPlots.back().get();
}

TZynXYLabel *TZynNumberLine::AddLabel()
{
    FLabels.push_back(std::make_unique<TZynXYLabel>(this));
    return FLabels.back().get();
}

void TZynNumberLine::Clear()
{
    TZynXYGraphBase::Clear();
    while (!FPlots.empty())
        FPlots.pop_back();
    while (!FLabels.empty())
        FLabels.pop_back();
}

void TZynNumberLine::LoadFromXML(const XmlNode &E)
{
    TZynXYGraphBase::LoadFromXML(E);
    // Children may come in any order and unknown names are skipped. Plots and labels add up in
    // document order, while a second axis element overwrites the settings of the first.
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (n.nameIs("axis")) {
            // An axis element without a label spacing means -1, whereas a line without any axis
            // element keeps the member's default of -2.
            LabelSpacing = AttrToInt(NumberAttr(n, "labelspacing", TNumberReading::Integer), -1);
            Minimum.SetText(NumberAttr(n, "min", TNumberReading::Expression));
            Maximum.SetText(NumberAttr(n, "max", TNumberReading::Expression));
            TickSpacing.SetText(NumberAttr(n, "tickspacing", TNumberReading::Expression));
        } else if (n.nameIs("plot")) {
            AddPlot()->LoadFromXML(n);
        } else if (n.nameIs("label")) {
            AddLabel()->LoadFromXML(n);
        }
    }
}

void TZynNumberLine::SaveToXML(XmlNode &E)
{
    TZynXYGraphBase::SaveToXML(E);
    XmlNode axis = E.appendElement(QStringLiteral("axis"));
    // Only -1 may be left out, since that is what loading falls back to. The default -2 has to be
    // written or it would come back as -1.
    if (LabelSpacing != -1)
        axis.setAttribute(QStringLiteral("labelspacing"), QString::number(LabelSpacing));
    XYSetAttr(axis, "min", Minimum.Text());
    XYSetAttr(axis, "max", Maximum.Text());
    XYSetAttr(axis, "tickspacing", TickSpacing.Text());
    for (const auto &plot : FPlots) {
        XmlNode e = E.appendElement(QStringLiteral("plot"));
        plot->SaveToXML(e);
    }
    for (const auto &label : FLabels) {
        XmlNode e = E.appendElement(QStringLiteral("label"));
        label->SaveToXML(e);
    }
}

void TZynNumberLine::ListAuthorData(TZynAuthorData &Data)
{
    ListGraphSetting(Data, Name() + QStringLiteral(" axis min"), Minimum, Problem());
    ListGraphSetting(Data, Name() + QStringLiteral(" axis max"), Maximum, Problem());
    ListGraphSetting(Data, Name() + QStringLiteral(" axis tickspacing"), TickSpacing, Problem());
    ListGraphRange(Data, Name() + QStringLiteral(" axis"), Minimum, Maximum, Problem());
    ListGraphSpacing(Data, Name() + QStringLiteral(" axis tickspacing"), TickSpacing, Problem(),
                     QStringLiteral("the line has no ticks"));
    // Plots are counted from 1 for the author: the first plot of "line1" reports its lower end as
    // "line1 plot 1 min".
    for (std::size_t i = 0; i < FPlots.size(); ++i)
        FPlots[i]->ListAuthorData(Data, QStringLiteral("%1 plot %2").arg(Name()).arg(i + 1));
}

TKivNumberLine *TZynNumberLine::GetCurrentControl() const
{
    const TZynProblem *problem = Problem();
    // The choice must match the one in CreateControl. The result is null before a widget is made
    // and again once it is destroyed, because QPointer clears itself.
    return problem && problem->Printing ? FPrintControl.data() : FScreenControl.data();
}

QWidget *TZynNumberLine::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    TZynProblem *problem = Problem();
    auto *line = new TKivNumberLine;
    (problem && problem->Printing ? FPrintControl : FScreenControl) = line;
    line->SetColor(clWhite);
    if (problem) {
        line->CurrencyType = problem->CurrencyType;
        line->SIComma = problem->SICommaFormatting;
        line->SICommaChar = problem->SICommaChar;
        line->SICommaDecimal = problem->SICommaDecimal;
    }
    // The width is only a placeholder until SetupItem asks for the full text width; 40 is the
    // height BuildControl keeps for a line without interval notation.
    line->resize(1, 40);
    // A number-line cursor enables it when it takes input.
    line->setEnabled(false);
    line->setFont(toQFont(ViewTextFont(View)));
    return line;
}

void TZynNumberLine::SetupItem(QWidget *, RichControlItem &Item)
{
    auto *line = dynamic_cast<TKivNumberLine *>(Item.Control ? Item.Control->widget() : nullptr);
    if (!line)
        return;
    Item.WidthPercent = 100;
    BuildControl(*line);
}

double TZynNumberLine::EvaluateSetting(TZynExpression &Expression, const QString &Setting)
{
    try {
        return EvaluateIn(Expression, Problem()).ToDouble();
    } catch (const std::exception &e) {
        if (TZynProblem *problem = Problem()) {
            problem->DebugLog(QStringLiteral("Error in object %1 setting %2").arg(Name(), Setting));
            problem->DebugLog(QString::fromUtf8(e.what()));
        }
        // The build goes on with 0 so that one bad setting does not lose the whole line. Without a
        // problem there is no log to write to, and the failure passes silently.
        return 0;
    }
}

double TZynNumberLine::GetTickSpacing()
{
    // A number-line cursor also falls back on this value as its key step when its own increment is
    // missing or unusable.
    return GraphSpacing(EvaluateSetting(TickSpacing, QStringLiteral("tick spacing")));
}

void TZynNumberLine::BuildControl(TKivCustomGraph &Graph)
{
    // The answer markers of the number-line cursors survive a rebuild.
    Graph.ClearParts(-1);
    TKivGraphAxis &x = Graph.AxisX();
    Font font = x.LabelFont();
    font.Name = QStringLiteral("Arial");
    x.SetLabelFont(font);
    x.SetLabelSpacing(LabelSpacing);
    double lo = EvaluateSetting(Minimum, QStringLiteral("min"));
    double hi = EvaluateSetting(Maximum, QStringLiteral("max"));
    // May change both ends. The cursor passes its ends through the same function, so the two agree
    // on where the line stops.
    AxisEnds(lo, hi);
    x.SetRange(lo, hi);
    x.SetTickSpacing(GetTickSpacing());
    x.SetColor(AxisGrey);
    // This reset must come before the plots are added: one with interval notation raises the
    // margin to 4, and a rebuilt widget would otherwise keep that after the notation is gone.
    x.SetTickLabelMargin(0);
    bool brackets = false;
    for (const auto &plot : FPlots)
        if (plot->Visible) {
            plot->AddToGraph(Graph);
            brackets = brackets || plot->IntervalNotation;
        }
    for (const auto &label : FLabels)
        if (label->Visible)
            label->AddToGraph(Graph);
    // Interval notation on at least one visible plot makes the widget 4 pixels taller, as much as
    // the label margin grows; the width is left as the layout set it.
    Graph.resize(Graph.width(), brackets ? 44 : 40);
}

/*
 * Shows a pie chart whose slice values are kept as expression texts. Loading fills the legend
 * settings and the slice list, and saving writes them back through the same word lists. The texts
 * are evaluated against the problem's variables when the widget is updated and when the author's
 * values are listed, so a stored chart holds no computed numbers. An update sets the legend and
 * the diameter first and then adds the slices in list order; a slice whose value cannot be worked
 * out is logged and does not stop the others.
 */
#include "graphobjects/ZynPieChart.h"

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ChartObjectSupport.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

namespace {

// A word's position in these lists is the number used in the code: Size indexes the first, and the
// legend's alignment and label format are cast from and to positions in the other two. Reordering
// a list changes what stored documents mean.
const QStringList SizeNames{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large")};
const QStringList AlignNames{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"),
                             QStringLiteral("bottom")};
// Stored documents rely on these words as they stand: "fraction" selects the
// decimal share, "decimal" the fraction, and "lableonly" the text alone.
const QStringList FormatNames{QStringLiteral("percent"), QStringLiteral("fraction"), QStringLiteral("decimal"),
                              QStringLiteral("datavalues"), QStringLiteral("lableonly")};

} // namespace

// ---- Piece

void TZynPiePiece::LoadFromXML(const XmlNode &Element)
{
    Desc = Element.attribute(QStringLiteral("desc"));
    Color = AttrToColor(Element.attribute(QStringLiteral("color")), 255);
    Value = NumberAttr(Element, "value", TNumberReading::Expression);
}

void TZynPiePiece::SaveToXML(XmlNode &ChartElement) const
{
    XmlNode e = ChartElement.appendElement(QStringLiteral("data"));
    e.setAttribute(QStringLiteral("desc"), Desc);
    e.setAttribute(QStringLiteral("color"), ColorToString(Color));
    e.setAttribute(QStringLiteral("value"), Value);
}

// Colours and text are set before the value is evaluated, so an expression that raises still
// leaves its labelled slice on the chart. Without a problem the failure is not logged.
void TZynPiePiece::AddToChart(TZynPieChart &Owner, TKivPieChart &Chart) const
{
    TZynProblem *problem = Owner.Problem();
    TKivPiePiece *piece = Chart.AddPiece();
    piece->SetColor(Color);
    piece->SetOutlineColor(Owner.OutlineColor);
    piece->SetText(ExpandChartText(problem, Desc));
    try {
        TZynExpression expression = TZynExpression::CreateExpanded(problem);
        expression.SetText(Value);
        piece->SetPieValue(expression.Evaluate().ToDouble());
    } catch (const std::exception &e) {
        // The chart is still shown; the author finds the cause in the log.
        if (problem) {
            problem->DebugLog(QStringLiteral("Error in object %1 setting %2").arg(Owner.Name(), Value));
            problem->DebugLog(QString::fromUtf8(e.what()));
        }
    }
}

// ---- Chart

TZynPieChart::TZynPieChart(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("piechart");
}

TZynPieChart::~TZynPieChart() = default;

// Any index other than 1 and 2 gives the small diameter. SaveToXML uses the same number as an
// index into SizeNames, so Size has to stay within 0 to 2.
int TZynPieChart::PieDiameter(int Size)
{
    return Size == 2 ? 200 : Size == 1 ? 120 : 60;
}

// Slices are held by pointer, so the returned reference stays valid while further slices are
// added, until Clear.
TZynPiePiece &TZynPieChart::AddPiece()
{
    FPieces.push_back(std::make_unique<TZynPiePiece>());
    return *FPieces.back();
}

void TZynPieChart::Clear()
{
    TZynNamedObject::Clear();
    while (!FPieces.empty())
        FPieces.pop_back();
}

void TZynPieChart::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    Size = AttrToIndex(Element.attributeValue(u"size"), SizeNames, 0);
    Title = Element.attribute(QStringLiteral("title"));
    OutlineColor = AttrToColor(Element.attribute(QStringLiteral("outlinecolor")), 0);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            if (TZynProblem *problem = Problem())
                problem->ReportUnknownNode(n);
        } else if (n.nameIs("legend")) {
            Legend.Visible = AttrToBool(n.attributeValue(u"visible"), true);
            Legend.LegendAlign =
                TKivPieLegendAlign(AttrToIndex(n.attributeValue(u"align"), AlignNames, int(lpRight)));
            // A legend element without this attribute gets position 1 of FormatNames, while a
            // chart without a legend element keeps lfPercent. SaveToXML writes the attribute in
            // every case, so a saved chart does not depend on either default.
            Legend.LabelFormat =
                TKivPieLegendLabelFormat(AttrToIndex(n.attributeValue(u"labelformat"), FormatNames, 1));
            // The present setting is the fallback, so a legend without the two spacing attributes
            // leaves the spacings as they were, 5 and 10 in a new chart.
            Legend.LabelSpacing = AttrToInt(NumberAttr(n, "labelspacing", TNumberReading::Integer), Legend.LabelSpacing);
            Legend.LegendSpacing = AttrToInt(NumberAttr(n, "spacing", TNumberReading::Integer), Legend.LegendSpacing);
            Legend.ValueFormat = n.attribute(QStringLiteral("valueformat"));
        } else if (n.nameIs("data")) {
            AddPiece().LoadFromXML(n);
        }
    }
}

void TZynPieChart::ListAuthorData(TZynAuthorData &Data)
{
    for (std::size_t i = 0; i < FPieces.size(); ++i) {
        const QString &text = FPieces[i]->Value;
        // Slices are counted from 1 for the author: the third slice of a chart P is told as "P
        // data 3 value".
        const auto where = [this, i] { return QStringLiteral("%1 data %2 value").arg(Name()).arg(i + 1); };
        bool unreadable = false;
        // The callback only notes that the text was refused, so that the same slice is not told a
        // second time by the test below.
        Data.Number(where, text, [&unreadable] { unreadable = true; });
        if (unreadable || text.trimmed().isEmpty())
            continue;
        // A slice of 0 or below has no share of the pie to show.
        double value = 0;
        try {
            TZynExpression expression = TZynExpression::CreateExpanded(Problem());
            expression.SetText(text);
            value = expression.Evaluate().ToDouble();
        } catch (const std::exception &) {
            continue;
        }
        // Written as a negation so that a value that is not a number, for which every comparison
        // is false, is told as well.
        if (!(value > 0))
            Data.Item(where, text, [](const QString &) {
                return QStringLiteral("is not more than 0; the slice is left out of the pie");
            }, {}, true);
    }
}

// Size, outline colour, alignment and the two spacings are written only when they differ from 0,
// 0, right, 5 and 10, the values a new chart starts with. Changing one of those defaults here or
// in the header alone would change charts that leave the attribute out.
void TZynPieChart::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    if (Size != 0)
        Element.setAttribute(QStringLiteral("size"), SizeNames[Size]);
    if (OutlineColor != 0)
        Element.setAttribute(QStringLiteral("outlinecolor"), ColorToString(OutlineColor));
    Element.setAttribute(QStringLiteral("title"), Title);
    XmlNode legend = Element.appendElement(QStringLiteral("legend"));
    // Stored documents rely on "visible" being written either way.
    legend.setAttribute(QStringLiteral("visible"), Legend.Visible ? QStringLiteral("true") : QStringLiteral("false"));
    if (Legend.LegendAlign != lpRight)
        legend.setAttribute(QStringLiteral("align"), AlignNames[int(Legend.LegendAlign)]);
    legend.setAttribute(QStringLiteral("labelformat"), FormatNames[int(Legend.LabelFormat)]);
    if (Legend.LabelSpacing != 5)
        legend.setAttribute(QStringLiteral("labelspacing"), QString::number(Legend.LabelSpacing));
    if (Legend.LegendSpacing != 10)
        legend.setAttribute(QStringLiteral("spacing"), QString::number(Legend.LegendSpacing));
    if (!Legend.ValueFormat.trimmed().isEmpty())
        legend.setAttribute(QStringLiteral("valueformat"), Legend.ValueFormat.trimmed());
    for (const auto &piece : FPieces)
        piece->SaveToXML(Element);
}

QWidget *TZynPieChart::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    return NewChartControl<TKivPieChart>(Problem(), View);
}

void TZynPieChart::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    auto *chart = BeginChartUpdate<TKivPieChart>(Control, Problem(), Title);
    // Shift has been set by now, so the caller gets a defined value even when there is no chart to
    // fill.
    if (!chart)
        return;
    TKivPieLegend &legend = chart->Legend();
    legend.SetLegendAlign(Legend.LegendAlign);
    legend.SetLabelFormat(Legend.LabelFormat);
    legend.SetLabelSpacing(Legend.LabelSpacing);
    legend.SetLegendSpacing(Legend.LegendSpacing);
    legend.SetVisible(Legend.Visible);
    legend.SetValueFormat(Legend.ValueFormat);
    legend.SetLabelFont(Font(ChartFontName(Problem()), 10));
    chart->SetPieSize(PieDiameter(Size));
    for (const auto &piece : FPieces)
        piece->AddToChart(*this, *chart);
    chart->SetAutoSize(true);
}

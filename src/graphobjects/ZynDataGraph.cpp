#include "graphobjects/ZynDataGraph.h"

#include "engine/ZynAttrReaders.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"

void TZynDataGraphSet::LoadFromXML(const XmlNode &E)
{
    ArrayName = XYAttr(E, "arrayname");
    Min = AttrToFloat(XYAttr(E, "min"), 0);
    Max = AttrToFloat(XYAttr(E, "max"), 0);
    Inc = AttrToFloat(XYAttr(E, "inc"), 0);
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
    if (Index < 0 || Index >= YSeriesCount())
        return;
    FYSeries[std::size_t(Index)]->Shown = true;
    FYSeries[std::size_t(Index)]->Axis = Axis;
}

void TZynDataGraph::LoadFromXML(const XmlNode &E)
{
    bool ok = false;
    const int sets = XYAttr(E, "numbersets").trimmed().toInt(&ok);
    NumberSets = ok ? sets : 5;
    XSeries = TZynDataGraphSet();
    FYSeries.clear();
    bool haveX = false;
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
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

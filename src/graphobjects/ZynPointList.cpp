#include "graphobjects/ZynPointList.h"

#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"

#include <algorithm>

namespace {

TZynExpression pointExpression(TZynProblem *Problem)
{
    return TZynExpression::CreateExpanded(Problem);
}

} // namespace

TZynPoint::TZynPoint(TZynProblem *Problem) : X(pointExpression(Problem)), Y(pointExpression(Problem)), FProblem(Problem)
{
}

void TZynPoint::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    X.SetProblem(Problem);
    Y.SetProblem(Problem);
}

void TZynPoint::SaveToXML(XmlNode &Element) const
{
    Element.setAttribute(QStringLiteral("x"), X.Text());
    Element.setAttribute(QStringLiteral("y"), Y.Text());
}

void TZynPoint::LoadFromXML(const XmlNode &Element)
{
    X.SetText(Element.attribute(QStringLiteral("x")));
    Y.SetText(Element.attribute(QStringLiteral("y")));
}

void TZynPointList::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    for (auto &p : FPoints)
        p->SetProblem(Problem);
}

TZynPoint *TZynPointList::AddPoint(int Index)
{
    auto point = std::make_unique<TZynPoint>(FProblem);
    TZynPoint *raw = point.get();
    if (Index < 0 || Index >= Count())
        FPoints.push_back(std::move(point));
    else
        FPoints.insert(FPoints.begin() + Index, std::move(point));
    return raw;
}

void TZynPointList::SaveToXML(XmlNode &Element) const
{
    for (const auto &p : FPoints) {
        XmlNode pt = Element.appendElement(QStringLiteral("pt"));
        p->SaveToXML(pt);
    }
}

void TZynPointList::LoadFromXML(const XmlNode &Element)
{
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("pt"))
            AddPoint(-1)->LoadFromXML(n);
}

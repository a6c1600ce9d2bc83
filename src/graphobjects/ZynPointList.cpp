/*
 * Keeps an ordered list of points whose coordinates are expressions, and finds out whether some
 * point passes a test the caller supplies. The list hands its problem to each point it makes, and
 * SetProblem passes a new one on to the points and their expressions, so that both work with the
 * same variables. Loading appends to the list, saving keeps its order, and messages count the
 * points from 1.
 */
#include "graphobjects/ZynPointList.h"
#include "engine/ZynAttrReaders.h"

#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>

namespace {

TZynExpression pointExpression(TZynProblem *Problem)
{
    return TZynExpression::CreateExpanded(Problem);
}

// Whether E, which refers to nothing, is minus or plus infinity.
bool isInfinity(TZynExpression &E)
{
    // A "~" refers to a variable, so the text alone does not settle the value; such an x is listed
    // as an ordinary number.
    if (E.Text().contains(QLatin1Char('~')))
        return false;
    try {
        return std::isinf(E.Evaluate().ToDouble());
    } catch (const std::exception &) {
        return false;
    }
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
    X.SetText(NumberAttr(Element, "x", TNumberReading::Expression));
    Y.SetText(NumberAttr(Element, "y", TNumberReading::Expression));
}

void TZynPointList::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    for (auto &p : FPoints)
        p->SetProblem(Problem);
}

// An Index at or past the end appends too: with 3 points, 3 and -1 do the same. The list owns the
// point; the returned pointer holds until Clear, also when other points are added.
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

void TZynPointList::ListAuthorData(TZynAuthorData &Data, const QString &Owner, bool WithY, bool Infinities) const
{
    for (std::size_t i = 0; i < FPoints.size(); ++i) {
        if (Infinities && isInfinity(FPoints[i]->X))
            Data.Expression(QStringLiteral("%1 point %2 x").arg(Owner).arg(i + 1), FPoints[i]->X.Text());
        else
            Data.Number(QStringLiteral("%1 point %2 x").arg(Owner).arg(i + 1), FPoints[i]->X.Text());
        if (WithY)
            Data.Number(QStringLiteral("%1 point %2 y").arg(Owner).arg(i + 1), FPoints[i]->Y.Text());
    }
}

TZynPointList::TMatch TZynPointList::Match(const std::function<bool(TZynPoint &)> &Accepts, QString &Why) const
{
    // A point that raises does not end the search. If point 1 raises and point 2 is accepted, the
    // result is Yes, with Why still telling of point 1, so Why matters only for Unknown. The first
    // failure is the one kept, and an empty list gives No.
    Why.clear();
    for (std::size_t i = 0; i < FPoints.size(); ++i) {
        try {
            if (Accepts(*FPoints[i]))
                return TMatch::Yes;
        } catch (const std::exception &e) {
            if (Why.isEmpty())
                Why = QStringLiteral("point %1 cannot be worked out: %2").arg(i + 1).arg(ExceptionMessage(e));
        }
    }
    return Why.isEmpty() ? TMatch::No : TMatch::Unknown;
}

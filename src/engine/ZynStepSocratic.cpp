#include "engine/ZynStepSocratic.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "platform/XmlDocument.h"

#include <utility>

TZynStepSocratic::TZynStepSocratic(TZynStep *Owner)
    : FOwner(Owner), FSolution(std::make_unique<TZynSocraticHint>(this))
{
    FSolution->Points = TZynSocraticHint::DefaultSolutionPoints;
}

TZynStepSocratic::~TZynStepSocratic() = default;

TZynProblem *TZynStepSocratic::GetProblem() const
{
    return FOwner ? FOwner->GetProblem() : nullptr;
}

void TZynStepSocratic::LoadFromXML(const XmlNode &Element)
{
    // Blanks around a step's name are no part of it.
    NavTo = Element.attribute(QStringLiteral("navto")).trimmed();
    NavToItself.clear();
    if (FOwner && NavTo.compare(FOwner->Name(), Qt::CaseInsensitive) == 0)
        NavToItself = std::exchange(NavTo, QString());
    FSolution->Points =
        AttrToInt(NumberAttr(Element, "solnpts", TNumberReading::Integer), TZynSocraticHint::DefaultSolutionPoints);
    SolnPtsNegative.clear();
    if (FSolution->Points < 0) {
        SolnPtsNegative = Element.attribute(QStringLiteral("solnpts"));
        FSolution->Points = TZynSocraticHint::DefaultSolutionPoints;
    }
    FSolution->Nav = Element.attribute(QStringLiteral("solnstep")).trimmed();
    FSolution->Text = Element.attribute(QStringLiteral("solntext"));
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        if (n.nameIs("hint"))
            AddHint()->LoadFromXML(n);
        else if (n.nameIs("hintinc"))
            AddHintInc()->LoadFromXML(n);
    }
}

void TZynStepSocratic::SaveToXML(XmlNode &Element) const
{
    if (!NavTo.isEmpty())
        Element.setAttribute(QStringLiteral("navto"), NavTo);
    if (FSolution->Points != TZynSocraticHint::DefaultSolutionPoints)
        Element.setAttribute(QStringLiteral("solnpts"), QString::number(FSolution->Points));
    if (!FSolution->Nav.isEmpty())
        Element.setAttribute(QStringLiteral("solnstep"), FSolution->Nav);
    if (!FSolution->Text.isEmpty())
        Element.setAttribute(QStringLiteral("solntext"), FSolution->Text);
    for (const auto &hint : FHints) {
        XmlNode e = Element.appendElement(QStringLiteral("hint"));
        hint->SaveToXML(e);
    }
    for (const auto &hint : FHintInc) {
        XmlNode e = Element.appendElement(QStringLiteral("hintinc"));
        hint->SaveToXML(e);
    }
}

TZynSocraticHint *TZynStepSocratic::Insert(std::vector<std::unique_ptr<TZynSocraticHint>> &List, int Index)
{
    auto hint = std::make_unique<TZynSocraticHint>(this);
    TZynSocraticHint *result = hint.get();
    if (Index < 0 || Index >= int(List.size()))
        List.push_back(std::move(hint));
    else
        List.insert(List.begin() + Index, std::move(hint));
    return result;
}

TZynSocraticHint *TZynStepSocratic::AddHint(int Index)
{
    return Insert(FHints, Index);
}

TZynSocraticHint *TZynStepSocratic::AddHintInc(int Index)
{
    return Insert(FHintInc, Index);
}

TZynSocraticHint *TZynStepSocratic::GetHint(int Index) const
{
    return FHints.at(std::size_t(Index)).get();
}

TZynSocraticHint *TZynStepSocratic::GetHintInc(int Index) const
{
    return FHintInc.at(std::size_t(Index)).get();
}

TZynSocraticHint *TZynStepSocratic::FindHint(const QString &Name) const
{
    for (const auto *list : {&FHints, &FHintInc})
        for (const auto &hint : *list)
            if (hint->Nav.compare(Name, Qt::CaseInsensitive) == 0)
                return hint.get();
    if (FSolution->Nav.compare(Name, Qt::CaseInsensitive) == 0)
        return FSolution.get();
    return nullptr;
}

TZynElement *TZynStepSocratic::GetSolutionStep() const
{
    TZynProblem *problem = GetProblem();
    if (!problem || FSolution->Nav.isEmpty())
        return nullptr;
    return problem->FindElement(FSolution->Nav);
}

std::vector<TZynSocraticHint *> TZynStepSocratic::OfferedHints() const
{
    std::vector<TZynSocraticHint *> offered;
    for (const auto *list : {&FHints, &FHintInc})
        for (const auto &hint : *list)
            if (hint->LeadsSomewhere())
                offered.push_back(hint.get());
    if (FSolution->LeadsSomewhere())
        offered.push_back(FSolution.get());
    return offered;
}

bool TZynStepSocratic::IsChainEnd() const
{
    return FHints.empty() && !(FOwner && FOwner->HasInput) && NavTo.isEmpty();
}

#include "engine/ZynSocraticHint.h"

#include "engine/RVXMLBase.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStepSocratic.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>

TZynSocraticHint::TZynSocraticHint(TZynStepSocratic *Owner) : FOwner(Owner)
{
    Condition.EmptyAsZero = true;
    Condition.SetProblem(GetProblem());
}

TZynSocraticHint::~TZynSocraticHint() = default;

TZynProblem *TZynSocraticHint::GetProblem() const
{
    return FOwner ? FOwner->GetProblem() : nullptr;
}

bool TZynSocraticHint::LeadsSomewhere() const
{
    if (Link || IsRestart())
        return true;
    const TZynProblem *problem = GetProblem();
    return problem && !Nav.isEmpty() && problem->FindStep(Nav);
}

bool TZynSocraticHint::IsSolution() const
{
    return FOwner && FOwner->SolutionHint() == this;
}

QString TZynSocraticHint::GetText() const
{
    if (Text.isEmpty() && IsSolution())
        return QStringLiteral("Show the complete solution");
    return Text;
}

QString TZynSocraticHint::GetSummary() const
{
    if (!Summary.isEmpty())
        return Summary;
    if (Text.isEmpty() && IsSolution())
        return QStringLiteral("Solution");
    return Text;
}

int TZynSocraticHint::GetPoints() const
{
    if (Group.isEmpty())
        return Points;
    const TZynProblem *problem = GetProblem();
    const int charged = problem ? problem->GetHintCharge(Group) : 0;
    return std::max(0, Points - charged);
}

int TZynSocraticHint::GetCost() const
{
    const TZynProblem *problem = GetProblem();
    const double multiplier = problem ? problem->PointMultiplier : 1.0;
    int cost = int(std::nearbyint(double(GetPoints()) * multiplier));
    if (!IsSolution() || !problem)
        return cost;
    cost = std::min(cost, problem->GetSocraticScore());
    if (FOwner->GetSolutionStep())
        cost = std::min(cost, problem->Run().SocMaxPoints);
    return cost;
}

void TZynSocraticHint::Assign(const TZynSocraticHint &Source)
{
    Text = Source.GetText();
    Condition.SetText(Source.Condition.Text());
    Nav = Source.Nav;
    Points = Source.GetPoints();
    Summary = Source.GetSummary();
    Link = Source.Link;
    Group = Source.Group;
    FOwner = Source.FOwner;
    Condition.SetProblem(GetProblem());
}

void TZynSocraticHint::LoadFromXML(const XmlNode &Element)
{
    Text = Element.attribute(QStringLiteral("text"));
    Summary = Element.attribute(QStringLiteral("summary"));
    Condition.SetText(Element.attribute(QStringLiteral("cond")));
    // Blanks around a name are no part of it.
    Nav = Element.attribute(QStringLiteral("nav")).trimmed();
    Points = AttrToInt(NumberAttr(Element, "points", TNumberReading::Integer), 0);
    Link = AttrToBool(Element.attributeValue(u"link"), false);
    Group = Element.attribute(QStringLiteral("group"));
}

void TZynSocraticHint::SaveToXML(XmlNode &Element) const
{
    auto put = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            Element.setAttribute(QLatin1String(name), value);
    };
    put("text", Text);
    put("summary", Summary);
    put("cond", Condition.Text());
    put("nav", Nav);
    if (Points != 0)
        Element.setAttribute(QStringLiteral("points"), QString::number(Points));
    if (Link)
        Element.setAttribute(QStringLiteral("link"), QStringLiteral("1"));
    put("group", Group);
}

int TZynSocraticHint::Charge()
{
    const int cost = GetCost();
    if (TZynProblem *problem = GetProblem()) {
        if (!Group.isEmpty())
            problem->SetHintCharge(Group, cost);
        problem->AddSocPoint(GetText(), cost);
        problem->AddSocStepReview(Nav);
    }
    return cost;
}

void TZynSocraticHint::Select()
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return;
    const int cost = Charge();
    problem->StoreAnswers();
    const QString header = HeaderText(cost);
    if (Link)
        problem->ShowHintText(header, cost);
    else
        problem->ShowStepChain(Nav, cost, header, IsSolution());
}

void TZynSocraticHint::SelectInto(RichView &View)
{
    TZynProblem *problem = GetProblem();
    if (!problem)
        return;
    const int cost = Charge();
    const QString header = HeaderText(cost);
    if (Link)
        problem->RenderHintText(View, header, cost);
    else
        problem->RenderStepChain(View, Nav, header, cost);
}

QString TZynSocraticHint::HeaderText(int Cost) const
{
    // The summary and the link are escaped, so that a "<" or "&" in them
    // cannot break the document.
    const QString summary = EncodeXMLText(GetSummary());
    // The price stands a blank after the summary ("Solution (100 points)");
    // a summary written with its own trailing blank gets no second one.
    const QString gap = summary.isEmpty() || summary.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ");
    QString text = QStringLiteral("<rvxml><document><text textstyle=\"HintHeader\" parastyle=\"HintHeader\">") + summary
                 + gap + QLatin1Char('(') + QString::number(Cost) + QStringLiteral(" points)</text>");
    if (Link)
        text += QStringLiteral("<text textstyle=\"_Hyperlink\" hint=\"") + EncodeXMLAttr(Nav) + QStringLiteral("\">")
              + summary + QStringLiteral("</text>");
    return text + QStringLiteral("</document></rvxml>");
}

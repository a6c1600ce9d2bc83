/*
 * Holds the rules set on a value as expressions, reads and writes them as XML, and renders them as
 * one line of text. TZynConstraint owns its expressions and can tell whether its condition holds;
 * TZynMergedConstraint gathers several constraints, later ones overriding or adding to earlier
 * ones. Merge does not look at the condition, so a caller has to ask IsConditionTrue first. The
 * merged form mostly points into its sources, which must therefore outlive it. TZynInitialValues
 * keeps a plain list of expressions with the same XML helpers.
 */
#include "objects/ZynConstraint.h"

#include "answer/ZynConstraintException.h"
#include "answer/ZynExprSymbolicVar.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"

#include <algorithm>

namespace {

const QStringList &limitWords()
{
    // The order must match the values of TZynLimitType: the load casts a position in this list to
    // the type, and the save uses the type as a position. So "ge", at position 1, has to be zltGE.
    static const QStringList words = {QStringLiteral("gt"), QStringLiteral("ge"), QStringLiteral("lt"),
                                      QStringLiteral("le")};
    return words;
}

bool isBlank(const QString &S)
{
    // Whether a part is given is judged by its text, because a blank expression evaluates to 0 and
    // could not be told from a real 0.
    return S.trimmed().isEmpty();
}

// The texts of the "expr" children of an element, in order.
QStringList exprTexts(const XmlNode &Element)
{
    // Children with another name are skipped, but an empty "expr" still gives an entry.
    QStringList texts;
    for (XmlNode child = Element.firstChild(); child; child = child.nextSibling())
        if (child.nameIs("expr"))
            texts.append(child.text());
    return texts;
}

void reportUnknown(TZynProblem *Problem, const XmlNode &Node)
{
    if (Problem)
        Problem->ReportUnknownNode(Node);
}

// Takes any list whose elements work as pointers to expressions, so it serves both the owned items
// of a constraint and the plain pointers of a merged one.
QStringList itemTexts(const auto &Items)
{
    QStringList texts;
    for (const auto &item : Items)
        texts.append(item->Text());
    return texts;
}

// One line such as «?(~a>1) , >0, =[1,2]» of the texts of a constraint's parts.
QString constraintText(const QString &Condition, const QStringList &Limits, const QStringList &Inclusions,
                       const QStringList &Exclusions, bool Prime, const QString &RelPrime)
{
    QString text;
    auto separate = [&text] {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
    };
    // The condition brings its own trailing blank, and the next part still adds its separator,
    // hence the blank before the comma in "?(~a>1) , >0".
    if (!isBlank(Condition))
        text = QStringLiteral("?(") + Condition + QStringLiteral(") ");
    if (!Limits.isEmpty()) {
        separate();
        text += Limits.join(QStringLiteral(", "));
    }
    auto set = [&](const char *Op, const QStringList &Items) {
        if (Items.isEmpty())
            return;
        separate();
        const QString items = Items.join(QStringLiteral(","));
        // Brackets appear from two items on: one item gives "=1", two give "=[1,2]".
        text += QLatin1String(Op) + (Items.size() >= 2 ? QLatin1Char('[') + items + QLatin1Char(']') : items);
    };
    set("=", Inclusions);
    set("<>", Exclusions);
    if (Prime) {
        separate();
        text += QStringLiteral("Prime");
    }
    if (!isBlank(RelPrime)) {
        separate();
        text += QStringLiteral("RPrime[") + RelPrime + QLatin1Char(']');
    }
    return text;
}

void appendItems(XmlNode &Element, const char *Name, const std::vector<std::unique_ptr<TZynExpression>> &Items)
{
    // An empty list leaves no element behind, so a saved constraint shows only the parts it has.
    if (Items.empty())
        return;
    XmlNode list = Element.appendElement(QLatin1String(Name));
    for (const auto &item : Items)
        list.appendElement(QStringLiteral("expr")).appendText(item->Text());
}

} // namespace

std::unique_ptr<TZynExpression> MakeConstraintExpression(TZynProblem *Problem, const QString &Text, bool Raw)
{
    auto e = std::make_unique<TZynExpression>(Problem, Text);
    e->EmptyAsZero = true;
    e->RawMathValues = Raw;
    return e;
}

// --- TZynConstraintLimit ----------------------------------------------------

TZynConstraintLimit::TZynConstraintLimit(TZynProblem *Problem, TZynLimitType Type, const QString &Text)
    : LimitType(Type), Expression(Problem, Text)
{
    Expression.EmptyAsZero = true;
}

QString LimitOperator(TZynLimitType Type)
{
    switch (Type) {
    case zltGT: return QStringLiteral(">");
    case zltGE: return QStringLiteral(">=");
    case zltLT: return QStringLiteral("<");
    case zltLE: return QStringLiteral("<=");
    }
    // Reached only by a number outside the enumeration.
    return {};
}

// --- TZynConstraint -----------------------------------------------------------

TZynConstraint::TZynConstraint(TZynProblem *Problem)
    : Condition(Problem), RelPrime(Problem), FProblem(Problem)
{
    Condition.EmptyAsZero = true;
    RelPrime.EmptyAsZero = true;
}

TZynConstraint::~TZynConstraint() = default;

void TZynConstraint::SetProblem(TZynProblem *Problem)
{
    // Kept besides the expressions' own problem because items added later are made with it. A new
    // expression member has to be passed on here as well.
    FProblem = Problem;
    Condition.SetProblem(Problem);
    RelPrime.SetProblem(Problem);
    for (auto &l : Limits)
        l->Expression.SetProblem(Problem);
    for (auto &e : Inclusions)
        e->SetProblem(Problem);
    for (auto &e : Exclusions)
        e->SetProblem(Problem);
}

std::unique_ptr<TZynExpression> TZynConstraint::MakeItem(const QString &Text) const
{
    // Raw is read when an item is made, so it must be set before items are added or loaded;
    // changing it later leaves existing items as they are.
    return MakeConstraintExpression(FProblem, Text, Raw);
}

void TZynConstraint::AddLimit(TZynLimitType Type, const QString &Text)
{
    // Limits are made without Raw, unlike inclusions and exclusions.
    Limits.push_back(std::make_unique<TZynConstraintLimit>(FProblem, Type, Text));
}

void TZynConstraint::AddInclusion(const QString &Text)
{
    Inclusions.push_back(MakeItem(Text));
}

void TZynConstraint::AddExclusion(const QString &Text)
{
    Exclusions.push_back(MakeItem(Text));
}

bool TZynConstraint::IsEmpty() const
{
    // The condition does not count: a constraint that has only a condition restricts nothing and
    // is empty.
    return Limits.empty() && Inclusions.empty() && Exclusions.empty() && !Prime && isBlank(RelPrime.Text());
}

void TZynConstraint::LoadFromXML(const XmlNode &Element)
{
    Prime = AttrToBool(Element.attributeValue(u"prime"), false);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            reportUnknown(FProblem, n);
            continue;
        }
        if (n.nameIs("cond")) {
            Condition.SetText(n.text());
        } else if (n.nameIs("rprime")) {
            RelPrime.SetText(n.text());
        } else if (n.nameIs("limits")) {
            for (XmlNode limit = n.firstChild(); limit; limit = limit.nextSibling()) {
                if (!limit.nameIs("limit"))
                    continue;
                const XmlLocalText type = limit.attributeValue(u"type");
                const int index = AttrToIndex(type, limitWords(), -1);
                // A wrong word ends the load with an exception, and the entries read before it
                // stay in the constraint.
                if (index < 0)
                    throw TZynConstraintException(
                        QStringLiteral("Invalid type <%1> for limit constraint").arg(type.view()));
                AddLimit(TZynLimitType(index), limit.text());
            }
        } else if (n.nameIs("incl")) {
            // Entries are added to those already present, whereas a condition or "rprime" read
            // again replaces the earlier text.
            for (const QString &t : exprTexts(n))
                AddInclusion(t);
        } else if (n.nameIs("excl")) {
            for (const QString &t : exprTexts(n))
                AddExclusion(t);
        } else if (n.nameIs("cvalue")) {
            // The older form: one element per kind of entry.
            static const QStringList kinds = {QStringLiteral("cond"), QStringLiteral("eq"), QStringLiteral("ne"),
                                              QStringLiteral("lt"),   QStringLiteral("le"), QStringLiteral("gt"),
                                              QStringLiteral("ge")};
            const QString type = n.attribute(QStringLiteral("type"));
            const int kind = AttrToIndex(type, kinds, -1);
            if (kind < 0)
                throw TZynConstraintException(QStringLiteral("Invalid type <%1> for constraint").arg(type));
            for (const QString &t : exprTexts(n)) {
                // The numbers are positions in kinds, so both must change together: "lt" is 3 and
                // becomes a zltLT limit. The default stands for 6, "ge", alone, as a negative
                // number has thrown above.
                switch (kind) {
                case 0: Condition.SetText(t); break;
                case 1: AddInclusion(t); break;
                case 2: AddExclusion(t); break;
                case 3: AddLimit(zltLT, t); break;
                case 4: AddLimit(zltLE, t); break;
                case 5: AddLimit(zltGT, t); break;
                default: AddLimit(zltGE, t); break;
                }
            }
        }
    }
}

void TZynConstraint::SaveToXML(XmlNode &Element) const
{
    if (Prime)
        Element.setAttribute(QStringLiteral("prime"), QStringLiteral("1"));
    if (!isBlank(Condition.Text()))
        Element.appendElement(QStringLiteral("cond")).appendText(Condition.Text());
    if (!isBlank(RelPrime.Text()))
        Element.appendElement(QStringLiteral("rprime")).appendText(RelPrime.Text());
    // Limits that came in through the older "cvalue" form are written in this form too, so a load
    // followed by a save converts them.
    if (!Limits.empty()) {
        XmlNode limits = Element.appendElement(QStringLiteral("limits"));
        for (const auto &l : Limits) {
            XmlNode limit = limits.appendElement(QStringLiteral("limit"));
            limit.setAttribute(QStringLiteral("type"), limitWords().at(l->LimitType));
            limit.appendText(l->Expression.Text());
        }
    }
    appendItems(Element, "incl", Inclusions);
    appendItems(Element, "excl", Exclusions);
}

bool TZynConstraint::IsConditionTrue()
{
    // Has to come before the evaluation, where a blank condition would count as 0 instead of as no
    // condition.
    if (isBlank(Condition.Text()))
        return true;
    try {
        return Condition.Evaluate().ToBool();
    } catch (const TarnwellError &e) {
        const QString message = QStringLiteral("Constraint conditional error: ") + e.message();
        // The condition's tree is examined only after a failure, to separate a fault in the text
        // itself from one that may depend on the present values of the variables.
        if (ConditionCannotEvaluate())
            throw TZynConstraintAuthorError(message);
        throw TarnwellError(message);
    }
}

bool TZynConstraint::ConditionCannotEvaluate()
{
    const TZynExpr *tree;
    try {
        tree = Condition.Tree();
    } catch (const TarnwellError &) {
        return true; // a syntax error
    }
    // A free symbol in a condition has no value but its name.
    const auto unknownName = [](auto &&self, const TZynExpr *Node) -> bool {
        if (!Node)
            return false;
        // A symbolic variable without a value handler has nothing to supply its value, so one such
        // node anywhere in the tree is enough.
        if (Node->Is(TZynExprClass::SymbolicVar) && !static_cast<const TZynExprSymbolicVar *>(Node)->ValueHandler())
            return true;
        for (int i = 0; i < Node->GetChildCount(); ++i)
            if (self(self, Node->GetChild(i)))
                return true;
        return false;
    };
    // The lambda gets itself as its first argument because it cannot name itself in its own body.
    return unknownName(unknownName, tree);
}

bool TZynConstraint::IsRandom() const
{
    // Only a single inclusion without limits, prime or relative prime rule fixes the value: "=5"
    // is not random, "=[5,6]" and "=5, >0" are. Exclusions are not looked at, so "=5, <>3" is not
    // random either.
    return !(Inclusions.size() == 1 && Limits.empty() && isBlank(RelPrime.Text()) && !Prime);
}

QString TZynConstraint::GetText() const
{
    QStringList limits;
    for (const auto &l : Limits)
        limits.append(l->Operator() + l->Expression.Text());
    return constraintText(Condition.Text(), limits, itemTexts(Inclusions), itemTexts(Exclusions), Prime,
                          RelPrime.Text());
}

// --- TZynMergedConstraint -------------------------------------------------------

TZynExpression *TZynMergedConstraint::Item(TZynExpression &Source)
{
    // An expression with the wanted raw setting is used in place. Otherwise a copy is made, so
    // that the source, which belongs to its constraint, is not changed.
    if (Source.RawMathValues == FRaw)
        return &Source;
    auto copy = std::make_unique<TZynExpression>(Source.Problem(), Source.Text());
    copy->EmptyAsZero = Source.EmptyAsZero;
    copy->RawMathValues = FRaw;
    FCopies.push_back(std::move(copy));
    // The pointer stays good as FCopies grows, because the list holds pointers to the copies and
    // not the copies themselves.
    return FCopies.back().get();
}

// The order of the calls matters, since a later source wins. Merging ">0, <10" and then ">=3"
// drops only the lower bound and leaves "<10, >=3".
void TZynMergedConstraint::Merge(TZynConstraint &Source)
{
    auto isLower = [](const Limit &l) { return l.IsLower(); };
    auto isUpper = [](const Limit &l) { return l.IsUpper(); };
    // A constraint's lower bounds replace the lower bounds gathered so far,
    // its upper bounds the upper ones.
    const auto &limits = Source.Limits;
    if (std::any_of(limits.cbegin(), limits.cend(), [](const auto &l) { return l->IsLower(); }))
        std::erase_if(Limits, isLower);
    if (std::any_of(limits.cbegin(), limits.cend(), [](const auto &l) { return l->IsUpper(); }))
        std::erase_if(Limits, isUpper);
    for (const auto &l : limits)
        Limits.push_back({l->LimitType, &l->Expression});
    if (!Source.Inclusions.empty()) {
        // Inclusions are replaced as a whole: "=[1,2]" followed by "=3" leaves "=3". Exclusions
        // below add up instead, repeats included.
        Inclusions.clear();
        for (const auto &e : Source.Inclusions)
            Inclusions.push_back(Item(*e));
    }
    for (const auto &e : Source.Exclusions)
        Exclusions.push_back(Item(*e));
    // Can only be switched on; a later source without it does not take it back.
    if (Source.Prime)
        Prime = true;
    if (!isBlank(Source.RelPrime.Text()))
        RelPrime = &Source.RelPrime;
}

bool TZynMergedConstraint::IsEmpty() const
{
    return Limits.empty() && Inclusions.empty() && Exclusions.empty() && !Prime && !RelPrime;
}

QString TZynMergedConstraint::GetText() const
{
    QStringList limits;
    for (const Limit &l : Limits)
        limits.append(LimitOperator(l.LimitType) + l.Expression->Text());
    // The condition is passed as empty because a merged constraint keeps none.
    return constraintText({}, limits, itemTexts(Inclusions), itemTexts(Exclusions), Prime,
                          RelPrime ? RelPrime->Text() : QString());
}

// --- TZynInitialValues --------------------------------------------------------

TZynInitialValues::TZynInitialValues(TZynProblem *Problem)
    : FProblem(Problem)
{
}

TZynInitialValues::~TZynInitialValues() = default;

void TZynInitialValues::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    for (auto &e : FItems)
        e->SetProblem(Problem);
}

TZynExpression &TZynInitialValues::Item(int Index) const
{
    // The check turns a bad index into an exception, as operator[] on a vector does not test its
    // range.
    if (Index < 0 || Index >= Count())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *FItems[std::size_t(Index)];
}

void TZynInitialValues::Add(const QString &Text)
{
    FItems.push_back(MakeConstraintExpression(FProblem, Text));
}

void TZynInitialValues::LoadFromXML(const XmlNode &Element)
{
    // Adds to the values already held, so loading twice gives both lists in turn.
    for (const QString &t : exprTexts(Element))
        Add(t);
}

void TZynInitialValues::SaveToXML(XmlNode &Parent) const
{
    // Creates the "initvalues" element under the parent, while LoadFromXML is given the element
    // that directly holds the "expr" children.
    appendItems(Parent, "initvalues", FItems);
}

QString TZynInitialValues::GetText() const
{
    return QStringLiteral("IV[") + itemTexts(FItems).join(QLatin1Char(',')) + QLatin1Char(']');
}

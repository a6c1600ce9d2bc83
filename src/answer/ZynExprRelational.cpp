/*
 * Evaluates a comparison by bringing both sides into a common form and then applying the operator.
 * An equation read for equivalence leaves first, as a difference; then equality between a typed
 * number and a numeric value is tried; what remains is fetched as field texts or as values,
 * escaped, upper-cased if one side is pure text, and stripped of one-item lists. Equality and list
 * matching share one equality routine, steered by the field kind of the left side. The remaining
 * methods treat the node as a tree with two children, left at index 0 and right at index 1.
 */
#include "answer/ZynExprRelational.h"

#include "answer/ProblemContext.h"
#include "answer/ZynEvaluator.h"
#include "utils/KivStrUtils.h"

#include <charconv>
#include <cmath>

TZynExprRelational::TZynExprRelational(ProblemContext *Problem, bool Equivalence, TZynExprPtr Left,
                                       TZynExprPtr Right, uint8_t Op)
    : TZynExpr(TZynExprClass::Relational), FProblem(Problem), FEquivalence(Equivalence), FLeft(std::move(Left)), FRight(std::move(Right)), FOp(Op)
{
}

QString TZynExprRelational::OperatorName(uint8_t Op)
{
    static const char *const names[] = {"GT", "GE", "LT", "LE", "EQ", "NE", "CONTAINS", "ONLY"};
    // The code indexes the table directly, so the names must stand in the order of the enum; a
    // code above opOnly gives an empty string.
    return Op <= opOnly ? QLatin1String(names[Op]) : QString();
}

QString TZynExprRelational::OperatorText(uint8_t Op)
{
    static const char *const texts[] = {">", ">=", "<", "<=", "=", "<>", " CONTAINS ", " ONLY "};
    // The two word operators carry their own spaces because GetMarkup joins the sides without
    // adding any.
    return Op <= opOnly ? QLatin1String(texts[Op]) : QString();
}

// ---------------------------------------------------------------------------
// Evaluation

namespace {

// Every string, also inside arrays, as escaped markup text, so that two
// spellings of the same characters compare equal.
Variant escapeStrings(const Variant &V)
{
    if (V.isString())
        return EscapeMarkupText(V.stringValue());
    if (!V.isArray())
        return V;
    VariantArray items;
    items.reserve(V.AsArray().size());
    for (const Variant &e : V.AsArray())
        items.push_back(escapeStrings(e));
    return Variant::FromArray(std::move(items));
}

// A string, or an array whose items all consist only of strings (an empty
// array counts).
bool onlyStrings(const Variant &V)
{
    if (V.isString())
        return true;
    if (!V.isArray())
        return false;
    for (const Variant &e : V.AsArray())
        if (!onlyStrings(e))
            return false;
    return true;
}

// Every value, also inside arrays, as upper-case text; a value without a
// text form stays as it is.
Variant upperText(const Variant &V)
{
    if (V.isArray()) {
        VariantArray items;
        items.reserve(V.AsArray().size());
        for (const Variant &e : V.AsArray())
            items.push_back(upperText(e));
        return Variant::FromArray(std::move(items));
    }
    try {
        return V.ToString().toUpper();
    } catch (const TarnwellError &) {
        return V;
    }
}

Variant unwrapSingle(const Variant &V)
{
    // Just one level is removed: {{5}} becomes {5}, and an empty or longer list stays a list.
    if (V.isArray() && V.AsArray().size() == 1)
        return V.AsArray().front();
    return V;
}

// The number a text spells out in plain decimal notation ("50", " -0.5 ",
// "1e3"), if it is nothing else.
bool plainNumber(const QString &Text, double &X)
{
    // Trimming is needed because from_chars does not skip leading blanks.
    const QByteArray bytes = Text.trimmed().toLatin1();
    if (bytes.isEmpty() || bytes.size() > 64)
        return false;
    const char *first = bytes.constData(), *last = first + bytes.size();
    const auto [end, ec] = std::from_chars(first, last, X);
    // Requiring the end to be reached rejects "50%", and the finite test rejects "inf" and "nan",
    // which from_chars accepts. X may already have been written when the answer is false ("50%"
    // stores 50), so use it only after true.
    return ec == std::errc() && end == last && std::isfinite(X);
}

} // namespace

bool TZynExprRelational::NumericFieldEquality(bool &Equal) const
{
    // A text answer field compared with a number: what the student typed is
    // text, the other side a value. When the text is a plain number, the two
    // are compared as numbers (and, as before, as texts), whichever side the
    // field stands on; the written form of the other side ("1000/20") would
    // otherwise be compared with the typed text on one side only.
    const uint8_t left = FLeft->GetFieldKind();
    const uint8_t right = FRight->GetFieldKind();
    // Going on requires exactly one side of kind 1 and the other of kind 0; two text fields, or a
    // field of a higher kind, are left to the general path.
    if ((left == 1) == (right == 1) || left > 1 || right > 1)
        return false;
    const TZynExpr *field = left == 1 ? FLeft.get() : FRight.get();
    const TZynExpr *other = left == 1 ? FRight.get() : FLeft.get();
    const Variant text = field->GetValueText();
    double typed = 0;
    if (!text.isString() || !plainNumber(text.stringValue(), typed))
        return false;
    Variant value;
    try {
        value = unwrapSingle(other->Evaluate());
    } catch (const TarnwellError &) {
        // A failure here merely declines the shortcut; Evaluate then takes its general path, where
        // an error can still surface.
        return false;
    }
    const Variant::Type type = value.type();
    // Texts, Booleans and lists that did not unwrap to a number are declined too.
    if (type != Variant::Type::Integer && type != Variant::Type::Double && type != Variant::Type::ZynData)
        return false;
    // A typed "1e3" matches 1000 through the numeric comparison, whatever the written forms look
    // like. Either match is enough.
    Equal = VarEquals(Variant(typed), value)
            || value.ToString().compare(text.stringValue().trimmed(), Qt::CaseInsensitive) == 0;
    // True means that the comparison is decided, not that the sides are equal; the outcome is in
    // Equal.
    return true;
}

bool TZynExprRelational::Equal(const Variant &A, const Variant &B, uint8_t K) const
{
    // Kind 0 compares values and kind 1 compares texts without regard to case; the other kinds run
    // an answer check.
    switch (K) {
    case 0: return VarEquals(A, B);
    case 1: return A.ToString().compare(B.ToString(), Qt::CaseInsensitive) == 0;
    default:
        // An answer field of any other rule: a full answer check of the
        // left text as the response against the right text as the answer.
        try {
            TZynEvaluator evaluator(FProblem);
            evaluator.Rule = arAnyForm;
            evaluator.OrderedPairs = true;
            evaluator.Response = A.ToString();
            evaluator.AddAnswer(B.ToString());
            return evaluator.Check() == TZynEvaluator::resCorrect;
        } catch (const std::exception &e) {
            if (FProblem) {
                FProblem->DebugLog(QStringLiteral("Error in equals:") + ExceptionMessage(e));
            }
            // A check that throws counts as unequal, so NE yields true for it. The problem may be
            // null, in which case nothing is logged.
            return false;
        }
    }
}

bool TZynExprRelational::MatchLists(const Variant &L, const Variant &R, uint8_t K) const
{
    if (!L.isArray() || !R.isArray())
        throw TarnwellError(FOp == opOnly ? QStringLiteral("Need a list on each side of an ONLY operator.")
                                           : QStringLiteral("Need a list on each side of a CONTAINS operator."));
    // Each left item is used at most once.
    std::vector<QString> pool;
    pool.reserve(L.AsArray().size());
    for (const Variant &e : L.AsArray())
        pool.push_back(e.ToString());
    // Each right item takes the first left item equal to it. With {A, B, B} on the left and {B, B}
    // on the right, both B are used up and A remains: CONTAINS is true, ONLY is false. With {A, A}
    // on the right, the second A finds nothing and both are false.
    for (const Variant &item : R.AsArray()) {
        auto it = pool.begin();
        for (; it != pool.end(); ++it)
            if (Equal(Variant(*it), item, K))
                break;
        if (it == pool.end())
            return false;
        // Without this removal one left item could satisfy several equal right items.
        pool.erase(it);
    }
    return FOp == opContains || pool.empty();
}

Variant TZynExprRelational::Evaluate() const
{
    // The sides must still be plain values for the subtraction, so this precedes all text
    // preparation. For 2+3=4 the result is 1, and sides of equal value give 0.
    if (FEquivalence && FOp == opEQ)
        return VarSimplify(VarBinaryOp(FLeft->Evaluate(), FRight->Evaluate(), VariantOp::Subtract));

    bool equal = false;
    if ((FOp == opEQ || FOp == opNE) && NumericFieldEquality(equal))
        return FOp == opEQ ? equal : !equal;

    uint8_t k = 0;
    Variant l, r;
    // The kind is read from the left side, and just for these four operators. For the order
    // relations k stays 0 and both sides are evaluated, even if one is a field.
    if ((FOp == opEQ || FOp == opNE || FOp == opContains || FOp == opOnly)
        && (k = FLeft->GetFieldKind()) != 0) {
        l = FLeft->GetValueText();
        r = FRight->GetValueText();
    } else {
        l = FLeft->Evaluate();
        r = FRight->Evaluate();
    }
    l = escapeStrings(l);
    r = escapeStrings(r);
    // One side of pure text is enough to turn both into text, so that a string can meet a number.
    // An empty list counts as pure text here.
    if (onlyStrings(l) || onlyStrings(r)) {
        l = upperText(l);
        r = upperText(r);
    }
    // The list operators must keep their one-item lists, since MatchLists raises an error for a
    // side that is no list.
    if (FOp != opContains && FOp != opOnly) {
        l = unwrapSingle(l);
        r = unwrapSingle(r);
    }
    switch (FOp) {
    case opGT: return VarCompare(l, r, VariantRel::GT);
    case opGE: return VarCompare(l, r, VariantRel::GE);
    case opLT: return VarCompare(l, r, VariantRel::LT);
    case opLE: return VarCompare(l, r, VariantRel::LE);
    case opEQ: return Equal(l, r, k);
    case opNE: return !Equal(l, r, k);
    case opContains:
    case opOnly: return MatchLists(l, r, k);
    default: throw TarnwellError(QStringLiteral("invalid relational operation"));
    }
}

// ---------------------------------------------------------------------------
// Tree

QString TZynExprRelational::GetTreeText() const
{
    return OperatorName(FOp) + QLatin1Char('[') + FLeft->GetTreeText() + QLatin1Char(',')
           + FRight->GetTreeText() + QLatin1Char(']');
}

int TZynExprRelational::GetChildCount() const
{
    return 2;
}

TZynExpr *TZynExprRelational::GetChild(int Index) const
{
    if (Index == 0)
        return FLeft.get();
    if (Index == 1)
        return FRight.get();
    // This call must not return, as no value follows it.
    RaiseIndexOutOfBounds();
}

void TZynExprRelational::SetChild(int Index, TZynExprPtr Child)
{
    if (Index == 0)
        FLeft = std::move(Child);
    else if (Index == 1)
        FRight = std::move(Child);
    else
        RaiseIndexOutOfBounds();
}

bool TZynExprRelational::IsEquation() const
{
    return FEquivalence && FOp == opEQ;
}

bool TZynExprRelational::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::Relational))
        return false;
    const auto *o = static_cast<const TZynExprRelational *>(Other);
    // The sides are compared in place, so a=b does not equal b=a, and the equivalence flag is not
    // looked at.
    return o->FOp == FOp && o->FLeft->Equals(FLeft.get()) && o->FRight->Equals(FRight.get());
}

bool TZynExprRelational::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::Relational))
        return false;
    auto *o = static_cast<TZynExprRelational *>(Other);
    return o->FOp == FOp && o->FLeft->IsSimilar(FLeft.get(), MatchConstants)
           && o->FRight->IsSimilar(FRight.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprRelational::Clone() const
{
    // With the flag off, the copy of an equation evaluates to a Boolean instead of a difference,
    // and IsEquation answers false for it.
    return std::make_unique<TZynExprRelational>(FProblem, false, FLeft->Clone(), FRight->Clone(), FOp);
}

std::unique_ptr<TZynExpr> TZynExprRelational::Canonicalize() const
{
    // Each side is made canonical by itself; nothing moves across the operator.
    return std::make_unique<TZynExprRelational>(FProblem, false, FLeft->Canonicalize(), FRight->Canonicalize(),
                                                FOp);
}

QString TZynExprRelational::GetMarkup(bool KeepRefs) const
{
    return FLeft->GetMarkup(KeepRefs) + OperatorText(FOp) + FRight->GetMarkup(KeepRefs);
}

/*
 * Evaluates, compares, folds and writes out tree nodes that join two operands with one operator
 * code. Evaluation runs left operand, right operand, then Apply, either once for two scalars or
 * per element when an array takes part, and a failure record passed down the tree stops the work
 * early. Folding builds a new tree and leaves this one as it was. Markup is written recursively:
 * each operator decides from the class of its operands, and sometimes from the text they produced,
 * whether parentheses are needed, and products go through a table of factor kinds. The operands
 * are owned by the node and are dereferenced without a null check.
 */
#include "answer/ZynExprBinary.h"

#include "answer/ProblemContext.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprUnary.h"
#include "answer/ZynTrialContext.h"
#include "answer/ZynVariantType.h"
#include "platform/FloatChecks.h"
#include "utils/KivMath.h"

#include <cmath>

QString TZynExprBinary::OperatorName(uint8_t Op)
{
    // The position in this table is the operator code, so the order must follow the enum in the
    // header. A code above opAnd yields a null string instead of reading past the end.
    static const char *const names[] = {"Add", "Subtract", "Multiply", "Divide", "Power",
                                        "Mod", "Nroot", "Or", "And"};
    return Op <= opAnd ? QLatin1String(names[Op]) : QString();
}

bool TZynExprBinary::IsBinaryOp(const TZynExpr *Node, uint8_t Op)
{
    // The class test has to come before the cast, because FOp exists only in binary nodes. A null
    // node simply answers false.
    return Node && Node->Is(TZynExprClass::Binary) && static_cast<const TZynExprBinary *>(Node)->FOp == Op;
}

// ---------------------------------------------------------------------------
// Evaluation

Variant TZynExprBinary::Apply(const Variant &L, const Variant &R, VariantCastFailure &Failure) const
{
    switch (FOp) {
    case opAdd: return VarBinaryOp(L, R, VariantOp::Add, Failure);
    case opSubtract: return VarBinaryOp(L, R, VariantOp::Subtract, Failure);
    case opMultiply: return VarBinaryOp(L, R, VariantOp::Multiply, Failure);
    case opDivide: return VarBinaryOp(L, R, VariantOp::Divide, Failure);
    // Power and root go through VarComplexPower, which is not given Failure, so this call cannot
    // report trouble through that record as the other operators do.
    case opPower: return VarComplexPower(L, R);
    case opMod: return VarBinaryOp(L, R, VariantOp::Modulus, Failure);
    // The root is a power with the reciprocal index: radicand 8 and index 3 become 8 ^ (1/3).
    case opNroot: return VarComplexPower(L, VarBinaryOp(Variant(1), R, VariantOp::Divide));
    case opOr: return VarBinaryOp(L, R, VariantOp::Or, Failure);
    case opAnd: return VarBinaryOp(L, R, VariantOp::And, Failure);
    default: throw InvalidOpError(QStringLiteral("invalid floating point operation"));
    }
}

Variant TZynExprBinary::Evaluate() const
{
    VariantCastFailure failure;
    // The class-qualified call bypasses virtual dispatch. Evaluate and TryEvaluate thus share one
    // computation and differ just in how a failure reaches the caller.
    Variant v = TZynExprBinary::TryEvaluate(failure);
    return ValueOrRaise(std::move(v), failure);
}

Variant TZynExprBinary::TryEvaluate(VariantCastFailure &Failure) const
{
    // Left is evaluated before right, and a failure on the left returns at once. The record then
    // describes the first operand that failed, and the right one is not evaluated.
    const Variant L = FLeft->TryEvaluate(Failure);
    if (Failure.Failed)
        return Variant();
    const Variant R = FRight->TryEvaluate(Failure);
    if (Failure.Failed)
        return Variant();
    if (!L.isArray() && !R.isArray()) {
        // The power check must see the operands before Apply computes the result. A root is
        // checked as the power it will become, so index 3 is passed as exponent 1/3; the tests
        // before it keep the reciprocal away from complex, non-numeric and zero indexes.
        if (FOp == opPower)
            TZynTrialContext::CheckRealPower(*this, L, R);
        else if (FOp == opNroot && !R.isComplex() && R.isNumeric() && R.ToDouble() != 0)
            TZynTrialContext::CheckRealPower(*this, L, Variant(1 / R.ToDouble()));
        Variant v = Apply(L, R, Failure);
        return Failure.Failed ? Variant() : VarSimplify(std::move(v));
    }

    // Element by element; the shorter array is padded with 0 and a scalar
    // applies to every element.
    const int hL = L.isArray() ? L.ArrayHigh() : -1;
    // A scalar gets -1 as its high index, so n is the last index of the longer array. For [1,2,3]
    // + [10,20], hL is 2, hR is 1 and n is 2, which gives [11,22,3].
    const int hR = R.isArray() ? R.ArrayHigh() : -1;
    const int n = std::max(hL, hR);
    const Variant zero(0);
    VariantArray result;
    result.reserve(size_t(n + 1));
    for (int i = 0; i <= n; ++i) {
        const Variant &a = !L.isArray() ? L : (i <= hL ? L.AsArray()[i] : zero);
        const Variant &b = !R.isArray() ? R : (i <= hR ? R.AsArray()[i] : zero);
        Variant v = Apply(a, b, Failure);
        // One failing element discards the whole array; no partial result is returned.
        if (Failure.Failed)
            return Variant();
        result.push_back(VarSimplify(std::move(v)));
    }
    return Variant::FromArray(std::move(result));
}

QString TZynExprBinary::GetTreeText() const
{
    return OperatorName(FOp) + QLatin1Char('[') + FLeft->GetTreeText() + QLatin1Char(',')
           + FRight->GetTreeText() + QLatin1Char(']');
}

// ---------------------------------------------------------------------------
// Children and form questions

int TZynExprBinary::GetChildCount() const
{
    return 2;
}

// The returned pointer stays owned by this node and becomes invalid once SetChild replaces that
// operand.
TZynExpr *TZynExprBinary::GetChild(int Index) const
{
    if (Index == 0)
        return FLeft.get();
    if (Index == 1)
        return FRight.get();
    RaiseIndexOutOfBounds();
}

// Assigning the new operand destroys the old subtree. Child should not be null, since the other
// methods use both operands unchecked.
void TZynExprBinary::SetChild(int Index, TZynExprPtr Child)
{
    if (Index == 0)
        FLeft = std::move(Child);
    else if (Index == 1)
        FRight = std::move(Child);
    else
        RaiseIndexOutOfBounds();
}

bool TZynExprBinary::IsConstant() const
{
    return FLeft->IsConstant() && FRight->IsConstant();
}

bool TZynExprBinary::HasDigitGrouping() const
{
    return FLeft->HasDigitGrouping() && FRight->HasDigitGrouping();
}

bool TZynExprBinary::IsSimpleFraction() const
{
    return FOp == opDivide && FLeft->IsSimpleTerm() && FRight->IsSimpleTerm();
}

bool TZynExprBinary::IsIntegerFraction() const
{
    return FOp == opDivide && FLeft->IsInteger() && FRight->IsInteger();
}

bool TZynExprBinary::IsReducedFraction() const
{
    // The integer test comes first, so the operands are evaluated only when both are integers. 3/4
    // has gcd 1 and counts as reduced, while 2/4 has gcd 2 and does not.
    return IsIntegerFraction()
           && Gcd(FLeft->Evaluate().ToDouble(), FRight->Evaluate().ToDouble()) == 1;
}

bool TZynExprBinary::IsProductOfNumbers() const
{
    return FOp == opMultiply && FLeft->IsNumber() && FRight->IsNumber();
}

bool TZynExprBinary::IsSimpleTerm() const
{
    // Tells the markup code that the node can stand without parentheses. Powers and quotients are
    // grouped by their own markup, sums and products are not.
    return FOp == opPower || FOp == opDivide;
}

bool TZynExprBinary::IsEquation() const
{
    return FLeft->IsEquation() || FRight->IsEquation();
}

const TZynExpr *TZynExprBinary::FindDivision() const
{
    // The search looks at this node first, then left, then right, so it returns the outermost
    // division and, among equals, the leftmost. In 1/2 + 3/4 that is 1/2; null means there is
    // none.
    if (FOp == opDivide)
        return this;
    if (const TZynExpr *d = FLeft->FindDivision())
        return d;
    return FRight->FindDivision();
}

const TZynExpr *TZynExprBinary::FindOrderedPair() const
{
    if (const TZynExpr *p = FLeft->FindOrderedPair())
        return p;
    return FRight->FindOrderedPair();
}

bool TZynExprBinary::Equals(const TZynExpr *Other) const
{
    // Operands are compared in their written order, so 2+3 does not equal 3+2. The operator text
    // and the function notation flag play no part.
    if (!Other)
        return false;
    if (Other->Is(TZynExprClass::Binary)) {
        const auto *o = static_cast<const TZynExprBinary *>(Other);
        return o->FOp == FOp && o->FLeft->Equals(FLeft.get()) && o->FRight->Equals(FRight.get());
    }
    // DIVX(a, b) may equal a fraction a/b; the function decides.
    if (FOp == opDivide && Other->Is(TZynExprClass::Function))
        return Other->Equals(this);
    return false;
}

std::unique_ptr<TZynExpr> TZynExprBinary::Clone() const
{
    // The concrete type is kept in a local because the operator text is not a constructor argument
    // and has to be set afterwards.
    auto copy = std::make_unique<TZynExprBinary>(FOp, FLeft->Clone(), FRight->Clone());
    copy->FOpText = FOpText;
    return copy;
}

// ---------------------------------------------------------------------------
// Folding numbers

namespace {

// A computed number as a literal: a formatted number shown with Format when
// one is given, else a plain double.
TZynExprPtr numberLiteral(const ProblemContext *Problem, const QString &Format, double X)
{
    // A format of blanks counts as no format. With a format, the literal receives both the
    // formatted text and the number X.
    if (!Format.trimmed().isEmpty())
        return std::make_unique<TZynExprLiteral>(VarZynDataCreate(FormatNumberFor(Problem, Format, X), X));
    return std::make_unique<TZynExprLiteral>(X);
}

TZynExprPtr signedNumber(const ProblemContext *Problem, const QString &Format, double V)
{
    // The literal holds the magnitude and a negate node holds the sign, so -3 becomes the negation
    // of 3. Zero gets no sign.
    TZynExprPtr n = numberLiteral(Problem, Format, std::fabs(V));
    if (V < 0)
        return std::make_unique<TZynExprUnary>(TZynExprUnary::opNegate, std::move(n));
    return n;
}

} // namespace

std::unique_ptr<TZynExpr> TZynExprBinary::FoldNumbers(const ProblemContext *Problem, const QString &Format) const
{
    // The folded copies decide whether both sides are numbers, but the arithmetic below evaluates
    // the original operands, so text formatting of an inner result does not enter the sum. Codes
    // above opPower (mod, root, or, and) skip the arithmetic and are rebuilt over the folded
    // operands.
    TZynExprPtr fl = FLeft->FoldNumbers(Problem, Format);
    TZynExprPtr fr = FRight->FoldNumbers(Problem, Format);
    if (FOp <= opPower && fl->IsNumber() && fr->IsNumber()) {
        double a = FLeft->Evaluate().ToDouble();
        double b = FRight->Evaluate().ToDouble();
        switch (FOp) {
        case opAdd: return signedNumber(Problem, Format, CheckFloatResult(a + b, a, b));
        case opSubtract: return signedNumber(Problem, Format, CheckFloatResult(a - b, a, b));
        case opMultiply: return signedNumber(Problem, Format, CheckFloatResult(a * b, a, b));
        case opPower: return signedNumber(Problem, Format, CheckFloatResult(std::pow(a, b), a, b));
        default: break;
        }
        // Divide: the fraction in lowest terms, or the quotient when the
        // operands are not both integers.
        const int32_t g = Gcd(a, b);
        // The sign has to be read before both operands are made absolute. Two negative operands
        // give a positive product, so their signs cancel.
        const bool negative = a * b < 0;
        a = std::fabs(a);
        b = std::fabs(b);
        TZynExprPtr result;
        // A zero gcd must be handled first because both other branches divide by it.
        if (g == 0)
            result = numberLiteral(Problem, Format, CheckedDivide(a, b));
        else if (std::fabs(b / g - 1) <= 1e-6)
            result = numberLiteral(Problem, Format, a / g);
        else
            result = std::make_unique<TZynExprBinary>(opDivide, numberLiteral(Problem, Format, a / g),
                                                      numberLiteral(Problem, Format, b / g));
        // The sign goes around the finished result, so a negative fraction is the negation of a
        // positive one and not a fraction with a negative numerator.
        if (negative)
            return std::make_unique<TZynExprUnary>(TZynExprUnary::opNegate, std::move(result));
        return result;
    }
    return std::make_unique<TZynExprBinary>(FOp, std::move(fl), std::move(fr));
}

// ---------------------------------------------------------------------------
// Markup

namespace {

QString parens(const QString &S)
{
    return QLatin1Char('(') + S + QLatin1Char(')');
}

bool isSum(const TZynExpr *Node)
{
    return TZynExprBinary::IsBinaryOp(Node, TZynExprBinary::opAdd)
           || TZynExprBinary::IsBinaryOp(Node, TZynExprBinary::opSubtract);
}

// The markup of a fraction's part: a parenthesised node without its
// parentheses.
QString fractionPart(const TZynExpr *Node, bool KeepRefs)
{
    // The bar or the radical already groups its content, so one level of written parentheses is
    // dropped. Deeper ones stay.
    if (Node->Is(TZynExprClass::Paren))
        return Node->GetChild(0)->GetMarkup(KeepRefs);
    return Node->GetMarkup(KeepRefs);
}

// The kind of a factor for the product rules.
int factorKind(const TZynExpr *Node)
{
    // The result indexes the rows and columns of kExplicitOperator: 0 is a unary node, 1 a number,
    // 2 a variable or named constant, 3 a quotient, 4 a power, 5 a product, 6 a function call and
    // 7 the rest. A new kind needs a new row and column there.
    if (!Node)
        return 7;
    switch (Node->ExprClass()) {
    case TZynExprClass::Unary:
        return 0;
    case TZynExprClass::Literal:
        return static_cast<const TZynExprLiteral *>(Node)->IsNamedConstant() ? 2 : 1;
    case TZynExprClass::SymbolicVar:
        return 2;
    case TZynExprClass::Function:
        // A factorial is written after its argument, so it is grouped with the numbers and not
        // with the calls that take what follows as an argument.
        return static_cast<const TZynExprFunction *>(Node)->Kind() == TZynExprFunction::fnFact ? 1 : 6;
    case TZynExprClass::Binary:
        switch (static_cast<const TZynExprBinary *>(Node)->Op()) {
        case TZynExprBinary::opDivide: return 3;
        case TZynExprBinary::opPower: return 4;
        case TZynExprBinary::opMultiply: return 5;
        default: return 7;
        }
    default:
        return 7;
    }
}

// Row: the left factor's kind, column: the right's; 1 writes the operator,
// 0 writes the factors side by side.
constexpr uint8_t kExplicitOperator[8][8] = {
    {1, 1, 0, 0, 1, 0, 0, 1},
    {1, 1, 0, 1, 1, 1, 0, 1},
    {1, 1, 0, 0, 1, 0, 0, 1},
    {1, 1, 0, 1, 1, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 0, 1},
    {1, 1, 0, 1, 1, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1},
};

} // namespace

QString TZynExprBinary::ProductMarkup(const TZynExpr *L, const TZynExpr *R, const QString &Ls,
                                      const QString &Rs) const
{
    // A sum as a factor needs parentheses. A literal to the right of a sum gets them too, so a+b
    // times 2 is written (a+b)(2).
    bool pL = isSum(L);
    const bool pR = isSum(R) || (pL && R->Is(TZynExprClass::Literal));
    const int kL = factorKind(L);
    int kR = factorKind(R);

    // A left factor that ends in a function call would swallow a
    // parenthesised right factor as its argument.
    const TZynExpr *leaf = L;
    // Walks down the right operands to the node whose markup comes last. For a left factor 2*sin x
    // that is the call, and a right factor starting with a parenthesis then puts the left one in
    // parentheses.
    while (leaf->Is(TZynExprClass::Binary))
        leaf = static_cast<const TZynExprBinary *>(leaf)->Right();
    if (factorKind(leaf) == 6 && Rs.startsWith(QLatin1Char('(')))
        pL = true;

    // A power or product begins with its own left operand, which is what touches the left factor.
    // So 2 times x^2 is judged as number and variable and is written side by side, while 2 times
    // 3^2 is judged as two numbers and keeps the operator. The look goes one level down, so kind 5
    // can remain for nested products.
    if (kR == 4 || kR == 5)
        kR = factorKind(static_cast<const TZynExprBinary *>(R)->Left());

    bool explicitOp;
    // The tests run from parentheses to table: a parenthesised factor mostly separates the two
    // sides by itself, and the table is asked only when none of these cases applies. Rs is still
    // the bare markup here, so its leading parenthesis comes from the factor itself and not from
    // pR.
    if (pL && pR)
        explicitOp = false;
    else if (pL && (R->IsSimpleTerm() || kR == 5))
        explicitOp = false;
    else if (pR && ((L->IsSimpleTerm() && kL != 6) || kL == 0 || kL == 5))
        explicitOp = false;
    else if (Rs.startsWith(QLatin1Char('(')))
        explicitOp = false;
    else
        explicitOp = kExplicitOperator[kL][kR] != 0;

    QString s = pL ? parens(Ls) : Ls;
    if (explicitOp || !FOpText.isEmpty())
        s += FOpText.isEmpty() ? QStringLiteral("*") : FOpText;
    s += pR ? parens(Rs) : Rs;
    return s;
}

QString TZynExprBinary::GetMarkup(bool KeepRefs) const
{
    // A REDUCE operand shows its folded form.
    const TZynExprPtr leftStandIn = FLeft->GetMarkupStandIn();
    const TZynExprPtr rightStandIn = FRight->GetMarkupStandIn();
    const TZynExpr *L = leftStandIn ? leftStandIn.get() : FLeft.get();
    const TZynExpr *R = rightStandIn ? rightStandIn.get() : FRight.get();

    switch (FOp) {
    case opAdd: {
        const QString l = L->GetMarkup(KeepRefs);
        QString r = R->GetMarkup(KeepRefs);
        // The test is on the text, so it catches any right side that begins with a minus, whatever
        // its node class: a+(-b).
        if (r.startsWith(QLatin1Char('-')))
            r = parens(r);
        return l + QLatin1Char('+') + r;
    }
    case opSubtract: {
        const QString l = L->GetMarkup(KeepRefs);
        QString r = R->GetMarkup(KeepRefs);
        // A sum on the right must be grouped, since a-(b+c) differs from a-b+c. The left side
        // reads correctly without parentheses.
        if (isSum(R) || r.startsWith(QLatin1Char('-')))
            r = parens(r);
        return l + QLatin1Char('-') + r;
    }
    case opMultiply:
        return ProductMarkup(L, R, L->GetMarkup(KeepRefs), R->GetMarkup(KeepRefs));
    case opDivide: {
        // A negated part gives up its minus, which moves in front of the fraction. With one
        // negated part -1/2 becomes -@DIV{1;2}; with two the signs cancel and none is written.
        const bool lu = L->Is(TZynExprClass::Unary);
        const bool ru = R->Is(TZynExprClass::Unary);
        const TZynExpr *num = lu ? L->GetChild(0) : L;
        const TZynExpr *den = ru ? R->GetChild(0) : R;
        const QString body = QLatin1String("@DIV{") + fractionPart(num, KeepRefs) + QLatin1Char(';')
                             + fractionPart(den, KeepRefs) + QLatin1Char('}');
        return lu != ru ? QLatin1Char('-') + body : body;
    }
    case opPower: {
        const QString r = R->GetMarkup(KeepRefs);
        // Function notation puts the exponent between name and argument, so the call is written
        // from its parts instead of through its own GetMarkup. The flag has no effect when the
        // base is not a function.
        if (FFunctionPower && L->Is(TZynExprClass::Function)) {
            const auto *f = static_cast<const TZynExprFunction *>(L);
            return f->GetName() + QLatin1String("@SUP{") + r + QLatin1Char('}') + f->GetArgumentMarkup(KeepRefs);
        }
        QString l = L->GetMarkup(KeepRefs);
        // A function counts as a simple term but still needs parentheses as a base, or the
        // exponent would read as part of its argument: (sin x)@SUP{2}.
        if (!L->IsSimpleTerm() || L->Is(TZynExprClass::Function))
            l = parens(l);
        return l + QLatin1String("@SUP{") + r + QLatin1Char('}');
    }
    case opMod: {
        QString l = L->GetMarkup(KeepRefs);
        QString r = R->GetMarkup(KeepRefs);
        // Sums are grouped because mod would otherwise seem to apply just to the term next to it.
        if (isSum(L))
            l = parens(l);
        if (isSum(R))
            r = parens(r);
        return l + QLatin1String(" mod ") + r;
    }
    case opNroot:
        return QLatin1String("@RT{") + fractionPart(L, KeepRefs) + QLatin1Char(';') + fractionPart(R, KeepRefs)
               + QLatin1Char('}');
    case opOr:
        return L->GetMarkup(KeepRefs) + QLatin1String(" or ") + R->GetMarkup(KeepRefs);
    case opAnd: {
        QString l = L->GetMarkup(KeepRefs);
        QString r = R->GetMarkup(KeepRefs);
        // And binds tighter than or, so an or operand is grouped: (a or b) and c. The reverse case
        // above needs no parentheses.
        if (IsBinaryOp(L, opOr))
            l = parens(l);
        if (IsBinaryOp(R, opOr))
            r = parens(r);
        return l + QLatin1String(" and ") + r;
    }
    default:
        throw InvalidOpError(QStringLiteral("invalid floating point operation"));
    }
}

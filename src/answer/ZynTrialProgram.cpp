#include "answer/ZynTrialProgram.h"

#include "answer/ZynEvaluator.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprRelational.h"
#include "answer/ZynExprSymbolicVar.h"
#include "answer/ZynExprUnary.h"

#include <cmath>

namespace {

// Integers beyond this are no longer exact in a double.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53

// A^N for a whole N by repeated squaring: within a few units in the last
// place of pow, which the tolerant comparison of values does not see, and
// many times faster for the squares and cubes of typical answers.
double wholePower(double A, uint64_t N, bool Negative)
{
    uint64_t n = N;
    double result = 1, base = A;
    while (n) {
        if (n & 1)
            result *= base;
        n >>= 1;
        if (n)
            base *= base;
    }
    return Negative ? 1 / result : result;
}

double wholePower(double A, double N)
{
    return wholePower(A, uint64_t(std::fabs(N)), N < 0);
}

// A^B in real numbers; false where the value is not real (a complex power
// of a negative base, zero to a power that is not positive).
bool RealPower(double A, double B, double &R)
{
    if (B == 0) {
        R = 1;
    } else if (A == 0) {
        if (!(B > 0))
            return false;
        R = 0;
    } else if (B == std::trunc(B) && std::fabs(B) <= 64) {
        R = wholePower(A, B);
    } else if (A > 0) {
        R = std::pow(A, B);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool TZynTrialProgram::Compile(const TZynExpr *Tree, const std::vector<TZynEvalSymVar> &Symbols)
{
    FSize = 0;
    FUnits = 0;
    FStack = 0;
    FMaxStack = 0;
    bool integral = false;
    if (!Emit(Tree, Symbols, integral, 0) || FMaxStack > kMaxStack) {
        FSize = 0;
        return false;
    }
    return true;
}

bool TZynTrialProgram::Append(Instr I)
{
    if (FUnits == kMaxCode)
        return false;
    ++FUnits;
    FCode[FSize++] = I;
    return true;
}

bool TZynTrialProgram::AppendBinary(Op Code, int Right)
{
    if (FUnits == kMaxCode)
        return false;
    ++FUnits;
    // A right operand that is one push goes into the operation.
    Instr &last = FCode[FSize - 1];
    if (FSize - Right == 1 && (last.Code == Op::Const || last.Code == Op::Symbol)) {
        // A whole exponent goes in as a count of multiplications: the path
        // of RealPower such a power takes, without its tests.
        if (Code == Op::Pow && last.Code == Op::Const && last.Value != 0 && last.Value == std::trunc(last.Value)
            && std::fabs(last.Value) <= 64) {
            last = {Op::PowWhole, Operand::Const, int(last.Value), last.Value};
            return true;
        }
        last = {Code, last.Code == Op::Const ? Operand::Const : Operand::Symbol, last.Symbol, last.Value};
        return true;
    }
    FCode[FSize++] = {Code, Operand::Stack, 0, 0};
    return true;
}

bool TZynTrialProgram::Emit(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols, bool &Integral, int Depth)
{
    // Deep trees are left to the nodes; the program is for typical answers.
    if (Depth > 64)
        return false;
    const auto push = [this](Instr I) {
        FMaxStack = std::max(FMaxStack, ++FStack);
        return Append(I);
    };
    const TZynExprClass kind = Node->ExprClass();
    switch (kind) {
    case TZynExprClass::Literal: {
        const Variant &v = static_cast<const TZynExprLiteral *>(Node)->Value();
        double x = 0;
        switch (v.type()) {
        case Variant::Type::Integer:
            if (std::fabs(double(v.intValue())) > kExactIntegers)
                return false;
            x = double(v.intValue());
            Integral = true;
            break;
        case Variant::Type::Double: x = v.doubleValue(); Integral = false; break;
        case Variant::Type::ZynData: x = v.zynData().Number; Integral = false; break;
        default: return false;
        }
        if (!std::isfinite(x))
            return false;
        return push({Op::Const, Operand::Stack, 0, x});
    }
    case TZynExprClass::SymbolicVar: {
        const auto *s = static_cast<const TZynExprSymbolicVar *>(Node);
        if (!s->ValueHandler())
            return false;
        int index = 0;
        const int count = int(Symbols.size());
        while (index < count && Symbols[size_t(index)].Name != s->Name()
               && Symbols[size_t(index)].Name.compare(s->Name(), Qt::CaseInsensitive) != 0)
            ++index;
        if (index == count)
            return false;
        Integral = false;
        return push({Op::Symbol, Operand::Stack, index, 0});
    }
    case TZynExprClass::Unary: {
        const auto *u = static_cast<const TZynExprUnary *>(Node);
        if (u->Op() != TZynExprUnary::opNegate || !Emit(u->Operand(), Symbols, Integral, Depth + 1))
            return false;
        return Append({Op::Neg, Operand::Stack, 0, 0});
    }
    case TZynExprClass::Reduce:
        return Emit(Node->GetChild(0), Symbols, Integral, Depth + 1);
    case TZynExprClass::Relational:
    case TZynExprClass::Binary: {
        uint8_t op;
        const TZynExpr *leftNode;
        const TZynExpr *rightNode;
        if (kind == TZynExprClass::Relational) {
            // An equation of the equivalence check is left minus right.
            if (!Node->IsEquation())
                return false;
            op = TZynExprBinary::opSubtract;
            leftNode = static_cast<const TZynExprRelational *>(Node)->Left();
            rightNode = static_cast<const TZynExprRelational *>(Node)->Right();
        } else {
            const auto *b = static_cast<const TZynExprBinary *>(Node);
            op = b->Op();
            if (op > TZynExprBinary::opPower)
                return false;
            leftNode = b->Left();
            rightNode = b->Right();
        }
        bool li = false, ri = false;
        if (!Emit(leftNode, Symbols, li, Depth + 1))
            return false;
        const int right = FSize;
        if (!Emit(rightNode, Symbols, ri, Depth + 1))
            return false;
        const bool ints = li && ri;
        Op code;
        switch (op) {
        case TZynExprBinary::opAdd: code = ints ? Op::IntAdd : Op::Add; break;
        case TZynExprBinary::opSubtract: code = ints ? Op::IntSub : Op::Sub; break;
        case TZynExprBinary::opMultiply: code = ints ? Op::IntMul : Op::Mul; break;
        case TZynExprBinary::opDivide: code = Op::Div; break;
        default: code = Op::Pow; break;
        }
        --FStack;
        Integral = code == Op::IntAdd || code == Op::IntSub || code == Op::IntMul;
        return AppendBinary(code, right);
    }
    default:
        return false;
    }
}

bool TZynTrialProgram::Run(const std::vector<TZynEvalSymVar> &Symbols, double &Result) const
{
    if (FSize == 0)
        return false;
    const TZynEvalSymVar *symbols = Symbols.data();
    double stack[kMaxStack];
    int top = -1;
    // A binary operation takes its right operand from the instruction or
    // the top of the stack, then its left operand from the top of the
    // stack, and leaves its result there. Every operation has its own case:
    // one dispatch per instruction.
    const auto right = [&](const Instr &I) {
        switch (I.Right) {
        case Operand::Stack: return stack[top--];
        case Operand::Const: return I.Value;
        default: return symbols[I.Symbol].Value;
        }
    };
    // Integer arithmetic gives up where its result is no longer exact.
    const auto exact = [](double R) { return std::isfinite(R) && std::fabs(R) <= kExactIntegers; };
    for (const Instr *i = FCode, *end = FCode + FSize; i != end; ++i) {
        double r;
        switch (i->Code) {
        case Op::Const: stack[++top] = i->Value; continue;
        case Op::Symbol: stack[++top] = symbols[i->Symbol].Value; continue;
        case Op::Neg: stack[top] = -stack[top]; continue;
        case Op::PowWhole: {
            const double left = stack[top];
            r = 0;
            if (left != 0)
                r = wholePower(left, uint64_t(i->Symbol < 0 ? -i->Symbol : i->Symbol), i->Symbol < 0);
            else if (i->Symbol < 0)
                return false;
            break;
        }
        case Op::Add: r = right(*i); r = stack[top] + r; break;
        case Op::Sub: r = right(*i); r = stack[top] - r; break;
        case Op::Mul: r = right(*i); r = stack[top] * r; break;
        case Op::IntAdd:
            r = right(*i);
            r = stack[top] + r;
            if (!exact(r))
                return false;
            stack[top] = r;
            continue;
        case Op::IntSub:
            r = right(*i);
            r = stack[top] - r;
            if (!exact(r))
                return false;
            stack[top] = r;
            continue;
        case Op::IntMul:
            r = right(*i);
            r = stack[top] * r;
            if (!exact(r))
                return false;
            stack[top] = r;
            continue;
        case Op::Div:
            r = right(*i);
            if (r == 0)
                return false;
            r = stack[top] / r;
            break;
        default: { // Op::Pow, as the complex power of the value types takes real operands
            const double b = right(*i);
            if (!RealPower(stack[top], b, r))
                return false;
            break;
        }
        }
        if (!std::isfinite(r))
            return false;
        stack[top] = r;
    }
    Result = stack[0];
    return true;
}

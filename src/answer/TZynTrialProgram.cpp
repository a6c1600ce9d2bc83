/*
 * Translates an expression tree into a short postfix program on doubles, so that it can be
 * evaluated repeatedly for different symbol values without visiting the nodes. Compile emits
 * operands before their operator and measures the stack depth; Run then works through the
 * instructions on a fixed array. Both return false when the tree or a value is outside what the
 * program handles. Run needs the symbols in the order Compile saw, because instructions store
 * positions and not names.
 */
#include "answer/TZynTrialProgram.h"

#include "answer/TZynEvaluator.h"
#include "answer/TZynExprBinary.h"
#include "answer/TZynExprLiteral.h"
#include "answer/TZynExprSymbolicVar.h"
#include "answer/TZynExprUnary.h"

#include <cmath>

namespace {

// Integers beyond this are no longer exact in a double.
constexpr double kExactIntegers = 9007199254740992.0; // 2^53

// A^N for a whole N by repeated squaring: within a few units in the last
// place of pow, which the tolerant comparison of values does not see, and
// many times faster for the squares and cubes of typical answers.
double wholePower(double A, double N)
{
    // For N = 5 the bits are 101: result takes A, base grows to A^2 and A^4, and result becomes
    // A^5. N = 0 skips the loop and gives 1.
    uint64_t n = uint64_t(std::fabs(N));
    double result = 1, base = A;
    while (n) {
        if (n & 1)
            result *= base;
        n >>= 1;
        if (n)
            base *= base;
    }
    return N < 0 ? 1 / result : result;
}

} // namespace

bool TZynTrialProgram::Compile(const TZynExpr *Tree, const std::vector<TZynEvalSymVar> &Symbols)
{
    m_size = 0;
    m_stack = 0;
    m_maxStack = 0;
    bool integral = false;
    // The depth check protects the fixed array in Run, which has no bounds test of its own.
    if (!Emit(Tree, Symbols, integral, 0) || m_maxStack > kMaxStack) {
        // Discards a partly emitted program; Run refuses a size of 0.
        m_size = 0;
        return false;
    }
    return true;
}

bool TZynTrialProgram::Append(Instr I)
{
    if (m_size == kMaxCode)
        return false;
    m_code[m_size++] = I;
    return true;
}

// Adds the code for Node after its operands' code and reports in Integral whether the result is
// known to be a whole number. For 2+3*x it emits 2, 3, x, Mul, Add and reaches a depth of 3.
bool TZynTrialProgram::Emit(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols, bool &Integral, int Depth)
{
    // Deep trees are left to the nodes; the program is for typical answers.
    if (Depth > 64)
        return false;
    const auto push = [this](Instr I) {
        m_maxStack = std::max(m_maxStack, ++m_stack);
        return Append(I);
    };
    switch (Node->ExprClass()) {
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
        // A double is not treated as integral even when its value is whole, such as 2.0.
        case Variant::Type::Double: x = v.doubleValue(); Integral = false; break;
        case Variant::Type::ZynData: x = v.zynData().Number; Integral = false; break;
        default: return false;
        }
        if (!std::isfinite(x))
            return false;
        return push({Op::Const, 0, x});
    }
    case TZynExprClass::SymbolicVar: {
        const auto *s = static_cast<const TZynExprSymbolicVar *>(Node);
        // A symbol without a handler evaluates to its name, which is not a number.
        if (!s->ValueHandler())
            return false;
        int index = 0;
        const int count = int(Symbols.size());
        // The exact comparison comes first and spares the slower case-insensitive one when the
        // spelling matches.
        while (index < count && Symbols[size_t(index)].Name != s->Name()
               && Symbols[size_t(index)].Name.compare(s->Name(), Qt::CaseInsensitive) != 0)
            ++index;
        if (index == count)
            return false;
        Integral = false;
        return push({Op::Symbol, index, 0});
    }
    case TZynExprClass::Unary: {
        const auto *u = static_cast<const TZynExprUnary *>(Node);
        // A negation replaces the top value, so the depth stays the same and Integral keeps the
        // operand's answer.
        if (u->Op() != TZynExprUnary::opNegate || !Emit(u->Operand(), Symbols, Integral, Depth + 1))
            return false;
        return Append({Op::Neg, 0, 0});
    }
    case TZynExprClass::Reduce:
        // Reducing changes how a value is written, not its size, so the operand's code is enough.
        return Emit(Node->GetChild(0), Symbols, Integral, Depth + 1);
    case TZynExprClass::Relational:
    case TZynExprClass::Binary: {
        uint8_t op;
        if (Node->Is(TZynExprClass::Relational)) {
            // An equation of the equivalence check is left minus right.
            if (!Node->IsEquation())
                return false;
            // For x = 5 the program computes x - 5, which is 0 where the equation holds.
            op = TZynExprBinary::opSubtract;
        } else {
            op = static_cast<const TZynExprBinary *>(Node)->Op();
            // The switch below takes whatever is left as a power, so operators beyond opPower must
            // be stopped here.
            if (op > TZynExprBinary::opPower)
                return false;
        }
        bool li = false, ri = false;
        if (!Emit(Node->GetChild(0), Symbols, li, Depth + 1) || !Emit(Node->GetChild(1), Symbols, ri, Depth + 1))
            return false;
        // Whole operands select the Int codes, whose results Run checks against the exact range:
        // 2*3 uses IntMul, 2*x uses Mul.
        const bool ints = li && ri;
        Op code;
        switch (op) {
        case TZynExprBinary::opAdd: code = ints ? Op::IntAdd : Op::Add; break;
        case TZynExprBinary::opSubtract: code = ints ? Op::IntSub : Op::Sub; break;
        case TZynExprBinary::opMultiply: code = ints ? Op::IntMul : Op::Mul; break;
        case TZynExprBinary::opDivide: code = Op::Div; break;
        default: code = Op::Pow; break;
        }
        // Two operands leave the stack and one result returns, a net change of one.
        --m_stack;
        // A quotient or power is not counted as integral, even for 6/2.
        Integral = code == Op::IntAdd || code == Op::IntSub || code == Op::IntMul;
        return Append({code, 0, 0});
    }
    default:
        return false;
    }
}

bool TZynTrialProgram::Run(const std::vector<TZynEvalSymVar> &Symbols, double &Result) const
{
    if (m_size == 0)
        return false;
    double stack[kMaxStack];
    int top = -1;
    for (int n = 0; n < m_size; ++n) {
        const Instr &i = m_code[n];
        switch (i.Code) {
        case Op::Const: stack[++top] = i.Value; continue;
        case Op::Symbol: stack[++top] = Symbols[size_t(i.Symbol)].Value; continue;
        case Op::Neg: stack[top] = -stack[top]; continue;
        default: break;
        }
        // The right operand was pushed last and comes off first; the result then overwrites the
        // left one.
        const double b = stack[top--];
        const double a = stack[top];
        double r;
        switch (i.Code) {
        case Op::Add:
        case Op::IntAdd: r = a + b; break;
        case Op::Sub:
        case Op::IntSub: r = a - b; break;
        case Op::Mul:
        case Op::IntMul: r = a * b; break;
        case Op::Div:
            if (b == 0)
                return false;
            r = a / b;
            break;
        default: // Pow, as the complex power of the value types takes real operands
            // Tested before the zero base, so 0^0 gives 1.
            if (b == 0) {
                r = 1;
            } else if (a == 0) {
                // Written as a negation so that a NaN exponent is refused along with negative
                // ones.
                if (!(b > 0))
                    return false;
                r = 0;
            } else if (b == std::trunc(b) && std::fabs(b) <= 64) {
                r = wholePower(a, b);
            } else if (a > 0) {
                r = std::pow(a, b);
            } else {
                return false; // a complex value
            }
            break;
        }
        // Stops on overflow, including a negative power whose repeated product shrank to 0 before
        // the division.
        if (!std::isfinite(r))
            return false;
        // For example, 100000000*100000000 is 1e16, above 2^53, so the run gives up instead of
        // returning a possibly rounded integer.
        if ((i.Code == Op::IntAdd || i.Code == Op::IntSub || i.Code == Op::IntMul) && std::fabs(r) > kExactIntegers)
            return false;
        stack[top] = r;
    }
    // Each operator has consumed its operands, so the one remaining value is at the bottom. Result
    // is left untouched when the run fails.
    Result = stack[0];
    return true;
}

#include "answer/ZynTrialProgram.h"

#include "answer/ZynEvaluator.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprRelational.h"
#include "answer/ZynExprSymbolicVar.h"
#include "answer/ZynExprUnary.h"
#include "utils/KivMath.h"

#include <algorithm>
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

// A^B in real numbers; Symbolic: the power depends on the symbols, so that
// a fractional power of a negative base is a fault of the trial.
TZynTrialRun RealPower(double A, double B, bool Symbolic, double &R)
{
    if (B == 0) {
        R = 1;
    } else if (A == 0) {
        if (!(B > 0))
            return TZynTrialRun::GiveUp;
        R = 0;
    } else if (B == std::trunc(B) && std::fabs(B) <= 64) {
        R = wholePower(A, B);
    } else if (A > 0) {
        R = std::pow(A, B);
    } else if (B != std::trunc(B) && Symbolic) {
        return TZynTrialRun::Fault;
    } else {
        return TZynTrialRun::GiveUp;
    }
    return TZynTrialRun::Value;
}

// The functions a program computes itself.
bool compiledFunction(uint8_t Kind)
{
    using F = TZynExprFunction;
    switch (Kind) {
    case F::fnAbs:
    case F::fnSin:
    case F::fnCos:
    case F::fnTan:
    case F::fnExp:
    case F::fnSqrt:
    case F::fnLn:
    case F::fnFact:
        return true;
    default:
        return false;
    }
}

} // namespace

[[gnu::always_inline]] inline bool TZynTrialProgram::Append(Instr I)
{
    if (FUnits == kMaxCode)
        return false;
    ++FUnits;
    FCode[FSize++] = I;
    return true;
}

[[gnu::always_inline]] inline bool TZynTrialProgram::Push(Instr I)
{
    if (++FStack > FMaxStack)
        FMaxStack = FStack;
    return Append(I);
}

[[gnu::always_inline]] inline bool TZynTrialProgram::AppendBinary(Op Code, int Right, bool Symbolic)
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
            last = {Op::PowWhole, Operand::Const, Symbolic, int(last.Value), last.Value};
            return true;
        }
        last = {Code, last.Code == Op::Const ? Operand::Const : Operand::Symbol, Symbolic, last.Symbol, last.Value};
        return true;
    }
    FCode[FSize++] = {Code, Operand::Stack, Symbolic, 0, 0};
    return true;
}

[[gnu::always_inline]] inline TZynTrialProgram::Emitted TZynTrialProgram::EmitLiteral(const TZynExpr *Node)
{
    constexpr Emitted refused{false, false, false};
    const Variant &v = static_cast<const TZynExprLiteral *>(Node)->Value();
    double x = 0;
    bool integral = false;
    switch (v.type()) {
    case Variant::Type::Integer:
        if (std::fabs(double(v.intValue())) > kExactIntegers)
            return refused;
        x = double(v.intValue());
        integral = true;
        break;
    case Variant::Type::Double: x = v.doubleValue(); break;
    case Variant::Type::ZynData: x = v.zynData().Number; break;
    default: return refused;
    }
    if (!std::isfinite(x))
        return refused;
    FMaxNumber = std::max(FMaxNumber, std::fabs(x));
    return {Push({Op::Const, Operand::Stack, false, 0, x}), integral, false};
}

[[gnu::always_inline]] inline TZynTrialProgram::Emitted
TZynTrialProgram::EmitSymbol(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols)
{
    constexpr Emitted refused{false, false, false};
    const auto *s = static_cast<const TZynExprSymbolicVar *>(Node);
    if (!s->ValueHandler())
        return refused;
    const QString &name = s->Name();
    const TZynEvalSymVar *const first = Symbols.data();
    const TZynEvalSymVar *const end = first + Symbols.size();
    const TZynEvalSymVar *found = first;
    while (found != end && !found->IsNamed(name))
        ++found;
    if (found == end)
        return refused;
    return {Push({Op::Symbol, Operand::Stack, true, int(found - first), 0}), false, true};
}

// Numbers and symbols, half of a tree's nodes, are emitted where their
// parent meets them, without a call of their own.
[[gnu::always_inline]] inline TZynTrialProgram::Emitted
TZynTrialProgram::Emit(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols, int Depth)
{
    // Deep trees are left to the nodes; the program is for typical answers.
    if (Depth > 64)
        return {false, false, false};
    const TZynExprClass kind = Node->ExprClass();
    switch (kind) {
    case TZynExprClass::Literal: return EmitLiteral(Node);
    case TZynExprClass::SymbolicVar: return EmitSymbol(Node, Symbols);
    default: return EmitNode(Node, kind, Symbols, Depth);
    }
}

TZynTrialProgram::Emitted TZynTrialProgram::EmitNode(const TZynExpr *Node, TZynExprClass kind,
                                                     const std::vector<TZynEvalSymVar> &Symbols, int Depth)
{
    constexpr Emitted refused{false, false, false};
    switch (kind) {
    case TZynExprClass::Unary: {
        const auto *u = static_cast<const TZynExprUnary *>(Node);
        if (u->Op() != TZynExprUnary::opNegate)
            return refused;
        const Emitted e = Emit(u->Operand(), Symbols, Depth + 1);
        if (!e.Ok)
            return refused;
        return {Append({Op::Neg, Operand::Stack, e.Symbolic, 0, 0}), e.Integral, e.Symbolic};
    }
    case TZynExprClass::Function: {
        const auto *f = static_cast<const TZynExprFunction *>(Node);
        if (!compiledFunction(f->Kind()) || f->GetChildCount() != 1)
            return refused;
        const Emitted e = Emit(f->GetChild(0), Symbols, Depth + 1);
        if (!e.Ok)
            return refused;
        return {Append({Op::Func, Operand::Stack, e.Symbolic, int(f->Kind()), 0}), false, e.Symbolic};
    }
    case TZynExprClass::Reduce:
        return Emit(Node->GetChild(0), Symbols, Depth + 1);
    case TZynExprClass::Relational:
    case TZynExprClass::Binary: {
        uint8_t op;
        const TZynExpr *leftNode;
        const TZynExpr *rightNode;
        if (kind == TZynExprClass::Relational) {
            // An equation of the equivalence check is left minus right.
            if (!Node->IsEquation())
                return refused;
            op = TZynExprBinary::opSubtract;
            leftNode = static_cast<const TZynExprRelational *>(Node)->Left();
            rightNode = static_cast<const TZynExprRelational *>(Node)->Right();
        } else {
            const auto *b = static_cast<const TZynExprBinary *>(Node);
            op = b->Op();
            if (op > TZynExprBinary::opPower)
                return refused;
            leftNode = b->Left();
            rightNode = b->Right();
        }
        const Emitted l = Emit(leftNode, Symbols, Depth + 1);
        if (!l.Ok)
            return refused;
        const int right = FSize;
        const Emitted r = Emit(rightNode, Symbols, Depth + 1);
        if (!r.Ok)
            return refused;
        const bool symbolic = l.Symbolic || r.Symbolic;
        const bool ints = l.Integral && r.Integral;
        Op code;
        switch (op) {
        case TZynExprBinary::opAdd: code = ints ? Op::IntAdd : Op::Add; break;
        case TZynExprBinary::opSubtract: code = ints ? Op::IntSub : Op::Sub; break;
        case TZynExprBinary::opMultiply: code = ints ? Op::IntMul : Op::Mul; break;
        case TZynExprBinary::opDivide: code = Op::Div; break;
        default: code = Op::Pow; break;
        }
        --FStack;
        const bool integral = ints && op <= TZynExprBinary::opMultiply;
        return {AppendBinary(code, right, symbolic), integral, symbolic};
    }
    default:
        return refused;
    }
}

bool TZynTrialProgram::Compile(const TZynExpr *Tree, const std::vector<TZynEvalSymVar> &Symbols)
{
    FSize = 0;
    FUnits = 0;
    FStack = 0;
    FMaxStack = 0;
    // Every number is pushed as a constant first (a whole exponent too,
    // which only makes the magnitude larger than it need be).
    FMaxNumber = 0;
    if (!Emit(Tree, Symbols, 0).Ok || FMaxStack > kMaxStack) {
        FSize = 0;
        return false;
    }
    return true;
}

template <bool Track>
[[gnu::always_inline]] inline TZynTrialRun TZynTrialProgram::Execute(const std::vector<TZynEvalSymVar> &Symbols,
                                                                     double &Result, double *Magnitude) const
{
    if (FSize == 0)
        return TZynTrialRun::GiveUp;
    const TZynEvalSymVar *symbols = Symbols.data();
    // The top of the operand stack is held in top, the values under it in
    // below[1..under]; the first push moves the meaningless top of the empty
    // stack to below[0]. Most operations read and write the top alone,
    // without a store and a load.
    double below[kMaxStack];
    int under = -1;
    double top = 0;
    // The nodes note magnitudes of what a sum adds and of what a periodic
    // function reduces: numbers, symbol values and values computed, all of
    // which are here (every symbol's value counts, read or not).
    double largest = FMaxNumber;
    if constexpr (Track)
        for (const TZynEvalSymVar &s : Symbols)
            largest = std::max(largest, std::fabs(s.Value));
    // A binary operation takes its right operand from the instruction or
    // the top of the stack, then its left operand from the top of the
    // stack, and leaves its result on top. Every operation has its own case:
    // one dispatch per instruction.
    double left = 0, right = 0;
    const auto operands = [&](const Instr &I) {
        switch (I.Right) {
        case Operand::Stack:
            right = top;
            left = below[under--];
            return;
        case Operand::Const: right = I.Value; break;
        default: right = symbols[I.Symbol].Value; break;
        }
        left = top;
    };
    // Integer arithmetic gives up where its result is no longer exact; an
    // exact result goes on top.
    const auto whole = [&](double R) {
        if (!(std::isfinite(R) && std::fabs(R) <= kExactIntegers))
            return false;
        if constexpr (Track)
            largest = std::max(largest, std::fabs(R));
        top = R;
        return true;
    };
    for (const Instr *i = FCode, *end = FCode + FSize; i != end; ++i) {
        double r;
        switch (i->Code) {
        case Op::Const:
            below[++under] = top;
            top = i->Value;
            continue;
        case Op::Symbol:
            below[++under] = top;
            top = symbols[i->Symbol].Value;
            continue;
        case Op::Neg: top = -top; continue;
        case Op::PowWhole: {
            const double base = top;
            r = 0;
            // A square, the most common power, is the one product
            // wholePower makes for it.
            if (i->Symbol == 2)
                r = base * base;
            else if (base != 0)
                r = wholePower(base, uint64_t(i->Symbol < 0 ? -i->Symbol : i->Symbol), i->Symbol < 0);
            else if (i->Symbol < 0)
                return TZynTrialRun::GiveUp;
            break;
        }
        case Op::Add: operands(*i); r = left + right; break;
        case Op::Sub: operands(*i); r = left - right; break;
        case Op::Mul: operands(*i); r = left * right; break;
        case Op::IntAdd:
            operands(*i);
            if (!whole(left + right))
                return TZynTrialRun::GiveUp;
            continue;
        case Op::IntSub:
            operands(*i);
            if (!whole(left - right))
                return TZynTrialRun::GiveUp;
            continue;
        case Op::IntMul:
            operands(*i);
            if (!whole(left * right))
                return TZynTrialRun::GiveUp;
            continue;
        case Op::Div:
            // The value types raise for every division by zero.
            operands(*i);
            if (right == 0)
                return TZynTrialRun::Fault;
            r = left / right;
            break;
        case Op::Func: {
            const double x = top;
            // A root or logarithm of a negative number that the symbols
            // made leaves the real trial; one the answer wrote is complex.
            const uint8_t kind = uint8_t(i->Symbol);
            if (kind == TZynExprFunction::fnFact) {
                // The nodes raise for a factorial out of range, whatever
                // made its argument.
                const double n = std::nearbyint(x);
                if (!(n >= 0 && n <= 65))
                    return TZynTrialRun::Fault;
                r = Factorial(x);
                break;
            }
            if (x < 0 && (kind == TZynExprFunction::fnSqrt || kind == TZynExprFunction::fnLn))
                return i->Symbolic ? TZynTrialRun::Fault : TZynTrialRun::GiveUp;
            if (!TZynExprFunction::RealValue(kind, x, r))
                return TZynTrialRun::GiveUp;
            break;
        }
        default: { // Op::Pow, as the complex power of the value types takes real operands
            operands(*i);
            const TZynTrialRun run = RealPower(left, right, i->Symbolic, r);
            if (run != TZynTrialRun::Value)
                return run;
            break;
        }
        }
        if (!std::isfinite(r))
            return TZynTrialRun::GiveUp;
        if constexpr (Track)
            largest = std::max(largest, std::fabs(r));
        top = r;
    }
    Result = top;
    if constexpr (Track)
        *Magnitude = largest;
    return TZynTrialRun::Value;
}

TZynTrialRun TZynTrialProgram::Run(const std::vector<TZynEvalSymVar> &Symbols, double &Result,
                                    double *Magnitude) const
{
    // Most runs need no magnitude: the run that tracks it is a copy of its
    // own, so that the others do not pay for it.
    return Magnitude ? Execute<true>(Symbols, Result, Magnitude) : Execute<false>(Symbols, Result, nullptr);
}

TZynTrialRun TZynTrialProgram::RunPair(const TZynTrialProgram &First, const TZynTrialProgram &Second,
                                        const std::vector<TZynEvalSymVar> &Symbols, double &FirstResult,
                                        double &SecondResult, double *Magnitudes)
{
    if (Magnitudes) {
        const TZynTrialRun first = First.Execute<true>(Symbols, FirstResult, &Magnitudes[0]);
        if (first != TZynTrialRun::Value)
            return first;
        return Second.Execute<true>(Symbols, SecondResult, &Magnitudes[1]);
    }
    const TZynTrialRun first = First.Execute<false>(Symbols, FirstResult, nullptr);
    if (first != TZynTrialRun::Value)
        return first;
    return Second.Execute<false>(Symbols, SecondResult, nullptr);
}

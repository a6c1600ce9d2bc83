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

// A whole number of at most 64 in size (std::trunc is a call where the
// processor has no rounding instruction of its own).
bool isSmallWhole(double X)
{
    return std::fabs(X) <= 64 && X == double(int(X));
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
    } else if (isSmallWhole(B)) {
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

[[gnu::always_inline]] inline TZynTrialProgram::Emitted TZynTrialProgram::ReadLeaf(const TZynExpr *Node, TZynExprClass Kind,
                                                                              const std::vector<TZynEvalSymVar> &Symbols,
                                                                              Instr &Leaf)
{
    constexpr Emitted refused{false, false, false};
    if (Kind == TZynExprClass::SymbolicVar) {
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
        Leaf = {Op::Symbol, true, int(found - first), 0};
        return {true, false, true};
    }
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
    Leaf = {Op::Const, false, 0, x};
    return {true, integral, false};
}

[[gnu::always_inline]] inline TZynTrialProgram::Emitted
TZynTrialProgram::EmitLeaf(const TZynExpr *Node, TZynExprClass Kind, const std::vector<TZynEvalSymVar> &Symbols)
{
    Instr leaf;
    const Emitted e = ReadLeaf(Node, Kind, Symbols, leaf);
    if (!e.Ok)
        return e;
    return {Push(leaf), e.Integral, e.Symbolic};
}

[[gnu::always_inline]] inline bool TZynTrialProgram::AppendBinary(Op Code, bool Symbolic)
{
    if (FUnits == kMaxCode)
        return false;
    ++FUnits;
    FCode[FSize++] = {Code, Symbolic, 0, 0};
    return true;
}

[[gnu::always_inline]] inline bool TZynTrialProgram::AppendBinaryLeaf(Op Code, const Instr &Leaf, bool Symbolic)
{
    // The operand counts as the push it saves: in the length, and on the
    // stack while the operation runs.
    if (FUnits + 2 > kMaxCode)
        return false;
    FUnits += 2;
    if (FStack + 1 > FMaxStack)
        FMaxStack = FStack + 1;
    // A whole exponent goes in as a count of multiplications: the path of
    // RealPower such a power takes, without its tests.
    if (Code == Op::Pow && Leaf.Code == Op::Const && Leaf.Value != 0 && isSmallWhole(Leaf.Value))
        FCode[FSize++] = {Op::PowWhole, Symbolic, int(Leaf.Value), Leaf.Value};
    else
        FCode[FSize++] = {Op(uint8_t(Code) + (Leaf.Code == Op::Const ? 1 : 2)), Symbolic, Leaf.Symbol, Leaf.Value};
    return true;
}

// Numbers and symbols, half of a tree's nodes, are emitted where their
// parent meets them, without a call of their own.
[[gnu::always_inline]] inline TZynTrialProgram::Emitted
TZynTrialProgram::Emit(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols, int Depth)
{
    // Deep trees are left to the nodes; the program is for typical answers.
    if (Depth > kMaxDepth)
        return {false, false, false};
    const TZynExprClass kind = Node->ExprClass();
    switch (kind) {
    case TZynExprClass::Literal:
    case TZynExprClass::SymbolicVar: return EmitLeaf(Node, kind, Symbols);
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
        return {Append({Op::Neg, e.Symbolic, 0, 0}), e.Integral, e.Symbolic};
    }
    case TZynExprClass::Function: {
        const auto *f = static_cast<const TZynExprFunction *>(Node);
        if (!compiledFunction(f->Kind()) || f->GetChildCount() != 1)
            return refused;
        const Emitted e = Emit(f->GetChild(0), Symbols, Depth + 1);
        if (!e.Ok)
            return refused;
        return {Append({Op::Func, e.Symbolic, int(f->Kind()), 0}), false, e.Symbolic};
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
        // A number or symbol on the right goes straight into the operation,
        // without being pushed first.
        const TZynExprClass rightKind = rightNode->ExprClass();
        const bool leaf = rightKind == TZynExprClass::Literal || rightKind == TZynExprClass::SymbolicVar;
        if (Depth + 1 > kMaxDepth)
            return refused;
        Instr rightLeaf;
        const Emitted r = leaf ? ReadLeaf(rightNode, rightKind, Symbols, rightLeaf)
                               : EmitNode(rightNode, rightKind, Symbols, Depth + 1);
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
        const bool integral = ints && op <= TZynExprBinary::opMultiply;
        if (leaf)
            return {AppendBinaryLeaf(code, rightLeaf, symbolic), integral, symbolic};
        --FStack;
        return {AppendBinary(code, symbolic), integral, symbolic};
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
    FCode[FSize] = {Op::End, false, 0, 0};
    return true;
}


template <bool Track>
TZynTrialRun TZynTrialProgram::Interpret(const TZynTrialProgram &First, const TZynTrialProgram *Second,
                                          const std::vector<TZynEvalSymVar> &Symbols, double &FirstResult,
                                          double &SecondResult, double *Magnitudes)
{
    if (First.FSize == 0)
        return TZynTrialRun::GiveUp;
    const TZynEvalSymVar *symbols = Symbols.data();
    // The nodes note magnitudes of what a sum adds and of what a periodic
    // function reduces: numbers, symbol values and values computed, all of
    // which are here (every symbol's value counts, read or not).
    double symbolsLargest = 0;
    if constexpr (Track)
        for (const TZynEvalSymVar &s : Symbols)
            symbolsLargest = std::max(symbolsLargest, std::fabs(s.Value));
    double largest = std::max(First.FMaxNumber, symbolsLargest);
    double *result = &FirstResult;
    // The top of the operand stack is held in top, the values under it in
    // below[1..under]; the first push moves the meaningless top of the empty
    // stack to below[0]. Most operations read and write the top alone,
    // without a store and a load.
    double below[kMaxStack];
    int under = -1;
    double top = 0;

    // Every operation ends by jumping straight to the next one's code
    // through this table, in the order of Op: no loop test and no range
    // check per instruction.
    static const void *const kCode[] = {
        &&Const,  &&Symbol,    &&Neg,        &&PowWhole, &&Func,        &&End,
        &&Add,    &&AddConst,  &&AddSymbol,  &&Sub,      &&SubConst,    &&SubSymbol,
        &&Mul,    &&MulConst,  &&MulSymbol,  &&Div,      &&DivConst,    &&DivSymbol,
        &&Pow,    &&PowConst,  &&PowSymbol,  &&IntAdd,   &&IntAddConst, &&IntAddSymbol,
        &&IntSub, &&IntSubConst, &&IntSubSymbol, &&IntMul, &&IntMulConst, &&IntMulSymbol,
    };
    static_assert(sizeof kCode / sizeof kCode[0] == size_t(Op::IntMulSymbol) + 1);
    const Instr *i = First.FCode;
#define TZYN_DISPATCH() goto *kCode[uint8_t(i->Code)]
#define TZYN_NEXT()                                                                                                    \
    do {                                                                                                               \
        ++i;                                                                                                           \
        TZYN_DISPATCH();                                                                                               \
    } while (0)
    // A value computed: a real result goes on top; beyond the real numbers
    // only the nodes can tell.
#define TZYN_RESULT(Value)                                                                                             \
    do {                                                                                                               \
        const double r = (Value);                                                                                      \
        if (!std::isfinite(r))                                                                                         \
            return TZynTrialRun::GiveUp;                                                                               \
        if constexpr (Track)                                                                                           \
            largest = std::max(largest, std::fabs(r));                                                                 \
        top = r;                                                                                                       \
        TZYN_NEXT();                                                                                                   \
    } while (0)
    // Integer arithmetic gives up where its result is no longer exact.
#define TZYN_WHOLE(Value)                                                                                              \
    do {                                                                                                               \
        const double whole = (Value);                                                                                  \
        if (!(std::fabs(whole) <= kExactIntegers))                                                                     \
            return TZynTrialRun::GiveUp;                                                                               \
        TZYN_RESULT(whole);                                                                                            \
    } while (0)
    // A binary operation takes its right operand from the stack (below the
    // top is the left one), from the instruction, or from a symbol (the left
    // one is the top); its result goes on top.
#define TZYN_STACK_OPERANDS()                                                                                          \
    const double right = top;                                                                                          \
    const double left = below[under--]
#define TZYN_CONST_OPERANDS()                                                                                          \
    const double right = i->Value;                                                                                     \
    const double left = top
#define TZYN_SYMBOL_OPERANDS()                                                                                         \
    const double right = symbols[i->Symbol].Value;                                                                     \
    const double left = top
#define TZYN_BINARY(Name, Operands, Compute)                                                                           \
    Name : {                                                                                                           \
        Operands();                                                                                                    \
        Compute;                                                                                                       \
    }

    TZYN_DISPATCH();

Const:
    below[++under] = top;
    top = i->Value;
    TZYN_NEXT();
Symbol:
    below[++under] = top;
    top = symbols[i->Symbol].Value;
    TZYN_NEXT();
Neg:
    top = -top;
    TZYN_NEXT();
PowWhole: {
    const double base = top;
    double power = 0;
    // A square, the most common power, is the one product wholePower makes
    // for it.
    if (i->Symbol == 2)
        power = base * base;
    else if (base != 0)
        power = wholePower(base, uint64_t(i->Symbol < 0 ? -i->Symbol : i->Symbol), i->Symbol < 0);
    else if (i->Symbol < 0)
        return TZynTrialRun::GiveUp;
    TZYN_RESULT(power);
}
Func: {
    const double x = top;
    // A root or logarithm of a negative number that the symbols made leaves
    // the real trial; one the answer wrote is complex.
    const uint8_t kind = uint8_t(i->Symbol);
    if (kind == TZynExprFunction::fnFact) {
        // The nodes raise for a factorial out of range, whatever made its
        // argument.
        const double n = std::nearbyint(x);
        if (!(n >= 0 && n <= 65))
            return TZynTrialRun::Fault;
        TZYN_RESULT(Factorial(x));
    }
    if (x < 0 && (kind == TZynExprFunction::fnSqrt || kind == TZynExprFunction::fnLn))
        return i->Symbolic ? TZynTrialRun::Fault : TZynTrialRun::GiveUp;
    double value = 0;
    if (!TZynExprFunction::RealValue(kind, x, value))
        return TZynTrialRun::GiveUp;
    TZYN_RESULT(value);
}

    // Each operation in its three forms.
#define TZYN_FORMS(Name, Compute)                                                                                      \
    TZYN_BINARY(Name, TZYN_STACK_OPERANDS, Compute)                                                                    \
    TZYN_BINARY(Name##Const, TZYN_CONST_OPERANDS, Compute)                                                             \
    TZYN_BINARY(Name##Symbol, TZYN_SYMBOL_OPERANDS, Compute)
    TZYN_FORMS(Add, TZYN_RESULT(left + right))
    TZYN_FORMS(Sub, TZYN_RESULT(left - right))
    TZYN_FORMS(Mul, TZYN_RESULT(left * right))
    TZYN_FORMS(IntAdd, TZYN_WHOLE(left + right))
    TZYN_FORMS(IntSub, TZYN_WHOLE(left - right))
    TZYN_FORMS(IntMul, TZYN_WHOLE(left * right))
    // The value types raise for every division by zero.
#define TZYN_DIVIDE                                                                                                    \
    if (right == 0)                                                                                                    \
        return TZynTrialRun::Fault;                                                                                    \
    TZYN_RESULT(left / right)
    TZYN_FORMS(Div, TZYN_DIVIDE)
    // The complex power of the value types, as it takes real operands.
#define TZYN_POWER                                                                                                     \
    double power = 0;                                                                                                  \
    const TZynTrialRun run = RealPower(left, right, i->Symbolic, power);                                               \
    if (run != TZynTrialRun::Value)                                                                                    \
        return run;                                                                                                    \
    TZYN_RESULT(power)
    TZYN_FORMS(Pow, TZYN_POWER)

End:
    *result = top;
    if constexpr (Track)
        *Magnitudes++ = largest;
    if (!Second)
        return TZynTrialRun::Value;
    // The second program, from an empty stack.
    if (Second->FSize == 0)
        return TZynTrialRun::GiveUp;
    i = Second->FCode;
    largest = std::max(Second->FMaxNumber, symbolsLargest);
    result = &SecondResult;
    Second = nullptr;
    under = -1;
    top = 0;
    TZYN_DISPATCH();

#undef TZYN_DISPATCH
#undef TZYN_NEXT
#undef TZYN_RESULT
#undef TZYN_WHOLE
#undef TZYN_STACK_OPERANDS
#undef TZYN_CONST_OPERANDS
#undef TZYN_SYMBOL_OPERANDS
#undef TZYN_BINARY
#undef TZYN_FORMS
#undef TZYN_DIVIDE
#undef TZYN_POWER
}

TZynTrialRun TZynTrialProgram::Run(const std::vector<TZynEvalSymVar> &Symbols, double &Result,
                                    double *Magnitude) const
{
    // Most runs need no magnitude: the run that tracks it is a copy of its
    // own, so that the others do not pay for it.
    double unused = 0;
    return Magnitude ? Interpret<true>(*this, nullptr, Symbols, Result, unused, Magnitude)
                     : Interpret<false>(*this, nullptr, Symbols, Result, unused, nullptr);
}

TZynTrialRun TZynTrialProgram::RunPair(const TZynTrialProgram &First, const TZynTrialProgram &Second,
                                        const std::vector<TZynEvalSymVar> &Symbols, double &FirstResult,
                                        double &SecondResult, double *Magnitudes)
{
    return Magnitudes ? Interpret<true>(First, &Second, Symbols, FirstResult, SecondResult, Magnitudes)
                      : Interpret<false>(First, &Second, Symbols, FirstResult, SecondResult, nullptr);
}

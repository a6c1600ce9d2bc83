// A tree of plain real arithmetic compiled into a short program over
// doubles, for the random trials of an answer check: eight trials evaluate
// the same two trees with new symbol values, and a program does in a few
// nanoseconds what a walk over the nodes with variant values does in
// hundreds.
//
// The program covers number literals, free symbols, + - * / and powers,
// negation, the built-in functions abs, sin, cos, tan, exp, sqrt and ln of
// one argument, the factorial, equations read for an equivalence check (left minus right)
// and REDUCE; Compile refuses any other tree. Run never raises. It answers a
// value where the nodes give a finite real number (the tree's value, to the
// bit), a fault where the nodes surely raise in a random trial (a division
// by zero, a factorial out of range; the root or logarithm of a negative number, or a fractional
// power of one, that depends on the symbols), and gives up wherever else the
// nodes would leave finite real arithmetic (an overflow, a complex value, an
// integer result that is no longer exact): the caller then evaluates the
// tree itself, which raises or gives the exact value.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TZynEvalSymVar;
class TZynExpr;
enum class TZynExprClass : uint8_t;

// What a run of a trial program found.
enum class TZynTrialRun : uint8_t {
    Value,  // the value, as the tree gives it
    Fault,  // the tree raises in a random trial
    GiveUp, // only the tree can tell
};

class TZynTrialProgram {
public:
    // Builds the program of Tree over the values of Symbols (names compare
    // without regard to case); false when the tree has a node or value
    // outside the program's arithmetic or a symbol that is not in the list.
    bool Compile(const TZynExpr *Tree, const std::vector<TZynEvalSymVar> &Symbols);
    bool IsCompiled() const { return FSize > 0; }

    // The value with the symbols' current values (Result is set only for
    // TZynTrialRun::Value). Magnitude, when given, receives with a value the
    // largest magnitude among the numbers and symbol values the program
    // reads and the values it computes: at least the scale of cancellation
    // the nodes note while they compute the same value.
    TZynTrialRun Run(const std::vector<TZynEvalSymVar> &Symbols, double &Result, double *Magnitude = nullptr) const;
    // Run of First, then, when it gives a value, of Second, in one call (a
    // trial runs two programs, and a call costs about what a short program
    // does): Value when both give values, else what the run that did not
    // answered. With Magnitudes (two), each run's magnitude goes there.
    static TZynTrialRun RunPair(const TZynTrialProgram &First, const TZynTrialProgram &Second,
                                const std::vector<TZynEvalSymVar> &Symbols, double &FirstResult,
                                double &SecondResult, double *Magnitudes = nullptr);

private:
    // The interpreter behind Run and RunPair: runs First, then, when First
    // gives a value and Second is not null, Second, in one dispatch loop
    // (a trial runs two programs, and a call costs about what a short
    // program does). Track: magnitudes are wanted (Magnitudes not null).
    template <bool Track>
    static TZynTrialRun Interpret(const TZynTrialProgram &First, const TZynTrialProgram *Second,
                                  const std::vector<TZynEvalSymVar> &Symbols, double &FirstResult,
                                  double &SecondResult, double *Magnitudes);

    // PowWhole is a power with a whole exponent typed in the tree ("x^2"),
    // not 0 and at most 64 in size, held in Symbol.
    // Func is a built-in function, its kind held in Symbol.
    // A binary operation comes in three forms, by where it finds its right
    // operand: on the stack, or, when the operand is a number or a symbol,
    // in the instruction itself (which saves a push and a pop in "x-1",
    // "2*x"); the three follow each other in this order. End closes every
    // program.
    enum class Op : uint8_t {
        Const, Symbol, Neg, PowWhole, Func, End,
        Add, AddConst, AddSymbol, Sub, SubConst, SubSymbol, Mul, MulConst, MulSymbol,
        Div, DivConst, DivSymbol, Pow, PowConst, PowSymbol,
        IntAdd, IntAddConst, IntAddSymbol, IntSub, IntSubConst, IntSubSymbol, IntMul, IntMulConst, IntMulSymbol,
    };
    // Left uninitialised in the inline array until Compile writes it.
    // Symbolic: the operation's operands depend on the symbols (a root of a
    // negative number that does is a fault of the trial, one that does not
    // is a complex number).
    struct Instr {
        Op Code;
        bool Symbolic;
        int Symbol;
        double Value;
    };
    // What the code of a node says of its value: whether it is an integer
    // (as the value types keep integers apart from doubles) and whether it
    // depends on the symbols. Returned in a register, not through memory.
    struct Emitted {
        bool Ok;
        bool Integral;
        bool Symbolic;
    };
    // Appends the code of Node; Ok is false when the node is outside the
    // program's arithmetic.
    Emitted Emit(const TZynExpr *Node, const std::vector<TZynEvalSymVar> &Symbols, int Depth);
    // Emit's parts: a number or a symbol (a leaf), and any other node (of
    // class Kind).
    Emitted EmitLeaf(const TZynExpr *Node, TZynExprClass Kind, const std::vector<TZynEvalSymVar> &Symbols);
    Emitted EmitNode(const TZynExpr *Node, TZynExprClass Kind, const std::vector<TZynEvalSymVar> &Symbols, int Depth);
    // The instruction that pushes the value of a leaf (Const or Symbol).
    Emitted ReadLeaf(const TZynExpr *Node, TZynExprClass Kind, const std::vector<TZynEvalSymVar> &Symbols, Instr &Leaf);

    bool Append(Instr I);
    // Appends an instruction that pushes a value.
    bool Push(Instr I);
    // Appends binary operation Code in its form with the right operand on
    // the stack.
    bool AppendBinary(Op Code, bool Symbolic);
    // Appends binary operation Code with Leaf, a push, as its right operand.
    bool AppendBinaryLeaf(Op Code, const Instr &Leaf, bool Symbolic);

    // The deepest operand stack and the longest program (the programs live
    // inline: a check makes two for eight trials).
    static constexpr int kMaxStack = 32;
    static constexpr int kMaxCode = 64;
    // The deepest node compiled: deep trees are left to the nodes.
    static constexpr int kMaxDepth = 64;

    // The program and its End.
    Instr FCode[kMaxCode + 1];
    int FSize = 0;
    // The instructions the program would have without operands in the
    // instructions: the limit of kMaxCode counts these, so that what is
    // compiled does not depend on the folding.
    int FUnits = 0;
    int FStack = 0;
    int FMaxStack = 0;
    // The largest magnitude among the program's numbers.
    double FMaxNumber = 0;
};

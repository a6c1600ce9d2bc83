// What an answer check shares with the expression nodes that it evaluates on
// its thread. The check opens a context for every comparison of two values,
// and one around all random trials of a check; contexts nest, and the
// innermost is the current one.
//
// - Cancellation scale: the sums and differences of numbers that the value
//   arithmetic makes, and the arguments of the periodic functions, note their
//   magnitudes in the current context. Two values that agree within rounding
//   of what was combined (a cancellation error of cos(pi/2) or x^2-(x-1)(x+1))
//   are then equal, while typed tiny numbers still compare relatively.
// - Real trials: inside random trials, the trial values are real numbers, and
//   a square root or logarithm of a negative value, or a negative value raised
//   to a fractional power, that depends on them raises an invalid operation,
//   so that the trial is made again with new values. Numbers that the answer
//   itself writes as complex, such as sqrt(-1), keep their complex arithmetic.
#pragma once

#include <optional>

class TZynExpr;
class Variant;

class TZynTrialContext {
public:
    // RealTrial: the evaluations are random trials; without it, the setting
    // of the enclosing context stands.
    explicit TZynTrialContext(std::optional<bool> RealTrial = std::nullopt);
    ~TZynTrialContext();
    TZynTrialContext(const TZynTrialContext &) = delete;
    TZynTrialContext &operator=(const TZynTrialContext &) = delete;

    // The largest magnitude noted in this context (0 when nothing was noted).
    double CancellationScale() const { return FScale; }

    // Notes the operands of a sum or a difference; two whole numbers, which
    // add exactly, are not noted.
    static void NoteSum(const Variant &A, const Variant &B);
    static void NoteMagnitude(double Magnitude);
    // Whether the current evaluation is a random trial.
    static bool InRealTrial();
    // In a random trial, raises an invalid operation when Node depends on the
    // trial values; called where a real argument left the real numbers.
    static void LeftTheReals(const TZynExpr &Node);
    // A real number (not a complex one) below 0.
    static bool IsNegativeReal(const Variant &V);
    // LeftTheReals when a negative real Base is raised to a real Exponent
    // that is not whole.
    static void CheckRealPower(const TZynExpr &Node, const Variant &Base, const Variant &Exponent);

private:
    TZynTrialContext *FOuter;
    bool FRealTrial;
    double FScale = 0;
};

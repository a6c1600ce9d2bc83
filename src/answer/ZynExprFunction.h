// A call of a built-in function: trigonometric, hyperbolic, logarithmic and
// root functions, absolute value, factorial, rounding, the integer functions
// of fractions, permutations and combinations, minimum and maximum, a
// conditional, case-sensitive text comparison, and the array and fraction
// functions. The kind number (0 to 54) says which; the parser gives it the
// arguments in order.
//
// Evaluation: all present arguments are evaluated first (a missing second or
// third argument is the integer 0), so IFTHEN evaluates both branches. When
// the first argument is an array (and the function is not MIN, MAX or
// SUBARRAY), the function maps over its elements. Complex results within
// 1e-12 of real become doubles.
#pragma once

#include "answer/ZynExpr.h"

#include <QVarLengthArray>

#include <stdexcept>
#include <vector>

class TZynExprFunction : public TZynExpr {
public:
    enum : uint8_t {
        fnAbs = 0, fnSin = 1, fnCos = 2, fnTan = 3, fnArcSin = 4, fnArcCos = 5, fnArcTan = 6,
        fnExp = 7, fnLog = 8, fnSqrt = 9, fnLn = 10, fnFloor = 11, fnCeil = 12, fnLogX = 13,
        fnRtx = 14, fnGcf = 15, fnDiv = 16, fnMod = 17, fnMin = 18, fnMax = 19, fnPerm = 20,
        fnComb = 21, fnSimpAB = 22, fnSimpBA = 23, fnGcs = 24, fnGcsr = 25, fnLcm = 26,
        fnTrunc = 27, fnRound = 28, fnFact = 29, fnDivX = 30, fnSec = 31, fnCsc = 32, fnCot = 33,
        fnArcSec = 34, fnArcCsc = 35, fnArcCot = 36, fnIfThen = 37, fnFillArray = 38,
        fnSubArray = 39, fnFrac2Mnum = 40, fnEqCase = 41, fnNEqCase = 42, fnSinh = 43,
        fnCosh = 44, fnTanh = 45, fnCsch = 46, fnSech = 47, fnCoth = 48, fnArcSinh = 49,
        fnArcCosh = 50, fnArcTanh = 51, fnArcCsch = 52, fnArcSech = 53, fnArcCoth = 54,
        fnLastKind = 54,
    };

    // Null arguments are skipped, so FILLARRAY, SUBARRAY and FRAC2MNUM may
    // be given two or three.
    TZynExprFunction(uint8_t Kind, std::vector<TZynExprPtr> Args);
    TZynExprFunction(uint8_t Kind, TZynExprPtr Arg);
    TZynExprFunction(uint8_t Kind, TZynExprPtr Arg1, TZynExprPtr Arg2, TZynExprPtr Arg3 = nullptr);

    // Appends a non-null argument (MIN and MAX take any number).
    void AddArgument(TZynExprPtr Arg);

    uint8_t Kind() const { return FKind; }
    int ArgumentCount() const { return int(FArgs.size()); }
    // Raises std::out_of_range past the last argument.
    TZynExpr *Argument(int Index) const
    {
        if (Index < 0 || Index >= FArgs.size())
            throw std::out_of_range("TZynExprFunction::Argument");
        return FArgs[Index].get();
    }
    // Set when an inverse function was written as a name with the exponent
    // -1 ("sin^-1 x"); the markup then writes "sin@SUP{-1}".
    bool InverseNotation() const { return FInverseNotation; }
    void SetInverseNotation(bool On) { FInverseNotation = On; }

    // The name of a kind as tree text and markup write it ("sin", "IfThen").
    static QString KindName(uint8_t Kind);
    QString GetName() const { return KindName(FKind); }
    // The arguments as the markup writes them after the function's name:
    // one argument in parentheses unless it is a parenthesis node or a
    // simple term (then after a blank), several in "(" ... ")".
    QString GetArgumentMarkup(bool KeepRefs) const;

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool HasDigitGrouping() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    bool IsSimpleTerm() const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    std::unique_ptr<TZynExpr> FoldNumbers(const ProblemContext *Problem, const QString &Format) const override;
    QString GetMarkup(bool KeepRefs) const override;

    // The function applied to one set of values (after array mapping).
    static Variant Apply(uint8_t Kind, const Variant &A, const Variant &B, const Variant &C);
    // The value Apply gives for abs, sin, cos, tan, exp, sqrt or ln of a real
    // X when that value is a finite real number, to the bit, without
    // raising; false for other kinds and wherever Apply raises or gives a
    // complex number.
    static bool RealValue(uint8_t Kind, double X, double &Result);

private:
    // FRAC2MNUM as whole, remainder and denominator (after the reduction).
    void MixedNumberForm(int64_t &Whole, int64_t &Remainder, int64_t &Denominator) const;
    Variant MinMax() const;
    // In a random trial: raises where a real argument that depends on the
    // trial values leaves the real numbers (a root or logarithm of a
    // negative number).
    void CheckRealTrial(const Variant &A, const Variant &B) const;

    uint8_t FKind;
    // Nearly every call typed has one or two arguments: held in the node, a
    // parse makes no heap block for them.
    QVarLengthArray<TZynExprPtr, 2> FArgs;
    bool FInverseNotation = false;
};

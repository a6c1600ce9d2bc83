// Native models of finance: the present value of a stream of payments, the
// internal rates of return of an annuity, of a cash flow and of an annuity
// followed by a growing perpetuity, and the term of one loan schedule. The
// rates and the term are roots found by the secant root finder
// (TZynNewtonRamson), whose own errors pass through.
#pragma once

#include "answer/ZynModelDef.h"

// $PV(rate, periods, payment): the sum of c_i / (1 + rate)^i for i = 1 ..
// periods, c_i the payment or, for an array payment, its element i - 1.
class TZynModelPV : public TZynModelDef {
public:
    TZynModelPV();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;

    // More periods than this are refused: the sum is computed term by term.
    static constexpr int MaxPeriods = 1000000;
};

// $IRRannuity(IV, a, n): the rate r at which n payments a are worth IV.
class TZynModelIRR_annuity : public TZynModelDef {
public:
    TZynModelIRR_annuity();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $IRRvariableCF(cf, n, guessI): the rate at which the first n cash flows of
// cf (cf[0] now, cf[i] after i periods) sum to zero, searched from guessI.
class TZynModelIRR_variableCF : public TZynModelDef {
public:
    TZynModelIRR_variableCF();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $IRRperpetuity(IV, a, n, p, prate, guessI): the rate at which n payments a
// followed by a perpetuity that starts at p and grows at prate are worth IV.
class TZynModelIRR_perpetuity : public TZynModelDef {
public:
    TZynModelIRR_perpetuity();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $Months519(principal, mdr, years): the number of months after which the
// schedule of monthly payments with a lump at month 6 repays the principal.
class TZynModelMonth519 : public TZynModelDef {
public:
    TZynModelMonth519();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

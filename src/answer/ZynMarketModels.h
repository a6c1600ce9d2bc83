// Native models of supply and demand on piecewise-linear curves: running
// totals, the marginal revenue of a price taker, and the point where a demand
// curve crosses a supply curve.
#pragma once

#include "answer/ZynModelDef.h"

// $Accumulate(m): the running totals of the array m, added as values.
class TZynModelAccumulate : public TZynModelDef {
public:
    TZynModelAccumulate();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// $MarginalRevenuePC(XCoordsCosts, MarketEquil): an array as long as
// XCoordsCosts whose every element is the price of the equilibrium pair
// MarketEquil (its element 1).
class TZynModelMarginalRevenuePC : public TZynModelDef {
public:
    TZynModelMarginalRevenuePC();
    Variant Evaluate(const Variant &Args) override;
    QString GetSignature() const override;
};

// The crossing of a demand polyline with a supply polyline, each given as
// arrays of x and of y values: segment by segment, demand outside, supply
// inside, the first crossing (with the tolerance 0.02) is the result [x, y].
// Curves that do not cross raise an error.
class TZynModelEquilibriumBase : public TZynModelDef {
public:
    Variant Evaluate(const Variant &Args) override;

protected:
    TZynModelEquilibriumBase(QString Name, QString NotArraysMessage, QString LengthMessage);

private:
    QString FNotArraysMessage;
    QString FLengthMessage;
};

// $MarketEquilibriumPC(MarketDemandX, MarketDemandY, MarketSupplyX,
// MarketSupplyY); the library registers it a second time as EquilibriumSD.
class TZynModelMarketEquilibriumPC : public TZynModelEquilibriumBase {
public:
    explicit TZynModelMarketEquilibriumPC(QString Name = QStringLiteral("MarketEquilibriumPC"));
    QString GetSignature() const override;
};

// $FirmEquilibriumPC(FirmDemandX, FirmDemandY, FirmSupplyX, FirmSupplyY).
class TZynModelFirmEquilibriumPC : public TZynModelEquilibriumBase {
public:
    TZynModelFirmEquilibriumPC();
    QString GetSignature() const override;
};

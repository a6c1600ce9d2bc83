/*
 * Computes running totals, a constant price line and the crossing of two polylines from the arrays
 * a call passes in. Each Evaluate first takes the list apart with the base class's ArgumentList
 * and Argument, then checks shapes, and only then computes, so malformed input ends in an error
 * rather than a partial result. The two equilibrium models share one Evaluate and differ only in
 * the name, messages and signature they supply.
 */
#include "answer/ZynMarketModels.h"

#include "utils/SegmentIntersection.h"

// ---------------------------------------------------------------------------
// Accumulate

TZynModelAccumulate::TZynModelAccumulate()
    : TZynModelDef(QStringLiteral("Accumulate"), 1)
{
}

QString TZynModelAccumulate::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(m0,m1,...,mn)");
}

// The first element is taken over as it is, and each later total adds the next item to the
// previous total: [3, 4, 5] gives [3, 7, 12]. An empty array gives an empty array.
Variant TZynModelAccumulate::Evaluate(const Variant &Args)
{
    const Variant &m = Argument(ArgumentList(Args), 0);
    if (!m.isArray())
        throw TarnwellError(QStringLiteral("Accumulate expects array as argument"));
    const VariantArray &items = m.AsArray();
    VariantArray totals;
    totals.reserve(items.size());
    // Going through VarBinaryOp leaves the meaning of the addition to the element types; nothing
    // is converted to a double here, unlike in the equilibrium models.
    for (size_t i = 0; i < items.size(); ++i)
        totals.push_back(i == 0 ? items[0] : VarBinaryOp(totals.back(), items[i], VariantOp::Add));
    return Variant::FromArray(std::move(totals));
}

// ---------------------------------------------------------------------------
// MarginalRevenuePC

TZynModelMarginalRevenuePC::TZynModelMarginalRevenuePC()
    : TZynModelDef(QStringLiteral("MarginalRevenuePC"), 2)
{
}

QString TZynModelMarginalRevenuePC::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(XCoordsCosts,MarketEquil)");
}

// Only the length of the first argument matters, its elements are never read. With three x values
// and the equilibrium [5, 20] the result is [20, 20, 20]; an empty first array gives an empty
// result.
Variant TZynModelMarginalRevenuePC::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    const Variant &x = Argument(args, 0);
    const Variant &equilibrium = Argument(args, 1);
    if (!x.isArray())
        throw TarnwellError(QStringLiteral("MarginalRevenuePC expects first argument as array"));
    if (!equilibrium.isArray())
        throw TarnwellError(QStringLiteral("MargainalRevenuePC expects second argument to be an array."));
    // Element 1 is read below without a further check, so a shorter pair has to be refused here.
    if (equilibrium.AsArray().size() < 2)
        throw RangeError(QStringLiteral("MarginalRevenuePC expects the market equilibrium [x,y] as second argument"));
    return Variant::FromArray(VariantArray(x.AsArray().size(), equilibrium.AsArray()[1]));
}

// ---------------------------------------------------------------------------
// The equilibrium models

TZynModelEquilibriumBase::TZynModelEquilibriumBase(QString Name, QString NotArraysMessage, QString LengthMessage)
    : TZynModelDef(std::move(Name), 4)
    , FNotArraysMessage(std::move(NotArraysMessage))
    , FLengthMessage(std::move(LengthMessage))
{
}

namespace {

// Raises if an element does not convert, and keeps the order and number of the items, which the
// pairing of x and y by index relies on.
std::vector<double> toDoubles(const VariantArray &Items)
{
    std::vector<double> v;
    v.reserve(Items.size());
    for (const Variant &item : Items)
        v.push_back(item.ToDouble());
    return v;
}

} // namespace

Variant TZynModelEquilibriumBase::Evaluate(const Variant &Args)
{
    const VariantArray &args = ArgumentList(Args);
    // Argument also raises for a missing entry, so once this loop is through, args[0] to args[3]
    // exist and are arrays and can be indexed directly.
    for (int i = 0; i < 4; ++i)
        if (!Argument(args, i).isArray())
            throw TarnwellError(FNotArraysMessage);
    // Demand and supply may have different numbers of points; only the x and y arrays of the same
    // curve must match, because they are read with one shared index.
    if (args[0].AsArray().size() != args[1].AsArray().size()
        || args[2].AsArray().size() != args[3].AsArray().size())
        throw TarnwellError(FLengthMessage);

    // All four arrays are converted before the search, so a value that is no number raises even
    // when it lies behind the first crossing.
    const std::vector<double> demandX = toDoubles(args[0].AsArray());
    const std::vector<double> demandY = toDoubles(args[1].AsArray());
    const std::vector<double> supplyX = toDoubles(args[2].AsArray());
    const std::vector<double> supplyY = toDoubles(args[3].AsArray());
    // Both loops start at 1 because a segment joins point i - 1 to point i. A curve with fewer
    // than two points has no segment and ends in the error below. Demand (0,10)-(10,0) and supply
    // (0,0)-(10,10) meet at (5, 5). With several crossings, the earliest demand segment wins, then
    // the earliest supply segment.
    for (size_t i = 1; i < demandX.size(); ++i) {
        const QPointF d1(demandX[i - 1], demandY[i - 1]);
        const QPointF d2(demandX[i], demandY[i]);
        for (size_t j = 1; j < supplyX.size(); ++j) {
            QPointF crossing;
            if (SegmentIntersection(d1, d2, QPointF(supplyX[j - 1], supplyY[j - 1]), QPointF(supplyX[j], supplyY[j]),
                                    crossing, 0.02))
                return Variant::FromArray({Variant(crossing.x()), Variant(crossing.y())});
        }
    }
    // Handing back one of the input arrays here would pass for an answer.
    throw TarnwellError(QStringLiteral("%1 found no point where the demand and supply curves cross").arg(FName));
}

// Name changes the registered name, the signature and the error for curves that do not cross; the
// two messages passed on here are fixed texts and stay the same under any name.
TZynModelMarketEquilibriumPC::TZynModelMarketEquilibriumPC(QString Name)
    : TZynModelEquilibriumBase(std::move(Name),
                               QStringLiteral("MarketEquilibriumPC expects all 4 arugments to be arrays"),
                               QStringLiteral("MarketEquilbriumPC requires x and y arrays to have same number of values."))
{
}

QString TZynModelMarketEquilibriumPC::GetSignature() const
{
    return TZynModelDef::GetSignature()
           + QLatin1String("(MarketDemandX,MarketDemandY,MarketSupplyX,MarketSupplyY)");
}

TZynModelFirmEquilibriumPC::TZynModelFirmEquilibriumPC()
    : TZynModelEquilibriumBase(QStringLiteral("FirmEquilibriumPC"),
                               QStringLiteral("FirmEquilibriumPC expects all 4 arguments to be arrays"),
                               QStringLiteral("FirmEquilbriumPC requires x and y arrays to have same number of values."))
{
}

QString TZynModelFirmEquilibriumPC::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1String("(FirmDemandX,FirmDemandY,FirmSupplyX,FirmSupplyY)");
}

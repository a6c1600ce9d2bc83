/*
 * Supplies a fixed table of economic models written as expression text instead of code. Each entry
 * holds a name, a comma-separated argument list and a formula, in that order, and the formula
 * refers to an argument by "~" and its name. Each list begins with the coordinate at which the
 * curve is taken, followed by its coefficients.
 */
#include "answer/ZynFormulaModels.h"

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An argument renamed in a list must be renamed in its formula too, since the two are
// separate strings.
const std::vector<TZynFormulaModelText> &FormulaModelTexts()
{
    // Formulas that add the coordinate times 0.0 draw a constant while still using their first
    // argument. SupplyPC inverts a quadratic cost curve: it takes the root with the plus sign,
    // scales it by G3 and shifts it by Production. MonopolyMarginalRevenue has twice the slope of
    // MonopolyDemand: with the A terms summing to 10, B = 2 and a coordinate of 2, demand is 6 and
    // marginal revenue 2.
    static const std::vector<TZynFormulaModelText> texts = {
        {QStringLiteral("Demand"), QStringLiteral("DS0,A0,A1,A2,A3,A4,A5,A6,A7,A8,B0,B1,B2"),
         QStringLiteral("(~A0+~A1+~A2+~A3+~A4-~A5-~A6-~A7-~A8)/(~B0+~B1-~B2)-(1/(~B0+~B1-~B2))*~DS0")},
        {QStringLiteral("Supply"), QStringLiteral("DS0,C0,C1,C2,C3,C4,C5,C6,C7,C8,D0,D1,D2"),
         QStringLiteral("-(~C0+~C1+~C2+~C3+~C4-~C5-~C6-~C7-~C8)/(~D0+~D1-~D2)+(1/(~D0+~D1-~D2))*~DS0")},
        {QStringLiteral("CeilingPF"), QStringLiteral("DS0,PC"), QStringLiteral("~DS0*0.0+~PC")},
        {QStringLiteral("FloorPC"), QStringLiteral("DS0,PF"), QStringLiteral("~DS0*0.0+~PF")},
        {QStringLiteral("Quota"), QStringLiteral("DSY0,Quota"), QStringLiteral("~DSY0*0.0+~Quota")},
        {QStringLiteral("CeilingDemand"), QStringLiteral("DS0,A0,A1,A2,B"), QStringLiteral("(~A0+~A1-~A2)-~B*~DS0")},
        {QStringLiteral("CeilingSupply"), QStringLiteral("DS0,C0,C1,C2,D"), QStringLiteral("(~C0+~C1+~C2)+~D*~DS0")},
        {QStringLiteral("FloorDemand"), QStringLiteral("DS0,A0,A1,A2,B"), QStringLiteral("(~A0+~A1-~A2)-~B*~DS0")},
        {QStringLiteral("FloorSupply"), QStringLiteral("DS0,C0,C1,C2,D"), QStringLiteral("(~C0+~C1+~C2)+~D*~DS0")},
        {QStringLiteral("TaxDemand"), QStringLiteral("DS0,A0,A1,A2,B,T"), QStringLiteral("(~A0+~A1-~A2-T)-~B*~DS0")},
        {QStringLiteral("TaxSupply"), QStringLiteral("DS0,C0,C1,C2,D,T"), QStringLiteral("(~C0+~C1-~C2+T)+~D*~DS0")},
        {QStringLiteral("BudgetConstraint"), QStringLiteral("DS0,Income,PX,PY"), QStringLiteral("~Income/~PY-~PX/~PY*~DS0")},
        {QStringLiteral("DemandPC"), QStringLiteral("YCoordsD,A0,A1,A2,A3,A4,B0,B1,B2"),
         QStringLiteral("(~A0+~A1+~A2-~A3-~A4)-(~B0+~B1-~B2)*~YCoordsD")},
        {QStringLiteral("SupplyPC"), QStringLiteral("YCoordsS,G0,G1,G2,G3,E,F,Production"),
         QStringLiteral("(-~F+(~F*~F-4*(~G0-~G1+~G2-~YCoordsS)*~E)^0.5)*~G3/(2*~E)+~Production")},
        {QStringLiteral("CostsPC"), QStringLiteral("XCoordsCosts,G0,G1,G2,E,F"),
         QStringLiteral("(~G0+~G1-~G2)+~F*~XCoordsCosts+~E*(~XCoordsCosts)^2")},
        {QStringLiteral("MonopolyDemand"), QStringLiteral("XCoordsMonop,A0,A1,A2,A3,A4,B"),
         QStringLiteral("(~A0+~A1+~A2+~A3+~A4)-~B*~XCoordsMonop")},
        {QStringLiteral("MonopolyMarginalCost"), QStringLiteral("XCoordsMonop,C0,C1,C2,C3,C4,D"),
         QStringLiteral("(~C0+~C1+~C2-~C3-~C4)+~D*~XCoordsMonop")},
        {QStringLiteral("MonopolyMarginalRevenue"), QStringLiteral("XCoordsMonop,A0,A1,A2,A3,A4,B"),
         QStringLiteral("(~A0+~A1+~A2+~A3+~A4)-2*~B*~XCoordsMonop")},
        {QStringLiteral("Expenditure"), QStringLiteral("XCoords,I,AC,G,EX,AT,MPC,MTR,MPM"),
         QStringLiteral("~I+~AC+~G+~EX-~MPC*~AT+(~MPC*(1-~MTR)-~MPM)*~XCoords")},
        {QStringLiteral("QuotaDemand"), QStringLiteral("DSY0,A0,A1,A2,B"), QStringLiteral("(~A0+~A1-~A2)/~B-~DSY0/~B")},
    };
    return texts;
}

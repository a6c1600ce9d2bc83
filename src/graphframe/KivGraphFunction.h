// The function plot: samples y = f(x), x = f(y) or a parametric curve
// (x, y) = f(t) through its owner's events, joins the samples with
// antialiased lines, finds the edges of the function's domain by bisection,
// breaks the curve at vertical asymptotes instead of joining the two
// branches, and can put arrow heads on its ends.
#pragma once

#include "graphframe/KivGraphPart.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

enum TKivGraphFunctionType { ftFofX, ftFofY, ftFofT };

class TKivGraphFunction;
// The value at a parameter; false: undefined there.
using TKivGraphOnGetFuncValue = std::function<bool(TKivGraphFunction &, double T, TKivGraphPt &Pt)>;
// The parameter range and the sample count.
using TKivGraphOnGetFuncRange = std::function<void(TKivGraphFunction &, double &Min, double &Max, int &NPoints)>;

class TKivGraphFunction : public TKivGraphCustomPlot {
public:
    // A range event may ask for no more samples than this.
    static constexpr int MaxSamples = 100000;

    QString ClassName() const override { return QStringLiteral("TKivGraphFunction"); }
    TKivGraphFunctionType FunctionType() const { return FFunctionType; }
    void SetFunctionType(TKivGraphFunctionType V);
    bool CheckAsymptote() const { return FCheckAsymptote; }
    void SetCheckAsymptote(bool V);
    bool ArrowBegin() const { return FArrowBegin; }
    void SetArrowBegin(bool V);
    bool ArrowEnd() const { return FArrowEnd; }
    void SetArrowEnd(bool V);
    TKivGraphOnGetFuncValue OnGetFuncValue;
    TKivGraphOnGetFuncRange OnGetFuncRange;

    // The parameter range and sample count: one sample per pixel column (or
    // row) of the visible range for functions of x (or y); the event's values
    // for parametric curves.
    void GetRange(double &Min, double &Max, int &N);
    // The point at a parameter; false when undefined, when the handler raises
    // or is missing, or when a coordinate is not a finite number. During a
    // render the handler is asked once a parameter.
    bool GetValue(double T, TKivGraphPt &Pt);

    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // The distance to the curve of the last draw; -1 before the first.
    double DistanceTo(int X, int Y) override;

    // The marker of an undefined sample in the pixel points of the last draw.
    static constexpr int Undefined = -2147483647 - 1;
    const std::vector<QPoint> &PixelPoints() const { return FPixelPoints; }

private:
    struct DrawState;
    void lineTo(DrawState &S, const TKivGraphPt &P, bool Exact = false);
    void moveTo(DrawState &S, const TKivGraphPt &P);
    // Bisects from a defined parameter toward an undefined one: the last
    // defined point found, at most 50 halvings.
    TKivGraphPt domainEdge(double Defined, const TKivGraphPt &DefinedPt, double Undefined);
    void enterDomain(DrawState &S, double T0, double T1, const TKivGraphPt &P1);
    void leaveDomain(DrawState &S, double T0, const TKivGraphPt &P0, double T1);
    bool asymptote(DrawState &S, double T0, const TKivGraphPt &P0, double T1, const TKivGraphPt &P1);

    TKivGraphFunctionType FFunctionType = ftFofX;
    bool FCheckAsymptote = true;
    bool FArrowBegin = false, FArrowEnd = false;
    bool computeValue(double T, TKivGraphPt &Pt);

    std::vector<QPoint> FPixelPoints;
    // The values of the render under way (by the bits of the parameter, so
    // that -0 and NaN are parameters of their own), and which render.
    struct Sample {
        bool Defined;
        TKivGraphPt Pt;
    };
    std::unordered_map<std::uint64_t, Sample> FSamples;
    std::uint64_t FSamplesRender = 0;
    // Segments (by their first sample) that cross a pole: not drawn, not hit.
    std::vector<bool> FBrokenAfter;
};

// What the nodes of an expression ask of the problem they belong to. The
// problem document implements it; nodes keep a plain pointer (a node never
// owns its problem) that may be null, for example in model formulas.
//
// Only the services the nodes built so far use are here; the reference nodes
// add theirs (variable values, text expansion, models, the math server).
#pragma once

#include <QString>

class ProblemContext {
public:
    virtual ~ProblemContext() = default;

    // X shown with the number mask Mask under the problem's currency and SI
    // grouping settings.
    virtual QString FormatNumber(const QString &Mask, double X) const = 0;
};

// X shown with Mask by the problem, or, without one, with the dollar as
// currency and no SI settings.
QString FormatNumberFor(const ProblemContext *Problem, const QString &Mask, double X);

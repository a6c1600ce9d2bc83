#include "answer/ProblemContext.h"

#include "utils/KivStrUtils.h"

QString FormatNumberFor(const ProblemContext *Problem, const QString &Mask, double X)
{
    if (Problem)
        return Problem->FormatNumber(Mask, X);
    return FormatNumberMask(Mask, currDollar, X);
}

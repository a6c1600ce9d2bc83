/*
 * Formats numbers with or without a problem and supplies the defaults a problem may override.
 * ParseNumber asks the virtual GetCurrencyType, so overriding that alone also changes how text is
 * read.
 */
#include "answer/ProblemContext.h"

#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

QString FormatNumberFor(const ProblemContext *Problem, const QString &Mask, double X)
{
    if (Problem)
        return Problem->FormatNumber(Mask, X);
    return FormatNumberMask(Mask, currDollar, X);
}

TCurrencyType ProblemContext::GetCurrencyType() const
{
    return currDollar;
}

double ProblemContext::ParseNumber(const QString &Text) const
{
    return ParseNumberText(Text, GetCurrencyType());
}

TRandomSource &ProblemContext::RandomSource()
{
    return DefaultRandomSource();
}

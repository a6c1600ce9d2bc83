// Texts of the chart objects with the problem's variable references
// expanded; a text that cannot be expanded is shown as written, so the
// chart is always shown.
#pragma once

#include "engine/ZynProblem.h"

#include <exception>

inline QString ExpandChartText(TZynProblem *Problem, const QString &Text)
{
    if (!Problem)
        return Text;
    try {
        return Problem->ExpandText(Text);
    } catch (const std::exception &) {
        return Text;
    }
}

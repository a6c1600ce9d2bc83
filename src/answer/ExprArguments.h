// Argument lists of the call nodes (object references, model calls): their
// values as one array and their written forms.
#pragma once

#include "answer/ZynExpr.h"

#include <vector>

// The arguments' values, left to right, as an array; Empty without arguments.
Variant EvaluateArguments(const std::vector<TZynExprPtr> &Args);
// "(" + the arguments' markups (tree texts when Tree) joined by "," + ")";
// empty without arguments.
QString WriteArguments(const std::vector<TZynExprPtr> &Args, bool Tree, bool KeepRefs);

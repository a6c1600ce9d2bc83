// Failures of drawing a variable's value within its constraints. A plain
// constraint error lets the object manager draw every value again in a fresh
// round; a fatal one says that no drawing can ever satisfy the constraints, so
// the rounds stop at once.
#pragma once

#include "utils/Error.h"

class TZynConstraintException : public TarnwellError { using TarnwellError::TarnwellError; };

class TZynConstraintFatalException : public TZynConstraintException {
    using TZynConstraintException::TZynConstraintException;
};

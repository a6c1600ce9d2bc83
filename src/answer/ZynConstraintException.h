// Failures of drawing a variable's value within its constraints. A plain
// constraint error lets the object manager draw every value again in a fresh
// round; a fatal one says that no drawing can ever satisfy the constraints, so
// the rounds stop at once. An author error says that a constraint of this
// variable cannot be evaluated whatever is drawn (a condition with a syntax
// error or a name that is no value): it is reported once, the variable is not
// drawn again, and the other variables' rounds go on.
#pragma once

#include "utils/Error.h"

class TZynConstraintException : public TarnwellError { using TarnwellError::TarnwellError; };

class TZynConstraintFatalException : public TZynConstraintException {
    using TZynConstraintException::TZynConstraintException;
};
class TZynConstraintAuthorError : public TZynConstraintException {
    using TZynConstraintException::TZynConstraintException;
};

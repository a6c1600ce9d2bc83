// The exceptions that carry a verdict out of the depth of an answer check.
// The evaluator turns each into its result code: a bad form into 1 (the
// value is right, the writing is not), an incorrect answer with an
// explanation into 4; a trial that cannot be evaluated is repeated with new
// values; a correct answer without symbols whose value is an error leaves
// the response unjudged.
#pragma once

#include "utils/Error.h"

// The response has the right value but not the form the rule asks for.
class TZynBadFormException : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// The response is wrong, and the message says why.
class TZynIncorrectException : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// The trees cannot be evaluated with the current values of the symbols.
class TZynTryAgainException : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// The correct answer has no symbols and its value is an error (a division by
// zero, a function outside its domain): no response can be judged by it.
class TZynAnswerFaultException : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// A client of the remote math server, as the answer language uses it: one
// text answer per expression and evaluate flag. Server problems are not
// raised: the answer is then a text beginning "Error: " and the error flag is
// set. The player supplies the implementation that talks to the server.
#pragma once

#include <QString>

class MathServerClient {
public:
    virtual ~MathServerClient() = default;

    // Requests ask the server to evaluate the expression (MEVAL) rather than
    // only to rewrite it (MATH).
    virtual void SetEvaluate(bool Flag) = 0;
    // The server's text answer for Expression ("*^" already turned into
    // "*10^"); the last answer is cached.
    virtual QString GetText(const QString &Expression) = 0;
    // The last answer was an error text.
    virtual bool ErrorFlag() const = 0;
};

// What the problem's services ask of the answer language: turning expression
// texts into equation markup. The answer language supplies the implementation.
#pragma once

#include <QString>

class TZynProblem;

class TZynAnswerLanguage {
public:
    virtual ~TZynAnswerLanguage() = default;

    // Text set as an expression of the problem, marked as math text, and
    // written as equation markup. Errors raise.
    virtual QString MathTextToMarkup(TZynProblem &Problem, const QString &Text) = 0;
    // Text parsed as an answer-language expression and written as equation
    // markup. A syntax error raises "Error %s near column %d".
    virtual QString ExpressionToMarkup(TZynProblem &Problem, const QString &Text) = 0;
};

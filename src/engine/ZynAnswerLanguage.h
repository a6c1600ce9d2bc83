// What the problem's services ask of the answer language: turning expression
// texts into equation markup, and evaluating the texts the engine holds
// (message conditions, solutions). The answer language supplies the
// implementation.
#pragma once

#include <QString>

class TZynProblem;
class Variant;

class TZynAnswerLanguage {
public:
    virtual ~TZynAnswerLanguage() = default;

    // Text set as an expression of the problem, marked as math text, and
    // written as equation markup. Errors raise.
    virtual QString MathTextToMarkup(TZynProblem &Problem, const QString &Text) = 0;
    // Text parsed as an answer-language expression and written as equation
    // markup. A syntax error raises "Error %s near column %d".
    virtual QString ExpressionToMarkup(TZynProblem &Problem, const QString &Text) = 0;
    // The value of Text parsed as an answer-language expression of the problem
    // ("~" references are reference nodes, not expanded first). Parse and
    // evaluation errors raise.
    virtual Variant Evaluate(TZynProblem &Problem, const QString &Text) = 0;
};

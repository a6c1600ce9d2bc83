// The production implementations of the two seams through which the
// problem's services reach the answer language and the equation notation:
// expressions parsed by the answer-language parser and written as equation
// markup, and the operator and symbol tables of the equation notation. The
// composition root gives one of each to every problem it makes.
#pragma once

#include "engine/ZynAnswerLanguage.h"
#include "engine/ZynEquationNotation.h"

class TZynAnswerLanguageAdapter : public TZynAnswerLanguage {
public:
    // Text read as an expression of the problem with math values left as
    // they are, written as markup with the values substituted.
    QString MathTextToMarkup(TZynProblem &Problem, const QString &Text) override;
    // Text parsed as an expression; a syntax error raises
    // "Error <message> near column <column>".
    QString ExpressionToMarkup(TZynProblem &Problem, const QString &Text) override;
};

class TZynEquationNotationAdapter : public TZynEquationNotation {
public:
    std::optional<QString> FindEqOperator(const QString &Name) const override;
    std::optional<QString> FindEqSymbolByDisplayName(const QString &Name) const override;
};

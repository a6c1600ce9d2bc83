// SYMEQ(response, correct, rule): an answer check inside an expression. True
// when the response text, checked against the correct text under the named
// answer rule, is correct. The three arguments are quoted texts whose
// variable references are expanded when the check runs.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprSimEq : public TZynExpr {
public:
    // Raises, listing the valid rules, when RuleName (any letter case) names
    // no answer rule.
    TZynExprSimEq(ProblemContext *Problem, QString ResponseText, QString CorrectText, QString RuleName);

    const QString &ResponseText() const { return FResponseText; }
    const QString &CorrectText() const { return FCorrectText; }
    const QString &RuleName() const { return FRuleName; }
    uint8_t Rule() const { return FRule; }

    // The message for a rule name that names no rule.
    static QString InvalidRuleMessage(const QString &RuleName);

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // Never equal to anything.
    bool Equals(const TZynExpr *Other) const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // Written as nothing.
    QString GetMarkup(bool KeepRefs) const override;

private:
    ProblemContext *FProblem;
    QString FResponseText;
    QString FCorrectText;
    QString FRuleName;
    uint8_t FRule = 0;
};

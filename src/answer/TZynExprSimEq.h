// SYMEQ(response, correct, rule): an answer check inside an expression. True
// when the response text, checked against the correct text under the named
// answer rule, is correct. The three arguments are quoted texts whose
// variable references are expanded when the check runs.
#pragma once

#include "answer/TZynExpr.h"

class TZynExprSimEq : public TZynExpr {
public:
    // Raises, listing the valid rules, when RuleName (any letter case) names
    // no answer rule.
    TZynExprSimEq(ProblemContext *Problem, QString ResponseText, QString CorrectText, QString RuleName);

    const QString &ResponseText() const { return m_responseText; }
    const QString &CorrectText() const { return m_correctText; }
    const QString &RuleName() const { return m_ruleName; }
    uint8_t Rule() const { return m_rule; }

    // The message for a rule name that names no rule.
    static QString InvalidRuleMessage(const QString &RuleName);

    TZynExprClass ExprClass() const override { return TZynExprClass::SimEq; }
    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // Never equal to anything.
    bool Equals(const TZynExpr *Other) const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // Written as nothing.
    QString GetMarkup(bool KeepRefs) const override;

private:
    ProblemContext *m_problem;
    QString m_responseText;
    QString m_correctText;
    QString m_ruleName;
    uint8_t m_rule = 0;
};

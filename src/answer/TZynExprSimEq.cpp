/*
 * Runs a complete answer check as a single expression value. The constructor turns the rule name
 * into a rule number and raises if that fails, so Evaluate can rely on a valid rule. Each
 * evaluation expands both texts again and uses a fresh evaluator, which lets it follow changed
 * variables and responses.
 */
#include "answer/TZynExprSimEq.h"

#include "answer/ProblemContext.h"
#include "answer/TZynEvaluator.h"
#include "answer/ZynAnswerRule.h"

TZynExprSimEq::TZynExprSimEq(ProblemContext *Problem, QString ResponseText, QString CorrectText,
                             QString RuleName)
    : m_problem(Problem), m_responseText(std::move(ResponseText)), m_correctText(std::move(CorrectText)),
      m_ruleName(std::move(RuleName))
{
    // Reads the member because the parameter has already been moved from.
    const int rule = FindZynAnswerRule(m_ruleName);
    // The message lists the valid rules for the author; it is only raised
    // (the clipboard is the user's and is left alone).
    if (rule < 0)
        throw TarnwellError(InvalidRuleMessage(m_ruleName));
    m_rule = uint8_t(rule);
}

QString TZynExprSimEq::InvalidRuleMessage(const QString &RuleName)
{
    QString s = QLatin1Char('"') + RuleName + QLatin1String("\" is not a valid answer rule.  Valid rules are: \r\n");
    for (int i = 0; i < ZynAnswerRuleCount; ++i) {
        s += QLatin1String("\r\n  ");
        // The quoted name is padded to 22 characters so that the descriptions line up; a longer
        // name is kept whole.
        s += (QLatin1Char('"') + ZynAnswerRuleName(i) + QLatin1Char('"')).leftJustified(22);
        s += QLatin1String("\t- ") + ZynAnswerRuleDisplayName(i);
    }
    return s;
}

Variant TZynExprSimEq::Evaluate() const
{
    // Answer fields named in the texts stand for what the student typed.
    const auto expand = [this](const QString &Text) {
        // Without a problem there is nothing to expand from, so the text is checked as written.
        return m_problem ? m_problem->ExpandVariables(Text, ProblemContext::evResponses) : Text;
    };
    TZynEvaluator evaluator(m_problem);
    evaluator.Rule = TZynAnswerRule(m_rule);
    evaluator.Response = expand(m_responseText);
    evaluator.AddAnswer(expand(m_correctText));
    // Any outcome other than resCorrect gives false.
    return evaluator.Check() == TZynEvaluator::resCorrect;
}

QString TZynExprSimEq::GetTreeText() const
{
    const auto quoted = [](const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
    return QLatin1String("SYMEQ[") + quoted(m_responseText) + QLatin1Char(',') + quoted(m_correctText)
           + QLatin1Char(',') + quoted(m_ruleName) + QLatin1Char(']');
}

bool TZynExprSimEq::Equals(const TZynExpr *) const
{
    return false;
}

std::unique_ptr<TZynExpr> TZynExprSimEq::Clone() const
{
    // The constructor looks the rule name up again, which succeeds because this object was built
    // from the same name.
    return std::make_unique<TZynExprSimEq>(m_problem, m_responseText, m_correctText, m_ruleName);
}

QString TZynExprSimEq::GetMarkup(bool) const
{
    return QString();
}

/*
 * Runs an answer check as part of an expression and yields its outcome as a Boolean. The
 * constructor turns the rule name into a rule number or throws, so Evaluate can rely on a valid
 * rule. The texts are kept unexpanded, and each evaluation expands them and builds a new
 * evaluator, so later changes to the responses are taken into account.
 */
#include "answer/ZynExprSimEq.h"

#include "answer/ProblemContext.h"
#include "answer/ZynEvaluator.h"
#include "answer/ZynAnswerRule.h"

TZynExprSimEq::TZynExprSimEq(ProblemContext *Problem, QString ResponseText, QString CorrectText,
                             QString RuleName)
    : TZynExpr(TZynExprClass::SimEq), FProblem(Problem), FResponseText(std::move(ResponseText)), FCorrectText(std::move(CorrectText)),
      FRuleName(std::move(RuleName))
{
    const int rule = FindZynAnswerRule(FRuleName);
    // The message lists the valid rules for the author; it is only raised
    // (the clipboard is the user's and is left alone).
    if (rule < 0)
        throw TarnwellError(InvalidRuleMessage(FRuleName));
    FRule = uint8_t(rule);
}

QString TZynExprSimEq::InvalidRuleMessage(const QString &RuleName)
{
    QString s = QLatin1Char('"') + RuleName + QLatin1String("\" is not a valid answer rule.  Valid rules are: \r\n");
    for (int i = 0; i < ZynAnswerRuleCount; ++i) {
        s += QLatin1String("\r\n  ");
        // Quoted names are padded to 22 characters to line up the descriptions; longer ones are
        // not cut.
        s += (QLatin1Char('"') + ZynAnswerRuleName(i) + QLatin1Char('"')).leftJustified(22);
        s += QLatin1String("\t- ") + ZynAnswerRuleDisplayName(i);
    }
    return s;
}

Variant TZynExprSimEq::Evaluate() const
{
    // Answer fields named in the texts stand for what the student typed.
    const auto expand = [this](const QString &Text) {
        // Without a problem there is nothing to expand with, so the text is used as it stands.
        return FProblem ? FProblem->ExpandVariables(Text, ProblemContext::evResponses) : Text;
    };
    TZynEvaluator evaluator(FProblem);
    evaluator.Rule = TZynAnswerRule(FRule);
    evaluator.Response = expand(FResponseText);
    evaluator.AddAnswer(expand(FCorrectText));
    // Any result other than correct gives false, while an exception from the check passes on to
    // the caller.
    return evaluator.Check() == TZynEvaluator::resCorrect;
}

QString TZynExprSimEq::GetTreeText() const
{
    const auto quoted = [](const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
    return QLatin1String("SYMEQ[") + quoted(FResponseText) + QLatin1Char(',') + quoted(FCorrectText)
           + QLatin1Char(',') + quoted(FRuleName) + QLatin1Char(']');
}

bool TZynExprSimEq::Equals(const TZynExpr *) const
{
    return false;
}

std::unique_ptr<TZynExpr> TZynExprSimEq::Clone() const
{
    // The constructor looks the rule up again, from the same name.
    return std::make_unique<TZynExprSimEq>(FProblem, FResponseText, FCorrectText, FRuleName);
}

QString TZynExprSimEq::GetMarkup(bool) const
{
    return QString();
}

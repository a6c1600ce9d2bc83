/*
 * Maps rule numbers to their names and display names through one table, and finds a rule by
 * scanning the same table.
 */
#include "answer/ZynAnswerRule.h"

namespace {

struct RuleText {
    const char *Name;
    const char *DisplayName;
};

// Rows stand in the order of TZynAnswerRule, because a rule's value is its index: arExact is 2 and
// reads the third row, "exact".
constexpr RuleText kRules[ZynAnswerRuleCount] = {
    {"anyform", "Accept any form"},
    {"similarform", "Accept similar form"},
    {"exact", "Accept only specified answer"},
    {"text", "Text comparison"},
    {"reducednum", "Fully-Reduced Number, Fraction or Mixed Number"},
    {"numeric", "Any Numeric"},
    {"numericfrac", "Numeric Fraction no operations"},
    {"numericmult", "Numeric with multiplication only"},
    {"noevalfrac", "Single non-reduced fraction"},
    {"noreducefrac", "Any non-reduced fraction"},
    {"nodecimalequiv", "Do not accept decimal equivalents"},
};

} // namespace

QString ZynAnswerRuleName(int Rule)
{
    // A rule outside 0 to 10 gives a null string instead of reading past the table.
    return Rule >= 0 && Rule < ZynAnswerRuleCount ? QLatin1String(kRules[Rule].Name) : QString();
}

QString ZynAnswerRuleDisplayName(int Rule)
{
    return Rule >= 0 && Rule < ZynAnswerRuleCount ? QLatin1String(kRules[Rule].DisplayName) : QString();
}

int FindZynAnswerRule(const QString &Name)
{
    for (int i = 0; i < ZynAnswerRuleCount; ++i)
        if (Name.compare(QLatin1String(kRules[i].Name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

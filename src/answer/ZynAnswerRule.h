// The answer rules: how a response must be written to count as correct. Their
// names are the texts of an answer field's rule element and of SYMEQ's third
// argument; their display names describe them to authors.
#pragma once

#include <QString>
#include <cstdint>

enum TZynAnswerRule : uint8_t {
    arAnyForm,
    arSimilarForm,
    arExact,
    arText,
    arReducedNum,
    arNumeric,
    arNumericFrac,
    arNumericMult,
    arNoEvalFrac,
    arNoReduceFrac,
    arNoDecimalEquiv,
};

constexpr int ZynAnswerRuleCount = 11;

// "anyform", "similarform", ... for the rules in order.
QString ZynAnswerRuleName(int Rule);
// "Accept any form", "Accept similar form", ...
QString ZynAnswerRuleDisplayName(int Rule);
// The rule whose name equals Name ignoring case; -1 when none does.
int FindZynAnswerRule(const QString &Name);

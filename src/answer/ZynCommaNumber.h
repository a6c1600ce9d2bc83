// Whether a response may, must or must not write large numbers with digit
// grouping. Only Required changes the check; Not allowed only changes what
// the answer field lets the student type.
#pragma once

#include <QString>
#include <cstdint>

enum TZynCommaNumber : uint8_t {
    cnAllowed,
    cnNotAllowed,
    cnRequired,
};

constexpr int ZynCommaNumberCount = 3;

// "allowed", "notallowed", "required".
QString ZynCommaNumberName(int Value);
// "Allowed", "Not allowed", "Required".
QString ZynCommaNumberDisplayName(int Value);
// The value whose name equals Name ignoring case; -1 when none does.
int FindZynCommaNumber(const QString &Name);

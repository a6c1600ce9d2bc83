/*
 * Translates between digit-grouping settings and their texts through one table indexed by the enum
 * value.
 */
#include "answer/ZynCommaNumber.h"

namespace {

struct CommaText {
    const char *Name;
    const char *DisplayName;
};

// Row order must follow TZynCommaNumber: cnRequired is 2, the third row.
constexpr CommaText kValues[ZynCommaNumberCount] = {
    {"allowed", "Allowed"},
    {"notallowed", "Not allowed"},
    {"required", "Required"},
};

} // namespace

QString ZynCommaNumberName(int Value)
{
    // Values outside 0 to 2 yield a null string.
    return Value >= 0 && Value < ZynCommaNumberCount ? QLatin1String(kValues[Value].Name) : QString();
}

QString ZynCommaNumberDisplayName(int Value)
{
    return Value >= 0 && Value < ZynCommaNumberCount ? QLatin1String(kValues[Value].DisplayName) : QString();
}

int FindZynCommaNumber(const QString &Name)
{
    for (int i = 0; i < ZynCommaNumberCount; ++i)
        if (Name.compare(QLatin1String(kValues[i].Name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

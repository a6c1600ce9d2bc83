/*
 * Searches keyword tables in order and range-checks kind numbers.
 */
#include "equation/KivEqKindNames.h"
#include "utils/Error.h"

int EqFindKindName(std::span<const char *const> names, const QString &name, int first)
{
    for (size_t i = 0; i < names.size(); ++i) {
        // The first match wins: with first 5, a hit at entry 2 returns 7.
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return first + int(i);
    }
    return -1;
}

void EqCheckKind(int kind, int first, int last, const char *className)
{
    if (kind < first || kind > last)
        throw RangeError(QStringLiteral("Invalid kind %1 of %2").arg(kind).arg(QLatin1String(className)));
}

// Structures whose kind is chosen at construction name the kind by its markup
// keyword; these helpers look kinds up in such keyword tables.
#pragma once

#include <QString>
#include <span>

// The kind of `name` (compared without case) in `names`, where entry i is
// kind first + i; -1 when the table does not hold it.
int EqFindKindName(std::span<const char *const> names, const QString &name, int first);

// Raises RangeError "Invalid kind %d of %s" unless first <= kind <= last.
void EqCheckKind(int kind, int first, int last, const char *className);

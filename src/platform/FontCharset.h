// Font character sets as Windows numbers them. Style sheets store them by
// their identifiers ("ANSI_CHARSET", "SYMBOL_CHARSET", ...).
#pragma once

#include <QString>
#include <optional>

constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;

// The identifier of a character set, or nothing for a number without one.
std::optional<QString> CharsetToIdent(int charset);

// The number of an identifier (any letter case), or nothing.
std::optional<int> IdentToCharset(const QString &ident);

// What the problem's services ask of the equation notation: its operator and
// symbol tables. The equation notation supplies the implementation.
#pragma once

#include <QString>
#include <optional>

class TZynEquationNotation {
public:
    virtual ~TZynEquationNotation() = default;

    // The entity text of the operator called Name (ignoring case), written by
    // callers as "&" + entity + ";"; nothing when the notation has none.
    virtual std::optional<QString> FindEqOperator(const QString &Name) const = 0;
    // The entity name of the symbol whose display name is Name (ignoring case).
    virtual std::optional<QString> FindEqSymbolByDisplayName(const QString &Name) const = 0;
};

#include "engine/ZynEqControls.h"

#include <exception>

TZynEqEditor::TZynEqEditor(QWidget *Parent) : TKivEqEditor(Parent) {}

std::optional<int> TZynEqEditor::baselineDescent() const
{
    try {
        return GetDescent();
    } catch (const std::exception &) {
        // An equation that cannot be laid out sits on the baseline.
        return std::nullopt;
    }
}

TZynEqLabel::TZynEqLabel(QWidget *Parent) : TKivEqLabel(Parent) {}

std::optional<int> TZynEqLabel::baselineDescent() const
{
    try {
        return GetDescent();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

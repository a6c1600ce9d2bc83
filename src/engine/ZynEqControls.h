// The equation editor and equation label as they sit in the text of a step:
// each tells the rich-text item that holds it how far it reaches below the
// text's baseline, so that the equation's baseline lines up with the line's.
// The answer field's controls and the formula and array objects build on
// these two.
#pragma once

#include "equation/KivEqEditor.h"
#include "equation/KivEqLabel.h"
#include "platform/RichWidgetControl.h"

#include <QString>

class TZynEqEditor : public TKivEqEditor, public RichEmbeddedWidget {
public:
    explicit TZynEqEditor(QWidget *Parent = nullptr);

    // The editor's descent; nothing when it cannot be measured.
    std::optional<int> baselineDescent() const override;
};

class TZynEqLabel : public TKivEqLabel, public RichEmbeddedWidget {
public:
    explicit TZynEqLabel(QWidget *Parent = nullptr);

    // The word after the object's name in the reference that placed the
    // control ("output", "response", a property name); empty by default.
    QString Kind;

    // The label's descent; nothing when it cannot be measured.
    std::optional<int> baselineDescent() const override;
};

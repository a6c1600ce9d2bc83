// An action of the controller: what the tutoring flow does when it moves on.
// The display action, which shows one step, is the only kind.
#pragma once

#include "engine/ZynElement.h"

class TZynController;

class TZynAction : public TZynElement {
public:
    explicit TZynAction(TZynController *Owner);

    // The name of the step the action shows.
    virtual QString GetStepName() const = 0;
    // Performs the action; true when the flow must stop after it.
    virtual bool Execute() = 0;
};

class TZynDisplayAction : public TZynAction {
public:
    explicit TZynDisplayAction(TZynController *Owner);

    QString StepName;

    QString GetStepName() const override { return StepName; }
    // Shows the step in its own newline mode; true when the shown step pauses
    // or waits for input (or does not exist).
    bool Execute() override;
    // "step".
    void LoadFromXML(const XmlNode &Element) override;
    // "step", written even when empty.
    void SaveToXML(XmlNode &Element) override;
};

// The one way library code tells the user something that needs an answer or an
// acknowledgement (a message box in the platform the player was designed on).
// The user interface supplies the implementation; tests and headless runs give
// their own, so nothing ever blocks waiting for a person.
#pragma once

#include <QString>

enum class PromptKind { Error, Warning, Information };

class Prompt {
public:
    virtual ~Prompt() = default;
    // A message with an OK button; returns when it has been acknowledged.
    virtual void ShowMessage(PromptKind kind, const QString &text) = 0;
};

// The editing view of problem texts (the essay's answer box): an editable
// rich view (caret, typing, undo) that scrolls one pixel per small step, and that carries a mark while pasted content goes in,
// so that controls made for the pasted text know they are copies.
#pragma once

#include "platform/RichEditView.h"

#include <functional>

class TZynRichViewEdit : public RichEditView {
    Q_OBJECT

public:
    explicit TZynRichViewEdit(std::shared_ptr<RichStyleSheet> StyleSheet, QWidget *Parent = nullptr);

    // A paste is running.
    bool Pasting() const { return FPasting; }
    // Runs Insert, the insertion of pasted content, with the mark set.
    void Paste(const std::function<void()> &Insert);

private:
    bool FPasting = false;
};

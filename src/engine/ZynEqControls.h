// The equation controls problem objects place in rich text: an editor and a
// read-only label that tell the rich view where their baseline lies, so that
// an equation sits on the line of the text around it. The label also keeps
// the kind text of the reference that placed it ("output", "length", ...).
//
// ApplyProblemSettings gives a document the problem's number settings
// (currency, SI grouping and decimal comma), which every equation an object
// shows follows.
#pragma once

#include "equation/KivEqEditor.h"
#include "equation/KivEqLabel.h"
#include "platform/RichWidgetControl.h"

#include <functional>

class QWidget;
class RichView;
class TKivEqDocument;
class TZynProblem;
class Font;

class TZynEqEditor : public TKivEqEditor, public RichEmbeddedWidget {
public:
    explicit TZynEqEditor(QWidget *Parent = nullptr);
    // The editor's descent; nothing when it cannot be measured.
    std::optional<int> baselineDescent() const override;
    // After every change of the editor's size.
    std::function<void(TZynEqEditor &Sender)> OnResize;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

class TZynEqLabel : public TKivEqLabel, public RichEmbeddedWidget {
public:
    explicit TZynEqLabel(QWidget *Parent = nullptr);
    // The word after the object's name in the reference that placed the label.
    QString Kind;
    std::optional<int> baselineDescent() const override;
    // With AutoSize on, takes the size of its content, also while it has no
    // parent yet: objects make and fill their labels before the rich view
    // adopts them, and the view lays the item out at the label's size.
    void FitContent();
};

// Currency, SI grouping character and decimal comma of the problem.
void ApplyProblemSettings(TKivEqDocument &Document, const TZynProblem &Problem);
// The font of text style 0 of a rich view's style sheet; the default
// equation font when View is no rich view.
Font ViewTextFont(QWidget *View);
// The rich view that holds a control: the control itself or its nearest
// ancestor that is one; null when none is.
RichView *FindRichView(QWidget *Control);

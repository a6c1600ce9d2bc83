// The equation editor and equation label as they sit in the text of a step:
// each tells the rich-text item that holds it how far it reaches below the
// text's baseline, so that the equation's baseline lines up with the line's.
// The answer field's controls and the formula and array objects build on
// these two.
//
// ApplyProblemSettings gives a document the problem's number settings
// (currency, SI grouping and decimal comma), which every equation an object
// shows follows.
#pragma once

#include "equation/KivEqEditor.h"
#include "equation/KivEqLabel.h"
#include "equation/KivEqTextParser.h"
#include "platform/RichWidgetControl.h"

#include <QString>

#include <functional>
#include <optional>

class Font;
class QWidget;
class RichView;
class TKivEqDocument;
class TZynProblem;

class TZynEqEditor : public TKivEqEditor, public RichEmbeddedWidget {
public:
    explicit TZynEqEditor(QWidget *Parent = nullptr);

    // The editor's descent; nothing when it cannot be measured.
    std::optional<int> baselineDescent() const override;
    // What has been typed, as plain text.
    std::optional<QString> shownText() const override;
};

class TZynEqLabel : public TKivEqLabel, public RichEmbeddedWidget {
public:
    explicit TZynEqLabel(QWidget *Parent = nullptr);

    // The word after the object's name in the reference that placed the
    // control ("output", "response", a property name); empty by default.
    QString Kind;

    // The label's descent; nothing when it cannot be measured.
    std::optional<int> baselineDescent() const override;
    // The equation shown as plain text, or the error text in its place.
    std::optional<QString> shownText() const override;
    // With AutoSize on, takes the size of its content, also while it has no
    // parent yet: objects make and fill their labels before the rich view
    // adopts them, and the view lays the item out at the label's size.
    virtual void FitContent();
};

// Currency, SI grouping character and decimal comma of the problem (nothing
// without a problem).
void ApplyProblemSettings(TKivEqDocument &Document, const TZynProblem *Problem);
// ApplyProblemSettings, and the problem's look of the boxes a student fills
// in: variables italic as the problem says, empty boxes drawn in the active
// border colour (nothing without a problem).
void ApplyProblemLook(TKivEqDocument &Document, const TZynProblem *Problem);
// Shows the markup Markup gives in the label; when that raises, or the
// label cannot read it, the label shows "!ERROR" and its hint the error.
void ShowLabelMarkup(TZynEqLabel &Label, const std::function<QString()> &Markup);
// The handler an equation document asks at a "~" whether a variable name
// starts there: the longest run of letters, digits and "_" whose text the
// problem's VariableValueEvent gives. Without a problem no name exists.
TKivEqOnVarExistsEvent VariableExistsHandler(TZynProblem *Problem);
// The font of text style 0 of a rich view's style sheet; Times New Roman 12
// when View is no rich view.
Font ViewTextFont(QWidget *View);
// The rich view that holds a control: the control itself or its nearest
// ancestor that is one; null when none is.
RichView *FindRichView(QWidget *Control);

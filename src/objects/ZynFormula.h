// The formula object: a piece of mathematics in equation markup, with the
// values of the problem's variables filled in, shown inside a step's text.
// Element "formula" with the markup in its child "expr".
//
// The markup may hold input boxes ("@INPUT{S1}") in which the live editor of
// another object sits, so that an answer is typed inside a displayed
// equation. A formula with boxes is shown by a read-only equation editor
// whose boxes ask the problem for the named object's control; only equation
// editors (the live input of answer fields) are taken, anything else is
// discarded and the box stays empty. The editors in the boxes are the
// objects' ordinary controls with their records, so they are checked with
// the step like any other input. A formula without boxes is a label.
#pragma once

#include "engine/ZynNamedObject.h"

class TKivEqEditor;
class TZynEqEditor;

class TZynFormula : public TZynNamedObject {
public:
    explicit TZynFormula(TZynObjectHolder *Owner);
    ~TZynFormula() override;

    // The markup with "~" references, as written.
    QString Text;
    // Function names are interpreted.
    bool DoFunc = false;
    // Numbers with thousands commas are read as numbers.
    bool CommaNumbers = false;

    // --- Overrides ---------------------------------------------------------
    // "dofunc" and "commanumbers"; the text of the last "expr" child.
    void LoadFromXML(const XmlNode &Element) override;
    // "dofunc" and "commanumbers" as "1" when set; one "expr" child.
    void SaveToXML(XmlNode &Element) override;
    // A label, or a read-only equation editor when the expanded markup holds
    // "@INPUT" (any case).
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // Sets the expanded markup ("!!ERROR" with the error as hint when it
    // cannot be shown); an editor then refreshes the controls in its boxes
    // and puts each on the equation's baseline.
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    // The empty name: Text as written; other names: the base.
    Variant GetProperty(const QString &Name) override;
    bool IsOutputObject() override { return true; }

    // --- Own operations ----------------------------------------------------
    // The markup with the variables' values filled in.
    QString ExpandedText();
    // Refreshes the controls in the editor's boxes and sets their offsets.
    void UpdateInputs(QWidget *View, TZynEqEditor &Editor);

private:
    // The control of a box: the named object's control when it is an
    // equation editor; null otherwise, and for formulas (a formula in a box
    // could hold itself).
    TZynEqEditor *CreateInputControl(QWidget *View, TZynEqEditor &Sender, const QString &Name);
    void EditorResize(TKivEqEditor &Sender);
};

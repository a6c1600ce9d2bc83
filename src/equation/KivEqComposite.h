// The base of every two-dimensional construct (fraction, root, script,
// matrix...): a list whose children are its argument rows, in markup order.
// The caret enters and leaves the arguments, Delete first selects the whole
// structure, and a structure inserted over a selection takes the selected
// nodes into its first argument.
#pragma once

#include "equation/KivEqList.h"

// The measured box of one argument: zero for an argument the structure lacks.
struct TKivEqBox {
    int Ascent = 0;
    int Descent = 0;
    int Width = 0;
    int Height() const { return Ascent + Descent; }
};

class TKivEqComposite : public TKivEqList {
public:
    // The markup keyword without "@" ("DIV", "RT", ...).
    virtual QString GetName() const = 0;

    // Raises RangeError outside the arguments.
    TKivEqRow *Arg(int index) const;
    int ArgCount() const { return GetCount(); }
    void AddArg(std::unique_ptr<TKivEqRow> row);

    TKivEqRow *LastRow() override;
    TKivEqRow *FirstRow() override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    void GetInsertCaret(TKivEqRow *&row, int &pos) override;
    void AdoptNodes(TKivEqOwnedNodes nodes) override;
    void CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event) override;
    void CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event) override;
    TKivEqNode *NodeAt(int x, int y) override;
    QString GetText() const override;
    bool IsComplete() const override;

protected:
    const char *ClassName() const override { return "TKivEqComposite"; }
    // The argument at `index`, none beyond the last.
    TKivEqNode *OptArg(int index) const;
    // The measured box of argument `index` (measuring it when needed).
    TKivEqBox ArgBox(int index);
    // Outside an editable document a structure with an empty or incomplete
    // argument hides: it takes no room and draws nothing.
    bool HidesIncomplete() const;
    // Copies this structure's argument rows into `target` (for Clone).
    void CloneArgsInto(TKivEqComposite &target) const;
    // The argument lines of the MathML-like form, one level deeper.
    void WriteArgsMathML(QStringList &lines, int indent) const;
};

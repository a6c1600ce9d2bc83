// A horizontal run of equation nodes on one baseline: the document, every
// argument of a structure, and the editor's placeholder boxes.
//
// Before a row measures itself it cleans up its children: nested rows that got
// content are dissolved into it, adjacent text runs are joined and cut again
// into tokens, and brackets are paired. It then places its children on a
// common baseline, raising superscripts and lowering subscripts relative to
// the item before them.
//
// Caret positions: positions 0..CaretCount of a row lie between its caret
// steps. A text run has one step per character, every other child one; an
// empty row has CaretCount 1 (both positions show the caret inside the empty
// box). Offsets[i] is the first step of child i and exists only while the row
// is measured; every operation that needs it measures the row first.
#pragma once

#include "equation/KivEqCharEvent.h"
#include "equation/KivEqList.h"

class TKivEqRow : public TKivEqList {
public:
    // A plain row (inset 0): documents and the arguments of structures.
    TKivEqRow();
    // A placeholder box of the editor's templates (inset 15 percent of em).
    static std::unique_ptr<TKivEqRow> CreateBox();

    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    void Invalidate() override;
    void Changed() override;
    bool ContainsPoint(int x, int y) override;
    TKivEqNode *NodeAt(int x, int y) override;
    QRect GetCaretRect(int pos) override;
    int CaretPosAt(int x, int y) override;
    TKivEqRow *LastRow() override;
    TKivEqRow *FirstRow() override;
    TKivEqNode *InsertNodes(TKivEqOwnedNodes nodes, int pos) override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    int CaretCount() override;
    bool IsNumber() const override;
    void GetInsertCaret(TKivEqRow *&row, int &pos) override;
    QRect GetSelectionRect(int from, int to) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;
    bool IsComplete() const override;
    bool IsInteger() const override;
    void CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event) override;
    void CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event) override;

    int Inset() const { return FInset; }
    bool IsBox() const { return FInset > 0; }
    // The first caret step of child `index` (count: the row's total); 0 for a
    // negative index. Measures the row when needed.
    int GetCaretOffset(int index);
    // The child that holds caret position `pos`: the last child that starts at
    // or before it and has caret steps; -1 for an empty row.
    int ChildAt(int pos);

    // ---- editing ----
    void HandleCaretEvent(TKivEqCaretEvent &event);
    void HandleCharEvent(TKivEqCharEvent &event);
    // Detaches the children that cover the caret range (splitting text runs
    // at its ends).
    void ExtractRange(int from, int to, TKivEqOwnedNodes &nodes);
    // Replaces the range between pos and anchor by `nodes`; returns the node
    // whose GetInsertCaret places the caret.
    TKivEqNode *ReplaceRange(TKivEqOwnedNodes nodes, int mainIndex, int pos, int anchor);
    TKivEqNode *NodeBeforeCaret(int pos);
    void SplitAtCaret(int pos);
    // The first box among the children after (direction > 0) or before
    // `index`.
    static TKivEqRow *FindBox(TKivEqList *list, int index, int direction);

protected:
    explicit TKivEqRow(int inset);
    const char *ClassName() const override { return "TKivEqRow"; }
    void ChildrenChanged() override { FOffsets.clear(); }

    // Cleans up the children before measuring (see the header comment).
    void Normalize();
    void FlattenRows();
    void MergeTexts();
    void Retokenize();
    void MatchBrackets();
    void BuildCaretOffsets();
    // Where a child's top lies above the baseline, given the top of the item
    // before it; `down` gets how far it reaches below.
    static int ChildTop(TKivEqNode *child, int prev, int &down);
    // Font values every empty-row and caret computation uses.
    struct RowFont {
        TextMetrics metrics;
        int em = 0;
        int a0 = 0; // ascent without the internal leading
    };
    RowFont MeasureRowFont() const;

    void MoveLeft(TKivEqCaretEvent &event);
    void MoveRight(TKivEqCaretEvent &event);
    void MoveUp(TKivEqCaretEvent &event);
    void MoveDown(TKivEqCaretEvent &event);
    void MoveVertically(TKivEqCaretEvent &event, bool up);
    void MoveHome(TKivEqCaretEvent &event);
    void MoveEnd(TKivEqCaretEvent &event);
    void NextBox(TKivEqCaretEvent &event);
    void PreviousBox(TKivEqCaretEvent &event);
    void ExitLeft(TKivEqCaretEvent &event);
    void ExitRight(TKivEqCaretEvent &event);
    void DeleteAtCaret(TKivEqCaretEvent &event);
    // Selects, in the nearest ancestor row, the child through which this row
    // is reached.
    void SelectInAncestorRow(TKivEqCaretEvent &event);

    std::vector<int> FOffsets;
    int FFindHint = 0;
    int FInset = 0;
    bool FNormalizing = false;
};

// The node as a row, or none (without a dynamic_cast; see TKivEqNodeTrait).
inline TKivEqRow *EqAsRow(TKivEqNode *node)
{
    return node && node->HasTrait(entRow) ? static_cast<TKivEqRow *>(node) : nullptr;
}


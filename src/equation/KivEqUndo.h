// One step of the equation editor's undo history: a full copy of the equation
// with the caret state at the moment before an edit. Restoring moves the
// copy's content back into the editor's own document, so the document keeps
// its options and handlers.
#pragma once

#include <memory>
#include <vector>

class TKivEqDocument;
class TKivEqEditor;
class TKivEqList;
class TKivEqRow;

class TKivEqUndo {
public:
    TKivEqUndo(TKivEqEditor &editor, bool typing);
    ~TKivEqUndo();

    bool Typing = false;
    int CaretPos = 0;
    int Anchor = 0;

    // Puts the snapshot's content back into the editor; the snapshot gives up
    // its copy.
    void RestoreTo(TKivEqEditor &editor);
    TKivEqRow *Row() const { return FRow; }

    // The child indices that lead from `root` down to `row` (outermost last);
    // empty when row is the root.
    static std::vector<int> PathOf(const TKivEqList *root, const TKivEqRow *row);
    // The row at that path below root; root itself when the path is empty or
    // leads nowhere.
    static TKivEqRow *RowAtPath(TKivEqRow *root, const std::vector<int> &path);

private:
    std::unique_ptr<TKivEqRow> FDocument;
    std::vector<int> FPath;
    TKivEqRow *FRow = nullptr;
};

/*
 * Saves an equation with its caret and puts both back. The constructor clones the document and
 * records the caret's row as a path of child indices, because a row pointer would not lead into
 * the copy. RestoreTo moves the copied nodes into the live document and follows the same path
 * there to find the row again.
 */
#include "equation/KivEqUndo.h"

#include "equation/KivEqDocument.h"
#include "equation/KivEqEditor.h"

TKivEqUndo::TKivEqUndo(TKivEqEditor &editor, bool typing)
    : Typing(typing), CaretPos(editor.CaretPos()), Anchor(editor.Anchor())
{
    std::unique_ptr<TKivEqNode> copy = editor.EqDocument().Clone();
    FDocument.reset(static_cast<TKivEqRow *>(copy.release()));
    FPath = PathOf(&editor.EqDocument(), editor.CaretRow());
    FRow = RowAtPath(FDocument.get(), FPath);
}

TKivEqUndo::~TKivEqUndo() = default;

std::vector<int> TKivEqUndo::PathOf(const TKivEqList *root, const TKivEqRow *row)
{
    // Filled from the row upwards: child 0 of the root's child 2 gives {0, 2}, so RowAtPath reads
    // it backwards.
    std::vector<int> path;
    const TKivEqNode *node = row;
    while (node && node != root && node->Parent()) {
        path.push_back(node->Parent()->IndexOf(node));
        node = node->Parent();
    }
    if (node != root)
        path.clear();
    return path;
}

TKivEqRow *TKivEqUndo::RowAtPath(TKivEqRow *root, const std::vector<int> &path)
{
    TKivEqNode *node = root;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        auto *list = dynamic_cast<TKivEqList *>(node);
        if (!list || *it < 0 || *it >= list->GetCount())
            return root;
        node = list->GetChild(*it);
    }
    TKivEqRow *row = EqAsRow(node);
    return row ? row : root;
}

void TKivEqUndo::RestoreTo(TKivEqEditor &editor)
{
    TKivEqDocument &doc = editor.EqDocument();
    // Controls are taken out before Clear and relisted once the copied nodes are in place.
    std::vector<TKivEqDocument::TKeptControl> kept = doc.TakeControls();
    doc.Clear();
    if (FDocument) {
        TKivEqOwnedNodes moved;
        while (FDocument->GetCount() > 0)
            moved.push_back(FDocument->RemoveAt(0));
        doc.AppendNodes(std::move(moved));
    }
    doc.RelistControls(std::move(kept));
    doc.TextEdited();
    doc.Changed();
    FDocument.reset();
    FRow = nullptr;
    editor.RestoreCaret(RowAtPath(&doc, FPath), CaretPos, Anchor);
}

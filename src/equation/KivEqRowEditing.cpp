// The editing side of TKivEqRow: caret moves, typing, deletion, extraction and
// replacement of ranges, and caret and selection geometry.
#include "equation/KivEqComposite.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqStack.h"
#include "equation/KivEqSubScript.h"
#include "equation/KivEqUtils.h"

namespace {

bool isStructure(const TKivEqNode *node)
{
    return dynamic_cast<const TKivEqComposite *>(node) != nullptr;
}

bool isRow(const TKivEqNode *node)
{
    return dynamic_cast<const TKivEqRow *>(node) != nullptr;
}

bool isBox(const TKivEqNode *node)
{
    auto *row = dynamic_cast<const TKivEqRow *>(node);
    return row && row->IsBox();
}

// A node that passes both casts counts as a subscript, so MoveUp skips it and MoveDown considers
// it.
bool isSuperScriptOnly(const TKivEqNode *node)
{
    return dynamic_cast<const TKivEqSuperScript *>(node) && !dynamic_cast<const TKivEqSubScript *>(node);
}

bool isSubScript(const TKivEqNode *node)
{
    return dynamic_cast<const TKivEqSubScript *>(node) != nullptr;
}

// Clears a flag when the scope ends, also through an exception.
class FlagScope {
public:
    // The destructor writes false, not the value found on entry, so two scopes on one flag must
    // not overlap: the inner one would end the outer one's protection. ReplaceRange therefore
    // opens its scope only after ExtractRange, which has its own, has returned.
    explicit FlagScope(bool &flag) : FFlag(flag) { FFlag = true; }
    ~FlagScope() { FFlag = false; }

private:
    bool &FFlag;
};

} // namespace

// ---- caret moves ----

void TKivEqRow::HandleCaretEvent(TKivEqCaretEvent &event)
{
    // Each handler answers by rewriting Row and Pos in the event. One that finds no target leaves
    // them as they came in, and the caret stays put.
    switch (event.Kind) {
    case ckLeft: MoveLeft(event); break;
    case ckRight: MoveRight(event); break;
    case ckUp: MoveUp(event); break;
    case ckDown: MoveDown(event); break;
    case ckHome: MoveHome(event); break;
    case ckEnd: MoveEnd(event); break;
    case ckNextBox: NextBox(event); break;
    case ckPreviousBox: PreviousBox(event); break;
    default: break;
    }
}

void TKivEqRow::ExitLeft(TKivEqCaretEvent &event)
{
    if (FParent)
        FParent->CaretExitLeft(this, event);
}

void TKivEqRow::ExitRight(TKivEqCaretEvent &event)
{
    if (FParent)
        FParent->CaretExitRight(this, event);
}

// Moves to the item on the caret's left: into its last row if it has one, else one step back. At
// the row's start, or in an empty row at either position, the parent decides through
// CaretExitLeft.
void TKivEqRow::MoveLeft(TKivEqCaretEvent &event)
{
    const int p = event.Pos;
    if (event.Select && p > 0) {
        // A growing selection steps over whole items.
        event.Pos = p - 1;
        return;
    }
    if (p <= 0 || FChildren.empty()) {
        ExitLeft(event);
        return;
    }
    const int count = CaretCount();
    int i = ChildAt(p);
    // On a child's first step the item to the left is the child before it. At the row's end
    // ChildAt already yields the last child, which is itself the item to the left, so the index
    // stays. With a run "12" and a structure (offsets 0, 2, 3), position 3 tries the structure and
    // position 2 tries the run.
    if (p == GetCaretOffset(i) || p == count) {
        if (p != count)
            --i;
        if (i >= 0) {
            if (TKivEqRow *row = GetChild(i)->LastRow()) {
                event.Row = row;
                event.Pos = row->CaretCount();
                return;
            }
        }
    }
    event.Pos = p - 1;
}

// Mirror of MoveLeft. A child can be entered only from its first step; at a later position the
// caret is inside a text run or behind the child, so it just advances.
void TKivEqRow::MoveRight(TKivEqCaretEvent &event)
{
    const int p = event.Pos;
    const int count = CaretCount();
    if (event.Select && p < count && !FChildren.empty()) {
        event.Pos = p + 1;
        return;
    }
    // This also catches a selecting move at the row's end or in an empty row; CaretExitRight of a
    // parent row then selects this row as a whole.
    if (p >= count || FChildren.empty()) {
        ExitRight(event);
        return;
    }
    const int i = ChildAt(p);
    if (p == GetCaretOffset(i)) {
        if (TKivEqRow *row = GetChild(i)->FirstRow()) {
            event.Row = row;
            event.Pos = 0;
            return;
        }
    }
    event.Pos = p + 1;
}

void TKivEqRow::MoveUp(TKivEqCaretEvent &event)
{
    MoveVertically(event, true);
}

void TKivEqRow::MoveDown(TKivEqCaretEvent &event)
{
    MoveVertically(event, false);
}

// Looks for the horizontally nearest script of the wanted kind in this row, then for the
// neighbouring argument if the parent is a stack. With neither, the event is left unchanged.
void TKivEqRow::MoveVertically(TKivEqCaretEvent &event, bool up)
{
    const QRect caret = GetCaretRect(event.Pos);
    const QPoint origin = GetAbsolutePos();
    // GetCaretRect is absolute while Left() of the children counts from the row, so the row's
    // origin is taken off before comparing.
    const int caretLeft = caret.x() - origin.x();
    const int caretRight = caretLeft + 1;
    constexpr int kFar = 100000;
    TKivEqNode *nearest = nullptr;
    int nearestDistance = kFar;
    for (auto &child : FChildren) {
        if (up ? !isSuperScriptOnly(child.get()) : !isSubScript(child.get()))
            continue;
        int distance;
        // A child starting left of the caret is measured from its right edge, another from its
        // left edge. With caretLeft 50, a child at 30 of width 15 gives 51 - 45 = 6 and one at 53
        // gives 3, so the second wins. A child reaching past the caret gives a negative gap, which
        // becomes kFar and can't beat the initial kFar.
        if (child->Left() < caretLeft) {
            distance = caretRight - (child->Left() + child->GetWidth());
            if (distance < 0)
                distance = kFar;
        } else {
            distance = child->Left() - caretLeft;
        }
        // The strict comparison lets the leftmost child win a tie.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = child.get();
        }
    }
    TKivEqRow *target = nearest ? nearest->FirstRow() : nullptr;
    if (!target) {
        if (auto *stack = dynamic_cast<TKivEqStack *>(FParent)) {
            const int index = stack->IndexOf(this);
            target = up ? stack->ArgAbove(index) : stack->ArgBelow(index);
        }
    }
    if (!target)
        return;
    event.Row = target;
    // The absolute x of the old caret is passed on, so the caret keeps its column as nearly as the
    // target row allows.
    event.Pos = target->CaretPosAt(caret.x(), target->GetTop());
}

// A first Home goes to the start of this row, a second one to the start of the row that the exit
// picks: Pos is set to 0 after ExitLeft and replaces the position chosen there.
void TKivEqRow::MoveHome(TKivEqCaretEvent &event)
{
    if (event.Pos <= 0) {
        if (!FParent)
            return;
        ExitLeft(event);
    }
    event.Pos = 0;
}

void TKivEqRow::MoveEnd(TKivEqCaretEvent &event)
{
    const int count = CaretCount();
    if (event.Pos < count) {
        event.Pos = count;
        return;
    }
    if (!FParent)
        return;
    // The exit may change Row, so the end position has to be taken from the row now in the event,
    // not from this one.
    ExitRight(event);
    if (event.Row)
        event.Pos = event.Row->CaretCount();
}

TKivEqRow *TKivEqRow::FindBox(TKivEqList *list, int index, int direction)
{
    if (!list)
        return nullptr;
    const int count = list->GetCount();
    index = std::clamp(index, 0, count);
    if (direction > 0) {
        for (int i = index + 1; i < count; ++i) {
            if (isBox(list->GetChild(i)))
                return static_cast<TKivEqRow *>(list->GetChild(i));
        }
    } else {
        for (int i = std::min(index, count) - 1; i >= 0; --i) {
            if (isBox(list->GetChild(i)))
                return static_cast<TKivEqRow *>(list->GetChild(i));
        }
    }
    return nullptr;
}

// Tab and Shift+Tab go from box to box of the templates in reading order: the
// next (previous) structure or box in the row is entered, whatever plain items
// lie between; with none left in a box or argument, the caret leaves it for
// the next (previous) box around it. Stepping item by item would stop at the
// start of a radicand first, one Shift+Tab short of the index before it, and
// a student typing an index would take that stop for the end of the keys.
// The top row of the equation, in no template, keeps the step to the end
// (start) of the current item.
void TKivEqRow::NextBox(TKivEqCaretEvent &event)
{
    const int p = event.Pos;
    // At the end of the row, or in an empty one, nothing inside can follow, so the search goes
    // straight on to the siblings in the parent list.
    if (!FChildren.empty() && p < CaretCount()) {
        const int count = GetCount();
        int i = ChildAt(p);
        if (i < 0 || i >= count)
            return;
        // Kept because the loop moves i on, while the top row's fallback needs the item the caret
        // was in: from position 1 of a lone run "123" it goes to 3.
        const int current = i;
        if (GetCaretOffset(i) < p)
            ++i; // inside a text run: what follows it
        for (; i < count; ++i) {
            TKivEqNode *child = GetChild(i);
            if (!isStructure(child) && !isRow(child))
                continue;
            if (TKivEqRow *row = child->FirstRow()) {
                event.Row = row;
                event.Pos = 0;
                return;
            }
        }
        if (!FParent) {
            event.Pos = GetCaretOffset(current + 1);
            return;
        }
    }
    // Boxes beside this row in the same parent come first; only when none follows does the parent
    // choose the way out.
    TKivEqRow *box = FParent ? FindBox(FParent, FParent->IndexOf(this), 1) : nullptr;
    if (box) {
        event.Row = box;
        event.Pos = 0;
    } else {
        ExitRight(event);
    }
}

void TKivEqRow::PreviousBox(TKivEqCaretEvent &event)
{
    const int p = event.Pos;
    if (!FChildren.empty() && p > 0) {
        const int count = GetCount();
        const int current = ChildAt(p);
        if (current < 0 || current >= count)
            return;
        // The items wholly before the caret, nearest first.
        for (int i = GetCaretOffset(current) < p ? current : current - 1; i >= 0; --i) {
            TKivEqNode *child = GetChild(i);
            // A box is entered at its start, whereas a structure is entered at the end of its last
            // row.
            if (isBox(child)) {
                event.Row = static_cast<TKivEqRow *>(child);
                event.Pos = 0;
                return;
            }
            if (!isStructure(child) && !isRow(child))
                continue;
            if (TKivEqRow *row = child->LastRow()) {
                event.Row = row;
                event.Pos = row->CaretCount();
                return;
            }
        }
        // In the top row the caret falls back to the start of the current item, or, if it is
        // already there, to the start of the item before it.
        if (!FParent) {
            const int start = GetCaretOffset(current);
            if (start < p)
                event.Pos = start;
            else if (current > 0)
                event.Pos = GetCaretOffset(current - 1);
            return;
        }
    }
    TKivEqRow *box = FParent ? FindBox(FParent, FParent->IndexOf(this), -1) : nullptr;
    if (box) {
        event.Row = box;
        event.Pos = 0;
    } else {
        ExitLeft(event);
    }
}

// ---- caret exits of child structures and boxes ----

void TKivEqRow::CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event)
{
    const int i = IndexOf(child);
    if (i < 0)
        return;
    // A selecting exit selects the whole child: the caret lands before it and the anchor behind
    // it, so further left moves extend the selection.
    if (event.Select) {
        event.Row = this;
        event.Pos = GetCaretOffset(i);
        event.Anchor = GetCaretOffset(i + 1);
    } else if (i > 0 && isRow(GetChild(i - 1))) {
        event.Row = static_cast<TKivEqRow *>(GetChild(i - 1));
        event.Pos = 0;
    } else {
        event.Row = this;
        event.Pos = GetCaretOffset(i);
    }
}

// Decides where the caret goes after leaving `child` to the right. Plain exits prefer to land
// inside a following row, since stopping before it would cost an extra key press.
void TKivEqRow::CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event)
{
    const int i = IndexOf(child);
    if (i < 0)
        return;
    if (event.Select) {
        event.Row = this;
        // Only structures and nested rows report exits here, and they take one caret step, so
        // start + 1 is the position behind the child. DeleteAtCaret sets Select to get this same
        // selection.
        event.Pos = GetCaretOffset(i) + 1;
        event.Anchor = GetCaretOffset(i);
        return;
    }
    const int j = i + 1;
    if (j == GetCount()) {
        event.Row = this;
        event.Pos = CaretCount();
    } else if (isRow(GetChild(j))) {
        event.Row = static_cast<TKivEqRow *>(GetChild(j));
        // Leaving a row that is directly followed by a structure enters that structure's first row
        // at once and skips the position between the two.
        event.Pos = 0;
    } else if (isRow(child) && isStructure(GetChild(j)) && GetChild(j)->FirstRow()) {
        event.Row = GetChild(j)->FirstRow();
        event.Pos = 0;
    } else {
        event.Row = this;
        event.Pos = GetCaretOffset(j);
    }
}

// ---- typing ----

void TKivEqRow::HandleCharEvent(TKivEqCharEvent &event)
{
    const unsigned char c = event.Ch;
    const int p = event.Pos;
    // The operator must end exactly at the caret, which the test for a distance of 1 ensures. With
    // "<" at 0 and a run "12" at 1, typing at position 1 finds distance 1 and converts; at
    // position 2, inside the run, the distance is 2 and "=" is typed normally.
    if (c == '=' && !FChildren.empty()) {
        // "<" or ">" directly before the caret turns into its "or equal" form.
        int i = ChildAt(p);
        if (p != CaretCount() && i > 0)
            --i;
        if (auto *op = dynamic_cast<TKivEqOp *>(GetChild(i))) {
            if ((op->OpIndex() == 8 || op->OpIndex() == 9) && p - GetCaretOffset(i) == 1) {
                op->SetOp(op->OpIndex() == 8 ? 10 : 11);
                NoteEdited();
                return;
            }
        }
    }
    TKivEqDocument *doc = GetDocument();
    std::unique_ptr<TKivEqNode> node = doc ? doc->CreateNodeForChar(c) : nullptr;
    if (!node) {
        // A null Row reports that the character produced no node; the row's content is unchanged.
        event.Row = nullptr;
        return;
    }
    // Read now, because the node is moved into the list on the next lines.
    const int steps = node->CaretCount();
    TKivEqOwnedNodes nodes;
    nodes.push_back(std::move(node));
    if (FChildren.empty()) {
        // Typing into an empty box: the box dissolves into its parent row at
        // the next measurement, so the caret is placed there.
        if (auto *parentRow = dynamic_cast<TKivEqRow *>(FParent)) {
            event.Row = parentRow;
            // Must be computed before the insertion below: once this box has content, measuring
            // the parent dissolves it and IndexOf would no longer find it.
            event.Pos = parentRow->GetCaretOffset(parentRow->IndexOf(this)) + 1;
        } else {
            // Just after the typed node, the row's only one: an empty row
            // shows its caret at 0 and at 1 alike, and a caret that came in
            // at 1 (from the box after it) must not land past the end.
            event.Pos = steps;
        }
        InsertNodes(std::move(nodes), 0);
        NoteEdited();
        return;
    }
    const int i = ChildAt(p);
    TKivEqNode *k = GetChild(i);
    const int start = GetCaretOffset(i);
    // A child that is no row takes the node itself, at the caret position counted from its own
    // start. At the row's end that is the position behind its last step.
    if (!isRow(k)) {
        k->InsertNodes(std::move(nodes), p - start);
        event.Pos = p + 1;
    } else if (isBox(k)) {
        InsertNodes(std::move(nodes), p);
        event.Pos = p + steps;
    } else {
        // Before a nested row that is no box, the node goes to the end of the preceding child, or
        // becomes the first child if there is none.
        if (i == 0)
            InsertAt(std::move(nodes.front()), 0);
        else
            GetChild(i - 1)->InsertNodes(std::move(nodes), p - GetCaretOffset(i - 1));
        event.Pos = p + 1;
    }
    NoteEdited();
}

// Puts the nodes before the child that starts at `pos`, or passes them down to the child that
// `pos` lies in or behind. Returns the first node in the cases handled here, so its pointer is
// taken before ownership moves.
TKivEqNode *TKivEqRow::InsertNodes(TKivEqOwnedNodes nodes, int pos)
{
    if (nodes.empty())
        return nullptr;
    TKivEqNode *first = nodes.front().get();
    if (FChildren.empty()) {
        AppendNodes(std::move(nodes));
        return first;
    }
    const int i = ChildAt(pos);
    const int start = GetCaretOffset(i);
    if (pos == start) {
        // The index advances with each node to keep their order: three nodes inserted at child 2
        // become children 2, 3 and 4, and the old child 2 becomes 5.
        int k = i;
        for (auto &node : nodes)
            InsertAt(std::move(node), k++);
        return first;
    }
    return GetChild(i)->InsertNodes(std::move(nodes), pos - start);
}

TKivEqNode *TKivEqRow::NodeBeforeCaret(int pos)
{
    if (FChildren.empty())
        return nullptr;
    const int i = ChildAt(pos);
    // At position 0 nothing precedes the caret, so the first child is returned instead.
    if (pos == GetCaretOffset(i) && i > 0)
        return GetChild(i - 1);
    return GetChild(i);
}

void TKivEqRow::SplitAtCaret(int pos)
{
    const int i = ChildAt(pos);
    if (i < 0)
        return;
    const int start = GetCaretOffset(i);
    if (pos == start)
        return;
    // The child counts from its own start: position 5 in a run that begins at 3 splits it after
    // its second character.
    GetChild(i)->SplitAt(pos - start);
    // Rebuilt without measuring again: measuring would join the split runs.
    BuildCaretOffsets();
}

// ---- deletion ----

void TKivEqRow::SelectInAncestorRow(TKivEqCaretEvent &event)
{
    TKivEqNode *via = this;
    TKivEqList *ancestor = FParent;
    // `via` trails one level behind `ancestor`, so at the end it is a direct child of the row
    // found and IndexOf can locate it. Without such a row the event stays unchanged.
    while (ancestor && !isRow(ancestor)) {
        via = ancestor;
        ancestor = ancestor->Parent();
    }
    if (!ancestor)
        return;
    auto *row = static_cast<TKivEqRow *>(ancestor);
    event.Row = row;
    event.Anchor = row->GetCaretOffset(row->IndexOf(via));
    event.Pos = event.Anchor + 1;
    event.Select = true;
}

// Deletes the range between Pos and Anchor, or the item at the caret if they are equal. Children
// covered completely are removed; those at the ends delete their own part.
void TKivEqRow::DeleteRange(TKivEqCaretEvent &event)
{
    if (auto *parentRow = dynamic_cast<TKivEqRow *>(FParent)) {
        // A box is deleted as a whole: it is selected first.
        event.Row = parentRow;
        event.Anchor = parentRow->GetCaretOffset(parentRow->IndexOf(this));
        event.Pos = event.Anchor + 1;
        event.Select = true;
        return;
    }
    int lo = std::min(event.Pos, event.Anchor);
    int hi = std::max(event.Pos, event.Anchor);
    if (lo == hi) {
        DeleteAtCaret(event);
        return;
    }
    if (lo < 0) {
        SelectInAncestorRow(event);
        return;
    }
    if (FChildren.empty())
        return;
    hi = std::min(hi, CaretCount());
    if (lo >= hi)
        return;
    const int f = ChildAt(lo);
    const int l = ChildAt(hi);
    // GetCaretOffset(0) makes sure the row is measured before the offsets are copied. The loop
    // needs the positions from before the deletion, and FOffsets is cleared whenever the children
    // change.
    const std::vector<int> o = [&] {
        GetCaretOffset(0);
        return FOffsets;
    }();
    // Removal waits until the loop is done, otherwise the child indexes would no longer match the
    // copied offsets.
    std::vector<TKivEqNode *> doomed;
    auto deleteInside = [&](TKivEqNode *child, int pos, int anchor) {
        // The child gets a copy, so whatever it writes into the event does not reach the caller's.
        TKivEqCaretEvent local = event;
        local.Pos = pos;
        local.Anchor = anchor;
        child->DeleteRange(local);
        if (child->IsEmpty())
            doomed.push_back(child);
    };
    // For runs at 0..3, 3..4 and 4..7 and a deletion of 1..6, the first run deletes its 1..3, the
    // middle one is removed and the last deletes its 0..2. If the range ended at 4, the last run
    // would be left alone, as it starts there.
    for (int i = f; i <= l && i < int(o.size()) - 1; ++i) {
        TKivEqNode *child = GetChild(i);
        const int start = o[size_t(i)], end = o[size_t(i) + 1];
        if (f == l && (start != lo || end != hi)) {
            deleteInside(child, hi - start, lo - start);
        } else if (i == f && start < lo) {
            deleteInside(child, end - start, lo - start);
        } else if (i < l) {
            doomed.push_back(child);
        } else if (hi >= end) {
            doomed.push_back(child);
        } else if (start < hi) {
            deleteInside(child, hi - start, 0);
        }
    }
    for (TKivEqNode *child : doomed)
        Remove(child); // the returned owner frees it
    event.Pos = lo;
    event.Anchor = lo;
    NoteEdited();
}

void TKivEqRow::DeleteAtCaret(TKivEqCaretEvent &event)
{
    const int p = event.Pos;
    const int a = event.Anchor;
    const int count = CaretCount();
    if (p >= count)
        return;
    if (p < 0) {
        SelectInAncestorRow(event);
        return;
    }
    if (FChildren.empty()) {
        // Deleting in an empty argument selects the surrounding structure instead of removing
        // anything. The top row has no parent, fails this test and does nothing.
        if (isStructure(FParent)) {
            event.Select = true;
            FParent->CaretExitRight(this, event);
        }
        return;
    }
    const int i = ChildAt(p);
    if (i < 0)
        return;
    TKivEqNode *child = GetChild(i);
    const int start = GetCaretOffset(i);
    // The child works in its own positions, so the event is shifted for the call and put back
    // afterwards.
    event.Pos = p - start;
    event.Anchor = a - start;
    child->DeleteRange(event);
    event.Pos = p;
    event.Anchor = a;
    if (child->IsEmpty())
        Remove(child);
    // If Select is set after the call, the selection is stretched over one step: with caret and
    // anchor at 3 it becomes 3..4.
    if (event.Select)
        event.Pos = p < count ? p + 1 : p;
    NoteEdited();
}

// ---- ranges ----

void TKivEqRow::ExtractRange(int from, int to, TKivEqOwnedNodes &nodes)
{
    if (from > to)
        std::swap(from, to);
    FlagScope normalizing(FNormalizing);
    if (FChildren.empty())
        return;
    // Splitting at both ends puts them on child boundaries, so whole children can be moved out.
    SplitAtCaret(from);
    SplitAtCaret(to);
    const int f = ChildAt(from);
    int g = ChildAt(to);
    // g is the first child to stay. At the row's end ChildAt yields the last child, which has to
    // go too. Extracting 1..3 from "123" leaves children "1" and "23"; ChildAt(3) is 1, raised to
    // 2.
    if (to >= CaretCount())
        ++g;
    // Each removal shifts the rest down, so the index stays at f.
    for (int k = f; k < g && f < GetCount(); ++k)
        nodes.push_back(RemoveAt(f));
    NoteEdited();
}

TKivEqNode *TKivEqRow::ReplaceRange(TKivEqOwnedNodes nodes, int mainIndex, int pos, int anchor)
{
    TKivEqOwnedNodes extracted;
    ExtractRange(anchor, pos, extracted);
    FlagScope normalizing(FNormalizing);
    NoteEdited();
    // Without new nodes this amounts to a deletion: the extracted nodes are freed on return.
    if (nodes.empty())
        return nullptr;
    const int lo = std::min(pos, anchor);
    const int e = ChildAt(lo);
    std::vector<TKivEqNode *> inserted;
    // An emptied row inserts at 0, a position on a child's start inserts before that child, and
    // the row's end inserts after the last one.
    int index = e < 0 ? 0 : (lo == GetCaretOffset(e) ? e : e + 1);
    for (auto &node : nodes) {
        inserted.push_back(node.get());
        InsertAt(std::move(node), index++);
    }
    if (mainIndex < 0 || mainIndex >= int(inserted.size()))
        return nullptr;
    TKivEqNode *main = inserted[size_t(mainIndex)];
    if (isRow(main)) {
        // A row in the new nodes stands for the selection itself.
        InsertNodesBefore(std::move(extracted), main);
        Remove(main);
        // The placeholder row is gone, so the caret goes to the new node after it, or else to the
        // child at the old insertion index, if there is one.
        if (mainIndex + 1 < int(inserted.size()))
            return inserted[size_t(mainIndex) + 1];
        const int back = e < 0 ? 0 : e;
        return back < GetCount() ? GetChild(back) : nullptr;
    }
    // A list, such as a structure, takes over the selected nodes. They are freed if the main node
    // is no list.
    if (auto *list = dynamic_cast<TKivEqList *>(main))
        list->AdoptNodes(std::move(extracted));
    return main;
}

// ---- caret and selection geometry ----

QRect TKivEqRow::GetCaretRect(int pos)
{
    if (FChildren.empty()) {
        const QPoint a = GetAbsolutePos();
        // Just inside the box: with an inset of 15 percent and an em of 20, the caret stands 3 + 1
        // pixels from the left edge.
        return QRect(a.x() + ScalePercent(FInset, GetEm()) + 1, a.y() + 1, 1, GetHeight() - 2);
    }
    if (pos == CaretCount()) {
        const QPoint a = GetAbsolutePos();
        return QRect(a.x() + GetWidth(), a.y(), 1, GetHeight());
    }
    const int i = ChildAt(pos);
    if (i < 0)
        return QRect();
    TKivEqNode *child = GetChild(i);
    const int start = GetCaretOffset(i);
    if (pos != start)
        return child->GetCaretRect(pos - start);
    if (i > 0 && !isStructure(GetChild(i - 1)) && !isRow(GetChild(i - 1))) {
        // The caret takes the height of the item on its left.
        TKivEqNode *before = GetChild(i - 1);
        return before->GetCaretRect(before->CaretCount());
    }
    // Here the item on the left, if there is one, is a structure or a row. Its right end sets the
    // caret's height, not the raised script's; a script that opens the row gets the full row
    // height.
    if (dynamic_cast<TKivEqSuperScript *>(child)) {
        if (i > 0) {
            TKivEqNode *before = GetChild(i - 1);
            return before->GetCaretRect(before->CaretCount());
        }
        const QPoint a = GetAbsolutePos();
        return QRect(a.x(), a.y(), 1, GetHeight());
    }
    const QPoint c = child->GetAbsolutePos();
    return QRect(c.x() - 1, c.y(), 1, child->GetHeight());
}

int TKivEqRow::CaretPosAt(int x, int y)
{
    if (FChildren.empty())
        return 0;
    // The children's Left and width are read below, so the layout must be current.
    EnsureLayout();
    const int rx = x - GetAbsolutePos().x();
    int index = -1;
    TKivEqNode *first = FChildren.front().get();
    TKivEqNode *last = FChildren.back().get();
    if (rx < first->Left()) {
        index = 0;
    } else if (rx > last->Left() + last->GetWidth()) {
        index = GetCount() - 1;
    } else {
        for (int i = 0; i < GetCount(); ++i) {
            TKivEqNode *child = GetChild(i);
            // There is no break, so on an edge shared by two children the right one wins.
            if (rx >= child->Left() && rx <= child->Left() + child->GetWidth())
                index = i;
        }
    }
    if (index < 0)
        return 0;
    // x and y stay absolute for the child, whose answer counts from its own start and is shifted
    // by its offset.
    return GetChild(index)->CaretPosAt(x, y) + GetCaretOffset(index);
}

QRect TKivEqRow::GetSelectionRect(int from, int to)
{
    if (FChildren.empty()) {
        const QPoint a = GetAbsolutePos();
        return QRect(a.x(), a.y(), GetWidth(), GetHeight());
    }
    if (from > to)
        std::swap(from, to);
    const int f = ChildAt(from);
    const int l = ChildAt(to);
    QRect rect;
    // The first child contributes from `from` to its end, the last from its start to `to`, and
    // those between contribute entirely. The test for i >= 0 ends the loop if ChildAt found no
    // child.
    for (int i = f; i <= l && i >= 0; ++i) {
        TKivEqNode *child = GetChild(i);
        const int start = GetCaretOffset(i);
        QRect part;
        if (f == l) {
            part = child->GetSelectionRect(from - start, to - start);
        } else if (i == f) {
            part = child->GetSelectionRect(std::max(0, from - start), child->CaretCount());
        } else if (i == l) {
            // A range that ends where this child begins covers none of it.
            if (to != start)
                part = child->GetSelectionRect(0, to - start);
        } else {
            part = child->GetSelectionRect(0, child->CaretCount());
        }
        rect = EqUnionRect(rect, part);
    }
    return rect;
}

// Coordinates are relative to the row. The left inset does not count as part of it, and the right
// and bottom edges are exclusive.
bool TKivEqRow::ContainsPoint(int x, int y)
{
    return x >= ScalePercent(FInset, GetEm()) && x < GetWidth() && y >= 0 && y < GetHeight();
}

TKivEqNode *TKivEqRow::NodeAt(int x, int y)
{
    TKivEqNode *hit = TKivEqList::NodeAt(x, y);
    // The result is always a row, so that a caret can be placed in it; a hit on any other node
    // counts for this row.
    return isRow(hit) ? hit : this;
}

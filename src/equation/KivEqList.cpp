/*
 * Owns an ordered run of child nodes and passes painting, layout, hit testing and caret movement
 * through them. Children are held by unique_ptr and point back through FParent, so code that
 * changes FChildren must keep both in step and then report the change. Object nodes are also
 * listed with the document: NoteInserted lists them, and the removal methods take them off before
 * the parent link is cut.
 */
#include "equation/KivEqList.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqRow.h"
#include "platform/Canvas.h"
#include "utils/Error.h"

TKivEqList::TKivEqList() = default;

TKivEqList::~TKivEqList()
{
    FreeChildren();
}

void TKivEqList::Paint(Canvas &canvas)
{
    // State is saved only when the list has its own font; otherwise the canvas's current font and
    // colour stay in use.
    std::optional<CanvasStateSaver> saver;
    if (FFont) {
        saver.emplace(canvas);
        canvas.SetFont(*FFont);
        canvas.SetPenColor(FFont->Color);
    }
    // Its own layout places the children; each child sees to its own when
    // it paints.
    TKivEqNode::EnsureLayout();
    DrawChildren(canvas);
    // The list's own ink (bars, radicals, brackets) goes over the children,
    // in the list's font and colour.
    if (FFont) {
        canvas.SetFont(*FFont);
        canvas.SetPenColor(FFont->Color);
    }
    Draw(canvas);
}

void TKivEqList::DrawChildren(Canvas &canvas)
{
    for (size_t i = 0; i < FChildren.size(); ++i) {
        TKivEqNode *child = FChildren[i].get();
        // Moves the origin to the child for this pass only, so each child paints in its own
        // coordinates and the next one starts from the list's origin again.
        CanvasOriginMove move(canvas, child->FLeft, child->FTop);
        child->Paint(canvas);
    }
}

void TKivEqList::Invalidate()
{
    TKivEqNode::Invalidate();
    for (auto &child : FChildren)
        child->Invalidate();
}

void TKivEqList::EnsureLayout()
{
    TKivEqNode::EnsureLayout();
    TDescentScope scope(this);
    for (auto &child : FChildren)
        child->EnsureLayout();
}

// Takes a point in the parent's coordinates. Returns null outside the list, and the list itself
// when the point falls between children. Where children overlap, the earlier one wins.
TKivEqNode *TKivEqList::NodeAt(int x, int y)
{
    EnsureLayout();
    const int rx = x - FLeft, ry = y - FTop;
    if (!ContainsPoint(rx, ry))
        return nullptr;
    for (auto &child : FChildren) {
        // ContainsPoint wants the point relative to the child, but NodeAt subtracts the child's
        // position itself. For a list at (10, 5), a child at (20, 0) and the point (35, 8), the
        // child is tested with (5, 3) and called with (25, 3).
        if (child->ContainsPoint(rx - child->FLeft, ry - child->FTop))
            return child->NodeAt(rx, ry);
    }
    return this;
}

void TKivEqList::MakeScriptFont()
{
    TKivEqNode::MakeScriptFont();
}

bool TKivEqList::IsBalanced() const
{
    // Stops at the first unbalanced child; an empty list counts as balanced.
    for (const auto &child : FChildren) {
        if (!child->IsBalanced())
            return false;
    }
    return true;
}

bool TKivEqList::IsComplete() const
{
    for (const auto &child : FChildren) {
        if (!child->IsComplete())
            return false;
    }
    return true;
}

// Takes in nothing here: the nodes arrive by value and are destroyed with the parameter.
void TKivEqList::AdoptNodes(TKivEqOwnedNodes nodes) {}

void TKivEqList::CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event)
{
    int i = child ? IndexOf(child) : -1;
    // A null or unknown child counts as standing past the end, so the caret enters the last child.
    if (i < 0)
        i = GetCount();
    if (i - 1 < 0) {
        if (FParent)
            FParent->CaretExitLeft(this, event);
        return;
    }
    // The caret lands at the end of the neighbour's last row. If the neighbour has no row, the
    // event stays as it was.
    if (TKivEqRow *row = FChildren[size_t(i - 1)]->LastRow()) {
        event.Row = row;
        event.Pos = row->CaretCount();
    }
}

void TKivEqList::CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event)
{
    const int i = IndexOf(child);
    // For a null or unknown child IndexOf gives -1, so the caret enters the first child. After the
    // last child the parent takes over.
    if (i + 1 < GetCount()) {
        if (TKivEqRow *row = FChildren[size_t(i + 1)]->FirstRow()) {
            event.Row = row;
            event.Pos = 0;
        }
        return;
    }
    if (FParent)
        FParent->CaretExitRight(this, event);
}

void TKivEqList::Clear()
{
    FreeChildren();
    Changed();
    NoteEdited();
}

TKivEqNode *TKivEqList::GetChild(int index) const
{
    if (index < 0 || index >= GetCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FChildren[size_t(index)].get();
}

int TKivEqList::IndexOf(const TKivEqNode *node) const
{
    if (!node)
        return -1;
    for (size_t i = 0; i < FChildren.size(); ++i) {
        if (FChildren[i].get() == node)
            return int(i);
    }
    return -1;
}

TKivEqNode *TKivEqList::LastChild() const
{
    return FChildren.empty() ? nullptr : FChildren.back().get();
}

TKivEqNodeList TKivEqList::GetChildren() const
{
    TKivEqNodeList list;
    list.reserve(FChildren.size());
    for (const auto &child : FChildren)
        list.push_back(child.get());
    return list;
}

// Takes ownership and returns the plain pointer. An index outside the list, such as the -1 that
// Add passes, appends; a null node is ignored.
TKivEqNode *TKivEqList::InsertAt(std::unique_ptr<TKivEqNode> node, int index)
{
    if (!node)
        return nullptr;
    TKivEqNode *n = node.get();
    if (index < 0 || index >= GetCount())
        FChildren.push_back(std::move(node));
    else
        FChildren.insert(FChildren.begin() + index, std::move(node));
    // The parent link is set before NoteInserted, which looks up the document and reports the
    // change from the new node.
    n->FParent = this;
    n->FDetached = false;
    ChildrenChanged();
    NoteInserted(n);
    return n;
}

void TKivEqList::NoteInserted(TKivEqNode *n)
{
    if (auto *object = EqAsObject(n)) {
        if (TKivEqDocument *doc = GetDocument())
            doc->ListControl(object);
    }
    n->Changed();
}

TKivEqNode *TKivEqList::MoveAt(TKivEqNode *node, int index)
{
    if (!node || !node->FParent)
        throw InvalidOpError(QStringLiteral("Only a node held by a list can be moved."));
    // The node is removed before it is inserted, so the index counts without it: in A B C, moving
    // A to 1 gives B A C.
    return InsertAt(node->FParent->Remove(node), index);
}

TKivEqNode *TKivEqList::Add(std::unique_ptr<TKivEqNode> node)
{
    return InsertAt(std::move(node), -1);
}

TKivEqNode *TKivEqList::InsertAfterIndex(std::unique_ptr<TKivEqNode> node, int index)
{
    // The wider type keeps index + 1 from overflowing. An index of -1 inserts at the front, the
    // last index appends, and anything beyond throws.
    const long long next = (long long)index + 1;
    if (next < GetCount())
        return InsertAt(std::move(node), int(next));
    if (next == GetCount())
        return InsertAt(std::move(node), -1);
    throw TarnwellError(QStringLiteral("Could not add child to list at this position."));
}

TKivEqNode *TKivEqList::InsertNodesAfter(TKivEqOwnedNodes nodes, TKivEqNode *child)
{
    // If the child is not in this list, null is returned and the batch, passed by value, is
    // destroyed.
    const int i = IndexOf(child);
    if (i < 0)
        return nullptr;
    TKivEqNode *first = nullptr;
    for (size_t k = 0; k < nodes.size(); ++k) {
        // Each node goes behind the one before it, keeping the batch's order: after a child at 2,
        // two nodes land at 3 and 4.
        TKivEqNode *n = InsertAfterIndex(std::move(nodes[k]), i + int(k));
        if (!first)
            first = n;
    }
    return first;
}

TKivEqNode *TKivEqList::InsertNodesBefore(TKivEqOwnedNodes nodes, TKivEqNode *child)
{
    const int i = IndexOf(child);
    if (i < 0)
        return nullptr;
    TKivEqNode *first = nullptr;
    for (size_t k = 0; k < nodes.size(); ++k) {
        // Each insertion pushes the child one place right: two nodes before a child at 2 take 2
        // and 3, and the child ends at 4.
        TKivEqNode *n = InsertAt(std::move(nodes[k]), i + int(k));
        if (!first)
            first = n;
    }
    return first;
}

void TKivEqList::AppendNodes(TKivEqOwnedNodes nodes)
{
    for (auto &node : nodes)
        Add(std::move(node));
}

std::unique_ptr<TKivEqNode> TKivEqList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    TKivEqNode *n = FChildren[size_t(index)].get();
    if (auto *object = EqAsObject(n)) {
        if (TKivEqDocument *doc = GetDocument())
            doc->UnlistControl(object);
    }
    // Ownership is moved out before the erase, which would otherwise destroy the node. The caller
    // now owns it, and dropping the result deletes it.
    std::unique_ptr<TKivEqNode> owned = std::move(FChildren[size_t(index)]);
    FChildren.erase(FChildren.begin() + index);
    owned->FParent = nullptr;
    ChildrenChanged();
    Changed();
    return owned;
}

void TKivEqList::InsertAfterEach(std::vector<TKivEqInsertion> insertions)
{
    // Inserting the batches one by one would find each child and move the
    // rest of the list for it: a long row split into tokens took time
    // quadratic in its length.
    size_t added = 0;
    for (const TKivEqInsertion &insertion : insertions)
        added += insertion.second.size();
    if (added == 0)
        return;
    std::vector<std::unique_ptr<TKivEqNode>> children;
    children.reserve(FChildren.size() + added);
    std::vector<TKivEqNode *> inserted;
    inserted.reserve(added);
    size_t next = 0;
    for (size_t i = 0; i < FChildren.size(); ++i) {
        children.push_back(std::move(FChildren[i]));
        // The indices mean positions before the insertion and must ascend, because next only moves
        // forward. A B C with X after 0 and Y after 2 becomes A X B C Y. An entry beyond the last
        // child is not inserted.
        for (; next < insertions.size() && insertions[next].first <= int(i); ++next) {
            for (std::unique_ptr<TKivEqNode> &node : insertions[next].second) {
                if (!node)
                    continue;
                node->FParent = this;
                node->FDetached = false;
                inserted.push_back(node.get());
                children.push_back(std::move(node));
            }
        }
    }
    FChildren.swap(children);
    ChildrenChanged();
    // Reported only once the whole new list is in place, so no notification meets the emptied
    // slots of the loop above.
    for (TKivEqNode *n : inserted)
        NoteInserted(n);
}

// Removes the marked children in one pass and returns them in their old order. Children beyond the
// end of the marks are kept, and the change is reported once for the whole batch.
TKivEqOwnedNodes TKivEqList::RemoveMarked(const std::vector<bool> &marked)
{
    TKivEqOwnedNodes removed;
    size_t kept = 0;
    for (size_t i = 0; i < FChildren.size(); ++i) {
        if (i < marked.size() && marked[i]) {
            TKivEqNode *n = FChildren[i].get();
            if (auto *object = EqAsObject(n)) {
                if (TKivEqDocument *doc = GetDocument())
                    doc->UnlistControl(object);
            }
            n->FParent = nullptr;
            removed.push_back(std::move(FChildren[i]));
        } else {
            if (kept != i)
                FChildren[kept] = std::move(FChildren[i]);
            ++kept;
        }
    }
    FChildren.resize(kept);
    if (!removed.empty()) {
        ChildrenChanged();
        Changed();
    }
    return removed;
}

std::unique_ptr<TKivEqNode> TKivEqList::Remove(TKivEqNode *node)
{
    const int i = IndexOf(node);
    if (i < 0)
        return nullptr;
    return RemoveAt(i);
}

void TKivEqList::FreeChildren()
{
    // The children are taken out first, so none of them sees a half-emptied
    // list while it dies.
    std::vector<std::unique_ptr<TKivEqNode>> dying = std::move(FChildren);
    FChildren.clear();
    FCompleteKnown = false;
    for (auto &child : dying) {
        child->FDetached = true;
        child->FParent = nullptr;
    }
    // Reported while the list is already empty but the old children still live; they are destroyed
    // on the next line.
    ChildrenChanged();
    dying.clear();
}

void TKivEqList::Assign(const TKivEqList &other)
{
    // Assigning a list to itself would free the very children that are to be cloned.
    if (&other == this)
        return;
    FreeChildren();
    for (const auto &child : other.FChildren)
        Add(child->Clone());
}

// Drops a child without deleting it. The release must come before the erase, which would otherwise
// destroy a node whose lifetime is now handled elsewhere.
void TKivEqList::ForgetChild(TKivEqNode *child)
{
    const int i = IndexOf(child);
    if (i < 0)
        return;
    (void)FChildren[size_t(i)].release();
    FChildren.erase(FChildren.begin() + i);
    child->FParent = nullptr;
    ChildrenChanged();
    Changed();
}

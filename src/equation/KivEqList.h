// A node with an ordered list of owned children: the base of rows, the
// document and every structure.
#pragma once

#include "equation/KivEqNode.h"

class TKivEqObject;

class TKivEqList : public TKivEqNode {
public:
    TKivEqList();
    ~TKivEqList() override;

    void Paint(Canvas &canvas) override;
    void Invalidate() override;
    void EnsureLayout() override;
    TKivEqNode *NodeAt(int x, int y) override;
    void MakeScriptFont() override;
    bool IsBalanced() const override;
    bool IsComplete() const override;

    virtual void DrawChildren(Canvas &canvas);
    // Takes over the nodes that were selected when this node was inserted over
    // a selection. A plain list has no place for them; they are freed.
    virtual void AdoptNodes(TKivEqOwnedNodes nodes);
    virtual void CaretExitLeft(TKivEqNode *child, TKivEqCaretEvent &event);
    virtual void CaretExitRight(TKivEqNode *child, TKivEqCaretEvent &event);
    virtual void Clear();

    int GetCount() const { return int(FChildren.size()); }
    // Raises RangeError outside 0..count-1.
    TKivEqNode *GetChild(int index) const;
    int IndexOf(const TKivEqNode *node) const;
    TKivEqNode *LastChild() const;
    TKivEqNodeList GetChildren() const;

    // Appends when index < 0 or index >= count. Returns the node.
    TKivEqNode *InsertAt(std::unique_ptr<TKivEqNode> node, int index);
    // Moves a node that another list (or this one) holds to `index` here.
    TKivEqNode *MoveAt(TKivEqNode *node, int index);
    TKivEqNode *Add(std::unique_ptr<TKivEqNode> node);
    // Inserts at index + 1; appends when index + 1 is the count; raises
    // "Could not add child to list at this position." beyond that.
    TKivEqNode *InsertAfterIndex(std::unique_ptr<TKivEqNode> node, int index);
    // Insert the nodes, in their order, after or before `child`; nothing (the
    // nodes are freed) when `child` is not in the list. Return the first
    // inserted node.
    TKivEqNode *InsertNodesAfter(TKivEqOwnedNodes nodes, TKivEqNode *child);
    TKivEqNode *InsertNodesBefore(TKivEqOwnedNodes nodes, TKivEqNode *child);
    void AppendNodes(TKivEqOwnedNodes nodes);
    // Detach a child (not freed: the caller owns it now).
    std::unique_ptr<TKivEqNode> RemoveAt(int index);
    std::unique_ptr<TKivEqNode> Remove(TKivEqNode *node);
    // Frees every child without reporting a change.
    void FreeChildren();
    // FreeChildren, then clones of the other list's children.
    void Assign(const TKivEqList &other);

protected:
    const char *ClassName() const override { return "TKivEqList"; }

    // Called whenever a child enters or leaves the list.
    virtual void ChildrenChanged() {}
    // Detaches every child whose entry in `marked` is true, in one pass (for
    // clean-ups that drop many children at once); returns them.
    TKivEqOwnedNodes RemoveMarked(const std::vector<bool> &marked);
    // Inserts each batch of nodes, in its order, after the child at its
    // index, in one pass (for clean-ups that split many children at once);
    // the indices are those of the list before the pass, in rising order.
    using TKivEqInsertion = std::pair<int, TKivEqOwnedNodes>;
    void InsertAfterEach(std::vector<TKivEqInsertion> insertions);

    std::vector<std::unique_ptr<TKivEqNode>> FChildren;

private:
    friend class TKivEqNode;
    // A child that is being destroyed by someone else leaves the list.
    void ForgetChild(TKivEqNode *child);
    // What a node just put in the list tells: its control to the document,
    // its change up the tree.
    void NoteInserted(TKivEqNode *n);
};

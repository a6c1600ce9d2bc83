// The box every part of an equation is made of.
//
// A node measures itself from font metrics (TKivEqMetrics), is placed by its
// parent (Left, Top relative to the parent's top-left corner), draws itself on
// a canvas whose origin has been moved to its own top-left corner, tells where
// a caret is drawn inside it and takes part in editing.
//
// Measuring is lazy and cached: GetMetrics runs CalcMetrics once; Layout runs
// once per measurement (EnsureLayout). An edit calls Changed on the node it
// touched, which drops that node's cache and walks up through every ancestor
// that still holds metrics, so the next measurement of the root re-measures
// exactly the changed path. Invalidate drops the caches of a whole subtree.
//
// Fonts: the root owns the base font of the equation. Other nodes derive a
// font while measuring (InheritFont copies the parent's and may change the
// copy: script size, bold function names, the Symbol face); the derived font
// is dropped with the metrics.
//
// Ownership: a list owns its children (std::unique_ptr); Parent is a plain
// back pointer. Groups of detached nodes travel as TKivEqOwnedNodes.
#pragma once

#include "equation/KivEqCaretEvent.h"
#include "equation/KivEqMetrics.h"
#include "platform/Font.h"
#include "platform/FontMetrics.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Canvas;
class TKivEqList;
class TKivEqRow;
class TKivEqDocument;
class TKivEqNode;

// Class tests that measuring and editing make over and over (is this child a
// row, a text run, a bracket, a script?). Each class sets its trait in its
// constructors, so a test reads one byte where a dynamic_cast would walk the
// class tree comparing type names.
enum TKivEqNodeTrait : std::uint8_t {
    entRow = 1,
    entText = 2,
    entParen = 4,
    entObject = 8,
    entSuperScript = 16, // subscripts too: a subscript is a lowered superscript
    entSubScript = 32,
};

// References to nodes owned elsewhere.
using TKivEqNodeList = std::vector<TKivEqNode *>;
// Detached nodes on their way from one list to another.
using TKivEqOwnedNodes = std::vector<std::unique_ptr<TKivEqNode>>;

class TKivEqNode {
public:
    TKivEqNode();
    virtual ~TKivEqNode();
    TKivEqNode(const TKivEqNode &) = delete;
    TKivEqNode &operator=(const TKivEqNode &) = delete;

    // ---- virtual operations, in the order every node class overrides them ----
    virtual TKivEqMetrics CalcMetrics() = 0;
    virtual void Layout() = 0;
    // Draws the node's own ink; the canvas origin is the node's top-left corner.
    virtual void Draw(Canvas &canvas) = 0;
    virtual void Paint(Canvas &canvas);
    virtual void Invalidate();
    virtual void Changed();
    virtual void EnsureLayout();
    virtual void SetPosition(int x, int y);
    // X, Y relative to the node.
    virtual bool ContainsPoint(int x, int y);
    // X, Y in the parent's coordinates.
    virtual TKivEqNode *NodeAt(int x, int y);
    // A rectangle (x, y, width, height) in absolute coordinates; null when
    // there is nothing to show.
    virtual QRect GetCaretRect(int pos);
    // X absolute; Y is ignored.
    virtual int CaretPosAt(int x, int y);
    virtual TKivEqRow *LastRow();
    virtual TKivEqRow *FirstRow();
    // Inserts the nodes next to this one in its parent (after it when pos is
    // not 0); returns the first of them.
    virtual TKivEqNode *InsertNodes(TKivEqOwnedNodes nodes, int pos);
    virtual QString GetDebugText() const;
    virtual void DeleteRange(TKivEqCaretEvent &event);
    virtual int CaretCount();
    virtual bool IsEmpty() const;
    virtual bool IsNumber() const;
    virtual void GetInsertCaret(TKivEqRow *&row, int &pos);
    virtual QRect GetSelectionRect(int from, int to);
    virtual void InheritFont();
    virtual void MakeScriptFont();
    virtual void ChangeFontSize(int points);
    virtual void SplitAt(int pos);
    virtual std::unique_ptr<TKivEqNode> Clone() const = 0;
    virtual void WriteMathML(QStringList &lines, int indent) const = 0;
    // The node's equation markup.
    virtual QString GetText() const = 0;
    virtual bool IsBalanced() const;
    virtual bool IsComplete() const;
    virtual bool IsInteger() const;

    // ---- measuring ----
    // The cached metrics, measured when missing; none while the node is
    // measuring itself (a re-entrant request).
    const TKivEqMetrics *GetMetrics();
    int GetWidth();
    int GetAscent();
    int GetDescent();
    int GetEm();
    int GetHeight();
    int PercentOfEm(int percent);
    // percent * em / 100, rounded half to even.
    static int ScalePercent(int percent, int em);

    // ---- position ----
    // Left and Top after laying out the topmost ancestor that needs it.
    int GetLeft();
    int GetTop();
    // (dx, dy) plus the positions of the node and all its ancestors.
    QPoint GetAbsolutePos(int dx = 0, int dy = 0);

    // ---- tree ----
    TKivEqList *Parent() const { return FParent; }
    TKivEqDocument *GetDocument() const;
    TKivEqRow *GetParentRow() const;

    // ---- fonts ----
    // Gives the node an own font; meaningful on a root (inner nodes drop it at
    // once, since they hold only derived fonts).
    void SetFont(const Font &font);
    const Font &GetFont() const;
    bool HasOwnFont() const { return FFont != nullptr; }
    // Text metrics of `font`, or of GetFont when none is given.
    TextMetrics GetFontMetrics(const Font *font = nullptr) const;
    QSize GetTextExtent(const QString &text, const Font *font = nullptr) const;
    // Where this node measures text: its document's metrics, else the screen's.
    FontMetrics &MetricsSource() const;

    bool HasTrait(TKivEqNodeTrait trait) const { return (FTraits & trait) != 0; }

    // Left and Top as the parent's layout set them, without laying out.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    bool IsLaidOut() const { return FLaidOut; }
    bool HasMetrics() const { return FMetrics.has_value(); }

    // Kept while a node measures, lays out or paints itself. A node and each
    // child it visits ask for their document and font many times; walking up
    // the tree for each question made a structure nested n deep cost n
    // squared. While a scope lives, the node and its direct children answer
    // from it. Nothing outlives the scope: nodes move between documents.
    class TDescentScope {
    public:
        explicit TDescentScope(const TKivEqNode *node);
        ~TDescentScope();
        TDescentScope(const TDescentScope &) = delete;
        TDescentScope &operator=(const TDescentScope &) = delete;

        const TKivEqNode *const Node;
        TKivEqDocument *const Document;
        // The nearest strict ancestor with a font of its own when the scope
        // began; none: the default font.
        const TKivEqNode *const FontOwner;
        const TDescentScope *const Outer;
    };

protected:
    // The name GetDebugText shows.
    virtual const char *ClassName() const = 0;
    // The node's own font, created from the inherited one when missing; for
    // CalcMetrics overrides that change their derived font.
    Font &OwnFont();
    // The walks up the tree that a TDescentScope saves; FontOwnerAbove is
    // the nearest strict ancestor with a font of its own.
    TKivEqDocument *WalkToDocument() const;
    const TKivEqNode *WalkToFontOwner() const;
    const Font &WalkToFont() const;
    const TKivEqNode *FontOwnerAbove() const;
    // Drops the caches of this node only (metrics, layout, derived font).
    void DropCaches();
    // Tells the containing document that its content was edited.
    void NoteEdited();

    TKivEqList *FParent = nullptr;
    std::optional<TKivEqMetrics> FMetrics;
    bool FMeasuring = false;
    // Whether a structure is complete, as worked out while it was measured
    // (TKivEqComposite); it goes with the metrics.
    mutable bool FCompleteKnown = false;
    mutable bool FComplete = false;
    int FLeft = 0;
    int FTop = 0;
    std::unique_ptr<Font> FFont;
    bool FDetached = false;
    // Set only in a document, to itself.
    TKivEqDocument *FSelfDocument = nullptr;
    bool FLaidOut = false;
    std::uint8_t FTraits = 0;

    friend class TKivEqList;
};

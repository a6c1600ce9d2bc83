/*
 * Gives equation nodes cached measuring, layout on demand, painting, and font and document lookup
 * through their parents. GetMetrics calls CalcMetrics and keeps the result, EnsureLayout then
 * calls Layout if the positions are stale, and Paint draws after both; Changed drops these caches
 * and passes the news upward. While one of those virtual calls runs, a TDescentScope holds the
 * node's document and font owner, so that the node and its direct children need not walk the tree.
 */
#include "equation/KivEqNode.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqList.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"

#include <limits>

namespace {

thread_local const TKivEqNode::TDescentScope *t_descent = nullptr;

} // namespace

// The initialisers run while t_descent still names the outer scope, so a child opening its scope
// inside its parent's takes the answers from there. Only then does the new scope become current.
TKivEqNode::TDescentScope::TDescentScope(const TKivEqNode *node)
    : Node(node), Document(node->GetDocument()), FontOwner(node->FontOwnerAbove()), Outer(t_descent)
{
    t_descent = this;
}

TKivEqNode::TDescentScope::~TDescentScope()
{
    t_descent = Outer;
}

TKivEqNode::TKivEqNode() = default;

TKivEqNode::~TKivEqNode()
{
    // A node freed by anyone but its list takes itself out of that list first.
    if (FParent && !FDetached)
        FParent->ForgetChild(this);
}

// ---- measuring ----

const TKivEqMetrics *TKivEqNode::GetMetrics()
{
    if (FMetrics)
        return &*FMetrics;
    // Reached when CalcMetrics asks, directly or through a child, for the metrics being worked
    // out. The size getters turn this null into 0.
    if (FMeasuring)
        return nullptr;
    FMeasuring = true;
    // Positions follow from the metrics, so new metrics make the old layout stale.
    FLaidOut = false;
    try {
        TDescentScope scope(this);
        FMetrics = CalcMetrics();
    } catch (...) {
        // Without this reset a failed measuring would leave the node answering null from then on
        // and ignoring Changed.
        FMeasuring = false;
        throw;
    }
    FMeasuring = false;
    return &*FMetrics;
}

int TKivEqNode::GetWidth()
{
    const TKivEqMetrics *m = GetMetrics();
    return m ? m->Width : 0;
}

int TKivEqNode::GetAscent()
{
    const TKivEqMetrics *m = GetMetrics();
    return m ? m->Ascent : 0;
}

int TKivEqNode::GetDescent()
{
    const TKivEqMetrics *m = GetMetrics();
    return m ? m->Descent : 0;
}

int TKivEqNode::GetEm()
{
    const TKivEqMetrics *m = GetMetrics();
    return m ? m->Em : 0;
}

int TKivEqNode::GetHeight()
{
    const TKivEqMetrics *m = GetMetrics();
    return m ? EqCheckedAdd(m->Ascent, m->Descent) : 0;
}

int TKivEqNode::PercentOfEm(int percent)
{
    return ScalePercent(percent, GetEm());
}

int TKivEqNode::ScalePercent(int percent, int em)
{
    // Integer arithmetic keeps exact halves exact, so they go to the even
    // neighbour as the layout constants expect.
    const long long product = (long long)percent * em;
    long long q = product / 100;
    const long long r = product % 100;
    const long long twice = 2 * (r < 0 ? -r : r);
    // 30 percent of 15 is 4.5 and stays 4; 30 percent of 25 is 7.5 and becomes 8. The remainder's
    // sign was dropped above, so negative values round the same way.
    if (twice > 100 || (twice == 100 && (q % 2) != 0))
        q += product < 0 ? -1 : 1;
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        throw IntOverflowError(QStringLiteral("Integer overflow"));
    return int(q);
}

// ---- virtual operations ----

void TKivEqNode::Paint(Canvas &canvas)
{
    EnsureLayout();
    // A node without a font of its own draws with whatever the canvas holds, set by an ancestor or
    // the caller.
    if (FFont) {
        CanvasStateSaver saver(canvas);
        canvas.SetFont(*FFont);
        canvas.SetPenColor(FFont->Color);
        TDescentScope scope(this);
        Draw(canvas);
    } else {
        TDescentScope scope(this);
        Draw(canvas);
    }
}

void TKivEqNode::DropCaches()
{
    FMetrics.reset();
    FCompleteKnown = false;
    FLaidOut = false;
    // A root keeps its font because it has no parent to derive one from again.
    if (FParent)
        FFont.reset();
}

void TKivEqNode::Invalidate()
{
    DropCaches();
}

void TKivEqNode::Changed()
{
    // A node that is measuring itself (a row cleaning up its children) is
    // about to get fresh metrics anyway; dropping its derived font now would
    // measure it in the wrong size.
    if (FMeasuring)
        return;
    DropCaches();
    // The climb ends at the first ancestor without metrics; those above it are not told.
    if (FParent && FParent->FMetrics)
        FParent->Changed();
}

void TKivEqNode::EnsureLayout()
{
    GetMetrics();
    if (!FLaidOut) {
        // Set before Layout runs, so that a position query from inside it does not start the
        // layout again.
        FLaidOut = true;
        TDescentScope scope(this);
        Layout();
    }
}

void TKivEqNode::SetPosition(int x, int y)
{
    FLeft = x;
    FTop = y;
}

bool TKivEqNode::ContainsPoint(int x, int y)
{
    return x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight();
}

TKivEqNode *TKivEqNode::NodeAt(int x, int y)
{
    EnsureLayout();
    return ContainsPoint(x - FLeft, y - FTop) ? this : nullptr;
}

QRect TKivEqNode::GetCaretRect(int pos)
{
    const QPoint a = GetAbsolutePos();
    // For a node at 100 with width 20 the caret is at 99 before it and at 119, its last pixel
    // column, after it.
    const int x = pos > 0 ? a.x() + GetWidth() - 1 : a.x() - 1;
    return QRect(x, a.y(), 1, GetHeight());
}

int TKivEqNode::CaretPosAt(int x, int y)
{
    return x > GetAbsolutePos().x() + GetWidth() / 2 ? 1 : 0;
}

TKivEqRow *TKivEqNode::LastRow()
{
    return nullptr;
}

TKivEqRow *TKivEqNode::FirstRow()
{
    return nullptr;
}

TKivEqNode *TKivEqNode::InsertNodes(TKivEqOwnedNodes nodes, int pos)
{
    if (nodes.empty() || !FParent)
        return nullptr;
    if (pos != 0)
        return FParent->InsertNodesAfter(std::move(nodes), this);
    return FParent->InsertNodesBefore(std::move(nodes), this);
}

QString TKivEqNode::GetDebugText() const
{
    return QString::fromLatin1(ClassName());
}

void TKivEqNode::DeleteRange(TKivEqCaretEvent &event) {}

int TKivEqNode::CaretCount()
{
    return 1;
}

bool TKivEqNode::IsEmpty() const
{
    return false;
}

bool TKivEqNode::IsNumber() const
{
    return false;
}

// Leaves row and pos untouched when the parent is not a row, so the caller must set them
// beforehand.
void TKivEqNode::GetInsertCaret(TKivEqRow *&row, int &pos)
{
    if (auto *parentRow = dynamic_cast<TKivEqRow *>(FParent)) {
        row = parentRow;
        pos = EqCheckedAdd(parentRow->GetCaretOffset(parentRow->IndexOf(this)), CaretCount());
    }
}

QRect TKivEqNode::GetSelectionRect(int from, int to)
{
    const QPoint a = GetAbsolutePos();
    return QRect(a.x(), a.y(), GetWidth(), GetHeight());
}

void TKivEqNode::InheritFont()
{
    if (!FFont)
        FFont = std::make_unique<Font>();
    if (FParent) {
        // The copy keeps the parent's resolution along with its size, so it
        // measures exactly like the parent's font.
        *FFont = FParent->GetFont();
    } else {
        *FFont = KivEqDefaultFont();
    }
}

void TKivEqNode::MakeScriptFont()
{
    // Must come before InheritFont, since dropping the caches also drops the font of a node that
    // has a parent.
    Invalidate();
    InheritFont();
    // Scaled from the inherited size, so repeated calls on a child do not shrink it further: 20
    // becomes 13, while 10 gives 7 and is raised to 8.
    FFont->Size = std::max(8, ScalePercent(66, FFont->Size));
}

void TKivEqNode::ChangeFontSize(int points)
{
    Invalidate();
    InheritFont();
    FFont->Size = std::max(1, EqCheckedAdd(FFont->Size, points));
}

void TKivEqNode::SplitAt(int pos) {}

bool TKivEqNode::IsBalanced() const
{
    return true;
}

bool TKivEqNode::IsComplete() const
{
    return true;
}

bool TKivEqNode::IsInteger() const
{
    return false;
}

// ---- position ----

int TKivEqNode::GetLeft()
{
    TKivEqNode *n = this;
    // Finds the top of the unbroken run of ancestors not yet laid out, so that layout starts there
    // and works downward.
    while (n->FParent && !n->FParent->FLaidOut)
        n = n->FParent;
    if (n != this)
        n->EnsureLayout();
    return FLeft;
}

int TKivEqNode::GetTop()
{
    // Called for its layout work; the value is not needed.
    GetLeft();
    return FTop;
}

QPoint TKivEqNode::GetAbsolutePos(int dx, int dy)
{
    // Positions are only valid once every ancestor has laid out its children.
    GetLeft();
    EnsureLayout();
    int x = dx, y = dy;
    for (const TKivEqNode *n = this; n; n = n->FParent) {
        x = EqCheckedAdd(x, n->FLeft);
        y = EqCheckedAdd(y, n->FTop);
    }
    return QPoint(x, y);
}

// ---- tree ----

TKivEqDocument *TKivEqNode::GetDocument() const
{
    if (FSelfDocument)
        return FSelfDocument;
    // The scope also answers for a direct child, which has its parent's document once its own
    // FSelfDocument is ruled out. Deeper nodes have to walk.
    if (const TDescentScope *d = t_descent; d && (d->Node == this || d->Node == FParent)) {
        Q_ASSERT(d->Document == WalkToDocument());
        return d->Document;
    }
    return WalkToDocument();
}

TKivEqDocument *TKivEqNode::WalkToDocument() const
{
    // Walked rather than remembered: a node can move between documents (undo
    // snapshots, clipboard), and a remembered one may be gone.
    for (const TKivEqNode *n = this; n; n = n->FParent) {
        if (n->FSelfDocument)
            return n->FSelfDocument;
    }
    return nullptr;
}

TKivEqRow *TKivEqNode::GetParentRow() const
{
    for (TKivEqList *n = FParent; n; n = n->FParent) {
        if (auto *row = dynamic_cast<TKivEqRow *>(n))
            return row;
    }
    return nullptr;
}

// ---- fonts ----

void TKivEqNode::SetFont(const Font &font)
{
    if (!FFont)
        FFont = std::make_unique<Font>();
    *FFont = font;
    Invalidate();
}

const Font &TKivEqNode::GetFont() const
{
    if (FFont)
        return *FFont;
    if (const TDescentScope *d = t_descent; d && (d->Node == this || d->Node == FParent)) {
        // FontOwner lies above the scope's node, so a parent with its own font has to be tried
        // before it.
        const TKivEqNode *owner = d->Node == FParent && FParent->FFont ? FParent : d->FontOwner;
        // The owner was noted when the scope opened and may have dropped its font since; it is
        // then asked to look further up.
        const Font &font = !owner ? KivEqDefaultFont() : owner->FFont ? *owner->FFont : owner->GetFont();
        Q_ASSERT(&font == &WalkToFont());
        return font;
    }
    return WalkToFont();
}

const TKivEqNode *TKivEqNode::WalkToFontOwner() const
{
    for (const TKivEqNode *n = FParent; n; n = n->FParent) {
        if (n->FFont)
            return n;
    }
    return nullptr;
}

const Font &TKivEqNode::WalkToFont() const
{
    const TKivEqNode *owner = WalkToFontOwner();
    return owner ? *owner->FFont : KivEqDefaultFont();
}

const TKivEqNode *TKivEqNode::FontOwnerAbove() const
{
    if (FParent && !FParent->FFont) {
        // Valid only when the parent has no font itself: whatever owns the font above the parent
        // then owns it for this node too.
        if (const TDescentScope *d = t_descent; d && d->Node == FParent)
            return d->FontOwner;
    }
    return WalkToFontOwner();
}

Font &TKivEqNode::OwnFont()
{
    if (!FFont)
        InheritFont();
    return *FFont;
}

FontMetrics &TKivEqNode::MetricsSource() const
{
    // A node outside a document, such as a detached one, is measured with the screen's metrics.
    if (TKivEqDocument *doc = GetDocument())
        return doc->GetFontMetricsSource();
    return screenFontMetrics();
}

TextMetrics TKivEqNode::GetFontMetrics(const Font *font) const
{
    return MetricsSource().Metrics(font ? *font : GetFont());
}

QSize TKivEqNode::GetTextExtent(const QString &text, const Font *font) const
{
    return TextExtent(MetricsSource(), font ? *font : GetFont(), text);
}

void TKivEqNode::NoteEdited()
{
    if (TKivEqDocument *doc = GetDocument())
        doc->TextEdited();
}

/*
 * Turns key, mouse and palette input into edits of an equation tree and paints the result. The
 * caret is a row pointer into the tree owned by FEqDocument plus two offsets in that row,
 * FCaretPos and FAnchor. A key passes from keyPressEvent through the host's hooks to a caret move,
 * a Ctrl command or KeyPress; edits meet in InsertNodes, TypeCharacter and DeleteSelection. The
 * first two push an undo snapshot before they touch the tree, while DeleteSelection leaves that to
 * its caller. After an edit the size and caret are refreshed before the host is told.
 */
#include "equation/KivEqEditor.h"

#include "equation/KivEqABS.h"
#include "equation/KivEqBAR.h"
#include "equation/KivEqCaretEvent.h"
#include "equation/KivEqChar.h"
#include "equation/KivEqCharEvent.h"
#include "equation/KivEqDivide.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqIntegral.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqSqrt.h"
#include "equation/KivEqSubScript.h"
#include "equation/KivEqSum.h"
#include "equation/KivEqSupSub.h"
#include "equation/KivEqSuperScript.h"
#include "equation/KivEqSymbolW.h"
#include "equation/KivEqText.h"
#include "equation/KivEqUndo.h"
#include "platform/Canvas.h"
#include "utils/Win1252.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Characters that extend a typing run: one undo step takes back the run.
bool isTypingRunChar(unsigned char ch)
{
    // Codes 128, 163 and 165 are the euro, pound and yen signs in Windows-1252. A character
    // outside this set, such as '+' or a space, gets an undo step of its own.
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '$'
        || ch == ',' || ch == '.' || ch == '~' || ch == 128 || ch == 163 || ch == 165;
}

// Ctrl keys the editor answers; the host never sees them.
bool isCtrlKeyConsumed(int key)
{
    // Must cover the keys HandleCtrlKey acts on: event() claims a key ahead of shortcuts only if
    // it is listed here, so a command left out could lose its key to a shortcut of the host.
    switch (key) {
    case Qt::Key_4: case Qt::Key_A: case Qt::Key_B: case Qt::Key_G: case Qt::Key_I: case Qt::Key_N:
    case Qt::Key_O: case Qt::Key_P: case Qt::Key_U: case Qt::Key_6: case Qt::Key_Z: case Qt::Key_M:
    case Qt::Key_R: case Qt::Key_F: case Qt::Key_1: case Qt::Key_2: case Qt::Key_3: case Qt::Key_Backslash:
    case Qt::Key_Bar: case Qt::Key_9: case Qt::Key_ParenLeft: case Qt::Key_Control:
        return true;
    default:
        return false;
    }
}

bool isSuperScript(TKivEqNode *node)
{
    return dynamic_cast<TKivEqSuperScript *>(node) != nullptr;
}

bool isSubScript(TKivEqNode *node)
{
    return dynamic_cast<TKivEqSubScript *>(node) != nullptr;
}

TKivEqOwnedNodes one(std::unique_ptr<TKivEqNode> node)
{
    // Built with push_back because an initializer list would copy its elements, and a unique_ptr
    // cannot be copied.
    TKivEqOwnedNodes nodes;
    nodes.push_back(std::move(node));
    return nodes;
}

} // namespace

TKivEqEditor::TKivEqEditor(QWidget *parent) : QWidget(parent), FEqDocument(std::make_unique<TKivEqDocument>())
{
    // Qt does not erase the background under this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(250, 250);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    FEqDocument->SetEditable(true);
    FEqDocument->SetContainer(this);
    FEqDocument->SetOnCreateControl(
        [this](TKivEqDocument &, const QString &name) { return CreateNestedEditor(name); });
    FEqDocument->SetFont(FFont);
    FEqDocument->SetPosition(BevelExtent, BevelExtent);
    // The document is itself the root row, so the caret has a row to stand in even when the
    // equation is empty.
    FCaretRow = FEqDocument.get();
    UpdateColorize();
    FBlinkTimer = new QTimer(this);
    FBlinkTimer->setInterval(CaretBlinkMs);
    connect(FBlinkTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
}

// The children are deleted by hand because the QWidget destructor would do it only after this
// class's members are gone.
TKivEqEditor::~TKivEqEditor()
{
    // Nested editors are children of this widget and go first, while the
    // document that refers to them still exists.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    FUndo.clear();
    FEqDocument.reset();
}

// ---- content ----

QString TKivEqEditor::GetText() const
{
    return FEqDocument->GetText();
}

void TKivEqEditor::SetText(const QString &value)
{
    // The guard's destructor runs on a normal return and when an exception leaves SetText, so the
    // caret is put back on the root either way. The old caret row may have gone with the old tree;
    // SetCaretRow only compares the pointer and does not follow it.
    struct Reset {
        TKivEqEditor &e;
        ~Reset()
        {
            e.SetCaretRow(e.FEqDocument.get());
            e.FCaretPos = e.FAnchor = 0;
            e.AdjustSize();
            e.update();
            e.UpdateCaret();
        }
    } reset{*this};
    FEqDocument->SetText(value);
}

void TKivEqEditor::SetBevelColors(TColor shadow, TColor light)
{
    FBevelShadow = shadow;
    FBevelLight = light;
    update();
}

void TKivEqEditor::Clear()
{
    // The caret moves to the root before the tree is emptied, so FCaretRow is not left pointing at
    // a removed row.
    SetCaretRow(FEqDocument.get());
    FCaretPos = FAnchor = 0;
    FEqDocument->Clear();
    ClearUndo();
    AdjustSize();
    CollapseSelection();
    DoUndoChanged();
    DoChanged();
}

bool TKivEqEditor::IsEmpty() const
{
    return FEqDocument->GetCount() == 0;
}

int TKivEqEditor::GetDescent() const
{
    // Measured from the widget's bottom edge, so the lower bevel counts. resizeEvent uses it to
    // place a nested editor in its parent's equation.
    return FEqDocument->GetDescent() + BevelExtent;
}

void TKivEqEditor::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    UpdateColorize();
    // The policy keeps clicks and Tab from giving focus; a direct setFocus call still gets through
    // and is undone in focusInEvent.
    setFocusPolicy(value ? Qt::NoFocus : Qt::StrongFocus);
    if (value && hasFocus()) {
        clearFocus();
        FCaretHeight = -1;
        FBlinkTimer->stop();
        update();
    }
}

void TKivEqEditor::SetEqFont(const Font &font)
{
    // Kept beside the document's font because the caret and the default pen take their colour from
    // here.
    FFont = font;
    FEqDocument->SetFont(font);
    AdjustSize();
    update();
}

void TKivEqEditor::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustSize();
}

QSize TKivEqEditor::sizeHint() const
{
    // The bevel counts on both sides: an equation of 100 by 40 asks for 104 by 44.
    return QSize(FEqDocument->GetWidth() + 2 * BevelExtent, FEqDocument->GetHeight() + 2 * BevelExtent);
}

// ---- caret ----

void TKivEqEditor::SetCaretRow(TKivEqRow *row)
{
    // Text typed in another row must not join the open typing run, or one Undo would take back
    // both. InsertNodes may write FCaretRow directly because its PushUndo has already closed the
    // run.
    if (row != FCaretRow)
        EndTypingRun();
    FCaretRow = row;
}

void TKivEqEditor::PositionDocument()
{
    // Caret rectangles and hit tests are in widget coordinates, so callers set the document's
    // place inside the bevel before asking for either.
    FEqDocument->SetPosition(BevelExtent, BevelExtent);
}

QRect TKivEqEditor::GetEditorCaretRect()
{
    PositionDocument();
    QRect r = FCaretRow->GetCaretRect(FCaretPos);
    // With a selection the rectangle spans both of its ends.
    if (HasSelection())
        r = r.united(FCaretRow->GetCaretRect(FAnchor));
    return r;
}

void TKivEqEditor::UpdateCaret()
{
    if (!hasFocus())
        return;
    // A selection is shown by its highlight instead of a caret. The height of -1 makes
    // CaretVisible false, so paintEvent draws none.
    if (!isEnabled() || FReadOnly || HasSelection()) {
        FCaretHeight = -1;
        FBlinkTimer->stop();
        update();
        return;
    }
    const QRect r = GetEditorCaretRect();
    FCaretHeight = r.height();
    // Starting again in the drawn phase with a restarted timer keeps the caret solid for a full
    // interval after each move, so it does not vanish while keys are being pressed.
    FCaretOn = true;
    FBlinkTimer->start();
    update();
}

void TKivEqEditor::BlinkCaret()
{
    FCaretOn = !FCaretOn;
    update();
}

void TKivEqEditor::CollapseSelection()
{
    FAnchor = FCaretPos;
    update();
    UpdateCaret();
}

// The current row answers the request by rewriting Row, Pos and Anchor in the event; the editor
// only copies the answer back.
void TKivEqEditor::CaretRequest(TKivEqCaretKind kind, bool shift)
{
    const bool hadSelection = HasSelection();
    TKivEqCaretEvent event;
    event.Kind = kind;
    event.Row = FCaretRow;
    event.Pos = FCaretPos;
    event.Anchor = FAnchor;
    // Jumps between boxes do not extend a selection, since both ends of a selection lie in one
    // row.
    event.Select = shift && kind != ckNextBox && kind != ckPreviousBox;
    // Brings the layout up to date before the row is asked about positions.
    FEqDocument->GetMetrics();
    event.Row->HandleCaretEvent(event);
    // A null row means the request was not met, and the caret and selection stay as they were.
    if (!event.Row) {
        return;
    }
    // If the row moves Pos from 2 to 3 and leaves Anchor at 2, a selecting move selects that one
    // step, while a plain move sets both ends to 3.
    FAnchor = event.Select ? event.Anchor : event.Pos;
    SetCaretRow(event.Row);
    FCaretPos = event.Pos;
    if (HasSelection() || hadSelection)
        update();
    UpdateCaret();
}

void TKivEqEditor::RestoreCaret(TKivEqRow *row, int pos, int anchor)
{
    // Bypasses SetCaretRow on purpose of state: Undo has already popped its snapshot, and ending a
    // typing run here would alter the entry beneath it.
    FCaretRow = row;
    FCaretPos = pos;
    FAnchor = anchor;
}

// ---- editing ----

void TKivEqEditor::InsertNodes(TKivEqOwnedNodes nodes, int focusIndex)
{
    // A bad focus index returns before PushUndo, so no empty undo step is left behind.
    if (focusIndex < 0 || focusIndex >= int(nodes.size()) || !nodes[focusIndex])
        return;
    PushUndo();
    // Taken before the vector is moved away; the node keeps its address when its ownership passes
    // to the row.
    TKivEqNode *focus = nodes[focusIndex].get();
    // A caret inside a box first steps out to the parent row, at the box's own offset, so the new
    // nodes become siblings of the box. Both ends are set there, so the insert below sees no
    // selection.
    if (FCaretRow->IsBox() && FCaretRow->GetParentRow()) {
        TKivEqRow *box = FCaretRow;
        TKivEqRow *parent = box->GetParentRow();
        const int index = parent->IndexOf(box);
        FCaretRow = parent;
        FCaretPos = FAnchor = parent->GetCaretOffset(index);
        // The box gives way to what is inserted, a fraction for example. It stays when the first
        // new node is a box itself, as with a mixed number that has no leading operator.
        if (!EqAsRow(nodes[0].get()) || !EqAsRow(nodes[0].get())->IsBox())
            parent->RemoveAt(index);
    }
    TKivEqNode *caretNode = nullptr;
    // ReplaceRange names the node that should take the caret, and a null answer leaves the caret
    // where it is.
    if (HasSelection())
        caretNode = FCaretRow->ReplaceRange(std::move(nodes), focusIndex, FCaretPos, FAnchor);
    else {
        FCaretRow->InsertNodes(std::move(nodes), FCaretPos);
        caretNode = focus;
    }
    FEqDocument->TextEdited();
    FEqDocument->GetMetrics();
    if (caretNode) {
        TKivEqRow *row = FCaretRow;
        int pos = FCaretPos;
        // The node may send the caret into one of its own rows by changing row and pos; a null row
        // keeps the present place.
        caretNode->GetInsertCaret(row, pos);
        if (row) {
            FCaretRow = row;
            FCaretPos = pos;
        }
    }
    AdjustSize();
    CollapseSelection();
    DoChanged();
}

void TKivEqEditor::InsertSqrt()
{
    InsertNodes(one(std::make_unique<TKivEqSqrt>(TKivEqRootForm::Square)), 0);
}

void TKivEqEditor::InsertNthRoot()
{
    InsertNodes(one(std::make_unique<TKivEqSqrt>(TKivEqRootForm::WithIndex)), 0);
}

void TKivEqEditor::InsertFraction()
{
    InsertNodes(one(std::make_unique<TKivEqDivide>(edNormal)), 0);
}

void TKivEqEditor::InsertMixedNumber()
{
    TKivEqOwnedNodes nodes;
    // The insert replaces a selection, so what will stand before the new nodes is found at the
    // selection's lower end.
    const int low = std::min(FCaretPos, FAnchor);
    FEqDocument->GetMetrics();
    // Text directly before the caret is kept apart from the new number by an operator node.
    if (dynamic_cast<TKivEqText *>(FCaretRow->NodeBeforeCaret(low)))
        nodes.push_back(std::make_unique<TKivEqOp>(1));
    // Index of the box for the whole part: 1 after a leading operator, otherwise 0.
    const int focus = int(nodes.size());
    nodes.push_back(TKivEqRow::CreateBox());
    nodes.push_back(std::make_unique<TKivEqDivide>(edNormal));
    InsertNodes(std::move(nodes), focus);
}

void TKivEqEditor::InsertPair()
{
    TKivEqOwnedNodes nodes;
    nodes.push_back(std::make_unique<TKivEqParen>('('));
    nodes.push_back(TKivEqRow::CreateBox());
    nodes.push_back(std::make_unique<TKivEqChar>(','));
    nodes.push_back(TKivEqRow::CreateBox());
    nodes.push_back(std::make_unique<TKivEqParen>(')'));
    // Index 1 is the first box, just after the opening parenthesis.
    InsertNodes(std::move(nodes), 1);
}

void TKivEqEditor::InsertAbs()
{
    InsertNodes(one(std::make_unique<TKivEqABS>(eaAbs)), 0);
}

void TKivEqEditor::InsertSuperscript()
{
    // Outside authoring, an empty superscript refuses another one directly inside it, so pressing
    // '^' twice does not nest empty levels. A subscript is still accepted there.
    if (!FEqDocument->Authoring() && FCaretRow->GetCount() == 0 && isSuperScript(FCaretRow->Parent()))
        return;
    InsertNodes(one(std::make_unique<TKivEqSuperScript>()), 0);
}

void TKivEqEditor::InsertSubscript()
{
    if (!FEqDocument->Authoring() && FCaretRow->GetCount() == 0 && isSubScript(FCaretRow->Parent()))
        return;
    InsertNodes(one(std::make_unique<TKivEqSubScript>()), 0);
}

void TKivEqEditor::InsertSupSub()
{
    InsertNodes(one(std::make_unique<TKivEqSupSub>()), 0);
}

void TKivEqEditor::InsertSubSub()
{
    TKivEqOwnedNodes nodes;
    nodes.push_back(std::make_unique<TKivEqSubScript>());
    nodes.push_back(std::make_unique<TKivEqRow>());
    nodes.push_back(std::make_unique<TKivEqSubScript>());
    // The caret goes to the first subscript; the plain row between keeps the two from being
    // neighbours.
    InsertNodes(std::move(nodes), 0);
}

void TKivEqEditor::InsertOverbar()
{
    InsertNodes(one(std::make_unique<TKivEqBAR>(ebOverBar)), 0);
}

void TKivEqEditor::InsertOverDoubleBar()
{
    InsertNodes(one(std::make_unique<TKivEqBAR>(ebOvdbBar)), 0);
}

void TKivEqEditor::InsertHat()
{
    InsertNodes(one(std::make_unique<TKivEqBAR>(ebHat)), 0);
}

void TKivEqEditor::InsertIntegral()
{
    InsertNodes(one(std::make_unique<TKivEqIntegral>(TKivEqIntegralForm::Bare)), 0);
}

void TKivEqEditor::InsertSum()
{
    InsertNodes(one(std::make_unique<TKivEqSum>(TKivEqSumForm::Bare)), 0);
}

void TKivEqEditor::InsertSymbol(int index)
{
    InsertNodes(one(std::make_unique<TKivEqSymbolW>(index)), 0);
}

void TKivEqEditor::InsertOperator(int index)
{
    InsertNodes(one(std::make_unique<TKivEqOp>(index)), 0);
}

void TKivEqEditor::TypeChar(unsigned char ch)
{
    // Goes through the virtual KeyPress, so a subclass sees these characters too, but the
    // OnKeyDown and OnKeyPress hooks do not run.
    KeyPress(ch);
}

void TKivEqEditor::KeyPress(unsigned char ch)
{
    if (ch == '^') {
        InsertSuperscript();
        return;
    }
    if (ch == '_') {
        InsertSubscript();
        return;
    }
    // Passes printable ASCII, 32 to 126, and the three currency codes; control codes and other
    // Windows-1252 characters are dropped without an undo step.
    if (ch < 32 || (ch > 126 && ch != 128 && ch != 163 && ch != 165))
        return;
    TypeCharacter(ch);
}

void TKivEqEditor::TypeCharacter(unsigned char ch)
{
    // The snapshot is taken before the selection goes, so one Undo takes back the typed character
    // together with the deletion.
    if (isTypingRunChar(ch))
        PushTypingUndo();
    else
        PushUndo();
    // DeleteSelection reports a change of its own, so typing over a selection can notify the host
    // twice.
    if (HasSelection())
        DeleteSelection(false);
    TKivEqCharEvent event;
    event.Ch = ch;
    event.Pos = FCaretPos;
    event.Row = FCaretRow;
    FEqDocument->GetMetrics();
    FCaretRow->HandleCharEvent(event);
    // A null row means the character was not taken, and the caret stays put.
    if (!event.Row)
        return;
    FEqDocument->TextEdited();
    SetCaretRow(event.Row);
    FCaretPos = event.Pos;
    AdjustSize();
    CollapseSelection();
    DoChanged();
}

void TKivEqEditor::DeleteSelection(bool backward)
{
    const bool hadSelection = HasSelection();
    if (FCaretPos >= 0) {
        const int oldPos = FCaretPos, oldAnchor = FAnchor;
        // Backspace is a delete from one place to the left: at 3 both ends become 2. At 0 they
        // become -1, which is handed to the row to decide on; the offsets it returns are held at 0
        // or more.
        if (backward && !hadSelection) {
            FCaretPos = FCaretPos - 1;
            FAnchor = FCaretPos;
        }
        TKivEqCaretEvent event;
        event.Kind = ckDelete;
        event.Row = FCaretRow;
        event.Pos = FCaretPos;
        event.Anchor = FAnchor;
        FEqDocument->GetMetrics();
        FCaretRow->DeleteRange(event);
        // The row reports through the event. With a null row the old offsets are put back, which
        // matters after the step to the left above.
        if (event.Row) {
            FEqDocument->TextEdited();
            FCaretRow = event.Row;
            // The row can ask for a range to be selected instead of a plain caret, so the anchor
            // must survive and CollapseSelection is not called.
            if (event.Select) {
                FAnchor = std::max(event.Anchor, 0);
                FCaretPos = std::max(event.Pos, 0);
                AdjustSize();
                UpdateCaret();
                update();
            } else {
                FCaretPos = hadSelection ? std::max(event.Anchor, 0) : std::max(event.Pos, 0);
                AdjustSize();
                CollapseSelection();
            }
        } else {
            FCaretPos = oldPos;
            FAnchor = oldAnchor;
        }
    }
    // Also fires when the row declined, so a notification does not prove that the text differs.
    DoChanged();
}

bool TKivEqEditor::HandleCtrlKey(int key)
{
    switch (key) {
    case Qt::Key_4: {
        // Indexed by currency type, giving dollar, pound, euro and yen for 0 to 3. A larger value,
        // such as 7, is held at 3 and types the yen sign.
        static const unsigned char signs[] = {'$', 163, 128, 165};
        TypeChar(signs[std::min<int>(FEqDocument->CurrencyType(), 3)]);
        return true;
    }
    case Qt::Key_A: InsertSymbol(1); return true;
    case Qt::Key_B: InsertSymbol(2); return true;
    case Qt::Key_G: InsertSymbol(3); return true;
    case Qt::Key_I: InsertSymbol(39); return true;
    case Qt::Key_N: InsertSymbol(29); return true;
    case Qt::Key_O: InsertSymbol(8); return true;
    case Qt::Key_P: InsertSymbol(16); return true;
    case Qt::Key_U: InsertSymbol(30); return true;
    case Qt::Key_6: InsertSymbol(32); return true;
    case Qt::Key_Z: Undo(); return true;
    // The templates of the answer palette: the same insert as its button.
    // M and R stay taken and do nothing, as they always have; the digits
    // name the roots by their index (1 for the mixed number's whole part).
    case Qt::Key_F: InsertFraction(); return true;
    case Qt::Key_1: InsertMixedNumber(); return true;
    case Qt::Key_2: InsertSqrt(); return true;
    case Qt::Key_3: InsertNthRoot(); return true;
    case Qt::Key_Backslash: case Qt::Key_Bar: InsertAbs(); return true;
    case Qt::Key_9: case Qt::Key_ParenLeft: InsertPair(); return true;
    default:
        // A bare Ctrl press ends here and counts as consumed, so keyPressEvent does not pass it
        // on.
        return isCtrlKeyConsumed(key);
    }
}

// ---- undo ----

void TKivEqEditor::PushUndo()
{
    // Must be called before the edit, as the snapshot is made from the editor's present state. Not
    // being a typing entry, it also closes an open run.
    FUndo.push_back(std::make_unique<TKivEqUndo>(*this, false));
    DoUndoChanged();
}

void TKivEqEditor::PushTypingUndo()
{
    // An open run already has its starting snapshot. Typing "12+3" in one row leaves three steps:
    // one for "12", one for '+', one for '3'.
    if (!FUndo.empty() && FUndo.back()->Typing)
        return;
    FUndo.push_back(std::make_unique<TKivEqUndo>(*this, true));
    DoUndoChanged();
}

void TKivEqEditor::EndTypingRun()
{
    // Clearing the last entry is enough, because PushTypingUndo looks only at the top of the
    // history.
    if (!FUndo.empty())
        FUndo.back()->Typing = false;
}

void TKivEqEditor::Undo()
{
    if (FUndo.empty())
        return;
    // Taken off the history first, so CanUndo and UndoCount are already right when the host is
    // notified below. The snapshot is then destroyed; nothing is kept for a redo.
    std::unique_ptr<TKivEqUndo> top = std::move(FUndo.back());
    FUndo.pop_back();
    top->RestoreTo(*this);
    top.reset();
    AdjustSize();
    UpdateCaret();
    DoUndoChanged();
    DoChanged();
    update();
}

void TKivEqEditor::ClearUndo()
{
    // Sends no notification; Clear calls DoUndoChanged itself, and other callers must do so if the
    // host is to know.
    FUndo.clear();
}

// ---- notifications and size ----

void TKivEqEditor::DoChanged()
{
    // Calling an empty std::function throws, so a hook that is not set is skipped.
    if (OnChanged)
        OnChanged(*this);
}

void TKivEqEditor::DoUndoChanged()
{
    if (OnUndoChanged)
        OnUndoChanged(*this);
}

void TKivEqEditor::UpdateColorize()
{
    FEqDocument->SetColorize(isEnabled() && !FReadOnly);
}

void TKivEqEditor::AdjustSize()
{
    if (!FAutoSize)
        return;
    // A real change of size leads to resizeEvent, which carries it on to a parent editor.
    resize(FEqDocument->GetWidth() + 2 * BevelExtent, FEqDocument->GetHeight() + 2 * BevelExtent);
}

QWidget *TKivEqEditor::CreateNestedEditor(const QString &name)
{
    // Without a factory from the host, the document gets no control for the name.
    if (!OnCreateEditor)
        return nullptr;
    TKivEqEditor *nested = OnCreateEditor(*this, name);
    // The link back is what lets the nested editor report its size changes in resizeEvent.
    if (nested)
        nested->FParentEditor = this;
    return nested;
}

void TKivEqEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (OnResize)
        OnResize(*this);
    // The parent's layout must be invalidated before its AdjustSize reads the new extent. If the
    // parent is resized in turn, its own resizeEvent continues the chain outwards. An equation
    // descent of 6 gives an offset of -8, bevel included.
    if (FParentEditor) {
        FParentEditor->EqDocument().SetControlOffset(this, -GetDescent());
        FParentEditor->EqDocument().Invalidate();
        FParentEditor->AdjustSize();
        FParentEditor->update();
    }
}

// ---- Qt events ----

bool TKivEqEditor::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab move between the boxes of the equation.
    return false;
}

bool TKivEqEditor::event(QEvent *e)
{
    // Qt sends ShortcutOverride before it matches shortcuts; accepting it makes the key arrive as
    // an ordinary key press.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->modifiers() & Qt::ControlModifier) && isCtrlKeyConsumed(k->key())) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void TKivEqEditor::keyPressEvent(QKeyEvent *e)
{
    if (FReadOnly) {
        e->ignore();
        return;
    }
    if (OnKeyDown) {
        int key = e->key();
        OnKeyDown(*this, key, e->modifiers());
        // Only 0 has an effect: the hook changes a local copy, and the code below reads the key
        // from the event again.
        if (key == 0)
            return;
    }
    // With Ctrl held the key's text is a control code the keyboard makes
    // of the letter (Ctrl+M gives a carriage return, Ctrl+I a tab): the
    // key is the letter's, a Ctrl key of the editor, and only Enter itself
    // is Enter.
    const bool ctrlText = (e->modifiers() & Qt::ControlModifier) && e->key() != Qt::Key_Return
                          && e->key() != Qt::Key_Enter;
    if (OnKeyPress && !e->text().isEmpty() && !ctrlText) {
        const int code = win1252::fromUnicode(e->text().at(0));
        // The hook sees only the first character of the text, and only if it has a Windows-1252
        // code. Here too a replacement other than 0 is not used.
        if (code >= 0 && code <= 255) {
            auto key = static_cast<unsigned char>(code);
            OnKeyPress(*this, key);
            if (key == 0)
                return;
        }
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // The Ctrl state is read from this key, never remembered from an earlier
    // one, so a plain key after a Ctrl shortcut types normally.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        // DeleteSelection takes no snapshot, so it is pushed here.
        PushUndo();
        DeleteSelection(false);
        return;
    case Qt::Key_Backspace:
        if (FCaretPos >= 0) {
            PushUndo();
            DeleteSelection(true);
        }
        return;
    case Qt::Key_Left: CaretRequest(ckLeft, shift); return;
    case Qt::Key_Right: CaretRequest(ckRight, shift); return;
    case Qt::Key_Up:
        // Shift with Up or Down inserts a script instead of extending the selection.
        if (shift)
            InsertSuperscript();
        else
            CaretRequest(ckUp, false);
        return;
    case Qt::Key_Down:
        if (shift)
            InsertSubscript();
        else
            CaretRequest(ckDown, false);
        return;
    case Qt::Key_Home: CaretRequest(ckHome, shift); return;
    case Qt::Key_End: CaretRequest(ckEnd, shift); return;
    case Qt::Key_Tab: CaretRequest(ckNextBox, false); return;
    case Qt::Key_Backtab: CaretRequest(ckPreviousBox, false); return;
    default:
        break;
    }
    // The editing and navigation keys above are handled first, with or without Ctrl. A Ctrl key
    // the editor does not know is ignored, so Qt offers it to the parent widget.
    if (ctrl) {
        if (!HandleCtrlKey(e->key()))
            e->ignore();
        return;
    }
    const QString text = e->text();
    if (text.isEmpty()) {
        e->ignore();
        return;
    }
    // One event can carry several characters; those without a Windows-1252 code are skipped one by
    // one.
    for (QChar c : text) {
        const int code = win1252::fromUnicode(c);
        if (code >= 0 && code <= 255)
            KeyPress(static_cast<unsigned char>(code));
    }
}

void TKivEqEditor::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    if (FReadOnly)
        return;
    PositionDocument();
    const QPoint p = e->position().toPoint();
    TKivEqNode *hit = FEqDocument->NodeAt(p.x(), p.y());
    TKivEqRow *row = EqAsRow(hit);
    // A click that hits no row leaves the caret where it was. Otherwise both ends go to the click,
    // and a drag then moves only FCaretPos away from the anchor.
    if (row) {
        SetCaretRow(row);
        FCaretPos = FAnchor = row->CaretPosAt(p.x(), p.y());
    }
    // Without focus the caret is refreshed by focusInEvent, which setFocus brings about.
    if (hasFocus())
        CollapseSelection();
    else
        setFocus(Qt::MouseFocusReason);
}

void TKivEqEditor::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    if (FReadOnly || !(e->buttons() & Qt::LeftButton))
        return;
    PositionDocument();
    const QPoint p = e->position().toPoint();
    // A selection lives in one row, so dragging over another node leaves it at its last extent.
    if (FEqDocument->NodeAt(p.x(), p.y()) == FCaretRow) {
        FCaretPos = FCaretRow->CaretPosAt(p.x(), p.y());
        update();
        UpdateCaret();
    }
}

void TKivEqEditor::focusInEvent(QFocusEvent *e)
{
    if (FReadOnly) {
        // A read-only editor never holds the focus, however it was given.
        clearFocus();
        return;
    }
    QWidget::focusInEvent(e);
    UpdateCaret();
    update();
    if (OnEnter)
        OnEnter(*this);
}

void TKivEqEditor::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    // The offsets are kept, so a selection is only hidden and shows again when the focus returns.
    FBlinkTimer->stop();
    FCaretHeight = -1;
    update();
}

void TKivEqEditor::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        UpdateColorize();
        // Enabling and disabling both drop the selection, and the UpdateCaret inside hides or
        // shows the caret to match.
        CollapseSelection();
    }
}

void TKivEqEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(FColor));
    // A lowered bevel: dark on the top and left, light on the bottom and right.
    painter.setPen(toQColor(FBevelShadow));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(toQColor(FBevelLight));
    painter.drawLine(1, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 1, width() - 1, height() - 1);
    // Draws with the document's own source of font metrics.
    Canvas canvas(painter, FEqDocument->GetFontMetricsSource());
    PaintContent(canvas);
    // Drawn last, so the caret lies over the equation.
    if (CaretVisible()) {
        const QRect r = GetEditorCaretRect();
        painter.fillRect(QRect(std::max(r.left(), 0), std::max(r.top(), 0), 1, r.height()),
                         toQColor(FFont.Color));
    }
}

void TKivEqEditor::PaintContent(Canvas &canvas)
{
    CanvasStateSaver saver(canvas);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetPenColor(FFont.Color);
    {
        // The inner block ends the origin shift before the selection is drawn, because the
        // selection rectangle already contains the bevel offset.
        CanvasOriginMove move(canvas, BevelExtent, BevelExtent);
        PositionDocument();
        FEqDocument->Paint(canvas);
    }
    if (HasSelection() && hasFocus() && isEnabled() && !FReadOnly) {
        QRect r = FCaretRow->GetSelectionRect(FCaretPos, FAnchor);
        r.adjust(0, 0, 1, 1);
        QPainter &p = canvas.Painter();
        p.save();
        // The result is source OR NOT destination: white background turns into the highlight
        // colour, and black strokes turn white, so the text stays readable in the selection.
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        p.fillRect(r.translated(canvas.Origin()), toQColor(FHighlightColor));
        p.restore();
    }
}

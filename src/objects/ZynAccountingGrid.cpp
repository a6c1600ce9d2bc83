/*
 * Shows an accounting table as a grid and takes the student's answers in its gradable cells.
 * SetTable keeps a pointer to the table, which the grid does not delete, and copies its sizes and
 * colours; painting then runs from DrawCell through DrawCellContent to ShownText. Typing comes
 * back through SetEditText, which writes the cell, refreshes other grids on the same table and
 * tells the problem. IsOutput, IsResponse and the table's finished state decide whether a cell
 * shows the correct answer or the student's. Enter, Tab, hints, the context menu and the CSV
 * export all read the same cells.
 */
#include "objects/ZynAccountingGrid.h"

#include "engine/ZynProblem.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynObjectPlaces.h"
#include "objects/grid/PopupListbox.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/Prompt.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Used for display only: SetEditText turns it back into a hyphen before an entry is stored.
const QChar enDash(0x2013);

// Minus signs of typed and shown texts are drawn as en dashes.
QString withEnDashes(QString S)
{
    return S.replace(QLatin1Char('-'), enDash);
}

Font styled(const Font &Base, const TZynAccountingCell &Cell)
{
    // Style bits are only added, so a grid font that is already bold stays bold in a cell that
    // does not ask for it.
    Font f = Base;
    if (Cell.Bold)
        f.Style |= fsBold;
    if (Cell.Italic)
        f.Style |= fsItalic;
    return f;
}

// The rows a cell keeps below its text for the rules of a total.
int underlineRoom(const TZynAccountingCell &Cell)
{
    // MeasureRow adds this room to the row height, and DrawCellContent and GetCellBorders take it
    // off again, so the three must keep using the same figures.
    return Cell.Underline == acuSingle ? 3 : Cell.Underline == acuDouble ? 5 : 0;
}

// One line of text in a rectangle with an ellipsis at the end when it does not
// fit, placed left, right or centred.
void drawLine(Canvas &C, const TRect &R, const QString &Text, TZynAccountingAlign Align)
{
    if (Text.isEmpty() || R.Right <= R.Left || R.Bottom <= R.Top)
        return;
    const int room = R.Right - R.Left;
    QString shown = Text;
    int width = C.TextWidth(shown);
    if (width > room) {
        const QString ell(QChar(0x2026));
        // Cut by halves first: a hostile text may be long.
        int keep = int(shown.size());
        // A 1000-character text goes 500, 250, 125, 62 and from there down one by one. The halving
        // can overshoot, so the result fits but need not be the longest that would. At 0 the
        // ellipsis stands alone, and the clipping below handles one that is still too wide.
        while (keep > 0 && C.TextWidth(shown.left(keep) + ell) > room)
            keep = keep > 64 ? keep / 2 : keep - 1;
        shown = shown.left(keep) + ell;
        width = C.TextWidth(shown);
    }
    int x = R.Left;
    if (Align == acaRight)
        x = R.Right - width;
    else if (Align == acaCenter)
        x = R.Left + (room - width) / 2;
    // Clipping costs much of a repaint: only a text that reaches out of the
    // rectangle is clipped to it.
    const QSize extent = C.TextExtent(shown);
    if (extent.width() <= room && extent.height() <= R.Bottom - R.Top) {
        C.TextOutW(x, R.Top, shown);
        return;
    }
    QPainter &p = C.Painter();
    p.save();
    // The clip goes straight to the painter, so the canvas origin that TextOutW applies has to be
    // added by hand. IntersectClip keeps a clip already set by the caller in force.
    p.setClipRect(QRect(R.Left + C.Origin().x(), R.Top + C.Origin().y(), room, R.Bottom - R.Top), Qt::IntersectClip);
    C.TextOutW(x, R.Top, shown);
    p.restore();
}

// Background and border rules of a cell; a negative width draws only the
// first and the last of its lines (a double rule). Lines never run past the
// cell, however wide the document asks them to be.
void drawCellFrame(Canvas &C, const TRect &R, int L, int T, int Rt, int B, TColor Fill, TColor BorderColor)
{
    if (Fill != clNone) {
        C.SetBrush({Fill, BrushStyle::Solid});
        C.FillRect(R.Left, R.Top, R.Right, R.Bottom);
    }
    if (BorderColor == clNone || !(L || T || Rt || B))
        return;
    C.SetPen({BorderColor, 1, PenStyle::Solid});
    const int w = std::max(0, R.Right - R.Left), h = std::max(0, R.Bottom - R.Top);
    auto rules = [](int Width, int Limit, const std::function<void(int)> &Line) {
        const int n = std::min(std::abs(Width), Limit);
        for (int i = 0; i < n; ++i)
            if (Width > 0 || i == 0 || i == n - 1)
                Line(i);
    };
    rules(T, h, [&](int i) { C.MoveTo(R.Left, R.Top + i); C.LineTo(R.Right, R.Top + i); });
    rules(B, h, [&](int i) { C.MoveTo(R.Left, R.Bottom - 1 - i); C.LineTo(R.Right, R.Bottom - 1 - i); });
    rules(L, w, [&](int i) { C.MoveTo(R.Left + i, R.Top); C.LineTo(R.Left + i, R.Bottom); });
    rules(Rt, w, [&](int i) { C.MoveTo(R.Right - 1 - i, R.Top); C.LineTo(R.Right - 1 - i, R.Bottom); });
}

} // namespace

// Sets up a bare grid without fixed cells, lines or scroll bars, whose cells are drawn by DrawCell
// alone. Editing starts switched off, and CanEditShow refuses an editor until goEditing is set.
TZynAccountingGrid::TZynAccountingGrid(QWidget *Parent) : TKivDrawGrid(Parent)
{
    SetDefaultRowHeight(18);
    SetGridLineWidth(0);
    SetFrameWidth(0);
    SetFrameColor(clBlack);
    SetFixedCols(0);
    SetFixedRows(0);
    SetOptions(TGridOptions((Options() | goTabs)
                            & ~(goVertLine | goHorzLine | goRangeSelect | goDrawFocusSelected | goColSizing
                                | goRowMoving | goColMoving | goEditing)));
    SetBorderStyle(bsNone);
    SetDefaultDrawing(false);
    SetScrollBars(ssNone);
    // No cell is current at first. FindCellToFill and FindNextTabCell are written to cope with
    // this -1 start.
    SetSelection({-1, -1, -1, -1});
    OnEnter = [](TKivCustomGrid &Sender) { static_cast<TZynAccountingGrid &>(Sender).FocusFirstInput(); };
    BuildMenu();
}

TZynAccountingGrid::~TZynAccountingGrid()
{
    // Cleared first because the handler casts its sender to this class, which would no longer hold
    // once the base destructor runs. Deleting the menu here also takes it off the widget's list of
    // children, so it is not deleted twice.
    OnEnter = nullptr;
    delete FMenu;
    FMenu = nullptr;
}

// The one bounds check the other methods rely on. It tests the table's counts, not the grid's, and
// the result can be null inside the table too, so callers must test it.
TZynAccountingCell *TZynAccountingGrid::CellAt(int Col, int Row) const
{
    if (!FTable || Col < 0 || Row < 0 || Col >= FTable->GetColCount() || Row >= FTable->GetRowCount())
        return nullptr;
    return FTable->GetCell(Col, Row);
}

QSize TZynAccountingGrid::WantedSize() const
{
    // The frame counts on both sides and by its magnitude: columns of 200 pixels in all with a
    // FrameWidth of -2 give a width of 204.
    int w = 0, h = 0;
    for (int c = 0; c < ColCount(); ++c)
        w += ColWidths(c);
    for (int r = 0; r < RowCount(); ++r)
        h += RowHeights(r);
    return {w + 2 * std::abs(FrameWidth()), h + 2 * std::abs(FrameWidth())};
}

// Takes the tallest cell of the row, and at least MinRowHeight. The parts added up are those
// DrawCellContent later takes off the cell's rectangle, so a change to the padding or insets there
// belongs here too.
int TZynAccountingGrid::MeasureRow(int Row)
{
    int height = MinRowHeight;
    for (int c = 0; c < FTable->GetColCount(); ++c) {
        try {
            const TZynAccountingCell *cell = FTable->GetCell(c, Row);
            int h;
            if (!cell) {
                h = PadTop + Metrics().TextExtentW(GridFont(), QStringLiteral(" ")).height() + PadBottom;
            } else {
                // A blank stands in for an empty text so that the cell still gets the height of a
                // line. Text is measured here, not the student's Entry.
                const QString text = cell->Text.isEmpty() ? QStringLiteral(" ") : cell->Text;
                const int line = Metrics().TextExtentW(styled(GridFont(), *cell), text).height();
                h = std::abs(cell->BorderTop) + PadTop + line + PadBottom + underlineRoom(*cell) + 2 * InputInset
                    + std::abs(cell->BorderBottom);
            }
            height = std::max(height, h);
        } catch (const std::exception &) {
            // An unmeasurable cell counts as 0.
        }
    }
    return height;
}

// Counts are set before widths and heights, since those are set by index. A null table only clears
// the pointer: the old counts, sizes and colours stay, and CellAt answers null from then on.
void TZynAccountingGrid::SetTable(TZynAccountingTable *Table)
{
    FTable = Table;
    if (!FTable)
        return;
    SetRowCount(FTable->GetRowCount());
    SetColCount(FTable->GetColCount());
    // Column widths are given in widths of the letter m of the grid font. With an m of 11 pixels,
    // a WidthM of 4 gives 44; a negative width becomes 0.
    const int m = Metrics().TextExtentW(GridFont(), QStringLiteral("m")).width();
    for (int c = 0; c < FTable->GetColCount(); ++c)
        SetColWidths(c, std::max(0, int(std::nearbyint(FTable->GetColumn(c)->WidthM * m))));
    for (int r = 0; r < FTable->GetRowCount(); ++r)
        SetRowHeights(r, MeasureRow(r));
    CellColor = FTable->BackColor;
    SetColor(FTable->BackColor);
    SetFrameColor(FTable->BorderColor);
    if (FTable->BorderWidth != FrameWidth())
        SetFrameWidth(FTable->BorderWidth);
    if (AutoSize)
        resize(WantedSize());
    viewport()->update();
}

int TZynAccountingGrid::GetCellColSpan(int Col, int Row)
{
    const TZynAccountingCell *cell = CellAt(Col, Row);
    // A ColSpan of 5 at column 2 of a grid of 4 columns comes out as 2.
    if (!cell)
        return 1;
    // A span never reaches past the table.
    return std::min(cell->ColSpan, ColCount() - Col);
}

void TZynAccountingGrid::GetCellBorders(int Col, int Row, TRect &Borders)
{
    const TZynAccountingCell *cell = CellAt(Col, Row);
    if (!cell) {
        Borders = {};
        return;
    }
    // The same insets that DrawCellContent uses for its input box, so the editor covers the box
    // exactly. Cells that take no answer have no box and get their borders alone.
    const int inset = cell->IsGradable() ? InputInset : 0;
    // The editor stands in the input box, above the total's rules.
    Borders = {std::abs(cell->BorderLeft) + inset, std::abs(cell->BorderTop) + inset,
               std::abs(cell->BorderRight) + inset,
               std::abs(cell->BorderBottom) + inset + (cell->IsGradable() ? underlineRoom(*cell) : 0)};
}

// Only gradable cells can become current, and the base class may still refuse one of those.
// Without a table no cell qualifies.
bool TZynAccountingGrid::SelectCell(int Col, int Row)
{
    if (!TKivDrawGrid::SelectCell(Col, Row))
        return false;
    const TZynAccountingCell *cell = CellAt(Col, Row);
    return cell && cell->IsGradable();
}

bool TZynAccountingGrid::CanEditShow()
{
    const TZynAccountingCell *cell = CellAt(Col(), Row());
    if (cell && cell->IsGradable() && (Options() & goEditing))
        return true;
    // The editor may still be open from a time when the cell could be edited, for example before
    // goEditing was taken away, so it is closed here rather than merely not shown.
    if (EditorMode())
        HideEditor(false);
    return false;
}

void TZynAccountingGrid::NoteAnswerChanged()
{
    // A check in progress takes the editor's text in itself; telling the
    // problem then would drop the verdicts the check has already reached.
    TZynProblem *problem = FTable ? FTable->Problem() : nullptr;
    if (problem && !problem->Checking)
        problem->AnswerChanged();
}

// The text of a cell as the editor, the CSV export and the other places show it, without notifying
// the problem as GetEditText does. A list answer comes back unchanged, because SetEditText
// compares it with the editor's text; typed entries get en dashes.
QString TZynAccountingGrid::EditText(int Col, int Row) const
{
    const TZynAccountingCell *cell = CellAt(Col, Row);
    if (!cell)
        return {};
    switch (cell->Type) {
    case actInputField: return withEnDashes(cell->Entry);
    case actInputList: return cell->GetResponseText();
    case actLookup: return cell->Text;
    default: return withEnDashes(cell->Text);
    }
}

QString TZynAccountingGrid::GetEditText(int Col, int Row)
{
    const QString text = EditText(Col, Row);
    NoteAnswerChanged();
    return text;
}

// The cell is written first, because both the other grids and the problem read the answer from it.
// The base class gets the value last.
void TZynAccountingGrid::SetEditText(int Col, int Row, const QString &Value)
{
    TZynAccountingCell *cell = CellAt(Col, Row);
    if (cell && cell->Type == actInputField) {
        cell->Entry = QString(Value).replace(enDash, QLatin1Char('-'));
    } else if (cell && cell->Type == actInputList) {
        auto *editor = dynamic_cast<TKivInplaceEditList *>(InplaceEdit());
        // Without a loaded list there are no rows to match the text against, so the choice stays
        // as it was.
        if (editor && editor->PickListLoaded()) {
            TPopupListbox *list = editor->PickList();
            int picked = list->currentRow();
            // The highlight is the choice only when it is what the editor
            // shows: a list closed with Esc keeps its moved highlight but not
            // its item.
            if (picked < 0 || picked >= list->count() || list->item(picked)->text() != Value) {
                // -2 stands for leaving the choice alone, because -1 already means a blank answer.
                // If the text differs from the current answer, the first item with that text is
                // taken; if it is the same or matches no item, nothing changes.
                picked = -2;
                if (Value != cell->GetResponseText())
                    for (int i = 0; i < list->count(); ++i)
                        if (list->item(i)->text() == Value) {
                            picked = i;
                            break;
                        }
            }
            if (picked != -2) {
                // The list is built again just to learn whether a blank row was put on top. For
                // items Yes and No the rows are blank, Yes, No, so row 2 gives choice 1 and row 0
                // gives -1. If the list has a blank of its own, row 2 stays 2.
                bool blankAdded = false;
                PickListItems(*cell, &blankAdded);
                cell->Choice = std::max(-1, blankAdded ? picked - 1 : picked);
            }
        }
    }
    if (cell)
        ShowCellInOtherPlaces(Col, Row);
    NoteAnswerChanged();
    TKivDrawGrid::SetEditText(Col, Row, Value);
}

// One table can be shown by several grids at once. An editor open on the same cell of another grid
// gets the new text only if it differs, and the grid is repainted in either case, since the cell
// itself is shared.
void TZynAccountingGrid::ShowCellInOtherPlaces(int Col, int Row)
{
    if (!FTable)
        return;
    const QString text = EditText(Col, Row);
    for (QWidget *place : ObjectPlaces(*FTable)) {
        auto *other = dynamic_cast<TZynAccountingGrid *>(place);
        if (!other || other == this)
            continue;
        if (TKivInplaceEdit *editor = other->InplaceEdit();
            editor && other->InplaceCol() == Col && other->InplaceRow() == Row && editor->text() != text)
            editor->SetTextQuietly(text);
        other->viewport()->update();
    }
}

// Besides naming the style, this sets the alignment of the shared editor: right for typed fields,
// left for lists. The editor can be null here, and the style is still returned.
TEditStyle TZynAccountingGrid::GetEditStyle(int Col, int Row)
{
    const TZynAccountingCell *cell = CellAt(Col, Row);
    TZynAccountingInPlaceEdit *editor = AccountingEdit();
    if (cell && cell->Type == actInputField) {
        if (editor)
            editor->SetRightAligned(true);
        return esSimple;
    }
    if (cell && cell->Type == actInputList) {
        if (editor)
            editor->SetRightAligned(false);
        return esPickList;
    }
    return esSimple;
}

int TZynAccountingGrid::GetEditLimit()
{
    // A list cell is chosen from its list, never typed into.
    const TZynAccountingCell *cell = CellAt(Col(), Row());
    return cell && cell->Type == actInputList ? -1 : 0;
}

TZynAccountingInPlaceEdit *TZynAccountingGrid::AccountingEdit() const
{
    return dynamic_cast<TZynAccountingInPlaceEdit *>(InplaceEdit());
}

// The rows offered for a list cell, with the table's texts expanded. Unless an item is already
// blank, an empty row goes on top so that the student can take a choice back; it shifts each row
// by one, which BlankAdded reports. A cell without a list gives the single empty row.
QStringList TZynAccountingGrid::PickListItems(const TZynAccountingCell &Cell, bool *BlankAdded) const
{
    QStringList items;
    if (const QStringList *list = Cell.GetList(); list && FTable)
        for (const QString &item : *list)
            items.append(FTable->ExpandText(item));
    const bool blank = std::any_of(items.begin(), items.end(), [](const QString &i) { return i.trimmed().isEmpty(); });
    if (!blank)
        items.prepend(QString());
    if (BlankAdded)
        *BlankAdded = !blank;
    return items;
}

TKivInplaceEdit *TZynAccountingGrid::CreateEditor()
{
    auto *editor = new TZynAccountingInPlaceEdit();
    // The handler looks the cell up when the list is asked for, so it also serves a table set
    // after the editor was made. The outline colour, in contrast, is read once, here.
    editor->OnGetPickListItems = [this](int Col, int Row, QStringList &Items) {
        const TZynAccountingCell *cell = CellAt(Col, Row);
        if (cell && (cell->Type == actLookup || cell->Type == actInputList))
            Items = PickListItems(*cell);
    };
    if (FTable && FTable->Problem())
        editor->OutlineColor = FTable->Problem()->ActiveAccountingColor;
    return editor;
}

void TZynAccountingGrid::EditCellReentered()
{
    TKivDrawGrid::EditCellReentered();
    if (TZynAccountingInPlaceEdit *editor = AccountingEdit())
        editor->OpenList();
}

void TZynAccountingGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // In a list cell the arrows open the list instead of moving to another cell. ShowEditor comes
    // first because there may be no editor yet, and the key is zeroed so that the base class does
    // not act on it as well.
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
        const TZynAccountingCell *cell = CellAt(Col(), Row());
        if (cell && cell->Type == actInputList) {
            ShowEditor();
            if (TZynAccountingInPlaceEdit *editor = AccountingEdit())
                editor->OpenList();
            Key = 0;
        }
    }
    TKivDrawGrid::KeyDown(Key, Shift);
}

void TZynAccountingGrid::KeyPress(QChar &Key)
{
    if (Key == QChar(27)) {
        HideEditor(true);
        Key = QChar(0);
        return;
    }
    // Enter in a cell of the live table: on to the next cell to fill; with
    // none left, on as from any answer (the check once every answer is
    // given, else the next answer).
    if (Key == QChar(13) && FTable && !IsOutput && !IsResponse && !FTable->IsFinished()) {
        // Cleared before the focus moves, so that the caller sees the key as used up whichever
        // branch follows.
        Key = QChar(0);
        int col = Col(), row = Row();
        // The cell is noted whether or not it was filled. The search just below passes over the
        // current cell anyway; the note counts for later presses, when the search comes round
        // again.
        FLeftByEnter.insert({col, row});
        if (FindCellToFill(col, row))
            FocusCell(col, row, true);
        else if (TZynProblem *problem = FTable->Problem(); problem && !problem->Checking)
            problem->AnswerEnter(this);
        return;
    }
    TKivDrawGrid::KeyPress(Key);
}

// Goes row by row to the first gradable cell and stops there, even if it is already current, in
// which case the focus is left as it is. The smaller of the grid's and the table's counts is used,
// so a difference between them does no harm.
void TZynAccountingGrid::FocusFirstInput()
{
    if (!FTable)
        return;
    const int cols = std::min(ColCount(), FTable->GetColCount()), rows = std::min(RowCount(), FTable->GetRowCount());
    for (int r = 0; r < rows; ++r) {
        // The step is left to the body: a missing cell moves on by one, a real one by its span. A
        // ColSpan of 0 or less counts as 1, or the loop would stand still.
        for (int c = 0; c < cols;) {
            const TZynAccountingCell *cell = CellAt(c, r);
            if (!cell) {
                ++c;
                continue;
            }
            if (cell->IsGradable()) {
                if (Col() != c || Row() != r)
                    FocusCell(c, r, true);
                return;
            }
            // A span never reaches past the row.
            c += std::clamp(cell->ColSpan, 1, cols - c);
        }
    }
}

// Col and Row hold the current cell on entry and are overwritten only when a cell is found, so
// callers that need the old position pass copies.
bool TZynAccountingGrid::FindCellToFill(int &Col, int &Row) const
{
    if (!FTable)
        return false;
    // On from the current cell, then round from the start to the cells
    // Tab or a click left behind. A cell the author means to stay blank is
    // empty too: one that Enter left empty is not come back to, so Enter
    // never goes round such cells for ever and reaches the check.
    const int cols = ColCount(), rows = RowCount();
    const long long count = static_cast<long long>(cols) * rows;
    if (count <= 0)
        return false;
    // Cells are numbered along the rows. With 3 columns and 2 rows and column 1 of row 0 current,
    // the start is 1 and the search visits 2, 3, 4, 5, 0. Without a current cell the start is -1
    // and all of 0 to 5 are visited.
    const bool hasCurrent = Row >= 0 && Col >= 0 && static_cast<long long>(Row) * cols + Col < count;
    const long long start = hasCurrent ? static_cast<long long>(Row) * cols + Col : -1;
    for (long long step = 1; step <= (hasCurrent ? count - 1 : count); ++step) {
        const long long at = (start + step) % count;
        const int c = int(at % cols), r = int(at / cols);
        const TZynAccountingCell *cell = CellAt(c, r);
        if (!cell || !cell->IsGradable() || FLeftByEnter.count({c, r}))
            continue;
        // A typed field is empty without an entry, a list without a choice. A blank picked from
        // the row added by PickListItems is stored as -1, so it counts as empty too.
        const bool empty = cell->Type == actInputField ? cell->Entry.isEmpty() : cell->Choice < 0;
        if (empty) {
            Col = c;
            Row = r;
            return true;
        }
    }
    return false;
}

// Claims a plain Enter, from either key, only while another cell waits to be filled. With none
// left the key is free for a shortcut elsewhere in the window.
bool TZynAccountingGrid::ClaimsEnter(const QKeyEvent &Key) const
{
    if ((Key.key() != Qt::Key_Return && Key.key() != Qt::Key_Enter)
        || (Key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!FTable || IsOutput || IsResponse || FTable->IsFinished())
        return false;
    // Copies, because the search writes the cell it finds into its arguments and this is only a
    // question.
    int col = Col(), row = Row();
    return FindCellToFill(col, row);
}

bool TZynAccountingGrid::event(QEvent *E)
{
    // Qt asks with ShortcutOverride before it fires a shortcut. Accepting makes the key arrive as
    // an ordinary key press, which is how Enter gets to KeyPress instead of to a shortcut bound to
    // it.
    if (E->type() == QEvent::ShortcutOverride && ClaimsEnter(*static_cast<QKeyEvent *>(E))) {
        E->accept();
        return true;
    }
    return TKivDrawGrid::event(E);
}

// Steps one cell at a time, forward or back, to the next gradable cell, going round the table's
// end once. Col and Row change only on success.
bool TZynAccountingGrid::FindNextTabCell(bool Backward, int &Col, int &Row)
{
    const int cols = ColCount(), rows = RowCount();
    if (cols <= 0 || rows <= 0)
        return false;
    const int startCol = Col, startRow = Row;
    int c = Col, r = Row;
    bool wrapped = false;
    // One full round at most, whatever the start.
    for (long long guard = 0; guard <= 2LL * cols * rows + 2; ++guard) {
        if (!Backward) {
            if (++c >= cols) {
                c = 0;
                if (++r >= rows) {
                    r = 0;
                    wrapped = true;
                }
            }
        } else {
            if (--c < 0) {
                c = cols - 1;
                if (--r < 0) {
                    r = rows - 1;
                    wrapped = true;
                }
            }
        }
        // After the wrap the search ends on reaching the start again, and the start itself is not
        // offered. In 3 columns and 2 rows, going forward from column 2 of row 0, it tries the
        // whole of row 1, then columns 0 and 1 of row 0, and gives up at column 2.
        if (wrapped && (Backward ? (c <= startCol && r <= startRow) : (c >= startCol && r >= startRow)))
            return false;
        const TZynAccountingCell *cell = CellAt(c, r);
        if (cell && cell->IsGradable()) {
            Col = c;
            Row = r;
            return true;
        }
    }
    return false;
}

// An open editor suppresses hints altogether. Otherwise a wrong answer in a finished table takes
// precedence over the cell's Message, where ShownText leaves the text of an evaluation error.
QString TZynAccountingGrid::HintAt(int Col, int Row)
{
    if (EditorMode() && InplaceEdit() && InplaceEdit()->isVisible())
        return {};
    const TZynAccountingCell *cell = CellAt(Col, Row);
    if (!cell)
        return {};
    if (IsOutput)
        return cell->Message;
    if (ShowsAnswerAt(Col, Row)) {
        const QString response = cell->GetResponseText();
        return QStringLiteral("You answered: ") + (response.isEmpty() ? QStringLiteral("nothing") : response);
    }
    return cell->Message;
}

bool TZynAccountingGrid::ShowsAnswerAt(int Col, int Row) const
{
    const TZynAccountingCell *cell = IsOutput ? nullptr : CellAt(Col, Row);
    // A cell that could not be judged is left out, as it is for the red corner in DrawCellContent.
    // The output grid is ruled out above because it shows the correct answers, not the student's.
    return cell && FTable && FTable->IsFinished() && cell->IsGradable() && !cell->IsRight() && !cell->Unjudged;
}

bool TZynAccountingGrid::AnyAnswerShown() const
{
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col)
            if (ShowsAnswerAt(col, row))
                return true;
    return false;
}

// Each call moves on from the cell hinted last. With 4 columns and the last hint at column 1 of
// row 2, that is cell 9, so the search resumes at 10. After the last cell the position is reset,
// and the next call begins at the top again.
bool TZynAccountingGrid::ShowNextAnswerHint(bool FromStart)
{
    const int cols = ColCount();
    int at = FromStart || FKeyHintRow < 0 ? -1 : FKeyHintRow * cols + FKeyHintCol;
    for (++at; at < RowCount() * cols; ++at) {
        const int col = at % cols, row = at / cols;
        if (!ShowsAnswerAt(col, row))
            continue;
        FKeyHintCol = col;
        FKeyHintRow = row;
        const QRect cell = CellRect(col, row).ToQRect();
        QToolTip::showText(mapToGlobal(cell.bottomLeft() + QPoint(5, 5)), HintAt(col, row), this, cell);
        return true;
    }
    HideAnswerHint();
    return false;
}

void TZynAccountingGrid::HideAnswerHint()
{
    // Hides the tip only if ShowNextAnswerHint put one up, so a tip shown for the mouse is left
    // alone.
    if (FKeyHintRow >= 0)
        QToolTip::hideText();
    FKeyHintCol = FKeyHintRow = -1;
}

void TZynAccountingGrid::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    TKivDrawGrid::MouseMove(Shift, X, Y);
    // Outside the cells an index of -1 makes CellAt return null, so the hint comes back empty and
    // clears the old tool tip.
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    const QString hint = HintAt(col, row);
    if (col != HintCol || row != HintRow) {
        // A hint showing for another cell goes, so the new one shows.
        QToolTip::hideText();
        HintCol = col;
        HintRow = row;
    }
    setToolTip(hint);
}

// Works out what a cell displays, either as ready text or as a value that is formatted at the end.
// The two flags tell DrawCellContent to draw the currency sign separately and to keep room for a
// closing parenthesis. An error in evaluation becomes a fixed text here, with its reason kept in
// Message for HintAt.
QString TZynAccountingGrid::ShownText(int Col, int Row, bool *CurrencyApart, bool *ParenReserved)
{
    if (CurrencyApart)
        *CurrencyApart = false;
    if (ParenReserved)
        *ParenReserved = false;
    TZynAccountingCell *cell = CellAt(Col, Row);
    if (!cell || !FTable)
        return {};
    // The referenced cell supplies the correct answer, while the student's entry, choice and
    // verdict are read from the cell itself.
    const TZynAccountingCell &r = cell->Referenced();
    const bool finished = FTable->IsFinished();
    const bool live = !IsOutput && !IsResponse;
    bool hasValue = false;
    double value = 0;
    QString text;
    if (cell->IsNumberCell()) {
        try {
            if (cell->Type == actInputField && finished && live && cell->Unjudged) {
                // No correct answer to show: what the student typed stays.
                text = cell->Entry.isEmpty() ? QStringLiteral(" ") : cell->Entry;
            } else if (cell->Type == actInputField && finished && live) {
                if (r.Text.trimmed().isEmpty())
                    text = QStringLiteral(" ");
                else {
                    // In the finished live table a right answer shows the number the student
                    // typed, and a wrong one gives way to the correct value. The typed number can
                    // differ from the computed one and still be right.
                    value = cell->IsRight() ? cell->ParseEntry() : r.Evaluate();
                    hasValue = true;
                }
            } else if (cell->Type == actInputField && IsOutput) {
                if (r.Text.trimmed().isEmpty())
                    text = QStringLiteral(" ");
                else {
                    value = r.Evaluate();
                    hasValue = true;
                }
            } else if (cell->Type == actInputField) {
                text = cell->Entry;
                if (text.isEmpty())
                    text = IsResponse ? QStringLiteral("nothing") : QStringLiteral(" ");
            } else if (r.Text.trimmed().isEmpty()) {
                text = QStringLiteral(" ");
            } else {
                value = r.Evaluate();
                hasValue = true;
            }
        } catch (const std::exception &e) {
            cell->Message = QString::fromUtf8(e.what());
            return QStringLiteral("!!ERROR");
        }
    } else if (cell->Type == actInputList) {
        if (finished && live)
            text = cell->IsRight() || cell->Unjudged ? cell->GetResponseText() : r.GetListItemText();
        else if (IsOutput)
            text = r.GetListItemText();
        else {
            text = cell->GetResponseText();
            if (text.isEmpty() && IsResponse)
                text = QStringLiteral("nothing");
        }
    } else {
        try {
            text = cell->GetShownText();
        } catch (const std::exception &e) {
            cell->Message = QString::fromUtf8(e.what());
            return QStringLiteral("!!ERROR");
        }
    }
    if (hasValue) {
        // The currency mark is taken out of the mask because the sign is drawn at the left edge,
        // away from the digits. Texts that came without a value, such as an entry still being
        // typed, skip the mask altogether.
        TNumberMask mask = ParseNumberMask(cell->GetFormat());
        if (mask.Currency) {
            mask.Currency = false;
            if (CurrencyApart)
                *CurrencyApart = true;
        }
        // Keeps digits in line down a right-aligned column: 250 leaves the width of a parenthesis
        // free, so its last digit stands above that of (250). A negative value shown without
        // parentheses gets the same room.
        if (ParenReserved)
            *ParenReserved = (cell->Align == acaRight && value >= 0) || (value < 0 && !mask.NegParens);
        if (finished && live && cell->IgnoresSign() && cell->IsRight()) {
            try {
                // The student's digits with the correct sign: a rounded
                // correct value differs from the digits shown, so only the
                // signs are compared.
                const double correct = r.Evaluate();
                // An entry of 1250 that counts as right for a correct value of -1250 is shown as
                // -1250. A zero on either side has no sign to compare and is left as it is.
                if (value != 0 && correct != 0 && (correct < 0) != (value < 0))
                    value = -value;
            } catch (const std::exception &) {
            }
        }
        TZynProblem *problem = FTable->Problem();
        text = problem ? problem->FormatNumberRec(mask, value) : FormatNumberRec(mask, currDollar, value);
    }
    if (cell->Type == actText || cell->Type == actInputField)
        text = withEnDashes(text);
    return text;
}

void TZynAccountingGrid::DrawCell(int Col, int Row, const TRect &Rect, TGridDrawState State)
{
    TKivDrawGrid::DrawCell(Col, Row, Rect, State);
    TZynAccountingCell *cell = CellAt(Col, Row);
    if (!cell)
        return;
    Canvas &c = GetCanvas();
    CanvasStateSaver saver(c);
    // An error in one cell is drawn in its place, so that the remaining cells still get painted.
    try {
        DrawCellContent(*cell, Rect);
    } catch (const std::exception &e) {
        drawLine(c, Rect, QString::fromUtf8(e.what()), acaLeft);
    }
}

// Paints from the back to the front: fill and borders, the input box, the text with its leader
// dots, the rules of a total, and last the box outline or the mark of a wrong answer. A later step
// would be covered if it moved ahead of a fill.
void TZynAccountingGrid::DrawCellContent(TZynAccountingCell &Cell, const TRect &Rect)
{
    Canvas &c = GetCanvas();
    TZynProblem *problem = FTable->Problem();
    const bool finished = FTable->IsFinished();
    const bool live = !IsOutput && !IsResponse;
    const int col = Cell.GetColIndex(), row = Cell.GetRowIndex();
    bool currencyApart = false, parenReserved = false;
    const QString text = ShownText(col, row, &currencyApart, &parenReserved);

    TColor fill = Cell.Fill != clNone ? Cell.Fill : CellColor;
    bool marked = false;
    // Once the table is finished, and in the output grid, an answer cell takes the answered colour
    // over its whole area and loses its separate input box.
    if (Cell.IsGradable() && (finished || IsOutput)) {
        fill = problem ? problem->AnsweredColor : fill;
        marked = true;
    }
    const int bl = std::abs(Cell.BorderLeft), bt = std::abs(Cell.BorderTop), br = std::abs(Cell.BorderRight),
              bb = std::abs(Cell.BorderBottom);
    drawCellFrame(c, Rect, Cell.BorderLeft, Cell.BorderTop, Cell.BorderRight, Cell.BorderBottom, fill, Cell.BorderColor);

    // The rules of a total lie in the room below the box and the text, so
    // that they underline the amount rather than cross its box.
    const int rules = underlineRoom(Cell);
    const TRect box{Rect.Left + bl + InputInset, Rect.Top + bt + InputInset, Rect.Right - br - InputInset,
                    Rect.Bottom - bb - InputInset - rules};
    if (Cell.IsGradable() && !marked) {
        c.SetBrush({InputColor, BrushStyle::Solid});
        c.FillRect(box.Left, box.Top, box.Right, box.Bottom);
    }

    c.SetFont(styled(GridFont(), Cell));
    bool indent = Cell.Indent > 0;
    // A conditional indent is held back only while the student is still working in the live table
    // outside review mode.
    if (indent && Cell.HasConditionalIndent())
        indent = finished || !live || (problem && problem->ReviewMode);
    // Multiplied in 64 bits and capped at the cell's width, so that a huge Indent neither
    // overflows nor pushes the left edge out of range.
    const long long indentPx = indent ? std::min<long long>(1LL * Cell.Indent * IndentStep, Rect.Right - Rect.Left) : 0;
    TRect tr{int(Rect.Left + bl + PadLeft + indentPx + InputInset), Rect.Top + bt + PadTop + InputInset,
             Rect.Right - br - PadRight - InputInset, Rect.Bottom - bb - InputInset - rules};
    if (currencyApart) {
        const QString sign(CurrencyChar(problem ? problem->CurrencyType : currDollar));
        drawLine(c, tr, sign, acaLeft);
        // The text area starts after the sign, so a number too long for the cell is shortened
        // instead of running over it.
        tr.Left += c.TextWidth(sign);
    }
    if (parenReserved)
        tr.Right -= c.TextWidth(QStringLiteral(")"));
    if (!text.isEmpty())
        drawLine(c, tr, text, Cell.Align);

    if (Cell.ShowEll && Cell.Align == acaLeft) {
        // Measured before the font turns bold, since the text was drawn in the cell's own font.
        // With the text ending at 60, the right edge at 100 and a pair 8 wide, 5 pairs fit. They
        // are drawn from the right, so the dots of rows with the same right edge line up.
        const int end = tr.Left + (text.trimmed().isEmpty() ? 0 : c.TextWidth(text));
        Font bold = c.GetFont();
        bold.Style |= fsBold;
        c.SetFont(bold);
        const int pair = c.TextWidth(QStringLiteral(". "));
        if (pair > 0 && tr.Right > end) {
            const int n = (tr.Right - end) / pair;
            if (n > 0)
                drawLine(c, tr, QStringLiteral(". ").repeated(n), acaRight);
        }
    }

    if (Cell.Underline != acuNone) {
        c.SetPen({c.GetFont().Color, 1, PenStyle::Solid});
        const int x1 = Rect.Left + bl + PadLeft, x2 = Rect.Right - br - PadRight;
        // The lower rule on the last row of the room, a double rule's upper
        // one 3 pixels above it: both clear of the box.
        const int y = box.Bottom + rules - 1;
        c.MoveTo(x1, y);
        c.LineTo(x2, y);
        if (Cell.Underline == acuDouble) {
            c.MoveTo(x1, y - 3);
            c.LineTo(x2, y - 3);
        }
    }

    if (Cell.IsGradable()) {
        if (finished || IsOutput) {
            // A cell that could not be judged is no wrong answer.
            if (live && !Cell.IsRight() && !Cell.Unjudged) {
                const TColor red = 0x2423BF; // RGB(191, 35, 36)
                c.SetPen({red, 1, PenStyle::Solid});
                c.SetBrush({red, BrushStyle::Solid});
                c.Polygon({QPoint(Rect.Right, Rect.Top), QPoint(Rect.Right - 5, Rect.Top), QPoint(Rect.Right, Rect.Top + 5)});
            }
        } else {
            c.SetPen({problem ? problem->ActiveBorderColor : clBlack, 1, PenStyle::Solid});
            // The brush must stay clear, because the text is already drawn and a solid one would
            // paint over it.
            c.SetBrush({clWhite, BrushStyle::Clear});
            c.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
        }
    }
}

// --- The context menu and the export -------------------------------------------

void TZynAccountingGrid::BuildMenu()
{
    FMenu = new QMenu(this);
    auto add = [this](const QString &Caption, const QKeySequence &Shortcut, std::function<void()> Action) {
        QAction *action = FMenu->addAction(Caption);
        action->setShortcut(Shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, Action] { Guarded(Action); });
        // Adding the action to the grid as well lets its shortcut work while the menu is closed,
        // when the grid or one of its children has the focus.
        addAction(action);
    };
    add(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { EditorAction(QStringLiteral("Cut")); });
    add(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { EditorAction(QStringLiteral("Copy")); });
    add(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { EditorAction(QStringLiteral("Paste")); });
    add(QStringLiteral("Delete"), QKeySequence(), [this] { EditorAction(QStringLiteral("Delete")); });
    FMenu->addSeparator();
    add(QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { EditorAction(QStringLiteral("Select All")); });
    add(QStringLiteral("Save Table..."), QKeySequence(), [this] { SaveTable(); });
}

// Items are found by caption, and UpdateMenu uses the result without a test, so a caption changed
// in BuildMenu has to be changed there as well. EditorAction compares the same words.
QAction *TZynAccountingGrid::MenuItem(const QString &Caption) const
{
    for (QAction *action : FMenu->actions())
        if (action->text() == Caption)
            return action;
    return nullptr;
}

TKivInplaceEdit *TZynAccountingGrid::MenuEditor() const
{
    // An editor that serves no cell would keep a cut or pasted text to itself.
    return InplaceEdit() && InplaceCol() >= 0 && InplaceRow() >= 0 ? InplaceEdit() : nullptr;
}

void TZynAccountingGrid::UpdateMenu()
{
    TKivInplaceEdit *editor = MenuEditor();
    const bool selected = editor && editor->hasSelectedText();
    for (const char *caption : {"Cut", "Copy", "Delete"})
        MenuItem(QLatin1String(caption))->setEnabled(selected);
    const QClipboard *clipboard = QApplication::clipboard();
    MenuItem(QStringLiteral("Paste"))->setEnabled(editor && clipboard && !clipboard->text().isEmpty());
}

void TZynAccountingGrid::contextMenuEvent(QContextMenuEvent *E)
{
    Guarded([this] { UpdateMenu(); });
    FMenu->popup(E->globalPos());
    E->accept();
}

void TZynAccountingGrid::EditorAction(const QString &Caption)
{
    TKivInplaceEdit *editor = MenuEditor();
    if (!editor)
        return;
    // Copying and selecting work in a read-only editor too; the actions that change the text are
    // kept behind the test further down.
    if (Caption == QLatin1String("Copy")) {
        editor->copy();
    } else if (Caption == QLatin1String("Select All")) {
        editor->selectAll();
    } else if (!editor->isReadOnly()) {
        // The changes take the typing path: SetEditText, then the entry's
        // own reading when the cell is checked.
        if (Caption == QLatin1String("Cut"))
            editor->cut();
        else if (Caption == QLatin1String("Paste"))
            editor->paste();
        else if (Caption == QLatin1String("Delete") && editor->hasSelectedText())
            editor->del();
    }
}

// Quotes a value only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// 5" pipe becomes "5"" pipe".
QString TZynAccountingGrid::CsvValue(const QString &Value)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!Value.contains(special))
        return Value;
    return QLatin1Char('"') + QString(Value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString TZynAccountingGrid::CsvText()
{
    QString text;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList values;
        // A missing cell, such as one outside the table, adds an empty value, so each line has as
        // many values as the grid has columns.
        for (int c = 0; c < ColCount(); ++c)
            values.append(CsvValue(EditText(c, r)));
        text += values.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

bool TZynAccountingGrid::WriteCsv(const QString &Path, QString &Error)
{
    const QByteArray bytes = CsvText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was. The error text is fetched before cancelWriting.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Does nothing without a problem that has a prompt, since both the file name and the report of the
// outcome go through it. An empty path means no file was chosen and ends the export silently.
void TZynAccountingGrid::SaveTable()
{
    TZynProblem *problem = FTable ? FTable->Problem() : nullptr;
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    if (!prompt)
        return;
    const QString path =
        prompt->AskSaveFileName({QStringLiteral("Save Table"), QStringLiteral("CSV files|*.csv"), QStringLiteral("csv"), true});
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteCsv(path, error)) {
        prompt->ShowMessage(PromptKind::Error, QStringLiteral("File ") + path + QStringLiteral(" could not be saved: ") + error);
        return;
    }
    prompt->ShowMessage(PromptKind::Information, QStringLiteral("File ") + path + QStringLiteral(" has been saved."));
}

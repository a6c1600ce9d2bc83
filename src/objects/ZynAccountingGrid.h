// The control that shows an accounting table in the problem text: a borderless
// grid without lines or scroll bars whose cells draw themselves like a printed
// worksheet (fills, rules, indents, underlines, leader dots, currency signs and
// aligned amounts) and, once the table is answered, mark wrong answers with a
// red corner. The live grid takes the answers in its cell editor: amounts
// typed, accounts chosen from drop-down lists, Tab walking the input cells;
// an "output" grid shows the correct answers, a "response" grid the
// student's. Every grid has a context menu that cuts, copies and pastes in
// the cell editor and saves the table as a CSV file.
#pragma once

#include "engine/ZynWrongMark.h"
#include "objects/grid/KivDrawGrid.h"

#include <set>
#include <utility>

class QAction;
class QKeyEvent;
class QMenu;
class TZynAccountingCell;
class TZynAccountingInPlaceEdit;
class TZynAccountingTable;

class TZynAccountingGrid : public TKivDrawGrid, public TZynWrongMarkControl {
public:
    explicit TZynAccountingGrid(QWidget *Parent = nullptr);
    ~TZynAccountingGrid() override;

    TZynAccountingTable *Table() const { return FTable; }
    // Stores the table and fills the grid from it.
    void SetTable(TZynAccountingTable *Table);
    // The table's cell at a grid position; null outside or for an empty slot.
    TZynAccountingCell *CellAt(int Col, int Row) const;
    // The text the cell shows now (what DrawCell draws, the currency sign
    // drawn apart left out); empty for an empty slot.
    QString ShownText(int Col, int Row, bool *CurrencyApart = nullptr, bool *ParenReserved = nullptr);

    int PadLeft = 3, PadRight = 2;
    int IndentStep = 10;
    int MinRowHeight = 10;
    int PadTop = 2, PadBottom = 2;
    int InputInset = 2;
    TColor InputColor = 0xFFFFFF;
    TColor CellColor = 0xFFFFFF;
    bool IsOutput = false;
    bool IsResponse = false;
    // The control takes the size of its cells when the table is set.
    bool AutoSize = false;

    // The size the cells need (with the frame).
    QSize WantedSize() const;

    // The cell editor, once the grid made it.
    TZynAccountingInPlaceEdit *AccountingEdit() const;
    // Makes the first input cell current (the grid's enter event).
    void FocusFirstInput();
    // The input cell Enter goes to from the current one: the next in
    // reading order that holds nothing yet and that Enter has not left
    // empty before, going round to the start; false when there is none.
    bool FindCellToFill(int &Col, int &Row) const;
    // Enter, plain, goes to such a cell: the grid takes it before the
    // window's default button (which checks the answers).
    bool ClaimsEnter(const QKeyEvent &Key) const;
    // The items of a lookup or input-list cell's drop-down: the list's items
    // expanded, after a blank first line (no choice) unless an item is
    // blank; only the blank line when the list is missing. BlankAdded tells
    // whether that line was put in front.
    QStringList PickListItems(const TZynAccountingCell &Cell, bool *BlankAdded = nullptr) const;

    // --- The context menu and the export ----------------------------------
    QMenu *Menu() const { return FMenu; }
    QAction *MenuItem(const QString &Caption) const;
    // Enables the editor's items by its selection and the clipboard, as the
    // menu does each time it opens.
    void UpdateMenu();
    // The text the editor shows for a cell: entries and texts with en
    // dashes, a list cell's chosen item, a lookup cell's stored text.
    // GetEditText gives it and then tells the problem to look at the answers
    // again.
    QString EditText(int Col, int Row) const;
    // The table as comma-separated lines: per row the editor's text of every
    // cell, each line ending in CR LF; a value holding a comma, a double
    // quote or a line break is quoted. Reading them changes nothing.
    QString CsvText();
    static QString CsvValue(const QString &Value);
    // Writes CsvText to a file in UTF-8, replacing it only once completely
    // written; false with the reason otherwise.
    bool WriteCsv(const QString &Path, QString &Error);
    // "Save Table...": asks for the file through the problem's prompt,
    // writes it and says so (or why not).
    void SaveTable();

    TKivInplaceEdit *CreateEditor() override;
    void EditCellReentered() override;
    int GetEditLimit() override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar &Key) override;
    void DrawCell(int Col, int Row, const TRect &Rect, TGridDrawState State) override;
    int GetCellColSpan(int Col, int Row) override;
    void GetCellBorders(int Col, int Row, TRect &Borders) override;
    bool SelectCell(int Col, int Row) override;
    bool CanEditShow() override;
    QString GetEditText(int Col, int Row) override;
    void SetEditText(int Col, int Row, const QString &Value) override;
    TEditStyle GetEditStyle(int Col, int Row) override;
    // Tab and Shift+Tab walk the input cells in reading order and wrap.
    bool FindNextTabCell(bool Backward, int &Col, int &Row) override;
    // The hint of the cell under the mouse.
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    // The hint a cell gives: on an output grid its error text; in a finished
    // table what the student answered in a wrong input cell; else its error
    // text.
    QString HintAt(int Col, int Row);
    int HintCol = -1, HintRow = -1;
    // The cell holds a wrong answer of a finished table: its hint tells
    // what the student answered.
    bool ShowsAnswerAt(int Col, int Row) const;
    bool AnyAnswerShown() const;
    // For the keys: the hint of the next such cell after the one shown
    // last (the first with FromStart), in reading order, at the cell as the
    // mouse shows it; false when none is left.
    bool ShowNextAnswerHint(bool FromStart);
    void HideAnswerHint();
    bool HasWrongMark() const override { return !IsResponse && isVisible() && AnyAnswerShown(); }
    bool ShowWrongMark(bool FromStart) override { return HasWrongMark() && ShowNextAnswerHint(FromStart); }
    void HideWrongMark() override { HideAnswerHint(); }

protected:
    bool event(QEvent *E) override;
    void contextMenuEvent(QContextMenuEvent *E) override;

private:
    void BuildMenu();
    // The editor the menu's clipboard items act on: the one bound to a cell.
    TKivInplaceEdit *MenuEditor() const;
    // The editor's clipboard actions; nothing without an editor, and a
    // read-only editor (a list cell) only copies.
    void EditorAction(const QString &Caption);
    // The problem re-evaluates whether anything is answered, unless a check
    // is running.
    void NoteAnswerChanged();
    // The table placed again in the step is one answer: the other places
    // show the cell at (Col, Row) as this one left it, and an editor open
    // there on that cell takes its text, so it never writes back what it
    // showed before.
    void ShowCellInOtherPlaces(int Col, int Row);
    int MeasureRow(int Row);
    void DrawCellContent(TZynAccountingCell &Cell, const TRect &Rect);

    TZynAccountingTable *FTable = nullptr;
    // The cell whose hint the keys showed last.
    int FKeyHintCol = -1, FKeyHintRow = -1;
    // The cells the student left by Enter: a cell meant to stay blank is
    // passed so once and never keeps Enter from the check.
    std::set<std::pair<int, int>> FLeftByEnter;
    QMenu *FMenu = nullptr;
};

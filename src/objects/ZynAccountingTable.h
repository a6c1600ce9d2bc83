// The accounting table: a worksheet laid out like a ledger or a statement, in
// which some cells show fixed texts or numbers and others take the student's
// answer, a typed amount (input-field cells) or a choice from a named list
// (input-list cells). The table reads and writes its "acctable" element,
// grades the answers as an accountant expects (rounded through the cell's
// format; the accounts of a group in any order, their linked amounts
// following) and keeps the entries in review data. Its on-page control is
// TZynAccountingGrid (ZynAccountingGrid.h).
#pragma once

#include "engine/ZynInputObject.h"
#include "platform/Color.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TZynAccountingCell;
class TZynAccountingGrid;
class TZynAccountingRow;
class TZynAccountingTable;
class XmlNode;

enum TZynAccountingCellType : uint8_t { actText = 0, actLookup = 1, actInputField = 2, actInputList = 3 };
enum TZynAccountingUnderline : uint8_t { acuNone = 0, acuSingle = 1, acuDouble = 2 };
enum TZynAccountingAlign : uint8_t { acaLeft = 0, acaRight = 1, acaCenter = 2 };

class TZynAccountingColumn {
public:
    explicit TZynAccountingColumn(TZynAccountingTable *Table) : FTable(Table) {}
    TZynAccountingTable *Table() const { return FTable; }
    // Width in widths of "m" in the grid's font.
    double WidthM = 15.0;
    QString Format;

private:
    TZynAccountingTable *FTable;
};

class TZynAccountingCell {
public:
    explicit TZynAccountingCell(TZynAccountingRow *Row) : FRow(Row) {}
    // Leaves the links of other cells consistent.
    ~TZynAccountingCell();
    TZynAccountingCell(const TZynAccountingCell &) = delete;
    TZynAccountingCell &operator=(const TZynAccountingCell &) = delete;

    QString Text;
    TZynAccountingCellType Type = actText;
    QString ListName;
    int ListItem = -1;
    // "listitem" and "colspan" as written.
    QString ListItemText, ColSpanText;
    // The "text" attribute is written and blank: no correct answer is given
    // (a cell to be left blank has none written).
    bool TextWrittenBlank = false;
    // What the load changed or left out of the cell's attributes, to be
    // told: the attribute, its text and what was done.
    struct TLoadNote {
        QString Attribute, Text, Done;
    };
    std::vector<TLoadNote> LoadNotes;
    // The load found the cell's right answer unusable (told to the author):
    // no entry in it can be judged.
    bool AnswerUnknown = false;
    // The load could not read the cell's expression.
    bool AnswerUnreadable = false;
    int Choice = -1;
    int Indent = 0;
    bool Bold = false;
    bool Italic = false;
    TZynAccountingUnderline Underline = acuNone;
    bool ShowEll = false;
    TZynAccountingAlign Align = acaLeft;
    QString Format;
    bool IsNumber = false;
    bool IgnoreNegative = false;
    QString Entry;
    bool Right = false;
    // The last check could not judge the cell (its correct answer cannot be
    // read or worked out): it is neither right nor wrong, and once the
    // table is finished it keeps what the student gave, unmarked.
    bool Unjudged = false;
    QString Message;
    QString Group;
    bool ConditionalIndent = false;
    TZynAccountingCell *LinkedBy = nullptr;
    TZynAccountingCell *Reference = nullptr;
    TZynAccountingCell *ClaimedBy = nullptr;
    QString LinksText;
    TColor BorderColor = 0;
    TColor Fill = clNone;
    // Widths of the border lines; a negative width draws a double rule.
    int BorderLeft = 0, BorderTop = 0, BorderRight = 0, BorderBottom = 0;
    int ColSpan = 0;

    TZynAccountingRow *Row() const { return FRow; }
    TZynAccountingTable *GetTable() const;
    int GetColIndex() const;
    int GetRowIndex() const;

    bool IsGradable() const { return Type == actInputField || Type == actInputList; }
    bool IsNumberCell() const { return Type == actInputField || (Type == actText && IsNumber); }
    bool IgnoresSign() const { return Type == actInputField && IgnoreNegative; }
    bool HasConditionalIndent() const { return Type == actInputList && ConditionalIndent; }

    // The cell's format, else the column's, else the table's, else "$(#,###.##)".
    QString GetFormat() const;
    // The named list (first of equal names, ignoring case); null when none.
    const QStringList *GetList() const;
    QString GetListItemText() const;
    QString GetResponseText() const;
    QString GetShownText() const;
    // The value of Text as an expression; errors propagate.
    double Evaluate() const;
    // The correct value formatted, empty for a blank correct answer.
    QString GetCorrectText() const;

    int GetLinkCount() const { return int(FLinks.size()); }
    TZynAccountingCell *GetLink(int Index) const { return FLinks.at(std::size_t(Index)); }
    void AddLink(TZynAccountingCell *Cell);
    void RemoveLink(TZynAccountingCell *Cell);
    void ClearLinks();
    void ResolveLinks();

    // Checking.
    const TZynAccountingCell &Referenced() const { return Reference ? *Reference : *this; }
    bool IsEntryBlank() const;
    bool IsCorrectBlank() const;
    bool IsRight() const { return Right || (IsCorrectBlank() && IsEntryBlank()); }
    // The trimmed entry as a number; raises "Invalid number".
    double ParseEntry() const;
    // Grades the cell: 0, 5 or 6 (or zynNotCheckable when its correct answer
    // cannot be read or worked out, with Why, and Unworkable set when it
    // reads but has no value); sets Right and Unjudged.
    int Check(QString *Why = nullptr, bool *Unworkable = nullptr);

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;

private:
    TZynAccountingRow *FRow;
    std::vector<TZynAccountingCell *> FLinks;
};

class TZynAccountingRow {
public:
    explicit TZynAccountingRow(TZynAccountingTable *Table) : FTable(Table) {}
    TZynAccountingTable *Table() const { return FTable; }
    // One slot per column; an empty slot holds null.
    std::vector<std::unique_ptr<TZynAccountingCell>> Cells;

private:
    TZynAccountingTable *FTable;
};

class TZynAccountingTable : public TZynInputObject {
public:
    explicit TZynAccountingTable(TZynObjectHolder *Owner);
    ~TZynAccountingTable() override;

    // The most rows and columns a table reads: more than any page can show
    // (a document of millions of rows took seconds and gigabytes to load).
    static constexpr int MaxRows = 5000;
    static constexpr int MaxColumns = 200;

    int DlgW = 0, DlgH = 0;
    QString Format = QStringLiteral("(#,###)");
    QString CheckMessage;
    TZynAccountingCell *InvalidCell = nullptr;
    bool AllowDollar = true;
    bool AllowNegParen = true;
    TColor BackColor = 0xFFFFFF;
    int BorderWidth = 0;
    TColor BorderColor = 0xFFFFFF;

    // --- The table -----------------------------------------------------------
    int GetColCount() const { return int(FColumns.size()); }
    int GetRowCount() const { return int(FRows.size()); }
    // The cell in a slot (null for an empty one); raises RangeError outside.
    TZynAccountingCell *GetCell(int Col, int Row) const;
    TZynAccountingColumn *GetColumn(int Index) const;
    TZynAccountingRow *GetRow(int Index) const;
    // Inserts (appends for a negative index) a column with an empty slot in
    // every row / a row of empty slots.
    void AddColumn(int Index);
    void AddRow(int Index);
    // Makes a cell in an empty slot (or gives the one there).
    TZynAccountingCell *MakeCell(int Col, int Row);
    int GetCellCount() const { return GetColCount() * GetRowCount(); }
    TZynAccountingCell *GetCellByIndex(int I) const;
    bool HasGradableCells() const;
    int IndexOfColumn(const TZynAccountingColumn *Column) const;
    int IndexOfRow(const TZynAccountingRow *Row) const;

    // --- Lists ------------------------------------------------------------
    int AddList();
    void ClearLists();
    int GetListCount() const { return int(FLists.size()); }
    const QString &GetListName(int Index) const { return FLists.at(std::size_t(Index)).Name; }
    void SetListName(int Index, const QString &Name) { FLists.at(std::size_t(Index)).Name = Name; }
    QStringList &GetListItems(int Index) { return FLists.at(std::size_t(Index)).Items; }
    const QStringList *FindList(const QString &Name) const;

    // Variable expansion with @CNUM turned into numbers.
    QString ExpandText(const QString &Text) const;

    // --- Addresses ----------------------------------------------------------
    static QString CellAddress(int Col, int Row);
    // False for a text shorter than two characters; raises ConvertError for a
    // malformed address.
    static bool ParseCellAddress(const QString &Text, int &Col, int &Row);

    // --- Overrides ----------------------------------------------------------
    TZynAnswerRole AnswerRole() const override { return TZynAnswerRole::AccountingTable; }
    QString GetAccountingTableInstructions(const std::vector<TZynNamedObject *> *List) override;
    int GetDefaultPoints() override;
    void LoadFromXML(const XmlNode &Element) override;
    // The correct answers of the input cells, the values of the number
    // cells, the lists the cells name and the items they pick.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    bool IsGraded(TZynControlInfo &Info) override;
    bool IsEmpty(TZynControlInfo &Info) override;
    int CheckAnswer(TZynControlInfo &Info) override;
    bool ScoredInPart() const override { return FScoredInPart; }
    void StoreResponse(TZynControlInfo &Info) override;
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    // Empties every cell the student answers in, as ClearResponse does.
    void Reset() override;
    void Finish(TZynControlInfo &Info) override;
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    QWidget *GetFocusControl(TZynControlInfo &Info) override;
    void GetFocusOffset(QWidget *Control, int &Y, bool &Known) override;
    Variant GetResponse() override;
    Variant GetOutput() override;
    // A message whose condition can read the cells: "@B2" (the cell paired
    // with B2 after a check), "@B2.abs" (B2 itself), "@B2.iscorrect",
    // "@B2.iswrong".
    std::unique_ptr<TZynMessage> CreateMessage() override;
    Variant CellReferenceValue(const QString &Name, const QString &Prop);
    // Refuses properties other than the four above.
    static void CheckCellReference(const QString &Name, const QString &Prop);

    // Pairs the members of each group with the answering cells.
    void PairGroups();
    // The table's grading without a control: code, and Score / the correct flag.
    int CheckCells(bool Empty);
    bool IsEmptyCells() const;

private:
    // Tells the members of a group whose links cannot be paired with the
    // first member's by their columns.
    void ListGroupLinks(TZynAuthorData &Data) const;
    // The cells' entries, choices, marks and pairings gone.
    void ClearEntries();
    struct TList {
        QString Name;
        QStringList Items;
    };
    void DropCells();
    // A reference met a student's entry that is no number.
    bool FEntryFailed = false;
    // Why the last CheckCells could not judge the table, and whether every
    // cell it could not judge has an answer that reads but has no value.
    QString FNotCheckableWhy;
    bool FNotCheckableUnworkable = false;
    // The last CheckCells judged some cells and could not judge others.
    bool FScoredInPart = false;
    // What the load changed or left out of the table's own attributes and
    // rows (cells beyond the columns), to be told.
    std::vector<TZynAccountingCell::TLoadNote> FLoadNotes;

    std::vector<std::unique_ptr<TZynAccountingColumn>> FColumns;
    std::vector<std::unique_ptr<TZynAccountingRow>> FRows;
    std::vector<TList> FLists;
};

/*
 * Shows a problem's state in a stay-on-top window with four tabs: variable values that can be
 * overridden, the active inputs with their solutions, the metadata, and the arrays. SetProblem
 * stores the problem and Refresh rebuilds the tabs from it; showing the window refreshes too, so a
 * hidden one only remembers its problem. Rows are tied to objects by the name in column 0, looked
 * up again on selection, override and double click. An exception thrown while a value is read is
 * shown as text in its place. Position, size, checkbox and four column widths are kept in an ini
 * store.
 */
#include "player/FrmVarList.h"
#include "player/VarListGraphSections.h"

#include "answer/ZynAnswerRule.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynStep.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynArray.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynInputField.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynVariable.h"
#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"
#include "platform/RichView.h"
#include "platform/ScreenPlacement.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString errorText(const std::exception &E)
{
    return ExceptionMessage(E, QStringLiteral("Unknown error"));
}

// The panel's store: the inspector's values sit in their own section.
std::unique_ptr<QSettings> openStore()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("syrrix"),
                                                QStringLiteral("Vostrel"));
    // The group stays open for the life of the returned object, so SaveState and RestoreState use
    // bare keys such as Left. QSettings writes pending changes when it is destroyed, which is why
    // no caller calls sync.
    settings->beginGroup(QStringLiteral("Halvenor/TFrmVarList"));
    return settings;
}

// Store keys for the widths of grid columns 0 to 3, in column order. The Group column (4) has no
// key, so its width is not kept. SaveState and RestoreState both loop to a literal 4, which has to
// change along with this array.
const char *const WidthNames[] = {"namewidth", "valuewidth", "commonwidth", "constwidth"};

QString pointsText(TZynNamedObject &Object)
{
    // %g drops trailing zeros and keeps up to six significant digits: a score of 2.50 reads
    // "Earned: 2.5".
    return QString::asprintf("Points: %d Earned: %g", Object.GetPoints(), Object.Score);
}

// Draws a cell's text wrapped as the grid measures it (TKivStringGrid::
// WrapText), 2 pixels in from the left and the top, with an ellipsis on the
// last line that fits when text is left over. The item's own face (its
// background, its selection) comes from the style without the text: the
// text is drawn once.
class TWrapDelegate : public QStyledItemDelegate {
public:
    // The grid is also the QObject parent: it deletes the delegate, so FGrid needs no check for
    // null.
    explicit TWrapDelegate(TKivStringGrid *Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem option(Option);
        initStyleOption(&option, Index);
        const QString text = option.text;
        option.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
        if (text.isEmpty())
            return;
        // Only the left and top edges move in. The wrap width below is the cell's width less 4,
        // which leaves 2 pixels free on the right as well.
        const QRect rect = Option.rect.adjusted(2, 2, 0, 0);
        Painter->save();
        // Lines are drawn at full line height even in a row too low for them, so the clip keeps
        // them out of the cell below.
        Painter->setClipRect(Option.rect);
        Painter->setPen(Option.state & QStyle::State_Selected ? Option.palette.highlightedText().color()
                                                               : Option.palette.text().color());
        Painter->setFont(Option.font);
        const QFontMetrics metrics(Option.font);
        // The 4 pixels are the same margin that UpdateRowHeights takes off the column width.
        // Change both together, or the rows are measured for a different wrapping than the one
        // drawn.
        const QStringList lines = FGrid->WrapText(text, Option.rect.width() - 4);
        int y = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const int next = y + metrics.lineSpacing();
            const bool last = next + metrics.lineSpacing() > rect.height();
            const bool more = i + 1 < lines.size();
            // The ellipsis is added before eliding, so that a short last line, which would fit
            // uncut, still shows that more text follows. A long one is cut to the width by
            // elidedText.
            Painter->drawText(QRect(rect.left(), rect.top() + y, rect.width(), metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop,
                              last && more ? metrics.elidedText(lines[i] + QStringLiteral("\u2026"), Qt::ElideRight,
                                                                rect.width())
                                           : lines[i]);
            y = next;
            if (last)
                break;
        }
        Painter->restore();
    }

private:
    TKivStringGrid *FGrid;
};

// A list view's items as text (cells separated by tabs, items by line
// breaks), kept in its "text" property for whoever reads the window from
// outside.
void keepListText(QTreeWidget &List)
{
    // The text is a snapshot in the list's order at the time of the call. It has to be called
    // again after each refill, and sorting by another column later does not update it.
    QStringList lines;
    for (int i = 0; i < List.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < List.columnCount(); ++c)
            cells.append(List.topLevelItem(i)->text(c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    List.setProperty("text", lines.join(QLatin1Char('\n')));
}

} // namespace

// --- TKivStringGrid -----------------------------------------------------------

TKivStringGrid::TKivStringGrid(QWidget *Parent) : QTableWidget(Parent)
{
    // setItemDelegate does not take ownership; passing this as the parent is what gets the
    // delegate deleted.
    setItemDelegate(new TWrapDelegate(this));
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->hide();
    // Rows take the heights UpdateRowHeights gives, however small.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    // A new column width changes how its texts wrap, so the row heights have to follow. Setting
    // row heights resizes sections of the vertical header only, so this handler does not call
    // itself. The repaint is needed even when no height changes, because the line breaks may have
    // moved.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (AutoRowHeights) {
            UpdateRowHeights();
            viewport()->update();
        }
    });
}

// Uses the grid's own FMetrics when one is set, otherwise the screen's. Wrapping and row heights
// both measure through here, so the two cannot disagree on the metrics.
FontMetrics &TKivStringGrid::Metrics() const
{
    return FMetrics ? *FMetrics : screenFontMetrics();
}

// Takes the column first, the opposite of QTableWidget::item. A cell that was never set reads as
// an empty string.
QString TKivStringGrid::Cell(int Col, int Row) const
{
    const QTableWidgetItem *cell = item(Row, Col);
    return cell ? cell->text() : QString();
}

// Reuses the item already there, or makes one that the table then owns. The row and column must
// exist by now, so set the row and column counts before filling cells.
void TKivStringGrid::SetCell(int Col, int Row, const QString &Text)
{
    if (QTableWidgetItem *cell = item(Row, Col))
        cell->setText(Text);
    else
        setItem(Row, Col, new QTableWidgetItem(Text));
}

// The header comes first, then one line for each row. Empty cells keep their tabs, so a grid of 5
// columns has 4 separators in each row and the columns can be told apart by position.
QString TKivStringGrid::Text() const
{
    QStringList lines, cells;
    for (int col = 0; col < columnCount(); ++col)
        cells.append(horizontalHeaderItem(col) ? horizontalHeaderItem(col)->text() : QString());
    lines.append(cells.join(QLatin1Char('\t')));
    for (int row = 0; row < rowCount(); ++row) {
        cells.clear();
        for (int col = 0; col < columnCount(); ++col)
            cells.append(Cell(col, row));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

// Returns the lines in order. With letters one unit wide and a Width of 5, "ab abcdefgh" gives
// "ab", "abcde" and "fgh": the long word does not fit after "ab", so that line is closed, and the
// word is then cut at 5 letters.
QStringList TKivStringGrid::WrapLines(FontMetrics &Metrics, const Font &TextFont, const QString &Text, int Width)
{
    // Words go on a line while they fit; a word wider than a whole line is
    // broken where it must be, so that a value without blanks (a formula)
    // is shown whole over several lines.
    const auto width = [&](const QString &T) { return Metrics.TextWidthW(TextFont, T); };
    QStringList lines;
    for (const QString &paragraph : SplitLines(Text)) {
        QString line;
        // Skipping empty parts folds a run of blanks into one and drops blanks at the start of a
        // paragraph.
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (width(joined) <= Width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            line.clear();
            // Each pass takes at least one character, since n starts at 1, and a single character
            // is not split further. The loop therefore ends even when Width is zero or negative,
            // as it can be for a very narrow column.
            while (width(word) > Width && word.size() > 1) {
                int n = 1;
                while (n < word.size() && width(word.left(n + 1)) <= Width)
                    ++n;
                lines.append(word.left(n));
                word = word.mid(n);
            }
            // What is left of a broken word opens the next line, and the following words may still
            // join it.
            line = word;
        }
        // Added even when empty, so that a blank paragraph keeps its line in both the drawing and
        // the height.
        lines.append(line);
    }
    return lines;
}

int TKivStringGrid::WrappedTextHeight(FontMetrics &Metrics, const Font &TextFont, const QString &Text, int Width)
{
    // Counts the wrapped lines and multiplies by the font's line height: 3 lines of 15 make 45.
    // Margins are left to the caller.
    return int(WrapLines(Metrics, TextFont, Text, Width).size()) * Metrics.Metrics(TextFont).Height;
}

Font TKivStringGrid::CellFont() const
{
    const QFont qf = font();
    // pointSize() is -1 for a font whose size was set in pixels; 9 points stands in for it then.
    return Font(qf.family(), qf.pointSize() > 0 ? qf.pointSize() : 9);
}

QStringList TKivStringGrid::WrapText(const QString &Text, int Width) const
{
    return WrapLines(Metrics(), CellFont(), Text, Width);
}

// Gives each row the height of its tallest cell, but no less than DefaultRowHeight. A text that
// wraps to two lines of 15 needs 34: the 30 of the lines and 2 pixels above and below.
void TKivStringGrid::UpdateRowHeights()
{
    const Font cellFont = CellFont();
    for (int row = 0; row < rowCount(); ++row) {
        int height = DefaultRowHeight;
        for (int col = 0; col < columnCount(); ++col) {
            const QString text = Cell(col, row);
            if (!text.isEmpty())
                height = std::max(height, WrappedTextHeight(Metrics(), cellFont, text, columnWidth(col) - 4) + 4);
        }
        setRowHeight(row, height);
    }
}

// --- TfrmArrayView --------------------------------------------------------------

TfrmArrayView::TfrmArrayView(QWidget *Owner) : QWidget(Owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmArrayView"));
    // Closing deletes the window, so a pointer to it must not be used after that. If the owner
    // goes first, it deletes the view as its child.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("Value")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(true);
    ListView1->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(ListView1);
}

void ShowArrayView(TfrmArrayView &View, TZynArray &Array)
{
    View.setWindowTitle(Array.Name());
    View.ListView1->clear();
    int count = 0;
    try {
        count = Array.GetCount();
    } catch (const std::exception &e) {
        // When not even the count can be read, the list holds a single row with no index and the
        // error as its value. The item needs no further handling: the constructor adds it to the
        // list, which owns it.
        new QTreeWidgetItem(View.ListView1, {QString(), errorText(e)});
        keepListText(*View.ListView1);
        return;
    }
    for (int i = 0; i < count; ++i) {
        QString value;
        // Each element has its own try, so one that fails shows its error while the others still
        // show their values.
        try {
            value = TZynArray::ElementText(Array.GetItem(i));
        } catch (const std::exception &e) {
            value = errorText(e);
        }
        // GetItem counts from 0 but the Index column from 1: the element read with 0 is shown as
        // 1.
        new QTreeWidgetItem(View.ListView1, {QString::number(i + 1), value});
    }
    keepListText(*View.ListView1);
}

// --- Current Inputs ---------------------------------------------------------------

void TVarListWriter::Add(const QString &Text, int Style)
{
    // Style is an index into the TextStyles that the TFrmVarList constructor sets up: 0 plain, 1
    // bold, 2 underlined. The order there and the numbers passed here have to agree.
    FView.document().addText(Text, Style, 0);
    FStarted = true;
}

void TVarListWriter::Title(const QString &Text)
{
    Add(Text, 1);
}

void TVarListWriter::SubTitle(const QString &Text)
{
    Add(Text, 2);
}

void TVarListWriter::Line(const QString &Text)
{
    // Text of several lines goes in line by line.
    QString text = Text;
    // Done before the split so that no carriage return stays at the end of a line. An empty text
    // still splits into one empty part, which is how Line() with no text writes a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        Add(line, 0);
}

// Tells whether this writer has added something, not whether the view holds text. A blank line
// counts as something.
bool TVarListWriter::IsEmpty() const
{
    return !FStarted;
}

namespace {

QString messageLine(const TZynMessage &Message)
{
    return Message.GetConditionText() + QStringLiteral(": ") + Message.GetStepsCommaText();
}

// Accepts null, and writes nothing for a default message that has no steps.
void writeDefault(TVarListWriter &W, const TZynMessage *Default)
{
    if (Default && Default->GetStepCount() > 0)
        W.Line(QStringLiteral("Default: ") + Default->GetStepsCommaText());
}


// The texts a section reads may fail like any value: the failure shows in
// place of the text.
template <class F> QString safely(F Read)
{
    // The read has to happen inside this try, so callers pass a lambda and not the text itself; a
    // text computed in the argument would throw before getting here.
    try {
        return Read();
    } catch (const std::exception &e) {
        return errorText(e);
    }
}

void writeInputField(TVarListWriter &W, TZynInputField &Field)
{
    W.Title(QStringLiteral("Input Field: %1").arg(Field.Name()));
    W.Line();
    W.SubTitle(QStringLiteral("Answer Rule"));
    W.Line(ZynAnswerRuleName(Field.Rule));
    W.SubTitle(QStringLiteral("Solutions"));
    // Passes true where FillVariables passes the checkbox's state, so this tab shows the expanded
    // values whatever the checkbox says.
    W.Line(safely([&] { return Field.GetSolutionsText(true); }));
    W.SubTitle(QStringLiteral("Conditional Messages"));
    for (int i = 0; i < Field.GetMsgWrongCount(); ++i)
        W.Line(messageLine(*Field.GetMsgWrong(i)));
    writeDefault(W, Field.GetDefMsgWrong());
    W.Line();
    W.Line();
}

void writeMultChoice(TVarListWriter &W, TZynMultChoice &Choice)
{
    W.Title(QStringLiteral("Multiple Choice: %1").arg(Choice.Name()));
    W.Line();
    W.SubTitle(QStringLiteral("Correct Choice"));
    W.Line(safely([&] { return Choice.GetPropertyText(QStringLiteral("output")); }));
    W.Line();
    W.Line();
}

void writeFillIn(TVarListWriter &W, TZynFillIn &FillIn)
{
    W.Title(QStringLiteral("Fill-in the Blank: %1").arg(FillIn.Name()));
    W.Line();
    W.SubTitle(QStringLiteral("Solutions"));
    W.Line(safely([&] { return FillIn.GetOutput().ToString(); }));
    WriteConditionalMessages(W, FillIn);
    W.Line();
    W.Line();
}

// The cell selected in the table's grid on the page (none when the table
// shows no grid).
const TZynAccountingCell *selectedCell(TZynAccountingTable &Table)
{
    TZynObjectManager *manager = Table.GetObjectManager();
    if (!manager)
        return nullptr;
    // The search goes on past an entry for this table whose control is gone or is not an
    // accounting grid, since dynamic_cast gives null for both.
    for (int i = 0; i < manager->GetControlInfoCount(); ++i) {
        const TZynControlInfo &info = *manager->GetControlInfo(i);
        if (info.Object == &Table)
            if (auto *grid = dynamic_cast<TZynAccountingGrid *>(info.Control.data()))
                return grid->CellAt(grid->Col(), grid->Row());
    }
    return nullptr;
}

// Lists the cells that take an answer, column by column. A line with every part looks like "***Row
// 2: 150 (Group: A) [Linked to: col-3 ,col-4 ]", where the stars mark the cell selected on the
// page and rows and columns count from 1.
void writeAccountingTable(TVarListWriter &W, TZynAccountingTable &Table)
{
    const TZynAccountingCell *selected = selectedCell(Table);
    W.Title(QStringLiteral("Accounting Table: %1").arg(Table.Name()));
    W.Line();
    W.SubTitle(QStringLiteral("Solutions"));
    for (int col = 0; col < Table.GetColCount(); ++col) {
        // The column's title waits for its first answer cell, so a column that has none gets no
        // title.
        bool columnShown = false;
        for (int row = 0; row < Table.GetRowCount(); ++row) {
            TZynAccountingCell *cell = Table.GetCell(col, row);
            if (!cell)
                continue;
            QString text;
            if (cell->Type == actInputField) {
                try {
                    // An input field that fails shows one fixed text and not the exception's
                    // message, unlike the list cells below.
                    text = cell->GetCorrectText();
                } catch (const std::exception &) {
                    text = QStringLiteral("Error converting correct answer to a number.");
                }
            } else if (cell->Type == actInputList) {
                text = safely([&] { return cell->GetListItemText(); });
            } else {
                continue;
            }
            if (!columnShown) {
                W.Title(QStringLiteral("Column %1").arg(col + 1));
                columnShown = true;
            }
            // The cell's text is the last argument filled in, so a percent sign followed by a
            // digit inside it is not taken for a placeholder.
            QString line = (cell == selected ? QStringLiteral("***") : QString())
                           + QStringLiteral("Row %1: %2").arg(row + 1).arg(text);
            if (!cell->Group.isEmpty())
                line += QStringLiteral(" (Group: %1)").arg(cell->Group);
            if (cell->GetLinkCount() > 0) {
                line += QStringLiteral(" [Linked to: ");
                for (int i = 0; i < cell->GetLinkCount(); ++i) {
                    if (i > 0)
                        line += QLatin1Char(',');
                    line += QStringLiteral("col-%1 ").arg(cell->GetLink(i)->GetColIndex() + 1);
                }
                line += QLatin1Char(']');
            }
            W.Line(line);
        }
    }
}

} // namespace

// Makes the line format of this file's unnamed namespace available to sections written elsewhere,
// so that they read the same.
QString VarListMessageLine(const TZynMessage &Message)
{
    return messageLine(Message);
}

void WriteConditionalMessages(TVarListWriter &W, TZynInputObject &Object)
{
    W.SubTitle(QStringLiteral("Conditional Messages"));
    for (int i = 0; i < Object.GetMsgWrongCount(); ++i)
        W.Line(messageLine(*Object.GetMsgWrong(i)));
    // The default is fetched only when the object says it has one; otherwise null goes in and
    // writeDefault writes nothing.
    writeDefault(W, Object.HasDefMsgWrong() ? Object.GetDefMsgWrong() : nullptr);
}

void WriteSolutionValuesSection(TVarListWriter &W, TZynInputObject &Object, const QString &Title)
{
    // The same layout as the sections above: bold title, underlined headings, and two blank lines
    // at the end to set off the next object.
    W.Title(Title);
    W.Line();
    W.SubTitle(QStringLiteral("Solutions"));
    for (const QString &line : safely([&] { return Object.GetSolutionValuesText(); }).split(QLatin1Char('\n')))
        W.Line(line);
    WriteConditionalMessages(W, Object);
    W.Line();
    W.Line();
}

// The list is built on the first call and handed out by reference, so an appended section stays
// for later calls. Order matters: FillInputsAndMeta uses the first section that matches, so one
// for a special kind has to come before one that also accepts that kind.
QList<TVarListSection> &VarListSections()
{
    // The kinds of this folder's objects; kinds that land later append theirs.
    static QList<TVarListSection> sections = {
        MakeVarListSection<TZynInputField>(writeInputField),
        MakeVarListSection<TZynMultChoice>(writeMultChoice),
        XYCursorVarListSection(),
        NumberLineCursorVarListSection(),
        SDGrapherVarListSection(),
        MakeVarListSection<TZynFillIn>(writeFillIn),
        MakeVarListSection<TZynAccountingTable>(writeAccountingTable),
    };
    return sections;
}

// --- TFrmVarList ---------------------------------------------------------------------

TFrmVarList::TFrmVarList(QWidget *Owner) : QWidget(Owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmVarList"));
    // Closing deletes the window, and the destructor is where its state is saved.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Current Variable Values"));
    resize(560, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Variables: the selected row's name, value and Override over the grid.
    tsVariables = new QWidget;
    tsVariables->setObjectName(QStringLiteral("tsVariables"));
    auto *vars = new QVBoxLayout(tsVariables);
    auto *top = new QHBoxLayout;
    lblName = new QLabel(tsVariables);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setMinimumWidth(60);
    edtValue = new QLineEdit(tsVariables);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // The filter lets Up and Down in the edit move the grid's row; see eventFilter.
    edtValue->installEventFilter(this);
    btnOverride = new QPushButton(QStringLiteral("Override"), tsVariables);
    btnOverride->setObjectName(QStringLiteral("btnOverride"));
    top->addWidget(lblName);
    top->addWidget(edtValue, 1);
    top->addWidget(btnOverride);
    vars->addLayout(top);
    Grid = new TKivStringGrid(tsVariables);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(5);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Values"), QStringLiteral("Common"),
                                     QStringLiteral("Constraints"), QStringLiteral("Group")});
    // At least as wide as the header text, whatever the font.
    const int widths[] = {75, 100, 50, 150};
    // These are the first-run widths. RestoreState, called further down, replaces them with stored
    // ones where there are some. The Group column is left at the default width.
    for (int i = 0; i < 4; ++i)
        Grid->setColumnWidth(i, std::max(widths[i], Grid->horizontalHeader()->sectionSizeHint(i)));
    Grid->installEventFilter(this);
    // The grid picks rows, not cells: Tab and Shift+Tab leave it for the
    // window's next or previous control as they leave a list, and Ctrl+Tab
    // turns to the next page.
    Grid->setTabKeyNavigation(false);
    vars->addWidget(Grid, 1);
    chbExpand = new QCheckBox(QStringLiteral("Expand Input Variable Values"), tsVariables);
    chbExpand->setObjectName(QStringLiteral("chbExpand"));
    vars->addWidget(chbExpand);
    PageControl1->addTab(tsVariables, QStringLiteral("Variables"));

    // Plain, bold and underlined text; lines that do not wrap.
    auto sheet = std::make_shared<RichStyleSheet>();
    RichTextStyle plain;
    RichTextStyle bold = plain;
    bold.Bold = true;
    RichTextStyle underlined = plain;
    underlined.Underline = true;
    // TVarListWriter picks styles by their position in this list, so new ones go at the end.
    sheet->TextStyles = {plain, bold, underlined};
    RichParaStyle para;
    para.NoWrap = true;
    sheet->ParaStyles = {para};
    // Captures the shared pointer by value, so that both boxes use one style sheet. The views are
    // made without a parent; addTab gives them one.
    auto richBox = [sheet](const char *Name) {
        auto *view = new RichView(sheet);
        view->setObjectName(QString::fromLatin1(Name));
        view->setHScrollBarVisible(true);
        view->setVScrollBarVisible(true);
        return view;
    };
    memInputs = richBox("memInputs");
    // The view is itself the tab page, so both pointers name the same widget.
    tsInputs = memInputs;
    PageControl1->addTab(memInputs, QStringLiteral("Current Inputs"));
    memMeta = richBox("memMeta");
    tsMeta = memMeta;
    PageControl1->addTab(memMeta, QStringLiteral("Meta Data"));

    lvArrays = new QTreeWidget;
    lvArrays->setObjectName(QStringLiteral("lvArrays"));
    lvArrays->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Values")});
    lvArrays->setRootIsDecorated(false);
    lvArrays->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvArrays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvArrays->setSortingEnabled(true);
    lvArrays->sortByColumn(0, Qt::AscendingOrder);
    tsArrays = lvArrays;
    PageControl1->addTab(lvArrays, QStringLiteral("Arrays"));
    PageControl1->setCurrentWidget(tsVariables);

    // The signal carries four numbers; only the first, the new current row, is taken. It is -1
    // when no row is current, which SelectRow accepts.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int Row) { SelectRow(Row); });
    connect(btnOverride, &QPushButton::clicked, this, [this] { Override(); });
    // Enter follows the button: on a row that is not a variable Override is disabled, and Enter
    // does nothing.
    connect(edtValue, &QLineEdit::returnPressed, this, [this] {
        if (btnOverride->isEnabled())
            Override();
    });
    // Bound to clicked and not toggled, so that RestoreState can set the box without filling the
    // grid.
    connect(chbExpand, &QCheckBox::clicked, this, [this] {
        if (FProblem)
            FillVariables();
    });
    connect(lvArrays, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) { OpenArrayView(Item); });

    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes after the centring above, so a stored place wins over it, and after the grid and
    // checkbox exist, since it sets both.
    RestoreState();
    // With no row chosen, this empties the name and the edit, makes the edit read-only and
    // disables Override.
    SelectRow(-1);
    FillInputsAndMeta();
}

// All of this has to happen in the body: SaveState still reads the checkbox and the grid, which
// the QWidget destructor deletes afterwards.
TFrmVarList::~TFrmVarList()
{
    // The children go after this body: nothing they signal may reach back
    // to a problem that may be gone.
    FProblem = nullptr;
    Grid->disconnect(this);
    lvArrays->disconnect(this);
    Grid->removeEventFilter(this);
    edtValue->removeEventFilter(this);
    // Closed or gone with the program: the state is kept either way.
    SaveState();
}

// Null is accepted and leaves the tabs without problem data. While the window is hidden only the
// pointer changes; showEvent does the reading later.
void TFrmVarList::SetProblem(TZynProblem *Problem)
{
    FProblem = Problem;
    if (isVisible())
        Refresh();
}

void TFrmVarList::Refresh()
{
    FillVariables();
    FillArrays();
    FillInputsAndMeta();
}

void TFrmVarList::FillVariables()
{
    Grid->setRowCount(0);
    if (FProblem) {
        // The rows come in three blocks: variables, then input fields, then accounting tables.
        // GetVariables supplies the first, and the other two are collected by class.
        QList<std::pair<QString, TZynNamedObject *>> rows;
        FProblem->GetVariables(rows);
        QList<std::pair<QString, TZynInputField *>> fields;
        FProblem->GetObjectsOfClass(fields);
        for (const auto &[name, object] : fields)
            rows.append({name, object});
        QList<std::pair<QString, TZynAccountingTable *>> tables;
        FProblem->GetObjectsOfClass(tables);
        for (const auto &[name, object] : tables)
            rows.append({name, object});
        Grid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const auto &[name, object] = rows[r];
            Grid->SetCell(0, r, name);
            QString values, constraints, group;
            try {
                if (auto *variable = dynamic_cast<TZynVariable *>(object)) {
                    // Group and constraints are read before the value, so that they still show
                    // when reading the value throws; only the Values cell then turns into the
                    // error. The input field below keeps the same order with its points.
                    group = variable->Group;
                    constraints = variable->GetConstraintsText();
                    values = variable->GetShownValueText();
                } else if (auto *field = dynamic_cast<TZynInputField *>(object)) {
                    constraints = pointsText(*field);
                    values = field->GetSolutionsText(chbExpand->isChecked());
                } else {
                    // Accounting tables end up here: they show their points, and their Values cell
                    // stays empty.
                    constraints = pointsText(*object);
                }
            } catch (const std::exception &e) {
                values = errorText(e);
            }
            Grid->SetCell(1, r, values);
            Grid->SetCell(2, r, object->Common ? QStringLiteral("yes") : QString());
            Grid->SetCell(3, r, constraints);
            Grid->SetCell(4, r, group);
        }
    }
    // Heights depend on the wrapped texts, so this waits until all the cells are filled.
    Grid->UpdateRowHeights();
    // Brings the name, the edit and the button into line with whatever row is current after the
    // refill.
    SelectRow(Grid->currentRow());
}

void TFrmVarList::SelectRow(int Row)
{
    // Finds the object again by the name in column 0, so no object pointers are kept with the
    // rows. A row outside the grid, or no problem, gives null.
    TZynNamedObject *object =
        FProblem && Row >= 0 && Row < Grid->rowCount() ? FProblem->FindObject(Grid->Cell(0, Row)) : nullptr;
    edtValue->setText(Row >= 0 ? Grid->Cell(1, Row) : QString());
    lblName->setText(object ? object->Name() : QString());
    // dynamic_cast of null is null, so a row without an object is treated like one that is no
    // variable.
    const bool variable = dynamic_cast<TZynVariable *>(object) != nullptr;
    btnOverride->setEnabled(variable);
    // The read-only flag has a second use: eventFilter checks it to decide whether typing on the
    // grid may start a new value.
    edtValue->setReadOnly(!variable);
}

void TFrmVarList::Override()
{
    const int row = Grid->currentRow();
    if (!FProblem || row < 0 || row >= Grid->rowCount())
        return;
    auto *variable = dynamic_cast<TZynVariable *>(FProblem->FindObject(Grid->Cell(0, row)));
    if (!variable)
        return;
    // A value the variable cannot hold is refused: the variable keeps the
    // one it has, rather than one the page could only show as an error.
    const QString refused = variable->ValueTextError(edtValue->text());
    // An empty string means the text was accepted.
    if (!refused.isEmpty()) {
        if (OnRefused)
            OnRefused(refused);
        // The refused text stays in the edit, selected, so that it can be corrected or typed over.
        edtValue->selectAll();
        return;
    }
    // This method does not refill the grid itself. OnOverride, when set, is called once the new
    // value is in place.
    variable->SetTypedValueText(edtValue->text());
    if (OnOverride)
        OnOverride();
}

void TFrmVarList::keyPressEvent(QKeyEvent *Event)
{
    // Only a plain Escape closes the window; with Shift, Ctrl or Alt it goes on to QWidget. The
    // keypad flag says where the key sits, so it is ignored.
    if (Event->key() == Qt::Key_Escape && !(Event->modifiers() & ~Qt::KeypadModifier)) {
        close();
        return;
    }
    QWidget::keyPressEvent(Event);
}

bool TFrmVarList::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtValue && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int row = Grid->currentRow();
            // Stops at the first and last row: with 5 rows, Down on row 4 stays on 4. With no
            // current row (-1), both keys go to row 0.
            int target = key == Qt::Key_Up ? std::max(0, row - 1) : std::min(Grid->rowCount() - 1, row + 1);
            // An empty grid would give a target of -1 for Down, hence the count check. Moving the
            // current cell triggers SelectRow, which puts the new row's value in the edit.
            if (Grid->rowCount() > 0 && target != row)
                Grid->setCurrentCell(target, 0);
            // The key is used up even when the row does not change, so it gets no second meaning
            // in the edit.
            return true;
        }
    }
    // Typing on a variable's row starts its new value in the edit, as in a
    // spreadsheet: the first key replaces the value shown there, the next
    // ones follow it and Enter overrides.
    if (Watched == Grid && Event->type() == QEvent::KeyPress && !edtValue->isReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        // Enter, Tab, Backspace and the arrows fail this test, as their text is empty or a control
        // character, and go on to the grid. Shift is allowed, for capitals and signs.
        const bool typed = !text.isEmpty() && text.at(0).isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typed && Grid->currentRow() >= 0) {
            // The old value is selected only when the edit takes over the focus; selecting it at
            // each key would make every character replace the one before.
            if (!edtValue->hasFocus()) {
                edtValue->setFocus(Qt::OtherFocusReason);
                edtValue->selectAll();
            }
            // The edit gets a copy, because the original event belongs to the grid. The copy
            // passes through this filter again as an event of edtValue, where only Up and Down are
            // caught. Returning true keeps the grid from searching its rows for the typed letter.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), text);
            QApplication::sendEvent(edtValue, &copy);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFrmVarList::FillArrays()
{
    lvArrays->clear();
    // Cleared here as well, so that the early return for a missing problem does not leave the old
    // list's text behind.
    lvArrays->setProperty("text", QString());
    if (!FProblem)
        return;
    QList<std::pair<QString, TZynArray *>> arrays;
    FProblem->GetObjectsOfClass(arrays);
    for (const auto &[name, array] : arrays) {
        QString values;
        try {
            values = array->GetPropertyText(QString());
        } catch (const std::exception &e) {
            values = errorText(e);
        }
        new QTreeWidgetItem(lvArrays, {name, values});
    }
    lvArrays->resizeColumnToContents(0);
    lvArrays->resizeColumnToContents(1);
    keepListText(*lvArrays);
}

// Returns null when there is no problem, no item or no array of that name. Otherwise the new view
// belongs to this window and deletes itself on closing. It holds texts as they were when it
// opened; Refresh does not reach it.
TfrmArrayView *TFrmVarList::OpenArrayView(QTreeWidgetItem *Item)
{
    if (!FProblem || !Item)
        return nullptr;
    auto *array = dynamic_cast<TZynArray *>(FProblem->FindObject(Item->text(0)));
    if (!array)
        return nullptr;
    auto *view = new TfrmArrayView(this);
    ShowArrayView(*view, *array);
    view->show();
    return view;
}

void TFrmVarList::FillInputsAndMeta()
{
    memInputs->clear();
    TVarListWriter inputs(*memInputs);
    if (FProblem) {
        TZynObjectManager &manager = *FProblem->ObjectManager;
        for (int i = 0; i < manager.GetControlInfoCount(); ++i) {
            TZynControlInfo &info = *manager.GetControlInfo(i);
            // Controls without an object, and those whose object is not graded here, have nothing
            // to list.
            if (!info.Object || !info.Object->IsGraded(info))
                continue;
            for (const TVarListSection &section : VarListSections())
                if (section.Matches(*info.Object)) {
                    section.Write(inputs, *info.Object);
                    // One section for each control: the first that matches ends the search.
                    break;
                }
        }
        if (TZynStep *step = FProblem->Run().CurrentStep) {
            inputs.Title(QStringLiteral("Current Step: %1").arg(step->Name()));
            if (step->GetMsgWrongCount() > 0) {
                inputs.SubTitle(QStringLiteral("Step Conditional Messages"));
                inputs.Line();
                for (int i = 0; i < step->GetMsgWrongCount(); ++i)
                    inputs.Line(messageLine(*step->GetMsgWrong(i)));
            }
        }
    }
    // Reached with nothing written only when no section wrote and there is no current step, as a
    // step writes at least its title.
    if (inputs.IsEmpty())
        inputs.Line(QStringLiteral("There are no inputs currently active."));

    memMeta->clear();
    if (FProblem) {
        TVarListWriter meta(*memMeta);
        for (const QString &line : FProblem->MetaData())
            meta.Line(line);
        meta.Line();
        meta.Line(QStringLiteral("SourceId=") + FProblem->SourceId);
        if (!FProblem->ExerciseId.isEmpty())
            meta.Line(QStringLiteral("ExerciseId=") + FProblem->ExerciseId);
    }
    // Both views are laid out once, after all their text is in. This also covers the case without
    // a problem, where the metadata view was just cleared.
    memInputs->format();
    memMeta->format();
}

void TFrmVarList::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Catches up with a SetProblem made while the window was hidden.
    Refresh();
}

void TFrmVarList::SaveState()
{
    auto store = openStore();
    store->setValue(QStringLiteral("WindowState"), int(windowState()));
    // x() and y() include the window frame while width() and height() leave it out. RestoreState
    // uses move and resize, which follow the same conventions, so the window does not drift from
    // one session to the next.
    store->setValue(QStringLiteral("Left"), x());
    store->setValue(QStringLiteral("Top"), y());
    store->setValue(QStringLiteral("Width"), width());
    store->setValue(QStringLiteral("Height"), height());
    store->setValue(QStringLiteral("chbExpand.Checked"), chbExpand->isChecked());
    for (int i = 0; i < 4; ++i)
        store->setValue(QString::fromLatin1(WidthNames[i]), QString::number(Grid->columnWidth(i)));
}

void TFrmVarList::RestoreState()
{
    auto store = openStore();
    // Applies a stored number only if the key exists and parses as an integer; otherwise the
    // current value stays, which gives the constructor's defaults on a first run. Reading through
    // text accepts both the plain numbers and the widths saved as strings.
    auto number = [&](const QString &Name, auto Apply) {
        bool ok = false;
        const int value = store->value(Name).toString().trimmed().toInt(&ok);
        if (ok)
            Apply(value);
    };
    QRect geometry = this->geometry();
    number(QStringLiteral("Left"), [&](int V) { geometry.moveLeft(V); });
    number(QStringLiteral("Top"), [&](int V) { geometry.moveTop(V); });
    // Sizes under 100 are raised to it: a stored 40 becomes 100, so the window cannot come back
    // too small to handle.
    number(QStringLiteral("Width"), [&](int V) { geometry.setWidth(std::max(100, V)); });
    number(QStringLiteral("Height"), [&](int V) { geometry.setHeight(std::max(100, V)); });
    // A place kept from a larger screen still shows the window whole.
    move(MovedOnto(geometry, AvailableScreenArea(*this)).topLeft());
    resize(geometry.size());
    // Only the maximized and minimized bits are taken over. A window saved while maximized and
    // active has the value 2 + 8 = 10, and the mask reduces it to 2.
    number(QStringLiteral("WindowState"),
           [&](int V) { setWindowState(Qt::WindowStates(V) & (Qt::WindowMaximized | Qt::WindowMinimized)); });
    if (store->contains(QStringLiteral("chbExpand.Checked")))
        chbExpand->setChecked(store->value(QStringLiteral("chbExpand.Checked")).toBool());
    // A width of zero or less is ignored, as it would bring a column back invisible.
    for (int i = 0; i < 4; ++i)
        number(QString::fromLatin1(WidthNames[i]), [&](int V) {
            if (V > 0)
                Grid->setColumnWidth(i, V);
        });
}

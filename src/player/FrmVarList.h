// The variable inspector: a tool window for authors and instructors that
// shows the inner state of the current problem. "Variables" lists the
// variables, input fields and accounting tables (one variable's value can be
// overridden to try the problem with it), "Current Inputs" the correct
// answers and message conditions of the graded inputs on display and of the
// current step, "Meta Data" the problem's meta data, and "Arrays" the arrays,
// each of which opens a window of its own.
//
// The panel makes the window once, hands it every problem it loads and asks
// it to refresh after changes; closing the window frees it. Reading a value
// that fails shows the error's message in place of the value.
#pragma once

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <functional>

class Font;
class FontMetrics;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RichView;
class QTreeWidget;
class QTreeWidgetItem;
class TZynArray;
class TZynInputObject;
class TZynMessage;
class TZynNamedObject;
class TZynProblem;

// A string grid whose cells wrap their text (with an ellipsis where it does
// not fit) and whose rows grow to fit it. The horizontal header is the
// grid's one fixed row.
class TKivStringGrid : public QTableWidget {
    Q_OBJECT
    // The header and the rows, cells separated by tabs, rows by line breaks.
    Q_PROPERTY(QString text READ Text)

public:
    explicit TKivStringGrid(QWidget *Parent = nullptr);

    // The rows follow the column widths.
    bool AutoRowHeights = true;
    int DefaultRowHeight = 18;
    // The metrics the row heights are measured with (the screen's unless set).
    void SetMetrics(FontMetrics *Metrics) { FMetrics = Metrics; }

    // Every row as high as its tallest wrapped cell text (plus 4), at least
    // the default row height.
    void UpdateRowHeights();
    // The lines of Text wrapped into Width pixels: at blanks, and within a
    // word wider than the whole width; line breaks kept.
    static QStringList WrapLines(FontMetrics &Metrics, const Font &TextFont, const QString &Text, int Width);
    // The height of Text so wrapped.
    static int WrappedTextHeight(FontMetrics &Metrics, const Font &TextFont, const QString &Text, int Width);
    // A cell's text wrapped as the grid measures it.
    QStringList WrapText(const QString &Text, int Width) const;
    // The cell text (empty for an empty cell).
    QString Cell(int Col, int Row) const;
    void SetCell(int Col, int Row, const QString &Text);
    QString Text() const;

private:
    FontMetrics &Metrics() const;
    Font CellFont() const;
    FontMetrics *FMetrics = nullptr;
};

// The window of one array: its elements by 1-based index.
class TfrmArrayView : public QWidget {
    Q_OBJECT

public:
    explicit TfrmArrayView(QWidget *Owner);
    QTreeWidget *ListView1 = nullptr;
};

// Fills View with the elements of Array; an element that cannot be read
// shows the error's message.
void ShowArrayView(TfrmArrayView &View, TZynArray &Array);

// Writes the lines of the Current Inputs and Meta Data pages: one paragraph
// a line, in text style 0 (plain), 1 (bold) or 2 (underlined).
class TVarListWriter {
public:
    explicit TVarListWriter(RichView &View) : FView(View) {}
    void Title(const QString &Text);
    void SubTitle(const QString &Text);
    void Line(const QString &Text = QString());
    bool IsEmpty() const;

private:
    void Add(const QString &Text, int Style);
    RichView &FView;
    bool FStarted = false;
};

// The section of Current Inputs that one class of object writes; the first
// entry whose Matches takes the object writes it.
struct TVarListSection {
    std::function<bool(TZynNamedObject &)> Matches;
    std::function<void(TVarListWriter &, TZynNamedObject &)> Write;
};
// The sections by object class. Kinds that land later add their entries.
QList<TVarListSection> &VarListSections();
// The entry of class T.
template <class T> TVarListSection MakeVarListSection(std::function<void(TVarListWriter &, T &)> Write)
{
    return {[](TZynNamedObject &O) { return dynamic_cast<T *>(&O) != nullptr; },
            [Write](TVarListWriter &W, TZynNamedObject &O) { Write(W, dynamic_cast<T &>(O)); }};
}
// A message as the inspector lists it: its condition, ": ", the steps it shows.
QString VarListMessageLine(const TZynMessage &Message);
// "Conditional Messages" with a line per wrong message of the object, then
// the steps of its default wrong message when it shows any.
void WriteConditionalMessages(TVarListWriter &W, TZynInputObject &Object);
// The section of an input object whose solutions are evaluated values, one
// per line, followed by its conditional messages (the cursors share it).
void WriteSolutionValuesSection(TVarListWriter &W, TZynInputObject &Object, const QString &Title);
template <class T> void RegisterVarListSection(std::function<void(TVarListWriter &, T &)> Write)
{
    VarListSections().append(MakeVarListSection<T>(std::move(Write)));
}

class TFrmVarList : public QWidget {
    Q_OBJECT

public:
    // A hidden window owned by Owner; it restores its state and frees itself
    // when closed. Its state is saved when it goes.
    explicit TFrmVarList(QWidget *Owner);
    ~TFrmVarList() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *tsVariables = nullptr, *tsInputs = nullptr, *tsMeta = nullptr, *tsArrays = nullptr;
    QLabel *lblName = nullptr;
    QLineEdit *edtValue = nullptr;
    QPushButton *btnOverride = nullptr;
    QCheckBox *chbExpand = nullptr;
    TKivStringGrid *Grid = nullptr;
    RichView *memInputs = nullptr, *memMeta = nullptr;
    QTreeWidget *lvArrays = nullptr;

    // After a value was overridden.
    std::function<void()> OnOverride;
    // Tells the student why a value was refused.
    std::function<void(const QString &)> OnRefused;

    TZynProblem *Problem() const { return FProblem; }
    // Stores the problem (not owned; may be null) and refreshes at once when
    // the window is visible.
    void SetProblem(TZynProblem *Problem);
    void Refresh();
    void FillVariables();
    void FillArrays();
    void FillInputsAndMeta();
    // The row selected: the edit and the label show it; only a variable can
    // be overridden.
    void SelectRow(int Row);
    // The edit's text becomes the current row's variable's value.
    void Override();
    // Opens the window of the array item's array (none for another name).
    TfrmArrayView *OpenArrayView(QTreeWidgetItem *Item);

    void SaveState();
    void RestoreState();

protected:
    void showEvent(QShowEvent *Event) override;
    // Esc closes the window, wherever in it the keys are.
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TZynProblem *FProblem = nullptr;
};

// The drop-down of a fill-in in the problem text: a small bevelled box that
// shows the chosen choice (as text or as a typeset equation) with an arrow
// button, and a list that drops down over everything else. The list opens by
// mouse, F4, Alt+Down; the keys and the wheel move through the choices. The
// list never takes the keyboard: the box keeps the focus and steers it. A
// final wrong answer gets a red corner mark and a "You answered" hint.
#pragma once

#include "engine/ZynWrongMark.h"
#include "platform/Font.h"
#include "platform/RichWidgetControl.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class FontMetrics;
class QPainter;
class TKivEqDocument;
class TZynEqLabelField;
class TZynFillIn;
class TZynFillInControl;

// The list that drops down: one row per item, each as high as its content.
class TZynFillInListBox : public QWidget {
public:
    explicit TZynFillInListBox(TZynFillInControl *Control);

    // The box the list drops down from.
    TZynFillInControl *Control() const { return FControl; }

    // The highlighted item, -1 for none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Index);
    // The item at a point of the list, -1 below the last.
    int ItemAt(QPoint Point) const;
    // The top of an item's row.
    int ItemTop(int Index) const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    TZynFillInControl *FControl;
    int FItemIndex = -1;
};

// The arrow button: 15 pixels wide, a small triangle.
class TZynFillinArrowButton : public QAbstractButton {
public:
    explicit TZynFillinArrowButton(QWidget *Parent);
    static constexpr int ButtonWidth = 15;

protected:
    void paintEvent(QPaintEvent *Event) override;
};

class TZynFillInControl : public QWidget, public RichEmbeddedWidget, public TZynWrongMarkControl {
public:
    TZynFillInControl(TZynFillIn *FillIn, FontMetrics *Metrics);
    ~TZynFillInControl() override;

    enum TAlign : int { alLeft = 0, alRight = 1, alCenter = 2 };
    // The box's bevel and border around the label.
    static constexpr int BevelExtent = 1;
    static constexpr int BorderWidth = 2;
    // Space above and below a typeset choice in the list, so that stacked
    // fractions in rows one under the other stay apart. More below: a
    // typeset choice's glyphs may reach a pixel or two past its measured
    // height.
    static constexpr int FormulaRowSpaceAbove = 2;
    static constexpr int FormulaRowSpaceBelow = 4;
    // The red of the mark of a wrong final answer.
    static const QColor MarkColour;

    TZynFillIn *FillIn() const { return FFillIn; }
    TZynFillInListBox *List() const { return FList; }
    TZynEqLabelField *Label() const { return FLabel; }
    TZynFillinArrowButton *Arrow() const { return FArrow; }
    const QString Placeholder = QStringLiteral(" ");
    bool DroppedDown() const { return FDroppedDown; }
    int ShownIndex() const { return FShownIndex; }
    // Fired after a choice is taken from the list.
    std::function<void()> OnChange;
    // A key reached the box while it was closed; true when it was taken.
    std::function<bool(int Key)> OnKeyPress;

    // --- Settings ---------------------------------------------------------------
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Alignment() const { return FAlignment; }
    void SetAlignment(int Value);
    bool UseFormulas() const { return FUseFormulas; }
    void SetUseFormulas(bool Value);
    bool InterpretFunctions() const { return FInterpretFunctions; }
    void SetInterpretFunctions(bool Value);
    // The font of the box, the label and the items.
    const Font &ItemFont() const { return FFont; }
    void SetItemFont(const Font &Value);
    // The box colour and the colour of its bevel edges.
    void SetColours(const QColor &Colour, const QColor &Edge);
    QColor Colour() const { return FColour; }
    QColor EdgeColour() const { return FEdge; }
    // The SI comma settings the equations of the items follow.
    void SetSIComma(bool On, QChar Char, bool Decimal);

    // --- Items ------------------------------------------------------------------
    // Item 0 is the empty item (no choice); the others carry a choice index.
    void ClearItems();
    void AddItem(const QString &Text, int Choice);
    int ItemCount() const { return int(FItems.size()); }
    QString ItemText(int Index) const;
    // The choice an item carries, -1 for none.
    int ItemChoice(int Index) const;
    int IndexOfText(const QString &Text) const;
    // An item as the list shows it: a formula as plain text ("1/3").
    QString ItemShownText(int Index);

    // --- The shown choice --------------------------------------------------------
    QString GetDisplayText() const;
    void SetDisplayText(const QString &Text);
    void SelectIndex(int Index);
    // The label failed to read the shown text as an equation.
    bool ShowsError() const;

    // --- The list -----------------------------------------------------------------
    void DropDown();
    void CloseUp(bool Accept);
    void NextItem();
    void PreviousItem();
    void ApplyListSelection();
    // The list's size and screen place for dropping down from a control
    // whose client point (0, height - 2) is At on the screen.
    static QPoint ListPosition(QPoint At, int ControlHeight, int ListHeight, const QRect &Screen);

    // --- Measuring and drawing ----------------------------------------------------
    // The size of an item as the list draws it.
    QSize MeasureItem(int Index);
    void DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected);
    // How far the shown text reaches below its baseline, with the bevel;
    // nothing when it cannot be measured.
    std::optional<int> GetDescent() const;
    std::optional<int> baselineDescent() const override { return GetDescent(); }
    // The box keeps the answer field's room from the letters beside it.
    int sideGap() const override;
    // The choice the box shows (empty for none).
    std::optional<QString> shownText() const override;
    // Takes the size of the widest item and of the label's content.
    void AdjustToContent();
    QSize sizeHint() const override;

    // --- The hint -------------------------------------------------------------------
    // Where the hint stands: the client point (5, height + 5) on the screen.
    QPoint HintPosition() const;
    // Whether the hint has something to show: the choice was finished wrong,
    // outside a socratic exercise.
    bool ShowsHint() const;
    // Shows what was chosen below the box, as on mouse entry (the keys ask
    // for it too).
    void ShowHint();
    bool HasWrongMark() const override;
    void HideWrongMark() override;

protected:
    void ShowOneWrongMark() override { ShowHint(); }
    bool event(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TZynFillInListBox;
    struct Item {
        QString Text;
        int Choice = -1;
    };
    bool Finished() const;
    bool Checking() const;
    void PlaceLabel();
    void ShowLabelText(const QString &Text);
    TKivEqDocument &MeasureDoc();
    FontMetrics &Metrics() const;
    int ListHeight();
    int ListWidth();

    TZynFillIn *FFillIn;
    FontMetrics *FMetrics;
    TZynFillInListBox *FList;
    TZynEqLabelField *FLabel;
    TZynFillinArrowButton *FArrow;
    std::vector<Item> FItems;
    bool FDroppedDown = false;
    int FShownIndex = -1;
    std::unique_ptr<TKivEqDocument> FMeasureDoc;
    int FMargin = 0;
    int FAlignment = alLeft;
    bool FUseFormulas = false;
    bool FInterpretFunctions = false;
    Font FFont;
    QColor FColour = Qt::white;
    QColor FEdge = Qt::gray;
    bool FSIComma = false;
    QChar FSICommaChar = QLatin1Char(' ');
    bool FSICommaDecimal = false;
};

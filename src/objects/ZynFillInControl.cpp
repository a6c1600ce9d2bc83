/*
 * Draws and runs the drop-down box of a fill-in: a label with the chosen item, an arrow button and
 * a floating list whose rows the box measures and paints. Each item pairs a text with a choice
 * index; FShownIndex is the item in the box, while the list keeps a highlight of its own. Mouse,
 * wheel and keys move the highlight, and ApplyListSelection turns it into the shown item and runs
 * OnChange. SelectIndex by itself changes the display without telling the fill-in. MeasureItem
 * gives the row heights for sizing, hit testing and painting alike, so the three agree.
 */
#include "objects/ZynFillInControl.h"

#include "engine/ZynFloatingWindow.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqShownText.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFillIn.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/FontMetrics.h"
#include "platform/PanelWidget.h"
#include "platform/ScreenPlacement.h"
#include "utils/Error.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>

const QColor TZynFillInControl::MarkColour(TZynEqEditorField::MarkRed, TZynEqEditorField::MarkGreen,
                                           TZynEqEditorField::MarkBlue);

namespace {

// The space between the outer edge of the box and its contents, the same on all four sides. List
// rows use it too, so that their text lines up with the text in the box.
constexpr int Inset = TZynFillInControl::BevelExtent + TZynFillInControl::BorderWidth;

} // namespace

// --- TZynFillInListBox --------------------------------------------------------------

TZynFillInListBox::TZynFillInListBox(TZynFillInControl *Control)
    : QWidget(nullptr, FloatingWindowFlags(Qt::ToolTip)), FControl(Control)
{
    // Shown without taking activation; the box keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The box closes the list when it loses the focus, so the list must not take the focus itself.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would come only while a button is held, and the highlight
    // would not follow the pointer.
    setMouseTracking(true);
    FillBackground(*this, Qt::white);
}

void TZynFillInListBox::SetItemIndex(int Index)
{
    // An index that fits no item becomes -1, no highlight. The shown choice does not change here;
    // that is left to ApplyListSelection.
    FItemIndex = Index >= 0 && Index < FControl->ItemCount() ? Index : -1;
    update();
}

int TZynFillInListBox::ItemTop(int Index) const
{
    // Starts at 1, below the border line. With rows 20 and 24 high, item 1 begins at 21 and item 2
    // at 45. ItemAt and paintEvent add up the same heights and have to change together with this.
    int top = 1;
    for (int i = 0; i < Index && i < FControl->ItemCount(); ++i)
        top += FControl->MeasureItem(i).height();
    return top;
}

int TZynFillInListBox::ItemAt(QPoint Point) const
{
    int top = 1;
    for (int i = 0; i < FControl->ItemCount(); ++i) {
        const int height = FControl->MeasureItem(i).height();
        // The top of a row belongs to it and its bottom to the next. With rows 20 and 24 high, y
        // from 1 to 20 is item 0, 21 to 44 is item 1, and 0 or 45 gives -1. The x position plays
        // no part.
        if (Point.y() >= top && Point.y() < top + height)
            return i;
        top += height;
    }
    return -1;
}

void TZynFillInListBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both are
    // reduced to keep the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    int top = 1;
    for (int i = 0; i < FControl->ItemCount(); ++i) {
        const int height = FControl->MeasureItem(i).height();
        FControl->DrawItem(painter, i, QRect(1, top, width() - 2, height), i == FItemIndex);
        top += height;
    }
}

void TZynFillInListBox::mouseMoveEvent(QMouseEvent *Event)
{
    const int at = ItemAt(Event->position().toPoint());
    // Off the rows the last highlight stays, and moving within one row does not repaint the list.
    if (at >= 0 && at != FItemIndex)
        SetItemIndex(at);
}

void TZynFillInListBox::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const int at = ItemAt(Event->position().toPoint());
    if (at >= 0)
        SetItemIndex(at);
    // Below the last item nothing is highlighted anew: the shown choice stays.
    FControl->CloseUp(at >= 0);
}

// --- TZynFillinArrowButton ------------------------------------------------------------

TZynFillinArrowButton::TZynFillinArrowButton(QWidget *Parent) : QAbstractButton(Parent)
{
    // The focus stays with the box, whose focusOutEvent would otherwise close the list as the
    // arrow is pressed.
    setFocusPolicy(Qt::NoFocus);
}

void TZynFillinArrowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // The 10 x 6 glyph, centred: a triangle through (2, 2), (8, 2), (5, 5).
    const QPoint at((width() - 10) / 2, (height() - 6) / 2);
    const QPoint corners[3] = {at + QPoint(2, 2), at + QPoint(8, 2), at + QPoint(5, 5)};
    const QColor ink = palette().color(QPalette::ButtonText);
    painter.setPen(ink);
    painter.setBrush(ink);
    painter.drawPolygon(corners, 3);
}

// --- TZynFillInControl ------------------------------------------------------------------

TZynFillInControl::TZynFillInControl(TZynFillIn *FillIn, FontMetrics *Metrics)
    : FFillIn(FillIn), FMetrics(Metrics), FFont(QStringLiteral("Times New Roman"), 12)
{
    setFocusPolicy(Qt::StrongFocus);
    // The list is a window of its own and gets no parent, so the box has to delete it; the label
    // and the arrow are children and go with the box.
    FList = new TZynFillInListBox(this);
    FLabel = new TZynEqLabelField(this);
    // The label is set from the fields here because the setters return early when a value does not
    // change. Without this, a first SetUseFormulas with the initial value would leave the label in
    // its own default mode.
    FLabel->SetTextMode(!FUseFormulas);
    FLabel->EqDocument().SetInterpretFunctions(FInterpretFunctions);
    FLabel->SetAlignment(taLeftJustify);
    FLabel->SetVAlignment(taTop);
    FLabel->SetIncludeLeading(true);
    FLabel->SetTransparent(false);
    // PlaceLabel decides the label's size from the box, so the label must not resize itself.
    FLabel->SetAutoSize(false);
    if (FMetrics)
        FLabel->SetFontMetricsSource(FMetrics);
    // Mouse input goes to the box.
    FLabel->setEnabled(false);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FArrow = new TZynFillinArrowButton(this);
    // The arrow opens and closes the list as the box does.
    connect(FArrow, &QAbstractButton::pressed, this, [this] {
        // The arrow is a child widget and takes its own presses, so mousePressEvent of the box
        // does not see them. A finished fill-in no longer opens its list.
        if (FDroppedDown)
            CloseUp(false);
        else if (!Finished())
            DropDown();
    });
    ShowLabelText(Placeholder);
    resize(40, 20);
}

TZynFillInControl::~TZynFillInControl()
{
    // The filter is on the application while the list is open. It is taken off here in case the
    // box goes away before CloseUp has run.
    if (qApp)
        qApp->removeEventFilter(this);
    delete FList;
}

FontMetrics &TZynFillInControl::Metrics() const
{
    // Without a metrics source of its own the box measures with the metrics of the screen.
    return FMetrics ? *FMetrics : screenFontMetrics();
}

// True only when there is a fill-in, so code that has tested this can use FFillIn without a test
// of its own.
bool TZynFillInControl::Finished() const
{
    return FFillIn && FFillIn->IsFinished();
}

bool TZynFillInControl::Checking() const
{
    return FFillIn && FFillIn->Problem() && FFillIn->Problem()->Checking;
}

void TZynFillInControl::SetMargin(int Value)
{
    if (Value == FMargin)
        return;
    FMargin = Value;
    // The box keeps its size, so no resize event would move the label. The width follows the new
    // margin at the next AdjustToContent.
    PlaceLabel();
}

void TZynFillInControl::SetAlignment(int Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    // The number is cast straight to the label's alignment type, so it is first held to 0 to 2: a
    // 5 becomes 2 and a -1 becomes 0.
    FLabel->SetAlignment(TKivHAlignment(std::clamp(Value, 0, 2)));
}

void TZynFillInControl::SetUseFormulas(bool Value)
{
    if (Value == FUseFormulas)
        return;
    FUseFormulas = Value;
    FLabel->SetTextMode(!Value);
}

void TZynFillInControl::SetInterpretFunctions(bool Value)
{
    if (Value == FInterpretFunctions)
        return;
    FInterpretFunctions = Value;
    FLabel->EqDocument().SetInterpretFunctions(Value);
    // The measuring document may not exist yet; MeasureDoc gives it the current value when it
    // creates it.
    if (FMeasureDoc)
        FMeasureDoc->SetInterpretFunctions(Value);
}

void TZynFillInControl::SetItemFont(const Font &Value)
{
    // The rows of the list are measured and drawn with FFont and the shown choice with the label's
    // font, so both must get the same value.
    FFont = Value;
    FLabel->SetEqFont(Value);
    setFont(toQFont(Value));
}

void TZynFillInControl::SetColours(const QColor &Colour, const QColor &Edge)
{
    FColour = Colour;
    FEdge = Edge;
    // The label paints its own background over the middle of the box, so it needs the new colour
    // as well as the box.
    QPalette palette = FLabel->palette();
    palette.setColor(QPalette::Window, Colour);
    FLabel->setPalette(palette);
    FLabel->SetColor(fromQColor(Colour));
    update();
}

void TZynFillInControl::SetSIComma(bool On, QChar Char, bool Decimal)
{
    // These are only stored here; DrawItem gives them to the document when it draws a formula row.
    FSIComma = On;
    FSICommaChar = Char;
    FSICommaDecimal = Decimal;
}

// --- Items -----------------------------------------------------------------------------------

void TZynFillInControl::ClearItems()
{
    // FShownIndex and the label keep their old state, so whoever refills the items has to select
    // one again, as the fill-in does at the end of its update.
    FItems.clear();
    FList->SetItemIndex(-1);
}

void TZynFillInControl::AddItem(const QString &Text, int Choice)
{
    // Items keep the sequence in which they are added. A Choice of -1 marks an item that stands
    // for no answer.
    FItems.push_back({Text, Choice});
}

QString TZynFillInControl::ItemText(int Index) const
{
    // An index outside the items gives the same empty text as the blank item, so callers can pass
    // -1 for nothing.
    return Index >= 0 && Index < ItemCount() ? FItems[std::size_t(Index)].Text : QString();
}

int TZynFillInControl::ItemChoice(int Index) const
{
    // -1 means either that there is no such item or that it is the blank one; both count as no
    // answer.
    return Index >= 0 && Index < ItemCount() ? FItems[std::size_t(Index)].Choice : -1;
}

int TZynFillInControl::IndexOfText(const QString &Text) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (FItems[std::size_t(i)].Text == Text)
            return i;
    return -1;
}

// --- The shown choice -----------------------------------------------------------------------

void TZynFillInControl::ShowLabelText(const QString &Text)
{
    try {
        FLabel->SetText(Text);
    } catch (const TarnwellError &e) {
        // The label shows its error text; the message is its hint.
        FLabel->SetErrorText(QStringLiteral("!ERROR"));
        FLabel->setToolTip(e.message());
    }
}

bool TZynFillInControl::ShowsError() const
{
    return FLabel->EqError();
}

QString TZynFillInControl::GetDisplayText() const
{
    return FLabel->GetText();
}

void TZynFillInControl::SetDisplayText(const QString &Text)
{
    if (Text == GetDisplayText())
        return;
    ShowLabelText(Text);
    SelectIndex(IndexOfText(Text));
    FList->SetItemIndex(FShownIndex);
    AdjustToContent();
    update();
}

// Shows an item and fits the box to it; an index outside the items shows the placeholder and the
// arrow. Asking for the index already held does nothing, even when the text of that item has
// changed since. OnChange is not run.
void TZynFillInControl::SelectIndex(int Index)
{
    if (Index == FShownIndex)
        return;
    FShownIndex = Index >= 0 && Index < ItemCount() ? Index : -1;
    if (FShownIndex < 0) {
        ShowLabelText(Placeholder);
        FArrow->setVisible(true);
    } else {
        ShowLabelText(ItemText(FShownIndex));
        // The arrow only stands in for a shown choice that shows nothing.
        FArrow->setVisible(FLabel->GetText().isEmpty() && !FLabel->EqError());
    }
    AdjustToContent();
    update();
}

// --- The list -------------------------------------------------------------------------------

int TZynFillInControl::ListHeight()
{
    // The 2 is the border line above and below the rows: rows of 20 and 24 make a list 46 high.
    int height = 2;
    for (int i = 0; i < ItemCount(); ++i)
        height += MeasureItem(i).height();
    return height;
}

int TZynFillInControl::ListWidth()
{
    // Each row as wide as its choice, with the inset it is drawn at on
    // both sides and the list's border.
    const int inset = Inset + FMargin - 1;
    int widest = 0;
    for (int i = 0; i < ItemCount(); ++i)
        widest = std::max(widest, MeasureItem(i).width());
    // With the widest item at 50 and an inset of 5 the list is 62 wide: 50, twice 5, and 2 for the
    // border lines.
    return widest + 2 * inset + 2;
}

// Puts the list below the box, or above it when it would pass the bottom of the screen. At lies 2
// above the lower edge of the box. For a box 20 high with its top at 500, At is 518; a list 100
// high would reach 618 on a screen of 600, so it moves up by 118 to 400 and ends at 500, where the
// box begins.
QPoint TZynFillInControl::ListPosition(QPoint At, int ControlHeight, int ListHeight, const QRect &Screen)
{
    QPoint at = At;
    // QRect::bottom() is the last row inside, so the 1 makes it the first row outside. A list that
    // just fits stays below the box.
    if (Screen.bottom() + 1 < at.y() + ListHeight)
        at.ry() -= ControlHeight + ListHeight - 2;
    return at;
}

void TZynFillInControl::DropDown()
{
    // A second request closes the list again, so F4 or the arrow works as a switch.
    if (FDroppedDown) {
        CloseUp(false);
        return;
    }
    // The list itself takes no focus, so the box must have it for the keys to arrive.
    setFocus(Qt::MouseFocusReason);
    FDroppedDown = true;
    int height = ListHeight();
    // 4 or less means that there are no rows of any real height; the list then opens one text line
    // high instead of as a bare border.
    if (height <= 4)
        height = Metrics().TextExtent(FFont, QStringLiteral("Wq")).height() + 2;
    QRect available = AvailableScreenArea(*this);
    // With no known screen a very large area stands in, so that the list is not moved above the
    // box for want of room.
    if (available.isEmpty())
        available = QRect(0, 0, 1 << 20, 1 << 20);
    const QPoint at = ListPosition(mapToGlobal(QPoint(0, this->height() - 2)), this->height(), height, available);
    // The list is at least as wide as the box, and wider when a choice needs it.
    FList->setGeometry(QRect(at, QSize(std::max(width(), ListWidth()), height)));
    FList->show();
    FList->SetItemIndex(IndexOfText(GetDisplayText()));
    // A press anywhere else closes the list (the box hears it first).
    qApp->installEventFilter(this);
}

// Closes the list and, if Accept is set, takes the highlighted item; otherwise the shown choice
// stays.
void TZynFillInControl::CloseUp(bool Accept)
{
    // Focus loss, the fill-in's ClosePopups and others call this without knowing whether the list
    // is open. Leaving here keeps them from pulling the keyboard focus to this box.
    if (!FDroppedDown)
        return;
    setFocus(Qt::MouseFocusReason);
    if (qApp)
        qApp->removeEventFilter(this);
    FList->hide();
    // Cleared before the selection is applied, so OnChange runs with the list already closed.
    FDroppedDown = false;
    if (Accept)
        ApplyListSelection();
}

void TZynFillInControl::ApplyListSelection()
{
    const int index = FList->ItemIndex();
    // Nothing highlighted (the pointer left the list): the shown choice stays.
    if (index < 0)
        return;
    // An item with an empty text, such as the blank one at the top, means no answer: the highlight
    // and the shown item both go back to none and the placeholder appears.
    if (!ItemText(index).isEmpty()) {
        SelectIndex(index);
    } else {
        FList->SetItemIndex(-1);
        SelectIndex(-1);
    }
    // Runs even when the item taken is the one already shown.
    if (OnChange)
        OnChange();
}

// With the list open only the highlight moves, and the choice waits for Enter or a click. With it
// closed the next item is taken at once. It stops at the last item and does not start over.
void TZynFillInControl::NextItem()
{
    // Nothing highlighted stands on the empty item: the next is the first choice.
    const int from = std::max(0, FList->ItemIndex());
    if (from < ItemCount() - 1) {
        FList->SetItemIndex(from + 1);
        if (!FDroppedDown)
            ApplyListSelection();
    }
}

void TZynFillInControl::PreviousItem()
{
    // Stops at the blank item. Going up from item 1 with the list closed therefore clears the
    // answer.
    if (FList->ItemIndex() > 0) {
        FList->SetItemIndex(FList->ItemIndex() - 1);
        if (!FDroppedDown)
            ApplyListSelection();
    }
}

// --- Measuring and drawing -------------------------------------------------------------------

TKivEqDocument &TZynFillInControl::MeasureDoc()
{
    // One document is made on first use and shared by measuring, drawing and ItemShownText. What
    // it holds is gone with the next use, so each of them clears it and sets its own text.
    if (!FMeasureDoc) {
        FMeasureDoc = std::make_unique<TKivEqDocument>();
        FMeasureDoc->SetInterpretFunctions(FInterpretFunctions);
        FMeasureDoc->SetContainer(this);
        if (FMetrics)
            FMeasureDoc->SetFontMetricsSource(FMetrics);
    }
    // DrawItem may have left the font in the highlight colour, so the plain item font is put back
    // at each call.
    FMeasureDoc->SetFont(FFont);
    return *FMeasureDoc;
}

QSize TZynFillInControl::MeasureItem(int Index)
{
    const QString text = ItemText(Index);
    // The empty item (no answer) keeps the height of a line of text in
    // formula mode too, so that it can be seen and clicked.
    if (FUseFormulas && !text.isEmpty()) {
        TKivEqDocument &doc = MeasureDoc();
        try {
            doc.Clear();
            doc.SetText(text);
            // The height is that of the formula plus the leading and the space above and below it.
            // DrawItem shifts the formula down by the leading and the space above; both places
            // must change together, or the formula no longer fits its row.
            return QSize(doc.GetWidth(), doc.GetHeight() + Metrics().Metrics(FFont).InternalLeading
                                                  + FormulaRowSpaceAbove + FormulaRowSpaceBelow);
        } catch (const TarnwellError &) {
            // Measures the text that DrawItem shows in place of a formula it cannot read.
            return Metrics().TextExtent(FFont, QStringLiteral("!ERROR"));
        }
    }
    // A space stands in for an empty text, so that the row gets the height of a line.
    return Metrics().TextExtent(FFont, text.isEmpty() ? QStringLiteral(" ") : text);
}

void TZynFillInControl::DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected)
{
    // A row draws within its own rectangle: nothing of a tall formula
    // reaches into the next row or over the list's border.
    Painter.save();
    // The guard restores the painter on each way out, including the early return for plain text.
    const auto restore = qScopeGuard([&Painter] { Painter.restore(); });
    Painter.setClipRect(Rect, Qt::IntersectClip);
    Painter.fillRect(Rect, Selected ? palette().color(QPalette::Highlight) : QColor(Qt::white));
    Font font = FFont;
    // The text colour travels in the font, so the highlighted row uses a changed copy and FFont
    // keeps its own colour.
    if (Selected)
        font.Color = fromQColor(palette().color(QPalette::HighlightedText));
    Canvas canvas(Painter, Metrics());
    canvas.SetFont(font);
    const QString text = ItemText(Index);
    QString plain = text;
    QSize size;
    bool formula = false;
    if (FUseFormulas && !text.isEmpty()) {
        TKivEqDocument &doc = MeasureDoc();
        doc.SetFont(font);
        doc.SetSIComma(FSIComma);
        doc.SetSICommaChar(FSICommaChar);
        doc.SetSICommaDecimal(FSICommaDecimal);
        // A formula that cannot be read leaves formula false, and the row then goes the way of
        // plain text with "!ERROR" as its text.
        try {
            doc.Clear();
            doc.SetText(text);
            size = QSize(doc.GetWidth(), doc.GetHeight());
            formula = true;
        } catch (const TarnwellError &) {
            plain = QStringLiteral("!ERROR");
        }
    }
    if (!formula)
        size = Metrics().TextExtent(font, plain);
    // The row begins one pixel in, past the list's border; taking 1 off the inset puts the text as
    // far from the list's edge as the label is from the edge of the box.
    const int inset = Inset + FMargin - 1;
    // Left is the default. For a row from 1 to 100 with an inset of 5 and a text 30 wide, left
    // alignment starts at 6, right at 66 and centred at 36.
    int x = Rect.left() + inset;
    if (FAlignment == alRight)
        x = Rect.right() + 1 - inset - size.width();
    else if (FAlignment == alCenter)
        x = Rect.left() + (Rect.width() - size.width()) / 2;
    const int y = Rect.top();
    if (!formula) {
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(x, y, plain);
        return;
    }
    // The document paints from the origin, so the origin is moved to the row. The shift down is
    // the leading and the space above that MeasureItem counted in.
    const CanvasOriginMove move(canvas, x, y + FormulaRowSpaceAbove + Metrics().Metrics(font).InternalLeading);
    canvas.SetBrushStyle(BrushStyle::Clear);
    MeasureDoc().Paint(canvas);
}

int TZynFillInControl::sideGap() const
{
    return TZynEqEditorField::BoxSideGap;
}

std::optional<int> TZynFillInControl::GetDescent() const
{
    try {
        // How far the text reaches below its baseline, with the bevel and border under it added,
        // so the result runs to the lower edge of the box. A formula that cannot be measured gives
        // no value.
        const int descent = FUseFormulas ? FLabel->EqDocument().GetDescent() : Metrics().Metrics(FFont).Descent;
        return descent + BevelExtent + BorderWidth;
    } catch (const TarnwellError &) {
        return std::nullopt;
    }
}

void TZynFillInControl::AdjustToContent()
{
    // The width comes from the widest item and not from the shown one, so picking another choice
    // does not change it. The placeholder and the arrow set the least width. With a margin of 2
    // and a widest item of 50, the inside is at least 54 wide. The height follows the label and
    // can change with the choice.
    int width = std::max(Metrics().TextWidth(FFont, Placeholder), TZynFillinArrowButton::ButtonWidth);
    for (int i = 0; i < ItemCount(); ++i)
        width = std::max(width, 2 * FMargin + MeasureItem(i).width());
    const int height = FLabel->GetContentSize().height();
    resize(width + 2 * Inset, height + 2 * Inset);
}

QSize TZynFillInControl::sizeHint() const
{
    // The box sizes itself in AdjustToContent, so the size it has is the one it asks for.
    return size();
}

void TZynFillInControl::PlaceLabel()
{
    const QRect inner = rect().adjusted(Inset, Inset, -Inset, -Inset);
    FLabel->setGeometry(inner.adjusted(FMargin, 0, -FMargin, 0));
    // The arrow lies at the right end, one pixel inside the edge, over the label's area. The
    // height is held at 0 or more for a box lower than its two edge lines.
    FArrow->setGeometry(width() - TZynFillinArrowButton::ButtonWidth - 1, 1, TZynFillinArrowButton::ButtonWidth,
                        std::max(0, height() - 2));
}

void TZynFillInControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceLabel();
}

void TZynFillInControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FColour);
    // A lowered outer edge one pixel wide in the edge colour.
    painter.setPen(FEdge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Finished() comes first because it also makes sure that there is a fill-in to ask.
    if (Finished() && !FFillIn->IsCorrect()) {
        painter.setPen(MarkColour);
        painter.setBrush(MarkColour);
        // A small triangle in the top right corner, just inside the edge: in a box 60 wide its
        // corners are (58, 1), (54, 1) and (58, 5).
        const QPoint corners[3] = {QPoint(width() - 2, 1), QPoint(width() - 6, 1), QPoint(width() - 2, 5)};
        painter.drawPolygon(corners, 3);
    }
}

// --- Input ------------------------------------------------------------------------------------

void TZynFillInControl::mousePressEvent(QMouseEvent *Event)
{
    // Taken here: passed on to the text around, it would close the list.
    Event->accept();
    if (FDroppedDown)
        CloseUp(false);
    else if (!Finished())
        DropDown();
}

void TZynFillInControl::wheelEvent(QWheelEvent *Event)
{
    if (Finished()) {
        // An ignored wheel event goes on to the parent, so the page can still scroll over a
        // finished answer.
        Event->ignore();
        return;
    }
    // A turn towards the student moves down the list.
    if (Event->angleDelta().y() < 0)
        NextItem();
    else
        PreviousItem();
    Event->accept();
}

bool TZynFillInControl::event(QEvent *Event)
{
    // While the list is open, Enter and Esc close it here: the form's
    // Enter (the check of the answers) does not take them first.
    if (Event->type() == QEvent::ShortcutOverride && FDroppedDown) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Accepting the override makes Qt send the key to this box as an ordinary key press
            // instead of running a shortcut. keyPressEvent then closes the list.
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TZynFillInControl::keyPressEvent(QKeyEvent *Event)
{
    // While the answers are being checked every key waits.
    if (Checking()) {
        Event->accept();
        return;
    }
    const int key = Event->key();
    // With the list open each key ends here, including those that do nothing, so typing does not
    // reach the page behind it. Enter takes the highlighted item and Esc leaves the old one.
    if (FDroppedDown) {
        if (key == Qt::Key_Escape || key == Qt::Key_Cancel)
            CloseUp(false);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CloseUp(true);
        else if (key == Qt::Key_Up)
            PreviousItem();
        else if (key == Qt::Key_Down)
            NextItem();
        Event->accept();
        return;
    }
    // A finished answer shows what was recorded: the keys that would choose
    // another or open the list pass on to the page, as the wheel does.
    if (Finished() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F4)) {
        QWidget::keyPressEvent(Event);
        return;
    }
    // Tested before the plain Down key, which would otherwise take Alt+Down as a step to the next
    // item.
    if (key == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier)) {
        DropDown();
    } else if (key == Qt::Key_Up) {
        PreviousItem();
    } else if (key == Qt::Key_Down) {
        NextItem();
    } else if (key == Qt::Key_F4) {
        DropDown();
    } else if (OnKeyPress && OnKeyPress(key)) {
        // taken by the fill-in
    } else {
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TZynFillInControl::focusOutEvent(QFocusEvent *Event)
{
    QWidget::focusOutEvent(Event);
    CloseUp(false);
}

bool TZynFillInControl::eventFilter(QObject *Watched, QEvent *Event)
{
    // Our form of the cancel-mode notification: a press outside the box and
    // its list closes the list without taking anything.
    if (FDroppedDown && Event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(Watched);
        // The label and the arrow are children of the box, and presses on them are left alone. If
        // the filter closed the list on a press of the arrow, the arrow's own handler would find
        // it closed and open it again.
        if (widget && widget != this && widget != FList && !FList->isAncestorOf(widget) && !isAncestorOf(widget))
            CloseUp(false);
    }
    // The press is not held back, so it still reaches the widget it was meant for.
    return QWidget::eventFilter(Watched, Event);
}

QPoint TZynFillInControl::HintPosition() const
{
    return mapToGlobal(QPoint(5, height() + 5));
}

// The hint is for a finished wrong answer outside socratic problems. There the box shows the
// correct choice, and the hint is where the student can still see their own.
bool TZynFillInControl::ShowsHint() const
{
    if (!Finished() || FFillIn->IsCorrect())
        return false;
    const TZynProblem *problem = FFillIn->Problem();
    return !(problem && problem->ProblemType == zynSocraticEx);
}

void TZynFillInControl::enterEvent(QEnterEvent *Event)
{
    QWidget::enterEvent(Event);
    ShowHint();
}

void TZynFillInControl::ShowHint()
{
    if (!ShowsHint())
        return;
    TfrmResponseHint *hint = FFillIn->GetResponseHint();
    // Taken from the fill-in's recorded selection, since the box itself may show the correct
    // choice by now.
    QString response = FillInValueText(FFillIn->GetResponse());
    if (!FUseFormulas)
        response.replace(QLatin1Char('-'), QStringLiteral("&hyphen;"));
    hint->SetResponse(response);
    hint->move(HintPosition());
    hint->show();
}

void TZynFillInControl::leaveEvent(QEvent *Event)
{
    QWidget::leaveEvent(Event);
    // GetResponseHint creates the hint when there is none, so the test keeps the pointer leaving
    // an unfinished box from making one.
    if (FFillIn && Finished())
        FFillIn->GetResponseHint()->hide();
}

bool TZynFillInControl::HasWrongMark() const
{
    return isVisible() && ShowsHint();
}

void TZynFillInControl::HideWrongMark()
{
    if (FFillIn)
        FFillIn->GetResponseHint()->hide();
}

std::optional<QString> TZynFillInControl::shownText() const
{
    // The placeholder stands for no answer and is reported as an empty text, not as a missing
    // value.
    if (GetDisplayText() == Placeholder)
        return QString();
    return FLabel->shownText();
}

// The text of an item as the student reads it in the list. Plain text comes back as it is; a
// formula is set in the shared document and read from there, and one that fails gives the same
// "!ERROR" as its row.
QString TZynFillInControl::ItemShownText(int Index)
{
    const QString text = ItemText(Index);
    if (!FUseFormulas || text.isEmpty())
        return text;
    TKivEqDocument &doc = MeasureDoc();
    try {
        doc.Clear();
        doc.SetText(text);
        return EqShownText(doc);
    } catch (const TarnwellError &) {
        return QStringLiteral("!ERROR");
    }
}

/*
 * Measures, places and paints a text anchored at one graph point, either as plain text or as an
 * equation from a formula renderer, and edits it in a line edit laid over the graph. Measuring
 * comes first: it settles whether the equation or plain text is shown, the size then gives the
 * text rectangle and the stored frame, and painting follows from both. An equation that cannot be
 * measured turns into "!ERROR-" text. Labels add a leader line, which reads the stored frame and
 * so must follow the drawing of the text, and a name popup whose choice replaces the text.
 */
#include "graphframe/GraphTextObject.h"

#include "graphframe/GraphObjectGeometry.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Error.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>
#include <cmath>

namespace {

// Puts red in the low byte and blue in the third, and drops alpha: red 0x12, green 0x34, blue 0x56
// give 0x563412.
TColor toColor(TColor32 C)
{
    return TColor(RedComponent(C) | (GreenComponent(C) << 8) | (BlueComponent(C) << 16));
}

// The graph's own renderer goes before the default one. MeasureText and TLabelNameItem test the
// result for null before they use it.
TKivFormulaRenderer *rendererOf(const TKivCustomGraph *Graph)
{
    if (Graph && Graph->FormulaRenderer)
        return Graph->FormulaRenderer;
    return DefaultFormulaRenderer();
}

// Without a graph the comma settings keep the defaults of TKivFormulaSpec.
TKivFormulaSpec formulaSpec(const TKivCustomGraph *Graph, const QString &Markup, const Font &TextFont)
{
    TKivFormulaSpec spec{Markup, TextFont};
    if (Graph) {
        spec.SIComma = Graph->SIComma;
        spec.SICommaChar = Graph->SICommaChar;
        spec.SICommaDecimal = Graph->SICommaDecimal;
    }
    return spec;
}

QString errorText(const QString &Text)
{
    return QStringLiteral("!ERROR-") + Text;
}

// One name of a label's popup drawn as an equation ("!ERROR-" and the name
// as plain text when it does not parse).
class TLabelNameItem : public QWidget {
public:
    TLabelNameItem(QWidgetAction *Action, TKivFormulaRenderer *Renderer, TKivFormulaSpec Spec)
        : FAction(Action), FRenderer(Renderer), FSpec(std::move(Spec))
    {
        setMouseTracking(true);
        // The equation is measured once, here. A failure fills FShown, and from then on paintEvent
        // draws plain text instead of calling the renderer.
        try {
            if (!FRenderer)
                throw TarnwellError(QStringLiteral("No formula renderer"));
            FSize = FRenderer->Measure(FSpec);
        } catch (const std::exception &) {
            FShown = errorText(FSpec.Markup);
            FSize = QFontMetrics(toQFont(FSpec.TextFont)).size(Qt::TextSingleLine, FShown);
        }
    }
    // Leaves 2 pixels on each side, to match the (2, 2) offset used in paintEvent: a 30 by 12
    // equation asks for 34 by 16.
    QSize sizeHint() const override { return FSize + QSize(4, 4); }
    // The plain text shown in place of an equation that does not parse.
    const QString &Shown() const { return FShown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool active = underMouse();
        painter.fillRect(rect(), palette().color(active ? QPalette::Highlight : QPalette::Window));
        Canvas canvas(painter);
        Font f = FSpec.TextFont;
        f.Color = active ? clHighlightText : clMenuText;
        canvas.SetFont(f);
        canvas.SetPen(Pen{f.Color});
        canvas.SetBrushStyle(BrushStyle::Clear);
        if (!FShown.isEmpty()) {
            canvas.TextOutW(2, 2, FShown);
            return;
        }
        // An exception must not leave a Qt event handler, so a failed paint just leaves the
        // highlighted or plain background.
        try {
            FRenderer->Paint(FSpec, canvas, QPoint(2, 2));
        } catch (const std::exception &) {
        }
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    // The widget covers its menu entry and takes the mouse itself, so it has to trigger the
    // action. A press that is dragged off and released outside chooses nothing.
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            FAction->trigger();
    }

private:
    QWidgetAction *FAction;
    TKivFormulaRenderer *FRenderer;
    TKivFormulaSpec FSpec;
    QSize FSize;
    QString FShown;
};

// The in-place editor: Enter ends the edit and goes no further (the graph
// would take it for its own Enter); Esc ends it with the text it opened
// with, and goes no further either: it closes this box, not the window
// around the graph.
class TTextEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The text as the edit began.
    QString Opened;

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
            Event->accept();
            // The old text goes back before the signal, because the slot on editingFinished reads
            // the box to get the new text.
            setText(Opened);
            Q_EMIT editingFinished();
            return;
        }
        // The base class emits editingFinished on Enter, which can end the edit during this call.
        // The box is still there afterwards because EndEdit only uses deleteLater.
        QLineEdit::keyPressEvent(Event);
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            Event->accept();
    }
};

} // namespace

// ---- Text

TGraphTextObject::TGraphTextObject()
{
    HasLineStyle = false;
    // The selection tool also reads this flag: with it set, the highlight of a selected text may
    // reach outside the plot area.
    SetNoClip(true);
}

// The frame rectangle starts empty and is filled by the next CalcTextRect.
TGraphTextObject::TGraphTextObject(const TGraphTextObject &Other)
    : TAbstractGraphObject(Other), FHAlignment(Other.FHAlignment), FVAlignment(Other.FVAlignment),
      FMargin(Other.FMargin), FText(Other.FText), FFormula(Other.FFormula)
{
}

TGraphTextObject::~TGraphTextObject()
{
    // FEdit is null if the graph, its parent, has already deleted the box. Disconnecting comes
    // before hiding, since hiding a focused box can emit editingFinished into an object that is
    // being destroyed.
    if (FEdit) {
        FEdit->disconnect();
        FEdit->hide();
        FEdit->deleteLater();
    }
}

KIV_CHANGED_SETTER(TGraphTextObject, HAlignment, TAlignment, FHAlignment)
KIV_CHANGED_SETTER(TGraphTextObject, VAlignment, TKivVAlignment, FVAlignment)
KIV_CHANGED_SETTER(TGraphTextObject, Margin, int, FMargin)
KIV_CHANGED_SETTER(TGraphTextObject, Text, const QString &, FText)
KIV_CHANGED_SETTER(TGraphTextObject, Formula, bool, FFormula)
KIV_CHANGED_SETTER(TGraphTextObject, Font, const Font &, FFont)

QString TGraphTextObject::DisplayText() const
{
    // Only the test trims: a text of spaces counts as blank, while other texts keep their outer
    // spaces.
    return FText.trimmed().isEmpty() ? QStringLiteral("???") : FText;
}

// An empty ShownText is the sign for "draw the equation". Plain text cannot be mistaken for it,
// since DisplayText is never empty.
QSize TGraphTextObject::MeasureText(Bitmap32 &Bitmap, QString &ShownText) const
{
    const TKivCustomGraph *g = GetGraph();
    const QString text = DisplayText();
    ShownText = text;
    if (FFormula) {
        try {
            TKivFormulaRenderer *renderer = rendererOf(g);
            // A missing renderer takes the same way out as an equation that does not parse.
            if (!renderer)
                throw TarnwellError(QStringLiteral("No formula renderer"));
            const QSize size = renderer->Measure(formulaSpec(g, text, FFont));
            // Cleared only after Measure has succeeded, so a throw leaves a text to draw.
            ShownText.clear();
            return size;
        } catch (const std::exception &) {
            ShownText = errorText(text);
        }
    }
    // The bitmap keeps this font after the call; DrawPreview sets its own coloured copy before it
    // draws.
    Bitmap.SetFont(FFont);
    return TextExtentAA(Bitmap, ShownText, 2);
}

namespace {

// One direction of a text rectangle: the text's start for an anchor at Pos
// and a size, and its frame widened by the margin towards the anchor (0: the
// text after the anchor, 1: before it, 2: centred on it, frame on both sides).
struct TextSpan {
    int Start, FrameStart, FrameEnd;
};

// With Pos 100, Size 40 and Margin 5, placement 0 starts the text at 105 in a frame from 100 to
// 150, placement 1 starts it at 55 in a frame from 50 to 100, and centring starts it at 80 in a
// frame from 75 to 125.
TextSpan textSpan(int Pos, int Size, int Margin, int Placement)
{
    switch (Placement) {
    case 0: return TextSpan{Pos + Margin, Pos, Pos + Margin + Size + Margin};
    case 1: return TextSpan{Pos - Margin - Size, Pos - Margin - Size - Margin, Pos};
    default: {
        // Integer division: a size of 41 puts 20 pixels before the anchor and 21 after it.
        const int start = Pos - Size / 2;
        return TextSpan{start, start - Margin, start + Size + Margin};
    }
    }
}

} // namespace

// Both directions use the same rule, so taTop puts the text below the anchor just as taLeftJustify
// puts it to the right. Each call replaces the stored frame, including calls made for hit tests
// and previews.
QRect TGraphTextObject::CalcTextRect(QPoint Pos, QSize Size)
{
    const int h = FHAlignment == taLeftJustify ? 0 : FHAlignment == taRightJustify ? 1 : 2;
    const int v = FVAlignment == taTop ? 0 : FVAlignment == taBottom ? 1 : 2;
    const TextSpan x = textSpan(Pos.x(), Size.width(), FMargin, h);
    const TextSpan y = textSpan(Pos.y(), Size.height(), FMargin, v);
    FFrameRect = QRect(x.FrameStart, y.FrameStart, x.FrameEnd - x.FrameStart, y.FrameEnd - y.FrameStart);
    return QRect(x.Start, y.Start, Size.width(), Size.height());
}

// Measures on a scratch bitmap with the graph's metrics, so it works outside a paint. It may throw
// while reading the point or measuring, and callers catch that. Without a graph or point the
// rectangle is empty and contains no pixel.
QRect TGraphTextObject::TextRectAtAnchor()
{
    TKivCustomGraph *g = GetGraph();
    if (!g || GetPointCount() < 1)
        return QRect();
    Bitmap32 scratch;
    scratch.SetMetrics(&g->Metrics());
    QString shown;
    const QSize size = MeasureText(scratch, shown);
    return CalcTextRect(pixelOf(GetPoint(0).GetPoint()), size);
}

void TGraphTextObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    // Texts bound no shaded region.
    if (MaskMode || !GetGraph() || GetPointCount() < 1)
        return;
    try {
        DrawPreview(Bitmap, {GetPoint(0).GetPoint()}, Color32(Color()));
    } catch (const std::exception &) {
    }
}

// Serves both the normal drawing and the highlight of a selected object. The anchor comes from Pts
// and not from the object's own point, so a drag shows before it is stored.
void TGraphTextObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    TKivCustomGraph *g = GetGraph();
    if (!g || Pts.empty())
        return;
    QString shown;
    const QSize size = MeasureText(Bitmap, shown);
    const QRect r = CalcTextRect(pixelOf(Pts[0]), size);
    Font f = FFont;
    f.Color = toColor(Color);
    if (shown.isEmpty()) {
        Bitmap32Canvas bc(Bitmap);
        Canvas &canvas = bc.canvas();
        canvas.SetPen(Pen{f.Color});
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(f);
        // The origin moves to the text's corner, so the equation can be painted at (0, 0).
        const CanvasOriginMove move(canvas, r.left(), r.top());
        try {
            rendererOf(g)->Paint(formulaSpec(g, DisplayText(), f), canvas, QPoint(0, 0));
        } catch (const std::exception &) {
            // Measured a moment ago; a paint that fails leaves the place empty.
        }
        return;
    }
    Bitmap.SetFont(f);
    TRect tr{r.left(), r.top(), r.left() + size.width(), r.top() + size.height()};
    DrawTextAA(Bitmap, shown, 2, 0, tr, Color);
}

// The result does not grade nearness: it is 3 anywhere inside the rectangle and -1 elsewhere, or
// when the rectangle cannot be found.
int TGraphTextObject::DistanceTo(double X, double Y)
{
    if (!GetGraph())
        return -1;
    try {
        return TextRectAtAnchor().contains(XToPixel(X), YToPixel(Y)) ? 3 : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

QLineEdit *TGraphTextObject::Editor() const
{
    return qobject_cast<QLineEdit *>(FEdit.data());
}

// A box that is already open is used again: its text, font and place are set afresh, and what was
// typed in it is replaced.
bool TGraphTextObject::BeginEdit(IGraphObjectManager *Manager)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return false;
    QRect r;
    try {
        r = TextRectAtAnchor();
    } catch (const std::exception &) {
        // With no known text rectangle the box opens at the graph's top left corner.
        r = QRect();
    }
    QLineEdit *edit = Editor();
    if (!edit) {
        edit = new TTextEdit(g);
        FEdit = edit;
        edit->hide();
        // Enter and leaving the box both end the edit.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] {
            // The manager is looked up when the signal comes, so the one given to the latest
            // BeginEdit counts.
            if (FEditManager)
                FEditManager->EndEditObject();
            else
                EndEdit();
        });
    }
    FEditManager = Manager;
    edit->setFont(toQFont(FFont));
    edit->setText(FText);
    if (auto *text = dynamic_cast<TTextEdit *>(edit))
        text->Opened = FText;
    // The box runs from the text to the graph's right edge: in a graph 400 wide, a text at 350
    // gets 50 pixels and one at 420 gets the minimum of 1.
    edit->setGeometry(r.left(), r.top(), std::max(1, g->width() - r.left()), edit->sizeHint().height());
    edit->show();
    edit->setFocus();
    return true;
}

void TGraphTextObject::EndEdit()
{
    QLineEdit *edit = Editor();
    if (!edit)
        return;
    // Cleared first, so that if hiding the box or a change notice leads back here, the second call
    // finds no editor and returns.
    FEdit = nullptr;
    FEditManager = nullptr;
    SetText(edit->text().trimmed());
    // The box may be ending the edit from its own signal: it goes later.
    edit->disconnect();
    edit->hide();
    edit->deleteLater();
    Changed();
}

// ---- Label

TGraphObjectLabel::TGraphObjectLabel()
{
    SetMargin(5);
    SetMovable(false);
}

// The holder, the owner and the popup start out null, so a copy draws no leader line until it is
// attached.
TGraphObjectLabel::TGraphObjectLabel(const TGraphObjectLabel &Other)
    : TGraphTextObject(Other), XPercent(Other.XPercent), YPercent(Other.YPercent), DX(Other.DX), DY(Other.DY),
      RefPoint(Other.RefPoint), PositionSet(Other.PositionSet), CenterX(Other.CenterX), CenterY(Other.CenterY)
{
    SetMovable(false);
}

TGraphObjectLabel::~TGraphObjectLabel()
{
    // The link is cut before the call, so the holder cannot be told twice. After Detach there is
    // no holder left to tell.
    if (TGraphLabelHolder *holder = FHolder) {
        FHolder = nullptr;
        holder->LabelFreed(this);
    }
}

// Neither pointer is owned. The holder must call Detach before it goes, or the destructor would
// call into a freed object. Owner may be null, and then no leader line is drawn.
void TGraphObjectLabel::Attach(TGraphLabelHolder *Holder, TAbstractGraphObject *Owner)
{
    FHolder = Holder;
    FOwnerObject = Owner;
}

void TGraphObjectLabel::Detach()
{
    FHolder = nullptr;
    FOwnerObject = nullptr;
    Changed();
}

void TGraphObjectLabel::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    // The text goes first because drawing it refreshes FrameRect, which the leader line starts
    // from.
    TGraphTextObject::Draw(Bitmap, MaskMode, MaskColor);
    if (!MaskMode && FOwnerObject && PositionSet)
        drawLeaderLine(Bitmap);
}

void TGraphObjectLabel::drawLeaderLine(Bitmap32 &Bitmap)
{
    TKivCustomGraph *g = GetGraph();
    if (!g || GetPointCount() < 1 || RefPoint < 0 || RefPoint >= FOwnerObject->GetPointCount())
        return;
    try {
        const TKivGraphPt r = FOwnerObject->GetPoint(RefPoint).GetPoint();
        const TKivGraphPt a = GetPoint(0).GetPoint();
        const QPoint ap = pixelOf(a);
        const int d = PixelDistance(g, r.X, r.Y, ap.x(), ap.y());
        // Within 20 pixels no line is needed. CenterX and CenterY then keep the values of the last
        // line drawn.
        if (d <= 20)
            return;
        const QRect frame = FrameRect();
        const double left = PixelToX(frame.left()), right = PixelToX(frame.left() + frame.width());
        // Pixel rows and graph values may run in opposite directions, so the edges are sorted
        // before they are used as limits.
        const double y1 = PixelToY(frame.top()), y2 = PixelToY(frame.top() + frame.height());
        const double bottom = std::min(y1, y2), top = std::max(y1, y2);
        CenterX = (left + right) / 2;
        CenterY = (bottom + top) / 2;
        // Picks the line's end on each axis: the frame's centre if the point lies within the
        // frame's range, otherwise the nearer edge. For a frame from 2 to 6, a point at 3 gives 4,
        // one at 1 gives 2 and one at 9 gives 6.
        auto target = [](double V, double Low, double High, double Centre) {
            return V >= Low && V <= High ? Centre : std::clamp(V, Low, High);
        };
        const TKivGraphPt t = GraphPt(target(r.X, std::min(left, right), std::max(left, right), CenterX),
                                      target(r.Y, bottom, top, CenterY));
        // Starts the line a little off the point: with d at 35 it begins a fifth of the way along.
        // As d is measured to the anchor and not to t, the gap is only roughly 7 pixels. It cannot
        // be zero here.
        const TKivGraphPt start = GraphPt(r.X + (t.X - r.X) * 7 / d, r.Y + (t.Y - r.Y) * 7 / d);
        DrawSegment(Bitmap, *g, Color32(FOwnerObject->Color()), 0.3f, grSolid, start, t);
    } catch (const std::exception &) {
    }
}

void TGraphObjectLabel::ChooseLabel(IGraphObjectManager *Manager, double, double)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    // Built on the first call and then kept, so the names, the font and the choice between
    // equations and plain text are those of that call.
    if (!FPopup) {
        FPopup = std::make_unique<QMenu>();
        const QStringList names = Manager ? Manager->LabelNames() : QStringList();
        for (const QString &name : names) {
            QAction *action = nullptr;
            if (Formula()) {
                // The popup owns the action and the action owns its default widget, so the raw
                // pointers in the item last as long as it does.
                auto *wa = new QWidgetAction(FPopup.get());
                wa->setText(name);
                wa->setDefaultWidget(new TLabelNameItem(wa, rendererOf(g), formulaSpec(g, name, GetFont())));
                action = wa;
                FPopup->addAction(action);
            } else {
                // An ampersand in a name is shown, not taken as a hot key.
                action = FPopup->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            }
            // The popup is the context object, so the connection ends with it. A click on an
            // equation item triggers the action without closing the menu, hence the explicit
            // close.
            QObject::connect(action, &QAction::triggered, FPopup.get(), [this, name] {
                SetText(name);
                if (FPopup)
                    FPopup->close();
            });
        }
    }
    QRect r;
    try {
        r = TextRectAtAnchor();
    } catch (const std::exception &) {
    }
    // popup() returns at once; the choice arrives later through the connections above. An empty
    // rectangle opens it at the graph's top left corner.
    FPopup->popup(g->mapToGlobal(QPoint(r.left(), r.top() + r.height())));
}

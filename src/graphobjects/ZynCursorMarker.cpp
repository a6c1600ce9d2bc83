/*
 * Holds what plotted-point answers share: telling the student's moves from the program's, the
 * marker shown after the check with its popup, the status texts, and the look and content of the
 * value boxes. A live box starts with grey text, takes the problem's answered colour later and can
 * be set back to waiting. The markup last given to a box is kept in FShown, from which other boxes
 * of the same answer are filled.
 */
#include "graphobjects/ZynCursorMarker.h"

#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/ZynPointList.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/RichControlItem.h"
#include "platform/RichView.h"
#include "utils/KivMath.h"
#include "utils/ScopedCount.h"

namespace {

// Red goes in the lowest byte: (191, 35, 36) becomes 0x2423BF.
constexpr TColor RGBColor(int R, int G, int B)
{
    return TColor(unsigned(R) | unsigned(G) << 8 | unsigned(B) << 16);
}

} // namespace

void TZynCursorMoves::ByPlayer(const std::function<void()> &Move)
{
    // Holds the count above 0 while Move runs, so that Note ignores the moves made inside it; a
    // count rather than a flag lets such calls nest.
    const ScopedCount byPlayer(FPlayerMoves);
    Move();
}

// Compares the new place with the one the blob still has, so it must be called before the blob is
// moved. The result tells whether there was ever a move, not whether this is one: after (2,3) to
// (2,4), a later press at (2,4) still gives true.
bool TZynCursorMoves::Note(const TKivGraphBlob &Blob, double X, double Y)
{
    // A press, a release or the focus taken on the point leaves it where
    // it is: only a new place is a move.
    if (FPlayerMoves == 0 && (!FloatEquals(X, Blob.LocationX()) || !FloatEquals(Y, Blob.LocationY())))
        FMoved = true;
    return FMoved;
}

TZynCursorMarker::~TZynCursorMarker()
{
    // Lets the holder of a plain pointer forget it. The marker is already being destroyed, so the
    // hook should do no more than compare its address.
    if (OnFreed)
        OnFreed(*this);
}

TZynCursorMarker *TZynCursorMarker::Add(TKivCustomGraph &Graph, bool Correct)
{
    auto *marker = Graph.AddPart(std::make_unique<TZynCursorMarker>());
    marker->Tag = -1;
    marker->SetSymbolSize(4);
    marker->SetSymbol(grCircle);
    marker->SetFillSymbol(true);
    // Only the outline tells right (black) from wrong (red); the fill is the same.
    marker->SetSymbolColor(Correct ? TColor(clBlack) : RGBColor(191, 35, 36));
    marker->SetSymbolBackground(RGBColor(154, 176, 216));
    return marker;
}

std::unique_ptr<TfrmResponseHint> ShowResponseHint(TKivGraphLabel &Label, Prompt *Box, const QString &Response)
{
    // Without a graph there are no axes to place the popup by, and the caller gets null.
    TKivCustomGraph *g = Label.GetGraph();
    if (!g)
        return nullptr;
    auto hint = std::make_unique<TfrmResponseHint>(Box);
    hint->SetInterpretFunctions(false);
    hint->SetResponse(Response);
    // Ten pixels right of and below the point, so a point at pixel (120, 80) gives (130, 90) in
    // the graph, which is then turned into screen coordinates.
    const QPoint at(g->AxisX().ValueToPixel(Label.LocationX()) + 10, g->AxisY().ValueToPixel(Label.LocationY()) + 10);
    hint->move(g->mapToGlobal(at));
    hint->show();
    return hint;
}

const QString &ZynCursorStatus::Placing()
{
    static const QString text =
        QStringLiteral("Use the arrow keys to move the graph cursor, then press enter to plot a point.");
    return text;
}

const QString &ZynCursorStatus::Placed()
{
    static const QString text =
        QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting.");
    return text;
}

bool ZynCursorStatus::ArrowKeysMove(const TZynXYPointCursor &Cursor)
{
    const TKivCustomGraph *graph = Cursor.GetGraph();
    // Asks for the window's focus widget, which Qt remembers while another window is active, so
    // the status does not change when the student switches windows.
    return Cursor.GetFocused() && graph && graph->window()->focusWidget() == graph;
}

QString EnlargedWindowPrompt(const TZynXYPointCursor &Cursor)
{
    if (Cursor.State() == TZynXYPointCursor::csPlacing)
        return QStringLiteral("Click on the graph to plot a point.");
    if (Cursor.State() == TZynXYPointCursor::csPlaced)
        return Cursor.GetFocused() ? QStringLiteral("Click on the graph or use the arrow keys to plot a point.")
                                   : QStringLiteral("Click on the point to select it.");
    return {};
}

QString PointLinesText(const TZynPointList &Points, const std::function<QString(TZynExpression &)> &Coordinate,
                       const QString &Solutions)
{
    QStringList lines;
    for (int i = 0; i < Points.Count(); ++i) {
        TZynPoint *p = Points.GetPoint(i);
        // Hands over the point's own expressions, not copies: GetSolutionValuesText recognises a y
        // by its address.
        lines.append(QLatin1Char('(') + Coordinate(p->X) + QLatin1Char(',') + Coordinate(p->Y) + QLatin1Char(')'));
    }
    if (!Solutions.isEmpty())
        lines.append(Solutions);
    return lines.join(QStringLiteral("\r\n"));
}

void KeepCursorBoxSize(TZynEqEditor &Box, int Shift, TZynProblem *Problem)
{
    // A hidden live box is 0 by 0 and must not get a minimum size or a shift.
    if (Box.width() <= 0 || Box.height() <= 0)
        return;
    Box.setMinimumSize(Box.size());
    // Climbs to the nearest text view around the box and stops there.
    for (QWidget *w = Box.parentWidget(); w; w = w->parentWidget()) {
        auto *view = qobject_cast<RichView *>(w);
        if (!view)
            continue;
        RichControlItem *item = TZynObjectManager::FindControlItem(*view, &Box);
        // The view is formatted only when the shift really changes, so repeated resize events do
        // not format it again each time.
        if (item && (item->VShift != Shift || !item->VShiftAbs)) {
            item->VShift = Shift;
            item->VShiftAbs = true;
            view->format();
        }
        break;
    }
    if (Problem)
        Problem->UpdateLayout();
}

void SetUpCursorBox(TZynEqEditor &Box, QWidget *View, const QString &Kind, bool Shown)
{
    Box.SetColor(clWhite);
    Box.SetBevelColors(clWhite, clWhite);
    Box.SetReadOnly(true);
    Font font = ViewTextFont(View);
    // Grey marks a live box as waiting; other kinds keep the text colour of the view.
    if (Kind.isEmpty())
        font.Color = RGBColor(165, 165, 165);
    Box.SetEqFont(font);
    Box.SetAutoSize(false);
    // A live box that is not shown gets no size at all, which KeepCursorBoxSize takes as its sign
    // to leave it alone.
    if (Shown || !Kind.isEmpty())
        Box.resize(1, 1);
    else
        Box.resize(0, 0);
}

void SetCursorBoxOpen(TZynEqEditor &Box)
{
    Box.SetColor(clWhite);
    Box.SetBevelColors(clWhite, clWhite);
    Font font = Box.EqFont();
    font.Color = RGBColor(165, 165, 165);
    // The font is set again only if its colour differs.
    if (font.Color != Box.EqFont().Color)
        Box.SetEqFont(font);
}

void SetCursorBoxAnswered(TZynEqEditor &Box, TZynProblem *Problem)
{
    if (!Problem)
        return;
    // The fill and both bevels take one colour, so no edge shows around the answered box.
    Box.SetColor(Problem->AnsweredColor);
    Box.SetBevelColors(Problem->AnsweredColor, Problem->AnsweredColor);
    Font font = Box.EqFont();
    font.Color = ViewTextFont(FindRichView(&Box)).Color;
    if (font.Color != Box.EqFont().Color)
        Box.SetEqFont(font);
}

void TZynCursorValueBox::ShowMarkup(const QString &Markup)
{
    // Kept before SetText can fail, so the other boxes are given the markup itself and not the
    // error text.
    FShown = Markup;
    try {
        SetText(Markup);
    } catch (const std::exception &) {
        SetText(QStringLiteral("!ERROR"));
    }
    update();
}

bool TZynCursorValueBox::ShowAsOther(const std::vector<TZynCursorValueBox *> &Boxes)
{
    // Brings a box up to date from the first other one that has something to show. With none it
    // stays as it is and false is returned.
    for (const TZynCursorValueBox *box : Boxes)
        if (box && box != this && !box->Shown().isEmpty()) {
            ShowMarkup(box->Shown());
            return true;
        }
    return false;
}

void TZynCursorValueBox::ShowInOthers(const std::vector<TZynCursorValueBox *> &Boxes)
{
    // Calls ShowMarkup, which passes nothing on, so boxes do not keep updating each other.
    for (TZynCursorValueBox *box : Boxes)
        if (box && box != this)
            box->ShowMarkup(FShown);
}

void TZynCursorValueBox::focusInEvent(QFocusEvent *Event)
{
    // The base class handles the event first, then the focus moves on; without a target it stays
    // in the box.
    TZynEqEditor::focusInEvent(Event);
    if (QWidget *target = FocusTarget())
        target->setFocus(Qt::OtherFocusReason);
}

void TZynCursorValueBox::mousePressEvent(QMouseEvent *Event)
{
    // The target is focused after the base class has handled the press, so it has the last word on
    // the focus.
    TZynEqEditor::mousePressEvent(Event);
    if (QWidget *target = FocusTarget())
        target->setFocus(Qt::MouseFocusReason);
}

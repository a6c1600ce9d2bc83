// What the two point-plotting inputs (the XY cursor and the number-line
// cursor) share: the read-only box that shows their value, the answer marker
// they put on their graph after the final check, the popup that shows a
// wrong answer when the pointer is on the marker, the instructions of their
// point cursor on the page and in their enlarged windows, their solution
// texts, and whether the student has moved their point.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "objects/ZynEqControls.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

class Prompt;
class TfrmResponseHint;
class TKivCustomGraph;
class TKivGraphBlob;
class TZynExpression;
class TZynPointList;
class TZynProblem;
class TZynXYPointCursor;

// The answer marker: a label with a removal hook.
class TZynCursorMarker : public TKivGraphLabel {
public:
    ~TZynCursorMarker() override;
    std::function<void(TZynCursorMarker &)> OnFreed;

    // A new marker on Graph: Tag -1 (it survives a rebuild of the graph's
    // parts), a filled circle of size 4 on a light blue disc, black for a
    // right answer and red for a wrong one.
    static TZynCursorMarker *Add(TKivCustomGraph &Graph, bool Correct);
};

// The read-only box that shows a cursor's value: it keeps the markup it
// shows ("!ERROR" in the box for markup it cannot show) and passes the focus
// on to the cursor's graph.
class TZynCursorValueBox : public TZynEqEditor {
public:
    // The text shown, as markup.
    QString Shown() const { return FShown; }
    // Shows what the first of Boxes other than this one that shows
    // anything shows (a cursor's live boxes show its one value); false when
    // none does.
    bool ShowAsOther(const std::vector<TZynCursorValueBox *> &Boxes);
    // Every box of Boxes but this one shows what this one shows: the
    // cursor's places shown at once (a test lays out all of its steps
    // together) follow its one point as it moves.
    void ShowInOthers(const std::vector<TZynCursorValueBox *> &Boxes);
    // A place of the cursor, never a view of its answer or of the correct one.
    virtual bool IsLive() const = 0;

protected:
    void ShowMarkup(const QString &Markup);
    // The graph that takes the focus; none when it has gone.
    virtual QWidget *FocusTarget() const = 0;
    void focusInEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    QString FShown;
};

// Whether the student has moved a cursor's point. The point stands where
// the author started it until the student moves it, and a point never moved
// is no answer: it is not waited for as given, not checked, not kept in the
// review data (a start on a correct point would otherwise earn credit for
// nothing done). The moves the player makes itself (the point put on its
// graph, taken back to its start) are not the student's.
class TZynCursorMoves {
public:
    bool Moved() const { return FMoved; }
    // Review data that hold a point: the student gave it.
    void SetMoved(bool Value) { FMoved = Value; }
    // Runs Move, a move of the point the player makes, as none of the
    // student's.
    void ByPlayer(const std::function<void()> &Move);
    // From the move handler of the point cursor Blob, before the point goes
    // to (X, Y): whether the student has moved the point, now or before.
    bool Note(const TKivGraphBlob &Blob, double X, double Y);

private:
    bool FMoved = false;
    int FPlayerMoves = 0;
};

// The live boxes of Boxes (those not freed), in order.
template <class Box> std::vector<TZynCursorValueBox *> LiveCursorBoxes(const std::vector<QPointer<Box>> &Boxes)
{
    std::vector<TZynCursorValueBox *> live;
    for (const QPointer<Box> &b : Boxes)
        if (b && b->IsLive())
            live.push_back(b.data());
    return live;
}

// Sets up the read-only value box of a cursor: white without a bevel, the
// view's text font (grey in the live box, Kind empty), a fixed size; a live
// box that is not Shown takes no room.
void SetUpCursorBox(TZynEqEditor &Box, QWidget *View, const QString &Kind, bool Shown);

// Gives a cursor's value box the look of a completed answer: the problem's
// answered colour, without a bevel, and the value in the colour of the text
// around it, as a completed answer field shows its answer (the grey of the
// live box is hard to read on the answered colour).
void SetCursorBoxAnswered(TZynEqEditor &Box, TZynProblem *Problem);
// A live box waiting for its point again: white, its text grey.
void SetCursorBoxOpen(TZynEqEditor &Box);

// A cursor's value box changed its size: it never shrinks again (the text
// around it would move back and forth as the cursor moves), its item in the
// rich view holding it gets the vertical shift Shift, and the view and the
// problem's frames are laid out again.
void KeepCursorBoxSize(TZynEqEditor &Box, int Shift, TZynProblem *Problem);

// The popup with Response (equation markup) 10 pixels right of and below the
// label on its graph, shown without taking the focus; none off a graph.
std::unique_ptr<TfrmResponseHint> ShowResponseHint(TKivGraphLabel &Label, Prompt *Box, const QString &Response);

// The status-line instructions of a point cursor on the page.
namespace ZynCursorStatus {
const QString &Placing();
const QString &Placed();
// Whether the arrow keys move Cursor: it is its graph's focused point and
// the graph is where its window sends the keys (a click elsewhere on the
// page takes them away and leaves the point focused on its graph).
bool ArrowKeysMove(const TZynXYPointCursor &Cursor);
} // namespace ZynCursorStatus

// The instruction of an enlarged window for its point cursor's state and
// focus; empty for a state that has none.
QString EnlargedWindowPrompt(const TZynXYPointCursor &Cursor);

// One line "(x,y)" per point, each coordinate written by Coordinate, then the
// input object's own solution lines; lines joined with CR LF.
QString PointLinesText(const TZynPointList &Points, const std::function<QString(TZynExpression &)> &Coordinate,
                       const QString &Solutions);

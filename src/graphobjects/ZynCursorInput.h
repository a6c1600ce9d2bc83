// The common base of the two point-plotting inputs, the number-line cursor
// and the XY cursor: what they read of their element alike (the graph, the
// format, the correct points), the point cursor they put on their graph and
// its moves, the answer marker after the final check with its popup, their
// value boxes, how their values are shown, the check of a placed point
// against the correct ones within a tolerance (a correct one out of the
// point's reach leaves the answer unjudged), the keys, the status line and
// the solution texts. Each kind adds its graph, its coordinates and its
// enlarged window.
//
// Point cursors and markers belong to the graph they sit on, the boxes to
// the text: the object keeps plain references and forgets each one through
// its removal hook.
#pragma once

#include "engine/ZynInputObject.h"
#include "graphobjects/ZynCursorMarker.h"
#include "graphobjects/ZynPointList.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TfrmResponseHint;
class TKivCustomGraph;
class TKivGraphBlob;
class TKivGraphLabel;
class TZynAuthorData;
class TZynXYPointCursor;

class TZynCursorInput : public TZynInputObject {
public:
    ~TZynCursorInput() override;

    QString GraphName;
    QString Format;
    TZynPointList Points;
    // Whether the student has moved the point: until then it is no answer.
    TZynCursorMoves Moves;
    // The check's tolerance; blank for the default (defaultTolerance).
    TZynExpression Tolerance;

    TZynXYPointCursor *LiveCursor() const { return FLiveCursor; }
    TZynXYPointCursor *PrintCursor() const { return FPrintCursor; }
    TZynCursorMarker *LiveMarker() const { return FLiveMarker; }
    TZynCursorMarker *PrintMarker() const { return FPrintMarker; }
    // The printed page's when the problem prints, else the live one.
    TZynXYPointCursor *ActiveCursor() const;
    TZynCursorMarker *ActiveMarker() const;
    TfrmResponseHint *HintForm() const { return FHintForm.get(); }

    // The mask a value is shown with: "format" when given, else one with as
    // many decimals as Step needs to be written (none for a whole step), so
    // that a point that stops at tenths is not shown rounded to a whole
    // number. A Step of 0 (the point moves by pixels) takes Span (the
    // length of the axis) as a thousand steps.
    QString ValueMask(double Step, double Span = 0) const;
    // V shown with ValueMask.
    QString ValueText(double V, double Step, double Span = 0) const;

    void SetProblem(TZynProblem *P) override;
    QWidget *GetFocusControl(TZynControlInfo &Info) override;
    QString GetStatusText(TZynControlInfo &Info) override;
    bool ArrowKeysMove(TZynControlInfo &Info) override;
    QString GetSolutionsText() override;
    QString GetSolutionValuesText() override;

    void MarkerEnter(TKivGraphLabel &Label);
    void MarkerLeave();
    void BoxFreed(TZynCursorValueBox *Box);
    // The box's resize event: it keeps its size from now on and its item
    // its shift.
    void BoxResized(TZynCursorValueBox &Box);

protected:
    // FocusedStatus is the status line while the arrow keys move the point,
    // FocusedTestStatus the same in a test (which has no check button).
    TZynCursorInput(TZynObjectHolder *Owner, const QString &TypeName, const QString &FocusedStatus,
                    const QString &FocusedTestStatus);

    void warn(const QString &Text);
    double evaluate(TZynExpression &E);
    // A coordinate of a correct point, for the solution values: Y tells
    // which.
    virtual QString coordinateText(double V, bool Y) = 0;

    // ---- The check
    // The tolerance the check compares with: "tolerance" when given and
    // usable, else DefaultTolerance. One below 0 would call every answer
    // wrong, the right one too: it is taken as none (0, Negative set). One
    // that cannot be worked out or is not finite gives false with Why, and
    // the check judges only an answer right without it.
    bool toleranceValue(double &Value, QString &Why, bool *Negative = nullptr);
    // The tolerance when none is given.
    virtual double defaultTolerance() { return 0; }
    // The tolerance the load and the out-of-reach test use: toleranceValue's,
    // or 0 where it has none.
    double usableTolerance();
    // Lists "tolerance" for the load: one that cannot be worked out is told
    // as an error, one below 0 as a warning.
    void listTolerance(TZynAuthorData &Data);
    // Whether no correct point can be placed: every one lies beyond the axes
    // the point is moved on, or off the multiples of its steps (Why says
    // which and where the axes run).
    virtual bool solutionOutOfReach(QString &Why) = 0;
    // The check of the placed point: At says whether it stands on a correct
    // point within Tolerance (raising when the point cannot be worked out).
    // A point never moved is no answer; one whose correct points or
    // tolerance cannot be worked out, or whose correct points are all out of
    // reach, is left unjudged unless it is right.
    int judge(TZynControlInfo &Info, const std::function<bool(TZynPoint &P, double Tolerance)> &At);

    // ---- Parts on the graph
    // A new point cursor on Graph, the printed page's when Printing: placed,
    // visible, forgotten when freed. Each move goes to Adjust (which may
    // change where the point goes), then counts as the student's when it is
    // one, then is shown in Box and the other live boxes.
    TZynXYPointCursor *addPointCursor(TKivCustomGraph &Graph, bool Printing, QPointer<TZynCursorValueBox> Box,
                                      std::function<void(TKivGraphBlob &B, double &X, double &Y)> Adjust,
                                      std::function<void(TZynCursorValueBox &Box, double X, double Y)> Show);
    // The answer marker on Graph (made with its handlers when there is none).
    TZynCursorMarker *answerMarker(TKivCustomGraph &Graph);
    // Takes the live point cursor off its graph: the answer is settled.
    void freeLiveCursor();
    // Asked again after a finish (a socratic hint's chain back at its
    // question): the marker the finish showed goes and every live box looks
    // as one waiting for the point. True when the point was finished, its
    // live cursor gone: the kind then puts it back on its graph.
    bool reopenParts();
    // Takes the handlers this object installed off its point cursors and
    // markers, then forgets them.
    void detachParts();
    // Gives To the snapping, state and place of From (the enlarged window's
    // cursor and the page's).
    static void copyPointCursor(const TZynXYPointCursor &From, TZynXYPointCursor &To);
    // Enter on the graph: the point being placed is placed; a placed one
    // goes on to the answer still empty beside it (Box), else asks for the
    // check.
    void enterKey(QWidget *Box);

    // ---- The boxes
    // Sets up a new box of Kind (empty for a live box) as the kind's
    // CreateControl makes it: a live one counts in the problem's total; a
    // second live box while the point is on its graph is told with
    // TwoAtOnce (a test lays out all of its steps at once: both show the
    // one point there).
    void addBox(TZynCursorValueBox &Box, QWidget *View, const QString &Kind, bool Shown, bool OnGraph,
                const QString &TwoAtOnce);
    std::vector<TZynCursorValueBox *> liveBoxes() const { return LiveCursorBoxes(FBoxes); }
    // The first live box, or none.
    TZynCursorValueBox *firstLiveBox() const;

    std::vector<QPointer<TZynCursorValueBox>> FBoxes;
    TZynXYPointCursor *FLiveCursor = nullptr, *FPrintCursor = nullptr;
    TZynCursorMarker *FLiveMarker = nullptr, *FPrintMarker = nullptr;
    std::unique_ptr<TfrmResponseHint> FHintForm;
    // Handlers left on a widget or graph object that may outlive this
    // object check this before they call back.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);

private:
    QString FFocusedStatus, FFocusedTestStatus;
};

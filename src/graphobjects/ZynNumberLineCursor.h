// The number-line cursor (element "nlcursor"): a graded input in which the
// student places one value on a number line of the same problem. A point
// cursor on the number line's widget is dragged, moved with the arrow keys
// or placed in the enlarged dialog (a double click on the line); pushed past
// either end of the axis it stands for minus or plus infinity. A small
// read-only box in the text shows the value. The value is right when it
// equals one of the correct values within a tolerance; after the final check
// a marker on the line shows the right answer (black) or the first correct
// value (red), and hovering a red marker shows what the student answered.
//
// Point cursors and markers belong to the widget they sit on, the box to the
// text: the object keeps plain references and forgets each one through its
// removal hook, and looks the number line object up by name on every use.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynCursorInput.h"
#include "objects/ZynEqControls.h"

#include <QPointer>
#include <memory>
#include <vector>

class TfrmResponseHint;
class TKivCustomGraph;
class TKivGraphBlob;
class TZynNumberLine;
class TZynNumberLineCursor;
class TZynXYPointCursor;


// The read-only box that shows the value.
class TZynNumberLineEdit : public TZynCursorValueBox {
public:
    explicit TZynNumberLineEdit(TZynNumberLineCursor *Cursor);
    ~TZynNumberLineEdit() override;
    TZynNumberLineCursor *Cursor;
    // Made for the kind "output" or "response".
    bool IsOutputView = false;
    TKivNumberLine *LinkedControl() const { return FLinkedControl.data(); }
    void SetLinkedControl(TKivNumberLine *Control) { FLinkedControl = Control; }
    void ShowNumber(double X);
    bool IsLive() const override { return !IsOutputView; }

protected:
    // The box passes the focus on to the number line.
    QWidget *FocusTarget() const override;

private:
    QPointer<TKivNumberLine> FLinkedControl;
};

class TZynNumberLineCursor : public TZynCursorInput {
public:
    explicit TZynNumberLineCursor(TZynObjectHolder *Owner);
    ~TZynNumberLineCursor() override;

    TZynExpression Start, Increment;
    bool ClearMarkers = false;
    bool ShowValue = true;
    // The placed value; may be minus or plus infinity.
    double Value = 0;
    // Value came from review data, and Evaluate keeps it.
    bool ValueRestored = false;

    TZynXYPointCursor *ScreenCursor() const { return LiveCursor(); }
    TZynCursorMarker *ScreenMarker() const { return LiveMarker(); }
    TZynXYPointCursor *CurrentCursor() const { return ActiveCursor(); }
    TZynCursorMarker *CurrentMarker() const { return ActiveMarker(); }
    TfrmResponseHint *ResponseHint() const { return HintForm(); }

    // The number line object named by "graph", or none.
    TZynNumberLine *GetNumberLine() const;
    // The step the keys move the point by, which it stops at the multiples
    // of: "increment" when it is one on the line, else the line's tick
    // spacing when that is, else 1 when that is, else 0 (a pixel a press).
    double GetIncrement();
    // The tolerance the check uses: "tolerance" when given (none when it is
    // below 0), else one unit of the last decimal of "format" (0 without
    // decimals or format: the comparison's own relative default). Raises
    // when the given one cannot be worked out or is not finite.
    double GetTolerance();
    // "&inf;" and "-&inf;" for the infinities, else the value by "format",
    // without one as precisely as the point's step needs.
    QString FormatValue(double X);
    bool MatchesSolution();
    void ShowAnswerMarker();

    QString GetValueText() override { return QStringLiteral("?"); }
    void SetProblem(TZynProblem *P) override;
    void LoadFromXML(const XmlNode &Element) override;
    // The points, the tolerance, the graph, the start off the line, and a
    // start on a correct value.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void Evaluate() override;
    void Clear() override;
    void Reset() override;
    int CheckAnswer(TZynControlInfo &Info) override;
    void StoreResponse(TZynControlInfo &Info) override;
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    void Finish(TZynControlInfo &Info) override;
    void ClearMarks(TZynControlInfo &Info) override;
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    // Without its number line no point can be placed.
    bool TakesAnswer() const override { return GetNumberLine() != nullptr; }
    Variant GetResponse() override;
    Variant GetOutput() override;

    // The point cursor's move: past an axis end the value is an infinity.
    void CursorMoved(TKivGraphBlob &Blob, double &X);
    // Enter places the point, then asks for the check; "." is taken.
    void KeyDown(int &Key);
    // Opens the enlarged dialog and takes its point back on OK.
    void OpenDialog();
    void AdjustBoxItem(TZynNumberLineEdit &Box) { BoxResized(Box); }

protected:
    QString coordinateText(double V, bool) override { return FormatValue(V); }
    double defaultTolerance() override;
    // Whether no correct value can be placed: every one is finite and lies
    // beyond the ends of the line the student moves the point on, or off
    // the multiples of its step (Why says which and where the line runs).
    bool solutionOutOfReach(QString &Why) override;

private:
    // The ends of the line the point is moved on, the lower first: the
    // widget's when the point is placed, else the number line's worked out
    // (false without a line, or with Why when they cannot be worked out).
    bool lineEnds(double &Lo, double &Hi, QString *Why = nullptr);
    struct TKeyStep {
        double Value = 1;
        // The author gave "increment".
        bool Given = false;
        // Why the author's step (or, without one, the line's ticks) cannot
        // be the point's, and what is used instead; empty when nothing is
        // to be told.
        QString Why, Instead;
    };
    TKeyStep keyStep();
    // A start on a correct value, told as a warning.
    void listStartOnPoint(TZynAuthorData &Data);
    // A start beyond the ends of the line (the point would stand for an
    // infinity), told as a warning.
    void listStartOffLine(TZynAuthorData &Data);
    // Start evaluated; a cursor without a start starts at 0.
    double startValue();
    // Forgets the placed value: the cursor stands at its start again.
    void toStart();
    // The X of the first point, 0 without points.
    double firstPointValue();
    void putCursorOn(TZynNumberLineEdit &Box, TKivNumberLine &Line);
    void showAnswered(TZynNumberLineEdit &Box);
    // Takes every handler this object installed off the parts and widgets it
    // still knows, then forgets them.
    void detachAll();

    // The widgets whose key, double-click and label handlers are this object's.
    std::vector<QPointer<TKivNumberLine>> FLines;
};

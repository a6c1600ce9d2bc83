// The XY cursor (element "xycursor"): a graded input in which the student
// plots one point on an XY graph of the same problem. It puts a point cursor
// on the graph's control, shows the plotted coordinates in a small read-only
// box in the text, checks the point against a list of correct points, lends
// the cursor to the graph's enlarged window, and after the last try marks the
// correct point (red) or the student's right answer (black) on the graph;
// hovering a wrong answer's marker shows what the student answered.
//
// Cursors and markers belong to the graph control they sit on; the object
// keeps plain references and forgets each one when it is freed (their removal
// hooks), and takes every handler it installed off them when it resets or is
// freed itself.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "graphobjects/ZynCursorInput.h"
#include "objects/ZynEqControls.h"

#include <QPointer>
#include <memory>
#include <vector>

class TfrmResponseHint;
class TZynXYCursor;
class TZynXYGraph;
class TZynXYGraphControl;
struct TZynXYAxisSettings;
class TZynXYPointCursor;

using TZynXYCursorMarker = TZynCursorMarker;

// The read-only box that shows the plotted point.
class TZynXYEdit : public TZynCursorValueBox {
public:
    explicit TZynXYEdit(TZynXYCursor *Object);
    ~TZynXYEdit() override;
    TZynXYCursor *CursorObject;
    bool NotLive = false;
    TZynXYGraphControl *GraphControl() const { return FGraphControl.data(); }
    void SetGraphControl(TZynXYGraphControl *Control) { FGraphControl = Control; }
    void ShowPoint(double X, double Y);
    void ShowTexts(const QString &XText, const QString &YText);
    void CursorMoved(double X, double Y);
    bool IsLive() const override { return !NotLive; }

protected:
    // The box passes the focus on to the graph.
    QWidget *FocusTarget() const override;

private:
    QPointer<TZynXYGraphControl> FGraphControl;
};

class TZynXYCursor : public TZynCursorInput {
public:
    explicit TZynXYCursor(TZynObjectHolder *Owner);
    ~TZynXYCursor() override;

    TZynExpression StartX, StartY;
    bool Show = true;
    double ResponseX = 0, ResponseY = 0;
    bool ClearGraphMarkers = false;
    bool CustomCorrectAnswer = false;
    QString CustomAnswerX, CustomAnswerY;

    // The XY graph object named by "graph", or none.
    TZynXYGraph *GetGraph() const;
    // A coordinate (the y one when Y) by "format", without one as precisely
    // as the point's step along its axis needs.
    QString FormatValue(double V, bool Y = false);

    QString GetValueText() override { return QStringLiteral("(?,?)"); }
    void SetProblem(TZynProblem *P) override;
    void LoadFromXML(const XmlNode &Element) override;
    // The points, the graph, and a start on a correct point.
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
    // Without its graph no point can be placed.
    bool TakesAnswer() const override { return GetGraph() != nullptr; }
    Variant GetResponse() override;
    Variant GetOutput() override;

    void ShowCorrectInBox(TZynXYEdit &Box);
    void PlaceMarker(TZynXYEdit &Box);
    void ZoomFormShow(QWidget &Form);
    void ZoomFormOK(QWidget &Form);
    void GraphKeyDown(int &Key, Qt::KeyboardModifiers Shift = Qt::NoModifier);

protected:
    QString coordinateText(double V, bool Y) override { return FormatValue(V, Y); }
    // Whether no correct point can be plotted: every one lies outside the
    // axes the student moves the point within, or off the multiples of its
    // steps (Why says which and where the axes run).
    bool solutionOutOfReach(QString &Why) override;

private:
    // Forgets the placed point: the cursor stands at its start again (Warn:
    // a start that cannot be worked out is told).
    void toStart(bool Warn = false);
    // The ends of the axes the point is moved within, each the lower first:
    // the live control's, else the graph's worked out (false without a
    // graph, or with Why when they cannot be worked out).
    bool axisEnds(double &X0, double &X1, double &Y0, double &Y1, QString *Why = nullptr);
    // The step the keys move the point by along Axis, which runs from Lo to
    // Hi, and which it stops at the multiples of: the axis' tick spacing
    // when it is one along it, else 1 when that is, else 0 (a pixel a
    // press). Why, when given, says why the tick spacing is not used and
    // what is (empty when it is, or is none: the graph tells that).
    double keyStep(TZynXYAxisSettings &Axis, double Lo, double Hi, QString *Why = nullptr);
    // A start on a correct point, told as a warning.
    void listStartOnPoint(TZynAuthorData &Data);
    void putCursorOn(TZynXYEdit &Box, TZynXYGraphControl &Control);
    // "(x,y)" by FormatValue.
    QString pointText(double X, double Y);
    // Takes every handler this object installed off the parts, controls and
    // graph it still knows, then forgets them.
    void detachAll(bool LookUpGraph = true);

    QPointer<TZynXYGraphControl> FKeyControl;
    // The box of the point whose graph takes the keys: where the problem
    // knows the input.
    QPointer<TZynXYEdit> FKeyBox;
};

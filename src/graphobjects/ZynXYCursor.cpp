/*
 * Lets a student answer by moving a point on an XY graph, with a value box that shows the point as
 * (x,y). ResponseX and ResponseY hold the answer throughout: Evaluate sets them to the start
 * point, UpdateControl ties a box to the graph control and putCursorOn puts the movable point
 * there, and moves come back through CursorMoved. Moves records whether the point was moved,
 * because an unmoved point counts as no answer. CheckAnswer compares the held pair with the listed
 * points, Finish replaces the live point with a marker, and ClearMarks puts a live point back. The
 * axis and step helpers serve both number formatting and the checks reported to the author.
 */
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynCursorMarker.h"

#include "answer/Variant.h"
#include "answer/ZynData.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/FrmXYGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/FloatText.h"
#include "platform/Prompt.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivMath.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <cmath>
#include <memory>
#include <tuple>

namespace {

// Used for the Shift that UpdateControl hands back: 1 - 2 gives -1.
constexpr int BevelWidth = 2;

const QString FocusedTestStatus = QStringLiteral("Use the arrow keys to move the graph cursor.");
const QString FocusedStatus =
    QStringLiteral("Use the arrow keys to move the graph cursor, then click Check Answer.");

TZynExpression startExpression()
{
    // Made without a problem, because none is known while the cursor is being constructed;
    // SetProblem passes it on to both start expressions later.
    TZynExpression e(nullptr);
    e.EmptyAsZero = true;
    return e;
}


bool attrFlag(const XmlNode &E, const char *Name)
{
    return AttrToBool(E.attribute(QLatin1String(Name)), false);
}

// Tests the trimmed text but writes the value as it stands, so a value of blanks alone leaves no
// attribute while surrounding spaces in a real value are kept.
void setIfNotBlank(XmlNode &E, const char *Name, const QString &Value)
{
    if (!Value.trimmed().isEmpty())
        E.setAttribute(QLatin1String(Name), Value);
}

} // namespace

// ---- The box

TZynXYEdit::TZynXYEdit(TZynXYCursor *Object) : CursorObject(Object) {}

TZynXYEdit::~TZynXYEdit()
{
    // CursorObject is null here when the cursor object was destroyed first, since its destructor
    // clears the pointer in its boxes. Otherwise the cursor must be told, as it keeps a list of
    // them.
    if (CursorObject)
        CursorObject->BoxFreed(this);
}

void TZynXYEdit::ShowPoint(double X, double Y)
{
    if (!CursorObject)
        return;
    ShowMarkup(QLatin1Char('(') + CursorObject->FormatValue(X) + QLatin1Char(',') + CursorObject->FormatValue(Y, true)
               + QLatin1Char(')'));
}

// Shows author texts instead of numbers. Each text is expanded on its own, and one that fails to
// expand is shown raw, so a bad x text does not spoil the y text.
void TZynXYEdit::ShowTexts(const QString &XText, const QString &YText)
{
    TZynProblem *problem = CursorObject ? CursorObject->Problem() : nullptr;
    auto expand = [problem](const QString &T) {
        if (!problem)
            return T;
        try {
            return problem->ExpandText(T);
        } catch (const std::exception &) {
            return T;
        }
    };
    ShowMarkup(QLatin1Char('(') + expand(XText) + QLatin1Char(',') + expand(YText) + QLatin1Char(')'));
}

// Reached through the callback that putCursorOn registers. The answer is stored only while the
// problem can take input, or when there is no problem; the box text follows the point in either
// case.
void TZynXYEdit::CursorMoved(double X, double Y)
{
    if (!CursorObject)
        return;
    TZynProblem *problem = CursorObject->Problem();
    if (!problem || problem->CanTakeInput()) {
        CursorObject->ResponseX = X;
        CursorObject->ResponseY = Y;
    }
    ShowPoint(X, Y);
}

QWidget *TZynXYEdit::FocusTarget() const
{
    return FGraphControl.data();
}

// ---- The object

TZynXYCursor::TZynXYCursor(TZynObjectHolder *Owner)
    : TZynCursorInput(Owner, QStringLiteral("xycursor"), FocusedStatus, FocusedTestStatus), StartX(startExpression()),
      StartY(startExpression())
{
}

TZynXYCursor::~TZynXYCursor()
{
    // The graph object may be gone already (the problem frees its objects
    // one by one): its handlers find this object gone through FAlive.
    detachAll(false);
    // Boxes can outlive this object. With the pointer cleared, their methods return early or do
    // without the problem, and their destructor does not call back.
    for (const QPointer<TZynCursorValueBox> &box : FBoxes)
        if (box)
            static_cast<TZynXYEdit *>(box.data())->CursorObject = nullptr;
}

TZynXYGraph *TZynXYCursor::GetGraph() const
{
    // Looked up each time: a graph object that is freed is never seen again.
    TZynProblem *problem = Problem();
    if (!problem || !problem->ObjectManager || GraphName.trimmed().isEmpty())
        return nullptr;
    return dynamic_cast<TZynXYGraph *>(problem->FindObject(GraphName.trimmed()));
}

// Y chooses the axis whose step and length guide the rounding; it does not alter V. An author's
// Format takes precedence over the step, and without a graph or usable axes a step of 1 is
// assumed. With a usable tick spacing of 0.5 on an x axis from -5 to 5, the call becomes
// ValueText(V, 0.5, 10).
QString TZynXYCursor::FormatValue(double V, bool Y)
{
    if (!Format.isEmpty())
        return ValueText(V, 0);
    // The point's step along the coordinate's axis.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    TZynXYGraph *graph = GetGraph();
    if (!graph || !axisEnds(x0, x1, y0, y1))
        return ValueText(V, 1);
    return Y ? ValueText(V, keyStep(graph->YAxis, y0, y1), y1 - y0) : ValueText(V, keyStep(graph->XAxis, x0, x1), x1 - x0);
}

QString TZynXYCursor::pointText(double X, double Y)
{
    return QLatin1Char('(') + FormatValue(X) + QLatin1Char(',') + FormatValue(Y, true) + QLatin1Char(')');
}

// Prefers the ranges of the control that holds the live point, and evaluates the graph's settings
// when there is no live point. Why is filled only when an axis expression fails, not when there is
// no graph, and solutionOutOfReach relies on that difference. On failure some of the ends may
// already be overwritten, so callers must not use them after a false result.
bool TZynXYCursor::axisEnds(double &X0, double &X1, double &Y0, double &Y1, QString *Why)
{
    if (TKivCustomGraph *control = FLiveCursor ? FLiveCursor->GetGraph() : nullptr) {
        X0 = control->AxisX().Minimum();
        X1 = control->AxisX().Maximum();
        Y0 = control->AxisY().Minimum();
        Y1 = control->AxisY().Maximum();
    } else if (TZynXYGraph *graph = GetGraph()) {
        try {
            X0 = evaluate(graph->XAxis.Min);
            X1 = evaluate(graph->XAxis.Max);
            Y0 = evaluate(graph->YAxis.Min);
            Y1 = evaluate(graph->YAxis.Max);
        } catch (const std::exception &e) {
            if (Why)
                *Why = QStringLiteral("the axes of graph %1 cannot be worked out: %2")
                           .arg(graph->Name(), TZynAuthorData::OneLine(ExceptionMessage(e)));
            return false;
        }
    } else {
        return false;
    }
    AxisEnds(X0, X1);
    AxisEnds(Y0, Y1);
    return true;
}

// Picks the distance one key press moves the point: the tick spacing if CursorStepFault accepts
// it, else 1 if that is accepted, else 0, which means pixel by pixel. The same value sets the snap
// interval, the rounding of shown numbers and the reachability check, so these three stay in
// agreement.
double TZynXYCursor::keyStep(TZynXYAxisSettings &Axis, double Lo, double Hi, QString *Why)
{
    // A tick spacing the keys cannot move the point along the axis with
    // (finer than they can move it, wider than the axis) would leave the
    // student no way to the answer: 1 steps the point then.
    const QString name = Axis.IsX ? QStringLiteral("x axis") : QStringLiteral("y axis");
    // Stays 0 when the expression fails to evaluate. The fallback is then taken without filling
    // Why unless GraphSpacing still yields a positive spacing for it.
    double tick = 0;
    try {
        tick = evaluate(Axis.TickSpacing);
    } catch (const std::exception &) {
    }
    QString why;
    if (GraphSpacing(tick) > 0) {
        why = CursorStepFault(tick, Lo, Hi, name);
        if (why.isEmpty())
            return tick;
        why = QStringLiteral("the %1's tick spacing, %2, %3").arg(name, FloatToStr(tick), why);
    }
    // Asks whether 1 suits this axis by the same test the tick spacing just failed or skipped.
    const double step = CursorStepFault(1, Lo, Hi, name).isEmpty() ? 1 : 0;
    if (Why && !why.isEmpty())
        *Why = why + (step > 0 ? QStringLiteral("; the keys step the point by 1 along it")
                               : QStringLiteral("; the keys move the point a pixel at a time along it"));
    return step;
}

// Returns true, with the reason in Why, when the point cannot be put on a correct answer. One
// reachable point is enough for false, and so is a list in which no point can be evaluated.
bool TZynXYCursor::solutionOutOfReach(QString &Why)
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (QString ends; !axisEnds(x0, x1, y0, y1, &ends)) {
        Why = ends;
        // Without a graph there is no text and nothing to judge, so the result is false; axes that
        // failed to evaluate give a text and true.
        return !ends.isEmpty();
    }
    // The extra equality test keeps a point lying on an axis end inside, even when rounding has
    // put it a hair beyond.
    const auto within = [](double V, double A, double B) {
        return (V >= A || FloatEquals(V, A)) && (V <= B || FloatEquals(V, B));
    };
    // The point stops only at the multiples of the keys' steps.
    TZynXYGraph *graph = GetGraph();
    const double stepX = graph ? keyStep(graph->XAxis, x0, x1) : 0;
    const double stepY = graph ? keyStep(graph->YAxis, y0, y1) : 0;
    QString first;
    bool outside = false;
    for (int i = 0; i < Points.Count(); ++i) {
        double x = 0, y = 0;
        try {
            x = evaluate(Points.GetPoint(i)->X);
            y = evaluate(Points.GetPoint(i)->Y);
        } catch (const std::exception &) {
            continue;
        }
        // Both tests are needed. With steps of 2 on axes from -10 to 10, (3,4) is inside but 3 is
        // no multiple of 2, so the search goes on; a later (4,4) is reachable and ends it with
        // false.
        const bool inside = within(x, x0, x1) && within(y, y0, y1);
        if (inside && CursorStepReaches(x, stepX, x0, x1, 0) && CursorStepReaches(y, stepY, y0, y1, 0))
            return false;
        // Only the first point that could be evaluated is described in the message, and outside
        // belongs to that same point.
        if (first.isEmpty()) {
            first = pointText(x, y);
            outside = !inside;
        }
    }
    if (first.isEmpty())
        return false;
    if (outside)
        Why = QStringLiteral("the correct point %1 lies outside the graph, whose x axis runs from %2 to %3 and y axis "
                             "from %4 to %5")
                  .arg(first, FloatToStr(x0), FloatToStr(x1), FloatToStr(y0), FloatToStr(y1));
    else
        Why = QStringLiteral("the correct point %1 cannot be reached: the point stops only at multiples of %2 along "
                             "the x axis and of %3 along the y axis, which run from %4 to %5 and from %6 to %7")
                  .arg(first, FloatToStr(stepX), FloatToStr(stepY), FloatToStr(x0), FloatToStr(x1), FloatToStr(y0),
                       FloatToStr(y1));
    return true;
}

void TZynXYCursor::SetProblem(TZynProblem *P)
{
    TZynCursorInput::SetProblem(P);
    StartX.SetProblem(P);
    StartY.SetProblem(P);
}

void TZynXYCursor::LoadFromXML(const XmlNode &E)
{
    TZynInputObject::LoadFromXML(E);
    GraphName = E.attribute(QStringLiteral("graph"));
    Format = E.attribute(QStringLiteral("format"));
    StartX.SetText(NumberAttr(E, "startx", TNumberReading::Expression));
    StartY.SetText(NumberAttr(E, "starty", TNumberReading::Expression));
    ClearGraphMarkers = attrFlag(E, "clear");
    Show = attrFlag(E, "show");
    CustomCorrectAnswer = attrFlag(E, "customcorrectanswer");
    if (CustomCorrectAnswer) {
        CustomAnswerX = E.attribute(QStringLiteral("customanswerx"));
        CustomAnswerY = E.attribute(QStringLiteral("customanswery"));
    }
    // Cleared first, so that loading again replaces the correct points instead of adding to them.
    Points.Clear();
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("points"))
            Points.LoadFromXML(n);
}

void TZynXYCursor::ListAuthorData(TZynAuthorData &Data)
{
    Points.ListAuthorData(Data, Name(), true);
    // Where the point starts: one that is no number starts it at 0.
    Data.Number(QStringLiteral("%1 startx").arg(Name()), StartX.Text());
    Data.Number(QStringLiteral("%1 starty").arg(Name()), StartY.Text());
    if (GraphName.trimmed().isEmpty())
        Data.Statement(QStringLiteral("%1 graph").arg(Name()),
                       QStringLiteral("is not given: the point has no graph to be placed on"));
    Data.Name(QStringLiteral("%1 graph").arg(Name()), GraphName, QStringLiteral("graph of the problem"),
              [this](const QString &) { return GetGraph() != nullptr; });
    // A right answer no point on the graph can reach: the check leaves the
    // answer unjudged, and the author hears of it now (axes that cannot be
    // worked out are told as the graph's).
    TZynXYGraph *graph = GetGraph();
    if (!graph)
        return;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!axisEnds(x0, x1, y0, y1))
        return;
    // The comma expression calls keyStep for its explanation alone and drops the step. A statement
    // is made only for an axis whose tick spacing was refused.
    for (const auto &[axis, lo, hi] : {std::tuple{&graph->XAxis, x0, x1}, std::tuple{&graph->YAxis, y0, y1}})
        if (QString why; (keyStep(*axis, lo, hi, &why), !why.isEmpty()))
            Data.Statement(QStringLiteral("%1 graph").arg(Name()), why, {}, true);
    if (QString why; solutionOutOfReach(why))
        Data.Statement(QStringLiteral("%1 points").arg(Name()), why);
    listStartOnPoint(Data);
}

void TZynXYCursor::listStartOnPoint(TZynAuthorData &Data)
{
    // A point never moved is no answer: a cursor that starts on a correct
    // point asks the student to move it away and back.
    double x = 0, y = 0;
    try {
        x = evaluate(StartX);
        y = evaluate(StartY);
    } catch (const std::exception &) {
        return;
    }
    QString why;
    // Compares with a tolerance of 0, so a start that is merely near a correct point is not
    // reported. Match results other than Yes say nothing either.
    if (Points.Match([&](TZynPoint &P) { return FloatEquals(x, evaluate(P.X), 0) && FloatEquals(y, evaluate(P.Y), 0); },
                     why)
        == TZynPointList::TMatch::Yes)
        Data.Statement(QStringLiteral("%1 startx, starty").arg(Name()),
                       QStringLiteral("the cursor starts on a correct point, (%1,%2); it is no answer until the student "
                                      "moves it")
                           .arg(FormatValue(x), FormatValue(y, true)),
                       {}, true);
}

void TZynXYCursor::SaveToXML(XmlNode &E)
{
    TZynInputObject::SaveToXML(E);
    setIfNotBlank(E, "graph", GraphName);
    setIfNotBlank(E, "format", Format);
    setIfNotBlank(E, "startx", StartX.Text());
    setIfNotBlank(E, "starty", StartY.Text());
    // Flags are written only when set, which suits loading: attrFlag passes false as the value to
    // use for an attribute that is not there.
    if (ClearGraphMarkers)
        E.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
    if (Show)
        E.setAttribute(QStringLiteral("show"), QStringLiteral("1"));
    if (CustomCorrectAnswer) {
        E.setAttribute(QStringLiteral("customcorrectanswer"), QStringLiteral("1"));
        E.setAttribute(QStringLiteral("customanswerx"), CustomAnswerX);
        E.setAttribute(QStringLiteral("customanswery"), CustomAnswerY);
    }
    if (Points.Count() > 0) {
        XmlNode points = E.appendElement(QStringLiteral("points"));
        Points.SaveToXML(points);
    }
}

void TZynXYCursor::Evaluate()
{
    // LoadReviewData sets FChecked, so a point restored from review data is not moved back to the
    // start by a later evaluation.
    if (!FChecked)
        toStart(true);
}

void TZynXYCursor::toStart(bool Warn)
{
    double x = 0, y = 0;
    try {
        // The coordinates are evaluated in turn, and a failure stops the rest. If startx is 3 and
        // starty fails, the point starts at (3,0); if startx fails, it starts at (0,0) whatever
        // starty says.
        x = evaluate(StartX);
        y = evaluate(StartY);
    } catch (const std::exception &e) {
        if (Warn)
            warn(QStringLiteral("The start point of %1 cannot be evaluated: %2").arg(Name(), ExceptionMessage(e)));
    }
    ResponseX = x;
    ResponseY = y;
}

void TZynXYCursor::Clear()
{
    TZynInputObject::Clear();
    Points.Clear();
}

// Undoes the hooks putCursorOn sets on the control and the graph, so that they no longer call into
// this object. LookUpGraph must be false when the graph may be partly destroyed; the zoom handlers
// then stay set and are stopped by their check of FAlive.
void TZynXYCursor::detachAll(bool LookUpGraph)
{
    detachParts();
    if (FKeyControl)
        FKeyControl->OnKeyDown = nullptr;
    if (TZynXYGraph *graph = LookUpGraph ? GetGraph() : nullptr) {
        graph->OnZoomFormShow = nullptr;
        graph->OnZoomFormOK = nullptr;
    }
    FKeyControl = nullptr;
    FKeyBox = nullptr;
}

void TZynXYCursor::Reset()
{
    TZynInputObject::Reset();
    detachAll();
    // The placed point is the student's answer: starting over forgets it
    // (and what review data brought), as the Start Over button does.
    toStart();
    Moves.SetMoved(false);
}

// ---- Controls

QWidget *TZynXYCursor::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    // Held until it is handed over: a value that fails to evaluate below
    // must not leave the box behind as a window of its own.
    auto made = std::make_unique<TZynXYEdit>(this);
    // An empty Kind means the box the student works with. The flag later keeps UpdateControl and
    // ClearMarks from giving an output or response box a movable point.
    made->NotLive = !Kind.isEmpty();
    addBox(*made, View, Kind, Show, GetGraph() != nullptr,
           QStringLiteral("Attempt to create to XY-Cursors at the same time."));
    if (Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0)
        ShowCorrectInBox(*made);
    else if (Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0)
        made->ShowPoint(ResponseX, ResponseY);
    // Ownership passes to the caller only here, after the steps that may throw.
    return made.release();
}

void TZynXYCursor::putCursorOn(TZynXYEdit &Box, TZynXYGraphControl &Control)
{
    TZynProblem *problem = Problem();
    TZynXYGraph *graph = GetGraph();
    const bool printing = problem && problem->Printing;
    Control.setEnabled(true);
    if (ClearGraphMarkers)
        for (int i = Control.GetLabelCount() - 1; i >= 0; --i)
            if (Control.GetLabel(i)->Tag == -1)
                Control.FreePart(Control.GetLabel(i));
    // Both handlers hold a weak reference to FAlive and test it before touching this object,
    // because the graph may keep them longer than the cursor lives.
    graph->ZoomDisabled = true;
    std::weak_ptr<int> alive = FAlive;
    graph->OnZoomFormShow = [this, alive](QWidget &Form) {
        if (!alive.expired())
            ZoomFormShow(Form);
    };
    graph->OnZoomFormOK = [this, alive](QWidget &Form) {
        if (!alive.expired())
            ZoomFormOK(Form);
    };
    // One live point serves all places of this cursor. A further box gets no point and no key
    // handling of its own.
    if (ActiveCursor()) {
        // Another place of this cursor: it shows the point the first shows.
        if (!printing)
            Box.ShowAsOther(liveBoxes());
        return;
    }
    // The callback receives the general box type; the cast holds because the boxes of this object
    // are made as TZynXYEdit in CreateControl.
    auto *cursor = addPointCursor(Control, printing, &Box, {}, [](TZynCursorValueBox &B, double X, double Y) {
        static_cast<TZynXYEdit &>(B).CursorMoved(X, Y);
    });
    {
        double x0 = Control.AxisX().Minimum(), x1 = Control.AxisX().Maximum();
        double y0 = Control.AxisY().Minimum(), y1 = Control.AxisY().Maximum();
        AxisEnds(x0, x1);
        AxisEnds(y0, y1);
        // Set before the point is first placed. The steps come from this control's own axes,
        // passed through AxisEnds as axisEnds does, so the keys move by the step used for checking
        // and formatting.
        cursor->SetSnapIntervalX(keyStep(graph->XAxis, x0, x1));
        cursor->SetSnapIntervalY(keyStep(graph->YAxis, y0, y1));
    }
    // This move is made by the program, not by the student, so it goes through Moves.ByPlayer, as
    // the one in ClearResponse does. SetEmpty below depends on Moves still telling the two apart.
    Moves.ByPlayer([&] { cursor->MoveTo(bsTracking, ResponseX, ResponseY); });
    Control.SetFocusedBlob(cursor);
    // Only one control may send keys here, so the handler on the former one is removed before the
    // new one is recorded.
    if (FKeyControl && FKeyControl != &Control)
        FKeyControl->OnKeyDown = nullptr;
    FKeyControl = &Control;
    FKeyBox = &Box;
    // This handler holds a bare this without the FAlive check, so detachAll and Finish must clear
    // it before the cursor goes away.
    Control.OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers Shift) { GraphKeyDown(Key, Shift); };
    // The start is no answer: the point counts once the student moves it
    // (or review data brought it).
    if (!printing)
        SetEmpty(!Moves.Moved());
}

// May run repeatedly for the same box. The test for a missing graph control makes the live point
// be set up once, and the test for empty shown text keeps a settled box from being filled again,
// except in print, where it is redone.
void TZynXYCursor::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    (void)View;
    Shift = 0;
    auto *box = dynamic_cast<TZynXYEdit *>(Control);
    if (!box)
        return;
    TZynProblem *problem = Problem();
    const bool printing = problem && problem->Printing;
    TZynXYGraph *graph = GetGraph();
    // A live box made after the answer was settled (printed, or placed by
    // a later step) shows it as the boxes before it do.
    if (!box->NotLive && IsFinished() && (printing || box->Shown().isEmpty())) {
        if (printing) {
            // Must come before PlaceMarker, which returns at once for a box without a graph
            // control.
            if (graph && !box->GraphControl())
                box->SetGraphControl(graph->GetCurrentControl());
            PlaceMarker(*box);
        }
        SetCursorBoxAnswered(*box, problem);
        // On screen the box first tries to copy what the other live boxes show. In print, or when
        // there is nothing to copy, a right answer shows the student's own point and a wrong one
        // shows the correct point.
        if (printing || !box->ShowAsOther(liveBoxes())) {
            if (IsCorrect())
                box->ShowPoint(ResponseX, ResponseY);
            else
                ShowCorrectInBox(*box);
        }
    } else if (!box->NotLive && !IsFinished() && graph && !box->GraphControl()) {
        box->SetGraphControl(graph->GetCurrentControl());
        if (TZynXYGraphControl *control = box->GraphControl())
            putCursorOn(*box, *control);
    }
    if ((Show && !box->NotLive) || box->width() > 0) {
        box->SetAutoSize(true);
        Shift = 1 - BevelWidth;
    }
}

// ---- Checking

void TZynXYCursor::StoreResponse(TZynControlInfo &)
{
    TZynProblem *problem = Problem();
    // Once input is closed, the stored answer stays as it was, even if the live point stands
    // elsewhere.
    if ((!problem || problem->CanTakeInput()) && FLiveCursor) {
        ResponseX = FLiveCursor->LocationX();
        ResponseY = FLiveCursor->LocationY();
    }
}

int TZynXYCursor::CheckAnswer(TZynControlInfo &Info)
{
    // A response that is no number is never right.
    return judge(Info, [this](TZynPoint &P, double Tolerance) {
        if (std::isnan(ResponseX) || std::isnan(ResponseY))
            return false;
        const double x = evaluate(P.X), y = evaluate(P.Y);
        return FloatEquals(ResponseX, x, Tolerance) && FloatEquals(ResponseY, y, Tolerance);
    });
}

// The author's custom texts come first, then the first listed point, then (0,0) for an empty list.
// A point that fails to evaluate gives a warning and shows 0 for the coordinates not yet worked
// out.
void TZynXYCursor::ShowCorrectInBox(TZynXYEdit &Box)
{
    if (CustomCorrectAnswer) {
        Box.ShowTexts(CustomAnswerX, CustomAnswerY);
    } else if (Points.Count() == 0) {
        Box.ShowPoint(0, 0);
    } else {
        TZynPoint *p = Points.GetPoint(0);
        double x = 0, y = 0;
        try {
            x = evaluate(p->X);
            y = evaluate(p->Y);
        } catch (const std::exception &e) {
            warn(QStringLiteral("The correct point of %1 cannot be evaluated: %2").arg(Name(), ExceptionMessage(e)));
        }
        Box.ShowPoint(x, y);
    }
}

void TZynXYCursor::ShowCorrectAnswer(TZynControlInfo &Info)
{
    TZynInputObject::ShowCorrectAnswer(Info);
    if (TZynProblem *problem = Problem())
        problem->NoteAnswersShown();
    if (auto *box = dynamic_cast<TZynXYEdit *>(Info.Control.data()))
        ShowCorrectInBox(*box);
}

void TZynXYCursor::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    // Comes before the move below, which takes its target from ResponseX and ResponseY.
    toStart();
    if (TZynXYPointCursor *c = ActiveCursor())
        Moves.ByPlayer([&] { c->MoveTo(bsTracking, ResponseX, ResponseY); });
    // Set after the move, so that the cleared point counts as unmoved whatever the move recorded.
    Moves.SetMoved(false);
    SetEmpty(true);
}

void TZynXYCursor::PlaceMarker(TZynXYEdit &Box)
{
    TZynXYGraphControl *control = Box.GraphControl();
    if (!control)
        return;
    TZynXYCursorMarker *marker = answerMarker(*control);
    if (IsCorrect()) {
        marker->SetLocationX(ResponseX);
        marker->SetLocationY(ResponseY);
    } else if (Points.Count() > 0) {
        TZynPoint *p = Points.GetPoint(0);
        try {
            // Both values are worked out before either is stored, so a failing y cannot leave the
            // marker with a new x and an old y.
            const double x = evaluate(p->X), y = evaluate(p->Y);
            marker->SetLocationX(x);
            marker->SetLocationY(y);
        } catch (const std::exception &) {
        }
    }
    marker->SetVisible(true);
}

// Settles the answer on screen: the marker takes the place of the live point, and the key and zoom
// handlers, which act on that point, are removed. Zooming, disabled by putCursorOn, is allowed
// again.
void TZynXYCursor::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    auto *box = dynamic_cast<TZynXYEdit *>(Info.Control.data());
    if (box)
        PlaceMarker(*box);
    freeLiveCursor();
    if (FKeyControl) {
        FKeyControl->OnKeyDown = nullptr;
        FKeyControl = nullptr;
    }
    FKeyBox = nullptr;
    if (TZynXYGraph *graph = GetGraph()) {
        graph->ZoomDisabled = false;
        graph->OnZoomFormShow = nullptr;
        graph->OnZoomFormOK = nullptr;
    }
    if (box)
        SetCursorBoxAnswered(*box, Problem());
}

void TZynXYCursor::ClearMarks(TZynControlInfo &Info)
{
    TZynInputObject::ClearMarks(Info);
    // The point takes the keys and the mouse again from the answer it holds.
    auto *box = dynamic_cast<TZynXYEdit *>(Info.Control.data());
    // Reopening makes sense only for a live box tied to a graph, outside printing. reopenParts
    // stands last because it changes state, and must not run when an earlier condition already
    // rules the box out.
    if (!box || box->NotLive || !box->GraphControl() || (Problem() && Problem()->Printing) || !reopenParts())
        return;
    putCursorOn(*box, *box->GraphControl());
}

// Key is a reference: setting it to 0 tells the caller that the key was dealt with here. Other
// keys, the arrows among them, pass through unchanged.
void TZynXYCursor::GraphKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+Tab leaves the point for the next input, as it leaves a field
    // (Tab alone stays with the graph).
    if (Key == Qt::Key_Tab && (Shift & Qt::ControlModifier)) {
        Key = 0;
        if (TZynProblem *problem = Problem(); problem && FKeyBox)
            problem->FocusNextInput(FKeyBox.data());
        return;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        enterKey(FKeyBox.data());
        Key = 0;
    } else if (Key == Qt::Key_Delete) {
        // Swallowed without effect, so that Delete does not reach the graph's own handling while
        // the point has the keys.
        Key = 0;
    }
}

// ---- The enlarged window

void TZynXYCursor::ZoomFormShow(QWidget &Form)
{
    auto *form = dynamic_cast<TFrmXYGrapher *>(&Form);
    if (!form)
        return;
    // Set even when there is no live point, so the enlarged graph shows numbers in the author's
    // format in that case too.
    form->NumberFormat = Format.trimmed();
    if (!FLiveCursor)
        return;
    form->SetHasCursor(true);
    TZynXYPointCursor *c = form->Cursor();
    copyPointCursor(*FLiveCursor, *c);
    // Focus follows the live point, so the keys act on the enlarged point only if they acted on
    // the original.
    form->GraphControl->SetFocusedBlob(FLiveCursor->GetFocused() ? c : nullptr);
    form->SetShowPosition(Show);
    c->UpdateAppearance();
    c->SetVisible(true);
}

// Carries state, position and focus back from the enlarged window to the live point, the reverse
// of ZoomFormShow. Nothing is copied if the live point has gone in the meantime.
void TZynXYCursor::ZoomFormOK(QWidget &Form)
{
    auto *form = dynamic_cast<TFrmXYGrapher *>(&Form);
    if (!form || !FLiveCursor || !form->Cursor())
        return;
    TZynXYPointCursor *c = form->Cursor();
    FLiveCursor->SetState(c->State());
    // Not wrapped in Moves.ByPlayer, unlike the program's own moves, since this position is the
    // student's choice.
    FLiveCursor->MoveTo(bsTracking, c->LocationX(), c->LocationY());
    if (TKivCustomGraph *g = FLiveCursor->GetGraph()) {
        g->SetFocusedBlob(c->GetFocused() ? FLiveCursor : nullptr);
        FLiveCursor->UpdateAppearance();
        g->setFocus(Qt::OtherFocusReason);
    }
    FLiveCursor->Redraw();
    // An answer needs both a recorded move and a point left in the placed state; otherwise the
    // input counts as empty.
    SetEmpty(!Moves.Moved() || c->State() != TZynXYPointCursor::csPlaced);
}

// ---- Values, review data

Variant TZynXYCursor::GetResponse()
{
    auto number = [this](double V, bool Y) {
        TZynData d;
        d.SetNumber(V);
        d.SetFormatted(FormatValue(V, Y));
        return Variant(d);
    };
    return Variant::FromOrderedPair(number(ResponseX, false), number(ResponseY, true));
}

// Gives the first listed point, or (0,0) when there is none. Unlike ShowCorrectInBox it does not
// catch a failing expression, so the exception reaches the caller.
Variant TZynXYCursor::GetOutput()
{
    double x = 0, y = 0;
    if (Points.Count() > 0) {
        x = evaluate(Points.GetPoint(0)->X);
        y = evaluate(Points.GetPoint(0)->Y);
    }
    auto number = [this](double V, bool Y) {
        TZynData d;
        d.SetNumber(V);
        d.SetFormatted(FormatValue(V, Y));
        return Variant(d);
    };
    return Variant::FromOrderedPair(number(x, false), number(y, true));
}

XmlNode TZynXYCursor::SaveReviewData(XmlNode &Parent)
{
    // A point never moved is no answer: nothing to keep.
    if (!Moves.Moved())
        return {};
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("valuex"), FloatToStr(ResponseX));
    data.setAttribute(QStringLiteral("valuey"), FloatToStr(ResponseY));
    return data;
}

void TZynXYCursor::LoadReviewData(const XmlNode &Element)
{
    double x = 0, y = 0;
    const QString tx = Element.attribute(QStringLiteral("valuex")), ty = Element.attribute(QStringLiteral("valuey"));
    // Both texts must be finite numbers before either coordinate is stored, so half a point is
    // never taken over. A missing attribute or one reading as infinity leaves the cursor as it
    // was.
    if (!TryStrToFloat(tx, x) || !TryStrToFloat(ty, y) || !std::isfinite(x) || !std::isfinite(y)) {
        warn(QStringLiteral("The review data of %1 hold the point (\"%2\", \"%3\"), which is not a point; the cursor "
                            "starts at its start point.")
                 .arg(Name(), tx.left(100), ty.left(100)));
        return;
    }
    ResponseX = x;
    ResponseY = y;
    // The two flags work together: FChecked stops Evaluate from returning to the start, and the
    // moved mark makes putCursorOn treat the restored point as an answer.
    FChecked = true;
    Moves.SetMoved(true);
}

/*
 * Keeps one point plotted on a graph as the student's answer, shows its value in text boxes and
 * compares it with the correct points. A move runs through the cursor's OnMoved handler, which
 * adjusts the place, records it in Moves and passes the text to the boxes; judge later reads Moves
 * and Points for the verdict. Live and printed parts have separate pointers, and the problem's
 * Printing flag picks the current ones. The handlers put on these parts hold this object as a
 * plain pointer, so they have to be taken off before it lets go of a part that stays.
 */
#include "graphobjects/ZynCursorInput.h"

#include "engine/ZynAuthorData.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/FloatText.h"
#include "platform/Prompt.h"
#include "utils/Error.h"
#include "utils/KivMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Used only for the vertical shift of the boxes, 1 - 2 = -1.
constexpr int BevelWidth = 2;
// The most decimals a value is shown with when no format is given.
constexpr int MostValueDecimals = 10;

// How many decimals Step needs to be written exactly (MostValueDecimals at
// the most).
int stepDecimals(double Step)
{
    // Tries 0, 1, 2... decimals until the scaled step is whole: 0.25 gives 0.25, 2.5, 25 and so 2.
    // The slack of 1e-9, which grows with scaled values above 1, keeps binary rounding in the
    // product from counting as another decimal.
    for (int d = 0; d < MostValueDecimals; ++d) {
        const double scaled = Step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled)))
            return d;
    }
    return MostValueDecimals;
}

} // namespace

TZynCursorInput::TZynCursorInput(TZynObjectHolder *Owner, const QString &TypeName, const QString &FocusedStatus,
                                 const QString &FocusedTestStatus)
    : TZynInputObject(Owner), Tolerance(nullptr), FFocusedStatus(FocusedStatus),
      FFocusedTestStatus(FocusedTestStatus)
{
    // Variable references are expanded; unlike the graph's own settings an
    // empty text is no number.
    Tolerance.Expand = true;
    // The parameter hides the member of the same name, hence this->.
    this->TypeName = TypeName;
}

TZynCursorInput::~TZynCursorInput() = default;

void TZynCursorInput::warn(const QString &Text)
{
    // Without a problem there is no message list, and the warning is dropped.
    if (TZynProblem *problem = Problem())
        problem->Messages.append(QStringLiteral("[Warning] ") + TZynAuthorData::OneLine(Text));
}

double TZynCursorInput::evaluate(TZynExpression &E)
{
    // An exception raised while evaluating is not caught here; toleranceValue catches it and turns
    // it into a reason.
    return EvaluateIn(E, Problem()).ToDouble();
}

void TZynCursorInput::SetProblem(TZynProblem *P)
{
    // The tolerance and the points are given the same problem as the base, so that none of them
    // stays with the former one.
    TZynInputObject::SetProblem(P);
    Tolerance.SetProblem(P);
    Points.SetProblem(P);
}

TZynXYPointCursor *TZynCursorInput::ActiveCursor() const
{
    // Without a problem the live cursor is taken. The result may be null, so callers test it.
    const TZynProblem *problem = Problem();
    return problem && problem->Printing ? FPrintCursor : FLiveCursor;
}

TZynCursorMarker *TZynCursorInput::ActiveMarker() const
{
    const TZynProblem *problem = Problem();
    return problem && problem->Printing ? FPrintMarker : FLiveMarker;
}

// ---- Values

QString TZynCursorInput::ValueMask(double Step, double Span) const
{
    // A given format wins whatever Step and Span are.
    if (!Format.isEmpty())
        return Format;
    double step = Step;
    // For a Span of 20 this is 0.02, whose logarithm of about -1.7 goes down to -2: the step
    // becomes 0.01 and the value gets two decimals. A Span that is 0 or not finite leaves the step
    // as it was.
    if (!(step > 0) && Span > 0 && std::isfinite(Span))
        // A pixel a press: a thousandth of the axis, to its first digit.
        step = std::pow(10.0, std::floor(std::log10(Span / 1000)));
    // A step that is still not positive, or not finite, gives no decimals and the mask "#"; 0.25
    // gives "#.##".
    const int decimals = step > 0 && std::isfinite(step) ? stepDecimals(step) : 0;
    return decimals > 0 ? QStringLiteral("#.") + QString(decimals, QLatin1Char('#')) : QStringLiteral("#");
}

QString TZynCursorInput::ValueText(double V, double Step, double Span) const
{
    const QString mask = ValueMask(Step, Span);
    // The mask is applied by the problem; without one the number is written plainly and even a
    // given format has no effect.
    if (const TZynProblem *problem = Problem())
        return problem->FormatNumber(mask, V);
    return FloatToStr(V);
}

QString TZynCursorInput::GetSolutionsText()
{
    // Shows the coordinates as the author wrote them, without evaluating; GetSolutionValuesText
    // shows their values.
    return PointLinesText(Points, [](TZynExpression &E) { return E.Text(); }, TZynInputObject::GetSolutionsText());
}

QString TZynCursorInput::GetSolutionValuesText()
{
    return PointLinesText(
        Points,
        [this](TZynExpression &E) {
            // Which coordinate E is: the y of its point, or the x.
            bool y = false;
            // E is told apart by its address. This works because PointLinesText hands over the
            // point's own X and Y; a copy would match no Y and be formatted as an x.
            for (int i = 0; i < Points.Count(); ++i)
                y = y || &Points.GetPoint(i)->Y == &E;
            return coordinateText(evaluate(E), y);
        },
        TZynInputObject::GetSolutionValuesText());
}

// ---- The check

bool TZynCursorInput::toleranceValue(double &Value, QString &Why, bool *Negative)
{
    // Reset first, so that the caller finds false after the early returns too.
    if (Negative)
        *Negative = false;
    // The kind's own default is taken as it is, without the tests below.
    if (Tolerance.Text().trimmed().isEmpty()) {
        Value = defaultTolerance();
        return true;
    }
    double tolerance = 0;
    try {
        tolerance = evaluate(Tolerance);
    } catch (const std::exception &e) {
        // Value is left untouched when false is returned.
        Why = QStringLiteral("the tolerance cannot be worked out: ") + TZynAuthorData::OneLine(ExceptionMessage(e));
        return false;
    }
    if (!std::isfinite(tolerance)) {
        // An endless tolerance would call every answer right.
        Why = QStringLiteral("the tolerance %1 is no finite number").arg(FloatToStr(tolerance));
        return false;
    }
    if (tolerance < 0) {
        // A tolerance of -0.5 still returns true, with Value 0 and Negative set.
        if (Negative)
            *Negative = true;
        tolerance = 0;
    }
    Value = tolerance;
    return true;
}

double TZynCursorInput::usableTolerance()
{
    // The reason for a failure is dropped here; judge is the one that passes it on.
    double tolerance = 0;
    QString why;
    return toleranceValue(tolerance, why) ? tolerance : 0;
}

void TZynCursorInput::listTolerance(TZynAuthorData &Data)
{
    const QString where = QStringLiteral("%1 tolerance").arg(Name());
    Data.Number(where, Tolerance);
    // One with references is known only once the values are drawn: the
    // check leaves it out then.
    const QString &text = Tolerance.Text();
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('~')))
        return;
    double value = 0;
    QString why;
    bool negative = false;
    // Only the sign matters here. A tolerance that cannot be worked out adds no item at this
    // point, as it was already handed to Data.Number above.
    if (toleranceValue(value, why, &negative) && negative)
        Data.Item(
            where, text, [](const QString &) { return QStringLiteral("is less than 0; no tolerance is used"); }, {},
            true);
}

int TZynCursorInput::judge(TZynControlInfo &Info, const std::function<bool(TZynPoint &P, double Tolerance)> &At)
{
    // The response is stored before the first return, so an unmoved or unjudged answer is recorded
    // as well. FCorrect and Score are cleared so that an earlier right verdict does not outlive a
    // check that ends without one.
    TZynInputObject::CheckAnswer(Info);
    StoreResponse(Info);
    FCorrect = false;
    Score = 0;
    if (!Moves.Moved())
        return zynNothingEntered;
    // Stays 0 when the tolerance cannot be worked out, and At then compares with 0.
    double tolerance = 0;
    QString toleranceWhy;
    const bool toleranceKnown = toleranceValue(tolerance, toleranceWhy);
    // A tolerance that cannot be worked out judges only an answer that is
    // right without it.
    QString why;
    const TZynPointList::TMatch match = Points.Match([&](TZynPoint &P) { return At(P, tolerance); }, why);
    // Tested before Unknown: when both the tolerance and a correct point fail, the tolerance's
    // reason is the one given.
    if (match != TZynPointList::TMatch::Yes && !toleranceKnown)
        return NotCheckable(toleranceWhy, true, true);
    if (match == TZynPointList::TMatch::Unknown)
        return NotCheckable(why);
    // A student who cannot reach the right value is not told the answer is
    // wrong.
    if (match == TZynPointList::TMatch::No && solutionOutOfReach(why))
        return NotCheckable(why, false, false, true);
    // Only two cases get this far: a match, or a miss while some correct point can be reached.
    FCorrect = match == TZynPointList::TMatch::Yes;
    Score = FCorrect ? GetPoints() : 0;
    // Selects the wrong point again, one of the two conditions for moving it with the arrow keys;
    // the graph must also have the keyboard focus.
    if (!FCorrect && FLiveCursor)
        FLiveCursor->SetFocused(true);
    return FCorrect ? zynRight : zynWrong;
}

// ---- Parts on the graph

TZynXYPointCursor *TZynCursorInput::addPointCursor(TKivCustomGraph &Graph, bool Printing,
                                                   QPointer<TZynCursorValueBox> Box,
                                                   std::function<void(TKivGraphBlob &, double &, double &)> Adjust,
                                                   std::function<void(TZynCursorValueBox &, double, double)> Show)
{
    // The graph owns the cursor; only a plain pointer is kept here.
    auto *cursor = Graph.AddPart(std::make_unique<TZynXYPointCursor>());
    (Printing ? FPrintCursor : FLiveCursor) = cursor;
    // Both pointers are compared with the cursor being freed, so one that has already been
    // replaced or forgotten clears nothing.
    cursor->OnFreed = [this](TZynXYPointCursor &C) {
        if (FLiveCursor == &C)
            FLiveCursor = nullptr;
        if (FPrintCursor == &C)
            FPrintCursor = nullptr;
    };
    // Set before OnMoved is installed, so this cannot count as the student's move.
    cursor->SetState(TZynXYPointCursor::csPlaced);
    // Adjust works on X and Y by reference and comes first, so that Moves and the boxes get the
    // adjusted place.
    cursor->OnMoved = [this, Box, Printing, Adjust = std::move(Adjust),
                       Show = std::move(Show)](TKivGraphBlob &B, double &X, double &Y, TKivGraphBlobState) {
        if (Adjust)
            Adjust(B, X, Y);
        // The order of the tests matters: Note is not called for the printed cursor or while the
        // problem takes no input, so such moves leave no mark in Moves.
        if (TZynProblem *p = Problem(); !Printing && (!p || p->CanTakeInput()) && Moves.Note(B, X, Y))
            SetEmpty(false);
        // The box may have been destroyed before the cursor; the move has been counted by then.
        if (!Box)
            return;
        Show(*Box, X, Y);
        if (!Printing)
            Box->ShowInOthers(liveBoxes());
    };
    // The focus decides which text GetStatusText gives, so the problem is told of a change on the
    // live cursor.
    auto focusChanged = [this](TKivGraphBlob &C) {
        if (&C == FLiveCursor)
            if (TZynProblem *p = Problem())
                p->DoChange();
    };
    cursor->OnFocusGained = focusChanged;
    cursor->OnFocusLost = focusChanged;
    cursor->SetVisible(true);
    return cursor;
}

TZynCursorMarker *TZynCursorInput::answerMarker(TKivCustomGraph &Graph)
{
    // A marker already there is returned as it is, with its old colour. IsCorrect() is read only
    // when a marker is made, so the verdict has to be known before the first call.
    if (TZynCursorMarker *marker = ActiveMarker())
        return marker;
    const TZynProblem *problem = Problem();
    TZynCursorMarker *marker = TZynCursorMarker::Add(Graph, IsCorrect());
    (problem && problem->Printing ? FPrintMarker : FLiveMarker) = marker;
    // The popup belongs to the live marker and goes with it.
    marker->OnFreed = [this](TZynCursorMarker &M) {
        if (FLiveMarker == &M) {
            FLiveMarker = nullptr;
            FHintForm.reset();
        }
        if (FPrintMarker == &M)
            FPrintMarker = nullptr;
    };
    marker->OnEnter = [this](TKivCustomGraph &, TKivGraphLabel &Label, bool &) { MarkerEnter(Label); };
    marker->OnLeave = [this](TKivCustomGraph &, TKivGraphLabel &, bool &) { MarkerLeave(); };
    return marker;
}

void TZynCursorInput::freeLiveCursor()
{
    if (!FLiveCursor)
        return;
    TZynXYPointCursor *cursor = FLiveCursor;
    // The hook comes off and the pointer is cleared before FreePart, so freeing the cursor does
    // not call back into this object.
    cursor->OnFreed = nullptr;
    FLiveCursor = nullptr;
    if (TKivCustomGraph *g = cursor->GetGraph())
        g->FreePart(cursor);
}

bool TZynCursorInput::reopenParts()
{
    // A live cursor means the point was not finished, and nothing is changed.
    if (FLiveCursor)
        return false;
    if (TZynCursorMarker *m = FLiveMarker) {
        // Forgotten and stripped of its handlers before it is freed, as in freeLiveCursor; the
        // popup, otherwise closed by OnFreed, is closed here by hand.
        FLiveMarker = nullptr;
        FHintForm.reset();
        m->OnFreed = nullptr;
        m->OnEnter = nullptr;
        m->OnLeave = nullptr;
        if (TKivCustomGraph *g = m->GetGraph())
            g->FreePart(m);
    }
    for (TZynCursorValueBox *box : liveBoxes())
        SetCursorBoxOpen(*box);
    return true;
}

void TZynCursorInput::detachParts()
{
    // Frees no part: cursors and markers stay on their graphs and merely stop calling this object.
    for (TZynXYPointCursor *c : {FLiveCursor, FPrintCursor})
        if (c) {
            c->OnFreed = nullptr;
            c->OnMoved = nullptr;
            c->OnFocusGained = nullptr;
            c->OnFocusLost = nullptr;
        }
    for (TZynCursorMarker *m : {FLiveMarker, FPrintMarker})
        if (m) {
            m->OnFreed = nullptr;
            m->OnEnter = nullptr;
            m->OnLeave = nullptr;
        }
    FLiveCursor = FPrintCursor = nullptr;
    FLiveMarker = FPrintMarker = nullptr;
    FHintForm.reset();
}

void TZynCursorInput::copyPointCursor(const TZynXYPointCursor &From, TZynXYPointCursor &To)
{
    // The move comes last, when To already has the snapping and state of From.
    To.SetSnapIntervalX(From.SnapIntervalX());
    To.SetSnapIntervalY(From.SnapIntervalY());
    To.SetState(From.State());
    To.MoveTo(bsTracking, From.LocationX(), From.LocationY());
}

void TZynCursorInput::enterKey(QWidget *Box)
{
    if (!FLiveCursor)
        return;
    // The first Enter fixes the point and gives up its selection; the next finds it placed and
    // goes on. Other states ignore the key.
    if (FLiveCursor->State() == TZynXYPointCursor::csPlacing) {
        FLiveCursor->SetState(TZynXYPointCursor::csPlaced);
        FLiveCursor->SetFocused(false);
        // Note records only a change of place, so a point accepted where it first stood has to be
        // marked as an answer here.
        Moves.SetMoved(true);
        SetEmpty(false);
    } else if (FLiveCursor->State() == TZynXYPointCursor::csPlaced) {
        // With an answer still empty beside the point Enter goes there, as
        // it does from a field.
        if (TZynProblem *problem = Problem(); problem && Box)
            problem->AnswerEnter(Box);
        else if (problem)
            problem->RequestCheckAnswer(FLiveCursor->GetGraph());
    }
}

void TZynCursorInput::MarkerEnter(TKivGraphLabel &Label)
{
    // An old popup goes first, even when no new one follows. Only the live marker of a finished,
    // wrong answer gets one.
    FHintForm.reset();
    if (!IsFinished() || IsCorrect() || &Label != FLiveMarker)
        return;
    TZynProblem *problem = Problem();
    FHintForm = ShowResponseHint(Label, problem ? problem->GetPrompt() : nullptr, GetResponse().ToString());
}

void TZynCursorInput::MarkerLeave()
{
    FHintForm.reset();
}

// ---- The boxes

void TZynCursorInput::addBox(TZynCursorValueBox &Box, QWidget *View, const QString &Kind, bool Shown, bool OnGraph,
                             const QString &TwoAtOnce)
{
    TZynProblem *problem = Problem();
    // Entries of destroyed boxes have become null and are cleared out before the new one is added.
    std::erase_if(FBoxes, [](const QPointer<TZynCursorValueBox> &b) { return b.isNull(); });
    FBoxes.emplace_back(&Box);
    // Without "show" the live box takes no room: the value shows only on
    // the graph.
    SetUpCursorBox(Box, View, Kind, Shown);
    // The box may outlive this object.
    Box.OnResize = [this, alive = std::weak_ptr<int>(FAlive), box = &Box](TKivEqEditor &) {
        // FAlive is destroyed with this object, which makes the weak pointer expire. The plain box
        // pointer is no risk to the handler, since the handler is stored in that box.
        if (!alive.expired())
            BoxResized(*box);
    };
    if (Kind.isEmpty() && problem)
        problem->AddTotalAnswerPoints(GetPoints(), this);
    if (Kind.isEmpty() && OnGraph && FLiveCursor && problem && !problem->Printing && !problem->TestMode)
        if (Prompt *prompt = problem->GetPrompt())
            prompt->ShowMessage(PromptKind::Error, TwoAtOnce);
}

TZynCursorValueBox *TZynCursorInput::firstLiveBox() const
{
    const std::vector<TZynCursorValueBox *> live = liveBoxes();
    return live.empty() ? nullptr : live.front();
}

void TZynCursorInput::BoxResized(TZynCursorValueBox &Box)
{
    KeepCursorBoxSize(Box, 1 - BevelWidth, Problem());
}

void TZynCursorInput::BoxFreed(TZynCursorValueBox *Box)
{
    // Only the address is compared, so a box already being destroyed can be passed. Its entry may
    // have become null by then and goes either way.
    std::erase_if(FBoxes, [Box](const QPointer<TZynCursorValueBox> &b) { return b.isNull() || b.data() == Box; });
}

// ---- Status

QWidget *TZynCursorInput::GetFocusControl(TZynControlInfo &)
{
    // The point is no widget, so the graph it sits on takes the focus.
    TZynXYPointCursor *c = ActiveCursor();
    return c ? c->GetGraph() : nullptr;
}

QString TZynCursorInput::GetStatusText(TZynControlInfo &)
{
    TZynXYPointCursor *c = ActiveCursor();
    if (!c)
        return {};
    if (c->State() == TZynXYPointCursor::csPlacing)
        return ZynCursorStatus::Placing();
    if (c->State() != TZynXYPointCursor::csPlaced)
        return {};
    // A selected point has its own text, and in a test another; one that is not selected, or whose
    // graph lacks the keyboard focus, gets the general text for a placed point.
    if (ZynCursorStatus::ArrowKeysMove(*c)) {
        const TZynProblem *problem = Problem();
        return problem && problem->TestMode ? FFocusedTestStatus : FFocusedStatus;
    }
    return ZynCursorStatus::Placed();
}

bool TZynCursorInput::ArrowKeysMove(TZynControlInfo &)
{
    const TZynXYPointCursor *c = ActiveCursor();
    return c && ZynCursorStatus::ArrowKeysMove(*c);
}

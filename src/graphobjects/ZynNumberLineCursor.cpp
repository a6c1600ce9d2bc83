#include "graphobjects/ZynNumberLineCursor.h"

#include "answer/Variant.h"
#include "answer/ZynData.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "graphobjects/ZynCursorMarker.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/FrmNumberLineGrapher.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynNumberLine.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/FloatText.h"
#include "platform/Prompt.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivMath.h"
#include "utils/KivStrUtils.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int BevelWidth = 2;
// The point cursor's tolerance at the axis ends.
constexpr double EndTolerance = 1e-8;
constexpr double Infinity = std::numeric_limits<double>::infinity();

const QString FocusedNoCheckStatus = QStringLiteral("Use the arrow keys to plot your point.");
const QString FocusedStatus = QStringLiteral("Use the arrow keys to plot your point, then click Check Answer.");

// Variable references are expanded; unlike the graph's own settings an
// empty text is no number.
TZynExpression cursorExpression()
{
    TZynExpression e(nullptr);
    e.Expand = true;
    return e;
}

void setIfNotBlank(XmlNode &E, const char *Name, const QString &Value)
{
    if (!Value.trimmed().isEmpty())
        E.setAttribute(QLatin1String(Name), Value);
}

} // namespace

// ---- The box

TZynNumberLineEdit::TZynNumberLineEdit(TZynNumberLineCursor *Owner) : Cursor(Owner) {}

TZynNumberLineEdit::~TZynNumberLineEdit()
{
    if (Cursor)
        Cursor->BoxFreed(this);
}

void TZynNumberLineEdit::ShowNumber(double X)
{
    ShowMarkup(Cursor ? Cursor->FormatValue(X) : FloatToStr(X));
}

QWidget *TZynNumberLineEdit::FocusTarget() const
{
    return FLinkedControl.data();
}

// ---- The object

TZynNumberLineCursor::TZynNumberLineCursor(TZynObjectHolder *Owner)
    : TZynCursorInput(Owner, QStringLiteral("nlcursor"), FocusedStatus, FocusedNoCheckStatus),
      Start(cursorExpression()), Increment(cursorExpression())
{
}

TZynNumberLineCursor::~TZynNumberLineCursor()
{
    detachAll();
    for (const QPointer<TZynCursorValueBox> &box : FBoxes)
        if (box)
            static_cast<TZynNumberLineEdit *>(box.data())->Cursor = nullptr;
}

TZynNumberLine *TZynNumberLineCursor::GetNumberLine() const
{
    // Looked up on every use: a number line object that is freed is never
    // seen again.
    TZynProblem *problem = Problem();
    if (!problem || !problem->ObjectManager || GraphName.trimmed().isEmpty())
        return nullptr;
    return dynamic_cast<TZynNumberLine *>(problem->FindObject(GraphName.trimmed()));
}

double TZynNumberLineCursor::startValue()
{
    // Without a start the cursor starts at 0: an empty start would fail
    // every evaluation round of the problem's variables.
    return Start.Text().trimmed().isEmpty() ? 0 : evaluate(Start);
}

double TZynNumberLineCursor::firstPointValue()
{
    return Points.Count() > 0 ? evaluate(Points.GetPoint(0)->X) : 0;
}

double TZynNumberLineCursor::GetIncrement()
{
    return keyStep().Value;
}

bool TZynNumberLineCursor::lineEnds(double &Lo, double &Hi, QString *Why)
{
    if (TKivCustomGraph *graph = FLiveCursor ? FLiveCursor->GetGraph() : nullptr) {
        Lo = graph->AxisX().Minimum();
        Hi = graph->AxisX().Maximum();
    } else if (TZynNumberLine *line = GetNumberLine()) {
        try {
            Lo = evaluate(line->Minimum);
            Hi = evaluate(line->Maximum);
        } catch (const std::exception &e) {
            if (Why)
                *Why = QStringLiteral("the ends of number line %1 cannot be worked out: %2")
                           .arg(line->Name(), TZynAuthorData::OneLine(ExceptionMessage(e)));
            return false;
        }
    } else {
        return false;
    }
    AxisEnds(Lo, Hi);
    return true;
}

TZynNumberLineCursor::TKeyStep TZynNumberLineCursor::keyStep()
{
    // A step that cannot move the point along the line (unreadable, 0 or
    // below, endless, finer than the keys can move it, wider than the line)
    // would leave the student no way to the answer: the line's ticks step
    // it then, and 1 when they cannot either.
    TKeyStep step;
    const QString line = QStringLiteral("line");
    double lo = 0, hi = 0;
    const bool onLine = lineEnds(lo, hi);
    const bool given = !Increment.Text().trimmed().isEmpty();
    if (!onLine) {
        // No point is placed without a line.
        try {
            if (given && GraphSpacing(evaluate(Increment)) > 0)
                step.Value = evaluate(Increment);
        } catch (const std::exception &) {
        }
        return step;
    }
    if (given) {
        step.Given = true;
        try {
            const double increment = evaluate(Increment);
            step.Why = CursorStepFault(increment, lo, hi, line);
            if (step.Why.isEmpty()) {
                step.Value = increment;
                return step;
            }
        } catch (const std::exception &e) {
            step.Why = QStringLiteral("cannot be worked out: ") + TZynAuthorData::OneLine(ExceptionMessage(e));
        }
    }
    double tick = 0;
    if (TZynNumberLine *numberLine = GetNumberLine())
        tick = numberLine->GetTickSpacing();
    // A line without ticks (0 or below) is told as the line's.
    if (tick > 0) {
        const QString why = CursorStepFault(tick, lo, hi, line);
        if (why.isEmpty()) {
            step.Value = tick;
            step.Instead = QStringLiteral("the line's tick spacing, %1, is used").arg(FloatToStr(tick));
            return step;
        }
        if (!given)
            step.Why = QStringLiteral("is not given, and the line's tick spacing, %1, %2").arg(FloatToStr(tick), why);
    }
    if (CursorStepFault(1, lo, hi, line).isEmpty()) {
        step.Value = 1;
        step.Instead = QStringLiteral("1 is used");
    } else {
        step.Value = 0;
        step.Instead = QStringLiteral("the keys move the point a pixel at a time");
    }
    return step;
}

double TZynNumberLineCursor::defaultTolerance()
{
    if (Format.isEmpty())
        return 0;
    const int decimals = ParseNumberMask(Format).Decimals;
    return decimals > 0 ? std::pow(10.0, -decimals) : 0;
}

double TZynNumberLineCursor::GetTolerance()
{
    double tolerance = 0;
    if (QString why; !toleranceValue(tolerance, why))
        throw TarnwellError(why);
    return tolerance;
}

QString TZynNumberLineCursor::FormatValue(double X)
{
    if (std::isinf(X))
        return X > 0 ? QStringLiteral("&inf;") : QStringLiteral("-&inf;");
    double lo = 0, hi = 0;
    const double span = Format.isEmpty() && lineEnds(lo, hi) ? hi - lo : 0;
    return ValueText(X, Format.isEmpty() ? GetIncrement() : 0, span);
}

bool TZynNumberLineCursor::MatchesSolution()
{
    const double tolerance = GetTolerance();
    QString why;
    const TZynPointList::TMatch match =
        Points.Match([&](TZynPoint &P) { return FloatEquals(Value, evaluate(P.X), tolerance); }, why);
    if (match == TZynPointList::TMatch::Unknown)
        throw TarnwellError(why);
    return match == TZynPointList::TMatch::Yes;
}

bool TZynNumberLineCursor::solutionOutOfReach(QString &Why)
{
    double lo = 0, hi = 0;
    if (QString ends; !lineEnds(lo, hi, &ends)) {
        Why = ends;
        return !ends.isEmpty();
    }
    const double tolerance = usableTolerance();
    const double step = GetIncrement();
    QString first;
    bool beyond = false;
    for (int i = 0; i < Points.Count(); ++i) {
        double x = 0;
        try {
            x = evaluate(Points.GetPoint(i)->X);
        } catch (const std::exception &) {
            continue;
        }
        // An infinity is placed past its end of the line.
        if (std::isinf(x))
            return false;
        const bool onLine = (x >= lo || FloatEquals(x, lo, tolerance)) && (x <= hi || FloatEquals(x, hi, tolerance));
        // The point stops only at the multiples of its step.
        if (onLine && CursorStepReaches(x, step, lo, hi, tolerance))
            return false;
        if (first.isEmpty()) {
            first = FormatValue(x);
            beyond = !onLine;
        }
    }
    if (first.isEmpty())
        return false;
    if (beyond)
        Why = QStringLiteral("the correct value %1 lies beyond the number line, which runs from %2 to %3")
                  .arg(first, FloatToStr(lo), FloatToStr(hi));
    else
        Why = QStringLiteral("the correct value %1 cannot be reached: the point stops only at multiples of %2 on the "
                             "line, which runs from %3 to %4")
                  .arg(first, FloatToStr(step), FloatToStr(lo), FloatToStr(hi));
    return true;
}

void TZynNumberLineCursor::SetProblem(TZynProblem *P)
{
    TZynCursorInput::SetProblem(P);
    for (TZynExpression *e : {&Start, &Increment})
        e->SetProblem(P);
}

void TZynNumberLineCursor::LoadFromXML(const XmlNode &E)
{
    TZynInputObject::LoadFromXML(E);
    GraphName = E.attribute(QStringLiteral("graph"));
    Format = E.attribute(QStringLiteral("format"));
    Start.SetText(NumberAttr(E, "start", TNumberReading::Expression));
    Increment.SetText(NumberAttr(E, "increment", TNumberReading::Expression));
    Tolerance.SetText(NumberAttr(E, "tolerance", TNumberReading::Expression));
    ClearMarkers = AttrToBool(E.attributeValue(u"clear"), false);
    ShowValue = AttrToBool(E.attributeValue(u"show"), false);
    Points.Clear();
    Points.SetProblem(Problem());
    for (XmlNode n = E.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("points"))
            Points.LoadFromXML(n);
}

void TZynNumberLineCursor::ListAuthorData(TZynAuthorData &Data)
{
    // A correct value may be an infinity: the point pushed past an end of
    // the line stands for it.
    Points.ListAuthorData(Data, Name(), false, true);
    listTolerance(Data);
    Data.Number(QStringLiteral("%1 start").arg(Name()), Start.Text());
    // The step is worked out as the language reads it ("5e-1" is 5·e−1):
    // told as such, before what that reading makes of the step.
    Data.Exponents(QStringLiteral("%1 increment").arg(Name()), Increment.Text());
    if (GraphName.trimmed().isEmpty())
        Data.Statement(QStringLiteral("%1 graph").arg(Name()),
                       QStringLiteral("is not given: the point has no number line to be placed on"));
    Data.Name(QStringLiteral("%1 graph").arg(Name()), GraphName, QStringLiteral("number line of the problem"),
              [this](const QString &) { return GetNumberLine() != nullptr; });
    TZynNumberLine *line = GetNumberLine();
    if (!line)
        return;
    // Ends that cannot be worked out are told as the line's.
    if (double lo = 0, hi = 0; !lineEnds(lo, hi))
        return;
    if (const TKeyStep step = keyStep(); !step.Why.isEmpty()) {
        const QString where = QStringLiteral("%1 increment").arg(Name());
        const QString why = step.Why + QStringLiteral("; ") + step.Instead;
        if (step.Given)
            Data.Item(where, Increment.Text(), [&why](const QString &) { return why; }, {}, true);
        else
            Data.Statement(where, why, {}, true);
    }
    // A right answer no point on the line can reach: the check leaves the
    // answer unjudged, and the author hears of it now.
    if (QString why; solutionOutOfReach(why))
        Data.Statement(QStringLiteral("%1 points").arg(Name()), why);
    listStartOffLine(Data);
    listStartOnPoint(Data);
}

void TZynNumberLineCursor::listStartOffLine(TZynAuthorData &Data)
{
    // One with references is known only once the values are drawn.
    const QString &text = Start.Text();
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('~')))
        return;
    double start = 0, lo = 0, hi = 0;
    try {
        start = startValue();
    } catch (const std::exception &) {
        // Told as the start's number.
        return;
    }
    if (!std::isfinite(start) || !lineEnds(lo, hi))
        return;
    if (start < lo - EndTolerance || start > hi + EndTolerance)
        Data.Item(
            QStringLiteral("%1 start").arg(Name()), text,
            [&](const QString &) {
                return QStringLiteral("lies beyond the number line, which runs from %1 to %2: the point starts at %3 "
                                      "infinity")
                    .arg(FloatToStr(lo), FloatToStr(hi), start < lo ? QStringLiteral("minus") : QStringLiteral("plus"));
            },
            {}, true);
}

void TZynNumberLineCursor::listStartOnPoint(TZynAuthorData &Data)
{
    // A point never moved is no answer: a cursor that starts on a correct
    // value asks the student to move it away and back.
    double start = 0;
    const double tolerance = usableTolerance();
    try {
        start = startValue();
    } catch (const std::exception &) {
        return;
    }
    QString why;
    if (Points.Match([&](TZynPoint &P) { return FloatEquals(start, evaluate(P.X), tolerance); }, why)
        == TZynPointList::TMatch::Yes)
        Data.Statement(QStringLiteral("%1 start").arg(Name()),
                       QStringLiteral("the cursor starts on a correct value, %1; it is no answer until the student "
                                      "moves it")
                           .arg(FormatValue(start)),
                       {}, true);
}

void TZynNumberLineCursor::SaveToXML(XmlNode &E)
{
    TZynInputObject::SaveToXML(E);
    setIfNotBlank(E, "graph", GraphName);
    setIfNotBlank(E, "format", Format);
    setIfNotBlank(E, "start", Start.Text());
    setIfNotBlank(E, "increment", Increment.Text());
    setIfNotBlank(E, "tolerance", Tolerance.Text());
    if (ClearMarkers)
        E.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
    if (ShowValue)
        E.setAttribute(QStringLiteral("show"), QStringLiteral("1"));
    if (Points.Count() > 0) {
        XmlNode points = E.appendElement(QStringLiteral("points"));
        Points.SaveToXML(points);
    }
}

void TZynNumberLineCursor::Evaluate()
{
    if (!ValueRestored)
        Value = startValue();
}

void TZynNumberLineCursor::Clear()
{
    TZynInputObject::Clear();
    Points.Clear();
}

void TZynNumberLineCursor::detachAll()
{
    detachParts();
    // The widgets' key and double-click handlers may be another cursor's by
    // now; only this object's are taken off.
    for (const QPointer<TKivNumberLine> &line : FLines)
        if (line && line->property("nlcursor").value<quintptr>() == quintptr(this)) {
            line->OnKeyDown = nullptr;
            line->OnDblClick = nullptr;
            line->setProperty("nlcursor", QVariant());
        }
    FLines.clear();
}

void TZynNumberLineCursor::Reset()
{
    TZynInputObject::Reset();
    detachAll();
    toStart();
    Moves.SetMoved(false);
}

void TZynNumberLineCursor::toStart()
{
    // The placed value is the student's answer: starting over forgets it
    // (and what review data brought), as the Start Over button does.
    ValueRestored = false;
    Value = startValue();
}

// ---- Controls

QWidget *TZynNumberLineCursor::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    // Held until it is handed over: a value that fails to evaluate below
    // must not leave the box behind as a window of its own.
    auto made = std::make_unique<TZynNumberLineEdit>(this);
    made->IsOutputView = !Kind.isEmpty();
    addBox(*made, View, Kind, ShowValue, GetNumberLine() != nullptr,
           QStringLiteral("Attempt to create two NumberLine-Cursors at the same time."));
    if (Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0)
        made->ShowNumber(firstPointValue());
    else if (Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0)
        made->ShowNumber(Value);
    return made.release();
}

void TZynNumberLineCursor::putCursorOn(TZynNumberLineEdit &Box, TKivNumberLine &Line)
{
    TZynProblem *problem = Problem();
    const bool printing = problem && problem->Printing;
    if (ClearMarkers)
        for (int i = Line.GetLabelCount() - 1; i >= 0; --i)
            if (Line.GetLabel(i)->Tag == -1)
                Line.FreePart(Line.GetLabel(i));
    TZynXYPointCursor *cursor = ActiveCursor();
    if (!cursor) {
        const double increment = GetIncrement();
        cursor = addPointCursor(
            Line, printing, &Box, [this](TKivGraphBlob &B, double &X, double &) { CursorMoved(B, X); },
            [](TZynCursorValueBox &B, double X, double) { static_cast<TZynNumberLineEdit &>(B).ShowNumber(X); });
        cursor->SetNumberLineMode(true);
        cursor->SetSnapIntervalX(increment);
        cursor->SetSnapIntervalY(100000);
        Moves.ByPlayer([&] { cursor->MoveTo(bsTracking, Value, 0); });
    } else if (!printing) {
        // Another place of this cursor: it shows the value the first shows.
        Box.ShowAsOther(liveBoxes());
    }
    Line.SetFocusedBlob(cursor);
    std::erase_if(FLines, [](const QPointer<TKivNumberLine> &l) { return l.isNull(); });
    if (std::find(FLines.begin(), FLines.end(), &Line) == FLines.end())
        FLines.emplace_back(&Line);
    Line.setProperty("nlcursor", QVariant::fromValue(quintptr(this)));
    Line.OnKeyDown = [this](TKivCustomGraph &, int &Key, Qt::KeyboardModifiers) { KeyDown(Key); };
    Line.OnDblClick = [this](TKivCustomGraph &) { OpenDialog(); };
    // The start is no answer: the point counts once the student moves it
    // (or review data brought it).
    if (!printing)
        SetEmpty(!Moves.Moved());
}

void TZynNumberLineCursor::showAnswered(TZynNumberLineEdit &Box)
{
    SetCursorBoxAnswered(Box, Problem());
    if (IsCorrect()) {
        Box.ShowNumber(Value);
        return;
    }
    try {
        Box.ShowNumber(firstPointValue());
    } catch (const std::exception &e) {
        warn(QStringLiteral("The correct value of %1 cannot be evaluated: %2").arg(Name(), ExceptionMessage(e)));
    }
}

void TZynNumberLineCursor::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    auto *box = dynamic_cast<TZynNumberLineEdit *>(Control);
    if (!box)
        return;
    TZynProblem *problem = Problem();
    const bool printing = problem && problem->Printing;
    TZynNumberLine *numberLine = GetNumberLine();
    TKivNumberLine *line = numberLine ? numberLine->GetCurrentControl() : nullptr;
    box->SetLinkedControl(line);
    if (line)
        line->setEnabled(true);
    // A live box made after the answer was settled (printed, or placed by
    // a later step) shows it as the boxes before it do.
    if (!box->IsOutputView && IsFinished() && (printing || box->Shown().isEmpty())) {
        if (printing) {
            ShowAnswerMarker();
            showAnswered(*box);
        } else if (box->ShowAsOther(liveBoxes())) {
            SetCursorBoxAnswered(*box, problem);
        } else {
            showAnswered(*box);
        }
    } else if (!box->IsOutputView && !IsFinished() && line) {
        putCursorOn(*box, *line);
    }
    if ((ShowValue && !box->IsOutputView) || box->width() > 0) {
        box->SetAutoSize(true);
        Shift = 1 - BevelWidth;
    }
}

// ---- The point's moves and keys

void TZynNumberLineCursor::CursorMoved(TKivGraphBlob &Blob, double &X)
{
    if (TKivCustomGraph *graph = Blob.GetGraph()) {
        // The ends are compared with the point cursor's own tolerance: a
        // point brought back from past an end is snapped onto the end with
        // the infinity's step and may miss it by a rounding error.
        const double lo = graph->AxisX().Minimum(), hi = graph->AxisX().Maximum();
        if (std::isnan(X)) {
            // A line without a length has no place for the point but its end.
            X = lo;
        } else if (X < lo - EndTolerance) {
            Blob.SetSnapIntervalX(std::abs(X - lo));
            X = -Infinity;
        } else if (X > hi + EndTolerance) {
            Blob.SetSnapIntervalX(std::abs(X - hi));
            X = Infinity;
        } else {
            Blob.SetSnapIntervalX(GetIncrement());
            // Coming back from past an end the point was snapped with the
            // step of the infinity: put it on the increment's grid again.
            double y = 0;
            Blob.SnapPoint(X, y);
        }
    }
    TZynProblem *problem = Problem();
    if (!problem || problem->CanTakeInput())
        Value = X;
}

void TZynNumberLineCursor::KeyDown(int &Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        enterKey(firstLiveBox());
        Key = 0;
    } else if (Key == Qt::Key_Period) {
        Key = 0;
    }
}

// ---- Checking

void TZynNumberLineCursor::StoreResponse(TZynControlInfo &)
{
    TZynProblem *problem = Problem();
    if ((problem && !problem->CanTakeInput()) || !FLiveCursor)
        return;
    double x = FLiveCursor->LocationX();
    if (TKivCustomGraph *graph = FLiveCursor->GetGraph()) {
        if (x < graph->AxisX().Minimum())
            x = -Infinity;
        else if (x > graph->AxisX().Maximum())
            x = Infinity;
    }
    Value = x;
}

int TZynNumberLineCursor::CheckAnswer(TZynControlInfo &Info)
{
    return judge(Info, [this](TZynPoint &P, double Tolerance) { return FloatEquals(Value, evaluate(P.X), Tolerance); });
}

void TZynNumberLineCursor::ShowCorrectAnswer(TZynControlInfo &Info)
{
    TZynInputObject::ShowCorrectAnswer(Info);
    if (TZynProblem *problem = Problem())
        problem->NoteAnswersShown();
    if (auto *box = dynamic_cast<TZynNumberLineEdit *>(Info.Control.data()); box && Points.Count() > 0)
        box->ShowNumber(firstPointValue());
}

void TZynNumberLineCursor::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    toStart();
    if (TZynXYPointCursor *c = ActiveCursor())
        Moves.ByPlayer([&] { c->MoveTo(bsTracking, Value, 0); });
    Moves.SetMoved(false);
    SetEmpty(true);
}

void TZynNumberLineCursor::ShowAnswerMarker()
{
    TZynNumberLine *numberLine = GetNumberLine();
    TKivNumberLine *line = numberLine ? numberLine->GetCurrentControl() : nullptr;
    if (!line)
        return;
    TZynCursorMarker *marker = answerMarker(*line);
    double x = 0;
    if (IsCorrect()) {
        x = Value;
    } else {
        try {
            x = firstPointValue();
        } catch (const std::exception &e) {
            warn(QStringLiteral("The correct value of %1 cannot be evaluated: %2").arg(Name(), ExceptionMessage(e)));
        }
    }
    // An infinity stands 10 pixels beyond its end of the axis.
    const TKivGraphAxis &axis = line->AxisX();
    if (std::isinf(x))
        x = x > 0 ? axis.Maximum() + axis.PixelsToLength(10) : axis.Minimum() - axis.PixelsToLength(10);
    marker->SetLocationX(x);
    marker->SetLocationY(0);
    marker->SetVisible(true);
}

void TZynNumberLineCursor::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    ShowAnswerMarker();
    freeLiveCursor();
    if (auto *box = dynamic_cast<TZynNumberLineEdit *>(Info.Control.data()))
        SetCursorBoxAnswered(*box, Problem());
}

void TZynNumberLineCursor::ClearMarks(TZynControlInfo &Info)
{
    TZynInputObject::ClearMarks(Info);
    // The point takes the keys and the mouse again from the answer it holds.
    auto *box = dynamic_cast<TZynNumberLineEdit *>(Info.Control.data());
    if (!box || box->IsOutputView || !box->LinkedControl() || (Problem() && Problem()->Printing) || !reopenParts())
        return;
    putCursorOn(*box, *box->LinkedControl());
}

// ---- The enlarged dialog

void TZynNumberLineCursor::OpenDialog()
{
    TZynProblem *problem = Problem();
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    if (!prompt)
        return;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    TFrmNumberLineGrapher dialog(problem->Panel());
    // The dialog shows the value as the box does.
    double lo = 0, hi = 0;
    dialog.Format = Format.trimmed().isEmpty() ? ValueMask(GetIncrement(), lineEnds(lo, hi) ? hi - lo : 0)
                                               : Format.trimmed();
    if (TZynNumberLine *numberLine = GetNumberLine()) {
        numberLine->BuildControl(*dialog.NumberLine);
        if (const TKivNumberLine *inPage = numberLine->ScreenControl())
            dialog.FitLineWidth(inPage->width());
    }
    if (TZynXYPointCursor *c = FLiveCursor; c && dialog.Cursor()) {
        TZynXYPointCursor *d = dialog.Cursor();
        copyPointCursor(*c, *d);
        dialog.NumberLine->SetFocusedBlob(c->GetFocused() ? d : nullptr);
        d->UpdateAppearance();
        d->SetVisible(true);
    }
    // The screen cursor may be gone when the dialog closes.
    if (prompt->RunModal(dialog) != 1 || !FLiveCursor || !dialog.Cursor())
        return;
    TZynXYPointCursor *c = FLiveCursor, *d = dialog.Cursor();
    c->SetState(d->State());
    c->MoveTo(bsTracking, d->LocationX(), d->LocationY());
    if (TKivCustomGraph *g = c->GetGraph()) {
        g->SetFocusedBlob(d->GetFocused() ? c : nullptr);
        c->UpdateAppearance();
        g->setFocus(Qt::OtherFocusReason);
    }
    c->Redraw();
    SetEmpty(!Moves.Moved() || c->State() != TZynXYPointCursor::csPlaced);
}

// ---- Values, review data

Variant TZynNumberLineCursor::GetResponse()
{
    TZynData d;
    d.SetNumber(Value);
    d.SetFormatted(FormatValue(Value));
    return Variant(d);
}

Variant TZynNumberLineCursor::GetOutput()
{
    const double x = firstPointValue();
    TZynData d;
    d.SetNumber(x);
    d.SetFormatted(FormatValue(x));
    return Variant(d);
}

XmlNode TZynNumberLineCursor::SaveReviewData(XmlNode &Parent)
{
    // A point never moved is no answer: nothing to keep.
    if (!Moves.Moved())
        return {};
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    QString text;
    if (std::isinf(Value))
        text = Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    else
        text = FloatToStr(Value);
    data.setAttribute(QStringLiteral("value"), text);
    return data;
}

void TZynNumberLineCursor::LoadReviewData(const XmlNode &Element)
{
    const QString text = Element.attribute(QStringLiteral("value"));
    const QString word = text.trimmed();
    double x = 0;
    if (word.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) {
        x = Infinity;
    } else if (word.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) {
        x = -Infinity;
    } else if (!TryStrToFloat(text, x) || !std::isfinite(x)) {
        warn(QStringLiteral("The review data of %1 hold the value \"%2\", which is not a number; the cursor starts at "
                            "its start value.")
                 .arg(Name(), text.left(100)));
        return;
    }
    Value = x;
    ValueRestored = true;
    Moves.SetMoved(true);
}

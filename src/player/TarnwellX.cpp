/*
 * Puts the player form behind the control's dispatch interface and turns what happens in it into
 * events for one connected sink. Calls from the page arrive in the getters, setters and methods,
 * which pass them to the problem panel, the assignment run or the loaded problem. Events go the
 * other way: ConnectPanel hangs callbacks on the panel, Qt handlers catch mouse, key and
 * activation events, and both end in Fire, which does nothing while no sink is connected. Problems
 * a script should hear about are raised as TarnwellError or answered with an empty value, while
 * some refusals are shown to the student through the prompt. In stand-alone grapher mode
 * InitPlayer puts a grapher in the panel's place and loads no content.
 */
#include "player/TarnwellX.h"

#include "player/PlayerPage.h"

#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "player/ZynPlayerSetup.h"
#include "player/ZynProblemPanel.h"
#include "utils/Error.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cstdio>

using namespace TarnwellInterface::Event;

// Shared by all controls and empty until something sets it. Both users, the panel's GrapherMaker
// callback and ShowStandAloneGrapher, test it first and treat an empty maker like one that
// returned null.
TTarnwellX::GrapherMaker TTarnwellX::StandAloneGrapherMaker;

namespace {

// Writes the fewest digits that still read back as the same double, so a score of 87.5 becomes
// "87.5" and not a rounded or padded form.
QString shortestDecimal(double Value)
{
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

TTarnwellX::TTarnwellX(QWidget *Owner, Clock *Time) : TPlayerActiveForm(Owner, Time)
{
    setObjectName(QStringLiteral("TarnwellX"));
    ZynPlayerSetup::SetupControl();
    Construct();
    // The form's OnCreate; no sink can be connected yet.
    Fire(OnCreate);
}

// The order matters. The flag goes up first so that event() stops reporting activation changes,
// OnDestroy is fired while the sink is still connected, and only then is the work stored. Failure
// to store is reported through OnCloseRecordFailed when that is set. The sink is dropped last,
// after which Fire returns at once.
TTarnwellX::~TTarnwellX()
{
    FDestroying = true;
    Fire(OnDestroy);
    if (!StoreOnDestroy() && OnCloseRecordFailed)
        OnCloseRecordFailed();
    FSink = nullptr;
}

// Holds one sink at a time: a second call replaces the first, and null disconnects. The control
// does not own the sink and does not delete it, so the sink must stay alive until it is replaced,
// disconnected or the control is gone.
void TTarnwellX::Advise(ITarnwellEvents *Sink)
{
    FSink = Sink;
    EventSinkChanged(Sink != nullptr);
}

const QString TTarnwellX::SubmitHomeworkText =
    QStringLiteral("There is nothing more to submit: your work on this homework is recorded as you check your "
                   "answers and when you leave a problem.");

// False without a sink too, so callers need one test to choose between firing the event and doing
// the control's own part.
bool TTarnwellX::PageTakes(int DispId) const
{
    return FSink && FSink->TakesRequest(DispId);
}

// Args goes to the sink by reference, so what the sink changes is visible to the caller
// afterwards; KeyPressed depends on this to learn the new key.
void TTarnwellX::Fire(int DispId, QVariantList &Args)
{
    if (!FSink)
        return;
    FSink->Invoke(DispId, Args);
}

void TTarnwellX::EventSinkChanged(bool Connected)
{
    TPlayerActiveForm::EventSinkChanged(Connected);
}

// The base class does its part first, so a sink that calls back into the control from
// OnProblemLoaded finds that part done.
void TTarnwellX::ProblemLoaded()
{
    TPlayerActiveForm::ProblemLoaded();
    Fire(OnProblemLoaded);
}

void TTarnwellX::NextExercise()
{
    TPlayerActiveForm::NextExercise();
    // Also when the move was refused.
    Fire(OnNextExercise);
}

void TTarnwellX::PreviousExercise()
{
    TPlayerActiveForm::PreviousExercise();
}

void TTarnwellX::ResultsPosted(const QString &Time, double Score)
{
    Fire(OnResultsPosted, {Time, shortestDecimal(Score)});
}

void TTarnwellX::GraphEmailed(const QString &GraphName)
{
    Fire(OnEmailGraph, {GraphName});
}

TZynProblemPanelBase *TTarnwellX::CreatePanel()
{
    auto *panel = new TZynProblemPanel(this);
    panel->setObjectName(QStringLiteral("ProblemPanel"));
    return panel;
}

void TTarnwellX::ConnectPanel()
{
    TPlayerActiveForm::ConnectPanel();
    FPanel->OnPaletteHelp = [this] { Fire(OnPaletteHelp); };
    FPanel->OnGraphHelp = [this] { Fire(OnGraphHelp); };
    FPanel->OnNextObjective = [this] { Fire(OnNextObjective); };
    FPanel->OnReviewTest = [this] {
        // A page that listens handles the review itself; without one the
        // panel opens the first item.
        if (!PageTakes(OnReviewTest))
            return false;
        Fire(OnReviewTest);
        return true;
    };
    FPanel->OnSubmitTest = [this] { Fire(OnSubmitTest); };
    // An incomplete problem stops here: when the check returns false, neither the event nor the
    // message follows.
    FPanel->OnSubmitHomework = [this] {
        if (!CheckProblemComplete())
            return;
        if (PageTakes(OnSubmitHomework)) {
            Fire(OnSubmitHomework);
            return;
        }
        // Nobody takes the homework from here: the student hears that the
        // button did its part, and what it was.
        GetPrompt().ShowMessage(PromptKind::Information, SubmitHomeworkText);
    };
    FPanel->OnLearningAid = [this](const QString &Name) { Fire(OnLearningAide, {Name}); };
    FPanel->OnLinkClicked = [this](const QString &Name, const QString &Text) {
        // A link that no page opens is told to the student, not dropped.
        if (PageTakes(OnLinkClicked))
            Fire(OnLinkClicked, {Name, Text});
        else
            FPanel->ShowLinkRequested(Name, Text);
    };
    // The maker is looked up when the panel asks, not when it is connected, so one set after
    // ConnectPanel is still found.
    FPanel->GrapherMaker = [](Prompt &Asks, QWidget *Owner) {
        return StandAloneGrapherMaker ? StandAloneGrapherMaker(Asks, Owner) : nullptr;
    };
}

// The two modes exclude each other: with the stand-alone grapher the base InitPlayer is not run at
// all, so FStandAloneGrapher has to be set before this call to have an effect.
void TTarnwellX::InitPlayer()
{
    if (FStandAloneGrapher) {
        ShowStandAloneGrapher();
        return;
    }
    TPlayerActiveForm::InitPlayer();
    if (FPanel)
        FPanel->OnEmailGraph = [this](QWidget *Grapher, const QImage &Bitmap) { EmailGraph(Grapher, Bitmap); };
}

void TTarnwellX::ShowStandAloneGrapher()
{
    // The grapher takes the panel's place; no content is loaded.
    if (FPanel)
        FPanel->hide();
    // A second call only hides the panel again; the grapher already embedded is kept.
    if (FGrapher)
        return;
    TfrmSAGrapher *grapher = StandAloneGrapherMaker ? StandAloneGrapherMaker(GetPrompt(), this) : nullptr;
    if (!grapher) {
        // A player built without the grapher says so plainly in the control.
        auto *label = new QLabel(QStringLiteral("The stand-alone grapher is not available in this player."), this);
        label->setObjectName(QStringLiteral("lblNoGrapher"));
        label->setAlignment(Qt::AlignCenter);
        layout()->addWidget(label);
        std::fprintf(stderr, "player: the stand-alone grapher is not available in this player\n");
        return;
    }
    // Embedded: a child of the control without a frame, filling it, without
    // the commands that would close it.
    grapher->setParent(this, Qt::Widget);
    grapher->setObjectName(QStringLiteral("StandAloneGrapher"));
    grapher->HideCloseCommands();
    grapher->OnHelp = [this] { Fire(OnGraphHelp); };
    // Decided once, while the grapher is being embedded: an EmailGraphURL set later does not add
    // the handler. The callback reads FGrapher when it runs, so it may be set up before the
    // assignment below.
    if (!EmailGraphURL.isEmpty())
        grapher->OnEmail = [this](const QImage &Bitmap) { EmailGraph(FGrapher, Bitmap); };
    FGrapher = grapher;
    layout()->addWidget(grapher);
    // Qt hides a widget when setParent changes its parent, so it must be shown again explicitly.
    grapher->show();
}

// --- Form events -------------------------------------------------------------

bool TTarnwellX::event(QEvent *Event)
{
    // Qt can still deliver activation changes while the control is being torn down; without this
    // test the sink could hear them after OnDestroy.
    if (!FDestroying) {
        if (Event->type() == QEvent::WindowActivate)
            Fire(OnActivate);
        else if (Event->type() == QEvent::WindowDeactivate)
            Fire(OnDeactivate);
    }
    return TPlayerActiveForm::event(Event);
}

// Qt sends the release to the widget that took the press even when the pointer has left it. The
// rectangle test therefore drops a press that is dragged off the control and released outside.
void TTarnwellX::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Fire(OnClick);
    TPlayerActiveForm::mouseReleaseEvent(Event);
}

// Qt delivers press, release, double click, release, so a left double click inside the control
// reaches the sink as OnClick, OnDblClick, OnClick.
void TTarnwellX::mouseDoubleClickEvent(QMouseEvent *Event)
{
    Fire(OnDblClick);
    TPlayerActiveForm::mouseDoubleClickEvent(Event);
}

// Offers a typed character to the sink before Target gets it. False lets the original key go on;
// true means it was used up here, either replaced or swallowed. If the sink turns 97 ("a") into
// 65, Target receives a new key press with the text "A"; if it leaves 0, Target receives nothing.
bool TTarnwellX::KeyPressed(QWidget &Target, QKeyEvent &Key)
{
    // Keys without text, such as the arrows, are not offered. FReplacingKey keeps the replacement
    // sent below from being offered to the sink again, which could otherwise go on without end.
    if (!FSink || FReplacingKey || Key.text().isEmpty())
        return false;
    const int code = Key.text().at(0).unicode();
    QVariantList args{code};
    // The sink's script may destroy the widget while it handles the event; the guarded pointer
    // then turns null and no replacement is sent.
    QPointer<QWidget> target(&Target);
    Fire(OnKeyPress, args);
    // The whole 16-bit value the sink leaves is the key.
    const int key = args.value(0).toInt() & 0xFFFF;
    // The mask above keeps the low 16 bits, so 65601 counts as 65. An argument that was removed or
    // is not a number reads as 0 and swallows the key.
    if (key == code)
        return false;
    if (key != 0 && target) {
        const QString text{QChar(char16_t(key))};
        const QChar upper = text.at(0).toUpper();
        // Qt's key codes for printable ASCII equal the upper-case character, so "a" gives 65,
        // which is Qt::Key_A. Other characters get Key_unknown and are carried by the text alone.
        const int qtKey = upper.unicode() >= 0x20 && upper.unicode() < 0x7f ? upper.unicode() : Qt::Key_unknown;
        QKeyEvent replaced(QEvent::KeyPress, qtKey, Key.modifiers(), text);
        FReplacingKey = true;
        QApplication::sendEvent(target, &replaced);
        FReplacingKey = false;
    }
    return true;
}

// --- ITarnwell ---------------------------------------------------------------

int TTarnwellX::GetCurQuestion()
{
    // Minus one stands for no current question, since the numbers given to the page start at 1:
    // the base class's 0 is reported as 1.
    if (!FPanel || FPanel->GetItemCount() == 0)
        return -1;
    return TPlayerActiveForm::GetCurQuestion() + 1;
}

// Reports the control's own setting, not whether it is on screen: with isVisible a page would read
// false after SetVisible(true) whenever a parent is not shown yet.
bool TTarnwellX::GetVisible()
{
    return !isHidden();
}

void TTarnwellX::SetVisible(bool Value)
{
    setVisible(Value);
}

bool TTarnwellX::GetActive()
{
    return isActiveWindow();
}

bool TTarnwellX::GetEnabled()
{
    return isEnabled();
}

void TTarnwellX::SetEnabled(bool Value)
{
    setEnabled(Value);
}

// A guided solution already in place is not opened again, but the panel is activated in both
// cases.
void TTarnwellX::OpenGuidedSolution()
{
    if (!FPanel->GuidedInPlace())
        FPanel->OpenGuidedSolution();
    ActivatePanel();
}

void TTarnwellX::OpenSampleProblem()
{
    FPanel->OpenSampleProblem();
}

void TTarnwellX::OpenExercise()
{
    FPanel->OpenExercise();
}

bool TTarnwellX::GetCanOpenSampleProblem()
{
    return FPanel->GetCanOpenSampleProblem();
}

bool TTarnwellX::GetCanOpenGuidedSolution()
{
    return FPanel->GetCanOpenGuidedSolution();
}

// Empty text means no problem is loaded or its type is none of those listed.
QString TTarnwellX::GetProblemType()
{
    const TZynProblem *p = Problem();
    if (!p)
        return QString();
    switch (p->ProblemType) {
    case zynExercise: return QStringLiteral("exercise");
    case zynGuidedSolution: return QStringLiteral("guided");
    case zynSampleProblem: return QStringLiteral("sample");
    case zynSocraticEx: return QStringLiteral("socratic");
    }
    return QString();
}

// Options are replaced as a whole: copy the panel's set, change the one field the member pointer
// names, and hand the copy back, so the other options keep their values. Refresh lays out the aids
// and buttons again at once.
void TTarnwellX::setOption(bool TZynPanelOptions::*Field, bool Value, bool Refresh)
{
    TZynPanelOptions options = FPanel->Options();
    options.*Field = Value;
    FPanel->SetOptions(options);
    if (Refresh)
        refreshPanel();
}

bool TTarnwellX::GetEnableNextExercise()
{
    return FPanel->Options().EnableNextExercise;
}

void TTarnwellX::SetEnableNextExercise(bool Value)
{
    setOption(&TZynPanelOptions::EnableNextExercise, Value, false);
}

bool TTarnwellX::GetEnableNextObjective()
{
    return FPanel->Options().EnableNextObjective;
}

void TTarnwellX::SetEnableNextObjective(bool Value)
{
    setOption(&TZynPanelOptions::EnableNextObjective, Value, false);
}

void TTarnwellX::LoadProblem(const QString &Url)
{
    // Read against the page's address, as the page's own Source is; a local
    // file it comes to is the script's own word, read where it lies as a
    // file the command line names.
    Source = ResolvePageURL(Url, PageAddress());
    // Must come after resolving and before LoadContent, as the permission is given for the final
    // address that is about to be read.
    AllowLocalURL(Source);
    LoadContent();
}

int TTarnwellX::GetMediaCount(const QString &ContentType)
{
    return FPanel->GetMediaCount(ContentType);
}

QString TTarnwellX::GetMedia(const QString &ContentType, int Index)
{
    return FPanel->GetMedia(ContentType, Index);
}

// Raises an error unless the test is really handed in, so a script may take a normal return as
// success. The checks run from no test at all, through review, to a hand-in that the panel reports
// as failed.
void TTarnwellX::SubmitTest()
{
    if (!TestMode() || !FPanel->HasItemSlots())
        throw TarnwellError(QStringLiteral("There is no test to hand in."));
    // Under review nothing is handed in: the page hears why, not "ok".
    const AssignmentRun &run = Assignment();
    if (run.Reviewing()) {
        // Any one of the three signs is enough to say the test was handed in already; with none of
        // them, review mode alone is the reason for the refusal.
        const bool handedIn = run.HandedInElsewhere() || !run.HandInTime().isEmpty() || run.ClockGuard();
        throw TarnwellError(handedIn ? QStringLiteral("The test has already been handed in.")
                                     : QStringLiteral("The test is shown for review: it cannot be handed in."));
    }
    if (!FPanel->HandInTest(false))
        throw TarnwellError(notTaken(QStringLiteral("The test was not handed in")));
}

// An empty SubmitURL is what counts as preview. Otherwise the refusal is shown as a message and no
// error is raised, so the calling script sees a normal return. ForceAnswer follows the same rule.
void TTarnwellX::ShowVarList()
{
    if (!SubmitURL.isEmpty()) {
        GetPrompt().ShowMessage(PromptKind::Error, QStringLiteral("Answers can only be displayed during preview."));
        return;
    }
    FPanel->ShowVariables();
}

void TTarnwellX::ForceAnswer()
{
    if (!SubmitURL.isEmpty()) {
        GetPrompt().ShowMessage(PromptKind::Error, QStringLiteral("Answers can only be forced during preview."));
        return;
    }
    FPanel->ShowAllAnswers();
}

int TTarnwellX::GetWarningLimit()
{
    return Assignment().WarningLimit();
}

void TTarnwellX::SetWarningLimit(int Value)
{
    TPlayerActiveForm::SetWarningLimit(Value);
}

int TTarnwellX::GetTimeSpent()
{
    return Assignment().TimeSpent();
}

void TTarnwellX::SetTimeSpent(int Value)
{
    TPlayerActiveForm::SetTimeSpent(Value);
}

bool TTarnwellX::GetAllowReview()
{
    return FPanel->Options().AllowReview;
}

void TTarnwellX::SetAllowReview(bool Value)
{
    setOption(&TZynPanelOptions::AllowReview, Value, false);
}

void TTarnwellX::StoreQuestion()
{
    if (!FPanel->StoreQuestion())
        throw TarnwellError(notTaken(QStringLiteral("The answers of the question were not stored")));
}

// What comes without a closing stop, because the reason is appended to it. A hand-in elsewhere
// outranks the server's own text: "The test was not handed in" with a last error of "Session
// expired" becomes "The test was not handed in: Session expired".
QString TTarnwellX::notTaken(const QString &What) const
{
    // The page hears why: the server refused the post or never took it.
    const AssignmentRun &run = FPanel->Assignment();
    if (run.HandedInElsewhere())
        return What + QStringLiteral(": the test was handed in elsewhere.");
    const QString why = run.LastServerError();
    return What + (why.isEmpty() ? QStringLiteral(": the server did not take the post.") : QStringLiteral(": ") + why);
}

void TTarnwellX::SetMoreButtons(const QString &Value)
{
    FMoreButtons = Value;
    FPanel->SetMoreButtons(Value);
}

bool TTarnwellX::GetEnableDiag()
{
    return FPanel->EnableDiag();
}

void TTarnwellX::SetEnableDiag(bool Value)
{
    FPanel->SetEnableDiag(Value);
}

QString TTarnwellX::GetVersion()
{
    return QStringLiteral(TARNWELL_VERSION);
}

QString TTarnwellX::GetProblemState()
{
    const TZynProblem *p = Problem();
    if (!p)
        return QString();
    switch (p->Run().State) {
    case notstarted: return QStringLiteral("notstarted");
    case waitinginput: return QStringLiteral("waitinginput");
    case paused: return QStringLiteral("paused");
    case complete: return QStringLiteral("complete");
    case waitinghint: return QStringLiteral("waitinghint");
    }
    return QString();
}

bool TTarnwellX::GetNotCompleted()
{
    const TZynProblem *p = Problem();
    if (!p)
        return false;
    const TZynProblemState state = p->Run().State;
    // Leaves waitinginput, paused and waitinghint as unfinished, and those only while the work is
    // not handed in. A paused problem gives true, but false once its homework has been handed in.
    return state != notstarted && state != complete && !FPanel->IsHomeworkHandedIn() && !FPanel->HandedInElsewhere();
}

QString TTarnwellX::GetExerciseDisplayName()
{
    const TZynExerciseInfo *item = FPanel->GetCurrentItem();
    // An item can be current while no problem is loaded; its name is then withheld.
    return item && Problem() ? item->GetDisplayName() : QString();
}

QString TTarnwellX::GetBannerTitle()
{
    return FPanel->Options().BannerTitle;
}

void TTarnwellX::SetBannerTitle(const QString &Value)
{
    // Copies and replaces the whole set as setOption does, which cannot serve here because it
    // takes only boolean fields.
    TZynPanelOptions options = FPanel->Options();
    options.BannerTitle = Value;
    FPanel->SetOptions(options);
    // A page that sets the title sees it at once, not at the next load.
    if (auto *panel = qobject_cast<TZynProblemPanel *>(FPanel)) {
        panel->UpdateTitleBar();
        panel->ShowBannerTitle();
    }
}

// The meaning depends on the mode: in a test or homework it is the position counted from 1,
// elsewhere the stored exercise id.
int TTarnwellX::GetExerciseId()
{
    if (TestMode() || HomeworkMode())
        return TPlayerActiveForm::GetCurQuestion() + 1;
    return FCurrentExerciseId;
}

// Does nothing when the panel is null or not a TZynProblemPanel, the type whose layout methods are
// needed here.
void TTarnwellX::refreshPanel()
{
    if (auto *panel = qobject_cast<TZynProblemPanel *>(FPanel)) {
        panel->LayoutLearningAids();
        panel->LayoutButtons();
    }
}

// Defines the getter and setter of one boolean panel option. The first argument names the
// interface property, the second the field, so the two may differ. Each setter refreshes the
// layout, so a changed flag shows without a new load.
#define TARNWELL_PANEL_FLAG(Name, Field)                                                                               \
    bool TTarnwellX::Get##Name() { return FPanel->Options().Field; }                                                   \
    void TTarnwellX::Set##Name(bool Value) { setOption(&TZynPanelOptions::Field, Value, true); }
TARNWELL_PANEL_FLAG(ShowVideo, ShowVideo)
TARNWELL_PANEL_FLAG(ShowTextBook, ShowTextBook)
TARNWELL_PANEL_FLAG(ShowAnimation, ShowAnimation)
TARNWELL_PANEL_FLAG(ShowAskInstructor, ShowAskInstructor)
TARNWELL_PANEL_FLAG(ShowPrint, ShowPrint)
TARNWELL_PANEL_FLAG(ShowGrapher, ShowGrapher)
TARNWELL_PANEL_FLAG(ShowFastTrack, ShowFastTrack)
TARNWELL_PANEL_FLAG(HideGuidedSolution, HideGuidedSolution)
TARNWELL_PANEL_FLAG(HideSampleProblem, HideSampleProblem)
TARNWELL_PANEL_FLAG(HideAskMyInstructor, HideAskMyInstructor)
TARNWELL_PANEL_FLAG(GradeEssay, GradeEssay)
#undef TARNWELL_PANEL_FLAG

bool TTarnwellX::GetShowTime()
{
    return Assignment().ShowTimeSpent();
}

void TTarnwellX::SetShowTime(bool Value)
{
    TPlayerActiveForm::SetShowTime(Value);
    refreshPanel();
}

bool TTarnwellX::GetReviewMode()
{
    return Assignment().Reviewing();
}

// The flag lives in the assignment run, where SubmitTest reads it too: while it is on, handing in
// is refused.
void TTarnwellX::SetReviewMode(bool Value)
{
    Assignment().SetReviewing(Value);
    refreshPanel();
}

bool TTarnwellX::CheckProblemComplete()
{
    return FPanel->CheckProblemComplete(true);
}

int TTarnwellX::GetTimeLimit()
{
    return Assignment().TimeLimit();
}

void TTarnwellX::SetTimeLimit(int Value)
{
    TPlayerActiveForm::SetTimeLimit(Value);
}

void TTarnwellX::SetPrintHeader(const QString &Value)
{
    PrintHeader = Value;
    FPanel->SetPrintHeader(Value);
}

void TTarnwellX::PrintFull(const QString &Options)
{
    FPanel->PrintFull(Options);
}

void TTarnwellX::PrintProblem(const QString &Options)
{
    if (Problem())
        FPanel->PrintProblem(Options);
}

QString TTarnwellX::GetMeta(const QString &Name)
{
    const TZynProblem *p = Problem();
    return p ? p->MetaValue(Name) : QString();
}

bool TTarnwellX::GetHoldStep()
{
    const TZynProblem *p = Problem();
    return p && p->HoldStep;
}

// The flag belongs to the loaded problem. Without one the value is dropped, not kept for a later
// load, so a page has to set it after the problem is loaded.
void TTarnwellX::SetHoldStep(bool Value)
{
    if (TZynProblem *p = Problem())
        p->HoldStep = Value;
}

void TTarnwellX::ClearInputs()
{
    if (TZynProblem *p = Problem())
        p->ResetInputs();
}

QString TTarnwellX::GetReviewData()
{
    TZynProblem *p = Problem();
    if (!p)
        return QString();
    // The answers as they stand now: what was typed since the last check
    // is evaluated (nothing is recorded) before it is written.
    p->RecordCheckResult(true);
    return p->SaveReviewDataToString();
}

void TTarnwellX::StartOver()
{
    FPanel->StartOver();
}

void TTarnwellX::SetRandomInitialValues(bool Value)
{
    FRandomInitialValues = Value;
    FPanel->SetRandomInitialValues(Value);
}

void TTarnwellX::SetAggressiveRecording(bool Value)
{
    FAggressiveRecording = Value;
    FPanel->SetAggressiveRecording(Value);
}

// Setting the property, to true or to false, also turns the alternative number format off.
void TTarnwellX::SetuseSI(bool Value)
{
    FUseSI = Value;
    FPanel->SetUseSI(Value);
    FPanel->SetAltNumberFormat(false);
}

#include "player/AssignmentRun.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "player/ServerReply.h"
#include "player/URLDownloader.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <algorithm>

TZynItemPackage::~TZynItemPackage()
{
    if (!FileName.isEmpty())
        QFile::remove(FileName);
}

TryOutcome TryUpTo(const std::function<bool()> &Try, const std::function<bool()> &AskAgain, bool AskAfterLast)
{
    for (int attempt = 1; attempt <= RequestTries; ++attempt) {
        if (Try())
            return TryOutcome::Succeeded;
        if ((attempt < RequestTries || AskAfterLast) && !AskAgain())
            return TryOutcome::GaveUp;
    }
    return TryOutcome::Exhausted;
}

QString FailedRequestText(const QString &Url, uint32_t Status)
{
    return QStringLiteral("The request to %1 failed: %2.")
        .arg(Url, Status ? DescribeDownloadStatus(Status) : QStringLiteral("the server did not take it"));
}

AssignmentRun::AssignmentRun(Clock &Time) : FClock(&Time)
{
    FLastPost = FClockStart = FClock->NowMs();
}

AssignmentRun::~AssignmentRun() = default;

void AssignmentRun::SetClock(Clock &Time)
{
    FClock = &Time;
    FLastPost = FClockStart = FClock->NowMs();
}

// --- Items -----------------------------------------------------------------------

void AssignmentRun::ClearItems()
{
    FItems.clear();
}

void AssignmentRun::AddItem(const TZynExerciseInfo &Item)
{
    FItems.push_back(Item);
}

TZynExerciseInfo &AssignmentRun::Item(int Index)
{
    if (FItems.empty()) {
        if (!FStandIn)
            FStandIn = std::make_unique<TZynExerciseInfo>();
        FStandIn->Id = Index + 1;
        return *FStandIn;
    }
    if (Index < 0 || Index >= int(FItems.size()))
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)];
}

TZynExerciseInfo *AssignmentRun::CurrentItem()
{
    if (FCurIndex < 0 || FCurIndex >= int(FItems.size()))
        return nullptr;
    return &FItems[size_t(FCurIndex)];
}

const TZynExerciseInfo *AssignmentRun::CurrentItem() const
{
    return const_cast<AssignmentRun *>(this)->CurrentItem();
}

int AssignmentRun::CompletedCount() const
{
    int n = 0;
    for (const TZynExerciseInfo &item : FItems)
        if (item.Score >= 0)
            ++n;
    return n;
}

int AssignmentRun::FindItem(int Id, int ChapterId, int SectionId) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TZynExerciseInfo &item = FItems[i];
        if (item.Id == Id && (ChapterId < 0 || item.ChapterId == ChapterId)
            && (SectionId < 0 || item.SectionId == SectionId))
            return int(i);
    }
    return -1;
}

int AssignmentRun::ReviewDataIndex() const
{
    return (FTestMode || FHomeworkMode) && FCurIndex >= 0 && FCurIndex < int(FItems.size()) ? FCurIndex : 0;
}

// --- Slots -----------------------------------------------------------------------

TZynProblem *AssignmentRun::Slot(int Index) const
{
    return Index >= 0 && Index < int(FSlots.size()) ? FSlots[size_t(Index)].get() : nullptr;
}

void AssignmentRun::SetSlot(int Index, std::unique_ptr<TZynProblem> Problem)
{
    if (Index >= 0 && Index < int(FSlots.size()))
        FSlots[size_t(Index)] = std::move(Problem);
}

TZynItemPackage *AssignmentRun::Package(int Index) const
{
    return Index >= 0 && Index < int(FPackages.size()) ? FPackages[size_t(Index)].get() : nullptr;
}

void AssignmentRun::SetPackage(int Index, std::unique_ptr<TZynItemPackage> Package)
{
    if (Index >= 0 && Index < int(FPackages.size()))
        FPackages[size_t(Index)] = std::move(Package);
}

void AssignmentRun::FreeSlots(const std::function<void(TZynProblem *)> &Released)
{
    if (Released)
        for (auto &slot : FSlots)
            if (slot)
                Released(slot.get());
    FSlots.clear();
    FPackages.clear();
}

// --- Modes -------------------------------------------------------------------------

void AssignmentRun::SetPlayModes(bool Test, bool Homework)
{
    FTestMode = Test;
    FHomeworkMode = Homework;
}

void AssignmentRun::ForgetList()
{
    FListMode = TZynNavigationMode::ExerciseList;
    FTestMode = FHomeworkMode = false;
    FTickCount = 0;
    // A new test starts its clock at its first displayed problem.
    FTimeBaseStarted = false;
    FItems.clear();
    FCurIndex = -1;
    // The assignment before may have been handed in (here or elsewhere):
    // the next one records again, unless the page shows it for review.
    FReviewing = FPageReviewing;
    FHandedInElsewhere = false;
    FHandInTime.clear();
    FSummary = TZynReviewSummary();
    FInstructorView = FPartialCredit = FUseOrdinals = false;
}

void AssignmentRun::ReadList(const TZynNavigationList &List)
{
    FListMode = List.Mode;
    switch (List.Mode) {
    case TZynNavigationMode::ExerciseList:
        FUseOrdinals = List.UseOrdinals;
        break;
    case TZynNavigationMode::Test:
        SetTimeSpent(List.TimeSpent);
        FTimeLimit = List.TimeLimit;
        SetWarningLimit(List.WarningLimit);
        FShowTime = List.ShowTime;
        FInstructorView = List.ProfView;
        FPartialCredit = List.PartialCredit;
        break;
    case TZynNavigationMode::Homework:
        FPartialCredit = List.PartialCredit;
        break;
    }
    SetPlayModes(ListTest(), ListHomework());
    FItems = List.Items;
    if (List.Mode == TZynNavigationMode::Test) {
        FHandInTime = List.HandedIn;
        if (List.Reviewing()) {
            FReviewing = true;
            BuildReviewSummary();
        }
    }
}

bool AssignmentRun::Open(TZynNavigationMode Mode, int Start)
{
    if (Mode != TZynNavigationMode::ExerciseList && FItems.empty())
        return false;
    FSlots.clear();
    FPackages.clear();
    FTestMode = Mode == TZynNavigationMode::Test;
    FHomeworkMode = Mode == TZynNavigationMode::Homework;
    FCurIndex = FItems.empty() ? -1 : std::clamp(Start, 0, int(FItems.size()) - 1);
    if (Mode != TZynNavigationMode::ExerciseList)
        FSlots.resize(FItems.size());
    if (Mode == TZynNavigationMode::Homework)
        FPackages.resize(FItems.size());
    return true;
}

void AssignmentRun::BuildReviewSummary(const QString &HandIn, int Spent)
{
    ::BuildReviewSummary(FSummary, FItems, FPartialCredit, HandIn, Spent);
}

void AssignmentRun::WorkOutGradingNotes(int Index, TZynProblem &Problem)
{
    if (!FTestMode || !FReviewing || Index < 0 || Index >= int(FItems.size()))
        return;
    TZynExerciseInfo &item = FItems[size_t(Index)];
    if (item.IsNotAttempted())
        return;
    item.LeftForTeacher = NothingToGrade(Problem);
    item.UncheckedAnswers = Problem.ObjectManager->Ungraded();
    item.UnworkableAnswers = Problem.ObjectManager->UngradedUnworkable();
    item.UnreachableAnswers = Problem.ObjectManager->UngradedUnreachable();
    item.EssayWritten = HoldsWrittenEssay(Problem);
    BuildReviewSummary();
    if (On.ItemsChanged)
        On.ItemsChanged();
}

bool AssignmentRun::NeedsGradingNotes(int Index) const
{
    if (!FTestMode || !FReviewing || Index < 0 || Index >= int(FItems.size()) || Slot(Index))
        return false;
    const TZynExerciseInfo &item = FItems[size_t(Index)];
    return !item.IsNotAttempted() && item.Points > 0 && !item.Essay;
}

bool AssignmentRun::IsHomeworkHandedIn(const TZynProblem *ShownProblem) const
{
    return FHomeworkMode && ShownProblem && FReviewing;
}

// --- Surroundings ------------------------------------------------------------------

TZynProblem *AssignmentRun::Shown() const
{
    return On.ShownProblem ? On.ShownProblem() : nullptr;
}

bool AssignmentRun::Record(TZynProblem *Problem, int Code)
{
    return On.Record ? On.Record(Problem, Code) : PostResult(Problem, Code);
}

bool AssignmentRun::StoreShown()
{
    return On.StoreShownItem ? On.StoreShownItem() : StoreQuestion();
}

void AssignmentRun::ShowCurrent()
{
    if (On.ShowCurrentItem)
        On.ShowCurrentItem();
}

bool AssignmentRun::Ask(int Kind, const QString &Text)
{
    return FPrompt && FPrompt->Ask(PromptKind(Kind), Text, PromptButtons::YesNo) == PromptAnswer::Yes;
}

// --- Moving --------------------------------------------------------------------------

bool AssignmentRun::MoveTo(int Index, int Count, const std::function<bool(TZynProblem *Shown)> &MayLeave)
{
    if (Count <= 0)
        return false;
    Index = std::clamp(Index, 0, Count - 1);
    TZynProblem *shown = Shown();
    if ((Index == FCurIndex && shown) || !MayLeave(shown))
        return false;
    FCurIndex = Index;
    ShowCurrent();
    return true;
}

bool AssignmentRun::GoToTestItem(int Index)
{
    return MoveTo(Index, SlotCount(), [this](TZynProblem *Shown) {
        return !Shown || StoreShown();
    });
}

bool AssignmentRun::GoToHomeworkItem(int Index)
{
    return MoveTo(Index, SlotCount(), [this](TZynProblem *Shown) {
        return !Shown || FCurIndex < 0 || FReviewing || Shown->Run().State == complete || RecordHomework();
    });
}

bool AssignmentRun::GoToExercise(int Index)
{
    return MoveTo(Index, ItemCount(), [](TZynProblem *) { return true; });
}

void AssignmentRun::GoToItem(int Number)
{
    if (FSlots.empty())
        return;
    StoreShown();
    FCurIndex = std::clamp(Number - 1, 0, int(FSlots.size()) - 1);
    ShowCurrent();
}

// --- Storing and handing in ----------------------------------------------------------

bool AssignmentRun::StoreQuestion()
{
    TZynProblem *shown = Shown();
    if (FTestMode && shown && !FReviewing)
        return shown->RecordCheckResult(false);
    return true;
}

bool AssignmentRun::RecordHomework()
{
    TZynProblem *shown = Shown();
    if (!FHomeworkMode || !shown || FReviewing)
        return false;
    // One leave, one record: the move after a completion check that
    // recorded the item does not post it again.
    if (FLeaving && FLeaveRecorded)
        return true;
    const bool taken = shown->RecordProgress();
    FLeaveRecorded = FLeaving && taken;
    return taken;
}

std::shared_ptr<void> AssignmentRun::Leaving()
{
    FLeaving = true;
    FLeaveRecorded = false;
    return std::shared_ptr<void>(this, [](AssignmentRun *Run) { Run->FLeaving = Run->FLeaveRecorded = false; });
}

void AssignmentRun::SubmitTest()
{
    if (!FTestMode || !CheckProblemComplete(true))
        return;
    // An item whose answers could not be stored is not handed in behind the
    // student's back: the student stays on it.
    const bool stored = Shown() != nullptr;
    if (stored && !StoreShown())
        return;
    // Counted as the summary counts them: an item on which nothing can be
    // answered cannot be completed, and the student is not asked to go
    // back to it.
    const int incomplete = int(std::count_if(FItems.begin(), FItems.end(),
                                             [](const TZynExerciseInfo &Item) { return Item.IsIncomplete(); }));
    // A question with some of its answers given counts as completed, yet
    // the student who left the rest empty is told which it is before the
    // test goes.
    QStringList partly;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].PartlyAnswered && !FItems[i].IsNotAttempted())
            partly.append(QString::number(i + 1));
    QString named;
    if (!partly.isEmpty()) {
        const QString last = partly.takeLast();
        named = partly.isEmpty() ? QStringLiteral("Question %1 is only partly answered.").arg(last)
                                 : QStringLiteral("Questions %1 and %2 are only partly answered.")
                                       .arg(partly.join(QStringLiteral(", ")), last);
    }
    if (incomplete > 0 || !named.isEmpty()) {
        QStringList sentences;
        if (incomplete > 0)
            sentences.append(QStringLiteral("You still have %1 incomplete question%2.")
                                 .arg(incomplete)
                                 .arg(incomplete >= 2 ? QStringLiteral("s") : QString()));
        if (!named.isEmpty())
            sentences.append(named);
        sentences.append(QStringLiteral("Are you sure you want to submit your test?"));
        if (!Ask(int(PromptKind::Confirmation), sentences.join(QStringLiteral("  "))))
            return;
    }
    FShownStored = stored;
    HandInTest(false);
}

bool AssignmentRun::HandInTest(bool OutOfTime)
{
    TZynProblem *shown = Shown();
    // Stored once: Submit Test may have just stored the item shown.
    const bool stored = std::exchange(FShownStored, false);
    if (shown && !stored)
        StoreQuestion();
    if (!FReviewing) {
        // Handed in only when the server took the hand-in: the test is never
        // shown as handed in while it is not. The hand-in goes out also when
        // the item shown failed to load: it carries no answers of its own.
        const int item = FCurIndex;
        FCurIndex = -1;
        if (!Record(shown, int(OutOfTime ? HandInCode::OutOfTime : HandInCode::HandedIn))) {
            if (!OutOfTime) {
                FCurIndex = item;
                return false;
            }
            // The time is up: no more work goes into the test.
            FReviewing = true;
            FHandInTime.clear();
            FSummary.HandInTime.clear();
            FCurIndex = -1;
            ShowCurrent();
            return false;
        }
        if (On.TestHandedIn)
            On.TestHandedIn();
        FReviewing = true;
    }
    FCurIndex = -1;
    ShowCurrent();
    return true;
}

void AssignmentRun::ShowTestHandedIn()
{
    FReviewing = true;
    FCurIndex = -1;
    ShowCurrent();
}

bool AssignmentRun::CheckProblemComplete(bool Record)
{
    TZynProblem *shown = Shown();
    if (FTestMode) {
        // An answer that cannot be read (a test has no check to refuse it)
        // is not one given: the student is told before leaving it.
        if (FReviewing || !shown || !shown->ObjectManager->AnyAnswered()
            || (shown->AllAnswered() && !shown->ObjectManager->AnyUnread()))
            return true;
        return !Ask(int(PromptKind::Warning),
                    QStringLiteral("You have not completed all parts of this exercise.\r\n\r\nDo you want to "
                                   "complete this exercise now?"));
    }
    if (!NotCompleted())
        return true;
    const bool stay = Ask(int(PromptKind::Warning),
                          QStringLiteral("Warning! You will not receive credit for this exercise until you "
                                         "have:\r\n\r\n             1. Answered all parts\r\n             2. Clicked "
                                         "Check Answer for each part (or pressed Enter)\r\n\r\nDo you want to complete this exercise "
                                         "now?"));
    if (stay)
        return false;
    // The item stays until its record is taken: after a failed post the
    // student decides (Try Later keeps the item), whichever way the move
    // was asked for.
    if (Record && FHomeworkMode && shown && shown->Run().State != complete)
        return RecordHomework();
    return true;
}

bool AssignmentRun::NotCompleted() const
{
    const TZynProblem *shown = Shown();
    return shown && shown->Run().State != complete && shown->Run().Answered && !IsHomeworkHandedIn(shown);
}

// --- The test clock -------------------------------------------------------------------

void AssignmentRun::ClockTick()
{
    if (!FTestMode || FReviewing)
        return;
    // The summary page, or a first item that failed to load.
    if (!Shown() && FCurIndex <= 0) {
        if (On.ShowTime)
            On.ShowTime(-1);
        return;
    }
    FTickCount = (FTickCount + 1) % 5;
    if (FTickCount == 1) {
        int spent = int((FClock->NowMs() - FClockStart) / 1000) + FTimeBase;
        if (FTimeLimit > 0 && spent > FTimeLimit)
            spent = FTimeLimit;
        FTimeSpent = spent;
        if (On.ShowTime)
            On.ShowTime(spent);
        FClockCheckDue = true;
    }
    if (!FClockCheckDue)
        return;
    if (FTimeLimit <= 0) {
        FClockCheckDue = false;
        return;
    }
    // Never a box or a hand-in inside a post, a download or another box:
    // the check waits for the first tick after it.
    if ((On.Waiting && On.Waiting()) || FPosting)
        return;
    FClockCheckDue = false;
    if (!FClockGuard && FTimeSpent >= FTimeLimit) {
        FClockGuard = true;
        if (FPrompt)
            FPrompt->ShowMessage(PromptKind::Warning, QStringLiteral("Your time is up.  Click OK to submit your test. (Enter: OK)"));
        if (FTestMode && !FReviewing)
            HandInTest(true);
        return;
    }
    if (FWarningLimit > 0 && !FWarningGiven && !FClockGuard && FTimeSpent >= FTimeLimit - FWarningLimit) {
        FWarningGiven = true;
        FClockGuard = true;
        if (FPrompt)
            FPrompt->ShowMessage(PromptKind::Warning,
                                 QStringLiteral("You have about %1 before your time is up.  Click OK to continue. (Enter: OK)")
                                     .arg(FormatWarningTime()));
        FClockGuard = false;
    }
}

void AssignmentRun::SetWarningLimit(int Value)
{
    FWarningLimit = Value;
    FWarningGiven = false;
}

void AssignmentRun::SetTimeSpent(int Value)
{
    FTimeBase = Value;
    FTimeSpent = Value;
    FClockGuard = false;
}

void AssignmentRun::ResetTimeBase()
{
    FClockStart = FClock->NowMs();
    FTimeBaseStarted = true;
}

QString AssignmentRun::FormatWarningTime() const
{
    const int m = FWarningLimit / 60, s = FWarningLimit % 60;
    QString text;
    if (m > 0)
        text = QStringLiteral("%1 minute%2").arg(m).arg(m > 1 ? QStringLiteral("s") : QString());
    if (s > 0) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1 second%2").arg(s).arg(s > 1 ? QStringLiteral("s") : QString());
    }
    return text;
}

// --- Result records -------------------------------------------------------------------

std::optional<double> EarnedShare(TZynProblem &Problem)
{
    // The outcomes kept from the record's check: nothing is checked again.
    Problem.ObjectManager->GetCheckResult();
    const int total = Problem.TotalAnswerPoints() - Problem.ObjectManager->UngradedPoints();
    if (total <= 0)
        return std::nullopt;
    return std::min(Problem.GetEarnedPoints() / total, 1.0);
}

double SocraticShare(const TZynProblem &Problem)
{
    // Points no hint took earn only once something was answered: an
    // untouched problem has earned nothing.
    if (!Problem.Run().Attempted && !Problem.Run().Answered)
        return 0;
    return std::clamp(Problem.GetSocraticScore() / 100.0, 0.0, 1.0);
}

bool SocraticAllKept(const TZynProblem &Problem)
{
    // As its share is 1: never more than all.
    return Problem.GetSocraticScore() >= 100;
}

namespace {

// The author's slips that left a problem's answers ungraded: answers that
// cannot be checked and places of the page that show an error instead of an
// input, one sentence each.
QStringList ungradedBySlips(TZynProblem &Problem)
{
    TZynObjectManager &objects = *Problem.ObjectManager;
    QStringList why;
    if (!objects.Ungraded().isEmpty())
        why.append(UncheckedAnswersText(objects.Ungraded(), objects.UngradedUnworkable(), false,
                                        objects.UngradedUnreachable()));
    // The places of the page that show an error instead of an input.
    for (int i = 0; i < objects.GetControlInfoCount(); ++i) {
        const TZynControlInfo *info = objects.GetControlInfo(i);
        const QString text = info->ErrorText.trimmed();
        if (info->Kind.isEmpty() && !text.isEmpty()) {
            const QString sentence = text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
            if (!why.contains(sentence))
                why.append(sentence);
        }
    }
    return why;
}

} // namespace

QString LeftForTeacher(TZynProblem &Problem)
{
    // A socratic problem is scored by the points its hints left, and an
    // unfinished item posts no score; a problem that asks nothing (or only
    // for no points) is complete when it is done.
    if (Problem.ProblemType == zynSocraticEx || Problem.Run().State != complete || EarnedShare(Problem))
        return {};
    return ungradedBySlips(Problem).join(QLatin1Char(' '));
}

QString NothingToGrade(TZynProblem &Problem)
{
    if (EarnedShare(Problem))
        return {};
    if (Problem.NotShownAsTestItem())
        return QStringLiteral("This problem can not be displayed as a test item.");
    QStringList why = ungradedBySlips(Problem);
    if (why.isEmpty())
        why.append(QStringLiteral("It holds no answer that can be graded."));
    return why.join(QLatin1Char(' '));
}

bool HoldsWrittenEssay(TZynProblem &Problem)
{
    TZynObjectManager &objects = *Problem.ObjectManager;
    for (int i = 0; i < objects.GetControlInfoCount(); ++i) {
        TZynControlInfo *info = objects.GetControlInfo(i);
        if (info->Object && info->Object->AnswerRole() == TZynAnswerRole::Essay && info->Object->IsGraded(*info)
            && !info->Object->IsEmpty(*info))
            return true;
    }
    return false;
}

bool AssignmentRun::PostResult(TZynProblem *Sender, int Code)
{
    // A handed-in assignment being reviewed records nothing.
    if (FReviewing)
        return true;
    const AssignmentServer server = On.Server ? On.Server() : AssignmentServer();
    const qint64 now = FClock->NowMs();
    ResultPost post;
    post.Elapsed = QString::number((now - FLastPost) / 1000);
    FLastPost = now;
    post.Token = QString::number(quint64(now));
    post.Code = Code;
    post.Score = Code;
    post.Item = FCurIndex;
    // A hand-in carries no answers: it is posted without a problem too.
    const bool handIn = ListTest() && Code >= int(HandInCode::HandedIn);
    if (!Sender && !handIn)
        return true;
    if (Sender && !handIn && ListTest()) {
        post.LeftForTeacher = NothingToGrade(*Sender);
        post.EssayWritten = HoldsWrittenEssay(*Sender);
        // An item left for the teacher posts 0, yet what the student never
        // touched is not done: the strip and the count of completed items
        // leave it out (a problem that cannot be a test item has nothing to
        // touch at all).
        const TZynObjectManager &objects = *Sender->ObjectManager;
        post.Untouched = !post.LeftForTeacher.isEmpty() && !objects.AnyAnswered();
        post.NothingToAnswer = post.Untouched && objects.AllAnswered();
        // An answer that cannot be read is none yet: the hand-in names the
        // question as it names one with an answer left empty.
        post.PartlyAnswered = objects.AnyAnswered() && (!objects.AllAnswered() || Sender->ObjectManager->AnyUnread());
    } else if (Sender && !handIn) {
        post.LeftForTeacher = ::LeftForTeacher(*Sender);
    }
    FLastResultBody = post.Body =
        BuildResultBody(Sender, server, post.LeftForTeacher, post.Code, post.Score, post.Elapsed, post.Token);
    if (Sender && !handIn) {
        post.Ungraded = Sender->ObjectManager->Ungraded();
        post.Unworkable = Sender->ObjectManager->UngradedUnworkable();
        post.Unreachable = Sender->ObjectManager->UngradedUnreachable();
    }
    post.Scrambled = ListTest() && !server.UsePlainText;
    post.SubmitURL = server.SubmitURL;
    post.ShowReply = server.ShowSubmitResult;
    if (server.SubmitURL.isEmpty()) {
        UpdateItem(post);
        if (On.ResultsPosted)
            On.ResultsPosted(post.Elapsed, post.Score);
        return true;
    }
    // One post at a time: a record asked for while a post waits (a clock
    // tick, a script's request) goes out once it has ended.
    if (FPosting) {
        FQueued.push_back(post);
        return false;
    }
    const bool taken = SendResult(post);
    SendQueuedPosts();
    return taken;
}

void AssignmentRun::SendQueuedPosts()
{
    while (!FQueued.empty() && !FPosting) {
        const ResultPost next = FQueued.front();
        FQueued.erase(FQueued.begin());
        SendResult(next);
    }
}

std::shared_ptr<void> AssignmentRun::Busy()
{
    FPosting = true;
    return std::shared_ptr<void>(this, [](AssignmentRun *Run) { Run->FPosting = false; });
}

void AssignmentRun::ResultRequest(const QString &Body, bool Scrambled, QString &Headers, QByteArray &Bytes)
{
    const QByteArray body = Body.toUtf8();
    if (!Scrambled) {
        Headers = QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n");
        Bytes = body + "&plaintext=1";
    } else {
        Headers = QStringLiteral("Content-Type: application/x-binary\r\n");
        Bytes = ScrambleBody(body, ResultScrambleKey);
    }
}

bool AssignmentRun::SendResult(const ResultPost &Post)
{
    const QString url = SetQueryParam(Post.SubmitURL, QStringLiteral("rand"), Post.Token, false);
    TResultReply reply;
    {
        const auto posting = Busy();
        QString headers;
        QByteArray bytes;
        ResultRequest(Post.Body, Post.Scrambled, headers, bytes);
        TryUpTo(
            [&] {
                const ServerTransfer received = FExchange ? FExchange->Post(url, headers, bytes) : ServerTransfer();
                const QString text = QString::fromUtf8(received.Body);
                if (Post.ShowReply && FPrompt)
                    FPrompt->ShowMessage(PromptKind::Information, text);
                reply = ReadResultReply(text, received.Whole());
                FLastServerError =
                    reply.Accepted || reply.HandedIn ? QString() : FailedRequestText(url, received.Status);
                return reply.Accepted || reply.HandedIn;
            },
            [this] { return On.AskRetry && On.AskRetry(); }, false);
    }
    if (reply.HandedIn) {
        // Final: handed in elsewhere; no retry, no notice, nothing recorded.
        // The handed-in page shows once, also when the hand-in that follows
        // a refused item is refused too.
        const bool first = !FHandedInElsewhere;
        FHandedInElsewhere = true;
        if (On.HandedInElsewhere)
            On.HandedInElsewhere(first);
        return false;
    }
    if (!reply.Accepted) {
        if (On.PostFailed)
            On.PostFailed();
        return false;
    }
    UpdateItem(Post);
    if (Post.Code >= int(HandInCode::HandedIn)) {
        if (reply.HandInTime)
            FHandInTime = *reply.HandInTime;
        if (reply.TimeSpent)
            FTimeSpent = *reply.TimeSpent;
    }
    // The first post the server took dates the hand-in when the server sends
    // no time of its own (the short date and time of the US conventions).
    if (FHandInTime.isEmpty())
        FHandInTime = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("M/d/yyyy h:mm AP"));
    if (On.ResultsPosted)
        On.ResultsPosted(Post.Elapsed, Post.Score);
    return true;
}

QString AssignmentRun::BuildResultBody(TZynProblem *Problem, const AssignmentServer &Server,
                                       const QString &LeftForTeacher, int &Code, double &Score, const QString &Elapsed,
                                       QString &Token) const
{
    QString body = Server.ServerParams;
    const auto set = [&body](const char *Name, const QString &Value) {
        body = SetUrlParam(body, QLatin1String(Name), Value);
    };
    const auto number = [](double X) { return QString::number(X, 'g', QLocale::FloatingPointShortest); };
    // A problem played alone (no list) is item 1, as its review data is.
    const int item = FItems.empty() ? 1 : FCurIndex + 1;
    if (ListTest() && Code >= int(HandInCode::HandedIn)) {
        // The hand-in: the page's parameters alone, or the out-of-time mark.
        // It carries no score, and its event says 0: neither the share of
        // whichever item was shown nor the hand-in's code is the test's.
        Score = 0;
        if (!body.isEmpty())
            body += QLatin1Char('&');
        if (Code == int(HandInCode::OutOfTime)) {
            Token = QStringLiteral("outoftime_") + Token;
            set("outoftime", QStringLiteral("yes"));
        }
        return body;
    }
    TZynProblem &Sender = *Problem;
    const bool socratic = Sender.ProblemType == zynSocraticEx;
    // A finished socratic problem outside a test is scored by the points its
    // hints left, and only so: its code says whether it kept them all, its
    // score is their share, alike in the record, the item and the event.
    if (socratic && !ListTest() && (Code == 0 || Code == 1)) {
        Code = SocraticAllKept(Sender) ? 1 : 0;
        Score = SocraticShare(Sender);
    }
    if (FHomeworkMode) {
        if (!LeftForTeacher.isEmpty()) {
            // Finished, and nothing of it could be judged (an author's
            // slip): no credit and no verdict; it is left for the teacher.
            Code = 0;
            Score = 0;
        } else if ((Code == 0 || Code == 1) && !socratic) {
            if (const std::optional<double> share = EarnedShare(Sender); share && FPartialCredit)
                Score = *share;
        }
        Token = QString::number(item) + QLatin1Char('_') + Token;
        set("time", Elapsed);
        set("result", number(Score));
        set("item", QString::number(item));
        set("data", UrlEncodeUtf8(Sender.SaveReviewDataToString()));
        set("sourceId", UrlEncodeUtf8(Sender.SourceId));
        QString state;
        if (Sender.Run().State == complete) {
            state = QStringLiteral("2");
        } else if (Sender.Run().Answered || Sender.ObjectManager->AnyAnswered()) {
            state = QStringLiteral("1");
        } else {
            state = QStringLiteral("0");
            Code = -1;
            Score = -1;
        }
        if (socratic && !Sender.RandomInitialValues)
            set("initialvalues", QStringLiteral("1"));
        set("state", state);
    } else if (ListTest()) {
        if (!LeftForTeacher.isEmpty() && Code >= 0) {
            // Nothing of it can be graded here (an author's slip): no credit
            // and no verdict; the item is left for the teacher. One the
            // student never touched is posted as not attempted, as any other.
            Code = 0;
            Score = 0;
        } else if (const std::optional<double> share = Code >= 0 ? EarnedShare(Sender) : std::nullopt) {
            Score = *share;
            // Every point that could be graded was earned: the answers that
            // cannot be checked are left ungraded, not counted wrong (an
            // essay's points wait for its grade, so it never gets here).
            if (Code == 0 && Score >= 1 - 1e-9)
                Code = 1;
        }
        if (!body.isEmpty())
            body += QLatin1Char('&');
        Token = QString::number(item) + QLatin1Char('_') + Token;
        set("duration", Elapsed);
        set("item", QString::number(item));
        set("correct", number(Score));
        set("data", UrlEncodeUtf8(Sender.SaveReviewDataToString()));
    } else {
        if (ListHomework()) {
            set("questionId", QString::number(item));
        } else {
            set("sId", QString::number(Server.SectionId));
            set("exerciseId", QString::number(Server.ExerciseId));
            if (socratic) {
                set("socratic", QStringLiteral("1"));
                set("ptsremaining", QString::number(Sender.GetSocraticScore()));
            }
        }
        // Finished, and nothing of it could be judged (an author's slip):
        // never all right, as on every other path.
        if (!LeftForTeacher.isEmpty() && Code == 1) {
            Code = 0;
            Score = 0;
        }
        set("time", Elapsed);
        set("result", QString::number(Code));
    }
    return body;
}

void AssignmentRun::UpdateItem(const ResultPost &Post)
{
    const int Index = Post.Item, Code = Post.Code;
    const double Score = Post.Score;
    if (Index < 0 || Index >= int(FItems.size()))
        return;
    TZynExerciseInfo &item = FItems[size_t(Index)];
    if (ListTest()) {
        if (Code < int(HandInCode::HandedIn)) {
            item.UncheckedAnswers = Post.Ungraded;
            item.UnworkableAnswers = Post.Unworkable;
            item.UnreachableAnswers = Post.Unreachable;
            item.LeftForTeacher = Post.LeftForTeacher;
            item.EssayWritten = Post.EssayWritten;
            item.NothingToAnswer = Post.NothingToAnswer;
            item.PartlyAnswered = Post.PartlyAnswered;
        }
        if (Post.Untouched)
            item.Score = -1;
        else if (Code < 0)
            item.Score = Code;
        else if (Code == 1)
            item.Score = item.Points;
        else if (FPartialCredit)
            item.Score = item.Points * Score;
        else
            item.Score = 0;
    } else if (Code == 2) {
        item.InProgress = 1;
    } else if (Code == 0) {
        item.Score = FPartialCredit ? item.Points * Score : 0;
        item.InProgress = 0;
    } else if (Code == 1) {
        // Nothing wrong is not everything earned: a written essay earns
        // nothing until its teacher grades it. The item holds what its
        // record says.
        item.Score = FPartialCredit ? item.Points * Score : item.Points;
        item.InProgress = 0;
    }
    // A finished homework item nothing of which could be judged.
    if (!ListTest())
        item.LeftForTeacher = Post.LeftForTeacher;
    if (On.ItemsChanged)
        On.ItemsChanged();
}

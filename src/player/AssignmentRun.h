// The assignment being played, apart from any widget: the items of its
// navigation list, the item shown, the problems and packages the items keep,
// the test clock, and the result records with their posts to the server.
// It owns the rules: when the student may leave an item, what storing and
// handing in mean, how a record becomes a post and what a post's reply
// changes. The problem panel is its view (it loads and shows the item the
// run points at); the control wires it to the page's server and events.
//
// The run talks to the server through an AssignmentExchange: one transfer
// per call, no retries and no boxes. The player's exchange goes through the
// control's URL loader; tests give one in memory. Boxes go through the
// run's prompt; everything else it needs from its surroundings comes
// through its hooks, each called only when set.
#pragma once

#include "player/ZynNavigationList.h"
#include "player/ZynTestSummary.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class Prompt;
class TZynProblem;

// The media entries of one content type: "server name@url" lines.
struct TZynMediaGroup {
    QString ContentType;
    QStringList Entries;
};

// What the package of the problem shown gives beside it: its entry names,
// its media, and whether its guided solution took the exercise's place.
struct TZynPackageContents {
    QString ExerciseEntry, GuidedEntry, SampleEntry;
    bool GuidedInPlace = false;
    QHash<QString, TZynMediaGroup> Media;
};

// A homework item's package: the package file (reopened for the learning
// aids, deleted with the record) and what it gives.
struct TZynItemPackage {
    QString FileName;
    TZynPackageContents Contents;
    ~TZynItemPackage();
};

// One transfer with the server: its status (DownloadStatus: 0 for a whole
// reply with a 2xx status) and the bytes received.
struct ServerTransfer {
    uint32_t Status = 0x80004005u;
    QByteArray Body;
    bool Whole() const { return Status == 0; }
};

// The server as the assignment sees it.
class AssignmentExchange {
public:
    virtual ~AssignmentExchange() = default;
    // POST Body with the extra header lines ("Name: value\r\n") to Url.
    virtual ServerTransfer Post(const QString &Url, const QString &Headers, const QByteArray &Body) = 0;
};

// How the tries of a request ended.
enum class TryOutcome { Succeeded, GaveUp, Exhausted };

// Why a request to Url failed: its download status in words (0: the server
// answered but did not take it) and the status code.
QString FailedRequestText(const QString &Url, uint32_t Status);

// Tries up to RequestTries times until Try succeeds; after a failed try
// AskAgain says whether to go on (after the last one too when AskAfterLast).
inline constexpr int RequestTries = 3;
TryOutcome TryUpTo(const std::function<bool()> &Try, const std::function<bool()> &AskAgain, bool AskAfterLast);

// The share of a problem's answer points the student earned. Answers that
// cannot be checked (their correct answer cannot be worked out) count in
// neither part: no student pays for an author's slip. None when no answer
// can be checked.
// Never above 1.
std::optional<double> EarnedShare(TZynProblem &Problem);
// A socratic problem's score: the points its hints left of 100, in [0, 1].
// The one rule of every path: the record posted, the result event, the
// item's score and the script channel's score all read it.
double SocraticShare(const TZynProblem &Problem);
// Whether a socratic problem keeps all its points (a record's code 1).
bool SocraticAllKept(const TZynProblem &Problem);
// Why none of a test item's answers can be graded here (an author's slip:
// answers that cannot be checked, places that show an error, a problem that
// cannot be a test item); empty when some can (a written essay's points
// wait for its grade and count).
QString NothingToGrade(TZynProblem &Problem);
// Why a finished problem outside a test earns nothing that could be judged:
// none of its answers can be (an author's slip), so it is never all right
// and is left for the teacher, played alone, in an exercise list or as
// homework alike; empty otherwise (a socratic problem, one not finished,
// one with an answer judged).
QString LeftForTeacher(TZynProblem &Problem);
// Problem shows an essay the student has written in.
bool HoldsWrittenEssay(TZynProblem &Problem);

// The page's settings of result posts, read at every post.
struct AssignmentServer {
    QString SubmitURL, ServerParams;
    bool UsePlainText = false, ShowSubmitResult = false;
    // Exercise-list mode: the section and exercise of the item posted.
    int SectionId = -1, ExerciseId = -1;
};

// Record codes beyond the problem's own (1 correct, 0 wrong, -1 nothing
// answered, 2 homework progress).
enum class HandInCode { HandedIn = 1000, OutOfTime = 1001 };

class AssignmentRun {
public:
    explicit AssignmentRun(Clock &Time);
    ~AssignmentRun();
    AssignmentRun(const AssignmentRun &) = delete;
    AssignmentRun &operator=(const AssignmentRun &) = delete;

    // The player's clock (it must outlive the run).
    void SetClock(Clock &Time);
    Clock &Time() const { return *FClock; }
    // The exchange of result posts (none: posts fail); not owned.
    void SetExchange(AssignmentExchange *Exchange) { FExchange = Exchange; }
    // The boxes of the clock, the hand-in and the completion checks (none:
    // every question is answered as its default, No); not owned.
    void SetPrompt(Prompt *P) { FPrompt = P; }

    // --- What the run asks of its surroundings ----------------------------
    struct Hooks {
        // The problem the student sees (none: the summary page, a failed load).
        std::function<TZynProblem *()> ShownProblem;
        // Show the item at the current index (the summary page below 0).
        std::function<void()> ShowCurrentItem;
        // Store the shown test item before the student leaves it (the view
        // may first offer an unsaved grade); false keeps the student there.
        // Unset: StoreQuestion.
        std::function<bool()> StoreShownItem;
        // Every problem's record callback: a problem or the hand-in recorded
        // (unset: PostResult).
        std::function<bool(TZynProblem *, int Code)> Record;
        // The page's settings of result posts (unset: nothing is posted).
        std::function<AssignmentServer()> Server;
        // Between the tries of a result post: true to try again.
        std::function<bool()> AskRetry;
        // After a result post that was not taken.
        std::function<void()> PostFailed;
        // A post was taken (or there was nothing to post).
        std::function<void(const QString &Elapsed, double Score)> ResultsPosted;
        // The server refused a post: the assignment was handed in elsewhere
        // (First: the first refusal).
        std::function<void(bool First)> HandedInElsewhere;
        // The scores, counts or hand-in of the items changed.
        std::function<void()> ItemsChanged;
        // The test was handed in (the page's OnSubmitTest).
        std::function<void()> TestHandedIn;
        // The clock's text (below 0: hidden).
        std::function<void(int Seconds)> ShowTime;
        // A wait runs (a download, a box): the clock's boxes wait for its end.
        std::function<bool()> Waiting;
    } On;

    // --- Items -------------------------------------------------------------
    void ClearItems();
    void AddItem(const TZynExerciseInfo &Item);
    int ItemCount() const { return int(FItems.size()); }
    // Without a list: a shared stand-in whose id is Index + 1. An index
    // outside the list raises a range error.
    TZynExerciseInfo &Item(int Index);
    // The item at the current index, or none.
    TZynExerciseInfo *CurrentItem();
    const TZynExerciseInfo *CurrentItem() const;
    std::vector<TZynExerciseInfo> &Items() { return FItems; }
    const std::vector<TZynExerciseInfo> &Items() const { return FItems; }
    // Items with a score of 0 or more (attempted).
    int CompletedCount() const;
    // The first item with that id (and chapter and section, when 0 or more).
    int FindItem(int Id, int ChapterId, int SectionId) const;
    // The current item (-1: the test summary page).
    int CurIndex() const { return FCurIndex; }
    void SetCurIndex(int Index) { FCurIndex = Index; }
    // The item whose review data the problem reads (0 for a single problem).
    int ReviewDataIndex() const;

    // --- The problems the items keep (test and homework) -------------------
    bool HasSlots() const { return !FSlots.empty(); }
    int SlotCount() const { return int(FSlots.size()); }
    // The problem item Index keeps, or none (not fetched, failed).
    TZynProblem *Slot(int Index) const;
    void SetSlot(int Index, std::unique_ptr<TZynProblem> Problem);
    TZynItemPackage *Package(int Index) const;
    void SetPackage(int Index, std::unique_ptr<TZynItemPackage> Package);
    // Frees every kept problem and package; Released hears of each problem
    // before it goes.
    void FreeSlots(const std::function<void(TZynProblem *)> &Released = nullptr);

    // --- Modes -------------------------------------------------------------
    // The mode of the navigation list (ExerciseList also without one).
    TZynNavigationMode ListMode() const { return FListMode; }
    bool ListTest() const { return FListMode == TZynNavigationMode::Test; }
    bool ListHomework() const { return FListMode == TZynNavigationMode::Homework; }
    // How the shown problem is played: as a test item, as a homework item.
    bool TestMode() const { return FTestMode; }
    bool HomeworkMode() const { return FHomeworkMode; }
    void SetPlayModes(bool Test, bool Homework);
    // A navigation list was read: its mode and settings, and its items.
    void ReadList(const TZynNavigationList &List);
    // No list: the modes, items and current index are cleared (a new load
    // sequence, a document loaded on its own). A new
    // list is a new assignment: nothing of the one before (its hand-in, a
    // refusal as handed in elsewhere, its list's settings) carries over.
    void ForgetList();
    // Opens the items: test or homework items get slots; Start is clamped.
    // False without items.
    bool Open(TZynNavigationMode Mode, int Start);

    // --- Flags of the assignment ------------------------------------------
    // Handed in (or shown to an instructor): nothing is recorded.
    bool Reviewing() const { return FReviewing; }
    // The page's word (its ReviewMode): it holds for the lists read later
    // too, which a hand-in does not.
    void SetReviewing(bool Value) { FReviewing = FPageReviewing = Value; }
    bool HandedInElsewhere() const { return FHandedInElsewhere; }
    void SetHandedInElsewhere(bool Value) { FHandedInElsewhere = Value; }
    bool PartialCredit() const { return FPartialCredit; }
    void SetPartialCredit(bool Value) { FPartialCredit = Value; }
    bool InstructorView() const { return FInstructorView; }
    bool UseOrdinals() const { return FUseOrdinals; }
    void SetUseOrdinals(bool Value) { FUseOrdinals = Value; }
    const QString &HandInTime() const { return FHandInTime; }
    void SetHandInTime(const QString &Value) { FHandInTime = Value; }
    // The test's summary, rebuilt from the items; HandIn and Spent replace
    // the summary's own only when given (not empty, above 0).
    // A test read back for review carries no word of what its hand-in could
    // not grade: it is worked out again from an item's document and review
    // data once the item is loaded (only for an item the server holds a
    // score of). NeedsGradingNotes: the items not yet loaded whose hand-in
    // may have said something of them: any item the server holds a score
    // of, whatever the score (an answer that cannot be checked is left out
    // of a score that may still be full).
    void WorkOutGradingNotes(int Index, TZynProblem &Problem);
    bool NeedsGradingNotes(int Index) const;
    void BuildReviewSummary() { BuildReviewSummary(FHandInTime, FTimeSpent); }
    void BuildReviewSummary(const QString &HandIn, int Spent);
    const TZynReviewSummary &ReviewSummary() const { return FSummary; }
    bool IsHomeworkHandedIn(const TZynProblem *Shown) const;

    // --- Moving, storing, handing in --------------------------------------
    // To item Index (clamped) of a test: the shown item is stored first; a
    // store that failed keeps the student there (false).
    bool GoToTestItem(int Index);
    // To item Index of a homework: an unfinished item is recorded first; a
    // record that was not taken keeps the student there.
    bool GoToHomeworkItem(int Index);
    bool GoToExercise(int Index);
    // To item Number (from 1) of a test, whatever the store gives.
    void GoToItem(int Number);
    // The shown test item records its answers (true outside a test, under
    // review, or without a problem).
    bool StoreQuestion();
    // The shown homework item records its progress; true when the record
    // was taken.
    bool RecordHomework();
    // Marks a leave the student asked for (an arrow) until the handle goes:
    // its completion check and its move each may record the item left, and
    // the first record taken is the only one.
    std::shared_ptr<void> Leaving();
    // Submit Test: the item must be complete enough, its answers stored, and
    // the student sure about incomplete questions.
    void SubmitTest();
    // Hands the test in; true when the server took the hand-in (the
    // summary shows, OnSubmitTest). A hand-in that was not taken keeps the
    // student on the item, unless the time is up: then the test is locked
    // and the summary shows without a hand-in date. The hand-in is posted
    // also when the item shown failed to load.
    bool HandInTest(bool OutOfTime);
    // The server said the test was handed in elsewhere.
    void ShowTestHandedIn();
    // The completion check before the student leaves an item: true when the
    // student may leave. With Record, a homework item the student leaves
    // unfinished is recorded, and a record that was not taken keeps the
    // student there.
    bool CheckProblemComplete(bool Record);
    // The shown problem is started, not complete and not a handed-in
    // homework item.
    bool NotCompleted() const;

    // --- The test clock -----------------------------------------------------
    // Counts the test's time on the player's clock (monotonic), shows it
    // once a second, warns once before the limit and hands the test in at
    // the limit. A warning or time-up that falls while a wait runs (a post,
    // a download, a box) comes on the first tick after it.
    void ClockTick();
    int TimeLimit() const { return FTimeLimit; }
    void SetTimeLimit(int Value) { FTimeLimit = Value; }
    int WarningLimit() const { return FWarningLimit; }
    // A new warning limit arms the warning again.
    void SetWarningLimit(int Value);
    // The seconds spent (as last shown, or as the server or the page set).
    int TimeSpent() const { return FTimeSpent; }
    // The value becomes the clock's base: the seconds since the clock's
    // start are still added to it. Clears the guard of the boxes.
    void SetTimeSpent(int Value);
    bool ShowTimeSpent() const { return FShowTime; }
    void SetShowTimeSpent(bool Value) { FShowTime = Value; }
    // The clock starts counting now (the first test problem shown).
    void ResetTimeBase();
    bool TimeBaseStarted() const { return FTimeBaseStarted; }
    // The warning limit in words: "2 minutes", "1 minute 30 seconds".
    QString FormatWarningTime() const;
    // The time-up hand-in was made (or its box is open).
    bool ClockGuard() const { return FClockGuard; }

    // --- Result records and their posts -----------------------------------
    // The record callback's work: the record is built for the mode and
    // posted to the server's SubmitURL (at once without one) with up to
    // three tries. True when the server took it (or there is nothing to
    // post); false when it refused it as handed in or every try failed:
    // then nothing of the record counts. A record asked for while a post
    // waits is posted after it and answers false.
    bool PostResult(TZynProblem *Sender, int Code);
    // A post (or another request that shares the loader) waits for its reply.
    bool Posting() const { return FPosting; }
    // Marks a request running until the handle goes; records queued
    // meanwhile are sent once it has ended (QueuedPostsDue).
    std::shared_ptr<void> Busy();
    // Sends the records that came while a request ran.
    void SendQueuedPosts();
    bool QueuedPostsDue() const { return !FQueued.empty() && !FPosting; }
    // The body of the last record (before the plain-text mark or scrambling).
    const QString &LastResultBody() const { return FLastResultBody; }
    // Why the last post failed (empty after success).
    const QString &LastServerError() const { return FLastServerError; }
    // The request of a record body: verb POST, its headers and its bytes
    // (form text, or the scrambled body of a test without plain text).
    static void ResultRequest(const QString &Body, bool Scrambled, QString &Headers, QByteArray &Bytes);

private:
    struct ResultPost {
        QString Body, Token, Elapsed;
        int Code = 0;
        double Score = 0;
        // The item it updates (-1: none).
        int Item = -1;
        // The answers of that item that could not be checked, why nothing of
        // it could be (test), and whether it holds a written essay (test).
        QStringList Ungraded, Unworkable, Unreachable;
        QString LeftForTeacher;
        bool EssayWritten = false;
        // Test: nothing of the item was answered, and nothing of it can be
        // answered (its places show no input): it stays not attempted.
        bool Untouched = false, NothingToAnswer = false;
        // Test: some answers of the item are given and others left empty.
        bool PartlyAnswered = false;
        bool Scrambled = false;
        QString SubmitURL;
        bool ShowReply = false;
    };
    // Problem is none only for a hand-in. LeftForTeacher: why a test item
    // has nothing that can be graded (NothingToGrade), or empty.
    QString BuildResultBody(TZynProblem *Problem, const AssignmentServer &Server, const QString &LeftForTeacher,
                            int &Code, double &Score, const QString &Elapsed, QString &Token) const;
    void UpdateItem(const ResultPost &Post);
    bool SendResult(const ResultPost &Post);
    TZynProblem *Shown() const;
    // To item Index of Count (clamped) when it is another item (or none is
    // shown) and MayLeave lets the student leave the shown one.
    bool MoveTo(int Index, int Count, const std::function<bool(TZynProblem *Shown)> &MayLeave);
    bool Record(TZynProblem *Problem, int Code);
    // The shown test item stored through the view's hook (else StoreQuestion).
    bool StoreShown();
    void ShowCurrent();
    bool Ask(int Kind, const QString &Text);

    Clock *FClock;
    AssignmentExchange *FExchange = nullptr;
    Prompt *FPrompt = nullptr;

    std::vector<TZynExerciseInfo> FItems;
    std::unique_ptr<TZynExerciseInfo> FStandIn;
    std::vector<std::unique_ptr<TZynProblem>> FSlots;
    std::vector<std::unique_ptr<TZynItemPackage>> FPackages;
    int FCurIndex = -1;
    TZynNavigationMode FListMode = TZynNavigationMode::ExerciseList;
    bool FTestMode = false, FHomeworkMode = false;
    bool FReviewing = false, FPageReviewing = false, FHandedInElsewhere = false, FPartialCredit = false,
         FInstructorView = false, FUseOrdinals = false;
    QString FHandInTime;
    TZynReviewSummary FSummary;

    // The clock: limit, warning, seconds shown, the base and start, the
    // tick counter (0 ... 4), the warning given, the guard of its boxes and a
    // check that the last wait held back.
    int FTimeLimit = 0, FWarningLimit = 0, FTimeSpent = 0, FTimeBase = 0, FTickCount = 0;
    bool FShowTime = false, FTimeBaseStarted = false, FWarningGiven = false, FClockGuard = false,
         FClockCheckDue = false;
    qint64 FClockStart = 0, FLastPost = 0;

    bool FPosting = false;
    // A leave is under way (Leaving), and the item left was recorded in it.
    bool FLeaving = false, FLeaveRecorded = false;
    // Submit Test stored the item shown: the hand-in that follows does not
    // post it again.
    bool FShownStored = false;
    std::vector<ResultPost> FQueued;
    QString FLastResultBody, FLastServerError;
};

// The control: the player as the page sees it. TPlayerActiveForm holds the
// page's properties, hosts the problem panel and runs the load sequence
// (the single Source, guided solutions and samples the page asks for);
// TTarnwellX (TarnwellX.h) puts the dispatch interface and the events on it.
// The assignment itself (items, clock, records and posts) is the panel's
// AssignmentRun: the form only wires it to the page's server through its
// URL loader and keeps the members the page calls.
//
// Downloads go through the control's URL loader and wait on the player's
// clock; local (file:) addresses are read only when the page or the command
// line gave them (AllowLocalURL).
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"

class AssignmentExchange;
class AssignmentRun;
class Prompt;
class QImage;
class QIODevice;
class QKeyEvent;
class QLabel;
class QResizeEvent;
class QTimer;
class TURL_Loader;
class TZynProblem;
class TZynProblemPanelBase;
class WidgetPrompt;

class TPlayerActiveForm : public QWidget {
    Q_OBJECT

public:
    // Time: the player's clock (the system's unless a manual one is given);
    // it must outlive the control.
    explicit TPlayerActiveForm(QWidget *Owner = nullptr, Clock *Time = nullptr);
    ~TPlayerActiveForm() override;

    // Creation ends here: the panel is made and connected. A derived class
    // calls it from its constructor, once its own CreatePanel can run.
    void Construct();

    TZynProblemPanelBase *Panel() const { return FPanel; }
    // The current problem of the panel, if any.
    TZynProblem *Problem() const;
    Clock &Time() const { return *FClock; }

    // Boxes of the control, its panel and its problems (the control's own
    // widget prompt unless set); not owned.
    void SetPrompt(Prompt *P);
    Prompt &GetPrompt() const;

    // A local address the page or the command line gave: it may be read.
    void AllowLocalURL(const QString &Url);
    // The address the page's relative addresses are read against: the
    // page's own, or the folder the player was started in (the default).
    const QUrl &PageAddress() const { return FPageAddress; }
    void SetPageAddress(const QUrl &Address) { FPageAddress = Address; }

    // --- The page's properties ------------------------------------------------
    QString Source, SubmitURL, ServerParams, GetResultsURL, GetNavigationListURL, GetExerciseURL, Cookies,
        EmailGraphURL, GetPrintQuestionHeaderURL, GradeEssayUrl, PrintHeader;
    bool ShowSubmitResult = false, PreviewTestItem = false, UsePlainText = false;
    void SetSubmitURL(const QString &Value);

    // --- What the host program adds ---------------------------------------------
    // The Source is played as a homework item (its review data restores it).
    bool Homework = false;
    // A local file of review data: read when the Source loads (when it
    // exists) and written whenever the problem records (a guided problem
    // too), after every check that uses a try, and when an unfinished
    // homework problem is closed, and an unfinished problem played alone
    // keeps there what was typed when it is closed.
    QString ReviewDataFile;
    // Another player writes ReviewDataFile: it is read, never written.
    bool ReviewDataInUse = false;
    // The record made as the control goes (an unfinished homework item, a
    // test item stored) was not kept.
    std::function<void()> OnCloseRecordFailed;
    // Called after each problem the panel displayed, and after the
    // load-error page.
    std::function<void()> OnPanelShown;
    void SetPreviewTestItem(bool Value);

    // --- State ------------------------------------------------------------------
    // The assignment the panel plays.
    AssignmentRun &Assignment() const;
    // The mode the navigation list set.
    bool TestMode() const;
    bool HomeworkMode() const;
    bool ContentLoaded() const { return FContentLoaded; }
    bool LoadFailed() const { return FLoadFailed; }
    int SectionId() const { return FSectionId; }
    void SetSectionId(int Value) { FSectionId = Value; }
    int PendingStart() const { return FPendingStart; }
    // The temporary files the control holds now (the Source's, the last
    // guided solution's or sample's).
    QStringList TempFiles() const;
    // A wait runs (a download, a box or window waiting for its answer);
    // closing the control waits for its end.
    bool Waiting() const;
    // The text of the last failed download of the load sequence.
    const QString &LoadErrorText() const { return FLoadError; }

    // --- What is loading ------------------------------------------------------
    // While the handle lives the control says what it loads (What: an
    // address or a file): once the load has taken longer than a moment, or
    // at once with AtOnce (a large local file, whose reading lets nothing
    // else paint: the word is painted before the reading starts). The word
    // covers the panel ("lblLoading") with the busy cursor. Nested loads
    // say the innermost.
    [[nodiscard]] std::shared_ptr<void> Loading(const QString &What, bool AtOnce = false);
    // What the word names now; empty while none is shown.
    QString LoadingShown() const;
    // Told when the word comes (what loads) and when it goes (empty).
    std::function<void(const QString &What)> OnLoadingShown;
    // A local file at least this large is said at once.
    static constexpr qint64 LargeDocumentBytes = 2 * 1024 * 1024;
    // How long a load runs before the word comes.
    static constexpr int LoadingMomentMs = 400;

    // --- Virtual operations ---------------------------------------------------
    virtual void EventSinkChanged(bool Connected);
    virtual void ResultsLoaded() {}
    virtual void ProblemLoaded();
    virtual void NextExercise();
    virtual void PreviousExercise();
    virtual void InitPlayer();
    virtual void ResultsPosted(const QString &Time, double Score) {}
    virtual TZynProblemPanelBase *CreatePanel() { return nullptr; }
    virtual void ConnectPanel();
    virtual void GraphEmailed(const QString &GraphName) {}

    // --- The load sequence and its downloads ----------------------------------
    void LoadContent();
    // Review data of item Index; empty without GetResultsURL. A download that
    // fails raises: the problem is never shown as a fresh attempt.
    QString GetResultsFile(int Index);
    // A new private temporary file ("zyn" prefix, mode 0600) with what the
    // URL returned; raises when the download failed (the file is gone then).
    QString DownloadToTempFile(const QString &Url);
    // What the URL returned into Stream; the download's status (0: whole).
    uint32_t DownloadToStream(const QString &Url, QIODevice &Stream);
    // The text the URL returned; Status (when given) gets the download's
    // status.
    QString DownloadText(const QString &Url, uint32_t *Status = nullptr);
    // What the URL returned, like DownloadToStream; raises when the download
    // failed.
    QByteArray DownloadBytes(const QString &Url);
    uint32_t downloadInto(const QString &Url, QByteArray &Data);
    void LoadGuidedSolution(const QString &Url);
    void LoadSampleProblem(const QString &Url, const QString &Title);
    // The panel's Try Again.
    void ReloadCurrent();
    // A question chosen in the navigator: in test and homework mode the
    // item must be complete enough to leave (the check asks; nothing is
    // recorded), then the move.
    void NavigatorItemClick(int Button, int Ordinal);
    void SetCurQuestion(int Index);
    int GetCurQuestion() const;
    void SetExerciseId(int Id);
    // The navigation list of the page into the panel's items; raises on any
    // failure (download, XML, root).
    void LoadNavigationList();
    // Item Index of the assignment in a new temporary file; empty without
    // GetExerciseURL. A download that fails raises.
    QString GetExerciseFile(int Index);
    // The first item with that id (and chapter and section, when 0 or more).
    int FindExercise(int Id, int ChapterId, int SectionId) const;
    // The server refused a post: the test was handed in elsewhere. The
    // post queues it (PostTestHandedIn): it runs once the post has ended.
    void ShowTestHandedIn();
    void PostTestHandedIn();
    // The body of the last result record (what a post sends, before the
    // plain-text mark or the scrambling).
    const QString &LastResultBody() const;
    int CurrentExerciseId() const { return FCurrentExerciseId; }

    // The panel becomes the page's active control once the current event
    // has been handled.
    void ActivatePanel();
    // Where the keys are: the focus, or the window's own while the window
    // is not active.
    QWidget *KeysNow() const;
    // A box closed: the keys go back to Keys, the control that had them as
    // it opened, when it is still there on screen; else a control of the
    // page takes them as when the page opens.
    void KeysBack(QWidget *Keys);
    // As the control goes: the shown item's work is kept as leaving it keeps
    // it; false when that record was not kept.
    bool StoreOnDestroy();
    // Before the page's new load takes the item shown away: a test item is
    // stored and a homework item the student worked on and left unfinished
    // is recorded, as a move to another item does.
    void KeepShownWork();
    void UpdatePanelStats();
    // The 200 ms tick: the application's idle pass, then the clock's work.
    void TimerTick();

    // --- The test clock (the assignment's; see AssignmentRun) ----------------
    void UpdateClock();
    QString FormatWarningTime() const;
    void ResetTimeBase();
    void SetTimeSpent(int Value);
    void SetWarningLimit(int Value);
    void SetTimeLimit(int Value);
    void SetShowTime(bool Value);
    bool ClockGuard() const;

    // --- Exchanges with the page's server (PlayerActiveFormPosting.cpp) ------------------
    // The record callback of every problem: the result is posted to SubmitURL
    // (at once without one) with up to three tries. True when the server took
    // it (or there is nothing to post); false when the server refused it as
    // handed in or every try failed: then nothing of the record counts (no
    // OnResultsPosted, the item and the hand-in time unchanged). A record asked
    // for while a post waits is posted after it and answers false.
    virtual bool PostResults(TZynProblem *Sender, int Status);
    // Writes the problem's review data to ReviewDataFile (when one is
    // given); false, after an error box, when it could not be written.
    bool KeepReviewDataFile(TZynProblem *Sender);
    // A post (or another server request of this file) waits for its reply.
    bool Posting() const;
    // The graph's name the server gave for the picture posted to
    // EmailGraphURL as GIF; empty when it failed (after the prompts).
    QString PostGraphImage(const QImage &Bitmap);
    void GraphRequestData(TURL_Loader &Sender, QString &Method, QString &ExtraHeaders, QByteArray &Body);
    // The graphers' e-mail request: the picture posted, OnEmailGraph with its
    // name, or "Error posting graph image to server".
    void EmailGraph(QWidget *Grapher, const QImage &Bitmap);
    // The grade of the current essay item to GradeEssayUrl (-1 withdraws it);
    // true when the server took it.
    bool PostEssayGrade(double Grade);
    // The printed header of item Index (rich-text XML) from
    // GetPrintQuestionHeaderURL; empty without one or when the reply is not
    // a header.
    QString GetPrintQuestionHeader(int Index);
    // The retry question between tries: true for Retry.
    bool AskServerRetry();
    // The notice after the last failed try of a result post.
    void ShowServerRetryFinal();
    // Why the last server request of this file failed (empty after success).
    const QString &LastServerError() const { return FLastServerError; }

protected:
    void resizeEvent(QResizeEvent *Event) override;
    // Where a key pressed in the control goes, decided once, where the key
    // first arrives (Target): F6 and a bar's Tab move the keys between the
    // panel's parts, Ctrl+Tab shows the next wrong mark, Enter presses the
    // default button, Esc closes the feedback box beside the page, and the
    // page hears the rest (KeyPressed). True when the key was taken; what is
    // left goes to Target and, while left, to its parents, as Qt sends it.
    bool RouteKey(QWidget &Target, QKeyEvent &Key);
    // A key pressed in the control that the dialog-key rule left; true when
    // it was taken (the target does not see it).
    virtual bool KeyPressed(QWidget &Target, QKeyEvent &Key) { return false; }
    // The dialog-key rule: Enter in an answer field presses the panel's
    // default button.
    bool HandleDialogKey(int Key);
    // The target claims the key for itself (an open drop-down list and
    // Enter): the dialog-key rule leaves it alone.
    static bool WantsKey(QWidget &Target, const QKeyEvent &Key);
    // The panel keeps the target's Enter for itself (the grade box).
    bool keepsEnter(const QWidget &Target) const;

    TZynProblemPanelBase *FPanel = nullptr;
    bool FContentLoaded = false, FLoadFailed = false;
    int FSectionId = -1;
    int FPendingStart = 0;
    int FCurrentExerciseId = -1, FCurrentChapterId = -1;

private:
    using RequestData = std::function<void(TURL_Loader &, QString &, QString &, QByteArray &)>;
    class LoaderExchange;
    AssignmentExchange *makeExchange();
    void armTimer();
    void deleteTempFile(QString &File);
    // Wires the panel's assignment to the page's server and events.
    void ConnectAssignment();
    // Marks a server request running until the handle goes; records queued
    // meanwhile are sent afterwards.
    std::shared_ptr<void> busy();
    // One transfer of Url through the control's loader with Data as its
    // request data, into Stream; the download's status (0: whole, 2xx).
    uint32_t transfer(const QString &Url, QIODevice &Stream, const RequestData &Data);
    // The same into Reply, for the requests of a post.
    uint32_t transfer(const QString &Url, const RequestData &Data, QByteArray &Reply);
    // The page's address of a per-item request: ServerParams and "item=".
    QString itemURL(const QString &Base, int Index) const;
    QString FExerciseFile;
    QString FLastServerError;
    QByteArray FGraphGif;
    std::unique_ptr<LoaderExchange> FExchange;
    void showLoadError(const QString &Why);
    void showLoading(bool PaintNow);
    void hideLoading();

    Clock *FClock;
    std::unique_ptr<TURL_Loader> FLoader;
    std::unique_ptr<Clock::Timer> FTimer;
    class CountingPrompt;
    std::unique_ptr<WidgetPrompt> FOwnPrompt;
    std::unique_ptr<CountingPrompt> FCountingPrompt;
    Prompt *FPrompt = nullptr;
    QString FSourceFile, FAidFile;
    QSet<QString> FLocalURLs;
    QUrl FPageAddress;
    // What loads, the innermost last; the word and the moment before it.
    QStringList FLoading;
    QPointer<QLabel> FLoadingLabel;
    std::unique_ptr<QTimer> FLoadingTimer;
    bool FLoadingCursor = false;
    QString FLoadError;
    // The review-data address of the last navigation list asked for: it
    // holds the items' review data (none before a list).
    std::optional<QString> FListResultsURL;
    int FWaits = 0;
};

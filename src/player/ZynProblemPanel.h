// The problem panel: the view in which the player plays one problem, from
// opening its file (a problem document or a zip package with a manifest)
// through checking, hints, guided solutions and sample problems to its
// completion. TZynProblemPanelBase is the controller: it owns the current
// problem and everything around it and tells its owner what happens through
// requests. TZynProblemPanel gives it a face: the title bar, the problem
// area, the status line and a button bar that follows the mode and the
// problem's state.
//
// Owners (the control, the sample window, tests) set the requests they
// answer; each is called only when set. Boxes go through the panel's prompt,
// which every problem of the panel shares.
#pragma once

#include "equation/frmToolPalette.h"
#include "player/AssignmentRun.h"
#include "player/frmZynSample.h"
#include "player/ZynTestSummary.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class TfrmGraphPalette;
class TfrmSAGrapher;
class TZynXYGraphControl;
class TZynGraphPaletteAdapter;
class Prompt;
class QAction;
class QLineEdit;
class QMenu;
class QIODevice;
class QImage;
class QLabel;
class QPixmap;
class QPushButton;
class RichStyleSheet;
class RichView;
class TfrmLedraTestNav;
class TfrmToolPalette;
class TfrmZynSample;
class TFrmVarList;
class TXMLFormat;
class TZipArchive;
class TZynPaletteBinding;
class TZynPrinter;
class TZynProblem;

// The files a package holds beside one of its entries, read by name:
// PackageFiles makes one for an entry, and the pictures of the entry's
// problem are read through it before the server is asked.
using TZynPackageFiles = std::function<std::optional<QByteArray>(const QString &Name)>;
class TZynSocraticHint;
class WidgetPrompt;

// What the page's parameters set in the panel: the learning aids and
// buttons it offers, recording, arrow navigation, essay grading and the
// banner. The panel reads it; only its owner changes it, as one value.
struct TZynPanelOptions {
    // Results are recorded (the page gave a SubmitURL).
    bool Recording = false;
    // The exercise-number arrows are shown (homework and exercise lists).
    bool ArrowNavigation = false;
    bool ShowVideo = true, ShowTextBook = true, ShowAnimation = true, ShowAskInstructor = true, ShowPrint = true,
         ShowGrapher = true, ShowFastTrack = false;
    bool HideGuidedSolution = false, HideSampleProblem = false, HideAskMyInstructor = false;
    // Stored for the page; nothing else reads them.
    bool EnableNextExercise = false, EnableNextObjective = false;
    // The test summary offers Review; essays are graded in review.
    bool AllowReview = false, GradeEssay = false;
    QString BannerTitle;
};

class TZynProblemPanelBase : public QWidget {
    Q_OBJECT

public:
    explicit TZynProblemPanelBase(QWidget *Parent = nullptr);
    ~TZynProblemPanelBase() override;

    // --- The problem and its files ------------------------------------------
    // The current problem (none after a failed load).
    TZynProblem *Problem() const { return FProblem; }
    // The panel in which the problem lays itself out.
    QWidget *ProblemArea() const { return FProblemArea; }
    // Opens a problem document or package and displays it; a failure ends in
    // the load-error page (LoadErrorText tells why).
    void LoadFile(const QString &FileName, bool TestItem = false, bool Homework = false);
    // Opens FileName as a zip package: false (silently) when it is none or
    // its exercise cannot be loaded.
    bool LoadPackage(const QString &FileName);
    // A problem document from a stream (the sample window's inner panel).
    void LoadFromStream(QIODevice &Stream);
    // The files the panel opens came from the server: the pictures they name
    // are not looked up on this computer (the temporary folder a download
    // lies in holds files of other programs) but downloaded from beside the
    // document's address (SetDocumentURL) through OnDownloadFile; without an
    // address or a downloader a relative picture shows as an error label.
    void SetDownloadedFiles(bool Value) { FDownloadedFiles = Value; }
    bool DownloadedFiles() const { return FDownloadedFiles; }
    // The address the next documents the panel opens were downloaded from.
    void SetDocumentURL(const QString &Url) { FDocumentURL = Url; }
    const QString &DocumentURL() const { return FDocumentURL; }
    // Downloads a file a downloaded document names (its address resolved
    // already); raises when it cannot.
    std::function<QByteArray(const QString &Url)> OnDownloadFile;
    const QString &FileName() const { return FFileName; }
    const QString &LoadErrorText() const { return FLoadError; }
    // How many times a load has failed and opened the load-error page: the
    // page shown again for another reason (an event sink that connects, the
    // summary) is no new failure.
    int LoadFailures() const { return FLoadFailures; }
    // The load-error page is up in the problem area (not hidden by a later
    // load, display or summary).
    bool LoadErrorShown() const;

    // --- Package learning aids --------------------------------------------
    const QString &ExerciseEntry() const { return FPackage.ExerciseEntry; }
    const QString &GuidedSolutionEntry() const { return FPackage.GuidedEntry; }
    const QString &SampleProblemEntry() const { return FPackage.SampleEntry; }
    const QString &Correlation() const { return FCorrelation; }
    bool GetCanOpenGuidedSolution() const { return !FPackage.GuidedEntry.isEmpty(); }
    bool GetCanOpenSampleProblem() const { return !FPackage.SampleEntry.isEmpty(); }
    void OpenExercise();
    void OpenGuidedSolution();
    void LoadGuidedSolution(const QString &FileName);
    void OpenSampleProblem(const QString &Title = QString());
    void ShowSampleProblem(const QString &FileName, const QString &Title);
    void ShowSampleWindow(QIODevice &Stream, const QString &Title);
    void CloseSampleWindow();
    // The sample window while it is open.
    TfrmZynSample *SampleWindow() const { return FSampleWindow; }

    // Media of the package, by content type (blanks removed).
    void AddMedia(const QString &ContentType, const QString &ServerName, const QString &Title, const QString &URL);
    int GetMediaCount(const QString &ContentType) const;
    // Raises a range error for an index outside the type's entries; empty
    // for a type without entries.
    QString GetMedia(const QString &ContentType, int Index) const;

    // --- Display ------------------------------------------------------------
    virtual void DisplayProblem();
    void RedisplayProblem();
    void UpdateView();
    void ShowLoadError();
    void Reload();
    // Try Again on the load-error page: the try-again request runs after
    // the click has returned.
    void TryAgainClick();

    // --- Flows --------------------------------------------------------------
    void CheckAnswer();
    void ShowAnswer();
    // Show Answer in every step from the one shown to the end: the problem
    // is complete after it (the page's ForceAnswer).
    void ShowAllAnswers();
    void CheckAnswerTest();
    void SimilarExercise();
    void StartOver();
    bool CanCheckAnswer() const;
    bool CanStartOver() const;
    bool IsSocratic() const;
    int GetPointsRemaining() const;
    // The status-line text of the problem's state.
    QString GetCompletionMessage() const;
    QString StatusText() const;

    // --- Socratic hints: the panel lets the student choose ----------------
    // The hints on offer while the problem waits for a hint: the current
    // step's hints, its hintinc hints and its solution hint.
    QList<TZynSocraticHint *> OfferedHints() const;
    // The student picks a hint: a charge is confirmed first; a "<restart>"
    // hint restarts with new numbers.
    void ChooseHint(TZynSocraticHint *Hint);

    // --- Deferred actions ------------------------------------------------
    // The problem's step-link callback: the detour starts after the click.
    void QueueGoToStep(const QString &StepName);

    // --- Modes and options ------------------------------------------------
    // How the shown problem is played (the assignment's play modes).
    bool TestMode() const { return FRun->TestMode(); }
    bool HomeworkMode() const { return FRun->HomeworkMode(); }
    bool GuidedInPlace() const { return FPackage.GuidedInPlace; }
    // The attempt shown is recorded: a homework item, a page that takes
    // results, or work kept in a file of the user's (WorkKeptInFile). A
    // finished attempt there is left only by a click.
    bool AttemptRecorded() const { return HomeworkMode() || FOptions.Recording || WorkKeptInFile; }
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool Value) { FPrinting = Value; }
    // The page's settings; they take effect at the next layout.
    const TZynPanelOptions &Options() const { return FOptions; }
    void SetOptions(const TZynPanelOptions &Options);
    // The assignment's flags, read from the run.
    bool Reviewing() const { return FRun->Reviewing(); }
    bool HandedInElsewhere() const { return FRun->HandedInElsewhere(); }
    bool PartialCredit() const { return FRun->PartialCredit(); }
    bool InstructorView() const { return FRun->InstructorView(); }
    bool UseOrdinals() const { return FRun->UseOrdinals(); }
    void SetPreviewTestItem(bool Value);
    void SetRandomInitialValues(bool Value);
    void SetAggressiveRecording(bool Value);
    void SetUseSI(bool Value);
    void SetAltNumberFormat(bool Value);
    void SetActiveXControl(QObject *Control);
    void SetVersionText(const QString &Text) { FVersionText = Text; }
    const QString &VersionText() const { return FVersionText; }
    bool PreviewTestItem() const { return FPreview; }
    // What a sample window's panel gives the problem it loads from a stream
    // (the package it came from sets up where its pictures come from).
    QString SampleBookRef, SampleSourceId;
    std::function<void(TZynProblem &)> SamplePictures;

    // The math server every new problem asks (the settings' when empty).
    QString MathServer;
    bool EnableDiag() const { return FEnableDiag; }

    // Boxes of the panel and its problems (the panel's own widget prompt
    // unless set); not owned.
    void SetPrompt(Prompt *P);
    Prompt &GetPrompt() const;

    // --- Requests to the owner (each called only when set) -----------------
    std::function<void()> OnProblemLoaded, OnTryAgain, OnNextExercise, OnPreviousExercise, OnPaletteHelp, OnGraphHelp,
        OnNextObjective, OnSubmitTest, OnSubmitHomework, OnDone;
    // The summary page has taken the problem's place.
    std::function<void()> OnSummaryShown;
    // Review Test: true when the owner (a page) handled it; otherwise the
    // panel opens the first item itself.
    std::function<bool()> OnReviewTest;
    std::function<void(int Button, int Item)> OnNavigatorClick;
    std::function<void(const QString &Name)> OnLearningAid;
    std::function<void(const QString &Name, const QString &Text)> OnLinkClicked;
    std::function<QString(int Index)> OnGetExercise, OnGetResults, OnPrintQuestionHeader;
    // Where OnGetResults reads the review data from, when that is one file
    // the user named: a failure to read it names it.
    QString ReviewDataName;
    // The problem's work is written to a file of the user's (--review-data)
    // also where it is played alone.
    bool WorkKeptInFile = false;
    std::function<bool(double Grade)> OnEssayGrade;
    // The graphers' e-mail button: the grapher and the picture to send.
    std::function<void(QWidget *Grapher, const QImage &Bitmap)> OnEmailGraph;
    // Makes the stand-alone grapher window (the owner's; without it the
    // Grapher learning aid is not offered).
    std::function<TfrmSAGrapher *(Prompt &Asks, QWidget *Owner)> GrapherMaker;
    // Every problem's record callback (the control's result post).
    std::function<bool(TZynProblem *, int Status)> OnRecord;
    // A record a problem that is not graded would have made (a guided
    // solution, a sample problem): nothing is posted for it.
    std::function<void(TZynProblem *)> OnUngradedRecord;
    // An answer check judged the answers (a try was used) and the problem
    // recorded nothing for it: the problem whose answers were checked.
    std::function<void(TZynProblem *)> OnCheckNotRecorded;

    // Request raisers.
    void DoLinkClicked(const QString &Name, const QString &Text);
    // What a link asked for, told to the student when nobody takes it.
    void ShowLinkRequested(const QString &Name, const QString &Text);
    virtual void DoLearningAide(const QString &Name);
    virtual void DoPaletteHelp();
    void DoGraphHelp();
    void DoDone();
    void DoNextExercise();
    void DoPreviousExercise();
    void DoSubmitHomework();
    void NavigatorClick(int Button, int Item);

    // --- Style and review format ---------------------------------------------
    virtual const RichStyleSheet &GetStyle();
    // The panel's own style sheet, to be changed (the preferences).
    RichStyleSheet &EditStyle()
    {
        GetStyle();
        return *FStyle;
    }
    // The separator width every new problem gets (0: the problem's own); the
    // preferences set it so that it lasts past a reload.
    int SeparatorWidth = 0;
    TXMLFormat &GetReviewFormat();

    // --- Palettes -------------------------------------------------------------
    TfrmToolPalette *ToolPalette() const { return FToolPalette; }
    // The focused control changed (the active-control manager's call).
    Q_INVOKABLE void ActiveControlChanged();
    // The frames of the problem scroll so that the control with the keys is
    // in view: typing never goes where the student cannot see it.
    void ShowControlWithKeys();
    // The graph the student draws on that the graph palette serves: a graph
    // with drawing on that took the focus, until another one does, its
    // drawing goes off, the answer is checked or another problem shows.
    void SetActiveGraph(TZynXYGraphControl *Control);
    TZynXYGraphControl *ActiveGraph() const;
    TfrmGraphPalette *GraphPalette() const;
    // How many times the panel heard of a focus change (for its owner's checks).
    int FocusChanges() const { return FFocusChanges; }

    // --- Seams of the item modes, the inspector and preferences, the clock
    // (their own issues fill them; here they do nothing) ------------------------
    virtual void ShowVariables() {}
    virtual void RefreshVariables() {}
    virtual void ShowPreferences() {}
    // The problem is about to be freed (a failed load, a replacement): whoever
    // shows it (the inspector) lets go of it here.
    virtual void ProblemReleased(TZynProblem *Problem) {}
    virtual void ShowTime(int Seconds) {}
    virtual void LoadExerciseList(int Start);
    // The test item records its answers before the student leaves it; false
    // keeps the student on the item.
    virtual bool StoreQuestion();
    virtual void UpdateNavigator() {}
    virtual void SetEnableDiag(bool Value) { FEnableDiag = Value; }
    virtual void SetMoreButtons(const QString &Text) { FMoreButtons = Text; }
    // Item slots of the item modes (test and homework).
    virtual bool HasItemSlots() const;
    // The points of the current item, or -1 without one.
    virtual int CurrentItemPoints() const;
    // The current item is an essay question.
    virtual bool CurrentItemIsEssay() const;

    // --- Printing (ZynProblemPanelPrinting.cpp) --------------------------------------
    // The print engine; its problem is the current problem.
    TZynPrinter &Printer() const { return *FPrinter; }
    // Prints every item of the assignment ("preview", "answersheet",
    // "scramble", "questionanswers", "questionheader"), fetching the items
    // never opened; the panel is as before afterwards.
    void PrintFull(const QString &Options);
    // Prints or previews ("preview") the current problem; "ItemText=..." is
    // the number printed beside it outside test mode.
    void PrintProblem(const QString &Options);
    void SetPrintHeader(const QString &Text);
    QString GetPrintHeader() const;

    // --- The assignment: the panel shows the item the run points at
    // (ZynProblemPanelItems.cpp) --------------------------------------------------
    AssignmentRun &Assignment() const { return *FRun; }
    void ClearItems() { FRun->ClearItems(); }
    void AddItem(const TZynExerciseInfo &Item) { FRun->AddItem(Item); }
    int GetItemCount() const { return FRun->ItemCount(); }
    // Without a list: a shared stand-in whose id is Index + 1. An index
    // outside the list raises a range error.
    TZynExerciseInfo &GetItem(int Index) { return FRun->Item(Index); }
    // The item at the current index, or none.
    TZynExerciseInfo *GetCurrentItem() { return FRun->CurrentItem(); }
    std::vector<TZynExerciseInfo> &Items() { return FRun->Items(); }
    int GetLoadedItemCount() const { return FRun->SlotCount(); }
    int GetCompletedCount() const { return FRun->CompletedCount(); }
    // The current item (-1: the test summary page).
    int CurIndex() const { return FRun->CurIndex(); }
    // A document loaded on its own starts a new assignment: the problems
    // the items kept go, and nothing of the list before (its items, modes,
    // hand-in, review) carries over but the page's own ReviewMode.
    void ForgetAssignment();
    void LoadTest(int Start);
    void LoadHomework(int Start);
    void ShowTestItem();
    void FetchTestItem(int Index);
    // In a review: the items whose grading notes their scores leave open,
    // fetched out of sight.
    void FetchForGradingNotes();
    void ShowHomeworkItem();
    void FetchHomeworkItem(int Index);
    void RestoreProblemInfo();
    void ShowExercise();
    void GoToTestItem(int Index) { FRun->GoToTestItem(Index); }
    void GoToHomeworkItem(int Index) { FRun->GoToHomeworkItem(Index); }
    void GoToExercise(int Index) { FRun->GoToExercise(Index); }
    void GoToItem(int Number) { FRun->GoToItem(Number); }
    bool RecordHomework() { return FRun->RecordHomework(); }
    void SubmitTest() { FRun->SubmitTest(); }
    // Hands the test in (see AssignmentRun::HandInTest).
    bool HandInTest(bool OutOfTime) { return FRun->HandInTest(OutOfTime); }
    void ShowTestHandedIn() { FRun->ShowTestHandedIn(); }
    void ReviewTest();
    bool CheckProblemComplete(bool Record) { return FRun->CheckProblemComplete(Record); }
    bool GetNotCompleted() const { return FRun->NotCompleted(); }
    bool IsHomeworkHandedIn() const { return FRun->IsHomeworkHandedIn(FProblem); }
    // The item texts of the title bar and the navigator, after an item's
    // score changed.
    void RefreshStats()
    {
        UpdateStats();
        UpdateNavigator();
    }
    const TZynReviewSummary &ReviewSummary() const { return FRun->ReviewSummary(); }
    // The summary page while it shows.
    TfrmTestSummary *SummaryPage() const { return FSummaryPage; }
    // Posts an essay grade (-1 withdraws it) through the essay-grade
    // request; true when it was taken.
    bool SubmitGrade(double Grade);

protected:
    virtual std::unique_ptr<TZynProblem> CreateProblem();
    virtual std::unique_ptr<RichStyleSheet> CreateStyle();
    virtual void ClearView();
    virtual void SetupToolPalette();
    virtual void UpdateToolPalette();
    virtual TfrmToolPalette *CreateToolPalette() { return nullptr; }
    // Until the panel lays out its own graph palette, one palette window
    // beside the graph the student draws on drives that graph's tools.
    virtual void UpdateGraphPalette();
    // The palette of drawing graphs, made when a graph first needs it (none
    // here: the form places one beside its problem).
    virtual TfrmGraphPalette *CreateGraphPalette() { return nullptr; }
    virtual void ProblemDisplayed() {}
    virtual void SetProblem(std::unique_ptr<TZynProblem> Problem);
    virtual void UpdateLayout() {}
    virtual void UpdateButtons() {}
    // The status line alone: its instruction follows the focus (the arrow
    // keys are offered while the graph of the point they move has them).
    virtual void UpdateStatusLine() {}
    virtual void UpdateStats() {}
    // UpdateView's work on the view's parts: the layout, the buttons and
    // the item texts, in that order.
    virtual void UpdateParts();

    void DoProblemLoaded();
    void ProblemChanged();
    void SetProblemArea(QWidget *Area) { FProblemArea = Area; }
    // Frees the current problem (a failed load) and forgets it everywhere.
    void FreeProblem();
    bool ReadManifest(TZipArchive &Zip);
    void LoadPackageEntry(TZipArchive &Zip, const QString &Entry);
    // An entry of the kept package in a private temporary file; the
    // caller deletes it.
    QString ExtractEntry(const QString &Entry);
    // The files beside Entry in the kept package, as the problem of that
    // entry reads its pictures: the package stays open while the problem
    // lives (a test item's package file goes once the item is loaded).
    TZynPackageFiles PackageFiles(const QString &Entry) const;
    // Sets a problem unpacked from Entry up to read its pictures from the
    // package, never from the folder it was unpacked to; a downloaded
    // package's problem finds those the package lacks beside it on the
    // server.
    std::function<void(TZynProblem &)> PackagePictures(const QString &Entry) const;
    // The panel's way to the server for picture files.
    std::function<QByteArray(const QString &Url)> ServerFiles() const;
    bool Constructing() const { return FConstructing; }
    bool Displaying() const { return FDisplaying; }
    void ShowError(const QString &Text);
    void ShowInformation(const QString &Text);
    QString FMoreButtons;

    // Forgets the package the last load opened (its entries and media).
    void ClearPackage();

private:
    void RunDeferredGoToStep();
    void RestartWithNewNumbers();

    TZynProblem *FProblem = nullptr;
    std::unique_ptr<TZynProblem> FOwnedProblem;
    std::unique_ptr<TZynPrinter> FPrinter;
    QPointer<QWidget> FProblemArea;
    std::unique_ptr<RichStyleSheet> FStyle;
    std::unique_ptr<TXMLFormat> FReviewFormat;
    std::unique_ptr<WidgetPrompt> FOwnPrompt;
    Prompt *FPrompt = nullptr;
    QString FFileName, FPackageFile, FCorrelation, FBookRef, FLoadError;
    int FLoadFailures = 0;
    // The pictures of the guided solution or sample being opened from the
    // package.
    std::function<void(TZynProblem &)> FGuidedPictures, FSamplePictures;
    TZynPackageContents FPackage;
    bool FPrinting = false, FDownloadedFiles = false;
    QString FDocumentURL;
    TZynPanelOptions FOptions;
    std::unique_ptr<AssignmentRun> FRun;
    bool FPreview = false, FRandomInitialValues = true, FAggressiveRecording = false, FUseSI = false,
         FAltNumberFormat = false, FEnableDiag = false;
    // The records the panel's problems have made (graded or not), and their
    // count when the running check recorded its try before a box that
    // decides its outcome (-1: it did not).
    int FRecords = 0, FRecordsAtJudgement = -1;
    // A check judged a try and nothing recorded it yet: a homework item
    // records its progress, anything else keeps the try (OnCheckNotRecorded).
    void RecordJudgedTry(TZynProblem &Checked);
    QPointer<QObject> FActiveXControl;
    QString FVersionText;
    bool FConstructing = false, FDisplaying = false, FUpdating = false, FReloadingSimilar = false;
    QString FGoToStep;
    int FFocusChanges = 0;

    // Assignments (ZynProblemPanelItems.cpp).
    void UseSlotProblem(TZynProblem *Problem);
    // An item being fetched: what its new problem gets before it loads.
    struct TItemPrep {
        bool Active = false, ReviewMode = false, HomeworkReview = false;
        QString ExerciseId;
    } FItemPrep;
    void PrepareItemProblem(TZynProblem &Problem);
    void FetchItem(int Index, bool Test);
    // Until the guard goes, items are fetched out of sight (on a hidden
    // panel, nothing told to the page); then the panel shows again what it
    // showed, at the index it had.
    std::shared_ptr<void> OutOfSight();
    // The problem the panel made and displayed for the item shown becomes
    // the one the item keeps, in place of the attempt before it.
    void KeepShownInItem();
    void FreeItemProblems();
    void ShowSummaryPage();
    // The run moved to another item: show it.
    void ShowCurrentItem();
    QPointer<TfrmTestSummary> FSummaryPage;

protected:
    QPointer<TfrmToolPalette> FToolPalette;
    QPointer<TfrmZynSample> FSampleWindow;
    std::unique_ptr<TZynPaletteBinding> FPaletteBinding;
    QPointer<TfrmGraphPalette> FGraphPalette;
    std::unique_ptr<TZynGraphPaletteAdapter> FGraphPaletteBinding;
    QPointer<TZynXYGraphControl> FActiveGraph;
};

class TZynProblemPanel : public TZynProblemPanelBase {
    Q_OBJECT

public:
    explicit TZynProblemPanel(QWidget *Parent = nullptr);
    ~TZynProblemPanel() override;

    // The form's components, by their names.
    QWidget *pnlNavigation = nullptr, *pnlTop = nullptr, *pnlLeft = nullptr, *pnlRight = nullptr,
            *pnlMainFrame = nullptr, *pnlMain = nullptr, *pnlBottomWhite = nullptr, *pnlArrowMarker = nullptr,
            *pnlArrowNav = nullptr, *pnlHints = nullptr;
    // The popup menu: "Preferences", "Show Variables" and the separator
    // show only with diagnostics on; "About".
    QMenu *PopupMenu1 = nullptr;
    QAction *mniPopupPrefs = nullptr, *mniShowVariables = nullptr, *mniSeparator = nullptr, *mniAbout = nullptr;
    // The essay grade of a reviewed test item, and the exercise-number arrows.
    QWidget *pnlGradeEssay = nullptr;
    QLineEdit *edtGradePoints = nullptr;
    QLabel *lblGradeMaxPoints = nullptr, *lblCurrentEx1 = nullptr;
    QPushButton *btnExArrowLeft = nullptr, *btnExArrowRight = nullptr;
    QLabel *lblStatus = nullptr, *lblBanner = nullptr, *lblCompleted = nullptr, *lblCurQuestion = nullptr,
           *lblStats = nullptr, *imgCorrect = nullptr, *lblHints = nullptr;
    QPushButton *btnCheckAnswer = nullptr, *btnContinue = nullptr, *btnStartOver = nullptr,
                *btnSimilarExercise = nullptr, *btnTryAgain = nullptr, *btnBackToEx = nullptr, *btnDone = nullptr,
                *btnSubmitTest = nullptr, *btnReviewTest = nullptr, *btnPrintSummary = nullptr,
                *btnCheckAnswerTest = nullptr, *btnReload = nullptr, *btnShowAnswer = nullptr, *btnPrint = nullptr,
                *btnPrintQuestionPreview = nullptr, *btnShowSampleAnswer = nullptr, *btnSubmitGrade = nullptr,
                *btnSubmitHomework = nullptr;
    QPushButton *btnLAGuidedSoln = nullptr, *btnLASample = nullptr, *btnLAVideo = nullptr, *btnLAAnim = nullptr,
                *btnLAText = nullptr, *btnLAMail = nullptr, *btnLAPrint = nullptr, *btnLAGrapher = nullptr,
                *btnLAFastTrack = nullptr;

    // The bar buttons LayoutButtons chose, in order (right to left).
    QList<QPushButton *> ChosenButtons() const { return FChosen; }
    // The learning-aid buttons shown, left to right.
    QList<QPushButton *> ShownLearningAids() const { return FShownAids; }
    // The hint buttons of the socratic choice, in the order offered.
    QList<QPushButton *> HintButtons() const { return FHintButtons; }

    void LayoutButtons();
    void LayoutLearningAids();
    void UpdateStatusLine() override;
    // The correctness mark in the title bar: 0 wrong, 1 correct, 2 changed
    // by the publisher, 3 in progress, 4 partly correct; below 0 none. The
    // index is imgCorrect's "imageIndex" property.
    void SetCorrectMark(int Index);
    // The correctness mark the current problem and item call for, and the
    // mark's hint.
    int CorrectMark(QString &Hint);
    static QPixmap CorrectMarkPicture(int Index);
    void UpdateTitleBar();
    // The banner shows the title the options give now, and the title bar
    // makes room for it.
    void ShowBannerTitle();
    // A learning-aid or print button pressed; Ctrl turns "print" into
    // "printpreview".
    void LearningAidClick(const QString &Name, Qt::KeyboardModifiers Modifiers);
    // The stand-alone grapher in a window of its own, centred on the
    // screen; brought to the front when it is open.
    void ShowGrapher();
    TfrmSAGrapher *GrapherWindow() const;
    // Enter: the default button of the state. A finished attempt that is
    // recorded, or that holds what the student wrote, is never left by a
    // key: Similar Exercise and Try Again start a new one when clicked.
    void EnterPressed();
    // The key the control is about to hand on: Enter with Ctrl, Alt, Shift
    // or Meta held is no Check Answer, wherever in the page it lands (an
    // answer's own Enter, the page's default button); only a button that
    // has the keys takes it as its click.
    void KeyArriving(const QKeyEvent &Key);
    // Esc: closes the feedback box beside the page, as Enter does, checking
    // nothing, else hides what Ctrl+Tab showed of a wrong answer; false
    // when neither is open.
    bool EscPressed();
    // Ctrl+Tab once the problem is complete: what the student answered, shown
    // at the next answer marked wrong, as the mouse shows it over the mark.
    // False (the key goes on) when no answer holds a mark.
    bool ShowNextWrongMark(const QKeyEvent &Key);
    // A part of the panel whose Enter is its own (the grade box submits the
    // grade, a button that holds the keys is pressed): the control never
    // turns that Enter into the default button.
    bool KeepsEnter(const QWidget &Widget) const;
    // The keys move between the parts of the panel: F6 goes on from the
    // problem to the button bar (its buttons and the question strip), the
    // title bar (Submit Homework) and back to the problem, Shift+F6 the
    // other way; in a bar Tab and Shift+Tab move between its controls,
    // round from the last to the first. True when Key was taken.
    bool MoveKeysBetweenParts(const QKeyEvent &Key);
    // The controls of a part (pnlMainFrame, pnlNavigation or pnlTop) the
    // keys stop at, left to right; the question strip is one stop.
    QList<QWidget *> KeyStops(const QWidget *Part) const;

    void SetEnableDiag(bool Value) override;
    // Submits the grade typed into edtGradePoints after checking it; false
    // (with an error box for a bad entry) when nothing was submitted.
    bool SubmitGradeClick();
    // Offers to submit a grade typed but not submitted.
    void CheckUnsavedGrade();
    bool StoreQuestion() override;
    // The item texts of the title bar (ZynProblemPanelItems.cpp).
    void UpdateTestStats();
    void LayoutArrowNav();
    // "About": the version text; with Ctrl and the right Shift key held, the
    // variables.
    void About1Click(Qt::KeyboardModifiers Modifiers, bool RightShift);

    // The variable inspector: made on the first request, owned by the panel,
    // forgotten when closed. Refused while the page records results.
    void ShowVariables() override;
    void RefreshVariables() override;
    void ProblemReleased(TZynProblem *Problem) override;
    TFrmVarList *VarList() const;
    // The preferences dialog; OK reloads the problem.
    void ShowPreferences() override;

    // The test clock in the button bar: the clock icon and the clock text, a
    // read-only rich text with regular and bold runs made when first shown.
    // Seconds below 0 hide it.
    void ShowTime(int Seconds) override;
    QLabel *imgClock = nullptr;
    RichView *ClockText() const;
    // The question navigator of a test (none in other modes).
    void UpdateNavigator() override;
    TfrmLedraTestNav *Navigator() const;
    // The button bar's layout: its buttons, the exercise arrows and the
    // navigator centred between the side panels.
    void pnlNavigationResize();
    // The title bar's layout: the banner on the first row; the item texts on
    // their own row under it, the item number centred between the side
    // panels but clear of the completion text, the points after it.
    void pnlTopResize();
    // The title bar goes while it has nothing to show (the sample window's
    // panel, whose problem has no banner).
    bool HideEmptyTitleBar = false;

protected:
    std::unique_ptr<TZynProblem> CreateProblem() override;
    TfrmToolPalette *CreateToolPalette() override;
    TfrmGraphPalette *CreateGraphPalette() override;
    void UpdateGraphPalette() override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void UpdateLayout() override;
    void UpdateButtons() override;
    void UpdateStats() override;
    void UpdateParts() override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    QPushButton *barButton(const char *Name, const QString &Caption);
    QPushButton *aidButton(const char *Name, const QString &Hint, const QString &AidName);
    void UpdateHintList();
    void ShowSampleAnswer();
    static QPixmap ClockIcon();
    // The button bar between what stands at its left end and the chosen
    // buttons at its right.
    struct BarSpan {
        int Left, Right;
    };
    static constexpr int BarGap = 10;
    BarSpan BarFree() const;
    // The left of a strip Width wide in the bar's middle.
    int BarMiddle(int Width) const;
    // The least size at which every part of the panel is shown whole: the
    // window takes it as its own least size.
    void UpdateMinimumSize();
    static constexpr int MinProblemHeight = 150;
    // The gap between the active input's frame and the left edge of the
    // problem's input marker.
    static constexpr int MarkerGap = 10;

    QList<QPushButton *> FBarButtons, FAidButtons, FChosen, FShownAids, FHintButtons;
    // The grade shown when the item was displayed.
    QString FShownGrade;
    // The right Shift key is held (X keyboards give it this scan code).
    static constexpr quint32 RightShiftScanCode = 62;
    bool FRightShift = false;
    QPointer<TFrmVarList> FVarList;
    // A modified Enter is being handled (KeyArriving): it checks nothing.
    bool FModifiedEnter = false;
    QPointer<RichView> FClockText;
    QPointer<TfrmLedraTestNav> FNavigator;
    QPointer<TfrmSAGrapher> FGrapherWindow;
    // The answer that had the keys when F6 took them out of the problem.
    QPointer<QWidget> FProblemKeys;
    // The control whose wrong mark Ctrl+Tab showed last.
    QPointer<QWidget> FWrongMarkShown;
    // The title bar's layout is held while the view's parts are updated:
    // each part asks for it, and it runs once when the outermost hold ends.
    class TitleBarHold;
    int FTitleBarHolds = 0;
    bool FTitleBarDue = false;
};

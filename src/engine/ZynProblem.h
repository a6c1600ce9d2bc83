// The problem document: the root of the element tree and the one object
// through which the host panel drives a problem. It owns the managers of the
// document's sections and the model library, the element name registry, the
// meta data, tool buttons and text styles, the run state of the tutoring flow,
// the settings the host gives it, and the callbacks through which it reports
// to the host. Expressions of the answer language reach the problem's
// variables, objects and models through it (ProblemContext).
//
// Reading and writing the document is in ZynProblemFile.cpp, the services it
// offers to elements and objects (attribute readers aside) in
// ZynProblemServices.cpp.
#pragma once

#include "answer/ProblemContext.h"
#include "answer/ZynAnswerCache.h"
#include "engine/ZynElement.h"
#include "engine/ZynProblemTypes.h"
#include "engine/ZynRunState.h"
#include "platform/Color.h"
#include "utils/FoldedName.h"
#include "utils/KivStrUtils.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;
class QObject;
class QWidget;
class Prompt;
class RichItem;
class RichItemList;
class RichStyleSheet;
class RichView;
class TRandomSource;
struct TZynExpansionState;
class TXMLFormat;
enum class TZynToolWindowKind;
class TZynAnswerLanguage;
class TZynController;
class TZynEquationNotation;
class TZynGraphToolWindows;
class TZynLayoutManager;
class TZynModelManager;
class TZynNamedObject;
class TZynObjectAccess;
class TZynObjectManager;
class FontMetrics;
class TZynPopupForm;
class TZynStep;
class TZynAuthorData;
class Variant;
class TZynToolWindow;
class TZynWindowManager;
class TXMLTag;
class XmlDocument;
class XmlNode;
struct XmlParseIssue;

// One hint already paid for: its name and the points charged.
struct TZynSocPointInfo {
    QString HintName;
    int Points = 0;
};

class TZynProblem : public TZynElement, public ProblemContext {
public:
    // Names compare ignoring case.
    struct CaseInsensitiveLess {
        bool operator()(const QString &a, const QString &b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };

    TZynProblem();
    ~TZynProblem() override;
    TZynProblem *AsProblem() override { return this; }

    // --- Parts of the document (made by CreateParts, owned) ----------------
    std::unique_ptr<TZynWindowManager> WindowManager;
    std::unique_ptr<TZynLayoutManager> LayoutManager;
    std::unique_ptr<TZynController> Controller;
    std::unique_ptr<TZynObjectManager> ObjectManager;
    // The model library (the same built-in models for every problem), made
    // by Models() when a formula first calls a model: most documents call
    // none, and making the library cost more than loading a small document.
    std::unique_ptr<TZynModelManager> ModelManager;
    TZynModelManager &Models();

    // Name=value lines of the "meta" elements.
    const QStringList &MetaData() const { return FMetaData; }
    // The value of a meta line (names compare ignoring case); empty when absent.
    QString MetaValue(const QString &Name) const;
    // Sets a meta line; an empty value removes it.
    void SetMetaValue(const QString &Name, const QString &Value);
    // Equation-palette buttons.
    const QStringList &ToolButtonList() const { return FToolButtonList; }
    static const QStringList &DefaultToolButtons();

    // The problem's own copy of the host's style sheet (never null). Views
    // share it; one that outlives a replacement keeps the sheet it had.
    RichStyleSheet &StyleSheet() const { return *FStyleSheet; }
    const std::shared_ptr<RichStyleSheet> &SharedStyleSheet() const { return FStyleSheet; }
    // Replaces the style sheet by a copy of Style.
    void AssignStyleSheet(const RichStyleSheet &Style);

    // Load and validation messages: lines beginning "[Error] ", "[Warning] ",
    // "[Validate Error] ", "[Unknown Element]" or "[Unknown Node] ".
    QStringList Messages;
    // How many of Messages the host has passed on (to the author): a problem
    // shown again passes on only the lines that came since.
    qsizetype MessagesPassedOn = 0;
    // An "[Error] " line for the author, added to Messages once (a line that
    // is there already is not repeated) and to the debug log.
    void ReportError(const QString &Text);
    // Debug lines (DebugLog).
    const QStringList &Log() const { return FLog; }
    // Empties the debug log, which otherwise grows for as long as the
    // problem lives (a host that shows it and starts it over).
    void ClearLog() { FLog.clear(); }

    // --- Run state --------------------------------------------------------
    // Where the run stands; it changes only by what happens in the run.
    const TZynRunState &Run() const { return FRun; }
    // Puts back a run state taken from Run(): the run goes on from there
    // (tests start a run at the point they look at).
    void RestoreRun(const TZynRunState &State) { FRun = State; }
    // What the parts of the run tell the problem.
    // An answer was found wrong: the problem is no longer all correct.
    void NoteWrongAnswer() { FRun.AllCorrect = false; }
    // Every answer is graded now: correct until one is found wrong.
    void StartGrading() { FRun.AllCorrect = true; }
    // The inputs are unlocked again and wait for answers.
    void WaitForInput() { FRun.State = waitinginput; }
    // The correct answers were shown to the student.
    void NoteAnswersShown() { FRun.AnswersShown = true; }
    // A check counts a try of the step (none with HoldStep).
    void CountTry() { FRun.Tries = HoldStep ? 0 : FRun.Tries + 1; }
    // The flow has no action left: complete, or waiting for input in a test.
    void EndFlow() { FRun.State = TestMode && !ReviewMode ? waitinginput : complete; }

    // --- The document's version and flags of the display --------------------
    QString Version;
    // Printing renders every socratic step reached, not only those up to the
    // stored choices.
    bool RenderAllSocratic = false;
    TVersion AtVersion;
    // The author version is at least 4.0.0.0.
    bool NewMarkup = true;
    bool Busy = false;
    // The host is checking the answers and advancing after the check:
    // answer controls ignore keys meanwhile.
    bool Checking = false;
    std::bitset<QuestionTypeCount> QuestionTypes;
    bool Unroll = false;
    bool FrameSeparators = false;
    int SeparatorWidth = 1;
    int MarkerGap = 6;

    // Socratic bookkeeping.
    std::map<QString, int, CaseInsensitiveLess> HintCharges;
    // The socratic choices in the order made; nothing until the first is made.
    std::optional<QStringList> SocraticChoices;
    std::vector<TZynSocPointInfo> ShownHints;

    // --- Settings the host gives ------------------------------------------
    TColor ActiveBorderColor;
    TColor ActiveAccountingColor = 0;
    TColor InActiveBorderColor = 0xC0C0C0;
    bool ShowInactiveBorder = true;
    QPointer<QWidget> InputMarker;
    TColor AnsweredColor;
    TColor WrongColor;
    TColor RightColor = 0;
    bool ItalicVariables = false;
    TZynProblemType ProblemType = zynExercise;
    bool ShowToolButtons = false;
    bool TestMode = false;
    bool HomeworkMode = false;
    bool ReviewMode = false;
    // A homework item shown for review after it was handed in.
    bool HomeworkReview = false;
    // Previewing a test item: missing objects show as error labels.
    bool Preview = false;
    bool IsAlgorithmic = false;
    bool Printing = false;
    int RecalcTries = 0;
    bool Initting = false;
    QString MathServer;
    QPointer<QObject> AXControl;
    QString BookRef;
    QString SourceId;
    QString ExerciseId;
    bool HoldStep = false;
    QString Correlation;
    QString PrintQuestionHeader;
    int MaxPoints = 100;
    double PointMultiplier = 1.0;
    TCurrencyType CurrencyType = currDollar;
    bool RandomInitialValues = true;
    bool AggressiveRecording = false;
    QString PlayerVersion;
    bool SICommaFormatting = false;
    QChar SICommaChar = QLatin1Char(' ');
    bool SICommaDecimal = false;
    int InitialValueIndex = -1;
    // The writer of review data; the host's, not owned.
    TXMLFormat *ReviewFormat = nullptr;

    QString MathClientSource() const;
    bool Refreshing() const { return FRefreshing; }
    int TotalAnswerPoints() const { return FTotalAnswerPoints; }
    int StaticInitialValueIndex() const { return FStaticInitialValueIndex; }
    void SetStaticInitialValueIndex(int N);
    TZynUsingInitialValues UsingInitialValues() const { return FUsingInitialValues; }
    void SetUsingInitialValues(TZynUsingInitialValues Value) { FUsingInitialValues = Value; }

    // The panel that shows the problem; forgotten when the panel is destroyed.
    QWidget *Panel() const;
    void SetPanel(QWidget *Panel);

    // --- Services of other subsystems (not owned; set by the host) --------
    // Boxes a load or a service would show; without one the text goes to the log.
    void SetPrompt(Prompt *P) { FPrompt = P; }
    Prompt *GetPrompt() const { return FPrompt; }
    void SetAnswerLanguage(TZynAnswerLanguage *A) { FAnswerLanguage = A; }
    TZynAnswerLanguage *AnswerLanguage() const { return FAnswerLanguage; }
    // Where text is measured (popup sizes, the layout's line height, the
    // frame views); the screen's unless set.
    void SetFontMetrics(FontMetrics *M) { FFontMetrics = M; }
    FontMetrics &GetFontMetrics() const;
    void SetEquationNotation(TZynEquationNotation *E) { FEquationNotation = E; }
    void SetGraphToolWindows(TZynGraphToolWindows *W) { FGraphToolWindows = W; }
    // Makes the clients of the math server (CreateMathClient); without one
    // the problem has no way to the server.
    using MathClientMaker = std::function<std::unique_ptr<MathServerClient>(TZynProblem &)>;
    void SetMathClientMaker(MathClientMaker M) { FMathClientMaker = std::move(M); }
    // The random generator (initial value sets); the program's default one
    // unless set.
    void SetRandomSource(TRandomSource *R) { FRandom = R; }
    // The generator set, or null for the program's.
    TRandomSource *GetRandomSource() const { return FRandom; }

    // --- Callbacks to the host (each called only when assigned) -----------
    std::function<void(TZynProblem *)> OnChange;
    std::function<void(QWidget *Sender)> OnCheckAnswer;
    std::function<void(int, int)> OnUndoChanged;
    std::function<bool(TZynProblem *, int Status)> OnRecord;
    // A guided solution or a sample problem is not graded and sends no
    // record; this hears of each record it would have made, so that a host
    // that keeps the student's work (not a grade) can keep it all the same.
    std::function<void(TZynProblem *)> OnUngradedRecord;
    std::function<void(TZynProblem *, const QString &StepName)> OnDetourRequest;
    // A try was judged whose feedback box decides what comes of it (see
    // HoldCheckFeedback): the host records the try as it stands.
    std::function<void(TZynProblem *)> OnTryJudged;
    std::function<void(const QString &Name, QWidget *Control)> OnEditObject;
    std::function<void(TZynProblem *)> OnGraphHelp;
    std::function<void(TZynProblem *, const QString &LinkName, const QString &LinkText)> OnLinkClicked;

    void DoChange();
    void RequestCheckAnswer(QWidget *Sender);
    void DoUndoChanged(int A, int B);
    void DoDetour(const QString &StepName);
    void DoEditObject(const QString &Name, QWidget *Control);
    void DoGraphHelp();
    void DoLinkClicked(const QString &LinkName, const QString &LinkText);

    // --- Element tree -----------------------------------------------------
    // Creates the parts (a model library the problem kept stays).
    void CreateParts();
    // Frees the parts; KeepModels keeps the model library, which is the same
    // for every document.
    void FreeParts(bool KeepModels = false);
    // The problem before a load: every part new but the model library (it
    // holds nothing of a document), meta data, tool buttons,
    // question types and imported styles back to their defaults, saved and
    // socratic state cleared. The host's settings and callbacks stay.
    void Clear();
    // Registers NewName for Element (see TZynElement::SetName).
    void RenameElement(TZynElement *Element, const QString &NewName);
    TZynElement *FindElement(const QString &Name) const;
    // Room for Count more element names, made before a load registers them:
    // the table is not rebuilt again and again while it fills.
    void ReserveElementNames(qsizetype Count);
    // Called by an element that goes away while the problem lives.
    void UnregisterElement(TZynElement *Element);

    void RenameReferences(const QString &OldName, const QString &NewName) override;
    void RemoveStepReference(const QString &StepName) override;
    void Refresh() override;
    void RenameObject(const QString &OldName, const QString &NewName) override;
    void ImportExercise(TZynProblem *Exercise) override;

    QStringList GetObjectKinds() const;
    // The object manager's objects, in their order.
    std::vector<TZynNamedObject *> GetObjects() const;
    // Appends every object that is a T to List, as its name and the object,
    // in the objects' order.
    template <class T> void GetObjectsOfClass(QList<std::pair<QString, T *>> &List) const
    {
        for (TZynNamedObject *object : GetObjects())
            if (T *match = dynamic_cast<T *>(object))
                List.append({match->Name(), match});
    }
    // The same for the variables: the objects that expressions refer to as
    // variables.
    void GetVariables(QList<std::pair<QString, TZynNamedObject *>> &List) const;
    // Question types: codes and labels of QuestionTypeInfos().
    QStringList GetQuestionTypes() const;
    QString GetQuestionTypeText() const;
    void SetQuestionTypeText(const QString &Text);

    void AddSocStepReview(const QString &Name);
    void AddSocPoint(const QString &Name, int Points);
    // The current step's question, answered wrong on its last try where no
    // hint is offered, showed its correct answer as its solution would have:
    // the points the solution costs are charged.
    void ChargeUnhintedQuestion();
    void ClearSocPoints();
    void ResetSocPoints();
    void SetHintCharge(const QString &Group, int Points);
    int GetHintCharge(const QString &Group) const;

    // --- The document file ------------------------------------------------
    // Reads the document file; its folder becomes the DocumentFolder.
    void LoadFromFile(const QString &FileName);
    // Reads a file that only holds a document kept elsewhere (a download, a
    // package's entry): the file's folder is no folder of the document's, so
    // the document has none (nothing beside it is read).
    void LoadFromFileApart(const QString &FileName);
    // The folder pictures of the texts are read from (and confined to);
    // empty for a document read from a stream, which then shows none.
    const QString &DocumentFolder() const { return FDocumentFolder; }
    void SetDocumentFolder(const QString &Folder) { FDocumentFolder = Folder; }
    // The address a downloaded document came from: its picture files are
    // downloaded from its folder on that server through the file downloader,
    // never read from a local folder. Empty for a document the player reads
    // where it lies.
    const QString &DocumentURL() const { return FDocumentURL; }
    void SetDocumentURL(const QString &Url);
    // Downloads one file of a downloaded document (the address resolved and
    // confined already) with the host's limits and time-out, raising on
    // failure. Without one such files cannot be shown.
    using FileDownloader = std::function<QByteArray(const QString &Url)>;
    void SetFileDownloader(FileDownloader D) { FFileDownloader = std::move(D); }
    // The bytes of a picture file that the downloaded document names,
    // resolved against DocumentURL. Each address is asked for once per
    // problem: a redisplay reuses what came, and a failure is told again at
    // once instead of waiting for the server a second time.
    QByteArray DownloadDocumentFile(const QString &Name);
    void LoadFromStream(QIODevice &Stream);
    // Reads a document parsed already, as LoadFromStream reads bytes that
    // parse to it without a complaint; the document is only read, so one
    // parsed document serves every problem loaded from it.
    void LoadFromDocument(const XmlDocument &Document);
    void LoadFromXML(const XmlNode &Root) override;
    void SaveToXML(XmlNode &Root) override;
    // The content of the DTD a document names: only its bare file name, looked
    // up beside the document (in its DocumentFolder, when it has one) and then
    // in the player's data folder, never anywhere else. A DTD that cannot be
    // opened is a load line, once per load ("[Error] Error opening DTD file:
    // ..." with the places looked in and why), and the load goes on without it.
    bool ResolveDtd(const QString &SystemId, QByteArray &Content);
    void RemoveImportedStyles();
    // Gives every style of the sheet (the problem's own without one) a name no
    // other style of its kind has.
    void MakeStyleNamesUnique(RichStyleSheet *Sheet = nullptr);

    // The document of the last load; the parts may keep nodes of it.

    // Problem documents larger than this are refused.
    static constexpr qint64 MaxDocumentSize = 64 * 1024 * 1024;
    // Validation issues listed in Messages for one load; beyond, one line
    // says that more were found.
    static constexpr int MaxListedIssues = 200;

    // --- Services ----------------------------------------------------------
    QString ExpandText(const QString &Text);
    // Flags: 1 answer fields stand for the response, 2 non-math variables in
    // parentheses (and no "eq" form), 4 math variables left as they are, 8 a
    // value holding "@CNUM" replaced by the variable's value, 16 symbolic
    // variables stand for their "eq" property.
    QString ExpandVariables(const QString &Text, unsigned Flags) override;
    QString ExpressionToMarkup(const QString &Text);
    QString VariableToMarkup(const QString &Name) override;
    QString FormatNumber(const QString &Mask, double X) const override;
    QString FormatNumberRec(const TNumberMask &Mask, double X) const;
    double ParseNumber(const QString &Text) const override;
    TCurrencyType GetCurrencyType() const override { return CurrencyType; }
    bool GetSICommaFormatting() const override { return SICommaFormatting; }
    TRandomSource &RandomSource() override;
    TZynAnswerCache *AnswerCache() override { return &FAnswerCache; }
    QString GetListSeparator() const override;
    bool GetSICommaDecimal() const override { return SICommaDecimal; }
    void DebugLog(const QString &Message, bool BlankFirst = false) override;
    void ReportUnknownNode(const XmlNode &Node);
    bool CanTakeInput() const;
    void AnswerChanged();
    // Adds N to the total of answer points (not while printing), and to the
    // points From counts in it.
    void AddTotalAnswerPoints(int N, TZynNamedObject *From = nullptr);
    double GetEarnedPoints() const;
    int GetInitialValueIndex(int Count);
    // The single tool-window slot: a window of the other kind is closed first.
    void ShowGraphInteractions(TZynNamedObject *Graph, QWidget *Control);
    void ShowDataGrapher(TZynNamedObject *Graph, QWidget *Control);
    // The open graph tool window, if any.
    TZynToolWindow *ToolWindow() const { return FToolWindow.get(); }
    void FreeToolWindow();

    // What the services ask of the objects: the object manager.
    TZynObjectAccess &Objects() const;
    // The object of that name (text from the first "." on ignored); null when none.
    TZynNamedObject *FindObject(const QString &Name) const;
    // The graph control the student draws on now (the object manager's).
    QWidget *GetActiveGraphControl() const;
    // A new object of the named one's kind under an automatic name, assigned
    // from it; null when there is none or its kind is not copied.
    TZynNamedObject *CopyObject(const QString &Name);
    // The value of an object or of one of its properties ("S1", "S1.output");
    // unless Raw, a math variable's value as equation markup. A missing object
    // raises "Variable <%s> does not exist.".
    Variant GetVariableValue(const QString &Name, bool Raw = false) override;
    // The property's text as a string value.
    Variant GetVariableVariant(const QString &Name) override;
    // The event through which controls read a variable's text: the value of
    // the reference (as GetVariableValue gives it) as text. A missing object
    // raises "Variable <%s> does not exist.".
    void VariableValueEvent(QObject *Sender, const QString &Name, QString &Text);
    // FormatNumber as the number-format event of graph controls.
    void FormatNumberEvent(QObject *Sender, const QString &Mask, QString &Result, double X) const;
    // 1 for an answer field checked as text, 2 for any other answer field,
    // else 0 (also for a name no object has).
    uint8_t AnswerFieldKind(const QString &ObjectName) override;
    // The model library's argument count and call.
    int GetModelArity(const QString &Name) override;
    Variant CallModel(const QString &Name, const Variant &Args) override;
    // A client from the maker the player set (null without one).
    std::unique_ptr<MathServerClient> CreateMathClient() override;

    // --- Steps and detours (ZynProblemSteps.cpp) -----------------------------
    // The step of that name, or null (also for an element of another kind).
    TZynStep *FindStep(const QString &Name) const;
    // A step is going away: nothing of the run keeps pointing at it.
    void ForgetStep(TZynStep *Step);
    // Shows a step in the frame panel of its window: Text first (when given)
    // in the step's newline mode, or nextline with FirstLine, then the step's
    // own text. True when the step stops the flow: it pauses or waits for
    // input. A step that does not exist (the load told the author) is
    // skipped: false, the current step stays.
    // A step whose window no frame shows raises "Could not find window for
    // step <%s>.". An empty name adds Text to the current step's panel.
    bool ShowStep(const QString &StepName, const QString &Text, bool FirstLine);
    // Opens the detour of a step in a guided solution: the text the step's
    // panel showed last gives way to the detour's steps, shown up to the
    // first that stops the flow. Always true.
    bool StartDetour(const QString &StepName);
    // Gives the focus to the control the status line tells the student to
    // use the arrow keys on, when it names one; else to the input control
    // nearest the top left.
    void FocusFirstInput();
    // The same while the panel's window is shown and the problem is not
    // shown for review: the focus after the flow has moved on.
    void FocusFirstInputWhenShown();
    // Gives the focus to the control the status line names (a graph whose
    // point or drawing the arrow keys move); false when it names none.
    bool FocusInstructionControl();

    // --- Running the problem (ZynProblemRun.cpp) -----------------------------
    // The first display after a load: the frames on Panel, the first steps,
    // and for homework the replay to where the review data left the student.
    // A test item whose meta says "notest" (or a socratic one) shows only a
    // label saying it cannot be a test item.
    void Display(QWidget *Panel);
    // A test item that cannot be shown (its meta "notest", or a socratic
    // problem): Display shows a label in its place.
    bool NotShownAsTestItem() const;
    // Builds the display again on Panel and replays to where the student was.
    void Redisplay(QWidget *Panel);
    // Moves on after a pause or a check: through the controller (open
    // detours first) until a step stops the flow.
    void NextStep();
    // Counts a try (none with HoldStep) and checks the step; true when the
    // step is done (never with HoldStep).
    bool CheckAnswers();
    // Set by a caller that records each judged try before its feedback is
    // seen: the check's feedback boxes are held back and shown by
    // ShowHeldFeedback, once the caller has moved on and recorded. The box
    // of a last wrong try on a step with a detour is not held, as its Need
    // Help decides what comes of the try: OnTryJudged hears of the try
    // before that box opens.
    bool HoldCheckFeedback = false;
    // The boxes of the last check that were held back, in their order;
    // StepDone: the check ended its step (they offer no detour of it).
    void ShowHeldFeedback(bool StepDone);
    // The step a feedback box speaks of, whose detour its Need Help opens
    // (none for a box held back past the end of its step).
    TZynStep *FeedbackStep() const;
    // Told by the check once the try is judged, before any feedback:
    // BoxDecides when the feedback's answer decides the outcome.
    void TryJudged(bool BoxDecides);
    // Every part back to its start, then the first steps again.
    void Reset() override;
    void ResetAnswers();
    void ResetInputs();
    void UnlockInputs();
    void StoreAnswers();
    void FinishInputs();
    void ResetTries() { FRun.Tries = 0; }
    bool IsAllCorrect();
    // The result of the step check for the host: 1 all right, -1 nothing
    // answered, 0 otherwise. True without calling OnRecord when Force is set
    // or no callback is given; otherwise what the callback returned.
    bool RecordCheckResult(bool Force);
    // Homework progress for the host (DoRecord of AllCorrect and Attempted).
    bool RecordProgress();
    // Calls OnRecord with 2 for unfinished homework, else 1 or 0 for Flag;
    // guided solutions and sample problems record nothing (they call
    // OnUngradedRecord). Returns the callback's result (true when nothing
    // was called).
    bool DoRecord(bool Flag);
    // Records when the problem is complete (or at every advance with
    // AggressiveRecording in homework), outside test, review and refresh.
    // False when a record was due and the host could not keep it.
    bool RecordIfDue();
    // The status-line instruction for the inputs shown.
    QString GetInstructions();
    // Appends a rich text to the current step's window.
    void ShowStepText(const QString &Text);
    // MaxPoints x PointMultiplier, rounded half to even.
    int GetSocMaxPoints() const;
    // GetSocMaxPoints less the points of the hints shown (also before a
    // start over), at least 0.
    int GetSocraticScore() const;
    // True when a variable draws its value at random.
    bool HasRandomVariables() const;
    // Marks the frame of the active input (waiting for input only), then
    // places the input marker.
    void UpdateActiveInput();

    // --- The socratic flow (ZynProblemSocratic.cpp) ----------------------------
    // A socratic exercise does not follow the controller: each step names the
    // step that follows it, and a wrong last try leads into hints.
    //
    // NextStep of a socratic problem with a current step: "<nextstep>" is
    // stored for playback, then the navto chain is shown up to the first
    // step that stops the flow (a repeated name ends it too); the state
    // becomes waitinginput when that step has input, else complete.
    void NextSocraticStep();
    // The points toward the current step's solution step: a cost above 0 is
    // taken from SocMaxPoints while that step stays the same; a new solution
    // step starts at its solution hint's points (less its group's charge).
    // Cost -1 only takes over a new solution step.
    void UpdateSocPoints(int Cost);
    // A link hint's header below the current step's text; the inputs are
    // unlocked keeping their answers (not while replaying).
    void ShowHintText(const QString &Text, int Cost);
    // The chain of steps from StepName, Text before the first: the graded
    // inputs are locked for the next step first, the chain stops at a step
    // that stops the flow, an empty navto or a name seen before. With
    // Complete (the solution hint) a chain that ends at a final step
    // completes the problem. Empty arguments only lock the inputs and wait
    // for a hint (the step check's last wrong try).
    void ShowStepChain(const QString &StepName, int Cost, const QString &Text, bool Complete);
    // Replays the stored choices of socratic homework after a load or a
    // rebuild; a choice whose hint is gone is reported and ends the replay.
    void ReplaySocratic();
    // For printing, into a view, without state, focus or records: a link
    // hint's header, a hint's chain under its header, and every socratic
    // step reached with the stored choices replayed (the run state is
    // restored afterwards).
    void RenderHintText(RichView &View, const QString &Text, int Cost);
    void RenderStepChain(RichView &View, const QString &StepName, const QString &Text, int Cost);
    void RenderSocraticSteps(const std::vector<RichView *> &Views, int High);
    // Whether Step asks a question of its own: it places an answer input.
    bool IsSocraticQuestion(const TZynStep &Step) const;
    // Whether the question Earlier has been asked before Question wherever
    // the student went: every way from the problem's first step to Question
    // passes it. A hint's chain that comes to such a question leads back to
    // Question instead.
    bool AskedBefore(const TZynStep &Earlier, const TZynStep &Question) const;
    // The controller's steps a socratic problem shows when it starts: up to
    // the first that waits. Every step met from them by navto and hints,
    // none through Without.
    QStringList SocraticStartSteps() const;
    QSet<const TZynStep *> SocraticReach(const TZynStep *Without) const;

    // --- Rendering for printing (ZynProblemRender.cpp) ----------------------
    // Shows a step into View as ShowStep would, without changing the run
    // state; true when the step stops the flow (or names no step).
    bool RenderStep(RichView &View, const QString &StepName, const QString &Text);
    // Every step reached, in display order, into the view of its window's
    // frame (Views indexed like the frames, up to High): an opened detour's
    // steps stand in place of their step; the walk ends with CurrentStep.
    void RenderSteps(const std::vector<RichView *> &Views, int High);

    // --- Review data (ZynReviewData.cpp) --------------------------------------
    // The review data document, written with ReviewFormat when given, else
    // with the plain serializer. Writing changes nothing in the problem.
    void SaveReviewData(QIODevice &Stream);
    QString SaveReviewDataToString();
    // Reads review data. Text that is not XML adds an "[Error] " line to
    // Messages and raises; another document adds an "[Error] " line and
    // reads nothing (ReviewLoaded stays false); empty text reads nothing.
    void LoadReviewData(QIODevice &Stream);
    void LoadReviewDataFromFile(const QString &FileName);
    // A socratic problem played as homework with no review data read (none
    // given, or none that could be) starts from its variables' initial
    // values: a set drawn at random, or with RandomInitialValues off always
    // the first. Anywhere else nothing changes. LoadReviewData calls it; a
    // host that reads no review data calls it before the problem is shown.
    void ChooseHomeworkInitialValues();
    void ReadReviewData(const XmlNode &Root);
    void SaveSocraticSteps(XmlNode &Root);
    void LoadSocraticSteps(const XmlNode &Element);
    // Tries read from review data are kept within 0 to this.
    static constexpr int MaxSavedTries = 1000;

    // --- Inputs of the page (ZynProblemInputs.cpp) ---------------------------
    // No graded input is empty.
    bool AllAnswered() const;
    // Ctrl+Tab in Control: focuses the graded input after Control's, round,
    // or a popup step's button on the way.
    void FocusNextInput(QWidget *Control);
    // Ctrl+Tab where Focused has the keys: on to the graded input after the
    // object Focused belongs to (a graph that only shows, too), or to the
    // first one from anywhere else on the page.
    void FocusNextInputFrom(QWidget *Focused);
    // Enter in the answer of Control: the check once every answer is given
    // (Check Answer can be pressed), else the next answer.
    void AnswerEnter(QWidget *Control);
    // Places the input marker beside the active input while the problem
    // waits for input; hides it otherwise.
    void UpdateInputMarker();
    // The frames laid out again on the panel, then the input marker.
    void UpdateLayout();
    // Starts the current step's hint chain after a last wrong try: the
    // graded inputs are locked and the student is to choose a hint.
    void StartStepChain();

    // --- Feedback windows (ZynProblemPopups.cpp) ----------------------------
    // The width of "x" and the line height in the font (name and size) of
    // text style 0.
    QSize MeasureCharacter() const;
    // The open feedback popup, if any; there is at most one.
    TZynPopupForm *PopupMessage() const;
    // Closes the open feedback popup, if any.
    void ClosePopup();
    // Shows a feedback popup through the prompt, closing the open one first
    // and recording the new one; modal: waits and returns its result, else 0.
    // Without a prompt the window is closed and an error raised.
    int RunPopup(TZynPopupForm &Popup, bool Modal);
    // RunPopup of the window Make makes; while an answer check shows its
    // feedback, Make is kept so that the same feedback can be shown again
    // (ShowCheckFeedbackAgain).
    int ShowFeedback(const std::function<TZynPopupForm *()> &Make, bool Modal);
    // The feedback of the last answer check, shown again beside the page
    // (nothing when that check showed none).
    void ShowCheckFeedbackAgain();
    // A popup of one rich text (the inside of a "document" element), Width
    // characters wide (70 for 0 or less).
    int ShowMessage(const QString &RichText, bool Modal, int Width);
    // "Please try again." as one bold, centred line, 40 characters wide.
    int ShowTryAgain(bool Modal);
    // The hint confirmation with the rich text, modally: 1 (OK) or 2 (Cancel).
    int ConfirmHint(const QString &RichText, int Width);
    // The "correct" popup over the panel, modally.
    void ShowCorrectPopup();

    // --- Rich text (ZynProblemRichText.cpp) ---------------------------------
    // Appends a step's rich text to a view by the newline mode (an editable
    // view is emptied first) and returns the number of items the view held
    // before the text.
    int LoadStepText(RichView &View, const QString &Text, bool Format, TZynNewLineMode Mode);
    // Loads a rich text (when not empty) into a view, binds its controls and
    // formats the view.
    void LoadRichText(RichView &View, const QString &Text);
    // The view's content as rich-text XML, styles written by name.
    QString SaveRichText(RichView &View);
    // The reader's handler of tags it does not know: "zynsym" (equation
    // markup) and the older "symbol" (one Symbol-font character) become
    // symbol items; any other tag, or one without text, gives nothing.
    std::unique_ptr<RichItem> LoadSymbolTag(const TXMLTag &Tag, RichItemList &Data, QString &Text) const;
    // The writer's handler of items it does not know: a symbol item becomes
    // "zynsym" with its markup and, unless it is 0, its text style by name.
    void SaveSymbolItem(const RichItemList &Data, const RichItem &Item, TXMLTag &Node) const;
    // The control of the named object (object name, optionally "." and a
    // kind) for a view, with name=value parameters; used by printing and by
    // the formula object. Null when the object has none.
    QWidget *CreateObjectControl(RichView &View, const QString &Name, const QString &Parameters);
    // Binds the controls placed in a view (all, or only Control) to their objects.
    void BindControls(RichView &View, QWidget *Control = nullptr);

private:
    // The total of answer points starts again (not while printing), and so
    // do the points each object counts in it.
    void ClearTotalAnswerPoints();
    // The step a homework replay stops at: Saved when the flow reaches it
    // with the detours given opened, "$$$" for a complete problem, else the
    // reachable step whose detour holds it; empty (and a warning in
    // Messages) when the flow cannot reach it at all.
    QString ReplayTarget(const QString &Saved, const QStringList &Detours);
    // Grades and advances from the current step until the step named Target
    // is current ("$$$": until the problem is complete), opening the given
    // detours again as their steps come up. Stops when nothing moves. The
    // replay is no attempt: Attempted stays as the review data gave it.
    void ReplayTo(const QString &Target, const QStringList &Detours);
    bool NoteRecord(bool Ok);
    // After the flow moved (not while replaying): the focus to the first
    // input on a shown page, the active input and the layout updated, the
    // record when due (with Record), then the change announced.
    void ShowProgress(bool Record);
    // Gives Control the keys and marks it the active input.
    void GiveFocus(QWidget *Control);

    // What every load starts with: the problem cleared, its messages too.
    void StartLoad();
    // Reads the parsed document's "zyn" root.
    void LoadDocument(const XmlDocument &Document);
    void LoadMeta(const XmlNode &Element);
    // After a load: a "useiv" set that some variable with initial values
    // lacks is reported, and the first sets are used instead.
    void CheckStaticInitialValueIndex();
    // Tries once what the objects read of the author's text to grade and
    // show their answers, and the objects the steps place; tells the author
    // of each that cannot be used.
    void TryAuthorData();
    // The steps a socratic step's chain and hints go to.
    void ListSocraticAuthorData(TZynAuthorData &Data, const TZynStep &Step);
    // The questions the chains of Question's hints come to that cannot be
    // asked there: one asked before it, or one past a question still to come.
    void ListSocraticWays(TZynAuthorData &Data, const TZynStep &Question);
    // Tells the controller's steps a socratic problem never shows.
    void ListSocraticStart(TZynAuthorData &Data);
    void LoadToolButtons(const XmlNode &Element);
    void LoadStyles(const XmlNode &Element);
    void SaveMeta(XmlNode &Root);
    void SaveStyles(XmlNode &Element);
    void ReportPromptMessage(const QString &Text);
    void ShowToolWindow(TZynToolWindowKind Kind, TZynNamedObject *Graph, QWidget *Control);

    TZynRunState FRun;
    // Socratic: the steps with input shown since the run began or was
    // started over; a hint's chain asks none of them a second time.
    QSet<const TZynStep *> FAskedSocratic;
    QHash<FoldedName, TZynElement *> FElements;
    QStringList FMetaData;
    QStringList FToolButtonList;
    QStringList FLog;
    std::shared_ptr<RichStyleSheet> FStyleSheet;
    // Shared by the variable expansions in progress (nested ones too).
    std::unique_ptr<TZynExpansionState> FExpansion;
    std::unique_ptr<TZynToolWindow> FToolWindow;
    QPointer<QWidget> FPanel;
    // The label of a problem that cannot be a test item.
    QPointer<QWidget> FNoTestLabel;
    bool FRefreshing = false;
    int FTotalAnswerPoints = 0;
    int FStaticInitialValueIndex = -1;
    TZynUsingInitialValues FUsingInitialValues = zynRandomValues;
    Prompt *FPrompt = nullptr;
    TZynAnswerLanguage *FAnswerLanguage = nullptr;
    FontMetrics *FFontMetrics = nullptr;
    QPointer<TZynPopupForm> FPopupMessage;
    // The feedback window of the last answer check, made again on demand,
    // and whether a check is choosing its feedback now.
    std::function<TZynPopupForm *()> FCheckFeedback;
    // The answers the last check judged and the step it judged them on: the
    // page's places go when the student leaves a homework item, and they are
    // still the answers checked when the student comes back to that step.
    const TZynStep *FCheckedStep = nullptr;
    std::vector<TZynCheckedAnswer> FCheckedAnswers;
    bool FShowingCheckFeedback = false;
    // The check's feedback held back (HoldCheckFeedback) while it is on, and
    // while it is shown afterwards whether the check ended its step.
    bool FHoldingFeedback = false;
    std::vector<std::function<void()>> FHeldFeedback;
    bool FShowingHeld = false, FHeldStepDone = false;
    TZynEquationNotation *FEquationNotation = nullptr;
    TZynGraphToolWindows *FGraphToolWindows = nullptr;
    TRandomSource *FRandom = nullptr;
    TZynAnswerCache FAnswerCache;
    // System ids of DTDs already reported missing during the current load.
    QStringList FReportedDtds;
    MathClientMaker FMathClientMaker;
    QString FDocumentFolder;
    QString FDocumentURL;
    FileDownloader FFileDownloader;
    struct TDownloadedFile {
        QByteArray Data;
        QString Error;
    };
    QHash<QString, TDownloadedFile> FFetchedFiles;
};

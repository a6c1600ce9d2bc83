// The control as the page sees it: the dispatch interface over the
// operations of TPlayerActiveForm, the events fired to the connected sink,
// the concrete problem panel, and the stand-alone grapher embedded in the
// panel's place when the page asks for it instead of content.
//
// There is no class factory, self-registration, property bag, safety
// option or thread-detach handling: the member table (TarnwellInterface.h) is
// the interface and the page reader (PlayerPage.h) the property bag.
#pragma once

#include "graphobjects/frmSAGrapher.h"
#include "player/PlayerActiveForm.h"
#include "player/TarnwellInterface.h"

struct TZynPanelOptions;

class TTarnwellX : public TPlayerActiveForm, public ITarnwell {
    Q_OBJECT

public:
    explicit TTarnwellX(QWidget *Owner = nullptr, Clock *Time = nullptr);
    ~TTarnwellX() override;

    // The stand-alone grapher's maker: a grapher window that asks through
    // Prompt, owned by Owner. The control embeds what it makes for a page
    // with StandAloneGrapher, and the panel's Grapher button opens one. The
    // composition root sets it (ZynPlayerSetup::SetupControl, which every
    // control runs when it is made).
    using GrapherMaker = std::function<TfrmSAGrapher *(Prompt &Asks, QWidget *Owner)>;
    static GrapherMaker StandAloneGrapherMaker;

    // Connects the sink (null disconnects); the sink must outlive the
    // connection.
    void Advise(ITarnwellEvents *Sink);
    ITarnwellEvents *Sink() const { return FSink; }
    // A sink is connected that takes over the request of the event (the
    // page's script: all of them); else the control acts on its own.
    bool PageTakes(int DispId) const;
    // What Submit Homework tells the student when no page takes it.
    static const QString SubmitHomeworkText;
    // Fires an event to the sink, if one is connected.
    void Fire(int DispId, QVariantList &Args);
    void Fire(int DispId, QVariantList &&Args = {}) { Fire(DispId, Args); }
    TfrmSAGrapher *StandAloneGrapherWindow() const { return FGrapher; }

    // --- TPlayerActiveForm ----------------------------------------------------
    void EventSinkChanged(bool Connected) override;
    void ProblemLoaded() override;
    void NextExercise() override;
    void PreviousExercise() override;
    void InitPlayer() override;
    void ResultsPosted(const QString &Time, double Score) override;
    TZynProblemPanelBase *CreatePanel() override;
    void ConnectPanel() override;
    void GraphEmailed(const QString &GraphName) override;
    void ShowStandAloneGrapher();

    // --- ITarnwell ------------------------------------------------------------
    bool GetVisible() override;
    void SetVisible(bool Value) override;
    bool GetActive() override;
    bool GetEnabled() override;
    void SetEnabled(bool Value) override;
    QString GetSource() override { return Source; }
    void SetSource(const QString &Value) override { Source = Value; }
    void OpenGuidedSolution() override;
    void OpenSampleProblem() override;
    void OpenExercise() override;
    bool GetCanOpenSampleProblem() override;
    bool GetCanOpenGuidedSolution() override;
    QString GetSubmitURL() override { return SubmitURL; }
    void SetSubmitURL(const QString &Value) override { TPlayerActiveForm::SetSubmitURL(Value); }
    bool GetShowSubmitResult() override { return ShowSubmitResult; }
    void SetShowSubmitResult(bool Value) override { ShowSubmitResult = Value; }
    QString GetServerParams() override { return ServerParams; }
    void SetServerParams(const QString &Value) override { ServerParams = Value; }
    QString GetProblemType() override;
    bool GetEnableNextExercise() override;
    void SetEnableNextExercise(bool Value) override;
    bool GetEnableNextObjective() override;
    void SetEnableNextObjective(bool Value) override;
    void LoadProblem(const QString &Url) override;
    int GetMediaCount(const QString &ContentType) override;
    QString GetMedia(const QString &ContentType, int Index) override;
    void SubmitTest() override;
    QString GetGetResultsURL() override { return GetResultsURL; }
    void SetGetResultsURL(const QString &Value) override { GetResultsURL = Value; }
    QString GetResultsParam(const QString &ParamName) override { return QString(); }
    void ShowVarList() override;
    void ForceAnswer() override;
    int GetWarningLimit() override;
    void SetWarningLimit(int Value) override;
    int GetTimeSpent() override;
    void SetTimeSpent(int Value) override;
    bool GetAllowReview() override;
    void SetAllowReview(bool Value) override;
    bool GetPreviewTestItem() override { return PreviewTestItem; }
    void SetPreviewTestItem(bool Value) override { TPlayerActiveForm::SetPreviewTestItem(Value); }
    void StoreQuestion() override;
    QString GetMoreButtons() override { return FMoreButtons; }
    void SetMoreButtons(const QString &Value) override;
    bool GetEnableDiag() override;
    void SetEnableDiag(bool Value) override;
    QString GetVersion() override;
    QString GetProblemState() override;
    bool GetNotCompleted() override;
    QString GetBannerTitle() override;
    void SetBannerTitle(const QString &Value) override;
    QString GetGetNavigationListURL() override { return GetNavigationListURL; }
    void SetGetNavigationListURL(const QString &Value) override { GetNavigationListURL = Value; }
    QString GetGetExerciseURL() override { return GetExerciseURL; }
    void SetGetExerciseURL(const QString &Value) override { GetExerciseURL = Value; }
    int GetExerciseId() override;
    void SetExerciseId(int Value) override { TPlayerActiveForm::SetExerciseId(Value); }
    bool GetShowVideo() override;
    void SetShowVideo(bool Value) override;
    bool GetShowTextBook() override;
    void SetShowTextBook(bool Value) override;
    bool GetShowAnimation() override;
    void SetShowAnimation(bool Value) override;
    bool GetShowAskInstructor() override;
    void SetShowAskInstructor(bool Value) override;
    bool GetShowPrint() override;
    void SetShowPrint(bool Value) override;
    bool CheckProblemComplete() override;
    bool GetShowGrapher() override;
    void SetShowGrapher(bool Value) override;
    bool GetShowFastTrack() override;
    void SetShowFastTrack(bool Value) override;
    bool GetShowTime() override;
    void SetShowTime(bool Value) override;
    int GetTimeLimit() override;
    void SetTimeLimit(int Value) override;
    bool GetStandAloneGrapher() override { return FStandAloneGrapher; }
    void SetStandAloneGrapher(bool Value) override { FStandAloneGrapher = Value; }
    QString GetCookies() override { return Cookies; }
    void SetCookies(const QString &Value) override { Cookies = Value; }
    QString GetEmailGraphURL() override { return EmailGraphURL; }
    void SetEmailGraphURL(const QString &Value) override { EmailGraphURL = Value; }
    QString GetPrintHeader() override { return PrintHeader; }
    // Kept by the panel's printer too.
    void SetPrintHeader(const QString &Value) override;
    void PrintFull(const QString &Options) override;
    bool GetReviewMode() override;
    void SetReviewMode(bool Value) override;
    QString GetMeta(const QString &Name) override;
    void PrintProblem(const QString &Options) override;
    bool GetHoldStep() override;
    void SetHoldStep(bool Value) override;
    void ClearInputs() override;
    QString GetReviewData() override;
    bool GetUsePlainText() override { return UsePlainText; }
    void SetUsePlainText(bool Value) override { UsePlainText = Value; }
    void StartOver() override;
    // -1 without items (a single problem); 0 on a test's summary page.
    int GetCurQuestion() override;
    void SetCurQuestion(int Value) override { TPlayerActiveForm::SetCurQuestion(Value - 1); }
    int GetSectionId() override { return TPlayerActiveForm::SectionId(); }
    void SetSectionId(int Value) override { TPlayerActiveForm::SetSectionId(Value); }
    bool GetRandomInitialValues() override { return FRandomInitialValues; }
    void SetRandomInitialValues(bool Value) override;
    bool GetAggressiveRecording() override { return FAggressiveRecording; }
    void SetAggressiveRecording(bool Value) override;
    bool GetHideGuidedSolution() override;
    void SetHideGuidedSolution(bool Value) override;
    bool GetHideSampleProblem() override;
    void SetHideSampleProblem(bool Value) override;
    bool GetHideAskMyInstructor() override;
    void SetHideAskMyInstructor(bool Value) override;
    void LoadGuidedSolution(const QString &Url) override { TPlayerActiveForm::LoadGuidedSolution(Url); }
    void LoadSampleProblem(const QString &Url, const QString &Title) override
    {
        TPlayerActiveForm::LoadSampleProblem(Url, Title);
    }
    bool GetGradeEssay() override;
    void SetGradeEssay(bool Value) override;
    QString GetGradeEssayUrl() override { return GradeEssayUrl; }
    void SetGradeEssayUrl(const QString &Value) override { GradeEssayUrl = Value; }
    QString GetExerciseDisplayName() override;
    QString GetGetPrintQuestionHeaderURL() override { return GetPrintQuestionHeaderURL; }
    void SetGetPrintQuestionHeaderURL(const QString &Value) override { GetPrintQuestionHeaderURL = Value; }
    bool GetuseSI() override { return FUseSI; }
    void SetuseSI(bool Value) override;

protected:
    bool event(QEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    bool KeyPressed(QWidget &Target, QKeyEvent &Key) override;

private:
    // The panel shows the options it was given.
    void refreshPanel();
    // One of the page's settings of the panel changes (and the panel shows it).
    void setOption(bool TZynPanelOptions::*Field, bool Value, bool Refresh);
    // What failed (a hand-in, a store) and why, for the page.
    QString notTaken(const QString &What) const;

    ITarnwellEvents *FSink = nullptr;
    bool FStandAloneGrapher = false;
    QPointer<TfrmSAGrapher> FGrapher;
    QString FMoreButtons;
    bool FUseSI = false, FRandomInitialValues = true, FAggressiveRecording = false;
    // A replaced key is being delivered: it does not fire again.
    bool FReplacingKey = false;
    bool FDestroying = false;
};

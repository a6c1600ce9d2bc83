// The control's face to the page: its dispatch interface (properties and
// methods by name and DISPID) and its event interface. Everything that drives
// the control from outside goes through the one member table below: the page
// reader sets properties by name, the script channel gets, puts and calls by
// name or DISPID, and the tests walk every row. The control implements
// ITarnwell; a sink implements ITarnwellEvents.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The three value types of the interface: text, a boolean and a 32-bit
// integer; Void is the result of a method that returns nothing.
enum class TDispType { BSTR, BOOL, I4, Void };

enum class TDispKind { Property, Method };

class ITarnwell {
public:
    virtual ~ITarnwell() = default;

    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool Value) = 0;
    virtual bool GetActive() = 0;
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool Value) = 0;
    virtual QString GetSource() = 0;
    virtual void SetSource(const QString &Value) = 0;
    virtual void OpenGuidedSolution() = 0;
    virtual void OpenSampleProblem() = 0;
    virtual void OpenExercise() = 0;
    virtual bool GetCanOpenSampleProblem() = 0;
    virtual bool GetCanOpenGuidedSolution() = 0;
    virtual QString GetSubmitURL() = 0;
    virtual void SetSubmitURL(const QString &Value) = 0;
    virtual bool GetShowSubmitResult() = 0;
    virtual void SetShowSubmitResult(bool Value) = 0;
    virtual QString GetServerParams() = 0;
    virtual void SetServerParams(const QString &Value) = 0;
    virtual QString GetProblemType() = 0;
    virtual bool GetEnableNextExercise() = 0;
    virtual void SetEnableNextExercise(bool Value) = 0;
    virtual bool GetEnableNextObjective() = 0;
    virtual void SetEnableNextObjective(bool Value) = 0;
    virtual void LoadProblem(const QString &Url) = 0;
    virtual int GetMediaCount(const QString &ContentType) = 0;
    virtual QString GetMedia(const QString &ContentType, int Index) = 0;
    virtual void SubmitTest() = 0;
    virtual QString GetGetResultsURL() = 0;
    virtual void SetGetResultsURL(const QString &Value) = 0;
    virtual QString GetResultsParam(const QString &ParamName) = 0;
    virtual void ShowVarList() = 0;
    virtual void ForceAnswer() = 0;
    virtual int GetWarningLimit() = 0;
    virtual void SetWarningLimit(int Value) = 0;
    virtual int GetTimeSpent() = 0;
    virtual void SetTimeSpent(int Value) = 0;
    virtual bool GetAllowReview() = 0;
    virtual void SetAllowReview(bool Value) = 0;
    virtual bool GetPreviewTestItem() = 0;
    virtual void SetPreviewTestItem(bool Value) = 0;
    virtual void StoreQuestion() = 0;
    virtual QString GetMoreButtons() = 0;
    virtual void SetMoreButtons(const QString &Value) = 0;
    virtual bool GetEnableDiag() = 0;
    virtual void SetEnableDiag(bool Value) = 0;
    virtual QString GetVersion() = 0;
    virtual QString GetProblemState() = 0;
    virtual bool GetNotCompleted() = 0;
    virtual QString GetBannerTitle() = 0;
    virtual void SetBannerTitle(const QString &Value) = 0;
    virtual QString GetGetNavigationListURL() = 0;
    virtual void SetGetNavigationListURL(const QString &Value) = 0;
    virtual QString GetGetExerciseURL() = 0;
    virtual void SetGetExerciseURL(const QString &Value) = 0;
    virtual int GetExerciseId() = 0;
    virtual void SetExerciseId(int Value) = 0;
    virtual bool GetShowVideo() = 0;
    virtual void SetShowVideo(bool Value) = 0;
    virtual bool GetShowTextBook() = 0;
    virtual void SetShowTextBook(bool Value) = 0;
    virtual bool GetShowAnimation() = 0;
    virtual void SetShowAnimation(bool Value) = 0;
    virtual bool GetShowAskInstructor() = 0;
    virtual void SetShowAskInstructor(bool Value) = 0;
    virtual bool GetShowPrint() = 0;
    virtual void SetShowPrint(bool Value) = 0;
    virtual bool CheckProblemComplete() = 0;
    virtual bool GetShowGrapher() = 0;
    virtual void SetShowGrapher(bool Value) = 0;
    virtual bool GetShowFastTrack() = 0;
    virtual void SetShowFastTrack(bool Value) = 0;
    virtual bool GetShowTime() = 0;
    virtual void SetShowTime(bool Value) = 0;
    virtual int GetTimeLimit() = 0;
    virtual void SetTimeLimit(int Value) = 0;
    virtual bool GetStandAloneGrapher() = 0;
    virtual void SetStandAloneGrapher(bool Value) = 0;
    virtual QString GetCookies() = 0;
    virtual void SetCookies(const QString &Value) = 0;
    virtual QString GetEmailGraphURL() = 0;
    virtual void SetEmailGraphURL(const QString &Value) = 0;
    virtual QString GetPrintHeader() = 0;
    virtual void SetPrintHeader(const QString &Value) = 0;
    virtual void PrintFull(const QString &Options) = 0;
    virtual bool GetReviewMode() = 0;
    virtual void SetReviewMode(bool Value) = 0;
    virtual QString GetMeta(const QString &Name) = 0;
    virtual void PrintProblem(const QString &Options) = 0;
    virtual bool GetHoldStep() = 0;
    virtual void SetHoldStep(bool Value) = 0;
    virtual void ClearInputs() = 0;
    virtual QString GetReviewData() = 0;
    virtual bool GetUsePlainText() = 0;
    virtual void SetUsePlainText(bool Value) = 0;
    virtual void StartOver() = 0;
    virtual int GetCurQuestion() = 0;
    virtual void SetCurQuestion(int Value) = 0;
    virtual int GetSectionId() = 0;
    virtual void SetSectionId(int Value) = 0;
    virtual bool GetRandomInitialValues() = 0;
    virtual void SetRandomInitialValues(bool Value) = 0;
    virtual bool GetAggressiveRecording() = 0;
    virtual void SetAggressiveRecording(bool Value) = 0;
    virtual bool GetHideGuidedSolution() = 0;
    virtual void SetHideGuidedSolution(bool Value) = 0;
    virtual bool GetHideSampleProblem() = 0;
    virtual void SetHideSampleProblem(bool Value) = 0;
    virtual bool GetHideAskMyInstructor() = 0;
    virtual void SetHideAskMyInstructor(bool Value) = 0;
    virtual void LoadGuidedSolution(const QString &Url) = 0;
    virtual void LoadSampleProblem(const QString &Url, const QString &Title) = 0;
    virtual bool GetGradeEssay() = 0;
    virtual void SetGradeEssay(bool Value) = 0;
    virtual QString GetGradeEssayUrl() = 0;
    virtual void SetGradeEssayUrl(const QString &Value) = 0;
    virtual QString GetExerciseDisplayName() = 0;
    virtual QString GetGetPrintQuestionHeaderURL() = 0;
    virtual void SetGetPrintQuestionHeaderURL(const QString &Value) = 0;
    virtual bool GetuseSI() = 0;
    virtual void SetuseSI(bool Value) = 0;
};

// The sink of the control's events. Arguments are texts, except the key of
// OnKeyPress: an integer the sink may change (its new value becomes the key).
class ITarnwellEvents {
public:
    virtual ~ITarnwellEvents() = default;
    virtual void Invoke(int DispId, QVariantList &Args) = 0;
    // Whether the sink takes over what the event asks of the page (Review
    // Test, Submit Homework): when it does not, the control does what it
    // does without a page. A page's script takes them all.
    virtual bool TakesRequest(int) const { return true; }
};

struct TDispParam {
    const char *Name;
    TDispType Type;
};

// One member of the dispatch interface.
struct TDispMember {
    int DispId;
    QString Name;
    TDispKind Kind;
    // A property's type; a method's result (Void: none).
    TDispType Type;
    // A method's arguments, in order.
    QList<TDispParam> Params;
    // The property's value is an address: a page resolves it against its own.
    bool IsURL = false;
    // Each set where the member allows it.
    std::function<QVariant(ITarnwell &)> Get;
    std::function<void(ITarnwell &, const QVariant &)> Put;
    std::function<QVariant(ITarnwell &, const QVariantList &)> Call;
};

struct TDispEvent {
    int DispId;
    QString Name;
    QStringList Args;
};

namespace TarnwellInterface {

// Every member of ITarnwell: the properties, then the methods.
const QList<TDispMember> &Members();
// A member by name (any case) or null.
const TDispMember *FindMember(const QString &Name);
const TDispMember *FindMember(int DispId);
// Every event of ITarnwellEvents.
const QList<TDispEvent> &Events();
const TDispEvent *FindEvent(int DispId);
const TDispEvent *FindEvent(const QString &Name);

// The DISPIDs of the events the control fires.
namespace Event {
constexpr int OnActivate = 0x1, OnClick = 0x2, OnCreate = 0x3, OnProblemLoaded = 0x4, OnDblClick = 0x5,
              OnDestroy = 0x6, OnDeactivate = 0x7, OnNextExercise = 0x8, OnResultsPosted = 0x9,
              OnNextObjective = 0xa, OnKeyPress = 0xb, OnReviewTest = 0xc, OnSubmitTest = 0xd,
              OnResultsLoaded = 0xe, OnPaletteHelp = 0xf, OnPaint = 0x10, OnLearningAide = 0x11,
              OnSubmitHomework = 0x12, OnGraphHelp = 0x13, OnEmailGraph = 0x14, OnLinkClicked = 0x15;
}

// What a property or argument of Type accepts, in the words the README uses.
QString AcceptedValues(TDispType Type);

// A value as the type asks: BSTR takes text (a number or a boolean as its
// text); BOOL takes a boolean, an integer (non-zero is true) or the text
// "true" or "false" in any case or of an integer; I4 takes an integer or the
// text of a decimal integer. Nothing when the value does not convert.
std::optional<QVariant> Convert(const QVariant &Value, TDispType Type);

// Reads the property (raises ConvertError when the member has no getter).
QVariant GetProperty(ITarnwell &Target, const TDispMember &Member);
// Sets the property from Value, converted to its type; raises ConvertError
// when the member cannot be set or the value does not convert.
void PutProperty(ITarnwell &Target, const TDispMember &Member, const QVariant &Value);
// Calls the method with the arguments converted to their types; raises
// ConvertError on the wrong number of arguments or one that does not convert.
QVariant CallMethod(ITarnwell &Target, const TDispMember &Member, const QVariantList &Args);

} // namespace TarnwellInterface

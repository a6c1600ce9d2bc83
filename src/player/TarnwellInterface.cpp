/*
 * Describes the control's properties, methods and events in two tables and runs reads, writes and
 * calls through them. A caller finds an entry by name or dispatch id, then hands it to
 * GetProperty, PutProperty or CallMethod together with the target. Those check that the entry
 * supports the operation; a value on its way in passes through Convert, and only then does the
 * entry's stored function reach the ITarnwell object. Refusals are thrown as ConvertError with a
 * message naming the member. The tables are built once and then only read, so they are the sole
 * state shared between calls.
 */
#include "player/TarnwellInterface.h"

#include "utils/Error.h"

#include <cmath>
#include <limits>

namespace {

// Builds a property's table entry. A null Put makes the property read-only: it becomes an empty
// std::function, which PutProperty tests for before it converts or sets anything.
TDispMember prop(int DispId, const char *Name, TDispType Type, bool IsURL, std::function<QVariant(ITarnwell &)> Get,
                 std::function<void(ITarnwell &, const QVariant &)> Put)
{
    // The initializer is positional and has to follow the field order of TDispMember. The empty
    // list leaves a property without parameters, and the null at the end is its Call, which is how
    // CallMethod tells that this entry is not a method.
    TDispMember m{DispId, QString::fromLatin1(Name), TDispKind::Property, Type, {}, IsURL, std::move(Get),
                  std::move(Put), nullptr};
    return m;
}

// Builds a method's table entry. Params does two jobs in CallMethod: its size fixes how many
// arguments must be given, and each type says what the argument at that position is converted to.
// The function in Call may therefore index its list without checks, as long as Params and the
// indexes it uses agree.
TDispMember method(int DispId, const char *Name, TDispType Result, QList<TDispParam> Params,
                   std::function<QVariant(ITarnwell &, const QVariantList &)> Call)
{
    // Get and Put stay null for a method, so GetProperty and PutProperty refuse it by the same
    // test that refuses a write to a read-only property. Result is stored in the field that holds
    // the value type of a property.
    TDispMember m{DispId, QString::fromLatin1(Name), TDispKind::Method, Result, std::move(Params), false, nullptr,
                  nullptr, std::move(Call)};
    return m;
}

// Builds the member table, one entry per property or method. The setters use toBool, toInt or
// toString without a check because PutProperty has already converted the value to the type given
// in the same entry; that type and the setter's accessor must therefore change together. Methods
// without a result return an invalid QVariant, matching their Void type. The entries are not in id
// order, which is harmless as lookups scan the list, but ids and names (compared without case)
// must stay unique, or the later entry could not be found.
QList<TDispMember> buildMembers()
{
    // clang-format off
    return {
        prop(0x1, "Visible", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetVisible()); },
             [](ITarnwell &T, const QVariant &V) { T.SetVisible(V.toBool()); }),
        prop(0x9, "Active", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetActive()); },
             nullptr),
        prop(-514, "Enabled", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetEnabled()); },
             [](ITarnwell &T, const QVariant &V) { T.SetEnabled(V.toBool()); }),
        prop(0x12, "Source", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetSource()); },
             [](ITarnwell &T, const QVariant &V) { T.SetSource(V.toString()); }),
        prop(0x5, "CanOpenSampleProblem", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetCanOpenSampleProblem()); },
             nullptr),
        prop(0x6, "CanOpenGuidedSolution", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetCanOpenGuidedSolution()); },
             nullptr),
        prop(0x7, "SubmitURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetSubmitURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetSubmitURL(V.toString()); }),
        prop(0x8, "ShowSubmitResult", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowSubmitResult()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowSubmitResult(V.toBool()); }),
        prop(0xa, "ServerParams", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetServerParams()); },
             [](ITarnwell &T, const QVariant &V) { T.SetServerParams(V.toString()); }),
        prop(0xb, "ProblemType", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetProblemType()); },
             nullptr),
        prop(0xc, "EnableNextExercise", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetEnableNextExercise()); },
             [](ITarnwell &T, const QVariant &V) { T.SetEnableNextExercise(V.toBool()); }),
        prop(0xd, "EnableNextObjective", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetEnableNextObjective()); },
             [](ITarnwell &T, const QVariant &V) { T.SetEnableNextObjective(V.toBool()); }),
        prop(0x16, "GetResultsURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetGetResultsURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGetResultsURL(V.toString()); }),
        prop(0x1b, "WarningLimit", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetWarningLimit()); },
             [](ITarnwell &T, const QVariant &V) { T.SetWarningLimit(V.toInt()); }),
        prop(0x1c, "TimeSpent", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetTimeSpent()); },
             [](ITarnwell &T, const QVariant &V) { T.SetTimeSpent(V.toInt()); }),
        prop(0x1a, "AllowReview", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetAllowReview()); },
             [](ITarnwell &T, const QVariant &V) { T.SetAllowReview(V.toBool()); }),
        prop(0x1d, "PreviewTestItem", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetPreviewTestItem()); },
             [](ITarnwell &T, const QVariant &V) { T.SetPreviewTestItem(V.toBool()); }),
        prop(0x1f, "MoreButtons", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetMoreButtons()); },
             [](ITarnwell &T, const QVariant &V) { T.SetMoreButtons(V.toString()); }),
        prop(0x20, "EnableDiag", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetEnableDiag()); },
             [](ITarnwell &T, const QVariant &V) { T.SetEnableDiag(V.toBool()); }),
        prop(0x21, "Version", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetVersion()); },
             nullptr),
        prop(0x22, "ProblemState", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetProblemState()); },
             nullptr),
        prop(0x23, "NotCompleted", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetNotCompleted()); },
             nullptr),
        prop(0x24, "BannerTitle", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetBannerTitle()); },
             [](ITarnwell &T, const QVariant &V) { T.SetBannerTitle(V.toString()); }),
        prop(0x25, "GetNavigationListURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetGetNavigationListURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGetNavigationListURL(V.toString()); }),
        prop(0x26, "GetExerciseURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetGetExerciseURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGetExerciseURL(V.toString()); }),
        prop(0x27, "ExerciseId", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetExerciseId()); },
             [](ITarnwell &T, const QVariant &V) { T.SetExerciseId(V.toInt()); }),
        prop(0x28, "ShowVideo", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowVideo()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowVideo(V.toBool()); }),
        prop(0x29, "ShowTextBook", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowTextBook()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowTextBook(V.toBool()); }),
        prop(0x2a, "ShowAnimation", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowAnimation()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowAnimation(V.toBool()); }),
        prop(0x2b, "ShowAskInstructor", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowAskInstructor()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowAskInstructor(V.toBool()); }),
        prop(0x2c, "ShowPrint", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowPrint()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowPrint(V.toBool()); }),
        prop(0x2e, "ShowGrapher", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowGrapher()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowGrapher(V.toBool()); }),
        prop(0x2f, "ShowFastTrack", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowFastTrack()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowFastTrack(V.toBool()); }),
        prop(0x30, "ShowTime", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetShowTime()); },
             [](ITarnwell &T, const QVariant &V) { T.SetShowTime(V.toBool()); }),
        prop(0x31, "TimeLimit", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetTimeLimit()); },
             [](ITarnwell &T, const QVariant &V) { T.SetTimeLimit(V.toInt()); }),
        prop(0x32, "StandAloneGrapher", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetStandAloneGrapher()); },
             [](ITarnwell &T, const QVariant &V) { T.SetStandAloneGrapher(V.toBool()); }),
        prop(0x33, "Cookies", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetCookies()); },
             [](ITarnwell &T, const QVariant &V) { T.SetCookies(V.toString()); }),
        prop(0x34, "EmailGraphURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetEmailGraphURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetEmailGraphURL(V.toString()); }),
        prop(0x35, "PrintHeader", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetPrintHeader()); },
             [](ITarnwell &T, const QVariant &V) { T.SetPrintHeader(V.toString()); }),
        prop(0x37, "ReviewMode", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetReviewMode()); },
             [](ITarnwell &T, const QVariant &V) { T.SetReviewMode(V.toBool()); }),
        prop(0x3a, "HoldStep", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetHoldStep()); },
             [](ITarnwell &T, const QVariant &V) { T.SetHoldStep(V.toBool()); }),
        prop(0x3c, "ReviewData", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetReviewData()); },
             nullptr),
        prop(0x3d, "UsePlainText", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetUsePlainText()); },
             [](ITarnwell &T, const QVariant &V) { T.SetUsePlainText(V.toBool()); }),
        prop(0x11, "CurQuestion", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetCurQuestion()); },
             [](ITarnwell &T, const QVariant &V) { T.SetCurQuestion(V.toInt()); }),
        prop(0x13, "SectionId", TDispType::I4, false, [](ITarnwell &T) { return QVariant(T.GetSectionId()); },
             [](ITarnwell &T, const QVariant &V) { T.SetSectionId(V.toInt()); }),
        prop(0x14, "RandomInitialValues", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetRandomInitialValues()); },
             [](ITarnwell &T, const QVariant &V) { T.SetRandomInitialValues(V.toBool()); }),
        prop(0x3f, "AggressiveRecording", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetAggressiveRecording()); },
             [](ITarnwell &T, const QVariant &V) { T.SetAggressiveRecording(V.toBool()); }),
        prop(0x40, "HideGuidedSolution", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetHideGuidedSolution()); },
             [](ITarnwell &T, const QVariant &V) { T.SetHideGuidedSolution(V.toBool()); }),
        prop(0x41, "HideSampleProblem", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetHideSampleProblem()); },
             [](ITarnwell &T, const QVariant &V) { T.SetHideSampleProblem(V.toBool()); }),
        prop(0x42, "HideAskMyInstructor", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetHideAskMyInstructor()); },
             [](ITarnwell &T, const QVariant &V) { T.SetHideAskMyInstructor(V.toBool()); }),
        prop(0x45, "GradeEssay", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetGradeEssay()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGradeEssay(V.toBool()); }),
        prop(0x46, "GradeEssayUrl", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetGradeEssayUrl()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGradeEssayUrl(V.toString()); }),
        prop(0x47, "ExerciseDisplayName", TDispType::BSTR, false, [](ITarnwell &T) { return QVariant(T.GetExerciseDisplayName()); },
             nullptr),
        prop(0x48, "GetPrintQuestionHeaderURL", TDispType::BSTR, true, [](ITarnwell &T) { return QVariant(T.GetGetPrintQuestionHeaderURL()); },
             [](ITarnwell &T, const QVariant &V) { T.SetGetPrintQuestionHeaderURL(V.toString()); }),
        prop(0x49, "useSI", TDispType::BOOL, false, [](ITarnwell &T) { return QVariant(T.GetuseSI()); },
             [](ITarnwell &T, const QVariant &V) { T.SetuseSI(V.toBool()); }),
        method(0x2, "OpenGuidedSolution", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.OpenGuidedSolution(); return QVariant(); }),
        method(0x3, "OpenSampleProblem", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.OpenSampleProblem(); return QVariant(); }),
        method(0x4, "OpenExercise", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.OpenExercise(); return QVariant(); }),
        method(0xe, "LoadProblem", TDispType::Void, {{"url", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { T.LoadProblem(A[0].toString()); return QVariant(); }),
        method(0xf, "GetMediaCount", TDispType::I4, {{"ContentType", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { return QVariant(T.GetMediaCount(A[0].toString())); }),
        method(0x10, "GetMedia", TDispType::BSTR, {{"ContentType", TDispType::BSTR}, {"Index", TDispType::I4}},
               [](ITarnwell &T, const QVariantList &A) { return QVariant(T.GetMedia(A[0].toString(), A[1].toInt())); }),
        method(0x15, "SubmitTest", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.SubmitTest(); return QVariant(); }),
        method(0x17, "GetResultsParam", TDispType::BSTR, {{"ParamName", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { return QVariant(T.GetResultsParam(A[0].toString())); }),
        method(0x18, "ShowVarList", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.ShowVarList(); return QVariant(); }),
        method(0x19, "ForceAnswer", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.ForceAnswer(); return QVariant(); }),
        method(0x1e, "StoreQuestion", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.StoreQuestion(); return QVariant(); }),
        method(0x2d, "CheckProblemComplete", TDispType::BOOL, {},
               [](ITarnwell &T, const QVariantList &A) { return QVariant(T.CheckProblemComplete()); }),
        method(0x36, "PrintFull", TDispType::Void, {{"options", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { T.PrintFull(A[0].toString()); return QVariant(); }),
        method(0x38, "GetMeta", TDispType::BSTR, {{"name", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { return QVariant(T.GetMeta(A[0].toString())); }),
        method(0x39, "PrintProblem", TDispType::Void, {{"options", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { T.PrintProblem(A[0].toString()); return QVariant(); }),
        method(0x3b, "ClearInputs", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.ClearInputs(); return QVariant(); }),
        method(0x3e, "StartOver", TDispType::Void, {},
               [](ITarnwell &T, const QVariantList &A) { T.StartOver(); return QVariant(); }),
        method(0x43, "LoadGuidedSolution", TDispType::Void, {{"url", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { T.LoadGuidedSolution(A[0].toString()); return QVariant(); }),
        method(0x44, "LoadSampleProblem", TDispType::Void, {{"url", TDispType::BSTR}, {"title", TDispType::BSTR}},
               [](ITarnwell &T, const QVariantList &A) { T.LoadSampleProblem(A[0].toString(), A[1].toString()); return QVariant(); })
    };
    // clang-format on
}

// Builds the event table. The strings in braces name an event's arguments in order, so
// OnResultsPosted has "time" first and "result" second. Unlike the method parameters above, they
// carry no type, and nothing in this table converts or counts them.
QList<TDispEvent> buildEvents()
{
    using namespace TarnwellInterface::Event;
    return {
        {OnActivate, QStringLiteral("OnActivate"), {}},
        {OnClick, QStringLiteral("OnClick"), {}},
        {OnCreate, QStringLiteral("OnCreate"), {}},
        {OnDblClick, QStringLiteral("OnDblClick"), {}},
        {OnDestroy, QStringLiteral("OnDestroy"), {}},
        {OnDeactivate, QStringLiteral("OnDeactivate"), {}},
        {OnKeyPress, QStringLiteral("OnKeyPress"), {QStringLiteral("Key")}},
        {OnPaint, QStringLiteral("OnPaint"), {}},
        {OnProblemLoaded, QStringLiteral("OnProblemLoaded"), {}},
        {OnNextExercise, QStringLiteral("OnNextExercise"), {}},
        {OnNextObjective, QStringLiteral("OnNextObjective"), {}},
        {OnResultsPosted, QStringLiteral("OnResultsPosted"), {QStringLiteral("time"), QStringLiteral("result")}},
        {OnReviewTest, QStringLiteral("OnReviewTest"), {}},
        {OnSubmitTest, QStringLiteral("OnSubmitTest"), {}},
        {OnResultsLoaded, QStringLiteral("OnResultsLoaded"), {}},
        {OnPaletteHelp, QStringLiteral("OnPaletteHelp"), {}},
        {OnLearningAide, QStringLiteral("OnLearningAide"), {QStringLiteral("name")}},
        {OnSubmitHomework, QStringLiteral("OnSubmitHomework"), {}},
        {OnGraphHelp, QStringLiteral("OnGraphHelp"), {}},
        {OnEmailGraph, QStringLiteral("OnEmailGraph"), {QStringLiteral("gname")}},
        {OnLinkClicked, QStringLiteral("OnLinkClicked"), {QStringLiteral("linkname"), QStringLiteral("linktext")}},
    };
}

// Reads a decimal int from a text, with blanks around it allowed. No value comes back for an empty
// text, for "4.0" or "12a", or for a number outside int such as "2147483648", so the caller can
// tell a failed read from a real 0.
std::optional<int> parseInt(const QString &Text)
{
    bool ok = false;
    // The explicit base 10 keeps prefixes from changing the meaning: "010" is 10 rather than 8,
    // and "0x1F" is refused.
    const int v = Text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// Returns the one member table, which FindMember points into.
const QList<TDispMember> &TarnwellInterface::Members()
{
    // Built on the first call and const from then on. As the list is never changed, the addresses
    // of its entries stay valid until the program's static objects are destroyed; a table rebuilt
    // or extended at run time would leave callers of FindMember with dangling pointers.
    static const QList<TDispMember> members = buildMembers();
    return members;
}

// Finds a member by its whole name in any case: "visible" and "VISIBLE" both give the entry with
// id 0x1. The name is not trimmed, so a blank in front makes it unknown. Null means there is no
// such member, and callers have to test for it before they pass a reference on to the functions
// below.
const TDispMember *TarnwellInterface::FindMember(const QString &Name)
{
    // The loop variable must stay a reference, since its address is returned; the address of a
    // copy would be dead once the loop ends.
    for (const TDispMember &m : Members())
        if (m.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// The same scan by dispatch id. Ids are signed, and a negative one is an ordinary key here: -514
// finds "Enabled". Properties and methods share one id range, so the caller looks at the entry to
// learn which of the two it got.
const TDispMember *TarnwellInterface::FindMember(int DispId)
{
    for (const TDispMember &m : Members())
        if (m.DispId == DispId)
            return &m;
    return nullptr;
}

// Returns the one event table, kept apart from the members: an id or a name is looked up among
// either members or events, never both at once.
const QList<TDispEvent> &TarnwellInterface::Events()
{
    // Like the member table, built on first use and then constant, which keeps the pointers from
    // both FindEvent functions valid.
    static const QList<TDispEvent> events = buildEvents();
    return events;
}

// Finds the description of an event from the id it is raised with; null for an id that is not in
// the table.
const TDispEvent *TarnwellInterface::FindEvent(int DispId)
{
    for (const TDispEvent &e : Events())
        if (e.DispId == DispId)
            return &e;
    return nullptr;
}

// Finds an event by name under the same rule as members: the whole name, in any case, null when
// unknown.
const TDispEvent *TarnwellInterface::FindEvent(const QString &Name)
{
    for (const TDispEvent &e : Events())
        if (e.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Gives the words that complete "takes ..." in the errors of PutProperty and CallMethod. They
// describe the usual form and not everything Convert lets through: an I4 also takes the text "12",
// and a BSTR also takes true or 7. When Convert changes what it accepts, this wording needs a look
// too.
QString TarnwellInterface::AcceptedValues(TDispType Type)
{
    switch (Type) {
    case TDispType::BOOL: return QStringLiteral("true or false (or a whole number, 0 for false)");
    case TDispType::I4: return QStringLiteral("a whole number");
    case TDispType::BSTR: return QStringLiteral("a text");
    case TDispType::Void: break;
    }
    // Reached for Void, and for a value outside the enumeration. With no default case above, a
    // compiler that warns about unhandled enumerators can point here when a type is added.
    return QStringLiteral("no value");
}

// Converts a value from outside to the type a member declares. An empty optional means refused,
// and no substitute such as 0 or "" is ever given for a value that does not fit. Lists, objects
// and an invalid QVariant match none of the kinds tested below, so they are refused for BSTR, BOOL
// and I4. For example, 3.0 becomes 3 as I4, "3" as BSTR and true as BOOL, while 2.5 is refused for
// all three.
std::optional<QVariant> TarnwellInterface::Convert(const QVariant &Value, TDispType Type)
{
    // The kind is taken from the type the variant holds, not from what QVariant could convert it
    // to; its own conversions are far more lenient and would, for instance, round 2.5 to an int.
    const int id = Value.typeId();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray;
    const bool isBool = id == QMetaType::Bool;
    const bool isInt = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
                       || id == QMetaType::ULongLong;
    // A double that holds a whole number (JSON numbers arrive as doubles).
    // It is compared with the int range before any conversion: a script may
    // send 1e300, which no integer type holds.
    const double d = id == QMetaType::Double ? Value.toDouble() : 0;
    // The finite test is needed for infinity, which equals its own truncation and would otherwise
    // count as whole.
    const bool isWholeDouble = id == QMetaType::Double && std::isfinite(d) && std::trunc(d) == d;
    // Tries the value as an int for all three cases below. A bool deliberately gives nothing here:
    // BSTR and BOOL deal with it before they call this, and for I4 it means that true is refused
    // instead of becoming 1.
    auto asInt = [&]() -> std::optional<int> {
        if (isWholeDouble) {
            // Both int limits are exact as doubles, so the comparison is exact as well:
            // 2147483647.0 passes and 2147483648.0 is refused. It has to come before the cast,
            // because casting a double outside the range to int is undefined behaviour.
            if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                return std::nullopt;
            return int(d);
        }
        if (isInt) {
            const qint64 v = Value.toLongLong();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return int(v);
        }
        if (isText)
            return parseInt(Value.toString());
        return std::nullopt;
    };
    switch (Type) {
    case TDispType::BSTR:
        // Text is passed on as it is, neither trimmed nor parsed, so "007" stays "007".
        if (isText)
            return QVariant(Value.toString());
        if (isBool)
            return QVariant(Value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        // Numbers reach a text only by way of int. That writes the JSON number 3.0 as "3", and it
        // also means that 2.5 or 5000000000 is refused for a text member rather than written out.
        if (const auto v = asInt())
            return QVariant(QString::number(*v));
        return std::nullopt;
    case TDispType::BOOL:
        if (isBool)
            return QVariant(Value.toBool());
        // Only the two words are settled here. Any other text falls through to the number test,
        // where "0" gives false, "-1" gives true and "yes" is refused.
        if (isText) {
            const QString t = Value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        if (const auto v = asInt())
            return QVariant(*v != 0);
        return std::nullopt;
    case TDispType::I4:
        if (const auto v = asInt())
            return QVariant(*v);
        return std::nullopt;
    // Void accepts whatever it is given and returns an optional that does hold a value, an invalid
    // QVariant. That differs from the empty optional of a refusal.
    case TDispType::Void: return QVariant();
    }
    return std::nullopt;
}

// Reads a property through its stored getter. The result is handed back as the getter wrapped it,
// without passing through Convert. A method has no getter and ends in the error.
QVariant TarnwellInterface::GetProperty(ITarnwell &Target, const TDispMember &Member)
{
    if (!Member.Get)
        throw ConvertError(QStringLiteral("%1 cannot be read").arg(Member.Name));
    return Member.Get(Target);
}

// Sets a property in a fixed order: writable, convertible, then set. Writing to "Version" thus
// reports that it cannot be set, whatever the value, and a refused value leaves the target
// untouched.
void TarnwellInterface::PutProperty(ITarnwell &Target, const TDispMember &Member, const QVariant &Value)
{
    if (!Member.Put)
        throw ConvertError(QStringLiteral("%1 cannot be set").arg(Member.Name));
    const auto v = Convert(Value, Member.Type);
    // Setting WarningLimit to 2.5 gives: WarningLimit takes a whole number, not "2.5". The three
    // texts go into a single arg call on purpose: chained calls would also replace a "%2" or "%3"
    // that happened to be part of an inserted text, and the value here comes from the caller.
    if (!v)
        throw ConvertError(QStringLiteral("%1 takes %2, not \"%3\"")
                               .arg(Member.Name, AcceptedValues(Member.Type), Value.toString()));
    Member.Put(Target, *v);
}

// Calls a method with arguments converted to its declared types. For GetMedia, the arguments
// "video" and "2" become the text "video" and the int 2 before the target sees them. The result is
// what the stored function returns, an invalid QVariant for a Void method.
QVariant TarnwellInterface::CallMethod(ITarnwell &Target, const TDispMember &Member, const QVariantList &Args)
{
    if (!Member.Call)
        throw ConvertError(QStringLiteral("%1 is not a method").arg(Member.Name));
    // The count must match exactly, as parameters have no defaults. This test also guards the
    // index into Params below and the indexes used inside the stored functions, so it has to stay
    // ahead of both.
    if (Args.size() != Member.Params.size())
        throw ConvertError(QStringLiteral("%1 takes %2 argument(s), not %3")
                               .arg(Member.Name)
                               .arg(Member.Params.size())
                               .arg(Args.size()));
    // All arguments are converted into a new list before the call. If the second is refused, the
    // method has not run at all, and the caller's own list keeps its original values.
    QVariantList converted;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const TDispParam &p = Member.Params.at(i);
        const auto v = Convert(Args.at(i), p.Type);
        // The error names the parameter as well as the method, so a bad second argument of
        // GetMedia is reported as "argument Index of GetMedia".
        if (!v)
            throw ConvertError(QStringLiteral("argument %1 of %2 takes %3, not \"%4\"")
                                   .arg(QLatin1String(p.Name), Member.Name, AcceptedValues(p.Type),
                                        Args.at(i).toString()));
        converted.append(*v);
    }
    return Member.Call(Target, converted);
}

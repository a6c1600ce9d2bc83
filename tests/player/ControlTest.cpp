// The control through its interface table, as the page and the script
// channel reach it: every member by name and DISPID with its type and
// default, the members that refuse or switch something, the events a sink
// receives, and the page reader that sets the properties.
#include "engine/EngineTestSupport.h"
#include "engine/RunTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "platform/RichWidgetControl.h"
#include "platform/RichView.h"
#include "platform/RichPictureItem.h"
#include "platform/RichDocument.h"
#include "platform/RichControlItem.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynFrame.h"
#include "engine/ZynErrLabel.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphframe/frmGraphPalette.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFillInControl.h"
#include "platform/ManualClock.h"
#include "player/PlayerPage.h"
#include "player/TarnwellX.h"
#include "player/ZynProblemPanel.h"
#include "support/TestServer.h"
#include "player/TestZip.h"
#include "utils/Error.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

namespace {

using TarnwellInterface::FindMember;

// Each event becomes one string, the event's name and then its arguments joined by spaces, so
// tests can compare a whole sequence with a plain list, such as "OnLinkClicked glossary
// Elasticity".
class RecordingSink : public ITarnwellEvents {
public:
    // The event is recorded before KeyReply is asked, so the record holds the key as the control
    // sent it. When '2' is replaced by 0x35, the entry still reads "OnKeyPress 50".
    void Invoke(int DispId, QVariantList &Args) override
    {
        // An id that FindEvent does not know is recorded as its decimal number, so an unexpected
        // event shows up in a failed comparison and is not lost.
        const TDispEvent *e = TarnwellInterface::FindEvent(DispId);
        QStringList parts{e ? e->Name : QString::number(DispId)};
        for (const QVariant &a : Args)
            parts.append(a.toString());
        events.append(parts.join(QLatin1Char(' ')));
        // Args is the caller's own list, so writing Args[0] is how the replacement key travels
        // back. An empty KeyReply tests false and leaves the key as it was.
        if (DispId == TarnwellInterface::Event::OnKeyPress && KeyReply)
            Args[0] = KeyReply(Args[0].toInt());
    }
    // Grows in the order of arrival. Tests clear it to leave out events they are not about.
    QStringList events;
    // Maps the key sent to the key wanted; a result of 0 drops the key.
    std::function<int(int)> KeyReply;
};

// The control as a page holds it: a child of the page's window.
struct Hosted {
    // The control is made a child of the page, and its messages go to the recording prompt, so a
    // test can read refusals from prompt.texts without a dialog waiting for an answer. The sink is
    // not attached here: a test that wants events calls Advise itself, at the moment that suits
    // it.
    Hosted()
    {
        control = new TTarnwellX(&page);
        control->SetPrompt(&prompt);
    }
    // The control goes first, while the page, the prompt and the sink still exist. Deleting it by
    // hand also takes it off the page's list of children, so the page does not delete it a second
    // time.
    ~Hosted()
    {
        // Does nothing when a test has deleted the control itself and set the pointer to null.
        delete control;
        // No event loop runs between tests, so objects released with deleteLater would live on
        // into the next one. This frees them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The name has to be a member of the interface, because the result of FindMember is
    // dereferenced at once. The case of the letters does not matter.
    QVariant get(const char *name) { return TarnwellInterface::GetProperty(*control, *FindMember(QLatin1String(name))); }
    void put(const char *name, const QVariant &v)
    {
        TarnwellInterface::PutProperty(*control, *FindMember(QLatin1String(name)), v);
    }
    // A method without parameters is called with the empty default list. Too few arguments for a
    // method end in a ConvertError.
    QVariant call(const char *name, const QVariantList &args = {})
    {
        return TarnwellInterface::CallMethod(*control, *FindMember(QLatin1String(name)), args);
    }
    // Plays a local document as the command line would.
    void play(const QString &file)
    {
        // The order counts: the address is allowed first, because InitPlayer does not load a local
        // Source that nobody allowed. LocalFilesOnlyFromThePageTheCommandLineOrLoadProblem shows
        // that refusal.
        const QString url = QUrl::fromLocalFile(file).toString();
        control->AllowLocalURL(url);
        control->SetSource(url);
        control->InitPlayer();
        // A failed ASSERT returns from this helper only, and the calling test runs on. It also
        // needs a function returning void, so play cannot hand back the problem.
        ASSERT_NE(control->Problem(), nullptr) << control->Panel()->LoadErrorText().toStdString();
    }

    // Plays a local document in a shown page the size of the player's
    // window.
    void show(const QString &file)
    {
        // The page has no layout of its own, so the control is sized by hand. Both are sized and
        // shown before the document loads.
        page.resize(1024, 768);
        control->setGeometry(0, 0, 1024, 768);
        page.show();
        play(file);
    }

    // The first answer field's editor on the page.
    TZynEqEditorField *editor()
    {
        // Goes through the object manager in its order and stops at the first match. The
        // dynamic_cast gives null for another type and for an entry without a control alike, so
        // both are passed over. Without an answer field the result is null, which callers assert
        // against.
        TZynProblem &p = *control->Problem();
        for (int i = 0; i < p.ObjectManager->GetControlInfoCount(); ++i)
            if (auto *e = dynamic_cast<TZynEqEditorField *>(p.ObjectManager->GetControlInfo(i)->Control.data()))
                return e;
        return nullptr;
    }

    // Deleting a control that is still advised sends OnDestroy to the sink, so the sink has to
    // outlive the control. The destructor sees to that by deleting the control in its body, before
    // the members go.
    RecordingSink sink;
    RecordingPrompt prompt;
    QWidget page;
    // Owned by the page as its child and deleted by the destructor above. A test that deletes it
    // earlier must set this to null, or it would be deleted twice.
    TTarnwellX *control;
};

// What one property is expected to look like: its name and DISPID, which must lead to the same
// member, its type, and the value read from an untouched control.
struct Row {
    const char *Name;
    int DispId;
    TDispType Type;
    QVariant Default;
};

} // namespace

// The table is held against the interface from both sides. The count catches a property that has
// no row, and the loop catches a row whose name, DISPID, type or default differs.
TEST(Control, EveryPropertyByNameAndDispIdWithItsTypeAndDefault)
{
    // Gives the string rows a QVariant that holds an empty string. A bare QVariant() would hold no
    // value and no type.
    const QString none;
    // The DISPID of Enabled is too large for an int literal, so it is unsigned and needs the cast:
    // 0xfffffdfe is 2^32 - 514, which becomes -514. Without the cast the braces would refuse it as
    // a narrowing conversion. Numeric defaults are not alike: ExerciseId, CurQuestion and
    // SectionId start at -1, the other numbers at 0.
    const QList<Row> rows = {
        {"Visible", 0x1, TDispType::BOOL, true},
        {"Active", 0x9, TDispType::BOOL, false},
        {"Enabled", int(0xfffffdfe), TDispType::BOOL, true},
        {"Source", 0x12, TDispType::BSTR, none},
        {"CanOpenSampleProblem", 0x5, TDispType::BOOL, false},
        {"CanOpenGuidedSolution", 0x6, TDispType::BOOL, false},
        {"SubmitURL", 0x7, TDispType::BSTR, none},
        {"ShowSubmitResult", 0x8, TDispType::BOOL, false},
        {"ServerParams", 0xa, TDispType::BSTR, none},
        {"ProblemType", 0xb, TDispType::BSTR, none},
        {"EnableNextExercise", 0xc, TDispType::BOOL, false},
        {"EnableNextObjective", 0xd, TDispType::BOOL, false},
        {"GetResultsURL", 0x16, TDispType::BSTR, none},
        {"WarningLimit", 0x1b, TDispType::I4, 0},
        {"TimeSpent", 0x1c, TDispType::I4, 0},
        {"AllowReview", 0x1a, TDispType::BOOL, false},
        {"PreviewTestItem", 0x1d, TDispType::BOOL, false},
        {"MoreButtons", 0x1f, TDispType::BSTR, none},
        {"EnableDiag", 0x20, TDispType::BOOL, false},
        {"Version", 0x21, TDispType::BSTR, QStringLiteral(TARNWELL_VERSION)},
        {"ProblemState", 0x22, TDispType::BSTR, none},
        {"NotCompleted", 0x23, TDispType::BOOL, false},
        {"BannerTitle", 0x24, TDispType::BSTR, none},
        {"GetNavigationListURL", 0x25, TDispType::BSTR, none},
        {"GetExerciseURL", 0x26, TDispType::BSTR, none},
        {"ExerciseId", 0x27, TDispType::I4, -1},
        {"ShowVideo", 0x28, TDispType::BOOL, true},
        {"ShowTextBook", 0x29, TDispType::BOOL, true},
        {"ShowAnimation", 0x2a, TDispType::BOOL, true},
        {"ShowAskInstructor", 0x2b, TDispType::BOOL, true},
        {"ShowPrint", 0x2c, TDispType::BOOL, true},
        {"ShowGrapher", 0x2e, TDispType::BOOL, true},
        {"ShowFastTrack", 0x2f, TDispType::BOOL, false},
        {"ShowTime", 0x30, TDispType::BOOL, false},
        {"TimeLimit", 0x31, TDispType::I4, 0},
        {"StandAloneGrapher", 0x32, TDispType::BOOL, false},
        {"Cookies", 0x33, TDispType::BSTR, none},
        {"EmailGraphURL", 0x34, TDispType::BSTR, none},
        {"PrintHeader", 0x35, TDispType::BSTR, none},
        {"ReviewMode", 0x37, TDispType::BOOL, false},
        {"HoldStep", 0x3a, TDispType::BOOL, false},
        {"ReviewData", 0x3c, TDispType::BSTR, none},
        {"UsePlainText", 0x3d, TDispType::BOOL, false},
        {"CurQuestion", 0x11, TDispType::I4, -1},
        {"SectionId", 0x13, TDispType::I4, -1},
        {"RandomInitialValues", 0x14, TDispType::BOOL, true},
        {"AggressiveRecording", 0x3f, TDispType::BOOL, false},
        {"HideGuidedSolution", 0x40, TDispType::BOOL, false},
        {"HideSampleProblem", 0x41, TDispType::BOOL, false},
        {"HideAskMyInstructor", 0x42, TDispType::BOOL, false},
        {"GradeEssay", 0x45, TDispType::BOOL, false},
        {"GradeEssayUrl", 0x46, TDispType::BSTR, none},
        {"ExerciseDisplayName", 0x47, TDispType::BSTR, none},
        {"GetPrintQuestionHeaderURL", 0x48, TDispType::BSTR, none},
        {"useSI", 0x49, TDispType::BOOL, false},
    };
    Hosted h;
    int properties = 0;
    // The comparison gives true or false and so adds 1 or 0; methods in the same member list are
    // left out.
    for (const TDispMember &m : TarnwellInterface::Members())
        properties += m.Kind == TDispKind::Property;
    EXPECT_EQ(properties, rows.size()) << "every property has a row";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        // The name is looked up in capitals, "SOURCE" for "Source", to prove that the lookup
        // ignores case as script and page authors expect.
        const TDispMember *byName = FindMember(QString::fromLatin1(r.Name).toUpper());
        ASSERT_NE(byName, nullptr);
        // Compares pointers: the name and the DISPID must lead to the very same table entry, not
        // to two that look alike.
        EXPECT_EQ(byName, FindMember(r.DispId));
        EXPECT_EQ(byName->Kind, TDispKind::Property);
        EXPECT_EQ(byName->Type, r.Type);
        // Nothing has been put on this control and no problem is loaded, so what comes back is the
        // default.
        EXPECT_EQ(TarnwellInterface::GetProperty(*h.control, *byName), r.Default);
    }
}

// Methods are found by DISPID, and the name is compared afterwards with its exact case. The calls
// themselves are left to the other tests; here only the declared result type and the number of
// parameters count.
TEST(Control, EveryMethodByNameAndDispIdWithItsArguments)
{
    // Void stands for a method that returns nothing to the script; Args is the number of
    // parameters the interface declares.
    struct M {
        const char *Name;
        int DispId;
        TDispType Result;
        int Args;
    };
    const M methods[] = {
        {"OpenGuidedSolution", 0x2, TDispType::Void, 0}, {"OpenSampleProblem", 0x3, TDispType::Void, 0},
        {"OpenExercise", 0x4, TDispType::Void, 0},       {"LoadProblem", 0xe, TDispType::Void, 1},
        {"GetMediaCount", 0xf, TDispType::I4, 1},        {"GetMedia", 0x10, TDispType::BSTR, 2},
        {"SubmitTest", 0x15, TDispType::Void, 0},        {"GetResultsParam", 0x17, TDispType::BSTR, 1},
        {"ShowVarList", 0x18, TDispType::Void, 0},       {"ForceAnswer", 0x19, TDispType::Void, 0},
        {"StoreQuestion", 0x1e, TDispType::Void, 0},     {"CheckProblemComplete", 0x2d, TDispType::BOOL, 0},
        {"PrintFull", 0x36, TDispType::Void, 1},         {"GetMeta", 0x38, TDispType::BSTR, 1},
        {"PrintProblem", 0x39, TDispType::Void, 1},      {"ClearInputs", 0x3b, TDispType::Void, 0},
        {"StartOver", 0x3e, TDispType::Void, 0},         {"LoadGuidedSolution", 0x43, TDispType::Void, 1},
        {"LoadSampleProblem", 0x44, TDispType::Void, 2},
    };
    for (const M &m : methods) {
        SCOPED_TRACE(m.Name);
        const TDispMember *member = FindMember(m.DispId);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->Name, QLatin1String(m.Name));
        EXPECT_EQ(member->Kind, TDispKind::Method);
        EXPECT_EQ(member->Type, m.Result);
        EXPECT_EQ(member->Params.size(), m.Args);
    }
}

// A page may call the control before anything has loaded. Getters then answer with empty values,
// methods return quietly, and properties that the control itself stores still work.
TEST(Control, WithoutAProblemGettersAreEmptyAndPutsChangeNothingTheyCannot)
{
    Hosted h;
    // The expected value is an empty string, so a script gets text even when there is no problem
    // to ask.
    EXPECT_EQ(h.call("GetMeta", {"title"}), QString());
    EXPECT_EQ(h.call("GetResultsParam", {"anything"}), QString());
    // HoldStep lives in the problem, not in the control, so there is nowhere to keep the value
    // yet. SwitchesThatReachThePanelAndTheProblem puts it again with a problem loaded, and there
    // it sticks.
    h.put("HoldStep", true);
    EXPECT_EQ(h.get("HoldStep"), false) << "a put without a problem does nothing";
    // These two calls check only that nothing is thrown; an exception would fail the test.
    h.call("ClearInputs");
    h.call("StartOver");
    EXPECT_EQ(h.call("GetMediaCount", {"video"}), 0);
    // An empty list gives an empty string at index 0. Once the type has entries, an index beyond
    // them throws a TarnwellError instead, as the switches test shows.
    EXPECT_EQ(h.call("GetMedia", {"video", 0}), QString()) << "a type without entries";
    // Stored values come back as they were put.
    h.put("Cookies", "a=1; b=2");
    // A put converts to the declared type before storing, so the text "600" is read back as the
    // number 600.
    h.put("TimeLimit", "600");
    // Truth words are read without regard to case.
    h.put("ShowVideo", "FALSE");
    // A number other than zero counts as true, so 5 comes back as true and not as 5.
    h.put("ShowTime", 5);
    EXPECT_EQ(h.get("Cookies"), QStringLiteral("a=1; b=2"));
    EXPECT_EQ(h.get("TimeLimit"), 600);
    EXPECT_EQ(h.get("ShowVideo"), false);
    EXPECT_EQ(h.get("ShowTime"), true);
    // Text that is no number is refused with an exception and does not turn into 0.
    EXPECT_THROW(h.put("TimeLimit", "ten"), ConvertError);
    // Writing to a read-only property raises the same exception type as a bad value, so a caller
    // needs one handler for both.
    EXPECT_THROW(h.put("Version", "2"), ConvertError) << "a read-only property";
    // GetMedia declares two parameters and gets one.
    EXPECT_THROW(h.call("GetMedia", {"video"}), ConvertError) << "a missing argument";
}

// Convert answers with an empty optional when an int cannot hold the number exactly. The range has
// to be settled before any cast, since C++ leaves the conversion of a double outside the int range
// undefined.
TEST(Control, ScriptNumbersBecomeIntsOnlyWhenAnIntHoldsThem)
{
    using TarnwellInterface::Convert;
    const double inf = std::numeric_limits<double>::infinity();
    // An empty expected value means the number is refused. Both ends of the int range are accepted
    // and their next neighbours are not: 2147483647 passes, 2147483648 fails. A fraction such as
    // 2.5 is refused, not rounded, and so are NaN and the infinities.
    const struct {
        double value;
        std::optional<int> expected;
    } cases[] = {
        {3, 3},           {-2147483648.0, std::numeric_limits<int>::min()},
        {2147483647.0, std::numeric_limits<int>::max()},
        {2147483648.0, {}}, {-2147483649.0, {}}, {8.88888e110, {}}, {-1e300, {}},
        {inf, {}},        {-inf, {}}, {std::nan(""), {}}, {2.5, {}},
    };
    for (const auto &c : cases) {
        const std::optional<QVariant> v = Convert(QVariant(c.value), TDispType::I4);
        // An ASSERT, because the lines below dereference both optionals. Once they agree on having
        // a value, checking v alone is enough.
        ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.value;
        if (v)
            EXPECT_EQ(v->toInt(), *c.expected) << c.value;
    }
}

// Follows properties from the interface to where they take effect. The first half needs only the
// panel; the second half needs a loaded problem, because those values land in the problem's own
// fields.
TEST(Control, SwitchesThatReachThePanelAndTheProblem)
{
    Hosted h;
    TZynProblemPanelBase &panel = *h.control->Panel();
    // A non-empty SubmitURL turns recording on in the panel's options, and an empty one turns it
    // off again, so the property works as a switch as well as an address.
    h.put("SubmitURL", "http://127.0.0.1:1/post");
    EXPECT_TRUE(panel.Options().Recording);
    h.put("SubmitURL", "");
    EXPECT_FALSE(panel.Options().Recording);
    h.put("MoreButtons", "sqrt,pi");
    EXPECT_EQ(h.get("MoreButtons"), QStringLiteral("sqrt,pi"));
    // The menu items belong to the concrete panel class. The cast is dereferenced at once, so the
    // control's panel has to be a TZynProblemPanel.
    auto &form = *qobject_cast<TZynProblemPanel *>(&panel);
    // The page is never shown in this test, so the visibility read here is the items' own setting
    // and does not depend on an open menu or window.
    EXPECT_FALSE(form.mniPopupPrefs->isVisible() || form.mniShowVariables->isVisible() || form.mniSeparator->isVisible());
    h.put("EnableDiag", true);
    EXPECT_TRUE(panel.EnableDiag());
    EXPECT_TRUE(form.mniPopupPrefs->isVisible() && form.mniShowVariables->isVisible() && form.mniSeparator->isVisible())
        << "diagnostics: the popup menu shows Preferences, Show Variables and a separator";

    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    // The reference is good as long as this problem stays loaded; nothing below loads another.
    TZynProblem &p = *h.control->Problem();
    h.put("PreviewTestItem", true);
    EXPECT_TRUE(panel.PreviewTestItem());
    EXPECT_TRUE(p.Preview);
    // Set by hand so that the next put has something to clear. Otherwise the check that it is
    // false would prove nothing.
    p.SICommaDecimal = true;
    h.put("useSI", true);
    EXPECT_TRUE(p.SICommaFormatting);
    EXPECT_FALSE(p.SICommaDecimal) << "SI formatting clears the alternative decimal";
    EXPECT_EQ(h.get("ProblemType"), QStringLiteral("exercise"));
    EXPECT_EQ(h.get("ProblemState"), QStringLiteral("waitinginput"));
    EXPECT_EQ(h.get("NotCompleted"), true);
    // The same put that did nothing without a problem now reaches the problem's field.
    h.put("HoldStep", true);
    EXPECT_TRUE(p.HoldStep);
    EXPECT_TRUE(h.get("ReviewData").toString().contains(QLatin1String("kivxreviewdata")));
    // The arguments are the media type, the server, the title and the address.
    h.control->Panel()->AddMedia(QStringLiteral("video"), QStringLiteral("srv"), QStringLiteral("Intro"),
                                 QStringLiteral("http://127.0.0.1:1/intro"));
    EXPECT_EQ(h.call("GetMediaCount", {"video"}), 1);
    // GetMedia joins the server and the address with "@". The title "Intro" is not part of the
    // answer.
    EXPECT_EQ(h.call("GetMedia", {"video", 0}), QStringLiteral("srv@http://127.0.0.1:1/intro"));
    // With one entry the only valid index is 0.
    EXPECT_THROW(h.call("GetMedia", {"video", 1}), TarnwellError) << "outside the list";
}

// A SubmitURL means the work is handed in, so showing or forcing answers is refused. The refusal
// is a message through the prompt, not an exception, and the calls return normally to the script.
TEST(Control, ForceAnswerAndShowVarListAreRefusedWithASubmitURL)
{
    Hosted h;
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    // Put after the problem was loaded: the URL is looked at when a method is called, not just at
    // load time.
    h.put("SubmitURL", "http://127.0.0.1:1/post");
    h.call("ForceAnswer");
    h.call("ShowVarList");
    // The texts come in the order of the two calls, and each call gives exactly one message.
    EXPECT_EQ(h.prompt.texts, (QStringList{QStringLiteral("Answers can only be forced during preview."),
                                           QStringLiteral("Answers can only be displayed during preview.")}));
    EXPECT_EQ(h.prompt.kinds, (QList<PromptKind>{PromptKind::Error, PromptKind::Error}));
    EXPECT_EQ(h.get("ProblemState"), QStringLiteral("waitinginput")) << "nothing was forced";
    // In preview the answers are filled in.
    h.put("SubmitURL", "");
    // The only change is the emptied URL, so the refusal depends on that alone. The test asks that
    // the state leaves "waitinginput" but does not fix which state follows.
    h.call("ForceAnswer");
    EXPECT_NE(h.get("ProblemState"), QStringLiteral("waitinginput"));
}

// Constructing the form and connecting its panel are two steps. The constructor alone gets by
// without a panel; Construct is the step that refuses.
TEST(Control, ConnectPanelWithoutAPanelIsRefused)
{
    TPlayerActiveForm bare;
    try {
        bare.Construct();
        // FAIL records the failure and returns from the test. By default it throws nothing, so the
        // handler below cannot swallow it.
        FAIL() << "no panel, no control";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problem panel has not been created properly."));
    }
}

// Covers methods that make sense for a test or an assignment when a single problem is loaded.
// SubmitTest throws, while PrintFull shows a message and returns.
TEST(Control, RowsThatNeedLaterPartsSayTheyCannot)
{
    Hosted h;
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    // A single problem is no test to hand in; untouched, it may be left.
    EXPECT_THROW(h.call("SubmitTest"), TarnwellError);
    // In the switches test NotCompleted reads true for this document while it still waits for
    // input, so the two members are not simply each other's opposite.
    EXPECT_EQ(h.call("CheckProblemComplete"), QVariant(true));
    // Nor an assignment to print.
    h.call("PrintFull", {""});
    // Only the last message is compared, so earlier ones would not disturb the check.
    EXPECT_EQ(h.prompt.texts.last(), QStringLiteral("This assignment does not have any items to print."));
}

// Pages may attach their sink after the problem has loaded. The control then delivers
// OnProblemLoaded on Advise, once, so a late listener does not wait for an event that has passed.
TEST(ControlEvents, NoneWithoutASinkAndOneProblemLoadedForALateSink)
{
    Hosted h;
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    RecordingSink &sink = h.sink;
    h.control->Advise(&sink);
    EXPECT_EQ(sink.events, QStringList{QStringLiteral("OnProblemLoaded")});
    // Passing null detaches the sink. The palette help call that follows would give OnPaletteHelp
    // to an attached sink, as the next test shows.
    h.control->Advise(nullptr);
    h.control->Panel()->DoPaletteHelp();
    EXPECT_EQ(sink.events.size(), 1) << "nothing after the sink left";
}

// Calls the panel's own handlers and checks which events reach the page, with their arguments and
// in order.
TEST(ControlEvents, PanelRequestsBecomeEvents)
{
    Hosted h;
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    RecordingSink &sink = h.sink;
    h.control->Advise(&sink);
    // Drops the OnProblemLoaded that Advise has just delivered, so the list below holds only what
    // the panel calls cause.
    sink.events.clear();
    auto &panel = *qobject_cast<TZynProblemPanel *>(h.control->Panel());
    panel.DoPaletteHelp();
    panel.DoLinkClicked(QStringLiteral("glossary"), QStringLiteral("Elasticity"));
    panel.LearningAidClick(QStringLiteral("video"), Qt::NoModifier);
    // The Control key changes the argument: the aid "print" reaches the page as "printpreview",
    // while "video" without a modifier is passed on unchanged.
    panel.LearningAidClick(QStringLiteral("print"), Qt::ControlModifier);
    panel.DoNextExercise();
    EXPECT_EQ(sink.events,
              (QStringList{QStringLiteral("OnPaletteHelp"), QStringLiteral("OnLinkClicked glossary Elasticity"),
                           QStringLiteral("OnLearningAide video"), QStringLiteral("OnLearningAide printpreview"),
                           QStringLiteral("OnNextExercise")}));
    // Three events are declared and never fired.
    for (const QString &e : sink.events)
        for (const char *never : {"OnPaint", "OnResultsLoaded", "OnNextObjective"})
            EXPECT_NE(e, QLatin1String(never));
}

// Mouse events on the control's own window reach the sink, and so does its destruction.
TEST(ControlEvents, FormEventsComeFromTheControlsOwnWindow)
{
    Hosted h;
    RecordingSink &sink = h.sink;
    h.control->Advise(&sink);
    h.page.resize(400, 300);
    h.page.show();
    QTest::mouseClick(h.control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(h.control, Qt::LeftButton, {}, QPoint(5, 5));
    // Asks whether the events are present, not for the exact list, because a double click brings
    // presses and releases of its own and the number of clicks is not the point.
    EXPECT_TRUE(sink.events.contains(QStringLiteral("OnClick")));
    EXPECT_TRUE(sink.events.contains(QStringLiteral("OnDblClick")));
    // Cleared so that OnDestroy must be the only thing the deletion reports.
    sink.events.clear();
    // The sink is still attached, so the event has to go out during destruction. The pointer is
    // then set to null, because the destructor of Hosted deletes it again.
    delete h.control;
    h.control = nullptr;
    EXPECT_EQ(sink.events, QStringList{QStringLiteral("OnDestroy")});
}

// The sink sees a typed key before the field does and may change it. The test types into a real
// answer field, so it covers the way from the widget to the sink and back.
TEST(ControlEvents, OnKeyPressReplacesTheKeyWithTheWhole16BitValue)
{
    Hosted h;
    h.page.resize(1024, 768);
    h.page.show();
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    TZynEqEditorField *editor = h.editor();
    ASSERT_NE(editor, nullptr);
    RecordingSink &sink = h.sink;
    h.control->Advise(&sink);
    sink.events.clear();
    // "2" becomes "5" (a value above 255 would lose its high byte if only
    // the low byte were taken: 0x135 is "5" plus 0x100).
    sink.KeyReply = [](int key) { return key == '2' ? 0x35 : key == '3' ? 0 : key; };
    // By the reply, '1' stays, '2' becomes 0x35, which is "5", and '3' becomes 0 and is dropped.
    // The field ends up with "15".
    QTest::keyClicks(editor, QStringLiteral("123"));
    // All three keys are reported with their original codes, also the one that is dropped
    // afterwards.
    EXPECT_EQ(sink.events, (QStringList{QStringLiteral("OnKeyPress 49"), QStringLiteral("OnKeyPress 50"),
                                        QStringLiteral("OnKeyPress 51")}));
    EXPECT_EQ(editor->GetText(), QStringLiteral("15")) << "2 replaced, 3 dropped";
    // The low byte of 0x3A9 is 0xA9, a different character, so a cut to eight bits would change
    // the text.
    sink.KeyReply = [](int) { return 0x3A9; };
    QTest::keyClicks(editor, QStringLiteral("x"));
    // Only the start of the text is fixed here. The next check rules out that the typed "x" went
    // through unchanged.
    EXPECT_TRUE(editor->GetText().startsWith(QStringLiteral("15"))) << editor->GetText().toStdString();
    EXPECT_NE(editor->GetText(), QStringLiteral("15x")) << "the key became U+03A9, not its low byte";
}

// --- The page reader ---------------------------------------------------------

TEST(PlayerPage, ReadsTheObjectsParamsAsABrowserWould)
{
    // The page mixes what should be read with what should be passed over. Passed over are a param
    // outside any object, one without a name, one in a nested object and one in a second object.
    // Tags and attributes come in mixed case, as old pages write them.
    const QByteArray html = R"(<!DOCTYPE html><html><head><title>t</title></head><body>
        <p>Before <param name="Source" value="not-this-one.xml"></p>
        <OBJECT id="player" classid="clsid:0">
          <PARAM NAME="source" VALUE="problems/a&amp;b.xml">
          <param name="ShowVideo" value="False">
          <param name="TimeLimit" value=" 90 ">
          <param name="BannerTitle" value="Caf&eacute; &lt;1&gt;">
          <param value="no name">
          <object><param name="Cookies" value="inner"></object>
        </OBJECT>
        <object><param name="Cookies" value="second object"></object>
        </body></html>)";
    const TPlayerPage page = ReadPlayerPage(html);
    // An ASSERT, because without an object the list of params below would mean nothing.
    ASSERT_TRUE(page.HasObject);
    QStringList got;
    for (const TPageParam &p : page.Params)
        got << p.Name + QLatin1Char('=') + p.Value;
    // Four params remain, in page order. Names keep their spelling and values their outer spaces,
    // " 90 " for example, while entities are decoded: "a&amp;b" becomes "a&b", and "&lt;1&gt;"
    // becomes "<1>".
    EXPECT_EQ(got, (QStringList{QStringLiteral("source=problems/a&b.xml"), QStringLiteral("ShowVideo=False"),
                                QStringLiteral("TimeLimit= 90 "), QStringLiteral("BannerTitle=Caf\u00e9 <1>")}));
    // Text without markup and an empty page are answered the same way, by the flag and without an
    // error.
    EXPECT_FALSE(ReadPlayerPage("no html at all").HasObject);
    EXPECT_FALSE(ReadPlayerPage(QByteArray()).HasObject);
}

// All cases go to one control in a single call, so a bad param must not stop those after it: the
// refused ShowVideo stands before TimeLimit, which still has to arrive.
TEST(PlayerPage, ConvertsByTypeResolvesAddressesAndReportsBadValues)
{
    // Name is the spelling on the page, Property the member to read back. Property is null where
    // there is nothing to read, and Problem says whether a complaint is expected.
    struct Case {
        const char *Name;
        const char *Value;
        const char *Property;
        QVariant Expected;
        bool Problem;
    };
    // Relative addresses are resolved against the page, not the site: "../results?x=1" leaves
    // /course/unit/ and gives /course/results?x=1, while "/post" replaces the whole path.
    const QUrl pageUrl(QStringLiteral("http://127.0.0.1:8/course/unit/page.html"));
    // ServerParams looks like a path but is no address property, so it stays as written. Where a
    // value is refused, the expected value is the default: "yes" leaves ShowVideo true, "1.5"
    // leaves WarningLimit 0, and an empty SectionId stays -1.
    const QList<Case> cases = {
        {"SOURCE", "ex/one.zip", "Source", QStringLiteral("http://127.0.0.1:8/course/unit/ex/one.zip"), false},
        {"GetResultsURL", "../results?x=1", "GetResultsURL", QStringLiteral("http://127.0.0.1:8/course/results?x=1"),
         false},
        {"SubmitURL", "/post", "SubmitURL", QStringLiteral("http://127.0.0.1:8/post"), false},
        {"ServerParams", "../not/an/address", "ServerParams", QStringLiteral("../not/an/address"), false},
        {"ShowPrint", "FALSE", "ShowPrint", false, false},
        {"ShowTime", "TrUe", "ShowTime", true, false},
        {"ShowFastTrack", "-1", "ShowFastTrack", true, false},
        {"ShowGrapher", "0", "ShowGrapher", false, false},
        {"ShowVideo", "yes", "ShowVideo", true, true},
        {"TimeLimit", "120", "TimeLimit", 120, false},
        {"WarningLimit", "1.5", "WarningLimit", 0, true},
        {"SectionId", "", "SectionId", -1, true},
        {"Version", "9", "Version", QStringLiteral(TARNWELL_VERSION), true},
        {"NoSuchThing", "1", nullptr, QVariant(), true},
    };
    Hosted h;
    QList<TPageParam> params;
    for (const Case &c : cases)
        params.append({QLatin1String(c.Name), QLatin1String(c.Value)});
    const TPageApplied applied = ApplyPlayerPage(*h.control, params, pageUrl);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Property)
            EXPECT_EQ(h.get(c.Property), c.Expected);
        bool reported = false;
        // A complaint begins with the name as the page spells it, so the lines can be matched to
        // their params.
        for (const QString &line : applied.Problems)
            reported = reported || line.startsWith(QStringLiteral("param %1:").arg(QLatin1String(c.Name)));
        // Works both ways: a bad value must be reported, and a good one must leave no line.
        EXPECT_EQ(reported, c.Problem) << applied.Problems.join('\n').toStdString();
    }
    // The page came by http, so none of its addresses may open a local file.
    EXPECT_TRUE(applied.LocalURLs.isEmpty());
    // A local page's addresses are local files the control may read.
    const TPageApplied local = ApplyPlayerPage(*h.control, {{QStringLiteral("Source"), QStringLiteral("a.xml")}},
                                               QUrl::fromLocalFile(QStringLiteral("/srv/pages/p.html")));
    // The name is resolved beside the page, which gives /srv/pages/a.xml. The file need not exist,
    // because nothing is loaded before InitPlayer.
    EXPECT_EQ(local.LocalURLs, QStringList{QStringLiteral("file:///srv/pages/a.xml")});
}

// The page names a Source as well as the stand-alone grapher, and the grapher wins: no problem is
// made and the server is not asked for the document.
TEST(PlayerPage, StandAloneGrapherLoadsNothing)
{
    // Runs only to show that no request arrives.
    TestServer server;
    Hosted h;
    // The attribute values stand without quotes, so this also checks that the page reader accepts
    // that form.
    const TPlayerPage page = ReadPlayerPage(
        QStringLiteral("<object><param name=StandAloneGrapher value=true><param name=Source value=%1></object>")
            .arg(server.Url(QStringLiteral("/ex.xml")))
            .toUtf8());
    // The page address is empty; the Source is already absolute and needs none.
    ApplyPlayerPage(*h.control, page.Params, QUrl());
    h.control->InitPlayer();
    EXPECT_TRUE(h.control->GetStandAloneGrapher());
    EXPECT_EQ(h.control->Problem(), nullptr);
    EXPECT_TRUE(server.Requests().isEmpty());
    // The grapher itself, embedded without its close commands, in the
    // panel's place; never a label that says it is missing.
    TfrmSAGrapher *g = h.control->StandAloneGrapherWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(h.control->findChild<QWidget *>(QStringLiteral("lblNoGrapher")), nullptr);
    // Embedded means that the grapher is a child widget inside the control, not a window of its
    // own as the Grapher button makes it.
    EXPECT_FALSE(g->isWindow());
    EXPECT_TRUE(h.control->isAncestorOf(g));
    EXPECT_TRUE(g->btnClose->isHidden());
    EXPECT_FALSE(g->mniFileClose->isVisible());
    EXPECT_EQ(g->pnlButtons->height(), 15);
    EXPECT_TRUE(h.control->Panel()->isHidden());
    // Without an address for graph pictures the grapher has no e-mail; its
    // palette's help reaches the page.
    EXPECT_FALSE(g->OnEmail);
    h.control->Advise(&h.sink);
    ASSERT_TRUE(g->OnHelp);
    // The palette's help handler is called directly. The page gets OnGraphHelp here, a different
    // event from the OnPaletteHelp of the problem panel.
    g->Palette->OnHelp();
    EXPECT_EQ(h.sink.events, QStringList{QStringLiteral("OnGraphHelp")});
    // Without a handler for e-mail the grapher itself answers with this message. With one, as in
    // its own window, the control is asked and gives a different message.
    g->Email();
    EXPECT_EQ(h.prompt.texts.last(), QStringLiteral("Sorry, this feature is not available yet."));
}

// Made as small as it can be, the grapher shows all its palette: every
// button whole inside the palette's column and the window, the graph with
// room beside it. Both ways it is shown: embedded in the page's window, and
// in a window of its own from the Grapher button.
TEST(Control, TheGrapherMadeSmallStillShowsEveryToolOfItsPalette)
{
    // Shared by both cases. Window is the top-level widget that gets resized, G the grapher inside
    // it or the same widget, and How names the case in failure messages.
    auto expectWholePalette = [](QWidget &Window, TfrmSAGrapher &G, const char *How) {
        // Asks for less than the palette needs. The window must stay taller than the 200 asked
        // for, and the events are processed so that the layout has settled before anything is
        // measured.
        Window.resize(300, 200);
        QCoreApplication::processEvents();
        // The column and the buttons are all mapped to the window's coordinates, since rectangles
        // from different parents cannot be compared.
        const QRect column(G.pnlRight->mapTo(&Window, QPoint(0, 0)), G.pnlRight->size());
        EXPECT_GT(Window.height(), 200) << How << ": no least size";
        // Every button the palette shows.
        const QList<QAbstractButton *> buttons = G.Palette->findChildren<QAbstractButton *>();
        // Guards the loop below, which would pass without checking anything if no buttons were
        // found.
        EXPECT_GE(buttons.size(), 15) << How;
        for (QAbstractButton *b : buttons) {
            // Buttons the palette hides itself are skipped. isVisibleTo asks about the palette
            // alone, so the state of the outer window does not matter.
            if (!b->isVisibleTo(G.Palette))
                continue;
            const QRect r(b->mapTo(&Window, QPoint(0, 0)), b->size());
            // Both conditions are needed: the column could reach beyond the window's edge, and a
            // button inside it would still be cut off.
            EXPECT_TRUE(column.contains(r) && Window.rect().contains(r))
                << How << ": " << b->objectName().toStdString() << " at " << r.y() << ".." << r.bottom()
                << " is cut off: the column ends at " << column.bottom() << ", the window at " << Window.height();
        }
        EXPECT_GE(G.pnlGraph->width(), 50) << How;
        EXPECT_GE(G.pnlGraph->height(), 50) << How;
    };

    Hosted embedded;
    // The layout passes the control's least size on to the page. Without it the page would shrink
    // to 300 x 200 whatever the grapher needs.
    auto *layout = new QVBoxLayout(&embedded.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(embedded.control);
    // The property has to be set before InitPlayer, which is where the control decides between
    // grapher and problem.
    embedded.put("StandAloneGrapher", true);
    embedded.control->InitPlayer();
    TfrmSAGrapher *g = embedded.control->StandAloneGrapherWindow();
    ASSERT_NE(g, nullptr);
    embedded.page.show();
    expectWholePalette(embedded.page, *g, "embedded");

    Hosted page;
    page.play(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.xml"));
    auto &panel = dynamic_cast<TZynProblemPanel &>(*page.control->Panel());
    panel.btnLAGrapher->click();
    // A QPointer, because the window is deleted after it closes and a plain pointer would be left
    // dangling.
    QPointer<TfrmSAGrapher> own = panel.GrapherWindow();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->isWindow());
    expectWholePalette(*own, *own, "its own window");
    own->close();
    // Closing only schedules the deletion; this carries it out before the control goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Walks the Grapher button through its life: shown or hidden by ShowGrapher, opening one window,
// making a new one unnecessary while that is open, and hidden when the problem is under review or
// has a graph to draw on.
TEST(Control, TheGrapherButtonOpensOneGrapherWindowUnlessAGraphIsEditedOrReviewed)
{
    Hosted h;
    h.play(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.xml"));
    auto &panel = dynamic_cast<TZynProblemPanel &>(*h.control->Panel());
    // The page is not shown, so isVisible would be false for any of its buttons. isHidden tells
    // whether the button itself was hidden.
    EXPECT_FALSE(panel.btnLAGrapher->isHidden());
    EXPECT_EQ(panel.btnLAGrapher->toolTip(), QStringLiteral("Grapher"));
    EXPECT_EQ(h.get("CurQuestion").toInt(), -1) << "a single problem has no items";
    h.put("ShowGrapher", false);
    EXPECT_TRUE(panel.btnLAGrapher->isHidden());
    h.put("ShowGrapher", true);
    ASSERT_FALSE(panel.btnLAGrapher->isHidden());
    h.control->Advise(&h.sink);
    panel.btnLAGrapher->click();
    QPointer<TfrmSAGrapher> g = panel.GrapherWindow();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isWindow());
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Grapher"));
    EXPECT_FALSE(g->btnClose->isHidden());
    // A second click while the window is open must lead to the same object.
    panel.btnLAGrapher->click();
    EXPECT_EQ(panel.GrapherWindow(), g.data()) << "brought to the front, not made again";
    // Unlike the video and print aids, the grapher is handled by the player itself, so the page
    // hears nothing of it.
    EXPECT_TRUE(h.sink.events.filter(QStringLiteral("OnLearningAide")).isEmpty());
    // The e-mail goes to the control; without an address it cannot be sent.
    ASSERT_TRUE(g->OnEmail);
    g->Email();
    // This text comes by way of the control's handler; the embedded grapher without a handler
    // gives another one.
    EXPECT_EQ(h.prompt.texts.last(), QStringLiteral("Error posting graph image to server"));
    g->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window deletes itself after closing, and the panel must forget it, so that the next
    // click can open a new one.
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(panel.GrapherWindow(), nullptr);
    // A problem shown for review offers no grapher.
    h.put("ReviewMode", true);
    EXPECT_TRUE(panel.btnLAGrapher->isHidden());

    // Nor does a problem whose graph the student draws on: its graph
    // palette is there.
    Hosted drawing;
    drawing.play(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/supply-demand-drawing.xml"));
    auto &drawingPanel = dynamic_cast<TZynProblemPanel &>(*drawing.control->Panel());
    // Makes sure that the example really has an active graph, which is the reason for the missing
    // button.
    ASSERT_NE(drawing.control->Problem()->GetActiveGraphControl(), nullptr);
    EXPECT_TRUE(drawingPanel.btnLAGrapher->isHidden());
    // The print button stays, so only the grapher is withdrawn and not the whole row.
    EXPECT_FALSE(drawingPanel.btnLAPrint->isHidden());
}

// With a GetResultsURL the control asks for earlier results as it loads. A failed answer must end
// in the load-error page, although the document itself is there.
TEST(ControlLoading, ReviewDataComesFromTheResultsURLWithItem1)
{
    TestServer server(QStringLiteral(TARNWELL_SOURCE_DIR "/examples"));
    Hosted h;
    h.put("Source", server.Url(QStringLiteral("/price-elasticity.xml")));
    h.put("GetResultsURL", server.Url(QStringLiteral("/results")));
    // The answer is set up before InitPlayer, because the request is made during loading. The
    // document still comes from the examples folder.
    server.Route(QStringLiteral("/results"), QJsonArray{QJsonObject{{"status", 404}}});
    h.control->InitPlayer();
    const QList<QJsonObject> requests = server.Requests(QStringLiteral("/results"));
    ASSERT_EQ(requests.size(), 1);
    // The query is added by the control; the URL put above has none.
    EXPECT_EQ(requests.first().value("query").toString(), QStringLiteral("item=1"));
    // The review data did not come: the problem is not shown as a fresh
    // attempt, the load-error page is.
    EXPECT_EQ(h.control->Problem(), nullptr);
    EXPECT_NE(h.control->Panel()->findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr);
}

TEST(ControlLoading, ADownloadedProblemNeverShowsPicturesOfTheLocalTemporaryFolder)
{
    // A picture of that name lies in the temporary folder the download is
    // saved in: the remote document names it, and it is not shown.
    QTemporaryFile local(QDir::tempPath() + QStringLiteral("/tarnwell-local-XXXXXX.png"));
    ASSERT_TRUE(local.open());
    // A genuine picture is written, so it could be shown if the player picked it up by name. An
    // empty file would fail for the wrong reason.
    local.write(readFile(examplePath(QStringLiteral("demand-curve.png"))));
    local.close();
    // Only the bare name goes into the document, as a relative reference would have it.
    const QString name = QFileInfo(local.fileName()).fileName();
    QTemporaryDir site;
    QByteArray doc = readFile(examplePath(QStringLiteral("price-elasticity.xml")));
    doc.replace("demand-curve.png", name.toUtf8());
    {
        // The braces end the file's life here, which writes its content out before the server
        // reads it.
        QFile f(QDir(site.path()).filePath(QStringLiteral("remote.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc);
    }
    TestServer server(site.path());
    Hosted h;
    h.put("Source", server.Url(QStringLiteral("/remote.xml")));
    h.control->InitPlayer();
    // The picture is missing, but the problem still loads; only the picture's place shows an
    // error.
    ASSERT_NE(h.control->Problem(), nullptr);
    const QString messages = h.control->Problem()->Messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(name)) << "an error label instead: " << messages.toStdString();
    // The same document played where it lies shows its own picture.
    const QString url = QUrl::fromLocalFile(examplePath(QStringLiteral("price-elasticity.xml"))).toString();
    h.control->AllowLocalURL(url);
    // Played from its own folder, the unchanged document finds demand-curve.png beside it, so no
    // message mentions a picture.
    h.call("LoadProblem", {url});
    ASSERT_NE(h.control->Problem(), nullptr);
    EXPECT_FALSE(h.control->Problem()->Messages.join(QLatin1Char('\n')).contains(QLatin1String("picture")));
}

// What the problem's frames show in place of pictures: "[picture WxH]" for a
// picture, "[!ERROR: ...]" for an error label, in the order of the items.
static QStringList shownPictures(TZynProblem &p)
{
    // The result follows frame order and, within a frame, item order, so tests can address a
    // picture by its place in the document. Frames that have no panel are passed over.
    QStringList shown;
    for (int f = 0; f < p.LayoutManager->GetFrameCount(); ++f) {
        TZynFramePanel *panel = p.LayoutManager->GetFrame(f)->FramePanel();
        if (!panel)
            continue;
        const RichDocument &doc = panel->View().document();
        for (int i = 0; i < doc.count(); ++i) {
            const RichItem *item = doc.item(i);
            if (const auto *picture = dynamic_cast<const RichPictureItem *>(item)) {
                // Takes the size of the decoded image, so tests can tell from the size which file
                // was shown.
                shown << QStringLiteral("[picture %1x%2]")
                             .arg(picture->Picture.image().width())
                             .arg(picture->Picture.image().height());
            } else if (const auto *control = dynamic_cast<const RichControlItem *>(item)) {
                // Other embedded controls, such as answer fields, leave no entry. Neither does an
                // item whose control is gone, since the cast of null gives null.
                if (auto *label = qobject_cast<TErrLabel *>(control->Control ? control->Control->widget() : nullptr))
                    shown << QLatin1Char('[') + label->text() + QLatin1Char(']');
            }
        }
    }
    return shown;
}

// Pictures are fetched relative to the document's address and only from its folder or below. A
// picture that fails becomes an error label, and the rest of the problem is shown.
TEST(ControlLoading, ADownloadedProblemShowsThePicturesBesideItOnTheServer)
{
    // The document lies in a folder of the site with its picture; a copy of
    // the picture lies above that folder, where the document may not reach.
    QTemporaryDir site;
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("items")));
    const QByteArray png = readFile(examplePath(QStringLiteral("demand-curve.png")));
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    // A failed ASSERT leaves only the lambda. The file is closed when the lambda returns, so its
    // content is complete before the server starts.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(QDir(site.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(QStringLiteral("items/demand-curve.png"), png);
    write(QStringLiteral("secret.png"), png);
    QByteArray doc = readFile(examplePath(QStringLiteral("price-elasticity.xml")));
    // If the example's markup changed, the replace below would silently do nothing; this stops the
    // test first.
    ASSERT_TRUE(doc.contains("<image imgsource=\"demand-curve.png\""));
    // Three pictures go in front of the original, so the labels appear at 0, 1 and 2 and the real
    // picture at 3. The last tag is left open because the rest of the original tag follows it.
    doc.replace("<image imgsource=\"demand-curve.png\"",
                "<image imgsource=\"missing.png\"/><image imgsource=\"../secret.png\"/>"
                "<image imgsource=\"/secret.png\"/><image imgsource=\"demand-curve.png\"");
    write(QStringLiteral("items/remote.xml"), doc);
    TestServer server(site.path());
    Hosted h;
    // The query is not part of the folder: pictures are still looked for under /items/.
    h.put("Source", server.Url(QStringLiteral("/items/remote.xml?id=7")));
    h.control->InitPlayer();
    ASSERT_NE(h.control->Problem(), nullptr) << h.control->Panel()->LoadErrorText().toStdString();
    TZynProblem &p = *h.control->Problem();
    const QStringList shown = shownPictures(p);
    const QString expected = QStringLiteral("[picture %1x%2]").arg(image.width()).arg(image.height());
    // An ASSERT, because the checks below take the entries by index.
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char(' ')).toStdString();
    // The picture beside the document, as downloaded from there.
    EXPECT_EQ(shown.at(3), expected);
    // A picture the server does not have, and the two that would leave the
    // document's folder: error labels, the rest of the text shown.
    EXPECT_TRUE(shown.at(0).startsWith(QLatin1String("[!ERROR"))) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).startsWith(QLatin1String("[!ERROR"))) << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(2).startsWith(QLatin1String("[!ERROR"))) << shown.at(2).toStdString();
    const QString messages = p.Messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QLatin1String("/items/missing.png"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QLatin1String("\"../secret.png\" lies outside the document's folder")))
        << messages.toStdString();
    EXPECT_TRUE(messages.contains(QLatin1String("\"/secret.png\" lies outside the document's folder")))
        << messages.toStdString();
    EXPECT_FALSE(messages.contains(QLatin1String("demand-curve"))) << messages.toStdString();
    // The server was asked for the picture beside the document, and for
    // nothing above its folder.
    EXPECT_EQ(server.Requests(QStringLiteral("/items/demand-curve.png")).size(), 1);
    // The missing picture was asked for once, so its label comes from the server's answer and not
    // from a refusal beforehand.
    EXPECT_EQ(server.Requests(QStringLiteral("/items/missing.png")).size(), 1);
    // Neither spelling of the picture above the folder led to a request: the address is judged
    // before anything is sent.
    EXPECT_TRUE(server.Requests(QStringLiteral("/secret.png")).isEmpty());
    // Shown again, the problem asks for nothing more.
    const qsizetype asked = server.Requests().size();
    // Redisplaying has to use what the problem already holds, the failures included:
    // /items/missing.png is not asked for again either.
    h.control->Panel()->RedisplayProblem();
    EXPECT_EQ(shownPictures(*h.control->Problem()).join(QLatin1Char(' ')), shown.join(QLatin1Char(' ')));
    EXPECT_EQ(server.Requests().size(), asked);
}

// Looks for pictures in the package first. Played from disk, a missing picture is an error;
// downloaded, the place beside the package on the server is tried next.
TEST(ControlLoading, APackagesProblemsShowThePicturesThePackageHolds)
{
    // The package's exercise and sample lie in a folder of the package and
    // name a picture in a folder beside them; the exercise names one more
    // that the package lacks.
    QTemporaryDir dir;
    std::map<QString, QByteArray> entries = folderEntries(fixturePath(QStringLiteral("player/picture-package")));
    // Checks the fixture itself, so that a lost picture file is not mistaken for a fault of the
    // player.
    ASSERT_EQ(entries.count(QStringLiteral("items/pics/dot.png")), 1u);
    const QString zip = dir.filePath(QStringLiteral("dots.zip"));
    writeZip(zip, entries);
    // The package's picture is 7 x 5, a size that tells it apart from the 3 x 2 one placed on the
    // server later.
    const QString dot = QStringLiteral("[picture 7x5]");
    Hosted h;

    // Played where it lies: from the package alone.
    h.play(zip);
    QStringList shown = shownPictures(*h.control->Problem());
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shown.at(0), dot);
    EXPECT_TRUE(shown.at(1).startsWith(QLatin1String("[!ERROR"))) << shown.at(1).toStdString();
    EXPECT_EQ(shown.at(2), dot) << "the same file by another spelling";
    QString messages = h.control->Problem()->Messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QLatin1String("The package has no picture file \"pics/missing.png\"")))
        << messages.toStdString();
    EXPECT_FALSE(messages.contains(QLatin1String("dot.png"))) << messages.toStdString();
    // The sample the student opens shows it too.
    h.call("OpenSampleProblem");
    ASSERT_NE(h.control->Panel()->SampleWindow(), nullptr);
    // The sample runs in a window with its own panel and its own problem, so its pictures are
    // looked up separately from those of the exercise.
    TZynProblem *sample = h.control->Panel()->SampleWindow()->Panel()->Problem();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(shownPictures(*sample), QStringList{dot});
    // Shown again after the exercise was reopened from the package.
    h.call("OpenExercise");
    // Only the first picture is compared; the other two were checked above.
    EXPECT_EQ(shownPictures(*h.control->Problem()).first(), dot);

    // Downloaded: the package's pictures from the package, the one it lacks
    // from beside it on the server.
    QTemporaryDir site;
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("course/pics")));
    ASSERT_TRUE(QFile::copy(zip, QDir(site.path()).filePath(QStringLiteral("course/dots.zip"))));
    // Made in another size than the package's picture, so the result shows which of the two
    // sources it came from.
    QImage other(3, 2, QImage::Format_RGB32);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(QDir(site.path()).filePath(QStringLiteral("course/pics/missing.png"))));
    TestServer server(site.path());
    h.call("LoadProblem", {server.Url(QStringLiteral("/course/dots.zip"))});
    ASSERT_NE(h.control->Problem(), nullptr) << h.control->Panel()->LoadErrorText().toStdString();
    shown = shownPictures(*h.control->Problem());
    // The middle entry was an error label when the package was played from disk and is now the
    // server's 3 x 2 picture.
    EXPECT_EQ(shown, (QStringList{dot, QStringLiteral("[picture 3x2]"), dot}));
    // A picture the package holds is not fetched from the server.
    EXPECT_TRUE(server.Requests(QStringLiteral("/course/pics/dot.png")).isEmpty());
    EXPECT_EQ(server.Requests(QStringLiteral("/course/pics/missing.png")).size(), 1);
}

// The sizes add up as 30 + 30 = 60 MB, within the 64 MB, and the third would make 65. From then on
// no further download is started, even for a picture that would fit.
TEST(ControlLoading, OneProblemsDownloadedPicturesHaveATotal)
{
    // Pictures of 30, 30 and 5 MB (a small picture and padding) pass the
    // problem's total with the third; the small one after it is not asked
    // for at all. Each shows an error label that says why.
    QTemporaryDir site;
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        // The buffer has to be open for writing before the image can be saved into it.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&b, "PNG"));
    }
    const qint64 mb = 1024 * 1024;
    struct Picture {
        const char *Name;
        qint64 Size;
    };
    // A size of 0 means no padding: the file is just the small picture.
    const QList<Picture> pictures = {{"a.png", 30 * mb}, {"b.png", 30 * mb}, {"c.png", 5 * mb}, {"d.png", 0}};
    QByteArray images;
    for (const Picture &p : pictures) {
        QFile f(QDir(site.path()).filePath(QLatin1String(p.Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
        // Zero bytes after the end of the picture data make the file large while it still decodes
        // as 7 x 5.
        if (p.Size > png.size())
            f.write(QByteArray(p.Size - png.size(), '\0'));
        images += "<image imgsource=\"" + QByteArray(p.Name) + "\"/>";
    }
    QByteArray doc = readFile(examplePath(QStringLiteral("price-elasticity.xml")));
    ASSERT_TRUE(doc.contains("<image imgsource=\"demand-curve.png\""));
    // The document ends with a.png a second time, to see what happens to a picture already held
    // once the total is used up.
    doc.replace("<image imgsource=\"demand-curve.png\"", images + "<image imgsource=\"a.png\"");
    QFile f(QDir(site.path()).filePath(QStringLiteral("big.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc);
    // This file object lives to the end of the test, so it is closed by hand to have its content
    // written before the server reads it.
    f.close();
    TestServer server(site.path());
    Hosted h;
    h.put("Source", server.Url(QStringLiteral("/big.xml")));
    h.control->InitPlayer();
    ASSERT_NE(h.control->Problem(), nullptr) << h.control->Panel()->LoadErrorText().toStdString();
    const QStringList shown = shownPictures(*h.control->Problem());
    ASSERT_EQ(shown.size(), 5) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shown.at(0), QStringLiteral("[picture 7x5]"));
    EXPECT_EQ(shown.at(1), QStringLiteral("[picture 7x5]"));
    EXPECT_TRUE(shown.at(2).startsWith(QLatin1String("[!ERROR"))) << shown.at(2).toStdString();
    EXPECT_TRUE(shown.at(3).startsWith(QLatin1String("[!ERROR"))) << shown.at(3).toStdString();
    // The total limits new downloads. A picture already held costs nothing more and is still
    // shown.
    EXPECT_EQ(shown.at(4), QStringLiteral("[picture 7x5]")) << "a picture the problem holds already";
    const QString messages = h.control->Problem()->Messages.join(QLatin1Char('\n'));
    for (const char *name : {"c.png", "d.png"})
        EXPECT_TRUE(messages.contains(QStringLiteral("The picture file \"%1\" is not shown: the pictures of this "
                                                     "problem may take 64 MB in all")
                                          .arg(QLatin1String(name))))
            << messages.toStdString();
    // a.png is named twice but fetched once, and c.png is fetched although it is not shown in the
    // end.
    for (const char *name : {"/a.png", "/b.png", "/c.png"})
        EXPECT_EQ(server.Requests(QLatin1String(name)).size(), 1) << name;
    EXPECT_TRUE(server.Requests(QStringLiteral("/d.png")).isEmpty());
}

// The answer field passes Enter on to the panel, which treats it as a press of its default button.
TEST(Control, EnterInAnAnswerFieldPressesThePanelsDefaultButton)
{
    Hosted h;
    h.page.resize(1024, 768);
    h.page.show();
    h.play(examplePath(QStringLiteral("price-elasticity.xml")));
    TZynProblem &p = *h.control->Problem();
    TZynEqEditorField *editor = h.editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("1"));
    // The button must be able to act first; otherwise Enter would have nothing to press and the
    // test would blame the wrong part.
    ASSERT_TRUE(h.control->Panel()->CanCheckAnswer());
    QTest::keyClick(editor, Qt::Key_Return);
    // Gives queued events their turn, so that the check has run before its result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Run().Tries, 1) << "the answer was checked";
    EXPECT_EQ(editor->GetText(), QStringLiteral("1")) << "the key did not reach the field";
}

// Enter in an open drop-down list takes the highlighted item and closes the
// list; the panel's Enter (the check) never sees it, even where it could
// check: a fill-in's list with a choice shown, an accounting cell's list.
TEST(Control, EnterInAnOpenListTakesItsItemAndChecksNothing)
{
    {
        // First case: a fill-in gap with a drop-down list. The document is shown in a visible
        // page, so that focus and the open list behave as for a student.
        Hosted h;
        h.show(examplePath(QStringLiteral("pie-gaps.xml")));
        TZynProblem &p = *h.control->Problem();
        auto *count = liveControl<TZynFillInControl>(p, QStringLiteral("COUNT"));
        auto *share = liveControl<TZynFillInControl>(p, QStringLiteral("SHARE"));
        ASSERT_TRUE(count && share);
        // Both gaps filled with the keys, the list closed.
        QTest::keyClick(count, Qt::Key_Down);
        // Down on a closed list takes the next choice directly, which fills the second gap without
        // opening its list.
        QTest::keyClick(share, Qt::Key_Down);
        QCoreApplication::processEvents();
        ASSERT_EQ(count->ShownIndex(), 1);
        // With both gaps filled a check would be possible, so the unchanged counters below really
        // mean that Enter stayed in the list.
        ASSERT_TRUE(h.control->Panel()->CanCheckAnswer());
        count->setFocus();
        count->DropDown();
        ASSERT_TRUE(count->DroppedDown());
        // In the open list Down moves the highlight from 1 to 2, and Enter takes it.
        QTest::keyClick(count, Qt::Key_Down);
        QTest::keyClick(count, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(count->DroppedDown());
        EXPECT_EQ(count->ShownIndex(), 2) << "the highlighted choice was taken";
        EXPECT_EQ(p.Run().Tries, 0) << "nothing was checked";
        // Attempted is checked beside Tries, because a right answer moves on to a step whose tries
        // start at 0 and would hide a check that did happen.
        EXPECT_FALSE(p.Run().Attempted) << "nothing was checked";
        EXPECT_TRUE(h.prompt.windows.isEmpty()) << h.prompt.windows.join(QLatin1Char('\n')).toStdString();
        // With the list closed, Enter checks as before. The share's choices
        // are shuffled, so the answers may be right and the check moves on to
        // the next step (which starts with no tries): the attempt is what
        // shows the check in every draw.
        QTest::keyClick(count, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.Run().Attempted) << "Enter checked the answers";
    }
    {
        // Second case: the list of an accounting cell, which belongs to the grid's in-place
        // editor.
        Hosted h;
        h.show(examplePath(QStringLiteral("income-statement.xml")));
        TZynProblem &p = *h.control->Problem();
        auto *grid = liveControl<TZynAccountingGrid>(p, QStringLiteral("AT1"));
        ASSERT_NE(grid, nullptr);
        // The typed text goes to the focus widget of the application, and there is one only while
        // a window is active.
        h.page.activateWindow();
        QApplication::setActiveWindow(&h.page);
        // Takes column and row, in that order, and clicks the middle of the cell. The click goes
        // to the viewport, where the cells are drawn.
        auto clickCell = [&](int c, int r) {
            const TRect rect = grid->CellRect(c, r);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
            QCoreApplication::processEvents();
        };
        // Fills an amount first, so that the panel can check and a stray Enter would show.
        clickCell(2, 2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("48250"));
        clickCell(0, 4);
        TZynAccountingInPlaceEdit *editor = grid->AccountingEdit();
        ASSERT_NE(editor, nullptr);
        // Clicking the cell has already opened its list; no further key is needed.
        ASSERT_TRUE(editor->ListVisible());
        ASSERT_TRUE(h.control->Panel()->CanCheckAnswer());
        // The list starts with a blank line. The first Down reaches it, the second reaches the
        // first real choice, whose index is 0.
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_EQ(grid->Table()->GetCell(0, 4)->Choice, 0) << "Rent expense, under the blank line";
        EXPECT_EQ(p.Run().Tries, 0) << "nothing was checked";
        EXPECT_TRUE(h.prompt.windows.isEmpty()) << h.prompt.windows.join(QLatin1Char('\n')).toStdString();
    }
}

// A problem taller than its frame gets the frame's vertical scroll bar, and
// the bar reaches its last object; a problem whose lines fit gets no
// horizontal bar (the spaces where a line breaks hang beyond the margin).
TEST(Control, ATallProblemScrollsToItsLastObjectAndAFittingOneHasNoSideBar)
{
    {
        // First half: a problem taller than the page's 768 pixels.
        Hosted h;
        h.show(examplePath(QStringLiteral("xy-graph-tour.xml")));
        QCoreApplication::processEvents();
        auto *frame = h.control->findChild<QWidget *>(QStringLiteral("Frame1"));
        auto *bar = h.control->findChild<QScrollBar *>(QStringLiteral("Frame1.VScroll"));
        ASSERT_TRUE(frame && bar);
        ASSERT_TRUE(bar->isVisible()) << "no vertical scroll bar";
        // SPREAD is the last object of this document, so its lower edge is what the scroll range
        // has to reach.
        QWidget *last = liveControl<QWidget>(*h.control->Problem(), QStringLiteral("SPREAD"));
        ASSERT_NE(last, nullptr);
        // A lambda, because the position in the frame has to be measured again after scrolling.
        const auto bottomInFrame = [&] { return last->mapTo(frame, QPoint(0, last->height())).y(); };
        // Proves that scrolling is needed at all; the check after it would otherwise hold without
        // any movement.
        EXPECT_GT(bottomInFrame(), frame->height()) << "the last graph is cut off before scrolling";
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        EXPECT_LE(bottomInFrame(), frame->height()) << "the bar does not reach the last graph";
    }
    {
        Hosted h;
        h.show(examplePath(QStringLiteral("shutdown-essay.xml")));
        QCoreApplication::processEvents();
        auto *frame = h.control->findChild<QWidget *>(QStringLiteral("Frame1"));
        ASSERT_NE(frame, nullptr);
        // Checks the bars of both directions: this problem fits the frame in height as well as in
        // width. A frame without any bars passes too.
        for (QScrollBar *b : frame->findChildren<QScrollBar *>())
            EXPECT_FALSE(b->isVisible()) << (b->orientation() == Qt::Horizontal ? "horizontal" : "vertical");
    }
}

// Local files need permission. The Source property alone does not give it, while an address named
// in LoadProblem does.
TEST(ControlLoading, LocalFilesOnlyFromThePageTheCommandLineOrLoadProblem)
{
    Hosted h;
    const QString url = QUrl::fromLocalFile(examplePath(QStringLiteral("price-elasticity.xml"))).toString();
    // A Source the page did not name as a local file is not read.
    h.control->SetSource(url);
    // InitPlayer does not throw here; the refusal shows in the missing problem, the error page and
    // its text.
    h.control->InitPlayer();
    EXPECT_EQ(h.control->Problem(), nullptr);
    EXPECT_NE(h.control->Panel()->findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr);
    // The text names the refused address, so a page author can see which one was meant.
    EXPECT_TRUE(h.control->LoadErrorText().contains(url)) << h.control->LoadErrorText().toStdString();
    // LoadProblem is the script's own word, as the command line's: a local
    // file it names plays where it lies, and a name alone is read against
    // the page's address.
    h.call("LoadProblem", {url});
    // This works without AllowLocalURL, on the same control that has just refused the same file as
    // its Source.
    EXPECT_NE(h.control->Problem(), nullptr);
    EXPECT_TRUE(h.control->TempFiles().isEmpty()) << "played where it lies";
    // Only the folder of the page address matters: "pie-gaps.xml" is looked up beside
    // sale-price.html.
    h.control->SetPageAddress(QUrl::fromLocalFile(examplePath(QStringLiteral("sale-price.html"))));
    h.call("LoadProblem", {QStringLiteral("pie-gaps.xml")});
    // Source keeps the resolved address, not the bare name the script passed.
    EXPECT_EQ(h.control->Source, QUrl::fromLocalFile(examplePath(QStringLiteral("pie-gaps.xml"))).toString());
    ASSERT_NE(h.control->Problem(), nullptr) << h.control->LoadErrorText().toStdString();
    EXPECT_TRUE(h.control->TempFiles().isEmpty()) << "played where it lies";
}

// The control is made directly, because Hosted has no way to hand over a clock. The clock moves
// only by Advance, so the test needs no waiting and the limits can be hit exactly.
TEST(Control, ItsTimerRunsTheIdlePassEvery200MsOfItsClock)
{
    // Declared before the page and the control, so it outlives both.
    ManualClock clock;
    QWidget page;
    auto *control = new TTarnwellX(&page, &clock);
    // What waits for an idle pass: an object freed later.
    QPointer<QObject> later(new QObject);
    // No event loop runs in this test, so the object waits until the control's idle pass handles
    // deferred deletions.
    later->deleteLater();
    // 199 ms is one short of the interval, and the single millisecond that follows completes the
    // 200.
    clock.Advance(199);
    EXPECT_FALSE(later.isNull()) << "no tick yet";
    clock.Advance(1);
    EXPECT_TRUE(later.isNull()) << "the tick's idle pass freed it";
    // The ticks go on: one more every 200 ms.
    later = new QObject;
    later->deleteLater();
    // 400 ms covers two intervals, so the timer has to keep running after its first tick.
    clock.Advance(400);
    EXPECT_TRUE(later.isNull());
    delete control;
}

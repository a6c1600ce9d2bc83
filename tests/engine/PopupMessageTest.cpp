// Messages and the feedback windows: conditions, the popup message window
// paged through the prompt, its sizes in characters, need-help and detours,
// one popup at a time, the hint confirmation, the "correct" popup and the
// shared pictures.
#include "FlowTestSupport.h"

#include "engine/ZynController.h"
#include "engine/ZynHintConfirmation.h"
#include "engine/ZynMessage.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynPopupCorrect.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynResources.h"
#include "engine/ZynStep.h"
#include "utils/RandomSource.h"

#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A guided solution whose step S1 (in window W) has a detour; steps P1 to P3
// are pages, with texts long enough to wrap.
QByteArray pagesDocument()
{
    // D1 sits in window W but is left out of the display list below, so it is reached through S1's
    // detour. S2 has none, and tests make it current when need-help must be absent.
    QByteArray windows = "<window name=\"W\">"
                       + namedStep("S1", " pause=\"1\"", "<detour><step name=\"D1\"/></detour>") + namedStep("D1")
                       + namedStep("S2", " pause=\"1\"") + "</window><window name=\"Pages\">";
    // These steps are in a window the layout does not place in a frame. Tests reach them by name,
    // as the steps of a message.
    for (const char *name : {"P1", "P2", "P3"})
        windows += namedStep(name);
    windows += "</window>";
    return flowDocument("guided", windows, "<layout type=\"full\"><frame window=\"W\"/></layout>",
                        "<display step=\"S1\"/><display step=\"S2\"/>");
}

// Builds a fresh message whose steps become the popup's pages in the order given. A cw of 70 is
// the usual width in characters, and a ch of 0 leaves the height to follow the text.
TZynMessage message(TZynProblem &p, const QStringList &steps, int cw = 70, int ch = 0)
{
    TZynMessage m(&p);
    for (const QString &s : steps)
        m.AddStep(s);
    m.Cw = cw;
    m.Ch = ch;
    return m;
}

// Each test starts from its own loaded problem with S1 current, so need-help is on offer unless
// the test moves the run to S2 or the message rules it out.
class PopupTest : public ::testing::Test {
protected:
    PopupTest()
    {
        shown.load(pagesDocument());
        shown.next(); // S1 is the current step
    }
    TZynProblem &p() { return shown.problem; }

    ShownProblem shown;
};

} // namespace

// Runs each condition twice, once on a message without steps and once after a step is added, to
// separate what the condition decides from what the steps decide.
TEST(MessageCondition, EvaluatedInTheProblem)
{
    TZynProblem p;
    struct Case {
        const char *condition;
        bool holds;
    };
    // An empty condition means there is none and holds, while blanks are evaluated and do not.
    // Text that fails to parse, has the wrong type or fails in evaluation counts as false and does
    // not throw.
    const Case cases[] = {
        {"", true},           // no condition
        {"   ", false},       // blanks read as 0
        {"1 < 2", true},      //
        {"2 + 2 = 5", false}, //
        {"3", true},          // a number taken as a Boolean
        {"0", false},         //
        {"(1 <", false},      // does not parse
        {"\"abc\"", false},   // not a Boolean
        {"1/0 > 1", false},   // fails while evaluated
    };
    for (const Case &c : cases) {
        // A new message for each case, since the step added at the end of one case would otherwise
        // make the next case's check without steps fail.
        TZynMessage m(&p);
        m.SetConditionText(QString::fromLatin1(c.condition));
        EXPECT_EQ(m.ConditionHolds(), c.holds) << c.condition;
        // Without steps a message never applies.
        EXPECT_FALSE(m.Applies()) << c.condition;
        // With one step present, Applies comes down to the condition. No document was loaded into
        // this problem, so the step's name is not looked up here.
        m.AddStep(QStringLiteral("S"));
        EXPECT_EQ(m.Applies(), c.holds) << c.condition;
    }
}

// Plays a user who presses Continue twice and then Enter, noting the available buttons and the
// page index on the way. The index counts from 0, so three pages end at 2.
TEST_F(PopupTest, ContinueDoneAndEnterPageThroughTheSteps)
{
    TZynMessage m = message(p(), {"P1", "P2", "P3"});
    runFrom(p(), [&](TZynRunState &r) { r.CurrentStep = p().FindStep(QStringLiteral("S2")); }); // no detour: no need-help
    QStringList actions;
    QList<int> pages;
    QString text;
    // The handler runs inside Show(true) and stands for the user. What it returns is what Show
    // returns, so it passes on the window's own result.
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
        actions.append(w.Actions().join('+'));
        pages.append(popup.PageIndex());
        EXPECT_TRUE(w.Trigger(QStringLiteral("Continue")));
        actions.append(w.Actions().join('+'));
        // The lower-case name works as well: action names are matched without regard to case. This
        // press moves from page 1 to page 2, the last, and Continue disappears.
        w.Trigger(QStringLiteral("continue"));
        actions.append(w.Actions().join('+'));
        pages.append(popup.PageIndex());
        // Trigger answers false for an action the window does not offer at the moment, which is
        // how a missing button is told from a pressed one.
        EXPECT_FALSE(w.Trigger(QStringLiteral("Continue"))) << "no page after the last";
        EXPECT_FALSE(w.Trigger(QStringLiteral("Need Help"))) << "S2 has no detour";
        text = w.Text();
        // Enter now presses Done.
        EXPECT_EQ(w.Default(), QStringLiteral("Done"));
        // A real key event goes to the widget, so this covers the window's key handling and not
        // just the action that Default names.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Widget(), &enter);
        EXPECT_FALSE(w.IsOpen());
        return w.Result();
    };
    EXPECT_EQ(m.Show(true), int(PromptAnswer::Cancel));
    EXPECT_EQ(actions, (QStringList{"Continue+Done", "Continue+Done", "Done"}));
    // Index 0 is noted before the first Continue and 2 after the second; page 1 is passed through
    // without being noted.
    EXPECT_EQ(pages, (QList<int>{0, 2}));
    EXPECT_EQ(text, QStringLiteral("P1\nP2\nP3")) << "pages accumulate, each below the previous one";
    EXPECT_EQ(shown.prompt.windows, QStringList{"feedback modal"});
    EXPECT_EQ(p().PopupMessage(), nullptr) << "the closed popup is forgotten";
}

// Width is the character count times 5 and height the line count times 12 plus the fixed parts, so
// the expected pixels can be worked out by hand.
TEST_F(PopupTest, SizesAreCountedInCharacters)
{
    // The fake font: "x" is 5 pixels wide, a line 12 pixels high; the bands
    // take 51 + 38 pixels and 10 more are added.
    struct Case {
        int cw;
        int ch;
        int width;
        int height; // 0: from the text
    };
    // 20 characters would give 100 pixels, but the minimum of 38 gives 38 * 5 = 190. Five lines
    // give 60 + 51 + 38 + 10 = 159 pixels of height.
    const Case cases[] = {
        {70, 0, 350, 0},
        {20, 0, 190, 0}, // at least 38 characters
        {90, 0, 450, 0},
        {70, 5, 350, 5 * 12 + 51 + 38 + 10},
    };
    for (const Case &c : cases) {
        TZynMessage m = message(p(), {"P1"}, c.cw, c.ch);
        int contentHeight = 0;
        QSize size;
        bool scrollBar = true;
        // The measurements are copied out while the popup is open, because it may be gone once
        // Show returns.
        shown.prompt.AnswerModal = [&](PromptWindow &w) {
            auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
            size = popup.size();
            contentHeight = popup.FramePanel->ContentHeight();
            scrollBar = popup.FramePanel->ScrollBarShown();
            return 0;
        };
        m.Show(true);
        EXPECT_EQ(size.width(), c.width) << c.cw;
        // Ten pixels of the content height are not counted, and at least one line of 12 is kept. A
        // content height of 34 gives 24 + 99 = 123, while one of 15 gives 12 + 99 = 111.
        const int expectedHeight = c.height ? c.height : std::max(12, contentHeight - 10) + 51 + 38 + 10;
        EXPECT_EQ(size.height(), expectedHeight) << c.cw << " " << c.ch;
        // A box as tall as its text has no scroll bar to show.
        if (!c.height)
            EXPECT_FALSE(scrollBar) << c.cw;
        // Runs the pending events so that this case's popup is freed before the next one is made.
        shown.flush();
    }
}

TEST_F(PopupTest, ButtonsAreCentredInTheirBand)
{
    // One page, no detour: Done alone.
    TZynMessage one = message(p(), {"P1"});
    runFrom(p(), [&](TZynRunState &r) { r.CurrentStep = p().FindStep(QStringLiteral("S2")); });
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
        // isHidden reads the button's own flag, so the check does not depend on whether the window
        // itself is on the screen.
        EXPECT_TRUE(popup.btnContinue->isHidden());
        EXPECT_TRUE(popup.btnNeedHelp->isHidden());
        const QRect done = popup.btnDone->geometry();
        EXPECT_EQ(done.size(), QSize(62, 25));
        EXPECT_EQ(done.left(), (popup.pnlBottom->width() - 62) / 2);
        // Whole-number division: (38 - 25) / 2 puts the button 6 pixels below the top of the band.
        EXPECT_EQ(done.top(), (38 - 25) / 2);
        return 0;
    };
    one.Show(true);

    // The current step has a detour: need-help beside Done, 10 pixels apart.
    runFrom(p(), [&](TZynRunState &r) { r.CurrentStep = p().FindStep(QStringLiteral("S1")); });
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
        EXPECT_EQ(w.Actions(), (QStringList{"Done", "Need Help"}));
        // The step to get help for is the run's current step, not P1, the step that the message
        // shows.
        EXPECT_EQ(popup.NeedHelpStep(), QStringLiteral("S1"));
        // Done, the gap and need-help are centred as one row. The total is 194, so in a band 350
        // wide Done would start at 78 and need-help at 78 + 72 = 150.
        const int total = 62 + 10 + 122;
        EXPECT_EQ(popup.btnDone->x(), (popup.pnlBottom->width() - total) / 2);
        EXPECT_EQ(popup.btnNeedHelp->x(), popup.btnDone->x() + 62 + 10);
        return 0;
    };
    // The same message now shows two buttons where it showed one before, so the row is worked out
    // at each show from the run state.
    one.Show(true);
}

// Need-help closes the popup and passes the step's name to the host. The detour itself starts when
// the host calls StartDetour, so the frames do not change underneath an open popup.
TEST_F(PopupTest, NeedHelpAsksForTheDetourWhichTheHostOpensLater)
{
    // The host queues detour requests and opens them from its message loop.
    QStringList requests;
    // Stands in for the host's queue: it notes the step and starts nothing, which lets the test
    // check the state between the request and the detour.
    p().OnDetourRequest = [&requests](TZynProblem *, const QString &step) { requests.append(step); };
    TZynMessage m = message(p(), {"P1"});
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        EXPECT_TRUE(w.Trigger(QStringLiteral("Need Help")));
        EXPECT_FALSE(w.IsOpen());
        return w.Result();
    };
    EXPECT_EQ(m.Show(true), TfrmPopupMsg::NeedHelpResult);
    EXPECT_EQ(requests, QStringList{"S1"});
    EXPECT_EQ(p().Controller->DetourCount(), 0) << "nothing starts inside the popup";
    // Plays the host's message loop. Taking the request out also empties the list for the second
    // half of the test.
    p().StartDetour(requests.takeFirst());
    EXPECT_EQ(shown.frameText(0), QStringLiteral("D1")) << "the detour replaced S1's text";
    EXPECT_EQ(p().Controller->DetourCount(), 1);

    // Not waited for, the popup just closes after asking for the detour.
    TZynProblem &problem = p();
    ShownProblem::flush();
    // Leaves the detour, after which S1 is made current again; without that the second popup would
    // have no detour to offer.
    problem.Controller->PopDetour();
    runFrom(problem, [&](TZynRunState &r) { r.CurrentStep = problem.FindStep(QStringLiteral("S1")); });
    // A modeless show returns 0 at once, before the user has answered, so the answer has to be
    // read from the window itself.
    EXPECT_EQ(m.Show(false), 0);
    TZynPopupForm *open = problem.PopupMessage();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->Trigger(QStringLiteral("Need Help")));
    // Here the result is Cancel and not NeedHelpResult, so the detour request is the sign that
    // help was asked for.
    EXPECT_EQ(open->Result(), int(PromptAnswer::Cancel));
    EXPECT_EQ(problem.PopupMessage(), nullptr);
    // One entry again, as the first request was taken out above; a second press adds exactly one.
    EXPECT_EQ(requests, QStringList{"S1"});
    EXPECT_EQ(problem.Controller->DetourCount(), 0);
}

// Info decides the picture even when Correct is set as well, but Correct still removes need-help.
// The last case, with both flags, fixes that order.
TEST_F(PopupTest, HeadersFollowTheKindOfMessage)
{
    struct Case {
        bool correct;
        bool info;
        int visible; // which of Image1..3
        bool needHelp;
    };
    for (const Case &c : {Case{false, false, 1, true}, Case{true, false, 2, false}, Case{false, true, 3, true},
                          Case{true, true, 3, false}}) {
        TZynMessage m = message(p(), {"P1"});
        // The popup is created without a parent and without being shown, so the test owns it and
        // deletes it at the end of each case.
        auto *popup = TfrmPopupMsg::CreateForMessage(
            nullptr, m, (c.correct ? TPopupMsgFlags(TPopupMsgFlag::Correct) : TPopupMsgFlags()) | (c.info ? TPopupMsgFlags(TPopupMsgFlag::Info) : TPopupMsgFlags()));
        EXPECT_EQ(!popup->Image1->isHidden(), c.visible == 1);
        EXPECT_EQ(!popup->Image2->isHidden(), c.visible == 2);
        EXPECT_EQ(!popup->Image3->isHidden(), c.visible == 3);
        EXPECT_EQ(!popup->btnNeedHelp->isHidden(), c.needHelp) << c.correct << c.info;
        delete popup;
    }
    // A correct-kind message shows the correct header and never need-help.
    TZynMessage right = message(p(), {"P1"});
    // The same choice reached from the message's own field through Show, and not from flags passed
    // to CreateForMessage.
    right.CorrectKind = true;
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
        EXPECT_FALSE(popup.Image2->isHidden());
        EXPECT_EQ(w.Actions(), QStringList{"Done"});
        return 0;
    };
    right.Show(true);
    // Without a header the band is hidden but still counts 10 pixels.
    TZynMessage m = message(p(), {"P1"}, 70, 2);
    auto *bare = TfrmPopupMsg::CreateForMessage(nullptr, m, TPopupMsgFlag::NoHeader | TPopupMsgFlag::NoNeedHelp);
    EXPECT_TRUE(bare->pnlTop->isHidden());
    // Two lines, 10 in place of the header's 51, the button band and the extra 10: 24 + 10 + 38 +
    // 10 = 82.
    EXPECT_EQ(bare->height(), 2 * 12 + 10 + 38 + 10);
    EXPECT_TRUE(bare->btnNeedHelp->isHidden()) << "need-help not allowed";
    delete bare;
}

// The missing step is the second page, so it is met when Continue is pressed. The popup stays
// usable and keeps the first page, with the standard text standing in for the lost one.
TEST_F(PopupTest, AMissingStepShowsTryAgainAndIsLogged)
{
    TZynMessage m = message(p(), {"P1", "Gone"});
    QString text;
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        w.Trigger(QStringLiteral("Continue"));
        text = w.Text();
        return 0;
    };
    m.Show(true);
    EXPECT_EQ(text, QStringLiteral("P1\nPlease try again."));
    EXPECT_TRUE(p().Log().last().endsWith(QStringLiteral("Step with the name Gone can not be found.")));
}

// Both kinds of show return 0 before the prompt is asked for anything, so its list of windows
// stays empty.
TEST_F(PopupTest, AMessageWithoutStepsShowsNothing)
{
    TZynMessage m(&p());
    EXPECT_EQ(m.Show(true), 0);
    EXPECT_EQ(m.Show(false), 0);
    EXPECT_TRUE(shown.prompt.windows.isEmpty());
}

TEST_F(PopupTest, OnePopupAtATime)
{
    TZynMessage first = message(p(), {"P1"});
    TZynMessage second = message(p(), {"P2"});
    first.Show(false);
    // A QPointer becomes null when its window is deleted, so the test can go on asking about a
    // popup that frees itself.
    QPointer<TZynPopupForm> one = p().PopupMessage();
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->IsOpen());
    second.Show(false);
    // Passes whether the first popup is already freed or merely closed, since closing and freeing
    // happen at different times.
    EXPECT_FALSE(one && one->IsOpen()) << "the first closed when the second opened";
    TZynPopupForm *two = p().PopupMessage();
    ASSERT_TRUE(two);
    EXPECT_NE(two, one.data());
    EXPECT_EQ(two->Text(), QStringLiteral("P2"));
    p().ClosePopup();
    EXPECT_EQ(p().PopupMessage(), nullptr);
    // A closed popup is deleted when pending events are handled, so the null check has to come
    // after this.
    ShownProblem::flush();
    EXPECT_TRUE(one.isNull()) << "closed popups free themselves";
    EXPECT_EQ(shown.prompt.windows, (QStringList{"feedback modeless", "feedback modeless"}));

    // A popup the problem did not close is closed with it.
    first.Show(false);
    QPointer<TZynPopupForm> left = p().PopupMessage();
    // Clearing the problem closes the popup it still has open, so no window outlives the content
    // it was showing.
    shown.problem.Clear();
    ShownProblem::flush();
    EXPECT_TRUE(left.isNull());
}

TEST_F(PopupTest, TextFeedbackAndTryAgain)
{
    QString text;
    QSize size;
    shown.prompt.AnswerModal = [&](PromptWindow &w) {
        text = w.Text();
        size = w.Widget()->size();
        // Answering -1 when the default action is refused makes the result checks below fail,
        // where a plain Result might hide it.
        return w.Trigger(w.Default()) ? w.Result() : -1;
    };
    // No size is passed here: the try-again text has its own width of 40 characters, 200 pixels
    // with the fake font.
    EXPECT_EQ(p().ShowTryAgain(true), int(PromptAnswer::Cancel));
    EXPECT_EQ(text, QStringLiteral("Please try again."));
    EXPECT_EQ(size.width(), 40 * 5);

    // Text taken as it is, whatever it holds.
    EXPECT_EQ(p().ShowMessage(RichTextLine(QStringLiteral("a & b < \"c\"")), true, 0), int(PromptAnswer::Cancel));
    EXPECT_EQ(text, QStringLiteral("a & b < \"c\""));
    EXPECT_EQ(size.width(), 70 * 5) << "0 characters means 70";

    // Without a prompt the popup cannot be shown: a clear error, nothing left open.
    p().SetPrompt(nullptr);
    // The error must also leave the problem without a current popup; otherwise later shows would
    // start from a window that never opened.
    EXPECT_THROW(p().ShowTryAgain(false), TarnwellError);
    EXPECT_EQ(p().PopupMessage(), nullptr);
}

// Unlike the popup, rendering into a view leaves out an unknown step without putting the try-again
// text in its place. The lower-case "p3" still finds P3.
TEST_F(PopupTest, StepsRenderedIntoAView)
{
    RichView view(p().SharedStyleSheet());
    view.setLayoutMetrics(&shown.metrics);
    TZynMessage m = message(p(), {"P1", "nowhere", "p3"});
    m.RenderSteps(view);
    EXPECT_EQ(DocumentPlainText(view.document()), QStringLiteral("P1\nP3"));
}

// ConfirmHint answers 1 for OK and 2 for everything else, so a caller need only test for 1.
TEST(HintConfirmation, AnswersOkOrCancel)
{
    ShownProblem shown;
    TZynProblem &p = shown.problem;
    shown.load(flowDocument("socratic", "<window name=\"W\"/>", "", ""));

    // Enter presses OK.
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        EXPECT_EQ(w.Kind(), QStringLiteral("hint confirmation"));
        EXPECT_EQ(w.Actions(), (QStringList{"OK", "Cancel"}));
        // Key_Enter is the key on the numeric keypad; the paging test above sends Key_Return, the
        // main one.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Widget(), &enter);
        return w.Result();
    };
    EXPECT_EQ(p.ConfirmHint(RichTextLine(QStringLiteral("Sure?")), 0), 1);

    // Cancel, and closing the window, answer 2.
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        w.Trigger(QStringLiteral("Cancel"));
        return w.Result();
    };
    EXPECT_EQ(p.ConfirmHint(RichTextLine(QStringLiteral("Sure?")), 0), 2);
    shown.prompt.AnswerModal = [](PromptWindow &w) {
        w.Widget()->close();
        return w.Result();
    };
    EXPECT_EQ(p.ConfirmHint(RichTextLine(QStringLiteral("Sure?")), 0), 2);
    // The handler returns a value that neither button gives, to check that an unexpected result is
    // not taken as consent.
    shown.prompt.AnswerModal = [](PromptWindow &) { return 7; };
    EXPECT_EQ(p.ConfirmHint(RichTextLine(QStringLiteral("Sure?")), 0), 2) << "anything but OK is Cancel";
}

TEST(HintConfirmation, SizedInCharactersAndTextsEscaped)
{
    ShownProblem shown;
    shown.load(flowDocument("socratic", "<window name=\"W\"/>", "", ""));
    // Ampersands and angle brackets are escaped, while double quotes stay as they are because the
    // text stands between tags and not in an attribute.
    const QString body = HintConfirmationBody(QStringLiteral("Use P & Q <now>, \"quoted\""), 25);
    EXPECT_EQ(body, QStringLiteral("<text>Are you sure you want to choose the following hint? </text><text></text>"
                                   "<text parastyle=\"center\" textstyle=\"bold\">Use P &amp; Q &lt;now&gt;, \"quoted\""
                                   "</text><text></text><text>25 points will be deducted from your remaining points."
                                   "</text><text></text>"));
    // With nothing to deduct, the whole sentence about points is left out, not written with a 0.
    EXPECT_FALSE(HintConfirmationBody(QStringLiteral("Free"), 0).contains(QStringLiteral("points")));
    EXPECT_EQ(RestartConfirmationBody(),
              QStringLiteral("<text>Are you sure you want to choose the following? </text><text></text>"
                             "<text parastyle=\"center\" textstyle=\"bold\">Restart with new numbers for a maximum of "
                             "50 points</text><text></text>"));
    // A carriage return with its line feed counts as one break, so no empty text element appears
    // between the two lines.
    EXPECT_EQ(RichTextLine(QStringLiteral("one\r\ntwo")), QStringLiteral("<text>one</text><text>two</text>"));

    // The form is built directly, without a prompt, so its sizes can be read before any show. Its
    // width argument of 0 stands for 70 characters.
    TfrmHintConfirmation form(nullptr, &shown.problem, body, 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hint confirmation"));
    EXPECT_EQ(form.WidthChars(), 70);
    EXPECT_EQ(form.width(), 350);
    const int content = form.FramePanel->ContentHeight();
    // Same rule as for the feedback popup, with fixed parts of 25 and 38. A content height of 70
    // gives 25 + 38 + 60 + 10 = 133.
    EXPECT_EQ(form.height(), 25 + 38 + std::max(content - 10, 12) + 10);
    EXPECT_TRUE(form.Text().contains(QStringLiteral("Use P & Q <now>, \"quoted\""))) << form.Text().toStdString();
    EXPECT_EQ(form.btnCancel->x(), form.btnOK->x() + 97 + 10);
    // Two buttons of 97 with a gap of 10 take 204 pixels, so OK starts at 73 and Cancel at 73 +
    // 107 = 180.
    EXPECT_EQ(form.btnOK->x(), (350 - 97 - 10 - 97) / 2);
    // 40 characters give 200 pixels, less than the two buttons need side by side, and the width is
    // still taken as asked.
    TfrmHintConfirmation narrow(nullptr, &shown.problem, body, 40);
    EXPECT_EQ(narrow.width(), 200);
}

// Shows the popup once through the prompt, then builds many without showing them to see which
// pictures the random source can pick.
TEST(CorrectPopup, ShownModallyAndFreed)
{
    RecordingPrompt prompt;
    // A fixed seed makes the picks the same on every run, so the check of the chosen set below
    // cannot fail by chance from one run to the next.
    TMersenneRandomSource random(7);
    QWidget owner;
    owner.resize(400, 300);
    QString text;
    QPointer<QWidget> window;
    prompt.AnswerModal = [&](PromptWindow &w) {
        text = w.Text();
        window = w.Widget();
        EXPECT_EQ(w.Default(), QStringLiteral("OK"));
        EXPECT_EQ(w.Widget()->findChild<TZynPictureButton *>()->geometry(), QRect(81, 67, 92, 25));
        w.Trigger(QStringLiteral("OK"));
        return w.Result();
    };
    ShowCorrectPopup(&prompt, &owner, &random);
    EXPECT_EQ(prompt.windows, QStringList{"correct modal"});
    // Which text appears depends on the random pick, so the test asks just that there is one.
    EXPECT_FALSE(text.isEmpty());
    // No events are run before this check: the popup is already deleted when ShowCorrectPopup
    // returns, unlike a feedback popup, which is freed later.
    EXPECT_TRUE(window.isNull()) << "freed once shown";

    // Every one of the first five pictures can be chosen, and only those.
    QSet<int> chosen;
    // With five equally likely pictures, 200 draws make it very unlikely that one is missed, and
    // an index outside 0 to 4 would show up as an extra member of the set.
    for (int i = 0; i < 200; ++i) {
        TfrmPopupCorrect popup(nullptr, &random);
        chosen.insert(popup.MessageIndex());
    }
    EXPECT_EQ(chosen, (QSet<int>{0, 1, 2, 3, 4}));
}

TEST(SharedImages, PicturesAndCategories)
{
    TZynResources &r = ZynResources();
    EXPECT_EQ(r.GetCategoryCount(), 6);
    EXPECT_EQ(r.GetCategory(0), QStringLiteral("More Info"));
    EXPECT_EQ(r.GetCategory(5), QStringLiteral("Definition"));
    // An index on either side of the range gives an empty string and no error.
    EXPECT_EQ(r.GetCategory(-1), QString());
    EXPECT_EQ(r.GetCategory(6), QString());

    EXPECT_EQ(TZynResources::ImageDescription(1), QStringLiteral("ContinueSize"));
    EXPECT_EQ(TZynResources::ImageSize(0), QSize(112, 25));
    EXPECT_EQ(TZynResources::ImageSize(9), QSize(62, 25));
    EXPECT_FALSE(TZynResources::ImageSize(10).isValid());
    // The caption must not change the size: buttons are laid out from ImageSize, so a face of
    // another size would not fit its place.
    for (int item = 0; item < TZynResources::ImageCount; ++item)
        for (TZynButtonFace face : {TZynButtonFace::Up, TZynButtonFace::Hot, TZynButtonFace::Down, TZynButtonFace::Disabled}) {
            const QPixmap pixmap = r.ButtonFace(item, face, QStringLiteral("Go"));
            EXPECT_EQ(pixmap.size(), TZynResources::ImageSize(item)) << item;
        }
    // An item past the last gives a null pixmap, matching the invalid size above.
    EXPECT_TRUE(r.ButtonFace(10, TZynButtonFace::Up).isNull());
    // Faces differ by state, and the caption is drawn.
    const QImage up = r.ButtonFace(zimContinue, TZynButtonFace::Up, QStringLiteral("Continue")).toImage();
    EXPECT_NE(up, r.ButtonFace(zimContinue, TZynButtonFace::Hot, QStringLiteral("Continue")).toImage());
    EXPECT_NE(up, r.ButtonFace(zimContinue, TZynButtonFace::Up, QStringLiteral("Other")).toImage());
    EXPECT_EQ(r.PopupIcon(3, TZynButtonFace::Up).size(), QSize(25, 25));
    // An unknown icon number falls back to icon 0, where an unknown button face gives nothing.
    EXPECT_EQ(r.PopupIcon(99, TZynButtonFace::Up).toImage(), r.PopupIcon(0, TZynButtonFace::Up).toImage());
    EXPECT_EQ(r.DetourLinkFace(TZynButtonFace::Up).size(), QSize(87, 29));
    EXPECT_EQ(r.PopupHeader(TZynPopupHeader::Correct, 300).height(), 50);
    EXPECT_EQ(r.PopupHeader(TZynPopupHeader::Default, 300).height(), 45);
    // The correct popup's background is black outside its shape.
    const QImage background = r.CorrectGraphic(6).toImage();
    EXPECT_EQ(background.pixelColor(0, 0), QColor(Qt::black));
    // The centre lies inside the shape, so this guards against a picture that is black all over
    // and would pass the corner check.
    EXPECT_NE(background.pixelColor(background.width() / 2, background.height() / 2), QColor(Qt::black));
}

TEST(PopupPlacement, CentredOverTheOwnerInsideTheWorkArea)
{
    const QRect work(0, 20, 1000, 700);
    // x is 100 + (400 - 201) / 2 = 100 + 99 and y is 100 + (301 - 100) / 2 = 100 + 100.
    EXPECT_EQ(CentredBounds(QRect(100, 100, 400, 301), QSize(201, 100), work), QRect(199, 200, 201, 100))
        << "halves rounded toward zero";
    // Centring gives y = 0 + (100 - 300) / 2 = -100, which is moved down to the work area's top at
    // 20 with the height unchanged.
    EXPECT_EQ(CentredBounds(QRect(100, 0, 400, 100), QSize(200, 300), work), QRect(200, 20, 200, 300))
        << "kept below the work area's top";
    // y is 500 - 50 = 450 and the work area ends at 20 + 700 = 720, so 270 of the 300 pixels
    // remain. The top stays where centring put it.
    EXPECT_EQ(CentredBounds(QRect(100, 500, 400, 200), QSize(200, 300), work), QRect(200, 450, 200, 270))
        << "shortened to end at its bottom";
    // An empty work area sets no limits. The offset (100 - 201) / 2 is -50 and not -51, which
    // shows the rounding toward zero for a negative half.
    EXPECT_EQ(CentredBounds(QRect(-300, 100, 100, 100), QSize(201, 100), QRect()), QRect(-350, 100, 201, 100));
    // The row is 92 + 10 + 62 = 164 wide, so it starts at (300 - 164) / 2 = 68, and the second
    // button at 68 + 102 = 170. The top is (38 - 25) / 2 = 6.
    EXPECT_EQ(ButtonRow(300, 38, {QSize(92, 25), QSize(62, 25)}, 25),
              (QList<QRect>{QRect(68, 6, 92, 25), QRect(170, 6, 62, 25)}));
}

// The box is sized to its text before it is shown; the view's scroll bars
// follow its size once events run. At the show, before anything is painted,
// they already stand as the size wants: none for a box as tall as its text.
TEST_F(PopupTest, FirstShownWithoutScrollBars)
{
    // Tried with one page and with two, since the second adds a Continue button and a page that is
    // not yet shown.
    for (const QStringList &pages : {QStringList{"P1"}, QStringList{"P1", "P2"}}) {
        TZynMessage m = message(p(), pages);
        QStringList seen;
        // The handler runs inside Show(false), before the test handles further events, so it sees
        // the scroll bars as they stand at the first show.
        shown.prompt.OnModeless = [&](PromptWindow &w) {
            auto &popup = dynamic_cast<TfrmPopupMsg &>(w);
            popup.show();
            const RichView &view = popup.FramePanel->View();
            seen << QStringLiteral("%1 %2").arg(view.scrollBarShown(Qt::Vertical)).arg(view.scrollBarShown(Qt::Horizontal));
        };
        m.Show(false);
        // One entry of "0 0" means that the handler ran exactly once and found neither the
        // vertical nor the horizontal bar.
        EXPECT_EQ(seen, QStringList{QStringLiteral("0 0")}) << pages.size();
        p().ClosePopup();
        ShownProblem::flush();
    }
}

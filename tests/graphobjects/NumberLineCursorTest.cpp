// The number-line cursor on a problem built through the composition root:
// its element, the check's tolerance and infinities, the value's text,
// review data (also values that are no number), the point pushed past the
// axis ends and brought back by the keys, Enter, the status texts, the
// enlarged dialog with its prompts, "clear", and the message of a second
// live box.
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphAxis.h"
#include "graphobjects/FrmNumberLineGrapher.h"
#include "graphobjects/KivNumberLine.h"
#include "graphobjects/ZynNumberLine.h"
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynXYPointCursor.h"
#include "platform/FontMetrics.h"
#include "platform/RichControlItem.h"
#include "platform/RichWidgetControl.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Infinity equals itself, so EXPECT_EQ works on it directly.
constexpr double Inf = std::numeric_limits<double>::infinity();
// The key tests take their numbers from this axis: 10 and -10 are its ends, and 1, its tick
// spacing, is the step used when a cursor has no usable increment.
const QByteArray Line = "<NumberLine name=\"L\"><axis min=\"-10\" max=\"10\" tickspacing=\"1\"/></NumberLine>";

// Loads a problem holding the variable A, the number line L and the cursors under test. The
// constructor only loads and evaluates; a test that needs widgets calls display(), and one that
// only checks a value can fill info itself.
struct Cursors {
    explicit Cursors(const QByteArray &objects)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&fake);
        p.SetPrompt(&prompt);
        // Enter is only counted here, no check runs. The lambda holds this, so a Cursors must stay
        // at the address it was built at.
        p.OnCheckAnswer = [this](QWidget *) { ++checkRequests; };
        // The constraint allows A one value, so ~A is 4 in every test and not a random number. L
        // stands before the cursors that name it in "graph".
        QByteArray doc = "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl>"
                         "</constraint></var>" +
                         Line + objects + "</objects></zyn>";
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
        // Evaluation turns the "start" texts into Value; a test may read Value as soon as the
        // constructor has run.
        p.ObjectManager->EvaluateVariables();
    }
    // Gives null when the name is unknown or belongs to an object of another class. The helpers
    // below dereference it unchecked, so they need a cursor named NC1.
    TZynNumberLineCursor *nc(const char *Name = "NC1")
    {
        return dynamic_cast<TZynNumberLineCursor *>(p.FindObject(QLatin1String(Name)));
    }
    // The number line's widget as the text lays it out, then the cursor's box.
    void display(const char *Name = "NC1", const QString &Kind = {})
    {
        auto *nl = dynamic_cast<TZynNumberLine *>(p.FindObject(QStringLiteral("L")));
        // The line's widget is built once and kept over later calls. A marker left by one cursor
        // is therefore still on the line when the next one is displayed, which the "clear" test
        // needs.
        if (!widget) {
            widget.reset(dynamic_cast<TKivNumberLine *>(nl->CreateControl(nullptr, {}, {})));
            widget->SetMetrics(&fake);
            item.Control = std::make_unique<RichWidgetControl>(widget.get());
            nl->SetupItem(nullptr, item);
            // No text layout runs here, so the width is set by hand while the height stays as
            // SetupItem left it. Rendering comes before the cursor's box so that the axis already
            // has its pixel positions.
            widget->resize(300, widget->height());
            widget->RenderIfNeeded();
        }
        // The new box is created before reset() deletes the old one, so for a moment both exist.
        box.reset(dynamic_cast<TZynNumberLineEdit *>(nc(Name)->CreateControl(nullptr, {}, Kind)));
        int shift = 0;
        nc(Name)->UpdateControl(nullptr, box.get(), shift);
        // Made last: after the reset above, the previous info still points at the deleted box.
        info = std::make_unique<TZynControlInfo>(box.get(), nc(Name), nullptr, Kind, 0, 0);
    }
    // Needs info, from display() or set by the test; the same holds for status().
    int check() { return nc()->CheckAnswer(*info); }
    QString status() { return nc()->GetStatusText(*info); }
    // Null when the cursor has no number line, and again after Finish() has replaced the point by
    // a marker.
    TZynXYPointCursor *cursor() { return nc()->ScreenCursor(); }
    // The keys go to the line's widget, which holds the point, and not to the cursor's box. It
    // needs a display() first.
    void key(Qt::Key K) { QTest::keyClick(widget.get(), K); }

    // The order of the members matters: they are destroyed from the bottom up, so info, box and
    // widget go while the problem still lives, and the problem goes before the prompt and the
    // metrics whose addresses it was given.
    FakeFontMetrics fake;
    RecordingPrompt prompt;
    TZynProblem p;
    int checkRequests = 0;
    RichControlItem item;
    std::unique_ptr<TKivNumberLine> widget;
    std::unique_ptr<TZynNumberLineEdit> box;
    std::unique_ptr<TZynControlInfo> info;
};

// Builds a stored answer the way LoadReviewData receives it: "INF" becomes a data element with
// value="INF". The document is the caller's, so that it outlives the node returned from it. The
// value is inserted unescaped and must hold no quote, "<" or "&".
XmlNode reviewElement(XmlDocument &Doc, const QString &Value)
{
    XmlParser parser;
    Doc = parser.parse(QStringLiteral("<data value=\"%1\"/>").arg(Value).toUtf8());
    return Doc.documentElement();
}

} // namespace

TEST(NumberLineCursor, ReadsAndWritesItsElement)
{
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" format=\"#.#\" start=\"~A\" increment=\"0.5\" tolerance=\"0.01\" "
              "clear=\"1\" show=\"1\" maxtries=\"2\"><other/><points><pt x=\"~A\" y=\"0\"/></points></nlcursor>"
              "<nlcursor name=\"NC2\" start=\" \"/>");
    // Attributes return in the writer's order: "maxtries" moves up behind "name". The unknown
    // element is dropped, and expressions such as ~A stay text instead of becoming 4.
    EXPECT_EQ(writtenElement(*c.nc()),
              QStringLiteral("<nlcursor name=\"NC1\" maxtries=\"2\" graph=\"L\" format=\"#.#\" start=\"~A\" "
                             "increment=\"0.5\" tolerance=\"0.01\" clear=\"1\" show=\"1\"><points><pt x=\"~A\" y=\"0\"/>"
                             "</points></nlcursor>"));
    // "show" is false when read without it; a blank start is not written.
    EXPECT_FALSE(c.nc("NC2")->ShowValue);
    EXPECT_EQ(writtenElement(*c.nc("NC2")), QStringLiteral("<nlcursor name=\"NC2\"/>"));
    // Built without loading, so it shows the creation value: true here, while NC2 got false from
    // reading an element that lacks the attribute.
    TZynNumberLineCursor fresh(nullptr);
    EXPECT_TRUE(fresh.ShowValue);
    // The value text is still a question mark although Value already holds the evaluated start, 4.
    EXPECT_EQ(c.nc()->GetValueText(), QStringLiteral("?"));
    EXPECT_EQ(c.nc()->Value, 4);
    EXPECT_EQ(c.nc()->GetIncrement(), 0.5);
    EXPECT_EQ(c.nc("NC2")->Value, 0);
    // One text keeps the author's expressions, the other evaluates them and applies the cursor's
    // format: ~A is 4, and "#.#" makes it 4.0.
    EXPECT_EQ(c.nc()->GetSolutionsText(), QStringLiteral("(~A,0)"));
    EXPECT_EQ(c.nc()->GetSolutionValuesText(), QStringLiteral("(4.0,0.0)"));
}

TEST(NumberLineCursor, ACursorWithoutStartStartsAtZeroWithoutFailingTheEvaluation)
{
    // NC1 has no start at all, which is allowed and gives 0 silently. NC2 names a variable that
    // does not exist, which must be logged.
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\"/><nlcursor name=\"NC2\" start=\"~nothing\"/>");
    EXPECT_EQ(c.nc()->Value, 0);
    const QString log = c.p.Log().join('\n');
    EXPECT_FALSE(log.contains(QStringLiteral("<NC1>"))) << log.toStdString();
    // A start that cannot be evaluated is the author's to see.
    EXPECT_TRUE(log.contains(QStringLiteral("<NC2>"))) << log.toStdString();
}

TEST(NumberLineCursor, ChecksTheValueWithinTheToleranceOfItsFormat)
{
    // One cursor per case: its attributes, its solution points, the value given to it and the
    // expected result.
    struct Case {
        const char *attributes, *points;
        double value;
        int result;
    };
    // With "#.#", 2.05 lies 0.05 from 2 and passes, while 2.2 is 0.2 off and fails. 2.96 passes by
    // its distance of 0.04 from the second point, so the whole list counts and not just the first
    // entry. An explicit tolerance of 0.5 replaces the format's: 4.45 is 0.45 from ~A, which is 4.
    // The number 1E300 is huge but finite, so infinity does not match it.
    const Case cases[] = {
        {"format=\"#.#\"", "<pt x=\"2\"/><pt x=\"3\"/>", 2.05, zynRight},
        {"format=\"#.#\"", "<pt x=\"2\"/><pt x=\"3\"/>", 2.2, zynWrong},
        {"format=\"#.#\"", "<pt x=\"2\"/><pt x=\"3\"/>", 2.96, zynRight},
        {"format=\"#\"", "<pt x=\"2\"/>", 2.4, zynWrong},
        // No format: the comparison's own relative default.
        {"", "<pt x=\"1\"/>", 1.0000000001, zynRight},
        {"", "<pt x=\"1\"/>", 1.001, zynWrong},
        {"format=\"#.#\" tolerance=\"0.5\"", "<pt x=\"~A\"/>", 4.45, zynRight},
        // Infinities: right only against the same infinity.
        {"", "<pt x=\"&amp;inf;\"/>", Inf, zynRight},
        {"", "<pt x=\"-&amp;inf;\"/>", -Inf, zynRight},
        {"", "<pt x=\"&amp;inf;\"/>", -Inf, zynWrong},
        {"", "<pt x=\"1E300\"/><pt x=\"10\"/>", Inf, zynWrong},
        {"", "<pt x=\"&amp;inf;\"/>", 10, zynWrong},
        {"", "", 0, zynWrong},
        // A tolerance below 0 is none; one that cannot be worked out judges
        // only a value right without it.
        {"tolerance=\"-1\"", "<pt x=\"2\"/>", 2, zynRight},
        {"tolerance=\"-1\"", "<pt x=\"2\"/>", 3, zynWrong},
        {"format=\"#.#\" tolerance=\"-0.5\"", "<pt x=\"2\"/>", 2.2, zynWrong},
        {"tolerance=\"NaN\"", "<pt x=\"2\"/>", 2, zynRight},
        {"tolerance=\"NaN\"", "<pt x=\"2\"/>", 3, zynNotCheckable},
        {"tolerance=\"1/0\"", "<pt x=\"2\"/>", 2, zynRight},
        {"tolerance=\"1/0\"", "<pt x=\"2\"/>", 2.5, zynNotCheckable},
    };
    for (const Case &k : cases) {
        Cursors c(QByteArray("<nlcursor name=\"NC1\" ") + k.attributes + "><points>" + k.points + "</points></nlcursor>");
        // The check works from the cursor's own value, so neither a box nor a number line widget
        // is needed here.
        c.info = std::make_unique<TZynControlInfo>(nullptr, c.nc(), nullptr, QString(), 0, 0);
        c.nc()->Value = k.value;
        // Setting Value directly does not count as a move; without this line the check would see
        // no answer.
        c.nc()->Moves.SetMoved(true);
        EXPECT_EQ(c.check(), k.result) << k.attributes << " " << k.points << " " << k.value;
        // A result of "not checkable" leaves the cursor neither correct nor scored, just as a
        // wrong one does.
        EXPECT_EQ(c.nc()->IsCorrect(), k.result == zynRight);
        EXPECT_EQ(c.nc()->Score, k.result == zynRight ? 1 : 0);
    }
    // A point never moved is no answer, even where it starts on a right one.
    Cursors c("<nlcursor name=\"NC1\" start=\"2\"><points><pt x=\"2\"/></points></nlcursor>");
    c.info = std::make_unique<TZynControlInfo>(nullptr, c.nc(), nullptr, QString(), 0, 0);
    // The start equals the solution, so only the missing move can cause this result.
    EXPECT_EQ(c.check(), zynNothingEntered);
    EXPECT_FALSE(c.nc()->IsCorrect());
    EXPECT_EQ(c.nc()->Score, 0);
}

TEST(NumberLineCursor, WritesTheInfinitiesAsInfinitySigns)
{
    // The format applies to finite values only; both infinities pass it by.
    Cursors c("<nlcursor name=\"NC1\" format=\"#.#\"/>");
    EXPECT_EQ(c.nc()->FormatValue(Inf), QStringLiteral("&inf;"));
    EXPECT_EQ(c.nc()->FormatValue(-Inf), QStringLiteral("-&inf;"));
    // 2.25 is exact in binary, so this is a true tie: it rounds up to 2.3 and not to the even
    // digit, 2.2.
    EXPECT_EQ(c.nc()->FormatValue(2.25), QStringLiteral("2.3"));
    c.nc()->Value = -Inf;
    // The response carries the same text as FormatValue.
    EXPECT_EQ(c.nc()->GetResponse().ToString(), QStringLiteral("-&inf;"));
}

TEST(NumberLineCursor, WithoutFormatShowsTheValueAsPreciselyAsItsStepNeeds)
{
    struct Case {
        const char *increment;
        double value;
        const char *shown;
    };
    // The step sets the number of decimals, not the value: 0.25 needs two, so 0.5 is shown as
    // 0.50, and a step of 1 or 2 needs none. A fixed count also hides the binary remainders of
    // values such as 0.3.
    const Case cases[] = {
        {"0.1", 0.3, "0.3"}, {"0.1", -0.7, "-0.7"}, {"0.25", 0.5, "0.50"}, {"0.25", 1.75, "1.75"},
        {"1", 3, "3"},       {"2", -4, "-4"},       {"0.001", 0.012, "0.012"},
    };
    for (const Case &k : cases) {
        Cursors c(QByteArray("<nlcursor name=\"NC1\" graph=\"L\" increment=\"") + k.increment
                  + "\"><points><pt x=\"0\"/></points></nlcursor>");
        EXPECT_EQ(c.nc()->FormatValue(k.value), QLatin1String(k.shown)) << k.increment << " " << k.value;
        c.nc()->Value = k.value;
        EXPECT_EQ(c.nc()->GetResponse().ToString(), QLatin1String(k.shown)) << k.increment;
    }
}

TEST(NumberLineCursor, ReviewDataKeepTheValueAndItsInfinities)
{
    // The stored text, the value expected afterwards, and whether the text is refused with a
    // warning.
    struct Case {
        const char *text;
        double restored;
        bool warned;
    };
    // Infinity is read in upper, lower or mixed case. Text that gives no number, an empty text and
    // 1e999, which overflows a double, are refused, and the value stays at the start, 7.
    const Case cases[] = {
        {"INF", Inf, false}, {"inf", Inf, false}, {"-INF", -Inf, false}, {"-Inf", -Inf, false},
        {"2.5", 2.5, false}, {"-3", -3, false},  {"nan", 7, true},       {"abc", 7, true},
        {"", 7, true},       {"1e999", 7, true},
    };
    for (const Case &k : cases) {
        Cursors c("<nlcursor name=\"NC1\" start=\"7\"/>");
        XmlDocument doc;
        c.nc()->LoadReviewData(reviewElement(doc, QLatin1String(k.text)));
        EXPECT_EQ(c.nc()->Value, k.restored) << k.text;
        // An accepted value counts as restored and as moved, so it is an answer again. A refused
        // one sets neither flag, and the point still counts as not given.
        EXPECT_EQ(c.nc()->ValueRestored, !k.warned) << k.text;
        EXPECT_EQ(c.nc()->Moves.Moved(), !k.warned) << k.text;
        EXPECT_EQ(c.p.Messages.join('\n').contains(QStringLiteral("[Warning]")), k.warned) << k.text;
        // Evaluate keeps a restored value.
        c.p.ObjectManager->EvaluateVariables();
        // Evaluation would otherwise set the start again: a restored 2.5 must not fall back to 7,
        // while a refused text ends at 7 either way.
        EXPECT_EQ(c.nc()->Value, k.restored) << k.text;
    }
    Cursors c("<nlcursor name=\"NC1\"/>");
    XmlDocument out;
    XmlNode root = out.createDocumentElement(QStringLiteral("review"));
    // A point never moved is no answer: nothing is kept.
    EXPECT_TRUE(c.nc()->SaveReviewData(root).isNull());
    c.nc()->Moves.SetMoved(true);
    // The infinities are saved in a form that LoadReviewData reads back, so saving and loading
    // return the same value.
    for (double v : {Inf, -Inf, 2.5}) {
        c.nc()->Value = v;
        EXPECT_EQ(c.nc()->SaveReviewData(root).attribute(QStringLiteral("value")),
                  v == Inf ? QStringLiteral("INF") : v == -Inf ? QStringLiteral("-INF") : QStringLiteral("2.5"));
    }
}

TEST(NumberLineCursor, APointPastAnEndIsAnInfinityAndTheKeysBringItBack)
{
    // From 8 in steps of 2, one key reaches the end at 10 and the next goes past it. The solution
    // is infinity, so only the point beyond the right end is right.
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"8\" increment=\"2\" show=\"1\"><points><pt x=\"&amp;inf;\"/>"
              "</points></nlcursor>");
    c.display();
    TZynXYPointCursor *cursor = c.cursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->NumberLineMode());
    EXPECT_EQ(cursor->State(), TZynXYPointCursor::csPlaced);
    // The point has the keys from the start, so a test can send them without clicking first.
    EXPECT_EQ(c.widget->FocusedBlob(), cursor);
    EXPECT_TRUE(c.widget->isEnabled());
    // Where the point starts is no answer until it is moved.
    EXPECT_TRUE(c.nc()->Empty());
    EXPECT_EQ(c.box->Shown(), QStringLiteral("8"));
    c.key(Qt::Key_Right);
    // The end of the axis is still a finite value; infinity starts beyond it.
    EXPECT_EQ(c.nc()->Value, 10);
    EXPECT_FALSE(c.nc()->Empty());
    c.key(Qt::Key_Right);
    EXPECT_EQ(c.nc()->Value, Inf);
    EXPECT_EQ(cursor->LocationX(), Inf);
    // Infinity has no pixel of its own, so the point is drawn at a fixed offset after the last
    // pixel of the axis.
    EXPECT_EQ(cursor->ViewX(), c.widget->AxisX().PixelEnd() + cursor->InfinityOffset);
    EXPECT_EQ(c.box->Shown(), QStringLiteral("&inf;"));
    EXPECT_EQ(c.check(), zynRight);
    // The first key toward the axis puts it on the end, then it steps by the increment.
    c.key(Qt::Key_Left);
    // Not 8: the step back from infinity lands on the end first, and only the next key subtracts
    // the increment.
    EXPECT_EQ(c.nc()->Value, 10);
    c.key(Qt::Key_Left);
    EXPECT_EQ(c.nc()->Value, 8);
    EXPECT_EQ(c.check(), zynWrong);
    // Past the left end, and back.
    cursor->MoveTo(bsDragged, -12.5, 0);
    // A drag follows the same rule as the keys: -12.5 lies past the end at -10 and becomes minus
    // infinity, not -10.
    EXPECT_EQ(c.nc()->Value, -Inf);
    EXPECT_EQ(c.box->Shown(), QStringLiteral("-&inf;"));
    c.key(Qt::Key_Right);
    EXPECT_EQ(c.nc()->Value, -10);
    c.key(Qt::Key_Right);
    EXPECT_EQ(c.nc()->Value, -8);
    // The start value comes back when the response is cleared, no answer.
    c.nc()->ClearResponse(*c.info);
    // Clearing also takes back the move, so the start of 8 counts as no answer again.
    EXPECT_EQ(c.nc()->Value, 8);
    EXPECT_TRUE(c.nc()->Empty());
}

// A step the keys cannot move the point along the line with gives way to the
// line's ticks: the keys always move the point, by whole steps that stay on
// the line until one goes past its end.
TEST(NumberLineCursor, TheKeysStepThePointByAStepThatMovesItAlongTheLine)
{
    // The author's increment, the step GetIncrement() really gives, and the value after three
    // presses of Right from 0.
    struct Case {
        const char *Increment;
        double Step;
        double AfterThreeKeys;
    } cases[]{
        {"0.5", 0.5, 1.5},    {"7", 7, Inf},      {"10", 10, Inf},     {"abc", 1, 3},       {"NaN", 1, 3},
        {"&amp;inf;", 1, 3}, {"-&amp;inf;", 1, 3}, {"10^300", 1, 3},   {"20", 1, 3},        {"10^-13", 1, 3},
        {"10^-5", 1, 3},      {"10^-4", 1e-4, 3e-4}, {"1/0", 1, 3},     {"", 1, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Increment);
        Cursors c(QByteArray("<nlcursor name=\"NC1\" graph=\"L\" start=\"0\" increment=\"") + k.Increment
                  + "\" show=\"1\"><points><pt x=\"3\"/></points></nlcursor>");
        // The allowed difference is relative to the step, so that 1e-4 is tested as strictly as
        // 10.
        EXPECT_NEAR(c.nc()->GetIncrement(), k.Step, k.Step * 1e-12);
        c.display();
        ASSERT_NE(c.cursor(), nullptr);
        // With a step of 7 the point goes 0, 7 and then past 10 to infinity, where the third key
        // leaves it. A step of 10 is kept and ends the same way, while 20, the full length of the
        // line, gives way to the tick spacing and ends at 3.
        for (int i = 0; i < 3; ++i)
            c.key(Qt::Key_Right);
        // Infinity minus infinity is NaN, so EXPECT_NEAR would fail even on the right value.
        if (std::isinf(k.AfterThreeKeys))
            EXPECT_EQ(c.nc()->Value, k.AfterThreeKeys);
        else
            EXPECT_NEAR(c.nc()->Value, k.AfterThreeKeys, 1e-12);
    }
}

TEST(NumberLineCursor, EnterPlacesThePointThenAsksForTheCheck)
{
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"1\"/>");
    c.display();
    // The keys elsewhere: the status line says how to take the point.
    EXPECT_EQ(c.status(), QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting."));
    c.widget->setFocus();
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to plot your point, then click Check Answer."));
    // In test mode the text no longer sends the student to Check Answer.
    c.p.TestMode = true;
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to plot your point."));
    c.p.TestMode = false;
    // Puts the point back into the state before placing. The state and the empty flag are
    // separate, so both are set.
    c.cursor()->SetState(TZynXYPointCursor::csPlacing);
    c.nc()->SetEmpty(true);
    EXPECT_EQ(c.status(), QStringLiteral("Use the arrow keys to move the graph cursor, then press enter to plot a point."));
    // While placing, Enter only sets the point down, which makes it an answer; it asks for no
    // check. It also lets go of the point, so the status returns to the text for keys that are
    // elsewhere. Only the next Enter asks for the check.
    c.key(Qt::Key_Return);
    EXPECT_EQ(c.cursor()->State(), TZynXYPointCursor::csPlaced);
    EXPECT_FALSE(c.nc()->Empty());
    EXPECT_EQ(c.checkRequests, 0);
    EXPECT_EQ(c.status(), QStringLiteral("Click Check Answer, or click on the point to select it for moving or deleting."));
    c.key(Qt::Key_Return);
    EXPECT_EQ(c.checkRequests, 1);
    // "." is taken and does nothing here.
    c.key(Qt::Key_Period);
    EXPECT_EQ(c.cursor()->State(), TZynXYPointCursor::csPlaced);
    // The focus belongs on the line's widget, where the keys work, and not on the box.
    EXPECT_EQ(c.nc()->GetFocusControl(*c.info), c.widget.get());
}

TEST(NumberLineCursor, TheEnlargedDialogHandsThePointBackOnOKOnly)
{
    // Both answers run the same steps, so the difference at the end comes from the button alone.
    for (const QString &answer : {QStringLiteral("Cancel"), QStringLiteral("OK")}) {
        Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"2\" format=\"#.#\"/>");
        c.display();
        QStringList prompts;
        QString readout;
        // Stands in for the modal loop and runs inside the double click below, while the locals it
        // captures by reference still exist. For any other window it returns 0.
        c.prompt.AnswerModal = [&](PromptWindow &w) {
            auto *dialog = dynamic_cast<TFrmNumberLineGrapher *>(&w);
            if (!dialog)
                return 0;
            dialog->show();
            // The dialog gets a size and is rendered before its point is used, since no real
            // layout happens here.
            dialog->NumberLine->resize(400, 40);
            dialog->NumberLine->RenderIfNeeded();
            TZynXYPointCursor *d = dialog->Cursor();
            EXPECT_EQ(d->LocationX(), 2);
            EXPECT_EQ(dialog->Actions(), (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
            prompts.append(w.Text());
            // "." picks the focused point up again; Enter places it.
            QTest::keyClick(dialog->NumberLine, Qt::Key_Period);
            prompts.append(w.Text());
            QTest::keyClick(dialog->NumberLine, Qt::Key_Return);
            prompts.append(w.Text());
            // Enter let go of the point, so it has to be focused again before the arrow key can
            // move it.
            dialog->NumberLine->SetFocusedBlob(d);
            QTest::keyClick(dialog->NumberLine, Qt::Key_Right);
            // There is no increment, so Right adds the tick spacing: 2 becomes 3, written as 3.0
            // by the cursor's format.
            readout = dialog->Position();
            d->MoveTo(bsDragged, 30, 0);
            prompts.append(dialog->Position());
            // Brings the point back from infinity, so that OK has the finite value 3 to hand over.
            d->MoveTo(bsDragged, 3, 0);
            EXPECT_TRUE(w.IsOpen());
            w.Trigger(answer);
            return w.Result();
        };
        c.widget->OnDblClick(*c.widget);
        EXPECT_EQ(prompts, (QStringList{QStringLiteral("Click on the graph or use the arrow keys to plot a point."),
                                        QStringLiteral("Click on the graph to plot a point."),
                                        QStringLiteral("Click on the point to select it."), QStringLiteral("(&inf;) ")}));
        EXPECT_EQ(readout, QStringLiteral("(3.0) "));
        // The dialog works on a point of its own: after Cancel the cursor keeps 2 although the
        // dialog's point stood at 3.
        EXPECT_EQ(c.nc()->Value, answer == QLatin1String("OK") ? 3 : 2) << answer.toStdString();
        EXPECT_EQ(c.box->Shown(), answer == QLatin1String("OK") ? QStringLiteral("3.0") : QStringLiteral("2.0"));
    }
}

TEST(NumberLineCursor, ClearTakesTheMarkerOfAnEarlierCursorOffTheLine)
{
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"1\"><points><pt x=\"1\"/></points></nlcursor>"
              "<nlcursor name=\"NC2\" graph=\"L\" start=\"2\" clear=\"1\"/>"
              "<nlcursor name=\"NC3\" graph=\"L\" start=\"3\"/>");
    c.display("NC1");
    // Away and back: the start, moved to, is the answer.
    c.key(Qt::Key_Right);
    c.key(Qt::Key_Left);
    EXPECT_EQ(c.check(), zynRight);
    // Finishing removes the movable point and leaves a marker at the solution. The tag of -1 tells
    // such markers from other labels, and black stands for a right answer.
    c.nc()->Finish(*c.info);
    EXPECT_EQ(c.nc()->ScreenCursor(), nullptr);
    TZynCursorMarker *marker = c.nc()->ScreenMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Tag, -1);
    EXPECT_EQ(marker->SymbolColor(), TColor(clBlack));
    EXPECT_EQ(marker->LocationX(), 1);
    // A cursor without "clear" leaves it; one with it takes it off.
    c.display("NC3");
    EXPECT_EQ(c.nc()->ScreenMarker(), marker);
    c.display("NC2");
    // NC2 removed a marker that belongs to NC1, so NC1 must also have dropped its pointer to it.
    EXPECT_EQ(c.nc()->ScreenMarker(), nullptr);
    for (int i = 0; i < c.widget->GetLabelCount(); ++i)
        EXPECT_NE(c.widget->GetLabel(i)->Tag, -1);
}

TEST(NumberLineCursor, ASecondLiveBoxWhileThePointIsOnTheLineIsAnError)
{
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"1\" show=\"1\"/>");
    c.display();
    EXPECT_TRUE(c.prompt.texts.isEmpty());
    // A box of the kind "output" only shows the answer and takes no part in moving the point, so
    // it may exist beside the live one.
    std::unique_ptr<QWidget> output(c.nc()->CreateControl(nullptr, {}, QStringLiteral("output")));
    EXPECT_TRUE(c.prompt.texts.isEmpty());
    std::unique_ptr<QWidget> second(c.nc()->CreateControl(nullptr, {}, {}));
    EXPECT_EQ(c.prompt.texts, QStringList{QStringLiteral("Attempt to create two NumberLine-Cursors at the same time.")});
    EXPECT_EQ(c.prompt.kinds, QList<PromptKind>{PromptKind::Error});
    // The error is reported, yet the caller still gets a box.
    EXPECT_NE(second, nullptr);
}

TEST(NumberLineCursor, AnOutputBoxWhoseValueFailsLeavesNoWidgetBehind)
{
    // The solution "1 +" is incomplete, so working out the text for the output box throws.
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\"><points><pt x=\"1 +\"/></points></nlcursor>");
    // Counts through the application's widget list, which also finds a box that no pointer leads
    // to any more.
    auto boxes = [] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            n += dynamic_cast<TZynNumberLineEdit *>(w) != nullptr;
        return n;
    };
    // Compared with the count before the call, so boxes that exist for other reasons do not
    // matter.
    const int before = boxes();
    EXPECT_THROW(c.nc()->CreateControl(nullptr, {}, QStringLiteral("output")), TarnwellError);
    EXPECT_EQ(boxes(), before);
}

// Without its number line the point cannot be moved: its start, even a
// right one, is never an answer.
TEST(NumberLineCursor, WithoutItsNumberLineThePointIsNeverGiven)
{
    // The graph named here is the variable A, not a number line. display() still builds L, but the
    // cursor does not connect to it.
    Cursors c("<nlcursor name=\"NC1\" graph=\"A\" start=\"2\"><points><pt x=\"2\"/></points></nlcursor>");
    c.display();
    EXPECT_EQ(c.nc()->GetNumberLine(), nullptr);
    EXPECT_EQ(c.cursor(), nullptr);
    EXPECT_EQ(c.box->LinkedControl(), nullptr);
    EXPECT_EQ(c.status(), QString());
    EXPECT_EQ(c.check(), zynNothingEntered);
}

TEST(NumberLineCursor, ForgetsItsPointAndMarkerWhenTheNumberLineGoes)
{
    Cursors c("<nlcursor name=\"NC1\" graph=\"L\" start=\"1\"><points><pt x=\"5\"/></points></nlcursor>");
    c.display();
    // The point was not moved, so this answer is not right.
    c.check();
    c.nc()->Finish(*c.info);
    ASSERT_NE(c.nc()->ScreenMarker(), nullptr);
    // A different colour from the black of a right answer, and the marker stands on the solution,
    // 5, not on the point's start, 1.
    EXPECT_EQ(c.nc()->ScreenMarker()->SymbolColor(), TColor(0x2423BF));
    EXPECT_EQ(c.nc()->ScreenMarker()->LocationX(), 5);
    // Deleting the widget deletes the parts on it, so the cursor has to clear both of its
    // pointers.
    c.widget.reset();
    EXPECT_EQ(c.nc()->ScreenMarker(), nullptr);
    EXPECT_EQ(c.nc()->ScreenCursor(), nullptr);
    // Without a line this must do nothing, neither fail nor create a marker.
    c.nc()->ShowAnswerMarker();
    EXPECT_EQ(c.nc()->ScreenMarker(), nullptr);
}

// One object placed in several steps of an item, played by the control alone
// or as a page sets it up against the local test server: what the player
// shows of an answer after its last try (the correct answer, the student's
// answer) is shown in every place of the object and never taken for a new
// answer, an object finished in one step never holds a later one, and in a
// test, which lays out every step at once, all places of an object hold its
// one answer. Checked through the records posted (read from the server's
// log), the review data, the feedback boxes and the controls of each place.
#include "graphobjects/ZynCursorMarker.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingInPlaceEdit.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynEssayControl.h"
#include "objects/ZynFillInControl.h"
#include "objects/ZynMCControl.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynRichViewEdit.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "player/ScoredHomework.h"

#include <QKeyEvent>

#include <functional>

namespace {

const QByteArray Other = "<field name=\"A2\"><solution><expr>30</expr></solution></field>";

// A multiple choice X1 of Rises (the right answer) or Falls, with the
// attributes Attributes.
QByteArray RisesOrFalls(const QByteArray &Attributes)
{
    return "<multchoice name=\"X1\"" + Attributes
         + "><answer correct=\"1\" fixed=\"1\"><rvxml><document><text>Rises</text></document></rvxml></answer>"
           "<answer fixed=\"1\"><rvxml><document><text>Falls</text></document></rvxml></answer></multchoice>";
}

// The live places of the object Name in the step shown, in order.
template <class T> QList<T *> places(Assignment &A, const char *Name)
{
    QList<T *> found;
    TZynProblem *p = A.control->Problem();
    for (int i = 0; p && i < p->ObjectManager->GetControlInfoCount(); ++i) {
        TZynControlInfo *info = p->ObjectManager->GetControlInfo(i);
        if (info->Object && info->Kind.isEmpty() && info->Object->Name() == QLatin1String(Name))
            if (auto *c = dynamic_cast<T *>(info->Control.data()))
                found.append(c);
    }
    return found;
}

// Types Text into the field of that index, in place of what it held.
void retype(ScoredHomework &H, int Field, const QString &Text)
{
    const QList<TZynEqEditorField *> f = H.fields();
    ASSERT_GT(f.size(), Field);
    while (!f[Field]->GetText().isEmpty())
        QTest::keyClick(f[Field], Qt::Key_Backspace);
    QTest::keyClicks(f[Field], Text);
}

// The choice of that index taken from the list of the fill-in Box, as the
// student opens it and clicks.
void choose(TZynFillInControl &Box, int Choice)
{
    QTest::mouseClick(&Box, Qt::LeftButton);
    ASSERT_TRUE(Box.DroppedDown());
    int item = 0;
    while (item < Box.ItemCount() && Box.ItemChoice(item) != Choice)
        ++item;
    const QPoint at(5, Box.List()->ItemTop(item) + 1);
    QTest::mouseMove(Box.List(), at);
    QTest::mouseClick(Box.List(), Qt::LeftButton, {}, at);
}

// On to the next step where the last check left the item waiting for
// Continue.
void goOn(ScoredHomework &H)
{
    if (H.panel().btnContinue->isVisible())
        QTest::mouseClick(H.panel().btnContinue, Qt::LeftButton);
}

} // namespace

// A field answered wrong on every try of its step shows the correct answer
// there after the last try, and in the later steps that place it again; that
// answer is the player's, never the student's. The last try's box names what
// the student typed, the record keeps it, and the item's score counts the
// field wrong: with the later fields right it earns 2 of 3 (none without
// partial credit), and never "Correct"; so it does when opened again. Alike
// played alone and as a homework item.
TEST(ObjectPlaces, TheCorrectAnswerShownAfterTheLastTryIsNeverTheStudents)
{
    const QByteArray objects = "<field name=\"A1\"><solution><expr>20</expr></solution></field>" + Other
                             + "<field name=\"A3\"><solution><expr>40</expr></solution></field>";
    const QList<QByteArray> steps{"<text>Units? </text><control br=\"0\">A1</control>",
                                  "<control br=\"0\">A1</control><text> units: </text><control br=\"0\">A2</control>",
                                  "<control br=\"0\">A1</control><text> units: </text><control br=\"0\">A3</control>"};
    const std::pair<PlayedAs, bool> paths[] = {
        {PlayedAs::Homework, true}, {PlayedAs::Homework, false}, {PlayedAs::Alone, true}};
    for (const auto &[as, partial] : paths) {
        SCOPED_TRACE(PlayedAsName(as));
        SCOPED_TRACE(partial ? "partial credit" : "no partial credit");
        ScoredHomework h(Steps(objects, steps), partial, {}, as);
        QStringList boxes;
        h.keepBoxes(boxes);
        for (const char *wrong : {"1", "2", "3"}) {
            retype(h, 0, QLatin1String(wrong));
            h.check();
        }
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().contains(QLatin1String("Correct answer: 20"))) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().contains(QLatin1String("Your answer: 3"))) << boxes.last().toStdString();
        goOn(h);
        for (const char *right : {"30", "40"}) {
            // Each later step shows A1 again, with the correct answer, and
            // the step's own field.
            const QList<TZynEqEditorField *> shown = places<TZynEqEditorField>(h, "A1");
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0]->GetText(), QStringLiteral("20"));
            EXPECT_TRUE(shown[0]->ReadOnly());
            EXPECT_TRUE(h.get("ReviewData").toString().contains(QLatin1String("value=\"3\" name=\"A1\"")))
                << h.get("ReviewData").toString().toStdString();
            retype(h, int(h.fields().size() - 1), QLatin1String(right));
            h.check();
            goOn(h);
        }
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.control->Problem()->GetEarnedPoints(), 2);
        EXPECT_TRUE(h.last("data").contains(QLatin1String("value=\"3\" name=\"A1\""))) << h.last("data").toStdString();
        if (as == PlayedAs::Homework) {
            EXPECT_NEAR(h.last("result").toDouble(), partial ? 2.0 / 3 : 0, 1e-9) << h.posts().join('\n').toStdString();
            EXPECT_EQ(h.last("state"), QStringLiteral("2"));
            EXPECT_NE(h.bar(), QStringLiteral("1 Correct"));
        }
        // Opened again from what was posted (or saved), it holds what the
        // student typed and what that earned.
        ScoredHomework again(Steps(objects, steps), partial, h.last("data").toUtf8(), as);
        ASSERT_NE(again.control->Problem(), nullptr);
        EXPECT_EQ(again.control->Problem()->Run().State, complete);
        EXPECT_EQ(again.control->Problem()->GetEarnedPoints(), 2);
        EXPECT_TRUE(again.get("ReviewData").toString().contains(QLatin1String("value=\"3\" name=\"A1\"")))
            << again.get("ReviewData").toString().toStdString();
    }
}

// An object of any kind finished in one step (its last try wrong) and placed
// again beside the next step's field: that step is judged by its field
// alone, and the item scores the object wrong. The later place shows what
// the first shows and takes no answer. Alike played alone and as a homework
// item.
TEST(ObjectPlaces, AnObjectFinishedInOneStepNeverHoldsALaterOne)
{
    struct Case {
        const char *What;
        QByteArray Object;
        // The last try's wrong answer in the place of the first step.
        std::function<void(ScoredHomework &)> Wrong;
        // What the place of the second step shows, and whether it takes an
        // answer, as the first's.
        std::function<void(ScoredHomework &)> SameInEveryPlace;
    };
    const std::vector<Case> cases{
        {"a multiple choice", RisesOrFalls(" maxtries=\"1\""),
         [](ScoredHomework &H) {
             const QList<TZynMCControl *> c = places<TZynMCControl>(H, "X1");
             ASSERT_EQ(c.size(), 1);
             QTest::mouseClick(c[0]->Panel(1)->Button(), Qt::LeftButton);
         },
         [](ScoredHomework &H) {
             const QList<TZynMCControl *> c = places<TZynMCControl>(H, "X1");
             ASSERT_EQ(c.size(), 1);
             EXPECT_EQ(c[0]->SelectedPos(), 1);
             EXPECT_FALSE(c[0]->Panel(0)->Button()->isEnabled());
         }},
        {"a fill-in",
         "<fillin name=\"X1\" correct=\"0\" maxtries=\"1\"><choice value=\"rises\"/><choice value=\"falls\"/></fillin>",
         [](ScoredHomework &H) {
             const QList<TZynFillInControl *> c = places<TZynFillInControl>(H, "X1");
             ASSERT_EQ(c.size(), 1);
             choose(*c[0], 1);
         },
         [](ScoredHomework &H) {
             const QList<TZynFillInControl *> c = places<TZynFillInControl>(H, "X1");
             ASSERT_EQ(c.size(), 1);
             QTest::mouseClick(c[0], Qt::LeftButton);
             EXPECT_FALSE(c[0]->DroppedDown());
         }},
    };
    const QList<QByteArray> steps{"<text>Price? </text><control br=\"0\">X1</control>",
                                  "<control br=\"0\">X1</control><text> so profit? </text><control br=\"0\">A2</control>"};
    for (const Case &c : cases)
        for (const PlayedAs as : {PlayedAs::Homework, PlayedAs::Alone}) {
            SCOPED_TRACE(c.What);
            SCOPED_TRACE(PlayedAsName(as));
            ScoredHomework h(Steps(c.Object + Other, steps), true, {}, as);
            QStringList boxes;
            h.keepBoxes(boxes);
            c.Wrong(h);
            h.check();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].startsWith(QLatin1String("Sorry, your answer is not correct.")))
                << boxes[0].toStdString();
            goOn(h);
            c.SameInEveryPlace(h);
            retype(h, 0, QStringLiteral("30"));
            h.check();
            EXPECT_EQ(boxes.filter(QStringLiteral("try again")), QStringList()) << boxes.join('\n').toStdString();
            goOn(h);
            ASSERT_EQ(h.control->Problem()->Run().State, complete) << boxes.join('\n').toStdString();
            EXPECT_EQ(h.control->Problem()->GetEarnedPoints(), 1);
            if (as == PlayedAs::Homework) {
                EXPECT_EQ(h.last("result"), QStringLiteral("0.5")) << h.posts().join('\n').toStdString();
                EXPECT_EQ(h.last("state"), QStringLiteral("2"));
            }
        }
}

namespace {

// A socratic item asking 6 x 7 and then one more question (A2, 30); the
// first question's step offers what Socratic says (its hint's step asks for
// 6 x 7 worked out, A3).
QByteArray SocraticItem(const char *Socratic)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="socratic"/>
  <meta name="title" value="Scored"/>
  <objects>
    <field name="A1" rule="numeric" maxtries="2"><solution><expr>42</expr></solution></field>
    <field name="A2" rule="numeric"><solution><expr>30</expr></solution></field>
    <field name="A3" rule="numeric"><solution><expr>42</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Question">
        <rvxml><document><text>What is 6 &#215; 7? </text><control br="0">A1</control></document></rvxml>
        <socratic navto="Next")") + Socratic + R"(</socratic>
      </step>
      <step name="Next" newline="nextline">
        <rvxml><document><text>And 5 &#215; 6? </text><control br="0">A2</control></document></rvxml>
        <socratic navto="Done"/>
      </step>
      <step name="Tables" newline="nextline">
        <rvxml><document><text>So 6 &#215; 5 + 6 &#215; 2 is </text><control br="0">A3</control></document></rvxml>
        <socratic navto="Next"/>
      </step>
      <step name="Done" newline="nextline">
        <rvxml><document><text>Well done.</text></document></rvxml>
        <socratic/>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Question"/></controller>
</zyn>
)";
}

} // namespace

// A socratic question whose step offers no hint is checked as an exercise's
// step is: after its last try it shows the correct answer and the problem
// goes on, and that answer, never given right, costs what the step's
// solution costs (all of it here). The next question answered right earns
// nothing back; the item posts 0 and is not counted correct, and a replay of
// the posted review data scores it so again. A question answered right
// after a hint keeps the points the hint leaves.
TEST(ObjectPlaces, ASocraticQuestionNeverAnsweredRightEarnsNothing)
{
    struct Case {
        const char *What;
        const char *Socratic;
        // After two wrong answers to the first question: whether a hint is
        // taken (its question then answered right).
        bool Hint;
        const char *Result;
    };
    const Case cases[] = {
        {"no hint at all", ">", false, "0"},
        {"a solution worth 60", " solnpts=\"60\">", false, "0.4"},
        {"its only hint going nowhere", "><hint text=\"Tables\" nav=\"Nowhere\" points=\"10\"/>", false, "0"},
        {"a hint taken, then answered right", "><hint text=\"Tables\" nav=\"Tables\" points=\"10\"/>", true, "0.9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        ScoredHomework h(SocraticItem(c.Socratic));
        ASSERT_NE(h.control->Problem(), nullptr);
        QStringList boxes;
        h.keepBoxes(boxes);
        for (const char *wrong : {"41", "40"}) {
            retype(h, 0, QLatin1String(wrong));
            h.check();
        }
        if (c.Hint) {
            ASSERT_EQ(h.control->Problem()->Run().State, waitinghint) << boxes.join('\n').toStdString();
            h.control->Problem()->Run().CurrentStep->Socratic().GetHint(0)->Select();
            ASSERT_FALSE(h.fields().isEmpty());
            retype(h, int(h.fields().size() - 1), QStringLiteral("42"));
            h.check();
        } else {
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_TRUE(boxes.last().contains(QLatin1String("Correct answer: 42"))) << boxes.last().toStdString();
        }
        retype(h, int(h.fields().size() - 1), QStringLiteral("30"));
        h.check();
        ASSERT_EQ(h.control->Problem()->Run().State, complete) << boxes.join('\n').toStdString();
        EXPECT_EQ(h.last("result"), QLatin1String(c.Result)) << h.posts().join('\n').toStdString();
        EXPECT_EQ(h.last("state"), QStringLiteral("2"));
        EXPECT_EQ(h.event(), QLatin1String(c.Result));
        EXPECT_EQ(h.bar(), QLatin1String(c.Result) == QLatin1String("1") ? QStringLiteral("1 Correct")
                                                                          : QStringLiteral("0 Correct"));
        // Opened again from what was posted, it has the same points left.
        const int left = h.control->Problem()->GetSocraticScore();
        ScoredHomework again(SocraticItem(c.Socratic), true, h.last("data").toUtf8());
        ASSERT_NE(again.control->Problem(), nullptr);
        EXPECT_EQ(again.control->Problem()->Run().State, complete);
        EXPECT_EQ(again.control->Problem()->GetSocraticScore(), left);
    }
}

// A cursor placed in two steps, on an XY graph or on a number line, shows
// its one value in both: the point the student moved to, answered right, or
// after a wrong last try the correct point, as its first place shows it.
// The last try's box names the student's point, which the review data keep;
// opened again from them the item has what it earned. Alike played alone
// and as a homework item.
TEST(ObjectPlaces, ACursorShowsItsOneValueInEveryPlace)
{
    const QByteArray xyGraph = "<xygraph name=\"G\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis min=\"-5\" "
                               "max=\"5\" tickspacing=\"1\"/></xygraph>";
    const QByteArray numberLine =
        "<NumberLine name=\"G\"><axis labelspacing=\"1\" min=\"-6\" max=\"6\" tickspacing=\"1\"/></NumberLine>";
    struct Case {
        const char *What;
        // The cursor, where its point starts.
        QByteArray Object;
        // The key on the graph that moves the point to the answer.
        Qt::Key Move;
        // The item's result; the correct point as the boxes show it, the
        // student's there and in the review data.
        const char *Result, *Shown, *Answer, *Saved;
    };
    const auto xy = [&xyGraph](const char *Start) {
        return xyGraph + "<xycursor name=\"XC1\" graph=\"G\" format=\"#\" show=\"1\" maxtries=\"1\" " + Start
             + "><points><pt x=\"2\" y=\"3\"/></points></xycursor>";
    };
    const auto line = [&numberLine](const char *Start) {
        return numberLine + "<nlcursor name=\"XC1\" graph=\"G\" format=\"#\" show=\"1\" maxtries=\"1\" start=\"" + Start
             + "\"><points><pt x=\"2\" y=\"0\"/></points></nlcursor>";
    };
    const Case cases[] = {
        {"a graph's cursor answered right", xy("startx=\"2\" starty=\"2\""), Qt::Key_Up, "1", "(2,3)", "(2,3)",
         "valuex=\"2\" valuey=\"3\" name=\"XC1\""},
        {"a graph's cursor wrong at the last try", xy("startx=\"1\" starty=\"1\""), Qt::Key_Down, "0.5", "(2,3)",
         "(1,0)", "valuex=\"1\" valuey=\"0\" name=\"XC1\""},
        {"a number line's cursor answered right", line("1"), Qt::Key_Right, "1", "2", "2", "value=\"2\" name=\"XC1\""},
        {"a number line's cursor wrong at the last try", line("0"), Qt::Key_Right, "0.5", "2", "1",
         "value=\"1\" name=\"XC1\""},
    };
    const QList<QByteArray> steps{"<control>G</control><text>The point: </text><control br=\"0\">XC1</control>",
                                  "<text>At </text><control br=\"0\">XC1</control><text> profit? </text>"
                                  "<control br=\"0\">A2</control>"};
    for (const Case &c : cases)
        for (const PlayedAs as : {PlayedAs::Homework, PlayedAs::Alone}) {
            SCOPED_TRACE(c.What);
            SCOPED_TRACE(PlayedAsName(as));
            const bool right = QLatin1String(c.Result) == QLatin1String("1");
            ScoredHomework h(Steps(c.Object + Other, steps), true, {}, as);
            QStringList boxes;
            h.keepBoxes(boxes);
            const QList<TZynCursorValueBox *> first = places<TZynCursorValueBox>(h, "XC1");
            ASSERT_EQ(first.size(), 1);
            const QPointer<TZynCursorValueBox> answered = first[0];
            QWidget *graph = places<QWidget>(h, "G").value(0);
            ASSERT_NE(graph, nullptr);
            graph->setFocus();
            QTest::keyClick(graph, c.Move);
            h.check();
            goOn(h);
            if (!right) {
                ASSERT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxes[0].contains(QLatin1String("Your answer: ") + QLatin1String(c.Answer)))
                    << boxes[0].toStdString();
                EXPECT_TRUE(boxes[0].contains(QLatin1String("Correct answer: ") + QLatin1String(c.Shown)))
                    << boxes[0].toStdString();
            }
            const QList<TZynCursorValueBox *> again = places<TZynCursorValueBox>(h, "XC1");
            ASSERT_EQ(again.size(), 1);
            ASSERT_FALSE(answered.isNull());
            EXPECT_NE(again[0], answered.data());
            EXPECT_EQ(answered->Shown(), QLatin1String(c.Shown));
            EXPECT_EQ(again[0]->Shown(), answered->Shown());
            EXPECT_TRUE(h.get("ReviewData").toString().contains(QLatin1String(c.Saved)))
                << h.get("ReviewData").toString().toStdString();
            retype(h, 0, QStringLiteral("30"));
            h.check();
            goOn(h);
            ASSERT_EQ(h.control->Problem()->Run().State, complete) << boxes.join('\n').toStdString();
            EXPECT_EQ(h.control->Problem()->GetEarnedPoints(), right ? 2 : 1);
            if (as == PlayedAs::Homework)
                EXPECT_EQ(h.last("result"), QLatin1String(c.Result)) << h.posts().join('\n').toStdString();
            EXPECT_TRUE(h.last("data").contains(QLatin1String(c.Saved))) << h.last("data").toStdString();
            ScoredHomework reopened(Steps(c.Object + Other, steps), true, h.last("data").toUtf8(), as);
            ASSERT_NE(reopened.control->Problem(), nullptr);
            EXPECT_EQ(reopened.control->Problem()->Run().State, complete);
            EXPECT_EQ(reopened.control->Problem()->GetEarnedPoints(), right ? 2 : 1);
            EXPECT_TRUE(reopened.get("ReviewData").toString().contains(QLatin1String(c.Saved)))
                << reopened.get("ReviewData").toString().toStdString();
        }
}
// A test lays out all of an item's steps at once: an object placed by
// several of them has as many live places, and each shows its one answer as
// the student gives it in any of them (a cursor's point moved on its graph
// shows in both of its boxes, without a word about two cursors). What is
// posted is that answer, scored once, and the item opened again from it
// shows it in every place.
TEST(ObjectPlaces, InATestEveryPlaceOfAnObjectHoldsItsOneAnswer)
{
    const QByteArray xyGraph = "<xygraph name=\"G\"><xaxis min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis min=\"-5\" "
                               "max=\"5\" tickspacing=\"1\"/></xygraph>";
    const QByteArray numberLine =
        "<NumberLine name=\"G\"><axis labelspacing=\"1\" min=\"-6\" max=\"6\" tickspacing=\"1\"/></NumberLine>";
    // The student's answer in the first place, given with Key on its graph.
    const auto moved = [](Qt::Key Key) {
        return [Key](ScoredHomework &H) {
            QWidget *graph = places<QWidget>(H, "G").value(0);
            ASSERT_NE(graph, nullptr);
            graph->setFocus();
            QTest::keyClick(graph, Key);
        };
    };
    // What each place of X1 shows: a box's or a field's text, the position
    // of a choice, a fill-in's choice.
    const auto shown = [](ScoredHomework &H) {
        QStringList texts;
        for (TZynCursorValueBox *box : places<TZynCursorValueBox>(H, "X1"))
            texts.append(box->Shown());
        for (TZynEqEditorField *field : places<TZynEqEditorField>(H, "X1"))
            texts.append(field->GetText());
        for (TZynMCControl *choice : places<TZynMCControl>(H, "X1"))
            texts.append(QString::number(choice->SelectedPos()));
        for (TZynFillInControl *fillIn : places<TZynFillInControl>(H, "X1"))
            texts.append(fillIn->GetDisplayText());
        return texts;
    };
    // Steps that need no graph show a formula in its place.
    const QByteArray noGraph = "<formula name=\"G\"><expr>1</expr></formula>";
    struct Case {
        const char *What;
        // X1 and the G shown in the first step.
        QByteArray Object;
        std::function<void(ScoredHomework &)> Answer;
        // What each place shows then; the item's result and the answer in
        // its review data.
        QStringList Shown;
        const char *Correct, *Saved;
    };
    const std::vector<Case> cases{
        {"a field", noGraph + "<field name=\"X1\"><solution><expr>20</expr></solution></field>",
         [](ScoredHomework &H) { H.type(0, QStringLiteral("3")); }, {"3", "3"}, "0.5", "value=\"3\" name=\"X1\""},
        {"a multiple choice", noGraph + RisesOrFalls({}),
         [](ScoredHomework &H) {
             const QList<TZynMCControl *> c = places<TZynMCControl>(H, "X1");
             ASSERT_EQ(c.size(), 2);
             QTest::mouseClick(c[0]->Panel(0)->Button(), Qt::LeftButton);
         },
         {"0", "0"}, "1", "value=\"0\" name=\"X1\""},
        {"a fill-in",
         noGraph + "<fillin name=\"X1\" correct=\"0\"><choice value=\"rises\"/><choice value=\"falls\"/></fillin>",
         [](ScoredHomework &H) {
             const QList<TZynFillInControl *> c = places<TZynFillInControl>(H, "X1");
             // In the second place: the first shows it too.
             ASSERT_EQ(c.size(), 2);
             choose(*c[1], 1);
         },
         {"falls", "falls"}, "0.5", "<data value=\"1\" order="},
        {"a graph's cursor",
         xyGraph + "<xycursor name=\"X1\" graph=\"G\" format=\"#\" show=\"1\" startx=\"2\" starty=\"2\"><points>"
                   "<pt x=\"2\" y=\"3\"/></points></xycursor>",
         moved(Qt::Key_Up), {"(2,3)", "(2,3)"}, "1", "valuex=\"2\" valuey=\"3\" name=\"X1\""},
        {"a number line's cursor",
         numberLine + "<nlcursor name=\"X1\" graph=\"G\" format=\"#\" show=\"1\" start=\"1\"><points>"
                      "<pt x=\"2\" y=\"0\"/></points></nlcursor>",
         moved(Qt::Key_Right), {"2", "2"}, "1", "value=\"2\" name=\"X1\""},
    };
    const QList<QByteArray> steps{
        "<control>G</control><text>Price? </text><control br=\"0\">X1</control>",
        "<control br=\"0\">X1</control><text> so profit? </text><control br=\"0\">A2</control>"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray item = Steps(c.Object + Other, steps);
        ScoredHomework t(item, true, {}, PlayedAs::Test);
        ASSERT_NE(t.control->Problem(), nullptr);
        c.Answer(t);
        EXPECT_EQ(shown(t), c.Shown);
        t.type(int(t.fields().size() - 1), QStringLiteral("30"));
        EXPECT_EQ(t.prompt.texts, QStringList{});
        EXPECT_TRUE(t.handIn()) << t.prompt.texts.join('\n').toStdString();
        QString data;
        for (const QString &body : t.posts()) {
            const QUrlQuery q(body);
            if (q.queryItemValue(QStringLiteral("item")) == QStringLiteral("1")) {
                EXPECT_EQ(q.queryItemValue(QStringLiteral("correct")), QLatin1String(c.Correct)) << body.toStdString();
                data = q.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
                break;
            }
        }
        EXPECT_TRUE(data.contains(QLatin1String(c.Saved))) << data.toStdString();
        ScoredHomework again(item, true, data.toUtf8(), PlayedAs::Test);
        ASSERT_NE(again.control->Problem(), nullptr);
        EXPECT_EQ(shown(again), c.Shown);
        EXPECT_EQ(again.prompt.texts, QStringList{});
    }
}

namespace {

// Clicks the cell at Address of Grid, as the student does, and types Text
// in its editor.
void typeInCell(TZynAccountingGrid &Grid, const char *Address, const QString &Text)
{
    int col = -1, row = -1;
    ASSERT_TRUE(TZynAccountingTable::ParseCellAddress(QLatin1String(Address), col, row));
    const TRect r = Grid.CellRect(col, row);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(Grid.Col(), col);
    ASSERT_EQ(Grid.Row(), row);
    ASSERT_NE(Grid.AccountingEdit(), nullptr);
    QTest::keyClicks(Grid.AccountingEdit(), Text);
}

// Writes Text at the end of the essay box Box, as typed.
void writeIn(TZynEssayControl &Box, const QString &Text)
{
    Box.Edit()->setFocus(Qt::MouseFocusReason);
    Box.Edit()->setCaret(Box.Edit()->editor().length());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text);
    QApplication::sendEvent(Box.Edit(), &press);
}

} // namespace

// A table or an essay placed twice in one step is one answer, as a field,
// a choice and a fill-in are: what the student gives in either place shows
// in both, the check judges it whole, the review data hold it once, and
// opened again from them both places show it. Played alone, as a homework
// item and as a test item.
TEST(ObjectPlaces, AnObjectPlacedTwiceInOneStepIsOneAnswer)
{
    struct Case {
        const char *What;
        QByteArray Object;
        // The student's answer, given in the places.
        std::function<void(ScoredHomework &)> Answer;
        // What each place shows.
        std::function<QStringList(ScoredHomework &)> Shown;
        QStringList Expected;
        // What the review data hold of it.
        QStringList Saved;
        // A homework item's result, a test item's "correct" (the essay is
        // the teacher's to grade).
        const char *Result, *Correct;
    };
    const std::vector<Case> cases{
        {"a table of two amounts, clicked in its first place and typed in its second",
         "<acctable name=\"X1\" format=\"#\"><columns><col widthm=\"10\"/><col widthm=\"8\"/></columns><rows>"
         "<row><cell text=\"Sales\"/><cell type=\"inputfield\" text=\"4\"/></row>"
         "<row><cell text=\"Cost\"/><cell type=\"inputfield\" text=\"6\"/></row></rows></acctable>",
         [](ScoredHomework &H) {
             const QList<TZynAccountingGrid *> g = places<TZynAccountingGrid>(H, "X1");
             ASSERT_EQ(g.size(), 2);
             // A click in the first place leaves its editor open on B1.
             typeInCell(*g[0], "B1", QString());
             typeInCell(*g[1], "B1", QStringLiteral("4"));
             typeInCell(*g[1], "B2", QStringLiteral("6"));
         },
         [](ScoredHomework &H) {
             QStringList shown;
             for (TZynAccountingGrid *g : places<TZynAccountingGrid>(H, "X1"))
                 shown.append(g->ShownText(1, 0).trimmed() + QLatin1Char('|') + g->ShownText(1, 1).trimmed());
             return shown;
         },
         {"4|6", "4|6"},
         {"<cell value=\"4\" row=\"0\" col=\"1\"/>", "<cell value=\"6\" row=\"1\" col=\"1\"/>"},
         "1", "1"},
        {"an essay, written in its first place", "<essay name=\"X1\"/>",
         [](ScoredHomework &H) {
             const QList<TZynEssayControl *> e = places<TZynEssayControl>(H, "X1");
             ASSERT_EQ(e.size(), 2);
             writeIn(*e[0], QStringLiteral("Prices rise."));
         },
         [](ScoredHomework &H) {
             QStringList shown;
             for (TZynEssayControl *e : places<TZynEssayControl>(H, "X1"))
                 shown.append(e->SaveText().contains(QLatin1String("Prices rise.")) ? QStringLiteral("written")
                                                                                     : e->SaveText());
             return shown;
         },
         {"written", "written"},
         {"Prices rise."},
         "0", "0"},
    };
    const QList<QByteArray> steps{"<text>Your answer: </text><control>X1</control><text>Again: </text>"
                                  "<control>X1</control>"};
    for (const Case &c : cases)
        for (const PlayedAs as : {PlayedAs::Alone, PlayedAs::Homework, PlayedAs::Test}) {
            SCOPED_TRACE(c.What);
            SCOPED_TRACE(PlayedAsName(as));
            const QByteArray item = Steps(c.Object, steps);
            ScoredHomework h(item, true, {}, as);
            ASSERT_NE(h.control->Problem(), nullptr);
            QStringList boxes;
            h.keepBoxes(boxes);
            c.Answer(h);
            EXPECT_EQ(c.Shown(h), c.Expected);
            if (as == PlayedAs::Test) {
                EXPECT_TRUE(h.handIn()) << h.prompt.texts.join('\n').toStdString();
                EXPECT_EQ(h.item1("correct"), QLatin1String(c.Correct)) << h.posts().join('\n').toStdString();
            } else {
                h.check();
                EXPECT_EQ(boxes.filter(QStringLiteral("Sorry")), QStringList{}) << boxes.join('\n').toStdString();
                ASSERT_EQ(h.control->Problem()->Run().State, complete) << boxes.join('\n').toStdString();
                if (as == PlayedAs::Homework) {
                    EXPECT_EQ(h.last("result"), QLatin1String(c.Result)) << h.posts().join('\n').toStdString();
                    EXPECT_EQ(h.last("state"), QStringLiteral("2"));
                }
            }
            const QString data = as == PlayedAs::Homework ? h.last("data") : h.item1("data");
            for (const QString &saved : c.Saved)
                EXPECT_EQ(data.count(saved), 1) << saved.toStdString() << "\n" << data.toStdString();
            // Opened again, a test shows the answer in both places; a
            // finished item holds what it held.
            ScoredHomework again(item, true, data.toUtf8(), as);
            ASSERT_NE(again.control->Problem(), nullptr);
            if (as == PlayedAs::Test) {
                EXPECT_EQ(c.Shown(again), c.Expected);
                continue;
            }
            EXPECT_EQ(again.control->Problem()->Run().State, complete);
            EXPECT_EQ(again.control->Problem()->GetEarnedPoints(), h.control->Problem()->GetEarnedPoints());
            const QString reopened = again.get("ReviewData").toString();
            for (const QString &saved : c.Saved)
                EXPECT_EQ(reopened.count(saved), 1) << saved.toStdString() << "\n" << reopened.toStdString();
        }
}

// The last try's box names an answer placed twice in the step once, among
// the step's other answers, and the student's answer in it once.
TEST(ObjectPlaces, TheLastTryNamesAnAnswerPlacedTwiceOnce)
{
    const QByteArray objects = "<field name=\"A1\" maxtries=\"1\"><solution><expr>20</expr></solution></field>"
                               "<field name=\"A2\" maxtries=\"1\"><solution><expr>30</expr></solution></field>";
    const QList<QByteArray> steps{"<text>Units? </text><control br=\"0\">A1</control><text> so </text>"
                                  "<control br=\"0\">A1</control><text> units, profit? </text>"
                                  "<control br=\"0\">A2</control>"};
    for (const PlayedAs as : {PlayedAs::Homework, PlayedAs::Alone}) {
        SCOPED_TRACE(PlayedAsName(as));
        ScoredHomework h(Steps(objects, steps), true, {}, as);
        ASSERT_NE(h.control->Problem(), nullptr);
        QStringList boxes;
        h.keepBoxes(boxes);
        retype(h, 0, QStringLiteral("3"));
        retype(h, 2, QStringLiteral("4"));
        h.check();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.last().contains(QLatin1String("Correct answers: 20, 30"))) << boxes.last().toStdString();
        EXPECT_TRUE(boxes.last().contains(QLatin1String("Your answers: 3, 4"))) << boxes.last().toStdString();
    }
}

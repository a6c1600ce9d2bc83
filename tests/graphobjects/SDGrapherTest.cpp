// The drawing grapher on a problem built through the composition root: its
// element, the check of drawings (records made here as the drawing tools
// would) against required objects and rules whatever the order of drawing,
// the reference callbacks with their messages, the feedback, review data,
// the bounds of the search and the Graph Window.
#include "answer/ZynExpression.h"
#include "engine/EngineTestSupport.h"
#include "engine/ObjectTestSupport.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObject.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/frmSDGrapher.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditShapes.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Plots are written as a*x + b*y = c. DEM is x + y = 10, so it falls with slope -1 and crosses the
// axes at (0,10) and (10,0). FLAT is 0*x + 1*y = 5, a horizontal line that never meets the x axis,
// which the intercept test further down relies on.
const QByteArray Graph = "<xygraph name=\"G\"><xaxis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
                         "<yaxis min=\"0\" max=\"10\" tickspacing=\"1\"/>"
                         "<plot label=\"DEM\" type=\"linear\" a=\"1\" b=\"1\" c=\"10\"/>"
                         "<plot label=\"FLAT\" type=\"linear\" a=\"0\" b=\"1\" c=\"5\"/></xygraph>";

// A point in the units of the graph's axes, not in pixels.
struct Pt {
    double X, Y;
};

// One drawn object: its record type, points, label and line style.
struct Drawn {
    // The record type as CreateOfType knows it, such as "line" or "curve4". It is a plain pointer,
    // so it has to refer to a string that outlives the Drawn; the tests use literals.
    const char *Type;
    std::vector<Pt> Points;
    const char *Label = "";
    // Becomes line style 1 when drawn; a solid line is style 0.
    bool Dashed = false;
};

// Holds one whole problem, made from the standard graph G plus the XML a test passes in. Each
// test, and often each table row, builds its own, so a verdict, a name or a log message from one
// case cannot show up in the next.
struct Graphers {
    explicit Graphers(const QByteArray &Objects)
    {
        // Setup, style sheet and prompt are in place before the XML is loaded, so messages raised
        // while loading already go through a fully equipped problem.
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        // G comes first in the objects list, followed by the test's own. A test that needs another
        // graph simply adds it, and its graphers choose by the graph attribute.
        QByteArray doc = "<zyn><objects>" + Graph + Objects + "</objects></zyn>";
        // QBuffer reads the byte array through a pointer without copying it, so doc has to live
        // until the load is over.
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        p.LoadFromStream(buffer);
        p.ObjectManager->EvaluateVariables();
    }
    // Gives null if the name is missing or belongs to an object of another kind. The tests
    // dereference the result at once, so the name asked for must stand in the XML they passed in.
    TZynSDGrapher *g(const char *Name = "SDG1")
    {
        return dynamic_cast<TZynSDGrapher *>(p.FindObject(QLatin1String(Name)));
    }
    // Replaces the whole drawing, so calling it again on the same grapher starts a new answer. The
    // order of the list is the order of drawing: GetDrawn(0) is the first entry. Names are not set
    // here; a check gives them, or a test does so by hand.
    void draw(TZynSDGrapher &G, const std::vector<Drawn> &Objects)
    {
        G.ClearDrawn();
        for (const Drawn &d : Objects) {
            auto obj = TZynXYGraphEditObject::CreateOfType(QLatin1String(d.Type), &G);
            // A fatal assertion leaves only the function it stands in, so an unknown type ends
            // draw with the objects added up to then, and the calling test goes on with its
            // failure recorded.
            ASSERT_TRUE(obj) << d.Type;
            for (const Pt &pt : d.Points) {
                TKivGraphExprPt &e = obj->AddPoint();
                e.SetXValue(pt.X);
                e.SetYValue(pt.Y);
            }
            obj->Label = QLatin1String(d.Label);
            obj->LineStyle = d.Dashed ? 1 : 0;
            // The grapher takes ownership here, so label and style must be set before this line;
            // obj is empty afterwards.
            G.AddDrawn(std::move(obj));
        }
    }
    // Makes a new control info for each check, so CheckText read afterwards belongs to the latest
    // one. It is kept in the member because tests look at the text after the call returns. There
    // is no control behind it, which CheckAnswer does not need here.
    int check(TZynSDGrapher &G)
    {
        info = std::make_unique<TZynControlInfo>(nullptr, &G, nullptr, QString(), 0, 0);
        return G.CheckAnswer(*info);
    }
    // The first display step of the rule the last check kept, or "".
    static QString failedStep(TZynSDGrapher &G)
    {
        // An empty result does not mean the answer was right. It also comes back when the drawing
        // was wrong without a rule to blame, such as a missing label or an object of the wrong
        // type.
        return G.FailedRule() ? G.FailedRule()->Message->GetStepName(0) : QString();
    }

    // Declared before the problem because members are destroyed in reverse order: the problem
    // holds a pointer to the prompt, so the prompt must outlive it. For the same reason info,
    // which points at a grapher of the problem, comes last.
    RecordingPrompt prompt;
    TZynProblem p;
    std::unique_ptr<TZynControlInfo> info;
};

// The condition goes into the XML unescaped, so it must not contain a less-than sign or an
// ampersand. The step name is what failedStep later reports, which lets a test tell which rule
// decided.
QByteArray rule(const char *Condition, const char *Step)
{
    return QByteArray("<rule><expr>") + Condition + "</expr><display step=\"" + Step + "\"/></rule>";
}

// Slope (8-1)/(8-1) = 1.
const Drawn Rising{"line", {{1, 1}, {8, 8}}};
// Slope (1-9)/(9-1) = -1. Both points satisfy x + y = 10, so this line lies on DEM.
const Drawn Falling{"line", {{1, 9}, {9, 1}}};

} // namespace

// Reads an element written as untidily as an author might and compares what is written back with
// its normal form. The second, bare grapher shows that defaults are not written.
TEST(SDGrapher, ReadsAndWritesItsElement)
{
    // The input mixes spellings on purpose: padded names, "yes", "true" and "1" for a flag,
    // upper-case types, a blank rule, a blank label, two unknown types and an unknown element. One
    // point uses "~A", which has to survive as text instead of being replaced by a number.
    Graphers c("<sdgrapher name=\"SDG1\" graph=\" G \" maxtries=\"2\" clear=\"yes\" sampleanswer=\"1\" "
               "snap=\"CUSTOM\" snapx=\"0.3333333\" snapy=\"0\" formulalabels=\"true\" hidepointvalues=\"1\">"
               "<label value=\" S \"/><reqobject name=\"D\" type=\"LINE\" requirelabel=\"1\" label=\" D \" "
               "dashed=\"1\" showpoints=\"1\"/><reqobject name=\"E\" type=\"star\"/>"
               "<rule cw=\"40\" ch=\"3\"><expr>@D.HasNegativeSlope</expr><display step=\"s1\"/></rule>"
               "<rule><expr>  </expr><display step=\"s2\"/></rule><label value=\"  \"/>"
               "<answer><object type=\"arrow1\"><point x=\"~A\" y=\"2\"/><point x=\"3\" y=\"4\"/></object>"
               "<object type=\"bogus\"/><object type=\"point\"><point x=\"1\" y=\"1\"/></object></answer>"
               "<unknown/></sdgrapher><sdgrapher name=\"SDG2\"/>");
    TZynSDGrapher &g = *c.g();
    EXPECT_EQ(g.GetReqObjectCount(), 2);
    EXPECT_EQ(g.GetReqObject(1)->ObjType, TZynSDObject::Line) << "an unknown type is a line";
    // The rule with the blank condition is counted here, yet it is absent from the written element
    // below.
    EXPECT_EQ(g.GetRuleCount(), 2);
    EXPECT_EQ(g.GetSampleCount(), 2) << "an unknown drawn type is skipped";
    // Points and arrows start from the drawing tools' red.
    EXPECT_EQ(g.GetSample(0)->Color, TColor(0x0000FF));
    // In the normal form flags become "1", names are trimmed, types and the snap mode are lower
    // case, and 0.3333333 is shortened to 0.333333. The zero snapy, the blank rule, the blank
    // label and the unknown element disappear, and the remaining label moves behind the answer.
    EXPECT_EQ(writtenElement(g),
              QStringLiteral(
                  "<sdgrapher name=\"SDG1\" maxtries=\"2\" graph=\"G\" clear=\"1\" sampleanswer=\"1\" snap=\"custom\" "
                  "snapx=\"0.333333\" formulalabels=\"1\" hidepointvalues=\"1\">"
                  "<reqobject name=\"D\" type=\"line\" requirelabel=\"1\" label=\"D\" dashed=\"1\" showpoints=\"1\"/>"
                  "<reqobject name=\"E\" type=\"line\"/>"
                  "<rule cw=\"40\" ch=\"3\"><expr>@D.HasNegativeSlope</expr><display step=\"s1\"/></rule>"
                  "<answer><object type=\"arrow1\" color=\"clRed\"><point x=\"~A\" y=\"2\"/>"
                  "<point x=\"3\" y=\"4\"/></object><object type=\"point\" color=\"clRed\">"
                  "<point x=\"1\" y=\"1\"/></object></answer><label value=\"S\"/></sdgrapher>"));
    EXPECT_EQ(writtenElement(*c.g("SDG2")), QStringLiteral("<sdgrapher name=\"SDG2\"/>"));
}

// Runs a table of drawings, each against a problem of its own, and compares four things: the code,
// the rule kept as failed, IsCorrect and the check text.
TEST(SDGrapher, ChecksDrawingsWhateverTheirOrder)
{
    // Either drawn line may stand for D or S, so both orders of one falling and one rising line
    // must pass. With two rising lines D's rule fails under both assignments while S's holds, so
    // "dneg" is the step kept.
    const QByteArray twoLines = "<reqobject name=\"D\"/><reqobject name=\"S\"/>" +
                                rule("@D.HasNegativeSlope", "dneg") + rule("@S.HasPositiveSlope", "spos");
    struct Case {
        const char *what;
        QByteArray content;
        std::vector<Drawn> drawing;
        int code;
        // The step of the rule kept as failed. It is empty for a right answer and also for a wrong
        // one in which no assignment got as far as the rules.
        const char *failed;
    };
    // Some rows rest on their numbers. An offset of (0.2, 0.1) from (5,5) passes, one of 0.35 does
    // not. The parabola through (1,5) and (8,5) is flat and counts as a line. The first curve4 has
    // chord slopes 0.5, 1 and 1.67, so it bends one way; the second has 3, -1.33 and 2, so it has
    // an inflection. Where a label is missing or a circle is required, the step stays empty
    // although a rule is present: an inadmissible assignment is not judged by rules.
    const Case cases[] = {
        {"two lines in order", twoLines, {Falling, Rising}, zynRight, ""},
        {"two lines reversed", twoLines, {Rising, Falling}, zynRight, ""},
        {"no falling line: the first failing rule of the first best", twoLines, {Rising, Rising}, zynWrong, "dneg"},
        {"a line's points reversed", "<reqobject name=\"L\"/>" + rule("@L.PassesThrough((2,2)) AND @L.HasPositiveSlope", "x"),
         {{"line", {{8, 8}, {1, 1}}}}, zynRight, ""},
        {"a point within the tolerance", "<reqobject name=\"P\" type=\"point\"/>" + rule("@P.HasPoint(5,5)", "far"),
         {{"point", {{5.2, 5.1}}}}, zynRight, ""},
        {"a point just outside it", "<reqobject name=\"P\" type=\"point\"/>" + rule("@P.HasPoint(5,5)", "far"),
         {{"point", {{5.35, 5}}}}, zynWrong, "far"},
        {"objects past the axes, graded through the clamped grid",
         "<reqobject name=\"L\"/><reqobject name=\"P\" type=\"point\"/>" + rule("@P.IsRightOf(@L)", "side"),
         {{"point", {{14, 2}}}, {"line", {{5, -3}, {5, 13}}}}, zynRight, ""},
        {"a required point answered with a region", "<reqobject name=\"P\" type=\"point\"/>",
         {{"region", {{5, 5}}}}, zynRight, ""},
        {"an arrow for a line", "<reqobject name=\"L\"/>", {{"arrow1", {{1, 1}, {5, 5}}}}, zynRight, ""},
        {"a linear parabola for a line", "<reqobject name=\"L\"/>", {{"parabola", {{1, 5}, {8, 5}}}}, zynRight, ""},
        {"a curved parabola is no line", "<reqobject name=\"L\"/>", {{"parabola", {{1, 1}, {3, 5}}}}, zynWrong, ""},
        {"a curve4 without inflections for a curve3", "<reqobject name=\"C\" type=\"curve3\"/>",
         {{"curve4", {{1, 1}, {3, 2}, {5, 4}, {8, 9}}}}, zynRight, ""},
        {"a curve4 with an inflection is no curve3", "<reqobject name=\"C\" type=\"curve3\"/>",
         {{"curve4", {{1, 1}, {3, 7}, {6, 3}, {9, 9}}}}, zynWrong, ""},
        {"a required label in another case", "<reqobject name=\"D\" requirelabel=\"1\" label=\"D\"/>",
         {{"line", {{1, 9}, {9, 1}}, "d"}}, zynRight, ""},
        {"a required label missing", "<reqobject name=\"D\" requirelabel=\"1\" label=\"D\"/>" + rule("1 = 2", "never"),
         {Falling}, zynWrong, ""},
        {"a dashed line required", "<reqobject name=\"D\" dashed=\"1\"/>", {Falling}, zynWrong, ""},
        {"a dashed line drawn", "<reqobject name=\"D\" dashed=\"1\"/>", {{"line", {{1, 9}, {9, 1}}, "", true}},
         zynRight, ""},
        {"no required objects, nothing drawn", "", {}, zynRight, ""},
        {"no required objects, a rule failing", rule("1 = 2", "never"), {}, zynWrong, "never"},
        {"every assignment inadmissible", "<reqobject name=\"C\" type=\"circle\"/><reqobject name=\"L\"/>" +
                                              rule("@L.HasPositiveSlope", "pos"),
         {Rising, Rising}, zynWrong, ""},
        {"a rule about one of the graph's plots", "<reqobject name=\"D\"/>" + rule("@D.IsParallelTo(@DEM)", "par"),
         {{"line", {{0, 8}, {8, 0}}}}, zynRight, ""},
    };
    for (const Case &k : cases) {
        Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\">" + k.content + "</sdgrapher>");
        TZynSDGrapher &g = *c.g();
        c.draw(g, k.drawing);
        EXPECT_EQ(c.check(g), k.code) << k.what;
        EXPECT_EQ(Graphers::failedStep(g), QLatin1String(k.failed)) << k.what;
        EXPECT_EQ(g.IsCorrect(), k.code == zynRight) << k.what;
        // The text stays empty for wrong answers too. It is used for a wrong number of objects,
        // and an expression that failed to evaluate would also be suspected here, so the text is
        // printed on failure.
        EXPECT_TRUE(c.info->CheckText.isEmpty()) << k.what << ": " << c.info->CheckText.toStdString();
    }
}

// After a check the drawn objects carry the names of the assignment that was kept, which is what
// references such as @SDG1:E in other objects look up.
TEST(SDGrapher, GivesEachDrawnObjectTheNameOfTheRequiredObjectItStandsFor)
{
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\" points=\"3\"><reqobject name=\"D\"/><reqobject name=\"S\"/>" +
               rule("@D.HasNegativeSlope", "dneg") + rule("@S.HasPositiveSlope", "spos") + "</sdgrapher>");
    TZynSDGrapher &g = *c.g();
    // Taken in drawing order, D would be the rising line and its rule would fail. The swapped
    // assignment satisfies both rules, so the first drawn object ends up as S and the second as D.
    c.draw(g, {Rising, Falling});
    ASSERT_EQ(c.check(g), zynRight);
    EXPECT_EQ(g.GetDrawn(0)->Name, QStringLiteral("S"));
    EXPECT_EQ(g.GetDrawn(1)->Name, QStringLiteral("D"));
    // A right answer earns the points attribute in full.
    EXPECT_EQ(g.Score, 3);

    // All assignments inadmissible: the identity's names.
    Graphers d("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"C\" type=\"circle\"/><reqobject name=\"L\"/>"
               "</sdgrapher>");
    // Two lines cannot supply the required circle in either order, so no assignment is admissible
    // and the names go by position: first drawn C, second drawn L.
    d.draw(*d.g(), {Rising, Rising});
    EXPECT_EQ(d.check(*d.g()), zynWrong);
    EXPECT_EQ(d.g()->GetDrawn(0)->Name, QStringLiteral("C"));
    EXPECT_EQ(d.g()->GetDrawn(1)->Name, QStringLiteral("L"));
}

// Both required lines must fall, but only one drawn line does, so each of the two assignments
// fails exactly one rule and they tie. The sign of maxtries decides which of them supplies the
// feedback.
TEST(SDGrapher, NegativeMaxTriesTakesTheFeedbackOfTheLastAdmissibleAssignment)
{
    // Carries the closing tag as well, so that the loop only has to put the opening tag with its
    // maxtries in front.
    const QByteArray rules = "<reqobject name=\"A\"/><reqobject name=\"B\"/>" + rule("@A.HasNegativeSlope", "r1") +
                             rule("@B.HasNegativeSlope", "r2") + "</sdgrapher>";
    // In drawing order A is the rising line and r1 fails; swapped, B is the rising line and r2
    // fails. With 2 the first of the tied assignments is kept, so the first drawn object is A.
    // With -1 the last is kept, so it is B.
    for (const auto &[maxtries, step, firstName] :
         {std::tuple{"2", "r1", "A"}, std::tuple{"-1", "r2", "B"}}) {
        Graphers c(QByteArray("<sdgrapher name=\"SDG1\" graph=\"G\" maxtries=\"") + maxtries + "\">" + rules);
        c.draw(*c.g(), {Rising, Falling});
        EXPECT_EQ(c.check(*c.g()), zynWrong) << maxtries;
        EXPECT_EQ(Graphers::failedStep(*c.g()), QLatin1String(step)) << maxtries;
        EXPECT_EQ(c.g()->GetDrawn(0)->Name, QLatin1String(firstName)) << maxtries;
    }
}

// Reuses one grapher for all its cases, because the point is that a success leaves nothing behind:
// after a later failing check IsCorrect must be false and the score 0.
TEST(SDGrapher, CountsTheObjectsFirstAndForgetsAnEarlierSuccess)
{
    // There are no rules, so two drawn lines are right whatever their slope and the cases below
    // differ in count alone.
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"D\"/><reqobject name=\"S\"/></sdgrapher>");
    TZynSDGrapher &g = *c.g();
    c.draw(g, {Rising, Falling});
    ASSERT_EQ(c.check(g), zynRight);
    ASSERT_TRUE(g.IsCorrect());
    struct Case {
        std::vector<Drawn> drawing;
        int code;
        const char *text;
    };
    // Two objects are required: three are too many and one is too few, each with its own text. An
    // empty drawing gets a code of its own and no text, since nothing was entered that could be
    // judged.
    for (const Case &k : {Case{{Rising, Falling, Rising}, zynWrongDefault, "Too many objects have been drawn."},
                          Case{{Rising}, zynWrongDefault, "Not enough objects have been drawn."},
                          Case{{}, zynNothingEntered, ""}}) {
        c.draw(g, k.drawing);
        EXPECT_EQ(c.check(g), k.code) << k.text;
        EXPECT_EQ(c.info->CheckText, QLatin1String(k.text));
        EXPECT_FALSE(g.IsCorrect()) << k.text;
        EXPECT_EQ(g.Score, 0) << k.text;
    }
    // With no required objects anything drawn is too much.
    Graphers none("<sdgrapher name=\"SDG1\" graph=\"G\"/>");
    // An empty drawing is right for such a grapher, as the table in the test above shows, so it is
    // the drawn line that makes this one wrong.
    none.draw(*none.g(), {Rising});
    EXPECT_EQ(none.check(*none.g()), zynWrongDefault);
    EXPECT_EQ(none.info->CheckText, QStringLiteral("Too many objects have been drawn."));
}

// References are checked in two stages. Parsing finds out whether object, property and argument
// count are possible; evaluating needs the drawn object itself. The test takes the messages of
// each stage in turn.
TEST(SDGrapher, ValidatesAndEvaluatesReferencesWithTheirMessages)
{
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"A\"/><reqobject name=\"P\" type=\"polygon\"/>"
               "</sdgrapher><sdgrapher name=\"SDG2\" graph=\"G\"><reqobject name=\"L1\"/></sdgrapher>");
    TZynSDGrapher &g = *c.g();
    // Fills the list of names that parsing looks references up in. It is called by hand because no
    // check, which would otherwise lead up to it, has run yet.
    g.BuildAvailableObjects();
    // Builds a new expression each time and installs the grapher's handlers before Parse, since it
    // is they that resolve the @ references. Gives the message of the exception, or an empty
    // string if the text parsed.
    auto parseError = [&](TZynSDGrapher &G, const char *Text) -> QString {
        TZynExpression e(&c.p, QLatin1String(Text));
        G.InstallReferenceHandlers(e);
        try {
            e.Parse();
        } catch (const std::exception &x) {
            return ExceptionMessage(x);
        }
        return {};
    };
    struct Case {
        const char *text, *message;
    };
    // Parsing succeeds although nothing has been drawn, for it goes by the required objects and
    // the plots. Surplus arguments are accepted, as in Slope(1), but too few are not: HasPoint
    // wants two and gets one. An empty message in the table means no error is expected.
    for (const Case &k : {Case{"@A.Slope", ""}, Case{"@A.Slope(1)", ""}, Case{"@P.MidPt", ""},
                          Case{"@DEM.XIntercept", ""}, Case{"@A.IsParallelTo(@SDG2:L1)", ""},
                          Case{"@A.HasPoint(1)", "@A.HasPoint needs at least 2 argument."},
                          Case{"@A.Foo", "@A.Foo is not a valid property"},
                          Case{"@Q.Slope", "Object <Q> not found in list of available objects."},
                          Case{"@SDG9:A.Slope", "Reference to SDGrapher <SDG9> not found."}}) {
        const QString error = parseError(g, k.text);
        if (*k.message)
            EXPECT_TRUE(error.contains(QLatin1String(k.message))) << k.text << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << k.text << ": " << error.toStdString();
    }

    // The same as parseError but one stage further: it evaluates, so a text that parses well can
    // still fail here for want of a drawn object or a value.
    auto evalError = [&](TZynSDGrapher &G, const char *Text) -> QString {
        TZynExpression e(&c.p, QLatin1String(Text));
        G.InstallReferenceHandlers(e);
        try {
            e.Evaluate();
        } catch (const std::exception &x) {
            return ExceptionMessage(x);
        }
        return {};
    };
    // Nothing drawn yet: no object carries the name.
    EXPECT_TRUE(evalError(g, "@A.Slope").contains(QStringLiteral("Object <A> not found in SDGrapher <SDG1>.")));
    c.draw(g, {{"line", {{1, 5}, {9, 5}}}, {"polygon", {{1, 1}, {2, 1}, {2, 2}}}});
    // A check would normally give this name. Setting it by hand lets the reference find the object
    // without grading the drawing.
    g.GetDrawn(0)->Name = QStringLiteral("A");
    // A plot that never meets the x axis has no x intercept.
    const QString noIntercept = evalError(g, "@FLAT.XIntercept");
    EXPECT_TRUE(noIntercept.contains(QStringLiteral("Error get result of <@FLAT.XIntercept>.  Property does not exist")))
        << noIntercept.toStdString();

    // Another grapher's object, as a property's own object and as an argument.
    TZynSDGrapher &other = *c.g("SDG2");
    // Horizontal at y = 6, and so parallel to A, which was drawn at y = 5.
    c.draw(other, {{"line", {{1, 6}, {9, 6}}}});
    other.GetDrawn(0)->Name = QStringLiteral("L1");
    TZynExpression own(&c.p, QStringLiteral("@SDG2:L1.IsHorizontal AND @A.IsParallelTo(@SDG2:L1)"));
    // The handlers come from SDG1, yet the expression names an object of SDG2, so the reference
    // has to travel from one grapher to the other through the problem.
    g.InstallReferenceHandlers(own);
    EXPECT_TRUE(own.Evaluate().ToBool());
}

// The failed rule kept by a check is what ShowWrongMessage has to show. Once a later check
// succeeds there is no such rule any more, and the call reports that it showed nothing.
TEST(SDGrapher, ShowsTheKeptRuleAsItsWrongMessage)
{
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"D\"/>" +
               rule("@D.HasNegativeSlope", "dneg") + "</sdgrapher>");
    TZynSDGrapher &g = *c.g();
    c.draw(g, {Rising});
    ASSERT_EQ(c.check(g), zynWrong);
    int result = -1;
    EXPECT_TRUE(g.ShowWrongMessage(*c.info, false, result));
    c.draw(g, {Falling});
    ASSERT_EQ(c.check(g), zynRight);
    EXPECT_FALSE(g.ShowWrongMessage(*c.info, false, result));

    // Filled in by the call along with the returned feedback, so it is read only afterwards.
    int width = 0;
    EXPECT_TRUE(g.GetOwnFinalFeedback(width).contains(QStringLiteral("<text>Correct answer: </text>")));
    EXPECT_EQ(width, 71);
    // Only the caption changes: an author who marks the answer as a sample says that other
    // drawings are right as well.
    g.SampleAnswer = true;
    EXPECT_TRUE(g.GetOwnFinalFeedback(width).contains(QStringLiteral("<text>A sample correct answer: </text>")));
}

// Saves a checked drawing from one problem and loads it into a second one built from the same
// element, then checks again. The second verdict can only come from the restored points and
// labels, since nothing is drawn there.
TEST(SDGrapher, RestoresItsDrawingFromReviewData)
{
    const QByteArray element = "<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"D\" requirelabel=\"1\" "
                               "label=\"D\"/><reqobject name=\"S\"/>" +
                               rule("@D.HasNegativeSlope", "dneg") + "</sdgrapher>";
    Graphers c(element);
    // The object labelled D is drawn second and the first has no label, so the label alone already
    // forces the swapped assignment, and losing it on the way would turn the answer wrong.
    c.draw(*c.g(), {Rising, {"line", {{1, 9}, {9, 1}}, "D", true}});
    // Sets the dashed line back to solid before the check, so the drawing that is saved has two
    // solid lines.
    c.g()->GetDrawn(1)->LineStyle = 0;
    ASSERT_EQ(c.check(*c.g()), zynRight);
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("review"));
    XmlNode data = c.g()->SaveReviewData(root);

    Graphers fresh(element);
    fresh.g()->LoadReviewData(data);
    ASSERT_EQ(fresh.g()->GetDrawnCount(), 2);
    // Holds straight after loading, before the check below: the restored answer counts as one
    // already checked.
    EXPECT_TRUE(fresh.g()->Checked());
    EXPECT_EQ(fresh.g()->GetDrawn(1)->Label, QStringLiteral("D"));
    EXPECT_EQ(fresh.check(*fresh.g()), zynRight);
    EXPECT_TRUE(fresh.p.Messages.filter(QStringLiteral("[Warning]")).isEmpty());
}

// Loads damaged review data and compares how many objects survive and what the log says. Loading
// must not throw, and each damaged case has to leave exactly one warning that names the grapher.
TEST(SDGrapher, KeepsWhatItReadOfReviewDataThatCannotBeReadAndSaysSo)
{
    struct Case {
        const char *data;
        int kept;
        const char *warning;
    };
    // Two kinds of damage differ. A point that is not a number ends the reading: the first line is
    // kept, and the sound point behind the bad object is lost with it. An unknown type is merely
    // skipped, so the point after it is still read. The last row shows that the useexpr flag alone
    // is harmless when the coordinates are plain numbers.
    const Case cases[] = {
        {"<object type=\"line\"><point x=\"1\" y=\"1\"/><point x=\"2\" y=\"2\"/></object>"
         "<object type=\"line\"><point x=\"abc\" y=\"1\"/></object><object type=\"point\"><point x=\"1\" y=\"1\"/></object>",
         1, "cannot be read past object 2"},
        // An author's expression in a student's answer is not evaluated.
        {"<object type=\"point\" useexpr=\"1\"><point x=\"~A\" y=\"1\"/></object>", 0, "is not a point"},
        {"<object type=\"star\"/><object type=\"point\"><point x=\"1\" y=\"1\"/></object>", 1, "unknown type \"star\""},
        {"<object type=\"point\" useexpr=\"1\"><point x=\"4\" y=\"1\"/></object>", 1, ""},
    };
    for (const Case &k : cases) {
        Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"/>");
        XmlParser parser;
        XmlDocument doc = parser.parse(QByteArray("<data>") + k.data + "</data>");
        c.g()->LoadReviewData(doc.documentElement());
        EXPECT_EQ(c.g()->GetDrawnCount(), k.kept) << k.data;
        const QStringList warnings = c.p.Messages.filter(QStringLiteral("[Warning] The review data of grapher SDG1"));
        if (*k.warning) {
            // Has to be fatal, because the next line indexes into the list.
            ASSERT_EQ(warnings.size(), 1) << k.data;
            EXPECT_TRUE(warnings[0].contains(QLatin1String(k.warning))) << warnings[0].toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << k.data;
        }
        // Whatever the data claimed, the flag is off on each object kept, so nothing later
        // evaluates a student's text as an expression.
        for (int i = 0; i < c.g()->GetDrawnCount(); ++i)
            EXPECT_FALSE(c.g()->GetDrawn(i)->UseExpr);
    }
}

// The first part needs a search that prunes: eight objects have 8! = 40320 orders, and just one of
// them satisfies the rules. The second part gives it a rule that cannot hold, so that it must stop
// at its bound.
TEST(SDGrapher, FindsAMatchAmongManyObjectsQuicklyAndBoundsAHopelessSearch)
{
    // Eight lines, each rule true of one line only; drawn in reverse order.
    QByteArray objects;
    std::vector<Drawn> drawing;
    for (int i = 0; i < 8; ++i) {
        objects += "<reqobject name=\"L" + QByteArray::number(i) + "\"/>";
        // The inner arrays are temporaries, but they live until the end of this full statement,
        // and rule has built its own array by then, so the pointers passed in stay valid
        // throughout.
        objects += rule(QByteArray("@L" + QByteArray::number(i) + ".PassesThrough((" + QByteArray::number(i + 1) +
                                   ",1))")
                            .constData(),
                        "miss");
        // Line i is drawn at x = 8 - i while Li asks for x = i + 1. These are never equal for a
        // whole i, so in drawing order no rule holds at all.
        drawing.push_back({"line", {{double(8 - i), 1}, {double(8 - i), 9}}});
    }
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\">" + objects + "</sdgrapher>");
    c.draw(*c.g(), drawing);
    EXPECT_EQ(c.check(*c.g()), zynRight);
    // The first line stands at x = 8, which is what L7 asks for.
    EXPECT_EQ(c.g()->GetDrawn(0)->Name, QStringLiteral("L7"));

    // Nine lines and a rule that never holds: a warning on load, a bounded
    // search, the verdict wrong.
    QByteArray nine;
    std::vector<Drawn> lines;
    for (int i = 0; i < 9; ++i) {
        nine += "<reqobject name=\"M" + QByteArray::number(i) + "\"/>";
        lines.push_back({"line", {{double(i), 1}, {double(i), 9}}});
    }
    // All nine lines are vertical, so M0 can never be horizontal and the rule fails under each
    // assignment.
    Graphers d("<sdgrapher name=\"SDG1\" graph=\"G\">" + nine + rule("@M0.IsHorizontal AND @M8.IsVertical", "h") +
               "</sdgrapher>");
    EXPECT_EQ(d.p.Messages.filter(QStringLiteral("[Warning] Grapher SDG1 has 9 required objects")).size(), 1);
    d.draw(*d.g(), lines);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(d.check(*d.g()), zynWrong);
    // A search that ends early still has to keep a failed rule, or the student would get no
    // feedback.
    EXPECT_EQ(Graphers::failedStep(*d.g()), QStringLiteral("h"));
    // Every one of the 9! assignments would take minutes; a hang guard only.
    EXPECT_LT(timer.elapsed(), 60000);
}

TEST(SDGrapher, TheFeedbackNamesARuleTheBestAssignmentFails)
{
    // Eight lines drawn in reverse order, each rule true of one line only and
    // with feedback of its own; one line is drawn wrong. The best assignment
    // fails only that line's rule, and the feedback names it, not a rule the
    // student satisfied.
    QByteArray objects;
    std::vector<Drawn> drawing;
    for (int i = 0; i < 8; ++i) {
        const QByteArray n = QByteArray::number(i);
        objects += "<reqobject name=\"L" + n + "\"/>";
        objects += rule(QByteArray("@L" + n + ".PassesThrough((" + QByteArray::number(i + 1) + ",1))").constData(),
                        QByteArray("miss" + n).constData());
        const double x = i == 5 ? 9.5 : double(i + 1);
        // Inserting at the front reverses the order: the first drawn object is the one made for
        // L7, the last the one for L0.
        drawing.insert(drawing.begin(), Drawn{"line", {{x, 1}, {x, 9}}});
    }
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\">" + objects + "</sdgrapher>");
    c.draw(*c.g(), drawing);
    EXPECT_EQ(c.check(*c.g()), zynWrong);
    // Seven rules hold when the lines at 1 to 5, 7 and 8 get their own names. The misplaced line
    // is left with L5, so "miss5" is the only rule that assignment fails.
    EXPECT_EQ(Graphers::failedStep(*c.g()), QStringLiteral("miss5"));
    // The drawn objects carry the names of that assignment.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c.g()->GetDrawn(i)->Name, QStringLiteral("L%1").arg(7 - i)) << i;
}

TEST(SDGrapher, RulesReadFunctionParametricAndDataPlotsAtTheirPoints)
{
    // One demand line, y = 10 - x, written as a linear plot, a function, a
    // parametric plot and data with a blank point (a gap from x = 5 to 6,
    // away from (4,6)): a rule about it grades a drawing alike whichever way
    // it is written.
    const QByteArray graph =
        "<xygraph name=\"G2\"><xaxis min=\"0\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"10\" "
        "tickspacing=\"1\"/><plot label=\"LIN\" type=\"linear\" a=\"1\" b=\"1\" c=\"10\"/>"
        "<plot label=\"FUN\" type=\"function\" fx=\"10-x\"/>"
        "<plot label=\"PAR\" type=\"parametric\" xt=\"t\" yt=\"10-t\" min=\"0\" max=\"10\"/>"
        "<plot label=\"DAT\" type=\"data\"><data><pt x=\"0\" y=\"10\"/><pt x=\"5\" y=\"5\"/><pt x=\"\" y=\"\"/>"
        "<pt x=\"6\" y=\"4\"/><pt x=\"10\" y=\"0\"/></data></plot></xygraph>";
    // The condition uses each plot twice: IsParallelTo needs its slope, PassesThrough a point on
    // it. For DAT the point (4,6) lies on the stretch from (0,10) to (5,5), since 10 - 4 = 6.
    for (const char *plot : {"LIN", "FUN", "PAR", "DAT"}) {
        SCOPED_TRACE(plot);
        const QByteArray condition = QByteArray("@D.IsParallelTo(@") + plot + ") AND @" + plot + ".PassesThrough((4,6))";
        Graphers c(graph + "<sdgrapher name=\"SDG1\" graph=\"G2\"><reqobject name=\"D\"/>" +
                   rule(condition.constData(), "par") + "</sdgrapher>");
        TZynSDGrapher &g = *c.g();
        // The line from (0,8) to (8,0) has slope -1 like the plot but does not lie on it, so it is
        // the direction that is tested.
        c.draw(g, {{"line", {{0, 8}, {8, 0}}}});
        EXPECT_EQ(c.check(g), zynRight);
        EXPECT_TRUE(c.info->CheckText.isEmpty()) << c.info->CheckText.toStdString();
        c.draw(g, {Rising});
        EXPECT_EQ(c.check(g), zynWrong);
        EXPECT_EQ(Graphers::failedStep(g), QStringLiteral("par"));
        // An empty text shows that the answer failed on the rule itself and not on an error while
        // the plot was read.
        EXPECT_TRUE(c.info->CheckText.isEmpty()) << c.info->CheckText.toStdString();
    }
}

// A data plot's point too large to draw is left out of the plot the rules
// read: the load tells it, and a rule that refers to that plot holds no
// drawing against the student; a grapher whose rules do not is judged as ever.
TEST(SDGrapher, APlotPointTooLargeToDrawDecidesNoRuleThatRefersToThePlot)
{
    // The middle point asks for an array of 2000000 elements where 1000000 is the limit, so that
    // one point cannot be worked out while (0,10) and (10,0) remain.
    const QByteArray graph =
        "<xygraph name=\"G2\"><xaxis min=\"0\" max=\"10\" tickspacing=\"1\"/><yaxis min=\"0\" max=\"10\" "
        "tickspacing=\"1\"/><plot label=\"DAT\" type=\"data\"><data><pt x=\"0\" y=\"10\"/>"
        "<pt x=\"FILLARRAY(2000000,5,0)\" y=\"5\"/><pt x=\"10\" y=\"0\"/></data></plot></xygraph>";
    // SDG1 refers to the plot as @dat although its label is DAT: the reference must be recognised
    // without regard to case, or the failed point would go unnoticed. SDG2 uses the same graph but
    // does not mention the plot.
    Graphers c(graph + "<sdgrapher name=\"SDG1\" graph=\"G2\"><reqobject name=\"D\"/>"
               + rule("@D.IsParallelTo(@dat) AND @D.HasNegativeSlope", "par")
               + "</sdgrapher><sdgrapher name=\"SDG2\" graph=\"G2\"><reqobject name=\"D\"/>"
               + rule("@D.HasNegativeSlope", "neg") + "</sdgrapher>");
    EXPECT_EQ(c.p.Messages, QStringList{QStringLiteral(
                                "[Error] G2 plot 1 point 2 x: \"FILLARRAY(2000000,5,0)\" cannot be worked out: An array "
                                "of 2000000 elements is too large (at most 1000000); the plot leaves the point out")});
    // The rising line breaks HasNegativeSlope in both graphers, so both would be wrong by that
    // rule. SDG1 is nevertheless not checkable, because part of its condition depends on the
    // incomplete plot.
    for (const auto &[name, failed] : {std::pair{"SDG1", true}, std::pair{"SDG2", false}}) {
        SCOPED_TRACE(name);
        TZynSDGrapher &g = *c.g(name);
        EXPECT_EQ(g.AuthorDataFailed(), failed);
        c.draw(g, {Rising});
        TZynControlInfo info(nullptr, &g, nullptr, QString(), 0, 0);
        // Goes through the object manager instead of calling CheckAnswer, since the outcome
        // zynNotCheckable is expected from this route.
        EXPECT_EQ(c.p.ObjectManager->CheckRecord(info), failed ? zynNotCheckable : zynWrong);
    }
    // The plot leaves the point out when it is drawn, and says nothing more.
    c.g("SDG1")->BuildAvailableObjects();
    EXPECT_EQ(c.p.Messages.size(), 1) << c.p.Messages.join('\n').toStdString();
}

// Runs the modal window without a user: the prompt's AnswerModal callback receives the window,
// works it as a student would and returns its result. What the page's grapher holds afterwards
// tells whether the drawing was taken over.
TEST(SDGrapher, TheGraphWindowTakesItsDrawingOnOKOrEnterAndKeepsThePageAsItWasOnCancelOrEsc)
{
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"L\"/></sdgrapher>");
    TZynSDGrapher &g = *c.g();
    c.draw(g, {Rising});
    TZynControlInfo info(nullptr, &g, nullptr, QString(), 0, 0);
    // Kept as the reference text that drawIn compares with while the window is open.
    const QString status = g.GetStatusText(info);
    ASSERT_FALSE(status.isEmpty());
    // The student adds a falling line in the window, then closes it. While
    // the window is open the page's status line stays as it was, and the
    // window shows its buttons whole in their band.
    auto drawIn = [&](TfrmSDGrapher &W) {
        EXPECT_TRUE(g.WindowOpen);
        EXPECT_EQ(g.GetStatusText(info), status);
        // Layout is settled only after the window is shown and its events are handled; the button
        // sizes measured below would mean nothing before that.
        W.show();
        QCoreApplication::processEvents();
        for (TZynPictureButton *b : {W.btnOK, W.btnCancel}) {
            EXPECT_EQ(b->size(), b->sizeHint()) << b->text().toStdString();
            // A button's geometry is in the coordinates of its parent, so the panel's rectangle is
            // taken from the origin and not from the panel's own position.
            EXPECT_TRUE(QRect(QPoint(), W.pnlButtons->size()).contains(b->geometry())) << b->text().toStdString();
        }
        TGraphManager *m = W.Manager();
        // The window starts from the page's drawing, here the one rising line. This also proves on
        // each later opening that the cancelled line did not reach the page.
        EXPECT_EQ(m->GetObjectCount(), 1) << "the drawing so far";
        auto falling = TZynXYGraphEditObject::CreateOfType(QStringLiteral("line"), &g);
        for (const Pt &p : Falling.Points) {
            TKivGraphExprPt &e = falling->AddPoint();
            e.SetXValue(p.X);
            e.SetYValue(p.Y);
        }
        // The falling line goes to the window's manager, not to the grapher, so it exists in the
        // window alone until OK.
        falling->PutOnManager(*m);
        // Leaves a drawing tool chosen, so the keys pressed next meet a window in the middle of
        // work.
        m->SetTool(2);
    };
    // Cancel, by its button or by Esc (with a drawing tool chosen or an
    // object selected), keeps the drawing as it was.
    const std::function<void(TfrmSDGrapher &)> cancels[] = {
        [](TfrmSDGrapher &W) { W.Trigger(QStringLiteral("Cancel")); },
        [](TfrmSDGrapher &W) { QTest::keyClick(&W, Qt::Key_Escape); },
        [](TfrmSDGrapher &W) {
            // Esc could be taken as a wish to drop the selection; here it must still cancel the
            // window.
            W.Manager()->SelectObject(W.Manager()->GetObject(0));
            QTest::keyClick(W.Graph, Qt::Key_Escape);
        },
    };
    for (const auto &cancel : cancels) {
        c.prompt.AnswerModal = [&](PromptWindow &W) {
            // Casting to a reference throws if some other kind of window is opened, so the test
            // cannot pass on the wrong one.
            auto &window = dynamic_cast<TfrmSDGrapher &>(W);
            drawIn(window);
            cancel(window);
            EXPECT_FALSE(window.IsOpen());
            return window.Result();
        };
        g.OpenGraphWindow();
        EXPECT_FALSE(g.WindowOpen);
        EXPECT_EQ(g.GetDrawnCount(), 1) << "Cancel keeps the drawing as it was";
    }

    c.prompt.AnswerModal = [&](PromptWindow &W) {
        auto &window = dynamic_cast<TfrmSDGrapher &>(W);
        drawIn(window);
        // Esc closes a polygon of three points and the window stays open.
        TGraphManager *m = window.Manager();
        // The polygon tool. Its clicks are fed in directly, in axis units, and the shape is still
        // open after the third one, so Esc has something to finish.
        m->SetTool(15);
        for (const Pt &p : {Pt{1, 1}, Pt{4, 1}, Pt{2, 5}}) {
            bool done = false;
            m->Tool()->AddClick(done, p.X, p.Y);
        }
        QTest::keyClick(window.Graph, Qt::Key_Escape);
        EXPECT_TRUE(window.IsOpen()) << "Esc closed the window, not the polygon";
        // The rising line from the page, the falling one from drawIn and the polygon just closed.
        EXPECT_EQ(m->GetObjectCount(), 3) << "the polygon";
        // Enter is OK, also with a drawing tool chosen and an object
        // selected.
        m->SelectObject(m->GetObject(0));
        QTest::keyClick(window.Graph, Qt::Key_Return);
        EXPECT_FALSE(window.IsOpen());
        return window.Result();
    };
    g.OpenGraphWindow();
    ASSERT_EQ(g.GetDrawnCount(), 3) << "OK takes the window's drawing";
    EXPECT_FALSE(g.Empty());
    EXPECT_EQ(g.GetStatusText(info), QStringLiteral("Click the magnifying glass to graph your answer."));
}

// Looks at what SDG2's response view contains apart from its own line. An earlier grapher answered
// rightly contributes the student's drawing; one answered wrongly contributes its author's answer
// instead.
TEST(SDGrapher, ShowsTheAnswersOfEarlierGraphersOnTheSameGraphUnlessOneClears)
{
    struct Case {
        bool clear, firstRight;
        std::vector<int> kinds; // of the objects SDG2's response view shows
    };
    // SDG1's author answer is a point and its right drawing a line, so the kind tells which was
    // shown: line and line when right, point and line when wrong. If SDG2 clears the graph, just
    // its own line is left.
    for (const Case &k : {Case{false, true, {gokLine, gokLine}}, Case{false, false, {gokPoint, gokLine}},
                          Case{true, true, {gokLine}}}) {
        Graphers c(QByteArray("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"A\"/><answer><object "
                              "type=\"point\"><point x=\"1\" y=\"1\"/></object></answer></sdgrapher><sdgrapher "
                              "name=\"SDG2\" graph=\"G\"") +
                   (k.clear ? " clear=\"1\"" : "") + "><reqobject name=\"B\"/></sdgrapher>");
        auto *graph = dynamic_cast<TZynXYGraph *>(c.p.FindObject(QStringLiteral("G")));
        // The graph keeps its graphers in the order they are added, and this order decides which
        // are earlier. In the clearing case an empty name is put between the two.
        graph->AddSDGrapher(QStringLiteral("SDG1"));
        if (k.clear)
            graph->AddSDGrapher(QString());
        graph->AddSDGrapher(QStringLiteral("SDG2"));
        // A circle cannot stand for the required line, so this makes SDG1's answer wrong.
        c.draw(*c.g("SDG1"), {k.firstRight ? Rising : Drawn{"circle", {{5, 5}, {6, 5}}}});
        c.check(*c.g("SDG1"));
        c.draw(*c.g("SDG2"), {Falling});
        TZynXYGraphControl view;
        c.g("SDG2")->ShowResponse(view);
        TGraphManager *m = view.Manager()->GraphManager();
        std::vector<int> kinds;
        // Labels sit on the manager as objects too, so they are passed over to compare the drawn
        // shapes alone.
        for (int i = 0; i < m->GetObjectCount(); ++i)
            if (!dynamic_cast<TGraphObjectLabel *>(m->GetObject(i)->GetComponent()))
                kinds.push_back(m->GetObject(i)->GetKind());
        EXPECT_EQ(kinds, k.kinds) << k.clear << k.firstRight;
    }
}

// A label's position and a shape's points and condition refer to the graph's
// plots, to the shape's own points by number and, through another grapher,
// to what the student drew there: once a check has named the drawn objects,
// a rebuilt graph follows the drawing.
TEST(SDGrapher, LabelsAndShapesOfAGraphResolveTheirReferencesThroughHiddenGraphers)
{
    // The grapher belongs to G, while the references stand in graph H. Numbers such as @1 count a
    // shape's points from 1. With E at (3,7) the first shape has the points (0,10), (3,7) and
    // (0,7), and its condition holds in all three parts: 7 = 7, DEM passes through (0,10), and the
    // third x is 0.
    Graphers c("<xygraph name=\"H\"><xaxis min=\"0\" max=\"10\"/><yaxis min=\"0\" max=\"10\"/>"
               "<plot label=\"DEM\" type=\"linear\" a=\"1\" b=\"1\" c=\"10\"/>"
               "<label text=\"top\" x=\"0\" y=\"@DEM.YIntercept\"/>"
               "<label text=\"E\" x=\"@SDG1:E.X\" y=\"@SDG1:E.Y\"/>"
               "<label text=\"nowhere\" x=\"@NOPE.X\" y=\"1\"/>"
               "<label text=\"elsewhere\" x=\"@SDG9:E.X\" y=\"1\"/>"
               "<shape fillcolor=\"clRed\" condfillcolor=\"clGreen\" "
               "condexpr=\"@2.y = @SDG1:E.Y AND @DEM.PassesThrough(@1) AND @3.x = 0\"><data>"
               "<pt x=\"0\" y=\"@DEM.YIntercept\"/><pt x=\"@SDG1:E.X\" y=\"@SDG1:E.Y\"/><pt x=\"@1.x\" y=\"@2.y\"/>"
               "</data></shape>"
               "<shape condfillcolor=\"clGreen\" condexpr=\"@1.z = 0\"><data><pt x=\"1\" y=\"1\"/><pt x=\"2\" y=\"1\"/>"
               "</data></shape>"
               "<shape><data><pt x=\"1\" y=\"1\"/><pt x=\"2\" y=\"@3.y\"/><pt x=\"2\" y=\"2\"/></data></shape>"
               "</xygraph>"
               "<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"E\" type=\"point\"/></sdgrapher>");
    auto *graph = dynamic_cast<TZynXYGraph *>(c.p.FindObject(QStringLiteral("H")));
    ASSERT_NE(graph, nullptr);
    // Shapes are reset before each build so that their points are evaluated anew; the second build
    // has to see the drawing made after the first.
    auto build = [&] {
        auto control = std::make_unique<TZynXYGraphControl>();
        for (int i = 0; i < graph->ShapeCount(); ++i)
            graph->Shapes(i)->Reset();
        graph->BuildControl(*control, false);
        return control;
    };
    auto labelsOf = [](TZynXYGraphControl &C) {
        QStringList texts;
        for (int i = 0; i < C.GetLabelCount(); ++i)
            texts.append(QStringLiteral("%1 %2,%3")
                             .arg(C.GetLabel(i)->Text())
                             .arg(C.GetLabel(i)->LocationX())
                             .arg(C.GetLabel(i)->LocationY()));
        return texts;
    };

    // Before a check nothing drawn carries a name: the label and the shape
    // that follow the drawing stay out, said in the log.
    auto before = build();
    EXPECT_EQ(labelsOf(*before), QStringList{QStringLiteral("top 0,10")});
    // Only the second shape has plain coordinates. The first waits for E, and the third has a
    // point that cannot be evaluated.
    EXPECT_EQ(before->GetShapeCount(), 1);
    // The three messages differ by cause: an object not drawn yet, a name nobody has, and a
    // grapher that does not exist.
    const QString log = c.p.Log().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Object <E> not found in SDGrapher <SDG1>."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Object <NOPE> not found in list of available objects."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Reference to SDGrapher <SDG9> not found."))) << log.toStdString();

    c.draw(*c.g(), {{"point", {{3, 7}}}});
    // The check is what names the drawn point E; drawing it alone would leave the references
    // unresolved.
    ASSERT_EQ(c.check(*c.g()), zynRight);
    auto after = build();
    EXPECT_EQ(labelsOf(*after), (QStringList{QStringLiteral("top 0,10"), QStringLiteral("E 3,7")}));
    // The third shape refers to a point not evaluated yet: it stays out.
    ASSERT_EQ(after->GetShapeCount(), 2);
    // Indexes count from 0 here, so this is the point written as @3.y, which refers forward to a
    // point not yet worked out.
    EXPECT_TRUE(std::isnan(graph->Shapes(2)->EvaluatedPoint(1).Y));
    // Shapes left out do not take up a place in the control, so its indexes can differ from the
    // graph's. The first two shapes happen to keep theirs.
    TKivGraphShape &surplus = *after->GetShape(0);
    ASSERT_EQ(surplus.GetPointCount(), 3);
    EXPECT_EQ(surplus.GetPoint(1).X, 3);
    EXPECT_EQ(surplus.GetPoint(2).X, 0);
    EXPECT_EQ(surplus.GetPoint(2).Y, 7);
    EXPECT_EQ(surplus.FillColor(), Color32(clGreen)) << "the condition holds";
    // A property a numbered point does not have fails the condition.
    EXPECT_EQ(after->GetShape(1)->FillColor(), Color32(TColor(0)));
}

// A finished grapher's frozen drawing is a picture of the answer given: a
// later grapher on the same graph and any rebuild of the graph leave it; only
// the grapher itself, taking input again, puts its drawing back live.
TEST(SDGrapher, AFrozenDrawingOutlivesRebuildsOfTheGraphUntilItsGrapherTakesInputAgain)
{
    Graphers c("<sdgrapher name=\"SDG1\" graph=\"G\"><reqobject name=\"A\"/></sdgrapher>"
               "<sdgrapher name=\"SDG2\" graph=\"G\"><reqobject name=\"B\"/></sdgrapher>");
    auto *graph = dynamic_cast<TZynXYGraph *>(c.p.FindObject(QStringLiteral("G")));
    // The graph's own control serves as the page. It is declared after the problem and so
    // destroyed before it, and takes the buttons parented to it along.
    std::unique_ptr<QWidget> page(graph->CreateControl(nullptr, {}, {}));
    auto *control = dynamic_cast<TZynXYGraphControl *>(page.get());
    ASSERT_NE(control, nullptr);
    int shift = 0;
    graph->UpdateControl(nullptr, control, shift);
    // Makes a grapher's button and places it under the page before UpdateControl runs. The page
    // owns the button from then on, so the returned pointer must not be deleted.
    auto bind = [&](TZynSDGrapher &G) {
        QWidget *button = G.CreateControl(nullptr, {}, {});
        button->setParent(page.get());
        G.UpdateControl(nullptr, button, shift);
        return button;
    };
    // Counts drawn objects among the control's parts by tag. In this test -1 marks the live
    // drawing and 1 the frozen one of SDG1, so the two counts show which state it is in.
    auto tagged = [&](int Tag) {
        int n = 0;
        for (int i = 0; i < control->GetPartCount(); ++i)
            n += control->GetPart(i)->Tag == Tag && AsGraphObject(control->GetPart(i)) ? 1 : 0;
        return n;
    };
    TGraphManager &manager = *control->Manager()->GraphManager();

    QWidget *button1 = bind(*c.g("SDG1"));
    ASSERT_EQ(c.g("SDG1")->GetActiveGraphControl(), control);
    c.draw(*c.g("SDG1"), {Rising});
    // Puts the drawing on the graph live, as if the student had just made it there.
    c.g("SDG1")->ShowOnManager(manager, std::vector<TZynXYGraphEditObject *>{c.g("SDG1")->GetDrawn(0)});
    TZynControlInfo info1(button1, c.g("SDG1"), nullptr, QString(), 0, 0);
    // Checks and finishes SDG1, then expects its line to have moved from live to frozen: one part
    // tagged 1, none tagged -1. It runs twice, so freezing must also work after the drawing has
    // been live again.
    auto finish = [&] {
        ASSERT_EQ(c.check(*c.g("SDG1")), zynRight);
        c.g("SDG1")->Finish(info1);
        EXPECT_EQ(tagged(1), 1);
        EXPECT_EQ(tagged(-1), 0);
    };
    finish();
    graph->UpdateControl(nullptr, control, shift);
    EXPECT_EQ(tagged(1), 1) << "a rebuild keeps the answer on the graph";

    // Taking input again, the grapher shows its drawing live, once.
    c.g("SDG1")->ClearMarks(info1);
    // ClearMarks alone is not the whole step; updating the button is what opens the grapher for
    // input again and brings the drawing back. One live part and no frozen one means it was moved,
    // not copied.
    c.g("SDG1")->UpdateControl(nullptr, button1, shift);
    EXPECT_EQ(tagged(1), 0);
    EXPECT_EQ(tagged(-1), 1);
    finish();

    // The next grapher draws on the graph, which is built again.
    bind(*c.g("SDG2"));
    graph->UpdateControl(nullptr, control, shift);
    EXPECT_EQ(tagged(1), 1) << "the first answer stays on the graph";
    // The frozen line is still a part of the control but no longer an object of the manager, so
    // SDG2's tools cannot select or change it.
    EXPECT_EQ(manager.GetObjectCount(), 0) << "out of the tools' reach";
    EXPECT_EQ(c.g("SDG2")->GetActiveGraphControl(), control);

    // A button made after the last try (a printout, a new layout) shows the
    // verdict, not the glass.
    QWidget *late = c.g("SDG1")->CreateControl(nullptr, {}, {});
    late->setParent(page.get());
    c.g("SDG1")->UpdateControl(nullptr, late, shift);
    ASSERT_NE(dynamic_cast<TZynSDGrapherButton *>(late), nullptr);
    EXPECT_EQ(dynamic_cast<TZynSDGrapherButton *>(late)->Picture(), 2);
    EXPECT_FALSE(late->isHidden());
}

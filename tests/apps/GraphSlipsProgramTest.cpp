// The player program meeting an author's slips in graphs, cursors and the
// numbers an answer is compared with: each told at load, naming the object
// and the attribute, and each leaving the student a way to finish: a point
// the keys can move, an axis that runs the right way, what is drawn kept
// where the student put it. Played alone with --review-data, as a homework
// item and as a test item, one small document a slip.
#include "apps/SlipPlay.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The student presses Key on the graph Name, Count times.
std::function<void(ScriptedPlayer &, QStringList &)> pressed(const char *Name, const char *Key, int Count)
{
    return [Name, Key, Count](ScriptedPlayer &P, QStringList &Boxes) {
        for (int i = 0; i < Count; ++i)
            act(P, {{"op", "key"}, {"name", Name}, {"key", Key}}, &Boxes);
    };
}

// Then types Text into the answer field S1.
std::function<void(ScriptedPlayer &, QStringList &)> andTyped(std::function<void(ScriptedPlayer &, QStringList &)> First,
                                                             const char *Text)
{
    return [First, Text](ScriptedPlayer &P, QStringList &Boxes) {
        if (First)
            First(P, Boxes);
        typed(Text)(P, Boxes);
    };
}

// The x of each point of the drawn objects the review data keep.
QStringList drawnXs(const QByteArray &Review)
{
    static const QRegularExpression point(QStringLiteral("<point [^>]*x=\"([^\"]*)\""));
    QStringList xs;
    for (const QRegularExpressionMatch &m : point.globalMatch(QString::fromUtf8(Review)))
        xs.append(m.captured(1));
    return xs;
}

// The student draws a line on the graph FREE with a click at each end, at
// a third and at two thirds of its width.
void drawLine(ScriptedPlayer &P, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "btnLine"}}, &Boxes);
    const QJsonArray g = geometryOf(P, QStringLiteral("FREE"));
    ASSERT_EQ(g.size(), 4);
    for (const auto &[fx, fy] : {std::pair{1.0 / 3, 0.7}, std::pair{2.0 / 3, 0.3}})
        act(P, {{"op", "click"}, {"x", g[0].toInt() + int(g[2].toInt() * fx)}, {"y", g[1].toInt() + int(g[3].toInt() * fy)}},
            &Boxes);
}

// Each end of the line drawLine draws where the student clicked it, as the
// review data keep it: a third and two thirds of the way along the axis,
// give or take the margins.
void drawnWhereClicked(const QByteArray &Review)
{
    const QStringList xs = drawnXs(Review);
    ASSERT_EQ(xs.size(), 2) << Review.toStdString();
    EXPECT_GT(xs[0].toDouble(), 1.0) << xs[0].toStdString();
    EXPECT_LT(xs[0].toDouble(), 4.5) << xs[0].toStdString();
    EXPECT_GT(xs[1].toDouble(), 5.0) << xs[1].toStdString();
    EXPECT_LT(xs[1].toDouble(), 9.0) << xs[1].toStdString();
}

// The student places a point on the graph FREE at a third of its width and
// half its height.
void placePoint(ScriptedPlayer &P, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "btnPoint"}}, &Boxes);
    const QJsonArray g = geometryOf(P, QStringLiteral("FREE"));
    ASSERT_EQ(g.size(), 4);
    act(P, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 3}, {"y", g[1].toInt() + g[3].toInt() / 2}}, &Boxes);
}

// The point placePoint places stands where the student clicked it, as the
// review data keep it: a third of the way along the axis, give or take the
// margins, and not on an end.
void pointWhereClicked(const QByteArray &Review)
{
    const QStringList xs = drawnXs(Review);
    ASSERT_EQ(xs.size(), 1) << Review.toStdString();
    EXPECT_GT(xs[0].toDouble(), 1.0) << xs[0].toStdString();
    EXPECT_LT(xs[0].toDouble(), 4.5) << xs[0].toStdString();
}

// A number line from its Axis's attributes with the cursor NC1 on it, of
// its Cursor's attributes, whose answer is X.
std::string numberLine(const char *Axis, const char *Cursor, const char *X = "2")
{
    return std::string(R"(<NumberLine name="LINE"><axis labelspacing="1" )") + Axis + R"(/></NumberLine>
        <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1" )" + Cursor + R"(><points><pt x=")" + X
         + R"(" y="0"/></points></nlcursor>)";
}

// An XY graph GR from its axes' attributes with the cursor XC1 on it,
// whose answer is (X, Y).
std::string xyGraph(const char *XAxis, const char *YAxis, const char *X, const char *Y)
{
    return std::string(R"(<xygraph name="GR" size="large" title="Line" grid="1"><xaxis )") + XAxis + R"(/><yaxis )"
         + YAxis + R"(/></xygraph>
        <xycursor name="XC1" graph="GR" format="#" startx="0" starty="0" show="1"><points><pt x=")" + X + R"(" y=")"
         + Y + R"("/></points></xycursor>)";
}

// The rows below, each a test of its own so that the program's shares
// split them: a row plays its document four times.
constexpr int Rows = 47;

class GraphSlipsProgram : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(GraphSlipsProgram, EachSlipIsToldAtLoadAndTheStudentFinishes)
{
    const char *lineControls = R"(<control>LINE</control><control br="0">NC1</control>)";
    const char *graphControls = R"(<control>GR</control><control br="0">XC1</control>)";
    const std::string field = R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution></field>)";
    const char *axis = R"(min="-5" max="5" tickspacing="1")";
    const std::vector<std::string> objects{
        // A number-line cursor whose step cannot move it.
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="0")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="-1")"),
        numberLine(R"(min="-6" max="6" tickspacing="0")", ""),
        // Axes the wrong way round, or without ticks.
        numberLine(R"(min="6" max="-6" tickspacing="1")", ""),
        xyGraph(axis, R"(min="5" max="-5" tickspacing="1")", "1", "1"),
        xyGraph(R"(min="-5" max="5" tickspacing="0")", axis, "2", "1"),
        // Answers beyond the axes, beside a field.
        numberLine(R"(min="-6" max="6" tickspacing="1")", "", "9") + field,
        xyGraph(axis, axis, "1", "6") + field,
        // Cursors without a graph, beside a field.
        R"(<nlcursor name="NC1" format="#" show="1"><points><pt x="2" y="0"/></points></nlcursor>)" + field,
        R"(<xycursor name="XC1" format="#" show="1"><points><pt x="2" y="1"/></points></xycursor>)" + field,
        // A pie's slice of nothing, beside a field.
        R"(<piechart name="PIE" size="medium" title="Budget"><data desc="Rent" value="3"/><data desc="Food" value="0"/><data desc="Debt" value="-2"/></piechart>)"
            + field,
        // A grapher on a graph whose ticks are far finer than a pixel.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1e-300"/><yaxis min="0" max="10" tickspacing="1e-300"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3"><reqobject name="L" type="line"/><rule><expr>@L.HasPositiveSlope</expr></rule></sdgrapher>)",
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="1e-300" snapy="1e-7"><reqobject name="L" type="line"/><rule><expr>@L.HasPositiveSlope</expr></rule></sdgrapher>)",
        // Bar charts whose value axis runs the wrong way or has no ticks,
        // beside a field; a loss and a bar of nothing are values to draw.
        R"(<barchart name="BARS" title="Profit" zerobar="1" legend="1"><axis min="5" max="-5" tickspacing="1"/><bar value="3" text="North" color="clBlue"/><bar value="-2" text="South" color="clRed"/><bar value="0" text="East"/></barchart>)"
            + field,
        R"(<barchart name="BARS" title="Sales" orientation="horizontal"><axis min="0" max="10" tickspacing="0"/><bar value="4" text="North"/></barchart>)"
            + field,
        // A data plot one of whose points is an array too large to draw,
        // beside a field, and under a grapher's rule.
        R"p(<xygraph name="GR" size="large" title="Line" grid="1"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/>
            <plot type="data" label="MANY" drawlines="1"><data><pt x="-4" y="-4"/><pt x="FILLARRAY(~A*1000000,0,1)" y="0"/><pt x="4" y="4"/></data></plot></xygraph>)p"
            + field,
        R"p(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/>
            <plot type="data" label="MANY" drawlines="1"><data><pt x="0" y="0"/><pt x="FILLARRAY(2000000,5,0)" y="5"/><pt x="10" y="10"/></data></plot></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3"><reqobject name="L" type="line"/><rule><expr>@L.HasPositiveSlope AND @MANY.PassesThrough((5,5))</expr></rule></sdgrapher>)p",
        // Number-line cursors whose step cannot be worked out, or is no step
        // the keys can move the point along the line with.
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="abc")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="NaN")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="&amp;inf;")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="10^300")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="10^-13")"),
        numberLine(R"(min="-6" max="6" tickspacing="10^-13")", ""),
        // A step whose multiples miss the answer, beside a field.
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="5")") + field,
        // Graphers whose snap, their own or the graph's ticks, is as wide as
        // the axis: every point would be pulled onto its ends.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="10" snapy="1"><reqobject name="P" type="point"/><rule><expr>@P.X > 1 AND @P.X &lt; 4.5</expr></rule></sdgrapher>)",
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="10"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3"><reqobject name="P" type="point"/><rule><expr>@P.X > 1 AND @P.X &lt; 4.5</expr></rule></sdgrapher>)",
        // A bar below its value axis, which it rises from, beside a field.
        R"(<barchart name="BARS" title="Profit" legend="1"><axis min="0" max="10" tickspacing="1"/><bar value="4" text="North" color="clBlue"/><bar value="-2" text="South" color="clRed"/></barchart>)"
            + field,
        // XY cursors whose ticks, which the keys step the point by, miss the
        // answer (beside a field) or are too fine to move it.
        xyGraph(R"(min="-6" max="6" tickspacing="5")", axis, "2", "1") + field,
        xyGraph(R"(min="-5" max="5" tickspacing="10^-13")", axis, "2", "1"),
        // Cursors that start on their correct answer.
        numberLine(R"(min="-6" max="6" tickspacing="1")", "", "0"),
        xyGraph(axis, axis, "0", "0"),
        // Number-line cursors whose tolerance is below 0 or no number (the
        // second beside a field, its answer wrong).
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="1" tolerance="-1")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="1" tolerance="NaN")"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="1" tolerance="NaN")") + field,
        // Number-line cursors whose answer is an infinity.
        numberLine(R"(min="-6" max="6" tickspacing="1")", "", "&amp;inf;"),
        numberLine(R"(min="-6" max="6" tickspacing="1")", "", "-&amp;inf;"),
        // A grapher's rule with a number written with an exponent.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1" anisotropic="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="2000" tickspacing="500"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="1"><reqobject name="P" type="point"/><rule><expr>@P.HasY(1.2e3)</expr></rule></sdgrapher>)",
        // A number-line cursor's step written with an exponent.
        numberLine(R"(min="-6" max="6" tickspacing="1")", R"(increment="5e-1")"),
        // A grapher's own snap written with an exponent: a plain number.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="5e-1" snapy="5e-1"><reqobject name="P" type="point"/><rule><expr>@P.X > 1 AND @P.X &lt; 4.5</expr></rule></sdgrapher>)",
        // Graphers whose snap lets no point stop where a rule asks, beside a
        // field: the graph's ticks, a snap of their own, a snap on an axis
        // that starts below 0.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="4"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3"><reqobject name="P" type="point"/><rule><expr>@P.HasX(3) AND @P.Y > 0</expr></rule></sdgrapher>)"
            + field,
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="5" snapy="1"><reqobject name="P" type="point"/><rule><expr>@P.HasX(3)</expr></rule></sdgrapher>)"
            + field,
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="-1" max="9" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="2" snapy="1"><reqobject name="P" type="point"/><rule><expr>(@P.HasX(3))</expr></rule></sdgrapher>)"
            + field,
        // A rule of places of which one is on the snap: no slip.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="4"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3"><reqobject name="P" type="point"/><rule><expr>@P.HasX(3) OR @P.HasX(4)</expr></rule></sdgrapher>)",
        // A grapher's graph whose equal units leave its x axis a pixel long,
        // beside a field.
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="2000" tickspacing="500"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="none"><reqobject name="P" type="point"/><rule><expr>@P.HasX(3)</expr></rule></sdgrapher>)"
            + field,
    };
    const char *lineAndField = R"(<control>LINE</control><control br="0">NC1</control><control br="0">S1</control>)";
    const char *graphAndField = R"(<control>GR</control><control br="0">XC1</control><control br="0">S1</control>)";
    const std::vector<SlipPlay> cases{
        {"a number-line cursor's step of 0", objects[0].c_str(), lineControls,
         {"W NC1 increment: \"0\" is not more than 0; the line's tick spacing, 1, is used"}, pressed("LINE", "Right", 2),
         {}, "1", "1", ""},
        {"a number-line cursor's step below 0", objects[1].c_str(), lineControls,
         {"W NC1 increment: \"-1\" is not more than 0; the line's tick spacing, 1, is used"},
         pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number line's tick spacing of 0, its cursor without a step", objects[2].c_str(), lineControls,
         {"W LINE axis tickspacing: \"0\" is not more than 0; the line has no ticks"}, pressed("LINE", "Right", 2), {},
         "1", "1", ""},
        {"a number line whose min is above its max", objects[3].c_str(), lineControls,
         {"W LINE axis min: \"6\" is above max \"-6\"; the two are swapped"}, pressed("LINE", "Right", 2), {}, "1", "1",
         ""},
        {"an XY graph whose y min is above its max", objects[4].c_str(), graphControls,
         {"W GR yaxis min: \"5\" is above max \"-5\"; the two are swapped"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             pressed("GR", "Right", 1)(P, Boxes);
             pressed("GR", "Up", 1)(P, Boxes);
         },
         {}, "1", "1", ""},
        {"an XY graph's x tick spacing of 0", objects[5].c_str(), graphControls,
         {"W GR xaxis tickspacing: \"0\" is not more than 0; the axis has no ticks"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             pressed("GR", "Right", 2)(P, Boxes);
             pressed("GR", "Up", 1)(P, Boxes);
         },
         {}, "1", "1", ""},
        {"a number-line cursor's answer beyond the line", objects[6].c_str(), lineAndField,
         {"E NC1 points: the correct value 9 lies beyond the number line, which runs from -6 to 6"},
         andTyped(pressed("LINE", "Right", 2), "6"), {"cannot be checked", "is out of the point's reach on its graph"},
         "1", "1",
         "Question 1: One answer cannot be checked (NC1: the correct answer is out of the point's reach on its graph) "
         "and is left ungraded."},
        {"an XY cursor's answer outside the graph", objects[7].c_str(), graphAndField,
         {"E XC1 points: the correct point (1,6) lies outside the graph, whose x axis runs from -5 to 5 and y axis "
          "from -5 to 5"},
         andTyped(pressed("GR", "Up", 5), "6"), {"cannot be checked", "is out of the point's reach on its graph"}, "1",
         "1",
         "Question 1: One answer cannot be checked (XC1: the correct answer is out of the point's reach on its graph) "
         "and is left ungraded."},
        {"a number-line cursor without a graph", objects[8].c_str(),
         R"(<control br="0">NC1</control><control br="0">S1</control>)",
         {"E NC1 graph: is not given: the point has no number line to be placed on"}, typed("6"),
         {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (NC1: the correct answer cannot be read) and is left ungraded."},
        {"an XY cursor without a graph", objects[9].c_str(),
         R"(<control br="0">XC1</control><control br="0">S1</control>)",
         {"E XC1 graph: is not given: the point has no graph to be placed on"}, typed("6"),
         {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (XC1: the correct answer cannot be read) and is left ungraded."},
        {"pie slices of 0 and below", objects[10].c_str(), R"(<control>PIE</control><control br="0">S1</control>)",
         {"W PIE data 2 value: \"0\" is not more than 0; the slice is left out of the pie",
          "W PIE data 3 value: \"-2\" is not more than 0; the slice is left out of the pie"},
         typed("6"), {}, "1", "1", ""},
        {"a numeric answer whose solution is an equation",
         R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>y = 2x</expr></solution></field>
            <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)",
         R"(<control br="0">S1</control><control br="0">S2</control>)",
         {"E S1 solution 1: \"y = 2x\" is an equation, not a number: no answer of rule \"numeric\" can match it"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "2"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &Boxes);
         },
         {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (S1: the correct answer cannot be read) and is left ungraded."},
        {"a tolerance naming no variable",
         R"(<field name="S1" rule="numeric" tol="abc" maxtries="2"><solution><expr>3.14</expr></solution></field>)",
         R"(<control br="0">S1</control>)", {"E S1 tol: \"abc\" cannot be worked out: "}, typed("3.14"), {}, "1", "1",
         ""},
        {"a tolerance that divides by zero",
         R"(<field name="S1" rule="numeric" tol="1/0" maxtries="2"><solution><expr>3.14</expr></solution></field>)",
         R"(<control br="0">S1</control>)", {"E S1 tol: \"1/0\" cannot be worked out: "}, typed("3.14"), {}, "1", "1",
         ""},
        {"a snap far finer than a pixel", objects[11].c_str(), R"(<control br="0">SDG1</control><control>FREE</control>)",
         // The answer language works the spacing out as e-300, below 0.
         {"W FREE xaxis tickspacing: \"1e-300\" reads as 1\u00b7e\u2212300 = -297.3; the answer language has no "
          "exponent notation",
          "W FREE xaxis tickspacing: \"1e-300\" is not more than 0; the axis has no ticks",
          "W FREE yaxis tickspacing: \"1e-300\" reads as 1\u00b7e\u2212300 = -297.3; the answer language has no "
          "exponent notation",
          "W FREE yaxis tickspacing: \"1e-300\" is not more than 0; the axis has no ticks"},
         drawLine, {}, "1", "1", "", drawnWhereClicked},
        {"a custom snap far finer than a pixel", objects[12].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         {"W SDG1 snapx: \"1e-300\" is finer than a millionth of the axis; what is drawn is not snapped to it",
          "W SDG1 snapy: \"1e-7\" is finer than a millionth of the axis; what is drawn is not snapped to it"},
         drawLine, {}, "1", "1", "", drawnWhereClicked},
        {"a bar chart whose value axis runs the wrong way", objects[13].c_str(),
         R"(<control>BARS</control><control br="0">S1</control>)",
         {"W BARS axis min: \"5\" is above max \"-5\"; the two are swapped"}, typed("6"), {}, "1", "1", ""},
        {"a bar chart's tick spacing of 0", objects[14].c_str(), R"(<control>BARS</control><control br="0">S1</control>)",
         {"W BARS axis tickspacing: \"0\" is not more than 0; the axis has no ticks"}, typed("6"), {}, "1", "1", ""},
        {"a data plot's point too large to draw", objects[15].c_str(), R"(<control>GR</control><control br="0">S1</control>)",
         {"E GR plot 1 point 2 x: \"FILLARRAY(~A*1000000,0,1)\" cannot be worked out with A = 3: An array of 3000000 "
          "elements is too large (at most 1000000); the plot leaves the point out"},
         typed("6"), {}, "1", "1", ""},
        {"a grapher's rule about a plot with a point too large to draw", objects[16].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         {"E FREE plot 1 point 2 x: \"FILLARRAY(2000000,5,0)\" cannot be worked out: An array of 2000000 elements is "
          "too large (at most 1000000); the plot leaves the point out"},
         drawLine, {"cannot be checked", "cannot be read"}, "0", "0",
         "Question 1: Left for the teacher: One answer cannot be checked (SDG1: the correct answer cannot be read)."},
        {"a number-line cursor's step that cannot be worked out", objects[17].c_str(), lineControls,
         {"W NC1 increment: \"abc\" cannot be worked out: "}, pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number-line cursor's step that is no number", objects[18].c_str(), lineControls,
         {"W NC1 increment: \"NaN\" cannot be worked out: "}, pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number-line cursor's endless step", objects[19].c_str(), lineControls,
         {"W NC1 increment: \"&inf;\" is endless; the line's tick spacing, 1, is used"}, pressed("LINE", "Right", 2),
         {}, "1", "1", ""},
        {"a number-line cursor's step wider than the line", objects[20].c_str(), lineControls,
         {"W NC1 increment: \"10^300\" is too wide a step for the line, which runs from -6 to 6: the point could not "
          "move along it; the line's tick spacing, 1, is used"},
         pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number-line cursor's step too fine to move the point", objects[21].c_str(), lineControls,
         {"W NC1 increment: \"10^-13\" is too fine a step for the keys to move the point along the line; the "
          "line's tick spacing, 1, is used"},
         pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number line's ticks too fine to step its cursor", objects[22].c_str(), lineControls,
         {"W NC1 increment: is not given, and the line's tick spacing, 1E-13, is too fine a step for the keys to "
          "move the point along the line; 1 is used"},
         pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number-line cursor's step that misses its answer", objects[23].c_str(), lineAndField,
         {"E NC1 points: the correct value 2 cannot be reached: the point stops only at multiples of 5 on the line, "
          "which runs from -6 to 6"},
         andTyped(pressed("LINE", "Right", 1), "6"), {"cannot be checked", "is out of the point's reach on its graph"},
         "1", "1",
         "Question 1: One answer cannot be checked (NC1: the correct answer is out of the point's reach on its graph) "
         "and is left ungraded."},
        {"a grapher's snap as wide as the axis", objects[24].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         {"W SDG1 snapx: \"10\" is wider than half the axis, which runs from 0 to 10; what is drawn is not snapped to "
          "it"},
         placePoint, {}, "1", "1", "", pointWhereClicked},
        {"a graph's ticks as wide as the axis under a grapher", objects[25].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         {"W FREE xaxis tickspacing: \"10\" is wider than half the axis, which runs from 0 to 10; what is drawn is "
          "not snapped to it"},
         placePoint, {}, "1", "1", "", pointWhereClicked},
        {"a bar below the value axis it rises from", objects[26].c_str(),
         R"(<control>BARS</control><control br="0">S1</control>)",
         {"W BARS bar 2 value: \"-2\" lies below the value axis, which runs from 0 to 10, and the bar starts at its "
          "min: the bar shows nothing"},
         typed("6"), {}, "1", "1", ""},
        {"an XY cursor's ticks that miss its answer", objects[27].c_str(), graphAndField,
         {"E XC1 points: the correct point (2,1) cannot be reached: the point stops only at multiples of 5 along the "
          "x axis and of 1 along the y axis, which run from -6 to 6 and from -5 to 5"},
         andTyped(pressed("GR", "Up", 1), "6"), {"cannot be checked", "is out of the point's reach on its graph"}, "1",
         "1",
         "Question 1: One answer cannot be checked (XC1: the correct answer is out of the point's reach on its graph) "
         "and is left ungraded."},
        {"an XY cursor's ticks too fine to move it", objects[28].c_str(), graphControls,
         {"W XC1 graph: the x axis's tick spacing, 1E-13, is too fine a step for the keys to move the point along "
          "the x axis; the keys step the point by 1 along it"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             pressed("GR", "Right", 2)(P, Boxes);
             pressed("GR", "Up", 1)(P, Boxes);
         },
         {}, "1", "1", ""},
        // The point is the student's answer once moved, away and back.
        {"a number-line cursor that starts on its correct value", objects[29].c_str(), lineControls,
         {"W NC1 start: the cursor starts on a correct value, 0; it is no answer until the student moves it"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             pressed("LINE", "Right", 1)(P, Boxes);
             pressed("LINE", "Left", 1)(P, Boxes);
         },
         {}, "1", "1", ""},
        {"an XY cursor that starts on its correct point", objects[30].c_str(), graphControls,
         {"W XC1 startx, starty: the cursor starts on a correct point, (0,0); it is no answer until the student moves "
          "it"},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             pressed("GR", "Up", 1)(P, Boxes);
             pressed("GR", "Down", 1)(P, Boxes);
         },
         {}, "1", "1", ""},
        // A tolerance below 0 is none: the right value is right.
        {"a number-line cursor's tolerance below 0", objects[31].c_str(), lineControls,
         {"W NC1 tolerance: \"-1\" is less than 0; no tolerance is used"}, pressed("LINE", "Right", 2), {}, "1", "1",
         ""},
        // A tolerance that is no number judges the value right without it,
        // and leaves any other unjudged, naming the tolerance.
        {"a number-line cursor's tolerance that is no number", objects[32].c_str(), lineControls,
         {"E NC1 tolerance: \"NaN\" "}, pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a number-line cursor's tolerance that is no number, its answer off the value", objects[33].c_str(),
         lineAndField, {"E NC1 tolerance: \"NaN\" "}, andTyped(pressed("LINE", "Right", 1), "6"),
         {"cannot be checked", "has a tolerance that cannot be worked out"}, "1", "1",
         "Question 1: One answer cannot be checked (NC1: the correct answer cannot be worked out) and is left "
         "ungraded."},
        // An infinity is an answer: the point pushed past that end.
        {"a number-line cursor whose answer is plus infinity", objects[34].c_str(), lineControls, {},
         pressed("LINE", "Right", 7), {}, "1", "1", ""},
        {"a number-line cursor whose answer is minus infinity", objects[35].c_str(), lineControls, {},
         pressed("LINE", "Left", 7), {}, "1", "1", ""},
        {"a grapher's rule with a number written with an exponent", objects[36].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         {"W SDG1 rule 1: \"@P.HasY(1.2e3)\" reads 1.2e3 as 1.2\u00b7e\u00b73 = 9.786; the answer language has no "
          "exponent notation (write 1200)"},
         placePoint, {"not correct"}, "0", "0", "", pointWhereClicked},
        {"a number-line cursor's step written with an exponent", objects[37].c_str(), lineControls,
         {"W NC1 increment: \"5e-1\" reads as 5\u00b7e\u22121 = 12.59; the answer language has no exponent notation "
          "(write 0.5)",
          "W NC1 increment: \"5e-1\" is too wide a step for the line, which runs from -6 to 6: the point could not "
          "move along it; the line's tick spacing, 1, is used"},
         pressed("LINE", "Right", 2), {}, "1", "1", ""},
        {"a grapher's snap written with an exponent", objects[38].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)", {}, placePoint, {}, "1", "1", "",
         [](const QByteArray &Review) {
             pointWhereClicked(Review);
             // Snapped to halves: 5e-1 is 0.5 there.
             const QStringList xs = drawnXs(Review);
             ASSERT_EQ(xs.size(), 1);
             EXPECT_EQ(std::fmod(xs[0].toDouble() * 2, 1.0), 0.0) << xs[0].toStdString();
         }},
        {"a rule the graph's ticks let no point meet", objects[39].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control><control br="0">S1</control>)",
         {"E SDG1 rule 1: \"@P.HasX(3) AND @P.Y > 0\" cannot be met: a point drawn stops only at multiples of 4 (the "
          "graph's tick spacing) along the x axis, which runs from 0 to 10, and none lies within 0.3 of 3"},
         andTyped(placePoint, "6"), {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (SDG1: the correct answer cannot be read) and is left ungraded."},
        {"a rule the grapher's own snap lets no point meet", objects[40].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control><control br="0">S1</control>)",
         {"E SDG1 rule 1: \"@P.HasX(3)\" cannot be met: a point drawn stops only at multiples of 5 (snapx) along the x "
          "axis, which runs from 0 to 10, and none lies within 0.3 of 3"},
         andTyped(placePoint, "6"), {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (SDG1: the correct answer cannot be read) and is left ungraded."},
        {"a rule a snap on an axis from below 0 lets no point meet", objects[41].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control><control br="0">S1</control>)",
         {"E SDG1 rule 1: \"(@P.HasX(3))\" cannot be met: a point drawn stops only at multiples of 2 (snapx) along "
          "the x axis, which runs from -1 to 9, and none lies within 0.3 of 3"},
         andTyped(placePoint, "6"), {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (SDG1: the correct answer cannot be read) and is left ungraded."},
        {"a rule of two places one of which is on the graph's ticks", objects[42].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control>)", {}, placePoint, {}, "1", "1", ""},
        {"a grapher's graph whose equal units leave an axis a pixel long", objects[43].c_str(),
         R"(<control br="0">SDG1</control><control>FREE</control><control br="0">S1</control>)",
         {"E FREE anisotropic: is not set, so one unit is drawn as long on both axes: the x axis (0 to 10) is drawn "
          "about 1 pixel long beside the y axis (0 to 2000), too short to draw on; anisotropic=\"1\" draws each "
          "axis across the graph"},
         andTyped(placePoint, "6"), {"cannot be checked", "cannot be read"}, "1", "1",
         "Question 1: One answer cannot be checked (SDG1: the correct answer cannot be read) and is left ungraded."},
    };
    ASSERT_EQ(cases.size(), std::size_t(Rows));
    playSlip(cases[std::size_t(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Row, GraphSlipsProgram, ::testing::Range(0, Rows));

// A number-line cursor without "format" shows its values as precisely as
// its step needs: the last try's box names the correct value and the
// student's as they are, not both rounded to a whole number.
TEST(GraphSlipsProgramValues, ACursorWithoutFormatShowsItsValuesAsPreciselyAsItsStep)
{
    const QByteArray bytes = document(
        R"(<NumberLine name="LINE"><axis labelspacing="1" min="-1" max="1" tickspacing="0.5"/></NumberLine>
        <nlcursor name="NC1" graph="LINE" start="0" increment="0.1" show="1" maxtries="1"><points><pt x="0.3" y="0"/></points></nlcursor>)",
        R"(<control>LINE</control><control br="0">NC1</control>)");
    SlipPlayed expected{{}, pressed("LINE", "Right", 1), {"Correct answer: 0.3", "Your answer: 0.1"}, "0", "0", ""};
    expected.HomeworkBar = "0 Correct";
    expected.Never = {"cannot be read", "!!ERROR", "answer: 0\n", "answer: 0 "};
    expected.Saved = [](const QByteArray &Review) {
        EXPECT_TRUE(Review.contains("value=\"0.1\"")) << Review.toStdString();
    };
    playEverywhere(bytes, expected);
}

// Numbers the student would meet only as the page is drawn or explored: a
// figure's element whose size or angle is no number, the limits and step of
// a graph's slider, normal curves that cannot be drawn or lie far off the
// axis, a shape's point far off the graph and a drawn line's point that is
// no number. Each is told at load naming the object and the attribute; the
// figure is on the page whole (not "not found", no !ERROR), a click on the
// graph opens its sliders without a box, and the field beside them is
// judged and scored alone, as a homework item and as a test item.
TEST(GraphSlipsProgramNumbers, NumbersMetWhileDrawnAreToldAtLoadAndTheStudentMeetsNoBox)
{
    const char *objects =
        R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>~A*2</expr></solution></field>
        <figure name="FIG" version="0.9" width="120" height="80"><rectangle name="R1" originx="5" originy="5" angle="0" width="NaN" height="20"/><line name="L1" originx="5" originy="40" angle="abc" length="50" thickness="wide"/></figure>
        <xygraph name="GR" size="large" title="Explore" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/>
          <plot type="function" title="Line" fx="~A*x/10"><Interaction xaxis="1"><Param varname="A" min="NaN" max="5" inc="0"/></Interaction></plot>
          <plot type="normal" mu="10^300" sd="1"/>
          <plot type="normal" mu="5" sd="10^-300"/>
          <shape fillcolor="clYellow"><data><pt x="0" y="0"/><pt x="10^300" y="0"/><pt x="0" y="5"/></data></shape>
          <drawobjects><object type="line" useexpr="1" label="L"><point x="abc" y="1"/><point x="5" y="5"/></object></drawobjects>
        </xygraph>)";
    SlipPlayed expected{
        {"W FIG line thickness: \"wide\" is not a number; it is taken as not given",
         "E FIG rectangle R1 width: \"NaN\" cannot be worked out: ",
         "E FIG line L1 angle: \"abc\" cannot be worked out: ",
         "E GR plot 1 param A min: \"NaN\" cannot be worked out: ",
         "W GR plot 1 param A inc: \"0\" is not more than 0; the slider moves by 1",
         "E GR plot 2 mu: \"10^300\" lies so far off the x axis (0 to 10) that the curve is flat along it",
         "E GR plot 3 sd: \"10^-300\" is too small for the curve to be drawn: it is left out",
         "E GR shape 1 point 2 x: \"10^300\" lies too far off the x axis (0 to 10) to be drawn: it is left out",
         "E GR object 1 (line) point 1 x: \"abc\" cannot be worked out: "},
        [](ScriptedPlayer &P, QStringList &Boxes) {
            // The graph's sliders open on a click of it, without a box.
            act(P, {{"op", "click"}, {"name", "GR"}}, &Boxes);
            EXPECT_TRUE(P.Visible("sldParam1")) << P.Dump().toStdString();
            act(P, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}, &Boxes);
        },
        {},
        "1",
        "1",
        ""};
    expected.Shows = [](ScriptedPlayer &P) {
        const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("!ERROR"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("not found"))) << shown.toStdString();
        EXPECT_EQ(rectOf(P, QStringLiteral("FIG")).size(), 4);
    };
    playEverywhere(document(objects, R"(<control br="0">S1</control><control>FIG</control><control>GR</control>)"),
                   expected);
}

// The player program meeting the slips an author makes in a problem
// document: each is told on stderr when the problem loads, naming the file,
// the object and the attribute with the text, and none is held against the
// student, who is told an answer cannot be checked (no try used, not graded
// wrong) and never sees the parser's text. What cannot be judged never
// decides its step: the other answers do, and no slip leaves the student
// without a way on. Played through the script channel, one small document a
// slip.
#include "apps/SlipPlay.h"

#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

namespace {

const QString Fixtures = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/");

// The name of the first object a step's text places.
QString firstControl(const char *Controls)
{
    return QRegularExpression(QStringLiteral("<control[^>]*>([^<]+)</control>"))
        .match(QLatin1String(Controls))
        .captured(1);
}

// Picks item Index of the named fill-in's list, as the student does.
void pickFillIn(ScriptedPlayer &P, const char *Name, int Index, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", Name}}, &Boxes);
    act(P, {{"op", "click"}, {"name", QStringLiteral("%1.list").arg(QLatin1String(Name))}, {"item", Index}}, &Boxes);
}

struct Slip {
    const char *What;
    const char *Objects;
    const char *Controls;
    // The load's line after "[Error] FILE: " (or "[Warning] FILE: ").
    const char *Line;
    // The student's answer, which the document's author means to be right;
    // none where the slip is in what the page only shows.
    std::function<void(ScriptedPlayer &, QStringList &)> Answer;
    // Texts of the document replaced, in turn, before it is played.
    std::vector<std::pair<const char *, const char *>> Edits{};
};

// The student places a point in the middle of the graph FREE.
void placePoint(ScriptedPlayer &P, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "btnPoint"}}, &Boxes);
    const QJsonArray g = P.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4);
    act(P, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 2}, {"y", g[1].toInt() + g[3].toInt() / 2}}, &Boxes);
}

// A hundred variables that draw, one with a reversed range, and an answer
// field whose solution is that variable: a problem too large to be drawn
// at load.
const std::string &ManyVariablesAndAReversedRange()
{
    static const std::string objects = [] {
        std::string text;
        for (int i = 1; i <= 100; ++i)
            text += "<var name=\"W" + std::to_string(i)
                  + "\" type=\"int\"><constraint><incl><expr>1</expr></incl></constraint></var>";
        return text + R"(<var name="V" type="int"><constraint><limits><limit type="ge">10</limit><limit type="le">1</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)";
    }();
    return objects;
}

// The long table below is played in parts, each a test of its own, so that
// the program's shares split it.
constexpr int SlipParts = 4;

class AuthorSlipsTable : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(AuthorSlipsTable, EachSlipIsToldAtLoadAndAnAnswerItLeavesUnjudgedCostsTheStudentNothing)
{
    const std::vector<Slip> slips{
        {"a grapher rule that cannot be read",
         R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis title="x" min="0" max="10" tickspacing="1"/><yaxis title="y" min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="0.01" snapy="0.01"><reqobject name="P" type="point"/><rule><expr>1 = (</expr></rule></sdgrapher>)",
         R"(<control br="0">SDG1</control><control>FREE</control>)", "SDG1 rule 1: \"1 = (\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "click"}, {"name", "btnPoint"}}, &Boxes);
             const QJsonArray g = P.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
             ASSERT_EQ(g.size(), 4);
             act(P, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 2}, {"y", g[1].toInt() + g[3].toInt() / 2}},
                 &Boxes);
         }},
        {"a fill-in index past its choices",
         R"(<fillin name="F1" correct="3"><choice value="red"/><choice value="green"/><choice value="blue"/></fillin>)",
         R"(<control br="0">F1</control>)", "F1 correct: \"3\" names no choice: there are 3, numbered from 0 to 2",
         [](ScriptedPlayer &P, QStringList &Boxes) { pickFillIn(P, "F1", 2, Boxes); }},
        {"a choice's correct that is no flag",
         R"(<multchoice name="MC1"><answer><rvxml><document><text>wrong</text></document></rvxml></answer><answer correct="right"><rvxml><document><text>right</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)", "MC1 answer 2 correct: \"right\" is neither 1 nor 0",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             const QJsonArray found = P.Result({{"op", "controls"}, {"name", "MC1"}}).toArray();
             ASSERT_FALSE(found.isEmpty());
             const QJsonArray items = found[0].toObject().value("items").toArray();
             ASSERT_EQ(items.size(), 2);
             const QJsonArray r = items[1].toObject().value("button").toArray();
             act(P, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}},
                 &Boxes);
         }},
        {"an accounting cell whose answer cannot be read",
         R"(<acctable name="AT1" format="#"><columns><col widthm="10"/><col widthm="8"/></columns><rows><row><cell text="Sales"/><cell type="inputfield" text="~A+"/></row></rows></acctable>)",
         R"(<control>AT1</control>)", "AT1 cell B1 text: \"~A+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 0}, {"col", 1}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "AT1"}, {"text", "100"}}, &Boxes);
         }},
        {"an accounting list item past its list",
         R"(<acctable name="AT1" format="#"><lists><list name="L"><item text="Rent"/><item text="Wages"/></list></lists><columns><col widthm="10"/></columns><rows><row><cell type="inputlist" list="L" listitem="2"/></row></rows></acctable>)",
         R"(<control>AT1</control>)",
         "AT1 cell A1 listitem: \"2\" names no item of list \"L\": there are 2, "
         "numbered from 0 to 1",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 0}, {"col", 0}}, &Boxes);
             act(P, {{"op", "click"}, {"name", "AT1.list"}, {"item", 2}}, &Boxes);
         }},
        {"a tolerance that cannot be read",
         R"(<field name="S1" rule="numeric" tol="0.1+"><solution><expr>3.14</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 tol: \"0.1+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3.1"}}, &Boxes);
         }},
        {"a number-line cursor point that cannot be read",
         R"(<NumberLine name="LINE"><axis labelspacing="1" min="-6" max="6" tickspacing="1"/></NumberLine>
            <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1"><points><pt x="2+" y="0"/></points></nlcursor>)",
         R"(<control>LINE</control><control br="0">NC1</control>)", "NC1 point 1 x: \"2+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Right"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Right"}}, &Boxes);
         }},
        {"an xy cursor point that cannot be read",
         R"(<xygraph name="LINE" size="large" title="Line" grid="1"><xaxis title="x" min="-5" max="5" tickspacing="1"/><yaxis title="y" min="-5" max="5" tickspacing="1"/></xygraph>
            <xycursor name="XC1" graph="LINE" format="#" startx="-4" starty="-4" show="1"><points><pt x="2+" y="1"/></points></xycursor>)",
         R"(<control>LINE</control><control br="0">XC1</control>)", "XC1 point 1 x: \"2+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Right"}}, &Boxes);
         }},
        {"a control that does not exist",
         R"(<field name="S1" rule="numeric"><solution><expr>1</expr></solution></field>)",
         R"(<control br="0">S9</control>)", "Step Ask control: \"S9\" names no object of the problem",
         [](ScriptedPlayer &, QStringList &) {}},
        // Graphs: XY graphs and number lines (their axes and plots, and the
        // cursors placed on them), pie and bar charts. A slip in what a graph
        // only shows leaves no answer unjudged (no Answer).
        {"a number line's end that cannot be read",
         R"(<NumberLine name="LINE"><axis labelspacing="1" min="-6" max="6+" tickspacing="1"/></NumberLine>
            <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1"><points><pt x="2" y="0"/></points></nlcursor>)",
         R"(<control>LINE</control><control br="0">NC1</control>)", "LINE axis max: \"6+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Right"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Right"}}, &Boxes);
         }},
        {"a number line's end naming no variable",
         R"(<NumberLine name="LINE"><axis labelspacing="1" min="~LOW" max="6" tickspacing="1"/></NumberLine>
            <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1"><points><pt x="-2" y="0"/></points></nlcursor>)",
         R"(<control>LINE</control><control br="0">NC1</control>)", "LINE axis min: \"~LOW\" names no object of the problem: LOW",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Left"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "LINE"}, {"key", "Left"}}, &Boxes);
         }},
        {"an xy graph's x axis end that cannot be read",
         R"(<xygraph name="GR" size="large" title="Line" grid="1"><xaxis title="x" min="-5" max="10+" tickspacing="1"/><yaxis title="y" min="-5" max="5" tickspacing="1"/></xygraph>
            <xycursor name="XC1" graph="GR" format="#" startx="-4" starty="-4" show="1"><points><pt x="2" y="1"/></points></xycursor>)",
         R"(<control>GR</control><control br="0">XC1</control>)", "GR xaxis max: \"10+\" cannot be read: ",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "GR"}, {"key", "Right"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "GR"}, {"key", "Up"}}, &Boxes);
         }},
        {"an xy graph's function that cannot be read",
         R"(<xygraph name="GR" size="large" title="Curve"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/><plot type="function" fx="x^2+" linecolor="clRed"/></xygraph>)",
         R"(<control>GR</control>)", "GR plot 1 fx: \"x^2+\" cannot be read: ", nullptr},
        {"an xy graph's function of another variable",
         R"(<xygraph name="GR" size="large" title="Curve"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/><plot type="function" fx="x" linecolor="clRed"/><plot type="function" fx="t^2" linecolor="clRed"/></xygraph>)",
         R"(<control>GR</control>)", "GR plot 2 fx: \"t^2\" cannot be read: ", nullptr},
        {"a parametric curve's coordinate that cannot be read",
         R"(<xygraph name="GR" size="large" title="Circle"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/><plot type="parametric" xt="2*t" yt="t^(2" min="0" max="6" linecolor="clBlue"/></xygraph>)",
         R"(<control>GR</control>)", "GR plot 1 yt: \"t^(2\" cannot be read: ", nullptr},
        {"a line's parameter that cannot be read",
         R"(<xygraph name="GR" size="large" title="Line"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/><plot type="linear" a="1" b="*2" c="3"/></xygraph>)",
         R"(<control>GR</control>)", "GR plot 1 b: \"*2\" cannot be read: ", nullptr},
        {"a number line's interval end that cannot be read",
         R"(<NumberLine name="LINE"><axis min="-6" max="6" tickspacing="1"/><plot min="1+" max="4" mininclude="1"/></NumberLine>)",
         R"(<control>LINE</control>)", "LINE plot 1 min: \"1+\" cannot be read: ", nullptr},
        {"a pie slice's value that cannot be read",
         R"(<piechart name="PIE" size="medium" title="Budget"><data desc="Rent" value="~A"/><data desc="Food" value="~A*"/></piechart>)",
         R"(<control>PIE</control>)", "PIE data 2 value: \"~A*\" cannot be read: ", nullptr},
        {"a bar's value that cannot be read",
         R"(<BarChart name="BARS" title="Budget"><axis min="0" max="10" tickspacing="1"/><bar value="5/" text="Rent"/></BarChart>)",
         R"(<control>BARS</control>)", "BARS bar 1 value: \"5/\" cannot be read: ", nullptr},
        // Accounting table, multiple choice, collection.
        {"a multiple choice with no answer marked",
         R"(<multchoice name="MC1"><answer><rvxml><document><text>one</text></document></rvxml></answer><answer correct="0"><rvxml><document><text>two</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)", "MC1: no answer is marked correct",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             const QJsonArray found = P.Result({{"op", "controls"}, {"name", "MC1"}}).toArray();
             ASSERT_FALSE(found.isEmpty());
             const QJsonArray r = found[0].toObject().value("items").toArray()[0].toObject().value("button").toArray();
             ASSERT_EQ(r.size(), 4);
             act(P, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}},
                 &Boxes);
         }},
        {"a collection whose variable is not there",
         R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" enumvar="NOPE"><object name="FA"/></collection>)",
         R"(<control>C1</control>)", "C1 enumvar: \"NOPE\" names no variable of the problem",
         [](ScriptedPlayer &, QStringList &) {}},
        {"a collection without a variable",
         R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" defobj="FA"><object name="FA"/></collection>)",
         R"(<control>C1</control>)", "C1 enumvar: is not given: no entry can be chosen",
         [](ScriptedPlayer &, QStringList &) {}},

        // Names: references in expressions and conditions, variables'
        // constraints, the steps' controls in every type of problem.
        {"a solution naming no object",
         R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>~B*2</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 solution 1: \"~B*2\" names no object of the problem: B",
         typed("6")},
        {"a text solution naming no object",
         R"(<field name="S1" rule="text"><solution><expr>~CITY</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 solution 1: \"~CITY\" names no object of the problem: CITY",
         typed("Oslo")},
        {"a solution naming a property its object does not have",
         R"(<field name="S1" rule="numeric"><solution><expr>~A.valeu</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 solution 1: \"~A.valeu\" names no property of A: valeu",
         typed("3")},
        {"a tolerance naming no object",
         R"(<field name="S1" rule="numeric" tol="~TOL"><solution><expr>3.14</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 tol: \"~TOL\" names no object of the problem: TOL", typed("3.1")},
        {"a foreseen mistake's condition naming no object",
         R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution><msgwrong><expr>~S1 = ~C</expr><display step="Done"/></msgwrong></field>)",
         R"(<control br="0">S1</control>)", "S1 msgwrong 1 expr: \"~S1 = ~C\" names no object of the problem: C",
         typed("5")},
        {"a step's condition naming no object",
         R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "Step Ask msgwrong 1 expr: \"~S1 > ~LIMIT\" names no object of the problem: LIMIT",
         typed("5"),
         {{"<step name=\"Ask\">", "<step name=\"Ask\"><msgwrong><expr>~S1 &gt; ~LIMIT</expr><display step=\"Done\"/></msgwrong>"}}},
        {"a grapher rule naming no required object",
         R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis title="x" min="0" max="10" tickspacing="1"/><yaxis title="y" min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="0.01" snapy="0.01"><reqobject name="P" type="point"/><rule><expr>@Q.X &gt; 0</expr></rule></sdgrapher>)",
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         "SDG1 rule 1: \"@Q.X > 0\" names no required object or plot of SDG1: Q", placePoint},
        {"a grapher rule naming a property its object does not have",
         R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis title="x" min="0" max="10" tickspacing="1"/><yaxis title="y" min="0" max="10" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="0.01" snapy="0.01"><reqobject name="P" type="point"/><rule><expr>@P.HasSlop(1)</expr></rule></sdgrapher>)",
         R"(<control br="0">SDG1</control><control>FREE</control>)",
         "SDG1 rule 1: \"@P.HasSlop(1)\" names no property of P (point) taking 1 argument: HasSlop", placePoint},
        {"a variable's bound that cannot be read",
         R"(<var name="V" type="int"><constraint><limits><limit type="ge">1+</limit><limit type="le">9</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "V constraint 1 limit ge: \"1+\" cannot be read: ", typed("5")},
        {"a variable's bound naming no object",
         R"(<var name="V" type="int"><constraint><limits><limit type="ge">~LOW</limit><limit type="le">9</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "V constraint 1 limit ge: \"~LOW\" names no object of the problem: LOW",
         typed("5")},
        {"a variable's inclusion naming no object",
         R"(<var name="V" type="int"><constraint><incl><expr>2</expr><expr>~Z</expr></incl></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "V constraint 1 incl 2: \"~Z\" names no object of the problem: Z",
         typed("2")},
        {"a variable's reversed range",
         R"(<var name="V" type="int"><constraint><limits><limit type="ge">10</limit><limit type="le">1</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "V constraint 1: \">=10, <=1\" cannot be drawn: ", typed("5")},
        {"a variable's range no whole number lies in",
         R"(<var name="V" type="int"><constraint><limits><limit type="ge">1.2</limit><limit type="le">1.8</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~V</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "V constraint 1: \">=1.2, <=1.8\" cannot be drawn: ", typed("1")},
        {"a guided solution's control that does not exist",
         R"(<field name="S1" rule="numeric"><solution><expr>1</expr></solution></field>)",
         R"(<control br="0">S9</control>)", "Step Ask control: \"S9\" names no object of the problem",
         [](ScriptedPlayer &, QStringList &) {},
         {{"value=\"exercise\"", "value=\"guided\""}}},

        // Slips the load once let pass: a fill-in choice and a collection's
        // variable that name nothing, a question whose every answer is right,
        // timeline data, a reversed range where the problem is not drawn at
        // load (more than a hundred variables).
        {"a fill-in choice naming no object",
         R"(<fillin name="F1" correct="0"><choice value="~NOPE"/><choice value="green"/></fillin>)",
         R"(<control br="0">F1</control>)", "F1 choice 1 value: \"~NOPE\" names no object of the problem: NOPE",
         // The list's first row is the blank one.
         [](ScriptedPlayer &P, QStringList &Boxes) { pickFillIn(P, "F1", 1, Boxes); }},
        {"a question taking several ticks whose every answer is marked correct",
         R"(<multchoice name="MC1" multianswers="1"><answer correct="1"><rvxml><document><text>one</text></document></rvxml></answer><answer correct="1"><rvxml><document><text>two</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)",
         "MC1: every answer is marked correct and multianswers is set: only all of them ticked can be checked",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             const QJsonArray found = P.Result({{"op", "controls"}, {"name", "MC1"}}).toArray();
             ASSERT_FALSE(found.isEmpty());
             const QJsonArray r = found[0].toObject().value("items").toArray()[0].toObject().value("button").toArray();
             ASSERT_EQ(r.size(), 4);
             act(P, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}},
                 &Boxes);
         }},
        {"a collection whose variable is itself",
         R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" enumvar="C1"><object name="FA"/></collection>)",
         R"(<control>C1</control>)", "C1 enumvar: \"C1\" names the collection itself: no entry can be chosen",
         [](ScriptedPlayer &, QStringList &) {}},
        {"a timeline's data that cannot be read",
         R"(<Timeline name="TL" datarows="1" datacols="3"><periods label="Year"><data value="0"/><data value="1"/></periods><dataseries label="Cash"><data value="3*"/><data value="4"/></dataseries></Timeline>)",
         R"(<control>TL</control>)", "TL dataseries 1 data 1 value: \"3*\" cannot be read: ", nullptr},
        {"a timeline's data naming no object",
         R"(<Timeline name="TL" datarows="1" datacols="3"><periods label="Year"><data value="0"/><data value="1"/></periods><dataseries label="Cash"><data value="4"/><data value="~B"/></dataseries></Timeline>)",
         R"(<control>TL</control>)", "TL dataseries 1 data 2 value: \"~B\" names no object of the problem: B",
         nullptr},
        {"a variable's reversed range among more than a hundred variables", ManyVariablesAndAReversedRange().c_str(),
         R"(<control br="0">S1</control>)",
         "V constraint 1: \">=10, <=1\" cannot be drawn: Maximum and minimum constraints conflict for variable <V>",
         typed("5")},
        // Correct answers whose value is an error, and answers not given.
        {"a solution that cannot be worked out for the values drawn",
         R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>~A/(~A-3)</expr></solution></field>)",
         R"(<control br="0">S1</control>)",
         "S1 solution 1: \"~A/(~A-3)\" cannot be worked out with A = 3: Floating point division by zero", typed("1")},
        {"a solution with a function outside its domain for the values drawn",
         R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>(~A-5)!+~A</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "S1 solution 1: \"(~A-5)!+~A\" cannot be worked out with A = 3: Factorial parameter out of range.",
         typed("1")},
        {"an accounting input cell whose answer is written blank",
         R"(<acctable name="AT1" format="#" maxtries="2"><columns><col widthm="10"/><col widthm="8"/></columns><rows><row><cell text="Sales"/><cell type="inputfield" text=""/></row></rows></acctable>)",
         R"(<control>AT1</control>)",
         "AT1 cell B1 text: \"\" gives no correct answer (a cell to be left blank has no text written)",
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 0}, {"col", 1}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "AT1"}, {"text", "100"}}, &Boxes);
         }},
    };

    QTemporaryDir dir;
    for (std::size_t row = std::size_t(GetParam()); row < slips.size(); row += SlipParts) {
        const Slip &slip = slips[row];
        SCOPED_TRACE(slip.What);
        QByteArray bytes = document(slip.Objects, slip.Controls);
        for (const auto &[from, to] : slip.Edits) {
            EXPECT_TRUE(bytes.contains(from)) << from;
            bytes.replace(from, to);
        }
        const QString file = written(dir, "slip.xml", bytes);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        // One line, naming the file, the object and the attribute.
        const QStringList errors = linesStarting(p.Errors(), QStringLiteral("[Error]"));
        ASSERT_EQ(errors.size(), 1) << p.Errors().toStdString();
        const QString expected = QStringLiteral("[Error] ") + file + QStringLiteral(": ") + QLatin1String(slip.Line);
        EXPECT_TRUE(errors[0].startsWith(expected)) << errors[0].toStdString() << "\n" << expected.toStdString();
        if (!slip.Answer) {
            // Nothing to answer: the picture is still on the page.
            const QString name = firstControl(slip.Controls);
            const QJsonArray g = geometryOf(p, name);
            EXPECT_EQ(g.size(), 4) << name.toStdString();
            EXPECT_GT(g.size() == 4 ? g[2].toInt() : 0, 1) << name.toStdString();
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
            continue;
        }

        QStringList boxes;
        slip.Answer(p, boxes);
        EXPECT_EQ(boxes, QStringList{});
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be checked"))) << boxes[0].toStdString();
        for (const char *never : {"expression", "try again", "!!ERROR", "not correct"})
            EXPECT_FALSE(boxes[0].contains(QLatin1String(never), Qt::CaseInsensitive)) << boxes[0].toStdString();
        // Nothing else on the step to decide it: the step is done without
        // it.
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Part, AuthorSlipsTable, ::testing::Range(0, SlipParts));

TEST(AuthorSlipsProgram, ARightAnswerNoCursorCanReachIsNotHeldAgainstTheStudent)
{
    const char *numberLine = R"(<NumberLine name="LINE"><axis labelspacing="1" min="-6" max="6" tickspacing="1"/></NumberLine>
        <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1"><points>%1</points></nlcursor>)";
    const char *xyGraph = R"(<xygraph name="LINE" size="large" title="Line" grid="1"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>
        <xycursor name="XC1" graph="LINE" format="#" startx="0" starty="0" show="1"><points>%1</points></xycursor>)";
    const char *lineControls = R"(<control>LINE</control><control br="0">NC1</control>)";
    const char *xyControls = R"(<control>LINE</control><control br="0">XC1</control>)";
    struct Case {
        const char *What;
        const char *Objects, *Points, *Controls;
        // Arrow keys pressed on the graph.
        QStringList Keys;
        // "unchecked" (a box says so, no try), "wrong" (a try) or "right".
        const char *Outcome;
        // The load's line after "[Error] FILE: " (none where the author
        // made no slip).
        const char *Line = nullptr;
    } cases[]{
        {"a value past the line's end", numberLine, R"(<pt x="~A*3" y="0"/>)", lineControls, {"Right", "Right"},
         "unchecked", "NC1 points: the correct value 9 lies beyond the number line, which runs from -6 to 6"},
        {"the end of the line itself", numberLine, R"(<pt x="6" y="0"/>)", lineControls, {"Right"}, "wrong"},
        {"a wrong value on the line", numberLine, R"(<pt x="2" y="0"/>)", lineControls, {"Right"}, "wrong"},
        {"a value past the end beside one on the line", numberLine, R"(<pt x="9" y="0"/><pt x="2" y="0"/>)",
         lineControls, {"Right", "Right"}, "right"},
        {"a point beside the graph", xyGraph, R"(<pt x="~A*3" y="1"/>)", xyControls, {"Right"}, "unchecked",
         "XC1 points: the correct point (9,1) lies outside the graph, whose x axis runs from -5 to 5 and y axis from -5 "
         "to 5"},
        {"a point above the graph", xyGraph, R"(<pt x="1" y="6"/>)", xyControls, {"Up"}, "unchecked",
         "XC1 points: the correct point (1,6) lies outside the graph, whose x axis runs from -5 to 5 and y axis from -5 "
         "to 5"},
        {"a wrong point on the graph", xyGraph, R"(<pt x="5" y="-5"/>)", xyControls, {"Right"}, "wrong"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray objects = QString::fromLatin1(c.Objects).arg(QLatin1String(c.Points)).toLatin1();
        const QString file = written(dir, "reach.xml", document(objects.constData(), c.Controls));
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
                  c.Line ? QStringList{QStringLiteral("[Error] ") + file + QStringLiteral(": ") + QLatin1String(c.Line)}
                         : QStringList{});
        QStringList boxes;
        for (const QString &key : c.Keys)
            act(p, {{"op", "key"}, {"name", "LINE"}, {"key", key}}, &boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        const QString outcome = QLatin1String(c.Outcome);
        if (outcome == QLatin1String("right")) {
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        } else {
            // An answer that cannot be checked decides nothing: the step,
            // with no other answer, is done without it and no try is used.
            const bool unchecked = outcome == QLatin1String("unchecked");
            EXPECT_EQ(p.Get("ProblemState").toString(),
                      unchecked ? QStringLiteral("complete") : QStringLiteral("waitinginput"));
            EXPECT_EQ(boxes.size() == 1 && boxes[0].contains(QStringLiteral("cannot be checked")), unchecked)
                << boxes.join(" | ").toStdString();
            if (!unchecked)
                EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        }
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// A field beside an object nothing can be given to (a cursor whose graph
// is not there or is an answer field, a question without answers, a
// fill-in without choices): the load says why, naming the object and the
// attribute; the student who fills the field can press Check Answer (or
// Enter), and the field alone decides and scores: alone, as a homework item
// (posted right and complete), as a test item (correct 1), and played again
// from --review-data, where the field typed before is checked.
TEST(AuthorSlipsProgram, WhatNothingCanBeGivenToIsToldAndNeverWaitedFor)
{
    const char *field = R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution></field>)";
    struct Case {
        const char *What, *Objects, *Controls;
        // The load's line: "[Error] FILE: " and this.
        const char *Line;
        const char *Kind = "[Error] ";
    };
    const Case cases[]{
        {"a cursor whose graph names no object",
         R"(<xycursor name="CUR" graph="G9" show="1"><points><pt x="1" y="1"/></points></xycursor>)",
         R"(<control br="0">CUR</control><control br="0">S1</control>)",
         "CUR graph: \"G9\" names no graph of the problem"},
        {"a cursor whose graph names an answer field",
         R"(<xycursor name="CUR" graph="S1" show="1"><points><pt x="1" y="1"/></points></xycursor>)",
         R"(<control br="0">CUR</control><control br="0">S1</control>)",
         "CUR graph: \"S1\" names no graph of the problem"},
        {"a question without answers", R"(<multchoice name="MC1"></multchoice>)",
         R"(<control>MC1</control><control br="0">S1</control>)",
         "MC1 answer: none is given: nothing can be picked, and the question is left out of the score"},
        {"a fill-in without choices", R"(<fillin name="F1"></fillin>)",
         R"(<control br="0">F1</control><control br="0">S1</control>)",
         "Fill-in F1 has no choices.", "[Warning] "},
    };
    const auto typeRight = [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}); };
    const auto checkEnabled = [](ScriptedPlayer &P) {
        return act(P, {{"op", "widget"}, {"name", "btnCheckAnswer"}}).value("result").toObject().value("enabled").toBool();
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray objects = QByteArray(c.Objects) + field;
        const QByteArray bytes = document(objects.constData(), c.Controls);
        const QString file = written(dir, "nothing.xml", bytes);
        {
            SCOPED_TRACE("alone");
            TestServer server;
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
                      QStringList{QLatin1String(c.Kind) + file + QStringLiteral(": ") + QLatin1String(c.Line)});
            EXPECT_EQ(focusedNames(p), QStringList{QStringLiteral("S1")});
            typeRight(p);
            EXPECT_TRUE(checkEnabled(p));
            QStringList boxes;
            act(p, {{"op", "key"}, {"name", "S1"}, {"key", "Enter"}}, &boxes);
            act(p, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
            EXPECT_EQ(boxes.size(), 1) << p.Dump().toStdString();
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
            const QJsonObject score = act(p, {{"op", "score"}}).value("result").toObject();
            EXPECT_EQ(score.value("earned").toDouble(), 1.0) << QJsonDocument(score).toJson().toStdString();
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE("with --review-data, played again");
            const QString review = dir.filePath(QStringLiteral("review.xml"));
            QFile::remove(review);
            TestServer server;
            {
                ScriptedPlayer p(server, {QStringLiteral("--review-data"), review, file});
                ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
                typeRight(p);
                act(p, {{"op", "quit"}});
                EXPECT_EQ(p.Finish(), 0);
            }
            ScriptedPlayer p(server, {QStringLiteral("--review-data"), review, file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(act(p, {{"op", "widget"}, {"name", "S1"}}).value("result").toObject().value("text").toString(),
                      QStringLiteral("6"));
            EXPECT_TRUE(checkEnabled(p));
            act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
            QFile f(review);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().contains("state=\"complete\""));
        }
        const auto answer = [&](ScriptedPlayer &P) {
            typeRight(P);
            EXPECT_TRUE(checkEnabled(P));
            act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}});
            EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
        };
        SCOPED_TRACE("as a homework item");
        EXPECT_EQ(playedAsHomeworkItem(bytes, answer),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}));
        SCOPED_TRACE("as a test item");
        EXPECT_EQ(playedAsTestItem(bytes, typeRight).value(0), QStringLiteral("1"));
    }
}

// A step the controller names that does not exist is told at load; the
// flow skips it as if it were not there: a right answer completes the
// problem at its first check, alone and as a homework item, which is
// recorded correct. The student never sees the author's words.
TEST(AuthorSlipsProgram, AControllerStepThatDoesNotExistIsToldAtLoadAndSkipped)
{
    const QByteArray bytes =
        document(R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution></field>)",
                 R"(<control br="0">S1</control>)")
            .replace(R"(<display step="Done"/>)", R"(<display step="Gone"/><display step="Done"/>)");
    const auto answerRight = [](ScriptedPlayer &P) {
        QStringList boxes;
        act(P, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}, &boxes);
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        // The check's verdict alone (its words are drawn among several).
        EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        for (const char *never : {"does not exist", "Gone", "try again", "cannot be checked"})
            EXPECT_FALSE(boxes.join(' ').contains(QLatin1String(never), Qt::CaseInsensitive))
                << boxes.join(" | ").toStdString();
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
    };
    {
        SCOPED_TRACE("alone");
        QTemporaryDir dir;
        const QString file = written(dir, "display.xml", bytes);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
                  QStringList{
                      QStringLiteral("[Error] %1: Controller display: \"Gone\" names no step of the problem").arg(file)});
        answerRight(p);
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    SCOPED_TRACE("as a homework item");
    EXPECT_EQ(playedAsHomeworkItem(bytes, answerRight),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}));
}

// The lines come in the order of what they are about: the objects as the
// document lists them (a variable that cannot be drawn in its place among
// them, though its trial comes at the end of the walk), then the steps; a
// line the walk meets twice is told once.
TEST(AuthorSlipsProgram, TheLinesComeInTheDocumentsOrderEachOnce)
{
    QTemporaryDir dir;
    const QString file = written(
        dir, "order.xml",
        document(R"(<field name="S0" rule="numeric"><solution><expr>~Y</expr></solution></field>
            <var name="V" type="int"><constraint><limits><limit type="ge">10</limit><limit type="le">1</limit></limits></constraint></var>
            <fillin name="F1" correct="3"><choice value="red"/><choice value="green"/></fillin>
            <var name="W" type="int"><constraint><limits><limit type="ge">5</limit><limit type="le">2</limit></limits></constraint></var>
            <field name="S1" rule="numeric"><solution><expr>~Z</expr></solution></field>)",
                 R"(<control br="0">S9</control><control br="0">S9</control><control br="0">S1</control>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    QStringList expected;
    for (const char *line : {"S0 solution 1: \"~Y\" names no object of the problem: Y",
                             "V constraint 1: \">=10, <=1\" cannot be drawn: ",
                             "F1 correct: \"3\" names no choice: there are 2, numbered from 0 to 1",
                             "W constraint 1: \">=5, <=2\" cannot be drawn: ",
                             "S1 solution 1: \"~Z\" names no object of the problem: Z",
                             "Step Ask control: \"S9\" names no object of the problem"})
        expected.append(QStringLiteral("[Error] ") + file + QStringLiteral(": ") + QLatin1String(line));
    const QStringList errors = linesStarting(p.Errors(), QStringLiteral("[Error]"));
    ASSERT_EQ(errors.size(), expected.size()) << p.Errors().toStdString();
    for (qsizetype i = 0; i < errors.size(); ++i)
        EXPECT_TRUE(errors[i].startsWith(expected[i])) << errors[i].toStdString() << "\n" << expected[i].toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

TEST(AuthorSlipsProgram, ARuleThePlayerDoesNotKnowIsToldAndGradedAsBefore)
{
    QTemporaryDir dir;
    const QString file =
        written(dir, "rule.xml",
                document(R"(<field name="S1" rule="txt" maxtries="3"><solution><expr>2</expr></solution></field>)",
                         R"(<control br="0">S1</control>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
              QStringList{QStringLiteral("[Warning] %1: S1 rule: \"txt\" is not "
                                         "a rule the player knows; the answer is "
                                         "checked as \"anyform\"")
                              .arg(file)});
    // Checked as any form, as stored documents always were: 1+1 is 2.
    QStringList boxes;
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "1+1"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

TEST(AuthorSlipsProgram, WhatTheTableClampsOrLeavesOutIsToldAndThePageStaysUsable)
{
    QTemporaryDir dir;
    const QString file = written(
        dir, "table.xml",
        document(
            R"(<acctable name="AT1" format="#" borderwidth="99999"><lists><list name="L"><item text="Rent"/></list></lists><columns><col widthm="10"/><col widthm="8"/></columns><rows>
                 <row><cell text="Sales" border="2147483647,0,0,0" indent="99999" colspan="99999" links="Z99"/><cell type="inputfield" text="5"/></row>
                 <row><cell type="inputlist" list="L" listitem="7"/><cell type="inputfield" text="1"/><cell text="extra"/></row>
               </rows></acctable>)",
            R"(<control>AT1</control><text>After the table.</text>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QString errors = p.Errors();
    const QString at = QStringLiteral("%1: AT1").arg(file);
    EXPECT_EQ(linesStarting(errors, QStringLiteral("[Warning]")),
              (QStringList{
                  QStringLiteral("[Warning] %1 borderwidth: \"99999\" is more than 100 "
                                 "pixels; 100 is used")
                      .arg(at),
                  QStringLiteral("[Warning] %1 row 2 cell 3: \"extra\" stands beyond "
                                 "the table's 2 columns; it is left "
                                 "out")
                      .arg(at),
                  QStringLiteral("[Warning] %1 cell A1 indent: \"99999\" is more than "
                                 "60 steps; 60 is used")
                      .arg(at),
                  QStringLiteral("[Warning] %1 cell A1 border: \"2147483647,0,0,0\" is "
                                 "wider than 100 pixels; 100 is "
                                 "used")
                      .arg(at),
                  QStringLiteral("[Warning] %1 cell A1 colspan: \"99999\" spans past "
                                 "the table's last column; it ends "
                                 "there")
                      .arg(at),
                  QStringLiteral("[Warning] %1 cell A1 links: \"Z99\" names no cell of "
                                 "the table; it is left out")
                      .arg(at),
              }))
        << errors.toStdString();
    EXPECT_EQ(linesStarting(errors, QStringLiteral("[Error]")),
              QStringList{QStringLiteral("[Error] %1 cell A2 listitem: \"7\" names no "
                                         "item of list \"L\": there is 1, "
                                         "numbered from 0 to 0")
                              .arg(at)});
    // The table stays within a page: the text after it is in sight.
    const QJsonArray g = p.Result({{"op", "widget"}, {"name", "AT1"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4);
    EXPECT_LT(g[2].toInt(), 2000);
    EXPECT_LT(g[3].toInt(), 1000);
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

TEST(AuthorSlipsProgram, LinesOfTheDocumentsCheckNameTheFileAndTheLine)
{
    QTemporaryDir dir;
    const QString file =
        written(dir, "odd.xml",
                document(R"(<field name="S1" rule="numeric" colour="red"><solution><expr>1</expr></solution></field>)",
                         R"(<control br="0">S1</control>)")
                    .replace("<layout", "<oddity/>\n  <layout"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QString errors = p.Errors();
    const QStringList validate = linesStarting(errors, QStringLiteral("[Validate Error]"));
    ASSERT_FALSE(validate.isEmpty()) << errors.toStdString();
    for (const QString &line : validate)
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^\\[Validate Error\\] %1: line \\d+: ").arg(QRegularExpression::escape(file)))
                        .match(line)
                        .hasMatch())
            << line.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("[Unknown Element] %1: line 20\n<oddity/>").arg(file)))
        << errors.toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// An element the DTD does not know is told by its check wherever it
// stands; directly in "zyn" and in "controller", whose every element the
// player reads itself, an "[Unknown Element]" line follows with it.
TEST(AuthorSlipsProgram, AnUnknownElementIsAValidateErrorAndUnknownOnlyWhereThePlayerReadsEveryElement)
{
    const struct {
        const char *Where;
        QByteArray From, To;
        bool Unknown;
    } cases[] = {
        {"zyn", "<layout", "<oddity/>\n  <layout", true},
        {"controller", "<display step=\"Done\"/>", "<display step=\"Done\"/><oddity/>", true},
        {"objects", "</objects>", "<oddity/></objects>", false},
        {"a field", "</solution></field>", "</solution><oddity/></field>", false},
        {"a step's text", "<text>Answer: </text>", "<text>Answer: </text><oddity/>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Where);
        QTemporaryDir dir;
        QByteArray bytes = document(R"(<field name="S1" rule="numeric"><solution><expr>1</expr></solution></field>)",
                                    R"(<control br="0">S1</control>)");
        ASSERT_TRUE(bytes.contains(c.From));
        const QString file = written(dir, "odd.xml", bytes.replace(c.From, c.To));
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QString errors = p.Errors();
        EXPECT_TRUE(errors.contains(QStringLiteral("[Validate Error] %1: line").arg(file))) << errors.toStdString();
        EXPECT_EQ(errors.contains(QStringLiteral("[Unknown Element] %1: line").arg(file)), c.Unknown)
            << errors.toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

TEST(AuthorSlipsProgram, TestGradingLeavesAnAnswerThatCannotBeCheckedUngradedAndSaysSo)
{
    TestServer server;
    ScriptedPlayer p(server, {QStringLiteral("--param"), QStringLiteral("PreviewTestItem=true"),
                              Fixtures + QStringLiteral("unreadable-solution.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    QStringList boxes;
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}, &boxes);
    act(p, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &boxes);
    ASSERT_FALSE(rectOf(p, QStringLiteral("S2")).isEmpty()) << "a test item shows every step";
    act(p, {{"op", "click"}, {"name", "btnCheckAnswerTest"}}, &boxes);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
    EXPECT_FALSE(boxes[0].contains(QStringLiteral("incorrect"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Score: 100%"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("One answer cannot be checked (S1: the correct answer cannot be "
                                                 "read) and is left ungraded.")))
        << boxes[0].toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// The answer language's "&div;" written as it stands in a document is a
// reference to an entity the DTD never declares: its text cannot be had, so
// the document is refused at load, told with the file and the line, and not
// played as "6  4" (which is 24). Written "&amp;div;" it is the sign it
// means: 6 ÷ 4 is 1.5.
TEST(AuthorSlipsProgram, AnEntityNobodyDeclaredRefusesTheDocumentAndIsNeverReadAsNothing)
{
    const QString fixture = Fixtures + QStringLiteral("undeclared-entity.xml");
    {
        TestServer server;
        ScriptedPlayer p(server, {fixture});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
                  QStringList{QStringLiteral("[Error] %1: line 8: Entity 'div' not defined; the document cannot be "
                                             "read (the text &div; is written &amp;div;)")
                                  .arg(fixture)})
            << p.Errors().toStdString();
        EXPECT_TRUE(p.Result({{"op", "widget"}, {"name", "pnlLoadError"}}).toObject().value("visible").toBool());
        EXPECT_EQ(p.Get("ProblemState").toString(), QString()) << "no problem is played";
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 1);
    }

    QTemporaryDir dir;
    const QString file = written(
        dir, "entity.xml",
        document(R"(<field name="S1" rule="numeric" maxtries="3"><solution><expr>6 &amp;div; 4</expr></solution></field>)",
                 R"(<control br="0">S1</control>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), QStringList{}) << p.Errors().toStdString();
    QStringList boxes;
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "24"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput")) << boxes.join(" | ").toStdString();
    EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
    act(p, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
    act(p, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "1.5"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// A written essay is for a person to grade: a check keeps it, with the
// author's own message where there is one, and never calls it wrong nor
// shows a correct answer for it; the step is judged by the other answers.
TEST(AuthorSlipsProgram, AWrittenEssayIsKeptForTheTeacherAndNeverJudged)
{
    struct Case {
        const char *What;
        const char *Objects;
        const char *Controls;
        // What the student types into S1, if it is there.
        const char *Field;
        // The box the check shows, and where the problem is then.
        const char *Box;
        const char *State;
    };
    const std::vector<Case> cases{
        {"an essay without messages", R"(<essay name="E1"/>)", R"(<control>E1</control>)", nullptr,
         "Your essay is kept for your teacher to grade.", "complete"},
        {"an essay with one try", R"(<essay name="E1" maxtries="1"/>)", R"(<control>E1</control>)", nullptr,
         "Your essay is kept for your teacher to grade.", "complete"},
        {"an essay whose author says what happens to it",
         R"(<essay name="E1" maxtries="1"><defmsgwrong><display step="Kept"/></defmsgwrong></essay>)",
         R"(<control>E1</control>)", nullptr, "Kept for your teacher.", "complete"},
        {"an essay beside a right answer",
         R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field><essay name="E1"/>)",
         R"(<control br="0">S1</control><control>E1</control>)", "3", "Your essay is kept for your teacher to grade.",
         "complete"},
        {"an essay beside a wrong answer, one try",
         R"(<field name="S1" rule="numeric" maxtries="1"><solution><expr>3</expr></solution></field><essay name="E1" maxtries="1"/>)",
         R"(<control br="0">S1</control><control>E1</control>)", "4", "Correct answer: 3", "complete"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray bytes = document(c.Objects, c.Controls);
        bytes.replace("<step name=\"Done\">",
                      "<step name=\"Kept\"><rvxml><document stringtags=\"1\"><text>Kept for your "
                      "teacher.</text></document></rvxml></step>\n      <step name=\"Done\">");
        const QString file = written(dir, "essay.xml", bytes);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), QStringList{}) << p.Errors().toStdString();
        QStringList boxes;
        if (c.Field)
            act(p, {{"op", "key"}, {"name", "S1"}, {"text", c.Field}}, &boxes);
        act(p, {{"op", "click"}, {"name", "E1"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "E1"}, {"text", "Prices fall."}}, &boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
        EXPECT_TRUE(boxes[0].contains(QLatin1String(c.Box))) << boxes[0].toStdString();
        // No placeholder of the essay's, no verdict on it.
        for (const char *never : {"E1.output", "E1.response", "try again"})
            EXPECT_FALSE(boxes[0].contains(QLatin1String(never), Qt::CaseInsensitive)) << boxes[0].toStdString();
        if (!c.Field)
            EXPECT_FALSE(boxes[0].contains(QLatin1String("not correct"))) << boxes[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QLatin1String(c.State));
        // The essay travels in the review data as written.
        EXPECT_TRUE(p.Get("ReviewData").toString().contains(QLatin1String("Prices fall."))) << p.Dump().toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// An essay's message that names a step the problem does not have is told at
// load and left out: the essay is kept as one without it, never told it is
// wrong, alone and as a homework item, whose record is that of an essay
// without the slip: complete, nothing earned until the teacher grades it,
// and not counted correct on the bar.
TEST(AuthorSlipsProgram, AnEssayMessageNamingNoStepIsLeftOutAndTheEssayKept)
{
    struct Case {
        const char *What;
        const char *Essay;
        const char *Line; // after "[Error] FILE: "; none for the essay without a slip
    };
    const Case cases[] = {
        {"an essay without messages", R"(<essay name="E1"/>)", nullptr},
        {"a defmsgwrong naming no step", R"(<essay name="E1"><defmsgwrong><display step="S7"/></defmsgwrong></essay>)",
         "E1 defmsgwrong: \"S7\" names no step of the problem"},
        {"a msgright naming no step", R"(<essay name="E1"><msgright><display step="S7"/></msgright></essay>)",
         "E1 msgright: \"S7\" names no step of the problem"},
        {"a msgwrong naming no step", R"(<essay name="E1"><msgwrong><display step="S7"/></msgwrong></essay>)",
         "E1 msgwrong 1: \"S7\" names no step of the problem"},
    };
    const auto write = [](ScriptedPlayer &P) {
        QStringList boxes;
        act(P, {{"op", "click"}, {"name", "E1"}}, &boxes);
        act(P, {{"op", "key"}, {"name", "E1"}, {"text", "Because."}}, &boxes);
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Your essay is kept for your teacher to grade.")});
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
    };
    // What the homework recorded of the essay without a slip: its result,
    // its state and the bar's count.
    std::optional<QStringList> unslipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = document(c.Essay, R"(<control>E1</control>)");
        {
            QTemporaryDir dir;
            const QString file = written(dir, "essay.xml", bytes);
            TestServer server;
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            const QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
            EXPECT_EQ(lines, c.Line ? QStringList{QStringLiteral("[Error] %1: %2").arg(file, QLatin1String(c.Line))}
                                    : QStringList{})
                << p.Errors().toStdString();
            write(p);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        // Complete, and, with partial credit, nothing earned yet: the bar
        // counts as correct what the record posts as earned.
        const QStringList record = playedAsHomeworkItem(bytes, write);
        EXPECT_EQ(record, (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0 Correct")}));
        if (!unslipped)
            unslipped = record;
        EXPECT_EQ(record, *unslipped);
    }
}

// What cannot be judged never decides its step: beside it, the other
// answers do. Right, they complete the step with no try used and the box
// says both; wrong, they cost a try as ever, and after the last one the
// correct answers shown are theirs alone (no "!!ERROR"). An accounting
// table's cell that cannot be judged likewise leaves the table to its other
// cells.
TEST(AuthorSlipsProgram, WhatCannotBeJudgedLeavesTheStepToTheOtherAnswers)
{
    const char *fields = R"(<field name="S1" rule="numeric" maxtries="%1"><solution><expr>~A/(~A-3)</expr></solution></field>
        <field name="S2" rule="numeric" maxtries="%1"><solution><expr>~A+1</expr></solution></field>)";
    const char *table = R"(<acctable name="AT1" format="#" maxtries="%1"><columns><col widthm="10"/><col widthm="8"/></columns><rows>
        <row><cell text="Sales"/><cell type="inputfield" text=""/></row><row><cell text="Cost"/><cell type="inputfield" text="~A+1"/></row></rows></acctable>)";
    const auto typeFields = [](const char *Other) {
        return [Other](ScriptedPlayer &P, QStringList &Boxes) {
            act(P, {{"op", "key"}, {"name", "S1"}, {"text", "1"}}, &Boxes);
            act(P, {{"op", "key"}, {"name", "S2"}, {"text", Other}}, &Boxes);
        };
    };
    const auto typeCells = [](const char *Other) {
        return [Other](ScriptedPlayer &P, QStringList &Boxes) {
            act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 0}, {"col", 1}}, &Boxes);
            act(P, {{"op", "key"}, {"name", "AT1"}, {"text", "100"}}, &Boxes);
            act(P, {{"op", "click"}, {"name", "AT1"}, {"row", 1}, {"col", 1}}, &Boxes);
            act(P, {{"op", "key"}, {"name", "AT1"}, {"text", Other}}, &Boxes);
        };
    };
    struct Case {
        const char *What;
        const char *Objects, *Controls, *MaxTries;
        std::function<void(ScriptedPlayer &, QStringList &)> Answer;
        // In the one box, and where the problem is then.
        std::vector<const char *> Box;
        const char *State;
        // Tries used, where the step waits.
        const char *Tries;
        // Played as a homework item too: the result its record posts (the
        // answer that cannot be judged left out of its points).
        const char *HomeworkResult = nullptr;
    };
    const char *fieldControls = R"(<control br="0">S1</control><control br="0">S2</control>)";
    const char *tableControls = R"(<control>AT1</control>)";
    const Case cases[] = {
        {"the other answer right", fields, fieldControls, "2", typeFields("4"),
         {"Your other answers are correct.", "cannot be checked"}, "complete", nullptr, "1"},
        {"the other answer wrong, a try left", fields, fieldControls, "2", typeFields("5"), {"Please try again."},
         "waitinginput", "1"},
        {"the other answer wrong at the last try", fields, fieldControls, "1", typeFields("5"),
         {"Correct answer: 4", "Your answer: 5"}, "complete", nullptr, "0"},
        {"the table's other cell right", table, tableControls, "2", typeCells("4"), {"cannot be checked"}, "complete",
         nullptr},
        {"the table's other cell wrong, a try left", table, tableControls, "2", typeCells("5"), {"Please try again."},
         "waitinginput", "1"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray objects = QString::fromLatin1(c.Objects).arg(QLatin1String(c.MaxTries)).toLatin1();
        const QString file = written(dir, "others.xml", document(objects.constData(), c.Controls));
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[Error]")).size(), 1) << p.Errors().toStdString();
        QStringList boxes;
        c.Answer(p, boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
        for (const char *part : c.Box)
            EXPECT_TRUE(boxes[0].contains(QLatin1String(part))) << part << "\n" << boxes[0].toStdString();
        for (const char *never : {"!!ERROR", "expression", "Division"})
            EXPECT_FALSE(boxes[0].contains(QLatin1String(never))) << boxes[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QLatin1String(c.State));
        if (c.Tries)
            EXPECT_EQ(reviewAttribute(p, "tries"), QLatin1String(c.Tries));
        // The answer that cannot be judged keeps what the student wrote.
        if (c.Objects == fields)
            EXPECT_EQ(widgetText(p, "S1"), QStringLiteral("1"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
        if (!c.HomeworkResult)
            continue;
        const QString result = QLatin1String(c.HomeworkResult);
        EXPECT_EQ(playedAsHomeworkItem(document(objects.constData(), c.Controls),
                                       [&c](ScriptedPlayer &P) {
                                           QStringList boxes;
                                           c.Answer(P, boxes);
                                           act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                                           EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
                                       }),
                  (QStringList{result, QStringLiteral("2"), result + QStringLiteral(" Correct")}));
    }
}

// A table whose sizes would run off the page: each size is clamped and told
// with the cell or column it belongs to, and a border that cannot be read
// costs the cell its border, not the page its table.
TEST(AuthorSlipsProgram, ATableThatWouldRunOffThePageIsClampedAndTold)
{
    QTemporaryDir dir;
    const QString file = written(
        dir, "wide.xml",
        document(
            R"(<acctable name="AT1" format="#" borderwidth="-50"><columns><col widthm="99999"/><col widthm="8"/><col widthm="-5"/><col width="50000"/></columns><rows>
                 <row><cell text="Sales" colspan="0" border="1,2"/><cell type="inputfield" text="5" border="-9"/><cell text="a" border="-2,0,-2,0"/><cell text="b" colspan="-3"/></row>
               </rows></acctable>)",
            R"(<control>AT1</control><text>After the table.</text>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QString errors = p.Errors();
    const QString at = QStringLiteral("[Warning] %1: AT1 ").arg(file);
    EXPECT_EQ(linesStarting(errors, QStringLiteral("[")),
              (QStringList{
                  at + QStringLiteral("borderwidth: \"-50\" is less than 0; 0 is used"),
                  at + QStringLiteral("column 1 widthm: \"99999\" is more than 100 widths of the letter m; 100 is used"),
                  at + QStringLiteral("column 3 widthm: \"-5\" is less than 0; 0 is used"),
                  at + QStringLiteral("column 4 width: \"50000\" is more than 1100 pixels; 1100 is used"),
                  at + QStringLiteral("cell A1 colspan: \"0\" is less than 1; 1 is used"),
                  at + QStringLiteral("cell A1 border: \"1,2\" is not four whole numbers; the cell has no border"),
                  at + QStringLiteral("cell B1 border: \"-9\" is not four whole numbers; the cell has no border"),
                  at + QStringLiteral("cell D1 colspan: \"-3\" is less than 1; 1 is used"),
              }))
        << errors.toStdString();
    // The input cell stands beside the first column, within a page, and
    // takes its answer.
    const QJsonArray g = p.Result({{"op", "widget"}, {"name", "AT1"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4);
    EXPECT_LT(g[2].toInt(), 2400);
    const QJsonArray found = p.Result({{"op", "controls"}, {"name", "AT1"}}).toArray();
    ASSERT_FALSE(found.isEmpty());
    QStringList boxes;
    act(p, {{"op", "click"}, {"name", "AT1"}, {"row", 0}, {"col", 1}}, &boxes);
    act(p, {{"op", "key"}, {"name", "AT1"}, {"text", "5"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// What the load of a fill-in, a collection, a timeline or an essay cannot
// use is told, one line a slip naming the object and the attribute, and the
// page plays on.
TEST(AuthorSlipsProgram, WhatOtherKindsCannotUseIsToldAndThePagePlaysOn)
{
    struct Case {
        const char *What;
        const char *Objects;
        const char *Controls;
        // The lines after "[Tag] FILE: ", in order: "W " a warning, "E " an
        // error (an error's line may go on after the text given).
        std::vector<const char *> Lines;
        // Texts of the document replaced, in turn, before it is played.
        std::vector<std::pair<const char *, const char *>> Edits{};
    };
    const std::vector<Case> cases{
        {"a fill-in without its correct choice",
         R"(<fillin name="F1"><choice value="red"/><choice value="green"/></fillin>)", R"(<control br="0">F1</control>)",
         {"W F1 correct: is not given; the first choice, \"red\", is taken as correct"}},
        {"a collection's entries and default",
         R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" enumvar="A" defobj="QQ"><object name="FA"/><object name="ZZ"/></collection>)",
         R"(<control>C1</control>)",
         {"E C1 object 2: \"ZZ\" names no object of the problem", "E C1 defobj: \"QQ\" names no object of the problem"}},
        {"a collection's condition",
         R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" conditional="yes" defobj="FA"><object name="FA" cond="1 = ("/></collection>)",
         R"(<control>C1</control>)", {"E C1 object 1 cond: \"1 = (\" cannot be read: "}},
        {"a timeline's sizes",
         R"(<Timeline name="TL" basewidth="99999" gap="-4" datarows="2" datacols="3"><periods label="Year"><data value="1"/><data value="2"/></periods></Timeline>)",
         R"(<control>TL</control>)",
         {"W TL basewidth: \"99999\" is more than 400 pixels; 400 is used", "W TL gap: \"-4\" is less than 0; 0 is used"}},
        {"an essay's counts and steps",
         R"(<essay name="E1" maxtries="two" points="-2"><defmsgwrong><display step="Nowhere"/></defmsgwrong><sampleanswermsg><display step="Done"/><display step="Gone"/></sampleanswermsg></essay>)",
         R"(<control>E1</control>)",
         {"W E1 maxtries: \"two\" is not a whole number; the problem's tries are used",
          "W E1 points: \"-2\" is less than 0; 1 is used", "E E1 defmsgwrong: \"Nowhere\" names no step of the problem",
          "E E1 sampleanswermsg: \"Gone\" names no step of the problem"}},

        // Counts and messages of the other kinds, told as an essay's are.
        {"an answer field's counts and steps",
         R"(<field name="S1" rule="numeric" maxtries="-1" points="abc"><solution><expr>3</expr></solution><msgright><display step="Gone"/></msgright><defmsgwrong><display step="Nowhere"/></defmsgwrong><msgwrong><expr>~S1 = 4</expr><display step="Done"/><display step="Lost"/></msgwrong></field>)",
         R"(<control br="0">S1</control>)",
         {"W S1 maxtries: \"-1\" is less than 0; the problem's tries are used",
          "W S1 points: \"abc\" is not a whole number; 1 is used", "E S1 msgright: \"Gone\" names no step of the problem",
          "E S1 defmsgwrong: \"Nowhere\" names no step of the problem",
          "E S1 msgwrong 1: \"Lost\" names no step of the problem"}},
        {"a popup step's message",
         R"(<popupstep name="PS1" iconindex="5" tooltiptext="Why?"><message cw="40"><display step="Nowhere"/></message></popupstep>)",
         R"(<control br="0">PS1</control>)", {"E PS1 message: \"Nowhere\" names no step of the problem"}},
        {"a fill-in choice's and a question's messages",
         R"(<fillin name="F1" correct="0"><choice value="red"><msg><display step="Gone"/></msg></choice><choice value="green"/></fillin>
            <multchoice name="MC1" maxtries="-2"><answer correct="1"><rvxml><document><text>one</text></document></rvxml></answer><answer><rvxml><document><text>two</text></document></rvxml><msg><display step="Lost"/></msg></answer><defmsg><display step="Away"/></defmsg></multchoice>)",
         R"(<control br="0">F1</control><control>MC1</control>)",
         {"E F1 choice 1 msg: \"Gone\" names no step of the problem",
          "W MC1 maxtries: \"-2\" is less than 0; the problem's tries are used",
          "E MC1 answer 2 msg: \"Lost\" names no step of the problem",
          "E MC1 defmsg: \"Away\" names no step of the problem"}},

        // Parts only another type of problem, or another mode of the kind,
        // reads; a tolerance that would call every answer wrong; a name no
        // object can take.
        {"a tolerance below 0",
         R"(<field name="S1" rule="numeric" tol="-0.5" format="#.#"><solution><expr>10/3</expr></solution></field>)",
         R"(<control br="0">S1</control>)", {"W S1 tol: \"-0.5\" is less than 0; no tolerance is used"}},
        {"the answers' messages of a question taking several ticks",
         R"(<multchoice name="MC1" multianswers="1"><answer correct="1"><rvxml><document><text>one</text></document></rvxml><msg><display step="Done"/></msg></answer><answer correct="1"><rvxml><document><text>two</text></document></rvxml><msg><display step="Done"/></msg></answer><answer><rvxml><document><text>three</text></document></rvxml><msg><display step="Done"/></msg></answer><defmsg><display step="Done"/></defmsg></multchoice>)",
         R"(<control>MC1</control>)",
         {"W MC1 answer 1 msg: is never shown where multianswers is set (a wrong answer shows the defmsg); it is "
          "left out",
          "W MC1 answer 3 msg: is never shown where multianswers is set (a wrong answer shows the defmsg); it is "
          "left out"}},
        {"socratic hints in a guided problem",
         R"(<field name="S1" rule="numeric"><solution><expr>12</expr></solution></field>)",
         R"(<control br="0">S1</control>)",
         {"W Step Ask socratic: is read only in a socratic problem; it is left out"},
         {{"value=\"exercise\"", "value=\"guided\""},
          {"<step name=\"Ask\">",
           "<step name=\"Ask\"><socratic navto=\"Done\"><hint text=\"Count by threes\" nav=\"Done\" "
           "points=\"0\"/></socratic>"}}},
        {"a detour in a socratic problem",
         R"(<field name="S1" rule="numeric"><solution><expr>12</expr></solution></field>)",
         R"(<control br="0">S1</control>)", {"W Step Ask detour: is read only in a guided problem; it is left out"},
         {{"value=\"exercise\"", "value=\"socratic\""},
          {"<step name=\"Ask\">",
           "<step name=\"Ask\"><socratic navto=\"Done\"/><detour><step name=\"Done\"/></detour>"}}},
        // A choice shown in its own answers, or two shown in each other's,
        // would hold itself without end.
        {"a choice shown in its own answer",
         R"(<multchoice name="MC1"><answer correct="1"><rvxml><document><text>yes </text><control br="0">MC1</control></document></rvxml></answer><answer><rvxml><document><text>no</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)",
         {"E MC1 answer 1: \"MC1\" is the choice itself: an answer cannot show its own choice (the page shows "
          "!ERROR there)"}},
        {"two choices shown in each other's answers",
         R"(<multchoice name="MC1"><answer correct="1"><rvxml><document><text>a </text><control br="0">MC2</control></document></rvxml></answer><answer><rvxml><document><text>b</text></document></rvxml></answer></multchoice>
            <multchoice name="MC2"><answer correct="1"><rvxml><document><text>c </text><control br="0">MC1</control></document></rvxml></answer><answer><rvxml><document><text>d</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)",
         {"E MC1 answer 1: \"MC2\" leads round to MC1 again (MC1 answer 1 \u2192 MC2 answer 1 \u2192 MC1): an object "
          "cannot show itself (the page shows !ERROR there)"}},
        {"a choice shown by a collection its answer shows",
         R"(<var name="K" type="int" format="#"><constraint><incl><expr>1</expr></incl></constraint></var>
            <multchoice name="MC1"><answer correct="1"><rvxml><document><text>a </text><control br="0">COL1</control></document></rvxml></answer><answer><rvxml><document><text>b</text></document></rvxml></answer></multchoice>
            <collection name="COL1" enumvar="K"><object name="MC1"/></collection>)",
         R"(<control>MC1</control>)",
         {"E MC1 answer 1: \"COL1\" leads round to MC1 again (MC1 answer 1 \u2192 COL1 object 1 \u2192 MC1): an object "
          "cannot show itself (the page shows !ERROR there)"}},
        {"a loop through two collections, told once",
         R"(<var name="K" type="int" format="#"><constraint><incl><expr>1</expr></incl></constraint></var>
            <collection name="COL1" enumvar="K"><object name="COL2"/></collection>
            <collection name="COL2" enumvar="K"><object name="MC1"/></collection>
            <multchoice name="MC1"><answer correct="1"><rvxml><document><text>a </text><control br="0">COL1</control></document></rvxml></answer><answer><rvxml><document><text>b</text></document></rvxml></answer></multchoice>)",
         R"(<control>MC1</control>)",
         {"E COL1 object 1: \"COL2\" leads round to COL1 again (COL1 object 1 \u2192 COL2 object 1 \u2192 MC1 answer 1 "
          "\u2192 COL1): an object cannot show itself (the page shows !ERROR there)"}},
        {"a name no object can take",
         "<var name=\"PR\xcdS\" type=\"int\"><constraint><incl><expr>1</expr></incl></constraint></var>",
         R"(<control br="0">A</control>)", {"W 'PR\xcdS' is not a valid component name"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray bytes = document(c.Objects, c.Controls);
        for (const auto &[from, to] : c.Edits) {
            EXPECT_TRUE(bytes.contains(from)) << from;
            bytes.replace(from, to);
        }
        const QString file = written(dir, "kinds.xml", bytes);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), qsizetype(c.Lines.size())) << p.Errors().toStdString();
        for (std::size_t i = 0; i < c.Lines.size(); ++i) {
            const QString want = QStringLiteral("%1 %2: %3")
                                     .arg(c.Lines[i][0] == 'W' ? QStringLiteral("[Warning]") : QStringLiteral("[Error]"),
                                          file, QString::fromUtf8(c.Lines[i] + 2).contains(QChar::ReplacementCharacter) ? QString::fromLatin1(c.Lines[i] + 2) : QString::fromUtf8(c.Lines[i] + 2));
            EXPECT_TRUE(lines[qsizetype(i)].startsWith(want)) << lines[qsizetype(i)].toStdString() << "\n"
                                                             << want.toStdString();
        }
        // The page is laid out within a window's width and waits for the student.
        for (const QJsonValue &v : p.Result({{"op", "controls"}}).toArray()) {
            const QJsonArray r = v.toObject().value("rect").toArray();
            if (r.size() == 4)
                EXPECT_LT(r[2].toInt(), 2000) << v.toObject().value("name").toString().toStdString();
        }
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// A homework item whose collection cannot show anything is told at load and
// waits for the student like any other: it never completes by itself. A
// check of it uses no try and, with nothing there to judge, lets the student
// on.
TEST(AuthorSlipsProgram, AHomeworkItemWithACollectionThatShowsNothingDoesNotCompleteByItself)
{
    QTemporaryDir site;
    homeworkWithFirstItem(
        site, document(R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" enumvar="NOPE"><object name="FA"/></collection>)",
                       R"(<control>C1</control>)"));
    TestServer server(site.path());
    routeHomework(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(p.Get("CurQuestion"), 1);
    const QStringList errors = linesStarting(p.Errors(), QStringLiteral("[Error]"));
    ASSERT_EQ(errors.size(), 1) << p.Errors().toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("C1 enumvar: \"NOPE\" names no variable of the problem")))
        << errors[0].toStdString();
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    QStringList boxes;
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_EQ(boxes.size(), 1) << p.Dump().toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be checked"))) << boxes[0].toStdString();
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// A name written with blanks around it (a step's control, a message's step,
// a rule) is read as the name it stands for: nothing is told, the field is
// on the page, its message shows and its rule is the one named.
TEST(AuthorSlipsProgram, ANameWithBlanksAroundItIsReadAsThatName)
{
    struct Case {
        const char *What;
        const char *Objects;
        const char *Controls;
        // What the student types, and what the check then shows and leaves.
        const char *Typed, *Box, *State;
    };
    const std::vector<Case> cases{
        {"a control", R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>)",
         R"(<control br="0">S1 </control>)", "3", nullptr, "complete"},
        {"a message's step",
         R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution><msgright><display step=" Done "/></msgright></field>)",
         R"(<control br="0">S1</control>)", "3", "Done.", "complete"},
        {"a rule", R"(<field name="S1" rule="numeric " maxtries="3"><solution><expr>3</expr></solution></field>)",
         R"(<control br="0">S1</control>)", "1+2", nullptr, "waitinginput"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = written(dir, "blanks.xml", document(c.Objects, c.Controls));
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), QStringList{}) << p.Errors().toStdString();
        const QString shown = act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("not found"))) << shown.toStdString();
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "S1"}, {"text", c.Typed}}, &boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        if (c.Box) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
            EXPECT_TRUE(boxes[0].contains(QLatin1String(c.Box))) << boxes[0].toStdString();
        }
        EXPECT_EQ(p.Get("ProblemState").toString(), QLatin1String(c.State)) << boxes.join(" | ").toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// A number mask with a character no mask reads ("~DEC", meant to name a
// variable) is told and the default mask is used: an answer field compares
// and shows its solution unrounded, a variable shows its value as one of
// its type does without a format.
TEST(AuthorSlipsProgram, AMaskNoMaskReadsIsToldAndTheDefaultIsUsed)
{
    struct Case {
        const char *Typed;
        // The correct answer the box of the last try shows; none when the
        // answer is right.
        const char *Shown;
    };
    const std::vector<Case> cases{
        {"0.43", nullptr},
        {"0.4286", nullptr},
        {"0.4", "Correct answer: 0.428571"},
    };
    QTemporaryDir dir;
    const QString file = written(
        dir, "mask.xml",
        document(R"(<var name="R" type="real" format="~DEC"><constraint><incl><expr>3.25</expr></incl></constraint></var>
                    <field name="S1" rule="numeric" format="~DEC" tol="0.01" maxtries="1"><solution><expr>~A/7</expr></solution></field>)",
                 R"(<control br="0">R</control><text br="0"> </text><control br="0">S1</control>)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QString told = QStringLiteral("[Warning] %1: %2 format: \"~DEC\" is not a number mask (\"~\" is no mask "
                                            "character); the default mask is used");
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
                  (QStringList{told.arg(file, QStringLiteral("R")), told.arg(file, QStringLiteral("S1"))}))
            << p.Errors().toStdString();
        const QString shown = act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_TRUE(shown.contains(QLatin1String("3.25"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("E0"))) << shown.toStdString();
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "S1"}, {"text", c.Typed}}, &boxes);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join(" | ").toStdString();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        if (c.Shown)
            EXPECT_TRUE(boxes[0].contains(QLatin1String(c.Shown))) << boxes[0].toStdString();
        else
            EXPECT_FALSE(boxes[0].contains(QLatin1String("Correct answer"))) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(QLatin1String("E-1"))) << boxes[0].toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// Socratic hints that lead to no step are told at load and not offered;
// when none is left, the problem goes on after the last wrong try as the
// step's chain goes, instead of waiting for a hint that does nothing, and
// its boxes offer no hint: a wrong try is told to try again, the last one
// shows the correct answer as an exercise's does. Played alone, as a
// homework item with its review data, and as a test item (which a socratic
// problem cannot be: it says so, and the slip is told all the same).
TEST(AuthorSlipsProgram, SocraticHintsThatGoNowhereAreNotOfferedAndLeaveNoStudentStuck)
{
    const auto socratic = [](const char *Hints, int MaxTries) {
        return socraticProblem(
            "Hints that go nowhere",
            QStringLiteral(R"(<field name="A1" rule="numeric" maxtries="%1"><solution><expr>60</expr></solution></field>)")
                .arg(MaxTries),
            QStringLiteral(R"(<step name="Question">
        <rvxml><document><text>What is 12 times 5? </text><control br="0">A1</control></document></rvxml>
        <socratic navto="Done" %1</socratic>
      </step>
      <step name="Tens" newline="nextline">
        <rvxml><document><text>Ten times 5 is 50.</text></document></rvxml>
        <socratic/>
      </step>)")
                .arg(QLatin1String(Hints)),
            "Question");
    };
    struct Case {
        const char *What;
        const char *Hints;
        // The load's lines after "[Error] FILE: ".
        QStringList Lines;
        // The hint offered after the wrong try (none: the problem goes on).
        const char *Offered;
        // The tries, each answered wrong, and the boxes they open.
        int MaxTries;
        QStringList Boxes;
    };
    // The last try's box: the correct answer and the student's (the second
    // try typed 7 after 17).
    const auto lastTry = [](const char *Answer) {
        return QStringLiteral("Sorry, your answer is not correct.\nCorrect answer: 60\nYour answer: ") + QLatin1String(Answer);
    };
    const std::vector<Case> cases{
        {"every hint goes nowhere",
         R"(solnstep="Nowhere"><hint text="Break it up" nav="Nope" points="10"/>)",
         {QStringLiteral("Step Question solnstep: \"Nowhere\" names no step of the problem"),
          QStringLiteral("Step Question hint 1 nav: \"Nope\" names no step of the problem")},
         nullptr, 1, {lastTry("17")}},
        {"no solution step, one hint that goes nowhere", R"(><hint text="Break it up" nav="Nope" points="10"/>)",
         {QStringLiteral("Step Question hint 1 nav: \"Nope\" names no step of the problem")}, nullptr, 1, {lastTry("17")}},
        {"every hint goes nowhere, two tries", R"(><hint text="Break it up" nav="Nope" points="10"/>)",
         {QStringLiteral("Step Question hint 1 nav: \"Nope\" names no step of the problem")}, nullptr, 2,
         {QStringLiteral("Please try again."), lastTry("177")}},
        {"one hint of two goes somewhere",
         R"(solnstep="Nowhere"><hint text="Break it up" nav="Nope" points="10"/><hint text="Tens first" nav="Tens" points="10"/>)",
         {QStringLiteral("Step Question solnstep: \"Nowhere\" names no step of the problem"),
          QStringLiteral("Step Question hint 1 nav: \"Nope\" names no step of the problem")},
         "Tens first", 2,
         {QStringLiteral("Please try again or select a hint."),
          QStringLiteral("Your answer is not correct. Please select a hint.")}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QByteArray document = socratic(c.Hints, c.MaxTries);
        const QString file = written(dir, "socratic.xml", document);
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        for (const bool homework : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (homework ? ", as a homework item" : ", alone"));
            QFile::remove(review);
            TestServer server;
            ScriptedPlayer p(server, homework ? QStringList{QStringLiteral("--homework"),
                                                            QStringLiteral("--review-data"), review, file}
                                              : QStringList{file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            QStringList want;
            for (const QString &line : c.Lines)
                want.append(QStringLiteral("[Error] %1: %2").arg(file, line));
            EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), want) << p.Errors().toStdString();
            QStringList boxes;
            for (int t = 0; t < c.MaxTries; ++t) {
                act(p, {{"op", "key"}, {"name", "A1"}, {"text", t == 0 ? "17" : "7"}}, &boxes);
                act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            }
            EXPECT_EQ(boxes, c.Boxes);
            if (c.Offered) {
                EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinghint")) << p.Dump().toStdString();
                ASSERT_TRUE(p.Visible("btnHint0")) << p.Dump().toStdString();
                EXPECT_FALSE(p.Visible("btnHint1")) << "only the hint that leads somewhere";
                const QString caption = act(p, {{"op", "widget"}, {"name", "btnHint0"}})
                                            .value("result")
                                            .toObject()
                                            .value("text")
                                            .toString();
                EXPECT_TRUE(caption.startsWith(QLatin1String(c.Offered))) << caption.toStdString();
            } else {
                EXPECT_FALSE(p.Visible("btnHint0")) << p.Dump().toStdString();
                EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << p.Dump().toStdString();
                const QString shown =
                    act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
                EXPECT_TRUE(shown.contains(QLatin1String("Well done."))) << shown.toStdString();
                if (homework) {
                    QFile f(review);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the try is recorded";
                    EXPECT_TRUE(f.readAll().contains("state=\"complete\""));
                }
            }
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE(std::string(c.What) + ", as a test item");
            const auto [lines, record, note] = playTestItem(document, [](ScriptedPlayer &P) {
                EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("notstarted"));
                EXPECT_FALSE(P.Visible("btnHint0"));
            });
            EXPECT_EQ(lines, c.Lines);
            EXPECT_TRUE(record.contains(QLatin1String("&item=1&correct=0&"))) << record.toStdString();
        }
        if (c.Offered)
            continue;
        // Work saved while the step waited for such hints goes on too.
        SCOPED_TRACE(std::string(c.What) + ", saved waiting for a hint");
        QFile saved(review);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<kivxreviewdata version="1.0" state="waitinghint" step="Question" tries="1" attempted="1"><data value="17" name="A1"/></kivxreviewdata>
)");
        saved.close();
        TestServer server;
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_FALSE(p.Visible("btnHint0")) << p.Dump().toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << p.Dump().toStdString();
        const QString shown = act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_TRUE(shown.contains(QLatin1String("Well done."))) << shown.toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// The student's way on where a step leads nowhere new or back to itself: a
// socratic hint whose step asks nothing goes on to where that step leads
// (the end: the problem is complete, as the page shows); a guided step's
// detour naming the step itself is told at load and left out, and the step's
// question is shown and checked. Each played alone, as a homework item, as a
// test item and opened again from its review data.
TEST(AuthorSlipsProgram, AStepThatAsksNothingOrDetoursToItselfLeavesTheStudentAWayOn)
{
    struct Case {
        const char *What;
        const char *Document;
        // The load's lines after "[Error] FILE: ".
        QStringList Lines;
        // The student's play, to the problem's end; the texts the page then
        // shows.
        std::function<void(ScriptedPlayer &)> Play;
        QStringList Shown;
        // The first item's result, state and bar after the play as a
        // homework item; what the test item's record says of it.
        QStringList Homework;
        const char *TestRecord;
        std::function<void(ScriptedPlayer &)> PlayTest;
    };
    const auto statusLine = [](ScriptedPlayer &P) {
        return act(P, {{"op", "widget"}, {"name", "lblStatus"}}).value("result").toObject().value("text").toString();
    };
    const std::vector<Case> cases{
        {"a socratic hint whose step asks nothing", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="socratic"/>
  <meta name="title" value="Counting by threes"/>
  <objects>
    <field name="S1" rule="numeric"><solution><expr>12</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Ask">
        <rvxml><document><text>3 x 4 = </text><control br="0">S1</control></document></rvxml>
        <socratic navto="Done" solnstep="Solution" solnpts="100"><hint text="Count by threes" summary="Threes" nav="Threes" points="0"/></socratic>
      </step>
      <step name="Threes" newline="nextline">
        <rvxml><document><text>3, 6, 9, 12.</text></document></rvxml>
        <socratic navto="Done"/>
      </step>
      <step name="Solution" newline="nextline">
        <rvxml><document><text>3 x 4 = 12.</text></document></rvxml>
        <socratic/>
      </step>
      <step name="Done" newline="nextline">
        <rvxml><document><text>Well done.</text></document></rvxml>
        <socratic/>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</zyn>
)",
         {},
         [&statusLine](ScriptedPlayer &P) {
             QStringList boxes;
             for (const char *wrong : {"11", "13"}) {
                 act(P, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
                 act(P, {{"op", "key"}, {"name", "S1"}, {"key", "Backspace"}}, &boxes);
                 act(P, {{"op", "key"}, {"name", "S1"}, {"text", wrong}}, &boxes);
                 act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
             }
             EXPECT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
             ASSERT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinghint")) << P.Dump().toStdString();
             ASSERT_TRUE(P.Visible("btnHint0"));
             EXPECT_EQ(widgetText(P, "btnHint0"), QStringLiteral("Count by threes"));
             act(P, {{"op", "click"}, {"name", "btnHint0"}}, &boxes);
             EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete")) << P.Dump().toStdString();
             EXPECT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
             EXPECT_FALSE(P.Visible("btnHint0"));
             EXPECT_NE(statusLine(P), QStringLiteral("Please select a hint to continue."));
         },
         {QStringLiteral("3 x 4 = "), QStringLiteral("Threes (0 points)"), QStringLiteral("3, 6, 9, 12."),
          QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}, "&item=1&correct=0&",
         [](ScriptedPlayer &P) {
             EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("notstarted"));
             EXPECT_FALSE(P.Visible("btnHint0"));
         }},
        {"a guided step whose detour names the step itself", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="guided"/>
  <meta name="title" value="A detour to itself"/>
  <objects>
    <field name="A1" rule="numeric"><solution><expr>3</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Ask">
        <rvxml><document><text>1 + 2 = </text><control br="0">A1</control></document></rvxml>
        <detour><step name="Ask"/></detour>
      </step>
      <step name="End">
        <rvxml><document><text>The end.</text></document></rvxml>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/><display step="End"/></controller>
</zyn>
)",
         {QStringLiteral("Step Ask detour: \"Ask\" names the step itself: it is left out")},
         [](ScriptedPlayer &P) {
             ASSERT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput")) << P.Dump().toStdString();
             EXPECT_FALSE(rectOf(P, QStringLiteral("A1")).isEmpty()) << "the question is on the page";
             QStringList boxes;
             act(P, {{"op", "key"}, {"name", "A1"}, {"text", "4"}}, &boxes);
             act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
             EXPECT_EQ(boxes, QStringList{QStringLiteral("Please try again.")});
             EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
             act(P, {{"op", "key"}, {"name", "A1"}, {"key", "Backspace"}}, &boxes);
             act(P, {{"op", "key"}, {"name", "A1"}, {"text", "3"}}, &boxes);
             act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
             EXPECT_EQ(boxes.size(), 2) << boxes.join(" | ").toStdString();
             EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete")) << P.Dump().toStdString();
         },
         {QStringLiteral("1 + 2 = "), QStringLiteral("The end.")},
         // A guided solution is worked, not graded: a homework posts no
         // result of it.
         {QStringLiteral("<none>"), QStringLiteral("<none>"), QStringLiteral("0 Correct")}, "&item=1&correct=1&",
         [](ScriptedPlayer &P) {
             ASSERT_FALSE(rectOf(P, QStringLiteral("A1")).isEmpty()) << "the question is on the page";
             act(P, {{"op", "key"}, {"name", "A1"}, {"text", "3"}});
         }},
    };
    const auto shows = [](ScriptedPlayer &P, const QStringList &Texts) {
        const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        for (const QString &text : Texts)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in\n" << shown.toStdString();
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QByteArray document(c.Document);
        const QString file = written(dir, "step.xml", document);
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        QFile::remove(review);
        QStringList told;
        for (const QString &line : c.Lines)
            told.append(QStringLiteral("[Error] %1: %2").arg(file, line));
        for (const bool homework : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (homework ? ", with review data" : ", alone"));
            TestServer server;
            ScriptedPlayer p(server, homework ? QStringList{QStringLiteral("--homework"),
                                                            QStringLiteral("--review-data"), review, file}
                                              : QStringList{file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), told) << p.Errors().toStdString();
            c.Play(p);
            shows(p, c.Shown);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            // Opened again, the review data replays the steps to the end.
            SCOPED_TRACE(std::string(c.What) + ", opened again from its review data");
            QFile f(review);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().contains("state=\"complete\""));
            TestServer server;
            ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << p.Dump().toStdString();
            EXPECT_FALSE(p.Visible("btnHint0"));
            shows(p, c.Shown);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE(std::string(c.What) + ", as a homework item");
            EXPECT_EQ(playedAsHomeworkItem(document, c.Play), c.Homework);
        }
        {
            SCOPED_TRACE(std::string(c.What) + ", as a test item");
            const auto [lines, record, note] = playTestItem(document, c.PlayTest);
            EXPECT_EQ(lines, c.Lines);
            EXPECT_TRUE(record.contains(QLatin1String(c.TestRecord))) << record.toStdString();
        }
    }
}

// A test item whose every answer is an author's slip is left for the
// teacher: handed in with work typed, it posts 0 (no credit and no verdict);
// never touched, it posts -1 (not attempted), as any untouched item does.
TEST(AuthorSlipsProgram, ATestItemNothingCanGradeIsNotAttemptedUntilItIsTouched)
{
    const QByteArray item = document(R"(<field name="S1" rule="numeric"/><field name="S2" rule="numeric"/>)",
                                     R"(<control br="0">S1</control><control br="0">S2</control>)");
    const struct {
        const char *What;
        std::function<void(ScriptedPlayer &)> Play;
        const char *Record;
    } cases[] = {
        {"never touched", [](ScriptedPlayer &) {}, "&item=1&correct=-1&"},
        {"typed into", [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"name", "S1"}, {"text", "5"}}); },
         "&item=1&correct=0&"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const TestItemPlay played = playTestItem(item, c.Play);
        EXPECT_TRUE(played.Record.contains(QLatin1String(c.Record))) << played.Record.toStdString();
    }
}

// A collection whose variable is an author's slip shows nothing, as the
// guide says, rather than an error the student cannot act on.
TEST(AuthorSlipsProgram, ACollectionThatCanChooseNothingShowsNothing)
{
    for (const char *enumvar : {R"(enumvar="NOPE")", R"(enumvar="C1")", ""}) {
        SCOPED_TRACE(enumvar);
        QTemporaryDir dir;
        const std::string objects =
            std::string(R"(<formula name="FA"><expr>1</expr></formula><collection name="C1" )") + enumvar
            + R"(><object name="FA"/></collection>)";
        const QString file = written(dir, "collection.xml",
                                     document(objects.c_str(), R"(<text>Before </text><control br="0">C1</control><text br="0"> after.</text>)"));
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[Error]")).size(), 1) << p.Errors().toStdString();
        const QString shown = act(p, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("ERROR"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("after."))) << shown.toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// Slips that marked a right answer wrong, or put the player's own words
// into what the author wrote, each told at load: the answer is judged as
// the author meant it and the page shows only the author's words, played
// alone, again from its review data, as a homework item and as a test item.
TEST(AuthorSlipsProgram, WhatASlipLeavesIsJudgedAsTheAuthorMeantAloneAndInAssignments)
{
    const auto clickPopup = [](const char *Expected) {
        return [Expected](ScriptedPlayer &P, QStringList &Boxes) {
            act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3"}}, &Boxes);
            const QJsonArray g = geometryOf(P, QStringLiteral("PS1"));
            ASSERT_EQ(g.size(), 4);
            QStringList opened;
            if (g[2].toInt() > 0 && g[3].toInt() > 0)
                act(P, {{"op", "click"}, {"name", "PS1"}}, &opened);
            // The author's words alone, or nothing (the icon is not placed).
            EXPECT_EQ(opened, Expected ? QStringList{QLatin1String(Expected)} : QStringList{});
            for (const QString &box : opened)
                EXPECT_FALSE(box.contains(QLatin1String("try again"), Qt::CaseInsensitive)) << box.toStdString();
        };
    };
    const char *unworkable = R"(<field name="S1" rule="numeric" maxtries="2"><solution><expr>~A/(~A-3)</expr></solution></field>
        <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)";
    const std::vector<SlipPlay> cases{
        {"a tolerance below 0, the answer to the mask's precision",
         R"(<field name="S1" rule="numeric" tol="-0.5" format="#.#" maxtries="2"><solution><expr>10/3</expr></solution></field>)",
         R"(<control br="0">S1</control>)", {"W S1 tol: \"-0.5\" is less than 0; no tolerance is used"}, typed("3.3"),
         {}, "1", "1", ""},
        {"a solution that reads but cannot be worked out", unworkable,
         R"(<control br="0">S1</control><control br="0">S2</control>)",
         {"E S1 solution 1: \"~A/(~A-3)\" cannot be worked out with A = 3: "},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "1"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &Boxes);
         },
         {"Your other answers are correct.", "the correct answer of this problem cannot be worked out."}, "1", "1",
         "Question 1: One answer cannot be checked (S1: the correct answer cannot be worked out) and is left "
         "ungraded."},
        // Not a try: the other answer decides the step, and the problem is
        // complete after the one check.
        {"an answer field without a solution beside a right answer",
         R"(<field name="S1" rule="numeric" maxtries="2"/>
            <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)",
         R"(<control br="0">S1</control><control br="0">S2</control>)", {"W Answer field S1 has no solutions."},
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "7"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &Boxes);
         },
         {"cannot be checked", "cannot be read", "did not use a try"}, "1", "1",
         "Question 1: One answer cannot be checked (S1: the correct answer cannot be read) and is left ungraded."},
        {"an answer field without a solution, alone", R"(<field name="S1" rule="numeric" maxtries="2"/>)",
         R"(<control br="0">S1</control>)", {"W Answer field S1 has no solutions."}, typed("7"),
         {"cannot be checked", "cannot be read", "did not use a try"}, "0", "0",
         "Question 1: Left for the teacher: One answer cannot be checked (S1: the correct answer cannot be read)."},
        {"a popup step whose message names only a missing step",
         R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
            <popupstep name="PS1" iconindex="3" tooltiptext="Help"><message><display step="Hlep"/></message></popupstep>)",
         R"(<control br="0">S1</control><control br="0">PS1</control>)",
         {"E PS1 message: \"Hlep\" names no step of the problem"}, clickPopup(nullptr), {}, "1", "1", ""},
        {"a popup step whose message names a missing step beside one that is there",
         R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
            <popupstep name="PS1" iconindex="3" tooltiptext="Help"><message><display step="Hlep"/><display step="Done"/></message></popupstep>)",
         R"(<control br="0">S1</control><control br="0">PS1</control>)",
         {"E PS1 message: \"Hlep\" names no step of the problem"}, clickPopup("Done."), {}, "1", "1", ""},
    };
    for (const SlipPlay &c : cases)
        playSlip(c);
}

// A document whose own DTD cannot be found and that uses an entity of it is
// refused: the load tells both, the DTD that could not be opened (where it
// was looked for) and the entity the document then lacks, alone and as a
// homework item (whose DTD is looked for in the player's data folder only).
TEST(AuthorSlipsProgram, AnEntityOfADtdThatCannotBeFoundIsToldWithTheDtd)
{
    const QByteArray bytes =
        document(R"(<field name="S1" rule="numeric"><solution><expr>1.5</expr></solution></field>)",
                 R"(<text>6 &dv; 4 = </text><control br="0">S1</control>)")
            .replace(R"(SYSTEM "zyn.dtd")", R"(SYSTEM "gone.dtd")");
    const QString entity = QStringLiteral("line 13: Entity 'dv' not defined; the document cannot be read");
    {
        SCOPED_TRACE("alone");
        QTemporaryDir dir;
        const QString file = written(dir, "own-dtd.xml", bytes);
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
        ASSERT_EQ(lines.size(), 2) << p.Errors().toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Error] %1: Error opening DTD file: %2 or ")
                                            .arg(file, dir.filePath(QStringLiteral("gone.dtd")))))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/gone.dtd: The file does not exist."))) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[Error] %1: %2").arg(file, entity))) << lines[1].toStdString();
        EXPECT_TRUE(p.Visible("pnlLoadError"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 1);
    }
    SCOPED_TRACE("as a homework item");
    QTemporaryDir site;
    homeworkWithFirstItem(site, bytes);
    TestServer server(site.path());
    routeHomework(server);
    ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/course/homework.html"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QStringList lines = linesStarting(p.Errors(), QStringLiteral("["));
    ASSERT_EQ(lines.size(), 2) << p.Errors().toStdString();
    const QString item = QStringLiteral("[Error] %1?").arg(server.Url(QStringLiteral("/course/hw/item")));
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(item)) << line.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(": Error opening DTD file: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/data/gone.dtd: The file does not exist."))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(": ") + entity)) << lines[1].toStdString();
    EXPECT_TRUE(p.Visible("pnlLoadError"));
    act(p, {{"op", "quit"}});
    p.Finish();
}

// Letters label a choice's first 191 answers: one with more is told at load
// and numbered, and its right answer is picked and scored as any choice's.
TEST(AuthorSlipsProgram, AChoiceWithMoreAnswersThanLettersIsNumbered)
{
    std::string answers = R"(<answer correct="1" fixed="1"><rvxml><document><text>answer 1</text></document></rvxml></answer>)";
    for (int i = 2; i <= 200; ++i)
        answers += "<answer><rvxml><document><text>answer " + std::to_string(i) + "</text></document></rvxml></answer>";
    const std::string objects = "<multchoice name=\"MC1\">" + answers + "</multchoice>";
    SlipPlayed expected{
        {"E MC1 distractor: 200 answers are more than the 191 that letters can label: the answers are numbered"},
        [](ScriptedPlayer &P, QStringList &Boxes) {
            const QJsonArray found = P.Result({{"op", "controls"}, {"name", "MC1"}}).toArray();
            ASSERT_FALSE(found.isEmpty());
            const QJsonArray items = found[0].toObject().value("items").toArray();
            ASSERT_EQ(items.size(), 200);
            const QJsonArray r = items[0].toObject().value("button").toArray();
            act(P, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}},
                &Boxes);
        },
        {},
        "1",
        "1",
        ""};
    expected.Shows = [](ScriptedPlayer &P) {
        const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("!ERROR"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String("200"))) << shown.toStdString();
    };
    playEverywhere(document(objects.c_str(), R"(<control>MC1</control>)"), expected);
}

// A choice whose right answer shows a collection that shows the choice
// would hold itself without end: told once at load with the way round, and
// picking that answer, which shows !ERROR, is never "Correct!": it is left
// unjudged, alone, as a homework item and as a test item.
TEST(AuthorSlipsProgram, AChoiceShownByWhatItsAnswerShowsIsToldAndNeverJudgedRight)
{
    const char *objects =
        R"(<var name="K" type="int" format="#"><constraint><incl><expr>1</expr></incl></constraint></var>
        <multchoice name="MC1" maxtries="2"><answer correct="1" fixed="1"><rvxml><document><text>this </text><control br="0">COL1</control></document></rvxml></answer><answer fixed="1"><rvxml><document><text>that</text></document></rvxml></answer></multchoice>
        <collection name="COL1" enumvar="K"><object name="MC1"/></collection>
        <field name="S1" rule="numeric" maxtries="2"><solution><expr>~A*2</expr></solution></field>)";
    SlipPlayed expected{
        {"E MC1 answer 1: \"COL1\" leads round to MC1 again (MC1 answer 1 \u2192 COL1 object 1 \u2192 MC1): an object "
         "cannot show itself (the page shows !ERROR there)"},
        [](ScriptedPlayer &P, QStringList &Boxes) {
            const QJsonArray found = P.Result({{"op", "controls"}, {"name", "MC1"}}).toArray();
            ASSERT_FALSE(found.isEmpty());
            const QJsonArray items = found[0].toObject().value("items").toArray();
            ASSERT_EQ(items.size(), 2);
            const QJsonArray r = items[0].toObject().value("button").toArray();
            act(P, {{"op", "click"}, {"x", r[0].toInt() + r[2].toInt() / 2}, {"y", r[1].toInt() + r[3].toInt() / 2}},
                &Boxes);
            act(P, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}, &Boxes);
        },
        {"cannot be checked"},
        "1",
        "1",
        "Question 1: One answer cannot be checked (MC1: the correct answer cannot be read) and is left ungraded."};
    expected.Never = {"Correct!", "try again"};
    playEverywhere(document(objects, R"(<control>MC1</control><control br="0">S1</control>)"), expected);
}

// The last try's box lists a drawing beside a field's answer: its pictures
// are read as the correct drawing and the student's, never by the names
// they are made from.
TEST(AuthorSlipsProgram, TheLastTrysBoxReadsADrawingAsWhatItShows)
{
    QTemporaryDir dir;
    const QString file = written(
        dir, "drawing.xml",
        document(R"(<xygraph name="FREE" size="small"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>
            <sdgrapher name="SDG1" graph="FREE" maxtries="1"><reqobject name="P" type="point"/><rule><expr>@P.HasX(3)</expr></rule></sdgrapher>
            <field name="S1" rule="anyform" maxtries="1"><solution><expr>2*3</expr></solution></field>)",
                 R"(<control br="0">SDG1</control><control>FREE</control><control br="0">S1</control>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    QStringList boxes;
    act(p, {{"op", "click"}, {"name", "btnPoint"}}, &boxes);
    const QJsonArray g = p.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4);
    act(p, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 4}, {"y", g[1].toInt() + g[3].toInt() / 4}}, &boxes);
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "1"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_EQ(boxes.size(), 1) << p.Dump().toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Correct answers: the correct drawing, 2\u22193"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Your answers: your drawing, 1"))) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(QLatin1String("SDG1"))) << boxes[0].toStdString();
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

namespace {

// The channel's score: its total and what was earned, as "earned of total".
QString scoreOf(ScriptedPlayer &P)
{
    const QJsonObject s = P.Result({{"op", "score"}}).toObject();
    return QStringLiteral("%1 of %2").arg(s.value("earned").toDouble()).arg(s.value("TotalAnswerPoints").toInt());
}

QString statusOf(ScriptedPlayer &P)
{
    return widgetText(P, "lblStatus");
}

// The value of the form field Name in the last body posted to Path.
QString lastPosted(const TestServer &Server, const QString &Path, const char *Name)
{
    const QList<QJsonObject> posts = Server.Requests(Path);
    return posts.isEmpty() ? QStringLiteral("(no post)")
                           : postField(QUrl::fromPercentEncoding(posts.last().value("body").toString().toUtf8()), Name);
}

} // namespace

// A problem whose only answer an author's slip leaves unjudged is never all
// right, on every path: played alone with a SubmitURL it posts result=0 and
// its result event says 0; as an exercise list's item it posts 0 and the
// bar counts it no correct item; as a homework item result=0 state=2; as a
// test item 0 with the summary's note. The status line says it is left for
// the teacher, also reopened from its review data, and the channel's score
// counts no point of it.
TEST(AuthorSlipsProgram, WhatNothingCouldJudgeIsNeverAllRightOnAnyPath)
{
    const QByteArray bytes = document(R"(<field name="S1" rule="numeric" maxtries="2"/>)", R"(<control br="0">S1</control>)");
    const QString why = QStringLiteral("One answer cannot be checked (S1: the correct answer cannot be read).");
    const QString left = QStringLiteral("The exercise is complete. Left for the teacher: ") + why;
    // The page listens from the check on (before it, it would be asked
    // about every key).
    const auto answerAndCheck = [](ScriptedPlayer &P) {
        QStringList boxes;
        typed("7")(P, boxes);
        act(P, {{"op", "advise"}});
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << P.Dump().toStdString();
        EXPECT_TRUE(boxes[0].contains(QLatin1String("cannot be checked"))) << boxes[0].toStdString();
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
    };
    QTemporaryDir site;
    const QString file = written(site, "slip.xml", bytes);
    const QString review = site.filePath(QStringLiteral("review.xml"));
    {
        SCOPED_TRACE("alone, with a SubmitURL");
        TestServer server(site.path());
        server.Results(QStringLiteral("/post"));
        ScriptedPlayer p(server, {QStringLiteral("--review-data"), review, file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        p.Result({{"op", "put"}, {"name", "SubmitURL"}, {"value", server.Url(QStringLiteral("/post"))}});
        answerAndCheck(p);
        EXPECT_EQ(lastPosted(server, QStringLiteral("/post"), "result"), QStringLiteral("0"));
        EXPECT_EQ(postedScore(p), QStringLiteral("0"));
        EXPECT_EQ(statusOf(p), left);
        EXPECT_EQ(scoreOf(p), QStringLiteral("0 of 0"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    for (const bool homework : {false, true}) {
        SCOPED_TRACE(homework ? "reopened with --homework" : "reopened");
        TestServer server;
        QStringList arguments{QStringLiteral("--review-data"), review, file};
        if (homework)
            arguments.prepend(QStringLiteral("--homework"));
        ScriptedPlayer p(server, arguments);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
        EXPECT_EQ(statusOf(p), left);
        EXPECT_EQ(scoreOf(p), QStringLiteral("0 of 0"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("an exercise list's item");
        QFile list(QDir(site.path()).filePath(QStringLiteral("list.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<navigation><ex id='101' sectionid='7' title='A slip'/></navigation>");
        list.close();
        QFile page(QDir(site.path()).filePath(QStringLiteral("list.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><object id='player'><param name='GetNavigationListURL' value='list.xml'>"
                   "<param name='GetExerciseURL' value='x'><param name='SubmitURL' value='post'></object></body></html>");
        page.close();
        TestServer server(site.path());
        server.Route(QStringLiteral("/x"), QJsonObject{{"exerciseId", "101"}},
                     QJsonArray{QJsonObject{{"body_file", "slip.xml"}}});
        server.Results(QStringLiteral("/post"));
        ScriptedPlayer p(server, {QStringLiteral("--page"), server.Url(QStringLiteral("/list.html"))});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        answerAndCheck(p);
        EXPECT_EQ(lastPosted(server, QStringLiteral("/post"), "result"), QStringLiteral("0"));
        EXPECT_EQ(lastPosted(server, QStringLiteral("/post"), "exerciseId"), QStringLiteral("101"));
        EXPECT_EQ(postedScore(p), QStringLiteral("0"));
        EXPECT_EQ(widgetText(p, "lblCompleted"), QStringLiteral("0 Correct"));
        EXPECT_EQ(statusOf(p), left);
        EXPECT_EQ(scoreOf(p), QStringLiteral("0 of 0"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE("a homework item");
        EXPECT_EQ(playedAsHomeworkItem(bytes,
                                       [&](ScriptedPlayer &P) {
                                           answerAndCheck(P);
                                           EXPECT_EQ(statusOf(P), left);
                                           EXPECT_EQ(scoreOf(P), QStringLiteral("0 of 0"));
                                       }),
                  (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0 Correct")}));
    }
    {
        SCOPED_TRACE("a test item");
        EXPECT_EQ(playedAsTestItem(bytes, [](ScriptedPlayer &P) {
                      QStringList boxes;
                      typed("7")(P, boxes);
                  }),
                  (QStringList{QStringLiteral("0"), QStringLiteral("Question 1: Left for the teacher: ") + why}));
    }
}

// Beside a right answer, an answer a slip leaves unjudged counts in no
// total: the channel's score says 1 of 1, as the box, the record posted and
// the result event leave it out, alone, reopened with --homework, as a
// homework item and as a test item.
TEST(AuthorSlipsProgram, TheChannelsScoreLeavesOutWhatCannotBeJudged)
{
    const QByteArray bytes = document(R"(<field name="S1" rule="numeric" maxtries="2"/>
            <field name="S2" rule="numeric" maxtries="2"><solution><expr>~A+1</expr></solution></field>)",
                                      R"(<control br="0">S1</control><control br="0">S2</control>)");
    const auto answer = [](ScriptedPlayer &P) {
        QStringList boxes;
        act(P, {{"op", "key"}, {"name", "S1"}, {"text", "7"}}, &boxes);
        act(P, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &boxes);
        EXPECT_EQ(boxes, QStringList{});
    };
    // The page listens from the check on (before it, it would be asked
    // about every key).
    const auto answerAndCheck = [&answer](ScriptedPlayer &P) {
        answer(P);
        act(P, {{"op", "advise"}});
        QStringList boxes;
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << P.Dump().toStdString();
        EXPECT_TRUE(boxes[0].contains(QLatin1String("Your other answers are correct."))) << boxes[0].toStdString();
        EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
    };
    QTemporaryDir dir;
    const QString file = written(dir, "beside.xml", bytes);
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "reopened with --homework" : "alone");
        TestServer server;
        QStringList arguments{QStringLiteral("--review-data"), review, file};
        if (again)
            arguments.prepend(QStringLiteral("--homework"));
        ScriptedPlayer p(server, arguments);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        if (!again) {
            answerAndCheck(p);
            EXPECT_EQ(postedScore(p), QStringLiteral("1"));
        }
        EXPECT_EQ(scoreOf(p), QStringLiteral("1 of 1"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    EXPECT_EQ(playedAsHomeworkItem(bytes,
                                   [&](ScriptedPlayer &P) {
                                       answerAndCheck(P);
                                       EXPECT_EQ(scoreOf(P), QStringLiteral("1 of 1"));
                                   }),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}));
    EXPECT_EQ(playedAsTestItem(bytes, answer)[0], QStringLiteral("1"));
}

// A wrong try beside an answer a slip leaves unjudged: from that try on the
// channel's score leaves the slip's points out, as the record of the try
// does, whether the problem is played on or reopened, and re-checking the
// same answers changes neither the total nor the tries.
TEST(AuthorSlipsProgram, AWrongTryBesideASlipLeavesItsPointsOutOfTheScoreAtOnce)
{
    const QByteArray bytes = document(R"(<field name="S1" rule="numeric"/>
            <field name="S2" rule="numeric"><solution><expr>4</expr></solution></field>
            <field name="S3" rule="numeric"><solution><expr>5</expr></solution></field>)",
                                      R"(<control br="0">S1</control><control br="0">S2</control><control br="0">S3</control>)");
    QTemporaryDir dir;
    const QString file = written(dir, "wrong-beside.xml", bytes);
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList arguments = withReviewData(review, file);
    TestServer server;
    // Alone nothing records the try; with --homework its record does.
    for (const bool homework : {false, true}) {
        SCOPED_TRACE(homework ? "with --homework" : "alone");
        ScriptedPlayer p(server, homework ? arguments : QStringList{file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        QStringList boxes;
        act(p, {{"op", "key"}, {"name", "S1"}, {"text", "7"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "S2"}, {"text", "4"}}, &boxes);
        act(p, {{"op", "key"}, {"name", "S3"}, {"text", "9"}}, &boxes);
        for (int check = 1; check <= 2; ++check) {
            SCOPED_TRACE(check);
            act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            EXPECT_EQ(boxes.takeLast(), QStringLiteral("Please try again."));
            EXPECT_EQ(scoreOf(p), QStringLiteral("1 of 2"));
            EXPECT_EQ(QRegularExpression(QStringLiteral("\\btries=\"(\\d+)\"")).match(p.Get("ReviewData").toString()).captured(1),
                      QStringLiteral("1"));
        }
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    ScriptedPlayer p(server, arguments);
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(scoreOf(p), QStringLiteral("1 of 2"));
    const QStringList boxes = checked(p, "S3", "5", true);
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join('|').toStdString();
    EXPECT_EQ(scoreOf(p), QStringLiteral("2 of 2"));
    EXPECT_EQ(postedScore(p), QStringLiteral("1"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

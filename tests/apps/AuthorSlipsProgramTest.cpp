// The player program meeting the slips an author makes in a problem
// document: each is told on stderr when the problem loads, naming the file,
// the object and the attribute with the text, and none is held against the
// student, who is told an answer cannot be checked (no try used, not graded
// wrong) and never sees the parser's text. Played through the script
// channel, one small document a slip.
#include "apps/ScriptedPlayer.h"

#include <QRegularExpression>
#include <functional>

namespace {

const QString Fixtures = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/");

// A one-step exercise placing Controls, with Objects.
QByteArray document(const char *Objects, const char *Controls)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <meta name="title" value="An author's slip"/>
  <objects>
    <var name="A" type="int" format="#"><constraint><incl><expr>3</expr></incl></constraint></var>
    %1
  </objects>
  <windows>
    <window name="Main">
      <step name="Ask">
        <rvxml><document stringtags="1"><text>Answer: </text>%2</document></rvxml>
      </step>
      <step name="Done">
        <rvxml><document stringtags="1"><text>Done.</text></document></rvxml>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/><display step="Done"/></controller>
</zyn>
)")
        .arg(QLatin1String(Objects), QLatin1String(Controls))
        .toUtf8();
}

// Bytes written to the file Name in Dir; its path.
QString written(const QTemporaryDir &Dir, const char *Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QJsonArray rectOf(ScriptedPlayer &P, const QString &Name)
{
    const QJsonArray found = P.Result({{"op", "controls"}, {"name", Name}}).toArray();
    return found.isEmpty() ? QJsonArray{} : found[0].toObject().value("rect").toArray();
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
    // The student's answer, which the document's author means to be right.
    std::function<void(ScriptedPlayer &, QStringList &)> Answer;
    // Texts of the document replaced, in turn, before it is played.
    std::vector<std::pair<const char *, const char *>> Edits{};
};

// The student types Text into the answer field S1.
std::function<void(ScriptedPlayer &, QStringList &)> typed(const char *Text)
{
    return [Text](ScriptedPlayer &P, QStringList &Boxes) {
        act(P, {{"op", "key"}, {"name", "S1"}, {"text", Text}}, &Boxes);
    };
}

// The student places a point in the middle of the graph FREE.
void placePoint(ScriptedPlayer &P, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", "btnPoint"}}, &Boxes);
    const QJsonArray g = P.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
    ASSERT_EQ(g.size(), 4);
    act(P, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 2}, {"y", g[1].toInt() + g[3].toInt() / 2}}, &Boxes);
}

} // namespace

TEST(AuthorSlipsProgram, EachSlipIsToldAtLoadAndAnAnswerItLeavesUnjudgedCostsTheStudentNothing)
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
    };

    QTemporaryDir dir;
    for (const Slip &slip : slips) {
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

        QStringList boxes;
        slip.Answer(p, boxes);
        EXPECT_EQ(boxes, QStringList{});
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString() << p.Dump().toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("cannot be checked"))) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("expression"))) << "no parser text: " << boxes[0].toStdString();
        EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
        EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("Ask"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

TEST(AuthorSlipsProgram, AControllerStepThatDoesNotExistIsToldAtLoad)
{
    QTemporaryDir dir;
    const QString file = written(
        dir, "display.xml",
        document(R"(<field name="S1" rule="numeric"><solution><expr>~A*2</expr></solution></field>)",
                 R"(<control br="0">S1</control>)")
            .replace(R"(<display step="Done"/>)", R"(<display step="Gone"/><display step="Done"/>)"));
    TestServer server;
    ScriptedPlayer p(server, {file});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")),
              QStringList{QStringLiteral("[Error] %1: Controller display: \"Gone\" names no step of the problem").arg(file)});
    // The step before it is graded as ever.
    QStringList boxes;
    act(p, {{"op", "key"}, {"name", "S1"}, {"text", "6"}}, &boxes);
    act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0], QStringLiteral("Good work!")) << boxes.join(" | ").toStdString();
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

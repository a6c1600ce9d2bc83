// The player program meeting hints and detours that lead back where the
// student already was, or nowhere: the question is asked again and can be
// answered, a detour with no step left offers no help, steps that detour to
// each other keep their questions, and what cannot be played is told at
// load, naming the file, the step and the attribute. Each document is played
// alone, stopped where the student was stranded and opened again from its
// review data, as a homework item and as a test item.
#include "apps/SlipPlay.h"

#include <functional>
#include <string>

namespace {

// A socratic question, 6 x 7, whose right answer goes on to "Well done.";
// Hints are its hints, Steps more steps of the window.
QByteArray socratic(const char *Hints, const char *Steps = "")
{
    return socraticProblem("Back to the question",
                           QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>42</expr></solution></field>)"),
                           QStringLiteral(R"(<step name="Ask">
        <rvxml><document><text>6 x 7 = </text><control br="0">S1</control></document></rvxml>
        <socratic navto="Done">%1</socratic>
      </step>
      %2)")
                               .arg(QLatin1String(Hints), QLatin1String(Steps)),
                           "Ask");
}

// Three questions whose second one's hint asks 6 x 5 (S4) on the way, a
// step whose navto leads back to the second.
const QByteArray SmallerNumbers =
    threeQuestions({.SecondHints = R"(<hint text="Smaller numbers" summary="Smaller" nav="Sub" points="0"/>)",
                    .Steps = R"(<step name="Sub" newline="nextline">
        <rvxml><document><text>6 x 5 = </text><control br="0">S4</control></document></rvxml>
        <socratic navto="Ask2"/>
      </step>)",
                    .Objects = R"(<field name="S4" rule="numeric"><solution><expr>30</expr></solution></field>)"});

// A guided question, 1 + 2, with Detour on its step, Steps more steps, and
// the controller's Shown steps before "End".
QByteArray guided(const char *Detour, const char *Steps, const char *Shown)
{
    return problem("guided", "A detour",
                   QStringLiteral(R"(<field name="A1" rule="numeric"><solution><expr>3</expr></solution></field>
    <field name="A2" rule="numeric"><solution><expr>4</expr></solution></field>)"),
                   QStringLiteral(R"(<step name="Ask">
        <rvxml><document><text>1 + 2 = </text><control br="0">A1</control></document></rvxml>
        %1
      </step>
      %2
      <step name="End">
        <rvxml><document><text>The end.</text></document></rvxml>
      </step>)")
                       .arg(QLatin1String(Detour), QLatin1String(Steps)),
                   QLatin1String(Shown) + QLatin1String(R"(<display step="End"/>)"));
}

// The box a check opens, answered with Button (none: its default); its
// buttons.
QStringList checkedAnsweringWith(ScriptedPlayer &P, const char *Button)
{
    static int next = 700000;
    const int id = ++next;
    P.Send({{"id", id}, {"op", "click"}, {"name", "btnCheckAnswer"}});
    QJsonObject box;
    if (!P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) {
        ADD_FAILURE() << "no box " << P.Dump().toStdString();
        return {};
    }
    QStringList buttons;
    for (const QJsonValue &b : box.value("buttons").toArray())
        buttons.append(b.toString());
    P.Result({{"op", "answer"},
              {"prompt", box.value("prompt")},
              {"button", Button ? QString::fromLatin1(Button) : box.value("default").toString()}});
    EXPECT_TRUE(P.WaitFor([id](const QJsonObject &o) { return o.value("id") == id; })) << P.Dump().toStdString();
    return buttons;
}

// Text typed into the answer field Name and checked: right, the one box
// the check opens says nothing of trying again.
void answeredRight(ScriptedPlayer &P, const char *Name, const char *Text)
{
    const QStringList boxes = checked(P, Name, Text);
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    for (const QString &box : boxes)
        EXPECT_FALSE(box.contains(QLatin1String("try again"), Qt::CaseInsensitive)) << box.toStdString();
}

// The two wrong tries (40 and 41) of the socratic question Name asks, then
// its one hint.
void missedTwiceThenTheHint(ScriptedPlayer &P, const char *Name)
{
    EXPECT_EQ(checked(P, Name, "40"), QStringList{QStringLiteral("Please try again or select a hint.")});
    EXPECT_EQ(checked(P, Name, "41"), QStringList{QStringLiteral("Your answer is not correct. Please select a hint.")});
    ASSERT_EQ(state(P), QStringLiteral("waitinghint")) << P.Dump().toStdString();
    ASSERT_TRUE(P.Visible("btnHint0"));
    QStringList boxes;
    act(P, {{"op", "click"}, {"name", "btnHint0"}}, &boxes);
    EXPECT_EQ(boxes, QStringList{});
}

void wrongTwiceThenTheHint(ScriptedPlayer &P)
{
    missedTwiceThenTheHint(P, "S1");
}

// The question of the answer field Name asked again, the last answer still
// in its box and a fresh count of tries: a wrong answer is told to try
// again, and the box takes the right one, Right.
void askedAgain(ScriptedPlayer &P, const char *Name, const char *Right)
{
    ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
    EXPECT_FALSE(P.Visible("btnHint0"));
    EXPECT_EQ(P.Result({{"op", "widget"}, {"name", Name}}).toObject().value("text").toString(), QStringLiteral("41"));
    EXPECT_EQ(checked(P, Name, "43"), QStringList{QStringLiteral("Please try again or select a hint.")});
    answeredRight(P, Name, Right);
}

void answeredAgain(ScriptedPlayer &P)
{
    askedAgain(P, "S1", "42");
    EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
}

// In SmallerNumbers: the first question right, the second missed twice and
// its hint taken, and the hint's question answered.
void throughTheHintsQuestion(ScriptedPlayer &P)
{
    answeredRight(P, "S1", "6");
    missedTwiceThenTheHint(P, "S2");
    ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
    answeredRight(P, "S4", "30");
}

// The second question asked again and answered, then the third.
void secondAgainThenTheThird(ScriptedPlayer &P)
{
    askedAgain(P, "S2", "42");
    ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
    answeredRight(P, "S3", "2");
    EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
}

void shows(ScriptedPlayer &P, const QStringList &Texts)
{
    const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
    for (const QString &text : Texts)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " not in\n" << shown.toStdString();
}

struct Case {
    const char *What;
    QByteArray Document;
    // The load's lines after "[Error] FILE: ".
    QStringList Lines;
    // The student's play to where the slip stranded the student, then on to
    // the problem's end; the texts the page then shows.
    std::function<void(ScriptedPlayer &)> ToSlip, ToEnd;
    QStringList Shown;
    // The first item's result, state and bar after the play as a homework
    // item; what the test item's record says of it after PlayTest.
    QStringList Homework;
    const char *TestRecord;
    std::function<void(ScriptedPlayer &)> PlayTest;
    // Texts the page shows once and no more (a question is never put on
    // the page twice).
    QStringList Once = {};
};

void showsOnce(ScriptedPlayer &P, const QStringList &Texts)
{
    const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
    for (const QString &text : Texts)
        EXPECT_EQ(shown.count(text), 1) << text.toStdString() << " in\n" << shown.toStdString();
}

void play(const Case &C)
{
    QTemporaryDir dir;
    const QString file = written(dir, "slip.xml", C.Document);
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    QStringList told;
    for (const QString &line : C.Lines)
        told.append(QStringLiteral("[Error] %1: %2").arg(file, line));
    const auto open = [&](ScriptedPlayer &P) {
        EXPECT_TRUE(P.WaitFor(isReady)) << P.Dump().toStdString();
        EXPECT_EQ(linesStarting(P.Errors(), QStringLiteral("[")), told) << P.Errors().toStdString();
    };
    {
        SCOPED_TRACE(std::string(C.What) + ", alone");
        TestServer server;
        ScriptedPlayer p(server, {file});
        open(p);
        C.ToSlip(p);
        C.ToEnd(p);
        shows(p, C.Shown);
        showsOnce(p, C.Once);
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    // Stopped where the slip left the student, opened again from the review
    // data, finished, and opened again at the end.
    const QStringList homework{QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(std::string(C.What) + ", with review data, run " + std::to_string(run + 1));
        TestServer server;
        ScriptedPlayer p(server, homework);
        open(p);
        if (run == 0)
            C.ToSlip(p);
        else if (run == 1)
            C.ToEnd(p);
        else
            EXPECT_EQ(state(p), QStringLiteral("complete")) << p.Dump().toStdString();
        if (run > 0) {
            shows(p, C.Shown);
            showsOnce(p, C.Once);
        }
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    {
        SCOPED_TRACE(std::string(C.What) + ", as a homework item");
        EXPECT_EQ(playedAsHomeworkItem(C.Document,
                                       [&C](ScriptedPlayer &P) {
                                           C.ToSlip(P);
                                           C.ToEnd(P);
                                       }),
                  C.Homework);
    }
    {
        SCOPED_TRACE(std::string(C.What) + ", as a test item");
        const auto [lines, record, note] = playTestItem(C.Document, C.PlayTest);
        EXPECT_EQ(lines, C.Lines);
        EXPECT_TRUE(record.contains(QLatin1String(C.TestRecord))) << record.toStdString();
    }
}

// A socratic problem is no test item: it shows no step there, and its record
// says nothing was answered.
void socraticAsTestItem(ScriptedPlayer &P)
{
    EXPECT_EQ(state(P), QStringLiteral("notstarted"));
    EXPECT_FALSE(P.Visible("btnHint0"));
}

} // namespace

// A hint that leads back to the question, at once or through a step of its
// own: the question is asked again where it stands, its box takes the
// student's answer and the right one finishes the problem.
TEST(SocraticSlipsProgram, AHintThatLeadsBackToTheQuestionAsksItAgain)
{
    const std::vector<Case> cases{
        {"a hint whose step is the question",
         socratic(R"(<hint text="Read again" summary="Again" nav="Ask" points="0"/>)"),
         {},
         wrongTwiceThenTheHint,
         answeredAgain,
         {QStringLiteral("6 x 7 = "), QStringLiteral("Again (0 points)"), QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem},
        {"a hint whose chain goes back to the question",
         socratic(R"(<hint text="Read again" summary="Again" nav="Again" points="0"/>)",
                  R"(<step name="Again" newline="nextline">
        <rvxml><document><text>Six sevens.</text></document></rvxml>
        <socratic navto="Ask"/>
      </step>)"),
         {},
         wrongTwiceThenTheHint,
         answeredAgain,
         {QStringLiteral("6 x 7 = "), QStringLiteral("Again (0 points)"), QStringLiteral("Six sevens."),
          QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem},
        // The hint asks a question of its own on the way, whose navto leads
        // back: the question is asked again, on the page once.
        {"a hint's question whose navto goes back to the question",
         SmallerNumbers,
         {},
         throughTheHintsQuestion,
         secondAgainThenTheThird,
         {QStringLiteral("Smaller (0 points)"), QStringLiteral("6 x 5 = "), QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         {QStringLiteral("2 x 3 = "), QStringLiteral("6 x 7 = "), QStringLiteral("6 x 5 = "),
          QStringLiteral("1 + 1 = ")}},
        // The same hint taken again: its question, answered the first time,
        // stands as it was answered and is not asked a second time; the
        // chain leads back to the question again.
        {"the same hint taken twice, its question answered the first time",
         SmallerNumbers,
         {},
         throughTheHintsQuestion,
         [](ScriptedPlayer &P) {
             missedTwiceThenTheHint(P, "S2");
             EXPECT_EQ(P.Result({{"op", "controls"}, {"name", "S4"}}).toArray().size(), 1);
             EXPECT_EQ(widgetText(P, "S4"), QStringLiteral("30"));
             secondAgainThenTheThird(P);
         },
         {QStringLiteral("Smaller (0 points)"), QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         {QStringLiteral("2 x 3 = "), QStringLiteral("6 x 7 = "), QStringLiteral("6 x 5 = "),
          QStringLiteral("1 + 1 = ")}},
    };
    for (const Case &c : cases)
        play(c);
}

// A hint whose chain comes to a question answered before the one the hint
// was chosen at is told at load and leads back to that one: the earlier
// question stays as it was answered, put on the page once, and the
// student answers the question the hint was for and goes on. A hint that
// leads past a question still to come is told too.
TEST(SocraticSlipsProgram, AHintThatLeadsToAnEarlierQuestionAsksItsOwnAgain)
{
    // The first question answered right, the second missed twice, its hint
    // taken.
    const auto toTheHint = [](ScriptedPlayer &P) {
        answeredRight(P, "S1", "6");
        missedTwiceThenTheHint(P, "S2");
    };
    // The second question asked again and answered, the first left as it
    // was, then the third.
    const auto toTheEnd = [](ScriptedPlayer &P) {
        EXPECT_EQ(P.Result({{"op", "controls"}, {"name", "S1"}}).toArray().size(), 1);
        EXPECT_EQ(widgetText(P, "S1"), QStringLiteral("6"));
        secondAgainThenTheThird(P);
    };
    const QStringList once{QStringLiteral("2 x 3 = "), QStringLiteral("6 x 7 = "), QStringLiteral("1 + 1 = ")};
    const std::vector<Case> cases{
        {"a hint whose step is a question answered before",
         threeQuestions({.SecondHints = R"(<hint text="Go back" summary="Back" nav="Ask1" points="0"/>)"}),
         {QStringLiteral(
             "Step Ask2 hint 1 nav: \"Ask1\" is a question asked before Ask2: the hint leads back to Ask2")},
         toTheHint,
         toTheEnd,
         {QStringLiteral("Back (0 points)"), QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         once},
        {"a hint whose chain goes on to a question answered before",
         threeQuestions({.SecondHints = R"(<hint text="Go back" summary="Back" nav="Back" points="0"/>)",
                         .Steps = R"(<step name="Back" newline="nextline">
        <rvxml><document><text>Six sevens.</text></document></rvxml>
        <socratic navto="Ask1"/>
      </step>)"}),
         {QStringLiteral("Step Back navto: \"Ask1\" is a question asked before Ask2: the chain leads back to Ask2")},
         toTheHint,
         toTheEnd,
         {QStringLiteral("Back (0 points)"), QStringLiteral("Six sevens."), QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         once},
        {"a hint that leads past the next question",
         threeQuestions({.FirstHints = R"(<hint text="Skip" summary="Skip" nav="Ask3" points="0"/>)"}),
         {QStringLiteral("Step Ask1 hint 1 nav: \"Ask3\" is a question asked after Ask2: a student who takes this way "
                         "is never asked Ask2")},
         [](ScriptedPlayer &P) { missedTwiceThenTheHint(P, "S1"); },
         [](ScriptedPlayer &P) {
             ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
             answeredRight(P, "S3", "2");
             EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
         },
         {QStringLiteral("2 x 3 = "), QStringLiteral("Skip (0 points)"), QStringLiteral("1 + 1 = "),
          QStringLiteral("Well done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         {QStringLiteral("2 x 3 = "), QStringLiteral("1 + 1 = ")}},
    };
    for (const Case &c : cases)
        play(c);
}

// A socratic problem goes on from its first question by navto and hints:
// a question the controller lists after it that no way leads to is told at
// load and is no part of the score. One a way leads to is asked there and
// told nothing.
TEST(SocraticSlipsProgram, AQuestionTheControllerListsThatNoWayReachesIsTold)
{
    const auto twoListed = [](const char *NavTo) {
        return problem("socratic", "Two listed",
                       QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>6</expr></solution></field>
    <field name="S2" rule="numeric"><solution><expr>42</expr></solution></field>)"),
                       QStringLiteral(R"(<step name="Ask1">
        <rvxml><document><text>2 x 3 = </text><control br="0">S1</control></document></rvxml>
        <socratic%1/>
      </step>
      <step name="Ask2" newline="nextline">
        <rvxml><document><text>6 x 7 = </text><control br="0">S2</control></document></rvxml>
        <socratic/>
      </step>)")
                           .arg(QLatin1String(NavTo)),
                       QStringLiteral(R"(<display step="Ask1"/><display step="Ask2"/>)"));
    };
    const auto neverAsked = [](ScriptedPlayer &P) {
        EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
        const QString shown = act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
        EXPECT_FALSE(shown.contains(QLatin1String("6 x 7 = "))) << shown.toStdString();
    };
    const std::vector<Case> cases{
        {"a second question no way leads to",
         twoListed(""),
         {QStringLiteral("Controller display: \"Ask2\" is never shown: a socratic problem starts with the "
                         "controller's steps up to the first that waits (Ask1) and goes on by navto and hints; no "
                         "step leads here")},
         [](ScriptedPlayer &P) { answeredRight(P, "S1", "6"); },
         neverAsked,
         {QStringLiteral("2 x 3 = ")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem},
        {"a second question the first one's navto leads to",
         twoListed(R"( navto="Ask2")"),
         {},
         [](ScriptedPlayer &P) { answeredRight(P, "S1", "6"); },
         [](ScriptedPlayer &P) {
             ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
             answeredRight(P, "S2", "42");
             EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
         },
         {QStringLiteral("2 x 3 = "), QStringLiteral("6 x 7 = ")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem,
         {QStringLiteral("2 x 3 = "), QStringLiteral("6 x 7 = ")}},
    };
    for (const Case &c : cases)
        play(c);
}

// A chain of steps that names its own step or comes round to a step it has
// shown is told at load; the chain ends there, and so does the problem.
TEST(SocraticSlipsProgram, AChainThatLoopsOrNamesItsOwnStepIsToldAndEnds)
{
    const auto chainEnds = [](ScriptedPlayer &P) {
        EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
        EXPECT_FALSE(P.Visible("btnHint0"));
    };
    const std::vector<Case> cases{
        {"a step of the chain whose navto names itself",
         socratic(R"(<hint text="Think" summary="Think" nav="Think" points="0"/>)",
                  R"(<step name="Think" newline="nextline">
        <rvxml><document><text>Six sevens.</text></document></rvxml>
        <socratic navto="Think"/>
      </step>)"),
         {QStringLiteral("Step Think navto: \"Think\" names the step itself: the chain ends there")},
         wrongTwiceThenTheHint,
         chainEnds,
         {QStringLiteral("Think (0 points)"), QStringLiteral("Six sevens.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem},
        {"steps of the chain that lead round to each other",
         socratic(R"(<hint text="Think" summary="Think" nav="Think" points="0"/>)",
                  R"(<step name="Think" newline="nextline">
        <rvxml><document><text>Six sevens.</text></document></rvxml>
        <socratic navto="More"/>
      </step>
      <step name="More" newline="nextline">
        <rvxml><document><text>Seven sixes.</text></document></rvxml>
        <socratic navto="Think"/>
      </step>)"),
         {QStringLiteral("Step More navto: \"Think\" leads round to a step the chain has shown: the chain ends there")},
         wrongTwiceThenTheHint,
         chainEnds,
         {QStringLiteral("Think (0 points)"), QStringLiteral("Six sevens."), QStringLiteral("Seven sixes.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")},
         "&item=1&correct=0&",
         socraticAsTestItem},
    };
    for (const Case &c : cases)
        play(c);
}

// A detour that names only a step that is not there offers no Need Help (its
// step is told at load): the question stays and is answered. Two steps that
// detour to each other: the detour that leads back is told and left out,
// both questions are kept, the second as the first one's detour.
TEST(SocraticSlipsProgram, ADetourKeepsTheQuestionItWouldHelpWith)
{
    const auto wrongWithout = [](ScriptedPlayer &P) {
        ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
        P.Result({{"op", "key"}, {"name", "A1"}, {"text", "4"}});
        EXPECT_EQ(checkedAnsweringWith(P, nullptr), QStringList{QStringLiteral("Done")});
        EXPECT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
    };
    const auto rightAfterAll = [](ScriptedPlayer &P) {
        ASSERT_FALSE(rectOf(P, QStringLiteral("A1")).isEmpty()) << "the question is on the page";
        checked(P, "A1", "3");
        EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
    };
    const auto answerA1 = [](ScriptedPlayer &P) {
        ASSERT_FALSE(rectOf(P, QStringLiteral("A1")).isEmpty()) << "the question is on the page";
        act(P, {{"op", "key"}, {"name", "A1"}, {"text", "3"}});
    };
    // A guided solution is worked, not graded: a homework posts no result
    // of it.
    const QStringList notGraded{QStringLiteral("<none>"), QStringLiteral("<none>"), QStringLiteral("0 Correct")};
    const char *ask2 = R"(<step name="Ask2">
        <rvxml><document><text>2 + 2 = </text><control br="0">A2</control></document></rvxml>
        <detour><step name="Ask"/></detour>
      </step>)";
    const std::vector<Case> cases{
        {"a detour naming only a missing step", guided(R"(<detour><step name="Helpp"/></detour>)", "", R"(<display step="Ask"/>)"),
         {QStringLiteral("Step Ask detour: \"Helpp\" names no step of the problem")},
         wrongWithout,
         rightAfterAll,
         {QStringLiteral("1 + 2 = "), QStringLiteral("The end.")},
         notGraded,
         "&item=1&correct=1&",
         answerA1},
        {"two steps that detour to each other",
         guided(R"(<detour><step name="Ask2"/></detour>)", ask2, R"(<display step="Ask"/><display step="Ask2"/>)"),
         {QStringLiteral("Step Ask2 detour: \"Ask\" is a step whose detour leads back to this one: it is left out")},
         [](ScriptedPlayer &P) {
             ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
             P.Result({{"op", "key"}, {"name", "A1"}, {"text", "4"}});
             const QStringList buttons = checkedAnsweringWith(P, "Need Help");
             EXPECT_TRUE(buttons.contains(QStringLiteral("Need Help"))) << buttons.join(" ").toStdString();
         },
         [](ScriptedPlayer &P) {
             ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
             ASSERT_FALSE(rectOf(P, QStringLiteral("A2")).isEmpty()) << "the detour's question is on the page";
             const QStringList boxes = checked(P, "A2", "4");
             EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
             EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
         },
         {QStringLiteral("2 + 2 = "), QStringLiteral("The end.")},
         notGraded,
         "&item=1&correct=1&",
         answerA1},
    };
    for (const Case &c : cases)
        play(c);
}

// A popup step whose message names no step, or has none, is told at load
// and not placed: the player puts no words of its own into the author's
// help. The question beside it is answered as ever.
TEST(SocraticSlipsProgram, APopupStepWithNothingToShowIsToldAndNotPlaced)
{
    const auto exercise = [](const char *Popup) {
        return problem("exercise", "An empty popup",
                       QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
    %1)")
                           .arg(QLatin1String(Popup)),
                       QStringLiteral(R"(<step name="Ask">
        <rvxml><document><text>1 + 2 = </text><control br="0">S1</control><control br="0">PS1</control></document></rvxml>
      </step>
      <step name="Done">
        <rvxml><document><text>Done.</text></document></rvxml>
      </step>)"),
                       QStringLiteral(R"(<display step="Ask"/><display step="Done"/>)"));
    };
    // The popup is clicked where it has room on the page: nothing opens.
    const auto clicked = [](ScriptedPlayer &P) {
        const QJsonArray g = P.Result({{"op", "widget"}, {"name", "PS1"}}).toObject().value("geometry").toArray();
        QStringList opened;
        if (g.size() == 4 && g[2].toInt() > 0 && g[3].toInt() > 0)
            act(P, {{"op", "click"}, {"name", "PS1"}}, &opened);
        EXPECT_EQ(opened, QStringList{});
    };
    const auto answered = [](ScriptedPlayer &P) {
        const QStringList boxes = checked(P, "S1", "3");
        EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
        EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
    };
    const QString line = QStringLiteral("PS1 message: names no step to show: the popup step opens nothing");
    const std::vector<Case> cases{
        {"a popup step whose message is empty",
         exercise(R"(<popupstep name="PS1" iconindex="3" tooltiptext="Help"><message cw="40"></message></popupstep>)"),
         {line}, clicked, answered, {QStringLiteral("1 + 2 = "), QStringLiteral("Done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}, "&item=1&correct=1&",
         [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3"}}); }},
        {"a hyperlink popup step with no message",
         exercise(R"(<popupstep name="PS1" ishyperlink="1" hyperlinktext="Help"/>)"),
         {line}, clicked, answered, {QStringLiteral("1 + 2 = "), QStringLiteral("Done.")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}, "&item=1&correct=1&",
         [](ScriptedPlayer &P) { act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3"}}); }},
    };
    for (const Case &c : cases)
        play(c);
}



// The printout of such a problem shows what the page shows: the hint's
// header, each question once.
TEST(SocraticSlipsProgram, APrintShowsTheEarlierQuestionOnce)
{
    struct PrintCase {
        const char *What;
        QByteArray Document;
        std::function<void(ScriptedPlayer &)> Play;
        std::vector<const char *> Once;
    };
    const std::vector<PrintCase> cases{
        {"a hint that leads to the question before",
         threeQuestions({.SecondHints = R"(<hint text="Go back" summary="Back" nav="Ask1" points="0"/>)"}),
         [](ScriptedPlayer &P) {
             answeredRight(P, "S1", "6");
             missedTwiceThenTheHint(P, "S2");
         },
         {"2x3=", "6x7=", "Back(0points)"}},
        {"a hint's question whose navto goes back to the question",
         SmallerNumbers,
         [](ScriptedPlayer &P) {
             answeredRight(P, "S1", "6");
             missedTwiceThenTheHint(P, "S2");
             answeredRight(P, "S4", "30");
         },
         {"2x3=", "6x7=", "6x5=", "Smaller(0points)"}},
        {"the same hint taken twice, its question answered the first time",
         SmallerNumbers,
         [](ScriptedPlayer &P) {
             answeredRight(P, "S1", "6");
             missedTwiceThenTheHint(P, "S2");
             answeredRight(P, "S4", "30");
             missedTwiceThenTheHint(P, "S2");
         },
         {"2x3=", "6x7=", "6x5="}},
    };
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir, prints;
        const QString file = written(dir, "slip.xml", c.Document);
        TestServer server;
        ScriptedPlayer p(server, {QStringLiteral("--homework"), QStringLiteral("--review-data"),
                                  dir.filePath("review.xml"), file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(p.Result({{"op", "printdir"}, {"path", prints.path()}}), QJsonValue::Null);
        c.Play(p);
        p.Send(
            {{"id", 9100}, {"op", "call"}, {"name", "PrintProblem"}, {"args", QJsonArray{QStringLiteral("preview")}}});
        QJsonObject preview, printer;
        ASSERT_TRUE(
            p.WaitFor([](const QJsonObject &o) { return o.value("kind") == QLatin1String("printpreview"); }, &preview))
            << p.Dump().toStdString();
        p.Result({{"op", "answer"}, {"prompt", preview.value("prompt")}, {"button", "Print"}});
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("printer"); }, &printer))
            << p.Dump().toStdString();
        // Printed once the call that opened the preview replies.
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id").toInt(-1) == 9100; }))
            << p.Dump().toStdString();
        // The printout spaces its words as its fonts place them.
        const QString printed = pdfText(printer.value("printer").toString()).remove(QLatin1Char(' '));
        for (const char *once : c.Once)
            EXPECT_EQ(printed.count(QLatin1String(once)), 1) << once << " in\n" << printed.toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// A detour's question is a question of its own: it has the tries of a
// guided problem's question (two), whatever the step it helps with used
// before Need Help, also when the student comes back to it later.
TEST(SocraticSlipsProgram, ADetoursQuestionHasAGuidedQuestionsTries)
{
    QTemporaryDir dir;
    const QString file = written(dir, "detour.xml",
                                 guided(R"(<detour><step name="Help"/></detour>)", R"(<step name="Help">
        <rvxml><document><text>2 + 2 = </text><control br="0">A2</control></document></rvxml>
      </step>)",
                                        R"(<display step="Ask"/>)"));
    const QStringList args{QStringLiteral("--homework"), QStringLiteral("--review-data"), dir.filePath("review.xml"),
                           file};
    for (const int used : {1, 2}) {
        SCOPED_TRACE(std::to_string(used) + " tries used before Need Help");
        QFile::remove(dir.filePath("review.xml"));
        {
            TestServer server;
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            for (int i = 1; i < used; ++i)
                EXPECT_EQ(checked(p, "A1", "4"), QStringList{QStringLiteral("Please try again.")});
            act(p, {{"op", "key"}, {"name", "A1"}, {"text", "4"}});
            EXPECT_TRUE(checkedAnsweringWith(p, "Need Help").contains(QStringLiteral("Need Help")));
            ASSERT_FALSE(rectOf(p, QStringLiteral("A2")).isEmpty()) << "the detour's question is on the page";
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));
            EXPECT_EQ(checked(p, "A2", "5"), QStringList{QStringLiteral("Please try again.")});
            EXPECT_EQ(state(p), QStringLiteral("waitinginput"));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        // Opened again: the try used is kept, and the second is the last.
        TestServer server;
        ScriptedPlayer p(server, args);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        const QStringList last = checked(p, "A2", "6");
        ASSERT_EQ(last.size(), 1);
        EXPECT_TRUE(last.front().startsWith(QLatin1String("Sorry, your answer is not correct."))) << last.front().toStdString();
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

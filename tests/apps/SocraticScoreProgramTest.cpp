// A socratic problem's score in the player program, played through the
// script channel: the points its hints left of 100 are its score on every
// path, alone (the result event and the channel's score), with --homework
// reopened from its review data, and as a homework item of the example
// homework from the local server (the record posted and the bar).
#include "apps/SlipPlay.h"

#include <QUrlQuery>

namespace {

// A socratic problem asking 6 x 7 (A1, two tries) whose socratic record
// has the attributes Socratic; its solution step shows the product. With
// Second, one more question follows (5 x 6, A2, two tries) whose solution
// is a step of its own, worth 100.
QByteArray socraticProblem(const char *Socratic, bool Second = false)
{
    const QString second = Second ? QStringLiteral(R"(
      <step name="Next" newline="nextline">
        <rvxml><document><text>And 5 &#215; 6? </text><control br="0">A2</control></document></rvxml>
        <socratic navto="Done" solnstep="Solution2"/>
      </step>
      <step name="Solution2" newline="nextline">
        <rvxml><document><text>5 &#215; 6 = 30.</text></document></rvxml>
        <socratic/>
      </step>)")
                                  : QString();
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="socratic"/>
  <meta name="title" value="Scored by its hints"/>
  <objects>
    <field name="A1" rule="numeric" maxtries="2"><solution><expr>42</expr></solution></field>
    <field name="A2" rule="numeric" maxtries="2"><solution><expr>30</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="Question">
        <rvxml><document><text>What is 6 &#215; 7? </text><control br="0">A1</control></document></rvxml>
        <socratic navto="%1" %2/>
      </step>
      <step name="Solution" newline="nextline">
        <rvxml><document><text>6 &#215; 7 = 42.</text></document></rvxml>
        <socratic/>
      </step>%3
      <step name="Done" newline="nextline">
        <rvxml><document><text>Well done.</text></document></rvxml>
        <socratic/>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Question"/></controller>
</zyn>
)")
        .arg(Second ? QStringLiteral("Next") : QStringLiteral("Done"), QLatin1String(Socratic), second)
        .toUtf8();
}

// Types Text into the field Name in place of what it held and checks it;
// the boxes, each answered with its default button. With Listen, the page
// listens to the events from the check on (the keys before it would wait
// for the page's reply).
void answer(ScriptedPlayer &P, const char *Name, const char *Text, QStringList &Boxes, bool Listen = false)
{
    for (int i = 0; i < 4; ++i)
        act(P, {{"op", "key"}, {"name", Name}, {"key", "Backspace"}}, &Boxes);
    act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &Boxes);
    if (Listen)
        act(P, {{"op", "advise"}});
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &Boxes);
}

// Chooses the first hint offered; with Listen, the page listens to the
// events from the choice on.
void firstHint(ScriptedPlayer &P, QStringList &Boxes, bool Listen)
{
    ASSERT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinghint")) << Boxes.join('|').toStdString();
    if (Listen)
        act(P, {{"op", "advise"}});
    act(P, {{"op", "click"}, {"name", "btnHint0"}}, &Boxes);
    // Its points are asked for once the click is handled: OK.
    QJsonObject box;
    ASSERT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    EXPECT_EQ(box.value("kind").toString(), QStringLiteral("hint confirmation"));
    act(P, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}}, &Boxes);
    act(P, {{"op", "get"}, {"name", "ProblemState"}}, &Boxes);
}

// What the channel's score says: the points remaining, and the points
// earned of the answer points ("0 of 1").
QString scoreOf(ScriptedPlayer &P)
{
    const QJsonObject s = P.Result({{"op", "score"}}).toObject();
    return QStringLiteral("%1 left, %2 of %3")
        .arg(s.value("pointsRemaining").toVariant().toString(), s.value("earned").toVariant().toString(),
             s.value("TotalAnswerPoints").toVariant().toString());
}

} // namespace

// Each case is played the same way on every path: what the student does,
// then the points the hints left, the score the result event and the
// homework's record give (their share of 100) and the bar's count. A
// question whose solution is taken costs what the solution costs (all of
// it at 100, 60 of it at 60, nothing at 0, where the question ends on its
// correct answer with no hint to offer); a question answered right costs
// nothing; a solnpts below 0 is told at load and read as 100.
TEST(SocraticScoreProgram, TheHintsLeaveOneScoreOnEveryPath)
{
    // Two wrong answers to the first question, then the first hint offered
    // (the solution, the only one).
    const auto solutionTaken = [](ScriptedPlayer &P, QStringList &Boxes, bool Listen) {
        answer(P, "A1", "40", Boxes);
        answer(P, "A1", "41", Boxes);
        firstHint(P, Boxes, Listen);
    };
    struct Case {
        const char *What;
        QByteArray Document;
        // What the student does; with Listen, the page listens to the
        // events before the last action.
        std::function<void(ScriptedPlayer &, QStringList &, bool Listen)> Play;
        // The load's line after "[Warning] FILE: " (none: empty).
        const char *Told;
        // The channel's score, the event's and the record's score, the bar.
        const char *Score, *Result, *Bar;
    };
    const Case cases[] = {
        {"the solution taken at 100", socraticProblem(R"(solnstep="Solution" solnpts="100")"), solutionTaken, "",
         "0 left, 0 of 1", "0", "0 Correct"},
        {"the solution taken at 60", socraticProblem(R"(solnstep="Solution" solnpts="60")"), solutionTaken, "",
         "40 left, 0.4 of 1", "0.4", "0 Correct"},
        {"the solution taken at -20, read as 100", socraticProblem(R"(solnstep="Solution" solnpts="-20")"),
         solutionTaken, "Step Question solnpts: \"-20\" is less than 0; 100 is used", "0 left, 0 of 1", "0",
         "0 Correct"},
        {"no solution step, solnpts 0: the correct answer shown costs nothing", socraticProblem(R"(solnpts="0")"),
         [](ScriptedPlayer &P, QStringList &Boxes, bool Listen) {
             answer(P, "A1", "40", Boxes);
             answer(P, "A1", "41", Boxes, Listen);
         },
         "", "100 left, 1 of 1", "1", "1 Correct"},
        {"the first question right, the second's solution taken",
         socraticProblem(R"(solnstep="Solution")", true),
         [](ScriptedPlayer &P, QStringList &Boxes, bool Listen) {
             answer(P, "A1", "42", Boxes);
             answer(P, "A2", "31", Boxes);
             answer(P, "A2", "32", Boxes);
             firstHint(P, Boxes, Listen);
         },
         "", "0 left, 0 of 2", "0", "0 Correct"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString file = written(dir, "socratic.xml", c.Document);
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList told = QByteArray(c.Told).isEmpty()
                                     ? QStringList{}
                                     : QStringList{QStringLiteral("[Warning] %1: %2").arg(file, QLatin1String(c.Told))};
        // Alone, then with --homework and a review-data file, then that
        // file opened again.
        const QList<QPair<const char *, QStringList>> runs{
            {"alone", {file}},
            {"with --homework", {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file}},
            {"reopened from its review data",
             {QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file}}};
        for (const auto &[how, arguments] : runs) {
            SCOPED_TRACE(how);
            TestServer server;
            ScriptedPlayer p(server, arguments);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(linesStarting(p.Errors(), QStringLiteral("[")), told);
            if (qstrcmp(how, "reopened from its review data") != 0) {
                QStringList boxes;
                c.Play(p, boxes, true);
                EXPECT_EQ(postedScore(p), QLatin1String(c.Result)) << boxes.join('|').toStdString();
            }
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << p.Dump().toStdString();
            EXPECT_EQ(scoreOf(p), QLatin1String(c.Score));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        SCOPED_TRACE("as a homework item");
        QString score;
        EXPECT_EQ(playedAsHomeworkItem(c.Document,
                                       [&c, &score](ScriptedPlayer &P) {
                                           QStringList boxes;
                                           c.Play(P, boxes, false);
                                           score = scoreOf(P);
                                       }),
                  (QStringList{QLatin1String(c.Result), QStringLiteral("2"), QLatin1String(c.Bar)}));
        EXPECT_EQ(score, QLatin1String(c.Score));
    }
}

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
QByteArray scoredByItsHints(const char *Socratic, bool Second = false)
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
    return socraticProblem("Scored by its hints",
                           QStringLiteral(R"(<field name="A1" rule="numeric" maxtries="2"><solution><expr>42</expr></solution></field>
    <field name="A2" rule="numeric" maxtries="2"><solution><expr>30</expr></solution></field>)"),
                           QStringLiteral(R"(<step name="Question">
        <rvxml><document><text>What is 6 &#215; 7? </text><control br="0">A1</control></document></rvxml>
        <socratic navto="%1" %2/>
      </step>
      <step name="Solution" newline="nextline">
        <rvxml><document><text>6 &#215; 7 = 42.</text></document></rvxml>
        <socratic/>
      </step>%3)")
                               .arg(Second ? QStringLiteral("Next") : QStringLiteral("Done"), QLatin1String(Socratic), second),
                           "Question");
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
        {"the solution taken at 100", scoredByItsHints(R"(solnstep="Solution" solnpts="100")"), solutionTaken, "",
         "0 left, 0 of 1", "0", "0 Correct"},
        {"the solution taken at 60", scoredByItsHints(R"(solnstep="Solution" solnpts="60")"), solutionTaken, "",
         "40 left, 0.4 of 1", "0.4", "0 Correct"},
        {"the solution taken at -20, read as 100", scoredByItsHints(R"(solnstep="Solution" solnpts="-20")"),
         solutionTaken, "Step Question solnpts: \"-20\" is less than 0; 100 is used", "0 left, 0 of 1", "0",
         "0 Correct"},
        {"no solution step, solnpts 0: the correct answer shown costs nothing", scoredByItsHints(R"(solnpts="0")"),
         [](ScriptedPlayer &P, QStringList &Boxes, bool Listen) {
             answer(P, "A1", "40", Boxes);
             answer(P, "A1", "41", Boxes, Listen);
         },
         "", "100 left, 1 of 1", "1", "1 Correct"},
        {"the first question right, the second's solution taken",
         scoredByItsHints(R"(solnstep="Solution")", true),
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
            {"with --homework", withReviewData(review, file)},
            {"reopened from its review data", withReviewData(review, file)}};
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

// A socratic question answered by a point: missed on both tries, a hint
// taken and its question answered, the question is asked again and its
// point moves by the keys from where it was left, to the right answer,
// which finishes the problem with what the hint left (80 of 100); alone,
// and reopened from its review data after the hint's question.
TEST(SocraticScoreProgram, APointMissedBeforeAHintMovesAgainWhenItsQuestionIsAskedAgain)
{
    struct Case {
        const char *What, *Objects, *Graph, *Cursor, *Shown;
        QStringList ToRight; // the keys from the start to the right point
    };
    const Case cases[] = {
        {"an xy cursor",
         R"(<xygraph name="G" size="large" grid="1"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>
            <xycursor name="C" graph="G" format="#" show="1" startx="0" starty="0"><points><pt x="2" y="3"/></points></xycursor>)",
         "G", "C", "(2,3)", {"Right", "Right", "Up", "Up", "Up"}},
        {"a number-line cursor",
         R"(<NumberLine name="G"><axis labelspacing="1" min="-6" max="6" tickspacing="1"/></NumberLine>
            <nlcursor name="C" graph="G" format="#" show="1" start="0"><points><pt x="2" y="0"/></points></nlcursor>)",
         "G", "C", "2", {"Right", "Right"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = problem("socratic", "A point after a hint",
                                         QStringLiteral(R"(%1
    <field name="HINT" rule="numeric"><solution><expr>5</expr></solution></field>)")
                                             .arg(QLatin1String(c.Objects)),
                                         QStringLiteral(R"(<step name="Q1">
        <rvxml><document><control>G</control><text>The point: </text><control br="0">C</control></document></rvxml>
        <socratic navto="Done"><hint text="Half of ten" summary="Half" nav="Half" points="20"/></socratic>
      </step>
      <step name="Half" newline="nextline">
        <rvxml><document><text>Half of ten: </text><control br="0">HINT</control></document></rvxml>
        <socratic navto="Q1"/>
      </step>
      <step name="Done" newline="nextline">
        <rvxml><document><text>Done.</text></document></rvxml>
        <socratic/>
      </step>)"),
                                         QStringLiteral(R"(<display step="Q1"/>)"));
        QTemporaryDir dir;
        const QString file = written(dir, "point-after-hint.xml", bytes);
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const auto shown = [&c](ScriptedPlayer &P) {
            const QJsonArray places = act(P, {{"op", "controls"}, {"name", c.Cursor}}).value("result").toArray();
            return places.isEmpty() ? QString() : places.first().toObject().value("text").toString();
        };
        const auto key = [&c](ScriptedPlayer &P, const QString &Key) {
            act(P, {{"op", "key"}, {"name", c.Graph}, {"key", Key}});
        };
        const auto check = [](ScriptedPlayer &P) {
            QStringList boxes;
            act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            return boxes;
        };
        // Up to the hint's question: two wrong points, the hint taken.
        const auto toTheHint = [&](ScriptedPlayer &P) {
            key(P, "Left");
            EXPECT_EQ(check(P).size(), 1);
            key(P, "Left");
            const QStringList last = check(P);
            ASSERT_EQ(last.size(), 1);
            EXPECT_EQ(last[0], QStringLiteral("Your answer is not correct. Please select a hint."));
            act(P, {{"op", "click"}, {"name", "btnHint0"}});
            QJsonObject box;
            ASSERT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
            act(P, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}});
        };
        // The hint's question answered, the point moved to the right answer.
        const auto toTheEnd = [&](ScriptedPlayer &P) {
            QStringList boxes;
            act(P, {{"op", "key"}, {"name", "HINT"}, {"text", "5"}}, &boxes);
            EXPECT_EQ(check(P).size(), 1);
            EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
            const QString before = shown(P);
            key(P, QStringLiteral("Right"));
            EXPECT_NE(shown(P), before) << "the point moves by the keys when its question is asked again";
            key(P, QStringLiteral("Left"));
            // From the left end of two misses back to the right answer.
            for (int i = 0; i < 2; ++i)
                key(P, QStringLiteral("Right"));
            for (const QString &k : c.ToRight)
                key(P, k);
            EXPECT_EQ(shown(P), QLatin1String(c.Shown));
            act(P, {{"op", "advise"}});
            check(P);
            EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete")) << P.Dump().toStdString();
            EXPECT_EQ(P.Result({{"op", "score"}}).toObject().value("pointsRemaining").toInt(), 80);
            EXPECT_EQ(postedScore(P), QStringLiteral("0.8"));
        };
        TestServer server;
        {
            SCOPED_TRACE("alone");
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            toTheHint(p);
            toTheEnd(p);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        const QStringList homework = withReviewData(review, file);
        {
            SCOPED_TRACE("with --homework, left in the hint's question");
            ScriptedPlayer p(server, homework);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            toTheHint(p);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE("reopened");
            ScriptedPlayer p(server, homework);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            toTheEnd(p);
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
    }
}

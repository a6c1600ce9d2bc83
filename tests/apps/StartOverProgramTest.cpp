// The player program starting a problem over, by its Start Over button and
// by the page's StartOver call, for every kind of answer: what the student
// gave is gone from the page and the review data, as at a fresh start, and
// the next check is the first try. Played through the script channel.
#include "apps/SlipPlay.h"

#include <QRegularExpression>

#include <functional>

namespace {

// A one-step exercise placing Controls beside the answer field S1 (right:
// 3), with Objects.
QByteArray besideS1(const char *Objects, const char *Controls)
{
    return problem("exercise", "Start over",
                   QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
    %1)")
                       .arg(QLatin1String(Objects)),
                   QStringLiteral(R"(<step name="Ask">
        <rvxml><document stringtags="1"><text>Three: </text><control br="0">S1</control>%1</document></rvxml>
      </step>)")
                       .arg(QLatin1String(Controls)),
                   QStringLiteral(R"(<display step="Ask"/>)"));
}

// The named control as the channel lists it (empty when it is not).
QJsonObject listed(ScriptedPlayer &P, const QString &Name)
{
    return P.Result({{"op", "controls"}, {"name", Name}}).toArray().first().toObject();
}

// The review data's element of the object Name ("<none>" when it has none).
QString reviewOf(ScriptedPlayer &P, const QString &Name)
{
    const QRegularExpression element(
        QStringLiteral("<data\\b[^>]*\\bname=\"%1\"[^>]*?(/>|>.*?</data>)").arg(QRegularExpression::escape(Name)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = element.match(P.Get("ReviewData").toString());
    return m.hasMatch() ? m.captured(0) : QStringLiteral("<none>");
}

// What the page shows of the object Name and what its review data hold.
QStringList stateOf(ScriptedPlayer &P, const QString &Name)
{
    const QJsonObject c = listed(P, Name);
    return {c.value("text").toString(), QString::fromUtf8(QJsonDocument(c.value("items").toArray()).toJson(
                                            QJsonDocument::Compact)),
            reviewOf(P, Name)};
}

using Answer = std::function<void(ScriptedPlayer &, QStringList &)>;

void click(ScriptedPlayer &P, const char *Name, int Item, QStringList &Boxes)
{
    act(P, {{"op", "click"}, {"name", Name}, {"item", Item}}, &Boxes);
}

} // namespace

// Every kind answered (and S1 wrong), one try used; then Start Over, by the
// button and by the page: the page and the review data show what a fresh
// start shows, no try is used, and the answers given again are checked as
// the first try.
TEST(StartOverProgram, EveryKindOfAnswerIsGoneAsAtAFreshStartByTheButtonAndByThePage)
{
    const char *xyGraph = R"(<xygraph name="G" size="large" title="G" grid="1"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>)";
    const std::string xyCursor =
        std::string(xyGraph)
        + R"(<xycursor name="XC1" graph="G" format="#" startx="0" starty="0" show="1"><points><pt x="-4" y="-4"/></points></xycursor>)";
    const std::string drawing =
        R"(<xygraph name="FREE" size="large" title="Free" grid="1"><xaxis min="0" max="10" tickspacing="1"/><yaxis min="0" max="10" tickspacing="1"/></xygraph>
        <sdgrapher name="SDG1" graph="FREE" maxtries="3" snap="custom" snapx="0.01" snapy="0.01"><reqobject name="P" type="point"/><rule><expr>@P.X &lt; 1</expr></rule></sdgrapher>)";
    struct Case {
        const char *Kind;
        std::string Objects;
        const char *Controls, *Name;
        Answer Give;
    };
    const Case cases[] = {
        {"an answer field", "", "", "S1", [](ScriptedPlayer &, QStringList &) {}},
        {"a multiple choice",
         R"(<multchoice name="M1"><answer correct="1"><rvxml><document><text>Rises</text></document></rvxml></answer><answer><rvxml><document><text>Falls</text></document></rvxml></answer></multchoice>)",
         R"(<control>M1</control>)", "M1", [](ScriptedPlayer &P, QStringList &B) { click(P, "M1", 1, B); }},
        {"tick boxes",
         R"(<multchoice name="M2" multianswers="1"><answer correct="1"><rvxml><document><text>Rate</text></document></rvxml></answer><answer><rvxml><document><text>Deposit</text></document></rvxml></answer><answer><rvxml><document><text>Fee</text></document></rvxml></answer></multchoice>)",
         R"(<control>M2</control>)", "M2",
         [](ScriptedPlayer &P, QStringList &B) {
             click(P, "M2", 1, B);
             click(P, "M2", 2, B);
         }},
        {"a fill-in", R"(<fillin name="F1" correct="0"><choice value="more"/><choice value="less"/></fillin>)",
         R"(<control br="0">F1</control>)", "F1",
         [](ScriptedPlayer &P, QStringList &B) {
             act(P, {{"op", "click"}, {"name", "F1"}}, &B);
             act(P, {{"op", "click"}, {"name", "F1.list"}, {"item", 1}}, &B);
         }},
        {"an xy cursor", xyCursor, R"(<control>G</control><control br="0">XC1</control>)", "XC1",
         [](ScriptedPlayer &P, QStringList &B) {
             for (const char *key : {"Right", "Right", "Up"})
                 act(P, {{"op", "key"}, {"name", "G"}, {"key", key}}, &B);
         }},
        {"a number-line cursor",
         R"(<NumberLine name="LINE"><axis labelspacing="1" min="-6" max="6" tickspacing="1"/></NumberLine>
            <nlcursor name="NC1" graph="LINE" format="#" start="0" show="1"><points><pt x="-5" y="0"/></points></nlcursor>)",
         R"(<control>LINE</control><control br="0">NC1</control>)", "NC1",
         [](ScriptedPlayer &P, QStringList &B) {
             for (const char *key : {"Right", "Right"})
                 act(P, {{"op", "key"}, {"name", "LINE"}, {"key", key}}, &B);
         }},
        {"an essay", R"(<essay name="E1"/>)", R"(<control>E1</control>)", "E1",
         [](ScriptedPlayer &P, QStringList &B) {
             act(P, {{"op", "key"}, {"name", "E1"}, {"text", "Because it pays."}}, &B);
         }},
        {"a drawing grapher", drawing, R"(<control>FREE</control><control>SDG1</control>)", "SDG1",
         [](ScriptedPlayer &P, QStringList &B) {
             act(P, {{"op", "click"}, {"name", "btnPoint"}}, &B);
             const QJsonArray g = P.Result({{"op", "widget"}, {"name", "FREE"}}).toObject().value("geometry").toArray();
             ASSERT_EQ(g.size(), 4);
             act(P, {{"op", "click"}, {"x", g[0].toInt() + g[2].toInt() / 2}, {"y", g[1].toInt() + g[3].toInt() / 2}},
                 &B);
         }},
    };
    QTemporaryDir dir;
    TestServer server;
    for (const Case &c : cases) {
        const QString file = written(dir, "start-over.xml", besideS1(c.Objects.c_str(), c.Controls));
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(std::string(c.Kind) + (byButton ? ", the Start Over button" : ", the page's StartOver"));
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            ASSERT_EQ(linesStarting(p.Errors(), QStringLiteral("[Error]")), QStringList{});
            const QString name = QLatin1String(c.Name);
            const QStringList fresh = stateOf(p, name);
            QStringList boxes;
            const auto answerAndCheck = [&] {
                c.Give(p, boxes);
                act(p, {{"op", "key"}, {"name", "S1"}, {"text", "1"}}, &boxes);
                act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput"))
                    << boxes.join(" | ").toStdString();
            };
            answerAndCheck();
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
            ASSERT_NE(stateOf(p, name), fresh) << "the answer was given";

            if (byButton)
                act(p, {{"op", "click"}, {"name", "btnStartOver"}}, &boxes);
            else
                act(p, {{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}}, &boxes);
            EXPECT_EQ(stateOf(p, name), fresh);
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0"));

            // Given again: the first try, as after a fresh start.
            answerAndCheck();
            EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
    }
}

namespace {

// Three steps, one answer field each (right: 1, 2 and 3).
QByteArray threeSteps()
{
    return problem("exercise", "Three steps",
                   QStringLiteral(R"(<field name="S1" rule="numeric"><solution><expr>1</expr></solution></field>
    <field name="S2" rule="numeric"><solution><expr>2</expr></solution></field>
    <field name="S3" rule="numeric"><solution><expr>3</expr></solution></field>)"),
                   QStringLiteral(R"(<step name="One"><rvxml><document stringtags="1"><text>One: </text><control br="0">S1</control></document></rvxml></step>
      <step name="Two"><rvxml><document stringtags="1"><text>Two: </text><control br="0">S2</control></document></rvxml></step>
      <step name="Three"><rvxml><document stringtags="1"><text>Three: </text><control br="0">S3</control></document></rvxml></step>)"),
                   QStringLiteral(R"(<display step="One"/><display step="Two"/><display step="Three"/>)"));
}

// The channel's score: what was earned of the total, and each object's
// score.
QString scoreOf(ScriptedPlayer &P)
{
    const QJsonObject s = P.Result({{"op", "score"}}).toObject();
    QString text = QStringLiteral("%1 of %2").arg(s.value("earned").toDouble()).arg(s.value("TotalAnswerPoints").toInt());
    for (const QJsonValue &o : s.value("objects").toArray())
        text += QStringLiteral(", %1 %2").arg(o.toObject().value("name").toString()).arg(o.toObject().value("score").toDouble());
    return text;
}

void answered(ScriptedPlayer &P, const char *Name, const char *Text)
{
    QStringList boxes;
    act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &boxes);
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
}

void startOver(ScriptedPlayer &P, bool ByButton)
{
    QStringList boxes;
    if (ByButton)
        act(P, {{"op", "click"}, {"name", "btnStartOver"}}, &boxes);
    else
        act(P, {{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}}, &boxes);
}

// Three socratic questions in turn, 2 x 3 (S1), 6 x 7 (S2) and 1 + 1 (S3),
// two tries each. The first offers a hint of 20 points whose step asks
// 2 + 1 (S4) and leads back to it.
QByteArray startedOver()
{
    return threeQuestions({.Title = "Started over",
                           .FirstHints = R"(<hint text="Smaller numbers" summary="Smaller" nav="Sub" points="20"/>)",
                           .AfterFirst = R"(<step name="Sub" newline="nextline">
        <rvxml><document><text>2 + 1 = </text><control br="0">S4</control></document></rvxml>
        <socratic navto="Ask1"/>
      </step>)",
                           .Objects = R"(<field name="S4" rule="numeric"><solution><expr>3</expr></solution></field>)"});
}

QString pageText(ScriptedPlayer &P)
{
    return act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
}

QString pointsLeft(ScriptedPlayer &P)
{
    return P.Result({{"op", "score"}}).toObject().value("pointsRemaining").toVariant().toString();
}

// The first question missed twice, its 20-point hint taken (confirmed)
// and the hint's question answered: back at the first question.
void hintTakenAndAnswered(ScriptedPlayer &P)
{
    checked(P, "S1", "40");
    checked(P, "S1", "41");
    ASSERT_EQ(state(P), QStringLiteral("waitinghint")) << P.Dump().toStdString();
    act(P, {{"op", "click"}, {"name", "btnHint0"}});
    QJsonObject box;
    ASSERT_TRUE(P.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << P.Dump().toStdString();
    EXPECT_EQ(box.value("kind").toString(), QStringLiteral("hint confirmation"));
    act(P, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}});
    checked(P, "S4", "3");
    ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
    EXPECT_EQ(pointsLeft(P), QStringLiteral("80"));
}

// Started over by the page: back at the first question.
void startedOverToTheFirstQuestion(ScriptedPlayer &P)
{
    act(P, {{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}});
    EXPECT_EQ(state(P), QStringLiteral("waitinginput"));
    EXPECT_FALSE(pageText(P).contains(QLatin1String("6 x 7 = "))) << "back at the first question";
}

} // namespace

// Started over from a later step, by the button and by the page, the
// channel's score is what it was at the fresh start (the earlier steps'
// points are no longer earned, their answers no longer asked); answered
// again, it counts the new answers alone, also reopened from the review
// data with --homework, and the finished problem's score and result event
// are those of the new answers.
TEST(StartOverProgram, TheScoreFollowsStartOverFromALaterStep)
{
    QTemporaryDir dir;
    const QString file = written(dir, "three.xml", threeSteps());
    TestServer server;
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the Start Over button" : "the page's StartOver");
        const QString review = dir.filePath(QStringLiteral("review-%1.xml").arg(byButton));
        const QStringList arguments = withReviewData(review, file);
        QString live;
        {
            ScriptedPlayer p(server, arguments);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            const QString fresh = scoreOf(p);
            EXPECT_EQ(fresh, QStringLiteral("0 of 1, S1 0, S2 0, S3 0"));
            answered(p, "S1", "1");
            answered(p, "S2", "2");
            ASSERT_EQ(reviewAttribute(p, "step"), QStringLiteral("Three"));
            EXPECT_EQ(scoreOf(p), QStringLiteral("2 of 3, S1 1, S2 1, S3 0"));
            // Nothing typed in step three, yet the earlier steps' answers
            // are there to start over from: the button takes the click.
            const auto startOverEnabled = [&p] {
                return p.Result({{"op", "widget"}, {"name", "btnStartOver"}}).toObject().value("enabled").toBool();
            };
            EXPECT_TRUE(startOverEnabled());
            startOver(p, byButton);
            EXPECT_EQ(reviewAttribute(p, "step"), QStringLiteral("One"));
            EXPECT_EQ(scoreOf(p), fresh);
            EXPECT_FALSE(startOverEnabled()) << "a fresh start has nothing to start over from";
            answered(p, "S1", "1");
            live = scoreOf(p);
            EXPECT_EQ(live, QStringLiteral("1 of 2, S1 1, S2 0, S3 0"));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            ScriptedPlayer p(server, arguments);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            EXPECT_EQ(scoreOf(p), live);
            // S2 wrong at its three tries, S3 right.
            for (const char *wrong : {"5", "6", "7"})
                answered(p, "S2", wrong);
            // The page listens from the last check on (it would be asked
            // about every key before it).
            QStringList boxes;
            act(p, {{"op", "key"}, {"name", "S3"}, {"text", "3"}}, &boxes);
            act(p, {{"op", "advise"}});
            act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
            EXPECT_EQ(scoreOf(p), QStringLiteral("2 of 3, S1 1, S2 0, S3 1"));
            EXPECT_EQ(postedScore(p), QStringLiteral("0"));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
    }
}

// A guided solution whose detour was opened and answered, then started over
// by the page: the detour's answer is no longer in the total, which is the
// fresh start's again; played alone, a guided solution fires no result
// event, also when the page finishes it (ForceAnswer).
TEST(StartOverProgram, ADetoursAnswerLeavesTheTotalWithStartOver)
{
    TestServer server;
    ScriptedPlayer p(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/break-even-guided.xml")});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    const QString fresh = scoreOf(p);
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("0 of 1"))) << fresh.toStdString();
    act(p, {{"op", "key"}, {"name", "BE"}, {"text", "1"}});
    // The first wrong try's box offers Need Help: the detour opens.
    const int id = 700001;
    p.Send({{"id", id}, {"op", "click"}, {"name", "btnCheckAnswer"}});
    QJsonObject box;
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << p.Dump().toStdString();
    ASSERT_TRUE(box.value("buttons").toArray().contains(QStringLiteral("Need Help"))) << p.Dump().toStdString();
    p.Send({{"id", id + 1}, {"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "Need Help"}});
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.value("id").toInt() == id; })) << p.Dump().toStdString();
    const QString price = listed(p, QStringLiteral("PRICE")).value("text").toString().mid(1);
    const QString cost = listed(p, QStringLiteral("COST")).value("text").toString().mid(1);
    answered(p, "CM", QByteArray::number(price.toInt() - cost.toInt()).constData());
    EXPECT_TRUE(scoreOf(p).startsWith(QStringLiteral("1 of 2"))) << scoreOf(p).toStdString();
    startOver(p, false);
    EXPECT_EQ(scoreOf(p), fresh);
    act(p, {{"op", "call"}, {"name", "ForceAnswer"}, {"args", QJsonArray{}}});
    EXPECT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete"));
    EXPECT_EQ(postedScore(p), QStringLiteral("(no event)"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

// The page's StartOver in a socratic problem is a fresh start of its steps
// on every path, a reopening included: after it the problem goes on from
// its first question as if nothing had been answered (a question once
// answered before the start over is asked again, and the next one too),
// while what a hint cost stays charged. Played alone (the result event and
// score), left with --homework after the start over and reopened from its
// review data, and as a homework item.
TEST(StartOverProgram, ASocraticProblemStartsItsStepsAfreshAndKeepsWhatItsHintsCost)
{
    struct Case {
        const char *What;
        // Up to the start over and the first question answered again.
        std::function<void(ScriptedPlayer &)> ToStartOver;
        // The points left and the record's score once every answer is right.
        const char *Left, *Result;
    };
    const Case cases[] = {
        {"the first question right, started over",
         [](ScriptedPlayer &P) {
             checked(P, "S1", "6");
             ASSERT_EQ(state(P), QStringLiteral("waitinginput"));
             ASSERT_TRUE(pageText(P).contains(QLatin1String("6 x 7 = ")));
             startedOverToTheFirstQuestion(P);
         },
         "100", "1"},
        {"a 20-point hint taken and its question answered, started over",
         [](ScriptedPlayer &P) {
             hintTakenAndAnswered(P);
             startedOverToTheFirstQuestion(P);
             EXPECT_EQ(pointsLeft(P), QStringLiteral("80")) << "the hint stays paid for";
         },
         "80", "0.8"},
    };
    QTemporaryDir dir;
    const QString file = written(dir, "socratic.xml", startedOver());
    // The first question answered again after the start over: the second
    // is asked, empty, and the third is not on the page yet.
    const auto atTheSecond = [](ScriptedPlayer &P) {
        ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
        const QString text = pageText(P);
        EXPECT_EQ(text.count(QLatin1String("6 x 7 = ")), 1) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("1 + 1 = "))) << text.toStdString();
        EXPECT_EQ(P.Result({{"op", "widget"}, {"name", "S2"}}).toObject().value("text").toString(), QString());
        EXPECT_TRUE(P.Result({{"op", "widget"}, {"name", "S2"}}).toObject().value("enabled").toBool());
    };
    const auto toTheEnd = [](ScriptedPlayer &P, bool Advise) {
        EXPECT_EQ(checked(P, "S2", "42").size(), 1);
        ASSERT_EQ(state(P), QStringLiteral("waitinginput")) << P.Dump().toStdString();
        EXPECT_EQ(checked(P, "S3", "2", Advise).size(), 1);
        EXPECT_EQ(state(P), QStringLiteral("complete")) << P.Dump().toStdString();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TestServer server;
        {
            SCOPED_TRACE("alone");
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            c.ToStartOver(p);
            checked(p, "S1", "6");
            atTheSecond(p);
            toTheEnd(p, true);
            EXPECT_EQ(postedScore(p), QLatin1String(c.Result));
            EXPECT_EQ(pointsLeft(p), QLatin1String(c.Left));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        QFile::remove(review);
        const QStringList homework = withReviewData(review, file);
        {
            SCOPED_TRACE("with --homework, left after the start over");
            ScriptedPlayer p(server, homework);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            c.ToStartOver(p);
            checked(p, "S1", "6");
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE("reopened from its review data");
            ScriptedPlayer p(server, homework);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            QStringList boxes;
            act(p, {{"op", "get"}, {"name", "ProblemState"}}, &boxes);
            EXPECT_EQ(boxes, QStringList{}) << "no hint is replayed";
            atTheSecond(p);
            EXPECT_EQ(pointsLeft(p), QLatin1String(c.Left));
            toTheEnd(p, true);
            EXPECT_EQ(postedScore(p), QLatin1String(c.Result));
            EXPECT_EQ(pointsLeft(p), QLatin1String(c.Left));
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
        {
            SCOPED_TRACE("as a homework item");
            QTemporaryDir site;
            homeworkWithFirstItem(site, startedOver());
            TestServer hw(site.path());
            routeHomework(hw);
            ScriptedPlayer p(hw, {QStringLiteral("--page"), hw.Url(QStringLiteral("/course/homework.html"))});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            c.ToStartOver(p);
            checked(p, "S1", "6");
            atTheSecond(p);
            toTheEnd(p, false);
            EXPECT_EQ(pointsLeft(p), QLatin1String(c.Left));
            const QStringList posts = homeworkPosts(hw);
            ASSERT_FALSE(posts.isEmpty());
            const QString &last = posts.last();
            EXPECT_TRUE(last.contains(QStringLiteral("&result=%1&").arg(QLatin1String(c.Result)))
                        || last.startsWith(QStringLiteral("result=%1&").arg(QLatin1String(c.Result))))
                << last.toStdString();
            act(p, {{"op", "quit"}});
            EXPECT_EQ(p.Finish(), 0);
        }
    }
}

// A hint taken before a start over and taken again after it, the student
// leaving in the hint's question: reopened from the review data, both
// charges stand, the hint's question is asked again, and the finished
// problem records what is left of its points.
TEST(StartOverProgram, AHintTakenAgainAfterStartOverStaysChargedWhenReopenedInItsQuestion)
{
    QTemporaryDir dir;
    const QString file = written(dir, "socratic.xml", startedOver());
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList homework = withReviewData(review, file);
    TestServer server;
    {
        ScriptedPlayer p(server, homework);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        hintTakenAndAnswered(p);
        startedOverToTheFirstQuestion(p);
        checked(p, "S1", "40");
        checked(p, "S1", "41");
        ASSERT_EQ(state(p), QStringLiteral("waitinghint")) << p.Dump().toStdString();
        act(p, {{"op", "click"}, {"name", "btnHint0"}});
        QJsonObject box;
        ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << p.Dump().toStdString();
        act(p, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "OK"}});
        EXPECT_EQ(pointsLeft(p), QStringLiteral("60"));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    ScriptedPlayer p(server, homework);
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(state(p), QStringLiteral("waitinginput")) << p.Dump().toStdString();
    EXPECT_EQ(pointsLeft(p), QStringLiteral("60"));
    EXPECT_TRUE(pageText(p).contains(QLatin1String("2 + 1 = "))) << pageText(p).toStdString();
    checked(p, "S4", "3");
    EXPECT_EQ(pointsLeft(p), QStringLiteral("60"));
    checked(p, "S1", "6");
    checked(p, "S2", "42");
    checked(p, "S3", "2", true);
    EXPECT_EQ(state(p), QStringLiteral("complete")) << p.Dump().toStdString();
    EXPECT_EQ(pointsLeft(p), QStringLiteral("60"));
    EXPECT_EQ(postedScore(p), QStringLiteral("0.6"));
    act(p, {{"op", "quit"}});
    EXPECT_EQ(p.Finish(), 0);
}

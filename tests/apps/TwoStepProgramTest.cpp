// A two-step exercise in the player program, played through the script
// channel: starting over from its second step (by the Start Over button and
// by the page's StartOver) goes back to its first step as a fresh start
// shows it, and the page's ForceAnswer in its first step finishes it to the
// end, recorded and reopened as complete.
#include "apps/SlipPlay.h"

#include <QRegularExpression>

namespace {

// Step one asks for 3 (S1), step two for 5 (S2).
QByteArray twoSteps()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE zyn SYSTEM "zyn.dtd">
<zyn version="1.0">
  <meta name="problemtype" value="exercise"/>
  <meta name="title" value="Two steps"/>
  <objects>
    <field name="S1" rule="numeric" maxtries="2"><solution><expr>3</expr></solution></field>
    <field name="S2" rule="numeric" maxtries="2"><solution><expr>5</expr></solution></field>
  </objects>
  <windows>
    <window name="Main">
      <step name="One">
        <rvxml><document><text>Three: </text><control br="0">S1</control></document></rvxml>
      </step>
      <step name="Two" newline="nextline">
        <rvxml><document><text>Five: </text><control br="0">S2</control></document></rvxml>
      </step>
      <step name="End" newline="nextline">
        <rvxml><document><text>Done.</text></document></rvxml>
      </step>
    </window>
  </windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="One"/><display step="Two"/><display step="End"/></controller>
</zyn>
)";
}

// Types Text into the field Name and checks it.
void answer(ScriptedPlayer &P, const char *Name, const char *Text, QStringList &Boxes)
{
    act(P, {{"op", "key"}, {"name", Name}, {"text", Text}}, &Boxes);
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &Boxes);
}

// What the page shows: its text, each field's text where it is placed
// (none: "-") and the state.
QStringList shown(ScriptedPlayer &P)
{
    QStringList seen{act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString()};
    for (const char *name : {"S1", "S2"}) {
        const QJsonArray found = P.Result({{"op", "controls"}, {"name", name}}).toArray();
        seen.append(found.isEmpty() ? QStringLiteral("-") : found.first().toObject().value("text").toString());
    }
    seen.append(P.Get("ProblemState").toString());
    return seen;
}

// What the review data hold of the answers and where the problem stands
// (its time and whether it was ever attempted left out: a start over is
// still work done on it).
QString reviewedAnswers(ScriptedPlayer &P)
{
    QString data = P.Get("ReviewData").toString();
    data.remove(QRegularExpression(QStringLiteral(" (time|attempted)=\"[^\"]*\"")));
    return data;
}

} // namespace

// In step two, S1 right and S2 wrong (one try used): Start Over by the
// button and by the page both show step one as a fresh start shows it (S2
// gone, S1 empty, no try used, the review data as fresh), and S1 given
// again is the first try and leads to step two.
TEST(TwoStepProgram, StartOverInTheSecondStepGoesBackToAFreshStartByTheButtonAndByThePage)
{
    QTemporaryDir dir;
    const QString file = written(dir, "two-steps.xml", twoSteps());
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the Start Over button" : "the page's StartOver");
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        const QStringList fresh = shown(p);
        const QString freshData = reviewedAnswers(p);
        QStringList boxes;
        answer(p, "S1", "3", boxes);
        answer(p, "S2", "4", boxes);
        ASSERT_EQ(p.Get("ProblemState").toString(), QStringLiteral("waitinginput")) << boxes.join('|').toStdString();
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("1"));
        ASSERT_NE(shown(p), fresh);

        if (byButton)
            act(p, {{"op", "click"}, {"name", "btnStartOver"}}, &boxes);
        else
            act(p, {{"op", "call"}, {"name", "StartOver"}, {"args", QJsonArray{}}}, &boxes);
        EXPECT_EQ(shown(p), fresh);
        EXPECT_EQ(reviewedAnswers(p), freshData);

        answer(p, "S1", "3", boxes);
        EXPECT_EQ(reviewAttribute(p, "tries"), QStringLiteral("0")) << "a new step, no try used yet";
        EXPECT_EQ(shown(p).at(2), QString()) << "step two asks again";
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
}

// The page's ForceAnswer in step one finishes both steps: each field shows
// its correct answer, the problem is complete and recorded as not all
// right (the result event says 0), alone and with --homework, where the
// review data reopen it complete. A page that records results refuses it
// and changes nothing.
TEST(TwoStepProgram, ForceAnswerInTheFirstStepFinishesTheProblem)
{
    QTemporaryDir dir;
    const QString file = written(dir, "two-steps.xml", twoSteps());
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList homework{QStringLiteral("--homework"), QStringLiteral("--review-data"), review, file};
    const QList<QPair<const char *, QStringList>> runs{
        {"alone", {file}}, {"with --homework", homework}, {"reopened from its review data", homework}};
    for (const auto &[how, arguments] : runs) {
        SCOPED_TRACE(how);
        TestServer server;
        ScriptedPlayer p(server, arguments);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        if (qstrcmp(how, "reopened from its review data") != 0) {
            act(p, {{"op", "advise"}});
            QStringList boxes;
            act(p, {{"op", "call"}, {"name", "ForceAnswer"}, {"args", QJsonArray{}}}, &boxes);
            EXPECT_EQ(boxes, QStringList{});
            EXPECT_EQ(postedScore(p), QStringLiteral("0"));
        }
        const QStringList seen = shown(p);
        EXPECT_TRUE(seen[0].contains(QLatin1String("Done."))) << seen[0].toStdString();
        EXPECT_EQ(seen.mid(1), (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("complete")}));
        act(p, {{"op", "quit"}});
        EXPECT_EQ(p.Finish(), 0);
    }
    QFile saved(review);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("state=\"complete\""));

    SCOPED_TRACE("as a homework item");
    QStringList before, after, boxes;
    playedAsHomeworkItem(twoSteps(), [&](ScriptedPlayer &P) {
        before = shown(P);
        act(P, {{"op", "call"}, {"name", "ForceAnswer"}, {"args", QJsonArray{}}}, &boxes);
        after = shown(P);
    });
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Answers can only be forced during preview.")});
    EXPECT_EQ(after, before);
}

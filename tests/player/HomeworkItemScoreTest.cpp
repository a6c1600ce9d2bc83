// A homework's items scored as the student earned them, played by the control
// as a page sets it up against the local test server: the record each check
// posts (read from the server's log), the score OnResultsPosted hands on, and
// what the bar and the status line say. An object placed in two places is one
// answer; a finished item none of whose answers could be judged is left for
// the teacher; a multiplier read from review data keeps a socratic score
// within 0..1. Nothing stands in for a part of the player.
#include "player/ScoredHomework.h"

#include <QFile>

namespace {

const QByteArray Fields = "<field name=\"A1\"><solution><expr>20</expr></solution></field>"
                          "<field name=\"A2\"><solution><expr>30</expr></solution></field>";

QByteArray Example(const char *Name)
{
    QFile f(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/") + QLatin1String(Name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
}

} // namespace

// One object is one answer wherever it is placed. A field asked in one step
// and shown again in the next counts its points once: all right posts 1 and
// the bar counts the item correct. A field placed twice as an input shows in
// each place what was typed in either, so the record holds it and Check
// Answer is offered once the other answer is given.
TEST(HomeworkItemScore, AFieldPlacedTwiceIsOneAnswer)
{
    const QByteArray units = "<text>Units? </text><control br=\"0\">A1</control>";
    const QByteArray profit =
        "<text>With </text><control br=\"0\">A1</control><text> units, profit? </text><control br=\"0\">A2</control>";
    {
        SCOPED_TRACE("in two steps");
        ScoredHomework h(Steps(Fields, {units, profit}));
        h.type(0, QStringLiteral("20"));
        h.check();
        if (h.panel().btnContinue->isVisible())
            QTest::mouseClick(h.panel().btnContinue, Qt::LeftButton);
        // The second step shows A1 again, then A2.
        const qsizetype shown = h.fields().size();
        ASSERT_GE(shown, 2);
        EXPECT_EQ(h.fields()[shown - 2]->GetText(), QStringLiteral("20"));
        h.type(int(shown - 1), QStringLiteral("30"));
        h.check();
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.last("result"), QStringLiteral("1")) << h.posts().join('\n').toStdString();
        EXPECT_EQ(h.last("state"), QStringLiteral("2"));
        EXPECT_EQ(h.event(), QStringLiteral("1"));
        EXPECT_EQ(h.bar(), QStringLiteral("1 Correct"));
    }
    for (const int box : {0, 1}) {
        SCOPED_TRACE("twice in one step, typed in place " + std::to_string(box + 1));
        ScoredHomework h(Steps(Fields, {units + profit}));
        ASSERT_EQ(h.fields().size(), 3);
        h.type(box, QStringLiteral("20"));
        EXPECT_EQ(h.fields()[0]->GetText(), QStringLiteral("20"));
        EXPECT_EQ(h.fields()[1]->GetText(), QStringLiteral("20"));
        EXPECT_FALSE(h.panel().btnCheckAnswer->isEnabled()) << "A2 is still empty";
        h.type(2, QStringLiteral("30"));
        EXPECT_TRUE(h.get("ReviewData").toString().contains(QLatin1String("value=\"20\" name=\"A1\"")))
            << h.get("ReviewData").toString().toStdString();
        h.check();
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.last("result"), QStringLiteral("1")) << h.posts().join('\n').toStdString();
        EXPECT_TRUE(h.last("data").contains(QLatin1String("value=\"20\" name=\"A1\""))) << h.last("data").toStdString();
        EXPECT_EQ(h.bar(), QStringLiteral("1 Correct"));
    }
}

// A finished homework item none of whose answers can be judged (its only
// answer's correct answer cannot be read) earned nothing that could be
// graded: it posts 0 as complete, the page hears 0, and the bar and the
// status line say it is left for the teacher and why; never "Correct". With
// partial credit or without. Beside an answer that can be judged, that
// answer decides.
TEST(HomeworkItemScore, AnItemNothingOfWhichCanBeJudgedIsLeftForTheTeacher)
{
    const QByteArray unreadable = "<field name=\"A1\"><solution><expr>20+</expr></solution></field>";
    const QString why = QStringLiteral("One answer cannot be checked (A1: the correct answer cannot be read).");
    for (const bool partial : {true, false}) {
        SCOPED_TRACE(partial ? "partial credit" : "no partial credit");
        ScoredHomework h(Steps(unreadable, {"<text>Units? </text><control br=\"0\">A1</control>"}), partial);
        h.type(0, QStringLiteral("20"));
        h.check();
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.last("result"), QStringLiteral("0")) << h.posts().join('\n').toStdString();
        EXPECT_EQ(h.last("state"), QStringLiteral("2"));
        EXPECT_EQ(h.event(), QStringLiteral("0"));
        EXPECT_EQ(h.bar(), QStringLiteral("0 Correct"));
        EXPECT_EQ(h.panel().lblStats->text(), QStringLiteral("This question is worth 2 points. Left for the teacher."));
        EXPECT_EQ(h.panel().lblStats->toolTip(), QStringLiteral("Left for the teacher: ") + why);
        EXPECT_EQ(h.status(), QStringLiteral("The exercise is complete. Left for the teacher: ") + why);
    }
    SCOPED_TRACE("beside an answer that can be judged");
    ScoredHomework h(Steps("<field name=\"A1\"><solution><expr>20+</expr></solution></field>"
                           "<field name=\"A2\"><solution><expr>30</expr></solution></field>",
                           {"<control br=\"0\">A1</control><control br=\"0\">A2</control>"}));
    h.type(0, QStringLiteral("20"));
    h.type(1, QStringLiteral("30"));
    h.check();
    ASSERT_EQ(h.control->Problem()->Run().State, complete);
    EXPECT_EQ(h.last("result"), QStringLiteral("1")) << h.posts().join('\n').toStdString();
    EXPECT_EQ(h.bar(), QStringLiteral("1 Correct"));
    EXPECT_EQ(h.status(), QStringLiteral("The exercise is complete."));
    EXPECT_EQ(h.panel().lblStats->toolTip(), QString());
}

// A socratic homework item's point multiplier read from its review data is
// outside input: one outside 0..1 is told, naming the attribute and the
// value, and bounded, so the right answer posts at most 1; one within is
// kept.
TEST(HomeworkItemScore, ASocraticMultiplierFromReviewDataIsBounded)
{
    struct Case {
        const char *Multiplier, *Result;
        bool Told;
    };
    const Case cases[] = {{"3", "1", true}, {"0.5", "0.5", false}, {"-2", "0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Multiplier);
        const QByteArray review = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kivxreviewdata version=\"1.0\" "
                                             "state=\"waitinginput\" step=\"Question\" tries=\"0\" socpointmult=\"")
                                  + c.Multiplier + "\"/>";
        ScoredHomework h(Example("socratic-multiplication.xml"), true, review);
        ASSERT_NE(h.control->Problem(), nullptr);
        const QString told = QStringLiteral("[Warning] The review data's socpointmult \"%1\" is no multiplier from 0 "
                                            "to 1; %2 is used.")
                                 .arg(QLatin1String(c.Multiplier), QLatin1String(c.Result));
        EXPECT_EQ(h.control->Problem()->Messages.contains(told), c.Told)
            << h.control->Problem()->Messages.join('\n').toStdString();
        h.type(0, QStringLiteral("60"));
        h.check();
        ASSERT_EQ(h.control->Problem()->Run().State, complete);
        EXPECT_EQ(h.last("result"), QLatin1String(c.Result)) << h.posts().join('\n').toStdString();
        EXPECT_EQ(h.last("state"), QStringLiteral("2"));
        EXPECT_EQ(h.event(), QLatin1String(c.Result));
    }
}

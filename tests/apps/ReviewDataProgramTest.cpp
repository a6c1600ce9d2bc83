// The player program keeping a homework problem's work in --review-data
// FILE as the student leaves it: the file is written whenever a server would
// be given the record (the problem records, the window closes on an
// unfinished problem), also for a guided problem played to its end, and the
// next run starts where the student left off. Played through the script
// channel as a student plays: keys into the answers, clicks on the buttons.
#include "apps/SlipPlay.h"

#include <QRegularExpression>

namespace {

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");

QString shownText(ScriptedPlayer &P)
{
    return act(P, {{"op", "snapshot"}}).value("result").toObject().value("text").toString();
}

// A whole number the text shows in brackets after Before (thousands
// separators dropped).
long long shownNumber(const QString &Text, const QString &Before)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(Before) + QStringLiteral("\\[\\$?([0-9,]+)\\]")).match(Text);
    EXPECT_TRUE(m.hasMatch()) << Before.toStdString() << " in " << Text.toStdString();
    return QString(m.captured(1)).remove(QLatin1Char(',')).toLongLong();
}

QString attribute(const QString &Review, const char *Name)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<kivxreviewdata[^>]*\\b%1=\"([^\"]*)\"").arg(QLatin1String(Name)))
            .match(Review);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString readText(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A homework run of Example that keeps its work in Review.
QStringList homeworkArgs(const QString &Review, const char *Example)
{
    return withReviewData(Review, Examples + QLatin1String(Example));
}

void quit(ScriptedPlayer &P)
{
    act(P, {{"op", "quit"}});
    EXPECT_EQ(P.Finish(), 0) << P.Errors().toStdString();
}

} // namespace

TEST(ReviewDataProgram, AGuidedProblemPlayedToItsEndIsKeptAndComesBackComplete)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList args = homeworkArgs(review, "break-even-guided.xml");
    QString start;
    {
        ScriptedPlayer p(server, args);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        start = shownText(p);
        const long long price = shownNumber(start, QStringLiteral("for ")),
                        cost = shownNumber(start, QStringLiteral("Each unit costs ")),
                        fixed = shownNumber(start, QStringLiteral("fixed costs are "));
        ASSERT_GT(price, cost);
        act(p, {{"op", "key"}, {"name", "BE"}, {"text", QString::number(qRound64(double(fixed) / (price - cost)))}});
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
        const long long units = shownNumber(shownText(p), QStringLiteral("when it sells "));
        act(p, {{"op", "key"}, {"name", "PROFIT"}, {"text", QString::number(units * (price - cost) - fixed)}});
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
        ASSERT_EQ(p.Get("ProblemState").toString(), QStringLiteral("complete")) << shownText(p).toStdString();
        // Kept at its completion, before the window closes.
        const QString kept = readText(review);
        EXPECT_EQ(attribute(kept, "state"), QStringLiteral("complete")) << kept.toStdString();
        quit(p);
    }
    ScriptedPlayer again(server, args);
    ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
    EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("complete"));
    EXPECT_TRUE(shownText(again).startsWith(start.left(start.indexOf(QLatin1String("How many")))))
        << "the same numbers";
    quit(again);
}

TEST(ReviewDataProgram, AnUnfinishedHomeworkProblemIsKeptWhenItsWindowCloses)
{
    TestServer server;
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked wrong" : "typed, never checked");
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = homeworkArgs(review, "expand-product.xml");
        // The answer as its editor shows it.
        QString shown;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            act(p, {{"op", "key"}, {"name", "P1"}, {"text", "x*x-6"}});
            shown = act(p, {{"op", "widget"}, {"name", "P1"}}).value("result").toObject().value("text").toString();
            ASSERT_TRUE(shown.endsWith(QStringLiteral("6"))) << shown.toStdString();
            if (checked)
                act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
            quit(p);
        }
        const QString kept = readText(review);
        ASSERT_FALSE(kept.isEmpty()) << "nothing was kept";
        EXPECT_EQ(attribute(kept, "state"), QStringLiteral("waitinginput")) << kept.toStdString();
        EXPECT_EQ(attribute(kept, "tries"), checked ? QStringLiteral("1") : QStringLiteral("0")) << kept.toStdString();
        // The next run shows the answer where the student left it.
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        const QJsonObject field = act(again, {{"op", "widget"}, {"name", "P1"}}).value("result").toObject();
        EXPECT_EQ(field.value("text").toString(), shown) << QJsonDocument(field).toJson().toStdString();
        EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        quit(again);
    }
}

// Every try is in the file as soon as it is judged, also a wrong one that is
// not the last (no record is made for it): a player that goes down then
// (killed here) loses none of it, and the next run starts from that try.
// The file is replaced whole: nothing else is left beside it.
TEST(ReviewDataProgram, EveryJudgedTryIsKeptAtOnceAndSurvivesAPlayerThatGoesDown)
{
    TestServer server;
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("review.xml"));
    const QStringList args = homeworkArgs(review, "sale-price.xml");
    QString shown;
    {
        ScriptedPlayer p(server, args);
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        // A price is never 1 or 12 dollars here: both tries are wrong.
        const struct {
            const char *Typed, *Tries;
        } tries[] = {{"1", "1"}, {"2", "2"}};
        for (const auto &[typed, triesKept] : tries) {
            SCOPED_TRACE(typed);
            act(p, {{"op", "key"}, {"name", "SALE"}, {"text", typed}});
            QStringList boxes;
            act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            EXPECT_EQ(boxes.size(), 1) << "the try's feedback";
            const QString kept = readText(review);
            ASSERT_FALSE(kept.isEmpty()) << "the try was not kept";
            EXPECT_EQ(attribute(kept, "state"), QStringLiteral("waitinginput")) << kept.toStdString();
            EXPECT_EQ(attribute(kept, "tries"), QLatin1String(triesKept))
                << kept.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("review.xml")});
        }
        // The same answer checked again uses no try and changes nothing kept.
        const QString before = readText(review);
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}});
        EXPECT_EQ(attribute(readText(review), "tries"), QStringLiteral("2"));
        EXPECT_EQ(readText(review), before);
        shown = act(p, {{"op", "widget"}, {"name", "SALE"}}).value("result").toObject().value("text").toString();
        ASSERT_EQ(shown, QStringLiteral("12"));
        // No quit: the player goes down as it is.
    }
    ScriptedPlayer again(server, args);
    ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
    EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
    const QJsonObject field = act(again, {{"op", "widget"}, {"name", "SALE"}}).value("result").toObject();
    EXPECT_EQ(field.value("text").toString(), shown) << QJsonDocument(field).toJson().toStdString();
    const QString restored = again.Get("ReviewData").toString();
    EXPECT_EQ(attribute(restored, "tries"), QStringLiteral("2")) << restored.toStdString();
    quit(again);
}

namespace {

// One step asking two answers, 1 + 2 (S1) and 2 + 2 (S2), each worth a
// point, with three tries.
QByteArray twoAnswers()
{
    return document(R"(<field name="S1" rule="numeric"><solution><expr>3</expr></solution></field>
    <field name="S2" rule="numeric"><solution><expr>4</expr></solution></field>)",
                    R"(<text>1 + 2 = </text><control br="0">S1</control><text>2 + 2 = </text><control br="0">S2</control>)");
}

// What the channel's score says: the points earned of the answer points,
// and each answer's own.
QString scoreOf(ScriptedPlayer &P)
{
    const QJsonObject s = P.Result({{"op", "score"}}).toObject();
    QStringList objects;
    for (const QJsonValue &o : s.value("objects").toArray())
        objects.append(QStringLiteral("%1 %2").arg(o.toObject().value("name").toString(),
                                                   o.toObject().value("score").toVariant().toString()));
    return QStringLiteral("%1 of %2 (%3)")
        .arg(s.value("earned").toVariant().toString(), s.value("TotalAnswerPoints").toVariant().toString(),
             objects.join(QStringLiteral(", ")));
}

// S1 right and S2 wrong, checked once: the one box says to try again.
void rightAndWrong(ScriptedPlayer &P)
{
    QStringList boxes;
    act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3"}}, &boxes);
    act(P, {{"op", "key"}, {"name", "S2"}, {"text", "5"}}, &boxes);
    act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Please try again.")});
    EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
}

// S2 mended and checked: every answer right. With Advise the page listens
// to the check's events, from the end of the typing on (a page that listens
// is asked about every key).
void mended(ScriptedPlayer &P, bool Advise = false)
{
    const QStringList boxes = checked(P, "S2", "4", Advise);
    EXPECT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
    EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete")) << boxes.join('|').toStdString();
}

const QString Judged = QStringLiteral("1 of 2 (S1 1, S2 0)");

} // namespace

// A try judged before the student left is still judged when the problem
// comes back: reopened from its review data (with the answers as they were
// and the try used), and as a homework item the student left and came
// back to, it scores what it scored then, and the answer mended finishes
// it with every point, as it does played through alone.
TEST(ReviewDataProgram, ATryJudgedBeforeTheStudentLeftIsStillJudgedWhenItComesBack)
{
    QTemporaryDir dir;
    const QString file = written(dir, "two-answers.xml", twoAnswers());
    {
        SCOPED_TRACE("alone");
        TestServer server;
        ScriptedPlayer p(server, {file});
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        rightAndWrong(p);
        EXPECT_EQ(scoreOf(p), Judged);
        mended(p, true);
        EXPECT_EQ(postedScore(p), QStringLiteral("1"));
        EXPECT_EQ(scoreOf(p), QStringLiteral("2 of 2 (S1 1, S2 1)"));
        quit(p);
    }
    {
        SCOPED_TRACE("with --homework, left after the try and reopened");
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = withReviewData(review, file);
        TestServer server;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            rightAndWrong(p);
            EXPECT_EQ(scoreOf(p), Judged);
            quit(p);
        }
        EXPECT_EQ(attribute(readText(review), "tries"), QStringLiteral("1"));
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
        EXPECT_EQ(widgetText(again, "S1"), QStringLiteral("3"));
        EXPECT_EQ(widgetText(again, "S2"), QStringLiteral("5"));
        EXPECT_EQ(scoreOf(again), Judged);
        EXPECT_EQ(reviewAttribute(again, "tries"), QStringLiteral("1"));
        mended(again, true);
        EXPECT_EQ(postedScore(again), QStringLiteral("1"));
        EXPECT_EQ(scoreOf(again), QStringLiteral("2 of 2 (S1 1, S2 1)"));
        quit(again);
        EXPECT_EQ(attribute(readText(review), "state"), QStringLiteral("complete"));
    }
    {
        SCOPED_TRACE("as a homework item left after the try and come back to");
        QString back;
        EXPECT_EQ(playedAsHomeworkItem(twoAnswers(),
                                       [&back](ScriptedPlayer &P) {
                                           rightAndWrong(P);
                                           QStringList boxes;
                                           act(P, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}, &boxes);
                                           act(P, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}, &boxes);
                                           back = scoreOf(P);
                                           mended(P);
                                       }),
                  (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}));
        EXPECT_EQ(back, Judged);
    }
}

namespace {

// A problem whose first check is wrong with tries left: how to make that
// try, the box it shows (shown again by a check of the same answers), and
// how to finish with every answer right.
struct TriedOnce {
    const char *Name;
    QByteArray Document;
    std::function<void(ScriptedPlayer &, QStringList &)> Try;
    QString Box;
    // With Advise the page hears the finishing check's events.
    std::function<void(ScriptedPlayer &, bool Advise)> Finish;
};

std::vector<TriedOnce> triedOnce()
{
    // A right answer gets one word of praise, picked at random.
    const auto answer = [](ScriptedPlayer &P, const char *Name, const char *Text, bool Advise = false) {
        EXPECT_EQ(checked(P, Name, Text, Advise).size(), 1) << Name;
    };
    return {
        {"an exercise", twoAnswers(),
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "3"}}, &Boxes);
             act(P, {{"op", "key"}, {"name", "S2"}, {"text", "5"}}, &Boxes);
             act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &Boxes);
         },
         QStringLiteral("Please try again."), [](ScriptedPlayer &P, bool Advise) { mended(P, Advise); }},
        {"a socratic question", threeQuestions({.FirstHints = R"(<hint text="Count" nav="Count" points="20"/>)",
                                                .AfterFirst = R"(<step name="Count" newline="nextline">
        <rvxml><document><text>3 + 3 = </text><control br="0">H1</control></document></rvxml>
        <socratic navto="Ask1"/></step>)",
                                                .Objects = R"(<field name="H1" rule="numeric"><solution><expr>6</expr></solution></field>)"}),
         [](ScriptedPlayer &P, QStringList &Boxes) {
             act(P, {{"op", "key"}, {"name", "S1"}, {"text", "5"}}, &Boxes);
             act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &Boxes);
         },
         QStringLiteral("Please try again or select a hint."),
         [answer](ScriptedPlayer &P, bool Advise) {
             answer(P, "S1", "6");
             answer(P, "S2", "42");
             answer(P, "S3", "2", Advise);
             EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("complete"));
         }},
    };
}

// The try made, then Check pressed again on the same answers: each shows
// the box again and uses no try.
void triedThenCheckedAgain(ScriptedPlayer &P, const TriedOnce &C, int Again)
{
    QStringList boxes;
    C.Try(P, boxes);
    for (int i = 0; i < Again; ++i)
        act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
    EXPECT_EQ(boxes, QStringList(Again + 1, C.Box));
    EXPECT_EQ(reviewAttribute(P, "tries"), QStringLiteral("1"));
    EXPECT_EQ(P.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
}

} // namespace

// Checking again the answers a try judged tells nothing new and uses no
// try, and so it is after the student left and came back: the answers the
// reopened step keeps are the ones judged. Pressed as often as the tries
// the step has, the check neither ends the step nor takes its points,
// alone, reopened from the review data, and as a homework item come back
// to; the student then finishes with every point on every path.
TEST(ReviewDataProgram, TheAnswersJudgedBeforeTheStudentLeftCheckedAgainUseNoTry)
{
    for (const TriedOnce &c : triedOnce()) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString file = written(dir, "tried.xml", c.Document);
        {
            SCOPED_TRACE("alone");
            TestServer server;
            ScriptedPlayer p(server, {file});
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            triedThenCheckedAgain(p, c, 3);
            c.Finish(p, true);
            EXPECT_EQ(postedScore(p), QStringLiteral("1"));
            quit(p);
        }
        {
            SCOPED_TRACE("with --homework, left after the try and reopened");
            const QString review = dir.filePath(QStringLiteral("review.xml"));
            const QStringList args = withReviewData(review, file);
            TestServer server;
            {
                ScriptedPlayer p(server, args);
                ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
                triedThenCheckedAgain(p, c, 0);
                quit(p);
            }
            ScriptedPlayer again(server, args);
            ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
            QStringList boxes;
            for (int i = 0; i < 3; ++i)
                act(again, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
            EXPECT_EQ(boxes, QStringList(3, c.Box));
            EXPECT_EQ(reviewAttribute(again, "tries"), QStringLiteral("1"));
            EXPECT_EQ(again.Get("ProblemState").toString(), QStringLiteral("waitinginput"));
            c.Finish(again, false);
            quit(again);
            EXPECT_EQ(attribute(readText(review), "state"), QStringLiteral("complete"));
        }
        {
            SCOPED_TRACE("as a homework item left after the try and come back to");
            EXPECT_EQ(playedAsHomeworkItem(c.Document,
                                           [&c](ScriptedPlayer &P) {
                                               triedThenCheckedAgain(P, c, 0);
                                               QStringList boxes;
                                               act(P, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 2}}, &boxes);
                                               act(P, {{"op", "put"}, {"name", "CurQuestion"}, {"value", 1}}, &boxes);
                                               act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                                               act(P, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
                                               EXPECT_EQ(boxes, QStringList(2, c.Box));
                                               EXPECT_EQ(reviewAttribute(P, "tries"), QStringLiteral("1"));
                                               c.Finish(P, false);
                                           }),
                      (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 Correct")}));
        }
    }
    {
        SCOPED_TRACE("an answer changed after the try and kept unchecked is judged by the next check");
        QTemporaryDir dir;
        const QString file = written(dir, "tried.xml", twoAnswers());
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = withReviewData(review, file);
        TestServer server;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            rightAndWrong(p);
            act(p, {{"op", "key"}, {"name", "S2"}, {"key", "End"}});
            act(p, {{"op", "key"}, {"name", "S2"}, {"key", "Backspace"}});
            act(p, {{"op", "key"}, {"name", "S2"}, {"text", "6"}});
            quit(p);
        }
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(widgetText(again, "S2"), QStringLiteral("6"));
        QStringList boxes;
        act(again, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Please try again.")});
        EXPECT_EQ(reviewAttribute(again, "tries"), QStringLiteral("2"));
        quit(again);
    }
}

namespace {

// The value the review data keep for the object Name ("<none>" without it).
QString keptValue(const QString &Review, const char *Name)
{
    const QRegularExpression element(QStringLiteral("<data\\b[^>]*\\bname=\"%1\"[^>]*>").arg(QLatin1String(Name)));
    const QRegularExpressionMatch m = element.match(Review);
    if (!m.hasMatch())
        return QStringLiteral("<none>");
    const QRegularExpressionMatch v = QRegularExpression(QStringLiteral("\\bvalue=\"([^\"]*)\"")).match(m.captured(0));
    return v.hasMatch() ? v.captured(1) : QStringLiteral("<none>");
}

// The cost and the markup the exercise of the example package shows.
QList<long long> markupNumbers(ScriptedPlayer &P)
{
    const QString text = shownText(P);
    return {shownNumber(text, QStringLiteral("buys an item for ")), shownNumber(text, QStringLiteral("marks it up by "))};
}

} // namespace

// The guided solution opened over work typed into a homework exercise: the
// attempt recorded then is the one the student worked on, the numbers shown
// (which the guided solution works with) and the answer typed; the student
// who closes the player inside the guided solution finds the exercise as it
// was recorded, those numbers beside that answer. Played a few times: the
// numbers are drawn at random.
TEST(ReviewDataProgram, AGuidedSolutionOpenedOverTypedWorkRecordsTheAttemptWorkedOn)
{
    TestServer server;
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        QTemporaryDir dir;
        const QString review = dir.filePath(QStringLiteral("review.xml"));
        const QStringList args = homeworkArgs(review, "markup-package.html");
        QList<long long> shown;
        {
            ScriptedPlayer p(server, args);
            ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
            shown = markupNumbers(p);
            act(p, {{"op", "key"}, {"name", "PRICE"}, {"text", "12"}});
            // Asked whether to finish the exercise first: No opens the
            // guided solution.
            p.Send({{"id", 900000 + run}, {"op", "click"}, {"name", "btnLAGuidedSoln"}});
            QJsonObject box;
            ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box))
                << p.Dump().toStdString();
            EXPECT_TRUE(box.value("text").toString().contains(QLatin1String("Do you want to complete this exercise")));
            act(p, {{"op", "answer"}, {"prompt", box.value("prompt")}, {"button", "No"}});
            ASSERT_TRUE(p.WaitFor([run](const QJsonObject &o) { return o.value("id").toInt() == 900000 + run; }))
                << p.Dump().toStdString();
            ASSERT_EQ(p.Get("ProblemType").toString(), QStringLiteral("guided")) << "the guided solution in place";
            EXPECT_TRUE(shownText(p).contains(QStringLiteral("The item costs [$%1]").arg(shown[0])))
                << shownText(p).toStdString();
            const QString kept = readText(review);
            EXPECT_EQ(keptValue(kept, "COST"), QStringLiteral("$%1").arg(shown[0])) << kept.toStdString();
            EXPECT_EQ(keptValue(kept, "MARKUP"), QString::number(shown[1])) << kept.toStdString();
            EXPECT_EQ(keptValue(kept, "PRICE"), QStringLiteral("12")) << kept.toStdString();
            quit(p);
        }
        ScriptedPlayer again(server, args);
        ASSERT_TRUE(again.WaitFor(isReady)) << again.Dump().toStdString();
        EXPECT_EQ(again.Get("ProblemType").toString(), QStringLiteral("exercise"));
        EXPECT_EQ(markupNumbers(again), shown);
        EXPECT_EQ(widgetText(again, "PRICE"), QStringLiteral("12"));
        quit(again);
    }
}

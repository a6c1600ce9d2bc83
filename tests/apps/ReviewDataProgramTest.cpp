// The player program keeping a homework problem's work in --review-data
// FILE as the student leaves it: the file is written whenever a server would
// be given the record (the problem records, the window closes on an
// unfinished problem), also for a guided problem played to its end, and the
// next run starts where the student left off. Played through the script
// channel as a student plays: keys into the answers, clicks on the buttons.
#include "apps/ScriptedPlayer.h"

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
    return {QStringLiteral("--homework"), QStringLiteral("--review-data"), Review, Examples + QLatin1String(Example)};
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

// The server's replies as the player reads them, the scrambling of test
// bodies, and the two windows of a failed post.
#include "player/dlgServerRetry.h"
#include "player/ServerReply.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ServerReply, ResultReplies)
{
    struct Row {
        const char *Reply;
        bool Complete, Accepted, HandedIn;
        std::optional<QString> Time;
        std::optional<int> Spent;
    } rows[] = {
        {"OK", true, true, false, {}, {}},
        {"OKAY, saved", true, true, false, {}, {}},
        {"OK", false, false, false, {}, {}},
        {"ok", true, false, false, {}, {}},
        {" OK", true, false, false, {}, {}},
        {"OK\r\nTIME:12/1/2026 10:15 AM\r\nTIMESPENT:600", true, true, false, QStringLiteral("12/1/2026 10:15 AM"), 600},
        {"OK\nTIMESPENT:600\nTIME:", true, true, false, QString(), 600},
        {"OK\nTIMESPENT:6o0", true, true, false, {}, {}},
        {"OK\nTIMESPENT: 60", true, true, false, {}, 60},
        {"OK\nTIMESPENT:60s", true, true, false, {}, {}},
        {"TIME:1/1/2026\nOK", true, false, false, {}, {}},
        {"OK TIME:1/1/2026", true, true, false, {}, {}},
        {"ERROR:HANDEDIN", true, false, true, {}, {}},
        {"ERROR:HANDEDIN\r\nTIME:x", true, false, true, {}, {}},
        {"ERROR:HANDEDIN", false, false, false, {}, {}},
        {"ERROR", true, false, false, {}, {}},
        {"", true, false, false, {}, {}},
    };
    for (const Row &r : rows) {
        const TResultReply got = ReadResultReply(QString::fromUtf8(r.Reply), r.Complete);
        EXPECT_EQ(got.Accepted, r.Accepted) << r.Reply;
        EXPECT_EQ(got.HandedIn, r.HandedIn) << r.Reply;
        EXPECT_EQ(got.HandInTime, r.Time) << r.Reply;
        EXPECT_EQ(got.TimeSpent, r.Spent) << r.Reply;
    }
}

TEST(ServerReply, GraphRepliesAndHeaders)
{
    EXPECT_EQ(ReadGraphReply(QStringLiteral("OK\r\ngraph-17.gif\r\n"), true), QStringLiteral("graph-17.gif"));
    EXPECT_EQ(ReadGraphReply(QStringLiteral("OK\ng"), true), QStringLiteral("g"));
    for (const char *failed : {"OK", "OK\n", "OK\r\n\r\nname", "OK name\nx", "ERROR\nname"})
        EXPECT_EQ(ReadGraphReply(QString::fromLatin1(failed), true), QString()) << failed;
    EXPECT_EQ(ReadGraphReply(QStringLiteral("OK\nname"), false), QString()) << "a broken-off reply names nothing";

    EXPECT_TRUE(IsQuestionHeader(QStringLiteral("<rvxml><p/></rvxml>")));
    EXPECT_FALSE(IsQuestionHeader(QStringLiteral(" <rvxml>")));
    EXPECT_FALSE(IsQuestionHeader(QStringLiteral("<RVXML>")));
}

TEST(ServerReply, ScramblingKeepsTheLengthAndGivesTheBodyBack)
{
    const QByteArray body = "a=1&&duration=12&item=3&correct=0.5&data=%3Crv%3E";
    const QByteArray scrambled = ScrambleBody(body, ResultScrambleKey);
    EXPECT_EQ(scrambled.size(), body.size());
    EXPECT_EQ(scrambled[0], char('a' ^ ResultScrambleKey));
    EXPECT_EQ(ScrambleBody(scrambled, ResultScrambleKey), body);
}

TEST(ServerRetryWindows, CaptionsTextsAndButtons)
{
    TdlgServerRetry retry;
    EXPECT_EQ(retry.windowTitle(), QStringLiteral("Communication Error."));
    EXPECT_TRUE(retry.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(retry.Text().startsWith(QLatin1String("IMPORTANT!  Unable to contact the server.")));
    EXPECT_TRUE(retry.lblMessage->wordWrap());
    EXPECT_EQ(retry.Actions(), (QStringList{QStringLiteral("Try Later"), QStringLiteral("Retry")}));
    EXPECT_EQ(retry.Default(), QStringLiteral("Retry"));

    TdlgServerRetryFinal final;
    EXPECT_EQ(final.windowTitle(), QStringLiteral("Communication Error."));
    EXPECT_TRUE(final.Text().startsWith(QLatin1String("CLOSE ASSIGNMENT\r\n\r\n")));
    EXPECT_TRUE(final.Text().endsWith(QLatin1String("restart your machine and try again later.\r\n\r\n")));
    EXPECT_EQ(final.Actions(), QStringList{QStringLiteral("Close")});

    // The keys and buttons as a person presses them.
    struct Row {
        const char *Name;
        std::function<void(TdlgServerRetryBase &)> Press;
        bool Final;
        PromptAnswer Result;
    } rows[] = {
        {"Escape retries", [](TdlgServerRetryBase &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false, PromptAnswer::Retry},
        {"Enter retries", [](TdlgServerRetryBase &d) { QTest::keyClick(&d, Qt::Key_Return); }, false, PromptAnswer::Retry},
        {"Try Later", [](TdlgServerRetryBase &d) { d.Trigger(QStringLiteral("try later")); }, false, PromptAnswer::Cancel},
        {"Close", [](TdlgServerRetryBase &d) { d.Trigger(QStringLiteral("Close")); }, true, PromptAnswer::Cancel},
        {"Escape closes", [](TdlgServerRetryBase &d) { QTest::keyClick(&d, Qt::Key_Escape); }, true, PromptAnswer::Cancel},
    };
    for (const Row &r : rows) {
        std::unique_ptr<TdlgServerRetryBase> d;
        if (r.Final)
            d = std::make_unique<TdlgServerRetryFinal>();
        else
            d = std::make_unique<TdlgServerRetry>();
        d->show();
        r.Press(*d);
        EXPECT_FALSE(d->IsOpen()) << r.Name;
        EXPECT_EQ(d->Result(), int(r.Result)) << r.Name;
    }
}

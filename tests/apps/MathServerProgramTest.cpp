// The player program plays the math-server example with its settings in a
// private configuration folder that points it at the local test server: the
// math requests reach the server, and a server that fails (an error status,
// a reset connection, a reply held past the time-out) gives the error texts
// in the problem's log, which the program writes to stderr (--debug-log).
#include "PlayerProgram.h"
#include "support/TestServer.h"

#include <QDir>
#include <QRegularExpression>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString MathPath = QStringLiteral("/mathserver/MathServ");

PlayerRun runPlayer(const TestServer &server, int timeOut)
{
    const PlayerProgramSettings settings(server.MathServer(), timeOut);
    return RunPlayerToEnd(settings.Environment(),
                          {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/math-server.xml"), QStringLiteral("--quit-after"),
                           QStringLiteral("300"), QStringLiteral("--debug-log")},
                          180000);
}

QStringList queries(const TestServer &server)
{
    QStringList q;
    for (const QJsonObject &r : server.Requests(MathPath))
        q << r.value("query").toString();
    return q;
}

} // namespace

TEST(MathServerProgram, AsksTheServerItsSettingsName)
{
    TestServer server;
    // Played until the problem shows: every math request has been answered.
    const PlayerProgramSettings settings(server.MathServer(), 60);
    const PlayerRun run = RunPlayerUntilShown(
        settings.Environment(), {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/math-server.xml")}, 180000);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const QStringList q = queries(server);
    EXPECT_TRUE(q.contains(QStringLiteral("expr=HoldForm%5Bx%5E2%20-%201%5D&form=input"))) << q.join('\n').toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("expr=Factor%5Bx%5E2%20-%201%5D&form=input"))) << q.join('\n').toStdString();
    EXPECT_FALSE(run.Errors.contains(QStringLiteral("received an error"))) << run.Errors.toStdString();
}

TEST(MathServerProgram, AFailingServerGivesTheErrorTexts)
{
    struct Case {
        const char *name;
        QJsonObject reply;
        int timeOut;
    };
    const Case cases[] = {
        {"500", QJsonObject{{"status", 500}, {"body", "down"}, {"content_type", "text/plain"}}, 60},
        {"reset", QJsonObject{{"status", 200}, {"body", "x"}, {"reset", true}}, 60},
        {"held past the time-out", QJsonObject{{"status", 200}, {"body", "x^2"}, {"content_type", "text/plain"}, {"hold", true}}, 1},
    };
    for (const Case &c : cases) {
        TestServer server;
        server.Route(MathPath, QJsonArray{c.reply});
        const PlayerRun run = runPlayer(server, c.timeOut);
        EXPECT_EQ(run.ExitCode, 0) << c.name << ": " << run.Errors.toStdString();
        EXPECT_FALSE(queries(server).isEmpty()) << c.name;
        // The log lines of the held expression that got neither text nor picture.
        const QStringList lines = run.Errors.split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QRegularExpression(
            QStringLiteral("^log: .*\\tMathImage M1 received an error sending the following syntax:$")));
        ASSERT_GE(at, 0) << c.name << ": " << run.Errors.toStdString();
        ASSERT_LT(at + 1, lines.size());
        EXPECT_TRUE(lines[at + 1].endsWith(QStringLiteral("\tx^2 - 1"))) << lines[at + 1].toStdString();
        if (c.timeOut == 1) {
            // Every held request was given up and its connection closed;
            // the program did not wait a minute for any.
            EXPECT_TRUE(server.WaitForEvent([](const QJsonObject &e) {
                return e.value("outcome").toString() == QLatin1String("client closed while held");
            }));
            EXPECT_LT(run.Ms, 60000);
        }
    }
}

// The player program's command line as a new user meets it: a bare page
// path is played as a page, --help tells the optional path and the run.sh
// form, a bad option is status 2 with where to look, and a file or page that
// cannot be played ends the run at once with status 1 when nobody could
// press Try Again (no display, no script), naming the file.
#include "PlayerProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

PlayerRun runPlayer(const QStringList &Arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    static QTemporaryDir config;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return RunPlayerToEnd(env, Arguments, 60000);
}

const QString Examples = QStringLiteral(TARNWELL_SOURCE_DIR "/examples/");
const QString Readme = QStringLiteral(TARNWELL_SOURCE_DIR "/README.md");

} // namespace

TEST(CommandLineProgram, ExitCodesAndMessages)
{
    const struct {
        QStringList Args;
        int Code;
        QString Says, SaysNot;
    } cases[] = {
        // A page given as a bare path is read as a page, not as a problem.
        {{Examples + "price-elasticity.html", "--quit-after", "300"}, 0, QString(), "[Error]"},
        {{Examples + "grapher.html", "--quit-after", "300"}, 0, QString(), "not available"},
        // A bad command line.
        {{"--bogus"}, 2, "see --help", QString()},
        {{"--quit-after", "soon"}, 2, "see --help", QString()},
        {{"/nonexistent/problem.xml"}, 2, "/nonexistent/problem.xml", QString()},
        {{Examples + "price-elasticity.html", "--page", Examples + "grapher.html"}, 2, "see --help", QString()},
        // A file that does not load ends the run at once (no --quit-after),
        // the file named in the error line.
        {{Readme}, 1, Readme + ": ", QString()},
        // A page with nothing to play.
        {{"--page", Readme}, 1, "has no object element", QString()},
        // A page that cannot be fetched says why (nothing listens on port 1).
        {{"--page", "http://127.0.0.1:1/page.html"}, 1, "could not be read: ", QString()},
    };
    for (const auto &c : cases) {
        const PlayerRun r = runPlayer(c.Args);
        const std::string what = c.Args.join(' ').toStdString();
        EXPECT_EQ(r.ExitCode, c.Code) << what << "\n" << r.Errors.toStdString();
        if (!c.Says.isEmpty())
            EXPECT_TRUE(r.Errors.contains(c.Says)) << what << "\n" << r.Errors.toStdString();
        if (!c.SaysNot.isEmpty())
            EXPECT_FALSE(r.Errors.contains(c.SaysNot)) << what << "\n" << r.Errors.toStdString();
    }
}

TEST(CommandLineProgram, HelpTellsTheOptionalPathPagesAndRunSh)
{
    const PlayerRun r = runPlayer({QStringLiteral("--help")});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Out.startsWith(QLatin1String("Usage: player [options] [path]\n       ./run.sh [options] [path]")))
        << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(QLatin1String(TARNWELL_PLAYER_PROGRAM))) << "not the build folder's path";
    EXPECT_TRUE(r.Out.contains(QLatin1String(".html or .htm is read as a page")));
    EXPECT_TRUE(r.Out.contains(QLatin1String("Optional")));
    EXPECT_TRUE(r.Out.contains(QLatin1String("--review-data")));
}

// The README's commands are real: every option it names is one the player
// lists in its help, and each of its commands that starts the local test
// server starts it as written (on a port the system picks and with a log
// of the test's own, as anyone may choose).
TEST(CommandLineProgram, TheReadmesOptionsAndServerCommandsAreAccepted)
{
    QFile file(Readme);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    // The server's commands (a line and its continuations), the player's
    // options everywhere but in the commands of other programs.
    QList<QStringList> serverCommands;
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z-]*)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("tests/support/test_server.py"))) {
            QString command = lines[i];
            while (command.trimmed().endsWith(QLatin1Char('\\')) && i + 1 < lines.size())
                command = command.trimmed().chopped(1) + QLatin1Char(' ') + lines[++i];
            QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!words.isEmpty() && words.last() == QLatin1String("&"))
                words.removeLast();
            serverCommands.append(words);
            continue;
        }
        // The options of other programs' commands are theirs.
        if (lines[i].contains(QLatin1String("cmake ")))
            continue;
        for (const QRegularExpressionMatch &m : option.globalMatch(lines[i]))
            options.insert(m.captured(1));
    }
    ASSERT_GE(serverCommands.size(), 3);
    EXPECT_TRUE(options.contains(QStringLiteral("review-data")) && options.contains(QStringLiteral("script")));

    const PlayerRun help = runPlayer({QStringLiteral("--help")});
    ASSERT_EQ(help.ExitCode, 0) << help.Errors.toStdString();
    for (const QString &o : std::as_const(options))
        EXPECT_TRUE(help.Out.contains(QStringLiteral("--") + o)) << "the README names --" << o.toStdString()
                                                                 << ", which the player does not take";

    QTemporaryDir logs;
    for (QStringList words : std::as_const(serverCommands)) {
        const std::string what = words.join(' ').toStdString();
        ASSERT_GE(words.size(), 2) << what;
        ASSERT_EQ(words.takeFirst(), QStringLiteral("python3")) << what;
        for (qsizetype i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == QLatin1String("--port"))
                words[i + 1] = QStringLiteral("0");
            else if (words[i] == QLatin1String("--log"))
                words[i + 1] = logs.filePath(QStringLiteral("requests.jsonl"));
        }
        QProcess server;
        server.setWorkingDirectory(QStringLiteral(TARNWELL_SOURCE_DIR));
        server.start(QStringLiteral("python3"), words);
        QByteArray out;
        QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && server.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            server.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
            out += server.readAllStandardOutput();
        }
        EXPECT_TRUE(out.startsWith("PORT ")) << what << "\n" << server.readAllStandardError().toStdString();
        server.kill();
        server.waitForFinished(5000);
    }
}

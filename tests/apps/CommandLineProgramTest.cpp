// The player program's command line as a new user meets it: a bare page
// path is played as a page, --help tells the optional path and the run.sh
// form, a bad option is status 2 with where to look, and a file or page that
// cannot be played ends the run at once with status 1 when nobody could
// press Try Again (no display, no script), naming the file.
#include "PlayerProgram.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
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

// The player program's command line as a new user meets it: a bare page
// path is played as a page, --help tells the optional path and the run.sh
// form, a bad option is status 2 with where to look, and a file or page that
// cannot be played ends the run at once with status 1 when nobody could
// press Try Again (no display, no script), naming the file.
#include "PlayerProgram.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Env: what differs from the test's own environment (an empty value
// removes the variable); offscreen unless it says otherwise.
PlayerRun runPlayer(const QStringList &Arguments, const QList<std::pair<QString, QString>> &Env = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    static QTemporaryDir config;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    for (const auto &[name, value] : Env) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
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

TEST(CommandLineProgram, WithoutADisplayAnswersTheCommandLineAndSaysHowToGetOne)
{
    const QList<std::pair<QString, QString>> none = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    const QString howTo = QStringLiteral(
        "player: no display to show the player on: set DISPLAY to show it, or run it unseen with "
        "QT_QPA_PLATFORM=offscreen (as ./run.sh does when it finds none)\n");
    const struct {
        QStringList Args;
        QList<std::pair<QString, QString>> Env;
        int Code;
        QString Out, Errors; // what they start with
    } cases[] = {
        {{"--help"}, none, 0, "Usage: player [options] [path]\n", QString()},
        {{"--bogus"}, none, 2, QString(), "player: Unknown option 'bogus'; see --help"},
        {{"/nonexistent/problem.xml"}, none, 2, QString(), "player: no such file: /nonexistent/problem.xml; see --help"},
        {{"--page", "/nonexistent/page.html"}, none, 2, QString(), "player: no such page: /nonexistent/page.html"},
        // A real start, with or without a problem.
        {{Examples + "price-elasticity.xml"}, none, 1, QString(), howTo},
        {{}, none, 1, QString(), howTo},
        // X named but not there.
        {{"--quit-after", "300"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}}, 1, QString(),
         howTo},
        {{Examples + "price-elasticity.xml"}, {{"DISPLAY", ":9876"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
         1, QString(), QString()},
        // A platform that needs no display, named on the command line.
        {{"-platform", "offscreen", "--quit-after", "300", Examples + "price-elasticity.xml"}, none, 0, QString(),
         QString()},
    };
    for (const auto &c : cases) {
        const PlayerRun r = runPlayer(c.Args, c.Env);
        const std::string what = c.Args.join(' ').toStdString() + "\n" + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, c.Code) << what;
        EXPECT_TRUE(r.Out.startsWith(c.Out)) << what << r.Out.toStdString();
        EXPECT_TRUE(r.Errors.startsWith(c.Errors)) << what;
        if (c.Code == 1)
            EXPECT_TRUE(r.Errors.endsWith(howTo)) << what;
        else
            EXPECT_FALSE(r.Errors.contains(QLatin1String("no display"))) << what;
    }
}

TEST(CommandLineProgram, WorkThatCannotBeKeptIsSaidAtTheStartAndTheTimeLimitClosesWhateverIsOpen)
{
    // The homework's review data goes to a folder that is not there: it is
    // said before the problem shows, and the record of the unfinished work
    // that closing makes fails as well, without a box that nobody sees
    // keeping the player open.
    QTemporaryDir dir;
    const QString review = dir.filePath(QStringLiteral("no/such/dir/r.xml"));
    const PlayerRun r = runPlayer({"--homework", "--review-data", review, "--quit-after", "1000",
                                   Examples + "break-even-guided.xml"});
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.startsWith(QStringLiteral("[Error] Your work cannot be saved to %1: ").arg(review)))
        << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.contains(QStringLiteral("[Error] Your work could not be saved to %1: ").arg(review)))
        << r.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

TEST(CommandLineProgram, OffscreenRunsKeepStderrToTheAuthorsMessages)
{
    // The offscreen platform's word on every window it cannot size, raise or
    // mask is not the author's; a problem's own messages still come.
    for (const QString &problem : {Examples + "break-even-guided.xml", Examples + "price-elasticity.html",
                                   QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/missing-dtd.xml")}) {
        const PlayerRun r = runPlayer({problem, "--quit-after", "600"});
        EXPECT_EQ(r.ExitCode, 0) << problem.toStdString() << "\n" << r.Errors.toStdString();
        EXPECT_FALSE(r.Errors.contains(QLatin1String("This plugin does not support")))
            << problem.toStdString() << "\n" << r.Errors.toStdString();
        if (problem.endsWith(QLatin1String("missing-dtd.xml")))
            EXPECT_TRUE(r.Errors.contains(QLatin1String("Error opening DTD file"))) << r.Errors.toStdString();
    }
}

// The player program's command line as a new user meets it: a bare page
// path is played as a page, --help tells the optional path and the run.sh
// form, a bad option is status 2 with where to look, and a file or page that
// cannot be played ends the run at once with status 1 when nobody could
// press Try Again (no display, no script), naming the file.
#include "PlayerProgram.h"
#include "apps/ScriptedPlayer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Env: what differs from the test's own environment (an empty value
// removes the variable); offscreen unless it says otherwise, with a runtime
// folder of its own whatever the test's environment holds (without one Qt
// says so on stderr before anything of the player's).
PlayerRun runPlayer(const QStringList &Arguments, const QList<std::pair<QString, QString>> &Env = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    static QTemporaryDir config, runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QLatin1String(v));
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
const QString Fixtures = QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/");

// The lines of a stream, without empty ones.
QStringList linesOf(const QString &Text)
{
    return Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
        {{"--page", "http://127.0.0.1:1/page.html"}, 1, "failed: the server could not be reached.", QString()},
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
    // --help-all, which --help lists, tells the same and the window-system
    // options the player takes as well; either ends the run at once.
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("--help-all")}) {
        const PlayerRun r = runPlayer({option, Examples + "sale-price.xml"});
        const std::string what = option.toStdString() + "\n" + r.Out.toStdString() + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, 0) << what;
        EXPECT_TRUE(r.Errors.isEmpty()) << what;
        EXPECT_TRUE(
            r.Out.startsWith(QLatin1String("Usage: player [options] [path]\n       ./run.sh [options] [path]")))
            << what;
        EXPECT_FALSE(r.Out.contains(QLatin1String(TARNWELL_PLAYER_PROGRAM))) << "not the build folder's path";
        EXPECT_TRUE(r.Out.contains(QLatin1String(".html or .htm is read as a page"))) << what;
        EXPECT_TRUE(r.Out.contains(QLatin1String("Optional"))) << what;
        for (const char *o : {"--review-data", "--debug-log", "--help-all"})
            EXPECT_TRUE(r.Out.contains(QLatin1String(o))) << o << "\n" << what;
        for (const char *o : {"--platform <name>", "--display <name>"})
            EXPECT_EQ(r.Out.contains(QLatin1String(o)), option == QLatin1String("--help-all")) << o << "\n" << what;
    }
}

// A command line that names one thing twice is refused as two problems
// are, and an unknown option, of Qt's style (one dash) or not, is named as
// it was written; --param alone adds up.
TEST(CommandLineProgram, ARepeatedOptionAndAnOptionOfQtsStyleAreRefusedByName)
{
    const QString page = Examples + "sale-price.html", other = Examples + "grapher.html";
    const struct {
        QStringList Args;
        QString Said;
    } cases[] = {
        {{"--page", page, "--page", other},
         QStringLiteral("give --page once, not %1 and %2").arg(page, other)},
        {{"--page=" + page, "--page", page}, QStringLiteral("give --page once, not %1 and %1").arg(page)},
        {{"--quit-after", "300", page, "--quit-after", "5000"}, "give --quit-after once, not 300 and 5000"},
        {{"--review-data", "a.xml", "--review-data", "b.xml", page}, "give --review-data once, not a.xml and b.xml"},
        {{"--homework", page, "--homework"}, "give --homework once"},
        {{"--script", "--script"}, "give --script once"},
        {{"-style", "fusion", page}, "Unknown option '-style'"},
        {{"-help"}, "Unknown option '-help'"},
        {{"-reverse", "--help"}, "Unknown option '-reverse'"},
        {{"--page", page, "-page", other}, "Unknown option '-page'"},
        // A long option the player does not have, with its dashes.
        {{"--nope", page}, "Unknown option '--nope'"},
        {{page, "--nope=3"}, "Unknown option '--nope'"},
        {{"-x"}, "Unknown option '-x'"},
    };
    for (const auto &c : cases) {
        const PlayerRun r = runPlayer(c.Args);
        const std::string what = c.Args.join(' ').toStdString() + "\n" + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, 2) << what;
        EXPECT_EQ(r.Errors, QStringLiteral("player: %1; see --help\n").arg(c.Said)) << what;
        EXPECT_TRUE(r.Out.isEmpty()) << what;
    }
    // The values of options are not options, --param adds up and Qt's own
    // -platform is taken with its value.
    const PlayerRun r = runPlayer({"-platform", "offscreen", "--param", "BannerTitle=-week", "--param",
                                   "ShowVideo=false", "--quit-after", "300", Examples + "sale-price.xml"});
    EXPECT_EQ(r.ExitCode, 0) << r.Errors.toStdString();
    EXPECT_TRUE(r.Errors.isEmpty()) << r.Errors.toStdString();
}

// The problem's debug log holds the correct answers of the checks that
// failed: it is written to stderr for an author who asks for it, never for
// a student who only runs the player. What the load says is said all the
// same (OffscreenRunsKeepStderrToTheAuthorsMessages).
TEST(CommandLineProgram, TheDebugLogIsWrittenOnlyWhenAskedFor)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--debug-log" : "without --debug-log");
        TestServer server;
        ScriptedPlayer p(server, QStringList{Examples + "expand-product.xml"}
                                     + (asked ? QStringList{"--debug-log"} : QStringList{}));
        ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
        act(p, {{"op", "key"}, {"name", "P1"}, {"text", "7"}});
        QStringList boxes;
        act(p, {{"op", "click"}, {"name", "btnCheckAnswer"}}, &boxes);
        EXPECT_EQ(p.Request({{"op", "quit"}}).value("ok"), true);
        EXPECT_EQ(p.Finish(), 0);
        const QString errors = p.Errors();
        const QStringList log = linesStarting(errors, QStringLiteral("log: "));
        EXPECT_EQ(errors.contains(QLatin1String("Correct  Expr: Subtract[Add[Power[x,2],x],6]")), asked)
            << errors.toStdString();
        EXPECT_EQ(log.isEmpty(), !asked) << errors.toStdString();
    }
}

TEST(CommandLineProgram, WithoutADisplayAnswersTheCommandLineAndSaysHowToGetOne)
{
    const QList<std::pair<QString, QString>> none = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    // A display named that nobody serves.
    const QList<std::pair<QString, QString>> gone = {
        {"DISPLAY", ":9876"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    const QString howTo = QStringLiteral(
        "player: no display to show the player on: set DISPLAY to show it, or run it unseen with "
        "QT_QPA_PLATFORM=offscreen (as ./run.sh does when it finds none)\n");
    const QString unreachable = QStringLiteral(
        "player: the display :9876 cannot be reached: set DISPLAY to a display that is running, or run the player "
        "unseen with QT_QPA_PLATFORM=offscreen\n");
    const struct {
        QStringList Args;
        QList<std::pair<QString, QString>> Env;
        int Code;
        QString Out, Errors; // what they start with
        QString Said;        // a failed start: all it says
    } cases[] = {
        {{"--help"}, none, 0, "Usage: player [options] [path]\n", QString()},
        {{"--help-all"}, none, 0, "Usage: player [options] [path]\n", QString()},
        {{"--bogus"}, none, 2, QString(), "player: Unknown option '--bogus'; see --help"},
        {{"/nonexistent/problem.xml"}, none, 2, QString(), "player: no such file: /nonexistent/problem.xml; see --help"},
        {{"--page", "/nonexistent/page.html"}, none, 2, QString(), "player: no such page: /nonexistent/page.html"},
        // A real start, with or without a problem.
        {{Examples + "price-elasticity.xml"}, none, 1, QString(), howTo, howTo},
        {{}, none, 1, QString(), howTo, howTo},
        // X named but not there.
        {{"--quit-after", "300"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}}, 1, QString(),
         howTo, howTo},
        // A display that cannot be reached: the command line is answered
        // all the same, and a real start says which display in one line.
        {{"--help"}, gone, 0, "Usage: player [options] [path]\n", QString()},
        {{"--bogus"}, gone, 2, QString(), "player: Unknown option '--bogus'; see --help"},
        {{"/nonexistent/problem.xml"}, gone, 2, QString(), "player: no such file: /nonexistent/problem.xml"},
        {{Examples + "price-elasticity.xml"}, gone, 1, QString(), unreachable, unreachable},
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
            EXPECT_EQ(r.Errors, c.Said) << what;
        else
            EXPECT_FALSE(r.Errors.contains(QLatin1String("display"))) << what;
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
            // The command ends where its output is sent on or it is put
            // in the background.
            QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const auto end = std::find_if(words.begin(), words.end(), [](const QString &w) {
                return w.startsWith(QLatin1Char('>')) || w.startsWith(QLatin1Char('&'));
            });
            words.erase(end, words.end());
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

    // Whole options: --review is not --review-data.
    const PlayerRun help = runPlayer({QStringLiteral("--help")});
    ASSERT_EQ(help.ExitCode, 0) << help.Errors.toStdString();
    QSet<QString> taken;
    for (const QRegularExpressionMatch &m : option.globalMatch(help.Out))
        taken.insert(m.captured(1));
    EXPECT_TRUE(taken.contains(QStringLiteral("review-data")) && !taken.contains(QStringLiteral("review")));
    for (const QString &o : std::as_const(options))
        EXPECT_TRUE(taken.contains(o)) << "the README names --" << o.toStdString()
                                       << ", which the player does not take";
    // And its option table (the rows whose first cell is an option) tells
    // every option the player takes.
    QSet<QString> tabled;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("| `-")))
            for (const QRegularExpressionMatch &m : option.globalMatch(line.section(QLatin1Char('|'), 1, 1)))
                tabled.insert(m.captured(1));
    for (const QString &o : std::as_const(taken))
        EXPECT_TRUE(tabled.contains(o)) << "the README's option table leaves out --" << o.toStdString();

    QTemporaryDir logs;
    for (QStringList words : std::as_const(serverCommands)) {
        const std::string what = words.join(' ').toStdString();
        ASSERT_GE(words.size(), 2) << what;
        ASSERT_EQ(words.takeFirst(), QStringLiteral("python3")) << what;
        // Started by hand in a terminal, the server keeps its events to its log.
        EXPECT_TRUE(words.contains(QStringLiteral("--quiet"))) << what;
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

    // Each recipe that starts the server, run by the shell as written up to
    // the line that keeps its port: the port comes, and the kill the README
    // gives stops the server.
    static const QRegularExpression log(QStringLiteral("--log \\S+"));
    int recipes = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != QLatin1String("out=$(mktemp)"))
            continue;
        QStringList recipe;
        for (qsizetype j = i; j < lines.size() && !lines[j].trimmed().isEmpty(); ++j) {
            recipe << lines[j].trimmed();
            if (lines[j].trimmed().startsWith(QLatin1String("until port=")))
                break;
        }
        ++recipes;
        QString script = recipe.join(QLatin1Char('\n'));
        script.replace(log, QStringLiteral("--log ") + logs.filePath(QStringLiteral("recipe.jsonl")));
        script += QStringLiteral("\necho \"PORT=$port\"\nkill $server\nwait $server\nrm -f \"$out\"\necho stopped\n");
        QProcess shell;
        shell.setWorkingDirectory(QStringLiteral(TARNWELL_SOURCE_DIR));
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        ASSERT_TRUE(shell.waitForFinished(30000)) << script.toStdString();
        const QString said = QString::fromUtf8(shell.readAllStandardOutput());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^PORT=\\d+\nstopped\n$")).match(said).hasMatch())
            << script.toStdString() << "\n" << said.toStdString() << shell.readAllStandardError().toStdString();
    }
    EXPECT_EQ(recipes, 3) << "the README's recipes that start the server";
}

// ./run.sh plays the example page when it is given nothing to play, but
// not when only the help is asked for. Run here in a copy of the project
// whose set-up, build and player stand in for the real ones (the player
// says what it was given).
TEST(CommandLineProgram, RunShAddsTheExamplePageOnlyWhenThereIsSomethingToPlay)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    for (const char *d : {"scripts", "bin", "build-release/apps/player"})
        ASSERT_TRUE(dir.mkpath(QLatin1String(d)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWELL_SOURCE_DIR "/run.sh"), dir.filePath(QStringLiteral("run.sh"))));
    const auto script = [&](const char *Path, const char *Text) {
        QFile f(dir.filePath(QLatin1String(Path)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    script("scripts/setup", "#!/bin/sh\n");
    script("bin/cmake", "#!/bin/sh\n");
    script("build-release/apps/player/player", "#!/bin/sh\necho \"$@\"\n");
    const QString example = QStringLiteral("--page %1/examples/price-elasticity.html").arg(dir.absolutePath());
    // Without a display a run says it plays offscreen; the help, which
    // needs none, comes alone.
    const QString offscreen =
        QStringLiteral("run.sh: no display found; the player runs offscreen (set DISPLAY to see it)\n");
    const struct {
        QStringList Args;
        QString Given;
        bool Help;
    } cases[] = {
        {{"--help-all"}, "--help-all", true},
        {{"--help"}, "--help", true},
        {{"-h", "--quit-after", "300"}, "-h --quit-after 300", true},
        {{}, example, false},
        {{"--quit-after", "300"}, example + " --quit-after 300", false},
        {{"a.html"}, "--page a.html", false},
        {{"a.xml", "--debug-log"}, "a.xml --debug-log", false},
    };
    for (const auto &c : cases) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
        for (const char *display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(display));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(root.path());
        run.start(QStringLiteral("bash"), QStringList{dir.filePath(QStringLiteral("run.sh"))} + c.Args);
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        const std::string what = c.Args.join(' ').toStdString() + "\n" + errors.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << what;
        EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), c.Given) << what;
        EXPECT_EQ(errors, c.Help ? QString() : offscreen) << what;
    }
}

TEST(CommandLineProgram, AProblemPlaysFromItsHttpAddress)
{
    TestServer server(Examples);
    ScriptedPlayer p(server, {server.Url(QStringLiteral("/sale-price.xml"))});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    EXPECT_EQ(p.Get("ProblemState"), QStringLiteral("waitinginput")) << p.Dump().toStdString();
    EXPECT_TRUE(p.Request({{"op", "snapshot"}}).value("result").toObject().value("text").toString().contains(
        QLatin1String("A jacket costs")))
        << p.Dump().toStdString();
    EXPECT_EQ(server.Requests(QStringLiteral("/sale-price.xml")).size(), 1);
    EXPECT_EQ(p.Request({{"op", "quit"}}).value("ok"), true);
    EXPECT_EQ(p.Finish(), 0);
    EXPECT_FALSE(p.Errors().contains(QLatin1String("[Error]")));
}

// Each failure is one line in words, naming the page, the address or the
// file: no status codes, no second line that follows from the first.
TEST(CommandLineProgram, EachFailureIsToldOnceInWordsNamingTheAddressOrFile)
{
    TestServer server(Examples);
    server.Route(QStringLiteral("/held.html"), QJsonArray{QJsonObject{{"body", "<object>"}, {"hold", true}}});
    // Downloads give up after a second.
    QTemporaryDir config;
    QDir().mkpath(config.filePath(QStringLiteral("syrrix")));
    QSettings(config.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("players/timeout"), 1);
    QTemporaryDir dir;
    const QString notReview = dir.filePath(QStringLiteral("not-review.xml"));
    ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("other-root.xml"), notReview));
    const QString missingPage = server.Url(QStringLiteral("/missing.html"));
    const QString heldPage = server.Url(QStringLiteral("/held.html"));
    const QString missingProblem = server.Url(QStringLiteral("/missing.xml"));
    const struct {
        QStringList Args;
        QString Said;
    } cases[] = {
        {{"--page", "http://127.0.0.1:1/page.html"},
         "[Error] The download of http://127.0.0.1:1/page.html failed: the server could not be reached."},
        {{"--page", missingPage}, "[Error] The download of " + missingPage + " failed: the server has no such file."},
        {{"--page", heldPage},
         "[Error] The download of " + heldPage + " failed: the download was stopped or took too long."},
        {{missingProblem, "--quit-after", "20000"},
         "[Error] The download of " + missingProblem + " failed: the server has no such file."},
        {{"--page", Readme}, "[Error] The page " + Readme + " has no object element."},
        {{"--review-data", notReview, Examples + "sale-price.xml", "--quit-after", "20000"},
         "[Error] Error encountered while attempting to read review data. " + notReview + ": "},
    };
    for (const auto &c : cases) {
        const PlayerRun r = runPlayer(c.Args, {{"XDG_CONFIG_HOME", config.path()}});
        const std::string what = c.Args.join(' ').toStdString() + "\n" + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, 1) << what;
        const QStringList said = linesOf(r.Errors);
        ASSERT_EQ(said.size(), 1) << what;
        EXPECT_TRUE(said[0].startsWith(c.Said)) << what;
        EXPECT_FALSE(said[0].contains(QLatin1String("0x"))) << what;
    }
}

// A setting the player does not take is told by name with what it takes;
// the problem plays all the same.
TEST(CommandLineProgram, ASettingThatIsNotTakenIsToldByName)
{
    const QString page = Fixtures + QStringLiteral("unknown-param.html");
    const struct {
        QStringList Args;
        QString Said;
    } cases[] = {
        {{"--param", "Nonexistent=1"}, "[Warning] --param Nonexistent: the player has no setting of that name; it is "
                                       "ignored"},
        {{"--param", "EnableDiag=yes"}, "[Warning] --param EnableDiag: EnableDiag takes true or false (or a whole "
                                        "number, 0 for false), not \"yes\"; it is ignored"},
        {{"--param", "timelimit=soon"}, "[Warning] --param timelimit: TimeLimit takes a whole number, not \"soon\"; "
                                        "it is ignored"},
        {{"--param", "ProblemState=done"}, "[Warning] --param ProblemState: ProblemState can only be read; it is "
                                           "ignored"},
        {{"--param", "LoadProblem=x.xml"}, "[Warning] --param LoadProblem: the player has no setting of that name; "
                                           "it is ignored"},
        {{"--page", page}, "[Warning] The page " + page + ": param Nonexistent: the player has no setting of that "
                                                          "name; it is ignored"},
    };
    for (const auto &c : cases) {
        QStringList args = c.Args;
        if (!args.contains(QLatin1String("--page")))
            args << Examples + "sale-price.xml";
        const PlayerRun r = runPlayer(args + QStringList{"--quit-after", "300"});
        const std::string what = args.join(' ').toStdString() + "\n" + r.Errors.toStdString();
        EXPECT_EQ(r.ExitCode, 0) << what;
        EXPECT_EQ(linesOf(r.Errors), QStringList{c.Said}) << what;
    }
}

TEST(CommandLineProgram, TheTimeLimitTellsTheFeedbackBoxItCloses)
{
    // A wrong answer's feedback stays open beside the problem; the time
    // limit closes the player and says what the box said.
    TestServer server;
    ScriptedPlayer p(server, {Examples + "sale-price.xml", "--quit-after", "15000"});
    ASSERT_TRUE(p.WaitFor(isReady)) << p.Dump().toStdString();
    act(p, {{"op", "key"}, {"name", "SALE"}, {"text", "1"}});
    p.Send({{"id", 1}, {"op", "click"}, {"name", "btnCheckAnswer"}});
    QJsonObject box;
    ASSERT_TRUE(p.WaitFor([](const QJsonObject &o) { return o.contains("prompt"); }, &box)) << p.Dump().toStdString();
    EXPECT_EQ(box.value("title"), QStringLiteral("Feedback")) << p.Dump().toStdString();
    EXPECT_EQ(p.WaitForEnd(), 0);
    const QString errors = p.Errors();
    EXPECT_TRUE(errors.contains(QStringLiteral("player: --quit-after closed the box \"Feedback\": %1")
                                    .arg(box.value("text").toString().trimmed())))
        << errors.toStdString() << "\n" << box.value("text").toString().toStdString();
}

// The sizes the README gives a document: up to 64 MB in all, a comment or
// an attribute's value up to 10 MB; past them the document is refused at
// load, the file named with the reason the README quotes.
TEST(CommandLineProgram, ADocumentPastTheSizesOfTheReadmeIsRefusedSayingWhy)
{
    QFile readmeFile(Readme);
    ASSERT_TRUE(readmeFile.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(readmeFile.readAll()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray problem = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n%1<zyn version=\"1.0\">"
        "<meta name=\"problemtype\" value=\"exercise\"/><objects><field name=\"S1\" rule=\"numeric\"%2>"
        "<solution><expr>1</expr></solution></field></objects><windows><window name=\"Main\"><step name=\"Q\">"
        "<rvxml><document><text>Which?</text><control br=\"0\">S1</control></document></rvxml></step></window>"
        "</windows><layout type=\"full\"><frame window=\"Main\"/></layout><controller><display step=\"Q\"/>"
        "</controller></zyn>\n");
    const QByteArray tooLong(10 * 1000 * 1000 + 1, 'x');
    const struct {
        const char *Name;
        QByteArray Before, Attribute;
        QString Says;
    } cases[] = {
        {"comment", "<!--" + tooLong + "-->\n", "", "Comment too big found"},
        {"attribute", "", " comments=\"" + tooLong + "\"", "AttValue length too long"},
        {"document", "<!--" + QByteArray(64 * 1024 * 1024, 'x') + "-->\n", "",
         "The problem document is larger than 64 MB."},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(readme.contains(QStringLiteral("\"%1\"").arg(c.Says))) << "the README quotes it";
        const QString path = dir.filePath(QLatin1String(c.Name) + QLatin1String(".xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = problem;
        bytes.replace("%1", c.Before).replace("%2", c.Attribute);
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        const PlayerRun r = runPlayer({path});
        EXPECT_EQ(r.ExitCode, 1) << r.Errors.toStdString();
        EXPECT_TRUE(r.Errors.contains(QStringLiteral("[Error] %1: %2").arg(path, c.Says))) << r.Errors.left(2000).toStdString();
    }
}

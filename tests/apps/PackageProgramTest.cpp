// The player program plays the example package (examples/markup-package.zip,
// also through its page in the source tree) in its problem panel with the local test server as its math server: the
// exercise is shown (its math image asks the server) without an error or a
// warning, and the run ends cleanly. A package whose exercise cannot be read
// ends on the load-error page, which is a failed run.
#include "PlayerProgram.h"
#include "platform/ZipArchive.h"
#include "support/TestServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

PlayerRun play(const TestServer &Server, const QStringList &Arguments)
{
    const PlayerProgramSettings settings(Server.MathServer());
    return RunPlayerToEnd(settings.Environment(), Arguments, 180000);
}

// Played until its problem shows, with every math request answered.
PlayerRun playUntilShown(const TestServer &Server, const QStringList &Arguments)
{
    const PlayerProgramSettings settings(Server.MathServer());
    return RunPlayerUntilShown(settings.Environment(), Arguments, 180000);
}

} // namespace

TEST(PackageProgram, PlaysTheExamplePackage)
{
    TestServer server;
    const PlayerRun run = playUntilShown(server, {QStringLiteral(TARNWELL_EXAMPLE_PACKAGE)});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(QStringLiteral("[Error]"))) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(QStringLiteral("[Warning]"))) << run.Errors.toStdString();
    QStringList queries;
    for (const QJsonObject &r : server.Requests(QStringLiteral("/mathserver/MathServ")))
        queries << r.value("query").toString();
    // The source identification names the package's book reference and entry.
    EXPECT_TRUE(queries.contains(QStringLiteral("expr=HoldForm%5Bp%20%3D%20c%281%20%2B%20m%29%5D"
                                                "&form=input&srcid=RM1.3.2.14%3A%20exercise.xml")))
        << queries.join('\n').toStdString();
}

// The page beside the package names it by a relative address: played from
// the source tree as it stands, it shows the package's exercise.
TEST(PackageProgram, TheExamplePagePlaysTheExamplePackageFromTheSourceTree)
{
    TestServer server;
    const PlayerRun run =
        playUntilShown(server, {QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package.html")});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(QStringLiteral("[Error]"))) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(QStringLiteral("[Warning]"))) << run.Errors.toStdString();
    EXPECT_FALSE(server.Requests(QStringLiteral("/mathserver/MathServ")).isEmpty()) << "the exercise's math image";
}

// The package holds the files of examples/markup-package as they are, and
// nothing else: an edit of one of them is zipped again (README).
TEST(PackageProgram, TheExamplePackageHoldsTheFilesOfItsFolder)
{
    const TZipArchive zip(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    const QDir folder(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package"));
    const QStringList files = folder.entryList(QDir::Files);
    EXPECT_EQ(zip.Count(), files.size()) << files.join(' ').toStdString();
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(zip.Contains(name)) << name.toStdString() << " is not in the package: zip it again";
        EXPECT_EQ(zip.Read(name), file.readAll()) << name.toStdString() << " differs in the package: zip it again";
    }
}

// The README's command that zips the folder again gives the package as it
// is committed, byte for byte: zipping files that did not change leaves the
// archive unchanged, whatever the files' dates on disk.
TEST(PackageProgram, TheReadmesZipCommandGivesThePackageByteForByte)
{
    QFile readme(QStringLiteral(TARNWELL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'));
    QString command;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("    cd examples/markup-package"))) {
            for (; i < lines.size() && lines[i].startsWith(QLatin1String("    ")); ++i)
                command += lines[i].mid(4) + QLatin1Char('\n');
            break;
        }
    ASSERT_FALSE(command.isEmpty()) << "the README shows how to zip the package again";

    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("examples/markup-package")));
    const QDir source(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package"));
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString copy = work.filePath(QStringLiteral("examples/markup-package/") + name);
        ASSERT_TRUE(QFile::copy(source.filePath(name), copy)) << name.toStdString();
        // Dates of their own, as a checkout gives them.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    QProcess shell;
    shell.setWorkingDirectory(work.path());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    QFile made(work.filePath(QStringLiteral("examples/markup-package.zip")));
    QFile committed(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll() == committed.readAll()) << "the README's command makes another archive";
}

TEST(PackageProgram, APackageWithoutItsExerciseIsAFailedRun)
{
    TestServer server;
    QTemporaryDir dir;
    // The example package's files without the exercise.
    const QString zip = dir.filePath(QStringLiteral("broken.zpk"));
    QProcess tar;
    tar.setWorkingDirectory(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package"));
    tar.start(QStringLiteral(TARNWELL_CMAKE), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("cf"), zip,
                                               QStringLiteral("--format=zip"), QStringLiteral("--"),
                                               QStringLiteral("_manifest.xml"), QStringLiteral("guided.xml")});
    ASSERT_TRUE(tar.waitForFinished(60000));
    ASSERT_EQ(tar.exitCode(), 0);
    const PlayerRun run = play(server, {zip, QStringLiteral("--quit-after"), QStringLiteral("300")});
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(QStringLiteral("[Error] "))) << run.Errors.toStdString();
}

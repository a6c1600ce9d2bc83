// The player's settings: the download time-out and the math server's address.
#include "player/PlayerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PlayerSettings, TimeOutAndMathServer)
{
    QTemporaryDir dir;
    struct Case {
        const char *timeout;  // null: not written
        int expected;
    };
    const Case cases[] = {
        {nullptr, 60}, {"30", 30}, {"0", 0}, {" 12 ", 12}, {"-5", 60}, {"abc", 60}, {"1.5", 60}, {"", 60},
        {"99999999999", 60},
    };
    int n = 0;
    for (const Case &c : cases) {
        QSettings s(dir.filePath(QStringLiteral("s%1.conf").arg(++n)), QSettings::IniFormat);
        if (c.timeout)
            s.setValue(QStringLiteral("players/timeout"), QString::fromLatin1(c.timeout));
        EXPECT_EQ(ReadRegistrySettings(s).TimeOut, c.expected) << (c.timeout ? c.timeout : "(none)");
        EXPECT_EQ(ReadRegistrySettings(s).MathServer, TPlayerSettings::DefaultMathServer());
    }
    QSettings s(dir.filePath(QStringLiteral("server.conf")), QSettings::IniFormat);
    s.setValue(QStringLiteral("players/mathserver"), QStringLiteral("http://127.0.0.1:8/mathserver/MathServ"));
    EXPECT_EQ(ReadRegistrySettings(s).MathServer, QStringLiteral("http://127.0.0.1:8/mathserver/MathServ"));
}

TEST(PlayerSettings, ReadFromTheUsersOrElseTheSystemsFolder)
{
    // A fresh program, so that the folders come from its environment.
    QTemporaryDir home, system;
    QDir().mkpath(home.filePath(QStringLiteral("syrrix")));
    QDir().mkpath(system.filePath(QStringLiteral("syrrix")));
    {
        QSettings user(home.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat);
        user.setValue(QStringLiteral("players/timeout"), 7);
        QSettings machine(system.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat);
        machine.setValue(QStringLiteral("players/timeout"), 9);
        machine.setValue(QStringLiteral("players/mathserver"), QStringLiteral("http://127.0.0.1:9/m"));
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system.path());
    env.insert(QStringLiteral("TARNWELL_PRINT_SETTINGS"), QStringLiteral("1"));
    // The program runs the one test asked for, whatever share of the tests
    // this run is.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PlayerSettings.PrintIfAsked")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("settings: 7 http://127.0.0.1:9/m"))) << out.toStdString();
}

// Run by the test above in a program of its own.
TEST(PlayerSettings, PrintIfAsked)
{
    if (qEnvironmentVariableIsEmpty("TARNWELL_PRINT_SETTINGS"))
        GTEST_SKIP() << "run by ReadFromTheUsersOrElseTheSystemsFolder";
    const TPlayerSettings s = ReadRegistrySettings();
    std::printf("settings: %d %s\n", s.TimeOut, qPrintable(s.MathServer));
}

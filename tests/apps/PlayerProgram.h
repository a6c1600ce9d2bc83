// The player program run by a test with settings of its own: a private
// configuration folder whose settings name the math server and the download
// time-out, offscreen, and no proxy between it and the local test server.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

class PlayerProgramSettings {
public:
    PlayerProgramSettings(const QString &MathServer, int TimeOut = 60)
    {
        QDir().mkpath(FConfig.filePath(QStringLiteral("syrrix")));
        QSettings s(FConfig.filePath(QStringLiteral("syrrix/orlim.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("players/mathserver"), MathServer);
        s.setValue(QStringLiteral("players/timeout"), TimeOut);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), FSystem.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char *v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QLatin1String(v));
        return env;
    }

private:
    QTemporaryDir FConfig, FSystem;
};

// How a run of the player program ended.
struct PlayerRun {
    int ExitCode = -1; // -1: it crashed or was stopped
    QString Out, Errors;
    qint64 Ms = 0; // from its start to its end
};

// Runs the player program with Arguments in Environment to its end; a run
// still going after TimeoutMs is stopped.
inline PlayerRun RunPlayerToEnd(const QProcessEnvironment &Environment, const QStringList &Arguments, int TimeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(Environment);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(TARNWELL_PLAYER_PROGRAM), Arguments);
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    PlayerRun run;
    run.Ms = clock.elapsed();
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromUtf8(p.readAllStandardOutput());
    run.Errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Runs the player program with Arguments and --script until its first
// problem (or the load-error page) has been shown, then ends its stdin, which
// closes it as quit does: a run that plays what it loads to its end, however
// long the load takes (--quit-after would stop it).
inline PlayerRun RunPlayerUntilShown(const QProcessEnvironment &Environment, const QStringList &Arguments,
                                     int TimeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(Environment);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(TARNWELL_PLAYER_PROGRAM), QStringList{QStringLiteral("--script")} + Arguments);
    PlayerRun run;
    QByteArray out;
    while (!out.contains("\"ready\"") && p.state() != QProcess::NotRunning && clock.elapsed() < TimeoutMs) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(int(std::max<qint64>(TimeoutMs - clock.elapsed(), 1000)))) {
        p.kill();
        p.waitForFinished();
    }
    run.Ms = clock.elapsed();
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromUtf8(out + p.readAllStandardOutput());
    run.Errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

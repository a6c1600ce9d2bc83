// The player program run by a test with settings of its own: a private
// configuration folder whose settings name the math server and the download
// time-out, offscreen, and no proxy between it and the local test server.
#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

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

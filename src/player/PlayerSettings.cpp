/*
 * Reads the download time-out and math server address from an INI-format QSettings, keeping the
 * struct's defaults for what is missing or unusable; the cached accessor runs the reading once and
 * hands out the same object afterwards.
 */
#include "player/PlayerSettings.h"

#include <QSettings>

TPlayerSettings ReadRegistrySettings(QSettings &Settings)
{
    TPlayerSettings result;
    Settings.beginGroup(QStringLiteral("players"));
    bool ok = false;
    const int timeOut = Settings.value(QStringLiteral("timeout")).toString().trimmed().toInt(&ok);
    // " 30 " gives 30 and "0" is kept, while "-5" or "abc" leaves 60.
    if (ok && timeOut >= 0)
        result.TimeOut = timeOut;
    const QString server = Settings.value(QStringLiteral("mathserver")).toString().trimmed();
    if (!server.isEmpty())
        result.MathServer = server;
    Settings.endGroup();
    return result;
}

TPlayerSettings ReadRegistrySettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("syrrix"), QStringLiteral("orlim"));
    return ReadRegistrySettings(settings);
}

const TPlayerSettings &PlayerSettings()
{
    static const TPlayerSettings settings = ReadRegistrySettings();
    return settings;
}

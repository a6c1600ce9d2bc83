// The player's machine-wide settings, read once when the player starts: the
// download time-out and the math server's address. They live under
// "Software\syrrix\orlim\players" (on Linux the group "players" of
// syrrix/orlim.conf in the user's configuration folder, or else the
// system's).
#pragma once

#include <QString>

class QSettings;

struct TPlayerSettings {
    // Seconds a download may take; 0 gives up at once.
    int TimeOut = 60;
    // The math server's endpoint.
    QString MathServer = DefaultMathServer();

    static QString DefaultMathServer() { return QStringLiteral("http://127.0.0.1/mathserver/MathServ"); }
};

// Reads "timeout" (an integer of at least 0; anything else keeps 60) and
// "mathserver" (empty keeps the default) of the group "players". Nothing is
// reported when they are missing or unreadable.
TPlayerSettings ReadRegistrySettings(QSettings &Settings);
// The same from the player's own settings.
TPlayerSettings ReadRegistrySettings();
// The settings read at the first call, for the rest of the program's run.
const TPlayerSettings &PlayerSettings();

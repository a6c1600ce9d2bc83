// Small helpers shared by the tests.
#pragma once

#include <QString>
#include <QByteArray>
#include <ostream>

// Folder of the test fixture files (tests/fixtures), set by ctest.
inline QString fixturePath(const QString &name)
{
    QByteArray dir = qgetenv("TARNWELL_FIXTURES");
    if (dir.isEmpty())
        dir = TARNWELL_SOURCE_DIR "/tests/fixtures";
    return QString::fromLocal8Bit(dir) + QLatin1Char('/') + name;
}

// Lets GoogleTest print QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

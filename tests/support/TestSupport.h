// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <ostream>

// Folder of the test fixture files (tests/fixtures), set by ctest.
inline QString fixturePath(const QString &name)
{
    QByteArray dir = qgetenv("TARNWELL_FIXTURES");
    if (dir.isEmpty())
        dir = TARNWELL_SOURCE_DIR "/tests/fixtures";
    return QString::fromLocal8Bit(dir) + QLatin1Char('/') + name;
}

// A picture drawn for a person to look at is kept only when the environment
// variable TARNWELL_TEST_PICTURES names a folder; no test depends on it.
inline void keepPicture(const QImage &image, const QString &name)
{
    const QByteArray dir = qgetenv("TARNWELL_TEST_PICTURES");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// Lets GoogleTest print QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

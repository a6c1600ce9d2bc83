/*
 * Tries the places in order; only the folder beside the executable is checked for existence.
 */
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString DataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TARNWELL_DATA");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // applicationDirPath needs the application object, so earlier calls skip this place.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    return QDir::cleanPath(QStringLiteral(TARNWELL_SOURCE_DATA));
}

#include "platform/DtdResolver.h"

#include <QFile>
#include <QFileInfo>

QString DtdResolver::pathFor(const QString &systemId) const
{
    QString name = systemId;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return {};
    return FFolder + QLatin1Char('/') + name;
}

bool DtdResolver::resolve(const QString &systemId, QByteArray &content, QString &path, QString &error) const
{
    path = pathFor(systemId);
    if (path.isEmpty()) {
        path = systemId;
        error = QStringLiteral("The DTD name is not a file name.");
        return false;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > MaxDtdSize) {
        error = QStringLiteral("The file is too large for a DTD.");
        return false;
    }
    content = file.readAll();
    return true;
}

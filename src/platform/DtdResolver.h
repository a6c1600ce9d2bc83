// Finds the DTD a document names among the files of one folder.
//
// Only the bare file name of the system id counts: any path, drive or URL in
// front of it is dropped, so a document can never make the reader open a file
// outside the folder or anything on the network (a document from a server must
// not be able to read local files).
#pragma once

#include <QByteArray>
#include <QString>

class DtdResolver {
public:
    explicit DtdResolver(QString folder) : FFolder(std::move(folder)) {}

    // The file the system id resolves to (folder + "/" + bare file name); empty
    // when the id has no usable file name.
    QString pathFor(const QString &systemId) const;

    // Reads the file for the system id. On failure returns false with the path
    // tried and the reason in `error`. The bytes of a file read before are
    // given again while the file keeps its size, time and identity (the
    // process keeps the last few files read).
    bool resolve(const QString &systemId, QByteArray &content, QString &path, QString &error) const;

    // Files larger than this are not DTDs; they are refused.
    static constexpr qint64 MaxDtdSize = 4 * 1024 * 1024;

private:
    QString FFolder;
};

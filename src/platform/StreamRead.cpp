#include "platform/StreamRead.h"

#include <QIODevice>

#include <algorithm>

QByteArray ReadAtMost(QIODevice &Stream, qint64 Limit)
{
    constexpr qint64 Chunk = 64 * 1024;
    const qint64 wanted = Limit + 1;
    QByteArray data;
    // A file or buffer knows its size: one read takes it all.
    qint64 step = Chunk;
    if (!Stream.isSequential()) {
        step = std::clamp<qint64>(Stream.size() - Stream.pos(), 1, wanted);
        data.reserve(qsizetype(step));
    }
    while (data.size() < wanted) {
        const QByteArray chunk = Stream.read(std::min(step, wanted - data.size()));
        if (chunk.isEmpty())
            break;
        data += chunk;
        if (!Stream.isSequential() && Stream.atEnd())
            break;
        step = Chunk;
    }
    return data;
}

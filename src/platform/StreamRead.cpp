#include "platform/StreamRead.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

QByteArray ReadAtMost(QIODevice &Stream, qint64 Limit)
{
    constexpr qint64 Chunk = 64 * 1024;
    const qint64 wanted = Limit + 1;
    // A buffer read whole from its start lends its bytes (shared, not
    // copied): a document of megabytes handed over in memory is not copied
    // again to be read.
    if (auto *buffer = qobject_cast<QBuffer *>(&Stream); buffer && buffer->pos() == 0
        && buffer->isReadable() && !buffer->isTextModeEnabled() && !buffer->isTransactionStarted()
        && buffer->data().size() <= Limit) {
        const QByteArray whole = buffer->data();
        buffer->seek(whole.size());
        return whole;
    }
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

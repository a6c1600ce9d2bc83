// Reading the rest of a stream with a bound on its size.
#pragma once

#include <QByteArray>

class QIODevice;

// The rest of Stream, but no more than Limit + 1 bytes: a result longer than
// Limit tells the caller the stream holds more than it accepts. Memory grows
// with what is read, never with Limit (QIODevice::read(n) sets aside n bytes
// before it reads, which for a large limit costs more than the text itself).
QByteArray ReadAtMost(QIODevice &Stream, qint64 Limit);

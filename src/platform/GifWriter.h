// Writes a picture as a GIF file (Qt cannot write GIF): exact when the
// picture has at most 256 colours, else through giflib's colour quantiser.
// Transparency is dropped: the picture is taken as drawn over white.
#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// The GIF bytes of a picture; empty for an empty picture.
QByteArray EncodeGif(const QImage &Image);
// Writes the picture to a file; false with the reason in Error on failure.
bool SaveGif(const QImage &Image, const QString &FileName, QString *Error = nullptr);

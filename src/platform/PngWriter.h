// Writes a picture of the screen as PNG bytes, quickly. Qt's own writer
// lets libpng try every row filter on every row and keep the best, which
// for a window's picture (wide flat areas, a little text) took four times
// as long as the compression itself and made the file no smaller: these
// rows are written unfiltered.
#pragma once

#include <QByteArray>

class QImage;

// The PNG bytes of Image: 8-bit RGB, or RGBA when the picture has an alpha
// channel, exact either way. Quality is read as Qt reads it for PNG (0 to
// 100, higher is faster and larger; -1 the usual compression). Empty for an
// empty picture or when the picture cannot be written.
QByteArray EncodeScreenPng(const QImage &Image, int Quality = -1);

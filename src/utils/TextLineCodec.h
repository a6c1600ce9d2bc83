// Binary data as lines of text: the base64 lines in which figures carry their
// pictures (45 bytes to a line of 60 characters, each line padded with "="
// on its own) and the older uuencode line form that the same routines speak.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

enum class TTextLineMode { tlUUEncode = 0, tlBase64 = 1, tlBase64Alt = 2 };

// The 1-based position of the N-th character that differs from Pad, counted
// from the start (N > 0; N = 0 counts as 1) or from the end (N < 0); 0 when
// there are fewer such characters.
int NthNonPadCharPos(QChar Pad, const QString &Text, int N);

// One text line for the bytes (at most 255 output characters are made, so at
// most 189 bytes are taken; the figures pass 45 at most).
QString EncodeTextLine(TTextLineMode Mode, const QByteArray &Bytes);
// The bytes of one line. Uuencode: a first character outside blank.."M" and
// the backquote gives nothing. Base64: characters outside the alphabet are
// skipped and the first "=" ends the data.
QByteArray DecodeTextLine(TTextLineMode Mode, const QString &Line);

// The stream from its start as base64 lines of 45 bytes each.
void StreamToBase64Lines(QIODevice &Stream, QStringList &Lines);
QStringList BytesToBase64Lines(const QByteArray &Bytes);
// Every line decoded and appended to the stream / to the bytes.
void Base64LinesToStream(const QStringList &Lines, QIODevice &Stream);
QByteArray Base64LinesToBytes(const QStringList &Lines);

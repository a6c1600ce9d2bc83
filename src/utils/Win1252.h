// The program's 8-bit text encoding is Windows-1252: stored markup and several
// tables (currency signs, Symbol-font letters) are defined over its codes. Text
// is QString everywhere else; these two functions are the one boundary.
#pragma once

#include <QChar>

namespace win1252 {

// The Unicode character for an 8-bit code; undefined codes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same number, as Windows does.
QChar toUnicode(unsigned char code);

// The 8-bit code of a character, or -1 when Windows-1252 has no code for it.
int fromUnicode(QChar ch);

} // namespace win1252

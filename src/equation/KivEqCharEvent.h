// One typed character on its way into an equation row. On return Row is the
// row that holds the caret after the insertion (none when the character was
// not taken) and Pos the caret position in it.
#pragma once

class TKivEqRow;

class TKivEqCharEvent {
public:
    unsigned char Ch = 0; // Windows-1252 code
    TKivEqRow *Row = nullptr;
    int Pos = 0;
};

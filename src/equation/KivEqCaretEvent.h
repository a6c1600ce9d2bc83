// One caret key press travelling through the rows of an equation. The editor
// fills it at the caret row; handlers move Row and Pos to the new caret, and
// when Select is set Pos and Anchor delimit the selection.
#pragma once

#include <cstdint>

class TKivEqRow;

enum TKivEqCaretKind : std::uint8_t {
    ckDelete = 0,
    ckLeft = 1,
    ckRight = 2,
    ckUp = 3,
    ckDown = 4,
    ckHome = 5,
    ckEnd = 6,
    ckNextBox = 7, // Tab
    ckPreviousBox = 8, // Shift+Tab
};

class TKivEqCaretEvent {
public:
    TKivEqCaretKind Kind = ckDelete;
    TKivEqRow *Row = nullptr;
    int Pos = 0;
    int Anchor = 0;
    // On input: Shift is held (the selection grows). Handlers set it when they
    // select a whole structure or box.
    bool Select = false;
};

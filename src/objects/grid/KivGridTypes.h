// Value types shared by the grid control and its owners: cell coordinates and
// ranges (cell indices counted from 0, fixed lines included), the option set,
// the draw state handed to the drawing hook, the mouse operation under way, the
// per-line extent lists and the grid's one error kind.
#pragma once

#include "platform/GdiRect.h"
#include "utils/Error.h"

#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

struct TGridCoord {
    int X = 0; // column
    int Y = 0; // row
    bool operator==(const TGridCoord &) const = default;
};

// Left, Top, Right, Bottom: cell indices, inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect &) const = default;
};

enum TGridOption : std::uint16_t {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goColMoving = 1 << 9,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goAlwaysShowEditor = 1 << 13,
    goThumbTracking = 1 << 14,
};
using TGridOptions = std::uint16_t;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TGridState : std::uint8_t { gsNormal = 0, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

// How the cell editor of a cell looks: plain, with an ellipsis button, or with
// a drop-down pick list.
enum TEditStyle : std::uint8_t { esSimple = 0, esEllipsis = 1, esPickList = 2 };

// Requests from a scroll bar.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom };

// Directions of the auto-scroll while a range is dragged past the grid's edge.
enum TGridScrollDirection : unsigned { sdLeft = 1, sdRight = 2, sdUp = 4, sdDown = 8 };

// The one error the grid raises; its message is one of the texts below.
class TKivGridError : public TarnwellError { using TarnwellError::TarnwellError; };

namespace GridMessages {
inline const char *const IndexOutOfRange = "Grid index out of range";
inline const char *const FixedColTooBig = "Fixed column count must be less than column count";
inline const char *const FixedRowTooBig = "Fixed row count must be less than row count";
inline const char *const TooManyDeleted = "Too many rows or columns deleted";
inline const char *const TooLarge = "Grid too large for operation";
} // namespace GridMessages

[[noreturn]] void RaiseGridError(const char *message);

// Per-line widths or heights. Until a line deviates from the default there is
// no list at all and every line has the default; a list holds one value per
// line and at most MaxCount lines.
class TGridExtents {
public:
    static constexpr int MaxCount = 134217725;

    bool Exists() const { return FData.has_value(); }
    int Count() const { return FData ? int(FData->size()) : 0; }
    // The extent of a line; the default for a line without an entry.
    int Get(int index, int defaultExtent) const
    {
        return FData && index >= 0 && index < int(FData->size()) ? (*FData)[std::size_t(index)] : defaultExtent;
    }
    void Set(int index, int value);
    // Makes a list of `count` default entries (when there is none yet).
    void Create(int count, int defaultExtent);
    void Clear() { FData.reset(); }
    // Inserts (amount > 0) default entries at index, or removes (amount < 0)
    // the -amount entries before index. The count is checked before anything
    // is allocated.
    void Change(int index, int amount, int defaultExtent);
    // Resizes an existing list to `count` lines at its end.
    void Resize(int count, int defaultExtent);
    // Moves the entry `from` to `to`; the entries between shift by one.
    void Move(int from, int to);

private:
    std::optional<std::vector<int>> FData;
};

// The geometry of one axis, computed on demand from the counts and extents.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    const TGridExtents *Extents = nullptr;
    int DefaultExtent = 0;

    int GetExtent(int index) const { return Extents->Get(index, DefaultExtent); }
    // The smallest first line that still shows line `target` completely.
    int CalcMaxCell(int target) const;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

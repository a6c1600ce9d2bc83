// Where the frames of a layout go on the host panel, and how wide a window
// prints: the geometry of the seven layouts, in plain code. The layout
// manager drives it with its frame panels; the geometry asks them only for
// what it needs (their content height once placed), so it can be checked
// with fixed numbers.
#pragma once

#include <QRect>
#include <QStringList>
#include <array>
#include <vector>

enum TZynLayoutType : int { ltFull, ltTopBottom, ltLeftRight, ltSplitTop, ltSplitLeft, ltSplitRight, ltSplitBottom };

// "full", "topbottom", "leftright", "splittop", "splitleft", "splitright",
// "splitbottom", in the order of TZynLayoutType.
const QStringList &LayoutTypeNames();
// How many frames a layout type places.
int LayoutFrameCount(TZynLayoutType Type);
// The type that is laid out: a layout with fewer frames than its type places
// falls back to topbottom with 2 frames and to full with fewer.
TZynLayoutType EffectiveLayoutType(TZynLayoutType Type, int FrameCount);

// The frame panels as the arrangement sees them, by frame index. A frame
// without a panel takes no bounds and has no content.
class TZynFramePlacement {
public:
    virtual ~TZynFramePlacement() = default;
    virtual bool HasPanel(int Frame) const = 0;
    virtual QRect Bounds(int Frame) const = 0;
    virtual void SetBounds(int Frame, const QRect &Bounds) = 0;
    // The height of the text the panel shows at its current width.
    virtual int ContentHeight(int Frame) = 0;
    // The panel shows or hides its scroll bar for its new size.
    virtual void Update(int Frame) = 0;
};

struct TZynArrangement {
    TZynLayoutType Type = ltTopBottom;
    int FrameCount = 0;
    // The host panel's width, client width and client height.
    int Width = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    // Minimum heights of frames 0 to 2 (TZynFrame::MinHeight).
    std::array<int, 3> MinHeight{};
    // The fixed width of frame 2 in splitbottom; below 1 none.
    int Frame2Width = 0;
};

// Places the frames; returns the type laid out. Nothing is placed when frame
// 0 has no panel. No bound comes out negative: on a panel too small for the
// layout, frames shrink to nothing.
TZynLayoutType ArrangeFrames(const TZynArrangement &Arrangement, TZynFramePlacement &Frames);

// The bounds of the separator lines between the frames of the type laid out
// (none for full, one for topbottom and leftright, two for the others), from
// the frames' bounds; Thickness is the separator width + 1.
std::vector<QRect> SeparatorBounds(TZynLayoutType Type, const std::array<QRect, 3> &Frames, int Thickness);
// How many separator shapes a layout type has.
int SeparatorCount(TZynLayoutType Type);

// The width frame Frame prints at: the arrangement of a panel 790 pixels wide
// (770 full width, 380 half width); 0 when the layout has fewer frames than
// its type places or the frame is not one it places.
int FramePrintWidth(TZynLayoutType Type, int FrameCount, int Frame, int Frame2Width);

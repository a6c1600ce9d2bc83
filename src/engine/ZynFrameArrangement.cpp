#include "engine/ZynFrameArrangement.h"

#include <algorithm>

const QStringList &LayoutTypeNames()
{
    static const QStringList names{QStringLiteral("full"),      QStringLiteral("topbottom"),
                                   QStringLiteral("leftright"), QStringLiteral("splittop"),
                                   QStringLiteral("splitleft"), QStringLiteral("splitright"),
                                   QStringLiteral("splitbottom")};
    return names;
}

int LayoutFrameCount(TZynLayoutType Type)
{
    switch (Type) {
    case ltFull:
        return 1;
    case ltTopBottom:
    case ltLeftRight:
        return 2;
    default:
        return 3;
    }
}

TZynLayoutType EffectiveLayoutType(TZynLayoutType Type, int FrameCount)
{
    if (FrameCount >= LayoutFrameCount(Type))
        return Type;
    return FrameCount == 2 ? ltTopBottom : ltFull;
}

int SeparatorCount(TZynLayoutType Type)
{
    switch (Type) {
    case ltFull:
        return 0;
    case ltTopBottom:
    case ltLeftRight:
        return 1;
    default:
        return 2;
    }
}

namespace {

int atLeast0(int n)
{
    return std::max(0, n);
}

QRect bounds(int left, int top, int width, int height)
{
    return QRect(left, top, atLeast0(width), atLeast0(height));
}

// A frame's height becomes H, its other bounds staying.
void setHeight(TZynFramePlacement &frames, int frame, int h)
{
    QRect r = frames.Bounds(frame);
    r.setHeight(atLeast0(h));
    frames.SetBounds(frame, r);
}

} // namespace

TZynLayoutType ArrangeFrames(const TZynArrangement &A, TZynFramePlacement &F)
{
    const TZynLayoutType type = EffectiveLayoutType(A.Type, A.FrameCount);
    if (!F.HasPanel(0))
        return type;
    const int W = A.Width;
    const int CW = A.ClientWidth;
    const int CH = A.ClientHeight;
    const int hw = atLeast0((W - 30) / 2);
    const auto &m = A.MinHeight;
    auto place = [&F](int frame, const QRect &r) {
        if (F.HasPanel(frame))
            F.SetBounds(frame, r);
    };
    auto content = [&F](int frame) { return F.HasPanel(frame) ? F.ContentHeight(frame) : 0; };
    auto update = [&F](int frame) {
        if (F.HasPanel(frame))
            F.Update(frame);
    };
    auto height = [&F](int frame, int h) {
        if (F.HasPanel(frame))
            setHeight(F, frame, h);
    };

    switch (type) {
    case ltFull:
        place(0, bounds(10, 0, W - 20, CH));
        update(0);
        break;
    case ltTopBottom: {
        place(0, bounds(10, 0, W - 20, CH));
        const int h0 = atLeast0(std::min(content(0), CH - m[1] - 20));
        height(0, h0);
        update(0);
        place(1, bounds(10, h0 + 10, CW - 20, CH - h0 - 10));
        update(1);
        break;
    }
    case ltLeftRight: {
        place(0, bounds(10, 0, hw, CH));
        update(0);
        const QRect r0 = F.Bounds(0);
        place(1, bounds(r0.left() + r0.width() + 10, 0, hw, CH));
        update(1);
        break;
    }
    case ltSplitTop: {
        place(0, bounds(10, 0, hw, CH));
        update(0);
        place(1, bounds(hw + 20, 0, hw, CH));
        const int h0 = atLeast0(std::min(std::max(content(0), content(1)), CH - m[2] - 20));
        height(0, h0);
        update(0);
        height(1, h0);
        update(1);
        place(2, bounds(10, h0 + 10, CW - 20, CH - h0 - 10));
        update(2);
        break;
    }
    case ltSplitLeft: {
        place(0, bounds(10, 0, hw, CH));
        const int h0 = atLeast0(std::min(content(0), CH - 20 - m[2]));
        height(0, h0);
        update(0);
        place(2, bounds(10, h0 + 10, hw, CH - h0 - 10));
        update(2);
        place(1, bounds(hw + 20, 0, hw, CH));
        update(1);
        break;
    }
    case ltSplitRight: {
        place(0, bounds(10, 0, hw, CH));
        update(0);
        place(1, bounds(hw + 20, 0, hw, CH));
        const int h1 = atLeast0(std::min(content(1), CH - m[2] - 20));
        height(1, h1);
        update(1);
        place(2, bounds(hw + 20, h1 + 10, hw, CH - h1 - 10));
        update(2);
        break;
    }
    case ltSplitBottom: {
        place(0, bounds(10, 0, W - 20, CH));
        const int h0 = atLeast0(std::min(content(0), CH - std::max(m[1], m[2]) - 20));
        height(0, h0);
        update(0);
        // A fixed width wider than the panel takes all of it.
        const int e = atLeast0(W - 30);
        const int w2 = std::min(A.Frame2Width >= 1 ? A.Frame2Width : e / 2, e);
        const int w1 = e - w2;
        place(1, bounds(10, h0 + 10, w1, CH - h0 - 10));
        update(1);
        place(2, bounds(w1 + 20, h0 + 10, w2, CH - h0 - 10));
        update(2);
        break;
    }
    }
    return type;
}

std::vector<QRect> SeparatorBounds(TZynLayoutType Type, const std::array<QRect, 3> &F, int t)
{
    // A separator across the top of frame n, and one down the left of it.
    auto across = [&F, t](int n) { return bounds(F[n].left(), F[n].top() - 5, F[n].width(), t); };
    auto down = [&F, t](int n) { return bounds(F[n].left() - 5, F[n].top() + 5, t, F[n].height() - 10); };
    switch (Type) {
    case ltFull:
        return {};
    case ltTopBottom:
        return {across(1)};
    case ltLeftRight:
        return {down(1)};
    case ltSplitTop:
    case ltSplitLeft:
        return {down(1), across(2)};
    case ltSplitRight:
        return {bounds(F[0].left() + F[0].width() + 5, F[0].top() + 5, t, F[0].height() - 10),
                bounds(F[2].left() + 5, F[2].top() - 5, F[2].width() - 10, t)};
    case ltSplitBottom:
        return {bounds(F[0].left(), F[0].top() + F[0].height() + 5, F[0].width(), t),
                bounds(F[2].left() - 5, F[2].top(), t, F[2].height())};
    }
    return {};
}

int FramePrintWidth(TZynLayoutType Type, int FrameCount, int Frame, int Frame2Width)
{
    constexpr int full = 770;
    constexpr int half = 380;
    if (FrameCount < LayoutFrameCount(Type) || Frame < 0 || Frame >= LayoutFrameCount(Type))
        return 0;
    switch (Type) {
    case ltFull:
    case ltTopBottom:
        return full;
    case ltLeftRight:
    case ltSplitLeft:
    case ltSplitRight:
        return half;
    case ltSplitTop:
        return Frame == 2 ? full : half;
    case ltSplitBottom: {
        if (Frame == 0)
            return full;
        if (Frame2Width == 0)
            return half;
        // A fixed width wider than the page takes all of it.
        const int w2 = std::clamp(Frame2Width, 0, 760);
        return Frame == 2 ? w2 : 760 - w2;
    }
    }
    return 0;
}

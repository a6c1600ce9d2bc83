// The point cursor with which a student plots one point: a disc on the graph
// with two states, placing (it follows the pointer, small and grey, with
// guide lines) and placed (black; with the graph's keyboard focus a yellow
// ring and guide lines). In number-line mode it lives on the X axis: Y stays
// 0 and X may stand one step (10 pixels) beyond either end of the axis, which
// the number-line cursor reads as minus or plus infinity.
#pragma once

#include "graphframe/KivGraphBlob.h"

#include <functional>

class TZynXYPointCursor : public TKivGraphShapeBlob {
public:
    enum : std::uint8_t { csPlacing = 0, csPlaced = 1 };

    TZynXYPointCursor();
    ~TZynXYPointCursor() override;
    QString ClassName() const override { return QStringLiteral("TZynXYPointCursor"); }

    std::uint8_t State() const { return FState; }
    void SetState(std::uint8_t S);
    bool NumberLineMode() const { return FNumberLineMode; }
    void SetNumberLineMode(bool On);
    // Guide lines, size and mouse tracking from the state and the focus.
    void UpdateAppearance();

    // The removal hook: whoever keeps a reference to the cursor forgets it here.
    std::function<void(TZynXYPointCursor &)> OnFreed;

    void GetLimits(double &MinX, double &MaxX, double &MinY, double &MaxY) override;
    void SnapPoint(double &X, double &Y) override;
    void DoFocusGained() override;
    void DoFocusLost() override;
    void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre) override;

protected:
    void GraphAttached() override;

private:
    // The value length of 10 pixels on the X axis (0 off a graph).
    double beyondEnd() const;
    std::uint8_t FState = csPlacing;
    bool FNumberLineMode = false;
};

// One box shown with the font size changed by a number of points (negative
// shrinks; the size never drops below 1 point).
//
// Points are kept within -KivEqMaxSizePoints..KivEqMaxSizePoints: a markup
// text outside that range is refused like text that is no integer, so a
// stored equation can never ask for an absurd font or overflow the size.
#pragma once

#include "equation/KivEqComposite.h"

constexpr int KivEqMaxSizePoints = 200;

class TKivEqBigger : public TKivEqComposite {
public:
    // With an empty box and a change of 1 point.
    TKivEqBigger();

    int Points() const { return FPoints; }
    // Stores the value (clamped to the range above) and re-measures when it
    // changed.
    void SetPoints(int points);
    // A decimal integer, an optional sign included; raises ConvertError
    // "Invalid parameter for number of points in @SIZE." for any other text
    // and for a value outside the range.
    void SetPointsFromText(const QString &text);

    QString GetName() const override { return QStringLiteral("SIZE"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    // "@SIZE{" box ";" points "}", the points always written.
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqBigger"; }

private:
    int FPoints = 1;
};

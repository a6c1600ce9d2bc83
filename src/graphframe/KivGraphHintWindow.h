// The graph's hover hint: a small top-level tool-tip window with a light
// yellow background whose text is word-wrapped and centred, 2 pixels in from
// its top-left. Text is laid out through the graph's font metrics, so tests
// can measure it with the fixed fake font.
#pragma once

#include "platform/Font.h"

#include <QRect>
#include <QString>
#include <QWidget>

class FontMetrics;
struct TextBlock;

class TKivGraphHintWindow : public QWidget {
public:
    explicit TKivGraphHintWindow(FontMetrics &Metrics);
    void SetMetrics(FontMetrics &Metrics) { FMetrics = &Metrics; }

    // The screen's hint font.
    Font HintFont{QStringLiteral("Tahoma"), 8, 0, clInfoText};

    // The window rectangle (at the origin) for Hint laid out within MaxWidth.
    QRect CalcHintRect(int MaxWidth, const QString &Hint) const;
    // The widest of Hint's lines, unwrapped.
    int WidestLine(const QString &Hint) const;
    // Shows the window at Rect (screen coordinates) with Hint.
    void ActivateHint(const QRect &Rect, const QString &Hint);
    const QString &Caption() const { return FCaption; }
    // The lines the caption was broken into at the last activation.
    const QStringList &Lines() const { return FLines; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TextBlock layout(const QString &Text, int MaxWidth) const;

    FontMetrics *FMetrics;
    QString FCaption;
    QStringList FLines;
};

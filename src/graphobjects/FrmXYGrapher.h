// The enlarged graph window of an XY graph: the graph at full size with an OK
// button. When an XY cursor uses the graph, the window also holds a copy of
// the point cursor, a prompt line with the instruction, a live position
// readout and a Cancel button; OK hands the plotted point back. It runs
// modally through the prompt, so tests answer it there.
#pragma once

#include "graphobjects/FrmCursorGrapher.h"

class TKivEqLabel;
class TZynXYGraphControl;

class TFrmXYGrapher : public TFrmCursorGrapher {
public:
    explicit TFrmXYGrapher(QWidget *Owner = nullptr);
    ~TFrmXYGrapher() override;

    TZynXYGraphControl *GraphControl;
    QWidget *pnlStatus;
    TKivEqLabel *lblPos;
    // The readout's number mask; empty: "##0.##".
    QString NumberFormat;

    bool HasCursor() const { return FCursor != nullptr; }
    void SetHasCursor(bool B);
    void SetShowPosition(bool B);

    QString Kind() const override { return QStringLiteral("enlarged graph"); }
    // The instruction with a cursor, else the graph's title.
    QString Text() const override;

    void CursorMoved(double X, double Y);
    void GraphKeyDown(int &Key);

protected:
    // Only with a cursor.
    bool CanCancel() const override { return HasCursor(); }
    void showEvent(QShowEvent *Event) override;
};

// The enlarged number line: a framed dialog (drawn here in the frame colour)
// holding a larger copy of a number line with a point cursor of its own, a
// status line with the instruction and the point's value, and OK and Cancel.
// The point is placed by a click or the arrow keys; Enter places it, a
// second Enter closes with OK, and "." picks a placed point up again. It
// runs modally through the prompt, so tests answer it there.
#pragma once

#include "graphobjects/FrmCursorGrapher.h"

class TKivEqLabel;
class TKivNumberLine;

class TFrmNumberLineGrapher : public TFrmCursorGrapher {
public:
    explicit TFrmNumberLineGrapher(QWidget *Owner = nullptr);
    ~TFrmNumberLineGrapher() override;

    QWidget *pnlTop, *pnlBottom, *pnlLeft, *pnlRight, *pnlButtons, *pnlGraph, *pnlStatus;
    TKivEqLabel *eqlPos;
    TKivNumberLine *NumberLine;
    // The value's number mask; empty: "#".
    QString Format;

    QString Kind() const override { return QStringLiteral("enlarged number line"); }
    // The instruction shown.
    QString Text() const override;

    // Past an axis end the value reads as an infinity; the point stays.
    void CursorMoved(double X);
    void KeyDown(int &Key);
    // Widens the window so that its line is at least Width wide (the width
    // of the line in the page), within the screen.
    void FitLineWidth(int Width);
    // Places OK and Cancel side by side in the middle of the button panel.
    void PlaceButtons();

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
};

// The enlarged number line: a framed dialog (drawn here in the frame colour)
// holding a larger copy of a number line with a point cursor of its own, a
// status line with the instruction and the point's value, and OK and Cancel.
// The point is placed by a click or the arrow keys; Enter places it, a
// second Enter closes with OK, and "." picks a placed point up again. It
// runs modally through the prompt, so tests answer it there.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>
#include <QString>

class QLabel;
class TKivEqLabel;
class TKivNumberLine;
class TZynPictureButton;
class TZynXYPointCursor;

class TFrmNumberLineGrapher : public QDialog, public PromptWindow {
public:
    explicit TFrmNumberLineGrapher(QWidget *Owner = nullptr);
    ~TFrmNumberLineGrapher() override;

    QWidget *pnlTop, *pnlBottom, *pnlLeft, *pnlRight, *pnlButtons, *pnlGraph, *pnlStatus;
    QLabel *lblPrompt;
    TKivEqLabel *eqlPos;
    TZynPictureButton *btnOK, *btnCancel;
    TKivNumberLine *NumberLine;
    // The value's number mask; empty: "#".
    QString Format;

    TZynXYPointCursor *Cursor() const { return FCursor; }
    // The value readout as last set ("(2.5) ").
    QString Position() const { return FPosition; }

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("enlarged number line"); }
    // The instruction shown.
    QString Text() const override;
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

    void UpdatePrompt();
    // Past an axis end the value reads as an infinity; the point stays.
    void CursorMoved(double X);
    void KeyDown(int &Key);
    void BlobMouseDown();
    // Places OK and Cancel side by side in the middle of the button panel.
    void PlaceButtons();

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void finish(int Result);
    TZynXYPointCursor *FCursor = nullptr;
    QString FPosition;
    int FResult = 0;
};

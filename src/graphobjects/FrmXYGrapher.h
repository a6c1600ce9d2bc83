// The enlarged graph window of an XY graph: the graph at full size with an OK
// button. When an XY cursor uses the graph, the window also holds a copy of
// the point cursor, a prompt line with the instruction, a live position
// readout and a Cancel button; OK hands the plotted point back. It runs
// modally through the prompt, so tests answer it there.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>
#include <QString>

class QLabel;
class TKivEqLabel;
class TZynPictureButton;
class TZynXYGraphControl;
class TZynXYPointCursor;

class TFrmXYGrapher : public QDialog, public PromptWindow {
public:
    explicit TFrmXYGrapher(QWidget *Owner = nullptr);
    ~TFrmXYGrapher() override;

    TZynXYGraphControl *GraphControl;
    QWidget *pnlStatus;
    QLabel *lblPrompt;
    TKivEqLabel *lblPos;
    TZynPictureButton *btnOK, *btnCancel;
    // The readout's number mask; empty: "##0.##".
    QString NumberFormat;

    TZynXYPointCursor *Cursor() const { return FCursor; }
    bool HasCursor() const { return FCursor != nullptr; }
    void SetHasCursor(bool B);
    void SetShowPosition(bool B);
    // The readout's text, as last set.
    QString Position() const { return FPosition; }

    QWidget *Widget() override { return this; }
    QString Kind() const override { return QStringLiteral("enlarged graph"); }
    // The instruction with a cursor, else the graph's title.
    QString Text() const override;
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

    void UpdatePrompt();
    void CursorMoved(double X, double Y);
    void GraphKeyDown(int &Key);
    void BlobMouseDown();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void finish(int Result);
    TZynXYPointCursor *FCursor = nullptr;
    QString FPosition;
    int FResult = 0;
};

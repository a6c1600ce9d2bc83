// What the enlarged graph and the enlarged number line share: a point cursor
// on a graph of their own that the student places with a click or Enter, the
// instruction line, OK and Cancel, and the prompt-window protocol through
// which they run modally (tests answer them there).
#pragma once

#include "platform/Prompt.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class TKivEqLabel;
class TKivCustomGraph;
class TZynPictureButton;
class TZynXYPointCursor;

class TFrmCursorGrapher : public QDialog, public PromptWindow {
public:
    explicit TFrmCursorGrapher(QWidget *Owner);
    ~TFrmCursorGrapher() override;

    QLabel *lblPrompt = nullptr;
    TZynPictureButton *btnOK = nullptr, *btnCancel = nullptr;

    TZynXYPointCursor *Cursor() const { return FCursor; }
    // The position readout's text, as last set.
    QString Position() const { return FPosition; }

    QWidget *Widget() override { return this; }
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    QString Default() const override { return QStringLiteral("OK"); }
    bool IsOpen() const override { return FResult == 0; }
    int Result() const override { return FResult; }

    // The cursor's instruction in the prompt line (kept when it has none).
    void UpdatePrompt();
    // A click places a point being placed, and moves a placed point that
    // holds the focus to where the graph was pressed (At, in pixels).
    void BlobMouseDown(TKivCustomGraph &Graph, Qt::MouseButton Button, QPoint At);

protected:
    // Whether Cancel is offered.
    virtual bool CanCancel() const { return true; }
    // OK and Cancel in Parent, each triggering its action.
    void CreateButtons(QWidget *Parent);
    // A new cursor on Graph, shown, that follows the pointer while it is
    // being placed (along the line only with AlongX) and is placed by a
    // click; its focus changes update the prompt.
    TZynXYPointCursor *AttachCursor(TKivCustomGraph &Graph, bool AlongX);
    // Nothing the graph and the cursor do after this may call back into the
    // window: for the destructor, before they go.
    void DetachCursor(TKivCustomGraph &Graph);
    // Enter places a point being placed and, once placed, closes with OK;
    // true (and Key cleared) when Key was Enter.
    bool EnterKey(int &Key);
    void finish(int Result);
    void keyPressEvent(QKeyEvent *Event) override;
    // Shows Text in the position readout Label and keeps it as Position()
    // (a text the label cannot show leaves the label as it was).
    void ShowPosition(TKivEqLabel &Label, const QString &Text);

    TZynXYPointCursor *FCursor = nullptr;
    QString FPosition;
    int FResult = 0;
};

// The base of the engine's feedback windows (the popup message window, the
// hint confirmation, the "correct" popup): a dialog that a prompt can show
// modally or not and, without a person, read and answer through its buttons.
// A window closes with a result and then frees itself.
#pragma once

#include "platform/Prompt.h"

#include <QDialog>
#include <QList>
#include <functional>

class RichDocument;
class TZynPictureButton;

// Where a window centred over its owner goes: halves rounded toward zero; a
// top above the work area moves down to it, and a window reaching below the
// work area is shortened to end there.
QRect CentredBounds(const QRect &Owner, const QSize &Size, const QRect &WorkArea);
// A row of buttons centred in a band: 10 pixels apart, the row starting at
// (band width - total) / 2 and every button at (band height - RowHeight) / 2.
QList<QRect> ButtonRow(int BandWidth, int BandHeight, const QList<QSize> &Buttons, int RowHeight);
// The text of a document as plain text: paragraphs and line breaks as "\n".
QString DocumentPlainText(const RichDocument &Document);

class TZynPopupForm : public QDialog, public PromptWindow {
    Q_OBJECT

public:
    explicit TZynPopupForm(QWidget *Owner);
    ~TZynPopupForm() override;

    QWidget *Widget() override { return this; }
    QStringList Actions() const override;
    bool Trigger(const QString &Action) override;
    bool IsOpen() const override { return !FFinished; }
    int Result() const override { return FResult; }

    // Closes the window with a result (the window frees itself afterwards).
    void Finish(int Result);
    // Called once when the window has closed.
    std::function<void(TZynPopupForm *)> OnClosed;

    // Centres the window over Owner on the screen; nothing without one.
    void CentreOver(QWidget *Owner);

    bool TakesKeys() const override { return FTakesKeys; }
    // A window the user opened takes the keys when shown without waiting.
    void SetTakesKeys(bool Value) { FTakesKeys = Value; }

protected:
    // The light yellow bands above and below the text of the feedback
    // windows (colour 14286847, as the player has always drawn them).
    static QWidget *MakeBand(QWidget *Parent);
    // Buttons in the order Actions lists them.
    void AddButton(TZynPictureButton *Button);
    TZynPictureButton *FindButton(const QString &Action) const;
    static bool CanPress(const TZynPictureButton *Button);

    void closeEvent(QCloseEvent *Event) override;
    // Enter presses the button that holds the keys, else Default(); Escape
    // closes.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    QList<TZynPictureButton *> FButtons;
    bool FFinished = false;
    bool FTakesKeys = false;
    int FResult = 0;
};

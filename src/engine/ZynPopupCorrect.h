// The "correct" popup: a small shaped window with one of five pictures that
// say the answer was right, shown when every answer of a step is right and
// nothing else has a word to say about it. OK or Enter closes it.
#pragma once

#include "engine/ZynPopupForm.h"

class Prompt;
class QLabel;
class TRandomSource;
class TZynPictureButton;

class TfrmPopupCorrect : public TZynPopupForm {
    Q_OBJECT

public:
    // Random chooses which of the message pictures shows (the program's
    // generator when null).
    explicit TfrmPopupCorrect(QWidget *Owner, TRandomSource *Random = nullptr);
    ~TfrmPopupCorrect() override;

    QLabel *imgMessage = nullptr;
    TZynPictureButton *btnOK = nullptr;
    // The message picture shown (0 to 4).
    int MessageIndex() const { return FMessageIndex; }

    QString Kind() const override;
    QString Text() const override;
    QString Default() const override;

private:
    int FMessageIndex = 0;
};

// Shows the popup centred over Control (not centred without one), modally
// through the prompt, and frees it. Without a prompt nothing is shown.
void ShowCorrectPopup(Prompt *Prompt, QWidget *Control, TRandomSource *Random = nullptr);

// The hint confirmation: a modal tool window with a rich text and OK and
// Cancel, shown before a socratic hint or a restart costs points. OK answers
// 1, Cancel (and closing) 2.
#pragma once

#include "engine/ZynPopupForm.h"

class TZynFramePanel;
class TZynPictureButton;
class TZynProblem;

class TfrmHintConfirmation : public TZynPopupForm {
    Q_OBJECT

public:
    // Body: the inside of a "document" element. A width of 0 characters or
    // less means 70.
    TfrmHintConfirmation(QWidget *Owner, TZynProblem *Problem, const QString &Body, int WidthChars);
    ~TfrmHintConfirmation() override;

    QWidget *pnlTop = nullptr;
    QWidget *pnlBottom = nullptr;
    TZynPictureButton *btnOK = nullptr;
    TZynPictureButton *btnCancel = nullptr;
    TZynFramePanel *FramePanel = nullptr;

    int WidthChars() const { return FWidthChars; }
    int CharWidth() const { return FCharWidth; }
    int LineHeight() const { return FLineHeight; }

    void LayoutButtons();

    QString Kind() const override;
    QString Text() const override;
    QString Default() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void PlaceParts();

    TZynProblem *FProblem;
    int FWidthChars = 70;
    int FCharWidth = 10;
    int FLineHeight = 10;
    int FContentAccounted = 0;
};

// The bodies the player asks about before charging points: "Are you sure you
// want to choose the following hint? " with the hint in bold, centred, and
// what it costs (nothing about points for a cost of 0); and the restart with
// new numbers. Texts are escaped for the rich-text XML.
QString HintConfirmationBody(const QString &HintText, int Cost);
QString RestartConfirmationBody();
// One "text" element with the text escaped (line breaks start new lines) and
// optional styles by name.
QString RichTextLine(const QString &Text, const QString &TextStyle = {}, const QString &ParaStyle = {});

// The popup message window: a tool window above the problem panel that shows
// a message's steps page by page (Continue, Done), or one rich text, under a
// header picture; for a wrong answer in a guided solution its need-help
// button opens the current step's detour. Pages accumulate in one frame
// panel, each below the previous one. Sizes are in characters of the
// problem's text style 0.
#pragma once

#include "engine/ZynPopupForm.h"

#include <memory>

class QLabel;
class TZynFramePanel;
class TZynMessage;
class TZynPictureButton;
class TZynProblem;

// How a popup looks: a correct-answer or a wrong-answer header (or an
// information one), no header at all, no Need Help button.
enum class TPopupMsgFlag { Correct = 1, Info = 2, NoHeader = 4, NoNeedHelp = 8 };
Q_DECLARE_FLAGS(TPopupMsgFlags, TPopupMsgFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPopupMsgFlags)

class TfrmPopupMsg : public TZynPopupForm {
    Q_OBJECT

public:
    // The modal result of the need-help button.
    static constexpr int NeedHelpResult = 123;

    // A popup for a message (the window keeps its own copy of it).
    static TfrmPopupMsg *CreateForMessage(QWidget *Owner, const TZynMessage &Message, TPopupMsgFlags Flags);
    // A popup for one rich text: the inside of a "document" element, shown
    // wrapped in "<rvxml><document>" and "</document></rvxml>". A width of 0
    // characters or less means 70.
    static TfrmPopupMsg *CreateForText(QWidget *Owner, TZynProblem *Problem, const QString &Body, bool Correct,
                                       int WidthChars);
    ~TfrmPopupMsg() override;

    void SetInfoFlag(bool Info);

    // Components.
    QWidget *pnlTop = nullptr;
    QWidget *pnlBottom = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    TZynPictureButton *btnContinue = nullptr;
    TZynPictureButton *btnDone = nullptr;
    TZynPictureButton *btnNeedHelp = nullptr;
    TZynFramePanel *FramePanel = nullptr;

    // The rich text of a popup of one text (empty for a message).
    const QString &Body() const { return FBody; }
    // The width in characters.
    int WidthChars() const { return FWidthChars; }
    // The window's copy of its message; null for a popup of one text.
    const TZynMessage *Message() const { return FMessage.get(); }
    // The page shown last (-1 before the first).
    int PageIndex() const { return FPageIndex; }
    // The step whose detour need-help opens.
    const QString &NeedHelpStep() const { return FNeedHelpStep; }
    // The width of "x" and the line height used for sizes.
    int CharWidth() const { return FCharWidth; }
    int LineHeight() const { return FLineHeight; }
    // The message's pages: its step names; one page without a message.
    int PageCount() const;

    void ShowNextPage();
    void btnContinueClick();
    void btnDoneClick();
    void btnNeedHelpClick();
    // Lays the bands and buttons out again.
    void LayoutButtons();

    QString Kind() const override;
    QString Text() const override;
    QString Default() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    TfrmPopupMsg(QWidget *Owner, TZynProblem *Problem);
    void Setup(TPopupMsgFlags Flags, int WidthChars);
    void UpdateHeader();
    void UpdateSize();
    void PlaceParts();

    TZynProblem *FProblem = nullptr;
    std::unique_ptr<TZynMessage> FMessage;
    QString FBody;
    int FPageIndex = -1;
    int FCharWidth = 10;
    int FLineHeight = 10;
    int FContentAccounted = 0;
    int FWidthChars = 70;
    bool FCorrect = false;
    bool FInfo = false;
    bool FNoHeader = false;
    bool FNoNeedHelp = false;
    QString FNeedHelpStep;
};

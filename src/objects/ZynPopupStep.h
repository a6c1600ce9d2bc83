// The popup step: a problem object that sits in the rich text of a step as a
// small icon button or a hyperlink-like label. A click opens its message (the
// steps it names) in a small window, or, for a web link, hands its url to the
// host; a rollover popup step shows its message in a borderless window while
// the mouse rests on it. It never takes part in checking. In TestMode a popup
// step marked invisibletest is inactive: an icon shrinks to nothing, a label
// shows plain text that does nothing.
#pragma once

#include "engine/ZynNamedObject.h"
#include "platform/RichWidgetControl.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

class QTimer;
class TZynMessage;
class TZynPictureButton;
class TZynPopupForm;
class TfrmStepsRollover;

class TZynPopupStep : public TZynNamedObject {
public:
    // A new popup step as the object manager makes one by kind: inactive in
    // TestMode and without an icon of its own. A file's element that leaves
    // the attributes out reads as false and icon 0.
    explicit TZynPopupStep(TZynObjectHolder *Owner);
    ~TZynPopupStep() override;

    bool IsHyperlink = false;
    bool IsWeblink = false;
    // The label text (may hold ~ references); also the title of a web link.
    QString HyperlinkText;
    QString Url;
    bool InvisibleTest = true;
    bool Rollover = false;
    // Read and written; nothing depends on it.
    bool OverrideTooltip = false;
    // May hold ~ references.
    QString TooltipText;
    int IconIndex = -1;
    // Read and written; printing decides by it.
    bool NoPrint = false;

    // The message whose steps the popup shows, made on first use.
    TZynMessage *GetMessage();
    // Active unless invisibletest is set and the problem is in TestMode, or
    // the load left its message nothing to show (it names no step, or every
    // step it names is missing) and it is no web link: the player puts no words of its own
    // into an author's help, so such a popup step is not placed.
    bool IsActive() const;
    // The url to open: as written when it names a scheme ("https://x",
    // "HTTP://x"), else with "http://" in front.
    QString GetUrl() const;
    // The expanded tooltip text, or, without one, the first resource-link
    // category ("More Info").
    QString GetPopupStepTooltip();
    // The expanded text of the label.
    QString GetLabelText();

    void SetProblem(TZynProblem *Problem) override;
    void LoadFromXML(const XmlNode &Element) override;
    // The steps its message shows: one that is missing is told and taken
    // out of the message.
    void ListAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    QWidget *GetHelpKeysControl(TZynControlInfo &Info) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    // A web link with a url puts "url.<name>" (and, with a label text,
    // "url.<name>.title") into the problem's meta data.
    void UpdateMeta() override;
    void ClosePopups(TZynControlInfo &Info) override;

private:
    // Text with its ~ references expanded (as written without a problem).
    QString Expand(const QString &Text);
    // The load took every step of the message out: none of them is there.
    bool FNothingToShow = false;

    std::unique_ptr<TZynMessage> FMessage;
};

// The label of a hyperlink popup step: its own font, blue and underlined
// while the popup step is active.
class TZynVarLabel : public QLabel {
    Q_OBJECT

public:
    explicit TZynVarLabel(QWidget *Parent = nullptr);
    void SetLinkLook(bool Active);
    bool LinkLook() const { return FActive; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    bool FActive = false;
};

// The icon button of a popup step: one picture of the popup icons.
class TZynPopupStepButton;

// The control placed in the rich text: a white panel holding the button or
// the label, the click popup and the rollover window it opened.
class TZynPopupStepPanel : public QWidget, public RichEmbeddedWidget {
    Q_OBJECT

public:
    TZynPopupStepPanel(TZynPopupStep *PopupStep, QWidget *Parent);
    ~TZynPopupStepPanel() override;

    TZynPopupStep *PopupStep() const { return FPopupStep; }
    // The button or the label (one of them is null).
    TZynPictureButton *Button() const;
    TZynVarLabel *Label() const { return FLabel; }
    // The picture the button shows (0 to 4); -1 without a button.
    int Picture() const;
    TZynPopupForm *ClickPopup() const;
    TfrmStepsRollover *RolloverWindow() const;
    QTimer *RolloverTimer() const { return FTimer; }

    // Makes the button or the label the popup step asks for now.
    void BuildFace();
    // Brings label text, picture, tooltip, cursor and size up to date.
    void Refresh();
    // The message in a click popup, or, for a rollover popup step, in the
    // rollover window under the control; a message with no step opens
    // nothing. Asked for by the keys (Window), a rollover popup step's
    // message shows in the click popup: there is no pointer to rest on it.
    void ShowPopup(bool Window = false);
    // Where the keys come to the popup step (Ctrl+Tab stops there): the
    // button or the label while the popup step is active, else none.
    QWidget *KeysFace() const;
    // Closes the click popup and the rollover window; the timer goes.
    void ClosePopups();
    // What the mouse does to the button or the label.
    void Click();
    void MouseEnter();
    void MouseLeave();
    // One tick of the rollover timer: the window closes once the mouse is
    // over neither the panel nor one of its children.
    void RolloverTick();

    // The descent of the label's font, or 7 for a button.
    std::optional<int> baselineDescent() const override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TZynPopupStep *FPopupStep;
    TZynPopupStepButton *FButton = nullptr;
    TZynVarLabel *FLabel = nullptr;
    QPointer<TZynPopupForm> FClickPopup;
    QPointer<TfrmStepsRollover> FRollover;
    QTimer *FTimer = nullptr;
};

// Where the rollover window goes for a control at Control (screen
// coordinates): 20 pixels below it, or ending at its top when it would reach
// below the screen and fits above; its left edge at the control's.
QPoint RolloverPosition(const QRect &Control, const QSize &Window, int ScreenHeight);

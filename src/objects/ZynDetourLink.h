// The detour link: a picture button in the rich text of a step of a guided
// solution. A click asks the problem to open the detour of the step that
// holds the link; the host answers later, once the click is over. The link
// carries nothing of its own beyond what every named object has. It is gone
// from the text once the step's last try is over, and never printed.
#pragma once

#include "engine/ZynNamedObject.h"
#include "engine/ZynPictureButton.h"

class TZynDetourLink : public TZynNamedObject {
public:
    explicit TZynDetourLink(TZynObjectHolder *Owner);

    // Hidden with the graded answers when they are final.
    bool LocksWithAnswers() const override { return true; }

    // UpdateControl, then the item sits in the middle of its line, 4 pixels lower.
    void SetupItem(QWidget *View, RichControlItem &Item) override;
    // Enabled; hidden and 0 by 0 while the problem prints.
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // Hidden and 0 by 0 after the step's last try.
    void Finish(TZynControlInfo &Info) override;

    // The click of a detour-link button: the detour of the step whose text
    // holds it is asked for. A button without a record (or whose record has
    // lost its step) does nothing.
    void Click(QWidget *Sender);
};

// The detour link's button: "Click here to get more detailed help on
// answering this." as its tooltip.
class TZynDetourLinkControl : public TZynPictureButton {
    Q_OBJECT

public:
    explicit TZynDetourLinkControl(QWidget *Parent = nullptr);

    // Hidden and 0 by 0 for good: a view that places the button later does
    // not show it again.
    void SetGone();
    bool Gone() const { return FGone; }
    void setVisible(bool Visible) override;

private:
    bool FGone = false;
};

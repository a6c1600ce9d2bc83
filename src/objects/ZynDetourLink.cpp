/*
 * Builds the picture button that a detour link puts in the text and turns a click on it into a
 * request to the problem. The link stores no pointer to its button: its methods are handed the
 * widget, and a click finds its step through the object manager's record of that widget. Printing
 * and the end of the step's last try both take the button away through one helper, which sets a
 * flag in the button that keeps it hidden from then on.
 */
#include "objects/ZynDetourLink.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResources.h"
#include "engine/ZynStep.h"
#include "platform/RichControlItem.h"

#include <QPointer>

TZynDetourLinkControl::TZynDetourLinkControl(QWidget *Parent)
    : TZynPictureButton(QString(), [](TZynButtonFace Face) { return ZynResources().DetourLinkFace(Face); }, Parent)
{
    resize(TZynResources::DetourLinkSize());
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click here to get more detailed help on answering this."));
}

void TZynDetourLinkControl::SetGone()
{
    FGone = true;
    hide();
    resize(0, 0);
}

void TZynDetourLinkControl::setVisible(bool Visible)
{
    // Once FGone is set, a request to show is passed on as a request to hide.
    TZynPictureButton::setVisible(Visible && !FGone);
}

namespace {

// The button leaves the text: hidden and 0 by 0.
void removeButton(QWidget *Control)
{
    if (auto *button = qobject_cast<TZynDetourLinkControl *>(Control)) {
        button->SetGone();
    } else if (Control) {
        Control->hide();
        Control->resize(0, 0);
    }
}

} // namespace

TZynDetourLink::TZynDetourLink(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("detourlink");
}

void TZynDetourLink::SetupItem(QWidget *View, RichControlItem &Item)
{
    int shift = 0;
    // The shift is discarded, since the item gets the fixed offset set below.
    UpdateControl(View, Item.Control ? Item.Control->widget() : nullptr, shift);
    Item.VAlign = RichVAlign::Middle;
    Item.VShift = 4;
    Item.VShiftAbs = true;
}

void TZynDetourLink::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    if (!Control)
        return;
    Control->setEnabled(true);
    if (Problem() && Problem()->Printing)
        removeButton(Control);
}

QWidget *TZynDetourLink::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    auto *button = new TZynDetourLinkControl(View);
    QPointer<TZynDetourLinkControl> sender = button;
    // The button is also the context object, so the connection ends with it. The lambda holds a
    // bare this, so the link must outlive the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [this, sender] { Click(sender.data()); });
    return button;
}

void TZynDetourLink::Finish(TZynControlInfo &Info)
{
    TZynNamedObject::Finish(Info);
    removeButton(Info.Control.data());
}

void TZynDetourLink::Click(QWidget *Sender)
{
    if (!qobject_cast<TZynDetourLinkControl *>(Sender))
        return;
    TZynObjectManager *manager = GetObjectManager();
    const TZynControlInfo *info = manager ? manager->FindControlInfo(Sender) : nullptr;
    if (!info || !info->Step)
        return;
    Problem()->DoDetour(info->Step->Name());
}

#include "engine/ZynPopupForm.h"

#include "engine/ZynPictureButton.h"
#include "equation/KivEqLabel.h"
#include "platform/PanelWidget.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichWidgetControl.h"
#include "platform/ScreenPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>

QRect CentredBounds(const QRect &Owner, const QSize &Size, const QRect &WorkArea)
{
    const int left = Owner.left() + (Owner.width() - Size.width()) / 2;
    int top = Owner.top() + (Owner.height() - Size.height()) / 2;
    int height = Size.height();
    if (!WorkArea.isNull()) {
        if (top < WorkArea.top())
            top = WorkArea.top();
        const int bottom = WorkArea.top() + WorkArea.height();
        if (top + height > bottom)
            height = std::max(0, bottom - top);
    }
    return QRect(left, top, Size.width(), height);
}

QList<QRect> ButtonRow(int BandWidth, int BandHeight, const QList<QSize> &Buttons, int RowHeight)
{
    int total = 0;
    for (const QSize &size : Buttons)
        total += size.width();
    if (!Buttons.isEmpty())
        total += 10 * int(Buttons.size() - 1);
    int left = (BandWidth - total) / 2;
    const int top = (BandHeight - RowHeight) / 2;
    QList<QRect> places;
    for (const QSize &size : Buttons) {
        places.append(QRect(QPoint(left, top), size));
        left += size.width() + 10;
    }
    return places;
}

QString DocumentPlainText(const RichDocument &Document)
{
    QString text;
    for (int i = 0; i < Document.count(); ++i) {
        const RichItem *item = Document.item(i);
        if (i > 0 && (!item->SameAsPrev || item->BR))
            text += QLatin1Char('\n');
        // A control shows a value (a variable's, a formula's, a cursor's box)
        // as the reader sees it: that is the text, not the name of the
        // object that made it nor the markup it was drawn from.
        const auto *control = dynamic_cast<const RichControlItem *>(item);
        QWidget *widget = control && control->Control ? control->Control->widget() : nullptr;
        const auto *embedded = dynamic_cast<const RichEmbeddedWidget *>(widget);
        const auto *label = dynamic_cast<const TKivEqLabel *>(widget);
        if (const std::optional<QString> shown = embedded ? embedded->shownText() : std::nullopt)
            text += *shown;
        else if (label)
            text += label->GetText();
        else if (widget && !widget->accessibleName().isEmpty())
            text += widget->accessibleName(); // a picture (a drawing) says what it shows
        else
            text += item->Text;
    }
    return text;
}

TZynPopupForm::TZynPopupForm(QWidget *Owner) : QDialog(Owner, Qt::Tool)
{
    FillBackground(*this, Qt::white);
}

TZynPopupForm::~TZynPopupForm() = default;

void TZynPopupForm::AddButton(TZynPictureButton *Button)
{
    // Tab moves the keys from button to button, Enter or Space presses the
    // one that holds them: a box's every button is in the keys' reach.
    Button->setFocusPolicy(Qt::TabFocus);
    FButtons.append(Button);
}

bool TZynPopupForm::CanPress(const TZynPictureButton *Button)
{
    return Button && !Button->isHidden() && Button->isEnabled();
}

TZynPictureButton *TZynPopupForm::FindButton(const QString &Action) const
{
    for (TZynPictureButton *button : FButtons)
        if (button->text().compare(Action, Qt::CaseInsensitive) == 0)
            return button;
    return nullptr;
}

QStringList TZynPopupForm::Actions() const
{
    QStringList actions;
    if (FFinished)
        return actions;
    for (const TZynPictureButton *button : FButtons)
        if (CanPress(button))
            actions.append(button->text());
    return actions;
}

bool TZynPopupForm::Trigger(const QString &Action)
{
    TZynPictureButton *button = FindButton(Action);
    if (FFinished || !CanPress(button))
        return false;
    button->click();
    return true;
}

void TZynPopupForm::Finish(int Result)
{
    if (FFinished)
        return;
    FFinished = true;
    FResult = Result;
    // A window that had the keys gives them back to the window it stands
    // over, whatever the window system would pick.
    const bool hadKeys = isActiveWindow();
    done(Result);
    if (QWidget *owner = hadKeys && parentWidget() ? parentWidget()->window() : nullptr)
        owner->activateWindow();
    if (OnClosed)
        OnClosed(this);
    deleteLater();
}

void TZynPopupForm::CentreOver(QWidget *Owner)
{
    if (!Owner)
        return;
    const QRect owner(Owner->mapToGlobal(QPoint(0, 0)), Owner->size());
    const QRect bounds = CentredBounds(owner, size(), AvailableScreenArea(*Owner));
    // A window of a fixed size is cut to the work area by a new fixed size.
    if (minimumSize() == maximumSize())
        setFixedSize(bounds.size());
    setGeometry(bounds);
}

void TZynPopupForm::closeEvent(QCloseEvent *Event)
{
    Finish(int(PromptAnswer::Cancel));
    Event->accept();
}

void TZynPopupForm::keyPressEvent(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto *focused = qobject_cast<TZynPictureButton *>(focusWidget());
        Trigger(focused && FButtons.contains(focused) && CanPress(focused) ? focused->text() : Default());
        Event->accept();
        return;
    }
    case Qt::Key_Escape:
        Finish(int(PromptAnswer::Cancel));
        Event->accept();
        return;
    default:
        QDialog::keyPressEvent(Event);
    }
}

QWidget *TZynPopupForm::MakeBand(QWidget *Parent)
{
    return NewPanel(Parent, QColor(255, 255, 217));
}

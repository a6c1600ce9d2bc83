/*
 * Draws a button from a picture chosen by its state and, if asked, a caption beside it. Mouse,
 * check and enabled state feed CurrentFace, and each paint asks the face source for that picture,
 * so a state change needs only a repaint. Grouped buttons are kept exclusive by hand: a click and
 * SetDown both check the button first and then release its siblings of the same index.
 */
#include "engine/ZynPictureButton.h"
#include "platform/KivImageButton.h"

#include <QPainter>

TZynPictureButton::TZynPictureButton(const QString &Caption, FaceSource Faces, QWidget *Parent)
    : QAbstractButton(Parent), FFaces(std::move(Faces))
{
    setText(Caption);
    // Naming a widget tells the accessibility layer, which costs a lookup of
    // the widget's interface: an empty caption names nothing.
    if (!Caption.isEmpty())
        setAccessibleName(Caption);
    setCursor(Qt::PointingHandCursor);
    // Clicks and Tab leave the keyboard focus where it is; a popup form's AddButton later allows
    // Tab for its buttons.
    setFocusPolicy(Qt::NoFocus);
    // sizeHint calls the face source at once, so the source must already work during construction.
    resize(sizeHint());
}

TZynPictureButton::FaceSource TZynPictureButton::ImageFaces(int Item, const QString &Caption, QSize Size)
{
    return [Item, Caption, Size](TZynButtonFace Face) { return ZynResources().ButtonFace(Item, Face, Caption, Size); };
}

void TZynPictureButton::SetFaces(FaceSource Faces)
{
    FFaces = std::move(Faces);
    update();
}

TZynButtonFace TZynPictureButton::CurrentFace() const
{
    const bool down = isDown() || isChecked();
    // Disabled outranks down and down outranks hot: a checked button under the mouse still shows
    // Down.
    if (!isEnabled())
        return down ? TZynButtonFace::DisabledDown : TZynButtonFace::Disabled;
    if (down)
        return TZynButtonFace::Down;
    return FHot ? TZynButtonFace::Hot : TZynButtonFace::Up;
}

QSize TZynPictureButton::sizeHint() const
{
    const QPixmap face = FFaces ? FFaces(TZynButtonFace::Up) : QPixmap();
    // Device pixels become logical ones: a 150 by 50 picture at ratio 2 gives 75 by 25.
    const QSize size = face.isNull() ? QSize(75, 25) : face.size() / face.devicePixelRatio();
    if (FCaptionOffset < 0 || text().isEmpty())
        return size;
    const QFontMetrics metrics(font());
    // With offset 20 and a caption 60 wide, the width is at least 20 + 60 + 2 = 82, even if the
    // face is narrower.
    return QSize(std::max(size.width(), FCaptionOffset + metrics.horizontalAdvance(text()) + 2),
                 std::max(size.height(), metrics.height()));
}

void TZynPictureButton::SetGroupIndex(int Index)
{
    FGroupIndex = std::max(0, Index);
    setCheckable(FGroupIndex > 0);
}

void TZynPictureButton::SetDown(bool Down)
{
    if (!isCheckable())
        return;
    setChecked(Down);
    if (Down)
        ReleaseGroup();
    update();
}

void TZynPictureButton::ReleaseGroup()
{
    if (FGroupIndex <= 0 || !parentWidget())
        return;
    // Only direct children of the same parent are searched, so equal indexes under different
    // parents are separate groups.
    for (auto *other : parentWidget()->findChildren<TZynPictureButton *>(Qt::FindDirectChildrenOnly))
        if (other != this && other->FGroupIndex == FGroupIndex && other->isChecked()) {
            other->setChecked(false);
            other->update();
        }
}

void TZynPictureButton::nextCheckState()
{
    // A pressed button of a group that must keep one down stays down.
    if (isChecked() && !FAllowAllUp)
        return;
    // On a button that is not checkable setChecked changes nothing, so a plain push button stays
    // unchecked here.
    setChecked(!isChecked());
    if (isChecked())
        ReleaseGroup();
}

void TZynPictureButton::SetCaptionOffset(int Offset)
{
    FCaptionOffset = Offset;
    // sizeHint depends on the offset; this tells a layout, while a button placed by hand keeps its
    // size.
    updateGeometry();
    update();
}

void TZynPictureButton::SetCaptionColor(const QColor &Color)
{
    FCaptionColor = Color;
    update();
}

void TZynPictureButton::SetGreyedWhenDisabled(bool Greyed)
{
    FGreyed = Greyed;
    update();
}

QColor TZynPictureButton::ShownCaptionColor() const
{
    if (!isEnabled() && FGreyed)
        return palette().color(QPalette::Disabled, QPalette::WindowText);
    return FCaptionColor;
}

void TZynPictureButton::SetKeyMark(bool Mark)
{
    if (Mark == FKeyMark)
        return;
    FKeyMark = Mark;
    update();
}

void TZynPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FFaces)
        painter.drawPixmap(0, 0, FFaces(CurrentFace()));
    if (FCaptionOffset >= 0 && !text().isEmpty()) {
        painter.setFont(font());
        const QColor color = ShownCaptionColor();
        // The greyed look: the caption embossed, as disabled captions are.
        if (!isEnabled() && FGreyed) {
            // The light copy goes first, one pixel right and down, so the grey text drawn next
            // covers all but its edge.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(QRect(FCaptionOffset + 1, 1, width(), height()), Qt::AlignLeft | Qt::AlignTop, text());
        }
        painter.setPen(color);
        painter.drawText(QRect(FCaptionOffset, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, text());
    }
    if (FKeyMark || hasFocus())
        DrawKeyMark(painter, rect().adjusted(0, 0, -1, -1), palette().color(QPalette::WindowText));
    // On a dark face the frame at the edge is lost: a light one inside it.
    if (hasFocus())
        DrawKeyMark(painter, rect().adjusted(2, 2, -3, -3), Qt::white);
}

void TZynPictureButton::enterEvent(QEnterEvent *Event)
{
    FHot = true;
    update();
    QAbstractButton::enterEvent(Event);
}

void TZynPictureButton::leaveEvent(QEvent *Event)
{
    FHot = false;
    update();
    QAbstractButton::leaveEvent(Event);
}

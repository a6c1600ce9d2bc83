#include "engine/ZynPictureButton.h"

#include <QPainter>

TZynPictureButton::TZynPictureButton(const QString &Caption, FaceSource Faces, QWidget *Parent)
    : QAbstractButton(Parent), FFaces(std::move(Faces))
{
    setText(Caption);
    setAccessibleName(Caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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
    if (!isEnabled())
        return TZynButtonFace::Disabled;
    if (isDown())
        return TZynButtonFace::Down;
    return FHot ? TZynButtonFace::Hot : TZynButtonFace::Up;
}

QSize TZynPictureButton::sizeHint() const
{
    const QPixmap face = FFaces ? FFaces(TZynButtonFace::Up) : QPixmap();
    return face.isNull() ? QSize(75, 25) : face.size() / face.devicePixelRatio();
}

void TZynPictureButton::paintEvent(QPaintEvent *)
{
    if (!FFaces)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, FFaces(CurrentFace()));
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

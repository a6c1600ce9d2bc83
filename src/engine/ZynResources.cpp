/*
 * Paints the engine's button faces, icons and popup graphics in code and keeps the results as
 * images in FCache. A picture method first settles its arguments, builds a string key from them,
 * and returns a pixmap of the cached image when there is one. Otherwise it sets up an image and a
 * painter, lets the free functions of the unnamed namespace draw, and stores the result under the
 * key. The key has to hold whatever changes the pixels, or two different pictures would share one
 * entry. The static tables give item sizes, descriptions and category names, and ZynResources()
 * hands out the instance that owns the cache.
 */
#include "engine/ZynResources.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

struct ImageInfo {
    const char *Description;
    QSize Size;
};

// Indexed by item number, so the order must match TZynImageItem: item 7 is the second
// "CheckAnswerSize", 121 by 27. Too many entries fail to compile, but too few would compile and
// leave a null description and an invalid size at the end.
const ImageInfo imageInfos[TZynResources::ImageCount] = {
    {"CheckAnswerSize", {112, 25}}, {"ContinueSize", {92, 25}}, {"BackToExSize", {122, 25}},
    {"multiple-choice answer buttons", {15, 15}}, {"GraphButtons", {18, 18}}, {"New Zoom Button", {15, 15}},
    {"SDGrapher", {29, 27}}, {"CheckAnswerSize", {121, 27}}, {"Done size", {79, 25}}, {"ModalDone", {62, 25}},
};

// A position here is also the icon number in drawCategoryIcon, so names and icons have to be
// reordered together.
const char *const categories[] = {"More Info", "Data Table", "Figure", "Graph/Chart", "Reference", "Definition"};
// PopupIconCount follows this value. A name added above without a case in drawCategoryIcon is
// accepted and shows the "i" icon.
constexpr int categoryCount = int(std::size(categories));

// The colours of the engine's pictures: a deep blue with a lighter top, the
// popup bands' pale yellow, and a green for right answers.
const QColor faceTop(88, 128, 200);
const QColor faceBottom(38, 70, 140);
const QColor faceHotTop(118, 158, 225);
const QColor faceHotBottom(52, 92, 170);
const QColor faceDisabled(170, 175, 185);
const QColor band(255, 255, 217);
const QColor green(40, 150, 60);

// The fill is required: a QImage made from a size and a format starts with uninitialised pixels,
// which would show wherever nothing is painted.
QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The size is in pixels, not points, so that text keeps its proportion to the fixed-size pictures
// whatever the screen's resolution.
QFont captionFont(int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A rounded button body for a face; the rectangle it fills.
QRectF drawBody(QPainter &p, QSize size, TZynButtonFace face, qreal radius)
{
    // The half-pixel inset puts the one-pixel outline on whole pixels. A 112 by 25 button gives a
    // rectangle from 0.5 to 111.5 across and 0.5 to 24.5 down, and its stroke covers exactly 0 to
    // 112 and 0 to 25.
    QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    // A pressed body sits one pixel lower. The moved rectangle is returned, so captions and glyphs
    // placed from it move along with the body.
    if (face == TZynButtonFace::Down)
        r.translate(0, 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    switch (face) {
    case TZynButtonFace::Up:
        g.setColorAt(0, faceTop);
        g.setColorAt(1, faceBottom);
        break;
    case TZynButtonFace::Hot:
        g.setColorAt(0, faceHotTop);
        g.setColorAt(1, faceHotBottom);
        break;
    case TZynButtonFace::Down:
        // Pressed swaps the two colours of the raised face, so that the light seems to come from
        // below.
        g.setColorAt(0, faceBottom);
        g.setColorAt(1, faceTop);
        break;
    case TZynButtonFace::Disabled:
    case TZynButtonFace::DisabledDown:
        g.setColorAt(0, faceDisabled.lighter(115));
        g.setColorAt(1, faceDisabled);
        break;
    }
    // The pen and the gradient brush stay set on the painter after this, so a caller that draws
    // closed shapes next has to choose its own brush.
    p.setPen(QPen(faceBottom.darker(130), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    return r;
}

void drawCaption(QPainter &p, const QRectF &r, const QString &caption, TZynButtonFace face)
{
    if (caption.isEmpty())
        return;
    // The text starts at half the body's height: a 25-pixel button has a body 24 high and starts
    // at 12 pixels. It then loses a pixel at a time until it leaves 6 pixels of the width free. It
    // stops at 7 pixels even if the caption is still too wide.
    int pixels = std::max(7, int(r.height() * 0.5));
    QFont font = captionFont(pixels);
    // Long captions shrink to fit.
    while (pixels > 7 && QFontMetrics(font).horizontalAdvance(caption) > r.width() - 6)
        font.setPixelSize(--pixels);
    p.setFont(font);
    // Only Disabled is tested; the public methods turn DisabledDown into Disabled before they
    // draw.
    p.setPen(face == TZynButtonFace::Disabled ? QColor(235, 235, 235) : Qt::white);
    p.drawText(r, Qt::AlignCenter, caption);
}

void drawChoiceGlyph(QPainter &p, QSize size, TZynButtonFace face)
{
    // For the 15 by 15 item this is a 12 by 12 circle from 1.5 to 13.5. The margin keeps the
    // 1.2-pixel outline inside the image, and the pressed dot below is 6 by 6.
    const QRectF r(1.5, 1.5, size.width() - 3.0, size.height() - 3.0);
    p.setPen(QPen(face == TZynButtonFace::Disabled ? faceDisabled : faceBottom, 1.2));
    p.setBrush(face == TZynButtonFace::Hot ? QColor(225, 235, 255) : Qt::white);
    p.drawEllipse(r);
    if (face == TZynButtonFace::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(faceBottom);
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
    }
}

// The marks drawn over a choice glyph.
void drawCross(QPainter &p, const QRectF &r, const QColor &color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}
// Declared ahead because the strip glyphs below use it before its definition.
void drawCheck(QPainter &p, const QRectF &r, const QColor &color, qreal width);

// One glyph of the multiple-choice strip (see ChoiceGlyph).
void drawChoiceStripGlyph(QPainter &p, int index)
{
    const QColor ink = faceBottom;
    const QColor grey = faceDisabled;
    const QColor red(200, 30, 30);
    // 0 to 6 are radio buttons, 7 to 13 tick boxes; 5 and 10 stay blank.
    if (index == 5 || index == 10)
        return;
    // The radio and box glyphs share the code below; only the outline, the dot and the ring differ
    // by this flag.
    const bool box = index >= 7;
    const bool disabled = index == 4 || index == 9;
    const bool filled = index == 2 || index == 8 || index == 0 || index == 3 || index == 11 || index == 12;
    // Fixed coordinates for a 15 by 15 glyph, so a change of ChoiceGlyphSize needs new numbers
    // here.
    const QRectF outer(1.5, 1.5, 12, 12);
    p.setPen(QPen(disabled ? grey : ink, 1.2));
    p.setBrush(disabled ? QColor(238, 238, 238) : QColor(Qt::white));
    if (box)
        p.drawRect(outer);
    else
        p.drawEllipse(outer);
    const QRectF inner = outer.adjusted(3, 3, -3, -3);
    // Radio glyphs 0, 2 and 3 get the dot. Tick boxes show their choice with a check or a cross
    // instead.
    if (filled && !box) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(inner);
    }
    if (index == 8)
        drawCheck(p, inner.adjusted(-1, -1, 1, 1), ink, 1.8);
    // The marks: a green check for a right answer, a red cross for a wrong
    // one; a right answer that was not chosen gets a green ring.
    switch (index) {
    // Drawn after the dot, so that the cross lies on top of the chosen radio button.
    case 0:
    case 11: drawCross(p, outer.adjusted(2.5, 2.5, -2.5, -2.5), red, 2.0); break;
    case 3:
    case 12: drawCheck(p, outer.adjusted(1, 1, -1, -1), green, 2.2); break;
    case 6:
    case 13:
        // The ring lies half a pixel outside the outline, from 1 to 14. With a pen of 1.6 it
        // reaches 0.2 and 14.8 and still fits in the 15 pixels. Without a brush it leaves the
        // white inside as it is.
        p.setPen(QPen(green, 1.6));
        p.setBrush(Qt::NoBrush);
        if (box)
            p.drawRect(outer.adjusted(-0.5, -0.5, 0.5, 0.5));
        else
            p.drawEllipse(outer.adjusted(-0.5, -0.5, 0.5, 0.5));
        drawCheck(p, outer.adjusted(2, 2, -2, -2), green, 1.6);
        break;
    default: break;
    }
}

void drawGraphGlyph(QPainter &p, QSize size, TZynButtonFace face)
{
    // Both axes and the curve are measured from the body's edges. At 18 by 18 the axes meet at
    // (4.5, 13.5), or one pixel lower when pressed.
    const QRectF r = drawBody(p, size, face, 2);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(r.left() + 4, r.bottom() - 4), QPointF(r.left() + 4, r.top() + 3));
    p.drawLine(QPointF(r.left() + 4, r.bottom() - 4), QPointF(r.right() - 3, r.bottom() - 4));
    p.drawLine(QPointF(r.left() + 5, r.bottom() - 6), QPointF(r.right() - 4, r.top() + 4));
}

void drawZoomGlyph(QPainter &p, QSize size, TZynButtonFace face)
{
    const QColor ink = face == TZynButtonFace::Disabled ? faceDisabled : faceBottom;
    p.setPen(QPen(ink, 1.5));
    p.setBrush(face == TZynButtonFace::Hot ? QColor(225, 235, 255) : Qt::white);
    // The lens takes 60 percent of the height: at 15 pixels it is 9 wide, from 1 to 10, and the
    // handle runs from its rim at (8.5, 8.5) to (13, 13). There is no body here, and a pressed
    // face looks the same as an unpressed one.
    const qreal d = size.height() * 0.6;
    p.drawEllipse(QRectF(1, 1, d, d));
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(d - 0.5, d - 0.5), QPointF(size.width() - 2, size.height() - 2));
}

// The drawing grapher's pictures: 0 a magnifying glass (open the Graph
// Window), 2 the drawing was right (a green tick), 3 it was wrong (a red
// cross); 1 is not used and shows the glass.
void drawGrapherGlyph(QPainter &p, QSize size, TZynButtonFace face, int picture)
{
    const QRectF r = drawBody(p, size, face, 3);
    if (picture == 2 || picture == 3) {
        // In the 29 by 27 picture the body is 28 by 26, so these unequal margins leave a square of
        // 16 by 16 for the tick or the cross.
        const QRectF box = r.adjusted(6, 5, -6, -5);
        if (picture == 2) {
            QPainterPath tick;
            tick.moveTo(box.left(), box.center().y());
            tick.lineTo(box.left() + box.width() * 0.4, box.bottom());
            tick.lineTo(box.right(), box.top());
            p.setPen(QPen(QColor(0, 150, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(QColor(200, 0, 0), 3.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
        }
        return;
    }
    const qreal radius = std::min(r.width(), r.height()) * 0.26;
    const QPointF centre(r.left() + r.width() * 0.42, r.top() + r.height() * 0.42);
    p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    // 0.75 of the radius along both axes is about 1.06 radii from the centre, just outside the
    // rim. The handle is drawn first so that the lens, painted over it, hides the rounded end.
    const QPointF handle(centre.x() + radius * 0.75, centre.y() + radius * 0.75);
    p.drawLine(handle, QPointF(r.right() - 4, r.bottom() - 4));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(200, 230, 255, 200));
    p.drawEllipse(centre, radius, radius);
}

// A check mark in a box of the given size.
void drawCheck(QPainter &p, const QRectF &r, const QColor &color, qreal width)
{
    QPainterPath path;
    // The corners are fractions of the box, so one shape serves the small glyphs and the large
    // badges. In a 10 by 10 box it runs from (1.5, 5.5) down to (4.2, 8) and up to (8.8, 2).
    path.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.8);
    path.lineTo(r.left() + r.width() * 0.88, r.top() + r.height() * 0.2);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A filled path would close the check into a triangle. The caller's pen and brush are not
    // restored, so callers set them again before they draw anything else.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// One icon per resource-link category.
void drawCategoryIcon(QPainter &p, int index, TZynButtonFace face)
{
    const QSize size = TZynResources::PopupIconSize();
    const QRectF r = drawBody(p, size, face, 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Clears the gradient left by drawBody, which would otherwise fill the outlines and let the
    // figure icon's square cover part of its circle.
    p.setBrush(Qt::NoBrush);
    // The line drawings stay within 7 pixels of this centre, and they shift with the body when it
    // is pressed.
    const QPointF c = r.center();
    switch (index) {
    case 1: // data table
        p.drawRect(QRectF(c.x() - 7, c.y() - 6, 14, 12));
        p.drawLine(QPointF(c.x() - 7, c.y() - 2), QPointF(c.x() + 7, c.y() - 2));
        p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
        break;
    case 2: // figure
        p.drawEllipse(QRectF(c.x() - 7, c.y() - 3, 8, 8));
        p.drawRect(QRectF(c.x() - 1, c.y() - 7, 8, 8));
        break;
    case 3: // graph or chart
        p.drawLine(QPointF(c.x() - 7, c.y() + 6), QPointF(c.x() - 7, c.y() - 7));
        p.drawLine(QPointF(c.x() - 7, c.y() + 6), QPointF(c.x() + 7, c.y() + 6));
        p.drawLine(QPointF(c.x() - 5, c.y() + 3), QPointF(c.x() + 6, c.y() - 6));
        break;
    case 4: // reference: a book
        p.drawRect(QRectF(c.x() - 6, c.y() - 7, 12, 14));
        p.drawLine(QPointF(c.x() - 3, c.y() - 7), QPointF(c.x() - 3, c.y() + 7));
        break;
    case 5: // definition: a capital D
        p.setFont(captionFont(15));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("D"));
        break;
    // Serves category 0 and any index that has no case of its own.
    default: // more information: an "i"
        p.setFont(captionFont(16));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
}

} // namespace

QString TZynResources::ImageDescription(int Item)
{
    return Item >= 0 && Item < ImageCount ? QString::fromLatin1(imageInfos[Item].Description) : QString();
}

QSize TZynResources::ImageSize(int Item)
{
    // An item out of range gives the invalid size of a default QSize, -1 by -1, not 0 by 0.
    return Item >= 0 && Item < ImageCount ? imageInfos[Item].Size : QSize();
}

QPixmap TZynResources::ButtonFace(int Item, TZynButtonFace Face, const QString &Caption, QSize Size)
{
    // Tested before the size is looked up, since an unknown item has no usable size to paint at.
    if (Item < 0 || Item >= ImageCount)
        return {};
    // The list's buttons have no face of their own for a disabled pressed state.
    if (Face == TZynButtonFace::DisabledDown)
        Face = TZynButtonFace::Disabled;
    // A default QSize is invalid and one with a zero side is empty; both mean the item's own size.
    // This is settled before the key is built, so asking for that size explicitly finds the same
    // entry.
    if (!Size.isValid() || Size.isEmpty())
        Size = ImageSize(Item);
    // Item 0, up, with the caption "Check" gives "button/0/0/112x25/Check". The caption is
    // appended rather than passed to arg, so a percent sign in it stays as typed, and as the last
    // part it cannot be mistaken for the numbers.
    const QString key = QStringLiteral("button/%1/%2/%3x%4/").arg(Item).arg(int(Face)).arg(Size.width()).arg(Size.height())
                      + Caption;
    // A hit saves the drawing but not the conversion: a new pixmap is made from the stored image
    // on each call.
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage pixmap = transparentImage(Size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Item) {
    case zimChoice:
        drawChoiceGlyph(p, Size, Face);
        break;
    case zimGraphButtons:
        drawGraphGlyph(p, Size, Face);
        break;
    case zimZoom:
        drawZoomGlyph(p, Size, Face);
        break;
    case zimSDGrapher:
        drawGrapherGlyph(p, Size, Face, 0);
        break;
    default:
        // The body is drawn first, as an argument, and the rectangle it returns places the
        // caption, so a pressed caption moves down too.
        drawCaption(p, drawBody(p, Size, Face, 5), Caption, Face);
        break;
    }
    // Painting ends before the image is stored and converted, so both receive the finished
    // picture.
    p.end();
    FCache.insert(key, pixmap);
    return QPixmap::fromImage(pixmap);
}

QPixmap TZynResources::GrapherFace(int Picture, TZynButtonFace Face)
{
    // Picture 1 is refused here, although drawGrapherGlyph would draw the magnifying glass for it.
    if (Picture != 0 && Picture != 2 && Picture != 3)
        return {};
    if (Face == TZynButtonFace::DisabledDown)
        Face = TZynButtonFace::Disabled;
    const QSize size = ImageSize(zimSDGrapher);
    const QString key = QStringLiteral("grapher/%1/%2").arg(Picture).arg(int(Face));
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage image = transparentImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawGrapherGlyph(p, size, Face, Picture);
    p.end();
    FCache.insert(key, image);
    return QPixmap::fromImage(image);
}

QPixmap TZynResources::ChoiceGlyph(int Index)
{
    // Only an index outside 0 to 13 gives a null pixmap; the blank glyphs 5 and 10 come back as
    // real, fully transparent pictures.
    if (Index < 0 || Index >= ChoiceGlyphCount)
        return {};
    const QString key = QStringLiteral("choice/%1").arg(Index);
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage glyph = transparentImage(ChoiceGlyphSize());
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    drawChoiceStripGlyph(p, Index);
    p.end();
    FCache.insert(key, glyph);
    return QPixmap::fromImage(glyph);
}

QPixmap TZynResources::PopupIcon(int Index, TZynButtonFace Face)
{
    if (Face == TZynButtonFace::DisabledDown)
        Face = TZynButtonFace::Disabled;
    // Unlike the other picture methods, an unknown index falls back to the "More Info" icon. It is
    // replaced before the key is built, so it shares that icon's entry.
    if (Index < 0 || Index >= PopupIconCount())
        Index = 0;
    const QString key = QStringLiteral("icon/%1/%2").arg(Index).arg(int(Face));
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage pixmap = transparentImage(PopupIconSize());
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawCategoryIcon(p, Index, Face);
    p.end();
    FCache.insert(key, pixmap);
    return QPixmap::fromImage(pixmap);
}

QPixmap TZynResources::DetourLinkFace(TZynButtonFace Face)
{
    if (Face == TZynButtonFace::DisabledDown)
        Face = TZynButtonFace::Disabled;
    const QString key = QStringLiteral("detour/%1").arg(int(Face));
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage pixmap = transparentImage(DetourLinkSize());
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The body is 86 by 28. The circle takes x from 4.5 to 22.5, and the caption's rectangle below
    // starts at that same 22.5, so the words are centred in the space to the right of it.
    const QRectF r = drawBody(p, DetourLinkSize(), Face, 6);
    // A question mark in a circle, then the words.
    const QRectF mark(r.left() + 4, r.center().y() - 9, 18, 18);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    p.setFont(captionFont(13));
    p.drawText(mark, Qt::AlignCenter, QStringLiteral("?"));
    drawCaption(p, r.adjusted(22, 0, 0, 0), QStringLiteral("More Help"), Face);
    p.end();
    FCache.insert(key, pixmap);
    return QPixmap::fromImage(pixmap);
}

QPixmap TZynResources::PopupHeader(TZynPopupHeader Header, int Width)
{
    // An image of zero width is null and cannot be painted on. The bounded width goes into the
    // key, so widths of 0 and below share the entry for 1.
    Width = std::max(1, Width);
    const int height = Header == TZynPopupHeader::Correct ? 50 : 45;
    const QString key = QStringLiteral("header/%1/%2").arg(int(Header)).arg(Width);
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    QImage pixmap(Width, height, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(band);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the 34-pixel badge vertically: its top is at 5.5 in a header 45 high and at 8 in the
    // 50-high one.
    const QRectF badge(8, (height - 34) / 2.0, 34, 34);
    QString title;
    switch (Header) {
    case TZynPopupHeader::Default:
        p.setPen(Qt::NoPen);
        p.setBrush(faceBottom);
        p.drawEllipse(badge);
        p.setPen(Qt::white);
        p.setFont(captionFont(22));
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
        title = QStringLiteral("Feedback");
        break;
    case TZynPopupHeader::Correct:
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(badge);
        drawCheck(p, badge.adjusted(7, 7, -7, -7), Qt::white, 3.5);
        title = QStringLiteral("Correct");
        break;
    case TZynPopupHeader::Information:
        p.setPen(Qt::NoPen);
        p.setBrush(faceTop);
        p.drawEllipse(badge);
        p.setPen(Qt::white);
        p.setFont(captionFont(22));
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("i"));
        title = QStringLiteral("Information");
        break;
    }
    // The pen and font are set again because the badge code above leaves its own behind.
    p.setPen(Header == TZynPopupHeader::Correct ? green.darker(120) : faceBottom);
    p.setFont(captionFont(18));
    // The title starts 10 pixels after the badge, at x 52, and takes the rest of the width.
    p.drawText(QRectF(badge.right() + 10, 0, Width - badge.right() - 10, height), Qt::AlignVCenter | Qt::AlignLeft,
               title);
    p.end();
    FCache.insert(key, pixmap);
    return QPixmap::fromImage(pixmap);
}

QPixmap TZynResources::CorrectGraphic(int Index)
{
    if (Index < 0 || Index >= CorrectGraphicCount)
        return {};
    const QString key = QStringLiteral("correct/%1").arg(Index);
    if (const auto it = FCache.constFind(key); it != FCache.constEnd())
        return QPixmap::fromImage(*it);
    // Indexed directly by the last branch below. That is in range because the check above limits
    // Index to 0 to 6 and the first two branches take 6 and 5, so a higher CorrectGraphicCount
    // needs a new branch or new words.
    static const char *const words[] = {"Correct!", "Well done!", "Right!", "Excellent!", "Good work!"};
    QImage pixmap;
    if (Index == 6) {
        // The background: a rounded badge on black, which the popup leaves out.
        pixmap = QImage(254, 104, QImage::Format_ARGB32_Premultiplied);
        pixmap.fill(Qt::black);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // With a pen of 3 around 3 to 251, the stroke ends at 1.5 and 252.5, which leaves a black
        // margin on the sides of the 254-pixel image.
        p.setPen(QPen(green.darker(130), 3));
        p.setBrush(QColor(235, 250, 235));
        p.drawRoundedRect(QRectF(3, 3, 248, 98), 22, 22);
    } else if (Index == 5) {
        pixmap = transparentImage(QSize(40, 40));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Even points are the tips, 19 from the centre, and odd ones the notches, 8 from it.
            const qreal radius = i % 2 ? 8 : 19;
            // Starts straight up and turns 36 degrees a step; the sine is subtracted below because
            // y grows downwards. Point 0 lands at (20, 1), the top tip, and point 1 at about
            // (15.3, 13.5), the notch to its left.
            const qreal angle = M_PI / 2 + i * M_PI / 5;
            star << QPointF(20 + radius * std::cos(angle), 20 - radius * std::sin(angle));
        }
        p.setPen(QPen(QColor(200, 150, 0), 1));
        p.setBrush(QColor(255, 210, 40));
        p.drawPolygon(star);
    } else {
        pixmap = transparentImage(QSize(230, 50));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(4, 5, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(mark);
        drawCheck(p, mark.adjusted(8, 8, -8, -8), Qt::white, 4);
        p.setPen(green.darker(130));
        p.setFont(captionFont(24));
        // The text begins 10 pixels after the badge, which ends at 44, and its 176 pixels reach
        // the right edge at 230.
        p.drawText(QRectF(54, 0, 176, 50), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(words[Index]));
    }
    // The painters above are local to their branches, so they have already finished with the image
    // here.
    FCache.insert(key, pixmap);
    return QPixmap::fromImage(pixmap);
}

int TZynResources::GetCategoryCount() const
{
    return categoryCount;
}

QString TZynResources::GetCategory(int Index) const
{
    // Out of range gives a null string, whereas PopupIcon still shows an icon for the same index.
    return Index >= 0 && Index < categoryCount ? QString::fromLatin1(categories[Index]) : QString();
}

TZynResources &ZynResources()
{
    // Built on the first call and kept until the program exits, so cached pictures last as long.
    // The cache takes no lock and QPixmap belongs to the GUI thread, so the picture methods are to
    // be called from that thread.
    static TZynResources resources;
    return resources;
}

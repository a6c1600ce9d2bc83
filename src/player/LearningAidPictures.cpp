/*
 * Draws small vector pictures with QPainter and offers them as pixmaps or icons.
 * LearningAidPicture finds the drawing function by name, prepares a transparent pixmap with a
 * painter scaled from the drawing grid to the asked size, and lets the function draw with the pen
 * set for it. LearningAidIcon puts that work off: its engine keeps the name and size until it is
 * first asked to paint or for a pixmap or size, then holds the finished icon and passes such
 * requests on to it.
 */
#include "player/LearningAidPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor Ink(40, 60, 110), Paper(255, 255, 255), Accent(214, 120, 30), Green(60, 140, 70), Blue(70, 120, 200);

using Drawing = std::function<void(QPainter &)>;

// Each picture is drawn on a 20 x 20 grid.
void guidedSolution(QPainter &P)
{
    // Steps climbing to a flag.
    P.setBrush(Blue);
    // The steps share one base line: 14 + 4, 10 + 8 and 6 + 12 all end at y = 18.
    P.drawRect(QRectF(2, 14, 5, 4));
    P.drawRect(QRectF(7, 10, 5, 8));
    P.drawRect(QRectF(12, 6, 5, 12));
    P.setBrush(Accent);
    P.drawLine(QPointF(15, 6), QPointF(15, 1));
    P.drawPolygon(QPolygonF({QPointF(15, 1), QPointF(19, 2.5), QPointF(15, 4)}));
}

void teachMe(QPainter &P)
{
    // A board with a worked line and a pointer.
    P.setBrush(Green);
    P.drawRect(QRectF(2, 3, 16, 11));
    P.setPen(QPen(Paper, 1.2));
    P.drawLine(QPointF(5, 7), QPointF(11, 7));
    P.drawLine(QPointF(5, 10), QPointF(14, 10));
    P.setPen(QPen(Ink, 1.4));
    P.drawLine(QPointF(6, 14), QPointF(4, 19));
    P.drawLine(QPointF(14, 14), QPointF(16, 19));
}

void fastTrack(QPainter &P)
{
    // Two chevrons forward.
    P.setBrush(Accent);
    // x is the left edge of a chevron 9 units wide: the first spans 3 to 12 and the second 10 to
    // 19, so the second covers the tip of the first.
    for (double x : {3.0, 10.0})
        P.drawPolygon(QPolygonF({QPointF(x, 4), QPointF(x + 4, 4), QPointF(x + 9, 10), QPointF(x + 4, 16),
                                 QPointF(x, 16), QPointF(x + 5, 10)}));
}

void animation(QPainter &P)
{
    // A ball with its trail.
    P.setBrush(Accent);
    P.drawEllipse(QPointF(14, 10), 4, 4);
    P.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(2, 7), QPointF(8, 7));
    P.drawLine(QPointF(1, 10), QPointF(8, 10));
    P.drawLine(QPointF(2, 13), QPointF(8, 13));
}

void video(QPainter &P)
{
    // A screen with a play sign.
    P.setBrush(Paper);
    P.drawRoundedRect(QRectF(1.5, 3.5, 17, 12), 2, 2);
    P.setBrush(Blue);
    P.drawPolygon(QPolygonF({QPointF(8, 6.5), QPointF(13.5, 9.5), QPointF(8, 12.5)}));
    P.drawLine(QPointF(7, 18), QPointF(13, 18));
}

void grapher(QPainter &P)
{
    // Axes and a curve.
    P.drawLine(QPointF(3, 2), QPointF(3, 17));
    P.drawLine(QPointF(3, 17), QPointF(18, 17));
    QPainterPath curve(QPointF(4, 15));
    curve.cubicTo(QPointF(9, 15), QPointF(10, 3), QPointF(17, 4));
    // drawPath fills even an open path with the current brush, so the curve needs none to stay a
    // bare line.
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(Accent, 1.6));
    P.drawPath(curve);
}

void eText(QPainter &P)
{
    // An open book.
    P.setBrush(Paper);
    P.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(2, 3), QPointF(2, 16), QPointF(10, 18)}));
    P.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(18, 3), QPointF(18, 16), QPointF(10, 18)}));
    P.setPen(QPen(Blue, 1));
    // The text lines slope down to the spine at x = 10 like the page edges: for y = 7 they run
    // from (4, 6) to (8, 7) and from (12, 7) to (16, 6).
    for (double y : {7.0, 10.0, 13.0}) {
        P.drawLine(QPointF(4, y - 1), QPointF(8, y));
        P.drawLine(QPointF(12, y), QPointF(16, y - 1));
    }
}

void mail(QPainter &P)
{
    // An envelope.
    P.setBrush(Paper);
    P.drawRect(QRectF(2, 5, 16, 11));
    P.setBrush(Qt::NoBrush);
    P.drawPolyline(QPolygonF({QPointF(2, 5), QPointF(10, 11), QPointF(18, 5)}));
}

void print(QPainter &P)
{
    // A printer with its sheet.
    P.setBrush(Paper);
    P.drawRect(QRectF(6, 2, 8, 6));
    // The order matters: the body hides the lower edge of the sheet behind it, and the printed
    // sheet is then drawn over the body.
    P.setBrush(Blue);
    P.drawRoundedRect(QRectF(2, 7, 16, 7), 1.5, 1.5);
    P.setBrush(Paper);
    P.drawRect(QRectF(6, 12, 8, 6));
    P.setPen(QPen(Ink, 0.8));
    P.drawLine(QPointF(7.5, 14.5), QPointF(12.5, 14.5));
    P.drawLine(QPointF(7.5, 16.5), QPointF(11, 16.5));
}

Drawing drawingOf(const QString &Name)
{
    // The names are matched exactly, case included, and need not resemble the function's name:
    // "sampleproblem" leads to teachMe.
    static const struct {
        const char *Name;
        void (*Draw)(QPainter &);
    } drawings[] = {
        {"guidedsolution", guidedSolution}, {"sampleproblem", teachMe}, {"fasttrack", fastTrack},
        {"animation", animation},           {"video", video},           {"sagrapher", grapher},
        {"text", eText},                    {"mail", mail},             {"print", print},
    };
    for (const auto &d : drawings)
        if (Name == QLatin1String(d.Name))
            return d.Draw;
    return {};
}

} // namespace

QPixmap LearningAidPicture(const QString &AidName, QSize Size)
{
    const Drawing draw = drawingOf(AidName);
    // An empty Drawing marks an unknown name. A size with a side of zero or less is refused too,
    // as no painter could work on such a pixmap.
    if (!draw || Size.isEmpty())
        return {};
    QPixmap picture(Size);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen widths scale along with the shapes: at 40 x 40 a pen of 1.2 draws 2.4 pixels wide. A
    // size that is not square stretches the picture.
    p.scale(Size.width() / 20.0, Size.height() / 20.0);
    p.setPen(QPen(Ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    return picture;
}

namespace {

// Makes the icon of the picture when first asked for anything and answers
// as that icon would, in every mode and state.
class LazyPictureEngine : public QIconEngine {
public:
    LazyPictureEngine(QString AidName, QSize Size) : FAidName(std::move(AidName)), FSize(Size) {}

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        icon().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().pixmap(Size, Mode, State);
    }
    QSize actualSize(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().actualSize(Size, Mode, State);
    }
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override
    {
        return icon().availableSizes(Mode, State);
    }
    // This draws the picture as well, since an unknown name shows only in the result.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("LearningAidPicture"); }
    // The copy takes the finished icon along if there is one; otherwise it draws its own when
    // needed.
    QIconEngine *clone() const override { return new LazyPictureEngine(*this); }

private:
    const QIcon &icon()
    {
        // A flag of its own is needed because a null icon is a valid result: testing FIcon instead
        // would repeat the attempt at each call for an unknown name.
        if (!FMade) {
            FIcon = QIcon(LearningAidPicture(FAidName, FSize));
            FMade = true;
        }
        return FIcon;
    }

    QString FAidName;
    QSize FSize;
    QIcon FIcon;
    bool FMade = false;
};

} // namespace

QIcon LearningAidIcon(const QString &AidName, QSize Size)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new LazyPictureEngine(AidName, Size));
}

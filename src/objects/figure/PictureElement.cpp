/*
 * Keeps a bitmap as a figure element, moves it to and from PNG text in XML, and stretches it onto
 * the painter's pixel buffer. The size texts in ScaleX and ScaleY are separate from the bitmap's
 * pixel size; FScale decides whether the setters may change them. Loading sets the size first and
 * then decodes the pixels through SetImage.
 */
#include "objects/figure/PictureElement.h"

#include "platform/GraphMath.h"
#include "platform/RichPicture.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"
#include "utils/TextLineCodec.h"

#include <QBuffer>
#include <algorithm>

TPictureElement::TPictureElement(TAbstractElement *Parent) : TAbstractElement(Parent)
{
    ScaleX.SetText(QStringLiteral("10"));
    ScaleY.SetText(QStringLiteral("10"));
}

void TPictureElement::SetScale(bool Value)
{
    // Written straight to the expressions because SetWidth and SetHeight do nothing while FScale
    // is off. The size is that of the bitmap at this moment; a later SetImage does not update it.
    if (!Value) {
        ScaleX.SetText(QString::number(Bitmap.Width()));
        ScaleY.SetText(QString::number(Bitmap.Height()));
    }
    FScale = Value;
}

void TPictureElement::SetImage(const QImage &Image)
{
    // A null image has size 0 by 0, so it leaves the bitmap empty and the pixel copy is skipped.
    Bitmap.SetSize(Image.width(), Image.height());
    if (!Image.isNull())
        Bitmap.Image() = Image.convertToFormat(QImage::Format_ARGB32);
}

void TPictureElement::SetWidth(const QString &Text)
{
    if (FScale)
        ScaleX.SetText(Text);
}

void TPictureElement::SetHeight(const QString &Text)
{
    if (FScale)
        ScaleY.SetText(Text);
}

// The size and the common attributes are already changed when bad picture data raises the error,
// so a failed load leaves the element partly loaded.
void TPictureElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    SetWidth(ExpressionAttr(X, "width", ScaleX, QStringLiteral("10")));
    SetHeight(ExpressionAttr(X, "height", ScaleY, QStringLiteral("10")));
    const XmlNode first = X.firstChild();
    if (!first)
        throw TarnwellError(QStringLiteral("Bad picture data: the picture element is empty"));
    const QStringList lines = SplitLines(first.text());
    const QByteArray png = Base64LinesToBytes(lines);
    try {
        // Decoded as PNG only, within the limits of any picture of a document.
        RichPixelBudget budget(RichPicture::kMaxPixels);
        const RichPicture picture = RichPicture::fromData(QStringLiteral("TPngImage"), png, budget);
        SetImage(picture.image());
    } catch (const TarnwellError &e) {
        throw TarnwellError(QStringLiteral("Bad picture data: %1").arg(e.message()));
    }
}

void TPictureElement::SaveToXML(XmlNode &Parent)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!Bitmap.Empty())
        Bitmap.Image().save(&buffer, "PNG");
    QString text;
    for (const QString &line : BytesToBase64Lines(png))
        text += line + QStringLiteral("\r\n");
    XmlNode x = Parent.appendElement(QStringLiteral("picture"));
    // The base64 text becomes the node's first child, which is where LoadFromXML looks for it.
    x.appendText(text);
    SaveCommonXML(x);
    x.setAttribute(QStringLiteral("width"), GetWidthText());
    x.setAttribute(QStringLiteral("height"), GetHeightText());
}

void TPictureElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TAbstractElement::Draw(Painter, ViewPort, M);
    const QPoint a = Pixel(ViewPort, M, 0, 0), b = Pixel(ViewPort, M, 1, 1);
    if (Bitmap.Empty())
        return;
    // Recorded before the painter is examined, so DrawnRect is up to date even when nothing can be
    // painted. An empty bitmap leaves the previous rectangle.
    RectFromPoints(a, b, FDrawnRect);
    // Stretching needs direct access to a pixel buffer, so other painters, or one without a
    // buffer, get no picture.
    auto *gr32 = dynamic_cast<TGR32ShapePainter *>(&Painter);
    if (!gr32 || !gr32->Buffer())
        return;
    // Far outside the bitmap only the stretch's direction matters; keeping the
    // corners within 2^28 keeps the width within an int.
    auto clamp = [](int v) { return std::clamp(v, -(1 << 28), 1 << 28); };
    const int left = clamp(FDrawnRect.Left), top = clamp(FDrawnRect.Top);
    const QRect dst(left, top, clamp(FDrawnRect.Right) - left, clamp(FDrawnRect.Bottom) - top);
    Bitmap.StretchTo(*gr32->Buffer(), dst, gr32->AntialiasShapes);
}

bool TPictureElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    return UnitSquareHit(M, X, Y);
}

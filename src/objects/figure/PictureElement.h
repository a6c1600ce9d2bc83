// A raster picture in a figure, stretched over the element's unit square and
// never rotated. In the figure description it travels as the text of the
// "picture" element: its PNG file in base64 lines of 60 characters.
#pragma once

#include "objects/figure/AbstractElement.h"
#include "platform/Bitmap32.h"

class TPictureElement : public TAbstractElement {
public:
    explicit TPictureElement(TAbstractElement *Parent);

    Bitmap32 Bitmap;

    bool Scale() const { return FScale; }
    // Turning Scale off makes Width and Height the bitmap's pixel size.
    void SetScale(bool Value);
    // The picture from an image (the bitmap takes its pixels); an image
    // beyond the bitmap's limits raises RangeError.
    void SetImage(const QImage &Image);

    // Only while Scale is on.
    void SetWidth(const QString &Text) override;
    void SetHeight(const QString &Text) override;
    QString GetDefaultName() const override { return QStringLiteral("Picture"); }
    // A picture element without its text, or whose text is no readable PNG
    // file within the picture limits, fails with "Bad picture data".
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
    // The pixel rectangle of the last draw.
    const TRect &DrawnRect() const { return FDrawnRect; }

private:
    bool FScale = true;
    TRect FDrawnRect;
};

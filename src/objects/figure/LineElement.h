// The simple shapes of a figure: a line with optional arrow heads, a
// rectangle, a quarter arc and an ellipse. A line runs from local (0, 0) to
// (1, 0), so its x scale is its length; the other three fill the unit square.
#pragma once

#include "objects/figure/AbstractElement.h"

#include <array>

enum TLineArrowStyle { arNone, arTail, arHead, arBoth };

class TLineElement : public TAbstractElement {
public:
    explicit TLineElement(TAbstractElement *Parent);

    TLineArrowStyle ArrowStyle = arNone;
    TLineStyle Style = lnSolid;
    int Thickness = 1;
    int ArrowSize = 11;
    // The arrow polygons of the last draw.
    std::array<QPoint, 4> HeadPoints{}, TailPoints{};

    // A line's height is always "0".
    void SetHeight(const QString &) override { ScaleY.SetText(QStringLiteral("0")); }
    QString GetDefaultName() const override { return QStringLiteral("Line"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
    // The four points of an arrow head with its tip at Tip pointing away from
    // Tail: tip, wing, notch (on the shaft), wing.
    std::array<QPoint, 4> MakeArrowHead(QPoint Tip, QPoint Tail) const;
};

class TRectangleElement : public TAbstractElement {
public:
    using TAbstractElement::TAbstractElement;
    TLineStyle Style = lnSolid;

    QString GetDefaultName() const override { return QStringLiteral("Rect"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
};

class TArcElement : public TAbstractElement {
public:
    using TAbstractElement::TAbstractElement;
    // The arc angle of the older description (0, 90, 180 or 270).
    int ArcAngle = 0;

    QString GetDefaultName() const override { return QStringLiteral("Arc"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
};

class TEllipseElement : public TAbstractElement {
public:
    using TAbstractElement::TAbstractElement;

    QString GetDefaultName() const override { return QStringLiteral("Ellipse"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
    // The polygon of the last draw that was not axis-parallel.
    const std::vector<QPoint> &Points() const { return FPoints; }
    int PointCount() const { return FCount; }
    // Makes room for N points; more than MaxFigurePoints raise RangeError.
    void EnsurePointBuffer(int N);

private:
    std::vector<QPoint> FPoints;
    int FCount = 0;
};

// The older figure text's helpers (see ZynFigure.h).
struct TLegacyFields {
    // The fields of a line: runs of characters other than ",".
    static QStringList Split(const QString &Line);
    // Field N (1-based), raising a clear error when the line has fewer.
    static QString Field(const QStringList &Fields, int N, const QString &Line);
    static int IntField(const QStringList &Fields, int N, const QString &Line);
    static double FloatField(const QStringList &Fields, int N, const QString &Line);
    // Fields 2 to 5 as two corners converted to figure units (y not flipped).
    static std::array<int, 4> Corners(const QStringList &Fields, const QString &Line);
};
// The figure's height for the older text's flip (0 outside a figure).
double LegacyFigureHeight(const TAbstractElement &Element);
int LegacyToFigureX(double X);
int LegacyToFigureY(double Y);
double LegacyToFigureXF(double X);
double LegacyToFigureYF(double Y);
TColor ParseLegacyColor(const QString &Name);
TElementFillStyle ParseLegacyFill(const QString &Name, const TAbstractElement &Element);
TLineStyle ParseLegacyLineStyle(const QString &Name);
int ParseLegacyArcAngle(const QString &Name);

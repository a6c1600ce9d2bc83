// Text in a figure: plain text in a font, a formula in the equation markup,
// or a math image that the math server renders. The source text may refer to
// problem variables; every draw expands it again, measures what it shows and
// writes that size back as the element's Width and Height. Texts are drawn
// horizontally, their box's lower-left corner at the insertion point's place.
#pragma once

#include "objects/figure/AbstractElement.h"
#include "platform/Font.h"

struct TMathImageOptions {
    bool Evaluate = false;
    bool IsPlot = false;
    int PlotWidth = 0;
    int PlotHeight = 0;
    bool operator==(const TMathImageOptions &) const = default;
};

class TTextElement : public TAbstractElement {
public:
    explicit TTextElement(TAbstractElement *Parent);

    QString Text;
    Font TextFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
    bool FollowRotation = false;
    bool KeepAspect = false;
    TMathImageOptions MathImageOptions;
    bool InterpretFunctions = false;
    double RenderedWidth = 1.0, RenderedHeight = 1.0;
    double FontScale = 1.0;
    double DrawAngle = 0;

    bool Formula() const { return FFormula; }
    bool MathImage() const { return FMathImage; }
    // Formula and math image exclude each other: setting one clears the other.
    void SetFormula(bool Value);
    void SetMathImage(bool Value);
    // What the last draw showed (after expansion, or the error text).
    const QString &ShownText() const { return FShownText; }

    void SetAngle(const QString &Text) override;
    QString GetDefaultName() const override { return QStringLiteral("Text"); }
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Parent) override;
    void LoadFromText(const QString &Line) override;
    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    void ApplyTransform(TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
    void AddOutline(std::vector<QPointF> &Points, TMatrix &M) override;

private:
    bool FFormula = false;
    bool FMathImage = false;
    QString FShownText;
};

/*
 * Loads, saves and draws a figure label that is plain text, a typeset formula or a picture fetched
 * from the math server. Draw expands the problem's variables, builds the content for the mode,
 * measures it in pixels and stores that size in world units before anything is painted.
 * ApplyTransform uses the stored size to fit the element's unit square to the content and to keep
 * it level or let it turn, so it depends on an up-to-date measurement. A formula or picture that
 * fails becomes a short error text and takes the plain text path.
 */
#include "objects/figure/TextElement.h"

#include "answer/MathServerClient.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "objects/figure/LineElement.h"
#include "platform/Bitmap32.h"
#include "platform/Canvas.h"
#include "platform/GraphMath.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <numbers>

TTextElement::TTextElement(TAbstractElement *Parent) : TAbstractElement(Parent)
{
    // No background brush by default. The scales are placeholders until Draw replaces them with
    // the measured size.
    BrushColor = clNone;
    ScaleX.SetText(QStringLiteral("1.0"));
    ScaleY.SetText(QStringLiteral("1.0"));
}

void TTextElement::SetFormula(bool Value)
{
    FFormula = Value;
    // Formula and math image exclude each other: switching one on clears the other, while
    // switching one off leaves the other as it was.
    if (Value)
        FMathImage = false;
}

void TTextElement::SetMathImage(bool Value)
{
    FMathImage = Value;
    if (Value)
        FFormula = false;
}

void TTextElement::SetAngle(const QString &Text)
{
    TAbstractElement::SetAngle(Text);
    // Exactly the text "0" switches FollowRotation on; any other text leaves the flag as it is.
    if (Text == QLatin1String("0"))
        FollowRotation = true;
}

void TTextElement::LoadFromXML(const XmlNode &X)
{
    auto a = [&X](const char *name) { return X.attribute(QString::fromLatin1(name)); };
    LoadCommonXML(X);
    TextFont.Name = AttrToStr(a("fontname"), QStringLiteral("Arial"));
    TextFont.Size = AttrToInt(NumberAttr(X, "fontsize", TNumberReading::Integer), 10);
    Text = AttrToStr(a("value"), QStringLiteral("[empty]"));
    ForeColor = AttrToColor(a("color"), clBlack);
    // Of "formula" and "mathimage" the one read last wins.
    if (AttrToBool(a("formula"), false))
        SetFormula(true);
    InterpretFunctions = AttrToBool(a("intfuncs"), false);
    if (AttrToBool(a("mathimage"), false))
        SetMathImage(true);
    MathImageOptions.IsPlot = AttrToBool(a("isplot"), false);
    MathImageOptions.Evaluate = AttrToBool(a("meval"), false);
    MathImageOptions.PlotWidth = AttrToInt(NumberAttr(X, "plotwidth", TNumberReading::Integer), 0);
    MathImageOptions.PlotHeight = AttrToInt(NumberAttr(X, "plotheight", TNumberReading::Integer), 0);
    // Cleared first because the flags below are only added; otherwise a second load would keep
    // styles from the first.
    TextFont.Style = 0;
    if (AttrToBool(a("bold"), false))
        TextFont.Style |= fsBold;
    if (AttrToBool(a("italic"), false))
        TextFont.Style |= fsItalic;
    if (AttrToBool(a("underline"), false))
        TextFont.Style |= fsUnderline;
    if (AttrToBool(a("strikeout"), false))
        TextFont.Style |= fsStrikeOut;
}

void TTextElement::SaveToXML(XmlNode &Parent)
{
    XmlNode x = Parent.appendElement(QStringLiteral("text"));
    SaveCommonXML(x);
    // Flags are written only when on, which matches the false default in LoadFromXML. The plot
    // sizes likewise appear only above their default of 0.
    auto flag = [&x](const char *name, bool on) {
        if (on)
            x.setAttribute(QString::fromLatin1(name), QStringLiteral("1"));
    };
    x.setAttribute(QStringLiteral("fontname"), TextFont.Name);
    x.setAttribute(QStringLiteral("fontsize"), QString::number(TextFont.Size));
    x.setAttribute(QStringLiteral("value"), Text);
    x.setAttribute(QStringLiteral("color"), ColorToString(ForeColor));
    flag("formula", FFormula);
    flag("intfuncs", InterpretFunctions);
    flag("mathimage", FMathImage);
    flag("isplot", MathImageOptions.IsPlot);
    flag("meval", MathImageOptions.Evaluate);
    if (MathImageOptions.PlotWidth > 0)
        x.setAttribute(QStringLiteral("plotwidth"), QString::number(MathImageOptions.PlotWidth));
    if (MathImageOptions.PlotHeight > 0)
        x.setAttribute(QStringLiteral("plotheight"), QString::number(MathImageOptions.PlotHeight));
    flag("bold", TextFont.Style & fsBold);
    flag("italic", TextFont.Style & fsItalic);
    flag("underline", TextFont.Style & fsUnderline);
    flag("strikeout", TextFont.Style & fsStrikeOut);
}

void TTextElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const int x = TLegacyFields::IntField(f, 2, Line), y = TLegacyFields::IntField(f, 3, Line);
    const QString quoted = TLegacyFields::Field(f, 4, Line);
    // The first and last characters are cut off as the quotes, so at least two are needed; a bare
    // pair of quotes gives an empty text.
    if (quoted.size() < 2)
        throw RangeError(QStringLiteral("Text field too short in Figure ZYL <%1>").arg(Line));
    Text = quoted.mid(1, quoted.size() - 2);
    SetPositionX(LegacyToFigureX(x));
    // The legacy y runs down from the top and is turned over against the figure height: with a
    // height of 10 and a converted y of 3, the position is 6.
    SetPositionY(h - LegacyToFigureY(y) - 1);
}

void TTextElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TZynProblem *problem = Problem();
    QString text = Text;
    if (problem) {
        // A formula needs its variables expanded in symbolic form and a math image needs them
        // parenthesised, so that a substituted value stays one operand; plain text takes them as
        // they are.
        const unsigned flags = FFormula ? ProblemContext::evSymbolicEq
                               : FMathImage ? ProblemContext::evParenthesise
                                            : 0u;
        text = problem->ExpandVariables(Text, flags);
    }
    // Formulas and pictures are painted straight onto the bitmap, which just this painter type
    // offers. With another painter they are still measured but not painted, while plain text works
    // through the interface.
    auto *gr32 = dynamic_cast<TGR32ShapePainter *>(&Painter);
    Bitmap32 *bitmap = gr32 ? gr32->Buffer() : nullptr;

    std::unique_ptr<TKivEqDocument> document;
    QImage image;
    if (FFormula) {
        document = std::make_unique<TKivEqDocument>();
        document->SetInterpretFunctions(InterpretFunctions);
        if (problem) {
            document->SetSIComma(problem->SICommaFormatting);
            document->SetSICommaChar(problem->SICommaChar);
            document->SetSICommaDecimal(problem->SICommaDecimal);
        }
        // Measures with the metrics of the bitmap that will be painted on, so that layout and
        // output agree.
        if (bitmap)
            document->SetFontMetricsSource(&bitmap->Metrics());
        Font f = TextFont;
        f.Color = ForeColor;
        document->SetFont(f);
        try {
            document->SetText(text);
            // Called inside the try block so that a layout failure is caught here too. Without the
            // document, the error text is measured and drawn as plain text.
            document->GetMetrics();
        } catch (const TarnwellError &) {
            document.reset();
            text = QStringLiteral("!ERROR");
        }
    } else if (FMathImage) {
        std::unique_ptr<MathServerClient> client = problem ? problem->CreateMathClient() : nullptr;
        if (client) {
            client->SetEvaluate(MathImageOptions.Evaluate);
            client->SetPlot(MathImageOptions.IsPlot);
            client->SetPlotWidth(MathImageOptions.PlotWidth);
            client->SetPlotHeight(MathImageOptions.PlotHeight);
            if (const QImage *picture = client->GetImage(text))
                image = *picture;
        }
        // Covers a missing problem, a missing client and a request without a picture alike.
        if (image.isNull())
            text = QStringLiteral("!Error");
    }
    FShownText = text;

    QSize size;
    if (document)
        size = QSize(document->GetWidth(), document->GetHeight());
    else if (!image.isNull())
        size = image.size();
    else {
        Painter.SetFont(TextFont);
        size = Painter.TextExtent(text);
    }
    const QPointF world = ViewPort.WindowToWorldSize(size.width(), size.height());
    RenderedWidth = world.x();
    // WindowToWorldSize returns heights negated, so this makes the height positive again.
    RenderedHeight = -world.y();
    ScaleX.SetText(FloatToTrimmedStr(RenderedWidth));
    ScaleY.SetText(FloatToTrimmedStr(RenderedHeight));

    TAbstractElement::Draw(Painter, ViewPort, M);
    const QPoint p = Pixel(ViewPort, M, 0, 0);
    const double topF = std::floor(p.y() - RenderedHeight);
    // Limited to a billion either way because converting a double outside the int range is
    // undefined.
    const int top = topF < -1e9 ? -1000000000 : topF > 1e9 ? 1000000000 : int(topF);
    if (document) {
        if (!bitmap)
            return;
        Bitmap32Canvas canvas(*bitmap);
        canvas.canvas().SetFont(TextFont);
        // Paint takes no position, so the canvas origin is moved to the place of the label.
        CanvasOriginMove move(canvas.canvas(), p.x(), top);
        document->Paint(canvas.canvas());
    } else if (!image.isNull()) {
        if (!bitmap)
            return;
        QPainter painter(&bitmap->Image());
        painter.drawImage(QPoint(p.x(), top), image);
    } else {
        Painter.SetForeColor(ForeColor);
        Painter.TextOut(p.x(), top, text);
    }
}

void TTextElement::ApplyTransform(TMatrix &M)
{
    TAbstractElement::ApplyTransform(M);
    double angle, sx, sy;
    DecomposeMatrix(M, angle, sx, sy);
    DrawAngle = angle;
    const double rad = -DrawAngle * std::numbers::pi / 180;
    const double c = std::cos(rad), s = std::sin(rad);
    const QPointF i = TransformPoint(M, GetInsertionX(), GetInsertionY());
    // Rotates by the negative angle about the insertion point and moves that point to the origin.
    // Points are row vectors, so the shift sits in entries 6 and 7.
    TMatrix r{c, s, 0, -s, c, 0, -i.x() * c + i.y() * s, -i.x() * s - i.y() * c, 1};
    TMatrix t;
    MultiplyMatrix(M, r, t);
    // With the rotation taken out, the images of three unit square corners give its width hx and
    // height hy; gx and gy are the factors from there to the rendered size.
    const QPointF t0 = TransformPoint(t, 0, 0), t1 = TransformPoint(t, 1, 0), t2 = TransformPoint(t, 0, 1);
    const double hx = std::abs(t1.x() - t0.x()), hy = std::abs(t2.y() - t0.y());
    const double gx = RenderedWidth / hx, gy = RenderedHeight / hy;
    if (!KeepAspect) {
        // Entries 0, 3 and 6 produce x, and 1, 4 and 7 produce y, so each group scales one axis.
        // The square then has exactly the rendered size.
        r[0] *= gx, r[3] *= gx, r[6] *= gx;
        r[1] *= gy, r[4] *= gy, r[7] *= gy;
        FontScale = 1;
    } else {
        // Keeps the height of the box and derives the width from the content. Content of 40 by 10
        // in a box of 20 by 20 gives gx = 2, gy = 0.5 and FontScale = 2, so the width becomes 20 *
        // 2 * 2 = 80 and the ratio stays 4 to 1.
        FontScale = 1 / gy;
        r[0] *= FontScale * gx, r[3] *= FontScale * gx, r[6] *= FontScale * gx;
    }
    if (FollowRotation) {
        // Puts the rotation back after the scaling, which had to happen along the content's own
        // axes. Otherwise the label stays level and DrawAngle becomes 0.
        const double back = DrawAngle * std::numbers::pi / 180;
        const TMatrix turn{std::cos(back), std::sin(back), 0, -std::sin(back), std::cos(back), 0, 0, 0, 1};
        MultiplyMatrix(r, turn, r);
    } else {
        DrawAngle = 0;
    }
    // Undoes the shift to the origin, so the insertion point stays where it was through scaling
    // and turning.
    r[6] += i.x();
    r[7] += i.y();
    MultiplyMatrix(M, r, M);
}

bool TTextElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    return UnitSquareHit(M, X, Y);
}

void TTextElement::AddOutline(std::vector<QPointF> &Points, TMatrix &M)
{
    // The list may already hold points of other elements, so the corners are addressed from here.
    const size_t first = Points.size();
    TAbstractElement::AddOutline(Points, M);
    if (FollowRotation || Points.size() < first + 4)
        return;
    // An axis-parallel box from the first corner and its distances to the
    // second and fourth.
    const QPointF p0 = Points[first];
    // Distances do not depend on rotation: corners (0, 0), (0, 4), (-2, 4), (-2, 0) give w = 4 and
    // h = 2, and the box becomes (0, 0), (4, 0), (4, 2), (0, 2).
    const double w = std::hypot(Points[first + 1].x() - p0.x(), Points[first + 1].y() - p0.y());
    const double h = std::hypot(Points[first + 3].x() - p0.x(), Points[first + 3].y() - p0.y());
    Points[first + 1] = QPointF(p0.x() + w, p0.y());
    Points[first + 2] = QPointF(p0.x() + w, p0.y() + h);
    Points[first + 3] = QPointF(p0.x(), p0.y() + h);
}

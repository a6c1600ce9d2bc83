/*
 * Lays out and paints the pie and its legend, and works out how large the control must be for a
 * wanted pie diameter. The graph's part list owns the pieces, while FPieces holds plain pointers
 * in drawing order; a dying piece takes its own pointer out through removed(). Layout comes first:
 * AdjustPlotRect measures the legend and cuts its room from the plot rectangle, and the drawing
 * methods then rely on those measures and on PlotRect. Edits to the chart go through Changed(),
 * which also resizes the control when FAutoSize is on.
 */
#include "graphobjects/KivPieChart.h"

#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"
#include "graphobjects/ChartDrawing.h"
#include "graphframe/KivGraphPart.h"
#include "platform/FontMetrics.h"
#include "utils/KivMath.h"
#include "utils/KivStrUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- Piece

TKivPiePiece::~TKivPiePiece()
{
    // FChart is null for a piece that was never added through AddPiece, and for one the chart's
    // destructor has detached; neither has a list entry to take out.
    if (FChart)
        FChart->removed(this);
}

KIV_CHANGED_SETTER(TKivPiePiece, PieValue, double, FPieValue)

int TKivPiePiece::VisibleIndex() const
{
    return FChart ? VisibleIndexOf(FChart->FPieces, this) : 0;
}

// ---- Legend

TKivPieLegend::TKivPieLegend(TKivPieChart &Chart) : TKivChartLegend(Chart, 5), FChart(Chart) {}

QString TKivPieLegend::number(double X) const
{
    // With no format the number gets three significant digits: 33.3333 reads 33.3, and 1234 reads
    // 1.23e+03.
    if (FValueFormat.trimmed().isEmpty())
        return QString::asprintf("%.3g", X);
    TNumberMask mask = ParseNumberMask(FValueFormat);
    // The separator settings come from the chart and replace whatever parsing the format gave.
    mask.SIComma = FChart.SIComma;
    mask.SICommaChar = FChart.SICommaChar;
    mask.SICommaDecimal = FChart.SICommaDecimal;
    return FormatNumberRec(mask, FChart.CurrencyType, X);
}

// A piece of 1 in a total of 4 reads 25%, 0.25, 1/4 or 1, depending on the format, after its text
// and a space if it has text.
QString TKivPieLegend::GetLabelText(int Index) const
{
    const TKivPiePiece *piece = FChart.GetPiece(Index);
    QString s = piece->Text();
    if (FLabelFormat == lfLabelOnly)
        return s;
    if (!s.isEmpty())
        s += QLatin1Char(' ');
    const double v = piece->PieValue();
    const double t = FChart.GetTotal();
    // The shares divide by the total, so a total of 0 gives question marks; a data value needs no
    // total and is still written.
    if (t == 0 && FLabelFormat != lfDataValues)
        return s + QStringLiteral("????");
    try {
        switch (FLabelFormat) {
        case lfPercent:
            return s + number(v / t * 100) + QLatin1Char('%');
        case lfDecimal:
            return s + number(v / t);
        case lfFraction: {
            double num = v, den = t;
            ReduceFraction(num, den);
            return s + number(num) + QLatin1Char('/') + number(den);
        }
        case lfDataValues:
            return s + number(v);
        case lfLabelOnly:
            break;
        }
    } catch (const std::exception &) {
        // A failure while reducing or formatting spoils only this label, and the rest of the chart
        // still draws.
        return s + QStringLiteral("????");
    }
    return s;
}

void TKivPieLegend::Measure(Bitmap32 &Bitmap)
{
    QStringList texts;
    for (int i = 0; i < FChart.GetPieceCount(); ++i)
        if (FChart.GetPiece(i)->Visible())
            texts.append(GetLabelText(i));
    MeasureLabels(Bitmap, texts);
    const int n = int(texts.size());
    // The 8 covers the 2 pixels before the swatch and the 5 between swatch and text in Draw, with
    // 1 to spare. Change the two methods together.
    Width = SwatchSize + 8 + MaxLabelWidth + 2 * FLabelSpacing;
    // Three labels of height 12 with a spacing of 4 give 16 + 36 + 4 = 56. The max keeps a
    // negative spacing from making the gaps negative.
    Height = std::max(0, (n + 1) * FLabelSpacing) + n * MaxLabelHeight + FLabelSpacing;
}

// Uses the Width and Height left by the last Measure, so a layout has to come before it. PlotRect
// has already been cut by then, which places the box in the band that AdjustPlotRect took.
void TKivPieLegend::Draw(Bitmap32 &Bitmap)
{
    if (!FVisible)
        return;
    const TRect &p = FChart.PlotRect;
    int x = 0, y = 0;
    switch (FLegendAlign) {
    case lpLeft:
        x = p.Left - FLegendSpacing - Width;
        y = p.Top;
        break;
    case lpRight:
        x = p.Right + FLegendSpacing;
        y = p.Top;
        break;
    case lpTop:
        x = (p.Left + p.Right - Width) / 2;
        y = p.Top - Height - FLegendSpacing;
        FChart.ExtendTitleBase(y);
        break;
    case lpBottom:
        x = (p.Left + p.Right - Width) / 2;
        y = p.Bottom + FLegendSpacing;
        FChart.ExtendTitleBase(y + Height);
        break;
    }
    BoxRect = TRect{x, y, x + Width, y + Height};
    Bitmap.FillRect(x, y, x + Width, y + Height, Color32(FChart.PlotColor()));
    FrameRectS(Bitmap, x, y, x + Width, y + Height, Color32(FChart.AxisX().Color()));
    Bitmap.SetFont(FLabelFont);
    const int column = x + FLabelSpacing + 2;
    int row = y + FLabelSpacing;
    for (int i = 0; i < FChart.GetPieceCount(); ++i) {
        const TKivPiePiece *piece = FChart.GetPiece(i);
        // Hidden pieces take no row, as in Measure, so the rows fit the measured height. A visible
        // piece of 0 or below has a row although it has no slice.
        if (!piece->Visible())
            continue;
        const int top = row + 2;
        DrawSwatch(Bitmap, column, top, SwatchSize, Color32(piece->Color()), Color32(piece->OutlineColor()));
        TRect r{column + SwatchSize + 5, row, column + SwatchSize + 5 + MaxLabelWidth, row + MaxLabelHeight};
        DrawTextAA(Bitmap, GetLabelText(i), 2, 0, r, Color32(FLabelFont.Color));
        row += MaxLabelHeight + FLabelSpacing;
    }
}

// ---- Chart

TKivPieChart::TKivPieChart(QWidget *Parent) : TKivCustomGraph(Parent), FLegend(*this)
{
    // Both hidden axes run from -1 to 1 at the same scale, so the pie is the unit circle around
    // the origin and fills the plot area. drawPiece takes its centre and radius from these axes.
    SetTopAlignAspect(true);
    SetMargins(5, 5, 5, 5);
    for (TKivGraphAxis *axis : {&AxisX(), &AxisY()}) {
        axis->SetLocation(aoZero);
        axis->SetRange(-1, 1);
        axis->SetTickSpacing(1);
        axis->SetLabelSpacing(1);
        axis->SetVisible(false);
    }
    SetClipFunctions(false);
    SetIsotropic(true);
    SetShowGrid(false);
    SetTitlePosition(tpTop);
}

TKivPieChart::~TKivPieChart()
{
    // The pieces go while the chart's list still exists.
    FAutoSize = false;
    // With FChart cleared, the pieces' destructors no longer call removed(), which would edit the
    // list and trigger Changed() on a chart being torn down.
    for (TKivPiePiece *p : FPieces)
        p->FChart = nullptr;
    const std::vector<TKivPiePiece *> pieces = std::move(FPieces);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        FreePart(*it);
}

void TKivPieChart::SetPieSize(int V)
{
    if (FPieSize == V)
        return;
    FPieSize = V;
    Changed();
}

void TKivPieChart::SetAutoSize(bool V)
{
    if (FAutoSize == V)
        return;
    FAutoSize = V;
    // Switching this on sizes the control at once, because Changed() already sees the new flag.
    Changed();
}

TKivPiePiece *TKivPieChart::AddPiece()
{
    TKivPiePiece *piece = AddPart(std::make_unique<TKivPiePiece>());
    piece->FChart = this;
    FPieces.push_back(piece);
    // Comes after the piece is in the list, so that an automatic resize measures the legend with
    // its row.
    Changed();
    return piece;
}

void TKivPieChart::removed(TKivPiePiece *Piece)
{
    // The pointer goes before Changed(), because a resize there walks the list and must not meet
    // the piece that is being destroyed.
    std::erase(FPieces, Piece);
    Changed();
}

int TKivPieChart::GetVisibleCount() const
{
    return int(std::count_if(FPieces.begin(), FPieces.end(), [](TKivPiePiece *p) { return p->Visible(); }));
}

double TKivPieChart::GetTotal() const
{
    // A piece of 0 or below takes no share of the pie (a negative one would
    // take its share from the others).
    double total = 0;
    for (TKivPiePiece *p : FPieces)
        if (p->Visible() && p->PieValue() > 0)
            total += p->PieValue();
    return total;
}

void TKivPieChart::AdjustPlotRect(Bitmap32 &Bitmap, TRect &Rect)
{
    if (!FLegend.Visible())
        return;
    // Measured at each layout, since texts, values or fonts may differ from last time. A legend 90
    // wide with a spacing of 10 and a margin of 5 takes 105 pixels from its side.
    FLegend.Measure(Bitmap);
    switch (FLegend.LegendAlign()) {
    case lpLeft:
        Rect.Left += FLegend.Width + FLegend.LegendSpacing() + MarginLeft();
        break;
    case lpRight:
        Rect.Right -= FLegend.Width + FLegend.LegendSpacing() + MarginRight();
        break;
    case lpTop:
        Rect.Top += FLegend.Height + FLegend.LegendSpacing() + MarginTop();
        break;
    case lpBottom:
        Rect.Bottom -= FLegend.Height + FLegend.LegendSpacing() + MarginBottom();
        break;
    }
}

void TKivPieChart::DrawTitle(Bitmap32 &Bitmap)
{
    // The legend goes first so that its ExtendTitleBase call, made when it lies above or below the
    // pie, precedes the title.
    FLegend.Draw(Bitmap);
    TKivCustomGraph::DrawTitle(Bitmap);
}

// S and E are degrees, turned into radians for the pie call. The outline is drawn after the fill
// so that it stays on top.
void TKivPieChart::drawPiece(Bitmap32 &Bitmap, TColor Fill, TColor Outline, double S, double E)
{
    const int cx = AxisX().ValueToPixel(0), cy = AxisY().ValueToPixel(0);
    const int r = AxisX().ValueToPixel(1) - cx;
    const TFixedPoint centre = FixedPointFromInt(cx, cy);
    // A whole circle is drawn as an ellipse, which has no radius line. The exact comparison works
    // because callers pass the literals 0 and 360 for it.
    if (S == 0 && E == 360) {
        const TFixedRect rect{Fixed(double(cx - r)), Fixed(double(cy - r)), Fixed(double(cx + r)),
                              Fixed(double(cy + r))};
        G32DrawEllipse(Bitmap, rect, Color32(Fill), dfFill | 3);
        G32DrawEllipse(Bitmap, rect, Color32(Outline), dfAntialiasedOutline);
        return;
    }
    const double a = S * std::numbers::pi / 180, b = E * std::numbers::pi / 180;
    G32DrawPie(Bitmap, centre, Fixed(double(r)), a, b, Color32(Fill), dfFill | 3);
    G32DrawPie(Bitmap, centre, Fixed(double(r)), a, b, Color32(Outline), dfAntialiasedOutline);
}

void TKivPieChart::AfterDrawPlots(Bitmap32 &Bitmap)
{
    const double total = GetTotal();
    if (total <= 0) {
        // With nothing to share out, a white circle with a black outline stands in for the pie.
        drawPiece(Bitmap, 0xFFFFFF, clBlack, 0, 360);
        return;
    }
    const auto drawn = [](const TKivPiePiece *p) { return p->Visible() && p->PieValue() > 0; };
    // The test matches the one in GetTotal, so the sweeps add up to the whole circle. A single
    // slice skips the division and gets exactly 0 to 360.
    if (std::count_if(FPieces.begin(), FPieces.end(), drawn) == 1) {
        for (TKivPiePiece *p : FPieces)
            if (drawn(p))
                drawPiece(Bitmap, p->Color(), p->OutlineColor(), 0, 360);
        return;
    }
    double start = 0;
    for (TKivPiePiece *p : FPieces) {
        if (!drawn(p))
            continue;
        // Values 1, 1 and 2 give sweeps of 90, 90 and 180 degrees, starting at 0, 90 and 180.
        const double sweep = p->PieValue() * 360 / total;
        drawPiece(Bitmap, p->Color(), p->OutlineColor(), start, start + sweep);
        start += sweep;
    }
}

bool TKivPieChart::CanAutoSize(int &NewWidth, int &NewHeight)
{
    constexpr int Trial = 5000;
    Bitmap32 bitmap;
    bitmap.SetMetrics(&Metrics());
    // Whatever the trial layout leaves outside PlotRect is the room needed around the pie: a plot
    // 4880 wide means 120 of surroundings, so a pie of 100 wants 220. PlotRect and the legend's
    // measures keep the trial's values afterwards.
    LayoutPlotArea(bitmap, TRect{0, 0, Trial, Trial});
    const int plotW = PlotRect.Right - PlotRect.Left, plotH = PlotRect.Bottom - PlotRect.Top;
    int w = Trial - plotW + FPieSize;
    int h = Trial - plotH + FPieSize;
    if (FLegend.Visible()) {
        // A small pie may be shorter than the legend beside it, or narrower than one above or
        // below, so the legend's own extent sets a minimum.
        if (FLegend.LegendAlign() == lpLeft || FLegend.LegendAlign() == lpRight)
            h = std::max(h, FLegend.Height + Trial - plotH);
        else
            w = std::max(w, FLegend.Width + Trial - plotW);
    }
    if (!Title().isEmpty()) {
        // The title on one line: wrapped at the current width it would keep
        // a control that starts narrow narrow.
        bitmap.SetFont(TitleFont());
        w = std::max(w, TextExtentAA(bitmap, Title(), 2).width() + MarginLeft() + MarginRight());
    }
    // The bitmap behind the control has a largest side.
    w = std::clamp(w, 1, Bitmap32::MaxSide);
    h = std::clamp(h, 1, Bitmap32::MaxSide);
    if (w != NewWidth || h != NewHeight) {
        NewWidth = w;
        NewHeight = h;
        // Calls the base version, because this class's Changed() would start another resize.
        TKivCustomGraph::Changed();
    }
    return true;
}

void TKivPieChart::AdjustSize()
{
    AdjustChartSize(*this, FAdjusting);
}

void TKivPieChart::Changed()
{
    TKivCustomGraph::Changed();
    if (FAutoSize)
        AdjustSize();
}

void TKivPieChart::ClearAll()
{
    TKivCustomGraph::ClearAll();
    // Freeing a piece shortens FPieces through its destructor and removed(), which is what ends
    // the loop.
    while (!FPieces.empty())
        FreePart(FPieces.back());
}

// The pie chart widget: a graph control that draws one slice per visible
// piece, sized by the piece's share of the total, with a legend beside,
// above or below the pie that reads each slice as a percentage, decimal
// share, reduced fraction or data value. It sizes itself to a wanted pie
// diameter. The widget knows nothing of problems.
#pragma once

#include "graphobjects/KivChartParts.h"

#include <vector>

class TKivPieChart;

enum TKivPieLegendAlign { lpLeft, lpRight, lpTop, lpBottom };
enum TKivPieLegendLabelFormat { lfPercent, lfDecimal, lfFraction, lfDataValues, lfLabelOnly };

// One slice; the chart draws it.
class TKivPiePiece : public TKivChartItem {
public:
    TKivPiePiece() = default;
    ~TKivPiePiece() override;
    QString ClassName() const override { return QStringLiteral("TKivPiePiece"); }
    double PieValue() const { return FPieValue; }
    void SetPieValue(double V);
    // Visible pieces before this one in the chart's list.
    int VisibleIndex() const;
    void Draw(Bitmap32 &, bool, TColor32) override {}

private:
    friend class TKivPieChart;
    TKivPieChart *FChart = nullptr;
    double FPieValue = 0;
};

// The legend box beside, above or below the pie: a swatch and the label of
// every visible slice.
class TKivPieLegend : public TKivChartLegend {
public:
    explicit TKivPieLegend(TKivPieChart &Chart);
    TKivPieLegendAlign LegendAlign() const { return FLegendAlign; }
    void SetLegendAlign(TKivPieLegendAlign V) { change(FLegendAlign, V); }
    TKivPieLegendLabelFormat LabelFormat() const { return FLabelFormat; }
    void SetLabelFormat(TKivPieLegendLabelFormat V) { change(FLabelFormat, V); }
    const QString &ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString &V) { change(FValueFormat, V); }

    void Measure(Bitmap32 &Bitmap);
    void Draw(Bitmap32 &Bitmap);
    // The legend text of the piece at Index of the chart's list.
    QString GetLabelText(int Index) const;

private:
    QString number(double X) const;
    TKivPieChart &FChart;
    TKivPieLegendAlign FLegendAlign = lpRight;
    TKivPieLegendLabelFormat FLabelFormat = lfPercent;
    QString FValueFormat;
};

class TKivPieChart : public TKivCustomGraph {
public:
    explicit TKivPieChart(QWidget *Parent = nullptr);
    ~TKivPieChart() override;

    TKivPieLegend &Legend() { return FLegend; }
    const TKivPieLegend &Legend() const { return FLegend; }
    int PieSize() const { return FPieSize; }
    void SetPieSize(int V);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);

    // A new piece owned by the chart, at the end of the list.
    TKivPiePiece *AddPiece();
    int GetPieceCount() const { return int(FPieces.size()); }
    TKivPiePiece *GetPiece(int Index) const { return FPieces[std::size_t(Index)]; }
    int GetVisibleCount() const;
    double GetTotal() const;

    // The size the control wants for a pie of PieSize pixels, from a trial
    // layout; always true.
    bool CanAutoSize(int &NewWidth, int &NewHeight);
    void AdjustSize();

    void DrawTitle(Bitmap32 &Bitmap) override;
    void AfterDrawPlots(Bitmap32 &Bitmap) override;
    void DrawBackground(Bitmap32 &) override {}
    void AdjustPlotRect(Bitmap32 &Bitmap, TRect &Rect) override;
    void Changed() override;
    void ClearAll() override;

private:
    friend class TKivPiePiece;
    void drawPiece(Bitmap32 &Bitmap, TColor Fill, TColor Outline, double S, double E);
    void removed(TKivPiePiece *Piece);

    TKivPieLegend FLegend;
    std::vector<TKivPiePiece *> FPieces;
    int FPieSize = 100;
    bool FAutoSize = false;
    bool FAdjusting = false;
};

// What the bar and pie chart widgets share: an item (a bar or a slice) with
// its text, fill and outline colours, and the legend's settings, its measures
// and the measuring of its labels.
#pragma once

#include "graphframe/KivCustomGraph.h"

#include <QStringList>

class TKivChartItem : public TKivGraphPart {
public:
    const QString &Text() const { return FText; }
    void SetText(const QString &V);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor V);
    TColor Color() const { return FColor; }
    void SetColor(TColor V);

private:
    QString FText;
    TColor FOutlineColor = clBlack;
    TColor FColor = 0xFFFFFF;
};

class TKivChartLegend {
public:
    TKivChartLegend(TKivCustomGraph &Chart, int LabelSpacing);
    virtual ~TKivChartLegend() = default;
    TKivChartLegend(const TKivChartLegend &) = delete;
    TKivChartLegend &operator=(const TKivChartLegend &) = delete;

    int LegendSpacing() const { return FLegendSpacing; }
    void SetLegendSpacing(int V) { change(FLegendSpacing, V); }
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int V) { change(FLabelSpacing, V); }
    TColor Color() const { return FColor; }
    void SetColor(TColor V) { change(FColor, V); }
    const Font &LabelFont() const { return FLabelFont; }
    void SetLabelFont(const Font &V) { change(FLabelFont, V); }
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool V) { change(FVisible, V); }

    // From the last measuring.
    int Width = 0, Height = 0;
    int MaxLabelWidth = -1, MaxLabelHeight = -1, SwatchSize = 0;
    // Where the box went at the last draw.
    TRect BoxRect{};

protected:
    // In the label font: the widest and the tallest of the texts (-1 without
    // any; an empty text measures as one space) and the swatch, three
    // quarters of the height of "M".
    void MeasureLabels(Bitmap32 &Bitmap, const QStringList &Texts);
    // Stores a changed setting and has the chart draw again.
    template <class T> void change(T &Field, const T &V)
    {
        if (Field == V)
            return;
        Field = V;
        FGraph.Changed();
    }

    TKivCustomGraph &FGraph;
    int FLegendSpacing = 10;
    int FLabelSpacing;
    TColor FColor = clWindow;
    Font FLabelFont;
    bool FVisible = true;
};

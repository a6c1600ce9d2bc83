// The pie chart object: a pie chart in the problem text whose slice values
// are expressions of the problem's variables. Element "piechart" with one
// "legend" child and one "data" child per slice. Display only.
#pragma once

#include "engine/ZynNamedObject.h"
#include "graphobjects/KivPieChart.h"
#include "platform/Color.h"

#include <memory>
#include <vector>

class TZynPieChart;

struct TZynPieLegend {
    int LegendSpacing = 10;
    int LabelSpacing = 5;
    TKivPieLegendLabelFormat LabelFormat = lfPercent;
    TKivPieLegendAlign LegendAlign = lpRight;
    bool Visible = true;
    QString ValueFormat;
};

class TZynPiePiece {
public:
    QString Desc;
    TColor Color = 255;
    // The value as an expression text; variable references are expanded.
    QString Value;

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &ChartElement) const;
    // A slice of the widget; a value that fails to evaluate counts as 0.
    void AddToChart(TZynPieChart &Owner, TKivPieChart &Chart) const;
};

class TZynPieChart : public TZynNamedObject {
public:
    explicit TZynPieChart(TZynObjectHolder *Owner);
    ~TZynPieChart() override;

    // 0 small, 1 medium, 2 large.
    int Size = 0;
    TColor OutlineColor = 0;
    QString Title;
    TZynPieLegend Legend;

    int GetPieceCount() const { return int(FPieces.size()); }
    TZynPiePiece &GetPiece(int Index) const { return *FPieces[std::size_t(Index)]; }
    TZynPiePiece &AddPiece();
    // The pie diameter in pixels for a size index.
    static int PieDiameter(int Size);

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // The values of the slices.
    void ListAuthorData(TZynAuthorData &Data) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void Clear() override;
    bool IsOutputObject() override { return true; }

private:
    std::vector<std::unique_ptr<TZynPiePiece>> FPieces;
};

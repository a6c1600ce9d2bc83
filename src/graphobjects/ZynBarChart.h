// The bar chart object: a bar chart in the problem text whose value axis and
// bar values are expressions of the problem's variables, with free labels
// placed on the chart. Element "barchart" (written as "BarChart") with one
// "axis" child, one "bar" child per bar and one "label" child per label.
// Display only.
#pragma once

#include "engine/ZynNamedObject.h"
#include "graphobjects/KivBarChart.h"
#include "platform/Color.h"

#include <memory>
#include <vector>

class TZynBarChart;

// What bars and labels share: they can be hidden ("hide").
class TZynBarChartComponent {
public:
    virtual ~TZynBarChartComponent() = default;
    bool Visible = true;
    virtual QString GetDescription() const = 0;
    virtual void AddToChart(TZynBarChart &Owner, TKivBarChart &Chart) const {}
    virtual void SaveToXML(XmlNode &ChartElement) const = 0;
    virtual void LoadFromXML(const XmlNode &Element) = 0;
};

class TZynBarPiece : public TZynBarChartComponent {
public:
    TColor OutlineColor = 0;
    TColor Color = 0;
    QString Value;
    QString Text;
    bool HideFromLegend = false;

    QString GetDescription() const override { return Value; }
    // A bar of the widget; a value that fails to evaluate is logged and drawn as 0.
    void AddToChart(TZynBarChart &Owner, TKivBarChart &Chart) const override;
    void SaveToXML(XmlNode &ChartElement) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynBarLabel : public TZynBarChartComponent {
public:
    QString X, Y;
    QString Text;
    TColor LabelColor = 0;
    int Symbol = 0; // None, Circle, Square, Diamond, Cross, Plus, Triangle
    bool FillSymbol = false;
    TColor SymbolColor = 0;
    TColor SymbolBackground = 0xFFFFFF;
    int SymbolSize = 3;
    int VAlign = 0; // Top, Bottom, Middle
    int HAlign = 0; // Left, Right, Center
    int Units = 0;  // 0 plot coordinates, 1 graph percent
    bool Formula = false;
    bool InterpretFunctions = false;

    QString GetDescription() const override;
    // A graph label; one that fails is logged and left out.
    void AddToChart(TZynBarChart &Owner, TKivBarChart &Chart) const override;
    void SaveToXML(XmlNode &ChartElement) const override;
    void LoadFromXML(const XmlNode &Element) override;
};

class TZynBarChart : public TZynNamedObject {
public:
    explicit TZynBarChart(TZynObjectHolder *Owner);
    ~TZynBarChart() override;

    bool ShowGrid = true;
    bool ShowLegend = true;
    bool UseLetters = false;
    bool ZeroBar = false;
    bool Horizontal = false;
    // As read; the chart is built from the clamped values.
    int BarWidth = 20;
    int BarHeight = 400;
    int BarGap = 25;
    QString Title;
    QString AxisTitle;
    bool AxisTitleVertical = false;
    QString Minimum = QStringLiteral("0"), Maximum = QStringLiteral("100"), TickSpacing = QStringLiteral("5");
    int LabelSpacing = 2;

    // Largest values the chart is built with: beyond them auto-sizing would
    // ask for a control larger than a bitmap can be.
    static constexpr int MaxBarWidth = 200, MaxBarHeight = 2000, MaxBarGap = 1000;

    int GetBarCount() const { return int(FBars.size()); }
    TZynBarPiece &GetBar(int Index) const { return *FBars[std::size_t(Index)]; }
    int GetLabelCount() const { return int(FLabels.size()); }
    TZynBarLabel &GetLabel(int Index) const { return *FLabels[std::size_t(Index)]; }
    TZynBarPiece &AddBar();
    TZynBarLabel &AddLabel();

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // The value axis and the values of the bars shown.
    void ListAuthorData(TZynAuthorData &Data) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void Clear() override;
    bool IsOutputObject() override { return true; }

    // Writes the two debug-log lines of a setting that failed.
    void LogSettingError(const QString &Setting, const std::exception &Error) const;
    // The expression's value; a failure is logged under Setting and gives 0.
    double EvaluateSetting(const QString &Text, const QString &Setting) const;

private:
    // Tells each bar that lies wholly beyond the value axis, as the load
    // leaves the values.
    void listBarsBeyondAxis(TZynAuthorData &Data);
    std::vector<std::unique_ptr<TZynBarPiece>> FBars;
    std::vector<std::unique_ptr<TZynBarLabel>> FLabels;
};

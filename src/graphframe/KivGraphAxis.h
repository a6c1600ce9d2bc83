// One axis of a graph: its value range and scale, the mapping between values
// and pixels that every part uses, the tick list (built on demand or supplied
// by a handler), and the drawing of its line, ticks, tick labels, grid, end
// arrows and title. A graph owns three: AxisX (horizontal), AxisY and the
// hidden AltAxisY (vertical).
#pragma once

#include "platform/Alignment.h"
#include "platform/Bitmap32.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/GdiRect.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKivCustomGraph;

enum TKivGraphAxisOrigin { aoZero, aoMinimum, aoMaximum, aoCustom };
enum class TKivGraphAxisType { Linear, Log };
enum TKivGraphTickStyle { tkNormal, tkInverted, tkFull };

// Tick kinds: a label without a mark, a minor and a major tick.
enum : std::uint8_t { tickLabelOnly = 0, tickMinor = 1, tickMajor = 2 };

struct TKivGraphTick {
    double Value = 0;
    QString Text;
    std::uint8_t Kind = tickMajor;
    TAlignment Alignment = taCenter;
    bool NoGrid = false;
};

class TKivGraphTickList {
public:
    void AddTick(double Value, const QString &Text, TAlignment Alignment, std::uint8_t Kind, bool NoGrid);
    void AddMajorTick(double Value, const QString &Text, TAlignment Alignment);
    void AddMinorTick(double Value);
    void AddLabel(double Value, const QString &Text, TAlignment Alignment);
    int Count() const { return int(FTicks.size()); }
    const TKivGraphTick &Items(int Index) const;

private:
    std::vector<TKivGraphTick> FTicks;
};

// A position in pixels as a whole pixel: NaN gives 0, and a position far off
// the graph (a document's value can be anything) is held well outside it.
int SaturatedPixel(double P);

class TKivGraphAxis {
public:
    // Orientation 0 horizontal, 1 vertical.
    TKivGraphAxis(TKivCustomGraph &Graph, int Orientation);
    ~TKivGraphAxis();
    TKivGraphAxis(const TKivGraphAxis &) = delete;
    TKivGraphAxis &operator=(const TKivGraphAxis &) = delete;

    TKivCustomGraph &Graph() const { return FGraph; }
    int Orientation() const { return FOrientation; }
    bool IsHorizontal() const { return FOrientation == 0; }
    void SetOrientation(int Orientation);

    double Minimum() const { return FMinimum; }
    double Maximum() const { return FMaximum; }
    void SetMinimum(double V);
    void SetMaximum(double V);
    void SetRange(double Min, double Max);
    double TickSpacing() const { return FTickSpacing; }
    void SetTickSpacing(double V);
    const QString &ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString &V);
    TKivGraphAxisOrigin Origin() const { return FOrigin; }
    void SetOrigin(TKivGraphAxisOrigin V);
    double OriginValue() const { return FOriginValue; }
    void SetOriginValue(double V);
    TKivGraphAxisOrigin Location() const { return FLocation; }
    void SetLocation(TKivGraphAxisOrigin V);
    double LocationValue() const { return FLocationValue; }
    void SetLocationValue(double V);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int V);
    TKivGraphAxisType AxisType() const { return FAxisType; }
    void SetAxisType(TKivGraphAxisType V);
    TColor Color() const { return FColor; }
    void SetColor(TColor V);
    bool ShowMaxArrow() const { return FShowMaxArrow; }
    void SetShowMaxArrow(bool V);
    bool ShowMinArrow() const { return FShowMinArrow; }
    void SetShowMinArrow(bool V);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &V);
    const Font &TitleFont() const { return FTitleFont; }
    void SetTitleFont(const Font &V);
    const Font &LabelFont() const { return FLabelFont; }
    void SetLabelFont(const Font &V);
    int TextAlias() const { return FTextAlias; }
    void SetTextAlias(int V);
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool V);
    bool GridMajor() const { return FGridMajor; }
    void SetGridMajor(bool V);
    TKivGraphTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TKivGraphTickStyle V);
    bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    bool AltTitlePos() const { return FAltTitlePos; }
    void SetAltTitlePos(bool V);
    int TickLabelMargin() const { return FTickLabelMargin; }
    void SetTickLabelMargin(int V);
    bool HideTicks() const { return FHideTicks; }
    void SetHideTicks(bool V);
    bool HideLabels() const { return FHideLabels; }
    void SetHideLabels(bool V);
    // Kept for the owners; the axis itself does not read it.
    bool Zoomed = false;

    // Fills the tick list: set processDefault to have the default ticks
    // appended after the handler's.
    std::function<void(TKivGraphAxis &, TKivGraphTickList &, bool &)> OnBuildTickList;

    int CrossPixel = 0;
    double Scale() const { return FScale; }
    int PixelStart() const { return FPixelStart; }
    int PixelEnd() const { return FPixelEnd; }
    static constexpr int TitleGap = 5;
    int TitleRow = 0;

    // Stores a new pixel range (without a redraw).
    void SetPixelRange(int Start, int End);
    void RecalcScale(bool Redraw);
    void ClearTickList() { FTickList.reset(); }

    // Conversions; a failure gives 0 and pixels are kept within +-10000.
    int ValueToPixel(double V) const;
    std::int32_t ValueToFixed(double V) const;
    double PixelToValue(int P) const;
    double FixedToValue(std::int32_t F) const;
    double PixelsToLength(int N) const;

    QString FormatValue(double V) const;

    // The tick list, built when there is none.
    const TKivGraphTickList &TickList();
    bool HasTickList() const { return FTickList != nullptr; }
    void BuildTickList();

    void DrawAxis(Bitmap32 &Bitmap);
    void DrawArrows(Bitmap32 &Bitmap);
    void DrawAxisTitle(Bitmap32 &Bitmap);
    void DrawGrid(Bitmap32 &Bitmap, TColor GridColor);
    // How far ticks, labels, arrows and title reach beyond the plot area.
    void MeasureAxis(Bitmap32 &Bitmap, TRect &Overhang);

    double GetCrossValue() const;
    int GetCrossPixel() const;

private:
    void changed();
    double pixelOf(double V) const;
    double originValue() const;

    TKivCustomGraph &FGraph;
    int FOrientation;
    double FMinimum = -10;
    double FMaximum = 10;
    double FTickSpacing = 2;
    QString FValueFormat = QStringLiteral("##0.##");
    TKivGraphAxisOrigin FOrigin = aoZero;
    double FOriginValue = 0;
    TKivGraphAxisOrigin FLocation = aoZero;
    double FLocationValue = 0;
    int FLabelSpacing = 2;
    TKivGraphAxisType FAxisType = TKivGraphAxisType::Linear;
    TColor FColor = clBtnText;
    bool FShowMaxArrow = false;
    bool FShowMinArrow = false;
    QString FTitle;
    Font FTitleFont;
    Font FLabelFont;
    int FTextAlias = 2;
    bool FShowGrid = true;
    bool FGridMajor = false;
    TKivGraphTickStyle FTickStyle = tkNormal;
    bool FVisible = true;
    bool FAltTitlePos = false;
    int FTickLabelMargin = 0;
    bool FHideTicks = false;
    bool FHideLabels = false;
    double FScale = 1;
    int FPixelStart = 0;
    int FPixelEnd = 0;
    std::unique_ptr<TKivGraphTickList> FTickList;
};

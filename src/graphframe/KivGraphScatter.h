// The scatter plot: a series of data points, from its owner's events or from
// a stored list, drawn as polylines broken at missing points and/or as marker
// symbols.
#pragma once

#include "graphframe/KivGraphPart.h"
#include "graphframe/KivObjectList.h"

#include <functional>
#include <memory>

struct TKivGraphDataPoint {
    double X = 0;
    double Y = 0;
};

class TKivGraphScatter;
// The point of an index; false: missing.
using TKivGraphOnGetDataValue = std::function<bool(TKivGraphScatter &, int Index, TKivGraphPt &Pt)>;
// Indices Start to NPts - 1 are drawn.
using TKivGraphOnGetDataRange = std::function<void(TKivGraphScatter &, int &Start, int &NPts)>;

class TKivGraphScatter : public TKivGraphCustomPlot {
public:
    QString ClassName() const override { return QStringLiteral("TKivGraphScatter"); }
    bool DrawLines() const { return FDrawLines; }
    void SetDrawLines(bool V);
    TKivGRShape Symbols() const { return FSymbols; }
    void SetSymbols(TKivGRShape V);
    bool FillSymbols() const { return FFillSymbols; }
    void SetFillSymbols(bool V);
    TColor SymbolColor() const { return FSymbolColor; }
    void SetSymbolColor(TColor V);
    TColor SymbolBackground() const { return FSymbolBackground; }
    void SetSymbolBackground(TColor V);
    int SymbolSize() const { return FSymbolSize; }
    void SetSymbolSize(int V);
    bool StoreData() const { return FStoreData; }
    void SetStoreData(bool V);
    bool UseThinLine() const { return FUseThinLine; }
    void SetUseThinLine(bool V);
    TKivGraphOnGetDataValue OnGetDataValue;
    TKivGraphOnGetDataRange OnGetDataRange;

    // The stored points (none until the first insert).
    const TKivObjectList<TKivGraphDataPoint> *Data() const { return FData.get(); }
    // Inserts a stored point at Index, or appends it when Index < 0.
    void InsertDataPoint(int Index, double X, double Y);
    void GetDataRange(int &Start, int &NPts);
    // False for a missing point: outside the stored points, a handler that
    // says so, raises or is missing, or a coordinate that is not a finite number.
    bool GetDataValue(int Index, TKivGraphPt &Pt);

    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // The distance to the lines (or points) of the last draw; -1 before it.
    double DistanceTo(int X, int Y) override;
    const TArrayOfArrayOfFixedPoint &Polylines() const { return FPolylines; }

private:
    bool FDrawLines = true;
    TKivGRShape FSymbols = grNone;
    bool FFillSymbols = true;
    TColor FSymbolColor = clBlack;
    TColor FSymbolBackground = clWhite;
    int FSymbolSize = 3;
    bool FStoreData = false;
    bool FUseThinLine = false;
    std::unique_ptr<TKivObjectList<TKivGraphDataPoint>> FData;
    TArrayOfArrayOfFixedPoint FPolylines;
};

// Everything placed on a graph is a graph part: owned by the graph or by
// another part of it, drawing itself into the graph's bitmap and telling how
// far a pixel is from it. The simple parts live here: the base of plots, the
// shaded region (filled by the graph's region fill), the polygon shape and the
// text label with its marker, guide lines and axis labels. Draggable points
// are in KivGraphBlob.h, function and scatter plots in their own files.
#pragma once

#include "graphframe/ComponentCopy.h"
#include "platform/GraphDrawing.h"
#include "platform/KivGraphPt.h"
#include "platform/Alignment.h"
#include "platform/Bitmap32.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Canvas;
class TKivCustomGraph;
class TKivGraphAxis;

enum class TKivGraphPartKind { Plot, Region, Label, Shape, Blob, Other };

// Defines Class::SetName(Type V): a changed value is stored and Changed is
// called; an unchanged one does nothing. For the graph's and the parts'
// source files.
#define KIV_CHANGED_SETTER(Class, Name, Type, Field)                                                                      \
    void Class::Set##Name(Type V)                                                                                      \
    {                                                                                                                  \
        if (Field == V)                                                                                                \
            return;                                                                                                    \
        Field = V;                                                                                                     \
        Changed();                                                                                                     \
    }

class TKivGraphPart : public TKivPersistent {
public:
    TKivGraphPart() = default;
    // A copy has the published state and no owner.
    TKivGraphPart(const TKivGraphPart &Other);
    TKivGraphPart &operator=(const TKivGraphPart &) = delete;
    ~TKivGraphPart() override;

    virtual TKivGraphPartKind PartKind() const { return TKivGraphPartKind::Other; }

    int Tag = 0;
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    bool UseAltYAxis() const { return FUseAltYAxis; }
    void SetUseAltYAxis(bool Value);
    QString Hint;

    // In mask mode a plot draws only its line, in MaskColor, for the region
    // fill; in normal mode MaskColor is 0xFFFFFFFF.
    virtual void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) = 0;
    // Distance in pixels from the part, or -1 when it cannot be hit.
    virtual double DistanceTo(int X, int Y) { return -1; }

    // The graph the part belongs to (through its owning parts), or none.
    TKivCustomGraph *GetGraph() const;
    TKivGraphPart *OwnerPart() const { return FOwnerPart; }
    // True while the part frees its own parts on the way out.
    bool Destroying() const { return FDestroying; }
    void Changed();

    // Child parts this part owns.
    template <class T>
    T *AddChild(std::unique_ptr<T> Child)
    {
        T *raw = Child.get();
        insertChild(std::move(Child));
        return raw;
    }
    int ChildCount() const { return int(FChildren.size()); }
    TKivGraphPart *Child(int Index) const { return FChildren[std::size_t(Index)].get(); }

    TKivGraphAxis *GetAxisX() const;
    TKivGraphAxis *GetAxisY() const;
    int XToPixel(double X) const;
    std::int32_t XToFixed(double X) const;
    double PixelToX(int P) const;
    double PixelsToXLength(int N) const;
    int YToPixel(double Y) const;
    std::int32_t YToFixed(double Y) const;
    double PixelToY(int P) const;
    double PixelsToYLength(int N) const;

protected:
    // Called when the part (or the part owning it) joins a graph.
    virtual void GraphAttached() {}

private:
    friend class TKivCustomGraph;
    void insertChild(std::unique_ptr<TKivGraphPart> Child);
    std::unique_ptr<TKivGraphPart> takeChild(TKivGraphPart *Child);
    void attached(TKivCustomGraph *Graph);
    void detached(TKivCustomGraph *Graph);

    bool FVisible = true;
    bool FUseAltYAxis = false;
    bool FDestroying = false;
    // The kind the graph filed the part under; the removal hook runs from the
    // base destructor, where the virtual kind is no longer the part's own.
    TKivGraphPartKind FFiledKind = TKivGraphPartKind::Other;
    TKivCustomGraph *FGraph = nullptr;   // set while owned by a graph
    TKivGraphPart *FOwnerPart = nullptr; // set while owned by a part
    std::vector<std::unique_ptr<TKivGraphPart>> FChildren;
};

class TKivGraphCustomPlot : public TKivGraphPart {
public:
    TKivGraphPartKind PartKind() const override { return TKivGraphPartKind::Plot; }
    TColor Color() const { return FColor; }
    void SetColor(TColor V);
    TKivGRLineStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(TKivGRLineStyle V);
    bool NoRegion() const { return FNoRegion; }
    void SetNoRegion(bool V);
    bool NoClip() const { return FNoClip; }
    void SetNoClip(bool V);

private:
    TColor FColor = clBlack;
    TKivGRLineStyle FLineStyle = grSolid;
    bool FNoRegion = false;
    bool FNoClip = false;
};

class TKivGraphRegion : public TKivGraphPart {
public:
    QString ClassName() const override { return QStringLiteral("TKivGraphRegion"); }
    TKivGraphPartKind PartKind() const override { return TKivGraphPartKind::Region; }
    TColor Color() const { return FColor; }
    void SetColor(TColor V);
    double LocationX() const { return FLocationX; }
    double LocationY() const { return FLocationY; }
    void SetLocation(double X, double Y);
    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }
    void SetOffset(int X, int Y);
    bool DrawMarker() const { return FDrawMarker; }
    void SetDrawMarker(bool V);
    TColor32 MarkerColor() const { return FMarkerColor; }
    void SetMarkerColor(TColor32 V);

    // The seed pixel; false when the location is not a number.
    bool SeedPixel(QPoint &Seed) const;
    // Flood-fills, from the seed, the connected pixels that are exactly
    // MaskColor with the region's colour (alpha 0, as the surface fill of the
    // mask writes it). Nothing in the normal render.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    virtual void DrawSeedMarker(Bitmap32 &Bitmap);

private:
    TColor FColor = 255;
    double FLocationX = 0, FLocationY = 0;
    int FOffsetX = 0, FOffsetY = 0;
    bool FDrawMarker = false;
    TColor32 FMarkerColor = 0x7F000000u;
};

class TKivGraphShape : public TKivGraphPart {
public:
    QString ClassName() const override { return QStringLiteral("TKivGraphShape"); }
    TKivGraphPartKind PartKind() const override { return TKivGraphPartKind::Shape; }
    bool Filled() const { return FFilled; }
    void SetFilled(bool V);
    bool Outlined() const { return FOutlined; }
    void SetOutlined(bool V);
    TColor32 FillColor() const { return FFillColor; }
    void SetFillColor(TColor32 V);
    TColor32 LineColor() const { return FLineColor; }
    void SetLineColor(TColor32 V);
    int GetPointCount() const { return int(FPoints.size()); }
    TKivGraphPt GetPoint(int Index) const;
    void AddPoint(const TKivGraphPt &Pt);

    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // 0 inside the polygon (even-odd), else -1.
    double DistanceTo(int X, int Y) override;

private:
    bool FFilled = false, FOutlined = false;
    TColor32 FFillColor = 0, FLineColor = 0;
    std::vector<TKivGraphPt> FPoints;
};

enum TKivGraphLocationUnits { PlotCoords, GraphPercent, XAxis, YAxis };

class TKivGraphLabel;
using TKivGraphLabelEvent = std::function<void(TKivCustomGraph &, TKivGraphLabel &, bool &UpdateGraph)>;

// What a formula label needs of the equation notation: the size of the
// markup and its paint on a canvas at an origin. Both raise when the markup
// does not parse.
struct TKivFormulaSpec {
    QString Markup;
    Font TextFont;
    bool InterpretFunctions = false;
    bool SIComma = false;
    QChar SICommaChar = QLatin1Char(' ');
    bool SICommaDecimal = false;
};
class TKivFormulaRenderer {
public:
    virtual ~TKivFormulaRenderer() = default;
    virtual QSize Measure(const TKivFormulaSpec &Spec) = 0;
    virtual void Paint(const TKivFormulaSpec &Spec, Canvas &Canvas, QPoint Origin) = 0;
};

// The renderer of formula labels on graphs that set none of their own; the
// composition root installs the equation notation's.
TKivFormulaRenderer *DefaultFormulaRenderer();
void SetDefaultFormulaRenderer(TKivFormulaRenderer *Renderer);

class TKivGraphLabel : public TKivGraphPart {
public:
    TKivGraphLabel();
    QString ClassName() const override { return QStringLiteral("TKivGraphLabel"); }
    TKivGraphPartKind PartKind() const override { return TKivGraphPartKind::Label; }

    const QString &Text() const { return FText; }
    void SetText(const QString &V);
    const Font &GetFont() const { return FFont; }
    void SetFont(const Font &V);
    double LocationX() const { return FLocationX; }
    double LocationY() const { return FLocationY; }
    void SetLocationX(double V);
    void SetLocationY(double V);
    TAlignment HAlignment() const { return FHAlignment; }
    void SetHAlignment(TAlignment V);
    TKivVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TKivVAlignment V);
    TKivGRShape Symbol() const { return FSymbol; }
    void SetSymbol(TKivGRShape V);
    bool FillSymbol() const { return FFillSymbol; }
    void SetFillSymbol(bool V);
    TColor SymbolColor() const { return FSymbolColor; }
    void SetSymbolColor(TColor V);
    TColor SymbolBackground() const { return FSymbolBackground; }
    void SetSymbolBackground(TColor V);
    int SymbolSize() const { return FSymbolSize; }
    void SetSymbolSize(int V);
    TKivGraphLocationUnits LocationUnits() const { return FLocationUnits; }
    void SetLocationUnits(TKivGraphLocationUnits V);
    int LabelMargin() const { return FLabelMargin; }
    void SetLabelMargin(int V);
    bool Formula() const { return FFormula; }
    void SetFormula(bool V);
    bool InterpretFunctions() const { return FInterpretFunctions; }
    void SetInterpretFunctions(bool V);
    bool ExtendToXAxis() const { return FExtendToXAxis; }
    void SetExtendToXAxis(bool V);
    bool ExtendToYAxis() const { return FExtendToYAxis; }
    void SetExtendToYAxis(bool V);
    bool LabelXAxis() const { return FLabelXAxis; }
    void SetLabelXAxis(bool V);
    bool LabelYAxis() const { return FLabelYAxis; }
    void SetLabelYAxis(bool V);
    const QString &LabelX() const { return FLabelX; }
    void SetLabelX(const QString &V);
    const QString &LabelY() const { return FLabelY; }
    void SetLabelY(const QString &V);
    bool OnTop() const { return FOnTop; }
    void SetOnTop(bool V);
    TKivGraphLabelEvent OnEnter, OnLeave;

    // The anchor in pixels and in fixed point.
    QPoint AnchorPixel() const;
    TFixedPoint AnchorFixed() const;
    // Where the text went at the last draw (empty before).
    QRect TextRect() const { return FTextRect; }

    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    bool HitTest(double X, double Y) const;

private:
    QString FText;
    Font FFont{QStringLiteral("Arial"), 10};
    double FLocationX = 0, FLocationY = 0;
    TAlignment FHAlignment = taLeftJustify;
    TKivVAlignment FVAlignment = taTop;
    TKivGRShape FSymbol = grCircle;
    bool FFillSymbol = true;
    TColor FSymbolColor = clBlack;
    TColor FSymbolBackground = clWhite;
    int FSymbolSize = 3;
    TKivGraphLocationUnits FLocationUnits = PlotCoords;
    int FLabelMargin = 2;
    bool FFormula = false;
    bool FInterpretFunctions = false;
    bool FExtendToXAxis = false, FExtendToYAxis = false;
    bool FLabelXAxis = false, FLabelYAxis = false;
    QString FLabelX, FLabelY;
    bool FOnTop = false;
    QRect FTextRect;
};

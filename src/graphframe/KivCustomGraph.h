// The graph control: two axes (and an optional third on the right) with their
// scale, ticks, labels, grid, arrows and titles, a word-wrapped graph title,
// and the plot area laid out from the margins and the measured labels, kept
// isotropic or square when asked. The graph is rendered into a cached 32-bit
// bitmap only when something changed: every setter calls Changed, which marks
// the graph and schedules a repaint; the paint renders.
#pragma once

#include "graphframe/KivGraphAxis.h"
#include "graphframe/KivGraphBlob.h"
#include "graphframe/KivGraphPart.h"
#include "platform/Bitmap32.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/GdiRect.h"
#include "utils/KivStrUtils.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FontMetrics;
class TKivGraphHintWindow;

enum TKivGraphTitlePosition { tpTop, tpBottom };

class TKivCustomGraph : public QWidget {
public:
    explicit TKivCustomGraph(QWidget *Parent = nullptr);
    ~TKivCustomGraph() override;

    int MarginLeft() const { return FMarginLeft; }
    int MarginTop() const { return FMarginTop; }
    int MarginRight() const { return FMarginRight; }
    int MarginBottom() const { return FMarginBottom; }
    void SetMargins(int Left, int Top, int Right, int Bottom);
    void SetExtraMargins(int Left, int Top, int Right, int Bottom);
    TColor PlotColor() const { return FPlotColor; }
    void SetPlotColor(TColor V);
    TColor Color() const { return FColor; }
    void SetColor(TColor V);
    int MajorTickLength() const { return FMajorTickLength; }
    void SetMajorTickLength(int N);
    int MinorTickLength() const { return FMinorTickLength; }
    void SetMinorTickLength(int N);
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool V);
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor V);
    bool Isotropic() const { return FIsotropic; }
    void SetIsotropic(bool V);
    bool SquareGraph() const { return FSquareGraph; }
    void SetSquareGraph(bool V);
    bool TopAlignAspect() const { return FTopAlignAspect; }
    void SetTopAlignAspect(bool V);
    bool AutoAdjustMargins() const { return FAutoAdjustMargins; }
    void SetAutoAdjustMargins(bool V);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &V);
    const Font &TitleFont() const { return FTitleFont; }
    void SetTitleFont(const Font &V);
    TKivGraphTitlePosition TitlePosition() const { return FTitlePosition; }
    void SetTitlePosition(TKivGraphTitlePosition V);
    void SetTitleMargins(int Left, int Right);
    bool ShowOutline() const { return FShowOutline; }
    void SetShowOutline(bool V);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor V);
    bool ClipFunctions() const { return FClipFunctions; }
    void SetClipFunctions(bool V);
    // The font the axes' fonts start from.
    const Font &GraphFont() const { return FGraphFont; }

    TKivGraphAxis &AxisX() { return *FAxisX; }
    TKivGraphAxis &AxisY() { return *FAxisY; }
    TKivGraphAxis &AltAxisY() { return *FAltAxisY; }
    const TKivGraphAxis &AxisX() const { return *FAxisX; }
    const TKivGraphAxis &AxisY() const { return *FAxisY; }
    const TKivGraphAxis &AltAxisY() const { return *FAltAxisY; }
    // Exchanges AxisX and AxisY, the new X axis horizontal and the new Y axis vertical.
    void SwapAxes();

    // Replaces the default tick label formatting.
    std::function<QString(TKivCustomGraph &, double, const QString &)> OnFormatNumber;
    std::function<void(TKivCustomGraph &, double, double)> OnGraphClick;
    std::function<void(TKivCustomGraph &, int, int, double, double)> OnGraphRightClick;
    // The buttons held and the modifier keys, and the pointer in graph units.
    std::function<void(TKivCustomGraph &, Qt::MouseButtons, Qt::KeyboardModifiers, double, double)> OnGraphMouseMove;
    TKivGraphLabelEvent OnLabelEnter, OnLabelLeave;
    // The control's own mouse and key events: they fire before the graph's
    // handling (a double click fires only OnDblClick).
    std::function<void(TKivCustomGraph &, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown, OnMouseUp;
    std::function<void(TKivCustomGraph &, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(TKivCustomGraph &, int &Key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(TKivCustomGraph &)> OnDblClick;

    // The metrics that measure every text of the graph (the screen's unless set).
    FontMetrics &Metrics() const;
    void SetMetrics(FontMetrics *Metrics);

    // Layout results and the bookkeeping of a render.
    TRect PlotRect{};
    int TitleBase = 0;
    int LabelBottom = 0;
    int LabelLeft = 0;
    void ExtendTitleBase(int Row);

    int PercentToPixelX(double X) const;
    int PercentToPixelY(double Y) const;
    std::int32_t PercentToFixedX(double X) const;
    std::int32_t PercentToFixedY(double Y) const;

    // Width and height of the title word-wrapped at the control width less the
    // title margins, at antialiasing level 2; (0, 0) without a title.
    QSize MeasureTitle(Bitmap32 &Bitmap);
    void LayoutPlotArea(Bitmap32 &Bitmap, TRect Rect);
    void ApplyAspect();

    // Marks the graph for rendering and schedules a repaint.
    virtual void Changed();
    bool NeedsRender() const { return FNeedsRender; }
    // The paint stage: when marked, sizes the bitmap to the control, clears it
    // to the control colour and renders. Returns the bitmap.
    const Bitmap32 &RenderIfNeeded();
    const Bitmap32 &Bitmap() const { return FBitmap; }
    // How many times the graph has been rendered.
    int RenderCount() const { return FRenderCount; }
    // A number of its own for the render under way, 0 between renders: what a
    // part computes during one render (the samples of a function, which the
    // region fill and the plot pass both draw) holds until its end. No two
    // renders of any graphs share a number.
    std::uint64_t RenderInProgress() const { return FRenderInProgress; }
    // The number of the innermost render under way on this thread, of any
    // graph; 0 when none is.
    static std::uint64_t CurrentRender();

    virtual void PositionAxes();
    virtual void DrawTitle(Bitmap32 &Bitmap);
    virtual void DrawPlots(Bitmap32 &Bitmap);
    virtual void AfterDrawPlots(Bitmap32 &Bitmap);
    virtual void RenderGraph(Bitmap32 &Bitmap);
    virtual void DrawBackground(Bitmap32 &Bitmap);
    virtual void AdjustPlotRect(Bitmap32 &Bitmap, TRect &Rect);
    virtual void DoGraphClick(double X, double Y);
    virtual void DoGraphRightClick(int PixelX, int PixelY, double X, double Y);
    virtual void ClearAll();

    // Parts: the graph owns the parts added to it (and they own theirs).
    template <class T>
    T *AddPart(std::unique_ptr<T> Part)
    {
        T *raw = Part.get();
        insertPart(std::move(Part));
        return raw;
    }
    // Frees a part owned by the graph or by one of its parts.
    void FreePart(TKivGraphPart *Part);
    // Moves a part (with its own parts) to another graph, or under another part.
    static void ChangeOwner(TKivGraphPart *Part, TKivCustomGraph *NewGraph, TKivGraphPart *NewOwnerPart = nullptr);
    // A child control placed on the graph; its "Tag" property counts for ClearParts.
    void AddControl(QWidget *Control);

    int GetPlotCount() const { return int(FPlots.size()); }
    TKivGraphCustomPlot *GetPlot(int Index) const;
    int GetRegionCount() const { return int(FRegions.size()); }
    TKivGraphRegion *GetRegion(int Index) const;
    int GetLabelCount() const { return int(FLabels.size()); }
    TKivGraphLabel *GetLabel(int Index) const;
    int GetShapeCount() const { return int(FShapes.size()); }
    TKivGraphShape *GetShape(int Index) const;
    int GetBlobCount() const { return int(FBlobs.size()); }
    TKivGraphBlob *GetBlob(int Index) const;
    int GetControlCount() const { return int(FControls.size()); }
    // Regions, shapes, plots, labels and blobs in that order; none past the end.
    int GetPartCount() const;
    TKivGraphPart *GetPart(int Index) const;

    // Frees every region, plot, label, child control and shape whose Tag
    // differs from KeepTag (all of them for 0); blobs are never freed here.
    void ClearParts(int KeepTag);
    // The same, keeping the parts and child controls of every listed Tag.
    void ClearParts(const std::vector<int> &KeepTags);
    void ClearRegions(int KeepTag);
    void ClearPlots(int KeepTag);
    void ClearLabels(int KeepTag);
    void ClearControls(int KeepTag);
    void ClearShapes(int KeepTag);

    // Copies the parts of Source whose Tag is listed, through the clone
    // registry; a part that cannot be copied is skipped.
    void CopyPartsFrom(const TKivCustomGraph &Source, const std::vector<int> &Tags);

    TKivGraphBlob *DraggedBlob = nullptr;
    TKivGraphBlob *FocusedBlob() const { return FFocusedBlob; }
    TKivGraphBlob *TrackingBlob() const { return FTrackingBlob; }
    void SetFocusedBlob(TKivGraphBlob *Blob);
    void SetTrackingBlob(TKivGraphBlob *Blob);
    TKivGraphBlob *BlobAt(QPoint Point);
    QPoint GrabOffset;
    TKivGraphLabel *HoverLabel = nullptr;
    TKivGraphCustomPlot *ClickedPlot = nullptr;
    // The layers of the visible blobs, in list order, from the last render.
    int LayerCount() const { return int(FLayers.size()); }
    const Bitmap32 &Layer(int Index) const { return *FLayers[std::size_t(Index)].Image; }
    Bitmap32 *BlobLayer(const TKivGraphBlob *Blob) const;

    // Input: the plot nearest a pixel, the label under the pointer (true when
    // a label handler asked for a repaint) and the hover hint.
    void FindClickedPlot(int X, int Y);
    bool UpdateHoverLabel(double X, double Y);
    void UpdateHint(int X, int Y);
    // Created on first use, hidden when no part with a hint is under the pointer.
    TKivGraphHintWindow *HintWindow() const { return FHintWindow.get(); }

    // Formula labels are drawn through this, else through the default
    // renderer (none at all: they show "!ERROR").
    TKivFormulaRenderer *FormulaRenderer = nullptr;
    TCurrencyType CurrencyType = currDollar;
    bool SIComma = false;
    QChar SICommaChar = QLatin1Char(' ');
    bool SICommaDecimal = false;

    // True while the graph frees its parts on the way out.
    bool Destroying() const { return FDestroying; }

    // The removal hook: every part entering or leaving the graph passes here.
    void Notification(TKivGraphPart *Part, bool Inserted);
    // Listeners told of every part that leaves the graph (also from the part's
    // base destructor: compare addresses only). The id removes the listener.
    int AddRemovalListener(std::function<void(TKivGraphPart *)> Listener);
    void RemoveRemovalListener(int Id);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool event(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    // The pointer's shape at a pixel: hidden while a blob is dragged or
    // tracked, a pointing hand over a blob.
    void UpdateCursor(QPoint P);

    void DrawGrids(Bitmap32 &Bitmap);
    void DrawOutline(Bitmap32 &Bitmap);
    void FillRegions(Bitmap32 &Bitmap);
    void DrawShapes(Bitmap32 &Bitmap);
    void DrawRegionMarkers(Bitmap32 &Bitmap);
    void DrawLabels(Bitmap32 &Bitmap);
    void CreateBlobLayers();

private:
    void setPixelRanges();
    void insertPart(std::unique_ptr<TKivGraphPart> Part);
    template <class List>
    void clearList(const List &Parts, int KeepTag);
    template <class List, class Keep>
    void clearListIf(const List &Parts, Keep Kept);
    template <class Keep>
    void clearControlsIf(Keep Kept);

    int FMarginLeft = 20, FMarginTop = 20, FMarginRight = 20, FMarginBottom = 20;
    int FExtraMarginLeft = 0, FExtraMarginTop = 0, FExtraMarginRight = 0, FExtraMarginBottom = 0;
    TColor FPlotColor = clWindow;
    TColor FColor = clBtnFace;
    int FMajorTickLength = 5;
    int FMinorTickLength = 3;
    bool FShowGrid = false;
    TColor FGridColor = clGrayText;
    bool FIsotropic = true;
    bool FSquareGraph = false;
    bool FTopAlignAspect = false;
    bool FAutoAdjustMargins = true;
    QString FTitle;
    Font FGraphFont{QStringLiteral("Arial"), 8};
    Font FTitleFont{QStringLiteral("Arial"), 8};
    TKivGraphTitlePosition FTitlePosition = tpTop;
    int FTitleMarginLeft = 0, FTitleMarginRight = 0;
    bool FShowOutline = false;
    TColor FOutlineColor = clBlack;
    bool FClipFunctions = true;
    bool FNeedsRender = true;
    FontMetrics *FMetrics = nullptr;
    std::unique_ptr<TKivGraphAxis> FAxisX, FAxisY, FAltAxisY;
    Bitmap32 FBitmap;
    // Work bitmaps of the region fill and the clipped plot pass, kept between renders.
    Bitmap32 FMaskBitmap, FClipBitmap;
    struct BlobLayerEntry {
        TKivGraphBlob *Blob;
        std::unique_ptr<Bitmap32> Image;
    };
    std::vector<BlobLayerEntry> FLayers;
    int FRenderCount = 0;
    std::uint64_t FRenderInProgress = 0;
    bool hasLabel(const TKivGraphLabel *Label) const;
    void leaveHoverLabel(TKivGraphLabel *Label, bool &Update);
    std::unique_ptr<TKivGraphHintWindow> FHintWindow;
    std::vector<TKivGraphCustomPlot *> FPlots;
    std::vector<TKivGraphRegion *> FRegions;
    std::vector<TKivGraphLabel *> FLabels;
    std::vector<TKivGraphShape *> FShapes;
    std::vector<TKivGraphBlob *> FBlobs;
    std::vector<QPointer<QWidget>> FControls;
    TKivGraphBlob *FFocusedBlob = nullptr;
    TKivGraphBlob *FTrackingBlob = nullptr;
    bool FDestroying = false;
    std::vector<std::pair<int, std::function<void(TKivGraphPart *)>>> FRemovalListeners;
    int FNextListenerId = 1;
    // Owned parts; declared last so that they go first, while the lists exist.
    std::vector<std::unique_ptr<TKivGraphPart>> FComponents;
};

// The graph as published for placing on forms; adds no behaviour.
class TKivXYGraph : public TKivCustomGraph {
public:
    using TKivCustomGraph::TKivCustomGraph;
};

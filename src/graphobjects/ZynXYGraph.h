// The XY graph object: a display-only coordinate graph in the problem text
// (element "xygraph"): two axes whose ranges are expressions of the problem's
// variables, extra labelled ticks, plots, labels, shaded regions and shapes.
// Everything is evaluated each time its on-page control is built, so the
// graph follows the variables. It takes no answer and keeps no review data.
//
// A graph the student may explore (an interaction on a plot) or whose data
// graph offers series opens its tool window when clicked.
// The author's drawn objects ("drawobjects") are records of the drawn-object
// kinds; each build of a control shows them through the control's drawing
// manager, at their evaluated places, and the student cannot move them.
#pragma once

#include "engine/ZynNamedObject.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "graphobjects/ZynXYGraphControl.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class IZynDrawnObjectOwner;
class TGraphManager;
class TKivGraphAxis;
class TKivGraphTickList;
struct TZynPlotLinkInfo;
class TZynDataGraph;
class TZynXYGraphEditObject;
class TZynXYPlot;

// The base of the XY graph and the number line: every colour handed to the
// graph control passes GetPlotColor.
class TZynXYGraphBase : public TZynNamedObject {
public:
    using TZynNamedObject::TZynNamedObject;
    virtual TColor GetPlotColor(TColor Color) const { return Color; }
};

enum class TZynXYGraphSize { Small, Medium, Large, XLarge, Custom };
enum class TZynXYGraphStyle { Normal, TI82 };
enum class TZynZoomCorner { None, NorthEast, NorthWest, SouthEast, SouthWest };

struct TZynXYAxisSettings {
    explicit TZynXYAxisSettings(bool IsX);
    bool IsX;
    TZynExpression Min, Max, TickSpacing, TickSpacingEnlarged;
    int LabelSpacing = -1, LabelSpacingEnlarged = 2;
    QString Title;
    QString Format = QStringLiteral("#.--"), FormatEnlarged = QStringLiteral("#.--");
    // 0 zero, 1 minimum, 2 maximum.
    int Location = 0, LabelOrigin = 0, LabelOriginEnlarged = 0;
    bool EnlargedTicks = false, HideTicksEnlarged = false;
    // Below for the X axis, Vertical for the Y axis: the title's other place.
    bool AltTitle;

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;
    // The bounds and tick spacings, as Where's ("G1 xaxis").
    void ListAuthorData(TZynAuthorData &Data, const QString &Where, TZynProblem *Problem);
};

class TZynXYGraphTick {
public:
    TZynXYGraphTick();
    TZynExpression Value;
    QString Label, Format;
    int Kind = 0;  // none, minor, major
    int Align = 2; // Left, Right, Center
    bool HideGrid = false;

    void LoadFromXML(const XmlNode &Element);
    // Nothing is written for a tick without a value.
    void SaveToXML(XmlNode &Parent, const QString &Name) const;
};

class TZynXYGraph : public TZynXYGraphBase {
public:
    // Sizes a document may ask for are kept within these, in pixels.
    static constexpr int MinSide = 16, MaxSide = 4096;

    explicit TZynXYGraph(TZynObjectHolder *Owner);
    ~TZynXYGraph() override;

    bool ShowGrid = false;
    TZynXYGraphSize Size = TZynXYGraphSize::XLarge;
    int CustomWidth = 230, CustomHeight = 230;
    TZynXYGraphStyle Style = TZynXYGraphStyle::Normal;
    TZynXYAxisSettings XAxis{true}, YAxis{false};
    QString Title;
    bool Anisotropic = true, SquareGraph = true;
    bool ZoomDisabled = false;
    TZynZoomCorner ZoomButton = TZynZoomCorner::NorthEast;
    bool TitleOnTop = true;
    QStringList GraphLinks;
    bool XMinArrow = false, XMaxArrow = false, YMinArrow = false, YMaxArrow = false;
    bool HideXAxis = false, HideYAxis = false, HideXTicks = false, HideYTicks = false;
    // Set by objects that put the enlarge window to their own use.
    std::function<void(QWidget &)> OnZoomFormShow, OnZoomFormOK;
    std::function<void(TZynXYGraph &)> OnZoom;
    // The drawing graphers bound to the graph, by name, in the order they
    // bound themselves; an empty entry stands for a grapher that hides the
    // drawings before it ("clear").
    QStringList SDGraphers;
    void AddSDGrapher(const QString &Name) { SDGraphers.append(Name); }

    TColor GetPlotColor(TColor Color) const override;

    TZynXYGraphControl *GetCurrentControl() const;
    // The graph's places in the page (a test shows every step at once, a
    // guided problem keeps its earlier steps), in the order they were made;
    // neither print controls nor enlarged windows.
    std::vector<TZynXYGraphControl *> PageControls() const;
    // The page's current control becomes Control, one of PageControls: the
    // place the student works in.
    void SetCurrentControl(TZynXYGraphControl &Control);
    int ControlCount() const { return int(FControls.size()); }
    TZynXYGraphControl *Controls(int Index) const { return FControls[std::size_t(Index)].data(); }
    int PlotCount() const { return int(FPlots.size()); }
    TZynXYPlot *Plots(int Index) const { return FPlots[std::size_t(Index)].get(); }
    int LabelCount() const { return int(FLabels.size()); }
    TZynXYLabel *Labels(int Index) const { return FLabels[std::size_t(Index)].get(); }
    int RegionCount() const { return int(FRegions.size()); }
    TZynXYRegion *Regions(int Index) const { return FRegions[std::size_t(Index)].get(); }
    int ShapeCount() const { return int(FShapes.size()); }
    TZynXYShape *Shapes(int Index) const { return FShapes[std::size_t(Index)].get(); }
    TZynXYPlot *AddPlot(std::unique_ptr<TZynXYPlot> Plot);
    TZynXYLabel *AddLabel();
    TZynXYRegion *AddRegion();
    TZynXYShape *AddShape();
    // The first plot whose label is Name (ignoring case).
    TZynXYPlot *FindPlot(const QString &Name) const;
    // A plot link "[graph:]plot[.kind]" read on this graph; true when its plot is found.
    bool ParseLink(const QString &Text, TZynPlotLinkInfo &Info);

    // One exploration of the graph by the interactions window: begun before
    // the first change (each plot keeps its points as they were), each
    // variable's value saved before it is first changed, and all restored
    // on reset.
    bool InteractionActive = false;
    void BeginInteraction();
    void EndInteraction() { InteractionActive = false; }
    // Keeps the first value saved under a name (case-insensitive).
    void SaveVariableValue(const QString &Name);
    // Empty when the name was not saved.
    Variant GetSavedValue(const QString &Name) const;
    // Sets the saved values back exactly, recomputes the arrays and drops the
    // saved list; nothing when nothing was saved.
    void RestoreVariableValues();
    // The before and after lines of the interactions' reports, one per
    // changed parameter whose variable has comments.
    void BuildChangeReport();
    // The first crossing of two data plots; (NaN, NaN) otherwise.
    void FindIntersection(const QString &Name1, const QString &Name2, TKivGraphPt &Point) const;
    int XTickCount() const { return int(FXTicks.size()); }
    TZynXYGraphTick *XTicks(int Index) const { return FXTicks[std::size_t(Index)].get(); }
    TZynXYGraphTick *AddXTick(int Index = -1);
    int YTickCount() const { return int(FYTicks.size()); }
    TZynXYGraphTick *YTicks(int Index) const { return FYTicks[std::size_t(Index)].get(); }
    TZynXYGraphTick *AddYTick(int Index = -1);
    // The graph linked by name at Index, or none.
    TZynXYGraph *GraphLink(int Index) const;
    // The author's drawn objects, in document order.
    int DrawObjectCount() const { return int(FDrawObjects.size()); }
    TZynXYGraphEditObject *DrawObjects(int Index) const { return FDrawObjects[std::size_t(Index)].get(); }
    // Makes a record of a drawn-object kind (none for another type name) and
    // appends it.
    TZynXYGraphEditObject *AddDrawObject(const QString &TypeName);
    // The drawn objects shown on the manager's graph in place of those an
    // earlier transfer put there; they belong to the author (Tag 0), so the
    // student's tools leave them alone, and the student's drawing (Tag -1)
    // stays. Outside review mode the selection tool is chosen.
    void TransferDrawObjects(TGraphManager &Manager);
    // A data graph with series to offer.
    bool HasDataGraph() const;
    // The data graph, made on first use.
    TZynDataGraph &GetDataGraph();
    bool HasInteractions() const;

    // The pixel size the control is built at.
    QSize ControlSize() const;

    // Fills a control from the description; it can run any number of times.
    void BuildControl(TZynXYGraphControl &Control, bool WithEnlargeButton);
    // Shows the graph in a larger window (modal, closed with OK).
    void Enlarge(QWidget *Source);
    void EnlargeCurrent() { Enlarge(GetCurrentControl()); }
    // The two items of the right-click menu of preview mode: the control's
    // picture copied to the clipboard, or saved as a GIF file where the user
    // chooses (false when nothing was saved).
    void CopyToClipboard(TKivCustomGraph &Control);
    bool SaveGifImage(TKivCustomGraph &Control);

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // The axes and the plots.
    void ListAuthorData(TZynAuthorData &Data) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void ClearValue() override;
    void Clear() override;
    void Reset() override;
    bool IsOutputObject() override { return true; }

private:
    double evaluateSetting(TZynExpression &Expression, const QString &Setting);
    // The points of the author's drawn objects, for the load to try.
    void listDrawObjects(TZynAuthorData &Data);
    void readDrawObjects(const XmlNode &List);
    void buildTicks(TKivGraphAxis &Axis, TKivGraphTickList &List, bool &ProcessDefault, bool IsX);
    void addEnlargeButton(TZynXYGraphControl &Control);
    void showPopupMenu(TKivCustomGraph &Control, QPoint At);
    // Takes every part this graph put on its controls off them, so that none
    // calls back into a component that is gone.
    void detachControls();

    std::vector<std::unique_ptr<TZynXYPlot>> FPlots;
    // Saved variable values by name; none before the first is saved.
    std::optional<std::vector<std::pair<QString, Variant>>> FSavedValues;
    std::vector<std::unique_ptr<TZynXYLabel>> FLabels;
    std::vector<std::unique_ptr<TZynXYRegion>> FRegions;
    std::vector<std::unique_ptr<TZynXYShape>> FShapes;
    std::vector<std::unique_ptr<TZynXYGraphTick>> FXTicks, FYTicks;
    // Gives the drawn objects the graph's axis ranges and the problem.
    std::unique_ptr<IZynDrawnObjectOwner> FDrawOwner;
    std::vector<std::unique_ptr<TZynXYGraphEditObject>> FDrawObjects;
    std::unique_ptr<TZynDataGraph> FDataGraph;
    // Every control made for the graph; a freed control is forgotten.
    std::vector<QPointer<TZynXYGraphControl>> FControls;
    QPointer<TZynXYGraphControl> FPageControl, FPrintControl;
    std::vector<QPointer<TZynXYGraphControl>> FPagePlaces;
    std::unique_ptr<QMenu> FPopupMenu;
    QPointer<QWidget> FPopupControl;
};

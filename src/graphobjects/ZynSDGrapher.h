// The drawing grapher (element "sdgrapher"): a graded input in which the
// student answers by drawing on an XY graph of the same problem, with the
// tools of the graph palette, either in the page or in the enlarged "Graph
// Window". The grapher draws nothing itself: it names the graph, keeps what
// was drawn as drawn-object records (ZynXYGraphEditObject.h) and checks
// them against the author's required objects and rules.
//
// A required object says which kinds of drawn object may stand for it and
// under which name the rules know it; a rule is a message whose condition
// tests drawn objects through object references ("@D.HasNegativeSlope",
// "@D.Intersects(@S)"). The check looks for an assignment of the required
// objects to the drawn ones under which every rule holds, whatever the
// order of drawing; without one, the first failing rule of the best
// assignment gives the feedback.
#pragma once

#include "engine/ZynInputObject.h"
#include "graphobjects/ZynXYGraphEditObject.h"

#include "engine/ZynPictureButton.h"
#include "engine/ZynWrongMark.h"
#include "platform/RichWidgetControl.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TfrmSDGrapherHint;
class TGraphManager;
class TKivGraphPart;
class TZynMessage;
class TZynSDGrapher;
class TZynXYGraph;
class TZynXYGraphControl;
class TZynExpr;
class TZynExprObject;
class TZynExpression;

// The "type" names of required objects, by index, read ignoring case.
const QStringList &SDObjectTypeNames();
// The drawing toolkit's kinds (one bit per kind) that a required type
// admits: the graph manager gives them labels and point markers.
std::uint16_t SDObjectKindBits(int Type);

// A required object.
class TZynSDObject {
public:
    enum Type : std::uint8_t {
        Line, Circle, Parabola, Point, Triangle, Rectangle, Polygon, Curve3, Curve4, LineOrCurve, Arrow1, Arrow2,
        Region, TypeCount
    };

    QString Name;
    std::uint8_t ObjType = Line;
    bool RequireLabel = false;
    QString Label;
    bool Dashed = false;
    bool ShowPoints = false;

    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;
    // Whether a drawn object may stand for this one: its kind, its label
    // when one is required, its line style.
    bool Admits(TZynXYGraphEditObject &Drawn) const;
    // An empty record of the kind this object asks for, carrying its name:
    // what a rule's reference is validated against.
    std::unique_ptr<TZynXYGraphEditObject> CreateStandIn(IZynDrawnObjectOwner *Owner) const;
};

// A checking rule: a message whose condition tests drawn objects and whose
// steps are the feedback when it fails.
class TZynSDRule {
public:
    explicit TZynSDRule(TZynSDGrapher *Grapher);
    ~TZynSDRule();

    TZynSDGrapher *Grapher;
    std::unique_ptr<TZynMessage> Message;

    TZynExpression &GetCondition();
    // Whether the condition holds now; an error is a quiet "no" (a rule may
    // well not apply to some drawings, a vertical line has no slope).
    bool Holds();

    // The required objects (indices) the condition refers to, collected
    // when it is parsed; with UsesAll it may reach any of them (through a
    // text the parser cannot see into).
    std::vector<int> Uses;
    bool UsesAll = false;
    // Uses is up to date with the parsed condition.
    bool UsesKnown = false;
};

// The grapher's control in the text: a picture button that opens the Graph
// Window while the grapher cannot be drawn on in the page, and shows after
// the last try whether the drawing was right; resting the mouse on it then
// shows the correct answer beside the student's.
class TZynSDGrapherButton : public TZynPictureButton, public RichEmbeddedWidget, public TZynWrongMarkControl {
public:
    TZynSDGrapherButton(TZynSDGrapher *Grapher, QWidget *Parent = nullptr);
    ~TZynSDGrapherButton() override;
    // None once the grapher is gone.
    TZynSDGrapher *Grapher = nullptr;
    // The picture of the grapher's pictures it shows (0, 2 or 3).
    int Picture() const { return FPicture; }
    void SetPicture(int Picture);
    // The "You answered..." popup, made on the first hover of a finished
    // grapher's button.
    TfrmSDGrapherHint *AnswerPopup() const { return FPopup.get(); }
    // Shows the popup below the button, as on mouse entry (the keys ask for
    // it too, where the drawing was wrong); named after the grapher
    // ("G1.hint").
    void ShowAnswerPopup();
    bool HasWrongMark() const override;
    void HideWrongMark() override;
    // The text's baseline lies a quarter of the height above the bottom.
    std::optional<int> baselineDescent() const override;

protected:
    void ShowOneWrongMark() override { ShowAnswerPopup(); }
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    int FPicture = 0;
    std::unique_ptr<TfrmSDGrapherHint> FPopup;
};

class TZynSDGrapher : public TZynInputObject, public IZynDrawnObjectOwner {
public:
    enum TSnapMode : std::uint8_t { SnapGrid, SnapNone, SnapCustom };
    // Limits of the search for an assignment (see CheckAnswer).
    static constexpr int MaxRuleEvaluations = 200000;
    static constexpr int MaxFeedbackAssignments = 5040;
    static constexpr int MaxRequiredObjects = 255;

    explicit TZynSDGrapher(TZynObjectHolder *Owner);
    ~TZynSDGrapher() override;

    // --- Fields --------------------------------------------------------------
    QString GraphName;
    bool ClearEarlier = false; // "clear"
    bool SampleAnswer = false;
    std::uint8_t SnapMode = SnapGrid;
    double SnapX = 0, SnapY = 0;
    // "snapx" and "snapy" as the author wrote them: a load line quotes them.
    QString SnapXText, SnapYText;
    QStringList Labels;
    bool FormulaLabels = false;
    bool HidePointValues = false;
    bool WindowOpen = false;
    // Resolves references whose name reads as an integer (the numbered
    // points of an XY graph's shape); true when it answered.
    std::function<bool(const TZynExprObject &Node, int Number, Variant &Result, const QString &Property)>
        OnHostReference;

    // --- Lists ---------------------------------------------------------------
    int GetReqObjectCount() const { return int(FReqObjects.size()); }
    TZynSDObject *GetReqObject(int Index) const { return FReqObjects.at(std::size_t(Index)).get(); }
    int GetRuleCount() const { return int(FRules.size()); }
    TZynSDRule *GetRule(int Index) const { return FRules.at(std::size_t(Index)).get(); }
    int GetDrawnCount() const { return int(FDrawn.size()); }
    TZynXYGraphEditObject *GetDrawn(int Index) const { return FDrawn.at(std::size_t(Index)).get(); }
    int GetSampleCount() const { return int(FSample.size()); }
    TZynXYGraphEditObject *GetSample(int Index) const { return FSample.at(std::size_t(Index)).get(); }
    int GetAvailableCount() const { return int(FAvailable.size()); }
    TZynXYGraphEditObject *GetAvailable(int Index) const { return FAvailable.at(std::size_t(Index)).get(); }
    // At the end when Index < 0.
    void InsertReqObject(std::unique_ptr<TZynSDObject> Obj, int Index = -1);
    void InsertRule(std::unique_ptr<TZynSDRule> Rule, int Index = -1);
    // Appends a drawn object (review data, tests and the drawing tools).
    void AddDrawn(std::unique_ptr<TZynXYGraphEditObject> Obj);
    void ClearDrawn() { FDrawn.clear(); }
    TZynSDObject *FindReqObject(const QString &Name) const;
    // The rule kept by the last check (its message is the feedback), or none.
    TZynSDRule *FailedRule() const { return FFailedRule; }
    // The assignment of the last check: drawn object i stood for required
    // object KeptPermutation()[i].
    const std::vector<int> &KeptPermutation() const { return FKept; }

    // --- The graph -----------------------------------------------------------
    // A hidden grapher that an XY graph's label or shape makes to resolve its
    // references is bound to that graph itself instead of naming one.
    void BindHostGraph(TZynXYGraph *Graph) { FHostGraph = Graph; }
    TZynXYGraph *GetGraph() const;
    // The graph's current control (the print control while printing).
    TZynXYGraphControl *GetGraphControl() const;
    // The graph's named plots as polylines, for the rules to refer to.
    void BuildAvailableObjects();
    // A rule refers to the plot of the graph labelled Label ("@L", or "@$L"
    // for its starting points).
    bool RulesName(const QString &Label);
    // The student's drawing on a manager as records (frozen parts left out).
    void TakeDrawnObjects(TGraphManager &Manager, std::vector<std::unique_ptr<TZynXYGraphEditObject>> &List);
    void TakeDrawnObjects(TGraphManager &Manager) { TakeDrawnObjects(Manager, FDrawn); }
    // Puts records on a manager with the grapher's snap, label and marker
    // settings, replacing what it showed.
    void ShowOnManager(TGraphManager &Manager, const std::vector<std::unique_ptr<TZynXYGraphEditObject>> &List);
    void ShowOnManager(TGraphManager &Manager, const std::vector<TZynXYGraphEditObject *> &List);
    // On every control of the graph (in the page and in print).
    void ShowOnGraphControls(const std::vector<std::unique_ptr<TZynXYGraphEditObject>> &List);
    // The graph onto a view control with the answers of the graphers drawn on
    // it so far, up to this one: each one's drawing when it was right (this
    // one's always), else its sample; ShowOutput shows every sample.
    void ShowResponse(TZynXYGraphControl &Control);
    void ShowOutput(TZynXYGraphControl &Control);
    // The modal Graph Window: what it draws there replaces the drawing on OK.
    void OpenGraphWindow();
    void ButtonClick();
    void GraphEnterKey(TZynXYGraphControl &Control);
    void GraphChanged(TZynXYGraphControl &Control);
    void DrawingChanged();
    // Drawn and frozen parts of a control freed; drawn parts frozen.
    static void RemoveDrawnParts(TKivCustomGraph &Control);
    void FreezeDrawnParts();
    void ApplyLabelKinds(TGraphManager &Manager);
    void ApplyShowPointKinds(TGraphManager &Manager);

    // --- IZynDrawnObjectOwner ------------------------------------------------
    bool GetAxisRanges(double &XMin, double &XMax, double &YMin, double &YMax) override;
    // The current list first (the drawn objects), then the available ones.
    TZynXYGraphEditObject *FindObject(const QString &Name) override;
    IZynDrawnObjectOwner *FindGrapher(const QString &Name) override;
    double EvaluateText(const QString &Text) override;

    // --- The reference callbacks of every expression the grapher is given ----
    void CheckObjectReference(const TZynExprObject &Node, const QString &Name, int ArgCount,
                              const QString &Property);
    Variant EvaluateObjectReference(const TZynExprObject &Node, const QString &Name, const Variant &Args,
                                    const QString &Property);
    // Installs both on an expression.
    void InstallReferenceHandlers(TZynExpression &Expression);

    // --- Overrides -----------------------------------------------------------
    void SetProblem(TZynProblem *Problem) override;
    void LoadFromXML(const XmlNode &Element) override;
    // The rules' conditions and the graph.
    void ListAuthorData(TZynAuthorData &Data) override;
    // The messages' conditions, read as the rules are.
    void ListMessageAuthorData(TZynAuthorData &Data) override;
    void SaveToXML(XmlNode &Element) override;
    void Clear() override;
    void Reset() override;
    std::unique_ptr<TZynMessage> CreateMessage() override;
    int CheckAnswer(TZynControlInfo &Info) override;
    void StoreResponse(TZynControlInfo &Info) override;
    bool ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result) override;
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    QString GetOwnFinalFeedback(int &Width) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void ShowCorrectAnswer(TZynControlInfo &Info) override;
    void ClearResponse(TZynControlInfo &Info) override;
    void Finish(TZynControlInfo &Info) override;
    QWidget *GetFocusControl(TZynControlInfo &Info) override;
    QString GetStatusText(TZynControlInfo &Info) override;
    QWidget *GetActiveGraphControl() override;
    TZynAnswerRole AnswerRole() const override { return TZynAnswerRole::Grapher; }
    bool RebindsAfterLayout() const override { return true; }

    // Counts the rules that hold with List as the current list; Failed is
    // the first failing rule with feedback steps (or the first failing one
    // at all with AnyFailure).
    int CountHoldingRules(std::vector<std::unique_ptr<TZynXYGraphEditObject>> &List, bool AnyFailure,
                          TZynSDRule *&Failed);
    // Drawn object i takes the name of required object P[i]; with a
    // permutation of another length every drawn object loses its name.
    void ApplyPermutation(const std::vector<int> &P);
    // Whether a check runs now (the drawing's events wait for its end).
    bool CheckRunning() const { return FCheckRunning; }

private:
    // Tells a snap spacing too fine to snap to.
    void listSnap(TZynAuthorData &Data);
    using TRecordList = std::vector<std::unique_ptr<TZynXYGraphEditObject>>;
    struct TSearch;

    void warn(const QString &Text);
    // The drawing manager of the graph's on-page control, or none.
    TGraphManager *pageManager() const;
    // What the student drew in the page, when the problem takes input.
    void takeFromPage();
    TZynXYGraphEditObject *findIn(const TRecordList &List, const QString &Name) const;
    std::unique_ptr<TZynXYGraphEditObject> readObject(const XmlNode &Element);
    // Parses each rule once and learns which required objects it refers to;
    // gives why the first rule that cannot be read cannot (empty when all
    // can).
    QString prepareRules();
    // The two phases of the search (ZynSDGrapherCheck.cpp).
    bool findMatch(TSearch &S, int Drawn);
    bool findFeedback(TSearch &S, int Drawn, QString &CheckText);
    void checkReference(const TZynExprObject &Node, const QString &Name, int ArgCount, const QString &Property,
                        TZynSDGrapher *Collector);
    // The plot of the graph a rule may name (by its label, "$" and the label
    // for its base points) as a stand-in, while the load reads the rules.
    std::unique_ptr<TZynXYGraphEditObject> loadStandIn(const QString &Name) const;
    // Lists a condition for the load: parsed with the grapher's references,
    // a name it cannot find told as such; a rule's (Rule) also read against
    // what the snap lets a student draw.
    void listCondition(TZynAuthorData &Data, const QString &Where, TZynExpression &Condition, bool Rule = false);
    // Why a parsed rule can hold for no drawing: a term it needs asks a
    // drawn point for a place the snap never lets it stop within a rule's
    // reach of, or a place beyond the axis (empty when none is found).
    QString unmeetable(const TZynExpr *Tree);
    // The snap spacing what is drawn stops at along the x axis (X) or the
    // y axis, as the graph manager takes it (0: none), with the axis's ends;
    // false when the load cannot know them (they refer to variables, or
    // cannot be worked out). Setting names the spacing's source.
    bool snapGrid(bool X, double &Spacing, double &Lo, double &Hi, QString &Setting);
    // The ends of the graph's x axis (X) or y axis, lowest first, when the
    // load can know them and they make a range.
    bool axisEnds(bool X, double &Lo, double &Hi);
    // Tells a graph whose equal units make an axis too short to draw on.
    void listAspect(TZynAuthorData &Data);
    void setWrong();
    void collect(bool Responses, std::vector<TZynXYGraphEditObject *> &List);
    // Moving: the drawing goes on in another place of the graph, which
    // starts nothing anew (no "clear").
    void bindPageControl(TZynXYGraph &Graph, TZynXYGraphControl &Control, bool Moving = false);
    void detach();
    // A graph placed in several places of the page is one answer: each place
    // takes the drawing, the one the student reaches becomes the one drawn
    // on (with the tool chosen), and the others show what is drawn there.
    void offerPlaces(TZynXYGraph &Graph);
    void placeReached(TZynXYGraphControl &Control);
    void showInOtherPlaces();
    bool FShowingPlaces = false;

    TRecordList FDrawn, FSample, FAvailable;
    std::vector<std::unique_ptr<TZynSDObject>> FReqObjects;
    std::vector<std::unique_ptr<TZynSDRule>> FRules;
    TRecordList *FCurrentList = &FDrawn;
    TZynSDRule *FFailedRule = nullptr;
    std::vector<int> FKept;
    bool FCheckRunning = false;
    // The page's status line as the Graph Window opened: kept while it is
    // open (the window's own line tells its tools).
    QString FStatusWhileOpen;
    // The page's status line with no Graph Window open.
    QString pageStatusText();
    // The axis ranges, fixed for the length of a check.
    bool FRangesCached = false, FRangesKnown = false;
    double FXMin = 0, FXMax = 0, FYMin = 0, FYMax = 0;
    // While a rule is parsed: the rule whose references are collected.
    TZynSDRule *FCollecting = nullptr;
    // While the load reads a condition: the plots are known by their labels
    // alone (the grapher has not been shown), and a reference to nothing is
    // told in FLoadSlip.
    bool FLoadNames = false;
    QString FLoadSlip;
    std::vector<QPointer<TZynSDGrapherButton>> FButtons;
    QPointer<TZynXYGraphControl> FBoundControl;
    // The graph of a hidden grapher; it owns the label that owns the grapher.
    TZynXYGraph *FHostGraph = nullptr;
    // The parts this grapher froze on a page control (a listener forgets each
    // one the control frees): they stay through rebuilds of the graph until
    // this grapher takes input there again.
    QPointer<TZynXYGraphControl> FFrozenOn;
    int FFrozenListener = -1;
    std::vector<TKivGraphPart *> FFrozenParts;
    void forgetFrozen();
    void freeFrozen(TZynXYGraphControl &Control);
    // Handlers left on graphs and controls check this before they call back.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

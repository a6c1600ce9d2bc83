// The grapher in the problem text: its button, drawing in the page on the
// graph's own control, the Graph Window, the views of the answers and what
// a finished grapher shows.
#include "graphobjects/ZynSDGrapher.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynProblem.h"
#include "graphframe/GraphManager.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/frmSDGrapher.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "platform/Prompt.h"
#include "platform/RichView.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

bool isKind(const QString &Kind, const char *Name)
{
    return Kind.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// Either step may be null, the control or its drawing manager, so callers test the result before
// they use it.
TGraphManager *managerOf(TZynXYGraphControl *Control)
{
    return Control && Control->Manager() ? Control->Manager()->GraphManager() : nullptr;
}

// Holds a flag true for a scope. It ends by writing false, not the earlier value, so two of these
// must not nest on one flag; showInOtherPlaces tests its flag before making one.
class BoolSet {
public:
    explicit BoolSet(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~BoolSet() { FFlag = false; }
    BoolSet(const BoolSet &) = delete;
    BoolSet &operator=(const BoolSet &) = delete;

private:
    bool &FFlag;
};

} // namespace

// ---- The button

TZynSDGrapherButton::TZynSDGrapherButton(TZynSDGrapher *Grapher, QWidget *Parent)
    : TZynPictureButton(QString(), {}, Parent), Grapher(Grapher)
{
    SetPicture(0);
}

TZynSDGrapherButton::~TZynSDGrapherButton() = default;

// The number also decides what a click does: the handler in CreateControl acts on picture 0 alone.
// A finished grapher gets 2 when right and 3 when wrong, and its button then ignores clicks.
void TZynSDGrapherButton::SetPicture(int Picture)
{
    FPicture = Picture;
    SetFaces([Picture](TZynButtonFace Face) { return ZynResources().GrapherFace(Picture, Face); });
    resize(TZynResources::ImageSize(zimSDGrapher));
}

std::optional<int> TZynSDGrapherButton::baselineDescent() const
{
    // A quarter of the height lies below the text line. Ties go to the even number in the default
    // rounding mode: a height of 30 gives 7.5 and so 8, a height of 26 gives 6.5 and so 6.
    return int(std::nearbyint(0.25 * height()));
}

void TZynSDGrapherButton::enterEvent(QEnterEvent *Event)
{
    TZynPictureButton::enterEvent(Event);
    ShowAnswerPopup();
}

// Does nothing until the grapher is finished, so hovering cannot give the answer away early. The
// popup is built on the first showing and reused after that.
void TZynSDGrapherButton::ShowAnswerPopup()
{
    if (!Grapher || !Grapher->IsFinished())
        return;
    if (!FPopup) {
        FPopup = std::make_unique<TfrmSDGrapherHint>(this, Grapher);
        FPopup->setObjectName(Grapher->Name() + QStringLiteral(".hint"));
    }
    QPoint at = mapToGlobal(QPoint(5, height() + 5));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
    // Without room below, the popup goes above the button. With the button's top at 700, a button
    // height of 20 and a popup height of 100, the first position is 725; taking off 125 gives 600,
    // so the popup ends where the button begins.
    if (at.y() + FPopup->height() > screen.bottom())
        at.ry() -= FPopup->height() + height() + 5;
    if (at.x() + FPopup->width() > screen.right())
        at.setX(screen.right() - FPopup->width());
    FPopup->move(at);
    FPopup->show();
}

void TZynSDGrapherButton::leaveEvent(QEvent *Event)
{
    TZynPictureButton::leaveEvent(Event);
    HideWrongMark();
}

// Worked out from the grapher's state at each call, not stored. The null test matters because a
// button can outlive its grapher, whose destructor clears the pointer.
bool TZynSDGrapherButton::HasWrongMark() const
{
    return isVisible() && Grapher && Grapher->IsFinished() && !Grapher->IsCorrect();
}

void TZynSDGrapherButton::HideWrongMark()
{
    if (FPopup)
        FPopup->hide();
}

// ---- The page

TGraphManager *TZynSDGrapher::pageManager() const
{
    return managerOf(GetGraphControl());
}

// Brings FDrawn up to date with what is on the page. It leaves FDrawn alone when no control is
// bound, when drawing there has been switched off (as Finish does), or when the problem takes no
// input.
void TZynSDGrapher::takeFromPage()
{
    TZynProblem *problem = Problem();
    // Only the control this grapher draws on holds its drawing, whichever
    // place of the graph the page made last.
    TZynXYGraphControl *control = FBoundControl;
    if (!control || !control->DrawingEnabled())
        return;
    if (TGraphManager *manager = managerOf(control); manager && problem && problem->CanTakeInput())
        TakeDrawnObjects(*manager);
}

// Makes each place of the graph ready for drawing, though just one is bound at a time; reaching
// another moves the binding there. The handlers hold a weak token beside the raw pointer, so one
// that fires after the grapher is gone does nothing.
void TZynSDGrapher::offerPlaces(TZynXYGraph &Graph)
{
    std::weak_ptr<int> alive = FAlive;
    for (TZynXYGraphControl *place : Graph.PageControls()) {
        place->setEnabled(true);
        place->SetDrawingEnabled(true);
        place->OnReached = [this, alive](TZynXYGraphControl &C) {
            if (!alive.expired())
                placeReached(C);
        };
    }
}

// Moves the drawing and the binding to the place the user has just reached. It returns early for
// the place already bound, and while a check, a printout or the Graph Window is using the drawing.
void TZynSDGrapher::placeReached(TZynXYGraphControl &Control)
{
    TZynProblem *problem = Problem();
    TZynXYGraph *graph = GetGraph();
    if (&Control == FBoundControl || !graph || !problem || problem->Printing || !problem->CanTakeInput()
        || IsFinished() || FCheckRunning || WindowOpen)
        return;
    // The tool chosen for the place left goes along: a click on the other
    // place draws with it.
    TGraphManager *left = FBoundControl ? managerOf(FBoundControl) : nullptr;
    const int tool = left ? left->ToolIndex() : 0;
    // This must come before bindPageControl: it reads from FBoundControl, which the binding is
    // about to change. Taken later, the strokes made in the place just left would be missing from
    // FDrawn.
    takeFromPage();
    if (left)
        left->SetTool(0);
    graph->SetCurrentControl(Control);
    // Passing true for Moving keeps ClearEarlier from acting again: a change of place is not a new
    // grapher starting on a cleared graph.
    bindPageControl(*graph, Control, true);
    ShowOnGraphControls(FDrawn);
    if (TGraphManager *manager = managerOf(&Control))
        manager->SetTool(tool);
    SetEmpty(FDrawn.empty());
    problem->DoChange();
}

// Copies the bound place's drawing to the graph's other places. A call that arrives while one is
// running returns at once, and with fewer than two places there is nothing to copy.
void TZynSDGrapher::showInOtherPlaces()
{
    TZynXYGraph *graph = GetGraph();
    TGraphManager *bound = FBoundControl ? managerOf(FBoundControl) : nullptr;
    TZynProblem *problem = Problem();
    if (FShowingPlaces || !graph || !bound || (problem && problem->Printing))
        return;
    const std::vector<TZynXYGraphControl *> places = graph->PageControls();
    if (places.size() < 2)
        return;
    const BoolSet showing(FShowingPlaces);
    // The drawing is read into a local list, so FDrawn keeps its value here; it is updated where
    // the drawing is really taken, as in takeFromPage.
    TRecordList drawn;
    TakeDrawnObjects(*bound, drawn);
    for (TZynXYGraphControl *place : places)
        if (place != FBoundControl)
            if (TGraphManager *manager = managerOf(place)) {
                // The tool is noted before the objects are shown and set again afterwards, so that
                // each place keeps the tool it had.
                const int tool = manager->ToolIndex();
                ShowOnManager(*manager, drawn);
                manager->SetTool(tool);
            }
}

// Removes the handlers bindPageControl put on the control and forgets it. The parts drawn there
// stay, and so does the drawing mode. Safe to call with nothing bound.
void TZynSDGrapher::detach()
{
    if (TZynXYGraphControl *control = FBoundControl) {
        control->OnEnterKey = nullptr;
        control->OnDrawingChanged = nullptr;
        if (TGraphManager *manager = managerOf(control))
            manager->OnChange = nullptr;
    }
    FBoundControl = nullptr;
}

TZynSDGrapher::~TZynSDGrapher()
{
    detach();
    // The removal listener captures this object, so it has to be unregistered before the object
    // goes.
    forgetFrozen();
    for (const QPointer<TZynSDGrapherButton> &button : FButtons)
        if (button)
            button->Grapher = nullptr;
}

// Frees the drawn parts, both live ones (tag -1) and frozen ones (tag 1). The scan starts over
// after each removal, because freeing a part can take others along and shift the indices.
void TZynSDGrapher::RemoveDrawnParts(TKivCustomGraph &Control)
{
    for (;;) {
        TKivGraphPart *found = nullptr;
        for (int i = 0; i < Control.GetPartCount() && !found; ++i)
            if (TKivGraphPart *part = Control.GetPart(i); (part->Tag == -1 || part->Tag == 1) && AsGraphObject(part))
                found = part;
        if (!found)
            return;
        Control.FreePart(found);
    }
}

// Turns the live drawing into a picture by changing tag -1 to 1, and remembers the parts so that
// freeFrozen can remove exactly these later. A second call finds no part tagged -1 that it has
// already recorded, so no part is listed twice.
void TZynSDGrapher::FreezeDrawnParts()
{
    TZynXYGraphControl *control = GetGraphControl();
    if (!control)
        return;
    if (FFrozenOn != control) {
        forgetFrozen();
        FFrozenOn = control;
        // Parts may be freed by other code too. The listener strikes each one from the list as it
        // goes, so that freeFrozen never frees a part through a stale pointer.
        FFrozenListener = control->AddRemovalListener([this](TKivGraphPart *Part) { std::erase(FFrozenParts, Part); });
    }
    for (int i = 0; i < control->GetPartCount(); ++i)
        if (TKivGraphPart *part = control->GetPart(i); part->Tag == -1) {
            part->Tag = 1;
            FFrozenParts.push_back(part);
        }
}

// Drops the records and the listener but frees no part: the frozen picture stays on the control.
// An id of -1 means that no listener is registered.
void TZynSDGrapher::forgetFrozen()
{
    if (FFrozenOn && FFrozenListener >= 0)
        FFrozenOn->RemoveRemovalListener(FFrozenListener);
    FFrozenOn = nullptr;
    FFrozenListener = -1;
    FFrozenParts.clear();
}

void TZynSDGrapher::freeFrozen(TZynXYGraphControl &Control)
{
    if (FFrozenOn != &Control)
        return;
    // One at a time: a part takes its children along, and the listener
    // forgets every part that goes.
    while (!FFrozenParts.empty()) {
        TKivGraphPart *part = FFrozenParts.front();
        Control.FreePart(part);
        // Only the pointer's value is compared here, the part itself is gone. If the listener has
        // already struck it out this changes nothing; either way the list shrinks and the loop
        // ends.
        std::erase(FFrozenParts, part);
    }
    forgetFrozen();
}

void TZynSDGrapher::ShowOnGraphControls(const TRecordList &List)
{
    TZynXYGraph *graph = GetGraph();
    if (!graph)
        return;
    for (int i = 0; i < graph->ControlCount(); ++i)
        if (TGraphManager *manager = managerOf(graph->Controls(i)))
            ShowOnManager(*manager, List);
}

// Gathers the objects to show for this grapher on top of those of the graphers before it on the
// same graph. An empty entry discards what came earlier: with entries A, empty, B, a call for B
// yields B's objects alone, while a call for A stops at A. The pointers are borrowed from the
// graphers' FDrawn and FSample lists and must not be kept once those change.
void TZynSDGrapher::collect(bool Responses, std::vector<TZynXYGraphEditObject *> &List)
{
    List.clear();
    TZynXYGraph *graph = GetGraph();
    TZynProblem *problem = Problem();
    const QStringList entries = graph ? graph->SDGraphers : QStringList();
    bool reached = false;
    for (const QString &entry : entries) {
        if (entry.isEmpty()) {
            List.clear();
            continue;
        }
        auto *grapher = problem ? dynamic_cast<TZynSDGrapher *>(problem->FindObject(entry)) : nullptr;
        if (!grapher)
            continue;
        // Another grapher's drawing is used only if it was right; otherwise its sample stands in,
        // so this response is seen on a correct base. This grapher's own drawing is shown even
        // when wrong.
        const TRecordList &records =
            Responses && (grapher == this || grapher->IsCorrect()) ? grapher->FDrawn : grapher->FSample;
        for (const auto &obj : records)
            List.push_back(obj.get());
        if (grapher == this) {
            reached = true;
            break;
        }
    }
    // A grapher not bound to the graph yet shows its own answer alone.
    if (!reached)
        for (const auto &obj : Responses ? FDrawn : FSample)
            List.push_back(obj.get());
}

void TZynSDGrapher::ShowResponse(TZynXYGraphControl &Control)
{
    if (TZynXYGraph *graph = GetGraph())
        graph->BuildControl(Control, false);
    std::vector<TZynXYGraphEditObject *> list;
    collect(true, list);
    if (TGraphManager *manager = managerOf(&Control)) {
        ShowOnManager(*manager, list);
        manager->SetTool(0);
    }
}

void TZynSDGrapher::ShowOutput(TZynXYGraphControl &Control)
{
    if (TZynXYGraph *graph = GetGraph())
        graph->BuildControl(Control, false);
    for (const auto &obj : FSample)
        obj->ClearExpressions();
    std::vector<TZynXYGraphEditObject *> list;
    collect(false, list);
    if (TGraphManager *manager = managerOf(&Control)) {
        ShowOnManager(*manager, list);
        manager->SetTool(0);
    }
}

// A kind asks for a picture of an answer, no kind for the grapher's button. Points are added on
// the button's path alone, so extra views do not raise the total.
QWidget *TZynSDGrapher::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    TZynProblem *problem = Problem();
    if (!Kind.isEmpty()) {
        auto *control = new TZynXYGraphControl;
        control->ViewKind = Kind;
        control->SetColor(clWhite);
        // A picture of a drawing says in words whose it is, for a reader of
        // the box's text.
        if (Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0)
            control->setAccessibleName(SampleAnswer ? QStringLiteral("a sample correct drawing")
                                                    : QStringLiteral("the correct drawing"));
        else if (Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0)
            control->setAccessibleName(QStringLiteral("your drawing"));
        return control;
    }
    if (problem)
        problem->AddTotalAnswerPoints(GetPoints(), this);
    auto *button = new TZynSDGrapherButton(this);
    // Buttons already deleted leave null pointers behind; they are cleared out here so the list
    // does not grow with each new layout.
    std::erase_if(FButtons, [](const QPointer<TZynSDGrapherButton> &b) { return b.isNull(); });
    FButtons.emplace_back(button);
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        if (button->Grapher && button->Picture() == 0)
            button->Grapher->ButtonClick();
    });
    return button;
}

// Makes one control the place where this grapher's drawing is made: it releases the former one,
// installs the handlers, and enters the grapher in the graph's list that collect walks. Binding
// the same control again renews the handlers but adds no entry.
void TZynSDGrapher::bindPageControl(TZynXYGraph &Graph, TZynXYGraphControl &Control, bool Moving)
{
    TZynProblem *problem = Problem();
    const bool printing = problem && problem->Printing;
    Control.setEnabled(true);
    // Has to be worked out before detach, which sets FBoundControl to null.
    const bool first = FBoundControl != &Control;
    if (first && FBoundControl)
        detach();
    // Taking input here again: the drawing comes back live, so the picture
    // this grapher froze of it goes.
    freeFrozen(Control);
    if (first && ClearEarlier && !Moving) {
        RemoveDrawnParts(Control);
        // The empty entry is the mark at which collect throws away the objects of earlier
        // graphers, so the answer views match the page just cleared.
        Graph.AddSDGrapher(QString());
    }
    std::weak_ptr<int> alive = FAlive;
    if (!printing) {
        Graph.ZoomDisabled = true;
        Graph.OnZoom = [this, alive](TZynXYGraph &) {
            if (!alive.expired())
                OpenGraphWindow();
        };
    }
    Control.OnEnterKey = [this, alive](TZynXYGraphControl &C) {
        if (!alive.expired())
            GraphEnterKey(C);
    };
    if (TGraphManager *manager = managerOf(&Control)) {
        manager->SnapMode = SnapMode;
        manager->SnapIntervalX = SnapX;
        manager->SnapIntervalY = SnapY;
        manager->HidePointValues = HidePointValues;
    }
    Control.SetDrawingEnabled(true);
    // The control is held through a QPointer, so a late call after its deletion finds null and is
    // ignored.
    Control.OnDrawingChanged = [this, alive, C = QPointer<TZynXYGraphControl>(&Control)](TZynGraphDrawingManager &) {
        if (!alive.expired() && C)
            GraphChanged(*C);
    };
    if (TGraphManager *manager = managerOf(&Control)) {
        manager->IgnoreEnter = true;
        manager->OnChange = [this, alive](TGraphManager &) {
            if (!alive.expired())
                DrawingChanged();
        };
        ApplyLabelKinds(*manager);
        ApplyShowPointKinds(*manager);
    }
    if (first && (Graph.SDGraphers.isEmpty() || Graph.SDGraphers.last() != Name()))
        Graph.AddSDGrapher(Name());
    FBoundControl = &Control;
    if (!printing)
        offerPlaces(Graph);
}

// Serves both widgets CreateControl makes. An answer view is redrawn and done with; for a button
// the real work happens on the graph's page control, which is bound for drawing as long as the
// grapher is not finished.
void TZynSDGrapher::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    Shift = 0;
    TZynProblem *problem = Problem();
    const bool printing = problem && problem->Printing;
    TZynXYGraph *graph = GetGraph();
    if (auto *view = dynamic_cast<TZynXYGraphControl *>(Control)) {
        if (!graph)
            return;
        // The views show the graph large; the graph's own size comes back.
        const TZynXYGraphSize size = graph->Size;
        if (!printing)
            graph->Size = TZynXYGraphSize::Large;
        // Each kind other than "output" is shown as the response, including unknown ones.
        if (isKind(view->ViewKind, "output"))
            ShowOutput(*view);
        else
            ShowResponse(*view);
        graph->Size = size;
        return;
    }
    auto *button = dynamic_cast<TZynSDGrapherButton *>(Control);
    if (!button)
        return;
    TZynXYGraphControl *page = GetGraphControl();
    if (printing && IsFinished() && page) {
        if (IsCorrect())
            ShowResponse(*page);
        else
            ShowOutput(*page);
    }
    // A button made after the last try (a printout, a new layout) shows the
    // verdict too, never the glass that offers a drawing no longer taken.
    if (IsFinished() && button->Picture() == 0) {
        button->SetPicture(IsCorrect() ? 2 : 3);
        button->show();
        ControlResized(button);
    }
    if (!graph || IsFinished() || !page)
        return;
    // While the drawing is made in the page, the button takes up no room. SetPicture gives it its
    // size again when Finish shows the verdict.
    button->resize(0, 0);
    button->hide();
    // What was drawn in the page since the last binding is the drawing: a
    // new layout must not put an older one back.
    takeFromPage();
    bindPageControl(*graph, *page);
    if (!FDrawn.empty()) {
        if (printing) {
            if (TGraphManager *manager = pageManager())
                ShowOnManager(*manager, FDrawn);
        } else {
            ShowOnGraphControls(FDrawn);
        }
    }
    if (!printing)
        SetEmpty(FDrawn.empty());
}

void TZynSDGrapher::ButtonClick()
{
    if (TZynXYGraph *graph = GetGraph())
        graph->EnlargeCurrent();
    else
        OpenGraphWindow();
}

// Runs the Graph Window as a modal dialog on a copy of the drawing. The page's drawing is taken
// first, shown in the window, and replaced only if the user confirms.
void TZynSDGrapher::OpenGraphWindow()
{
    TZynProblem *problem = Problem();
    Prompt *prompt = problem ? problem->GetPrompt() : nullptr;
    if (!prompt || WindowOpen || FCheckRunning)
        return;
    TZynXYGraph *graph = GetGraph();
    TZynXYGraphControl *page = GetGraphControl();
    std::weak_ptr<int> alive = FAlive;
    {
        TfrmSDGrapher window(page ? page->window() : nullptr, prompt);
        // Declared after the window, so it is destroyed before it, on every way out including an
        // exception. It does nothing if the grapher itself went away while the dialog ran.
        struct Closing {
            TZynSDGrapher *Grapher;
            std::weak_ptr<int> Alive;
            ~Closing()
            {
                if (Alive.expired())
                    return;
                Grapher->WindowOpen = false;
                if (TZynProblem *p = Grapher->Problem())
                    p->DoChange();
            }
        } closing{this, alive};
        // Kept before WindowOpen is set, because GetStatusText returns this text for as long as
        // the window is open.
        FStatusWhileOpen = pageStatusText();
        if (TGraphManager *manager = pageManager(); manager && page == FBoundControl) {
            manager->SetTool(0);
            TakeDrawnObjects(*manager);
        }
        window.Graph->MessagePrompt = prompt;
        if (graph) {
            graph->BuildControl(*window.Graph, false);
            if (page)
                window.Graph->CopyPartsFrom(*page, {1});
        }
        if (TGraphManager *manager = window.Manager()) {
            ShowOnManager(*manager, FDrawn);
            manager->SetTool(FDrawn.empty() ? 0 : 1);
        }
        window.ShowButtons();
        WindowOpen = true;
        problem->DoChange();
        const int result = prompt->RunModal(window);
        // The modal loop handles events, and the grapher may be destroyed in it. From here on no
        // member may be touched before this test.
        if (alive.expired())
            return;
        // With any other result the window's drawing is dropped, and FDrawn stays as it was when
        // the window opened.
        if (result == int(PromptAnswer::Ok)) {
            BuildAvailableObjects();
            if (TGraphManager *manager = window.Manager())
                TakeDrawnObjects(*manager);
            ShowOnGraphControls(FDrawn);
            SetEmpty(FDrawn.empty());
        }
    }
    if (TGraphManager *manager = pageManager(); manager && !IsFinished())
        manager->SetTool(FDrawn.empty() ? 0 : 1);
}

// Enter asks for a check once the whole problem is answered; until then it opens the Graph Window.
// It is ignored while a check is running.
void TZynSDGrapher::GraphEnterKey(TZynXYGraphControl &Control)
{
    TZynProblem *problem = Problem();
    if (!problem || FCheckRunning || problem->Checking)
        return;
    if (problem->AllAnswered())
        problem->RequestCheckAnswer(&Control);
    else
        OpenGraphWindow();
}

// Updates only whether the answer counts as empty. FDrawn is not touched here; the drawing is
// taken from the page later, when it is needed.
void TZynSDGrapher::GraphChanged(TZynXYGraphControl &Control)
{
    TZynProblem *problem = Problem();
    if (FCheckRunning || (problem && problem->Printing))
        return;
    TGraphManager *manager = managerOf(&Control);
    SetEmpty(!manager || manager->GetObjectCount() == 0);
}

void TZynSDGrapher::DrawingChanged()
{
    if (FCheckRunning)
        return;
    showInOtherPlaces();
    if (TZynProblem *problem = Problem())
        problem->AnswerChanged();
}

void TZynSDGrapher::ShowCorrectAnswer(TZynControlInfo &Info)
{
    TZynInputObject::ShowCorrectAnswer(Info);
    for (const auto &obj : FSample)
        obj->ClearExpressions();
    ShowOnGraphControls(FSample);
}

void TZynSDGrapher::ClearResponse(TZynControlInfo &Info)
{
    TZynInputObject::ClearResponse(Info);
    // The bound place is cleared first, since showInOtherPlaces then copies its empty drawing to
    // the others.
    if (TGraphManager *manager = pageManager(); manager && GetGraphControl() == FBoundControl)
        manager->ClearObjects();
    showInOtherPlaces();
}

// Ends the input: handlers go, drawing is switched off in each place, the button shows the
// verdict, and what was drawn becomes a picture.
void TZynSDGrapher::Finish(TZynControlInfo &Info)
{
    TZynInputObject::Finish(Info);
    TZynProblem *problem = Problem();
    if (problem && problem->ReviewMode && IsCorrect())
        ShowOnGraphControls(FDrawn);
    if (TZynXYGraph *graph = GetGraph()) {
        graph->ZoomDisabled = false;
        graph->OnZoom = nullptr;
    }
    if (TZynXYGraphControl *control = GetGraphControl()) {
        control->OnEnterKey = nullptr;
        control->SetDrawingEnabled(false);
        if (TGraphManager *manager = managerOf(control)) {
            manager->SetTool(0);
            manager->IgnoreEnter = false;
            manager->OnChange = nullptr;
        }
    }
    // The graph's other places take no more drawing either, and what they
    // show of it is a picture, as on the control drawn on.
    if (TZynXYGraph *graph = GetGraph(); graph && !(problem && problem->Printing))
        for (TZynXYGraphControl *place : graph->PageControls()) {
            // Cleared before the skip below, so that the grapher's own control loses its handler
            // as well.
            place->OnReached = nullptr;
            if (place == GetGraphControl())
                continue;
            place->SetDrawingEnabled(false);
            for (int i = 0; i < place->GetPartCount(); ++i)
                if (TKivGraphPart *part = place->GetPart(i); part->Tag == -1)
                    part->Tag = 1;
        }
    if (auto *button = dynamic_cast<TZynSDGrapherButton *>(Info.Control.data())) {
        button->SetPicture(IsCorrect() ? 2 : 3);
        button->show();
        ControlResized(button);
    }
    // Comes last, so that it also catches objects shown again above for a review, as long as they
    // are tagged -1.
    FreezeDrawnParts();
}

QWidget *TZynSDGrapher::GetFocusControl(TZynControlInfo &)
{
    return GetGraphControl();
}

QString TZynSDGrapher::GetStatusText(TZynControlInfo &)
{
    return WindowOpen ? FStatusWhileOpen : pageStatusText();
}

QString TZynSDGrapher::pageStatusText()
{
    if (TGraphManager *manager = pageManager(); manager && GetGraphControl() == FBoundControl)
        return manager->GetInstructionText();
    return TZynResources::GrapherInstruction();
}

// Gives null once Finish has switched drawing off, or while the graph's current control is not the
// one bound to this grapher.
QWidget *TZynSDGrapher::GetActiveGraphControl()
{
    TZynXYGraphControl *control = GetGraphControl();
    return control && control == FBoundControl && control->DrawingEnabled() ? control : nullptr;
}

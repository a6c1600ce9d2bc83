/*
 * Holds the frames of a problem's layout, makes a panel on the host for each and gives the panels
 * their places. CreatePanels replaces the panels and, when wanted, makes the separator shapes;
 * Arrange then measures the font, hands the sizes to ArrangeFrames through a PanelPlacement and
 * sets the separators by the resulting bounds. Arrange can run again alone for a new host size,
 * but it has nothing to place until CreatePanels has run. Panels are reached through their frames,
 * so code that walks the frames must expect a null panel.
 */
#include "engine/ZynLayoutManager.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynProblem.h"
#include "engine/ZynWindow.h"
#include "platform/PanelWidget.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

#include <QScrollBar>
#include <QWidget>

namespace {

// Separator shapes are found on the host by this tag.
constexpr int SeparatorTag = 4321;
const char *const TagProperty = "zynTag";
// Pixels of paper below the last line of a problem frame.
constexpr int ProblemBottomRoom = 8;

// The frame panels of a layout as the arrangement sees them.
class PanelPlacement : public TZynFramePlacement {
public:
    explicit PanelPlacement(const std::vector<std::unique_ptr<TZynFrame>> &Frames) : FFrames(Frames) {}

    // Null for an index outside the frames, for example 2 in a layout of two frames, as well as
    // for a frame without a panel. HasPanel relies on both.
    TZynFramePanel *Panel(int Frame) const
    {
        return Frame >= 0 && Frame < int(FFrames.size()) ? FFrames[std::size_t(Frame)]->FramePanel() : nullptr;
    }
    bool HasPanel(int Frame) const override { return Panel(Frame) != nullptr; }
    // This and the three methods below use the panel without a test, so HasPanel must have been
    // true for the frame.
    QRect Bounds(int Frame) const override { return Panel(Frame)->geometry(); }
    void SetBounds(int Frame, const QRect &Bounds) override { Panel(Frame)->setGeometry(Bounds); }
    int ContentHeight(int Frame) override { return Panel(Frame)->ContentHeight(); }
    void Update(int Frame) override { Panel(Frame)->UpdateScrollBar(true); }

private:
    // A reference to the manager's own vector: the placement must not outlive it, and sees its
    // current panels.
    const std::vector<std::unique_ptr<TZynFrame>> &FFrames;
};

} // namespace

TZynLayoutManager::TZynLayoutManager(TZynElement *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynLayoutManager::~TZynLayoutManager()
{
    DeletePanels();
}

void TZynLayoutManager::DeletePanels()
{
    for (const auto &frame : FFrames) {
        // Deleting a null panel does nothing, so this also works before CreatePanels. Clearing the
        // pointer keeps later calls from reaching a deleted panel.
        delete frame->FramePanel();
        frame->SetFramePanel(nullptr);
    }
    // A shape already destroyed along with its host reads as null here, so it is not deleted
    // twice.
    for (const QPointer<QWidget> &separator : std::as_const(FSeparators))
        delete separator.data();
    FSeparators.clear();
}

TZynFrame *TZynLayoutManager::GetFrame(int Index) const
{
    return Index >= 0 && Index < GetFrameCount() ? FFrames[std::size_t(Index)].get() : nullptr;
}

TZynFrame *TZynLayoutManager::AddFrame(const QString &WindowName)
{
    FFrames.push_back(std::make_unique<TZynFrame>(this));
    FFrames.back()->WindowName = WindowName;
    return FFrames.back().get();
}

void TZynLayoutManager::MeasureCharacter()
{
    // Without a problem the earlier sizes stay, at first 10 and 10.
    if (TZynProblem *problem = GetProblem()) {
        const QSize size = problem->MeasureCharacter();
        CharWidth = size.width();
        LineHeight = size.height();
    }
}

void TZynLayoutManager::BuildPanels(QWidget *Host)
{
    CreatePanels(Host);
    Arrange(Host);
}

void TZynLayoutManager::CreatePanels(QWidget *Host)
{
    TZynProblem *problem = GetProblem();
    if (!Host || !problem)
        return;
    // Must come before the loop, which overwrites each frame's panel pointer; the old panels could
    // not be found afterwards.
    DeletePanels();
    // No widget has a width of -1, so the next Arrange treats the host size as changed.
    FLastWidth = FLastHeight = -1;
    // The loop variable has to be a reference to the vector's element, because its address gives
    // the frame number: the first element has offset 0 and becomes "Frame1", the third has offset
    // 2 and becomes "Frame3".
    for (const auto &frame : FFrames) {
        auto *panel = new TZynFramePanel(Host);
        // Named for scripts and tests: "Frame1" and its bar "Frame1.VScroll".
        panel->setObjectName(QStringLiteral("Frame%1").arg(&frame - FFrames.data() + 1));
        panel->View().verticalScrollBar()->setObjectName(panel->objectName() + QStringLiteral(".VScroll"));
        panel->SetProblem(problem);
        panel->setPalette(Host->palette());
        panel->SetBorderColor(problem->InActiveBorderColor);
        // The panels draw a bevel only when no separator shapes mark the borders between them.
        panel->SetBevelWidth(problem->FrameSeparators ? 0 : 1);
        // Scrolled to the end, the last line of the problem (often a graph
        // with its axis labels at its bottom) keeps clear of the frame's edge.
        panel->View().document().Properties.BottomMargin = ProblemBottomRoom;
        frame->SetFramePanel(panel);
        panel->show();
    }
    if (problem->FrameSeparators) {
        for (QObject *child : Host->children())
            if (child->property(TagProperty).toInt() == SeparatorTag && child->isWidgetType())
                delete child;
        for (int i = 0; i < SeparatorCount(Type); ++i) {
            QWidget *shape = NewPanel(Host, toQColor(problem->InActiveBorderColor));
            shape->setProperty(TagProperty, SeparatorTag);
            shape->show();
            FSeparators.append(shape);
        }
    }
}

void TZynLayoutManager::Arrange(QWidget *Host)
{
    TZynProblem *problem = GetProblem();
    if (!Host || !problem)
        return;
    // Must precede the MinHeight calls below, which work in units of LineHeight.
    MeasureCharacter();
    // True on the first call after CreatePanels and whenever the host's size has changed. At an
    // unchanged size the bars are not hidden first.
    if (Host->width() != FLastWidth || Host->height() != FLastHeight) {
        for (const auto &frame : FFrames)
            if (TZynFramePanel *panel = frame->FramePanel())
                panel->HideScrollBar();
        FLastWidth = Host->width();
        FLastHeight = Host->height();
    }

    TZynArrangement a;
    a.Type = Type;
    a.FrameCount = GetFrameCount();
    // Width is the whole host, the client sizes exclude its contents margins: a host 800 wide with
    // margins of 1 on each side gives 800 and 798.
    a.Width = Host->width();
    a.ClientWidth = Host->contentsRect().width();
    a.ClientHeight = Host->contentsRect().height();
    // With fewer than three frames the remaining entries keep the values the arrangement started
    // with.
    for (int i = 0; i < 3; ++i)
        if (const TZynFrame *frame = GetFrame(i))
            a.MinHeight[std::size_t(i)] = frame->MinHeight(LineHeight);
    if (const TZynFrame *frame = GetFrame(2))
        a.Frame2Width = frame->Width;
    PanelPlacement placement(FFrames);
    const TZynLayoutType laidOut = ArrangeFrames(a, placement);
    if (!placement.HasPanel(0))
        return;

    // The places follow laidOut, the type ArrangeFrames returned, rather than Type. A frame
    // without a panel leaves an empty rectangle in bounds.
    if (problem->FrameSeparators && Type != ltFull) {
        std::array<QRect, 3> bounds{};
        for (int i = 0; i < 3; ++i)
            if (placement.HasPanel(i))
                bounds[std::size_t(i)] = placement.Bounds(i);
        const std::vector<QRect> places = SeparatorBounds(laidOut, bounds, problem->SeparatorWidth + 1);
        // A layout with fewer frames than its type has shapes to spare; they
        // stay hidden.
        for (int i = 0; i < FSeparators.size(); ++i) {
            QWidget *shape = FSeparators[i].data();
            if (!shape)
                continue;
            // With two shapes and one place, shape 0 gets place 0 and shape 1 is hidden. The show
            // call brings back a shape that an earlier pass hid.
            if (std::size_t(i) < places.size()) {
                shape->setGeometry(places[std::size_t(i)]);
                shape->show();
            } else {
                shape->hide();
            }
        }
    }
}

void TZynLayoutManager::UpdateScrollBars()
{
    for (const auto &frame : FFrames)
        if (TZynFramePanel *panel = frame->FramePanel())
            panel->UpdateScrollBar(true);
}

TZynFramePanel *TZynLayoutManager::GetFramePanel(const TZynWindow *Window) const
{
    // The test for a null Window keeps it from matching a frame whose own window is null.
    for (const auto &frame : FFrames)
        if (frame->GetWindow() == Window && Window)
            return frame->FramePanel();
    return nullptr;
}

void TZynLayoutManager::HighlightActive(const QWidget *Control)
{
    const TZynProblem *problem = GetProblem();
    if (!problem || problem->FrameSeparators)
        return;
    // The panel holding the control gets the active colour. The others get the inactive colour or,
    // with ShowInactiveBorder off, their own background colour, so that the border does not stand
    // out. A null Control leaves no panel active.
    for (const auto &frame : FFrames) {
        TZynFramePanel *panel = frame->FramePanel();
        if (!panel)
            continue;
        if (Control && panel->isAncestorOf(Control))
            panel->SetBorderColor(problem->ActiveBorderColor);
        else if (problem->ShowInactiveBorder)
            panel->SetBorderColor(problem->InActiveBorderColor);
        else
            panel->SetBorderColor(fromQColor(panel->palette().color(QPalette::Window)));
    }
}

// Works from the frames alone, so no panels need to exist. A frame is matched by its window's name
// or, while it has no window, by the name stored in the frame; case is ignored and the first match
// decides.
int TZynLayoutManager::GetPrintWidth(const QString &WindowName) const
{
    for (int i = 0; i < GetFrameCount(); ++i) {
        TZynFrame *frame = FFrames[std::size_t(i)].get();
        const TZynWindow *window = frame->GetWindow();
        const QString name = window ? window->Name() : frame->WindowName;
        if (name.compare(WindowName, Qt::CaseInsensitive) == 0) {
            const TZynFrame *third = GetFrame(2);
            return FramePrintWidth(Type, GetFrameCount(), i, third ? third->Width : 0);
        }
    }
    return 0;
}

QList<QWidget *> TZynLayoutManager::Separators() const
{
    QList<QWidget *> shapes;
    for (const QPointer<QWidget> &shape : FSeparators)
        if (shape)
            shapes.append(shape.data());
    return shapes;
}

void TZynLayoutManager::Reset()
{
    // The panels themselves stay on the host; only their views are emptied.
    for (const auto &frame : FFrames)
        if (TZynFramePanel *panel = frame->FramePanel())
            panel->ClearView();
}

void TZynLayoutManager::LoadFromXML(const XmlNode &Element)
{
    // The index found in the name list is cast straight to the type, so the list must keep the
    // order of the enumeration; SaveToXML depends on the same order. Frames read below are added
    // after those already held.
    Type = TZynLayoutType(AttrToIndex(Element.attributeValue(u"type"), LayoutTypeNames(), ltTopBottom));
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement() || !n.nameIs("frame"))
            continue;
        auto frame = std::make_unique<TZynFrame>(this);
        frame->LoadFromXML(n);
        FFrames.push_back(std::move(frame));
    }
}

void TZynLayoutManager::SaveToXML(XmlNode &Element)
{
    Element.setAttribute(QStringLiteral("type"), LayoutTypeNames().value(Type));
    for (const auto &frame : FFrames) {
        XmlNode e = Element.appendElement(QStringLiteral("frame"));
        frame->SaveToXML(e);
    }
}

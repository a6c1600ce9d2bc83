/*
 * Joins the graph control to a drawing manager that a program-wide maker supplies when the control
 * is built, so a maker installed later leaves existing controls alone. Clicks, keys, focus and
 * selection changes pass through here to optional hooks. The drawing switch drives the manager's
 * tool, snap mode and read-only state, and whatever needs a manager is skipped when there is none.
 */
#include "graphobjects/ZynXYGraphControl.h"

#include "platform/Prompt.h"

#include <QKeyEvent>
#include <utility>

namespace {

TZynGraphManagerMaker &managerMaker()
{
    static TZynGraphManagerMaker maker;
    return maker;
}

} // namespace

TZynGraphManagerMaker SetGraphManagerMaker(TZynGraphManagerMaker Maker)
{
    return std::exchange(managerMaker(), std::move(Maker));
}

TZynXYGraphControl::TZynXYGraphControl(QWidget *Parent) : TKivXYGraph(Parent)
{
    if (managerMaker())
        FManager = managerMaker()(*this);
    if (FManager)
        FManager->OnSelectionChanged = [this](TZynGraphDrawingManager &) { ManagerSelectionChanged(); };
}

TZynXYGraphControl::~TZynXYGraphControl()
{
    // The manager goes first, while the control it was made for and that its callback captures
    // still has its other members.
    FManager.reset();
}

void TZynXYGraphControl::DoGraphClick(double X, double Y)
{
    TKivXYGraph::DoGraphClick(X, Y);
    if (OnGraphClickHook) {
        OnGraphClickHook(*this, X, Y);
        return;
    }
    // No manager counts as no tool. An installed click hook has already returned above, so the two
    // never both answer one click.
    if (FDrawingEnabled && (!FManager || FManager->ToolIndex() == 0) && MessagePrompt)
        MessagePrompt->ShowMessage(PromptKind::Information, QStringLiteral("Select a tool from the palette."));
}

void TZynXYGraphControl::ManagerSelectionChanged()
{
    if (Palette && Palette->IsVisible())
        Palette->UpdateButtons();
    if (OnDrawingChanged && FManager)
        OnDrawingChanged(*FManager);
}

void TZynXYGraphControl::keyPressEvent(QKeyEvent *Event)
{
    TKivXYGraph::keyPressEvent(Event);
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && OnEnterKey) {
        OnEnterKey(*this);
        Event->accept();
    }
}

void TZynXYGraphControl::focusInEvent(QFocusEvent *Event)
{
    TKivXYGraph::focusInEvent(Event);
    if (OnReached)
        OnReached(*this);
}

void TZynXYGraphControl::mousePressEvent(QMouseEvent *Event)
{
    // The handler may free the control's parts, never the control.
    if (OnReached)
        OnReached(*this);
    TKivXYGraph::mousePressEvent(Event);
}

void TZynXYGraphControl::SetDrawingEnabled(bool Value)
{
    if (Value != FDrawingEnabled) {
        FDrawingEnabled = Value;
        if (Value) {
            if (FManager)
                FManager->ApplySnapMode();
            if (EnlargeButton)
                EnlargeButton->hide();
        } else {
            if (FManager)
                FManager->SetTool(0);
            if (EnlargeButton)
                EnlargeButton->show();
        }
    }
    // Runs even when the value is unchanged: a new control starts with drawing off, and
    // SetDrawingEnabled(false) must still make its manager read-only.
    if (FManager)
        FManager->SetReadOnly(!FDrawingEnabled);
}

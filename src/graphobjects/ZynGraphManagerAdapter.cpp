/*
 * Connects an XY graph control to the drawing toolkit through two adapters. One owns a manager and
 * its factory, and hands tool, snap and read-only requests on to that manager. The other links a
 * palette and a control that may each disappear first, so it holds both weakly and checks them
 * before use. Controls get their manager through the maker installed at the end.
 */
#include "graphobjects/ZynGraphManagerAdapter.h"

#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/frmGraphPalette.h"

TZynGraphManagerAdapter::TZynGraphManagerAdapter(TZynXYGraphControl &Control)
    : FFactory(std::make_unique<TGraphObjectFactory>()),
      FManager(std::make_unique<TGraphManager>(Control, *FFactory))
{
    // The adapter's own handler is looked up at each change, so it may be assigned after
    // construction.
    FManager->OnSelectionChanged = [this](TGraphManager &) {
        if (OnSelectionChanged)
            OnSelectionChanged(*this);
    };
}

TZynGraphManagerAdapter::~TZynGraphManagerAdapter() = default;

int TZynGraphManagerAdapter::ToolIndex() const
{
    return FManager->ToolIndex();
}

void TZynGraphManagerAdapter::SetTool(int Index)
{
    FManager->SetTool(Index);
}

void TZynGraphManagerAdapter::ApplySnapMode()
{
    FManager->ApplySnapMode();
}

bool TZynGraphManagerAdapter::ReadOnly() const
{
    return FManager->ReadOnly;
}

void TZynGraphManagerAdapter::SetReadOnly(bool Value)
{
    FManager->ReadOnly = Value;
}

TZynGraphPaletteAdapter::TZynGraphPaletteAdapter(TfrmGraphPalette &Palette) : FPalette(&Palette) {}

TZynGraphPaletteAdapter::~TZynGraphPaletteAdapter()
{
    // The control may have been given another palette since; only a link to this adapter is
    // cleared, which would otherwise dangle.
    if (FControl && FControl->Palette == this)
        FControl->Palette = nullptr;
}

TfrmGraphPalette *TZynGraphPaletteAdapter::Palette() const
{
    return FPalette.data();
}

bool TZynGraphPaletteAdapter::IsVisible() const
{
    return FPalette && FPalette->isVisible();
}

void TZynGraphPaletteAdapter::UpdateButtons()
{
    if (FPalette)
        FPalette->UpdateButtons();
}

void TZynGraphPaletteAdapter::Bind(TZynXYGraphControl *Control)
{
    // The previous control must let go first, or it would keep pointing at an adapter that now
    // serves another.
    if (FControl && FControl != Control && FControl->Palette == this)
        FControl->Palette = nullptr;
    FControl = Control;
    TZynGraphDrawingManager *manager = Control ? Control->Manager() : nullptr;
    // A null control, or one without a manager, leaves the palette with none.
    if (FPalette)
        FPalette->SetManager(manager ? manager->GraphManager() : nullptr);
    if (Control)
        Control->Palette = this;
}

void InstallGraphDrawingToolkit()
{
    SetGraphManagerMaker(
        [](TZynXYGraphControl &Control) { return std::make_unique<TZynGraphManagerAdapter>(Control); });
}

// The drawing toolkit behind an XY graph control: the control's manager is a
// TGraphManager with its own TGraphObjectFactory, made on the control when
// the control is made, and the graph palette that drives it is seen by the
// control through TZynGraphPaletteAdapter. The player installs the maker
// (InstallGraphDrawingToolkit); a control made without it has no manager.
#pragma once

#include "graphobjects/ZynXYGraphControl.h"

#include <QPointer>
#include <memory>

class TfrmGraphPalette;
class TGraphObjectFactory;

class TZynGraphManagerAdapter : public TZynGraphDrawingManager {
public:
    explicit TZynGraphManagerAdapter(TZynXYGraphControl &Control);
    ~TZynGraphManagerAdapter() override;

    int ToolIndex() const override;
    void SetTool(int Index) override;
    void ApplySnapMode() override;
    bool ReadOnly() const override;
    void SetReadOnly(bool Value) override;
    TGraphManager *GraphManager() override { return FManager.get(); }
    TGraphObjectFactory &Factory() const { return *FFactory; }

private:
    // The factory outlives the manager, which asks it for tools to the end.
    std::unique_ptr<TGraphObjectFactory> FFactory;
    std::unique_ptr<TGraphManager> FManager;
};

// The graph palette as the control sees it; the palette may go first.
class TZynGraphPaletteAdapter : public TZynGraphPaletteView {
public:
    explicit TZynGraphPaletteAdapter(TfrmGraphPalette &Palette);
    ~TZynGraphPaletteAdapter() override;

    TfrmGraphPalette *Palette() const;
    bool IsVisible() const override;
    void UpdateButtons() override;
    // The palette drives the control's manager and the control keeps the
    // palette; none unbinds the palette.
    void Bind(TZynXYGraphControl *Control);
    TZynXYGraphControl *Control() const { return FControl.data(); }

private:
    QPointer<TfrmGraphPalette> FPalette;
    QPointer<TZynXYGraphControl> FControl;
};

// Every XY graph control made from now on gets a manager of the toolkit.
void InstallGraphDrawingToolkit();

// The drawing toolkit behind the XY graph control, as the player installs
// it: a student draws with the palette's tools on the control, the control's
// switch makes the manager read-only, selection changes reach the palette and
// the control's owner, and one palette moves between controls.
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/frmGraphPalette.h"
#include "graphframe/GraphTestParts.h"
#include "graphobjects/ZynGraphManagerAdapter.h"
#include "platform/KivImageButton.h"

#include <gtest/gtest.h>

namespace {

struct Installed {
    Installed() : Before(SetGraphManagerMaker(nullptr)) { InstallGraphDrawingToolkit(); }
    ~Installed() { SetGraphManagerMaker(std::move(Before)); }
    TZynGraphManagerMaker Before;
};

struct DrawnControl {
    DrawnControl()
    {
        Control.resize(300, 300);
        Control.AxisX().SetRange(0, 10);
        Control.AxisY().SetRange(0, 10);
        Control.RenderIfNeeded();
    }
    QPoint px(double X, double Y)
    {
        return QPoint(Control.AxisX().ValueToPixel(X), Control.AxisY().ValueToPixel(Y));
    }
    void click(double X, double Y)
    {
        const QPoint p = px(X, Y);
        Move(Control, p);
        Press(Control, p);
        Release(Control, p);
        Control.RenderIfNeeded();
    }
    TGraphManager &manager() { return *Control.Manager()->GraphManager(); }

    Installed Toolkit;
    TZynXYGraphControl Control;
};

} // namespace

TEST(GraphManagerAdapter, AStudentDrawsWithThePaletteOnlyWhileDrawingIsOn)
{
    DrawnControl d;
    ASSERT_TRUE(d.Control.Manager());
    TGraphManager &m = d.manager();
    EXPECT_EQ(&m.Graph(), &d.Control);
    EXPECT_EQ(m.ToolIndex(), 0);

    TfrmGraphPalette palette(nullptr);
    palette.show();
    TZynGraphPaletteAdapter view(palette);
    view.Bind(&d.Control);
    EXPECT_EQ(d.Control.Palette, &view);
    EXPECT_EQ(palette.Manager(), &m);
    int changes = 0;
    d.Control.OnDrawingChanged = [&](TZynGraphDrawingManager &) { ++changes; };

    d.Control.SetDrawingEnabled(true);
    EXPECT_FALSE(m.ReadOnly);
    palette.btnLine->click();
    EXPECT_EQ(d.Control.Manager()->ToolIndex(), 2);
    d.click(2, 2);
    d.click(6, 6);
    ASSERT_EQ(m.GetObjectCount(), 1);
    IEditableGraphObject *line = m.GetObject(0);
    EXPECT_EQ(line->GetKind(), int(gokLine));
    EXPECT_DOUBLE_EQ(line->GetPoint(1).GetX(), 6);
    EXPECT_DOUBLE_EQ(line->GetPoint(1).GetY(), 6);
    // The new line is selected: the owner hears of it, the palette may delete it.
    EXPECT_EQ(m.GetSelectedObject(), line);
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(palette.btnDelete->isEnabled());

    // Off: no tool, read-only, clicks draw nothing.
    d.Control.SetDrawingEnabled(false);
    EXPECT_EQ(m.ToolIndex(), 0);
    EXPECT_TRUE(m.ReadOnly);
    EXPECT_TRUE(d.Control.Manager()->ReadOnly());
    m.SetTool(2);
    d.click(1, 1);
    d.click(4, 4);
    EXPECT_EQ(m.GetObjectCount(), 1);
}

TEST(GraphManagerAdapter, OnePaletteMovesBetweenControlsAndForgetsWhatGoes)
{
    DrawnControl a, b;
    auto palette = std::make_unique<TfrmGraphPalette>(nullptr);
    auto view = std::make_unique<TZynGraphPaletteAdapter>(*palette);
    view->Bind(&a.Control);
    view->Bind(&b.Control);
    EXPECT_EQ(a.Control.Palette, nullptr);
    EXPECT_EQ(b.Control.Palette, view.get());
    EXPECT_EQ(palette->Manager(), &b.manager());
    view->Bind(nullptr);
    EXPECT_EQ(palette->Manager(), nullptr);
    EXPECT_EQ(view->Control(), nullptr);

    // The palette goes first: the control still asks safely.
    view->Bind(&a.Control);
    palette.reset();
    EXPECT_FALSE(a.Control.Palette->IsVisible());
    a.Control.Palette->UpdateButtons();
    // The view goes: the control forgets it.
    view.reset();
    EXPECT_EQ(a.Control.Palette, nullptr);
}

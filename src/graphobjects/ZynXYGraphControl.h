// The on-screen view of an XY graph: the graph control joined to a drawing
// manager, so that a student can draw on it with the tools of the graph
// palette and an author's drawn objects can be shown on it. It adds a switch
// that turns drawing on and off, a reminder when the student clicks without a
// tool, a relay of the manager's selection changes, an Enter-key event and a
// click hook.
//
// The drawing toolkit (manager, tools, palette) plugs in through
// TZynGraphDrawingManager and TZynGraphPaletteView: the player installs the
// maker of the toolkit's manager with SetGraphManagerMaker
// (ZynGraphManagerAdapter.h). Without one a control has no manager, which is
// a control on which nothing can be drawn and no drawn object is shown.
#pragma once

#include "graphframe/KivCustomGraph.h"

#include <QPointer>
#include <functional>
#include <memory>

class Prompt;
class TGraphManager;
class TZynXYGraphControl;

// What the control asks of the drawing toolkit's graph manager.
class TZynGraphDrawingManager {
public:
    virtual ~TZynGraphDrawingManager() = default;
    // The current tool; 0 none, 1 the selection tool.
    virtual int ToolIndex() const = 0;
    virtual void SetTool(int Index) = 0;
    virtual void ApplySnapMode() = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool Value) = 0;
    // The toolkit's manager behind this one, which holds the drawn objects;
    // none for a manager that draws nothing.
    virtual TGraphManager *GraphManager() = 0;
    // The manager calls this when its selection changes.
    std::function<void(TZynGraphDrawingManager &)> OnSelectionChanged;
};

// What the control asks of the graph palette bound to its manager.
class TZynGraphPaletteView {
public:
    virtual ~TZynGraphPaletteView() = default;
    virtual bool IsVisible() const = 0;
    virtual void UpdateButtons() = 0;
};

using TZynGraphManagerMaker = std::function<std::unique_ptr<TZynGraphDrawingManager>(TZynXYGraphControl &)>;
// The maker every new control takes its manager from (none: no manager);
// returns the maker it replaces.
TZynGraphManagerMaker SetGraphManagerMaker(TZynGraphManagerMaker Maker);

class TZynXYGraphControl : public TKivXYGraph {
public:
    explicit TZynXYGraphControl(QWidget *Parent = nullptr);
    ~TZynXYGraphControl() override;

    TZynGraphDrawingManager *Manager() const { return FManager.get(); }
    // The drawing grapher's view shown ("output" or "response").
    QString ViewKind;
    std::function<void(TZynXYGraphControl &)> OnEnterKey;
    bool DrawingEnabled() const { return FDrawingEnabled; }
    void SetDrawingEnabled(bool Value);
    // The palette bound to the manager; not owned.
    TZynGraphPaletteView *Palette = nullptr;
    std::function<void(TZynGraphDrawingManager &)> OnDrawingChanged;
    // A click beside every blob, in graph units; replaces the tool reminder.
    std::function<void(TZynXYGraphControl &, double, double)> OnGraphClickHook;
    // The enlarge button placed on the control (owned by the control as a child).
    QPointer<QWidget> EnlargeButton;
    // The control is the graph of an enlarge window.
    bool InEnlargeWindow = false;
    // Where the reminder is shown.
    Prompt *MessagePrompt = nullptr;

    // The student reaches the control: it takes the focus, or the mouse
    // presses on it, before the press does anything there (a drawing
    // grapher moves its drawing to the place of its graph the student works
    // in, with the tool chosen).
    std::function<void(TZynXYGraphControl &)> OnReached;

    void DoGraphClick(double X, double Y) override;
    void ManagerSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    std::unique_ptr<TZynGraphDrawingManager> FManager;
    bool FDrawingEnabled = false;
};

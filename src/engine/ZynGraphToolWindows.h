// The two graph tool windows a problem opens for its XY graphs ("Graph
// Interactions" and "Data Grapher"). The graph objects supply the windows; the
// problem keeps at most one open at a time.
#pragma once

#include <memory>

class QWidget;
class TZynNamedObject;

enum class TZynToolWindowKind { GraphInteractions, DataGrapher };

class TZynToolWindow {
public:
    virtual ~TZynToolWindow() = default;
    virtual TZynToolWindowKind Kind() const = 0;
    // Binds the window to an XY graph object and its graph control.
    virtual void SetGraph(TZynNamedObject *Graph, QWidget *Control) = 0;
    // Shows the window without waiting for it.
    virtual void Show() = 0;
    // Frees the window the problem lets go of. A window whose own handler is
    // still running (an animation lets events run between its frames) closes
    // at once, touches nothing more and is freed once that handler returned.
    virtual void Discard() { delete this; }
};

class TZynGraphToolWindows {
public:
    virtual ~TZynGraphToolWindows() = default;
    // A new window of that kind, without owner.
    virtual std::unique_ptr<TZynToolWindow> Create(TZynToolWindowKind Kind) = 0;
};

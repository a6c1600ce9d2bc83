// A frame of the layout: the place on the host panel where one window's steps
// are shown. On every display the layout manager makes a frame panel for it.
#pragma once

#include "engine/ZynElement.h"

#include <QPointer>

class TZynFramePanel;
class TZynLayoutManager;
class TZynWindow;

class TZynFrame : public TZynElement {
public:
    explicit TZynFrame(TZynLayoutManager *Owner);
    ~TZynFrame() override;

    QString WindowName;
    // Read, not used by any layout and not written.
    int X = 0;
    int Y = 0;
    int Height = 0;
    // In splitbottom, the fixed width of frame 2 when at least 1.
    int Width = 0;
    // Minimum height in lines; 0 means 6.
    int MinLines = 0;

    // The window of WindowName, looked up when not yet known; null when there
    // is none.
    TZynWindow *GetWindow();
    // (MinLines, or 6 when 0) lines less 2 pixels.
    int MinHeight(int LineHeight) const;

    // The panel made on the latest display; null before, or once it is gone.
    TZynFramePanel *FramePanel() const;
    void SetFramePanel(TZynFramePanel *Panel);

    // The attributes; a window that does not exist stops the load with
    // "Window <%s> referenced in layout section does not exist.".
    void LoadFromXML(const XmlNode &Element) override;
    // "window" (the name the window has now), then "minlines" and "width"
    // when not 0.
    void SaveToXML(XmlNode &Element) override;

private:
    TZynWindow *FWindow = nullptr;
    QPointer<TZynFramePanel> FFramePanel;
};

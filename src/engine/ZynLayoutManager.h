// The "layout" section of a problem document: which of seven arrangements
// places the frames of the problem's windows on the host panel, and the
// frames. On every display the manager makes one frame panel per frame on the
// host panel and lays them out; the same rules give the width a window
// prints at.
#pragma once

#include "engine/ZynElement.h"
#include "engine/ZynFrameArrangement.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

class QWidget;
class TZynFrame;
class TZynFramePanel;
class TZynWindow;

class TZynLayoutManager : public TZynElement {
public:
    explicit TZynLayoutManager(TZynElement *Owner);
    // The frame panels and separators it made go with it.
    ~TZynLayoutManager() override;

    TZynLayoutType Type = ltTopBottom;

    int GetFrameCount() const { return int(FFrames.size()); }
    TZynFrame *GetFrame(int Index) const;
    // A new frame for the window, at the end.
    TZynFrame *AddFrame(const QString &WindowName);

    // The width of "x" and the line height in the font of text style 0 (10
    // and 10 until measured).
    int CharWidth = 10;
    int LineHeight = 10;
    void MeasureCharacter();

    // CreatePanels, then Arrange.
    void BuildPanels(QWidget *Host);
    // A frame panel per frame on the host (replacing the frame's earlier one),
    // and with frame separators on, new separator shapes.
    void CreatePanels(QWidget *Host);
    // Lays the frame panels out on the host again.
    void Arrange(QWidget *Host);
    // Every frame panel fits its scroll bar, reformatting.
    void UpdateScrollBars();
    // The panel of the first frame that shows the window, or null.
    TZynFramePanel *GetFramePanel(const TZynWindow *Window) const;
    // Marks the frame that holds the control (frame separators off).
    void HighlightActive(const QWidget *Control);
    // The width the window prints at; 0 when no frame of the layout shows it.
    int GetPrintWidth(const QString &WindowName) const;
    // The separator shapes made by CreatePanels, in order.
    QList<QWidget *> Separators() const;

    // Every frame panel's view is emptied.
    void Reset() override;
    // "type", then a frame for every "frame" child; other children are ignored.
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;

private:
    void DeletePanels();

    std::vector<std::unique_ptr<TZynFrame>> FFrames;
    QList<QPointer<QWidget>> FSeparators;
    int FLastWidth = -1;
    int FLastHeight = -1;
};

// A figure: a vector drawing shown inside the problem's rich text, described
// by a "figure" element of the objects section (or read from the older
// line-based figure text). The figure is itself a part element; its children
// are the drawing's elements in document order, later ones drawn over
// earlier ones. It only shows: no answer, no grading, no review data.
//
// One figure unit is one pixel of its control, the y axis pointing up.
// Every display draws anew, so expressions and texts that use problem
// variables follow their current values.
#pragma once

#include "objects/figure/AbstractElement.h"

#include <QWidget>
#include <memory>

class TFigureControl;

class TZynFigure : public TPartElement {
public:
    explicit TZynFigure(TZynObjectHolder *Owner);
    ~TZynFigure() override;

    // The largest side of a figure: the drawing bitmap's.
    static constexpr int MaxSide = Bitmap32::MaxSide;

    QString Version;
    // Width and height of the drawing in pixels and figure units.
    int Width = 0;
    int Height = 0;
    bool AntialiasShapes = true;
    bool AntialiasText = true;

    QString ElementName() const override { return QStringLiteral("figure"); }
    QString GetDefaultName() const override { return QStringLiteral("Model"); }
    bool IsFigure() const override { return true; }
    bool IsOutputObject() override { return true; }

    // Frees the elements and drops the messages.
    void Clear() override;
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    // The elements' expressions (sizes, angles, shifts).
    void ListAuthorData(TZynAuthorData &Data) override;
    // The older figure text (one command a line). An error ends the load;
    // the elements read before it stay.
    void LoadFromText(const QString &Text) override;
    void LoadFromLines(const QStringList &Lines, int Start) override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;

    // Maps the figure one to one onto its pixels, y flipped.
    void SetupViewPort(TViewPort &ViewPort) const;
    // Draws the figure into the painter's bitmap, sized Width x Height and
    // cleared first. An element that fails to draw ends the drawing; what
    // was drawn stays and the error's message is returned (empty when all
    // was drawn).
    QString Paint(TGR32ShapePainter &Painter, TViewPort &ViewPort);

    // Makes the element of a tag name ("line", "rectangle", ... any case) as
    // the last child; null for "devsettings" and unknown names.
    TAbstractElement *CreateElement(const QString &Tag);

private:
    void LoadElement(const XmlNode &Node);
    void ReportUnknownNode(const XmlNode &Node);
    int boundedSide(const QString &Attribute, const QString &Text);
};

// The on-page control of a figure: a bitmap with its painter and viewport,
// shown over opaque white. A drawing error shows as the control's hint.
class TFigureControl : public QWidget {
public:
    explicit TFigureControl(QWidget *Parent = nullptr);
    ~TFigureControl() override;

    TGR32ShapePainter &Painter() { return FPainter; }
    TViewPort &ViewPort() { return FViewPort; }
    Bitmap32 &Bitmap() { return FBitmap; }
    // The bitmap and the control get the size; the control keeps its place.
    void SetSize(int Width, int Height);
    bool AutoSize = false;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    Bitmap32 FBitmap;
    TGR32ShapePainter FPainter;
    TViewPort FViewPort;
};

// Texts a student writes on a graph, edited in place in a line edit on the
// graph, and the labels of drawn objects: a text tied to one point of its
// object, placed beside it once, with a leader line when dragged away and a
// popup of the author's names.
#pragma once

#include "graphframe/GraphObject.h"
#include "platform/Font.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QMenu;

class TGraphTextObject : public TAbstractGraphObject {
public:
    TGraphTextObject();
    // Published state and points; the font and any edit stay behind.
    TGraphTextObject(const TGraphTextObject &Other);
    ~TGraphTextObject() override;
    QString ClassName() const override { return QStringLiteral("TGraphTextObject"); }

    TAlignment HAlignment() const { return FHAlignment; }
    void SetHAlignment(TAlignment V);
    TKivVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TKivVAlignment V);
    int Margin() const { return FMargin; }
    void SetMargin(int V);
    const QString &Text() const { return FText; }
    void SetText(const QString &V);
    bool Formula() const { return FFormula; }
    void SetFormula(bool V);
    const Font &GetFont() const { return FFont; }
    void SetFont(const Font &V);

    // Text, or "???" when it is blank.
    QString DisplayText() const;
    // The size of the display text (as an equation when Formula is set; one
    // that does not parse measures as "!ERROR-" and the text); ShownText is
    // what will be drawn as plain text, empty when the equation is drawn.
    QSize MeasureText(Bitmap32 &Bitmap, QString &ShownText) const;
    // The text rectangle for the anchor pixel Pos and the text Size; stores
    // the frame rectangle (the text rectangle widened by Margin towards the
    // anchor, or on both sides when centred).
    virtual QRect CalcTextRect(QPoint Pos, QSize Size);
    QRect FrameRect() const { return FFrameRect; }
    // The text rectangle at the anchor as it would be drawn now.
    QRect TextRectAtAnchor();

    int GetKind() const override { return gokText; }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    void DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color) override;
    // 3 inside the text rectangle (left and top edges in, right and bottom out).
    int DistanceTo(double X, double Y) override;
    // Opens the line edit over the text; Enter or leaving it ends the edit
    // through the manager.
    bool BeginEdit(IGraphObjectManager *Manager) override;
    // Takes the trimmed text of the line edit and closes it.
    void EndEdit() override;
    // The open line edit, or none.
    QLineEdit *Editor() const;

private:
    TAlignment FHAlignment = taLeftJustify;
    TKivVAlignment FVAlignment = taTop;
    int FMargin = 0;
    QString FText;
    bool FFormula = false;
    Font FFont{QStringLiteral("Times New Roman"), 10};
    IGraphObjectManager *FEditManager = nullptr;
    QRect FFrameRect;
    QPointer<QWidget> FEdit; // a QLineEdit
};

class TGraphObjectLabel : public TGraphTextObject {
public:
    TGraphObjectLabel();
    // Published state; not tied to any object.
    TGraphObjectLabel(const TGraphObjectLabel &Other);
    ~TGraphObjectLabel() override;
    QString ClassName() const override { return QStringLiteral("TGraphObjectLabel"); }

    double XPercent = 0, YPercent = 0;
    // Offset of the anchor from the reference point, in graph units.
    double DX = 0, DY = 0;
    // The owner's point the label refers to.
    int RefPoint = 0;
    bool PositionSet = false;
    // Centre of the text frame in graph units, as of the last leader line.
    double CenterX = 0, CenterY = 0;

    // The object whose leader line the label draws (plot objects only).
    TAbstractGraphObject *OwnerObject() const { return FOwnerObject; }
    // Ties the label to the object told when it is freed, and to the leader
    // line's object.
    void Attach(TGraphLabelHolder *Holder, TAbstractGraphObject *Owner);
    // Unties it (the object is going).
    void Detach();

    // The text, then the leader line when the label has an owner and a place.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    bool BeginEdit(IGraphObjectManager *Manager) override { return false; }
    bool CanSelect() const override { return false; }
    // Pops up the manager's label names under the text; choosing one sets the text.
    void ChooseLabel(IGraphObjectManager *Manager, double X, double Y) override;
    // The name popup, once built.
    QMenu *NamePopup() const { return FPopup.get(); }

private:
    void drawLeaderLine(Bitmap32 &Bitmap);

    TGraphLabelHolder *FHolder = nullptr;
    TAbstractGraphObject *FOwnerObject = nullptr;
    std::unique_ptr<QMenu> FPopup;
};

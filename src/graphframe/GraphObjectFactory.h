// The factory behind a graph manager: the numbering of tool and object
// kinds, the colours of new objects and of previews, the drag handles and
// label blobs of the selection tool, and the instructions shown to the
// student; the settings it reads; the blob group that holds a selection's
// handles and the blob that drags a label by its frame.
#pragma once

#include "graphframe/GraphManager.h"
#include "graphframe/KivGraphBlob.h"

class TGraphObjectLabel;

// The colours and point settings of new objects, as the module starts.
struct TGraphSettings {
    TColor PointObjectColor = TColor(0x0000FF);       // red
    TColor ArrowObjectColor = TColor(0x0000FF);       // red
    TColor DblArrowObjectColor = TColor(0x0000FF);    // red
    TColor RegionObjectColor = TColor(0xA6FFFF);      // RGB 255, 255, 166
    TColor RectangleObjectColor = TColor(0x70E03C);   // RGB 60, 224, 112
    TColor PolygonObjectColor = TColor(0x70E03C);     // RGB 60, 224, 112
    TColor32 PointToolColor = Color32(255, 0, 0, 150);
    TColor32 ArrowToolColor = Color32(255, 0, 0, 150);
    bool PointDrawLines = true;
    bool PointDrawValues = true;
};

// Blobs owned by the group move, draw and answer hits as one.
class TKivBlobGroup : public TKivGraphBlob {
public:
    QString ClassName() const override { return QStringLiteral("TKivBlobGroup"); }
    std::function<void(TKivBlobGroup &, Bitmap32 &)> OnDraw;

    int GetMemberCount() const { return ChildCount(); }
    TKivGraphBlob *GetMember(int Index) const;
    void SetVisible(bool Value) override;
    // OnDraw, then each member.
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    // The first member hit.
    TKivGraphBlob *BlobAt(double X, double Y) override;
};

// Drags a label by a 5-pixel band along its text frame, not by its inside.
class TGraphLabelBlob : public TKivGraphShapeBlob {
public:
    explicit TGraphLabelBlob(TGraphObjectLabel *Label = nullptr);
    QString ClassName() const override { return QStringLiteral("TGraphLabelBlob"); }
    TGraphObjectLabel *Label() const { return FLabel; }
    void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre) override;
    TKivGraphBlob *BlobAt(double X, double Y) override;
    void DoFocusGained() override;
    void DoFocusLost() override;

protected:
    void GraphAttached() override;

private:
    void applySettings();
    TGraphObjectLabel *FLabel;
};

class TGraphObjectFactory : public TAbstractGraphFactory {
public:
    explicit TGraphObjectFactory(TGraphSettings Settings = TGraphSettings()) : Settings(Settings) {}
    TGraphSettings Settings;

    TColor DefaultColor() const override;
    std::unique_ptr<TAbstractGraphTool> CreateTool(int Kind) const override;
    TGraphCursor *CreateCursor(TKivCustomGraph &Graph) const override;
    IEditableGraphObject *CreateObject(TKivCustomGraph &Owner, int Kind) const override;
    TGraphHandle *CreateHandle(TKivGraphPart &Owner, int Kind) const override;
    TGraphTextObject *CreateTextObject(TKivCustomGraph &Owner) const override;
    QString GetInstructionText(int Code) const override;
    TColor GetObjectColor(IEditableGraphObject *Obj) const override;
    TColor32 GetToolColor(int Kind) const override;
    TGraphLabelBlob *CreateLabelBlob(TKivBlobGroup &Group, TGraphObjectLabel *Label) const;
};

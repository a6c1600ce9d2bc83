// The rich-text item that carries a problem object's control inside the text
// (item kind -301). It follows a text style: the control takes that style's
// font, and the style number travels with the item through copies, style
// renumbering and the rich-text XML ("textstyle"/"textstyleno" of "control").
#pragma once

#include "platform/RichControlItem.h"

#include <QString>
#include <QStringList>

class XmlNode;

class TZynRVControlItemInfo : public RichControlItem {
public:
    static constexpr int StyleNo = -301;

    TZynRVControlItemInfo() = default;
    // An item for a given control, text style and vertical alignment.
    TZynRVControlItemInfo(int TextStyleNo, RichVAlign VAlign, std::unique_ptr<RichControl> Control);

    int GetTextStyleNo() const { return FTextStyleNo; }
    // Stores a new text style number and applies its font; the same number
    // again changes nothing.
    void SetTextStyleNo(int Value);
    // Gives the control the font of text style TextStyleNo of the sheet of
    // the document that holds the item. Nothing happens without a control,
    // without a sheet or for a number the sheet does not hold.
    virtual void ApplyTextStyle();

    int styleNo() const override { return StyleNo; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
    void inserted() override { ApplyTextStyle(); }
    // How far the control reaches below the baseline: the plain control
    // item's descent plus what the control reports about itself.
    int descent() const override;
    // Printed as a picture of the control unless the control prints itself.
    bool printAsPicture() const override;
    void print(const RichControlPrint &print) override;
    // A link when its text style is a jump style.
    bool isJump() const override;

    // Registers the kind with the rich-text item registry (at start-up).
    static void Register();

private:
    int FTextStyleNo = 0;
};

// The object reference of a control's data text: the value of its "name"
// line with enclosing single quotes removed, or an empty text.
QString ControlNameFromData(const QString &Data);

// The objects the "control" elements under Node name, in document order:
// their text, else the name their data gives.
QStringList ControlNamesUnder(const XmlNode &Node);

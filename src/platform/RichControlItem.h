// A control embedded in the text. The document sees the control only through
// RichControl; the rich view puts a real child widget behind it.
#pragma once

#include "platform/RichRectItem.h"

#include <QRect>
#include <QString>
#include <memory>
#include <optional>

class Canvas;
class QWidget;
struct RichTextStyle;

// What a control that prints itself gets: the canvas of the page, the place
// of the item on it in screen pixels (the canvas's painter already scales
// them to the device), that scale (device pixels per screen pixel) and
// whether the page is a preview.
struct RichControlPrint {
    Canvas &Target;
    QRect Place;
    double Scale = 1.0;
    bool Preview = false;
};

// What the document needs of an embedded control.
class RichControl {
public:
    virtual ~RichControl() = default;
    // The control's class name, written where no save hook describes it.
    virtual QString className() const = 0;
    // Gives the control the font of a text style (face, size, bold, italic,
    // underline, strike-out, colour).
    virtual void applyFont(const RichTextStyle &style) = 0;

    // The widget the view shows for the control, or none (the item then
    // takes no room).
    virtual QWidget *widget() const { return nullptr; }
    // How far the control reaches below the baseline of the text it sits in,
    // when it knows; a control that does not know sits on the baseline.
    virtual std::optional<int> descent() const { return std::nullopt; }
    // Room the control keeps free at its left and right beside the text
    // around it (a boxed control whose frame would otherwise touch the
    // letters next to it), in pixels, beyond the item's spacing.
    virtual int sideGap() const { return 0; }
    // Whether the control draws its own printed form (printControl) rather
    // than being printed as a picture of its widget.
    virtual bool printsItself() const { return false; }
    virtual void printControl(const RichControlPrint &print) { (void)print; }
};

class RichControlItem : public RichRectItem {
public:
    RichControlItem() = default;
    // A copy holds no control: the owner makes one again for its name.
    RichControlItem(const RichControlItem &other) : RichRectItem(other), WidthPercent(other.WidthPercent) {}

    std::unique_ptr<RichControl> Control;
    // Above 0: the control spans that percentage of the text width (less
    // the item's spacing on both sides), and takes the height its widget
    // gives for that width (QWidget::heightForWidth) when it has one.
    int WidthPercent = 0;

    int styleNo() const override { return RichItemKind::Control; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    RichControlItem *asControl() override { return this; }

    // How far the item reaches below the baseline. A plain control item sits
    // on it; kinds that ask their control override this.
    virtual int descent() const { return 0; }
    // Whether printing draws a picture of the control's widget; otherwise the
    // item prints through print().
    virtual bool printAsPicture() const { return true; }
    virtual void print(const RichControlPrint &print) { (void)print; }
};

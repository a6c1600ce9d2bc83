// The control of a rich-text item backed by a real widget. The rich view
// makes the widget its child and places it where the item stands; the
// control owns the widget and deletes it with itself, unless the widget was
// destroyed before (the control then simply has no widget any more).
#pragma once

#include "platform/RichControlItem.h"

#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

// What a widget placed in rich text may tell about itself. Widgets that know
// where their text baseline lies, or that draw their own printed form,
// inherit this beside QWidget.
class RichEmbeddedWidget {
public:
    virtual ~RichEmbeddedWidget() = default;
    // Distance from the widget's text baseline to its bottom.
    virtual std::optional<int> baselineDescent() const { return std::nullopt; }
    // Room kept free at the widget's left and right beside the text around it.
    virtual int sideGap() const { return 0; }
    virtual bool printsItself() const { return false; }
    virtual void printControl(const RichControlPrint &print) { (void)print; }
    // The text a reader sees in the widget (a value drawn as an equation,
    // the choice shown in a box); nothing when the widget shows no text.
    virtual std::optional<QString> shownText() const { return std::nullopt; }
};

class RichWidgetControl : public RichControl {
public:
    explicit RichWidgetControl(QWidget *widget);
    ~RichWidgetControl() override;
    RichWidgetControl(const RichWidgetControl &) = delete;
    RichWidgetControl &operator=(const RichWidgetControl &) = delete;

    // The widget's class name.
    QString className() const override;
    // Sets the widget's font and its text colour.
    void applyFont(const RichTextStyle &style) override;
    QWidget *widget() const override;
    // What the widget answers as a RichEmbeddedWidget; nothing otherwise.
    std::optional<int> descent() const override;
    int sideGap() const override;
    bool printsItself() const override;
    void printControl(const RichControlPrint &print) override;

    // Hands the widget over: the control forgets it without deleting it.
    QWidget *release();

private:
    RichEmbeddedWidget *embedded() const;
    QPointer<QWidget> FWidget;
};

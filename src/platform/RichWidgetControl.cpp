/*
 * Adapts a plain widget to the control interface of rich text. The widget is held through a
 * QPointer, which turns null when someone else destroys it. Answers about baseline, gap and
 * printing come from the widget only if it is also a RichEmbeddedWidget.
 */
#include "platform/RichWidgetControl.h"

#include "platform/RichTextStyle.h"

#include <algorithm>

#include <QFont>
#include <QPalette>
#include <QWidget>

RichWidgetControl::RichWidgetControl(QWidget *widget) : FWidget(widget) {}

RichWidgetControl::~RichWidgetControl()
{
    delete FWidget.data();
}

QString RichWidgetControl::className() const
{
    return FWidget ? QString::fromLatin1(FWidget->metaObject()->className()) : QString();
}

void RichWidgetControl::applyFont(const RichTextStyle &style)
{
    if (!FWidget)
        return;
    const Font font = textStyleFont(style);
    FWidget->setFont(toQFont(font));
    const QColor color = toQColor(font.Color);
    // A colour that gives no valid QColor leaves the palette as it was. Three roles are set
    // because labels, edits and buttons take their text colour from different ones.
    if (color.isValid()) {
        QPalette palette = FWidget->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
        FWidget->setPalette(palette);
    }
}

QWidget *RichWidgetControl::widget() const
{
    return FWidget.data();
}

RichEmbeddedWidget *RichWidgetControl::embedded() const
{
    return dynamic_cast<RichEmbeddedWidget *>(FWidget.data());
}

int RichWidgetControl::sideGap() const
{
    const RichEmbeddedWidget *e = embedded();
    // A gap of -5 counts as 0, one of 250 as 100.
    return e ? std::clamp(e->sideGap(), 0, 100) : 0;
}

std::optional<int> RichWidgetControl::descent() const
{
    RichEmbeddedWidget *e = embedded();
    return e ? e->baselineDescent() : std::nullopt;
}

bool RichWidgetControl::printsItself() const
{
    RichEmbeddedWidget *e = embedded();
    return e && e->printsItself();
}

void RichWidgetControl::printControl(const RichControlPrint &print)
{
    if (RichEmbeddedWidget *e = embedded())
        e->printControl(print);
}

QWidget *RichWidgetControl::release()
{
    QWidget *w = FWidget.data();
    // Once cleared, the destructor deletes null, which does nothing.
    FWidget.clear();
    return w;
}

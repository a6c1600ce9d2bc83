#include "platform/RichWidgetControl.h"

#include "platform/RichTextStyle.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

RichWidgetControl::RichWidgetControl(QWidget *widget) : m_widget(widget) {}

RichWidgetControl::~RichWidgetControl()
{
    delete m_widget.data();
}

QString RichWidgetControl::className() const
{
    return m_widget ? QString::fromLatin1(m_widget->metaObject()->className()) : QString();
}

void RichWidgetControl::applyFont(const RichTextStyle &style)
{
    if (!m_widget)
        return;
    const Font font = textStyleFont(style);
    m_widget->setFont(toQFont(font));
    const QColor color = toQColor(font.Color);
    if (color.isValid()) {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
        m_widget->setPalette(palette);
    }
}

QWidget *RichWidgetControl::widget() const
{
    return m_widget.data();
}

RichEmbeddedWidget *RichWidgetControl::embedded() const
{
    return dynamic_cast<RichEmbeddedWidget *>(m_widget.data());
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
    QWidget *w = m_widget.data();
    m_widget.clear();
    return w;
}

#include "engine/ZynFrame.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynWindow.h"
#include "platform/XmlDocument.h"

TZynFrame::TZynFrame(TZynLayoutManager *Owner) : TZynElement(Owner)
{
    GetProblem();
}

TZynFrame::~TZynFrame() = default;

TZynWindow *TZynFrame::GetWindow()
{
    if (!FWindow)
        if (TZynProblem *problem = GetProblem())
            FWindow = dynamic_cast<TZynWindow *>(problem->FindElement(WindowName));
    return FWindow;
}

int TZynFrame::MinHeight(int LineHeight) const
{
    return (MinLines == 0 ? 6 : MinLines) * LineHeight - 2;
}

TZynFramePanel *TZynFrame::FramePanel() const
{
    return FFramePanel.data();
}

void TZynFrame::SetFramePanel(TZynFramePanel *Panel)
{
    FFramePanel = Panel;
}

void TZynFrame::LoadFromXML(const XmlNode &Element)
{
    X = AttrToInt(Element.attributeValue(u"x"), 0);
    Y = AttrToInt(Element.attributeValue(u"y"), 0);
    MinLines = AttrToInt(Element.attributeValue(u"minlines"), 0);
    Width = AttrToIntPercent(Element.attributeValue(u"width"), 0);
    Height = AttrToIntPercent(Element.attributeValue(u"height"), 0);
    WindowName = Element.attribute(QStringLiteral("window"));
    FWindow = nullptr;
    if (!GetWindow())
        AddError(QStringLiteral("Window <%1> referenced in layout section does not exist.").arg(WindowName));
}

void TZynFrame::SaveToXML(XmlNode &Element)
{
    if (TZynWindow *window = GetWindow())
        WindowName = window->Name();
    Element.setAttribute(QStringLiteral("window"), WindowName);
    if (MinLines != 0)
        Element.setAttribute(QStringLiteral("minlines"), QString::number(MinLines));
    if (Width != 0)
        Element.setAttribute(QStringLiteral("width"), QString::number(Width));
}

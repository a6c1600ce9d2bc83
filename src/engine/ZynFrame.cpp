/*
 * Ties a layout entry to a window by name and holds its position and size. The window is looked up
 * in the problem on demand and then cached, so a load drops the cached one before it checks the
 * new name. Saving takes the name from the window itself, which keeps it current after a rename.
 */
#include "engine/ZynFrame.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynWindow.h"
#include "platform/XmlDocument.h"

TZynFrame::TZynFrame(TZynLayoutManager *Owner) : TZynElement(Owner)
{
    // Caches the problem at once; the base destructor unregisters the frame only through that
    // cached pointer.
    GetProblem();
}

TZynFrame::~TZynFrame() = default;

TZynWindow *TZynFrame::GetWindow()
{
    // A failed lookup is not cached, so a window made later is still found; an element of that
    // name that is no window counts as none.
    if (!FWindow)
        if (TZynProblem *problem = GetProblem())
            FWindow = dynamic_cast<TZynWindow *>(problem->FindElement(WindowName));
    return FWindow;
}

int TZynFrame::MinHeight(int LineHeight) const
{
    // With a line height of 20, MinLines 0 gives 6 * 20 - 2 = 118 and MinLines 3 gives 58.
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
    X = AttrToInt(NumberAttr(Element, "x", TNumberReading::Integer), 0);
    Y = AttrToInt(NumberAttr(Element, "y", TNumberReading::Integer), 0);
    MinLines = AttrToInt(NumberAttr(Element, "minlines", TNumberReading::Integer), 0);
    WindowName = Element.attribute(QStringLiteral("window"));
    // A size may end in "%"; one that does not read is not given.
    const auto size = [&](const char *Name) {
        const QString text = NumberAttr(Element, Name, TNumberReading::Integer, true);
        const int size = AttrToIntPercent(text, 0);
        // Reading again with another default tells a real 0 from unreadable text: "0" gives 0 both
        // times, while "abc" gives 0 and then 1, which warns.
        if (size == 0 && !text.trimmed().isEmpty() && AttrToIntPercent(text, 1) == 1) {
            QStringView number = QStringView(text).trimmed();
            if (number.endsWith(QLatin1Char('%')))
                number.chop(1);
            AddWarning(QStringLiteral("Frame of window %1 %2: ").arg(WindowName, QLatin1String(Name))
                       + NumberNotRead(text, number));
        }
        return size;
    };
    Width = size("width");
    Height = size("height");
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

/*
 * Moves the solution text between memory and its XML element.
 */
#include "answer/TZynSolution.h"

#include "platform/XmlDocument.h"

void TZynSolution::LoadFromXML(const XmlNode &Element, const std::function<void(const XmlNode &)> &ReportUnknownNode)
{
    // Cleared first, so an element without an "expr" child does not leave the previous text
    // behind.
    FText.clear();
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (n.isElement()) {
            if (n.nameIs("expr"))
                FText = n.text();
        } else if (ReportUnknownNode) {
            ReportUnknownNode(n);
        }
    }
}

void TZynSolution::SaveToXML(XmlNode &Element) const
{
    XmlNode expr = Element.appendElement(QStringLiteral("expr"));
    // An empty text still leaves an empty "expr" child, which loads back as empty.
    if (!FText.isEmpty())
        expr.appendText(FText);
}

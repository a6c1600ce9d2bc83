#include "answer/ZynSolution.h"

#include "answer/ZynExprParserX.h"

#include "platform/XmlDocument.h"

void TZynSolution::LoadFromXML(const XmlNode &Element, const std::function<void(const XmlNode &)> &ReportUnknownNode)
{
    QString text;
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (n.isElement()) {
            if (n.nameIs("expr"))
                text = n.text();
        } else if (ReportUnknownNode) {
            ReportUnknownNode(n);
        }
    }
    SetText(text);
}

void TZynSolution::SaveToXML(XmlNode &Element) const
{
    XmlNode expr = Element.appendElement(QStringLiteral("expr"));
    if (!Text().isEmpty())
        expr.appendText(Text());
}

QString TZynSolution::LimitError() const
{
    QString prepared = Text();
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    try {
        parser.Execute();
    } catch (const TZynSyntaxError &e) {
        if (e.Code() == TZynExprParser::errTooDeep)
            return e.message();
    } catch (const std::exception &) {
        // Anything else is for the check to report.
    }
    return {};
}

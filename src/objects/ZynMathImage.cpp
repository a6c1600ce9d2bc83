#include "objects/ZynMathImage.h"

#include "answer/MathServerClient.h"
#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynMathText.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "objects/MathImageControl.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

namespace {

void setFlag(XmlNode &Element, const char *Name, bool Value)
{
    if (Value)
        Element.setAttribute(QLatin1String(Name), QStringLiteral("1"));
}

void setNumber(XmlNode &Element, const char *Name, int Value)
{
    if (Value != 0)
        Element.setAttribute(QLatin1String(Name), QString::number(Value));
}

} // namespace

TZynMathImage::TZynMathImage(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("mathimage");
}

void TZynMathImage::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    const auto attr = [&](const char *name) { return Element.attribute(QLatin1String(name)); };
    Plot = AttrToBool(attr("plot"), false);
    Eval = AttrToBool(attr("eval"), false);
    Expr = attr("expr");
    Offset = AttrToInt(attr("offset"), 0);
    PlotWidth = AttrToInt(attr("plotwidth"), 0);
    PlotHeight = AttrToInt(attr("plotheight"), 0);
    ForceImage = AttrToBool(attr("forceimage"), false);
}

void TZynMathImage::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    setFlag(Element, "eval", Eval);
    setFlag(Element, "plot", Plot);
    setNumber(Element, "offset", Offset);
    setNumber(Element, "plotwidth", PlotWidth);
    setNumber(Element, "plotheight", PlotHeight);
    setFlag(Element, "forceimage", ForceImage);
    Element.setAttribute(QStringLiteral("expr"), Expr);
}

Variant TZynMathImage::GetProperty(const QString &Name)
{
    if (Name.isEmpty())
        return Variant(Expr);
    return TZynNamedObject::GetProperty(Name);
}

QWidget *TZynMathImage::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    auto *control = new TMathImageControl;
    ApplyProblemSettings(control->EqDocument(), Problem());
    control->SetEqFont(ViewTextFont(View));
    control->DescentOffset = Offset;
    control->SetTransparent(true);
    control->setEnabled(false);
    return control;
}

void TZynMathImage::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    if (auto *control = dynamic_cast<TMathImageControl *>(Control))
        ShowOn(*control);
}

void TZynMathImage::ShowOn(TMathImageControl &Control)
{
    TZynProblem *problem = Problem();
    std::unique_ptr<MathServerClient> client = problem ? problem->CreateMathClient() : nullptr;
    QString text = Expr;
    try {
        if (problem)
            text = problem->ExpandVariables(Expr, ProblemContext::evParenthesise | ProblemContext::evRawMath);
    } catch (const TarnwellError &) {
        // The server is asked for the expression as written.
    }
    Control.SetImage(nullptr);
    Control.SetErrorText(QStringLiteral("!!ERROR"));
    if (client) {
        client->SetEvaluate(Eval);
        client->SetPlot(Plot);
        client->SetPlotWidth(PlotWidth);
        client->SetPlotHeight(PlotHeight);
    }
    if (client && !Plot && !ForceImage) {
        try {
            const QString request = Eval ? text : QStringLiteral("HoldForm[") + text + QLatin1Char(']');
            QString answer = client->GetText(request);
            if (client->ErrorFlag())
                throw TarnwellError(answer);
            if (!Eval)
                answer = StripHoldForm(answer);
            Control.EqDocument().SetInterpretFunctions(true);
            Control.SetText(problem->ExpressionToMarkup(answer));
            Control.setToolTip(QString());
            Control.FitContent();
            return;
        } catch (const std::exception &) {
            // The picture of the same expression stands in for the text.
        }
    }
    if (const QImage *picture = client ? client->GetImage(text) : nullptr) {
        Control.SetImage(picture);
        Control.DescentOffset = Offset;
        return;
    }
    Control.EqDocument().SetInterpretFunctions(false);
    const QString error = QStringLiteral("!!Error getting image from MathServer");
    // Shown as an equation when it reads as one, else as the label's error.
    Control.SetErrorText(error);
    try {
        Control.SetText(error);
    } catch (const std::exception &) {
        // The label's error state shows its own error text.
    }
    Control.FitContent();
    if (problem) {
        problem->DebugLog(QStringLiteral("MathImage %1 received an error sending the following syntax:").arg(Name()));
        problem->DebugLog(text);
    }
}

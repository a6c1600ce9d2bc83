/*
 * Wraps one row in the script font and takes its height unchanged from that row, adding only side
 * gaps. Without a parent row, Down from the script leads nowhere.
 */
#include "equation/KivEqSuperScript.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"

TKivEqSuperScript::TKivEqSuperScript()
{
    FTraits |= entSuperScript;
    AddArg(std::make_unique<TKivEqRow>());
}

TKivEqSuperScript::TKivEqSuperScript(std::unique_ptr<TKivEqRow> arg)
{
    FTraits |= entSuperScript;
    AddArg(arg ? std::move(arg) : std::make_unique<TKivEqRow>());
}

TKivEqMetrics TKivEqSuperScript::CalcMetrics()
{
    // The font is switched before anything is measured, since both the em and the argument's size
    // depend on it.
    MakeScriptFont();
    const TextMetrics f = GetFontMetrics();
    const int h = f.Ascent + f.Descent;
    TKivEqMetrics m;
    m.Em = h;
    // A script without an argument has no size, but its em is still set.
    if (GetCount() == 0)
        return m;
    TKivEqNode *arg = GetChild(0);
    m.Ascent = arg->GetAscent();
    m.Descent = arg->GetDescent();
    // The gap is 8 percent on each side; Layout puts the row after the left one.
    m.Width = EqCheckedAdd(ScalePercent(16, h), arg->GetWidth());
    return m;
}

void TKivEqSuperScript::Layout()
{
    if (GetCount() > 0)
        GetChild(0)->SetPosition(PercentOfEm(8), 0);
}

std::unique_ptr<TKivEqNode> TKivEqSuperScript::Clone() const
{
    auto copy = std::make_unique<TKivEqSuperScript>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSuperScript::WriteMathML(QStringList &lines, int indent) const
{
    lines.append(QStringLiteral("<%1><none/>").arg(QLatin1String(MathMLTag())));
    WriteArgsMathML(lines, indent);
    lines.append(QString(indent, QLatin1Char(' ')) + QStringLiteral("</%1>").arg(QLatin1String(MathMLTag())));
}

TKivEqRow *TKivEqSuperScript::ArgBelow(int index)
{
    return dynamic_cast<TKivEqRow *>(FParent);
}

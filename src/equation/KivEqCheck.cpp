#include "equation/KivEqCheck.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

TKivEqCheck::TKivEqCheck()
{
    AddArg(std::make_unique<TKivEqRow>());
}

TKivEqMetrics TKivEqCheck::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqCheck::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqCheck::Clone() const
{
    auto copy = std::make_unique<TKivEqCheck>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCheck::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("mCheck"), TKivEqOpenLine::Indented);
}

QString TKivEqCheck::GetText() const
{
    const int n = PairCount();
    auto cells = [&](int first) {
        QString text;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += QLatin1Char(';');
            text += GetChild(first + i)->GetText();
        }
        return text;
    };
    const QString header = GetCount() > 0 ? GetChild(0)->GetText() : QString();
    return QStringLiteral("@CHECK{") + header + QStringLiteral(";{") + cells(1) + QStringLiteral("};{")
        + cells(1 + n) + QStringLiteral("}}");
}

#include "equation/KivEqBAR.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
constexpr const char *kNames[] = {
    "overbar", "undrbar", "ovdbbar", "undbbar", "arrowl", "arrowr", "arrowdb", "rayl", "rayr", "raydb",
    "overbrc", "undrbrc", "arc", "slash", "hat", "tilde", "accent", "umlaut", "rep", "sidot",
};
}

TKivEqBAR::TKivEqBAR(int kind) : TKivEqBAR(kind, nullptr) {}

TKivEqBAR::TKivEqBAR(int kind, std::unique_ptr<TKivEqRow> box)
{
    EqCheckKind(kind, ebOverBar, ebSiDot, ClassName());
    FKind = std::uint8_t(kind);
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqBAR::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, ebOverBar);
}

QString TKivEqBAR::GetName() const
{
    return QString::fromLatin1(kNames[FKind - ebOverBar]).toUpper();
}

TKivEqMetrics TKivEqBAR::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqBAR::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqBAR::Clone() const
{
    auto copy = std::make_unique<TKivEqBAR>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqBAR::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + QLatin1String(kNames[FKind - ebOverBar]), TKivEqOpenLine::Indented);
}

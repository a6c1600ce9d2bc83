#include "equation/KivEqCBrace.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
constexpr const char *kNames[] = {
    "CBRACE", "CBRACEL", "CBRACER", "PAREN", "PARENL", "PARENR", "BRACE", "BRACEL", "BRACER",
    "VECTOR", "VECTORL", "VECTORR", "GRINT", "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB",
};
}

TKivEqCBrace::TKivEqCBrace(int kind) : TKivEqCBrace(kind, nullptr) {}

TKivEqCBrace::TKivEqCBrace(int kind, std::unique_ptr<TKivEqRow> box)
{
    EqCheckKind(kind, ecbCBrace, ecbHBraceB, ClassName());
    FKind = int(kind);
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqCBrace::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, ecbCBrace);
}

QString TKivEqCBrace::GetName() const
{
    return QLatin1String(kNames[FKind - ecbCBrace]);
}

TKivEqMetrics TKivEqCBrace::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqCBrace::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqCBrace::Clone() const
{
    auto copy = std::make_unique<TKivEqCBrace>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCBrace::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}

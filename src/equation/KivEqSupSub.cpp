#include "equation/KivEqSupSub.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"

namespace {
std::unique_ptr<TKivEqRow> rowOrEmpty(std::unique_ptr<TKivEqRow> row)
{
    return row ? std::move(row) : std::make_unique<TKivEqRow>();
}
} // namespace

TKivEqSupSub::TKivEqSupSub() : TKivEqSupSub(nullptr, nullptr, nullptr) {}

TKivEqSupSub::TKivEqSupSub(std::unique_ptr<TKivEqRow> base, std::unique_ptr<TKivEqRow> super,
                           std::unique_ptr<TKivEqRow> sub)
{
    AddArg(rowOrEmpty(std::move(base)));
    AddArg(rowOrEmpty(std::move(super)));
    AddArg(rowOrEmpty(std::move(sub)));
}

TKivEqMetrics TKivEqSupSub::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqSupSub::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqSupSub::Clone() const
{
    auto copy = std::make_unique<TKivEqSupSub>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqSupSub::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("supsub"), TKivEqOpenLine::Flush);
}

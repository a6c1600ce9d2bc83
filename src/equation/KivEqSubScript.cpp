/*
 * Copies a subscript and reverses the caret path of its base class: the holding row is reached by
 * going up.
 */
#include "equation/KivEqSubScript.h"
#include "equation/KivEqRow.h"

std::unique_ptr<TKivEqNode> TKivEqSubScript::Clone() const
{
    auto copy = std::make_unique<TKivEqSubScript>();
    CloneArgsInto(*copy);
    return copy;
}

TKivEqRow *TKivEqSubScript::ArgAbove(int index)
{
    return dynamic_cast<TKivEqRow *>(FParent);
}

TKivEqRow *TKivEqSubScript::ArgBelow(int index)
{
    return nullptr;
}

// The handlers through which the owner of an expression gives meaning to its
// free symbols and object references. The expression holder hands them to
// the parser, which stores them in the nodes it builds; a handler left empty
// is not called.
#pragma once

#include "answer/Variant.h"

#include <QString>
#include <functional>

class TZynExprObject;
class TZynExprSymbolicVar;

// Called for every symbolic variable the parser builds; may raise to reject
// the name (an owner that plots a function of x rejects every other name).
using TZynSymbolicVariableEvent = std::function<void(TZynExprSymbolicVar &Node, const QString &Name)>;
// The value of a symbolic variable when the tree is evaluated.
using TZynSymbolicValueEvent = std::function<Variant(const TZynExprSymbolicVar &Node, const QString &Name)>;
// The value of @Name.Prop(Args); Args is an array of the arguments' values,
// or Empty when there are none.
using TZynObjectValueEvent = std::function<Variant(const TZynExprObject &Node, const QString &Name,
                                                   const QString &Prop, const Variant &Args)>;
// Called once an object reference is parsed, so that a wrong reference is
// reported at parse time (by raising).
using TZynObjectCheckEvent = std::function<void(const TZynExprObject &Node, const QString &Name,
                                                const QString &Prop, int ArgCount)>;

struct TZynExprHandlers {
    TZynSymbolicVariableEvent OnSymbolicVariable;
    TZynSymbolicValueEvent OnSymbolicValue;
    TZynObjectValueEvent OnObjectValue;
    TZynObjectCheckEvent OnObjectCheck;
};

// A named model of the model library: a computation that an expression calls
// as "$Name(arguments)" and that takes numbers or arrays and gives a number,
// an array or a text. Native models compute in code, formula models evaluate
// an answer-language formula over their parameters.
//
// A call hands the model all its arguments as one Variant: an array of the
// argument values (indices from 0), or Empty for a call without arguments.
// Models keep no state from one call to the next.
#pragma once

#include "answer/Variant.h"

#include <QString>

class TZynModelDef {
public:
    // ArgCount n >= 0: exactly n arguments; n < 0: at least -n.
    TZynModelDef(QString Name, int ArgCount);
    TZynModelDef(const TZynModelDef &) = delete;
    TZynModelDef &operator=(const TZynModelDef &) = delete;
    virtual ~TZynModelDef();

    // The name, without "$".
    const QString &Name() const { return FName; }
    int ArgCount() const { return FArgCount; }

    // The model's value for the arguments Args. Failures raise with the
    // model's own messages.
    virtual Variant Evaluate(const Variant &Args) = 0;
    // "$" + Name; models add their parameter text.
    virtual QString GetSignature() const;

    // The argument values of a call: the elements of the array, none for
    // Empty. Any other value is not an argument list and raises.
    static const VariantArray &ArgumentList(const Variant &Args);

protected:
    // Argument Index of the list; a missing one raises
    // "Model %s is missing argument %d" (counting from 1).
    const Variant &Argument(const VariantArray &Args, int Index) const;
    // Argument Index as a Double, or as an Integer (32 bits, rounded ties to
    // even); a missing argument or a value that does not convert raises
    // Message instead of the conversion error.
    double ReadDouble(const VariantArray &Args, int Index, const QString &Message) const;
    int ReadInteger(const VariantArray &Args, int Index, const QString &Message) const;

    QString FName;
    int FArgCount;
};

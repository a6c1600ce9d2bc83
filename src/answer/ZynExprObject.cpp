/*
 * Splits an object reference into name and property and hands its checking and its value to two
 * handlers. The owner sets the handlers and adds the arguments before it calls Complete, since the
 * check handler is given the argument count.
 */
#include "answer/ZynExprObject.h"

#include "answer/ExprArguments.h"

namespace {

// The longest property name kept after the ".".
constexpr qsizetype kMaxPropLength = 9999;

} // namespace

TZynExprObject::TZynExprObject(const QString &TokenText)
    : TZynExpr(TZynExprClass::Object)
{
    const qsizetype dot = TokenText.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        FName = TokenText;
    } else {
        FName = TokenText.left(dot);
        FProp = TokenText.mid(dot + 1, kMaxPropLength);
    }
    // The order of the two tests matters: "@@rate" first becomes "@rate" and then "$rate".
    if (FName.startsWith(QLatin1Char('@')))
        FName.remove(0, 1);
    if (FName.startsWith(QLatin1Char('@')))
        FName[0] = QLatin1Char('$');
}

void TZynExprObject::AddArgument(TZynExprPtr Arg)
{
    FArgs.push_back(std::move(Arg));
}

void TZynExprObject::Complete()
{
    if (FCheckHandler)
        FCheckHandler(*this, FName, FProp, int(FArgs.size()));
}

Variant TZynExprObject::Evaluate() const
{
    // Arguments are evaluated only on this path; without a handler they are ignored.
    if (FValueHandler)
        return FValueHandler(*this, FName, FProp, EvaluateArguments(FArgs));
    if (!FProp.isEmpty())
        throw TarnwellError(QStringLiteral("No event setup for object <%1.%2>").arg(FName, FProp));
    return QLatin1Char('@') + FName;
}

QString TZynExprObject::Written(bool Tree, bool KeepRefs) const
{
    QString s = QLatin1Char('@') + FName;
    if (!FProp.isEmpty())
        s += QLatin1Char('.') + FProp;
    return s + WriteArguments(FArgs, Tree, KeepRefs);
}

QString TZynExprObject::GetTreeText() const
{
    return Written(true, false);
}

bool TZynExprObject::Equals(const TZynExpr *) const
{
    return false;
}

std::unique_ptr<TZynExpr> TZynExprObject::Clone() const
{
    // The constructor splits this text again: an empty property leaves a final ".", which reads
    // back as an empty property.
    return std::make_unique<TZynExprObject>(FName + QLatin1Char('.') + FProp);
}

QString TZynExprObject::GetMarkup(bool KeepRefs) const
{
    return Written(false, KeepRefs);
}

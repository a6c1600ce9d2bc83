/*
 * Evaluates or writes the argument list of a call node, in list order.
 */
#include "answer/ExprArguments.h"

Variant EvaluateArguments(const std::vector<TZynExprPtr> &Args)
{
    // No arguments yields an Empty value, not an array of length 0, so the callee can tell the two
    // apart.
    if (Args.empty())
        return Variant();
    VariantArray values;
    values.reserve(Args.size());
    for (const TZynExprPtr &a : Args)
        values.push_back(a->Evaluate());
    return Variant::FromArray(std::move(values));
}

QString WriteArguments(const std::vector<TZynExprPtr> &Args, bool Tree, bool KeepRefs)
{
    if (Args.empty())
        return QString();
    QString s = QStringLiteral("(");
    for (size_t i = 0; i < Args.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        // KeepRefs matters only for markup; tree texts ignore it.
        s += Tree ? Args[i]->GetTreeText() : Args[i]->GetMarkup(KeepRefs);
    }
    return s + QLatin1Char(')');
}

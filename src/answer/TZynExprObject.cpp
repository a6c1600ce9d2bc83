/*
 * Represents a reference to an object or its property. The token is split once at construction,
 * arguments follow, Complete lets the check handler reject the result, and Evaluate leaves the
 * value to the value handler.
 */
#include "answer/TZynExprObject.h"

#include "answer/ExprArguments.h"

namespace {

// The longest property name kept after the ".".
constexpr qsizetype kMaxPropLength = 9999;

} // namespace

TZynExprObject::TZynExprObject(const QString &TokenText)
{
    // Only the first dot splits: "@graph1.a.b" gives the name "graph1" and the property "a.b".
    const qsizetype dot = TokenText.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        m_name = TokenText;
    } else {
        m_name = TokenText.left(dot);
        m_prop = TokenText.mid(dot + 1, kMaxPropLength);
    }
    if (m_name.startsWith(QLatin1Char('@')))
        m_name.remove(0, 1);
    // Must follow the removal above, so that it sees the second "@" of "@@rate" and not the first.
    if (m_name.startsWith(QLatin1Char('@')))
        m_name[0] = QLatin1Char('$');
}

void TZynExprObject::AddArgument(TZynExprPtr Arg)
{
    m_args.push_back(std::move(Arg));
}

void TZynExprObject::Complete()
{
    if (m_checkHandler)
        m_checkHandler(*this, m_name, m_prop, int(m_args.size()));
}

Variant TZynExprObject::Evaluate() const
{
    // The arguments are evaluated only when there is a handler to receive them.
    if (m_valueHandler)
        return m_valueHandler(*this, m_name, m_prop, EvaluateArguments(m_args));
    if (!m_prop.isEmpty())
        throw TarnwellError(QStringLiteral("No event setup for object <%1.%2>").arg(m_name, m_prop));
    return QLatin1Char('@') + m_name;
}

QString TZynExprObject::Written(bool Tree, bool KeepRefs) const
{
    // The "@" taken off at construction is put back; "$rate" is written "@$rate", which reads back
    // as the same name.
    QString s = QLatin1Char('@') + m_name;
    if (!m_prop.isEmpty())
        s += QLatin1Char('.') + m_prop;
    return s + WriteArguments(m_args, Tree, KeepRefs);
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
    // Without a property the text ends in a dot, which the constructor splits into the name and an
    // empty property again.
    return std::make_unique<TZynExprObject>(m_name + QLatin1Char('.') + m_prop);
}

QString TZynExprObject::GetMarkup(bool KeepRefs) const
{
    return Written(false, KeepRefs);
}

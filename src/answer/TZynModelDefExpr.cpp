/*
 * Defines a model by a formula over named parameters. The first evaluation compiles the formula,
 * checking each symbol against the parameter list; later ones reuse the tree. During a call the
 * arguments sit on top of a stack, and the symbols of the tree fetch their values from there by
 * position. A failed compilation raises once and is remembered, after which Evaluate returns 0.
 */
#include "answer/TZynModelDefExpr.h"

#include "answer/TZynExprParserX.h"
#include "answer/TZynExprSymbolicVar.h"

namespace {

QStringList splitParams(const QString &Params)
{
    QStringList names;
    // Blank entries are dropped: "a, ,b" gives a and b, hence two arguments.
    for (const QString &part : Params.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

TZynModelDefExpr::TZynModelDefExpr(QString Name, const QString &Params, QString Formula)
    : TZynModelDef(std::move(Name), int(splitParams(Params).size()))
    , m_formula(std::move(Formula))
    , m_params(splitParams(Params))
{
}

TZynModelDefExpr::~TZynModelDefExpr() = default;

QString TZynModelDefExpr::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1Char('(') + m_params.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TZynModelDefExpr::CheckParam(const QString &Name) const
{
    if (!m_params.contains(Name, Qt::CaseInsensitive))
        throw TarnwellError(QStringLiteral("Parameter %1 does not exist in model %2").arg(Name, m_name));
}

Variant TZynModelDefExpr::ParamValue(const QString &Name) const
{
    // Outside a call there are no arguments, so a parameter reads as 0.
    if (m_argStack.empty())
        return 0;
    qsizetype i = 0;
    while (i < m_params.size() && m_params[i].compare(Name, Qt::CaseInsensitive) != 0)
        ++i;
    const Variant &args = m_argStack.back()->Args();
    // With parameters a,b and arguments [3, 4], B is found at index 1 and gives 4. With [3] alone
    // the highest index is 0, below 1, so the result is 0.
    if (i == m_params.size() || !args.isArray() || args.ArrayHigh() < i)
        return 0;
    return args.AsArray()[size_t(i)];
}

void TZynModelDefExpr::Compile()
{
    if (m_tree || !m_errorText.isEmpty())
        return;
    QString prepared = m_formula;
    TZynExprParser::MarkClosingBars(prepared);

    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = nullptr;
    parser.ModelMode = true;
    // Runs while parsing, so an unknown parameter fails compilation and not a later call.
    parser.Handlers.OnSymbolicVariable = [this](TZynExprSymbolicVar &, const QString &Name) { CheckParam(Name); };
    // Called during evaluation and captures this, so the definition must stay at its address as
    // long as the tree is used.
    parser.Handlers.OnSymbolicValue = [this](const TZynExprSymbolicVar &, const QString &Name) {
        return ParamValue(Name);
    };
    try {
        parser.Execute();
    } catch (const TZynSyntaxError &e) {
        m_errorColumn = e.Col();
        m_errorText = QStringLiteral("Model %1(%2): %3\r\n%4 near column %5")
                          .arg(m_name, m_params.join(QLatin1Char(',')), m_formula, e.message())
                          .arg(e.Col() - 1);
        throw TarnwellError(m_errorText);
    } catch (const TarnwellError &e) {
        // Covers errors raised by CheckParam, which carry no column of their own; the parser's
        // current position supplies it.
        if (m_errorText.isEmpty())
            m_errorText = e.message() + QStringLiteral(" near column %1").arg(parser.CurrentColumn() - 1);
        throw;
    }
    m_tree = parser.TakeResult();
}

Variant TZynModelDefExpr::Evaluate(const Variant &Args)
{
    Compile();
    if (!m_tree)
        return 0;
    // A stack lets a nested call of the same model see its own arguments and the outer call get
    // its own back.
    m_argStack.push_back(std::make_unique<TVarArgHolder>(Args));
    struct Pop {
        std::vector<std::unique_ptr<TVarArgHolder>> &stack;
        // The destructor also runs when evaluation throws, so no stale arguments are left on top.
        ~Pop() { stack.pop_back(); }
    } pop{m_argStack};
    return m_tree->Evaluate();
}

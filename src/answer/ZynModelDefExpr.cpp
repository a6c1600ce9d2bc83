/*
 * Turns a formula text into an expression tree and evaluates it with the arguments of the current
 * call. Compile connects the parser to CheckParam, which refuses unknown names, and to ParamValue,
 * which supplies values. Evaluate compiles when needed, pushes the arguments and runs the tree,
 * whose parameters read the top of the stack.
 */
#include "answer/ZynModelDefExpr.h"

#include "answer/ZynExprParserX.h"
#include "answer/ZynExprSymbolicVar.h"

QStringList TZynModelDefExpr::SplitParams(const QString &Params)
{
    QStringList names;
    for (const QString &part : Params.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only parts without characters; a blank part is caught after
        // trimming, so "a, ,b" gives a and b.
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

TZynModelDefExpr::TZynModelDefExpr(QString Name, const QString &Params, QString Formula)
    : TZynModelDefExpr(std::move(Name), SplitParams(Params), std::move(Formula))
{
}

// The base class is initialized before the members, so the size is read before Params is moved
// into FParams.
TZynModelDefExpr::TZynModelDefExpr(QString Name, QStringList Params, QString Formula)
    : TZynModelDef(std::move(Name), int(Params.size()))
    , FFormula(std::move(Formula))
    , FParams(std::move(Params))
{
}

TZynModelDefExpr::~TZynModelDefExpr() = default;

QString TZynModelDefExpr::GetSignature() const
{
    return TZynModelDef::GetSignature() + QLatin1Char('(') + FParams.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TZynModelDefExpr::CheckParam(const QString &Name) const
{
    if (!FParams.contains(Name, Qt::CaseInsensitive))
        throw TarnwellError(QStringLiteral("Parameter %1 does not exist in model %2").arg(Name, FName));
}

// The position in FParams is the position in the arguments: for the parameters a,b,c and a call
// with two values, c reads 0. Letter case is ignored as in CheckParam, so every name accepted
// there is found here.
Variant TZynModelDefExpr::ParamValue(const QString &Name) const
{
    if (FArgStack.empty())
        return 0;
    qsizetype i = 0;
    while (i < FParams.size() && FParams[i].compare(Name, Qt::CaseInsensitive) != 0)
        ++i;
    const Variant &args = FArgStack.back()->Args();
    if (i == FParams.size() || !args.isArray() || args.ArrayHigh() < i)
        return 0;
    return args.AsArray()[size_t(i)];
}

void TZynModelDefExpr::Compile()
{
    // The error text doubles as the mark of a failed compile, so a bad formula is parsed and
    // raises once only.
    if (FTree || !FErrorText.isEmpty())
        return;
    QString prepared = FFormula;
    TZynExprParser::MarkClosingBars(prepared);

    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = nullptr;
    parser.ModelMode = true;
    parser.Handlers.OnSymbolicVariable = [this](TZynExprSymbolicVar &, const QString &Name) { CheckParam(Name); };
    parser.Handlers.OnSymbolicValue = [this](const TZynExprSymbolicVar &, const QString &Name) {
        return ParamValue(Name);
    };
    try {
        parser.Execute();
    } catch (const TZynSyntaxError &e) {
        FErrorColumn = e.Col();
        FErrorText = QStringLiteral("Model %1(%2): %3\r\n%4 near column %5")
                          .arg(FName, FParams.join(QLatin1Char(',')), FFormula, e.message())
                          .arg(e.Col() - 1);
        throw TarnwellError(FErrorText);
    } catch (const TarnwellError &e) {
        // The stored text gains the column, while the rethrown exception keeps its own type and
        // message.
        if (FErrorText.isEmpty())
            FErrorText = e.message() + QStringLiteral(" near column %1").arg(parser.CurrentColumn() - 1);
        throw;
    }
    FTree = parser.TakeResult();
}

Variant TZynModelDefExpr::Evaluate(const Variant &Args)
{
    Compile();
    if (!FTree)
        return 0;
    FArgStack.push_back(std::make_unique<TVarArgHolder>(Args));
    // The destructor takes the arguments off the stack even when the evaluation raises; otherwise
    // an outer call would go on reading the arguments of the failed inner one.
    struct Pop {
        std::vector<std::unique_ptr<TVarArgHolder>> &stack;
        ~Pop() { stack.pop_back(); }
    } pop{FArgStack};
    return FTree->Evaluate();
}

// Answer-language text through the parser and, when it parses, through
// evaluation and writing against a small problem: answers, solutions,
// conditions and student responses are all such texts. No input may crash,
// hang or take unbounded memory; errors must be exceptions of the system.
#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"
#include "answer/ZynExprObject.h"
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprSymbolicVar.h"
#include "answer/ZynExpression.h"
#include "utils/KivStrUtils.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Two variables, one answer field, two models and a math server that echoes.
class FuzzProblem : public ProblemContext {
public:
    QString FormatNumber(const QString &Mask, double X) const override
    {
        return FormatNumberMask(Mask, currDollar, X);
    }
    QString GetListSeparator() const override { return QStringLiteral(","); }
    bool GetSICommaDecimal() const override { return false; }
    QString ExpandVariables(const QString &Text, unsigned Flags) override
    {
        QString s = Text;
        const QString a = (Flags & evParenthesise) ? QStringLiteral("(2)") : QStringLiteral("2");
        s.replace(QLatin1String("~a"), a, Qt::CaseInsensitive);
        return s;
    }
    Variant GetVariableValue(const QString &Name, bool) override { return lookup(Name); }
    Variant GetVariableVariant(const QString &Name) override { return lookup(Name).ToString(); }
    QString VariableToMarkup(const QString &Name) override { return lookup(Name).ToString(); }
    uint8_t AnswerFieldKind(const QString &ObjectName) override
    {
        return ObjectName.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    int GetModelArity(const QString &Name) override
    {
        if (Name.compare(QLatin1String("$Sum"), Qt::CaseInsensitive) == 0)
            return -1;
        if (Name.compare(QLatin1String("$Two"), Qt::CaseInsensitive) == 0)
            return 2;
        return 0;
    }
    Variant CallModel(const QString &Name, const Variant &Args) override
    {
        if (GetModelArity(Name) == 0)
            throw TarnwellError(QStringLiteral("Model %1 does not exist.").arg(Name));
        Variant total(0);
        for (const Variant &a : Args.AsArray())
            total = VarBinaryOp(total, a, VariantOp::Add);
        return total;
    }
    std::unique_ptr<MathServerClient> CreateMathClient() override { return std::make_unique<Echo>(); }
    void DebugLog(const QString &, bool) override {}

private:
    class Echo : public MathServerClient {
    public:
        void SetEvaluate(bool) override {}
        QString GetText(const QString &Expression) override { return Expression.left(100); }
        bool ErrorFlag() const override { return false; }
    };
    static Variant lookup(const QString &Name)
    {
        if (Name.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
            return Variant(2);
        if (Name.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0)
            return Variant(QStringLiteral("text"));
        if (Name.compare(QLatin1String("list"), Qt::CaseInsensitive) == 0)
            return Variant::FromArray({Variant(1), Variant(2.5), Variant(QStringLiteral("x"))});
        throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(Name));
    }
};

void exercise(const TZynExpr &Tree, FuzzProblem &Problem)
{
    const auto guarded = [](auto &&F) {
        try {
            F();
        } catch (const TarnwellError &) {
        }
    };
    guarded([&] { (void)Tree.Evaluate(); });
    guarded([&] { (void)Tree.GetValueText(); });
    guarded([&] { (void)Tree.GetMarkup(true); });
    guarded([&] { (void)Tree.GetMarkup(false); });
    guarded([&] { (void)Tree.GetTreeText(); });
    guarded([&] {
        TZynExprPtr copy = Tree.Clone();
        (void)copy->Equals(&Tree);
        (void)copy->GetMarkup(true);
    });
    guarded([&] { (void)Tree.FoldNumbers(&Problem, QStringLiteral("#.##"))->GetMarkup(true); });
    guarded([&] {
        (void)Tree.IsNumber();
        (void)Tree.IsInteger();
        (void)Tree.IsReducedFraction();
        (void)Tree.HasDigitGrouping();
        (void)Tree.FindDivision();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t mode = data[0];
    QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    FuzzProblem problem;

    // The parser as the holder, the evaluator and the model formulas use it.
    QString prepared = text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = (mode & 1) ? nullptr : &problem;
    parser.ModelMode = mode & 2;
    parser.EquivalenceMode = mode & 4;
    parser.FunctionPowers = mode & 8;
    parser.Handlers.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &Name) {
        return Variant(double(Name.size()) + 0.5);
    };
    parser.Handlers.OnObjectValue = [](const TZynExprObject &, const QString &, const QString &, const Variant &Args) {
        return Args.isEmpty() ? Variant(1) : Args;
    };
    try {
        parser.Execute();
        TZynExprPtr tree = parser.TakeResult();
        if (tree)
            exercise(*tree, problem);
    } catch (const TarnwellError &) {
    }

    // The holder with expansion.
    TZynExpression holder = TZynExpression::CreateExpanded(&problem);
    holder.SetText(text);
    try {
        (void)holder.Evaluate();
        (void)holder.GetMarkup();
    } catch (const TarnwellError &) {
    }
    return 0;
}

// Hand-built expression trees for the tests of the node classes themselves:
// numbers, symbols and operators put together directly, apart from the
// parser.
#pragma once

#include "StubProblem.h"
#include "answer/ProblemContext.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprList.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprMixedNum.h"
#include "answer/ZynExprOrderedPair.h"
#include "answer/ZynExprParen.h"
#include "answer/ZynExprUnary.h"
#include "answer/ZynVariantType.h"
#include "platform/FloatText.h"
#include "utils/KivStrUtils.h"

#include <functional>
#include <optional>

namespace exprtest {

// A free symbol as the parser would make it for "x": its name, or the value
// it was given.
class Symbol : public TZynExpr {
public:
    explicit Symbol(QString Name, std::optional<Variant> Value = std::nullopt)
        : TZynExpr(TZynExprClass::SymbolicVar), FName(std::move(Name)), FValue(std::move(Value)) {}
    Variant Evaluate() const override { return FValue ? *FValue : Variant(FName); }
    QString GetTreeText() const override { return FName; }
    bool IsSimpleTerm() const override { return true; }
    bool Equals(const TZynExpr *Other) const override
    {
        return Other && Other->Is(TZynExprClass::SymbolicVar)
               && static_cast<const Symbol *>(Other)->FName.compare(FName, Qt::CaseInsensitive) == 0;
    }
    std::unique_ptr<TZynExpr> Clone() const override { return std::make_unique<Symbol>(FName, FValue); }
    QString GetMarkup(bool) const override { return FName; }

private:
    QString FName;
    std::optional<Variant> FValue;
};

// A number token as the parser reads it: a formatted number with its text.
inline TZynExprPtr num(double V)
{
    return std::make_unique<TZynExprLiteral>(VarZynDataCreate(FloatToStr(V), V));
}
inline TZynExprPtr num(const char *Text, double V)
{
    return std::make_unique<TZynExprLiteral>(VarZynDataCreate(QLatin1String(Text), V));
}
inline TZynExprPtr lit(Variant V, QString Text = QString())
{
    return std::make_unique<TZynExprLiteral>(std::move(V), std::move(Text));
}
inline TZynExprPtr str(const char *Text)
{
    return std::make_unique<TZynExprLiteral>(Variant(QString::fromUtf8(Text)));
}
inline TZynExprPtr pi()
{
    return lit(Variant(M_PI), QStringLiteral("&pi;"));
}
inline TZynExprPtr sym(const char *Name)
{
    return std::make_unique<Symbol>(QLatin1String(Name));
}
inline TZynExprPtr sym(const char *Name, Variant Value)
{
    return std::make_unique<Symbol>(QLatin1String(Name), std::move(Value));
}
inline TZynExprPtr bin(uint8_t Op, TZynExprPtr L, TZynExprPtr R)
{
    return std::make_unique<TZynExprBinary>(Op, std::move(L), std::move(R));
}
inline TZynExprPtr add(TZynExprPtr L, TZynExprPtr R) { return bin(TZynExprBinary::opAdd, std::move(L), std::move(R)); }
inline TZynExprPtr sub(TZynExprPtr L, TZynExprPtr R) { return bin(TZynExprBinary::opSubtract, std::move(L), std::move(R)); }
inline TZynExprPtr mul(TZynExprPtr L, TZynExprPtr R) { return bin(TZynExprBinary::opMultiply, std::move(L), std::move(R)); }
inline TZynExprPtr dvd(TZynExprPtr L, TZynExprPtr R) { return bin(TZynExprBinary::opDivide, std::move(L), std::move(R)); }
inline TZynExprPtr power(TZynExprPtr L, TZynExprPtr R) { return bin(TZynExprBinary::opPower, std::move(L), std::move(R)); }
inline TZynExprPtr neg(TZynExprPtr X)
{
    return std::make_unique<TZynExprUnary>(TZynExprUnary::opNegate, std::move(X));
}
inline TZynExprPtr paren(TZynExprPtr X)
{
    return std::make_unique<TZynExprParen>(std::move(X));
}
inline TZynExprPtr pair(TZynExprPtr X, TZynExprPtr Y)
{
    return std::make_unique<TZynExprOrderedPair>(std::move(X), std::move(Y));
}
template <typename... Items>
TZynExprPtr list(Items... items)
{
    auto l = std::make_unique<TZynExprList>();
    (l->Add(std::move(items)), ...);
    return l;
}
template <typename... Args>
std::unique_ptr<TZynExprFunction> fn(uint8_t Kind, Args... args)
{
    std::vector<TZynExprPtr> v;
    (v.push_back(std::move(args)), ...);
    return std::make_unique<TZynExprFunction>(Kind, std::move(v));
}

// The message of the exception F raises, or "" when it raises none.
inline QString errorOf(const std::function<void()> &F)
{
    try {
        F();
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QString();
}

// A problem that formats with the pound sign and SI grouping, so a test can
// tell its formatting from the default.
class PoundProblem : public StubProblem {
public:
    QString FormatNumber(const QString &Mask, double X) const override
    {
        TNumberMask m = ParseNumberMask(Mask);
        m.SIComma = true;
        return FormatNumberRec(m, currPound, X);
    }
};

} // namespace exprtest

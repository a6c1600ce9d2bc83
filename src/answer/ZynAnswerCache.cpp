#include "answer/ZynAnswerCache.h"

#include "answer/ZynExprLiteral.h"

TZynAnswerLease::TZynAnswerLease(std::shared_ptr<TZynCachedAnswer> Answer, const TZynEvaluator *User)
    : FAnswer(std::move(Answer))
{
    FAnswer->User = User;
}

TZynAnswerLease::~TZynAnswerLease()
{
    Release();
}

TZynAnswerLease &TZynAnswerLease::operator=(TZynAnswerLease &&Other) noexcept
{
    if (this != &Other) {
        Release();
        FAnswer = std::move(Other.FAnswer);
    }
    return *this;
}

void TZynAnswerLease::Release()
{
    if (FAnswer) {
        FAnswer->User = nullptr;
        FAnswer.reset();
    }
}

TZynAnswerLease TZynAnswerCache::Take(const QString &Text, bool Equivalence, const TZynEvaluator *User)
{
    // An answer in use is passed over: the check that wants it meanwhile
    // parses (and keeps) a copy.
    for (const std::shared_ptr<TZynCachedAnswer> &a : FAnswers)
        if (!a->User && a->Equivalence == Equivalence && a->Text == Text)
            return TZynAnswerLease(a, User);
    return {};
}

void TZynAnswerCache::Add(std::shared_ptr<TZynCachedAnswer> Answer)
{
    if (FAnswers.size() < size_t(kCapacity)) {
        FAnswers.push_back(std::move(Answer));
        return;
    }
    // A lease keeps its answer alive after the cache lets it go.
    FAnswers[FNext] = std::move(Answer);
    FNext = (FNext + 1) % FAnswers.size();
}

bool TZynAnswerCache::IsSelfContained(const TZynExpr *Tree)
{
    switch (Tree->ExprClass()) {
    case TZynExprClass::Literal: {
        // A formatted number's text was made with the problem's settings.
        const auto *l = static_cast<const TZynExprLiteral *>(Tree);
        if (!l->Text().isEmpty() && !l->IsNamedConstant())
            return false;
        break;
    }
    case TZynExprClass::MixedNum:
    case TZynExprClass::List:
    case TZynExprClass::Binary:
    case TZynExprClass::Relational:
    case TZynExprClass::Unary:
    case TZynExprClass::Paren:
    case TZynExprClass::OrderedPair:
    case TZynExprClass::SymbolicVar:
    case TZynExprClass::Reduce:
    case TZynExprClass::Function:
        break;
    default: // references, quoted texts, the math server, SYMEQ
        return false;
    }
    const int n = Tree->GetChildCount();
    for (int i = 0; i < n; ++i)
        if (!IsSelfContained(Tree->GetChild(i)))
            return false;
    return true;
}

#include "answer/TZynAnswerCache.h"

#include "answer/TZynExprLiteral.h"

TZynAnswerLease::TZynAnswerLease(std::shared_ptr<TZynCachedAnswer> Answer, const TZynEvaluator *User)
    : m_answer(std::move(Answer))
{
    m_answer->User = User;
}

TZynAnswerLease::~TZynAnswerLease()
{
    Release();
}

TZynAnswerLease &TZynAnswerLease::operator=(TZynAnswerLease &&Other) noexcept
{
    if (this != &Other) {
        Release();
        m_answer = std::move(Other.m_answer);
    }
    return *this;
}

void TZynAnswerLease::Release()
{
    if (m_answer) {
        m_answer->User = nullptr;
        m_answer.reset();
    }
}

TZynAnswerLease TZynAnswerCache::Take(const QString &Text, bool Equivalence, const TZynEvaluator *User)
{
    // An answer in use is passed over: the check that wants it meanwhile
    // parses (and keeps) a copy.
    for (const std::shared_ptr<TZynCachedAnswer> &a : m_answers)
        if (!a->User && a->Equivalence == Equivalence && a->Text == Text)
            return TZynAnswerLease(a, User);
    return {};
}

void TZynAnswerCache::Add(std::shared_ptr<TZynCachedAnswer> Answer)
{
    if (m_answers.size() < size_t(kCapacity)) {
        m_answers.push_back(std::move(Answer));
        return;
    }
    // A lease keeps its answer alive after the cache lets it go.
    m_answers[m_next] = std::move(Answer);
    m_next = (m_next + 1) % m_answers.size();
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

/*
 * Holds child expressions in order and carries out evaluation, copying and text output by visiting
 * them from first to last. The list owns its items, and callers of GetChild get a borrowed
 * pointer. The loops dereference items without a null test, so Add and SetChild must be given real
 * expressions.
 */
#include "answer/ZynExprList.h"

int TZynExprList::Add(TZynExprPtr Item)
{
    FItems.push_back(std::move(Item));
    return int(FItems.size()) - 1;
}

Variant TZynExprList::Evaluate() const
{
    VariantArray values;
    values.reserve(FItems.size());
    for (const TZynExprPtr &item : FItems)
        values.push_back(item->Evaluate());
    return Variant::FromArray(std::move(values));
}

// Collects the items' own value texts in an array parallel to the one Evaluate builds, so index i
// means the same item in both.
Variant TZynExprList::GetValueText() const
{
    VariantArray values;
    values.reserve(FItems.size());
    for (const TZynExprPtr &item : FItems)
        values.push_back(item->GetValueText());
    return Variant::FromArray(std::move(values));
}

QString TZynExprList::GetTreeText() const
{
    QString s = QStringLiteral("List[");
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += FItems[i]->GetTreeText();
    }
    return s + QLatin1Char(']');
}

int TZynExprList::GetChildCount() const
{
    return int(FItems.size());
}

TZynExpr *TZynExprList::GetChild(int Index) const
{
    if (Index < 0 || Index >= int(FItems.size()))
        RaiseIndexOutOfBounds();
    return FItems[Index].get();
}

void TZynExprList::SetChild(int Index, TZynExprPtr Child)
{
    if (Index < 0)
        RaiseIndexOutOfBounds();
    // With two items, indexes 0 and 1 replace, 2 appends and 3 raises, so no gap can arise and a
    // list filled this way must be filled in ascending order.
    if (Index < int(FItems.size()))
        FItems[Index] = std::move(Child);
    else if (Index == int(FItems.size()))
        FItems.push_back(std::move(Child));
    else
        throw RangeError(QStringLiteral("Can not add expression at position %1").arg(Index));
}

// Compares position by position, so the same items in another order are not equal; IsSimilar is
// the looser test.
bool TZynExprList::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::List))
        return false;
    const auto *o = static_cast<const TZynExprList *>(Other);
    if (o->FItems.size() != FItems.size())
        return false;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (!FItems[i]->Equals(o->FItems[i].get()))
            return false;
    return true;
}

bool TZynExprList::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::List))
        return false;
    auto *o = static_cast<TZynExprList *>(Other);
    if (o->FItems.size() != FItems.size())
        return false;
    // The pool holds borrowed pointers to the partners still free; the other list keeps its items.
    std::vector<TZynExpr *> pool;
    pool.reserve(o->FItems.size());
    for (const TZynExprPtr &item : o->FItems)
        pool.push_back(item.get());
    for (const TZynExprPtr &item : FItems) {
        auto partner = std::find_if(pool.begin(), pool.end(),
                                    [&](TZynExpr *p) { return item->IsSimilar(p, MatchConstants); });
        if (partner == pool.end())
            return false;
        // A matched partner leaves the pool, so duplicates must occur equally often: if 1 and 2
        // are not similar, [1,1,2] against [1,2,2] fails at the second 1.
        pool.erase(partner);
    }
    return true;
}

std::unique_ptr<TZynExpr> TZynExprList::Clone() const
{
    auto copy = std::make_unique<TZynExprList>();
    for (const TZynExprPtr &item : FItems)
        copy->Add(item->Clone());
    return copy;
}

// Items are canonicalized one by one but keep their places, since order is part of the list's
// value.
std::unique_ptr<TZynExpr> TZynExprList::Canonicalize() const
{
    auto copy = std::make_unique<TZynExprList>();
    for (const TZynExprPtr &item : FItems)
        copy->Add(item->Canonicalize());
    return copy;
}

QString TZynExprList::GetMarkup(bool KeepRefs) const
{
    QString s;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += FItems[i]->GetMarkup(KeepRefs);
    }
    return s;
}

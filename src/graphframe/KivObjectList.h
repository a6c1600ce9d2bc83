// An owning list of objects that can move a block of its items.
#pragma once

#include "utils/Error.h"

#include <memory>
#include <vector>

template <class T>
class TKivObjectList {
public:
    int Count() const { return int(FItems.size()); }
    T *Items(int Index) const { return FItems[std::size_t(check(Index))].get(); }
    T *operator[](int Index) const { return Items(Index); }

    int Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return Count() - 1;
    }
    void Insert(int Index, std::unique_ptr<T> Item)
    {
        if (Index != Count())
            check(Index);
        FItems.insert(FItems.begin() + Index, std::move(Item));
    }
    // Frees the item.
    void Delete(int Index) { FItems.erase(FItems.begin() + check(Index)); }
    // Takes the item out without freeing it.
    std::unique_ptr<T> Extract(int Index)
    {
        std::unique_ptr<T> item = std::move(FItems[std::size_t(check(Index))]);
        FItems.erase(FItems.begin() + Index);
        return item;
    }
    int IndexOf(const T *Item) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == Item)
                return int(i);
        return -1;
    }
    void Clear() { FItems.clear(); }

    // Moves the item at CurIndex so that it ends up at NewIndex.
    void Move(int CurIndex, int NewIndex)
    {
        check(CurIndex);
        check(NewIndex);
        if (CurIndex == NewIndex)
            return;
        std::unique_ptr<T> item = std::move(FItems[std::size_t(CurIndex)]);
        FItems.erase(FItems.begin() + CurIndex);
        FItems.insert(FItems.begin() + NewIndex, std::move(item));
    }

    // Moves the Count items starting at FromIndex so that the block starts at
    // ToIndex, keeping their order.
    void MoveItems(int FromIndex, int ToIndex, int BlockCount)
    {
        if (BlockCount <= 0 || FromIndex == ToIndex)
            return;
        check(FromIndex);
        check(FromIndex + BlockCount - 1);
        check(ToIndex);
        check(ToIndex + BlockCount - 1);
        if (FromIndex > ToIndex) {
            for (int i = 0; i < BlockCount; ++i)
                Move(FromIndex + i, ToIndex + i);
        } else {
            for (int i = 0; i < BlockCount; ++i)
                Move(FromIndex, ToIndex + BlockCount - 1);
        }
    }

private:
    int check(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return Index;
    }

    std::vector<std::unique_ptr<T>> FItems;
};

/*
 * Finds the argument the caret reaches by comparing the children's Top values, not their order in
 * the list, so positions must be laid out first.
 */
#include "equation/KivEqStack.h"
#include "equation/KivEqRow.h"

TKivEqRow *TKivEqStack::ArgAbove(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const int top = GetChild(index)->GetTop();
    TKivEqNode *best = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        TKivEqNode *arg = GetChild(i);
        const int t = arg->GetTop();
        // Arguments level with the starting one are skipped. With tops 0, 20 and 40, going up from
        // 40 first takes 0, then 20, the largest that is still smaller.
        if (i == index || t >= top || t < 0)
            continue;
        if (!best || t > best->GetTop())
            best = arg;
    }
    return dynamic_cast<TKivEqRow *>(best);
}

TKivEqRow *TKivEqStack::ArgBelow(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    const int top = GetChild(index)->GetTop();
    const int height = GetHeight();
    TKivEqNode *best = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        TKivEqNode *arg = GetChild(i);
        const int t = arg->GetTop();
        if (i == index || t <= top || t > height)
            continue;
        if (!best || t < best->GetTop())
            best = arg;
    }
    return dynamic_cast<TKivEqRow *>(best);
}

// The equation editors an essay's answer box holds, in text order.
#pragma once

#include "engine/ZynRichViewEdit.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssayControl.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"

#include <vector>

inline std::vector<TZynEqEditor *> EssayEquations(const TZynEssayControl &Control)
{
    std::vector<TZynEqEditor *> found;
    const RichDocument &doc = Control.Edit()->document();
    for (int i = 0; i < doc.count(); ++i)
        if (auto *item = dynamic_cast<const RichControlItem *>(doc.item(i)); item && item->Control)
            if (auto *e = dynamic_cast<TZynEqEditor *>(item->Control->widget()))
                found.push_back(e);
    return found;
}

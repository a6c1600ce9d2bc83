// A structure whose arguments lie above one another (fractions, scripts,
// matrices...): Up and Down move the caret between them.
#pragma once

#include "equation/KivEqComposite.h"

class TKivEqStack : public TKivEqComposite {
public:
    // The argument nearest above / below argument `index` by Top; none when
    // there is none.
    virtual TKivEqRow *ArgAbove(int index);
    virtual TKivEqRow *ArgBelow(int index);

protected:
    const char *ClassName() const override { return "TKivEqStack"; }
};

/*
 * Sets a composite's children side by side, without gaps, on a shared baseline: one function
 * measures the whole, the other places each child using the composite's ascent.
 */
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqComposite.h"
#include "equation/KivEqUtils.h"

#include <algorithm>

TKivEqMetrics EqInlineArgsMetrics(TKivEqComposite &structure)
{
    TKivEqMetrics m;
    m.Em = EmWidth(structure.MetricsSource(), structure.GetFont());
    // Without children the composite still takes one em of width and the font's height.
    if (structure.GetCount() == 0) {
        const TextMetrics f = structure.GetFontMetrics();
        m.Ascent = f.Ascent - f.InternalLeading;
        m.Descent = f.Descent;
        m.Width = m.Em;
        return m;
    }
    for (int i = 0; i < structure.GetCount(); ++i) {
        TKivEqNode *arg = structure.GetChild(i);
        m.Ascent = std::max(m.Ascent, arg->GetAscent());
        m.Descent = std::max(m.Descent, arg->GetDescent());
        m.Width = EqCheckedAdd(m.Width, arg->GetWidth());
    }
    return m;
}

void EqInlineArgsLayout(TKivEqComposite &structure)
{
    const int ascent = structure.GetAscent();
    int x = 0;
    for (int i = 0; i < structure.GetCount(); ++i) {
        TKivEqNode *arg = structure.GetChild(i);
        // A child of ascent 8 under a common ascent of 12 starts at y 4.
        arg->SetPosition(x, ascent - arg->GetAscent());
        x = EqCheckedAdd(x, arg->GetWidth());
    }
}

/*
 * Decides whether a placed control can take the focus and whether its answer counts. IsFocused and
 * SetFocus use the focus control unchecked because CanFocus has already ruled out null.
 */
#include "engine/ZynControlInfo.h"

#include "engine/ZynNamedObject.h"
#include "engine/ZynProblem.h"

#include <QWidget>

TZynControlInfo::TZynControlInfo(QWidget *Control, TZynNamedObject *Object, TZynStep *Step, QString Kind, int Width,
                                 int Height)
    : Control(Control), Object(Object), Step(Step), Kind(std::move(Kind)), Width(Width), Height(Height)
{
}

TZynControlInfo::~TZynControlInfo() = default;

std::unique_ptr<TZynControlInfo> TZynControlInfo::Copy() const
{
    auto copy = std::make_unique<TZynControlInfo>(Control.data(), Object, Step, Kind, Width, Height);
    // The constructor takes no settled mark; without this line the copy of a settled place could
    // count as an answer again.
    copy->Settled = Settled;
    return copy;
}

bool TZynControlInfo::Graded()
{
    return Object && !Settled && Object->IsGraded(*this);
}

bool TZynControlInfo::CanFocus()
{
    if (!Object)
        return false;
    QWidget *focus = Object->GetFocusControl(*this);
    if (!focus || !focus->isEnabled() || !focus->isVisible() || focus->focusPolicy() == Qt::NoFocus)
        return false;
    // A settled record stops here, since Graded is false for it.
    if (!Graded() || !Object->TakesAnswer())
        return false;
    TZynProblem *problem = Object->Problem();
    QWidget *panel = problem ? problem->Panel() : nullptr;
    // An object without a problem, or a problem without a panel, does not block the focus.
    return !panel || panel->isVisible();
}

bool TZynControlInfo::IsFocused()
{
    return CanFocus() && Object->GetFocusControl(*this)->hasFocus();
}

void TZynControlInfo::SetFocus()
{
    if (CanFocus())
        Object->GetFocusControl(*this)->setFocus();
}

#include "engine/ZynControlInfo.h"

#include <QWidget>

TZynControlInfo::TZynControlInfo(QWidget *Control, TZynNamedObject *Object, TZynStep *Step, QString Kind, int Width,
                                 int Height)
    : Control(Control), Object(Object), Step(Step), Kind(std::move(Kind)), Width(Width), Height(Height)
{
}

TZynControlInfo::~TZynControlInfo() = default;

std::unique_ptr<TZynControlInfo> TZynControlInfo::Copy() const
{
    return std::make_unique<TZynControlInfo>(Control.data(), Object, Step, Kind, Width, Height);
}

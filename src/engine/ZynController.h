// The "controller" section of a problem document: the display actions that order the steps.
// Its content is kept as read and written back unchanged.
#pragma once

#include "engine/ZynKeptSection.h"

class TZynController : public TZynKeptSection {
public:
    explicit TZynController(TZynElement *Owner) : TZynKeptSection(Owner, QStringLiteral("controller")) {}
};

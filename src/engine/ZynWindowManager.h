// The "windows" section of a problem document: the windows and their steps.
// Its content is kept as read and written back unchanged.
#pragma once

#include "engine/ZynKeptSection.h"

class TZynWindowManager : public TZynKeptSection {
public:
    explicit TZynWindowManager(TZynElement *Owner) : TZynKeptSection(Owner, QStringLiteral("windows")) {}
};

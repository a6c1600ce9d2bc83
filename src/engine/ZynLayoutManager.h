// The "layout" section of a problem document: the layout of the windows on the panel.
// Its content is kept as read and written back unchanged.
#pragma once

#include "engine/ZynKeptSection.h"

class TZynLayoutManager : public TZynKeptSection {
public:
    explicit TZynLayoutManager(TZynElement *Owner) : TZynKeptSection(Owner, QStringLiteral("layout")) {}
};

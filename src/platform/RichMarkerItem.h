// The marker (bullet or number) at the start of a list paragraph.
#pragma once

#include "platform/RichRectItem.h"

class RichMarkerItem : public RichRectItem {
public:
    int ListNo = -1; // list style; -1 for none
    int Level = 0;
    int StartFrom = 0; // the number a restarted list counts from
    bool Reset = false; // the list restarts at this marker
    bool NoHTMLImageSize = false;

    int styleNo() const override { return RichItemKind::ListMarker; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
};

// The style sheet of rich text: text, paragraph and list styles, addressed by
// index, plus the selection colours. Several documents may share one sheet.
// A sheet always holds at least one text style and one paragraph style:
// style 0 is where items fall back to.
#pragma once

#include "platform/Color.h"
#include "platform/RichListStyle.h"
#include "platform/RichParaStyle.h"
#include "platform/RichTextStyle.h"

#include <QString>
#include <vector>

// How styles of another sheet are brought into this one.
enum class RichStyleMergeMode {
    Merge, // a style equal to one of ours maps to it; any other is appended
    Map,   // nothing is appended; each style maps to the closest of ours
};

// Which styles a document uses (see RichItemList::markStylesInUse).
struct RichStyleUsage {
    std::vector<bool> Text, Para, List;
    void markText(int no) { mark(Text, no); }
    void markPara(int no) { mark(Para, no); }
    void markList(int no) { mark(List, no); }

private:
    static void mark(std::vector<bool> &v, int no)
    {
        if (no >= 0 && std::size_t(no) < v.size())
            v[std::size_t(no)] = true;
    }
};

// Old style number -> new one after styles were removed; -1 for a removed style.
struct RichStyleRenumbering {
    std::vector<int> Text, Para, List;
    static int map(const std::vector<int> &m, int no)
    {
        return no >= 0 && std::size_t(no) < m.size() ? m[std::size_t(no)] : no;
    }
};

class RichStyleSheet {
public:
    RichStyleSheet();

    std::vector<RichTextStyle> TextStyles;
    std::vector<RichParaStyle> ParaStyles;
    std::vector<RichListStyle> ListStyles;
    TColor SelColor = clHighlight;
    TColor SelTextColor = clHighlightText;
    TColor InactiveSelColor = clHighlight;
    TColor InactiveSelTextColor = clHighlightText;

    // The style of a number, or style 0 for a number the sheet does not hold
    // (so that a stale number never reads beyond the sheet).
    const RichTextStyle &textStyleAt(int no) const;
    const RichParaStyle &paraStyleAt(int no) const;
    // The list style of a number, or none.
    const RichListStyle *listStyleAt(int no) const;

    // Index of the first style of that name (letter case ignored), or -1.
    int findTextStyle(const QString &name) const;
    int findParaStyle(const QString &name) const;
    int findListStyle(const QString &name) const;

    // Bring styles of another sheet in; the result maps each given style's
    // index to its index here. Style references inside appended styles
    // (next style, base style) are translated with the same map.
    std::vector<int> mergeTextStyles(const std::vector<RichTextStyle> &styles, RichStyleMergeMode mode);
    std::vector<int> mergeParaStyles(const std::vector<RichParaStyle> &styles, RichStyleMergeMode mode);
    std::vector<int> mergeListStyles(const std::vector<RichListStyle> &styles, RichStyleMergeMode mode);

    // An all-false usage record of this sheet's size.
    RichStyleUsage emptyUsage() const;
    // Removes the styles that are neither used nor standard (style 0 always
    // stays) and returns the renumbering that documents must apply
    // (RichItemList::renumberStyles).
    RichStyleRenumbering deleteUnusedStyles(const RichStyleUsage &used);

    // Puts back style 0 of each kind when a collection was emptied.
    void ensureBaseStyles();
};

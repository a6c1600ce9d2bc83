/*
 * Looks up, merges and prunes the styles of a sheet, where a style's number is its position in a
 * vector. Merging and pruning both return a map from old numbers to new ones, and the references
 * between styles are translated with that same map. Callers must apply the returned map to their
 * own items, or their numbers will point at the wrong styles. The text, paragraph and list kinds
 * share the templates below and differ only in their scoring and in the references they fix.
 */
#include "platform/RichStyleSheet.h"

#include <limits>

namespace {

template <typename Style>
int findByName(const std::vector<Style> &styles, const QString &name)
{
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i].StyleName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A distance between two styles, where lower is closer. Font name and size weigh most; the total
// is at most 42.
int differences(const RichTextStyle &a, const RichTextStyle &b)
{
    int d = 0;
    d += a.FontName.compare(b.FontName, Qt::CaseInsensitive) != 0 ? 4 : 0;
    // Sizes 10 and 12 add 2, while 10 and 80 add the cap of 20.
    d += std::min(std::abs(a.Size - b.Size), 20); // nearer sizes are closer
    d += a.Bold != b.Bold;
    d += a.Italic != b.Italic;
    d += a.Underline != b.Underline;
    d += a.StrikeOut != b.StrikeOut;
    d += a.Overline != b.Overline;
    d += a.AllCaps != b.AllCaps;
    d += a.Color != b.Color ? 2 : 0;
    d += a.BackColor != b.BackColor;
    d += a.Charset != b.Charset ? 2 : 0;
    d += a.Jump != b.Jump ? 2 : 0;
    d += a.Unicode != b.Unicode ? 2 : 0;
    d += a.VShift != b.VShift;
    d += a.CharScale != b.CharScale;
    d += a.CharSpacing != b.CharSpacing;
    return d;
}

int differences(const RichParaStyle &a, const RichParaStyle &b)
{
    int d = 0;
    d += a.Alignment != b.Alignment ? 4 : 0;
    d += a.FirstIndent != b.FirstIndent;
    d += a.LeftIndent != b.LeftIndent;
    d += a.RightIndent != b.RightIndent;
    d += a.SpaceBefore != b.SpaceBefore;
    d += a.SpaceAfter != b.SpaceAfter;
    // One point whether the value, its type or both differ.
    d += a.LineSpacing != b.LineSpacing || a.LineSpacingType != b.LineSpacingType;
    d += a.NoWrap != b.NoWrap;
    d += !(a.Border == b.Border);
    d += !(a.Background == b.Background);
    d += !(a.Tabs == b.Tabs);
    return d;
}

// A different number of levels costs 4, and each differing level that both have costs 1. Extra
// levels are not compared.
int differences(const RichListStyle &a, const RichListStyle &b)
{
    int d = a.Levels.size() != b.Levels.size() ? 4 : 0;
    const std::size_t n = std::min(a.Levels.size(), b.Levels.size());
    for (std::size_t i = 0; i < n; ++i)
        d += !(a.Levels[i] == b.Levels[i]);
    return d;
}

// The index of the closest style: an equal one, else one of the same name,
// else the one with the fewest differences (the first on ties).
template <typename Style>
int closest(const std::vector<Style> &ours, const Style &style)
{
    int best = 0;
    int bestScore = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == style)
            return int(i);
        int score = differences(ours[i], style);
        // The penalty far exceeds the 42 points a text style can score, so a style of the same
        // name wins over a better looking one of another name.
        if (ours[i].StyleName.compare(style.StyleName, Qt::CaseInsensitive) != 0)
            score += 100000;
        if (score < bestScore) {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

// Gives -1 for a number outside the map, unlike RichStyleRenumbering::map, which returns such a
// number unchanged. A reference to nothing therefore stays -1.
int mapped(const std::vector<int> &map, int no)
{
    return no >= 0 && std::size_t(no) < map.size() ? map[std::size_t(no)] : -1;
}

template <typename Style, typename Fixup>
std::vector<int> merge(std::vector<Style> &ours, const std::vector<Style> &styles,
                       RichStyleMergeMode mode, Fixup fixup)
{
    std::vector<int> map(styles.size(), 0);
    // Marks the end of our own styles. Only those are searched for equals, since appended ones
    // still hold the other sheet's numbers. With two styles of ours and incoming styles equal to
    // our number 1, then B and B, the map is 1, 2, 3.
    const std::size_t firstNew = ours.size();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (mode == RichStyleMergeMode::Map) {
            map[i] = ours.empty() ? 0 : closest(ours, styles[i]);
            continue;
        }
        auto same = std::find(ours.begin(), ours.begin() + std::ptrdiff_t(firstNew), styles[i]);
        if (same != ours.begin() + std::ptrdiff_t(firstNew)) {
            map[i] = int(same - ours.begin());
        } else {
            map[i] = int(ours.size());
            ours.push_back(styles[i]);
        }
    }
    // Runs after the loop because a style may refer to a later one, whose new number is not known
    // until the map is complete. Our own styles are skipped, as their references are already in
    // this sheet's numbering.
    for (std::size_t i = firstNew; i < ours.size(); ++i)
        fixup(ours[i], map);
    return map;
}

template <typename Style>
std::vector<int> removeUnused(std::vector<Style> &styles, const std::vector<bool> &used, bool keepFirst)
{
    std::vector<int> map(styles.size(), -1);
    std::vector<Style> kept;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // A style beyond the end of the usage record counts as unused, so the record should come
        // from emptyUsage of this sheet in its present size.
        const bool inUse = i < used.size() && used[i];
        if (inUse || styles[i].Standard || (keepFirst && i == 0)) {
            // With four non-standard styles, only number 3 used and keepFirst set, the map is 0,
            // -1, -1, 1.
            map[i] = int(kept.size());
            kept.push_back(std::move(styles[i]));
        }
    }
    styles = std::move(kept);
    return map;
}

} // namespace

RichStyleSheet::RichStyleSheet()
{
    ensureBaseStyles();
}

// The result refers into the vector, so adding or removing styles can invalidate it. The static
// default serves only when the collection is empty.
const RichTextStyle &RichStyleSheet::textStyleAt(int no) const
{
    static const RichTextStyle fallback;
    if (no >= 0 && std::size_t(no) < TextStyles.size())
        return TextStyles[std::size_t(no)];
    return TextStyles.empty() ? fallback : TextStyles.front();
}

const RichParaStyle &RichStyleSheet::paraStyleAt(int no) const
{
    static const RichParaStyle fallback;
    if (no >= 0 && std::size_t(no) < ParaStyles.size())
        return ParaStyles[std::size_t(no)];
    return ParaStyles.empty() ? fallback : ParaStyles.front();
}

const RichListStyle *RichStyleSheet::listStyleAt(int no) const
{
    return no >= 0 && std::size_t(no) < ListStyles.size() ? &ListStyles[std::size_t(no)] : nullptr;
}

int RichStyleSheet::findTextStyle(const QString &name) const { return findByName(TextStyles, name); }
int RichStyleSheet::findParaStyle(const QString &name) const { return findByName(ParaStyles, name); }
int RichStyleSheet::findListStyle(const QString &name) const { return findByName(ListStyles, name); }

std::vector<int> RichStyleSheet::mergeTextStyles(const std::vector<RichTextStyle> &styles,
                                                 RichStyleMergeMode mode)
{
    return merge(TextStyles, styles, mode, [](RichTextStyle &s, const std::vector<int> &map) {
        s.NextStyleNo = mapped(map, s.NextStyleNo);
        s.BaseStyleNo = mapped(map, s.BaseStyleNo);
    });
}

std::vector<int> RichStyleSheet::mergeParaStyles(const std::vector<RichParaStyle> &styles,
                                                 RichStyleMergeMode mode)
{
    return merge(ParaStyles, styles, mode, [](RichParaStyle &s, const std::vector<int> &map) {
        s.NextParaNo = mapped(map, s.NextParaNo);
        s.BaseStyleNo = mapped(map, s.BaseStyleNo);
    });
}

std::vector<int> RichStyleSheet::mergeListStyles(const std::vector<RichListStyle> &styles,
                                                 RichStyleMergeMode mode)
{
    return merge(ListStyles, styles, mode, [](RichListStyle &, const std::vector<int> &) {});
}

RichStyleUsage RichStyleSheet::emptyUsage() const
{
    RichStyleUsage usage;
    usage.Text.assign(TextStyles.size(), false);
    usage.Para.assign(ParaStyles.size(), false);
    usage.List.assign(ListStyles.size(), false);
    return usage;
}

// References between styles do not count as use: a style that is only the next or base style of
// another is removed, and the reference becomes -1. List styles have no protected first entry, so
// they can all go.
RichStyleRenumbering RichStyleSheet::deleteUnusedStyles(const RichStyleUsage &used)
{
    RichStyleRenumbering r;
    r.Text = removeUnused(TextStyles, used.Text, true);
    for (RichTextStyle &s : TextStyles) {
        s.NextStyleNo = mapped(r.Text, s.NextStyleNo);
        s.BaseStyleNo = mapped(r.Text, s.BaseStyleNo);
    }
    r.Para = removeUnused(ParaStyles, used.Para, true);
    for (RichParaStyle &s : ParaStyles) {
        s.NextParaNo = mapped(r.Para, s.NextParaNo);
        s.BaseStyleNo = mapped(r.Para, s.BaseStyleNo);
    }
    r.List = removeUnused(ListStyles, used.List, false);
    return r;
}

// Fills only empty collections and leaves existing styles alone. List styles may stay empty, which
// is why listStyleAt can return null.
void RichStyleSheet::ensureBaseStyles()
{
    if (TextStyles.empty())
        TextStyles.emplace_back();
    if (ParaStyles.empty())
        ParaStyles.emplace_back();
}

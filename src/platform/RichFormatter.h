// Lays rich text out: breaks paragraphs into lines at the text width, aligns
// them, places tabs, list markers, pictures, controls, custom items and
// tables, and gives every piece its box (see RichLayout.h). All text is
// measured through a FontMetrics, so layout tests can use the fixed fake font
// and check exact numbers.
//
// The rules, in pixels:
//   - Paragraphs stack downwards: space before, the lines, space after. A line
//     is as tall as its tallest ascent plus its deepest descent, scaled by a
//     percent line spacing (100 = single) or followed by a "space between"
//     line spacing (not after the paragraph's last line).
//   - A paragraph's lines run from its left indent to its right indent; the
//     first line starts at left indent + first indent. A list marker
//     paragraph takes its indents from the list level instead: the marker
//     stands at the marker indent and the text follows at left indent + first
//     indent (or after the marker when that is further right).
//   - Lines break after spaces and before and after any item that is not
//     text; a word wider than the whole line is broken between characters.
//     Spaces at the end of a line hang beyond its edge. No-wrap paragraphs
//     never break.
//   - Right and centred lines are moved by all or half of the room left;
//     justified lines (not the last line of a paragraph, nor one that ends
//     where an item starts a new line) spread that room over the spaces that
//     follow their last tab.
//   - Tab stops are measured from the left edge of the text area. A tab
//     reaches the first stop beyond the place where it starts; a right (or
//     centred) stop puts the end (or the middle) of the text that follows, up
//     to the next tab or the line's end, at the stop. Past the last stop tabs
//     go to the next multiple of 48 pixels.
//   - Text is raised by its style's vertical shift (percent of the font
//     height), stretched by its character scale and spaced by its character
//     spacing (pixels per character).
//   - Items with a rectangle sit with their bottom on the baseline, lowered
//     by their descent (controls ask their control) and raised by their
//     vertical shift (percent of their height, or pixels); "middle" items
//     centre on the middle of the line's text. Their spacing is added on
//     every side.
//   - A break is a line Width pixels thick with 5 pixels above and below,
//     across the text area. A table is a paragraph of its own, placed by the
//     paragraph's alignment between its indents.
#pragma once

#include "platform/RichLayout.h"

#include <QString>
#include <map>
#include <memory>

class FontMetrics;
class RichDocument;
class RichItemList;
class RichStyleSheet;
class RichTableFormatter;
struct RichTextStyle;

// The characters a text of a style shows (all caps applied).
QString richShownText(const RichTextStyle &style, const QString &text);
// The width a text takes in a style: measured in the style's font (8-bit or
// Unicode text by the style's flag), scaled and spaced.
int richTextWidth(FontMetrics &metrics, const RichTextStyle &style, QStringView text);

class RichFormatter {
public:
    RichFormatter(FontMetrics &metrics, const RichStyleSheet &sheet);
    ~RichFormatter();
    RichFormatter(const RichFormatter &) = delete;
    RichFormatter &operator=(const RichFormatter &) = delete;

    // Lays a document out for a client width: the text area lies inside the
    // document's margins, its width kept between the document's minimum and
    // maximum text widths (where they are set).
    std::unique_ptr<RichFormattedDocument> formatDocument(RichDocument &document, int clientWidth);
    // Lays a list out in a text area of the given width whose top-left corner
    // is (left, top).
    std::unique_ptr<RichListLayout> formatList(RichItemList &list, int left, int top, int width);

    struct WidthRange {
        int Min = 0; // the narrowest width without overflow
        int Max = 0; // the width without any wrapping
    };
    WidthRange measureList(RichItemList &list);

    FontMetrics &metrics() const { return FMetrics; }
    const RichStyleSheet &sheet() const { return FSheet; }

private:
    friend class RichTableFormatter;
    struct Impl;

    FontMetrics &FMetrics;
    const RichStyleSheet &FSheet;
    std::map<const RichItemList *, WidthRange> FMeasured;
    int FDepth = 0;
};

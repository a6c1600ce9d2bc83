// Printing rich text: a document formatted for a page width and cut into
// page-high slices, each of which can be drawn on any painter. Printing code
// asks for one slice at a time with the height left on its page, can take
// the last slice back and try again, and draws slices wherever it wants.
//
// The document is laid out in screen pixels and drawn scaled to the device's
// resolution, so a printout breaks its lines where the screen does. Slices
// end between lines and between table rows (never inside rows joined by a
// merged cell). A paragraph that keeps its lines together starts a new slice
// rather than being split, one that keeps with the next stays with the next
// paragraph's first line, and an item marked to start a new page starts a new
// slice; these rules give way when the slice would otherwise be empty. Only
// a single line or row taller than a whole slice is cut through.
#pragma once

#include "platform/RichLayout.h"

#include <QPoint>
#include <memory>
#include <vector>

class FontMetrics;
class QPainter;
class RichDocument;

class RichPagination {
public:
    // The document is the caller's and must outlive the pagination.
    RichPagination(RichDocument &document, FontMetrics &metrics);
    ~RichPagination();
    RichPagination(const RichPagination &) = delete;
    RichPagination &operator=(const RichPagination &) = delete;

    // Formats the document for a width in device pixels at a device
    // resolution; earlier slices are dropped.
    void initialize(int width, int pixelsPerInch = 96);
    // Formats the next slice of at most `height` device pixels; false when
    // the whole document is already sliced.
    bool formatNextSlice(int height);
    bool isFinished() const;
    int sliceCount() const { return int(FSlices.size()); }
    // Heights in device pixels.
    int sliceHeight(int n) const;
    int lastSliceHeight() const;
    // Takes the last slice back (its content comes again in the next one).
    void undoLastSlice();
    void clearSlices();
    // Slices the rest of the document into pages of one height; returns the
    // number of slices.
    int paginate(int pageHeight);

    // Draws slice n with its top-left corner at `at` (device pixels), cut
    // off below `height` device pixels when that is above 0.
    void drawSlice(QPainter &painter, int n, QPoint at, int height = 0) const;

    // The layout in screen pixels (after initialize).
    const RichFormattedDocument &formatted() const { return *FLayout; }
    // Where slice n begins and ends in the layout (screen pixels).
    int sliceTop(int n) const { return FSlices.at(std::size_t(n)).Top; }
    int sliceBottom(int n) const { return FSlices.at(std::size_t(n)).Bottom; }

private:
    struct Band {
        int Top = 0;
        int Bottom = 0;
        bool KeepWithPrevious = false; // no page break before this band
        bool BreakBefore = false;      // a page break before this band
    };
    struct Slice {
        int Top = 0;
        int Bottom = 0;
        int NextBand = 0; // the band the next slice starts in
    };
    void makeBands();
    int toDevice(int pixels) const;
    int fromDevice(int pixels) const;

    RichDocument &FDocument;
    FontMetrics &FMetrics;
    int FPpi = 96;
    std::unique_ptr<RichFormattedDocument> FLayout;
    std::vector<Band> FBands;
    std::vector<Slice> FSlices;
};

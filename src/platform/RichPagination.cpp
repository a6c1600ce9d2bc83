/*
 * Lays a document out once in screen pixels, reduces that layout to touching vertical bands with
 * cuts preferred between them, and groups bands into slices. initialize has to come first, because
 * it sets the resolution, the layout and the bands that the other methods read. Each new slice
 * starts from the Bottom and NextBand of the last one, so the list of slices is the whole progress
 * state. Drawing goes back to the same layout and shows one stretch of it through a clip, an
 * offset and a scale.
 */
#include "platform/RichPagination.h"

#include "platform/Canvas.h"
#include "platform/RichDocument.h"
#include "platform/RichFormatter.h"
#include "platform/RichPainter.h"
#include "platform/RichStyleSheet.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

RichPagination::RichPagination(RichDocument &document, FontMetrics &metrics)
    : FDocument(document), FMetrics(metrics), FLayout(std::make_unique<RichFormattedDocument>())
{
}

RichPagination::~RichPagination() = default;

int RichPagination::toDevice(int pixels) const
{
    return int(std::nearbyint(double(pixels) * FPpi / Font::kScreenPixelsPerInch));
}

// Rounds down, while toDevice rounds to the nearest, so a height converted here and back never
// grows. With a screen resolution of 96 and a device at 300, 301 device pixels become 96, which
// convert back to 300. The 64-bit product avoids overflow for large sizes.
int RichPagination::fromDevice(int pixels) const
{
    return int(qint64(pixels) * Font::kScreenPixelsPerInch / FPpi);
}

void RichPagination::initialize(int width, int pixelsPerInch)
{
    // The lower bound keeps the division in fromDevice away from zero, so this must precede the
    // width conversion below.
    FPpi = std::clamp(pixelsPerInch, 1, 10000);
    FSlices.clear();
    const RichStyleSheet *sheet = FDocument.styleSheet();
    const RichStyleSheet fallback;
    RichFormatter formatter(FMetrics, sheet ? *sheet : fallback);
    FLayout = formatter.formatDocument(FDocument, fromDevice(std::max(0, width)));
    makeBands();
}

// Tops are collected first and bottoms filled in at the end from the next band's top. The bands
// therefore touch, and the space after a line belongs to the band above it.
void RichPagination::makeBands()
{
    FBands.clear();
    const RichListLayout &root = *FLayout->Root;
    const RichStyleSheet *sheet = FDocument.styleSheet();
    bool keepWithNext = false;
    for (const RichParaBlock &para : root.Paras) {
        const std::size_t first = FBands.size();
        const RichParaStyle *ps = sheet ? &sheet->paraStyleAt(para.ParaNo) : nullptr;
        for (int li = para.FirstLine; li < para.FirstLine + para.LineCount; ++li) {
            const RichLine &line = root.Lines[std::size_t(li)];
            const RichBox *box = line.BoxCount > 0 ? &root.Boxes[std::size_t(line.FirstBox)] : nullptr;
            if (box && box->Kind == RichBoxKind::Table && box->Table >= 0) {
                // One band per group of rows that merged cells hold together.
                const RichTableLayout &t = *root.Tables[std::size_t(box->Table)];
                for (std::size_t r = 0; r < t.RowTop.size(); ++r)
                    if (r == 0 || !t.JoinedToPrevious[r])
                        FBands.push_back({r == 0 ? line.Top : t.RowTop[r], 0, false, false});
            } else {
                FBands.push_back({line.Top, 0, false, false});
            }
        }
        // A paragraph without bands leaves keepWithNext as it was, so the wish of the paragraph
        // before it passes on to the next one that has bands.
        if (FBands.size() == first)
            continue;
        // Starting at the outer top makes the space above a paragraph move to the next slice along
        // with its first line.
        FBands[first].Top = para.OuterTop;
        FBands[first].KeepWithPrevious = keepWithNext;
        if (ps && ps->KeepLinesTogether)
            for (std::size_t b = first + 1; b < FBands.size(); ++b)
                FBands[b].KeepWithPrevious = true;
        if (root.List && para.FirstItem < root.List->count() && root.List->item(para.FirstItem)->PageBreakBefore)
            FBands[first].BreakBefore = true;
        keepWithNext = ps && ps->KeepWithNext;
    }
    // An empty document still gets one band, so it yields one slice instead of counting as not
    // initialised.
    if (FBands.empty()) {
        FBands.push_back({0, FLayout->Height, false, false});
        return;
    }
    FBands.front().Top = 0;
    for (std::size_t b = 0; b + 1 < FBands.size(); ++b)
        FBands[b].Bottom = std::max(FBands[b].Top, FBands[b + 1].Top);
    FBands.back().Bottom = std::max(FBands.back().Top, FLayout->Height);
}

bool RichPagination::isFinished() const
{
    if (FBands.empty())
        return true; // not initialised
    const int done = FSlices.empty() ? 0 : FSlices.back().Bottom;
    // The check for an existing slice matters when the layout has no height: 0 >= 0 would
    // otherwise end the work before the first slice.
    return done >= FBands.back().Bottom && !FSlices.empty();
}

// Takes as many whole bands as fit, then gives some back if the next band must stay with them.
// With bands ending at 40, 80 and 120 and a height of 100, the slice is 0 to 80; if the third band
// keeps with the second, it shrinks to 0 to 40.
bool RichPagination::formatNextSlice(int height)
{
    if (isFinished())
        return false;
    const int h = std::max(1, fromDevice(height));
    const int start = FSlices.empty() ? 0 : FSlices.back().Bottom;
    const int b = FSlices.empty() ? 0 : FSlices.back().NextBand;
    const int count = int(FBands.size());
    int e = b;
    while (e < count && FBands[std::size_t(e)].Bottom - start <= h) {
        // The test e > b lets a band with a break open its own slice; without it, that band would
        // stop the slice it starts.
        if (e > b && FBands[std::size_t(e)].BreakBefore)
            break;
        ++e;
    }
    Slice slice;
    slice.Top = start;
    // NextBand stays at b so the next call goes on inside the same band. A band 250 high in slices
    // of 100 is cut at 100 and 200, and its last 50 can share a slice with the bands after it.
    if (e == b) {
        // Taller than a whole slice: cut through it.
        slice.Bottom = start + h;
        slice.NextBand = b;
        if (slice.Bottom >= FBands[std::size_t(b)].Bottom) {
            slice.Bottom = FBands[std::size_t(b)].Bottom;
            slice.NextBand = b + 1;
        }
    } else {
        // Bands that must stay with the one before go to the next slice with it.
        if (e < count && !FBands[std::size_t(e)].BreakBefore) {
            int k = e;
            while (k > b && FBands[std::size_t(k)].KeepWithPrevious)
                --k;
            if (k > b)
                e = k;
        }
        slice.Bottom = FBands[std::size_t(e - 1)].Bottom;
        slice.NextBand = e;
    }
    FSlices.push_back(slice);
    return true;
}

int RichPagination::sliceHeight(int n) const
{
    const Slice &s = FSlices.at(std::size_t(n));
    return toDevice(s.Bottom - s.Top);
}

int RichPagination::lastSliceHeight() const
{
    return FSlices.empty() ? 0 : sliceHeight(sliceCount() - 1);
}

void RichPagination::undoLastSlice()
{
    if (!FSlices.empty())
        FSlices.pop_back();
}

void RichPagination::clearSlices()
{
    FSlices.clear();
}

// Slices that exist already are kept and included in the count, whatever height they were made
// with.
int RichPagination::paginate(int pageHeight)
{
    while (formatNextSlice(pageHeight)) {
    }
    return sliceCount();
}

void RichPagination::drawSlice(QPainter &painter, int n, QPoint at, int height) const
{
    const Slice &s = FSlices.at(std::size_t(n));
    if (!FLayout->Root)
        return;
    int sliceHeight = s.Bottom - s.Top;
    if (height > 0)
        sliceHeight = std::min(sliceHeight, fromDevice(height));
    const RichStyleSheet *sheet = FDocument.styleSheet();
    const RichStyleSheet fallback;
    const double scale = double(FPpi) / Font::kScreenPixelsPerInch;
    painter.save();
    // Translating before scaling keeps `at` in device pixels, while everything after the scale,
    // the clip included, is in screen pixels.
    painter.translate(at);
    painter.scale(scale, scale);
    painter.setClipRect(QRect(0, 0, std::max(FLayout->Width, FLayout->ClientWidth), sliceHeight), Qt::IntersectClip);
    Canvas canvas(painter, FMetrics);
    canvas.SetOrigin(QPoint(0, -s.Top));
    RichPaintOptions options;
    // The size is kept at 1 or more because the painter takes an empty clip to mean that
    // everything is painted.
    options.Clip = QRect(0, s.Top, std::max(1, FLayout->Width), std::max(1, sliceHeight));
    options.Printing = true;
    options.Scale = scale;
    RichPainter(canvas, sheet ? *sheet : fallback, FMetrics).paint(*FLayout->Root, options);
    painter.restore();
}

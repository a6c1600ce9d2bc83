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
    : m_document(document), m_metrics(metrics), m_layout(std::make_unique<RichFormattedDocument>())
{
}

RichPagination::~RichPagination() = default;

int RichPagination::toDevice(int pixels) const
{
    return int(std::nearbyint(double(pixels) * m_ppi / Font::kScreenPixelsPerInch));
}

int RichPagination::fromDevice(int pixels) const
{
    return int(qint64(pixels) * Font::kScreenPixelsPerInch / m_ppi);
}

void RichPagination::initialize(int width, int pixelsPerInch)
{
    m_ppi = std::clamp(pixelsPerInch, 1, 10000);
    m_slices.clear();
    const RichStyleSheet *sheet = m_document.styleSheet();
    const RichStyleSheet fallback;
    RichFormatter formatter(m_metrics, sheet ? *sheet : fallback);
    m_layout = formatter.formatDocument(m_document, fromDevice(std::max(0, width)));
    makeBands();
}

void RichPagination::makeBands()
{
    m_bands.clear();
    const RichListLayout &root = *m_layout->Root;
    const RichStyleSheet *sheet = m_document.styleSheet();
    bool keepWithNext = false;
    for (const RichParaBlock &para : root.Paras) {
        const std::size_t first = m_bands.size();
        const RichParaStyle *ps = sheet ? &sheet->paraStyleAt(para.ParaNo) : nullptr;
        for (int li = para.FirstLine; li < para.FirstLine + para.LineCount; ++li) {
            const RichLine &line = root.Lines[std::size_t(li)];
            const RichBox *box = line.BoxCount > 0 ? &root.Boxes[std::size_t(line.FirstBox)] : nullptr;
            if (box && box->Kind == RichBoxKind::Table && box->Table >= 0) {
                // One band per group of rows that merged cells hold together.
                const RichTableLayout &t = *root.Tables[std::size_t(box->Table)];
                for (std::size_t r = 0; r < t.RowTop.size(); ++r)
                    if (r == 0 || !t.JoinedToPrevious[r])
                        m_bands.push_back({r == 0 ? line.Top : t.RowTop[r], 0, false, false});
            } else {
                m_bands.push_back({line.Top, 0, false, false});
            }
        }
        if (m_bands.size() == first)
            continue;
        m_bands[first].Top = para.OuterTop;
        m_bands[first].KeepWithPrevious = keepWithNext;
        if (ps && ps->KeepLinesTogether)
            for (std::size_t b = first + 1; b < m_bands.size(); ++b)
                m_bands[b].KeepWithPrevious = true;
        if (root.List && para.FirstItem < root.List->count() && root.List->item(para.FirstItem)->PageBreakBefore)
            m_bands[first].BreakBefore = true;
        keepWithNext = ps && ps->KeepWithNext;
    }
    if (m_bands.empty()) {
        m_bands.push_back({0, m_layout->Height, false, false});
        return;
    }
    m_bands.front().Top = 0;
    for (std::size_t b = 0; b + 1 < m_bands.size(); ++b)
        m_bands[b].Bottom = std::max(m_bands[b].Top, m_bands[b + 1].Top);
    m_bands.back().Bottom = std::max(m_bands.back().Top, m_layout->Height);
}

bool RichPagination::isFinished() const
{
    if (m_bands.empty())
        return true; // not initialised
    const int done = m_slices.empty() ? 0 : m_slices.back().Bottom;
    return done >= m_bands.back().Bottom && !m_slices.empty();
}

bool RichPagination::formatNextSlice(int height)
{
    if (isFinished())
        return false;
    const int h = std::max(1, fromDevice(height));
    const int start = m_slices.empty() ? 0 : m_slices.back().Bottom;
    const int b = m_slices.empty() ? 0 : m_slices.back().NextBand;
    const int count = int(m_bands.size());
    int e = b;
    while (e < count && m_bands[std::size_t(e)].Bottom - start <= h) {
        if (e > b && m_bands[std::size_t(e)].BreakBefore)
            break;
        ++e;
    }
    Slice slice;
    slice.Top = start;
    if (e == b) {
        // Taller than a whole slice: cut through it.
        slice.Bottom = start + h;
        slice.NextBand = b;
        if (slice.Bottom >= m_bands[std::size_t(b)].Bottom) {
            slice.Bottom = m_bands[std::size_t(b)].Bottom;
            slice.NextBand = b + 1;
        }
    } else {
        // Bands that must stay with the one before go to the next slice with it.
        if (e < count && !m_bands[std::size_t(e)].BreakBefore) {
            int k = e;
            while (k > b && m_bands[std::size_t(k)].KeepWithPrevious)
                --k;
            if (k > b)
                e = k;
        }
        slice.Bottom = m_bands[std::size_t(e - 1)].Bottom;
        slice.NextBand = e;
    }
    m_slices.push_back(slice);
    return true;
}

int RichPagination::sliceHeight(int n) const
{
    const Slice &s = m_slices.at(std::size_t(n));
    return toDevice(s.Bottom - s.Top);
}

int RichPagination::lastSliceHeight() const
{
    return m_slices.empty() ? 0 : sliceHeight(sliceCount() - 1);
}

void RichPagination::undoLastSlice()
{
    if (!m_slices.empty())
        m_slices.pop_back();
}

void RichPagination::clearSlices()
{
    m_slices.clear();
}

int RichPagination::paginate(int pageHeight)
{
    while (formatNextSlice(pageHeight)) {
    }
    return sliceCount();
}

void RichPagination::drawSlice(QPainter &painter, int n, QPoint at, int height) const
{
    const Slice &s = m_slices.at(std::size_t(n));
    if (!m_layout->Root)
        return;
    int sliceHeight = s.Bottom - s.Top;
    if (height > 0)
        sliceHeight = std::min(sliceHeight, fromDevice(height));
    const RichStyleSheet *sheet = m_document.styleSheet();
    const RichStyleSheet fallback;
    const double scale = double(m_ppi) / Font::kScreenPixelsPerInch;
    painter.save();
    painter.translate(at);
    painter.scale(scale, scale);
    painter.setClipRect(QRect(0, 0, std::max(m_layout->Width, m_layout->ClientWidth), sliceHeight), Qt::IntersectClip);
    Canvas canvas(painter, m_metrics);
    canvas.SetOrigin(QPoint(0, -s.Top));
    RichPaintOptions options;
    options.Clip = QRect(0, s.Top, std::max(1, m_layout->Width), std::max(1, sliceHeight));
    options.Printing = true;
    options.Scale = scale;
    RichPainter(canvas, sheet ? *sheet : fallback, m_metrics).paint(*m_layout->Root, options);
    painter.restore();
}

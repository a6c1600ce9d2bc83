/*
 * Breaks text into measured lines and paints such a block white on black. Layout records each line
 * with its width, plus the line height and ascent; painting relies on those numbers and measures
 * nothing again, so both steps need the same font.
 */
#include "platform/TextBlock.h"
#include "platform/FontMetrics.h"
#include "utils/KivStrUtils.h"

#include <QFont>
#include <QImage>
#include <QPainter>

TextBlock LayoutTextBlock(FontMetrics &Metrics, const Font &Font, const QString &Text, bool WordBreak, int MaxWidth)
{
    TextBlock block;
    const TextMetrics tm = Metrics.Metrics(Font);
    block.LineHeight = tm.Height;
    block.Ascent = tm.Ascent;
    auto width = [&](const QString &s) { return Metrics.TextWidthW(Font, s); };
    // Keeps Lines and Widths the same length, as painting indexes both with one counter.
    auto addLine = [&](const QString &s) {
        block.Lines.append(s);
        block.Widths.push_back(width(s));
    };
    for (const QString &paragraph : SplitLines(Text)) {
        if (!WordBreak || width(paragraph) <= MaxWidth) {
            addLine(paragraph);
            continue;
        }
        // Words with the blanks before them; a line takes words while it fits.
        QString line;
        bool lineStarted = false;
        int i = 0;
        const int n = int(paragraph.size());
        while (i < n) {
            int j = i;
            while (j < n && paragraph[j] == QLatin1Char(' '))
                ++j;
            // Blanks that end the paragraph: if they do not fit they are dropped, rather than
            // starting an empty line.
            const bool onlyBlanks = j == n;
            while (j < n && paragraph[j] != QLatin1Char(' '))
                ++j;
            const QString piece = paragraph.mid(i, j - i);
            i = j;
            if (!lineStarted) {
                line = piece;
                // With 10 pixels a character and MaxWidth 60, "ab cde fg" gives "ab cde" (60) and
                // "fg" (20), as adding " fg" would make 90.
                lineStarted = true;
            } else if (width(line + piece) <= MaxWidth) {
                line += piece;
            } else if (!onlyBlanks) {
                addLine(line);
                // The blanks at the break are dropped.
                qsizetype k = 0;
                while (k < piece.size() && piece[k] == QLatin1Char(' '))
                    ++k;
                line = piece.mid(k);
            }
        }
        addLine(line);
    }
    int w = 0;
    for (int lw : block.Widths)
        w = std::max(w, lw);
    block.Size = QSize(w, block.LineHeight * int(block.Lines.size()));
    return block;
}

void PaintTextBlockWhite(QImage &Image, const QSize &Area, const Font &Font, const TextBlock &Block, bool Center,
                         QPoint Origin)
{
    QPainter p(&Image);
    const QRect area(QPoint(0, 0), Area);
    p.fillRect(area, Qt::black);
    // The clip is set before the translation, so it stays on Area while Origin moves only the
    // text.
    p.setClipRect(area);
    p.translate(Origin);
    QFont qfont = toQFont(Font);
    qfont.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::PreferAntialias));
    p.setFont(qfont);
    p.setPen(Qt::white);
    for (int i = 0; i < Block.Lines.size(); ++i) {
        const int x = Center ? (Block.Size.width() - Block.Widths[std::size_t(i)]) / 2 : 0;
        // drawText takes the baseline, hence the ascent: with height 16 and ascent 12, the second
        // line sits at 28.
        p.drawText(QPoint(x, i * Block.LineHeight + Block.Ascent), Block.Lines[i]);
    }
}

/*
 * Shows one equation document, or plain text, inside a Qt widget. Setters store their value and
 * then resize, repaint or both, depending on what the value affects. GetContentSize is the common
 * source: AdjustSize takes the widget's size from it and ContentOffset the alignment, so painting
 * must treat the internal leading just as it does.
 */
#include "equation/KivEqLabel.h"

#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <QPainter>

TKivEqLabel::TKivEqLabel(QWidget *parent) : QWidget(parent), FEqDocument(std::make_unique<TKivEqDocument>())
{
    resize(250, 250);
    FEqDocument->SetContainer(this);
    FEqDocument->SetFont(FFont);
    FEqDocument->SetColorize(false);
}

TKivEqLabel::~TKivEqLabel()
{
    // QWidget would delete its children only after this class's members are gone. Deleting them
    // here lets them die while the document still exists.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    FEqDocument.reset();
}

FontMetrics &TKivEqLabel::Metrics() const
{
    return FEqDocument->GetFontMetricsSource();
}

void TKivEqLabel::SetFontMetricsSource(FontMetrics *metrics)
{
    FEqDocument->SetFontMetricsSource(metrics);
    AdjustSize();
}

void TKivEqLabel::SetText(const QString &value)
{
    FEqError = false;
    FText = value;
    // The destructor runs on normal return and on a throw alike, so the label also takes the error
    // text's size when the exception passes on.
    struct After {
        TKivEqLabel &l;
        ~After()
        {
            l.AdjustSize();
            l.update();
        }
    } after{*this};
    if (!FTextMode) {
        try {
            FEqDocument->SetText(value);
        } catch (...) {
            FEqError = true;
            throw;
        }
    }
}

QString TKivEqLabel::GetText() const
{
    return FTextMode ? FText : FEqDocument->GetText();
}

void TKivEqLabel::SetTextMode(bool value)
{
    if (value == FTextMode)
        return;
    FTextMode = value;
    AdjustSize();
}

void TKivEqLabel::SetIncludeLeading(bool value)
{
    if (value == FIncludeLeading)
        return;
    FIncludeLeading = value;
    AdjustSize();
}

void TKivEqLabel::SetAlignment(TKivHAlignment value)
{
    // Alignment moves the content but leaves its size alone, so a repaint is enough.
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TKivEqLabel::SetVAlignment(TKivVAlignment value)
{
    if (value == FVAlignment)
        return;
    FVAlignment = value;
    update();
}

void TKivEqLabel::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    update();
}

void TKivEqLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustSize();
}

void TKivEqLabel::SetEqFont(const Font &font)
{
    FFont = font;
    FEqDocument->SetFont(font);
    AdjustSize();
    update();
}

QString TKivEqLabel::ShownText() const
{
    return FEqError ? FErrorText : FText;
}

int TKivEqLabel::GetAscent() const
{
    const TextMetrics tm = FEqDocument->GetTextMetrics();
    // A text line's ascent already contains the internal leading, so it is taken off when not
    // wanted; an equation's does not, so it is added when wanted. With ascent 18 and leading 4,
    // plain text gives 18 or 14.
    if (FTextMode)
        return FIncludeLeading ? tm.Ascent : tm.Ascent - tm.InternalLeading;
    return FEqDocument->GetAscent() + (FIncludeLeading ? tm.InternalLeading : 0);
}

int TKivEqLabel::GetDescent() const
{
    if (FTextMode)
        return FEqDocument->GetTextMetrics().Descent;
    return FEqDocument->GetDescent();
}

QSize TKivEqLabel::GetContentSize() const
{
    const TextMetrics tm = FEqDocument->GetTextMetrics();
    // An equation that failed to parse is measured as the error text, matching what paintEvent
    // draws.
    if (FTextMode || FEqError) {
        QSize s = Metrics().TextExtent(FFont, ShownText());
        if (!FIncludeLeading)
            s.setHeight(s.height() - tm.InternalLeading);
        return s;
    }
    return QSize(FEqDocument->GetWidth(),
                 FEqDocument->GetHeight() + (FIncludeLeading ? tm.InternalLeading : 0));
}

bool TKivEqLabel::CanAutoSize(int &newWidth, int &newHeight) const
{
    // A label without a parent is never auto-sized; newWidth and newHeight are then left
    // untouched.
    if (!parentWidget() || !FAutoSize)
        return false;
    const QSize s = GetContentSize();
    newWidth = s.width();
    newHeight = s.height();
    return true;
}

void TKivEqLabel::AdjustSize()
{
    int w = 0, h = 0;
    if (CanAutoSize(w, h))
        resize(w, h);
}

QPoint TKivEqLabel::ContentOffset() const
{
    const QSize s = GetContentSize();
    int x = 0, y = 0;
    // In a label 100 wide, content 60 wide starts at 40 when right-aligned and at 20 when centred.
    // Content larger than the label gives a negative offset and is cut off at the edges.
    if (FAlignment == taRightJustify)
        x = width() - s.width();
    else if (FAlignment == taCenter)
        x = (width() - s.width()) / 2;
    if (FVAlignment == taBottom)
        y = height() - s.height();
    else if (FVAlignment == taMiddle)
        y = (height() - s.height()) / 2;
    return QPoint(x, y);
}

void TKivEqLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FTransparent)
        painter.fillRect(rect(), toQColor(FColor));
    Canvas canvas(painter, Metrics());
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetPenColor(FFont.Color);
    QPoint offset = ContentOffset();
    const TextMetrics tm = FEqDocument->GetTextMetrics();
    if (FTextMode || FEqError) {
        canvas.SetFont(FFont);
        // The text is drawn from the top of its cell, leading included. Since the measured height
        // leaves the leading out, the text moves up by the same amount.
        if (!FIncludeLeading)
            offset.ry() -= tm.InternalLeading;
        canvas.TextOut(offset.x(), offset.y(), ShownText());
        return;
    }
    // The equation has no leading of its own, so it moves down to leave the room that
    // GetContentSize added.
    if (FIncludeLeading)
        offset.ry() += tm.InternalLeading;
    CanvasOriginMove move(canvas, offset.x(), offset.y());
    FEqDocument->Paint(canvas);
}

/*
 * Reads a table of periods and data series from XML, evaluates its texts and draws them over a
 * time axis. Loading fills FCells through Reserve, which holds the table to its size caps.
 * UpdateControl hands the result of EvaluateCells to the control's Fill, which lays out the cells
 * and asks for a repaint; FCells keeps the unevaluated texts, and these are what is saved. The
 * control paints from the widths and heights LayoutCells last worked out, so they must be renewed
 * when cells, gap or font change. Cell 0 of a row is its label.
 */
#include "objects/ZynTimeline.h"

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "engine/RVXMLRoutines.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "objects/ZynEqControls.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

// The widest column and gap a page shows, in pixels.
constexpr int MaxBaseWidth = 400;
constexpr int MaxGap = 100;

// A row of Count empty texts.
QStringList emptyRow(int Count)
{
    QStringList row;
    row.reserve(Count);
    for (int i = 0; i < Count; ++i)
        row.append(QString());
    return row;
}

// Only grows: a row already Count long or longer keeps its cells, so callers can ask for a column
// without checking the length first.
void lengthen(QStringList &Row, int Count)
{
    while (Row.size() < Count)
        Row.append(QString());
}

} // namespace

// --- TZynTimeline -------------------------------------------------------------------------

TZynTimeline::TZynTimeline(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("Timeline");
    Clear();
}

TZynTimeline::~TZynTimeline() = default;

// Warnings go to the problem's message list; a timeline without a problem has nowhere to put them,
// so the text is dropped.
void TZynTimeline::Warn(const QString &Text)
{
    if (TZynProblem *problem = Problem())
        problem->Messages.append(QStringLiteral("[Warning] ") + Text);
}

// Leaves three rows of five cells: the periods and two series, each with a label and four data.
// The table built here has to agree with FDataRows and FDataCols.
void TZynTimeline::Clear()
{
    TZynNamedObject::Clear();
    FDataRows = 3;
    FDataCols = 5;
    FCells.assign(3, emptyRow(5));
}

// Rows are added up to Row even when the cell cap then refuses the length, so a false result can
// leave Row present but shorter than asked; callers must not write Count cells after it. Rows
// skipped on the way get no cells: with three rows present, Row 5 adds rows 3, 4 and 5 and
// lengthens only row 5.
bool TZynTimeline::Reserve(int Row, int Count)
{
    qint64 cells = 0;
    for (const QStringList &row : FCells)
        cells += row.size();
    // FCapped keeps the warning to one for each load, however many lengths are refused;
    // LoadFromXML resets it.
    auto capped = [this] {
        if (!FCapped)
            Warn(QStringLiteral("Timeline %1 holds more than %2 rows, %3 cells in a row or %4 cells; the rest is "
                                "left out.")
                     .arg(Name())
                     .arg(kMaxTableRows)
                     .arg(kMaxTableCols)
                     .arg(kMaxTableCells));
        FCapped = true;
        return false;
    };
    if (Row >= kMaxTableRows || Count > kMaxTableCols)
        return capped();
    while (int(FCells.size()) <= Row)
        FCells.push_back(QStringList());
    QStringList &row = FCells[std::size_t(Row)];
    if (row.size() < Count) {
        // Only the growth counts against the total: a row of 5 asked to hold 8 needs room for 3
        // more cells.
        if (cells + (Count - row.size()) > kMaxTableCells)
            return capped();
        lengthen(row, Count);
    }
    return true;
}

void TZynTimeline::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FCapped = false;
    // A column or gap wider than a page pushes the rest of the step out of
    // sight; a negative one overlaps its neighbours.
    FLoadNotes.clear();
    // A changed value leaves a note for ListAuthorData, with the attribute's own text. A basewidth
    // of 500 becomes 400 and is noted as more than 400 pixels; 400 itself passes without a note.
    const auto clamped = [this, &Element](const char *Attribute, int Default, int Most) {
        const QString text = NumberAttr(Element, Attribute, TNumberReading::Integer);
        const int value = AttrToInt(text, Default);
        const int kept = std::clamp(value, 0, Most);
        if (kept != value)
            FLoadNotes.push_back({QLatin1String(Attribute), text,
                                  value > Most ? QStringLiteral("is more than %1 pixels; %1 is used").arg(Most)
                                               : QStringLiteral("is less than 0; 0 is used")});
        return kept;
    };
    FBaseWidth = clamped("basewidth", 60, MaxBaseWidth);
    FGap = clamped("gap", 4, MaxGap);
    // Every row needs its label cell and the periods row must exist.
    FDataRows = std::max(1, AttrToInt(NumberAttr(Element, "datarows", TNumberReading::Integer), 3));
    // The label counts as a column: datacols 5 gives the label and four data cells.
    FDataCols = std::max(1, AttrToInt(NumberAttr(Element, "datacols", TNumberReading::Integer), 5));
    FCells.clear();
    // The declared size is laid out first, so an element with fewer data leaves blank cells behind
    // its own. FDataRows and FDataCols keep the declared numbers even if the caps stop this loop.
    for (int r = 0; r < FDataRows; ++r)
        if (!Reserve(r, FDataCols))
            break;
    int series = 0;
    for (const XmlNode &child : Element.childElements()) {
        int row = -1;
        if (child.name().compare(QLatin1String("periods"), Qt::CaseInsensitive) == 0)
            row = 0;
        else if (child.name().compare(QLatin1String("dataseries"), Qt::CaseInsensitive) == 0)
            row = ++series;
        else
            continue;
        QStringList values{child.attribute(QStringLiteral("label"))};
        for (const XmlNode &data : child.childElements())
            if (data.name().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
                values.append(data.attribute(QStringLiteral("value")));
        int count = int(values.size());
        // Looks for the longest start of the row that fits. A row past the row cap gets nothing,
        // one that is too wide drops to kMaxTableCols in one step, and one that meets the cell cap
        // gives up a cell at a time. The copy below relies on Reserve having granted count.
        while (count > 0 && !Reserve(row, count))
            count = row >= kMaxTableRows ? 0 : std::min(count - 1, kMaxTableCols);
        for (int i = 0; i < count; ++i)
            FCells[std::size_t(row)][i] = values[i];
    }
}

void TZynTimeline::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("basewidth"), QString::number(FBaseWidth));
    Element.setAttribute(QStringLiteral("gap"), QString::number(FGap));
    Element.setAttribute(QStringLiteral("datarows"), QString::number(FDataRows));
    Element.setAttribute(QStringLiteral("datacols"), QString::number(FDataCols));
    // On loading, a series is known only by its place among the dataseries elements, so the rows
    // have to be written in order. value(0) gives an empty label for a row without cells.
    for (std::size_t r = 0; r < FCells.size(); ++r) {
        const QStringList &row = FCells[r];
        XmlNode node = Element.appendElement(r == 0 ? QStringLiteral("periods") : QStringLiteral("dataseries"));
        node.setAttribute(QStringLiteral("label"), row.value(0));
        for (qsizetype i = 1; i < row.size(); ++i)
            node.appendElement(QStringLiteral("data")).setAttribute(QStringLiteral("value"), row[i]);
    }
}

void TZynTimeline::ListAuthorData(TZynAuthorData &Data)
{
    // The function ignores the text it is given and returns the finding made at load, because the
    // clamped number has replaced the original by now.
    for (const TLoadNote &note : FLoadNotes)
        Data.Item(
            QStringLiteral("%1 %2").arg(Name(), note.Attribute), note.Text,
            [Done = note.Done](const QString &) { return Done; }, {}, true);
    // The data are expressions, read as the page reads them: one that
    // cannot be read, or names nothing, would show as written.
    for (std::size_t r = 0; r < FCells.size(); ++r) {
        const QString row = r == 0 ? QStringLiteral("periods") : QStringLiteral("dataseries %1").arg(r);
        // Cell 0 is the label and is not checked, so data 1 is the first data element of the row
        // in the document.
        for (qsizetype i = 1; i < FCells[r].size(); ++i)
            Data.Expression(QStringLiteral("%1 %2 data %3 value").arg(Name(), row).arg(i), FCells[r][i]);
    }
}

// A text is first tried as an expression to find out whether it yields an array. If it does, the
// items fill the cells from there on; if it does not, or cannot be evaluated, the text itself is
// shown with its references expanded.
TZynTimelineCells TZynTimeline::EvaluateCells()
{
    // Rows start as wide as the periods and grow if an array reaches further. The control takes
    // its column count from row 0, so series cells beyond that row are held but not drawn.
    const int columns = FCells.empty() ? 0 : int(FCells.front().size());
    TZynTimelineCells result(FCells.size(), emptyRow(columns));
    TZynProblem *problem = Problem();
    // One expression for every cell: no "~" expansion, a blank text is 0.
    TZynExpression expression(problem);
    expression.EmptyAsZero = true;
    for (std::size_t r = 0; r < FCells.size(); ++r) {
        QStringList &out = result[r];
        int c = -1;
        for (const QString &text : FCells[r]) {
            ++c;
            if (c >= kMaxTableCols)
                break;
            lengthen(out, c + 1);
            bool spread = false;
            try {
                expression.SetText(text);
                const Variant value = expression.Evaluate();
                if (value.isArray()) {
                    const VariantArray &items = value.AsArray();
                    const int n = std::min<int>(int(items.size()), kMaxTableCols - c);
                    for (int i = 0; i < n; ++i) {
                        const Variant &item = items[std::size_t(i)];
                        QString shown;
                        // A NaN item, or one that cannot be written as text, leaves its cell
                        // blank, and the items after it keep their places.
                        if (!(item.type() == Variant::Type::Double && std::isnan(item.doubleValue()))) {
                            try {
                                shown = item.ToString();
                            } catch (const std::exception &) {
                                shown.clear();
                            }
                        }
                        lengthen(out, c + i + 1);
                        out[c + i] = shown;
                    }
                    // Moves on to the last cell filled, so that the next text follows the array.
                    // An array of 3 at column 1 fills columns 1 to 3, c becomes 3 and the next
                    // text goes to column 4. An empty array leaves its one cell blank.
                    if (n > 0)
                        c += n - 1;
                    spread = true;
                }
            } catch (const std::exception &) {
                spread = false;
            }
            if (spread)
                continue;
            // Anything but an array shows its text with the references filled in.
            QString shown = text;
            if (problem) {
                try {
                    shown = problem->ExpandText(text);
                } catch (const std::exception &) {
                    shown = text;
                }
            }
            out[c] = shown;
        }
    }
    return result;
}

QWidget *TZynTimeline::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    // The control keeps a plain pointer to this timeline and reaches the problem through it when
    // it measures and paints, so the timeline has to outlive its use.
    auto *control = new TZynTimelineControl(this, View);
    control->setFont(toQFont(ViewTextFont(View)));
    return control;
}

void TZynTimeline::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    (void)View;
    Shift = 0;
    if (auto *control = dynamic_cast<TZynTimelineControl *>(Control))
        control->Fill(EvaluateCells(), FBaseWidth, FGap);
}

// --- TZynTimelineControl -----------------------------------------------------------------

TZynTimelineControl::TZynTimelineControl(TZynTimeline *Timeline, QWidget *Parent)
    : QWidget(Parent), FTimeline(Timeline), FEqDoc(std::make_unique<TKivEqDocument>())
{
    setEnabled(false);
    FEqDoc->SetFontMetricsSource(&Metrics());
    resize(1, 1);
}

TZynTimelineControl::~TZynTimelineControl() = default;

FontMetrics &TZynTimelineControl::Metrics() const
{
    TZynProblem *problem = FTimeline ? FTimeline->Problem() : nullptr;
    return problem ? problem->GetFontMetrics() : screenFontMetrics();
}

QString TZynTimelineControl::CellText(int Col, int Row) const
{
    if (Row == 1 || Row < 0 || Col < 0)
        return {};
    // Takes the axis out of the count: grid row 2 reads cell row 1, grid row 3 reads cell row 2.
    // value() below gives an empty text for a column past the end of a short row.
    const std::size_t cellRow = Row == 0 ? 0 : std::size_t(Row - 1);
    if (cellRow >= FCells.size())
        return {};
    return FCells[cellRow].value(Col);
}

void TZynTimelineControl::Fill(TZynTimelineCells Cells, int BaseWidth, int Gap)
{
    FCells = std::move(Cells);
    FBaseWidth = BaseWidth;
    FGap = Gap;
    LayoutCells();
    update();
}

static Font widgetFont(const QWidget &Widget)
{
    const QFont f = Widget.font();
    unsigned style = 0;
    if (f.bold())
        style |= fsBold;
    if (f.italic())
        style |= fsItalic;
    // pointSize() is -1 for a font whose size was set in pixels; 12 is used then.
    return Font(f.family(), f.pointSize() > 0 ? f.pointSize() : 12, style);
}

// An empty text is measured as "0", so blank cells and the axis row still get the height of a
// digit. Text the document refuses is measured plainly, to match the way paintEvent then draws it.
QSize TZynTimelineControl::Measure(const QString &Text)
{
    const QString text = Text.isEmpty() ? QStringLiteral("0") : Text;
    const Font font = widgetFont(*this);
    try {
        FEqDoc->SetFont(font);
        FEqDoc->SetText(text);
        return QSize(FEqDoc->GetWidth(), FEqDoc->GetHeight());
    } catch (const TarnwellError &) {
        return Metrics().TextExtent(font, text);
    }
}

// Column 0 is as wide as its widest label; the others are FBaseWidth whatever they hold. A row is
// as high as its tallest cell plus the gap: cells 18 and 20 high with a gap of 4 give 24.
void TZynTimelineControl::LayoutCells()
{
    const int rows = RowCount(), cols = ColCount();
    FColWidths.assign(std::size_t(cols), FBaseWidth);
    FRowHeights.assign(std::size_t(rows), 0);
    if (cols > 0)
        FColWidths[0] = 0;
    for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        for (int c = 0; c < cols; ++c) {
            const QSize size = Measure(CellText(c, r));
            tallest = std::max(tallest, size.height());
            if (c == 0)
                FColWidths[0] = std::max(FColWidths[0], size.width());
        }
        FRowHeights[std::size_t(r)] = tallest + FGap;
    }
    int width = 0, height = 0;
    for (const int w : FColWidths)
        width += w;
    for (const int h : FRowHeights)
        height += h;
    resize(std::max(1, width), std::max(1, height));
}

void TZynTimelineControl::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        LayoutCells();
}

void TZynTimelineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Canvas canvas(painter, Metrics());
    const Font font = widgetFont(*this);
    TZynProblem *problem = FTimeline ? FTimeline->Problem() : nullptr;
    // The counts come from the sizes last laid out, so the loops stay within the two size lists.
    const int rows = int(FRowHeights.size()), cols = int(FColWidths.size());
    int top = 0;
    for (int r = 0; r < rows; ++r) {
        const int bottom = top + FRowHeights[std::size_t(r)];
        int left = 0;
        for (int c = 0; c < cols; ++c) {
            const int right = left + FColWidths[std::size_t(c)];
            canvas.SetBrush(Brush{clWhite});
            canvas.FillRect(left, top, right, bottom);
            if (r != 1) {
                const QString text = CellText(c, r);
                if (!text.isEmpty()) {
                    const QSize size = Measure(text);
                    // Labels start at the left edge and other texts are centred: one 20 wide in a
                    // column of 60 starts 20 in.
                    const int x = c == 0 ? left : left + (right - left - size.width()) / 2;
                    const int y = top + (bottom - top - size.height()) / 2;
                    try {
                        FEqDoc->SetFont(font);
                        if (problem) {
                            FEqDoc->SetSIComma(problem->SICommaFormatting);
                            FEqDoc->SetSICommaChar(problem->SICommaChar);
                            FEqDoc->SetSICommaDecimal(problem->SICommaDecimal);
                        }
                        FEqDoc->SetText(text);
                        canvas.MoveOrigin(x, y);
                        FEqDoc->Paint(canvas);
                        canvas.MoveOrigin(-x, -y);
                    } catch (const TarnwellError &) {
                        canvas.SetFont(font);
                        canvas.TextOut(x, y, text);
                    }
                }
            } else if (c >= 1) {
                // The axis: three lines, half from or to the centre at the ends;
                // dashed and without a tick under an empty period.
                const int y1 = top + FGap / 2;
                const int y2 = y1 + (bottom - top) - FGap;
                // With top 24, bottom 48 and a gap of 4, the tick runs from 26 to 46 and the three
                // lines lie at 35, 36 and 37.
                const int y = (y1 + y2) / 2;
                const int centre = (left + right) / 2;
                const int x1 = c == 1 ? centre : left;
                const int x2 = c == cols - 1 ? centre : right;
                const bool solid = !CellText(c, 0).isEmpty();
                Pen pen = canvas.GetPen();
                const Pen kept = pen;
                pen.Style = solid ? PenStyle::Solid : PenStyle::Dash;
                canvas.SetPen(pen);
                for (int dy = -1; dy <= 1; ++dy) {
                    canvas.MoveTo(x1, y + dy);
                    canvas.LineTo(x2, y + dy);
                }
                if (solid) {
                    canvas.MoveTo(centre, y1);
                    canvas.LineTo(centre, y2);
                }
                // Put back so that a dashed pen does not carry over into the next column.
                canvas.SetPen(kept);
            }
            left = right;
        }
        top = bottom;
    }
}

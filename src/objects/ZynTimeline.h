// The timeline ("Timeline"): a finance display of period labels over a
// three-line time axis and rows of data series below it, every cell drawn as
// math. Cells may hold variable references or array expressions: an array
// spreads over the following periods. It takes no answer.
#pragma once

#include "engine/ZynNamedObject.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class FontMetrics;
class TKivEqDocument;
class TZynTimeline;

using TZynTimelineCells = std::vector<QStringList>;

// The control: one widget that lays the evaluated cells out in columns and
// paints them; grid row 0 the periods, row 1 the axis, rows 2 and up the
// data series. It takes no input.
class TZynTimelineControl : public QWidget {
public:
    explicit TZynTimelineControl(TZynTimeline *Timeline, QWidget *Parent = nullptr);
    ~TZynTimelineControl() override;

    // New cells and sizes; the control lays itself out again.
    void Fill(TZynTimelineCells Cells, int BaseWidth, int Gap);
    const TZynTimelineCells &Cells() const { return FCells; }
    int RowCount() const { return int(FCells.size()) + 1; }
    int ColCount() const { return FCells.empty() ? 0 : int(FCells.front().size()); }
    // The text of a grid cell: empty for the axis row and outside the cells.
    QString CellText(int Col, int Row) const;
    const std::vector<int> &ColWidths() const { return FColWidths; }
    const std::vector<int> &RowHeights() const { return FRowHeights; }
    // Measures every cell and sizes the control.
    void LayoutCells();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    FontMetrics &Metrics() const;
    // The size of a text drawn as markup, or as plain text when it is none.
    QSize Measure(const QString &Text);

    TZynTimeline *FTimeline;
    TZynTimelineCells FCells;
    int FBaseWidth = 60;
    int FGap = 4;
    std::unique_ptr<TKivEqDocument> FEqDoc;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
};

class TZynTimeline : public TZynNamedObject {
public:
    explicit TZynTimeline(TZynObjectHolder *Owner);
    ~TZynTimeline() override;

    const TZynTimelineCells &Cells() const { return FCells; }
    int BaseWidth() const { return FBaseWidth; }
    int Gap() const { return FGap; }
    int DataRows() const { return FDataRows; }
    int DataCols() const { return FDataCols; }
    // The cells as shown: each text evaluated (see the source).
    TZynTimelineCells EvaluateCells();

    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    void Clear() override;
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    bool IsOutputObject() override { return true; }
    // What the load clamped ("basewidth", "gap"), and data that cannot be
    // read or name nothing.
    void ListAuthorData(TZynAuthorData &Data) override;

private:
    void Warn(const QString &Text);
    // Row Row made at least Count cells long, within the size caps; false
    // when the caps leave no room.
    bool Reserve(int Row, int Count);

    TZynTimelineCells FCells;
    int FBaseWidth = 60;
    int FGap = 4;
    int FDataRows = 3;
    int FDataCols = 5;
    bool FCapped = false;
    // What the load changed, to be told: the attribute, its text and what
    // was used.
    struct TLoadNote {
        QString Attribute, Text, Done;
    };
    std::vector<TLoadNote> FLoadNotes;
};

// The grid end to end, as a user drives it: a small ledger whose cells come
// from a drawing hook, edited only through synthetic keys, clicks and the
// wheel. The test checks what the user sees (painted cells, the editor's place
// and text, the open list, the scroll bars) and what the owner received.
#include "GridTestSupport.h"

#include "platform/Canvas.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The ledger: a header row, a row-number column, and item, quantity, price and
// account columns; the account is picked from a list.
class DemoLedger : public TKivDrawGrid {
public:
    static constexpr int Rows = 21;
    static constexpr int AccountCol = 4;

    DemoLedger()
    {
        SetColCount(5);
        SetRowCount(Rows);
        SetColWidths(0, 30);
        SetOptions(Options() | goEditing | goAlwaysShowEditor | goTabs);
        const QStringList header{"", "Item", "Qty", "Price", "Account"};
        for (int c = 0; c < 5; ++c)
            Cells[{c, 0}] = header[c];
        for (int r = 1; r < Rows; ++r)
            Cells[{0, r}] = QString::number(r);
        Cells[{1, 1}] = "Paper";
        Cells[{2, 1}] = "2";
        Cells[{1, 2}] = "Pens";
        Cells[{4, 2}] = "Supplies";
        OnDrawCell = [this](TKivCustomGrid &, int col, int row, const TRect &rect, TGridDrawState state) {
            Painted.insert({col, row});
            const QString text = Cells[{col, row}];
            Canvas &canvas = GetCanvas();
            if (!text.isEmpty() && !(state & gdFixed)) {
                canvas.SetBrush(Brush{FilledColor, BrushStyle::Solid});
                canvas.FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
            }
            canvas.SetBrushStyle(BrushStyle::Clear);
            canvas.TextOut(rect.Left + 2, rect.Top + 2, text);
        };
        OnGetEditText = [this](TKivCustomGrid &, int col, int row, QString &value) { value = Cells[{col, row}]; };
        OnSetEditText = [this](TKivCustomGrid &, int col, int row, const QString &value) {
            Received.push_back(value);
            Cells[{col, row}] = value;
        };
    }

    TEditStyle GetEditStyle(int col, int) override { return col == AccountCol ? esPickList : esSimple; }
    TKivInplaceEdit *CreateEditor() override
    {
        auto *editor = new TKivInplaceEditList();
        editor->OnGetPickListItems = [](int, int, QStringList &items) { items = {"Cash", "Rent", "Supplies"}; };
        return editor;
    }
    TKivInplaceEditList *Editor() const { return static_cast<TKivInplaceEditList *>(InplaceEdit()); }

    static constexpr TColor FilledColor = clMoneyGreen;
    std::map<CellKey, QString> Cells;
    std::set<CellKey> Painted;
    QStringList Received;
};

QColor seenAt(DemoLedger &g, QPoint p)
{
    return g.viewport()->grab().toImage().pixelColor(p);
}

} // namespace

TEST(GridDemo, LedgerEditedByKeysMouseAndWheel)
{
    DemoLedger g;
    g.resize(420, 220);
    showAndFocus(g);
    const QColor filled = toQColor(DemoLedger::FilledColor);

    // What the hook painted: filled cells where there is text.
    EXPECT_TRUE(g.Painted.count({1, 1}) && g.Painted.count({4, 2}));
    EXPECT_EQ(seenAt(g, {g.CellRect(2, 2).Left + 5, g.CellRect(2, 2).Top + 20}), toQColor(clWindow));
    EXPECT_EQ(seenAt(g, {g.CellRect(1, 2).Left + 50, g.CellRect(1, 2).Top + 20}), filled);
    QScrollBar *v = g.verticalScrollBar();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->value(), 0);
    EXPECT_FALSE(g.horizontalScrollBar()->isVisible());

    // The editor stands on the current cell and shows its text, all selected.
    ASSERT_NE(g.Editor(), nullptr);
    EXPECT_TRUE(g.Editor()->isVisible());
    EXPECT_EQ(g.Editor()->geometry(), g.CellRect(1, 1).ToQRect());
    EXPECT_EQ(g.Editor()->text(), "Paper");
    EXPECT_EQ(g.Editor()->selectedText(), "Paper");

    // Typing replaces the text; every keystroke reaches the owner.
    typeText("Ink");
    EXPECT_EQ(g.Received, (QStringList{"I", "In", "Ink"}));
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{2, 1}));
    EXPECT_EQ(g.Editor()->text(), "2");
    typeText("5");
    typeKey(Qt::Key_Tab);
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(g.Current(), (TGridCoord{4, 1}));
    EXPECT_EQ(g.Editor()->EditStyle(), esPickList);

    // The account comes from the drop-down: type-ahead, then Enter.
    typeKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(g.Editor()->ListVisible());
    TPopupListbox *list = g.Editor()->PickList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->height(), 3 * list->ItemHeight() + 4);
    EXPECT_EQ(list->currentRow(), -1);
    typeText("r");
    EXPECT_EQ(list->currentRow(), 1);
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(g.Editor()->text(), "Rent");
    EXPECT_EQ(g.Cells[CellKey(4, 1)], "Rent");

    // The edited cells now show the hook's fill where the editor has left.
    EXPECT_EQ(g.Cells[CellKey(1, 1)], "Ink");
    EXPECT_EQ(g.Cells[CellKey(2, 1)], "5");
    EXPECT_EQ(seenAt(g, {g.CellRect(1, 1).Left + 50, g.CellRect(1, 1).Top + 20}), filled);
    EXPECT_EQ(seenAt(g, {g.CellRect(3, 1).Left + 50, g.CellRect(3, 1).Top + 20}), toQColor(clWindow));

    // A click on another cell moves the editor there.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centerOf(g.CellRect(1, 2)));
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
    EXPECT_EQ(g.Editor()->geometry(), g.CellRect(1, 2).ToQRect());
    EXPECT_EQ(g.Editor()->text(), "Pens");

    // The wheel moves nothing by itself.
    QWheelEvent turn(QPointF(100, 100), g.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.viewport(), &turn);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
    EXPECT_EQ(g.TopRow(), 1);

    // Ctrl+End scrolls to the last row; the bar follows the view.
    typeKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.Current(), (TGridCoord{4, DemoLedger::Rows - 1}));
    EXPECT_GT(g.TopRow(), 1);
    EXPECT_EQ(v->value(), 127);
    g.Painted.clear();
    g.viewport()->grab();
    EXPECT_TRUE(g.Painted.count({0, DemoLedger::Rows - 1}));
    EXPECT_FALSE(g.Painted.count({0, 1}));
    EXPECT_TRUE(g.Painted.count({1, 0})); // the header row stays
    EXPECT_EQ(g.Editor()->geometry(), g.CellRect(4, DemoLedger::Rows - 1).ToQRect());
    // Clicks in the bar's groove above the thumb page back to the first rows.
    for (int i = 0; i < 10 && g.TopRow() > 1; ++i)
        QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(v->width() / 2, v->width() + 3));
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(seenAt(g, {g.CellRect(1, 1).Left + 50, g.CellRect(1, 1).Top + 20}), filled);
}

// A grid for the tests: spans, border insets, the Tab target and edit styles
// come from tables the test fills; every hook call is recorded.
#pragma once

#include "objects/grid/KivDrawGrid.h"
#include "objects/grid/KivInplaceEditList.h"
#include "objects/grid/PopupListbox.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

using CellKey = std::pair<int, int>;

class TestGrid : public TKivDrawGrid {
public:
    explicit TestGrid(QWidget *parent = nullptr) : TKivDrawGrid(parent)
    {
        // Entries stay from one paint to the next, so a test that asks which cells were painted
        // has to clear Drawn first. CellFill runs after the recording and may paint the cell
        // itself.
        OnDrawCell = [this](TKivCustomGrid &, int col, int row, const TRect &rect, TGridDrawState state) {
            Drawn[{col, row}] = rect;
            DrawStates[{col, row}] = state;
            if (CellFill)
                CellFill(col, row, rect, state);
        };
        OnGetEditText = [this](TKivCustomGrid &, int col, int row, QString &value) {
            auto it = Texts.find({col, row});
            value = it == Texts.end() ? QString() : it->second;
        };
        // The text goes back into Texts, so the next OnGetEditText returns it, while SetTexts
        // keeps each call in order, repeats included.
        OnSetEditText = [this](TKivCustomGrid &, int col, int row, const QString &value) {
            SetTexts.push_back({{col, row}, value});
            Texts[{col, row}] = value;
        };
    }

    std::map<CellKey, int> Spans;
    std::map<CellKey, TRect> Borders;
    std::map<CellKey, QString> Texts;
    std::map<CellKey, QStringList> Lists;
    std::vector<std::pair<CellKey, QString>> SetTexts;
    std::map<CellKey, TRect> Drawn;
    std::map<CellKey, TGridDrawState> DrawStates;
    std::function<void(int, int, const TRect &, TGridDrawState)> CellFill;
    std::function<bool(bool, int &, int &)> TabTarget;
    int EditLimit = 0;
    int Reentered = 0;
    // Set when a span is asked for a column below 0; nothing in this class sets it back.
    bool AskedNegativeColumn = false;

    int GetCellColSpan(int col, int row) override
    {
        if (col < 0)
            AskedNegativeColumn = true;
        auto it = Spans.find({col, row});
        return it == Spans.end() ? 1 : it->second;
    }
    // Without an entry, borders keeps the values the caller passed in.
    void GetCellBorders(int col, int row, TRect &borders) override
    {
        auto it = Borders.find({col, row});
        if (it != Borders.end())
            borders = it->second;
    }
    void EditCellReentered() override { ++Reentered; }
    // TabTarget may change col and row in place; without one the result is false and both stay as
    // they were.
    bool FindNextTabCell(bool backward, int &col, int &row) override
    {
        return TabTarget ? TabTarget(backward, col, row) : false;
    }
    int GetEditLimit() override { return EditLimit; }
    TEditStyle GetEditStyle(int col, int row) override
    {
        return Lists.count({col, row}) ? esPickList : esSimple;
    }
    // The items are looked up at the moment they are asked for, so a list added after the editor
    // was created is still found.
    TKivInplaceEdit *CreateEditor() override
    {
        auto *editor = new TKivInplaceEditList();
        editor->OnGetPickListItems = [this](int col, int row, QStringList &items) {
            auto it = Lists.find({col, row});
            if (it != Lists.end())
                items = it->second;
        };
        return editor;
    }
    // The cast is unchecked and relies on CreateEditor making this type; a null editor stays null.
    TKivInplaceEditList *ListEditor() const { return static_cast<TKivInplaceEditList *>(InplaceEdit()); }
};

// Shows a top-level widget, makes its window active and focuses it.
inline void showAndFocus(QWidget &w)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// A grid without border or scroll bars, so its client area is its size.
inline void makePlain(TKivCustomGrid &g, int width, int height)
{
    g.SetBorderStyle(bsNone);
    g.SetScrollBars(ssNone);
    g.resize(width, height);
}

// Types keys into whatever has the focus, as a keyboard would.
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Pending events may still move the focus, so they run before the target is read.
    QApplication::processEvents();
    QWidget *target = QApplication::focusWidget();
    // A failed ASSERT leaves only this function; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
}

inline void typeText(const QString &text)
{
    // The focus is read again for each character, since the key before may have moved it. The
    // characters have to be in Latin-1.
    for (QChar c : text) {
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

inline QPoint centerOf(const TRect &r)
{
    // Halves are cut to whole pixels: {130, 50, 194, 74} gives (162, 62).
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

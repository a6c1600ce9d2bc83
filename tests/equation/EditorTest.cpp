/*
 * Drives an equation editor with synthetic Qt key and mouse events and with direct calls, then
 * reads the result back as markup, caret position, selection and undo count. Tests on the fixture
 * start with a fresh, empty editor that is shown and focused, and two counters record its change
 * and undo callbacks. The fixed fake font makes every character 10 pixels wide, so mouse positions
 * can be worked out by hand. The render test uses the real fonts instead, and the nested tests
 * supply a callback that makes, or fails to make, the editor for an @INPUT field.
 */
#include "EqTestSupport.h"
#include "support/TestSupport.h"

#include "equation/KivEqEditor.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqSymbolW.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The literals passed here are plain ASCII markup. Signs such as the euro lie outside Latin-1 and
// are built from QChar where a test needs them.
QString L(const char *s)
{
    return QString::fromLatin1(s);
}

// An editor measured with the fixed fake font, shown and focused.
struct EditorFixture : ::testing::Test {
    // The members are initialised before this body runs, so the callbacks find both counters at 0.
    // They capture the fixture itself, which outlives the editor's use in a test.
    EditorFixture()
    {
        // Set before anything is typed or measured, so that no layout depends on the fonts of the
        // machine.
        editor.EqDocument().SetFontMetricsSource(&fakeMetrics());
        editor.OnChanged = [this](TKivEqEditor &) { ++changed; };
        editor.OnUndoChanged = [this](TKivEqEditor &) { ++undoChanged; };
        editor.show();
        // Qt gives a widget the focus only when its window is the active one, so this must come
        // before setFocus. Without focus the editor shows no caret.
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
    }
    // Sends a press and a release for each character straight to the editor, so the text passes
    // through its key handling and not through SetText.
    void Type(const char *s) { QTest::keyClicks(&editor, L(s)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&editor, key, mods); }

    TKivEqEditor editor;
    // Tests compare this with a value saved shortly before the step they check, because earlier
    // typing has already raised it.
    int changed = 0;
    int undoChanged = 0;
};

} // namespace

// Each case is typed key by key. In "a<=b" the "<" and the "=" arrive as two keys and end up as
// the single operator &le;.
TEST_F(EditorFixture, TypedKeysBuildMarkup)
{
    struct Case { const char *typed; const char *markup; };
    const Case cases[] = {
        {"3x+y", "3x+y"},
        {"a<=b", "a&le;b"},
        {"(a)", "(a)"},
    };
    for (const Case &c : cases) {
        editor.Clear();
        Type(c.typed);
        EXPECT_EQ(editor.GetText(), L(c.markup)) << c.typed;
        // Parentheses are plain nodes in the outer row, so typing "(a)" must not leave the caret
        // in a row of its own.
        EXPECT_EQ(editor.CaretRow(), &editor.EqDocument());
    }
    // Characters outside the accepted set are ignored.
    editor.Clear();
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.IsEmpty());
}

// Covers the script key, the refusal to nest a script in an empty exponent, and Tab and Backtab as
// moves between the boxes of a structure.
TEST_F(EditorFixture, ScriptsByKeyAndTabBetweenBoxes)
{
    Type("x^2");
    EXPECT_EQ(editor.GetText(), L("x@Sup{2}"));
    // "^" inside an empty exponent is refused: no structure and no undo step.
    editor.Clear();
    Type("x^");
    // Saved after "x^", when the caret stands in the still empty exponent. Both "^" and Shift+Up
    // must then leave the count as it is.
    const int steps = editor.UndoCount();
    Type("^");
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(editor.UndoCount(), steps);
    EXPECT_EQ(editor.GetText(), L("x@Sup{}"));
    // ... unless the document is being authored.
    editor.EqDocument().SetAuthoring(true);
    Type("^");
    EXPECT_EQ(editor.GetText(), L("x@Sup{@Sup{}}"));

    // Tab reaches the editor (the focus stays) and moves to the next box.
    editor.EqDocument().SetAuthoring(false);
    editor.Clear();
    editor.InsertFraction();
    Type("1");
    // InsertFraction leaves the caret in the numerator, so "1" went there and Tab leads to the
    // denominator. Qt would otherwise use Tab to hand the focus to another widget, hence the focus
    // check.
    Key(Qt::Key_Tab);
    EXPECT_TRUE(editor.hasFocus());
    Type("2");
    EXPECT_EQ(editor.GetText(), L("@DIV{1;2}"));
    Key(Qt::Key_Backtab);
    EXPECT_TRUE(editor.hasFocus());
}

// After "abc" caret and anchor are both 3. Two Shift+Left steps take the caret to 1 while the
// anchor stays at 3, so "bc" is selected and typing "z" gives "az".
TEST_F(EditorFixture, ShiftArrowsSelectAndTypingReplaces)
{
    Type("abc");
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(editor.HasSelection());
    EXPECT_EQ(editor.CaretPos(), 1);
    EXPECT_EQ(editor.Anchor(), 3);
    // A selection shows no caret.
    EXPECT_FALSE(editor.CaretVisible());
    Type("z");
    EXPECT_EQ(editor.GetText(), L("az"));
    EXPECT_FALSE(editor.HasSelection());
    Key(Qt::Key_Home);
    EXPECT_EQ(editor.CaretPos(), 0);
    // Home has put caret and anchor at 0, so Shift+End selects the whole row and Delete empties
    // the document.
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(editor.IsEmpty());
}

// Calls BlinkCaret directly in place of the timer, so two calls stand for one full blink and the
// test needs no delay.
TEST_F(EditorFixture, CaretBlinksWithoutWaiting)
{
    Type("ab");
    ASSERT_TRUE(editor.CaretVisible());
    EXPECT_EQ(editor.GetEditorCaretRect().width(), 1);
    EXPECT_GT(editor.CaretHeight(), 0);
    editor.BlinkCaret();
    EXPECT_FALSE(editor.CaretVisible());
    editor.BlinkCaret();
    EXPECT_TRUE(editor.CaretVisible());
    // A key shows the caret again at once.
    editor.BlinkCaret();
    Key(Qt::Key_Left);
    EXPECT_TRUE(editor.CaretVisible());
    editor.clearFocus();
    // Without focus the height is -1 and not 0, which callers can tell apart from a real caret.
    EXPECT_EQ(editor.CaretHeight(), -1);
    EXPECT_FALSE(editor.CaretVisible());
}

// Backspace has two special cases: at the start of the document, where there is nothing to remove,
// and behind a structure, which takes two presses to remove.
TEST_F(EditorFixture, BackspaceEdges)
{
    // At the very start nothing goes, but the step and the change are counted.
    const int before = changed;
    Key(Qt::Key_Backspace);
    EXPECT_EQ(editor.UndoCount(), 1);
    EXPECT_EQ(changed, before + 1);
    EXPECT_EQ(editor.CaretPos(), 0);

    // Right after a fraction Backspace first selects it, then removes it.
    editor.Clear();
    editor.InsertFraction();
    Type("1");
    Key(Qt::Key_Tab);
    Type("2");
    Key(Qt::Key_End);
    // End has to leave the denominator for the outer row. If the caret were still inside, the next
    // Backspace would delete the "2" and the rest of the test would mean nothing.
    ASSERT_EQ(editor.CaretRow(), &editor.EqDocument());
    // The first press only selects, so the markup is unchanged and the user sees what the second
    // press will take away.
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(editor.HasSelection());
    EXPECT_EQ(editor.GetText(), L("@DIV{1;2}"));
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(editor.IsEmpty());
}

// A root takes the selected nodes in as its content, whereas a symbol replaces them. The same
// selection by Home and Shift+End is used for both.
TEST_F(EditorFixture, InsertsOverASelection)
{
    Type("x+1");
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    editor.InsertSqrt();
    EXPECT_EQ(editor.GetText(), L("@RT{x+1}"));
    EXPECT_NE(editor.CaretRow(), &editor.EqDocument());
    // The caret ends up behind the "1" inside the root, so typing goes on under the root sign.
    EXPECT_EQ(editor.CaretPos(), editor.CaretRow()->CaretCount());

    editor.Clear();
    Type("ab");
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    editor.InsertSymbol(16);
    EXPECT_EQ(editor.GetText(), L("&pi;"));
}

// Inserting a mixed number after "3" leaves the caret in a placeholder box. A structure inserted
// there takes the place of the box, so the outer row keeps its 4 nodes instead of growing to 5.
TEST_F(EditorFixture, MixedNumberBoxIsReplacedByATemplate)
{
    Type("3");
    editor.InsertMixedNumber();
    ASSERT_TRUE(editor.CaretRow()->IsBox());
    EXPECT_EQ(editor.EqDocument().GetCount(), 4); // 3, space, box, fraction
    editor.InsertSqrt();
    EXPECT_FALSE(editor.CaretRow()->IsBox());
    EXPECT_EQ(editor.EqDocument().GetCount(), 4); // 3, space, root, fraction
    EXPECT_TRUE(editor.GetText().contains(L("@RT{}")));
}

// With Ctrl, letters insert Greek symbols, so Ctrl+A gives alpha and does not select everything.
// Ctrl+4 inserts the currency sign set in the document.
TEST_F(EditorFixture, CtrlShortcuts)
{
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(editor.GetText(), L("&alpha;&pi;"));
    // The Ctrl state is read live: a plain key after a shortcut types.
    Type("b");
    EXPECT_EQ(editor.GetText(), L("&alpha;&pi;b"));
    // Keys the editor does not know with Ctrl pass on to the host.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    QApplication::sendEvent(&editor, &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(editor.GetText(), L("&alpha;&pi;b"));

    struct Case { TKivEqCurrency currency; QChar sign; };
    const Case cases[] = {{ecDollar, QLatin1Char('$')}, {ecPound, QChar(0xA3)}, {ecEuro, QChar(0x20AC)},
                          {ecYen, QChar(0xA5)}};
    for (const Case &c : cases) {
        editor.Clear();
        // Set anew on each pass, as the sign that Ctrl+4 inserts comes from the document and not
        // from the key.
        editor.EqDocument().SetCurrencyType(c.currency);
        Key(Qt::Key_4, Qt::ControlModifier);
        EXPECT_TRUE(editor.GetText().contains(c.sign)) << editor.GetText().toStdString();
    }
}

// Typing in one row is gathered into one undo step, even across a caret move within that row. An
// operator or a move to another box starts a new step.
TEST_F(EditorFixture, UndoGroupsTypingRuns)
{
    // a, b, c, Left, d in one row: one step.
    Type("abc");
    Key(Qt::Key_Left);
    Type("d");
    EXPECT_EQ(editor.UndoCount(), 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor.IsEmpty());
    EXPECT_FALSE(editor.CanUndo());

    // a, +, b: three steps, taken back one at a time.
    Type("a+b");
    // The stack was empty after the first undo, so these 3 steps belong to "a+b" alone: "a", "+"
    // and "b".
    EXPECT_EQ(editor.UndoCount(), 3);
    editor.Undo();
    EXPECT_EQ(editor.GetText(), L("a+"));
    editor.Undo();
    EXPECT_EQ(editor.GetText(), L("a"));
    editor.Undo();
    EXPECT_TRUE(editor.IsEmpty());

    // Moving to another box ends the run.
    editor.InsertFraction();
    Type("x");
    Key(Qt::Key_Tab);
    Type("y");
    // Takes back only "y". The "x" was typed in the numerator, before Tab, and belongs to an
    // earlier step.
    editor.Undo();
    EXPECT_EQ(editor.GetText(), L("@DIV{x;}"));
    // The caret is back in the denominator where it was.
    Type("z");
    EXPECT_EQ(editor.GetText(), L("@DIV{x;z}"));
}

// Typing "+" over the selected "b" is undone as a whole: the text and the selection come back
// together. Currency type, function interpretation and colouring are settings, not content, and
// must survive the restore.
TEST_F(EditorFixture, UndoRestoresSelectionAndKeepsDocumentSettings)
{
    editor.EqDocument().SetCurrencyType(ecEuro);
    editor.EqDocument().SetInterpretFunctions(true);
    Type("ab");
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Type("+");
    EXPECT_EQ(editor.GetText(), L("a+"));
    editor.Undo();
    EXPECT_EQ(editor.GetText(), L("ab"));
    EXPECT_TRUE(editor.HasSelection());
    EXPECT_EQ(editor.EqDocument().CurrencyType(), ecEuro);
    EXPECT_TRUE(editor.EqDocument().InterpretFunctions());
    EXPECT_TRUE(editor.EqDocument().Colorize());

    // Undo on an empty stack does nothing and says nothing.
    editor.Clear();
    // Saved after Clear, which raises the undo callback itself, so that only the effect of the
    // empty Undo is measured.
    const int events = undoChanged, changes = changed;
    editor.Undo();
    EXPECT_EQ(undoChanged, events);
    EXPECT_EQ(changed, changes);
}

// Clear drops the undo steps and reports that once. SetText does not report a change and leaves
// undo possible, but moves the caret to the start.
TEST_F(EditorFixture, ClearAndSetText)
{
    Type("ab");
    const int events = undoChanged;
    editor.Clear();
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(undoChanged, events + 1);

    Type("q");
    const int changes = changed;
    editor.SetText(L("@RT{2}"));
    EXPECT_EQ(changed, changes);
    EXPECT_EQ(editor.CaretPos(), 0);
    EXPECT_TRUE(editor.CanUndo());
    // A markup error passes on; the caret goes back to the start.
    EXPECT_THROW(editor.SetText(L("@DIV{1")), TarnwellError);
    EXPECT_EQ(editor.CaretRow(), &editor.EqDocument());
    EXPECT_EQ(editor.CaretPos(), 0);
}

// Making the editor read-only takes away focus, caret and colouring at once, and neither setFocus
// nor a click brings the focus back.
TEST_F(EditorFixture, ReadOnlyEditorTakesNoInput)
{
    Type("a");
    editor.SetReadOnly(true);
    EXPECT_FALSE(editor.hasFocus());
    EXPECT_FALSE(editor.CaretVisible());
    EXPECT_FALSE(editor.EqDocument().Colorize());
    editor.setFocus();
    EXPECT_FALSE(editor.hasFocus());
    QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(5, 5));
    // QTest hands the keys to the widget whether or not it has the focus, so it is the editor
    // itself that must refuse them.
    Type("b");
    EXPECT_EQ(editor.GetText(), L("a"));
}

// With 10-pixel characters the caret places of "abcd" lie at 0, 10, 20, 30 and 40 from the left
// edge. A click at 21 therefore gives position 2, and a drag from 1 to 39 selects from 0 to 4.
TEST_F(EditorFixture, ClickPlacesCaretAndDragStaysInItsRow)
{
    Type("abcd");
    // Measures the document first, because the middle line below is taken from its height.
    editor.EqDocument().GetMetrics();
    const int left = TKivEqEditor::BevelExtent;
    const int mid = TKivEqEditor::BevelExtent + editor.EqDocument().GetHeight() / 2;
    QTest::mouseClick(&editor, Qt::LeftButton, {}, QPoint(left + 21, mid));
    EXPECT_EQ(editor.CaretPos(), 2);
    QTest::mousePress(&editor, Qt::LeftButton, {}, QPoint(left + 1, mid));
    // A move event names no button as its cause, but the left one as held down. The held button is
    // what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(left + 39, mid), editor.mapToGlobal(QPointF(left + 39, mid)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &move);
    EXPECT_EQ(editor.Anchor(), 0);
    EXPECT_EQ(editor.CaretPos(), 4);
    // With the caret in a numerator, dragging over the outer row moves nothing.
    Key(Qt::Key_End);
    editor.InsertFraction();
    Type("1");
    TKivEqRow *numerator = editor.CaretRow();
    ASSERT_NE(numerator, &editor.EqDocument());
    // Points at the "a" of the outer row while the caret is in the numerator. A selection lies
    // within one row, so the move is ignored.
    QMouseEvent away(QEvent::MouseMove, QPointF(left + 1, mid), editor.mapToGlobal(QPointF(left + 1, mid)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &away);
    EXPECT_EQ(editor.CaretRow(), numerator);
    EXPECT_EQ(editor.CaretPos(), 1);
    EXPECT_FALSE(editor.HasSelection());
}

// Checks real painting: the widget is drawn to an image and dark pixels are counted. The limit is
// low, so the test holds whatever font the machine has.
TEST(EditorRender, FractionWithSuperscriptHasInk)
{
    TKivEqEditor editor;
    // Lets SetText size the widget to the equation, which the two size checks below depend on.
    editor.SetAutoSize(true);
    editor.SetText(QStringLiteral("@DIV{x@Sup{2};y+1}"));
    ASSERT_GT(editor.width(), 10);
    ASSERT_GT(editor.height(), 10);
    QImage image(editor.size(), QImage::Format_RGB32);
    editor.render(&image);
    int ink = 0;
    // Leaves out the border on all four sides, so a dark bevel cannot count as ink of the
    // equation.
    for (int y = TKivEqEditor::BevelExtent; y < image.height() - TKivEqEditor::BevelExtent; ++y)
        for (int x = TKivEqEditor::BevelExtent; x < image.width() - TKivEqEditor::BevelExtent; ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20);
    keepPicture(image, QStringLiteral("editor_fraction.png"));
}

// An undo step must bring back the same nested editor object and not a new one. Otherwise what the
// user typed in the field would be lost.
TEST(EditorNested, UndoKeepsNestedEditorsAndTheirContent)
{
    TKivEqEditor editor;
    editor.EqDocument().SetFontMetricsSource(&fakeMetrics());
    int made = 0;
    editor.OnCreateEditor = [&](TKivEqEditor &parent, const QString &) {
        ++made;
        // The outer editor becomes the Qt parent, which deletes the nested one with it, and is
        // also what ParentEditor returns.
        auto *nested = new TKivEqEditor(&parent);
        nested->EqDocument().SetFontMetricsSource(&fakeMetrics());
        return nested;
    };
    editor.SetText(QStringLiteral("x+@INPUT{n}"));
    ASSERT_EQ(editor.EqDocument().GetControlCount(), 1);
    auto *nested = static_cast<TKivEqEditor *>(editor.EqDocument().GetControl(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->ParentEditor(), &editor);
    // The "42" lives only in the nested editor. The outer markup still reads "x+@INPUT{n}", so
    // comparing markup alone would not notice its loss.
    nested->SetText(QStringLiteral("42"));

    // Makes a step for Undo to take back, as the nested editor has to survive the restore of the
    // outer document.
    editor.InsertSqrt();
    editor.Undo();
    EXPECT_EQ(editor.GetText(), QStringLiteral("x+@INPUT{n}"));
    ASSERT_EQ(editor.EqDocument().GetControlCount(), 1);
    EXPECT_EQ(editor.EqDocument().GetControl(0), nested);
    EXPECT_EQ(nested->GetText(), QStringLiteral("42"));
    EXPECT_EQ(made, 1);
}

// A callback that throws must not break measuring or painting. The failure is remembered in the
// node, so one measurement and two paints ask for the editor only once.
TEST(EditorNested, FailingNestedEditorShowsThePlaceholderOnce)
{
    TKivEqEditor editor;
    editor.EqDocument().SetFontMetricsSource(&fakeMetrics());
    int asked = 0;
    editor.OnCreateEditor = [&](TKivEqEditor &, const QString &) -> TKivEqEditor * {
        ++asked;
        throw RangeError(QStringLiteral("no editor"));
    };
    editor.SetText(QStringLiteral("@INPUT{n}"));
    EXPECT_NO_THROW(editor.EqDocument().GetMetrics());
    QImage image(editor.size(), QImage::Format_RGB32);
    EXPECT_NO_THROW(editor.render(&image));
    EXPECT_NO_THROW(editor.render(&image));
    EXPECT_EQ(asked, 1);
    auto *object = dynamic_cast<TKivEqObject *>(editor.EqDocument().GetChild(0));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->Failed());
    // The placeholder takes up room, so the failed field stays visible in the equation.
    EXPECT_GT(object->GetWidth(), 0);
}

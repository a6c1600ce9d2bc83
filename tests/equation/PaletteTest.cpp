/*
 * Tests the palette of formula buttons from its table of entries to the windows that show them. An
 * entry is looked up by name and applied to an editor, where it inserts markup; the tool palette
 * builds buttons from such names and passes clicks on to its attached editor, and a second window
 * offers the whole table. Buttons have to be built before a test can find one, and a click needs
 * an editor that is attached or supplied by a callback. The table and the drawn face strips come
 * from a single shared palette instance. The last test ties the default buttons to keys that do
 * the same.
 */
#include "EqTestSupport.h"
#include "support/TestSupport.h"

#include "equation/KivEqEditor.h"
#include "platform/KivImageButton.h"
#include "equation/dmPalette.h"
#include "equation/frmMorePalette.h"
#include "equation/frmToolPalette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString L(const char *s)
{
    return QString::fromLatin1(s);
}

// Returns null when no caption matches exactly. The tests use the result at once, so the name has
// to be among the buttons just built.
TKivImageButton *buttonNamed(const QList<TKivImageButton *> &buttons, const char *name)
{
    for (TKivImageButton *b : buttons) {
        if (b->Caption() == L(name))
            return b;
    }
    return nullptr;
}

// A window with an editor and a plain text box, and a palette beside them.
struct PaletteFixture : ::testing::Test {
    // The palette is a child of the window but not in its layout, so the layout never moves or
    // resizes it and the tests can check the size it chose itself. Fake metrics keep results
    // independent of installed fonts. The window is shown and activated before the focus is set,
    // because Qt gives a widget the keyboard focus only within the active window.
    PaletteFixture()
    {
        auto *layout = new QHBoxLayout(&window);
        editor = new TKivEqEditor;
        edit = new QLineEdit;
        layout->addWidget(editor);
        layout->addWidget(edit);
        palette = new TfrmToolPalette(&window);
        editor->EqDocument().SetFontMetricsSource(&fakeMetrics());
        window.show();
        QApplication::setActiveWindow(&window);
        editor->setFocus();
    }

    // The window owns the three widgets below through Qt's parent links, so the plain pointers
    // need no deleting and end with the fixture.
    QWidget window;
    TKivEqEditor *editor;
    QLineEdit *edit;
    TfrmToolPalette *palette;
};

} // namespace

TEST(PaletteTable, EveryEntryIsFoundAndInsertsItsMarkup)
{
    // What a click on each button leaves in an empty editor: the markup and
    // the number of nodes it made.
    struct Expected {
        const char *name;
        const char *markup;
        // The count is not the length of the markup: "(,)" makes five nodes and two subscripts
        // make three. It also tells "mnum" from "over", whose markup reads the same but which make
        // two nodes and one.
        int nodes;
    };
    const Expected expected[] = {
        {"plus", "+", 1},
        {"minus", "-", 1},
        {"asterisk", "*", 1},
        {"divide", "&div;", 1},
        {"cross", "&times;", 1},
        {"lt", "&lt;", 1},
        {"le", "&le;", 1},
        {"gt", "&gt;", 1},
        {"ge", "&ge;", 1},
        {"ne", "&ne;", 1},
        {"equal", "=", 1},
        {"over", "@DIV{;}", 1},
        {"mnum", "@DIV{;}", 2},
        {"super", "@Sup{}", 1},
        {"abs", "@ABS{}", 1},
        {"sqrt", "@RT{}", 1},
        {"nroot", "@RT{;}", 1},
        {"sub", "@Sub{}", 1},
        {"union", "&cup;", 1},
        {"intersect", "&cap;", 1},
        {"pair", "(,)", 5},
        {"pi", "&pi;", 1},
        {"inf", "&inf;", 1},
        {"imag", "i", 1},
        {"exp", "e", 1},
        {"pipe", "|", 1},
        {"emptyset", "&empty;", 1},
        {"angle", "&angle;", 1},
        {"cdelta", "&cdelta;", 1},
        {"element", "&in;", 1},
        {"notelement", "&notin;", 1},
        {"subset", "&subset;", 1},
        {"notsubset", "&notsubset;", 1},
        {"propsubset", "&propsubset;", 1},
        {"notpropsubset", "&notpropsubset;", 1},
        {"and", "&and;", 1},
        {"or", "&or;", 1},
        {"not", "~", 1},
        {"lognot", "&lognot;", 1},
        {"alpha", "&alpha;", 1},
        {"beta", "&beta;", 1},
        {"gamma", "&gamma;", 1},
        {"theta", "&theta;", 1},
        {"mu", "&mu;", 1},
        {"sigma", "&sigma;", 1},
        {"lambda", "&lambda;", 1},
        {"chi", "&chi;", 1},
        {"rho", "&rho;", 1},
        {"phiv", "&phiv;", 1},
        {"grad", "&grad;", 1},
        {"integral", "&integral;", 1},
        {"hat", "@HAT{}", 1},
        {"overbar", "@OVERBAR{}", 1},
        {"overdbar", "@OVDBBAR{}", 1},
        {"sum", "&sum;", 1},
        {"supsub", "@SupSub{;;}", 1},
        {"subsub", "@Sub{}@Sub{}", 3},
    };
    TdmPalette &dm = TdmPalette::Instance();
    ASSERT_EQ(TdmPalette::TableCount(), 57);
    // The loop below walks the table and this list with one index, so equal lengths keep it inside
    // both.
    ASSERT_EQ(int(std::size(expected)), TdmPalette::TableCount());
    for (int i = 0; i < TdmPalette::TableCount(); ++i) {
        const TPaletteButton &b = TdmPalette::Table()[i];
        // The lookup ignores case and returns the address of the table entry itself, not of a
        // copy.
        EXPECT_EQ(dm.FindButton(QString::fromLatin1(b.Name).toUpper()), &b);
        // Rows are paired by position, so a name out of order has to end the test; otherwise later
        // checks would compare one button with another's markup.
        ASSERT_STREQ(b.Name, expected[i].name);
        // A new editor for each entry keeps markup and node counts from adding up. It is neither
        // shown nor focused, since Apply works on the editor it is given.
        TKivEqEditor editor;
        editor.EqDocument().SetFontMetricsSource(&fakeMetrics());
        TdmPalette::Apply(b, editor);
        EXPECT_EQ(editor.GetText(), QString::fromLatin1(expected[i].markup)) << b.Name;
        EXPECT_EQ(editor.EqDocument().GetCount(), expected[i].nodes) << b.Name;
    }
    EXPECT_EQ(dm.FindButton(L("foo")), nullptr);
    // Faces are drawn: every face of a button has ink of its own.
    const TPaletteButton *over = dm.FindButton(L("over"));
    // A face number counts cells of 27 pixels from the left edge, so number 2 would start at pixel
    // 54. The strip made for one button keeps the same numbering as the full one, which lets both
    // be cut at the same offset.
    const QImage alone = dm.Faces(*over).copy(over->Faces[2] * 27, 0, 27, 27);
    EXPECT_EQ(alone, dm.Buttons().copy(over->Faces[2] * 27, 0, 27, 27)) << "drawn once, the same either way";
    EXPECT_NE(dm.Buttons().copy(over->Faces[0] * 27, 0, 27, 27), dm.Buttons().copy(over->Faces[2] * 27, 0, 27, 27));
}

TEST_F(PaletteFixture, ButtonsStandInTwoColumnsInGroupOrder)
{
    // Four names leave two buttons: "SQRT" repeats "sqrt" in another case and "foo" is unknown.
    // "over" comes first because it stands earlier in the table, although it was asked for second.
    palette->BuildButtons({L("sqrt"), L("over"), L("SQRT"), L("foo")});
    const auto buttons = palette->TemplateButtons();
    ASSERT_EQ(buttons.size(), 2);
    const int y0 = 6 + 19 + 4;
    EXPECT_EQ(buttonNamed(buttons, "over")->pos(), QPoint(5, y0));
    EXPECT_EQ(buttonNamed(buttons, "sqrt")->pos(), QPoint(32, y0));
    EXPECT_EQ(buttonNamed(buttons, "sqrt")->size(), QSize(27, 27));
    // One row of buttons starts at 29 and is 27 high, so the "more" button sits 4 below it at 60.
    // Its own height of 19 and another 4 make the palette 83 high.
    EXPECT_EQ(palette->btnMore()->y(), y0 + 27 + 4);
    EXPECT_EQ(palette->height(), y0 + 27 + 4 + 19 + 4);
    EXPECT_EQ(palette->width(), 39 + 20 + 3);

    palette->BuildDefaultButtons();
    EXPECT_EQ(palette->TemplateButtons().size(), 8);
    // Eight buttons in two columns fill four rows; "pair" is the right-hand one in the last, at 29
    // + 81 = 110.
    EXPECT_EQ(buttonNamed(palette->TemplateButtons(), "pair")->pos(), QPoint(32, y0 + 3 * 27));

    palette->BuildButtons({});
    EXPECT_TRUE(palette->TemplateButtons().isEmpty());
    // An empty list removes the earlier buttons and the height of their rows but keeps the space
    // around them: 29 + 4 + 19 + 4 = 56.
    EXPECT_EQ(palette->height(), y0 + 4 + 19 + 4);
}

TEST(PaletteFaces, AStripIsDrawnOnlyWhenAFaceIsNeededAndCutLikeOneGivenAtOnce)
{
    int drawn = 0;
    const QImage &more = TdmPalette::Instance().More();
    TKivImageButton lazy, eager;
    // The size is passed in because it cannot be read from a strip that is not drawn yet; layout
    // can therefore use the button without causing any drawing.
    lazy.SetFaces([&] { ++drawn; return more; }, {0, 1, 2, 3}, QSize(34, TdmPalette::StripHeight));
    eager.SetFaces(more, {0, 1, 2, 3}, 34);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(lazy.size(), QSize(34, 19));
    EXPECT_EQ(lazy.sizeHint(), eager.sizeHint());
    for (auto face : {TKivImageButton::fNormal, TKivImageButton::fDisabled, TKivImageButton::fPressed,
                      TKivImageButton::fMouseOver})
        EXPECT_EQ(lazy.FaceImage(face), eager.FaceImage(face)) << face;
    // Four faces were read but the function ran once, so the strip or the faces cut from it are
    // kept after the first request.
    EXPECT_EQ(drawn, 1);
    EXPECT_NE(lazy.FaceImage(TKivImageButton::fNormal), lazy.FaceImage(TKivImageButton::fPressed));

    // The palette's own buttons show the strips' faces.
    TfrmToolPalette palette;
    EXPECT_EQ(palette.btnMore()->size(), QSize(34, 19));
    // The pressed face is the third cell of the strip, starting at 2 * 34 = 68.
    EXPECT_EQ(palette.btnMore()->FaceImage(TKivImageButton::fPressed), more.copy(2 * 34, 0, 34, 19));
}

TEST_F(PaletteFixture, ClicksActOnTheFocusedEditorOnly)
{
    palette->BuildDefaultButtons();
    TKivImageButton *over = buttonNamed(palette->TemplateButtons(), "over");
    // No editor attached: buttons disabled and clicks do nothing.
    EXPECT_FALSE(over->isEnabled());
    EXPECT_FALSE(palette->btnUndo()->isEnabled());
    // Qt does not deliver mouse clicks to a disabled button, so the handler is called directly to
    // show that it does nothing by itself without an editor.
    palette->ButtonClick(over);
    EXPECT_TRUE(editor->IsEmpty());

    palette->SetEditor(editor);
    EXPECT_TRUE(over->isEnabled());
    EXPECT_FALSE(palette->btnUndo()->isEnabled());
    // This is a real mouse click, so it also shows that pressing a palette button leaves the focus
    // in the editor, which the next click depends on.
    QTest::mouseClick(over, Qt::LeftButton);
    EXPECT_EQ(editor->GetText(), L("@DIV{;}"));
    EXPECT_TRUE(editor->hasFocus());
    // Undo follows the editor's history.
    EXPECT_TRUE(palette->btnUndo()->isEnabled());
    QTest::mouseClick(palette->btnUndo(), Qt::LeftButton);
    EXPECT_TRUE(editor->IsEmpty());
    EXPECT_FALSE(palette->btnUndo()->isEnabled());

    // Focus in a plain text box: the attached editor is left alone.
    edit->setFocus();
    // The editor is still attached and the button was just usable; the focus in the other box
    // alone makes this click do nothing.
    palette->ButtonClick(over);
    EXPECT_TRUE(editor->IsEmpty());
}

TEST_F(PaletteFixture, AlwaysEnabledAndEditorOnDemand)
{
    palette->BuildDefaultButtons();
    TKivImageButton *sqrt = buttonNamed(palette->TemplateButtons(), "sqrt");
    // This affects only whether the buttons can be pressed. With no editor attached and no
    // callback set, the click that follows still changes nothing.
    palette->SetAlwaysEnabled(true);
    EXPECT_TRUE(sqrt->isEnabled());
    palette->ButtonClick(sqrt);
    EXPECT_TRUE(editor->IsEmpty());

    int asked = 0;
    // The callback hands over an editor through its reference parameter. It is asked during the
    // click, and the editor it gives then stays attached to the palette and receives the markup of
    // that same click.
    palette->SetOnGetEditor([&](TfrmToolPalette &, TKivEqEditor *&e) {
        ++asked;
        e = editor;
    });
    palette->ButtonClick(sqrt);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(palette->Editor(), editor);
    EXPECT_EQ(editor->GetText(), L("@RT{}"));
}

TEST_F(PaletteFixture, RoundedBackground)
{
    // Painting is called directly so that the background image exists without waiting for a paint
    // event.
    palette->PaintBackground();
    const QImage &bg = palette->Background();
    ASSERT_EQ(bg.size(), palette->size());
    // The comparisons below force the alpha bits on both sides to opaque, so only the colour of a
    // pixel counts.
    const QRgb blue = qRgb(159, 189, 214);
    // Left corners square, right corners rounded.
    EXPECT_EQ(bg.pixel(0, 0) | 0xFF000000, blue);
    EXPECT_EQ(bg.pixel(0, bg.height() - 1) | 0xFF000000, blue);
    EXPECT_NE(bg.pixel(bg.width() - 1, 0) | 0xFF000000, blue);
    EXPECT_NE(bg.pixel(bg.width() - 1, bg.height() - 1) | 0xFF000000, blue);
    EXPECT_EQ(bg.pixel(bg.width() / 2, bg.height() / 2) | 0xFF000000, blue);
}

TEST_F(PaletteFixture, MorePaletteLayout)
{
    palette->ShowMorePalette();
    TfrmMorePalette *more = palette->MorePalette();
    ASSERT_NE(more, nullptr);
    // The window is 294 wide: 270 for ten buttons of 27 in a row, and 12 on either side.
    EXPECT_EQ(more->width(), 2 * (5 + 2 + 5) + 270);
    const auto buttons = more->Buttons();
    EXPECT_EQ(buttons.size(), 57);
    const int S = 10;
    EXPECT_EQ(buttonNamed(buttons, "plus")->pos(), QPoint(S, S));
    // Group 1 does not fit beside group 0.
    EXPECT_EQ(buttonNamed(buttons, "lt")->pos(), QPoint(S, S + 30));
    // The Greek letters fill a row of their own exactly.
    const QPoint alpha = buttonNamed(buttons, "alpha")->pos();
    EXPECT_EQ(alpha.x(), S);
    // "phiv" is the last of ten Greek letters, so it starts at 9 * 27 = 243 and ends exactly at
    // the row's 270. Nothing is left for "grad", which has to start lower down.
    EXPECT_EQ(buttonNamed(buttons, "phiv")->pos(), QPoint(S + 9 * 27, alpha.y()));
    EXPECT_NE(buttonNamed(buttons, "grad")->y(), alpha.y());
    const auto lines = more->SeparatorLines();
    ASSERT_FALSE(lines.isEmpty());
    // Buttons in the first row cover 10 to 36 and the next row begins at 40, so the line at 37
    // lies in the gap between them.
    EXPECT_EQ(lines[0].y(), S + 30 - 3);
    EXPECT_EQ(lines[0].height(), 1);

    // Unknown names are dropped; two empty entries keep two gaps.
    more->SetButtons({L("plus"), QString(), QString(), L("foo"), L("lt")});
    ASSERT_EQ(more->Buttons().size(), 2);
    // Each empty entry adds 12, so "lt" starts at 10 + 27 + 24 = 61. The unknown name after the
    // gaps takes no room, and because everything fits in one row there is no separator.
    EXPECT_EQ(buttonNamed(more->Buttons(), "lt")->pos(), QPoint(S + 27 + 24, S));
    EXPECT_TRUE(more->SeparatorLines().isEmpty());
    EXPECT_EQ(more->height(), S + 35 + 17 + 4);
}

TEST_F(PaletteFixture, NarrowMorePalettePlacesOneButtonPerRow)
{
    palette->ShowMorePalette();
    TfrmMorePalette *more = palette->MorePalette();
    // Even with no columns a row accepts one button, so the layout always moves on. Rows are 30
    // apart, which puts the third button at 10 + 60.
    more->SetColumns(0);
    more->SetButtons({L("plus"), L("minus"), L("asterisk")});
    const auto buttons = more->Buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttonNamed(buttons, "asterisk")->pos(), QPoint(10, 10 + 60));
}

TEST_F(PaletteFixture, MorePaletteNeverTakesTheFocus)
{
    palette->SetEditor(editor);
    palette->ShowMorePalette();
    TfrmMorePalette *more = palette->MorePalette();
    EXPECT_TRUE(more->windowFlags() & Qt::Tool);
    // Clicks act only on an editor that has the focus, so a window that took it would make its own
    // buttons useless. The flags here and the attribute below keep the focus where it is.
    EXPECT_TRUE(more->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(more->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(more->isVisible());
    QTest::mouseClick(buttonNamed(more->Buttons(), "pi"), Qt::LeftButton);
    EXPECT_EQ(editor->GetText(), L("&pi;"));
    EXPECT_TRUE(editor->hasFocus());

    // Losing the editor hides the window; the next editor brings it back.
    palette->SetEditor(nullptr);
    EXPECT_FALSE(more->isVisible());
    // The window remembers that the palette hid it, and this is what lets the next attached editor
    // show it again.
    EXPECT_TRUE(more->HiddenByPalette());
    palette->SetEditor(editor);
    EXPECT_TRUE(more->isVisible());

    // Dragging the caption strip moves the window without resizing it.
    const QSize size = more->size();
    const QPoint start = more->pos();
    // The drag is measured from the point where the mouse went down: from (20, 5) to (70, 45)
    // moves the window by (50, 40).
    more->CaptionMouseDown(start + QPoint(20, 5));
    more->CaptionMouseMove(start + QPoint(70, 45));
    more->CaptionMouseUp();
    // After the button is released a move must be ignored; otherwise the window would follow the
    // mouse to the far point.
    more->CaptionMouseMove(start + QPoint(300, 300));
    EXPECT_EQ(more->pos(), start + QPoint(50, 40));
    EXPECT_EQ(more->size(), size);
}

// Every button the palette shows by default has keys in the editor that do
// what the button does: after "3", the same markup, the caret in the same
// kind of place.
TEST(PaletteKeys, EveryDefaultButtonHasKeysThatDoTheSame)
{
    // A button with two key combinations has two rows, and each row is tried in a fresh pair of
    // editors.
    const struct {
        const char *Button;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } rows[] = {
        {"over", Qt::Key_F, Qt::ControlModifier},
        {"mnum", Qt::Key_1, Qt::ControlModifier},
        {"super", Qt::Key_AsciiCircum, Qt::NoModifier},
        {"super", Qt::Key_Up, Qt::ShiftModifier},
        {"abs", Qt::Key_Backslash, Qt::ControlModifier},
        {"abs", Qt::Key_Bar, Qt::ControlModifier | Qt::ShiftModifier},
        {"sqrt", Qt::Key_2, Qt::ControlModifier},
        {"nroot", Qt::Key_3, Qt::ControlModifier},
        {"sub", Qt::Key_Underscore, Qt::NoModifier},
        {"sub", Qt::Key_Down, Qt::ShiftModifier},
        {"pair", Qt::Key_9, Qt::ControlModifier},
        {"pair", Qt::Key_ParenLeft, Qt::ControlModifier | Qt::ShiftModifier},
    };
    QStringList covered;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Button);
        const TPaletteButton *button = TdmPalette::Instance().FindButton(L(row.Button));
        ASSERT_NE(button, nullptr);
        TKivEqEditor clicked, keyed;
        for (TKivEqEditor *e : {&clicked, &keyed}) {
            e->EqDocument().SetFontMetricsSource(&fakeMetrics());
            e->show();
            // Both editors start with the same "3", so a button or key that treats what stands
            // before the caret specially has something to work on.
            QTest::keyClick(e, Qt::Key_3);
        }
        TdmPalette::Apply(*button, clicked);
        // Codes below 0x7f equal the character they type, so Key_AsciiCircum carries "^" as its
        // text. Arrow keys and Control combinations carry none, and the event is built by hand to
        // control exactly that.
        const bool typed = row.Key < 0x7f && !(row.Modifiers & Qt::ControlModifier);
        QKeyEvent press(QEvent::KeyPress, row.Key, row.Modifiers, typed ? QString(QChar(row.Key)) : QString());
        QApplication::sendEvent(&keyed, &press);
        EXPECT_EQ(keyed.GetText(), clicked.GetText());
        EXPECT_EQ(keyed.CaretRow()->IsBox(), clicked.CaretRow()->IsBox());
        // Equal undo counts show that the key records as many undo steps as the button, not just
        // that the text ends up the same.
        EXPECT_EQ(keyed.UndoCount(), clicked.UndoCount());
        covered << L(row.Button);
    }
    // A default button without a row in the table above fails here, so adding one to the defaults
    // means adding its keys too.
    for (const QString &name : TdmPalette::DefaultButtons())
        EXPECT_TRUE(covered.contains(name)) << name.toStdString() << " has no keys";
}

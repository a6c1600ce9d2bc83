// Every template of the answer palette by the keys alone: each of its boxes
// filled, in any order, and left for what follows; and Tab, Shift+Tab, Right
// and Left visit every box of every template in reading order (a root's
// index before its radicand), so no box waits for a key nobody would guess.
#include "EqTestSupport.h"

#include "equation/KivEqEditor.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

struct NamedKey {
    const char *Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
};

// Keys written as a student would name them: plain characters are typed,
// a name in braces is pressed ({C-f} is Ctrl+F, {S-Tab} Shift+Tab).
const NamedKey namedKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier},          {"S-Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},        {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},            {"Down", Qt::Key_Down, Qt::NoModifier},
    {"S-Up", Qt::Key_Up, Qt::ShiftModifier},       {"S-Down", Qt::Key_Down, Qt::ShiftModifier},
    {"Home", Qt::Key_Home, Qt::NoModifier},        {"End", Qt::Key_End, Qt::NoModifier},
    {"C-f", Qt::Key_F, Qt::ControlModifier},       {"C-1", Qt::Key_1, Qt::ControlModifier},
    {"C-2", Qt::Key_2, Qt::ControlModifier},       {"C-3", Qt::Key_3, Qt::ControlModifier},
    {"C-\\", Qt::Key_Backslash, Qt::ControlModifier}, {"C-9", Qt::Key_9, Qt::ControlModifier},
};

void press(TKivEqEditor &editor, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] != QLatin1Char('{')) {
            QTest::keyClicks(&editor, QString(keys[i]));
            continue;
        }
        const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 1);
        ASSERT_GT(close, i) << keys.toStdString();
        const QString name = keys.mid(i + 1, close - i - 1);
        const auto *k = std::find_if(std::begin(namedKeys), std::end(namedKeys),
                                     [&](const NamedKey &n) { return name == QLatin1String(n.Name); });
        ASSERT_NE(k, std::end(namedKeys)) << name.toStdString();
        QTest::keyClick(&editor, k->Key, k->Modifiers);
        i = close;
    }
}

// An editor measured with the fixed fake font, shown and focused.
struct TemplateKeys : ::testing::Test {
    TemplateKeys()
    {
        editor.EqDocument().SetFontMetricsSource(&fakeMetrics());
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
    }
    // The row the caret is in, named for a failure: its content, "[]" for an
    // empty one.
    QString caretRowName() const
    {
        const QString text = editor.CaretRow()->GetText();
        return text.isEmpty() ? QStringLiteral("[]") : text;
    }
    // The rows other than the top row that Key visits from one end of the
    // equation to the other, in order.
    QStringList visited(const NamedKey &key, bool forward)
    {
        TKivEqRow &top = editor.EqDocument();
        top.GetMetrics();
        editor.RestoreCaret(&top, forward ? 0 : top.CaretCount(), forward ? 0 : top.CaretCount());
        QStringList rows;
        const TKivEqRow *last = &top;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&editor, key.Key, key.Modifiers);
            if (editor.CaretRow() != last && editor.CaretRow() != &top)
                rows << caretRowName();
            last = editor.CaretRow();
            if (last == &top && editor.CaretPos() == (forward ? top.CaretCount() : 0))
                return rows;
        }
        rows << QStringLiteral("(never got to the other end)");
        return rows;
    }

    TKivEqEditor editor;
};

} // namespace

// Each template put in by its keys between "2+" and "+8", every box filled
// by the keys alone, in reading order and out of it, and left by Tab or
// Right for the "+8" typed after it.
TEST_F(TemplateKeys, EveryBoxOfEveryTemplateIsFilledByKeysAlone)
{
    const struct {
        const char *Template, *Keys, *Markup;
    } rows[] = {
        {"fraction", "2+{C-f}1{Tab}2{Tab}+8", "2+@DIV{1;2}+8"},
        {"fraction, bottom first", "2+{C-f}{Tab}2{S-Tab}1{Right}{Right}{Right}+8", "2+@DIV{1;2}+8"},
        {"mixed number", "2+{C-1}1{Tab}3{Tab}4{Tab}+8", "2+@MNUM{1;3;4}+8"},
        {"mixed number, from the bottom", "2+{C-1}{Tab}{Tab}4{S-Tab}3{S-Tab}1{End}{End}+8", "2+@MNUM{1;3;4}+8"},
        {"square root", "2+{C-2}9{Tab}+8", "2+@RT{9}+8"},
        {"root with an index, index first", "2+{C-3}{S-Tab}3{Tab}27{Tab}+8", "2+@RT{27;3}+8"},
        {"root with an index, by Shift+Tab after the radicand", "2+{C-3}27{S-Tab}3{Tab}{Tab}+8", "2+@RT{27;3}+8"},
        {"root with an index, by Left", "2+{C-3}27{Left}{Left}{Left}3{Right}{End}{Right}+8", "2+@RT{27;3}+8"},
        {"absolute value", "2+{C-\\}-5{Right}+8", "2+@ABS{-5}+8"},
        {"ordered pair", "2+{C-9}1{Tab}2{Tab}+8", "2+(1,2)+8"},
        {"ordered pair, second first", "2+{C-9}{Tab}2{S-Tab}1{End}+8", "2+(1,2)+8"},
        {"exponent", "2+x^2{Tab}+8", "2+x@Sup{2}+8"},
        {"exponent by Shift+Up", "2+x{S-Up}2{Right}+8", "2+x@Sup{2}+8"},
        {"subscript", "2+x_1{Tab}+8", "2+x@Sub{1}+8"},
        {"subscript by Shift+Down", "2+x{S-Down}1{Right}+8", "2+x@Sub{1}+8"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Template);
        editor.Clear();
        press(editor, L(row.Keys));
        EXPECT_EQ(editor.GetText(), L(row.Markup)) << row.Keys;
    }
}

// From one end of "2+" template "+8" to the other, Tab and Right visit the
// template's boxes in reading order, Shift+Tab and Left in the reverse
// order; each box once, none left out. Empty templates too, whose boxes
// are the placeholders a student sees first.
TEST_F(TemplateKeys, TabAndTheArrowsVisitEveryBoxInReadingOrder)
{
    const struct {
        const char *Template, *Keys;
        QStringList Boxes; // in reading order
    } rows[] = {
        {"fraction", "2+{C-f}1{Tab}2{Tab}+8", {"1", "2"}},
        {"empty fraction", "2+{C-f}{Tab}{Tab}+8", {"[]", "[]"}},
        {"mixed number", "2+{C-1}1{Tab}3{Tab}4{Tab}+8", {"3", "4"}},
        {"empty mixed number", "2+{C-1}{Tab}{Tab}{Tab}+8", {"[]", "[]", "[]"}},
        {"square root", "2+{C-2}9{Tab}+8", {"9"}},
        {"root with an index", "2+{C-3}27{S-Tab}3{Tab}{Tab}+8", {"3", "27"}},
        {"empty root with an index", "2+{C-3}{Tab}+8", {"[]", "[]"}},
        {"absolute value", "2+{C-\\}-5{Tab}+8", {"-5"}},
        {"empty ordered pair", "2+{C-9}{Tab}{Tab}{Tab}+8", {"[]", "[]"}},
        {"exponent", "2+x^2{Tab}+8", {"2"}},
        {"subscript", "2+x_1{Tab}+8", {"1"}},
        // A template in a box: the box's own row is a stop before and after
        // the template's boxes.
        {"fraction in a root's index", "2+{C-3}{S-Tab}{C-f}1{Tab}3{Tab}{Tab}8{Tab}+8",
         {"@DIV{1;3}", "1", "3", "@DIV{1;3}", "8"}},
    };
    const struct {
        NamedKey Key;
        bool Forward;
    } keys[] = {{{"Tab", Qt::Key_Tab, Qt::NoModifier}, true},
                {{"Right", Qt::Key_Right, Qt::NoModifier}, true},
                {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}, false},
                {{"Left", Qt::Key_Left, Qt::NoModifier}, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Template);
        editor.Clear();
        press(editor, L(row.Keys));
        ASSERT_TRUE(editor.GetText().endsWith(L("+8"))) << editor.GetText().toStdString();
        for (const auto &k : keys) {
            SCOPED_TRACE(k.Key.Name);
            QStringList expected = row.Boxes;
            if (!k.Forward)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(visited(k.Key, k.Forward), expected);
        }
    }
}

// After Ctrl+3 and 27 the caret is in the radicand; one Shift+Tab, or Left
// from the radicand's start, puts it in the index, where a 3 typed lands.
// The keys that go forward leave the root, as the radicand is its last box.
TEST_F(TemplateKeys, TheIndexOfARootIsOneShiftTabFromItsRadicand)
{
    const struct {
        const char *Keys, *Markup;
    } rows[] = {
        {"{C-3}27{S-Tab}3", "@RT{27;3}"},
        {"{C-3}27{Home}{Left}3", "@RT{27;3}"},
        {"{C-3}27{Home}{S-Tab}3", "@RT{27;3}"},
        {"{C-3}27{Left}{S-Tab}3", "@RT{27;3}"},
        {"{C-3}27{Tab}3", "@RT{27;}3"},
        {"{C-3}27{Right}3", "@RT{27;}3"},
        {"{C-3}27{End}3", "@RT{27;}3"},
        // An index written first keeps the caret where typing left it.
        {"{C-3}{S-Tab}10{Tab}5", "@RT{5;10}"},
        {"{C-3}{Left}10{Right}5", "@RT{5;10}"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Keys);
        editor.Clear();
        press(editor, L(row.Keys));
        EXPECT_EQ(editor.GetText(), L(row.Markup));
    }
}

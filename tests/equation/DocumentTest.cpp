/*
 * Drives the equation document through its public calls and checks the state it reports back:
 * settings, nodes made from characters, markup text, measurements and embedded Qt widgets. Raw
 * node pointers returned by Add are used for checking while the document owns the nodes. Measuring
 * comes before fonts and sizes are read, because GetMetrics sets the fonts, joins text runs and
 * dissolves filled boxes. The control tests follow one list of control nodes as nodes are nested,
 * removed, destroyed and moved between documents.
 */
#include "EqTestSupport.h"
#include "equation/KivEqObject.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A stand-in reader: every character becomes the node typing would make, and
// "!" is a syntax error after the nodes before it were read.
class ScriptedDocument : public TKivEqDocument {
public:
    // Counts parses, so a test can tell a SetText that was skipped from one that read the same
    // text again.
    int reads = 0;

protected:
    void ReadMarkup(const QString &text) override
    {
        ++reads;
        for (int i = 0; i < text.size(); ++i) {
            // In "ab+!c" the "!" has index 3, so 4 is passed on, and the message expected in
            // BadMarkupRaisesEveryTime names column 3. The call has to throw, or "!" would be
            // added as a node too.
            if (text[i] == QLatin1Char('!'))
                RaiseParseError(QStringLiteral("\"}\" expected"), i + 1);
            Add(CreateNodeForChar(EqCharCode(text[i])));
        }
    }
};

// Turns a node into a short string so that one table can compare class and content together. A
// null node gives "none", and a class not tested for here gives "?", which matches no expected
// entry and so fails the comparison.
QString kindOf(const TKivEqNode *node)
{
    if (!node)
        return QStringLiteral("none");
    if (auto *op = dynamic_cast<const TKivEqOp *>(node))
        return QStringLiteral("op %1").arg(op->OpIndex());
    if (dynamic_cast<const TKivEqParen *>(node))
        return QStringLiteral("paren");
    if (dynamic_cast<const TKivEqChar *>(node))
        return QStringLiteral("char");
    if (auto *t = dynamic_cast<const TKivEqText *>(node))
        return QStringLiteral("text ") + t->Text();
    return QStringLiteral("?");
}

} // namespace

TEST(Document, Defaults)
{
    TKivEqDocument doc;
    EXPECT_EQ(doc.FunctionList().size(), 30);
    EXPECT_TRUE(doc.FunctionList().contains(QStringLiteral("arccsch")));
    EXPECT_TRUE(std::is_sorted(doc.FunctionList().begin(), doc.FunctionList().end(),
                               [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    EXPECT_TRUE(doc.AllowCommaNumbers());
    EXPECT_FALSE(doc.AllowDollarNumbers() || doc.AllowNegParens() || doc.InterpretFunctions()
                 || doc.ItalicizeVariables() || doc.UseSymbolFont() || doc.Colorize() || doc.Editable()
                 || doc.Authoring() || doc.SIComma() || doc.SICommaDecimal());
    EXPECT_EQ(doc.CommaChar(), QLatin1Char(','));
    EXPECT_EQ(doc.SICommaChar(), QLatin1Char(' '));
    EXPECT_EQ(doc.GetFont(), Font(QStringLiteral("Times New Roman"), 20));
    EXPECT_EQ(doc.NumberCOlor(), clBlue);
    EXPECT_EQ(doc.VarCOlor(), clFuchsia);
    EXPECT_EQ(doc.UnMatchedParenColor(), clRed);
    EXPECT_EQ(doc.EmptyBoxPen(), Pen());
    EXPECT_EQ(doc.EmptyBoxBrush(), Brush());
    EXPECT_EQ(doc.GetDocument(), &doc);

    // SIComma switches the separator to SICommaChar, but only while comma numbers are allowed.
    // Turning those off brings the plain comma back although SIComma is still set.
    doc.SetSIComma(true);
    EXPECT_EQ(doc.CommaChar(), QLatin1Char(' '));
    doc.SetAllowCommaNumbers(false);
    EXPECT_EQ(doc.CommaChar(), QLatin1Char(','));

    // Four names go in and three come out: "F" is dropped as a duplicate of "f", and the rest are
    // sorted without regard to case, which puts "G" after "f".
    doc.SetFunctionList({QStringLiteral("f"), QStringLiteral("G"), QStringLiteral("F"), QStringLiteral("a")});
    EXPECT_EQ(doc.FunctionList(), (QStringList{QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("G")}));
    // The defaults are shared between documents: one document's list leaves
    // the next document's alone.
    TKivEqDocument next;
    EXPECT_EQ(next.FunctionList().size(), 30);
    EXPECT_TRUE(next.FunctionList().contains(QStringLiteral("sin")));
}

TEST(Document, TypedCharactersBecomeNodes)
{
    TKivEqDocument doc;
    struct Case { unsigned char ch; const char *kind; };
    // Codes are 8-bit characters, not Unicode values: 128 must give the euro sign U+20AC. The
    // field is unsigned because 128 and above could turn negative in a plain char.
    const Case cases[] = {
        {'+', "op 2"}, {'-', "op 3"}, {'*', "op 4"}, {'/', "op 5"}, {'=', "op 6"}, {'^', "op 7"},
        {'<', "op 8"}, {'>', "op 9"}, {'(', "paren"}, {']', "paren"}, {'{', "paren"}, {' ', "char"},
        {'a', "text a"}, {'Z', "text Z"}, {'7', "text 7"}, {'$', "text $"}, {',', "text ,"},
        {'.', "text ."}, {'~', "text ~"}, {128, "text \u20AC"}, {163, "text \u00A3"}, {165, "text \u00A5"},
        {'!', "char"}, {'|', "char"}, {'@', "char"}, {'\\', "char"}, {127, "none"}, {200, "none"},
        {'\t', "none"}, {0, "none"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kindOf(doc.CreateNodeForChar(c.ch).get()), QString::fromUtf8(c.kind)) << int(c.ch);

    // With negative parentheses allowed, "(" becomes text so that it can join a number run, as
    // "(12)" does in the editing tests. "[" keeps its own node.
    doc.SetAllowNegParens(true);
    EXPECT_EQ(kindOf(doc.CreateNodeForChar('(').get()), QStringLiteral("text ("));
    EXPECT_EQ(kindOf(doc.CreateNodeForChar('[').get()), QStringLiteral("paren"));
    // A space is now the group separator and so becomes text. The expected string ends in two
    // spaces: one from kindOf's prefix and one that is the character itself.
    doc.SetSIComma(true);
    EXPECT_EQ(kindOf(doc.CreateNodeForChar(' ').get()), QStringLiteral("text  "));
}

TEST(Document, LastTextHoldsOnlyWhileTheDocumentShowsIt)
{
    ScriptedDocument doc;
    // A new document's last text is already empty, so setting an empty text reads nothing.
    doc.SetText(QString());
    EXPECT_EQ(doc.reads, 0);
    doc.SetText(QStringLiteral("a+b"));
    doc.SetText(QStringLiteral("a+b"));
    EXPECT_EQ(doc.reads, 1);
    EXPECT_EQ(doc.GetCount(), 3);
    EXPECT_EQ(doc.GetText(), QStringLiteral("a+b"));

    // An edit forgets the text, so setting it again restores it.
    CaretDriver editor(doc);
    // Position 3 is the end of "a+b", one caret step per character, so the typed "c" is appended.
    editor.Place(&doc, 3);
    editor.Type(QStringLiteral("c"));
    EXPECT_EQ(doc.GetText(), QStringLiteral("a+bc"));
    doc.SetText(QStringLiteral("a+b"));
    // If the edit had left the old text remembered, this SetText would look unchanged, be skipped
    // and leave "a+bc" in place.
    EXPECT_EQ(doc.reads, 2);
    EXPECT_EQ(doc.GetText(), QStringLiteral("a+b"));

    // Clear forgets it as well.
    doc.Clear();
    EXPECT_EQ(doc.LastText(), QString());
    doc.SetText(QStringLiteral("a+b"));
    EXPECT_EQ(doc.reads, 3);
    doc.Clear();
    doc.SetText(QString());
    EXPECT_EQ(doc.GetCount(), 0);
}

TEST(Document, BadMarkupRaisesEveryTime)
{
    ScriptedDocument doc;
    // The second round shows that a failed text is not remembered. If it were, the same string
    // would be skipped without an error and FAIL would be reached.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            doc.SetText(QStringLiteral("ab+!c"));
            FAIL() << "a syntax error must raise";
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Error in expression: ab+!c\r\n\"}\" expected near column 3"));
        }
        // The nodes before the error stay.
        EXPECT_EQ(doc.GetText(), QStringLiteral("ab+"));
    }
    EXPECT_EQ(doc.reads, 2);
    // A good text after a failure replaces the leftover "ab+" instead of being added to it.
    doc.SetText(QStringLiteral("x"));
    EXPECT_EQ(doc.GetText(), QStringLiteral("x"));
}

TEST(Document, ReadsMarkupWithTheMarkupParser)
{
    TKivEqDocument doc;
    doc.SetText(QStringLiteral("x@DIV{1;2}"));
    // Two nodes: the text "x" and one fraction, whose arguments 1 and 2 are its own children and
    // are not counted here.
    EXPECT_EQ(doc.GetCount(), 2);
    EXPECT_EQ(doc.GetText(), QStringLiteral("x@DIV{1;2}"));
    doc.SetText(QString());
    EXPECT_EQ(doc.GetCount(), 0);
}

TEST(Document, AppearanceOptionsRemeasureOnlyWhenChanged)
{
    auto doc = fakeDocument();
    doc->SetInterpretFunctions(true);
    auto *var = static_cast<TKivEqText *>(doc->Add(text("xy")));
    // The operators keep the text nodes apart. Neighbouring runs are joined when measured, which
    // would leave the pointers taken here unusable.
    doc->Add(std::make_unique<TKivEqOp>(2));
    auto *ln = static_cast<TKivEqText *>(doc->Add(text("ln")));
    doc->Add(std::make_unique<TKivEqOp>(2));
    auto *e = static_cast<TKivEqText *>(doc->Add(text("e")));
    doc->Add(std::make_unique<TKivEqOp>(2));
    auto *num = static_cast<TKivEqText *>(doc->Add(text("42")));
    doc->GetMetrics();
    EXPECT_FALSE(var->GetFont().IsItalic());
    EXPECT_TRUE(ln->GetFont().IsBold());
    // "e" is italic although ItalicizeVariables is still off and "xy" stays upright, so it is
    // styled apart from ordinary variables.
    EXPECT_TRUE(e->GetFont().IsItalic());
    EXPECT_FALSE(e->GetFont().IsBold());
    EXPECT_EQ(num->GetFont().Color, clWindowText);
    // Function names get a quarter em on both sides.
    EXPECT_EQ(ln->GetWidth(), 20 + 2 * 2);

    doc->SetItalicizeVariables(false); // unchanged: nothing to re-measure
    EXPECT_TRUE(doc->HasMetrics());
    doc->SetItalicizeVariables(true);
    EXPECT_FALSE(doc->HasMetrics());
    doc->SetColorize(true);
    // The option changes dropped the metrics, and fonts are chosen again only by measuring, so
    // this must run before the checks below.
    doc->GetMetrics();
    EXPECT_TRUE(var->GetFont().IsItalic());
    EXPECT_EQ(num->GetFont().Color, clBlue);
    // Colorize alone does not recolour "xy": it keeps the window text colour, while the number
    // takes the number colour.
    EXPECT_EQ(var->GetFont().Color, clWindowText);
}

TEST(Document, FormatNumberUsesTheDocumentsSISettings)
{
    TKivEqDocument doc;
    // The two places after the point are filled up, so 1234.5 ends in ".50".
    EXPECT_EQ(doc.FormatNumber(QStringLiteral("#,###.##"), 1234.5), QStringLiteral("1,234.50"));
    doc.SetSIComma(true);
    doc.SetSICommaDecimal(true);
    EXPECT_EQ(doc.FormatNumber(QStringLiteral("#,###.##"), 1234.5), QStringLiteral("1 234,50"));
}

TEST(Document, CloneKeepsAppearanceNotCallbacks)
{
    auto doc = fakeDocument();
    doc->SetEditable(true);
    doc->SetItalicizeVariables(true);
    doc->SetInterpretFunctions(true);
    doc->SetAuthoring(true);
    doc->SetEmptyBoxPen(Pen{clRed, 2, PenStyle::Dot});
    doc->SetFunctionList({QStringLiteral("f")});
    doc->SetFont(Font(QStringLiteral("Arial"), 14));
    doc->SetOnCreateControl([](TKivEqDocument &, const QString &) { return nullptr; });
    doc->Add(text("x"));
    doc->Add(sup("2"));
    // Clone returns a pointer to the base node class. Ownership is released and taken up again in
    // one expression, so the copy is still deleted once.
    auto copy = std::unique_ptr<TKivEqDocument>(static_cast<TKivEqDocument *>(doc->Clone().release()));
    EXPECT_TRUE(copy->Editable());
    EXPECT_TRUE(copy->ItalicizeVariables());
    // Both flags were set on the source but are false in the copy, unlike Editable and
    // ItalicizeVariables.
    EXPECT_FALSE(copy->InterpretFunctions());
    EXPECT_FALSE(copy->Authoring());
    EXPECT_FALSE(copy->OnCreateControl());
    EXPECT_EQ(copy->EmptyBoxPen(), (Pen{clRed, 2, PenStyle::Dot}));
    EXPECT_EQ(copy->FunctionList(), QStringList{QStringLiteral("f")});
    EXPECT_EQ(copy->GetFont(), Font(QStringLiteral("Arial"), 14));
    EXPECT_EQ(copy->GetText(), QStringLiteral("x@Sup{2}"));
    EXPECT_NE(copy->GetChild(0), doc->GetChild(0));
}

TEST(Document, EmbeddedControlsAreMadeSizedAndPlaced)
{
    // Declared before the document so that it is destroyed after it; the controls become children
    // of this widget.
    QWidget container;
    auto doc = fakeDocument();
    QStringList asked;
    doc->SetContainer(&container);
    doc->SetOnCreateControl([&](TKivEqDocument &, const QString &name) {
        asked << name;
        auto *w = new QWidget;
        w->resize(40, 20);
        w->setObjectName(name);
        return w;
    });
    doc->Add(text("x"));
    auto *a = static_cast<TKivEqObject *>(doc->Add(std::make_unique<TKivEqObject>(QStringLiteral("a"))));
    doc->Add(std::make_unique<TKivEqObject>(QStringLiteral("b")));
    // The list counts nodes, not widgets. No control exists yet, and GetControl(0) makes only the
    // first, which is why only "a" has been asked for.
    ASSERT_EQ(doc->GetControlCount(), 2);
    QWidget *control = doc->GetControl(0);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->objectName(), QStringLiteral("a"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("a")});

    // A control standing on the baseline, then lowered by its descent.
    EXPECT_EQ(a->GetAscent(), 20);
    EXPECT_EQ(a->GetDescent(), 0);
    EXPECT_EQ(a->GetWidth(), 40);
    // The offset of -6 moves the 20-high widget down: ascent 20 - 6 = 14 and descent 6, with the
    // total height unchanged.
    doc->SetControlOffset(control, -6);
    EXPECT_EQ(a->GetAscent(), 14);
    EXPECT_EQ(a->GetDescent(), 6);

    // Laying out moves the control onto the node.
    doc->EnsureLayout();
    EXPECT_EQ(control->parentWidget(), &container);
    EXPECT_EQ(control->geometry(), QRect(a->GetAbsolutePos(), QSize(40, 20)));
    // The "x" before it is 10 wide, which gives the left edge. The row's baseline lies at 20, so
    // an ascent of 14 puts the top at 6.
    EXPECT_EQ(control->geometry().topLeft(), QPoint(10, 20 - 14));

    // An unknown control is not found, but every control was made looking.
    QWidget stranger;
    EXPECT_EQ(doc->FindObjectByControl(&stranger), nullptr);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(doc->FindObjectByControl(doc->GetControl(1))->Name(), QStringLiteral("b"));

    // A control freed elsewhere is forgotten and made again when needed.
    delete control;
    doc->Invalidate();
    doc->EnsureLayout();
    // Two requests came from "a" and "b"; the third is the replacement for the deleted widget.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_NE(a->GetControl(), nullptr);

    // Removing the node takes it off the list and frees its control.
    QPointer<QWidget> made = a->GetControl();
    doc->Remove(a);
    EXPECT_EQ(doc->GetControlCount(), 1);
    EXPECT_TRUE(made.isNull());
}

TEST(Document, ControlsOfNodesThatLeaveTheDocument)
{
    QWidget container;
    auto doc = fakeDocument();
    doc->SetContainer(&container);
    doc->SetOnCreateControl([](TKivEqDocument &, const QString &) { return new QWidget; });
    auto *script = static_cast<TKivEqSuperScript *>(doc->Add(sup("x")));
    // The control node sits inside the superscript's argument, yet the document still lists it.
    script->Arg(0)->Add(std::make_unique<TKivEqObject>(QStringLiteral("in")));
    EXPECT_EQ(doc->GetControlCount(), 1);
    // The structure leaves the document and dies; its control node must not
    // stay behind in the list.
    std::unique_ptr<TKivEqNode> gone = doc->Remove(script);
    gone.reset();
    EXPECT_EQ(doc->GetControlCount(), 0);
    doc->Add(std::make_unique<TKivEqObject>(QStringLiteral("kept")));
    // Index 0 must now be the new node; a leftover entry for the destroyed one would be found here
    // first.
    EXPECT_EQ(doc->FindObjectByControl(doc->GetControl(0))->Name(), QStringLiteral("kept"));
}

TEST(Document, ControlsNeedAContainer)
{
    auto doc = fakeDocument();
    int made = 0;
    doc->SetOnCreateControl([&](TKivEqDocument &, const QString &) {
        ++made;
        return new QWidget;
    });
    auto *node = static_cast<TKivEqObject *>(doc->Add(std::make_unique<TKivEqObject>(QStringLiteral("a"))));
    try {
        // The container is checked before the handler is called, so no widget is made, and the
        // node is not marked as failed.
        node->GetControl();
        FAIL() << "a control without container must raise";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("EqDocument needs a container to create a control."));
    }
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(node->Failed());

    // Without a handler the node is a placeholder: its name in a box.
    auto plain = fakeDocument();
    auto *placeholder = static_cast<TKivEqObject *>(plain->Add(std::make_unique<TKivEqObject>(QStringLiteral("ab"))));
    // This document has no container either, yet nothing is raised: without a handler the result
    // is null and the node counts as failed.
    EXPECT_EQ(placeholder->GetControl(), nullptr);
    EXPECT_TRUE(placeholder->Failed());
    // Two letters of 10 each make 20, plus 2 on each side for the box.
    EXPECT_EQ(placeholder->GetWidth(), 20 + 2 * 2);
    EXPECT_EQ(placeholder->GetAscent(), 20);
    EXPECT_EQ(placeholder->GetDescent(), 5);
    EXPECT_EQ(plain->GetText(), QStringLiteral("@INPUT{ab}"));
    // A new name clears the failure, so the control can be asked for again under that name.
    placeholder->SetName(QStringLiteral("c"));
    EXPECT_FALSE(placeholder->Failed());
}

TEST(Document, ControlNodesMovingBetweenDocuments)
{
    auto first = fakeDocument();
    auto second = fakeDocument();
    auto *box = static_cast<TKivEqRow *>(first->Add(TKivEqRow::CreateBox()));
    auto *node = static_cast<TKivEqObject *>(box->Add(std::make_unique<TKivEqObject>(QStringLiteral("a"))));
    EXPECT_EQ(first->GetControlCount(), 1);
    // The box carries the node to the other document; once the box dissolves
    // there, the node is listed there alone.
    second->Add(first->Remove(box));
    // Measuring dissolves the filled box and makes the node a direct child of the second document.
    // The box pointer must not be used after this.
    second->GetMetrics();
    EXPECT_EQ(node->Parent(), second.get());
    EXPECT_EQ(first->GetControlCount(), 0);
    EXPECT_EQ(second->GetControlCount(), 1);
    // Destroying the second document destroys the node as well. The first one's list must stay
    // empty and still accept a new node.
    second.reset();
    EXPECT_EQ(first->GetControlCount(), 0);
    first->Add(std::make_unique<TKivEqObject>(QStringLiteral("b")));
    EXPECT_EQ(first->GetControlCount(), 1);
}

// The essay: its element, the empty/written check, the box growing with its
// text and the page reflowing, the embedded editors' looks, the palette's
// editor at the caret and its failure, the answer as rich-text XML with two
// equations, the sample answer in the output place and the popup, the
// read-only look in review mode, and untrusted review data.
#include "engine/RunTestSupport.h"

#include "EssayEquations.h"
#include "ShownText.h"
#include "engine/ZynErrLabel.h"
#include "engine/frmPopupMsg.h"
#include "engine/ZynRichViewEdit.h"
#include "equation/KivEqDocument.h"
#include "equation/frmToolPalette.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEssay.h"
#include "objects/ZynEssayControl.h"
#include "platform/RichTextItem.h"
#include "platform/XmlDocument.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// ES1: a sample answer of two steps; ES2: none; ES3: a sample answer that
// shows ES3 itself.
const QByteArray essayDocument =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<essay name=\"ES1\" points=\"2\"><sampleanswermsg cw=\"50\"><display step=\"S1\"/><display step=\"S2\"/>"
    "</sampleanswermsg></essay>"
    "<essay name=\"ES2\"/>"
    "<essay name=\"ES3\"><sampleanswermsg><display step=\"Self\"/></sampleanswermsg></essay>"
    "</objects><windows><window name=\"main\">"
    "<step name=\"Q\"><rvxml><document><text>Write:</text><control>ES1</control><text>After</text>"
    "<control>ES2</control></document></rvxml></step>"
    "<step name=\"Out\"><rvxml><document><control>ES1.output</control><control>ES3.output</control></document></rvxml></step>"
    "<step name=\"S1\"><rvxml><document><text>First step.</text></document></rvxml></step>"
    "<step name=\"S2\"><rvxml><document><text>Second step.</text></document></rvxml></step>"
    "<step name=\"Self\"><rvxml><document><text>Me: </text><control>ES3.output</control></document></rvxml></step>"
    "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
    "<controller><display step=\"Q\"/></controller></zyn>";

class EssayTest : public ::testing::Test {
protected:
    void show(const char *step = "Q")
    {
        shown.load(essayDocument);
        shown.host.show();
        p().ShowStep(QLatin1String(step), QString(), true);
        QCoreApplication::processEvents();
    }
    TZynProblem &p() { return shown.problem; }
    TZynEssay &essay(const char *name) { return *dynamic_cast<TZynEssay *>(p().FindObject(QLatin1String(name))); }
    TZynControlInfo *record(const char *name, const char *kind = "")
    {
        TZynObjectManager &m = *p().ObjectManager;
        for (int i = 0; i < m.GetControlInfoCount(); ++i)
            if (TZynControlInfo *info = m.GetControlInfo(i);
                info->Object && info->Object->Name() == QLatin1String(name) && info->Kind == QLatin1String(kind))
                return info;
        return nullptr;
    }
    TZynEssayControl *box(const char *name, const char *kind = "")
    {
        TZynControlInfo *info = record(name, kind);
        return info ? dynamic_cast<TZynEssayControl *>(info->Control.data()) : nullptr;
    }
    // A new equation editor at the caret, as a palette button gets it.
    TZynEqEditor *paletteEditor(TZynEssayControl &control)
    {
        TKivEqEditor *editor = nullptr;
        control.CreateEditorForPalette(palette, editor);
        return dynamic_cast<TZynEqEditor *>(editor);
    }

    ShownProblem shown;
    TfrmToolPalette palette;
};

} // namespace

TEST_F(EssayTest, ElementKeepsTheSampleAnswer)
{
    show();
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("essay"));
    essay("ES1").SaveToXML(root);
    EXPECT_EQ(root.toXml(), QStringLiteral("<essay points=\"2\"><sampleanswermsg cw=\"50\" ch=\"0\">"
                                           "<display step=\"S1\"/><display step=\"S2\"/></sampleanswermsg></essay>"));
    XmlNode none = doc.documentElement().appendElement(QStringLiteral("essay"));
    essay("ES2").SaveToXML(none);
    EXPECT_FALSE(none.toXml().contains(QLatin1String("sampleanswermsg"))) << "written only with steps";
    EXPECT_EQ(essay("ES1").AnswerRole(), TZynAnswerRole::Essay);
    EXPECT_TRUE(p().ObjectManager->HasEssay());
    // A step rename reaches the sample answer.
    essay("ES1").RenameStepReferences(QStringLiteral("s2"), QStringLiteral("Two"));
    EXPECT_EQ(essay("ES1").GetSampleAnswerMsg()->GetStepName(1), QStringLiteral("Two"));
}

TEST_F(EssayTest, CheckTellsEmptyFromWritten)
{
    show();
    TZynEssayControl *control = box("ES1");
    ASSERT_NE(control, nullptr);
    TZynRichViewEdit &edit = *control->Edit();
    struct Case {
        const char *what;
        std::function<void()> make;
        int code;
    };
    const Case cases[] = {
        {"an empty box", [&] { edit.clear(); }, zynNothingEntered},
        {"one empty paragraph", [&] { edit.clear(); edit.typeText(QStringLiteral("a")); edit.deleteAtCaret(true); },
         zynNothingEntered},
        {"written text", [&] { edit.clear(); edit.typeText(QStringLiteral("Because")); }, zynNotGraded},
        {"two empty paragraphs", [&] { edit.clear(); edit.insertParagraph(); }, zynNotGraded},
        {"a lone equation", [&] { edit.clear(); ASSERT_NE(paletteEditor(*control), nullptr); }, zynNotGraded},
    };
    for (const Case &c : cases) {
        edit.documentReplaced();
        c.make();
        TZynControlInfo &info = *record("ES1");
        EXPECT_EQ(essay("ES1").IsEmpty(info), c.code == zynNothingEntered) << c.what;
        EXPECT_EQ(essay("ES1").CheckAnswer(info), c.code) << c.what;
        EXPECT_EQ(essay("ES1").Score, 0) << c.what;
        EXPECT_TRUE(essay("ES1").Text().startsWith(QLatin1String("<?xml"))) << c.what;
    }
    EXPECT_TRUE(essay("ES1").IsGraded(*record("ES1")));
    // Every essay control adds its points, output places too.
    EXPECT_EQ(p().TotalAnswerPoints(), 2 + 1);
}

TEST_F(EssayTest, TheBoxGrowsWithItsTextAndShrinksBackTo150)
{
    show();
    TZynEssayControl *control = box("ES1");
    ASSERT_NE(control, nullptr);
    RichView *page = FindRichView(control->parentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(control->height(), 150);
    EXPECT_EQ(control->width(), page->viewport()->width() - page->document().Properties.LeftMargin
                                    - page->document().Properties.RightMargin - 2)
        << "the whole text width, less the item's spacing";
    const int afterTop = page->itemRect(2).top();

    TZynRichViewEdit &edit = *control->Edit();
    edit.setFocus();
    for (int i = 0; i < 14; ++i)
        QTest::keyClicks(&edit, QStringLiteral("line\r"));
    const int document = edit.documentHeight();
    ASSERT_GT(document + 1, 150);
    EXPECT_EQ(control->height(), document + 1 + 2) << "the text, one scroll step, the border";
    EXPECT_EQ(edit.height(), document + 1);
    EXPECT_EQ(page->itemRect(2).top(), afterTop + control->height() - 150) << "the page reflows below the box";

    // Deleting shrinks it again, never below 150.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(control->height(), 150);
    EXPECT_EQ(page->itemRect(2).top(), afterTop);
}

TEST_F(EssayTest, PaletteEditorAtTheCaretAndItsLooks)
{
    show();
    TZynEssayControl *control = box("ES1");
    TZynRichViewEdit &edit = *control->Edit();
    edit.typeText(QStringLiteral("ab"));
    edit.setCaret(1);
    TZynEqEditor *editor = paletteEditor(*control);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ShownText(edit.document()), QStringLiteral("a[control]b"));
    EXPECT_EQ(EssayEquations(*control), std::vector<TZynEqEditor *>{editor});
    EXPECT_EQ(edit.document().item(1)->Text, QStringLiteral("$EQ"));
    // Its set-up: authoring, plain variables, the colours of numbers and names.
    const TKivEqDocument &doc = editor->EqDocument();
    EXPECT_TRUE(doc.Editable() && doc.Authoring());
    EXPECT_FALSE(doc.ItalicizeVariables());
    EXPECT_FALSE(doc.InterpretFunctions());
    EXPECT_EQ(doc.NumberCOlor(), 0xFF0000);
    EXPECT_EQ(doc.VarCOlor(), 0xFF00FF);
    EXPECT_EQ(doc.UnMatchedParenColor(), 255);
    // Focused cream, white again when the focus leaves.
    EXPECT_EQ(control->FocusedEditor(), editor);
    EXPECT_EQ(editor->Color(), fromQColor(QColor(255, 250, 240)));
    EXPECT_EQ(editor->BevelShadowColor(), fromQColor(QColor(128, 128, 128)));
    control->EditorExit(*editor);
    EXPECT_EQ(editor->Color(), clWhite);
    EXPECT_EQ(editor->BevelShadowColor(), clWhite);
    EXPECT_EQ(control->FocusedEditor(), nullptr);
    control->EditorEnter(*editor);
    EXPECT_EQ(editor->Color(), fromQColor(QColor(255, 250, 240)));

    // A read-only box takes no editor and stays as it was.
    const QString before = control->SaveText();
    edit.setReadOnly(true);
    EXPECT_EQ(paletteEditor(*control), nullptr);
    EXPECT_EQ(control->FocusedEditor(), nullptr);
    EXPECT_EQ(control->SaveText(), before);
    EXPECT_EQ(EssayEquations(*control).size(), 1u);
}

TEST_F(EssayTest, AnswerWithTwoEquationsSavedAndLoaded)
{
    show();
    TZynEssayControl *control = box("ES1");
    TZynRichViewEdit &edit = *control->Edit();
    edit.typeText(QStringLiteral("Loss: "));
    paletteEditor(*control)->SetText(QStringLiteral("@DIV{1;2}"));
    edit.setCaret(edit.editor().length());
    edit.typeText(QStringLiteral(" and "));
    paletteEditor(*control)->SetText(QStringLiteral("x+1"));
    const QString saved = control->SaveText();
    EXPECT_TRUE(saved.contains(QLatin1String("data=\"@DIV{1;2}\""))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QLatin1String("data=\"x+1\""))) << saved.toStdString();

    TZynEssayControl *other = box("ES2");
    other->ClearAndLoad(saved);
    const std::vector<TZynEqEditor *> loaded = EssayEquations(*other);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->GetText(), QStringLiteral("@DIV{1;2}"));
    EXPECT_EQ(loaded[1]->GetText(), QStringLiteral("x+1"));
    EXPECT_TRUE(loaded[0]->EqDocument().Authoring()) << "live editors, made as the palette makes them";
    EXPECT_EQ(other->SaveText(), saved);
    EXPECT_EQ(ShownText(other->Edit()->document()), QStringLiteral("Loss: [control] and [control]"));
}

TEST_F(EssayTest, SampleAnswerInThePopupAndTheOutputPlace)
{
    show();
    essay("ES2").ShowSampleAnswer();
    ASSERT_FALSE(shown.prompt.texts.isEmpty());
    EXPECT_EQ(shown.prompt.texts.last(), QStringLiteral("Sample answer is not provided for essay ES2"));
    EXPECT_EQ(shown.prompt.kinds.last(), PromptKind::Information);

    QStringList shownTexts;
    shown.prompt.OnModeless = [&](PromptWindow &w) { shownTexts.append(w.Text()); };
    essay("ES1").ShowSampleAnswer();
    ASSERT_EQ(shownTexts.size(), 1);
    EXPECT_EQ(shown.prompt.windows.last(), QStringLiteral("feedback modeless")) << "shown without waiting";
    EXPECT_TRUE(shownTexts[0].contains(QLatin1String("First step."))) << shownTexts[0].toStdString();
    auto *popup = qobject_cast<TfrmPopupMsg *>(p().PopupMessage());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Message(), nullptr);
    EXPECT_EQ(popup->Message()->Cw, 50);
    EXPECT_EQ(popup->PageCount(), 2);

    // The output place shows both steps, read-only with the grey border; a
    // sample answer that shows its own essay gets an error label instead.
    p().ShowStep(QStringLiteral("Out"), QString(), true);
    TZynEssayControl *out = box("ES1", "output");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ShownText(out->Edit()->document()), QStringLiteral("First step.\n\nSecond step."));
    EXPECT_TRUE(out->Edit()->isReadOnly());
    EXPECT_EQ(out->BorderColour(), QColor(128, 128, 128));
    TZynEssayControl *self = box("ES3", "output");
    ASSERT_NE(self, nullptr);
    const RichDocument &inside = self->Edit()->document();
    bool label = false;
    for (int i = 0; i < inside.count(); ++i)
        if (auto *item = dynamic_cast<const RichControlItem *>(inside.item(i)); item && item->Control)
            label = label || qobject_cast<TErrLabel *>(item->Control->widget());
    EXPECT_TRUE(label) << ShownText(inside).toStdString();
}

TEST_F(EssayTest, ReviewModeIsReadOnlyWithTheGreyBorder)
{
    show();
    EXPECT_FALSE(box("ES1")->Edit()->isReadOnly());
    EXPECT_EQ(box("ES1")->BorderColour(), toQColor(p().ActiveBorderColor));
    p().ReviewMode = true;
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    TZynEssayControl *control = box("ES1");
    EXPECT_TRUE(control->Edit()->isReadOnly());
    EXPECT_EQ(control->BorderColour(), QColor(128, 128, 128));
    control->Edit()->typeText(QStringLiteral("late"));
    EXPECT_EQ(control->Edit()->document().count(), 0);
}

TEST_F(EssayTest, ReviewDataOnlyWithAnAnswerAndUntrustedWhenRead)
{
    show();
    // Nothing stored: no element, and no failure reported.
    EXPECT_FALSE(p().SaveReviewDataToString().contains(QLatin1String("name=\"ES1\"")));
    EXPECT_TRUE(p().Messages.isEmpty()) << p().Messages.join('\n').toStdString();

    // An answer with an equation, another control and a picture file.
    ShownProblem fresh;
    fresh.load(essayDocument);
    QByteArray review = p().SaveReviewDataToString().toUtf8();
    // The root closes itself while it holds nothing: open it for the answer.
    if (review.trimmed().endsWith("/>")) {
        review = review.trimmed();
        review.chop(2);
        review += "></kivxreviewdata>";
    }
    const QByteArray data =
        "<data name=\"ES1\"><RVXML><document><text>Mine</text><control data=\"@DIV{1;\">$EQ</control>"
        "<control data=\"name='ES2'\">ES2</control><control>other</control>"
        "<img src=\"/etc/passwd\"/><text>end</text></document></RVXML></data>";
    ASSERT_TRUE(review.contains("</"));
    const int close = int(review.lastIndexOf("</"));
    review.insert(close, data);
    loadReview(fresh.problem, review);
    EXPECT_TRUE(dynamic_cast<TZynEssay *>(fresh.problem.FindObject(QStringLiteral("ES1")))->Text().contains(
        QLatin1String("Mine")));
    fresh.host.show();
    fresh.problem.ShowStep(QStringLiteral("Q"), QString(), true);
    TZynObjectManager &m = *fresh.problem.ObjectManager;
    TZynEssayControl *control = nullptr;
    for (int i = 0; i < m.GetControlInfoCount(); ++i)
        if (m.GetControlInfo(i)->Object && m.GetControlInfo(i)->Object->Name() == QLatin1String("ES1"))
            control = dynamic_cast<TZynEssayControl *>(m.GetControlInfo(i)->Control.data());
    ASSERT_NE(control, nullptr);
    // Only the "$EQ" control is made; its markup error shows in its hint.
    const std::vector<TZynEqEditor *> made = EssayEquations(*control);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0]->toolTip().isEmpty());
    EXPECT_EQ(ShownText(control->Edit()->document()).remove(QLatin1Char('\n')), QStringLiteral("Mine[control]end"));
}

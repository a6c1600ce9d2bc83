// The formula object: its element, the label of a formula without input
// boxes, and the read-only editor whose "@INPUT" boxes hold the live editors
// of other objects on the equation's baseline.
#include "engine/ObjectTestSupport.h"

#include "engine/ZynControlInfo.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynFormula.h"
#include "objects/ZynInputField.h"
#include "engine/ZynResponseHint.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqObject.h"
#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray objectsDoc(const QByteArray &objects)
{
    return "<zyn><objects>" + objects + "</objects></zyn>";
}

// An object whose live input is an equation editor, as an answer field's.
class EditorInput : public TZynNamedObject {
public:
    explicit EditorInput(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("editorinput"); }
    QWidget *CreateControl(QWidget *, const QStringList &, const QString &Kind) override
    {
        return Kind.isEmpty() ? new TZynEqEditor : nullptr;
    }
    bool IsGraded(TZynControlInfo &Info) override { return Info.Kind.isEmpty(); }
    void UpdateControl(QWidget *, QWidget *Control, int &Shift) override
    {
        ++updates;
        Shift = 0;
        static_cast<TZynEqEditor *>(Control)->SetAutoSize(true);
    }
    int updates = 0;
};

// An object whose control is no equation editor.
class PlainInput : public TZynNamedObject {
public:
    explicit PlainInput(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("plaininput"); }
    QWidget *CreateControl(QWidget *, const QStringList &, const QString &) override
    {
        made = new QWidget;
        return made;
    }
    QPointer<QWidget> made;
};

// An object whose value the test sets, standing for a variable.
class Value : public TZynNamedObject {
public:
    explicit Value(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("value"); }
    Variant GetProperty(const QString &) override { return value; }
    Variant value = Variant(3);
};

class FormulaTest : public ::testing::Test {
protected:
    FormulaTest()
    {
        problem.AssignStyleSheet(hostStyleSheet());
        problem.SetPrompt(&prompt);
        view = std::make_unique<RichView>(problem.SharedStyleSheet());
        view->setLayoutMetrics(&metrics);
        view->resize(500, 200);
        view->show();
        QApplication::processEvents();
    }
    TZynFormula &load(const QByteArray &element)
    {
        loadProblem(problem, objectsDoc(element));
        return dynamic_cast<TZynFormula &>(*problem.FindObject(QStringLiteral("F1")));
    }
    // The formula placed in a step text; its control.
    QWidget *place()
    {
        problem.LoadStepText(*view,
                             QStringLiteral("<rvxml><document><text>Solve: </text><control br=\"0\">F1</control>"
                                            "<text br=\"0\"> now</text></document></rvxml>"),
                             true, nextline);
        auto *item = dynamic_cast<RichControlItem *>(view->document().item(1));
        return item && item->Control ? item->Control->widget() : nullptr;
    }
    TZynControlInfo *record(QWidget *control) { return problem.ObjectManager->FindControlInfo(control); }

    TZynProblem problem;
    RecordingPrompt prompt;
    FakeFontMetrics metrics;
    std::unique_ptr<RichView> view;
};

} // namespace

TEST_F(FormulaTest, TheElementReadsAndWritesBack)
{
    TZynFormula &f = load("<formula name='F1' dofunc='yes' commanumbers='on' points='2'><expr>y</expr>"
                          "<other/><EXPR>x = @INPUT{S1} + ~V</EXPR><!-- c --></formula>");
    EXPECT_TRUE(f.DoFunc);
    EXPECT_TRUE(f.CommaNumbers);
    EXPECT_EQ(f.Text, QStringLiteral("x = @INPUT{S1} + ~V"));
    EXPECT_TRUE(f.IsOutputObject());
    const QString written = QStringLiteral("<formula name=\"F1\" points=\"2\" dofunc=\"1\" commanumbers=\"1\">"
                                           "<expr>x = @INPUT{S1} + ~V</expr></formula>");
    EXPECT_EQ(writtenElement(f), written);

    TZynProblem again;
    loadProblem(again, objectsDoc(written.toUtf8()));
    TZynNamedObject *copy = again.FindObject(QStringLiteral("F1"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(writtenElement(*copy), written);

    // Default flags: only the base attributes and the markup.
    TZynFormula plain(nullptr);
    plain.Text = QStringLiteral("a < b");
    EXPECT_EQ(writtenElement(plain), QStringLiteral("<formula name=\"\"><expr>a &lt; b</expr></formula>"));
}

TEST_F(FormulaTest, ThePropertyOfTheEmptyNameIsTheTextAsWritten)
{
    TZynFormula &f = load("<formula name='F1'><expr>x = ~V</expr></formula>");
    addObject<Value>(problem, QStringLiteral("V"));
    EXPECT_EQ(f.GetProperty(QString()).ToString(), QStringLiteral("x = ~V"));
    EXPECT_EQ(f.ExpandedText(), QStringLiteral("x = 3"));
    try {
        f.GetProperty(QStringLiteral("value"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("value is not a property of object F1."));
    }
}

TEST_F(FormulaTest, AFormulaWithoutInputBoxesIsALabelWithTheValuesFilledIn)
{
    load("<formula name='F1' dofunc='1'><expr>x = ~V</expr></formula>");
    addObject<Value>(problem, QStringLiteral("V"));
    QWidget *control = place();
    auto *label = dynamic_cast<TZynEqLabel *>(control);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), QStringLiteral("x = 3"));
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(label->AutoSize());
    EXPECT_GT(label->width(), 1);
    EXPECT_TRUE(label->EqDocument().InterpretFunctions());
    EXPECT_FALSE(label->EqDocument().AllowCommaNumbers());
    EXPECT_TRUE(label->toolTip().isEmpty());
    ASSERT_TRUE(record(label));
    EXPECT_EQ(record(label)->Object, problem.FindObject(QStringLiteral("F1")));
}

TEST_F(FormulaTest, MarkupThatCannotBeShownGivesAnErrorWithTheMessageAsHint)
{
    load("<formula name='F1'><expr>@DIV{1</expr></formula>");
    auto *label = dynamic_cast<TZynEqLabel *>(place());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), QStringLiteral("!!ERROR"));
    EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("Error in expression: "))) << label->toolTip().toStdString();
}

TEST_F(FormulaTest, InputBoxesHoldTheLiveEditorsOfAnswerObjectsOnTheBaseline)
{
    // The test for boxes ignores letter case.
    load("<formula name='F1' commanumbers='1'><expr>x = @input{S1} + @INPUT{P1} + @INPUT{Nobody}</expr></formula>");
    auto *s1 = addObject<EditorInput>(problem, QStringLiteral("S1"));
    auto *p1 = addObject<PlainInput>(problem, QStringLiteral("P1"));
    QWidget *control = place();
    auto *editor = dynamic_cast<TZynEqEditor *>(control);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->ReadOnly());
    EXPECT_TRUE(editor->AutoSize());
    EXPECT_TRUE(editor->EqDocument().AllowCommaNumbers());
    EXPECT_FALSE(editor->EqDocument().InterpretFunctions());

    TKivEqDocument &doc = editor->EqDocument();
    ASSERT_EQ(doc.GetControlCount(), 3);
    QPointer<QWidget> inner = doc.GetControl(0);
    auto *innerEditor = dynamic_cast<TZynEqEditor *>(inner.data());
    ASSERT_TRUE(innerEditor);
    EXPECT_EQ(innerEditor->parentWidget(), editor);
    EXPECT_GT(s1->updates, 0);
    // The box sits so that the editor's baseline is the equation's.
    EXPECT_EQ(doc.FindObjectByControl(innerEditor)->Offset(), -innerEditor->GetDescent());

    // The editor in the box is the object's own live input with its record,
    // so the step's check sees it like any other input.
    TZynControlInfo *info = record(innerEditor);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Object, s1);
    EXPECT_TRUE(info->Kind.isEmpty());
    EXPECT_EQ(info->View, view.get());
    EXPECT_TRUE(s1->IsGraded(*info));

    // A control that is no equation editor is discarded, with its record; a
    // missing object leaves its box empty too.
    EXPECT_EQ(doc.GetControl(1), nullptr);
    EXPECT_TRUE(p1->made.isNull());
    EXPECT_EQ(doc.GetControl(2), nullptr);
    EXPECT_EQ(problem.ObjectManager->GetControlInfoCount(), 2);

    // What the student types stays when the text is laid out again, and the
    // formula grows with the box.
    const int width = editor->width();
    innerEditor->TypeChar('4');
    innerEditor->TypeChar('2');
    innerEditor->TypeChar('0');
    EXPECT_EQ(innerEditor->GetText(), QStringLiteral("420"));
    EXPECT_GT(editor->width(), width);
    problem.BindControls(*view);
    EXPECT_EQ(doc.GetControl(0), inner.data());
    EXPECT_EQ(innerEditor->GetText(), QStringLiteral("420"));

    // Clearing the view frees the formula, the editor in its box and both records.
    view->clear();
    EXPECT_TRUE(inner.isNull());
    EXPECT_EQ(problem.ObjectManager->GetControlInfoCount(), 0);
}

TEST_F(FormulaTest, AFormulaIsNeverPlacedInABox)
{
    load("<formula name='F1'><expr>@INPUT{F1} = @INPUT{F2}</expr></formula>"
         "<formula name='F2'><expr>y = @INPUT{F1}</expr></formula>");
    auto *editor = dynamic_cast<TZynEqEditor *>(place());
    ASSERT_TRUE(editor);
    TKivEqDocument &doc = editor->EqDocument();
    ASSERT_EQ(doc.GetControlCount(), 2);
    EXPECT_EQ(doc.GetControl(0), nullptr);
    EXPECT_EQ(doc.GetControl(1), nullptr);
    EXPECT_EQ(problem.ObjectManager->GetControlInfoCount(), 1);
}

TEST_F(FormulaTest, AnAnswerFieldInABoxIsCheckedWithTheStep)
{
    load("<formula name='F1'><expr>x + 2 = @INPUT{S1} + @INPUT{S2}</expr></formula>"
         "<field name='S1' rule='numeric' maxtries='3'><solution><expr>5</expr></solution></field>"
         "<field name='S2' maxtries='3'><solution><expr>2</expr></solution></field>");
    auto &s1 = dynamic_cast<TZynInputField &>(*problem.FindObject(QStringLiteral("S1")));
    auto &s2 = dynamic_cast<TZynInputField &>(*problem.FindObject(QStringLiteral("S2")));
    auto *formula = dynamic_cast<TZynEqEditor *>(place());
    ASSERT_TRUE(formula);
    TKivEqDocument &doc = formula->EqDocument();
    ASSERT_EQ(doc.GetControlCount(), 2);
    auto *box1 = dynamic_cast<TZynEqEditorField *>(doc.GetControl(0));
    auto *box2 = dynamic_cast<TZynEqEditorField *>(doc.GetControl(1));
    ASSERT_TRUE(box1 && box2);
    EXPECT_EQ(box1->InputField(), &s1);
    EXPECT_FALSE(box1->ReadOnly());
    // Both editors sit on the equation's baseline.
    EXPECT_EQ(doc.FindObjectByControl(box1)->Offset(), -box1->GetDescent());
    EXPECT_EQ(doc.FindObjectByControl(box2)->Offset(), -box2->GetDescent());
    TZynObjectManager &manager = *problem.ObjectManager;
    EXPECT_FALSE(manager.AllAnswered());

    // The student types into the boxes; the step's check takes both.
    box1->TypeChar('5');
    box2->TypeChar('3');
    EXPECT_TRUE(manager.AllAnswered());
    EXPECT_FALSE(manager.CheckAnswers());
    EXPECT_EQ(s1.Response, QStringLiteral("5"));
    EXPECT_TRUE(s1.Correct);
    EXPECT_EQ(s2.Response, QStringLiteral("3"));
    EXPECT_FALSE(s2.Correct);
    EXPECT_FALSE(box2->ReadOnly());

    box2->Clear();
    box2->TypeChar('2');
    EXPECT_TRUE(manager.CheckAnswers());
    EXPECT_TRUE(s1.Correct && s2.Correct);
    // A right step locks the editors in the formula like any other.
    EXPECT_TRUE(s1.Finished && s2.Finished);
    EXPECT_TRUE(box1->ReadOnly());
    EXPECT_TRUE(box2->ReadOnly());
}

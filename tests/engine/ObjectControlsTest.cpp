// Controls of problem objects in rich text: how a control item names its
// object and face, the records the manager keeps, error labels, binding and
// focus, and the whole road from a step text to controls on the page.
#include "ObjectTestSupport.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynErrLabel.h"
#include "engine/ZynRVControlItemInfo.h"
#include "platform/FontMetrics.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"
#include "platform/RichWidgetControl.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The control of a field: knows its baseline like an answer editor.
class FieldControl : public QWidget, public RichEmbeddedWidget {
public:
    FieldControl(QString face, std::optional<int> descent) : Face(std::move(face)), FDescent(descent)
    {
        resize(40, 20);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::optional<int> baselineDescent() const override { return FDescent; }
    QString Face;

private:
    std::optional<int> FDescent;
};

// An object of a test kind with an on-page control per face: the live input
// (graded, 4 pixels below the baseline), "output" and "response"; the face
// "broken" fails.
class Field : public TZynNamedObject {
public:
    explicit Field(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("field"); }

    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override
    {
        lastParams = Params;
        lastView = View;
        if (Kind == QLatin1String("broken"))
            throw TarnwellError(QStringLiteral("cannot show that"));
        return new FieldControl(Kind, Kind.isEmpty() ? std::optional<int>(4) : std::nullopt);
    }
    bool IsGraded(TZynControlInfo &Info) override { return graded && Info.Kind.isEmpty(); }
    void UpdateControl(QWidget *, QWidget *, int &Shift) override
    {
        ++updates;
        if (failUpdate)
            throw TarnwellError(QStringLiteral("update failed"));
        Shift = shift;
    }
    void RenameObjectReferences(const QString &, const QString &) override
    {
        if (onRename)
            onRename();
    }

    QStringList lastParams;
    QWidget *lastView = nullptr;
    bool graded = true;
    bool failUpdate = false;
    int shift = 0;
    int updates = 0;
    std::function<void()> onRename;
};

class ObjectControlsTest : public ::testing::Test {
protected:
    ObjectControlsTest()
    {
        problem.AssignStyleSheet(hostStyleSheet());
        problem.SetPrompt(&prompt);
        view = std::make_unique<RichView>(problem.SharedStyleSheet());
        view->setLayoutMetrics(&metrics);
        s1 = addObject<Field>(problem, QStringLiteral("S1"));
    }
    TZynObjectManager &manager() { return *problem.ObjectManager; }
    QWidget *create(QString name, const QString &data = {})
    {
        return manager().CreateObjectControl(view.get(), name, data);
    }
    TZynControlInfo *record(QWidget *control) { return manager().FindControlInfo(control); }

    TZynProblem problem;
    RecordingPrompt prompt;
    FakeFontMetrics metrics;
    std::unique_ptr<RichView> view;
    Field *s1 = nullptr;
};

TEST_F(ObjectControlsTest, TheItemNameGivesTheObjectAndTheFace)
{
    QWidget *output = create(QStringLiteral("S1.output"), QStringLiteral("width=120"));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(static_cast<FieldControl *>(output)->Face, QStringLiteral("output"));
    EXPECT_EQ(output->width(), 120);
    EXPECT_EQ(s1->lastParams, QStringList{QStringLiteral("width=120")});
    EXPECT_EQ(s1->lastView, view.get());
    const TZynControlInfo *info = record(output);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Object, s1);
    EXPECT_EQ(info->Kind, QStringLiteral("output"));
    EXPECT_EQ(info->Width, 120);
    EXPECT_EQ(info->Height, 0);
    EXPECT_EQ(info->View, view.get());
    EXPECT_TRUE(info->ErrorText.isEmpty());
    delete output;
}

// The data reaches the object as its lines, whatever breaks them; empty
// lines are left out.
TEST_F(ObjectControlsTest, TheDataReachesTheObjectAsItsLines)
{
    const QStringList lines = {QStringLiteral("width=120"), QStringLiteral("height=30"), QStringLiteral("face= a b ")};
    const struct {
        const char *Data;
        QStringList Lines;
    } cases[] = {
        {"width=120\r\nheight=30\r\nface= a b ", lines},
        {"width=120\rheight=30\nface= a b \r\n", lines},
        {"\r\n\nwidth=120\n\r\rheight=30\n\n\nface= a b \n", lines},
        {"width=120", {QStringLiteral("width=120")}},
        {"\r\n\r\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Data);
        QWidget *control = create(QStringLiteral("S1"), QString::fromLatin1(c.Data));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(s1->lastParams, c.Lines);
        delete control;
    }
}

TEST_F(ObjectControlsTest, AnItemWithoutANameTakesTheNameLineOfItsData)
{
    QWidget *input = create(QString(), QStringLiteral("name='S1'\r\nheight=30"));
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(static_cast<FieldControl *>(input)->Face.isEmpty());
    EXPECT_EQ(input->height(), 30);
    delete input;
    // Without a name line it looks for the empty name and finds nothing:
    // the label of a missing object stands there.
    QWidget *missing = create(QString(), QStringLiteral("width=10"));
    ASSERT_NE(qobject_cast<TErrLabel *>(missing), nullptr);
    EXPECT_TRUE(record(missing)->MissingObject);
    delete missing;
    EXPECT_EQ(manager().GetControlInfoCount(), 0);
}

TEST(ObjectControlsReference, TheKindFollowsTheLastDotOfTheFileNamePart)
{
    struct Case {
        const char *reference, *object, *kind;
    };
    const Case cases[] = {
        {"S1", "S1", ""},          {"S1.output", "S1", "output"}, {"a.b.c", "a.b", "c"},
        {"dir\\S1.response", "S1", "response"}, {"x:S2", "S2", ""}, {"a.b\\c", "c", ""},
    };
    for (const Case &c : cases) {
        QString object, kind;
        TZynObjectManager::SplitControlReference(QString::fromLatin1(c.reference), object, kind);
        EXPECT_EQ(object, QString::fromLatin1(c.object)) << c.reference;
        EXPECT_EQ(kind, QString::fromLatin1(c.kind)) << c.reference;
    }
}

TEST_F(ObjectControlsTest, ADottedObjectNameFindsTheObjectBeforeItsFirstDot)
{
    Field *a = addObject<Field>(problem, QStringLiteral("a"));
    QWidget *c = create(QStringLiteral("a.b.c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(record(c)->Object, a);
    EXPECT_EQ(record(c)->Kind, QStringLiteral("c"));
    delete c;
}

TEST_F(ObjectControlsTest, DuringARenameTheOldNameFindsTheRenamedObject)
{
    Field *s2 = addObject<Field>(problem, QStringLiteral("S2"));
    QString name = QStringLiteral("S1.response");
    QWidget *made = nullptr;
    s2->onRename = [&] { made = manager().CreateObjectControl(view.get(), name, QString()); };
    manager().RenameObject(QStringLiteral("s1"), QStringLiteral("S2"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(record(made)->Object, s2);
    EXPECT_EQ(name, QStringLiteral("S1.response")); // the item keeps its name
    delete made;
}

TEST_F(ObjectControlsTest, ExerciseTextShowsImportedCopies)
{
    TZynProblem exercise;
    loadProblem(exercise, "<zyn><objects><var name='P' type='int'/></objects></zyn>");
    manager().ExerciseProblem = &exercise;
    QString name = QStringLiteral("P.output");
    manager().CreateObjectControl(view.get(), name, QString());
    EXPECT_EQ(name, QStringLiteral("P_EX_1.output"));
    EXPECT_NE(problem.FindObject(QStringLiteral("P_EX_1")), nullptr);
    manager().ExerciseProblem = nullptr;
}

TEST_F(ObjectControlsTest, MissingObjectsShowTheirLabelToStudentAndAuthor)
{
    // The student sees where the missing object should stand (the load told
    // the author); its record holds an answer nobody can judge.
    QWidget *shown = create(QStringLiteral("S9"));
    auto *missing = qobject_cast<TErrLabel *>(shown);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), QStringLiteral("S9 not found"));
    ASSERT_NE(record(missing), nullptr);
    EXPECT_TRUE(record(missing)->MissingObject);
    delete missing;
    EXPECT_EQ(manager().GetControlInfoCount(), 0);

    problem.Preview = true;
    QWidget *c = create(QStringLiteral("S9.output"));
    auto *label = qobject_cast<TErrLabel *>(c);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("S9.output not found"));
    EXPECT_EQ(label->KeptName(), QStringLiteral("S9"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_NE(label->cursor().shape(), Qt::PointingHandCursor);
    const TZynControlInfo *info = record(label);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Object, nullptr);
    EXPECT_EQ(info->ErrorText, QStringLiteral("Object S9 does not exist in this problem"));
    delete label;
    EXPECT_EQ(manager().GetControlInfoCount(), 0);

    // A label for an item that had only data reads " not found".
    QString unnamed;
    QWidget *bare = manager().CreateObjectControl(view.get(), unnamed, QStringLiteral("name=S9"));
    EXPECT_EQ(qobject_cast<QLabel *>(bare)->text(), QStringLiteral(" not found"));
    delete bare;
}

TEST_F(ObjectControlsTest, AControlThatFailsBecomesAWhiteErrorLabel)
{
    QWidget *c = create(QStringLiteral("S1.broken"));
    auto *label = qobject_cast<TErrLabel *>(c);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("!ERROR: S1.broken"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label->font().family(), toQFont(Font(QStringLiteral("Arial"), 10)).family());
    const TZynControlInfo *info = record(label);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Object, s1);
    EXPECT_EQ(info->ErrorText, QStringLiteral("cannot show that"));
    delete label;
}

TEST_F(ObjectControlsTest, SizesThatAreNoIntegersAreReportedAndIgnored)
{
    QWidget *c = create(QStringLiteral("S1"), QStringLiteral("width=wide\r\nheight=25"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("Error reading attribute width: value is not an integer.")});
    EXPECT_EQ(c->width(), 40);
    EXPECT_EQ(c->height(), 25);
    EXPECT_EQ(record(c)->Width, 0);
    EXPECT_EQ(manager().ControlToText(c), QStringLiteral("\r\nheight=25"));
    QWidget *both = create(QStringLiteral("S1.output"), QStringLiteral("width=120\r\nheight=25"));
    EXPECT_EQ(manager().ControlToText(both), QStringLiteral("\r\nwidth=120\r\nheight=25"));
    EXPECT_EQ(manager().ControlToText(nullptr), QString());
    delete c;
    delete both;
}

class StepTextTest : public ObjectControlsTest {
protected:
    StepTextTest()
    {
        view->document().Properties.LeftMargin = 8;
        view->document().Properties.TopMargin = 4;
        view->resize(400, 200);
        view->show();
        QApplication::processEvents();
    }
    static QString rvxml(const QString &items)
    {
        return QStringLiteral("<rvxml><document>") + items + QStringLiteral("</document></rvxml>");
    }
    QWidget *controlOf(int itemNo)
    {
        auto *item = dynamic_cast<RichControlItem *>(view->document().item(itemNo));
        return item && item->Control ? item->Control->widget() : nullptr;
    }
};

TEST_F(StepTextTest, AStepTextPlacesTheObjectsControlsOnItsBaseline)
{
    const QString text = rvxml(QStringLiteral("<text>Answer: </text><control br=\"0\" data=\"width=60\">S1</control>"
                                              "<text br=\"0\"> correct: </text><control br=\"0\">S1.output</control>"
                                              "<text br=\"0\"> </text><control br=\"0\">Nobody</control>"));
    EXPECT_EQ(problem.LoadStepText(*view, text, true, nextline), 0);
    // The missing object's item shows its label.
    ASSERT_EQ(view->document().count(), 6);
    QWidget *input = controlOf(1);
    QWidget *output = controlOf(3);
    ASSERT_TRUE(input && output);
    EXPECT_EQ(input->parentWidget(), view->viewport());
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(input->width(), 60);
    EXPECT_EQ(dynamic_cast<TZynRVControlItemInfo *>(view->document().item(1))->descent(), 4);
    const int baseline = view->formatted().Root->Lines[0].Baseline;
    EXPECT_EQ(input->geometry().bottom() + 1, baseline + 4);
    EXPECT_EQ(output->geometry().bottom() + 1, baseline);
    EXPECT_EQ(manager().GetControlInfoCount(), 3);
    EXPECT_NE(qobject_cast<TErrLabel *>(controlOf(5)), nullptr);

    // Written back: names and sizes, styles by name.
    const QString saved = problem.SaveRichText(*view);
    EXPECT_TRUE(saved.contains(QStringLiteral("textstyle=\"Normal\" data=\"&#13;&#10;width=60\">S1</control>")))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral(">S1.output</control>"))) << saved.toStdString();

    // Clearing the view destroys the controls, and their records go with them.
    view->clear();
    EXPECT_EQ(manager().GetControlInfoCount(), 0);
}

TEST_F(StepTextTest, AnErrorLabelGivesWayOnceItsObjectExists)
{
    problem.Preview = true;
    problem.LoadStepText(*view, rvxml(QStringLiteral("<text>x </text><control br=\"0\">S3</control>")), true, nextline);
    QPointer<QWidget> label = controlOf(1);
    ASSERT_TRUE(qobject_cast<TErrLabel *>(label.data()));
    Field *s3 = addObject<Field>(problem, QStringLiteral("S3"));
    s3->shift = 3;
    problem.BindControls(*view);
    EXPECT_TRUE(label.isNull());
    QWidget *control = controlOf(1);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(qobject_cast<TErrLabel *>(control));
    EXPECT_EQ(manager().GetControlInfoCount(), 1);
    EXPECT_EQ(record(control)->Object, s3);
    // The object laid its item out.
    auto *item = static_cast<RichControlItem *>(view->document().item(1));
    EXPECT_EQ(item->VShift, 3);
    EXPECT_TRUE(item->VShiftAbs);
    view->format();
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->parentWidget(), view->viewport());
}

TEST_F(StepTextTest, BindingOneControlAndControlsOutsideTheView)
{
    Field *s2 = addObject<Field>(problem, QStringLiteral("S2"));
    s2->failUpdate = true;
    problem.LoadStepText(*view, rvxml(QStringLiteral("<control>S2</control><control br=\"0\">S1</control>")), true,
                         nextline);
    // Each load binds every control; a failing object does not stop the others.
    EXPECT_EQ(s2->updates, 1);
    EXPECT_EQ(s1->updates, 1);
    problem.BindControls(*view, controlOf(1));
    EXPECT_EQ(s1->updates, 2);
    EXPECT_EQ(s2->updates, 1);
    // A control that no item of the view holds is refreshed by its object.
    QWidget *elsewhere = problem.CreateObjectControl(*view, QStringLiteral("S1.output"), QString());
    problem.BindControls(*view, elsewhere);
    EXPECT_EQ(s1->updates, 3);
    delete elsewhere;
}

TEST_F(StepTextTest, AStoredStyleTheSheetDoesNotHoldFallsBackToTheFirst)
{
    problem.LoadRichText(*view, rvxml(QStringLiteral("<control textstyleno=\"44\">S1</control>"
                                                     "<control br=\"0\" textstyle=\"NoSuchStyle\">S1.output</control>")));
    ASSERT_EQ(view->document().count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<TZynRVControlItemInfo *>(view->document().item(i))->GetTextStyleNo(), 0);
}

TEST_F(StepTextTest, FocusMovesToTheNextGradedControlRoundTheEnd)
{
    Field *s2 = addObject<Field>(problem, QStringLiteral("S2"));
    Field *s3 = addObject<Field>(problem, QStringLiteral("S3"));
    s3->graded = false;
    problem.LoadStepText(*view,
                         rvxml(QStringLiteral("<control>S1</control><control br=\"0\">S2.output</control>"
                                              "<control br=\"0\">S3</control><control br=\"0\">S2</control>")),
                         true, nextline);
    view->activateWindow();
    QWidget *first = controlOf(0);
    QWidget *last = controlOf(3);
    manager().FocusNextInput(first);
    EXPECT_TRUE(last->hasFocus() || QApplication::focusWidget() == last);
    EXPECT_EQ(manager().GetFocusedInputControl(), last);
    QWidget *control = nullptr;
    int y = 0;
    bool known = false;
    manager().GetFocusInfo(control, y, known);
    EXPECT_EQ(control, last);
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(known);
    // From the last one round to the first; an unrecorded control moves nothing.
    manager().FocusNextInput(last);
    EXPECT_EQ(manager().GetFocusedInputControl(), first);
    QWidget stranger;
    manager().FocusNextInput(&stranger);
    EXPECT_EQ(manager().GetFocusedInputControl(), first);
    (void)s2;
}

} // namespace

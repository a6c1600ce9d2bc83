#include "EngineTestSupport.h"
#include "engine/ZynObjectManager.h"
#include "objects/ZynInputField.h"
#include "objects/ZynVariable.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

namespace {

// A named element of a problem, as windows and steps will be.
class NamedElement : public TZynElement {
public:
    using TZynElement::TZynElement;
    void LoadFromXML(const XmlNode &) override {}
    void SaveToXML(XmlNode &) override {}
};

class FixedRandom : public TRandomSource {
public:
    int Random(int Range) override { return Range - 1; }
    double RandomReal() override { return 0; }
};

} // namespace

TEST(ProblemDocument, StartsWithTheDocumentedDefaults)
{
    TZynProblem p;
    EXPECT_EQ(p.ActiveBorderColor, TColor(0xCC6633));
    EXPECT_EQ(p.InActiveBorderColor, TColor(0xC0C0C0));
    EXPECT_EQ(p.AnsweredColor, TColor(0xF1E2D9));
    EXPECT_EQ(p.WrongColor, TColor(0x2423BF));
    EXPECT_EQ(p.ProblemType, zynExercise);
    EXPECT_EQ(p.CurrencyType, currDollar);
    EXPECT_EQ(p.ToolButtonList(), (QStringList{"over", "mnum", "super", "abs", "sqrt", "nroot", "sub", "pair"}));
    EXPECT_EQ(p.MaxPoints, 100);
    EXPECT_EQ(p.MarkerGap, 6);
    EXPECT_EQ(p.SeparatorWidth, 1);
    EXPECT_EQ(p.InitialValueIndex, -1);
    EXPECT_EQ(p.StaticInitialValueIndex(), -1);
    EXPECT_TRUE(p.NewMarkup);
    EXPECT_TRUE(p.RandomInitialValues);
    EXPECT_EQ(p.Run().State, notstarted);
    EXPECT_EQ(p.GetProblem(), &p);
    EXPECT_EQ(p.ObjectManager->GetProblem(), &p);
}

TEST(ProblemDocument, ClearStartsOverButKeepsTheHostsSettings)
{
    TZynProblem p;
    int changes = 0;
    p.OnChange = [&](TZynProblem *) { ++changes; };
    p.TestMode = true;
    p.HomeworkMode = true;
    p.ProblemType = zynSocraticEx;
    p.AddSocStepReview(QStringLiteral("h1"));
    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 40; r.SocLastSolStep = QStringLiteral("S9"); });
    p.AddSocPoint(QStringLiteral("h1"), 10);
    p.SetStaticInitialValueIndex(2);
    p.SICommaChar = QLatin1Char('.');
    p.SetQuestionTypeText(QStringLiteral("MC"));
    p.SetMetaValue(QStringLiteral("title"), QStringLiteral("x"));
    runFrom(p, [&](TZynRunState &r) { r.SavedStep = QStringLiteral("S3"); });
    p.SetHintCharge(QStringLiteral("g"), 5);
    NamedElement e(&p);
    e.SetName(QStringLiteral("W1"));

    p.Clear();
    EXPECT_EQ(p.ToolButtonList().size(), 8);
    EXPECT_TRUE(p.MetaData().isEmpty());
    EXPECT_EQ(p.SICommaChar, QLatin1Char(' '));
    EXPECT_EQ(p.InitialValueIndex, -1);
    EXPECT_EQ(p.StaticInitialValueIndex(), -1);
    EXPECT_TRUE(p.QuestionTypes.none());
    EXPECT_TRUE(p.Run().SavedStep.isEmpty());
    EXPECT_EQ(p.GetHintCharge(QStringLiteral("g")), 0);
    EXPECT_EQ(p.FindElement(QStringLiteral("W1")), nullptr);
    // A reused problem inherits nothing of the previous document's type.
    EXPECT_EQ(p.ProblemType, zynExercise);
    EXPECT_FALSE(p.SocraticChoices.has_value());
    EXPECT_EQ(p.Run().SocMaxPoints, 0);
    EXPECT_TRUE(p.Run().SocLastSolStep.isEmpty());
    EXPECT_TRUE(p.ShownHints.empty());
    // The host's settings and callbacks stay.
    EXPECT_TRUE(p.TestMode);
    EXPECT_TRUE(p.HomeworkMode);
    p.DoChange();
    EXPECT_EQ(changes, 1);
}

TEST(ProblemDocument, ElementNamesAreUniqueIgnoringCase)
{
    TZynProblem p;
    NamedElement a(&p), b(&p), child(&a);
    a.SetName(QStringLiteral("S1"));
    EXPECT_EQ(p.FindElement(QStringLiteral("s1")), &a);

    a.SetName(QStringLiteral("s1")); // its own name in another case: nothing changes
    EXPECT_EQ(a.Name(), QStringLiteral("S1"));

    try {
        b.SetName(QStringLiteral("s1"));
        FAIL() << "a duplicate name is refused";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Element with name s1 already exists."));
    }
    EXPECT_TRUE(b.Name().isEmpty());

    child.SetName(QStringLiteral("Inner"));
    EXPECT_EQ(child.GetProblem(), &p);
    EXPECT_EQ(p.FindElement(QStringLiteral("INNER")), &child);

    a.SetName(QStringLiteral("S2"));
    EXPECT_EQ(p.FindElement(QStringLiteral("S1")), nullptr);
    EXPECT_EQ(p.FindElement(QStringLiteral("S2")), &a);
    a.SetName(QString());
    EXPECT_EQ(p.FindElement(QStringLiteral("S2")), nullptr);
    b.SetName(QStringLiteral("S2"));
    EXPECT_EQ(p.FindElement(QStringLiteral("S2")), &b);

    {
        NamedElement temporary(&p);
        temporary.SetName(QStringLiteral("T"));
    }
    EXPECT_EQ(p.FindElement(QStringLiteral("T")), nullptr) << "a destroyed element leaves the registry";
}

TEST(ProblemDocument, MessagesOfElements)
{
    TZynProblem p;
    NamedElement e(&p);
    e.AddWarning(QStringLiteral("careful"));
    EXPECT_THROW(e.AddError(QStringLiteral("broken")), TZynParseException);
    EXPECT_EQ(p.Messages, (QStringList{"[Warning] careful", "[Error] broken"}));
}

TEST(ProblemDocument, SmallProperties)
{
    TZynProblem p;
    p.SourceId = QStringLiteral("ch3-12");
    EXPECT_EQ(p.MathClientSource(), QStringLiteral("ch3-12"));
    p.BookRef = QStringLiteral("Econ");
    EXPECT_EQ(p.MathClientSource(), QStringLiteral("Econ: ch3-12"));

    p.SetStaticInitialValueIndex(2);
    EXPECT_TRUE(p.MetaData().contains(QStringLiteral("useiv=2")));
    EXPECT_EQ(p.InitialValueIndex, 2);
    EXPECT_EQ(p.UsingInitialValues(), zynCustomInitialValues);
    p.SetStaticInitialValueIndex(-1);
    EXPECT_EQ(p.MetaValue(QStringLiteral("useiv")), QString());
    EXPECT_TRUE(p.MetaData().isEmpty());
    EXPECT_EQ(p.UsingInitialValues(), zynRandomValues);

    p.SetQuestionTypeText(QStringLiteral("mc,essay,xyz"));
    EXPECT_EQ(p.QuestionTypes.count(), 2u);
    EXPECT_TRUE(p.QuestionTypes.test(2));
    EXPECT_TRUE(p.QuestionTypes.test(11));
    EXPECT_EQ(p.GetQuestionTypeText(), QStringLiteral("MC,Essay"));
    p.SetQuestionTypeText(QStringLiteral(" Numeric  TF"));
    EXPECT_EQ(p.GetQuestionTypeText(), QStringLiteral("Numeric,TF"));
}

TEST(ProblemDocument, InitialValueIndexIsChosenOnceAndNeverFromNothing)
{
    TZynProblem p;
    FixedRandom random;
    p.SetRandomSource(&random);
    EXPECT_EQ(p.GetInitialValueIndex(0), -1);
    EXPECT_EQ(p.InitialValueIndex, -1);
    EXPECT_EQ(p.GetInitialValueIndex(4), 3);
    EXPECT_EQ(p.GetInitialValueIndex(9), 3);
}

TEST(ProblemDocument, SocraticBookkeeping)
{
    TZynProblem p;
    EXPECT_FALSE(p.SocraticChoices.has_value());
    p.AddSocStepReview(QStringLiteral("h1"));
    p.AddSocStepReview(QStringLiteral("<nextstep>"));
    EXPECT_EQ(*p.SocraticChoices, (QStringList{"h1", "<nextstep>"}));
    p.AddSocStepReview(QStringLiteral("<restart>"));
    ASSERT_TRUE(p.SocraticChoices.has_value());
    EXPECT_TRUE(p.SocraticChoices->isEmpty());

    p.SetHintCharge(QStringLiteral("Group"), 10);
    p.SetHintCharge(QStringLiteral("group"), 20);
    EXPECT_EQ(p.GetHintCharge(QStringLiteral("GROUP")), 10) << "the first charge of a group stays";
    EXPECT_EQ(p.GetHintCharge(QStringLiteral("other")), 0);

    runFrom(p, [&](TZynRunState &r) { r.SocMaxPoints = 5; r.SocLastSolStep = QStringLiteral("x"); });
    p.ResetSocPoints();
    EXPECT_EQ(p.Run().SocMaxPoints, 0);
    EXPECT_TRUE(p.Run().SocLastSolStep.isEmpty());
}

TEST(ProblemDocument, CallbacksFireOnlyWhenAssigned)
{
    TZynProblem p;
    p.DoChange();
    p.DoDetour(QStringLiteral("S1"));
    p.DoLinkClicked(QStringLiteral("a"), QStringLiteral("b"));
    QStringList calls;
    p.OnDetourRequest = [&](TZynProblem *, const QString &step) { calls << "detour " + step; };
    p.OnLinkClicked = [&](TZynProblem *, const QString &l, const QString &t) { calls << "link " + l + " " + t; };
    p.OnUndoChanged = [&](int a, int b) { calls << QStringLiteral("undo %1 %2").arg(a).arg(b); };
    p.OnGraphHelp = [&](TZynProblem *) { calls << "help"; };
    p.DoDetour(QStringLiteral("S1"));
    p.DoLinkClicked(QStringLiteral("a"), QStringLiteral("b"));
    p.DoUndoChanged(1, 2);
    p.DoGraphHelp();
    EXPECT_EQ(calls, (QStringList{"detour S1", "link a b", "undo 1 2", "help"}));
}

TEST(ProblemDocument, ObjectsOfAClassAndTheVariablesAreListedInOrder)
{
    TZynProblem p;
    loadProblem(p, "<zyn><objects>"
                   "<var name=\"a\" type=\"int\"><constraint><incl><expr>1</expr></incl></constraint></var>"
                   "<field name=\"F1\"><solution>~a</solution></field>"
                   "<var name=\"s\" type=\"symbolic\"><constraint><incl><expr>x</expr></incl></constraint></var>"
                   "<field name=\"F2\"><solution>2</solution></field>"
                   "<var name=\"m\" type=\"math\"><constraint><incl><expr>\"x\"</expr></incl></constraint></var>"
                   "</objects></zyn>");
    ASSERT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
    const auto names = [](const auto &List) {
        QStringList out;
        for (const auto &[name, object] : List) {
            EXPECT_EQ(object->Name(), name);
            out << name;
        }
        return out;
    };

    // Lists are appended to, not replaced.
    QList<std::pair<QString, TZynNamedObject *>> variables{{QStringLiteral("kept"), nullptr}};
    p.GetVariables(variables);
    ASSERT_EQ(variables.size(), 4);
    variables.removeFirst();
    EXPECT_EQ(names(variables), QStringList({"a", "s", "m"}));
    EXPECT_EQ(variables[0].second, p.FindObject(QStringLiteral("a")));

    QList<std::pair<QString, TZynInputField *>> fields;
    p.GetObjectsOfClass(fields);
    EXPECT_EQ(names(fields), QStringList({"F1", "F2"}));
    QList<std::pair<QString, TZynVariable *>> typed;
    p.GetObjectsOfClass(typed);
    EXPECT_EQ(names(typed), QStringList({"a", "s", "m"}));
    QList<std::pair<QString, TZynNamedObject *>> all;
    p.GetObjectsOfClass(all);
    EXPECT_EQ(names(all), QStringList({"a", "F1", "s", "F2", "m"}));

    TZynProblem empty;
    p.GetObjectsOfClass(all);
    empty.GetObjectsOfClass(all);
    empty.GetVariables(variables);
    EXPECT_EQ(all.size(), 10);
    EXPECT_EQ(variables.size(), 3);
}

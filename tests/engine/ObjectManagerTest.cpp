#include "ObjectTestSupport.h"
#include "answer/MathServerClient.h"
#include "answer/ZynConstraintException.h"
#include "answer/ZynExpression.h"
#include "answer/ZynModelDef.h"
#include "answer/ZynModelManager.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynInputObject.h"
#include "engine/ZynObjectRegistry.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An object of a test kind whose operations do what a test tells them.
class Probe : public TZynNamedObject {
public:
    explicit Probe(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("probe"); }

    void Evaluate() override
    {
        ++evaluations;
        if (onEvaluate)
            onEvaluate(evaluations);
    }
    void ClearValue() override { ++clears; }
    void Reset() override { ++resets; }
    XmlNode SaveReviewData(XmlNode &Parent) override { return onSave ? onSave(Parent) : XmlNode(); }
    void LoadReviewData(const XmlNode &Element) override
    {
        loaded.append(Element.attribute(QStringLiteral("value")));
        if (Element.hasAttribute(QStringLiteral("bad")))
            throw TarnwellError(QStringLiteral("bad data"));
    }
    void RefreshControl(TZynControlInfo &Info) override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh(Info);
    }
    void RenameObjectReferences(const QString &, const QString &) override
    {
        TZynObjectManager *m = GetObjectManager();
        seenPairs.append(m->RenameOld() + QStringLiteral(">") + m->RenameNew());
        if (failRename)
            throw TarnwellError(QStringLiteral("cannot rename"));
    }
    void ImportExercise(TZynProblem *) override
    {
        ++imports;
        if (failImport)
            throw TarnwellError(QStringLiteral("no such variable"));
    }
    TZynReferenceKind ReferenceKind() const override { return kind; }
    Variant GetProperty(const QString &Name) override
    {
        if (!value.isEmpty() && Name.isEmpty())
            return Variant(value);
        return TZynNamedObject::GetProperty(Name);
    }

    std::function<void(int)> onEvaluate;
    std::function<XmlNode(XmlNode &)> onSave;
    std::function<void(TZynControlInfo &)> onRefresh;
    int evaluations = 0, clears = 0, resets = 0, refreshes = 0, imports = 0;
    QStringList loaded, seenPairs;
    bool failRename = false, failImport = false;
    TZynReferenceKind kind = TZynReferenceKind::Other;
    QString value;
};

QStringList objectNames(const TZynProblem &p)
{
    QStringList names;
    for (int i = 0; i < p.ObjectManager->GetObjectCount(); ++i)
        names.append(p.ObjectManager->GetObject(i)->Name());
    return names;
}

QByteArray objectsDoc(const QByteArray &objects)
{
    return "<zyn><objects>" + objects + "</objects></zyn>";
}

// The "objects" section of the problem as written.
QString writtenObjects(TZynProblem &p)
{
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(QStringLiteral("objects"));
    p.ObjectManager->SaveToXML(e);
    return e.toXml();
}

} // namespace

TEST(ObjectManager, TheFactoryMakesEveryKindFromItsElementNameInAnyCase)
{
    struct Case {
        const char *element; // as a document may write it
        const char *typeName;
        const char *written;
        bool input;
    };
    // The answer field is built; it is given a solution (a field without
    // one draws a warning) and writes its own defaults, as the popup step does.
    const QByteArray fieldContent = "<solution><expr>1</expr></solution>";
    const QString fieldWritten =
        QStringLiteral("<field name=\"O0\" format=\"\" rule=\"anyform\"><solution><expr>1</expr></solution></field>");
    const Case cases[] = {
        {"field", "field", "field", false},          {"MultChoice", "multchoice", "multchoice", false},
        {"VAR", "var", "var", false},                {"formula", "formula", "formula", false},
        {"mathimage", "mathimage", "mathimage", false}, {"Figure", "", "figure", false},
        {"fillin", "fillin", "fillin", true},        {"acctable", "acctable", "acctable", true},
        {"collection", "collection", "collection", false}, {"sdgrapher", "sdgrapher", "sdgrapher", true},
        {"xygraph", "xygraph", "xygraph", false},    {"numberline", "NumberLine", "NumberLine", false},
        {"TIMELINE", "Timeline", "Timeline", false}, {"barChart", "BarChart", "BarChart", false},
        {"piechart", "piechart", "piechart", false}, {"xycursor", "xycursor", "xycursor", true},
        {"array", "array", "array", false},          {"nlcursor", "nlcursor", "nlcursor", true},
        {"essay", "essay", "essay", true},           {"popupstep", "popupstep", "popupstep", false},
        {"detourlink", "detourlink", "detourlink", false}, {"KeptKind", "keptkind", "keptkind", true},
    };
    KeptKind(); // a kind without a class: a placeholder keeps the element
    EXPECT_EQ(TZynObjectRegistry::Kinds().size(), std::size(cases));
    QByteArray objects;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        objects += QByteArray("<") + cases[i].element + " name='O" + QByteArray::number(qulonglong(i))
            + (i == 0   ? "'>" + fieldContent + "</field>"
               : i == 2 ? QByteArray("' type='int'/>")
               : i == 6 ? QByteArray("'><choice value='a'/></fillin>") // a fill-in without choices draws a warning
                        : QByteArray("'/>"));

    TZynProblem p;
    loadProblem(p, objectsDoc(objects));
    // What a bare object of a kind lacks is told, and the object is made.
    EXPECT_EQ(p.Messages, (QStringList{"[Error] O1 answer: none is given: nothing can be picked, and the question is left "
                                       "out of the score",
                                       "[Warning] O6 correct: is not given; the first choice, \"a\", is taken as correct",
                                       "[Error] O8 enumvar: is not given: no entry can be chosen",
                                       "[Error] O15 graph: is not given: the point has no graph to be placed on",
                                       "[Error] O17 graph: is not given: the point has no number line to be placed on",
                                       "[Error] O19 message: names no step to show: the popup step opens nothing"}));
    ASSERT_EQ(p.ObjectManager->GetObjectCount(), int(std::size(cases)));
    QString expected = QStringLiteral("<objects>");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TZynNamedObject *o = p.ObjectManager->GetObject(int(i));
        EXPECT_EQ(o->TypeName, QLatin1String(cases[i].typeName)) << cases[i].element;
        EXPECT_EQ(o->ElementName(), QLatin1String(cases[i].written)) << cases[i].element;
        EXPECT_EQ(dynamic_cast<TZynInputObject *>(o) != nullptr, cases[i].input) << cases[i].element;
        EXPECT_EQ(o->Problem(), &p);
        // Built kinds write their own defaults; a formula always writes its
        // markup element, a math image its expression, a chart its title,
        // axis or legend.
        const bool formula = QLatin1String(cases[i].written) == QLatin1String("formula");
        const bool popup = QLatin1String(cases[i].written) == QLatin1String("popupstep");
        const bool collection = QLatin1String(cases[i].written) == QLatin1String("collection");
        const bool timeline = QLatin1String(cases[i].written) == QLatin1String("Timeline");
        const QString emptyRow = QStringLiteral("label=\"\"><data value=\"\"/><data value=\"\"/><data value=\"\"/>"
                                                "<data value=\"\"/>");
        const bool mathImage = QLatin1String(cases[i].written) == QLatin1String("mathimage");
        const bool barChart = QLatin1String(cases[i].written) == QLatin1String("BarChart");
        const bool pieChart = QLatin1String(cases[i].written) == QLatin1String("piechart");
        const bool figure = QLatin1String(cases[i].written) == QLatin1String("figure");
        const bool xyGraph = QLatin1String(cases[i].written) == QLatin1String("xygraph");
        const bool numberLine = QLatin1String(cases[i].written) == QLatin1String("NumberLine");
        expected += i == 0   ? fieldWritten
                    : collection ? QStringLiteral("<collection name=\"O%1\" defobj=\"\" enumvar=\"\"/>").arg(i)
                    : timeline ? QStringLiteral("<Timeline name=\"O%1\" basewidth=\"60\" gap=\"4\" datarows=\"3\" "
                                                "datacols=\"5\"><periods %2</periods><dataseries %2</dataseries>"
                                                "<dataseries %2</dataseries></Timeline>").arg(i).arg(emptyRow)
                    : i == 2 ? QStringLiteral("<var name=\"O2\" type=\"int\"/>")
                    : formula ? QStringLiteral("<formula name=\"O%1\"><expr/></formula>").arg(i)
                    : popup  ? QStringLiteral("<popupstep name=\"O%1\" iconindex=\"0\" tooltiptext=\"\" url=\"\"/>").arg(i)
                    : mathImage ? QStringLiteral("<mathimage name=\"O%1\" expr=\"\"/>").arg(i)
                    : barChart ? QStringLiteral("<BarChart name=\"O%1\" title=\"\"><axis labelspacing=\"2\" title=\"\" "
                                                "min=\"0\" max=\"100\" tickspacing=\"5\"/></BarChart>").arg(i)
                    : numberLine ? QStringLiteral("<NumberLine name=\"O%1\"><axis labelspacing=\"-2\" min=\"-10\" "
                                                  "max=\"10\" tickspacing=\"1\"/></NumberLine>").arg(i)
                    : pieChart ? QStringLiteral("<piechart name=\"O%1\" title=\"\"><legend visible=\"true\" "
                                                "labelformat=\"percent\"/></piechart>").arg(i)
                    : xyGraph ? QStringLiteral("<xygraph name=\"O%1\" title=\"\" xminarrow=\"0\" xmaxarrow=\"0\" "
                                               "yminarrow=\"0\" ymaxarrow=\"0\"><xaxis title=\"\" min=\"0\" max=\"10\" "
                                               "tickspacing=\"2\" below=\"1\"/><yaxis labelspacingenlarged=\"2\" title=\"\" "
                                               "min=\"0\" max=\"10\" tickspacing=\"2\"/></xygraph>").arg(i)
                    : figure ? QStringLiteral("<figure name=\"O%1\" version=\"0.9\" width=\"100\" height=\"100\""
                                              " aashapes=\"true\" aatext=\"true\"/>").arg(i)
                    : i == 6 ? QStringLiteral("<fillin name=\"O6\" correct=\"0\"><choice value=\"a\"/></fillin>")
                    : i == 7 ? QStringLiteral("<acctable name=\"O7\" dlgw=\"0\" dlgh=\"0\" backcolor=\"clWhite\""
                                              " bordercolor=\"clWhite\" borderwidth=\"0\"><lists/><columns>"
                                              "<col widthm=\"15\"/></columns><rows><row><cell/></row></rows></acctable>")
                             : QStringLiteral("<%1 name=\"O%2\"/>").arg(QLatin1String(cases[i].written)).arg(i);
    }
    expected += QStringLiteral("</objects>");
    EXPECT_EQ(writtenObjects(p), expected);
    EXPECT_EQ(p.GetObjectKinds().size(), int(std::size(cases)));
    EXPECT_EQ(p.GetObjectKinds().first(), QStringLiteral("acctable"));
    EXPECT_TRUE(p.GetObjectKinds().contains(QStringLiteral("figure")));

    // What is written reads back as the same objects.
    TZynProblem again;
    loadProblem(again, saveProblem(p));
    EXPECT_EQ(writtenObjects(again), expected);
}

TEST(ObjectManager, OtherElementsAndNodesAreSkippedWithoutAMessage)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<!-- note --> text <gadget name='G'/><?pi x?><var name='V1' type='int'/>"));
    EXPECT_EQ(objectNames(p), QStringList{QStringLiteral("V1")});
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
}

TEST(ObjectManager, AnObjectThatCannotTakeItsNameIsLeftOutWithAWarning)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='s1' type='int'/><field name='S1'/><var name='1x' type='int'/><formula/><essay name='E'/>"));
    EXPECT_EQ(objectNames(p), (QStringList{"s1", "", "E"}));
    EXPECT_EQ(p.Messages, (QStringList{"[Warning] A component named S1 already exists",
                                       "[Warning] '1x' is not a valid component name"}));
    EXPECT_EQ(p.FindObject(QStringLiteral("S1"))->TypeName, QStringLiteral("var"));
}

TEST(ObjectManager, FindObjectReadsTheNameBeforeTheFirstDot)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<field name='S1'/><var name='x'/>"));
    TZynNamedObject *s1 = p.FindObject(QStringLiteral("S1"));
    const std::pair<const char *, TZynNamedObject *> cases[] = {
        {"S1.output", s1}, {"s1", s1}, {"S1.", s1}, {"s1.a.b", s1}, {".x", nullptr}, {"", nullptr}, {"S2", nullptr}};
    for (const auto &[name, object] : cases)
        EXPECT_EQ(p.FindObject(QLatin1String(name)), object) << name;
}

TEST(ObjectManager, AutomaticNamesTakeTheSmallestFreeNumber)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='v1' type='int'/><var name='V3' type='int'/><mathimage name='M1'/><xygraph name='X1'/>"));
    TZynObjectManager &m = *p.ObjectManager;
    EXPECT_EQ(m.MakeUniqueName(QStringLiteral("V")), QStringLiteral("V2"));
    EXPECT_EQ(m.MakeUniqueName(QStringLiteral("Q")), QStringLiteral("Q1"));

    // Kinds that share a prefix never take the same number.
    EXPECT_EQ(m.CreateObjectByKind(QStringLiteral("multchoice"))->Name(), QStringLiteral("M2"));
    EXPECT_EQ(m.CreateObjectByKind(QStringLiteral("NumberLine"))->Name(), QStringLiteral("X2"));
    TZynNamedObject *v2 = m.CreateObjectByKind(QStringLiteral("var"));
    EXPECT_EQ(v2->Name(), QStringLiteral("V2"));
    EXPECT_EQ(v2->Problem(), &p);
    EXPECT_EQ(v2->TypeName, QStringLiteral("var"));

    // A given name, and a place before another object.
    TZynNamedObject *first = m.CreateObjectByKind(QStringLiteral("field"), QStringLiteral("Answer"), m.GetObject(0));
    EXPECT_EQ(m.GetObject(0), first);
    EXPECT_EQ(objectNames(p), (QStringList{"Answer", "v1", "V3", "M1", "X1", "M2", "X2", "V2"}));

    // A refused name keeps no object; the timeline has no creation by kind.
    EXPECT_THROW(m.CreateObjectByKind(QStringLiteral("var"), QStringLiteral("V1")), TarnwellError);
    EXPECT_THROW(m.CreateObjectByKind(QStringLiteral("timeline")), TarnwellError);
    EXPECT_THROW(m.CreateObjectByKind(QStringLiteral("gadget")), TarnwellError);
    EXPECT_EQ(m.GetObjectCount(), 8);
}

TEST(ObjectManager, CopiesCarryWhatTheKindWrites)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<fillin name='FL1' comments='c' maxtries='2' blanks='3'>"
                              "<solution><expr>4</expr></solution><msgwrong><display step='H'/></msgwrong>"
                              "<blank width='5'/></fillin>"
                              "<sdgrapher name='G'/><timeline name='T'/>"));
    TZynNamedObject *copy = p.CopyObject(QStringLiteral("fl1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), QStringLiteral("FL2"));
    EXPECT_EQ(p.ObjectManager->GetObject(p.ObjectManager->GetObjectCount() - 1), copy);
    QString original = writtenElement(*p.FindObject(QStringLiteral("FL1")));
    original.replace(QStringLiteral("FL1"), QStringLiteral("FL2"));
    EXPECT_EQ(writtenElement(*copy), original);
    EXPECT_EQ(dynamic_cast<TZynInputObject &>(*copy).GetSolutionCount(), 1);

    EXPECT_EQ(p.CopyObject(QStringLiteral("G")), nullptr);
    EXPECT_EQ(p.CopyObject(QStringLiteral("T")), nullptr);
    EXPECT_EQ(p.CopyObject(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(p.ObjectManager->GetObjectCount(), 4);
}

TEST(ObjectManager, ImportedExerciseObjectsAreNumberedCommonCopies)
{
    TZynProblem exercise;
    loadProblem(exercise, objectsDoc("<var name='P' type='real' points='2'><constraint/></var><timeline name='T'/>"));
    TZynProblem guided;
    loadProblem(guided, objectsDoc("<var name='V1' type='int'/>"));
    TZynObjectManager &m = *guided.ObjectManager;
    TZynNamedObject *p = exercise.FindObject(QStringLiteral("P"));

    TZynNamedObject *first = m.ImportExerciseObject(p);
    TZynNamedObject *second = m.ImportExerciseObject(p);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Name(), QStringLiteral("P_EX_1"));
    EXPECT_EQ(second->Name(), QStringLiteral("P_EX_2"));
    for (TZynNamedObject *o : {first, second}) {
        EXPECT_TRUE(o->Common);
        EXPECT_EQ(o->ExerciseName, QStringLiteral("P"));
        EXPECT_EQ(o->Problem(), &guided);
        EXPECT_EQ(o->Points, 2);
    }
    EXPECT_EQ(writtenElement(*first),
              QStringLiteral("<var name=\"P_EX_1\" common=\"1\" points=\"2\" type=\"real\"><constraint/></var>"));
    EXPECT_EQ(m.ImportExerciseObject(exercise.FindObject(QStringLiteral("T"))), nullptr);
    EXPECT_EQ(m.ImportExerciseObject(nullptr), nullptr);
    EXPECT_EQ(objectNames(guided), (QStringList{"V1", "P_EX_1", "P_EX_2"}));
}

TEST(ObjectManager, EvaluationRoundsEndAfterFiftyWithOneLinePerFailingObject)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    Probe *good = addObject<Probe>(p, QStringLiteral("Good"));
    Probe *b = addObject<Probe>(p, QStringLiteral("B"));
    a->onEvaluate = [](int) { throw TZynConstraintException(QStringLiteral("out of range")); };
    b->onEvaluate = [](int) { throw ConvertError(QStringLiteral("not a number")); };

    p.ObjectManager->EvaluateVariables();
    EXPECT_EQ(p.RecalcTries, 50);
    EXPECT_EQ(good->evaluations, 50);
    EXPECT_EQ(good->clears, 50); // before the first round and after each failed one but the last
    ASSERT_EQ(p.Log().size(), 2);
    EXPECT_TRUE(p.Log()[0].endsWith(QStringLiteral("\tError in variable <A>: out of range")));
    EXPECT_TRUE(p.Log()[1].endsWith(QStringLiteral("\tError in variable <B>: not a number")));
}

TEST(ObjectManager, AFailingRoundIsDrawnAgainUntilEveryObjectSucceeds)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    a->onEvaluate = [](int n) {
        if (n < 4)
            throw TarnwellError(QStringLiteral("try again"));
    };
    p.ObjectManager->EvaluateVariables();
    EXPECT_EQ(p.RecalcTries, 4);
    EXPECT_EQ(a->clears, 4);
    EXPECT_TRUE(p.Log().isEmpty());

    // An error that is not the system's own is passed on.
    a->onEvaluate = [](int) { throw std::runtime_error("broken"); };
    EXPECT_THROW(p.ObjectManager->EvaluateVariables(), std::runtime_error);
}

TEST(ObjectManager, AFatalConstraintEndsTheRoundsAndIsLogged)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    Probe *b = addObject<Probe>(p, QStringLiteral("B"));
    a->onEvaluate = [](int) { throw TZynConstraintFatalException(QStringLiteral("the constraints never hold")); };
    p.ObjectManager->EvaluateVariables();
    EXPECT_EQ(p.RecalcTries, 1);
    EXPECT_EQ(b->evaluations, 1);
    EXPECT_EQ(b->clears, 2); // the values of the failed round are forgotten
    ASSERT_EQ(p.Log().size(), 1);
    EXPECT_TRUE(p.Log()[0].endsWith(QStringLiteral("\tError in variable <A>: the constraints never hold")));
}

TEST(ObjectManager, PropertyReferences)
{
    TZynProblem p;
    BraceAnswerLanguage language;
    p.SetAnswerLanguage(&language);
    addObject<Probe>(p, QStringLiteral("T1"));
    Probe *m = addObject<Probe>(p, QStringLiteral("M"));
    m->kind = TZynReferenceKind::MathVariable;
    m->value = QStringLiteral("Sqrt[x]");
    TZynObjectManager &om = *p.ObjectManager;

    EXPECT_EQ(om.GetReferenceValue(QStringLiteral("t1"), false).ToString(), QStringLiteral("~T1"));
    EXPECT_EQ(p.GetVariableValue(QStringLiteral("M")).ToString(), QStringLiteral("{Sqrt(x)}"));
    EXPECT_EQ(p.GetVariableValue(QStringLiteral("M"), true).ToString(), QStringLiteral("Sqrt[x]"));
    EXPECT_EQ(om.GetReferenceText(QStringLiteral("M")), QStringLiteral("Sqrt[x]"));
    EXPECT_EQ(p.GetVariableVariant(QStringLiteral("T1")).ToString(), QStringLiteral("~T1"));
    for (const char *reference : {"Nope", "Nope.output"}) {
        try {
            om.GetReferenceValue(QLatin1String(reference), false);
            ADD_FAILURE() << reference;
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Variable <Nope> does not exist."));
        }
    }
    try {
        om.GetReferenceVariant(QStringLiteral("T1.width"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("width is not a property of object T1."));
    }
    EXPECT_EQ(p.ExpandText(QStringLiteral("~M and ~t1")), QStringLiteral("{Sqrt(x)} and ~T1"));
}

TEST(ObjectManager, ReviewDataOfEachObjectIsNamedAndAFailingWriterIsReported)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    addObject<Probe>(p, QStringLiteral("B")); // writes none
    Probe *c = addObject<Probe>(p, QStringLiteral("C"));
    Probe *d = addObject<Probe>(p, QStringLiteral("D"));
    auto writer = [](const char *value) {
        return [value](XmlNode &parent) {
            XmlNode e = parent.appendElement(QStringLiteral("data"));
            e.setAttribute(QStringLiteral("value"), QLatin1String(value));
            return e;
        };
    };
    a->onSave = writer("1");
    d->onSave = writer("4");
    c->onSave = [](XmlNode &parent) -> XmlNode {
        parent.appendElement(QStringLiteral("data")).setAttribute(QStringLiteral("value"), QStringLiteral("half"));
        throw RangeError(QStringLiteral("Index out of range"));
    };

    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("kivxreviewdata"));
    p.ObjectManager->SaveReviewData(root);
    EXPECT_EQ(root.toXml(), QStringLiteral("<kivxreviewdata><data value=\"1\" name=\"A\"/>"
                                           "<data value=\"4\" name=\"D\"/></kivxreviewdata>"));
    ASSERT_EQ(p.Log().size(), 1);
    EXPECT_TRUE(p.Log()[0].endsWith(QStringLiteral("\tError writing review data of object <C>: Index out of range")));
}

TEST(ObjectManager, ReviewDataIsReadByTheObjectsItNames)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    Probe *b = addObject<Probe>(p, QStringLiteral("B"));
    Probe *c = addObject<Probe>(p, QStringLiteral("C"));
    const XmlDocument doc = parseXml("<kivxreviewdata><data name='b' value='2' bad='1'/><data value='x'/>"
                                     "<data name='Z' value='z'/><data name='a.response' value='1'/>"
                                     "<data name='C' value='3'/></kivxreviewdata>");
    p.ObjectManager->LoadReviewData(doc.documentElement());
    for (Probe *o : {a, b, c})
        EXPECT_EQ(o->clears, 1) << "computed values are forgotten first";
    EXPECT_EQ(a->loaded, QStringList{"1"});
    EXPECT_EQ(b->loaded, QStringList{"2"});
    EXPECT_EQ(c->loaded, QStringList{"3"});
    ASSERT_EQ(p.Log().size(), 1);
    EXPECT_TRUE(p.Log()[0].endsWith(QStringLiteral("\tError reading review data of object <B>: bad data")));
}

TEST(ObjectManager, RecordsOfADestroyedControlGoFromBothLists)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    TZynObjectManager &m = *p.ObjectManager;
    auto *kept = new QWidget;
    auto *gone = new QWidget;
    m.AddControlInfo(std::make_unique<TZynControlInfo>(kept, a, nullptr, QString(), 0, 0));
    m.AddControlInfo(std::make_unique<TZynControlInfo>(gone, a, nullptr, QStringLiteral("output"), 120, 0));
    m.MakeSavedSocraticInfos().push_back(m.FindControlInfo(gone)->Copy());
    EXPECT_EQ(m.FindControlInfo(gone)->Width, 120);
    EXPECT_EQ(m.SavedSocraticInfos()->front()->Kind, QStringLiteral("output"));

    delete gone;
    EXPECT_EQ(m.GetControlInfoCount(), 1);
    EXPECT_EQ(m.FindControlInfo(kept)->Control.data(), kept);
    EXPECT_TRUE(m.SavedSocraticInfos()->empty());

    // Reset drops the records (not the controls) and resets every object.
    m.Reset();
    EXPECT_EQ(m.GetControlInfoCount(), 0);
    EXPECT_EQ(m.SavedSocraticInfos(), nullptr);
    EXPECT_EQ(a->resets, 1);
    delete kept;
}

TEST(ObjectManager, RefreshVisitsEachRecordOnceWhileControlsAreMadeAgain)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    TZynObjectManager &m = *p.ObjectManager;
    std::vector<std::unique_ptr<QWidget>> controls;
    auto place = [&](const QString &kind) {
        controls.push_back(std::make_unique<QWidget>());
        m.AddControlInfo(std::make_unique<TZynControlInfo>(controls.back().get(), a, nullptr, kind, 0, 0));
    };
    place(QString());
    place(QStringLiteral("output"));
    QWidget label; // stands for a missing object: nothing to refresh
    m.AddControlInfo(std::make_unique<TZynControlInfo>(&label, nullptr, nullptr, QString(), 0, 0));
    // Refreshing makes each control again: the old one goes (and its record
    // with it), a new one comes.
    a->onRefresh = [&](TZynControlInfo &info) {
        const QString kind = info.Kind;
        const QWidget *old = info.Control.data();
        for (auto &c : controls)
            if (c.get() == old)
                c.reset();
        place(kind);
    };
    p.Refresh();
    EXPECT_EQ(a->refreshes, 2);
    ASSERT_EQ(m.GetControlInfoCount(), 3);
    EXPECT_EQ(m.GetControlInfo(0)->Control.data(), &label);
    EXPECT_EQ(m.GetControlInfo(2)->Kind, QStringLiteral("output"));
}

TEST(ObjectManager, RenamesPassThroughEveryObject)
{
    TZynProblem p;
    Probe *a = addObject<Probe>(p, QStringLiteral("A"));
    Probe *b = addObject<Probe>(p, QStringLiteral("B"));
    a->SetName(QStringLiteral("A2"));
    EXPECT_EQ(b->seenPairs, QStringList{"A>A2"});
    EXPECT_EQ(p.ObjectManager->RenameOld(), QString());

    // The pair is cleared also when an object fails.
    a->failRename = true;
    EXPECT_THROW(p.ObjectManager->RenameObject(QStringLiteral("X"), QStringLiteral("Y")), TarnwellError);
    EXPECT_EQ(p.ObjectManager->RenameOld(), QString());
    EXPECT_EQ(p.ObjectManager->RenameNew(), QString());
}

TEST(ObjectManager, CommonObjectsImportTheExerciseAndFailuresAreLogged)
{
    TZynProblem exercise, guided;
    Probe *a = addObject<Probe>(guided, QStringLiteral("A"));
    Probe *b = addObject<Probe>(guided, QStringLiteral("B"));
    Probe *c = addObject<Probe>(guided, QStringLiteral("C"));
    a->Common = b->Common = true;
    a->failImport = true;
    guided.ImportExercise(&exercise);
    EXPECT_EQ(a->imports, 1);
    EXPECT_EQ(b->imports, 1);
    EXPECT_EQ(c->imports, 0);
    ASSERT_EQ(guided.Log().size(), 2);
    EXPECT_TRUE(guided.Log()[0].endsWith(QStringLiteral("\tError loading variable ~A from exercise")));
    EXPECT_TRUE(guided.Log()[1].endsWith(QStringLiteral("\t no such variable")));
}

TEST(ObjectManager, QuestionsAboutTheObjects)
{
    TZynProblem p;
    // The table's points are its gradable cells: one here.
    loadProblem(p, objectsDoc("<var name='V' type='int' points='3'/><acctable name='AT1'><columns><col/></columns>"
                              "<rows><row><cell type='inputfield' text='1'/></row></rows></acctable>"));
    TZynObjectManager &m = *p.ObjectManager;
    EXPECT_FALSE(m.HasEssay());
    EXPECT_TRUE(m.HasAccountingTable());
    m.CreateObjectByKind(QStringLiteral("essay"));
    EXPECT_TRUE(m.HasEssay());
    EXPECT_EQ(m.GetFirstEssay(), nullptr); // no essay is placed in the text

    m.GetObject(0)->Score = 1.5;
    m.GetObject(1)->Score = 2;
    EXPECT_EQ(p.GetEarnedPoints(), 3.5);
    EXPECT_EQ(m.GetObject(0)->GetPoints(), 3);
    EXPECT_EQ(m.GetObject(1)->GetPoints(), 1);

    QString edited;
    p.OnEditObject = [&](const QString &name, QWidget *) { edited = name; };
    m.NotifyChoiceClick(m.GetObject(0), nullptr);
    EXPECT_EQ(edited, QStringLiteral("V"));
}

TEST(ObjectManager, ADocumentWithEveryKindIsValidAndWrittenBackAsRead)
{
    TZynProblem p;
    p.LoadFromFile(fixturePath(QStringLiteral("objects/every-kind.xml")));
    // Its bare cursors stand on no graph, which is told; nothing else is.
    const QStringList cursorsWithoutGraphs{
        QStringLiteral("[Error] XC1 graph: is not given: the point has no graph to be placed on"),
        QStringLiteral("[Error] NC1 graph: is not given: the point has no number line to be placed on")};
    EXPECT_EQ(p.Messages, cursorsWithoutGraphs);
    EXPECT_EQ(p.ObjectManager->GetObjectCount(), 21);

    // Written, the document is still valid and reads back to the same objects.
    const QByteArray first = saveProblem(p);
    QByteArray withDtd = first;
    withDtd.insert(withDtd.indexOf("<zyn"), "<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\r\n");
    TZynProblem again;
    loadProblem(again, withDtd);
    EXPECT_EQ(again.Messages, cursorsWithoutGraphs);
    EXPECT_EQ(writtenObjects(again), writtenObjects(p));
    EXPECT_TRUE(writtenObjects(p).contains(QStringLiteral("<var name=\"P\" comments=\"price\" type=\"int\">")));
}

TEST(ObjectManager, ExpressionsOfTheProblemReachItsObjectsAndModels)
{
    TZynProblem p;
    Probe *price = addObject<Probe>(p, QStringLiteral("price"));
    price->value = QStringLiteral("12");
    TZynExpression e(&p, QStringLiteral("~Price*2 + $Sum(1,2,3)"));
    EXPECT_EQ(e.Evaluate().ToDouble(), 30);

    TZynExpression expanded = TZynExpression::CreateExpanded(&p);
    expanded.SetText(QStringLiteral("~price+1"));
    EXPECT_EQ(expanded.Evaluate().ToDouble(), 13);

    TZynExpression missing(&p, QStringLiteral("~nothing+1"));
    try {
        missing.Evaluate();
        FAIL();
    } catch (const TarnwellError &err) {
        EXPECT_TRUE(err.message().contains(QStringLiteral("Variable <nothing> does not exist."))) << err.message().toStdString();
    }
    EXPECT_EQ(p.AnswerFieldKind(QStringLiteral("price")), 0);
    EXPECT_EQ(p.GetModelArity(QStringLiteral("$nothing")), 0);
    EXPECT_EQ(p.CreateMathClient(), nullptr);
}

TEST(ObjectManager, TheModelLibraryIsMadeWhenAFormulaFirstCallsAModel)
{
    // Most documents call no model: loading one makes no library, and a
    // formula that calls one still finds every built-in model.
    TZynProblem p;
    Probe *price = addObject<Probe>(p, QStringLiteral("price"));
    price->value = QStringLiteral("12");
    EXPECT_EQ(TZynExpression(&p, QStringLiteral("~price*2")).Evaluate().ToDouble(), 24);
    EXPECT_EQ(p.ModelManager, nullptr);
    EXPECT_EQ(TZynExpression(&p, QStringLiteral("$Mean(~price, 4)")).Evaluate().ToDouble(), 8);
    ASSERT_NE(p.ModelManager, nullptr);
    EXPECT_EQ(p.ModelManager->FindModel(QStringLiteral("Demand"))->ArgCount(), 13);
    EXPECT_EQ(p.GetModelArity(QStringLiteral("$nothing")), 0);
}

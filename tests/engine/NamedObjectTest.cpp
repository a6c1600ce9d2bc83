#include "ObjectTestSupport.h"
#include "engine/ZynKeptObject.h"
#include "objects/ZynVariable.h"

#include <QBuffer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Thing : public TZynNamedObject {
public:
    explicit Thing(TZynObjectHolder *Owner, const QString &Type = QStringLiteral("thing")) : TZynNamedObject(Owner)
    {
        TypeName = Type;
    }
    void RenameObjectReferences(const QString &OldName, const QString &NewName) override
    {
        renames.append(OldName + QStringLiteral(">") + NewName);
    }
    QWidget *CreateControl(QWidget *, const QStringList &, const QString &) override { return new QWidget; }
    QStringList renames;
};

class Other : public Thing {
public:
    using Thing::Thing;
};

XmlNode rootOf(const XmlDocument &doc)
{
    return doc.documentElement();
}

} // namespace

TEST(NamedObject, BaseAttributesAreReadWithTheAttributeRules)
{
    struct Case {
        const char *attributes;
        bool common;
        int points;
        int getPoints;
    };
    const Case cases[] = {
        {"", false, 0, 1},
        {" common=' YeS ' points='7'", true, 7, 7},
        {" common='no' points='0'", false, 0, 1},
        {" common='2' points='abc'", false, 0, 1},
        {" common='On' points='-3'", true, -3, 1},
        {" points=' 12'", false, 12, 12},
        {" points='12 '", false, 0, 1},
    };
    for (const Case &c : cases) {
        Thing t(nullptr);
        const XmlDocument doc = parseXml(QByteArray("<thing") + c.attributes + " comments=' as is '/>");
        t.LoadFromXML(rootOf(doc));
        EXPECT_EQ(t.Common, c.common) << c.attributes;
        EXPECT_EQ(t.Points, c.points) << c.attributes;
        EXPECT_EQ(t.GetPoints(), c.getPoints) << c.attributes;
        EXPECT_EQ(t.Comments, QStringLiteral(" as is ")) << c.attributes;
    }
}

TEST(NamedObject, BaseAttributesAreWrittenOnlyWhenTheySaySomething)
{
    TZynProblem p;
    Thing *t = addObject<Thing>(p, QStringLiteral("T1"));
    EXPECT_EQ(writtenElement(*t), QStringLiteral("<thing name=\"T1\"/>"));

    t->Comments = QStringLiteral("  first\r\nsecond\r ");
    t->Common = true;
    t->Points = -3;
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(QStringLiteral("thing"));
    t->SaveToXML(e);
    const QList<XmlAttribute> attributes = e.attributes();
    ASSERT_EQ(attributes.size(), 3);
    EXPECT_EQ(attributes[0].name, QStringLiteral("comments"));
    EXPECT_EQ(attributes[0].value, QStringLiteral("first\nsecond"));
    EXPECT_EQ(attributes[1].name, QStringLiteral("common"));
    EXPECT_EQ(attributes[1].value, QStringLiteral("1"));
    EXPECT_EQ(attributes[2].name, QStringLiteral("points"));
    EXPECT_EQ(attributes[2].value, QStringLiteral("-3"));

    // Comments of blanks and line breaks only are not written.
    t->Comments = QStringLiteral(" \r\n  ");
    t->Common = false;
    t->Points = 0;
    EXPECT_EQ(writtenElement(*t), QStringLiteral("<thing name=\"T1\"/>"));
}

TEST(NamedObject, DefaultTriesFollowTheProblemType)
{
    TZynProblem p;
    Thing *t = addObject<Thing>(p, QStringLiteral("T1"));
    const std::pair<TZynProblemType, int> cases[] = {
        {zynExercise, 3}, {zynGuidedSolution, 2}, {zynSampleProblem, 3}, {zynSocraticEx, 2}};
    for (const auto &[type, tries] : cases) {
        p.ProblemType = type;
        EXPECT_EQ(t->GetDefaultMaxTries(), tries) << type;
        EXPECT_EQ(t->GetMaxTries(), tries) << type;
    }
}

TEST(NamedObject, NamesAreIdentifiersUniqueIgnoringCase)
{
    TZynProblem p;
    Thing *a = addObject<Thing>(p, QStringLiteral("s1"));
    Thing *b = addObject<Thing>(p, QStringLiteral("_b2"));

    const struct {
        const char *name;
        const char *error;
    } refused[] = {
        {"S1", "A component named S1 already exists"},
        {"2x", "'2x' is not a valid component name"},
        {"a b", "'a b' is not a valid component name"},
        {"S1.output", "'S1.output' is not a valid component name"},
        {"\xc3\xa9t\xc3\xa9", "'\xc3\xa9t\xc3\xa9' is not a valid component name"},
    };
    for (const auto &r : refused) {
        try {
            b->SetName(QString::fromUtf8(r.name));
            ADD_FAILURE() << r.name;
        } catch (const TarnwellError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.error));
        }
        EXPECT_EQ(b->Name(), QStringLiteral("_b2")) << "a refused name leaves the old one";
    }

    // Any number of objects may go without a name; none is found by it.
    Thing *c = addObject<Thing>(p, QString());
    Thing *d = addObject<Thing>(p, QString());
    EXPECT_EQ(c->Name(), QString());
    EXPECT_EQ(d->Name(), QString());
    EXPECT_EQ(p.FindObject(QString()), nullptr);

    // A new name renames the references in every object; so does a change of
    // case only, which is the object's own name and not refused.
    a->SetName(QStringLiteral("S1"));
    a->SetName(QStringLiteral("S9"));
    EXPECT_EQ(a->renames, (QStringList{"s1>S1", "S1>S9"}));
    EXPECT_EQ(b->renames, a->renames);
    EXPECT_EQ(p.FindObject(QStringLiteral("s9")), a);

    // Naming an unnamed object renames nothing.
    c->SetName(QStringLiteral("C"));
    EXPECT_EQ(b->renames.size(), 2);
}

TEST(NamedObject, Properties)
{
    TZynProblem p;
    Thing *t = addObject<Thing>(p, QStringLiteral("T1"));
    EXPECT_TRUE(t->HasProperty(QString()));
    EXPECT_FALSE(t->HasProperty(QStringLiteral("value")));
    EXPECT_EQ(t->GetProperty(QString()).ToString(), QStringLiteral("~T1"));
    EXPECT_EQ(t->GetPropertyText(QString()), QStringLiteral("~T1"));
    EXPECT_TRUE(t->GetPropertyVariant(QString()).isString());
    try {
        t->GetProperty(QStringLiteral("value"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("value is not a property of object T1."));
    }
}

TEST(NamedObject, AssignCopiesThroughTheElementOfTheSameKindOnly)
{
    TZynProblem p;
    loadProblem(p, "<zyn><objects><var name='V1' type='int' comments='c' points='4'><constraint/></var>"
                   "<formula name='F1'/></objects></zyn>");
    TZynNamedObject *v1 = p.FindObject(QStringLiteral("V1"));
    TZynNamedObject *f1 = p.FindObject(QStringLiteral("F1"));
    ASSERT_TRUE(v1 && f1);

    // A free object of the same kind takes the source's problem and content,
    // not its name.
    TZynVariable copy(nullptr);
    copy.Assign(*v1);
    EXPECT_EQ(copy.Problem(), &p);
    EXPECT_EQ(copy.Name(), QString());
    EXPECT_EQ(copy.Points, 4);
    EXPECT_EQ(writtenElement(copy), QStringLiteral("<var name=\"\" comments=\"c\" points=\"4\" type=\"int\"><constraint/></var>"));

    // Another kind changes nothing.
    f1->Assign(*v1);
    EXPECT_EQ(writtenElement(*f1), QStringLiteral("<formula name=\"F1\"><expr/></formula>"));
    Thing thing(nullptr, QStringLiteral("var"));
    Other other(nullptr, QStringLiteral("var"));
    other.Points = 5;
    thing.Assign(other);
    EXPECT_EQ(thing.Points, 0);
    EXPECT_EQ(thing.Problem(), nullptr);
}

TEST(NamedObject, AnElementOfItsOwnIsReadFromAStream)
{
    Thing t(nullptr);
    EXPECT_FALSE(t.Messages().has_value());

    QBuffer wrong;
    wrong.setData("<other points='3'/>");
    wrong.open(QIODevice::ReadOnly);
    try {
        t.LoadFromStream(wrong);
        FAIL();
    } catch (const TZynParseException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Root element is not a thing"));
    }
    EXPECT_EQ(t.Messages(), QStringList{QStringLiteral("[Error] Root element is not a thing")});
    EXPECT_EQ(t.Points, 0);

    // The root's name is compared ignoring case; the next load empties the
    // messages.
    QBuffer right;
    right.setData("<THING points='3'/>");
    right.open(QIODevice::ReadOnly);
    t.LoadFromStream(right);
    EXPECT_EQ(t.Points, 3);
    EXPECT_EQ(t.Messages(), QStringList());

    // The parser's complaints come in pairs: the message, then the source.
    QBuffer broken;
    broken.setData("<thing points='3'>\n<unclosed></thing>");
    broken.open(QIODevice::ReadOnly);
    EXPECT_THROW(t.LoadFromStream(broken), XmlParseError);
    ASSERT_GE(t.Messages()->size(), 2);
    EXPECT_TRUE(t.Messages()->at(0).startsWith(QStringLiteral("[Validate Error] ")));
}

TEST(NamedObject, AnObjectDestroysTheControlsItMade)
{
    QPointer<QWidget> first, second;
    {
        Thing t(nullptr);
        first = t.CreateControlFor(nullptr, {}, QString());
        second = t.CreateControlFor(nullptr, {}, QStringLiteral("output"));
        ASSERT_TRUE(first && second);
        delete first.data(); // a view may free a control first
    }
    EXPECT_TRUE(second.isNull());
}

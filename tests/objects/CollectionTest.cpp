// The collection: the choice and its five reasons in both modes, the
// element, the control that keeps the hosted control of the same object and
// shows "!ERROR" with the reason, property reads passed on, a collection
// that reads itself while it chooses, and a condition that cannot be
// evaluated.
#include "engine/RunTestSupport.h"

#include "engine/ZynErrLabel.h"
#include "objects/ZynCollection.h"
#include "objects/ZynEqControls.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"
#include "platform/XmlParser.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

const QByteArray collectionDocument =
    "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
    "<var name=\"k\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>"
    "<var name=\"zero\" type=\"int\"><constraint><incl><expr>0</expr></incl></constraint></var>"
    "<var name=\"big\" type=\"int\"><constraint><incl><expr>7</expr></incl></constraint></var>"
    "<formula name=\"F1\"><expr>11</expr></formula><formula name=\"F2\"><expr>22</expr></formula>"
    "<formula name=\"F3\"><expr>33</expr></formula>"
    "<multchoice name=\"M1\"/>"
    "<collection name=\"C1\" enumvar=\"k\" defobj=\"F3\"><object name=\"F1\"/><object name=\"F2\"/></collection>"
    "<collection name=\"SELF\" conditional=\"yes\" defobj=\"F1\"><object name=\"F2\" cond=\"~SELF = 22\"/></collection>"
    "<collection name=\"BAD\" conditional=\"yes\" defobj=\"F1\"><object name=\"F2\" cond=\"1 +\"/></collection>"
    "</objects><windows><window name=\"main\">"
    "<step name=\"Q\"><rvxml><document><text>Shown: </text><control>C1</control><control>SELF</control>"
    "<control>BAD</control></document></rvxml></step>"
    "</window></windows><layout type=\"full\"><frame window=\"main\"/></layout>"
    "<controller><display step=\"Q\"/></controller></zyn>";

class CollectionTest : public ::testing::Test {
protected:
    CollectionTest()
    {
        shown.load(collectionDocument);
        shown.host.show();
    }
    TZynProblem &p() { return shown.problem; }
    // A collection of the element, in the problem but not one of its objects.
    std::unique_ptr<TZynCollection> collection(const QByteArray &element)
    {
        auto c = std::make_unique<TZynCollection>(nullptr);
        c->SetProblem(&p());
        XmlDocument doc = XmlParser().parse(element);
        c->LoadFromXML(doc.documentElement());
        return c;
    }
    TZynCollectionControl *control(const char *name)
    {
        for (QWidget *w : shown.host.findChildren<QWidget *>())
            if (auto *c = dynamic_cast<TZynCollectionControl *>(w); c && c->Collection()->Name() == QLatin1String(name))
                return c;
        return nullptr;
    }
    static QString labelHint(TZynCollectionControl &c)
    {
        auto *label = dynamic_cast<TZynEqLabel *>(c.Hosted());
        return label && label->GetText() == QLatin1String("!ERROR") ? label->toolTip() : QStringLiteral("<no label>");
    }
    ShownProblem shown;
};

} // namespace

TEST_F(CollectionTest, SelectAndItsReasons)
{
    struct Case {
        const char *what;
        QByteArray element;
        const char *chosen; // null: nothing
        const char *reason;
    };
    const Case cases[] = {
        {"the second entry", "<collection enumvar='k' defobj='F3'><object name='F1'/><object name='F2'/></collection>",
         "F2", ""},
        {"value 0: the default", "<collection enumvar='zero' defobj='F3'><object name='F1'/></collection>", "F3", ""},
        {"above the entries: the default", "<collection enumvar='big' defobj='F3'><object name='F1'/></collection>",
         "F3", ""},
        {"no such variable", "<collection enumvar='nosuch' defobj='F3'><object name='F1'/></collection>", nullptr,
         "Error obtaining integer value of enumeration variable."},
        {"the entry names nothing", "<collection enumvar='k'><object name='F1'/><object name='Gone'/></collection>",
         nullptr, "No object named Gone."},
        {"no default", "<collection enumvar='zero' defobj='Gone'/>", nullptr, "No default object named Gone."},
        {"another collection", "<collection enumvar='k'><object name='F1'/><object name='C1'/></collection>", nullptr,
         "Reference can not be another collection."},
        {"not an output object", "<collection enumvar='k'><object name='F1'/><object name='M1'/></collection>",
         nullptr, "Reference can only be an output object."},
        {"the first true condition", "<collection conditional='yes' defobj='F3'><object name='F1' cond='1=2'/>"
         "<object name='F2' cond='1=1'/><object name='F1' cond='2=2'/></collection>", "F2", ""},
        {"all false: the default", "<collection conditional='yes' defobj='F3'><object name='F1' cond='1=2'/>"
         "<object name='F2' cond=''/></collection>", "F3", ""},
        {"a true entry that names nothing", "<collection conditional='YES' defobj='F3'><object name='F1' cond='1=2'/>"
         "<object name='Gone' cond='1=1'/></collection>", nullptr, "No object named Gone."},
        {"a later true entry replaces a missing default", "<collection conditional='1' defobj='Gone'>"
         "<object name='F1' cond='1=2'/><object name='F2' cond='~k=2'/></collection>", "F2", ""},
        {"all false, no default", "<collection conditional='on' defobj='Gone'><object name='F1' cond='0'/></collection>",
         nullptr, "No default object named Gone."},
        {"no entries: nothing, no reason", "<collection conditional='true' defobj='F3'/>", nullptr, ""},
    };
    for (const Case &c : cases) {
        const auto col = collection(c.element);
        QString reason = QStringLiteral("stale");
        TZynNamedObject *chosen = col->Select(reason);
        EXPECT_EQ(chosen ? chosen->Name() : QString(), c.chosen ? QLatin1String(c.chosen) : QLatin1String(""))
            << c.what;
        EXPECT_EQ(reason, QLatin1String(c.reason)) << c.what;
    }
}

TEST_F(CollectionTest, ElementWrittenAndClearedKeepingItsSettings)
{
    const auto c = collection("<collection conditional='true' defobj='F3'><object name='F1' cond='k &gt; 1'/>"
                              "<other/></collection>");
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("collection"));
    c->SaveToXML(root);
    EXPECT_EQ(root.toXml(), QStringLiteral("<collection defobj=\"F3\" enumvar=\"\" conditional=\"yes\">"
                                           "<object name=\"F1\" cond=\"k &gt; 1\"/></collection>"));
    c->Clear();
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_TRUE(c->Conditional());
    EXPECT_EQ(c->DefObj(), QStringLiteral("F3"));
    const auto e = collection("<collection enumvar='k'/>");
    XmlNode plain = doc.documentElement().appendElement(QStringLiteral("collection"));
    e->SaveToXML(plain);
    EXPECT_EQ(plain.toXml(), QStringLiteral("<collection defobj=\"\" enumvar=\"k\"/>"));
}

TEST_F(CollectionTest, HostsTheChosenControlAndPassesPropertiesOn)
{
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    TZynCollectionControl *c1 = control("C1");
    ASSERT_NE(c1, nullptr);
    auto &col = *dynamic_cast<TZynCollection *>(p().FindObject(QStringLiteral("C1")));
    EXPECT_EQ(c1->HostedObject(), p().FindObject(QStringLiteral("F2")));
    ASSERT_NE(c1->Hosted(), nullptr);
    EXPECT_FALSE(c1->isEnabled()) << "a formula is shown disabled";
    EXPECT_EQ(c1->size(), c1->Hosted()->size());
    EXPECT_EQ(col.GetProperty(QString()).ToString(), p().FindObject(QStringLiteral("F2"))->GetProperty(QString()).ToString());
    EXPECT_EQ(p().GetVariableValue(QStringLiteral("C1")).ToString(),
              p().GetVariableValue(QStringLiteral("F2")).ToString())
        << "a read of the collection reads the object shown";

    // The same object again keeps its control.
    const QPointer<QWidget> first = c1->Hosted();
    RichView *view = FindRichView(c1->parentWidget());
    ASSERT_NE(view, nullptr);
    p().BindControls(*view, c1);
    EXPECT_EQ(c1->Hosted(), first.data());

    // Nothing to show: "!ERROR" with the reason, made anew each time; the
    // reference stays as it is in texts.
    auto *k = p().FindObject(QStringLiteral("C1"));
    dynamic_cast<TZynCollection *>(k)->LoadFromXML(
        XmlParser().parse("<collection enumvar='nosuch'/>").documentElement());
    p().BindControls(*view, c1);
    EXPECT_TRUE(first.isNull()) << "the formula's control went";
    EXPECT_EQ(labelHint(*c1), QStringLiteral("Error obtaining integer value of enumeration variable."));
    const QPointer<QWidget> label = c1->Hosted();
    p().BindControls(*view, c1);
    EXPECT_TRUE(label.isNull());
    EXPECT_EQ(labelHint(*c1), QStringLiteral("Error obtaining integer value of enumeration variable."));
    EXPECT_EQ(p().ExpandText(QStringLiteral("~C1")), QStringLiteral("~C1"));
    EXPECT_FALSE(col.GetProperty(QStringLiteral("value")).ToString().size() > 0);
}

TEST_F(CollectionTest, ReadingItselfAndFailingConditions)
{
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    // A condition that reads the collection is refused with a reason on
    // the label, and as an error where an expression reads it.
    TZynCollectionControl *self = control("SELF");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(labelHint(*self), QStringLiteral("Collection SELF is reached again while it chooses its object."));
    EXPECT_THROW(p().GetVariableValue(QStringLiteral("SELF")), TarnwellError);

    // A condition that does not parse goes to the binder: an error label in
    // the collection's place, with the reason as its hint.
    EXPECT_EQ(control("BAD"), nullptr);
    TErrLabel *label = nullptr;
    for (QWidget *w : shown.host.findChildren<QWidget *>())
        if (auto *l = qobject_cast<TErrLabel *>(w); l && l->KeptName() == QLatin1String("BAD"))
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("!ERROR: BAD"));
    EXPECT_TRUE(label->toolTip().startsWith(QLatin1String("Error"))) << label->toolTip().toStdString();
}

TEST_F(CollectionTest, FollowsTheHostedControlWhenItResizesLater)
{
    p().ShowStep(QStringLiteral("Q"), QString(), true);
    TZynCollectionControl *c1 = control("C1");
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c1->Hosted(), nullptr);
    ASSERT_FALSE(c1->FullWidth());
    QWidget &hosted = *c1->Hosted();

    // A control that lays itself out anew, as a graph or a timeline does.
    const QSize grown = hosted.size() + QSize(37, 11);
    hosted.resize(grown);
    EXPECT_EQ(c1->size(), grown);
    hosted.resize(grown - QSize(20, 5));
    EXPECT_EQ(c1->size(), grown - QSize(20, 5)) << "smaller again";

    // Spanning the text: the collection keeps its width and takes the
    // height; the hosted control follows the collection's width.
    c1->SetFullWidth(true);
    c1->resize(300, c1->height());
    EXPECT_EQ(hosted.width(), 300);
    hosted.resize(300, 90);
    EXPECT_EQ(c1->size(), QSize(300, 90));
}

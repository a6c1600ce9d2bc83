// The array object: items evaluated into a list (lists spliced in, failures
// as NaN), number masks, "length" and 1-based indexes with their errors, the
// cache, the label that shows a reference, and the element.
#include "engine/ObjectTestSupport.h"

#include "answer/ZynExpression.h"
#include "objects/ZynArray.h"
#include "objects/ZynEqControls.h"
#include "equation/KivEqDocument.h"

#include <QPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray objectsDoc(const QByteArray &objects)
{
    return "<zyn><objects>" + objects + "</objects></zyn>";
}

TZynArray &array(TZynProblem &p, const char *name = "A1")
{
    return dynamic_cast<TZynArray &>(*p.FindObject(QLatin1String(name)));
}

TZynArray &loadArray(TZynProblem &p, const QByteArray &element)
{
    loadProblem(p, objectsDoc(element));
    return array(p);
}

// Four values from three items, the middle item a list: 1,2,3,4.
constexpr char SplicedArray[] = "<array name='A1'><data expr='1'/><data expr='[2,3]'/><data expr='4'/></array>";

// An object whose value the test sets, standing for a variable.
class Value : public TZynNamedObject {
public:
    explicit Value(TZynObjectHolder *Owner) : TZynNamedObject(Owner) { TypeName = QStringLiteral("value"); }
    Variant GetProperty(const QString &) override { return value; }
    Variant value = Variant(1);
};

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(Array, ListItemsAreSplicedInPlaceAndReachedByLengthAndIndex)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, SplicedArray);
    EXPECT_EQ(a.GetItemCount(), 3);
    ASSERT_EQ(a.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.GetItem(i).ToDouble(), i + 1) << i;
    EXPECT_EQ(a.GetPropertyText(QString()), QStringLiteral("1,2,3,4"));
    const Variant whole = a.GetProperty(QString());
    ASSERT_TRUE(whole.isArray());
    EXPECT_EQ(whole.AsArray().size(), 4u);
    EXPECT_EQ(a.GetProperty(QStringLiteral("LENGTH")).type(), Variant::Type::Integer);
    EXPECT_EQ(a.GetProperty(QStringLiteral("length")).ToInt64(), 4);
    EXPECT_EQ(a.GetProperty(QStringLiteral("2")).ToDouble(), 2);
    EXPECT_EQ(a.GetProperty(QStringLiteral("1+3")).ToDouble(), 4);

    // Texts and expressions of the problem reach the array the same way; the
    // whole list stays a reference in texts.
    EXPECT_EQ(p.ExpandText(QStringLiteral("~A1.length and ~A1.2 of ~A1")), QStringLiteral("4 and 2 of ~A1"));
    EXPECT_EQ(TZynExpression(&p, QStringLiteral("~A1.3 * 10")).Evaluate().ToDouble(), 30);
    EXPECT_EQ(TZynExpression(&p, QStringLiteral("~A1.length")).Evaluate().ToDouble(), 4);
    // The list functions take the whole list.
    EXPECT_EQ(TZynExpression(&p, QStringLiteral("max(~A1)")).Evaluate().ToDouble(), 4);
}

TEST(Array, IndexesOutsideTheValuesOrNotIntegersRaise)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, SplicedArray);
    const struct {
        const char *index;
        const char *error;
    } cases[] = {
        {"0", "Array index is out of bounds"},
        {"5", "Array index is out of bounds"},
        {"-1", "Array index is out of bounds"},
        {"99999999999999", "Array index is out of bounds"},
        {"1.5", "Array index is not an integer"},
        {"\"two\"", "Array index is not an integer"},
        {"1/0", "Array index is not an integer"},
        {"(", "Array index is not an integer"},
        {"~nothing", "Array index is not an integer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { a.GetProperty(QLatin1String(c.index)); }), QLatin1String(c.error)) << c.index;
    EXPECT_EQ(errorOf([&] { a.GetItem(4); }), QStringLiteral("Array index is out of bounds"));
    EXPECT_EQ(errorOf([&] { a.GetItem(-1); }), QStringLiteral("Array index is out of bounds"));
}

TEST(Array, AnIndexMayBeAReferenceToAnotherObject)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, "<array name='A1'><data expr='10'/><data expr='20'/><data expr='30'/></array>");
    Value *i = addObject<Value>(p, QStringLiteral("I"));
    i->value = Variant(3);
    EXPECT_EQ(a.GetProperty(QStringLiteral("~I")).ToDouble(), 30);
    EXPECT_EQ(p.ExpandText(QStringLiteral("~A1.~I")), QStringLiteral("30"));
    i->value = Variant(2.0);
    EXPECT_EQ(a.GetProperty(QStringLiteral("~I")).ToDouble(), 20);
}

TEST(Array, HasPropertyKnowsIntegersAndLengthButNotTheEmptyName)
{
    TZynArray a(nullptr);
    const struct {
        const char *name;
        bool has;
    } cases[] = {{"3", true}, {"LENGTH", true}, {"length", true}, {"-2", true}, {"", false},
                 {"1.5", false}, {"len", false}, {"output", false}};
    for (const auto &c : cases)
        EXPECT_EQ(a.HasProperty(QLatin1String(c.name)), c.has) << c.name;
    // The empty name still gives the whole list.
    EXPECT_TRUE(a.GetProperty(QString()).isArray());
}

TEST(Array, AnItemThatFailsHoldsNaNAndTheOthersAreComputed)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, "<array name='A1'><data expr='1/0'/><data expr='2'/><data expr='~nothing'/>"
                                "<data expr='(('/><data expr='~A1.2'/><data expr='5'/></array>");
    ASSERT_EQ(a.GetCount(), 6);
    EXPECT_TRUE(std::isnan(a.GetItem(0).ToDouble()));
    EXPECT_EQ(a.GetItem(1).ToDouble(), 2);
    EXPECT_TRUE(std::isnan(a.GetItem(2).ToDouble()));
    EXPECT_TRUE(std::isnan(a.GetItem(3).ToDouble()));
    // An item that reads the array while it is computed gets no half-made list.
    EXPECT_TRUE(std::isnan(a.GetItem(4).ToDouble()));
    EXPECT_EQ(a.GetItem(5).ToDouble(), 5);
}

TEST(Array, NumbersTakeTheMaskAndKeepTheirValueOtherValuesStayAsTheyAre)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, "<array name='A1' format='#.##'><data expr='2.5'/><data expr='&quot;text&quot;'/>"
                                "<data expr='[1,1.126]'/><data expr='3'/></array>");
    ASSERT_EQ(a.GetCount(), 5);
    const Variant first = a.GetItem(0);
    ASSERT_TRUE(first.isZynData());
    EXPECT_EQ(first.ToString(), QStringLiteral("2.50"));
    EXPECT_EQ(first.ToDouble(), 2.5);
    const Variant text = a.GetItem(1);
    ASSERT_TRUE(text.isString());
    EXPECT_EQ(text.ToString(), QStringLiteral("text"));
    // Values of a spliced list are masked one by one.
    EXPECT_EQ(a.GetItem(3).ToString(), QStringLiteral("1.13"));
    EXPECT_EQ(a.GetItem(3).ToDouble(), 1.126);
    EXPECT_EQ(a.GetPropertyText(QString()), QStringLiteral("2.50,text,1.00,1.13,3.00"));
    EXPECT_EQ(a.GetPropertyText(QStringLiteral("length")), QStringLiteral("5"));
}

TEST(Array, ValuesAreCachedUntilClearedOrTheItemsChange)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, "<array name='A1'><data expr='~V*2'/></array>");
    Value *v = addObject<Value>(p, QStringLiteral("V"));
    v->value = Variant(3);
    EXPECT_EQ(a.GetItem(0).ToDouble(), 6);
    v->value = Variant(4);
    EXPECT_EQ(a.GetItem(0).ToDouble(), 6);
    // New values of the variables reach the array after the manager clears it.
    p.ObjectManager->RecalcArrays();
    EXPECT_EQ(a.GetItem(0).ToDouble(), 8);
    v->value = Variant(5);
    p.ObjectManager->ClearValues();
    EXPECT_EQ(a.GetItem(0).ToDouble(), 10);

    a.AddItem(QStringLiteral("1"));
    a.AddItem(QStringLiteral("0"), 0);
    EXPECT_EQ(a.GetPropertyText(QString()), QStringLiteral("0,10,1"));
    a.DeleteItem(1);
    EXPECT_EQ(a.GetPropertyText(QString()), QStringLiteral("0,1"));
    EXPECT_EQ(a.GetDataItem(1)->Text(), QStringLiteral("1"));
    EXPECT_EQ(errorOf([&] { a.DeleteItem(2); }), QStringLiteral("Array index is out of bounds"));
}

TEST(Array, TheElementReadsAndWritesBack)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, "<array name='A1' points='2' format='$#,###.00'>"
                                "<DATA expr=' '/><data expr='1+1'><note/></data><!-- c --><other expr='9'/>"
                                "<data expr='[3, 4]'/><data expr=''/><data/><data expr='  '/></array>");
    // Trailing blank items go; a blank item before others stays.
    ASSERT_EQ(a.GetItemCount(), 3);
    EXPECT_EQ(a.GetDataItem(0)->Text(), QStringLiteral(" "));
    EXPECT_EQ(a.Format, QStringLiteral("$#,###.00"));
    const QString written = QStringLiteral("<array name=\"A1\" points=\"2\" format=\"$#,###.00\"><data expr=\" \"/>"
                                           "<data expr=\"1+1\"/><data expr=\"[3, 4]\"/></array>");
    EXPECT_EQ(writtenElement(a), written);

    TZynProblem again;
    loadProblem(again, objectsDoc(written.toUtf8()));
    EXPECT_EQ(writtenElement(array(again)), written);

    // Copies go through the element.
    TZynNamedObject *copy = p.ObjectManager->CopyObject(QStringLiteral("A1"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(writtenElement(*copy), QString(written).replace(QStringLiteral("\"A1\""), QStringLiteral("\"A2\"")));

    // Without items nor mask only the base is written.
    TZynArray empty(nullptr);
    EXPECT_EQ(writtenElement(empty), QStringLiteral("<array name=\"\"/>"));
}

TEST(Array, ALabelShowsTheReferenceThatPlacedIt)
{
    TZynProblem p;
    TZynArray &a = loadArray(p, SplicedArray);
    const struct {
        const char *kind;
        const char *text;
    } cases[] = {{"", "1,2,3,4"}, {"length", "4"}, {"2", "2"}, {"9", "!ERROR"}, {"x", "!ERROR"}};
    for (const auto &c : cases) {
        std::unique_ptr<QWidget> control(a.CreateControl(nullptr, {}, QLatin1String(c.kind)));
        auto *label = dynamic_cast<TZynEqLabel *>(control.get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Kind, QLatin1String(c.kind));
        EXPECT_FALSE(label->EqDocument().InterpretFunctions());
        int shift = 7;
        a.UpdateControl(nullptr, label, shift);
        EXPECT_EQ(shift, 0);
        EXPECT_EQ(label->GetText(), QLatin1String(c.text)) << c.kind;
        EXPECT_FALSE(label->isEnabled());
        EXPECT_TRUE(label->GetTransparent());
        EXPECT_TRUE(label->baselineDescent().has_value());
        // Sized to its text before any view adopts it.
        EXPECT_EQ(label->size(), label->GetContentSize());
        EXPECT_GT(label->width(), 1);
    }
    // Other controls are left alone.
    QWidget other;
    int shift = 0;
    a.UpdateControl(nullptr, &other, shift);
    EXPECT_TRUE(other.isEnabled());
}

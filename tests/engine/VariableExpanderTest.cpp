#include "engine/ZynVariableExpander.h"
#include "utils/Error.h"
#include "support/TestSupport.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Objects by name with their kind, value text and properties.
class FakeObjects : public TZynObjectAccess {
public:
    struct Entry {
        TZynReferenceKind kind = TZynReferenceKind::OtherVariable;
        QMap<QString, QString> properties; // "" is the value text
        QString value;                     // a variable's value (for "@CNUM" texts)
    };

    void add(const QString &name, TZynReferenceKind kind, QMap<QString, QString> properties, QString value = {})
    {
        objects.insert(name, Entry{kind, std::move(properties), std::move(value)});
        names.insert(name.toCaseFolded(), name);
    }

    std::optional<QString> FindObjectName(const QString &Name) const override
    {
        const auto it = names.constFind(Name.toCaseFolded());
        if (it == names.constEnd())
            return std::nullopt;
        return *it;
    }
    TZynReferenceKind ReferenceKind(const QString &Object) const override
    {
        const auto it = objects.constFind(Object);
        return it == objects.constEnd() ? TZynReferenceKind::Other : it->kind;
    }
    bool HasProperty(const QString &Object, const QString &Property) const override
    {
        return Property.isEmpty() || objects.value(Object).properties.contains(Property);
    }
    std::optional<QString> GetPropertyText(const QString &Object, const QString &Property) override
    {
        if (!objects.contains(Object))
            return std::nullopt;
        if (Property == QLatin1String("fails"))
            throw TarnwellError(QStringLiteral("cannot compute"));
        const Entry &o = objects[Object];
        if (Property.isEmpty() && !o.properties.contains(QString()))
            return QStringLiteral("~") + Object;
        return o.properties.value(Property);
    }
    QString GetVariableValueText(const QString &Object) override { return objects.value(Object).value; }
    QStringList GetObjectKinds() const override { return {}; }
    void UpdateMetaAll() override {}
    bool AnyAnswered() const override { return false; }
    double GetEarnedPoints() const override { return 0; }

    QMap<QString, Entry> objects;
    QHash<QString, QString> names;
};

QString markup(const QString &text)
{
    return QStringLiteral("<") + text + QStringLiteral(">");
}

class VariableExpansion : public ::testing::Test {
protected:
    VariableExpansion()
    {
        using K = TZynReferenceKind;
        objects.add("a", K::OtherVariable, {{"", "1"}});
        objects.add("ab", K::OtherVariable, {{"", "2"}, {"x", "X"}});
        objects.add("a b", K::OtherVariable, {{"", "spaced"}});
        objects.add("self", K::OtherVariable, {{"", "me ~self and ~a"}});
        objects.add("ping", K::OtherVariable, {{"", "<~pong>"}});
        objects.add("pong", K::OtherVariable, {{"", "[~ping]"}});
        objects.add("S1", K::AnswerField, {{"response", "r"}, {"output", "o"}, {"width", "5"}});
        objects.add("sym", K::SymbolicVariable, {{"", "x+1"}, {"eq", "@SUP{x}"}});
        objects.add("m", K::MathVariable, {{"", "Sqrt[x]"}});
        objects.add("num", K::OtherVariable, {{"", "@CNUM{1,000}"}}, QStringLiteral("1000"));
        objects.add("A1", K::Array, {{"length", "3"}, {"2", "twenty"}, {"~i", "indexed"}});
        objects.add("i", K::OtherVariable, {{"", "2"}});
        objects.add("bad", K::OtherVariable, {{"", "?"}, {"fails", ""}});
    }
    QString expand(const QString &text, unsigned flags = 0, bool newMarkup = true)
    {
        TZynVariableExpander expander(objects, markup, newMarkup);
        return expander.Expand(text, flags);
    }
    FakeObjects objects;
};

} // namespace

TEST_F(VariableExpansion, References)
{
    struct Case { const char *text; unsigned flags; const char *expected; };
    const Case cases[] = {
        {"~abc", 0, "2c"},             // the longest name that is an object
        {"~a+~AB", 0, "1+2"},          // names ignore case
        {"~ab.x!", 0, "X!"},           // a property
        {"~ab.xy", 0, "Xy"},
        {"~a.", 0, "1."},              // no property at the dot: the value and the dot
        {"~a.q", 0, "1.q"},
        {"~nothing", 0, "~nothing"},   // no object: stays
        {"~", 0, "~"},
        {"x~~a", 0, "x~1"},
        {"~[ab]c", 0, "2c"},           // bracketed: the "]" is dropped
        {"~[a b]!", 0, "spaced!"},
        {"~[ab.x]y", 0, "Xy"},
        {"~[ab.q]y", 0, "~[ab.q]y"},   // no such property: the reference stays
        {"~[ab\\c", 0, "2c"},
        {"~[zz]", 0, "~[zz]"},
        {"~self", 0, "me ~self and 1"}, // a value refers to itself: expanded once
        {"~ping", 0, "<[~ping]>"},
        {"~S1", 0, "o"},               // an answer field stands for its correct answer...
        {"~S1", 1, "r"},               // ...or the response
        {"~S1.width", 1, "5"},
        {"~sym", 0, "x+1"},
        {"~sym", 16, "@SUP{x}"},        // the "eq" form
        {"~sym", 16 | 2, "(x+1)"},      // parentheses suppress the "eq" form
        {"~a", 2, "(1)"},
        {"~m", 0, "<Sqrt[x]>"},         // math values become markup...
        {"~m", 4, "Sqrt[x]"},           // ...unless asked not to
        {"~m", 2, "<Sqrt[x]>"},         // and are never parenthesised
        {"~num", 0, "@CNUM{1,000}"},
        {"~num", 8, "1000"},
        {"~A1", 0, "~A1"},              // a whole array stays a reference
        {"~A1.length", 0, "3"},
        {"~A1.2", 0, "twenty"},
        {"~A1.~i", 0, "indexed"},       // an index given by another object
        {"~A1x", 0, "~A1x"},            // the name being expanded is not cut short to "A"
        {"~self2", 0, "me ~self and 12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expand(QString::fromLatin1(c.text), c.flags), QString::fromLatin1(c.expected))
            << c.text << " flags " << c.flags;

    EXPECT_EQ(expand(QStringLiteral("~sym"), 16, false), QStringLiteral("x+1")) << "\"eq\" needs the new markup";
}

TEST_F(VariableExpansion, ErrorsLeaveTheExpansionAndTheGuardIsRestored)
{
    TZynVariableExpander expander(objects, markup, true);
    EXPECT_THROW(expander.Expand(QStringLiteral("~bad.fails"), 0), TarnwellError);
    EXPECT_EQ(expander.Expand(QStringLiteral("~bad ~self"), 0), QStringLiteral("? me ~self and 1"));
}

TEST_F(VariableExpansion, ObjectsThatWentAwayStayReferences)
{
    // An object that is found by name but gone when its value is asked.
    class Vanishing : public FakeObjects {
    public:
        std::optional<QString> GetPropertyText(const QString &, const QString &) override { return std::nullopt; }
    } vanishing;
    vanishing.add("v", TZynReferenceKind::OtherVariable, {{"", "1"}, {"p", "2"}});
    TZynVariableExpander expander(vanishing, markup, true);
    EXPECT_EQ(expander.Expand(QStringLiteral("~v ~v.p"), 0), QStringLiteral("~v ~v.p"));
}

TEST_F(VariableExpansion, RunawayExpansionIsStopped)
{
    // Each level doubles the text: stopped with an error instead of using up memory.
    using K = TZynReferenceKind;
    for (int i = 0; i < 30; ++i)
        objects.add(QStringLiteral("d%1").arg(i), K::OtherVariable,
                    {{"", i == 29 ? QString(1000, QLatin1Char('x')) : QStringLiteral("~d%1~d%1").arg(i + 1)}});
    EXPECT_THROW(expand(QStringLiteral("~d0")), RangeError);

    for (int i = 0; i < 150; ++i)
        objects.add(QStringLiteral("c%1").arg(i), K::OtherVariable, {{"", QStringLiteral("~c%1").arg(i + 1)}});
    EXPECT_THROW(expand(QStringLiteral("~c0")), RangeError);
}

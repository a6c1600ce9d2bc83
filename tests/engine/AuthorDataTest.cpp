// The load's walk over the references of an expression: each "~" reference
// must name an object and a property it has, read as the expansion reads it
// (the longest object name) or as the parser does (the whole name).
#include "engine/ZynAuthorData.h"
#include "engine/ZynObjectAccess.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// A, AB (an answer field with "output"), ARR (an array with "length"), I,
// SYM (a symbolic variable).
class Objects : public TZynObjectAccess {
public:
    std::optional<QString> FindObjectName(const QString &Name) const override
    {
        const auto it = FKinds.constFind(Name.toUpper());
        if (it == FKinds.constEnd())
            return std::nullopt;
        return Name.toUpper();
    }
    TZynReferenceKind ReferenceKind(const QString &Object) const override
    {
        return FKinds.value(Object.toUpper(), TZynReferenceKind::Other);
    }
    bool HasProperty(const QString &Object, const QString &Property) const override
    {
        if (Property.isEmpty())
            return true;
        if (Object == QLatin1String("AB"))
            return Property.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0;
        if (Object == QLatin1String("ARR"))
            return Property == QLatin1String("length");
        return false;
    }
    std::optional<QString> GetPropertyText(const QString &, const QString &) override { return QString(); }
    QString GetVariableValueText(const QString &) override { return {}; }
    QStringList GetObjectKinds() const override { return {}; }
    void UpdateMetaAll() override {}
    bool AnyAnswered() const override { return false; }
    double GetEarnedPoints() const override { return 0; }

private:
    const QHash<QString, TZynReferenceKind> FKinds{
        {QStringLiteral("A"), TZynReferenceKind::OtherVariable},
        {QStringLiteral("AB"), TZynReferenceKind::AnswerField},
        {QStringLiteral("ARR"), TZynReferenceKind::Array},
        {QStringLiteral("I"), TZynReferenceKind::OtherVariable},
        {QStringLiteral("SYM"), TZynReferenceKind::SymbolicVariable},
    };
};

} // namespace

TEST(AuthorData, AReferenceToNothingIsToldAsTheExpansionOrTheParserReadsIt)
{
    using How = TZynAuthorData::TReferences;
    struct Case {
        const char *text;
        How how;
        const char *why; // empty: every reference is found
    };
    const Case cases[] = {
        {"~A*2 + ~ab", How::Expanded, ""},
        {"~B*2", How::Expanded, "names no object of the problem: B"},
        {"~B*2", How::Parsed, "names no object of the problem: B"},
        {"~[B] + 1", How::Expanded, "names no object of the problem: B"},
        {"~[B] + 1", How::Parsed, "names no object of the problem: B"},
        // The expansion takes the longest object name: "~AAX" is A and "AX".
        {"~AAX", How::Expanded, ""},
        {"~AAX", How::Parsed, "names no object of the problem: AAX"},
        {"~ABC", How::Expanded, ""},
        {"~A + ~Z9", How::Expanded, "names no object of the problem: Z9"},
        // Properties.
        {"~AB.output", How::Expanded, ""},
        {"~AB.OUTPUT", How::Parsed, ""},
        {"~[AB.output]", How::Expanded, ""},
        {"~AB.outptu", How::Expanded, "names no property of AB: outptu"},
        {"~AB.outptu", How::Parsed, "names no property of AB: outptu"},
        {"~[AB.outptu]", How::Expanded, "names no property of AB: outptu"},
        // The longest property the text goes on with: "outputs" is "output" and "s".
        {"~AB.outputs", How::Expanded, ""},
        {"~ARR.length", How::Parsed, ""},
        {"~SYM.eq", How::Parsed, ""},
        {"~A.5", How::Expanded, ""},
        // An array indexed by another object.
        {"~ARR.~I", How::Expanded, ""},
        {"~ARR.~I", How::Parsed, ""},
        {"~ARR.~J", How::Expanded, "names no object of the problem: J"},
        {"~ARR.~J", How::Parsed, "names no object of the problem: J"},
        // A "~" without a name is no reference (the parse tells what it is).
        {"~ + 1", How::Expanded, ""},
        {"~1", How::Parsed, ""},
        {"~", How::Parsed, ""},
        // Texts in quotes: the parser reads no reference there, the
        // expansion does.
        {"'~B' = \"x\"\"~C\"", How::Parsed, ""},
        {"'it''s ~B'", How::Parsed, ""},
        {"'it''s' + ~B", How::Parsed, "names no object of the problem: B"},
        {"\"~B\"", How::Expanded, "names no object of the problem: B"},
        // The first reference to nothing is told.
        {"~Q + ~R", How::Parsed, "names no object of the problem: Q"},
        {"", How::Parsed, ""},
    };
    const Objects objects;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.how == How::Expanded ? " (expanded)" : " (parsed)"));
        EXPECT_EQ(TZynAuthorData::UnresolvedReference(objects, QString::fromUtf8(c.text), c.how).toStdString(),
                  std::string(c.why));
    }
}

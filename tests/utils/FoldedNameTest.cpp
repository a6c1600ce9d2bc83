#include "utils/FoldedName.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

QString Q(const char *s) { return QString::fromUtf8(s); }

QString Point(char32_t p) { return QString::fromUcs4(&p, 1); }

// Keys match exactly when the texts case-folded match.
TEST(FoldedName, MatchesAsTheCaseFoldedTexts)
{
    const QString loneHigh(QChar(char16_t(0xD801)));
    const struct {
        QString a, b;
        bool equal;
    } cases[] = {
        {Q("Step1"), Q("sTEP1"), true},
        {Q("Step1"), Q("Step 1"), false},
        {Q(""), Q(""), true},
        {Q("a"), Q(""), false},
        {Q("ab"), Q("a"), false},
        {Q("Ärger"), Q("äRGER"), true},
        {Q("Straße"), Q("STRASSE"), false}, // simple folding keeps ß one letter
        {Q("ΣΟΦΟΣ"), Q("σοφος"), true},
        {Q("ΣΟΦΟΣ"), Q("σοφoς"), false},    // a Latin o among Greek letters
        {Point(0x212A), Q("k"), true},      // the Kelvin sign folds to k
        {Point(0x10400), Point(0x10428), true},
        {Point(0x10400), Point(0x10401), false},
        {loneHigh, loneHigh, true},
        {loneHigh + Q("A"), loneHigh + Q("a"), true},
        {loneHigh, Point(0x10400), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + QStringLiteral(" / ") + c.b).toStdString());
        EXPECT_EQ(c.a.toCaseFolded() == c.b.toCaseFolded(), c.equal);
        EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.equal);
        if (c.equal)
            EXPECT_EQ(qHash(FoldedName(c.a), 7), qHash(FoldedName(c.b), 7));
    }
}

// Every code point's key is the key of its folded, upper and lower forms
// exactly when toCaseFolded says they match.
TEST(FoldedName, AgreesWithToCaseFoldedOnEveryCodePoint)
{
    int mismatches = 0;
    for (char32_t p = 1; p < 0x110000; ++p) {
        if (p >= 0xD800 && p < 0xE000)
            continue;
        const QString text = Point(p) + QStringLiteral("x");
        for (const QString &other : {text.toCaseFolded(), text.toUpper(), text.toLower()}) {
            const bool expected = text.toCaseFolded() == other.toCaseFolded();
            const bool equal = FoldedName(text) == FoldedName(other);
            if (equal != expected || (equal && qHash(FoldedName(text), 3) != qHash(FoldedName(other), 3)))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FoldedName, FindsAKeyOfAnotherCaseAndKeepsTheNameAsWritten)
{
    QHash<FoldedName, int> names;
    names.insert(Q("Question"), 1);
    names.insert(Q("ÉTAPE"), 2);
    EXPECT_EQ(names.value(Q("qUESTION"), -1), 1);
    EXPECT_EQ(names.value(Q("étape"), -1), 2);
    EXPECT_EQ(names.value(Q("etape"), -1), -1);
    names.insert(Q("QUESTION"), 3); // the same key: the value changes, the name stays
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.constFind(Q("question")).key().name(), Q("Question"));
    EXPECT_EQ(names.value(Q("question")), 3);
}

} // namespace

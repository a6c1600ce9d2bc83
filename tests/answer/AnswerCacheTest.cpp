// Correct answers kept by the problem between checks: a check with a kept
// answer gives the verdict, message and symbols of a check that parses it,
// only answers whose meaning lies in their text are kept, and a kept answer
// serves one check at a time.
#include "StubProblem.h"
#include "answer/ZynAnswerCache.h"
#include "answer/ZynEvaluator.h"
#include "answer/ZynExprParser.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

// The stub problem, keeping its answers.
class KeepingProblem : public StubProblem {
public:
    TZynAnswerCache *AnswerCache() override { return &Answers; }
    TZynAnswerCache Answers;
};

struct Case {
    TZynAnswerRule Rule;
    const char *Answer;
    const char *Mask;
    const char *Response;
};

struct Outcome {
    int Code;
    QString Message;
    QStringList Symbols;
};

Outcome check(ProblemContext &Problem, const Case &C)
{
    TZynEvaluator e(&Problem);
    e.Rule = C.Rule;
    e.Format = QString::fromUtf8(C.Mask);
    e.Response = QString::fromUtf8(C.Response);
    e.AddAnswer(QString::fromUtf8(C.Answer), QString::fromUtf8(C.Mask));
    Outcome o{e.Check(), e.Message(), {}};
    for (const TZynEvalSymVar &s : e.Symbols())
        o.Symbols.append(s.Name);
    return o;
}

void setUp(StubProblem &P, TRandomSource &Random)
{
    P.Random = &Random;
    P.SetVar(QStringLiteral("a"), Variant(3));
}

const Case kCases[] = {
    {arAnyForm, "x^2-1", "", "(x-1)(x+1)"},
    {arAnyForm, "x^2-1", "", "(x-1)(x-1)"},
    {arAnyForm, "(x+Y)^2", "", "x^2+2xy+y^2"},
    {arAnyForm, "y=2x+1", "", "2x+1=y"},
    {arAnyForm, "y=2x+1", "", "y=2x"},
    {arAnyForm, "2x", "", "2x+z"},            // a symbol the answer does not have
    {arAnyForm, "2x", "", "2*(x"},            // unreadable response
    {arAnyForm, "3/4", "", "0.75"},
    {arAnyForm, "1/x", "", "x^-1"},
    {arAnyForm, "sqrt(x)", "", "x^(1/2)"},    // trials by the nodes
    {arAnyForm, "(1,2x)", "", "2x"},          // an ordered pair expected
    {arSimilarForm, "2x+3", "", "3+2x"},
    {arSimilarForm, "2x+3", "", "x+x+3"},
    {arExact, "y=2x+1", "", "y=2x+1"},
    {arExact, "y=2x+1", "", "2x+1=y"},
    {arReducedNum, "6/8", "", "3/4"},
    {arReducedNum, "6/8", "", "6/8"},
    {arNumeric, "2/3", "#.##", "0.67"},
    {arNumeric, "2/3", "#.##", "2/3"},
    {arNumeric, "@CNUM{1,250}", "", "1250"},  // a formatted number: not kept
    {arAnyForm, "~a*x", "", "3x"},            // a variable: not kept
    {arAnyForm, "~a*x", "", "4x"},
    {arAnyForm, "2*(x", "", "2x"},            // an unreadable answer
};

TEST(AnswerCache, KeptAnswersGiveTheVerdictsOfParsedOnes)
{
    // Each case three times in a row (the first parses and keeps, the others
    // take the kept answer), beside a problem that keeps nothing, both
    // drawing the same trial values.
    TMersenneRandomSource plainRandom(7), keepingRandom(7);
    StubProblem plain;
    KeepingProblem keeping;
    setUp(plain, plainRandom);
    setUp(keeping, keepingRandom);
    for (int round = 0; round < 3; ++round)
        for (const Case &c : kCases) {
            SCOPED_TRACE(QStringLiteral("%1 / %2, round %3").arg(QLatin1String(c.Answer), QLatin1String(c.Response)).arg(round).toStdString());
            const Outcome want = check(plain, c);
            const Outcome got = check(keeping, c);
            EXPECT_EQ(got.Code, want.Code);
            EXPECT_EQ(got.Message, want.Message);
            EXPECT_EQ(got.Symbols, want.Symbols);
        }
    EXPECT_EQ(plainRandom.RandomReal(), keepingRandom.RandomReal());
}

TEST(AnswerCache, KeepsOnlyAnswersWhoseMeaningIsTheirText)
{
    KeepingProblem p;
    p.SetVar(QStringLiteral("a"), Variant(3));
    const auto keeps = [&p](TZynAnswerRule Rule, const char *Answer) {
        p.Answers.Clear();
        check(p, {Rule, Answer, "", "1"});
        return p.Answers.Count() == 1;
    };
    EXPECT_TRUE(keeps(arAnyForm, "x^2-1"));
    EXPECT_TRUE(keeps(arAnyForm, "sin(&pi;x)+e"));
    EXPECT_TRUE(keeps(arAnyForm, "y=2x+1"));
    EXPECT_TRUE(keeps(arAnyForm, "@MNUM{1;2;3}"));
    EXPECT_TRUE(keeps(arAnyForm, "[1,2x]"));
    EXPECT_FALSE(keeps(arAnyForm, "~a"));
    EXPECT_FALSE(keeps(arAnyForm, "\"text\""));
    EXPECT_FALSE(keeps(arNumeric, "@CNUM{1,250}"));
    EXPECT_FALSE(keeps(arNumeric, "@CURR{5}"));
    EXPECT_FALSE(keeps(arAnyForm, "2*(x"));

    // The same text read for another rule is another answer: relations are
    // read as equivalences only under some rules.
    p.Answers.Clear();
    check(p, {arAnyForm, "y=2x+1", "", "y=2x+1"});
    check(p, {arExact, "y=2x+1", "", "y=2x+1"});
    check(p, {arSimilarForm, "y=2x+1", "", "y=2x+1"});
    EXPECT_EQ(p.Answers.Count(), 2);
}

TEST(AnswerCache, AKeptAnswerServesOneCheckAtATime)
{
    TZynAnswerCache cache;
    auto answer = std::make_shared<TZynCachedAnswer>();
    answer->Text = QStringLiteral("x+1");
    answer->Equivalence = true;
    cache.Add(answer);
    const TZynEvaluator first(nullptr), second(nullptr);
    {
        TZynAnswerLease lease = cache.Take(QStringLiteral("x+1"), true, &first);
        ASSERT_TRUE(lease);
        EXPECT_EQ(lease.Answer()->User, &first);
        EXPECT_FALSE(cache.Take(QStringLiteral("x+1"), true, &second));
        EXPECT_FALSE(cache.Take(QStringLiteral("x+1"), false, &second));
        EXPECT_FALSE(cache.Take(QStringLiteral("X+1"), true, &second));
    }
    EXPECT_EQ(answer->User, nullptr);
    EXPECT_TRUE(cache.Take(QStringLiteral("x+1"), true, &second));

    // The oldest answers go; one in use stays alive with its lease.
    TZynAnswerLease held = cache.Take(QStringLiteral("x+1"), true, &first);
    for (int i = 0; i < TZynAnswerCache::kCapacity; ++i) {
        auto other = std::make_shared<TZynCachedAnswer>();
        other->Text = QString::number(i);
        cache.Add(other);
    }
    EXPECT_EQ(cache.Count(), TZynAnswerCache::kCapacity);
    EXPECT_EQ(held.Answer()->Text, QStringLiteral("x+1"));
    held = TZynAnswerLease();
    EXPECT_FALSE(cache.Take(QStringLiteral("x+1"), true, &second));
    EXPECT_TRUE(cache.Take(QStringLiteral("0"), false, &second));
}

TEST(AnswerCache, AnAnswerInUseIsParsedAgainByANestedCheck)
{
    // A check inside a check that needs the answer the outer check holds
    // parses (and keeps) its own copy, with the same verdicts.
    TMersenneRandomSource random(3);
    KeepingProblem p;
    p.Random = &random;
    const Case right{arAnyForm, "x^2-1", "", "(x-1)(x+1)"};
    const Case wrong{arAnyForm, "x^2-1", "", "(x-1)(x+2)"};
    ASSERT_EQ(check(p, right).Code, TZynEvaluator::resCorrect);
    const TZynEvaluator outer(&p);
    TZynAnswerLease held = p.Answers.Take(QStringLiteral("x^2-1"), true, &outer);
    ASSERT_TRUE(held);
    EXPECT_EQ(check(p, right).Code, TZynEvaluator::resCorrect);
    EXPECT_EQ(check(p, wrong).Code, TZynEvaluator::resIncorrect);
    EXPECT_EQ(p.Answers.Count(), 2);
    EXPECT_EQ(held.Answer()->User, &outer);
}

} // namespace

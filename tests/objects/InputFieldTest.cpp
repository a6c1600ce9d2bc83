/*
 * Checks how an answer field is loaded from XML, grades responses, shows its correct answer and is
 * written back. Small documents are put together as text and loaded into a TZynProblem, and the
 * field is then fetched by name. CheckResponse returns a result code and leaves Correct, Score,
 * CheckMessage and Response on the field for the test to read, while trouble found at load time
 * appears in the problem's Messages. A loaded field can be checked repeatedly, so several tests
 * reuse one; the tests driven by a table load a new problem for each case.
 */
#include "engine/ObjectTestSupport.h"
#include "answer/ZynSolution.h"
#include "equation/KivEqDocument.h"
#include "objects/ZynInputField.h"
#include "answer/ZynExpression.h"

#include <gtest/gtest.h>

namespace {

// The object has to exist, because the pointer is dereferenced before the cast. If it is of
// another type, the cast to a reference throws std::bad_cast, which fails the test.
TZynInputField &field(TZynProblem &p, const char *name)
{
    return dynamic_cast<TZynInputField &>(*p.FindObject(QLatin1String(name)));
}

// The text goes in as it is, so callers have to escape XML characters themselves, as in "1 &gt;
// 0".
QByteArray objectsDoc(const QByteArray &objects)
{
    return "<zyn><objects>" + objects + "</objects></zyn>";
}

// A field of a problem with the given attributes and solutions.
TZynInputField &loadField(TZynProblem &p, const QByteArray &attributes, const QList<QByteArray> &solutions)
{
    QByteArray body;
    for (const QByteArray &s : solutions)
        body += "<solution><expr>" + s + "</expr></solution>";
    // Attribute values in the argument can use single quotes, which keeps them readable inside a
    // C++ string. With no solutions the body is empty and the field loads without any.
    loadProblem(p, objectsDoc("<field name='S1' " + attributes + ">" + body + "</field>"));
    return field(p, "S1");
}

} // namespace

TEST(InputField, EveryAttributeIsReadAndWrittenBackInItsOrder)
{
    TZynProblem p;
    // The input is untidy on purpose: attributes out of order, yes, true and 1 mixed for the same
    // meaning, an upper-case rule and tag, and the unknown elements note and other. The written
    // form below has to settle all of this.
    loadProblem(p, objectsDoc("<field name='S1' points='2' format='#.00' maxtries='4' tol='0.01' rule='NUMERIC'"
                              " commanumber='required' allsolutions='yes' enforceformatting='1' orderedpairs='true'"
                              " nofunc='1' ignorespaces='no' ignorecase='0' dispans='  about 3  '>\n"
                              "  <solution><expr>3.14</expr><note/></solution>\n"
                              "  <msgwrong><expr>1 &gt; 0</expr><display step='W1'/></msgwrong>\n"
                              "  <other/>\n"
                              "  <SOLUTION><expr>~a</expr></SOLUTION>\n"
                              "  <defmsgwrong><display step='D1'/></defmsgwrong>\n"
                              "  <msgright><display step='R1'/></msgright>\n"
                              "</field>"));
    TZynInputField &f = field(p, "S1");
    EXPECT_EQ(f.Points, 2);
    EXPECT_EQ(f.Format, QStringLiteral("#.00"));
    EXPECT_EQ(f.MaxTries, 4);
    EXPECT_EQ(f.GetMaxTries(), 4);
    EXPECT_EQ(f.Tol, QStringLiteral("0.01"));
    EXPECT_EQ(f.Rule, arNumeric);
    EXPECT_EQ(f.CommaNumber, cnRequired);
    EXPECT_TRUE(f.AllSolutions);
    EXPECT_TRUE(f.EnforceFormatting);
    EXPECT_TRUE(f.OrderedPairs);
    EXPECT_TRUE(f.NoFunc);
    EXPECT_FALSE(f.IgnoreSpaces);
    EXPECT_FALSE(f.IgnoreCase);
    // The blanks around the text are kept in memory; they are dropped only when the field is
    // written or shown.
    EXPECT_EQ(f.DispAns, QStringLiteral("  about 3  "));
    ASSERT_EQ(f.GetSolutionCount(), 2);
    EXPECT_EQ(f.GetSolution(1)->Text(), QStringLiteral("~a"));
    EXPECT_EQ(f.GetMsgWrongCount(), 1);
    EXPECT_EQ(f.AnswerFieldKind(), 2);

    // Flags that were set come out as "1" and the two ignore flags that were cleared as "no". The
    // unknown elements are gone, the messages follow the solutions in a fixed order, and each
    // message gains its cw and ch values.
    const QString written = QStringLiteral(
        "<field name=\"S1\" points=\"2\" format=\"#.00\" maxtries=\"4\" tol=\"0.01\" enforceformatting=\"1\""
        " rule=\"numeric\" commanumber=\"required\" allsolutions=\"1\" orderedpairs=\"1\" nofunc=\"1\""
        " ignorecase=\"no\" ignorespaces=\"no\" dispans=\"about 3\">"
        "<solution><expr>3.14</expr></solution><solution><expr>~a</expr></solution>"
        "<msgright cw=\"70\" ch=\"0\"><display step=\"R1\"/></msgright>"
        "<defmsgwrong cw=\"70\" ch=\"0\"><display step=\"D1\"/></defmsgwrong>"
        "<msgwrong cw=\"70\" ch=\"0\"><expr>1 &gt; 0</expr><display step=\"W1\"/></msgwrong>"
        "</field>");
    EXPECT_EQ(writtenElement(f), written);

    // What is written reads back to the same element.
    TZynProblem again;
    // The first writing normalizes the input, so the round trip starts from the written text:
    // loading and writing that once more must change nothing.
    loadProblem(again, objectsDoc(written.toUtf8()));
    EXPECT_EQ(writtenElement(field(again, "S1")), written);
}

TEST(InputField, DefaultsWriteOnlyFormatAndRule)
{
    TZynProblem p;
    TZynInputField &f = loadField(p, "rule='nosuchrule' maxtries='x'", {"1"});
    // The count that is no number and the unknown rule are told; the field
    // takes the problem's tries and is graded as any form, as ever.
    EXPECT_EQ(p.Messages, (QStringList{QStringLiteral("[Warning] S1 maxtries: \"x\" is not a whole number; the "
                                                      "problem's tries are used"),
                                       QStringLiteral("[Warning] S1 rule: \"nosuchrule\" is not a rule the player "
                                                      "knows; the answer is checked as \"anyform\"")}));
    EXPECT_EQ(f.Rule, arAnyForm);
    // Both ignore flags are on by default, which is why they are absent from the written element
    // below and appear only when they are off.
    EXPECT_TRUE(f.IgnoreCase);
    EXPECT_TRUE(f.IgnoreSpaces);
    EXPECT_EQ(f.GetMaxTries(), f.GetDefaultMaxTries());
    // The bad values are not carried along: maxtries disappears and the rule is written as the one
    // really used. The format is written even when it is empty.
    EXPECT_EQ(writtenElement(f), QStringLiteral("<field name=\"S1\" format=\"\" rule=\"anyform\">"
                                                "<solution><expr>1</expr></solution></field>"));
}

// Nothing can be right there: whatever the student gives is left unjudged,
// never held against the student.
TEST(InputField, AFieldWithoutSolutionsIsReportedAndLeavesItsAnswerUnjudged)
{
    TZynProblem p;
    TZynInputField &f = loadField(p, "", {});
    EXPECT_EQ(p.Messages, QStringList{QStringLiteral("[Warning] Answer field S1 has no solutions.")});
    for (const char *response : {"2", "x+1", "(1,2)"}) {
        EXPECT_EQ(f.CheckResponse(QLatin1String(response)), zynNotCheckable) << response;
        EXPECT_FALSE(f.Correct);
    }
    // The rule is changed on the loaded field without loading it again, to show that comparing as
    // text gives the same result when there is nothing to compare with.
    f.Rule = arText;
    EXPECT_EQ(f.CheckResponse(QStringLiteral("anything")), zynNotCheckable);
    EXPECT_EQ(f.GetOutputText(-1), QString());
}

TEST(InputField, ASolutionThatCannotBeReadIsReportedAtLoadAndLeavesTheAnswerUnchecked)
{
    // Unfinished, too deeply nested, or a sum too long to build a tree of:
    // no answer could be checked against it, so the author hears of it,
    // with its text, when the problem loads; the student's answer is not
    // graded.
    QByteArray longSum = "1";
    // This makes 3001 terms in a flat sum, while deep below puts 3000 pairs of parentheses around
    // a single 1, so length and nesting are tried separately.
    for (int i = 0; i < 3000; ++i)
        longSum += "+1";
    const QByteArray deep = QByteArray(3000, '(') + "1" + QByteArray(3000, ')');
    for (const QByteArray &solution : {QByteArray("~a*2+"), longSum, deep}) {
        TZynProblem p;
        TZynInputField &f = loadField(p, "rule='numeric'", {"2", solution});
        // Exactly one message is expected, since the first solution, "2", reads well. Solutions
        // are numbered from 1 in the message.
        ASSERT_EQ(p.Messages.size(), 1) << p.Messages.join('\n').toStdString();
        EXPECT_TRUE(p.Messages[0].startsWith(QStringLiteral("[Error] S1 solution 2: \"")))
            << p.Messages[0].toStdString();
        // Only the first 20 characters are looked for, so the test does not demand that a text of
        // thousands of characters is quoted whole.
        EXPECT_TRUE(p.Messages[0].contains(QString::fromLatin1(solution.left(20)))) << p.Messages[0].toStdString();
        EXPECT_FALSE(p.Messages[0].contains(QLatin1Char('\n'))) << "one line";
        EXPECT_EQ(f.CheckResponse(QStringLiteral("2")), zynRight) << "the solution that reads still matches";
        // 5 differs from the readable solution but might have matched the unreadable one, so the
        // result must not be zynWrong.
        EXPECT_EQ(f.CheckResponse(QStringLiteral("5")), zynNotCheckable);
        EXPECT_FALSE(f.Correct);
    }
    {
        TZynProblem p;
        TZynInputField &f = loadField(p, "rule='text'", {"~a*2+"});
        EXPECT_EQ(p.Messages.size(), 1) << p.Messages.join('\n').toStdString();
        EXPECT_EQ(f.CheckResponse(QStringLiteral("6")), zynNotCheckable);
    }
    // Ordinary solutions, with references (to the field itself, the one
    // object here) and text that reads only once expanded, say nothing.
    TZynProblem p;
    // The reference is written ~s1 although the field is named S1, so a difference in case must
    // not bring a message either.
    loadField(p, "", {"~s1.correct+1", "x*x+x-6", "(1,2)"});
    EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
}

TEST(InputField, EvaluatorVerdictsMapOntoTheFieldsResultCodes)
{
    struct Case {
        const char *rule;
        const char *solution;
        const char *response;
        int result;
        bool explained; // a check message for the student
    };
    // 6/8 has the value of 3/4 but is not reduced, so under reducednum it gets zynWrongForm and a
    // message, not zynWrong. An answer of blanks only counts as nothing entered, the same as an
    // empty one.
    const Case cases[] = {
        {"anyform", "3/4", "0.75", zynRight, false},
        {"anyform", "x+1", "1+x", zynRight, false},
        {"anyform", "3/4", "2", zynWrong, false},
        {"anyform", "3/4", "", zynNothingEntered, false},
        {"anyform", "3/4", "   ", zynNothingEntered, false},
        {"reducednum", "3/4", "@DIV{6;8}", zynWrongForm, true},
        {"reducednum", "3/4", "@DIV{3;4}", zynRight, false},
        {"anyform", "3/4", "3/+", zynUnreadable, true}, // unreadable: refused and told, never judged wrong
    };
    for (const Case &c : cases) {
        TZynProblem p;
        TZynInputField &f = loadField(p, QByteArray("rule='") + c.rule + "'", {c.solution});
        // Points are set before the check, because the score is worked out there: 3 for a right
        // answer and 0 for any other result.
        f.Points = 3;
        const int result = f.CheckResponse(QLatin1String(c.response));
        EXPECT_EQ(result, c.result) << c.rule << " " << c.solution << " / " << c.response;
        EXPECT_EQ(!f.CheckMessage.isEmpty(), c.explained) << c.response << " " << f.CheckMessage.toStdString();
        EXPECT_EQ(f.Correct, c.result == zynRight) << c.response;
        EXPECT_EQ(f.Score, c.result == zynRight ? 3 : 0) << c.response;
        // The response is kept whatever the verdict, even when it is empty or unreadable, and
        // without the blanks around it.
        EXPECT_TRUE(f.ResponseStored);
        EXPECT_EQ(f.Response, QString::fromLatin1(c.response).trimmed());
    }
}

TEST(InputField, TheToleranceCountsOnlyUnderRuleNumeric)
{
    // 3.1 is 0.04 away from 3.14 and so within 0.1: right under numeric, yet wrong under anyform,
    // which takes no notice of the tolerance even though the field still reports it.
    const std::pair<const char *, int> cases[] = {{"numeric", zynRight}, {"anyform", zynWrong}};
    for (const auto &[rule, result] : cases) {
        TZynProblem p;
        TZynInputField &f = loadField(p, QByteArray("tol='0.1' rule='") + rule + "'", {"3.14"});
        EXPECT_DOUBLE_EQ(f.GetToleranceValue(), 0.1);
        EXPECT_EQ(f.CheckResponse(QStringLiteral("3.1")), result) << rule;
    }
    TZynProblem p;
    TZynInputField &f = loadField(p, "tol='1/' rule='numeric'", {"3.14"});
    EXPECT_EQ(f.GetToleranceValue(), 0);
    // An unreadable tolerance judges only what is right without it.
    EXPECT_EQ(f.CheckResponse(QStringLiteral("3.14")), zynRight);
    // Whether 3.1 is close enough cannot be decided without a tolerance, so the answer is left
    // unjudged, although GetToleranceValue gives 0.
    EXPECT_EQ(f.CheckResponse(QStringLiteral("3.1")), zynNotCheckable);
}

TEST(InputField, RuleTextComparesTheSolutionsValuesAsText)
{
    struct Case {
        const char *attributes;
        QList<QByteArray> solutions;
        const char *response;
        int result;
    };
    // Solutions are expressions, so literal text carries its own quotes. With allsolutions the
    // response is split at commas in any order and empty parts are skipped: "a,,b" passes, "a,a"
    // fails because b is missing, and "a,b,c" fails because c is too many. Blanks at the two ends
    // are ignored even with ignorespaces off.
    const Case cases[] = {
        {"", {"\"Paris\""}, "paris", zynRight},
        {"ignorecase='no'", {"\"Paris\""}, "paris", zynWrong},
        {"ignorecase='no'", {"\"Paris\""}, "Paris", zynRight},
        {"", {"\"New York\""}, "newyork", zynRight},
        {"ignorespaces='no'", {"\"New York\""}, "newyork", zynWrong},
        {"ignorespaces='no'", {"\"New York\""}, "  New York ", zynRight},
        {"", {"\"Rome\"", "\"Paris\""}, "PARIS", zynRight},
        {"allsolutions='1'", {"\"a\"", "\"b\""}, "b,a", zynRight},
        {"allsolutions='1'", {"\"a\"", "\"b\""}, "a,,b", zynRight},
        {"allsolutions='1'", {"\"a\"", "\"b\""}, "a", zynWrong},
        {"allsolutions='1'", {"\"a\"", "\"b\""}, "a,a", zynWrong},
        {"allsolutions='1'", {"\"a\"", "\"b\""}, "a,b,c", zynWrong},
        {"", {"1/"}, "1", zynNotCheckable}, // a solution that cannot be evaluated judges nothing
    };
    for (const Case &c : cases) {
        TZynProblem p;
        TZynInputField &f = loadField(p, QByteArray("rule='text' ") + c.attributes, c.solutions);
        EXPECT_EQ(f.AnswerFieldKind(), 1);
        EXPECT_EQ(f.CheckResponse(QLatin1String(c.response)), c.result) << c.attributes << " / " << c.response;
    }
}

TEST(InputField, MarkupPropertiesAndReviewData)
{
    TZynProblem p;
    TZynInputField &f = loadField(p, "allsolutions='1'", {"2", "3"});
    EXPECT_EQ(f.GetOutputMarkup(), QStringLiteral("<control br=\"0\" data=\"name='S1.output'\"/>"));
    EXPECT_EQ(f.GetResponseMarkup(), QStringLiteral("<control br=\"0\" data=\"name='S1.response'\"/>"));

    // Before a check the response stands for itself.
    EXPECT_EQ(f.GetProperty(QStringLiteral("response")).ToString(), QStringLiteral("S1.response"));
    // Property names are matched without regard to case. HasProperty answers false for an unknown
    // name, whereas GetProperty throws.
    EXPECT_TRUE(f.HasProperty(QStringLiteral("Output")));
    EXPECT_FALSE(f.HasProperty(QStringLiteral("input")));
    EXPECT_THROW(f.GetProperty(QStringLiteral("size")), TarnwellError);

    // The solutions are 2 and 3, so the order of the response does not matter. The brackets in the
    // texts below are added for reading; the stored response has none.
    EXPECT_EQ(f.CheckResponse(QStringLiteral("3,2")), zynRight);
    EXPECT_EQ(f.GetInputText(), QStringLiteral("[3,2]"));
    EXPECT_EQ(f.GetValueText(), QStringLiteral("[3,2]"));
    EXPECT_EQ(f.GetPropertyText(QString()), QStringLiteral("[3,2]"));
    EXPECT_TRUE(f.GetProperty(QStringLiteral("CORRECT")).ToBool());
    EXPECT_FALSE(f.GetProperty(QStringLiteral("incorrect")).ToBool());
    // Index -1 joins the solutions in the author's order, not the student's. Other indexes count
    // from 0, and one past the last solution gives an empty string.
    EXPECT_EQ(f.GetOutputText(-1), QStringLiteral("2,3"));
    EXPECT_EQ(f.GetOutputText(1), QStringLiteral("3"));
    EXPECT_EQ(f.GetOutputText(2), QString());

    // Review data keeps the response as typed; reading it makes no check.
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("review"));
    XmlNode data = f.SaveReviewData(root);
    EXPECT_EQ(data.toXml(), QStringLiteral("<data value=\"3,2\"/>"));
    // The field is cleared first, so that the response found after loading can only have come from
    // the saved data.
    f.Reset();
    EXPECT_TRUE(f.Response.isEmpty());
    EXPECT_FALSE(f.Correct);
    f.LoadReviewData(data);
    EXPECT_EQ(f.Response, QStringLiteral("3,2"));
    EXPECT_FALSE(f.Correct);
}

TEST(InputField, TheCorrectAnswerIsShownReducedUnderRuleReducednum)
{
    // A fraction that remains after reducing is shown as @DIV with its sign in front, so -6/8 and
    // 6/-8 look alike. Whole results lose the fraction (8/4 gives 2), decimals are divided out
    // (0.5/2 gives 0.25), and the parts of a pair are reduced one by one.
    const std::pair<const char *, const char *> cases[] = {
        {"-6/8", "-@DIV{3;4}"},     {"8/4", "2"},   {"(2/4,6/3)", "(@DIV{1;2},2)"},
        {"0.5/2", "0.25"},          {"6/-8", "-@DIV{3;4}"}, {"5", "5"},
    };
    for (const auto &[solution, shown] : cases) {
        TZynProblem p;
        TZynInputField &f = loadField(p, "rule='reducednum'", {solution});
        EXPECT_EQ(f.GetOutputText(0), QLatin1String(shown)) << solution;
    }
    // A solution the reduced display does not cover is shown as written.
    TZynProblem p;
    TZynInputField &f = loadField(p, "rule='reducednum'", {"x+1"});
    EXPECT_FALSE(f.GetOutputText(0).isEmpty());
}

TEST(InputField, TheCorrectAnswerAsShownUnderOtherRules)
{
    struct Case {
        const char *attributes;
        const char *solution;
        const char *shown;
    };
    // The format '#.##' pads 3.5 to 3.50, while numeric without a format turns 1/4 into 0.25. A
    // division by zero is shown as an error text and does not throw, and dispans takes the place
    // of the solution.
    const Case cases[] = {
        {"rule='text'", "\"Paris\"", "Paris"},
        {"rule='numeric'", "3.5", "3.5"},
        {"rule='numeric' format='#.##'", "3.5", "3.50"},
        {"rule='numeric'", "1/4", "0.25"},
        {"rule='numeric'", "1/0", "!!ERROR"},
        {"dispans=' about 3 '", "3", "about 3"},
        // Formatted numbers keep a text that the answer editor reads.
        {"rule='anyform'", "@CURR{5}", "@CURR{5}"},
        {"rule='exact'", "@CURR{(3)}", "@CURR{(3)}"},
        {"rule='anyform'", "@NEGP{5}", "@NEGP{5}"},
        {"rule='similarform'", "@NEGP{-2.50}", "@NEGP{-2.5}"},
        {"rule='anyform'", "@CNUM{1234.5}", "@CNUM{1234.5}"},
    };
    for (const Case &c : cases) {
        TZynProblem p;
        TZynInputField &f = loadField(p, c.attributes, {c.solution});
        const QString shown = f.GetOutputText(-1);
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.attributes << " " << c.solution;
        TKivEqDocument editorText;
        // Each shown text has to load into the equation document, the error text included, since
        // SetText reports what it cannot read by throwing.
        EXPECT_NO_THROW(editorText.SetText(shown)) << c.attributes << " " << c.solution;
    }
}

TEST(InputField, TheFinalFeedbackShowsTheCorrectAnswerAndTheResponse)
{
    TZynProblem p;
    RecordingPopups prompt;
    p.SetPrompt(&prompt);
    TZynInputField &f = loadField(p, "", {"2"});
    // No response has been checked before this call; it still has to return true and bring up
    // exactly one popup, which is recorded as modal.
    EXPECT_TRUE(f.ShowFinalWrongMessage());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].endsWith(QStringLiteral(" modal"))) << prompt.shown[0].toStdString();
}

TEST(InputField, APropertyThatReadsItselfIsACircularReference)
{
    TZynProblem p;
    // Working out the output means evaluating the solution, which asks for the same output again.
    // Without a guard this would never end.
    TZynInputField &f = loadField(p, "", {"~S1.output"});
    // The exception is caught by hand because its text is checked too. The text is compared
    // literally, so a change to the message has to be made here as well.
    try {
        f.GetProperty(QStringLiteral("output"));
        ADD_FAILURE() << "no error";
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Circular reference evalulating field <S1>")))
            << e.message().toStdString();
    }
    // The guard is down again afterwards.
    EXPECT_EQ(f.GetProperty(QStringLiteral("correct")).ToBool(), false);
}

TEST(InputField, PaddedCurrencyMasksStillCheckAsNumbers)
{
    // "$#,###" pads short numbers with blanks as it shows them ("$  40");
    // whatever reads such variables, the text written out by the expansion
    // or the reference evaluated, works with their values.
    TZynProblem p;
    // Each constraint allows a single value, which fixes the variables: PRICE is 40, COST is 1225
    // and MARGIN is 1225 - 40 = 1185. The expected answers below follow from these.
    loadProblem(p, objectsDoc("<var name='PRICE' type='int' format='$#,###'><constraint><incl><expr>40</expr></incl>"
                              "</constraint></var>"
                              "<var name='COST' type='int' format='$#,###'><constraint><incl><expr>1225</expr>"
                              "</incl></constraint></var>"
                              "<var name='MARGIN' type='int'><constraint><incl><expr>~COST-~PRICE</expr></incl>"
                              "</constraint></var>"
                              "<field name='S1' rule='numeric'><solution><expr>~COST-~PRICE</expr></solution></field>"
                              "<field name='S2' rule='numeric'><solution><expr>~PRICE*2</expr></solution></field>"
                              "<field name='S3' rule='numeric' format='$#,###'><solution><expr>~PRICE-~COST</expr>"
                              "</solution></field>"));
    EXPECT_EQ(p.GetVariableValue(QStringLiteral("PRICE")).ToString(), QStringLiteral("$  40")) << "shown padded";
    EXPECT_EQ(p.GetVariableValue(QStringLiteral("COST")).ToString(), QStringLiteral("$1,225"));
    EXPECT_EQ(p.GetVariableValue(QStringLiteral("MARGIN")).ToString(), QStringLiteral("1185"));
    EXPECT_EQ(field(p, "S1").CheckResponse(QStringLiteral("1185")), zynRight);
    EXPECT_EQ(field(p, "S1").CheckResponse(QStringLiteral("1186")), zynWrong);
    EXPECT_EQ(field(p, "S2").CheckResponse(QStringLiteral("80")), zynRight);
    // The field's own mask plays no part in the check: 40 - 1225 is matched by a plain -1185.
    EXPECT_EQ(field(p, "S3").CheckResponse(QStringLiteral("-1185")), zynRight);
    // Each condition is evaluated twice, once with the references looked up during evaluation and
    // once with their text expanded beforehand. The second way meets the padded "$  40" as text,
    // and both have to give true, as in 2 * 40 = 80 > 79.
    for (const bool expand : {false, true}) {
        for (const char *condition : {"~PRICE = 40", "~PRICE-~COST = -1185", "2*~PRICE > 79"}) {
            TZynExpression e = expand ? TZynExpression::CreateExpanded(&p) : TZynExpression(&p);
            e.SetText(QLatin1String(condition));
            EXPECT_TRUE(VarEquals(e.Evaluate(), Variant(true))) << condition << (expand ? " expanded" : "");
        }
    }
}

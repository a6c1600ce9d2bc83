/*
 * Checks how a problem's variables are read from XML, drawn at random, formatted, grouped, saved
 * and restored, and which errors they raise. Small helpers assemble XML from constraint pieces; a
 * test loads it into a problem, asks variables for values by name or runs the object manager's
 * evaluation rounds, and then compares texts, log lines and round counts. Random numbers come from
 * a seeded or scripted generator set on the problem, so results repeat. A drawn value is held
 * until it is cleared, so tests that need fresh drawings clear the values or evaluate again first.
 */
#include "engine/EngineTestSupport.h"
#include "answer/ZynConstraintException.h"
#include "answer/ZynExpression.h"
#include "objects/ZynInputField.h"
#include "engine/ZynObjectManager.h"
#include "objects/ZynVariable.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <deque>

namespace {

// Gives the reals it was handed, in order (then 0); integers are the reals
// scaled to the range, as a uniform generator would give them.
class ScriptedRandom : public TRandomSource {
public:
    // Consumed from the front, one entry per number asked for. Tests assign it anew just before
    // the drawing they want to steer.
    std::deque<double> Reals;
    // Uses up one scripted real per call. For a range of 2, 0.9 gives int(1.8) = 1 and 0.1 gives
    // int(0.2) = 0. The min keeps the result a valid index even if a script holds 1.0.
    int Random(int Range) override { return std::min(Range - 1, int(RandomReal() * Range)); }
    double RandomReal() override
    {
        // A script that has run out keeps answering 0, which Random turns into index 0, so extra
        // drawings pick the first item instead of failing.
        if (Reals.empty())
            return 0;
        const double r = Reals.front();
        Reals.pop_front();
        return r;
    }
};

// Wraps object elements in the document shell the loader expects. The fragments are joined as they
// are, so one call can hold several variables and fields, in the order in which the problem will
// list them.
QByteArray objectsDoc(const QByteArray &objects)
{
    return "<zyn><objects>" + objects + "</objects></zyn>";
}

// Looks an object up by name. The cast of a null pointer is null as well, so an unknown name and
// an object of another class end in the same error, and callers can use the reference without a
// check.
TZynVariable &var(TZynProblem &p, const char *name)
{
    auto *v = dynamic_cast<TZynVariable *>(p.FindObject(QLatin1String(name)));
    if (!v)
        throw TarnwellError(QStringLiteral("no variable %1").arg(QLatin1String(name)));
    return *v;
}

// A variable element with one constraint made of the given inner XML.
QByteArray varXml(const char *name, const char *type, const QByteArray &constraint, const QByteArray &attrs = {})
{
    // Nothing is escaped here: callers write markup characters in expressions as entities, such as
    // &lt; or &quot;. The attrs text goes into the start tag as it stands, which is how tests add
    // format, group, emptyexpr and usemma.
    return "<var name='" + QByteArray(name) + "' type='" + type + "' " + attrs + "><constraint>" + constraint +
           "</constraint></var>";
}

// Both bounds are inclusive and both are expressions, so limits("3", "3") pins a value and
// limits("~a", "~a") makes a variable copy another one. Strict bounds have to be written out by
// hand in the test.
QByteArray limits(const QByteArray &lo, const QByteArray &hi)
{
    return "<limits><limit type='ge'>" + lo + "</limit><limit type='le'>" + hi + "</limit></limits>";
}

// Builds an inclusion list, or with "excl" an exclusion list of the same shape. The items are
// expressions, so a text constant needs its own quotes, written as &quot;, while a bare x is a
// symbol and ~a a reference.
QByteArray incl(const QList<QByteArray> &items, const char *element = "incl")
{
    QByteArray x = "<" + QByteArray(element) + ">";
    for (const QByteArray &i : items)
        x += "<expr>" + i + "</expr>";
    return x + "</" + QByteArray(element) + ">";
}

// The distinct value texts of N fresh drawings of the variable.
QSet<QString> drawMany(TZynProblem &p, const char *name, int n = 400)
{
    // A set forgets how often a value came up, so callers can show that each expected value is
    // reachable and no other one appears. That needs enough drawings: with 10 equally likely
    // values, 400 drawings miss a given one with a chance of 0.9^400, far below one in a billion.
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        // Without clearing, GetValue would hand back the value it already holds and the loop would
        // see a single drawing. Clearing goes through the manager, so variables referred to by
        // this one are drawn anew too.
        p.ObjectManager->ClearValues();
        seen.insert(var(p, name).GetValue().ToString());
    }
    return seen;
}

// Builds the expected side of a drawMany comparison; the order of the items and repeated items
// make no difference.
QSet<QString> texts(std::initializer_list<const char *> items)
{
    QSet<QString> s;
    for (const char *i : items)
        s.insert(QLatin1String(i));
    return s;
}

// Turns a thrown error into its message so that it can be compared as text. Exceptions not derived
// from TarnwellError pass through and fail the test. The text for success is also what
// evaluationTranscript looks for, so the two must stay alike.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The order of the members matters: random is built before p and destroyed after it, and p is
// handed its address. The seed is fixed, so two of these problems with equal content start from
// the same sequence of numbers.
struct SeededProblem {
    TMersenneRandomSource random{12345};
    TZynProblem p;
    SeededProblem() { p.SetRandomSource(&random); }
    // Delegates to the default constructor first, so the generator is in place before the objects
    // are loaded.
    explicit SeededProblem(const QByteArray &objects) : SeededProblem() { loadProblem(p, objectsDoc(objects)); }
};

} // namespace

// --- Element ---------------------------------------------------------------------

TEST(Variable, ElementIsReadAndWrittenBack)
{
    // The input mixes what the loader must accept: types and element names in upper case, a padded
    // format, yes and on as true values, the cvalue form of constraints, and an unknown element
    // that is to be skipped.
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='v' type='REAL' format=' #.## ' group=' g ' emptyexpr='0' usemma='yes' "
                              "points='2'>"
                              "<constraint prime='on'><cond>~a&gt;1</cond><rprime>6</rprime>"
                              "<limits><limit type='GT'>0</limit><LIMIT type='le'>9</LIMIT></limits>"
                              "<incl><expr>1</expr><expr>2</expr></incl><excl><expr>3</expr></excl></constraint>"
                              "<constraint><cvalue type='ge'><expr>4</expr></cvalue><cvalue type='eq'><expr>5</expr>"
                              "</cvalue><cvalue type='cond'><expr>1</expr></cvalue></constraint>"
                              "<other/><initvalues><expr>1.5</expr><EXPR>2.5</EXPR></initvalues></var>"));
    TZynVariable &v = var(p, "v");
    EXPECT_EQ(v.VarType, zvtReal);
    // The blanks around the format are dropped, while those around the group name below are kept
    // as part of it.
    EXPECT_EQ(v.FormatText(), QStringLiteral("#.##"));
    EXPECT_EQ(v.GetDisplayFormat(), QStringLiteral("#.##"));
    EXPECT_EQ(v.Group, QStringLiteral(" g "));
    EXPECT_TRUE(v.UseMathServer);
    ASSERT_EQ(v.GetConstraintCount(), 2);
    // The summary has its own order, whatever the order in the document: condition, limits,
    // inclusions, exclusions, prime, relative prime. Here rprime stands before the limits in the
    // XML and still comes last.
    EXPECT_EQ(v.GetConstraint(0)->GetText(), QStringLiteral("?(~a>1) , >0, <=9, =[1,2], <>3, Prime, RPrime[6]"));
    // The cvalue entries end up in the same places as the newer elements: ge becomes a limit, eq
    // an inclusion and cond the condition. A single inclusion is shown without brackets, as =5
    // rather than =[5].
    EXPECT_EQ(v.GetConstraint(1)->GetText(), QStringLiteral("?(1) , >=4, =5"));
    EXPECT_EQ(v.InitialValues.Count(), 2);
    EXPECT_EQ(v.ReferenceKind(), TZynReferenceKind::OtherVariable);

    // Written back: "usemma" only for math variables, "cvalue" in the new form.
    const QByteArray saved = saveProblem(p);
    EXPECT_TRUE(saved.contains("<var name=\"v\" points=\"2\" type=\"real\" format=\"#.##\" group=\" g \" "
                               "emptyexpr=\"0\"><constraint prime=\"1\"><cond>~a&gt;1</cond><rprime>6</rprime>"
                               "<limits><limit type=\"gt\">0</limit><limit type=\"le\">9</limit></limits>"
                               "<incl><expr>1</expr><expr>2</expr></incl><excl><expr>3</expr></excl></constraint>"
                               "<constraint><cond>1</cond><limits><limit type=\"ge\">4</limit></limits>"
                               "<incl><expr>5</expr></incl></constraint>"
                               "<initvalues><expr>1.5</expr><expr>2.5</expr></initvalues></var>"))
        << saved.toStdString();

    // The saved form has to be stable: loading and saving it once more must give the same objects.
    // The comparison starts at the objects element, so whatever the document holds before it plays
    // no part.
    TZynProblem again;
    loadProblem(again, saved);
    auto objects = [](const QByteArray &doc) { return doc.mid(doc.indexOf("<objects>")); };
    EXPECT_EQ(objects(saveProblem(again)), objects(saved));
}

TEST(Variable, ReadingAgainReplacesTheContent)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='v' type='int'><constraint>" + limits("1", "2") +
                              "</constraint><initvalues><expr>1</expr></initvalues></var>"));
    TZynVariable &v = var(p, "v");
    // Saves the variable and loads it into itself twice. If loading added to the existing
    // constraints and initial values instead of replacing them, the summary checked below would
    // show them repeated.
    for (int i = 0; i < 2; ++i) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        v.SaveToStream(buffer);
        // After saving, the buffer stands at its end; without going back to the start, loading
        // would find nothing to read.
        buffer.seek(0);
        v.LoadFromStream(buffer);
    }
    EXPECT_EQ(v.GetConstraintsText(), QStringLiteral(">=1, <=2\r\nIV[1]"));
}

TEST(Variable, CommonVariablesTakeTheExercisesValue)
{
    // Stands for the exercise whose values are to be taken over. P is drawn from a million
    // numbers, while M holds a math text that the other problem's own inclusion, 1, could not
    // produce.
    SeededProblem exercise(varXml("P", "int", limits("1", "1000000")) + varXml("M", "math", incl({"&quot;x^2&quot;"})));
    const QString drawn = var(exercise.p, "P").GetValue().ToString();
    SeededProblem guided("<var name='P' type='int' common='1'><constraint>" + limits("1", "1000000") +
                         "</constraint></var>" + varXml("Q", "int", incl({"5"})) +
                         "<var name='M' type='math' common='1'><constraint><incl><expr>1</expr></incl></constraint></var>");
    guided.p.ObjectManager->ImportExercise(&exercise.p);
    // Both problems use the same seed, so equal values alone could come from two like drawings.
    // The fixed flag shows that the value was imported.
    EXPECT_TRUE(var(guided.p, "P").IsFixed());
    EXPECT_EQ(var(guided.p, "P").GetValue().ToString(), drawn);
    // Q is not marked common and the exercise has no such variable, so it stays free to be drawn.
    EXPECT_FALSE(var(guided.p, "Q").IsFixed());
    // Math texts come over as they are, not as markup.
    EXPECT_EQ(var(guided.p, "M").GetValue().ToString(), QStringLiteral("x^2"));
    EXPECT_TRUE(guided.p.Log().isEmpty()) << guided.p.Log().join('|').toStdString();
}

TEST(Variable, BadTypesDropTheVariableWithTheirMessages)
{
    // Each message is expected as a whole entry of the problem's message list. A missing type
    // attribute is reported like an empty one, with nothing between the angle brackets.
    const struct {
        QByteArray xml;
        const char *message;
    } cases[] = {
        {"<var name='v' type='float'/>", "[Warning] Invalid type <float> for variable <v>"},
        {"<var name='v'/>", "[Warning] Invalid type <> for variable <v>"},
        {varXml("v", "int", "<limits><limit type='gte'>1</limit></limits>"),
         "[Warning] Invalid type <gte> for limit constraint"},
        {varXml("v", "int", "<cvalue type='between'><expr>1</expr></cvalue>"),
         "[Warning] Invalid type <between> for constraint"},
    };
    for (const auto &c : cases) {
        TZynProblem p;
        // A valid variable w follows the bad one, to show that dropping v does not stop the rest
        // of the document from being read.
        loadProblem(p, objectsDoc(c.xml + "<var name='w' type='int'/>"));
        EXPECT_EQ(p.FindObject(QStringLiteral("v")), nullptr) << c.message;
        EXPECT_NE(p.FindObject(QStringLiteral("w")), nullptr);
        EXPECT_TRUE(p.Messages.contains(QLatin1String(c.message))) << p.Messages.join('|').toStdString();
    }
}

TEST(Variable, DisplayFormatDefaultsByKind)
{
    // Variables i, r, t and s have no format and show the default of their kind; f spells out the
    // int default.
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='i' type='int'/><var name='r' type='real'/><var name='t' type='text'/>"
                              "<var name='s' type='symbolic'/><var name='f' type='int' format='#'/>"));
    EXPECT_EQ(var(p, "i").GetDisplayFormat(), QStringLiteral("#"));
    EXPECT_EQ(var(p, "r").GetDisplayFormat(), QStringLiteral("-.###"));
    EXPECT_EQ(var(p, "t").GetDisplayFormat(), QString());
    EXPECT_EQ(var(p, "s").GetDisplayFormat(), QString());
    // A format equal to the default is not kept as the variable's own.
    EXPECT_EQ(var(p, "f").FormatText(), QString());
    // Defaults are not written out, so a saved document carries a format only where it differs
    // from that of the variable's kind. The f variable loses its attribute although the input had
    // one.
    EXPECT_FALSE(saveProblem(p).contains("format="));
}

// --- Range drawing ---------------------------------------------------------------

TEST(VariableDraw, IntRangeDrawsEveryWholeNumberAndNothingOutside)
{
    // For whole numbers a strict bound moves inward by one, so gt 1 and lt 10 on b leave 2 to 9,
    // while the inclusive bounds on a keep both ends.
    SeededProblem s(varXml("a", "int", limits("1", "10")) +
                    varXml("b", "int", "<limits><limit type='gt'>1</limit><limit type='lt'>10</limit></limits>"));
    EXPECT_EQ(drawMany(s.p, "a"), texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(drawMany(s.p, "b"), texts({"2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(VariableDraw, IntRangeMapsTheGeneratorUniformly)
{
    // The script allows the exact edges between neighbouring values to be tested, which a seeded
    // generator would hardly hit.
    ScriptedRandom random;
    TZynProblem p;
    p.SetRandomSource(&random);
    loadProblem(p, objectsDoc(varXml("a", "int", limits("1", "10"))));
    // R * 10 + 0.5, clamped to 1..10 and rounded: each tenth of [0, 1) is one value.
    const struct {
        // Traced through the formula above: 0.0999 gives 1.499 and rounds to 1, 0.1 gives 1.5 and
        // rounds to 2, 0.55 gives 6.0. The ends need the clamp and the rounding: 0.0 gives 0.5,
        // raised to 1, and 0.9999 gives 10.499, lowered to 10.
        double r;
        const char *value;
    } cases[] = {{0.0, "1"}, {0.0999, "1"}, {0.1, "2"}, {0.55, "6"}, {0.9, "10"}, {0.9999, "10"}};
    for (const auto &c : cases) {
        // A whole number from a range takes one real, so one entry per drawing is enough.
        random.Reals = {c.r};
        p.ObjectManager->ClearValues();
        EXPECT_EQ(var(p, "a").GetValue().ToString(), QLatin1String(c.value)) << c.r;
    }
}

TEST(VariableDraw, RealRangeStaysInsideAndNeverEndsInZero)
{
    // No format is given, so the default mask for reals applies and the texts have three decimals.
    // That leaves 900 texts between 0 and 1 that do not end in 0, so 300 drawings should give far
    // more than the 100 distinct ones asked for.
    SeededProblem s(varXml("r", "real", limits("0", "1")));
    const QSet<QString> seen = drawMany(s.p, "r", 300);
    EXPECT_GT(seen.size(), 100);
    for (const QString &t : seen) {
        EXPECT_FALSE(t.endsWith(QLatin1Char('0'))) << t.toStdString();
        const double x = t.toDouble();
        EXPECT_TRUE(x >= 0 && x <= 1) << t.toStdString();
    }
}

TEST(VariableDraw, ExclusionsAreNeverDrawn)
{
    // The range alone would give 1 to 5. The comparison shows both that 2 and 4 are held back and
    // that the values around them can still come up.
    SeededProblem s(varXml("a", "int", limits("1", "5") + incl({"2", "4"}, "excl")));
    EXPECT_EQ(drawMany(s.p, "a"), texts({"1", "3", "5"}));
}

TEST(VariableDraw, LaterConstraintsReplaceBoundsWhenTheirConditionsHold)
{
    // The condition decides whether the second constraint takes part: 1 counts as true and 0 as
    // false. It sets a lower bound and no upper one, so the merge has one bound to replace and one
    // to keep.
    for (const char *cond : {"1", "0"}) {
        SeededProblem s("<var name='a' type='int'><constraint>" + limits("1", "5") +
                        "</constraint><constraint><cond>" + cond +
                        "</cond><limits><limit type='ge'>3</limit></limits></constraint></var>");
        if (QLatin1String(cond) == QLatin1String("1")) {
            // The lower bound 3 takes the place of 1, while the upper bound 5 of the first
            // constraint stays. A replaced bound moves behind those kept, which is why <=5 comes
            // first in the text.
            EXPECT_EQ(var(s.p, "a").MergeAllConstraints()->GetText(), QStringLiteral("<=5, >=3"));
            EXPECT_EQ(drawMany(s.p, "a"), texts({"3", "4", "5"}));
        } else {
            EXPECT_EQ(drawMany(s.p, "a"), texts({"1", "2", "3", "4", "5"}));
        }
    }
}

TEST(VariableDraw, MergingTakesLastInclusionsAndGathersExclusions)
{
    TZynProblem p;
    loadProblem(p, objectsDoc("<var name='a' type='int'>"
                              "<constraint><incl><expr>1</expr><expr>2</expr></incl><excl><expr>7</expr></excl>"
                              "<rprime>4</rprime></constraint>"
                              "<constraint prime='1'><incl><expr>3</expr><expr>5</expr></incl><excl><expr>8</expr>"
                              "</excl></constraint>"
                              "<constraint><cond>0</cond><incl><expr>9</expr></incl></constraint></var>"));
    // The inclusions 3 and 5 replace 1 and 2, while the exclusions 7 and 8 are gathered from both
    // constraints. The relative prime of the first and the prime flag of the second both survive.
    // The third constraint has a false condition, so its 9 does not appear.
    EXPECT_EQ(var(p, "a").MergeAllConstraints()->GetText(), QStringLiteral("=[3,5], <>[7,8], Prime, RPrime[4]"));
}

TEST(VariableDraw, InclusionsFollowThePrimeAndRelativePrimeRules)
{
    // One list serves four variables, so that differences between the results come from the prime
    // rules alone.
    const QByteArray set = incl({"2", "3", "4", "5", "6"});
    SeededProblem s(varXml("p", "int", set, "") + "<var name='q' type='int'><constraint prime='1'>" + set +
                    "</constraint></var>" + varXml("r", "int", set + "<rprime>6</rprime>") +
                    varXml("i", "int", set));
    EXPECT_EQ(drawMany(s.p, "q"), texts({"2", "3", "5"}));
    // Relatively prime to 6 means sharing no factor with it: 2, 4 and 6 share 2, and 3 shares 3,
    // so 5 is what remains. Being prime is not enough, as 2 and 3 show.
    EXPECT_EQ(drawMany(s.p, "r"), texts({"5"}));
    EXPECT_EQ(drawMany(s.p, "i"), texts({"2", "3", "4", "5", "6"}));
}

TEST(VariableDraw, RelativePrimeWithoutInclusionsDrawsWithinTheBounds)
{
    SeededProblem s(varXml("r", "int", limits("2", "30") + "<rprime>6</rprime>") +
                    "<var name='q' type='int'><constraint prime='1'>" + limits("10", "20") + "</constraint></var>");
    // Since 6 is 2 times 3, being relatively prime to it is the same as being divisible by neither
    // 2 nor 3. The check tests just that, along with both bounds.
    for (const QString &t : drawMany(s.p, "r", 200)) {
        const int x = t.toInt();
        EXPECT_TRUE(x >= 2 && x <= 30 && x % 2 != 0 && x % 3 != 0) << x;
    }
    // Without an inclusion list the prime rule filters the range instead: 10 to 20 holds four
    // primes, and each of them has to be reachable.
    EXPECT_EQ(drawMany(s.p, "q", 200), texts({"11", "13", "17", "19"}));
}

TEST(VariableDraw, ConstraintSummaries)
{
    TZynProblem p;
    loadProblem(p, objectsDoc(
                       "<var name='a' type='int'><constraint><cond>~a&gt;1</cond><limits><limit type='gt'>0</limit>"
                       "</limits><incl><expr>1</expr><expr>2</expr></incl></constraint></var>"
                       "<var name='one' type='int'><constraint><incl><expr>4</expr></incl><excl><expr>5</expr>"
                       "</excl><cond>1</cond></constraint></var>"
                       "<var name='iv' type='int'><constraint>" +
                       limits("1", "9") + "</constraint><initvalues><expr>1</expr><expr>5</expr></initvalues></var>"
                       "<var name='ivonly' type='int'><initvalues><expr>1</expr></initvalues></var>"));
    // The initial values form a line of their own after the constraints. The cases below show that
    // the line break appears when there is something before them, and not when they stand alone.
    EXPECT_EQ(var(p, "a").GetConstraintsText(), QStringLiteral("?(~a>1) , >0, =[1,2]"));
    EXPECT_TRUE(var(p, "a").IsRandom());
    // With a single inclusion there is no choice to make, so the variable does not count as
    // random; its exclusion and its condition do not change that.
    EXPECT_FALSE(var(p, "one").IsRandom());
    EXPECT_EQ(var(p, "iv").GetConstraintsText(), QStringLiteral(">=1, <=9\r\nIV[1,5]"));
    EXPECT_EQ(var(p, "ivonly").GetConstraintsText(), QStringLiteral("IV[1]"));
}

// --- Errors ------------------------------------------------------------------------

TEST(VariableDraw, DrawingErrorsCarryTheirMessagesAndClasses)
{
    // Says which class of exception a case must raise. Messages alone would not do, because the
    // evaluation rounds treat errors differently: some are drawn again and some end the evaluation
    // after the first round.
    enum Kind { Plain, Constraint, Fatal };
    // Some cases differ in small ways. Exclusions ignore case for text and symbolic variables, so
    // A empties a set holding a, whereas the math case needs the same letter case. The widest
    // ranges run from -10^308 to 10^308: each end fits a double, but the width of 2*10^308 is
    // above the largest one, about 1.8*10^308.
    const struct {
        QByteArray xml;
        // Compared as the start of the real message, because some errors go on with detail from
        // the expression, as after "Constraint conditional error: ".
        const char *message;
        Kind kind;
    } cases[] = {
        {"<var name='v' type='int'/>", "Constraint not set for variable v", Constraint},
        {varXml("v", "int", "<cond>0</cond>" + limits("1", "2")), "Constraint not set for variable v", Constraint},
        {varXml("v", "int", "<cond>~nothing</cond>" + limits("1", "2")),
         "Constraint(1) error for variable v - Constraint conditional error: ", Constraint},
        {varXml("v", "int", limits("5", "1")), "Maximum and minimum constraints conflict for variable <v>",
         Constraint},
        {varXml("v", "int", limits("1", "3") + incl({"1", "2", "3"}, "excl")),
         "Could not find a valid random value for <v> given its constraints", Constraint},
        {varXml("v", "int", limits("1", "3") + incl({"7", "8"})),
         "Could not find acceptable value from inclusion list for variable <v>", Constraint},
        {varXml("v", "int", incl({"&quot;abc&quot;"})), "Variable type doesn't match constraints", Plain},
        {varXml("v", "int", limits("1", "3"), "group='g'"),
         "Variable <v> must have an inclusion set in order to use a group id.", Fatal},
        {varXml("v", "text", incl({"&quot;a&quot;"}) + incl({"&quot;A&quot;"}, "excl")),
         "Inclusion set for <v> is empty.", Constraint},
        {varXml("v", "math", incl({"&quot;a&quot;"}) + incl({"&quot;a&quot;"}, "excl")),
         "Inclusion set for <v> is empty.", Constraint},
        {varXml("v", "symbolic", incl({"x"}) + incl({"X"}, "excl")),
         "No items found in inclusion set for variable <v>", Fatal},
        // Only exclusions, or only one bound: no finite range to draw from.
        {varXml("v", "int", incl({"3"}, "excl")), "Variable <v> needs a lower and an upper limit", Constraint},
        {varXml("v", "real", "<limits><limit type='ge'>1</limit></limits>"),
         "Variable <v> needs a lower and an upper limit", Constraint},
        {"<var name='v' type='int'><constraint prime='1'><limits><limit type='le'>9</limit></limits></constraint>"
         "</var>",
         "Variable <v> needs a lower and an upper limit", Constraint},
        // A range whose width is beyond a double would always give a limit.
        {varXml("v", "real", limits("-10^308", "10^308")), "Variable <v> has a range too wide", Constraint},
        {varXml("v", "int", limits("-10^308", "10^308")), "Variable <v> has a range too wide", Constraint},
    };
    for (const auto &c : cases) {
        SeededProblem s(c.xml);
        TZynVariable &v = var(s.p, "v");
        // Handlers are tried from top to bottom, so they go from the special class to the general
        // one. A handler for a base class placed earlier would take the derived errors too, and
        // the kind compared would be wrong.
        try {
            v.GetValue();
            // Reached when no error was raised. It records the failure without leaving the loop,
            // so the other cases still run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const TZynConstraintFatalException &e) {
            EXPECT_EQ(c.kind, Fatal) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message))) << e.message().toStdString();
        } catch (const TZynConstraintException &e) {
            EXPECT_EQ(c.kind, Constraint) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message))) << e.message().toStdString();
        } catch (const TarnwellError &e) {
            EXPECT_EQ(c.kind, Plain) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message))) << e.message().toStdString();
        }
        // A failed drawing leaves no value behind, and the next request tries again.
        EXPECT_THROW(v.GetValue(), TarnwellError);
    }
}

TEST(VariableDraw, RangeCheckAfterRoundingFailsAndTheRoundsDrawAgain)
{
    // An int between 1.6 and 2.4 can only be 2.
    SeededProblem s(varXml("v", "int", limits("1.6", "2.4")));
    // The bounds themselves are not whole, yet 50 drawings must all succeed and give 2, the one
    // whole number between them.
    EXPECT_EQ(drawMany(s.p, "v", 50), texts({"2"}));
    // gt 1 lt 2 on an int: 2 .. 1, a conflict.
    SeededProblem t(varXml("v", "int", "<limits><limit type='gt'>1</limit><limit type='lt'>2</limit></limits>"));
    EXPECT_EQ(errorOf([&] { var(t.p, "v").GetValue(); }),
              QStringLiteral("Maximum and minimum constraints conflict for variable <v>"));
}

TEST(VariableDraw, CircularReferencesNameTheVariableReachedTwice)
{
    // Each variable takes its lower bound from the other. Asking for a leads to b and from there
    // back to a, which is still being worked out.
    SeededProblem s(varXml("a", "int", limits("~b", "10")) + varXml("b", "int", limits("~a", "10")));
    const QString message = errorOf([&] { var(s.p, "a").GetValue(); });
    // Looks for the text anywhere in the message, since each expression passed on the way puts its
    // own "Error evaluating expression" in front.
    EXPECT_TRUE(message.contains(QLatin1String("Circular reference evalulating variable <a>")))
        << message.toStdString();

    // The rounds give up after their limit and log one line per variable.
    s.p.ObjectManager->EvaluateVariables();
    // Every round meets the same circle, so the rounds are used up. The log must still hold just
    // two lines, one for each variable, and not one for each failed round.
    EXPECT_EQ(s.p.RecalcTries, TZynObjectManager::MaxEvaluationRounds);
    ASSERT_EQ(s.p.Log().size(), 2);
    EXPECT_TRUE(s.p.Log().at(0).contains(QLatin1String("Error in variable <a>: ")));
}

TEST(VariableDraw, ConditionsThatCanNeverBeEvaluatedAreReportedOnceAndNotDrawnAgain)
{
    // A free symbol where a variable reference was meant, and a condition
    // that does not parse: no redraw can help, so the first round reports
    // them and the other variables keep what they drew.
    const char *const conditions[] = {"P1 &lt;&gt; 0", "~a +* 2"};
    // Three variables show what a hopeless condition on b does to the others: a is drawn freely,
    // and c copies a through equal limits.
    for (const char *cond : conditions) {
        SeededProblem s(varXml("a", "int", limits("3", "7")) +
                        varXml("b", "int", "<cond>" + QByteArray(cond) + "</cond>" + limits("1", "9")) +
                        varXml("c", "int", limits("~a", "~a")));
        s.p.ObjectManager->EvaluateVariables();
        // One round shows that the error was recognised as one that drawing again cannot mend;
        // otherwise the count would go up to the limit, as it does at the end of this test.
        EXPECT_EQ(s.p.RecalcTries, 1) << cond;
        ASSERT_EQ(s.p.Log().size(), 1) << cond;
        EXPECT_TRUE(s.p.Log().at(0).contains(QLatin1String("Error in variable <b>: Constraint(1) error for variable b - "
                                                            "Constraint conditional error: ")))
            << s.p.Log().at(0).toStdString();
        // If a had been drawn again after c was worked out, the two would differ, so their
        // equality shows that both values of that round were kept. Asking b directly still raises
        // its error.
        const QString a = var(s.p, "a").GetValue().ToString();
        EXPECT_EQ(var(s.p, "c").GetValue().ToString(), a) << cond;
        EXPECT_THROW(var(s.p, "b").GetValue(), TarnwellError) << cond;
    }

    // A condition that fails for the values drawn is drawn again, round
    // after round, as before.
    SeededProblem t(varXml("a", "int", limits("0", "0")) +
                    varXml("b", "int", "<cond>1/~a &gt; 0</cond>" + limits("1", "9")));
    // Here a is pinned to 0, so 1/~a fails each time. The engine treats this as depending on the
    // drawn values, although in this problem no round can bring another one.
    t.p.ObjectManager->EvaluateVariables();
    EXPECT_EQ(t.p.RecalcTries, TZynObjectManager::MaxEvaluationRounds);
}

TEST(VariableDraw, VeryLongChainsOfReferencesAreCutOff)
{
    // v0 needs v1, which needs v2, ...: 150 links draw, 1000 end in an error.
    for (int n : {150, 1000}) {
        // Builds the chain link by link. For n = 3 it would be v0 from ~v1, v1 from ~v2, and v2
        // from the constant 7, so a value of 7 at v0 means that the whole chain was followed.
        QByteArray objects;
        for (int i = 0; i < n; ++i)
            objects += varXml(("v" + QByteArray::number(i)).constData(), "int",
                              incl({i + 1 < n ? "~v" + QByteArray::number(i + 1) : QByteArray("7")}));
        SeededProblem s(objects);
        if (n == 150) {
            EXPECT_EQ(var(s.p, "v0").GetValue().ToString(), QStringLiteral("7"));
        } else {
            // From v0 the chain runs through 1000 variables, past the limit of 200. From v900 it
            // runs through the 100 variables v900 to v999 and stays below it, so the limit counts
            // the links being followed and not the variables in the problem.
            EXPECT_TRUE(errorOf([&] { var(s.p, "v0").GetValue(); })
                            .contains(QLatin1String("refers to a chain of more than 200 variables.")));
            // Each variable nearer the end than the limit still draws.
            EXPECT_EQ(var(s.p, "v900").GetValue().ToString(), QStringLiteral("7"));
        }
    }
}

TEST(VariableDraw, VariablesAreDrawnInTheOrderTheyAreNeeded)
{
    // In the document b stands before a, on which it depends. Evaluating in document order alone
    // would find a without a value, so a has to be drawn when b asks for it.
    SeededProblem s(varXml("b", "int", limits("~a", "~a")) + varXml("a", "int", limits("3", "7")) +
                    varXml("c", "int", incl({"~a*10"})));
    s.p.ObjectManager->EvaluateVariables();
    const QString a = var(s.p, "a").GetValue().ToString();
    EXPECT_EQ(var(s.p, "b").GetValue().ToString(), a);
    // Ten times a whole number is its digits with a 0 behind them: a = 4 gives c = 40. The sum
    // checked last is then 4 + 40 = 44, which is 11 times a.
    EXPECT_EQ(var(s.p, "c").GetValue().ToString(), a + QLatin1Char('0'));
    TZynExpression e(&s.p, QStringLiteral("~a+~c"));
    EXPECT_DOUBLE_EQ(e.Evaluate().ToDouble(), a.toDouble() * 11);
}

// --- Values and texts -----------------------------------------------------------------

TEST(VariableValue, ValueTextsMarkGroupingCurrencyAndParentheses)
{
    // Grouping is marked CNUM, currency CURR and parentheses NEGP, and the separators and signs
    // the marker stands for are taken out of the number. The text (3)(4) stays unmarked under the
    // plain mask. A minus before the currency sign ends up before the digits, and parentheses
    // inside a currency value stay in the CURR text.
    const struct {
        const char *format;
        const char *value;
        // Sets both comma switches together: a blank then groups the digits and a comma is the
        // decimal sign. The marked text uses a point in either case, so 1 234,5 becomes 1234.5.
        bool si;
        const char *text;
    } cases[] = {
        {"#,###", "1,234", false, "@CNUM{1234}"},
        {"$#.##", "$5.00", false, "@CURR{5.00}"},
        {"(#.#)", "(3.5)", false, "@NEGP{3.5}"},
        {"#", "(3)(4)", false, "(3)(4)"},
        {"#,###.#", "1 234,5", true, "@CNUM{1234.5}"},
        {"#.#", "2,5", true, "2.5"},
        // The blanks that pad the mask's integer places are no part of the
        // number; a grouping blank between digits is.
        {"$#,###.##", "$  84.00", false, "@CURR{84.00}"},
        {"$#,###.##", "  -$7.50", false, "@CURR{-7.50}"},
        {"($#,###)", "$ (84)", false, "@CURR{(84)}"},
        {"#,###.#", "   2,5", true, "2.5"},
    };
    for (const auto &c : cases) {
        TZynProblem p;
        p.SICommaFormatting = c.si;
        p.SICommaDecimal = c.si;
        loadProblem(p, objectsDoc("<var name='v' type='real' format='" + QByteArray(c.format) + "'/>"));
        TZynVariable &v = var(p, "v");
        // Sets the value directly, so the variable needs no constraint and nothing is drawn.
        v.SetValueText(QLatin1String(c.value));
        EXPECT_EQ(v.GetValueText(), QLatin1String(c.text)) << c.value;
        // An empty property name stands for the value itself, so the text must match that of
        // GetValueText.
        EXPECT_EQ(v.GetPropertyText(QString()), QLatin1String(c.text));
    }
}

TEST(VariableValue, DrawnNumbersAreFormattedByTheMaskAndCurrency)
{
    TZynProblem p;
    ScriptedRandom random;
    p.SetRandomSource(&random);
    // Equal bounds make the drawing certain, so the test is about formatting alone.
    loadProblem(p, objectsDoc(varXml("v", "int", limits("1234", "1234"), "format='$#,###'")));
    // Set before the first request for the value, because the formatting is done when the value is
    // drawn. The dollar sign in the mask marks the place of a currency sign, and the pound sign
    // takes that place.
    p.CurrencyType = currPound;
    const Variant value = var(p, "v").GetValue();
    // The value carries its formatted text and its number together: readers of the text get the
    // sign and the comma, while calculations get 1234.
    ASSERT_TRUE(value.isZynData());
    EXPECT_EQ(value.ToString(), QString(QChar(0xA3)) + QStringLiteral("1,234"));
    EXPECT_DOUBLE_EQ(value.ToDouble(), 1234);
    // With a grouping comma in the drawn text, the grouping marker is used even though there is a
    // currency sign, and the sign stays inside it.
    EXPECT_EQ(var(p, "v").GetValueText(), QStringLiteral("@CNUM{") + QChar(0xA3) + QStringLiteral("1234}"));
}

TEST(VariableValue, EmptyExpressionBlanksTheTextsButNotTheValue)
{
    TZynProblem p;
    // The three variables separate the cases: v equals its empty expression, w has one but does
    // not equal it, and z is 0 without having one.
    loadProblem(p, objectsDoc(varXml("v", "int", incl({"0"}), "emptyexpr='0'") +
                              varXml("w", "int", incl({"1"}), "emptyexpr='0'") + varXml("z", "int", incl({"0"}))));
    TZynVariable &v = var(p, "v");
    EXPECT_EQ(v.GetValueText(), QString());
    EXPECT_EQ(v.GetEqText(), QString());
    // Blanking concerns the texts shown; expressions that refer to v still find the number 0.
    EXPECT_EQ(v.GetValue().ToDouble(), 0);
    EXPECT_EQ(var(p, "w").GetValueText(), QStringLiteral("1"));
    EXPECT_EQ(var(p, "z").GetValueText(), QStringLiteral("0"));
}

TEST(VariableValue, PropertiesAreTheValueAndEq)
{
    TZynProblem p;
    loadProblem(p, objectsDoc(varXml("v", "symbolic", incl({"x^2"}))));
    TZynVariable &v = var(p, "v");
    // Property names are found without regard to case, and the text form of eq is the same as that
    // of the method made for it. An unknown name raises an error from both ways of asking.
    EXPECT_EQ(v.GetProperty(QStringLiteral("eq")).ToString(), v.GetProperty(QStringLiteral("EQ")).ToString());
    EXPECT_EQ(v.GetPropertyText(QStringLiteral("eq")), v.GetEqText());
    EXPECT_FALSE(v.GetEqText().isEmpty());
    EXPECT_EQ(v.GetValue().ToString(), QStringLiteral("x^2"));
    EXPECT_EQ(errorOf([&] { v.GetProperty(QStringLiteral("size")); }),
              QStringLiteral("size is not a property of object v."));
    EXPECT_EQ(errorOf([&] { v.GetPropertyText(QStringLiteral("size")); }),
              QStringLiteral("size is not a property of object v."));
    EXPECT_EQ(v.ReferenceKind(), TZynReferenceKind::SymbolicVariable);
}

TEST(VariableValue, SymbolicItemsAreExpandedAndKeepTheirNumber)
{
    // The reference is replaced by the value 3, but the sum is not worked out in the text, which
    // reads 3+1. The number 4 is kept beside it, for expressions that calculate with the variable.
    SeededProblem s(varXml("a", "int", incl({"3"})) + varXml("s", "symbolic", incl({"~a+1"})));
    const Variant value = var(s.p, "s").GetValue();
    EXPECT_EQ(value.ToString(), QStringLiteral("3+1"));
    EXPECT_DOUBLE_EQ(value.ToDouble(), 4);
}

TEST(VariableValue, TextAndMathVariablesPickFromTheirSets)
{
    // The exclusion GREEN removes green, because text variables compare without regard to case.
    // For m, both x and X are offered and excluding x must leave the other one.
    SeededProblem s(varXml("t", "text", incl({"&quot;red&quot;", "&quot;green&quot;", "&quot;blue&quot;"}) +
                                            incl({"&quot;GREEN&quot;"}, "excl")) +
                    varXml("m", "math", incl({"&quot;x&quot;", "&quot;X&quot;"}) + incl({"&quot;x&quot;"}, "excl")));
    EXPECT_EQ(drawMany(s.p, "t", 100), texts({"red", "blue"}));
    // Math texts compare with regard to case.
    EXPECT_EQ(drawMany(s.p, "m", 20), texts({"X"}));
    EXPECT_EQ(var(s.p, "m").ReferenceKind(), TZynReferenceKind::MathVariable);
}

TEST(VariableValue, MathServerFailuresAreKeptNotRaised)
{
    // This problem has no way to the math server.
    SeededProblem s(varXml("m", "math", incl({"&quot;D[x^2,x]&quot;"}), "usemma='1'"));
    TZynVariable &m = var(s.p, "m");
    // The failed request gives a marker text instead of an exception, so a problem can still be
    // evaluated without the server. The flag beside it tells the marker from a real answer and
    // goes into the review data.
    EXPECT_EQ(m.GetValue().ToString(), QStringLiteral("!!Error"));
    EXPECT_TRUE(m.MathServerError);
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("r"));
    XmlNode data = m.SaveReviewData(root);
    EXPECT_EQ(data.attribute(QStringLiteral("mmaerror")), QStringLiteral("1"));

    // Review data with a failed answer leaves the variable to ask again.
    m.ResetRandom();
    m.LoadReviewData(data);
    EXPECT_FALSE(m.IsFixed());
    // The same data is loaded again with the error mark cleared and nothing else changed. That the
    // variable is now fixed shows that the mark alone kept the first load from restoring it.
    data.setAttribute(QStringLiteral("mmaerror"), QStringLiteral("0"));
    m.LoadReviewData(data);
    EXPECT_TRUE(m.IsFixed());
}

TEST(VariableValue, FixedValuesSurviveClearingUntilResetRandom)
{
    // The range is a million wide so that a fresh drawing practically cannot give 7 or 5 by
    // chance; the checks for inequality below rely on that.
    SeededProblem s(varXml("v", "int", limits("1", "1000000")));
    TZynVariable &v = var(s.p, "v");
    v.SetValueText(QStringLiteral("7"));
    s.p.ObjectManager->EvaluateVariables();
    // A new mask applies to later drawings and not to a fixed text: with it, 7 would otherwise
    // become 7.00.
    v.SetFormat(QStringLiteral("#.00"));
    EXPECT_EQ(v.GetValue().ToString(), QStringLiteral("7"));
    // Evaluating did not remove the fixed value; ResetRandom does, and the next request draws from
    // the range again.
    v.ResetRandom();
    EXPECT_FALSE(v.IsFixed());
    EXPECT_NE(v.GetValue().ToString(), QStringLiteral("7"));

    // A value that is only set, not fixed, goes with the next clearing.
    v.SetValue(Variant(5));
    EXPECT_EQ(v.GetValue().ToString(), QStringLiteral("5"));
    v.ClearValue();
    EXPECT_NE(v.GetValue().ToString(), QStringLiteral("5"));
}

TEST(VariableValue, ReviewDataRoundTripsEveryKind)
{
    // One variable of each of four kinds, shared by the problem that writes and the one that
    // reads. Inclusions of one item make the expected numbers known.
    const QByteArray kinds = varXml("i", "int", limits("1", "9")) + varXml("r", "real", incl({"2.5"})) +
                             varXml("t", "text", incl({"&quot;a b&quot;"})) + varXml("s", "symbolic", incl({"2*3"}));
    // The extra variable has its limits crossed and can have no value. It is left out of the
    // second problem, which reads data that says nothing about it.
    SeededProblem s(kinds + varXml("bad", "int", limits("5", "1")));
    s.p.ObjectManager->EvaluateVariables();
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("review"));
    s.p.ObjectManager->SaveReviewData(root);
    // The variable that cannot be computed writes nothing.
    const QByteArray xml = doc.toXml();
    EXPECT_FALSE(xml.contains("name=\"bad\"")) << xml.toStdString();

    SeededProblem again(kinds);
    again.p.ObjectManager->LoadReviewData(root);
    for (const char *name : {"i", "r", "t", "s"}) {
        // Both problems have the same seed and could draw the same values by themselves, so the
        // fixed flag is what shows that the values were restored.
        EXPECT_TRUE(var(again.p, name).IsFixed()) << name;
        EXPECT_EQ(var(again.p, name).GetValue().ToString(), var(s.p, name).GetValue().ToString()) << name;
    }
    EXPECT_EQ(var(again.p, "r").GetValue().ToDouble(), 2.5);
    // The symbolic text 2*3 comes back together with its number 6, so calculating with a restored
    // variable gives the same result as before.
    EXPECT_DOUBLE_EQ(var(again.p, "s").GetValue().ToDouble(), 6);
}

TEST(VariableValue, InfiniteValuesKeepTheirTextThroughReviewData)
{
    TZynProblem p;
    loadProblem(p, objectsDoc(varXml("r", "real", incl({"1"}))));
    TZynVariable &r = var(p, "r");
    // INF is taken as infinity and gets its own display text, the entity &inf;. The test then
    // makes sure that this text is turned back into an infinite number when review data is read.
    r.SetValueText(QStringLiteral("INF"));
    EXPECT_EQ(r.GetValue().ToString(), QStringLiteral("&inf;"));
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("review"));
    XmlNode data = r.SaveReviewData(root);
    r.ResetRandom();
    r.LoadReviewData(data);
    EXPECT_EQ(r.GetValue().ToDouble(), std::numeric_limits<double>::infinity());
    // Data without a value restores nothing.
    r.ResetRandom();
    r.LoadReviewData(root.appendElement(QStringLiteral("data")));
    EXPECT_FALSE(r.IsFixed());
    // With nothing restored, the variable falls back to its own inclusion of 1, shown with the
    // three decimals of the default mask for reals.
    EXPECT_EQ(r.GetValue().ToString(), QStringLiteral("1.000"));
}

TEST(VariableValue, AnswerExpressionsReadVariables)
{
    TZynProblem p;
    loadProblem(p, objectsDoc(varXml("price", "real", incl({"2.5"}))));
    // The calculation uses the number 2.5, while the sentence below shows the formatted text
    // 2.500. In that sentence the full stop after the name must not be taken for the start of a
    // property, as in ~v.eq.
    TZynExpression e(&p, QStringLiteral("~price*2"));
    EXPECT_DOUBLE_EQ(e.Evaluate().ToDouble(), 5);
    EXPECT_EQ(p.ExpandText(QStringLiteral("costs ~price.")), QStringLiteral("costs 2.500."));
    EXPECT_EQ(errorOf([&] { p.GetVariableValue(QStringLiteral("nothing")); }),
              QStringLiteral("Variable <nothing> does not exist."));
}

// --- Groups ----------------------------------------------------------------------

TEST(VariableGroup, MembersTakeMatchingPositions)
{
    // The group names g and G count as the same group, since names are compared without regard to
    // case. Members may be of different kinds, provided their lists have the same length.
    SeededProblem s(
        varXml("a", "text", incl({"&quot;a&quot;", "&quot;b&quot;", "&quot;c&quot;"}), "group='g'") +
        varXml("x", "text", incl({"&quot;x&quot;", "&quot;y&quot;", "&quot;z&quot;"}), "group='G'") +
        varXml("n", "int", incl({"10", "20", "30"}), "group='g'"));
    QSet<QString> pairs;
    for (int i = 0; i < 200; ++i) {
        // Each evaluation picks a new position for the group. Position 1, for example, gives b, y
        // and 20, so three combinations are possible instead of the 27 of independent drawings.
        s.p.ObjectManager->EvaluateVariables();
        pairs.insert(var(s.p, "a").GetValue().ToString() + var(s.p, "x").GetValue().ToString() +
                     var(s.p, "n").GetValue().ToString());
    }
    EXPECT_EQ(pairs, texts({"ax10", "by20", "cz30"}));
}

TEST(VariableGroup, SmallerSetsFailOnlyWhenDrawnAfterALargerOne)
{
    const QByteArray three = varXml("big", "text", incl({"1", "2", "3"}), "group='g'");
    const QByteArray two = varXml("small", "text", incl({"1", "2"}), "group='g'");
    {
        // The larger set comes first and chooses among three positions, and small has two items.
        // The error ends the evaluation after one round, since drawing again cannot change the
        // length of a list.
        SeededProblem s(three + two);
        s.p.ObjectManager->EvaluateVariables();
        EXPECT_EQ(s.p.RecalcTries, 1);
        ASSERT_EQ(s.p.Log().size(), 1);
        EXPECT_TRUE(s.p.Log().at(0).contains(QLatin1String(
            "Error in variable <small>: Inclusion set for <small> does not have same amount of items as others in "
            "same group.")));
    }
    {
        // With the smaller set first, the position is 0 or 1, which big also has. No error arises,
        // but the third item of big can then never be chosen, as the expected set shows.
        SeededProblem s(two + three);
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            s.p.ObjectManager->EvaluateVariables();
            EXPECT_TRUE(s.p.Log().isEmpty());
            seen.insert(var(s.p, "big").GetValue().ToString());
        }
        EXPECT_EQ(seen, texts({"1", "2"}));
    }
}

TEST(VariableGroup, AnExcludedMatchIsDrawnAgain)
{
    ScriptedRandom random;
    TZynProblem p;
    p.SetRandomSource(&random);
    loadProblem(p, objectsDoc(varXml("a", "text", incl({"1", "2"}), "group='g'") +
                              varXml("b", "text", incl({"1", "2"}) + incl({"2"}, "excl"), "group='g'") +
                              varXml("c", "int", incl({"1", "2"}) + incl({"2"}, "excl"), "group='g'")));
    // a picks position 1 ("2"): b and c are sent to an excluded item.
    random.Reals = {0.9};
    // The first member asked for sets the position of the whole group, so a has to be drawn before
    // b and c: 0.9 of 2 items is 1.8, which gives position 1. The text and the whole number
    // variable word the refusal slightly differently, and both wordings are compared in full.
    var(p, "a").GetValue();
    EXPECT_EQ(errorOf([&] { var(p, "b").GetValue(); }),
              QStringLiteral("Value for <b> determined by groupId is excluded base on exclusion list"));
    EXPECT_EQ(errorOf([&] { var(p, "c").GetValue(); }),
              QStringLiteral("Value for <c> determined by groupId is excluded based on exclusion list"));
    // The rounds draw again until a picks its first item.
    random.Reals = {0.9, 0.9, 0.9, 0.1};
    p.ObjectManager->EvaluateVariables();
    EXPECT_EQ(var(p, "b").GetValue().ToString(), QStringLiteral("1"));
    EXPECT_EQ(var(p, "c").GetValue().ToString(), QStringLiteral("1"));
    EXPECT_GE(p.RecalcTries, 2);
}

// --- Initial values ----------------------------------------------------------------

TEST(VariableInitialValues, DefaultRandomAndCustomVersions)
{
    // The three variables have three, two and no initial values, which shows what happens when a
    // version number does not fit all of them.
    const QByteArray objects =
        "<var name='a' type='int'><constraint>" + limits("0", "100") +
        "</constraint><initvalues><expr>10</expr><expr>20</expr><expr>30</expr></initvalues></var>"
        "<var name='t' type='text'><constraint>" +
        incl({"&quot;q&quot;"}) + "</constraint><initvalues><expr>&quot;x&quot;</expr><expr>&quot;y&quot;</expr>"
        "</initvalues></var>" +
        varXml("free", "int", limits("50", "50"));
    {
        SeededProblem s(objects);
        s.p.SetUsingInitialValues(zynDefaultInitialValues);
        s.p.ObjectManager->EvaluateVariables();
        EXPECT_EQ(var(s.p, "a").GetValue().ToString(), QStringLiteral("10"));
        EXPECT_EQ(var(s.p, "t").GetValue().ToString(), QStringLiteral("x"));
        // A variable without initial values is drawn from its constraint as usual, even while
        // initial values are in use.
        EXPECT_EQ(var(s.p, "free").GetValue().ToString(), QStringLiteral("50"));
        EXPECT_EQ(s.p.InitialValueIndex, 0);
    }
    {
        // The version drawn for the 3-entry variable is 2: the 2-entry one takes its first.
        SeededProblem s(objects);
        s.p.SetUsingInitialValues(zynRandomInitialValues);
        // Set after the mode is chosen and before the evaluation, to put a known version in place
        // of one left to chance.
        s.p.InitialValueIndex = 2;
        s.p.ObjectManager->EvaluateVariables();
        EXPECT_EQ(var(s.p, "a").GetValue().ToString(), QStringLiteral("30"));
        EXPECT_EQ(var(s.p, "t").GetValue().ToString(), QStringLiteral("x"));
    }
    {
        SeededProblem s(objects);
        s.p.SetUsingInitialValues(zynCustomInitialValues);
        // Version numbers count from 0, so 1 means the second entry, 20 for a and y for t.
        s.p.SetStaticInitialValueIndex(1);
        EXPECT_EQ(var(s.p, "a").GetValue().ToString(), QStringLiteral("20"));
        EXPECT_EQ(var(s.p, "t").GetValue().ToString(), QStringLiteral("y"));
        // A version this variable does not have is a clear constraint error.
        s.p.SetStaticInitialValueIndex(2);
        // Drops the values taken for version 1, so that both variables are looked up again for
        // version 2.
        s.p.ObjectManager->ClearValues();
        EXPECT_EQ(var(s.p, "a").GetValue().ToString(), QStringLiteral("30"));
        try {
            var(s.p, "t").GetValue();
            ADD_FAILURE() << "no error";
        } catch (const TZynConstraintFatalException &e) {
            // With two entries, the valid versions are 0 and 1. A version chosen by hand is not
            // replaced by the first entry, as happens with a random one, but raises the fatal kind
            // of error.
            EXPECT_EQ(e.message(), QStringLiteral("Initial value 2 does not exist for variable <t>; it has 2."));
        }
    }
}

TEST(VariableInitialValues, EntriesAreFormattedCheckedAndConverted)
{
    SeededProblem s("<var name='i' type='int'><constraint><limits><limit type='le'>2</limit></limits></constraint>"
                    "<initvalues><expr>2.6</expr></initvalues></var>"
                    "<var name='n' type='int'><constraint>" +
                    limits("0", "9") + "</constraint><initvalues><expr>&quot;abc&quot;</expr></initvalues></var>"
                    "<var name='s' type='symbolic'><constraint>" +
                    incl({"q"}) + "</constraint><initvalues><expr>~k+1</expr></initvalues></var>" +
                    varXml("k", "int", incl({"4"})) +
                    "<var name='none' type='int'><initvalues><expr>1</expr></initvalues></var>");
    s.p.SetUsingInitialValues(zynDefaultInitialValues);
    // The entry 2.6 is over the limit of 2, as is 3, the whole number it is formatted to. One
    // bound is enough here, unlike for a range drawing, because the entry is checked against the
    // limits and not drawn from between them.
    EXPECT_EQ(errorOf([&] { var(s.p, "i").GetValue(); }), QStringLiteral("Variable <i> range was exceeded."));
    EXPECT_EQ(errorOf([&] { var(s.p, "n").GetValue(); }),
              QStringLiteral("n: Variable type doesn't match initial value: \"abc\""));
    // Entries of a symbolic variable are expanded, not evaluated.
    EXPECT_EQ(var(s.p, "s").GetValue().ToString(), QStringLiteral("4+1"));
    EXPECT_DOUBLE_EQ(var(s.p, "s").GetValue().ToDouble(), 5);
    // Initial values still need a constraint.
    EXPECT_EQ(errorOf([&] { var(s.p, "none").GetValue(); }), QStringLiteral("Constraint not set for variable none"));
}

// --- Answer fields -------------------------------------------------------------------

TEST(VariableFormat, AnswerFieldsNamingAVariableAloneTakeItsFormat)
{
    TZynProblem p;
    // The solutions of S1 cover, in order: a variable alone, a calculation with it, a name in
    // another letter case, a property, and an unknown name. S2 has a format of its own.
    loadProblem(p, objectsDoc(varXml("v", "real", incl({"1"})) + varXml("w", "int", incl({"1"}), "format='$#,###'") +
                              "<field name='S1'><solution><expr>~v</expr></solution><solution><expr>~v+1</expr>"
                              "</solution><solution><expr>~W</expr></solution><solution><expr>~v.eq</expr></solution>"
                              "<solution><expr>~nothing</expr></solution></field>"
                              "<field name='S2' format='#.#'><solution><expr>~v</expr></solution></field>"));
    auto &s1 = dynamic_cast<TZynInputField &>(*p.FindObject(QStringLiteral("S1")));
    EXPECT_EQ(s1.GetFormat(0), QStringLiteral("-.###"));
    EXPECT_EQ(s1.GetFormat(1), QString());
    EXPECT_EQ(s1.GetFormat(2), QStringLiteral("$#,###"));
    EXPECT_EQ(s1.GetFormat(3), QString());
    EXPECT_EQ(s1.GetFormat(4), QString());
    // There are five solutions, so index 5 is past the last one; it gives an empty format and no
    // error.
    EXPECT_EQ(s1.GetFormat(5), QString());
    // The field's own format goes before the one of the variable, which would have been the
    // default for reals.
    EXPECT_EQ(dynamic_cast<TZynInputField &>(*p.FindObject(QStringLiteral("S2"))).GetFormat(0), QStringLiteral("#.#"));
}

TEST(VariableFormat, TheExampleDrawsEveryVariableCleanly)
{
    TZynProblem p;
    TMersenneRandomSource random(7);
    p.SetRandomSource(&random);
    p.LoadFromFile(examplePath(QStringLiteral("price-elasticity.xml")));
    for (int round = 0; round < 20; ++round) {
        p.ObjectManager->EvaluateVariables();
        // One round means that no drawing had to be repeated, so the constraints of the example
        // fit together for the values drawn.
        EXPECT_EQ(p.RecalcTries, 1);
        EXPECT_TRUE(p.Log().isEmpty()) << p.Log().join('|').toStdString();
        const double p1 = var(p, "P1").GetValue().ToDouble(), p2 = var(p, "P2").GetValue().ToDouble();
        EXPECT_TRUE(p1 >= 4 && p1 <= 8 && p2 >= 9 && p2 <= 14) << p1 << " " << p2;
        // The number is put into the text without decimals, so 5 must appear as $5.00. This also
        // requires P1 to be whole: 5.5 would make the expected text $5.5.00.
        EXPECT_EQ(var(p, "P1").GetValue().ToString(), QStringLiteral("$%1.00").arg(p1));
    }
}

// --- Evaluation rounds ----------------------------------------------------------------

namespace {

// The seeded generator, counting what is drawn from it.
class CountingRandom : public TRandomSource {
public:
    // Uses the same seed as SeededProblem. The exact values in the expected transcripts depend on
    // it.
    TMersenneRandomSource Inner{12345};
    int Draws = 0;
    // Passes the call on to the inner generator and not to its own RandomReal, so that one request
    // counts as one draw, whichever method is used.
    int Random(int Range) override
    {
        ++Draws;
        return Inner.Random(Range);
    }
    double RandomReal() override
    {
        ++Draws;
        return Inner.RandomReal();
    }
};

// What an evaluation leaves: the rounds it took, the numbers it drew, every
// variable's value (or its error) and the lines logged, without their times.
QString evaluationTranscript(TZynProblem &p, CountingRandom &random)
{
    // Removes the lines of an earlier evaluation, so that the transcript holds those of this one.
    p.ClearLog();
    const int before = random.Draws;
    p.ObjectManager->EvaluateVariables();
    // The draws are counted here, before the loop asks for the values: a variable that failed is
    // tried again on each request and may draw more numbers, which do not belong to the
    // evaluation.
    QString t = QStringLiteral("tries=%1 draws=%2").arg(p.RecalcTries).arg(random.Draws - before);
    for (int i = 0; i < p.ObjectManager->GetObjectCount(); ++i) {
        auto *v = dynamic_cast<TZynVariable *>(p.ObjectManager->GetObject(i));
        if (!v)
            continue;
        // The first request finds out whether there is an error, and the second one fetches the
        // value, which is held by then. Errors get an exclamation mark in front, so that they
        // cannot be mistaken for text values.
        QString value = errorOf([&] { v->GetValue(); });
        value = value == QLatin1String("(no error)") ? v->GetValue().ToString() : QLatin1Char('!') + value;
        t += QLatin1String(" | ") + v->Name() + QLatin1Char('=') + value.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    }
    // A log line has its time before the first tab. Taking the sections from number 1 on drops it,
    // and with the line breaks replaced each log entry stays on one line of the transcript.
    for (const QString &line : p.Log())
        t += QLatin1String("\n") + line.section(QLatin1Char('\t'), 1).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    return t;
}

} // namespace

TEST(VariableRounds, ValuesDrawsAndMessagesOfGoodAndFailingProblems)
{
    // Each problem is evaluated twice in a row on one generator: a failure
    // that no redraw mends costs every round its draws, and which numbers
    // are drawn, in which order, decides every value shown.
    const struct {
        const char *name;
        // The problems differ in when an error shows up. A broken expression in an item, limit or
        // exclusion is tried again for all 50 rounds, whereas a condition that can never be
        // evaluated stops after one. In both cases the healthy variables are drawn in each round
        // and keep the values of the last one.
        QByteArray objects;
        // The draw count shows which variables got as far as drawing. With an unknown name in an
        // item, 50 rounds cost 100 draws, one each for a and b, and none for m, whose items are
        // evaluated before it picks one. A bad exclusion as the sole variable costs 0 draws.
        const char *first;
        // Shows the generator's state carried over from the first run. For the condition 1/~a > 0,
        // the first run draws a = 1 at once: 1 round, 2 draws. The second gets 0 twice before 1,
        // so 3 rounds cost three draws of a and one of b, 4 in all.
        const char *second;
    } cases[] = {
        {"good",
         varXml("a", "int", limits("1", "9")) + varXml("r", "real", limits("0", "1")) +
             varXml("t", "text", incl({"&quot;red&quot;", "&quot;green&quot;", "&quot;blue&quot;"})) +
             varXml("m", "math", incl({"&quot;x^2&quot;", "&quot;y+1&quot;"})) +
             varXml("n", "math", incl({"~m", "&quot;z&quot;"}) + incl({"~m"}, "excl")) +
             varXml("s", "symbolic", incl({"~a+1", "~a*x"})),
         "tries=1 draws=6 | a=9 | r=0.316 | t=red | m=x^2 | n=z | s=9*x",
         "tries=1 draws=6 | a=6 | r=0.596 | t=blue | m=x^2 | n=z | s=6*x"},
        {"unknown name in an item",
         varXml("a", "int", limits("1", "9")) + varXml("m", "math", incl({"&quot;x&quot;", "~nope"})) +
             varXml("b", "int", limits("~a", "20")),
         "tries=50 draws=100 | a=9 | m=!Error evaluating expression: ~nope / Variable <nope> does not exist. | b=9\n"
         "Error in variable <m>: Error evaluating expression: ~nope / Variable <nope> does not exist.",
         "tries=50 draws=100 | a=3 | m=!Error evaluating expression: ~nope / Variable <nope> does not exist. | b=13\n"
         "Error in variable <m>: Error evaluating expression: ~nope / Variable <nope> does not exist."},
        {"syntax error in an item",
         varXml("a", "int", limits("1", "9")) + varXml("m", "math", incl({"x+*2", "&quot;y&quot;"})) +
             varXml("t", "text", incl({"&quot;p&quot;"}) + incl({"(("}, "excl")) + varXml("c", "int", incl({"~a*10"})),
         "tries=50 draws=100 | a=4 | m=!Error in expression: x+*2 / invalid FactorPower near column 3 | t=!Error in expression: (( / invalid Expression near column 3 | c=40\n"
         "Error in variable <m>: Error in expression: x+*2 / invalid FactorPower near column 3\n"
         "Error in variable <t>: Error in expression: (( / invalid Expression near column 3",
         "tries=50 draws=100 | a=7 | m=!Error in expression: x+*2 / invalid FactorPower near column 3 | t=!Error in expression: (( / invalid Expression near column 3 | c=70\n"
         "Error in variable <m>: Error in expression: x+*2 / invalid FactorPower near column 3\n"
         "Error in variable <t>: Error in expression: (( / invalid Expression near column 3"},
        {"syntax error in a limit",
         varXml("a", "int", limits("1", "9")) + varXml("v", "int", limits("1+*", "9")), "tries=50 draws=50 | a=2 | v=!Error in expression: 1+* / invalid FactorPower near column 3\n"
         "Error in variable <v>: Error in expression: 1+* / invalid FactorPower near column 3",
         "tries=50 draws=50 | a=1 | v=!Error in expression: 1+* / invalid FactorPower near column 3\n"
         "Error in variable <v>: Error in expression: 1+* / invalid FactorPower near column 3"},
        {"unknown name in an exclusion", varXml("v", "int", limits("1", "9") + incl({"~nope"}, "excl")), "tries=50 draws=0 | v=!Error evaluating expression: ~nope / Variable <nope> does not exist.\n"
         "Error in variable <v>: Error evaluating expression: ~nope / Variable <nope> does not exist.",
         "tries=50 draws=0 | v=!Error evaluating expression: ~nope / Variable <nope> does not exist.\n"
         "Error in variable <v>: Error evaluating expression: ~nope / Variable <nope> does not exist."},
        {"condition failing for the values drawn",
         varXml("a", "int", limits("0", "1")) + varXml("b", "int", "<cond>1/~a &gt; 0</cond>" + limits("1", "9")),
         "tries=1 draws=2 | a=1 | b=3",
         "tries=3 draws=4 | a=1 | b=6"},
        {"condition that never evaluates",
         varXml("a", "int", limits("1", "9")) + varXml("b", "int", "<cond>P1 &lt;&gt; 0</cond>" + limits("1", "9")),
         "tries=1 draws=1 | a=9 | b=!Constraint(1) error for variable b - Constraint conditional error: Error evaluating expression: P1 <> 0 / 'P' is not a valid floating point value\n"
         "Error in variable <b>: Constraint(1) error for variable b - Constraint conditional error: Error evaluating expression: P1 <> 0 / 'P' is not a valid floating point value",
         "tries=1 draws=1 | a=3 | b=!Constraint(1) error for variable b - Constraint conditional error: Error evaluating expression: P1 <> 0 / 'P' is not a valid floating point value\n"
         "Error in variable <b>: Constraint(1) error for variable b - Constraint conditional error: Error evaluating expression: P1 <> 0 / 'P' is not a valid floating point value"},
        {"mutual references",
         varXml("a", "int", limits("~b", "10")) + varXml("b", "int", limits("~a", "10")) +
             varXml("c", "int", limits("1", "5")),
         "tries=50 draws=50 | a=!Error evaluating expression: ~b / Error evaluating expression: ~a / Circular reference evalulating variable <a> | b=!Error evaluating expression: ~a / Error evaluating expression: ~b / Circular reference evalulating variable <b> | c=1\n"
         "Error in variable <a>: Error evaluating expression: ~b / Error evaluating expression: ~a / Circular reference evalulating variable <a>\n"
         "Error in variable <b>: Error evaluating expression: ~a / Error evaluating expression: ~b / Circular reference evalulating variable <b>",
         "tries=50 draws=50 | a=!Error evaluating expression: ~b / Error evaluating expression: ~a / Circular reference evalulating variable <a> | b=!Error evaluating expression: ~a / Error evaluating expression: ~b / Circular reference evalulating variable <b> | c=1\n"
         "Error in variable <a>: Error evaluating expression: ~b / Error evaluating expression: ~a / Circular reference evalulating variable <a>\n"
         "Error in variable <b>: Error evaluating expression: ~a / Error evaluating expression: ~b / Circular reference evalulating variable <b>"},
        {"text used as a number",
         varXml("t", "text", incl({"&quot;red&quot;", "&quot;blue&quot;", "&quot;12&quot;"})) +
             varXml("a", "int", limits("1", "9")) + varXml("m", "math", incl({"~t*~a", "-(~a-~t)"})) +
             varXml("v", "int", limits("1", "~a*~t")) + varXml("c", "int", "<cond>-~t &lt; ~a</cond>" + limits("1", "9")) +
             varXml("u", "text", incl({"&quot;x&quot;"})) + varXml("w", "int", limits("1", "-(~a-~u)")),
         "tries=50 draws=210 | t=blue | a=7 | m=!Error evaluating expression: ~t*~a / 'blue' is not a valid floating point value | v=!Error evaluating expression: ~a*~t / 'blue' is not a valid floating point value | c=!Constraint(1) error for variable c - Constraint conditional error: Error evaluating expression: -~t < ~a / Could not convert variant of type (String) into type (Double) | u=x | w=!Error evaluating expression: -(~a-~u) / 'x' is not a valid floating point value\n"
         "Error in variable <m>: Error evaluating expression: ~t*~a / 'blue' is not a valid floating point value\n"
         "Error in variable <v>: Error evaluating expression: ~a*~t / 'blue' is not a valid floating point value\n"
         "Error in variable <c>: Constraint(1) error for variable c - Constraint conditional error: Error evaluating expression: -~t < ~a / Could not convert variant of type (String) into type (Double)\n"
         "Error in variable <w>: Error evaluating expression: -(~a-~u) / 'x' is not a valid floating point value",
         "tries=50 draws=204 | t=blue | a=5 | m=!Error evaluating expression: ~t*~a / 'blue' is not a valid floating point value | v=!Error evaluating expression: ~a*~t / 'blue' is not a valid floating point value | c=!Constraint(1) error for variable c - Constraint conditional error: Error evaluating expression: -~t < ~a / Could not convert variant of type (String) into type (Double) | u=x | w=!Error evaluating expression: -(~a-~u) / 'x' is not a valid floating point value\n"
         "Error in variable <m>: Error evaluating expression: ~t*~a / 'blue' is not a valid floating point value\n"
         "Error in variable <v>: Error evaluating expression: ~a*~t / 'blue' is not a valid floating point value\n"
         "Error in variable <c>: Constraint(1) error for variable c - Constraint conditional error: Error evaluating expression: -~t < ~a / Could not convert variant of type (String) into type (Double)\n"
         "Error in variable <w>: Error evaluating expression: -(~a-~u) / 'x' is not a valid floating point value"},
        {"group with a failing member",
         varXml("g1", "text", incl({"&quot;a&quot;", "&quot;b&quot;", "&quot;c&quot;"}), "group='g'") +
             varXml("g2", "math", incl({"&quot;x&quot;", "&quot;y&quot;", "1/"}), "group='g'"),
         "tries=50 draws=50 | g1=a | g2=!Error in expression: 1/ / invalid FactorPower near column 3\n"
         "Error in variable <g2>: Error in expression: 1/ / invalid FactorPower near column 3",
         "tries=50 draws=50 | g1=c | g2=!Error in expression: 1/ / invalid FactorPower near column 3\n"
         "Error in variable <g2>: Error in expression: 1/ / invalid FactorPower near column 3"},
    };
    for (const auto &c : cases) {
        // A new generator for each case keeps the cases independent: adding or moving one does not
        // change the numbers the others see.
        CountingRandom random;
        TZynProblem p;
        p.SetRandomSource(&random);
        loadProblem(p, objectsDoc(c.objects));
        const QString first = evaluationTranscript(p, random);
        // Has to follow the first call on the same generator. One draw more or less in the first
        // evaluation shifts the numbers here, so a change in the drawing order shows even when the
        // first values happen to agree.
        const QString second = evaluationTranscript(p, random);
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(second, QString::fromUtf8(c.second)) << c.name;
    }
}

TEST(VariableRounds, ItemsReadForAnotherKindAreReadAgainAsTheDrawingReadsThem)
{
    // A math variable reads references to math values raw; items read while
    // the variable was of another kind are not taken as they were read. (A
    // text variable turns the math value into equation markup, which needs
    // an answer language this problem does not have.)
    SeededProblem s(varXml("m", "math", incl({"&quot;x^2&quot;"})) + varXml("n", "math", incl({"~m"})) +
                    varXml("t", "text", incl({"~m"})));
    // Makes t read its item as a text variable, so that whatever it keeps from reading belongs to
    // that kind when the type changes on the next line.
    EXPECT_TRUE(errorOf([&] { var(s.p, "t").GetValue(); }).contains(QLatin1String("as equation markup")));
    var(s.p, "t").VarType = zvtMath;
    // Two rounds, because the first one reads the item for the new kind and the second may use
    // what was kept from it; both must give the raw math text.
    for (int round = 0; round < 2; ++round) {
        s.p.ObjectManager->ClearValues();
        EXPECT_EQ(var(s.p, "n").GetValue().ToString(), QStringLiteral("x^2"));
        EXPECT_EQ(var(s.p, "t").GetValue().ToString(), QStringLiteral("x^2"));
    }
}

// Student responses through a full answer check: any text, typed against one
// of a few sets of correct answers under one answer rule, with the settings
// taken from the input's first byte and the rule and the answers from its
// second (so one input is one check, and the fuzzer reaches every rule by
// changing one byte). No response may crash, hang or exhaust memory,
// every verdict must be one of the five codes, no response may reach the
// problem's variables, models, fields or math server, and a problem that
// keeps its parsed answers, or wants its log, gives the verdicts of one that
// does not.
#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"
#include "answer/ZynAnswerCache.h"
#include "answer/ZynEvaluator.h"
#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

// A problem whose references must never be followed: the correct answers
// below use none, so any such call comes from a response.
class GuardedProblem : public ProblemContext {
public:
    QString FormatNumber(const QString &Mask, double X) const override
    {
        return FormatNumberMask(Mask, currDollar, X);
    }
    QString GetListSeparator() const override { return SIComma ? QStringLiteral(" ") : QStringLiteral(","); }
    bool GetSICommaDecimal() const override { return false; }
    bool GetSICommaFormatting() const override { return SIComma; }
    QString ExpandVariables(const QString &Text, unsigned) override
    {
        // A quoted text is expanded when evaluated; one with a reference
        // must never get that far.
        if (Text.contains(QLatin1Char('~')))
            std::abort();
        return Text;
    }
    Variant GetVariableValue(const QString &, bool) override { std::abort(); }
    Variant GetVariableVariant(const QString &) override { std::abort(); }
    QString VariableToMarkup(const QString &) override { std::abort(); }
    uint8_t AnswerFieldKind(const QString &) override { std::abort(); }
    int GetModelArity(const QString &) override { return 1; }
    Variant CallModel(const QString &, const Variant &) override { std::abort(); }
    std::unique_ptr<MathServerClient> CreateMathClient() override { return nullptr; }
    void DebugLog(const QString &, bool) override {}
    bool DebugLogWanted() const override { return LogWanted; }
    TRandomSource &RandomSource() override { return Random; }
    TZynAnswerCache *AnswerCache() override { return Keep ? &Answers : nullptr; }

    TMersenneRandomSource Random{4242};
    bool SIComma = false;
    bool Keep = false;
    bool LogWanted = false;
    TZynAnswerCache Answers;
};

const char *const kAnswerSets[][2] = {
    {"x^2-1", nullptr}, {"3/4", nullptr},  {"(1,2)", nullptr}, {"y=2x", nullptr},
    {"@MNUM{1;3;4}", nullptr}, {"1234", nullptr}, {"1", "2"}, {"sqrt(x)+1/x", nullptr},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Responses are typed into a field: long ones only repeat what short
    // ones reach, at many times the cost.
    if (size < 2 || size > 512)
        return 0;
    const uint8_t flags = data[0];
    const int rule = data[1] % ZynAnswerRuleCount;
    const char *const *answers = kAnswerSets[(data[1] / ZynAnswerRuleCount) % std::size(kAnswerSets)];
    const QString response = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    GuardedProblem plain, keeping, logging;
    keeping.Keep = true;
    logging.LogWanted = true;
    plain.SIComma = keeping.SIComma = logging.SIComma = flags & 64;
    const auto check = [&](GuardedProblem &Problem, QString &Message) {
        TZynEvaluator e(&Problem);
        e.Rule = TZynAnswerRule(rule);
        e.Response = response;
        e.OrderedPairs = flags & 1;
        e.AllSolutions = flags & 2;
        e.CommaNumber = flags & 4 ? cnRequired : cnAllowed;
        e.EnforceFormatting = flags & 8;
        e.Tolerance = flags & 16 ? 0.01 : 0;
        e.Format = flags & 32 ? QStringLiteral("$(#,###.##)") : QString();
        for (int i = 0; i < 2; ++i)
            if (answers[i])
                e.AddAnswer(QString::fromLatin1(answers[i]), e.Format);
        const int r = e.Check();
        if (r < 0 || r > 4 || (r == 0 && !e.Message().isEmpty()) || e.TrialMode())
            std::abort();
        Message = e.Message();
        return r;
    };
    QString plainMessage, keptMessage, loggedMessage;
    const int verdict = check(plain, plainMessage);
    if (verdict != check(keeping, keptMessage) || plainMessage != keptMessage)
        std::abort();
    // A problem that wants its log has every failed trial made by the nodes.
    if (verdict != check(logging, loggedMessage) || plainMessage != loggedMessage)
        std::abort();
    return 0;
}

// The grapher's check: which required object each drawn object stands for.
//
// The verdict does not depend on the order of drawing: the drawing is right
// when some assignment of the required objects to the drawn ones is
// admissible (each drawn object of a kind, label and line style its required
// object accepts) and makes every rule hold. Admissibility is a property of
// each pair alone, and a rule depends only on the drawn objects that carry
// the required names it refers to. So the first phase searches depth-first
// over admissible pairs and tests each rule as soon as every object it refers
// to is assigned, dropping the branch when one fails: the verdict comes after
// a handful of rule evaluations instead of every rule for each of R!
// permutations.
//
// Only a drawing without a match needs the second phase: the feedback. It
// walks the admissible assignments in lexicographic order and keeps the one
// under which most rules hold (the first of equals; the last admissible one
// when "maxtries" is negative), whose first failing rule with feedback steps
// gives the message. A rule's value under the part of an assignment it
// depends on is kept, so the walk evaluates each such part once. A rule is
// tested as soon as the objects it refers to are assigned, and a branch
// whose failing rules already leave it no better than the best assignment
// found is passed over: the walk finds the best assignment of many objects
// drawn in any order (a walk bounded by a count of assignments stopped among
// poor ones, whose failing rule the student had satisfied). It still stops
// after a bounded number of assignments and evaluations, with the best so
// far.
#include "graphobjects/ZynSDGrapher.h"

#include "engine/RVUtils.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace {

// Nodes of the depth-first walk (assignments of one pair) in either phase;
// far above what any drawing needs, it only bounds pathological documents.
constexpr long long MaxNodes = 2000000;
// Below this many open positions, each node first makes sure that every
// drawn object left still has a required object it may stand for.
constexpr int PruneBelow = 32;

const QString NotEnoughText = QStringLiteral("Not enough objects have been drawn.");
const QString TooManyText = QStringLiteral("Too many objects have been drawn.");

class BoolGuard {
public:
    explicit BoolGuard(bool &Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~BoolGuard() { FFlag = FOld; }
    BoolGuard(const BoolGuard &) = delete;
    BoolGuard &operator=(const BoolGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

} // namespace

struct TZynSDGrapher::TSearch {
    int R = 0;
    // [drawn][required]: the drawn object may stand for the required one.
    std::vector<std::vector<char>> Admissible;
    // [required]: the rules that refer to it.
    std::vector<std::vector<int>> RulesOf;
    // [rule]: required objects it refers to that are not assigned yet.
    std::vector<int> Pending;
    // Phase one: the order in which required objects are assigned, and the
    // drawn objects taken. Phase two: the required objects taken.
    std::vector<int> Order;
    std::vector<char> UsedDrawn, Used;
    // [drawn]: the required object it stands for.
    std::vector<int> P;
    long long Evaluations = 0, Nodes = 0;
    bool OverBudget = false;
    // The feedback phase.
    int Assignments = 0;
    int Best = -1;
    // [required]: the drawn object standing for it, or -1.
    std::vector<int> StandsFor;
    // Rules settled by the pairs assigned so far that do not hold, and
    // those of them that raised.
    int Failed = 0, Raised = 0;
    bool Matched = false;
    struct TOutcome {
        bool Holds = false, Threw = false;
        QString Error;
    };
    // [rule]: its outcome by the drawn objects standing for what it uses.
    std::vector<std::map<std::vector<int>, TOutcome>> Memo;

    bool feasible(int From) const
    {
        if (R - From > PruneBelow)
            return true;
        for (int i = From; i < R; ++i) {
            bool any = false;
            for (int j = 0; j < R && !any; ++j)
                any = !Used[std::size_t(j)] && Admissible[std::size_t(i)][std::size_t(j)];
            if (!any)
                return false;
        }
        return true;
    }
    // Every required object still to assign has a free drawn object.
    bool freeDrawnFor(int Depth) const
    {
        if (R - Depth > PruneBelow)
            return true;
        for (int k = Depth; k < R; ++k) {
            const std::size_t j = std::size_t(Order[std::size_t(k)]);
            bool any = false;
            for (int i = 0; i < R && !any; ++i)
                any = !UsedDrawn[std::size_t(i)] && Admissible[std::size_t(i)][j];
            if (!any)
                return false;
        }
        return true;
    }
};

void TZynSDGrapher::setWrong()
{
    FCorrect = false;
    Score = 0;
}

QString TZynSDGrapher::prepareRules()
{
    QString unreadable;
    for (std::size_t k = 0; k < FRules.size(); ++k) {
        TZynSDRule *rule = FRules[k].get();
        if (rule->UsesKnown)
            continue;
        rule->Uses.clear();
        // A text can name an object ("\"@D\"") where the parser sees no
        // reference: such a rule waits until everything is assigned.
        rule->UsesAll = rule->Message->GetConditionText().contains(QLatin1Char('"'));
        if (rule->Message->GetConditionText().trimmed().isEmpty()) {
            rule->UsesKnown = true;
            continue;
        }
        TZynExpression &condition = rule->GetCondition();
        condition.DropTree();
        FCollecting = rule;
        try {
            condition.Parse();
            rule->UsesKnown = true;
        } catch (const std::exception &e) {
            // It is parsed again at the next check, which may know more
            // plots; the load told the author.
            rule->Uses.clear();
            if (unreadable.isEmpty())
                unreadable = QStringLiteral("rule %1 cannot be read: %2").arg(k + 1).arg(ExceptionMessage(e));
        }
        FCollecting = nullptr;
        std::sort(rule->Uses.begin(), rule->Uses.end());
        rule->Uses.erase(std::unique(rule->Uses.begin(), rule->Uses.end()), rule->Uses.end());
    }
    return unreadable;
}

int TZynSDGrapher::CountHoldingRules(TRecordList &List, bool AnyFailure, TZynSDRule *&Failed)
{
    struct Restore {
        TRecordList *&Current;
        TRecordList *Saved;
        ~Restore() { Current = Saved; }
    } restore{FCurrentList, FCurrentList};
    FCurrentList = &List;
    Failed = nullptr;
    int count = 0;
    for (const auto &rule : FRules) {
        if (rule->Holds())
            ++count;
        else if (!Failed && (AnyFailure || rule->Message->GetStepCount() > 0))
            Failed = rule.get();
    }
    return count;
}

void TZynSDGrapher::ApplyPermutation(const std::vector<int> &P)
{
    const bool fits = P.size() == FDrawn.size();
    for (std::size_t i = 0; i < FDrawn.size(); ++i) {
        const int j = fits ? P[i] : -1;
        FDrawn[i]->Name = j >= 0 && j < GetReqObjectCount() ? FReqObjects[std::size_t(j)]->Name : QString();
    }
}

bool TZynSDGrapher::findMatch(TSearch &S, int Depth)
{
    if (Depth == S.R)
        return true;
    // Required objects are taken in an order that lets the rules be tested
    // early; each may be stood for by any drawn object still free.
    const int j = S.Order[std::size_t(Depth)];
    for (int i = 0; i < S.R; ++i) {
        if (S.UsedDrawn[std::size_t(i)] || !S.Admissible[std::size_t(i)][std::size_t(j)])
            continue;
        if (++S.Nodes > MaxNodes || S.Evaluations >= MaxRuleEvaluations) {
            S.OverBudget = true;
            return false;
        }
        FDrawn[std::size_t(i)]->Name = FReqObjects[std::size_t(j)]->Name;
        S.UsedDrawn[std::size_t(i)] = 1;
        S.P[std::size_t(i)] = j;
        bool ok = true;
        for (int r : S.RulesOf[std::size_t(j)]) {
            if (--S.Pending[std::size_t(r)] != 0 || !ok)
                continue;
            ++S.Evaluations;
            try {
                ok = FRules[std::size_t(r)]->Holds();
            } catch (const std::exception &) {
                // The feedback phase meets it again and reports it.
                ok = false;
            }
        }
        if (ok && S.freeDrawnFor(Depth + 1) && findMatch(S, Depth + 1))
            return true;
        for (int r : S.RulesOf[std::size_t(j)])
            ++S.Pending[std::size_t(r)];
        S.UsedDrawn[std::size_t(i)] = 0;
        FDrawn[std::size_t(i)]->Name.clear();
        if (S.OverBudget)
            return false;
    }
    return false;
}

bool TZynSDGrapher::findFeedback(TSearch &S, int Drawn, QString &CheckText)
{
    // Each rule depends only on the drawn objects its required objects stand
    // for: its value under that part of the assignment is kept.
    auto outcomeOf = [this, &S](int k) -> const TSearch::TOutcome & {
        TZynSDRule &rule = *FRules[std::size_t(k)];
        std::vector<int> key;
        if (rule.UsesAll)
            key = S.P;
        else
            for (int j : rule.Uses)
                key.push_back(S.StandsFor[std::size_t(j)]);
        auto &memo = S.Memo[std::size_t(k)];
        auto it = memo.find(key);
        if (it == memo.end()) {
            ++S.Evaluations;
            TSearch::TOutcome outcome;
            try {
                outcome.Holds = rule.Holds();
            } catch (const std::exception &e) {
                outcome.Error = EscapeRichXmlText(ExceptionMessage(e));
                outcome.Threw = true;
            }
            it = memo.emplace(std::move(key), std::move(outcome)).first;
        }
        return it->second;
    };
    if (Drawn == S.R) {
        ++S.Assignments;
        int m = 0;
        TZynSDRule *failed = nullptr;
        for (int k = 0; k < GetRuleCount(); ++k) {
            TZynSDRule &rule = *FRules[std::size_t(k)];
            const TSearch::TOutcome &outcome = outcomeOf(k);
            if (outcome.Threw) {
                // The count ends here; the message explains the verdict.
                CheckText = outcome.Error;
                FKept = S.P;
                FFailedRule = nullptr;
                return S.Assignments >= MaxFeedbackAssignments || S.Evaluations >= MaxRuleEvaluations;
            }
            if (outcome.Holds)
                ++m;
            else if (!failed && rule.Message->GetStepCount() > 0)
                failed = &rule;
        }
        if (m == GetRuleCount()) {
            S.Matched = true;
            FKept = S.P;
            return true;
        }
        if (m > S.Best || MaxTries() < 0) {
            S.Best = std::max(S.Best, m);
            FKept = S.P;
            FFailedRule = failed;
        }
        return S.Assignments >= MaxFeedbackAssignments || S.Evaluations >= MaxRuleEvaluations;
    }
    for (int j = 0; j < S.R; ++j) {
        if (S.Used[std::size_t(j)] || !S.Admissible[std::size_t(Drawn)][std::size_t(j)])
            continue;
        if (++S.Nodes > MaxNodes) {
            S.OverBudget = true;
            return true;
        }
        FDrawn[std::size_t(Drawn)]->Name = FReqObjects[std::size_t(j)]->Name;
        S.Used[std::size_t(j)] = 1;
        S.P[std::size_t(Drawn)] = j;
        S.StandsFor[std::size_t(j)] = Drawn;
        // The rules this pair settles: a branch whose failures already leave
        // no more holding rules than the best assignment found cannot beat
        // it, and is passed over. (With "maxtries" negative the last
        // admissible assignment is kept: every one is visited.)
        // A rule that raised is still reported from a full assignment, as
        // the walk over every assignment would: its branch is not passed over.
        int failedHere = 0, raisedHere = 0;
        for (int k : S.RulesOf[std::size_t(j)])
            if (--S.Pending[std::size_t(k)] == 0) {
                const TSearch::TOutcome &outcome = outcomeOf(k);
                failedHere += !outcome.Holds;
                raisedHere += outcome.Threw;
            }
        S.Failed += failedHere;
        S.Raised += raisedHere;
        const bool hopeless =
            MaxTries() >= 0 && S.Best >= 0 && S.Raised == 0 && GetRuleCount() - S.Failed <= S.Best;
        const bool stop = S.Evaluations >= MaxRuleEvaluations
                       || (!hopeless && S.feasible(Drawn + 1) && findFeedback(S, Drawn + 1, CheckText));
        S.Failed -= failedHere;
        S.Raised -= raisedHere;
        for (int k : S.RulesOf[std::size_t(j)])
            ++S.Pending[std::size_t(k)];
        S.StandsFor[std::size_t(j)] = -1;
        S.Used[std::size_t(j)] = 0;
        if (stop)
            return true;
        FDrawn[std::size_t(Drawn)]->Name.clear();
    }
    return false;
}

int TZynSDGrapher::CheckAnswer(TZynControlInfo &Info)
{
    const BoolGuard running(FCheckRunning);
    FRangesCached = false;
    BuildAvailableObjects();
    takeFromPage();
    FFailedRule = nullptr;
    FKept.clear();
    TZynInputObject::CheckAnswer(Info);

    const int r = GetReqObjectCount(), d = GetDrawnCount();
    // A drawing once right and then changed keeps no earlier success.
    if (r >= 1 && d == 0) {
        setWrong();
        return zynNothingEntered;
    }
    if (r != d) {
        Info.CheckText = r > d ? NotEnoughText : TooManyText;
        setWrong();
        return zynWrongDefault;
    }

    // The axis ranges stay as they are for the length of the check.
    double x0, x1, y0, y1;
    GetAxisRanges(x0, x1, y0, y1);
    FRangesCached = true;
    struct Uncache {
        bool &Flag;
        ~Uncache() { Flag = false; }
    } uncache{FRangesCached};

    // A rule that cannot be read cannot say whether the drawing is right.
    if (const QString unreadable = prepareRules(); !unreadable.isEmpty()) {
        setWrong();
        return NotCheckable(unreadable);
    }
    FKept.resize(std::size_t(r));
    std::iota(FKept.begin(), FKept.end(), 0);
    Info.CheckText.clear();
    for (const auto &obj : FDrawn)
        obj->Name.clear();

    TSearch s;
    s.R = r;
    s.Admissible.assign(std::size_t(r), std::vector<char>(std::size_t(r), 0));
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < r; ++j)
            s.Admissible[std::size_t(i)][std::size_t(j)] = FReqObjects[std::size_t(j)]->Admits(*FDrawn[std::size_t(i)]);
    s.RulesOf.assign(std::size_t(r), {});
    s.Pending.assign(FRules.size(), 0);
    s.UsedDrawn.assign(std::size_t(r), 0);
    s.P.assign(std::size_t(r), -1);

    // Rules that refer to no required object hold or fail whatever the
    // assignment: they are tested once, before any.
    bool ok = true;
    for (int k = 0; k < GetRuleCount(); ++k) {
        TZynSDRule &rule = *FRules[std::size_t(k)];
        if (rule.UsesAll && r > 0) {
            s.Pending[std::size_t(k)] = r;
            for (int j = 0; j < r; ++j)
                s.RulesOf[std::size_t(j)].push_back(k);
            continue;
        }
        s.Pending[std::size_t(k)] = int(rule.Uses.size());
        for (int j : rule.Uses)
            s.RulesOf[std::size_t(j)].push_back(k);
        if (rule.Uses.empty() && ok) {
            ++s.Evaluations;
            try {
                ok = rule.Holds();
            } catch (const std::exception &) {
                ok = false;
            }
        }
    }
    // The objects most rules refer to first: a rule is tested once all its
    // objects are assigned.
    s.Order.resize(std::size_t(r));
    std::iota(s.Order.begin(), s.Order.end(), 0);
    std::stable_sort(s.Order.begin(), s.Order.end(), [&s](int A, int B) {
        return s.RulesOf[std::size_t(A)].size() > s.RulesOf[std::size_t(B)].size();
    });
    bool matched = ok && s.freeDrawnFor(0) && findMatch(s, 0);
    if (matched) {
        FKept = s.P;
    } else {
        if (s.OverBudget)
            if (TZynProblem *problem = Problem())
                problem->DebugLog(QStringLiteral("Grapher %1: the search for an assignment of %2 required objects "
                                                 "stopped after %3 rule evaluations; the drawing counts as wrong.")
                                      .arg(Name())
                                      .arg(r)
                                      .arg(s.Evaluations));
        for (const auto &obj : FDrawn)
            obj->Name.clear();
        TSearch f;
        f.R = r;
        f.Admissible = std::move(s.Admissible);
        f.Used.assign(std::size_t(r), 0);
        f.P.assign(std::size_t(r), -1);
        f.Memo.resize(FRules.size());
        f.StandsFor.assign(std::size_t(r), -1);
        // A rule is settled, and counts towards the bound, once every
        // required object it refers to is assigned; rules that refer to
        // none are settled at each full assignment.
        f.RulesOf.assign(std::size_t(r), {});
        f.Pending.assign(FRules.size(), 0);
        for (int k = 0; k < GetRuleCount(); ++k) {
            const TZynSDRule &rule = *FRules[std::size_t(k)];
            if (rule.UsesAll) {
                f.Pending[std::size_t(k)] = r;
                for (int j = 0; j < r; ++j)
                    f.RulesOf[std::size_t(j)].push_back(k);
            } else {
                f.Pending[std::size_t(k)] = int(rule.Uses.size());
                for (int j : rule.Uses)
                    f.RulesOf[std::size_t(j)].push_back(k);
            }
        }
        QString checkText;
        if (f.feasible(0))
            findFeedback(f, 0, checkText);
        // A match the first phase could not reach within its budget is
        // still a match.
        matched = f.Matched;
        Info.CheckText = checkText;
    }

    int result = matched ? zynRight : zynWrong;
    if (result != zynRight && !Info.CheckText.isEmpty())
        result = zynWrongExplained;
    FCorrect = result == zynRight;
    Score = FCorrect ? GetPoints() : 0;
    if (FCorrect)
        FFailedRule = nullptr;
    ApplyPermutation(FKept);
    return result;
}

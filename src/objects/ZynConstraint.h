// The constraints of a problem variable and its preset initial values.
//
// A "constraint" element of a variable holds lower and upper limits, an
// inclusion set, an exclusion set, a prime rule and a relative-prime rule,
// each guarded by an optional condition. A variable merges its constraints
// whose conditions hold into one effective constraint each time it draws a
// value, so conditions and bounds follow the current values of the other
// variables.
//
// Every expression here is an expression of the variable's problem in which a
// blank text reads as 0 and "~" references are reference nodes (computed on
// demand), not expanded text.
#pragma once

#include "answer/ZynExpression.h"

#include <QString>
#include <memory>
#include <vector>

class TZynProblem;
class XmlNode;

enum TZynLimitType : int { zltGT, zltGE, zltLT, zltLE };

// ">", ">=", "<" or "<=".
QString LimitOperator(TZynLimitType Type);
// ">" and ">=" bound from below, "<" and "<=" from above.
inline bool IsLowerLimit(TZynLimitType Type) { return Type == zltGT || Type == zltGE; }

// One bound of a constraint.
class TZynConstraintLimit {
public:
    TZynConstraintLimit(TZynProblem *Problem, TZynLimitType Type, const QString &Text);

    TZynLimitType LimitType;
    TZynExpression Expression;

    bool IsLower() const { return IsLowerLimit(LimitType); }
    bool IsUpper() const { return !IsLower(); }
    QString Operator() const { return LimitOperator(LimitType); }
};

class TZynConstraint {
public:
    explicit TZynConstraint(TZynProblem *Problem);
    ~TZynConstraint();
    TZynConstraint(const TZynConstraint &) = delete;
    TZynConstraint &operator=(const TZynConstraint &) = delete;

    std::vector<std::unique_ptr<TZynConstraintLimit>> Limits;
    std::vector<std::unique_ptr<TZynExpression>> Inclusions;
    std::vector<std::unique_ptr<TZynExpression>> Exclusions;
    TZynExpression Condition;
    bool Prime = false;
    TZynExpression RelPrime;
    // The inclusions and exclusions added later are parsed so that references
    // to math variables give their plain text (the constraints of a math
    // variable).
    bool Raw = false;

    TZynProblem *Problem() const { return FProblem; }
    void SetProblem(TZynProblem *Problem);

    // Reads the element; an unknown limit type raises "Invalid type <%s> for
    // limit constraint", an unknown type of the older "cvalue" form "Invalid
    // type <%s> for constraint" (both TZynConstraintException).
    void LoadFromXML(const XmlNode &Element);
    void SaveToXML(XmlNode &Element) const;

    // True for a blank condition, else the condition's value as a Boolean; an
    // evaluation error raises "Constraint conditional error: " + its message.
    bool IsConditionTrue();
    // Whether the condition can never be evaluated, whatever is drawn: it
    // does not parse, or it names what is no value (a free symbol). Its
    // failure is then TZynConstraintAuthorError.
    bool ConditionCannotEvaluate();
    // Anything but a single inclusion with no limit, relative prime or prime
    // rule draws at random.
    bool IsRandom() const;
    // One line such as «?(~a>1) , >0, =[1,2]».
    QString GetText() const;

    void AddLimit(TZynLimitType Type, const QString &Text);
    void AddInclusion(const QString &Text);
    void AddExclusion(const QString &Text);
    // Nothing at all to draw from.
    bool IsEmpty() const;

private:
    std::unique_ptr<TZynExpression> MakeItem(const QString &Text) const;

    TZynProblem *FProblem = nullptr;
};

// The constraints of a variable whose conditions hold, merged into one for a
// drawing. It refers to the expressions of those constraints rather than
// copying them: each is parsed once, however many rounds draw again, and a
// text that does not parse keeps its error instead of being parsed anew.
class TZynMergedConstraint {
public:
    explicit TZynMergedConstraint(bool Raw = false) : FRaw(Raw) {}
    TZynMergedConstraint(const TZynMergedConstraint &) = delete;
    TZynMergedConstraint &operator=(const TZynMergedConstraint &) = delete;

    struct Limit {
        TZynLimitType LimitType;
        TZynExpression *Expression;
        bool IsLower() const { return IsLowerLimit(LimitType); }
        bool IsUpper() const { return !IsLower(); }
    };
    std::vector<Limit> Limits;
    std::vector<TZynExpression *> Inclusions;
    std::vector<TZynExpression *> Exclusions;
    bool Prime = false;
    // Null without a relative-prime rule.
    TZynExpression *RelPrime = nullptr;

    // The inclusions and exclusions of Source replace the inclusions (when it
    // has any) and add to the exclusions; its bounds replace those of their
    // side; its prime and relative-prime rules add to these.
    void Merge(TZynConstraint &Source);
    bool HasRelPrime() const { return RelPrime != nullptr; }
    bool IsEmpty() const;
    // As TZynConstraint::GetText, without a condition.
    QString GetText() const;

private:
    // An item of a constraint read otherwise than this merge reads items
    // (math values raw or not) is copied, as that reading.
    TZynExpression *Item(TZynExpression &Source);

    bool FRaw;
    std::vector<std::unique_ptr<TZynExpression>> FCopies;
};

// The preset values of a variable ("initvalues"): one expression per version
// of the problem.
class TZynInitialValues {
public:
    explicit TZynInitialValues(TZynProblem *Problem = nullptr);
    ~TZynInitialValues();

    void SetProblem(TZynProblem *Problem);
    int Count() const { return int(FItems.size()); }
    // Raises RangeError outside 0 .. Count - 1.
    TZynExpression &Item(int Index) const;
    void Add(const QString &Text);
    void Clear() { FItems.clear(); }

    void LoadFromXML(const XmlNode &Element);
    // Writes an "initvalues" child of Parent when there is an entry.
    void SaveToXML(XmlNode &Parent) const;
    // "IV[" + the entry texts joined by "," + "]".
    QString GetText() const;

private:
    TZynProblem *FProblem = nullptr;
    std::vector<std::unique_ptr<TZynExpression>> FItems;
};

// An expression of a constraint or initial value: blank reads as 0, no "~"
// expansion.
std::unique_ptr<TZynExpression> MakeConstraintExpression(TZynProblem *Problem, const QString &Text,
                                                         bool Raw = false);

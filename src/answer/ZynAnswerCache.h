// The parsed correct answers of one problem, kept between answer checks.
//
// Every check of a response parses the field's correct answer again, though
// its text rarely changes between two checks; the problem keeps the trees of
// its answers here by their (expanded) text, so that a check parses only the
// response. Only trees whose meaning lies in their text alone are kept:
// numbers, named constants, free symbols, operators, relations and built-in
// functions. A tree that refers to variables, objects, models, the math
// server or SYMEQ, holds a quoted text, or holds a formatted number (whose
// text follows the problem's number settings) is parsed for every check.
//
// A kept answer serves one check at a time: the evaluator that takes it
// holds a lease, its free symbols read that evaluator's trial values, and a
// check that wants the same answer meanwhile (a check inside a check)
// parses its own copy. The cache holds a few answers and forgets the oldest.
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"
#include "answer/ZynTrialProgram.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TZynEvaluator;

// One kept answer: its tree, the symbols its parse registered (in order),
// its trial program and the evaluator that holds it now.
struct TZynCachedAnswer {
    QString Text;
    bool Equivalence = false;
    // The value handler the tree's symbols refer to; freed after the tree.
    TZynSymbolicValueEvent Values;
    TZynExprPtr Tree;
    QStringList Symbols;
    // The tree's program for random trials over Symbols, made at the first
    // check that runs trials (it may be no program: see IsCompiled).
    TZynTrialProgram Program;
    bool ProgramMade = false;
    // The evaluator whose symbol values the tree reads; null while free.
    const TZynEvaluator *User = nullptr;
};

// A kept answer taken by one evaluator until the lease ends.
class TZynAnswerLease {
public:
    TZynAnswerLease() = default;
    TZynAnswerLease(std::shared_ptr<TZynCachedAnswer> Answer, const TZynEvaluator *User);
    ~TZynAnswerLease();
    TZynAnswerLease(TZynAnswerLease &&Other) noexcept = default;
    TZynAnswerLease &operator=(TZynAnswerLease &&Other) noexcept;
    TZynAnswerLease(const TZynAnswerLease &) = delete;
    TZynAnswerLease &operator=(const TZynAnswerLease &) = delete;

    TZynCachedAnswer *Answer() const { return FAnswer.get(); }
    explicit operator bool() const { return bool(FAnswer); }

private:
    void Release();
    std::shared_ptr<TZynCachedAnswer> FAnswer;
};

class TZynAnswerCache {
public:
    // The number of answers kept.
    static constexpr int kCapacity = 16;

    // A free kept answer of Text parsed with Equivalence (the parser's
    // equivalence mode), leased to User; an empty lease when there is none.
    TZynAnswerLease Take(const QString &Text, bool Equivalence, const TZynEvaluator *User);
    // Keeps an answer, forgetting the oldest beyond the capacity.
    void Add(std::shared_ptr<TZynCachedAnswer> Answer);
    void Clear() { FAnswers.clear(); }
    int Count() const { return int(FAnswers.size()); }

    // Whether a tree may be kept: its value and form follow from its text.
    static bool IsSelfContained(const TZynExpr *Tree);

private:
    std::vector<std::shared_ptr<TZynCachedAnswer>> FAnswers;
    // Where the next answer goes once the cache is full.
    size_t FNext = 0;
};

// Decides whether a student's response matches one of a list of correct
// answers under an answer rule, and when it does not, why.
//
// Both the response and the answers are answer-language texts. The evaluator
// parses them, compares their values (directly, or by random trials when the
// answer has free symbols such as x), and then tests how the response is
// written against the rule (a reduced fraction, a product of numbers, a
// number rounded to a mask...). It answers a result code and, for form
// problems, a message for the student.
//
// An evaluator serves one check: create it, write the settings, AddAnswer
// for each answer, Check, read Message, free it. A correct answer the
// problem keeps parsed (TZynAnswerCache) is not parsed again.
//
// The response is untrusted input: it may not refer to variables, objects,
// models, the math server or SYMEQ, so that a student cannot read hidden
// values or send requests by typing. Correct answers keep the whole language.
#pragma once

#include "answer/ZynAnswerCache.h"
#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"
#include "answer/ZynAnswerRule.h"
#include "answer/ZynCommaNumber.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

class ProblemContext;
class TRandomSource;
class TZynTrialProgram;

// A free symbol of the correct answer and its value in the current trial.
class TZynEvalSymVar {
public:
    explicit TZynEvalSymVar(QString AName) : Name(std::move(AName)) {}
    // Whether Other names this symbol (without regard to case). The parser
    // gives every one-letter name of a letter the same text, so most names
    // are told by their length, their text's place or their one letter.
    bool IsNamed(const QString &Other) const
    {
        if (Name.size() != Other.size())
            return false;
        if (Name.constData() == Other.constData())
            return true;
        if (Name.size() == 1) {
            const char16_t a = Name.front().unicode(), b = Other.front().unicode();
            if (a < 0x80 && b < 0x80) {
                const char16_t lower = a | 0x20;
                return a == b || (lower == (b | 0x20) && lower >= u'a' && lower <= u'z');
            }
        }
        return Name.compare(Other, Qt::CaseInsensitive) == 0;
    }

    QString Name;
    double Value = 0;
};

class TZynEvaluator {
public:
    // Result codes of Check.
    enum : int {
        resCorrect = 0,
        resBadForm = 1,    // the value is right, the form is not (Message may explain)
        resIncorrect = 2,
        resUnreadable = 3, // the answer or the response cannot be parsed
        resExplained = 4,  // incorrect, with an explanation in Message
        // A correct answer cannot be parsed, or has no symbols and its value
        // is an error (Message says why), and none that can be used
        // matches: the response cannot be judged.
        resAnswerUnreadable = 5,
    };

    // The problem may be null (no log, dollar numbers, the program's random
    // generator).
    explicit TZynEvaluator(ProblemContext *Problem);
    ~TZynEvaluator();
    TZynEvaluator(const TZynEvaluator &) = delete;
    TZynEvaluator &operator=(const TZynEvaluator &) = delete;

    ProblemContext *Problem() const { return FProblem; }

    // --- Settings (written before Check) --------------------------------------
    QString Response;
    TZynAnswerRule Rule = arAnyForm;
    TZynCommaNumber CommaNumber = cnAllowed;
    // Ordered pairs are accepted in the response.
    bool OrderedPairs = false;
    // The response lists all answers, separated by commas, in any order.
    bool AllSolutions = false;
    // The number mask of the random trials.
    QString Format;
    // Absolute tolerance of the numeric rules; |Tolerance| <= 1e-12 is none.
    double Tolerance = 0;
    // Rule numeric: the response must be given to the mask's precision.
    bool EnforceFormatting = false;
    // The generator of trial values: the problem's, or the program's.
    TRandomSource *Random;

    // Appends a correct answer and its number mask.
    void AddAnswer(const QString &Text, const QString &Mask = QString());
    QStringList Answers() const;
    QStringList AnswerFormats() const;

    // The result code (above); sets Message. Never raises for anything in
    // the texts.
    int Check();
    // The explanation for the student after a check; empty for results 0
    // and 2 in most paths.
    const QString &Message() const { return FMessage; }
    // The last check's response is no expression at all (a syntax error:
    // "2+", "3*"), as opposed to one that reads and is wrong (a letter the
    // answer does not have).
    bool ResponseNotRead() const { return FResponseNotRead; }

    // --- The steps of a check ------------------------------------------------
    // One answer against the response.
    int CheckAnswerAt(int Index);
    // Why the correct answer Answer (parsed by this evaluator), without
    // symbols, has no value ("Division by zero"); empty when it has one or
    // has symbols.
    QString AnswerFault(const TZynExpr *Answer) const;
    // The student's words for it: "the correct answer cannot be worked
    // out: " and Why.
    static QString AnswerFaultText(const QString &Why);
    // Message is such words: the correct answer reads, but has no value.
    static bool IsAnswerFaultText(const QString &Message);
    // The response as a list that holds every answer once, in any order.
    int CheckAllSolutions();
    // A tree of Text: an answer registers its symbols, a response may use
    // only registered ones. Untrusted rejects references (a response).
    // Raises "Error parsing expression: %s\r\n%s". The tree's symbols read
    // their values from this evaluator: free the tree first.
    TZynExprPtr ParseAnswer(const QString &Text, bool IsResponse);
    TZynExprPtr ParseAnswer(const QString &Text, bool IsResponse, bool Untrusted);
    // Values first, then the rule's form checks; raises TZynBadFormException
    // and TZynIncorrectException for form problems.
    int CheckAnswerForm(const TZynExpr *A, const TZynExpr *R, const QString &Mask);
    // Raises TZynBadFormException with the first explanation that applies.
    void ExplainFormFailure(const TZynExpr *A, const TZynExpr *R);
    int CheckSimilarForm(const TZynExpr *A, const TZynExpr *R);
    int CheckExactForm(const TZynExpr *A, const TZynExpr *R);

    // --- Values (the value comparison and the random trials) ------------------
    // 0 or 2; raises TZynBadFormException for a form error after the values
    // matched, TZynTryAgainException when a tree cannot be evaluated.
    int CompareValues(const TZynExpr *A, const TZynExpr *R, const QString &Mask);
    // Eight trials with random symbol values: 0, the first non-zero result
    // of a trial, or 2 after more than 20 trials that could not be
    // evaluated.
    int CheckMonteCarlo(const TZynExpr *A, const TZynExpr *R);
    // Every symbol a new value in [1, 2) or [-2, -1).
    void SetTrialValues();

    // --- Symbols ---------------------------------------------------------------
    const std::vector<TZynEvalSymVar> &Symbols() const { return FSymbols; }
    void ClearSymbols();
    void RegisterSymbol(const QString &Name);
    // Raises "Variable <%s> is not found in correct answer.".
    void RequireSymbol(const QString &Name) const;
    // Raises "Symblic variable <%s> does not exist.".
    Variant GetSymbolValue(const QString &Name) const;

    bool TrialMode() const { return FTrialMode; }
    double TrialFactor() const { return FTrialFactor; }
    int TrialNumber() const { return FTrialNumber; }

private:
    // Relations are read as equivalences (an equation is left minus right).
    bool EquivalenceMode() const { return Rule == arAnyForm || Rule == arSimilarForm; }
    // Why a text could not be read: the message ParseAnswer raises, and
    // whether the text refers to something outside itself.
    struct ParseFailure {
        QString Message;
        bool Untrusted = false;
        // The text is no expression of the language (not a refused name).
        bool Syntax = false;
    };
    // ParseAnswer with the value handler of the tree's symbols, which the
    // symbol nodes refer to: it must outlive the tree. With
    // Failure, a text that cannot be read answers null and Failure says why,
    // without raising (a response that does not parse is an everyday case).
    TZynExprPtr ParseTree(const QString &Text, bool IsResponse, bool Untrusted, const TZynSymbolicValueEvent &Values,
                          ParseFailure *Failure = nullptr);
    // The tree of the correct answer Text with its symbols registered: the
    // problem's kept tree, leased for this check, or a new parse (Owned),
    // which the problem keeps when it can.
    const TZynExpr *CorrectAnswer(const QString &Text, TZynExprPtr &Owned, TZynAnswerLease &Lease);
    // The symbol of that name (any case); null when there is none.
    const TZynEvalSymVar *FindSymbol(const QString &Name) const;
    // A debug-log line, when someone reads the log.
    bool LogWanted() const;
    void Log(const QString &Line) const;
    void LogFailure(const QString &First, const TZynExpr *A, const TZynExpr *R, const Variant &Va,
                    const Variant &Vr) const;
    // The numeric rule's checks of the response's writing.
    void CheckNumericForm(const TZynExpr *R, const QString &Mask);
    // The checks of rules 4, 8, 9 and 10 once the values matched, then the
    // digit grouping.
    void CheckValueRules(const TZynExpr *A, const TZynExpr *R) const;
    // One trial by compiled programs: Match when the values match (the
    // first trial of an equation may turn the sign), Mismatch when they
    // differ at any scale of cancellation the nodes could note, Fault when
    // the nodes would raise, Undecided when the trial must be made by the
    // nodes.
    enum class FastTrial { Match, Mismatch, Fault, Undecided };
    FastTrial RunFastTrial(const TZynTrialProgram &A, const TZynTrialProgram &R, bool Equation);
    // The trial program of A over the symbols: the kept answer's when A is
    // its tree, else Own compiled.
    const TZynTrialProgram &TrialProgramOf(const TZynExpr *A, TZynTrialProgram &Own);

    ProblemContext *FProblem;
    // The value of a symbol of this evaluator's trees: its current trial value.
    const TZynSymbolicValueEvent FSymbolValues;
    // A correct answer and its number mask. A check has one or two, held
    // inline: an evaluator is made for every check.
    struct Answer {
        QString Text;
        QString Mask;
    };
    QVarLengthArray<Answer, 2> FAnswers;
    std::vector<TZynEvalSymVar> FSymbols;
    // The kept answer this check holds (during CheckAnswerAt); null else.
    TZynCachedAnswer *FKeptAnswer = nullptr;
    QString FMessage;
    bool FResponseNotRead = false;
    bool FTrialMode = false;
    double FTrialFactor = 1;
    int FTrialNumber = 0;
};

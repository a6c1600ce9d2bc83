/*
 * Judges a typed response against the correct answers of a field and gives a result code with an
 * optional message. For each answer the correct text is parsed first, which fills the symbol list,
 * and then the response, whose symbols must be in that list. Values are compared next, by random
 * trials when there are symbols, and the writing is tested against Rule only once the value is
 * right. Failures deep in the form tests travel as exceptions and become result codes in
 * CheckAnswerAt or CheckAllSolutions. With AllSolutions and several answers, the response is
 * instead read as a list and matched item by item.
 */
#include "answer/ZynEvaluator.h"
#include "platform/TextExcerpt.h"

#include "answer/ProblemContext.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprFunction.h"
#include "answer/ZynExprParserX.h"
#include "answer/ZynExprStringLiteral.h"
#include "answer/ZynExprUnary.h"
#include "answer/ZynTrialProgram.h"
#include "answer/ZynEvalExceptions.h"
#include "equation/KivEqTextParser.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

#include <QStringBuilder>

#include <cmath>

namespace {

const QString kOrderedPairMessage = QStringLiteral(
    "Your answer must be in the form of an ordered pair.  Make sure you have enclosed your answer in parentheses.");
const QString kNumberMessage = QStringLiteral(
    "make sure your answer is a whole number, an integer, or a decimal.  Note: the problem may state specific "
    "rounding instructions.");
const QString kRoundingMessage = QStringLiteral(
    "Be sure to read any instructions given in the problem. If there are no special instructions make sure your "
    "answer is rounded to the correct number of digits.");

// A response that refers to something outside itself.
class UntrustedResponseError : public TarnwellError {
    using TarnwellError::TarnwellError;
};

// The messages of a response that cannot be read are made for every such
// check: concatenated in one allocation, not formatted (arg reads its pattern
// each time, which cost as much as the rest of the check).
QString parseErrorMessage(const QString &Text, const QString &Message)
{
    return QStringView(u"Error parsing expression: ") % ErrorExcerpt(Text) % QStringView(u"\r\n") % Message;
}

QString nearColumn(const QString &Message, int Col)
{
    // The digits written in place: QString::number makes a string of its
    // own, to be copied and freed.
    char16_t digits[16];
    // The digits are filled from the end backwards: column 12 writes 2, then 1, and p ends up at
    // "12". Sixteen places are enough for the ten digits of a 32-bit number and a sign.
    char16_t *end = digits + 16, *p = end;
    // Negating in unsigned arithmetic stays defined for the lowest int, where a plain -Col would
    // overflow.
    unsigned n = Col < 0 ? 0u - unsigned(Col) : unsigned(Col);
    do {
        *--p = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (Col < 0)
        *--p = u'-';
    return Message % QStringView(u" near column ") % QStringView(p, end - p);
}

// What in a response tree reaches outside the response: variable, object
// and model references, the math server, SYMEQ, and quoted texts that would
// expand "~" references. Null when nothing does.
const char *outsideReference(const TZynExpr *Node)
{
    switch (Node->ExprClass()) {
    case TZynExprClass::Variable: return "variables";
    case TZynExprClass::Object: return "objects";
    case TZynExprClass::Model: return "models";
    case TZynExprClass::Math: return "the math server";
    case TZynExprClass::SimEq: return "SYMEQ";
    case TZynExprClass::StringLiteral:
        if (static_cast<const TZynExprStringLiteral *>(Node)->Text().contains(QLatin1Char('~')))
            return "variables";
        break;
    default: break;
    }
    // The walk goes parent first, then children from left to right, and stops at the first hit, so
    // the message names only the first outside reference of a response that has several.
    const int n = Node->GetChildCount();
    for (int i = 0; i < n; ++i)
        if (const char *what = outsideReference(Node->GetChild(i)))
            return what;
    return nullptr;
}

// A division or a factorial somewhere in the tree: what can make a value
// without symbols fail.
bool mayFault(const TZynExpr *Node)
{
    // A cheap test that looks at the shape alone: "1/2" counts as well as "1/0". A true result
    // only makes CheckAnswerAt run the trial program, which tells the two apart.
    if (TZynExprBinary::IsBinaryOp(Node, TZynExprBinary::opDivide))
        return true;
    if (Node->Is(TZynExprClass::Function)
        && static_cast<const TZynExprFunction *>(Node)->Kind() == TZynExprFunction::fnFact)
        return true;
    const int n = Node->GetChildCount();
    for (int i = 0; i < n; ++i)
        if (mayFault(Node->GetChild(i)))
            return true;
    return false;
}

} // namespace

namespace {

// The symbol list of the last evaluator this thread freed: an evaluator is
// made for every check, and its successor takes the list's storage instead
// of allocating its own.
thread_local std::vector<TZynEvalSymVar> tSpareSymbols;

} // namespace

// Without a problem the default random source serves. The value handler captures this, so trees
// parsed with it can be evaluated only while this evaluator lives and stays at its address.
TZynEvaluator::TZynEvaluator(ProblemContext *Problem)
    : Random(Problem ? &Problem->RandomSource() : &DefaultRandomSource()), FProblem(Problem),
      FSymbolValues([this](const TZynExprSymbolicVar &, const QString &Name) { return GetSymbolValue(Name); })
{
    // The swap leaves the spare empty, so an evaluator made while this one is alive starts with an
    // empty list of its own and shares nothing with it.
    FSymbols.swap(tSpareSymbols);
}

TZynEvaluator::~TZynEvaluator()
{
    // Clearing destroys the symbols but keeps the storage. It is handed on only when it is larger
    // than the present spare and holds at most 64 symbols, so one unusually large check does not
    // tie up memory for the rest of the thread.
    FSymbols.clear();
    if (FSymbols.capacity() > tSpareSymbols.capacity() && FSymbols.capacity() <= 64)
        FSymbols.swap(tSpareSymbols);
}

void TZynEvaluator::AddAnswer(const QString &Text, const QString &Mask)
{
    FAnswers.append({Text, Mask});
}

QStringList TZynEvaluator::Answers() const
{
    QStringList texts;
    for (const Answer &a : FAnswers)
        texts.append(a.Text);
    return texts;
}

// Runs parallel to Answers: the mask at index j belongs to the text at index j, which
// CheckAllSolutions relies on.
QStringList TZynEvaluator::AnswerFormats() const
{
    QStringList masks;
    for (const Answer &a : FAnswers)
        masks.append(a.Mask);
    return masks;
}

// ---------------------------------------------------------------------------
// Log

bool TZynEvaluator::LogWanted() const
{
    // True only when there is a problem, so code that has tested this may use FProblem without a
    // null check of its own.
    return FProblem && FProblem->DebugLogWanted();
}

void TZynEvaluator::Log(const QString &Line) const
{
    if (LogWanted())
        FProblem->DebugLog(Line);
}

// ---------------------------------------------------------------------------
// Symbols

const TZynEvalSymVar *TZynEvaluator::FindSymbol(const QString &Name) const
{
    // The pointer leads into the FSymbols vector. Registering another symbol can move the storage,
    // so it must not be kept across a parse.
    for (const TZynEvalSymVar &s : FSymbols)
        if (s.IsNamed(Name))
            return &s;
    return nullptr;
}

void TZynEvaluator::ClearSymbols()
{
    FSymbols.clear();
}

void TZynEvaluator::RegisterSymbol(const QString &Name)
{
    // Each name is entered once, in the order of first appearance. CorrectAnswer stores that order
    // with a kept answer and repeats it later.
    if (!FindSymbol(Name))
        FSymbols.emplace_back(Name);
}

namespace {

QString notInAnswerMessage(const QString &Name)
{
    return QStringView(u"Variable <") % Name % QStringView(u"> is not found in correct answer.");
}

} // namespace

void TZynEvaluator::RequireSymbol(const QString &Name) const
{
    if (!FindSymbol(Name))
        throw TarnwellError(notInAnswerMessage(Name));
}

namespace {

[[noreturn]] void raiseNoSymbol(const QString &Name)
{
    throw TarnwellError(QStringLiteral("Symblic variable <%1> does not exist.").arg(Name));
}

} // namespace

Variant TZynEvaluator::GetSymbolValue(const QString &Name) const
{
    const TZynEvalSymVar *s = FindSymbol(Name);
    if (!s)
        raiseNoSymbol(Name);
    return s->Value;
}

// ---------------------------------------------------------------------------
// Parsing

TZynExprPtr TZynEvaluator::ParseAnswer(const QString &Text, bool IsResponse)
{
    // In this short form a response is also untrusted. CheckAllSolutions needs the two apart, as
    // it parses the response like an answer but still forbids outside references.
    return ParseAnswer(Text, IsResponse, IsResponse);
}

TZynExprPtr TZynEvaluator::ParseAnswer(const QString &Text, bool IsResponse, bool Untrusted)
{
    return ParseTree(Text, IsResponse, Untrusted, FSymbolValues);
}

// Parses one text into a tree. Values must outlive the returned tree, whose symbols refer to it.
// With Failure given, a text that cannot be read returns null and fills Failure; without it the
// same failure is thrown. The response of a single check takes the first way, so an ordinary
// typing mistake costs no exception here.
TZynExprPtr TZynEvaluator::ParseTree(const QString &Text, bool IsResponse, bool Untrusted,
                                     const TZynSymbolicValueEvent &Values, ParseFailure *Failure)
{
    // The one exit for failures. Outside marks a response that refers to something beyond itself;
    // when thrown it has its own type, so that CheckAllSolutions can report the response as
    // unreadable instead of incorrect.
    const auto fail = [&](QString Message, bool Outside, bool Syntax = false) -> TZynExprPtr {
        if (!Failure) {
            if (Outside)
                throw UntrustedResponseError(Message);
            throw TarnwellError(Message);
        }
        Failure->Message = std::move(Message);
        Failure->Untrusted = Outside;
        Failure->Syntax = Syntax;
        return nullptr;
    };
    // Most texts have no bar to mark: those are read where they stand, as
    // copying a shared string costs more than the scan of a short text.
    QString marked;
    // The marked copy is declared ahead of the parser and so is destroyed after it, which matters
    // because the parser only borrows its source.
    const bool bars = TZynExprParser::HasBars(Text);
    if (bars) {
        marked = Text;
        TZynExprParser::MarkClosingBars(marked);
    }
    TZynExprParserX parser;
    parser.BorrowSource(bars ? marked : Text);
    parser.Problem = FProblem;
    parser.EquivalenceMode = EquivalenceMode();
    if (IsResponse)
        // A symbol the answer does not have ends the parse as a syntax
        // error does: reported, not raised.
        parser.OnSymbol = {[](void *Self, TZynExprParser &Parser, const QString &Name) {
                               if (!static_cast<const TZynEvaluator *>(Self)->FindSymbol(Name))
                                   Parser.Fail(notInAnswerMessage(Name));
                           },
                           this};
    else
        parser.OnSymbol = {[](void *Self, TZynExprParser &, const QString &Name) {
                               // Parsing a correct answer defines the symbols, while parsing a
                               // response only looks them up. The answer must therefore be parsed
                               // first, or every symbol in the response would be refused.
                               static_cast<TZynEvaluator *>(Self)->RegisterSymbol(Name);
                           },
                           this};
    parser.SharedSymbolicValue = &Values;
    bool parsed = false;
    // The parser reports a failure in two ways, by exception or by returning false with Error set.
    // Both end in the same message format, and a column is added only for syntax errors.
    try {
        parsed = parser.TryExecute();
    } catch (const TZynSyntaxError &e) {
        return fail(parseErrorMessage(Text, nearColumn(e.message(), e.Col())),
                    false, true);
    } catch (const std::exception &e) {
        return fail(parseErrorMessage(Text, ExceptionMessage(e)), false);
    }
    if (!parsed) {
        const TZynExprParser::ParseError &e = parser.Error();
        return fail(parseErrorMessage(Text, e.Syntax ? nearColumn(e.Message, e.Col) : e.Message),
                    false, e.Syntax);
    }
    TZynExprPtr tree = parser.TakeResult();
    // The tree is walked only when the parser has met something that may reach outside, which
    // spares the walk for plain responses.
    if (Untrusted && parser.MayReachOutside()) {
        if (const char *what = outsideReference(tree.get()))
            return fail(parseErrorMessage(Text, QStringLiteral("An answer may not refer to %1.").arg(QLatin1String(what))),
                        true);
    }
    return tree;
}

// Gives the tree of a correct answer and registers its symbols. The caller must have cleared the
// symbols before. The returned pointer is owned by Owned when there is no cache and by Lease
// otherwise, so it is valid only as long as these are.
const TZynExpr *TZynEvaluator::CorrectAnswer(const QString &Text, TZynExprPtr &Owned, TZynAnswerLease &Lease)
{
    TZynAnswerCache *cache = FProblem ? FProblem->AnswerCache() : nullptr;
    if (!cache) {
        Owned = ParseAnswer(Text, false);
        return Owned.get();
    }
    // The mode is part of the key because it steers the parser: the same text parsed in the other
    // mode is a different entry.
    const bool equivalence = EquivalenceMode();
    Lease = cache->Take(Text, equivalence, this);
    if (Lease) {
        // A kept tree is not parsed again, so nothing else would register its symbols. They go in
        // as the first parse left them, which keeps the list in step with the trial program stored
        // for that order.
        for (const QString &name : Lease.Answer()->Symbols)
            RegisterSymbol(name);
        return Lease.Answer()->Tree.get();
    }
    // A kept tree's symbols read the values of the evaluator that holds it;
    // a tree that cannot be kept serves this check alone, under the same
    // lease.
    auto answer = std::make_shared<TZynCachedAnswer>();
    // The handler is stored inside the answer itself, so it captures a plain pointer. A shared
    // pointer would make the answer own itself and never be freed.
    const TZynCachedAnswer *slot = answer.get();
    // The lease sets User before the parse. If the parse throws, the caller's lease still holds
    // the unfinished answer and frees it, and nothing has reached the cache.
    Lease = TZynAnswerLease(answer, this);
    answer->Values = [slot](const TZynExprSymbolicVar &, const QString &Name) {
        // Once the lease has ended no evaluator supplies values, and reading a symbol raises
        // instead of following a null pointer.
        if (!slot->User)
            raiseNoSymbol(Name);
        return slot->User->GetSymbolValue(Name);
    };
    answer->Tree = ParseTree(Text, false, false, answer->Values);
    if (TZynAnswerCache::IsSelfContained(answer->Tree.get())) {
        answer->Text = Text;
        answer->Equivalence = equivalence;
        // The list holds this answer's symbols alone, since it was cleared before the parse and
        // the response has not been read yet.
        for (const TZynEvalSymVar &s : FSymbols)
            answer->Symbols.append(s.Name);
        // The answer enters the cache with User already set, so Take passes over it until the
        // lease ends.
        cache->Add(answer);
    }
    return answer->Tree.get();
}

// ---------------------------------------------------------------------------
// The check

int TZynEvaluator::Check()
{
    FMessage.clear();
    FResponseNotRead = false;
    if (AllSolutions && FAnswers.size() > 1)
        return CheckAllSolutions();
    int r = resCorrect;
    QString unreadable;
    // The first answer that matches ends the search. When none does, the verdict and message are
    // those of the last answer, unless some answer could not be read: then the first such message
    // wins. With an unreadable first answer and a wrong match on the second, the result is
    // resAnswerUnreadable, not resIncorrect.
    for (int i = 0; i < FAnswers.size(); ++i) {
        r = CheckAnswerAt(i);
        if (r == resCorrect)
            return r;
        if (r == resAnswerUnreadable && unreadable.isEmpty())
            unreadable = FMessage;
    }
    // The answer that cannot be read might have been the one matched.
    if (!unreadable.isEmpty()) {
        FMessage = unreadable;
        return resAnswerUnreadable;
    }
    return r;
}

int TZynEvaluator::CheckAnswerAt(int Index)
{
    FMessage.clear();
    // Symbols of the previous answer must go first, or a response could use a name that only
    // another answer contains.
    ClearSymbols();
    TZynExprPtr ownedAnswer, r;
    TZynAnswerLease lease;
    const TZynExpr *a = nullptr;
    try {
        a = CorrectAnswer(FAnswers.at(Index).Text, ownedAnswer, lease);
    } catch (const std::exception &e) {
        FMessage = ExceptionMessage(e);
        return resAnswerUnreadable;
    }
    ParseFailure failure;
    r = ParseTree(Response, true, true, FSymbolValues, &failure);
    if (!r) {
        // When an ordered pair is expected, the advice about parentheses helps more than a parse
        // error. A response refused for an outside reference keeps its own message.
        if (!failure.Untrusted && a->Is(TZynExprClass::OrderedPair)) {
            FMessage = kOrderedPairMessage;
            return resExplained;
        }
        FMessage = failure.Message;
        FResponseNotRead = failure.Syntax;
        return resUnreadable;
    }
    // A response without symbols whose value the nodes would refuse (a
    // division by zero, a factorial out of range) is incorrect, as when the
    // value comparison raises; the trial program tells without raising.
    if (FSymbols.empty() && (!a->Is(TZynExprClass::OrderedPair) || r->Is(TZynExprClass::OrderedPair))
        && mayFault(r.get())) {
        TZynTrialProgram program;
        double value = 0;
        // A program that does not compile, or runs without a fault, decides nothing here, and the
        // normal comparison follows.
        if (program.Compile(r.get(), FSymbols) && program.Run(FSymbols, value) == TZynTrialRun::Fault) {
            // Neither has a value: the correct answer is at fault.
            if (const QString why = AnswerFault(a); !why.isEmpty()) {
                FMessage = AnswerFaultText(why);
                return resAnswerUnreadable;
            }
            FMessage.clear();
            return resIncorrect;
        }
    }
    // The kept answer keeps its trial program too.
    struct KeptAnswerScope {
        // The slot is set for the form check only and reset on every way out, exceptions included.
        // Being declared after the lease, this scope ends before it, so FKeptAnswer never points
        // at a released answer. Without a cache it is null.
        KeptAnswerScope(TZynCachedAnswer *&Slot, TZynCachedAnswer *Answer) : m(Slot) { m = Answer; }
        ~KeptAnswerScope() { m = nullptr; }
        TZynCachedAnswer *&m;
    } kept(FKeptAnswer, lease.Answer());
    try {
        // The handlers below are tried in order, so the specific verdicts must stand ahead of
        // std::exception, which would turn them into a plain resIncorrect and drop their messages.
        return CheckAnswerForm(a, r.get(), FAnswers.at(Index).Mask);
    } catch (const TZynBadFormException &e) {
        FMessage = e.message();
        return resBadForm;
    } catch (const TZynIncorrectException &e) {
        FMessage = e.message();
        return resExplained;
    } catch (const TZynAnswerFaultException &e) {
        FMessage = AnswerFaultText(e.message());
        return resAnswerUnreadable;
    } catch (const std::exception &) {
        FMessage.clear();
        return resIncorrect;
    }
}

QString TZynEvaluator::AnswerFaultText(const QString &Why)
{
    return QStringLiteral("the correct answer cannot be worked out: ") + Why;
}

bool TZynEvaluator::IsAnswerFaultText(const QString &Message)
{
    // The prefix is taken from AnswerFaultText itself, so a new wording there keeps this test in
    // step.
    return Message.startsWith(AnswerFaultText(QString()));
}

QString TZynEvaluator::AnswerFault(const TZynExpr *Answer) const
{
    // With symbols a single failed evaluation proves nothing, since other values might work; only
    // an answer without symbols is evaluated here. An empty result means that no fault was found.
    if (!FSymbols.empty() || !Answer)
        return {};
    try {
        Answer->Evaluate();
    } catch (const std::exception &e) {
        return ExceptionMessage(e);
    }
    return {};
}

int TZynEvaluator::CheckAllSolutions()
{
    FMessage.clear();
    ClearSymbols();
    // These are working copies: matched answers are struck from them while FAnswers stays whole
    // for the next check.
    QStringList answers = Answers();
    QStringList formats = AnswerFormats();
    try {
        // The items' symbols are registered: the answers are compared with
        // the items one by one.
        const TZynExprPtr list = ParseAnswer(QLatin1Char('[') + Response + QLatin1Char(']'), false, true);
        // The counts must agree before any item is compared. Together with the removal of matched
        // answers this makes the matching one to one.
        if (!list->Is(TZynExprClass::List) || list->GetChildCount() != answers.size())
            return resIncorrect;
        for (int i = 0; i < list->GetChildCount(); ++i) {
            const TZynExpr *item = list->GetChild(i);
            // A form error against one answer does not end the search while
            // a later answer may still match; it is the verdict only when
            // none does.
            int formResult = resCorrect;
            QString formMessage;
            bool found = false;
            for (int j = 0; j < answers.size() && !found; ++j) {
                TZynExprPtr a;
                try {
                    a = ParseAnswer(answers.at(j), false);
                } catch (const std::exception &e) {
                    FMessage = ExceptionMessage(e);
                    return resAnswerUnreadable;
                }
                int r;
                try {
                    r = CheckAnswerForm(a.get(), item, formats.value(j));
                } catch (const TZynBadFormException &e) {
                    if (formResult == resCorrect) {
                        formResult = resBadForm;
                        formMessage = e.message();
                    }
                    continue;
                } catch (const TZynIncorrectException &e) {
                    if (formResult == resCorrect) {
                        formResult = resExplained;
                        formMessage = e.message();
                    }
                    continue;
                }
                if (r == resCorrect) {
                    // A matched answer is struck out with its mask, so it cannot serve twice. For
                    // answers 2 and 3 and the response "2,2", the first 2 leaves only 3, the
                    // second finds no match, and the result is resIncorrect.
                    answers.removeAt(j);
                    if (j < formats.size())
                        formats.removeAt(j);
                    found = true;
                }
            }
            if (!found) {
                // Only the first form error of an item is remembered, and it counts only if no
                // remaining answer matched.
                if (formResult != resCorrect) {
                    FMessage = formMessage;
                    return formResult;
                }
                return resIncorrect;
            }
        }
        return resCorrect;
    } catch (const UntrustedResponseError &e) {
        FMessage = e.message();
        return resUnreadable;
    } catch (const TZynBadFormException &e) {
        FMessage = e.message();
        return resBadForm;
    } catch (const TZynIncorrectException &e) {
        FMessage = e.message();
        return resExplained;
    } catch (const std::exception &e) {
        FMessage = ExceptionMessage(e);
        return resIncorrect;
    }
}

int TZynEvaluator::CheckAnswerForm(const TZynExpr *A, const TZynExpr *R, const QString &Mask)
{
    if (A->Is(TZynExprClass::OrderedPair) && !R->Is(TZynExprClass::OrderedPair))
        throw TZynIncorrectException(kOrderedPairMessage);

    // "-0" is never accepted.
    try {
        // Applies to a minus sign directly before a number equal to zero, so "-0.0" is refused as
        // well, even where the correct answer is 0.
        if (R->Is(TZynExprClass::Unary) && static_cast<const TZynExprUnary *>(R)->Op() == TZynExprUnary::opNegate
            && R->GetChild(0)->IsNumber() && VarEquals(R->Evaluate(), Variant(0)))
            return resIncorrect;
    } catch (const TarnwellError &) {
        // Not a zero then.
    }

    // The value is settled before the rule is looked at, so advice about the form goes only to a
    // response whose value matches. Without symbols one comparison is enough; with symbols both
    // trees are compared over random trials.
    const int r = FSymbols.empty() ? CompareValues(A, R, Mask) : CheckMonteCarlo(A, R);
    if (r != resCorrect)
        return r;

    switch (Rule) {
    case arNumeric:
        CheckNumericForm(R, Mask);
        break;
    case arNumericFrac:
        if (!R->IsIntegerFraction())
            throw TZynBadFormException(QStringLiteral("make sure your answer is in the form of a simple fraction."));
        break;
    case arNumericMult:
        if (!R->IsProductOfNumbers() && !R->IsNumber())
            throw TZynBadFormException(
                QStringLiteral("your answer must be a single number or the product of two numbers."));
        break;
    default:
        break;
    }

    // This is a plain error, not one of the verdict exceptions, so both callers turn it into
    // resIncorrect.
    if (!OrderedPairs && R->FindOrderedPair())
        throw TarnwellError(QStringLiteral("ordered pair not allowed."));

    int form = resCorrect;
    if (Rule == arSimilarForm)
        form = CheckSimilarForm(A, R);
    else if (Rule == arExact)
        form = CheckExactForm(A, R);
    if (form != resCorrect) {
        // Throws a message where it knows a fitting one. If it returns, the verdict is a bad form
        // without an explanation.
        ExplainFormFailure(A, R);
        return resBadForm;
    }
    return resCorrect;
}

void TZynEvaluator::CheckNumericForm(const TZynExpr *R, const QString &Mask)
{
    if (!R->IsNumber())
        throw TZynBadFormException(kNumberMessage);
    if (R->IsMixedNumber())
        throw TZynBadFormException(QStringLiteral(
            "your answer must be in the form of a whole number, a decimal, or fraction. Do not use mixed numbers."));
    if (Mask.isEmpty())
        return;

    const TNumberMask mask = ParseNumberMask(Mask);
    const TCurrencyType currency = FProblem ? FProblem->GetCurrencyType() : currDollar;
    // The value is written back to text and read again under the flags the mask permits. Only
    // success matters; the number read is not used.
    if (mask.NegParens) {
        unsigned flags = enfAllowLeadingMinus | enfAllowNegParens;
        if (mask.Comma)
            flags |= enfAllowCommaNumbers;
        if (mask.Currency)
            flags |= enfAllowDollarNumbers;
        if (FProblem && FProblem->GetSICommaFormatting())
            flags |= enfSIComma;
        if (FProblem && FProblem->GetSICommaDecimal())
            flags |= enfSICommaDecimal;
        double value = 0;
        if (!TryParseEqNumber(R->Evaluate().ToString(), value, TKivEqCurrency(currency), flags))
            throw TZynBadFormException(QStringLiteral("please check your usage of parentheses for negative numbers."));
    }

    if (!EnforceFormatting)
        return;
    try {
        const Variant v = R->Evaluate();
        const double x = v.ToDouble();
        // The response is formatted with the mask and read back, and it passes only if that
        // changes nothing beyond 1e-9. With a mask of two decimals, 3.14159 is shown as 3.14,
        // differs by 0.00159 and gets the rounding message, while 3.14 passes.
        const QString shown = FormatNumberFor(FProblem, Mask, x);
        if (mask.Currency && !v.ToString().contains(CurrencyChar(currency)))
            throw TZynBadFormException(QStringLiteral("your answer must contain a valid currency symbol."));
        const double rounded = FProblem ? FProblem->ParseNumber(shown) : ParseNumberText(shown, currDollar);
        // Written as a negated comparison so that a NaN difference fails too.
        if (!(std::fabs(x - rounded) <= 1e-9))
            throw TZynIncorrectException(kRoundingMessage);
    } catch (const TZynBadFormException &) {
        // Both verdicts are passed on unchanged; otherwise the last handler would replace a
        // currency message with the rounding one.
        throw;
    } catch (const TZynIncorrectException &) {
        throw;
    } catch (const std::exception &) {
        throw TZynIncorrectException(kRoundingMessage);
    }
}

int TZynEvaluator::CheckSimilarForm(const TZynExpr *A, const TZynExpr *R)
{
    // Both sides are brought to canonical form before they are compared, so differences that
    // Canonicalize removes do not count against the response. The trees passed in are left as they
    // are.
    const TZynExprPtr a = A->Canonicalize();
    const TZynExprPtr r = R->Canonicalize();
    // Tested once ahead, so that the tree texts are not built when nobody reads the log.
    if (LogWanted()) {
        FProblem->DebugLog(QStringLiteral("Performing Similar check"));
        FProblem->DebugLog(QStringLiteral("Corect Answer:") + a->GetTreeText());
        FProblem->DebugLog(QStringLiteral("Response     :") + r->GetTreeText());
    }
    return a->IsSimilar(r.get(), false) ? resCorrect : resBadForm;
}

int TZynEvaluator::CheckExactForm(const TZynExpr *A, const TZynExpr *R)
{
    try {
        return R->Equals(A) ? resCorrect : resBadForm;
    } catch (const std::exception &) {
        // Trees that cannot be compared count as not the specified form; the value was already
        // found right.
        return resBadForm;
    }
}

void TZynEvaluator::ExplainFormFailure(const TZynExpr *A, const TZynExpr *R)
{
    // Chooses the advice from the form of the correct answer, and the order matters: a mixed
    // number can also pass IsNumber, as CheckNumericForm shows, so it must be tested first. The
    // message closes a text element and opens it again after the example, so it has to be placed
    // inside an open one.
    if (A->IsMixedNumber())
        throw TZynBadFormException(QStringLiteral(
            "make sure your answer is in the form of a mixed number </text><zynsym br=\"0\">(for \\exampl\\e, "
            "@MNUM{2;3;4})</zynsym><text br=\"0\">."));
    if (A->IsNumber())
        throw TZynBadFormException(kNumberMessage);
    if (A->IsReducedFraction())
        throw TZynBadFormException(QStringLiteral(
            "your answer must be in the form of a fraction.  Make sure the numerator and denominator are in their "
            "simplest form."));
    // From here on a message is given only if the response lacks the form. If both have it, the
    // difference lies elsewhere and the advice would mislead.
    if (A->IsIntegerFraction() && !R->IsIntegerFraction())
        throw TZynBadFormException(QStringLiteral(
            "your answer must be in the form of a fraction.  Make sure the numerator and denominator are whole "
            "numbers."));
    if (A->IsSimpleFraction() && !R->IsSimpleFraction())
        throw TZynBadFormException(
            QStringLiteral("make sure your answer is simplified and entered in a fully-reduced form."));
    if (A->IsProductOfNumbers() && !R->IsProductOfNumbers())
        throw TZynBadFormException(QStringLiteral("your answer must be a product of two numbers."));
}

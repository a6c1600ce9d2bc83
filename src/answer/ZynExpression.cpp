#include "answer/ZynExpression.h"
#include "platform/TextExcerpt.h"

#include "answer/ProblemContext.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprParserX.h"

namespace {

// Blank after trimming characters up to the space.
bool isBlank(const QString &S)
{
    for (QChar c : S)
        if (c.unicode() > ' ')
            return false;
    return true;
}

} // namespace

TZynExpression::TZynExpression(ProblemContext *Problem)
    : FProblem(Problem)
{
}

TZynExpression::TZynExpression(ProblemContext *Problem, const QString &Text)
    : FProblem(Problem)
{
    SetText(Text);
}

TZynExpression TZynExpression::CreateExpanded(ProblemContext *Problem)
{
    TZynExpression e(Problem);
    e.Expand = true;
    e.EmptyAsZero = true;
    return e;
}

TZynExpression::~TZynExpression() = default;

void TZynExpression::SetProblem(ProblemContext *Problem)
{
    if (Problem == FProblem)
        return;
    FProblem = Problem;
    DropTree();
}

void TZynExpression::SetText(const QString &Text)
{
    if (Text == FText)
        return;
    DropTree();
    FText = Text;
}

void TZynExpression::SetOnObjectValue(TZynObjectValueEvent Handler)
{
    FOnObjectValue = std::move(Handler);
    DropTree();
}

void TZynExpression::SetOnObjectCheck(TZynObjectCheckEvent Handler)
{
    FOnObjectCheck = std::move(Handler);
    DropTree();
}

bool TZynExpression::IsEmpty() const
{
    return isBlank(FText);
}

void TZynExpression::DropTree()
{
    FTree.reset();
    FSyntaxError.clear();
    FParsedText.clear();
}

unsigned TZynExpression::ExpandFlags() const
{
    return (ParenthesiseValues ? ProblemContext::evParenthesise : 0u) | (RawMathValues ? ProblemContext::evRawMath : 0u);
}

void TZynExpression::Parse()
{
    const bool expanding = Expands();
    QString expanded;
    if (expanding && !(FTree && FHoldStamp != 0 && FHoldStamp == FExpandedStamp)) {
        // A changed value changes the expanded text: parse again.
        expanded = FProblem->ExpandVariables(FText, ExpandFlags());
        if (expanded.compare(FParsedText, Qt::CaseInsensitive) != 0)
            DropTree();
        FExpandedStamp = FHoldStamp;
    }
    if (FTree)
        return;
    if (!FSyntaxError.isEmpty())
        throw TarnwellError(FSyntaxError);
    if (EmptyAsZero && isBlank(FText)) {
        FTree = std::make_unique<TZynExprLiteral>(Variant(0));
        // Kept so that an unchanged blank expansion keeps the literal.
        FParsedText = expanding ? expanded : FText;
        return;
    }
    FParsedText = expanding ? expanded : FText;
    QString prepared = FParsedText;
    TZynExprParser::MarkClosingBars(prepared);

    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = FProblem;
    parser.RawMathValues = RawMathValues;
    parser.FunctionPowers = FunctionPowers;
    // A name the owner refuses (a plot of x given y) is refused again for the
    // same text: the handler is set before the first use and kept. Marked so
    // that its error is kept like a syntax error.
    bool nameRefused = false;
    if (OnSymbolicVariable)
        parser.Handlers.OnSymbolicVariable = [this, &nameRefused](TZynExprSymbolicVar &Node, const QString &Name) {
            try {
                OnSymbolicVariable(Node, Name);
            } catch (...) {
                nameRefused = true;
                throw;
            }
        };
    parser.Handlers.OnSymbolicValue = OnSymbolicValue;
    parser.Handlers.OnObjectValue = FOnObjectValue;
    parser.Handlers.OnObjectCheck = FOnObjectCheck;
    try {
        parser.Execute();
    } catch (const TZynSyntaxError &e) {
        // The same text gives the same error: kept with the text it came
        // from, as is a refused name below. Other failures (a handler
        // refusing an object that may yet be loaded) are tried again at the
        // next use.
        FSyntaxError = QStringLiteral("Error in expression: %1\r\n%2 near column %3")
                           .arg(ErrorExcerpt(FText, e.Col() - 1), e.message(), QString::number(e.Col() - 1));
        throw TarnwellError(FSyntaxError);
    } catch (const TarnwellError &e) {
        if (!nameRefused) {
            FParsedText.clear();
            throw;
        }
        FSyntaxError = e.message();
        throw;
    } catch (...) {
        FParsedText.clear();
        throw;
    }
    FTree = parser.TakeResult();
}

const TZynExpr *TZynExpression::Tree()
{
    Parse();
    return FTree.get();
}

QString TZynExpression::EvaluationErrorMessage(const TarnwellError &E) const
{
    return QStringLiteral("Error evaluating expression: %1\r\n%2").arg(ErrorExcerpt(FText), E.message());
}

void TZynExpression::RaiseEvaluationError(const TarnwellError &E) const
{
    throw TarnwellError(EvaluationErrorMessage(E));
}

Variant TZynExpression::Evaluate()
{
    Variant result;
    QString error;
    if (!EvaluateTree(result, error))
        throw TarnwellError(error);
    return result;
}

Variant TZynExpression::EvaluateHeld(std::uint64_t Stamp)
{
    struct Hold {
        std::uint64_t &Stamp;
        ~Hold() { Stamp = 0; }
    } hold{FHoldStamp};
    FHoldStamp = Stamp;
    return Evaluate();
}

bool TZynExpression::EvaluateTree(Variant &Result, QString &Error)
{
    Parse();
    if (!FTree) {
        Result = Variant::Null();
        return true;
    }
    try {
        // A text that is no number comes back as a value, not raised: the
        // drawing rounds meet it round after round.
        VariantCastFailure failure;
        Variant v = FTree->TryEvaluate(failure);
        if (failure.Failed) {
            Error = EvaluationErrorMessage(failure.Error());
            return false;
        }
        Result = std::move(v);
    } catch (const TarnwellError &e) {
        Error = EvaluationErrorMessage(e);
        return false;
    }
    return true;
}

bool TZynExpression::TryEvaluate(Variant &Result, QString &Error)
{
    // An expanded text may expand differently now: it is parsed again.
    if (!Expands() && !FTree && !FSyntaxError.isEmpty()) {
        Error = FSyntaxError;
        return false;
    }
    // The node's error is given back with the text it came from, instead
    // of being raised a second time.
    return EvaluateTree(Result, Error);
}

Variant TZynExpression::GetValueText()
{
    Parse();
    if (!FTree)
        return Variant::Null();
    try {
        return FTree->GetValueText();
    } catch (const TarnwellError &e) {
        RaiseEvaluationError(e);
    }
}

QString TZynExpression::GetMarkup()
{
    Parse();
    if (!FTree)
        return QString();
    try {
        return FTree->GetMarkup(false);
    } catch (const TarnwellError &e) {
        RaiseEvaluationError(e);
    }
}

void TZynExpression::Assign(const TZynExpression &Other)
{
    FProblem = Other.FProblem;
    FText = Other.FText;
    EmptyAsZero = Other.EmptyAsZero;
    Expand = Other.Expand;
    DropTree();
}

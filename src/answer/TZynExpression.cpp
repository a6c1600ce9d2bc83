/*
 * Turns an expression text into a tree on demand and answers value and markup requests from it.
 * Evaluate, GetValueText, GetMarkup and Tree call Parse first, which reuses the tree until
 * something drops it. Changing the problem, the text or an object handler drops it. In expanding
 * mode the text is also expanded on each request and compared with what was last parsed. Syntax
 * and evaluation errors are raised again with the expression text in front.
 */
#include "answer/TZynExpression.h"

#include "answer/ProblemContext.h"
#include "answer/TZynExprLiteral.h"
#include "answer/TZynExprParserX.h"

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
    : m_problem(Problem)
{
}

TZynExpression::TZynExpression(ProblemContext *Problem, const QString &Text)
    : m_problem(Problem)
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
    // Setting the same problem again keeps the tree and avoids a new parse.
    if (Problem == m_problem)
        return;
    m_problem = Problem;
    DropTree();
}

void TZynExpression::SetText(const QString &Text)
{
    if (Text == m_text)
        return;
    DropTree();
    m_text = Text;
}

void TZynExpression::SetOnObjectValue(TZynObjectValueEvent Handler)
{
    m_onObjectValue = std::move(Handler);
    // The handler reaches the tree through the parser, so a tree built earlier has to be rebuilt.
    DropTree();
}

void TZynExpression::SetOnObjectCheck(TZynObjectCheckEvent Handler)
{
    m_onObjectCheck = std::move(Handler);
    DropTree();
}

bool TZynExpression::IsEmpty() const
{
    return isBlank(m_text);
}

void TZynExpression::DropTree()
{
    m_tree.reset();
    // Cleared together with the tree, because this text records what the tree was built from.
    m_parsedText.clear();
}

unsigned TZynExpression::ExpandFlags() const
{
    return (ParenthesiseValues ? ProblemContext::evParenthesise : 0u) | (RawMathValues ? ProblemContext::evRawMath : 0u);
}

void TZynExpression::Parse()
{
    const bool expanding = Expand && m_problem;
    QString expanded;
    if (expanding) {
        // A changed value changes the expanded text: parse again.
        expanded = m_problem->ExpandVariables(m_text, ExpandFlags());
        if (expanded.compare(m_parsedText, Qt::CaseInsensitive) != 0)
            DropTree();
    }
    if (m_tree)
        return;
    if (EmptyAsZero && isBlank(m_text)) {
        // A blank text evaluates to 0 without running the parser.
        m_tree = std::make_unique<TZynExprLiteral>(Variant(0));
        // Kept so that an unchanged blank expansion keeps the literal.
        m_parsedText = expanding ? expanded : m_text;
        return;
    }
    m_parsedText = expanding ? expanded : m_text;
    // Works on a copy, so that m_parsedText keeps the form the next expansion is compared with.
    QString prepared = m_parsedText;
    TZynExprParser::MarkClosingBars(prepared);

    TZynExprParserX parser;
    parser.SetSource(prepared);
    // The flags and handlers are read only while a tree is being built; values set later take
    // effect at the next parse.
    parser.Problem = m_problem;
    parser.RawMathValues = RawMathValues;
    parser.FunctionPowers = FunctionPowers;
    parser.Handlers.OnSymbolicVariable = OnSymbolicVariable;
    parser.Handlers.OnSymbolicValue = OnSymbolicValue;
    parser.Handlers.OnObjectValue = m_onObjectValue;
    parser.Handlers.OnObjectCheck = m_onObjectCheck;
    try {
        parser.Execute();
    } catch (const TZynSyntaxError &e) {
        // No tree exists at this point, and with the record cleared the next request parses again
        // and reports the error again.
        m_parsedText.clear();
        // The three-argument arg fills all places at once, so a percent sign and digit inside the
        // expression text are not taken for a place.
        throw TarnwellError(QStringLiteral("Error in expression: %1\r\n%2 near column %3")
                                .arg(m_text, e.message(), QString::number(e.Col() - 1)));
    } catch (...) {
        m_parsedText.clear();
        throw;
    }
    m_tree = parser.TakeResult();
}

const TZynExpr *TZynExpression::Tree()
{
    Parse();
    // The tree stays owned here, and the pointer ends with the next DropTree, including one caused
    // by a changed expansion.
    return m_tree.get();
}

void TZynExpression::RaiseEvaluationError(const TarnwellError &E) const
{
    throw TarnwellError(QStringLiteral("Error evaluating expression: %1\r\n%2").arg(m_text, E.message()));
}

Variant TZynExpression::Evaluate()
{
    Parse();
    if (!m_tree)
        return Variant::Null();
    try {
        return m_tree->Evaluate();
    } catch (const TarnwellError &e) {
        // Does not return, hence no value after the catch. Other exception types pass through
        // unchanged.
        RaiseEvaluationError(e);
    }
}

Variant TZynExpression::GetValueText()
{
    Parse();
    if (!m_tree)
        return Variant::Null();
    try {
        return m_tree->GetValueText();
    } catch (const TarnwellError &e) {
        RaiseEvaluationError(e);
    }
}

QString TZynExpression::GetMarkup()
{
    Parse();
    if (!m_tree)
        return QString();
    try {
        return m_tree->GetMarkup(false);
    } catch (const TarnwellError &e) {
        RaiseEvaluationError(e);
    }
}

void TZynExpression::Assign(const TZynExpression &Other)
{
    m_problem = Other.m_problem;
    m_text = Other.m_text;
    EmptyAsZero = Other.EmptyAsZero;
    Expand = Other.Expand;
    // The tree is not copied; this object parses for itself when next asked.
    DropTree();
}

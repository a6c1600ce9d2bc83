#include "objects/ZynInputField.h"

#include "answer/ZynEvaluator.h"
#include "answer/ZynExprBinary.h"
#include "answer/ZynExprLiteral.h"
#include "answer/ZynExprOrderedPair.h"
#include "answer/ZynExprRelational.h"
#include "answer/ZynExprUnary.h"
#include "answer/ZynExprVariable.h"
#include "answer/ZynSolution.h"
#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynMessage.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "objects/ZynVariable.h"
#include "equation/KivEqDocument.h"
#include "utils/Error.h"
#include "platform/XmlDocument.h"
#include "utils/KivMath.h"
#include "utils/KivStrUtils.h"

#include <cmath>

namespace {

// The first sentence of the box for unmatched parentheses: the rest names
// them, and an answer that cannot be read for another reason has none.
const QString NotReadText = QStringLiteral("Sorry, your answer is not in the correct format.");

QStringList NameList(int Count, QString (*Name)(int))
{
    QStringList names;
    for (int i = 0; i < Count; ++i)
        names.append(Name(i));
    return names;
}

// The lists are read for every field of a document: made once.
const QStringList &RuleNames()
{
    static const QStringList names = NameList(ZynAnswerRuleCount, ZynAnswerRuleName);
    return names;
}

const QStringList &CommaNumberNames()
{
    static const QStringList names = NameList(ZynCommaNumberCount, ZynCommaNumberName);
    return names;
}

bool NameIs(const QString &Name, const char *Text)
{
    return Name.compare(QLatin1String(Text), Qt::CaseInsensitive) == 0;
}

// Clears the self-reference guard however the property read ends.
class TEvaluatingGuard {
public:
    explicit TEvaluatingGuard(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~TEvaluatingGuard() { FFlag = false; }
    TEvaluatingGuard(const TEvaluatingGuard &) = delete;
    TEvaluatingGuard &operator=(const TEvaluatingGuard &) = delete;

private:
    bool &FFlag;
};

} // namespace

TZynInputField::TZynInputField(TZynObjectHolder *Owner) : TZynFeedbackObject(Owner)
{
    TypeName = QStringLiteral("field");
}

TZynInputField::~TZynInputField() = default;

void TZynInputField::LoadFromXML(const XmlNode &Element)
{
    TZynFeedbackObject::LoadFromXML(Element);
    Format = Element.attribute(QStringLiteral("format"));
    Tol = NumberAttr(Element, "tol", TNumberReading::Expression);
    DispAns = Element.attribute(QStringLiteral("dispans"));
    MaxTries = AttrToInt(NumberAttr(Element, "maxtries", TNumberReading::Integer, true), 0);
    // Blanks around the rule's name are no part of it.
    FRuleText = Element.attribute(QStringLiteral("rule"));
    Rule = TZynAnswerRule(AttrToIndex(FRuleText.trimmed(), RuleNames(), arAnyForm));
    CommaNumber = TZynCommaNumber(
        AttrToIndex(Element.attributeValue(u"commanumber"), CommaNumberNames(), cnAllowed));
    AllSolutions = AttrToBool(Element.attributeValue(u"allsolutions"), false);
    EnforceFormatting = AttrToBool(Element.attributeValue(u"enforceformatting"), false);
    OrderedPairs = AttrToBool(Element.attributeValue(u"orderedpairs"), false);
    NoFunc = AttrToBool(Element.attributeValue(u"nofunc"), false);
    IgnoreSpaces = AttrToBool(Element.attributeValue(u"ignorespaces"), true);
    IgnoreCase = AttrToBool(Element.attributeValue(u"ignorecase"), true);

    LoadFeedback(Element, true);
    TZynProblem *problem = Problem();
    // Without solutions no answer can be right; the author must hear of it.
    if (FSolutions.empty() && problem)
        problem->Messages.append(QStringLiteral("[Warning] Answer field %1 has no solutions.").arg(Name()));
}

void TZynInputField::ListAuthorData(TZynAuthorData &Data)
{
    // A solution the check cannot read leaves the answers it stands for
    // unchecked: the author hears of it now, the student only that the
    // answer cannot be checked. It is read as the check reads it, before
    // its references are expanded (they may take other values later).
    // A solution whose references name nothing is compared as the text
    // "~B": an answer it would call wrong is left unjudged.
    TZynProblem *problem = Problem();
    FUnreadableSolutions = 0;
    const auto failed = [this] {
        SetAuthorDataFailed();
        ++FUnreadableSolutions;
    };
    for (std::size_t i = 0; i < FSolutions.size(); ++i) {
        const qsizetype told = problem ? problem->Messages.size() : 0;
        Data.Item(
            [this, i] { return QStringLiteral("%1 solution %2").arg(Name()).arg(i + 1); }, FSolutions[i]->Text(),
            [problem, rule = Rule](const QString &Text) -> QString {
                if (Text.trimmed().isEmpty())
                    return {};
                TZynEvaluator evaluator(problem);
                evaluator.Rule = rule;
                try {
                    const TZynExprPtr answer = evaluator.ParseAnswer(Text, false);
                    // A number is compared with a number: an equation or a
                    // comparison is matched by no answer.
                    if (rule == arNumeric)
                        if (const auto *relation = dynamic_cast<const TZynExprRelational *>(answer.get()))
                            return QStringLiteral("is %1, not a number: no answer of rule \"numeric\" can match it")
                                .arg(relation->Op() == TZynExprRelational::opEQ ? QStringLiteral("an equation")
                                                                                 : QStringLiteral("a comparison"));
                } catch (const std::exception &e) {
                    return QStringLiteral("cannot be read: ") + TZynAuthorData::OneLine(ExceptionMessage(e));
                }
                if (!problem || !problem->ObjectManager)
                    return {};
                return TZynAuthorData::UnresolvedReference(*problem->ObjectManager, Text,
                                                           TZynAuthorData::TReferences::Expanded);
            },
            failed);
        // A solution that reads may still not say what it seems to.
        if (Rule != arText && problem && problem->Messages.size() == told)
            Data.Exponents([this, i] { return QStringLiteral("%1 solution %2").arg(Name()).arg(i + 1); },
                           FSolutions[i]->Text());
        // A correct answer whose value is an error for the values drawn (a
        // division by zero) judges nothing: the check leaves the answer
        // unjudged, and the author hears of it with the values.
        if (Rule != arText)
            Data.WorkedOut([this, i] { return QStringLiteral("%1 solution %2").arg(Name()).arg(i + 1); },
                           FSolutions[i]->Text(), *this,
                           [this, problem, i]() -> QString {
                               const TZynSolution &solution = *FSolutions[i];
                               if (solution.IsEmpty())
                                   return {};
                               TZynEvaluator evaluator(problem);
                               evaluator.Rule = Rule;
                               try {
                                   const TZynExprPtr answer = evaluator.ParseAnswer(ExpandText(solution.Text()), false);
                                   return evaluator.AnswerFault(answer.get());
                               } catch (const std::exception &) {
                                   // Told as a text that cannot be read.
                                   return {};
                               }
                           });
    }
    if (Rule == arNumeric) {
        bool unreadable = false;
        Data.ExpandedExpression([this] { return Name() + QStringLiteral(" tol"); }, Tol,
                                [&unreadable] { unreadable = true; });
        // A tolerance below 0 would call every answer wrong, the right one
        // too: it is taken as not given. One that names no variable is
        // worked out now; one that does is known only once the values are
        // drawn, and the check leaves it out then. One that reads but has
        // no value (a name that is no variable, a division by zero) judges
        // only an answer right without it, as the check says.
        // One that names a variable is worked out with the values the
        // load's trial draws: a division by zero there is one for every
        // draw nearly always.
        if (Tol.contains(QLatin1Char('~')) && !unreadable)
            Data.WorkedOut([this] { return Name() + QStringLiteral(" tol"); }, Tol, *this, [this]() -> QString {
                double value = 0;
                QString why;
                if (!toleranceValue(value, why))
                    return why;
                return std::isfinite(value) ? QString() : QStringLiteral("it is no finite number");
            });
        if (!Tol.contains(QLatin1Char('~')) && !unreadable && !Tol.trimmed().isEmpty()) {
            double value = 0;
            QString why;
            if (!toleranceValue(value, why))
                Data.Item([this] { return Name() + QStringLiteral(" tol"); }, Tol, [&why](const QString &) {
                    return QStringLiteral("cannot be worked out: ") + TZynAuthorData::OneLine(why);
                });
            else if (!std::isfinite(value))
                Data.Item([this] { return Name() + QStringLiteral(" tol"); }, Tol, [](const QString &) {
                    return QStringLiteral("cannot be worked out: it is no finite number");
                });
            else if (value < 0)
                Data.Item(
                    [this] { return Name() + QStringLiteral(" tol"); }, Tol,
                    [](const QString &) { return QStringLiteral("is less than 0; no tolerance is used"); }, {}, true);
        }
    }
    Data.Mask(Name(), Format);
    // An unknown rule is taken as anyform, as stored documents have always
    // been graded; the author hears of it.
    Data.Item(
        [this] { return Name() + QStringLiteral(" rule"); }, FRuleText,
        [](const QString &Text) -> QString {
            if (Text.isEmpty() || RuleNames().contains(Text.trimmed(), Qt::CaseInsensitive))
                return {};
            return QStringLiteral("is not a rule the player knows; the answer is checked as \"anyform\"");
        },
        {}, true);
}

void TZynInputField::SaveToXML(XmlNode &Element)
{
    TZynFeedbackObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("format"), Format);
    if (MaxTries > 0)
        Element.setAttribute(QStringLiteral("maxtries"), QString::number(MaxTries));
    if (!Tol.isEmpty())
        Element.setAttribute(QStringLiteral("tol"), Tol);
    if (EnforceFormatting)
        Element.setAttribute(QStringLiteral("enforceformatting"), QStringLiteral("1"));
    Element.setAttribute(QStringLiteral("rule"), ZynAnswerRuleName(Rule));
    if (CommaNumber != cnAllowed)
        Element.setAttribute(QStringLiteral("commanumber"), ZynCommaNumberName(CommaNumber));
    if (AllSolutions)
        Element.setAttribute(QStringLiteral("allsolutions"), QStringLiteral("1"));
    if (OrderedPairs)
        Element.setAttribute(QStringLiteral("orderedpairs"), QStringLiteral("1"));
    if (NoFunc)
        Element.setAttribute(QStringLiteral("nofunc"), QStringLiteral("1"));
    if (!IgnoreCase)
        Element.setAttribute(QStringLiteral("ignorecase"), QStringLiteral("no"));
    if (!IgnoreSpaces)
        Element.setAttribute(QStringLiteral("ignorespaces"), QStringLiteral("no"));
    if (!DispAns.trimmed().isEmpty())
        Element.setAttribute(QStringLiteral("dispans"), DispAns.trimmed());
    SaveFeedback(Element);
}

void TZynInputField::Reset()
{
    Finished = false;
    Correct = false;
    ResponseStored = false;
    Response.clear();
}

int TZynInputField::GetMaxTries()
{
    return MaxTries > 0 ? MaxTries : GetDefaultMaxTries();
}

void TZynInputField::AddSolution(const QString &Text)
{
    FSolutions.push_back(std::make_unique<TZynSolution>(Problem(), Text));
}

bool TZynInputField::ShowWrongMessage(bool Final, int &Result)
{
    Result = 0;
    // A message without steps would show nothing: it is no feedback.
    for (const auto &m : FMsgWrongList) {
        if (m->Applies()) {
            Result = m->Show(Final);
            return true;
        }
    }
    return false;
}

bool TZynInputField::ShowWrongMessage(TZynControlInfo &, bool Final, int &Result)
{
    if (ShowWrongMessage(Final, Result))
        return true;
    if (FDefMsgWrong && FDefMsgWrong->GetStepCount() > 0) {
        Result = FDefMsgWrong->Show(Final);
        return true;
    }
    return false;
}

bool TZynInputField::ShowRightMessage(TZynControlInfo &)
{
    if (FMsgRight && FMsgRight->GetStepCount() > 0) {
        FMsgRight->Show(true);
        return true;
    }
    return false;
}

XmlNode TZynInputField::SaveReviewData(XmlNode &Parent)
{
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("value"), Response);
    return data;
}

void TZynInputField::LoadReviewData(const XmlNode &Element)
{
    Response = Element.attribute(QStringLiteral("value"));
}

QString TZynInputField::ExpandText(const QString &Text)
{
    TZynProblem *problem = Problem();
    return problem ? problem->ExpandText(Text) : Text;
}

QString TZynInputField::GetSolutionsText(bool Expand)
{
    QStringList texts;
    for (const auto &s : FSolutions) {
        QString text = s->Text();
        if (Expand) {
            try {
                text = ExpandText(text);
            } catch (const TarnwellError &) {
                // The inspector shows the text as written.
            }
        }
        texts.append(text);
    }
    return texts.join(QStringLiteral("\r\n"));
}

QString TZynInputField::GetInputText() const
{
    return AllSolutions ? QLatin1Char('[') + Response + QLatin1Char(']') : Response;
}

QString TZynInputField::MaskText() const
{
    // A format no mask reads as written is told at load: the field then has
    // no mask of its own.
    return StrayMaskChar(Format) ? QString() : Format;
}

QString TZynInputField::GetFormat(int Index)
{
    if (const QString mask = MaskText(); !mask.isEmpty())
        return mask;
    // A solution that names a variable alone is shown as the variable shows.
    if (Index < 0 || Index >= GetSolutionCount())
        return {};
    try {
        const auto *reference = dynamic_cast<const TZynExprVariable *>(FSolutions[std::size_t(Index)]->Tree());
        // A property of a variable ("V1.x") is not the variable itself.
        if (!reference || !Problem() || reference->Name().contains(QLatin1Char('.')))
            return {};
        if (auto *variable = dynamic_cast<TZynVariable *>(Problem()->FindObject(reference->Name())))
            return variable->GetDisplayFormat();
    } catch (const TarnwellError &) {
    }
    return {};
}

double TZynInputField::GetToleranceValue()
{
    double value = 0;
    QString why;
    return toleranceValue(value, why) ? value : 0;
}

bool TZynInputField::toleranceValue(double &Value, QString &Why)
{
    try {
        TZynExpression expression = TZynExpression::CreateExpanded(Problem());
        expression.SetText(Tol);
        Value = expression.Evaluate().ToDouble();
        return true;
    } catch (const TarnwellError &e) {
        Why = e.message();
        return false;
    }
}

int TZynInputField::CheckResponse(const QString &Markup)
{
    // The document as the field's editor would hold it: functions read
    // unless the field says otherwise, and measured (brackets pair up then).
    TKivEqDocument document;
    document.SetInterpretFunctions(!NoFunc);
    try {
        document.SetText(Markup.trimmed());
        document.GetMetrics();
    } catch (const TarnwellError &) {
        // Markup no editor would make: never right.
        Response = Markup.trimmed();
        ResponseStored = true;
        CheckMessage.clear();
        Correct = false;
        Score = 0;
        return zynWrong;
    }
    return CheckEditorResponse(document, Markup);
}

int TZynInputField::CheckEditorResponse(const TKivEqDocument &Editor, const QString &Markup)
{
    CheckMessage.clear();
    TZynProblem *problem = Problem();
    if (!problem || problem->CanTakeInput())
        Response = Markup.trimmed();
    ResponseStored = true;
    int result;
    if (Response.isEmpty())
        result = zynNothingEntered;
    else if (Rule == arText)
        result = CheckText();
    else
        result = CheckWithEvaluator(Editor);
    // Without a solution (told at load) no verdict on an answer the check
    // could read is the student's: it is left unjudged, no try is used and
    // it never counts.
    if (FSolutions.empty() && result != zynNothingEntered && result != zynIncomplete && result != zynUnreadable) {
        Correct = false;
        Score = 0;
        return NotCheckable(QStringLiteral("it has no solutions"));
    }
    Correct = result == zynRight;
    Score = Correct ? GetPoints() : 0;
    return result;
}

int TZynInputField::CheckWithEvaluator(const TKivEqDocument &Editor)
{
    if (Editor.GetCount() == 0)
        return zynNothingEntered;
    if (!Editor.IsComplete())
        return zynIncomplete;
    if (!Editor.IsBalanced())
        return zynUnreadable;
    // The evaluator calls an empty answer list right; a field without
    // solutions must not tell the student a wrong answer is right.
    if (FSolutions.empty())
        return zynWrong;

    TZynEvaluator evaluator(Problem());
    evaluator.Response = Response;
    evaluator.Rule = Rule;
    evaluator.CommaNumber = CommaNumber;
    evaluator.OrderedPairs = OrderedPairs;
    evaluator.AllSolutions = AllSolutions;
    // A tolerance that cannot be worked out judges only an answer that is
    // right without it.
    QString unworkable;
    if (Rule == arNumeric) {
        double tolerance = 0;
        if (!Tol.isEmpty() && !toleranceValue(tolerance, unworkable))
            unworkable = QStringLiteral("the tolerance cannot be worked out: ") + unworkable;
        else if (!Tol.isEmpty()) {
            // Below 0 no answer would be right: the author's slip is taken
            // as no tolerance (the load told it).
            if (!std::isfinite(tolerance))
                // An endless tolerance would call every answer right.
                unworkable = QStringLiteral("the tolerance %1 is no finite number").arg(tolerance);
            else if (tolerance >= 0)
                evaluator.Tolerance = tolerance;
            else if (TZynProblem *problem = Problem())
                problem->DebugLog(QStringLiteral("%1: the tolerance %2 is less than 0; no tolerance is used")
                                      .arg(Name())
                                      .arg(tolerance));
        }
        evaluator.Format = GetFormat(0);
        evaluator.EnforceFormatting = EnforceFormatting;
    }
    // A solution whose references cannot be worked out is no answer to
    // compare with; when no other solution matches, the answer cannot be
    // judged.
    for (int i = 0; i < GetSolutionCount(); ++i) {
        // A blank solution is none: it matches nothing, as ever.
        if (FSolutions[std::size_t(i)]->IsEmpty())
            continue;
        try {
            evaluator.AddAnswer(ExpandText(FSolutions[std::size_t(i)]->Text()), GetFormat(i));
        } catch (const TarnwellError &e) {
            if (unworkable.isEmpty())
                unworkable = e.message();
        }
    }
    // The tolerance's fault is told apart from a correct answer's: the
    // student hears which of the two the check could not work out.
    const bool toleranceFault = unworkable.startsWith(QLatin1String("the tolerance"));
    const int verdict = evaluator.Answers().isEmpty() ? TZynEvaluator::resIncorrect : evaluator.Check();
    // A whole expression that still cannot be read ("2+", "3*") is no answer
    // to judge: refused as unmatched parentheses are, the student told to
    // mend its form.
    if (verdict == TZynEvaluator::resUnreadable && evaluator.ResponseNotRead()) {
        CheckMessage = NotReadText;
        return zynUnreadable;
    }
    if (verdict != TZynEvaluator::resCorrect && (!unworkable.isEmpty() || verdict == TZynEvaluator::resAnswerUnreadable))
        return unworkable.isEmpty() ? NotCheckable(evaluator.Message(), TZynEvaluator::IsAnswerFaultText(evaluator.Message()))
                                    : NotCheckable(unworkable, toleranceFault, toleranceFault);
    switch (verdict) {
    case TZynEvaluator::resCorrect:
        return zynRight;
    case TZynEvaluator::resBadForm:
        CheckMessage = evaluator.Message();
        return zynWrongForm;
    case TZynEvaluator::resExplained:
        CheckMessage = evaluator.Message();
        return zynWrongExplained;
    default:
        // Incorrect or unreadable: the parse message is not for the student.
        return zynWrong;
    }
}

QString TZynInputField::TextCompareForm(const QString &Text) const
{
    QString t = EscapeMarkupText(Text).trimmed();
    if (IgnoreSpaces)
        t.remove(QLatin1Char(' '));
    return t;
}

int TZynInputField::CheckText()
{
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QStringList solutions;
    try {
        for (const auto &s : FSolutions)
            if (!s->IsEmpty())
                solutions.append(TextCompareForm(s->Evaluate().ToString()));
    } catch (const TarnwellError &e) {
        return NotCheckable(e.message());
    }
    if (solutions.isEmpty())
        return zynWrong;
    if (!AllSolutions) {
        const QString response = TextCompareForm(Response);
        for (const QString &s : solutions)
            if (response.compare(s, cs) == 0)
                return zynRight;
        return zynWrong;
    }
    QStringList items;
    for (const QString &item : Response.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items.append(TextCompareForm(item));
    if (items.size() != solutions.size())
        return zynWrong;
    for (const QString &s : solutions) {
        int found = -1;
        for (int i = 0; i < items.size() && found < 0; ++i)
            if (items[i].compare(s, cs) == 0)
                found = i;
        if (found < 0)
            return zynWrong;
        items.removeAt(found);
    }
    return zynRight;
}

bool TZynInputField::HasProperty(const QString &Name)
{
    return Name.isEmpty() || NameIs(Name, "response") || NameIs(Name, "output") || NameIs(Name, "correct")
        || NameIs(Name, "incorrect");
}

Variant TZynInputField::ResponseValue(bool AsValueText)
{
    if (!ResponseStored)
        return Variant(Name() + QStringLiteral(".response"));
    if (Rule == arText)
        return Variant(Response);
    TZynExpression expression(Problem(), GetInputText());
    return AsValueText ? expression.GetValueText() : expression.Evaluate();
}

QString TZynInputField::GetSolutionDisplayText(int Index)
{
    if (Index < 0 || Index >= GetSolutionCount())
        return {};
    TZynProblem *problem = Problem();
    const QString t = ExpandText(FSolutions[std::size_t(Index)]->Text());
    if (Rule == arText)
        return Dequote(t);
    QString m;
    try {
        TZynExpression expression(problem, t);
        if (Rule == arReducedNum)
            m = ReducedDisplay(expression.Tree());
        if (m.isEmpty())
            m = expression.GetMarkup();
    } catch (const TarnwellError &e) {
        m = QStringLiteral("Error parsing: ") + t;
        if (problem) {
            problem->DebugLog(m);
            problem->DebugLog(e.message());
        }
    }
    if (Rule != arNumeric)
        return m;
    const QString mask = MaskText().trimmed();
    try {
        if (mask.isEmpty()) {
            bool number = true;
            try {
                if (problem)
                    problem->ParseNumber(m);
                else
                    number = false;
            } catch (const TarnwellError &) {
                number = false;
            }
            if (number)
                return m;
        }
        const double x = FSolutions[std::size_t(Index)]->Evaluate().ToDouble();
        if (!mask.isEmpty() && problem)
            return problem->FormatNumber(mask, x);
        return QString::number(x, 'g', 15);
    } catch (const TarnwellError &e) {
        if (problem)
            problem->DebugLog(QStringLiteral("Error converting solution to formatted value:") + e.message());
        return QStringLiteral("!!ERROR");
    }
}

QString TZynInputField::FormatReducedValue(double Value)
{
    TZynProblem *problem = Problem();
    const QString format = MaskText().trimmed();
    if (!format.isEmpty() && problem)
        return problem->FormatNumber(format, Value);
    if (format.isEmpty() && std::fabs(Value - std::nearbyint(Value)) <= 1e-6 && problem)
        return problem->FormatNumber(QStringLiteral("#"), Value);
    return QString::number(Value, 'g', 15);
}

QString TZynInputField::ReducedDisplay(const TZynExpr *Node)
{
    if (!Node)
        return {};
    if (const auto *pair = dynamic_cast<const TZynExprOrderedPair *>(Node))
        return QLatin1Char('(') + ReducedDisplay(pair->X()) + QLatin1Char(',') + ReducedDisplay(pair->Y())
            + QLatin1Char(')');
    if (const auto *unary = dynamic_cast<const TZynExprUnary *>(Node); unary && unary->Op() == TZynExprUnary::opNegate) {
        const QString operand = ReducedDisplay(unary->Operand());
        return operand.isEmpty() ? QString() : QLatin1Char('-') + operand;
    }
    if (const auto *literal = dynamic_cast<const TZynExprLiteral *>(Node))
        return FormatReducedValue(literal->Value().ToDouble());
    const auto *binary = dynamic_cast<const TZynExprBinary *>(Node);
    if (!binary || binary->Op() != TZynExprBinary::opDivide || !binary->Left() || !binary->Right()
        || !binary->Left()->IsNumber() || !binary->Right()->IsNumber())
        return {};
    const double n = binary->Left()->Evaluate().ToDouble();
    const double d = binary->Right()->Evaluate().ToDouble();
    const double g = Gcd(n, d);
    QString text = n * d < 0 ? QStringLiteral("-") : QString();
    const double an = std::fabs(n), ad = std::fabs(d);
    if (g == 0) {
        if (ad == 0)
            throw ZeroDivideError(QStringLiteral("Division by zero"));
        return text + FormatReducedValue(an / ad);
    }
    if (std::fabs(ad / g - 1) <= 1e-6)
        return text + FormatReducedValue(an / g);
    return text + QStringLiteral("@DIV{") + FormatReducedValue(an / g) + QLatin1Char(';') + FormatReducedValue(ad / g)
        + QLatin1Char('}');
}

bool TZynInputField::ShowFinalWrongMessage()
{
    TZynProblem *problem = Problem();
    if (!problem)
        return true;
    const QStringList lines = {
        QStringLiteral("<text>Sorry, this is still not correct.  The correct answer is </text>"),
        GetOutputMarkup(),
        QStringLiteral("<text br=\"0\">. Your answer was </text>"),
        GetResponseMarkup(),
        QStringLiteral("<text br=\"0\">.</text>"),
    };
    problem->ShowMessage(lines.join(QStringLiteral("\r\n")), true, 0);
    return true;
}

QString TZynInputField::GetOutputText(int Index)
{
    if (Index >= 0)
        return GetSolutionDisplayText(Index);
    if (!DispAns.trimmed().isEmpty())
        return ExpandText(DispAns.trimmed());
    if (AllSolutions) {
        QStringList texts;
        for (int i = 0; i < GetSolutionCount(); ++i)
            texts.append(GetSolutionDisplayText(i));
        return texts.join(QLatin1Char(','));
    }
    return GetSolutionDisplayText(0);
}

Variant TZynInputField::GetProperty(const QString &Name)
{
    if (FEvaluating) {
        FEvaluating = false;
        throw TarnwellError(QStringLiteral("Circular reference evalulating field <%1>").arg(this->Name()));
    }
    TEvaluatingGuard guard(FEvaluating);
    if (Name.isEmpty() || NameIs(Name, "response")) {
        return ResponseValue(false);
    }
    if (NameIs(Name, "output"))
        return Variant(GetOutputText(-1));
    if (NameIs(Name, "correct"))
        return Variant(Correct);
    if (NameIs(Name, "incorrect"))
        return Variant(!Correct);
    if (NameIs(Name, "input"))
        return Variant(GetInputText());
    return TZynNamedObject::GetProperty(Name);
}

QString TZynInputField::GetPropertyText(const QString &Name)
{
    if (Name.isEmpty() || NameIs(Name, "response"))
        return GetInputText();
    return GetProperty(Name).ToString();
}

Variant TZynInputField::GetPropertyVariant(const QString &Name)
{
    if (Name.isEmpty() || NameIs(Name, "response")) {
        if (FEvaluating) {
            FEvaluating = false;
            throw TarnwellError(QStringLiteral("Circular reference evalulating field <%1>").arg(this->Name()));
        }
        TEvaluatingGuard guard(FEvaluating);
        return ResponseValue(true);
    }
    return GetProperty(Name);
}

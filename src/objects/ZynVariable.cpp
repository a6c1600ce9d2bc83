/*
 * Draws a variable's value from its constraints when it is first asked for, keeps it, and gives it
 * out as text, markup or a control's content. The getters go through ComputeValue, so the first
 * reader triggers the drawing and later ones reuse FValue until it is cleared. A value set as
 * text, imported from an exercise or restored from review data is marked FFixed, which stops both
 * drawing and ClearValue. A drawing can ask for other variables and so start theirs; FEvaluating
 * catches circles and a count per thread limits the depth.
 */
#include "objects/ZynVariable.h"

#include "answer/MathServerClient.h"
#include "answer/ZynConstraintException.h"
#include "answer/ZynVariantType.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynObjectManager.h"
#include "objects/MathImageControl.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynMathImage.h"
#include "equation/KivEqDocument.h"
#include "engine/ZynProblem.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool isBlank(const QString &S)
{
    return S.trimmed().isEmpty();
}

// Variables computed inside one another's drawings, on this thread. A chain
// of references runs one drawing inside the next; a document could make the
// chain deep enough to exhaust the stack, so it is cut off.
thread_local int nestedDrawings = 0;
constexpr int MaxNestedDrawings = 200;

// Guards the drawing flag and the nesting count: restored however the drawing
// ends.
struct EvaluatingGuard {
    bool &Flag;
    explicit EvaluatingGuard(bool &F) : Flag(F)
    {
        Flag = true;
        ++nestedDrawings;
    }
    // Sets the flag to false rather than to an earlier value. That is right only because
    // TryComputeValue throws on a set flag before it makes a guard, so an inner call cannot clear
    // the flag of the outer one.
    ~EvaluatingGuard()
    {
        Flag = false;
        --nestedDrawings;
    }
};

// A number as its mask wrote it, without the blanks that pad the mask's
// integer places: they are no part of the number a person reads ("$  84.00"
// reads "$84.00", "  -$7.50" "-$7.50"). A blank between two digits, a
// grouping blank, stays.
QString withoutPadding(const QString &S)
{
    QString t;
    t.reserve(S.size());
    // A blank is kept only when the last kept character and the next one are digits, so a run of
    // blanks between digits shrinks to one: in "1  234" the first blank is followed by a blank and
    // goes, the second is followed by 2 and stays.
    for (qsizetype i = 0; i < S.size(); ++i)
        if (S[i] != QLatin1Char(' ') || (!t.isEmpty() && t.back().isDigit() && i + 1 < S.size() && S[i + 1].isDigit()))
            t.append(S[i]);
    return t;
}

} // namespace

TZynVariable::TZynVariable(TZynObjectHolder *Owner)
    : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("var");
    // Read at once, so that FormatValue has a mask before any element is loaded.
    FNumberMask = ParseNumberMask(GetDisplayFormat());
}

TZynVariable::~TZynVariable() = default;

const QStringList &TZynVariable::TypeWords()
{
    // Loading casts the index of a word to TZynVarType and saving looks the word up by VarType, so
    // the order here must match the enumeration.
    static const QStringList words = {QStringLiteral("int"), QStringLiteral("real"), QStringLiteral("text"),
                                      QStringLiteral("symbolic"), QStringLiteral("math")};
    return words;
}

TZynReferenceKind TZynVariable::ReferenceKind() const
{
    switch (VarType) {
    case zvtSymbolic: return TZynReferenceKind::SymbolicVariable;
    case zvtMath: return TZynReferenceKind::MathVariable;
    default: return TZynReferenceKind::OtherVariable;
    }
}

void TZynVariable::SetProblem(TZynProblem *Problem)
{
    // Constraints already loaded hold the problem themselves and must be told of a new one; those
    // read later get it when they are made.
    TZynNamedObject::SetProblem(Problem);
    InitialValues.SetProblem(Problem);
    for (auto &c : Constraints)
        c->SetProblem(Problem);
}

void TZynVariable::ResetRandom()
{
    // Unlike ClearValue this drops a fixed value too, so the next reader starts a fresh drawing.
    FFixed = false;
    FValue = Variant();
}

void TZynVariable::ClearValue()
{
    if (!FFixed)
        FValue = Variant();
}

void TZynVariable::Clear()
{
    // A fixed value outlives this, because ClearValue leaves it alone.
    TZynNamedObject::Clear();
    Constraints.clear();
    ClearValue();
}

// --- Element ---------------------------------------------------------------------

void TZynVariable::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    const QString type = Element.attribute(QStringLiteral("type"));
    const int index = AttrToIndex(type, TypeWords(), -1);
    if (index < 0)
        throw TZynConstraintException(QStringLiteral("Invalid type <%1> for variable <%2>").arg(type, Name()));
    if (TZynVarType(index) != VarType) {
        // The mask of the old kind's default format no longer applies.
        VarType = TZynVarType(index);
        FMaskParsed = false;
    }
    // Must follow the type: without a format of its own the mask comes from the kind. When an int
    // becomes a real and neither has a format, the text is empty both times, and only the cleared
    // FMaskParsed makes SetFormat read the new default.
    SetFormat(Element.attribute(QStringLiteral("format")));
    Group = Element.attribute(QStringLiteral("group"));
    EmptyExpr = Element.attribute(QStringLiteral("emptyexpr"));
    UseMathServer = AttrToBool(Element.attributeValue(u"usemma"), false);
    // Clearing keeps the initial values; the element read now holds them all,
    // so reading the same element again does not repeat them.
    InitialValues.Clear();
    // Comments, stray text and other nodes that are not elements are reported to the problem;
    // elements with other names are passed over here.
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            if (TZynProblem *p = Problem())
                p->ReportUnknownNode(n);
            continue;
        }
        if (n.nameIs("constraint")) {
            auto c = std::make_unique<TZynConstraint>(Problem());
            // Read as its drawing reads them, the items are parsed once.
            c->Raw = VarType == zvtMath;
            c->LoadFromXML(n);
            Constraints.push_back(std::move(c));
        } else if (n.nameIs("initvalues")) {
            InitialValues.LoadFromXML(n);
        }
    }
}

void TZynVariable::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("type"), TypeWords().at(VarType));
    // The format is written as the author gave it, even where GetDisplayFormat falls back to the
    // default, so a text no mask can read is not lost by saving.
    if (!FFormatText.isEmpty())
        Element.setAttribute(QStringLiteral("format"), FFormatText);
    if (!isBlank(Group))
        Element.setAttribute(QStringLiteral("group"), Group);
    if (!isBlank(EmptyExpr))
        Element.setAttribute(QStringLiteral("emptyexpr"), EmptyExpr);
    if (VarType == zvtMath && UseMathServer)
        Element.setAttribute(QStringLiteral("usemma"), QStringLiteral("1"));
    for (const auto &c : Constraints) {
        XmlNode child = Element.appendElement(QStringLiteral("constraint"));
        c->SaveToXML(child);
    }
    InitialValues.SaveToXML(Element);
}

// --- Value -------------------------------------------------------------------------

void TZynVariable::ComputeValue()
{
    if (QString failure; !TryComputeValue(failure))
        throw TarnwellError(failure);
}

// Failures come in two ways: a drawing that reports no value returns false with its text in
// Failure, while circles, chains that are too deep and errors inside the drawing are thrown.
bool TZynVariable::TryComputeValue(QString &Failure)
{
    // An empty FValue means not drawn yet, except that a fixed variable counts as done whatever it
    // holds.
    if (FFixed || !FValue.isEmpty())
        return true;
    // The flag is set only while this variable is being drawn, so meeting it here means the
    // drawing has come back to its start, as when A refers to B and B to A.
    if (FEvaluating)
        throw TarnwellError(QStringLiteral("Circular reference evalulating variable <%1>").arg(Name()));
    // With 200 drawings open, the one that would be number 201 is refused.
    if (nestedDrawings >= MaxNestedDrawings)
        throw TarnwellError(
            QStringLiteral("Variable <%1> refers to a chain of more than %2 variables.").arg(Name()).arg(MaxNestedDrawings));
    EvaluatingGuard guard(FEvaluating);
    // A failed drawing, raised or given back, leaves nothing half-drawn behind.
    struct ClearUnlessDrawn {
        Variant &Value;
        bool Drawn = false;
        ~ClearUnlessDrawn()
        {
            // A value left here would be taken by the next call for a finished drawing.
            if (!Drawn)
                Value = Variant();
        }
    } clear{FValue};
    bool drawn = false;
    switch (VarType) {
    case zvtInt:
    case zvtReal: drawn = DrawNumber(); break;
    case zvtText:
    case zvtSymbolic:
    case zvtMath: drawn = DrawText(); break;
    }
    if (!drawn) {
        // Takes the text out of FFailure, so that it cannot be reported again for a later drawing.
        Failure = std::exchange(FFailure, QString());
        return false;
    }
    clear.Drawn = true;
    return true;
}

Variant TZynVariable::GetValue()
{
    ComputeValue();
    return FValue;
}

void TZynVariable::SetValue(const Variant &Value)
{
    // Does not fix the variable: ClearValue still removes a value set this way.
    FValue = Value;
}

// The value is fixed before the text is read, and text that cannot be read is no error: a number
// or expression keeps its text and gets the value 0. ValueTextError tells beforehand whether a
// number would be readable.
void TZynVariable::SetValueText(const QString &Text)
{
    FFixed = true;
    switch (VarType) {
    case zvtInt:
    case zvtReal: SetNumberText(Text); break;
    case zvtText: FValue = Variant(Text); break;
    case zvtSymbolic:
    case zvtMath: SetExpressionText(Text); break;
    }
}

// A finite number is written again through the variable's mask, so that what was typed is stored
// in the form a drawn value has. Unreadable text leaves x as NaN and goes on to SetValueText
// unchanged, as does an infinite value.
void TZynVariable::SetTypedValueText(const QString &Text)
{
    if (IsNumeric()) {
        double x = std::numeric_limits<double>::quiet_NaN();
        try {
            x = ParseNumber(Text);
        } catch (const TarnwellError &) {
        }
        if (std::isfinite(x)) {
            FFixed = true;
            SetNumberText(FormatValue(x));
            return;
        }
    }
    SetValueText(Text);
}

QString TZynVariable::ValueTextError(const QString &Text) const
{
    if (VarType != zvtInt && VarType != zvtReal)
        return {};
    try {
        // Only NaN is refused here; infinity counts as a number, since ParseNumber reads the texts
        // that stand for it.
        if (!std::isnan(ParseNumber(Text)))
            return {};
    } catch (const TarnwellError &) {
    }
    return QStringLiteral("\"%1\" is not a number: %2 keeps its value.").arg(Text.trimmed(), Name());
}

void TZynVariable::SetFormat(const QString &Format)
{
    if (Format.compare(FFormatText, Qt::CaseInsensitive) == 0 && FMaskParsed)
        return;
    // A format equal to the one in use is not stored: an int given "#" keeps an empty FFormatText
    // and is saved without a format attribute.
    if (Format.compare(GetDisplayFormat(), Qt::CaseInsensitive) != 0)
        FFormatText = Format.trimmed();
    FNumberMask = ParseNumberMask(GetDisplayFormat());
    FMaskParsed = true;
    // A drawn number carries the text its old mask wrote, so it has to be drawn again; a fixed one
    // keeps its text.
    ClearValue();
}

QString TZynVariable::GetDisplayFormat() const
{
    // A format no mask reads as written is told at load; the default shows.
    if (!isBlank(FFormatText) && !StrayMaskChar(FFormatText))
        return FFormatText;
    switch (VarType) {
    case zvtInt: return QStringLiteral("#");
    case zvtReal: return QStringLiteral("-.###");
    default: return {};
    }
}

// The plain form of the value; GetValueText starts from the same text but wraps some numbers in
// markup and blanks the empty value.
QString TZynVariable::GetShownValueText()
{
    ComputeValue();
    const QString t = FValue.ToString();
    return IsNumeric() ? withoutPadding(t) : t;
}

QString TZynVariable::GetValueText()
{
    ComputeValue();
    QString t = FValue.ToString();
    if (IsNumeric()) {
        t = withoutPadding(t);
        TZynProblem *p = Problem();
        const QString grouping = p ? p->GetListSeparator() : QStringLiteral(",");
        const QString currency = CurrencyChar(p ? p->CurrencyType : currDollar);
        // One wrapper at most is applied, and grouping is tested first. With "," as grouping and
        // "$" as currency, "$1,234.00" becomes "@CNUM{$1234.00}" and keeps its sign, "$84.00"
        // becomes "@CURR{84.00}" and "(5)" becomes "@NEGP{5}". The bracket case needs the first
        // closing bracket to be the last character.
        if (t.contains(grouping))
            t = QStringLiteral("@CNUM{") + QString(t).remove(grouping) + QLatin1Char('}');
        else if (t.contains(currency))
            t = QStringLiteral("@CURR{") + QString(t).remove(currency) + QLatin1Char('}');
        else if (t.startsWith(QLatin1Char('(')) && t.indexOf(QLatin1Char(')')) == t.size() - 1)
            t = QStringLiteral("@NEGP{") + t.mid(1, t.size() - 2) + QLatin1Char('}');
        // Comes after the grouping test, which has to see the text as the mask wrote it. Only the
        // first comma left is changed: where the grouping is not a comma, "3,5" becomes "3.5".
        if (p && p->SICommaDecimal) {
            const qsizetype comma = t.indexOf(QLatin1Char(','));
            if (comma >= 0)
                t[comma] = QLatin1Char('.');
        }
    }
    // Compares the stored value rather than t, which may have been wrapped by now.
    if (IsEmptyValue(FValue))
        t.clear();
    return t;
}

QString TZynVariable::GetEqText()
{
    ComputeValue();
    QString t = FValue.ToString();
    if (!t.isEmpty()) {
        try {
            TZynExpression expression(Problem(), t);
            t = expression.GetMarkup();
        } catch (const TarnwellError &) {
            // Not an expression: the text stands as it is.
        }
    }
    // Here the finished markup text is compared with the empty value, not the stored value as in
    // GetValueText.
    if (IsEmptyValue(Variant(t)))
        t.clear();
    return t;
}

Variant TZynVariable::GetEmptyValue()
{
    if (isBlank(EmptyExpr))
        return {};
    // An expression that fails gives the same empty result as a blank one, so IsEmptyValue then
    // treats the variable as having no empty value.
    try {
        TZynExpression expression(Problem(), EmptyExpr);
        expression.EmptyAsZero = true;
        return expression.Evaluate();
    } catch (const TarnwellError &) {
        return {};
    }
}

bool TZynVariable::IsEmptyValue(const Variant &Value)
{
    const Variant empty = GetEmptyValue();
    // Without an empty value nothing is shown as nothing.
    if (empty.isEmpty() || Value.isEmpty())
        return false;
    // Values that cannot be compared count as different, so the value stays visible.
    try {
        return VarEquals(Value, empty);
    } catch (const TarnwellError &) {
        return false;
    }
}

Variant TZynVariable::GetProperty(const QString &Name)
{
    // An empty name stands for the variable itself. The parameter hides the method Name() in this
    // body.
    if (Name.isEmpty())
        return GetValue();
    if (Name.compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0)
        return Variant(GetEqText());
    return TZynNamedObject::GetProperty(Name);
}

QString TZynVariable::GetPropertyText(const QString &Name)
{
    if (Name.isEmpty())
        return GetValueText();
    if (Name.compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0)
        return GetEqText();
    return TZynNamedObject::GetPropertyText(Name);
}

double TZynVariable::ParseNumber(const QString &Text) const
{
    // The texts an infinite value carries read back as that infinity, so a
    // stored infinite value is not lost.
    const QString t = Text.trimmed();
    if (t == QLatin1String("&inf;"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-&inf;"))
        return -std::numeric_limits<double>::infinity();
    // Without a problem the dollar style applies; FormatValue makes the same choice, so text it
    // writes is read back under the same rules.
    if (TZynProblem *p = Problem())
        return p->ParseNumber(Text);
    return ParseNumberText(Text, currDollar);
}

QString TZynVariable::FormatValue(double X) const
{
    TZynProblem *p = Problem();
    // An int is written with "#" and read back first, so its own mask works on the number "#"
    // shows and not on digits that mask drops.
    if (VarType == zvtInt)
        X = ParseNumber(p ? p->FormatNumber(QStringLiteral("#"), X) : FormatNumberMask(QStringLiteral("#"), currDollar, X));
    return p ? p->FormatNumberRec(FNumberMask, X) : FormatNumberRec(FNumberMask, currDollar, X);
}

Variant TZynVariable::MakeNumber(const QString &Text, double X)
{
    // The mask's text is replaced for an infinite value, because these two texts are the ones
    // ParseNumber turns back into infinity.
    if (std::isinf(X))
        return VarZynDataCreate(X > 0 ? QStringLiteral("&inf;") : QStringLiteral("-&inf;"), X);
    return VarZynDataCreate(Text, X);
}

void TZynVariable::SetNumberText(const QString &Text)
{
    double x = 0;
    try {
        x = ParseNumber(Text);
    } catch (const TarnwellError &) {
        x = 0;
    }
    FValue = MakeNumber(Text, x);
}

// Keeps the text together with a number worked out from it. A result that is no plain number, or
// an expression that fails, leaves 0 beside the text.
void TZynVariable::SetExpressionText(const QString &Text)
{
    double x = 0;
    try {
        TZynExpression expression(Problem(), Text);
        bool ok = false;
        x = expression.Evaluate().ToString().trimmed().toDouble(&ok);
        if (!ok || std::isnan(x))
            x = 0;
    } catch (const TarnwellError &) {
        x = 0;
    }
    FValue = VarZynDataCreate(Text, x);
}

// Without the math server the text itself is the value. With it, the server's answer is stored,
// and any TarnwellError on the way ends as "!!Error" with MathServerError set, so nothing of that
// type leaves this method.
void TZynVariable::SetMathText(const QString &Text)
{
    MathServerError = false;
    if (!UseMathServer) {
        SetValue(Variant(Text));
        return;
    }
    QString answer;
    try {
        std::unique_ptr<MathServerClient> client = Problem() ? Problem()->CreateMathClient() : nullptr;
        if (!client)
            throw TarnwellError(QStringLiteral("There is no math server for this problem."));
        answer = client->GetText(Text);
        // The client can flag an error without throwing; its answer is kept then and only marked.
        MathServerError = client->ErrorFlag();
    } catch (const TarnwellError &) {
        answer = QStringLiteral("!!Error");
        MathServerError = true;
    }
    SetValue(Variant(answer));
}

// --- Exercise and review data ----------------------------------------------------------

void TZynVariable::ImportExercise(TZynProblem *Exercise)
{
    if (!Common || !Exercise)
        return;
    const QString name = ExerciseName.isEmpty() ? Name() : ExerciseName;
    FValue = Exercise->GetVariableValue(name, VarType == zvtMath);
    // Set last, so that a lookup that throws leaves the variable open to its usual drawing.
    FFixed = true;
}

XmlNode TZynVariable::SaveReviewData(XmlNode &Parent)
{
    // Reading the value draws it if that has not happened yet. A drawing that fails writes no data
    // element, and the empty node returned tells the caller so.
    Variant value;
    try {
        value = GetValue();
    } catch (const TarnwellError &) {
        return {};
    }
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("value"), value.ToString());
    if (UseMathServer && MathServerError)
        data.setAttribute(QStringLiteral("mmaerror"), QStringLiteral("1"));
    return data;
}

void TZynVariable::LoadReviewData(const XmlNode &Element)
{
    // Data without a value holds nothing to restore: the variable is drawn
    // as usual rather than fixed to an empty text.
    if (!Element.hasAttribute(QStringLiteral("value")))
        return;
    const QString text = Element.attribute(QStringLiteral("value"));
    if (UseMathServer) {
        // A saved server error is not restored as a value: the variable stays unfixed, so a later
        // reader can have it drawn again.
        MathServerError = AttrToBool(Element.attributeValue(u"mmaerror"), false);
        if (MathServerError)
            return;
    }
    SetValueText(text);
}

// --- Constraints --------------------------------------------------------------------------

bool TZynVariable::IsRandom() const
{
    return std::any_of(Constraints.cbegin(), Constraints.cend(), [](const auto &c) { return c->IsRandom(); });
}

void TZynVariable::ListAuthorData(TZynAuthorData &Data)
{
    // A constraint that cannot be worked out leaves the variable without a
    // value ("!ERROR" on the page, answers that use it unchecked): the
    // author hears of it now.
    static const char *const limitWords[] = {"limit gt", "limit ge", "limit lt", "limit le"};
    const auto failed = [this] { SetAuthorDataFailed(); };
    TZynProblem *problem = Problem();
    // The author's own text is checked, since GetDisplayFormat would hide a bad mask behind the
    // default.
    if (IsNumeric())
        Data.Mask(Name(), FFormatText);
    for (std::size_t c = 0; c < Constraints.size(); ++c) {
        TZynConstraint &constraint = *Constraints[c];
        // Where each item stands ("V constraint 1 incl 2"), written out only
        // for a line.
        const auto where = [this, c](const char *What, std::size_t Item = 0) {
            return [this, c, What, Item] {
                const QString at = QStringLiteral("%1 constraint %2 %3").arg(Name()).arg(c + 1).arg(QLatin1String(What));
                return Item ? at + QLatin1Char(' ') + QString::number(Item) : at;
            };
        };
        Data.Expression(where("cond"), constraint.Condition, failed);
        for (const auto &limit : constraint.Limits)
            Data.Expression(where(limitWords[limit->LimitType]), limit->Expression, failed);
        const auto items = [&](const char *What, std::vector<std::unique_ptr<TZynExpression>> &List) {
            for (std::size_t i = 0; i < List.size(); ++i) {
                const auto at = where(What, i + 1);
                if (VarType != zvtSymbolic) {
                    Data.Expression(at, *List[i], failed);
                    continue;
                }
                // A symbolic item is an expression written out with the
                // values of its references, never worked out.
                Data.Item(
                    at, List[i]->Text(),
                    [problem](const QString &Text) -> QString {
                        if (!problem || !problem->ObjectManager)
                            return {};
                        return TZynAuthorData::UnresolvedReference(*problem->ObjectManager, Text,
                                                                   TZynAuthorData::TReferences::Expanded);
                    },
                    failed);
            }
        };
        items("incl", constraint.Inclusions);
        items("excl", constraint.Exclusions);
        Data.Expression(where("rprime"), constraint.RelPrime, failed);
    }
    // Without constraints there is nothing to try a drawing from.
    if (Constraints.empty())
        return;
    // Name and texts are passed as functions, so the constraints are written out only if Drawing
    // calls for them.
    Data.Drawing(
        [this] {
            return Constraints.size() == 1 ? Name() + QStringLiteral(" constraint 1") : Name() + QStringLiteral(" constraints");
        },
        [this] {
            QStringList texts;
            for (const auto &c : Constraints)
                texts.append(c->GetText());
            return texts.join(QStringLiteral("; "));
        },
        *this, !UseMathServer, {}, [this] { return ConflictingBounds(); });
}

QString TZynVariable::GetConstraintsText() const
{
    QStringList lines;
    for (const auto &c : Constraints)
        lines.append(c->GetText());
    QString text = lines.join(QStringLiteral("\r\n"));
    if (InitialValues.Count() > 0) {
        // The break is added only after constraint lines, so a variable with initial values alone
        // does not begin with a blank line.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += InitialValues.GetText();
    }
    return text;
}

QString TZynVariable::ConflictingBounds()
{
    // Only bounds that need no other value: no condition, no reference.
    if (!IsNumeric())
        return {};
    for (const auto &c : Constraints) {
        // One constraint with a condition, or one limit with "~", ends the check for the whole
        // variable, because the merged bounds could then depend on other values.
        if (!c->Condition.Text().trimmed().isEmpty())
            return {};
        for (const auto &limit : c->Limits)
            if (limit->Expression.Text().contains(QLatin1Char('~')))
                return {};
    }
    // The bounds themselves are thrown away; what counts is whether merging or computing them
    // raises a TZynConstraintException, whose message becomes the result. Other standard
    // exceptions are passed over as not being about conflicting bounds.
    try {
        std::unique_ptr<TZynMergedConstraint> merged = MergeAllConstraints();
        Bounds bounds;
        ComputeBounds(*merged, bounds);
    } catch (const TZynConstraintException &e) {
        return e.message();
    } catch (const std::exception &) {
    }
    return {};
}

// Joins the constraints whose condition holds now, so the result can differ from one drawing to
// the next. Messages count constraints from 1, as ListAuthorData does. An author error is raised
// again as its own type, so callers can still tell it from the general constraint error.
std::unique_ptr<TZynMergedConstraint> TZynVariable::MergeAllConstraints()
{
    auto merged = std::make_unique<TZynMergedConstraint>(VarType == zvtMath);
    for (std::size_t i = 0; i < Constraints.size(); ++i) {
        TZynConstraint &c = *Constraints[i];
        try {
            if (c.IsConditionTrue())
                merged->Merge(c);
        } catch (const TZynConstraintAuthorError &e) {
            throw TZynConstraintAuthorError(
                QStringLiteral("Constraint(%1) error for variable %2 - %3").arg(int(i + 1)).arg(Name(), e.message()));
        } catch (const TarnwellError &e) {
            throw TZynConstraintException(
                QStringLiteral("Constraint(%1) error for variable %2 - %3").arg(int(i + 1)).arg(Name(), e.message()));
        }
    }
    // Reached with no constraints, or when those merged left nothing to draw from.
    if (merged->IsEmpty())
        throw TZynConstraintException(QStringLiteral("Constraint not set for variable %1").arg(Name()));
    return merged;
}

// Tests the stored value against each merged limit: with a value of 5, "gt 5" fails and "ge 5"
// passes. FValue is emptied before the throw, so the value out of range cannot be taken for a
// drawn one.
void TZynVariable::CheckRange(const TZynMergedConstraint &Merged)
{
    const double value = FValue.ToDouble();
    for (const auto &l : Merged.Limits) {
        const double v = l.Expression->Evaluate().ToDouble();
        bool ok = true;
        switch (l.LimitType) {
        case zltGT: ok = value > v; break;
        case zltGE: ok = value >= v; break;
        case zltLT: ok = value < v; break;
        case zltLE: ok = value <= v; break;
        }
        if (!ok) {
            FValue = Variant();
            throw TZynConstraintException(QStringLiteral("Variable <%1> range was exceeded.").arg(Name()));
        }
    }
}

QWidget *TZynVariable::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    // Made without a parent, so the caller has to place it; View only supplies the font. A
    // TMathImageControl is used for all kinds because UpdateControl may have to show a server's
    // picture.
    auto *label = new TMathImageControl;
    ApplyProblemSettings(label->EqDocument(), Problem());
    label->setEnabled(false);
    label->SetTransparent(true);
    label->SetEqFont(ViewTextFont(View));
    label->SetAutoSize(false);
    label->resize(1, 1);
    return label;
}

// Gives the text for the label when ShowMathOn has not filled it. Numbers and plain texts come
// with the wrappers of GetValueText, which the label's markup is expected to hold.
QString TZynVariable::ControlText()
{
    switch (VarType) {
    case zvtSymbolic:
        return GetEqText();
    case zvtMath: {
        // Until a math server answers, the value is shown as the markup of
        // its own text.
        ComputeValue();
        const QString text = FValue.ToString();
        if (text.isEmpty() || IsEmptyValue(FValue))
            return {};
        TZynProblem *problem = Problem();
        return problem ? problem->ExpressionToMarkup(text) : text;
    }
    default:
        return GetValueText();
    }
}

// False means the control was not touched and the caller must write the value itself. True also
// covers an empty value, where the control has been cleared.
bool TZynVariable::ShowMathOn(TMathImageControl &Control)
{
    // Only a variable that uses the math server shows it: any other math
    // value is written here, as its references in texts are, rather than
    // making the page wait on a server the problem does not name.
    TZynProblem *problem = Problem();
    // The client made here is used only to learn whether the problem has a server.
    if (VarType != zvtMath || !UseMathServer || !problem || !problem->CreateMathClient())
        return false;
    ComputeValue();
    const QString text = FValue.ToString();
    if (text.isEmpty() || IsEmptyValue(FValue)) {
        // Picture and text are both removed, since an earlier update may have left either.
        Control.SetImage(nullptr);
        Control.SetText(QString());
        return true;
    }
    // A math image of default settings writes the value, as the server
    // gives it back, or shows the server's picture of it.
    TZynMathImage image(nullptr);
    image.SetProblem(problem);
    image.Expr = text;
    image.ShowOn(Control);
    Control.setToolTip(QString());
    return true;
}

void TZynVariable::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    auto *label = dynamic_cast<TZynEqLabel *>(Control);
    if (!label)
        return;
    if (auto *math = dynamic_cast<TMathImageControl *>(Control)) {
        try {
            if (ShowMathOn(*math)) {
                // With nothing to show the control shrinks to 0 by 0 and takes no room; automatic
                // sizing goes off first so that size is the one set here.
                if (math->Image() || !math->GetText().isEmpty()) {
                    math->SetAutoSize(true);
                    math->FitContent();
                } else {
                    math->SetAutoSize(false);
                    math->resize(0, 0);
                }
                return;
            }
        } catch (const TarnwellError &e) {
            math->SetImage(nullptr);
            // The caught error is thrown again inside the callback, so ShowLabelMarkup receives it
            // the same way as a failure of ControlText below.
            ShowLabelMarkup(*math, [&e]() -> QString { throw e; });
            return;
        }
    }
    label->EqDocument().SetInterpretFunctions(VarType == zvtMath);
    // The value is worked out inside the callback, so an error in the drawing is raised within
    // ShowLabelMarkup and not in this method.
    ShowLabelMarkup(*label, [this] { return ControlText(); });
    if (label->GetText().isEmpty()) {
        label->SetAutoSize(false);
        label->resize(0, 0);
        return;
    }
    label->SetAutoSize(true);
    label->FitContent();
}

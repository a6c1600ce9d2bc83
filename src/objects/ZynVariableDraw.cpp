// The drawing of a variable's value within its merged constraint: numbers
// from a range, from the relative-prime routine or from an inclusion set;
// texts, expressions and math texts from their inclusion sets; the preset
// initial values that replace the random part; and the group rule that makes
// the members of a group take the same position of their sets.
#include "objects/ZynVariable.h"

#include "answer/ZynConstraintException.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "utils/KivMath.h"
#include "utils/RandomSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A text of nothing but blanks counts as empty, so a Group holding only spaces means no group in
// DrawRange and ApplyGroup.
bool isBlank(const QString &S)
{
    return S.trimmed().isEmpty();
}

// An item of an inclusion set with its position in the merged set.
struct TItem {
    // Item text as TryItemText or FormatValue gives it; comparisons with exclusions use this text,
    // not the number behind it.
    QString Text;
    // Index into Merged.Inclusions. It stays right when items are left out or erased, and
    // ApplyGroup needs it to name the position for the group.
    int Position;
};

// Clamps before the cast, because casting a double outside the int32 range is undefined behaviour.
// The lower stop is INT32_MIN + 1, so the result can be negated without overflow. X must not be
// NaN: std::clamp would let it through, which is why requireFiniteRange runs first.
int32_t toBound(double X)
{
    return int32_t(std::clamp(X, double(INT32_MIN + 1), double(INT32_MAX)));
}

// A drawing from a range needs a lower and an upper limit: with an infinite
// bound there is no finite value to draw. Nor is there when the width of
// the range is beyond a double (the scaled draw would always give a limit).
void requireFiniteRange(double Min, double Max, const QString &Name)
{
    if (!std::isfinite(Min) || !std::isfinite(Max))
        throw TZynConstraintException(
            QStringLiteral("Variable <%1> needs a lower and an upper limit to draw a random value.").arg(Name));
    // Two finite bounds can still have an infinite width: -1e308 and 1e308 are 2e308 apart, more
    // than a double holds.
    if (!std::isfinite(Max - Min + 1))
        throw TZynConstraintException(
            QStringLiteral("Variable <%1> has a range too wide to draw a random value from.").arg(Name));
}

} // namespace

TRandomSource &TZynVariable::Random() const
{
    return Problem() ? Problem()->RandomSource() : DefaultRandomSource();
}

bool TZynVariable::UsesInitialValues() const
{
    return Problem() && Problem()->UsingInitialValues() != zynRandomValues && InitialValues.Count() > 0;
}

// On false the message is left in FFailure, and the caller must pass false up without using Value.
bool TZynVariable::EvaluateItem(TZynExpression &Item, Variant &Value)
{
    return Item.TryEvaluate(Value, FFailure);
}

bool TZynVariable::TryItemText(TZynExpression &Item, QString &Text)
{
    // A symbolic item is not evaluated, only its text is expanded, so inclusions and exclusions of
    // this kind are compared as written expressions.
    if (VarType == zvtSymbolic) {
        Text = Problem() ? Problem()->ExpandText(Item.Text()) : Item.Text();
        return true;
    }
    Variant value;
    if (!EvaluateItem(Item, value))
        return false;
    // Numbers go through the variable's format, so two items that are shown alike count as equal
    // even if their exact values differ.
    Text = IsNumeric() ? FormatValue(value.ToDouble()) : value.ToString();
    return true;
}

QString TZynVariable::ItemText(TZynExpression &Item)
{
    QString text;
    // Turns the false of TryItemText into an exception. The exchange empties FFailure, so no old
    // message remains for a later drawing.
    if (!TryItemText(Item, text))
        throw TarnwellError(std::exchange(FFailure, QString()));
    return text;
}

void TZynVariable::StoreItem(const QString &Text)
{
    switch (VarType) {
    case zvtInt:
    // The number is read back from the formatted text, so the stored value agrees with what is
    // shown and not with the unrounded one.
    case zvtReal: FValue = MakeNumber(Text, ParseNumber(Text)); break;
    case zvtText: SetValue(Variant(Text)); break;
    case zvtSymbolic: SetExpressionText(Text); break;
    case zvtMath: SetMathText(Text); break;
    }
}

// --- Numbers ---------------------------------------------------------------------------

bool TZynVariable::ComputeBounds(TZynMergedConstraint &Merged, Bounds &b)
{
    // Distance kept from a strict limit. An int variable with the single limit "greater than 2"
    // gets Min 3; a real one with two decimals uses 10^-3, one place finer than its format.
    const double step = VarType == zvtInt ? 1.0 : std::pow(10.0, -(FNumberMask.Decimals + 1));
    // Infinity stands for "no limit yet". It is unchanged by adding or subtracting step, so the
    // first finite limit on a side replaces it.
    b = {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const auto &l : Merged.Limits) {
        Variant limit;
        if (!EvaluateItem(*l.Expression, limit))
            return false;
        const double v = limit.ToDouble();
        switch (l.LimitType) {
        case zltGT:
            if (b.Min + step < v)
                b.Min = v + step;
            break;
        case zltGE:
            if (v > b.Min)
                b.Min = v;
            break;
        case zltLT:
            if (b.Max - step > v)
                b.Max = v - step;
            break;
        case zltLE:
            if (v < b.Max)
                b.Max = v;
            break;
        }
    }
    // Equal bounds pass and leave one value. For an int variable "greater than 3" and "less than
    // 4" give Min 4 and Max 3, which raises.
    if (b.Max < b.Min)
        throw TZynConstraintException(
            QStringLiteral("Maximum and minimum constraints conflict for variable <%1>").arg(Name()));
    return true;
}

bool TZynVariable::DrawNumber()
{
    std::unique_ptr<TZynMergedConstraint> merged = MergeAllConstraints();
    Bounds bounds;
    // Bounds come before the initial value and the inclusions, so conflicting limits raise even
    // when the value would not come from a range.
    if (!ComputeBounds(*merged, bounds))
        return false;
    // An initial value replaces the whole random part: inclusions, exclusions and the group are
    // not consulted, and only the limits are checked afterwards.
    if (TakeInitialValue()) {
        CheckRange(*merged);
        return true;
    }
    const bool relPrime = merged->HasRelPrime();
    const bool inclusions = !merged->Inclusions.empty();
    // With an inclusion set the prime rules do not choose the number; DrawInclusion uses them to
    // filter the items instead.
    if ((relPrime || merged->Prime) && !inclusions)
        return DrawRelativePrime(*merged, bounds);
    if (!inclusions)
        return DrawRange(*merged, bounds);
    return DrawInclusion(*merged, bounds);
}

bool TZynVariable::DrawRelativePrime(TZynMergedConstraint &Merged, const Bounds &B)
{
    TPrimeList excluded;
    Variant value;
    for (const auto &e : Merged.Exclusions) {
        if (!EvaluateItem(*e, value))
            return false;
        // Exclusions are compared as whole numbers here, unlike the other drawings, which compare
        // formatted texts.
        excluded.push_back(value.ToInt32());
    }
    // Stays 0 when only a prime is asked for and there is no number to be relatively prime to.
    int32_t n = 0;
    if (Merged.HasRelPrime()) {
        if (!EvaluateItem(*Merged.RelPrime, value))
            return false;
        n = value.ToInt32();
    }
    requireFiniteRange(B.Min, B.Max, Name());
    // The bounds are narrowed inwards to whole numbers: 2.5 to 7.9 becomes 3 to 7.
    const int32_t x = RandomRelativePrime(n, toBound(std::ceil(B.Min)), toBound(std::floor(B.Max)), Merged.Prime,
                                          excluded, Random());
    SetNumberText(FormatValue(x));
    CheckRange(Merged);
    return true;
}

bool TZynVariable::DrawRange(TZynMergedConstraint &Merged, const Bounds &B)
{
    // A group shares a position in an inclusion set, and a value drawn from a range has no
    // position to share.
    if (!isBlank(Group))
        throw TZynConstraintFatalException(
            QStringLiteral("Variable <%1> must have an inclusion set in order to use a group id.").arg(Name()));
    QStringList excluded;
    Variant value;
    for (const auto &e : Merged.Exclusions) {
        if (!EvaluateItem(*e, value))
            return false;
        excluded.append(FormatValue(value.ToDouble()));
    }
    requireFiniteRange(B.Min, B.Max, Name());
    for (int attempt = 0; attempt < RandomTries; ++attempt) {
        const double r = Random().RandomReal();
        double x;
        // The int interval is widened by half a unit on both sides so that the end values get as
        // much room as the inner ones. For 1 to 3, r = 0.5 gives 0.5 * 3 + 0.5 = 2, and r = 0.9
        // gives 3.2, clamped to 3. FormatValue does the rounding.
        if (VarType == zvtInt)
            x = std::clamp(r * (B.Max - B.Min + 1) + (B.Min - 0.5), B.Min, B.Max);
        else
            x = B.Min + r * (B.Max - B.Min);
        const QString t = FormatValue(x);
        // A real value whose text ends in 0, such as 1.50, is dropped and uses up an attempt. The
        // test is on the formatted text, so the format decides what is rejected.
        if (VarType == zvtReal && t.endsWith(QLatin1Char('0')))
            continue;
        if (excluded.contains(t, Qt::CaseInsensitive))
            continue;
        SetNumberText(t);
        // A failed check raises out of the loop; it does not go on to the next attempt.
        CheckRange(Merged);
        return true;
    }
    throw TZynConstraintException(
        QStringLiteral("Could not find a valid random value for <%1> given its constraints").arg(Name()));
}

bool TZynVariable::DrawInclusion(TZynMergedConstraint &Merged, const Bounds &B)
{
    const bool relPrime = Merged.HasRelPrime();
    std::vector<TItem> items;
    Variant value;
    for (std::size_t i = 0; i < Merged.Inclusions.size(); ++i) {
        if (!EvaluateItem(*Merged.Inclusions[i], value))
            return false;
        double v;
        try {
            v = value.ToDouble();
        } catch (const ConvertError &) {
            // Replaces the conversion error with a message about the constraints, since the item
            // evaluated but is no number.
            throw TarnwellError(QStringLiteral("Variable type doesn't match constraints"));
        }
        // The size test below is negated so that NaN fails it too, and it comes before the cast to
        // int32.
        if (relPrime || Merged.Prime) {
            // Only whole numbers within the prime table can pass the rule;
            // an item that does not is left out.
            if (!(std::fabs(v) <= KivMaxTablePrime) || v != std::floor(v))
                continue;
            int32_t n = 0;
            // A relative-prime expression that fails drops the item instead of ending the drawing;
            // if it fails for all of them, the list ends up empty and the error after the loop is
            // raised. The range passed on runs from v to v, which turns the drawing routine into a
            // yes-or-no question about this item.
            try {
                if (relPrime)
                    n = Merged.RelPrime->Evaluate().ToInt32();
            } catch (const TarnwellError &) {
                continue;
            }
            // Asked for every item of every drawing: most fail, and a failure
            // raised cost more than the question.
            if (!TryRandomRelativePrime(n, int32_t(v), int32_t(v), Merged.Prime, {}, Random()))
                continue;
        }
        items.push_back({FormatValue(v), int(i)});
    }
    for (const auto &e : Merged.Exclusions) {
        if (!EvaluateItem(*e, value))
            return false;
        const QString t = FormatValue(value.ToDouble());
        // Removes all items with the excluded text, duplicates included.
        std::erase_if(items, [&t](const TItem &item) { return item.Text.compare(t, Qt::CaseInsensitive) == 0; });
    }
    int picked = -1;
    // Each turn either accepts an item or erases it, so the loop ends. Duplicates stay separate
    // items: in 1, 1, 2 the value 1 has two of three places.
    while (!items.empty()) {
        const int k = Random().Random(int(items.size()));
        const double x = ParseNumber(items[std::size_t(k)].Text);
        if (B.Min <= x && x <= B.Max) {
            FValue = MakeNumber(items[std::size_t(k)].Text, x);
            CheckRange(Merged);
            picked = items[std::size_t(k)].Position;
            break;
        }
        items.erase(items.begin() + k);
    }
    if (picked < 0)
        throw TZynConstraintException(
            QStringLiteral("Could not find acceptable value from inclusion list for variable <%1>").arg(Name()));
    return ApplyGroup(Merged, picked);
}

// --- Texts, expressions, math texts -------------------------------------------------------

bool TZynVariable::PickText(TZynMergedConstraint &Merged, QString &Picked, int &Position)
{
    QStringList texts;
    QString text;
    for (auto &item : Merged.Inclusions) {
        if (!TryItemText(*item, text))
            return false;
        texts.append(text);
    }
    QStringList excluded;
    for (auto &item : Merged.Exclusions) {
        if (!TryItemText(*item, text))
            return false;
        excluded.append(text);
    }
    const Qt::CaseSensitivity caseSens = VarType == zvtMath ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<TItem> items;
    // The index is taken from the full list: with a, b, c and a excluded, c is second in items but
    // keeps position 2.
    for (int i = 0; i < texts.size(); ++i)
        if (!excluded.contains(texts[i], caseSens))
            items.push_back({texts[i], i});
    if (items.empty()) {
        if (VarType == zvtSymbolic)
            throw TZynConstraintFatalException(
                QStringLiteral("No items found in inclusion set for variable <%1>").arg(Name()));
        // Nothing left to pick from is a constraint error for a math variable
        // too, not an index fault.
        throw TZynConstraintException(QStringLiteral("Inclusion set for <%1> is empty.").arg(Name()));
    }
    const TItem &item = items[std::size_t(Random().Random(int(items.size())))];
    Picked = item.Text;
    Position = item.Position;
    return true;
}

bool TZynVariable::DrawText()
{
    std::unique_ptr<TZynMergedConstraint> merged = MergeAllConstraints();
    // Unlike in DrawNumber, no constraint is checked against the initial value here.
    if (TakeInitialValue())
        return true;
    QString text;
    int picked = 0;
    if (!PickText(*merged, text, picked))
        return false;
    if (VarType == zvtMath) {
        // The group may replace the pick: only the final text goes to the
        // math server.
        if (!ApplyGroup(*merged, picked, &text))
            return false;
        StoreItem(text);
        return true;
    }
    // Stored before the group rule, because ApplyGroup overwrites the value if the group already
    // has a position and otherwise leaves this pick standing.
    StoreItem(text);
    return ApplyGroup(*merged, picked);
}

// --- Initial values and groups ---------------------------------------------------------------

bool TZynVariable::TakeInitialValue()
{
    if (!UsesInitialValues())
        return false;
    TZynProblem *problem = Problem();
    QStringList items;
    // All entries are evaluated although one is used, so an error in an unused entry also stops
    // the drawing.
    for (int i = 0; i < InitialValues.Count(); ++i) {
        TZynExpression &entry = InitialValues.Item(i);
        try {
            // The raising form is needed here, since a false from this method tells the caller to
            // go on with a random drawing.
            items.append(ItemText(entry));
        } catch (const TarnwellError &e) {
            // The error is recognised by its wording; if that message changes, this translation
            // silently stops working.
            if (e.message().contains(QLatin1String("Could not convert")))
                throw TarnwellError(Name() + QStringLiteral(": Variable type doesn't match initial value: ") +
                                    entry.Text());
            throw;
        }
    }
    int index = 0;
    switch (problem->UsingInitialValues()) {
    case zynCustomInitialValues:
        index = problem->StaticInitialValueIndex();
        // A version chosen from outside that this variable does not have can
        // never be drawn: the rounds stop.
        if (index < 0 || index >= items.size())
            throw TZynConstraintFatalException(
                QStringLiteral("Initial value %1 does not exist for variable <%2>; it has %3.")
                    .arg(index)
                    .arg(Name())
                    .arg(items.size()));
        break;
    case zynRandomInitialValues:
        index = problem->GetInitialValueIndex(int(items.size()));
        // Here an index this variable does not have falls back to its first value, while a custom
        // index raises.
        if (index < 0 || index >= items.size())
            index = 0;
        break;
    default:
        index = 0;
        problem->InitialValueIndex = 0;
        break;
    }
    // UsesInitialValues has made sure there is at least one entry, so index 0 exists.
    StoreItem(items[index]);
    return true;
}

bool TZynVariable::ApplyGroup(TZynMergedConstraint &Merged, int Picked, QString *MathText)
{
    if (isBlank(Group))
        return true;
    TZynObjectManager *manager = GetObjectManager();
    if (!manager)
        return true;
    const TZynGroupInfo *group = manager->FindGroup(Group);
    if (!group) {
        // The first member drawn sets the position for the others. If it picks the second of 1, 2,
        // 3, position 1 is recorded, and a later member with x, y, z takes y whatever it picked
        // itself.
        manager->AddGroup({Group, Picked, int(Merged.Inclusions.size())});
        return true;
    }
    // A longer set is accepted. The recorded index is below the recorded count, so this test also
    // keeps the access below in range.
    if (int(Merged.Inclusions.size()) < group->Count)
        throw TZynConstraintFatalException(
            QStringLiteral("Inclusion set for <%1> does not have same amount of items as others in same group.")
                .arg(Name()));
    TZynExpression &inclusion = *Merged.Inclusions[std::size_t(group->Index)];
    QString text;
    switch (VarType) {
    case zvtInt:
    case zvtReal:
        if (!TryItemText(inclusion, text))
            return false;
        StoreItem(text);
        // Read back from the stored value, so the exclusions are tested against what the variable
        // now holds.
        text = FValue.ToString();
        CheckRange(Merged);
        break;
    case zvtText: {
        Variant value;
        if (!EvaluateItem(inclusion, value))
            return false;
        SetValue(value);
        text = FValue.ToString();
        break;
    }
    case zvtSymbolic:
        if (!TryItemText(inclusion, text))
            return false;
        StoreItem(text);
        break;
    case zvtMath:
        // Stored by the caller once the exclusions have passed it.
        if (!TryItemText(inclusion, text))
            return false;
        break;
    }
    QString excluded;
    // The exclusions must be tested again, because the position came from another variable that
    // knows nothing of them.
    for (const auto &e : Merged.Exclusions) {
        if (!TryItemText(*e, excluded))
            return false;
        if (excluded.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        throw TZynConstraintException(
            IsNumeric()
                ? QStringLiteral("Value for <%1> determined by groupId is excluded based on exclusion list").arg(Name())
                : QStringLiteral("Value for <%1> determined by groupId is excluded base on exclusion list").arg(Name()));
    }
    // Reached only when the group already had a position; on the early returns the caller's own
    // pick stays in place.
    if (MathText)
        *MathText = text;
    return true;
}

#include "engine/ZynVariableExpander.h"

#include "utils/Error.h"

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool isVariable(TZynReferenceKind kind)
{
    return kind == TZynReferenceKind::SymbolicVariable || kind == TZynReferenceKind::MathVariable
        || kind == TZynReferenceKind::OtherVariable;
}

// Takes a name off the guard list when the pass that put it there ends, also
// when an error leaves it.
class GuardEntry {
public:
    GuardEntry(QStringList &guard, const QString &name) : FGuard(guard) { FGuard.append(name); }
    ~GuardEntry() { FGuard.removeLast(); }
    GuardEntry(const GuardEntry &) = delete;
    GuardEntry &operator=(const GuardEntry &) = delete;

private:
    QStringList &FGuard;
};

} // namespace

TZynVariableExpander::TZynVariableExpander(TZynObjectAccess &Objects,
                                           std::function<QString(const QString &)> MathToMarkup,
                                           bool NewMarkup, TZynExpansionState *Shared)
    : FObjects(Objects), FMathToMarkup(std::move(MathToMarkup)), FNewMarkup(NewMarkup),
      FShared(Shared ? *Shared : FOwnState)
{
}

QString TZynVariableExpander::Expand(const QString &Text, unsigned Flags)
{
    FFlags = Flags;
    FGuard.clear();
    return Pass(Text);
}

bool TZynVariableExpander::IsGuarded(const QString &Name) const
{
    return FGuard.contains(Name, Qt::CaseInsensitive);
}

TZynVariableExpander::Match TZynVariableExpander::LongestRun(
    const QString &Text, qsizetype From, const std::function<std::optional<QString>(const QString &)> &Accept) const
{
    Match best;
    qsizetype i = From;
    while (i < Text.size() && isNameChar(Text[i])) {
        ++i;
        if (const std::optional<QString> name = Accept(Text.mid(From, i - From))) {
            best.Name = *name;
            best.End = i;
        }
    }
    return best;
}

void TZynVariableExpander::Append(QString &Result, const QString &Text) const
{
    if (Result.size() + Text.size() > MaxResultLength)
        throw RangeError(QStringLiteral("The text is too long after its variable references are expanded."));
    Result += Text;
}

QString TZynVariableExpander::ValueOf(const QString &Name, const QString &Property)
{
    const TZynReferenceKind kind = FObjects.ReferenceKind(Name);
    if (kind == TZynReferenceKind::Array && Property.isEmpty())
        return QStringLiteral("~") + Name;

    QString property = Property;
    if (property.isEmpty() && kind == TZynReferenceKind::AnswerField)
        property = (FFlags & 1) ? QStringLiteral("response") : QStringLiteral("output");
    if (property.isEmpty() && kind == TZynReferenceKind::SymbolicVariable && (FFlags & 16) && !(FFlags & 2)
        && FNewMarkup)
        property = QStringLiteral("eq");

    const std::optional<QString> text = FObjects.GetPropertyText(Name, property);
    if (!text) {
        // The object went away while the text was expanded.
        QString reference = QStringLiteral("~") + Name;
        if (!Property.isEmpty())
            reference += QLatin1Char('.') + Property;
        return reference;
    }
    QString value = *text;
    if (isVariable(kind)) {
        if ((FFlags & 8) && value.contains(QLatin1String("@CNUM")))
            value = FObjects.GetVariableValueText(Name);
        if (kind == TZynReferenceKind::MathVariable && !(FFlags & 4))
            value = FMathToMarkup ? FMathToMarkup(value) : value;
        if ((FFlags & 2) && kind != TZynReferenceKind::MathVariable)
            value = QLatin1Char('(') + value + QLatin1Char(')');
    }
    return value;
}

QString TZynVariableExpander::GuardedValueOf(const QString &Name, const QString &Property)
{
    const QString reference = Property.isEmpty() ? Name : Name + QLatin1Char('.') + Property;
    if (FShared.Active.contains(reference, Qt::CaseInsensitive)) {
        if (FShared.SelfReference.isEmpty())
            FShared.SelfReference = reference;
        throw SelfReferenceError(QStringLiteral("~%1 refers to itself.").arg(reference));
    }
    if (FShared.Active.size() > MaxDepth)
        throw RangeError(QStringLiteral("Variable references are nested too deeply."));
    GuardEntry active(FShared.Active, reference);
    return ValueOf(Name, Property);
}

QString TZynVariableExpander::Pass(const QString &Text)
{
    if (FGuard.size() > MaxDepth)
        throw RangeError(QStringLiteral("Variable references are nested too deeply."));

    QString result;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype tilde = Text.indexOf(QLatin1Char('~'), i);
        if (tilde < 0) {
            Append(result, Text.mid(i));
            break;
        }
        Append(result, Text.mid(i, tilde - i));

        // The object name.
        const qsizetype start = tilde + 1;
        const bool bracketed = start < n && Text[start] == QLatin1Char('[');
        Match name;
        if (bracketed) {
            qsizetype end = start + 1;
            while (end < n && Text[end] != QLatin1Char('.') && Text[end] != QLatin1Char('\\')
                   && Text[end] != QLatin1Char(']'))
                ++end;
            if (const std::optional<QString> found = FObjects.FindObjectName(Text.mid(start + 1, end - start - 1))) {
                name.Name = *found;
                name.End = end;
            }
        } else {
            name = LongestRun(Text, start, [this](const QString &s) { return FObjects.FindObjectName(s); });
        }
        // A name being expanded stays as written; a shorter object name
        // inside it does not count.
        if (name.End >= 0 && IsGuarded(name.Name))
            name.End = -1;
        if (name.End < 0) {
            Append(result, QStringLiteral("~"));
            i = start;
            continue;
        }

        GuardEntry guard(FGuard, name.Name);
        qsizetype p = name.End;
        bool substituted = true;
        if (p < n && Text[p] == QLatin1Char('.')) {
            const qsizetype q = p + 1;
            Match property;
            if (q < n && Text[q] == QLatin1Char('~') && FObjects.ReferenceKind(name.Name) == TZynReferenceKind::Array) {
                // An array indexed by another object: the property is that reference.
                const Match index = LongestRun(Text, q + 1, [this](const QString &s) { return FObjects.FindObjectName(s); });
                if (index.End >= 0) {
                    property.Name = QStringLiteral("~") + index.Name;
                    property.End = index.End;
                }
            }
            if (property.End < 0 && bracketed) {
                qsizetype end = q;
                while (end < n && Text[end] != QLatin1Char('\\') && Text[end] != QLatin1Char(']'))
                    ++end;
                const QString candidate = Text.mid(q, end - q);
                if (FObjects.HasProperty(name.Name, candidate)) {
                    property.Name = candidate;
                    property.End = end;
                }
            } else if (property.End < 0) {
                property = LongestRun(Text, q, [this, &name](const QString &s) -> std::optional<QString> {
                    if (FObjects.HasProperty(name.Name, s))
                        return s;
                    return std::nullopt;
                });
            }

            if (property.End >= 0) {
                Append(result, Pass(GuardedValueOf(name.Name, property.Name)));
                p = property.End;
            } else if (bracketed) {
                Append(result, QStringLiteral("~[") + name.Name + QLatin1Char('.'));
                p = q;
                substituted = false;
            } else {
                Append(result, Pass(GuardedValueOf(name.Name, QString())) + QLatin1Char('.'));
                p = q;
                substituted = false;
            }
        } else {
            Append(result, Pass(GuardedValueOf(name.Name, QString())));
        }
        if (bracketed && substituted && p < n && (Text[p] == QLatin1Char('\\') || Text[p] == QLatin1Char(']')))
            ++p;
        i = p;
    }
    return result;
}

#include "engine/ZynAuthorData.h"

#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectAccess.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool isNameStart(QChar c)
{
    return isNameChar(c) && !c.isDigit();
}

bool isVariable(TZynReferenceKind Kind)
{
    return Kind == TZynReferenceKind::SymbolicVariable || Kind == TZynReferenceKind::MathVariable
        || Kind == TZynReferenceKind::OtherVariable;
}

// The end of the run of name characters from From.
qsizetype runEnd(const QString &Text, qsizetype From)
{
    qsizetype i = From;
    while (i < Text.size() && isNameChar(Text[i]))
        ++i;
    return i;
}

// The longest object name the run from From begins with, and where it ends
// (-1 when none does), as the expansion finds it.
qsizetype longestObject(const TZynObjectAccess &Objects, const QString &Text, qsizetype From, QString &Name)
{
    qsizetype best = -1;
    for (qsizetype i = From + 1; i <= runEnd(Text, From); ++i)
        if (const std::optional<QString> found = Objects.FindObjectName(Text.mid(From, i - From))) {
            Name = *found;
            best = i;
        }
    return best;
}

QString noObject(const QString &Name)
{
    return QStringLiteral("names no object of the problem: ") + Name;
}

QString noProperty(const QString &Object, const QString &Property)
{
    return QStringLiteral("names no property of %1: %2").arg(Object, Property);
}

// The references as the expansion reads them: an object name it does not
// find leaves the "~" in the text, a property it does not find the object's
// value and a "." before the rest (an index of an array by another object is
// a reference of its own).
QString unresolvedExpanded(const TZynObjectAccess &Objects, const QString &Text)
{
    const qsizetype n = Text.size();
    for (qsizetype tilde = Text.indexOf(QLatin1Char('~')); tilde >= 0; tilde = Text.indexOf(QLatin1Char('~'), tilde + 1)) {
        const qsizetype start = tilde + 1;
        if (start < n && Text[start] == QLatin1Char('[')) {
            qsizetype end = start + 1;
            while (end < n && Text[end] != QLatin1Char('.') && Text[end] != QLatin1Char('\\') && Text[end] != QLatin1Char(']'))
                ++end;
            const QString written = Text.mid(start + 1, end - start - 1);
            const std::optional<QString> name = Objects.FindObjectName(written);
            if (!name)
                return noObject(written);
            if (end < n && Text[end] == QLatin1Char('.')) {
                qsizetype close = end + 1;
                while (close < n && Text[close] != QLatin1Char('\\') && Text[close] != QLatin1Char(']'))
                    ++close;
                const QString property = Text.mid(end + 1, close - end - 1);
                if (!property.startsWith(QLatin1Char('~')) && !Objects.HasProperty(*name, property))
                    return noProperty(*name, property);
            }
            continue;
        }
        if (start >= n || !isNameStart(Text[start]))
            continue; // no name: the "~" stays as written
        QString name;
        const qsizetype end = longestObject(Objects, Text, start, name);
        if (end < 0)
            return noObject(Text.mid(start, runEnd(Text, start) - start));
        if (end >= n || Text[end] != QLatin1Char('.'))
            continue;
        const qsizetype q = end + 1;
        if (q < n && Text[q] == QLatin1Char('~'))
            continue; // an index, read as a reference of its own
        if (q >= n || !isNameStart(Text[q]))
            continue; // "~A.5": a value and a number
        const qsizetype stop = runEnd(Text, q);
        bool found = false;
        for (qsizetype i = q + 1; i <= stop && !found; ++i)
            found = Objects.HasProperty(name, Text.mid(q, i - q));
        if (!found)
            return noProperty(name, Text.mid(q, stop - q));
    }
    return {};
}

// The references as the parser reads them: "~", "[" maybe, a whole name, a
// "." and a property maybe ("~" and a name for an index), outside texts in
// quotes.
QString unresolvedParsed(const TZynObjectAccess &Objects, const QString &Text)
{
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote written twice stands for itself.
            qsizetype j = i + 1;
            while (j < n) {
                if (Text[j] == c) {
                    if (j + 1 < n && Text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c != QLatin1Char('~')) {
            ++i;
            continue;
        }
        qsizetype p = i + 1;
        if (p < n && Text[p] == QLatin1Char('['))
            ++p;
        if (p >= n || !isNameStart(Text[p])) {
            i = p;
            continue; // no reference: the parse says what it is
        }
        const qsizetype nameEnd = runEnd(Text, p);
        const QString written = Text.mid(p, nameEnd - p);
        const std::optional<QString> name = Objects.FindObjectName(written);
        if (!name)
            return noObject(written);
        i = nameEnd;
        if (i < n && Text[i] == QLatin1Char('.')) {
            qsizetype q = i + 1;
            const bool index = q < n && Text[q] == QLatin1Char('~');
            if (index)
                ++q;
            const qsizetype propertyEnd = runEnd(Text, q);
            const QString property = Text.mid(q, propertyEnd - q);
            if (index) {
                if (!Objects.FindObjectName(property))
                    return noObject(property);
            } else if (!property.isEmpty() && !Objects.HasProperty(*name, property)
                       && !(isVariable(Objects.ReferenceKind(*name))
                            && property.compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0)) {
                return noProperty(*name, property);
            }
            i = propertyEnd;
        }
    }
    return {};
}

} // namespace

void TZynAuthorData::Item(const QString &Where, const QString &Text, TTry Try, std::function<void()> Failed,
                          bool Warning)
{
    FItems.push_back({Where, Text, std::move(Try), std::move(Failed), Warning});
}

void TZynAuthorData::Statement(const QString &Where, const QString &Why, std::function<void()> Failed, bool Warning)
{
    FItems.push_back({Where, QString(), [Why](const QString &) { return Why; }, std::move(Failed), Warning, false});
}

void TZynAuthorData::Expression(const QString &Where, TZynExpression &Holder, std::function<void()> Failed)
{
    Item(
        Where, Holder.Text(),
        [this, &Holder](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            try {
                Holder.DropTree();
                Holder.Parse();
            } catch (const std::exception &e) {
                return QStringLiteral("cannot be read: ") + OneLine(ExceptionMessage(e));
            }
            return References(Text, Holder.Expand ? TReferences::Expanded : TReferences::Parsed);
        },
        std::move(Failed));
}

void TZynAuthorData::Value(const QString &Where, TZynExpression &Holder, std::function<void()> Failed)
{
    Expression(Where, Holder, std::move(Failed));
    TItem &parse = FItems.back();
    parse.Try = [&Holder, read = std::move(parse.Try)](const QString &Text) -> QString {
        if (QString why = read(Text); !why.isEmpty() || Text.trimmed().isEmpty())
            return why;
        try {
            Holder.Evaluate();
        } catch (const std::exception &e) {
            return QStringLiteral("cannot be worked out: ") + OneLine(ExceptionMessage(e));
        }
        return {};
    };
}

void TZynAuthorData::Expression(const QString &Where, const QString &Text, std::function<void()> Failed)
{
    PlainExpression(Where, Text, TReferences::Parsed, std::move(Failed));
}

void TZynAuthorData::ExpandedExpression(const QString &Where, const QString &Text, std::function<void()> Failed)
{
    PlainExpression(Where, Text, TReferences::Expanded, std::move(Failed));
}

void TZynAuthorData::PlainExpression(const QString &Where, const QString &Text, TReferences How,
                                     std::function<void()> Failed)
{
    Item(
        Where, Text,
        [this, How](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            TZynExpression expression(FProblem, Text);
            try {
                expression.Parse();
            } catch (const std::exception &e) {
                return QStringLiteral("cannot be read: ") + OneLine(ExceptionMessage(e));
            }
            return References(Text, How);
        },
        std::move(Failed));
}

QString TZynAuthorData::References(const QString &Text, TReferences How) const
{
    if (!FProblem || !FProblem->ObjectManager)
        return {};
    return UnresolvedReference(*FProblem->ObjectManager, Text, How);
}

QString TZynAuthorData::UnresolvedReference(const TZynObjectAccess &Objects, const QString &Text, TReferences How)
{
    return How == TReferences::Expanded ? unresolvedExpanded(Objects, Text) : unresolvedParsed(Objects, Text);
}

void TZynAuthorData::Index(const QString &Where, const QString &Text, int Count, int From, const QString &What,
                           std::function<void()> Failed)
{
    Item(
        Where, Text,
        [Count, From, What](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            const std::optional<int> index = TextToInt(Text);
            if (!index)
                return QStringLiteral("is not a number");
            if (*index >= From && *index - From < Count)
                return {};
            if (Count <= 0)
                return QStringLiteral("names no %1: there is none").arg(What);
            return QStringLiteral("names no %1: there %2 %3, numbered from %4 to %5")
                .arg(What, Count == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                .arg(Count)
                .arg(From)
                .arg(From + Count - 1);
        },
        std::move(Failed));
}

void TZynAuthorData::Flag(const QString &Where, const QString &Text, std::function<void()> Failed)
{
    Item(
        Where, Text,
        [](const QString &Text) -> QString { return IsFlag(Text) ? QString() : QStringLiteral("is neither 1 nor 0"); },
        std::move(Failed));
}

void TZynAuthorData::Name(const QString &Where, const QString &Text, const QString &What,
                          std::function<bool(const QString &)> Exists, std::function<void()> Failed)
{
    Item(
        Where, Text,
        [What, Exists = std::move(Exists)](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty() || Exists(Text.trimmed()))
                return {};
            return QStringLiteral("names no %1").arg(What);
        },
        std::move(Failed));
}

void TZynAuthorData::RunTrial()
{
    if (FDrawFailures)
        return;
    FDrawFailures.emplace();
    for (const TZynObjectManager::TDrawFailure &f : FProblem->ObjectManager->TrialDraw([this] {
             for (TWork &work : FWorks) {
                 work.Why = work.Work();
                 if (!work.Why.isEmpty())
                     work.Values = DrawnValues(work.Text);
             }
         }))
        FDrawFailures->emplace_back(f.Object, f.Why);
}

QString TZynAuthorData::DrawnValues(const QString &Text) const
{
    QStringList values;
    TZynObjectAccess &objects = *FProblem->ObjectManager;
    for (qsizetype tilde = Text.indexOf(QLatin1Char('~')); tilde >= 0; tilde = Text.indexOf(QLatin1Char('~'), tilde + 1)) {
        qsizetype start = tilde + 1;
        if (start < Text.size() && Text[start] == QLatin1Char('['))
            ++start;
        if (start >= Text.size() || !isNameStart(Text[start]))
            continue;
        QString name;
        if (longestObject(objects, Text, start, name) < 0 || !isVariable(objects.ReferenceKind(name)))
            continue;
        QString value;
        try {
            value = objects.GetVariableValueText(name);
        } catch (const std::exception &) {
            continue;
        }
        const QString item = QStringLiteral("%1 = %2").arg(name, value);
        if (!values.contains(item))
            values.append(item);
    }
    return values.join(QStringLiteral(", "));
}

void TZynAuthorData::WorkedOut(const QString &Where, const QString &Text, TZynNamedObject &Object,
                               std::function<QString()> Work, std::function<void()> Failed)
{
    const std::size_t index = FWorks.size();
    FWorks.push_back({Text, std::move(Work), {}, {}});
    Item(
        Where, Text,
        [this, index, &Object](const QString &) -> QString {
            if (!FCanDraw || Object.AuthorDataFailed() || !FProblem || !FProblem->ObjectManager)
                return {};
            RunTrial();
            // A variable that cannot be drawn is told as such: what depends
            // on it is no slip of its own.
            if (!FDrawFailures->empty())
                return {};
            const TWork &work = FWorks[index];
            if (work.Why.isEmpty())
                return {};
            return (work.Values.isEmpty() ? QStringLiteral("cannot be worked out: ")
                                          : QStringLiteral("cannot be worked out with %1: ").arg(work.Values))
                + OneLine(work.Why);
        },
        std::move(Failed));
}

void TZynAuthorData::Drawing(const QString &Where, const QString &Text, TZynNamedObject &Object, bool CanDrawAtLoad,
                             std::function<void()> Failed)
{
    FCanDraw = FCanDraw && CanDrawAtLoad;
    Item(
        Where, Text,
        [this, &Object](const QString &) -> QString {
            if (!FCanDraw || Object.AuthorDataFailed() || !FProblem || !FProblem->ObjectManager)
                return {};
            RunTrial();
            for (const auto &[object, why] : *FDrawFailures)
                if (object == &Object)
                    return QStringLiteral("cannot be drawn: ") + OneLine(why);
            return {};
        },
        std::move(Failed));
}

void TZynAuthorData::TryAll(TZynProblem &Problem)
{
    FProblem = &Problem;
    for (const TItem &item : FItems) {
        const QString why = item.Try(item.Text);
        if (why.isEmpty())
            continue;
        const QString tag = item.Warning ? QStringLiteral("[Warning] ") : QStringLiteral("[Error] ");
        const QString line = item.Quoted ? QStringLiteral("%1%2: \"%3\" %4").arg(tag, item.Where, item.Text, why)
                                         : QStringLiteral("%1%2: %3").arg(tag, item.Where, why);
        if (!Problem.Messages.contains(line))
            Problem.Messages.append(line);
        if (!item.Warning && item.Failed)
            item.Failed();
    }
    FProblem = nullptr;
}

bool TZynAuthorData::IsFlag(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return true;
    for (const char *word : {"1", "0", "yes", "no", "true", "false", "on", "off"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TZynAuthorData::OneLine(const QString &Message)
{
    QString text = Message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(": "));
    text.replace(QLatin1Char('\n'), QStringLiteral(": "));
    return text;
}

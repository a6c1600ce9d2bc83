#include "engine/ZynAuthorData.h"

#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"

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
        [&Holder](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            try {
                Holder.DropTree();
                Holder.Parse();
            } catch (const std::exception &e) {
                return QStringLiteral("cannot be read: ") + OneLine(ExceptionMessage(e));
            }
            return {};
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
    Item(
        Where, Text,
        [this](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            TZynExpression expression(FProblem, Text);
            try {
                expression.Parse();
            } catch (const std::exception &e) {
                return QStringLiteral("cannot be read: ") + OneLine(ExceptionMessage(e));
            }
            return {};
        },
        std::move(Failed));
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

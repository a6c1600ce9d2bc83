#include "engine/ZynMathText.h"

#include "engine/ZynEquationNotation.h"

#include <vector>

namespace {

// Index of the "[" that the "]" at Close closes, or -1.
qsizetype matchingOpen(const QString &text, qsizetype close)
{
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (text[i] == QLatin1Char(']'))
            ++depth;
        else if (text[i] == QLatin1Char('[') && --depth == 0)
            return i;
    }
    return -1;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

QString parenthesizeIndexedPowers(QString text)
{
    // Each round turns one "]^" into ")^" and adds no "]^", so it ends.
    for (;;) {
        const qsizetype close = text.indexOf(QLatin1String("]^"));
        if (close < 0)
            return text;
        const qsizetype open = matchingOpen(text, close);
        qsizetype start = 0;
        if (open >= 0) {
            start = open;
            while (start > 0 && isAsciiLetter(text[start - 1]))
                --start;
            // "\[name]^2": the symbol group is wrapped whole.
            if (start == open && start > 0 && text[start - 1] == QLatin1Char('\\'))
                --start;
        }
        text.insert(close + 1, QLatin1Char(')'));
        text.insert(start, QLatin1Char('('));
    }
}

QString replaceEntityGroups(const QString &text, const TZynEquationNotation *notation)
{
    if (!notation)
        return text;
    QString result;
    qsizetype i = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1String("\\["), i);
        const qsizetype close = at < 0 ? -1 : text.indexOf(QLatin1Char(']'), at + 2);
        if (close < 0) {
            result += text.mid(i);
            return result;
        }
        result += text.mid(i, at - i);
        const QString word = text.mid(at + 2, close - at - 2);
        std::optional<QString> entity = notation->FindEqOperator(word);
        if (!entity)
            entity = notation->FindEqSymbolByDisplayName(word);
        if (entity)
            result += QLatin1Char('&') + *entity + QLatin1Char(';');
        else
            result += text.mid(at, close - at + 1);
        i = close + 1;
    }
}

} // namespace

QString StripHoldForm(const QString &Text)
{
    static const QString key = QStringLiteral("HoldForm[");
    const qsizetype first = Text.indexOf(key);
    if (first < 0)
        return Text;
    // The "]" that closes each "[" (one pass with a stack), so every group
    // is found without scanning the text again: the work stays linear
    // however many groups and however deep.
    std::vector<qsizetype> closeOf(size_t(Text.size()), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = first; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('[')) {
            open.push_back(i);
        } else if (Text[i] == QLatin1Char(']') && !open.empty()) {
            closeOf[size_t(open.back())] = i;
            open.pop_back();
        }
    }
    std::vector<bool> closesGroup(size_t(Text.size()), false);
    QString result = Text.left(first);
    result.reserve(Text.size());
    for (qsizetype i = first; i < Text.size();) {
        if (Text[i] == QLatin1Char('H') && QStringView(Text).mid(i).startsWith(key)) {
            const qsizetype bracket = i + key.size() - 1;
            const qsizetype close = closeOf[size_t(bracket)];
            // A group without its "]" takes the rest of the text with it.
            // Groups inside a closed group are closed too, so this only
            // ever drops text outside every group.
            if (close < 0)
                break;
            closesGroup[size_t(close)] = true;
            result += QLatin1Char('(');
            i = bracket + 1;
            continue;
        }
        result += closesGroup[size_t(i)] ? QChar(QLatin1Char(')')) : Text[i];
        ++i;
    }
    return result;
}

QString MathTextToExpression(const QString &Text, const TZynEquationNotation *Notation)
{
    QString text = parenthesizeIndexedPowers(StripHoldForm(Text));
    text = replaceEntityGroups(text, Notation);
    text.replace(QLatin1Char('['), QLatin1Char('('));
    text.replace(QLatin1Char(']'), QLatin1Char(')'));
    return text;
}

QString RelationsToEntities(const QString &Markup)
{
    QString text = Markup;
    text.replace(QLatin1String("<="), QLatin1String("&le;"));
    text.replace(QLatin1String(">="), QLatin1String("&ge;"));
    text.replace(QLatin1String("<>"), QLatin1String("&ne;"));
    return text;
}

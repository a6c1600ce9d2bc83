#include "engine/ZynAuthorData.h"

#include "answer/Variant.h"
#include "answer/ZynExpression.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynMessage.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectAccess.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <algorithm>
#include <cmath>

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
    // From the whole run down: a reference names an object by its whole
    // name nearly always, found by the first look.
    for (qsizetype i = runEnd(Text, From); i > From; --i)
        if (const std::optional<QString> found = Objects.FindObjectName(Text.mid(From, i - From))) {
            Name = *found;
            return i;
        }
    return -1;
}

// Text is a whole number written in digits alone ("1", "100"): it reads as
// itself in any expression, refers to nothing and has no exponent, so it
// needs no parse to be known sound. Limits and initial values are mostly
// such numbers, and a large document has many.
bool isPlainWholeNumber(const QString &Text)
{
    if (Text.isEmpty() || Text.size() > 15)
        return false;
    return std::all_of(Text.cbegin(), Text.cend(), [](QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); });
}

// Text is empty or spaces only (as trimmed() would leave it empty, without
// making the trimmed copy).
bool isBlank(const QString &Text)
{
    return std::all_of(Text.cbegin(), Text.cend(), [](QChar C) { return C.isSpace(); });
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

// The first number of Text written with an exponent ("5e-3", "2E3"): a
// digit, "e" or "E", then a digit or a sign, the number not the end of a
// name and not within quotes. Empty when there is none.
QString exponentNumber(const QString &Text)
{
    // Nearly every expression has no "e" after a digit at all: one pass
    // over the characters says so before the closer look.
    bool maybe = false;
    for (qsizetype i = 1; i < Text.size() && !maybe; ++i)
        maybe = (Text[i] == QLatin1Char('e') || Text[i] == QLatin1Char('E'))
             && (Text[i - 1].isDigit() || Text[i - 1] == QLatin1Char('.'));
    if (!maybe)
        return {};
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted || (!c.isDigit() && c != QLatin1Char('.')))
            continue;
        // A number starts here only where no name or number goes on.
        if (i > 0 && (isNameChar(Text[i - 1]) || Text[i - 1] == QLatin1Char('.')))
            continue;
        qsizetype end = i;
        while (end < Text.size() && (Text[end].isDigit() || Text[end] == QLatin1Char('.')))
            ++end;
        const bool digits = std::any_of(Text.begin() + i, Text.begin() + end, [](QChar d) { return d.isDigit(); });
        if (digits && end + 1 < Text.size() && (Text[end] == QLatin1Char('e') || Text[end] == QLatin1Char('E'))) {
            const QChar after = Text[end + 1];
            if (after.isDigit() || after == QLatin1Char('-') || after == QLatin1Char('+')) {
                qsizetype last = end + 2;
                while (last < Text.size() && Text[last].isDigit())
                    ++last;
                return Text.mid(i, last - i);
            }
        }
        i = end - 1;
    }
    return {};
}

} // namespace

TZynAuthorData::TZynAuthorData(TZynProblem &Problem) : FProblem(Problem) {}

QString TZynAuthorData::ExponentReading(TZynProblem &Problem, const QString &Text)
{
    const QString number = exponentNumber(Text);
    if (number.isEmpty())
        return {};
    // How the answer language reads it: the letter is a name (Euler's
    // number), the sign an operator, the digits after it a product.
    qsizetype e = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    QString shown = number.left(e) + QStringLiteral("\u00b7") + number[e];
    const QString rest = number.mid(e + 1);
    if (rest.startsWith(QLatin1Char('-')))
        shown += QStringLiteral("\u2212") + rest.mid(1);
    else if (rest.startsWith(QLatin1Char('+')))
        shown += QStringLiteral("+") + rest.mid(1);
    else
        shown += QStringLiteral("\u00b7") + rest;
    try {
        TZynExpression expression(&Problem, number);
        const double value = expression.Evaluate().ToDouble();
        if (std::isfinite(value))
            shown += QStringLiteral(" = ") + QString::number(value, 'g', 4);
    } catch (const std::exception &) {
        // What it reads as is shown without a value.
    }
    QString meant;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok && value != 0 && std::fabs(value) >= 1e-9 && std::fabs(value) < 1e15) {
        meant = QString::number(value, 'f', 12);
        while (meant.endsWith(QLatin1Char('0')))
            meant.chop(1);
        if (meant.endsWith(QLatin1Char('.')))
            meant.chop(1);
    }
    const QString why = (number == Text.trimmed() ? QStringLiteral("reads as %1").arg(shown)
                                                  : QStringLiteral("reads %1 as %2").arg(number, shown))
                      + QStringLiteral("; the answer language has no exponent notation");
    return meant.isEmpty() ? why : why + QStringLiteral(" (write %1)").arg(meant);
}

void TZynAuthorData::Exponents(const TText &Where, const QString &Text)
{
    if (Text.isEmpty())
        return;
    Tell(Where, Text, ExponentReading(FProblem, Text), {}, true);
}

void TZynAuthorData::Tell(const TText &Where, const QString &Text, const QString &Why,
                          const std::function<void()> &Failed, bool Warning, bool Quoted)
{
    if (Why.isEmpty())
        return;
    const QString tag = Warning ? QStringLiteral("[Warning] ") : QStringLiteral("[Error] ");
    const QString where = Where.Text();
    const QString line = Quoted ? QStringLiteral("%1%2: \"%3\" %4").arg(tag, where, Text, Why)
                                : QStringLiteral("%1%2: %3").arg(tag, where, Why);
    // Looked up in a set: a document of many slips is told in time linear
    // in their number.
    if (!FTold)
        FTold.emplace(FProblem.Messages.cbegin(), FProblem.Messages.cend());
    if (FTold->contains(line))
        return;
    FTold->insert(line);
    FProblem.Messages.append(line);
    if (!Warning && Failed)
        Failed();
}

void TZynAuthorData::Item(const TText &Where, const QString &Text, TTry Try, std::function<void()> Failed,
                          bool Warning)
{
    Tell(Where, Text, Try(Text), Failed, Warning);
}

void TZynAuthorData::Statement(const TText &Where, const QString &Why, std::function<void()> Failed, bool Warning)
{
    Tell(Where, QString(), Why, Failed, Warning, false);
}

template <typename TParse>
QString TZynAuthorData::ExpressionFault(const QString &Text, TReferences How, TParse &&Parse) const
{
    if (isBlank(Text))
        return {};
    try {
        Parse();
    } catch (const std::exception &e) {
        return QStringLiteral("cannot be read: ") + OneLine(ExceptionMessage(e));
    }
    return References(Text, How);
}

void TZynAuthorData::Expression(const TText &Where, TZynExpression &Holder, std::function<void()> Failed)
{
    const QString &text = Holder.Text();
    if (isPlainWholeNumber(text))
        return;
    const QString why = ExpressionFault(text, Holder.Expand ? TReferences::Expanded : TReferences::Parsed, [&Holder] {
        Holder.DropTree();
        Holder.Parse();
    });
    Tell(Where, text, why, Failed, false);
    if (why.isEmpty())
        Exponents(Where, text);
}

void TZynAuthorData::Value(const TText &Where, TZynExpression &Holder, std::function<void()> Failed)
{
    const QString &text = Holder.Text();
    QString why = ExpressionFault(text, Holder.Expand ? TReferences::Expanded : TReferences::Parsed, [&Holder] {
        Holder.DropTree();
        Holder.Parse();
    });
    if (why.isEmpty() && !isBlank(text)) {
        try {
            Holder.Evaluate();
        } catch (const std::exception &e) {
            why = QStringLiteral("cannot be worked out: ") + OneLine(ExceptionMessage(e));
        }
    }
    Tell(Where, text, why, Failed, false);
    if (why.isEmpty())
        Exponents(Where, text);
}

QString TZynAuthorData::NumberFault(TZynExpression &Holder) const
{
    const QString &text = Holder.Text();
    if (isBlank(text) || text.contains(QLatin1Char('~')))
        return {};
    Variant value;
    try {
        value = Holder.Evaluate();
    } catch (const std::exception &e) {
        return QStringLiteral("cannot be worked out: ") + OneLine(ExceptionMessage(e));
    }
    switch (value.type()) {
    case Variant::Type::Array:
    case Variant::Type::OrderedPair:
    case Variant::Type::Empty:
        return {};
    default:
        break;
    }
    // A number, or a text that reads as one, as the graph reads it.
    double number = 0;
    try {
        number = value.ToDouble();
    } catch (const std::exception &) {
        return QStringLiteral("is not a number: the answer language reads it as \"%1\"").arg(value.ToString());
    }
    return std::isfinite(number) ? QString() : QStringLiteral("cannot be worked out: it is no finite number");
}

void TZynAuthorData::Number(const TText &Where, TZynExpression &Holder, std::function<void()> Failed)
{
    const QString &text = Holder.Text();
    QString why = ExpressionFault(text, Holder.Expand ? TReferences::Expanded : TReferences::Parsed, [&Holder] {
        Holder.DropTree();
        Holder.Parse();
    });
    if (why.isEmpty())
        why = NumberFault(Holder);
    Tell(Where, text, why, Failed, false);
    if (why.isEmpty())
        Exponents(Where, text);
}

void TZynAuthorData::Number(const TText &Where, const QString &Text, std::function<void()> Failed)
{
    TZynExpression expression(&FProblem, Text);
    Number(Where, expression, std::move(Failed));
}

void TZynAuthorData::Expression(const TText &Where, const QString &Text, std::function<void()> Failed)
{
    PlainExpression(Where, Text, TReferences::Parsed, Failed);
}

void TZynAuthorData::ExpandedExpression(const TText &Where, const QString &Text, std::function<void()> Failed)
{
    PlainExpression(Where, Text, TReferences::Expanded, Failed);
}

void TZynAuthorData::PlainExpression(const TText &Where, const QString &Text, TReferences How,
                                     const std::function<void()> &Failed)
{
    if (isPlainWholeNumber(Text))
        return;
    const QString why = ExpressionFault(Text, How, [this, &Text] {
        TZynExpression expression(&FProblem, Text);
        expression.Parse();
    });
    Tell(Where, Text, why, Failed, false);
    if (why.isEmpty())
        Exponents(Where, Text);
}

QString TZynAuthorData::References(const QString &Text, TReferences How) const
{
    if (!FProblem.ObjectManager)
        return {};
    return UnresolvedReference(*FProblem.ObjectManager, Text, How);
}

QString TZynAuthorData::UnresolvedReference(const TZynObjectAccess &Objects, const QString &Text, TReferences How)
{
    return How == TReferences::Expanded ? unresolvedExpanded(Objects, Text) : unresolvedParsed(Objects, Text);
}

void TZynAuthorData::Index(const TText &Where, const QString &Text, int Count, int From, const QString &What,
                           std::function<void()> Failed)
{
    QString why;
    if (!isBlank(Text)) {
        const std::optional<int> index = TextToInt(Text);
        if (!index)
            why = QStringLiteral("is not a number");
        else if (*index >= From && *index - From < Count)
            ;
        else if (Count <= 0)
            why = QStringLiteral("names no %1: there is none").arg(What);
        else
            why = QStringLiteral("names no %1: there %2 %3, numbered from %4 to %5")
                      .arg(What, Count == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                      .arg(Count)
                      .arg(From)
                      .arg(From + Count - 1);
    }
    Tell(Where, Text, why, Failed, false);
}

void TZynAuthorData::Flag(const TText &Where, const QString &Text, std::function<void()> Failed)
{
    Tell(Where, Text, IsFlag(Text) ? QString() : QStringLiteral("is neither 1 nor 0"), Failed, false);
}

void TZynAuthorData::Name(const TText &Where, const QString &Text, const QString &What,
                          std::function<bool(const QString &)> Exists, std::function<void()> Failed)
{
    const QString name = Text.trimmed();
    if (name.isEmpty() || Exists(name))
        return;
    Tell(Where, Text, QStringLiteral("names no %1").arg(What), Failed, false);
}

void TZynAuthorData::Mask(const TText &Object, const QString &Text)
{
    // Every variable has a mask: one that reads is listed as nothing.
    const std::optional<QChar> stray = StrayMaskChar(Text);
    if (!stray)
        return;
    Tell([&Object] { return Object.Text() + QStringLiteral(" format"); }, Text,
         QStringLiteral("is not a number mask (\"%1\" is no mask character); the default mask is used").arg(*stray), {},
         true);
}

void TZynAuthorData::MessageSteps(const TText &Where, const TZynMessage &Message,
                                  const std::function<void(const QString &Step)> &Missing)
{
    // The names first: Missing may take a step out of the message.
    QStringList steps;
    for (int i = 0; i < Message.GetStepCount(); ++i)
        steps.append(Message.GetStepName(i));
    for (const QString &step : std::as_const(steps))
        Name(Where, step, QStringLiteral("step of the problem"),
             [this](const QString &Step) { return FProblem.FindStep(Step) != nullptr; },
             Missing ? std::function<void()>([&Missing, step] { Missing(step); }) : std::function<void()>());
}

QString TZynAuthorData::DrawnValues(const QString &Text) const
{
    QStringList values;
    TZynObjectAccess &objects = *FProblem.ObjectManager;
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

void TZynAuthorData::WorkedOut(std::function<QString()> Where, const QString &Text, TZynNamedObject &Object,
                               std::function<QString()> Work, std::function<void()> Failed)
{
    if (!FTrialRuns)
        return;
    FDrawings.push_back({std::move(Where), Text, &Object, std::move(Failed), {}, std::move(Work), FProblem.Messages.size()});
}

void TZynAuthorData::Drawing(const TText &Where, const TText &Text, TZynNamedObject &Object, bool CanDrawAtLoad,
                             std::function<void()> Failed, std::function<QString()> Bounds)
{
    FCanDraw = FCanDraw && CanDrawAtLoad;
    const auto bounds = [](TDrawing &D) -> QString {
        const QString why = D.Bounds ? D.Bounds() : QString();
        return why.isEmpty() ? why : QStringLiteral("cannot be drawn: ") + OneLine(why);
    };
    // Each drawing is a variable's: past this many the trial does not run,
    // and a large document keeps none of them; what the bounds of those
    // listed so far say is told in their places.
    if (FTrialRuns && FDrawingCount >= std::size_t(TZynObjectManager::MaxTrialVariables)) {
        FTrialRuns = false;
        std::vector<TDrawing> listed = std::move(FDrawings);
        FDrawings = {};
        TellInPlace(listed, bounds);
    }
    if (FTrialRuns) {
        ++FDrawingCount;
        FDrawings.push_back({[where = Where.Text()] { return where; }, Text.Text(), &Object, std::move(Failed),
                             std::move(Bounds), {}, FProblem.Messages.size()});
        return;
    }
    if (!Bounds || Object.AuthorDataFailed())
        return;
    const QString why = Bounds();
    if (!why.isEmpty())
        Tell(Where, Text.Text(), QStringLiteral("cannot be drawn: ") + OneLine(why), Failed, false);
}

void TZynAuthorData::Finish()
{
    std::vector<TDrawing> listed = std::move(FDrawings);
    FDrawings.clear();
    if (!FProblem.ObjectManager)
        return;
    // The trial is made once, when the first item asks; where it is not
    // made (a value the math server gives, too many variables) the bounds
    // say what they can without a draw, and nothing is worked out.
    bool asked = false;
    std::optional<std::vector<TZynObjectManager::TDrawFailure>> failures;
    const auto work = [this, &listed] {
        for (TDrawing &d : listed)
            if (d.Work && !d.Object->AuthorDataFailed()) {
                d.Why = d.Work();
                if (!d.Why.isEmpty())
                    d.Values = DrawnValues(d.Text);
            }
    };
    TellInPlace(listed, [&](TDrawing &D) -> QString {
        if (!asked) {
            asked = true;
            if (FCanDraw)
                failures = FProblem.ObjectManager->TrialDraw(work);
        }
        if (D.Work) {
            // A variable that cannot be drawn is told as such: what depends
            // on it is no slip of its own.
            if (!failures || !failures->empty() || D.Why.isEmpty())
                return {};
            return (D.Values.isEmpty() ? QStringLiteral("cannot be worked out: ")
                                       : QStringLiteral("cannot be worked out with %1: ").arg(D.Values))
                + OneLine(D.Why);
        }
        if (!failures) {
            const QString why = D.Bounds ? D.Bounds() : QString();
            return why.isEmpty() ? why : QStringLiteral("cannot be drawn: ") + OneLine(why);
        }
        const auto f = std::find_if(failures->cbegin(), failures->cend(),
                                    [&D](const TZynObjectManager::TDrawFailure &F) { return F.Object == D.Object; });
        return f == failures->cend() ? QString() : QStringLiteral("cannot be drawn: ") + OneLine(f->Why);
    });
}

void TZynAuthorData::TellInPlace(std::vector<TDrawing> &Drawings, const std::function<QString(TDrawing &)> &Why)
{
    // Each line goes where its item was listed: after the lines told before
    // it, and after the lines inserted before it.
    const QStringList told = FProblem.Messages;
    QStringList lines;
    qsizetype from = 0;
    for (TDrawing &d : Drawings) {
        if (d.Object->AuthorDataFailed())
            continue;
        const QString why = Why(d);
        if (why.isEmpty())
            continue;
        for (; from < d.At && from < told.size(); ++from)
            lines.append(told[from]);
        const qsizetype before = FProblem.Messages.size();
        Tell(d.Where, d.Text, why, d.Failed, false);
        if (FProblem.Messages.size() > before)
            lines.append(FProblem.Messages.takeLast());
    }
    if (lines.isEmpty())
        return;
    for (; from < told.size(); ++from)
        lines.append(told[from]);
    FProblem.Messages = lines;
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
